// The heap allocator of variable blocks: malloc and free through the block
// policy, a block of its own for 0 bytes, null given back untouched, and a
// refused request answered by null.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/EchecAllocation.h"
#include "vm/utilities/IAllocator.h"

namespace vj {
namespace {

TEST(Allocateur, TheHeapsAllocatorIsTheMallocPolicys) {
  IAllocator* pi = IAllocator::s_piGetAllocateurTas();
  ASSERT_NE(dynamic_cast<IAllocatorImpl<CMallocAllocator>*>(pi), nullptr);
  EXPECT_EQ(pi, IAllocator::s_piGetAllocateurTas());  // one for the process
  void* p = pi->vAllocate(64);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xA5, 64);
  pi->vRelease(p);
  void* pVide = pi->vAllocate(0);
  EXPECT_NE(pVide, nullptr);
  pi->vRelease(pVide);
  pi->vRelease(nullptr);
  {
    test::CEchecAllocation clRefus(0);
    EXPECT_EQ(pi->vAllocate(16), nullptr);
  }
}

}  // namespace
}  // namespace vj
