/*
 * Exercises two hash tables that store untyped pointers, and the hash functions for string keys.
 * Small numbers cast to pointers act as keys and values, so the bucket of a key is simply its
 * remainder and sizes can be worked out by hand. For the first table a checker walks the chains
 * and the free list after changes, and a reference container or a twin table confirms the results.
 * The tests pin the exact counts at which tables grow and shrink, how an open parse holds
 * shrinking back, and what remains when memory is refused. The older chained table is tested
 * through a small subclass that supplies hash and equality.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "util/containers/CHashBase.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/HashFunctions.h"
#include "tests/support/EchecAllocation.h"

namespace vj {
namespace {

// The result is a number in pointer form and must not be dereferenced; Cle(0) is the null pointer.
void* Cle(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

// Numbers as keys: the key is the pointer value.
unsigned int dwHashNombre(void const* p) { return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p)); }
// Tells equal from different only; it gives no order.
int nCompareNombre(void const* a, void const* b) { return a == b ? 0 : 1; }

// The table has no hash or comparison suited to these keys by itself, so both are set before any
// entry goes in.
class CTableNombres : public CHashTableBounce {
 public:
  explicit CTableNombres(unsigned int n) : CHashTableBounce(n) {
    SetHashVal(dwHashNombre);
    SetCmp(nCompareNombre);
  }
};

// Checks the whole structure of a table: chains, back links, free list and counts. A failed ASSERT
// leaves this function only, so the calling test goes on.
void VerifieBounce(const CHashTableBounce& t) {
  const auto* e = t.pGetElements();
  const u32 nSlots = t.nGetNbSlots();
  // Without storage there is nothing to walk, and the counts must agree with that.
  if (e == nullptr) {
    ASSERT_EQ(nSlots, 0u);
    ASSERT_EQ(t.dwGetNumElement(), 0u);
    return;
  }
  ASSERT_EQ(nSlots, CHashSizes::nSlots(t.nGetIndexTaille()));
  ASSERT_EQ(t.nGetNbBuckets(), CHashSizes::nBuckets(t.nGetIndexTaille()));
  std::vector<int> vu(nSlots, 0);
  u32 nUtilises = 0, nLibres = 0;
  for (u32 b = 0; b < t.nGetNbBuckets(); ++b) {
    u32 prec = 0;
    // Slot numbers start at 1 so that 0 can end a chain; slot n is element e[n - 1].
    for (u32 n = t.pGetBuckets()[b]; n != 0; n = e[n - 1].nSuivant) {
      ASSERT_EQ(e[n - 1].nPrecedent, prec);
      // An entry left in the wrong bucket after a rehash would no longer be found by its key.
      ASSERT_EQ(t.pfGetHashVal()(e[n - 1].pKey) % t.nGetNbBuckets(), b);
      // Each slot may be met once. The check also stops the walk if a chain loops or two chains
      // join.
      ASSERT_EQ(vu[n - 1]++, 0);
      ++nUtilises;
      prec = n;
    }
  }
  for (u32 n = t.nGetTeteLibre(); n != 0; n = e[n - 1].nSuivant) {
    // A free slot is recognised by this mark in its back link, where a used one holds its
    // predecessor or 0.
    ASSERT_EQ(e[n - 1].nPrecedent, CHashTableBounce::kLibre);
    ASSERT_EQ(vu[n - 1]++, 0);
    ++nLibres;
  }
  ASSERT_EQ(nUtilises, t.dwGetNumElement());
  // Every slot is either in a chain or in the free list; a smaller sum would mean a lost slot.
  ASSERT_EQ(nUtilises + nLibres, nSlots);
}

TEST(CHashTableBounce, InitialSizes) {
  struct Case { unsigned int n; u32 buckets, slots; };
  // The smallest size whose slots hold the number asked is taken, with half as many slots as
  // buckets: 8 fits 17 / 2 = 8, while 9 needs 53 / 2 = 26.
  const Case cases[] = {{7, 17, 8}, {8, 17, 8}, {9, 53, 26}, {19, 53, 26}, {27, 97, 48}};
  for (const Case& c : cases) {
    CTableNombres t(c.n);
    EXPECT_EQ(t.nGetNbBuckets(), c.buckets) << c.n;
    EXPECT_EQ(t.nGetNbSlots(), c.slots) << c.n;
  }
}

TEST(CHashTableBounce, WithoutStorageUntilFirstInsertion) {
  CTableNombres t(0);
  EXPECT_EQ(t.pGetElements(), nullptr);
  EXPECT_EQ(t.nGetIndexTaille(), 0);
  void* v = Cle(1);
  EXPECT_FALSE(t.bGetElement(Cle(5), &v, nullptr));
  EXPECT_EQ(t.pGetElement(Cle(5)), nullptr);
  EXPECT_FALSE(t.xbDeleteElement(Cle(5), nullptr, nullptr));
  unsigned int pos = 0;
  EXPECT_FALSE(t.bParseTable(&pos, false, nullptr, nullptr));
  // A parse that finds nothing must not stay counted as open, or it would block later shrinking.
  EXPECT_EQ(t.nGetNbParses(), 0);
  t.xAddElement(Cle(5), Cle(50));
  // The first insertion goes straight to 53 buckets, not to the 17 that a table built for 7
  // entries gets.
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  EXPECT_EQ(t.nGetNbSlots(), 26u);
  ASSERT_TRUE(t.bGetElement(Cle(5), &v, nullptr));
  EXPECT_EQ(v, Cle(50));
}

TEST(CHashTableBounce, GrowsAndShrinksLikeTheTypedTable) {
  CTableNombres t(7);
  for (std::uintptr_t i = 1; i <= 8; ++i) t.xAddElement(Cle(i), Cle(i * 10));
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  // The 8 slots are full, so the ninth entry forces growth; in the same way the 27th exceeds 26
  // slots below.
  t.xAddElement(Cle(9), Cle(90));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  for (std::uintptr_t i = 10; i <= 27; ++i) t.xAddElement(Cle(i), Cle(i * 10));
  EXPECT_EQ(t.nGetNbBuckets(), 97u);
  VerifieBounce(t);
  // Leaves 13 of 27 entries. The table shrinks only when the count falls below a quarter of the
  // next smaller bucket count, 53 / 4 = 13, so one more removal is needed.
  for (std::uintptr_t i = 1; i <= 14; ++i) ASSERT_TRUE(t.xbDeleteElement(Cle(i), nullptr, nullptr));
  EXPECT_EQ(t.nGetNbBuckets(), 97u);  // 13 entries
  void* pValeur = nullptr;
  void* pCle = nullptr;
  ASSERT_TRUE(t.xbDeleteElement(Cle(15), &pValeur, &pCle));
  EXPECT_EQ(pValeur, Cle(150));
  EXPECT_EQ(pCle, Cle(15));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);  // 12 entries
  VerifieBounce(t);
  // The survivors must still be found after one growth and one shrink have rehashed them.
  for (std::uintptr_t i = 16; i <= 27; ++i) EXPECT_EQ(*t.pGetElement(Cle(i)), Cle(i * 10));
}

TEST(CHashTableBounce, ParseEndDoesNotShrinkButNextRemovalDoes) {
  CTableNombres t(7);
  for (std::uintptr_t i = 1; i <= 9; ++i) t.xAddElement(Cle(i), nullptr);
  unsigned int pos = 0;
  void* k = nullptr;
  // The second argument asks the parse to remove the entry it visits. It is worked out anew at
  // each call, so five entries go and the last four are only read.
  while (t.bParseTable(&pos, t.dwGetNumElement() > 4, nullptr, &k)) {
  }
  EXPECT_EQ(t.dwGetNumElement(), 4u);
  EXPECT_EQ(t.nGetNbParses(), 0);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  // Leaves 3 entries, below 17 / 4 = 4, with no parse open: now the table may shrink.
  t.xbDeleteElement(Cle(9), nullptr, nullptr);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  VerifieBounce(t);

  // StopParsing ends an abandoned parse, so shrinking works again.
  for (std::uintptr_t i = 20; i <= 30; ++i) t.xAddElement(Cle(i), nullptr);
  // A position of 0 starts a new parse; the old value would be past the end.
  pos = 0;
  ASSERT_TRUE(t.bParseTable(&pos, false, nullptr, nullptr));
  EXPECT_EQ(t.nGetNbParses(), 1);
  // Brings the count back to 3, low enough to shrink, but the parse opened above is still counted.
  for (std::uintptr_t i = 20; i <= 30; ++i) t.xbDeleteElement(Cle(i), nullptr, nullptr);
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  t.StopParsing();
  t.StopParsing();  // never below 0
  EXPECT_EQ(t.nGetNbParses(), 0);
  t.xbDeleteElement(Cle(8), nullptr, nullptr);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
}

TEST(CHashTableBounce, DeleteAll) {
  CTableNombres t(7);
  for (std::uintptr_t i = 1; i <= 30; ++i) t.xAddElement(Cle(i), nullptr);
  t.xDeleteAll(0);
  EXPECT_EQ(t.dwGetNumElement(), 0u);
  // Thirty entries had taken the table to 97 buckets; emptying it also chooses the size anew from
  // the argument.
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  EXPECT_EQ(t.nGetNbSlots(), 8u);
  CTableNombres u(19);
  u.xDeleteAll(0);  // empty: unchanged
  EXPECT_EQ(u.nGetNbBuckets(), 53u);
  u.xAddElement(Cle(1), nullptr);
  // With an entry present the argument counts: 30 exceeds 26 slots, so the table gets 97 buckets
  // and 48 slots.
  u.xDeleteAll(30);
  EXPECT_EQ(u.nGetNbBuckets(), 97u);
  VerifieBounce(u);
}

TEST(CHashTableBounce, ReplaceAtParsePosition) {
  CTableNombres t(7);
  t.xAddElement(Cle(1), Cle(10));
  t.xAddElement(Cle(2), Cle(20));
  unsigned int pos = 0;
  void* k = nullptr;
  ASSERT_TRUE(t.bParseTable(&pos, false, nullptr, &k));
  void* ancien = nullptr;
  // After a successful step pos is the slot number, from 1, of the entry just visited, so that
  // entry can be changed in place without a search.
  EXPECT_TRUE(t.bParseSetElement(pos, Cle(11), &ancien));
  EXPECT_EQ(ancien, Cle(10));
  EXPECT_EQ(*t.pGetElement(Cle(1)), Cle(11));
  // The new key equals the old one, so the entry still belongs in its bucket.
  EXPECT_TRUE(t.bParseSetKey(pos, Cle(1), &ancien));
  EXPECT_EQ(ancien, Cle(1));
  EXPECT_TRUE(t.bParseSetElement(pos, Cle(12), nullptr));
  // The table has 8 slots with 2 in use: 0, 9 and 100 lie outside 1..8. All four positions must be
  // refused.
  for (unsigned int p : {0u, 9u, 100u, 3u /* a free slot */}) {
    EXPECT_FALSE(t.bParseSetElement(p, Cle(99), &ancien)) << p;
    EXPECT_FALSE(t.bParseSetKey(p, Cle(99), &ancien)) << p;
  }
  t.StopParsing();
  EXPECT_EQ(*t.pGetElement(Cle(1)), Cle(12));
}

TEST(CHashTableBounce, StringKeyKinds) {
  CHashTableBounce exact(7);
  exact.SetHashVal(CHashTableBounce::dwStringHashVal);
  exact.SetCmp(CHashTableBounce::nStringCompare);
  // The cast is needed because keys are taken as non-const pointers; a string literal lives long
  // enough to serve as one.
  exact.xAddElement(const_cast<wchar_t*>(L"Abc"), Cle(1));
  EXPECT_TRUE(exact.bGetElement(L"Abc", nullptr, nullptr));
  EXPECT_FALSE(exact.bGetElement(L"aBC", nullptr, nullptr));
  // Both strings sum to 262 (65 + 98 + 99), so they share a bucket and only the comparison tells
  // them apart.
  EXPECT_FALSE(exact.bGetElement(L"bAc", nullptr, nullptr));  // same sum, not equal

  CHashTableBounce casse(7);
  casse.SetHashVal(CHashTableBounce::dwStringIHashVal);
  casse.SetCmp(CHashTableBounce::nStringICompare);
  casse.xAddElement(const_cast<wchar_t*>(L"Abc"), Cle(1));
  void* v = nullptr;
  EXPECT_TRUE(casse.bGetElement(L"aBC", &v, nullptr));
  EXPECT_EQ(v, Cle(1));
  EXPECT_FALSE(casse.bGetElement(L"Abd", nullptr, nullptr));
  // Letters are folded to upper case before they are summed, so both sides are 65 + 66 + 67 = 198.
  EXPECT_EQ(CHashTableBounce::dwStringIHashVal(L"abc"), CHashTableBounce::dwStringHashVal(L"ABC"));
  EXPECT_LT(CHashTableBounce::nStringICompare(L"abc", L"ABD"), 0);
  // The strings agree over the shorter one's length, and the longer one then ranks higher.
  EXPECT_GT(CHashTableBounce::nStringICompare(L"abcd", L"ABC"), 0);
  EXPECT_EQ(CHashTableBounce::nStringICompare(L"\u0100", L"\u0100"), 0);
}

TEST(CHashTableBounce, PointerKeyKind) {
  int a[2] = {0, 0};
  EXPECT_EQ(CHashTableBounce::nPtrCompare(&a[1], &a[0]), 1);
  EXPECT_EQ(CHashTableBounce::nPtrCompare(&a[0], &a[1]), -1);
  EXPECT_EQ(CHashTableBounce::nPtrCompare(&a[0], &a[0]), 0);
  EXPECT_EQ(CHashTableBounce::nPtrCompare(Cle(~std::uintptr_t{0}), Cle(1)), 1);  // unsigned order
  // The upper and lower halves are combined by exclusive or: 5 ^ 3 = 6, where a sum would give 8.
  // Equal halves cancel to 0 in the next check.
  EXPECT_EQ(CHashTableBounce::dwPtrHashVal(Cle(0x0000000500000003ull)), 6u);
  EXPECT_EQ(CHashTableBounce::dwPtrHashVal(Cle(0xABCDABCDABCDABCDull)), 0u);
  CHashTableBounce t(7);
  t.SetHashVal(CHashTableBounce::dwPtrHashVal);
  t.SetCmp(CHashTableBounce::nPtrCompare);
  EXPECT_EQ(t.pfGetHashVal(), &CHashTableBounce::dwPtrHashVal);
  EXPECT_EQ(t.pfGetCmp(), &CHashTableBounce::nPtrCompare);
  t.xAddElement(&a[0], Cle(7));
  EXPECT_EQ(*t.pGetElement(&a[0]), Cle(7));
  EXPECT_EQ(t.pGetElement(&a[1]), nullptr);
}

TEST(CHashTableBounce, RandomOperationsAgainstAReference) {
  CTableNombres t(0);
  // A multiset, because adding a key already present makes a second entry instead of replacing the
  // first.
  std::multiset<std::uintptr_t> ref;
  std::mt19937 gen(23);
  for (int i = 0; i < 20000; ++i) {
    const std::uintptr_t cle = 1 + gen() % 300;
    // Half the operations add, a quarter remove and a quarter search, so the table tends to grow
    // through several sizes.
    const unsigned op = gen() % 4;
    if (op < 2) {
      t.xAddElement(Cle(cle), nullptr);
      ref.insert(cle);
    } else if (op == 2) {
      const bool b = t.xbDeleteElement(Cle(cle), nullptr, nullptr);
      ASSERT_EQ(b, ref.count(cle) != 0);
      // Erases one occurrence, as the table does; erasing by value would drop every equal key.
      if (b) ref.erase(ref.find(cle));
    } else {
      ASSERT_EQ(t.bGetElement(Cle(cle), nullptr, nullptr), ref.count(cle) != 0);
    }
    ASSERT_EQ(t.dwGetNumElement(), ref.size());
    // The full check walks every slot, so it runs only now and then.
    if (i % 500 == 0) VerifieBounce(t);
  }
  VerifieBounce(t);
}

TEST(CHashTableBounce, ARemovalOfAKeysValueTakesThatEntryAloneAsTheSearchThenTheRemovalWould) {
  // Each case: the entries added in order (key, value), the key and value
  // asked, whether removed, and the value the key's search finds after.
  struct STCas {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> tabAjouts;
    std::uintptr_t nCle;
    std::uintptr_t nValeur;
    bool bRetiree;
    std::uintptr_t nApres;  // 0: none found
  };
  const STCas aCas[] = {
      {{}, 1, 10, false, 0},                           // an empty table
      {{{1, 10}}, 2, 10, false, 0},                    // another key
      {{{1, 10}}, 1, 11, false, 10},                   // the key of another value
      {{{1, 10}}, 1, 10, true, 0},                     // its value
      {{{1, 10}, {1, 11}}, 1, 11, true, 10},           // the first equal entry (the last added)
      {{{1, 10}, {1, 11}}, 1, 10, false, 11},          // a later entry of the key is not the search's
      {{{1, 10}, {54, 20}, {107, 30}}, 54, 20, true, 0},  // among other keys
  };
  for (const STCas& c : aCas) {
    CTableNombres t(7);
    // A twin table gets the same entries and does the removal in two steps, as a reference for the
    // single call.
    CTableNombres tRef(7);
    for (const auto& [k, v] : c.tabAjouts) {
      t.xAddElement(Cle(k), Cle(v));
      tRef.xAddElement(Cle(k), Cle(v));
    }
    EXPECT_EQ(t.bDeleteElementOf(Cle(c.nCle), Cle(c.nValeur)), c.bRetiree) << c.nCle << " " << c.nValeur;
    // The same as a search then a removal of what it found.
    void* pValeur = nullptr;
    if (tRef.bGetElement(Cle(c.nCle), &pValeur, nullptr) && pValeur == Cle(c.nValeur))
      tRef.bDeleteElement(Cle(c.nCle), nullptr, nullptr);
    EXPECT_EQ(t.dwGetNumElement(), tRef.dwGetNumElement());
    EXPECT_EQ(t.dwGetNumElement(), c.tabAjouts.size() - (c.bRetiree ? 1 : 0));
    // The search gives the address of the stored value, or null if the key is absent; both forms
    // are reduced to a value to compare.
    void** pp = t.pGetElement(Cle(c.nCle));
    EXPECT_EQ(pp != nullptr ? *pp : nullptr, Cle(c.nApres));
    for (const auto& [k, v] : c.tabAjouts)
      EXPECT_EQ(t.bGetElement(Cle(k), nullptr, nullptr), tRef.bGetElement(Cle(k), nullptr, nullptr));
    VerifieBounce(t);
  }
  // Outside a parse the removal shrinks as bDeleteElement does; inside one
  // it does not.
  CTableNombres t(7);
  CTableNombres tRef(7);
  for (std::uintptr_t i = 1; i <= 30; ++i) {
    t.xAddElement(Cle(i), Cle(i));
    tRef.xAddElement(Cle(i), Cle(i));
  }
  unsigned int nPos = 0;
  unsigned int nPosRef = 0;
  // Both tables have a parse open before removals start, so neither may shrink in the first loop.
  ASSERT_TRUE(t.bParseTable(&nPos, false, nullptr, nullptr));
  ASSERT_TRUE(tRef.bParseTable(&nPosRef, false, nullptr, nullptr));
  // Removes 26 of 30 entries, far past the point where a table without an open parse would have
  // shrunk.
  for (std::uintptr_t i = 30; i > 4; --i) {
    ASSERT_TRUE(t.bDeleteElementOf(Cle(i), Cle(i)));
    tRef.bDeleteElement(Cle(i), nullptr, nullptr);
    ASSERT_EQ(t.nGetNbBuckets(), tRef.nGetNbBuckets());
  }
  t.StopParsing();
  tRef.StopParsing();
  // With the parses closed, the first removal leaves 3 entries and a shrink is due; both tables
  // must take it at the same moment.
  for (std::uintptr_t i = 4; i > 1; --i) {
    ASSERT_TRUE(t.bDeleteElementOf(Cle(i), Cle(i)));
    tRef.bDeleteElement(Cle(i), nullptr, nullptr);
    ASSERT_EQ(t.nGetNbBuckets(), tRef.nGetNbBuckets());
    VerifieBounce(t);
  }
  EXPECT_EQ(t.dwGetNumElement(), 1u);
}

TEST(HashFunctions, Sums) {
  EXPECT_EQ(dwHashValT(nullptr), 0u);
  EXPECT_EQ(dwHashValT(L""), 0u);
  // The plain sum of the character codes: 65 + 66 = 131.
  EXPECT_EQ(dwHashValT(L"AB"), 131u);
  EXPECT_EQ(dwHashValTA(nullptr), 0u);
  EXPECT_EQ(dwHashValTA(""), 0u);
  // The byte is added as a signed char, so 0xE9 counts as -23 and wraps to 0xFFFFFFE9. This
  // expectation needs a platform where plain char is signed.
  EXPECT_EQ(dwHashValTA("\xE9"), 0xFFFFFFE9u);
  EXPECT_EQ(dwHashValTA("a\xE9"), 97u - 23u);
  EXPECT_EQ(dwHashValTi(L"ab"), 131u);
  EXPECT_EQ(dwHashValTi(L"\u0101"), 0x101u);  // no mapping outside 0..255
  EXPECT_EQ(dwHashValTi(nullptr), 0u);
  EXPECT_EQ(dwHashValTiA("ab"), 131u);
  EXPECT_EQ(dwHashValTiA("\xE9"), 0xFFFFFFE9u);  // C locale: no mapping
  EXPECT_EQ(dwHashValTiA(nullptr), 0u);
  EXPECT_EQ(dwHashDjb2(L""), 5381u);
  // The second argument limits the characters read: only the first one enters, 5381 * 33 + 97 =
  // 177670.
  EXPECT_EQ(dwHashDjb2(L"ab", 1), 177670u);
  // Sums wrap modulo 2^32.
  const wchar_t gros[] = {static_cast<wchar_t>(0x7FFFFFFF), static_cast<wchar_t>(0x7FFFFFFF), static_cast<wchar_t>(3), 0};
  // Twice 0x7FFFFFFF is 0xFFFFFFFE; adding 3 passes 2^32 and leaves 1.
  EXPECT_EQ(dwHashValT(gros), 1u);
}

// ---- the older chained table

class CTableDW : public CHashBase {
 public:
  explicit CTableDW(int n) : CHashBase(n) {}
  unsigned int dwVHashVal(void* pKey) const override { return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pKey)); }
  bool bCleEgales(void* pStoredKey, void* pKey) const override { return pStoredKey == pKey; }
};

TEST(CHashBase, PrimeTargets) {
  struct Case { long n; int premier; };
  // The result is the first prime not below n, and at least 2: 43 is itself prime, while 86 goes
  // up to 89.
  const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {21, 23}, {43, 43}, {86, 89}, {90, 97}};
  for (const Case& c : cases) EXPECT_EQ(CHashBase::s_nPremierDepuis(c.n), c.premier) << c.n;
}

TEST(CHashBase, GrowsOnTheHundredAndThirtiethDynamicAdd) {
  CTableDW t(43);
  EXPECT_EQ(t.nGetNiveauPlus(), 3);
  EXPECT_EQ(t.nGetNiveauMoins(), 1);
  // The growth limit is 43 buckets * level 3 = 129, tested against the count before the new entry
  // goes in; adding the 129th still sees 128.
  for (std::uintptr_t i = 1; i <= 129; ++i) t.AjouteDYN(Cle(i), Cle(i + 1000));
  EXPECT_EQ(t.nGetNbBuckets(), 43);
  t.AjouteDYN(Cle(130), Cle(1130));  // count 129 >= 129
  // The target is twice the buckets, 86, taken up to the next prime.
  EXPECT_EQ(t.nGetNbBuckets(), 89);
  EXPECT_EQ(t.nGetCount(), 130);
  int nTotal = 0;
  for (int b = 0; b < 89; ++b) {
    const CListeDeBuffer& l = t.GetListe(b);
    nTotal += l.nGetNbElement();
    for (CLinkedElement* p = l.pGetTete(); p != nullptr; p = p->pSuivant) {
      // The key is the first pointer in a stored element, so it can be read straight from the
      // data.
      void* cle = *reinterpret_cast<void**>(p->pData());
      ASSERT_EQ(static_cast<int>(reinterpret_cast<std::uintptr_t>(cle) % 89), b);
    }
  }
  EXPECT_EQ(nTotal, 130);
  for (std::uintptr_t i = 1; i <= 130; ++i) {
    void* v = nullptr;
    ASSERT_TRUE(t.bRechercheConst(Cle(i), &v, nullptr));
    ASSERT_EQ(v, Cle(i + 1000));
  }
}

TEST(CHashBase, DynamicRemovalTargets) {
  CTableDW t(43);
  // Ajoute never resizes, so the test can set any ratio of entries to buckets before the first
  // dynamic removal.
  for (std::uintptr_t i = 1; i <= 43; ++i) t.Ajoute(Cle(i), nullptr);
  ASSERT_TRUE(t.bSupprimeDYN(Cle(1)));  // 42 left: target 43, nothing moves
  EXPECT_EQ(t.nGetNbBuckets(), 43);
  EXPECT_FALSE(t.bSupprimeDYN(Cle(1)));

  CTableDW petite(11);
  for (std::uintptr_t i = 1; i <= 11; ++i) petite.Ajoute(Cle(i), nullptr);
  // A removal can enlarge the table: once the count is below the buckets a new size is computed,
  // and it is never less than 43.
  ASSERT_TRUE(petite.bSupprimeDYN(Cle(3)));  // 10 < 11: to 43 buckets
  EXPECT_EQ(petite.nGetNbBuckets(), 43);
  EXPECT_EQ(petite.nGetCount(), 10);

  CTableDW grande(401);
  for (std::uintptr_t i = 1; i <= 10; ++i) grande.Ajoute(Cle(i), nullptr);
  // Leaves 9 entries for 401 buckets; half of 401 is 200, and the first prime from there is 211.
  grande.bSupprimeDYN(Cle(10));  // to the first prime from 200
  EXPECT_EQ(grande.nGetNbBuckets(), 211);
  for (std::uintptr_t i = 1; i <= 9; ++i) EXPECT_TRUE(grande.bRecherche(Cle(i), nullptr, nullptr));
}

TEST(CHashBase, SearchCursorsAndRemoval) {
  CTableDW t(5);
  // Keys 1, 6 and 11 share bucket 1.
  t.Ajoute(Cle(1), Cle(10));
  t.Ajoute(Cle(6), Cle(60));
  t.Ajoute(Cle(11), Cle(110));
  // Each bucket's list has a cursor of its own; the reference lets the test watch how searches
  // treat it.
  const CListeDeBuffer& l = t.GetListe(1);
  void* v = nullptr;
  void* k = nullptr;
  ASSERT_TRUE(t.bRechercheConst(Cle(6), &v, &k));
  EXPECT_EQ(v, Cle(60));
  const int nIndexAvant = l.nGetIndex();
  ASSERT_TRUE(t.bRechercheConst(Cle(1), nullptr, nullptr));
  EXPECT_EQ(l.nGetIndex(), nIndexAvant);  // untouched
  // Unlike the const form, this search moves the list's cursor to the entry it finds.
  ASSERT_TRUE(t.bRecherche(Cle(6), &v, &k));
  EXPECT_EQ(k, Cle(6));
  EXPECT_EQ(*static_cast<void**>(l.pCourant()), Cle(6));  // left current
  // 16 falls in bucket 1 too, so the search has to go through the three keys there before it
  // fails.
  EXPECT_FALSE(t.bRecherche(Cle(16), nullptr, nullptr));
  EXPECT_TRUE(t.bSupprime(Cle(6)));
  EXPECT_FALSE(t.bRechercheConst(Cle(6), nullptr, nullptr));
  EXPECT_EQ(t.nGetCount(), 2);
  EXPECT_FALSE(t.bSupprime(Cle(6)));
}

TEST(CHashBase, RemoveOneByOneThenEmpty) {
  CTableDW t(7);
  // With 7 buckets, 3 and 10 share bucket 3, while 5 and 20 are alone in 5 and 6; the removal must
  // empty a bucket before it moves on.
  for (std::uintptr_t i : {3u, 10u, 5u, 20u}) t.Ajoute(Cle(i), Cle(i * 2));
  int pos = 0;
  std::vector<std::uintptr_t> cles;
  for (;;) {
    void* v = Cle(1);
    void* k = nullptr;
    t.SupprimeCourant(&pos, &v, &k);
    // A null value marks the end. This works here because every stored value is twice a non-zero
    // key.
    if (v == nullptr) break;
    EXPECT_EQ(v, Cle(reinterpret_cast<std::uintptr_t>(k) * 2));
    cles.push_back(reinterpret_cast<std::uintptr_t>(k));
  }
  // The position counts buckets, so it stops at the bucket count, one past the last.
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(t.nGetCount(), 0);
  EXPECT_EQ(cles.size(), 4u);
  t.Ajoute(Cle(1), nullptr);
  t.Ajoute(Cle(2), nullptr);
  t.SupprimeTout();
  EXPECT_EQ(t.nGetCount(), 0);
  EXPECT_FALSE(t.bRecherche(Cle(1), nullptr, nullptr));
  // A size of 0 is ignored and leaves the 7 buckets as they were.
  t.RedimensionneTable(0);  // nothing below 1
  EXPECT_EQ(t.nGetNbBuckets(), 7);
}

TEST(CHashBase, WithoutBuckets) {
  // With no buckets a remainder cannot be computed, so every operation must test for this before
  // it hashes.
  CTableDW t(0);
  EXPECT_FALSE(t.bRecherche(Cle(1), nullptr, nullptr));
  EXPECT_FALSE(t.bRechercheConst(Cle(1), nullptr, nullptr));
  EXPECT_FALSE(t.bSupprimeDYN(Cle(1)));
  int pos = 0;
  void* v = Cle(1);
  t.SupprimeCourant(&pos, &v, nullptr);
  EXPECT_EQ(v, nullptr);
  t.AjouteDYN(Cle(1), Cle(2));
  // The first dynamic add creates the buckets, at the minimum of 43.
  EXPECT_EQ(t.nGetNbBuckets(), 43);
  EXPECT_TRUE(t.bRecherche(Cle(1), &v, nullptr));
  EXPECT_EQ(v, Cle(2));
  t.SetNiveau(5, 0);
  EXPECT_EQ(t.nGetNiveauPlus(), 5);
  EXPECT_EQ(t.nGetNiveauMoins(), 0);
}

// ---- The forms without exceptions.

TEST(CHashTableBounceSansException, GrowAndShrinkThroughThePrimes) {
  CTableNombres t(7);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  EXPECT_EQ(t.nGetNbSlots(), 8u);
  // These forms report the outcome by their return value; the sizes they reach match those of the
  // throwing forms.
  for (std::uintptr_t i = 1; i <= 9; ++i) ASSERT_TRUE(t.bAddElement(Cle(i), Cle(i * 10)));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);  // at the ninth
  EXPECT_EQ(t.nGetNbSlots(), 26u);
  for (std::uintptr_t i = 1; i <= 5; ++i) ASSERT_TRUE(t.bDeleteElement(Cle(i), nullptr, nullptr));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);  // 4 left: stays
  void* pValeur = nullptr;
  ASSERT_TRUE(t.bDeleteElement(Cle(6), &pValeur, nullptr));
  EXPECT_EQ(pValeur, Cle(60));
  EXPECT_EQ(t.nGetNbBuckets(), 17u);  // 3 left: below 17 / 4
  VerifieBounce(t);
  for (std::uintptr_t i = 7; i <= 9; ++i) EXPECT_TRUE(t.bGetElement(Cle(i), nullptr, nullptr));
  EXPECT_FALSE(t.bDeleteElement(Cle(6), nullptr, nullptr));
}

TEST(CHashTableBounceSansException, NoShrinkDuringAWalk) {
  CTableNombres t(7);
  for (std::uintptr_t i = 1; i <= 9; ++i) t.bAddElement(Cle(i), nullptr);
  unsigned int pos = 0;
  ASSERT_TRUE(t.bParseTable(&pos, false, nullptr, nullptr));
  // Leaves a single entry, well below the shrink point, yet the open walk keeps the 53 buckets.
  for (std::uintptr_t i = 1; i <= 8; ++i) EXPECT_TRUE(t.bDeleteElement(Cle(i), nullptr, nullptr));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  t.StopParsing();
  // Removes the last entry after the walk has been closed, and the held-back shrink takes place.
  EXPECT_TRUE(t.bDeleteElement(Cle(9), nullptr, nullptr));
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
}

TEST(CHashTableBounceSansException, DeleteAll) {
  CTableNombres t(7);
  for (std::uintptr_t i = 1; i <= 30; ++i) t.bAddElement(Cle(i), nullptr);
  ASSERT_EQ(t.nGetNbBuckets(), 97u);
  t.DeleteAll(0);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  EXPECT_EQ(t.dwGetNumElement(), 0u);
  CTableNombres u(30);
  u.DeleteAll(0);  // empty: unchanged
  EXPECT_EQ(u.nGetNbBuckets(), 97u);
}

TEST(CHashTableBounceSansException, RefusalsKeepTheTable) {
  CTableNombres t(7);
  // Fills all 8 slots, so that the next add cannot succeed without new memory.
  for (std::uintptr_t i = 1; i <= 8; ++i) t.bAddElement(Cle(i), Cle(i));
  // With 0 the first allocation is refused. With 1 the first succeeds and a later one is refused,
  // so a growth already begun must be undone.
  for (long nAccordees : {0L, 1L}) {
    test::CEchecAllocation echec(nAccordees);
    EXPECT_FALSE(t.bAddElement(Cle(9), nullptr));
    EXPECT_FALSE(t.__bGrow());
  }
  {
    test::CEchecAllocation echec(0);
    // The throwing form meets the same refusal with an exception; again no entry may be added.
    EXPECT_THROW(t.xAddElement(Cle(9), nullptr), std::bad_alloc);
  }
  EXPECT_EQ(t.dwGetNumElement(), 8u);
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  VerifieBounce(t);
  // The refusal ended with its scope, and the table it left intact can grow as usual.
  ASSERT_TRUE(t.bAddElement(Cle(9), nullptr));
  for (std::uintptr_t i = 1; i <= 5; ++i) t.bDeleteElement(Cle(i), nullptr, nullptr);
  {
    test::CEchecAllocation echec(0);
    // False has two meanings here: key absent, or key removed while the shrink failed. A caller
    // that needs to know which must search again.
    EXPECT_FALSE(t.bDeleteElement(Cle(6), nullptr, nullptr));  // removed, not shrunk
    // The exception also comes after the removal: 7 is gone, which leaves the two entries counted
    // below.
    EXPECT_THROW(t.xbDeleteElement(Cle(7), nullptr, nullptr), std::bad_alloc);
  }
  EXPECT_EQ(t.dwGetNumElement(), 2u);
  EXPECT_FALSE(t.bGetElement(Cle(6), nullptr, nullptr));
  EXPECT_EQ(t.nGetNbBuckets(), 53u);
  VerifieBounce(t);
  // The shrink that was refused can be carried out later, once memory is available.
  EXPECT_TRUE(t.__bReduce());
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  VerifieBounce(t);

  CTableNombres u(0);
  {
    test::CEchecAllocation echec(0);
    u.__Init(7, true);
    // A failed initialisation must leave no storage and zero slots, the state of a table built
    // with 0, so that a later add can still start it.
    EXPECT_EQ(u.pGetElements(), nullptr);
    EXPECT_EQ(u.nGetNbSlots(), 0u);
    EXPECT_THROW(u.__xInit(7, true), std::bad_alloc);
  }
  EXPECT_TRUE(u.bAddElement(Cle(1), nullptr));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Every key in one bucket, the comparisons counted: adding compares
// nothing, a parse that removes every entry compares nothing and visits each
// once, lookups of the newest key stop at the chain's head, and growth and
// the shrink after the parse rehash without comparing. No work grows with
// the square of the count but the lookups that must walk the one chain.
int gnComparaisonsCollision = 0;
// A constant hash puts all keys in one chain, whatever the bucket count, so growth cannot spread
// them.
unsigned int dwHashConstant(void const*) { return 7; }
int nCompareCompte(void const* a, void const* b) {
  // Global because the table takes a plain function pointer, which cannot carry a counter of its
  // own.
  ++gnComparaisonsCollision;
  return a == b ? 0 : 1;
}

TEST(CHashTableBounce, ManyCollisionsStayLinearWhereTheyCan) {
  CHashTableBounce t(7);
  t.SetHashVal(dwHashConstant);
  t.SetCmp(nCompareCompte);
  constexpr std::uintptr_t kNb = 20000;
  gnComparaisonsCollision = 0;
  for (std::uintptr_t i = 1; i <= kNb; ++i) t.xAddElement(Cle(i), Cle(i));
  // Adding does not look for an equal key. A search before each add would cost 20000 * 19999 / 2,
  // about 200 million comparisons.
  EXPECT_EQ(gnComparaisonsCollision, 0);
  EXPECT_EQ(t.dwGetNumElement(), kNb);
  // The newest key heads the chain: found at the first comparison.
  void* pValeur = nullptr;
  EXPECT_TRUE(t.bGetElement(Cle(kNb), &pValeur, nullptr));
  EXPECT_EQ(gnComparaisonsCollision, 1);
  // One counter per key; the keys start at 1, so index 0 stays unused.
  std::vector<int> vu(kNb + 1, 0);
  unsigned int nPos = 0;
  void* pCle = nullptr;
  gnComparaisonsCollision = 0;
  while (t.bParseTable(&nPos, 1, &pValeur, &pCle)) ++vu[reinterpret_cast<std::uintptr_t>(pCle)];
  // The parse goes by position and unlinks each entry through its links, without searching for its
  // key.
  EXPECT_EQ(gnComparaisonsCollision, 0);
  EXPECT_EQ(t.dwGetNumElement(), 0u);
  for (std::uintptr_t i = 1; i <= kNb; ++i) ASSERT_EQ(vu[i], 1) << i;
  VerifieBounce(t);
  // Removing from the head of the chain, newest first: one comparison each.
  for (std::uintptr_t i = 1; i <= 1000; ++i) t.xAddElement(Cle(i), Cle(i));
  gnComparaisonsCollision = 0;
  // The order matters: the newest key is at the head each time. Oldest first would walk the whole
  // chain, 1000 * 1001 / 2 = 500500 comparisons.
  for (std::uintptr_t i = 1000; i >= 1; --i) ASSERT_TRUE(t.xbDeleteElement(Cle(i), nullptr, nullptr));
  EXPECT_EQ(gnComparaisonsCollision, 1000);
  VerifieBounce(t);
}

}  // namespace
}  // namespace vj
