// CRequeteExt: the parser information of a whole statement that a native
// database driver runs itself (its base, CFilterExt, is a filter's). It
// gives the driver the statement text, the places of its clauses there
// (where a new WHERE goes: just after the FROM clause; a new SELECT list:
// just after the current one), its WHERE and HAVING conditions in their
// normalised forms with their literal values in value tables, its columns
// and its condition expressions, and, for a text the library did not
// parse, the binary memo values written in it as parameter values.
//
// Counted like its base; the statement it holds has one reference of its.
// Every place is 0 for a clause the statement lacks, and all of them for
// the kinds other than SELECT, UPDATE and DELETE (only SELECT has its
// FROM, SELECT list, ORDER BY, GROUP BY and HAVING places).
#pragma once

#include "sql/module/CFilterExt.h"

namespace vj {

class CCommandeSql;

class CRequeteExt : public CFilterExt {
 public:
  CRequeteExt() = default;

  // Fills the object once. With bAnalysee (the query manager parsed and
  // bound the statement with the table manager; pclRequete is then not
  // null) the statement's conditions and places; otherwise the memo
  // values of the text. Throws what the normalisation throws.
  void xInit(const CXYString<wchar_t>& sTexte, CCommandeSql* pclRequete, bool bAnalysee, ITableManager* piTables);
  using CFilterExt::xInit;

  const wchar_t* pszGetRequete() override { return m_sTexte.pszGet(); }
  int nGetNewWhereClausePos() override { return m_nNouveauWhere; }
  int nGetCurrentWhereClauseStart() override { return m_nWhereDebut; }
  int nGetCurrentWhereClauseStop() override { return m_nWhereFin; }
  int nGetOrderByStart() override { return m_nOrderByDebut; }
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return m_piColonnes; }
  int nGetCurrentHavingClauseStart() override { return m_nHavingDebut; }
  int nGetCurrentHavingClauseStop() override { return m_nHavingFin; }
  CTabValParser* pclGetTabValParserHaving() override { return &m_tabValeursHaving; }
  const wchar_t* pszGetConditionHaving() override { return m_sConditionHaving.pszGet(); }
  // The WHERE condition of a SELECT, UPDATE or DELETE; else null.
  IExpOpExpression* pclGetExpressionFiltre() override;
  CTabValParser* pclGetTabValParserParametre() override { return &m_tabValeursParametres; }
  int eGetType() override;
  // The HAVING condition of a SELECT; else null.
  IExpOpExpression* pclGetExpressionHaving() override;
  int nGetOrderByStop() override { return m_nOrderByFin; }
  int nGetGroupByStart() override { return m_nGroupByDebut; }
  int nGetGroupByStop() override { return m_nGroupByFin; }
  int nGetNewSelectClausePos() override { return m_nNouveauSelect; }

  CCommandeSql* pclGetRequete() const { return m_pclRequete; }

  // The mode of a memo value's entry by the form's kind: 0 for an 8-bit
  // string, 17 for a wide string or hexadecimal digits, 1 for any other.
  static int s_nModeMemo(int nGenre);

 protected:
  ~CRequeteExt() override;

 private:
  // The text's memo forms appended to the parameter value table (a wide
  // text value each, its place in the text, the mode of its kind); false
  // when the text holds none or no scanner can be made.
  bool _bAnalyseVJMemoBinaire(const CXYString<wchar_t>& sTexte);

  CXYString<wchar_t> m_sTexte;
  CXYString<wchar_t> m_sConditionHaving;
  int m_nNouveauWhere = 0;
  int m_nNouveauSelect = 0;
  int m_nWhereDebut = 0;
  int m_nWhereFin = 0;
  int m_nOrderByDebut = 0;
  int m_nOrderByFin = 0;
  int m_nGroupByDebut = 0;
  int m_nGroupByFin = 0;
  int m_nHavingDebut = 0;
  int m_nHavingFin = 0;
  IEnumInfoRubrique* m_piColonnes = nullptr;  // the statement's (not counted: the statement is)
  CTabValParser m_tabValeursHaving;
  CTabValParser m_tabValeursParametres;
  CCommandeSql* m_pclRequete = nullptr;
};

}  // namespace vj
