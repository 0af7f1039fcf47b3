// The cache of a machine's reads of members by name.
#include "vm/Source/CCacheMembre.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

CCacheMembre::STCle CleMembre(std::uintptr_t n) {
  CCacheMembre::STCle st;
  st.pTenue = reinterpret_cast<const void*>(n);
  st.pDepart = reinterpret_cast<const void*>(n + 8);
  return st;
}

// A read kept is found for its site and key only; emptied (a task's machine
// made as new for its worker's next task), the cache finds none of its
// reads, as a new one, and keeps and finds again after.
TEST(CacheMembre, AnEmptiedCacheFindsNothingItKeptAndKeepsAgain) {
  static const u8 tabCode[64] = {};
  const u64 nGeneration = nGenerationResolution();
  CCacheMembre cl;
  for (std::size_t i = 0; i < CCacheMembre::kNB_ENTREE; ++i) {
    cl.Garde({5, tabCode + i}, CleMembre(0x70000 + 0x40 * i), nGeneration,
             {static_cast<u32>(16 * i), 8});
  }
  CCacheMembre::STPlace st{0, 0};
  ASSERT_TRUE(cl.bCherche({5, tabCode + 1}, CleMembre(0x70040), st));
  EXPECT_EQ(st.nOffset, 16u);
  EXPECT_FALSE(cl.bCherche({6, tabCode + 1}, CleMembre(0x70040), st));
  EXPECT_FALSE(cl.bCherche({5, tabCode + 1}, CleMembre(0x70080), st));
  cl.Vide();
  for (std::size_t i = 0; i < CCacheMembre::kNB_ENTREE; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(cl.bCherche({5, tabCode + i}, CleMembre(0x70000 + 0x40 * i), st));
  }
  cl.Garde({5, tabCode + 3}, CleMembre(0x700C0), nGeneration, {48, 8});
  st = {0, 0};
  ASSERT_TRUE(cl.bCherche({5, tabCode + 3}, CleMembre(0x700C0), st));
  EXPECT_EQ(st.nOffset, 48u);
  EXPECT_EQ(st.wType, 8);
}

// Emptying leaves every entry empty whatever kept reads since the cache was
// made or last emptied (nothing: a new cache, one emptied twice in a row; a
// read kept after an emptying), and the cache keeps and finds again after.
TEST(CacheMembre, EmptyingEmptiesWhateverWasKeptSinceTheLastEmptying) {
  static const u8 tabCode[8] = {};
  const u64 nGeneration = nGenerationResolution();
  CCacheMembre::STPlace st{0, 0};
  CCacheMembre cl;
  cl.Vide();
  EXPECT_FALSE(cl.bCherche({5, tabCode + 2}, CleMembre(0x70000), st));
  cl.Vide();
  for (int nTour = 0; nTour < 3; ++nTour) {
    SCOPED_TRACE(nTour);
    cl.Garde({5, tabCode + 2}, CleMembre(0x70000), nGeneration, {24, 8});
    st = {0, 0};
    ASSERT_TRUE(cl.bCherche({5, tabCode + 2}, CleMembre(0x70000), st));
    EXPECT_EQ(st.nOffset, 24u);
    cl.Vide();
    EXPECT_FALSE(cl.bCherche({5, tabCode + 2}, CleMembre(0x70000), st));
    if (nTour == 1) cl.Vide();
  }
}

}  // namespace
}  // namespace vj
