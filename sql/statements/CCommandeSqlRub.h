// CCommandeSqlRub: the common base of the statements that name tables and
// columns (SELECT, INSERT, UPDATE, DELETE). It owns the FROM list, the
// select list, the column accesses the names bind to, the parameters, the
// aggregate columns, the FROM sub-queries (also the views replaced by their
// code) and the sub-query operators, and knows its enclosing statement.
// It is at once a statement (CCommandeSql), the enumerator the engine reads
// result columns and FROM entries from (IEnumInfoRubrique, its 25 slots in
// the engine's order) and the operator context of its expression nodes
// (ICommandeForOp).
//
// Holders: one reference on each aggregate column, each own parameter,
// each FROM sub-query and each sub-query operator; the parameters borrowed
// from FROM sub-queries after the check are not counted, nor the enclosing
// statement unless flag kPRINCIPALE_COMPTEE says so. vTerm breaks every
// one of these links before the last release, so that cycles end.
//
// Table sets of nodes are 64-bit masks: a statement numbers at most 64 FROM
// entries, a 65th (written, or brought by a view) is refused by the FROM
// check at its name.
//
// Names are compared ignoring case and accents. A statement belongs to one
// thread at a time.
#pragma once

#include <string>
#include <vector>

#include "include/IEnumInfoRubrique.h"
#include "sql/optimizer/CEnumInfoRubriqueNop.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CTableauSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CDynamicBitSet.h"

namespace vj {

class COpParametre;
class CRequeteSelect;
enum ePARAMTYPE : int;

class CCommandeSqlRub : public CCommandeSql, public CEnumInfoRubriqueNop, public ICommandeForOp {
 public:
  // Flag bits of the statement with column lists.
  static constexpr u8 kCORRELEE = 0x01;
  static constexpr u8 kMEMBRE_UNION = 0x02;
  static constexpr u8 kPRINCIPALE_COMPTEE = 0x04;
  static constexpr u8 kMODE_EXECUTION = 0x08;
  static constexpr u8 kDISTINCT = 0x10;
  static constexpr u8 kDEPUIS_VUE = 0x20;

  // The base with the first four arguments, class level 1, empty lists;
  // flags clear but the execution mode from the last argument.
  CCommandeSqlRub(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                  signed char bNomsPhysiques, signed char bModeExecution);
  // Before a context copy fills it: execution mode set.
  CCommandeSqlRub();
  ~CCommandeSqlRub() override;

  // ---- CCommandeSql.
  void vTerm(signed char bComplet) override;
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  // The placement decision over the FROM entries, the FROM sub-queries,
  // the sub-query operators' statements and the union members.
  bool bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclQui) override;
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return this; }
  IDataAccess* pclGetDataAccess() override { return m_piDataAccess; }
  IDataAccess* piGetDataAccess() override { return m_piDataAccess; }
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) override;
  void xCreeDataAccessSousRequete(CRequeteManager* pclManager, int nMode, ITableManager* piTM) const override;
  void vSetTableManager(ITableManager* pi) override {
    if (pi != nullptr) m_piTableManager = pi;
  }
  void vNormalizeFrom(CXYString<wchar_t>* psTexte, ITableManager* piTM) const override;
  // Table entries take the analysis's name of their file (the file the
  // analysis gives for the name); sub-queries convert theirs.
  void ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) override;
  bool vbReplaceView(ITableManager* piTM,
                     CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>* pclDependances,
                     CXError* pclErreur) override;
  ICommandeForOp* vpiGetCommandeForOp() override { return this; }
  CCommandeSqlRub* vpclGetRub() override { return this; }
  int eGetType() override { return m_eType; }

  // ---- IEnumInfoRubrique. The clauses this class does not hold answer
  // nothing (CEnumInfoRubriqueNop); SELECT, INSERT, UPDATE and the WHERE
  // statements override them.
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override;
  IInfoRubrique* piEnumRubriqueAll(signed char bPremier) override;
  IInfoFrom* piEnumFichierFrom(signed char bPremier) override;
  const wchar_t* pszEnumNomParametre(signed char bPremier) override;
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override;
  // The next entry, the invisible ones only when bTout.
  IInfoRubrique* piEnumRubriqueSelect(signed char bPremier, bool bTout);

  // ---- ICommandeForOp.
  bool vbModeExecution() const override { return (m_byRub & kMODE_EXECUTION) != 0; }
  bool vbExecuteOnQuillbaseServer() const override { return clGetQuiExecute().bExecuteOnQuillbaseServer(); }
  bool vbExecuteExternal() const override { return clGetQuiExecute().bExecuteExternal(); }
  int vnGetNbTable() const override { return m_tabFrom.nGetNbTable(); }
  int vnGetNbColonne() const override { return m_tabAcces.nGetNbAcces(); }
  int vnGetNumColonneSELECT(const COpExpression* pclExpression) const override;
  int vnGetNumColonneSELECT(const CColonne* pclColonne) const override;
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const override;
  int vnNumTable(const wchar_t* pszNom) const override { return m_tabFrom.nNumTable(pszNom); }
  int vnNumTableParNom(const wchar_t* pszNom) const override { return m_tabFrom.nNumTableParNom(pszNom); }
  int vnNumParAliasPuisNom(const wchar_t* pszNom) const override { return m_tabFrom.nNumParAliasPuisNom(pszNom); }
  CInfoFrom* vpclGetTable(int n) override { return m_tabFrom.pclGetTable(n); }
  ICommandeForOp* vpclGetRequetePrincipale() const override { return m_piPrincipale; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t* pszColonne) override {
    return m_tabSelect.pszGetAliasTableFromRubrique(pszColonne);
  }
  // An access of the FROM entry the name gives, or -2 (kept by name) when
  // bSansTable.
  int vnAjouteAccesQB(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice, bool bSansTable) override;
  int vnAjouteAccesQBDuCache(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                             bool bSansTable) override;
  int vnAjouteAccesQBDuCacheDe(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice) override {
    return m_tabAcces.nAjouteAccesQB(nTable, pszTable, pszColonne, nIndice, true);
  }
  CInfoAccesQB* vpclGetAccesQB(int n) override { return m_tabAcces.pclGetAcces(n); }
  int vnGetNbColonneSELECT() const override { return m_tabSelect.nGetNb(); }
  CInfoSelect* vpclGetColonneSELECT(const wchar_t* pszNom, int* pnNumero) const override;
  CInfoSelect* vpclGetInfoSelect(int n) const override { return m_tabSelect.pclGet(n); }
  const wchar_t* vpszGetNomAlias(int n) const override;
  u64 vnGetVersionSelect() const override { return m_tabSelect.nGetVersion(); }
  CColonneAgregat* vpclRechercheColonneAgregat(int eKind, const COpExpression* pclArgument) const override;
  void vxAjouteColonneAgregat(CColonneAgregat* pcl) override;
  void vAddRef() override { dwAddRef(); }
  void vRelease() override { dwRelease(); }
  const wchar_t* vpszGetNomFrom(int n) override;
  const wchar_t* vpszGetAliasFrom(int n) override;
  bool vbIsAliasColonne(int n) const override;
  const wchar_t* vpszGetNomFromAlias(const wchar_t* pszAlias, const wchar_t* pszAliasTable) override {
    return m_tabSelect.pszGetNomFromAlias(pszAlias, pszAliasTable);
  }
  int eGetType() const override { return m_eType; }
  bool vbUseTablePhysicalName() const override { return CCommandeSql::vbUseTablePhysicalName(); }
  bool vbIsTousLiterauxUnicode() const override { return CCommandeSql::vbIsTousLiterauxUnicode(); }
  int vnGetNbSousRequete() const override { return static_cast<int>(m_tabSousRequetes.size()); }
  bool vbSansSousRequete() const override { return vnGetNbSousRequete() == 0 && clGetOperateursSousRequete().empty(); }
  ICommandeForOp* vpclGetSousRequete(int n) override;
  ITableManager* vpiGetTableManager() const override { return m_piTableManager; }
  bool vbIsModeOptim() const override { return CCommandeSql::vbIsModeOptim(); }
  bool vbOldQueryOptimizer() const override { return bOldQueryOptimizer(); }
  bool vbOldQueryOptimizerWithoutLink() const override { return CCommandeSql::vbOldQueryOptimizerWithoutLink(); }
  bool vbAvecVerifQB() const override { return CCommandeSql::vbAvecVerifQB(); }
  bool vbRequeteUnion() const override { return (m_byRub & kMEMBRE_UNION) != 0; }
  void vSetCorrelation() override { m_byRub |= kCORRELEE; }
  int vnNumTableAccesQB(int n) const override;
  const CCompatAnsiUnicode& vclGetCompatAnsiUnicode() const override { return clGetCompatAnsiUnicode(); }
  INAConnectionDescription* vpiGetConnexion() const override { return clGetQuiExecute().piGetConnexion(); }
  void vAjouteSousRequete(COpSousRequete* pcl) override;
  ICommandeForOp* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;
  bool bGetInterfaceHashReference(ICommandeForOp** ppi, CHashTableBounce* pclCopies, unsigned nFlags) override;

  // ---- Building operations (the parser's).
  // The entry of that alias (the name when no alias), else a new table
  // entry; its number.
  int nAjouteTable(const wchar_t* pszNom, const wchar_t* pszAlias, const CInfoToken* pclTokenNom,
                   const CInfoToken* pclTokenAlias);
  // A column entry (the column owned): under the alias when not empty,
  // else under the column's name with every character not valid in a name
  // replaced by "_". The position token gives the entry's columns.
  void AjouteColonneSelect(CColonne* pclColonne, const wchar_t* pszAlias, const CInfoToken* pclToken,
                           const CInfoToken* pclTokenAlias, signed char bFlag);
  // A computed entry (kind 1), the expression attached to this statement
  // and held by one reference.
  void AjouteExpressionSelect(COpExpression* pclExpression, const wchar_t* pszAlias, const CInfoToken* pclToken,
                              const CInfoToken* pclTokenAlias, signed char bFlag);
  void AjouteFonctionChaineSelect(COpExpression* pclExpression, const wchar_t* pszAlias,
                                  const CInfoToken* pclTokenAlias);
  // An aggregate entry (kind 2).
  void AjouteFonctionSelect(COpExpression* pclExpression, const wchar_t* pszAlias, const CInfoToken* pclTokenAlias);
  // A new parameter of the statement, held by one reference; its own.
  COpParametre* AjouteParametre(unsigned nNumero, const wchar_t* pszNom, ePARAMTYPE eType, const CInfoToken* pclToken);
  // The sub-query of a FROM entry under its alias, held by one reference;
  // its number among the FROM sub-queries.
  int SousRequeteFrom(CRequeteSelect* pclSousRequete, const wchar_t* pszAlias);
  // The enclosing statement (not counted).
  void SetRequetePrincipale(ICommandeForOp* pi) { m_piPrincipale = pi; }
  void AjouteProjection(const CDynamicBitSet& cl) { m_clProjection.Union(cl); }
  void AjouteProjection(int n) { m_clProjection.SetBit(n); }
  void SetProjection();
  const CDynamicBitSet& clGetProjection() const { return m_clProjection; }
  // Projection cleared; the select list prepared for the engine.
  virtual void Analyse(ITableManager* piTM);
  // "\r\nFROM " and the FROM list's text.
  bool bGetSQL_FROM(CXYString<wchar_t>* psSortie) const;
  // Releases every FROM sub-query.
  void DetachSubQuery();
  // Each FROM sub-query becomes a FROM entry under its name, in this
  // statement and, recursively, in the sub-queries.
  void AddSubQueryInEachFromArray();

  // ---- Lookups of the select list.
  int nGetIndiceSelect(int n) const;
  const wchar_t* pszGetNomSelect(int n) const;
  const wchar_t* pszGetNomSelectOrigine(int n) const;
  bool bIsAlias(int n) const { return !vbIsAliasColonne(n); }
  int nPremierNumTableParNom(const wchar_t* pszNom) const { return m_tabFrom.nPremierNumParNom(pszNom); }
  COpParametre* pclGetParam(int n) const;
  int nGetNbParametres() const { return static_cast<int>(m_tabParametres.size()); }
  int nGetNbParametresPropres() const { return m_nParametresPropres; }

  // ---- Parts.
  CTableauFrom& clGetFrom() { return m_tabFrom; }
  const CTableauFrom& clGetFrom() const { return m_tabFrom; }
  CTableauSelect& clGetSelect() { return m_tabSelect; }
  const CTableauSelect& clGetSelect() const { return m_tabSelect; }
  CTableauAccesQB& clGetAcces() { return m_tabAcces; }
  const std::vector<CRequeteSelect*>& vpclGetTabSub() const { return m_tabSousRequetes; }
  const std::vector<COpSousRequete*>& clGetOperateursSousRequete() const { return m_tabOpSousRequetes; }
  int nGetNbColonnesAgregat() const { return static_cast<int>(m_tabAgregats.size()); }
  void SetDataAccess(IDataAccess* pi) { m_piDataAccess = pi; }
  u8 byGetFlagsRub() const { return m_byRub; }
  bool bCorrelee() const { return (m_byRub & kCORRELEE) != 0; }
  bool bDepuisVue() const { return (m_byRub & kDEPUIS_VUE) != 0; }
  // The name the statement bears as a FROM sub-query or view; null when none.
  const wchar_t* vpszGetNomRequete() const override { return m_sNomRequete.empty() ? nullptr : m_sNomRequete.c_str(); }
  void SetNomRequete(const wchar_t* psz) { m_sNomRequete = psz != nullptr ? psz : L""; }

  // ---- Tables and views.
  // Each FROM entry's name (case ignored) into the statement's table list,
  // the FROM sub-queries' tables too when bSousRequetes; then a WHERE
  // statement's own.
  void InitTabFichierRequete(signed char bVide, signed char bSousRequetes);
  void _InitTabFichierRequete(CTStringArray* pclTab, signed char bVide, signed char bSousRequetes);
  // The view's name into every FROM entry's view list, recursively.
  void AddViewNameInFrom(const wchar_t* pszVue);
  // Each table entry's name into the set (case ignored), recursively.
  virtual void GetTableDependancy(CTStringArray* pclTab) const;
  // Table entries named by their physical names (the logical name becomes
  // the alias); throws the table manager's error.
  virtual void ConvertTableToPhysicalName(ITableManager* piTM, signed char bSousRequetes);

  // ---- Copies.
  // A new statement of the concrete kind with the source's constructor
  // options, made a duplicate (count 0).
  virtual CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const = 0;
  // Base part, cursors, flags 0, 1, 3, main statement, aggregate columns
  // shared, FROM list, select list and accesses duplicated.
  using CCommandeSql::xDuplique;
  virtual void xDuplique(const CCommandeSqlRub* pclSource, signed char bProfond);
  // A duplicate of each of the source's FROM sub-queries appended.
  void xDupliqueSubQuery(const CCommandeSqlRub* pclSource, signed char bProfond);
  using ICommandeForOp::vxCopyContext;
  // A statement with column lists copies its own parts too.
  void vxCopyContext(CContext* pclContexte, CCommandeSql* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  // The base part, the operator-context part, cursors, flags 0 to 3,
  // projection, accesses, FROM and select lists, aggregate columns and
  // FROM sub-queries (the copies already made, else new ones), the main
  // statement, the table manager and the data access (the copies already
  // made, else their own copies); parameters and sub-query operators stay.
  virtual void vxCopyContext(CContext* pclContexte, CCommandeSqlRub* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

 protected:
  // The statement a view's code parses into (one reference for the
  // caller), null when it cannot be made; the query manager's parse. This
  // base has no parser of views: null.
  virtual CRequeteSelect* xpclCommandeDeVue(const std::wstring& sCode);
  // The view pclVue (its code parsed) named by the FROM entry pclCible,
  // the table this statement writes: true when the statement merged it,
  // false when it is read as a FROM sub-query (which the statement's check
  // may refuse). This base merges none.
  virtual bool _vbPrendVueCible(CInfoFrom* pclCible, CRequeteSelect* pclVue);
  // The check: start (sub-queries, FROM list, placement) and the select
  // list.
  virtual bool _bVerifie(CCorrecteurSql* pclCorrecteur);
  bool _bVerifieStart(CCorrecteurSql* pclCorrecteur);
  bool _bVerifieEnd(CCorrecteurSql* pclCorrecteur);
  // A WHERE statement's tables into the list.
  virtual void _vInitTabFichierWhere(CTStringArray*) {}
  // A join's table operand t becomes the FROM sub-query q.
  virtual void _vRemplaceTableByQueryInJoin(int, int) {}
  virtual void _vAjouteSousRequeteFrom();
  // The own parameters, then (not counted) those of the FROM sub-queries.
  virtual void __RemplieParamSousRequetes();
  // The decision over the FROM entries alone.
  bool _bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclQui);

  CTableauAccesQB m_tabAcces;
  CDynamicBitSet m_clProjection;
  CTableauFrom m_tabFrom;
  CTableauSelect m_tabSelect;
  int m_nCurseurSelect = 0;
  std::vector<CColonneAgregat*> m_tabAgregats;
  IDataAccess* m_piDataAccess = nullptr;
  int m_nCurseurAll = 0;
  int m_nCurseurFrom = 0;
  std::vector<COpParametre*> m_tabParametres;
  int m_nCurseurParametre = 0;
  int m_nParametresPropres = 0;
  std::vector<CRequeteSelect*> m_tabSousRequetes;
  ICommandeForOp* m_piPrincipale = nullptr;
  std::vector<COpSousRequete*> m_tabOpSousRequetes;
  ITableManager* m_piTableManager = nullptr;
  u8 m_byRub = 0;
  std::wstring m_sNomRequete;

 private:
  // vnAjouteAccesQB's body; bDuCache: the names are strings of the engine's
  // string cache (vnAjouteAccesQBDuCache).
  int __nAjouteAccesQB(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice, bool bSansTable,
                       bool bDuCache);
  void __AjouteFichierSousRequeteFrom(CRequeteSelect* pclSous);
  void __AjouteEntree(CInfoSelect* pclEntree, const CInfoToken* pclToken, const CInfoToken* pclTokenAlias);
};

}  // namespace vj
