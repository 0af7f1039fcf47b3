// The execution description of a table control, as the user interface
// would hand it over: a name, whether an open query runs again, flags and
// a browse item, all set by the test.
#pragma once

#include <string>

#include "include/IQueryExecution.h"

namespace vj::test {

class CFakeQueryExecution final : public IQueryExecution {
 public:
  CFakeQueryExecution(std::wstring sNom, bool bReinit) : m_sNom(std::move(sNom)), m_bReinit(bReinit) {}
  int nGetVersion() const override { return 1; }
  int nGetCompatSince() const override { return 1; }
  const wchar_t* pszGetTableName() const override { return m_sNom.c_str(); }
  bool bReinitExistingTable() const override { return m_bReinit; }
  unsigned int dwGetFlags() const override { return m_nFlags; }
  const wchar_t* pszGetParseItem() const override { return m_sRubrique.c_str(); }

  std::wstring m_sNom;
  bool m_bReinit = false;
  unsigned int m_nFlags = 0;
  std::wstring m_sRubrique;
};

}  // namespace vj::test
