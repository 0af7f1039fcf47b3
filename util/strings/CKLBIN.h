// CKLBIN: the language's binary buffer, a shared byte block.
//
// It holds ANSI text, wide text (4 bytes a character) or any bytes; the
// block does not record which. Its block is the shared string's (layout in
// StrBlock.h, same allocator, CInformationModule::ms_piStrMemAlloc): u32
// flags (bit 0 end marker), i32 count, u32 capacity and u32 length in bytes,
// then the bytes. Unlike the string, the buffer writes no terminator after
// its bytes: only the allocator's zero after the capacity is there.
//
// A buffer is one pointer, to the first byte or null (empty). Copying
// shares the block; a holder that changes a shared block first takes a
// private copy, so a shared block is never written. Counts change
// atomically. A block made private by __nPrepareModification or Tronque
// starts with all flags zero; nConcat keeps the flags word.
//
// Result codes (nothing here throws): 0, 100 no memory (or no allocator
// installed), 105 a conversion failed, 108 more than STRMEM_LONGUEUR_MAX
// bytes or a negative size, 115 a value that is not a byte. Operations that
// build a new content build it aside and take it on success: after a
// failure the buffer is as it was, unless the operation says otherwise.
//
// Threads: one buffer object is used by one thread at a time; buffers in
// different threads may share a block.
#pragma once

#include <atomic>

#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"

namespace vj {

struct STTabAny;

class CKLBIN {
 public:
  CKLBIN() noexcept = default;
  // n bytes copied when given (left unset otherwise). n <= 0, n above the
  // limit or a failed allocation give the empty buffer.
  CKLBIN(const unsigned char* bytes, int n) noexcept;
  CKLBIN(const CKLBIN& other) noexcept : m_pby(other.m_pby) { __Partage(m_pby); }
  CKLBIN(CKLBIN&& other) noexcept : m_pby(other.m_pby) { other.m_pby = nullptr; }
  ~CKLBIN() { __Libere(m_pby); }
  CKLBIN& operator=(const CKLBIN& other) noexcept {
    if (m_pby != other.m_pby) {
      unsigned char* old = m_pby;
      m_pby = other.m_pby;
      __Partage(m_pby);
      __Libere(old);
    }
    return *this;
  }
  CKLBIN& operator=(CKLBIN&& other) noexcept {
    if (this != &other) {
      unsigned char* old = m_pby;
      m_pby = other.m_pby;
      other.m_pby = nullptr;
      __Libere(old);
    }
    return *this;
  }

  // Releases the block: the buffer becomes empty.
  void Vide() noexcept {
    unsigned char* old = m_pby;
    m_pby = nullptr;
    __Libere(old);
  }

  // ---- Read accessors.
  const unsigned char* pbyGet() const noexcept { return m_pby; }   // null when empty
  bool bEstVide() const noexcept { return m_pby == nullptr; }
  int nGetTaille() const noexcept {   // bytes in use
    return m_pby != nullptr ? static_cast<int>(strblock::Header(m_pby)->nLength) : 0;
  }
  u32 dwGetTailleMemoire() const noexcept { return m_pby != nullptr ? strblock::Header(m_pby)->nCapacity : 0; }
  u32 dwGetFlags() const noexcept { return m_pby != nullptr ? strblock::Header(m_pby)->dwFlags : 0; }
  i32 nGetCompteur() const noexcept {
    return m_pby != nullptr ? strblock::Count(m_pby).load(std::memory_order_acquire) : 0;
  }
  // The bytes, writable once the block is private (__nPrepareModification,
  // nSetSize, nSetMemorySize).
  unsigned char* pbyGetBuffer() noexcept { return m_pby; }
  // REQUIRES: a private block. Replaces the flags word.
  void SetFlags(u32 flags) noexcept {
    if (m_pby != nullptr) strblock::Header(m_pby)->dwFlags = flags;
  }

  // ---- Sharing.
  // Shares other's block, truncated to n bytes (-1: whole); n = 0 or a null
  // other leaves the buffer empty. Assigning the buffer's own block truncates.
  void Assign(const CKLBIN* other, int n);
  // For a buffer not yet holding a block: the same as Assign.
  void _Assign(const CKLBIN* other, int n) { Assign(other, n); }
  // Takes other's block without counting; other becomes empty.
  void Take(CKLBIN* other) noexcept;

  // ---- Assignment of bytes (copied when given, left unset otherwise).
  // n = 0 empties. A private block large enough is overwritten in place
  // (flags kept); a private block too small is reallocated with `flags`; a
  // shared block is replaced by a new one (flags 0); an empty buffer gets a
  // new block with `flags`. The bytes may lie in the buffer itself.
  int nAssign(const unsigned char* bytes, int n, unsigned int flags);
  // For a buffer not yet holding a block: a new block with a copy of the n
  // bytes; null bytes or n = 0 give the empty buffer.
  int nAssignInit(const unsigned char* bytes, int n);
  // For a buffer not yet holding a block: one byte per dynamic value, in
  // order. Every value is checked first: the first that is not an integer
  // from 0 to 255 gives 115 and nothing is allocated. Count 0: empty.
  // (CKLBINAny.cpp: it needs the dynamic value.)
  int nAssignInit(const STTabAny& values);
  // For a buffer not yet holding a block: a new block of `capacity` bytes
  // (at least n) with `flags`, length n, the n bytes copied when given.
  // Capacity 0: nothing.
  int _nNew(int capacity, const unsigned char* bytes, int n, unsigned int flags);

  // ---- Sizes.
  // Makes sure the block holds n bytes: an empty buffer gets a block of n
  // bytes, length 0; a block already large enough is left as it is; else
  // the block (made private first) grows with `flags`, keeping its bytes.
  int nSetMemorySize(int n, unsigned int flags);
  // The length becomes n (the block prepared for it); bytes beyond the old
  // length are not set.
  int nSetSize(int n, unsigned int flags);
  // REQUIRES: a private block of capacity >= n. Sets the length field (an n
  // outside 0..capacity is ignored).
  void SetUtilSize(int n) noexcept;
  // Leaves a private block of capacity >= n, keeping the first min(n,
  // length) bytes. A shared block is copied into a new block with all flags
  // zero (n = 0: the buffer becomes empty; above the limit: 108, empty); a
  // private block too small grows with `flags` (108 above the limit, the
  // buffer unchanged). A negative n gives 108 and changes nothing.
  int __nPrepareModification(int n, unsigned int flags);
  // REQUIRES: a private block of capacity >= pos + n. Copies n bytes at pos
  // and sets the length to pos + n.
  void __FillDynBin(const unsigned char* bytes, int n, int pos) noexcept;

  // ---- Truncation to n bytes (n < 0 or n > length: nothing). A private
  // block is cut in place, its end marker cleared (n = 0 keeps an empty
  // private block); a shared block is left to its other holders and the
  // buffer takes a private copy of its first n bytes, flags zero (n = 0: the
  // buffer becomes empty; a failed allocation leaves it empty too).
  void Tronque(int n) noexcept;

  // ---- Appending. nConcat: n = 0 does nothing; a shared block is copied
  // with its flags word; the append leaves the flags word as it is.
  int nConcat(const unsigned char* bytes, int n);
  // For a buffer not yet holding a block: a followed by b. An empty a gives
  // a share of b; with flags bit 0 the buffer takes a's block (a private
  // block moves over and a becomes empty) and appends b; otherwise a new
  // block with a's bytes then b's, flag bit 0 taken from b; an empty b gives
  // a share of a.
  int nConcatInit(CKLBIN* a, const CKLBIN* b, unsigned int flags);
  // k copies of other's bytes (k <= 0 or no bytes: empty).
  int nRepete(const CKLBIN& other, int k);
  // Appends sep then other's bytes, never doubling sep: sep goes in when the
  // buffer is not empty or flag is 0, the buffer does not already end with
  // sep, other is absent or non-empty and does not begin with sep, and sep
  // is not empty.
  int nConcatSeparateur(const CKLBIN* sep, const CKLBIN* other, signed char flag);

  // ---- Parts.
  // n bytes from `from` copied into out (n < 0 or past the end: up to the
  // end). from outside 0..length or n = 0: out is empty.
  int nMilieu(CKLBIN* out, int from, int n) const;
  CKLBIN clMilieu(int from, int n) const;
  // Replaces n bytes at `from` (clipped to the end) by other's bytes.
  // Nothing when the buffer is empty or from is outside 0..length-1.
  int Remplace(int from, int n, const CKLBIN& other);

  // ---- Search and comparison.
  // First position at or after `from` where the n bytes occur; -1 when from
  // < 0, n <= 0, the buffer is empty or nothing is found.
  int nPos(const unsigned char* bytes, int n, int from) const;
  // memcmp order of the common prefix, the longer ordering after: -1, 0, 1.
  // A null buffer is empty.
  static int nCompare(const CKLBIN* a, const CKLBIN* b);
  // The first n bytes when both hold n (a negative n: the whole buffers).
  static int nCompare(const CKLBIN* a, const CKLBIN* b, int n);
  // An empty b gives true.
  static bool bCommencePar(const CKLBIN* a, const CKLBIN* b);
  static bool bTerminePar(const CKLBIN* a, const CKLBIN* b);
  static bool bContient(const CKLBIN* a, const CKLBIN* b);

  // ---- Text conversions (CKLBINConversion.cpp). Each replaces the
  // content; n <= 0 gives the empty buffer; after a failure the buffer is
  // unchanged.
  // n wide characters to 8-bit text in cp, with `extra` bytes reserved
  // after it; 105 when nothing converts. *pbUsedDefault: a character had no
  // place in cp.
  int nAffecteToANSI(const wchar_t* text, int n, int cp, int flags, const char* pszDefault, signed char* pbUsedDefault,
                     int extra);
  // A buffer of wide characters to 8-bit text in cp, keeping the end marker
  // (0xFFFFFFFF under flag bit 0 becomes 0xFF, flags word 1) unless cp is
  // UTF-8. A length that is not a multiple of 4 is not wide text: 105.
  int nAffecteToANSI(const CKLBIN* wide, int cp, int flags, const char* pszDefault, signed char* pbUsedDefault);
  // n bytes (-1: up to the zero) in cp to wide characters, 4 bytes each.
  int nAffecteToUNICODE(const char* text, int n, int cp, int flags);
  // n bytes (-1: up to the zero) from code page cp to code page cp2.
  int nAffecteANSIToANSI(const char* text, int n, int cp, int cp2);

 private:
  static void __Partage(unsigned char* p) noexcept { strblock::Partage(p); }
  static void __Libere(unsigned char* p) noexcept { strblock::Libere(p); }
  bool __bPrive() const noexcept { return strblock::Count(m_pby).load(std::memory_order_acquire) < 2; }
  // A new private block of n bytes' capacity (length 0, flags 0) in *out.
  static int __nNouveauBloc(unsigned char** out, i64 n, unsigned int flags);
  // REQUIRES: a private block. Grows it to hold n bytes.
  int __nRealloue(i64 n, unsigned int flags);
  void __FixeLongueur(u32 n) noexcept { strblock::Header(m_pby)->nLength = n; }
  // Takes the block of `other` (which becomes empty), releasing its own.
  void __Prend(CKLBIN& other) noexcept { *this = static_cast<CKLBIN&&>(other); }

  unsigned char* m_pby = nullptr;
};

}  // namespace vj
