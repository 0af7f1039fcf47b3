// ISQLFilterManager: object 31 "SQLFilterManager" of the SQL library
// (component 28): it makes the key-range filters of the data accesses.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IDataAccess;
class ISQLFilter;
class ITableManager;

class ISQLFilterManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 31;
  static constexpr int kVERSION = 1;

  virtual int Release() = 0;  // 6
  // A new filter (one reference for the caller) for the access of that
  // table manager.
  virtual ISQLFilter* piGetNewSQLFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) = 0;  // 7

 protected:
  ~ISQLFilterManager() = default;
};

}  // namespace vj
