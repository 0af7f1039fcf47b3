// CMallocAllocator: the policy of the small allocators that takes memory
// from malloc and gives it back with free. Allocate answers null when the
// system has no memory.
#pragma once

#include "util/platform/XMalloc.h"

namespace vj {

struct CMallocAllocator {
  static void* Allocate(unsigned long n) { return XMALLOC_pNew_(n); }
  static void Free(void* p) { XMALLOC_Del_(p); }
};

// The machine's name for the same block source.
using CLMAAlloc = CMallocAllocator;

}  // namespace vj
