#include "sql/module/CZString.h"

#include <cwchar>

#include "util/platform/XMalloc.h"

namespace vj {

CZString::CZString(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) pszTexte = L"";
  const std::size_t n = std::wcslen(pszTexte) + 1;
  m_psz = static_cast<wchar_t*>(XXMALLOC_pNew_(n * sizeof(wchar_t)));
  std::wmemcpy(m_psz, pszTexte, n);
}

CZString::~CZString() { XMALLOC_Del_(m_psz); }

}  // namespace vj
