#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "tests/support/EchecAllocation.h"
#include "util/containers/CAllocateurRecycle.h"
#include "util/containers/CBlockAllocator.h"
#include "util/containers/CRegionAllocator.h"

namespace vj {
namespace {

using CRegion = CRegionAllocator<CMallocAllocator, 4096>;
constexpr unsigned long kEntete = sizeof(CRegion::_stBLOC);

unsigned char* Octets(void* p) { return static_cast<unsigned char*>(p); }

// A policy that runs out of memory on demand.
struct CAllocateurAvare {
  static inline bool ms_bEchec = false;
  static void* Allocate(unsigned long n) { return ms_bEchec ? nullptr : XMALLOC_pNew_(n); }
  static void Free(void* p) { XMALLOC_Del_(p); }
};

TEST(CRegionAllocator, TwoRequestsShareARegionAndMergeOnce) {
  CRegion r;
  void* a = r.Allocate(100);
  void* b = r.Allocate(50);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(r.nGetNbRegions(), 1);
  EXPECT_EQ(Octets(b), Octets(a) + 112 + kEntete);  // 100 rounded to 16, then b's header
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
  std::memset(a, 1, 100);
  std::memset(b, 2, 50);

  r.Release(a);  // its next block is in use: no merge
  r.Release(b);  // merges into a's free block, and only that
  const CRegion::_stBLOC* premier = r.pGetRegion()->pPremier;
  ASSERT_TRUE(premier->bLibre);
  EXPECT_EQ(premier->nTaille, 112 + kEntete + 64);
  ASSERT_NE(premier->pSuivant, nullptr);
  EXPECT_TRUE(premier->pSuivant->bLibre);  // the free rest stays a block of its own
  EXPECT_EQ(premier->pSuivant->pSuivant, nullptr);

  // The merged block serves a request that neither part could.
  EXPECT_EQ(r.Allocate(224), a);
  // A larger one comes from the rest, after b's old place.
  void* c = r.Allocate(300);
  EXPECT_GT(Octets(c), Octets(b));
  EXPECT_EQ(r.nGetNbRegions(), 1);
}

TEST(CRegionAllocator, FreeFigureAndNewRegions) {
  CRegion r;
  void* a = r.Allocate(4000);  // the first region's only block (no split)
  EXPECT_EQ(r.pGetRegion()->nLibre, 0u);
  void* b = r.Allocate(16);  // does not fit: a new region, now the newest
  EXPECT_EQ(r.nGetNbRegions(), 2);
  void* gros = r.Allocate(10000);  // a region sized for it
  ASSERT_NE(gros, nullptr);
  EXPECT_EQ(r.nGetNbRegions(), 3);
  EXPECT_GE(r.pGetRegion()->nTailleData, 10000u);
  std::memset(gros, 0, 10000);
  r.Release(a);
  void* c = r.Allocate(3000);  // regions searched from the newest: b's region
  EXPECT_GT(Octets(c), Octets(b));
  EXPECT_LT(Octets(c), Octets(b) + 4096);
  // Neither newer region has the room: the oldest serves it from a's block.
  EXPECT_EQ(r.Allocate(3950), a);
  r.Release(b);
  r.Release(nullptr);
  EXPECT_EQ(r.nGetNbRegions(), 3);
}

TEST(CRegionAllocator, RandomWorkloadKeepsBlocksApart) {
  CRegion r;
  std::mt19937 gen(5);
  struct Bloc {
    unsigned char* p;
    unsigned long n;
    unsigned char motif;
  };
  std::vector<Bloc> vivants;
  for (int i = 0; i < 5000; ++i) {
    if (!vivants.empty() && gen() % 3 == 0) {
      const size_t k = gen() % vivants.size();
      const Bloc b = vivants[k];
      for (unsigned long j = 0; j < b.n; ++j) ASSERT_EQ(b.p[j], b.motif);
      r.Release(b.p);
      vivants.erase(vivants.begin() + static_cast<long>(k));
    } else {
      const unsigned long n = 1 + gen() % 600;
      unsigned char* p = Octets(r.Allocate(n));
      ASSERT_NE(p, nullptr);
      const unsigned char motif = static_cast<unsigned char>(i);
      std::memset(p, motif, n);
      vivants.push_back({p, n, motif});
    }
  }
  for (const Bloc& b : vivants) {
    for (unsigned long j = 0; j < b.n; ++j) ASSERT_EQ(b.p[j], b.motif);
  }
}

TEST(CRegionAllocator, NoMemoryGivesNull) {
  CRegionAllocator<CAllocateurAvare, 4096> r;
  CAllocateurAvare::ms_bEchec = true;
  EXPECT_EQ(r.Allocate(10), nullptr);
  EXPECT_EQ(r.Allocate(~0ul), nullptr);  // size computation would overflow
  CAllocateurAvare::ms_bEchec = false;
  EXPECT_NE(r.Allocate(10), nullptr);
}

// A region allocator over the recycling policy: its regions of the policy's
// size go back to the recycler at its end and the next allocator's first
// region is the last one given back; a larger region (a request past the
// region size) is the heap's both ways; a refusal gives null on both roads;
// blocks carved from a recycled region are as from a new one.
TEST(CRegionAllocator, RegionsOfThePolicysSizeAreRecycled) {
  using CPolitique = CAllocateurRecycle<4096, 2>;
  using CRegionRecyclee = CRegionAllocator<CPolitique, 4096>;
  CRecycleurMemoire& cl = CPolitique::clRecycleur();
  CRecycleurMemoire::s_VideTout();
  const void* pPremiere = nullptr;
  {
    CRegionRecyclee r;
    void* a = r.Allocate(100);
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x3C, 100);
    pPremiere = r.pGetRegion();
    EXPECT_EQ(r.pGetRegion()->nTailleData + sizeof(CRegionRecyclee::_stREGION), 4096u);
    void* pGrand = r.Allocate(10000);  // a region of its own, larger
    ASSERT_NE(pGrand, nullptr);
    std::memset(pGrand, 0x4D, 10000);
    EXPECT_EQ(r.nGetNbRegions(), 2);
    EXPECT_EQ(cl.nGetNbLibres(), 0u);
  }
  EXPECT_EQ(cl.nGetNbLibres(), 1u);  // the large one went to the heap
  {
    CRegionRecyclee r;
    void* a = r.Allocate(200);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<const void*>(r.pGetRegion()), pPremiere);
    EXPECT_EQ(cl.nGetNbLibres(), 0u);
    CRegion clNeuve;  // the same request in a region of the heap
    ASSERT_NE(clNeuve.Allocate(200), nullptr);
    EXPECT_EQ(r.pGetRegion()->nLibre, clNeuve.pGetRegion()->nLibre);
    EXPECT_EQ(r.pGetRegion()->nTailleData, clNeuve.pGetRegion()->nTailleData);
    void* b = r.Allocate(300);
    ASSERT_NE(b, nullptr);
    std::memset(a, 1, 200);
    std::memset(b, 2, 300);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Octets(a)[i], 1);
    r.Release(a);
    r.Release(b);
  }
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  {
    test::CEchecAllocation echec(0);
    EXPECT_EQ(CPolitique::Allocate(4096), nullptr);
    EXPECT_EQ(CPolitique::Allocate(5000), nullptr);
    CRegionRecyclee r;
    EXPECT_EQ(r.Allocate(10), nullptr);
  }
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  CRecycleurMemoire::s_VideTout();
}

TEST(CBlockAllocator, LargeRequestGetsItsOwnBlock) {
  CBlockAllocator<4096, 1, CMallocAllocator> b;
  unsigned char* p1 = Octets(b.Allocate(10));
  unsigned char* p2 = Octets(b.Allocate(5000));
  unsigned char* p3 = Octets(b.Allocate(7));
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p3, p1 + 10);  // alignment 1: not rounded; same current block
  EXPECT_EQ(b.nGetNbBlocs(), 2);
  std::memset(p2, 0xAB, 5000);
  // The current block fills, then a new one becomes current.
  unsigned char* p4 = Octets(b.Allocate(4096 - 8 - 17));
  EXPECT_EQ(p4, p3 + 7);
  unsigned char* p5 = Octets(b.Allocate(1));
  EXPECT_EQ(b.nGetNbBlocs(), 3);
  EXPECT_EQ(p5, b.pGetBloc() + 8);
}

TEST(CBlockAllocator, FirstRequestLargerThanABlock) {
  CBlockAllocator<4096, 1, CMallocAllocator> b;
  unsigned char* p = Octets(b.Allocate(6000));
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 6000);
  unsigned char* q = Octets(b.Allocate(3));  // no room left: a new block
  EXPECT_EQ(b.nGetNbBlocs(), 2);
  EXPECT_EQ(q, b.pGetBloc() + 8);
}

TEST(CBlockAllocator, AlignmentAndNoMemory) {
  CBlockAllocator<4096, 8, CMallocAllocator> b;
  unsigned char* p = Octets(b.Allocate(3));
  unsigned char* q = Octets(b.Allocate(3));
  EXPECT_EQ(q, p + 8);
  CBlockAllocator<4096, 1, CAllocateurAvare> c;
  CAllocateurAvare::ms_bEchec = true;
  EXPECT_EQ(c.Allocate(10), nullptr);
  EXPECT_EQ(c.Allocate(~0ul), nullptr);
  CAllocateurAvare::ms_bEchec = false;
  EXPECT_NE(c.Allocate(10), nullptr);
}

// A block source that records the blocks it gives and takes back.
struct CSourceComptee {
  static inline std::map<void*, unsigned long>* ms_pVivants = nullptr;
  static inline std::vector<unsigned long>* ms_pTailles = nullptr;
  static inline int ms_nLiberations = 0;
  static void* Allocate(unsigned long n) {
    void* p = XMALLOC_pNew_(n);
    (*ms_pVivants)[p] = n;
    ms_pTailles->push_back(n);
    return p;
  }
  static void Free(void* p) {
    EXPECT_EQ(ms_pVivants->erase(p), 1u);  // once each
    ++ms_nLiberations;
    XMALLOC_Del_(p);
  }
};

class CBlockAllocatorMachine : public ::testing::Test {
 protected:
  using CAllocateur = CBlockAllocator<4096, 8, CSourceComptee>;
  void SetUp() override {
    CSourceComptee::ms_pVivants = &m_vivants;
    CSourceComptee::ms_pTailles = &m_tailles;
    CSourceComptee::ms_nLiberations = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(m_vivants.empty());
    CSourceComptee::ms_pVivants = nullptr;
    CSourceComptee::ms_pTailles = nullptr;
  }
  std::map<void*, unsigned long> m_vivants;
  std::vector<unsigned long> m_tailles;
};

TEST_F(CBlockAllocatorMachine, SmallRequestsAreAlignedToEight) {
  CAllocateur a;
  unsigned char* p1 = Octets(a.Allocate(1));
  unsigned char* p2 = Octets(a.Allocate(1));
  unsigned char* p3 = Octets(a.Allocate(8));
  const unsigned char* bloc = a.pGetBloc();
  EXPECT_EQ(p1, bloc + 8);
  EXPECT_EQ(p2, bloc + 16);
  EXPECT_EQ(p3, bloc + 24);
  EXPECT_EQ(a.pGetCurseur(), bloc + 32);
  EXPECT_EQ(m_tailles, (std::vector<unsigned long>{4096}));
}

TEST_F(CBlockAllocatorMachine, AFullBlockThenANewOne) {
  CAllocateur a;
  unsigned char* p = Octets(a.Allocate(4088));
  EXPECT_EQ(p, a.pGetBloc() + 8);
  EXPECT_EQ(m_tailles, (std::vector<unsigned long>{4096}));
  const unsigned char* premier = a.pGetBloc();
  unsigned char* q = Octets(a.Allocate(1));
  EXPECT_NE(a.pGetBloc(), premier);
  EXPECT_EQ(q, a.pGetBloc() + 8);
  EXPECT_EQ(m_tailles, (std::vector<unsigned long>{4096, 4096}));
}

TEST_F(CBlockAllocatorMachine, LargeRequestBehindTheHead) {
  CAllocateur a;
  unsigned char* p1 = Octets(a.Allocate(10));
  unsigned char* gros = Octets(a.Allocate(5000));
  unsigned char* p2 = Octets(a.Allocate(3));
  EXPECT_EQ(m_tailles, (std::vector<unsigned long>{4096, 5008}));
  EXPECT_EQ(p2, p1 + 16);  // still cut from the head
  std::memset(gros, 0xAB, 5000);
  EXPECT_EQ(a.nGetNbBlocs(), 2);

  CAllocateur b;
  unsigned char* premier = Octets(b.Allocate(5000));
  EXPECT_EQ(premier, b.pGetBloc() + 8);
  b.Allocate(1);  // the large head has no room: a new block
  EXPECT_EQ(m_tailles, (std::vector<unsigned long>{4096, 5008, 5008, 4096}));
}

TEST_F(CBlockAllocatorMachine, FreeingAllGivesEveryBlockBackOnce) {
  {
    CBlockAllocator<4096, 8, CSourceComptee> a;
    std::mt19937 gen(3);
    for (int i = 0; i < 200; ++i) {
      const unsigned long n = gen() % 3 == 0 ? 3000 + gen() % 6000 : gen() % 300;
      unsigned char* p = Octets(a.Allocate(n));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
      std::memset(p, 0x5A, n);
    }
    const int nBlocs = a.nGetNbBlocs();
    EXPECT_EQ(static_cast<size_t>(nBlocs), m_tailles.size());
    a.LibereTout();
    EXPECT_EQ(CSourceComptee::ms_nLiberations, nBlocs);
    EXPECT_EQ(a.pGetBloc(), nullptr);
    a.Allocate(1);  // usable again; the destructor frees this one
  }
  EXPECT_EQ(static_cast<size_t>(CSourceComptee::ms_nLiberations), m_tailles.size());
}

TEST(CBlockAllocator, MachineBlockSource) {
  CBlockAllocator<40960, 8, CLMAAlloc> a;
  void* p = a.Allocate(40000);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0, 40000);
  void* q = a.Allocate(2000);  // 952 bytes left: a new block
  EXPECT_EQ(q, a.pGetBloc() + 8);
  EXPECT_EQ(a.nGetNbBlocs(), 2);
}

}  // namespace
}  // namespace vj
