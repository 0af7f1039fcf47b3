// The sorts of arrays: the in-place quicksort (against std::sort, and its
// comparison count on sorted and equal input), the exchange of odd widths,
// one-column sorts and what they remember, column criteria texts, the
// removal of duplicates, wide strings in lexicographic and binary order,
// and the sort by procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CTableauTest;

class CObjetTableauTriTest : public test::CTestAllocateurCompte {
 protected:
  CXError m_clErreur{&gstMyModuleInfo0};
};

long gnComparaisons = 0;
int nCompteEntier(const void* a, const void* b, const CComparaison::CParametre&) {
  ++gnComparaisons;
  i32 x;
  i32 y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  return x < y ? -1 : x > y ? 1 : 0;
}

std::vector<i32> Trie(std::vector<i32> tab) {
  CComparaison::CParametre st;
  CObjetTableau::__s_QuickSortDirect(reinterpret_cast<unsigned char*>(tab.data()), static_cast<int>(tab.size()), 4,
                                     &nCompteEntier, st);
  return tab;
}

TEST_F(CObjetTableauTriTest, QuickSortAgreesWithTheStandardSortOnEveryShape) {
  std::mt19937 g(7);
  std::vector<std::vector<i32>> tabCas = {{}, {5}, {2, 1}, {3, 1, 2}, {8, 7, 6, 5, 4, 3, 2, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
  std::vector<i32> tabAleatoire(1000);
  for (auto& n : tabAleatoire) n = static_cast<i32>(g() % 50);
  tabCas.push_back(tabAleatoire);
  for (const auto& tab : tabCas) {
    std::vector<i32> attendu = tab;
    std::sort(attendu.begin(), attendu.end());
    EXPECT_EQ(Trie(tab), attendu) << tab.size();
  }
}

TEST_F(CObjetTableauTriTest, SortedAndEqualInputsCostNLogNComparisons) {
  const int n = 100000;
  std::vector<i32> tabTrie(n);
  std::vector<i32> tabEgal(n, 4);
  std::vector<i32> tabInverse(n);
  for (int i = 0; i < n; ++i) {
    tabTrie[static_cast<std::size_t>(i)] = i;
    tabInverse[static_cast<std::size_t>(i)] = n - i;
  }
  for (const auto* pTab : {&tabTrie, &tabEgal, &tabInverse}) {
    gnComparaisons = 0;
    const std::vector<i32> tab = Trie(*pTab);
    EXPECT_TRUE(std::is_sorted(tab.begin(), tab.end()));
    // n log2 n is about 1.7 million here; a quadratic sort would need billions.
    EXPECT_LT(gnComparaisons, 4'000'000L);
  }
}

TEST_F(CObjetTableauTriTest, ExchangeOfOddWidthsMovesEveryByte) {
  for (int nLargeur : {1, 7, 8, 13, 24, 33}) {
    std::vector<unsigned char> a(static_cast<std::size_t>(nLargeur));
    std::vector<unsigned char> b(static_cast<std::size_t>(nLargeur));
    for (int i = 0; i < nLargeur; ++i) {
      a[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
      b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(100 + i);
    }
    const auto a0 = a;
    const auto b0 = b;
    CObjetTableau::__s_Swap(a.data(), b.data(), nLargeur);
    EXPECT_EQ(a, b0);
    EXPECT_EQ(b, a0);
  }
}

TEST_F(CObjetTableauTriTest, OneColumnSortBothWaysRemembersOneCriterion) {
  CTableauTest t({3});
  t.Remplit({3, 1, 2});
  EXPECT_EQ(t.p->veTrieElementValeur_USC(1, 1, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 3}));
  ASSERT_EQ(t.p->stGetTriMemorise().nNbCritere, 1);
  EXPECT_EQ(t.p->stGetTriMemorise().pstCritere[0].bCroissant, 1);
  EXPECT_EQ(t.p->veTrieElementValeur_USC(0, 1, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{3, 2, 1}));
  EXPECT_EQ(t.p->stGetTriMemorise().pstCritere[0].bCroissant, 0);
  // Column 2 of a one-dimension array: 2315 (2, 0).
  EXPECT_EQ(t.p->veTrieElementValeur_USC(1, 2, 0, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u);
}

// Rows of a two-dimension array of integers.
std::vector<std::vector<i32>> Lignes(CTableauTest& t) {
  const std::vector<i32> tab = t.Entiers();
  const int c = t.p->nGetDim(1);
  std::vector<std::vector<i32>> r;
  for (int i = 0; i < t.p->nGetDim(0); ++i) r.emplace_back(tab.begin() + i * c, tab.begin() + (i + 1) * c);
  return r;
}

TEST_F(CObjetTableauTriTest, ColumnCriteriaTexts) {
  struct STCas {
    const wchar_t* pszCritere;
    std::vector<std::vector<i32>> attendu;
  } tabCas[] = {
      {L"-2;1", {{2, 9}, {1, 5}, {3, 5}, {1, 1}}},
      {L"1;;2", {{1, 1}, {1, 5}, {2, 9}, {3, 5}}},
      {L"+-1;2", {{3, 5}, {2, 9}, {1, 1}, {1, 5}}},
      // Nothing read before the first empty piece: the rows stay.
      {L";2", {{3, 5}, {1, 5}, {2, 9}, {1, 1}}},
  };
  for (const auto& c : tabCas) {
    CTableauTest t({4, 2});
    t.Remplit({3, 5, 1, 5, 2, 9, 1, 1});
    EXPECT_EQ(t.p->veTrieLigne_USC(c.pszCritere, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT) << c.pszCritere;
    EXPECT_EQ(Lignes(t), c.attendu) << c.pszCritere;
    // A two-dimension sort is not remembered.
    EXPECT_EQ(t.p->stGetTriMemorise().nNbCritere, 0);
  }
  CTableauTest t({4, 2});
  for (const wchar_t* psz : {L"0", L"3", L"1;-3"}) {
    EXPECT_EQ(t.p->veTrieLigne_USC(psz, 0, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC) << psz;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u) << psz;
  }
}

TEST_F(CObjetTableauTriTest, ThreeDimensionsCheckTheColumnAgainstTheRow) {
  CTableauTest t({2, 2, 2});
  t.Remplit({5, 6, 7, 8, 1, 2, 3, 4});
  CObjetTableau::COperationTriDirect clOperation;
  EXPECT_FALSE(t.p->__bTrieElement_USC(clOperation, true, 5, false, false, 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u);
  EXPECT_TRUE(t.p->__bTrieElement_USC(clOperation, true, 4, false, false, 0, &m_clErreur));
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CObjetTableauTriTest, DuplicatesGoTheFirstOccurrencesStayInOrder) {
  CTableauTest t({5}, 16);
  t.RemplitTextes({L"b", L"a", L"b", L"c", L"a"});
  const int nCapacite = t.p->nGetCapacite();
  EXPECT_EQ(t.p->veSupprimeDoublon_USC(0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(t.Textes(), (std::vector<std::wstring>{L"b", L"a", L"c"}));
  EXPECT_EQ(t.p->nGetDim(0), 3);
  EXPECT_EQ(t.p->nGetCapacite(), nCapacite);
  // Integers, many runs: one pass keeps each first occurrence.
  CTableauTest e({8});
  e.Remplit({4, 4, 1, 4, 2, 1, 2, 9});
  EXPECT_EQ(e.p->veSupprimeDoublon_USC(0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(e.Entiers(), (std::vector<i32>{4, 1, 2, 9}));
}

TEST_F(CObjetTableauTriTest, RowsAreDuplicatesByTheirCriteria) {
  CTableauTest t({4, 2});
  t.Remplit({1, 7, 2, 7, 1, 8, 3, 9});
  EXPECT_EQ(t.p->veSupprimeDoublonLigne_USC(L"1", 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(Lignes(t), (std::vector<std::vector<i32>>{{1, 7}, {2, 7}, {3, 9}}));
  // A text beginning with ';' reads no criterion: no row is a duplicate of
  // another, nothing goes.
  CTableauTest u({3, 2});
  u.Remplit({1, 7, 1, 7, 2, 8});
  EXPECT_EQ(u.p->veSupprimeDoublonLigne_USC(L";1", 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(Lignes(u), (std::vector<std::vector<i32>>{{1, 7}, {1, 7}, {2, 8}}));
  CTableauTest sans({2, 0});
  EXPECT_EQ(sans.p->veSupprimeDoublon_USC(0, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u);
}

TEST_F(CObjetTableauTriTest, WideStringsLexicographicUnlessBinary) {
  CTableauTest t({3}, 16);
  CObjetTableau::COperationTriDirect clOperation;
  t.RemplitTextes({L"f", L"\u00e9", L"e"});
  EXPECT_TRUE(t.p->__bTrie_USC(clOperation, true, 0, false, false, 0));
  EXPECT_EQ(t.Textes(), (std::vector<std::wstring>{L"e", L"\u00e9", L"f"}));
  EXPECT_TRUE(t.p->__bTrie_USC(clOperation, true, 0, false, true, 0));
  EXPECT_EQ(t.Textes(), (std::vector<std::wstring>{L"e", L"f", L"\u00e9"}));
}

// The procedure of a procedure sort, as the machine would call it: the
// elements in descending order; 99 makes the call fail.
int nProcedureDecroissante(CVM*, const void* p1, const void* p2, CComparaison::STInfoTri*) {
  i32 a;
  i32 b;
  std::memcpy(&a, p1, 4);
  std::memcpy(&b, p2, 4);
  if (a == 99 || b == 99) throw CComparaison::kEXCEPTION_COMPARAISON;
  return b - a;
}

TEST_F(CObjetTableauTriTest, ProcedureSortIsRememberedAndAFailingCallStopsIt) {
  const auto pfnAvant = CComparaison::ms_pfnAppelleComparaison;
  CComparaison::ms_pfnAppelleComparaison = &nProcedureDecroissante;
  auto* pclProcedure = new CObjetProcedure(0);
  // The machine only carries the call; the hook above stands for it.
  alignas(16) static unsigned char abyMachine[64];
  CComparaison::STInfoTri stInfo;
  stInfo.pclProcedure = pclProcedure;
  stInfo.pclVM = reinterpret_cast<CVM*>(abyMachine);
  stInfo.bMemorise = true;
  CObjetTableau::COperationTriDirect clOperation;
  {
    CTableauTest t({4});
    t.Remplit({2, 4, 1, 3});
    EXPECT_TRUE(t.p->__bTrieFonction_USC(clOperation, stInfo, false, nullptr));
    EXPECT_EQ(t.Entiers(), (std::vector<i32>{4, 3, 2, 1}));
    EXPECT_EQ(t.p->stGetTriMemorise().pclProcedure, pclProcedure);
    EXPECT_EQ(t.p->stGetTriMemorise().nNbCritere, 0);
    t.Remplit({2, 99, 1, 3});
    stInfo.bMemorise = false;
    EXPECT_FALSE(t.p->__bTrieFonction_USC(clOperation, stInfo, false, nullptr));
  }
  // The array gave its reference back: this one is the last.
  pclProcedure->vRelease();
  CComparaison::ms_pfnAppelleComparaison = pfnAvant;
  // A procedure sort takes one dimension only.
  CTableauTest d({2, 2});
  EXPECT_EQ(d.p->veTrieProcedure_USC(nullptr, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2312u);
}

}  // namespace
}  // namespace vj
