// The links of a context by name, the one link of a foreign key, and the
// switches of the integrity checks for all links and per link and side.
#include <gtest/gtest.h>

#include <thread>

#include "db/access/CLinkCache.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LiaisonAnalyse.h"

namespace vj {

namespace {

// Exercises the link cache and the switches that turn integrity checks on or off. The cache tests
// share one cache: links enter it built by hand or from an analysis record, and a lookup that
// finds a link adds a reference the caller must release. TearDown empties the cache before the
// base class finishes, so the cache's own references are gone by then. The status tests need no
// cache, since a status is tied to a link by its name.
class CacheLiens : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    m_clCache.ClearLinkCache();
    test::CTestAllocateurCompte::TearDown();
  }
  // Returns a link with no reference taken on it: either the cache takes its own, or the caller
  // must call dwAddRef.
  CLink* pclNouveau(const wchar_t* pszNom, const wchar_t* pszTable, const wchar_t* pszItem) {
    auto* pcl = new CLink();
    pcl->bSetName(pszNom, nullptr);
    pcl->bSetTableForeign(pszTable, nullptr);
    pcl->bSetItemForeign(pszItem, nullptr);
    return pcl;
  }
  CLinkCache m_clCache;
};

TEST_F(CacheLiens, LinksByNameAndFromTheAnalysisOnce) {
  CLink* pcl = m_clCache.pclGetLink(L"L1");
  EXPECT_EQ(pcl, nullptr);
  CVJDInfoLiaison clInfo(nullptr);
  test::RemplitLiaisonL1(&clInfo);
  CLink* pcl1 = m_clCache.xpclGetLink(&clInfo);
  CLink* pcl2 = m_clCache.xpclGetLink(&clInfo);
  EXPECT_EQ(pcl1, pcl2);
  EXPECT_TRUE(pcl1->bLocked());
  // One reference for the cache and one for each of the two calls. The lookup by name below makes
  // it four, and the three releases leave the cache's own.
  EXPECT_EQ(pcl1->dwGetRefCount(), 3u);
  EXPECT_TRUE(m_clCache.bLinkExist(L"l1"));
  CLink* pcl3 = m_clCache.pclGetLink(L"l1");
  EXPECT_EQ(pcl3, pcl1);
  for (CLink* p : {pcl1, pcl2, pcl3}) p->dwRelease();
  EXPECT_EQ(pcl1->dwGetRefCount(), 1u);

  CLinkCache clCopie;
  clCopie.LinkCacheCopy(m_clCache);
  EXPECT_EQ(clCopie.nGetCount(), 1u);
  // The copy shares the link object and counts its own reference, so clearing the copy leaves the
  // first cache's reference in place.
  EXPECT_EQ(pcl1->dwGetRefCount(), 2u);
  clCopie.ClearLinkCache();
  EXPECT_EQ(pcl1->dwGetRefCount(), 1u);
}

TEST_F(CacheLiens, AForeignKeyBelongsToOneLink) {
  CLink* pcl = pclNouveau(L"L1", L"COMMANDE", L"IDCLIENT");
  m_clCache.xAddLinkInCache(pcl);
  // The same foreign key in other letter case still clashes, and the message keeps the second
  // link's spelling.
  CLink* pclDeux = pclNouveau(L"L2", L"Commande", L"IdClient");
  pclDeux->dwAddRef();
  _CXErrorModule7 e;
  try {
    m_clCache.xCheckForeignKeyLink(pclDeux);
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71205u);
    EXPECT_NE(std::wstring(cl.pszGetUserMessage()).find(L"Commande.IdClient of the link L2 already belongs to the link L1"),
              std::wstring::npos)
        << testing::PrintToString(std::wstring(cl.pszGetUserMessage()));
  }
  pclDeux->bSetItemForeign(L"IDCDE", nullptr);
  m_clCache.xCheckForeignKeyLink(pclDeux);
  pclDeux->dwRelease();
}

TEST_F(CacheLiens, ReadersWhileAnotherThreadAdds) {
  std::thread cl([this] {
    for (int i = 0; i < 200; ++i) {
      const std::wstring s = L"L" + std::to_wstring(i);
      m_clCache.xAddLinkInCache(pclNouveau(s.c_str(), L"T", s.c_str()));
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Null is a normal answer here, as the other thread may not have added L5 yet.
    if (CLink* pcl = m_clCache.pclGetLink(L"L5")) pcl->dwRelease();
  }
  cl.join();
  EXPECT_EQ(m_clCache.nGetCount(), 200u);
}

TEST(StatutsLiens, AFreshContextChecksEverything) {
  CLinkStatus cl;
  CLink clLien;
  clLien.bSetName(L"L1", nullptr);
  for (int eKind : {1, 2, 3}) {
    EXPECT_FALSE(cl.bAllLinkDisable(eKind));
    EXPECT_TRUE(cl.bLinkActif(&clLien, eKind, 0));
    EXPECT_TRUE(cl.bLinkActif(&clLien, eKind, 1));
  }
  EXPECT_TRUE(cl.bGetLinkStatus(4));
  EXPECT_FALSE(cl.bGetLinkStatus(5));
  EXPECT_TRUE(cl.bLinkActif(&clLien, 9, 1));
}

TEST(StatutsLiens, OneLinkOneSideAgainstTheGlobalSwitch) {
  CLinkStatus cl;
  CLink clL1, clL2;
  clL1.bSetName(L"L1", nullptr);
  clL2.bSetName(L"L2", nullptr);
  EXPECT_TRUE(cl._bSetStatus(2, false));
  EXPECT_TRUE(cl.bAllLinkDisable(2));
  // The result is the former state, here the off that L1 had from the global switch. Only side 1
  // turns on, which is enough for bAllLinkDisable to answer false.
  EXPECT_FALSE(cl._bSetStatus(L"l1", 1, 2, true));
  EXPECT_FALSE(cl.bAllLinkDisable(2));
  EXPECT_TRUE(cl.bLinkActif(&clL1, 2, 1));
  EXPECT_FALSE(cl.bLinkActif(&clL1, 2, 0));
  EXPECT_FALSE(cl.bLinkActif(&clL2, 2, 1));
  // The other kinds of L1 kept the global bits.
  EXPECT_TRUE(cl.bLinkActif(&clL1, 1, 0));
  // Setting for all links writes the per-link statuses too.
  EXPECT_FALSE(cl._bSetStatus(2, true));
  EXPECT_TRUE(cl.bLinkActif(&clL1, 2, 0));

  CLinkStatus clCopie;
  clCopie.vxCopyContext(nullptr, &cl, nullptr, nullptr, 0);
  EXPECT_TRUE(clCopie.bLinkActif(&clL1, 2, 0));
}

TEST(StatutsLiens, KindFourOffForALinkWithoutStatus) {
  CLinkStatus cl;
  CLink clL1;
  clL1.bSetName(L"L1", nullptr);
  EXPECT_TRUE(cl._bSetStatus(L"L1", 4, false));
  // Kind 4 stands for kinds 1 to 3 on both sides at once; the result is again the former state.
  for (int eKind : {1, 2, 3}) {
    EXPECT_FALSE(cl.bLinkActif(&clL1, eKind, 0));
    EXPECT_FALSE(cl.bLinkActif(&clL1, eKind, 1));
    EXPECT_FALSE(cl.bAllLinkDisable(eKind));  // the global bits stay on
  }
  EXPECT_FALSE(cl._bSetStatus(L"L1", 4, false));
  EXPECT_TRUE(cl._bSetStatus(1, false));
  EXPECT_TRUE(cl.bAllLinkDisable(1));
  // Dropping the per-link statuses puts L1 back under the global bits: kind 1 was turned off for
  // all links, kind 2 never was.
  cl.TermLinkStatus();
  EXPECT_FALSE(cl.bLinkActif(&clL1, 1, 1));
  EXPECT_TRUE(cl.bLinkActif(&clL1, 2, 1));
}

}  // namespace

}  // namespace vj
