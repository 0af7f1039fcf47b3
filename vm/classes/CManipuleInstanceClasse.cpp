/*
 * Points the holder at the instance a frame is about to use, once the state bits of that instance
 * have been tested. A null or refused instance leaves the holder as it was; a refusal also fills
 * the error, if one is given.
 */
#include "vm/classes/CManipuleInstanceClasse.h"

#include "util/errors/CXError.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

bool CManipuleInstanceClasse::bPrepareInstance(CInstanceClasse* pclInstance, CCodeExec* pclFrame,
                                               CXError* pclErreur) {
  if (pclInstance == nullptr) return true;
  // Either bit alone is enough to refuse.
  if ((pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) != 0) {
    if (pclErreur != nullptr) {
      const wchar_t* psz = pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr
                               ? pclFrame->m_pclTraitement->pszGetNom()
                               : nullptr;
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_REQUISE, psz != nullptr ? psz : L"");
    }
    return false;
  }
  // No reference is taken, so the instance must outlive this holder's use of it.
  SetInstanceClasse(pclInstance, kREFERENCE_AUCUNE);
  return true;
}

}  // namespace vj
