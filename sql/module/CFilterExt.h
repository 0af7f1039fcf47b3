// CFilterExt: the parser information (ISQLParserInformation) of a filter
// condition on one table that a native database driver runs itself: the
// condition parsed and bound to the table, then given to the driver in its
// normalised form with the literal values it stands for collected in the
// value table, the condition's expression as the driver reads it, and the
// engine's descriptions of the tables and items the driver asks for.
//
// xInit parses the condition twice: once as given, which the table binds
// and whose normalised form gives the condition text and the values, then
// the normalised text, whose statement is the one kept. A statement that
// does not parse keeps the statement held so far; one that does not bind
// is kept as parsed; any other failure leaves none.
//
// Counted (ISQLParserInformation): created with the count 0, deleted by
// the release that brings it back to 0. The statement it holds has one
// reference of its. The table manager is not owned: it outlives the
// query. One thread at a time.
#pragma once

#include "include/ISQLParserInformation.h"
#include "util/any/CTabValParser.h"
#include "util/strings/CXYString.h"

namespace vj {

class CCommandeSqlWhere;

class CFilterExt : public ISQLParserInformation {
 public:
  CFilterExt() = default;
  CFilterExt(const CFilterExt&) = delete;
  CFilterExt& operator=(const CFilterExt&) = delete;

  int nGetVersion() override { return kVERSION; }
  // REQUIRES: piTables is not null. Throws user error 56000001 with the
  // parser's message (internal reference 6.1) or the binder's (6.2).
  void xInit(ITableManager* piTables, const wchar_t* pszTable, const wchar_t* pszCondition) override;
  const wchar_t* pszGetCondition() override { return m_sCondition.pszGet(); }
  CTabValParser* pclGetTabValParser() override { return &m_tabValeurs; }
  const wchar_t* pszGetRequete() override { return nullptr; }
  int nGetNewWhereClausePos() override { return 0; }
  int nGetCurrentWhereClauseStart() override { return 0; }
  int nGetCurrentWhereClauseStop() override { return 0; }
  int nGetOrderByStart() override { return 0; }
  // The filter statement lists no columns: null.
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return nullptr; }
  int nGetCurrentHavingClauseStart() override { return 0; }
  int nGetCurrentHavingClauseStop() override { return 0; }
  CTabValParser* pclGetTabValParserHaving() override { return nullptr; }
  const wchar_t* pszGetConditionHaving() override { return nullptr; }
  // The filter's condition; null without statement.
  IExpOpExpression* pclGetExpressionFiltre() override;
  CTabValParser* pclGetTabValParserTable() override { return nullptr; }
  CTabValParser* pclGetTabValParserParametre() override { return nullptr; }
  bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnVersion) override;
  INAItemDescription* xpiGetNAItemDescription(IInfoRubrique* piColonne) override;
  INAItemDescription* xpiGetNAItemDescription(const wchar_t* pszTable, const wchar_t* pszRubrique) override;
  INADataSourceDescription* xpiGetNADataSourceDescription(IInfoFrom* piSource) override;
  INADataSourceDescription* xpiGetNADataSourceDescription(const wchar_t* pszTable) override;
  void vReserve1() override {}
  // The filter statement's kind after xInit; 0 before.
  int eGetType() override;
  IExpOpExpression* pclGetExpressionHaving() override { return nullptr; }
  int nGetOrderByStop() override { return 0; }
  int nGetGroupByStart() override { return 0; }
  int nGetGroupByStop() override { return 0; }
  int nGetNewSelectClausePos() override { return 0; }
  const wchar_t* xpszGetPhysicalName(const wchar_t* pszNom) override;
  void GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) override;

  CCommandeSqlWhere* pclGetRequeteFiltre() const { return m_pclFiltre; }

 protected:
  ~CFilterExt() override;
  // xInit's work (the slot turns what it throws into the library's errors).
  void __xInit(ITableManager* piTables, const wchar_t* pszTable, const wchar_t* pszCondition);
  // The view of an expression node kept for the driver: made once per
  // node, released with the object (or when the node given changes).
  struct STVue {
    class COpExpression* pclNoeud = nullptr;
    IExpOpExpression* piVue = nullptr;
  };
  IExpOpExpression* _piVue(class COpExpression* pclNoeud, STVue* pst);
  // The views of the WHERE tree and of the HAVING tree.
  STVue m_stVueWhere;
  STVue m_stVueHaving;
  CXYString<wchar_t> m_sCondition;
  CTabValParser m_tabValeurs;
  ITableManager* m_piTables = nullptr;

 private:
  // One pass: the text parsed as a filter condition of the table, marked
  // for an external database and bound to it; the statement kept.
  void __xParse(const CXYString<wchar_t>& sTexte, const wchar_t* pszTable);
  void __LibereFiltre();

  CCommandeSqlWhere* m_pclFiltre = nullptr;
};

}  // namespace vj
