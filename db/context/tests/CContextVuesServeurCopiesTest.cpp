// A server's view beyond its fill, against a scripted server: a second
// access on the view made by the server from the view's own, the writes
// through the view (sent to the server only for a query view written back
// to its tables), its copy for another context and its part of a
// reconnection.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/context/tests/PageVueServeurTest.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kVSC_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

// The server's reply to the creation of a view of Commande: routing 8
// bytes at offset 0, the memory table's information, a description part
// the client leaves, the state (no sort key, server id 0x55, charset 1252).
STReponseScriptee stVSCCreation(u64 nRoutage = 0) {
  STReponseScriptee st;
  std::vector<u8> tabRoutage;
  for (int i = 0; i < 8; ++i) tabRoutage.push_back(static_cast<u8>(nRoutage >> (8 * i)));
  for (u8 by : {8, 0, 0, 0}) tabRoutage.push_back(by);
  st.tabParties = {tabRoutage,
                   std::vector<u8>(16, 0),
                   {},
                   {0, 0, 0, 0, 0, 0, 0x55, 0, 0, 0, 0xE4, 0x04, 0, 0}};
  return st;
}

// A reply whose part 0 is the u32 n.
STReponseScriptee stVSC32(u32 n) {
  STReponseScriptee st;
  st.tabParties = {{static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(n >> 16), static_cast<u8>(n >> 24)}};
  return st;
}

class VuesServeurCopies : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesServeurCopies() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kVSC_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  CTableManager* pclTM() { return m_pclContexte->pclGetTableManager(); }

  // The view VS of Commande created and run on a server with functions 1,
  // 34 and 106 and the functions given, filled with one line per number
  // (one page, the last); null when it could not be made.
  CSnapShotQBClient* pclVueRemplie(const std::vector<i64>& tabId, std::initializer_list<int> lstFonctions = {},
                                   bool bDerniere = true) {
    // Pages and records in their client/server forms, unless the server
    // lacks function 1 (then both plain).
    if (m_bFormeCS) m_pclCanal->Annonce(1);
    for (int n : {34, 106}) m_pclCanal->Annonce(n);
    for (int n : lstFonctions) m_pclCanal->Annonce(n);
    m_pclCanal->AjouteReponse(stVSCCreation(m_nRoutage));
    STReponseScriptee stExecution;
    stExecution.tabParties = {{0, 0}};
    m_pclCanal->AjouteReponse(stExecution);
    if (!m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"IDCommande", L"", 0x10, 7)) return nullptr;
    auto* pclVue = dynamic_cast<CSnapShotQBClient*>(pclTM()->pclGetUserDataAccessIfOpened(L"VS"));
    if (pclVue == nullptr) return nullptr;
    const std::vector<u8> tab = tabPage(pclVue, tabId, 1, bDerniere);
    if (!pclVue->AddTrame(tab.data(), tab.size())) return nullptr;
    if (bDerniere) pclVue->vxWaitUntilFillTerminated();
    m_pclCanal->m_tabRequetes.clear();
    return pclVue;
  }
  // A page of view 0x55 holding one line per order number: the call data.
  std::vector<u8> tabPage(CSnapShotQBClient* pclVue, const std::vector<i64>& tabId, u32 nPage, bool bDerniere) {
    const CQBClient::CPair clPair(m_pclCanal);
    // The old line form: the byte the client skips is the record's kind.
    return tabPageVueServeur(pclVue, clPair, 0x55, 8, tabId, nPage, bDerniere, pclVue->byGetGeneration(), m_bFormeCS);
  }
  // A record of the view holding the order number, in its client/server
  // form (a reply's part).
  std::vector<u8> tabEnregistrement(CSnapShotQBClient* pclVue, i64 nId, i64 nRoutage = 0, bool bCS = true) {
    const CQBClient::CPair clPair(m_pclCanal);
    CRecordQB* pcl = pclVue->pclGetTable()->vxpclNewDefaultRecord(0);
    std::memcpy((*pcl)[0], &nRoutage, 8);
    std::memcpy((*pcl)[8], &nId, 8);
    CVJBuffer cl;
    EXPECT_TRUE(bCS ? pcl->bSerializeCS(&cl, &clPair, 0) : pcl->bSerialize(&cl, 0));
    pcl->dwRelease();
    // Without the kind byte of the object form, as a reply carries it.
    return std::vector<u8>(cl.pGetBuffer() + 1, cl.pGetBuffer() + cl.dwGetSize());
  }
  // The routing value and the order number of a record read from a
  // request's part (client/server form, else the plain one).
  std::pair<i64, i64> stLitEnregistrement(CSnapShotQBClient* pclVue, const std::vector<u8>& tab, bool bCS = true) {
    const CQBClient::CPair clPair(m_pclCanal);
    CRecordQB* pcl = pclVue->pclGetTable()->vxpclNewDefaultRecord(0);
    CVJBuffer cl;
    // The record's object form: its kind byte, then the record.
    if (tab.size() > 1) cl.SetAll(tab.data() + 1, static_cast<unsigned long>(tab.size() - 1));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_TRUE(bCS ? pcl->bDeserializeCS(&cl, &clPair, 0, nullptr) : pcl->bDeserialize(&cl, 0));
    EXPECT_EQ(cl.dwGetReste(), 0u);
    std::pair<i64, i64> st;
    std::memcpy(&st.first, (*pcl)[0], 8);
    std::memcpy(&st.second, (*pcl)[8], 8);
    pcl->dwRelease();
    return st;
  }
  // The parts of a body that follow its fields.
  static std::vector<std::vector<u8>> tabParties(CLecteurCorps* pcl) {
    std::vector<std::vector<u8>> tab;
    const u32 n = pcl->n32();
    for (u32 i = 0; i < n; ++i) tab.push_back(pcl->tab(pcl->n32()));
    return tab;
  }
  // A table list naming Commande.
  static std::vector<u8> tabListeTables() {
    std::vector<u8> tab{1, 0, 0, 0};
    for (char c : std::string("Commande")) tab.push_back(static_cast<u8>(c));
    tab.push_back(0);
    return tab;
  }
  // The order numbers of a view's active rows, in the view's order.
  std::vector<i64> tabLignes(CSnapShotQBClient* pclVue) {
    std::vector<i64> tab;
    const wchar_t* pszNom = pclVue->pszGetName();
    for (bool b = m_pclContexte->bHLitPremier(pszNom, nullptr, 0); b;
         b = m_pclContexte->bHLitSuivant(pszNom, nullptr, 0)) {
      i64 n = 0;
      std::memcpy(&n, (*pclVue->vpclGetCurrentRecord())[8], 8);
      tab.push_back(n);
    }
    return tab;
  }
  // The order numbers of an access's records by number (none deleted).
  static std::vector<i64> tabParNumero(CSnapShotQBClient* pcl) {
    std::vector<i64> tab;
    const i64 nNombre = pcl->pclGetTable()->xllHNbEnr(pcl, 0x01, 0);
    for (i64 i = 1; i <= nNombre; ++i) {
      pcl->xHLit(i, 0, 0, false);
      i64 n = 0;
      std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[8], 8);
      tab.push_back(n);
    }
    return tab;
  }
  // The view destroyed (a query view's mode taken off first: the
  // language destroys views).
  void Detruit() {
    if (auto* pcl = dynamic_cast<CSnapShotQBClient*>(pclTM()->pclGetUserDataAccessIfOpened(L"VS")))
      pcl->SetFlag(CSnapShot::kF_MODE_REQUETE, false);
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
  }

  // The part the view wrote into a reconnection of its connection (empty
  // when it wrote none).
  static std::vector<u8> tabPartieReconnexion(CSnapShotQBClient* pclVue, CReconnectInfo* pclInfo) {
    CCorpsClientServeur* pcl = pclInfo->pclGetCorps(pclVue->pclGetConnection());
    if (pcl == nullptr || pcl->nGetNbParties() == 0) return {};
    EXPECT_TRUE(pcl->bTermineSerialisation());
    CVJBuffer cl;
    if (!CCorpsClientServeur::s_bLitPartie(pcl->clGetCorps().pGetBuffer(), pcl->clGetCorps().dwGetSize(), 0, &cl))
      return {};
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
  bool m_bFormeCS = true;
  // Where the creation reply puts the routing value of the view's records.
  u64 m_nRoutage = 0;
};

}  // namespace

TEST_F(VuesServeurCopies, ASecondAccessOnAServerViewIsANewAccessTheServerMakesFromTheViews) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43}, {49});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  m_pclCanal->AjouteReponse(stVSC32(0x66));
  // The caller holds the table manager's section twice: left around the
  // exchange, it is back at that depth after it.
  pclTM()->__IncreaseCritical();
  pclTM()->__IncreaseCritical();
  CDataAccess* pcl = pclTM()->xpclGetNewDataAccess(L"VS", 1, nullptr, nullptr, 1, 0, 0);
  EXPECT_EQ(pclTM()->nGetCriticalDepth(), 2);
  pclTM()->__DecreaseCritical();
  pclTM()->__DecreaseCritical();
  auto* pclCopie = dynamic_cast<CSnapShotQBClient*>(pcl);
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1118u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  EXPECT_EQ(cl.nReste(), 0u);
  EXPECT_EQ(pclCopie->nGetServerId(), 0x66u);
  // The server's calls find each under its own id.
  ASSERT_NE(gpclCacheManager, nullptr);
  EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(0x66, nullptr), pclCopie);
  EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(0x55, nullptr), pclVue);
  EXPECT_EQ(pclCopie->nGetCharset(), 1252u);
  EXPECT_EQ(pclCopie->pclGetConnection(), pclVue->pclGetConnection());
  EXPECT_TRUE(pclCopie->bFillTerminated());
  EXPECT_EQ(tabParNumero(pclCopie), (std::vector<i64>{42, 43}));
  // Its end closes its own access on the server.
  m_pclCanal->m_tabRequetes.clear();
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  pclCopie->dwTMRelease();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
  CLecteurCorps clFerme(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(clFerme.n32(), 0x66u);
  Detruit();
}

TEST_F(VuesServeurCopies, ASecondAccessOnAServerViewNeedsTheServersFunctionAndTakesItsRefusal) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  try {
    pclTM()->xpclGetNewDataAccess(L"VS", 1, nullptr, nullptr, 1, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 73234u);
  }
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(49);
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70301u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  try {
    pclTM()->xpclGetNewDataAccess(L"VS", 1, nullptr, nullptr, 1, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70301u);
  }
  // Only the copy's request: the half-made copy had no access to close.
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1118u);
  // The table manager's section is back as it was.
  EXPECT_EQ(pclTM()->nGetCriticalDepth(), 0);
  Detruit();
}

TEST_F(VuesServeurCopies, AViewThatIsNotWrittenBackChangesItsMemoryTableAlone) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43, 44}, {85, 102});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 2, 0)) << nErreurLevee();
  i64 n = 53;
  std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
  EXPECT_TRUE(m_pclContexte->bHModifie(L"VS", 0, 0)) << nErreurLevee();
  n = 60;
  std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
  EXPECT_TRUE(m_pclContexte->bHAjoute(L"VS", 0)) << nErreurLevee();
  EXPECT_TRUE(m_pclContexte->bHSupprime(L"VS", 1)) << nErreurLevee();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{44, 53, 60}));
  EXPECT_TRUE(m_pclContexte->bHSupprimeTout(L"VS")) << nErreurLevee();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(pclVue->pclGetTable()->xllHNbEnr(pclVue, 0x08, 0), 0);
  Detruit();
}

// A creation reply that puts the routing value past the view's record (16
// bytes: 8 of routing, the order number): an add is refused before a byte
// of the record is touched or the server asked, the view as it was.
TEST_F(VuesServeurCopies, AnAddRefusesARoutingTheServerPutOutsideTheRecord) {
  for (const u64 nRoutage : {u64{12}, u64{16}, u64{0x10000}, u64{0x7FFFFFFFFFFFFFF0}}) {
    SCOPED_TRACE(nRoutage);
    m_nRoutage = nRoutage;
    CSnapShotQBClient* pclVue = pclVueRemplie({42}, {102});
    ASSERT_NE(pclVue, nullptr) << nErreurLevee();
    for (const bool bEcriture : {false, true}) {
      SCOPED_TRACE(bEcriture);
      if (bEcriture) {
        pclVue->SetQueryMode();
        pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
      }
      ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
      EXPECT_FALSE(m_pclContexte->bHAjoute(L"VS", 0));
      EXPECT_EQ(nErreurLevee(), 72326u);
      EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
      EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42}));
    }
    Detruit();
  }
}

TEST_F(VuesServeurCopies, AnAddThroughAWrittenBackViewSendsTheRecordAndKeepsItAsTheServerStoredIt) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42}, {102});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
  i64 n = 50;
  std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
  auto* pclPage = new CCachePage();
  pclPage->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclPage, L"Commande");
  pclPage->SetFlags(CCachePage::kPAGE_REMPLIE);
  STReponseScriptee st;
  st.tabParties = {tabEnregistrement(pclVue, 77, 9), tabListeTables()};
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(m_pclContexte->bHAjoute(L"VS", 0)) << nErreurLevee();
  // The table the server named lost what its pages held.
  EXPECT_EQ(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  CCacheClient::RemovePage(pclPage);
  pclPage->dwRelease();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1030u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  cl.n(8);  // the options
  const std::vector<std::vector<u8>> tab = tabParties(&cl);
  EXPECT_EQ(cl.nReste(), 0u);
  ASSERT_EQ(tab.size(), 2u);  // the memo count, the record: no former one
  EXPECT_EQ(tab[0], (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_EQ(stLitEnregistrement(pclVue, tab[1]), (std::pair<i64, i64>{-1, 50}));
  // The view holds the record as the server stored it.
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42, 77}));
  Detruit();
}

TEST_F(VuesServeurCopies, AModificationThroughAWrittenBackViewSendsTheRecordAndTheFormerOneUnlessNothingChanged) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 2, 0)) << nErreurLevee();
  EXPECT_TRUE(m_pclContexte->bHModifie(L"VS", 0, 0)) << nErreurLevee();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  i64 n = 48;
  std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
  // A server without function 102 names no table: no cached page goes.
  auto* pclPage = new CCachePage();
  pclPage->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclPage, L"Commande");
  pclPage->SetFlags(CCachePage::kPAGE_REMPLIE);
  STReponseScriptee st;
  st.tabParties = {tabEnregistrement(pclVue, 49)};
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(m_pclContexte->bHModifie(L"VS", 0, 0)) << nErreurLevee();
  EXPECT_NE(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  CCacheClient::RemovePage(pclPage);
  pclPage->dwRelease();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1031u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  cl.n(8);
  const std::vector<std::vector<u8>> tab = tabParties(&cl);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(stLitEnregistrement(pclVue, tab[1]).second, 48);
  EXPECT_EQ(stLitEnregistrement(pclVue, tab[2]).second, 43);
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42, 49}));
  // Past the view's records: 71919, nothing sent.
  m_pclCanal->m_tabRequetes.clear();
  EXPECT_FALSE(m_pclContexte->bHModifie(L"VS", 3, 0));
  EXPECT_EQ(nErreurLevee(), 71919u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // The server's refusal leaves the view as it was.
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70301u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
  n = 41;
  std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
  EXPECT_FALSE(m_pclContexte->bHModifie(L"VS", 0, 0));
  EXPECT_EQ(nErreurLevee(), 70301u);
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42, 49}));
  Detruit();
}

// Every change through a written-back view that the server refuses (status
// 11) fails with the server's error, and the view's rows stay as they were:
// the add and the modification leave the view's section, so the next
// change (the server accepting it) goes through.
TEST_F(VuesServeurCopies, AChangeTheServerRefusesLeavesTheViewAsItWas) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43}, {85, 102});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  struct STCas {
    const char* psz;
    u32 nRequete;
    std::function<bool()> f;
  };
  const STCas tabCas[] = {
      {"add", 1030, [&] { return m_pclContexte->bHAjoute(L"VS", 0); }},
      {"modification", 1031, [&] { return m_pclContexte->bHModifie(L"VS", 0, 0); }},
      {"deletion", 1032, [&] { return m_pclContexte->bHSupprime(L"VS", 2); }},
      {"crossing out", 1033, [&] { return m_pclContexte->bHRaye(L"VS", 2, 0); }},
      {"deletion of every record", 1194, [&] { return m_pclContexte->bHSupprimeTout(L"VS"); }},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.psz);
    ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
    i64 n = 50;
    std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
    m_pclCanal->m_tabRequetes.clear();
    STReponseScriptee stRefus;
    stRefus.byStatus = STReponseScriptee::kERREUR;
    m_pclCanal->AjouteReponse(stRefus);
    EXPECT_FALSE(c.f());
    EXPECT_EQ(nErreurLevee(), 72326u);
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, c.nRequete);
    EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42, 43}));
  }
  // The sections were left: an add the server takes goes through.
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
  STReponseScriptee st;
  st.tabParties = {tabEnregistrement(pclVue, 77, 9), tabListeTables()};
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(m_pclContexte->bHAjoute(L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42, 43, 77}));
  Detruit();
}

TEST_F(VuesServeurCopies, ADeletionAndACrossingOutSendTheStoredRecordInItsPlainForm) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43, 44}, {102});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  STReponseScriptee st;
  st.tabParties = {tabListeTables()};
  m_pclCanal->AjouteReponse(st);
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(m_pclContexte->bHSupprime(L"VS", 2)) << nErreurLevee();
  EXPECT_TRUE(m_pclContexte->bHRaye(L"VS", 3, 0)) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  struct STCas {
    u32 nRequete;
    i64 nId;
  };
  const STCas tabCas[] = {{1032, 43}, {1033, 44}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(m_pclCanal->m_tabRequetes[i].nCode, tabCas[i].nRequete);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes[i].tabParties[0]);
    EXPECT_EQ(cl.n32(), 0x55u);
    cl.n(8);
    const std::vector<std::vector<u8>> tab = tabParties(&cl);
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_EQ(stLitEnregistrement(pclVue, tab[0], false).second, tabCas[i].nId);
  }
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{42}));
  // A damaged table list is refused.
  STReponseScriptee stAbimee;
  stAbimee.tabParties = {{5, 0, 0, 0, 'C', 0}};
  m_pclCanal->AjouteReponse(stAbimee);
  EXPECT_FALSE(m_pclContexte->bHSupprime(L"VS", 1));
  EXPECT_EQ(nErreurLevee(), 72326u);
  Detruit();
}

TEST_F(VuesServeurCopies, DeletingEveryRecordOfAWrittenBackViewSendsThemFromTheLastToTheFirst) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43, 44});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  EXPECT_FALSE(m_pclContexte->bHSupprimeTout(L"VS"));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(tabLignes(pclVue).size(), 3u);
  m_pclCanal->Annonce(85);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHSupprimeTout(L"VS")) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1194u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  EXPECT_EQ(cl.n(8), 0u);
  const std::vector<std::vector<u8>> tab = tabParties(&cl);
  ASSERT_EQ(tab.size(), 1u);
  CLecteurCorps clPartie(tab[0]);
  EXPECT_EQ(clPartie.n(8), 3u);
  const CQBClient::CPair clPair(m_pclCanal);
  CVJBuffer clRecords;
  const std::vector<u8> tabReste = clPartie.tab(clPartie.nReste());
  clRecords.SetAll(tabReste.data(), static_cast<unsigned long>(tabReste.size()));
  clRecords.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::vector<i64> tabIds;
  for (int i = 0; i < 3; ++i) {
    CRecordQB* pcl = pclVue->pclGetTable()->vxpclNewDefaultRecord(0);
    u8 byGenre = 0;
    EXPECT_TRUE(clRecords.Get(&byGenre, 1));
    EXPECT_TRUE(pcl->bDeserializeCS(&clRecords, &clPair, 0, nullptr));
    i64 n = 0;
    std::memcpy(&n, (*pcl)[8], 8);
    tabIds.push_back(n);
    pcl->dwRelease();
  }
  EXPECT_EQ(clRecords.dwGetReste(), 0u);
  EXPECT_EQ(tabIds, (std::vector<i64>{44, 43, 42}));
  EXPECT_EQ(pclVue->pclGetTable()->xllHNbEnr(pclVue, 0x08, 0), 0);
  Detruit();
}

TEST_F(VuesServeurCopies, ACopyForAnotherContextAsksTheServerToDuplicateTheViewsAccessAndTakesItsNewId) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  CContext* pclAutre = pclNouveauContexte(L"p.vjd", 4);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  CCopyContextInfo clInfo;
  auto* pclCopie = dynamic_cast<CSnapShotQBClient*>(pclVue->vxpclCopyContext(pclAutre, &clCopies, &clInfo, 0));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->eGetAccessType(), 20);
  void* p = nullptr;
  EXPECT_TRUE(clCopies.bGetElement(pclVue, &p, nullptr));
  EXPECT_EQ(p, pclCopie);
  EXPECT_EQ(pclCopie->nGetServerId(), 0u);
  EXPECT_EQ(pclCopie->nGetSourceServerId(), 0x55u);
  EXPECT_EQ(pclCopie->nGetCharset(), 1252u);
  EXPECT_EQ(pclCopie->llGetRoutingOffset(), 0);
  EXPECT_EQ(pclCopie->pclGetConnection(), pclVue->pclGetConnection());
  u32 nReferences = 99;
  EXPECT_TRUE(clInfo.bGetRequest(m_pclCanal, 0x55, CHashInfoCpyCtx::kGENRE_ACCES, &nReferences));
  EXPECT_EQ(nReferences, 0u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(tabParNumero(pclCopie), (std::vector<i64>{42, 43}));
  // The servers copied the context: the duplicate's id (given for any
  // kind) becomes the copy's.
  CHashInfoCpyCtx clIds;
  clIds.Add(m_pclCanal, 0x55, CHashInfoCpyCtx::kGENRE_TOUT, 0x77);
  pclCopie->vxPatchCopyContext(&clCopies, &clIds, false);
  EXPECT_EQ(pclCopie->nGetServerId(), 0x77u);
  EXPECT_EQ(pclCopie->nGetSourceServerId(), 0u);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  pclCopie->dwTMRelease();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x77u);
  Detruit();
}

TEST_F(VuesServeurCopies, ACopyTheServersDidNotDuplicateHasNoServerAccessToClose) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  CContext* pclAutre = pclNouveauContexte(L"p.vjd", 4);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  auto* pclCopie = dynamic_cast<CSnapShotQBClient*>(pclVue->vxpclCopyContext(pclAutre, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  CHashInfoCpyCtx clIds;
  clIds.Add(m_pclCanal, 0x56, CHashInfoCpyCtx::kGENRE_ACCES, 0x77);
  pclCopie->vxPatchCopyContext(&clCopies, &clIds, false);
  EXPECT_EQ(pclCopie->nGetServerId(), 0u);
  EXPECT_EQ(pclCopie->nGetSourceServerId(), 0u);
  pclCopie->dwTMRelease();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  Detruit();
}

TEST_F(VuesServeurCopies, AViewWritesItsPartOfAReconnectionOfItsConnection) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetCondition(L"IDCommande > 2");
  // A reconnection of another connection: nothing written.
  CReconnectInfo clAutre;
  pclVue->vxReconnect(&clAutre);
  EXPECT_EQ(clAutre.pclGetCorps(pclVue->pclGetConnection()), nullptr);
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(pclVue->pclGetConnection());
  pclVue->vxReconnect(&clInfo);
  const std::vector<u8> tab = tabPartieReconnexion(pclVue, &clInfo);
  ASSERT_FALSE(tab.empty());
  CLecteurCorps cl(tab);
  EXPECT_EQ(cl.n32(), 3u);     // the context on the server
  EXPECT_EQ(cl.n32(), 0x10u);  // the view's options
  EXPECT_EQ(cl.n32(), 0u);     // not a query view
  EXPECT_EQ(cl.s(), "VS");
  EXPECT_EQ(cl.s(), "Commande");
  EXPECT_EQ(cl.s(), "IDCommande");
  EXPECT_EQ(cl.s(), "+IDCommande");
  EXPECT_EQ(cl.n8(), 1u);  // the condition's flags: wide
  EXPECT_EQ(cl.s(), "IDCommande > 2");
  EXPECT_EQ(cl.n32(), 16u);  // its source locked
  EXPECT_EQ(cl.n32(), 0u);   // filled
  EXPECT_EQ(cl.nReste(), 0u);
  EXPECT_EQ(clInfo.tabGetObjets(pclVue->pclGetConnection()), (std::vector<const void*>{pclVue}));
  // The server's new id.
  const u8 abId[] = {0x99, 0, 0, 0};
  CSimpleConstBufferConveyor clReponse;
  clReponse.Set(abId, 4);
  const u32 nAncien = pclVue->nGetServerId();
  pclVue->vxReconnectPatch(&clInfo, &clReponse);
  EXPECT_EQ(pclVue->nGetServerId(), 0x99u);
  // The server's calls find it under its new id only.
  ASSERT_NE(gpclCacheManager, nullptr);
  EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(0x99, nullptr), pclVue);
  EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(nAncien, nullptr), nullptr);
  clReponse.Set(abId, 3);
  EXPECT_EQ(test::nErreurDe([&] { pclVue->vxReconnectPatch(&clInfo, &clReponse); }), 72326u);
  EXPECT_EQ(pclVue->nGetServerId(), 0x99u);
  EXPECT_EQ(pclVue->veGetReconnectID(), 3);
  Detruit();
}

TEST_F(VuesServeurCopies, AQueryViewIsReplayedOnlyWhenWrittenBack) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->vxSetSQLCode(L"SELECT * FROM Commande");
  CReconnectInfo clLecture;
  clLecture.xAddConnexion(pclVue->pclGetConnection());
  pclVue->vxReconnect(&clLecture);
  EXPECT_TRUE(tabPartieReconnexion(pclVue, &clLecture).empty());
  EXPECT_EQ(pclVue->nGetServerId(), 0u);
  // Written back, and with its id again: replayed with its text.
  const u8 abId[] = {0x55, 0, 0, 0};
  CSimpleConstBufferConveyor clReponse(abId, 4);
  pclVue->vxReconnectPatch(&clLecture, &clReponse);
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(pclVue->pclGetConnection());
  pclVue->vxReconnect(&clInfo);
  const std::vector<u8> tab = tabPartieReconnexion(pclVue, &clInfo);
  CLecteurCorps cl(tab);
  EXPECT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.n32(), 0x10u);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.s(), "VS");
  EXPECT_EQ(cl.s(), "SELECT * FROM Commande");
  EXPECT_EQ(cl.n32(), 0x2000u);
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.nReste(), 0u);
  Detruit();
}

TEST_F(VuesServeurCopies, AViewBeingFilledIsReplayedOnlyWithoutACurrentRecord) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42}, {}, false);
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(pclVue->pclGetConnection());
  pclVue->vxReconnect(&clInfo);
  const std::vector<u8> tab = tabPartieReconnexion(pclVue, &clInfo);
  ASSERT_GE(tab.size(), 4u);
  EXPECT_EQ(std::vector<u8>(tab.end() - 4, tab.end()), (std::vector<u8>{1, 0, 0, 0}));
  // Record 1 has come: the view being filled now stands on it.
  bool bEnCours = true;
  while (pclVue->vxllNbEnrWhileFilling(&bEnCours) < 1) {
  }
  pclVue->xHLit(1, 0, 0, false);
  CReconnectInfo clCourant;
  clCourant.xAddConnexion(pclVue->pclGetConnection());
  try {
    pclVue->vxReconnect(&clCourant);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 73263u);
  }
  Detruit();
}

TEST_F(VuesServeurCopies, AServerWithoutTheRecordFunctionGetsAndGivesRecordsInTheirPlainForm) {
  m_bFormeCS = false;
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
  i64 n = 40;
  std::memcpy((*pclVue->vpclGetCurrentRecord())[8], &n, 8);
  STReponseScriptee st;
  st.tabParties = {tabEnregistrement(pclVue, 41, 0, false)};
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(m_pclContexte->bHModifie(L"VS", 0, 0)) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  cl.n(8);
  const std::vector<std::vector<u8>> tab = tabParties(&cl);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(stLitEnregistrement(pclVue, tab[1], false).second, 40);
  EXPECT_EQ(stLitEnregistrement(pclVue, tab[2], false).second, 42);
  EXPECT_EQ(tabLignes(pclVue), (std::vector<i64>{41, 43}));
  Detruit();
}

TEST_F(VuesServeurCopies, TheTableManagerWritesTheViewsPartAfterTheContextsOnItsConnection) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(pclVue->pclGetConnection());
  pclTM()->xReconnect(&clInfo);
  const std::vector<const void*> tab = clInfo.tabGetObjets(pclVue->pclGetConnection());
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0], m_pclContexte);
  EXPECT_EQ(tab[1], pclVue);
  CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(pclVue->pclGetConnection());
  ASSERT_TRUE(pclCorps->bTermineSerialisation());
  CVJBuffer cl;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(),
                                                pclCorps->clGetCorps().dwGetSize(), 1, &cl));
  const std::vector<u8> tabPartie(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  CLecteurCorps clPartie(tabPartie);
  EXPECT_EQ(clPartie.n32(), 3u);
  EXPECT_EQ(clPartie.n32(), 0x10u);
  EXPECT_EQ(clPartie.n32(), 0u);
  EXPECT_EQ(clPartie.s(), "VS");
  Detruit();
}

TEST_F(VuesServeurCopies, TheCopyOfAContextCopiesItsServerViewAndItsPatchGivesTheViewTheDuplicatesId) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  CContext* pclCopie = pclNouveauContexte(L"p.vjd", 4);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  CCopyContextInfo clInfo;
  pclCopie->vxCopyContext(m_pclContexte, &clCopies, &clInfo, 0);
  auto* pclVueCopie =
      dynamic_cast<CSnapShotQBClient*>(pclCopie->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"));
  ASSERT_NE(pclVueCopie, nullptr);
  EXPECT_NE(pclVueCopie, pclVue);
  EXPECT_EQ(pclVueCopie->nGetSourceServerId(), 0x55u);
  u32 nReferences = 0;
  EXPECT_TRUE(clInfo.bGetRequest(m_pclCanal, 0x55, CHashInfoCpyCtx::kGENRE_ACCES, &nReferences));
  CHashInfoCpyCtx clIds;
  clIds.Add(m_pclCanal, 0x55, CHashInfoCpyCtx::kGENRE_ACCES, 0x77);
  pclCopie->vxPatchCopyContext(&clCopies, &clIds, false);
  EXPECT_EQ(pclVueCopie->nGetServerId(), 0x77u);
  EXPECT_EQ(pclVueCopie->nGetSourceServerId(), 0u);
  EXPECT_EQ(pclVue->nGetServerId(), 0x55u);
  // The copy's end closes the duplicate on the server.
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(pclCopie->bHDetruitVue(L"VS")) << pclCopie->pclGetContextError()->nGetDetailId();
  ASSERT_FALSE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x77u);
  m_pclCanal->m_tabRequetes.clear();
  Detruit();
}

TEST_F(VuesServeurCopies, AViewEndsWithItsContextsSessionsInOneRequestWhenItsServerTakesThem) {
  // Without function 66 the view closes on its own.
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  CNAQBConnection* pclCnx = nullptr;
  EXPECT_EQ(pclVue->nTerminateCS(&pclCnx), 0u);
  EXPECT_EQ(pclVue->nGetServerId(), 0x55u);
  Detruit();
  m_pclCanal->m_tabRequetes.clear();
  // With it, the end of the analysis lists the view's id in the request
  // that ends the context's objects, and no close of its own is sent.
  pclVue = pclVueRemplie({42}, {66});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  pclTM()->CloseCurrentAnalysis();
  std::vector<u32> tabCodes;
  for (const auto& st : m_pclCanal->m_tabRequetes) tabCodes.push_back(st.nCode);
  EXPECT_EQ(tabCodes, (std::vector<u32>{CQBClient::kREQUETE_TERMINE}));
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 1u);  // one connection
  EXPECT_EQ(cl.n32(), 3u);  // the context
  const std::vector<std::vector<u8>> tab = tabParties(&cl);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(tab[2], (std::vector<u8>{0x55, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"VS"), nullptr);
}

}  // namespace vj

#include "db/files/CMemoQBBinary.h"

namespace vj {

namespace {

constexpr const char* kVSC_ANALYSE_MEMO =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "rubrique Commande Photo id=32 type=30 taille=8\n";

class VuesServeurMemosEcrits : public VuesServeurCopies {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kVSC_ANALYSE_MEMO));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
};

}  // namespace

TEST_F(VuesServeurMemosEcrits, AModificationThroughAWrittenBackViewSendsTheRecordsMemos) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  ASSERT_EQ(pclVue->nGetNumItemDataMemo(), 1u);
  m_pclCanal->m_nTailleBlocMemo = 4096;
  pclVue->SetQueryMode();
  pclVue->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  ASSERT_TRUE(m_pclContexte->bHLit(L"VS", 1, 0)) << nErreurLevee();
  CRecord* pclCourant = pclVue->vpclGetCurrentRecord();
  auto* pclMemo = new CMemoQBBinary();
  const u8 ab[] = {1, 2, 3};
  pclMemo->SetData(ab, 3);
  pclMemo->SetModified(true);
  pclCourant->SetMemo(0, pclMemo);
  pclCourant->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
  STReponseScriptee st;
  st.tabParties = {tabEnregistrement(pclVue, 42)};
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(m_pclContexte->bHModifie(L"VS", 0, 0)) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  cl.n(8);
  const std::vector<std::vector<u8>> tab = tabParties(&cl);
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_EQ(tab[0], (std::vector<u8>{1, 0, 0, 0}));
  // The memo's part: index 0, its entry's flags, a memo whose content
  // follows (its description, u32 total 3, u32 inline 3, the bytes).
  ASSERT_GE(tab[3].size(), 6u + 11u);
  EXPECT_EQ(std::vector<u8>(tab[3].begin(), tab[3].begin() + 4), (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_NE(tab[3][4] & CRecord::kMEMO_DEFINI_UTILISATEUR, 0);
  EXPECT_EQ(tab[3][5], 3);
  EXPECT_EQ(std::vector<u8>(tab[3].end() - 11, tab[3].end()), (std::vector<u8>{3, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}));
  // An add with a memo, then a deletion, a crossing out and deleting
  // everything of records that hold memos.
  m_pclCanal->m_tabRequetes.clear();
  pclCourant = pclVue->vpclGetCurrentRecord();
  auto* pclMemo2 = new CMemoQBBinary();
  pclMemo2->SetData(ab, 3);
  pclMemo2->SetModified(true);
  pclCourant->SetMemo(0, pclMemo2);
  pclCourant->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
  const i64 n43 = 43;
  std::memcpy((*pclCourant)[8], &n43, 8);
  STReponseScriptee st43;
  st43.tabParties = {tabEnregistrement(pclVue, 43), {0, 0, 0, 0}};
  m_pclCanal->AjouteReponse(st43);
  EXPECT_TRUE(m_pclContexte->bHAjoute(L"VS", 0)) << nErreurLevee();
  STReponseScriptee stListe;
  stListe.tabParties = {{0, 0, 0, 0}};
  m_pclCanal->AjouteReponse(stListe);
  EXPECT_TRUE(m_pclContexte->bHSupprime(L"VS", 1)) << nErreurLevee();
  m_pclCanal->AjouteReponse(stListe);
  EXPECT_TRUE(m_pclContexte->bHRaye(L"VS", 2, 0)) << nErreurLevee();
  m_pclCanal->Annonce(85);
  m_pclCanal->AjouteReponse(stListe);
  EXPECT_TRUE(m_pclContexte->bHSupprimeTout(L"VS")) << nErreurLevee();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 4u);
  Detruit();
}

}  // namespace vj
