// The element walk of an execution context: the elements of the project
// (and of its sub-contexts), or of one component, of the kinds that an
// enumeration asks for.
#include <algorithm>

#include "util/errors/CXError.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kNB_PAIRES_MAX = 16;
}  // namespace

bool CContexteExecution::bParcoursElement(const wchar_t* pszComposant, CEnumerationElementContexte& clEnum, CVM*,
                                          CXError* pclErreur) {
  u32 anGenre[kNB_PAIRES_MAX] = {};
  u32 anSousFlag[kNB_PAIRES_MAX] = {};
  const int nNb = std::min(
      __s_nDetermineFiltreElement(static_cast<u32>(clEnum.nGetOptions()), anGenre, anSousFlag, kNB_PAIRES_MAX),
      kNB_PAIRES_MAX);
  if (pszComposant != nullptr && pszComposant[0] != 0) {
    CEnsembleBase* pclEnsemble = pclChercheEnsemble(pszComposant);
    if (pclEnsemble == nullptr) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszComposant);
      return false;
    }
    clEnum.AjouteFlagsParcours(CEnumerationElementContexte::kPARCOURS_COMPOSANT);
    for (int i = 0; i < nNb; ++i) {
      pclEnsemble->vParcourtElementEnsembleFils(clEnum, static_cast<int>(anGenre[i]), anSousFlag[i] != 0);
    }
    return true;
  }
  for (int i = 0; i < nNb; ++i) vParcourtElementContexte(clEnum, static_cast<int>(anGenre[i]), anSousFlag[i] != 0);
  return true;
}

}  // namespace vj
