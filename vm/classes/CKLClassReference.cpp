// Members and references of class instances held in typed memory: a named
// member of an instance or of a composed variable, and the untyped object
// pointer's reference on its instance. Instance memory (37, 0x1025,
// 0x4025) holds the instance pointer, then the class manipulator pointer.
#include <cstring>

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CGeneriqueObjet* CKLClass::s_pclCreeSousElementNomme(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                                     const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur,
                                                     const CInfoVariable* pclInfo) {
  if (CInstanceClasse::s_eVerifieValidite(pclInstance, 0, pclInfo, pclErreur) != CInstanceClasse::ETAT_UTILISABLE) {
    return nullptr;
  }
  CManipuleInstance clInstance;
  clInstance._SetInstanceClasse(pclInstance, pclManipulateur, CManipuleInstance::kREFERENCE_FORTE);
  return clInstance.pclGetMembre(clNom.pszGetNom(), pclVM, pclErreur);
}

CGeneriqueObjet* CKLClass::pclGetMembreVariableComposee(CKLClass* pclDescription, unsigned char* pbyMemoire, int,
                                                        const wchar_t* pszNom, int bErreur, CVM* pclVM,
                                                        CXError* pclErreur) {
  CGeneriqueObjet* pclMembre = pclDescription != nullptr && pbyMemoire != nullptr
                                   ? pclDescription->pclGetMembre(pbyMemoire, pszNom, pclVM, pclErreur)
                                   : nullptr;
  if (pclMembre == nullptr && bErreur != 0 && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, pszNom != nullptr ? pszNom : L"",
                            pclDescription != nullptr ? pclDescription->clGetNom().pszGet() : L"");
  }
  return pclMembre;
}

bool CKLClass::s_bReferenceInstanceSansType(unsigned char* pbyMemoire, CInstanceClasse* pclInstance,
                                            CKLManipClass* pclManipulateur, CVM* pclVM) {
  auto* pclAncienne = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyMemoire));
  if (pclInstance == pclAncienne) {
    // The same instance: only its manipulator may change.
    CMemoireKL::s_EcritPointeur(pbyMemoire + sizeof(void*), pclInstance != nullptr ? pclManipulateur : nullptr);
    return true;
  }
  if (pclInstance != nullptr) pclInstance->AjouteReference();
  CMemoireKL::s_EcritPointeur(pbyMemoire, pclInstance);
  CMemoireKL::s_EcritPointeur(pbyMemoire + sizeof(void*), pclInstance != nullptr ? pclManipulateur : nullptr);
  if (pclAncienne != nullptr) s_bLibereInstance(pclAncienne, 0, pclVM);
  return true;
}

void CKLClass::s_ReferenceDirectNull(unsigned char* pbyMemoire) {
  CMemoireKL::s_EcritPointeur(pbyMemoire, nullptr);
  CMemoireKL::s_EcritPointeur(pbyMemoire + sizeof(void*), nullptr);
}

}  // namespace vj
