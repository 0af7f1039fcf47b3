// The access to a table a native driver serves: its answers, the driver's
// part in positions, key values and counts, the records the driver hands
// over, and the filters it deactivates.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordedPosition.h"
#include "include/CNAQBRecord.h"
#include "db/tables/CTableAccessNative.h"
#include "tests/support/PiloteNatifTest.h"

namespace vj::test {

namespace {

class CPositionNativeTest final : public CRecordedPositionSimple {
 public:
  int veGetType() const override { return 3; }
};

class TableAccesNatif : public ::testing::Test {
 protected:
  // A table of two 8-byte items, CODE a key, over a connection of that
  // provider, served by the test driver.
  CTableAccessNative* pclOuvre(int eFournisseur) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"ARTICLE";
    CItem* pclCode = pclDesc->pclAddItem(new CItem(L"CODE", 5, 8));
    pclCode->m_wCle = CItem::kCLE_UNIQUE;
    pclDesc->pclAddItem(new CItem(L"PRIX", 5, 8));
    pclDesc->ReComputeRecordSize();
    m_pclTable = m_clPilote.pclTable(pclDesc, eFournisseur);
    m_pst = CPiloteNatifDuTest::pstEtat();
    CTableAccessNative* pcl =
        CTableAccessNative::pclCreateTableAccessNative(L"ARTICLE", m_pclTable, nullptr, nullptr, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
    return pcl;
  }
  void TearDown() override {
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
  }
  CPiloteNatifDuTest m_clPilote;
  CTableNative* m_pclTable = nullptr;
  test_driver::STEtatTableTest* m_pst = nullptr;
};

// A key position holding the driver's identifier.
void PositionNativeId(CRecordedPosition* pcl, u32 nId) {
  std::vector<u8>& tab = pcl->tabPositionData();
  tab.assign(4, 0);
  for (int i = 0; i < 4; ++i) tab[static_cast<std::size_t>(i)] = static_cast<u8>(nId >> (8 * i));
}

}  // namespace

TEST_F(TableAccesNatif, TheConnectorDecidesSpaceManagementAndRecordNumbers) {
  struct Cas {
    int eFournisseur;
    bool bEspaceForce;
    bool bNumeros;
  };
  for (const Cas& c : {Cas{3, false, false}, Cas{CTableNative::kFOURNISSEUR_XBASE, true, false},
                       Cas{CTableNative::kFOURNISSEUR_AS400, false, true}, Cas{10, false, false}}) {
    SCOPED_TRACE(c.eFournisseur);
    CTableAccessNative* pcl = pclOuvre(c.eFournisseur);
    EXPECT_EQ(pcl->eGetAccessType(), 2);
    EXPECT_EQ(pcl->eGetSourceType(), 13);
    EXPECT_TRUE(pcl->bNullSupported());
    EXPECT_FALSE(pcl->bRepeatableReadSupported());
    EXPECT_FALSE(pcl->vxbLockJournal(1, -1));
    ASSERT_FALSE(pcl->pclGetTableDesc()->bGetSpaceCompatible55());
    EXPECT_EQ(pcl->vbGetSpaceCompatible55(), c.bEspaceForce);
    EXPECT_EQ(pcl->vbHNumEnrSupported(), c.bNumeros);
    delete pcl;
    m_pclTable->dwReleaseQBManager(0);
    m_pclTable = nullptr;
  }
}

TEST_F(TableAccesNatif, ARecordFromTheDriverTakesItsValuesNumberAndState) {
  CTableAccessNative* pcl = pclOuvre(3);
  // A driver header of 4 bytes, then CODE 7 and PRIX 1250.
  std::vector<u8> tab(4 + 16, 0xEE);
  const i64 nCode = 7;
  const i64 nPrix = 1250;
  std::memcpy(tab.data() + 4, &nCode, 8);
  std::memcpy(tab.data() + 12, &nPrix, 8);
  const CNAQBRecord clNatif(4, tab);
  struct Cas {
    u32 nFlags;
    int eEtat;
  };
  for (const Cas& c : {Cas{0x80, CRecord::ETAT_SUPPRIME}, Cas{0xC0, CRecord::ETAT_SUPPRIME},
                       Cas{0x40, CRecord::ETAT_BARRE}, Cas{0, CRecord::ETAT_ACTIF}}) {
    SCOPED_TRACE(c.nFlags);
    CRecord* pclCourant = pcl->vpclGetCurrentRecord();
    pcl->xUpdateRecordFromNative(&clNatif, pclCourant, 42, c.nFlags);
    EXPECT_EQ(pclCourant->vllGetRecnum(), 42);
    EXPECT_EQ(pclCourant->eGetState(), c.eEtat);
    EXPECT_EQ(std::memcmp((*pclCourant)[0], tab.data() + 4, 16), 0);
    // The current record is cloned into the original one.
    CRecord* pclOriginal = pcl->vpclGetOriginalRecord();
    ASSERT_NE(pclOriginal, pclCourant);
    EXPECT_EQ(pclOriginal->vllGetRecnum(), 42);
    EXPECT_EQ(pclOriginal->eGetState(), c.eEtat);
    EXPECT_EQ(std::memcmp((*pclOriginal)[0], tab.data() + 4, 16), 0);
  }
  // A driver record longer than the record's data is cut to it.
  std::vector<u8> tabLong(4 + 64, 0x11);
  const CNAQBRecord clLong(4, tabLong);
  pcl->xUpdateRecordFromNative(&clLong, pcl->vpclGetCurrentRecord(), 3, 0);
  EXPECT_EQ((*pcl->vpclGetCurrentRecord())[0][15], 0x11);
  delete pcl;
}

TEST_F(TableAccesNatif, PositionsAreComparedAndFreedByTheDriver) {
  {
    CTableAccessNative clNonLie;
    EXPECT_TRUE(clNonLie.xbCompareTablePosition(nullptr, nullptr));
    EXPECT_TRUE(clNonLie.bNbEnrNeedParse(L"CODE"));
  }
  CTableAccessNative* pcl = pclOuvre(3);
  CRecordedPositionList clA;
  CRecordedPositionList clB;
  std::vector<CPositionNativeTest*> tab;
  // The driver's identifiers: 1, 2, 3 against 1, 5, 3.
  const u32 anIds[6] = {1, 2, 3, 1, 5, 3};
  for (int i = 0; i < 6; ++i) {
    tab.push_back(new CPositionNativeTest());
    tab.back()->dwAddRef();
    PositionNativeId(tab.back(), anIds[i]);
    (i < 3 ? clA : clB).xAdd(tab.back());
  }
  // The comparison stops at the first difference and gives it.
  EXPECT_FALSE(pcl->xbCompareTablePosition(&clA, &clB));
  EXPECT_EQ(m_pst->nComparaisons, 2);
  // A position without the driver's identifier compares equal to any.
  CPositionNativeTest clSans;
  clSans.dwAddRef();
  EXPECT_TRUE(m_pclTable->xbCompareTablePosition(pcl, &clSans, tab[0]));
  EXPECT_EQ(m_pst->nComparaisons, 2);
  // A kept position stays; otherwise each of its key positions is freed.
  clA.SetKeepCount(1);
  pcl->xHLiberePosition(&clA);
  EXPECT_EQ(m_pst->nLiberations, 0);
  clA.SetKeepCount(0);
  pcl->xHLiberePosition(&clA);
  EXPECT_EQ(m_pst->nLiberations, 3);
  EXPECT_EQ(m_pst->nDerniereLiberee, 3u);
  m_pst->bNbEnrParcours = true;
  EXPECT_TRUE(pcl->bNbEnrNeedParse(L"CODE"));
  m_pst->bNbEnrParcours = false;
  EXPECT_FALSE(pcl->bNbEnrNeedParse(L"CODE"));
  for (CPositionNativeTest* p : tab) p->dwRelease();
  delete pcl;
}

TEST_F(TableAccesNatif, MovesKeysAndTheCacheGoToTheDriver) {
  CTableAccessNative* pcl = pclOuvre(3);
  CItemData* pclCode = pcl->pclGetItemData(L"CODE");
  CItemData* pclPrix = pcl->pclGetItemData(L"PRIX");
  // Without a designated key, the description's best key to browse.
  EXPECT_EQ(pcl->vpclGetBestParseItem(), pclCode);
  (void)pclPrix;

  // Below the driver's interface version 11 no virtual move.
  m_pst->nVersionTable = 10;
  EXPECT_FALSE(pcl->vbTableVirtualMoveSupported());
  m_pst->nVersionTable = 12;
  EXPECT_TRUE(pcl->vbTableVirtualMoveSupported());
  m_pst->nBouge = 5;
  i64 n = 9;
  pcl->vxTableVirtualMove(L"CODE", &n, 3, nullptr);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(m_pst->nDernierGenre, 3u);
  unsigned nCode = 0;
  try {
    pcl->vxTableVirtualMove(L"INCONNU", &n, 3, nullptr);
  } catch (const CXError& e) {
    nCode = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nCode, 71036u);

  // Up to the driver's interface version 8 the cache stays.
  m_pst->nVersionTable = 8;
  pcl->vxFreeNativeCache();
  EXPECT_EQ(m_pst->nCachesLiberes, 0);
  m_pst->nVersionTable = 12;
  pcl->vxFreeNativeCache();
  EXPECT_EQ(m_pst->nCachesLiberes, 1);
  pcl->vpclGetOriginalRecord()->m_llNumero = 8;
  pcl->vxCloseBeforeOpen(true, false);
  EXPECT_EQ(m_pst->nFermetures, 1);
  EXPECT_EQ(pcl->vpclGetOriginalRecord()->vllGetRecnum(), -1);
  delete pcl;
}

TEST_F(TableAccesNatif, DeactivatingFiltersConcernsOnlyTheFilterItems) {
  CTableAccessNative* pcl = pclOuvre(3);
  CItemData* pclCode = pcl->pclGetItemData(L"CODE");
  CItemData* pclPrix = pcl->pclGetItemData(L"PRIX");
  pcl->SetFilterItems(pclCode, pclPrix);
  pcl->xHDesactiveFiltre(L"PRIX");
  EXPECT_EQ(pcl->pclGetFilterItem(), pclCode);
  EXPECT_EQ(pcl->pclGetFilterItem2(), nullptr);
  EXPECT_EQ(pcl->pclGetSavedFilterItem(), pclCode);
  pcl->SetFilterItems(pclPrix, pclCode);
  pcl->xHDesactiveFiltre(L"*");
  EXPECT_EQ(pcl->pclGetFilterItem(), nullptr);
  EXPECT_EQ(pcl->pclGetFilterItem2(), nullptr);
  EXPECT_EQ(pcl->pclGetSavedFilterItem(), pclPrix);
  delete pcl;
}

// The driver completes each key position saved and puts each back itself.
TEST_F(TableAccesNatif, TheNativeTableSavesAndRestoresTheKeyPlaces) {
  CTableAccessNative* pcl = pclOuvre(3);
  CItemData* pclCode = pcl->pclGetItemData(L"CODE");
  pclCode->xInitLastItem(true);
  pclCode->SetKeyInUse(true);
  CRecordedPosition* pclUne = pcl->xpclHSauvePosition(L"CODE", 0);
  ASSERT_NE(pclUne, nullptr);
  CRecordedPosition* pclListe = pcl->xpclHSauvePosition(L"*", 0);
  ASSERT_EQ(pclListe->nGetNumPosition(), 1u);
  EXPECT_EQ(m_pst->nSauvegardes, 2);
  // The driver's identifiers (no record: 0 * 1000 + the save's rank).
  u32 nId = 0;
  ASSERT_GE(pclUne->tabPositionData().size(), 4u);
  std::memcpy(&nId, pclUne->tabPositionData().data(), 4);
  EXPECT_EQ(nId, 1u);
  pcl->xHRetourPosition(pclUne, 0);
  EXPECT_EQ(m_pst->nDernierRetour, 1u);
  pcl->xHRetourPosition(pclListe, 0);
  // Only the key places: the native table reads no record by number.
  EXPECT_EQ(m_pst->nRetours, 2);
  EXPECT_EQ(m_pst->nDernierRetour, 2u);
  pclUne->dwRelease();
  pclListe->dwRelease();
  delete pcl;
}

}  // namespace vj::test
