// The data access of a WHERE statement: the one it already has, else the
// result of the cost-based planner over its tables, its JOIN trees and its
// WHERE condition, or under the rule-based optimiser's versions the
// access of its cut analysis tree (cut here with the wanted browse key
// when the caller did not cut it).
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
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "util/strings/CTString.h"

namespace vj {

IDataAccess* CCommandeSqlWhere::_piCreeDataAccess(ITableManager* piTM, unsigned nOption,
                                                  CCorrecteurSqlQBExec* pclCorrecteur, const CTString* psCle,
                                                  int eOrdre, signed char* pbTri) {
  if (IDataAccess* pi = pclGetDataAccess()) {
    pi->dwAddRef();
    return pi;
  }
  if (vbOldQueryOptimizer()) {
    if (!bAnalyseDecoupee()) {
      CTString sCle = psCle != nullptr ? *psCle : CTString();
      const bool bOrdre = bOptimise_OldOptimizer(piTM, pclCorrecteur, &sCle, eOrdre);
      if (!bOrdre && !sCle.bEstVide() && pbTri != nullptr) *pbTri = 1;
    }
    // A union of branches is run as UNION members by the query manager,
    // which splits the statement before; a tree left so has no access.
    COpAnalyse* pclArbre = pclGetAnalyse();
    if (pclArbre == nullptr || pclArbre->eGetGenre() == eOPANALYSE_UNION)
      xThrowErrorSQL(37, 135, ERRSQL_INTERNE, L"rule-based optimiser: a union of branches");
    IDataAccess* pi = pclArbre->pclCreeDataAccess(piTM, pclCorrecteur, vbIsModeOptim() ? 1 : 0);
    if (pi != nullptr) pi->dwAddRef();
    return pi;
  }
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
