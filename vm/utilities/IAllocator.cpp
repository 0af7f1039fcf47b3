#include "vm/utilities/IAllocator.h"

namespace vj {

IAllocator* IAllocator::s_piGetAllocateurTas() {
  static IAllocatorImpl<CMallocAllocator> s_cl;
  return &s_cl;
}

}  // namespace vj
