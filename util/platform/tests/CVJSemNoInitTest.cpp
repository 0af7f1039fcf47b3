/*
 * Checks a counting semaphore that is usable before Init: its result codes, its count after each
 * operation, and its blocking between threads. A wait takes one unit and a post adds several at
 * once, up to an optional maximum. Single-threaded cases pin down the codes and counts first; the
 * threaded ones then rely on units being kept until taken, so they hold whether a waiter blocks
 * before or after the post.
 */
#include "util/platform/CVJSemNoInit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

namespace vj {
namespace {

using Horloge = std::chrono::steady_clock;

long nMsDepuis(Horloge::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Horloge::now() - t).count());
}

// The expectation is not fatal, so a failed read still returns, with -1 if nothing was written.
int nValeur(const CVJSemNoInit& cl) {
  int n = -1;
  EXPECT_EQ(cl.GetValue(&n), 0);
  return n;
}

TEST(CVJSemNoInit, StartsEmptyWithoutMaximum) {
  CVJSemNoInit cl;
  EXPECT_EQ(nValeur(cl), 0);
  EXPECT_EQ(cl.TryWait(), CVJSemNoInit::SEM_VIDE);
  // No maximum: posts go on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cl.__Post(1, nullptr, false), 0);
  EXPECT_EQ(nValeur(cl), 3);
}

TEST(CVJSemNoInit, OperationsGiveTheirResultsAndCounts) {
  enum class eOp { TRYWAIT, WAIT0, WAIT_INFINI, POST1, POST2, POST0 };
  // A maximum of 0 means no limit. A post is all or nothing: from 2 with maximum 3, adding 2 would
  // give 4, so it is refused and the count stays 2, not 3. On an empty semaphore TryWait and a
  // zero timeout both fail at once, but with different codes.
  struct Cas {
    int nCount, nMaximum;
    eOp eOperation;
    int nResultat, nCountApres;
  };
  const Cas cas[] = {
      {0, 0, eOp::TRYWAIT, CVJSemNoInit::SEM_VIDE, 0},
      {2, 0, eOp::TRYWAIT, 0, 1},
      {0, 0, eOp::WAIT0, CVJSemNoInit::SEM_TIMEOUT, 0},
      {1, 0, eOp::WAIT0, 0, 0},
      {3, 0, eOp::WAIT_INFINI, 0, 2},
      {1, 1, eOp::POST1, CVJSemNoInit::SEM_MAXIMUM, 1},
      {0, 1, eOp::POST1, 0, 1},
      {3, 0, eOp::POST2, 0, 5},
      {1, 3, eOp::POST2, 0, 3},
      {2, 3, eOp::POST2, CVJSemNoInit::SEM_MAXIMUM, 2},  // several units may not pass the maximum
      {4, 0, eOp::POST0, 0, 4},
      {INT_MAX, 0, eOp::POST1, CVJSemNoInit::SEM_MAXIMUM, INT_MAX},  // the count cannot overflow
      {INT_MAX - 1, 0, eOp::POST2, CVJSemNoInit::SEM_MAXIMUM, INT_MAX - 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "count " << c.nCount << " max " << c.nMaximum << " op "
                                    << static_cast<int>(c.eOperation));
    CVJSemNoInit cl;
    ASSERT_EQ(cl.Init(c.nCount, c.nMaximum), 0);
    int r = -1;
    switch (c.eOperation) {
      case eOp::TRYWAIT: r = cl.TryWait(); break;
      case eOp::WAIT0: r = cl.WaitTimeout(0); break;
      case eOp::WAIT_INFINI: r = cl.WaitTimeout(CVJSemNoInit::kINFINI); break;
      case eOp::POST1: r = cl.__Post(1, nullptr, false); break;
      case eOp::POST2: r = cl.__Post(2, nullptr, true); break;
      case eOp::POST0: r = cl.__Post(0, nullptr, false); break;
    }
    EXPECT_EQ(r, c.nResultat);
    EXPECT_EQ(nValeur(cl), c.nCountApres);
  }
}

TEST(CVJSemNoInit, PostReportsThePreviousCount) {
  CVJSemNoInit cl;
  cl.Init(7, 0);
  int n = -1;
  EXPECT_EQ(cl.__Post(1, &n, false), 0);
  EXPECT_EQ(n, 7);
  // Refused at the maximum: nothing changes, the previous count is not given.
  cl.Init(2, 2);
  // Cleared because n still holds 7 from the first post, which would hide whether the refused one
  // wrote to it.
  n = -1;
  EXPECT_EQ(cl.__Post(1, &n, false), CVJSemNoInit::SEM_MAXIMUM);
  EXPECT_EQ(n, -1);
}

TEST(CVJSemNoInit, TermClearsCountAndMaximum) {
  CVJSemNoInit cl;
  cl.Init(5, 5);
  EXPECT_EQ(cl.Term(), 0);
  EXPECT_EQ(nValeur(cl), 0);
  // No maximum any more.
  cl.Init(5, 0);
  // Had the former maximum of 5 survived, this post would be refused; it must bring the count to
  // 6.
  EXPECT_EQ(cl.__Post(1, nullptr, false), 0);
  EXPECT_EQ(nValeur(cl), 6);
}

TEST(CVJSemNoInit, WaitTimeoutGivesUpAfterItsTime) {
  CVJSemNoInit cl;
  const auto t = Horloge::now();
  EXPECT_EQ(cl.WaitTimeout(80), CVJSemNoInit::SEM_TIMEOUT);
  const long n = nMsDepuis(t);
  // One millisecond of tolerance, since the elapsed time is truncated to whole milliseconds. The
  // upper bound is loose to allow for a loaded machine.
  EXPECT_GE(n, 79);
  EXPECT_LT(n, 2000);
  EXPECT_EQ(nValeur(cl), 0);
}

TEST(CVJSemNoInit, WaitersWakeOnPost) {
  CVJSemNoInit cl;
  std::atomic<int> nReveilles{0};
  std::thread t1([&] {
    EXPECT_EQ(cl.Wait(), 0);
    ++nReveilles;
  });
  std::thread t2([&] {
    EXPECT_EQ(cl.WaitTimeout(CVJSemNoInit::kINFINI), 0);
    ++nReveilles;
  });
  // A finite timeout long enough not to expire here, so that the timed wait is also ended by a
  // post.
  std::thread t3([&] {
    EXPECT_EQ(cl.WaitTimeout(60000), 0);
    ++nReveilles;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(nReveilles.load(), 0);
  // One post of three units wakes all three waiters.
  EXPECT_EQ(cl.__Post(3, nullptr, true), 0);
  t1.join();
  t2.join();
  t3.join();
  EXPECT_EQ(nReveilles.load(), 3);
  EXPECT_EQ(nValeur(cl), 0);
}

TEST(CVJSemNoInit, InitWakesWaiters) {
  CVJSemNoInit cl;
  std::thread t([&] { EXPECT_EQ(cl.WaitTimeout(60000), 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Setting the count to 1 must wake the blocked waiter, which takes that unit and leaves 0.
  cl.Init(1, 0);
  t.join();
  EXPECT_EQ(nValeur(cl), 0);
}

TEST(CVJSemNoInit, ManyThreadsKeepTheCountExact) {
  CVJSemNoInit cl;
  constexpr int kParThread = 2000;
  std::vector<std::thread> tab;
  for (int i = 0; i < 4; ++i) {
    tab.emplace_back([&] {
      for (int j = 0; j < kParThread; ++j) cl.__Post(1, nullptr, false);
    });
    tab.emplace_back([&] {
      // Four posters and four waiters move 8000 units each way. A lost post would leave a waiter
      // blocked and its join would not return; a lost decrement would leave the final count above
      // 0.
      for (int j = 0; j < kParThread; ++j) cl.Wait();
    });
  }
  for (std::thread& t : tab) t.join();
  EXPECT_EQ(nValeur(cl), 0);
}

}  // namespace
}  // namespace vj
