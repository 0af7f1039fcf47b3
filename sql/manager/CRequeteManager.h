// CRequeteManager: the query manager as the sub-query nodes see it: it
// makes the engine data access that runs a nested SELECT under a name.
// This is its least form: the planner's manager answers it.
#pragma once

namespace vj {

class CCorrecteurSqlQBExec;
class CRequeteSelect;
class CTableauView;
class ICommandeForOp;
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
  // A data access for a table name, as the statements and the planners
  // ask it: an access the engine already declared under the name as it
  // is (the three flags handed on), else a new one on the table or view.
  // Null when there is neither; the engine's error is thrown. One
  // reference is the caller's (dwRelease gives it back; the table manager
  // closes the access when the last one goes). The DUAL
  // pseudo-table comes with the rest of the query manager.
  static IDataAccess* xpiGetNewDataAccess(ITableManager* piTableManager, ICommandeForOp* piCommande,
                                          const wchar_t* pszNom, const CTableauView* pclVues,
                                          CCorrecteurSqlQBExec* pclCorrecteur, signed char b1, signed char b2,
                                          signed char b3);
  // The DUAL pseudo-table: a memory table "DUAL_%x" of one text item
  // "dummy" (size 2, default "X"), opened and given its one record.
  static IDataAccess* __piGetDualDataAccess(ITableManager* piTableManager);
};

}  // namespace vj
