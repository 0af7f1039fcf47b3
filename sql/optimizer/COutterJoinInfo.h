// Side information of the cost-based planner on outer joins and on ORs
// expanded into unions.
//
// COutterJoinInfo: one per outer join of the statement: which tables must
// be joined on each side before the join may be formed (the minimum sides),
// the tables written on each side, the inner-join tables below, the kind,
// two flags and the ON conditions (one reference each). For a full join the
// minimum sides are the written ones. The planner fills the fields.
//
// CJoinUnionInfo: one per OR planned as a union of branches: the tables of
// the direct branch (the original numbers, when kept), of the first and
// second branches (their copies), all of them, and how many table numbers
// the branches cover together.
//
// Both live in the planner's region allocator.
#pragma once

#include "sql/optimizer/CPath.h"
#include "sql/optimizer/CRestriction.h"

namespace vj {

class CJoinInfoBase;

class COutterJoinInfo {
 public:
  COutterJoinInfo() = default;
  COutterJoinInfo(const COutterJoinInfo&) = delete;
  COutterJoinInfo& operator=(const COutterJoinInfo&) = delete;
  ~COutterJoinInfo();

  // Each of the five sets also names the copies of its tables among
  // `tables` in the two maps.
  void AddDuplicateTable(const CDynamicBitSet& clTables, const CTableMap* pclFirst, const CTableMap* pclSecond);
  // A new description in the planner's allocator with the five sets
  // translated through the map, the same kind and flags, the conditions
  // referenced again.
  COutterJoinInfo* pclGetDuplicate(CJoinPlanifier* pclPlanner, const CTableMap& clMap) const;
  // Appends an ON condition (one reference taken).
  void AddCondition(COpExpression* pcl);
  // Gives back every ON condition.
  void ClearConditions();
  i64 nGetNbCondition() const { return m_tabConditions.nGetCount(); }
  COpExpression* pclGetCondition(i64 i) const { return m_tabConditions[i]; }

  CDynamicBitSet m_clMinLeft;
  CDynamicBitSet m_clMinRight;
  CDynamicBitSet m_clSynLeft;
  CDynamicBitSet m_clSynRight;
  CDynamicBitSet m_clInnerJoin;
  eOPTIONJOINTURE m_eKind = jointure::kINTERNE;
  signed char m_bDelayUpperJoins = 0;
  signed char m_bStrictLeft = 0;

 private:
  CXArray<COpExpression*> m_tabConditions;  // one reference each
};

class CJoinUnionInfo {
 public:
  // With pclFirst: direct = tables, the branches their translations
  // through each map, 3 × the tables counted. Without: no direct branch,
  // first = tables, second = their translation, 2 × the tables counted.
  CJoinUnionInfo(const CDynamicBitSet& clTables, const CTableMap* pclFirst, const CTableMap* pclSecond);

  bool bUseWithoutDirect(const CDynamicBitSet& s) const;
  bool bUseWithDirect(const CDynamicBitSet& s) const;
  bool bUseWithoutDirect(const CDynamicBitSet& s1, const CDynamicBitSet& s2) const;
  bool bUseWithDirect(const CDynamicBitSet& s1, const CDynamicBitSet& s2) const;
  // Whether the three sets form this union, one branch each; the set that
  // holds the direct branch is put in *a.
  bool bUseAndOrder(CJoinInfoBase** a, CJoinInfoBase** b, CJoinInfoBase** c) const;

  CDynamicBitSet m_clDirect;
  CDynamicBitSet m_clFirst;
  CDynamicBitSet m_clSecond;
  CDynamicBitSet m_clAll;
  unsigned int m_nNbTables = 0;
  signed char m_bWithDirect = 0;
};

}  // namespace vj
