// The C entry points that vj210vm exports: the module protocol of the
// machine's library shop, answered by the module base, with the machine's
// own objects and information. The calculation and conversion entries are
// in ExportsCalcul0.cpp.
#include <cstdint>

#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/ModuleExports.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/module/ModuleBase0.h"
#include "vm/utilities/TableLangues.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// This library is the one whose code runs here; its module base answers the
// entry points, and its language table is the catalogue of its lists. Only
// what stands for the library (the deliverable, its own tests and fuzz
// targets) declares it: another library's tests that link the machine's core
// keep their own.
[[maybe_unused]] const bool gbModuleDeclare0 = (CModuleCourant::Declare(&gstMyModuleInfo0, L"VJVM"),
                                                CModuleBase::Declare(&gstModuleBase0),
                                                CModuleBase::DeclareBornes(&AvantInitLibrary0, &ApresTermLibrary0),
                                                DeclareTableLangues(), true);

}  // namespace

}  // namespace vj

namespace vj::exports {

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

// The machine's objects by number (pQueryProxy0).
void* pQueryProxy(int nObjet) { return vj::pQueryProxy0(nObjet); }

VJ_EXPORT_DECLARE_PROXY()

// The machine's declarations as language component 0.
void* InfoComposante(unsigned int nCode, int nIndice) { return vj::InfoComposanteVM(nCode, nIndice); }

}  // namespace vj::exports
