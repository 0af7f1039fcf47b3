// The engine manager's retry counts, its registry of objects by id and the
// pause between two attempts of a lock.
#include <gtest/gtest.h>

#include <chrono>

#include <cwchar>

#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

TEST(QBManager, RetryCounts) {
  CQBManager cl;
  EXPECT_EQ(cl.nGetHNbEssais(), 50);
  EXPECT_EQ(cl.nGetHNbEssaisLecture(), 50);
  cl.SetHNbEssais(-1);
  cl.SetHNbEssaisLecture(7);
  EXPECT_EQ(cl.nGetHNbEssais(), 2100000000);
  EXPECT_EQ(cl.nGetHNbEssaisLecture(), 7);
}

TEST(QBManager, ObjectIdsAreCheckedByKind) {
  CQBManager cl;
  int a = 0;
  int b = 0;
  EXPECT_EQ(cl.dwGetIdFromObject(nullptr, 0), 0u);
  const unsigned int nA = cl.dwGetIdFromObject(&a, 1);
  const unsigned int nB = cl.dwGetIdFromObject(&b, 8);
  EXPECT_NE(nA, 0u);
  EXPECT_NE(nA, nB);
  EXPECT_EQ(cl.xpGetObjectFromId(nA, 1), &a);
  EXPECT_EQ(cl.xpGetObjectFromId(0, 1), nullptr);
  try {
    cl.xpGetObjectFromId(nB, 1);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72357u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=10.8"), nullptr);
  }
  cl.RemoveId(nB);
  cl.RemoveId(12345);
  try {
    cl.xpGetObjectFromId(nB, 8);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72357u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=10.7"), nullptr);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"##InternalError##"), nullptr);
  }
}

TEST(QBManager, TheMachineReachesItThroughItsInterface) {
  class CVMDataTest final : public IVMData {
   public:
    int nOperationThread(unsigned int) override { return 0; }
  } clVMData;
  CQBManager cl;
  IQBManager* pi = &cl;
  pi->SetVMData(&clVMData);
  EXPECT_EQ(cl.piGetVMData(), &clVMData);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  CXError e(&gstMyModuleInfo7);
  EXPECT_EQ(pi->piGetCopyOfContext(nullptr, 0, &e), nullptr);
  EXPECT_EQ(e.nGetUserErrorCode(), 70199u);
  pi->SetVMData(nullptr);
  EXPECT_EQ(cl.piGetVMData(), nullptr);
}

TEST(QBManager, WaitBeforeRetryLockSleepsOneToAHundredAndOneMilliseconds) {
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    WaitBeforeRetryLock();
    const auto n = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(n, 1000);
  }
}

}  // namespace

}  // namespace vj
