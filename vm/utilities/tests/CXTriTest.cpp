// The sort and searches of collections: the quicksort and its short sort,
// the indirect sort over an index array, and the binary and linear searches.
#include "vm/utilities/CXTri.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace vj {
namespace {

// A collection of ints that counts its operations and can fail the k-th.
class CTableauTri : public CXTri {
 public:
  explicit CTableauTri(std::vector<int> v) : m_v(std::move(v)) {}
  std::vector<int> m_v;
  int m_nComparaisons = 0;
  std::vector<std::pair<int, int>> m_echanges;
  int m_nEchecComparaison = -1;  // the comparison that fails (counted from 0)
  int m_nNombre = -2;            // -2: the vector's size

 protected:
  int __vnGetNbElement() override { return m_nNombre == -2 ? static_cast<int>(m_v.size()) : m_nNombre; }
  bool __vbCompareElement(int i, int j, int& r) override {
    if (m_nComparaisons++ == m_nEchecComparaison) return false;
    r = m_v[i] < m_v[j] ? -1 : (m_v[i] > m_v[j] ? 1 : 0);
    return true;
  }
  bool __vbEchangeElement(int i, int j) override {
    m_echanges.emplace_back(i, j);
    std::swap(m_v[i], m_v[j]);
    return true;
  }
};

TEST(XTri, SortsWhatItIsGiven) {
  std::mt19937 gen(7);
  for (int n : {2, 3, 8, 9, 10, 31, 100, 1000, 5000}) {
    for (int nPlage : {2, 10, 1000000}) {  // many equal elements, a few, none
      std::vector<int> v(static_cast<std::size_t>(n));
      for (int& x : v) x = static_cast<int>(gen() % static_cast<unsigned>(nPlage));
      CTableauTri t(v);
      ASSERT_TRUE(t.bQuickSort()) << n;
      std::sort(v.begin(), v.end());
      EXPECT_EQ(t.m_v, v) << n << " " << nPlage;
    }
  }
  // Already sorted, reversed and all equal stay near n log n.
  const struct {
    std::vector<int> v;
  } formes[] = {{std::vector<int>(4096, 5)}};
  for (const auto& f : formes) {
    CTableauTri t(f.v);
    ASSERT_TRUE(t.bQuickSort());
    EXPECT_LT(t.m_nComparaisons, 4096 * 4);
  }
  std::vector<int> v(4096);
  for (int i = 0; i < 4096; ++i) v[static_cast<std::size_t>(i)] = i;
  CTableauTri tTrie(v);
  ASSERT_TRUE(tTrie.bQuickSort());
  EXPECT_LT(tTrie.m_nComparaisons, 4096 * 16);
  std::reverse(v.begin(), v.end());
  CTableauTri tInverse(v);
  ASSERT_TRUE(tInverse.bQuickSort());
  EXPECT_LT(tInverse.m_nComparaisons, 4096 * 16);
}

TEST(XTri, SmallCollections) {
  for (int n : {0, 1}) {
    CTableauTri t(std::vector<int>(static_cast<std::size_t>(n), 3));
    EXPECT_TRUE(t.bQuickSort());
    EXPECT_EQ(t.m_nComparaisons, 0);
  }
  CTableauTri tCompte({1});
  tCompte.m_nNombre = -1;
  EXPECT_FALSE(tCompte.bQuickSort());
  EXPECT_FALSE(tCompte.bShortSort());

  // Nine elements: one partition around the middle element, then the two
  // parts by the short sort.
  CTableauTri t9({5, 8, 1, 9, 4, 7, 2, 6, 3});
  ASSERT_TRUE(t9.bQuickSort());
  EXPECT_EQ(t9.m_v, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_FALSE(t9.m_echanges.empty());
  EXPECT_EQ(t9.m_echanges[0], std::make_pair(4, 0));  // the pivot (position 0 + 9 / 2) to the front
  const auto nPivots = std::count_if(t9.m_echanges.begin(), t9.m_echanges.end(),
                                     [](const std::pair<int, int>& e) { return e.first == 4 && e.second == 0; });
  EXPECT_EQ(nPivots, 1);

  // The short sort puts the greatest at the end, the first of equal ones.
  CTableauTri tCourt({3, 1, 3, 2});
  ASSERT_TRUE(tCourt.bShortSort());
  EXPECT_EQ(tCourt.m_v, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(tCourt.m_echanges[0], std::make_pair(0, 3));
}

// A collection whose values are fixed as the sort compares them: values
// not fixed yet ("gas") are above every fixed one, and when two gas
// elements meet, the one that met gas last (the pivot, for a sort that
// picks it by position) is fixed first at the next lowest value. Against a
// pivot taken by position alone each partition peels off a few elements,
// so the comparisons are quadratic; the values fixed are an input that
// defeats the sort in the same way. The comparison past the bound fails.
class CTableauAdversaire : public CXTri {
 public:
  CTableauAdversaire(int n, long nBorne)
      : m_tabPlace(static_cast<std::size_t>(n)), m_tabValeur(static_cast<std::size_t>(n), n), m_nGaz(n),
        m_nBorne(nBorne) {
    for (int i = 0; i < n; ++i) m_tabPlace[static_cast<std::size_t>(i)] = i;
  }
  std::vector<int> m_tabPlace;   // the element at each position
  std::vector<int> m_tabValeur;  // each element's value
  long m_nComparaisons = 0;

 protected:
  int __vnGetNbElement() override { return static_cast<int>(m_tabPlace.size()); }
  bool __vbCompareElement(int i, int j, int& r) override {
    if (++m_nComparaisons > m_nBorne) return false;
    const int x = m_tabPlace[static_cast<std::size_t>(i)];
    const int y = m_tabPlace[static_cast<std::size_t>(j)];
    int& a = m_tabValeur[static_cast<std::size_t>(x)];
    int& b = m_tabValeur[static_cast<std::size_t>(y)];
    if (a == m_nGaz && b == m_nGaz) (x == m_nCandidat ? a : b) = m_nFige++;
    if (a == m_nGaz) {
      m_nCandidat = x;
    } else if (b == m_nGaz) {
      m_nCandidat = y;
    }
    r = a < b ? -1 : a > b ? 1 : 0;
    return true;
  }
  bool __vbEchangeElement(int i, int j) override {
    std::swap(m_tabPlace[static_cast<std::size_t>(i)], m_tabPlace[static_cast<std::size_t>(j)]);
    return true;
  }

 private:
  int m_nGaz;
  int m_nFige = 0;
  int m_nCandidat = -1;
  long m_nBorne;
};

TEST(XTri, AnInputBuiltAgainstTheMiddlePivotStaysNLogN) {
  const int n = 100000;
  // About 20 n log2 n: the sort needs a third of it at most; the middle
  // pivot alone would need billions.
  const long nBorne = 20L * n * 17;
  CTableauAdversaire t(n, nBorne);
  ASSERT_TRUE(t.bQuickSort()) << t.m_nComparaisons;
  for (int i = 1; i < n; ++i) {
    ASSERT_LE(t.m_tabValeur[static_cast<std::size_t>(t.m_tabPlace[static_cast<std::size_t>(i - 1)])],
              t.m_tabValeur[static_cast<std::size_t>(t.m_tabPlace[static_cast<std::size_t>(i)])])
        << i;
  }
  // The input it built, sorted by its values.
  CTableauTri tEntree(t.m_tabValeur);
  ASSERT_TRUE(tEntree.bQuickSort());
  std::vector<int> attendu = t.m_tabValeur;
  std::sort(attendu.begin(), attendu.end());
  EXPECT_EQ(tEntree.m_v, attendu);
  EXPECT_LT(tEntree.m_nComparaisons, nBorne);
  // The heap sort's own failures stop it as the partitions' do.
  for (int nEchec : {0, 100, 200000}) {
    CTableauTri tCompte(t.m_tabValeur);
    tCompte.m_nEchecComparaison = static_cast<int>(tEntree.m_nComparaisons) - 1 - nEchec;
    EXPECT_FALSE(tCompte.bQuickSort()) << nEchec;
    std::vector<int> w = tCompte.m_v;
    std::sort(w.begin(), w.end());
    EXPECT_EQ(w, attendu);  // nothing lost
  }
}

TEST(XTri, AFailedComparisonStopsTheSort) {
  for (int nEchec : {0, 5, 40}) {
    std::vector<int> v(50);
    for (int i = 0; i < 50; ++i) v[static_cast<std::size_t>(i)] = (i * 37) % 50;
    CTableauTri t(v);
    t.m_nEchecComparaison = nEchec;
    EXPECT_FALSE(t.bQuickSort()) << nEchec;
    EXPECT_EQ(t.m_nComparaisons, nEchec + 1);
    std::sort(v.begin(), v.end());
    std::vector<int> w = t.m_v;
    std::sort(w.begin(), w.end());
    EXPECT_EQ(w, v);  // nothing lost: the elements as far as the sort had got
  }
}

// Sorts through an index array; the real elements never move.
class CTableauIndirect : public CXTriIndirect {
 public:
  explicit CTableauIndirect(std::vector<int> v) : m_v(std::move(v)) {}
  std::vector<int> m_v;
  std::vector<int> Indices() const { return std::vector<int>(pnGetTabIndice(), pnGetTabIndice() + nGetNbIndice()); }

 protected:
  int __vnGetNbElement() override { return static_cast<int>(m_v.size()); }
  bool __vbCompareElementReel(int a, int b, int& r, signed char) override {
    r = m_v[static_cast<std::size_t>(a)] - m_v[static_cast<std::size_t>(b)];
    return true;
  }
};

TEST(XTriIndirect, SortsTheIndices) {
  CTableauIndirect t({30, 10, 20, 10});
  ASSERT_TRUE(t.bQuickSort());
  EXPECT_EQ(t.m_v, (std::vector<int>{30, 10, 20, 10}));  // untouched
  // Equal ones by their positions in the index array when compared: the 30
  // went to the end first, taking the second 10 to the front.
  EXPECT_EQ(t.Indices(), (std::vector<int>{3, 1, 2, 0}));

  CTableauIndirect tEgaux(std::vector<int>(8, 4));
  ASSERT_TRUE(tEgaux.bQuickSort());
  EXPECT_EQ(tEgaux.Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  std::vector<int> v(300);
  for (int i = 0; i < 300; ++i) v[static_cast<std::size_t>(i)] = (i * 7919) % 113;
  CTableauIndirect tGrand(v);
  ASSERT_TRUE(tGrand.bQuickSort());
  const std::vector<int> ind = tGrand.Indices();
  for (std::size_t i = 1; i < ind.size(); ++i) {
    EXPECT_LE(v[static_cast<std::size_t>(ind[i - 1])], v[static_cast<std::size_t>(ind[i])]);
  }

  // An index array that does not fit the collection is refused.
  CTableauIndirect tMal({3, 2, 1});
  ASSERT_NE(tMal.pnConstruitTabIndice(2), nullptr);
  EXPECT_FALSE(tMal.bQuickSort());
}

class CTableauRecherche : public CXRecherche {
 public:
  CTableauRecherche(std::vector<int> v, int nValeur) : m_v(std::move(v)), m_nValeur(nValeur) {}
  std::vector<int> m_v;
  int m_nValeur;
  bool m_bEchec = false;

 protected:
  int __vnGetNbElement() override { return static_cast<int>(m_v.size()); }
  bool __vbCompareElement(int i, int& r) override {
    r = m_nValeur - m_v[static_cast<std::size_t>(i)];
    return !m_bEchec;
  }
  bool __vbCompareElement(int i, int j, int& r) override {
    r = m_v[static_cast<std::size_t>(i)] - m_v[static_cast<std::size_t>(j)];
    return !m_bEchec;
  }
};

TEST(XRecherche, Dichotomy) {
  const std::vector<int> v = {1, 3, 5, 7, 9, 11, 13, 15};
  for (int i = 0; i < 8; ++i) {
    for (signed char bOrdre : {0, 1}) {
      CTableauRecherche t(v, v[static_cast<std::size_t>(i)]);
      int n = -5;
      EXPECT_EQ(t.eRechercheDichotomique(n, bOrdre), CXRecherche::RECHERCHE_FAITE);
      EXPECT_EQ(n, i);
    }
  }
  const struct {
    std::vector<int> v;
    int nValeur;
    signed char bOrdre;
    CXRecherche::eRESULTAT_RECHERCHE e;
    int nPosition;
  } cas[] = {
      {v, 0, 0, CXRecherche::RECHERCHE_FAITE, -1},    // below all
      {v, 16, 0, CXRecherche::RECHERCHE_FAITE, -1},   // above all
      {v, 6, 1, CXRecherche::RECHERCHE_FAITE, -1},    // between two
      {{}, 6, 1, CXRecherche::RECHERCHE_FAITE, -1},
      {{4}, 4, 0, CXRecherche::RECHERCHE_FAITE, 0},
      {{9, 1, 5}, 5, 1, CXRecherche::RECHERCHE_DESORDRE, -1},  // first above last
  };
  for (const auto& c : cas) {
    CTableauRecherche t(c.v, c.nValeur);
    int n = 99;
    EXPECT_EQ(t.eRechercheDichotomique(n, c.bOrdre), c.e) << c.nValeur;
    EXPECT_EQ(n, c.nPosition) << c.nValeur;
  }
  CTableauRecherche tEchec(v, 5);
  tEchec.m_bEchec = true;
  int n = 0;
  EXPECT_EQ(tEchec.eRechercheDichotomique(n, 0), CXRecherche::RECHERCHE_ECHEC);
}

TEST(XRecherche, Linear) {
  const std::vector<int> v = {4, 2, 7, 2, 9};
  const struct {
    int nValeur;
    int nDebut;
    signed char bAvant;
    int nPosition;
  } cas[] = {
      {2, 0, 1, 1}, {2, 2, 1, 3}, {2, 4, 0, 3}, {2, 2, 0, 1}, {8, 0, 1, -1},
      {4, 10, 0, 0},   // backwards from past the end: from the last element
      {9, 10, 1, -1},  // forwards from past the end: nothing
      {4, -3, 1, 0},
  };
  for (const auto& c : cas) {
    CTableauRecherche t(v, c.nValeur);
    int n = 99;
    EXPECT_TRUE(t.bRechercheLineaire(n, c.nDebut, c.bAvant));
    EXPECT_EQ(n, c.nPosition) << c.nValeur << " " << c.nDebut;
  }
  CTableauRecherche tEchec(v, 9);
  tEchec.m_bEchec = true;
  int n = 0;
  EXPECT_FALSE(tEchec.bRechercheLineaire(n, 0, 1));
}

}  // namespace
}  // namespace vj
