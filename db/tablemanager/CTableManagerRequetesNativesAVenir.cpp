// Native and server queries, until their own work lands: each refuses with
// 72326, naming the place it was asked from.
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

CDataAccess* CTableManager::__xpclInitNewQueryNative(const wchar_t*, CNAQBConnectionDescription*, int, void*,
                                                     const void*) {
  xThrowError(kTM_SOURCE, 140, kQB_ERREUR_GPF);
}

CDataAccess* CTableManager::__xpclInitNewQueryCS(const wchar_t*, CNAQBConnectionDescription*, int, const wchar_t*,
                                                 CQueryParametersValue*, ICommandeSql*) {
  xThrowError(kTM_SOURCE, 141, kQB_ERREUR_GPF);
}

CDataAccess* CTableManager::__xpclInitNewQueryCS(const wchar_t*, CNAQBConnection*, int, const CVJBuffer&, int,
                                                 const CAny*) {
  xThrowError(kTM_SOURCE, 142, kQB_ERREUR_GPF);
}

CDataAccess* CTableManager::__xpclInitNewQueryCS16(IRequeteManager*, const wchar_t*, CNAQBConnection*, int,
                                                   const CVJBuffer&, int, const CAny*) {
  xThrowError(kTM_SOURCE, 143, kQB_ERREUR_GPF);
}

}  // namespace vj
