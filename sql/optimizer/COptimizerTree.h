// The execution tree of the cost-based planner: the chosen path turned into
// nodes before anything reaches the engine. A selection reads one table, a
// join is a nested loop over two subtrees, a union reads two subtrees one
// after the other. Each node knows the tables below it, the columns the
// levels above need from it, and the conditions it applies, each with the
// node whose data access provides the values it reads from outside.
//
// Once the tree is complete, two passes over the root: BuildQuillbaseTree
// makes the engine's accesses bottom-up through the table manager;
// BuildFilter sets filters, join filters, browse keys and filter-reset links
// top-down. The root's access is the result of the plan.
//
// Nodes live in the planner's region allocator (destroyed through
// CRegionAllocator::Destroy of the root, which destroys its children). They
// hold counted references to engine objects, never to the planner.
#pragma once

#include "include/IEnumInfoRubrique.h"
#include "sql/optimizer/CEnumInfoRubriqueNop.h"
#include "sql/optimizer/CPath.h"
#include "sql/optimizer/IOptionsFiltre.h"
#include "util/containers/CAllocateurRecycle.h"
#include "util/containers/CRegionAllocator.h"

namespace vj {

class CCondition;
class CConditionSimple;
class CTString;
class IDataAccess;
class IInfoRubrique;
class ITableManager;
struct STInfoFichier;
template <typename T>
class CTTableau;

// Browse orders of the engine.
using _eHORDER = int;
namespace ordre {
inline constexpr _eHORDER kASCENDANT = 1010, kDESCENDANT = 1011, kAUCUN = 1012;
}

class COptimizerTree {
 public:
  // The planner's regions: the first one of every statement's plan, of
  // 4 KB, taken from and given back to the library's recycler of them.
  using CAllocateur = CRegionAllocator<CAllocateurRecycle<4096, 16>, 4096>;

  COptimizerTree(CAllocateur& clAllocateur, signed char bDuplicate)
      : m_clAllocateur(clAllocateur), m_bDuplicate(bDuplicate) {}
  COptimizerTree(const COptimizerTree&) = delete;
  COptimizerTree& operator=(const COptimizerTree&) = delete;
  virtual ~COptimizerTree();

  // Makes the engine accesses of the subtree, children first.
  virtual void BuildQuillbaseTree(ICommandeForOp* piCommande, ITableManager* piTableManager) = 0;
  // Sets the filters of the subtree. The sort flag (in/out, may be null)
  // goes to 1 when the node cannot deliver the sort key's order.
  virtual void BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                           _eHORDER eOrdre, signed char* pbTri) = 0;
  // Stores the tables; keeps of the needed columns those its tables supply,
  // and adds the columns its own conditions read.
  virtual void SetProjection(ICommandeForOp* piCommande, const CFixedBitSet<64u>& stTables,
                             const CDynamicBitSet& clNeeded);
  // Registers on the join's access, for each selection of the subtree of
  // which this join is the nearest one to read it on its inner side, every
  // column of another table its filter depends on. That join sets the
  // filter again once its outer record is read, when every value it reads
  // (of that side and of the joins above) is in place. A join higher up
  // would set it before the record of the join between was read, on that
  // record's previous values, and the join between, seeing its own values
  // unchanged, would keep those ranges.
  // pclExterne: the join's outer side, whose accesses supply the columns
  // a correlated sub-query of a filter reads by name.
  virtual void _vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) = 0;
  // The access of the selection over the table in this subtree (null: none).
  virtual IDataAccess* vpiGetAccesTable(int nTable) const = 0;

  // A condition applied here, with this node as its owner.
  void AddCondition(CRestriction* pcl);
  IDataAccess* piGetDataAccess() const { return m_piAcces; }
  const CFixedBitSet<64u>& stGetTables() const { return m_stTables; }
  const CDynamicBitSet& clGetColonnes() const { return m_clColonnes; }
  const CTabInfoRestriction& tabGetConditions() const { return m_tabConditions; }
  CTabInfoRestriction& tabGetConditions() { return m_tabConditions; }
  signed char bDuplicate() const { return m_bDuplicate; }

 protected:
  // Replaces the access (references taken and given back).
  void _SetDataAccess(IDataAccess* pi);

  CFixedBitSet<64u> m_stTables;
  CDynamicBitSet m_clColonnes;
  CTabInfoRestriction m_tabConditions;
  IDataAccess* m_piAcces = nullptr;
  CAllocateur& m_clAllocateur;
  signed char m_bDuplicate;
};

class COptimizerSelection : public COptimizerTree {
 public:
  // The node over the table's access (one reference taken).
  COptimizerSelection(CAllocateur& clAllocateur, IDataAccess* piAcces, signed char bDuplicate);
  ~COptimizerSelection() override;

  void BuildQuillbaseTree(ICommandeForOp*, ITableManager*) override {}
  void BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                   _eHORDER eOrdre, signed char* pbTri) override;
  void _vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) override;
  IDataAccess* vpiGetAccesTable(int nTable) const override;

  using COptimizerTree::AddCondition;
  // Each restriction with this node as owner.
  void AddCondition(const CTabRestriction& tab);
  // The pairs as they are (owners kept).
  void AddCondition(const CTabInfoRestriction& tab);
  // The condition handed to the key-range filter (null before BuildFilter
  // or without conditions).
  CConditionSimple* pclGetFilterCondition() const { return m_pclCondition; }
  // The condition the table's base cost was counted through, made of the
  // restriction as the filter makes it (one reference taken over): the
  // filter takes it when that restriction is its only condition.
  void SetConditionCout(CCondition* pcl, const CRestriction* pclRestriction);

 private:
  void _SetFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, IDataAccess* piAcces,
                  const CTString* psCle, _eHORDER eOrdre, signed char* pbTri);
  void _AddResetFilter(COpExpression* e, IDataAccess* piJoin, const COptimizerTree* pclExterne);
  // Every column of the expression.
  void __AddResetColumns(const COpExpression* e, IDataAccess* piJoin);
  // Only the columns of tables other than this node's.
  void __AddResetOuterColumns(const COpExpression* e, IDataAccess* piJoin, const COptimizerTree* pclExterne);
  // The columns of the outer side a correlated sub-query's statement reads.
  void __AddResetSubQueryColumns(const COpExpression* e, IDataAccess* piJoin, const COptimizerTree* pclExterne);

  CConditionSimple* m_pclCondition = nullptr;  // one reference
  CCondition* m_pclConditionCout = nullptr;    // one reference
  const CRestriction* m_pclRestrictionCout = nullptr;
};

class COptimizerJoin : public COptimizerTree {
 public:
  // Kind 4 (cartesian) is stored as 0: the engine knows it as inner.
  COptimizerJoin(CAllocateur& clAllocateur, eOPTIONJOINTURE eKind, signed char bDuplicate)
      : COptimizerTree(clAllocateur, bDuplicate), m_eKind(eKind == jointure::kCARTESIEN ? jointure::kINTERNE : eKind) {}
  ~COptimizerJoin() override;

  void SetChildren(COptimizerTree* pclLeft, COptimizerTree* pclRight) {
    m_pclLeft = pclLeft;
    m_pclRight = pclRight;
  }
  // Takes over the array's storage (the source is left empty).
  void SetFilter(CTabInfoRestriction& tab) { m_tabConditions.TransfertFrom(tab); }
  eOPTIONJOINTURE eGetKind() const { return m_eKind; }
  COptimizerTree* pclGetLeft() const { return m_pclLeft; }
  COptimizerTree* pclGetRight() const { return m_pclRight; }

  void BuildQuillbaseTree(ICommandeForOp* piCommande, ITableManager* piTableManager) override;
  void BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                   _eHORDER eOrdre, signed char* pbTri) override;
  void _vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) override;
  IDataAccess* vpiGetAccesTable(int nTable) const override;

 private:
  void _SetFilter(ICommandeForOp* piCommande, IDataAccess* piAcces);

  COptimizerTree* m_pclLeft = nullptr;
  COptimizerTree* m_pclRight = nullptr;
  eOPTIONJOINTURE m_eKind;
};

class COptimizerUnion : public COptimizerTree {
 public:
  COptimizerUnion(CAllocateur& clAllocateur, COptimizerTree* pclLeft, COptimizerTree* pclRight,
                  signed char bDuplicate)
      : COptimizerTree(clAllocateur, bDuplicate), m_pclLeft(pclLeft), m_pclRight(pclRight) {}
  ~COptimizerUnion() override;

  COptimizerTree* pclGetLeft() const { return m_pclLeft; }
  COptimizerTree* pclGetRight() const { return m_pclRight; }

  void BuildQuillbaseTree(ICommandeForOp* piCommande, ITableManager* piTableManager) override;
  void BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                   _eHORDER eOrdre, signed char* pbTri) override;
  void _vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) override;
  IDataAccess* vpiGetAccesTable(int nTable) const override;

 private:
  COptimizerTree* m_pclLeft;
  COptimizerTree* m_pclRight;
};

// The columns a join or union node hands to the engine: the statement's
// column objects of the node's column numbers, in increasing order, and
// the node's join kind.
class CEnumInfoRubriqueLight : public CEnumInfoRubriqueNop {
 public:
  CEnumInfoRubriqueLight(const CDynamicBitSet& clColonnes, ICommandeForOp* piCommande, eOPTIONJOINTURE eKind)
      : m_clColonnes(clColonnes), m_piCommande(piCommande), m_eKind(eKind) {}

  int eGetOptionJointure() override { return m_eKind; }
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override;
  // The same walk: the engine's nodes read their columns through the one
  // above, the output columns are the same here.
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override { return piEnumRubriqueInvisibleEtOUT(bPremier); }

 private:
  CDynamicBitSet m_clColonnes;
  int m_nPosition = -1;  // the next column number to give, -1 at the end
  ICommandeForOp* m_piCommande;
  eOPTIONJOINTURE m_eKind;
};

// The statement's filter options (IOptionsFiltre), none when it gives none.
STOptionsFiltre stGetOptionsFiltre(ICommandeForOp* piCommande);

// Whether a plan's condition over the expression keeps its copy as written.
// Nothing reads that copy (the filters evaluate the disjunctive form), but
// the copy of a sub-query node reads its statement (it copies it, reads
// its values at once, and may fail there): the copy is kept while the
// statement, or the expression's, holds a sub-query or is not known to
// hold none.
bool bGardeCopieEcrite(ICommandeForOp* piCommande, const COpExpression* pclExpression);

}  // namespace vj
