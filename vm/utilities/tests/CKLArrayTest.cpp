// Arrays of values and integers: growth by index and by appending, and a
// growth that cannot get memory (storage kept, null or false).
#include "vm/utilities/CKLArray.h"

#include <gtest/gtest.h>

#include "tests/support/EchecAllocation.h"

namespace vj {
namespace {

// Reaching index 25 with a step of 10 gives a capacity of 35. The element count becomes 26, the
// highest index plus one, though only element 25 is marked as used; the others exist with type
// code 0.
TEST(KLArray, ReachingAnIndexGrowsToIndexPlusStep) {
  CKLANYArray cl(10, 10);
  CAny* pcl = cl.pclAccesElement(25);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(cl.nGetCapacite(), 35);
  EXPECT_EQ(cl.nGetNbElement(), 26);
  for (int i = 0; i < 35; ++i) {
    EXPECT_EQ(cl.bUtilise(i), i == 25) << i;
    EXPECT_EQ(cl[i].nGetTypeCode(), 0) << i;
  }
}

TEST(KLArray, AppendingToAFullArrayGrowsByOneStep) {
  CKLINTArray cl(4, 2);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(cl.bAjoute(i));
  EXPECT_EQ(cl.nGetCapacite(), 4);
  ASSERT_TRUE(cl.bAjoute(4));
  EXPECT_EQ(cl.nGetCapacite(), 6);
  EXPECT_EQ(cl.nGetNbElement(), 5);
  EXPECT_EQ(cl[4], 4);
  // Emptying drops the count and the used marks but keeps the storage of 6.
  cl.Vide();
  EXPECT_EQ(cl.nGetNbElement(), 0);
  EXPECT_EQ(cl.nGetCapacite(), 6);
  EXPECT_FALSE(cl.bUtilise(0));
}

TEST(KLArray, FailedGrowthKeepsTheStorage) {
  CKLINTArray cl(2, 2);
  ASSERT_TRUE(cl.bAjoute(7));
  ASSERT_TRUE(cl.bAjoute(8));
  {
    test::CEchecAllocation echec(0);
    EXPECT_FALSE(cl.bAjoute(9));
    // Access past the end needs a growth too, and reports its failure as null.
    EXPECT_EQ(cl.pclAccesElement(10), nullptr);
  }
  EXPECT_EQ(cl.nGetCapacite(), 2);
  EXPECT_EQ(cl.nGetNbElement(), 2);
  EXPECT_EQ(cl[0], 7);
  EXPECT_EQ(cl[1], 8);
  EXPECT_EQ(cl.pclAccesElement(-1), nullptr);
  // Memory is available again outside the block, and the same append now succeeds after the two
  // kept values.
  ASSERT_TRUE(cl.bAjoute(9));
  EXPECT_EQ(cl[2], 9);
}

}  // namespace
}  // namespace vj
