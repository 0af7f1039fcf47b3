#include "vm/utilities/IAllocator.h"

#include <cstdlib>

namespace vj {

namespace {

class CAllocateurTas final : public IAllocator {
 public:
  void* vAllocate(unsigned long n) override { return std::malloc(n != 0 ? n : 1); }
  void vRelease(void* p) override { std::free(p); }
};

}  // namespace

IAllocator* IAllocator::s_piGetAllocateurTas() {
  static CAllocateurTas s_cl;
  return &s_cl;
}

}  // namespace vj
