/*
 * Copies, appends and pads zero-terminated text in buffers of fixed size, cutting what does not
 * fit. Sizes count characters including the terminator, while returned counts exclude it.
 * Appending finds the end of the existing text and then runs the copy on the remaining room, so
 * both follow the same cutting rules.
 */
#include "util/strings/StringCopy.h"

#include <cstring>
#include <cwchar>

namespace vj {
namespace {

// The search stops after n characters, so a source without a terminator is not read beyond its
// count.
std::size_t nLongueurMax(const char* p, std::size_t n) { return ::strnlen(p, n); }
std::size_t nLongueurMax(const wchar_t* p, std::size_t n) { return ::wcsnlen(p, n); }

// The count to copy: the source's length for -1, 0 for an empty source or a
// count below -1 or 0, else the smaller of n and the length.
template <class T>
std::size_t nACopier(const T* pszSrc, long n) {
  if (pszSrc == nullptr || n == 0 || n < -1) return 0;
  return nLongueurMax(pszSrc, n == -1 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(n));
}

template <class T>
long nCopie(T* pDest, unsigned long nSize, const T* pszSrc, long n) {
  if (pDest == nullptr || nSize == 0) return 0;
  const std::size_t nCompte = nACopier(pszSrc, n);
  // m includes the terminator: a size of 4 and the source abcdef give m = 4, so abc is stored and
  // 3 returned.
  const std::size_t m = nSize < nCompte + 1 ? nSize : nCompte + 1;
  // memmove allows source and destination to overlap. The terminator is written separately because
  // a source limited by n may have none at that place.
  if (m > 1) std::memmove(pDest, pszSrc, (m - 1) * sizeof(T));
  pDest[m - 1] = 0;
  return static_cast<long>(m - 1);
}

template <class T>
long nAjout(T* pDest, unsigned long nSize, const T* pszSrc, long n) {
  if (pDest == nullptr) return 0;
  const std::size_t nLong = nLongueurMax(pDest, nSize);
  // No terminator within nSize means there is no end to append to; the buffer is left untouched.
  // The test also covers a size of 0 and keeps the subtraction below from wrapping.
  if (nLong >= nSize) return 0;
  // The result counts the characters added, not the total: defghij appended to abc in a buffer of
  // 8 adds defg and returns 4.
  return nCopie(pDest + nLong, nSize - nLong, pszSrc, n);
}

template <class T>
void Complete(T* psz, unsigned int nSize, T cRemplissage) {
  if (psz == nullptr || nSize == 0) return;
  std::size_t i = nLongueurMax(psz, nSize - 1);
  // Filling starts on the old terminator, so a new one is needed in the last place: ab padded with
  // dots to size 6 becomes ab... and a zero.
  for (; i < nSize - 1; ++i) psz[i] = cRemplissage;
  psz[nSize - 1] = 0;
}

}  // namespace

long STR_nCopyW(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n) {
  return nCopie(pDest, nSize, pszSrc, n);
}
long STR_nCopy(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n) {
  return nCopie(pDest, nSize, pszSrc, n);
}
long STR_nCopyA(char* pDest, unsigned long nSize, const char* pszSrc, long n) {
  return nCopie(pDest, nSize, pszSrc, n);
}

long STR_nCatW(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n) {
  return nAjout(pDest, nSize, pszSrc, n);
}
long STR_nCat(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n) {
  return nAjout(pDest, nSize, pszSrc, n);
}
long STR_nCatA(char* pDest, unsigned long nSize, const char* pszSrc, long n) {
  return nAjout(pDest, nSize, pszSrc, n);
}

long STR_nCut(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc) { return nCopie(pDest, nSize, pszSrc, -1); }
long STR_nCut(char* pDest, unsigned long nSize, const char* pszSrc) { return nCopie(pDest, nSize, pszSrc, -1); }
long STR_nCatCut(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc) {
  return nAjout(pDest, nSize, pszSrc, -1);
}

void STR_Complete(char* psz, unsigned int nSize, char cRemplissage) { Complete(psz, nSize, cRemplissage); }
void STR_Complete(wchar_t* psz, unsigned int nSize, wchar_t cRemplissage) { Complete(psz, nSize, cRemplissage); }

}  // namespace vj
