// Closing a context's analysis has the process's collector trim what its
// accesses left.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vj
