// The heap allocator of variable blocks: malloc and free through the block
// policy, a block of its own for 0 bytes, null given back untouched, and a
// refused request answered by null; the recycling heap of the frames'
// blocks: aligned blocks of every size, the same block again for a request
// of its size class, refusals, and the lists of a thread freed when it ends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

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

TEST(Allocateur, TheRecyclingHeapGivesAlignedBlocksAndTakesBackItsOwn) {
  IAllocator* pi = IAllocator::s_piGetAllocateurRecycle();
  EXPECT_EQ(pi, IAllocator::s_piGetAllocateurRecycle());
  // Sizes around the classes' edges and past the largest class.
  for (unsigned long n : {0ul, 1ul, 47ul, 48ul, 49ul, 64ul, 1000ul, 2031ul, 2032ul, 2033ul, 5000ul}) {
    SCOPED_TRACE(n);
    auto* p = static_cast<unsigned char*>(pi->vAllocate(n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    std::memset(p, 0x5A, n);
    pi->vRelease(p);
    // The next request of the same class takes the block given back.
    void* q = pi->vAllocate(n);
    if (n < 2033) EXPECT_EQ(q, p);
    pi->vRelease(q);
  }
  pi->vRelease(nullptr);
}

TEST(Allocateur, TheRecyclingHeapKeepsABoundedNumberOfBlocksAndRefusesAsTheHeap) {
  IAllocator* pi = IAllocator::s_piGetAllocateurRecycle();
  // More blocks of one class than a list keeps: all usable, all given back.
  std::vector<void*> tab;
  for (int i = 0; i < 200; ++i) {
    tab.push_back(pi->vAllocate(300));
    ASSERT_NE(tab.back(), nullptr);
    std::memset(tab.back(), i, 300);
  }
  for (void* p : tab) pi->vRelease(p);
  {
    // A request the lists cannot serve goes to the heap, which refuses.
    test::CEchecAllocation clRefus(0);
    EXPECT_EQ(pi->vAllocate(3000), nullptr);
    EXPECT_EQ(pi->vAllocate(1500), nullptr);  // no block of that class kept
    void* p = pi->vAllocate(300);             // one kept
    EXPECT_NE(p, nullptr);
    pi->vRelease(p);
  }
}

TEST(Allocateur, ABlockTakenByOneThreadIsGivenBackByAnother) {
  IAllocator* pi = IAllocator::s_piGetAllocateurRecycle();
  void* p = pi->vAllocate(500);
  ASSERT_NE(p, nullptr);
  // The other thread keeps it in its lists, which go when it ends (the
  // leak check of the sanitizer build sees nothing left).
  std::thread([&] {
    pi->vRelease(p);
    void* q = pi->vAllocate(500);
    EXPECT_EQ(q, p);
    pi->vRelease(q);
    for (int i = 0; i < 10; ++i) pi->vRelease(pi->vAllocate(static_cast<unsigned long>(100 * i)));
  }).join();
}

}  // namespace
}  // namespace vj
