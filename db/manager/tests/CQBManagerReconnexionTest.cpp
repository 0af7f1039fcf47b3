// The engine manager's client cache manager and the retry counts it hears,
// and the reconnection of the server sessions of every context.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"

namespace vj {
namespace {

TEST(QBManagerCacheManager, MadeForTheFirstUserGoneWithTheLastAndToldTheRetryCounts) {
  CQBManager cl;
  cl.SetHNbEssaisLecture(9);
  ASSERT_EQ(gpclCacheManager, nullptr);
  cl.InitCacheManagerWithRef();
  CCacheManager* p = gpclCacheManager;
  ASSERT_NE(p, nullptr);
  cl.InitCacheManagerWithRef();
  EXPECT_EQ(gpclCacheManager, p);
  EXPECT_EQ(p->nGetHNbEssais(CCacheManager::kESSAIS_LECTURE), 9);  // what the manager had
  const int nAvant = p->nGetNbChangementsEssais();
  cl.SetHNbEssais(-1);
  EXPECT_EQ(cl.nGetHNbEssais(), 2100000000);
  EXPECT_EQ(p->nGetHNbEssais(CCacheManager::kESSAIS_BLOCAGE), 2100000000);
  EXPECT_EQ(p->nGetNbChangementsEssais(), nAvant + 1);
  cl.SetHNbEssais(2100000000);  // the current value: the cache manager is not told
  cl.SetHNbEssaisLecture(9);
  EXPECT_EQ(p->nGetNbChangementsEssais(), nAvant + 1);
  cl.SetHNbEssaisLecture(3);
  EXPECT_EQ(p->nGetHNbEssais(CCacheManager::kESSAIS_LECTURE), 3);
  EXPECT_EQ(p->nGetHNbEssais(CCacheManager::kESSAIS_BLOCAGE), 2100000000);
  cl.ReleaseCacheManager();
  EXPECT_EQ(gpclCacheManager, p);
  cl.ReleaseCacheManager();
  EXPECT_EQ(gpclCacheManager, nullptr);
  cl.ReleaseCacheManager();  // none left: nothing
  cl.SetHNbEssais(4);        // without a cache manager only the manager keeps it
  EXPECT_EQ(cl.nGetHNbEssais(), 4);
}

// Writes every step it is asked into a shared log; fails the step named.
class CSessionTest final : public IReconnectSession {
 public:
  CSessionTest(std::string sNom, std::vector<std::string>* pLog) : m_sNom(std::move(sNom)), m_pLog(pLog) {}
  void vxPreReconnect() override { Etape("pre"); }
  void vxReconnectSession() override { Etape("session"); }
  void vxReconnect() override { Etape("reconnect"); }
  void vxExecute() override { Etape("execute"); }
  void vDisconnect() noexcept override { m_pLog->push_back("disconnect " + m_sNom); }
  std::string sEchec;

 private:
  void Etape(const std::string& s) {
    m_pLog->push_back(s + " " + m_sNom);
    if (s == sEchec) throw std::runtime_error(s);
  }
  std::string m_sNom;
  std::vector<std::string>* m_pLog;
};

class QBManagerReconnexion : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ASSERT_TRUE(m_pclManager->bInit());
    m_pcl1 = m_pclManager->xpclGetContext();
    m_pcl2 = m_pclManager->xpclGetContext();
    // A and B belong to the first context; B is shared with the second.
    m_pcl1->xAddSessionServeur(&m_clA);
    m_pcl1->xAddSessionServeur(&m_clB);
    m_pcl2->xAddSessionServeur(&m_clB);
  }
  void TearDown() override {
    m_pclManager.reset();
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  std::vector<std::string> m_tabLog;
  CSessionTest m_clA{"A", &m_tabLog};
  CSessionTest m_clB{"B", &m_tabLog};
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CContext* m_pcl1 = nullptr;
  CContext* m_pcl2 = nullptr;
  CVJCache* m_pclCacheAvant = nullptr;
};

TEST_F(QBManagerReconnexion, EverySessionIsPreparedReconnectedAndExecutedOnce) {
  m_pclManager->InitCacheManagerWithRef();
  m_pclManager->xReconnecte();
  EXPECT_EQ(gpclCacheManager->nGetNbAbandons(), 1);
  // Each step reaches every session once (B, shared, too) before the next;
  // the contexts are walked in no set order.
  ASSERT_EQ(m_tabLog.size(), 8u);
  const char* const tabEtapes[] = {"pre", "session", "reconnect", "execute"};
  for (std::size_t i = 0; i < 4; ++i) {
    std::vector<std::string> tab = {m_tabLog[2 * i], m_tabLog[2 * i + 1]};
    std::sort(tab.begin(), tab.end());
    EXPECT_EQ(tab, (std::vector<std::string>{std::string(tabEtapes[i]) + " A", std::string(tabEtapes[i]) + " B"}));
  }
  m_pclManager->ReleaseCacheManager();
  // Without a cache manager the reconnection still runs; a removed session
  // is no longer reconnected.
  m_tabLog.clear();
  m_pcl1->RemoveSessionServeur(&m_clA);
  m_pclManager->xReconnecte();
  EXPECT_EQ(m_tabLog.size(), 4u);
  EXPECT_EQ(m_tabLog.front(), "pre B");
}

TEST_F(QBManagerReconnexion, AFailedReconnectionDisconnectsEverySessionAndPassesOn) {
  struct SCas {
    const char* pszEchec;
    std::vector<std::string> tabAttendu;
  };
  const SCas tabCas[] = {
      {"reconnect", {"pre A", "pre B", "session A", "session B", "reconnect A", "reconnect B", "disconnect A",
                     "disconnect B"}},
      {"execute", {"pre A", "pre B", "session A", "session B", "reconnect A", "reconnect B", "execute A",
                   "execute B", "disconnect A", "disconnect B"}},
      // A failed preparation passes on before anything is reconnected.
      {"pre", {"pre A", "pre B"}},
  };
  m_pcl2->RemoveSessionServeur(&m_clB);  // the order of the first context's sessions
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszEchec);
    m_tabLog.clear();
    m_clB.sEchec = c.pszEchec;
    EXPECT_THROW(m_pclManager->xReconnecte(), std::runtime_error);
    EXPECT_EQ(m_tabLog, c.tabAttendu);
  }
  m_clB.sEchec.clear();
  m_tabLog.clear();
  m_pclManager->xReconnecte();  // the services mutex was given back
  EXPECT_EQ(m_tabLog.size(), 8u);
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 2u);  // every context given back
}

}  // namespace
}  // namespace vj
