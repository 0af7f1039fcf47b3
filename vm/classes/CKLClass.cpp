#include "vm/classes/CKLClass.h"

#include "vm/variables/CInstanceClasse.h"

namespace vj {

bool CKLClass::s_bLibereInstance(CInstanceClasse* pclInstance, int nFlags, CVM* pclVM) {
  if (pclInstance == nullptr) return false;
  if ((nFlags & kLIBERE_TOTAL_SEUL) == 0 && pclInstance->nRetireReferenceLangage() == 0) {
    // The last language reference: the instance ends for the language while
    // the reference being given back still holds its block.
    CKLClass* pclClasse = pclInstance->pclGetClasse();
    if (pclClasse != nullptr && (pclInstance->dwGetEtat() & CInstanceClasse::kETAT_DESTRUCTEUR) == 0) {
      pclInstance->SetEtat(CInstanceClasse::kETAT_DESTRUCTEUR);
      pclInstance->AvantDestructeur(pclVM);
      pclClasse->vTermineInstance(pclInstance, pclVM);
      pclInstance->ApresDestructeur(pclVM);
    }
  }
  pclInstance->LibereReferenceFaible();
  return true;
}

}  // namespace vj
