// The server's calls to the client reach the views it builds, against a
// scripted server that pushes them over the link: pages by calls 1 and
// 1016, between replies and while a request waits; the cache manager's
// table of views from a view's creation to its end, calls arriving while a
// view is destroyed; the server's filling errors (call 6) and the failed
// link handed to the program, handled or not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/context/tests/PageVueServeurTest.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

constexpr const char* kVSA_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";
constexpr u32 kVSA_ID_VUE = 0x55;

// The reply to the creation of a view of Commande: routing 8 bytes at
// offset 0, the memory table's information, a part the client leaves, the
// state (no sort key, server id 0x55, charset 1252).
STReponseScriptee stVSA_Creation() {
  STReponseScriptee st;
  st.tabParties = {{0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0},
                   std::vector<u8>(16, 0),
                   {},
                   {0, 0, 0, 0, 0, 0, kVSA_ID_VUE, 0, 0, 0, 0xE4, 0x04, 0, 0}};
  return st;
}

STReponseScriptee stVSA_Execution() {
  STReponseScriptee st;
  st.tabParties = {{0, 0}};
  return st;
}

class VuesServeurAppels : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesServeurAppels() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kVSA_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    m_pclCanal->Annonce(1);
    m_pclCanal->Annonce(34);
    m_pclCanal->Annonce(106);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // The view VS created and run, no page received yet; null when it could
  // not be made.
  CSnapShotQBClient* pclLance() {
    m_pclCanal->AjouteReponse(stVSA_Creation());
    m_pclCanal->AjouteReponse(stVSA_Execution());
    if (!m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"IDCommande", L"", 0x10, 7)) return nullptr;
    return dynamic_cast<CSnapShotQBClient*>(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"));
  }
  // The frame of call nAppel pushing a page of the view: one line per
  // order number, of generation byGeneration.
  std::vector<u8> tabPage(CSnapShotQBClient* pclVue, u32 nAppel, const std::vector<i64>& tabId, u32 nPage,
                          bool bDerniere, u8 byGeneration) {
    const CQBClient::CPair clPair(m_pclCanal);
    const u32 nOffset = pclVue->pclGetTableDesc()->pclGetItem(L"IDCommande")->m_nOffset;
    return CCanalServeurScripte::tabTrameAppel(
        nAppel, tabPageVueServeur(pclVue, clPair, kVSA_ID_VUE, nOffset, tabId, nPage, bDerniere, byGeneration));
  }
  std::vector<u8> tabPage(CSnapShotQBClient* pclVue, u32 nAppel, const std::vector<i64>& tabId, u32 nPage,
                          bool bDerniere) {
    return tabPage(pclVue, nAppel, tabId, nPage, bDerniere, pclVue->byGetGeneration());
  }
  // The frame of call 6: the view's id, then the error serialised.
  static std::vector<u8> tabErreur(u32 nIdVue, unsigned int nErreur) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, nErreur);
    CVJBufferMark clTampon;
    cl.Serialise(clTampon);
    std::vector<u8> tab;
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(nIdVue >> (8 * i)));
    tab.insert(tab.end(), clTampon.pGetBuffer(), clTampon.pGetBuffer() + clTampon.dwGetSize());
    return CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_ERREUR_VUE, tab);
  }
  CQBClient::eRECU eRecoit(const std::vector<u8>& tab) { return m_pclCanal->eRecoitTrame(tab.data(), tab.size()); }
  std::vector<i64> tabLus(CSnapShotQBClient* pclVue) {
    std::vector<i64> tab;
    for (bool b = m_pclContexte->bHLitPremier(L"VS", nullptr, 0); b;
         b = m_pclContexte->bHLitSuivant(L"VS", nullptr, 0)) {
      i64 n = 0;
      std::memcpy(&n, (*pclVue->vpclGetCurrentRecord())[8], 8);
      tab.push_back(n);
    }
    return tab;
  }
  // Waits until the fill has appended n lines (false after about 10 s).
  static bool bAttendLignes(CSnapShotQBClient* pclVue, i64 n) {
    for (int i = 0; i < 10000; ++i) {
      bool bEnCours = true;
      if (pclVue->vxllNbEnrWhileFilling(&bEnCours) >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The fill's end seen (its worker marks it after the count's wait is
  // over), at most ten seconds on.
  static bool bAttendFinRemplissage(const CSnapShotQBClient* pclVue) {
    for (int i = 0; i < 10000; ++i) {
      if (pclVue->bFillTerminated()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool bDetruit() {
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    return m_pclContexte->bHDetruitVue(L"VS");
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(VuesServeurAppels, TheServerAnswersCreationAndExecutionThenPushesThePagesTheProgramReads) {
  CSnapShotQBClient* pclVue = pclLance();
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  // Between replies: page 2 (the last) by call 1016, page 1 by call 1.
  m_pclCanal->AjouteTrame(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE_2, {44, 45}, 2, true));
  m_pclCanal->AjouteTrame(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {42, 43}, 1, false));
  EXPECT_EQ(m_pclCanal->RecoitTrames(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRecus,
            (std::vector<CQBClient::eRECU>{CQBClient::eRECU_APPEL, CQBClient::eRECU_APPEL}));
  long long llNombre = 0;
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(llNombre, 4);
  EXPECT_EQ(tabLus(pclVue), (std::vector<i64>{42, 43, 44, 45}));
  // Run again: the new generation's page comes while the execution waits
  // for its reply; a page of the old one after it is dropped.
  const u8 byNouvelle = static_cast<u8>(pclVue->byGetGeneration() + 1);
  m_pclCanal->AjouteTrame(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE_2, {46}, 1, true, byNouvelle));
  m_pclCanal->AjouteReponse(stVSA_Execution());
  m_pclCanal->AjouteTrame(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {99}, 2, true, pclVue->byGetGeneration()));
  ASSERT_TRUE(m_pclContexte->bHExecuteVue(L"VS", L"")) << nErreurLevee();
  EXPECT_EQ(m_pclCanal->RecoitTrames(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRecus,
            (std::vector<CQBClient::eRECU>{CQBClient::eRECU_APPEL, CQBClient::eRECU_APPEL, CQBClient::eRECU_APPEL,
                                           CQBClient::eRECU_ABANDON}));
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(llNombre, 1);
  EXPECT_EQ(tabLus(pclVue), (std::vector<i64>{46}));
  EXPECT_TRUE(bDetruit()) << nErreurLevee();
}

TEST_F(VuesServeurAppels, AViewIsFoundByItsIdAndItsClientFromItsCreationToItsEnd) {
  CSnapShotQBClient* pclVue = pclLance();
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  ASSERT_NE(gpclCacheManager, nullptr);
  EXPECT_TRUE(pclVue->bRegisteredServeur());
  {
    const std::lock_guard<std::recursive_mutex> verrou(gpclCacheManager->GetSnapShotMutex());
    EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(kVSA_ID_VUE, m_pclCanal), pclVue);
    EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(kVSA_ID_VUE), pclVue);
    EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(kVSA_ID_VUE + 1), nullptr);
    // Another server's view of the same id is not this one.
    CCanalServeurScripte clAutre;
    EXPECT_EQ(gpclCacheManager->pclGetSnapShotQBClient(kVSA_ID_VUE, &clAutre), nullptr);
  }
  // A page from another server for the same id does not reach it.
  CCanalServeurScripte clAutre;
  const std::vector<u8> tab = tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {42}, 1, true);
  EXPECT_EQ(clAutre.eRecoitTrame(tab.data(), tab.size()), CQBClient::eRECU_ABANDON);
  EXPECT_EQ(pclVue->nGetQueuedPages(), 0u);
  EXPECT_TRUE(bDetruit()) << nErreurLevee();
  // The table held the manager for the view alone.
  EXPECT_EQ(gpclCacheManager, nullptr);
  EXPECT_EQ(eRecoit(tab), CQBClient::eRECU_ABANDON);
}

TEST_F(VuesServeurAppels, PagesArrivingWhileTheViewIsDestroyedNeverReachItOnceItIsGone) {
  CSnapShotQBClient* pclVue = pclLance();
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  // Pages 2 to 400, never handed over (page 1 never comes): each is kept
  // by the view while it is in the table.
  std::vector<std::vector<u8>> tabPages;
  for (u32 n = 2; n <= 400; ++n) tabPages.push_back(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {42}, n, false));
  std::atomic<bool> bPartie{false};
  std::atomic<int> nApres{0};
  std::atomic<int> nRecuesApres{0};
  std::thread clReception([&] {
    for (const std::vector<u8>& tab : tabPages) {
      const bool bDejaPartie = bPartie.load();
      const CQBClient::eRECU e = m_pclCanal->eRecoitTrame(tab.data(), tab.size());
      if (bDejaPartie) {
        ++nApres;
        if (e != CQBClient::eRECU_ABANDON) ++nRecuesApres;
      }
    }
  });
  while (m_pclCanal->nGetNbAppelsRecus() < 20) std::this_thread::yield();
  EXPECT_TRUE(bDetruit()) << nErreurLevee();
  bPartie.store(true);
  clReception.join();
  EXPECT_EQ(nRecuesApres.load(), 0);
  EXPECT_EQ(m_pclCanal->nGetNbAppelsRecus(), 399u);
}

TEST_F(VuesServeurAppels, AServersFillingErrorWaitsForTheProgramWhichLetsTheFillGoOnOrStopsIt) {
  for (const bool bTraitee : {true, false}) {
    SCOPED_TRACE(bTraitee ? "handled" : "not handled");
    CSnapShotQBClient* pclVue = pclLance();
    ASSERT_NE(pclVue, nullptr) << nErreurLevee();
    EXPECT_EQ(eRecoit(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {42, 43}, 1, false)), CQBClient::eRECU_APPEL);
    const std::vector<u8> tab2 = tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {44}, 2, true);
    ASSERT_TRUE(bAttendLignes(pclVue, 2));
    // An error for a view no table knows goes nowhere.
    EXPECT_EQ(eRecoit(tabErreur(kVSA_ID_VUE + 1, 73202u)), CQBClient::eRECU_ABANDON);
    EXPECT_EQ(eRecoit(tabErreur(kVSA_ID_VUE, 73202u)), CQBClient::eRECU_APPEL);
    // A read that needs the whole view meets the pending error; the
    // program gives its decision.
    long long llNombre = 0;
    unsigned int nDetail = 0;
    try {
      pclVue->vxWaitUntilFillTerminated();
    } catch (const CXError& e) {
      nDetail = e.nGetDetailId();
    }
    EXPECT_EQ(nDetail, 73202u);
    EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
    // The decision goes to the server too (request 1010: the view's server
    // id, 1 handled).
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(STReponseScriptee());
    pclVue->vSetFillingErrorHandled(bTraitee);
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CSnapShotQBClient::kREQUETE_DECISION_ERREUR);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].tabParties[0],
              (std::vector<u8>{static_cast<u8>(kVSA_ID_VUE), 0, 0, 0, static_cast<u8>(bTraitee ? 1 : 0)}));
    // The fill took the decision before the program goes on.
    EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_AUCUNE);
    // Handled, the fill goes on with the next page; else it has ended with
    // the rows it had, and the rest of the old fill is dropped.
    EXPECT_EQ(eRecoit(tab2), bTraitee ? CQBClient::eRECU_APPEL : CQBClient::eRECU_ABANDON);
    ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
    EXPECT_EQ(tabLus(pclVue), bTraitee ? (std::vector<i64>{42, 43, 44}) : (std::vector<i64>{42, 43}));
    EXPECT_TRUE(bDetruit()) << nErreurLevee();
  }
}

TEST_F(VuesServeurAppels, AFailedLinkBecomesTheFillingErrorOfAViewStillFilled) {
  CSnapShotQBClient* pclVue = pclLance();
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  EXPECT_EQ(eRecoit(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE_2, {42}, 1, false)), CQBClient::eRECU_APPEL);
  ASSERT_TRUE(bAttendLignes(pclVue, 1));
  // The link holds: no error.
  EXPECT_EQ(pclVue->vpclGetLastFillingError(), nullptr);
  EXPECT_FALSE(pclVue->bErrorDuringThreadFillingKept());
  _CXErrorModule7 clLien;
  clLien.SetUserError(&gstMyModuleInfo7, 73202u, L"Srv");
  m_pclCanal->SetErreurLien(clLien);
  // Asked for its error by a read, the view takes the link's; its fill
  // hands it to the program.
  long long llNombre = 0;
  EXPECT_FALSE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0));
  EXPECT_EQ(nErreurLevee(), 73202u);
  m_pclCanal->AjouteReponse(STReponseScriptee());
  pclVue->vSetFillingErrorHandled(false);
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(llNombre, 1);
  // The fill has ended: the link's error is no longer the view's.
  ASSERT_TRUE(bAttendFinRemplissage(pclVue));
  EXPECT_EQ(pclVue->vpclGetLastFillingError(), nullptr);
  EXPECT_FALSE(pclVue->bErrorDuringThreadFillingKept());
  m_pclCanal->SetErreurLien(_CXErrorModule7());
  // A server error that comes after the fill is kept, and goes when the
  // view runs again: the new fill reads its pages.
  EXPECT_EQ(eRecoit(tabErreur(kVSA_ID_VUE, 73202u)), CQBClient::eRECU_APPEL);
  EXPECT_TRUE(pclVue->bErrorDuringThreadFillingKept());
  const u8 byNouvelle = static_cast<u8>(pclVue->byGetGeneration() + 1);
  m_pclCanal->AjouteTrame(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {47, 48}, 1, true, byNouvelle));
  m_pclCanal->AjouteReponse(stVSA_Execution());
  ASSERT_TRUE(m_pclContexte->bHExecuteVue(L"VS", L"")) << nErreurLevee();
  EXPECT_FALSE(pclVue->bErrorDuringThreadFillingKept());
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(tabLus(pclVue), (std::vector<i64>{47, 48}));
  EXPECT_TRUE(bDetruit()) << nErreurLevee();
}

}  // namespace vj

#include "db/files/CMemoQBBinary.h"

namespace vj {

namespace {

constexpr const char* kVSA_ANALYSE_MEMO =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "rubrique Commande Photo id=32 type=30 taille=8\n";

// The data of call 1005 (a memo line's first block) or 1006 (a further
// block) of view nIdVue.
std::vector<u8> tabVSA_Memo(u32 nAppel, u32 nIdVue, u32 nLigne, u32 nTotal, u32 nOffset, const std::vector<u8>& tabBloc,
                            const IFoncSupported& clPair) {
  std::vector<u8> tab;
  const u32 nCinquieme = nAppel == CQBClient::kAPPEL_MEMO_VUE ? static_cast<u32>(tabBloc.size()) : nOffset;
  for (const u32 n : {nIdVue, nLigne, 0u, nTotal, nCinquieme})
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
  tab.insert(tab.end(), tabBloc.begin(), tabBloc.end());
  if (nAppel == CQBClient::kAPPEL_MEMO_VUE) {
    CMemoQBBinary clMemo;
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    clMemo.bSerializeCS(clCorps.pclGetBufferPourAjoutPartie(), &clPair, CMemoE::kOPT_SANS_CONTENU);
    clCorps.bFinBufferPourAjoutPartie();
    clCorps.bTermineSerialisation();
    tab.insert(tab.end(), clCorps.clGetCorps().pGetBuffer(),
               clCorps.clGetCorps().pGetBuffer() + clCorps.clGetCorps().dwGetSize());
  }
  return CCanalServeurScripte::tabTrameAppel(nAppel, tab);
}

}  // namespace

class VuesServeurMemos : public VuesServeurAppels {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"m.vjd", kVSA_ANALYSE_MEMO));
    m_pclContexte = pclNouveauContexte(L"m.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    // Lines in the new form, memos not in the pages' records.
    m_pclCanal->Annonce(1);
    m_pclCanal->Annonce(34);
    m_pclCanal->Annonce(106);
  }
};

// A line announced by call 1005 gets its memo in the record its page line
// is read into; further blocks come by 1006, within the memo's size.
TEST_F(VuesServeurMemos, AMemoLineIsPreparedBeforeItsPageAndItsPageLineReadIntoIt) {
  CSnapShotQBClient* pclVue = pclLance();
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  const CQBClient::CPair clPair(m_pclCanal);
  // A call for no view of the table, or a memo index the view lacks, is dropped.
  EXPECT_EQ(eRecoit(tabVSA_Memo(CQBClient::kAPPEL_MEMO_VUE, kVSA_ID_VUE + 1, 1, 5, 0, {1, 2, 3}, clPair)),
            CQBClient::eRECU_ABANDON);
  EXPECT_EQ(eRecoit(tabVSA_Memo(CQBClient::kAPPEL_MEMO_VUE, kVSA_ID_VUE, 1, 5, 0, {1, 2, 3}, clPair)),
            CQBClient::eRECU_APPEL);
  ASSERT_EQ(m_pclCanal->m_tabReponsesAppels.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels[0].nCode, CQBClient::kAPPEL_MEMO_VUE);
  EXPECT_EQ(m_pclCanal->m_tabReponsesAppels[0].byStatus, 2);
  EXPECT_EQ(pclVue->nGetMemoLines(), 1u);
  // A block past the memo's size is refused; the rest comes.
  EXPECT_EQ(eRecoit(tabVSA_Memo(CQBClient::kAPPEL_BLOC_MEMO_VUE, kVSA_ID_VUE, 1, 5, 4, {4, 5}, clPair)),
            CQBClient::eRECU_ABANDON);
  EXPECT_EQ(eRecoit(tabVSA_Memo(CQBClient::kAPPEL_BLOC_MEMO_VUE, kVSA_ID_VUE, 2, 5, 3, {4, 5}, clPair)),
            CQBClient::eRECU_ABANDON);
  EXPECT_EQ(eRecoit(tabVSA_Memo(CQBClient::kAPPEL_BLOC_MEMO_VUE, kVSA_ID_VUE, 1, 5, 3, {4, 5}, clPair)),
            CQBClient::eRECU_APPEL);
  CRecord* pclLigne = pclVue->pclGetLigneMemo(1);
  ASSERT_NE(pclLigne, nullptr);
  const CRecord::stMEMODEFINE* pst = pclLigne->pstGetMemoDefine(0);
  ASSERT_NE(pst, nullptr);
  auto* pclMemo = dynamic_cast<CMemo*>(pst->pclMemo);
  ASSERT_NE(pclMemo, nullptr);
  ASSERT_EQ(pclMemo->xdwGetSize(), 5u);
  EXPECT_EQ(std::vector<u8>(pclMemo->xpbyGetBuf(), pclMemo->xpbyGetBuf() + 5), (std::vector<u8>{1, 2, 3, 4, 5}));
  // The page: its line 1 is read into the prepared record, whose memo stays.
  EXPECT_EQ(eRecoit(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {42, 43}, 1, true)), CQBClient::eRECU_APPEL);
  long long llNombre = 0;
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(tabLus(pclVue), (std::vector<i64>{42, 43}));
  EXPECT_EQ(pclVue->pclGetLigneMemo(1), pclLigne);
  EXPECT_EQ(dynamic_cast<CMemo*>(pclLigne->pstGetMemoDefine(0)->pclMemo), pclMemo);
  // Emptied, the view lets its memo lines go.
  pclVue->xHEffaceVue();
  EXPECT_EQ(pclVue->nGetMemoLines(), 0u);
  EXPECT_TRUE(bDetruit()) << nErreurLevee();
}

}  // namespace vj

namespace vj {

// The view's current record goes by item names into its source table's
// access of the context, and comes back from it.
TEST_F(VuesServeurAppels, AViewsCurrentRecordIsCopiedIntoItsSourceTablesAccessAndBack) {
  CSnapShotQBClient* pclVue = pclLance();
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  pclVue->xSetTableSrc(L"Commande");
  EXPECT_EQ(eRecoit(tabPage(pclVue, CQBClient::kAPPEL_PAGE_VUE, {42}, 1, true)), CQBClient::eRECU_APPEL);
  ASSERT_EQ(tabLus(pclVue), (std::vector<i64>{42}));
  ASSERT_TRUE(m_pclContexte->bHLitPremier(L"VS", nullptr, 0));
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  CDataAccess* pclSource = pclTM->xpclGetUserDataAccess(L"Commande", 0, nullptr, 0, CTableManager::kFLAG_SANS_SERVEUR, 0);
  ASSERT_NE(pclSource, nullptr);
  CRecordQB* pclRecord = dynamic_cast<CRecordQB*>(pclSource->pclGetTableDesc()->pclGetDefaultRecord())->vxpclGetClone(7);
  pclSource->SetCurrentRecord(pclRecord);
  const u32 nOffset = pclSource->pclGetTableDesc()->pclGetItem(L"IDCommande")->m_nOffset;
  const auto llSource = [&] {
    i64 n = 0;
    std::memcpy(&n, (*pclSource->vpclGetCurrentRecord())[nOffset], 8);
    return n;
  };
  pclVue->vxCopyCurrentRecordIntoSource();
  EXPECT_EQ(llSource(), 42);
  const i64 ll = 77;
  std::memcpy((*pclSource->vpclGetCurrentRecord())[nOffset], &ll, 8);
  pclVue->vxInitCurrentRecordFromSource();
  i64 nVue = 0;
  std::memcpy(&nVue, (*pclVue->vpclGetCurrentRecord())[8], 8);
  EXPECT_EQ(nVue, 77);
  EXPECT_TRUE(bDetruit()) << nErreurLevee();
}

}  // namespace vj
