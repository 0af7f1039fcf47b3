#include "db/manager/CNACopyCtx.h"

namespace vj {

bool CNACopyCtx::bGetCopyIDOfDataAccess(unsigned long /*nOriginal*/, unsigned long* pnCopie) {
  if (pnCopie != nullptr) *pnCopie = 0;
  return false;
}

}  // namespace vj
