// The machine's multithreading flag and the reference counts that follow it.
//
// gbMTEnCours is set while more than one language thread of the application
// runs (the machine's start-up sets and clears it; libraries read it through
// the address handed out as the machine's multithread information). Counts
// of value objects, type descriptions, dynamic arrays and structures change
// with an atomic operation while it is set and with a plain one otherwise:
// with one thread the plain form is enough and cheaper. Counts that are
// always shared between threads (shared strings, byte blocks, procedures,
// fonts, combinations) do not use these helpers.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

// (Never exported by a shared object, each having its own, libraries
// reaching it by the address they are handed: hidden, it is read in place
// rather than through an address loaded first.)
extern signed char gbMTEnCours [[gnu::visibility("hidden")]];

// Read with acquire and set with release: a thread that sees the flag also
// sees what was made before it was set (the locks of the registries).
inline bool bMTEnCours() noexcept {
  return std::atomic_ref<signed char>(gbMTEnCours).load(std::memory_order_acquire) != 0;
}
// Several language threads run from now on; never cleared.
inline void ActiveMTEnCours() noexcept { std::atomic_ref<signed char>(gbMTEnCours).store(1, std::memory_order_release); }

// One reference added to / dropped from a count; the new count.
inline i32 nAjouteCompteMT(i32& n) noexcept {
  if (bMTEnCours()) return std::atomic_ref<i32>(n).fetch_add(1, std::memory_order_relaxed) + 1;
  return ++n;
}
inline i32 nRetireCompteMT(i32& n) noexcept {
  if (bMTEnCours()) return std::atomic_ref<i32>(n).fetch_sub(1, std::memory_order_acq_rel) - 1;
  return --n;
}

}  // namespace vj
