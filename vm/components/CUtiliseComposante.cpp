#include "vm/components/CUtiliseComposante.h"

#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

CMainVM* CUtiliseComposante::__pclMainVM() const { return m_pclMainVM != nullptr ? m_pclMainVM : gpclMainVM; }

CUtiliseComposante::~CUtiliseComposante() {
  if (m_pstTable != nullptr && __pclMainVM() != nullptr) __pclMainVM()->LibereComposante(m_pstTable, m_nNbEntree);
}

IKLLibrary* CUtiliseComposante::piGetComposante(int nComposante, CExecContexteQB* pclContexteQB, CXError* pclErreur) {
  if (const STInfoComposante* pst = pstGetInfo(nComposante); pst != nullptr) return pst->piLibrairie;
  CMainVM* pclMainVM = __pclMainVM();
  if (pclMainVM == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
    return nullptr;
  }
  if (!pclMainVM->bMAJTableauComposante(m_pstTable, m_nNbEntree, nComposante, false, pclContexteQB, pclErreur)) {
    return nullptr;
  }
  return m_pstTable[nComposante].piLibrairie;
}

const STInfoComposante* CUtiliseComposante::pstGetInfo(int nComposante) const {
  if (m_pstTable == nullptr || nComposante < 0 || nComposante >= m_nNbEntree) return nullptr;
  return m_pstTable[nComposante].piLibrairie != nullptr ? &m_pstTable[nComposante] : nullptr;
}

}  // namespace vj
