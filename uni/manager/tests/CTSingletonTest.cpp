// The library's two objects are one per process, whichever thread asks
// first.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "include/IUnicodeManager.h"
#include "include/IUnicodeRenderer.h"
#include "uni/module/ModuleBase59.h"

namespace vj {
namespace {

// Eight threads ask for both objects at once; every answer must equal the first thread's.
TEST(Singletons, ThreadsAskingTogetherGetTheSameObjects) {
  constexpr int kNB = 8;
  std::vector<void*> tabManager(kNB);
  std::vector<void*> tabRenderer(kNB);
  std::vector<std::thread> tab;
  for (int i = 0; i < kNB; ++i) {
    // Each thread writes only its own elements of vectors sized beforehand, so no lock is needed;
    // i is copied because the loop changes it.
    tab.emplace_back([&, i] {
      tabManager[i] = pQueryProxy59(kOBJETUNI_MANAGER);
      tabRenderer[i] = pQueryProxy59(kOBJETUNI_RENDERER);
    });
  }
  // The results may be read only after every thread has ended.
  for (std::thread& th : tab) th.join();
  for (int i = 0; i < kNB; ++i) {
    ASSERT_NE(tabManager[i], nullptr);
    EXPECT_EQ(tabManager[i], tabManager[0]);
    EXPECT_EQ(tabRenderer[i], tabRenderer[0]);
  }
  auto* piManager = static_cast<IUnicodeManager*>(tabManager[0]);
  EXPECT_EQ(piManager->nGetDllNum(), 59);
  EXPECT_EQ(piManager->nGetVersion(), 1);
  EXPECT_EQ(piManager->Release(), 0);
  // Release must leave the manager in place: the next query returns the same pointer.
  EXPECT_EQ(pQueryProxy59(kOBJETUNI_MANAGER), tabManager[0]);
  EXPECT_EQ(static_cast<IUnicodeRenderer*>(tabRenderer[0])->nGetVersion(), 1);
}

}  // namespace
}  // namespace vj
