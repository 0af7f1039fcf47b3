// The element kinds an enumeration mask lists, in their order.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "vm/context/CContexteExecution.h"

namespace vj {
namespace {

std::vector<std::pair<u32, u32>> Filtre(u32 nMasque) {
  u32 anGenre[16] = {};
  u32 anSous[16] = {};
  const int n = CContexteExecution::__s_nDetermineFiltreElement(nMasque, anGenre, anSous, 16);
  std::vector<std::pair<u32, u32>> v;
  for (int i = 0; i < n; ++i) v.emplace_back(anGenre[i], anSous[i]);
  return v;
}

using V = std::vector<std::pair<u32, u32>>;

TEST(FiltreElement, MasksListTheirKindsInOrder) {
  EXPECT_EQ((V{{2, 0}, {0x10002, 1}}), Filtre(0x82));
  EXPECT_EQ((V{{2, 0}, {0x10002, 0}}), Filtre(0x92));
  EXPECT_EQ((V{}), Filtre(0));
  EXPECT_EQ((V{{2, 0}, {8, 0}, {18, 0}, {0x10002, 0}, {0x10006, 0}, {0x10005, 0}, {3, 0}, {21, 0}, {5, 0}}),
            Filtre(0x7FE));
  EXPECT_EQ((V{{3, 0}, {5, 0}}), Filtre(0xC));
  // A capacity smaller than the count: the count, and only that many written.
  u32 anGenre[1] = {77};
  EXPECT_EQ(2, CContexteExecution::__s_nDetermineFiltreElement(0x82, anGenre, nullptr, 1));
  EXPECT_EQ(2u, anGenre[0]);
}

}  // namespace
}  // namespace vj
