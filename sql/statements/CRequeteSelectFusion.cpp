// The rewrites of a checked SELECT before its execution: the folding of a
// UNION of SELECTs of one same table into one SELECT DISTINCT.
#include <utility>
#include <vector>

#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// A statement of one table, read under one name, with neither join nor
// FROM sub-query, grouping, HAVING, partial selection nor sub-query in its
// conditions.
bool RSF_bSimple(const CRequeteSelect* pcl) {
  return pcl->vnGetNbTable() == 1 && pcl->nGetNbJointures() == 0 && pcl->vpclGetTabSub().empty() &&
         pcl->clGetGroupBy().nGetNb() == 0 && pcl->pclGetHaving() == nullptr &&
         pcl->clGetPartiel().eGetKind() == kPARTIEL_AUCUN && pcl->clGetOperateursSousRequete().empty() &&
         pcl->clGetFrom().pclGetTable(0) != nullptr && pcl->clGetFrom().pclGetTable(0)->pclGetSource() == nullptr;
}

}  // namespace

bool CRequeteSelect::__bUnionOptimisable() const {
  // 1. A union without ALL.
  if (m_tabUnion.empty() || m_bUnionAll) return false;
  // 2., 3. One table, no aggregate, no grouping, no HAVING; a partial
  // selection counts the union's rows, which the folding would change.
  if (!RSF_bSimple(this)) return false;
  for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
    if (m_tabSelect.pclGet(i)->eGetKind() == CInfoSelect::kAGREGAT) return false;
  }
  for (const CRequeteSelect* pcl : m_tabUnion) {
    if (pcl->nGetNbUnion() > 0 || !RSF_bSimple(pcl)) return false;
  }
  return true;
}

namespace {

// The members' checked duplicates, each held by one reference.
struct RSF_STMembres {
  std::vector<CRequeteSelect*> tab;
  ~RSF_STMembres() {
    for (CRequeteSelect* pcl : tab) {
      pcl->vTerm(1);
      pcl->dwRelease();
    }
  }
};

}  // namespace

void CRequeteSelect::vOptimiseUnion(ITableManager* piTM) {
  if (piTM == nullptr || !__bUnionOptimisable()) return;
  // 4. Each member of the same table, read under the same name (its
  // columns are registered again in this statement), with an equal select
  // list. The run-time binder leaves the members to their own run: a
  // duplicate of each is checked here, the member itself stays as it was
  // when the folding does not happen.
  const CInfoFrom* pclTable = m_tabFrom.pclGetTable(0);
  RSF_STMembres stMembres;
  for (const CRequeteSelect* pcl : m_tabUnion) {
    CRequeteSelect* pclCopie = pcl->xpclDuplique(0);
    pclCopie->dwAddRef();
    stMembres.tab.push_back(pclCopie);
    pclCopie->vSetTableManager(piTM);
    CSqlErreur clErreur;
    CCorrecteurSqlQBExec clCorrecteur(&clErreur, piTM);
    if (!pclCopie->bVerification(&clCorrecteur) || !RSF_bSimple(pclCopie)) return;
    const CInfoFrom* pclAutre = pclCopie->clGetFrom().pclGetTable(0);
    if (!pclTable->bSameTable(pclAutre) ||
        STR_nCompareW(pclTable->vpszGetNomFrom(), pclAutre->vpszGetNomFrom(), 3) != 0 ||
        !m_tabSelect.bEstEgal(pclCopie->clGetSelect()))
      return;
  }
  // 1. A member without condition takes every row: so does the result.
  bool bSansCondition = pclGetWhere() == nullptr;
  for (const CRequeteSelect* pcl : stMembres.tab) bSansCondition = bSansCondition || pcl->pclGetWhere() == nullptr;
  if (bSansCondition) {
    Where(nullptr, nullptr);
  } else {
    // 2. The OR of the conditions, left to right, each member's columns
    // registered in this statement.
    COpExpression* pclCondition = pclGetWhere();
    pclCondition->dwAddRef();
    for (CRequeteSelect* pcl : stMembres.tab) {
      COpExpression* pclSienne = pcl->pclGetWhere();
      pclSienne->PatchAferMergeSubQueryInSubQuery(this);
      auto* pclOu = new COpExpression(op::kOU, pclCondition, pclSienne, this);
      pclOu->dwAddRef();
      pclCondition->dwRelease();
      pclCondition = pclOu;
    }
    Where(pclCondition, nullptr);
    pclCondition->dwRelease();
  }
  // 3. Duplicates removed, as the union did.
  SetDistinct(true);
  // 4. The members end.
  std::vector<CRequeteSelect*> tab;
  tab.swap(m_tabUnion);
  for (CRequeteSelect* pcl : tab) {
    pcl->vTerm(1);
    pcl->dwRelease();
  }
  m_bUnionAll = false;
  if (eGetTypeRequete() == eRequeteUnion) SetType(eRequeteSelect);
}

}  // namespace vj
