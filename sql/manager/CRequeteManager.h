// CRequeteManager: the query manager as the sub-query nodes see it: it
// makes the engine data access that runs a nested SELECT under a name.
// This is its least form: the planner's manager answers it.
#pragma once

namespace vj {

class CRequeteSelect;
class IDataAccess;
class ITableManager;

class CRequeteManager {
 public:
  virtual ~CRequeteManager() = default;
  // The data access that runs the statement under the name, with the mode
  // and the execution option, in the table manager's context; one
  // reference for the caller's keeping (null when none can be made). This
  // form has no planner: it throws the internal error of the library.
  virtual IDataAccess* xpclGetTableAccesQuery(const wchar_t* pszNom, int nMode, ITableManager* piTableManager,
                                              CRequeteSelect* pclRequete, int nOption);
};

}  // namespace vj
