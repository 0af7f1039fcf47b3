// A neutral parser information of the SQL library for the engine's tests:
// every slot answers nothing; its count is kept but the object is the
// test's (the release that brings it to 0 does not delete it), so that a
// test reads how many references the engine left and how many it gave
// back.
#pragma once

#include <string>

#include "include/ISQLParserInformation.h"

namespace vj::test {

class CFakeInformationParseur final : public ISQLParserInformation {
 public:
  CFakeInformationParseur() = default;
  ~CFakeInformationParseur() override = default;

  u32 dwRelease() override {
    ++m_nRelaches;
    return _dwDropRef();
  }
  int nGetVersion() override { return kVERSION; }
  void xInit(ITableManager*, const wchar_t*, const wchar_t*) override {}
  const wchar_t* pszGetCondition() override { return L""; }
  CTabValParser* pclGetTabValParser() override { return nullptr; }
  const wchar_t* pszGetRequete() override { return nullptr; }
  int nGetNewWhereClausePos() override { return 0; }
  int nGetCurrentWhereClauseStart() override { return 0; }
  int nGetCurrentWhereClauseStop() override { return 0; }
  int nGetOrderByStart() override { return 0; }
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return nullptr; }
  int nGetCurrentHavingClauseStart() override { return 0; }
  int nGetCurrentHavingClauseStop() override { return 0; }
  CTabValParser* pclGetTabValParserHaving() override { return nullptr; }
  const wchar_t* pszGetConditionHaving() override { return nullptr; }
  IExpOpExpression* pclGetExpressionFiltre() override { return nullptr; }
  CTabValParser* pclGetTabValParserTable() override { return nullptr; }
  CTabValParser* pclGetTabValParserParametre() override { return nullptr; }
  bool bDLLCompatible(int, unsigned int, int*) override { return false; }
  INAItemDescription* xpiGetNAItemDescription(IInfoRubrique*) override { return nullptr; }
  INAItemDescription* xpiGetNAItemDescription(const wchar_t*, const wchar_t*) override { return nullptr; }
  INADataSourceDescription* xpiGetNADataSourceDescription(IInfoFrom*) override { return nullptr; }
  INADataSourceDescription* xpiGetNADataSourceDescription(const wchar_t*) override { return nullptr; }
  void vReserve1() override {}
  int eGetType() override { return 0; }
  IExpOpExpression* pclGetExpressionHaving() override { return nullptr; }
  int nGetOrderByStop() override { return 0; }
  int nGetGroupByStart() override { return 0; }
  int nGetGroupByStop() override { return 0; }
  int nGetNewSelectClausePos() override { return 0; }
  const wchar_t* xpszGetPhysicalName(const wchar_t*) override { return nullptr; }
  void GetCurrentPhysicalName(const wchar_t*, std::wstring& sNom) override { sNom.clear(); }

  int m_nRelaches = 0;
};

}  // namespace vj::test
