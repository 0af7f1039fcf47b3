// In-process mutex and event: timed waits, reset kinds, recursion, waits
// across threads.
#include "vm/utilities/CVJSynchro.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vj {
namespace {

// Exercises the event and the recursive mutex, whose waits return 0 when obtained and 1 on
// timeout. The event's constructor takes the reset kind (1 manual, 0 automatic), then the initial
// state. Threads count or store their wait results, which are checked after the joins.
TEST(VJEvent, ZeroTimeoutAndResetKinds) {
  CVJEvent clAuto(0, 0);
  EXPECT_EQ(clAuto.WaitTimeout(0), 1);
  clAuto.Signal();
  EXPECT_EQ(clAuto.WaitTimeout(0), 0);
  EXPECT_FALSE(clAuto.bIsSignaled());
  EXPECT_EQ(clAuto.WaitTimeout(0), 1);

  CVJEvent clManuel(1, 1);
  EXPECT_EQ(clManuel.WaitTimeout(0), 0);
  EXPECT_EQ(clManuel.WaitTimeout(0), 0);
  clManuel.Reset();
  EXPECT_EQ(clManuel.WaitTimeout(0), 1);
}

TEST(VJEvent, TimedWaitWaitsTheFullTime) {
  CVJEvent cl(0, 0);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cl.WaitTimeout(1500), 1);  // carries into the next second
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
}

TEST(VJEvent, ManualResetWakesEveryWaiter) {
  CVJEvent cl(1, 0);
  std::atomic<int> nReveils{0};
  std::thread a([&] { nReveils += cl.WaitTimeout(CVJEventNoInit::kINFINI) == 0; });
  std::thread b([&] { nReveils += cl.WaitTimeout(10000) == 0; });
  // The pause lets both threads block first, but a late one still succeeds because a manual event
  // stays set.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  cl.Signal();
  a.join();
  b.join();
  EXPECT_EQ(nReveils.load(), 2);
  EXPECT_TRUE(cl.bIsSignaled());
}

TEST(VJEvent, AutomaticResetWakesOneWaiterPerSignal) {
  CVJEvent cl(0, 0);
  std::atomic<int> nReveils{0};
  std::thread a([&] { nReveils += cl.WaitTimeout(300) == 0; });
  std::thread b([&] { nReveils += cl.WaitTimeout(300) == 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  cl.Signal();
  a.join();
  b.join();
  // One waiter consumes the signal; the other must run out its 300 ms.
  EXPECT_EQ(nReveils.load(), 1);
}

TEST(VJMutex, RecursiveAndTimed) {
  CVJMutex cl;
  EXPECT_EQ(cl.Wait(), 0);
  EXPECT_EQ(cl.WaitTimeout(0), 0);  // the owner takes it again
  int nAutre = -1;
  // The attempt needs another thread, since the owner would simply take the mutex again.
  std::thread t([&] { nAutre = cl.WaitTimeout(100); });
  t.join();
  EXPECT_EQ(nAutre, 1);
  EXPECT_EQ(cl.Leave(), 0);
  // Two takes need two Leaves; with one missing, t2 would wait forever and its join would hang.
  EXPECT_EQ(cl.Leave(), 0);
  std::thread t2([&] {
    nAutre = cl.WaitTimeout(CVJMutexNoInit::kINFINI);
    cl.Leave();
  });
  t2.join();
  EXPECT_EQ(nAutre, 0);
}

}  // namespace
}  // namespace vj
