// Closing a context's analysis has the process's collector trim what its
// accesses left.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CGarbageCollector.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

class FermetureAnalyse : private test::STStrMemAllocInstalle, public test::ContexteQB {};

TEST_F(FermetureAnalyse, ClosingTheAnalysisCollectsEverything) {
  struct CObjet : IGarbageInfo {
    void ReSize() override { ++n; }
    int n = 0;
  } cl;
  CGarbageCollector::Register(&cl);
  ASSERT_NE(ctx().pclGetTableManager()->pclGetAnalysis(), nullptr);
  ctx().pclGetTableManager()->CloseCurrentAnalysis();
  EXPECT_EQ(cl.n, 1);
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetAnalysis(), nullptr);
  CGarbageCollector::Unregister(&cl);
}

// Objects whose trim takes the table manager's lock come and go on another
// thread, which runs its own rounds, while the analysis closes (under that
// lock, collecting everything): neither waits for the other for ever, and
// no object is trimmed once gone.
TEST_F(FermetureAnalyse, ClosingTheAnalysisWhileObjectsComeAndGoNeitherBlocksNorTrimsTheGone) {
  const CTableManager* pclTM = ctx().pclGetTableManager();
  struct CObjet : IGarbageInfo {
    explicit CObjet(const CTableManager* p) : pclTM(p) {}
    void ReSize() override {
      pclTM->__IncreaseCritical();
      ++n;
      pclTM->__DecreaseCritical();
    }
    const CTableManager* pclTM;
    long n = 0;
  };
  std::atomic<bool> bFin{false};
  std::atomic<int> nTours{0};
  std::thread clAutre([&] {
    while (!bFin.load() || nTours.load() < 100) {
      auto* pcl = new CObjet(pclTM);
      CGarbageCollector::Register(pcl);
      pcl->AddResize(0);
      CGarbageCollector::RunDue(~0u);
      CGarbageCollector::Unregister(pcl);
      delete pcl;
      nTours.fetch_add(1);
    }
  });
  while (nTours.load() < 10) std::this_thread::yield();
  ctx().pclGetTableManager()->CloseCurrentAnalysis();
  bFin.store(true);
  clAutre.join();
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetAnalysis(), nullptr);
}

}  // namespace
}  // namespace vj
