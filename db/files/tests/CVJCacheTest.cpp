// The block cache: sizes of the engine's zone, admission and eviction by
// age and by holders, modified blocks written before they go, obsolete
// blocks read again in place, files flushed alone, and a zone of limit 0.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"

namespace vj::test {

namespace {

struct STJournalBlocs {
  int nLectures = 0;
  int nEcritures = 0;
  int nDetruits = 0;
  bool bEchecLecture = false;
};

class CBlocTest : public CVJBlock {
 public:
  CBlocTest(STJournalBlocs* p, u32 nTaille) : m_nTaille(nTaille), m_p(p) {}
  ~CBlocTest() override { ++m_p->nDetruits; }
  void xRead(i64 oOffset) override {
    if (m_p->bEchecLecture) throw std::runtime_error("read");
    if (oOffset != -1) m_oOffset = oOffset;
    ++m_p->nLectures;
    m_bObsolete = false;
  }
  void xWrite() override {
    ++m_p->nEcritures;
    SetModified(false);
  }
  u32 dwSizeOf() const override { return m_nTaille; }
  bool xbObsolete() override { return m_bObsolete; }
  CVJBlock* xpclGetSame() const override {
    auto* pcl = new CBlocTest(m_p, m_nTaille);
    pcl->SetFile(m_pclFile);
    pcl->SetOffset(m_oOffset);
    return pcl;
  }
  bool m_bObsolete = false;
  u32 m_nTaille;

 private:
  STJournalBlocs* m_p;
};

class CAccesTest : public CVJCacheAccess {
 public:
  CAccesTest(STJournalBlocs* p, u32 nTaille) : m_p(p), m_nTaille(nTaille) {}
  CVJBlock* xpclCreateNewBlock(void* /*pParameter*/) override { return new CBlocTest(m_p, m_nTaille); }

 private:
  STJournalBlocs* m_p;
  u32 m_nTaille;
};

// An access that fills again, as blocks of its own size, the blocks the
// cache would evict (all but those of the size it refuses).
class CAccesRemplissant : public CAccesTest {
 public:
  CAccesRemplissant(STJournalBlocs* p, u32 nTaille, u32 nRefusee = 0)
      : CAccesTest(p, nTaille), m_nTaille(nTaille), m_nRefusee(nRefusee) {}
  u64 nGetNewBlockSize(void* /*pParameter*/) const override { return m_nTaille; }
  bool bCanRefillBlock(const CVJBlock* pclBlock, void* /*pParameter*/) const override {
    return pclBlock->dwSizeOf() != m_nRefusee;
  }
  void xRefillBlock(CVJBlock* pclBlock, void* /*pParameter*/) override {
    ++nRemplis;
    auto* pcl = static_cast<CBlocTest*>(pclBlock);
    pcl->m_bObsolete = false;
    pcl->m_nTaille = m_nTaille;
    pcl->SetModified(false);
  }
  int nRemplis = 0;

 private:
  u32 m_nTaille;
  u32 m_nRefusee;
};

CXFile* pclFichier(int n) {
  static int s_a[4];
  return reinterpret_cast<CXFile*>(&s_a[n]);
}

// The offsets of the age list, oldest first.
std::vector<i64> tabAges(const CVJCacheZone& cl) {
  std::vector<i64> tab;
  for (CVJBlock* p = cl.pclGetOldest(); p != nullptr; p = p->m_pclPlusRecent) tab.push_back(p->oGetOffset());
  return tab;
}

}  // namespace

TEST(CVJCache, EngineZoneSizes) {
  CVJCache cl(3145728, 1, 100, 4000);
  EXPECT_EQ(cl.pclGetZone()->nGetLimit(), 3145700u);
  EXPECT_EQ(cl.pclGetZone()->nGetBucketCount(), 263u);
  EXPECT_EQ(cl.pclGetZone()->nGetLargestBlockSize(), 65000u);
  CQBManager clManager;
  ASSERT_TRUE(clManager.bInit());
  ASSERT_NE(CVJCacheAccess::mg_pclCache, nullptr);
  EXPECT_EQ(CVJCacheAccess::mg_pclCache->pclGetZone()->nGetLimit(), 3145700u);
  clManager.Term();
  EXPECT_EQ(CVJCacheAccess::mg_pclCache, nullptr);
}

TEST(CVJCache, LargestBlockIsNotCached) {
  STJournalBlocs st;
  CVJCacheZone cl(3145700, 65000, 4000, CVJCacheZone::HASH_NDX);
  for (u32 nTaille : {65000u, 64999u}) {
    CAccesTest clAcces(&st, nTaille);
    CVJBlock* pcl = nullptr;
    cl.xGet(&clAcces, pclFichier(0), nTaille, &pcl, nullptr);
    ASSERT_NE(pcl, nullptr);
    CVJBlock* pclTrouve = nullptr;
    EXPECT_EQ(cl.xbFind(pclFichier(0), nTaille, &pclTrouve), nTaille == 64999u) << nTaille;
    pcl->dwRelease();
  }
  EXPECT_EQ(cl.nGetUsedSize(), 64999u);
  EXPECT_EQ(st.nDetruits, 1);
}

TEST(CVJCache, LimitZeroCachesNothing) {
  STJournalBlocs st;
  CVJCacheZone cl(0, 65000, 4000, CVJCacheZone::HASH_NDX);
  EXPECT_FALSE(cl.bHasTable());
  CAccesTest clAcces(&st, 100);
  for (int i = 0; i < 2; ++i) {
    CVJBlock* pcl = nullptr;
    cl.xGet(&clAcces, pclFichier(0), 2048, &pcl, nullptr);
    pcl->SetModified(true);
    cl.xSet(pcl, false);
    pcl->dwRelease();
  }
  CVJBlock* pcl = nullptr;
  EXPECT_FALSE(cl.xbFind(pclFichier(0), 2048, &pcl));
  EXPECT_EQ(st.nLectures, 2);
  EXPECT_EQ(st.nEcritures, 2);
  EXPECT_EQ(st.nDetruits, 2);
}

TEST(CVJCache, EvictsOldestFreeBlockAndWritesItFirst) {
  STJournalBlocs st;
  CVJCacheZone cl(300, 65000, 100, CVJCacheZone::HASH_NDX);
  CAccesTest clAcces(&st, 100);
  std::vector<CVJBlock*> tab(3);
  for (int i = 0; i < 3; ++i) cl.xGet(&clAcces, pclFichier(0), i * 4096, &tab[i], nullptr);
  EXPECT_EQ(cl.nGetUsedSize(), 300u);
  // Every block held: a new one comes back uncached, the used size kept.
  CVJBlock* pclNouveau = nullptr;
  cl.xGet(&clAcces, pclFichier(0), 99 * 4096, &pclNouveau, nullptr);
  ASSERT_NE(pclNouveau, nullptr);
  EXPECT_EQ(pclNouveau->dwGetRefCount(), 1u);
  EXPECT_EQ(cl.nGetUsedSize(), 300u);
  EXPECT_EQ(cl.nGetBlockCount(), 3u);
  pclNouveau->dwRelease();
  // Block 1 freed and modified, block 0 still held: block 1 goes, written.
  tab[1]->SetModified(true);
  tab[1]->dwRelease();
  CVJBlock* pclAutre = nullptr;
  cl.xGet(&clAcces, pclFichier(0), 7 * 4096, &pclAutre, nullptr);
  EXPECT_EQ(st.nEcritures, 1);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{0, 2 * 4096, 7 * 4096}));
  // Handing back moves a block to the newest end.
  cl.xSet(tab[0], false);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{2 * 4096, 7 * 4096, 0}));
  tab[0]->dwRelease();
  tab[2]->dwRelease();
  pclAutre->dwRelease();
}

// A block that left the zone is never answered again from where it was
// found before: asked again, it is read again, a new block.
TEST(CVJCache, AnEvictedBlockIsReadAgain) {
  STJournalBlocs st;
  CVJCacheZone cl(300, 65000, 100, CVJCacheZone::HASH_NDX);
  CAccesTest clAcces(&st, 100);
  for (int nFois = 0; nFois < 2; ++nFois) {
    for (int i = 0; i < 4; ++i) {
      CVJBlock* pcl = nullptr;
      cl.xGet(&clAcces, pclFichier(0), i * 833, &pcl, nullptr);
      pcl->dwRelease();
    }
  }
  // Each pass read the four blocks: the fourth put out the first, and so on.
  EXPECT_EQ(st.nLectures, 8);
  EXPECT_EQ(st.nDetruits, 5);
  CVJBlock* pcl = nullptr;
  EXPECT_FALSE(cl.xbFind(pclFichier(0), 0, &pcl));
  ASSERT_TRUE(cl.xbFind(pclFichier(0), 3 * 833, &pcl));
  EXPECT_EQ(pcl->oGetOffset(), 3 * 833);
}

TEST(CVJCache, ObsoleteBlockIsReadAgainInPlace) {
  STJournalBlocs st;
  CVJCacheZone cl(1000, 65000, 100, CVJCacheZone::HASH_FIC);
  CAccesTest clAcces(&st, 100);
  CVJBlock* a = nullptr;
  CVJBlock* b = nullptr;
  cl.xGet(&clAcces, pclFichier(0), 10, &a, nullptr);
  cl.xGet(&clAcces, pclFichier(0), 20, &b, nullptr);
  static_cast<CBlocTest*>(a)->m_bObsolete = true;
  CVJBlock* pcl = nullptr;
  cl.xGet(&clAcces, pclFichier(0), 10, &pcl, nullptr);
  EXPECT_EQ(pcl, a);
  EXPECT_EQ(st.nLectures, 3);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{10, 20}));
  EXPECT_EQ(a->dwGetRefCount(), 3u);
  pcl->dwRelease();
  a->dwRelease();
  b->dwRelease();
}

TEST(CVJCache, SetReplacesAnotherBlockOfTheSameKey) {
  STJournalBlocs st;
  CVJCacheZone cl(1000, 65000, 100, CVJCacheZone::HASH_GENERIQUE);
  CAccesTest clAcces(&st, 100);
  CVJBlock* a = nullptr;
  cl.xGet(&clAcces, pclFichier(0), 10, &a, nullptr);
  a->SetModified(true);
  a->dwRelease();
  auto* pclNouveau = new CBlocTest(&st, 150);
  pclNouveau->dwAddRef();
  pclNouveau->SetFile(pclFichier(0));
  pclNouveau->SetOffset(10);
  cl.xSet(pclNouveau, false);
  EXPECT_EQ(st.nEcritures, 0);  // the replaced block is not written
  EXPECT_EQ(st.nDetruits, 1);
  EXPECT_EQ(cl.nGetUsedSize(), 150u);
  CVJBlock* pcl = nullptr;
  ASSERT_TRUE(cl.xbFind(pclFichier(0), 10, &pcl));
  EXPECT_EQ(pcl, pclNouveau);
  pclNouveau->dwRelease();
}

TEST(CVJCache, FlushDropsOneFileOnly) {
  STJournalBlocs st;
  CVJCacheZone cl(10000, 65000, 100, CVJCacheZone::HASH_NDX);
  CAccesTest clPetit(&st, 100);
  CAccesTest clGrand(&st, 300);
  for (int i = 0; i < 4; ++i) {
    CVJBlock* pcl = nullptr;
    cl.xGet(i % 2 ? &clGrand : &clPetit, pclFichier(i % 2), i, &pcl, nullptr);
    pcl->SetModified(true);
    pcl->dwRelease();
  }
  cl.Flush(pclFichier(0));
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{1, 3}));
  EXPECT_EQ(cl.nGetUsedSize(), 600u);
  EXPECT_EQ(st.nEcritures, 0);
  CVJBlock* pcl = nullptr;
  EXPECT_FALSE(cl.xbFind(pclFichier(0), 0, &pcl));
  EXPECT_TRUE(cl.xbFind(pclFichier(1), 3, &pcl));
}

// The blocks found by key are exactly the blocks on the age list, through
// random gets, hand-backs of replacing blocks, evictions and flushes of
// several files, many keys sharing their buckets: every lookup agrees with
// the list, and a block found is the one of its key; the same when the
// access fills the blocks the zone would evict.
TEST(CVJCache, LookupsAgreeWithTheCachedBlocksThroughRandomChanges) {
  for (const bool bRemplit : {false, true}) {
    SCOPED_TRACE(bRemplit);
    STJournalBlocs st;
    CVJCacheZone cl(40 * 100, 65000, 100, CVJCacheZone::HASH_NDX);
    CAccesTest clSimple(&st, 100);
    CAccesRemplissant clRemplissant(&st, 100);
    CVJCacheAccess& clAcces = bRemplit ? static_cast<CVJCacheAccess&>(clRemplissant) : clSimple;
    std::mt19937 gen(777);
    for (int nTour = 0; nTour < 20000; ++nTour) {
      CXFile* pclF = pclFichier(static_cast<int>(gen() % 3));
      const i64 o = static_cast<i64>(gen() % 90) * 833;
      const u32 r = gen() % 20;
      if (r == 0) {
        cl.Flush(pclF);
      } else if (r == 1) {
        auto* pclNouveau = new CBlocTest(&st, 100);
        pclNouveau->dwAddRef();
        pclNouveau->SetFile(pclF);
        pclNouveau->SetOffset(o);
        cl.xSet(pclNouveau, false);
        pclNouveau->dwRelease();
      } else {
        CVJBlock* pcl = nullptr;
        cl.xGet(&clAcces, pclF, o, &pcl, nullptr);
        ASSERT_EQ(pcl->pclGetFile(), pclF);
        ASSERT_EQ(pcl->oGetOffset(), o);
        pcl->dwRelease();
      }
      if (nTour % 500 != 0) continue;
      std::set<std::pair<const CXFile*, i64>> setListe;
      for (CVJBlock* p = cl.pclGetOldest(); p != nullptr; p = p->m_pclPlusRecent)
        setListe.insert({p->pclGetFile(), p->oGetOffset()});
      EXPECT_EQ(setListe.size(), cl.nGetBlockCount());
      for (int f = 0; f < 3; ++f) {
        for (i64 i = 0; i < 90; ++i) {
          CVJBlock* pcl = nullptr;
          const bool b = cl.xbFind(pclFichier(f), i * 833, &pcl);
          ASSERT_EQ(b, setListe.count({pclFichier(f), i * 833}) != 0) << nTour;
          if (b) EXPECT_EQ(pcl->oGetOffset(), i * 833);
        }
      }
    }
    if (bRemplit) EXPECT_GT(clRemplissant.nRemplis, 0);
  }
}

// A block that a holder keeps (as a tree keeps its root and a browse's
// leaf) tells whether it is still the block the zone answers for its key:
// through random gets, hand-backs of replacing blocks, evictions of the
// others and flushes, with an access that refills evicted blocks or not;
// a block too large to cache never says so, nor any block once the zone
// is emptied.
TEST(CVJCache, AHeldBlockTellsWhetherItIsStillTheCachedOne) {
  for (const bool bRemplit : {false, true}) {
    SCOPED_TRACE(bRemplit);
    STJournalBlocs st;
    CVJCacheZone cl(30 * 100, 65000, 100, CVJCacheZone::HASH_NDX);
    CAccesTest clSimple(&st, 100);
    CAccesRemplissant clRemplissant(&st, 100);
    CVJCacheAccess& clAcces = bRemplit ? static_cast<CVJCacheAccess&>(clRemplissant) : clSimple;
    std::vector<CVJBlock*> tabTenus(4, nullptr);
    std::mt19937 gen(4242);
    int nEnCache = 0;
    int nLaches = 0;
    for (int nTour = 0; nTour < 20000; ++nTour) {
      CXFile* pclF = pclFichier(static_cast<int>(gen() % 2));
      const i64 o = static_cast<i64>(gen() % 60) * 833;
      const u32 r = gen() % 30;
      if (r == 0) {
        cl.Flush(pclF);
      } else if (r == 1) {
        auto* pclNouveau = new CBlocTest(&st, 100);
        pclNouveau->dwAddRef();
        pclNouveau->SetFile(pclF);
        pclNouveau->SetOffset(o);
        EXPECT_FALSE(pclNouveau->bEnCache());
        cl.xSet(pclNouveau, false);
        pclNouveau->dwRelease();
      } else {
        CVJBlock* pcl = nullptr;
        cl.xGet(&clAcces, pclF, o, &pcl, nullptr);
        // Kept in place of one of the held blocks, or given back.
        CVJBlock*& pclPlace = tabTenus[gen() % tabTenus.size()];
        if (gen() % 4 == 0) {
          if (pclPlace != nullptr) pclPlace->dwRelease();
          pclPlace = pcl;
        } else {
          pcl->dwRelease();
        }
      }
      for (CVJBlock* pclTenu : tabTenus) {
        if (pclTenu == nullptr) continue;
        CVJBlock* pclTrouve = nullptr;
        const bool bLui = cl.xbFind(pclTenu->pclGetFile(), pclTenu->oGetOffset(), &pclTrouve) && pclTrouve == pclTenu;
        ASSERT_EQ(pclTenu->bEnCache(), bLui) << nTour;
        (bLui ? nEnCache : nLaches) += 1;
      }
    }
    // Both answers were met many times.
    EXPECT_GT(nEnCache, 1000);
    EXPECT_GT(nLaches, 1000);
    cl.__InitCacheZone();
    for (CVJBlock*& pclTenu : tabTenus) {
      if (pclTenu == nullptr) continue;
      EXPECT_FALSE(pclTenu->bEnCache());
      pclTenu->dwRelease();
      pclTenu = nullptr;
    }
  }
  // Too large to cache: never the cached one.
  STJournalBlocs st;
  CVJCacheZone cl(3145700, 65000, 4000, CVJCacheZone::HASH_NDX);
  CAccesTest clAcces(&st, 65000);
  CVJBlock* pcl = nullptr;
  cl.xGet(&clAcces, pclFichier(0), 0, &pcl, nullptr);
  EXPECT_FALSE(pcl->bEnCache());
  pcl->dwRelease();
}

// A full zone that reads a new block fills the block it would evict for
// it (the oldest one nobody holds, written first when modified) instead of
// destroying it: the same blocks cached, the same sizes, no block lost.
TEST(CVJCache, FullZoneFillsTheBlockItWouldEvict) {
  STJournalBlocs st;
  CVJCacheZone cl(300, 65000, 100, CVJCacheZone::HASH_NDX);
  CAccesRemplissant clAcces(&st, 100);
  std::vector<CVJBlock*> tab(3);
  for (int i = 0; i < 3; ++i) cl.xGet(&clAcces, pclFichier(0), i * 4096, &tab[i], nullptr);
  EXPECT_EQ(clAcces.nRemplis, 0);  // room was left for each
  // Block 0 held, block 1 free and modified: block 1 is written and filled.
  CVJBlock* const pclAncien = tab[1];
  tab[1]->SetModified(true);
  tab[1]->dwRelease();
  CVJBlock* pcl = nullptr;
  cl.xGet(&clAcces, pclFichier(1), 7 * 4096, &pcl, nullptr);
  EXPECT_EQ(pcl, pclAncien);
  EXPECT_EQ(pcl->pclGetFile(), pclFichier(1));
  EXPECT_EQ(pcl->oGetOffset(), 7 * 4096);
  EXPECT_EQ(pcl->dwGetRefCount(), 2u);
  EXPECT_EQ(clAcces.nRemplis, 1);
  EXPECT_EQ(st.nEcritures, 1);
  EXPECT_EQ(st.nDetruits, 0);
  EXPECT_EQ(st.nLectures, 4);
  EXPECT_EQ(cl.nGetUsedSize(), 300u);
  EXPECT_EQ(cl.nGetBlockCount(), 3u);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{0, 2 * 4096, 7 * 4096}));
  CVJBlock* pclTrouve = nullptr;
  EXPECT_FALSE(cl.xbFind(pclFichier(0), 4096, &pclTrouve));
  ASSERT_TRUE(cl.xbFind(pclFichier(1), 7 * 4096, &pclTrouve));
  EXPECT_EQ(pclTrouve, pcl);
  pcl->dwRelease();
  // A larger block: the first block to go is filled, the next one evicted
  // as well for the room the larger block needs.
  CAccesRemplissant clGrand(&st, 200);
  tab[2]->dwRelease();
  cl.xGet(&clGrand, pclFichier(0), 9 * 4096, &pcl, nullptr);
  EXPECT_EQ(clGrand.nRemplis, 1);
  EXPECT_EQ(st.nDetruits, 1);
  EXPECT_EQ(cl.nGetUsedSize(), 300u);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{0, 9 * 4096}));
  pcl->dwRelease();
  // A block the access refuses is evicted and destroyed as before.
  CAccesRemplissant clRefus(&st, 200, 200);
  cl.xGet(&clRefus, pclFichier(0), 10 * 4096, &pcl, nullptr);
  EXPECT_EQ(clRefus.nRemplis, 0);
  EXPECT_EQ(st.nDetruits, 2);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{0, 10 * 4096}));
  pcl->dwRelease();
  // The read of a filled block fails: the block is destroyed, the error
  // passed on, the zone without it and consistent.
  st.bEchecLecture = true;
  tab[0]->dwRelease();
  pcl = nullptr;
  EXPECT_THROW(cl.xGet(&clAcces, pclFichier(0), 11 * 4096, &pcl, nullptr), std::runtime_error);
  EXPECT_EQ(pcl, nullptr);
  EXPECT_EQ(clAcces.nRemplis, 2);
  EXPECT_EQ(st.nDetruits, 3);
  EXPECT_EQ(cl.nGetUsedSize(), 200u);
  EXPECT_EQ(tabAges(cl), (std::vector<i64>{10 * 4096}));
  EXPECT_FALSE(cl.xbFind(pclFichier(0), 0, &pclTrouve));
}

TEST(CVJCache, FailedReadGivesNoBlock) {
  STJournalBlocs st;
  CVJCacheZone cl(1000, 65000, 100, CVJCacheZone::HASH_NDX);
  CAccesTest clAcces(&st, 100);
  st.bEchecLecture = true;
  CVJBlock* pcl = nullptr;
  EXPECT_THROW(cl.xGet(&clAcces, pclFichier(0), 0, &pcl, nullptr), std::runtime_error);
  EXPECT_EQ(pcl, nullptr);
  EXPECT_EQ(st.nDetruits, 1);
  EXPECT_EQ(cl.nGetUsedSize(), 0u);
}

// Threads that share the zone, each with a file of its own (its blocks used
// under its own lock, as a table's), read, change and hand back blocks while
// the others evict them, write them out and flush files: every read gives
// the last value written at its place, no block is lost or destroyed twice,
// and the used size stays within the limit and equals the cached blocks'.
namespace {

struct STDisqueFil {
  std::vector<u32> tabValeurs = std::vector<u32>(48, 0);
  std::atomic<int> nDetruits{0};
  std::atomic<int> nCrees{0};
};

class CBlocFil : public CVJBlock {
 public:
  explicit CBlocFil(STDisqueFil* p) : m_p(p) { m_p->nCrees.fetch_add(1); }
  ~CBlocFil() override { m_p->nDetruits.fetch_add(1); }
  void xRead(i64 oOffset) override {
    if (oOffset != -1) m_oOffset = oOffset;
    m_nValeur = m_p->tabValeurs[static_cast<std::size_t>(m_oOffset / 512)];
  }
  void xWrite() override {
    m_p->tabValeurs[static_cast<std::size_t>(m_oOffset / 512)] = m_nValeur;
    SetModified(false);
  }
  u32 dwSizeOf() const override { return 100; }
  bool xbObsolete() override { return false; }
  CVJBlock* xpclGetSame() const override {
    auto* pcl = new CBlocFil(m_p);
    pcl->SetFile(m_pclFile);
    pcl->SetOffset(m_oOffset);
    pcl->m_nValeur = m_nValeur;
    return pcl;
  }
  u32 m_nValeur = 0;

 private:
  STDisqueFil* m_p;
};

class CAccesFil : public CVJCacheAccess {
 public:
  explicit CAccesFil(STDisqueFil* p) : m_p(p) {}
  CVJBlock* xpclCreateNewBlock(void* /*pParameter*/) override { return new CBlocFil(m_p); }

 private:
  STDisqueFil* m_p;
};

}  // namespace

TEST(CVJCache, ThreadsSharingTheZoneSeeTheirLastWrites) {
  constexpr int kFILS = 4;
  constexpr int kTOURS = 20000;
  CVJCacheZone cl(24 * 100, 65000, 100, CVJCacheZone::HASH_NDX);
  std::vector<STDisqueFil> tabDisques(kFILS);
  std::vector<std::string> tabErreurs(kFILS);
  std::vector<std::thread> tabFils;
  for (int k = 0; k < kFILS; ++k) {
    tabFils.emplace_back([&, k] {
      STDisqueFil& d = tabDisques[static_cast<std::size_t>(k)];
      CAccesFil clAcces(&d);
      CXFile* const pclF = pclFichier(k);
      // What the file holds at each place, as this thread wrote it.
      std::vector<u32> tabAttendu(d.tabValeurs.size(), 0);
      std::vector<CVJBlock*> tabTenus(3, nullptr);
      std::mt19937 gen(100 + static_cast<unsigned>(k));
      for (int nTour = 0; nTour < kTOURS && tabErreurs[static_cast<std::size_t>(k)].empty(); ++nTour) {
        const std::size_t i = gen() % tabAttendu.size();
        const u32 r = gen() % 50;
        if (r == 0) {
          cl.Flush(pclFichier(static_cast<int>(gen() % kFILS)));
          continue;
        }
        CVJBlock* pcl = nullptr;
        cl.xGet(&clAcces, pclF, static_cast<i64>(i) * 512, &pcl, nullptr);
        auto* pclBloc = static_cast<CBlocFil*>(pcl);
        if (pcl->pclGetFile() != pclF || pcl->oGetOffset() != static_cast<i64>(i) * 512 ||
            pclBloc->m_nValeur != tabAttendu[i]) {
          tabErreurs[static_cast<std::size_t>(k)] = "round " + std::to_string(nTour) + ": place " + std::to_string(i) +
                                                    " gives " + std::to_string(pclBloc->m_nValeur) + " for " +
                                                    std::to_string(tabAttendu[i]);
        }
        if (r < 20) {
          pclBloc->m_nValeur = static_cast<u32>(nTour + 1);
          tabAttendu[i] = pclBloc->m_nValeur;
          pcl->SetModified(true);
          cl.xSet(pcl, false);
        }
        CVJBlock*& pclPlace = tabTenus[gen() % tabTenus.size()];
        if (r % 5 == 0) {
          if (pclPlace != nullptr) pclPlace->dwRelease();
          pclPlace = pcl;
        } else {
          pcl->dwRelease();
        }
      }
      for (CVJBlock* pclTenu : tabTenus)
        if (pclTenu != nullptr) pclTenu->dwRelease();
    });
  }
  for (std::thread& t : tabFils) t.join();
  for (int k = 0; k < kFILS; ++k) EXPECT_EQ(tabErreurs[static_cast<std::size_t>(k)], "") << k;
  EXPECT_LE(cl.nGetUsedSize(), cl.nGetLimit());
  EXPECT_EQ(cl.nGetUsedSize(), 100u * cl.nGetBlockCount());
  const u32 nCaches = cl.nGetBlockCount();
  cl.__InitCacheZone();
  int nVivants = 0;
  for (STDisqueFil& d : tabDisques) nVivants += d.nCrees.load() - d.nDetruits.load();
  EXPECT_EQ(nVivants, 0) << nCaches;
}

}  // namespace vj::test
