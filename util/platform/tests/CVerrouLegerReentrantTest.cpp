#include "util/platform/CVerrouLegerReentrant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vj {
namespace {

// Whether another thread can take the lock now (given back at once).
bool bLibrePourUnAutre(CVerrouLegerReentrant& cl) {
  bool b = false;
  std::thread([&] {
    b = cl.try_lock();
    if (b) cl.unlock();
  }).join();
  return b;
}

// The holder takes it again, by lock and by try_lock, to any depth; every
// taking is given back by one unlock, and the lock is free for another
// thread only once the last is; another thread's try_lock fails meanwhile.
TEST(CVerrouLegerReentrant, TheHolderTakesItAgainAndFreesItAtTheLastUnlock) {
  CVerrouLegerReentrant cl;
  EXPECT_TRUE(bLibrePourUnAutre(cl));
  for (const int nProfondeur : {1, 2, 3, 50}) {
    SCOPED_TRACE(nProfondeur);
    for (int i = 0; i < nProfondeur; ++i) {
      if (i % 2 == 0) cl.lock();
      else EXPECT_TRUE(cl.try_lock());
    }
    for (int i = 0; i < nProfondeur; ++i) {
      EXPECT_FALSE(bLibrePourUnAutre(cl)) << i;
      cl.unlock();
    }
    EXPECT_TRUE(bLibrePourUnAutre(cl));
  }
  {
    std::lock_guard<CVerrouLegerReentrant> verrou(cl);
    std::unique_lock<CVerrouLegerReentrant> verrou2(cl);
    EXPECT_FALSE(bLibrePourUnAutre(cl));
    verrou2.unlock();
    EXPECT_FALSE(bLibrePourUnAutre(cl));
  }
  EXPECT_TRUE(bLibrePourUnAutre(cl));
}

// Threads that add to one plain counter under the lock, each taking it
// twice over (its nested taking touches nothing of the others'), some while
// the holder sleeps (the others then wait on the word), lose no addition;
// every waiter is woken in the end.
TEST(CVerrouLegerReentrant, ThreadsExcludeEachOtherThroughNestedTakings) {
  for (const int nThreads : {2, 4, 8}) {
    CVerrouLegerReentrant cl;
    long nCompte = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t) {
      threads.emplace_back([&cl, &nCompte, t] {
        for (int i = 0; i < 20000; ++i) {
          std::lock_guard<CVerrouLegerReentrant> verrou(cl);
          const long n = nCompte;
          if (t == 0 && i % 4000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          if (i % 2 == 0) {
            std::lock_guard<CVerrouLegerReentrant> verrou2(cl);
            nCompte = n + 1;
          } else {
            ASSERT_TRUE(cl.try_lock());
            nCompte = n + 1;
            cl.unlock();
          }
        }
      });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(nCompte, 20000L * nThreads) << nThreads;
    EXPECT_TRUE(bLibrePourUnAutre(cl));
  }
}

}  // namespace
}  // namespace vj
