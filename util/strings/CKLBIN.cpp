/*
 * Implements a byte buffer over blocks that several buffers can share. The header of a block holds
 * its length, capacity and flags, and m_pby points at its bytes, or is null when the buffer has no
 * block. A private block is changed in place; a shared one is replaced by a private copy before
 * the contents change. Most operations build their result in a local buffer and hand it over with
 * __Prend at the end, so that a failure leaves the old contents and operands lying in the old
 * block stay readable.
 */
#include "util/strings/CKLBIN.h"

#include <cstdint>
#include <cstring>

namespace vj {

namespace {

constexpr i64 kLimite = STRMEM_LONGUEUR_MAX;

// Whether p points into the n bytes at base.
bool bDans(const unsigned char* p, const unsigned char* base, i64 n) {
  // Compared as integers because ordering pointers into unrelated objects is not defined. With n =
  // 0 nothing is inside.
  const auto t = reinterpret_cast<std::uintptr_t>(p);
  const auto b = reinterpret_cast<std::uintptr_t>(base);
  return p != nullptr && base != nullptr && t >= b && t < b + static_cast<std::uintptr_t>(n);
}

// First position at or after `from` where the tl bytes of t occur in the
// len bytes of s; -1 when none.
i64 Cherche(const unsigned char* s, i64 len, const unsigned char* t, i64 tl, i64 from) {
  // Reads t[0] at once, so tl must be at least 1, and from must not be negative; nPos checks both.
  const unsigned char first = t[0];
  // With 64-bit positions the sum cannot overflow, even for a start near the largest int. For len
  // = 5 and tl = 2 the last start tried is 3.
  for (i64 i = from; i + tl <= len; i++) {
    if (s[i] != first) continue;
    if (tl == 1 || std::memcmp(s + i + 1, t + 1, static_cast<std::size_t>(tl - 1)) == 0) return i;
  }
  return -1;
}

// memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
int Signe(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

const unsigned char* Octets(const CKLBIN* b) { return b != nullptr ? b->pbyGet() : nullptr; }
int Taille(const CKLBIN* b) { return b != nullptr ? b->nGetTaille() : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

int CKLBIN::__nNouveauBloc(unsigned char** out, i64 n, unsigned int flags) {
  // Sizes arrive as 64-bit values, so callers can add or multiply int lengths first and have the
  // total checked here.
  if (n < 0 || n > kLimite) return STRMEM_ERR_TROP_LONG;
  return strblock::nAlloue(out, static_cast<u64>(n), flags);
}

// Requires a private block. The bytes may move, so pointers into the old block must be worked out
// again after the call.
int CKLBIN::__nRealloue(i64 n, unsigned int flags) {
  if (n < 0 || n > kLimite) return STRMEM_ERR_TROP_LONG;
  return strblock::nRealloue(&m_pby, static_cast<u64>(n), flags);
}

// A constructor has no report to give: if the allocation fails, the buffer stays empty. With null
// bytes the length is still n, but nothing is copied in.
CKLBIN::CKLBIN(const unsigned char* bytes, int n) noexcept {
  if (n <= 0) return;
  unsigned char* p = nullptr;
  if (__nNouveauBloc(&p, n, 0) != STRMEM_OK) return;
  m_pby = p;
  if (bytes != nullptr) std::memcpy(m_pby, bytes, static_cast<std::size_t>(n));
  __FixeLongueur(static_cast<u32>(n));
}

// ---------------------------------------------------------------------------
// Sharing

void CKLBIN::Assign(const CKLBIN* other, int n) {
  // The share is taken before the old block is given up: other may be this
  // buffer, or hold the same block.
  CKLBIN partage;
  if (other != nullptr && n != 0) partage = *other;
  __Prend(partage);
  // A shorter n goes through Tronque, which copies because the block is shared by now. For a
  // source of 10 bytes, n = 4 gives a private copy of 4, while -1 or 10 just shares the block.
  if (n >= 0 && n < nGetTaille()) Tronque(n);
}

void CKLBIN::Take(CKLBIN* other) noexcept {
  if (other == nullptr || other == this) return;
  __Prend(*other);
}

// ---------------------------------------------------------------------------
// Assignment

int CKLBIN::nAssign(const unsigned char* bytes, int n, unsigned int flags) {
  // Null bytes with a positive n are allowed: the length becomes n and no bytes are copied in.
  // nAssignInit treats the same input as a request to empty the buffer.
  if (n == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n < 0 || n > kLimite) return STRMEM_ERR_TROP_LONG;
  if (m_pby != nullptr && __bPrive()) {
    if (strblock::Header(m_pby)->nCapacity < static_cast<u32>(n)) {
      // The source may be a part of this very block. Its offset is noted before the reallocation,
      // since the old pointer may be invalid afterwards.
      const bool alias = bDans(bytes, m_pby, nGetTaille());
      const std::ptrdiff_t offset = alias ? bytes - m_pby : 0;
      const int r = __nRealloue(n, flags);
      if (r != STRMEM_OK) return r;
      if (alias) bytes = m_pby + offset;   // the block may have moved
    }
    // The source and the target can overlap when the bytes come from this block, hence memmove.
    if (bytes != nullptr) std::memmove(m_pby, bytes, static_cast<std::size_t>(n));
    __FixeLongueur(static_cast<u32>(n));
    return STRMEM_OK;
  }
  // Empty or shared: a new block first, then the share is given up, so that
  // bytes lying in the shared block stay readable.
  CKLBIN nouveau;
  // The caller's flags apply only when the buffer had no block; replacing a shared block uses 0.
  const int r = __nNouveauBloc(&nouveau.m_pby, n, m_pby == nullptr ? flags : 0);
  if (r != STRMEM_OK) return r;
  if (bytes != nullptr) std::memcpy(nouveau.m_pby, bytes, static_cast<std::size_t>(n));
  nouveau.__FixeLongueur(static_cast<u32>(n));
  __Prend(nouveau);
  return STRMEM_OK;
}

int CKLBIN::nAssignInit(const unsigned char* bytes, int n) {
  if (bytes == nullptr || n == 0) {
    Vide();
    return STRMEM_OK;
  }
  CKLBIN nouveau;
  const int r = nouveau.nAssign(bytes, n, 0);
  if (r != STRMEM_OK) return r;
  __Prend(nouveau);
  return STRMEM_OK;
}

int CKLBIN::_nNew(int capacity, const unsigned char* bytes, int n, unsigned int flags) {
  // A capacity of 0 does nothing at all: the current contents stay, even when bytes are given.
  if (capacity == 0) return STRMEM_OK;
  if (capacity < 0 || capacity > kLimite || n < 0) return STRMEM_ERR_TROP_LONG;
  CKLBIN nouveau;
  // The block must hold both the requested capacity and the bytes: capacity 4 with n = 10
  // allocates 10.
  const int r = __nNouveauBloc(&nouveau.m_pby, n > capacity ? n : capacity, flags);
  if (r != STRMEM_OK) return r;
  if (bytes != nullptr && n > 0) std::memcpy(nouveau.m_pby, bytes, static_cast<std::size_t>(n));
  nouveau.__FixeLongueur(static_cast<u32>(n));
  __Prend(nouveau);
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Sizes

int CKLBIN::nSetMemorySize(int n, unsigned int flags) {
  if (n < 0 || n > kLimite) return STRMEM_ERR_TROP_LONG;
  if (m_pby == nullptr) {
    if (n == 0) return STRMEM_OK;
    return __nNouveauBloc(&m_pby, n, flags);   // length 0
  }
  // Never shrinks and leaves the length alone. A shared block that is large enough stays shared,
  // so success here does not mean the block is private.
  if (strblock::Header(m_pby)->nCapacity >= static_cast<u32>(n)) return STRMEM_OK;
  if (!__bPrive()) return __nPrepareModification(n, flags);   // a private copy of that size
  return __nRealloue(n, flags);
}

int CKLBIN::nSetSize(int n, unsigned int flags) {
  if (n < 0 || n > kLimite) return STRMEM_ERR_TROP_LONG;
  if (m_pby == nullptr) {
    if (n == 0) return STRMEM_OK;
    const int r = __nNouveauBloc(&m_pby, n, flags);
    if (r != STRMEM_OK) return r;
    __FixeLongueur(static_cast<u32>(n));
    return STRMEM_OK;
  }
  const int r = __nPrepareModification(n, flags);
  if (r != STRMEM_OK) return r;
  // Asking for 0 on a shared block gives up the share and leaves no block, so there may be no
  // header to write the length to. When the size grows, the added bytes are not filled here.
  if (m_pby != nullptr) __FixeLongueur(static_cast<u32>(n));
  return STRMEM_OK;
}

void CKLBIN::SetUtilSize(int n) noexcept {
  // Sizes outside the capacity are ignored: this changes only the recorded length and never
  // allocates.
  if (m_pby == nullptr || n < 0 || static_cast<u32>(n) > strblock::Header(m_pby)->nCapacity) return;
  __FixeLongueur(static_cast<u32>(n));
}

// Leaves the buffer with a private block of capacity n or more, keeping the old bytes. From a
// shared block only the first n are copied, so a caller that still needs bytes further on must ask
// for a larger n.
int CKLBIN::__nPrepareModification(int n, unsigned int flags) {
  if (n < 0) return STRMEM_ERR_TROP_LONG;
  if (m_pby == nullptr) {
    if (n == 0) return STRMEM_OK;
    return __nNouveauBloc(&m_pby, n, flags);
  }
  if (__bPrive()) {
    if (static_cast<u32>(n) <= strblock::Header(m_pby)->nCapacity) return STRMEM_OK;
    if (n > kLimite) return STRMEM_ERR_TROP_LONG;
    return __nRealloue(n, flags);
  }
  // Shared: never written. The buffer gives up its share and takes a copy.
  CKLBIN partage;
  // The share moves to a local, which keeps the block alive for the copy below. If the allocation
  // then fails, the buffer is empty.
  partage.Take(this);
  if (n == 0) return STRMEM_OK;
  const int r = __nNouveauBloc(&m_pby, n, flags);
  if (r != STRMEM_OK) return r;
  const u32 garde = std::min<u32>(static_cast<u32>(n), strblock::Header(partage.m_pby)->nLength);
  std::memcpy(m_pby, partage.m_pby, garde);
  __FixeLongueur(garde);
  return STRMEM_OK;
}

void CKLBIN::__FillDynBin(const unsigned char* bytes, int n, int pos) noexcept {
  if (m_pby == nullptr || n < 0 || pos < 0) return;
  // The sum is taken in 64 bits so that it cannot wrap. Writing past the capacity is refused,
  // never met by growing the block.
  if (static_cast<u64>(pos) + static_cast<u64>(n) > strblock::Header(m_pby)->nCapacity) return;
  if (bytes != nullptr && n > 0) std::memmove(m_pby + pos, bytes, static_cast<std::size_t>(n));
  // The length ends where the written bytes end, even if it was longer: pos = 3 and n = 4 give 7.
  __FixeLongueur(static_cast<u32>(pos + n));
}

// ---------------------------------------------------------------------------
// Truncation and appending

void CKLBIN::Tronque(int n) noexcept {
  // Only shortens: a size above the current length changes nothing.
  if (n < 0 || m_pby == nullptr || n > nGetTaille()) return;
  if (__bPrive()) {
    __FixeLongueur(static_cast<u32>(n));
    strblock::Header(m_pby)->dwFlags &= ~strblock::kFlagEndMarker;
    return;
  }
  CKLBIN partage;
  partage.Take(this);
  if (n == 0) return;
  // There is no way to report a failure from here; the buffer is then left empty.
  if (__nNouveauBloc(&m_pby, n, 0) != STRMEM_OK) return;
  std::memcpy(m_pby, partage.m_pby, static_cast<std::size_t>(n));
  __FixeLongueur(static_cast<u32>(n));
}

int CKLBIN::nConcat(const unsigned char* bytes, int n) {
  if (n == 0 || bytes == nullptr) return STRMEM_OK;
  if (n < 0) return STRMEM_ERR_TROP_LONG;
  if (m_pby == nullptr) return nAssign(bytes, n, 0);
  const i64 len = nGetTaille();
  const i64 total = len + n;
  if (total > kLimite) return STRMEM_ERR_TROP_LONG;
  if (__bPrive()) {
    if (strblock::Header(m_pby)->nCapacity < static_cast<u64>(total)) {
      // Appending a buffer's own bytes is allowed, so the source is found again by its offset if
      // the block moves.
      const bool alias = bDans(bytes, m_pby, len);
      const std::ptrdiff_t offset = alias ? bytes - m_pby : 0;
      const int r = __nRealloue(total, 0);
      if (r != STRMEM_OK) return r;
      if (alias) bytes = m_pby + offset;
    }
    std::memmove(m_pby + len, bytes, static_cast<std::size_t>(n));
  } else {
    // A new private block with the old bytes and the old flags word; the
    // shared block (where the bytes may lie) is given up last.
    CKLBIN nouveau;
    const int r = __nNouveauBloc(&nouveau.m_pby, total, 0);
    if (r != STRMEM_OK) return r;
    std::memcpy(nouveau.m_pby, m_pby, static_cast<std::size_t>(len));
    std::memcpy(nouveau.m_pby + len, bytes, static_cast<std::size_t>(n));
    strblock::Header(nouveau.m_pby)->dwFlags = strblock::Header(m_pby)->dwFlags;
    __Prend(nouveau);
  }
  // Reached from both branches: by now m_pby is either the enlarged block or the new one just
  // taken over.
  __FixeLongueur(static_cast<u32>(total));
  return STRMEM_OK;
}

int CKLBIN::nConcatInit(CKLBIN* a, const CKLBIN* b, unsigned int flags) {
  // Shares held for the work: a and b may be this buffer or each other.
  CKLBIN tenuB;
  // If b is the same buffer as a, this share makes a's block shared, so it is copied below instead
  // of being moved away while it is still being read.
  if (b != nullptr) tenuB = *b;
  CKLBIN resultat;
  if (Taille(a) == 0) {
    resultat = tenuB;
  } else if ((flags & 1u) != 0) {
    const bool bDeplace = a->__bPrive();   // a private block moves over, a shared one is shared
    // Moving the block lets nConcat extend it in place where its capacity allows, without copying
    // a's bytes. On success a is left empty, unless a is this buffer, which receives the result.
    if (bDeplace) resultat.Take(a);
    else resultat = *a;
    const int r = resultat.nConcat(tenuB.m_pby, tenuB.nGetTaille());
    if (r != STRMEM_OK) {
      if (bDeplace) a->Take(&resultat);   // a gets its block back
      return r;
    }
  } else if (tenuB.nGetTaille() > 0) {
    const i64 la = a->nGetTaille();
    const i64 lb = tenuB.nGetTaille();
    if (la + lb > kLimite) return STRMEM_ERR_TROP_LONG;
    const int r = __nNouveauBloc(&resultat.m_pby, la + lb, flags);
    if (r != STRMEM_OK) return r;
    std::memcpy(resultat.m_pby, a->m_pby, static_cast<std::size_t>(la));
    std::memcpy(resultat.m_pby + la, tenuB.m_pby, static_cast<std::size_t>(lb));
    resultat.__FixeLongueur(static_cast<u32>(la + lb));
    // The end of the result is the end of b, so the end marker comes from b and not from a.
    resultat.SetFlags(tenuB.dwGetFlags() & strblock::kFlagEndMarker);
  } else {
    resultat = *a;
  }
  __Prend(resultat);
  return STRMEM_OK;
}

int CKLBIN::nRepete(const CKLBIN& other, int k) {
  const i64 len = other.nGetTaille();
  if (k <= 0 || len == 0) {
    Vide();
    return STRMEM_OK;
  }
  // The product is taken in 64 bits and cannot overflow there: 3 bytes repeated 4 times give 12,
  // copied to offsets 0, 3, 6 and 9.
  const i64 total = len * k;
  if (total > kLimite) return STRMEM_ERR_TROP_LONG;
  CKLBIN resultat;
  const int r = __nNouveauBloc(&resultat.m_pby, total, 0);
  if (r != STRMEM_OK) return r;
  for (i64 i = 0; i < k; i++) std::memcpy(resultat.m_pby + i * len, other.m_pby, static_cast<std::size_t>(len));
  resultat.__FixeLongueur(static_cast<u32>(total));
  __Prend(resultat);
  return STRMEM_OK;
}

int CKLBIN::nConcatSeparateur(const CKLBIN* sep, const CKLBIN* other, signed char flag) {
  // Shares held for the work: sep and other may be this buffer.
  CKLBIN tenuSep;
  CKLBIN tenuAutre;
  if (sep != nullptr) tenuSep = *sep;
  if (other != nullptr) tenuAutre = *other;
  const int ls = tenuSep.nGetTaille();
  const int lo = tenuAutre.nGetTaille();
  if (ls > 0) {
    const bool autreCommencePar = lo >= ls && std::memcmp(tenuAutre.m_pby, tenuSep.m_pby, static_cast<std::size_t>(ls)) == 0;
    // The separator goes in only if neither side already supplies it: "a" and "b" with "," give
    // "a,b", and so do "a," with "b" or "a" with ",b". An empty other adds nothing, but a null one
    // still appends the separator. On a buffer without a block, flag 0 gives ",b" and another flag
    // gives "b".
    const bool ajoute = (m_pby != nullptr || flag == 0) && !bTerminePar(this, &tenuSep) &&
                        (other == nullptr || (lo > 0 && !autreCommencePar));
    if (ajoute) {
      const int r = nConcat(tenuSep.m_pby, ls);
      if (r != STRMEM_OK) return r;
    }
  }
  return nConcat(tenuAutre.m_pby, lo);
}

// ---------------------------------------------------------------------------
// Parts

int CKLBIN::nMilieu(CKLBIN* out, int from, int n) const {
  if (out == nullptr) return STRMEM_OK;
  const int len = nGetTaille();
  if (from < 0 || from > len || n == 0) {
    out->Vide();
    return STRMEM_OK;
  }
  // A negative or too large n means up to the end: with 10 bytes, from = 7 and n = 5 give 3 bytes.
  // A start equal to the length gives an empty result.
  if (n < 0 || n > len - from) n = len - from;
  CKLBIN copie;
  const int r = copie.nAssign(m_pby + from, n, 0);   // n = 0 leaves it empty
  if (r != STRMEM_OK) return r;
  // The part is copied before out changes, so out may be this buffer.
  out->__Prend(copie);
  return STRMEM_OK;
}

CKLBIN CKLBIN::clMilieu(int from, int n) const {
  CKLBIN out;
  // The report is dropped, so a failed allocation gives an empty buffer.
  nMilieu(&out, from, n);
  return out;
}

int CKLBIN::Remplace(int from, int n, const CKLBIN& other) {
  const int len = nGetTaille();
  // The start must be inside the current bytes. A position equal to the length changes nothing, so
  // this cannot be used to append.
  if (m_pby == nullptr || from < 0 || from >= len) return STRMEM_OK;
  const CKLBIN tenu(other);   // other may be this buffer
  const i64 lo = tenu.nGetTaille();
  if (n < 0) n = 0;
  if (n > len - from) n = len - from;
  const i64 newLen = len + lo - n;
  if (newLen == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (newLen > kLimite) return STRMEM_ERR_TROP_LONG;
  // Asks for the larger of the two lengths because a shared block is copied only up to the size
  // asked. With 10 bytes, from = 2, n = 5 and one new byte, the new length is 6, but the tail
  // still has to be read from bytes 7 to 9.
  const int r = __nPrepareModification(static_cast<int>(newLen > len ? newLen : len), 0);
  if (r != STRMEM_OK) return r;
  // The tail moves first, or a longer replacement would overwrite it. In the example above it goes
  // from offset 7 to 3.
  std::memmove(m_pby + from + lo, m_pby + from + n, static_cast<std::size_t>(len - from - n));
  if (lo > 0) std::memcpy(m_pby + from, tenu.m_pby, static_cast<std::size_t>(lo));
  __FixeLongueur(static_cast<u32>(newLen));
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Search and comparison

int CKLBIN::nPos(const unsigned char* bytes, int n, int from) const {
  // An empty pattern is not found and gives -1, whereas bContient answers true for one.
  if (bytes == nullptr || from < 0 || n <= 0 || m_pby == nullptr) return -1;
  return static_cast<int>(Cherche(m_pby, nGetTaille(), bytes, n, from));
}

int CKLBIN::nCompare(const CKLBIN* a, const CKLBIN* b) { return nCompare(a, b, -1); }

int CKLBIN::nCompare(const CKLBIN* a, const CKLBIN* b, int n) {
  const int la = Taille(a);
  const int lb = Taille(b);
  // Only the first n bytes count when both sides have that many; otherwise n is ignored and the
  // whole contents are compared. {1, 2} against {1, 2, 3} is 0 for n = 2, but -1 for n = 3 or a
  // negative n, as the shorter side comes first when the common bytes are equal.
  if (n >= 0 && la >= n && lb >= n) {
    return n == 0 ? 0 : Signe(std::memcmp(Octets(a), Octets(b), static_cast<std::size_t>(n)));
  }
  const int commun = la < lb ? la : lb;
  const int r = commun == 0 ? 0 : Signe(std::memcmp(Octets(a), Octets(b), static_cast<std::size_t>(commun)));
  if (r != 0) return r;
  return la > lb ? 1 : (la < lb ? -1 : 0);
}

bool CKLBIN::bCommencePar(const CKLBIN* a, const CKLBIN* b) {
  const int la = Taille(a);
  const int lb = Taille(b);
  // Everything starts with an empty or null b, even a null a. Returning here also keeps memcmp
  // from receiving null pointers.
  if (lb == 0) return true;
  return la >= lb && std::memcmp(Octets(a), Octets(b), static_cast<std::size_t>(lb)) == 0;
}

bool CKLBIN::bTerminePar(const CKLBIN* a, const CKLBIN* b) {
  const int la = Taille(a);
  const int lb = Taille(b);
  if (lb == 0) return true;
  // The length test comes first, so the offset la - lb cannot be negative: with 5 and 2 bytes the
  // comparison starts at 3.
  return la >= lb && std::memcmp(Octets(a) + (la - lb), Octets(b), static_cast<std::size_t>(lb)) == 0;
}

bool CKLBIN::bContient(const CKLBIN* a, const CKLBIN* b) {
  const int lb = Taille(b);
  if (lb == 0) return true;
  return a != nullptr && a->nPos(Octets(b), lb, 0) >= 0;
}

}  // namespace vj
