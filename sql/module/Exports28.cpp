// The C entry points that vj210sql exports. Unlike the engine and the
// machine it keeps no start count: every bInitLibrary runs its steps again
// and every TermLibrary undoes them (ModuleBase28.h). Execution, the
// resource commands 2 to 4 and DeclareProxy are the module base's.
#include "include/IInfoFrom.h"
#include "sql/module/ModuleBase28.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/MessageResources.h"
#include "util/module/CProxyDll.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

bool bInitLibrary(HINSTANCE__* /*hInstance*/) { return bInitLibrary28(); }

void TermLibrary() { TermLibrary28(); }

std::intptr_t Execution(int nCode, void* pParametre) { return vj::Execution(nCode, pParametre); }

long CommandeComposante(long nCommande, long nParametre) {
  switch (nCommande) {
    case kCOMMANDE_ENREGISTRE_VJM:
    case kCOMMANDE_CHARGE_TEXTE:
    case kCOMMANDE_UTILISATION:
      return vj::CommandeComposante(nCommande, nParametre);
    default:
      // No part of this library opens a message file (command 1).
      return 0;
  }
}

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                 unsigned int* pnTaille) {
  return vj::DLLRES_pLoadResourceModule(pstModule, n, pszNom, pnTaille);
}

void* pQueryProxy(int nObjet) { return pQueryProxy28(nObjet); }

VJ_EXPORT_DECLARE_PROXY()

bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnReponse) {
  return bDLLCompatible28(nComposante, nVersion, pnReponse);
}

VJ_EXPORTS_LIAISON_VM()

// The accessors of a FROM entry (never null), through its IInfoFrom table
// so that an entry made elsewhere answers too.
VJ_EXPORT const wchar_t* Export_IInfoFrom_pszGetNom(IInfoFrom* pi) { return pi->pszGetNom(); }
VJ_EXPORT const wchar_t* Export_IInfoFrom_pszGetAlias(IInfoFrom* pi) { return pi->pszGetAlias(); }
VJ_EXPORT void Export_IInfoFrom_stGetPosition(IInfoFrom* pi, tagRECT* pst) {
  if (pst != nullptr) *pst = pi->stGetPosition();
}
VJ_EXPORT ICommandeSql* Export_IInfoFrom_piGetSource(IInfoFrom* pi) { return pi->piGetSource(); }
VJ_EXPORT void Export_IInfoFrom_stGetPositionAlias(IInfoFrom* pi, tagRECT* pst) {
  if (pst != nullptr) *pst = pi->stGetPositionAlias();
}

}  // namespace vj::exports
