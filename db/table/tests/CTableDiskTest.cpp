// Modification conflicts of the disk table kinds: which items are listed,
// the error raised and what it leaves, and the mode setting.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableDisk.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

class CTableDiskTest final : public CTableDisk {
 public:
  explicit CTableDiskTest(int eDataType) : CTableDisk(L"/data/clients", eDataType, kMODE_MULTI, 1020) {}
  bool bIsOpen(CDataAccess*) override { return true; }
  void xDeleteAllLocks(CDataAccess*, int) override {}
  void xDeleteAllLocks(unsigned int) override {}
};

// A, B, C (i32), a text memo M, a composed key K of A and B, and a computed
// column X that is not stored.
struct STConflit {
  CTableDiskTest clTable;
  CItem* pclA;
  CItem* pclB;
  CItem* pclC;
  CItem* pclM;
  CItem* pclX;
  CContext clContexte{3};
  CDataAccessParameters clParametres;
  u32 nRefParametres = clParametres.dwAddRef();  // the test's own: the access takes one more
  CDataAccess clAccess{L"CLIENT", &clParametres, &clContexte};
  explicit STConflit(int eDataType = 1) : clTable(eDataType) {
    auto* pclDesc = new CTableDesc();
    pclA = pclDesc->pclAddItem(new CItem(L"A", 4, 4));
    pclB = pclDesc->pclAddItem(new CItem(L"B", 4, 4));
    pclC = pclDesc->pclAddItem(new CItem(L"C", 4, 4));
    pclM = pclDesc->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
    pclX = pclDesc->pclAddItem(new CItem(L"X", 4, 4));
    pclX->xSetValueExpression(L"A+B", false, false);
    auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 0);
    pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclK->m_bCle = true;
    pclK->SetComponent(0, pclA, CItem::kCLE_ASCENDANT);
    pclK->SetComponent(1, pclB, CItem::kCLE_ASCENDANT);
    pclK->bCorrectSize();
    pclDesc->pclAddItem(pclK);
    pclDesc->__OrderItem();
    clTable.xInit(pclDesc);
  }
  std::unique_ptr<CRecordQB, void (*)(CRecordQB*)> pclRecord(i32 a, i32 b, i32 c) {
    const CTableDesc* d = clTable.pclGetTableDesc();
    auto* pcl = new CRecordQB(d->nGetDiskRecordSize(), static_cast<u32>(d->nGetNumItemPhysicallyInFic()),
                              static_cast<u32>(d->nGetNumKeys()));
    pcl->dwAddRef();
    pcl->vxSetItemValue(pclA, 0, &a, 4, 0);
    pcl->vxSetItemValue(pclB, 0, &b, 4, 0);
    pcl->vxSetItemValue(pclC, 0, &c, 4, 0);
    return {pcl, [](CRecordQB* p) { p->dwRelease(); }};
  }
  std::wstring sConflit(const CRecord* pclO, const CRecord* pclD, const CRecord* pclC) {
    wchar_t* psz = clTable._pzModificationConflict(&clAccess, pclO, pclD, pclC);
    std::wstring s = psz != nullptr ? psz : L"(none)";
    delete[] psz;
    return s;
  }
};

TEST(TableDisk, OnlyItemsThatBothUsersChangedConflict) {
  STConflit st;
  auto pclO = st.pclRecord(1, 2, 3);
  // Same content on disk: none, whatever this user changed.
  EXPECT_EQ(st.sConflit(pclO.get(), st.pclRecord(1, 2, 3).get(), st.pclRecord(9, 9, 9).get()), L"(none)");
  // The other user changed A, this one B: none.
  EXPECT_EQ(st.sConflit(pclO.get(), st.pclRecord(5, 2, 3).get(), st.pclRecord(1, 7, 3).get()), L"(none)");
  // Both changed A: A alone.
  EXPECT_EQ(st.sConflit(pclO.get(), st.pclRecord(5, 2, 3).get(), st.pclRecord(6, 7, 3).get()), L"A");
  // A, B and C: in the description's order, CR LF between.
  EXPECT_EQ(st.sConflit(pclO.get(), st.pclRecord(5, 6, 7).get(), st.pclRecord(8, 9, 10).get()), L"A\r\nB\r\nC");
}

TEST(TableDisk, MemosComposedKeysAndUnstoredColumnsAreNeverListed) {
  STConflit st;
  auto pclO = st.pclRecord(1, 2, 3);
  auto pclD = st.pclRecord(1, 2, 3);
  auto pclC = st.pclRecord(1, 2, 3);
  // The memo and the unstored column differ in every record: not listed.
  const u64 a = 1, b = 2, c = 3;
  for (auto [pcl, v] : {std::pair{pclO.get(), a}, {pclD.get(), b}, {pclC.get(), c}}) {
    const u32 o = st.pclM->nGetOffset(0);
    if (o + 8 <= pcl->nGetDataSize()) std::memcpy((*pcl)[o], &v, 8);
  }
  EXPECT_FALSE(st.pclX->bStocke());
  EXPECT_EQ(st.sConflit(pclO.get(), pclD.get(), pclC.get()), L"(none)");
}

TEST(TableDisk, OnANativeTableOnlyUpdatableItemsAreListed) {
  STConflit st(13);
  auto pclO = st.pclRecord(1, 2, 3);
  EXPECT_EQ(st.sConflit(pclO.get(), st.pclRecord(5, 6, 3).get(), st.pclRecord(8, 9, 3).get()), L"(none)");
  st.pclB->m_wContenu |= CItem::kITEM_MODIFIABLE;
  EXPECT_EQ(st.sConflit(pclO.get(), st.pclRecord(5, 6, 3).get(), st.pclRecord(8, 9, 3).get()), L"B");
}

const wchar_t* pszInfo(const CXError& e, CXError::eERRORINFOTYPE eType) {
  const void* p = nullptr;
  return e.bGetInfo(eType, &p) ? static_cast<const wchar_t*>(p) : nullptr;
}

TEST(TableDisk, TheConflictErrorNamesTableItemsAndAccessAndLeavesTheDiskRecordAsOriginal) {
  STConflit st;
  auto pclO = st.pclRecord(1, 2, 3);
  auto pclD = st.pclRecord(5, 6, 7);
  auto pclC = st.pclRecord(8, 9, 10);
  wchar_t* psz = st.clTable._pzModificationConflict(&st.clAccess, pclO.get(), pclD.get(), pclC.get());
  ASSERT_NE(psz, nullptr);
  try {
    st.clTable._xThrowModif(psz, &st.clAccess, pclO.get(), pclD.get());
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70408u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=43.1"), nullptr);
    EXPECT_STREQ(pszInfo(e, CXError::EIT_ITEMNAME), L"A\r\nB\r\nC");
    EXPECT_STREQ(pszInfo(e, CXError::EIT_PATHFIC), L"/data/clients");
    EXPECT_STREQ(pszInfo(e, CXError::EIT_LOGICALTABLENAME), L"CLIENT");
  }
  // The original record now holds the disk's content: the same write passes.
  EXPECT_TRUE(pclO->bSameContent(pclD.get(), true));
  EXPECT_EQ(st.sConflit(pclO.get(), pclD.get(), pclC.get()), L"(none)");
  // A record deleted meanwhile: the error with an empty entry 7.
  try {
    st.clTable._xThrowModif(nullptr, &st.clAccess, pclO.get(), pclD.get());
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70408u);
    EXPECT_STREQ(pszInfo(e, CXError::EIT_ITEMNAME), L"");
  }
}

// Raised for a table access, the conflict leaves the access the three
// records as they stood (as read, as the file holds it, as this user
// wrote it) for the error's assistance to show.
TEST(TableDisk, TheConflictLeavesATableAccessTheThreeRecords) {
  STConflit st;
  st.clTable._AddRefQBManager(0);  // the test's own: the access gives back only its
  std::unique_ptr<CTableAccess> pclTA(
      CTableAccess::pclCreateTableAccess(L"CLIENT", &st.clTable, nullptr, &st.clContexte, 1, 0));
  pclTA->xAddItemDatasToDataAccess(st.clTable.pclGetTableDesc());
  CRecord* pclCourant = pclTA->vpclGetCurrentRecord();
  ASSERT_NE(pclCourant, nullptr);
  const i32 nPropre = 8;
  pclCourant->vxSetItemValue(st.pclA, 0, &nPropre, 4, 0);
  auto pclO = st.pclRecord(1, 2, 3);
  auto pclD = st.pclRecord(5, 6, 7);
  wchar_t* psz = st.clTable._pzModificationConflict(pclTA.get(), pclO.get(), pclD.get(), pclCourant);
  ASSERT_NE(psz, nullptr);
  EXPECT_THROW(st.clTable._xThrowModif(psz, pclTA.get(), pclO.get(), pclD.get()), CXError);
  auto A = [&](const CRecord* pcl) {
    i32 n = -1;
    if (pcl != nullptr) std::memcpy(&n, (*pcl)[st.pclA->m_nOffset], 4);
    return n;
  };
  EXPECT_EQ(A(pclTA->pclGetConflictRecord(CTableAccess::kCONFLIT_LU)), 1);
  EXPECT_EQ(A(pclTA->pclGetConflictRecord(CTableAccess::kCONFLIT_FICHIER)), 5);
  EXPECT_EQ(A(pclTA->pclGetConflictRecord(CTableAccess::kCONFLIT_PROPRE)), 8);
  pclTA->FreeErrModifyRecord();
}

TEST(TableDisk, SettingTheModeAnswersTheFormerOne) {
  CTableDiskTest cl(1);
  EXPECT_EQ(cl.eGetMode(), CTableDisk::kMODE_MULTI);
  EXPECT_EQ(cl.xeSetMode(7, CTableDisk::kMODE_MONO, 1021), CTableDisk::kMODE_MULTI);
  EXPECT_EQ(cl.eGetLockMethod(), 1021);
  EXPECT_EQ(cl.xeSetMode(7, CTableDisk::kMODE_MONO, 1021), CTableDisk::kMODE_MONO);
}

}  // namespace

}  // namespace vj
