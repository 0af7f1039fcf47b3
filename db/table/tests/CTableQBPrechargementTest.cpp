// A local table's record slots, its preloads and the size test of
// automatic indexing, over real files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "db/items/CItemData.h"
#include "db/table/CTableQB.h"
#include "db/table/tests/TableLocaleQBTest.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/platform/CVJThread.h"

namespace vj::test {

namespace {

class PrechargementTableLocale : public TableLocaleQB {
 protected:
  // Four records, the second deleted; the local table bound but not open.
  void SetUp() override {
    PrendDescription();
    EcritEtLie({"ANNE", "BRUNO", "CLAUDE", "DENIS"}, nullptr, [](CTableLocaleEcrite& cl) { cl.Supprime(2); });
  }
  void Ouvre() { m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); }
};

std::atomic<bool> g_bPrechargementRetenu{false};

// Holds the preload's thread before its first read until it is asked to
// stop (ten seconds at most, so that a fault fails rather than hangs).
void PrechargementRetenu(const CVJThread* pclThread) {
  g_bPrechargementRetenu = true;
  for (int i = 0; i < 10000 && !pclThread->bMustStop(); ++i) ::usleep(1000);
}

}  // namespace

TEST_F(PrechargementTableLocale, ACloseStopsAndAwaitsAPreloadUnderWay) {
  Ouvre();
  g_bPrechargementRetenu = false;
  CFileFic::ms_pfnPointPreLoad = &PrechargementRetenu;
  m_pclTable->vPreLoad(m_pclAcces, L"COMPTEUR");
  for (int i = 0; i < 10000 && !g_bPrechargementRetenu; ++i) ::usleep(1000);
  ASSERT_TRUE(g_bPrechargementRetenu);
  m_pclTable->pclGetFic()->Close();
  CFileFic::ms_pfnPointPreLoad = nullptr;
  EXPECT_FALSE(m_pclTable->pclGetFic()->bPreLoadRunning());
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetPreLoadReads(), 0);
  // A preload of a closed file starts nothing.
  m_pclTable->pclGetFic()->PreLoadRecords(m_pclAcces);
  EXPECT_FALSE(m_pclTable->pclGetFic()->bPreLoadRunning());
}

TEST_F(PrechargementTableLocale, TheSizeTestCountsEveryRecordAndLeavesAClosedFileClosed) {
  const struct {
    i64 nSeuil;
    bool bAttendu;
  } cas[] = {{4, true}, {5, true}, {3, false}, {0, false}};
  for (const auto& c : cas) {
    EXPECT_EQ(m_pclTable->vxbAutoIndexing(m_pclAcces, c.nSeuil), c.bAttendu) << c.nSeuil;
    EXPECT_FALSE(m_pclTable->pclGetFic()->bIsOpen());
  }
  // Open, the same answers; and it stays open.
  Ouvre();
  EXPECT_TRUE(m_pclTable->vxbAutoIndexing(m_pclAcces, 4));
  EXPECT_FALSE(m_pclTable->vxbAutoIndexing(m_pclAcces, 3));
  EXPECT_TRUE(m_pclTable->pclGetFic()->bIsOpen());
}

TEST_F(PrechargementTableLocale, TheSizeTestOfAMissingFileIsFalse) {
  auto* pcl = new CTableQB(W(L"absent").c_str(), 1031, 1);
  pcl->_AddRefQBManager(0);
  pcl->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  EXPECT_FALSE(pcl->vxbAutoIndexing(m_pclAcces, 1000));
  pcl->dwReleaseQBManager(0);
}

TEST_F(PrechargementTableLocale, ASlotTellsWhetherItsRecordIsDeleted) {
  Ouvre();
  for (i64 n : {1, 2, 3}) {
    u16 nVersion = 0;
    u32 nTemps = 0;
    u8 nFlags = 0;
    m_pclTable->vxHRecordInfo(n, m_pclAcces, &nVersion, &nTemps, &nFlags, 0);
    EXPECT_EQ((nFlags & 0x80) != 0, n == 2) << n;
  }
}

TEST_F(PrechargementTableLocale, APreloadWarmsTheRecordsAndTheKeyAndRefusesAnUnknownName) {
  Ouvre();
  ASSERT_EQ(m_pclTable->tabGetBTrees().size(), 1u);
  m_pclTable->vPreLoad(m_pclAcces, L"*");
  CBTree* pclArbre = m_pclTable->tabGetBTrees()[0].get();
  for (int i = 0; i < 60000 && (!pclArbre->bPreloadFinished() || m_pclTable->pclGetFic()->bPreLoadRunning()); ++i)
    ::usleep(1000);
  EXPECT_TRUE(pclArbre->bPreloadFinished());
  EXPECT_GT(pclArbre->nGetPreloadedBytes(), 0u);
  EXPECT_GT(m_pclTable->pclGetFic()->llGetPreLoadReads(), 0);
  // An item that is no key: the records only; an unknown one: 71036.
  EXPECT_NO_THROW(m_pclTable->vPreLoad(m_pclAcces, L"COMPTEUR"));
  try {
    m_pclTable->vPreLoad(m_pclAcces, L"INCONNU");
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71036u);
  }
}

}  // namespace vj::test
