// CRestriction: the planner's record of one condition (one conjunct of a
// WHERE or ON clause): the expression, the tables it reads, the tables it
// must wait for, and the flags that say where it may be applied.
//
// Restrictions are made only by pclMakeRestrictInfo, in the planner's
// region allocator, and registered on the planner's list; the planner
// destroys them all together when its run ends (never one by one).
//
// The OR operations detect an OR whose two sides read different tables,
// split it into two terms and a rest, judge whether planning it as a union
// of two branches can pay, and duplicate a restriction for a branch with
// its table sets translated to the branch's copies of the tables.
#pragma once

#include <vector>

#include "sql/expressions/COpExpression.h"
#include "util/buffers/CVJUnknown.h"
#include "util/buffers/CXUnknown.h"
#include "util/containers/CDynamicBitSet.h"
#include "util/containers/CTemplateHashTable.h"

namespace vj {

class CJoinPlanifier;

// A table number to the number of its copy in one branch (absent: itself).
using CTableMap = CTemplateHashTableKey32<int, int>;
// A table number to the numbers of all its copies (absent: none).
using CTableCopies = CTemplateHashTableKey32<int, CDynamicBitSet>;

class CRestriction {
 public:
  CRestriction() = default;
  CRestriction(const CRestriction&) = delete;
  CRestriction& operator=(const CRestriction&) = delete;
  ~CRestriction();

  // A registered restriction over the condition (referenced). The required
  // tables are `required`, or the clause tables when it is empty; with
  // bCheckOr the OR-across-tables flag is searched. pclClause, when given,
  // is the set of the condition's own tables (stGetTables) that the caller
  // made already, taken instead of being made again.
  static CRestriction* pclMakeRestrictInfo(CJoinPlanifier* pclPlanner, COpExpression* pclCondition,
                                           signed char bPushedDown, signed char bOuterJoinDelayed,
                                           signed char bPseudoConstant, const CDynamicBitSet& clRequired,
                                           const CDynamicBitSet& clNullable, signed char bCheckOr,
                                           const CDynamicBitSet* pclClause = nullptr);

  COpExpression* pclGetExpression() const { return m_pclExpression; }
  signed char bPushedDown() const { return m_bPushedDown; }
  signed char bOuterJoinDelayed() const { return m_bOuterJoinDelayed; }
  signed char bPseudoConstant() const { return m_bPseudoConstant; }
  signed char bOrAcrossTables() const { return m_bOrAcross; }
  void SetOrAcrossTables(signed char b) { m_bOrAcross = b; }
  const CDynamicBitSet& clGetClauseTables() const { return m_clClause; }
  const CDynamicBitSet& clGetNullableTables() const { return m_clNullable; }
  const CDynamicBitSet& clGetRequiredTables() const { return m_clRequired; }
  CDynamicBitSet& clGetRequiredTables() { return m_clRequired; }

  // ---- OR conditions.
  // e holds an OR whose two sides read different tables; tooComplex is set
  // when an OR over no or more than two tables stops the search.
  static bool __bHasClauseOrOnDifferentTable(COpExpression* e, signed char bInOr, signed char& bTooComplex);
  // Splits the first splittable OR conjunct of e into two terms; the rest
  // gets the other conjuncts (left as it was when there are none).
  static bool __bSplitClauseOr(COpExpression* e, CXUnknown<COpExpression>* pFirst, CXUnknown<COpExpression>* pSecond,
                               CXUnknown<COpExpression>* pRest);
  bool __bOrExpansionUsefull(CJoinPlanifier* pclPlanner, COpExpression* pclFirst, COpExpression* pclSecond);
  bool __bNeedUnionForAN(CJoinPlanifier* pclPlanner, COpExpression* pclFirst, COpExpression* pclSecond);
  // The planner's entry point: the OR of this restriction split, and
  // worth (or, over a native table, needing) a union.
  bool bHasUsefullJoinOr(CJoinPlanifier* pclPlanner, CXUnknown<COpExpression>* pFirst,
                         CXUnknown<COpExpression>* pSecond, CXUnknown<COpExpression>* pRest, signed char* pbNeedUnion);
  // A registered copy for a branch with its tables translated; null when
  // the clause tables do not meet `tables`.
  CRestriction* pclGetDuplicate(CJoinPlanifier* pclPlanner, const CDynamicBitSet& clTables, CTableMap& clMap);
  CRestriction* pclGetDuplicateSplit(CJoinPlanifier* pclPlanner, COpExpression* pclTerm, const CDynamicBitSet& clTables,
                                     const CDynamicBitSet* pclMask, CTableCopies& clCopies, const CTableMap* pclMap,
                                     signed char bNegate);

  // The planner's list of every restriction of the run.
  CRestriction* m_pclSuivant = nullptr;
  CRestriction* m_pclPrecedent = nullptr;

 private:
  COpExpression* m_pclExpression = nullptr;  // counted
  signed char m_bPushedDown = 0;
  signed char m_bOuterJoinDelayed = 0;
  signed char m_bPseudoConstant = 0;
  signed char m_bOrAcross = 0;
  CDynamicBitSet m_clClause;
  CDynamicBitSet m_clNullable;
  CDynamicBitSet m_clRequired;
};

// A 64-bit table set as a dynamic one, and back (bits beyond 63 dropped).
CDynamicBitSet clEnDynamique(const CFixedBitSet<64u>& st);
CFixedBitSet<64u> stEnFixe(const CDynamicBitSet& cl);

// ---- AND and OR trees (the input trees are never changed).
// Terms that each hold one reference, given back when the array goes.
// Its list takes the room of the thread's last arrays' and gives its own
// back at the end (a statement's planner makes three to split its WHERE).
class CTermes {
 public:
  CTermes();
  CTermes(const CTermes&) = delete;
  CTermes& operator=(const CTermes&) = delete;
  ~CTermes();
  void Ajoute(COpExpression* pcl) {
    pcl->dwAddRef();
    m_tab.push_back(pcl);
  }
  void Vide() {
    for (COpExpression* pcl : m_tab) pcl->dwRelease();
    m_tab.clear();
  }
  unsigned int nGetNombre() const { return static_cast<unsigned int>(m_tab.size()); }
  COpExpression* operator[](unsigned int i) const { return m_tab[i]; }
  std::vector<COpExpression*>& tab() { return m_tab; }

 private:
  std::vector<COpExpression*> m_tab;
};

// The operands of an AND (OR) tree, left to right, through operands of the
// same kind. REQUIRES: e is of that kind.
void FlattenAnd(std::vector<COpExpression*>& tabOut, COpExpression* e);
void FlattenOr(std::vector<COpExpression*>& tabOut, COpExpression* e);
// An OR flattened by tables: a part that reads one set of tables stays whole.
void FlattenOr_Table(CTermes& tabOut, COpExpression* e);
// Terms reading the same tables merged under new OR nodes; the new count.
unsigned int FusionOr_Table(CTermes& tabTerms);
// A right-deep tree of new AND (OR) nodes over the terms from nFirst (new
// nodes have the count 0); for AND the single term itself, null for none.
// REQUIRES (OR): at least two terms.
COpExpression* pclUnFlattenAnd(std::vector<COpExpression*>& tabTerms, unsigned int nFirst);
COpExpression* pclUnFlattenOr(std::vector<COpExpression*>& tabTerms, unsigned int nFirst);

// ---- Table sets through the maps of a union's branches.
// Every t in both set and tables adds its copies in each map given.
void AddTableSet(CDynamicBitSet& clSet, const CDynamicBitSet& clTables, const CTableMap* pclFirst,
                 const CTableMap* pclSecond);
// out = in through the map (absent numbers stand for themselves; no map:
// in itself).
void ConvertTableSet(CDynamicBitSet& clOut, const CDynamicBitSet& clIn, const CTableMap* pclMap);
// Every t of in adds (copies of t) & mask.
void ConvertTableSet(CDynamicBitSet& clOut, const CDynamicBitSet& clIn, CTableCopies& clCopies,
                     const CDynamicBitSet& clMask);

}  // namespace vj
