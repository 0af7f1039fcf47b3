// The rewrites of a checked SELECT before its execution: the folding of a
// UNION of SELECTs of one same table into one SELECT DISTINCT, the merging
// of a FROM sub-query into the statement that reads it (beside its tables
// or in its joins), and a statement that only shows its FROM sub-query's
// columns giving way to the sub-query.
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
  return __pclMergeSubQueryDown();
}

void CRequeteSelect::MergeSubQueryUp() {
  const CQuiExecute& clQui = clGetQuiExecute();
  if (bOldQueryOptimizer() || clQui.bExecuteOnQuillbaseServer() || clQui.m_bTableExterne != 0 ||
      clQui.m_bRequeteExterne != 0)
    return;
  __MergeSubQueryUp();
}

CRequeteSelect* CRequeteSelect::__pclMergeSubQueryDown() {
  // 1. This statement only shows the rows of its one FROM entry, a
  // sub-query, as they are.
  if (m_tabFrom.nGetNbTable() != 1 || nGetNbJointures() > 0) return this;
  auto* pclSous = dynamic_cast<CRequeteSelect*>(m_tabFrom.pclGetTable(0)->pclGetSource());
  if (pclSous == nullptr || m_tabSousRequetes.size() != 1 || m_tabSousRequetes[0] != pclSous) return this;
  if (m_pclHaving != nullptr || pclGetWhere() != nullptr || !m_tabAgregats.empty() || m_tabGroupBy.nGetNb() > 0 ||
      (m_byRub & kDISTINCT) != 0 || m_clPartiel.eGetKind() != kPARTIEL_AUCUN || !m_tabUnion.empty() ||
      !m_tabOpSousRequetes.empty())
    return this;
  const eTYPEREQUETE eType = pclSous->eGetTypeRequete();
  if (eType != eRequeteSelect && eType != eRequeteUnion) return this;
  if (m_tabTri.nGetNb() > 0 && pclSous->nGetNbUnion() > 0) return this;
  // Sort keys put first would choose other rows for the sub-query's TOP,
  // BOTTOM or LIMIT than the ones it gives.
  if (m_tabTri.nGetNb() > 0 && pclSous->m_clPartiel.eGetKind() != kPARTIEL_AUCUN) return this;
  const int nColonnes = m_tabSelect.nGetNb();
  if (nColonnes != pclSous->vnGetNbColonneSELECT()) return this;
  // The keys of both are positions of the select lists, which are about
  // to change places.
  if (!m_tabTri.bToutesPositions() || !pclSous->m_tabTri.bToutesPositions()) return this;
  // 2. Each entry a plain column of the sub-query's, each of the
  // sub-query's seen here: a permutation, each column shown once.
  std::vector<int> tabSource(static_cast<std::size_t>(nColonnes), -1);
  std::vector<bool> tabPris(static_cast<std::size_t>(nColonnes), false);
  for (int i = 0; i < nColonnes; ++i) {
    const CInfoSelect* pcl = m_tabSelect.pclGet(i);
    if (pcl->eGetKind() != CInfoSelect::kCOLONNE || pcl->pclGetColonne() == nullptr || pcl->pclGetExpression() != nullptr)
      return this;
    int j = -1;
    if (pclSous->vpclGetColonneSELECT(pcl->pclGetColonne()->pszGetNomColonne(), &j) == nullptr || j < 0 ||
        j >= nColonnes || tabPris[static_cast<std::size_t>(j)])
      return this;
    tabPris[static_cast<std::size_t>(j)] = true;
    tabSource[static_cast<std::size_t>(i)] = j;
  }
  for (int j = 0; j < nColonnes; ++j) {
    if (vpclGetColonneSELECT(pclSous->vpszGetNomAlias(j), nullptr) == nullptr) return this;
  }
  // 3. The sub-query stands for this statement.
  pclSous->SetNomRequete(vpszGetNomRequete());
  // 4. Its entries in this statement's order, under this statement's
  // names; its union members' and its sort keys follow.
  std::vector<int> tabPlace(static_cast<std::size_t>(nColonnes));  // where each of its first entries now is
  for (int j = 0; j < nColonnes; ++j) tabPlace[static_cast<std::size_t>(j)] = j;
  std::vector<int> tabA(tabPlace);  // which first entry stands at each place
  for (int i = 0; i < nColonnes; ++i) {
    const int j = tabPlace[static_cast<std::size_t>(tabSource[static_cast<std::size_t>(i)])];
    if (j != i) {
      pclSous->m_tabSelect.Echange(i, j);
      for (CRequeteSelect* pcl : pclSous->m_tabUnion) {
        if (i < pcl->m_tabSelect.nGetNb() && j < pcl->m_tabSelect.nGetNb()) pcl->m_tabSelect.Echange(i, j);
      }
      pclSous->m_tabTri.EchangePositions(i, j);
      std::swap(tabA[static_cast<std::size_t>(i)], tabA[static_cast<std::size_t>(j)]);
      tabPlace[static_cast<std::size_t>(tabA[static_cast<std::size_t>(i)])] = i;
      tabPlace[static_cast<std::size_t>(tabA[static_cast<std::size_t>(j)])] = j;
    }
    pclSous->m_tabSelect.pclGet(i)->SetAlias(m_tabSelect.pclGet(i)->vpszGetNomAlias());
  }
  // 5. This statement's order first, then the sub-query's.
  if (m_tabTri.nGetNb() > 0) {
    if (pclSous->m_tabTri.nGetNb() == 0) pclSous->m_tabTri.SetToken(&m_tabTri.clGetToken());
    pclSous->m_tabTri.xPrendEnTete(&m_tabTri);
  }
  m_pclFusionBas = pclSous;
  return pclSous;
}

bool CRequeteSelect::__bSousRequeteFusionnable(const CRequeteSelect* pclSous) const {
  // 1. The sub-query's rows are plain rows of its tables, and nothing in
  // it would have to be found again in this statement but its columns: no
  // sub-query of its conditions.
  if (!pclSous->bIsMergeableUp() || !pclSous->clGetOperateursSousRequete().empty() || pclSous->vnGetNbTable() == 0)
    return false;
  // 2. An outer-join mark reads the tables as written.
  if (pclGetWhere() != nullptr && pclGetWhere()->bHasOuterJoinMark()) return false;
  // 3. A name known in both would be met twice.
  if (m_tabFrom.bConflitNomTable(pclSous->clGetFrom())) return false;
  // The tables of a statement are a 64-bit set: past 64 the sub-query
  // stays.
  return m_tabFrom.nGetNbTable() - 1 + pclSous->vnGetNbTable() <= CTableauFrom::kNB_TABLES_MAX;
}

void CRequeteSelect::__MergeSubQueryUp() {
  // This statement's own columns are found again after a merge (select
  // list, WHERE, joins, grouping entries, HAVING); not the statements of
  // its sub-queries, which keep the sub-query's names: such a statement
  // keeps its FROM sub-queries, which still merge theirs.
  const bool bFusion = m_tabOpSousRequetes.empty();
  for (std::size_t k = 0; bFusion && k < m_tabSousRequetes.size();) {
    CRequeteSelect* pclSous = m_tabSousRequetes[k];
    const int n = m_tabFrom.nNumRequete(pclSous);
    if (n < 0 || !__bSousRequeteFusionnable(pclSous)) {
      ++k;
      continue;
    }
    // 5. In a join, in a full one?
    signed char bJointure = 0;
    signed char bComplete = 0;
    const std::vector<CJointureParser*> tabJointures = tabGetJointures();
    for (CJointureParser* pcl : tabJointures) {
      pcl->SearchSubQuery(n, bJointure, bComplete);
      if (bJointure != 0) break;
    }
    // 6. A full join keeps the rows of both sides: the sub-query's
    // condition has no place to go.
    if (bJointure != 0 && bComplete != 0 && pclSous->pclGetWhere() != nullptr) {
      ++k;
      continue;
    }
    // 7. The merge: the position examined again, the list has shifted.
    __FusionneSousRequete(k, n, pclSous, bJointure != 0, tabJointures);
  }
  // Then the FROM sub-queries that stayed merge theirs.
  for (CRequeteSelect* pcl : m_tabSousRequetes) pcl->__MergeSubQueryUp();
}

void CRequeteSelect::__MergeWhereSubQuery(CRequeteSelect* pclSous) {
  COpExpression* pclSienne = pclSous->pclGetWhere();
  if (pclSienne == nullptr) return;
  pclSienne->dwAddRef();
  pclSous->Where(nullptr, nullptr);
  COpExpression* pclCondition = pclSienne;
  if (pclGetWhere() != nullptr) pclCondition = new COpExpression(op::kET, pclGetWhere(), pclSienne, this);
  pclCondition->dwAddRef();
  Where(pclCondition, nullptr);
  pclCondition->dwRelease();
  pclSienne->dwRelease();
}

void CRequeteSelect::__PatchWhereAferMergeSubQuery(CRequeteSelect* pclSous) {
  if (pclGetWhere() == nullptr) return;
  COpExpression* pcl = pclGetWhere()->pclGetPatchAferMergeSubQuery(this, pclSous);
  if (pcl != nullptr && pcl != pclGetWhere()) {
    pcl->dwAddRef();
    Where(pcl, nullptr);
    pcl->dwRelease();
  }
  pclGetWhere()->SetRequete(this);
}

CJointureParser* CRequeteSelect::__pclCreateCartesienSubQuery(const CRequeteSelect* pclSous) {
  // One reference for the caller.
  CJointureParser* pclArbre = nullptr;
  for (CJointureParser* pcl : pclSous->tabGetJointures()) {
    if (pclArbre == nullptr) {
      pclArbre = pcl;
      pclArbre->dwAddRef();
      continue;
    }
    auto* pclNoeud = new CJointureParser(pclArbre, pcl, eJointureCroisee);
    pclNoeud->dwAddRef();
    pclArbre->dwRelease();
    pclArbre = pclNoeud;
  }
  if (pclArbre == nullptr) {
    pclArbre = new CJointureParser(0, 1, eJointureCroisee);
    pclArbre->dwAddRef();
  }
  for (int i = 0; i < pclSous->vnGetNbTable(); ++i) {
    if (pclArbre->stGetTables()[i] != 0) continue;
    auto* pclNoeud = new CJointureParser(pclArbre, i, eJointureCroisee);
    pclNoeud->dwAddRef();
    pclArbre->dwRelease();
    pclArbre = pclNoeud;
  }
  return pclArbre;
}

void CRequeteSelect::__FusionneSousRequete(std::size_t k, int n, CRequeteSelect* pclSous, bool bJointure,
                                           const std::vector<CJointureParser*>& tabJointures) {
  pclSous->dwAddRef();  // the local one
  // 7.1 Its tables and its FROM sub-queries come at the end of the lists.
  const int nTables = pclSous->vnGetNbTable();
  for (int i = 0; i < nTables; ++i) m_tabFrom.nAjoute(pclSous->clGetFrom().pclGetTable(i));
  for (CRequeteSelect* pcl : pclSous->vpclGetTabSub()) {
    pcl->dwAddRef();
    m_tabSousRequetes.push_back(pcl);
  }
  // 7.2 Its entry leaves; the columns are found again in this statement.
  m_tabSousRequetes.erase(m_tabSousRequetes.begin() + static_cast<std::ptrdiff_t>(k));
  m_tabFrom.Supprime(n);
  m_tabAcces.Clear();
  m_tabSelect.PatchAferMergeSubQuery(this, pclSous);
  for (int i = 0; i < m_tabGroupBy.nGetNb(); ++i) m_tabGroupBy.pclGet(i)->PatchAferMergeSubQuery(this, pclSous);
  if (m_pclHaving != nullptr) {
    COpExpression* pcl = m_pclHaving->pclGetPatchAferMergeSubQuery(this, pclSous);
    if (pcl != nullptr && pcl != m_pclHaving) {
      pcl->dwAddRef();
      m_pclHaving->dwRelease();
      m_pclHaving = pcl;
    }
    m_pclHaving->SetRequete(this);
  }
  // 7.4 Where its first table now is.
  const int P = m_tabFrom.nGetNbTable() - nTables;
  if (!bJointure) {
    // 7.5 The AND of both conditions; this statement's joins have their
    // later tables moved down by one and their ON conditions found again;
    // the sub-query's joins come moved to its tables' places.
    __MergeWhereSubQuery(pclSous);
    __PatchWhereAferMergeSubQuery(pclSous);
    for (CJointureParser* pcl : tabJointures)
      (void)pcl->bPatchOnAndMergeWhereAferMergeSubQuery(n, -1, nullptr, this, pclSous);
    for (CJointureParser* pcl : pclSous->tabGetJointures()) {
      pcl->PatchOnAndOffsetTableIdAferMergeSubQuery(P, this, pclSous);
      AjouteJointureParser(pcl);
    }
  } else if (nTables == 1) {
    // 7.6 Its one table takes its place in the join; its condition joins
    // the ON condition of the node that joins it, or this WHERE when that
    // side is kept whole.
    bool bEnAttente = false;
    for (CJointureParser* pcl : tabJointures) {
      if (pcl->bPatchOnAndMergeWhereAferMergeSubQuery(n, P, pclSous->pclGetWhere(), this, pclSous)) bEnAttente = true;
    }
    if (bEnAttente) __MergeWhereSubQuery(pclSous);
    __PatchWhereAferMergeSubQuery(pclSous);
  } else {
    // 7.7 Its tables, cross-joined (its own joins kept), take its place.
    CJointureParser* pclArbre = __pclCreateCartesienSubQuery(pclSous);
    pclArbre->OffsetTableIdAferMergeSubQuery(P);
    bool bEnAttente = false;
    for (CJointureParser* pcl : tabJointures) {
      if (pcl->bFusionJoinAferMergeSubQuery(n, pclArbre, pclSous->pclGetWhere(), this, pclSous)) bEnAttente = true;
    }
    if (bEnAttente) __MergeWhereSubQuery(pclSous);
    __PatchWhereAferMergeSubQuery(pclSous);
    pclArbre->dwRelease();
  }
  // 7.8 The sub-query ends; its FROM sub-queries are this statement's now.
  pclSous->DetachSubQuery();
  pclSous->vTerm(1);
  pclSous->dwRelease();  // the list's
  pclSous->dwRelease();  // the local one
}

}  // namespace vj
