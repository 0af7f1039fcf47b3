// The context's server sessions: the end of its remote objects when its
// analysis closes (one request per server client), its part in a
// reconnection, and the creation locale sent to the servers that take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CFilterProperty.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"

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

// A position kept on a server: counts its reconnections.
class TMSPositionServeur : public CRecordedPositionSimple {
 public:
  int veGetType() const override { return 6; }
  void vxReconnect(CReconnectInfo* /*pclInfo*/) override { ++m_nReconnexions; }
  int m_nReconnexions = 0;
};

// A session of a server client, as its holder gives it to a reconnection.
class TMSSession final : public IReconnectSession {
 public:
  explicit TMSSession(CQBClient* pcl) : m_pclClient(pcl) {}
  CQBClient* vpclGetClient() override { return m_pclClient; }
  void vxPreReconnect() override {}
  void vxReconnectSession() override {}
  void vxReconnect() override {}
  void vxExecute() override {}
  void vDisconnect() noexcept override {}

 private:
  CQBClient* m_pclClient;
};

class SessionsServeur : public testing::Test {
 protected:
  SessionsServeur() {
    m_pclTM->SetIdContexte(9);
    m_pclTM->SetConnecteurServeur(&m_clConnecteur);
  }
  ~SessionsServeur() override { m_pclTM->CloseCurrentAnalysis(); }
  // A server connection of the context with parameters, opened.
  CNAQBConnection* pclConnexion(const wchar_t* pszNom, const wchar_t* pszSource) {
    return m_pclTM->xOpenConnection(pszNom, L"Moi", L"MotSecret", pszSource, L"Base", L"VornixQB7", -1, nullptr, 0);
  }
  test::CCanalServeurScripte* pclCanal(const wchar_t* pszSource) { return m_clConnecteur.pclCanal(pszSource); }
  CDataAccessQBClient* pclAcces(const wchar_t* pszNom, CNAQBConnection* pclConnexion, u32 nId) {
    auto* pcl = new CDataAccessQBClient(pszNom, nullptr, &m_clContexte, true);
    pcl->SetServeur(pclConnexion, nId);
    auto* pclDesc = new CTableDesc();
    pclDesc->xSetLogicalName(pszNom);
    pcl->SetTableDesc(pclDesc);
    m_pclTM->__xAddOpenedDataAccess(pcl);
    return pcl;
  }

  // The context's 8-bit variables (the creation locale) need strings.
  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext m_clContexte{9};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  test::CConnecteurServeurScripte m_clConnecteur;
};

TEST_F(SessionsServeur, TwoConnectionsOnOneClientEndWithOneRequestCountingTwo) {
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  CNAQBConnection* pclB = pclConnexion(L"B", L"srv:4900");
  CNAQBConnection* pclC = pclConnexion(L"C", L"autre:4900");
  test::CCanalServeurScripte& clCanal = *pclCanal(L"srv:4900");
  test::CCanalServeurScripte& clCanal2 = *pclCanal(L"autre:4900");
  ASSERT_EQ(pclA->pclGetClient(), pclB->pclGetClient());
  pclAcces(L"CLIENT", pclA, 11);
  pclAcces(L"COMMANDE", pclA, 13);
  pclAcces(L"ARTICLE", pclB, 12);
  pclAcces(L"STOCK", pclC, 40);
  clCanal.AjouteReponse(test::STReponseScriptee());
  _CXErrorModule7 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo7, 70107u);
  clCanal2.AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clErreur));  // swallowed
  m_pclTM->CloseCurrentAnalysis();
  ASSERT_EQ(clCanal.m_tabRequetes.size(), 1u);
  const test::CCanalServeurScripte::STRequete& st = clCanal.m_tabRequetes[0];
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
    EXPECT_EQ(tabParties[3 * k], (std::vector<u8>{1, 0, 0, 0}));
    EXPECT_TRUE(tabParties[3 * k + 1].empty());  // no saved positions on the server
    std::vector<u32> tabK = TMST_Identifiants(tabParties[3 * k + 2]);
    ASSERT_FALSE(tabK.empty());
    EXPECT_EQ(tabK.back(), 0u);
    tabK.pop_back();
    std::sort(tabK.begin(), tabK.end());
    tabIds.push_back(tabK);
  }
  std::sort(tabIds.begin(), tabIds.end());
  EXPECT_EQ(tabIds, (std::vector<std::vector<u32>>{{11, 13}, {12}}));
  ASSERT_EQ(clCanal2.m_tabRequetes.size(), 1u);
  EXPECT_EQ(TMST_n32(clCanal2.m_tabRequetes[0].tabParties[0], 0), 1u);
  // Nothing left to end a second time.
  const std::size_t nRequetes = clCanal.m_tabRequetes.size();
  m_pclTM->CloseCurrentAnalysis();
  EXPECT_EQ(clCanal.m_tabRequetes.size(), nRequetes);
}

TEST_F(SessionsServeur, AConnectionStillHeldElsewhereKeepsItsSession) {
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  test::CCanalServeurScripte& clCanal = *pclCanal(L"srv:4900");
  pclAcces(L"CLIENT", pclA, 5);
  pclA->dwAddRef();  // another holder
  clCanal.AjouteReponse(test::STReponseScriptee());
  m_pclTM->CloseCurrentAnalysis();
  ASSERT_EQ(clCanal.m_tabRequetes.size(), 1u);
  const std::vector<std::vector<u8>> tabParties = TMST_Parties(clCanal.m_tabRequetes[0].tabParties[0], 8);
  ASSERT_EQ(tabParties.size(), 3u);
  EXPECT_EQ(tabParties[0], (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_EQ(TMST_Identifiants(tabParties[2]), (std::vector<u32>{5, 0}));
  pclA->dwRelease();
}

TEST_F(SessionsServeur, AReconnectionPartHoldsTheContextThreeOnesAndTheStation) {
  m_clContexte.SetStationId(L"POSTE-\u00c9");
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  CNAQBConnection* pclB = pclConnexion(L"B", L"autre:4900");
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
  // The access's part: the context, its number before the loss, no open
  // mode (mask 0), the allocation flag the user's access opens with (1), not
  // open; its name; its description; no filter (a byte 0 and no bounds for a
  // server without functions 34 and 40).
  std::vector<u8> tabAcces{9, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (const char c : std::string("CLIENT")) tabAcces.push_back(static_cast<u8>(c));
  tabAcces.push_back(0);
  const CQBClient::CPair clPair(pclA->pclGetClient());
  CVJBuffer clDesc;
  ASSERT_TRUE(pclClient->pclGetTableDesc()->bSerializeCS(&clDesc, &clPair, 0));
  tabAcces.insert(tabAcces.end(), clDesc.pGetBuffer(), clDesc.pGetBuffer() + clDesc.dwGetSize());
  tabAcces.insert(tabAcces.end(), {0, 0, 0, 0, 0});
  EXPECT_EQ(tabParties[1], tabAcces);
  EXPECT_EQ(clInfo.tabGetObjets(pclA), (std::vector<const void*>{&m_clContexte, pclClient}));
  EXPECT_EQ(clInfo.pclGetCorps(pclB), nullptr);
}

TEST_F(SessionsServeur, AnAccessWritesItsFilterAsTheServerTakesIt) {
  const struct {
    int nMode;
    u32 nMasque;
  } tabModes[] = {{2, 0xC0000000u}, {1, 0x40000000u}, {0, 0x80000000u}, {-1, 0}, {3, 0}};
  for (const auto& c : tabModes) EXPECT_EQ(CDataAccessQBClient::s_nMasqueAcces(c.nMode), c.nMasque) << c.nMode;
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  test::CCanalServeurScripte& clCanal = *pclCanal(L"srv:4900");
  clCanal.Annonce(CDataAccessQBClient::kFONC_FILTRE_AU);
  clCanal.Annonce(CDataAccessQBClient::kFONC_FILTRE_MIS_DE_COTE);
  CDataAccessQBClient* pclClient = pclAcces(L"CLIENT", pclA, 21);
  pclClient->SetModeOuverture(1);
  pclClient->SetAllocation(true);
  const auto Partie = [&]() {
    CReconnectInfo clInfo;
    clInfo.xAddConnexion(pclA);
    pclClient->xPreReconnect(&clInfo);
    pclClient->vxReconnect(&clInfo);
    CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(pclA);
    EXPECT_TRUE(pclCorps->bTermineSerialisation());
    const CVJBuffer& cl = pclCorps->clGetCorps();
    const std::vector<std::vector<u8>> tab =
        TMST_Parties(std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()), 0);
    return tab.size() == 1 ? tab[0] : std::vector<u8>();
  };
  const CQBClient::CPair clPair(pclA->pclGetClient());
  CVJBuffer clDesc;
  ASSERT_TRUE(pclClient->pclGetTableDesc()->bSerializeCS(&clDesc, &clPair, 0));
  std::vector<u8> tabDebut{9, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0x40, 1, 0, 0, 0, 0, 0, 0, 0};
  for (const char c : std::string("CLIENT")) tabDebut.push_back(static_cast<u8>(c));
  tabDebut.push_back(0);
  tabDebut.insert(tabDebut.end(), clDesc.pGetBuffer(), clDesc.pGetBuffer() + clDesc.dwGetSize());
  // No filter: an empty wide text, no bounds, not set aside.
  std::vector<u8> tabAttendu = tabDebut;
  tabAttendu.insert(tabAttendu.end(), {1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Partie(), tabAttendu);
  // A condition: its text in the wide form.
  auto* pclCondition = new CFilterProperty(L"", {}, {}, L"NOM='A'", true);
  pclClient->SetFilterProperty(pclCondition);
  tabAttendu = tabDebut;
  tabAttendu.push_back(1);
  for (const char c : std::string("NOM='A'")) tabAttendu.push_back(static_cast<u8>(c));
  tabAttendu.insert(tabAttendu.end(), {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Partie(), tabAttendu);
  // A key filter travels with its key and its bounds as values of the key
  // (FiltresTableServeur); one on a key the table does not have fails
  // before any part is written.
  CFilterProperty::stBorne stBorne;
  stBorne.bPresente = true;
  stBorne.tabOctets = {'A'};
  pclClient->SetFilterProperty(new CFilterProperty(L"NOM", stBorne, stBorne, L"", false));
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(pclA);
  pclClient->xPreReconnect(&clInfo);
  EXPECT_EQ(test::nErreurDe([&] { pclClient->vxReconnect(&clInfo); }), 71036u);
  EXPECT_TRUE(clInfo.tabGetObjets(pclA).empty());
  pclClient->SetFilterProperty(nullptr);
}

TEST_F(SessionsServeur, AnAccessTakesItsNewNumberAndCacheKeyFromTheServersAnswer) {
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  test::CCanalServeurScripte& clCanal = *pclCanal(L"srv:4900");
  CDataAccessQBClient* pclClient = pclAcces(L"CLIENT", pclA, 21);
  pclClient->SetCleCache(L"K1");
  EXPECT_EQ(pclClient->veGetReconnectID(), 1);
  const auto Reponse = [&](const std::vector<u8>& tab) {
    CSimpleConstBufferConveyor cl(tab.data(), tab.size());
    CReconnectInfo clInfo;
    return test::nErreurDe([&] { pclClient->vxReconnectPatch(&clInfo, &cl); });
  };
  // u32 77, the key, two strings passed over (Windows-1252 here).
  EXPECT_EQ(Reponse({77, 0, 0, 0, 'K', 0xC9, 0, 'x', 0, 0}), 0u);
  EXPECT_EQ(pclClient->nGetIdServeur(), 77u);
  EXPECT_EQ(pclClient->sGetCleCache(), L"K\u00c9");
  // Damaged answers change nothing.
  const std::vector<u8> tabAbimees[] = {{}, {78, 0, 0}, {78, 0, 0, 0, 'K', 0, 'x', 0}, {78, 0, 0, 0, 'K', 0, 'x'}};
  for (const std::vector<u8>& tab : tabAbimees) {
    EXPECT_EQ(Reponse(tab), 72326u) << tab.size();
    EXPECT_EQ(pclClient->nGetIdServeur(), 77u);
    EXPECT_EQ(pclClient->sGetCleCache(), L"K\u00c9");
  }
  // With function 106 the texts are UTF-8.
  clCanal.Annonce(IFoncSupported::kFONC_UNICODE);
  EXPECT_EQ(Reponse({79, 0, 0, 0, 'K', 0xC3, 0xA9, 0, 0, 0}), 0u);
  EXPECT_EQ(pclClient->nGetIdServeur(), 79u);
  EXPECT_EQ(pclClient->sGetCleCache(), L"K\u00e9");
}

TEST_F(SessionsServeur, ACopiedAccessAsksForTheServersDuplicateAndTakesItsNumber) {
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  CQBClient* pclServeur = pclA->pclGetClient();
  CDataAccessQBClient* pclSource = pclAcces(L"CLIENT", pclA, 21);
  pclSource->SetCleCache(L"K");
  pclSource->SetModeOuverture(2);
  CHashTableBounce clCopies(215);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  CCopyContextInfo clInfo;
  auto* pclCopie = dynamic_cast<CDataAccessQBClient*>(pclSource->vxpiCopyContext(&clCopies, &clInfo, 0));
  ASSERT_NE(pclCopie, nullptr);
  // No number on the server until patched; the source's to patch; the
  // source's connection (no copy of it was made); the key; no open mode.
  EXPECT_EQ(pclCopie->nGetIdServeur(), 0u);
  EXPECT_EQ(pclCopie->nGetIdServeurACopier(), 21u);
  EXPECT_EQ(pclCopie->pclGetConnexionServeur(), pclA);
  EXPECT_EQ(pclCopie->sGetCleCache(), L"K");
  EXPECT_EQ(pclCopie->nGetModeOuverture(), -1);
  EXPECT_STREQ(pclCopie->vpszGetName(), L"CLIENT");
  u32 nCompte = 99;
  ASSERT_TRUE(clInfo.bGetRequest(pclServeur, 21, CHashInfoCpyCtx::kGENRE_ACCES, &nCompte));
  EXPECT_EQ(nCompte, 0u);
  // In the copy's context, patched through its table manager: the entry of
  // kind 0 of that client and number, not the one of another kind.
  CContext clCopieContexte{10};
  CTableManager* pclTMCopie = clCopieContexte.pclGetTableManager();
  pclTMCopie->__xAddOpenedDataAccess(pclCopie);
  pclCopie->dwTMRelease();
  CHashInfoCpyCtx clReponse;
  clReponse.Add(pclServeur, 21, CHashInfoCpyCtx::kGENRE_FILTRE, 99);
  clReponse.Add(pclServeur, 21, CHashInfoCpyCtx::kGENRE_ACCES, 70);
  CHashTableBounce clPatchs(215);
  clPatchs.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clPatchs.SetCmp(&CHashTableBounce::nPtrCompare);
  pclTMCopie->vxPatchCopyContext(&clPatchs, &clReponse, false);
  EXPECT_EQ(pclCopie->nGetIdServeur(), 70u);
  EXPECT_EQ(pclCopie->nGetIdServeurACopier(), 0u);
  EXPECT_EQ(pclSource->nGetIdServeur(), 21u);
  // A copy the answer does not name stays off the server.
  CCopyContextInfo clInfo2;
  CHashTableBounce clCopies2(215);
  clCopies2.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies2.SetCmp(&CHashTableBounce::nPtrCompare);
  auto* pclSansCopie = dynamic_cast<CDataAccessQBClient*>(pclSource->vxpiCopyContext(&clCopies2, &clInfo2, 0));
  ASSERT_NE(pclSansCopie, nullptr);
  CHashInfoCpyCtx clAutre;
  clAutre.Add(pclServeur, 22, CHashInfoCpyCtx::kGENRE_ACCES, 80);
  CHashTableBounce clPatchs2(215);
  clPatchs2.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clPatchs2.SetCmp(&CHashTableBounce::nPtrCompare);
  pclSansCopie->vxPatchCopyContext(&clPatchs2, &clAutre, false);
  EXPECT_EQ(pclSansCopie->nGetIdServeur(), 0u);
  delete pclSansCopie;
  clCopieContexte.pclGetTableManager()->CloseCurrentAnalysis();
}

TEST_F(SessionsServeur, AServerWithoutCapability83GetsNoLocale) {
  pclConnexion(L"Ancien", L"ancien:4900");
  pclConnexion(L"Muet", L"muet:4900");
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  test::CCanalServeurScripte& clAncien = *pclCanal(L"ancien:4900");
  test::CCanalServeurScripte& clMuet = *pclCanal(L"muet:4900");
  test::CCanalServeurScripte& clServeur = *pclCanal(L"srv:4900");
  clMuet.Annonce(83);  // takes it, but never answers: swallowed
  clServeur.Annonce(83);
  clServeur.Annonce(106);
  clServeur.AjouteReponse(test::STReponseScriptee());
  m_clContexte.SetCreateLocale(L"d\u00e9");
  EXPECT_TRUE(clAncien.m_tabRequetes.empty());
  ASSERT_EQ(clMuet.m_tabRequetes.size(), 1u);
  ASSERT_EQ(clServeur.m_tabRequetes.size(), 1u);
  EXPECT_EQ(clServeur.m_tabRequetes[0].nCode, CQBClient::kREQUETE_LOCALE_CREATION);
  EXPECT_EQ(clServeur.m_tabRequetes[0].tabParties[0], (std::vector<u8>{9, 0, 0, 0, 'd', 0xC3, 0xA9, 0}));
  EXPECT_EQ(clMuet.m_tabRequetes[0].tabParties[0], (std::vector<u8>{9, 0, 0, 0, 'd', 0xE9, 0}));
  // A closed connection is not told.
  m_pclTM->xCloseConnection(L"A");
  m_clContexte.SetCreateLocale(L"en");
  EXPECT_EQ(clServeur.m_tabRequetes.size(), 1u);
  (void)pclA;
}

TEST_F(SessionsServeur, TheProgramWritingVariable93TellsTheServersTheCreationLocale) {
  pclConnexion(L"A", L"srv:4900");
  test::CCanalServeurScripte& clServeur = *pclCanal(L"srv:4900");
  clServeur.Annonce(83);
  clServeur.AjouteReponse(test::STReponseScriptee());
  clServeur.AjouteReponse(test::STReponseScriptee());
  // The machine writes the 8-bit text at the variable's address, then says so.
  void* p = nullptr;
  ASSERT_TRUE(m_clContexte.bGetVariableAdresse(&p, 93));
  *static_cast<CXYString<char>*>(p) = CXYString<char>("fr\xE9");
  m_clContexte.EcritVariable(93);
  ASSERT_EQ(clServeur.m_tabRequetes.size(), 1u);
  EXPECT_EQ(clServeur.m_tabRequetes[0].tabParties[0], (std::vector<u8>{9, 0, 0, 0, 'f', 'r', 0xE9, 0}));
  EXPECT_EQ(m_clContexte.sGetCreateLocale(), L"fr\u00e9");
  // The engine's own setting lands in the same variable.
  m_clContexte.SetCreateLocale(L"en");
  EXPECT_STREQ(static_cast<CXYString<char>*>(p)->pszGet(), "en");
  ASSERT_EQ(clServeur.m_tabRequetes.size(), 2u);
  EXPECT_EQ(clServeur.m_tabRequetes[1].tabParties[0], (std::vector<u8>{9, 0, 0, 0, 'e', 'n', 0}));
}

TEST_F(SessionsServeur, SavedPositionsOnAServerReconnectThemselvesAndThroughTheirLists) {
  auto* pclSeule = new TMSPositionServeur();
  auto* pclMembre = new TMSPositionServeur();
  auto* pclListe = new CRecordedPositionList();
  pclListe->xAdd(pclMembre);
  m_pclTM->xhRemindPosition(pclSeule);
  m_pclTM->xhRemindTableFieldPosition(pclListe);
  CReconnectInfo clInfo;
  m_pclTM->xReconnect(&clInfo);
  EXPECT_EQ(pclSeule->m_nReconnexions, 1);
  EXPECT_EQ(pclMembre->m_nReconnexions, 1);
  m_pclTM->__DeleteAllPosition();
}

TEST_F(SessionsServeur, WithoutRemoteAccessesTheSessionsStillEnd) {
  pclConnexion(L"A", L"srv:4900");
  m_pclTM->CloseCurrentAnalysis();
  EXPECT_TRUE(pclCanal(L"srv:4900")->m_tabRequetes.empty());  // nothing to name
  EXPECT_EQ(m_clConnecteur.m_nDeconnexions, 1);
}

TEST_F(SessionsServeur, TheContextWritesItsPartsOnTheSessionsAReconnectionReopens) {
  m_clContexte.SetStationId(L"P1");
  CNAQBConnection* pclA = pclConnexion(L"A", L"srv:4900");
  CNAQBConnection* pclB = pclConnexion(L"B", L"autre:4900");
  pclAcces(L"CLIENT", pclA, 33);
  TMSSession clSession(pclA->pclGetClient());
  m_clContexte.xAddSessionServeur(&clSession);
  CReconnectInfo clInfo;
  m_clContexte.xReconnectSession(&clInfo);
  EXPECT_EQ(clInfo.nGetNbContextes(), 1u);
  clInfo.xPreReconnect();
  clInfo.xReconnectSession();
  clInfo.xReconnect();
  // Only the connection on the reopened session's client has parts: the
  // context's, then the access's.
  EXPECT_EQ(clInfo.tabGetObjets(pclA).size(), 2u);
  EXPECT_EQ(clInfo.pclGetCorps(pclB), nullptr);
  m_clContexte.RemoveSessionServeur(&clSession);
}

}  // namespace

}  // namespace vj
