// CReleasableWaitableRefMutex: the recursive lock of an array or of an
// associative array, counted: the value holds one reference (from its
// creation) and every holder of an entered section (XISectionCritiqueRelease)
// holds one while it keeps the section, so a section taken by a thread
// stays a valid lock until that thread leaves it, even when the value it
// guards ends meanwhile. The last release deletes it. Counts change
// atomically.
//
// It is the machine's waitable mutex (CWaitableRefMutex: a recursive
// pthread mutex a language thread can wait on through its thread's wait,
// vWaitTimeout in short slices) that can also be released through the
// section interface components hold (ISectionCritiqueRelease::vRelease).
// lock and unlock are the plain forms the value objects use.
//
// Results of vWait, vWaitTimeout and vRelease: 0 done, 1 time-out, 2
// failure; a time-out of 0xFFFFFFFF (or any negative one) waits without
// limit.
#pragma once

#include "include/ISectionCritiqueRelease.h"
#include "vm/startup/CWaitableObject.h"

namespace vj {

class CReleasableWaitableRefMutex final : public CWaitableRefMutex, public ISectionCritiqueRelease {
 public:
  // Count 1 for the creator.
  static CReleasableWaitableRefMutex* s_pclCree() { return new CReleasableWaitableRefMutex(); }
  CReleasableWaitableRefMutex(const CReleasableWaitableRefMutex&) = delete;
  CReleasableWaitableRefMutex& operator=(const CReleasableWaitableRefMutex&) = delete;

  // Leaves the section once (the owner took it as often as it leaves it).
  void vRelease() override { Leave(); }
  void lock() noexcept { vWait(); }
  void unlock() noexcept { Leave(); }
  bool try_lock() noexcept { return vWaitTimeout(0) == ATTENTE_OBTENU; }
  int nGetRef() const noexcept { return nGetCompteur(); }

 private:
  CReleasableWaitableRefMutex() = default;
  ~CReleasableWaitableRefMutex() override = default;
};

}  // namespace vj
