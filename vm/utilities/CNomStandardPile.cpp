/*
 * Maps the name according to its length: up to 128 characters into the inline buffer, from 129
 * into a heap copy that the destructor frees.
 */
#include "vm/utilities/CNomStandardPile.h"

#include <cstdlib>
#include <cwchar>

#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

CNomStandardPile::~CNomStandardPile() { free(m_pszTas); }

void CNomStandardPile::__vConstruitNomStandard() const {
  const wchar_t* psz = pszGetNom();
  const size_t nLg = wcslen(psz);
  if (nLg == 0) {
    m_szStandard[0] = L'\0';
    m_pszNomStandard = m_szStandard;
    return;
  }
  if (nLg <= static_cast<size_t>(kCAPACITE)) {
    // Leaves an empty text should the mapping write nothing, as the buffer starts uninitialised.
    m_szStandard[0] = L'\0';
    STR_nMapStringEx(STRMAP_STANDARD, m_szStandard, kCAPACITE + 1, psz, static_cast<long>(nLg));
    m_pszNomStandard = m_szStandard;
    return;
  }
  m_pszTas = STR_pszCreateStandard(psz);  // null when memory runs out
  m_pszNomStandard = m_pszTas;
}

}  // namespace vj
