// The C entry points that vj210sql exports: the module protocol of the
// machine's library shop, answered by the module base.
#include "util/any/LiaisonVM.h"
#include "util/errors/MessageResources.h"
#include "util/module/CProxyDll.h"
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

void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,
                  u16* pnNbImports) {
  vj::DeclareProxy(ppExports, pnNbExports, ppImports, pnNbImports);
}

// The library's handshake answers come with the SQL engine: until then it
// knows no caller (false, nothing written).
bool bDLLCompatible(int /*nComposante*/, unsigned int /*nVersion*/, int* /*pnReponse*/) { return false; }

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
