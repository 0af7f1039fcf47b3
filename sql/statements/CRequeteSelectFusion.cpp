// The rewrites of a checked SELECT before its execution: the folding of a
// UNION of SELECTs of one same table into one SELECT DISTINCT, and the
// merging of a FROM sub-query into the statement that reads it.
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
  // 1. A union without ALL, written so: the rule-based optimiser's split
  // of a condition into members is not folded back.
  if (m_tabUnion.empty() || m_bUnionAll || (byGetFlags() & kUNION_IMPLICITE) != 0) return false;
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

bool CRequeteSelect::bIsMergeableUp() const {
  return m_pclHaving == nullptr && m_tabAgregats.empty() && m_tabGroupBy.nGetNb() == 0 && (m_byRub & kDISTINCT) == 0 &&
         m_clPartiel.eGetKind() == kPARTIEL_AUCUN && m_tabUnion.empty();
}

CCommandeSql* CRequeteSelect::vpclMergeSubQuery() {
  const CQuiExecute& clQui = clGetQuiExecute();
  if (bOldQueryOptimizer() || clQui.bExecuteOnQuillbaseServer() || clQui.m_bTableExterne != 0 ||
      clQui.m_bRequeteExterne != 0)
    return this;
  __MergeSubQueryUp();
  return this;
}

void CRequeteSelect::__MergeSubQueryUp() {
  // The statement reads its one FROM entry, a sub-query, and nothing its
  // own columns would have to be found again for: no grouping, aggregate,
  // HAVING, union, join, nor a sub-query in its conditions.
  if (m_tabSousRequetes.size() != 1 || m_tabFrom.nGetNbTable() != 1 || nGetNbJointures() > 0 ||
      !m_tabAgregats.empty() || m_tabGroupBy.nGetNb() > 0 || m_pclHaving != nullptr || !m_tabUnion.empty() ||
      !m_tabOpSousRequetes.empty())
    return;
  CRequeteSelect* pclSous = m_tabSousRequetes[0];
  if (m_tabFrom.pclGetTable(0)->pclGetSource() != static_cast<CCommandeSql*>(pclSous)) return;
  // 1. The sub-query's rows are plain rows of its tables.
  if (!pclSous->bIsMergeableUp() || pclSous->nGetNbJointures() > 0 || !pclSous->vpclGetTabSub().empty() ||
      !pclSous->clGetOperateursSousRequete().empty() || pclSous->vnGetNbTable() == 0)
    return;
  // 2. An outer-join mark reads the tables as written.
  if (pclGetWhere() != nullptr && pclGetWhere()->bHasOuterJoinMark()) return;
  // 3. A name known in both would be met twice.
  if (m_tabFrom.bConflitNomTable(pclSous->clGetFrom())) return;
  // The tables of a statement are a 64-bit set.
  if (m_tabFrom.nGetNbTable() - 1 + pclSous->vnGetNbTable() > 64) return;
  for (int i = 0; i < pclSous->vnGetNbTable(); ++i) {
    if (pclSous->clGetFrom().pclGetTable(i)->pclGetSource() != nullptr) return;
  }
  pclSous->dwAddRef();
  // Its tables come in the place of its entry, in its order.
  for (int i = 0; i < pclSous->vnGetNbTable(); ++i) m_tabFrom.nAjoute(pclSous->clGetFrom().pclGetTable(i));
  m_tabFrom.Supprime(0);
  m_tabSousRequetes.clear();
  // The columns are found again in this statement.
  m_tabAcces.Clear();
  m_tabSelect.PatchAferMergeSubQuery(this, pclSous);
  // Not in a join: the AND of both conditions, patched.
  COpExpression* pclSienne = pclSous->pclGetWhere();
  if (pclSienne != nullptr) {
    pclSienne->dwAddRef();
    pclSous->Where(nullptr, nullptr);
    COpExpression* pclCondition = pclSienne;
    if (pclGetWhere() != nullptr) pclCondition = new COpExpression(op::kET, pclGetWhere(), pclSienne, this);
    pclCondition->dwAddRef();
    Where(pclCondition, nullptr);
    pclCondition->dwRelease();
    pclSienne->dwRelease();
  }
  if (pclGetWhere() != nullptr) {
    COpExpression* pcl = pclGetWhere()->pclGetPatchAferMergeSubQuery(this, pclSous);
    if (pcl != nullptr && pcl != pclGetWhere()) {
      pcl->dwAddRef();
      Where(pcl, nullptr);
      pcl->dwRelease();
    }
    pclGetWhere()->SetRequete(this);
  }
  pclSous->vTerm(1);
  pclSous->dwRelease();  // the list's
  pclSous->dwRelease();  // the local one
}

}  // namespace vj
