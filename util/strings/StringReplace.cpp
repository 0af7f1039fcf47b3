/*
 * Produces altered copies of wide texts, either replacing a pattern in a newly allocated string or
 * shortening into the caller's buffer.
 */
#include "util/strings/StringReplace.h"

#include <cstddef>
#include <cwchar>
#include <limits>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

wchar_t* STR_RemplaceW(const wchar_t* pszTexte, const wchar_t* pszMotif, const wchar_t* pszPar) {
  // An empty pattern has to be refused: wcsstr would match it at the same place forever.
  if (pszTexte == nullptr || *pszTexte == 0 || pszMotif == nullptr || *pszMotif == 0) return nullptr;
  if (pszPar == nullptr) pszPar = L"";
  const std::size_t nTexte = std::wcslen(pszTexte);
  const std::size_t nMotif = std::wcslen(pszMotif);
  const std::size_t nPar = std::wcslen(pszPar);
  // Count first, so that the result is allocated once at its exact size.
  std::size_t nOcc = 0;
  // Stepping by nMotif skips overlaps, so "aa" counts once in "aaa". The copying loop must advance
  // identically, or the size computed here would be wrong.
  for (const wchar_t* p = std::wcsstr(pszTexte, pszMotif); p != nullptr; p = std::wcsstr(p + nMotif, pszMotif)) {
    ++nOcc;
  }
  const std::size_t nMax = std::numeric_limits<std::size_t>::max() / sizeof(wchar_t) - 1;
  // Only a longer replacement can overflow the size; dividing keeps the test itself from
  // overflowing.
  if (nPar > nMotif && nOcc > (nMax - nTexte) / (nPar - nMotif)) throw std::bad_alloc();
  // Replacing "-" by "::" in "a-b-c" gives 5 + 2 * 2 - 2 * 1 = 7.
  const std::size_t nRes = nTexte + nOcc * nPar - nOcc * nMotif;
  wchar_t* pszRes = static_cast<wchar_t*>(XXMALLOC_pNew_((nRes + 1) * sizeof(wchar_t)));
  wchar_t* pEcrit = pszRes;
  const wchar_t* pLu = pszTexte;
  for (const wchar_t* p = std::wcsstr(pLu, pszMotif); p != nullptr; p = std::wcsstr(pLu, pszMotif)) {
    pEcrit = std::wmemcpy(pEcrit, pLu, static_cast<std::size_t>(p - pLu)) + (p - pLu);
    pEcrit = std::wmemcpy(pEcrit, pszPar, nPar) + nPar;
    pLu = p + nMotif;
  }
  const std::size_t nReste = nTexte - static_cast<std::size_t>(pLu - pszTexte);
  // The + 1 brings the source's terminator along.
  std::wmemcpy(pEcrit, pLu, nReste + 1);
  return pszRes;
}

void STR_Ellipsis(wchar_t* pDest, const wchar_t* pszSrc, unsigned long n, eELLIPSISPOSITION ePosition) {
  if (pDest == nullptr || n <= 2) return;
  if (pszSrc == nullptr) pszSrc = L"";
  const std::size_t nSrc = std::wcslen(pszSrc);
  if (nSrc <= n) {
    std::wmemcpy(pDest, pszSrc, nSrc + 1);
    return;
  }
  std::size_t nDebut;
  std::size_t nFin;
  switch (ePosition) {
    case ELLIPSIS_FIN:
      nDebut = n - 3;
      nFin = 0;
      break;
    case ELLIPSIS_MILIEU:
      // An odd character left over goes to the end part: for "abcdefghij", n = 8 gives 2 and 3,
      // hence "ab...hij".
      nDebut = (n - 3) / 2;
      nFin = (n - 2) / 2;
      break;
    case ELLIPSIS_DEBUT:
      nDebut = 0;
      nFin = n - 3;
      break;
    default:
      return;
  }
  wchar_t* p = std::wmemcpy(pDest, pszSrc, nDebut) + nDebut;
  p = std::wmemcpy(p, L"...", 3) + 3;
  p = std::wmemcpy(p, pszSrc + nSrc - nFin, nFin) + nFin;
  *p = 0;
}

}  // namespace vj
