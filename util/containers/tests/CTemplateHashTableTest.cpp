/*
 * Exercises a chained hash table stored in one slot array, the hash and equality functors it can
 * be built with, its string-keyed sets, and an iterator over a separate list-bucket table. The
 * slot-table tests push entries in and out until a size step is crossed, then read back bucket
 * counts, slot order and values, often handing the table to VerifieTable for a structural check.
 * Sizes come from a list of primes: the slot count is half the prime, growth happens when the
 * slots run out, and shrinking waits until no parse is open. Operations come in two forms, one
 * that throws std::bad_alloc and one that returns false, and the later tests cover the second.
 */
#include "util/containers/CTemplateHashTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/EchecAllocation.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CTHashTable.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using CTableInt = CTemplateHashTableKeyINT32<int>;

// Checks every invariant of the slot array: chains, free list, counts.
template <class T>
void VerifieTable(const T& t) {
  // The ASSERT_ macros return from this function only, so a calling test records the failure and
  // then carries on with its next line.
  const auto* e = t.pGetElements();
  const u32 nSlots = t.nGetNbSlots();
  // A negative size index means the table has no storage. It has to be handled first, since the
  // checks below look sizes up by that index.
  if (t.nGetIndexTaille() < 0) {
    ASSERT_EQ(e, nullptr);
    ASSERT_EQ(t.pGetBuckets(), nullptr);
    ASSERT_EQ(t.nGetCount(), 0u);
    return;
  }
  ASSERT_EQ(t.nGetNbBuckets(), CHashSizes::nBuckets(t.nGetIndexTaille()));
  ASSERT_EQ(nSlots, CHashSizes::nSlots(t.nGetIndexTaille()));
  // Marks for each slot: 0 not seen, 1 in a bucket chain, 2 in the free list. A slot met twice
  // fails at once, which also stops the walk if a chain loops.
  std::vector<int> vu(nSlots, 0);
  u32 nUtilises = 0;
  for (u32 b = 0; b < t.nGetNbBuckets(); ++b) {
    // Links are slot numbers plus one, so 0 can end a chain and e[n - 1] is the slot itself. The
    // first entry of a chain has 0 as its predecessor.
    u32 prec = 0;
    for (u32 n = t.pGetBuckets()[b]; n != 0; n = e[n - 1].nSuivant) {
      // The range check must come before the reads of e[n - 1], or a bad link would read outside
      // the array.
      ASSERT_LE(n, nSlots);
      ASSERT_EQ(e[n - 1].nPrecedent, prec);
      ASSERT_EQ(vu[n - 1], 0);
      vu[n - 1] = 1;
      ++nUtilises;
      prec = n;
    }
  }
  ASSERT_EQ(nUtilises, t.nGetCount());
  u32 nLibres = 0;
  // The free list is followed through nSuivant alone. nPrecedent holds 0xFFFFFFFF there, which
  // tells a free slot from a chain's first entry, where it is 0.
  for (u32 n = t.nGetTeteLibre(); n != 0; n = e[n - 1].nSuivant) {
    ASSERT_LE(n, nSlots);
    ASSERT_EQ(vu[n - 1], 0);
    ASSERT_EQ(e[n - 1].nPrecedent, 0xFFFFFFFFu);
    vu[n - 1] = 2;
    ++nLibres;
  }
  // With the marks above, this proves that no slot is lost: each one is either in a chain or free.
  ASSERT_EQ(nLibres + nUtilises, nSlots);
}

// Runs a whole parse from cursor 0 and returns the keys in slot order. It goes on until
// bParseTable returns false because that last call closes the parse; closing it can also shrink
// the table.
std::vector<int> Parcours(CTableInt& t) {
  std::vector<int> v;
  unsigned int pos = 0;
  int cle = 0;
  while (t.bParseTable(&pos, false, nullptr, &cle)) v.push_back(cle);
  return v;
}

TEST(HashSizes, PrimeStepsAndThresholds) {
  EXPECT_EQ(CHashSizes::g__ToutPretToutChaud[0], 17u);
  EXPECT_EQ(CHashSizes::g__ToutPretToutChaud[28], 4294967291u);
  struct Case { int index; u32 buckets, slots; };
  // Slots are half the prime, rounded down: 17 gives 8, 53 gives 26, 97 gives 48.
  const Case cases[] = {{0, 17, 8}, {1, 53, 26}, {2, 97, 48}, {3, 193, 96}, {28, 4294967291u, 2147483645u}};
  for (const Case& c : cases) {
    EXPECT_EQ(CHashSizes::nBuckets(c.index), c.buckets);
    EXPECT_EQ(CHashSizes::nSlots(c.index), c.slots);
  }
  // Shrink thresholds: below prime[i-1]/4.
  EXPECT_FALSE(CHashSizes::bDoitReduire(0, 0));
  // 17 / 4 is 4, so index 1 reduces at 3 entries and stays at 4. Likewise 53 / 4 = 13 for index 2
  // and 97 / 4 = 24 for index 3. Index 0 has no smaller step, so even an empty table stays there.
  EXPECT_TRUE(CHashSizes::bDoitReduire(1, 3));
  EXPECT_FALSE(CHashSizes::bDoitReduire(1, 4));
  EXPECT_TRUE(CHashSizes::bDoitReduire(2, 12));
  EXPECT_FALSE(CHashSizes::bDoitReduire(2, 13));
  EXPECT_TRUE(CHashSizes::bDoitReduire(3, 23));
  EXPECT_FALSE(CHashSizes::bDoitReduire(3, 24));
  // For 12 entries, 8 slots are too few and 26 are enough, hence index 1. For 7 entries the 8
  // slots of index 0 do, so the reduction can skip a step.
  EXPECT_EQ(CHashSizes::nIndexReduit(2, 12), 1);
  EXPECT_EQ(CHashSizes::nIndexReduit(2, 7), 0);
  EXPECT_EQ(CHashSizes::nIndexPour(0, 7), 0);
  // 19 entries do not fit in 8 slots but fit in 26, hence index 1.
  EXPECT_EQ(CHashSizes::nIndexPour(0, 19), 1);
  // The last step accepts a request for exactly its slot count; one more has no step and gives -1.
  EXPECT_EQ(CHashSizes::nIndexPour(0, 2147483645u), 28);
  EXPECT_EQ(CHashSizes::nIndexPour(0, 2147483646u), -1);
}

// The remainder without a division is the remainder, for every prime of the
// table and the hashes at the edges of each (0, around multiples, the top).
TEST(HashSizes, ModuloWithoutDivisionIsTheRemainder) {
  // A fixed seed keeps the drawn hashes the same from run to run, so a failure can be reproduced.
  std::mt19937 g(7);
  for (int i = 0; i < CHashSizes::kNbTailles; ++i) {
    const u32 d = CHashSizes::g__ToutPretToutChaud[i];
    // The inverse depends on the divisor alone, so it is computed once per prime and passed to
    // each nModulo call.
    const u64 nInverse = CHashSizes::nInverse(d);
    std::vector<u32> tabH = {0, 1, d - 1, d, d + 1, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u};
    for (u32 k : {2u, 3u, 1000u}) {
      // The product is taken in 64 bits so that a multiple past the 32-bit range is noticed and
      // skipped instead of wrapping. The largest primes therefore add nothing here.
      const u64 m = static_cast<u64>(d) * k;
      if (m <= 0xFFFFFFFFull) tabH.insert(tabH.end(), {static_cast<u32>(m - 1), static_cast<u32>(m)});
    }
    // The highest multiple of d that fits in 32 bits, where the remainder drops back to 0. For 53
    // it is 81037118 * 53 = 4294967254.
    tabH.push_back(static_cast<u32>(0xFFFFFFFFull / d * d));
    for (int n = 0; n < 2000; ++n) tabH.push_back(static_cast<u32>(g()));
    for (u32 h : tabH) ASSERT_EQ(CHashSizes::nModulo(h, d, nInverse), h % d) << h << " % " << d;
  }
}

// Growth comes with the insertion that finds no free slot: the 9th after 8 slots, the 27th after
// 26, the 49th after 48.
TEST(CTemplateHashTable, GrowsAtNinthAndTwentySeventhInsertion) {
  CTableInt t;
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  EXPECT_EQ(t.nGetNbSlots(), 8u);
  // Insertion number to the (buckets, slots) expected right after it, with entries on both sides
  // of each step so that early growth fails as well as late growth.
  std::map<int, std::pair<u32, u32>> attendu = {
      {8, {17, 8}}, {9, {53, 26}}, {26, {53, 26}}, {27, {97, 48}}, {48, {97, 48}}, {49, {193, 96}}};
  for (int i = 1; i <= 49; ++i) {
    t.xAddElement(i * 1000, i);
    auto it = attendu.find(i);
    if (it != attendu.end()) {
      EXPECT_EQ(t.nGetNbBuckets(), it->second.first) << i;
      EXPECT_EQ(t.nGetNbSlots(), it->second.second) << i;
    }
  }
  VerifieTable(t);
  // Each growth changes the bucket count and so the bucket of a key; the lookups show that the
  // entries were linked again under the new size.
  for (int i = 1; i <= 49; ++i) ASSERT_EQ(*t.pGetElement(i * 1000), i);
  // A table that never lost an entry iterates in insertion order.
  std::vector<int> ordre = Parcours(t);
  ASSERT_EQ(ordre.size(), 49u);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(ordre[static_cast<size_t>(i)], (i + 1) * 1000);
}

TEST(CTemplateHashTable, ShrinksBelowAQuarterOfTheSmallerPrime) {
  CTableInt t;
  for (int i = 0; i < 9; ++i) t.xAddElement(i, i);
  ASSERT_EQ(t.nGetNbBuckets(), 53u);
  // 9 - 5 leaves 4 entries, which is not below 17 / 4 = 4.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(t.xbDeleteElement(i));
  EXPECT_EQ(t.nGetCount(), 4u);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);  // 4 entries: stays
  ASSERT_TRUE(t.xbDeleteElement(5));
  EXPECT_EQ(t.nGetNbBuckets(), 17u);  // 3 entries: back to 17
  EXPECT_EQ(t.nGetNbSlots(), 8u);
  VerifieTable(t);
  // The survivors sat in slots 6 to 8 while the smaller table has slots 0 to 7, so this also
  // covers an entry that had to move.
  for (int i = 6; i < 9; ++i) EXPECT_EQ(*t.pGetElement(i), i);
  EXPECT_FALSE(t.xbDeleteElement(0));
}

// Reduction at the end of a parse, from 97 buckets, to the smallest step
// whose slot count exceeds the count.
TEST(CTemplateHashTable, ShrinkAtEndOfParse) {
  struct Case { unsigned int nRestants; u32 nBuckets; };
  // 12 is below 53 / 4 = 13 and needs the 26 slots of 53 buckets. 7 fits the 8 slots of 17
  // buckets, two steps down at once. 13 is not below the threshold, so 97 stays.
  const Case cases[] = {{12, 53}, {7, 17}, {13, 97}};
  for (const Case& c : cases) {
    CTableInt t;
    for (int i = 0; i < 27; ++i) t.xAddElement(i, i);
    ASSERT_EQ(t.nGetNbBuckets(), 97u);
    unsigned int pos = 0;
    int cle = 0;
    // The second argument asks for the visited entry to be removed. It is worked out again before
    // each call, so removal stops once nRestants entries are left, for example after 27 - 12 = 15
    // removals, and the rest are just visited.
    while (t.bParseTable(&pos, t.nGetCount() > c.nRestants, nullptr, &cle)) {
      EXPECT_EQ(t.nGetNbBuckets(), 97u);  // removals during a parse never shrink
    }
    EXPECT_EQ(t.nGetCount(), c.nRestants);
    EXPECT_EQ(t.nGetNbBuckets(), c.nBuckets) << c.nRestants;
    // The call that returned false closed the parse, and the open-parse count must be back to 0
    // for later removals to shrink the table.
    EXPECT_EQ(t.nGetNbParses(), 0);
    VerifieTable(t);
  }
}

TEST(CTemplateHashTable, AbandonedParseBlocksEveryShrink) {
  CTableInt t;
  for (int i = 0; i < 9; ++i) t.xAddElement(i, i);
  unsigned int pos = 0;
  // The first call with cursor 0 opens the parse and counts it. The count comes down when a call
  // returns false, which does not happen for this cursor.
  ASSERT_TRUE(t.bParseTable(&pos, false, nullptr, nullptr));  // never finished
  EXPECT_EQ(t.nGetNbParses(), 1);
  // One entry is left, well below the threshold of 4, yet the open parse keeps 53 buckets: a
  // shrink would move entries under its cursor.
  for (int i = 0; i < 8; ++i) t.xbDeleteElement(i);
  EXPECT_EQ(t.nGetCount(), 1u);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  // A second, complete parse ends but the first one still counts.
  EXPECT_EQ(Parcours(t), (std::vector<int>{8}));
  // The inner parse raised the count to 2 and brought it back to 1. Since it is not 0, the end of
  // that parse does not shrink either.
  EXPECT_EQ(t.nGetNbParses(), 1);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
}

TEST(CTemplateHashTable, ReusedSlotIsVisitedInItsPlace) {
  CTableInt t;
  for (int i = 1; i <= 5; ++i) t.xAddElement(i, 0);
  EXPECT_EQ(Parcours(t), (std::vector<int>{1, 2, 3, 4, 5}));
  // The freed slot goes to the head of the free list, so key 6 takes the place of key 2. A parse
  // follows slot numbers, not the age of the entries.
  t.xbDeleteElement(2);
  t.xAddElement(6, 0);
  EXPECT_EQ(Parcours(t), (std::vector<int>{1, 6, 3, 4, 5}));
}

TEST(CTemplateHashTable, ReductionMovesTopEntriesDown) {
  CTableInt t;
  for (int i = 0; i < 9; ++i) t.xAddElement(i, i);  // slots 0..8
  // The sixth removal leaves 3 entries and brings the table from 26 slots to 8. Slots 6 and 7
  // still exist there, slot 8 does not.
  for (int i = 0; i < 6; ++i) t.xbDeleteElement(i);  // leaves slots 6, 7, 8: reduces
  ASSERT_EQ(t.nGetNbBuckets(), 17u);
  EXPECT_EQ(Parcours(t), (std::vector<int>{8, 6, 7}));  // slot 8 moved to slot 0
  // Free-list values are slot numbers plus one, so 6 stands for slot 5.
  EXPECT_EQ(t.nGetTeteLibre(), 6u);                     // the highest free slot first
  t.xAddElement(100, 0);
  t.xAddElement(101, 0);
  // 100 went to slot 5 and 101 to slot 4, the free list being read from the highest slot down.
  // That puts 101 before 100 in the parse.
  EXPECT_EQ(Parcours(t), (std::vector<int>{8, 101, 100, 6, 7}));
  VerifieTable(t);
}

TEST(CTemplateHashTable, DuplicatesHideAndReappear) {
  CTableInt t;
  t.xAddElement(5, 1);
  // xAddElement does not look for an equal key; it links the new entry at the front of its chain.
  // Lookup and removal both take the first match, so the older value shows again once the newer
  // one is gone.
  t.xAddElement(5, 2);
  EXPECT_EQ(t.nGetCount(), 2u);
  int v = 0;
  ASSERT_TRUE(t.bGetElement(5, &v, nullptr));
  EXPECT_EQ(v, 2);
  ASSERT_TRUE(t.xbDeleteElement(5, &v, nullptr));
  EXPECT_EQ(v, 2);
  ASSERT_TRUE(t.bGetElement(5, &v, nullptr));
  EXPECT_EQ(v, 1);
}

TEST(CTemplateHashTable, RehashOrdersChainsBySlot) {
  CTableInt t;
  t.xAddElement(99, 0);   // slot 0
  t.xAddElement(5, 1);    // slot 1
  t.xbDeleteElement(99);  // slot 0 is the next one used
  t.xAddElement(5, 2);    // slot 0, linked first
  EXPECT_EQ(*t.pGetElement(5), 2);
  // Two entries are present, so six of these fill the 8 slots and the seventh makes the table
  // grow.
  for (int i = 0; i < 7; ++i) t.xAddElement(1000 + i, 0);  // the 9th entry: growth and rehash
  ASSERT_EQ(t.nGetNbBuckets(), 53u);
  // After the rehash slot 1 (value 1) comes before slot 0 (value 2) in the chain. Newest first
  // among duplicates therefore holds only as long as the table is not rehashed.
  EXPECT_EQ(*t.pGetElement(5), 1);  // highest slot first
}

TEST(CTemplateHashTable, SubscriptAddsOnlyWhenAbsent) {
  CTableInt t;
  // An absent key is added with a zero value. The reference points into the slot array, so it is
  // used before later insertions can make the table grow and move the slots.
  int& v = t[7];
  EXPECT_EQ(v, 0);
  EXPECT_EQ(t.nGetCount(), 1u);
  v = 3;
  EXPECT_EQ(t[7], 3);
  EXPECT_EQ(t.nGetCount(), 1u);
  // A subscript that grows the table.
  for (int i = 0; i < 7; ++i) t[100 + i] = i;
  // The table holds 8 entries and is full. The reference returned must be to the slot in the grown
  // array, or the 9 would be lost.
  t[200] = 9;
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  EXPECT_EQ(t[200], 9);
  EXPECT_EQ(t[7], 3);
}

TEST(CTemplateHashTable, KeysAndValuesOut) {
  CTableInt t;
  t.xAddElement(1, 10);
  int v = 0, k = 0;
  // Both outputs are optional; with two nulls the call is a plain presence test.
  EXPECT_TRUE(t.bGetElement(1, nullptr, nullptr));
  EXPECT_TRUE(t.bGetElement(1, &v, &k));
  EXPECT_EQ(v, 10);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(*t.pGetKey(1), 1);
  EXPECT_EQ(t.pGetKey(2), nullptr);
  EXPECT_EQ(t.pGetElement(2), nullptr);
  EXPECT_FALSE(t.bGetElement(2, &v, &k));
  unsigned int pos = 0;
  // bParseKey gives the address of the key in its slot rather than a copy, the same address as
  // pGetKey.
  int* pCle = nullptr;
  ASSERT_TRUE(t.bParseKey(&pos, &pCle));
  EXPECT_EQ(pCle, t.pGetKey(1));
  // The cursor holds the next slot to examine: 1 after the entry in slot 0.
  EXPECT_EQ(pos, 1u);
  EXPECT_FALSE(t.bParseKey(&pos, &pCle));
}

// A key kind that counts its hashes.
struct CHashCompte {
  // Static, so that the test can read the count without reaching the comparator object inside the
  // table.
  static inline int ms_nHash = 0;
  // One functor serves two purposes: with one argument it hashes, with two it tests equality.
  u32 operator()(int k) const {
    ++ms_nHash;
    return static_cast<u32>(k);
  }
  bool operator()(int a, int b) const { return a == b; }
};

TEST(CTemplateHashTable, EmptyTableAnswersWithoutHashing) {
  // This table does have buckets; it is the zero count that lets it answer before hashing.
  CTemplateHashTable<int, int, CHashCompte> t;
  CHashCompte::ms_nHash = 0;
  EXPECT_FALSE(t.bGetElement(3, nullptr, nullptr));
  EXPECT_EQ(t.pGetElement(3), nullptr);
  EXPECT_FALSE(t.xbDeleteElement(3));
  EXPECT_EQ(CHashCompte::ms_nHash, 0);

  // Size 0 gives index -1. With no bucket to reduce a hash to, lookup, removal and parse must
  // answer before they touch the arrays.
  CTemplateHashTable<int, int, CHashCompte> sans(0);  // no storage at all
  EXPECT_EQ(sans.nGetIndexTaille(), -1);
  EXPECT_EQ(sans.pGetBuckets(), nullptr);
  EXPECT_FALSE(sans.bGetElement(3, nullptr, nullptr));
  EXPECT_FALSE(sans.xbDeleteElement(3));
  unsigned int pos = 0;
  EXPECT_FALSE(sans.bParseTable(&pos, false, nullptr, nullptr));
  // A parse that finds nothing on its first call leaves no open count behind, so it cannot hold
  // back a later shrink.
  EXPECT_EQ(sans.nGetNbParses(), 0);
  sans.xAddElement(3, 4);  // the first insertion grows to index 0
  EXPECT_EQ(sans.nGetNbBuckets(), 17u);
  EXPECT_EQ(sans.nGetNbSlots(), 8u);
  EXPECT_EQ(*sans.pGetElement(3), 4);
}

TEST(CTemplateHashTable, ResetAndInitialSizes) {
  // 19 entries need more than 8 slots, so the table starts at 26.
  CTableInt t(19);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  for (int i = 0; i < 30; ++i) t.xAddElement(i, i);
  // The 30 insertions had brought the table to 97 buckets. Initialising again drops the entries
  // and picks the size from the argument alone, so it can also go down.
  t.__xInit(7, true);
  EXPECT_EQ(t.nGetCount(), 0u);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  EXPECT_EQ(t.nGetNbSlots(), 8u);
  VerifieTable(t);
  t.__xInit(0, true);
  EXPECT_EQ(t.nGetIndexTaille(), -1);
  EXPECT_THROW(t.__xInit(2147483646u, true), std::bad_alloc);  // no size holds it
  EXPECT_EQ(t.nGetIndexTaille(), -1);
  // The refused size leaves a table without storage but still usable: the next insertion grows it
  // to index 0.
  t.xAddElement(1, 1);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
}

TEST(CTemplateHashTable, ValuesAreDestroyedWithTheirEntries) {
  auto p = std::make_shared<int>(1);
  {
    CTemplateHashTableKeyINT32<std::shared_ptr<int>> t;
    for (int i = 0; i < 40; ++i) t.xAddElement(i, p);  // grows twice: moved as bytes
    // 40 stored copies and p itself. A growth that copied or destroyed values on its way would
    // change this count.
    EXPECT_EQ(p.use_count(), 41);
    std::shared_ptr<int> sortie;
    ASSERT_TRUE(t.xbDeleteElement(0, &sortie, nullptr));
    // 39 values in the table, p, and the one handed to sortie: removal passes the reference on
    // instead of dropping it.
    EXPECT_EQ(p.use_count(), 41);
    sortie.reset();
    for (int i = 1; i < 35; ++i) t.xbDeleteElement(i);  // reduces
    // Keys 35 to 39 are left, which makes 5 references and p.
    EXPECT_EQ(p.use_count(), 6);
    unsigned int pos = 0;
    while (t.bParseTable(&pos, true, nullptr, nullptr)) {
    }
    EXPECT_EQ(p.use_count(), 1);
    for (int i = 0; i < 5; ++i) t.xAddElement(i, p);
    t.__xInit(7, true);
    EXPECT_EQ(p.use_count(), 1);
    // Filled again so that the table's destructor has values to release when the block closes.
    for (int i = 0; i < 5; ++i) t.xAddElement(i, p);
  }
  EXPECT_EQ(p.use_count(), 1);
}

TEST(CTemplateHashTable, RandomOperationsAgainstAReference) {
  CTableInt t;
  // A multimap, because the table keeps several entries under one key.
  std::multimap<int, int> ref;
  std::mt19937 gen(17);
  unsigned int pos = 0;
  bool bParse = false;
  for (int i = 0; i < 20000; ++i) {
    const int cle = static_cast<int>(gen() % 400);
    switch (gen() % 5) {
      case 0:
      // Additions have two chances in five and removals one, so the table tends to fill up and go
      // through its growth steps.
      case 1:
        t.xAddElement(cle, i);
        ref.emplace(cle, i);
        break;
      case 2: {
        const bool bTrouve = t.xbDeleteElement(cle);
        ASSERT_EQ(bTrouve, ref.count(cle) != 0);
        if (bTrouve) {
          // The most recently linked equal entry went; which one that is
          // depends on the chain order, so drop any one from the reference
          // and compare counts only.
          ref.erase(ref.find(cle));
        }
        break;
      }
      case 3:
        ASSERT_EQ(t.pGetElement(cle) != nullptr, ref.count(cle) != 0);
        break;
      default:
        // A single parse is spread over many steps, with additions and removals in between. While
        // it is open the table may grow but not shrink.
        if (!bParse) {
          pos = 0;
          bParse = true;
        }
        int k = 0;
        // The false result closes the parse; the next one must start again from cursor 0.
        if (!t.bParseTable(&pos, false, nullptr, &k)) {
          bParse = false;
        } else {
          // Entries may come and go between two calls, so the key is checked against what the
          // reference holds now, not when the parse began.
          ASSERT_NE(ref.count(k), 0u);
        }
    }
    ASSERT_EQ(t.nGetCount(), ref.size());
    // The full check walks every slot, so it runs every 500 steps while the counts are compared at
    // each step.
    if (i % 500 == 0) VerifieTable(t);
  }
  VerifieTable(t);
}

// A key that brings its own hash and equality, which the CHashCompDefault variant used below
// relies on.
struct CRecord {
  int a, b;
  u32 dwGetHash() const { return static_cast<u32>(a * 31 + b); }
  bool operator==(const CRecord& o) const { return a == o.a && b == o.b; }
};
// A search record distinct from the stored key. Its hash must equal that of the matching CRecord,
// or the lookup would go to another bucket: {2, 1} gives 2 * 31 + 1 = 63 in both types.
struct CRecherche {
  int a, b;
  u32 dwGetHash() const { return static_cast<u32>(a * 31 + b); }
  bool operator==(const CRecord& o) const { return a == o.a && b == o.b; }
};

TEST(CTemplateHashTable, RecordKeysLookedUpBySearchRecord) {
  // The fourth argument is the type that lookups and removals take, while xAddElement still takes
  // the stored key type.
  CTemplateHashTable<CRecord, long, CHashCompDefault<CRecord, false, true>, CRecherche> t;
  t.xAddElement({1, 2}, 12);
  t.xAddElement({2, 1}, 21);
  long v = 0;
  ASSERT_TRUE(t.bGetElement(CRecherche{2, 1}, &v, nullptr));
  EXPECT_EQ(v, 21);
  EXPECT_FALSE(t.bGetElement(CRecherche{3, 3}, &v, nullptr));
  EXPECT_TRUE(t.xbDeleteElement(CRecherche{1, 2}));
  EXPECT_EQ(t.nGetCount(), 1u);
}

TEST(HashKeyKinds, ScalarValueAndPointerHashes) {
  // Both 32-bit halves are equal, so folding them with an exclusive or gives 0.
  const u64 egal = 0x1234567812345678ull;
  using CValeur64 = CHashCompValue<u64, true>;
  using CValeur32 = CHashCompValue<u64, false>;
  using CScalaire64 = CHashCompDefault<i64, true, false>;
  using CScalaire32 = CHashCompDefault<int, true, false>;
  enum eTEST : int { eA = 7 };
  using CScalaireEnum = CHashCompDefault<eTEST, true, false>;
  EXPECT_EQ(CHashCompValuePtr<void*>()(reinterpret_cast<void*>(egal)), 0u);
  EXPECT_EQ(CValeur64()(egal), 0u);
  // The halves are 1 and 2, and 1 ^ 2 = 3. With the flag false, the next line gets the low half
  // alone, 2.
  EXPECT_EQ(CValeur64()(0x100000002ull), 3u);
  EXPECT_EQ(CValeur32()(0x100000002ull), 2u);
  EXPECT_EQ(CScalaire64()(static_cast<i64>(0x100000002ll)), 3u);
  // A 32-bit scalar is not folded; its bits are taken as they are, sign included.
  EXPECT_EQ(CScalaire32()(-1), 0xFFFFFFFFu);
  EXPECT_EQ(CScalaireEnum()(eA), 7u);
  int x = 0;
  EXPECT_TRUE(CHashCompValuePtr<int*>()(&x, &x));
}

TEST(HashKeyKinds, ExactStringsDjb2) {
  CHashCompString<const wchar_t*> h;
  struct Case { const wchar_t* s; u32 hash; };
  // The hash starts at 5381 and takes h * 33 + c for each character: 5381 * 33 + 97 = 177670 for
  // "a", then 177670 * 33 + 98 = 5863208 for "ab".
  const Case cases[] = {{L"", 5381u}, {L"a", 177670u}, {L"ab", 5863208u}, {nullptr, 5381u}};
  for (const Case& c : cases) EXPECT_EQ(h(c.s), c.hash);
  EXPECT_TRUE(h(L"x", L"x"));
  EXPECT_FALSE(h(L"x", L"X"));
  // Null and the empty text hash alike, so they must also compare equal for a lookup by one to
  // find the other.
  EXPECT_TRUE(h(static_cast<const wchar_t*>(nullptr), L""));

  // An exact-string table keeps Élan, ELAN and elan apart.
  CTemplateHashTableChaine<const wchar_t*, int> t;
  t.xAddElement(L"\u00C9lan", 1);
  t.xAddElement(L"ELAN", 2);
  t.xAddElement(L"elan", 3);
  EXPECT_EQ(*t.pGetElement(L"ELAN"), 2);
  EXPECT_EQ(*t.pGetElement(L"elan"), 3);
  EXPECT_EQ(*t.pGetElement(L"\u00C9lan"), 1);
  EXPECT_EQ(t.pGetElement(L"Elan"), nullptr);
}

TEST(HashKeyKinds, PointerSets) {
  CHashKeyPtr<const int*> ens;
  int a = 0, b = 0;
  // The set is a table whose value carries nothing here, hence the 0.
  ens.xAddElement(&a, 0);
  EXPECT_TRUE(ens.bGetElement(&a, nullptr, nullptr));
  EXPECT_FALSE(ens.bGetElement(&b, nullptr, nullptr));
  CTemplateHashTableKeyPtr<int*, int> m;
  m[&b] = 4;
  EXPECT_EQ(*m.pGetElement(&b), 4);
  CTemplateHashTableKeyQWORD<int> q;
  q[0xFFFFFFFF00000000ull] = 1;
  EXPECT_EQ(q[0xFFFFFFFF00000000ull], 1);
}


// A string type that gives its characters as a shared string does.
struct CTexte {
  const wchar_t* p;
  // Gives the empty text for a null pointer, which makes such a key hash to 5381 and match L"".
  const wchar_t* pszGet() const { return p != nullptr ? p : L""; }
};

TEST(HashKeyKinds, StringTypesGiveTheirCharacters) {
  CHashCompString<const wchar_t*> h;
  // An object must hash like its raw characters, since the set below stores CTexte keys and is
  // searched with const wchar_t*.
  EXPECT_EQ(h(CTexte{L"ab"}), 5863208u);
  EXPECT_EQ(h(CTexte{nullptr}), 5381u);
  EXPECT_TRUE(h(L"ab", CTexte{L"ab"}));
  CTHashString<CTexte, const wchar_t*> ens;
  ens.xAddElement(CTexte{L"un"}, 0);
  ens.xAddElement(CTexte{nullptr}, 0);
  EXPECT_TRUE(ens.bGetElement(L"un", nullptr, nullptr));
  EXPECT_TRUE(ens.bGetElement(L"", nullptr, nullptr));
  EXPECT_FALSE(ens.bGetElement(L"deux", nullptr, nullptr));
  EXPECT_TRUE(ens.xbDeleteElement(L"un"));
  EXPECT_EQ(ens.nGetCount(), 1u);
}


TEST(HashKeyKinds, LogicalNamesIgnoreCaseAndAccents) {
  CHashCompStringLogique<const wchar_t*> h;
  const u32 nElan = h(L"\u00C9lan");
  EXPECT_EQ(h(L"ELAN"), nElan);
  EXPECT_EQ(h(L"elan"), nElan);
  // The name is mapped to unaccented capitals before hashing, so an accented or lowercase spelling
  // falls in the bucket of "ELAN".
  EXPECT_EQ(nElan, CHashCompString<const wchar_t*>()(L"ELAN"));  // the mapped form's djb2
  // Equality has to apply the same mapping as the hash; otherwise two spellings would share a
  // bucket and still not match.
  EXPECT_TRUE(h(L"elan", L"\u00C9lan"));
  EXPECT_FALSE(h(L"elans", L"\u00C9lan"));
  EXPECT_EQ(h(static_cast<const wchar_t*>(nullptr)), 5381u);
  EXPECT_EQ(h(L""), 5381u);
  EXPECT_EQ(CHashTableBounce::dwStringLogiqueHashVal(L""), 5381u);
  EXPECT_EQ(CHashTableBounce::dwStringLogiqueHashVal(L"\u00E9t\u00E9"), CHashTableBounce::dwStringLogiqueHashVal(L"ETE"));
  EXPECT_EQ(CHashTableBounce::nStringLogiqueCompare(L"\u00E9t\u00E9", L"ETE"), 0);
  EXPECT_NE(CHashTableBounce::nStringLogiqueCompare(L"ETA", L"ETE"), 0);

  // Names past 255 characters are mapped on the heap, with the same result.
  std::wstring longMin(700, L'\u00E9');
  // 700 characters put both names past the 255 limit, one needing the mapping and one already in
  // mapped form.
  std::wstring longMaj(700, L'E');
  EXPECT_EQ(h(longMin.c_str()), h(longMaj.c_str()));
  EXPECT_EQ(h(longMaj.c_str()), CHashCompString<const wchar_t*>()(longMaj.c_str()));

  CTemplateHashTableNomLogique<const wchar_t*, int> t;
  t.xAddElement(L"\u00C9lan", 1);
  EXPECT_EQ(*t.pGetElement(L"ELAN"), 1);
  EXPECT_EQ(*t.pGetElement(L"elan"), 1);
  t[L"elan"] = 2;  // the same key: nothing added
  EXPECT_EQ(t.nGetCount(), 1u);
  EXPECT_EQ(*t.pGetElement(L"\u00C9LAN"), 2);

  CHashTableBounce b(7);
  // Hash and comparison are chosen at run time here. They must agree and be set before the first
  // insertion, since an entry is placed by the hash in force when it is added. The comparison
  // returns 0 for equal names.
  b.SetHashVal(CHashTableBounce::dwStringLogiqueHashVal);
  b.SetCmp(CHashTableBounce::nStringLogiqueCompare);
  b.xAddElement(const_cast<wchar_t*>(L"Caf\u00E9"), nullptr);
  EXPECT_TRUE(b.bGetElement(L"CAFE", nullptr, nullptr));
  EXPECT_FALSE(b.bGetElement(L"CAFES", nullptr, nullptr));
}

TEST(CTHashString, SharedStringKeysLookedUpByText) {
  // Declared outside the inner block, so that the strings and the set are gone before the live
  // blocks are counted at the end.
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  {
    CTHashString<CXYString<wchar_t>, const wchar_t*> ens;
    CXYString<wchar_t> un(L"un");
    ens.xAddElement(un, 0);
    EXPECT_EQ(un.nGetCompteur(), 2);  // stored by sharing
    ens.xAddElement(CXYString<wchar_t>(), 0);  // no buffer: the empty text
    // These bring the set to 22 entries, past its first 8 slots. The counter of un, checked below,
    // stays at 2 because moving the slots neither adds nor drops a reference.
    for (int i = 0; i < 20; ++i) ens.xAddElement(CXYString<wchar_t>(std::to_wstring(i).c_str()), 0);  // grows
    EXPECT_TRUE(ens.bGetElement(L"un", nullptr, nullptr));
    EXPECT_TRUE(ens.bGetElement(L"", nullptr, nullptr));
    EXPECT_TRUE(ens.bGetElement(L"19", nullptr, nullptr));
    EXPECT_FALSE(ens.bGetElement(L"UN", nullptr, nullptr));
    EXPECT_EQ(un.nGetCompteur(), 2);
    CXYString<wchar_t> sortie;
    // The stored key is handed to the third argument. The set's reference becomes that of sortie,
    // so the count does not move until Vide.
    ASSERT_TRUE(ens.xbDeleteElement(L"un", nullptr, &sortie));
    EXPECT_EQ(un.nGetCompteur(), 2);  // now shared with `sortie`
    sortie.Vide();
    EXPECT_EQ(un.nGetCompteur(), 1);
  }
  EXPECT_EQ(alloc.nBlocsVivants(), 0);
}

// ---- The forms without exceptions.

TEST(CTemplateHashTableSansException, InitialSizes) {
  CTableInt t(0);
  // 63 entries exceed 48 slots, so the 96 of index 3 are taken.
  t.__Init(63, false);
  EXPECT_EQ(t.nGetNbBuckets(), 193u);
  EXPECT_EQ(t.nGetNbSlots(), 96u);
  // Slots 1 to 96 free, in ascending order.
  u32 n = t.nGetTeteLibre();
  for (u32 attendu = 1; attendu <= 96; ++attendu) {
    ASSERT_EQ(n, attendu);
    n = t.pGetElements()[n - 1].nSuivant;
  }
  EXPECT_EQ(n, 0u);

  CTableInt vide(0);
  vide.__Init(0, false);
  EXPECT_EQ(vide.nGetIndexTaille(), -1);
  EXPECT_EQ(vide.pGetElements(), nullptr);
  EXPECT_FALSE(vide.bDeleteElement(3));
  // The first addition also creates the storage, so a table of size 0 needs no other preparation.
  ASSERT_TRUE(vide.bAddElement(3, 30));
  EXPECT_EQ(vide.nGetNbBuckets(), 17u);
  EXPECT_EQ(vide.nGetNbSlots(), 8u);

  // The limit is inclusive: 8 entries fit the first step exactly, 9 need the next.
  CTableInt huit(8), neuf(9);
  EXPECT_EQ(huit.nGetNbBuckets(), 17u);
  EXPECT_EQ(neuf.nGetNbBuckets(), 53u);
  EXPECT_EQ(neuf.nGetNbSlots(), 26u);
}

TEST(CTemplateHashTableSansException, GrowsAtTheNinthAddition) {
  CTableInt t(8);
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(t.bAddElement(i, i * 10));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  EXPECT_EQ(t.nGetNbSlots(), 26u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(*t.pGetElement(i), i * 10);
  VerifieTable(t);
}

TEST(CTemplateHashTableSansException, ShrinksFromIndexThreeUnderTwentyFour) {
  // The same removals run twice, without and with an open parse, to show that the parse delays the
  // shrink but does not change its result.
  for (bool bParse : {false, true}) {
    CTableInt t(63);
    ASSERT_EQ(t.nGetIndexTaille(), 3);
    for (int i = 0; i < 30; ++i) t.bAddElement(i, i);
    unsigned int pos = 0;
    if (bParse) {
      ASSERT_TRUE(t.bParseTable(&pos, false, nullptr, nullptr));
    }
    // 30 - 6 = 24, which is 97 / 4 and so not yet below the threshold.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(t.bDeleteElement(i));
    EXPECT_EQ(t.nGetNbBuckets(), 193u);  // 24 left
    ASSERT_TRUE(t.bDeleteElement(6));
    EXPECT_EQ(t.nGetCount(), 23u);
    // 23 entries fit in 26 slots, so the table goes from index 3 straight to index 1 without
    // stopping at 97 buckets.
    EXPECT_EQ(t.nGetNbBuckets(), bParse ? 193u : 53u);
    if (bParse) {
      while (t.bParseTable(&pos, false, nullptr, nullptr)) {
      }
      EXPECT_EQ(t.nGetNbBuckets(), 53u);  // the parse that ends shrinks
    }
    EXPECT_EQ(t.nGetNbSlots(), 26u);
    VerifieTable(t);
    for (int i = 7; i < 30; ++i) EXPECT_EQ(*t.pGetElement(i), i);
    EXPECT_FALSE(t.bDeleteElement(0));
  }
}

TEST(CTemplateHashTableSansException, DuplicatesNewestFirst) {
  CTableInt t;
  t.bAddElement(4, 1);
  t.bAddElement(5, 1);
  t.bAddElement(4, 2);
  int* pValeur = nullptr;
  int cle = 0;
  // Gives the address of the value in its slot, so writing through it changes the table itself.
  ASSERT_TRUE(t.bGetElementPtr(4, &pValeur, &cle));
  EXPECT_EQ(*pValeur, 2);
  EXPECT_EQ(cle, 4);
  *pValeur = 3;  // the value in its slot
  EXPECT_EQ(*t.pGetElement(4), 3);
  EXPECT_FALSE(t.bGetElementPtr(6, &pValeur, nullptr));

  // An arbitrary starting value, so that a call which leaves the cursor alone can be told from one
  // that writes it.
  unsigned int curseur = 99;
  int v = 0;
  ASSERT_TRUE(t.bParseTableDuplicatesFirst(&curseur, 4, &v));
  EXPECT_EQ(v, 3);
  // Walking on along the chain finds the older entry.
  std::vector<int> suite;
  // The cursor is left on the link after the entry found: a slot number plus one, or 0 at the end.
  // The chain can hold other keys of the same bucket, hence the comparison inside the loop.
  for (u32 n = curseur; n != 0; n = t.pGetElements()[n - 1].nSuivant) {
    if (t.pGetElements()[n - 1].key == 4) suite.push_back(t.pGetElements()[n - 1].value);
  }
  EXPECT_EQ(suite, (std::vector<int>{1}));
  EXPECT_FALSE(t.bParseTableDuplicatesFirst(&curseur, 6, &v));

  CTableInt vide(0);
  curseur = 99;
  EXPECT_FALSE(vide.bParseTableDuplicatesFirst(&curseur, 4, &v));
  EXPECT_EQ(curseur, 99u);  // not written on an empty table
}

// An exhausted heap: false results, the table as it was.
TEST(CTemplateHashTableSansException, RefusalsKeepTheTable) {
  CTableInt t(8);
  for (int i = 0; i < 8; ++i) t.bAddElement(i, i);
  {
    // While this object lives, the allocations after the given number fail; 0 refuses the first
    // one. Its scope limits the refusal to these calls.
    test::CEchecAllocation echec(0);
    // All 8 slots are taken, so the addition needs a larger array. The same refusal comes back as
    // false here and as std::bad_alloc from the x form.
    EXPECT_FALSE(t.bAddElement(8, 8));
    EXPECT_THROW(t.xAddElement(8, 8), std::bad_alloc);
  }
  EXPECT_EQ(t.nGetCount(), 8u);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  VerifieTable(t);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*t.pGetElement(i), i);
  {
    test::CEchecAllocation echec(1);  // the buckets granted, the slots refused
    EXPECT_FALSE(t.bAddElement(8, 8));
  }
  // Both new arrays must be obtained before the old ones are given up; the chains and free list
  // are still those of the 8-slot table.
  VerifieTable(t);
  EXPECT_TRUE(t.bAddElement(8, 8));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);

  // A refused shrink: the entry is removed all the same.
  for (int i = 0; i < 5; ++i) t.bDeleteElement(i);
  {
    test::CEchecAllocation echec(0);
    // The entry is unlinked first and the shrink tried afterwards. A false result can thus mean a
    // refused shrink as well as an absent key, and the count or a lookup tells them apart.
    EXPECT_FALSE(t.bDeleteElement(5));
  }
  EXPECT_EQ(t.nGetCount(), 3u);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  EXPECT_FALSE(t.pGetElement(5));
  VerifieTable(t);
  // 2 entries are left, still below the threshold, so this removal tries the shrink again and gets
  // its memory.
  EXPECT_TRUE(t.bDeleteElement(6));  // shrinks now
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  VerifieTable(t);

  CTableInt u(0);
  {
    test::CEchecAllocation echec(0);
    // __Init returns no status here; an index of -1 afterwards is how the refusal is seen.
    u.__Init(20, false);
    EXPECT_EQ(u.nGetIndexTaille(), -1);
    EXPECT_EQ(u.pGetElements(), nullptr);
    EXPECT_THROW(u.__xInit(20, true), std::bad_alloc);
  }
  VerifieTable(u);
  EXPECT_TRUE(u.bAddElement(1, 1));
}

// A cleared block is cleared whichever road gives it (malloc then a clear
// below the threshold, calloc from it), even when the heap hands back a
// block just dirtied, and a refusal gives null on both roads.
TEST(CTemplateHashTableSansException, ACleanBlockIsCleanOnBothRoads) {
  // The sizes lie on both sides of the threshold, including 4 bytes below it and exactly on it, so
  // that both roads are taken.
  for (unsigned long n : {1ul, 16ul, 68ul, 212ul, 4096ul, kXMALLOC_TAILLE_CALLOC - 4, kXMALLOC_TAILLE_CALLOC,
                          3 * kXMALLOC_TAILLE_CALLOC + 12}) {
    for (int nTour = 0; nTour < 3; ++nTour) {
      void* pSale = XMALLOC_pNew_(n);
      ASSERT_NE(pSale, nullptr);
      // Filled with nonzero bytes and freed, so that a reused block would show its old content if
      // it were not cleared.
      std::memset(pSale, 0xA5, n);
      XMALLOC_Del_(pSale);
      auto* p = static_cast<unsigned char*>(XMALLOC_pNewZero_(n));
      ASSERT_NE(p, nullptr) << n;
      unsigned long nNonNuls = 0;
      for (unsigned long i = 0; i < n; ++i) nNonNuls += p[i] != 0 ? 1 : 0;
      EXPECT_EQ(nNonNuls, 0u) << n;
      XMALLOC_Del_(p);
    }
    test::CEchecAllocation echec(0);
    EXPECT_EQ(XMALLOC_pNewZero_(n), nullptr) << n;
  }
  // A table's buckets come from there: a table made where a dirtied block
  // was freed finds none of its keys before they are added.
  for (int nTour = 0; nTour < 3; ++nTour) {
    // 17 buckets of one u32, the size of the smallest bucket array, to make it likely that the
    // table below gets this block.
    void* pSale = XMALLOC_pNew_(17 * sizeof(u32));
    std::memset(pSale, 0xFF, 17 * sizeof(u32));
    XMALLOC_Del_(pSale);
    CTableInt t(7);
    EXPECT_EQ(t.nGetNbBuckets(), 17u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(t.pGetElement(i), nullptr) << i;
    // An empty table answers lookups before it hashes, so it is this walk that reads the buckets.
    // A leftover 0xFFFFFFFF would be taken for a slot number and fail the range check against 8.
    VerifieTable(t);
  }
}

// Returns 0 for equal names, as the comparison functions of the C library do; it is not a boolean
// equality.
int nCompareI(const std::wstring& a, const std::wstring& b) { return wcscasecmp(a.c_str(), b.c_str()); }
// Adds up the uppercase codes, so names that differ only in case hash alike, as nCompareI
// requires. Letter order does not count: "Ab" and "bA" both give 65 + 66 = 131, which costs a
// longer chain but no wrong match.
u32 dwHashI(const std::wstring& s) {
  u32 h = 0;
  for (wchar_t c : s) h += static_cast<u32>(towupper(static_cast<wint_t>(c)));
  return h;
}

TEST(CTemplateHashTableSansException, ComparatorThroughFunctions) {
  CTemplateHashTable<std::wstring, int, CHashCompByFunc<std::wstring>> t(7);
  // The functor calls through these pointers, so both are set before the first entry is added.
  t.clComparateur().pfCompare = nCompareI;
  t.clComparateur().pfHash = dwHashI;
  ASSERT_TRUE(t.bAddElement(L"Fenetre", 1));
  int v = 0;
  EXPECT_TRUE(t.bGetElement(L"FENETRE", &v, nullptr));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(t.bGetElement(L"Fenetres", &v, nullptr));
  EXPECT_TRUE(t.bDeleteElement(L"fenetre"));
  EXPECT_EQ(t.nGetCount(), 0u);
}

// ---- Iterator over the list-bucket table.

using CTableNoms = CTHashTable<int, const wchar_t*>;

// Collects the keys in the order of the walk: bucket by bucket and, inside a bucket, the latest
// addition first.
std::vector<std::wstring> Visite(CTableNoms& t) {
  std::vector<std::wstring> v;
  for (CTIterateurHTable<int, const wchar_t*> it(t); !it.bFin(); it.VaSuivant()) v.push_back(it.GetCle());
  return v;
}

TEST(CTIterateurHTable, WalksBucketsInOrder) {
  // With 5 buckets and names of one character, the bucket is the code mod 5.
  CTableNoms t(5);
  t.Ajoute(L"A", 1);  // 65: bucket 0
  t.Ajoute(L"F", 2);  // 70: bucket 0, before A in its list
  t.Ajoute(L"C", 3);  // 67: bucket 2
  EXPECT_EQ(Visite(t), (std::vector<std::wstring>{L"F", L"A", L"C"}));

  CTableNoms sansZero(5);
  sansZero.Ajoute(L"B", 1);  // bucket 1: the walk starts there
  // The constructor already moves to the first entry, past empty buckets, so the iterator can be
  // read without a VaSuivant.
  CTIterateurHTable<int, const wchar_t*> it(sansZero);
  ASSERT_FALSE(it.bFin());
  EXPECT_EQ(std::wstring(it.GetCle()), L"B");
  EXPECT_EQ(it.GetValeur(), 1);

  using CIterateur = CTIterateurHTable<int, const wchar_t*>;
  CTableNoms vide(5);
  EXPECT_TRUE(CIterateur(vide).bFin());
  // With no bucket at all the walk is over from the start, without reading a bucket.
  CTableNoms sansBucket(0);
  EXPECT_TRUE(CIterateur(sansBucket).bFin());
}

TEST(CTIterateurHTable, RemovingStandsOnTheNextEntry) {
  CTableNoms t(5);
  t.Ajoute(L"A", 1);
  t.Ajoute(L"F", 2);
  t.Ajoute(L"C", 3);
  CTIterateurHTable<int, const wchar_t*> it(t);
  ASSERT_EQ(std::wstring(it.GetCle()), L"F");
  // Removal steps to the following entry and holds the next VaSuivant, so a loop that removes and
  // then advances does not skip anything.
  it.SupprimeCourant();
  EXPECT_EQ(std::wstring(it.GetCle()), L"A");  // its successor in the bucket
  it.VaSuivant();                              // held: does not move
  EXPECT_EQ(std::wstring(it.GetCle()), L"A");
  // A was the last one in bucket 0 and bucket 1 is empty, so the iterator moves on to bucket 2.
  it.SupprimeCourant();
  EXPECT_EQ(std::wstring(it.GetCle()), L"C");  // the next bucket's first
  // The first call uses up the hold left by the removal; the second one really leaves C and ends
  // the walk.
  it.VaSuivant();
  it.VaSuivant();
  EXPECT_TRUE(it.bFin());
  EXPECT_EQ(t.nGetCount(), 1);
  int v = 0;
  EXPECT_FALSE(t.bRechercheConst(L"A", &v));
  EXPECT_TRUE(t.bRechercheConst(L"C", &v));
  EXPECT_EQ(v, 3);
}

TEST(CTIterateurHTable, RemovingEveryEntryVisitsEachOnce) {
  CTableNoms t(7);
  std::vector<std::wstring> noms;
  for (int i = 0; i < 40; ++i) noms.push_back(L"n" + std::to_wstring(i));
  // The names are all stored before a c_str() is taken: a later push_back could reallocate the
  // vector and leave earlier key pointers dangling.
  for (int i = 0; i < 40; ++i) t.Ajoute(noms[static_cast<size_t>(i)].c_str(), i);
  // The multiset keeps repeated visits and the set made from it drops them. Both sizes being 40
  // means that no entry was missed or seen twice.
  std::multiset<int> vus;
  for (CTIterateurHTable<int, const wchar_t*> it(t); !it.bFin(); it.VaSuivant()) {
    vus.insert(it.GetValeur());
    // The VaSuivant in the loop header is absorbed by the hold after each removal; without that,
    // every removal would make the loop pass over an entry.
    it.SupprimeCourant();
  }
  EXPECT_EQ(vus.size(), 40u);
  EXPECT_EQ(std::set<int>(vus.begin(), vus.end()).size(), 40u);
  EXPECT_EQ(t.nGetCount(), 0);
}

}  // namespace
}  // namespace vj
