#include "util/platform/CVerrouLeger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vj {
namespace {

// try_lock takes a free lock only, and a lock given back is free again.
TEST(CVerrouLeger, TryLockTakesAFreeLockOnly) {
  CVerrouLeger cl;
  EXPECT_TRUE(cl.try_lock());
  EXPECT_FALSE(cl.try_lock());
  cl.unlock();
  {
    std::lock_guard<CVerrouLeger> verrou(cl);
    EXPECT_FALSE(cl.try_lock());
  }
  EXPECT_TRUE(cl.try_lock());
  cl.unlock();
}

// Threads that add to one plain counter under the lock, some of them while
// the holder sleeps (so that the others wait on the word, not only spin
// through a free one), lose no addition; every waiter is woken in the end.
TEST(CVerrouLeger, ThreadsExcludeEachOtherAndWake) {
  for (const int nThreads : {2, 4, 8}) {
    CVerrouLeger cl;
    long nCompte = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t) {
      threads.emplace_back([&cl, &nCompte, t] {
        for (int i = 0; i < 20000; ++i) {
          std::lock_guard<CVerrouLeger> verrou(cl);
          const long n = nCompte;
          if (t == 0 && i % 4000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          nCompte = n + 1;
        }
      });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(nCompte, 20000L * nThreads) << nThreads;
    EXPECT_TRUE(cl.try_lock());
    cl.unlock();
  }
}

}  // namespace
}  // namespace vj
