#include "vm/context/CContexteQB.h"

#include "include/IQBContextExtended.h"
#include "util/errors/CXError.h"

namespace vj {

void CExecContexteQB::s_CopieErreur(IQBContextExtended* piContexte, CXError* pclErreur) {
  if (piContexte == nullptr || pclErreur == nullptr) return;
  const CXError* pclSource = piContexte->pclGetError();
  if (pclSource != nullptr && pclSource != pclErreur) pclErreur->Copy(pclSource);
}

}  // namespace vj
