// CVerrouLeger: a mutual exclusion lock for short holds that threads seldom
// contend for (Lockable: lock, try_lock, unlock; std::lock_guard and
// std::unique_lock take it).
//
// One word: 0 free, 1 held, 2 held and perhaps waited for. A free lock is
// taken by one compare-exchange and given back by one exchange, inline:
// where a system mutex costs two calls and the same two atomic operations.
// A thread that finds it held marks it waited for and sleeps on the word
// (the futex of std::atomic::wait) until the holder gives it back and, as
// the word said 2, wakes one sleeper; the woken thread takes it marked 2
// again, since others may still sleep. No thread spins without sleeping,
// and a holder descheduled mid-hold costs the others a sleep, not a spin.
// Not recursive; unlock only by the holder. Not movable.
#pragma once

#include <atomic>

namespace vj {

class CVerrouLeger {
 public:
  CVerrouLeger() = default;
  CVerrouLeger(const CVerrouLeger&) = delete;
  CVerrouLeger& operator=(const CVerrouLeger&) = delete;

  void lock() noexcept {
    int n = kLIBRE;
    if (m_nEtat.compare_exchange_strong(n, kPRIS, std::memory_order_acquire, std::memory_order_relaxed)) [[likely]] {
      return;
    }
    __PrendApresAttente(n);
  }
  bool try_lock() noexcept {
    int n = kLIBRE;
    return m_nEtat.compare_exchange_strong(n, kPRIS, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void unlock() noexcept {
    if (m_nEtat.exchange(kLIBRE, std::memory_order_release) == kATTENDU) [[unlikely]] m_nEtat.notify_one();
  }
  // Whether some thread holds it, the word read in the single total order
  // of sequentially consistent operations; read free, whoever gave it back
  // last has its writes seen by the reader.
  bool bTenu() const noexcept { return m_nEtat.load(std::memory_order_seq_cst) != kLIBRE; }

 private:
  static constexpr int kLIBRE = 0;
  static constexpr int kPRIS = 1;
  static constexpr int kATTENDU = 2;

  // n: the word as the failed compare-exchange read it (held).
  [[gnu::noinline]] void __PrendApresAttente(int n) noexcept {
    if (n != kATTENDU) n = m_nEtat.exchange(kATTENDU, std::memory_order_acquire);
    while (n != kLIBRE) {
      m_nEtat.wait(kATTENDU, std::memory_order_relaxed);
      n = m_nEtat.exchange(kATTENDU, std::memory_order_acquire);
    }
  }

  std::atomic<int> m_nEtat{kLIBRE};
};

}  // namespace vj
