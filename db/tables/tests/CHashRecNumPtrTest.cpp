// The record numbers a query-mode operation keeps: each once, walked in
// the order first met, whether the list holds them in place or past its
// room with a table of them, and empty again after Vide; the object a
// thread gives back handed again to that thread alone, empty.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "db/tables/CHashRecNumPtr.h"

namespace vj {
namespace {

std::vector<i64> Parcours(CHashRecNumPtr& cl) {
  std::vector<i64> tab;
  unsigned int nPos = 0;
  i64* pn = nullptr;
  while (cl.bParseKey(&nPos, &pn)) {
    tab.push_back(*pn);
    EXPECT_EQ(nPos, tab.size());  // the 1-based place of the number given
  }
  return tab;
}

TEST(CHashRecNumPtr, KeepsEachNumberOnceInTheOrderFirstMet) {
  struct STCas {
    std::vector<i64> tabAjouts;
    std::vector<i64> tabAttendus;
  };
  const STCas tabCas[] = {
      {{}, {}},
      {{42}, {42}},
      {{42, 42, 42}, {42}},
      {{9, 3, 9, 7, 3, 0}, {9, 3, 7, 0}},
      // Eight in place, the ninth past the room, then the first ones again.
      {{8, 7, 6, 5, 4, 3, 2, 1}, {8, 7, 6, 5, 4, 3, 2, 1}},
      {{8, 7, 6, 5, 4, 3, 2, 1, 100, 8, 1, 100, -1}, {8, 7, 6, 5, 4, 3, 2, 1, 100, -1}},
  };
  for (const STCas& st : tabCas) {
    CHashRecNumPtr cl;
    for (const i64 n : st.tabAjouts) cl.xAjoute(n);
    EXPECT_EQ(cl.nGetCount(), st.tabAttendus.size());
    EXPECT_EQ(Parcours(cl), st.tabAttendus);
    cl.Vide();
    EXPECT_EQ(cl.nGetCount(), 0u);
    EXPECT_TRUE(Parcours(cl).empty());
  }
}

TEST(CHashRecNumPtr, AThousandNumbersTwiceAfterAnEmptying) {
  CHashRecNumPtr cl;
  for (int nTour = 0; nTour < 2; ++nTour) {
    std::vector<i64> tabAttendus;
    for (i64 n = 0; n < 1000; ++n) {
      const i64 nNumero = (n * 7919) % 1000 + nTour;
      cl.xAjoute(nNumero);
      cl.xAjoute(nNumero);
      tabAttendus.push_back(nNumero);
    }
    EXPECT_EQ(Parcours(cl), tabAttendus);
    cl.Vide();
  }
}

TEST(CHashRecNumPtr, AnObjectGivenBackIsHandedEmptyToItsThreadAlone) {
  // Whatever the thread kept before: one taken leaves none kept.
  CHashRecNumPtr* pclPremier = CHashRecNumPtr::s_xpclPrend();
  ASSERT_NE(pclPremier, nullptr);
  EXPECT_EQ(pclPremier->nGetCount(), 0u);
  // Given back within its room, then past it (its table made): handed
  // again empty either way, the very object.
  for (const i64 nNombre : {i64{3}, i64{20}}) {
    for (i64 n = 0; n < nNombre; ++n) pclPremier->xAjoute(n);
    CHashRecNumPtr::s_Rend(pclPremier);
    CHashRecNumPtr* pcl = CHashRecNumPtr::s_xpclPrend();
    EXPECT_EQ(pcl, pclPremier);
    EXPECT_EQ(pcl->nGetCount(), 0u);
    EXPECT_TRUE(Parcours(*pcl).empty());
    pcl->xAjoute(5);
    pcl->xAjoute(5);
    EXPECT_EQ(Parcours(*pcl), std::vector<i64>{5});
  }
  // Another thread keeps none of this one's: it is handed another object.
  CHashRecNumPtr::s_Rend(pclPremier);
  CHashRecNumPtr* pclAutre = nullptr;
  std::thread([&] {
    pclAutre = CHashRecNumPtr::s_xpclPrend();
    CHashRecNumPtr::s_Rend(pclAutre);  // freed with that thread
  }).join();
  EXPECT_NE(pclAutre, pclPremier);
  // Two given back: the thread keeps one, the other is freed (no leak, no
  // object handed twice).
  CHashRecNumPtr* pclA = CHashRecNumPtr::s_xpclPrend();
  CHashRecNumPtr* pclB = CHashRecNumPtr::s_xpclPrend();
  EXPECT_NE(pclA, pclB);
  CHashRecNumPtr::s_Rend(pclA);
  CHashRecNumPtr::s_Rend(pclB);
  CHashRecNumPtr::s_Rend(nullptr);
  CHashRecNumPtr* pclC = CHashRecNumPtr::s_xpclPrend();
  CHashRecNumPtr* pclD = CHashRecNumPtr::s_xpclPrend();
  EXPECT_EQ(pclC, pclA);
  EXPECT_NE(pclD, pclA);
  delete pclC;
  delete pclD;
}

}  // namespace
}  // namespace vj
