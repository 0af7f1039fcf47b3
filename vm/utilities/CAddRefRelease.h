// CAddRefRelease: a counted object whose count always changes atomically
// (steps of property paths, bound elements of bindings). It is 1 at
// creation, held by the creator; the release that brings it to 0 deletes the
// object through its virtual destructor.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

class CAddRefRelease {
 public:
  CAddRefRelease() = default;
  CAddRefRelease(const CAddRefRelease&) = delete;
  CAddRefRelease& operator=(const CAddRefRelease&) = delete;
  virtual ~CAddRefRelease() = default;

  i32 AddRef() noexcept { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The new count; at 0 the object is gone.
  i32 Release() noexcept {
    const i32 n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete this;
    return n;
  }
  i32 nGetCompteur() const noexcept { return m_nRef.load(std::memory_order_relaxed); }

 private:
  std::atomic<i32> m_nRef{1};
};

}  // namespace vj
