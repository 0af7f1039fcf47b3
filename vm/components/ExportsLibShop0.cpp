/*
 * Exported wrappers that turn an opaque library handle into the platform's module handle and
 * forward it to the shop or to the loader, a null handle being refused before either is reached.
 */
#include "vm/components/ExportsLibShop0.h"

#include "vm/components/CChargeurDLL.h"
#include "vm/components/CLibShop.h"

namespace vj::exports {

bool InitDLL(void* hDll) { return InitDLLEx(hDll, 0, 0); }

bool InitDLLEx(void* hDll, unsigned int nOptions, int /*nReserve*/) {
  CLibShop* pcl = CLibShop::ms_pclLibShopExecution;
  if (pcl == nullptr || hDll == nullptr) return false;
  return pcl->bInitDLLExterne(static_cast<HINSTANCE__*>(hDll), nOptions, nullptr);
}

std::intptr_t TermDLL(void* hDll) {
  return hDll != nullptr ? CChargeurDLL::s_TermDLLExecution(static_cast<HINSTANCE__*>(hDll)) : 0;
}

}  // namespace vj::exports
