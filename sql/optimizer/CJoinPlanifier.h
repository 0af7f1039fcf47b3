// CJoinPlanifier: the cost-based join planner of one statement. This is
// the ground the planner's run stands on: the objects of one run (table
// information, restrictions, outer-join and union descriptions, execution
// tree nodes in one region allocator; join paths, union paths and join sets
// in pools), the list of every restriction made, the statistics forwarded
// to each table's CTableInfo by table number, and the predicates on outer
// joins that the join sets, paths and restrictions call back.
//
// Everything made during a run is freed together by the destructor: the
// restrictions are destroyed from the list, the table information and the
// outer-join and union descriptions from their arrays; paths and join sets
// are plain data and go with their pools' blocks.
//
// One planner serves one statement on one thread.
#pragma once

#include "sql/optimizer/CJoinInfo.h"
#include "sql/optimizer/CRestriction.h"
#include "util/containers/CRegionAllocator.h"
#include "util/containers/CXObjectPool.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CCorrecteurSqlQBExec;
class COutterJoinInfo;
class CJoinUnionInfo;
class CTableInfo;
class IDataAccess;
class ITableManager;

class CJoinPlanifier {
 public:
  using CAllocateur = CRegionAllocator<CMallocAllocator, 4096>;

  CJoinPlanifier(ICommandeForOp* piCommande, ITableManager* piTableManager);
  CJoinPlanifier(const CJoinPlanifier&) = delete;
  CJoinPlanifier& operator=(const CJoinPlanifier&) = delete;
  virtual ~CJoinPlanifier();

  ICommandeForOp* piGetCommande() const { return m_piCommande; }
  ITableManager* piGetTableManager() const { return m_piTableManager; }
  CAllocateur& clGetAllocateur() { return m_clAllocateur; }

  // ---- Tables.
  // A new table information at number nTable over an access already made
  // (one reference taken), the table count raised to cover it.
  CTableInfo* pclAddTable(int nTable, IDataAccess* piAcces);
  // A new table information for FROM table nTable of the statement, set
  // up through the query manager (CTableInfo::xInitTable).
  CTableInfo* xpclInitTable(int nTable, signed char bFlag, CCorrecteurSqlQBExec* pclCorrecteur);
  // A copy of table nOriginal for a union branch at number nTable (its own
  // number, the original's physical table and access).
  CTableInfo* pclAddDuplicateTable(int nTable, int nOriginal);
  // Null for a number without information.
  CTableInfo* pclGetTableInfo(int n) const;
  int nGetNbTable() const { return static_cast<int>(m_tabTables.nGetCount()); }
  const CFixedBitSet<64u>& stGetAllTables() const { return m_stAllTables; }

  // ---- Statistics by table number, forwarded to the table information.
  i64 llGetNbRec(int nTable) const;
  bool bIsKey(int nTable, int nColonne, signed char& bUnique);
  bool bIsUniqueKey(int nTable, int nColonne);
  // -1 when the table has no information, else 1 or 0 for the answer.
  int bGetStatRange(int nTable, int nColonne, const CAny* pclLow, const CAny* pclHigh, double& dResult);
  int bGetStatRange(eOPEXPRESSION eOp, int nTable, int nColonne, const CAny* pclValue, double& dResult);
  i64 llGetNbDistinct(int nTable, int nColonne);

  // ---- Restrictions.
  // Appends to the list of every restriction of the run.
  void RegisterRestriction(CRestriction* pcl);
  CRestriction* pclGetFirstRestriction() const { return m_pclPremiere; }

  // ---- Outer joins and unions (filled by the planner's run).
  void AddOutterJoinInfo(COutterJoinInfo* pcl) { m_tabOuterJoins.InsertAt(m_tabOuterJoins.nGetCount(), pcl, 1); }
  const CXArray<COutterJoinInfo*>& tabGetOutterJoinInfos() const { return m_tabOuterJoins; }
  void AddUnionInfo(CJoinUnionInfo* pcl);
  void SetCurrentLevel(int n) { m_nCurrentLevel = n; }

  // ---- Paths and join sets from the pools.
  CJoinPath* pclCreateJoinPath(CJoinInfoBase* pclRelation, eOPTIONJOINTURE eKind, CPath* pclLeft, CPath* pclRight);
  CUnionPath* pclCreateUnionPath(CJoinInfoBase* pclRelation, const CPathList* pclDirect, const CPathList& clFirst,
                                 const CPathList& clSecond);
  // A join path back to the join-path pool, a union path to the union-path
  // pool; a table path stays.
  void FreePath(CPath* pcl);
  void FreePath(CJoinPath* pcl);
  CJoinInfo* pclCreateJoinInfo(const CDynamicBitSet& clTables);

  // ---- Predicates on the outer joins.
  // Some table of the set, by its FROM name, is reached through a native
  // driver.
  virtual bool bUseAN(const CFixedBitSet<64u>& stTables);
  // Inverse inner joins are wanted on the set: below level 2 always; then
  // when some outer join has its minimal left side inside the set and its
  // minimal right side not wholly inside.
  virtual bool bNeedInverseJoin(const CDynamicBitSet& clTables);
  // No outer join touches the set.
  virtual bool bOverInnerUnderNotNullable(const CDynamicBitSet& clTables);
  // Widens the tables a condition reads to those the outer joins below it
  // make it wait for; nullable gets the null-extended ones among them.
  // True when the condition is delayed.
  virtual bool bCheckOuterJoinDelay(CDynamicBitSet& clTables, CDynamicBitSet& clNullable, signed char bPushedDown);

 private:
  ICommandeForOp* m_piCommande;
  ITableManager* m_piTableManager;
  CXArraySingle<CTableInfo*> m_tabTables;
  CFixedBitSet<64u> m_stAllTables;
  int m_nCurrentLevel = 0;
  CXArray<COutterJoinInfo*> m_tabOuterJoins;
  CXArray<CJoinUnionInfo*> m_tabUnions;
  CRestriction* m_pclPremiere = nullptr;
  CRestriction* m_pclDerniere = nullptr;
  CAllocateur m_clAllocateur;
  CXObjectPool<CJoinPath, CMallocAllocator, 4096> m_clJoinPaths;
  CXObjectPool<CUnionPath, CMallocAllocator, 4096> m_clUnionPaths;
  CXObjectPool<CJoinInfo, CMallocAllocator, 4096> m_clJoinInfos;
  CXArray<CJoinInfo*> m_tabJoinInfos;  // destroyed with the planner (they hold arrays)
};

}  // namespace vj
