#include "sql/module/CZString.h"

#include <cwchar>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

CZString::CZString(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) pszTexte = L"";
  const std::size_t n = std::wcslen(pszTexte) + 1;
  // A refused allocation throws (the parse that made the node ends).
  m_psz = static_cast<wchar_t*>(XMALLOC_pNew_(n * sizeof(wchar_t)));
  if (m_psz == nullptr) throw std::bad_alloc();
  std::wmemcpy(m_psz, pszTexte, n);
}

CZString::~CZString() { XMALLOC_Del_(m_psz); }

}  // namespace vj
