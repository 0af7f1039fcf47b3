#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/CFakeVM.h"
#include "util/containers/CBaseTableauKL.h"
#include "util/containers/CITTableauBase.h"
#include "util/containers/CTIndexedBag.h"
#include "util/containers/CXArray.h"

namespace vj {

// A reference-holding handle whose zero form is the empty handle: it may
// live in raw storage.
struct CRefHandle {
  int* pCompte = nullptr;
  CRefHandle() = default;
  explicit CRefHandle(int* p) : pCompte(p) { ++*pCompte; }
  CRefHandle(const CRefHandle& o) : pCompte(o.pCompte) {
    if (pCompte != nullptr) ++*pCompte;
  }
  CRefHandle& operator=(const CRefHandle& o) {
    if (o.pCompte != nullptr) ++*o.pCompte;
    if (pCompte != nullptr) --*pCompte;
    pCompte = o.pCompte;
    return *this;
  }
  ~CRefHandle() {
    if (pCompte != nullptr) --*pCompte;
  }
};
template <>
struct CXArrayRawStorage<CRefHandle> : std::true_type {};

namespace {

TEST(CXArraySingle, RawGetAtGrowsWithMarginAndZeroes) {
  CXArraySingle<i64> a(4);
  EXPECT_EQ(a.nGetCount(), 0);
  *a.GetAt(2) = 7;
  EXPECT_EQ(a.nGetCount(), 3);
  EXPECT_EQ(a.nGetCapacity(), 7);  // i + 1 + step
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 7);
  i64 v = 9;
  EXPECT_EQ(a.AddTransfert(v), 3);
  EXPECT_EQ(a[3], 9);
  a.RemoveAt(0, 2);
  ASSERT_EQ(a.nGetCount(), 2);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[1], 9);
  // Slots revealed again read as empty, not as the items that were there.
  EXPECT_EQ(*a.GetAt(3), 0);
  EXPECT_EQ(a[2], 0);
  a.__AdapteTaille(0, false);
  EXPECT_EQ(a.nGetCount(), 0);
  EXPECT_EQ(a.nGetCapacity(), 0);
  EXPECT_EQ(a.pGetData(), nullptr);
}

// A storage handed from one array to another: the first left as
// RemoveAll leaves it, its items destroyed; the second holding every slot
// empty at the first's capacity, growing within it without a new block
// and as a new array would past it.
TEST(CXArraySingle, AStorageHandedOverLeavesTheGiverEmptyAndTheTakerEveryEmptySlot) {
  struct STCas {
    int nItems;  // items appended by GetAt before the storage is given
    i64 nPris;   // items the taker then sets by GetAt
  };
  const STCas tabCas[] = {{0, 3}, {1, 1}, {1, 2}, {2, 2}, {2, 7}, {5, 1}, {64, 64}, {64, 100}};
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.nItems);
    int nCompte = 0;
    CXArraySingle<CRefHandle> a;
    for (int i = 0; i < c.nItems; ++i) *a.GetAt(i) = CRefHandle(&nCompte);
    EXPECT_EQ(nCompte, c.nItems);
    const i64 nCapaciteAvant = a.nGetCapacity();
    CRefHandle* pAvant = a.pGetData();
    i64 nCapacite = -1;
    CRefHandle* p = a.pCedeStockage(&nCapacite);
    EXPECT_EQ(p, pAvant);
    EXPECT_EQ(nCapacite, nCapaciteAvant);
    EXPECT_EQ(nCompte, 0);  // every item destroyed with its hold
    EXPECT_EQ(a.nGetCount(), 0);
    EXPECT_EQ(a.nGetCapacity(), 0);
    EXPECT_EQ(a.pGetData(), nullptr);
    if (p == nullptr) {
      EXPECT_EQ(nCapacite, 0);
      continue;
    }
    // Slots of removed items, written over with garbage, read empty once taken.
    std::memset(static_cast<void*>(p), 0x5A, static_cast<std::size_t>(nCapacite) * sizeof(CRefHandle));
    CXArraySingle<CRefHandle> b;
    b.PrendStockage(p, nCapacite);
    EXPECT_EQ(b.nGetCount(), 0);
    EXPECT_EQ(b.nGetCapacity(), nCapacite);
    EXPECT_EQ(b.pGetData(), p);
    for (i64 i = 0; i < nCapacite; ++i) EXPECT_EQ(b[i].pCompte, nullptr);
    int nCompteB = 0;
    for (i64 i = 0; i < c.nPris; ++i) *b.GetAt(i) = CRefHandle(&nCompteB);
    EXPECT_EQ(b.nGetCount(), c.nPris);
    EXPECT_EQ(nCompteB, c.nPris);
    if (c.nPris <= nCapacite) {
      EXPECT_EQ(b.pGetData(), p);
      EXPECT_EQ(b.nGetCapacity(), nCapacite);
    } else {
      EXPECT_GE(b.nGetCapacity(), c.nPris);
    }
    for (i64 i = 0; i < c.nPris; ++i) EXPECT_EQ(b[i].pCompte, &nCompteB);
    b.RemoveAll();
    EXPECT_EQ(nCompteB, 0);
  }
}

TEST(CXArraySingle, AppendingOneByOneStaysLinear) {
  CXArraySingle<std::string> a;  // object storage, step 1, no margin
  int nCroissances = 0;
  i64 nCapacite = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string s = std::to_string(i);
    a.AddTransfert(s);
    EXPECT_TRUE(s.empty() || s == std::to_string(i));
    if (a.nGetCapacity() != nCapacite) {
      ++nCroissances;
      nCapacite = a.nGetCapacity();
    }
  }
  EXPECT_LT(nCroissances, 40);
  EXPECT_EQ(a[19999], "19999");
  EXPECT_EQ(a[0], "0");
}

TEST(CXArraySingle, ObjectStorageTransfersAndReleases) {
  auto p = std::make_shared<int>(5);
  {
    CXArraySingle<std::shared_ptr<int>> a(2);
    for (int i = 0; i < 10; ++i) {
      std::shared_ptr<int> q = p;
      a.AddTransfert(q);
      EXPECT_EQ(q, nullptr);  // the source gave its reference up
    }
    EXPECT_EQ(p.use_count(), 11);
    a.RemoveAt(2, 3);
    EXPECT_EQ(a.nGetCount(), 7);
    EXPECT_LE(p.use_count(), 11);
    CXArraySingle<std::shared_ptr<int>> b;
    b.TransfertFrom(a);
    EXPECT_EQ(a.nGetCount(), 0);
    EXPECT_EQ(a.pGetData(), nullptr);
    EXPECT_EQ(b.nGetCount(), 7);
    EXPECT_EQ(b.nGetStep(), 2);
    b.RemoveAll();
    EXPECT_EQ(p.use_count(), 1);
  }
  EXPECT_EQ(p.use_count(), 1);
}

TEST(CXArraySingle, RawReferenceHoldersGiveUpOnEmptying) {
  int nRefs = 0;
  {
    CXArraySingle<CRefHandle> a(3);
    CRefHandle h(&nRefs);
    for (int i = 0; i < 5; ++i) {
      CRefHandle copie(h);
      a.AddTransfert(copie);
    }
    EXPECT_GE(nRefs, 6);
    a.RemoveAt(0, 5);  // emptied: every slot gives its reference up
    EXPECT_EQ(nRefs, 1);
    for (int i = 0; i < 5; ++i) *a.GetAt(i) = h;
  }
  EXPECT_EQ(nRefs, 0);
}

TEST(CXArray, CopyAndInsert) {
  CXArray<std::string> a;
  std::string s[] = {"a", "b", "c"};
  for (std::string& x : s) a.AddTransfert(x);
  a.InsertAt(1, "x", 2);
  std::vector<std::string> v(a.pGetData(), a.pGetData() + a.nGetCount());
  EXPECT_EQ(v, (std::vector<std::string>{"a", "x", "x", "b", "c"}));
  a.InsertAt(0, a[4], 1);  // an item of the array itself
  EXPECT_EQ(a[0], "c");
  EXPECT_EQ(a.nGetCount(), 6);

  CXArray<std::string> b;
  std::string t[] = {"1", "2", "3", "4", "5", "6", "7"};
  for (std::string& x : t) b.AddTransfert(x);
  b.CopyFrom(a);  // fewer items in the source
  std::vector<std::string> w(b.pGetData(), b.pGetData() + b.nGetCount());
  EXPECT_EQ(w, (std::vector<std::string>{"c", "a", "x", "x", "b", "c"}));
  EXPECT_EQ(a.nGetCount(), 6);
  b.CopyFrom(b);
  EXPECT_EQ(b.nGetCount(), 6);
}

TEST(CXArrayFixed, InitCreatesEmptyArrays) {
  CXArrayFixed<CXArraySingle<int>> f;
  f.Init(3);
  ASSERT_EQ(f.nGetCount(), 3);
  EXPECT_EQ(f.nGetCapacity(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i].nGetCount(), 0);
    EXPECT_EQ(f[i].nGetStep(), 1);
  }
  *f[1].GetAt(4) = 2;
  f.Init(2);
  EXPECT_EQ(f.nGetCount(), 2);
  EXPECT_EQ(f[1].nGetCount(), 0);
  f.Init(0);
  EXPECT_EQ(f.pGetData(), nullptr);
}

TEST(CTIndexedBag, ReusesLastFreedAndChainsHoles) {
  CTIndexedBag<i64> bag(8);
  EXPECT_EQ(bag.xnAdd(10), 0);
  EXPECT_EQ(bag.xnAdd(11), 1);
  EXPECT_EQ(bag.xnAdd(12), 2);
  EXPECT_EQ(bag.nGetCapacite(), 8);
  bag.Supprime(1);
  EXPECT_EQ(bag.pGet(1), nullptr);
  EXPECT_EQ(bag.nGetNbOccupes(), 2);
  EXPECT_EQ(bag.xnAdd(13), 1);
  bag.xAdd(15, 5);
  EXPECT_EQ(bag.nGetTeteLibre(), 4);
  EXPECT_EQ(bag.nGetHaut(), 6);
  EXPECT_EQ(bag.xnAdd(14), 4);
  EXPECT_EQ(bag.xnAdd(16), 3);
  EXPECT_EQ(bag.nGetTeteLibre(), -1);
  EXPECT_EQ(bag.xnAdd(17), 6);
  EXPECT_EQ(*bag.pGet(5), 15);
  EXPECT_EQ(*bag.pGet(0), 10);
  EXPECT_EQ(bag.nGetNbOccupes(), 7);
}

TEST(CTIndexedBag, ManyAddsGrowGeometrically) {
  CTIndexedBag<int> bag(1);
  int nCroissances = 0, nCapacite = 0;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(bag.xnAdd(i), i);
    if (bag.nGetCapacite() != nCapacite) {
      ++nCroissances;
      nCapacite = bag.nGetCapacite();
    }
  }
  EXPECT_LE(nCroissances, 256 + 17);  // one by one up to 256 slots, then half again each time
  EXPECT_EQ(*bag.pGet(199999), 199999);
}

TEST(CTIndexedBag, AddAtIndex) {
  CTIndexedBag<int> bag(4);
  bag.xAdd(1, 9);  // beyond the capacity: next multiple of the step above 9
  EXPECT_EQ(bag.nGetCapacite(), 12);
  EXPECT_EQ(bag.nGetHaut(), 10);
  bag.xAdd(2, 9);  // occupied: left as it is
  EXPECT_EQ(*bag.pGet(9), 1);
  EXPECT_EQ(bag.nGetNbOccupes(), 1);
  bag.xAdd(3, 4);  // a free slot inside the chain is unlinked
  bag.xAdd(4, 8);  // the head
  bag.xAdd(5, 0);  // the chain's end
  EXPECT_EQ(bag.nGetNbOccupes(), 4);
  std::vector<int> ordre;
  for (int i = 0; i < 6; ++i) ordre.push_back(bag.xnAdd(100 + i));
  EXPECT_EQ(ordre, (std::vector<int>{7, 6, 5, 3, 2, 1}));
  EXPECT_EQ(bag.xnAdd(0), 10);
  bag.Supprime(-1);
  bag.Supprime(50);
  bag.Supprime(3);
  bag.Supprime(3);  // already free: ignored
  EXPECT_EQ(bag.nGetNbOccupes(), 10);
  bag.xAdd(0, -3);
  EXPECT_EQ(bag.nGetNbOccupes(), 10);
}

struct _stPAIRE64 {
  u64 a;
  u64 b;
};

TEST(CITTableauFacade, ElementsPastTheCountGrowTheArray) {
  CTSimpleArray<_stPAIRE64> tab(2);
  tab[0] = {1, 2};
  tab[1] = {3, 4};
  CITTableauFacade<_stPAIRE64> facade(&tab);
  ITTableau<_stPAIRE64>* pi = &facade;
  EXPECT_EQ(pi->vnGetVersionITTableau(), 1);
  EXPECT_EQ(pi->vnGetNbElement(), 2);
  EXPECT_EQ(pi->vGetElement(1).b, 4u);
  const _stPAIRE64 e = pi->vGetElement(5);
  EXPECT_EQ(e.a, 0u);
  EXPECT_EQ(pi->vnGetNbElement(), 6);
  EXPECT_EQ(tab.m_nAlloc, 9u);  // 5 + 3 + 1
  EXPECT_EQ(pi->vGetElement(0).a, 1u);
  pi->vGetElement(7);  // within the capacity: only the count rises
  EXPECT_EQ(tab.m_nCount, 8u);
  EXPECT_EQ(tab.m_nAlloc, 9u);
  EXPECT_EQ(pi->vGetElement(-1).a, 0u);
  EXPECT_EQ(tab.m_nCount, 8u);
  pi->vRelease();  // the facade lives with its owner
}

TEST(CBaseTableauKL, AllocatesThroughTheMachine) {
  ASSERT_EQ(CFakeKLTableau::ms_nVivants, 0);
  CFakeVM vm;
  {
    CBaseTableauKL t(16);
    EXPECT_EQ(static_cast<IKLTableau*>(t), nullptr);
    ASSERT_TRUE(t.bAlloue(3, static_cast<IVM::EModeAgrandissement>(1), &vm, nullptr));
    CFakeKLTableau* a = vm.m_tabCrees.at(0);
    EXPECT_EQ(a->m_nType, 16);
    EXPECT_EQ(a->m_tabElements.size(), 3u);
    EXPECT_EQ(static_cast<int>(a->m_eMode), 1);

    IKLTableau* pi = t;  // one more reference for the caller
    EXPECT_EQ(pi, a);
    EXPECT_EQ(a->m_nRef, 2);
    pi->vRelease(nullptr);

    CBaseTableauKL u(16);
    ASSERT_TRUE(u.bAlloue(0, static_cast<IVM::EModeAgrandissement>(0), &vm, nullptr));
    u = t;
    EXPECT_EQ(vm.m_tabCrees.at(1)->m_tabElements.size(), 3u);
    EXPECT_EQ(vm.m_tabCrees.at(1)->m_nCopies, 1);

    // A new allocation gives the old array back to the machine.
    ASSERT_TRUE(t.bAlloue(5, static_cast<IVM::EModeAgrandissement>(2), &vm, nullptr));
    EXPECT_EQ(CFakeKLTableau::ms_nVivants, 2);
    EXPECT_EQ(vm.m_tabCrees.at(2)->m_tabElements.size(), 5u);
  }
  EXPECT_EQ(CFakeKLTableau::ms_nVivants, 0);
}

TEST(CBaseTableauKL, Failures) {
  CFakeVM vm;
  CBaseTableauKL t(8);
  vm.m_bEchec = true;
  EXPECT_FALSE(t.bAlloue(3, static_cast<IVM::EModeAgrandissement>(0), &vm, nullptr));
  EXPECT_EQ(t.piGetTableau(), nullptr);
  EXPECT_FALSE(t.bAlloue(3, static_cast<IVM::EModeAgrandissement>(0), nullptr, nullptr));
  vm.m_bEchec = false;
  vm.m_bEchecAlloueSuivant = true;
  EXPECT_FALSE(t.bAlloue(3, static_cast<IVM::EModeAgrandissement>(0), &vm, nullptr));
  CBaseTableauKL u(8);
  u = t;  // u holds no array: nothing happens
  EXPECT_EQ(u.piGetTableau(), nullptr);
}

}  // namespace
}  // namespace vj
