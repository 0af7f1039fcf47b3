// CTSingleton: the process-wide instance of a class of the Unicode library,
// made at its first request and destroyed at process exit.
//
// A 32-bit lock word per class serialises the requests around the first
// creation: it is taken by compare-and-swap from 0 to 1, sleeping 1 ms
// between failed attempts, and given back the same way. Nothing else of the
// library takes a lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace vj {

template <typename T>
class CTSingleton {
 public:
  static T* pclGetInstance() {
    std::uint32_t n = 0;
    while (!ms_nVerrou.compare_exchange_weak(n, 1, std::memory_order_acquire)) {
      n = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static T s_clInstance;
    n = 1;
    ms_nVerrou.compare_exchange_strong(n, 0, std::memory_order_release);
    return &s_clInstance;
  }

 private:
  static inline std::atomic<std::uint32_t> ms_nVerrou{0};
};

}  // namespace vj
