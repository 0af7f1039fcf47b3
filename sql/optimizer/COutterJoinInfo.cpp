/*
 * Holds what the join planner keeps about outer joins and about ORs planned as unions. The
 * outer-join part owns one reference on each condition it stores, taken in AddCondition and given
 * back by ClearConditions, which the destructor also calls. The union part fixes its branch sets
 * in the constructor; its tests then compare those sets with the tables a relation covers, and
 * bUseAndOrder also reorders its caller's pointers.
 */
#include "sql/optimizer/COutterJoinInfo.h"

#include "sql/optimizer/CJoinInfo.h"
#include "sql/optimizer/CJoinPlanifier.h"

namespace vj {

COutterJoinInfo::~COutterJoinInfo() { ClearConditions(); }

void COutterJoinInfo::ClearConditions() {
  // The array holds plain pointers, so each one must be released before RemoveAll forgets it.
  for (i64 i = 0; i < m_tabConditions.nGetCount(); ++i) {
    if (m_tabConditions[i] != nullptr) m_tabConditions[i]->dwRelease();
  }
  m_tabConditions.RemoveAll();
}

void COutterJoinInfo::AddCondition(COpExpression* pcl) {
  if (pcl == nullptr) return;
  pcl->dwAddRef();
  m_tabConditions.InsertAt(m_tabConditions.nGetCount(), pcl, 1);
}

void COutterJoinInfo::AddDuplicateTable(const CDynamicBitSet& clTables, const CTableMap* pclFirst,
                                        const CTableMap* pclSecond) {
  for (CDynamicBitSet* pcl : {&m_clMinLeft, &m_clMinRight, &m_clSynLeft, &m_clSynRight, &m_clInnerJoin})
    AddTableSet(*pcl, clTables, pclFirst, pclSecond);
}

COutterJoinInfo* COutterJoinInfo::pclGetDuplicate(CJoinPlanifier* pclPlanner, const CTableMap& clMap) const {
  COutterJoinInfo* pcl = pclPlanner->clGetAllocateur().Create<COutterJoinInfo>();
  ConvertTableSet(pcl->m_clMinLeft, m_clMinLeft, &clMap);
  ConvertTableSet(pcl->m_clMinRight, m_clMinRight, &clMap);
  ConvertTableSet(pcl->m_clSynLeft, m_clSynLeft, &clMap);
  ConvertTableSet(pcl->m_clSynRight, m_clSynRight, &clMap);
  ConvertTableSet(pcl->m_clInnerJoin, m_clInnerJoin, &clMap);
  pcl->m_eKind = m_eKind;
  pcl->m_bDelayUpperJoins = m_bDelayUpperJoins;
  pcl->m_bStrictLeft = m_bStrictLeft;
  // Going through AddCondition gives the copy its own references, so either object can clear its
  // conditions first.
  for (i64 i = 0; i < m_tabConditions.nGetCount(); ++i) pcl->AddCondition(m_tabConditions[i]);
  return pcl;
}

// ---- Unions.

CJoinUnionInfo::CJoinUnionInfo(const CDynamicBitSet& clTables, const CTableMap* pclFirst,
                               const CTableMap* pclSecond) {
  // For two tables, n is 2 and the branches cover 6 table numbers with a direct branch, 4 without.
  const unsigned int n = static_cast<unsigned int>(clTables.nGetNbBit());
  if (pclFirst != nullptr) {
    m_clDirect = clTables;
    ConvertTableSet(m_clFirst, clTables, pclFirst);
    ConvertTableSet(m_clSecond, clTables, pclSecond);
    m_nNbTables = 3 * n;
    m_bWithDirect = 1;
  } else {
    m_clFirst = clTables;
    ConvertTableSet(m_clSecond, clTables, pclSecond);
    m_nNbTables = 2 * n;
  }
  m_clAll.Union(m_clFirst, m_clSecond);
  m_clAll.Union(m_clDirect);
}

bool CJoinUnionInfo::bUseWithoutDirect(const CDynamicBitSet& s) const {
  return !m_bWithDirect && (m_clFirst.IsSubSet(s) || m_clSecond.IsSubSet(s));
}

bool CJoinUnionInfo::bUseWithDirect(const CDynamicBitSet& s) const {
  return m_bWithDirect && (m_clDirect.IsSubSet(s) || m_clFirst.IsSubSet(s) || m_clSecond.IsSubSet(s));
}

// With m_clFirst {1,2} and m_clSecond {5,6}, s1 {1,2,3} and s2 {5,6} give true; s1 {1,2,5,6} gives
// false, because one side already holds both branches.
bool CJoinUnionInfo::bUseWithoutDirect(const CDynamicBitSet& s1, const CDynamicBitSet& s2) const {
  if (m_bWithDirect) return false;
  const bool b1In1 = m_clFirst.IsSubSet(s1), b2In1 = m_clSecond.IsSubSet(s1);
  const bool b1In2 = m_clFirst.IsSubSet(s2), b2In2 = m_clSecond.IsSubSet(s2);
  if ((b1In1 && b2In1) || (b1In2 && b2In2)) return false;
  return (b1In1 && b2In2) || (b2In1 && b1In2);
}

bool CJoinUnionInfo::bUseWithDirect(const CDynamicBitSet& s1, const CDynamicBitSet& s2) const {
  if (!m_bWithDirect) return false;
  const CDynamicBitSet* tab[3] = {&m_clDirect, &m_clFirst, &m_clSecond};
  for (int i = 0; i < 3; ++i) {
    // The first branch found in s1 decides; s2 must then hold one of the two others, reached by
    // wrapping the index: for i = 2 these are tab[0] and tab[1].
    if (!tab[i]->IsSubSet(s1)) continue;
    return tab[(i + 1) % 3]->IsSubSet(s2) || tab[(i + 2) % 3]->IsSubSet(s2);
  }
  return false;
}

bool CJoinUnionInfo::bUseAndOrder(CJoinInfoBase** a, CJoinInfoBase** b, CJoinInfoBase** c) const {
  auto bTient = [](const CJoinInfoBase* p, const CDynamicBitSet& clBranche) {
    return clBranche.IsSubSet(p->clGetTables());
  };
  // A relation that already holds the three branches has the union complete within itself.
  for (CJoinInfoBase* p : {*a, *b, *c}) {
    if (bTient(p, m_clDirect) && bTient(p, m_clFirst) && bTient(p, m_clSecond)) return false;
  }
  auto bAutres = [&](CJoinInfoBase* x, CJoinInfoBase* y) {
    return (bTient(x, m_clFirst) && bTient(y, m_clSecond)) || (bTient(x, m_clSecond) && bTient(y, m_clFirst));
  };
  if (bTient(*a, m_clDirect)) return bAutres(*b, *c);
  if (bTient(*b, m_clDirect)) {
    // The swap works through the caller's pointers and stays in place even when bAutres then
    // returns false.
    std::swap(*a, *b);
    return bAutres(*b, *c);
  }
  if (bTient(*c, m_clDirect)) {
    std::swap(*a, *c);
    return bAutres(*b, *c);
  }
  return false;
}

}  // namespace vj
