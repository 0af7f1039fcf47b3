// The C entry points that vj210jav exports. Its start only sets a done flag
// (a second bInitLibrary does nothing) and its end ends everything at once;
// it reads every message from its own resource block (no string loader of
// the machine is registered) and declares no proxy tables. Its JNI entry and
// natives are in java/jni/.
#include "java/module/CMainCommun11.h"
#include "java/module/InfoComposante11.h"
#include "java/module/ModuleBase11.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/MessageResources.h"
#include "util/module/CProxyDll.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

bool bInitLibrary(HINSTANCE__* hInstance) { return CMainCommun11::bInitLibraryCommon(hInstance); }

void TermLibrary() { CMainCommun11::bTermLibraryCommon(); }

std::intptr_t Execution(int nCode, void* pParametre) { return vj::Execution(nCode, pParametre); }

VJ_EXPORT_COMMANDE_RESSOURCES_PROPRES()

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                 unsigned int* pnTaille) {
  return vj::DLLRES_pLoadResourceModule(pstModule, n, pszNom, pnTaille);
}

void* pQueryProxy(int nObjet) { return pQueryProxy11(nObjet); }

void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,
                  u16* pnNbImports) {
  if (ppExports != nullptr) *ppExports = nullptr;
  if (pnNbExports != nullptr) *pnNbExports = 0;
  if (ppImports != nullptr) *ppImports = nullptr;
  if (pnNbImports != nullptr) *pnNbImports = 0;
}

void* InfoComposante(unsigned int nCode, int nIndice) { return pInfoComposante11(nCode, nIndice); }

VJ_EXPORTS_LIAISON_VM()

}  // namespace vj::exports
