// CBlockAllocator<BlockSize, Align, Alloc>: gives out many small requests
// carved in order from large blocks, with no release of single requests;
// every block goes back at once when the allocator goes.
//
// Fields: the head block (the one being cut) and the cursor in it. Every
// block begins with a header of 8 bytes whose first word links to the block
// that was head before it; usable memory starts after it. A request of n
// bytes (need = n + header):
//   1. no block yet: a block of max(need, BlockSize) becomes the head;
//   2. need above BlockSize: a block of exactly need bytes of its own, linked
//      into the chain just behind the head, which stays head;
//   3. at least n bytes left in the head block: served at the cursor;
//   4. else a new block of BlockSize bytes becomes the head.
// After a request served from the head, the cursor moves past it and is
// raised to the next multiple of Align (an address multiple: blocks come from
// the policy, malloc's addresses being multiples of 16), so every request is
// aligned to Align (1: not aligned). The room left at the end of a block is
// never used; a head block made for a first request larger than BlockSize has
// none.
//
// Alloc is the block source: Allocate(n) (null when there is no memory) and
// Free(p). Allocate answers null when the source refuses. Not thread-safe:
// the owner serialises use.
#pragma once

#include <cstdint>

#include "util/containers/CMallocAllocator.h"

namespace vj {

template <unsigned long BlockSize = 4096, unsigned long Align = 1, class Alloc = CMallocAllocator>
class CBlockAllocator {
  static_assert(Align != 0 && (Align & (Align - 1)) == 0, "alignment is a power of two");

 public:
  static constexpr unsigned long kEntete = 8;  // the link, then padding
  static_assert(sizeof(void*) <= kEntete);

  CBlockAllocator() = default;
  CBlockAllocator(const CBlockAllocator&) = delete;
  CBlockAllocator& operator=(const CBlockAllocator&) = delete;
  ~CBlockAllocator() { LibereTout(); }

  void* Allocate(unsigned long n) {
    unsigned long need = 0;
    if (__builtin_add_overflow(n, kEntete, &need)) return nullptr;
    if (m_pBloc == nullptr) return __pNouvelleTete(need > BlockSize ? need : BlockSize, need);
    if (need > BlockSize) {
      unsigned char* b = __pNouveau(need, __Lien(m_pBloc));
      if (b == nullptr) return nullptr;
      __SetLien(m_pBloc, b);
      return b + kEntete;
    }
    // The head's room, which a head made for a large first request lacks.
    if (m_nCurseur <= BlockSize && BlockSize - m_nCurseur >= n) {
      unsigned char* p = m_pBloc + m_nCurseur;
      m_nCurseur = __nAligne(m_pBloc, m_nCurseur + n);
      return p;
    }
    return __pNouvelleTete(BlockSize, need);
  }

  // Gives every block of the chain back to the source, once each; the
  // allocator is empty again.
  void LibereTout() {
    for (unsigned char* b = m_pBloc; b != nullptr;) {
      unsigned char* prev = __Lien(b);
      Alloc::Free(b);
      b = prev;
    }
    m_pBloc = nullptr;
    m_nCurseur = 0;
  }

  const unsigned char* pGetBloc() const { return m_pBloc; }
  // The cursor's address in the head block.
  const unsigned char* pGetCurseur() const { return m_pBloc == nullptr ? nullptr : m_pBloc + m_nCurseur; }
  int nGetNbBlocs() const {
    int n = 0;
    for (unsigned char* b = m_pBloc; b != nullptr; b = __Lien(b)) ++n;
    return n;
  }

 private:
  static unsigned char* __Lien(unsigned char* b) {
    unsigned char* p;
    __builtin_memcpy(&p, b, sizeof(p));
    return p;
  }
  static void __SetLien(unsigned char* b, unsigned char* p) { __builtin_memcpy(b, &p, sizeof(p)); }
  static unsigned char* __pNouveau(unsigned long size, unsigned char* pLien) {
    unsigned char* b = static_cast<unsigned char*>(Alloc::Allocate(size));
    if (b != nullptr) __SetLien(b, pLien);
    return b;
  }
  // The offset from b of the first address at or after b + nOffset that is a
  // multiple of Align.
  static unsigned long __nAligne(const unsigned char* b, unsigned long nOffset) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(b) + nOffset;
    return nOffset + static_cast<unsigned long>((Align - (a & (Align - 1))) & (Align - 1));
  }
  // A new head of `size` bytes serving a request of need - header bytes.
  void* __pNouvelleTete(unsigned long size, unsigned long need) {
    unsigned char* b = __pNouveau(size, m_pBloc);
    if (b == nullptr) return nullptr;
    m_pBloc = b;
    m_nCurseur = __nAligne(b, need);
    return b + kEntete;
  }

  unsigned char* m_pBloc = nullptr;  // head block
  unsigned long m_nCurseur = 0;      // offset of the next free byte in it
};

}  // namespace vj
