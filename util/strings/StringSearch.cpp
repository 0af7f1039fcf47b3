/*
 * Searches texts forwards, backwards and within a bounded length, returning pointers into the
 * caller's own text. Forward searches differ only in the comparison they give pCherche, which
 * slides the pattern over the candidate positions. Backward ones start at a given index, or at the
 * end, and walk down to the first character. Pointer results are null when nothing matches, and
 * nothing is kept between calls.
 */
#include "util/strings/StringSearch.h"

#include <strings.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "util/platform/WinString.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {
namespace {

std::size_t nLongueur(const char* p) { return std::strlen(p); }
std::size_t nLongueur(const wchar_t* p) { return std::wcslen(p); }
std::size_t nLongueurMax(const char* p, std::size_t n) { return ::strnlen(p, n); }
std::size_t nLongueurMax(const wchar_t* p, std::size_t n) { return ::wcsnlen(p, n); }

// First i in [0, nLong - nCherche] where bEgal(i) holds.
template <class T, class Egal>
T* pCherche(const T* psz, std::size_t nLong, std::size_t nCherche, Egal bEgal) {
  if (nCherche > nLong) return nullptr;
  // Only positions where the whole pattern fits are tried: 5 characters and a pattern of 2 give i
  // = 0 to 3. Writing the bound as a sum avoids an unsigned subtraction.
  for (std::size_t i = 0; i + nCherche <= nLong; ++i) {
    if (bEgal(i)) return const_cast<T*>(psz + i);
  }
  return nullptr;
}

// nIndex is the highest position where a match may start, lowered when the pattern would not fit
// there. In "abcabc", looking for "bc" from index 3 tries 3, 2, then finds it at 1. An absent or
// empty pattern matches at the starting position itself.
template <class T>
T* pRecule(const T* psz, long nIndex, const T* pszCherche) {
  if (psz == nullptr || nIndex < 0) return nullptr;
  const std::size_t nCherche = pszCherche != nullptr ? nLongueur(pszCherche) : 0;
  const std::size_t nLong = nLongueur(psz);
  if (nCherche > nLong) return nullptr;
  std::size_t i = nLong - nCherche;
  if (static_cast<std::size_t>(nIndex) < i) i = static_cast<std::size_t>(nIndex);
  for (;; --i) {
    if (nCherche == 0 || std::memcmp(psz + i, pszCherche, nCherche * sizeof(T)) == 0) return const_cast<T*>(psz + i);
    // The test comes before the decrement because i is unsigned and would wrap below 0.
    if (i == 0) return nullptr;
  }
}

template <class T>
T* pReculeCar(const T* psz, long nIndex, T c) {
  if (psz == nullptr || nIndex < 0) return nullptr;
  // The start may be the terminator's own index, so looking for character 0 succeeds when nIndex
  // is at least the length.
  std::size_t i = nLongueur(psz);
  if (static_cast<std::size_t>(nIndex) < i) i = static_cast<std::size_t>(nIndex);
  for (;; --i) {
    if (psz[i] == c) return const_cast<T*>(psz + i);
    if (i == 0) return nullptr;
  }
}

template <class T>
long nLenMax(const T* psz, long n) {
  // A negative n gives 0 here; it does not mean the whole text as it does in the copying
  // functions.
  if (psz == nullptr || n < 1) return 0;
  return static_cast<long>(nLongueurMax(psz, static_cast<std::size_t>(n)));
}

// Maps each character separately so that the result has exactly one element per source character.
// STR_pszUpStrstr relies on this to use a position in the mapped copy as a position in the
// original.
std::vector<wchar_t> EnMajuscules(const wchar_t* psz, std::size_t n) {
  std::vector<wchar_t> tab(n);
  for (std::size_t i = 0; i < n; ++i) STR_nMapCharEx(STRMAP_MAJUSCULE, &tab[i], psz[i]);
  return tab;
}

}  // namespace

wchar_t* STR_pszStrnstr(const wchar_t* psz, const wchar_t* pszCherche, int n) {
  if (psz == nullptr) return nullptr;
  if (pszCherche == nullptr || *pszCherche == 0) return const_cast<wchar_t*>(psz);
  // The text need not be terminated within its first n characters. A zero or negative n leaves
  // nothing to search, so a non-empty pattern is then not found.
  const std::size_t nLong = n > 0 ? ::wcsnlen(psz, static_cast<std::size_t>(n)) : 0;
  const std::size_t nCherche = std::wcslen(pszCherche);
  return pCherche(psz, nLong, nCherche,
                  [&](std::size_t i) { return std::wmemcmp(psz + i, pszCherche, nCherche) == 0; });
}

wchar_t* STR_pszUpStrstr(const wchar_t* psz, const wchar_t* pszCherche) {
  if (psz == nullptr) return nullptr;
  if (pszCherche == nullptr || *pszCherche == 0) return const_cast<wchar_t*>(psz);
  const std::size_t nLong = std::wcslen(psz);
  const std::size_t nCherche = std::wcslen(pszCherche);
  // Checked before the copies are built, since each of their characters costs a call to the locale
  // information.
  if (nCherche > nLong) return nullptr;
  const std::vector<wchar_t> texte = EnMajuscules(psz, nLong);
  const std::vector<wchar_t> motif = EnMajuscules(pszCherche, nCherche);
  return pCherche(psz, nLong, nCherche,
                  [&](std::size_t i) { return std::wmemcmp(texte.data() + i, motif.data(), nCherche) == 0; });
}

wchar_t* STR_StrIStr(const wchar_t* psz, const wchar_t* pszCherche) {
  if (psz == nullptr) return nullptr;
  if (pszCherche == nullptr || *pszCherche == 0) return const_cast<wchar_t*>(psz);
  const std::size_t nCherche = std::wcslen(pszCherche);
  // Case is left to wcsncasecmp on the texts in place, so this can differ from STR_pszUpStrstr,
  // which compares forms mapped by the locale information.
  return pCherche(psz, std::wcslen(psz), nCherche,
                  [&](std::size_t i) { return wcsncasecmp(psz + i, pszCherche, nCherche) == 0; });
}

char* STR_strnistrA(char* psz, const char* pszCherche, unsigned long n) {
  if (psz == nullptr) return nullptr;
  if (pszCherche == nullptr || *pszCherche == 0) return psz;
  const std::size_t nCherche = std::strlen(pszCherche);
  // A match must lie entirely within the first n characters: "cd" is not found in "abcd" with n =
  // 3.
  return pCherche(psz, ::strnlen(psz, n), nCherche,
                  [&](std::size_t i) { return ::strncasecmp(psz + i, pszCherche, nCherche) == 0; });
}

char* STR_strnstrA(char* psz, const char* pszCherche, unsigned long n) {
  if (psz == nullptr) return nullptr;
  if (pszCherche == nullptr || *pszCherche == 0) return psz;
  const std::size_t nCherche = std::strlen(pszCherche);
  return pCherche(psz, ::strnlen(psz, n), nCherche,
                  [&](std::size_t i) { return std::memcmp(psz + i, pszCherche, nCherche) == 0; });
}

char* STRRSTRA(const char* psz, long nIndex, const char* pszCherche) { return pRecule(psz, nIndex, pszCherche); }
wchar_t* STRRSTRW(const wchar_t* psz, long nIndex, const wchar_t* pszCherche) {
  return pRecule(psz, nIndex, pszCherche);
}
wchar_t* STRRSTR(const wchar_t* psz, long nIndex, const wchar_t* pszCherche) {
  return pRecule(psz, nIndex, pszCherche);
}

// Unlike the C library function of the same name, this takes the index from which to search
// backwards.
char* strrchr(const char* psz, long nIndex, char c) { return pReculeCar(psz, nIndex, c); }
wchar_t* wcsrchr(const wchar_t* psz, long nIndex, wchar_t c) { return pReculeCar(psz, nIndex, c); }

wchar_t* STRRPBRK(const wchar_t* psz, const wchar_t* pszEnsemble) {
  if (psz == nullptr || pszEnsemble == nullptr || *pszEnsemble == 0) return nullptr;
  // i stays one above the character examined, which lets the unsigned loop stop at 0 and handles
  // an empty text. In "a.b:c" with the set ".:", the result points at index 3.
  for (std::size_t i = std::wcslen(psz); i > 0; --i) {
    // psz[i - 1] is never the terminator, which wcschr would otherwise report as found in any set.
    if (std::wcschr(pszEnsemble, psz[i - 1]) != nullptr) return const_cast<wchar_t*>(psz + i - 1);
  }
  return nullptr;
}

long STR_nLenA(const char* psz, long n) { return nLenMax(psz, n); }
long STR_nLenW(const wchar_t* psz, long n) { return nLenMax(psz, n); }
long STR_nLen(const wchar_t* psz, long n) { return nLenMax(psz, n); }

}  // namespace vj
