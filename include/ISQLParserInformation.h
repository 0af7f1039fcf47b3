// ISQLParserInformation: what the SQL library tells a native database
// driver about a statement or a filter condition it runs itself: the
// places of the clauses in the statement text (so that the driver can put
// a WHERE or a SELECT list in, or replace one), the conditions in a
// normalised form with their literal values collected in value tables,
// the statement's columns and expressions, and the engine's descriptions
// of the tables and items it names.
//
// Counted (CVJUnknown): a new object has the count 0; the engine takes the
// reference it hands on to the driver and gives it back with dwRelease
// once the driver is done. Positions are character offsets in the
// statement text, 0 when the object has no such clause. Texts and value
// tables stay the object's; the evaluable expressions given are views the
// object keeps (the caller takes its own reference to keep one longer).
// The descriptions given carry one external reference for the caller.
// One thread at a time: the one that runs the query.
//
// The slot order is the one drivers bind to, the reserved slot included:
// the destructor's two slots, then dwRelease, then the slots below.
#pragma once

#include <string>

#include "util/buffers/CVJUnknown.h"

namespace vj {

class CTabValParser;
class IEnumInfoRubrique;
class IExpOpExpression;
class IInfoFrom;
class IInfoRubrique;
class INADataSourceDescription;
class INAItemDescription;
class ITableManager;

class ISQLParserInformation : public CVJUnknown {
 public:
  static constexpr int kVERSION = 1;

  virtual int nGetVersion() = 0;
  // Parses a filter condition on one table of the table manager; throws
  // the library's error when it does not parse or does not bind.
  virtual void xInit(ITableManager* piTables, const wchar_t* pszTable, const wchar_t* pszCondition) = 0;
  // The normalised WHERE condition (or filter condition); empty when none.
  virtual const wchar_t* pszGetCondition() = 0;
  virtual CTabValParser* pclGetTabValParser() = 0;
  // The statement text; null for a filter.
  virtual const wchar_t* pszGetRequete() = 0;
  // Where a new WHERE clause goes (just after the FROM clause).
  virtual int nGetNewWhereClausePos() = 0;
  virtual int nGetCurrentWhereClauseStart() = 0;
  virtual int nGetCurrentWhereClauseStop() = 0;
  virtual int nGetOrderByStart() = 0;
  virtual IEnumInfoRubrique* piGetEnumInfoRubrique() = 0;
  virtual int nGetCurrentHavingClauseStart() = 0;
  virtual int nGetCurrentHavingClauseStop() = 0;
  virtual CTabValParser* pclGetTabValParserHaving() = 0;
  virtual const wchar_t* pszGetConditionHaving() = 0;
  virtual IExpOpExpression* pclGetExpressionFiltre() = 0;
  virtual CTabValParser* pclGetTabValParserTable() = 0;
  virtual CTabValParser* pclGetTabValParserParametre() = 0;
  // The SQL library's compatibility answer.
  virtual bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnVersion) = 0;
  // Null when the column, its table or its item is unknown.
  virtual INAItemDescription* xpiGetNAItemDescription(IInfoRubrique* piColonne) = 0;
  virtual INAItemDescription* xpiGetNAItemDescription(const wchar_t* pszTable, const wchar_t* pszRubrique) = 0;
  virtual INADataSourceDescription* xpiGetNADataSourceDescription(IInfoFrom* piSource) = 0;
  // Throws the table manager's error when the lookup failed with one.
  virtual INADataSourceDescription* xpiGetNADataSourceDescription(const wchar_t* pszTable) = 0;
  virtual void vReserve1() = 0;  // reserved
  // The statement's kind (ICommandeSql::eGetType); 0 without statement.
  virtual int eGetType() = 0;
  virtual IExpOpExpression* pclGetExpressionHaving() = 0;
  virtual int nGetOrderByStop() = 0;
  virtual int nGetGroupByStart() = 0;
  virtual int nGetGroupByStop() = 0;
  // Where a new SELECT list goes (just after the current one).
  virtual int nGetNewSelectClausePos() = 0;
  virtual const wchar_t* xpszGetPhysicalName(const wchar_t* pszNom) = 0;
  // Fills sNom (empty when unknown): a string of the caller's, never a
  // buffer of a size the object cannot know.
  virtual void GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) = 0;

 protected:
  ~ISQLParserInformation() override = default;
};

}  // namespace vj
