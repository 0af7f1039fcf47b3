// CTableMemory: the memory table kind. So far it carries the process-wide
// ceiling of the memory its tables may use, set by the engine manager at
// start as a percentage of the host's physical memory.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CTableMemory {
 public:
  static u64 mg_nMaxUsedMemory;  // bytes; 0 until the engine starts
  static int mg_nMaxMemPercent;  // percent of the physical memory, 80 at load
};

}  // namespace vj
