// The C entry points that vj210vm exports: the module protocol of the
// machine's library shop, answered by the module base, with the machine's
// own objects and information. The calculation and conversion entries are
// in ExportsCalcul0.cpp.
#include <cstdint>
#include <new>

#include "util/errors/MessageResources.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/CKLLibrary.h"
#include "util/module/ModuleExports.h"
#include "util/values/CVMFactory.h"
#include "vm/Source/CVM.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ModuleBase0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CManagerVMServeurQB.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;

// The library's other objects: 1 the main machine, 100 its interface object
// (null before the main machine exists), 102 the value factory, 105 the
// machine pool of a database server (made on the first request); the other
// numbers come with their subsystems (null meanwhile).
void* KLL_pQueryOtherProxy(int nObjet) {
  switch (nObjet) {
    case 1:
      return gpclMainVM;
    case 100:
      return gpclMainVM != nullptr ? static_cast<IMainVM*>(gpclMainVM) : nullptr;
    case IVMFactory::kOBJET_FACTORY:
      return static_cast<IVMFactory*>(&gclVMFactory);
    case IManagerVMServeurQB::kOBJET:
      return static_cast<IManagerVMServeurQB*>(CManagerVMServeurQB::s_pclGetManager());
    default:
      return nullptr;
  }
}
}  // namespace vj

namespace vj::exports {

namespace {
// The number of a library's component object.
constexpr int kOBJET_COMPOSANTE_VM = 60;
}  // namespace

bool bInitLibrary(HINSTANCE__* hInstance) { return vj::bInitLibrary(hInstance); }
void TermLibrary() { vj::TermLibrary(); }
// The other libraries' requests to the machine (global information, early
// end, their threads); the machine itself takes no notification.
std::intptr_t Execution(int nCode, void* pParametre) { return vj::CChargeurDLL::s_nExecution(nCode, pParametre); }
long CommandeComposante(long nCommande, long nParametre) { return vj::CommandeComposante(nCommande, nParametre); }
void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                 unsigned int* pnTaille) {
  return vj::DLLRES_pLoadResourceModule(pstModule, n, pszNom, pnTaille);
}

// The machine's objects by number: 60 a new component object of the
// machine (the shop releases it); every other number the library's other
// objects (KLL_pQueryOtherProxy).
void* pQueryProxy(int nObjet) {
  if (nObjet == kOBJET_COMPOSANTE_VM) {
    return static_cast<vj::IKLLibrary*>(new (std::nothrow) vj::CComposanteVM());
  }
  return vj::KLL_pQueryOtherProxy(nObjet);
}

VJ_EXPORT_DECLARE_PROXY()

// The machine's declarations as language component 0.
void* InfoComposante(unsigned int nCode, int nIndice) { return vj::InfoComposanteVM(nCode, nIndice); }

}  // namespace vj::exports
