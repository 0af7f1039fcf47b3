// The value factory of decimals: copies of their model (or 0 precision 38),
// cells reused, blocks added past the first and returned when all free.
#include "util/values/CVMFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vj {
namespace {

TEST(CVMFactory, DecimalsAreCopiesOfTheirModel) {
  CVMFactory cl;
  EXPECT_EQ(cl.nGetVersion(), 1);
  IDecimal* pi = cl.piCreeDecimal(nullptr);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nPrecision(), 38);
  EXPECT_EQ(pi->nScale(), 0);
  CDecimal clModele(10, 2);
  clModele.nSetChaineDec(L"-12.25");
  IDecimal* piCopie = cl.piCreeDecimal(&clModele);
  double d = 0;
  piCopie->vnGetR8(&d);
  EXPECT_EQ(d, -12.25);
  EXPECT_EQ(cl.nNbDecimauxUtilises(), 2);
  cl.LibereDecimal(pi);
  cl.LibereDecimal(nullptr);
  // The freed cell is the next one handed out.
  EXPECT_EQ(cl.piCreeDecimal(nullptr), pi);
  cl.LibereDecimal(pi);
  cl.LibereDecimal(piCopie);
  EXPECT_EQ(cl.nNbDecimauxUtilises(), 0);
}

TEST(CVMFactory, BlocksGrowAndShrink) {
  CVMFactory cl;
  std::vector<IDecimal*> tab;
  for (int i = 0; i < 3 * CVMFactory::kNB_CELLULES + 1; ++i) tab.push_back(cl.piCreeDecimal(nullptr));
  EXPECT_EQ(cl.nNbDecimauxUtilises(), 3 * CVMFactory::kNB_CELLULES + 1);
  for (IDecimal* pi : tab) EXPECT_NE(pi, nullptr);
  // Given back in reverse: the blocks after the first go as they empty.
  for (auto it = tab.rbegin(); it != tab.rend(); ++it) cl.LibereDecimal(*it);
  EXPECT_EQ(cl.nNbDecimauxUtilises(), 0);
  EXPECT_EQ(cl.piCreeDecimal(nullptr), tab.front());
  cl.LibereDecimal(tab.front());
}

TEST(CVMFactory, The129thDecimalComesFromASecondBlock) {
  CVMFactory cl;
  std::vector<IDecimal*> tab;
  for (int i = 0; i < CVMFactory::kNB_CELLULES; ++i) tab.push_back(cl.piCreeDecimal(nullptr));
  auto nAdresse = [](IDecimal* pi) { return reinterpret_cast<std::uintptr_t>(pi); };
  std::uintptr_t nMin = nAdresse(tab[0]), nMax = nAdresse(tab[0]);
  for (IDecimal* pi : tab) {
    nMin = std::min(nMin, nAdresse(pi));
    nMax = std::max(nMax, nAdresse(pi));
  }
  // 128 cells of 32 bytes: one block of 4,096 bytes.
  EXPECT_EQ(static_cast<std::uintptr_t>(127 * 32), nMax - nMin);
  IDecimal* pi129 = cl.piCreeDecimal(nullptr);
  EXPECT_TRUE(nAdresse(pi129) < nMin || nAdresse(pi129) > nMax);
  EXPECT_EQ(CVMFactory::kNB_CELLULES + 1, cl.nNbDecimauxUtilises());
  cl.LibereDecimal(pi129);
  for (IDecimal* pi : tab) cl.LibereDecimal(pi);
  EXPECT_EQ(0, cl.nNbDecimauxUtilises());
}

}  // namespace
}  // namespace vj
