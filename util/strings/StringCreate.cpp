/*
 * Builds malloc-compatible strings out of three internal templates: pAlloue reserves the room,
 * pszJoint joins whole texts and pszDebut takes a bounded beginning. The exported functions mostly
 * choose a character type and pass bLeve, which decides between a null return and std::bad_alloc.
 * New buffers come from pAlloue, so its overflow check covers them, while resizing goes through
 * bResize with a check of its own. No state is kept between calls; the caller owns each result and
 * hands it back to one of the STR_Delete functions.
 */
#include "util/strings/StringCreate.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <limits>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {
namespace {

std::size_t nLongueur(const char* p) { return p != nullptr ? std::strlen(p) : 0; }
std::size_t nLongueur(const wchar_t* p) { return p != nullptr ? std::wcslen(p) : 0; }

// Room for n characters and the terminator; null (or std::bad_alloc when
// bLeve) when memory runs out or the size cannot be represented.
template <class T>
T* pAlloue(std::size_t n, bool bLeve) {
  // This bound keeps (n + 1) * sizeof(T) from wrapping. With a 64-bit size_t and 4-byte
  // characters, n may reach 2^62 - 2, which asks for 2^64 - 4 bytes; one more would wrap to 0 and
  // give a tiny buffer.
  if (n >= std::numeric_limits<std::size_t>::max() / sizeof(T)) {
    if (bLeve) throw std::bad_alloc();
    return nullptr;
  }
  const std::size_t nOctets = (n + 1) * sizeof(T);
  return static_cast<T*>(bLeve ? XXMALLOC_pNew_(nOctets) : XMALLOC_pNew_(nOctets));
}

// The concatenation of the given texts.
template <class T>
T* pszJoint(std::initializer_list<const T*> textes, bool bLeve) {
  // The lengths are summed before anything is allocated, so one buffer of the final size is
  // enough. When the texts are all absent or empty the total is 0 and the result is still a valid
  // empty string.
  std::size_t nTotal = 0;
  for (const T* p : textes) nTotal += nLongueur(p);
  T* pszRes = pAlloue<T>(nTotal, bLeve);
  if (pszRes == nullptr) return nullptr;
  std::size_t nPos = 0;
  for (const T* p : textes) {
    const std::size_t n = nLongueur(p);
    // An absent text has length 0 and a null pointer, which must not be handed to memcpy even for
    // zero bytes.
    if (n != 0) std::memcpy(pszRes + nPos, p, n * sizeof(T));
    nPos += n;
  }
  pszRes[nPos] = 0;
  return pszRes;
}

template <class T>
T* pszDebut(std::size_t n, const T* psz, bool bLeve) {
  T* pszRes = pAlloue<T>(n, bLeve);
  if (pszRes == nullptr) return nullptr;
  std::size_t i = 0;
  if (psz != nullptr) {
    // The terminator is tested as the copy advances, so a source shorter than n is not read past
    // its end, and one without a terminator is acceptable if it holds n characters.
    for (; i < n && psz[i] != 0; ++i) pszRes[i] = psz[i];
  }
  // The bound is i <= n because index n is the terminator's place. For n = 5 and "ab", indexes 2
  // to 5 are all set to zero.
  for (; i <= n; ++i) pszRes[i] = 0;
  return pszRes;
}

// Reads character i through a byte pointer and memcpy, since dereferencing a misaligned wchar_t
// pointer is undefined and faults on some processors.
wchar_t nLitNonAligne(const wchar_t* psz, std::size_t i) {
  wchar_t c;
  std::memcpy(&c, reinterpret_cast<const unsigned char*>(psz) + i * sizeof(wchar_t), sizeof(wchar_t));
  return c;
}

template <class T>
bool bResize(T** ppsz, long n) {
  if (ppsz == nullptr || n < 0) return false;
  // A count of 0 becomes 1 so that a zero-byte reallocation, whose result varies between C
  // libraries, is not requested.
  const std::size_t nCar = n == 0 ? 1 : static_cast<std::size_t>(n);
  if (nCar > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
  // The result goes into p first: writing it straight to *ppsz would lose the caller's block when
  // the reallocation fails.
  void* p = XMALLOC_pResize_(*ppsz, nCar * sizeof(T));
  if (p == nullptr) return false;
  *ppsz = static_cast<T*>(p);
  return true;
}

}  // namespace

wchar_t* STR_pszCreate(unsigned long n) { return pAlloue<wchar_t>(n, false); }
wchar_t* STR_pszCreateW(unsigned long n) { return pAlloue<wchar_t>(n, false); }
char* STR_pszCreateA(unsigned long n) { return pAlloue<char>(n, false); }
wchar_t* STR_xpszCreate(unsigned long n) { return pAlloue<wchar_t>(n, true); }

template <class T>
T* STRG_pszCreate(unsigned long n) {
  return pAlloue<T>(n, false);
}
// The template's body is visible only here, so these two instantiations are what other sources
// link against; a further character type needs its own line.
template char* STRG_pszCreate<char>(unsigned long);
template wchar_t* STRG_pszCreate<wchar_t>(unsigned long);

wchar_t* STR_pszCreate(const wchar_t* psz) { return pszJoint({psz}, false); }
wchar_t* STR_pszCreateW(const wchar_t* psz) { return pszJoint({psz}, false); }
char* STR_pszCreateA(const char* psz) { return pszJoint({psz}, false); }
wchar_t* STR_xpszCreate(const wchar_t* psz) { return pszJoint({psz}, true); }
char* STR_xpszCreateA(const char* psz) { return pszJoint({psz}, true); }

wchar_t* STR_pszCreate(unsigned long n, const wchar_t* psz) { return pszDebut(n, psz, false); }
wchar_t* STR_pszCreateW(unsigned long n, const wchar_t* psz) { return pszDebut(n, psz, false); }
char* STR_pszCreateA(unsigned long n, const char* psz) { return pszDebut(n, psz, false); }
wchar_t* STR_xpszCreate(unsigned long n, const wchar_t* psz) { return pszDebut(n, psz, true); }

wchar_t* STR_pszCreateW(const wchar_t* psz1, const wchar_t* psz2) { return pszJoint({psz1, psz2}, false); }
char* STR_pszCreateA(const char* psz1, const char* psz2) { return pszJoint({psz1, psz2}, false); }
wchar_t* STR_xpszCreate(const wchar_t* psz1, const wchar_t* psz2) { return pszJoint({psz1, psz2}, true); }

wchar_t* STR_pszConcat(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  return pszJoint({psz1, psz2, psz3}, false);
}

wchar_t* STR_xpszConcat(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  return pszJoint({psz1, psz2, psz3}, true);
}

// The dot is an ordinary member of the list, so it is written even when both texts are absent,
// giving ".".
wchar_t* STR_pszConcatPoint(const wchar_t* psz1, const wchar_t* psz2) { return pszJoint({psz1, L".", psz2}, false); }
wchar_t* STR_xpszConcatPoint(const wchar_t* psz1, const wchar_t* psz2) { return pszJoint({psz1, L".", psz2}, true); }

// Measures the text with unaligned reads, then lets the counted overload copy it; the source must
// therefore be terminated.
wchar_t* STR_pszCreateW_UNALIGNED(const wchar_t* psz) {
  std::size_t n = 0;
  if (psz != nullptr) {
    while (nLitNonAligne(psz, n) != 0) ++n;
  }
  return STR_pszCreateW_UNALIGNED(n, psz);
}

wchar_t* STR_pszCreateW_UNALIGNED(unsigned long n, const wchar_t* psz) {
  wchar_t* pszRes = pAlloue<wchar_t>(n, false);
  if (pszRes == nullptr) return nullptr;
  std::size_t i = 0;
  if (psz != nullptr) {
    for (; i < n; ++i) {
      const wchar_t c = nLitNonAligne(psz, i);
      if (c == 0) break;
      pszRes[i] = c;
    }
  }
  // Unlike pszDebut, this writes a single terminator after the last character copied and leaves
  // the rest of the buffer uninitialised.
  pszRes[i] = 0;
  return pszRes;
}

void STR_Delete(wchar_t* psz) { std::free(psz); }
void STR_DeleteW(wchar_t* psz) { std::free(psz); }
void STR_DeleteA(char* psz) { std::free(psz); }

bool STR_bRedefine(wchar_t** ppsz, const wchar_t* psz) {
  wchar_t* pszNouveau = STR_pszCreate(psz);  // before the release: psz may be *ppsz
  // The old string is released even when the copy failed, so *ppsz is then null rather than the
  // former text.
  std::free(*ppsz);
  *ppsz = pszNouveau;
  return pszNouveau != nullptr;
}

wchar_t* STR_xRedefine(wchar_t** ppsz, const wchar_t* psz) {
  // If this throws, nothing has been released yet and *ppsz still holds its old string.
  wchar_t* pszNouveau = STR_xpszCreate(psz);
  std::free(*ppsz);
  *ppsz = pszNouveau;
  return pszNouveau;
}

bool STR_bResizeW(wchar_t** ppsz, long n) { return bResize(ppsz, n); }
bool STR_bResizeA(char** ppsz, long n) { return bResize(ppsz, n); }

void STR_xResize(wchar_t** ppsz, long n) {
  // Each refusal by bResize ends up here, so a negative count or a null ppsz also raises
  // std::bad_alloc.
  if (!bResize(ppsz, n)) throw std::bad_alloc();
}

}  // namespace vj
