// ISQLFilterManager: object 31 "SQLFilterManager" of the SQL library
// (component 28): it makes the key-range filters of the data accesses and
// empty parser-information objects. A new manager is made for each request;
// Release destroys it.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IDataAccess;
class ISQLFilter;
class ISQLParserInformation;
class ITableManager;

class ISQLFilterManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 31;
  static constexpr int kVERSION = 1;

  virtual int Release() = 0;                  // 6: always 0
  virtual int AddRef() = 0;                   // 7: 1, counts nothing
  virtual void* pQueryProxy(int nObjet) = 0;  // 8: null
  virtual int nVersion() = 0;                 // 9: 1
  // A new filter (one reference for the caller) for the access of that
  // table manager.
  virtual ISQLFilter* piGetNewSQLFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) = 0;  // 10
  // A new empty filter (one reference for the caller).
  virtual ISQLFilter* piGetNewSQLFilter() = 0;  // 11
  // A new empty parser-information object, no reference taken.
  virtual ISQLParserInformation* pGetNewSQLParserInformation() = 0;  // 12

 protected:
  ~ISQLFilterManager() = default;
};

}  // namespace vj
