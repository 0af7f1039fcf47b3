// Server tables created from the client with their links over a scripted
// server: the link block the analysis gives (its bytes), the links that
// cannot go to the server, a creation of an access already open there, the
// replication mode a list refuses and a list's open answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CListesFichiersCS.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/QBMiscValeurs.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

constexpr const char* kCTXCT_ANALYSE =
    "analyse S generation=6\n"
    "connexion 7 nom=Srv type=16 base=Ventes\n"
    "table Client id=3 abr=CL typebase=103 connexion=7 physique=client liaisons=77,78\n"
    "rubrique Client IDClient id=31 type=2 taille=10\n"
    "table Commande id=4 abr=CO typebase=103 connexion=7 physique=commande liaisons=77,78,79\n"
    "rubrique Commande IDClient id=41 type=2 taille=10\n"
    "table Note id=5 abr=NO typebase=100 physique=note liaisons=79\n"
    "rubrique Note IDClient id=51 type=2 taille=10\n"
    "liaison CC id=77 source=Client jsource=3 rubsource=IDClient jrubsource=31 relie=Commande jrelie=4 "
    "rubrelie=IDClient jrubrelie=41 card=1,1,0,-1\n"
    "liaison H id=78 source=Client jsource=3 rubsource=IDClient jrubsource=31 relie=Commande jrelie=4 "
    "rubrelie=IDClient jrubrelie=41 card=1,1,0,-1 contrainte=0x40\n"
    "liaison N id=79 source=Note jsource=5 rubsource=IDClient jrubsource=51 relie=Commande jrelie=4 "
    "rubrelie=IDClient jrubrelie=41 card=0,1,0,-1\n";

// The parts of a finished body.
std::vector<std::vector<u8>> CtxCT_tabParties(const CCorpsClientServeur& cl) {
  std::vector<std::vector<u8>> tab;
  CVJBuffer clPartie;
  for (u32 i = 0; CCorpsClientServeur::s_bLitPartie(cl.clGetCorps().pGetBuffer(), cl.clGetCorps().dwGetSize(), i,
                                                     &clPartie);
       ++i)
    tab.emplace_back(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize());
  return tab;
}

void CtxCT_Texte(std::vector<u8>* p, const char* psz) { test::AjouteTexte(p, psz); }

class CreationServeur : public test::ContextesQB {
 protected:
  CreationServeur() {
    m_bAutoCreation = false;
    m_bServeurScripte = true;
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXCT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"s.vjd", 5);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclConnexion = m_pclTM->xpclGetConnectionCS(L"Srv");
    ASSERT_NE(m_pclConnexion, nullptr);
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(m_pclConnexion->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  CDataAccessQBClient* pclAcces(const wchar_t* pszNom) {
    return dynamic_cast<CDataAccessQBClient*>(
        m_pclTM->xpclGetUserDataAccess(pszNom, 0, nullptr, 0, CTableManager::kFLAG_SANS_SERVEUR, 0));
  }
  std::vector<std::vector<u8>> tabBloc(const wchar_t* pszTable, bool bLiens) {
    CCorpsClientServeur cl;
    cl.InitSerialisation();
    CDataAccessQBClient::SerialiseLinkForHCreation(m_pclContexte, m_pclConnexion, pszTable, bLiens, &cl);
    cl.bTermineSerialisation();
    return CtxCT_tabParties(cl);
  }

  CNAQBConnection* m_pclConnexion = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST_F(CreationServeur, TheLinkBlockCountsAndWritesTheLinksTheServerTakes) {
  // Links not asked; a table the analysis does not describe.
  EXPECT_EQ(tabBloc(L"Client", false), (std::vector<std::vector<u8>>{{0}}));
  EXPECT_EQ(tabBloc(L"Inconnue", true), (std::vector<std::vector<u8>>{{1, 0, 0, 0, 0}}));
  // Client: CC written (this table its first file), H of kind 64 neither
  // written nor counted.
  const std::vector<std::vector<u8>> tab = tabBloc(L"Client", true);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0], (std::vector<u8>{1, 1, 0}));
  std::vector<u8> tabLien{1};
  CtxCT_Texte(&tabLien, "Commande");
  CtxCT_Texte(&tabLien, "Ventes");
  CtxCT_Texte(&tabLien, "CC");
  CtxCT_Texte(&tabLien, "IDClient");
  CtxCT_Texte(&tabLien, "IDClient");
  for (const u16 n : {u16{1}, u16{1}, u16{0}, u16{0xFFFF}}) {
    tabLien.push_back(static_cast<u8>(n));
    tabLien.push_back(static_cast<u8>(n >> 8));
  }
  tabLien.push_back(0);
  EXPECT_EQ(tab[1], tabLien);
}

TEST_F(CreationServeur, ALinkToATableOffClientServerIs70912AndNothingIsAdded) {
  CCorpsClientServeur cl;
  cl.InitSerialisation();
  EXPECT_EQ(test::nErreurDe([&] {
              CDataAccessQBClient::SerialiseLinkForHCreation(m_pclContexte, m_pclConnexion, L"Commande", true, &cl);
            }),
            CDataAccessQBClient::kERREUR_LIEN_HORS_SERVEUR);
  // A creation with that link sends nothing.
  CDataAccessQBClient* pcl = pclAcces(L"Commande");
  ASSERT_NE(pcl, nullptr);
  m_pclCanal->m_tabRequetes.clear();
  EXPECT_EQ(test::nErreurDe([&] { pcl->xHCreation(CCreateParameters(), nullptr); }),
            CDataAccessQBClient::kERREUR_LIEN_HORS_SERVEUR);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(CreationServeur, AListRefusesATableOfAnotherReplicationModeWritingNothingForIt) {
  CDataAccessQBClient* pcl = pclAcces(L"Client");
  ASSERT_NE(pcl, nullptr);
  pcl->pclGetTableDesc()->m_eReplicat = 2051;
  CCorpsClientServeur cl;
  cl.InitSerialisation();
  EXPECT_EQ(test::nErreurDe([&] { pcl->HOuvreListStart(&cl, nullptr); }), CDataAccessQBClient::kERREUR_REPLICATION);
  EXPECT_EQ(test::nErreurDe([&] { pcl->HCreationSiInexistantListStart(&cl, nullptr, true); }),
            CDataAccessQBClient::kERREUR_REPLICATION);
  EXPECT_EQ(cl.nGetNbParties(), 0u);
}

// An answer without binding leaves the key, the record cache and the
// description, and still opens the access; one with it binds them.
TEST_F(CreationServeur, AListsOpenAnswerWithoutBindingKeepsEverythingAndOpensTheAccess) {
  CDataAccessQBClient* pcl = pclAcces(L"Client");
  ASSERT_NE(pcl, nullptr);
  const CTableDesc* pclDesc = pcl->pclGetTableDesc();
  CVJBuffer cl;
  cl << u32{44} << u8{0};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  pcl->xHOuvreListEnd(&cl);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 44u);
  EXPECT_TRUE(pcl->bOuvertServeur());
  EXPECT_FALSE(pcl->vbNeedOpen(0, false));
  EXPECT_EQ(pcl->pclGetTableDesc(), pclDesc);
  EXPECT_EQ(pcl->pclGetCacheEnreg(), nullptr);
  // A damaged answer changes nothing.
  CVJBuffer clCourt;
  clCourt << u32{45};
  clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(test::nErreurDe([&] { pcl->xHOuvreListEnd(&clCourt); }), 72326u);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 44u);
}

// An access open on the server creates its table with its links alone.
TEST_F(CreationServeur, ACreationOfAnAccessOpenOnTheServerSendsOnlyItsLinks) {
  CDataAccessQBClient* pcl = pclAcces(L"Client");
  ASSERT_NE(pcl, nullptr);
  CVJBuffer cl;
  cl << u32{44} << u8{0};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  pcl->xHOuvreListEnd(&cl);
  m_pclCanal->m_tabRequetes.clear();
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kLIGNES;
  std::vector<u8> tabLiaison{0x5A};
  test::AjouteTexte(&tabLiaison, "srv|Ventes|client");
  test::AjouteTexte(&tabLiaison, "client.fic");
  test::AjouteTexte(&tabLiaison, "trois");
  st.tabParties = {tabLiaison};
  m_pclCanal->AjouteReponse(st);
  pcl->xHCreationSiInexistant(CCreateParameters());
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CDataAccessQBClient::kREQUETE_CREATION_SI_INEXISTANT_ACCES);
  test::CLecteurCorps clLu(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(clLu.n32(), 44u);
  EXPECT_EQ(clLu.n32(), 0xC0000000u);
  EXPECT_EQ(clLu.s(), "");
  EXPECT_EQ(clLu.n32(), 0u);
  // The parts: the link block only (its header and CC).
  EXPECT_EQ(clLu.n32(), 2u);
  EXPECT_EQ(clLu.n32(), 3u);
  EXPECT_EQ(clLu.tab(3), (std::vector<u8>{1, 1, 0}));
  EXPECT_TRUE(pcl->bCountedUser());
}

// The server asks for a table's links (call 1013: u32 the context's id, the
// table's name): a context of the engine that reaches this server answers
// the link block of its analysis; one that is not there, an error.
// A started engine manager of its own, which finds contexts by id and runs
// the server's calls on its pool.
struct CManagerDemarre {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CQBManager* pclAvant = gpclQBManager;
  std::unique_ptr<CQBManager> pcl;
  CManagerDemarre() {
    CVJCacheAccess::mg_pclCache = nullptr;
    pcl = std::make_unique<CQBManager>();
    gpclQBManager = pcl.get();
  }
  ~CManagerDemarre() {
    pcl.reset();
    gpclQBManager = pclAvant;
    CVJCacheAccess::mg_pclCache = pclCacheAvant;
  }
  CManagerDemarre(const CManagerDemarre&) = delete;
  CManagerDemarre& operator=(const CManagerDemarre&) = delete;
};

TEST_F(CreationServeur, TheServersLinksCallIsAnsweredWithTheLinkBlockOfTheContext) {
  CManagerDemarre clManager;
  ASSERT_TRUE(clManager.pcl->bInit());
  CContext* pcl = clManager.pcl->xpclGetContext();
  ASSERT_NE(pcl, nullptr);
  PrepareContexte(*pcl, pcl->nGetNumero(), L"s.vjd");
  ASSERT_EQ(pcl->pclGetTableManager()->xpclGetConnectionCS(L"Srv")->pclGetClient(), m_pclCanal);
  const auto Appel = [this](u32 nContexte, const char* pszTable) {
    std::vector<u8> tab;
    test::Ajoute32(&tab, nContexte);
    test::AjouteTexte(&tab, pszTable);
    const std::vector<u8> tabTrame = CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_LIENS, tab, 7);
    const CQBClient::eRECU e = m_pclCanal->eRecoitTrame(tabTrame.data(), tabTrame.size());
    m_pclCanal->AttendAppelsPool();
    return e;
  };
  ASSERT_EQ(Appel(pcl->nGetNumero(), "Client"), CQBClient::eRECU_APPEL);
  ASSERT_EQ(m_pclCanal->m_tabReponsesAppels.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels[0].byStatus, 2);
  CCorpsClientServeur clAttendu;
  clAttendu.InitSerialisation();
  CDataAccessQBClient::SerialiseLinkForHCreation(pcl, m_pclConnexion, L"Client", true, &clAttendu);
  clAttendu.bTermineSerialisation();
  const CVJBuffer& clCorps = clAttendu.clGetCorps();
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels[0].tabMessage,
            std::vector<u8>(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize()));
  // A link off client/server: its error; no such context: 72326.
  const auto Erreur = [this](std::size_t i) {
    const auto& st = m_pclCanal->m_tabReponsesAppels[i];
    EXPECT_EQ(st.byStatus, 11);
    CVJBuffer clPartie;
    if (!CCorpsClientServeur::s_bLitPartie(st.tabMessage.data(), st.tabMessage.size(), 0, &clPartie)) return 0u;
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CVJBufferMark clTampon;
    clTampon.Set(clPartie.pGetBuffer(), clPartie.dwGetSize());
    clTampon.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    _CXErrorModule7 clErreur;
    if (!clErreur.bDeserialise(clTampon)) return 1u;
    return clErreur.nGetUserErrorCode();
  };
  ASSERT_EQ(Appel(pcl->nGetNumero(), "Commande"), CQBClient::eRECU_APPEL);
  ASSERT_EQ(m_pclCanal->m_tabReponsesAppels.size(), 2u);
  EXPECT_EQ(Erreur(1), CDataAccessQBClient::kERREUR_LIEN_HORS_SERVEUR);
  ASSERT_EQ(Appel(pcl->nGetNumero() + 100, "Client"), CQBClient::eRECU_APPEL);
  ASSERT_EQ(m_pclCanal->m_tabReponsesAppels.size(), 3u);
  EXPECT_EQ(Erreur(2), 72326u);
  // A body that does not read is dropped unanswered.
  const std::vector<u8> tabCourte = CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_LIENS, {1, 0, 0});
  EXPECT_EQ(m_pclCanal->eRecoitTrame(tabCourte.data(), tabCourte.size()), CQBClient::eRECU_ABANDON);
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels.size(), 3u);
  // Answered or refused, the call leaves its context as it was: still
  // registered (no path of the call ends it) and held by no call.
  EXPECT_EQ(clManager.pcl->pclGetContextFromID(pcl->nGetNumero()), pcl);
  EXPECT_EQ(clManager.pcl->nGetContextCalls(pcl), 0);
  clManager.pcl->DestroyContext(pcl);
}

// The program closes its context while the server's links call, received
// on a thread of the link, works with it (here the call waits for the
// context's section, which the test holds): the close leaves the registry
// at once, then waits for the call, which answers with the link block of
// the context; the context then ends on the program's thread.
TEST_F(CreationServeur, AContextClosedWhileTheLinksCallWorksWithItEndsAfterTheCall) {
  CManagerDemarre clManager;
  ASSERT_TRUE(clManager.pcl->bInit());
  CContext* pcl = clManager.pcl->xpclGetContext();
  ASSERT_NE(pcl, nullptr);
  PrepareContexte(*pcl, pcl->nGetNumero(), L"s.vjd");
  const unsigned int nNumero = pcl->nGetNumero();
  CNAQBConnection* pclConnexion = pcl->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
  ASSERT_EQ(pclConnexion->pclGetClient(), m_pclCanal);
  CCorpsClientServeur clAttendu;
  clAttendu.InitSerialisation();
  CDataAccessQBClient::SerialiseLinkForHCreation(pcl, pclConnexion, L"Client", true, &clAttendu);
  clAttendu.bTermineSerialisation();
  const auto bAttend = [](const std::function<bool()>& f) {
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!f() && std::chrono::steady_clock::now() < tFin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return f();
  };
  std::vector<u8> tab;
  test::Ajoute32(&tab, nNumero);
  test::AjouteTexte(&tab, "Client");
  const std::vector<u8> tabTrame = CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_LIENS, tab, 7);
  CQBClient::eRECU eRecu = CQBClient::eRECU_ABANDON;
  std::thread clLien;
  std::thread clProgramme;
  std::atomic<bool> bFerme{false};
  bool bAppel = false;
  {
    const CTableManager::CSectionTenue clSection(pcl->pclGetTableManager());
    clLien = std::thread([&] { eRecu = m_pclCanal->eRecoitTrame(tabTrame.data(), tabTrame.size()); });
    bAppel = bAttend([&] { return clManager.pcl->nGetContextCalls(pcl) == 1; });
    EXPECT_TRUE(bAppel) << "the call works with the context unknown to its end";
    if (bAppel) {
      clProgramme = std::thread([&] {
        (void)pcl->nExternalRelease();
        bFerme = true;
      });
      EXPECT_TRUE(bAttend([&] { return clManager.pcl->pclGetContextFromID(nNumero) == nullptr; }));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_FALSE(bFerme);
      EXPECT_EQ(clManager.pcl->nGetContextCalls(pcl), 1);
    }
  }
  clLien.join();
  if (clProgramme.joinable()) clProgramme.join();
  EXPECT_EQ(eRecu, CQBClient::eRECU_APPEL);
  ASSERT_EQ(m_pclCanal->m_tabReponsesAppels.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels[0].byStatus, 2);
  const CVJBuffer& clCorps = clAttendu.clGetCorps();
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels[0].tabMessage,
            std::vector<u8>(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize()));
  if (bAppel) {
    EXPECT_TRUE(bFerme);
    EXPECT_EQ(clManager.pcl->nGetNbContextes(), 0u);
  } else {
    clManager.pcl->DestroyContext(pcl);
  }
}

// The context's reindexing of a server table is the server's (request 1048:
// the access's server id, the context's id, the table's name, two empty names, the mode, no
// gauge, the options); its refusal is the call's error.
TEST_F(CreationServeur, TheContextsReindexingOfAServerTableIsTheServersRequest) {
  ASSERT_NE(pclAcces(L"Client"), nullptr);
  m_pclCanal->m_tabRequetes.clear();
  m_pclCanal->AjouteReponse(STReponseScriptee());
  ASSERT_TRUE(m_pclContexte->bHReindexeEx(L"Client", nullptr, nullptr, 0x80, nullptr, 3))
      << m_pclContexte->pclGetContextError()->nGetDetailId();
  ASSERT_FALSE(m_pclCanal->m_tabRequetes.empty());
  const auto& st = m_pclCanal->m_tabRequetes.back();
  EXPECT_EQ(st.nCode, CDataAccessQBClient::kREQUETE_REINDEXE);
  test::CLecteurCorps cl(st.tabParties[0]);
  EXPECT_EQ(cl.n32(), 0u);  // not open on the server
  EXPECT_EQ(cl.n32(), 5u);
  EXPECT_EQ(cl.s(), "Client");
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.n32(), 0x80u);
  EXPECT_EQ(cl.n(8), 0u);
  EXPECT_EQ(cl.n32(), 3u);
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70003u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_FALSE(m_pclContexte->bHReindexe(L"Client", nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(m_pclContexte->pclGetContextError()->nGetDetailId(), 70003u);
}

// The server's reindex takes the fill percentage as a local one does (out of
// 1 to 100: 80) and the language's two names in the request's places;
// option 0x800 needs the server's function 94 (71511 naming the table),
// 0x1000 its function 121 (72302), and nothing is sent without them.
TEST_F(CreationServeur, TheServersReindexTakesTheCheckedPercentageTheTwoNamesAndItsFunctions) {
  ASSERT_NE(pclAcces(L"Client"), nullptr);
  const struct {
    u32 nOptions;
    int nPourcentage;
    const wchar_t* psz2;
    const wchar_t* psz3;
    int nFonction;          // announced by the server, 0 none
    unsigned int nErreur;   // 0: sent
    u32 nPourcentageEnvoye;
    const char* psz2Envoye;
    const char* psz3Envoye;
  } tab[] = {
      {0, 0, nullptr, nullptr, 0, 0, 80, "", ""},
      {0, 101, nullptr, nullptr, 0, 0, 80, "", ""},
      {0, 100, L"IDClient", L"rep", 0, 0, 100, "IDClient", "rep"},
      {0x800, 50, nullptr, nullptr, 0, 71511, 0, "", ""},
      {0x800, 50, nullptr, nullptr, 94, 0, 50, "", ""},
      {0x1000, 50, nullptr, nullptr, 0, 72302, 0, "", ""},
      {0x1000, 50, nullptr, nullptr, 121, 0, 50, "", ""},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << std::hex << c.nOptions << std::dec << " " << c.nPourcentage << " "
                                    << c.nFonction);
    if (c.nFonction != 0) m_pclCanal->Annonce(c.nFonction);
    m_pclCanal->m_tabRequetes.clear();
    if (c.nErreur == 0) m_pclCanal->AjouteReponse(STReponseScriptee());
    const bool b = m_pclContexte->bHReindexeEx(L"Client", c.psz2, c.psz3, c.nOptions, nullptr, c.nPourcentage);
    if (c.nFonction != 0) m_pclCanal->Retire(c.nFonction);
    EXPECT_EQ(b, c.nErreur == 0) << m_pclContexte->pclGetContextError()->nGetDetailId();
    if (c.nErreur != 0) {
      EXPECT_EQ(m_pclContexte->pclGetContextError()->nGetDetailId(), c.nErreur);
      if (c.nErreur == 71511) {
        const std::wstring s = m_pclContexte->pclGetContextError()->pszGetUserMessage();
        EXPECT_NE(s.find(L"Client"), std::wstring::npos);
      }
      EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
      continue;
    }
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    const auto& st = m_pclCanal->m_tabRequetes.back();
    EXPECT_EQ(st.nCode, CDataAccessQBClient::kREQUETE_REINDEXE);
    test::CLecteurCorps cl(st.tabParties[0]);
    (void)cl.n32();
    (void)cl.n32();
    EXPECT_EQ(cl.s(), "Client");
    EXPECT_EQ(cl.s(), c.psz2Envoye);
    EXPECT_EQ(cl.s(), c.psz3Envoye);
    EXPECT_EQ(cl.n32(), c.nOptions);
    EXPECT_EQ(cl.n(8), 0u);
    EXPECT_EQ(cl.n32(), c.nPourcentageEnvoye);
  }
}

// The context's full-text check of a server table is the server's (request
// 1253); its report follows the verdict.
TEST_F(CreationServeur, TheContextsFullTextCheckOfAServerTableIsTheServersRequest) {
  CDataAccessQBClient* pcl = pclAcces(L"Client");
  ASSERT_NE(pcl, nullptr);
  CVJBuffer clOuvert;
  clOuvert << u32{44} << u8{0};
  clOuvert.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  pcl->xHOuvreListEnd(&clOuvert);
  m_pclCanal->m_tabRequetes.clear();
  STReponseScriptee st;
  st.tabParties = {{}};
  test::AjouteTexte(&st.tabParties[0], "sain");
  m_pclCanal->AjouteReponse(st);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHDbg(&psz, L"Client", 1028, L"0"))
      << m_pclContexte->pclGetContextError()->nGetDetailId();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"OK\r\nsain");
  m_pclContexte->FreeMemory(psz);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CDataAccessQBClient::kREQUETE_VERIFIE_INDEX_TEXTE);
}

// The context's journal history of a server table is the server's: without
// function 55, request 1131 (the item, the items list, the count).
TEST_F(CreationServeur, TheContextsHistoryOfAServerTableIsTheServersRequest) {
  CDataAccessQBClient* pcl = pclAcces(L"Client");
  ASSERT_NE(pcl, nullptr);
  CVJBuffer clOuvert;
  clOuvert << u32{44} << u8{0};
  clOuvert.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  pcl->xHOuvreListEnd(&clOuvert);
  m_pclCanal->m_tabRequetes.clear();
  STReponseScriptee st;
  st.tabParties = {{}};
  test::AjouteTexte(&st.tabParties[0], "h1");
  m_pclCanal->AjouteReponse(st);
  CAny clValeur;
  QBMISC_SetValeurEntier(&clValeur, 12);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHDerniereModificationEx(&psz, L"Client", L"IDClient", &clValeur, L"*", 3, nullptr,
                                                      nullptr))
      << m_pclContexte->pclGetContextError()->nGetDetailId();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"h1");
  m_pclContexte->FreeMemory(psz);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CDataAccessQBClient::kREQUETE_HISTORIQUE);
  test::CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 44u);
  EXPECT_EQ(cl.s(), "IDClient");
  EXPECT_EQ(cl.s(), "*");
}

}  // namespace vj
