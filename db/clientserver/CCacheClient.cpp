#include "db/clientserver/CCacheClient.h"

namespace vj {

u64 CCacheClient::mg_nMaxCacheSize = 0;

}  // namespace vj
