// CCommandeSqlWhere: a statement that filters the rows of its FROM tables
// by a WHERE condition: SELECT, UPDATE, DELETE and the condition-only
// statement the parser makes of a filter text
// (CParserSql::pclGetRequeteFiltre). Over the statement with column lists
// it keeps the WHERE tree and its position, the top-level JOIN ... ON
// elements of its FROM clause, the old optimiser's copy of the condition
// as the user wrote it and the old optimiser's analysis tree.
//
// Which optimiser runs it is fixed by the optimiser version of its flags:
// versions 0 and 1 the old rule-based one, which folds the ON conditions
// into the WHERE tree at the check (the written-back WHERE stays the
// user's), version 2 the cost-based planner, which reads the join elements
// themselves.
//
// Holders: one reference on the WHERE tree, on the user condition and on
// each join element; the analysis tree is owned. vTerm drops them all
// before the last release. One thread at a time.
#pragma once

#include "include/IExpOpExpression.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CJointureParser.h"
#include "util/containers/CTemplateHashTable.h"

namespace vj {

class COpAnalyse;
class CConditionSimple;
class CVueCible;
class CSelection;
class CTString;

class CCommandeSqlWhere : public CCommandeSqlRub {
 public:
  // The join elements, hashed by pointer.
  using CEnsembleJointures = CHashKeyPtr<CJointureParser*, CJointureParser*>;

  // The base with the same arguments; class level 2, no WHERE, no join.
  CCommandeSqlWhere(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                    signed char bNomsPhysiques, signed char bModeExecution);
  // Before a context copy fills it.
  CCommandeSqlWhere();
  ~CCommandeSqlWhere() override;
  CCommandeSqlWhere* vpclGetWhere() override { return this; }

  // ---- Building (the parser's).
  // The WHERE clause: null clears it; else the condition (attached to this
  // statement) and, when given, the clause's position.
  void Where(COpExpression* pclCondition, const CInfoToken* pclToken);
  // The WHERE tree, and under the old optimiser the user condition too.
  void SetClauseWhere(COpExpression* pcl);
  void SetExpressionFiltre(COpExpression* pcl) { SetClauseWhere(pcl); }
  // The WHERE tree alone; the user condition alone.
  void __SetClauseWhere(COpExpression* pcl);
  void __SetClauseWhereWithoutOuterJoin(COpExpression* pcl);
  // A top-level join element (one reference taken); the elements nested
  // in it leave the set.
  void AjouteJointureParser(CJointureParser* pcl);

  // ---- Reading.
  IExpOpExpression* piGetTreeWhere() override;
  COpExpression* pclGetWhere() const override { return m_pclWhere; }
  // Marks a filter an external database runs (its driver is handed the
  // condition): the nodes then keep the values as the driver reads them.
  void SetExterne(bool b) {
    CQuiExecute& cl = clGetQuiExecute();
    cl.m_bTableExterne = b ? 1 : 0;
    if (b) cl.m_bLocal = cl.m_bForceLocal = 0;
  }
  COpExpression* pclGetWhereWithoutOuterJoin() const { return m_pclWhereUtilisateur; }
  const CInfoToken& clGetTokenWhere() const { return m_clTokenWhere; }
  // Columns of the WHERE clause's position; 0 without a WHERE tree.
  int nGetWhereClauseStart() const override { return m_pclWhere != nullptr ? m_clTokenWhere.nColonneDebut : 0; }
  int nGetWhereClauseStop() const override { return m_pclWhere != nullptr ? m_clTokenWhere.nColonneFin : 0; }
  int nGetNbJointures() const { return static_cast<int>(m_tabJointures.nGetCount()); }
  // The join elements in the set's order.
  std::vector<CJointureParser*> tabGetJointures() const;
  // Null without join element; else every element's engine face, each
  // with a reference (the caller releases the array).
  ITTableau<IInfoJointure*>* piGetListeInfoJointure() override;
  // Every ON condition of the join elements (each with a reference);
  // always an array, possibly empty.
  ITTableau<IExpOpExpression*>* vpiEnumJointureON(signed char bPremier) override;
  bool vbIsColonneUtiliseParUsingouNatural(CCorrecteurSql* pclCorrecteur, const wchar_t* pszTable,
                                           const wchar_t* pszColonne, void* pbExterne) override;
  // "\r\nWHERE " and the condition; nothing without a WHERE tree.
  bool bGetSQL_WHERE(CXYString<wchar_t>* psSortie) const;
  // A WHERE or HAVING condition's text: a condition folded into a literal
  // (a constant comparison) as a comparison the parser reads, true or not.
  static bool s_bGetSQLCondition(COpExpression* pclCondition, CXYString<wchar_t>* psSortie);
  COpAnalyse* pclGetAnalyse() const { return m_pclAnalyse; }
  // Whether the analysis tree is the rule-based optimiser's cut one.
  bool bAnalyseDecoupee() const { return m_pclAnalyse != nullptr && m_bAnalyseDecoupee; }
  bool bOptimisationEnCours() const { return m_bOptimise; }
  void SetOptimisationEnCours(bool b) { m_bOptimise = b; }

  // ---- Filters.
  // Checks the WHERE tree with the binder (the slot's form: a condition
  // the binding rewrites takes its place); false without a tree.
  bool bVerificationFiltre(CCorrecteurSql* pclCorrecteur);
  // Replaces the WHERE tree by its analysis form and gives it.
  COpExpression* InitAnalyseFiltre();
  // Deletes the analysis tree.
  void LibereSource();

  // ---- The base's operations, then the WHERE tree's.
  void ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) override;
  void ConvertTableToPhysicalName(ITableManager* piTM, signed char bSousRequetes) override;
  void GetTableDependancy(CTStringArray* pclTab) const override;
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) override;
  // Old optimiser: a cartesian product over the FROM tables without
  // WHERE, else the WHERE tree's analysis; new optimiser: the analysis
  // forms of the WHERE tree and of the ON conditions.
  void Analyse(ITableManager* piTM) override;

  // ---- FROM sub-queries.
  // Each FROM sub-query becomes a FROM entry under its alias, recursively;
  // the join elements resolve theirs.
  void AddFromSubQueryInTabFromAndProcessSubQueryInJoin();
  // The WHERE goes to the first FROM sub-query, ANDed after its own.
  void __MoveWhereClauseInFirstSubQuery();

  // ---- Life cycle and copies.
  void vTerm(signed char bComplet) override;
  CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const override;
  using CCommandeSqlRub::xDuplique;
  // The base part; the join elements duplicated (bProfond) or shared; a
  // duplicate of the WHERE tree; the user condition the same tree when it
  // was, else its own duplicate.
  virtual void xDuplique(const CCommandeSqlWhere* pclSource, signed char bProfond);
  using CCommandeSqlRub::vxCopyContext;
  void vxCopyContext(CContext* pclContexte, CCommandeSqlRub* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  // The base part, the WHERE position, the WHERE tree and the analysis
  // tree (the copies already made, else new ones); the join elements and
  // the user condition are not copied.
  virtual void vxCopyContext(CContext* pclContexte, CCommandeSqlWhere* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override;
  IDataAccess* _piCreeDataAccess(ITableManager* piTM, unsigned nOption, class CCorrecteurSqlQBExec* pclCorrecteur, const class CTString* psCle, int eOrdre, signed char* pbTri);  // CCommandeSqlWhereAcces.cpp

  // ---- The rule-based optimiser (CCommandeSqlWhereRegles.cpp).
  // REQUIRES: Analyse ran under optimiser version 0 or 1. Cuts the
  // analysis tree into joins (false, the tree kept, when it cannot be
  // cut), completes it with every table, gives the outer joins their
  // right sides' accesses, projects the used columns, hands each join
  // condition to the selections on both sides and builds every
  // selection's access and filters. psCle (may be null; written back) is
  // the browse key wanted, eOrdre its order (1010, 1011): true when the
  // rows come through that key.
  bool bOptimise_OldOptimizer(ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, int eOrdre);

 protected:
  bool _bVerifie(CCorrecteurSql* pclCorrecteur) override;
  // The view this UPDATE or DELETE writes, merged when it can take the
  // writes (CVueCible), else refused at the check (74).
  bool _vbPrendVueCible(CInfoFrom* pclCible, CRequeteSelect* pclVue) override;
  // The SET list's columns and values named through the merged view; this
  // base has none.
  virtual void _vFusionneAffectationsVue(CVueCible& clVue);
  // True when the rows are counted, grouped or cut as one set (aggregates,
  // GROUP BY, HAVING, TOP or LIMIT): the rules' split of an OR into UNION
  // members would count, group or cut each member apart. This base has
  // none.
  virtual bool _vbLignesEnUnEnsemble() const { return false; }
  // The check refuses the statement with the entry nEntree, at
  // stPosition, with one or two names (the first refusal kept).
  void _RefuseVue(int nEntree, const tagRECT& stPosition, const std::wstring& s1, const std::wstring& s2);
  void _vInitTabFichierWhere(CTStringArray* pclTab) override;
  void _vRemplaceTableByQueryInJoin(int nTable, int nRequete) override;
  // Releases every join element.
  void __VideTabConditionFrom();

 private:
  // ---- The rule-based optimiser's steps.
  // A full or right join (option 1 or 2) keeps the access of a private
  // copy of its right side, filtered as the rest.
  void __xTraiteJointureExterne(COpAnalyse* pcl, ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                                CTString* psCle, int eOrdre);
  // New accesses for the selections of such a copy.
  void __xInitItemDataJointureExterne(COpAnalyse* pcl, ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur);
  // The access of a join (in *ppiAcces when given) with its condition
  // handed to the selections of both sides and its reset entries; the
  // right side's selection that takes the condition, null for a
  // selection or any other node.
  CSelection* __pclDescenteJointure(COpAnalyse* pcl, ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                                    IDataAccess** ppiAcces);
  // The first selection under pcl (right operands first) sharing a table
  // with the condition, which it receives (as a left-join condition when
  // bGauche); *pnIndice its index there, -1 when none.
  CSelection* __pclDescentConditionJointure(CConditionSimple* pclCondition, COpAnalyse* pcl, int* pnIndice,
                                            bool bGauche);
  // The filters of every selection of the tree; *psAtteinte the browse
  // key of the last selection that set one.
  void _xCreateFilter(COpAnalyse* pcl, ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle,
                      int eOrdre, CTString* psAtteinte);
  void _xCreateFilterSelection(CSelection* pclSelection, ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                               CTString* psCle, int eOrdre, CTString* psAtteinte);

  // Under versions 0 and 1, a join whose ON the rules cannot keep its own
  // (CJointureParser::bConditionHorsRegles) makes the statement take the
  // cost-based road (version 2) before its ON conditions are folded.
  void __PasseAuxNoeudsDeJointureSiHorsRegles();
  // The ON conditions chained before the WHERE (old optimiser).
  void __CompleteWhere();
  static void s_Remplace(COpExpression** ppcl, COpExpression* pclNouveau);
  // A join tree of the statement, with a reference.
  void __xAjouteJointure(CJointureParser* pcl);

  COpExpression* m_pclWhere = nullptr;
  CInfoToken m_clTokenWhere;
  // Without storage until its first join: most statements name none, and
  // the table's arrays were two allocations of every statement.
  CEnsembleJointures m_tabJointures{0};
  COpExpression* m_pclWhereUtilisateur = nullptr;
  COpAnalyse* m_pclAnalyse = nullptr;
  bool m_bOptimise = false;
  bool m_bAnalyseDecoupee = false;
  // A write through a view refused at the check: the entry (-1: none),
  // its position and names.
  struct STRefusVue {
    int nEntree = -1;
    tagRECT stPosition{};
    std::wstring s1, s2;
  } m_stRefusVue;
};

}  // namespace vj
