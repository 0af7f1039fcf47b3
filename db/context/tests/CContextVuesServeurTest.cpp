// The views of a database server through the context, against a scripted
// server: the request that builds a view of a server's table (its form
// chosen by the server's functions), each taking one number of the
// process-wide counter, the server's refusal, and the functions that
// refresh and describe the views of a server with the functions they need.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/items/CRecordQB.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/context/tests/PageVueServeurTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXVS_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

class VuesServeurContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesServeurContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kCTXVS_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  bool bCree(const wchar_t* pszCondition) {
    return m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"IDCommande", pszCondition, 0x10, 7);
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(VuesServeurContexte, AViewOfAServersTableIsAskedOfTheServerWithOneNumberOfTheCounter) {
  m_pclCanal->Annonce(34);
  m_pclCanal->Annonce(106);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  const u32 nAvant = CContext::nNextServerViewNumber();
  // The server's reply holds nothing to build a view from (72326): the
  // request alone is looked at here.
  EXPECT_FALSE(bCree(L"IDCommande > 2"));
  EXPECT_EQ(nErreurLevee(), 72326u);
  EXPECT_EQ(CContext::nNextServerViewNumber(), nAvant + 2);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1197u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);  // the context's session
  for (const char* psz : {"VS", "Commande", "*", "IDCommande"}) EXPECT_EQ(cl.s(), psz);
  EXPECT_EQ(cl.n8(), 1u);  // the condition's flags: wide
  EXPECT_EQ(cl.s(), "IDCommande > 2");
  EXPECT_EQ(cl.n32(), 0x10u | 0x2u);  // the options with 2 added
  EXPECT_EQ(cl.n32(), 1000u);         // a server view's creation parameter
  EXPECT_EQ(cl.nReste(), 0u);
}

// The server's reply to the creation of a view of Commande: routing 8
// bytes at offset 0, the memory table's information, a description part
// the client leaves, the state (no sort key, server id 0x55, charset 1252).
STReponseScriptee stReponseCreation() {
  STReponseScriptee st;
  st.tabParties = {{0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0},
                   std::vector<u8>(16, 0),
                   {},
                   {0, 0, 0, 0, 0, 0, 0x55, 0, 0, 0, 0xE4, 0x04, 0, 0}};
  return st;
}

// A view VS of Commande created on a server with functions 1, 34 and 106
// and run, no page received yet; null when it could not be made.
CSnapShotQBClient* pclCtxVSVueLancee(CCanalServeurScripte* pclCanal, CContext* pclContexte) {
  pclCanal->Annonce(1);
  pclCanal->Annonce(34);
  pclCanal->Annonce(106);
  pclCanal->AjouteReponse(stReponseCreation());
  STReponseScriptee stExecution;
  stExecution.tabParties = {{0, 0}};
  pclCanal->AjouteReponse(stExecution);
  if (!pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"IDCommande", L"", 0x10, 7)) return nullptr;
  return dynamic_cast<CSnapShotQBClient*>(pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"));
}

// A page of view 0x55 holding one line per order number: the call data.
std::vector<u8> tabPageVue(CSnapShotQBClient* pclVue, const IFoncSupported& clPair, const std::vector<i64>& tabId,
                           u32 nPage, bool bDerniere) {
  const u32 nOffset = pclVue->pclGetTableDesc()->pclGetItem(L"IDCommande")->m_nOffset;
  return tabPageVueServeur(pclVue, clPair, 0x55, nOffset, tabId, nPage, bDerniere, pclVue->byGetGeneration());
}

TEST_F(VuesServeurContexte, AServerViewIsBuiltFromTheReplyRunAndReadFromThePagesTheServerPushes) {
  m_pclCanal->Annonce(1);
  m_pclCanal->Annonce(34);
  m_pclCanal->Annonce(106);
  m_pclCanal->AjouteReponse(stReponseCreation());
  STReponseScriptee stExecution;
  stExecution.tabParties = {{0, 1}};
  m_pclCanal->AjouteReponse(stExecution);
  ASSERT_TRUE(m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"", L"IDCommande > 2", 0x10, 7))
      << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1197u);
  // The execution: the server id, the creation's options, the condition
  // in its own form.
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1198u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  EXPECT_EQ(cl.n32(), 0x10u);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "IDCommande > 2");
  EXPECT_EQ(cl.nReste(), 0u);
  auto* pclVue = dynamic_cast<CSnapShotQBClient*>(
      m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"));
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(pclVue->eGetAccessType(), 20);
  EXPECT_EQ(pclVue->nGetServerId(), 0x55u);
  EXPECT_EQ(pclVue->nGetCharset(), 1252u);
  EXPECT_EQ(pclVue->sGetTableSrc(), L"Commande");
  // The item comes after the routing area.
  EXPECT_EQ(pclVue->pclGetTableDesc()->pclGetItem(L"IDCommande")->m_nOffset, 8u);
  // Page 2 (the last) before page 1; a page of the last generation is
  // dropped.
  const CQBClient::CPair clPair(m_pclCanal);
  std::vector<u8> tabAncienne = tabPageVue(pclVue, clPair, {99}, 1, false);
  tabAncienne.back() = static_cast<u8>(pclVue->byGetGeneration() - 1);
  EXPECT_FALSE(pclVue->AddTrame(tabAncienne.data(), tabAncienne.size()));
  const std::vector<u8> tab2 = tabPageVue(pclVue, clPair, {44, 45}, 2, true);
  ASSERT_TRUE(pclVue->AddTrame(tab2.data(), tab2.size()));
  const std::vector<u8> tab1 = tabPageVue(pclVue, clPair, {42, 43}, 1, false);
  ASSERT_TRUE(pclVue->AddTrame(tab1.data(), tab1.size()));
  long long llNombre = 0;
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(llNombre, 4);
  std::vector<i64> tabLus;
  for (bool b = m_pclContexte->bHLitPremier(L"VS", nullptr, 0); b; b = m_pclContexte->bHLitSuivant(L"VS", nullptr, 0)) {
    i64 n = 0;
    std::memcpy(&n, (*pclVue->vpclGetCurrentRecord())[8], 8);
    tabLus.push_back(n);
  }
  EXPECT_EQ(tabLus, (std::vector<i64>{42, 43, 44, 45}));
  // Destroyed: its access on the server closes (1007, the id), then the
  // declaration goes (1012).
  m_pclCanal->m_tabRequetes.clear();
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
  CLecteurCorps clFerme(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(clFerme.n32(), 0x55u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1012u);
  EXPECT_EQ(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"), nullptr);
}

TEST_F(VuesServeurContexte, AServerViewDestroyedWhileItsFillWaitsForPagesEndsItsFill) {
  CSnapShotQBClient* pclVue = pclCtxVSVueLancee(m_pclCanal, m_pclContexte);
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  // Page 1 never comes: page 2 waits in the sorter.
  const CQBClient::CPair clPair(m_pclCanal);
  const std::vector<u8> tab2 = tabPageVue(pclVue, clPair, {44}, 2, true);
  ASSERT_TRUE(pclVue->AddTrame(tab2.data(), tab2.size()));
  EXPECT_EQ(pclVue->nGetQueuedPages(), 1u);
  m_pclCanal->m_tabRequetes.clear();
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
}

TEST_F(VuesServeurContexte, ADamagedPageEndsTheFillWithAnErrorAndKeepsTheLinesBeforeIt) {
  CSnapShotQBClient* pclVue = pclCtxVSVueLancee(m_pclCanal, m_pclContexte);
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  const CQBClient::CPair clPair(m_pclCanal);
  const std::vector<u8> tab1 = tabPageVue(pclVue, clPair, {42}, 1, false);
  ASSERT_TRUE(pclVue->AddTrame(tab1.data(), tab1.size()));
  // Page 2 counts two lines and carries one.
  std::vector<u8> tab2 = tabPageVue(pclVue, clPair, {43}, 2, true);
  const std::size_t nEntete = tab2.size() - 14;
  tab2[nEntete] = 2;
  ASSERT_TRUE(pclVue->AddTrame(tab2.data(), tab2.size()));
  long long llNombre = 0;
  EXPECT_FALSE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0));
  EXPECT_EQ(nErreurLevee(), 72326u);
  bool bEnCours = true;
  EXPECT_EQ(pclVue->vxllNbEnrWhileFilling(&bEnCours), 2);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
}

TEST_F(VuesServeurContexte, AServerWithoutTheViewFunctionRunsTheViewWithThePlainRequest) {
  m_pclCanal->Annonce(106);
  m_pclCanal->AjouteReponse(stReponseCreation());
  STReponseScriptee stExecution;
  stExecution.tabParties = {{1, 0}};
  m_pclCanal->AjouteReponse(stExecution);
  ASSERT_TRUE(bCree(L"IDCommande > 2")) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1008u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1009u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  EXPECT_EQ(cl.n32(), 0x10u);
  EXPECT_EQ(cl.s(), "IDCommande > 2");
  EXPECT_EQ(cl.nReste(), 0u);
  // A view the server built is not written back to a file from here.
  EXPECT_FALSE(m_pclContexte->bHVueVersFichier(L"VS"));
  EXPECT_EQ(nErreurLevee(), 73234u);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
}

TEST_F(VuesServeurContexte, AServerViewWhoseExecutionIsRefusedIsClosedOnTheServer) {
  m_pclCanal->Annonce(34);
  m_pclCanal->Annonce(106);
  m_pclCanal->AjouteReponse(stReponseCreation());
  STReponseScriptee stRefus;
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stRefus);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_FALSE(bCree(L""));
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1198u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].nCode, 1007u);
  EXPECT_EQ(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"), nullptr);
}

// The server refuses the view's execution with a lock error; the program's
// window asks to run the creation again. The view of the first pass is
// destroyed and closed on the server before the second pass asks for the
// view again, which finds its name free and builds it.
TEST_F(VuesServeurContexte, AServerViewOfAFailedPassIsClosedOnTheServerBeforeTheRetryBuildsItAgain) {
  m_pclCanal->Annonce(34);
  m_pclCanal->Annonce(106);
  m_pclCanal->AjouteReponse(stReponseCreation());
  _CXErrorModule7 clBlocage;
  clBlocage.SetUserError(&gstMyModuleInfo7, 71301u);
  clBlocage.AddInfo(CXError::EIT_LOGICALTABLENAME, L"Commande");
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clBlocage));
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(stReponseCreation());
  STReponseScriptee stExecution;
  stExecution.tabParties = {{0, 0}};
  m_pclCanal->AjouteReponse(stExecution);
  CFakeVM clVM;
  clVM.m_bThreadPrincipal = true;
  clVM.m_tabReponses = {CFakeVM::stNombre(CContext::kREPONSE_REESSAI)};
  m_pclContexte->SetVM(&clVM);
  const bool bCreee = bCree(L"");
  m_pclContexte->SetVM(nullptr);
  EXPECT_TRUE(bCreee) << nErreurLevee();
  ASSERT_EQ(clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(clVM.m_tabFenetres[0].sNom, L"Blocage");
  std::vector<u32> tabCodes;
  for (const auto& st : m_pclCanal->m_tabRequetes) tabCodes.push_back(st.nCode);
  EXPECT_EQ(tabCodes, (std::vector<u32>{1197, 1198, 1007, 1197, 1198}));
  // The close names the first pass's view by its server id.
  ASSERT_GE(m_pclCanal->m_tabRequetes.size(), 3u);
  CLecteurCorps clFerme(m_pclCanal->m_tabRequetes[2].tabParties[0]);
  EXPECT_EQ(clFerme.n32(), 0x55u);
  auto* pclVue =
      dynamic_cast<CSnapShotQBClient*>(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"));
  ASSERT_NE(pclVue, nullptr);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
}

TEST_F(VuesServeurContexte, AServerWithoutTheViewFunctionOrUnicodeTextsTakesTheConditionAsText) {
  // The functions are announced one after the other: none, the view
  // function (a wide condition without Unicode texts), then both.
  struct STCas {
    int nFonction;
    u32 nRequete;
  };
  for (const STCas& st : {STCas{0, 1008}, STCas{34, 1008}, STCas{106, 1197}}) {
    m_pclCanal->m_tabRequetes.clear();
    if (st.nFonction != 0) m_pclCanal->Annonce(st.nFonction);
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    EXPECT_FALSE(bCree(L"IDCommande > 2"));
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, st.nRequete) << st.nFonction;
  }
}

TEST_F(VuesServeurContexte, TheServersRefusalIsItsError) {
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(st);
  EXPECT_FALSE(bCree(L""));
  EXPECT_EQ(nErreurLevee(), 72326u);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1008u);
}

TEST_F(VuesServeurContexte, RefreshAndDescriptionCheckTheirArgumentsAndTheServersFunctions) {
  EXPECT_FALSE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 2));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 0));
  EXPECT_EQ(nErreurLevee(), 73234u);
  wchar_t* psz = nullptr;
  EXPECT_FALSE(m_pclContexte->bHInfoVue(&psz, L"Srv", L"VM", 5));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHInfoVue(&psz, L"Srv", L"VM", 1));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // With the materialised views, refreshed by 1245; with the information
  // too, by 1252 with the options.
  m_pclCanal->Annonce(122);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 1)) << nErreurLevee();
  m_pclCanal->Annonce(125);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 1)) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1245u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1252u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.s(), "VM");
  EXPECT_EQ(cl.n32(), 1u);
}

}  // namespace vj
