// CJoinPlanifier: the cost-based join planner of one statement. It holds
// the objects of one run (table information, restrictions, outer-join and
// union descriptions, execution tree nodes in one region allocator; join
// paths, union paths and join sets in pools), the list of every restriction
// made, the statistics forwarded to each table's CTableInfo by table
// number, and the predicates on outer joins that the join sets, paths and
// restrictions call back.
//
// The run (xRun): the tables' information; the JOIN trees and the WHERE
// condition turned into restrictions and outer-join descriptions (outer
// joins that the WHERE condition makes inner simplified first, and the
// comparisons that mark a column with "(+)" read as outer joins); ORs
// across tables expanded into unions of branches over copies of the tables;
// then the join orders searched level by level, by number of tables: each
// level's join sets are made from the legal joins of smaller ones, pruned
// between levels and capped near 5,000 paths. The cheapest path of the set
// of all tables becomes the execution tree, whose root access is the
// result. The statement's parts the run reads (WHERE, JOIN trees, the
// columns the result needs) are handed to the planner before the run.
//
// Internal failures of the search are user error 28000018 with the
// reference 18.1 (a level without join set, the statement having neither
// outer join nor expanded OR), 18.2 (the last level does not hold exactly
// one join set) or 18.3 (no best path).
//
// Everything made during a run is freed together at its end, failed or
// not: the restrictions are destroyed from the list, the table information
// and the outer-join and union descriptions from their arrays; paths and
// join sets are plain data and go with their pools' blocks. Only the result
// access survives the run.
//
// One planner serves one statement on one thread.
#pragma once

#include <atomic>
#include <vector>

#include "sql/optimizer/CGardeStockage.h"
#include "sql/optimizer/CJoinInfo.h"
#include "sql/optimizer/COptimizerTree.h"
#include "sql/optimizer/CRestriction.h"
#include "util/containers/CAllocateurRecycle.h"
#include "util/containers/CIntrusiveList.h"
#include "util/containers/CRegionAllocator.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/containers/CXObjectPool.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CCorrecteurSqlQBExec;
class CJointureParser;
class COutterJoinInfo;
class CTString;
class CJoinUnionInfo;
class CTableInfo;
class IDataAccess;
class ITableManager;

// A WHERE of one condition (no AND, no OR, no "(+)") placed at once,
// without the split into conjuncts that gives that condition alone (true);
// false sends it through the split, for the tests that compare both.
extern bool gbWhereSeulPlaceDirect;
// A statement of one table (none copied for a union) takes that table's
// best path without the search's levels (true); false sends it through the
// search, for the tests that compare both.
extern bool gbUneTableSansRecherche;

class CJoinPlanifier {
 public:
  using CAllocateur = COptimizerTree::CAllocateur;

  using CNiveau = CIntrusiveDoubleLinkedList<CJoinInfoBase, &CJoinInfoBase::list>;
  // The search's path cap and the window its bisection aims at.
  static constexpr unsigned long kMAX_PATHS = 5000, kMIN_FENETRE = 4991, kMAX_FENETRE = 5009;
  // The search over every join order costs twice as much with each table
  // more (18 tables a condition each to the first: 2.6 s): past this many
  // tables, with neither an outer join nor an OR read as a union, every
  // level keeps only its cheapest join set, which the next level extends
  // by one table (a greedy order from the same costs). With outer joins or
  // an OR read as a union, past this many tables of the statement (its
  // union copies not counted), every level keeps its cheapest join set
  // that a legal plan can still complete, one within each side that must
  // be whole before it is joined (an outer join's null-supplied side, both
  // sides of a full join, a union's branches and the union itself) and
  // one for the rest; such a side, once whole, joins the other sets kept.
  static constexpr int kTABLES_RECHERCHE_COMPLETE = 12;
  // The paths each set kept by that bounded search hands to the next level.
  static constexpr unsigned long kCHEMINS_GARDES = 16;

  // Join and union paths made in the process, for the checks that a
  // search stays within its bound however fast the machine runs it.
  static unsigned long s_nGetNbCheminsFaits() { return ms_nCheminsFaits.load(std::memory_order_relaxed); }

  // The rooms of the arrays a plan makes and ends, kept by the thread
  // from one plan to its next: the planner's tables, a table's own
  // restrictions, the execution tree's root's conditions. Each array that
  // takes one is to every reader what a new one is (CGardeStockage). A
  // planner is made, run and ended on one thread, its tables and tree
  // with it: the rooms it reads are that thread's.
  struct STGardes {
    CGardeStockage<CTableInfo*> clTables;
    CGardeStockage<CRestriction*> clRestrictions;
    CGardeStockage<CInfoRestriction> clConditions;
  };
  // The thread's rooms, read once a planner.
  STGardes& stGetGardes() { return *m_pstGardes; }

  CJoinPlanifier(ICommandeForOp* piCommande, ITableManager* piTableManager);
  CJoinPlanifier(const CJoinPlanifier&) = delete;
  CJoinPlanifier& operator=(const CJoinPlanifier&) = delete;
  virtual ~CJoinPlanifier();

  // ---- The statement's parts the run reads (one reference held on each).
  void SetWhere(COpExpression* pclWhere);
  void AjouteArbreJointure(CJointureParser* pclArbre);
  // The columns the result must deliver (all the statement's when not set).
  void SetColonnesUtiles(const CDynamicBitSet& cl) {
    m_clColonnes = cl;
    m_bColonnesDonnees = true;
  }

  // ---- The run.
  // Plans the statement and builds its engine accesses; the result access
  // is then piGetResultat (one reference held by the planner). The sort
  // flag (in/out, may be null) is set to 1 when the plan cannot deliver the
  // order of the sort key; bOuverture is the caller's open option, passed
  // to every table's set-up. Tables given beforehand (pclAddTable) are
  // kept. Everything but the result is freed at the end, on failure too.
  void xRun(const CTString* psCle, _eHORDER eOrdre, signed char* pbTri, signed char bOuverture,
            CCorrecteurSqlQBExec* pclCorrecteur);
  IDataAccess* piGetResultat() const { return m_piResultat; }
  // The planning alone: tables, conditions, OR expansion, base costs and
  // the search; the best path of the set of all tables, valid until the
  // planner is freed (__FreeAll or the destructor).
  CPath* xpclPlanifie(signed char bOuverture, CCorrecteurSqlQBExec* pclCorrecteur);
  // Frees everything the run made but the result access.
  void __FreeAll();
  // Nothing held that __FreeAll frees: every member it empties as it
  // leaves it.
  bool __bToutLibere() const;

  // ---- The steps of the run, apart for their tests.
  void __SimplifyOuterJoin();
  void __DeconstructJoinTree();
  void __ExpandOrJoin();
  void __ConstructJoinTree();
  void __ConstructLevelJoinTree();
  void __ConstructLevelUnionTree();
  // Caps the paths of the current level near kMAX_PATHS when it holds that
  // many or more.
  void __LimitNumberOfPath();
  // Keeps, of the current level, only its join set of cheapest best path
  // (the first of equal costs).
  void __GardeLeMeilleurDuNiveau();
  // The bounded search's sides (sets of two tables or more that must be
  // formed whole before they are joined), its level made from the sets
  // kept, and its keeping of the cheapest set each side (and the rest)
  // can still complete.
  void __CalculeBlocs();
  void __ConstructLevelJoinTreeBorne();
  void __GardeLeMeilleurDeChaqueBloc();
  // The smallest side holding S (-1: none, the statement's tables).
  int __nBlocDe(const CDynamicBitSet& S) const;
  // Whether S grows into B by legal joins of one table or of a whole side
  // inside B at a time.
  bool __bCompletable(const CDynamicBitSet& S, const CDynamicBitSet& B);
  // Whether R1 and R2 may be joined (T their union); the outer join the
  // join implements (null: none) and whether it takes R2 as its left side.
  virtual bool __bIsJoinLegal(const CJoinInfoBase* R1, const CJoinInfoBase* R2, const CDynamicBitSet& T,
                              COutterJoinInfo** ppclJoin, bool* pbReversed);
  bool __bHasJoinOrderRestriction(const CJoinInfoBase* R);
  bool __bHaveJoinOrderRestriction(const CJoinInfoBase* R1, const CJoinInfoBase* R2);
  bool __bHasLegalJoinClause(const CJoinInfoBase* R);
  // The join of R1 and R2 when legal: its join set found or made, the
  // candidate paths added.
  virtual void __MakeJoinRel(CJoinInfoBase* R1, CJoinInfoBase* R2);
  // The join set of T, made when absent (its pending restrictions from
  // the given inputs) and appended to the current level.
  CJoinInfo* __pclGetOrCreateRelation(const CDynamicBitSet& T, const CJoinInfoBase* pclA, const CJoinInfoBase* pclB,
                                      const CJoinInfoBase* pclC = nullptr);
  bool bUneTable() const { return m_bUneTable; }
  // The levels of the search (entry k: the join sets of k+1 tables).
  int nGetNbNiveau() const { return static_cast<int>(m_tabNiveaux.size()); }
  CNiveau& clGetNiveau(int k) { return m_tabNiveaux[static_cast<std::size_t>(k)]; }
  // Sizes the levels for n tables (the search does it itself).
  void __InitNiveaux(int n);
  int nGetCurrentLevel() const { return m_nCurrentLevel; }

  // ---- Conditions (the deconstruction's parts).
  // One JOIN node, recursively: the tables below it (its scope) out, the
  // tables reached through inner joins only in and out.
  void __DeconstructJoinTree(CJointureParser* pclNoeud, signed char bBelow, CDynamicBitSet& clScope,
                             CDynamicBitSet& clInner);
  void __DeconstructJoinTreeChild(CJointureParser* pclNoeud, bool bGauche, signed char bBelow,
                                  CDynamicBitSet& clScope, CDynamicBitSet& clInner);
  static void __DeconstructJoinTree(int nTable, CDynamicBitSet& clScope);
  // The conjuncts of e: at most one per table set (those of one set ANDed),
  // ORs split across tables where an AND inside lets them.
  void __SplitCondition(CTermes& tab, COpExpression* e);
  bool __bSplitConditionOr(CTermes& tab, std::vector<COpExpression*>& tabDisjoints);
  void __AddConditionToArray(CTermes& tab, COpExpression* e);
  // clScope is read only for a condition of no table under a join
  // (bBelow), as its scope; elsewhere such a condition reads every table.
  void __DistributeConditionToRelations(COpExpression* e, signed char bBelow, const CDynamicBitSet& clScope,
                                        const CDynamicBitSet* pclOuterScope, const CDynamicBitSet* pclOwn,
                                        signed char bCheckOr);
  void __DistributeRestrictinfoToRelations(CRestriction* r);
  void __RemoveRestrictinfoFromRelations(CRestriction* r);
  // Unlinks a restriction from the list of the run and destroys it.
  void __DestroyRestriction(CRestriction* r);
  COutterJoinInfo* __pclMakeOuterJoinInfo(const CDynamicBitSet& clLeft, const CDynamicBitSet& clRight,
                                          const CDynamicBitSet& clInner, eOPTIONJOINTURE eKind,
                                          const std::vector<COpExpression*>& tabConjoints);
  void __ConstructOutterJoinInfo(COutterJoinInfo* J, const CDynamicBitSet& clLeft, const CDynamicBitSet& clRight,
                                 const CDynamicBitSet& clInner, eOPTIONJOINTURE eKind,
                                 const std::vector<COpExpression*>& tabConjoints);
  // Comparisons that mark the null-supplying column with "(+)".
  void __SplitWhereOuterJoinMark(const CTermes& tabConjoints, CTermes& tabMarques, CTermes& tabSimples);
  static void __SplitWhereOuterJoinMark(COpExpression* e, CXUnknown<COpExpression>& clMarque,
                                        CXUnknown<COpExpression>& clSimple);
  static void __GetOuterJoinMarkNullableTable(const COpExpression* e, CDynamicBitSet& clTables);
  static void __ParseOuterJoinMarkExpression(const COpExpression* e, CDynamicBitSet& clTout, CDynamicBitSet& clMarquees);
  void __ParseOuterJoinMarkJoinInfo(COpExpression* e);

  // ---- OR expansion.
  void __FindTabletDuplicateUnion(CDynamicBitSet& clResult, const CDynamicBitSet& clTables);
  void __CreateUnionOrJoin(const CDynamicBitSet& D, CTableCopies& clCopies, CRestriction* r, COpExpression* a,
                           COpExpression* b, COpExpression* c);
  void __CreateDirectAndUnionOrJoin(const CDynamicBitSet& D, CTableCopies& clCopies, CRestriction* r,
                                    COpExpression* a, COpExpression* b, COpExpression* c);
  void __AddUnionToOrdreRestriction(const CDynamicBitSet& D, const CTableMap* pclFirst, const CTableMap* pclSecond);
  void __ConstructLevelUnionTreeWithoutDirect(CJoinInfoBase* R1, CJoinInfoBase* R2);
  void __ConstructLevelUnionTreeWithDirect(CJoinInfoBase* R1, CJoinInfoBase* R2, CJoinInfoBase* R3);
  const CXArray<CJoinUnionInfo*>& tabGetUnionInfos() const { return m_tabUnions; }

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
  // A copy of table t for a branch at the next table number (its physical
  // table entered in the map of copies); the copy's number.
  int __nAddCopy(int t, CTableCopies& clCopies);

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
  using CRelations = CTemplateHashTable<CDynamicBitSet, CJoinInfo*, CHashCompDefault<CDynamicBitSet, false, true>>;
  // The tree of the best path of the last level (18.3 when none).
  COptimizerTree* __pclBuildExecTree(CPath* pclMeilleur);
  // Joins R with each candidate of the list from pclDebut that shares no
  // table with it, all of them or only those it has a reason to join.
  void __JoinAvecListe(CJoinInfoBase* R, CJoinInfoBase* pclDebut, bool bTous);

  static inline std::atomic<unsigned long> ms_nCheminsFaits{0};

  ICommandeForOp* m_piCommande;
  ITableManager* m_piTableManager;
  STGardes* m_pstGardes;
  IDataAccess* m_piResultat = nullptr;
  bool m_bUneTable = false;
  COpExpression* m_pclWhere = nullptr;
  std::vector<CJointureParser*> m_tabArbres;
  CDynamicBitSet m_clColonnes;
  bool m_bColonnesDonnees = false;
  std::vector<CNiveau> m_tabNiveaux;
  // Without storage until the first relation of two tables or more (a
  // statement on one table makes none), as __FreeAll leaves it.
  CRelations m_clRelations{0};
  COptimizerTree* m_pclArbre = nullptr;
  CXArraySingle<CTableInfo*> m_tabTables;
  CFixedBitSet<64u> m_stAllTables;
  int m_nCurrentLevel = 0;
  // The statement's tables before the union copies (-1: not expanded).
  int m_nTablesAvantCopies = -1;
  std::vector<CDynamicBitSet> m_tabBlocs;
  CDynamicBitSet m_clToutes;
  CXArray<COutterJoinInfo*> m_tabOuterJoins;
  CXArray<CJoinUnionInfo*> m_tabUnions;
  CRestriction* m_pclPremiere = nullptr;
  CRestriction* m_pclDerniere = nullptr;
  CAllocateur m_clAllocateur;
  // The pools' blocks come from the recycler of the region allocator's
  // blocks (one size, 4096): a planner lives one statement, and a block
  // that size taken from the heap at each statement went by its slow road
  // (the heap gathering every small block freed since its last such
  // request).
  using CSourcePool = CAllocateurRecycle<4096, 16>;
  CXObjectPool<CJoinPath, CSourcePool, 4096> m_clJoinPaths;
  CXObjectPool<CUnionPath, CSourcePool, 4096> m_clUnionPaths;
  CXObjectPool<CJoinInfo, CSourcePool, 4096> m_clJoinInfos;
  CXArray<CJoinInfo*> m_tabJoinInfos;  // destroyed with the planner (they hold arrays)
};

}  // namespace vj
