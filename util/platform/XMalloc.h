// The allocation wrappers of the run-time.
//
// XMALLOC_* return null on failure; XXMALLOC_* throw std::bad_alloc. Resizing
// a null block allocates; a failed resize leaves the old block valid.
// Containers allocate through the throwing forms; the string layer, which
// reports by result code, through the others.
//
// Refusals on demand: code that must survive an exhausted heap is tested by
// making these wrappers refuse (tests/support/EchecAllocation.h). Armed per
// thread; while no thread has armed it, the cost is one relaxed load.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vj {

namespace xmalloc {
// Threads that have armed refusals.
inline std::atomic<int> g_nArmes{0};
// Allocations this thread still grants before refusing every one; -1: all.
inline thread_local long tl_nAccordees = -1;

inline bool bRefuse() noexcept {
  if (g_nArmes.load(std::memory_order_relaxed) == 0 || tl_nAccordees < 0) return false;
  if (tl_nAccordees == 0) return true;
  --tl_nAccordees;
  return false;
}
}  // namespace xmalloc

inline void* XMALLOC_pNew_(unsigned long size) { return xmalloc::bRefuse() ? nullptr : std::malloc(size); }

// A block of `size` cleared bytes, or null. Below kXMALLOC_TAILLE_CALLOC,
// malloc then a clear kept apart: the compiler otherwise makes the pair
// one calloc, which the heap serves past its per-thread cache (from a few
// hundred to over a thousand instructions a small block, where malloc
// takes some fifty). From that size on, calloc itself: its fresh pages
// need no clearing.
inline constexpr unsigned long kXMALLOC_TAILLE_CALLOC = 64 * 1024;
inline void* XMALLOC_pNewZero_(unsigned long size) {
  if (xmalloc::bRefuse()) return nullptr;
  if (size >= kXMALLOC_TAILLE_CALLOC) return std::calloc(size, 1);
  void* p = std::malloc(size);
  if (p == nullptr) return nullptr;
  // An opaque use of the block between the two calls: no fusion.
  __asm__ volatile("" : : "r"(p) : "memory");
  return std::memset(p, 0, size);
}

// A refused resize leaves the old block as it was.
inline void* XMALLOC_pResize_(void* p, unsigned long size) {
  if (xmalloc::bRefuse()) return nullptr;
  return p == nullptr ? std::malloc(size) : std::realloc(p, size);
}

inline void XMALLOC_Del_(void* p) { std::free(p); }

// The bytes a block of these wrappers holds: at least what was asked for it,
// often more (the heap rounds sizes up); 0 for null.
inline unsigned long XMALLOC_nTaille_(void* p) { return p != nullptr ? malloc_usable_size(p) : 0; }

inline void* XXMALLOC_pNew_(unsigned long size) {
  void* p = std::malloc(size);
  if (p == nullptr && size != 0) throw std::bad_alloc();
  return p;
}

inline void* XXMALLOC_pResize_(void* p, unsigned long size) {
  void* q = XMALLOC_pResize_(p, size);
  if (q == nullptr && size != 0) throw std::bad_alloc();
  return q;
}

}  // namespace vj
