// CRequeteSelect: the parsed SELECT statement, a WHERE statement with the
// parts only a query has: the partial selection (TOP, BOTTOM, LIMIT,
// OFFSET), the HAVING condition, the positions of its GROUP BY, ORDER BY
// and INTO clauses, the SELECTs joined to it by UNION, the accesses the
// query manager hands it for a union or a use as a FROM source, its alias
// as a FROM sub-query and the query flags of the current execution.
//
// Union: every member is itself a SELECT, held by one reference, checked,
// parameterised, converted and ended with its head; one UNION ALL flag,
// the last Union's, rules the whole list. A UNION ALL after a plain UNION
// would lose the first members' duplicates or keep them unasked: it is
// refused where it is written (the parser raises the not-supported error).
//
// INTO is not carried out: its position is kept and the parser refuses the
// statement there rather than report success for a table never made.
//
// The sub-query nodes (COpSousRequete) hold a SELECT by one reference and
// read its first select entry, its WHERE trees, its name and its main
// query; their statement's duplicate is xpclDuplique.
//
// One thread at a time; the counts are atomic.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "include/ItemNameOrdered.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "sql/statements/CInfoSelectPartiel.h"
#include "sql/statements/CTableauGroupBy.h"
#include "sql/statements/CTableauTri.h"

namespace vj {

class CCorrecteurSqlQBExec;
class CHaving;
class CParserSql;
class CRequeteInsert;
class CTableauAffectation;
class CTabValParser;
class CTString;
class IItem;

class CRequeteSelect : public CCommandeSqlWhere {
 public:
  // Union's answer for a UNION ALL after a plain UNION.
  static constexpr int kUNION_ALL_APRES_UNION = -1;
  // The pseudo-table of a SELECT without FROM.
  static constexpr const wchar_t* kTABLE_DUAL = L"###DUAL0###";

  // Type 1, not DISTINCT, no clause.
  CRequeteSelect(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                 signed char bNomsPhysiques, signed char bModeExecution);
  // The form a context copy fills; the type is not set.
  CRequeteSelect();
  ~CRequeteSelect() override;
  CRequeteSelect* vpclGetSelect() override { return this; }

  // Its blocks come from the library's recycler of blocks of its size (at
  // most kMAX_BLOCS_LIBRES kept), a derived object's from the heap: a
  // statement is one block of some kilobytes made at each parse and freed
  // at its end, which the heap serves by its slow road each time.
  static constexpr std::size_t kMAX_BLOCS_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // The statement as a SELECT (null for null and for another kind): a
  // SELECT itself known by its exact type, a derived one by the dynamic
  // cast (some 220 instructions, twice at each statement's run).
  static CRequeteSelect* s_pclDe(CCommandeSql* pcl);

  // ---- Building (the parser's).
  // Appends the SELECT to the union (one reference); the flag becomes the
  // UNION ALL flag. A statement of type 0 becomes a union head (2). 0, or
  // kUNION_ALL_APRES_UNION (nothing done) for ALL after a plain UNION.
  int Union(CRequeteSelect* pclRequete, signed char bAll);
  // The HAVING condition (one reference, attached to this statement), its
  // position when given; null clears it.
  void Having(COpExpression* pclCondition, const CInfoToken* pclToken);
  void SetTokenGroup(const CInfoToken* pclToken) { m_clTokenGroup.CopieSimple(pclToken); }
  void SetTokenOrder(const CInfoToken* pclToken) { m_tabTri.SetToken(pclToken); }
  const CInfoToken& clGetTokenGroup() const { return m_clTokenGroup; }
  // A grouping entry over the expression (attached to this statement).
  void AjouteSpecificationGroupe(COpExpression* pclExpression, const CInfoToken* pclToken);
  // A sort key by select-list position (written from 1, kept from 0) or
  // by expression (attached to this statement).
  void AjouteSpecificationTri(int nPosition, eSENSTRI eSens, const CInfoToken* pclToken);
  void AjouteSpecificationTri(COpExpression* pclExpression, eSENSTRI eSens, const CInfoToken* pclToken);
  CTableauGroupBy& clGetGroupBy() { return m_tabGroupBy; }
  const CTableauGroupBy& clGetGroupBy() const { return m_tabGroupBy; }
  CTableauTri& clGetTri() { return m_tabTri; }
  // Where INTO is written (the statement is refused there).
  void SetTokenInto(const CInfoToken* pclToken) { m_clTokenInto.CopieSimple(pclToken); }
  const CInfoToken& clGetTokenInto() const { return m_clTokenInto; }
  // The alias as a FROM sub-query; an empty one becomes
  // "SOUSREQUETE_FROM_<address>". The statement name keeps the first one.
  void SetAlias(const wchar_t* pszAlias);
  const wchar_t* pszGetAlias() const { return m_sAlias.c_str(); }
  void SetDistinct(bool b);
  CInfoSelectPartiel& clGetPartiel() { return m_clPartiel; }
  const CInfoSelectPartiel& clGetPartiel() const { return m_clPartiel; }
  void From(CParserSql*) {}
  void AjouteSpecificationInto(const wchar_t*) {}
  CRequeteSelect* SousRequeteWhere(CRequeteSelect*) { return nullptr; }

  // ---- ICommandeSql.
  IExpOpExpression* piGetTreeHaving() override;
  int nGetNbReqUnion() override { return static_cast<int>(m_tabUnion.size()) + 1; }
  // 0 the head, p the member p - 1; null outside.
  ICommandeSql* piGetReqUnion(int n) override;
  bool vbIsUnionAll() override { return m_bUnionAll; }
  // The union access built, else the statement's own.
  IDataAccess* piGetDataAccess() override;
  // The query access below a view that only removes duplicates: the view
  // is filled from its rows, its own record is the last row kept.
  IDataAccess* vpiGetDataAccessCorrelation() override;
  // A sub-query of HAVING reads the group's values of the grouped columns
  // from the grouping view (a selected column under its entry's name, one
  // not selected under the hidden item HAVING's list makes for it).
  bool vbItemDataDuGroupe(ICommandeForOp* piSousRequete, const wchar_t* pszTable, const wchar_t* pszRubrique,
                          IItemData** ppi) override;
  // The statement's text; without bAjoute the string is emptied first.
  bool bGetSQL(CXYString<wchar_t>* psSortie, signed char bAjoute) const override;
  // Its clauses, each on its own line: the head and the select list, FROM
  // (none without table), GROUP BY, HAVING, ORDER BY and LIMIT (nothing
  // written when absent).
  bool bGetSQL_SELECT(CXYString<wchar_t>* psSortie) const;
  bool bGetSQL_FROM(CXYString<wchar_t>* psSortie) const;
  bool bGetSQL_GROUPBY(CXYString<wchar_t>* psSortie) const;
  bool bGetSQL_HAVING(CXYString<wchar_t>* psSortie) const;
  bool bGetSQL_ORDERBY(CXYString<wchar_t>* psSortie) const;
  bool bGetSQL_LIMLIT(CXYString<wchar_t>* psSortie) const;

  // ---- IEnumInfoRubrique.
  IInfoRubrique* piEnumRubriqueHaving(signed char bPremier) override;
  IInfoRubrique* piEnumRubriqueAll(signed char bPremier) override;
  // The select entries (the MIN/MAX rewrite's aggregate in its column's
  // place).
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override;
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override;
  // The grouping entries (as items, and for their grouping face).
  IInfoRubrique* piEnumRubriqueGroupe(signed char bPremier) override;
  IInfoRubrique* piEnumRubriqueClauseGroupe(signed char bPremier) override;
  int nGetNbRubriqueGroupe() override { return m_tabGroupBy.nGetNb(); }
  // For each sort key the select entry at its position.
  IInfoRubrique* piEnumRubriqueOrderBy(signed char bPremier) override;
  // The sort keys, each a position of the select list and a direction.
  IInfoOrderBy* piEnumRubriqueClauseOrder(signed char bPremier) override;
  // For each sort key the select entry at its position, its direction
  // given when asked.
  IInfoRubrique* piEnumRubriqueOrderBy(eSENSTRI* peSens, signed char bPremier);
  const wchar_t* pszGetNomUnion() override { return m_sNomUnion.empty() ? nullptr : m_sNomUnion.c_str(); }
  bool bDistinct() override { return (m_byRub & kDISTINCT) != 0; }
  int ePartiel() override { return m_clPartiel.eGetKind(); }
  int vnNbPartiel_OBSOLETE() override { return m_clPartiel.nGetNbEnregEtOffset(); }
  int vnPartielOffset_OBSOLETE() override { return m_clPartiel.nGetOffset(); }
  bool bPourCent() override { return m_clPartiel.bPourCent(); }
  IExpOpExpression* piGetPartielOffset() override { return m_clPartiel.piGetPartielOffset(); }
  IExpOpExpression* piGetPartielNbElement() override { return m_clPartiel.piGetPartielNbElement(); }

  // ---- ICommandeForOp: what the key-range filters read.
  int vePartiel() const override { return m_clPartiel.eGetKind(); }
  bool vbPourCent() const override { return m_clPartiel.bPourCent(); }
  int vnGetNbPartiel() const override { return m_clPartiel.nGetNbEnreg(); }
  int vnGetOffsetPartiel() const override { return m_clPartiel.nGetOffset(); }
  unsigned vnGetModeExecution() const override { return m_dwQueryFlags; }
  bool vbOrderBy() const override { return m_tabTri.nGetNb() > 0; }
  // Every key is a plain column of the select list.
  bool vbColonneTri() const override;
  IInfoRubrique* vpiEnumRubriqueOrderBy(int* peSens, bool bPremier) override;

  // ---- Reading.
  COpExpression* pclGetHaving() const override { return m_pclHaving; }
  // As a FROM source: its column-list flags, the view flag (0x20) among
  // them, which lets an INSERT bind its columns to a view's.
  unsigned vnGetOptionsSousRequete() const override { return m_byRub; }
  int nGetNbUnion() const { return static_cast<int>(m_tabUnion.size()); }
  CRequeteSelect* pclGetUnion(int n) const {
    return n >= 0 && n < nGetNbUnion() ? m_tabUnion[static_cast<std::size_t>(n)] : nullptr;
  }
  int nGetOrderByStart() const override { return m_tabTri.nGetNb() > 0 ? m_tabTri.clGetToken().nColonneDebut : 0; }
  int nGetOrderByStop() const override { return m_tabTri.nGetNb() > 0 ? m_tabTri.clGetToken().nColonneFin : 0; }
  int nGetGroupByStart() const override { return m_tabGroupBy.nGetNb() > 0 ? m_clTokenGroup.nColonneDebut : 0; }
  int nGetGroupByStop() const override { return m_tabGroupBy.nGetNb() > 0 ? m_clTokenGroup.nColonneFin : 0; }
  int nGetHavingClauseStart() const override { return m_pclHaving != nullptr ? m_clTokenHaving.nColonneDebut : 0; }
  int nGetHavingClauseStop() const override { return m_pclHaving != nullptr ? m_clTokenHaving.nColonneFin : 0; }
  // End of the last select entry: its alias's when set, else its
  // expression's; 0 for an empty list.
  int nGetSelectClauseStop() const override;
  int nGetFromClauseStop() const override;
  u32 dwGetQueryFlags() const { return m_dwQueryFlags; }
  void SetQueryFlags(u32 dw) { m_dwQueryFlags = dw; }
  bool vbExplain() const { return (byGetFlags() & kEXPLAIN) != 0; }
  void SetExplain(bool b) { SetFlag(kEXPLAIN, b); }

  // ---- Accesses the query manager hands over (one reference each).
  void SetDataAccessFrom(IDataAccess* pi);
  void SetDataAccessUnion(IDataAccess* pi);
  IDataAccess* piGetDataAccessFrom() const { return m_piAccesFrom; }
  IDataAccess* piGetDataAccessUnion() const { return m_piAccesUnion; }
  // A correlated union, run again for the current row of the statement
  // that encloses it: its own rows and each member's, their filters reset
  // first (the union browses them as they are).
  void xExecuteUnionCorrelee();
  // The union access built by the execution (not owned).
  void SetDataAccessUnionConstruit(IDataAccess* pi) { m_piAccesUnionConstruit = pi; }
  void SetNomUnion(const wchar_t* psz) { m_sNomUnion = psz != nullptr ? psz : L""; }

  // ---- Check, parameters, tables.
  // The union members checked, unless a run-time binder with flag 0x01
  // and without 0x40 leaves them to their own run.
  bool _bVerifieRequeteUnion(CCorrecteurSql* pclCorrecteur);
  // A view's query standing for the target of an INSERT (given) or of an
  // UPDATE's assignments (given): true when the statement is no view's;
  // else error 74 naming the view unless one table is written through
  // plain columns (CRequeteSelectVueCible.cpp).
  bool bVerifieVueUpdatable(CCorrecteurSql* pclCorrecteur, const CRequeteInsert* pclInsert,
                            const CTableauAffectation* pclAffectations) const;
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) override;
  bool _bRemplaceParamArbreUnion(CParameterValueSet& clParametres, CGestionErreur* pclErreur);
  // The owner of the WHERE trees and of the HAVING condition is this
  // statement again.
  void SetRequeteExpression();
  bool vbReplaceView(ITableManager* piTM,
                     CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>* pclDependances,
                     CXError* pclErreur) override;
  // A view a SELECT reads (a statement's own, an INSERT's source, a
  // condition's or a FROM sub-query): its code parsed as the writing
  // statements parse theirs.
  CRequeteSelect* xpclCommandeDeVue(const std::wstring& sCode) override;
  void ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) override;
  void ConvertTableToPhysicalName(ITableManager* piTM, signed char bSousRequetes) override;
  void GetTableDependancy(CTStringArray* pclTab) const override;
  // The normalised text of the statement (values into the table).
  virtual void xNormalize(CXYString<wchar_t>* psSortie, CTabValParser* pclValeurs);

  // ---- Rewrites before the execution (CRequeteSelectFusion.cpp).
  // A UNION without ALL of SELECTs of one same table, with equal select
  // lists, becomes one SELECT DISTINCT whose WHERE is the OR of theirs (no
  // WHERE when one has none). Not with a partial selection anywhere (TOP,
  // BOTTOM, LIMIT), an aggregate, a grouping, a HAVING, a join, a FROM
  // sub-query or a sub-query in a member's conditions.
  void vOptimiseUnion(ITableManager* piTM) override;
  // The statement to execute. First the FROM sub-queries of plain rows
  // (no grouping, aggregate, HAVING, DISTINCT, partial selection, union or
  // sub-query of their conditions) are dissolved into the statement that
  // reads them, beside its tables or in its joins (MergeSubQueryUp); then
  // a statement that only shows the columns of its one FROM sub-query, in
  // any order, under any names, gives way to that sub-query, which takes
  // its names, its order and its sort keys (the statement still holds it).
  // This statement unchanged under the old optimiser, on a server or an
  // external database; a sub-query stays with an outer-join mark, a name
  // met in both, in a full join with a condition, or when more than 64
  // tables would result; a statement with sub-queries of its conditions
  // merges none of its own (their statements keep the sub-query's names).
  CCommandeSql* vpclMergeSubQuery() override;
  // The first step alone, for a statement that must stay the one run (a
  // union member, a FROM sub-query run on its own).
  void MergeSubQueryUp();
  // The statement may be dissolved into the one that reads it.
  bool bIsMergeableUp() const;

  // ---- Execution on the local engine (CRequeteSelectExecution.cpp).
  // The chain of the statement's engine accesses: the WHERE part (the
  // cost-based planner's), the grouping access (query access, snapshot of
  // a grouping or a DISTINCT with its partial selection and HAVING), the
  // union access when there are union members. nOption: the execution
  // option (bit 0x02: run the union at once; bit 0x40: tables opened in
  // mode 2). *pbTri (may be null): set when a sort remains to be done.
  // One reference for the caller; null when the WHERE part could not be
  // built; the engine's failures are thrown.
  IDataAccess* xpclCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                  CCorrecteurSqlQBExec* pclCorrecteur, unsigned nOption, int nFlags,
                                  signed char* pbTri);
  // The same chain under the rule-based optimiser: the statement's access
  // when it has one, else the WHERE part from the analysis tree that
  // bOptimise_OldOptimizer cut (cut here without browse key when it was
  // not), then the grouping and union accesses; bExecute runs the union
  // at once.
  IDataAccess* pclCreeDataAccess_OldOptimizer(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                              ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                                              signed char bExecute, int nFlags);
  // MIN, MAX or EVERY of a key column alone over one table, without GROUP
  // BY, HAVING, union, partial selection or ORDER BY, becomes TOP 1 of the
  // column read through its key: ORDER BY the column (descending for MAX,
  // the other way on a descending key). The aggregate entry is kept and
  // stands for the column in the engine's enumerations, so that the rows
  // are the aggregate's: one NULL row when nothing matches, null keys
  // skipped. Nothing changes when a test fails.
  void OptimiseMinMax(ITableManager* piTM);
  bool bMinMaxOptimise() const { return m_pclMinMax != nullptr; }
  // COUNT(*) (or COUNT of a column of a table without nulls) alone over at
  // most one table, without WHERE, HAVING or GROUP BY.
  bool bCountTrivial() const;
  // One sort item per ORDER BY key: the alias of the select entry, 1010
  // ascending, 1011 descending.
  void xFillTabSortItem(std::vector<_stITEMNAMEORDERED>* ptab) const;
  // Whether a sort remains after reading through the key found (its name
  // in *psCle; the direction descending when the key gives the order read
  // backwards, else ascending).
  bool xbRecupCleTri(CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, eSENSTRI* peSens);
  // A single ORDER BY key readable through a key of the access's table.
  bool bGetClePourTri(IDataAccess* piAcces, CTString* psCle);
  // From *pnItem on, the next composite key of the access's table that
  // gives the ORDER BY order.
  bool bEnumClefCompPourTri(unsigned* pnItem, IDataAccess* piAcces, CTString* psCle);
  bool bColonneTri() const { return vbColonneTri(); }
  // The HAVING condition as an evaluable over the access (one reference
  // for the caller), null without HAVING.
  CHaving* xpclGetHaving(IDataAccess* piAcces);

  // The WHERE statement's analysis; the MIN/MAX rewrite's aggregate too.
  void Analyse(ITableManager* piTM) override;

 protected:
  bool _vbLignesEnUnEnsemble() const override {
    return __bGroupe() || m_pclHaving != nullptr || m_clPartiel.eGetKind() != kPARTIEL_AUCUN;
  }

 public:

  // ---- Life cycle and copies.
  void vTerm(signed char bComplet) override;
  CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const override;
  // The duplicate as a SELECT (count 0).
  CRequeteSelect* xpclDuplique(signed char bProfond) const {
    return static_cast<CRequeteSelect*>(xpclGetDuplicate(bProfond));
  }
  using CCommandeSqlWhere::xDuplique;
  // The WHERE part; the partial selection, the HAVING condition, the
  // clause positions, the union members (duplicated), the flags and
  // names.
  virtual void xDuplique(const CRequeteSelect* pclSource, signed char bProfond);
  using CCommandeSqlWhere::vxCopyContext;
  void vxCopyContext(CContext* pclContexte, CCommandeSqlWhere* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CRequeteSelect* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override;

 protected:
  bool _bVerifie(CCorrecteurSql* pclCorrecteur) override;
  // The base's list, then every parameter of every union member.
  void __RemplieParamSousRequetes() override;

 private:
  // Aggregates, GROUP BY or the MIN/MAX rewrite: the rows are groups.
  bool __bGroupe() const;
  IDataAccess* __xpclCreeGroupDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nFlags,
                                         IDataAccess* piSource);
  // Steps 3 and 4 of the chain over m_piAccesWhere (released with the
  // chain on failure).
  IDataAccess* __xpclCreeChaine(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nFlags, bool bExecute);
  IDataAccess* __xpclCreeUnionDataAccess(const CXYString<wchar_t>& sTexte, int nFlags, bool bExecute,
                                         IDataAccess* piAcces);
  // *pbArriere (may be null): the key gives the order read backwards.
  bool __xbGetCleTabTri(CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, bool* pbArriere = nullptr);
  bool __bCleCompOkPourTri(IItem* piCle, bool* pbArriere = nullptr) const;
  // The HAVING column list, rebuilt by each enumeration.
  void __xBuildTabHaving(COpExpression* pcl);
  void __xAjouteDansTabHaving(IInfoRubrique* pi);
  // Whether the HAVING condition holds a sub-query (that one, or any when
  // null) among its nodes.
  bool __bSousRequeteHaving(const ICommandeForOp* piSousRequete) const;
  // The access of the grouped plain column pszTable.pszRubrique (null when
  // no GROUP BY entry is that column), and *pnSelect its select entry (-1).
  CInfoAccesQB* __pclAccesGroupe(const wchar_t* pszTable, const wchar_t* pszRubrique, int* pnSelect) const;
  // Whether the binder is the run-time one with flag 0x01 and without
  // 0x40 (the union members then run their own check).
  static bool s_bUnionLaissee(CCorrecteurSql* pclCorrecteur);
  // "\r\nFROM " and the FROM clause of a statement that has join trees.
  bool __bGetSQL_FROMJointures(CXYString<wchar_t>* psSortie) const;

  // The entry the MIN/MAX rewrite replaced (one reference) and its place.
  CInfoSelect* m_pclMinMax = nullptr;
  // The FROM sub-query that stands for this statement once merged down
  // (not owned: this statement's FROM sub-query list holds it); the
  // statement's text is then its text.
  CRequeteSelect* m_pclFusionBas = nullptr;
  int m_nMinMax = -1;
  // Whether the union may be folded into one SELECT.
  bool __bUnionOptimisable() const;
  // Merges the FROM sub-queries that may be, then theirs.
  void __MergeSubQueryUp();
  bool __bSousRequeteFusionnable(const CRequeteSelect* pclSous) const;
  // This statement or the FROM sub-query that stands for it.
  CRequeteSelect* __pclMergeSubQueryDown();
  // FROM sub-query k (entry n of the FROM list) dissolved into this
  // statement; the joins are this statement's before the merge.
  void __FusionneSousRequete(std::size_t k, int n, CRequeteSelect* pclSous, bool bJointure,
                             const std::vector<CJointureParser*>& tabJointures);
  // The sub-query's WHERE (taken from it) ANDed into this one.
  void __MergeWhereSubQuery(CRequeteSelect* pclSous);
  // This WHERE re-pointed from the sub-query's columns to its tables'.
  void __PatchWhereAferMergeSubQuery(CRequeteSelect* pclSous);
  // The sub-query's tables in one join tree, cross-joined (one reference
  // for the caller).
  static CJointureParser* __pclCreateCartesienSubQuery(const CRequeteSelect* pclSous);
  // Substitutes the rewrite's aggregate for the entry at its place.
  IInfoRubrique* __piEntreeMinMax(IInfoRubrique* pi) const;
  std::vector<IInfoRubrique*> m_tabHaving;
  int m_nCurseurHaving = 0;
  int m_nEtapeAll = 0;
  int m_nCurseurGroupe = 0;
  int m_nCurseurClauseGroupe = 0;
  int m_nCurseurTri = 0;
  int m_nCurseurTriSelect = 0;
  u32 m_dwQueryFlags = 0;
  CInfoSelectPartiel m_clPartiel;
  CTableauTri m_tabTri;
  CTableauGroupBy m_tabGroupBy;
  COpExpression* m_pclHaving = nullptr;
  CInfoToken m_clTokenHaving;
  CInfoToken m_clTokenGroup;
  CInfoToken m_clTokenInto;
  std::vector<CRequeteSelect*> m_tabUnion;
  IDataAccess* m_piAccesUnionConstruit = nullptr;
  IDataAccess* m_piAccesUnion = nullptr;
  std::wstring m_sNomUnion;
  bool m_bUnionAll = false;
  std::wstring m_sAlias;
  IDataAccess* m_piAccesFrom = nullptr;
  // The chain the execution built, each held by one reference until vTerm:
  // the WHERE part, the table manager's query access over it, the union
  // access. m_piDataAccess (the grouping access) holds one too.
  IDataAccess* m_piAccesWhere = nullptr;
  IDataAccess* m_piAccesRequete = nullptr;
  IDataAccess* m_piAccesUnionBati = nullptr;
  IDataAccess* m_piAccesUnionRequete = nullptr;
  // Releases the chain (and the statement's data access).
  void __LibereChaine();
};

}  // namespace vj
