// How the client builds a server's view from the server's replies, over a
// scripted server: the source description the server sends (or the one
// the client knows when it sends none), the view's description of data
// type 17 after the routing area, a damaged description refused, the
// view read in its sort item's order however its pages come; then the
// view's version, the interruption of the server's request, and the end of
// a context's views in one request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

constexpr const char* kVSF_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "table Client id=4 guid=G4 physique=client typebase=103 connexion=7\n"
    "rubrique Client IDClient id=41 type=24 taille=8 cle=1\n"
    "rubrique Client Code id=42 type=24 taille=8\n";

// The state part: sort direction 0, no order flag, the sort key kind and
// its list (UTF-8, zero-terminated), server id 0x55, charset 1252.
std::vector<u8> tabVSFEtat(u8 byCle, const char* pszTri) {
  std::vector<u8> tab{0, 0, 0, 0, 0, byCle};
  if (byCle != 0) tab.insert(tab.end(), pszTri, pszTri + std::strlen(pszTri) + 1);
  for (u8 by : {0x55, 0, 0, 0, 0xE4, 0x04, 0, 0}) tab.push_back(by);
  return tab;
}

STReponseScriptee stVSFCreation(std::vector<u8> tabDescription, std::vector<u8> tabEtat) {
  STReponseScriptee st;
  st.tabParties = {
      {0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0}, std::vector<u8>(16, 0), std::move(tabDescription), std::move(tabEtat)};
  return st;
}

class VuesServeurFabrique : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesServeurFabrique() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kVSF_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    for (int n : {1, 34, 106}) m_pclCanal->Annonce(n);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // The client/server form of a table of the analysis.
  std::vector<u8> tabDescription(const wchar_t* pszTable) {
    CTableDesc* pcl = m_pclContexte->pclGetTableManager()->xpclGetTableDesc(pszTable, nullptr);
    EXPECT_NE(pcl, nullptr);
    if (pcl == nullptr) return {};
    CVJBuffer cl;
    const CQBClient::CPair clPair(m_pclCanal);
    EXPECT_TRUE(pcl->bSerializeCS(&cl, &clPair, 0));
    return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
  }
  // Creates VS on Commande from the reply; the view or null.
  CSnapShotQBClient* pclCree(STReponseScriptee stCreation, const wchar_t* pszTri) {
    m_pclCanal->AjouteReponse(std::move(stCreation));
    STReponseScriptee stExecution;
    stExecution.tabParties = {{0, 0}};
    m_pclCanal->AjouteReponse(stExecution);
    if (!m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", pszTri, L"", 0x10, 7)) return nullptr;
    return dynamic_cast<CSnapShotQBClient*>(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"));
  }
  void Detruit() {
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

// A page of view 0x55, one line per value of the item at nOffset.
std::vector<u8> tabVSFPage(CSnapShotQBClient* pclVue, const IFoncSupported& clPair, u32 nOffset,
                           const std::vector<i64>& tabValeurs, u32 nPage, bool bDerniere) {
  return tabPageVueServeur(pclVue, clPair, 0x55, nOffset, tabValeurs, nPage, bDerniere, pclVue->byGetGeneration());
}

}  // namespace

TEST_F(VuesServeurFabrique, TheSourceDescriptionTheServerSendsReplacesTheOneTheClientKnows) {
  struct STCas {
    const wchar_t* pszDescription;  // null: part 2 empty
    std::vector<std::wstring> tabItems;
  };
  const STCas tabCas[] = {{nullptr, {L"IDCommande"}}, {L"Client", {L"IDClient", L"Code"}}};
  for (const STCas& st : tabCas) {
    const std::vector<u8> tab = st.pszDescription != nullptr ? tabDescription(st.pszDescription) : std::vector<u8>{};
    if (st.pszDescription != nullptr) {
      ASSERT_FALSE(tab.empty());
      EXPECT_EQ(tab[0], 33u);  // the kind of a table description
    }
    CSnapShotQBClient* pclVue = pclCree(stVSFCreation(tab, tabVSFEtat(0, "")), L"");
    ASSERT_NE(pclVue, nullptr) << nErreurLevee();
    const CTableDesc* pclDesc = pclVue->pclGetTableDesc();
    EXPECT_EQ(pclDesc->m_eTypeDonnees, 17);
    EXPECT_EQ(pclDesc->m_eSousType, -1);
    EXPECT_EQ(std::wstring(pclDesc->pszGetLogicalName()), L"VS");
    std::vector<std::wstring> tabNoms;
    for (const CItem* pcl : pclDesc->tabGetItems()) tabNoms.emplace_back(pcl->pszGetName());
    EXPECT_EQ(tabNoms, st.tabItems);
    // Each after the routing area, one after the other.
    u32 nOffset = 8;
    for (const CItem* pcl : pclDesc->tabGetItems()) {
      EXPECT_EQ(pcl->m_nOffset, nOffset) << pcl->pszGetName();
      nOffset += 8;
    }
    EXPECT_EQ(pclVue->sGetTableSrc(), L"Commande");
    Detruit();
  }
}

TEST_F(VuesServeurFabrique, ADamagedSourceDescriptionBuildsNoView) {
  std::vector<u8> tab = tabDescription(L"Client");
  ASSERT_GT(tab.size(), 8u);
  const std::vector<std::vector<u8>> tabDommages = {{33}, {std::vector<u8>(tab.begin(), tab.end() - 5)}, {4, 0, 0}};
  for (const std::vector<u8>& tabDommage : tabDommages) {
    m_pclCanal->AjouteReponse(stVSFCreation(tabDommage, tabVSFEtat(0, "")));
    EXPECT_FALSE(m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"", L"", 0x10, 7));
    EXPECT_EQ(nErreurLevee(), 72326u);
    EXPECT_EQ(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"), nullptr);
  }
}

// A routing area that no frame could carry (its size damaged: 64 MiB and 8
// bytes) builds no view: no record of it is made at that size.
TEST_F(VuesServeurFabrique, ARoutingAreaLargerThanAnyFrameBuildsNoView) {
  STReponseScriptee st = stVSFCreation({}, tabVSFEtat(0, ""));
  st.tabParties[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0x04};
  m_pclCanal->AjouteReponse(st);
  // What the execution would have got, had the view been built.
  STReponseScriptee stExecution;
  stExecution.tabParties = {{0, 0}};
  m_pclCanal->AjouteReponse(stExecution);
  EXPECT_FALSE(m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"", L"", 0x10, 7));
  EXPECT_EQ(nErreurLevee(), 72326u);
  EXPECT_EQ(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VS"), nullptr);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);  // the creation alone
}

TEST_F(VuesServeurFabrique, AViewWithASortKeyReadsInItsOrderHoweverItsPagesCome) {
  CSnapShotQBClient* pclVue = pclCree(stVSFCreation({}, tabVSFEtat(1, "IDCommande")), L"IDCommande");
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  // The execution sorted the view: its memory table holds the sort
  // item's index before any page came.
  auto* pclMemoire = dynamic_cast<CTableMemory*>(pclVue->pclGetTable());
  ASSERT_NE(pclMemoire, nullptr);
  EXPECT_EQ(pclMemoire->nGetIndexCount(), 1);
  const CQBClient::CPair clPair(m_pclCanal);
  const std::vector<u8> tab1 = tabVSFPage(pclVue, clPair, 8, {45, 42}, 1, false);
  const std::vector<u8> tab2 = tabVSFPage(pclVue, clPair, 8, {44, 41}, 2, true);
  ASSERT_TRUE(pclVue->AddTrame(tab1.data(), tab1.size()));
  ASSERT_TRUE(pclVue->AddTrame(tab2.data(), tab2.size()));
  // The count waits for the end of the fill.
  long long llNombre = 0;
  ASSERT_TRUE(m_pclContexte->bHNbEnr(&llNombre, L"VS", 0)) << nErreurLevee();
  EXPECT_EQ(llNombre, 4);
  std::vector<i64> tabLus;
  for (bool b = m_pclContexte->bHLitPremier(L"VS", L"", 0); b; b = m_pclContexte->bHLitSuivant(L"VS", L"", 0)) {
    i64 n = 0;
    std::memcpy(&n, (*pclVue->vpclGetCurrentRecord())[8], 8);
    tabLus.push_back(n);
  }
  EXPECT_EQ(tabLus, (std::vector<i64>{41, 42, 44, 45}));
  Detruit();
}

TEST_F(VuesServeurFabrique, TheVersionOfAViewsDataIsTheServersAnswer) {
  CSnapShotQBClient* pclVue = pclCree(stVSFCreation({}, tabVSFEtat(0, "")), L"");
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  m_pclCanal->m_tabRequetes.clear();
  STReponseScriptee st;
  st.tabParties = {{7, 1, 0, 0}};
  m_pclCanal->AjouteReponse(st);
  EXPECT_EQ(pclVue->xnHVersion(), 0x107);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1059u);
  test::CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  EXPECT_EQ(cl.nReste(), 0u);
  // A refusal is the server's error; a reply without the number 72326.
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_EQ(test::nErreurDe([&] { pclVue->xnHVersion(); }), 73225u);
  st.tabParties = {{7, 1}};
  m_pclCanal->AjouteReponse(st);
  EXPECT_EQ(test::nErreurDe([&] { pclVue->xnHVersion(); }), 72326u);
  Detruit();
}

TEST_F(VuesServeurFabrique, AnInterruptionIsAskedOnlyOfAServerThatKnowsItAndNeverFails) {
  CSnapShotQBClient* pclVue = pclCree(stVSFCreation({}, tabVSFEtat(0, "")), L"");
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  m_pclCanal->m_tabRequetes.clear();
  pclVue->OnEscape();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(91);
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(st);
  pclVue->OnEscape();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1193u);
  test::CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  Detruit();
}

namespace {

u32 nVSF32(const std::vector<u8>& tab, std::size_t o) {
  u32 n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<u32>(tab[o + static_cast<std::size_t>(i)]) << (8 * i);
  return n;
}

}  // namespace

// The analysis closes with view VS open; the codes of the requests sent.
std::vector<u32> tabVSFFinAnalyse(CContext* pclContexte, CCanalServeurScripte* pclCanal) {
  pclCanal->m_tabRequetes.clear();
  pclCanal->AjouteReponse(STReponseScriptee{});
  pclCanal->AjouteReponse(STReponseScriptee{});
  pclContexte->pclGetTableManager()->CloseCurrentAnalysis();
  std::vector<u32> tab;
  for (const auto& st : pclCanal->m_tabRequetes) tab.push_back(st.nCode);
  return tab;
}

TEST_F(VuesServeurFabrique, AContextsViewIsClosedOnItsOwnWhenItsServerEndsNothingAtOnce) {
  ASSERT_NE(pclCree(stVSFCreation({}, tabVSFEtat(0, "")), L""), nullptr) << nErreurLevee();
  const std::vector<u32> tab = tabVSFFinAnalyse(m_pclContexte, m_pclCanal);
  EXPECT_EQ(std::count(tab.begin(), tab.end(), 1007u), 1);
  EXPECT_EQ(std::count(tab.begin(), tab.end(), CQBClient::kREQUETE_TERMINE), 0);
}

TEST_F(VuesServeurFabrique, AContextsViewsEndInOneRequestWhenTheirServerEndsThemSo) {
  m_pclCanal->Annonce(66);
  ASSERT_NE(pclCree(stVSFCreation({}, tabVSFEtat(0, "")), L""), nullptr) << nErreurLevee();
  ASSERT_EQ(tabVSFFinAnalyse(m_pclContexte, m_pclCanal), (std::vector<u32>{CQBClient::kREQUETE_TERMINE}));
  // One connection: its flags, its saved positions, the ids ended by 0.
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  ASSERT_GE(tab.size(), 8u);
  EXPECT_EQ(nVSF32(tab, 0), 1u);
  EXPECT_EQ(nVSF32(tab, 4), 3u);  // the context
  CVJBuffer clIds;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(tab.data() + 8, tab.size() - 8, 2, &clIds));
  ASSERT_EQ(clIds.dwGetSize(), 8u);
  const std::vector<u8> tabIds(clIds.pGetBuffer(), clIds.pGetBuffer() + 8);
  EXPECT_EQ(nVSF32(tabIds, 0), 0x55u);
  EXPECT_EQ(nVSF32(tabIds, 4), 0u);
}

}  // namespace vj
