// The memo items of a data access: statuses per item and for the logical
// file, the current memo kept or destroyed by a change of status, and the
// refusals of the memo functions on items of another kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "db/access/CDataAccess.h"
#include "db/access/CStatusTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

class MemosAcces : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_clParametres.dwAddRef();  // the test's own
    m_pclDesc = new CTableDesc();
    u32 nOffset = 0;
    const auto Ajoute = [&](const wchar_t* psz, u16 nType, u32 nTaille) {
      CItem* pcl = m_pclDesc->pclAddItem(new CItem(psz, nType, nTaille));
      pcl->m_nOffset = nOffset;
      nOffset += pcl->nGetTailleDisque();
      return pcl;
    };
    Ajoute(L"N", 4, 4);
    Ajoute(L"T", CItem::TYPE_MEMO_TEXTE, 8);
    Ajoute(L"B", CItem::TYPE_MEMO_BINAIRE, 8)->m_wTypeKL = 29;
    m_clAcces.SetTableDesc(m_pclDesc);
    m_clAcces.SetCurrentRecord(new CRecordQB(nOffset, 3, 0));
    m_clAcces.xAddItemDatasToDataAccess(m_pclDesc);
    m_clAcces.SetItemDataAvailable(true);
  }
  void TearDown() override {
    m_clAcces.vpclGetCurrentRecord()->DestroyAllMemo(true);
    CTestAllocateurCompte::TearDown();
  }
  int nStatutTable() { return m_clParametres.nGetStatus(L"*", CStatusTable::STATUS_MEMO); }

  CDataAccessParameters m_clParametres{nullptr, L"CLIENT", nullptr, nullptr};
  CDataAccess m_clAcces{L"CLIENT", &m_clParametres, nullptr};
  CTableDesc* m_pclDesc = nullptr;
};

TEST_F(MemosAcces, StatusesPerItemAndForTheFile) {
  EXPECT_EQ(m_clAcces.vnGetNumMemoItem(), 2);
  EXPECT_EQ(m_clAcces.vpclGetItemByMemoIndice(1)->pszGetName(), std::wstring(L"B"));
  EXPECT_EQ(m_clAcces.eGetMemoStatus(L"*"), 1002);
  EXPECT_EQ(m_clAcces.veGetGlobalMemoStatus(), 1002);
  // A numeric item is never managed, whatever the file's status.
  EXPECT_EQ(m_clAcces.eGetMemoStatus(L"N"), 1000);
  EXPECT_EQ(m_clAcces.veGetMemoStatusByItemIndice(0), 1000);
  EXPECT_FALSE(m_clAcces._xbSetMemoStatus(L"N", 1003));
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.veGetMemoStatusByItemIndice(3); }), 71037u);
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.veGetMemoStatusByMemoIndice(2); }), 71037u);

  // The file's status 1000 with one memo item at 1003: active memos.
  EXPECT_EQ(m_clAcces.vxnSetStatus(L"*", CStatusTable::STATUS_MEMO, 1000, false), 1002);
  EXPECT_EQ(m_clAcces.eGetMemoStatus(L"T"), 1000);
  EXPECT_FALSE(m_clAcces.vbHasActiveMemo());
  EXPECT_EQ(m_clAcces.vxnSetStatus(L"B", CStatusTable::STATUS_MEMO, 1003, false), 1000);
  EXPECT_EQ(m_clAcces.veGetMemoStatusByMemoIndice(1), 1003);
  EXPECT_TRUE(m_clAcces.vbHasActiveMemo());
  // 1003 for one item leaves the file's status; 1001 for one sets it.
  EXPECT_EQ(nStatutTable(), 1000);
  m_clAcces.vxnSetStatus(L"T", CStatusTable::STATUS_MEMO, 1001, false);
  EXPECT_EQ(nStatutTable(), 1001);
  EXPECT_EQ(m_clAcces.eGetMemoStatus(L"T"), 1001);
  m_clAcces.vxSetMemoStatus(1002);
  EXPECT_EQ(m_clAcces.veGetGlobalMemoStatus(), 1002);
}

TEST_F(MemosAcces, LeavingTheManagedStatusesDestroysTheCurrentMemo) {
  const char sz[] = "texte";
  m_clAcces.xSetMemoData(L"T", 1, sz, 5);
  ASSERT_NE(m_clAcces.xpclGetCurrentMemo(0u, false), nullptr);
  m_clAcces._xbSetMemoStatus(L"T", 1003);
  m_clAcces._xbSetMemoStatus(L"T", 1002);  // kept
  ASSERT_NE(m_clAcces.xpclGetCurrentMemo(0u, false), nullptr);
  const u8* pby = nullptr;
  u32 n = 0;
  m_clAcces.xGetMemoData(L"T", &pby, &n);
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pby), n), "texte");
  m_clAcces._xbSetMemoStatus(L"T", 1003);
  m_clAcces._xbSetMemoStatus(L"T", 1000);  // destroyed
  EXPECT_EQ(m_clAcces.xpclGetCurrentMemo(0u, false), nullptr);
  // The binary memo's own object, made and destroyed.
  EXPECT_NE(m_clAcces.xpclGetCurrentMemo(m_clAcces.pclGetItemDataMemo(1), true), nullptr);
  m_clAcces.DestroyCurrentMemo(m_clAcces.pclGetItemDataMemo(1));
  EXPECT_EQ(m_clAcces.xpclGetCurrentMemo(1u, false), nullptr);
}

TEST_F(MemosAcces, TheMemoFunctionsRefuseItemsOfAnotherKind) {
  const u8* pby = nullptr;
  u32 n = 0;
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.xGetMemoData(L"N", &pby, &n); }), 71028u);
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.xSetMemoData(L"N", 1, "x", 1); }), 71028u);
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.xsHInfoMemo(L"N"); }), 71028u);
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.vxHAttacheMemo(L"T", L"/nulle/part", 1, 0, nullptr, 0); }), 71026u);
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.vxHExtraitMemo(L"N", nullptr); }), 71026u);
  // A hidden item is unknown to the memo functions.
  m_pclDesc->pclGetItem(L"T")->m_nOptions |= CItem::kOPTION_CACHE;
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.xGetMemoData(L"T", &pby, &n); }), 71036u);
}

TEST_F(MemosAcces, ExtractingEveryMemoToOnePathWritesNothing) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  m_clAcces.xSetMemoData(L"B", 1, "abc", 3);
  m_clAcces._xbSetMemoStatus(L"B", 1003);
  const std::string sChemin = clDossier.A("extrait.bin");
  const std::wstring sCheminW = clDossier.W(L"extrait.bin");
  m_clAcces.vxHExtraitMemo(L"*", sCheminW.c_str());
  EXPECT_NE(::access(sChemin.c_str(), F_OK), 0);
  // Named, the managed memo is written.
  m_clAcces.vxHExtraitMemo(L"B", sCheminW.c_str());
  EXPECT_EQ(::access(sChemin.c_str(), F_OK), 0);
}

}  // namespace

}  // namespace vj
