// The servers' side of a copy of an engine context: each server the source
// uses copies its state and names the copies in its reply, whose part 0 is
// read here; a server's error fails the copy.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"

namespace vj {
namespace {

std::vector<u8> ReponseCopie(const std::vector<u32>& tab) {
  std::vector<u8> tabOctets;
  for (u32 w : tab)
    for (int i = 0; i < 4; ++i) tabOctets.push_back(static_cast<u8>(w >> (8 * i)));
  return tabOctets;
}

TEST(CopieServeur, TheReplyNamesTheCopyOfEachOriginal) {
  auto* pclClient = reinterpret_cast<CQBClient*>(static_cast<uintptr_t>(0x100));
  struct SCas {
    bool bTypes;
    std::vector<u32> tabReponse;
    bool bLu;
  };
  const SCas tabCas[] = {
      {false, {2, 7, 70, 8, 80}, true},
      {true, {2, 7, 70, 0, 7, 71, 3}, true},
      {false, {0}, true},
      {false, {2, 7, 70, 8}, false},  // short of its count
      {true, {1, 7, 70}, false},       // the kind missing
      {false, {0x40000000}, false},    // a count that would overflow
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.tabReponse.size());
    const std::vector<u8> tab = ReponseCopie(c.tabReponse);
    CHashInfoCpyCtx cl;
    try {
      CCopyContextInfo::xLitCorrespondances(pclClient, tab.data(), tab.size(), c.bTypes, &cl);
      EXPECT_TRUE(c.bLu);
    } catch (const CXError& e) {
      EXPECT_FALSE(c.bLu);
      EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
      EXPECT_EQ(cl.nGetCount(), 0u);
    }
  }
  CHashInfoCpyCtx cl;
  const std::vector<u8> tab = ReponseCopie({2, 7, 70, 0, 7, 71, 3});
  CCopyContextInfo::xLitCorrespondances(pclClient, tab.data(), tab.size(), true, &cl);
  u32 n = 0;
  EXPECT_TRUE(cl.bGet({pclClient, 7, 0}, &n));
  EXPECT_EQ(n, 70u);
  EXPECT_TRUE(cl.bGet({pclClient, 7, 3}, &n));
  EXPECT_EQ(n, 71u);
  EXPECT_FALSE(cl.bGet({pclClient, 7, 4}, &n));
  CHashInfoCpyCtx clSans;
  const std::vector<u8> tabSans = ReponseCopie({1, 7, 70});
  CCopyContextInfo::xLitCorrespondances(pclClient, tabSans.data(), tabSans.size(), false, &clSans);
  EXPECT_TRUE(clSans.bGet({pclClient, 7, CCopyContextInfo::kTYPE_DEFAUT}, &n));  // kind 4 when none is sent
}

// A server client that answers copies as told and records what it was sent.
class CClientCopie final : public CQBClient, public IReconnectSession {
 public:
  bool vbEstOuvert() const override { return true; }
  bool vbEnvoieRequete(u32, const CVJBuffer&) override { return true; }
  const wchar_t* vpszGetNom() const override { return L"Serveur1"; }
  bool vbIsFoncSupported(u32 nFonction) const override { return nFonction == 35 && bTypes; }
  u32 vdwCopyOfContext(u32 nIdContexte, const CVJBuffer& clRequete, CVJBuffer* pclReponse,
                       CXError* pclErreur) override {
    tabContextes.push_back(nIdContexte);
    tabCorps.assign(clRequete.pGetBuffer(), clRequete.pGetBuffer() + clRequete.dwGetSize());
    if (bErreur) {
      pclErreur->SetUserError(&gstMyModuleInfo7, 70001);
      return kSTATUT_ERREUR;
    }
    const std::vector<u8> tab = ReponseCopie({1, 5, 50});
    pclReponse->Set(tab.data(), static_cast<unsigned long>(tab.size()));
    return 0;
  }
  CQBClient* vpclGetClient() override { return this; }
  void vxPreReconnect() override {}
  void vxReconnectSession() override {}
  void vxReconnect() override {}
  void vxExecute() override {}
  void vDisconnect() noexcept override {}
  bool bTypes = false;
  bool bErreur = false;
  std::vector<u32> tabContextes;
  std::vector<u8> tabCorps;
};

class QBManagerCopieServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ASSERT_TRUE(m_pclManager->bInit());
    m_pclSource = m_pclManager->xpclGetContext();
    m_pclSource->xAddSessionServeur(&m_clClient);
  }
  void TearDown() override {
    m_pclManager.reset();
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  CClientCopie m_clClient;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CContext* m_pclSource = nullptr;
  CVJCache* m_pclCacheAvant = nullptr;
};

TEST_F(QBManagerCopieServeur, EachServerOfTheSourceCopiesItsSideOnlyWithACacheManager) {
  _CXErrorModule7 clErreur;
  // No client cache manager: the servers are not asked.
  ASSERT_NE(m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur), nullptr);
  EXPECT_TRUE(m_clClient.tabContextes.empty());
  m_pclManager->InitCacheManagerWithRef();
  CContext* pclCopie = m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(m_clClient.tabContextes, std::vector<u32>{m_pclSource->nGetNumero()});
  // One info, the pair of context ids (for every server); empty requests
  // and connections, and no filter places for a server without the
  // function.
  std::vector<u8> tabAttendu = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  tabAttendu[4] = static_cast<u8>(m_pclSource->nGetNumero());
  tabAttendu[8] = static_cast<u8>(pclCopie->nGetNumero());
  tabAttendu.resize(20, 0);
  EXPECT_EQ(m_clClient.tabCorps, tabAttendu);
  // A light copy leaves the servers out.
  ASSERT_NE(m_pclManager->xpclGetCopyOfContext(m_pclSource, CQBManager::kCOPIE_LEGERE, &clErreur), nullptr);
  EXPECT_EQ(m_clClient.tabContextes.size(), 1u);
  m_pclManager->ReleaseCacheManager();
}

TEST_F(QBManagerCopieServeur, AServersErrorFailsTheCopyWithTheClientsName) {
  m_pclManager->InitCacheManagerWithRef();
  m_clClient.bErreur = true;
  _CXErrorModule7 clErreur;
  EXPECT_EQ(m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70001u);
  const void* p = nullptr;
  ASSERT_TRUE(clErreur.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"Serveur1");
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 1u);  // the failed copy is gone
  m_pclManager->ReleaseCacheManager();
}

}  // namespace
}  // namespace vj
