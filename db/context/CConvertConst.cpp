/*
 * Checks the characters of two kinds of constant text and raises 72302 for a malformed one,
 * keeping no state.
 */
#include "db/context/CConvertConst.h"

#include <cwchar>

#include "db/module/ErreursQB.h"

namespace vj {

namespace {
constexpr unsigned int kCONVCONST_SOURCE = 4;
}  // namespace

void CConvertConst::xCheckMetaRead(const wchar_t* pszTexte) {
  // The tests stop at the first mismatch, so an empty text is not read past its terminator.
  if (pszTexte != nullptr && pszTexte[0] >= L'A' && pszTexte[0] <= L'F' && pszTexte[1] == L'#' && pszTexte[2] == 0)
    return;
  xThrowError(kCONVCONST_SOURCE, 1, 72302u);
}

unsigned int CConvertConst::dwxCheckRightsOptions(const wchar_t* pszTexte, bool bInterditTout) {
  const std::size_t n = pszTexte != nullptr ? std::wcslen(pszTexte) : 0;
  // The empty test comes first because n - 1 would wrap at zero.
  if (n == 0 || pszTexte[0] == L'#' || pszTexte[n - 1] != L'#') xThrowError(kCONVCONST_SOURCE, 2, 72302u);
  // The code ALL itself, not a code that ends with those letters.
  if (bInterditTout) {
    // "READ#ALL#" is refused, "READALL#" passes.
    for (const wchar_t* p = std::wcsstr(pszTexte, L"ALL#"); p != nullptr; p = std::wcsstr(p + 1, L"ALL#"))
      if (p == pszTexte || p[-1] == L'#') xThrowError(kCONVCONST_SOURCE, 3, 72302u);
  }
  // "READ#WRITE#" gives 2.
  unsigned int nDieses = 0;
  for (std::size_t i = 0; i < n; ++i) nDieses += pszTexte[i] == L'#' ? 1 : 0;
  return nDieses;
}

}  // namespace vj
