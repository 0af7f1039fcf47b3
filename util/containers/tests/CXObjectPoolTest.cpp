// The planners' allocators: an object pool that reuses released slots and
// keeps its blocks, a region allocator that builds objects, and the
// intrusive lists that chain them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "util/containers/CAllocateurRecycle.h"
#include "util/containers/CIntrusiveList.h"
#include "util/containers/CRegionAllocator.h"
#include "util/containers/CXObjectPool.h"

namespace vj {

namespace {

// Carries two separate links, pLien for the single list and lien for the double one, so one node
// can sit in both kinds of list at once, as a and b do in the last test.
struct STChemin {
  explicit STChemin(double d) : dCout(d) {}
  STChemin* pLien = nullptr;
  double dCout;
  CIntrusiveDoubleLink<STChemin> lien;
};

// A source that counts its blocks.
struct CSourceComptee {
  // Blocks taken and not yet given back. It is not reset between tests, so the figures expected
  // below need it to start from 0.
  static inline int s_nBlocs = 0;
  static void* Allocate(unsigned long n) {
    ++s_nBlocs;
    return CMallocAllocator::Allocate(n);
  }
  static void Free(void* p) {
    --s_nBlocs;
    CMallocAllocator::Free(p);
  }
};

TEST(ObjectPool, BlocksHoldWhatFitsAndReleasedSlotsAreReused) {
  using CPool = CXObjectPool<STChemin, CSourceComptee, 4096>;
  // Eight bytes of each block are not available to slots: with a 32-byte STChemin, 4088 / 32 gives
  // 127 whole slots.
  EXPECT_EQ(CPool::kPAR_BLOC, (4096 - 8) / sizeof(STChemin));
  {
    CPool cl;
    std::vector<STChemin*> tab;
    // Fills the first block exactly, so that the next Create has to open a second one.
    for (unsigned long i = 0; i < CPool::kPAR_BLOC; ++i) tab.push_back(cl.Create(static_cast<double>(i)));
    EXPECT_EQ(cl.nGetNbBlocs(), 1);
    EXPECT_EQ(std::set<STChemin*>(tab.begin(), tab.end()).size(), tab.size());
    EXPECT_EQ(tab[1] - tab[0], 1);  // in address order
    STChemin* p = cl.Create(-1.0);
    EXPECT_EQ(cl.nGetNbBlocs(), 2);
    cl.Release(tab[3]);
    // The second block still has unused slots, yet the released one is taken first.
    STChemin* q = cl.Create(7.0);
    EXPECT_EQ(q, tab[3]);
    EXPECT_EQ(q->dCout, 7.0);
    // The constructor ran anew in the reused slot, so nothing of its former content shows through.
    EXPECT_EQ(q->pLien, nullptr);
    cl.Release(p);
    cl.Release(nullptr);
    EXPECT_EQ(cl.nGetNbBlocs(), 2);  // blocks stay with the pool
    EXPECT_EQ(CSourceComptee::s_nBlocs, 2);
  }
  // Objects were still alive in both blocks; the pool's end returns the blocks all the same.
  EXPECT_EQ(CSourceComptee::s_nBlocs, 0);
}

// A source whose Free takes the size, as a recycler of one size does.
struct CSourceTaillee {
  static inline std::vector<unsigned long> s_tabDemandes;
  static inline std::vector<unsigned long> s_tabRendues;
  static void* Allocate(unsigned long n) {
    s_tabDemandes.push_back(n);
    return CMallocAllocator::Allocate(n);
  }
  static void Free(void* p, unsigned long n) {
    s_tabRendues.push_back(n);
    CMallocAllocator::Free(p);
  }
};

TEST(ObjectPool, EveryBlockIsBlockSizeAndASizedSourceIsGivenItBack) {
  using CPool = CXObjectPool<STChemin, CSourceTaillee, 1010>;
  // The vectors are static and outlive a run, so a repeated run must start from empty ones.
  CSourceTaillee::s_tabDemandes.clear();
  CSourceTaillee::s_tabRendues.clear();
  {
    CPool cl;
    // The slots leave room at the block's end (1000 - 8 is no multiple of
    // the slot); the block asked is the whole size all the same.
    ASSERT_NE((1010 - 8) % sizeof(STChemin), 0u);
    // The <= asks for one object more than a block holds: with 32-byte slots 1002 / 32 is 31, and
    // the 32nd object opens the second block.
    for (unsigned long i = 0; i <= CPool::kPAR_BLOC; ++i) cl.Create(static_cast<double>(i));
    EXPECT_EQ(cl.nGetNbBlocs(), 2);
  }
  EXPECT_EQ(CSourceTaillee::s_tabDemandes, (std::vector<unsigned long>{1010, 1010}));
  EXPECT_EQ(CSourceTaillee::s_tabRendues, (std::vector<unsigned long>{1010, 1010}));
}

TEST(ObjectPool, APoolOverTheRecyclerTakesTheBlockTheOneBeforeGaveBack) {
  using CSource = CAllocateurRecycle<4096, 16>;
  using CPool = CXObjectPool<STChemin, CSource, 4096>;
  // The recycler belongs to the source type and outlives the pools, so it may already hold blocks;
  // later counts are relative to this one.
  const std::size_t nAvant = CSource::clRecycleur().nGetNbLibres();
  STChemin* pPremier = nullptr;
  {
    CPool cl;
    // Kept for its address alone: the object is gone by the time the second pool is compared with
    // it.
    pPremier = cl.Create(1.0);
    // A free block is used if there is one: 3 would become 2, while 0 stays 0.
    EXPECT_EQ(CSource::clRecycleur().nGetNbLibres(), nAvant > 0 ? nAvant - 1 : 0);
  }
  ASSERT_EQ(CSource::clRecycleur().nGetNbLibres(), nAvant > 0 ? nAvant : 1);
  CPool cl;
  // The same block, its first slot first.
  EXPECT_EQ(cl.Create(2.0), pPremier);
  EXPECT_EQ(cl.nGetNbBlocs(), 1);
}

struct STRefuse {
  STRefuse() { throw std::runtime_error("no"); }
  char tab[40];
};

TEST(RegionAllocatorCreate, BuildsInItsBlocksAndGivesBackAFailedOne) {
  CRegionAllocator<CMallocAllocator, 4096> cl;
  STChemin* p = cl.Create<STChemin>(2.5);
  EXPECT_EQ(p->dCout, 2.5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
  // The constructor throws after the block was obtained; Create must release that block and let
  // the exception through.
  EXPECT_THROW(cl.Create<STRefuse>(), std::runtime_error);
  // The refused block is free again: the next object takes it, just after
  // the first.
  STChemin* q = cl.Create<STChemin>(3.5);
  // Had the refused block stayed in use, q would lie further on by its 48 bytes (40 rounded up to
  // 16) and one more header.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(q) - reinterpret_cast<unsigned char*>(p),
            static_cast<long>(32 + sizeof(CRegionAllocator<>::_stBLOC)));
  cl.Destroy(p);
  cl.Destroy(q);
  EXPECT_EQ(cl.nGetNbRegions(), 1);
}

TEST(IntrusiveLists, SingleWithTailAndDouble) {
  STChemin a(1), b(2), c(3);
  CIntrusiveSingleLinkedList<STChemin, STChemin*, &STChemin::pLien, true> cl;
  cl.AjouteFin(&a);
  cl.AjouteFin(&b);
  cl.AjouteDebut(&c);
  EXPECT_EQ(cl.nGetNombre(), 3);
  EXPECT_EQ(cl.pPremier(), &c);
  EXPECT_EQ(cl.pDernier(), &b);
  // b is the tail, so its removal must also move the tail back to a.
  EXPECT_TRUE(cl.bRetire(&b));
  EXPECT_FALSE(cl.bRetire(&b));
  EXPECT_EQ(cl.pDernier(), &a);
  CIntrusiveSingleLinkedList<STChemin, STChemin*, &STChemin::pLien, true> clAutre;
  clAutre.AjouteFin(&b);
  cl.Concatene(clAutre);
  EXPECT_TRUE(clAutre.bVide());
  EXPECT_EQ(cl.pDernier(), &b);
  EXPECT_EQ(cl.pRetireDebut(), &c);
  EXPECT_EQ(cl.pRetireDebut(), &a);
  EXPECT_EQ(cl.pRetireDebut(), &b);
  EXPECT_EQ(cl.pRetireDebut(), nullptr);
  EXPECT_EQ(cl.pDernier(), nullptr);
  CIntrusiveSingleLinkedList<STChemin, STChemin*, &STChemin::pLien, false> clSimple;
  static_assert(sizeof(clSimple) == sizeof(void*));
  clSimple.AjouteDebut(&a);
  clSimple.AjouteDebut(&b);
  EXPECT_EQ(clSimple.pPremier(), &b);
  EXPECT_EQ(clSimple.pSuivant(&b), &a);

  CIntrusiveDoubleLinkedList<STChemin, &STChemin::lien> clDouble;
  clDouble.AjouteFin(&a);
  clDouble.AjouteFin(&b);
  clDouble.AjouteDebut(&c);
  // a stands between c and b, so the two neighbours must be joined to each other.
  clDouble.Retire(&a);
  EXPECT_EQ(clDouble.nGetNombre(), 2);
  EXPECT_EQ(clDouble.pPremier(), &c);
  EXPECT_EQ(clDouble.pSuivant(&c), &b);
  EXPECT_EQ(clDouble.pPrecedent(&b), &c);
  clDouble.Retire(&b);
  EXPECT_EQ(clDouble.pDernier(), &c);
  clDouble.Retire(&c);
  EXPECT_TRUE(clDouble.bVide());
  // a was followed by b when it was removed, so null here shows that Retire cleared the node's own
  // link.
  EXPECT_EQ(a.lien.pSuivant, nullptr);
}

}  // namespace

}  // namespace vj
