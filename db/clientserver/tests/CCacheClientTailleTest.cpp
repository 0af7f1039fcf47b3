// The client cache's size: records held count their bytes; over the limit
// only the memos' contents go, the records stay; a page moves to another
// table's name.
#include <gtest/gtest.h>

#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CRecordQB.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {
namespace {

class TailleCacheClient : public testing::Test {
 protected:
  ~TailleCacheClient() override { CCacheClient::mg_nMaxCacheSize = m_nAvant; }
  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  u64 m_nAvant = CCacheClient::mg_nMaxCacheSize;
};

TEST_F(TailleCacheClient, OverTheLimitOnlyTheMemosContentsGo) {
  CCacheEnreg* pclCache = CCacheClient::xpclGetCacheEnregOrCreateAndAddRef(L"TAILLE", L"t.fic", L"");
  const i64 nVide = CCacheClient::nGetCacheSize();
  auto* pclEnreg = new CRecordQB(4, 1, 0);
  pclEnreg->m_llNumero = 3;
  auto* pclMemo = new CMemoQBBinary();
  const std::vector<u8> tab(5000, 0x42);
  pclMemo->SetData(tab.data(), static_cast<u32>(tab.size()));
  pclEnreg->SetMemo(0, pclMemo);
  pclCache->AddRecord(pclEnreg);
  const i64 nAvecMemo = CCacheClient::nGetCacheSize();
  EXPECT_GE(nAvecMemo - nVide, 5000);
  // Under the limit: nothing goes.
  CCacheClient::mg_nMaxCacheSize = static_cast<u64>(nAvecMemo) + 1;
  CCacheClient::LimitCacheSize();
  EXPECT_NE(pclEnreg->pstGetMemoDefine(0)->pclMemo, nullptr);
  EXPECT_EQ(CCacheClient::nGetCacheSize(), nAvecMemo);
  // Over it: the memo goes, the record stays, the size follows.
  CCacheClient::mg_nMaxCacheSize = static_cast<u64>(nAvecMemo) - 1;
  CCacheClient::LimitCacheSize();
  EXPECT_EQ(pclEnreg->pstGetMemoDefine(0)->pclMemo, nullptr);
  EXPECT_TRUE(pclCache->bRecordInCache(3));
  EXPECT_LE(CCacheClient::nGetCacheSize(), nAvecMemo - 5000);
  pclCache->RecordReleaseRef(pclEnreg);
  EXPECT_EQ(CCacheClient::nGetCacheSize(), nVide);
  CCacheClient::ReleaseCacheEnreg(pclCache);
}

TEST_F(TailleCacheClient, APageMovesUnderAnotherTablesName) {
  auto* pclPage = new CCachePage();
  pclPage->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclPage, L"A");
  CCacheClient::UpdatePageTable(pclPage, L"b");
  EXPECT_EQ(CCacheClient::nGetPageCount(L"A"), 0u);
  EXPECT_EQ(CCacheClient::nGetPageCount(L"B"), 1u);
  // The list form then finds it under its new name.
  pclPage->SetFlags(CCachePage::kPAGE_REMPLIE);
  CCacheClient::InvalidatePageTRS(L"-B");
  EXPECT_NE(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  CCacheClient::InvalidatePageTRS(L"B, C");
  EXPECT_EQ(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  pclPage->dwRelease();
}

}  // namespace
}  // namespace vj
