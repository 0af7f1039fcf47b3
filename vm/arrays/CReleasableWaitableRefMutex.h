// CReleasableWaitableRefMutex: the recursive lock of an array or of an
// associative array, counted: the value holds one reference (from its
// creation) and every holder of an entered section (XISectionCritiqueRelease)
// holds one while it keeps the section, so a section taken by a thread
// stays a valid lock until that thread leaves it, even when the value it
// guards ends meanwhile. The last release deletes it. Counts change
// atomically.
#pragma once

#include <atomic>
#include <mutex>

namespace vj {

class CReleasableWaitableRefMutex : public std::recursive_mutex {
 public:
  // Count 1 for the creator.
  static CReleasableWaitableRefMutex* s_pclCree() { return new CReleasableWaitableRefMutex(); }
  CReleasableWaitableRefMutex(const CReleasableWaitableRefMutex&) = delete;
  CReleasableWaitableRefMutex& operator=(const CReleasableWaitableRefMutex&) = delete;

  void AddRef() noexcept { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int nGetRef() const noexcept { return m_nRef.load(std::memory_order_acquire); }

 private:
  CReleasableWaitableRefMutex() = default;
  ~CReleasableWaitableRefMutex() = default;
  std::atomic<int> m_nRef{1};
};

}  // namespace vj
