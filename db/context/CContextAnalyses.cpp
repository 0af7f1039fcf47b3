// The analysis of a context opened by the language, in its least form: the
// table manager opens the file itself. Under a machine, the machine's data
// interface is to load it from the project; that road is not built yet.
#include <string>

#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"

namespace vj {

namespace {
constexpr unsigned int kCTXA_SOURCE = 3;
}  // namespace

bool CContext::bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    xHOuvreAnalyse(pszAnalyse, pszMotDePasse, 0);
    return true;
  });
}

void CContext::xHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, unsigned int nOptions) {
  const CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  if (pclManager != nullptr && pclManager->piGetVMData() != nullptr && (pszAnalyse == nullptr || *pszAnalyse == 0))
    xThrowError(kCTXA_SOURCE, 64, 70133u, std::to_wstring(nOptions).c_str());
  m_clTableManager.xOpenAnalysis(pszAnalyse, pszMotDePasse, nullptr, nullptr);
}

}  // namespace vj
