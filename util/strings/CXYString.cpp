/*
 * Keeps a text in a block that several strings may share, and edits it by copy on write. A typical
 * edit checks the new length against kLimite, asks __nPrepareModification for a private block with
 * enough room, writes the characters, then closes the text with __Termine or __FixeLongueur.
 * Whole-text replacements instead fill a new block and release the old one last. A text argument
 * may point into the string's own block, so several methods keep its offset or hold a second share
 * while the block changes. The loose comparisons near the end work on plain character ranges.
 */
#include "util/strings/CXYString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "util/platform/WinPrintf.h"
#include "util/platform/XMalloc.h"
#include "util/strings/PrintfLength.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

constexpr i64 kLimite = STRMEM_LONGUEUR_MAX;

// Length of a zero-terminated text, capped just above the limit so that it
// fits an int and still reads as "too long".
template <typename T>
i64 Mesure(const T* text) {
  const std::size_t n = std::char_traits<T>::length(text);
  return n > static_cast<std::size_t>(kLimite) ? kLimite + 1 : static_cast<i64>(n);
}

// Whether `text` points into the characters [base, base + n).
template <typename T>
bool bDans(const T* text, const T* base, i64 n) {
  // Compared as integers, because ordering pointers into different arrays has no specified result
  // in C++. The range is half open: with base at 1000, n = 4 and two-byte characters, 1006 is
  // inside and 1008, the terminator, is not. A null text gives false.
  const auto t = reinterpret_cast<std::uintptr_t>(text);
  const auto b = reinterpret_cast<std::uintptr_t>(base);
  return base != nullptr && t >= b && t < b + static_cast<std::uintptr_t>(n) * sizeof(T);
}

// First position at or after `from` where the tl characters of t occur in
// the len characters of s; -1 when none. The first character is compared
// before the block comparison, which one-character patterns skip.
template <typename T>
i64 Cherche(const T* s, i64 len, const T* t, i64 tl, i64 from) {
  // REQUIRES: tl >= 1 and from >= 0, since t[0] is read before the loop. The bound i + tl <= len
  // keeps the block comparison inside s, and lets a null s pass when len is 0. Searching "ab" in
  // "abcab" from 1 tries 1, 2 and 3 and returns 3.
  const T first = t[0];
  for (i64 i = from; i + tl <= len; i++) {
    if (s[i] != first) continue;
    if (tl == 1 || std::memcmp(s + i + 1, t + 1, static_cast<std::size_t>(tl - 1) * sizeof(T)) == 0) return i;
  }
  return -1;
}

int Signe(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// Lengths of the texts of a multiple assignment: on the stack for the usual
// few, on the heap beyond.
class CLongueurs {
 public:
  explicit CLongueurs(int count) {
    // 16 texts still fit m_tab, 17 go to the heap. A refused allocation leaves m_p null, which
    // both users test through p() before measuring.
    if (count > kPile) m_p = static_cast<int*>(XMALLOC_pNew_(static_cast<unsigned long>(count) * sizeof(int)));
  }
  ~CLongueurs() {
    if (m_p != m_tab) XMALLOC_Del_(m_p);
  }
  CLongueurs(const CLongueurs&) = delete;
  CLongueurs& operator=(const CLongueurs&) = delete;
  int* p() const { return m_p; }

 private:
  static constexpr int kPile = 16;
  int m_tab[kPile] = {};
  int* m_p = m_tab;
};

// Measures the `count` wide texts of `args` into `lengths`; the total, capped
// just above the limit.
i64 MesureTextes(int count, va_list args, int* lengths) {
  va_list copie;
  // The texts are walked twice, here to measure and later in __nConcatMultipleArgList to copy, and
  // a va_list can be walked only once, so each walk takes its own copy.
  va_copy(copie, args);
  i64 total = 0;
  for (int i = 0; i < count; i++) {
    const wchar_t* text = va_arg(copie, const wchar_t*);
    const i64 n = text != nullptr ? Mesure(text) : 0;
    lengths[i] = static_cast<int>(n);
    total += n;
    if (total > kLimite) total = kLimite + 1;
  }
  va_end(copie);
  return total;
}

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

int strblock::nAlloue(unsigned char** out, u64 nOctets, unsigned int flags) {
  // nOctets counts the bytes of the characters only; __Termine later writes kTerminatorSize more
  // bytes after them. *out is written on success alone, so a caller's pointer keeps its value
  // after a failure.
  IStrMemAlloc* alloc = CInformationModule::ms_piStrMemAlloc;
  if (alloc == nullptr) return STRMEM_ERR_MEMOIRE;
  unsigned char* p = nullptr;
  const int r = alloc->vnAllocStrMemEx(&p, static_cast<unsigned long>(nOctets), flags);
  if (r != STRMEM_OK) return r;
  if (p == nullptr) return STRMEM_ERR_MEMOIRE;
  if (Header(p)->nCapacity < nOctets) {   // an allocator that could not honour the size
    alloc->vReleaseStrMem(p);
    return STRMEM_ERR_MEMOIRE;
  }
  *out = p;
  return STRMEM_OK;
}

int strblock::nRealloue(unsigned char** pp, u64 nOctets, unsigned int flags) {
  IStrMemAlloc* alloc = CInformationModule::ms_piStrMemAlloc;
  if (alloc == nullptr) return STRMEM_ERR_MEMOIRE;
  unsigned char* p = *pp;
  const int r = alloc->vnReallocStrMemEx(&p, static_cast<unsigned long>(nOctets), flags);
  if (r != STRMEM_OK) return r;
  if (p == nullptr) return STRMEM_ERR_MEMOIRE;
  *pp = p;
  // *pp is already updated at this point: after a successful reallocation the old address may be
  // gone, so the caller must take the new one even when its capacity is refused.
  return Header(p)->nCapacity < nOctets ? STRMEM_ERR_MEMOIRE : STRMEM_OK;
}

template <typename T>
int CXYString<T>::__nNouveauBloc(T** out, i64 n, unsigned int flags) {
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  unsigned char* p = nullptr;
  const int r = strblock::nAlloue(&p, static_cast<u64>(n < 0 ? 0 : n) * sizeof(T), flags);
  if (r == STRMEM_OK) *out = reinterpret_cast<T*>(p);
  return r;
}

template <typename T>
int CXYString<T>::__nRealloue(i64 n, unsigned int flags) {
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  unsigned char* p = reinterpret_cast<unsigned char*>(m_psz);
  const int r = strblock::nRealloue(&p, static_cast<u64>(n) * sizeof(T), flags);
  // Stored whatever the result: after a refusal p is still the old address, and after a short
  // reallocation it is the block that now holds the text.
  m_psz = reinterpret_cast<T*>(p);
  return r;
}

template <typename T>
void CXYString<T>::__Termine(u32 lengthChars) noexcept {
  // REQUIRES: m_psz is a private block with room for the text; nothing is checked here. The header
  // keeps bytes, not characters: 5 characters of two bytes store 10, and the zero bytes go at
  // offset 10.
  const u32 bytes = lengthChars * static_cast<u32>(sizeof(T));
  strblock::Header(m_psz)->nLength = bytes;
  std::memset(reinterpret_cast<unsigned char*>(m_psz) + bytes, 0, strblock::kTerminatorSize);
}

template <typename T>
int CXYString<T>::__nAlloueBloc(int n, unsigned int flags) {
  Vide();
  if (n <= 0) return STRMEM_OK;
  T* p = nullptr;
  const int r = __nNouveauBloc(&p, n, flags);
  if (r != STRMEM_OK) return r;
  m_psz = p;
  __Termine(0);
  return STRMEM_OK;
}

template <typename T>
void CXYString<T>::__FixeLongueur(int n) noexcept {
  // Closes a text whose characters were written directly into the block. A length of 0 or less
  // gives the block up instead of keeping an empty one; the capacity is not checked.
  if (m_psz == nullptr) return;
  if (n <= 0) {
    Vide();
    return;
  }
  __Termine(static_cast<u32>(n));
}

// ---------------------------------------------------------------------------
// Assignment and preparation

template <typename T>
int CXYString<T>::nAffecteConversion(const T* text, int n) {
  i64 len = n;
  // Only -1 measures the text; another negative length falls into the next test and empties the
  // string. A text that is too long is refused further down, before anything is touched.
  if (text != nullptr && n == -1) len = Mesure(text);
  if (text == nullptr || len <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (len > kLimite) return STRMEM_ERR_TROP_LONG;
  const u64 bytes = static_cast<u64>(len) * sizeof(T);
  if (m_psz != nullptr && __bPrive()) {
    // A text lying within this block is no longer than its capacity, so the reallocation, which
    // could move the characters away from under it, happens only for texts from elsewhere.
    if (strblock::Header(m_psz)->nCapacity < bytes) {
      const int r = __nRealloue(len, 0);
      if (r != STRMEM_OK) return r;
    }
    std::memmove(m_psz, text, bytes);   // the text may be a part of this very block
  } else {
    // New block first, then the share is given up: a failure leaves the
    // string as it was, and a text inside the shared block stays readable.
    T* p = nullptr;
    const int r = __nNouveauBloc(&p, len, 0);
    if (r != STRMEM_OK) return r;
    std::memcpy(p, text, bytes);
    T* old = m_psz;
    m_psz = p;
    __Libere(old);
  }
  __Termine(static_cast<u32>(len));
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::__nPrepareModification(int n, unsigned int flags) {
  // On success with n > 0 the string has a private block with room for n characters and keeps its
  // text, so callers ask for the final length before writing. A shared text longer than n is cut
  // to n on the way, hence a caller that still has to read the old tail asks for at least the old
  // length. On failure a private string keeps its block, but a shared one ends empty;
  // __nPrepareGarde puts it back.
  if (m_psz == nullptr) {
    if (n <= 0) return STRMEM_OK;
    if (n > kLimite) return STRMEM_ERR_TROP_LONG;
    T* p = nullptr;
    const int r = __nNouveauBloc(&p, n, flags);
    if (r != STRMEM_OK) return r;
    m_psz = p;
    __Termine(0);
    return STRMEM_OK;
  }
  if (__bPrive()) {
    if (n <= 0 || __bPlacePour(n)) return STRMEM_OK;
    if (n > kLimite) return STRMEM_ERR_TROP_LONG;
    return __nRealloue(n, flags);
  }
  // Shared: never written. Take a private copy, then give up the share.
  T* old = m_psz;
  m_psz = nullptr;
  int r = STRMEM_OK;
  if (n > kLimite) {
    r = STRMEM_ERR_TROP_LONG;
  } else if (n > 0) {
    T* p = nullptr;
    r = __nNouveauBloc(&p, n, flags);
    if (r == STRMEM_OK) {
      const STStrBlockHeader* h = strblock::Header(old);
      // With "Hello" shared, n = 3 keeps "Hel" and n = 10 keeps all five characters. The header
      // and the characters are read from the old block, so its share is released only after the
      // copy.
      const u32 keep = std::min<u32>(static_cast<u32>(n), h->nLength / sizeof(T));
      std::memcpy(p, old, keep * sizeof(T));
      m_psz = p;
      __Termine(keep);
      strblock::Header(p)->dwFlags = h->dwFlags;
    }
  }
  __Libere(old);
  return r;
}

// ---------------------------------------------------------------------------
// Appending

template <typename T>
int CXYString<T>::nConcat(const T* text, int n) {
  if (n < 1 || text == nullptr) return STRMEM_OK;
  if (m_psz == nullptr) return nAffecteConversion(text, n);
  const i64 len = nGetLongueur();
  const i64 total = len + n;
  if (total > kLimite) return STRMEM_ERR_TROP_LONG;   // checked first: the string stays as it was
  // A private block with room is written as it is (what the preparation
  // would find), without the call: the common case of a string grown in a
  // loop.
  if (!__bPrive() || !__bPlacePour(total)) {
    // The offset is taken while the block is still held. For a text starting at the fourth
    // character it is 3, and after the preparation text is set to m_psz + 3, since the old block
    // may have been moved or released.
    const bool alias = bDans(text, m_psz, len);
    const std::ptrdiff_t offset = alias ? text - m_psz : 0;
    const int r = __nPrepareModification(static_cast<int>(total), 0);
    if (r != STRMEM_OK) return r;
    if (alias) text = m_psz + offset;   // the block may have moved
  }
  // Appending plain characters clears the end marker, while the overload for a CXYString takes the
  // bit from the appended string.
  strblock::Header(m_psz)->dwFlags &= ~strblock::kFlagEndMarker;
  std::memmove(m_psz + len, text, static_cast<std::size_t>(n) * sizeof(T));
  __Termine(static_cast<u32>(total));
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::nConcat(const CXYString& other) {
  if (other.m_psz == nullptr) return STRMEM_OK;
  if (m_psz == nullptr) {   // cannot be `other` itself, which is not empty
    *this = other;
    return STRMEM_OK;
  }
  const i64 len = nGetLongueur();
  const i64 otherLen = other.nGetLongueur();
  if (len + otherLen > kLimite) return STRMEM_ERR_TROP_LONG;
  const u32 bit = other.dwGetFlags() & strblock::kFlagEndMarker;
  // A private block with room is written as it is (what the preparation
  // would find), without the call, as the append of a text does.
  if (!__bPrive() || !__bPlacePour(len + otherLen)) {
    const int r = __nPrepareModification(static_cast<int>(len + otherLen), 0);
    if (r != STRMEM_OK) return r;
  }
  // When `other` is this string, other.m_psz follows the prepared block,
  // whose first len characters are the ones to append (a block kept as it
  // is: the same one, its first len characters before the place written).
  STStrBlockHeader* h = strblock::Header(m_psz);
  h->dwFlags = (h->dwFlags & ~strblock::kFlagEndMarker) | bit;
  std::memcpy(m_psz + len, other.m_psz, static_cast<std::size_t>(otherLen) * sizeof(T));
  __Termine(static_cast<u32>(len + otherLen));
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::nPrepend(const T* text, int n) {
  if (n < 1 || text == nullptr) return STRMEM_OK;
  if (m_psz == nullptr) return nAffecteConversion(text, n);
  const i64 len = nGetLongueur();
  const i64 total = len + n;
  if (total > kLimite) return STRMEM_ERR_TROP_LONG;
  const bool alias = bDans(text, m_psz, len);
  const std::ptrdiff_t offset = alias ? text - m_psz : 0;
  const int r = __nPrepareModification(static_cast<int>(total), 0);
  if (r != STRMEM_OK) return r;
  // The old characters move up before the front is written: for "World" and "Hi " with n = 3, five
  // characters go from 0 to 3, then 0 to 2 are filled. The ranges may overlap, hence memmove.
  std::memmove(m_psz + n, m_psz, static_cast<std::size_t>(len) * sizeof(T));
  if (alias) text = m_psz + n + offset;   // moved up with the old characters
  std::memmove(m_psz, text, static_cast<std::size_t>(n) * sizeof(T));
  __Termine(static_cast<u32>(total));
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Several texts at once

template <typename T>
int CXYString<T>::__nAffecteMultiple(int count, ...) requires std::is_same_v<T, wchar_t> {
  va_list args;
  va_start(args, count);
  const int r = __nAffecteMultipleArgList(count, args);
  va_end(args);
  return r;
}

// Measures the texts first, then makes room once and fills it in one pass: "ab", null and "cde"
// give the lengths 2, 0 and 3 and a total of 5. The previous text is discarded, and a failure
// leaves the string empty.
template <typename T>
int CXYString<T>::__nAffecteMultipleArgList(int count, va_list args) requires std::is_same_v<T, wchar_t> {
  if (count < 0) count = 0;
  CLongueurs lengths(count);
  if (lengths.p() == nullptr) {
    Vide();
    return STRMEM_ERR_MEMOIRE;
  }
  const i64 total = MesureTextes(count, args, lengths.p());
  if (total == 0 || total > kLimite) {
    Vide();
    return total == 0 ? STRMEM_OK : STRMEM_ERR_TROP_LONG;
  }
  int r;
  if (m_psz != nullptr) {
    r = __nPrepareModification(static_cast<int>(total), 0);
  } else {
    T* p = nullptr;
    r = __nNouveauBloc(&p, total, 0);
    if (r == STRMEM_OK) m_psz = p;
  }
  if (r != STRMEM_OK) {
    Vide();
    return r;
  }
  return __nConcatMultipleArgList(count, args, lengths.p(), 0, static_cast<int>(total));
}

template <typename T>
int CXYString<T>::__nConcatMultiple(int count, ...) requires std::is_same_v<T, wchar_t> {
  va_list args;
  va_start(args, count);
  int r = STRMEM_OK;
  if (m_psz == nullptr) {
    r = __nAffecteMultipleArgList(count, args);
  } else if (count > 0) {
    CLongueurs lengths(count);
    const i64 len = nGetLongueur();
    const i64 total = lengths.p() != nullptr ? MesureTextes(count, args, lengths.p()) : 0;
    if (lengths.p() == nullptr) {
      r = STRMEM_ERR_MEMOIRE;
    } else if (total > 0) {
      if (len + total > kLimite) {
        r = STRMEM_ERR_TROP_LONG;
      } else {
        r = __nPrepareModification(static_cast<int>(len + total), 0);
        if (r == STRMEM_OK) {
          strblock::Header(m_psz)->dwFlags &= ~strblock::kFlagEndMarker;
          r = __nConcatMultipleArgList(count, args, lengths.p(), static_cast<int>(len), static_cast<int>(len + total));
        }
      }
    }
  }
  va_end(args);
  return r;
}

// REQUIRES: lengths comes from MesureTextes on the same args, final is start plus their sum, and
// the block has room for final characters. With start 3 and lengths 2, 0 and 4 the texts land at 3
// and 5 and final is 9. The texts are not measured again.
template <typename T>
int CXYString<T>::__nConcatMultipleArgList(int count, va_list args, const int* lengths, int start, int final)
    requires std::is_same_v<T, wchar_t> {
  if (m_psz == nullptr) return final > 0 ? STRMEM_ERR_MEMOIRE : STRMEM_OK;
  va_list copie;
  va_copy(copie, args);
  T* dest = m_psz + start;
  for (int i = 0; i < count; i++) {
    const wchar_t* text = va_arg(copie, const wchar_t*);
    if (text != nullptr && lengths[i] > 0) {
      std::memcpy(dest, text, static_cast<std::size_t>(lengths[i]) * sizeof(T));
      dest += lengths[i];
    }
  }
  va_end(copie);
  __FixeLongueur(final);
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Truncation and padding

template <typename T>
void CXYString<T>::Tronque(int n) noexcept {
  if (n < 0 || m_psz == nullptr || n >= nGetLongueur()) return;
  if (n == 0) {
    Vide();
    return;
  }
  if (__bPrive()) {
    __Termine(static_cast<u32>(n));
    strblock::Header(m_psz)->dwFlags &= ~strblock::kFlagEndMarker;
    return;
  }
  // Other strings still use the longer text, so the shortened one is a copy. The method reports no
  // result: when the block cannot be made the string is left empty, with a null m_psz.
  T* old = m_psz;
  m_psz = nullptr;
  T* p = nullptr;
  if (__nNouveauBloc(&p, n, 0) == STRMEM_OK) {
    std::memcpy(p, old, static_cast<std::size_t>(n) * sizeof(T));
    m_psz = p;
    __Termine(static_cast<u32>(n));
  }
  __Libere(old);
}

template <typename T>
int CXYString<T>::nComplete(int n, char fill) requires std::is_same_v<T, char> {
  const int len = nGetLongueur();
  if (len >= n) {
    Tronque(n);
    return STRMEM_OK;
  }
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  const int r = __nPrepareModification(n, 0);
  if (r != STRMEM_OK) return r;
  std::memset(m_psz + len, fill, static_cast<std::size_t>(n - len));
  __Termine(static_cast<u32>(n));
  return STRMEM_OK;
}

// The result has n bytes, and those from position from on are overwritten with fill, even where
// text stood: "abcdef" with from = 2, n = 5 and '*' is cut to "abcde", then becomes "ab***". With
// from at or past n only the cut remains.
template <typename T>
int CXYString<T>::nComplete(int from, int n, char fill) requires std::is_same_v<T, char> {
  if (n < 0) return STRMEM_OK;
  if (n == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  const int len = nGetLongueur();
  if (from < 0) from = 0;
  if (from > len) from = len;   // never leave bytes between the old end and `from` unset
  if (len > n) {
    Tronque(n);
    if (m_psz == nullptr) return STRMEM_ERR_MEMOIRE;   // the private copy could not be made
  }
  const int r = __nPrepareModification(n, 0);
  if (r != STRMEM_OK) return r;
  if (from < n) std::memset(m_psz + from, fill, static_cast<std::size_t>(n - from));
  __Termine(static_cast<u32>(n));
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Ranges

template <typename T>
int CXYString<T>::Supprime(int from, int count) requires std::is_same_v<T, wchar_t> {
  const int len = nGetLongueur();
  if (m_psz == nullptr || from < 0 || from >= len || count <= 0) return STRMEM_OK;
  const int k = count < len - from ? count : len - from;
  if (k == len) {
    Vide();
    return STRMEM_OK;
  }
  const int r = __nPrepareModification(len, 0);
  if (r != STRMEM_OK) return r;
  std::memmove(m_psz + from, m_psz + from + k, static_cast<std::size_t>(len - from - k) * sizeof(T));
  __Termine(static_cast<u32>(len - k));
  return STRMEM_OK;
}

// from must lie inside the text, so this cannot append. "Hello" with from = 1, count = 3 and "i"
// has newLen 5 + 1 - 3 = 3: the tail "o" moves from 4 to 2 and the result is "Hio". The
// preparation asks for the larger of both lengths, because the tail is read at its old place,
// which a copy cut to newLen would lack.
template <typename T>
int CXYString<T>::Remplace(int from, int count, const wchar_t* text, int n) requires std::is_same_v<T, wchar_t> {
  const int len = nGetLongueur();
  if (m_psz == nullptr || from < 0 || from >= len) return STRMEM_OK;
  i64 textLen = n;
  if (text == nullptr) textLen = 0;
  else if (n == -1) textLen = Mesure(text);
  if (textLen < 0) textLen = 0;
  if (count < 0) count = 0;
  if (count > len - from) count = len - from;
  const i64 newLen = len + textLen - count;
  if (newLen == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (newLen > kLimite) return STRMEM_ERR_TROP_LONG;
  if (bDans(text, m_psz, nGetCapacite())) {
    // The text lives in the block about to be rewritten: work from a copy.
    CXYString copie;
    const int r = copie.nAffecteConversion(text, static_cast<int>(textLen));
    if (r != STRMEM_OK) return r;
    return Remplace(from, count, copie.m_psz, static_cast<int>(textLen));
  }
  const int r = __nPrepareModification(static_cast<int>(newLen > len ? newLen : len), 0);
  if (r != STRMEM_OK) return r;
  std::memmove(m_psz + from + textLen, m_psz + from + count, static_cast<std::size_t>(len - from - count) * sizeof(T));
  if (textLen > 0) std::memcpy(m_psz + from, text, static_cast<std::size_t>(textLen) * sizeof(T));
  __Termine(static_cast<u32>(newLen));
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Search and fields

template <typename T>
int CXYString<T>::nPos(const wchar_t* text, int from) const requires std::is_same_v<T, wchar_t> {
  if (text == nullptr || from < 0) return -1;
  const i64 textLen = Mesure(text);
  const i64 len = nGetLongueur();
  if (textLen == 0 || len < from + textLen) return -1;
  return static_cast<int>(Cherche<T>(m_psz, len, text, textLen, from));
}

// k counts from 0, and a negative k acts as 0. The search resumes after the whole occurrence, so
// matches do not overlap: in "a,b,c" occurrence 1 of "," is at 3.
template <typename T>
int CXYString<T>::nPosOcc(const wchar_t* text, int k, int from) const requires std::is_same_v<T, wchar_t> {
  if (text == nullptr || from < 0) return -1;
  const i64 textLen = Mesure(text);
  const i64 len = nGetLongueur();
  if (textLen == 0) return -1;
  i64 pos = from;
  for (int i = 0;; i++) {
    const i64 found = Cherche<T>(m_psz, len, text, textLen, pos);
    if (found < 0) return -1;
    if (i >= k) return static_cast<int>(found);
    pos = found + textLen;
  }
}

template <typename T>
int CXYString<T>::nNbOcc(const wchar_t* text, int n) const requires std::is_same_v<T, wchar_t> {
  if (text == nullptr) return 0;
  const i64 textLen = n == -1 ? Mesure(text) : n;
  if (textLen <= 0) return 0;
  const i64 len = nGetLongueur();
  int count = 0;
  for (i64 pos = Cherche<T>(m_psz, len, text, textLen, 0); pos >= 0; pos = Cherche<T>(m_psz, len, text, textLen, pos + textLen)) {
    count++;
  }
  return count;
}

// Finds field k, counted from 0, without copying: start points into text. With "a;b;c", ";" and k
// = 1 the loop steps over one separator to position 2, the next one is at 3 and the length is 1.
// Fewer than k separators give false. The text must be zero-terminated, since the searches run to
// its end.
template <typename T>
bool CXYString<T>::s_bExtraitChainePos(int k, const wchar_t* text, int len, const wchar_t* sep, const wchar_t*& start,
                                       int& fieldLen) requires std::is_same_v<T, wchar_t> {
  if (text == nullptr) return false;
  if (sep == nullptr || sep[0] == 0) {
    start = text;
    fieldLen = 0;
    return true;
  }
  const std::size_t sepLen = std::wcslen(sep);
  const wchar_t* p = text;
  for (int i = 0; i < k; i++) {
    const wchar_t* next = std::wcsstr(p, sep);
    if (next == nullptr) return false;
    p = next + sepLen;
  }
  start = p;
  const wchar_t* next = std::wcsstr(p, sep);
  if (next == nullptr) {
    fieldLen = static_cast<int>(std::wcslen(p));
  } else {
    const wchar_t* end = text + (len < 0 ? 0 : len);
    if (next < end) end = next;
    fieldLen = end > p ? static_cast<int>(end - p) : 0;
  }
  return true;
}

// A missing field and an empty one both give the empty string; s_bExtraitChainePos tells them
// apart.
template <typename T>
CXYString<T> CXYString<T>::clExtraitChaine(int k, const wchar_t* sep) const requires std::is_same_v<T, wchar_t> {
  CXYString result;
  const wchar_t* start = nullptr;
  int fieldLen = 0;
  if (m_psz != nullptr && s_bExtraitChainePos(k, m_psz, nGetLongueur(), sep, start, fieldLen)) {
    result.nAffecteConversion(start, fieldLen);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Replacement of every occurrence

template <typename T>
int CXYString<T>::RemplaceBinaire(const T* pattern, int patternLen, const T* repl, int replLen, int from) {
  // Two passes: the first counts the occurrences so that one block of the exact size can be made,
  // the second fills it. Occurrences before from are left alone, and matches do not overlap. When
  // nothing matches, the string keeps its block.
  if (m_psz == nullptr || pattern == nullptr || patternLen <= 0 || from < 0) return STRMEM_OK;
  const i64 len = nGetLongueur();
  if (len < static_cast<i64>(from) + patternLen) return STRMEM_OK;
  if (repl == nullptr || replLen < 0) replLen = 0;
  i64 k = 0;
  for (i64 pos = Cherche(m_psz, len, pattern, patternLen, from); pos >= 0;
       pos = Cherche(m_psz, len, pattern, patternLen, pos + patternLen)) {
    k++;
  }
  if (k == 0) return STRMEM_OK;
  // Replacing "-" by " - " in "a-b-c" finds k = 2 and gives 5 + 2 * (3 - 1) = 9. A null
  // replacement has length 0 and deletes the pattern.
  const i64 newLen = len + k * (static_cast<i64>(replLen) - patternLen);
  if (newLen == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (newLen > kLimite) return STRMEM_ERR_TROP_LONG;
  T* p = nullptr;
  const int r = __nNouveauBloc(&p, newLen, 0);
  if (r != STRMEM_OK) return r;
  const std::size_t unit = sizeof(T);
  T* dest = p;
  std::memcpy(dest, m_psz, static_cast<std::size_t>(from) * unit);
  dest += from;
  i64 pos = from;
  // This search must advance exactly as the counting one did, by patternLen past each match, or
  // the copies would not fit the size worked out from k.
  for (i64 found = Cherche(m_psz, len, pattern, patternLen, pos); found >= 0;
       found = Cherche(m_psz, len, pattern, patternLen, pos)) {
    std::memcpy(dest, m_psz + pos, static_cast<std::size_t>(found - pos) * unit);
    dest += found - pos;
    if (replLen > 0) std::memcpy(dest, repl, static_cast<std::size_t>(replLen) * unit);
    dest += replLen;
    pos = found + patternLen;
  }
  std::memcpy(dest, m_psz + pos, static_cast<std::size_t>(len - pos) * unit);
  // The old block is released last, as the pattern or the replacement may lie in it.
  T* old = m_psz;
  m_psz = p;
  __Termine(static_cast<u32>(newLen));
  __Libere(old);
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Separator, comparison, white space

template <typename T>
int CXYString<T>::__nConcatSeparateur(const T* sep, i64 sepLen, const T* text, i64 textLen, bool given, bool flag) {
  // A text inside this block would move or be overwritten: a share keeps it.
  CXYString tenu;
  // The share also makes the block no longer private, so nConcat copies it rather than writing in
  // place, and sep and text stay valid across both appends.
  if (bDans(sep, m_psz, nGetLongueur()) || bDans(text, m_psz, nGetLongueur())) tenu = *this;
  const i64 len = nGetLongueur();
  // The separator goes in unless the string already ends with it or the text begins with it: "a"
  // and "b" with ";" give "a;b", and so do "a;" with "b" and "a" with ";b". A given but empty text
  // adds nothing, while with no text at all the separator alone is added. With flag set, a string
  // without a block gets no separator.
  if (sepLen > 0 && (m_psz != nullptr || !flag)) {
    const bool finitPar = len >= sepLen && std::memcmp(m_psz + len - sepLen, sep, static_cast<std::size_t>(sepLen) * sizeof(T)) == 0;
    const bool autreCommencePar = textLen >= sepLen && std::memcmp(text, sep, static_cast<std::size_t>(sepLen) * sizeof(T)) == 0;
    if (!finitPar && (!given || (textLen > 0 && !autreCommencePar))) {
      const int r = nConcat(sep, static_cast<int>(sepLen));
      if (r != STRMEM_OK) return r;
    }
  }
  return textLen > 0 ? nConcat(text, static_cast<int>(textLen)) : STRMEM_OK;
}

template <typename T>
int CXYString<T>::nConcatSeparateur(const wchar_t* sep, const wchar_t* text, int n, bool flag)
    requires std::is_same_v<T, wchar_t> {
  const i64 sepLen = sep != nullptr ? Mesure(sep) : 0;
  return __nConcatSeparateur(sep, sepLen, text, text != nullptr && n > 0 ? n : 0, text != nullptr, flag);
}

template <typename T>
int CXYString<T>::nConcatSeparateur(const CXYString* pclSep, const CXYString* pclAutre, signed char bSansSepSiVide) {
  // Shares held for the work: either may be this string.
  const CXYString sep(pclSep != nullptr ? *pclSep : CXYString());
  const CXYString autre(pclAutre != nullptr ? *pclAutre : CXYString());
  return __nConcatSeparateur(sep.pszGet(), sep.nGetLongueur(), autre.pszGet(), autre.nGetLongueur(), pclAutre != nullptr,
                             bSansSepSiVide != 0);
}

template <typename T>
int CXYString<T>::s_nCompareBinaire(const CXYString& a, const CXYString& b, int n) {
  // When both texts have n characters or more, just the first n count; otherwise n is ignored and
  // the whole texts are compared, so "abc" and "abcdef" with n = 5 give -1. The order is that of
  // the bytes: on a little-endian machine U+0100 comes before U+00FF.
  const i64 la = a.nGetLongueur();
  const i64 lb = b.nGetLongueur();
  if (n >= 0 && la >= n && lb >= n) {
    return Signe(std::memcmp(a.pszGet(), b.pszGet(), static_cast<std::size_t>(n) * sizeof(T)));
  }
  const i64 common = la < lb ? la : lb;
  const int r = Signe(std::memcmp(a.pszGet(), b.pszGet(), static_cast<std::size_t>(common) * sizeof(T)));
  if (r != 0) return r;
  return la > lb ? 1 : (la < lb ? -1 : 0);
}

// Compacts in place: kept never passes i, so a character is read before its place can be
// overwritten. "a b c" ends with kept = 3, and a text of white space alone ends as the empty
// string without a block.
template <typename T>
int CXYString<T>::SansBlancDedans() requires std::is_same_v<T, wchar_t> {
  const int len = nGetLongueur();
  if (len < 1) return STRMEM_OK;
  const int r = __nPrepareModification(len, 0);
  if (r != STRMEM_OK) return r;
  int kept = 0;
  for (int i = 0; i < len; i++) {
    const wchar_t c = m_psz[i];
    if (!std::iswspace(static_cast<std::wint_t>(c))) m_psz[kept++] = c;
  }
  __FixeLongueur(kept);
  return STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Mapping and formatting

template <typename T>
int CXYString<T>::MapString(unsigned int mode) {
  const int len = nGetLongueur();
  if (len < 1) return STRMEM_OK;
  const int r = __nPrepareModification(len, 0);
  if (r != STRMEM_OK) return r;
  // In place: a mapping only keeps or drops characters, writing each one at
  // or before the place it is read from, and stops within len + 1 characters.
  const int mapped = STR_nMapStringEx(mode, m_psz, static_cast<unsigned long>(len) + 1, m_psz, len);
  if (mapped >= 0) Tronque(mapped);
  return STRMEM_OK;
}

namespace {
// Upper bound of the formatted length, read from a copy of the arguments.
long BorneFormat(const wchar_t* format, va_list args) {
  // The formatting that follows walks the same args again, so the measuring must work on a copy.
  va_list copie;
  va_copy(copie, args);
  const long n = STRG_nCalculeLongueurPrintf<wchar_t>(format, copie);
  va_end(copie);
  return n < 0 ? 0 : n;
}
}  // namespace

// The block is sized for the upper bound plus a terminator, and the length is then read back from
// what was written. The old text is dropped before the arguments are read, so none of them may
// point into this string's block.
template <typename T>
int CXYString<T>::nPrintfArgList(const wchar_t* format, va_list args) requires std::is_same_v<T, wchar_t> {
  Vide();
  if (format == nullptr) return STRMEM_OK;
  const long bound = BorneFormat(format, args);
  if (bound >= kLimite) return STRMEM_ERR_TROP_LONG;
  T* p = nullptr;
  const int r = __nNouveauBloc(&p, bound + 1, 0);
  if (r != STRMEM_OK) return r;
  m_psz = p;
  vsnwprintfWin(m_psz, static_cast<unsigned long>(bound) + 1, format, args);
  __FixeLongueur(static_cast<int>(std::wcslen(m_psz)));
  return STRMEM_OK;
}

// The formatted text is written over the old terminator: with 3 characters and a bound of 10, room
// for 14 is prepared, and "42" brings the length to 5. The arguments must not point into this
// block, which the preparation may move.
template <typename T>
int CXYString<T>::nAddPrintfArgList(const wchar_t* format, va_list args) requires std::is_same_v<T, wchar_t> {
  if (format == nullptr) return STRMEM_OK;
  const long bound = BorneFormat(format, args);
  const i64 len = nGetLongueur();
  if (len + bound + 1 > kLimite) return STRMEM_ERR_TROP_LONG;
  const int r = __nPrepareModification(static_cast<int>(len + bound + 1), 0);
  if (r != STRMEM_OK) return r;
  vsnwprintfWin(m_psz + len, static_cast<unsigned long>(bound) + 1, format, args);
  __FixeLongueur(static_cast<int>(len + std::wcslen(m_psz + len)));
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::printf(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t> {
  va_list args;
  va_start(args, format);
  const int r = nPrintfArgList(format, args);
  va_end(args);
  return r;
}

template <typename T>
int CXYString<T>::nPrintf(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t> {
  va_list args;
  va_start(args, format);
  const int r = nPrintfArgList(format, args);
  va_end(args);
  return r;
}

template <typename T>
int CXYString<T>::nAddPrintf(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t> {
  va_list args;
  va_start(args, format);
  const int r = nAddPrintfArgList(format, args);
  va_end(args);
  return r;
}

template <typename T>
CXYStringFormat<T>::CXYStringFormat(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t> {
  va_list args;
  va_start(args, format);
  this->nPrintfArgList(format, args);
  va_end(args);
}

// ---------------------------------------------------------------------------
// The language's string functions

namespace {

// A length argument: -1 (or any negative) measures the text.
template <typename T>
i64 Longueur(const T* text, int n) {
  if (text == nullptr) return 0;
  return n < 0 ? Mesure(text) : n;
}

template <typename T>
const T* pCherche(const T* p, T c, bool bDernier) {
  if constexpr (std::is_same_v<T, char>) {
    return bDernier ? std::strrchr(p, c) : std::strchr(p, c);
  } else {
    return bDernier ? std::wcsrchr(p, c) : std::wcschr(p, c);
  }
}

int nCompareCharSouple(char a, char b) { return STR_nCompareCharSoupleA(a, b); }
int nCompareCharSouple(wchar_t a, wchar_t b) { return STR_nCompareCharSoupleW(a, b); }

// A text without its leading (and trailing) U+0020.
template <typename T>
void SansEspaces(const T*& p, i64& n, bool bDebut, bool bFin) {
  if (bDebut) {
    while (n > 0 && *p == ' ') {
      ++p;
      --n;
    }
  }
  if (bFin) {
    while (n > 0 && p[n - 1] == ' ') --n;
  }
}

// n characters of a and b compared softly; the first difference.
template <typename T>
int nCompareSoupleN(const T* a, const T* b, i64 n) {
  for (i64 i = 0; i < n; ++i) {
    const int r = nCompareCharSouple(a[i], b[i]);
    if (r != 0) return r;
  }
  return 0;
}

// A text mapped without case, accents, punctuation and spaces: on the stack
// up to 256 characters, else on the heap (p() is null when it refuses).
template <typename T>
class CTexteTresSouple {
 public:
  CTexteTresSouple(const T* text, i64 n) {
    // m_tab also holds the terminator, so 255 characters are the longest text kept on the stack
    // and 256 already go to the heap.
    if (n >= kPile) m_p = static_cast<T*>(XMALLOC_pNew_(static_cast<unsigned long>(n + 1) * sizeof(T)));
    if (m_p == nullptr) return;
    m_p[0] = 0;
    const int nMappe = n > 0 ? STR_nMapStringEx(STRMAP_SANS_PONCTUATION | STRMAP_STANDARD, m_p, static_cast<unsigned long>(n) + 1, text, static_cast<long>(n)) : 0;
    // A negative result or one above n counts as an empty text, which keeps the terminator written
    // next inside the buffer.
    m_n = nMappe > 0 && nMappe <= n ? nMappe : 0;
    m_p[m_n] = 0;
  }
  ~CTexteTresSouple() {
    if (m_p != m_tab) XMALLOC_Del_(m_p);
  }
  CTexteTresSouple(const CTexteTresSouple&) = delete;
  CTexteTresSouple& operator=(const CTexteTresSouple&) = delete;
  const T* p() const { return m_p; }
  i64 n() const { return m_n; }

 private:
  static constexpr i64 kPile = 256;
  T m_tab[kPile];
  T* m_p = m_tab;
  i64 m_n = 0;
};

template <typename T>
int nCompareMappe(const T* a, i64 la, const T* b, i64 lb) {
  const int r = Signe(std::memcmp(a, b, static_cast<std::size_t>(la < lb ? la : lb) * sizeof(T)));
  if (r != 0) return r;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

}  // namespace

template <typename T>
int CXYString<T>::__nPrepareGarde(int n) {
  // A failed preparation empties a shared string, so a second share is held and put back. Whether
  // the block is private is asked before that share exists: taken earlier, it would make the block
  // look shared and force a copy.
  if (m_psz == nullptr || __bPrive()) return __nPrepareModification(n, 0);
  const CXYString tenu(*this);
  const int r = __nPrepareModification(n, 0);
  if (r != STRMEM_OK) *this = tenu;
  return r;
}

template <typename T>
int CXYString<T>::nRepete(const T* pszTexte, int nLg, int nFois) {
  const i64 n = Longueur(pszTexte, nLg);
  if (nFois <= 0 || n == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n * nFois > kLimite) return STRMEM_ERR_TROP_LONG;
  // A new block first: the text may be this string's.
  T* p = nullptr;
  const int r = __nNouveauBloc(&p, n * nFois, 0);
  if (r != STRMEM_OK) return r;
  // Copy i starts at i * n: "ab" repeated 3 times fills 0, 2 and 4, for a length of 6.
  for (i64 i = 0; i < nFois; ++i) std::memcpy(p + i * n, pszTexte, static_cast<std::size_t>(n) * sizeof(T));
  T* old = m_psz;
  m_psz = p;
  __Termine(static_cast<u32>(n * nFois));
  __Libere(old);
  return STRMEM_OK;
}

// The position is clamped: a negative one inserts at the start, one past the end appends. For
// "abcd" with "XY" at 2, the tail "cd" moves from 2 to 4 and the result is "abXYcd". Because the
// preparation goes through __nPrepareGarde, a failure leaves the text as it was.
template <typename T>
int CXYString<T>::nInsere(int nPos, const T* pszTexte, int nLg) {
  if (nLg < 1 || pszTexte == nullptr) return STRMEM_OK;
  if (m_psz == nullptr) return nAffecteConversion(pszTexte, nLg);
  const i64 len = nGetLongueur();
  const i64 pos = nPos < 0 ? 0 : (nPos > len ? len : nPos);
  if (len + nLg > kLimite) return STRMEM_ERR_TROP_LONG;
  // A text inside this block is kept readable by a share: the block is then
  // copied rather than changed in place.
  CXYString tenu;
  if (bDans(pszTexte, m_psz, len)) tenu = *this;
  const int r = __nPrepareGarde(static_cast<int>(len + nLg));
  if (r != STRMEM_OK) return r;
  std::memmove(m_psz + pos + nLg, m_psz + pos, static_cast<std::size_t>(len - pos) * sizeof(T));
  std::memcpy(m_psz + pos, pszTexte, static_cast<std::size_t>(nLg) * sizeof(T));
  strblock::Header(m_psz)->dwFlags &= ~strblock::kFlagEndMarker;
  __Termine(static_cast<u32>(len + nLg));
  return STRMEM_OK;
}

// A negative length, or one past the end, means up to the end: "Bonjour" with nPos = 3 gives
// "jour" for -1 and "jo" for 2.
template <typename T>
int CXYString<T>::nMilieu(CXYString& clDest, int nPos, int nLg) const {
  const int len = nGetLongueur();
  if (nPos < 0 || nPos >= len || nLg == 0) {
    clDest.Vide();
    return STRMEM_OK;
  }
  if (nLg < 0 || nLg > len - nPos) nLg = len - nPos;
  if (nLg == len) {
    clDest = *this;
    return STRMEM_OK;
  }
  // Built apart, because clDest may be this very string, whose block is still being read.
  CXYString partie;
  const int r = partie.nAffecteConversion(m_psz + nPos, nLg);
  clDest = std::move(partie);   // empty after a failure
  return r;
}

// A negative nLg gives the whole text, as in nMilieu. The result code is not passed on: a failure
// gives an empty string.
template <typename T>
CXYString<T> CXYString<T>::clGauche(int nLg) const {
  CXYString partie;
  nMilieu(partie, 0, nLg);
  return partie;
}

template <typename T>
CXYString<T> CXYString<T>::clMilieu(int nPos, int nLg) const {
  CXYString partie;
  nMilieu(partie, nPos, nLg);
  return partie;
}

template <typename T>
int CXYString<T>::nPos(const CXYString* pclCherche, int nDebut) const requires std::is_same_v<T, wchar_t> {
  if (pclCherche == nullptr || nDebut < 0) return -1;
  const i64 tl = pclCherche->nGetLongueur();
  const i64 len = nGetLongueur();
  if (tl == 0 || len < nDebut + tl) return -1;
  return static_cast<int>(Cherche<T>(m_psz, len, pclCherche->m_psz, tl, nDebut));
}

// nDebut is the highest start position tried, and the search goes down from there; a negative one
// or one past the end starts at the last place where the pattern fits. In "abcabc", "abc" is found
// at 0 for nDebut = 2 and at 3 for -1.
template <typename T>
int CXYString<T>::nPosFin(const CXYString* pclCherche, int nDebut) const {
  const i64 tl = pclCherche != nullptr ? pclCherche->nGetLongueur() : 0;
  const i64 len = nGetLongueur();
  if (tl == 0 || len < tl) return -1;
  i64 i = nDebut < 0 || nDebut >= len ? len - 1 : nDebut;
  if (i > len - tl) i = len - tl;
  for (; i >= 0; --i) {
    if (std::memcmp(m_psz + i, pclCherche->m_psz, static_cast<std::size_t>(tl) * sizeof(T)) == 0) return static_cast<int>(i);
  }
  return -1;
}

namespace {
// The start of the text up to the last (first) c goes to s; the result
// points past that c. Without c, s is emptied and the text returned.
template <typename T>
const T* pszDebutExistant(CXYString<T>& s, const T* pszTexte, T c, bool bDernier) {
  // With "a.b.c" and '.', the last one gives s = "a.b" and returns "c", the first gives s = "a"
  // and returns "b.c". The result points into pszTexte, so that text must outlive it.
  const T* p = pszTexte != nullptr && c != 0 ? pCherche(pszTexte, c, bDernier) : nullptr;
  if (p == nullptr) {
    s.Vide();
    return pszTexte;
  }
  s.nAffecteConversion(pszTexte, static_cast<int>(p - pszTexte));
  return p + 1;
}
}  // namespace

template <typename T>
const T* CXYString<T>::pszSetDebutDernierExistant(const T* pszTexte, T c) requires std::is_same_v<T, wchar_t> {
  return pszDebutExistant(*this, pszTexte, c, true);
}

template <typename T>
const T* CXYString<T>::pszSetDebutPremierExistant(const T* pszTexte, T c) requires std::is_same_v<T, char> {
  return pszDebutExistant(*this, pszTexte, c, false);
}

template <typename T>
int CXYString<T>::nAffecteStandard(const T* pszTexte, int nLg) requires std::is_same_v<T, wchar_t> {
  const int r = nAffecteConversion(pszTexte, nLg);
  if (r != STRMEM_OK) return r;
  return MapString(STRMAP_STANDARD);   // an empty mapping empties the string
}

template <typename T>
int CXYString<T>::nConcatSansInit(CXYString* pclA, const CXYString* pclB, unsigned int nOptions) {
  // This string is emptied before the lengths are read, so neither pclA nor pclB may be this
  // string. Null arguments count as empty.
  Vide();
  const i64 la = pclA != nullptr ? pclA->nGetLongueur() : 0;
  const i64 lb = pclB != nullptr ? pclB->nGetLongueur() : 0;
  if (la == 0) {
    if (lb != 0) *this = *pclB;
    return STRMEM_OK;
  }
  // Bit 0 lets this string take over A's private block and append B there, without a new block
  // when the capacity suffices; A is then empty on success. Without the bit both sources stay as
  // they were and the joined text gets a block of its own.
  if ((nOptions & 1) != 0) {
    const bool bDeplace = pclA->__bPrive();   // a private block moves over, a shared one is shared
    if (bDeplace) {
      m_psz = pclA->m_psz;
      pclA->m_psz = nullptr;
    } else {
      *this = *pclA;
    }
    const int r = lb != 0 ? nConcat(*pclB) : STRMEM_OK;
    if (r != STRMEM_OK) {
      // A failed append leaves the block as it was: A gets it back.
      if (bDeplace) {
        pclA->m_psz = m_psz;
        m_psz = nullptr;
      } else {
        Vide();
      }
    }
    return r;
  }
  if (lb == 0) {
    *this = *pclA;
    return STRMEM_OK;
  }
  if (la + lb > kLimite) return STRMEM_ERR_TROP_LONG;
  T* p = nullptr;
  const int r = __nNouveauBloc(&p, la + lb, 0);
  if (r != STRMEM_OK) return r;
  std::memcpy(p, pclA->m_psz, static_cast<std::size_t>(la) * sizeof(T));
  std::memcpy(p + la, pclB->m_psz, static_cast<std::size_t>(lb) * sizeof(T));
  m_psz = p;
  strblock::Header(m_psz)->dwFlags = pclB->dwGetFlags() & strblock::kFlagEndMarker;
  __Termine(static_cast<u32>(la + lb));
  return STRMEM_OK;
}

// Leading spaces go first, then COMPARAISON_COMMENCE cuts p1 to the length of p2, then trailing
// spaces go. The order matters: "Bon jour" against "Bon " is cut to "Bon ", both lose their last
// space and the result is 0. A text of spaces alone counts as empty. Options other than
// COMPARAISON_COMMENCE compare the whole texts.
template <typename T>
int CXYString<T>::__s_nCompareSouple(const T* p1, int n1, const T* p2, int n2, EOptionComparaison eOption) {
  i64 l1 = Longueur(p1, n1);
  i64 l2 = Longueur(p2, n2);
  SansEspaces(p1, l1, true, false);
  SansEspaces(p2, l2, true, false);
  if (eOption == COMPARAISON_COMMENCE && l1 > l2) l1 = l2;
  if (l1 == 0) return l2 == 0 ? 0 : -1;
  if (l2 == 0) return 1;
  SansEspaces(p1, l1, false, true);
  SansEspaces(p2, l2, false, true);
  const int r = nCompareSoupleN(p1, p2, l1 < l2 ? l1 : l2);
  if (r != 0) return r;
  return l1 < l2 ? -1 : (l1 > l2 ? 1 : 0);
}

template <typename T>
bool CXYString<T>::__s_bContientSouple(const T* p1, int n1, const T* p2, int n2) {
  i64 l1 = Longueur(p1, n1);
  i64 l2 = Longueur(p2, n2);
  SansEspaces(p1, l1, true, true);
  SansEspaces(p2, l2, true, true);
  if (l2 == 0) return true;
  for (i64 i = 0; i + l2 <= l1; ++i) {
    if (nCompareSoupleN(p1 + i, p2, l2) == 0) return true;
  }
  return false;
}

// Leading spaces of p1 are kept, as they do not change its end: "Bonjour " against "jour" compares
// from 7 - 4 = 3. The length test comes first, so the start never falls before p1.
template <typename T>
bool CXYString<T>::__s_bTermineParSouple(const T* p1, int n1, const T* p2, int n2) {
  i64 l1 = Longueur(p1, n1);
  i64 l2 = Longueur(p2, n2);
  SansEspaces(p1, l1, false, true);
  SansEspaces(p2, l2, true, true);
  if (l2 == 0) return true;
  return l1 >= l2 && nCompareSoupleN(p1 + l1 - l2, p2, l2) == 0;
}

// Both texts are mapped first and then compared as bytes. 0 means that the condition holds; the
// other values are an order for COMPARAISON_EGAL, but for COMPARAISON_CONTIENT they just say too
// short (-1) or not found (1).
template <typename T>
int CXYString<T>::__s_nCompareTresSouple(const T* p1, int n1, const T* p2, int n2, EOptionComparaison eOption) {
  const CTexteTresSouple<T> a(p1, Longueur(p1, n1));
  const CTexteTresSouple<T> b(p2, Longueur(p2, n2));
  // A buffer that could not be made is reported as -1, that is, as a mismatch.
  if (a.p() == nullptr || b.p() == nullptr) return -1;
  const i64 la = a.n();
  const i64 lb = b.n();
  switch (eOption) {
    case COMPARAISON_EGAL:
      return nCompareMappe(a.p(), la, b.p(), lb);
    case COMPARAISON_COMMENCE:
      // a is cut to the length of b: "BONJOUR" against "BON" compares three characters and gives
      // 0.
      return nCompareMappe(a.p(), la < lb ? la : lb, b.p(), lb);
    case COMPARAISON_TERMINE:
      return la >= lb ? nCompareMappe(a.p() + la - lb, lb, b.p(), lb) : -1;
    case COMPARAISON_CONTIENT:
      if (la < lb) return -1;
      // lb == 0 is tested first, because Cherche reads the first character of the pattern.
      return lb == 0 || Cherche<T>(a.p(), la, b.p(), lb, 0) >= 0 ? 0 : 1;
  }
  return 0;
}

// Calls the visitor with a field, its index from 0 and its length; the fields are ranges of the
// text, not zero-terminated pieces. Each character of pszSeparateurs is a separator by itself:
// "a,b;c" with ",;" gives three visits. eSuite turns the visitor's answers 1 and 2 into 1, keeps 3
// and makes the others 0, and only 1 lets the walk go on.
template <typename T>
int CXYString<T>::s_eParcoursExtraitChaineParmi(const T* pszTexte, int nLg, const T* pszSeparateurs,
                                                IVisiteurExtraitChaine& visiteur) requires std::is_same_v<T, wchar_t> {
  const auto eSuite = [](int r) { return r == 1 || r == 2 ? 1 : (r == 3 ? 3 : 0); };
  const T* p = pszTexte != nullptr ? pszTexte : ChaineVide;
  i64 reste = Longueur(p, nLg);
  int nIndice = 0;
  if (pszSeparateurs != nullptr && pszSeparateurs[0] != 0) {
    // The last field is visited after the loop, so "a," gives "a" and then an empty field, and an
    // empty text still gives one visit.
    while (reste > 0) {
      i64 k = 0;
      // A zero character of the text is no separator (wcschr would find the
      // set's own terminator).
      while (k < reste && (p[k] == 0 || std::wcschr(pszSeparateurs, p[k]) == nullptr)) ++k;
      if (k == reste) break;
      const int e = eSuite(visiteur.vnVisite(nIndice++, p, static_cast<int>(k)));
      if (e != 1) return e;
      p += k + 1;
      reste -= k + 1;
    }
  }
  return eSuite(visiteur.vnVisite(nIndice, p, static_cast<int>(reste)));
}

// The member bodies are in this file, so it must instantiate what other files use. This line emits
// the wide class, apart from members whose requires clause excludes wchar_t, and has to follow
// their definitions.
template class CXYString<wchar_t>;
template class CXYStringFormat<wchar_t>;

// For char the members are listed one by one: a member defined here and called on CXYString<char>
// elsewhere links only when it has its line, so a new one needs a line too.
template int CXYString<char>::__nNouveauBloc(char**, i64, unsigned int);
template int CXYString<char>::__nRealloue(i64, unsigned int);
template void CXYString<char>::__Termine(u32) noexcept;
template int CXYString<char>::__nAlloueBloc(int, unsigned int);
template void CXYString<char>::__FixeLongueur(int) noexcept;
template int CXYString<char>::nAffecteConversion(const char*, int);
template int CXYString<char>::__nPrepareModification(int, unsigned int);
template int CXYString<char>::nConcat(const char*, int);
template int CXYString<char>::nConcat(const CXYString<char>&);
template int CXYString<char>::nPrepend(const char*, int);
template void CXYString<char>::Tronque(int) noexcept;
template int CXYString<char>::nComplete(int, char);
template int CXYString<char>::nComplete(int, int, char);
template int CXYString<char>::RemplaceBinaire(const char*, int, const char*, int, int);
template int CXYString<char>::s_nCompareBinaire(const CXYString<char>&, const CXYString<char>&, int);
template int CXYString<char>::MapString(unsigned int);
template int CXYString<char>::__nPrepareGarde(int);
template int CXYString<char>::__nConcatSeparateur(const char*, i64, const char*, i64, bool, bool);
template int CXYString<char>::nConcatSeparateur(const CXYString<char>*, const CXYString<char>*, signed char);
template int CXYString<char>::nRepete(const char*, int, int);
template int CXYString<char>::nInsere(int, const char*, int);
template int CXYString<char>::nMilieu(CXYString<char>&, int, int) const;
template CXYString<char> CXYString<char>::clGauche(int) const;
template CXYString<char> CXYString<char>::clMilieu(int, int) const;
template int CXYString<char>::nPosFin(const CXYString<char>*, int) const;
template const char* CXYString<char>::pszSetDebutPremierExistant(const char*, char);
template int CXYString<char>::nConcatSansInit(CXYString<char>*, const CXYString<char>*, unsigned int);
template int CXYString<char>::__s_nCompareSouple(const char*, int, const char*, int, EOptionComparaison);
template bool CXYString<char>::__s_bContientSouple(const char*, int, const char*, int);
template bool CXYString<char>::__s_bTermineParSouple(const char*, int, const char*, int);
template int CXYString<char>::__s_nCompareTresSouple(const char*, int, const char*, int, EOptionComparaison);

}  // namespace vj
