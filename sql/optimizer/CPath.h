// Access paths of the cost-based planner: one way of producing the rows of
// a relation (a set of tables). A table path reads one table; a join path
// is a nested loop over an outer (left) and an inner (right) path; a union
// path stands for an OR expanded into two branches, beside the direct
// paths of the same relation that do not expand it.
//
// The kind is told by the left field: null for a table path, kUNION for a
// union path, otherwise the outer input of a join path.
//
// Costs count estimated records read. GetCost is bounded: a path whose cost
// cannot stay within the bound it is given reports DBL_MAX, which callers
// read as "impossible within that bound". Rows and cost computed without
// extra restrictions are cached in the path (the cache is empty while the
// cost is DBL_MAX).
//
// Table paths live inside their CTableInfo; join and union paths come from
// the planner's pools (CJoinPlanifier::pclCreateJoinPath,
// pclCreateUnionPath) and go back through CJoinPlanifier::FreePath. Paths
// are plain data: freeing one frees nothing it points to.
#pragma once

#include <cfloat>
#include <cstdint>

#include "util/containers/CDynamicBitSet.h"
#include "util/containers/CFixedBitSet.h"
#include "util/containers/CXArray.h"

namespace vj {

class CJoinInfoBase;
class CJoinPlanifier;
class CRestriction;
class CTableInfo;
class COptimizerTree;
class ICommandeForOp;
class ITableManager;

// Join kinds as the engine names them (the type is the parser's, declared
// with its join trees): 0 inner, 1 full, 2 right, 3 left, 4 cartesian
// product (treated as inner by the planner), 5 left anti-semi (rows of the
// left input without a match on the right).
enum eOPTIONJOINTURE : int;
namespace jointure {
inline constexpr eOPTIONJOINTURE kINTERNE = static_cast<eOPTIONJOINTURE>(0);
inline constexpr eOPTIONJOINTURE kCOMPLETE = static_cast<eOPTIONJOINTURE>(1);
inline constexpr eOPTIONJOINTURE kDROITE = static_cast<eOPTIONJOINTURE>(2);
inline constexpr eOPTIONJOINTURE kGAUCHE = static_cast<eOPTIONJOINTURE>(3);
inline constexpr eOPTIONJOINTURE kCARTESIEN = static_cast<eOPTIONJOINTURE>(4);
inline constexpr eOPTIONJOINTURE kANTI_SEMI = static_cast<eOPTIONJOINTURE>(5);
}  // namespace jointure

using CTabRestriction = CXArray<CRestriction*>;

// A restriction with the execution-tree node whose data access provides
// the values it reads from outside the node that applies it.
struct CInfoRestriction {
  CRestriction* pclRestriction = nullptr;
  COptimizerTree* pclOwner = nullptr;
};
// Two pointers: moved as bytes, the empty item all zero.
template <>
struct CXArrayRawStorage<CInfoRestriction> : std::true_type {};
using CTabInfoRestriction = CXArraySingle<CInfoRestriction>;

// Appends when absent (compared by identity); true when appended.
bool bAjouteSansDoublon(CTabRestriction& tab, CRestriction* pcl);
void Ajoute(CTabRestriction& tab, CRestriction* pcl);

class CPath {
 public:
  static CPath* const kUNION;
  enum eGENRE { eTable = 0, eUnion = -1, eJointure = 1 };

  CPath(CJoinInfoBase* pclRelation, CPath* pclGauche) : m_pclRelation(pclRelation), m_pclGauche(pclGauche) {}

  eGENRE eGetGenre() const {
    return m_pclGauche == nullptr ? eTable : (m_pclGauche == kUNION ? eUnion : eJointure);
  }
  CJoinInfoBase* pclGetRelation() const { return m_pclRelation; }
  double dGetRowsCache() const { return m_dRows; }
  double dGetCostCache() const { return m_dCost; }

  // Cost and rows within the bound, with extra restrictions to apply (null:
  // none); prune lets union paths drop the losing side of their lists.
  void GetCost(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, double dBound,
               const CTabRestriction* ptabExtra, signed char bPrune);
  double dGetCost(CJoinPlanifier* pclPlanner, double dBound, signed char bPrune);

  // ORs into the set the physical table numbers of every table path
  // reachable through the path's inputs.
  void __GetPhysicalTableId(CFixedBitSet<64u>& stTables) const;

  // The execution tree of the path (COptimizerTree.h); the
  // extra pairs and the needed columns come from the levels above.
  COptimizerTree* pclBuildExecTree(CJoinPlanifier* pclPlanner, ITableManager* piTableManager, ICommandeForOp* piCommande,
                                   const CTabInfoRestriction* ptabExtra, const CDynamicBitSet& clNeeded,
                                   signed char bDuplicate);

  CPath* m_pclSuivant = nullptr;  // next path of the relation's list, or of a pool's free list
 protected:
  CJoinInfoBase* m_pclRelation;
  CPath* m_pclGauche;  // null: table; kUNION: union; else the outer input
  double m_dRows = DBL_MAX;
  double m_dCost = DBL_MAX;

  friend class CJoinPath;
  friend class CUnionPath;
  friend class CTablePath;
};

class CTablePath : public CPath {
 public:
  explicit CTablePath(CTableInfo* pclTable);
  CTableInfo* pclGetTable() const;
  void __GetCost(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, const CTabRestriction* ptabExtra);
  COptimizerTree* __BuildSelection(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                   ICommandeForOp* piCommande, const CTabInfoRestriction* ptabExtra,
                                   const CDynamicBitSet& clNeeded, signed char bDuplicate);
};

class CJoinPath : public CPath {
 public:
  CJoinPath(CJoinInfoBase* pclRelation, eOPTIONJOINTURE eKind, CPath* pclLeft, CPath* pclRight)
      : CPath(pclRelation, pclLeft), m_pclDroite(pclRight), m_byKind(static_cast<unsigned char>(eKind)) {}

  CPath* pclGetLeft() const { return m_pclGauche; }
  CPath* pclGetRight() const { return m_pclDroite; }
  eOPTIONJOINTURE eGetKind() const { return static_cast<eOPTIONJOINTURE>(m_byKind); }

  bool bSameLeft(const CJoinPath* pclOther) const { return m_pclGauche == pclOther->m_pclGauche; }
  bool bSameRight(const CJoinPath* pclOther) const { return m_pclDroite == pclOther->m_pclDroite; }
  // (A then B) then C against A then (B then C), either way round; kinds
  // are not compared.
  bool bEquivalent(const CJoinPath* pclOther) const;
  // The right input covers exactly one table.
  bool bDeepLeft() const;
  // Whether a pending restriction of the path's relation reads a table of
  // the left input, of the right input.
  void HasFutureCondition(bool& bLeft, bool& bRight) const;

  // The restrictions of both inputs' pending lists that the joined relation
  // completes, without duplicates, in walk order.
  void __BuilJoinRestrictionForPath(CTabRestriction& tabOut) const;
  void __BuilJoinRestrictionForPath(CTabRestriction& tabOut, const CPath* pclOuter, const CPath* pclInner) const;
  // Distributes extra restrictions over the two inputs of a join of that
  // kind whose inner side is pclInner: the inner output starts as the
  // initial inner restrictions; a restriction the inner side cannot take
  // goes to the outer side, or (other than inner joins) is dropped.
  static void __ExtractLeftRightCondition(eOPTIONJOINTURE eKind, const CPath* pclInner, const CTabRestriction& tabExtra,
                                          const CTabRestriction* ptabInnerInit, CTabRestriction& tabOuter,
                                          CTabRestriction& tabInner);
  // The same over pairs; what the inner side of an outer join cannot take
  // goes to the join's own filter.
  static void __ExtractLeftRightCondition(eOPTIONJOINTURE eKind, const CPath* pclInner,
                                          const CTabInfoRestriction& tabExtra,
                                          const CTabInfoRestriction* ptabInnerInit,
                                          CTabInfoRestriction& tabOuter,
                                          CTabInfoRestriction& tabJoin,
                                          CTabInfoRestriction& tabInner);
  // The restrictions whose pushed-down flag is clear (the join's own).
  static void __ExtractJoinClause(const CTabRestriction& tabIn, CTabRestriction& tabOut);
  // Both groups: pushed down to one array, the join's own to the other.
  static void __ExtractJoinClause(const CTabRestriction& tabIn, CTabRestriction& tabPushed, CTabRestriction& tabOwn);
  // Appends the restrictions as pairs with that owner.
  static void __SetJoinClause(CTabInfoRestriction& tabOut, const CTabRestriction& tabIn,
                              COptimizerTree* pclOwner);

  void __GetCostJoin(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, double dBound,
                     const CTabRestriction* ptabExtra, signed char bPrune);
  void __GetCostSimpleNestedJoin(CJoinPlanifier* pclPlanner, eOPTIONJOINTURE eKind, CPath* pclOuter, CPath* pclInner,
                                 const CTabRestriction* ptabExtra, double dBound, signed char bPrune, double& dCost,
                                 double& dRows);
  COptimizerTree* __BuildSimpleNestedJoin(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                          ICommandeForOp* piCommande, eOPTIONJOINTURE eKind, CPath* pclOuter,
                                          CPath* pclInner, const CTabInfoRestriction* ptabExtra,
                                          const CDynamicBitSet& clNeeded, signed char bDuplicate);
  COptimizerTree* __BuildFullJoin(CJoinPlanifier* pclPlanner, ITableManager* piTableManager,
                                  ICommandeForOp* piCommande, const CTabInfoRestriction* ptabExtra,
                                  const CDynamicBitSet& clNeeded, signed char bDuplicate);

 private:
  CPath* m_pclDroite;
  unsigned char m_byKind;
};

// A path list as a union path keeps it: head and tail of a relation's
// list (the paths themselves stay in that relation).
struct CPathList {
  CPath* pclTete = nullptr;
  CPath* pclQueue = nullptr;
};

class CUnionPath : public CPath {
 public:
  CUnionPath(CJoinInfoBase* pclRelation, const CPathList* pclDirect, const CPathList& clFirst,
             const CPathList& clSecond)
      : CPath(pclRelation, kUNION), m_clFirst(clFirst), m_clSecond(clSecond) {
    if (pclDirect != nullptr) m_clDirect = *pclDirect;
  }

  const CPathList& clGetDirect() const { return m_clDirect; }
  const CPathList& clGetFirst() const { return m_clFirst; }
  const CPathList& clGetSecond() const { return m_clSecond; }

  void __GetCostUnion(CJoinPlanifier* pclPlanner, double& dCost, double& dRows, double dBound,
                      const CTabRestriction* ptabExtra, signed char bPrune);
  // The best path of a list within the bound (first of equals); null and
  // DBL_MAX when none.
  static CPath* __GetCostBranchUnion(CJoinPlanifier* pclPlanner, const CPathList& clList, double dBound,
                                     const CTabRestriction* ptabExtra, signed char bPrune, double& dCost,
                                     double& dRows);
  COptimizerTree* __BuildUnion(CJoinPlanifier* pclPlanner, ITableManager* piTableManager, ICommandeForOp* piCommande,
                               const CTabInfoRestriction* ptabExtra, const CDynamicBitSet& clNeeded,
                               signed char bDuplicate);

 private:
  CPathList m_clDirect;
  CPathList m_clFirst;
  CPathList m_clSecond;
};

}  // namespace vj
