#include "vm/components/CUtiliseComposante.h"

#include <cstdint>
#include <cstdlib>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

CMainVM* CUtiliseComposante::__pclMainVM() const { return m_pclMainVM != nullptr ? m_pclMainVM : gpclMainVM; }

CUtiliseComposante::~CUtiliseComposante() {
  if (m_pstTable == nullptr) return;
  // Without a main machine (it ended first) the libraries went with its
  // shop: only the table is left.
  if (__pclMainVM() != nullptr) {
    __pclMainVM()->LibereComposante(m_pstTable, m_nNbEntree);
  } else {
    std::free(m_pstTable);
  }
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

bool CUtiliseComposante::_bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLib,
                                                       const STKLFonction*& pstFonction, CExecContexteQB*,
                                                       CXError* pclErreur) {
  piLib = nullptr;
  pstFonction = nullptr;
  auto bIndisponible = [&]() {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
    }
    return false;
  };
  CLibShop* pclShop = CLibShop::ms_pclLibShopExecution;
  if (pclShop == nullptr) return bIndisponible();
  PFN_InfoComposante pfnInfo = nullptr;
  if (!pclShop->bGetInfoComposante(nComposante, 0, pfnInfo, pclErreur) || pfnInfo == nullptr) return bIndisponible();
  const auto* tab = static_cast<const STKLFonction*>(pfnInfo(33, 0));
  const auto nNombre = reinterpret_cast<std::intptr_t>(pfnInfo(34, 0));
  if (tab == nullptr || nFonction < 0 || nFonction >= nNombre) return bIndisponible();
  piLib = pclShop->piGetLib(nComposante, false, 0, pclErreur);
  if (piLib == nullptr) return bIndisponible();
  pstFonction = &tab[nFonction];
  return true;
}

const STInfoComposante* CUtiliseComposante::pstGetInfo(int nComposante) const {
  if (m_pstTable == nullptr || nComposante < 0 || nComposante >= m_nNbEntree) return nullptr;
  return m_pstTable[nComposante].piLibrairie != nullptr ? &m_pstTable[nComposante] : nullptr;
}

}  // namespace vj
