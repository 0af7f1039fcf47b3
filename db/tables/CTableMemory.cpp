/*
 * Gives the two process-wide memory limits storage and load-time values.
 */
#include "db/tables/CTableMemory.h"

namespace vj {

u64 CTableMemory::mg_nMaxUsedMemory = 0;
int CTableMemory::mg_nMaxMemPercent = 80;

}  // namespace vj
