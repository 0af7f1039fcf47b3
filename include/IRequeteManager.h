// IRequeteManager: the SQL library's query manager as the database engine
// reaches it (CQBManager::xpGetSQLInterface(30)).
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CXError;
class IDataAccessSqlOp;
class IExpEvaluable;
class INAConnectionDescription;
class IQBDataSourceDescription;

class IRequeteManager {
 public:
  // Compiles a text as an SQL expression (option 64: the text is Unicode)
  // bound to the table description and, for values, to the data access and
  // the connection (each may be null). Null with the error filled when the
  // text does not compile. The expression is the caller's.
  static constexpr int kOPTION_UNICODE = 64;
  virtual IExpEvaluable* vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piTable,
                                          IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion,
                                          int nOptions, CXError* pclErreur) = 0;

 protected:
  ~IRequeteManager() = default;
};

}  // namespace vj
