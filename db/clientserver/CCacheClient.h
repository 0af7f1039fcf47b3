// CCacheClient: the cache of server records kept by the client side of a
// client-server link. So far it carries the process-wide limit of its size,
// set by the engine manager at start from the host's physical memory.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CCacheClient {
 public:
  static u64 mg_nMaxCacheSize;  // bytes; 0 until the engine starts
};

}  // namespace vj
