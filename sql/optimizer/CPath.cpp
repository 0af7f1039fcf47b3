/*
 * Estimates what an access path costs and how many rows it yields, within a cost bound handed down
 * from above. GetCost is the entry: it answers from the path's cache or dispatches on the kind,
 * and join and union paths call it again on their inputs. Extra restrictions travel down the same
 * way, shared out between the inputs of a join. DBL_MAX means no plan within the bound, so join
 * and union totals pass through dBorne to stay below it.
 */
#include "sql/optimizer/CPath.h"

#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/CJoinSelectivity.h"
#include "sql/optimizer/CTableInfo.h"

namespace vj {

// An all-ones address used as a mark, never as an object: eGetGenre must be consulted before
// m_pclGauche is followed.
CPath* const CPath::kUNION = reinterpret_cast<CPath*>(~std::uintptr_t(0));

void Ajoute(CTabRestriction& tab, CRestriction* pcl) { tab.InsertAt(tab.nGetCount(), pcl, 1); }

bool bAjouteSansDoublon(CTabRestriction& tab, CRestriction* pcl) {
  for (i64 i = 0; i < tab.nGetCount(); ++i) {
    if (tab[i] == pcl) return false;
  }
  Ajoute(tab, pcl);
  return true;
}

namespace {

bool bVide(const CTabRestriction* ptab) { return ptab == nullptr || ptab->nGetCount() == 0; }

// The largest estimate below DBL_MAX, which says "impossible within the
// bound": products of large tables' counts pass the doubles' range (17
// tables of 4e18 records), and a plan that large is still a plan, of the
// largest cost, where an infinite one would be no best path at all. A NaN
// (an infinite count times none) is taken as large too.
constexpr double kESTIMATION_MAX = 0x1.ffffffffffffep+1023;
double dBorne(double d) { return d < kESTIMATION_MAX ? d : kESTIMATION_MAX; }

}  // namespace

// ---- Cost.

void CPath::GetCost(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, double dBound,
                    const CTabRestriction* ptabExtra, signed char bPrune) {
  // An empty array counts as no extras, so a join that passes an empty tabOuter still uses and
  // fills the cache of its input.
  const bool bSansExtra = bVide(ptabExtra);
  if (bSansExtra) ptabExtra = nullptr;
  // The cached cost comes back without being compared with dBound, so a caller that needs the
  // limit checks it itself.
  if (bSansExtra && m_dCost != DBL_MAX) {
    dCost = m_dCost;
    dRows = m_dRows;
    return;
  }
  switch (eGetGenre()) {
    case eTable:
      static_cast<CTablePath*>(this)->__GetCost(pclPlanner, dCost, dRows, ptabExtra);
      break;
    case eUnion:
      static_cast<CUnionPath*>(this)->__GetCostUnion(pclPlanner, dCost, dRows, dBound, ptabExtra, bPrune);
      break;
    case eJointure:
      static_cast<CJoinPath*>(this)->__GetCostJoin(pclPlanner, dCost, dRows, dBound, ptabExtra, bPrune);
      break;
  }
  // Results with extras depend on those extras and must not be cached. A failure stores DBL_MAX,
  // which leaves the cache empty, so a later call with a larger bound computes again.
  if (bSansExtra) {
    m_dCost = dCost;
    m_dRows = dRows;
  }
}

double CPath::dGetCost(CJoinPlanifier* pclPlanner, double dBound, signed char bPrune) {
  double dCost = DBL_MAX, dRows = DBL_MAX;
  GetCost(pclPlanner, dCost, dRows, dBound, nullptr, bPrune);
  return dCost;
}

void CPath::__GetPhysicalTableId(CFixedBitSet<64u>& stTables) const {
  switch (eGetGenre()) {
    case eTable:
      stTables.Union(static_cast<const CTablePath*>(this)->pclGetTable()->stGetPhysical());
      break;
    case eJointure: {
      const auto* pcl = static_cast<const CJoinPath*>(this);
      pcl->pclGetLeft()->__GetPhysicalTableId(stTables);
      pcl->pclGetRight()->__GetPhysicalTableId(stTables);
      break;
    }
    case eUnion: {
      // The tables the union's branches read.
      const auto* pcl = static_cast<const CUnionPath*>(this);
      for (const CPathList* pl : {&pcl->clGetDirect(), &pcl->clGetFirst(), &pcl->clGetSecond()}) {
        if (pl->pclTete != nullptr) pl->pclTete->__GetPhysicalTableId(stTables);
      }
      break;
    }
  }
}

// ---- Table paths.

CTablePath::CTablePath(CTableInfo* pclTable) : CPath(pclTable, nullptr) {}

CTableInfo* CTablePath::pclGetTable() const { return static_cast<CTableInfo*>(m_pclRelation); }

void CTablePath::__GetCost(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, const CTabRestriction* ptabExtra) {
  CTableInfo* pclTable = pclGetTable();
  dCost = dRows = pclTable->dGetBaseCost();
  if (ptabExtra == nullptr) return;
  const double x = static_cast<double>(pclTable->llGetNbRec()) *
                   CJoinSelectivity::dClauseSelectivity(pclPlanner, *ptabExtra, pclTable->stGetPhysical());
  // Extras can only lower the estimate: with a base cost of 50 and 1000 records, a selectivity of
  // 0.01 gives 10 and is taken, while 0.2 gives 200 and the base stays.
  if (x <= dCost) dCost = dRows = x;
}

// ---- Join paths.

bool CJoinPath::bEquivalent(const CJoinPath* pclOther) const {
  // Here this path is (A, B), C and the other is A, (B, C). Inputs are compared by address, so
  // distinct path objects over the same tables do not match.
  if (m_pclGauche->eGetGenre() == eJointure && pclOther->m_pclDroite->eGetGenre() == eJointure) {
    const auto* AB = static_cast<const CJoinPath*>(m_pclGauche);
    const auto* BC = static_cast<const CJoinPath*>(pclOther->m_pclDroite);
    if (AB->m_pclGauche == pclOther->m_pclGauche && AB->m_pclDroite == BC->m_pclGauche && m_pclDroite == BC->m_pclDroite)
      return true;
  }
  if (m_pclDroite->eGetGenre() == eJointure && pclOther->m_pclGauche->eGetGenre() == eJointure) {
    const auto* BC = static_cast<const CJoinPath*>(m_pclDroite);
    const auto* AB = static_cast<const CJoinPath*>(pclOther->m_pclGauche);
    if (AB->m_pclGauche == m_pclGauche && AB->m_pclDroite == BC->m_pclGauche && pclOther->m_pclDroite == BC->m_pclDroite)
      return true;
  }
  return false;
}

bool CJoinPath::bDeepLeft() const {
  return m_pclDroite != nullptr && m_pclDroite->pclGetRelation()->clGetTables().nGetNbBit() == 1;
}

void CJoinPath::HasFutureCondition(bool& bLeft, bool& bRight) const {
  if (m_pclGauche == nullptr || m_pclDroite == nullptr) return;
  const CTabRestriction& tab = m_pclRelation->tabGetPending();
  const CDynamicBitSet& clGauche = m_pclGauche->pclGetRelation()->clGetTables();
  const CDynamicBitSet& clDroite = m_pclDroite->pclGetRelation()->clGetTables();
  // The flags are only ever set, so the caller must clear them first; the loop ends as soon as
  // both are true.
  for (i64 i = 0; i < tab.nGetCount() && !(bLeft && bRight); ++i) {
    if (tab[i]->clGetClauseTables().IsOverlap(clGauche)) bLeft = true;
    if (tab[i]->clGetClauseTables().IsOverlap(clDroite)) bRight = true;
  }
}

void CJoinPath::__BuilJoinRestrictionForPath(CTabRestriction& tabOut) const {
  __BuilJoinRestrictionForPath(tabOut, m_pclGauche, m_pclDroite);
}

void CJoinPath::__BuilJoinRestrictionForPath(CTabRestriction& tabOut, const CPath* pclOuter,
                                             const CPath* pclInner) const {
  const CDynamicBitSet& clTables = m_pclRelation->clGetTables();
  for (const CPath* pcl : {pclOuter, pclInner}) {
    const CTabRestriction& tab = pcl->pclGetRelation()->tabGetPending();
    for (i64 i = 0; i < tab.nGetCount(); ++i) {
      // A restriction becomes usable once every table it requires is in the joined relation; one
      // pending in both inputs is kept once.
      if (tab[i]->clGetRequiredTables().IsSubSet(clTables)) bAjouteSansDoublon(tabOut, tab[i]);
    }
  }
}

void CJoinPath::__ExtractLeftRightCondition(eOPTIONJOINTURE eKind, const CPath* pclInner,
                                            const CTabRestriction& tabExtra, const CTabRestriction* ptabInnerInit,
                                            CTabRestriction& tabOuter, CTabRestriction& tabInner) {
  if (ptabInnerInit != nullptr) tabInner.CopyFrom(*ptabInnerInit);
  const CDynamicBitSet& clInner = pclInner->pclGetRelation()->clGetTables();
  for (i64 i = 0; i < tabExtra.nGetCount(); ++i) {
    CRestriction* r = tabExtra[i];
    // Say the inner side is {2}. For a left join, a restriction reading only table 1 goes to the
    // outer side, and one that reads and requires 2 is dropped; an inner join sends the latter to
    // the inner side. Full and right joins skip the first test, so the required tables alone
    // decide.
    if (eKind != jointure::kCOMPLETE && eKind != jointure::kDROITE && !r->clGetClauseTables().IsOverlap(clInner)) {
      Ajoute(tabOuter, r);
    } else if (r->clGetRequiredTables().IsOverlap(clInner)) {
      if (eKind == jointure::kINTERNE || eKind == jointure::kCARTESIEN) Ajoute(tabInner, r);
    } else {
      Ajoute(tabOuter, r);
    }
  }
}

void CJoinPath::__ExtractJoinClause(const CTabRestriction& tabIn, CTabRestriction& tabOut) {
  for (i64 i = 0; i < tabIn.nGetCount(); ++i) {
    if (!tabIn[i]->bPushedDown()) Ajoute(tabOut, tabIn[i]);
  }
}

void CJoinPath::__ExtractJoinClause(const CTabRestriction& tabIn, CTabRestriction& tabPushed, CTabRestriction& tabOwn) {
  for (i64 i = 0; i < tabIn.nGetCount(); ++i) Ajoute(tabIn[i]->bPushedDown() ? tabPushed : tabOwn, tabIn[i]);
}

void CJoinPath::__GetCostJoin(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, double dBound,
                              const CTabRestriction* ptabExtra, signed char bPrune) {
  if (eGetKind() != jointure::kCOMPLETE) {
    __GetCostSimpleNestedJoin(pclPlanner, eGetKind(), m_pclGauche, m_pclDroite, ptabExtra, dBound, bPrune, dCost,
                              dRows);
    return;
  }
  // A full join is costed as the left join plus the right rows without a match, found by an
  // anti-semi join with the inputs exchanged. The outputs start as DBL_MAX, so either early return
  // reports failure.
  dCost = dRows = DBL_MAX;
  double c1 = DBL_MAX, r1 = DBL_MAX;
  __GetCostSimpleNestedJoin(pclPlanner, jointure::kGAUCHE, m_pclGauche, m_pclDroite, ptabExtra, dBound, bPrune, c1, r1);
  if (!(c1 <= dBound && c1 < DBL_MAX)) return;
  double c2 = DBL_MAX, r2 = DBL_MAX;
  __GetCostSimpleNestedJoin(pclPlanner, jointure::kANTI_SEMI, m_pclDroite, m_pclGauche, ptabExtra, dBound, bPrune, c2,
                            r2);
  if (!(c2 <= dBound && c2 < DBL_MAX)) return;
  dCost = dBorne(c1 + c2);
  dRows = r1 > r2 ? r1 : r2;
}

void CJoinPath::__GetCostSimpleNestedJoin(CJoinPlanifier* pclPlanner, eOPTIONJOINTURE eKind, CPath* pclOuter,
                                          CPath* pclInner, const CTabRestriction* ptabExtra, double dBound,
                                          signed char bPrune, double& dCost, double& dRows) {
  dCost = dRows = DBL_MAX;
  CTabRestriction J;
  {
    CTabRestriction tabTout;
    __BuilJoinRestrictionForPath(tabTout, pclOuter, pclInner);
    if (eKind == jointure::kINTERNE || eKind == jointure::kCARTESIEN) {
      J.CopyFrom(tabTout);
    } else {
      __ExtractJoinClause(tabTout, J);
    }
  }
  CTabRestriction tabOuter, tabInner;
  if (ptabExtra == nullptr) {
    tabInner.CopyFrom(J);
  } else {
    __ExtractLeftRightCondition(eKind, pclInner, *ptabExtra, &J, tabOuter, tabInner);
  }
  double dOuterCost = DBL_MAX, dOuterRows = DBL_MAX;
  pclOuter->GetCost(pclPlanner, dOuterCost, dOuterRows, dBound, &tabOuter, bPrune);
  if (dOuterCost > dBound) return;
  double dInnerCost = DBL_MAX, dInnerRows = DBL_MAX;
  if (eKind == jointure::kANTI_SEMI) {
    // The inner input is costed without a limit, because its share of the total depends on its row
    // count, known only afterwards.
    pclInner->GetCost(pclPlanner, dInnerCost, dInnerRows, DBL_MAX, &tabInner, bPrune);
    if (dInnerCost == DBL_MAX) return;
    // An inner input estimated at no rows costs its reading once.
    const double dRatio = dInnerRows > 0 ? dOuterRows / dInnerRows : 1.0;
    // With outer cost 100 and 10 rows, inner cost 50 and 5 rows, the ratio is 2 and the cost 200.
    dCost = dBorne(dInnerCost * dRatio + dOuterCost);
    dRows = dOuterRows;
    return;
  }
  // The inner cost is paid once per outer row, so the remaining budget is divided by those rows:
  // bound 200, outer cost 100 and 10 rows leave 10 per pass. The test on dOuterRows also avoids a
  // division by zero.
  const double dInnerBound =
      dBound < DBL_MAX && dOuterCost <= dBound && dOuterRows > 0 ? (dBound - dOuterCost) / dOuterRows : DBL_MAX;
  pclInner->GetCost(pclPlanner, dInnerCost, dInnerRows, dInnerBound, &tabInner, bPrune);
  if (dInnerCost == DBL_MAX) return;
  dCost = dBorne(dInnerCost * dOuterRows + dOuterCost);
  dRows = dBorne(dInnerRows * dOuterRows);
  // A left join yields each outer row at least once: 10 outer rows with 0.3 inner rows each give
  // 3, raised to 10.
  if (eKind == jointure::kGAUCHE && dRows < dOuterRows) dRows = dOuterRows;
}

// ---- Union paths.

CPath* CUnionPath::__GetCostBranchUnion(CJoinPlanifier* pclPlanner, const CPathList& clList, double dBound,
                                        const CTabRestriction* ptabExtra, signed char bPrune, double& dCost,
                                        double& dRows) {
  dCost = dRows = DBL_MAX;
  CPath* pclMeilleur = nullptr;
  // The walk stops at the recorded tail even if that path has a successor, since the links belong
  // to the relation's own list.
  for (CPath* p = clList.pclTete; p != nullptr; p = p == clList.pclQueue ? nullptr : p->m_pclSuivant) {
    double c = DBL_MAX, r = DBL_MAX;
    p->GetCost(pclPlanner, c, r, dBound, ptabExtra, bPrune);
    if (c < dCost) {
      dCost = c;
      dRows = r;
      dBound = c;
      pclMeilleur = p;
    }
  }
  return pclMeilleur;
}

void CUnionPath::__GetCostUnion(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, double dBound,
                                const CTabRestriction* ptabExtra, signed char bPrune) {
  dCost = dRows = DBL_MAX;
  double d = DBL_MAX, dr = DBL_MAX;
  __GetCostBranchUnion(pclPlanner, m_clDirect, dBound, ptabExtra, bPrune, d, dr);
  const double b = dBound < d ? dBound : d;
  double b1 = DBL_MAX, r1 = DBL_MAX;
  __GetCostBranchUnion(pclPlanner, m_clFirst, b, ptabExtra, bPrune, b1, r1);
  if (d == DBL_MAX && b1 == DBL_MAX) return;
  if (b1 <= d) {
    double b2 = DBL_MAX, r2 = DBL_MAX;
    // The second branch gets what the first leaves: with bound 200 and direct cost 100, b is 100,
    // and a first branch of 30 leaves 70. If the second then costs 50, the expansion totals 80 and
    // is chosen.
    __GetCostBranchUnion(pclPlanner, m_clSecond, b - b1, ptabExtra, bPrune, b2, r2);
    if (d == DBL_MAX && b2 == DBL_MAX) return;
    if (b2 <= d && b1 + b2 <= d) {
      dCost = dBorne(b1 + b2);
      dRows = dBorne(r1 + r2);
      // Pruning changes the path for later calls: an emptied list costs DBL_MAX, so the kept side
      // wins again. On equal cost the expansion is the side kept.
      if (bPrune) m_clDirect = CPathList();
      return;
    }
  }
  // Reached when the expansion costs more than the direct paths or its second branch does not fit.
  dCost = d;
  dRows = dr;
  if (bPrune) m_clFirst = m_clSecond = CPathList();
}

}  // namespace vj
