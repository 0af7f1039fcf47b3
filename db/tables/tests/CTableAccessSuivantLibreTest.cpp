// A browse's step reads its record into the record the step before read
// ahead, once that one became current and nobody else holds it: every step
// gives its own record, a record someone took is left as it is, and a record
// is read into in place of a new one only when it is a plain one of the
// file's layout that its caller alone holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"

namespace vj::test {

namespace {

class TableAccesSuivantLibre : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    PrepareClients({"ALICE", "BRUNO", "CLARA", "DENIS"});
  }
  std::string sCourant() const { return Nom(m_pclEcrivain->vpclGetCurrentRecord()); }
};

}  // namespace

TEST_F(TableAccesSuivantLibre, EachStepGivesItsRecordAndATakenRecordStaysAsItWas) {
  CTableAccess* pcl = m_pclEcrivain;
  pcl->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 0, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(sCourant(), "ALICE");
  // The record the first step read ahead, free once it became current.
  CRecord* pclPris = pcl->vpclTakeFreeNextRecord();
  ASSERT_NE(pclPris, nullptr);
  EXPECT_EQ(pclPris->dwGetRefCount(), 1u);
  EXPECT_EQ(Nom(pclPris), "ALICE");
  EXPECT_NE(pclPris, pcl->vpclGetCurrentRecord());
  EXPECT_EQ(pcl->vpclTakeFreeNextRecord(), nullptr);
  // The steps after it read into records of their own: the one taken
  // stays as it was.
  std::vector<std::string> tabLus;
  for (int i = 0; i < 3; ++i) {
    pcl->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
    ASSERT_FALSE(pcl->bGetHEnDehors());
    tabLus.push_back(sCourant());
    EXPECT_EQ(Nom(pclPris), "ALICE");
  }
  EXPECT_EQ(tabLus, (std::vector<std::string>{"BRUNO", "CLARA", "DENIS"}));
  pcl->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
  EXPECT_TRUE(pcl->bGetHEnDehors());
  // The last record read ahead is free again, a record of its own.
  CRecord* pclDernier = pcl->vpclTakeFreeNextRecord();
  ASSERT_NE(pclDernier, nullptr);
  EXPECT_EQ(Nom(pclDernier), "DENIS");
  EXPECT_NE(pclDernier, pclPris);
  pclDernier->dwRelease();
  pclPris->dwRelease();
  // Backwards, from the end, with nothing free to read into at first.
  pcl->xHLitxxx(L"NOM", CTable::PARSE_DERNIER, 0, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(sCourant(), "DENIS");
  pcl->xHLitxxx(L"NOM", CTable::PARSE_PRECEDENT, 0, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(sCourant(), "CLARA");
  // A read by number goes through the same record.
  pcl->xHLit(1, 1, 0, false);
  EXPECT_EQ(sCourant(), "ALICE");
}

TEST(RecordQBLuALaPlace, OnlyAPlainRecordOfTheLayoutHeldByItsCallerAloneIsReadInto) {
  auto* pcl = new CRecordQB(64, 3);
  pcl->dwAddRef();
  ASSERT_EQ(pcl->nGetSizeOnDisk(), 64u);
  EXPECT_TRUE(pcl->bReadableInPlaceOfNew(64, 3));
  EXPECT_FALSE(pcl->bReadableInPlaceOfNew(65, 3));
  EXPECT_FALSE(pcl->bReadableInPlaceOfNew(64, 4));
  // Another holder.
  pcl->dwAddRef();
  EXPECT_FALSE(pcl->bReadableInPlaceOfNew(64, 3));
  pcl->dwRelease();
  // A client's record cache holds it.
  pcl->m_nUtilisationsCache = 1;
  EXPECT_FALSE(pcl->bReadableInPlaceOfNew(64, 3));
  pcl->m_nUtilisationsCache = 0;
  // The layout of a form.
  pcl->SetLayoutFromForm();
  EXPECT_FALSE(pcl->bReadableInPlaceOfNew(64, 3));
  pcl->dwRelease();
  // A record with keys of its own, and one of another class.
  auto* pclCles = new CRecordQB(48, 3, 2);
  pclCles->dwAddRef();
  EXPECT_FALSE(pclCles->bReadableInPlaceOfNew(pclCles->nGetSizeOnDisk(), 3));
  pclCles->dwRelease();
  CRecordQBStack clPile(48, 3, 0);
  EXPECT_FALSE(clPile.bReadableInPlaceOfNew(clPile.nGetSizeOnDisk(), 3));
}

}  // namespace vj::test
