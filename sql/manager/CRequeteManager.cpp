#include "sql/manager/CRequeteManager.h"

#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

IDataAccess* CRequeteManager::xpclGetTableAccesQuery(const wchar_t* pszNom, int, ITableManager*, CRequeteSelect*,
                                                     int) {
  xThrowErrorSQL(38, 1, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
}

}  // namespace vj
