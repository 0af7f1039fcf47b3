// CAllocateurRecycle<nTaille, nMaxLibres>: the policy of the small
// allocators (as CMallocAllocator) whose blocks of exactly nTaille bytes
// come from a recycler of the library (at most nMaxLibres kept) and go
// back to it; a block of any other size is the heap's, as CMallocAllocator
// gives it. For an allocator that takes a block of one size at its start
// and gives it back at its end, once a statement: the heap serves a block
// past its per-thread cache's sizes (above about a kilobyte) by its slow
// road, gathering its freed small blocks first.
//
// Free takes the block's size, the one asked of Allocate (the region
// allocator gives it). Allocate answers null when the system has no memory
// and honours the refusals on demand of XMalloc.h for both kinds of block.
// Threads: the recycler's own lock.
#pragma once

#include <cstddef>

#include "util/module/CRecycleurMemoire.h"
#include "util/platform/XMalloc.h"

namespace vj {

template <unsigned long nTaille, std::size_t nMaxLibres>
struct CAllocateurRecycle {
  // Never destroyed: a block may come back after the static objects' end
  // (the library's end frees the blocks still kept).
  static CRecycleurMemoire& clRecycleur() { return clRecycleurPermanent<CAllocateurRecycle, nTaille, nMaxLibres>(); }
  static void* Allocate(unsigned long n) {
    if (n != nTaille) return XMALLOC_pNew_(n);
    return xmalloc::bRefuse() ? nullptr : clRecycleur().pAlloue();
  }
  static void Free(void* p, unsigned long n) {
    if (n == nTaille) {
      clRecycleur().Libere(p);
    } else {
      XMALLOC_Del_(p);
    }
  }
};

}  // namespace vj
