/*
 * Builds the planner's condition records, converts table sets between their fixed and dynamic
 * forms, and looks for an OR whose sides read different tables. pclMakeRestrictInfo joins these
 * parts: it converts the expression's tables into the clause set, then stores the result of the OR
 * search as a flag that bHasUsefullJoinOr tests first. Term lists borrow their storage from a list
 * kept per thread.
 */
#include "sql/optimizer/CRestriction.h"

#include "sql/optimizer/CJoinPlanifier.h"
#include "util/containers/CListesRendues.h"

namespace vj {

namespace {

// The rooms of the terms' lists given back on a thread.
thread_local CListesRendues<8, 32, COpExpression*> tg_clListesTermes;

}  // namespace

CTermes::CTermes() { tg_clListesTermes.Prend(m_tab); }

// The references are released before the storage is handed back, so the next array that takes it
// finds no counted terms.
CTermes::~CTermes() {
  Vide();
  tg_clListesTermes.Rend(m_tab);
}

CDynamicBitSet clEnDynamique(const CFixedBitSet<64u>& st) {
  CDynamicBitSet cl;
  for (auto it = st.IteratorBegin(); !it.bFin(); it.Next()) cl.SetBit(it.nGetBit());
  return cl;
}

CFixedBitSet<64u> stEnFixe(const CDynamicBitSet& cl) {
  CFixedBitSet<64u> st;
  for (auto it = cl.IteratorBegin(); !it.bFin(); it.Next()) st.SetBit(it.nGetBit());
  return st;
}

CRestriction::~CRestriction() {
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
}

CRestriction* CRestriction::pclMakeRestrictInfo(CJoinPlanifier* pclPlanner, COpExpression* pclCondition,
                                                signed char bPushedDown, signed char bOuterJoinDelayed,
                                                signed char bPseudoConstant, const CDynamicBitSet& clRequired,
                                                const CDynamicBitSet& clNullable, signed char bCheckOr,
                                                const CDynamicBitSet* pclClause) {
  CRestriction* pcl = pclPlanner->clGetAllocateur().Create<CRestriction>();
  pclPlanner->RegisterRestriction(pcl);
  if (pclCondition != nullptr) pclCondition->dwAddRef();
  pcl->m_pclExpression = pclCondition;
  pcl->m_bPushedDown = bPushedDown;
  pcl->m_bOuterJoinDelayed = bOuterJoinDelayed;
  pcl->m_bPseudoConstant = bPseudoConstant;
  pcl->m_clNullable = clNullable;
  if (pclCondition != nullptr) {
    if (pclClause != nullptr)
      pcl->m_clClause = *pclClause;
    else
      pcl->m_clClause = clEnDynamique(pclCondition->stGetTables());
  }
  signed char bTropComplexe = 0;
  pcl->m_bOrAcross =
      bCheckOr && pclCondition != nullptr && __bHasClauseOrOnDifferentTable(pclCondition, 0, bTropComplexe) ? 1 : 0;
  // This must follow the filling of m_clClause, its fallback: with no required tables given, a
  // condition over {1, 2} waits for {1, 2}.
  pcl->m_clRequired = clRequired.IsEmpty() ? pcl->m_clClause : clRequired;
  return pcl;
}

// The left operand is searched by recursion, the right one by the loop, and an AND is entered only
// outside an OR. For a.x = 1 OR b.y = 2 the sets {a} and {b} differ, giving true; for a.x = b.x OR
// a.y = b.y both are {a, b} and neither side goes deeper, giving false.
bool CRestriction::__bHasClauseOrOnDifferentTable(COpExpression* e, signed char bInOr, signed char& bTooComplex) {
  while (e != nullptr) {
    const bool bOu = e->eGetOperateur() == op::kOU;
    const int n = e->stGetTables().nGetNbBit();
    if (bOu) {
      if (n == 0 || n > 2) {
        bTooComplex = 1;
        return false;
      }
      if (n == 1) return false;
      const COpExpression* a = e->pclGetOperande1();
      const COpExpression* b = e->pclGetOperande2();
      if (a != nullptr && b != nullptr && a->stGetTables() != b->stGetTables()) return true;
    }
    if (n <= 1) return false;
    if (bOu) {
      if (__bHasClauseOrOnDifferentTable(e->pclGetOperande1(), 1, bTooComplex)) return true;
      if (bTooComplex) return false;
      e = e->pclGetOperande2();
      bInOr = 1;
      continue;
    }
    if (bInOr || e->eGetOperateur() != op::kET) return false;
    if (__bHasClauseOrOnDifferentTable(e->pclGetOperande1(), 0, bTooComplex)) return true;
    if (bTooComplex) return false;
    e = e->pclGetOperande2();
    bInOr = 0;
  }
  return false;
}

}  // namespace vj
