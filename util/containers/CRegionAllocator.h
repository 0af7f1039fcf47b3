// CRegionAllocator<Alloc, RegionSize>: gives out blocks carved from large
// regions and takes them back one by one.
//
// A region is one allocation from the policy: a region header {u64 data
// size, u64 free bytes, first block, next older region} then its blocks. A
// block is a block header {region, previous block, next block, u64 usable
// size, u8 free flag} then its data, whose address callers get. A region is
// RegionSize bytes, or the request plus both headers when that is larger;
// its first block spans the rest.
//
// Allocate(n): the first free block of at least n bytes, searching regions
// from the newest (skipping those whose free figure is below n) and blocks
// in address order; else a new region. A block larger than n + 160 bytes is
// split, the rest becoming a free block after it. Requests are rounded up to
// 16 bytes and headers padded to 16, so every block and its data stay
// aligned as malloc's are. Null when the system has no memory.
//
// Create<T>(args): Allocate(sizeof(T)) with a T built there; Destroy(p)
// runs its destructor and releases the block. The allocator never runs a
// destructor itself: objects still out when it goes are not destroyed.
//
// Release(p): the block becomes free and merges with ONE free neighbour: the
// previous one when free, otherwise the next one. Regions are kept while the
// allocator lives and all given back when it goes.
//
// A policy's Free may take the block's size (CAllocateurRecycle): it is
// given the size its Allocate was asked.
//
// Not thread-safe.
#pragma once

#include <new>
#include <utility>

#include "util/containers/CMallocAllocator.h"
#include "util/platform/VJTypes.h"

namespace vj {

template <class Alloc = CMallocAllocator, unsigned long RegionSize = 4096>
class CRegionAllocator {
 public:
  static constexpr unsigned long kAlignement = 16;
  static constexpr unsigned long kMargeDecoupe = 160;  // a block is split only beyond n + this

  struct _stBLOC;
  struct _stREGION {
    u64 nTailleData;  // bytes after the region header
    u64 nLibre;       // usable bytes of its free blocks
    _stBLOC* pPremier;
    _stREGION* pSuivante;  // next older region
  };
  struct alignas(16) _stBLOC {
    _stREGION* pRegion;
    _stBLOC* pPrecedent;
    _stBLOC* pSuivant;
    u64 nTaille;
    u8 bLibre;
    unsigned char* pData() { return reinterpret_cast<unsigned char*>(this) + sizeof(_stBLOC); }
  };
  static_assert(sizeof(_stREGION) % kAlignement == 0 && sizeof(_stBLOC) % kAlignement == 0);

  CRegionAllocator() = default;
  CRegionAllocator(const CRegionAllocator&) = delete;
  CRegionAllocator& operator=(const CRegionAllocator&) = delete;
  ~CRegionAllocator() {
    for (_stREGION* r = m_pRegion; r != nullptr;) {
      _stREGION* older = r->pSuivante;
      // A policy whose Free takes the size is given the region's.
      if constexpr (requires { Alloc::Free(static_cast<void*>(r), 0ul); }) {
        Alloc::Free(r, sizeof(_stREGION) + r->nTailleData);
      } else {
        Alloc::Free(r);
      }
      r = older;
    }
  }

  void* Allocate(unsigned long n) {
    unsigned long r = 0;
    if (__builtin_add_overflow(n, kAlignement - 1, &r)) return nullptr;
    r &= ~(kAlignement - 1);
    _stBLOC* b = __FindFreeBlock(r);
    if (b == nullptr) {
      b = __pNouvelleRegion(r);
      if (b == nullptr) return nullptr;
    }
    if (b->nTaille > r + kMargeDecoupe) {
      _stBLOC* reste = reinterpret_cast<_stBLOC*>(b->pData() + r);
      reste->pRegion = b->pRegion;
      reste->pPrecedent = b;
      reste->pSuivant = b->pSuivant;
      reste->nTaille = b->nTaille - r - sizeof(_stBLOC);
      reste->bLibre = 1;
      if (b->pSuivant != nullptr) b->pSuivant->pPrecedent = reste;
      b->pSuivant = reste;
      b->nTaille = r;
      b->pRegion->nLibre -= sizeof(_stBLOC);
    }
    b->bLibre = 0;
    b->pRegion->nLibre -= b->nTaille;
    return b->pData();
  }

  // A T built in a block of its size; throws std::bad_alloc when the
  // system has no memory (a T whose constructor throws gives its block back).
  template <class T, class... A>
  T* Create(A&&... args) {
    static_assert(alignof(T) <= kAlignement);
    void* p = Allocate(sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    try {
      return ::new (p) T(std::forward<A>(args)...);
    } catch (...) {
      Release(p);
      throw;
    }
  }
  // Destroys a T of Create and releases its block.
  template <class T>
  void Destroy(T* p) {
    if (p == nullptr) return;
    p->~T();
    Release(p);
  }

  // REQUIRES: p is null or came from this allocator and is not free.
  void Release(void* p) {
    if (p == nullptr) return;
    _stBLOC* b = reinterpret_cast<_stBLOC*>(static_cast<unsigned char*>(p) - sizeof(_stBLOC));
    if (b->bLibre) return;
    _stREGION* region = b->pRegion;
    b->bLibre = 1;
    region->nLibre += b->nTaille;
    if (b->pPrecedent != nullptr && b->pPrecedent->bLibre) {
      __Fusionne(b->pPrecedent, b);
    } else if (b->pSuivant != nullptr && b->pSuivant->bLibre) {
      __Fusionne(b, b->pSuivant);
    }
  }

  int nGetNbRegions() const {
    int n = 0;
    for (const _stREGION* r = m_pRegion; r != nullptr; r = r->pSuivante) ++n;
    return n;
  }
  const _stREGION* pGetRegion() const { return m_pRegion; }

 private:
  _stBLOC* __FindFreeBlock(unsigned long n) {
    for (_stREGION* r = m_pRegion; r != nullptr; r = r->pSuivante) {
      if (r->nLibre < n) continue;
      for (_stBLOC* b = r->pPremier; b != nullptr; b = b->pSuivant) {
        if (b->bLibre && b->nTaille >= n) return b;
      }
    }
    return nullptr;
  }

  _stBLOC* __pNouvelleRegion(unsigned long n) {
    unsigned long total = 0;
    if (__builtin_add_overflow(n, sizeof(_stREGION) + sizeof(_stBLOC), &total)) return nullptr;
    if (total < RegionSize) total = RegionSize;
    _stREGION* r = static_cast<_stREGION*>(Alloc::Allocate(total));
    if (r == nullptr) return nullptr;
    _stBLOC* b = reinterpret_cast<_stBLOC*>(reinterpret_cast<unsigned char*>(r) + sizeof(_stREGION));
    b->pRegion = r;
    b->pPrecedent = nullptr;
    b->pSuivant = nullptr;
    b->nTaille = (total - sizeof(_stREGION) - sizeof(_stBLOC)) & ~(kAlignement - 1);
    b->bLibre = 1;
    r->nTailleData = total - sizeof(_stREGION);
    r->nLibre = b->nTaille;
    r->pPremier = b;
    r->pSuivante = m_pRegion;
    m_pRegion = r;
    return b;
  }

  // Merges free block `suivant` into the free block `b` just before it.
  static void __Fusionne(_stBLOC* b, _stBLOC* suivant) {
    b->nTaille += suivant->nTaille + sizeof(_stBLOC);
    b->pSuivant = suivant->pSuivant;
    if (suivant->pSuivant != nullptr) suivant->pSuivant->pPrecedent = b;
    b->pRegion->nLibre += sizeof(_stBLOC);
  }

  _stREGION* m_pRegion = nullptr;  // the newest region
};

}  // namespace vj
