// A query a server runs and makes a view of, and the join of two tables a
// server builds, over a scripted server: the view's description from the
// reply, its creation (request 1198 with the view options of the query's
// mode), the creation parameter of each form, the other connections of a
// query, the damaged replies, and a view whose execution fails closed on
// the server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotFactoryQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/context/tests/PageVueServeurTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kTMVR_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "rubrique Commande Montant id=32 type=24 taille=8\n"
    "table Client id=4 guid=G4 physique=client typebase=103 connexion=7\n"
    "rubrique Client IDClient id=41 type=24 taille=8 cle=1\n"
    "rubrique Client Montant id=42 type=24 taille=8\n"
    "rubrique Client Code id=43 type=24 taille=8\n";

// The state part: no sort key, server id 0x66, charset 1252.
const std::vector<u8> ktabTMVREtat = {0, 0, 0, 0, 0, 0, 0x66, 0, 0, 0, 0xE4, 0x04, 0, 0};

class VuesRequeteServeur : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesRequeteServeur() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMVR_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclCnx = m_pclTM->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(m_pclCnx->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    for (int n : {1, 34, 106}) m_pclCanal->Annonce(n);
  }
  std::vector<u8> tabDescription(const wchar_t* pszTable) {
    CTableDesc* pcl = m_pclTM->xpclGetTableDesc(pszTable, nullptr);
    EXPECT_NE(pcl, nullptr);
    if (pcl == nullptr) return {};
    CVJBuffer cl;
    const CQBClient::CPair clPair(m_pclCanal);
    EXPECT_TRUE(pcl->bSerializeCS(&cl, &clPair, 0));
    return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
  }
  // The reply of a query the server made a view of: routing of nRoutage
  // bytes, the memory table's information, the description, the state.
  STReponseScriptee stVue(std::vector<u8> tabDesc, u32 nRoutage = 8) {
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kLIGNES;
    std::vector<u8> tabRoutage(12, 0);
    tabRoutage[8] = static_cast<u8>(nRoutage);
    st.tabParties = {tabRoutage, std::vector<u8>(16, 0), std::move(tabDesc), ktabTMVREtat};
    return st;
  }
  static STReponseScriptee stExecution() {
    STReponseScriptee st;
    st.tabParties = {{0, 0}};
    return st;
  }
  static std::vector<std::wstring> tabNoms(const CTableDesc* pcl) {
    std::vector<std::wstring> tab;
    for (const CItem* pclItem : pcl->tabGetItems()) tab.emplace_back(pclItem->pszGetName());
    return tab;
  }
  // The access closes: its view's access on the server with it (1007).
  void Ferme(CDataAccess* pcl) {
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    m_pclTM->CloseDataAccess(pcl);
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
    EXPECT_EQ(cl.n32(), 0x66u);
  }

  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  CNAQBConnection* m_pclCnx = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(VuesRequeteServeur, ACompiledQueryWhoseResultTheServerMadeAViewOfIsThatViewCreatedAndRun) {
  m_pclCanal->AjouteReponse(stVue(tabDescription(L"Commande")));
  m_pclCanal->AjouteReponse(stExecution());
  const u8 abCompile[] = {1, 2, 3};
  CVJBuffer clCompile;
  clCompile.Set(abCompile, 3);
  // Mode 0x2 | 0x2000: the view's options 0x40 | 0x2000.
  CDataAccess* pcl = m_pclTM->__xpclInitNewQueryCS(L"Q", m_pclCnx, 0x2002, clCompile, 0, nullptr);
  auto* pclVue = dynamic_cast<CSnapShotQBClient*>(pcl);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(pclVue->eGetAccessType(), 20);
  EXPECT_TRUE(pclVue->vbQuery());
  EXPECT_EQ(pclVue->nGetServerId(), 0x66u);
  EXPECT_EQ(pclVue->sGetTableSrc(), L"Q");
  EXPECT_EQ(pclVue->nGetCreateParameter(), 100u);
  EXPECT_EQ(tabNoms(pclVue->pclGetTableDesc()), (std::vector<std::wstring>{L"IDCommande", L"Montant"}));
  EXPECT_EQ(pclVue->pclGetTableDesc()->m_eTypeDonnees, 17);
  EXPECT_EQ(pclVue->pclGetTableDesc()->pclGetItem(L"Montant")->m_nOffset, 16u);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1013u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1198u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x66u);
  EXPECT_EQ(cl.n32(), 0x2040u);
  Ferme(pcl);
}

// A page of view 0x66, one line per value of the first item (offset 8).
std::vector<u8> tabTMVRPage(CSnapShotQBClient* pclVue, const IFoncSupported& clPair, const std::vector<i64>& tab) {
  return tabPageVueServeur(pclVue, clPair, 0x66, 8, tab, 1, true, pclVue->byGetGeneration());
}

TEST_F(VuesRequeteServeur, AQueryViewNothingHasReadYetReadsItsFirstRecordForAnItemRead) {
  m_pclCanal->AjouteReponse(stVue(tabDescription(L"Commande")));
  m_pclCanal->AjouteReponse(stExecution());
  const u8 abCompile[] = {1};
  CVJBuffer clCompile;
  clCompile.Set(abCompile, 1);
  CDataAccess* pcl = m_pclTM->__xpclInitNewQueryCS(L"Q", m_pclCnx, 0, clCompile, 0, nullptr);
  auto* pclVue = dynamic_cast<CSnapShotQBClient*>(pcl);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(pclVue->vxdwGetCharset(), 1252u);
  const CQBClient::CPair clPair(m_pclCanal);
  const std::vector<u8> tab = tabTMVRPage(pclVue, clPair, {42, 43});
  ASSERT_TRUE(pclVue->AddTrame(tab.data(), tab.size()));
  pclVue->vxWaitUntilFillTerminated();
  CItemData* pclDonnee = pclVue->pclGetItemData(L"IDCommande");
  ASSERT_NE(pclDonnee, nullptr);
  CAny clValeur;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(pclDonnee->bGetValue(&clValeur, -1, &clErreur));
  long long ll = 0;
  clValeur.nGetINT_64(&ll);
  EXPECT_EQ(ll, 42);
  EXPECT_EQ(pclVue->vpclGetCurrentRecord()->vllGetRecnum(), 1);
  // Once read, the reads stay where the program went.
  pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
  ASSERT_TRUE(pclDonnee->bGetValue(&clValeur, -1, &clErreur));
  clValeur.nGetINT_64(&ll);
  EXPECT_EQ(ll, 43);
  Ferme(pcl);
}

TEST_F(VuesRequeteServeur, AnSQLTextWhoseResultTheServerMadeAViewOfIsCreatedWithTheServersParameter) {
  m_pclCanal->AjouteReponse(stVue(tabDescription(L"Client"), 0));
  m_pclCanal->AjouteReponse(stExecution());
  CNAQBConnectionDescription* pclDesc = m_pclCnx->pclGetDescription();
  CDataAccess* pcl = m_pclTM->__xpclInitNewQueryCSTables(L"R", pclDesc, 0x100, L"SELECT * FROM Client", nullptr, {});
  auto* pclVue = dynamic_cast<CSnapShotQBClient*>(pcl);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(pclVue->nGetCreateParameter(), 1000u);
  EXPECT_EQ(tabNoms(pclVue->pclGetTableDesc()), (std::vector<std::wstring>{L"IDClient", L"Montant", L"Code"}));
  EXPECT_EQ(pclVue->pclGetTableDesc()->pclGetItem(L"IDClient")->m_nOffset, 0u);
  EXPECT_TRUE(pclVue->bUseConnection(m_pclCnx));
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1198u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x66u);
  EXPECT_EQ(cl.n32(), 0x800000u);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);
  Ferme(pcl);
}

TEST_F(VuesRequeteServeur, AQueryViewWithoutADescriptionOrWithADamagedOneIsRefused) {
  std::vector<u8> tab = tabDescription(L"Commande");
  const std::vector<std::vector<u8>> tabCas = {{}, {33}, std::vector<u8>(tab.begin(), tab.begin() + 20)};
  const u8 abCompile[] = {1};
  CVJBuffer clCompile;
  clCompile.Set(abCompile, 1);
  for (const std::vector<u8>& tabDesc : tabCas) {
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(stVue(tabDesc));
    EXPECT_EQ(test::nErreurDe([&] { m_pclTM->__xpclInitNewQueryCS(L"Q", m_pclCnx, 0, clCompile, 0, nullptr); }),
              72326u);
    // Nothing was run: no view to close on the server.
    EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  }
}

TEST_F(VuesRequeteServeur, AQueryViewWhoseExecutionTheServerRefusesIsClosedOnTheServer) {
  m_pclCanal->AjouteReponse(stVue(tabDescription(L"Commande")));
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  const u8 abCompile[] = {1};
  CVJBuffer clCompile;
  clCompile.Set(abCompile, 1);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->__xpclInitNewQueryCS(L"Q", m_pclCnx, 0, clCompile, 0, nullptr); }), 73225u);
  std::vector<u32> tabCodes;
  for (const auto& st : m_pclCanal->m_tabRequetes) tabCodes.push_back(st.nCode);
  EXPECT_EQ(tabCodes, (std::vector<u32>{1013, 1198, 1007}));
}

TEST_F(VuesRequeteServeur, AJoinTheServerBuiltLaysTheSecondTablesItemsAfterTheFirstsUnderTheirPrefixedNames) {
  struct STCas {
    const wchar_t* pszJoin1;
    const wchar_t* pszJoin2;
    std::vector<std::wstring> tabNoms;
  };
  // The second join item is no item of the view; a clashing item of the
  // second table takes its prefixed name.
  const STCas tabCas[] = {
      {L"IDCommande", L"IDClient", {L"IDCommande", L"Montant", L"Client_Montant", L"Code"}},
      {L"", L"", {L"IDCommande", L"Montant", L"IDClient", L"Client_Montant", L"Code"}},
      {L"Montant", L"Montant", {L"IDCommande", L"Montant", L"IDClient", L"Code"}},
  };
  for (const STCas& st : tabCas) {
    STReponseScriptee stReponse = stVue({}, 16);
    CVJBuffer clReponse;
    const std::vector<u8> tab = test::tabEcritReponse(stReponse);
    clReponse.Set(tab.data() + 1, static_cast<unsigned long>(tab.size() - 1));
    {
      CSnapShotFactoryQBClient clFabrique(m_pclTM);
      clFabrique.xInitQBClient(m_pclCnx, L"VJ", L"Commande", L"Client", CSnapShotFactoryQBClient::kMODE_JOINTURE,
                               st.pszJoin1, st.pszJoin2, 0, clReponse);
      const CTableDesc* pclDesc = clFabrique.pclGetSnapShot()->pclGetTableDesc();
      EXPECT_EQ(tabNoms(pclDesc), st.tabNoms) << st.pszJoin1;
      // After the routing of both tables, each item after the other.
      u32 nOffset = 16;
      for (const CItem* pcl : pclDesc->tabGetItems()) {
        EXPECT_EQ(pcl->m_nOffset, nOffset) << pcl->pszGetName();
        nOffset += 8;
      }
      const CItem* pclMontant2 = pclDesc->pclGetItem(L"Client_Montant");
      ASSERT_NE(pclMontant2, nullptr);
      EXPECT_EQ(pclMontant2 == pclDesc->pclGetItem(L"Montant"), std::wstring(st.pszJoin1) == L"Montant");
      if (pclMontant2 != pclDesc->pclGetItem(L"Montant")) {
        EXPECT_TRUE(pclMontant2->m_sGUID.empty());
      }
      // The items of both tables answer to their prefixed names.
      EXPECT_EQ(pclDesc->pclGetItem(L"Commande_IDCommande"), pclDesc->pclGetItem(L"IDCommande"));
      EXPECT_EQ(pclDesc->pclGetItem(L"Client_Code"), pclDesc->pclGetItem(L"Code"));
      // The second join item, when the second table has it, is the first
      // one under the second table's name.
      if (*st.pszJoin2 != 0)
        EXPECT_EQ(pclDesc->pclGetItem((std::wstring(L"Client_") + st.pszJoin2).c_str()),
                  pclDesc->pclGetItem(st.pszJoin1));
      m_pclCanal->m_tabRequetes.clear();
      m_pclCanal->AjouteReponse(STReponseScriptee{});
    }
    // The factory's view goes with it, closed on the server.
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
  }
}

}  // namespace vj
