/*
 * Starts threads through the wrappers on a shared routine that counts its calls and returns its
 * argument. Detached threads are observed through the counter, joinable ones through the pointer
 * pthread_join hands back. The last test checks which priorities the default policy accepts.
 */
#include "util/platform/WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace vj {
namespace {

std::atomic<int> gnAppels{0};

void* RoutineCompte(void* p) {
  ++gnAppels;
  return p;
}

TEST(WinThread, BeginThreadRunsDetachedWithAnyStackSize) {
  // Sizes 0 and 1 are no usable stacks, yet the thread must still start.
  const unsigned int tabTailles[] = {0, 1, 65536, 1u << 20};
  for (unsigned int nTaille : tabTailles) {
    SCOPED_TRACE(nTaille);
    const int nAvant = gnAppels.load();
    EXPECT_NE(_beginthread(&RoutineCompte, nTaille, nullptr), static_cast<std::uintptr_t>(-1));
    const auto t = std::chrono::steady_clock::now();
    // A detached thread cannot be joined, so the counter is polled, with a limit of five seconds
    // so that a failed start cannot hang the test.
    while (gnAppels.load() == nAvant && std::chrono::steady_clock::now() - t < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(gnAppels.load(), nAvant + 1);
  }
}

TEST(WinThread, BeginThreadExAndCreateThreadAreJoinable) {
  int nValeur = 7;
  for (int nForme = 0; nForme < 2; ++nForme) {
    SCOPED_TRACE(nForme);
    pthread_t stSortie{};
    const pthread_t st = nForme == 0 ? _beginthreadex(nullptr, 0, &RoutineCompte, &nValeur, 0, &stSortie)
                                     : CreateThread(nullptr, 65536, &RoutineCompte, &nValeur, 0, &stSortie);
    ASSERT_NE(st, pthread_t{});
    EXPECT_TRUE(pthread_equal(st, stSortie));
    void* pRetour = nullptr;
    ASSERT_EQ(pthread_join(st, &pRetour), 0);
    EXPECT_EQ(pRetour, &nValeur);
  }
  // The thread output is optional.
  const pthread_t st = _beginthreadex(nullptr, 0, &RoutineCompte, nullptr, 0, nullptr);
  ASSERT_NE(st, pthread_t{});
  EXPECT_EQ(pthread_join(st, nullptr), 0);
}

TEST(WinThread, SetThreadPriorityUnderTheDefaultPolicy) {
  EXPECT_TRUE(SetThreadPriority(pthread_self(), 0));
  int nPolitique = -1;
  sched_param stParam{};
  ASSERT_EQ(pthread_getschedparam(pthread_self(), &nPolitique, &stParam), 0);
  EXPECT_EQ(nPolitique, SCHED_OTHER);
  errno = 0;
  // SCHED_OTHER accepts only static priority 0, hence the refusal of 10.
  EXPECT_FALSE(SetThreadPriority(pthread_self(), 10));
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
}  // namespace vj
