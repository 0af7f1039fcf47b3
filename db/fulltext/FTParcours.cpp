/*
 * Probes the processor at each call; bFTIndexParcourt keeps the answer.
 */
#include "db/fulltext/FTParcours.h"

namespace vj {

bool bFTParcoursLarge() {
#if defined(__x86_64__)
  // Needed before the query during static initialization.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace vj
