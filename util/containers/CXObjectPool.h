// CXObjectPool<T, Alloc, BlockSize>: many objects of one type, carved from
// blocks of at most BlockSize bytes; each block begins with a link to the
// block made before it, then as many object slots as fit. A released object
// goes on a free list (its first word links the free slots) and is reused
// by the next Create; the blocks go back to the source only when the pool
// goes.
//
// The pool runs no destructor of its own: an object is destroyed by Release,
// and the objects still out when the pool goes are not (the planners' paths
// and relations, plain data, are freed that way with their run).
//
// Alloc is the block source (CMallocAllocator.h). Every block asks it for
// BlockSize bytes exactly, so that a source recycling blocks of one size
// (CAllocateurRecycle.h) serves them; a source whose Free takes the size is
// given it. Create throws std::bad_alloc when the source refuses. Not
// thread-safe.
#pragma once

#include <new>
#include <utility>

#include "util/containers/CMallocAllocator.h"

namespace vj {

template <class T, class Alloc = CMallocAllocator, unsigned long BlockSize = 4096>
class CXObjectPool {
  union __Case {
    __Case* pSuivant;  // while the slot is free
    alignas(T) unsigned char tabData[sizeof(T)];
  };
  struct __Bloc {
    __Bloc* pPrecedent;
  };
  static constexpr unsigned long kDEBUT = (sizeof(__Bloc) + alignof(__Case) - 1) / alignof(__Case) * alignof(__Case);

 public:
  // Slots of one block.
  static constexpr unsigned long kPAR_BLOC = BlockSize > kDEBUT ? (BlockSize - kDEBUT) / sizeof(__Case) : 0;
  static_assert(kPAR_BLOC >= 1, "an object fits in a block");
  static_assert(alignof(__Case) <= 16, "blocks are aligned as malloc's");

  CXObjectPool() = default;
  CXObjectPool(const CXObjectPool&) = delete;
  CXObjectPool& operator=(const CXObjectPool&) = delete;
  // A pool that never made a block (a planner of one table) ends on the
  // test alone.
  ~CXObjectPool() {
    if (m_pBloc != nullptr) __LibereBlocs();
  }

  // A free slot (a new block when there is none) with a T built in it.
  template <class... A>
  T* Create(A&&... args) {
    if (m_pLibre == nullptr) __NouveauBloc();
    __Case* c = m_pLibre;
    m_pLibre = c->pSuivant;  // the object overwrites the link
    try {
      return ::new (static_cast<void*>(c->tabData)) T(std::forward<A>(args)...);
    } catch (...) {
      c->pSuivant = m_pLibre;
      m_pLibre = c;
      throw;
    }
  }
  // Destroys the object and puts its slot on the free list.
  // REQUIRES: p is null or came from this pool's Create and is not released.
  void Release(T* p) {
    if (p == nullptr) return;
    p->~T();
    __Case* c = reinterpret_cast<__Case*>(p);
    c->pSuivant = m_pLibre;
    m_pLibre = c;
  }

  int nGetNbBlocs() const {
    int n = 0;
    for (const __Bloc* b = m_pBloc; b != nullptr; b = b->pPrecedent) ++n;
    return n;
  }

 private:
  // Out of line, so that the destructor stays the one test where it is
  // inlined.
  [[gnu::noinline]] void __LibereBlocs() {
    for (__Bloc* b = m_pBloc; b != nullptr;) {
      __Bloc* pPrecedent = b->pPrecedent;
      if constexpr (requires { Alloc::Free(static_cast<void*>(b), 0ul); }) {
        Alloc::Free(b, BlockSize);
      } else {
        Alloc::Free(b);
      }
      b = pPrecedent;
    }
  }

  void __NouveauBloc() {
    // The whole BlockSize: the slots fit in it (kPAR_BLOC), and a recycling
    // source keeps blocks of that size only.
    auto* b = static_cast<__Bloc*>(Alloc::Allocate(BlockSize));
    if (b == nullptr) throw std::bad_alloc();
    b->pPrecedent = m_pBloc;
    m_pBloc = b;
    auto* tab = reinterpret_cast<__Case*>(reinterpret_cast<unsigned char*>(b) + kDEBUT);
    // The slots go on the free list in address order.
    for (unsigned long i = kPAR_BLOC; i-- > 0;) {
      tab[i].pSuivant = m_pLibre;
      m_pLibre = &tab[i];
    }
  }

  __Bloc* m_pBloc = nullptr;   // the newest block
  __Case* m_pLibre = nullptr;  // the first free slot
};

}  // namespace vj
