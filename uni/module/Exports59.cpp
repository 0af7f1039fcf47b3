// The C entry points that vj210uni exports: the module protocol of the
// machine's library shop, answered by the module base.
#include "util/errors/MessageResources.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

bool bInitLibrary(HINSTANCE__* hInstance) { return vj::bInitLibrary(hInstance); }

void TermLibrary() { vj::TermLibrary(); }

std::intptr_t Execution(int nCode, void* pParametre) { return vj::Execution(nCode, pParametre); }

long CommandeComposante(long nCommande, long nParametre) { return vj::CommandeComposante(nCommande, nParametre); }

// The library's objects come with its subsystems: none is served yet.
void* pQueryProxy(int /*nObjet*/) { return nullptr; }

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                 unsigned int* pnTaille) {
  return vj::DLLRES_pLoadResourceModule(pstModule, n, pszNom, pnTaille);
}

}  // namespace vj::exports
