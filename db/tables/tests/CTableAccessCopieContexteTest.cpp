// The data access's share of a context copy, seen through table accesses:
// objects several accesses share are copied once, the flags of a cursor
// follow, the integrity never comes disconnected, and the search state
// form carries the last item value.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/access/CFilterProperty.h"
#include "db/access/CQueryRecCount.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/items/CItemData.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/FakeSQLFilter.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {

namespace {

class TableAccesCopieContexte : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
    m_clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    m_clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  }
  CHashTableBounce m_clCopies{0};
};

}  // namespace

TEST_F(TableAccesCopieContexte, AccessesSharingParametersGiveCopiesSharingOneCopy) {
  auto* pclParametres = new CDataAccessParameters(nullptr, L"CLIENT", L"CL", nullptr);
  pclParametres->dwAddRef();
  CTableAccess* pclA = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, pclParametres, nullptr, 1, 0);
  CTableAccess* pclB = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, pclParametres, nullptr, 1, 0);
  pclA->xAddItemDatasToDataAccess(m_pclDesc);
  pclA->DisconnectIntegrity();
  pclA->SetHEnDehors(false);
  pclA->SetHTrouve(true);
  pclA->vSetActiveKLSearch(true);
  pclA->xInitRouting();
  pclA->SetRecordRoutingOffset(16);
  ASSERT_NE(pclA->xpclGetAndSetLastItemData(L"NOM"), nullptr);
  auto* pclPropriete = new CFilterProperty(L"NOM", {}, {}, L"NOM>'A'", true);
  pclA->SetFilterProperty(pclPropriete);
  pclB->SetFilterProperty(pclPropriete);
  auto* pclCompte = new CQueryRecCount();
  pclCompte->Add(5);
  pclA->SetQueryRecCount(pclCompte);
  pclB->SetQueryRecCount(pclCompte);
  IDataAccess* piCopie = pclA;
  EXPECT_FALSE(pclA->bGetInterfaceHashReference(&piCopie, &m_clCopies, 0));
  EXPECT_EQ(piCopie, nullptr);

  CTableAccess* pclCopieA = pclA->vxpclCopyContext(nullptr, &m_clCopies, nullptr, 0);
  CTableAccess* pclCopieB = pclB->vxpclCopyContext(nullptr, &m_clCopies, nullptr, 0);
  ASSERT_NE(pclCopieA, nullptr);
  ASSERT_NE(pclCopieB, nullptr);
  ASSERT_NE(pclCopieA->pclGetParameters(), nullptr);
  EXPECT_NE(pclCopieA->pclGetParameters(), pclParametres);
  EXPECT_EQ(pclCopieA->pclGetParameters(), pclCopieB->pclGetParameters());
  void* p = nullptr;
  ASSERT_TRUE(m_clCopies.bGetElement(pclParametres, &p, nullptr));
  EXPECT_EQ(p, pclCopieA->pclGetParameters());
  EXPECT_TRUE(pclA->bGetInterfaceHashReference(&piCopie, &m_clCopies, 0));
  EXPECT_EQ(piCopie, static_cast<IDataAccess*>(pclCopieA));
  // One copy of the filter as given for both.
  ASSERT_NE(pclCopieA->pclGetFilterProperty(), nullptr);
  EXPECT_NE(pclCopieA->pclGetFilterProperty(), pclPropriete);
  EXPECT_EQ(pclCopieA->pclGetFilterProperty(), pclCopieB->pclGetFilterProperty());
  EXPECT_EQ(static_cast<CFilterProperty*>(pclCopieA->pclGetFilterProperty())->sGetCondition(), L"NOM>'A'");
  ASSERT_NE(pclCopieA->pclGetQueryRecCount(), nullptr);
  EXPECT_NE(pclCopieA->pclGetQueryRecCount(), pclCompte);
  EXPECT_EQ(pclCopieA->pclGetQueryRecCount(), pclCopieB->pclGetQueryRecCount());
  CQueryRecCount::stEntree stEntree;
  ASSERT_TRUE(pclCopieA->pclGetQueryRecCount()->bSearch(5, &stEntree));
  EXPECT_EQ(stEntree.nIndice, 1u);
  // The cursor's flags follow; the integrity is the copy's own.
  EXPECT_TRUE(pclA->bIntegrityDisconnected());
  EXPECT_FALSE(pclCopieA->bIntegrityDisconnected());
  EXPECT_FALSE(pclCopieA->bGetHEnDehors());
  EXPECT_TRUE(pclCopieA->bGetHTrouve());
  EXPECT_TRUE(pclCopieA->bActiveKLSearch());
  EXPECT_EQ(pclCopieA->bNewRecord(), pclA->bNewRecord());
  EXPECT_EQ(pclCopieA->pclGetTableDesc(), pclA->pclGetTableDesc());
  // The routing is the copy's own, at the same place.
  EXPECT_EQ(pclCopieA->nGetRecordRoutingSize(), 8u);
  EXPECT_EQ(pclCopieA->nGetRecordRoutingOffset(), 16u);
  EXPECT_NE(pclCopieA->pclGetRecordRouting(), pclA->pclGetRecordRouting());
  EXPECT_EQ(pclCopieB->pclGetRecordRouting(), nullptr);
  // Each item value once, belonging to the copy; the last one among them.
  ASSERT_EQ(pclCopieA->nGetNumItemData(), pclA->nGetNumItemData());
  for (u32 i = 0; i < pclA->nGetNumItemData(); ++i) {
    CItemData* pclCopie = pclCopieA->pclGetNItemData(i);
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_NE(pclCopie, pclA->pclGetNItemData(i));
    EXPECT_EQ(pclCopie->pclGetDataAccess(), pclCopieA);
    ASSERT_TRUE(m_clCopies.bGetElement(pclA->pclGetNItemData(i), &p, nullptr));
    EXPECT_EQ(p, pclCopie);
  }
  ASSERT_NE(pclCopieA->pclGetLastItemData(), nullptr);
  EXPECT_EQ(pclCopieA->pclGetLastItemData(), pclCopieA->pclGetItemData(L"NOM"));
  EXPECT_EQ(pclCopieB->nGetNumItemData(), 0u);
  // The patch pass records the access and each of its item values as
  // their own copies.
  CHashTableBounce clPatch(0);
  clPatch.SetCmp(&CHashTableBounce::nPtrCompare);
  clPatch.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CHashInfoCpyCtx clInfo;
  pclCopieA->vxPatchCopyContext(&clPatch, &clInfo, false);
  ASSERT_TRUE(clPatch.bGetElement(pclCopieA, &p, nullptr));
  EXPECT_EQ(p, pclCopieA);
  ASSERT_TRUE(clPatch.bGetElement(pclCopieA->pclGetItemData(L"NOM"), &p, nullptr));
  EXPECT_EQ(p, pclCopieA->pclGetItemData(L"NOM"));
  pclCopieA->vxPatchCopyContext(&clPatch, &clInfo, false);
  delete pclCopieA;
  delete pclCopieB;
  delete pclA;
  delete pclB;
  pclParametres->dwRelease();
}

// The SQL engine's copy is the table access's own, recorded in the map.
TEST_F(TableAccesCopieContexte, TheEnginesCopyIsATableAccessOfItsOwn) {
  IDataAccess* pi = m_pclAcces;
  IDataAccess* piCopie = pi->vxpiCopyContext(&m_clCopies, nullptr, 0);
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = dynamic_cast<CTableAccess*>(piCopie);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie, m_pclAcces);
  EXPECT_STREQ(pclCopie->pszGetName(), L"CLIENT");
  IDataAccess* piTrouve = nullptr;
  EXPECT_TRUE(pi->bGetInterfaceHashReference(&piTrouve, &m_clCopies, 0));
  EXPECT_EQ(piTrouve, piCopie);
  delete pclCopie;
}

// With a last item value, its own form follows the marker and is read back
// into the receiving access's last item value; a 0 marker leaves it alone.
TEST_F(TableAccesCopieContexte, TheSearchStateCarriesTheLastItemValue) {
  CItemData* pclDerniere = m_pclAcces->xpclGetAndSetLastItemData(L"NOM");
  ASSERT_NE(pclDerniere, nullptr);
  CVJBuffer clForme;
  ASSERT_TRUE(m_pclAcces->CDataAccess::bSerialize(&clForme, 4));
  CVJBuffer clItem;
  ASSERT_TRUE(pclDerniere->bSerialize(&clItem, 0));
  const auto* pby = static_cast<const u8*>(clForme.pGetBuffer());
  ASSERT_EQ(clForme.dwGetSize(), 4 + clItem.dwGetSize());
  EXPECT_NE(pby[4], 0);
  EXPECT_EQ(std::vector<u8>(pby + 4, pby + clForme.dwGetSize()),
            std::vector<u8>(static_cast<const u8*>(clItem.pGetBuffer()),
                            static_cast<const u8*>(clItem.pGetBuffer()) + clItem.dwGetSize()));
  CTableAccess* pclLu = pclAcces(nullptr);
  ASSERT_NE(pclLu->xpclGetAndSetLastItemData(L"NOM"), nullptr);
  CVJBuffer clEntree;
  clEntree.SetAll(clForme.pGetBuffer(), static_cast<unsigned long>(clForme.dwGetSize()));
  EXPECT_TRUE(pclLu->CDataAccess::bDeserialize(&clEntree, 0));
  EXPECT_EQ(clEntree.dwGetReste(), 0u);
  // Flags 4 and a 0 marker: the last item value stays.
  const std::vector<u8> tabSans = {4, 0, 0, 0, 0};
  CVJBuffer clSans;
  clSans.SetAll(tabSans.data(), static_cast<unsigned long>(tabSans.size()));
  CItemData* pclAvant = pclLu->pclGetLastItemData();
  EXPECT_TRUE(pclLu->CDataAccess::bDeserialize(&clSans, 0));
  EXPECT_EQ(pclLu->pclGetLastItemData(), pclAvant);
  delete pclLu;
}

// The SQL filters are copied by their own library while the node requests
// are being copied, each once for every access that holds it; the copy's
// filter is active as the source's was. A failed copy says the node
// requests are no longer being copied and the access's copy fails.
TEST_F(TableAccesCopieContexte, TheFiltersAreCopiedOnceByTheirLibrary) {
  CTableAccess* pclA = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
  CTableAccess* pclB = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
  CFakeSQLFilter clFiltre(L"NOM");
  CFakeSQLFilter clGauche(L"NOM");
  pclA->vxSetFilter(&clFiltre);
  pclB->vxSetFilter(&clFiltre);
  pclB->DeactivateISQLFilter();
  pclA->xSetFilterLeft_OldQueryOptimizer(&clGauche);
  CCopyContextInfo clInfo;
  CTableAccess* pclCopieA = pclA->vxpclCopyContext(nullptr, &m_clCopies, &clInfo, 0);
  CTableAccess* pclCopieB = pclB->vxpclCopyContext(nullptr, &m_clCopies, &clInfo, 0);
  ASSERT_EQ(clFiltre.m_tabCopies.size(), 1u);
  ISQLFilter* piCopie = clFiltre.m_tabCopies[0].get();
  EXPECT_EQ(pclCopieA->piGetFilter(), piCopie);
  EXPECT_EQ(pclCopieB->piGetFilter(), piCopie);
  EXPECT_EQ(clFiltre.m_tabCopies[0]->m_nRef, 2);
  EXPECT_EQ(clFiltre.m_tabCopies[0]->pszGetParseKey(), std::wstring(L"NOM"));
  EXPECT_TRUE(pclCopieA->bActiveISQLFilter());
  EXPECT_FALSE(pclCopieB->bActiveISQLFilter());
  ASSERT_EQ(clGauche.m_tabCopies.size(), 1u);
  EXPECT_EQ(pclCopieA->piGetFilterLeft_OldQueryOptimizer(), clGauche.m_tabCopies[0].get());
  EXPECT_EQ(pclCopieB->piGetFilterLeft_OldQueryOptimizer(), nullptr);
  EXPECT_EQ(clFiltre.m_tabCopiesEnNoeud, std::vector<bool>({true}));
  EXPECT_FALSE(clInfo.bCopyReqInNoeud());
  EXPECT_EQ(clFiltre.m_nRef, 2);  // the sources' own
  delete pclCopieA;
  delete pclCopieB;
  EXPECT_EQ(clFiltre.m_tabCopies[0]->m_nRef, 0);
  EXPECT_EQ(clGauche.m_tabCopies[0]->m_nRef, 0);

  CFakeSQLFilter clEchec(L"NOM");
  clEchec.m_bCopieEchoue = true;
  pclB->vxSetFilter(&clEchec);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  EXPECT_EQ(pclB->vxpclCopyContext(nullptr, &clCopies, &clInfo, 0), nullptr);
  EXPECT_FALSE(clInfo.bCopyReqInNoeud());
  delete pclA;
  delete pclB;
}

// A copy made while a join of the old optimiser has put its filter in
// place of the access's own gives the copy's own back when that join ends:
// the copy knows its saved filter is saved.
TEST_F(TableAccesCopieContexte, ACopyUnderAJoinFilterGetsItsOwnFilterBack) {
  CTableAccess* pclA = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
  CFakeSQLFilter clFiltre(L"NOM");
  CFakeSQLFilter clJointure(L"NOM");
  pclA->vxSetFilter(&clFiltre);
  pclA->xSetFilterJointureUniquement_OldQueryOptimizer(&clJointure);
  pclA->ChangeJoinFilter_OldQueryOptimizer(0, nullptr);
  ASSERT_EQ(pclA->piGetFilter(), &clJointure);
  CCopyContextInfo clInfo;
  CTableAccess* pclCopie = pclA->vxpclCopyContext(nullptr, &m_clCopies, &clInfo, 0);
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(clFiltre.m_tabCopies.size(), 1u);
  ASSERT_EQ(clJointure.m_tabCopies.size(), 1u);
  EXPECT_EQ(pclCopie->piGetFilter(), clJointure.m_tabCopies[0].get());
  pclCopie->RestaureJoinFilter_OldQueryOptimizer(false);
  EXPECT_EQ(pclCopie->piGetFilter(), clFiltre.m_tabCopies[0].get());
  // A second end of the join changes nothing more.
  pclCopie->RestaureJoinFilter_OldQueryOptimizer(false);
  EXPECT_EQ(pclCopie->piGetFilter(), clFiltre.m_tabCopies[0].get());
  pclA->RestaureJoinFilter_OldQueryOptimizer(false);
  EXPECT_EQ(pclA->piGetFilter(), &clFiltre);
  delete pclCopie;
  EXPECT_EQ(clFiltre.m_tabCopies[0]->m_nRef, 0);
  EXPECT_EQ(clJointure.m_tabCopies[0]->m_nRef, 0);
  delete pclA;
}

// The copy is made for another thread: used and destroyed there while
// the source reads, lets go of its filter as given and of its count of
// records, and resets its values here, neither frees what the other uses.
TEST_F(TableAccesCopieContexte, TheCopyIsUsedAndDestroyedOnAnotherThread) {
  const i64 n1 = Ajoute("ANNE");
  const i64 n2 = Ajoute("BOB");
  m_pclEcrivain->xHLit(n1, 1, 0, false);
  ASSERT_NE(m_pclEcrivain->xpclGetAndSetLastItemData(L"NOM"), nullptr);
  auto* pclPropriete = new CFilterProperty(L"NOM", {}, {}, L"NOM>'A'", true);
  m_pclEcrivain->SetFilterProperty(pclPropriete);
  auto* pclCompte = new CQueryRecCount();
  pclCompte->Add(n1);
  m_pclEcrivain->SetQueryRecCount(pclCompte);
  CTableAccess* pclCopie = m_pclEcrivain->vxpclCopyContext(nullptr, &m_clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  bool bTrouve = false;
  std::wstring sCondition;
  std::thread clFil([&] {
    for (int i = 0; i < 200; ++i) {
      pclCopie->xpclGetAndSetLastItemData(L"NOM");
      pclCopie->vxHRAZ(L"*", 0, nullptr);
      CQueryRecCount::stEntree st;
      bTrouve = pclCopie->pclGetQueryRecCount()->bSearch(n1, &st);
      sCondition = static_cast<CFilterProperty*>(pclCopie->pclGetFilterProperty())->sGetCondition();
    }
    delete pclCopie;
  });
  m_pclEcrivain->SetFilterProperty(nullptr);
  m_pclEcrivain->SetQueryRecCount(nullptr);
  for (int i = 0; i < 200; ++i) {
    m_pclEcrivain->xHLit(i % 2 == 0 ? n2 : n1, 1, 0, false);
    m_pclEcrivain->vxHRAZ(L"NOM", 0, nullptr);
  }
  clFil.join();
  EXPECT_TRUE(bTrouve);
  EXPECT_EQ(sCondition, L"NOM>'A'");
  EXPECT_EQ(NomLu(n2), "BOB");
}

}  // namespace vj::test
