// A record brought back from the transaction file: its values and null
// flags within the record's areas, a memo's value, and the information
// buffer of an attached file against its known bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// The information buffer of "photo.jpg", type 21 with bit 31, header
// values 1, 2 and -3, information text "légende".
constexpr u8 kDATRS_INFO[] = {
    'p', 'h', 'o', 't', 'o', '.', 'j', 'p', 'g', 0x00,  // file name, UTF-8 and a zero byte
    0x15, 0x00, 0x00, 0x80,                              // memo type 21 | bit 31
    0x01, 0x00, 0x00, 0x00,                              // first header value
    0x02, 0x00, 0x00, 0x00,                              // second
    0xFD, 0xFF, 0xFF, 0xFF,                              // third, -3
    'l', 0xC3, 0xA9, 'g', 'e', 'n', 'd', 'e', 0x00,      // information text
};

std::vector<u8> tabDATrsInfo(const wchar_t* pszFichier, u32 nType, const wchar_t* pszInfo) {
  CVJBuffer cl;
  cl.SaveString(pszFichier, CVJBuffer::MTS_UTF8, 1252);
  cl << nType << u32{1} << u32{2} << i32{-3};
  cl.SaveString(pszInfo, CVJBuffer::MTS_UTF8, 1252);
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

class TransactionBuffers : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclDesc = new CTableDesc();
    CItem* pclN = m_pclDesc->pclAddItem(new CItem(L"N", 4, 4));
    pclN->m_nOffset = 0;
    CItem* pclB = m_pclDesc->pclAddItem(new CItem(L"B", CItem::TYPE_MEMO_BINAIRE, 8));
    pclB->m_nOffset = 4;
    pclB->m_wTypeKL = 29;
    m_clAcces.SetTableDesc(m_pclDesc);
    m_clAcces.SetCurrentRecord(new CRecordQB(12, 2, 0));
    m_clAcces.xAddItemDatasToDataAccess(m_pclDesc);
  }
  void TearDown() override {
    m_clAcces.vpclGetCurrentRecord()->DestroyAllMemo(true);
    CTestAllocateurCompte::TearDown();
  }
  const CMemoQBBinary* pclMemo() {
    CItemData* pcl = m_clAcces.pclGetItemDataMemo(0);
    return dynamic_cast<const CMemoQBBinary*>(pcl->xpclGetRecordMemo(m_clAcces.vpclGetCurrentRecord(), false));
  }

  CDataAccess m_clAcces{L"CLIENT", nullptr, nullptr};
  CTableDesc* m_pclDesc = nullptr;
};

TEST(TransactionMemoType, TheTypesOfTheFileAreTranslated) {
  const struct {
    u32 n;
    int e;
  } atab[] = {{0, 0}, {1, 1}, {3, 3}, {7, 7}, {0x80000000u, 3}, {23, 3}, {20, 0}, {0x80000015u, 1},
              {22, 2}, {0x80000016u, 2}, {0x80000007u, static_cast<int>(0x80000007u)}};
  for (const auto& st : atab) EXPECT_EQ(CDataAccess::s_eMemoTypeFromTransaction(st.n), st.e) << st.n;
}

class TransactionMemoInfo : public test::CTestAllocateurCompte {};

TEST_F(TransactionMemoInfo, TheBufferReadsAgainstItsKnownBytes) {
  // The buffer's own writer gives the very bytes.
  EXPECT_EQ(tabDATrsInfo(L"photo.jpg", 0x80000015u, L"l\u00e9gende"),
            std::vector<u8>(std::begin(kDATRS_INFO), std::end(kDATRS_INFO)));
  const CDataAccess::STInfoMemoTransaction st =
      CDataAccess::s_xReadInfoMemoTransaction(kDATRS_INFO, sizeof kDATRS_INFO);
  EXPECT_EQ(st.sFichier, L"photo.jpg");
  EXPECT_EQ(st.eType, 1);
  EXPECT_EQ(st.nPremier, 1u);
  EXPECT_EQ(st.nSecond, 2u);
  EXPECT_EQ(st.nTroisieme, -3);
  EXPECT_EQ(st.sInfo, L"l\u00e9gende");
  // Every shorter buffer is refused.
  for (u32 n = 0; n < sizeof kDATRS_INFO - 1; ++n)
    EXPECT_NE(test::nErreurDe([&] { CDataAccess::s_xReadInfoMemoTransaction(kDATRS_INFO, n); }), 0u) << n;
}

TEST_F(TransactionBuffers, TheRecordIsTakenWithinItsAreasOnly) {
  CRecord* pcl = m_clAcces.vpclGetCurrentRecord();
  const u8 abyValeurs[12] = {7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  const u32 nNulls = pcl->vdwGetNullValuesSize();
  std::vector<u8> tabNulls(nNulls + 4, 0xFF);
  m_clAcces.vxSetRecordFromTransactionBuffer(abyValeurs, 4, tabNulls.data(), nNulls);
  EXPECT_EQ((*pcl)[0][0], 7);
  EXPECT_EQ(std::memcmp(pcl->vpbyGetNullValuesFlags(), tabNulls.data(), nNulls), 0);
  // Values longer than the record's, or fewer null flags than it holds,
  // are refused and change nothing.
  const u8 abyLong[13] = {9};
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.vxSetRecordFromTransactionBuffer(abyLong, 13, tabNulls.data(), nNulls); }),
            71804u);
  if (nNulls != 0) {
    EXPECT_EQ(test::nErreurDe([&] {
                m_clAcces.vxSetRecordFromTransactionBuffer(abyLong, 4, tabNulls.data(), nNulls - 1);
              }),
              71804u);
  }
  EXPECT_EQ((*pcl)[0][0], 7);
}

TEST_F(TransactionBuffers, TheMemoTakesItsValueAndItsAttachedFile) {
  const char szValeur[] = "contenu";
  m_clAcces.vxSetMemoFromTransactionBuffer(0, szValeur, 7);
  ASSERT_NE(pclMemo(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclMemo()->xpbyGetBuf()), pclMemo()->xdwGetSize()), "contenu");

  m_clAcces.vxSetInfoMemoFromTransactionBuffer(0, kDATRS_INFO, sizeof kDATRS_INFO);
  ASSERT_NE(pclMemo(), nullptr);
  EXPECT_STREQ(pclMemo()->vpszGetFileName(), L"photo.jpg");
  EXPECT_EQ(pclMemo()->veGetUserType(), 1);
  EXPECT_STREQ(pclMemo()->vpszGetUserInfo(), L"l\u00e9gende");
  // Type 7 stays 7; an empty file name gives none.
  const std::vector<u8> tab = tabDATrsInfo(L"", 7, L"");
  m_clAcces.vxSetInfoMemoFromTransactionBuffer(0, tab.data(), static_cast<u32>(tab.size()));
  EXPECT_EQ(pclMemo()->vpszGetFileName(), nullptr);
  EXPECT_EQ(pclMemo()->veGetUserType(), 7);
  // No second memo item.
  EXPECT_EQ(test::nErreurDe([&] { m_clAcces.vxSetMemoFromTransactionBuffer(1, szValeur, 7); }), 71037u);
}

}  // namespace

}  // namespace vj
