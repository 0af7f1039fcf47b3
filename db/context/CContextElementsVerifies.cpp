// The language's check of a stored element (a query or a collection of
// procedures) by the server at an address: the table manager asks that
// server, outside any session, and the answer goes to the caller.
#include "db/context/CContext.h"

namespace vj {

bool CContext::bHCheckElement(const wchar_t* pszServeur, const wchar_t* pszBase, const wchar_t* pszElement, int nGenre,
                              int* pnEtat) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const u32 n = m_clTableManager.xdwCheckElement(pszServeur, pszBase, pszElement, static_cast<u32>(nGenre));
    if (pnEtat != nullptr) *pnEtat = static_cast<int>(n);
    return true;
  });
}

bool CContext::bHCheckElementAna(const wchar_t* pszServeur, const wchar_t* pszBase, int nGenre, long long llId,
                                 const wchar_t* pszNom, int nVersion, const wchar_t* pszGUIDAnalyse, int* pnEtat) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const u32 n = m_clTableManager.xdwCheckElement(pszServeur, pszBase, static_cast<u32>(nGenre),
                                                   static_cast<u64>(llId), pszNom, static_cast<u32>(nVersion),
                                                   pszGUIDAnalyse);
    if (pnEtat != nullptr) *pnEtat = static_cast<int>(n);
    return true;
  });
}

}  // namespace vj
