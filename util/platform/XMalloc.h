// The allocation wrappers of the run-time.
//
// XMALLOC_* return null on failure; XXMALLOC_* throw std::bad_alloc. Resizing
// a null block allocates; a failed resize leaves the old block valid.
// Containers allocate through the throwing forms; the string layer, which
// reports by result code, through the others.
#pragma once

#include <cstdlib>
#include <new>

namespace vj {

inline void* XMALLOC_pNew_(unsigned long size) { return std::malloc(size); }

inline void* XMALLOC_pResize_(void* p, unsigned long size) {
  return p == nullptr ? std::malloc(size) : std::realloc(p, size);
}

inline void XMALLOC_Del_(void* p) { std::free(p); }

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
