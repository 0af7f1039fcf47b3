// CRequeteCreateTable: CREATE TABLE, in its two forms.
//
// - Definition form: CREATE TABLE name (column or index, ...). The check
//   with a table manager builds the engine's table description from the
//   column and index descriptions (each engine refusal recorded at the
//   definition that caused it); the run declares it to the engine context
//   and creates its files. Nothing is created while the text is parsed or
//   checked.
// - Query form: CREATE TABLE name [(alias, ...)] AS query [WITH [NO] DATA].
//   The query is checked; the run names the query's result after the
//   table, gives its columns the aliases, and has the query manager write
//   it to the table's data file, with its rows or (WITH NO DATA) without.
//   A table or file that holds the name already is refused (28000016), as
//   are more aliases than the query has columns; nothing is written then.
//
// A composite key written without a name is named in order, pk_0, pk_1 ...
// for primary keys and index_0, index_1 ... for the others, a number being
// skipped when a column or another key of the statement has that name: two
// keys of one statement never share a name.
//
// Threads: one statement belongs to one thread at a time.
#pragma once

#include <vector>

#include "sql/statements/CCommandeSql.h"

namespace vj {

class CColonneDesc;
class CIndexDesc;
class IQBContextExtended;
class IQBDataSourceDescription;

class CRequeteCreateTable final : public CCommandeSql {
 public:
  CRequeteCreateTable(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  ~CRequeteCreateTable() override;

  // ---- Filled by the parser's builders.
  void SetName(const wchar_t* pszNom);
  CInfoToken& clGetPositionNom() { return m_clPositionNom; }
  // The statement takes the description (deleted with it).
  void AjouteColonne(CColonneDesc* pcl);
  void AjouteIndex(CIndexDesc* pcl);
  void AjouteAlias(const wchar_t* pszAlias);
  // The query of the query form: the statement takes the caller's
  // reference (a query held before is released).
  void SetRequete(CCommandeSql* pclRequete, signed char bAvecDonnees);
  bool __bModeCreateTableAsQuery() const { return m_pclRequete != nullptr; }

  // Runs the statement: throws this library's error object.
  // REQUIRES (definition form): a check with a table manager passed.
  void xExecute(CRequeteManager* pclManager);

  // ---- CCommandeSql.
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  bool bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclPlacement) override;
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  ICommandeSql* vpiGetReqSource() override { return m_pclRequete; }
  // Ends the query's links (its cycles and the accesses its run built).
  void vTerm(signed char bComplet) override;
  const wchar_t* vpszGetCreateAlterTableName(tagRECT& stPosition) override;
  void vSetTableManager(ITableManager* pi) override;
  void vSetTokenText(const CInfoTokenTexte& cl) override { m_clTexte = cl; }

  // ---- Read by the tests and the query manager.
  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  int nGetNbColonne() const { return static_cast<int>(m_tabColonnes.size()); }
  CColonneDesc* pclGetColonne(int i) const { return m_tabColonnes[static_cast<std::size_t>(i)]; }
  int nGetNbIndex() const { return static_cast<int>(m_tabIndex.size()); }
  CIndexDesc* pclGetIndex(int i) const { return m_tabIndex[static_cast<std::size_t>(i)]; }
  const std::vector<CXYString<wchar_t>>& tabGetAlias() const { return m_tabAlias; }
  CCommandeSql* pclGetRequete() const { return m_pclRequete; }
  bool bAvecDonnees() const { return m_bAvecDonnees != 0; }
  // The engine description built by the check (null before).
  IQBDataSourceDescription* piGetDescription() const { return m_piDescription; }

 private:
  bool __bVerifieDefinition(CCorrecteurSql* pclCorrecteur);
  bool __bVerifieRequete(CCorrecteurSql* pclCorrecteur);
  // Gives the unnamed composite keys their names.
  void __NommeClesComposees();
  bool __bNomPris(const wchar_t* psz) const;
  void __xExecuteDefinition();
  void __xExecuteRequete(CRequeteManager* pclManager);
  // Whether a data file holds the name where the context would make the
  // table's, the context knowing no table of that name.
  bool __bFichierInconnuExiste(IQBContextExtended* piContexte) const;

  CInfoToken m_clPositionNom;
  CInfoTokenTexte m_clTexte;
  ITableManager* m_piTableManager = nullptr;  // borrowed
  CXYString<wchar_t> m_sNom;
  std::vector<CColonneDesc*> m_tabColonnes;  // owned
  std::vector<CIndexDesc*> m_tabIndex;       // owned
  IQBDataSourceDescription* m_piDescription = nullptr;  // one external reference
  std::vector<CXYString<wchar_t>> m_tabAlias;
  CCommandeSql* m_pclRequete = nullptr;  // one reference
  signed char m_bAvecDonnees = 1;
  bool m_bDecrite = false;  // the check with a table manager described every column and key
};

}  // namespace vj
