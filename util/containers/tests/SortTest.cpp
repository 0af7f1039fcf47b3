/*
 * Checks an introspective sort and its building blocks for a right result and for a bounded number
 * of comparisons. A counting comparator feeds a shared counter, and the common helper compares the
 * result with std::sort and the count with a multiple of n log2 n. Hostile inputs, fixed or
 * invented during the sort, try to drive it to quadratic work. Further tests read the very first
 * comparison to learn which algorithm was chosen, or call the median and partition steps directly.
 */
#include "util/containers/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace vj {
namespace {

struct CCompteur {
  long nComparaisons = 0;
  std::vector<std::pair<long, long>> tabPremieres;  // the first comparisons
};

// Compares numbers, counting the calls.
struct CCompNombre {
  // A pointer, so that copies of the comparator made during a sort all count into the same place.
  CCompteur* p;
  int operator()(long a, long b) const {
    ++p->nComparaisons;
    // Only the opening comparisons are kept; they identify the path taken without storing millions
    // of pairs.
    if (p->tabPremieres.size() < 4) p->tabPremieres.emplace_back(a, b);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
};

// Gives facteur * n * log2(n): for n = 2^20 and a factor of 2 that is 2 * 1048576 * 20 = 41943040.
// Needs n above 1, since the logarithm of 1 makes the bound 0.
long nBorne(long n, double facteur) { return static_cast<long>(facteur * static_cast<double>(n) * std::log2(static_cast<double>(n))); }

// Sorts v, checks the order and the bound on comparisons; the count.
long nTrie(std::vector<long>& v, double facteur, const std::string& nom) {
  std::vector<long> ref = v;
  std::sort(ref.begin(), ref.end());
  CCompteur c;
  const auto t0 = std::chrono::steady_clock::now();
  // The third argument is the budget that, once spent, turns the sort to heap sort; here it is the
  // item count.
  _introsort(v.data(), v.data() + v.size(), static_cast<long>(v.size()), CCompNombre{&c});
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(v, ref) << nom;
  EXPECT_LT(c.nComparaisons, nBorne(static_cast<long>(v.size()), facteur)) << nom;
  EXPECT_LT(ms, 20000) << nom;
  return c.nComparaisons;
}

// The classic input against a median of first, middle and last.
std::vector<long> Med3Killer(long n) {
  std::vector<long> a(static_cast<size_t>(n));
  // For n = 8 the result is 1 5 3 7 2 4 6 8. n / 2 must be even for a permutation of 1..n: with an
  // odd half, the last odd step would overwrite a[k].
  const long k = n / 2;
  for (long i = 1; i <= k; ++i) {
    if (i % 2 == 1) {
      a[static_cast<size_t>(i - 1)] = i;
      a[static_cast<size_t>(i)] = k + i;
    }
    a[static_cast<size_t>(k + i - 1)] = 2 * i;
  }
  return a;
}

TEST(Introsort, MillionRandomKeys) {
  const long n = 1L << 20;
  std::vector<long> v(static_cast<size_t>(n));
  std::mt19937_64 gen(42);
  // The shift clears the top bit, so the conversion to long cannot give a negative key.
  for (long& x : v) x = static_cast<long>(gen() >> 1);
  nTrie(v, 2.0, "random");
}

TEST(Introsort, AdversarialInputsStayNLogN) {
  const long n = 200000;
  struct Case {
    std::string nom;
    std::vector<long> v;
  };
  std::vector<Case> cases;
  std::vector<long> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  cases.push_back({"sorted", v});
  std::reverse(v.begin(), v.end());
  cases.push_back({"reversed", v});
  cases.push_back({"all equal", std::vector<long>(static_cast<size_t>(n), 7)});
  // Climbs from 0 to n / 2 - 1, then falls from n / 2 to 1, so nearly every value occurs twice.
  for (long i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i < n / 2 ? i : n - i;
  cases.push_back({"organ pipe", v});
  cases.push_back({"median-of-three killer", Med3Killer(n)});
  for (long i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i % 3;
  cases.push_back({"few distinct", v});
  std::iota(v.begin(), v.end(), 0);
  for (long i = 0; i + 1 < n; i += 100) std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(i + 1)]);
  cases.push_back({"nearly sorted", v});
  // Each input is sorted in place, hence the non-const reference; the bound is looser than for
  // random keys.
  for (Case& c : cases) nTrie(c.v, 3.0, c.nom);
}

// McIlroy's adversary: the values are decided lazily, during the sort, so
// as to make each partition as bad as possible.
struct CAdversaire {
  std::vector<long> tabVal;
  long nGaz;
  long nSolides = 0;
  long nCandidat = 0;
  long nComparaisons = 0;
  // Every item starts undecided, with the value n. Decided values are below n, so an undecided
  // item compares above them.
  explicit CAdversaire(long n) : tabVal(static_cast<size_t>(n), n), nGaz(n) {}
  int Compare(long x, long y) {
    ++nComparaisons;
    long& vx = tabVal[static_cast<size_t>(x)];
    long& vy = tabVal[static_cast<size_t>(y)];
    if (vx == nGaz && vy == nGaz) {
      // Two undecided items: one must be fixed now, preferably the candidate, which is probably
      // the pivot. It gets the smallest value left, so it splits off almost nothing. Values are
      // handed out in rising order, so earlier answers stay true.
      if (x == nCandidat) vx = nSolides++; else vy = nSolides++;
    }
    // The item still undecided becomes the candidate. If 16 is first compared with 0, item 0 gets
    // value 0 and 16 becomes the candidate; compared next with 5, item 16 gets 1.
    if (vx == nGaz) nCandidat = x;
    else if (vy == nGaz) nCandidat = y;
    return vx < vy ? -1 : (vx > vy ? 1 : 0);
  }
};

TEST(Introsort, McIlroyAdversaryStaysNLogN) {
  const long n = 100000;
  CAdversaire adv(n);
  std::vector<long> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  // v holds item numbers, not values: the comparator looks the values up and may fix them on the
  // way.
  _introsort(v.data(), v.data() + n, n, [&adv](long a, long b) { return adv.Compare(a, b); });
  EXPECT_LT(adv.nComparaisons, nBorne(n, 6.0));
  // Equality is allowed because items that were never fixed all share the value n.
  for (long i = 1; i < n; ++i) ASSERT_LE(adv.tabVal[static_cast<size_t>(v[i - 1])], adv.tabVal[static_cast<size_t>(v[i])]);
  // The values the adversary fixed are an input of their own.
  std::vector<long> entree(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) entree[static_cast<size_t>(i)] = adv.tabVal[static_cast<size_t>(i)];
  nTrie(entree, 6.0, "adversary's input");
}

// Which step runs first tells the path: a partition starts with the median
// guess (middle against first), an insertion sort with the second item
// against the first, a heap sort in the middle of the range.
TEST(Introsort, ThresholdsAndBudget) {
  struct Case {
    long n, budget;
    // For 33 items the middle is 33 / 2 = 16. For 40, heap sort starts at the last parent, 40 / 2
    // - 1 = 19, whose child is 2 * 19 + 1 = 39.
    long premierA, premierB;  // positions of the first comparison
  };
  const Case cases[] = {
      {33, 33, 16, 0},  // partitions once
      {32, 32, 1, 0},   // only insertion-sorts
      {40, 0, 39, 19},  // budget spent: heap sort
      {2, 2, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<long> v(static_cast<size_t>(c.n));
    // The values are distinct because 7 shares no factor with 33, 32, 40 or 2; a value therefore
    // identifies its starting position.
    for (long i = 0; i < c.n; ++i) v[static_cast<size_t>(i)] = (i * 7 + 3) % c.n;  // distinct values
    const std::vector<long> initial = v;
    CCompteur cpt;
    _introsort(v.data(), v.data() + c.n, c.budget, CCompNombre{&cpt});
    ASSERT_FALSE(cpt.tabPremieres.empty());
    EXPECT_EQ(cpt.tabPremieres[0].first, initial[static_cast<size_t>(c.premierA)]) << c.n << "/" << c.budget;
    EXPECT_EQ(cpt.tabPremieres[0].second, initial[static_cast<size_t>(c.premierB)]) << c.n << "/" << c.budget;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  }
  // 0 and 1 items: nothing to compare.
  long un = 5;
  CCompteur cpt;
  _introsort(&un, &un + 1, 1, CCompNombre{&cpt});
  _introsort(&un, &un, 0, CCompNombre{&cpt});
  EXPECT_EQ(cpt.nComparaisons, 0);
}

TEST(Introsort, HeapSortAlone) {
  std::mt19937 gen(7);
  // 33 is the first size past the insertion sort, and the zero budget then forces heap sort. With
  // 34 items the last parent has a single child, with 33 it has two.
  for (long n : {33L, 34L, 100L, 1001L}) {
    std::vector<long> v(static_cast<size_t>(n));
    for (long& x : v) x = static_cast<long>(gen() % 50);
    CCompteur cpt;
    _introsort(v.data(), v.data() + n, 0, CCompNombre{&cpt});
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << n;
  }
}

TEST(Introsort, Med3AndMedian) {
  CCompteur cpt;
  CCompNombre cmp{&cpt};
  long p[3] = {0, 1, 2};
  do {
    // _Med3 reorders its arguments, and next_permutation needs p untouched to reach all six
    // orders.
    long q[3] = {p[0], p[1], p[2]};
    _Med3(&q[0], &q[1], &q[2], cmp);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 1);
    EXPECT_EQ(q[2], 2);
  } while (std::next_permutation(p, p + 3));
  // From 42 items on, the guess is the median of three medians of three.
  std::vector<long> v(42);
  std::iota(v.begin(), v.end(), 0);
  std::reverse(v.begin(), v.end());
  _Median(&v[0], &v[21], &v[41], cmp);
  EXPECT_EQ(v[21], 20);
  std::vector<long> w(41);
  std::iota(w.begin(), w.end(), 0);
  std::reverse(w.begin(), w.end());
  _Median(&w[0], &w[20], &w[40], cmp);  // below 42: first, middle, last
  EXPECT_EQ(w[0], 0);
  // w[i] starts as 40 - i, so the middle is already right and only the two ends change places.
  EXPECT_EQ(w[20], 20);
  EXPECT_EQ(w[40], 40);
}

TEST(Introsort, PartitionSplitsInThree) {
  std::mt19937 gen(3);
  for (int essai = 0; essai < 200; ++essai) {
    const long n = 1 + static_cast<long>(gen() % 300);
    std::vector<long> v(static_cast<size_t>(n));
    // The number of distinct values goes from 1 to 10; with one value the equal range must cover
    // everything.
    for (long& x : v) x = static_cast<long>(gen() % (1 + essai % 10));
    std::vector<long> avant = v;
    CCompteur cpt;
    CCompNombre cmp{&cpt};
    long* lo = nullptr;
    long* hi = nullptr;
    _Partition(v.data(), v.data() + n, cmp, &lo, &hi);
    // The range [lo, hi) holds the items equal to the pivot, at least the pivot itself, so *lo can
    // be read.
    ASSERT_LT(lo, hi);
    const long pivot = *lo;
    for (long* q = v.data(); q < lo; ++q) ASSERT_LT(*q, pivot);
    for (long* q = lo; q < hi; ++q) ASSERT_EQ(*q, pivot);
    for (long* q = hi; q < v.data() + n; ++q) ASSERT_GT(*q, pivot);
    // Sorting both copies shows that no item was lost or doubled; it must come last because it
    // destroys the partition.
    std::sort(avant.begin(), avant.end());
    std::sort(v.begin(), v.end());
    ASSERT_EQ(v, avant);
  }
}

TEST(Introsort, RecordsByKeyNotStableButOrdered) {
  struct Rec {
    int cle;
    int id;
  };
  std::vector<Rec> v;
  std::mt19937 gen(11);
  for (int i = 0; i < 5000; ++i) v.push_back({static_cast<int>(gen() % 20), i});
  _introsort(v.data(), v.data() + v.size(), static_cast<long>(v.size()),
             [](const Rec& a, const Rec& b) { return a.cle - b.cle; });
  for (size_t i = 1; i < v.size(); ++i) ASSERT_LE(v[i - 1].cle, v[i].cle);
  // The identifiers show that whole records moved with their keys and each is still there once;
  // the order among equal keys is not checked.
  std::vector<int> ids;
  for (const Rec& r : v) ids.push_back(r.id);
  std::sort(ids.begin(), ids.end());
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(ids[static_cast<size_t>(i)], i);
}

}  // namespace
}  // namespace vj
