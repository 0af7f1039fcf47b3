// Join sets of the cost-based planner. For every set of tables the planner
// can join it keeps one join set: the candidate paths that produce the rows
// of exactly those tables, and the join restrictions still waiting for
// tables outside the set. A join set of one table is the table's
// CTableInfo; one of several tables is a CJoinInfo from the planner's pool.
//
// The path list is a chain through each path's m_pclSuivant, from a head,
// with its count. The set owns the paths it lists: freeing goes through the
// planner (CJoinPlanifier::FreePath); table paths are never freed.
//
// Pruning keeps the list small: a path is cheaper than another only when its
// cost is strictly lower, so on equal costs the path met first is kept.
#pragma once

#include "sql/optimizer/CPath.h"
#include "util/containers/CIntrusiveList.h"

namespace vj {

class COutterJoinInfo;
class CJoinUnionInfo;

class CJoinInfoBase {
 public:
  explicit CJoinInfoBase(const CDynamicBitSet* pclTables = nullptr) {
    if (pclTables != nullptr) m_clTables = *pclTables;
  }
  CJoinInfoBase(const CJoinInfoBase&) = delete;
  CJoinInfoBase& operator=(const CJoinInfoBase&) = delete;
  ~CJoinInfoBase() = default;

  const CDynamicBitSet& clGetTables() const { return m_clTables; }
  CDynamicBitSet& clGetTables() { return m_clTables; }
  CTabRestriction& tabGetPending() { return m_tabPending; }
  const CTabRestriction& tabGetPending() const { return m_tabPending; }
  CPath* pclGetPaths() const { return m_pclPaths; }
  unsigned int nGetNbPath() const { return m_nNbPath; }
  // Pushes a path at the head of the list.
  void PushPath(CPath* pcl) {
    pcl->m_pclSuivant = m_pclPaths;
    m_pclPaths = pcl;
    ++m_nNbPath;
  }
  // The list as a union path keeps it.
  CPathList clGetPathList() const;

  // A pending restriction of the set with the shorter pending list (this one
  // on equal lengths) has its required tables within both sets' tables.
  bool bHaveRelevantJoinClause(const CJoinInfoBase* pclOther) const;
  // The path of lowest cost (the union paths pruned while costed); null for
  // an empty list, the only path of a one-path list without costing it.
  CPath* pclGetBestPath(CJoinPlanifier* pclPlanner);
  // Over the inner side of an outer join under a side that cannot be null:
  // only the best join path stays; otherwise dominated join paths go.
  void RemoveWorsePath(CJoinPlanifier* pclPlanner);
  // Removes one of each pair of join paths that differ only by association,
  // keeping the left-deep one.
  void RemoveRedundantPath(CJoinPlanifier* pclPlanner);
  // Keeps the nMax cheapest paths, in ascending cost order (equal costs in
  // list order).
  void LimitNumberOfPath(CJoinPlanifier* pclPlanner, unsigned long nMax);

  void __KeepOnlyBestJoin(CJoinPlanifier* pclPlanner);
  void __RemoveWorsePath(CJoinPlanifier* pclPlanner);

  CIntrusiveDoubleLink<CJoinInfoBase> list;  // the planner's list of one level

 protected:
  CTabRestriction m_tabPending;
  CDynamicBitSet m_clTables;
  CPath* m_pclPaths = nullptr;
  unsigned int m_nNbPath = 0;
  unsigned int m_nReserve1 = 0;
  unsigned int m_nReserve2 = 0;
};

class CJoinInfo : public CJoinInfoBase {
 public:
  explicit CJoinInfo(const CDynamicBitSet& clTables) : CJoinInfoBase(&clTables) {}

  // One join path of the join's kind per pair (outer path, inner path), in
  // list order, each pushed at the head; for an inner join over tables the
  // planner wants inverse joins on, the pair the other way round right
  // after each.
  void AddJoinPath(CJoinPlanifier* pclPlanner, CJoinInfoBase* pclOuter, CJoinInfoBase* pclInner,
                   const COutterJoinInfo* pclJoin);
  // One union path over the lists of the direct set (none when null) and of
  // both branch sets, pushed at the head; the union information is not read.
  CUnionPath* AddUnionPath(CJoinPlanifier* pclPlanner, CJoinInfoBase* pclDirect, CJoinInfoBase* pclFirst,
                           CJoinInfoBase* pclSecond, const CJoinUnionInfo* pclUnion);
  // Inherits the pending restrictions of the sources that this set does
  // not complete, each once.
  void BuildFutureJoinRestriction(const CJoinInfoBase* pclA, const CJoinInfoBase* pclB);
  void __BuildFutureJoinRestriction(const CJoinInfoBase* pclA);
};

}  // namespace vj
