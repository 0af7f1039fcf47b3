// The language's directory substitutions: the directory the program names
// is replaced, for every table of the context, by the one it gives.
#include <cwchar>

#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

const wchar_t* CContext::s_pszRepertoireLangage(const wchar_t* pszRepertoire) {
  if (pszRepertoire != nullptr && (std::wcscmp(pszRepertoire, L"?") == 0 || std::wcscmp(pszRepertoire, L"*") == 0))
    return L".";
  return pszRepertoire;
}

bool CContext::bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHSubstRep(s_pszRepertoireLangage(pszRepertoire), s_pszRepertoireLangage(pszSubstitut));
    return true;
  });
}

}  // namespace vj
