// The journal directories a new data file records: those the program chose
// for the access, else the description's, each through the context's
// directory substitutions.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

void CTableQB::__xUpdateJnlPath(CDataAccess* pclAccess) {
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr || pclAccess == nullptr) return;
  if (const CDataAccessParameters* pclParametres = pclAccess->pclGetParameters(); pclParametres != nullptr) {
    if (const wchar_t* psz = pclParametres->pszGetPathJNL(0); psz != nullptr) pclDesc->xSetSaveTablePath(psz);
    if (const wchar_t* psz = pclParametres->pszGetPathJNL(1); psz != nullptr) pclDesc->xSetOperationTablePath(psz);
    if (const wchar_t* psz = pclParametres->pszGetPathJNL(2); psz != nullptr)
      pclDesc->xSetLogBackupPath(psz, pclDesc->bGetLogBackupFlag());
  }
  CContext* pclContexte = pclAccess->vpclGetContext();
  if (pclContexte == nullptr) return;
  const CTableManager* pclManager = pclContexte->pclGetTableManager();
  const wchar_t* pszNom = pclAccess->pszGetName();
  const wchar_t* pszPrincipal = pclDesc->pszGetSubstDirectory();
  // An empty directory stays empty: it records none, and the journal falls
  // back on its own default for it. A directory too long is refused, never
  // cut into another one.
  std::wstring s;
  if (*pclDesc->pszGetSaveTablePath() != 0) {
    pclManager->xGetSubstDirectory(pszNom, pclDesc->pszGetSaveTablePath(), pszPrincipal, &s);
    pclDesc->xSetSaveTablePath(s.c_str());
  }
  if (*pclDesc->pszGetOperationTablePath() != 0) {
    pclManager->xGetSubstDirectory(pszNom, pclDesc->pszGetOperationTablePath(), pszPrincipal, &s);
    pclDesc->xSetOperationTablePath(s.c_str());
  }
  if (*pclDesc->pszGetReplicationPath() != 0) {
    pclManager->xGetSubstDirectory(pszNom, pclDesc->pszGetReplicationPath(), pszPrincipal, &s);
    pclDesc->xSetReplicationPath(s.c_str());
  }
  if (*pclDesc->pszGetLogBackupPath() != 0) {
    pclManager->xGetSubstDirectory(pszNom, pclDesc->pszGetLogBackupPath(), pszPrincipal, &s);
    pclDesc->xSetLogBackupPath(s.c_str(), pclDesc->bGetLogBackupFlag());
  }
}

}  // namespace vj
