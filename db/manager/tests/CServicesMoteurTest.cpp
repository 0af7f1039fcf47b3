// The engine's small services: multi-step gauges, ids of engine objects,
// the station's name and address, and the cache of shared texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "db/manager/CGaugeMulti.h"
#include "db/manager/CNetFile.h"
#include "db/manager/CObjectWithId.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CStringCache.h"
#include "db/module/ModuleBase7.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

TEST(GaugeMulti, ThreeEqualStepsDriveTheControl) {
  CGaugeControl clControle(nullptr, 0, 1000, 1.0);
  CGaugeMulti cl(&clControle);
  cl.SetNbPart(3);
  ASSERT_EQ(cl.nGetNbEtapes(), 3u);
  EXPECT_EQ(cl.nGetEtapeCourante(), -1);
  EXPECT_DOUBLE_EQ(cl.dGetPart(0), 1.0 / 3);
  EXPECT_DOUBLE_EQ(cl.dGetPart(2), 1.0 - 2.0 / 3);
  EXPECT_DOUBLE_EQ(cl.dGetDebut(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(cl.dGetDebut(2), 2.0 / 3);
  cl.SetCurrentValue(1, 0.5);
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 500.0);
  cl.SetCurrentValue(3, 1.0);  // beyond the last step: ignored
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 500.0);
}

TEST(GaugeMulti, ChildTellsItsParentOnlyOnAWholePercent) {
  CGaugeControl clControle(nullptr, 0, 1000, 1.0);
  CGaugeMulti cl(&clControle, 2, 0.2, 0.0);  // the last share becomes 0.8
  EXPECT_DOUBLE_EQ(cl.dGetPart(1), 0.8);
  cl.pclGetNextJauge();
  CGaugeFils* pclFils = cl.pclGetNextJauge();
  EXPECT_EQ(cl.nGetEtapeCourante(), 1);
  pclFils->Increase(0.4);
  pclFils->Increase(0.4);
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 0.0);  // still 0 %
  pclFils->Increase(0.4);                                 // 1 %
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 1000.0 * (0.2 + 0.012 * 0.8));
  pclFils->Increase(500.0);  // held to the maximum
  EXPECT_DOUBLE_EQ(pclFils->dGetCurrentValue(), 100.0);
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 1000.0);
  // A step beyond the last is added without share.
  cl.SauteEtapeJauge();
  EXPECT_EQ(cl.nGetNbEtapes(), 3u);
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 1000.0);
}

TEST(GaugeMulti, SimpleGauge) {
  CGaugeControl clControle(nullptr, 0, 100, 1.0);
  CGaugeMulti cl(&clControle);
  CGaugeFils* pcl = cl.pclConvertInSimpleGauge(50);
  EXPECT_EQ(pcl->nGetMax(), 50u);
  pcl->Increase(25.0);
  EXPECT_DOUBLE_EQ(clControle.dGetCurrentValue(), 50.0);
  CGaugeMulti clSans(nullptr);  // no control: followed, nothing shown
  clSans.pclConvertInSimpleGauge(10)->Increase(5.0);
}

class ObjetsAvecId : public ::testing::Test {
 protected:
  void SetUp() override { gpclQBManager = &m_clManager; }
  void TearDown() override { gpclQBManager = nullptr; }
  CQBManager m_clManager;
};

TEST_F(ObjetsAvecId, IdsSkipZeroAndRegisteredOnesWhenTheCounterWraps) {
  int a = 0;
  int b = 0;
  int c = 0;
  m_clManager.__SetProchainId(1);
  CAutoObjectId clA(&a, CObjectWithId::eFILTRE_SQL);
  EXPECT_EQ(clA.dwGetId(), 1u);
  m_clManager.__SetProchainId(0xFFFFFFFFu);
  CAutoObjectId clB(&b, CObjectWithId::eFILTRE_SQL);
  EXPECT_EQ(clB.dwGetId(), 0xFFFFFFFFu);
  CAutoObjectId clC(&c, CObjectWithId::eFILTRE_SQL);
  EXPECT_EQ(clC.dwGetId(), 2u);  // 0 skipped, 1 still registered
  EXPECT_EQ(static_cast<void*>(xpclGetObjectFromIdISQLFilter(2)), &c);
}

TEST_F(ObjetsAvecId, DiskFileIdIsCheckedByKindAndRemovedWithTheFile) {
  unsigned int nId = 0;
  {
    CDiskFileWithId cl;
    nId = cl.dwGetIdFromObject();
    EXPECT_NE(nId, 0u);
    EXPECT_EQ(cl.dwGetIdFromObject(), nId);  // kept
    EXPECT_EQ(xpclGetObjectFromIdCDiskFileWithId(nId), &cl);
    try {
      xpclGetObjectFromIdISQLFilter(nId);
      FAIL() << "an id of another kind";
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72357u);
    }
  }
  try {
    xpclGetObjectFromIdCDiskFileWithId(nId);
    FAIL() << "the id went with the file";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72357u);
  }
  EXPECT_EQ(xpclGetObjectFromIdCDiskFileWithId(0), nullptr);
}

TEST(NetFile, HostNameAndAddress) {
  CNetFile cl;
  const std::wstring sNom = cl.xpszGetHostName();
  EXPECT_FALSE(sNom.empty());
  EXPECT_EQ(std::wstring(cl.xpszGetHostName()), sNom);
  const std::wstring sAdresse = cl.xpszGetHostIP();
  EXPECT_FALSE(sAdresse.empty());
  EXPECT_EQ(CNetFile::s_sAdresseDe("vj-station-inconnue.invalid"), L"0.0.0.0");
  EXPECT_EQ(CNetFile::s_sAdresseDe("127.0.0.1"), L"127.0.0.1");
}

TEST(NetFile, SameFileName) {
  EXPECT_TRUE(CNetFile::xbSameFileNameUNC(nullptr, L"", nullptr));
  EXPECT_FALSE(CNetFile::xbSameFileNameUNC(nullptr, L"/tmp/a.fic", L""));
  EXPECT_FALSE(CNetFile::xbSameFileNameUNC(nullptr, L"", L"/tmp/a.fic"));
  EXPECT_TRUE(CNetFile::xbSameFileNameUNC(nullptr, L"/tmp/a.fic", L"/tmp/a.fic"));
  EXPECT_FALSE(CNetFile::xbSameFileNameUNC(nullptr, L"/tmp/a.fic", L"/tmp/b.fic"));
}

TEST(StringCache, EqualTextsShareOneBlock) {
  CStringCache cl(true);
  std::wstring s1 = L"CLIENT";
  std::wstring s2 = L"CLIENT";
  const wchar_t* p1 = cl.pszGetString(s1.c_str());
  const wchar_t* p2 = cl.pszGetString(s2.c_str());
  EXPECT_EQ(p1, p2);
  EXPECT_NE(p1, s1.c_str());
  EXPECT_EQ(cl.nGetRefCount(p1), 2);
  EXPECT_EQ(cl.dwGetNumElement(), 1u);
  const wchar_t* p3 = cl.pszGetString(L"client");  // another text here
  EXPECT_NE(p3, p1);
  cl.ReleaseString(p3);
  cl.ReleaseString(p1);
  EXPECT_EQ(cl.nGetRefCount(p2), 1);
  cl.ReleaseString(p2);
  EXPECT_EQ(cl.dwGetNumElement(), 0u);
  EXPECT_EQ(cl.pszGetString(nullptr), nullptr);
  cl.ReleaseString(nullptr);
}

// A block whose last reference went back stays in a case-sensitive cache
// for its text's next look-up, the last kGARDES of them; a long text's and
// a case-insensitive cache's are freed at once (the sanitizers watch that
// every block is freed once, here or with the cache).
TEST(StringCache, BlocksGivenBackLastAreKeptForTheirTextsNextLookUp) {
  struct STCas {
    const char* pszNom;
    signed char bCaseSensitive;
    std::wstring sTexte;
    unsigned int nGardes;  // kept after the last release
  };
  const std::wstring sLong(CStringCache::kLONGUEUR_GARDEE + 1, L'x');
  const std::wstring sLimite(CStringCache::kLONGUEUR_GARDEE, L'y');
  const STCas tabCas[] = {
      {"short name", 1, L"ville", 1},
      {"one character", 1, L"C", 1},
      {"the longest kept", 1, sLimite, 1},
      {"one character too long", 1, sLong, 0},
      {"the empty text", 1, L"", 1},
      {"a case-insensitive cache", 0, L"Client", 0},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CStringCache cl(st.bCaseSensitive);
    const wchar_t* p1 = cl.pszGetString(st.sTexte.c_str());
    cl.AddRef(p1);
    cl.ReleaseString(p1);
    EXPECT_EQ(cl.nGetNombreGardes(), 0u);
    cl.ReleaseString(p1);
    EXPECT_EQ(cl.dwGetNumElement(), 0u);
    EXPECT_EQ(cl.nGetNombreGardes(), st.nGardes);
    EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), st.nGardes);
    // Taken again: the kept block with one use, no longer counted as kept.
    const wchar_t* p2 = cl.pszGetString(st.sTexte.c_str());
    EXPECT_STREQ(p2, st.sTexte.c_str());
    if (st.nGardes != 0) EXPECT_EQ(p2, p1);
    EXPECT_EQ(cl.nGetRefCount(p2), 1);
    EXPECT_EQ(cl.nGetNombreGardes(), 0u);
    EXPECT_EQ(cl.dwGetNumElement(), 1u);
    // Given back again: kept once, in the slot it had.
    cl.ReleaseString(p2);
    EXPECT_EQ(cl.nGetNombreGardes(), st.nGardes);
    EXPECT_EQ(cl.dwGetNumElement(), 0u);
  }
  // A case-insensitive cache answers the case of the text asked once the
  // first one is given back.
  {
    CStringCache cl(false);
    cl.ReleaseString(cl.pszGetString(L"Client"));
    const wchar_t* p = cl.pszGetString(L"CLIENT");
    EXPECT_STREQ(p, L"CLIENT");
    cl.ReleaseString(p);
  }
  // The oldest kept block leaves for the newest: kGARDES kept at most, the
  // first text made again after them; one taken again meanwhile lives on.
  {
    CStringCache cl(true);
    const wchar_t* pszTenu = cl.pszGetString(L"tenu");
    cl.ReleaseString(pszTenu);
    const wchar_t* pszRepris = cl.pszGetString(L"tenu");  // taken again: lives on past its slot
    for (unsigned int i = 0; i < CStringCache::kGARDES + 5; ++i) {
      const std::wstring s = L"nom" + std::to_wstring(i);
      cl.ReleaseString(cl.pszGetString(s.c_str()));
      EXPECT_EQ(cl.nGetNombreGardes(), std::min(i + 1, CStringCache::kGARDES));
      EXPECT_EQ(cl.dwGetNumElement(), 1u);
    }
    EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), CStringCache::kGARDES + 1);
    EXPECT_EQ(pszRepris, pszTenu);
    EXPECT_STREQ(pszRepris, L"tenu");
    EXPECT_EQ(cl.nGetRefCount(pszRepris), 1);
    cl.ReleaseString(pszRepris);
    EXPECT_EQ(cl.nGetNombreGardes(), CStringCache::kGARDES);
    EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), CStringCache::kGARDES);
    // The first names are gone: made again, each with its one use.
    const wchar_t* p0 = cl.pszGetString(L"nom0");
    EXPECT_STREQ(p0, L"nom0");
    EXPECT_EQ(cl.nGetRefCount(p0), 1);
    EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), CStringCache::kGARDES + 1);
    cl.ReleaseString(p0);
  }
}

// A kept block taken again by one holder or more, the slots pushed on
// meanwhile by other texts: its count reads without its slot's mark, its
// last release leaves it kept (in its slot, or, pushed out while held, in
// the oldest's, which is freed), and its text's next look-up takes it.
TEST(StringCache, AKeptBlockTakenAgainGoesBackKeptWhateverItsSlotBecame) {
  struct STCas {
    unsigned int nPreneurs;
    unsigned int nPousses;  // texts made and given back while it is held
  };
  const STCas tabCas[] = {{1, 0},
                          {3, 0},
                          {1, CStringCache::kGARDES - 1},
                          {2, CStringCache::kGARDES - 1},
                          {1, CStringCache::kGARDES},
                          {2, CStringCache::kGARDES},
                          {1, CStringCache::kGARDES + 3}};
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << st.nPreneurs << " holders, " << st.nPousses << " texts");
    CStringCache cl(true);
    const wchar_t* p = cl.pszGetString(L"nom");
    cl.ReleaseString(p);
    for (unsigned int i = 0; i < st.nPreneurs; ++i) EXPECT_EQ(cl.pszGetString(L"nom"), p);
    EXPECT_EQ(cl.nGetRefCount(p), static_cast<std::int32_t>(st.nPreneurs));
    for (unsigned int i = 0; i < st.nPousses; ++i) {
      const std::wstring s = L"autre" + std::to_wstring(i);
      cl.ReleaseString(cl.pszGetString(s.c_str()));
    }
    EXPECT_EQ(cl.nGetRefCount(p), static_cast<std::int32_t>(st.nPreneurs));
    EXPECT_EQ(cl.dwGetNumElement(), 1u);
    for (unsigned int i = 0; i < st.nPreneurs; ++i) cl.ReleaseString(p);
    const unsigned int nGardes = std::min(st.nPousses + 1, CStringCache::kGARDES);
    EXPECT_EQ(cl.nGetNombreGardes(), nGardes);
    EXPECT_EQ(cl.dwGetNumElement(), 0u);
    EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), nGardes);
    const wchar_t* q = cl.pszGetString(L"nom");
    EXPECT_EQ(q, p);
    EXPECT_EQ(cl.nGetRefCount(q), 1);
    cl.ReleaseString(q);
    // Pushed out of its slot without a use: freed, made again at its next look-up.
    for (unsigned int i = 0; i < CStringCache::kGARDES; ++i) {
      const std::wstring s = L"suivant" + std::to_wstring(i);
      cl.ReleaseString(cl.pszGetString(s.c_str()));
    }
    EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), CStringCache::kGARDES);
    const wchar_t* r = cl.pszGetString(L"nom");
    EXPECT_STREQ(r, L"nom");
    EXPECT_EQ(cl.nGetRefCount(r), 1);
    cl.ReleaseString(r);
  }
}

// Threads giving back the last use of kept blocks without the mutex while
// another pushes the slots on under it: every text whole, every count
// exact, no block left without a slot or freed twice (the sanitizers).
TEST(StringCache, ThreadsGivingBackKeptBlocksWhileTheSlotsTurnKeepEveryBlock) {
  CStringCache cl(true);
  std::vector<std::wstring> tabNoms;
  for (unsigned int i = 0; i < 8; ++i) tabNoms.push_back(L"garde" + std::to_wstring(i));
  std::atomic<bool> bFin{false};
  std::thread clPousseur([&cl, &bFin] {
    for (unsigned int i = 0; !bFin.load(std::memory_order_relaxed); ++i) {
      const std::wstring s = L"pousse" + std::to_wstring(i % 100);
      cl.ReleaseString(cl.pszGetString(s.c_str()));
    }
  });
  std::vector<std::thread> tabThreads;
  for (unsigned int t = 0; t < 3; ++t) {
    tabThreads.emplace_back([&cl, &tabNoms, t] {
      for (unsigned int i = 0; i < 20000; ++i) {
        const std::wstring& s = tabNoms[(i + t) % tabNoms.size()];
        const wchar_t* p = cl.pszGetString(s.c_str());
        EXPECT_EQ(std::wstring(p), s);
        cl.ReleaseString(p);
      }
    });
  }
  for (std::thread& clThread : tabThreads) clThread.join();
  bFin.store(true);
  clPousseur.join();
  EXPECT_EQ(cl.dwGetNumElement(), 0u);
  EXPECT_LE(cl.nGetNombreGardes(), CStringCache::kGARDES);
  EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), cl.nGetNombreGardes());
  for (const std::wstring& s : tabNoms) {
    const wchar_t* p = cl.pszGetString(s.c_str());
    EXPECT_EQ(cl.nGetRefCount(p), 1);
    cl.ReleaseString(p);
  }
}

TEST(StringCache, CaseInsensitiveCacheSharesTextsDifferingInCase) {
  CStringCache cl(false);
  const wchar_t* p1 = cl.pszGetString(L"Client");
  const wchar_t* p2 = cl.pszGetString(L"CLIENT");
  EXPECT_EQ(p1, p2);
  EXPECT_STREQ(p1, L"Client");
  cl.AddRef(p1);
  EXPECT_EQ(cl.nGetRefCount(p1), 3);
  // Left cached: the cache frees its blocks when it ends.
}

// Threads taking and giving back the same texts at once: a text held
// throughout keeps its count, one that every thread lets go is freed and
// made again under the others' look-ups (the sanitizers watch the blocks).
TEST(StringCache, ThreadsTakingAndGivingBackTheSameTextsKeepTheCounts) {
  CStringCache cl(true);
  const wchar_t* pszTenu = cl.pszGetString(L"texte-tenu");
  std::vector<std::thread> tabThreads;
  for (int t = 0; t < 4; ++t) {
    tabThreads.emplace_back([&cl] {
      for (int i = 0; i < 20000; ++i) {
        const wchar_t* p = cl.pszGetString(L"texte-tenu");
        const wchar_t* q = cl.pszGetString(L"texte-passant");
        cl.AddRef(p);
        cl.ReleaseString(p);
        cl.ReleaseString(q);
        cl.ReleaseString(p);
      }
    });
  }
  for (std::thread& clThread : tabThreads) clThread.join();
  EXPECT_EQ(cl.nGetRefCount(pszTenu), 1);
  const wchar_t* q = cl.pszGetString(L"texte-passant");
  EXPECT_EQ(cl.nGetRefCount(q), 1);
  EXPECT_STREQ(q, L"texte-passant");
  cl.ReleaseString(q);
  cl.ReleaseString(pszTenu);
}

// Threads taking and giving back more texts than the cache keeps, each a
// few at a time: kept blocks are taken again, given back again and pushed
// out under the others' look-ups (the sanitizers watch every block).
TEST(StringCache, ThreadsPushingKeptBlocksOutKeepEachTextWhole) {
  CStringCache cl(true);
  std::vector<std::wstring> tabNoms;
  for (unsigned int i = 0; i < CStringCache::kGARDES + 8; ++i) tabNoms.push_back(L"colonne" + std::to_wstring(i));
  std::vector<std::thread> tabThreads;
  for (unsigned int t = 0; t < 4; ++t) {
    tabThreads.emplace_back([&cl, &tabNoms, t] {
      for (unsigned int i = 0; i < 5000; ++i) {
        const std::wstring& s1 = tabNoms[(i + t) % tabNoms.size()];
        const std::wstring& s2 = tabNoms[(i * 7 + t * 3) % tabNoms.size()];
        const wchar_t* p1 = cl.pszGetString(s1.c_str());
        const wchar_t* p2 = cl.pszGetString(s2.c_str());
        EXPECT_EQ(std::wstring(p1), s1);
        EXPECT_EQ(std::wstring(p2), s2);
        cl.ReleaseString(p1);
        cl.ReleaseString(p2);
      }
    });
  }
  for (std::thread& clThread : tabThreads) clThread.join();
  EXPECT_EQ(cl.dwGetNumElement(), 0u);
  EXPECT_LE(cl.nGetNombreGardes(), CStringCache::kGARDES);
  EXPECT_EQ(cl.CHashTableBounce::dwGetNumElement(), cl.nGetNombreGardes());
}

TEST(StringCache, HolderReleasesItsText) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  CStringCache& cl = QBGetStringCache();
  EXPECT_EQ(&cl, &clManager.clGetStringCache());
  const wchar_t* p = cl.pszGetString(L"vj-texte-tenu");
  cl.AddRef(p);
  {
    CXCachedString<true> clTenu;
    clTenu.SetWithoutRef(p);  // takes over one reference
    EXPECT_EQ(clTenu.psz(), p);
  }
  EXPECT_EQ(cl.nGetRefCount(p), 1);
  cl.ReleaseString(p);
  // A holder outliving the manager gives nothing back to a cache that is gone.
  {
    CXCachedString<true> clTenu;
    clTenu.SetWithoutRef(cl.pszGetString(L"vj-texte-orphelin"));
    gpclQBManager = nullptr;
  }
}

}  // namespace

}  // namespace vj
