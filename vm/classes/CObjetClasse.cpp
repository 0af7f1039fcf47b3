/*
 * Gives a class instance its creation and assignment behaviour as a language value, checking that
 * the held instance is usable before its members are reached. Assignment goes to the
 * member-by-member mapping, which writes straight into the instance's member area.
 */
#include "vm/classes/CObjetClasse.h"

#include "util/errors/CXError.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kAFFECTATION_MAPPING = 0x1;  // an assignment by mapping
}  // namespace

bool CObjetClasse::vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  CObjetInstanceBase::vbCreeInstance(clInstance, pclVM, pclErreur);
  return clInstance.bInstanceUtilisateurAlloue(pclErreur);
}

bool CObjetClasse::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  auto* pclClasse = dynamic_cast<CKLClass*>(pclGetClasse());
  CInstanceClasse* pclInstance = pclGetInstance();
  // Only bit 0 counts here: flags 3 pass (3 & 1 = 1), flags 2 are refused with ERR_VM_AFFECTATION,
  // as is an object without a class or instance.
  if ((nFlags & kAFFECTATION_MAPPING) == 0 || pclClasse == nullptr || pclInstance == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
    return false;
  }
  if (!bInstanceUtilisateurAlloue(pclErreur)) return false;
  return COperationMappingObjet::s_bAffecteMembreAMembre(pclInstance->pbyGetMembres(), pclClasse, pclNiveau, pclVM,
                                                         pclErreur);
}

}  // namespace vj
