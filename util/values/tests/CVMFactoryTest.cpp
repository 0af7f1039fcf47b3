// The value factory of decimals: copies of their model (or 0 precision 38),
// cells reused, blocks added past the first and returned when all free.
#include "util/values/CVMFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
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

// Many decimals taken and given back in every order: each one handed out
// is a cell that no other live decimal holds, a cell given back is handed
// out again, the count follows, and a pointer no block holds changes
// nothing. (The blocks are found by address, not by a walk from the first.)
TEST(CVMFactory, ManyDecimalsInEveryOrder) {
  enum eOrdre { FIFO, LIFO, MELANGE, ALTERNE };
  const int nTailles[] = {1, CVMFactory::kNB_CELLULES, CVMFactory::kNB_CELLULES + 1, 5000};
  for (eOrdre eOrdre : {FIFO, LIFO, MELANGE, ALTERNE}) {
    for (int n : nTailles) {
      SCOPED_TRACE(testing::Message() << "order " << eOrdre << ", " << n << " decimals");
      CVMFactory cl;
      std::mt19937 gen(static_cast<unsigned>(n * 7 + eOrdre));
      std::vector<IDecimal*> vVivants;
      std::set<std::uintptr_t> setCellules;
      const auto fnPrend = [&] {
        IDecimal* pi = cl.piCreeDecimal(nullptr);
        ASSERT_NE(pi, nullptr);
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(pi);
        // No live cell overlaps it.
        auto it = setCellules.lower_bound(a);
        if (it != setCellules.end()) EXPECT_GE(*it, a + CVMFactory::kTAILLE_CELLULE);
        if (it != setCellules.begin()) EXPECT_LE(*std::prev(it) + CVMFactory::kTAILLE_CELLULE, a);
        setCellules.insert(a);
        vVivants.push_back(pi);
        EXPECT_EQ(pi->nPrecision(), 38);
      };
      const auto fnRend = [&](size_t i) {
        IDecimal* pi = vVivants[i];
        vVivants.erase(vVivants.begin() + static_cast<std::ptrdiff_t>(i));
        setCellules.erase(reinterpret_cast<std::uintptr_t>(pi));
        cl.LibereDecimal(pi);
      };
      for (int i = 0; i < n; ++i) fnPrend();
      if (eOrdre == MELANGE) std::shuffle(vVivants.begin(), vVivants.end(), gen);
      if (eOrdre == ALTERNE) {
        // Half given back, as many taken again, twice.
        for (int k = 0; k < 2; ++k) {
          for (int i = 0; i < n / 2; ++i) fnRend(gen() % vVivants.size());
          for (int i = 0; i < n / 2; ++i) fnPrend();
        }
      }
      EXPECT_EQ(cl.nNbDecimauxUtilises(), static_cast<int>(vVivants.size()));
      CDecimal clEtranger(10, 0);
      cl.LibereDecimal(&clEtranger);
      EXPECT_EQ(cl.nNbDecimauxUtilises(), static_cast<int>(vVivants.size()));
      while (!vVivants.empty()) fnRend(eOrdre == LIFO ? vVivants.size() - 1 : 0);
      EXPECT_EQ(cl.nNbDecimauxUtilises(), 0);
    }
  }
}

}  // namespace
}  // namespace vj
