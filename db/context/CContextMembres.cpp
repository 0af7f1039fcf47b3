// The end of an engine context: what it holds outside itself is given back
// before its members go, each step's failure swallowed.
#include <cstdlib>

#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"

namespace vj {

CContext::~CContext() {
  try {
    m_clTableManager.CloseCurrentAnalysis();
  } catch (...) {
    // The members are destroyed in any case.
  }
  try {
    if (m_pclManager != nullptr) m_pclManager->clGetDrivers().NotifyDriversForContextClose(m_nNumero);
  } catch (...) {
    // Likewise.
  }
  std::free(m_pBlocTravail);
  m_pBlocTravail = nullptr;
}

}  // namespace vj
