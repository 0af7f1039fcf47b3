// CBlockAllocator<BlockSize, Align, Alloc>: gives out many small requests
// carved in order from large blocks, with no release of single requests.
//
// Fields: the current block and the next free byte in it. A block is one
// allocation from the policy, BlockSize bytes (or the request plus the link
// when larger), beginning with a link to the previous block; the blocks form
// a chain from the current one. A request too large for a block
// (need = n + link above BlockSize) gets a block of its own, linked right
// behind the current block, which stays current. Requests are rounded to
// Align (1: not rounded). Allocate answers null when the system has no
// memory. Every block is given back when the allocator goes.
//
// Not thread-safe.
#pragma once

#include "util/containers/CMallocAllocator.h"

namespace vj {

template <unsigned long BlockSize = 4096, unsigned long Align = 1, class Alloc = CMallocAllocator>
class CBlockAllocator {
  static_assert(Align != 0 && (Align & (Align - 1)) == 0, "alignment is a power of two");

 public:
  static constexpr unsigned long kLien = sizeof(void*);

  CBlockAllocator() = default;
  CBlockAllocator(const CBlockAllocator&) = delete;
  CBlockAllocator& operator=(const CBlockAllocator&) = delete;
  ~CBlockAllocator() {
    for (unsigned char* b = m_pBloc; b != nullptr;) {
      unsigned char* prev = __Lien(b);
      Alloc::Free(b);
      b = prev;
    }
  }

  void* Allocate(unsigned long n) {
    if (Align > 1 && __builtin_add_overflow(n, Align - 1, &n)) return nullptr;
    n &= ~(Align - 1);
    unsigned long need = 0;
    if (__builtin_add_overflow(n, kLien, &need)) return nullptr;
    if (m_pBloc == nullptr) {
      unsigned char* b = __pNouveau(need > BlockSize ? need : BlockSize, nullptr);
      if (b == nullptr) return nullptr;
      m_pBloc = b;
      m_pLibre = b + need;
      return b + kLien;
    }
    if (need > BlockSize) {
      unsigned char* b = __pNouveau(need, __Lien(m_pBloc));
      if (b == nullptr) return nullptr;
      __SetLien(m_pBloc, b);
      return b + kLien;
    }
    unsigned char* pLibre = __pAligne(m_pLibre);
    unsigned char* pFin = m_pBloc + BlockSize;
    if (pLibre <= pFin && static_cast<unsigned long>(pFin - pLibre) >= n) {
      m_pLibre = pLibre + n;
      return pLibre;
    }
    unsigned char* b = __pNouveau(BlockSize, m_pBloc);
    if (b == nullptr) return nullptr;
    m_pBloc = b;
    m_pLibre = b + need;
    return b + kLien;
  }

  const unsigned char* pGetBloc() const { return m_pBloc; }
  int nGetNbBlocs() const {
    int n = 0;
    for (unsigned char* b = m_pBloc; b != nullptr; b = __Lien(b)) ++n;
    return n;
  }

 private:
  static unsigned char* __Lien(unsigned char* b) {
    unsigned char* p;
    __builtin_memcpy(&p, b, kLien);
    return p;
  }
  static void __SetLien(unsigned char* b, unsigned char* p) { __builtin_memcpy(b, &p, kLien); }
  static unsigned char* __pNouveau(unsigned long size, unsigned char* pLien) {
    unsigned char* b = static_cast<unsigned char*>(Alloc::Allocate(size));
    if (b != nullptr) __SetLien(b, pLien);
    return b;
  }
  static unsigned char* __pAligne(unsigned char* p) {
    if constexpr (Align == 1) {
      return p;
    } else {
      const unsigned long a = reinterpret_cast<unsigned long>(p);
      return p + ((Align - (a & (Align - 1))) & (Align - 1));
    }
  }

  unsigned char* m_pBloc = nullptr;   // current block
  unsigned char* m_pLibre = nullptr;  // next free byte in it
};

}  // namespace vj
