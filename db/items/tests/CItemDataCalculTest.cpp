// Computed columns and computed default values of item values, through a
// scripted query manager: volatile columns evaluated on each read with
// their record made current, and defaults recomputed on reset.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

class ItemDataCalcul : public test::CTestAllocateurCompte {
 protected:
  ItemDataCalcul() {
    m_pclItem = new CItem(L"TOTAL", 4, 4);
    m_pclItem->m_wTypeKL = 8;
    m_pclItem->AddRef();
    m_clAcces.SetCurrentRecord(new CRecordQB(4, 1, 0));
    m_pcl = new CItemData(&m_clAcces, m_pclItem);
    m_pcl->AddRef();
  }
  ~ItemDataCalcul() override {
    m_pcl->dwRelease();
    m_pclItem->dwRelease();
  }
  void TearDown() override {
    m_pcl->dwRelease();  // the expressions go with the holder's contents
    m_pcl = new CItemData(&m_clAcces, m_pclItem);
    m_pcl->AddRef();
    EXPECT_EQ(m_clSQL.m_nVivantes, 0);
    test::CTestAllocateurCompte::TearDown();
  }
  test::CFakeRequeteManager m_clSQL;
  CDataAccess m_clAcces{L"T", nullptr, nullptr};
  CItem* m_pclItem = nullptr;
  CItemData* m_pcl = nullptr;
};

int CalculEntier(const CAny& cl) {
  long long n = -1;
  cl.nGetINT_64(&n);
  return static_cast<int>(n);
}

}  // namespace

TEST_F(ItemDataCalcul, AVolatileColumnIsEvaluatedOnEachReadAndNeverWritten) {
  const i32 n = 5;
  std::memcpy((*m_clAcces.vpclGetCurrentRecord())[0], &n, 4);
  m_pclItem->xSetValueExpression(L"PRIX*QTE", true, false);
  CAny cl;
  CXError clErreur(nullptr);
  ASSERT_TRUE(m_pcl->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(CalculEntier(cl), 0);  // the expression's value, not the record's
  EXPECT_EQ(m_clSQL.m_nAppels, 1);
  ASSERT_TRUE(m_pcl->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(m_clSQL.m_nAppels, 1);  // compiled once
  EXPECT_FALSE(m_pcl->bSetValue(&cl, -1, &clErreur));
  // Another record is made current for the evaluation, and the former one
  // comes back even when the evaluation fails.
  CRecord* pclCourant = m_clAcces.vpclGetCurrentRecord();
  auto* pclAutre = new CRecordQB(4, 1, 0);
  pclAutre->dwAddRef();
  m_pcl->vxGetValue(&cl, pclAutre, 0, 0);
  EXPECT_EQ(m_clAcces.vpclGetCurrentRecord(), pclCourant);
  m_pclItem->xSetValueExpression(L"", true, false);
  pclAutre->dwRelease();
}

TEST_F(ItemDataCalcul, AFailedEvaluationRestoresTheCurrentRecord) {
  m_pclItem->xSetValueExpression(L"F()", true, false);
  m_clSQL.m_stProchaine.bEvalue = false;
  m_clSQL.m_stProchaine.nErreurEvaluation = 70001;
  CRecord* pclCourant = m_clAcces.vpclGetCurrentRecord();
  auto* pclAutre = new CRecordQB(4, 1, 0);
  pclAutre->dwAddRef();
  CAny cl;
  EXPECT_EQ(test::nErreurDe([&] { m_pcl->vxGetValue(&cl, pclAutre, 0, 0); }), 70001u);
  EXPECT_EQ(m_clAcces.vpclGetCurrentRecord(), pclCourant);
  m_pclItem->xSetValueExpression(L"", true, false);
  pclAutre->dwRelease();
}

// An access filled from a description: the computed default of an item
// that has one (at its second element) is compiled and written into the
// current record; an item of a plain default and one of none leave their
// bytes as they are.
TEST_F(ItemDataCalcul, AnAccessFilledFromADescriptionWritesTheComputedDefaultsAlone) {
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  CItem* pclCalcule = pclDesc->pclAddItem(new CItem(L"CALCULE", 4, 4));
  pclCalcule->xSetDimension(2);
  pclCalcule->xSetDefaultExpression(1, L"NOW()", true);
  CItem* pclSimple = pclDesc->pclAddItem(new CItem(L"SIMPLE", 4, 4));
  pclSimple->xSetDefaultValue(test::AnyEntier32(7), 0);
  CItem* pclNu = pclDesc->pclAddItem(new CItem(L"NU", 4, 4));
  pclDesc->ReComputeRecordSize();
  EXPECT_TRUE(pclCalcule->bHasComputedDefaultValue());
  EXPECT_FALSE(pclSimple->bHasComputedDefaultValue());
  EXPECT_FALSE(pclNu->bHasComputedDefaultValue());
  CDataAccess clAcces{L"D", nullptr, nullptr};
  auto* pclRecord = new CRecordQB(16, 3, 0);
  clAcces.SetCurrentRecord(pclRecord);
  u8* pby = pclRecord->pbyGetImage() + pclRecord->nGetFirstCodedByte();
  std::memset(pby, 9, 16);
  const int nAppels = m_clSQL.m_nAppels;
  clAcces.xAddItemDatasToDataAccess(pclDesc);
  EXPECT_EQ(clAcces.nGetNumItemData(), 3u);
  EXPECT_EQ(m_clSQL.m_nAppels - nAppels, 1);
  const auto Octets = [&](const CItem* pclItem, int nElement) {
    u8 ab[4] = {};
    std::memcpy(ab, pby + pclItem->nGetOffset(nElement), 4);
    return std::vector<u8>(ab, ab + 4);
  };
  const std::vector<u8> tabNeuf(4, 9);
  EXPECT_EQ(Octets(pclCalcule, 0), tabNeuf);
  EXPECT_EQ(Octets(pclCalcule, 1), std::vector<u8>(4, 0));  // the scripted evaluation's value
  EXPECT_EQ(Octets(pclSimple, 0), tabNeuf);
  EXPECT_EQ(Octets(pclNu, 0), tabNeuf);
  pclDesc->dwRelease();
}

TEST_F(ItemDataCalcul, ComputedDefaultsAreRecomputedOnReset) {
  m_pclItem->xSetDefaultExpression(0, L"NOW()", true);
  const i32 n = 9;
  CRecord* pcl = m_clAcces.vpclGetCurrentRecord();
  std::memcpy((*pcl)[0], &n, 4);
  m_pcl->xRazExpression(pcl);
  i32 nLu = -1;
  std::memcpy(&nLu, (*pcl)[0], 4);
  EXPECT_EQ(nLu, 0);
  m_clSQL.m_stProchaine.bEvalue = false;
  m_clSQL.m_stProchaine.nErreurEvaluation = 70001;
  m_pcl->dwRelease();
  m_pcl = new CItemData(&m_clAcces, m_pclItem);
  m_pcl->AddRef();
  try {
    m_pcl->xRazExpression(pcl);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71053u);
    EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"=14.58"), std::wstring::npos);
  }
}

}  // namespace vj

namespace vj {

// In record form, a volatile column gives its evaluated value, any other
// item what the record holds.
TEST_F(ItemDataCalcul, AVolatileColumnInRecordFormIsItsEvaluatedValue) {
  const i32 n = 5;
  std::memcpy((*m_clAcces.vpclGetCurrentRecord())[0], &n, 4);
  i32 nLu = -1;
  EXPECT_TRUE(m_pcl->CopyValueTo(&nLu, m_clAcces.vpclGetCurrentRecord(), 0));
  EXPECT_EQ(nLu, 5);
  m_pclItem->xSetValueExpression(L"PRIX*QTE", true, false);
  nLu = -1;
  EXPECT_TRUE(m_pcl->CopyValueTo(&nLu, m_clAcces.vpclGetCurrentRecord(), 0));
  EXPECT_EQ(nLu, 0);  // the expression's value, not the record's
  m_pclItem->xSetValueExpression(L"", true, false);
}

// A persisted column is evaluated into the record given, made current for
// the evaluation; the former current record comes back, also on failure.
TEST_F(ItemDataCalcul, APersistedColumnIsStoredInTheRecordGiven) {
  const i32 n = 5;
  CRecord* pclCourant = m_clAcces.vpclGetCurrentRecord();
  std::memcpy((*pclCourant)[0], &n, 4);
  m_pcl->ComputePersistedItem(pclCourant);  // not computed: nothing
  i32 nLu = -1;
  std::memcpy(&nLu, (*pclCourant)[0], 4);
  EXPECT_EQ(nLu, 5);
  m_pclItem->xSetValueExpression(L"PRIX*QTE", true, true);
  auto* pclAutre = new CRecordQB(4, 1, 0);
  pclAutre->dwAddRef();
  std::memcpy((*pclAutre)[0], &n, 4);
  m_pcl->ComputePersistedItem(pclAutre);
  std::memcpy(&nLu, (*pclAutre)[0], 4);
  EXPECT_EQ(nLu, 0);
  EXPECT_EQ(m_clAcces.vpclGetCurrentRecord(), pclCourant);
  m_clSQL.m_stProchaine.bEvalue = false;
  m_clSQL.m_stProchaine.nErreurEvaluation = 70001;
  m_pcl->dwRelease();  // a new holder compiles the failing expression
  m_pcl = new CItemData(&m_clAcces, m_pclItem);
  m_pcl->AddRef();
  EXPECT_EQ(test::nErreurDe([&] { m_pcl->ComputePersistedItem(pclAutre); }), 70001u);
  EXPECT_EQ(m_clAcces.vpclGetCurrentRecord(), pclCourant);
  m_pclItem->xSetValueExpression(L"", true, false);
  pclAutre->dwRelease();
}

}  // namespace vj
