// The table a native driver serves, over the test driver library loaded by
// the engine manager's driver registry: counts and states as the driver
// gives them, the estimate of the XBase connector, writes handed straight
// to the driver with their memos, a modification of a record the driver no
// longer holds, the descriptions no driver can hold, and the exactness a
// generic search hands to the driver.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/files/CMemo.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/items/QBMiscValeurs.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableNative.h"
#include "db/tables/CTableAccessNative.h"
#include "db/tables/CTableDesc.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/files/CXException_EOF.h"
#include "tests/support/PiloteNatifTest.h"

namespace vj::test {

namespace {

using test_driver::STEtatTableTest;

class TableNative : public ::testing::Test {
 protected:
  void TearDown() override { Ferme(); }

  // A table of CODE (an 8-byte integer key, or a 1-byte unsigned one, or
  // an 8-byte text one), PRIX (8 bytes) and NOTE (binary memo), or with an
  // enumeration item, over a connection of that provider.
  static constexpr int kCODE_ENTIER = 0;
  static constexpr int kCODE_OCTET = 1;
  static constexpr int kCODE_TEXTE = 2;
  CTableAccessNative* pclOuvre(int eFournisseur, bool bEnumeration = false, int eCode = kCODE_ENTIER) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"ARTICLE";
    const u16 nType = eCode == kCODE_OCTET ? 8 : eCode == kCODE_TEXTE ? CItem::TYPE_TEXTE : 5;
    CItem* pclCode = pclDesc->pclAddItem(new CItem(L"CODE", nType, eCode == kCODE_OCTET ? 1 : 8));
    pclCode->m_wCle = CItem::kCLE_UNIQUE;
    if (eCode != kCODE_ENTIER) pclCode->m_nTailleCle = eCode == kCODE_OCTET ? 1 : 8;
    pclDesc->pclAddItem(new CItem(L"PRIX", 5, 8));
    pclDesc->pclAddItem(new CItem(L"NOTE", CItem::TYPE_MEMO_BINAIRE, 8));
    if (bEnumeration) pclDesc->pclAddItem(new CItem(L"GENRE", CItem::TYPE_ENUMERATION, 4));
    pclDesc->ReComputeRecordSize();
    m_pclTable = m_clPilote.pclTable(pclDesc, eFournisseur, L"ARTICLE");
    m_pst = CPiloteNatifDuTest::pstEtat();
    m_pclAcces = CTableAccessNative::pclCreateTableAccessNative(L"ARTICLE", m_pclTable, nullptr, nullptr, 1, 0);
    m_pclAcces->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
    return m_pclAcces;
  }
  void Ferme() {
    delete m_pclAcces;
    m_pclAcces = nullptr;
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    m_pclTable = nullptr;
  }
  // Adds records of codes 1 to n through the driver.
  void Ajoute(int n) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    const CItem* pclCode = m_pclTable->pclGetTableDesc()->pclGetItem(0);
    for (i64 i = 1; i <= n; ++i) {
      std::memcpy(pcl->pGetValue(pclCode, 0), &i, 8);
      m_pclTable->xHAjoute(m_pclAcces, 0);
    }
  }

  CPiloteNatifDuTest m_clPilote;
  CTableNative* m_pclTable = nullptr;
  CTableAccessNative* m_pclAcces = nullptr;
  STEtatTableTest* m_pst = nullptr;
};

}  // namespace

TEST_F(TableNative, TheDriverCountsTheStatesAskedAndNoStateAsksNothing) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(3);
  m_pclTable->xHSupprime(m_pclAcces, 2, 0);
  m_pclTable->xHRaye(m_pclAcces, 3, 0);
  struct Cas {
    u32 nComptage;
    u32 nMasque;
    i64 n;
  };
  for (const Cas& c : {Cas{1, 0x10, 1}, Cas{2, 0x20, 1}, Cas{4, 0x40, 1}, Cas{3, 0x30, 2}, Cas{8, 0x70, 3},
                       Cas{9, 0x70, 3}}) {
    SCOPED_TRACE(c.nComptage);
    EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, c.nComptage, 0), c.n);
    EXPECT_EQ(m_pst->nDernierMasque, c.nMasque);
  }
  const int nComptes = m_pst->nComptes;
  const int nAppels = m_pst->nAppels;
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 0, 0), 0);
  EXPECT_EQ(m_pst->nComptes, nComptes);
  EXPECT_EQ(m_pst->nAppels, nAppels);
}

TEST_F(TableNative, ADeletedFlagWinsOverTheCrossedOutOne) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(1);
  EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 1, 0), CRecord::ETAT_ACTIF);
  struct Cas {
    u32 nEtat;
    int e;
  };
  for (const Cas& c : {Cas{0xC0, CRecord::ETAT_SUPPRIME}, Cas{0x80, CRecord::ETAT_SUPPRIME},
                       Cas{0x40, CRecord::ETAT_BARRE}}) {
    m_pst->nEtatForce = c.nEtat;
    EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 1, 0), c.e) << c.nEtat;
  }
}

TEST_F(TableNative, TheXBaseConnectorEstimatesFourFifthsOfTheActiveRecords) {
  for (int eFournisseur : {CTableNative::kFOURNISSEUR_XBASE, 3}) {
    SCOPED_TRACE(eFournisseur);
    pclOuvre(eFournisseur);
    Ajoute(10);
    CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
    CItemData* pclPrix = m_pclAcces->xpclGetItemData(L"PRIX");
    i64 nEnr = -1, nDoublons = -1, nEstimation = -1;
    const bool bXBase = eFournisseur == CTableNative::kFOURNISSEUR_XBASE;
    EXPECT_EQ(m_pclTable->xbGetStatistic(m_pclAcces, pclCode, &nEnr, &nDoublons, &nEstimation, nullptr, 0, nullptr,
                                         0, true, true, 0),
              bXBase);
    EXPECT_EQ(nEstimation, bXBase ? 8 : -1);
    EXPECT_EQ(nEnr, bXBase ? 10 : -1);
    EXPECT_EQ(nDoublons, bXBase ? 0 : -1);
    // Not on an item that is no key.
    EXPECT_FALSE(m_pclTable->xbGetStatistic(m_pclAcces, pclPrix, &nEnr, &nDoublons, &nEstimation, nullptr, 0,
                                            nullptr, 0, true, true, 0));
    Ferme();
  }
}

TEST_F(TableNative, ARecordTheDriverNoLongerHoldsRefusesTheModification) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(2);
  m_pclTable->xHLit(m_pclAcces, 1, 0, 0, nullptr);
  CRecord* pclOriginal = m_pclAcces->vpclGetOriginalRecord();
  ASSERT_NE(pclOriginal, nullptr);
  ASSERT_EQ(pclOriginal->vllGetRecnum(), 1);
  ASSERT_TRUE(pclOriginal->bIsActive());
  m_pst->nCodeRefus = CTableNative::kCODE_DISPARU;
  const int nDeverrouillages = m_pst->nDeverrouillages;
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHModifie(m_pclAcces, 1, 0); }), CTableDisk::kERREUR_CONFLIT);
  // The original takes its deleted copy, so the same write finds no
  // conflict; the record the conflict check locked is unlocked.
  EXPECT_TRUE(m_pclAcces->vpclGetOriginalRecord()->bIsDeleted());
  EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vllGetRecnum(), 1);
  EXPECT_EQ(m_pst->nDeverrouillages, nDeverrouillages + 1);
  // Any other refusal is the driver's error.
  m_pclTable->xHLit(m_pclAcces, 1, 0, 0, nullptr);
  m_pst->nCodeRefus = 5;
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHModifie(m_pclAcces, 1, 0); }), CTableNative::kERREUR_PILOTE);
  // Without refusal the record is modified and read back.
  const CItem* pclPrix = m_pclTable->pclGetTableDesc()->pclGetItem(1);
  const i64 nPrix = 990;
  std::memcpy(m_pclAcces->vpclGetCurrentRecord()->pGetValue(pclPrix, 0), &nPrix, 8);
  m_pclTable->xHModifie(m_pclAcces, 1, 0);
  m_pclTable->xHLit(m_pclAcces, 2, 0, 0, nullptr);
  m_pclTable->xHLit(m_pclAcces, 1, 0, 0, nullptr);
  i64 nLu = 0;
  std::memcpy(&nLu, m_pclAcces->vpclGetCurrentRecord()->pGetValue(pclPrix, 0), 8);
  EXPECT_EQ(nLu, 990);
}

TEST_F(TableNative, AnEmptyBinaryMemoReachesTheDriverAsNull) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  CItemData* pclNote = m_pclAcces->xpclGetItemData(L"NOTE");
  ASSERT_NE(pclNote, nullptr);
  const u32 nMemo = pclNote->nGetItemMemoIndice();
  CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  // A memo whose changed bit is clear is not transferred.
  Ajoute(1);
  EXPECT_EQ(m_pst->nMemos, 0);
  pcl->SetMemoDefine(nMemo, CRecord::kMEMO_DEFINI_UTILISATEUR);
  Ajoute(1);
  EXPECT_EQ(m_pst->nMemos, 1);
  EXPECT_TRUE(m_pst->bDernierMemoNul);
  EXPECT_EQ(m_pst->nDernierMemoTaille, 0u);
}

TEST_F(TableNative, EnumerationOrCombinationItemsCannotBeCreatedNorOpened) {
  pclOuvre(3, true);
  CCreateParameters st;
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHCreation(m_pclAcces, st, nullptr); }), CTableNative::kERREUR_ENUMERATION);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); }),
            CTableNative::kERREUR_ENUMERATION);
  Ferme();
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHCreation(m_pclAcces, st, nullptr); }), 0u);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); }), 0u);
  EXPECT_TRUE(m_pclTable->bIsOpen(m_pclAcces));
  // A driver of version 12 is told the access's name each time; the open
  // code of read-write is 3, of read only 1, and a table created read-write
  // and opened read only opens read-write.
  EXPECT_EQ(m_pst->nNomsAcces, 2);
  EXPECT_EQ(m_pst->nDernierModeOuverture, 3);
  m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE, nullptr, 0);
  EXPECT_EQ(m_pst->nDernierModeOuverture, 3);
  m_pst->nVersionTable = 11;
  CCreateParameters stLecture;
  stLecture.eAccess = IXStream::ACCESS_LECTURE;
  m_pclTable->xHCreationSiInexistant(m_pclAcces, stLecture);
  EXPECT_EQ(m_pst->nDernierModeOuverture, 1);
  m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE, nullptr, 0);
  EXPECT_EQ(m_pst->nDernierModeOuverture, 1);
  // Below version 12 no name.
  EXPECT_EQ(m_pst->nNomsAcces, 3);
}

TEST_F(TableNative, AGenericSearchReachesTheDriverAsNotExact) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(2);
  const CItem* pclCode = m_pclTable->pclGetTableDesc()->pclGetItem(0);
  const u8 abyCle[8] = {1};
  for (bool bEntiere : {false, true}) {
    SCOPED_TRACE(bEntiere);
    i64 n = 0;
    EXPECT_TRUE(m_pclTable->_xbIndexedSearch(&n, m_pclAcces, pclCode, nullptr, abyCle, 8, bEntiere, false, true, 0,
                                             0, nullptr));
    EXPECT_EQ(m_pst->bDerniereExacte, bEntiere);
    EXPECT_EQ(n, 1);
  }
  // Nothing found: number -1.
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  i64 n = 0;
  EXPECT_FALSE(m_pclTable->_xbIndexedSearch(&n, m_pclAcces, pclCode, nullptr, abyCle, 8, false, false, true, 0, 0,
                                            nullptr));
  EXPECT_EQ(n, -1);
}

TEST_F(TableNative, BrowsesStepThroughTheDriverAndEndOutOfTheTable) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(3);
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_PREMIER, CTableNative::kOPT_CHARGE, nullptr);
  EXPECT_EQ(pcl->vllGetRecnum(), 1);
  m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, CTableNative::kOPT_CHARGE, nullptr);
  EXPECT_EQ(pcl->vllGetRecnum(), 2);
  m_pclTable->xSkipRecord(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, 1, 0, nullptr);
  EXPECT_EQ(pcl->vllGetRecnum(), 3);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, CTableNative::kOPT_CHARGE, nullptr),
               CXException_EOF);
  // The generic step loads nothing and gives -1 out of the table.
  i64 n = 0;
  m_pclTable->_vxIndexedRead(&n, m_pclAcces, pclCode->pclGetItem(), nullptr, CTable::PARSE_DERNIER, 1, false,
                             nullptr);
  EXPECT_EQ(n, 3);
  m_pclTable->_vxIndexedRead(&n, m_pclAcces, pclCode->pclGetItem(), nullptr, CTable::PARSE_SUIVANT, 1, false,
                             nullptr);
  EXPECT_EQ(n, -1);
  // Record 0 reads the current record without asking whether it left the
  // table; another number asks.
  m_pclTable->xHLit(m_pclAcces, 2, 0, 0, nullptr);
  const int nDehors = m_pst->nDehors;
  m_pclTable->xHLit(m_pclAcces, 0, 0, 0, nullptr);
  EXPECT_EQ(m_pst->nDehors, nDehors);
  EXPECT_EQ(pcl->vllGetRecnum(), 2);
  m_pclTable->xHLit(m_pclAcces, 3, 0, 0, nullptr);
  EXPECT_EQ(m_pst->nDehors, nDehors + 1);
  // A place in per mille; the driver's current place.
  m_pclTable->xHPositionne(m_pclAcces, pclCode, 500, 1041, 0);
  EXPECT_EQ(pcl->vllGetRecnum(), 2);
  EXPECT_EQ(m_pclTable->xnHPositionCourante(m_pclAcces, pclCode, 1041, 0), 500);
}

TEST_F(TableNative, OnAnOldDriverTheModesChangeOnlyTheEngineSide) {
  for (u32 nVersion : {6u, 7u}) {
    SCOPED_TRACE(nVersion);
    pclOuvre(3);
    ASSERT_NE(m_pst, nullptr);
    m_pst->nVersionTable = nVersion;
    const bool bPilote = nVersion > 6;
    m_pclTable->xHInterditModif(m_pclAcces, true);
    EXPECT_EQ(m_pst->nInterdits, bPilote ? 1 : 0);
    m_pclTable->xHFinInterditModif(m_pclAcces);
    EXPECT_EQ(m_pst->nInterdits, 0);
    EXPECT_EQ(m_pclTable->xeSetMode(1, CTableDisk::kMODE_MONO, 0), CTableDisk::kMODE_MULTI);
    EXPECT_EQ(m_pclTable->eGetMode(), CTableDisk::kMODE_MONO);
    EXPECT_EQ(m_pst->nPartages, bPilote ? 1 : 0);
    EXPECT_FALSE(m_pst->bDernierPartage);
    EXPECT_EQ(m_pclTable->xeSetMode(1, CTableDisk::kMODE_MULTI, 0), CTableDisk::kMODE_MONO);
    EXPECT_EQ(m_pst->bDernierPartage, bPilote);
    Ferme();
  }
}

TEST_F(TableNative, WithoutNullValuesEveryNullFlagReachesTheDriverSet) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  ASSERT_GT(pcl->vdwGetNullValuesSize(), 0u);
  pcl->vpbyGetNullValuesFlags()[0] = 0x12;
  Ajoute(1);
  EXPECT_EQ(m_pst->byDernierNul, 0xFF);
  CXError clErreur(&gstMyModuleInfo7);
  ASSERT_TRUE(m_pclTable->pclGetTableDesc()->bSetNullSupported(true, &clErreur));
  pcl = m_pclAcces->vpclGetCurrentRecord();
  pcl->vpbyGetNullValuesFlags()[0] = 0x12;
  m_pclTable->xHEcrit(m_pclAcces, 1, 0);
  EXPECT_EQ(m_pst->byDernierNul, 0x12);
}

TEST_F(TableNative, AMemoIsReadFromTheDriverUnlessItsItemHasNoValue) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(1);
  const CItem* pclNote = m_pclTable->pclGetTableDesc()->pclGetItem(2);
  const u32 nMemo = m_pclAcces->xpclGetItemData(L"NOTE")->nGetItemMemoIndice();
  CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  std::memcpy(m_pst->abyMemoLu, "abc", 3);
  m_pst->nMemoLu = 3;
  m_pclTable->xReadItemMemo(m_pclAcces, pcl, pclNote, nMemo);
  const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(nMemo);
  ASSERT_NE(pst, nullptr);
  auto* pclMemo = dynamic_cast<CMemo*>(pst->pclMemo);
  ASSERT_NE(pclMemo, nullptr);
  u8 aby[16] = {};
  u32 n = sizeof aby;
  pclMemo->GetData(aby, &n);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::memcmp(aby, "abc", 3), 0);
  EXPECT_TRUE(pcl->vbItemValueDefined(pclNote));
  // The driver's null flag of the item's rank: no memo.
  m_pst->bRangNul = true;
  m_pst->nRangNul = 2;
  m_pclTable->xReadItemMemo(m_pclAcces, pcl, pclNote, nMemo);
  EXPECT_EQ(pcl->pstGetMemoDefine(nMemo)->pclMemo, nullptr);
}

TEST_F(TableNative, AStoredRecordNoLongerActiveIsAConflictOutright) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(2);
  m_pclTable->xHLit(m_pclAcces, 1, 0, 0, nullptr);
  // Another user deletes it meanwhile; a modification of the current
  // record (number 0) finds it.
  m_pclTable->xHSupprime(m_pclAcces, 1, 0);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHModifie(m_pclAcces, 0, 0); }), CTableDisk::kERREUR_CONFLIT);
  EXPECT_EQ(m_pst->nDeverrouillages, 1);
  // A search positions the key and loads the record; out of the table the
  // end-of-file exception.
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  const i64 nCode = 2;
  m_pclTable->xHRecherche(m_pclAcces, pclCode, &nCode, 8, CTableNative::kOPT_CHARGE, 0);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 1);
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, pclCode, &nCode, 8, CTableNative::kOPT_CHARGE, 0),
               CXException_EOF);
}

TEST_F(TableNative, FoundIsTheDriversAnswerAndAnotherRecordsMemoIsReadAside) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  // The AS/400 connector numbers its records.
  pclOuvre(CTableNative::kFOURNISSEUR_AS400);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(2);
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  bool bTrouve = false;
  bool bIntervalle = false;
  m_pclTable->xEvalHTrouve(m_pclAcces, pclCode, &bTrouve, &bIntervalle, 0);
  EXPECT_TRUE(bTrouve);
  EXPECT_TRUE(bIntervalle);
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  const i64 nCode = 1;
  EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, pclCode, &nCode, 8, 0, 0), CXException_EOF);
  m_pclTable->xEvalHTrouve(m_pclAcces, pclCode, &bTrouve, &bIntervalle, 0);
  EXPECT_FALSE(bTrouve);
  EXPECT_FALSE(bIntervalle);
}

TEST_F(TableNative, TheMemoOfAnotherRecordIsReadAndTheCurrentOneComesBack) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(CTableNative::kFOURNISSEUR_AS400);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(3);
  m_pclTable->xHLit(m_pclAcces, 3, 0, 0, nullptr);
  std::memcpy(m_pst->abyMemoLu, "xyz", 3);
  m_pst->nMemoLu = 3;
  CAny clValeur;
  m_pclTable->vxGetMemoData(m_pclAcces, L"NOTE", 1, &clValeur);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 3);
  // A generic record of the layout for the defaults.
  CRecordQB* pclDefaut = m_pclTable->vxpclNewDefaultRecord(0);
  ASSERT_NE(pclDefaut, nullptr);
  EXPECT_EQ(pclDefaut->nGetDataSize(), m_pclTable->pclGetTableDesc()->nGetDiskRecordSize());
  pclDefaut->dwRelease();
}

TEST_F(TableNative, TheTableIsSharedUnderItsNameAndTheConnectionsIdentification) {
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"CODE", 5, 8));
  pclDesc->ReComputeRecordSize();
  auto* pclConnexion = new CNAQBConnectionDescription(L"Native", 3);
  pclConnexion->xSetConnectionName(7, L"Base");
  pclDesc->SetConnection(pclConnexion);
  m_pclTable = m_clPilote.pclTable(pclDesc, 3, L"ARTICLE");
  EXPECT_STREQ(m_pclTable->pszGetIdentification(), L"ARTICLE7Base");
}

TEST_F(TableNative, PropertiesComeFromTheConnectionAndTheTableName) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(3);
  CXError clErreur(&gstMyModuleInfo7);
  CAny clValeur;
  // The connection of the test has no database: the current directory.
  ASSERT_TRUE(m_pclTable->vbGetPropDirectory(m_pclAcces, 0, &clValeur, &clErreur));
  CXYString<wchar_t> cs;
  ASSERT_EQ(clValeur.__nFillString(&cs, nullptr), 0);
  const std::wstring sRepertoire = cs.pszGet() != nullptr ? cs.pszGet() : L"";
  ASSERT_FALSE(sRepertoire.empty());
  EXPECT_EQ(sRepertoire.front(), L'/');
  EXPECT_NE(sRepertoire.back(), L'/');
  ASSERT_TRUE(m_pclTable->vbGetPropFile(m_pclAcces, 0, &clValeur, &clErreur));
  ASSERT_EQ(clValeur.__nFillString(&cs, nullptr), 0);
  EXPECT_STREQ(cs.pszGet(), L"ARTICLE");
  ASSERT_TRUE(m_pclTable->vbGetPropGenerationNumber(m_pclAcces, 0, &clValeur, &clErreur));
  int n = -1;
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(TableNative, BoundsGoToTheDriverAndNoBoundDeactivatesItsFilter) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  const i64 nMin = 2;
  EXPECT_EQ(m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclCode, &nMin, 8, true, nullptr, 0, false, false, 0),
            L"CODE");
  EXPECT_EQ(m_pst->nBornes, 1);
  EXPECT_EQ(m_pst->nTailleMin, 8);
  EXPECT_EQ(m_pst->nTailleMax, -1);
  EXPECT_TRUE(m_pst->bMinInclus);
  m_pclTable->xHActiveFiltre(m_pclAcces, pclCode);
  EXPECT_EQ(m_pst->nFiltresActifs, 1);
  m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclCode, nullptr, 0, true, nullptr, 0, true, false, 0);
  EXPECT_EQ(m_pst->nFiltresActifs, 0);
  EXPECT_EQ(m_pst->nBornes, 1);
  Ferme();
  // The XBase connector filters only keys.
  pclOuvre(CTableNative::kFOURNISSEUR_XBASE);
  CItemData* pclPrix = m_pclAcces->xpclGetItemData(L"PRIX");
  EXPECT_EQ(nErreurDe([&] {
              m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclPrix, &nMin, 8, true, nullptr, 0, false, false, 0);
            }),
            CTableNative::kERREUR_PAS_CLE);
}

TEST_F(TableNative, TheFilterFunctionsBoundsReachTheDriverOrTheXBaseConnectorsOwnFilter) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  const i64 nMin = 2, nMax = 5;
  const int nBornes = m_pst->nBornes;
  EXPECT_EQ(m_pclTable->xpzHFiltre(m_pclAcces, pclCode, &nMin, 8, false, &nMax, 8, true, nullptr, 0, false), L"CODE");
  EXPECT_EQ(m_pst->nBornes, nBornes + 1);
  EXPECT_EQ(m_pst->nTailleMin, 8);
  EXPECT_EQ(m_pst->nTailleMax, 8);
  EXPECT_FALSE(m_pst->bMinInclus);
  EXPECT_TRUE(m_pst->bMaxInclus);
  // Without a condition no filter object goes with the bounds.
  EXPECT_FALSE(m_pst->bBornesAvecFiltre);
  Ferme();
  // The XBase connector filters keys itself and refuses another item.
  pclOuvre(CTableNative::kFOURNISSEUR_XBASE);
  const int nBornesXBase = m_pst->nBornes;
  CItemData* pclPrix = m_pclAcces->xpclGetItemData(L"PRIX");
  EXPECT_EQ(nErreurDe([&] {
              m_pclTable->xpzHFiltre(m_pclAcces, pclPrix, &nMin, 8, true, nullptr, 0, false, nullptr, 0, false);
            }),
            CTableNative::kERREUR_PAS_CLE);
  EXPECT_EQ(m_pst->nBornes, nBornesXBase);
}

TEST_F(TableNative, AFilteredBrowseBeginsWithAGenericSearchOfItsBound) {
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(2);
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  // The range the engine keeps in the key's browse state.
  const i64 nMin = 1;
  const i64 nMax = 2;
  m_pclTable->CTable::xpzSetMinMaxFilter(m_pclAcces, pclCode, &nMin, 8, true, &nMax, 8, true, false, 0);
  ASSERT_NE(pclCode->pclGetLastItem(), nullptr);
  ASSERT_FALSE(pclCode->pclGetLastItem()->tabGetStart().empty());
  for (bool bPremier : {true, false}) {
    SCOPED_TRACE(bPremier);
    const int nRecherches = m_pst->nRecherches;
    EXPECT_TRUE(bPremier ? m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCode, CTableNative::kOPT_CHARGE, nullptr)
                         : m_pclTable->xbBeginFilteredParse_Last(m_pclAcces, pclCode, CTableNative::kOPT_CHARGE, nullptr));
    EXPECT_EQ(m_pst->nRecherches, nRecherches + 1);
    EXPECT_FALSE(m_pst->bDerniereExacte);
    EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 1);
  }
  // Nothing in the table: the end of the file.
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  EXPECT_THROW(m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCode, CTableNative::kOPT_CHARGE, nullptr),
               CXException_EOF);
}

}  // namespace vj::test

namespace vj::test {

// The test driver keys a value as its bytes reversed and composes a key of
// its components' bytes, each followed by '|'.
TEST_F(TableNative, TheXBaseConnectorsKeysComeFromTheDriverOtherKeysAreTheValue) {
  for (int eFournisseur : {CTableNative::kFOURNISSEUR_XBASE, 3}) {
    SCOPED_TRACE(eFournisseur);
    pclOuvre(eFournisseur);
    ASSERT_NE(m_pst, nullptr);
    const bool bXBase = eFournisseur == CTableNative::kFOURNISSEUR_XBASE;
    const CItem* pclCode = m_pclTable->pclGetTableDesc()->pclGetItem(0);
    const int nTampons = m_pst->nTamponsCle;
    // Into a buffer of the table's, then into the caller's.
    const u8 aby[3] = {1, 2, 3};
    u8* pby = nullptr;
    u32 n = 3;
    m_pclTable->vxCalculateKeyValue(m_pclAcces, pclCode, &pby, aby, &n, pclCode->m_wCle, 0);
    ASSERT_NE(pby, nullptr);
    const std::vector<u8> tab(pby, pby + 3);
    delete[] pby;
    EXPECT_EQ(tab, bXBase ? (std::vector<u8>{3, 2, 1}) : (std::vector<u8>{1, 2, 3}));
    u8 abyCible[3] = {};
    u8* pbyCible = abyCible;
    n = 3;
    m_pclTable->vxCalculateKeyValue(m_pclAcces, pclCode, &pbyCible, aby, &n, pclCode->m_wCle, 0);
    EXPECT_EQ(std::vector<u8>(abyCible, abyCible + 3), tab);
    // A record's key: the driver keys the record it is given.
    CRecord* pclRecord = m_pclAcces->vpclGetCurrentRecord();
    const i64 llCode = 0x0102030405060708;
    std::memcpy(pclRecord->pGetValue(pclCode, 0), &llCode, 8);
    pby = nullptr;
    m_pclTable->vxCalculateKeyValue(m_pclAcces, pclCode, &pby, pclRecord);
    ASSERT_NE(pby, nullptr);
    const std::vector<u8> tabEnr(pby, pby + 8);
    delete[] pby;
    EXPECT_EQ(tabEnr, bXBase ? (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8}) : (std::vector<u8>{8, 7, 6, 5, 4, 3, 2, 1}));
    // Every buffer of the driver's went back to it.
    EXPECT_EQ(m_pst->nTamponsCle, nTampons);
    Ferme();
  }
}

TEST_F(TableNative, TheXBaseConnectorBuildsComposedKeysFromItsVersionSeven) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(CTableNative::kFOURNISSEUR_XBASE);
  ASSERT_NE(m_pst, nullptr);
  CAny clA, clB;
  QBMISC_SetValeurEntier(&clA, 1);
  QBMISC_SetValeurEntier(&clB, 2);
  CAny* tabValeurs[] = {&clA, &clB};
  CItemData* pclCode = m_pclAcces->xpclGetItemData(L"CODE");
  m_pst->nVersionTable = 7;
  const int nAvant = m_pst->nClesComposees;
  CAny clSortie;
  m_pclTable->xHConstruitValCle(m_pclAcces, &clSortie, pclCode, 2, tabValeurs, false);
  EXPECT_EQ(m_pst->nClesComposees, nAvant + 1);
  EXPECT_EQ(clSortie.nGetTypeCode(), 28u);
  unsigned long n = 0;
  clSortie.pclGetKind()->nGetDataSize(&n);
  std::vector<u8> tab(n);
  if (n != 0) clSortie.pclGetKind()->nFillDataBuffer(tab.data());
  EXPECT_EQ(tab, (std::vector<u8>{1, 0, 0, 0, '|', 2, 0, 0, 0, '|'}));
  // An older driver, or another connector, leaves the value to the engine.
  m_pst->nVersionTable = 6;
  try {
    m_pclTable->xHConstruitValCle(m_pclAcces, &clSortie, pclCode, 2, tabValeurs, false);
  } catch (CXError&) {
    // CODE is no composed key: what the engine makes of it is not asked here.
  }
  EXPECT_EQ(m_pst->nClesComposees, nAvant + 1);
}

}  // namespace vj::test

namespace vj::test {

// A table of the XBase connector over the byte codes 0x11, 0x22 and 0x33
// (an unsigned byte's key is the byte itself), whose driver searches by
// value, filtered on CODE by the ranges given.
class TableNativeFiltree : public TableNative {
 protected:
  void SetUp() override {
    pclOuvre(CTableNative::kFOURNISSEUR_XBASE, false, kCODE_OCTET);
    ASSERT_NE(m_pst, nullptr);
    m_pst->bRechercheValeur = true;
    CRecord* pclRecord = m_pclAcces->vpclGetCurrentRecord();
    const CItem* pclItem = m_pclTable->pclGetTableDesc()->pclGetItem(0);
    for (u8 by : {0x11, 0x22, 0x33}) {
      *static_cast<u8*>(pclRecord->pGetValue(pclItem, 0)) = by;
      m_pclTable->xHAjoute(m_pclAcces, 0);
    }
    m_pclCode = m_pclAcces->pclGetItemData(L"CODE");
  }
  void TearDown() override {
    if (m_pclAcces != nullptr) m_pclAcces->vxSetFilter(nullptr);
    if (m_pst != nullptr) m_pst->bRechercheValeur = false;
    TableNative::TearDown();
    m_clFiltre.m_tabIntervalles.clear();
  }
  static CAny clOctet(u8 by) {
    CAny cl;
    cl.__SetType(28);
    cl.pclGetKind()->SetValue(&by, 1ul);
    return cl;
  }
  // The filter's ranges (inclusive), the first set on the key browsed.
  void Filtre(std::vector<std::pair<u8, u8>> tab) {
    m_clFiltre.m_tabAucunEnreg.assign(tab.size(), false);
    m_clFiltre.m_tabIntervalles.clear();
    for (auto [byDe, byA] : tab) m_clFiltre.m_tabIntervalles.push_back({{clOctet(byDe), true, clOctet(byA), true}});
    m_pclAcces->vxSetFilter(&m_clFiltre);
    CVJUnknown* pclOp = nullptr;
    CItemData* pcl = m_pclCode;
    ASSERT_TRUE(m_pclAcces->xbFilter_SetNextBounds(CTable::PARSE_PREMIER, &pcl, &pclOp, 0));
    m_pclCode->SetKeyInUse(true);
    ASSERT_NE(m_pclCode->pclGetLastItem(), nullptr);
    ASSERT_TRUE(m_pclCode->pclGetLastItem()->bFilterActive());
  }
  i64 nCourant() const { return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(); }

  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CFakeSQLFilter m_clFiltre{L"CODE"};
  CItemData* m_pclCode = nullptr;
};

// The XBase connector's search goes on the filter's bounds in turn: a
// record found outside the current bound's range is passed over for the
// next bound, where the same value is searched again.
TEST_F(TableNativeFiltree, TheXBaseConnectorsSearchGoesOnTheFiltersNextBoundUntilTheRecordLiesInRange) {
  Filtre({{0x80, 0x90}, {0x20, 0x30}});
  const u8 by22 = 0x22;
  m_pclTable->xHRecherche(m_pclAcces, m_pclCode, &by22, 1, 0x3, 0);
  bool bDansBornes = false;
  EXPECT_TRUE(m_pclTable->xbHTrouve(m_pclAcces, m_pclCode, &bDansBornes));
  EXPECT_TRUE(bDansBornes);
  EXPECT_EQ(nCourant(), 2);
  EXPECT_EQ(m_clFiltre.m_nPlage, 1);
  // The browse state stands on the record found, with its key.
  const auto* pclEtat = dynamic_cast<const CLastItemKeyBTree*>(m_pclCode->pclGetLastItem());
  ASSERT_NE(pclEtat, nullptr);
  EXPECT_EQ(pclEtat->llGetRecNum(), 2);
  EXPECT_TRUE(pclEtat->bInRange());
  // A value in no bound's range: out of the table once the bounds run out.
  Filtre({{0x80, 0x90}, {0x20, 0x30}});
  const u8 by99 = 0x99;
  EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, m_pclCode, &by99, 1, 0x3, 0), CXException_EOF);
}

// The XBase connector's browse reads through the driver and judges each
// record against the filter's range: out of it, the browse goes on at the
// next range's start; past the last range, out of the table.
TEST_F(TableNativeFiltree, TheXBaseConnectorsBrowseGoesFromRangeToRangeOfTheFilter) {
  Filtre({{0x10, 0x1F}, {0x30, 0x3F}});
  const int nSauvegardes = m_pst->nSauvegardes;
  const int nLiberations = m_pst->nLiberations;
  // The driver's first record (0x11) lies in the first range.
  m_pclTable->xHLitxxx(m_pclAcces, m_pclCode, CTable::PARSE_PREMIER, 0x1, nullptr);
  EXPECT_EQ(nCourant(), 1);
  EXPECT_EQ(m_clFiltre.m_nPlage, 0);
  // The driver's next (0x22) lies past it: the next range's start is
  // searched, and 0x33 lies in it.
  m_pclTable->xHLitxxx(m_pclAcces, m_pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr);
  EXPECT_EQ(nCourant(), 3);
  EXPECT_EQ(m_clFiltre.m_nPlage, 1);
  const auto* pclEtat = dynamic_cast<const CLastItemKeyBTree*>(m_pclCode->pclGetLastItem());
  ASSERT_NE(pclEtat, nullptr);
  EXPECT_TRUE(pclEtat->bInRange());
  // Past the last record and the last range.
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, m_pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr), CXException_EOF);
  // Each step saved its place through the driver and gave it back.
  EXPECT_EQ(m_pst->nSauvegardes - nSauvegardes, 3);
  EXPECT_EQ(m_pst->nLiberations - nLiberations, 3);
}

// A record in the range that the search value does not match is no end:
// the step goes back to the place it saved, and a browse in search mode
// ends its step there.
TEST_F(TableNativeFiltree, TheXBaseConnectorsBrowseStepGoesBackToItsPlaceOnARecordOnlyInRange) {
  Filtre({{0x10, 0x3F}});
  const u8 by = 0x22;
  m_pclCode->pclGetLastItem()->CLastItem::xInitParsing(&by, 1, true);
  ASSERT_TRUE(m_pclCode->pclGetLastItem()->bFilterActive());
  const int nRetours = m_pst->nRetours;
  const int nSauvegardes = m_pst->nSauvegardes;
  const int nLiberations = m_pst->nLiberations;
  m_pclTable->xHLitxxx(m_pclAcces, m_pclCode, CTable::PARSE_PREMIER, 0x1, nullptr);
  EXPECT_EQ(m_pst->nRetours, nRetours + 1);
  EXPECT_EQ(nCourant(), 1);
  bool bDansBornes = false;
  EXPECT_FALSE(m_pclTable->xbHTrouve(m_pclAcces, m_pclCode, &bDansBornes));
  EXPECT_TRUE(bDansBornes);
  EXPECT_EQ(m_pst->nLiberations - nLiberations, m_pst->nSauvegardes - nSauvegardes);
}

}  // namespace vj::test

namespace vj::test {

// Another connector filters through its driver: out of the range the
// driver was given, the access's SQL filter gives the driver its next
// range, read from its start; past the last one, out of the table.
TEST_F(TableNative, AnotherConnectorsBrowseReadsTheSQLFiltersNextRangeFromItsStart) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  Ajoute(2);
  const auto Valeur = [](i64 n) {
    CAny cl;
    cl.__SetType(28);
    cl.pclGetKind()->SetValue(&n, 8ul);
    return cl;
  };
  {
    CFakeSQLFilter clFiltre(L"CODE");
    clFiltre.m_tabAucunEnreg = {false, false};
    clFiltre.m_tabIntervalles = {{{Valeur(1), true, Valeur(1), true}}, {{Valeur(2), true, Valeur(2), true}}};
    m_pclAcces->vxSetFilter(&clFiltre);
    CItemData* pclCode = m_pclAcces->pclGetItemData(L"CODE");
    CVJUnknown* pclOp = nullptr;
    CItemData* pcl = pclCode;
    const int nBornes = m_pst->nBornes;
    ASSERT_TRUE(m_pclAcces->xbFilter_SetNextBounds(CTable::PARSE_PREMIER, &pcl, &pclOp, 0));
    EXPECT_EQ(m_pst->nBornes, nBornes + 1);
    // This driver ignores the bounds it is given: it reads records 1, 2.
    m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_PREMIER, 0x1, nullptr);
    m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr);
    EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 2);
    // Out of the first range: the second goes to the driver, read again
    // from its first record.
    m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr);
    EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 1);
    EXPECT_EQ(clFiltre.m_nPlage, 1);
    EXPECT_EQ(m_pst->nBornes, nBornes + 2);
    m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr);
    EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr), CXException_EOF);
    m_pclAcces->vxSetFilter(nullptr);
  }
  // Without an SQL filter the end of the table is the end.
  CItemData* pclCode = m_pclAcces->pclGetItemData(L"CODE");
  m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_DERNIER, 0x1, nullptr);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCode, CTable::PARSE_SUIVANT, 0x1, nullptr), CXException_EOF);
}

}  // namespace vj::test

namespace vj::test {

// A generic search of a text that lies before the filter's range starts
// from the range's lower bound on the driver: the driver never walks the
// records before the range.
TEST_F(TableNative, TheXBaseConnectorsGenericSearchOfATextBeforeTheRangeStartsFromItsLowerBound) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(CTableNative::kFOURNISSEUR_XBASE, false, kCODE_TEXTE);
  ASSERT_NE(m_pst, nullptr);
  const CItem* pclItem = m_pclTable->pclGetTableDesc()->pclGetItem(0);
  // Keys as the filter gives them.
  const auto Cle = [&](const char* psz) {
    u8* pby = nullptr;
    u32 n = static_cast<u32>(std::strlen(psz));
    CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, psz, &n, pclItem->m_wCle, 0, 0,
                                             CTableGeneric::kFORME_WCHAR);
    std::vector<u8> tab(pby, pby + n);
    delete[] pby;
    return tab;
  };
  const std::vector<u8> tabDebut = Cle("5");
  const std::vector<u8> tabFin = Cle("6");
  CItemData* pclCode = m_pclAcces->pclGetItemData(L"CODE");
  m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclCode, tabDebut.data(), static_cast<u32>(tabDebut.size()), true,
                                 tabFin.data(), static_cast<u32>(tabFin.size()), true, false, 16);
  ASSERT_TRUE(pclCode->pclGetLastItem()->bFilterActive());
  const std::vector<u8> tabValeur = Cle("1");
  const u64 nOptions = CTableNative::kOPT_GENERIQUE | CTableNative::kOPT_CLE_BRUTE | CTableNative::kOPT_AVANT;
  // The driver holds no record: out of the table.
  EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, pclCode, tabValeur.data(), static_cast<u32>(tabValeur.size()),
                                       nOptions, 0),
               CXException_EOF);
  ASSERT_EQ(m_pst->nDerniereRecherche, tabDebut.size());
  EXPECT_EQ(std::vector<u8>(m_pst->abyDerniereRecherche, m_pst->abyDerniereRecherche + tabDebut.size()), tabDebut);
  // A value within the range is searched as it is.
  const std::vector<u8> tabDans = Cle("55");
  EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, pclCode, tabDans.data(), static_cast<u32>(tabDans.size()),
                                       nOptions, 0),
               CXException_EOF);
  ASSERT_EQ(m_pst->nDerniereRecherche, tabDans.size());
  EXPECT_EQ(std::vector<u8>(m_pst->abyDerniereRecherche, m_pst->abyDerniereRecherche + tabDans.size()), tabDans);
}

// A search value not in key form is made the item's value before it goes to
// the driver: a text item's value is its text, not the caller's buffer; in
// key form the bytes go as they are, no longer than the key.
TEST_F(TableNative, TheXBaseConnectorsSearchValueIsTheItemsValueUnlessInKeyForm) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(CTableNative::kFOURNISSEUR_XBASE, false, kCODE_TEXTE);
  ASSERT_NE(m_pst, nullptr);
  CItemData* pclCode = m_pclAcces->pclGetItemData(L"CODE");
  const u8 abyTexte[10] = {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0};
  const u8 abyCle[10] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
  struct STCas {
    const u8* pby;
    u32 nTaille;
    u64 nOptions;
    u32 nType;
    std::vector<u8> tabAttendu;
  };
  const STCas atabCas[] = {
      // An ANSI text, its terminator included.
      {abyTexte, 8, 0, 18, {'A', 'B', 0}},
      {abyTexte, 8, CTableNative::kOPT_GENERIQUE, 18, {'A', 'B', 0}},
      {abyCle, 10, CTableNative::kOPT_CLE_BRUTE, 28, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
  };
  for (const STCas& st : atabCas) {
    // The driver holds no record: out of the table.
    EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, pclCode, st.pby, st.nTaille, st.nOptions, 0), CXException_EOF);
    EXPECT_EQ(m_pst->nDernierTypeRecherche, st.nType);
    ASSERT_EQ(m_pst->nDerniereRecherche, st.tabAttendu.size());
    EXPECT_EQ(std::vector<u8>(m_pst->abyDerniereRecherche, m_pst->abyDerniereRecherche + st.tabAttendu.size()),
              st.tabAttendu);
  }
}

}  // namespace vj::test

namespace vj::test {

// Another connector's bounds are the item's values, as its searches are:
// a text key's bound goes as the text (type 18, its terminator included),
// not as the caller's 8-byte buffer; an open bound stays null. Both the
// min-max filter and the filter function's bound form.
TEST_F(TableNative, AnotherConnectorsBoundsAreTheItemsValues) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  pclOuvre(3, false, kCODE_TEXTE);
  ASSERT_NE(m_pst, nullptr);
  CItemData* pclCode = m_pclAcces->pclGetItemData(L"CODE");
  const u8 abyMin[8] = {'A', 'B', 0, 0, 0, 0, 0, 0};
  const u8 abyMax[8] = {'C', 0, 0, 0, 0, 0, 0, 0};
  for (int nForme = 0; nForme < 2; ++nForme) {
    if (nForme == 0) {
      m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclCode, abyMin, 8, true, abyMax, 8, false, false, 16);
    } else {
      m_pclTable->xpzHFiltre(m_pclAcces, pclCode, abyMin, 8, true, abyMax, 8, false, nullptr, 0, false);
    }
    EXPECT_EQ(m_pst->nTypeMin, 18u) << nForme;
    ASSERT_EQ(m_pst->nTailleMin, 3) << nForme;
    EXPECT_EQ(std::vector<u8>(m_pst->abyMin, m_pst->abyMin + 3), std::vector<u8>({'A', 'B', 0})) << nForme;
    EXPECT_EQ(m_pst->nTypeMax, 18u) << nForme;
    ASSERT_EQ(m_pst->nTailleMax, 2) << nForme;
    EXPECT_EQ(std::vector<u8>(m_pst->abyMax, m_pst->abyMax + 2), std::vector<u8>({'C', 0})) << nForme;
    EXPECT_FALSE(m_pst->bBornesAvecFiltre);
  }
  m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclCode, abyMin, 8, true, nullptr, 0, false, false, 16);
  EXPECT_EQ(m_pst->nTypeMax, 0u);
  EXPECT_EQ(m_pst->nTailleMax, -1);
  // An integer key's bound is the integer's value.
  Ferme();
  pclOuvre(3);
  const i64 n = 7;
  m_pclTable->xpzSetMinMaxFilter(m_pclAcces, m_pclAcces->pclGetItemData(L"CODE"), &n, 8, true, nullptr, 0, false,
                                 false, 16);
  EXPECT_NE(m_pst->nTypeMin, STNAValeur::kTYPE_BINAIRE);
  ASSERT_EQ(m_pst->nTailleMin, 8);
  i64 nRecu = 0;
  std::memcpy(&nRecu, m_pst->abyMin, 8);
  EXPECT_EQ(nRecu, 7);
}

}  // namespace vj::test

namespace vj::test {

// Another connector filters a condition itself: the SQL library's filter
// parses it for the access and goes to the driver, whose text is the
// answer; with bounds it goes with them. The filter object is released
// on every path; an empty condition reaches the driver without one. A
// failed parse is the engine's error, or 72329 for a foreign failure, and
// the driver is not told.
TEST_F(TableNative, AnotherConnectorFiltersTheConditionTheSQLLibraryParsed) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  CFakeSQL clSQL(m_clPilote.clShop(), 74);
  ASSERT_NE(clSQL.h(), nullptr);
  pclOuvre(3);
  ASSERT_NE(m_pst, nullptr);
  std::wcscpy(m_pst->szTexteCondition, L"CODE");
  CFakeSQLFilter clFiltre;
  clSQL.m_clFiltres.m_tabFiltres = {&clFiltre};
  EXPECT_EQ(m_pclTable->xpzHFiltre(m_pclAcces, L"PRIX > 3", 64), L"CODE");
  EXPECT_EQ(m_pst->nConditions, 1);
  EXPECT_TRUE(m_pst->bConditionAvecFiltre);
  ASSERT_EQ(clFiltre.m_tabInits.size(), 1u);
  EXPECT_EQ(clFiltre.m_tabInits[0].sCondition, L"PRIX > 3");
  EXPECT_FALSE(clFiltre.m_tabInits[0].bCle);
  EXPECT_EQ(clFiltre.m_nRef, 0);
  ASSERT_EQ(clSQL.m_clFiltres.m_tabDemandes.size(), 1u);
  EXPECT_EQ(clSQL.m_clFiltres.m_tabDemandes[0].second, static_cast<IDataAccess*>(m_pclAcces));
  // No condition: no filter object, no text.
  m_pst->szTexteCondition[0] = 0;
  EXPECT_EQ(m_pclTable->xpzHFiltre(m_pclAcces, L"", 64), L"");
  EXPECT_EQ(m_pst->nConditions, 2);
  EXPECT_FALSE(m_pst->bConditionAvecFiltre);
  EXPECT_EQ(clSQL.m_clFiltres.m_tabDemandes.size(), 1u);
  // Bounds and a condition.
  CFakeSQLFilter clAvecBornes;
  clSQL.m_clFiltres.m_tabFiltres = {&clAvecBornes};
  const i64 nMin = 2;
  const int nBornes = m_pst->nBornes;
  EXPECT_EQ(m_pclTable->xpzHFiltre(m_pclAcces, m_pclAcces->pclGetItemData(L"CODE"), &nMin, 8, true, nullptr, 0, false,
                                   L"PRIX > 3", 0, false),
            L"CODE");
  EXPECT_EQ(m_pst->nBornes, nBornes + 1);
  EXPECT_TRUE(m_pst->bBornesAvecFiltre);
  EXPECT_EQ(m_pst->nTailleMin, 8);
  ASSERT_EQ(clAvecBornes.m_tabInits.size(), 1u);
  EXPECT_EQ(clAvecBornes.m_tabInits[0].sCondition, L"PRIX > 3");
  EXPECT_EQ(clAvecBornes.m_nRef, 0);
  // Failed parses.
  const struct {
    bool bEtranger;
    unsigned nErreur;
    unsigned nAttendu;
  } cas[] = {{true, 0, CTableNative::kERREUR_FILTRE_INTERNE}, {false, 70001, 70001}};
  for (const auto& c : cas) {
    CFakeSQLFilter clEchec;
    clEchec.m_bEchecEtranger = c.bEtranger;
    clEchec.m_nErreur = c.nErreur;
    clSQL.m_clFiltres.m_tabFiltres = {&clEchec};
    EXPECT_EQ(nErreurDe([&] { m_pclTable->xpzHFiltre(m_pclAcces, L"PRIX > 3", 64); }), c.nAttendu);
    EXPECT_EQ(clEchec.m_nRef, 0);
    EXPECT_EQ(m_pst->nConditions, 2);
  }
}

}  // namespace vj::test
