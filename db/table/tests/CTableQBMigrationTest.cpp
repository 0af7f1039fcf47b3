// The migration of an item holding the key form of a composed key back to
// item values, over real files: every record rewritten, a crossed-out one
// crossed out again, a composed key as the item refused (71007), a file of
// deleted records left alone, and a migration that stops names the record
// where it stopped.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

namespace {

void CompteAttenteMigration() {}

class MigrationTableLocale : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"LIGNE";
    m_pclDesc->pclAddItem(new CItem(L"A", 4, 4));
    m_pclDesc->pclAddItem(new CItem(L"B", 4, 4));
    m_pclCle = m_pclDesc->pclAddItem(new CItem(L"K", CItem::TYPE_TEXTE, 8));
    m_pclCle->m_wCle = CItem::kCLE_COMPOSEE;
    m_pclCle->m_tabComposantes = {{0, CItem::kCLE_ASCENDANT}, {1, CItem::kCLE_ASCENDANT}};
    m_pclDesc->pclAddItem(new CItem(L"LIEN", CItem::TYPE_TEXTE, nTailleLien()))->m_wCle = wCleLien();
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, W(L"ligne").c_str(), &m_clContexte1);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    CTableQB::SetAttenteEssai(&CompteAttenteMigration);
  }
  void TearDown() override {
    CTableQB::SetAttenteEssai(nullptr);
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  virtual u16 wCleLien() const { return 0; }
  virtual u32 nTailleLien() const { return 8; }
  u8* pby(CRecord* pcl, std::size_t nItem) { return (*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset]; }
  // A record of the values whose LIEN holds the key form of (a, b).
  i64 nAjoute(i32 a, i32 b) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    std::memcpy(pby(pcl, 0), &a, 4);
    std::memcpy(pby(pcl, 1), &b, 4);
    u8* pbyCle = nullptr;
    CTableGeneric::xCalculateGenericKeyValue(m_pclAcces, m_pclCle, &pbyCle, pcl, 0);
    std::unique_ptr<u8[]> p(pbyCle);
    std::memcpy(pby(pcl, 3), pbyCle, nTailleLien());
    std::memset(pby(pcl, 0), 0, 8);  // only the link holds the values
    m_pclAcces->xHAjoute(0);
    return pcl->vllGetRecnum();
  }
  std::string sLien(i64 n) {
    CSectionTable cs(m_pclTable);
    CRecordQB* pcl = m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    const std::string s(reinterpret_cast<const char*>(pby(pcl, 3)), nTailleLien());
    pcl->dwRelease();
    return s;
  }
  static std::string sValeurs(i32 a, i32 b) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &a, 4);
    std::memcpy(s.data() + 4, &b, 4);
    return s;
  }

  CContext m_clContexte1{1};
  CContext m_clContexte2{2};
  CTableDesc* m_pclDesc = nullptr;
  CItem* m_pclCle = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

// The link item is a key with duplicates.
class MigrationCleLien : public MigrationTableLocale {
 protected:
  u16 wCleLien() const override { return CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT; }
};

// The link item, last of the record, is shorter than the composed key.
class MigrationLienCourt : public MigrationTableLocale {
 protected:
  u32 nTailleLien() const override { return 4; }
};

}  // namespace

TEST_F(MigrationTableLocale, EveryRecordGetsItsValuesBackAndACrossedOutOneStaysCrossedOut) {
  nAjoute(12, -7);
  nAjoute(300, 4);
  nAjoute(-5, 99);
  ASSERT_NE(sLien(1), sValeurs(12, -7));
  m_pclAcces->xHRaye(2, 0);
  m_pclAcces->xHLit(3, 1, 0, false);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHMigreCleComposeeReliee(m_pclAcces, m_pclCle, L"K", nullptr); }), 71007u);
  EXPECT_EQ(m_pclTable->xHMigreCleComposeeReliee(m_pclAcces, m_pclCle, L"LIEN", nullptr), 3);
  EXPECT_EQ(sLien(1), sValeurs(12, -7));
  EXPECT_EQ(sLien(2), sValeurs(300, 4));
  EXPECT_EQ(sLien(3), sValeurs(-5, 99));
  EXPECT_EQ(m_pclTable->pclGetFic()->xeGetRecordState(2, nullptr), CRecordQB::ETAT_BARRE);
  // The current record is the one read before.
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 3);
}

TEST_F(MigrationTableLocale, AFileOfDeletedRecordsIsCountedAndLeftAlone) {
  nAjoute(12, -7);
  nAjoute(300, 4);
  m_pclAcces->xHSupprime(1, 0);
  m_pclAcces->xHSupprime(2, 0);
  const std::vector<u8> tabAvant = tabLit(A("ligne.fic"));
  EXPECT_EQ(m_pclTable->xHMigreCleComposeeReliee(m_pclAcces, m_pclCle, L"LIEN", nullptr), 2);
  EXPECT_EQ(tabLit(A("ligne.fic")), tabAvant);
}

// A record another context holds stops the migration there: the records
// before it are migrated, those after it not, and the error names it.
TEST_F(MigrationTableLocale, AMigrationThatStopsNamesTheRecordWhereItStopped) {
  nAjoute(12, -7);
  nAjoute(300, 4);
  nAjoute(-5, 99);
  const std::string sTroisAvant = sLien(3);
  CTableAccess* pclAutre = nullptr;
  {
    CTableQB* pclTable = m_pclTable;
    pclAutre = CTableAccess::pclCreateTableAccess(L"LIGNE", pclTable, nullptr, &m_clContexte2, 1, 0);
    for (CItem* pclItem : m_pclDesc->tabGetItems()) pclAutre->xAddItemData(new CItemData(pclAutre, pclItem));
    m_pclTable->xHOuvre(pclAutre, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    pclAutre->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ASSERT_EQ(m_pclTable->xeHBloqueNumEnr(pclAutre, 2, CLocks::LT_W), CLocks::LT_NONE);
  bool bNumero = false;
  i64 nArret = -1;
  try {
    m_pclTable->xHMigreCleComposeeReliee(m_pclAcces, m_pclCle, L"LIEN", nullptr);
  } catch (const CXError& e) {
    // A 64-bit information is copied where the pointer given points.
    const void* p = &nArret;
    bNumero = e.bGetInfo(CXError::EIT_RECNUM, &p);
  }
  EXPECT_TRUE(bNumero);
  EXPECT_EQ(nArret, 2);
  EXPECT_EQ(sLien(1), sValeurs(12, -7));
  EXPECT_EQ(sLien(3), sTroisAvant);
  m_pclTable->xDeleteAllLocks(pclAutre, 11);
  delete pclAutre;
}

// Records whose links become equal once migrated, one of them crossed
// out: the key holds every record under its migrated value (the index
// check finds no entry out of place and as many entries as records).
TEST_F(MigrationCleLien, RecordsThatCollideOnceMigratedAreAllIndexedUnderTheirValue) {
  nAjoute(7, 7);
  nAjoute(-1, 5);
  nAjoute(7, 7);
  nAjoute(7, 7);
  m_pclAcces->xHRaye(3, 0);
  EXPECT_EQ(m_pclTable->xHMigreCleComposeeReliee(m_pclAcces, m_pclCle, L"LIEN", nullptr), 4);
  std::wstring sRapport;
  m_pclTable->xHVerifieIndex(m_pclAcces, nullptr, &sRapport);
  EXPECT_EQ(sRapport, L"");
  for (i64 n : {1, 3, 4}) EXPECT_EQ(sLien(n), sValeurs(7, 7)) << n;
  EXPECT_EQ(sLien(2), sValeurs(-1, 5));
  EXPECT_EQ(m_pclTable->pclGetFic()->xeGetRecordState(3, nullptr), CRecordQB::ETAT_BARRE);
}

// A link shorter than the key holds the key's first bytes: the migration
// reads only those (the rest of the key as absent) and writes back the
// values that fit in the item.
TEST_F(MigrationLienCourt, ALinkShorterThanTheKeyIsReadWithinItsBytes) {
  nAjoute(12, -7);
  nAjoute(300, 4);
  EXPECT_EQ(m_pclTable->xHMigreCleComposeeReliee(m_pclAcces, m_pclCle, L"LIEN", nullptr), 2);
  EXPECT_EQ(sLien(1), sValeurs(12, -7).substr(0, 4));
  EXPECT_EQ(sLien(2), sValeurs(300, 4).substr(0, 4));
}

}  // namespace vj::test
