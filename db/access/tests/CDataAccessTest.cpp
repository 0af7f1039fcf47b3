// What the files and the table kinds ask of a data access: its name, its
// context's id, its description, its flags, the table manager's count and
// its critical section.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db/access/CDataAccess.h"

namespace vj {

namespace {

TEST(DataAccess, ContextIdAndDescription) {
  CContext clContexte(12);
  CDataAccessParameters clParametres;
  CDataAccess cl(L"CLIENT", &clParametres, &clContexte);
  EXPECT_STREQ(cl.pszGetName(), L"CLIENT");
  EXPECT_EQ(cl.nGetContextID(), 12u);
  EXPECT_EQ(cl.vpclGetContext(), &clContexte);
  EXPECT_EQ(cl.pclGetParameters(), &clParametres);
  EXPECT_FALSE(cl.bNullSupported());
  auto* pclDesc = new CTableDesc();
  pclDesc->m_bNull = true;
  cl.SetTableDesc(pclDesc);
  EXPECT_EQ(cl.pclGetTableDesc(), pclDesc);
  EXPECT_EQ(pclDesc->dwGetRefCount(), 1u);
  EXPECT_TRUE(cl.bNullSupported());
  CDataAccess clSeul(7);
  EXPECT_EQ(clSeul.nGetContextID(), 7u);
  EXPECT_STREQ(clSeul.pszGetName(), L"");
}

TEST(DataAccess, ANewAccessIsOutOfFileNotFoundAndAscending) {
  CDataAccess cl(L"T", nullptr, nullptr);
  EXPECT_TRUE(cl.bGetHEnDehors());
  EXPECT_FALSE(cl.bGetHTrouve());
  EXPECT_EQ(cl.eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
  EXPECT_FALSE(cl.vbQuery());
  EXPECT_EQ(cl.vxdwGetCharset(), 0u);
  cl.SetHTrouve(true);
  cl.SetHEnDehors(false);
  EXPECT_TRUE(cl.bGetHTrouve());
  EXPECT_FALSE(cl.bGetHEnDehors());
  EXPECT_FALSE(cl.bIntegrityDisconnected());
  cl.DisconnectIntegrity();
  EXPECT_TRUE(cl.bIntegrityDisconnected());
  EXPECT_FALSE(cl.bTerminated());
  cl._vTerminate();
  cl._vTerminate();
  EXPECT_TRUE(cl.bTerminated());
}

TEST(DataAccess, CacheModeForcesTheTablesCache) {
  const struct {
    int nMode;
    bool bFlag;
    int nAttendu;
  } cas[] = {{0, false, 0}, {0, true, 1}, {1, true, 1}, {2, false, 2}, {3, true, 2}};
  for (const auto& c : cas) {
    CDataAccess cl(L"T", nullptr, nullptr, c.nMode);
    EXPECT_EQ(cl._eGetCacheTableOption(c.bFlag), c.nAttendu) << c.nMode << c.bFlag;
  }
}

TEST(DataAccess, TheTableManagersCount) {
  auto* pcl = new CDataAccess(L"T", nullptr, nullptr);
  pcl->AddTMRef();
  pcl->AddTMRef();
  pcl->AddTMRef();
  EXPECT_EQ(pcl->dwTMRelease(), 2);
  EXPECT_EQ(pcl->dwTMRelease(), 1);
  EXPECT_EQ(pcl->dwTMRelease(), 0);  // destroyed (the sanitizer sees a leak otherwise)
}

TEST(DataAccess, CriticalSectionOnlyWhileAnotherThreadFillsTheAccess) {
  CDataAccess cl(L"T", nullptr, nullptr);
  EXPECT_TRUE(cl.bTryEnterCritical());
  cl._IncreaseCritical();  // nothing without a section
  EXPECT_EQ(cl.nLeaveCritical(), 0);
  cl.InitCriticalSection();
  EXPECT_FALSE(cl.bTryEnterCritical());
  const auto bAutreEntre = [&cl] {
    std::atomic<bool> b{false};
    std::thread t([&] {
      cl._IncreaseCritical();
      b = true;
      cl._DecreaseCritical();
    });
    t.join();
    return b.load();
  };
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  EXPECT_EQ(cl.nLeaveCritical(), 2);
  EXPECT_TRUE(bAutreEntre());  // left entirely
  cl.EnterCriticalTurn(2);
  cl._DecreaseCritical();
  cl._DecreaseCritical();
  EXPECT_TRUE(bAutreEntre());  // two entries, two exits: free again
  cl.TermCriticalSection();
  EXPECT_TRUE(cl.bTryEnterCritical());
}

}  // namespace

}  // namespace vj
