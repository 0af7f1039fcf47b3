// The table base: its name and directory, its identification, its critical
// section shared by the contexts' threads, its count and the records it makes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db/table/CTable.h"

namespace vj {

namespace {

class CTableBase : public CTable {
 public:
  using CTable::CTable;
  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return false; }
  void xDeleteAllLocks(CDataAccess* /*pclAccess*/, int /*nMode*/) override {}
  void xDeleteAllLocks(unsigned int /*nContextID*/) override {}
};

TEST(TableBase, NameDirectoryAndIdentification) {
  CTableBase cl(L"/data/base/client", CTable::kDATATYPE_NON_ENREGISTRE);
  EXPECT_STREQ(cl.pszGetName(), L"/data/base/client");
  EXPECT_STREQ(cl.pszGetDirectory(), L"/data/base/");
  EXPECT_EQ(cl.pszGetIdentification(), nullptr);
  cl.SetIdentification(L"\x01srv\x01" L"db\x01.\\client");
  EXPECT_STREQ(cl.pszGetIdentification(), L"\x01srv\x01" L"db\x01.\\client");
  cl.SetIdentification(nullptr);
  EXPECT_EQ(cl.pszGetIdentification(), nullptr);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_AUCUN);
  EXPECT_EQ(cl.pstGetGUID(), nullptr);
}

TEST(TableBase, CriticalSectionIsReleasedOnTheLastLeave) {
  CTableBase cl(L"t", CTable::kDATATYPE_NON_ENREGISTRE);
  const auto bLibre = [&cl] {
    std::atomic<bool> b{false};
    std::thread t([&] {
      cl._IncreaseCritical();
      b = true;
      cl._DecreaseCritical();
    });
    // The other thread is let in only once the section is free.
    for (int i = 0; i < 20 && !b; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool bEntre = b;
    return std::pair<bool, std::thread>(bEntre, std::move(t));
  };
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  cl._DecreaseCritical();
  cl._DecreaseCritical();
  auto [bEntre, t] = bLibre();
  EXPECT_FALSE(bEntre);  // still held once
  cl._DecreaseCritical();
  t.join();
  // A thread that does not hold the section leaves nothing of the holder's;
  // the holder's depth comes back.
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  std::thread([&cl] { EXPECT_EQ(cl.nLeaveCritical(), 0); }).join();
  EXPECT_EQ(cl.nLeaveCritical(), 2);
  std::thread([&cl] {
    cl._IncreaseCritical();
    cl._DecreaseCritical();
  }).join();
  cl.EnterCriticalTurn(2);
  EXPECT_EQ(cl.nLeaveCritical(), 2);
}

TEST(TableBase, TheManagersCountAndItsRecords) {
  auto* pcl = new CTableBase(L"t", CTable::kDATATYPE_NON_ENREGISTRE);
  pcl->_AddRefQBManager();
  pcl->_AddRefQBManager();
  EXPECT_EQ(pcl->dwReleaseQBManager(0), 1);
  EXPECT_EQ(pcl->dwReleaseQBManager(0), 0);  // destroyed
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"A", 4, 4));
  pclDesc->ReComputeRecordSize();
  CRecordQB* pclRec = CTable::xpclNewRecordQB(pclDesc);
  EXPECT_EQ(pclRec->nGetSizeOnDisk(), pclDesc->nGetRecordSizeOnDisk());
  EXPECT_EQ(pclRec->dwGetRefCount(), 1u);
  pclRec->dwRelease();
  delete pclDesc;
}

}  // namespace

}  // namespace vj
