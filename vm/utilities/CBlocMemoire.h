// CBlocMemoire: the stack-like allocator in which each machine thread keeps
// the execution contexts it saves (local contexts, error and exception
// treatments, calls into other languages), taken and given back almost
// always in last-in first-out order.
//
// A block (CUnBlocMemoire) is one heap block that begins with a u32 0 and
// is cut from there in order; each allocation is laid out as
//
//   u32 total (8 + payload)   payload   u32 total
//   header                              trailer
//
// The leading u32 0 acts as a trailer of size 0 that stops backward walks.
// Releasing the last allocation of a block moves the cursor back; releasing
// another one only zeroes its header and counts a hole, and the holes just
// below the cursor are reclaimed by a backward walk when the allocation above
// them goes. Payloads are multiples of 8 bytes and start on 8-byte addresses.
//
// When the current block has no room, a new block of max(2 x request,
// 10,480) bytes becomes current in front of it; when the current block
// becomes empty and an older one exists, it is freed and the older one is
// current again. The last block stays until the allocator goes. The first
// block is made with the allocator, or, for an allocator made with
// kPREMIER_BLOC_DIFFERE, at its first allocation (a thread record whose
// machines save elsewhere, as one lent to a task run in place, then costs
// no block).
//
// Heap exhaustion gives null allocations (nothing throws). A pointer that
// is not a live allocation of the allocator is not detected in general; an
// allocation released twice is ignored. Not thread-safe: every machine
// thread owns its allocator.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"
#include "vm/utilities/IAllocator.h"

namespace vj {

class CUnBlocMemoire {
 public:
  static constexpr unsigned long kTailleMin = 10480;  // bytes of a block
  static constexpr unsigned long kSurcout = 8;        // header and trailer

  CUnBlocMemoire() = default;
  CUnBlocMemoire(const CUnBlocMemoire&) = delete;
  CUnBlocMemoire& operator=(const CUnBlocMemoire&) = delete;
  // Frees this block's memory (not the older blocks).
  ~CUnBlocMemoire();

  // A heap block of max(2n, 10,480) bytes; false when the heap refuses.
  bool bAlloueBloc(unsigned long n);
  // n + 8 bytes taken at the cursor: the payload's address, or null when the
  // block has less room.
  void* pAlloue(unsigned long n) {
    if (n > kRequeteMax || m_nLibre < n + kSurcout) return nullptr;
    const u32 nTotal = static_cast<u32>(n + kSurcout);
    unsigned char* h = m_pCurseur;
    std::memcpy(h, &nTotal, sizeof nTotal);
    std::memcpy(h + sizeof nTotal + n, &nTotal, sizeof nTotal);
    m_pCurseur += nTotal;
    m_nLibre -= nTotal;
    return h + sizeof nTotal;
  }
  // Requests past this are refused: a block of twice their size must stay
  // addressable and their total must fit the u32 header.
  static constexpr unsigned long kRequeteMax = 0x7FFFFFF0ul;
  // Releases the allocation whose header is at h, in this block or an older
  // one (an older block left empty is freed and unlinked). True when this
  // block is empty afterwards.
  bool bLibere(unsigned char* h);
  // The release of the block's last allocation when nothing lies below it
  // to reclaim (the common, last-in first-out case): true when done, false
  // (nothing changed) when bLibere must see it.
  bool bLibereDernier(unsigned char* h) {
    if (m_nTrous != 0 || h < m_pBase || h >= m_pCurseur) return false;
    u32 s;
    std::memcpy(&s, h, sizeof s);
    if (s < kSurcout || h + s != m_pCurseur) return false;
    const u32 nZero = 0;
    std::memcpy(h, &nZero, sizeof nZero);
    m_pCurseur = h;
    m_nLibre += s;
    return true;
  }

  unsigned char* pGetBase() const { return m_pBase; }
  unsigned char* pGetCurseur() const { return m_pCurseur; }
  unsigned long nGetLibre() const { return m_nLibre; }
  CUnBlocMemoire* pGetAncien() const { return m_pAncien; }
  u32 nGetTrous() const { return m_nTrous; }

 private:
  friend class CBlocMemoire;

  // Frees a block object made by CBlocMemoire.
  static void s_Detruit(CUnBlocMemoire* p);

  unsigned char* m_pBase = nullptr;    // after the leading u32 0
  unsigned char* m_pCurseur = nullptr;  // first free byte
  unsigned long m_nLibre = 0;           // bytes after the cursor
  CUnBlocMemoire* m_pAncien = nullptr;  // the block current before this one
  u32 m_nTrous = 0;                     // released out of order, not reclaimed
};

class CBlocMemoire : public IAllocator {
 public:
  struct STPremierBlocDiffere {};
  static constexpr STPremierBlocDiffere kPREMIER_BLOC_DIFFERE{};
  // Makes the first block (a failure is retried at the first allocation).
  CBlocMemoire();
  // Makes no block: the first allocation makes it (as it retries a failed
  // first block).
  explicit CBlocMemoire(STPremierBlocDiffere) noexcept {}
  CBlocMemoire(const CBlocMemoire&) = delete;
  CBlocMemoire& operator=(const CBlocMemoire&) = delete;
  virtual ~CBlocMemoire();

  // Slot order: vAllocate, vRelease, vReleaseLight.
  void* vAllocate(unsigned long n) override { return pAlloue(n); }
  void vRelease(void* p) override { Libere(p); }
  // Does nothing.
  virtual void vReleaseLight(void*) {}

  // n rounded up to a multiple of 8; null when the heap refuses.
  void* pAlloue(unsigned long n) {
    if (m_pCourant != nullptr && n <= CUnBlocMemoire::kRequeteMax) {
      if (void* p = m_pCourant->pAlloue((n + 7) & ~7ul)) return p;
    }
    return __pAlloueAilleurs(n);
  }
  // Nothing for null.
  void Libere(void* p) {
    // The last allocation of a block that stays in use goes inline.
    if (p != nullptr && m_pCourant != nullptr &&
        m_pCourant->bLibereDernier(static_cast<unsigned char*>(p) - sizeof(u32))) {
      if (m_pCourant->m_pCurseur == m_pCourant->m_pBase && m_pCourant->m_pAncien != nullptr) __RetireBlocVide();
      return;
    }
    __LibereAilleurs(p);
  }

  const CUnBlocMemoire* pGetCourant() const { return m_pCourant; }

 private:
  CUnBlocMemoire* __pNouveauBloc(unsigned long n);
  // pAlloue past the current block's room.
  void* __pAlloueAilleurs(unsigned long n);
  // Libere of anything else.
  void __LibereAilleurs(void* p);
  // The current block, empty, is freed and the older one becomes current.
  void __RetireBlocVide();

  CUnBlocMemoire* m_pCourant = nullptr;
};

}  // namespace vj
