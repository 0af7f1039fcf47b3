// ICommandeForOp: a statement as its expression nodes see it. A node keeps
// its owner statement without a reference (the statement outlives its
// trees). The statements implement it; the operations listed here are the
// ones the nodes call.
//
// It also carries three services made on first use and the code both kinds
// of context share:
// - the collator of text comparisons (piGetGlobalCollator): the locale of
//   the process's character set, asked once of the Unicode manager and
//   kept (the context holds the reference; callers do not release it);
// - the stored-procedure interface of the engine utility (kept on the
//   outermost statement; the engine hands out none);
// - the reference to the language machine (xpiGetProcVM), kept on the
//   outermost statement, one reference more per call for the caller.
// They are filled without a lock: a context belongs to one thread, another
// thread works on a context copy, which makes its own.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;
class IDataAccess;
class IInfoRubrique;
class IItemData;
class INAConnectionDescription;
class IOptionsFiltre;
class IVMRef;
class CCompatAnsiUnicode;

class CAny;
class CColonne;
class CColonneAgregat;
class CCorrecteurSql;
class CInfoAccesQB;
class CInfoFrom;
class CInfoSelect;
class COpExpression;
class COpSousRequete;
class IDataAccess;
class ILocale;
class ITableManager;
template <typename T>
class CXYString;

class ICommandeForOp {
 public:
  // Being prepared for execution (rewritings of comparisons happen only
  // then), rather than only checked.
  virtual bool vbModeExecution() const = 0;
  // The statement runs on the database server, which checks it itself.
  virtual bool vbExecuteOnQuillbaseServer() const = 0;
  // The statement runs on an external database.
  virtual bool vbExecuteExternal() const = 0;
  virtual int vnGetNbTable() const = 0;
  virtual int vnGetNbColonne() const = 0;
  // The number of the select-list entry that equals the node; -1 when none.
  virtual int vnGetNumColonneSELECT(const COpExpression* pclExpression) const = 0;
  // The statement's collator, kept once made; null when there is none. The
  // statement keeps its reference. The locale is the one of the current
  // character set (s_pszLocaleCollateur), at tertiary strength.
  virtual ILocale* piGetGlobalCollator();
  // The name of the connection's user; empty without a connection.
  virtual void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const = 0;

  // ---- What the binding of column names asks.
  // The number of the FROM entry known by the name (alias, else table
  // name, case and accents ignored); negative when none.
  virtual int vnNumTable(const wchar_t* pszNom) const = 0;
  // The number of the FROM entry of the table name alone; negative when none.
  virtual int vnNumTableParNom(const wchar_t* pszNom) const = 0;
  // The number of the FROM entry whose alias is the name, else whose table
  // name is; negative when none.
  virtual int vnNumParAliasPuisNom(const wchar_t* pszNom) const {
    const int n = vnNumTable(pszNom);
    return n >= 0 ? n : vnNumTableParNom(pszNom);
  }
  // The FROM entry n; null outside the clause.
  virtual CInfoFrom* vpclGetTable(int n) = 0;
  // The statement a sub-query belongs to; null for a main query.
  virtual ICommandeForOp* vpclGetRequetePrincipale() const = 0;
  // The alias of the only FROM entry holding the item; null when none.
  virtual const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t* pszColonne) = 0;
  // Registers an item access (bPrincipale: bound in the main query, a
  // correlated access) and gives its number.
  virtual int vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool bPrincipale) = 0;
  // The same for names that are strings of the engine's string cache (a
  // column's own names): a statement that keeps them may hold them by one
  // more use instead of looking their texts up again.
  virtual int vnAjouteAccesQBDuCache(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice,
                                     bool bPrincipale) {
    return vnAjouteAccesQB(pszAlias, pszColonne, nIndice, bPrincipale);
  }
  // The same, in the statement itself (not a correlated access), for a
  // caller that has just asked vnNumTable of that very alias: nTable is its
  // answer, which the statement would ask again.
  virtual int vnAjouteAccesQBDuCacheDe(int nTable, const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice) {
    (void)nTable;
    return vnAjouteAccesQBDuCache(pszAlias, pszColonne, nIndice, false);
  }
  // The item access of a number; null when unknown.
  virtual CInfoAccesQB* vpclGetAccesQB(int n) = 0;

  // ---- The select list, the statement's holders and its machine. A
  // statement without select list keeps the answers given here.
  virtual int vnGetNbColonneSELECT() const { return 0; }
  // The select-list entry of that name (its alias, else its column's
  // name), with its number when pnNumero is given; null when none.
  virtual CInfoSelect* vpclGetColonneSELECT(const wchar_t*, int*) const { return nullptr; }
  // The name (alias) of a sub-query; null for another statement.
  virtual const wchar_t* vpszGetNomRequete() const { return nullptr; }
  // The number of the select-list entry a column names (by its alias, or
  // as the same column); -1 when none.
  virtual int vnGetNumColonneSELECT(const CColonne*) const { return -1; }
  // The select-list entry n; null outside the list.
  virtual CInfoSelect* vpclGetInfoSelect(int) const { return nullptr; }
  // The alias of entry n; null when it has none.
  virtual const wchar_t* vpszGetNomAlias(int) const { return nullptr; }
  // A count that moves whenever the entries of the select list change
  // (CTableauSelect::nGetVersion; their aliases' changes aside), so that
  // what is found in the list can be kept; 0 when the statement keeps
  // none (nothing found in its list may then be kept).
  virtual u64 vnGetVersionSelect() const { return 0; }
  // The statement's aggregate column of that kind and argument; null when
  // none yet. A new one is handed to the statement, which takes a
  // reference.
  virtual CColonneAgregat* vpclRechercheColonneAgregat(int, const COpExpression*) const { return nullptr; }
  virtual void vxAjouteColonneAgregat(CColonneAgregat*) {}
  // One more holder, one fewer (the last one deletes a counted statement;
  // a statement that owns itself ignores them).
  virtual void vAddRef() {}
  virtual void vRelease() {}
  // Hands back the language machine that the machine reference holds (the
  // reference itself stays); the next call fetches it again.
  virtual void ResetVM();

  // ---- What the binders ask besides the select list; the answers here
  // are those of a statement without sub-queries or joins.
  // The name and the alias of FROM entry n (the entry's name by default).
  virtual const wchar_t* vpszGetNomFrom(int n);
  virtual const wchar_t* vpszGetAliasFrom(int n) { return vpszGetNomFrom(n); }
  // Select-list entry n is a column given an alias.
  virtual bool vbIsAliasColonne(int) const { return false; }
  // The real item behind a select alias of that table (any table for
  // null); null when none.
  virtual const wchar_t* vpszGetNomFromAlias(const wchar_t*, const wchar_t*) { return nullptr; }
  // The join of the FROM entries names the column in USING or NATURAL.
  virtual bool vbIsColonneUtiliseParUsingouNatural(CCorrecteurSql*, const wchar_t*, const wchar_t*, void*) {
    return false;
  }
  // The statement's kind (1 a SELECT, 4 an UPDATE).
  virtual int eGetType() const { return 0; }
  // What the key-range filters read of a SELECT that asks only for its
  // first rows: the partial option (TOP, LIMIT: not 0), in percent, its
  // ORDER BY, whether every ORDER BY entry is a plain column of the select
  // list, its record count and offset, the simple key that gives a
  // one-entry ORDER BY, and each composite key that gives its order (from
  // position 0; false past the last). The execution mode of its query.
  virtual int vePartiel() const { return 0; }
  virtual bool vbPourCent() const { return false; }
  virtual bool vbOrderBy() const { return false; }
  virtual bool vbColonneTri() const { return false; }
  virtual int vnGetNbPartiel() const { return 0; }
  virtual int vnGetOffsetPartiel() const { return 0; }
  virtual bool vbGetClePourTri(IDataAccess*, CXYString<wchar_t>*) const { return false; }
  virtual bool vbEnumClefCompPourTri(int, IDataAccess*, CXYString<wchar_t>*) const { return false; }
  virtual unsigned vnGetModeExecution() const { return 0; }
  // Its ORDER BY entries one after the other (from the first when
  // bPremier), with the direction (1 descending) when peSens is given;
  // null past the last.
  virtual IInfoRubrique* vpiEnumRubriqueOrderBy(int* /*peSens*/, bool /*bPremier*/) { return nullptr; }
  // Its WHERE tree is being analysed by the rule-based optimiser.
  virtual bool vbAnalyseAncienOptimiseur() const { return false; }
  // The tables are named by their physical names.
  virtual bool vbUseTablePhysicalName() const { return false; }
  // Every literal of the text is read as Unicode.
  virtual bool vbIsTousLiterauxUnicode() const { return false; }
  // The sub-queries of the FROM clause (each a statement with its name,
  // vpszGetNomRequete, and option flags).
  virtual int vnGetNbSousRequete() const { return 0; }
  virtual ICommandeForOp* vpclGetSousRequete(int) { return nullptr; }
  virtual unsigned vnGetOptionsSousRequete() const { return 0; }
  // A statement of ours that holds no sub-query (none in its FROM clause,
  // no sub-query operator); false for any statement not known to be one
  // (asked at each plan's filter, where a cross-cast cost more than the
  // rest of the question).
  virtual bool vbSansSousRequete() const { return false; }
  // The table manager of the engine context the statement runs in (null
  // when none).
  virtual ITableManager* vpiGetTableManager() const { return nullptr; }

  // ---- Modes, placement and holders; the answers here are those of a
  // lone expression.
  virtual bool vbIsModeOptim() const { return false; }
  virtual bool vbOldQueryOptimizer() const { return false; }
  virtual bool vbOldQueryOptimizerWithoutLink() const { return false; }
  virtual bool vbAvecVerifQB() const { return true; }
  virtual bool vbRequeteUnion() const { return false; }
  virtual void vSetCorrelation() {}
  // The table number of access n.
  virtual int vnNumTableAccesQB(int) const { return 0; }
  virtual IDataAccess* pclGetDataAccess() { return nullptr; }
  // The access whose current record is the statement's row while the
  // conditions of its correlated sub-queries are evaluated.
  virtual IDataAccess* vpiGetDataAccessCorrelation() { return pclGetDataAccess(); }
  // A column pszTable.pszRubrique that the correlated sub-query
  // piSousRequete reads of this statement, when that sub-query stands in
  // the statement's HAVING and the column is one of its groups': true, and
  // *ppi the item of the grouping view that holds the current group's value
  // (null while the view is not made: the column waits). False for any
  // other, which reads the row of vpiGetDataAccessCorrelation.
  virtual bool vbItemDataDuGroupe(ICommandeForOp* /*piSousRequete*/, const wchar_t* /*pszTable*/,
                                  const wchar_t* /*pszRubrique*/, IItemData** ppi) {
    *ppi = nullptr;
    return false;
  }
  virtual const CCompatAnsiUnicode& vclGetCompatAnsiUnicode() const;
  virtual INAConnectionDescription* vpiGetConnexion() const { return nullptr; }
  // SQL may call functions of the language.
  virtual bool vbDroitFonctionKL() const { return false; }
  // Drops the references held before the last release: the machine
  // reference and the stored-procedure interface (the collator stays).
  virtual void vTerm(signed char);

  // ---- Copies for another context.
  // The copy's operator context; null when this kind is not copied.
  virtual ICommandeForOp* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, unsigned) { return nullptr; }
  // The copy of this context already in the map: true and *ppi set when
  // found (a null pointer is not looked up).
  virtual bool bGetInterfaceHashReference(ICommandeForOp** ppi, CHashTableBounce* pclCopies, unsigned nFlags);
  // The shared part: registers source -> this when absent; the collator
  // and the machine reference are not copied (the copy makes its own).
  virtual void vxCopyContext(CContext* pclContexte, ICommandeForOp* piSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  // ---- What both kinds of context share.
  // The machine reference of the outermost statement, one reference more
  // for the caller (who releases it); bInitialise gives it the table
  // manager's stored-procedure context (the first one stays).
  IVMRef* xpiGetProcVM(signed char bInitialise);
  // The stored-procedure interface of the outermost statement; null when
  // the engine hands out none (asked again then).
  void* piGetSQLSoredProc();
  // The locale string of a Windows character set: language, tab, country,
  // tab ("FR\tFR\t" for any set not listed).
  static const char* s_pszLocaleCollateur(int nCharset);
  // The collator held (null until made).
  ILocale* piGetCollateurTenu() const { return m_piCollateur; }

  // ---- What the sub-query nodes ask of their enclosing statement.
  // Keeps the node among the statement's sub-queries (not counted: the
  // node belongs to the statement's trees).
  virtual void vAjouteSousRequete(COpSousRequete*) {}

  // ---- What the planner's filters ask.
  // The statement's filter options (sql/optimizer/IOptionsFiltre.h), null
  // for a statement that gives none.
  virtual const IOptionsFiltre* vpiGetOptionsFiltre() const { return nullptr; }

 protected:
  ICommandeForOp() = default;
  ICommandeForOp(const ICommandeForOp&) = delete;
  ICommandeForOp& operator=(const ICommandeForOp&) = delete;
  // Releases the machine reference, the stored-procedure interface and the
  // collator, in this order.
  virtual ~ICommandeForOp();

 private:
  ILocale* m_piCollateur = nullptr;
  void* m_piProcStockee = nullptr;
  IVMRef* m_piVMRef = nullptr;
};

// The name of the statement's connection user as a Unicode string (16);
// without a statement or with an empty name, the operating system's name of
// the process's user; empty when there is none.
void GetUserName(const ICommandeForOp* piCommande, CAny* pclValeur);

}  // namespace vj
