// IRequeteManager: object 30 "RequeteManager" of the SQL library (component
// 28), the SQL query manager, as the database engine reaches it. The
// operations between Release and vpiGetExpression come with the SQL library.
#pragma once

#include "include/IStdVersion.h"
#include "util/strings/CXYString.h"

namespace vj {

class CXError;
class IDataAccessSqlOp;
class IExpEvaluable;
class INAConnectionDescription;
class IQBDataSourceDescription;

class IRequeteManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 30;
  static constexpr int kVERSION = 2;

  virtual int Release() = 0;  // 6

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
