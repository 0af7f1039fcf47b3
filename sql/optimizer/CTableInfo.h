// CTableInfo: the cost-based planner's record of one base table of a
// statement, and the join set of that one table. It holds the table's data
// access (one counted reference), its record count and base cost (records
// expected after the table's own restrictions), and answers four questions
// about a column from the engine's key statistics: is it a key, a unique
// key, how many distinct values it holds, and which fraction of the records
// lies in a range.
//
// Every answer, failures included, is cached for the life of the plan, so
// each statistic is asked of the engine at most once per table, column and
// value. Statistics the engine cannot give never fail: they answer "no
// key", -1 distinct values, or no range fraction.
//
// Made in the planner's region allocator; one run, one thread.
#pragma once

#include "include/IDataAccess.h"
#include "sql/optimizer/CJoinInfo.h"
#include "util/any/CAny.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/buffers/CXUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCondition;
class CCorrecteurSqlQBExec;
class CRestriction;
class IDataAccess;

class CTableInfo : public CJoinInfoBase {
 public:
  // The key of the range cache: the column, the comparison (23 for a range
  // between two values) and its values (the second only for 23). The
  // column is part of the key: the same value compared with two columns
  // of the table is two questions.
  struct __CCacheStatRange {
    int nColonne = -1;
    eOPEXPRESSION eOp = 0;
    CAny clFirst;
    CAny clSecond;
    __CCacheStatRange() = default;
    __CCacheStatRange(const __CCacheStatRange& other) { *this = other; }
    __CCacheStatRange& operator=(const __CCacheStatRange& other);
    bool operator==(const __CCacheStatRange& other) const;
    // The column and the operator, the useful size of the first value and the sum of its
    // first 50 bytes (little-endian 32-bit words, then bytes); for 23 the
    // same over the second value is added.
    u32 dwGetHash() const;
  };

  CTableInfo();
  CTableInfo(const CTableInfo&) = delete;
  CTableInfo& operator=(const CTableInfo&) = delete;
  ~CTableInfo();

  // The information of FROM table nTable: a new data access on its entry
  // (aliased as in the query), opened unless the statement's option bit 1
  // says otherwise or it is a snapshot or a query, in mode 2 with bFlag
  // or for a statement other than a SELECT, else 0. A failed open throws
  // the engine's error as the library's.
  void xInitTable(CJoinPlanifier* pclPlanner, ICommandeForOp* piCommande, ITableManager* piTableManager, int nTable,
                  signed char bFlag, CCorrecteurSqlQBExec* pclCorrecteur);
  // The information of table nTable read through an access already made
  // (one reference taken): the table and physical sets, the access, the
  // own path pushed.
  void InitTable(CJoinPlanifier* pclPlanner, int nTable, IDataAccess* piAcces);
  // A copy of original for a union branch: its own number, the original's
  // physical table and access (shared).
  void xInitTable(CJoinPlanifier* pclPlanner, ITableManager* piTableManager, int nTable, CTableInfo* pclOriginal);

  // Record count (xllHNbEnr(1, 1)) and base cost: the count without base
  // restrictions, else counted through the key ranges of the restrictions.
  void InitBaseTableCost(CJoinPlanifier* pclPlanner, const CFixedBitSet<64u>& stAllTables);

  // The condition the base cost was counted through, when it is the one the
  // table's filter would make of its single base restriction (that
  // restriction alone, bound on the table's access, its pre-filter asked
  // for statistics and still on its first range): handed over once (one
  // reference, the caller's; null when there is none or it was taken),
  // with the restriction it stands for.
  CCondition* pclPrendConditionFiltre(const CRestriction** ppclRestriction);
  const CCondition* pclGetConditionFiltre() const { return m_pclConditionFiltre; }

  bool bIsKey(CJoinPlanifier* pclPlanner, int nColonne, signed char& bUnique);
  i64 llGetTableNbDistinct(CJoinPlanifier* pclPlanner, int nColonne);
  bool bGetStatRange(CJoinPlanifier* pclPlanner, int nColonne, const CAny* pclLow, const CAny* pclHigh,
                     double& dFraction);
  bool bGetStatRange(CJoinPlanifier* pclPlanner, int nColonne, eOPEXPRESSION eOp, const CAny* pclValue,
                     double& dFraction);
  // The engine item behind a column number (the real item when the name
  // is an alias of the select list); null or empty when unknown.
  const wchar_t* __pszGetItemName(CJoinPlanifier* pclPlanner, int nColonne);

  IDataAccess* piGetDataAccess() const { return m_piAcces; }
  CTablePath* pclGetOwnPath() { return &m_clPath; }
  const CFixedBitSet<64u>& stGetPhysical() const { return m_stPhysical; }
  CTabRestriction& tabGetBaseRestrictions() { return m_tabBase; }
  const CTabRestriction& tabGetBaseRestrictions() const { return m_tabBase; }
  double dGetBaseCost() const { return m_dBaseCost; }
  i64 llGetNbRec() const { return m_llNbRec; }
  // The record count, asked of the engine while it is not known (the OR
  // expansion estimates its terms before the base costs are computed).
  i64 llLitNbRec() {
    if (m_llNbRec < 0 && m_piAcces != nullptr) m_llNbRec = m_piAcces->xllHNbEnr(1, 1);
    return m_llNbRec;
  }

 private:
  void __SetAcces(IDataAccess* pi);
  double __dComputeBaseTableCost(CJoinPlanifier* pclPlanner, const CTabRestriction& tabRestrictions,
                                 const CFixedBitSet<64u>& stAllTables);
  bool __bRange(CJoinPlanifier* pclPlanner, int nColonne, const __CCacheStatRange& clKey, const CAny* pclLow,
                const CAny* pclHigh, bool bLowIn, bool bHighIn, double& dFraction);

  CTablePath m_clPath;
  CFixedBitSet<64u> m_stPhysical;
  CTabRestriction m_tabBase;
  IDataAccess* m_piAcces = nullptr;
  double m_dBaseCost = -1.0;
  i64 m_llNbRec = -1;
  // The base cost's condition kept for the filter (one reference) and its
  // restriction (the planner's).
  CCondition* m_pclConditionFiltre = nullptr;
  const CRestriction* m_pclRestrictionFiltre = nullptr;
  CDynamicBitSet m_clKeyCache;
  // The two caches of statistics start without storage: most statements
  // (a search on one key) ask for none, and their first entry makes it.
  CTemplateHashTableKey32<int, i64> m_clDistinctCache{0};
  // Keys are held by address (a value need not survive a move as raw
  // bytes); the table owns them.
  struct __CCompRange {
    u32 operator()(const __CCacheStatRange* p) const { return p->dwGetHash(); }
    bool operator()(const __CCacheStatRange* a, const __CCacheStatRange* b) const { return *a == *b; }
  };
  CTemplateHashTable<__CCacheStatRange*, double, __CCompRange, const __CCacheStatRange*> m_clRangeCache{0};
};

}  // namespace vj
