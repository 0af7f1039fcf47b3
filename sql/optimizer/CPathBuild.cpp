// The execution tree of a chosen path.
#include <initializer_list>

#include "include/IDataAccess.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/COptimizerTree.h"
#include "sql/optimizer/CPath.h"
#include "sql/optimizer/CTableInfo.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

namespace {

// Appends by writing at the index one past the last pair, so the array grows by one. pclOwner
// records which tree node the restriction belongs to.
void AjoutePaire(CTabInfoRestriction& tab, CRestriction* pcl, COptimizerTree* pclOwner) {
  tab.GetAt(tab.nGetCount())[0] = CInfoRestriction{pcl, pclOwner};
}

// Drops the owners and keeps the bare restrictions, the form the branch costing in __BuildUnion
// takes. A null ptab leaves tabOut as it was.
void Restrictions(const CTabInfoRestriction* ptab, CTabRestriction& tabOut) {
  if (ptab == nullptr) return;
  for (i64 i = 0; i < ptab->nGetCount(); ++i) Ajoute(tabOut, (*ptab)[i].pclRestriction);
}

// Destroys a subtree on the way out of a failed build.
class CGardeArbre {
 public:
  // Takes charge of pcl at once. A null pcl is accepted and makes the guard do nothing.
  CGardeArbre(CJoinPlanifier* pclPlanner, COptimizerTree* pcl) : m_pclPlanner(pclPlanner), m_pcl(pcl) {}
  ~CGardeArbre() {
    // The nodes come from the planner's allocator, so they must go back through its Destroy and
    // not through delete.
    if (m_pcl != nullptr) m_pclPlanner->clGetAllocateur().Destroy(m_pcl);
  }
  // Hands the subtree over: the guard forgets it and the caller answers for it from here on.
  COptimizerTree* pclLache() {
    COptimizerTree* pcl = m_pcl;
    m_pcl = nullptr;
    return pcl;
  }
  COptimizerTree* pclGet() const { return m_pcl; }

 private:
  CJoinPlanifier* m_pclPlanner;
  COptimizerTree* m_pcl;
};

// The union node of two guarded subtrees, which it takes, projected on the
// columns the levels above need.
COptimizerTree* CPB_pclUnion(CJoinPlanifier* pclPlanner, ICommandeForOp* piCommande, CGardeArbre* pclA,
                             CGardeArbre* pclB, const CDynamicBitSet& clNeeded, signed char bDuplicate) {
  COptimizerTree* a = pclA->pclGet();
  COptimizerTree* b = pclB->pclGet();
  // Both guards still hold their subtrees while the node is created, so an exception here destroys
  // a and b. They let go only once the union node has them as children; letting go earlier would
  // leak them, later would destroy them twice.
  auto* pcl = pclPlanner->clGetAllocateur().Create<COptimizerUnion>(pclPlanner->clGetAllocateur(), a, b, bDuplicate);
  pclA->pclLache();
  pclB->pclLache();
  CFixedBitSet<64u> stTables;
  // a and b stay readable after the guards let go, since the union node now holds them. The
  // projection covers the tables of both branches.
  stTables.Union(a->stGetTables(), b->stGetTables());
  pcl->SetProjection(piCommande, stTables, clNeeded);
  return pcl;
}

// The restrictions of ptab that read no table of clAutres: those a branch
// of a union may take. The restrictions handed to a union from above (an
// outer join's ON test) stand once per branch, each on the tables of its
// own branch (the second on its copies): a branch given another's would
// test it on its own tables as if they were outer ones, where the tables
// it reads are not read (a branch reading the outer table again under
// another name then found no partner).
void RestrictionsDeLaBranche(const CTabInfoRestriction* ptab, const CDynamicBitSet& clAutres,
                             CTabInfoRestriction& tabOut) {
  if (ptab == nullptr) return;
  for (i64 i = 0; i < ptab->nGetCount(); ++i) {
    const CInfoRestriction& st = (*ptab)[i];
    // The whole pair is copied, owner included, so a restriction kept for a branch still points to
    // the node that handed it down.
    if (!st.pclRestriction->clGetClauseTables().IsOverlap(clAutres)) tabOut.GetAt(tabOut.nGetCount())[0] = st;
  }
}

// The tables of the union's other paths (null ones left out) that pcl's
// own do not hold.
CDynamicBitSet clTablesDesAutres(const CPath* pcl, std::initializer_list<const CPath*> tabAutres) {
  CDynamicBitSet cl;
  for (const CPath* pclAutre : tabAutres) {
    if (pclAutre != nullptr && pclAutre != pcl) cl.Union(pclAutre->pclGetRelation()->clGetTables());
  }
  // Tables shared by the paths must not count as foreign. With pcl on {1,2} and another path on
  // {2,3}, the union {2,3} less {1,2} leaves {3}: a restriction on 1 and 2 stays with pcl, one
  // that reads 3 is dropped.
  cl.Subtract(pcl->pclGetRelation()->clGetTables());
  return cl;
}

}  // namespace

COptimizerTree* CPath::pclBuildExecTree(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                        ICommandeForOp* piCommande, const CTabInfoRestriction* ptabExtra,
                                        const CDynamicBitSet& clNeeded, signed char bDuplicate) {
  // The kind decides the static_cast, so eGetGenre must agree with the real class of the object. A
  // kind outside the three cases gives a null tree.
  switch (eGetGenre()) {
    case eUnion:
      return static_cast<CUnionPath*>(this)->__BuildUnion(pclPlanner, piTableManager, piCommande, ptabExtra, clNeeded,
                                                         bDuplicate);
    case eTable:
      return static_cast<CTablePath*>(this)->__BuildSelection(pclPlanner, piTableManager, piCommande, ptabExtra,
                                                             clNeeded, bDuplicate);
    case eJointure: {
      auto* pcl = static_cast<CJoinPath*>(this);
      // A full join cannot come out of one nested loop, so it is built as a union of two joins.
      // The other kinds use the left path as the outer side and the right path as the inner one.
      if (pcl->eGetKind() == jointure::kCOMPLETE)
        return pcl->__BuildFullJoin(pclPlanner, piTableManager, piCommande, ptabExtra, clNeeded, bDuplicate);
      return pcl->__BuildSimpleNestedJoin(pclPlanner, piTableManager, piCommande, pcl->eGetKind(), pcl->pclGetLeft(),
                                          pcl->pclGetRight(), ptabExtra, clNeeded, bDuplicate);
    }
  }
  return nullptr;
}

COptimizerTree* CTablePath::__BuildSelection(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                             ICommandeForOp* piCommande, const CTabInfoRestriction* ptabExtra,
                                             const CDynamicBitSet& clNeeded, signed char bDuplicate) {
  CTableInfo* pclTable = pclGetTable();
  IDataAccess* piAcces = pclTable->piGetDataAccess();
  IDataAccess* piSecond = nullptr;
  // A duplicate read gets a data access of its own, so that two nodes reading the same table in
  // one tree do not share one. The FROM entry is found by the table's single physical bit. If no
  // entry or no new access is obtained, the table's own access is used.
  if (bDuplicate) {
    CInfoFrom* pclFrom = piCommande->vpclGetTable(pclTable->stGetPhysical().nGetSingleBitIndice());
    if (pclFrom != nullptr) {
      piSecond = CRequeteManager::xpiGetNewDataAccess(piTableManager, piCommande, pclFrom->pszGetNom(),
                                                      &pclFrom->clGetVues(), nullptr, 1, 0, 1);
    }
    if (piSecond != nullptr) {
      try {
        // The new access takes the alias of the first one, so both answer to the same name in the
        // query. It belongs to this method until the node exists, hence the release on each
        // failing path.
        piSecond->xSetAliasNameInQuery(piAcces->pszGetAliasNameInQuery());
      } catch (...) {
        piSecond->dwRelease();
        throw;
      }
      piAcces = piSecond;
    }
  }
  COptimizerSelection* pcl = nullptr;
  try {
    pcl = pclPlanner->clGetAllocateur().Create<COptimizerSelection>(pclPlanner->clGetAllocateur(), piAcces, bDuplicate);
  } catch (...) {
    if (piSecond != nullptr) piSecond->dwRelease();
    throw;
  }
  if (piSecond != nullptr) piSecond->dwRelease();  // the node holds its own
  pclPlanner->stGetGardes().clConditions.Prete(pcl->tabGetConditions());
  pcl->AddCondition(pclTable->tabGetBaseRestrictions());
  // The table's filter condition is taken for the ordinary read alone. A duplicate read works from
  // the base restrictions and those of ptabExtra, without that condition and its cost.
  if (piSecond == nullptr && !bDuplicate) {
    const CRestriction* pclRestriction = nullptr;
    CCondition* pclCout = pclTable->pclPrendConditionFiltre(&pclRestriction);
    pcl->SetConditionCout(pclCout, pclRestriction);
  }
  if (ptabExtra != nullptr) pcl->AddCondition(*ptabExtra);
  pcl->SetProjection(piCommande, pclTable->stGetPhysical(), clNeeded);
  return pcl;
}

// Shares out the restrictions handed down to a join among the outer side, the join's own filter
// and the inner side. The three output tables are appended to, not cleared, so tabJoin may already
// hold entries.
void CJoinPath::__ExtractLeftRightCondition(eOPTIONJOINTURE eKind, const CPath* pclInner,
                                            const CTabInfoRestriction& tabExtra,
                                            const CTabInfoRestriction* ptabInnerInit, CTabInfoRestriction& tabOuter,
                                            CTabInfoRestriction& tabJoin, CTabInfoRestriction& tabInner) {
  // The caller replaces its inner table with tabInner, so the join's own inner restrictions must
  // be copied first or they would be lost.
  if (ptabInnerInit != nullptr) {
    for (i64 i = 0; i < ptabInnerInit->nGetCount(); ++i) tabInner.GetAt(tabInner.nGetCount())[0] = (*ptabInnerInit)[i];
  }
  const CDynamicBitSet& clInner = pclInner->pclGetRelation()->clGetTables();
  for (i64 i = 0; i < tabExtra.nGetCount(); ++i) {
    const CInfoRestriction& st = tabExtra[i];
    CRestriction* r = st.pclRestriction;
    CTabInfoRestriction* ptab = &tabOuter;
    // Except for full and right joins, a restriction that mentions no inner table can be tested as
    // soon as the outer record is read.
    if (eKind != jointure::kCOMPLETE && eKind != jointure::kDROITE && !r->clGetClauseTables().IsOverlap(clInner)) {
      ptab = &tabOuter;
    } else if (r->clGetRequiredTables().IsOverlap(clInner)) {
      // For inner and cartesian joins the test can run while the inner side is read. For the other
      // kinds it waits in the join's filter: tested inside a left join's inner side, a failed test
      // would look like a missing partner and the outer record would still come out.
      ptab = eKind == jointure::kINTERNE || eKind == jointure::kCARTESIEN ? &tabInner : &tabJoin;
    }
    ptab->GetAt(ptab->nGetCount())[0] = st;
  }
}

void CJoinPath::__SetJoinClause(CTabInfoRestriction& tabOut, const CTabRestriction& tabIn, COptimizerTree* pclOwner) {
  // Each clause gets the same owner, the node on whose behalf it is tested.
  for (i64 i = 0; i < tabIn.nGetCount(); ++i) AjoutePaire(tabOut, tabIn[i], pclOwner);
}

COptimizerTree* CJoinPath::__BuildSimpleNestedJoin(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                                   ICommandeForOp* piCommande, eOPTIONJOINTURE eKind, CPath* pclOuter,
                                                   CPath* pclInner, const CTabInfoRestriction* ptabExtra,
                                                   const CDynamicBitSet& clNeeded, signed char bDuplicate) {
  // The node is created before its children because the restrictions name it as their owner and
  // the children ask it which columns they must supply.
  auto* pcl = pclPlanner->clGetAllocateur().Create<COptimizerJoin>(pclPlanner->clGetAllocateur(), eKind, bDuplicate);
  CGardeArbre clGarde(pclPlanner, pcl);
  CTabRestriction J;
  __BuilJoinRestrictionForPath(J, pclOuter, pclInner);
  CTabInfoRestriction tabFiltre, tabInterne;
  for (i64 i = 0; i < J.nGetCount(); ++i) {
    // Inner and cartesian joins test every join clause on the inner side. For another kind, a
    // clause whose bPushedDown() is false decides whether a partner matches and goes to the inner
    // side, while a pushed down one goes to the filter.
    const bool bInterne = eKind == jointure::kINTERNE || eKind == jointure::kCARTESIEN || !J[i]->bPushedDown();
    AjoutePaire(bInterne ? tabInterne : tabFiltre, J[i], pcl);
  }
  CTabInfoRestriction tabExterne;
  const CTabInfoRestriction* ptabExterne = nullptr;
  const CTabInfoRestriction* ptabInterne = &tabInterne;
  CTabInfoRestriction tabInterne2;
  // With nothing handed down, the outer side gets null and the inner side gets tabInterne.
  // Otherwise tabInterne2 takes over, starting as a copy of tabInterne.
  if (ptabExtra != nullptr && ptabExtra->nGetCount() != 0) {
    __ExtractLeftRightCondition(eKind, pclInner, *ptabExtra, &tabInterne, tabExterne, tabFiltre, tabInterne2);
    ptabExterne = &tabExterne;
    ptabInterne = &tabInterne2;
  }
  // Must follow the extraction, which may still add to tabFiltre.
  pcl->SetFilter(tabFiltre);
  CFixedBitSet<64u> stTables;
  __GetPhysicalTableId(stTables);
  pcl->SetProjection(piCommande, stTables, clNeeded);
  // The children are asked for the columns this node reports, not for clNeeded, so the projection
  // has to be set before either child is built.
  COptimizerTree* pclArbreExterne =
      pclOuter->pclBuildExecTree(pclPlanner, piTableManager, piCommande, ptabExterne, pcl->clGetColonnes(), bDuplicate);
  // Protects the outer subtree while the inner one is built. It is let go at the moment
  // SetChildren receives it.
  CGardeArbre clGardeExterne(pclPlanner, pclArbreExterne);
  COptimizerTree* pclArbreInterne = pclInner->pclBuildExecTree(
      pclPlanner, piTableManager, piCommande, ptabInterne->nGetCount() != 0 ? ptabInterne : nullptr,
      pcl->clGetColonnes(), bDuplicate);
  pcl->SetChildren(clGardeExterne.pclLache(), pclArbreInterne);
  return clGarde.pclLache();
}

COptimizerTree* CJoinPath::__BuildFullJoin(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                           ICommandeForOp* piCommande, const CTabInfoRestriction* ptabExtra,
                                           const CDynamicBitSet& clNeeded, signed char bDuplicate) {
  // The left join gives every left record, with or without a partner; the anti-semi join with the
  // sides exchanged adds the right records that have none. With keys {1,2} on the left and {2,3}
  // on the right, the first branch yields 1 and 2, the second adds 3.
  COptimizerTree* a = __BuildSimpleNestedJoin(pclPlanner, piTableManager, piCommande, jointure::kGAUCHE, m_pclGauche,
                                              m_pclDroite, ptabExtra, clNeeded, bDuplicate);
  CGardeArbre clA(pclPlanner, a);
  // Every table of the full join is read a second time.
  COptimizerTree* b = __BuildSimpleNestedJoin(pclPlanner, piTableManager, piCommande, jointure::kANTI_SEMI,
                                              m_pclDroite, m_pclGauche, ptabExtra, clNeeded, 1);
  CGardeArbre clB(pclPlanner, b);
  return CPB_pclUnion(pclPlanner, piCommande, &clA, &clB, clNeeded, bDuplicate);
}

COptimizerTree* CUnionPath::__BuildUnion(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                         ICommandeForOp* piCommande, const CTabInfoRestriction* ptabExtra,
                                         const CDynamicBitSet& clNeeded, signed char bDuplicate) {
  CTabRestriction tabExtra;
  Restrictions(ptabExtra, tabExtra);
  const CTabRestriction* ptab = tabExtra.nGetCount() != 0 ? &tabExtra : nullptr;
  // The costs start at DBL_MAX so that a branch that was not priced can never look cheap.
  double d = DBL_MAX, dr = DBL_MAX, b1 = DBL_MAX, r1 = DBL_MAX, b2 = DBL_MAX, r2 = DBL_MAX;
  CPath* D = __GetCostBranchUnion(pclPlanner, m_clDirect, DBL_MAX, ptab, 0, d, dr);
  // The direct path's cost is the ceiling for the first branch, and what remains of it, d - b1,
  // the ceiling for the second. If the first branch already uses it all, the second is not priced
  // and B2 stays null.
  CPath* B1 = __GetCostBranchUnion(pclPlanner, m_clFirst, d, ptab, 0, b1, r1);
  CPath* B2 = nullptr;
  if (d > b1) B2 = __GetCostBranchUnion(pclPlanner, m_clSecond, d - b1, ptab, 0, b2, r2);
  // The union wins ties. With d = 100 and b1 = 40, b2 = 50 gives 90 and the union is built; b2 =
  // 70 gives 110 and the direct path is taken.
  if (B1 != nullptr && B2 != nullptr && b1 <= d && b1 + b2 <= d) {
    CTabInfoRestriction tab1, tab2;
    RestrictionsDeLaBranche(ptabExtra, clTablesDesAutres(B1, {D, B2}), tab1);
    RestrictionsDeLaBranche(ptabExtra, clTablesDesAutres(B2, {D, B1}), tab2);
    // A null ptabExtra stays null, while a table whose restrictions were all dropped is passed on
    // empty.
    const CTabInfoRestriction* ptab1 = ptabExtra != nullptr ? &tab1 : nullptr;
    const CTabInfoRestriction* ptab2 = ptabExtra != nullptr ? &tab2 : nullptr;
    COptimizerTree* a = B1->pclBuildExecTree(pclPlanner, piTableManager, piCommande, ptab1, clNeeded, bDuplicate);
    CGardeArbre clA(pclPlanner, a);
    // The second branch may read the tables of the first again, so it is always built as a
    // duplicate.
    COptimizerTree* b = B2->pclBuildExecTree(pclPlanner, piTableManager, piCommande, ptab2, clNeeded, 1);
    CGardeArbre clB(pclPlanner, b);
    return CPB_pclUnion(pclPlanner, piCommande, &clA, &clB, clNeeded, bDuplicate);
  }
  if (D == nullptr) return nullptr;
  CTabInfoRestriction tabDirecte;
  // B1 and B2 may be null here; clTablesDesAutres leaves them out.
  RestrictionsDeLaBranche(ptabExtra, clTablesDesAutres(D, {B1, B2}), tabDirecte);
  return D->pclBuildExecTree(pclPlanner, piTableManager, piCommande, ptabExtra != nullptr ? &tabDirecte : nullptr,
                             clNeeded, bDuplicate);
}

}  // namespace vj
