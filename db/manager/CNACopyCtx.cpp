#include "db/manager/CNACopyCtx.h"

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

bool CNACopyCtx::bGetCopyIDOfDataAccess(unsigned long nOriginal, unsigned long* pnCopie) {
  if (pnCopie != nullptr) *pnCopie = 0;
  // Native access ids are 32-bit: a wider one names no access (cut, it
  // would name another).
  if (m_pclSource == nullptr || m_pclCopies == nullptr || nOriginal == 0 || nOriginal > 0xFFFFFFFFul) return false;
  const CDataAccess* pclSource =
      m_pclSource->pclGetTableManager()->pclGetOpenedDataAccessByID(static_cast<u32>(nOriginal));
  if (pclSource == nullptr) return false;
  void* pCopie = nullptr;
  if (!m_pclCopies->bGetElement(pclSource, &pCopie, nullptr) || pCopie == nullptr) return false;
  if (pnCopie != nullptr) *pnCopie = static_cast<const CDataAccess*>(pCopie)->vdwGetNativeAccessId();
  return true;
}

}  // namespace vj
