// The conditions of the cost-based planner: outer joins that the WHERE
// condition makes inner simplified, the JOIN trees and the WHERE condition
// split into conjuncts and placed as restrictions, the outer joins
// described by their minimal sides, and the comparisons that mark the
// null-supplying column with "(+)" read as outer joins.
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CTableInfo.h"
#include "sql/statements/CJointureParser.h"

namespace vj {

// When false, a WHERE of one condition takes the general path through both splits before it is
// placed.
bool gbWhereSeulPlaceDirect = true;

namespace {

CDynamicBitSet clTablesDe(const COpExpression* e) { return clEnDynamique(e->stGetTables()); }

// A new AND of both, reading the tables and columns of both.
COpExpression* pclEt(COpExpression* a, COpExpression* b) {
  // The merge by table set and the placement both read stGetTables of the result, so the new node
  // must carry the tables of both operands. The callers put it in a holder or take a reference on
  // it at once.
  auto* pcl = new COpExpression(op::kET, a, b, a->pclGetRequete());
  pcl->AjouteTableColonne(a);
  pcl->AjouteTableColonne(b);
  return pcl;
}

}  // namespace

// ---- Simplification.

void CJoinPlanifier::__SimplifyOuterJoin() {
  if (m_bUneTable) return;
  bool bExterne = false;
  for (CJointureParser* pcl : m_tabArbres) bExterne = bExterne || pcl->bJointureExterne();
  if (!bExterne) return;
  // Without a WHERE the set stays empty, yet the trees still go through the simplification,
  // because it also turns right joins into left ones. With a LEFT JOIN b WHERE b.x = 1, a null b.x
  // fails the WHERE, so b is non-nullable and the join can become inner.
  CFixedBitSet<64u> stNonNulles;
  if (m_pclWhere != nullptr) stNonNulles = m_pclWhere->FindNonNullableTableId();
  for (CJointureParser* pcl : m_tabArbres) pcl->SimplifyOuterJoin(stNonNulles);
}

// ---- Deconstruction.

void CJoinPlanifier::__DeconstructJoinTree() {
  // The trees go before the WHERE: the outer joins they describe are already in m_tabOuterJoins
  // when the WHERE's conjuncts are placed and when the marked comparisons look for a join to
  // extend.
  for (CJointureParser* pcl : m_tabArbres) {
    CDynamicBitSet clScope, clInner;
    __DeconstructJoinTree(pcl, 0, clScope, clInner);
  }
  if (m_pclWhere == nullptr) return;
  // The WHERE's conditions are not below a join: one of no table reads
  // every table, whatever scope is given.
  const CDynamicBitSet clSansPortee;
  // A WHERE of one condition, neither an AND nor an OR, without a "(+)":
  // the one conjunct the split gives, and the one simple condition the
  // marks' split gives, is the condition itself.
  const auto eOp = m_pclWhere->eGetOperateur();
  if (gbWhereSeulPlaceDirect && eOp != op::kET && eOp != op::kOU && !m_pclWhere->bHasOuterJoinMark()) {
    __DistributeConditionToRelations(m_pclWhere, 0, clSansPortee, nullptr, nullptr, 1);
    return;
  }
  CTermes tabConjoints;
  __SplitCondition(tabConjoints, m_pclWhere);
  CTermes tabMarques, tabSimples;
  __SplitWhereOuterJoinMark(tabConjoints, tabMarques, tabSimples);
  if (tabMarques.nGetNombre() != 0) {
    CDynamicBitSet clNullables;
    __GetOuterJoinMarkNullableTable(m_pclWhere, clNullables);
    // Marked conjuncts are placed as conditions of an outer join, not as filters: for a.x = b.y(+)
    // the set is {b}, which overlaps {a, b}. They are placed before their own joins are described,
    // and the unmarked conjuncts after, once those joins are known.
    for (unsigned int i = 0; i < tabMarques.nGetNombre(); ++i)
      __DistributeConditionToRelations(tabMarques[i], 0, clSansPortee, nullptr, &clNullables, 1);
    for (unsigned int i = 0; i < tabMarques.nGetNombre(); ++i) __ParseOuterJoinMarkJoinInfo(tabMarques[i]);
  }
  for (unsigned int i = 0; i < tabSimples.nGetNombre(); ++i)
    __DistributeConditionToRelations(tabSimples[i], 0, clSansPortee, nullptr, nullptr, 1);
}

// The leaf of the recursion: the scope is the one table, or empty for a negative index.
void CJoinPlanifier::__DeconstructJoinTree(int nTable, CDynamicBitSet& clScope) {
  clScope.ClearAlBits();
  if (nTable >= 0) clScope.SetBit(nTable);
}

// A side is either a subtree or a bare table index. For a bare table clInner is left as it came,
// so the caller must pass it empty.
void CJoinPlanifier::__DeconstructJoinTreeChild(CJointureParser* pclNoeud, bool bGauche, signed char bBelow,
                                                CDynamicBitSet& clScope, CDynamicBitSet& clInner) {
  CJointureParser* pclFils = bGauche ? pclNoeud->pclGetGauche() : pclNoeud->pclGetDroite();
  if (pclFils != nullptr) {
    __DeconstructJoinTree(pclFils, bBelow, clScope, clInner);
  } else {
    __DeconstructJoinTree(bGauche ? pclNoeud->nGetTableGauche() : pclNoeud->nGetTableDroite(), clScope);
  }
}

// Works bottom-up: both children are finished first, so the outer joins below are already listed
// when this one is described. bBelow is 1 when the node lies on a side that an outer join above
// can fill with nulls. clScope is reset here but clInner is not, so it must come in empty.
void CJoinPlanifier::__DeconstructJoinTree(CJointureParser* pclNoeud, signed char bBelow, CDynamicBitSet& clScope,
                                           CDynamicBitSet& clInner) {
  const eOPTIONJOINTURE e = pclNoeud->eGetType();
  const bool bInterne = e == jointure::kINTERNE || e == jointure::kCARTESIEN;
  const bool bExterne = e == jointure::kCOMPLETE || e == jointure::kGAUCHE;
  clScope.ClearAlBits();
  // A right join is turned into a left one by the simplification; one left
  // over brings neither tables nor conditions.
  if (!bInterne && !bExterne) return;
  CDynamicBitSet L, R, clInnerL, clInnerR;
  // A full join can null either side, so both children are below it. A left join passes its own
  // bBelow to the left child and 1 to the right one, and an inner join passes its own to both.
  __DeconstructJoinTreeChild(pclNoeud, true, e == jointure::kCOMPLETE ? 1 : bBelow, L, clInnerL);
  __DeconstructJoinTreeChild(pclNoeud, false, bInterne ? bBelow : 1, R, clInnerR);
  clScope.Union(L, R);
  CDynamicBitSet clNonNullables;
  // clInner gathers the tables under inner joins: an inner join takes its whole scope, an outer
  // one just what its children bring. For (a INNER JOIN b) LEFT JOIN c it is {a, b}.
  if (bInterne) {
    clInner = clScope;
  } else {
    clInner.Union(clInnerL);
    clInner.Union(clInnerR);
    // This set tells a join's own matching conditions from those that may filter early. In a LEFT
    // JOIN b ON a.x = b.x AND b.y = 1 it is {a}: a.x = b.x overlaps it and stays with the join,
    // while b.y = 1 reads b alone and may restrict b before the join.
    clNonNullables = e == jointure::kCOMPLETE ? clScope : L;
  }
  CTermes tabConjoints;
  if (pclNoeud->pclGetCondition() != nullptr) __SplitCondition(tabConjoints, pclNoeud->pclGetCondition());
  COutterJoinInfo* J = nullptr;
  CDynamicBitSet clOuterScope;
  if (bExterne) {
    J = __pclMakeOuterJoinInfo(L, R, clInner, e, tabConjoints.tab());
    // A matching condition is required at the two minimal sides together, whatever fewer tables it
    // reads, so that it is evaluated at the join itself.
    clOuterScope.Union(J->m_clMinLeft, J->m_clMinRight);
  }
  try {
    for (unsigned int i = 0; i < tabConjoints.nGetNombre(); ++i) {
      __DistributeConditionToRelations(tabConjoints[i], bBelow, clScope, bExterne ? &clOuterScope : nullptr,
                                       bExterne ? &clNonNullables : nullptr, bInterne ? 1 : 0);
    }
  } catch (...) {
    if (J != nullptr) m_clAllocateur.Destroy(J);  // not yet in the list the clean-up walks
    throw;
  }
  // J enters the list once its conjuncts are placed; until then the list holds just the joins
  // finished earlier.
  if (J != nullptr) AddOutterJoinInfo(J);
}

// ---- Conjuncts.

void CJoinPlanifier::__SplitCondition(CTermes& tab, COpExpression* e) {
  if (e == nullptr) return;
  if (e->eGetOperateur() == op::kOU) {
    std::vector<COpExpression*> tabDisjoints;
    // An OR is distributed over its ANDs when that gives parts reading different tables; otherwise
    // it stays one conjunct.
    FlattenOr(tabDisjoints, e);
    if (!__bSplitConditionOr(tab, tabDisjoints)) __AddConditionToArray(tab, e);
    return;
  }
  if (e->eGetOperateur() == op::kET) {
    COpExpression* a = e->pclGetOperande1();
    COpExpression* b = e->pclGetOperande2();
    if (a == nullptr || b == nullptr) {
      __AddConditionToArray(tab, e);
      return;
    }
    // Two simple operands over the same tables would be merged again into a new AND by
    // __AddConditionToArray, so the existing node is kept. b.y = 1 AND b.z = 2 stays whole; a.x =
    // b.x AND a.y = 1 is split into {a, b} and {a}.
    if (a->eGetOperateur() != op::kET && b->eGetOperateur() != op::kET && a->stGetTables() == b->stGetTables()) {
      __AddConditionToArray(tab, e);
      return;
    }
    __SplitCondition(tab, a);
    __SplitCondition(tab, b);
    return;
  }
  __AddConditionToArray(tab, e);
}

// Looks for the first AND among the disjuncts whose distribution separates table sets. When it
// returns false nothing was added to tab, and the caller must add the OR itself.
bool CJoinPlanifier::__bSplitConditionOr(CTermes& tab, std::vector<COpExpression*>& D) {
  for (std::size_t i = 0; i < D.size(); ++i) {
    COpExpression* Di = D[i];
    if (Di->eGetOperateur() != op::kET || Di->pclGetOperande1() == nullptr || Di->pclGetOperande2() == nullptr)
      continue;
    CFixedBitSet<64u> stAutres;
    for (std::size_t j = 0; j < D.size(); ++j) {
      if (j != i) stAutres.Union(D[j]->stGetTables());
    }
    // For (a.x = 1 AND b.y = 2) OR a.z = 3, the other disjuncts read {a}, so the sets are {a} and
    // {a, b}: splitting yields a.x = 1 OR a.z = 3, which restricts a alone. With OR (a.x = 3 AND
    // b.y = 4) instead, both sets are {a, b} and nothing is gained.
    CFixedBitSet<64u> stA = stAutres, stB = stAutres;
    stA.Union(Di->pclGetOperande1()->stGetTables());
    stB.Union(Di->pclGetOperande2()->stGetTables());
    if (stA == stB) continue;
    // (... OR (a AND b) OR ...) is (... OR a OR ...) AND (... OR b OR ...).
    for (COpExpression* pclPart : {Di->pclGetOperande1(), Di->pclGetOperande2()}) {
      std::vector<COpExpression*> Dx = D;
      Dx[i] = pclPart;
      // Each half may hold a further AND worth distributing. The recursion ends because a disjunct
      // is replaced by one of its own operands every time; when it succeeds it has already added
      // its parts, so the OR is not rebuilt.
      if (__bSplitConditionOr(tab, Dx)) continue;
      CXUnknown<COpExpression> clOu;
      clOu.Set(pclUnFlattenOr(Dx, 0));
      __AddConditionToArray(tab, clOu.pcl());
    }
    return true;
  }
  return false;
}

// Keeps at most one entry per table set: a.x = b.x followed by a.y = b.y becomes one AND on {a,
// b}. Marked and unmarked comparisons are merged alike.
void CJoinPlanifier::__AddConditionToArray(CTermes& tab, COpExpression* e) {
  std::vector<COpExpression*>& v = tab.tab();
  for (COpExpression*& pcl : v) {
    if (pcl->stGetTables() != e->stGetTables()) continue;
    COpExpression* pclEt2 = pclEt(pcl, e);
    pclEt2->dwAddRef();
    // The array's reference on the old entry is given up after the AND has been built over it,
    // since the AND uses that entry as its operand.
    pcl->dwRelease();
    pcl = pclEt2;
    return;
  }
  tab.Ajoute(e);
}

// ---- Placement.

void CJoinPlanifier::__DistributeConditionToRelations(COpExpression* e, signed char bBelow,
                                                      const CDynamicBitSet& clScope,
                                                      const CDynamicBitSet* pclOuterScope,
                                                      const CDynamicBitSet* pclOwn, signed char bCheckOr) {
  CDynamicBitSet T = clTablesDe(e);
  // T is the condition's own tables until it is widened below: the
  // restriction's clause set, which it then takes without making it again.
  bool bTDeLaClause = true;
  CDynamicBitSet clNullables;
  signed char bPseudoConstant = 0;
  // A condition of no table still needs a place, and the place decides what a false one empties.
  // Below an outer join it must empty that side alone, hence the scope; in the WHERE it covers all
  // tables. For a LEFT JOIN b ON 1 = 0 the minimal sides fall back to {a} and {b}, so T is {a, b}.
  if (T.IsEmpty()) {
    if (pclOuterScope != nullptr) {
      T = *pclOuterScope;
    } else if (bBelow) {
      T = clScope;
    } else {
      T = clEnDynamique(m_stAllTables);
    }
    bTDeLaClause = false;
    bPseudoConstant = 1;
    bCheckOr = 0;
  }
  signed char bPushedDown = 1;
  signed char bDelayed = 0;
  if (pclOwn != nullptr && pclOwn->IsOverlap(T)) {
    // The outer join's own condition: it decides the matches, it filters
    // nothing.
    bDelayed = bCheckOuterJoinDelay(T, clNullables, 0) ? 1 : 0;
    // The minimal sides replace T even if the delay test has just widened it. A "(+)" conjunct
    // comes without such a scope and keeps the T of the delay test.
    if (pclOuterScope != nullptr) {
      T = *pclOuterScope;
      bTDeLaClause = false;
      bCheckOr = 0;
    }
    bPushedDown = 0;
  } else {
    bDelayed = bCheckOuterJoinDelay(T, clNullables, 1) ? 1 : 0;
  }
  // A delay widens T to the outer joins' sides.
  if (bDelayed) bTDeLaClause = false;
  CRestriction* r = CRestriction::pclMakeRestrictInfo(this, e, bPushedDown, bDelayed, bPseudoConstant, T, clNullables,
                                                      bCheckOr, bTDeLaClause ? &T : nullptr);
  __DistributeRestrictinfoToRelations(r);
}

// A restriction on one table goes to that table's base list. One on several is shared by the
// pending lists of all of them: with T = {0, 2}, tables 0 and 2 hold the same object.
void CJoinPlanifier::__DistributeRestrictinfoToRelations(CRestriction* r) {
  const CDynamicBitSet& T = r->clGetRequiredTables();
  const int n = T.nGetNbBit();
  if (n == 0) return;
  if (n == 1) {
    if (CTableInfo* pcl = pclGetTableInfo(T.nGetSingleBitIndice())) Ajoute(pcl->tabGetBaseRestrictions(), r);
    return;
  }
  for (auto it = T.IteratorBegin(); !it.bFin(); it.Next()) {
    if (CTableInfo* pcl = pclGetTableInfo(it.nGetBit())) Ajoute(pcl->tabGetPending(), r);
  }
}

namespace {

void Retire(CTabRestriction& tab, const CRestriction* r) {
  // Walked from the end, so a removal does not shift an entry still to be visited.
  for (i64 i = tab.nGetCount(); i-- > 0;) {
    if (tab[i] == r) tab.RemoveAt(i, 1);
  }
}

}  // namespace

// Mirrors the placement through the same table set, so that set must not change while the
// restriction is in the lists.
void CJoinPlanifier::__RemoveRestrictinfoFromRelations(CRestriction* r) {
  const CDynamicBitSet& T = r->clGetRequiredTables();
  const int n = T.nGetNbBit();
  if (n == 1) {
    if (CTableInfo* pcl = pclGetTableInfo(T.nGetSingleBitIndice())) Retire(pcl->tabGetBaseRestrictions(), r);
    return;
  }
  for (auto it = T.IteratorBegin(); !it.bFin(); it.Next()) {
    if (CTableInfo* pcl = pclGetTableInfo(it.nGetBit())) Retire(pcl->tabGetPending(), r);
  }
}

// Unlinks the restriction from the planner's chain, moving the head or tail when it is at an end,
// and frees it. The tables' lists are not touched: it must be taken out of them first, or they
// keep a dangling pointer.
void CJoinPlanifier::__DestroyRestriction(CRestriction* r) {
  if (r->m_pclPrecedent != nullptr) {
    r->m_pclPrecedent->m_pclSuivant = r->m_pclSuivant;
  } else {
    m_pclPremiere = r->m_pclSuivant;
  }
  if (r->m_pclSuivant != nullptr) {
    r->m_pclSuivant->m_pclPrecedent = r->m_pclPrecedent;
  } else {
    m_pclDerniere = r->m_pclPrecedent;
  }
  m_clAllocateur.Destroy(r);
}

// ---- Outer-join descriptions.

COutterJoinInfo* CJoinPlanifier::__pclMakeOuterJoinInfo(const CDynamicBitSet& clLeft, const CDynamicBitSet& clRight,
                                                        const CDynamicBitSet& clInner, eOPTIONJOINTURE eKind,
                                                        const std::vector<COpExpression*>& tabConjoints) {
  // Until the caller adds J to the list, the caller alone must destroy it on failure.
  COutterJoinInfo* J = m_clAllocateur.Create<COutterJoinInfo>();
  try {
    __ConstructOutterJoinInfo(J, clLeft, clRight, clInner, eKind, tabConjoints);
  } catch (...) {
    m_clAllocateur.Destroy(J);
    throw;
  }
  return J;
}

void CJoinPlanifier::__ConstructOutterJoinInfo(COutterJoinInfo* J, const CDynamicBitSet& clLeft,
                                               const CDynamicBitSet& clRight, const CDynamicBitSet& clInner,
                                               eOPTIONJOINTURE eKind, const std::vector<COpExpression*>& tabConjoints) {
  // The conjuncts may be J's own: kept before its list is emptied.
  CTermes tabGardes;
  for (COpExpression* pcl : tabConjoints) tabGardes.Ajoute(pcl);
  J->m_clSynLeft = clLeft;
  J->m_clSynRight = clRight;
  J->m_clInnerJoin = clInner;
  J->m_eKind = eKind;
  J->m_bDelayUpperJoins = 0;
  J->ClearConditions();
  for (unsigned int i = 0; i < tabGardes.nGetNombre(); ++i) J->AddCondition(tabGardes[i]);
  // A full join keeps both sides whole, so no table of either can be joined later.
  if (eKind == jointure::kCOMPLETE) {
    J->m_clMinLeft = clLeft;
    J->m_clMinRight = clRight;
    J->m_bStrictLeft = 0;
    return;
  }
  // C is what the conditions read, S the tables whose nulls make them fail. S decides whether this
  // join may change order with the ones below.
  CDynamicBitSet C, S;
  for (unsigned int i = 0; i < tabGardes.nGetNombre(); ++i) {
    C.Union(clTablesDe(tabGardes[i]));
    S.Union(clEnDynamique(tabGardes[i]->FindNonNullableTableId()));
  }
  J->m_bStrictLeft = S.IsOverlap(clLeft) ? 1 : 0;
  // In (a INNER JOIN b) LEFT JOIN c ON b.x = c.x, C is {b, c} and the minimal left is {b}: c may
  // be joined to b before a is.
  J->m_clMinLeft.Intersection(C, clLeft);
  CDynamicBitSet CI;
  // Tables inner-joined inside the right side are kept in it, since their join must filter before
  // nulls are supplied. In a LEFT JOIN (b INNER JOIN c) ON a.x = b.x, the minimal right is {b, c}
  // although the condition reads no c.
  CI.Union(C, clInner);
  J->m_clMinRight.Intersection(CI, clRight);
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    const COutterJoinInfo* K = m_tabOuterJoins[i];
    if (K == J || K->m_eKind == jointure::kCOMPLETE) continue;
    // With K = a LEFT JOIN b below, a condition b.x = c.x fails on a null b, so the minimal left
    // stays {b}. If S lacks b, nulls supplied by K could match, and K must be complete first: the
    // minimal left becomes {a, b}.
    if (clLeft.IsOverlap(K->m_clSynRight) && C.IsOverlap(K->m_clSynRight) && !S.IsOverlap(K->m_clMinRight)) {
      J->m_clMinLeft.Union(K->m_clSynLeft);
      J->m_clMinLeft.Union(K->m_clSynRight);
    }
    // In a LEFT JOIN (b LEFT JOIN c ON b.x = c.x) ON a.x = b.x, K is strict and the condition does
    // not read c, so the minimal right stays {b}, unless K delays the joins above. A condition
    // reading c makes it {b, c}.
    if (clRight.IsOverlap(K->m_clSynRight) &&
        (C.IsOverlap(K->m_clSynRight) || !K->m_bStrictLeft || K->m_bDelayUpperJoins)) {
      J->m_clMinRight.Union(K->m_clSynLeft);
      J->m_clMinRight.Union(K->m_clSynRight);
    }
  }
  // An empty minimal side would count as contained in any join set, so a side the conditions do
  // not read is required whole.
  if (J->m_clMinLeft.IsEmpty()) J->m_clMinLeft = clLeft;
  if (J->m_clMinRight.IsEmpty()) J->m_clMinRight = clRight;
}

// ---- The "(+)" mark.

void CJoinPlanifier::__SplitWhereOuterJoinMark(COpExpression* e, CXUnknown<COpExpression>& clMarque,
                                               CXUnknown<COpExpression>& clSimple) {
  if (!e->bHasOuterJoinMark()) {
    clSimple.Set(e);
    return;
  }
  // A marked condition other than an AND, an OR included, cannot be separated and goes whole to
  // the marked part.
  if (e->eGetOperateur() != op::kET || e->pclGetOperande1() == nullptr || e->pclGetOperande2() == nullptr) {
    clMarque.Set(e);
    return;
  }
  CXUnknown<COpExpression> m1, s1, m2, s2;
  __SplitWhereOuterJoinMark(e->pclGetOperande1(), m1, s1);
  __SplitWhereOuterJoinMark(e->pclGetOperande2(), m2, s2);
  const auto Joint = [e](CXUnknown<COpExpression>& x, CXUnknown<COpExpression>& y, CXUnknown<COpExpression>& out,
                         bool bEntier) {
    if (bEntier) {
      out.Set(e);  // a side entirely of one kind stays as it is
    } else if (x && y) {
      out.Set(pclEt(x.pcl(), y.pcl()));
    } else if (x) {
      out.Set(x.pcl());
    } else if (y) {
      out.Set(y.pcl());
    }
  };
  Joint(m1, m2, clMarque, !s1 && !s2);
  Joint(s1, s2, clSimple, !m1 && !m2);
}

// This second split is needed because the first one merges by table set without regard to marks:
// a.x = b.x(+) and a.y = b.y arrive as one AND on {a, b} and must part again.
void CJoinPlanifier::__SplitWhereOuterJoinMark(const CTermes& tabConjoints, CTermes& tabMarques, CTermes& tabSimples) {
  for (unsigned int i = 0; i < tabConjoints.nGetNombre(); ++i) {
    CXUnknown<COpExpression> m, s;
    __SplitWhereOuterJoinMark(tabConjoints[i], m, s);
    if (m) tabMarques.Ajoute(m.pcl());
    if (s) tabSimples.Ajoute(s.pcl());
  }
}

void CJoinPlanifier::__GetOuterJoinMarkNullableTable(const COpExpression* e, CDynamicBitSet& clTables) {
  CDynamicBitSet clTout;
  __ParseOuterJoinMarkExpression(e, clTout, clTables);
}

void CJoinPlanifier::__ParseOuterJoinMarkExpression(const COpExpression* e, CDynamicBitSet& clTout,
                                                    CDynamicBitSet& clMarquees) {
  if (e == nullptr) return;
  if (e->eGetOperateur() == op::kCOLONNE) {
    const CDynamicBitSet cl = clTablesDe(e);
    clTout.Union(cl);
    if (e->bHasOuterJoinMark()) clMarquees.Union(cl);
    return;
  }
  unsigned int n = 0;
  while (const COpExpression* pcl = e->vpclGetOperande(n)) __ParseOuterJoinMarkExpression(pcl, clTout, clMarquees);
}

void CJoinPlanifier::__ParseOuterJoinMarkJoinInfo(COpExpression* e) {
  if (e == nullptr) return;
  // Every comparison under the AND or OR is read on its own; those over the same two tables meet
  // again in one description.
  if (e->eGetOperateur() == op::kET || e->eGetOperateur() == op::kOU) {
    __ParseOuterJoinMarkJoinInfo(e->pclGetOperande1());
    __ParseOuterJoinMarkJoinInfo(e->pclGetOperande2());
    return;
  }
  CDynamicBitSet clTout, clMarquees;
  __ParseOuterJoinMarkExpression(e, clTout, clMarquees);
  // An outer join needs a mark and exactly two tables. b.y(+) = 1 reads one and describes none; it
  // has already been placed as a condition.
  if (clMarquees.IsEmpty() || clTout.nGetNbBit() != 2) return;
  auto it = clTout.IteratorBegin();
  const int t1 = it.nGetBit();
  it.Next();
  const int t2 = it.nGetBit();
  CDynamicBitSet L, R;
  eOPTIONJOINTURE eKind = jointure::kGAUCHE;
  // The marked table is the null-supplying right side: with a as 0 and b as 1, a.x = b.y(+) gives
  // L = {0} and R = {1}. Marks on both make a full join.
  if (clMarquees[t1] && clMarquees[t2]) {
    eKind = jointure::kCOMPLETE;
    L.SetBit(t1);
    R.SetBit(t2);
  } else if (clMarquees[t1]) {
    L.SetBit(t2);
    R.SetBit(t1);
  } else {
    L.SetBit(t1);
    R.SetBit(t2);
  }
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    COutterJoinInfo* K = m_tabOuterJoins[i];
    if (!L.IsSubSet(K->m_clSynLeft) || !R.IsSubSet(K->m_clSynRight)) continue;
    std::vector<COpExpression*> tab;
    for (i64 j = 0; j < K->nGetNbCondition(); ++j) tab.push_back(K->pclGetCondition(j));
    tab.push_back(e);
    CDynamicBitSet clLeft = K->m_clSynLeft, clRight = K->m_clSynRight, clInner = K->m_clInnerJoin;
    clLeft.Union(L);
    clRight.Union(R);
    // One more condition can change the minimal sides and the strictness, so the description is
    // computed afresh in place. For a.x = b.x(+) AND a.y = b.y(+), the first comparison creates
    // the join and the second extends it to two conditions.
    __ConstructOutterJoinInfo(K, clLeft, clRight, clInner, K->m_eKind, tab);
    return;
  }
  std::vector<COpExpression*> tab{e};
  AddOutterJoinInfo(__pclMakeOuterJoinInfo(L, R, CDynamicBitSet(), eKind, tab));
}

}  // namespace vj
