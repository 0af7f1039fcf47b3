// The C entry points that vj210qb exports: the module protocol of the
// machine's library shop. Each is the module base's, or the engine's answer.
#include "db/module/ModuleBase7.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/MessageResources.h"
#include "util/module/CProxyDll.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

bool bInitLibrary(HINSTANCE__* hInstance) { return vj::bInitLibrary(hInstance); }

void TermLibrary() { vj::TermLibrary(); }

std::intptr_t Execution(int nCode, void* pParametre) { return vj::Execution(nCode, pParametre); }

long CommandeComposante(long nCommande, long nParametre) { return vj::CommandeComposante(nCommande, nParametre); }

void* pQueryProxy(int nObjet) { return pQueryProxy7(nObjet); }

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                 unsigned int* pnTaille) {
  return vj::DLLRES_pLoadResourceModule(pstModule, n, pszNom, pnTaille);
}

void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,
                  u16* pnNbImports) {
  vj::DeclareProxy(ppExports, pnNbExports, ppImports, pnNbImports);
}

bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnReponse) {
  return bDLLCompatible7(nComposante, nVersion, pnReponse);
}

// The engine's declarations to the language come with its language binding:
// until then it answers no request.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

// The machine binds its value conversions and calculations; once bound, its
// handle is also kept for the loader (InitDLL, TermDLL of loaded libraries).
bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite) {
  if (!vj::bInitKLConvFromVM(hVM, nVersion, nCompatibilite)) return false;
  ghInstanceVMConversion = static_cast<HINSTANCE__*>(hVM);
  return true;
}

bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite) {
  if (!vj::bInitKLCalcFromVM(hVM, nVersion, nCompatibilite)) return false;
  ghInstanceVMConversion = static_cast<HINSTANCE__*>(hVM);
  return true;
}

}  // namespace vj::exports
