// The memory index: its size, its order of equal values, exact searches
// both ways, the comparison of reals, browse steps and their saved
// positions, and searches that meet a fill running on another thread.
#include "db/table/CIndexMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "db/items/CLastItem.h"
#include "db/table/tests/TableMemoireTest.h"
#include "db/module/ErreursQB.h"
#include "tests/support/ErreurDe.h"
#include "util/errors/CXError.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {
namespace {

class IndexMemoire : public TableMemoire {
 protected:
  // The index of NOM made on the empty table, then records 1 to 5 added
  // (B, A, B, B, C): equal values keep their order of insertion.
  CIndexMemory* pclIndexNom() {
    CIndexMemory* pcl = m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
    for (const char* psz : {"B", "A", "B", "B", "C"}) Ajoute(psz);
    return pcl;
  }
  // A search of NOM in the index; the record number found (-1: none) and
  // whether the value was there.
  std::pair<i64, bool> Cherche(CIndexMemory* pcl, const char* psz, bool bAvant, CTableAccess* pclAcces = nullptr) {
    CTableAccess* pclA = pclAcces != nullptr ? pclAcces : m_pclAcces;
    CSectionTable cs(m_pclTable);
    i64 n = -1;
    const bool b = pcl->xbSearch(pclA, &n, pclItem(L"NOM"), nullptr, psz, static_cast<u32>(std::strlen(psz)), true,
                                 true, 0, nullptr, bAvant, CTableGeneric::kFORME_UTF16, 0);
    return {n, b};
  }
  CLastItemKeyMemory* pclEtat() { return dynamic_cast<CLastItemKeyMemory*>(pclCle(L"NOM")->pclGetLastItem()); }
};

TEST_F(IndexMemoire, SizeOfIsTheStepsTakenTimesEightPlus64) {
  EXPECT_EQ(CIndexMemory::nSizeOf(0, 64), 64);
  EXPECT_EQ(CIndexMemory::nSizeOf(1, 64), 64 * 8 + 64);
  EXPECT_EQ(CIndexMemory::nSizeOf(64, 64), 576);
  EXPECT_EQ(CIndexMemory::nSizeOf(65, 64), 1088);
}

TEST_F(IndexMemoire, EqualValuesKeepTheirOrderAndExactSearchesFindTheFirstForwardAndTheLastBackward) {
  CIndexMemory* pcl = pclIndexNom();
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{2, 1, 3, 4, 5}));
  EXPECT_EQ(Cherche(pcl, "B", true), std::make_pair(i64{1}, true));
  EXPECT_EQ(Cherche(pcl, "B", false), std::make_pair(i64{4}, true));
  // Past every value: nothing forward, the last entry backward.
  EXPECT_EQ(Cherche(pcl, "Z", true), std::make_pair(i64{-1}, false));
  EXPECT_EQ(Cherche(pcl, "Z", false), std::make_pair(i64{5}, false));
  // Between values: the next one forward, the one before backward.
  EXPECT_EQ(Cherche(pcl, "AB", true), std::make_pair(i64{1}, false));
  EXPECT_EQ(Cherche(pcl, "AB", false), std::make_pair(i64{2}, false));
}

TEST_F(IndexMemoire, ABulkBuildSortsAndADescendingOrderReversesTheEntries) {
  for (const char* psz : {"D", "A", "C", "B"}) Ajoute(psz);
  CIndexMemory* pcl = m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{2, 4, 3, 1}));
  m_pclTable->xHTrieVue(m_pclAcces, pclCle(L"NOM"), CIndexMemory::kORDRE_DESCENDANT);
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{1, 3, 4, 2}));
  EXPECT_TRUE(m_pclTable->bIndexDecreasing(pclCle(L"NOM")));
  // A descending index keeps its order as records come.
  Ajoute("BB");
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{1, 3, 5, 4, 2}));
  EXPECT_EQ(Cherche(pcl, "C", true), std::make_pair(i64{3}, true));
  // The same order asked again changes nothing.
  pcl->SetOrder(CIndexMemory::kORDRE_DESCENDANT);
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{1, 3, 5, 4, 2}));
}

TEST_F(IndexMemoire, ANaNComparesGreaterOnEitherSide) {
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  Ajoute("A", 0, dNaN);
  Ajoute("B", 0, 1.0);
  Ajoute("C", 0, 1.0);
  CRecord* pclNaN = m_pclTable->pclGetRecord(1);
  CRecord* pclUn = m_pclTable->pclGetRecord(2);
  for (const int eOrdre : {CIndexMemory::kORDRE_ASCENDANT, CIndexMemory::kORDRE_DESCENDANT}) {
    CIndexMemory::__CInfoCompare cmp;
    cmp.Init(m_pclAcces, pclItem(L"R"), eOrdre);
    const int nSigne = eOrdre == CIndexMemory::kORDRE_DESCENDANT ? -1 : 1;
    EXPECT_EQ(cmp.pfnRecord(cmp, pclNaN, pclUn), nSigne);
    EXPECT_EQ(cmp.pfnRecord(cmp, pclUn, pclNaN), nSigne);
    EXPECT_EQ(cmp.pfnRecord(cmp, pclNaN, pclNaN), nSigne);
    EXPECT_EQ(cmp.pfnRecord(cmp, pclUn, m_pclTable->pclGetRecord(3)), 0);
    const double dValeur = 0.5;
    EXPECT_EQ(cmp.pfnCle(cmp, pclNaN, reinterpret_cast<const u8*>(&dValeur), 8), nSigne);
    EXPECT_EQ(cmp.pfnCle(cmp, pclUn, reinterpret_cast<const u8*>(&dNaN), 8), nSigne);
  }
}

TEST_F(IndexMemoire, DeletingTheEntryUnderAPositionThenBrowsingNextGivesTheEntryThatFollowedIt) {
  CIndexMemory* pcl = pclIndexNom();
  CSectionTable cs(m_pclTable);
  // On the second B (record 3), at position 2.
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_PREMIER, 1, false), 2);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_SUIVANT, 1, false), 1);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_SUIVANT, 1, false), 3);
  m_pclTable->xHSupprime(m_pclAcces, 3, 0);
  EXPECT_EQ(pclEtat()->oGetIndexMemoryPosition(), 2);
  EXPECT_FALSE(pclEtat()->bOnEntry());
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_SUIVANT, 1, false), 4);
  // An entry added before the position moves it on.
  Ajoute("0");
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_COURANT, 1, false), 4);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_PRECEDENT, 1, false), 1);
  // Past either end: none.
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_DERNIER, 1, false), 5);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_SUIVANT, 1, false), -1);
}

TEST_F(IndexMemoire, BrowsingNextWithoutEqualsFromAThriceHeldValueLandsOnTheNextValue) {
  CIndexMemory* pcl = pclIndexNom();
  m_pclAcces->xHLit(1, 1, 0, false);  // the first B is current
  CSectionTable cs(m_pclTable);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_PREMIER, 1, false), 2);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_SUIVANT, 1, false), 1);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_SUIVANT, 1, true), 5);
  // And back from the last B.
  m_pclAcces->xHLit(4, 1, 0, false);
  EXPECT_EQ(pcl->xllParse(m_pclAcces, pclEtat(), CTable::PARSE_PRECEDENT, 1, true), 2);
}

TEST_F(IndexMemoire, RelativePositionsInThousandths) {
  CIndexMemory* pcl = pclIndexNom();
  CSectionTable cs(m_pclTable);
  i64 n = 0;
  EXPECT_EQ(pcl->xSetPosition(&n, pclEtat(), 500, 0), 3);  // entry 5 x 499 / 1000 = 2
  EXPECT_EQ(pclEtat()->oGetIndexMemoryPosition(), 2);
  EXPECT_EQ(pcl->xnGetPosition(pclEtat(), 0), (2 * 1000 + 5 + 999) / 5);
  CIndexMemory clVide(m_pclTable, pclItem(L"NOM"));
  EXPECT_EQ(clVide.xSetPosition(&n, pclEtat(), 500, 0), -1);
  EXPECT_EQ(n, -1);
  EXPECT_FALSE(pclEtat()->bOnEntry());
  EXPECT_EQ(clVide.xnGetPosition(pclEtat(), 0), -1);
}

// A fill on another thread: the reader's search for a value not there yet
// waits (both sections left) until the fill thread has added it, while the
// fill thread's own search answers at once.
TEST_F(IndexMemoire, DuringAFillASearchWaitsForTheValueAndTheFillThreadsOwnSearchDoesNot) {
  CIndexMemory* pcl = pclIndexNom();
  m_pclAcces->InitCriticalSection();
  CTableAccess* pclRemplisseur = pclAcces();
  std::atomic<bool> bCommence{false};
  std::atomic<bool> bVa{false};
  std::pair<i64, bool> stPropre{0, true};
  std::thread clRemplissage([&] {
    m_pclAcces->StartFilling();
    bCommence = true;
    // The table's section is free only once the reader sleeps.
    while (!bVa) std::this_thread::yield();
    stPropre = Cherche(pcl, "Q", true);  // the fill thread itself: not found, no wait
    Ajoute("P", 0, 0, "", 0, pclRemplisseur);
    Ajoute("Q", 0, 0, "", 0, pclRemplisseur);
    m_pclAcces->EndFilling(nullptr);
  });
  while (!bCommence) std::this_thread::yield();
  const std::pair<i64, bool> st = [&] {
    CDataAccess::CSection csAcces(m_pclAcces);
    CSectionTable cs(m_pclTable);
    bVa = true;
    return Cherche(pcl, "Q", true);
  }();
  clRemplissage.join();
  EXPECT_EQ(stPropre, std::make_pair(i64{-1}, false));
  EXPECT_EQ(st, std::make_pair(i64{7}, true));
  delete pclRemplisseur;
  m_pclAcces->TermCriticalSection();
}

// A reader browses the index while the fill appends: it meets every record
// once, in order, and ends when the fill is over.
TEST_F(IndexMemoire, ABrowseDuringAFillMeetsEveryRecordOnceAndEndsWithTheFill) {
  (void)m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  constexpr int kNombre = 300;
  CTableAccess* pclRemplisseur = pclAcces();
  std::atomic<bool> bCommence{false};
  std::thread clRemplissage([&] {
    m_pclAcces->StartFilling();
    bCommence = true;
    for (int i = 0; i < kNombre; ++i) {
      char sz[8];
      std::snprintf(sz, sizeof(sz), "K%04d", i);
      Ajoute(sz, i, 0, "", 0, pclRemplisseur);
    }
    m_pclAcces->EndFilling(nullptr);
  });
  while (!bCommence) std::this_thread::yield();
  std::vector<int> tab;
  try {
    int e = CTable::PARSE_PREMIER;
    for (;;) {
      m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), e, 0, nullptr);
      tab.push_back(N(m_pclAcces->vpclGetCurrentRecord()->m_llNumero));
      e = CTable::PARSE_SUIVANT;
    }
  } catch (const CXException_EOF&) {
  }
  clRemplissage.join();
  ASSERT_EQ(tab.size(), static_cast<std::size_t>(kNombre));
  for (int i = 0; i < kNombre; ++i) EXPECT_EQ(tab[static_cast<std::size_t>(i)], i);
  delete pclRemplisseur;
}

TEST_F(IndexMemoire, AFailedFillRaisesItsErrorInTheWaitingReader) {
  CIndexMemory* pcl = pclIndexNom();
  std::atomic<bool> bCommence{false};
  std::atomic<bool> bFin{false};
  std::thread clRemplissage([&] {
    m_pclAcces->StartFilling();
    bCommence = true;
    while (!bFin) std::this_thread::yield();
    // The table's section is free only while the reader sleeps.
    CSectionTable cs(m_pclTable);
    try {
      xThrowError(L"", 70001u);
    } catch (const CXError& clErreur) {
      m_pclAcces->EndFilling(&clErreur);
    }
  });
  while (!bCommence) std::this_thread::yield();
  {
    CSectionTable cs(m_pclTable);
    bFin = true;
    EXPECT_EQ(nErreurDe([&] { (void)Cherche(pcl, "Q", true); }), 70001u);
  }
  clRemplissage.join();
  // Once over, a search answers at once.
  EXPECT_EQ(Cherche(pcl, "Q", true), std::make_pair(i64{-1}, false));
}

}  // namespace
}  // namespace vj::test
