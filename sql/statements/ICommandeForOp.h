// ICommandeForOp: a statement as its expression nodes see it. A node keeps
// its owner statement without a reference (the statement outlives its
// trees). The statements implement it; the operations listed here are the
// ones the nodes call.
#pragma once

namespace vj {

class CAny;
class CColonne;
class CColonneAgregat;
class CCorrecteurSql;
class CInfoAccesQB;
class CInfoFrom;
class CInfoSelect;
class COpExpression;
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
  // statement keeps its reference.
  virtual ILocale* piGetGlobalCollator() = 0;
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
  // The statement's aggregate column of that kind and argument; null when
  // none yet. A new one is handed to the statement, which takes a
  // reference.
  virtual CColonneAgregat* vpclRechercheColonneAgregat(int, const COpExpression*) const { return nullptr; }
  virtual void vxAjouteColonneAgregat(CColonneAgregat*) {}
  // One more holder, one fewer (the last one deletes a counted statement;
  // a statement that owns itself ignores them).
  virtual void vAddRef() {}
  virtual void vRelease() {}
  // Forgets the language machine kept for the language functions, which
  // the next call fetches again.
  virtual void ResetVM() {}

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
  // The statement's kind (4 for an UPDATE).
  virtual int eGetType() const { return 0; }
  // The tables are named by their physical names.
  virtual bool vbUseTablePhysicalName() const { return false; }
  // Every literal of the text is read as Unicode.
  virtual bool vbIsTousLiterauxUnicode() const { return false; }
  // The sub-queries of the FROM clause (each a statement with its name,
  // vpszGetNomRequete, and option flags).
  virtual int vnGetNbSousRequete() const { return 0; }
  virtual ICommandeForOp* vpclGetSousRequete(int) { return nullptr; }
  virtual unsigned vnGetOptionsSousRequete() const { return 0; }
  // The table manager of the engine context the statement runs in (null
  // when none).
  virtual ITableManager* vpiGetTableManager() const { return nullptr; }

 protected:
  ~ICommandeForOp() = default;
};

// The name of the statement's connection user as a Unicode string (16);
// without a statement or with an empty name, the operating system's name of
// the process's user; empty when there is none.
void GetUserName(const ICommandeForOp* piCommande, CAny* pclValeur);

}  // namespace vj
