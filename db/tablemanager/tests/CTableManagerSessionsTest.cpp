// The context's server sessions: the end of its remote objects when its
// analysis closes (one request per server client), its part in a
// reconnection, and the creation locale sent to the servers that take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"

namespace vj {

namespace {

u32 TMST_n32(const std::vector<u8>& tab, std::size_t i) {
  return static_cast<u32>(tab[i]) | static_cast<u32>(tab[i + 1]) << 8 | static_cast<u32>(tab[i + 2]) << 16 |
         static_cast<u32>(tab[i + 3]) << 24;
}

// The parts of a body (u32 count, then each part's u32 length and bytes).
std::vector<std::vector<u8>> TMST_Parties(const std::vector<u8>& tab, std::size_t nDebut) {
  std::vector<std::vector<u8>> tabParties;
  const u32 n = TMST_n32(tab, nDebut);
  std::size_t i = nDebut + 4;
  for (u32 k = 0; k < n; ++k) {
    const u32 nLongueur = TMST_n32(tab, i);
    tabParties.emplace_back(tab.begin() + static_cast<long>(i + 4), tab.begin() + static_cast<long>(i + 4 + nLongueur));
    i += 4 + nLongueur;
  }
  EXPECT_EQ(i, tab.size());
  return tabParties;
}

std::vector<u32> TMST_Identifiants(const std::vector<u8>& tab) {
  std::vector<u32> tabIds;
  for (std::size_t i = 0; i + 4 <= tab.size(); i += 4) tabIds.push_back(TMST_n32(tab, i));
  return tabIds;
}

class SessionsServeur : public testing::Test {
 protected:
  // A connection of the context to the server of that channel (the test
  // holds the reference a registry would).
  CNAQBConnection* pclConnexion(const wchar_t* pszNom, test::CCanalServeurScripte* pclCanal) {
    auto* pclDesc = new CNAQBConnectionDescription(pszNom, CNAQBConnectionDescription::kPROVIDER_SERVEUR);
    auto* pcl = new CNAQBConnection(&m_clContexte, pclDesc, false);
    pcl->dwAddRef();
    pcl->SetClient(pclCanal);
    pcl->SetOuverte(true);
    m_tabConnexions.push_back(pcl);
    return pcl;
  }
  CDataAccessQBClient* pclAcces(const wchar_t* pszNom, CNAQBConnection* pclConnexion, u32 nId) {
    auto* pcl = new CDataAccessQBClient(pszNom, nullptr, &m_clContexte, true);
    pcl->SetServeur(pclConnexion, nId);
    m_pclTM->__xAddOpenedDataAccess(pcl);
    return pcl;
  }
  void TearDown() override {
    m_pclTM->SetQBServerConnection(nullptr);
    m_pclTM->CloseCurrentAnalysis();
    for (CNAQBConnection* pcl : m_tabConnexions) {
      EXPECT_EQ(pcl->dwGetRefCount(), 1u);
      pcl->dwRelease();
    }
  }

  CContext m_clContexte{9};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  test::CCanalServeurScripte m_clCanal;
  test::CCanalServeurScripte m_clCanal2;
  std::vector<CNAQBConnection*> m_tabConnexions;
};

TEST_F(SessionsServeur, TwoConnectionsOnOneClientEndWithOneRequestCountingTwo) {
  m_pclTM->SetIdContexte(9);
  CNAQBConnection* pclA = pclConnexion(L"A", &m_clCanal);
  CNAQBConnection* pclB = pclConnexion(L"B", &m_clCanal);
  CNAQBConnection* pclC = pclConnexion(L"C", &m_clCanal2);
  pclAcces(L"CLIENT", pclA, 11);
  pclAcces(L"COMMANDE", pclA, 13);
  pclAcces(L"ARTICLE", pclB, 12);
  pclAcces(L"STOCK", pclC, 40);
  m_clCanal.AjouteReponse(test::STReponseScriptee());
  _CXErrorModule7 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo7, 70107u);
  m_clCanal2.AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clErreur));  // swallowed
  m_pclTM->CloseCurrentAnalysis();
  ASSERT_EQ(m_clCanal.m_tabRequetes.size(), 1u);
  const test::CCanalServeurScripte::STRequete& st = m_clCanal.m_tabRequetes[0];
  EXPECT_EQ(st.nCode, CQBClient::kREQUETE_TERMINE);
  const std::vector<u8>& tab = st.tabParties[0];
  ASSERT_GE(tab.size(), 12u);
  EXPECT_EQ(TMST_n32(tab, 0), 2u);  // connections
  EXPECT_EQ(TMST_n32(tab, 4), 9u);  // the context
  const std::vector<std::vector<u8>> tabParties = TMST_Parties(tab, 8);
  ASSERT_EQ(tabParties.size(), 6u);
  // Per connection: its flags (the session ends: only the registry's
  // reference is left), the position references, the identifiers ended by 0.
  std::vector<std::vector<u32>> tabIds;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(tabParties[3 * k], std::vector<u8>{1});
    EXPECT_EQ(TMST_Identifiants(tabParties[3 * k + 1]), std::vector<u32>{0});
    std::vector<u32> tabK = TMST_Identifiants(tabParties[3 * k + 2]);
    ASSERT_FALSE(tabK.empty());
    EXPECT_EQ(tabK.back(), 0u);
    tabK.pop_back();
    std::sort(tabK.begin(), tabK.end());
    tabIds.push_back(tabK);
  }
  std::sort(tabIds.begin(), tabIds.end());
  EXPECT_EQ(tabIds, (std::vector<std::vector<u32>>{{11, 13}, {12}}));
  ASSERT_EQ(m_clCanal2.m_tabRequetes.size(), 1u);
  EXPECT_EQ(TMST_n32(m_clCanal2.m_tabRequetes[0].tabParties[0], 0), 1u);
  // Nothing left to end a second time.
  m_pclTM->CloseCurrentAnalysis();
  EXPECT_EQ(m_clCanal.m_tabRequetes.size(), 1u);
}

TEST_F(SessionsServeur, AConnectionStillHeldElsewhereKeepsItsSession) {
  CNAQBConnection* pclA = pclConnexion(L"A", &m_clCanal);
  pclAcces(L"CLIENT", pclA, 5);
  pclA->dwAddRef();  // another holder
  m_clCanal.AjouteReponse(test::STReponseScriptee());
  m_pclTM->CloseCurrentAnalysis();
  ASSERT_EQ(m_clCanal.m_tabRequetes.size(), 1u);
  const std::vector<std::vector<u8>> tabParties = TMST_Parties(m_clCanal.m_tabRequetes[0].tabParties[0], 8);
  ASSERT_EQ(tabParties.size(), 3u);
  EXPECT_EQ(tabParties[0], std::vector<u8>{0});
  EXPECT_EQ(TMST_Identifiants(tabParties[2]), (std::vector<u32>{5, 0}));
  pclA->dwRelease();
}

TEST_F(SessionsServeur, AReconnectionPartHoldsTheContextThreeOnesAndTheStation) {
  m_pclTM->SetIdContexte(9);
  m_clContexte.SetStationId(L"POSTE-\u00c9");
  CNAQBConnection* pclA = pclConnexion(L"A", &m_clCanal);
  m_pclTM->SetQBServerConnection(pclA);
  CDataAccessQBClient* pclClient = pclAcces(L"CLIENT", pclA, 21);
  CReconnectInfo clInfo;
  // A connection whose session is not reconnected gets nothing.
  m_pclTM->xPreReconnect(&clInfo);
  m_pclTM->xReconnect(&clInfo);
  EXPECT_EQ(clInfo.pclGetCorps(pclA), nullptr);
  clInfo.xAddConnexion(pclA);
  m_pclTM->xPreReconnect(&clInfo);
  m_pclTM->xReconnect(&clInfo);
  CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(pclA);
  ASSERT_NE(pclCorps, nullptr);
  ASSERT_TRUE(pclCorps->bTermineSerialisation());
  const CVJBuffer& cl = pclCorps->clGetCorps();
  const std::vector<std::vector<u8>> tabParties =
      TMST_Parties(std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()), 0);
  ASSERT_EQ(tabParties.size(), 2u);
  // Windows-1252 for a server without Unicode texts.
  std::vector<u8> tabAttendu{9, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (const char c : std::string("POSTE-\xC9")) tabAttendu.push_back(static_cast<u8>(c));
  tabAttendu.push_back(0);
  EXPECT_EQ(tabParties[0], tabAttendu);
  EXPECT_EQ(tabParties[1], (std::vector<u8>{21, 0, 0, 0}));
  EXPECT_EQ(clInfo.tabGetObjets(pclA), (std::vector<const void*>{&m_clContexte, pclClient}));
}

TEST_F(SessionsServeur, AServerWithoutCapability83GetsNoLocale) {
  m_pclTM->SetIdContexte(9);
  CNAQBConnection* pclA = pclConnexion(L"A", &m_clCanal);
  m_pclTM->SetQBServerConnection(pclA);
  m_clContexte.SetCreateLocale(L"fr-FR");
  EXPECT_TRUE(m_clCanal.m_tabRequetes.empty());
  m_clCanal.Annonce(83);
  m_clCanal.Annonce(106);
  m_clContexte.SetCreateLocale(L"fr-FR");  // no reply: swallowed
  m_clCanal.AjouteReponse(test::STReponseScriptee());
  m_clContexte.SetCreateLocale(L"d\u00e9");
  ASSERT_EQ(m_clCanal.m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_clCanal.m_tabRequetes[1].nCode, CQBClient::kREQUETE_LOCALE_CREATION);
  EXPECT_EQ(m_clCanal.m_tabRequetes[1].tabParties[0], (std::vector<u8>{9, 0, 0, 0, 'd', 0xC3, 0xA9, 0}));
  // A closed connection is not told.
  pclA->SetOuverte(false);
  m_clContexte.SetCreateLocale(L"en");
  EXPECT_EQ(m_clCanal.m_tabRequetes.size(), 2u);
}

}  // namespace

}  // namespace vj
