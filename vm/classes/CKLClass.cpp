#include "vm/classes/CKLClass.h"

#include "vm/classes/CInfoPropriete.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

CCodeTraitement* CKLClass::vpclGetTraitement(u32, u32) { return nullptr; }

CCodeTraitement* CAccesPropriete::pclGetTraitement(u32 nGenre) {
  CCodeTraitement*& pcl = nGenre == kGENRE_TRAITEMENT_GETTER ? m_pclGetter : m_pclSetter;
  if (pcl == nullptr && m_pclClasse != nullptr && m_pclDescription != nullptr) {
    const u32 nId = m_pclDescription->nGetIdTraitement(nGenre);
    if (nId != 0) pcl = m_pclClasse->vpclGetTraitement(nId, nGenre);
  }
  return pcl;
}

bool CKLClass::s_bCaste(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur, CKLClass* pclCible,
                        CInstanceClasse*& pclResultat, CKLManipClass*& pclManipResultat) {
  pclResultat = nullptr;
  pclManipResultat = nullptr;
  CKLClass* pclClasse = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
  if (pclClasse == nullptr && pclManipulateur != nullptr) pclClasse = pclManipulateur->pclGetClasse();
  if (pclClasse == nullptr || pclCible == nullptr) return false;
  if (pclClasse != pclCible && pclClasse->nEstAncetre(pclCible) <= 0) return false;
  pclResultat = pclInstance;
  pclManipResultat = pclCible->pclGetManipulateur();
  return true;
}

bool CKLClass::s_bLibereInstance(CInstanceClasse* pclInstance, int nFlags, CVM* pclVM) {
  if (pclInstance == nullptr) return false;
  if ((nFlags & kLIBERE_TOTAL_SEUL) == 0 &&
      (pclInstance->nRetireReferenceLangage() == 0 || (nFlags & kLIBERE_FORCE) != 0)) {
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
