// The data access of a WHERE statement: the one it already has, else the
// result of the cost-based planner over its tables, its JOIN trees and its
// WHERE condition.
// The caller gets one reference of its own.
//
// REQUIRES: the statement is bound (its columns registered on its FROM
// entries). nOption is the caller's execution option word: bit 64 opens
// the tables in mode 2 (CTableInfo). The sort key (may be null) and order
// are the browse order asked of the plan; the sort flag (in/out, may be
// null) is set to 1 when the plan cannot deliver it.
#include "include/IDataAccess.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/statements/CCommandeSqlWhere.h"

namespace vj {

IDataAccess* CCommandeSqlWhere::_piCreeDataAccess(ITableManager* piTM, unsigned nOption,
                                                  CCorrecteurSqlQBExec* pclCorrecteur, const CTString* psCle,
                                                  int eOrdre, signed char* pbTri) {
  if (IDataAccess* pi = pclGetDataAccess()) {
    pi->dwAddRef();
    return pi;
  }
  // The rule-based optimiser serves the older optimiser versions; it has
  // no road here yet.
  if (vbOldQueryOptimizer()) xThrowErrorSQL(37, 130, ERRSQL_INTERNE, L"rule-based optimiser");
  CJoinPlanifier clPlanner(this, piTM);
  clPlanner.SetWhere(pclGetWhere());
  // The JOIN trees of the FROM clause, with their ON conditions.
  for (CJointureParser* pcl : tabGetJointures()) clPlanner.AjouteArbreJointure(pcl);
  clPlanner.xRun(psCle, eOrdre, pbTri, (nOption & 64u) != 0 ? 1 : 0, pclCorrecteur);
  IDataAccess* pi = clPlanner.piGetResultat();
  if (pi != nullptr) pi->dwAddRef();
  return pi;
}

}  // namespace vj
