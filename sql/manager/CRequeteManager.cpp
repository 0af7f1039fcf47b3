#include "sql/manager/CRequeteManager.h"

#include "include/ITableManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

IDataAccess* CRequeteManager::xpclGetTableAccesQuery(const wchar_t* pszNom, int, ITableManager*, CRequeteSelect*,
                                                     int) {
  xThrowErrorSQL(38, 1, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
}

IDataAccess* CRequeteManager::xpiGetNewDataAccess(ITableManager* piTableManager, ICommandeForOp*,
                                                  const wchar_t* pszNom, const CTableauView* pclVues,
                                                  CCorrecteurSqlQBExec*, signed char b1, signed char b2,
                                                  signed char b3) {
  if (IDataAccess* pi = piTableManager->xpiSQL_GetExistingDataAccess(pszNom, b1, b2, b3)) {
    // Handed as a new access is: the caller takes the references it keeps.
    pi->dwRelease();
    return pi;
  }
  _CXErrorModule28 clErreur;
  IDataAccess* pi = piTableManager->vpiGetNewDataAccessSQL(pszNom, pclVues, 0, nullptr, nullptr, b3, &clErreur);
  if (pi == nullptr && clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) throw clErreur;
  return pi;
}

}  // namespace vj
