// The sorts of arrays: the in-place quicksort (against std::sort, and its
// comparison count on sorted and equal input), the exchange of odd widths,
// one-column sorts and what they remember, column criteria texts, the
// removal of duplicates, wide strings in lexicographic and binary order,
// and the sort by procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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
long gnMaxComparaisons = 0;  // above 0: the comparison past it throws, ending the sort
int nCompteEntier(const void* a, const void* b, const CComparaison::CParametre&) {
  if (++gnComparaisons > gnMaxComparaisons && gnMaxComparaisons > 0) throw 1;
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

// An adversary against the sort: the items are the indices 0 to n - 1 of
// values fixed as the sort asks for them. Values not fixed yet ("gas") are
// above every fixed one; when two gas items meet, the one that met gas last
// (the pivot, for a quicksort that picks it by position) is fixed first, at
// the next lowest value. Against a pivot taken by position alone each
// partition then peels off a few items: quadratic. The values fixed at the
// end are an input that defeats the sort in the same way.
struct STAdversaire {
  explicit STAdversaire(int n) : tabValeur(static_cast<std::size_t>(n), n), nGaz(n) {}
  int nCompare(i32 x, i32 y) {
    i32& a = tabValeur[static_cast<std::size_t>(x)];
    i32& b = tabValeur[static_cast<std::size_t>(y)];
    if (a == nGaz && b == nGaz) (x == nCandidat ? a : b) = nFige++;
    if (a == nGaz) {
      nCandidat = x;
    } else if (b == nGaz) {
      nCandidat = y;
    }
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::vector<i32> tabValeur;
  i32 nGaz;
  i32 nFige = 0;
  i32 nCandidat = -1;
};
STAdversaire* gpstAdversaire = nullptr;
int nCompareAdversaire(const void* a, const void* b, const CComparaison::CParametre&) {
  if (++gnComparaisons > gnMaxComparaisons) throw 1;
  i32 x;
  i32 y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  return gpstAdversaire->nCompare(x, y);
}

TEST_F(CObjetTableauTriTest, AnInputBuiltAgainstTheMiddlePivotStaysNLogN) {
  const int n = 100000;
  // About 20 n log2 n: the sort needs a third of it at most; the middle
  // pivot alone would need billions (the comparison past the bound throws).
  const long nBorne = 20L * n * 17;
  STAdversaire stAdversaire(n);
  std::vector<i32> tab(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) tab[static_cast<std::size_t>(i)] = i;
  gpstAdversaire = &stAdversaire;
  gnComparaisons = 0;
  gnMaxComparaisons = nBorne;
  bool bFini = true;
  try {
    CObjetTableau::__s_QuickSortDirect(reinterpret_cast<unsigned char*>(tab.data()), n, 4, &nCompareAdversaire,
                                       CComparaison::CParametre());
  } catch (int) {
    bFini = false;
  }
  gpstAdversaire = nullptr;
  ASSERT_TRUE(bFini) << gnComparaisons;
  for (int i = 1; i < n; ++i) {
    ASSERT_LE(stAdversaire.tabValeur[static_cast<std::size_t>(tab[static_cast<std::size_t>(i - 1)])],
              stAdversaire.tabValeur[static_cast<std::size_t>(tab[static_cast<std::size_t>(i)])])
        << i;
  }
  // The input it built, sorted with plain comparisons of its values.
  const std::vector<i32> tabEntree = stAdversaire.tabValeur;
  std::vector<i32> attendu = tabEntree;
  std::sort(attendu.begin(), attendu.end());
  gnComparaisons = 0;
  bFini = true;
  std::vector<i32> tabTrie;
  try {
    tabTrie = Trie(tabEntree);
  } catch (int) {
    bFini = false;
  }
  gnMaxComparaisons = 0;
  ASSERT_TRUE(bFini) << gnComparaisons;
  EXPECT_EQ(tabTrie, attendu);
  EXPECT_LT(gnComparaisons, nBorne);
  // The heap sort alone, on odd widths too.
  for (int nLargeur : {4, 12}) {
    std::mt19937 g(11);
    std::vector<unsigned char> tabOctets(static_cast<std::size_t>(1000 * nLargeur));
    for (auto& c : tabOctets) c = static_cast<unsigned char>(g());
    CObjetTableau::__s_HeapSortDirect(tabOctets.data(), 1000, nLargeur, &nCompteEntier, CComparaison::CParametre());
    for (int i = 1; i < 1000; ++i) {
      ASSERT_LE(nCompteEntier(&tabOctets[static_cast<std::size_t>((i - 1) * nLargeur)],
                              &tabOctets[static_cast<std::size_t>(i * nLargeur)], CComparaison::CParametre()),
                0)
          << nLargeur << " " << i;
    }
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

// Reals with NaN (both signs, two payloads) among them: the order puts
// every NaN after every number, so the sort of any shuffle gives the
// numbers in order and then the NaN (descending: the NaN first), and the
// removal of duplicates keeps one NaN, the first.
std::vector<double> Reels(const CTableauTest& t) {
  std::vector<double> tab(static_cast<std::size_t>(t.p->nGetNbElement()));
  for (std::size_t i = 0; i < tab.size(); ++i) std::memcpy(&tab[i], t.p->pbyGetAdresseStructure(static_cast<int>(i)), 8);
  return tab;
}

TEST_F(CObjetTableauTriTest, NaNSortsAfterEveryNumberWhateverTheInputOrder) {
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  const double tabNaN[] = {dNaN, -dNaN, std::nan("7")};
  std::vector<double> tabNombres;
  for (int i = 0; i < 3000; ++i) tabNombres.push_back((i - 1500) * 1.5);
  tabNombres.push_back(std::numeric_limits<double>::infinity());
  tabNombres.push_back(-std::numeric_limits<double>::infinity());
  const int nNaN = 3000;
  std::vector<double> tabEntree = tabNombres;
  for (int i = 0; i < nNaN; ++i) tabEntree.push_back(tabNaN[i % 3]);
  std::vector<double> tabCroissant = tabNombres;
  std::sort(tabCroissant.begin(), tabCroissant.end());
  const std::size_t nNombres = tabNombres.size();
  std::mt19937 g(5);
  for (int nEssai = 0; nEssai < 4; ++nEssai) {
    SCOPED_TRACE(nEssai);
    std::shuffle(tabEntree.begin(), tabEntree.end(), g);
    for (const bool bCroissant : {true, false}) {
      CTableauTest t({static_cast<int>(tabEntree.size())}, 12);
      ASSERT_TRUE(t.ok);
      for (std::size_t i = 0; i < tabEntree.size(); ++i) {
        std::memcpy(t.p->pbyGetAdresseStructure(static_cast<int>(i)), &tabEntree[i], 8);
      }
      ASSERT_EQ(t.p->veTrieElementValeur_USC(bCroissant ? 1 : 0, 1, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
      const std::vector<double> tab = Reels(t);
      const std::size_t nDebutNombres = bCroissant ? 0 : static_cast<std::size_t>(nNaN);
      std::vector<double> tabLus(tab.begin() + static_cast<std::ptrdiff_t>(nDebutNombres),
                                 tab.begin() + static_cast<std::ptrdiff_t>(nDebutNombres + nNombres));
      if (!bCroissant) std::reverse(tabLus.begin(), tabLus.end());
      EXPECT_EQ(tabLus, tabCroissant) << bCroissant;
      const std::size_t nDebutNaN = bCroissant ? nNombres : 0;
      EXPECT_EQ(std::count_if(tab.begin() + static_cast<std::ptrdiff_t>(nDebutNaN),
                              tab.begin() + static_cast<std::ptrdiff_t>(nDebutNaN + nNaN),
                              [](double d) { return std::isnan(d); }),
                nNaN)
          << bCroissant;
    }
    CTableauTest d({static_cast<int>(tabEntree.size())}, 12);
    for (std::size_t i = 0; i < tabEntree.size(); ++i) {
      std::memcpy(d.p->pbyGetAdresseStructure(static_cast<int>(i)), &tabEntree[i], 8);
    }
    ASSERT_EQ(d.p->veSupprimeDoublon_USC(0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
    const std::vector<double> tab = Reels(d);
    ASSERT_EQ(tab.size(), nNombres + 1);
    const auto itNaN = std::find_if(tabEntree.begin(), tabEntree.end(), [](double x) { return std::isnan(x); });
    const auto nPlace = std::count_if(tabEntree.begin(), itNaN, [](double) { return true; });
    ASSERT_TRUE(std::isnan(tab[static_cast<std::size_t>(nPlace)]));
    EXPECT_EQ(std::memcmp(&tab[static_cast<std::size_t>(nPlace)], &*itNaN, 8), 0);  // the first NaN stays
    EXPECT_EQ(std::count_if(tab.begin(), tab.end(), [](double x) { return std::isnan(x); }), 1);
  }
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
