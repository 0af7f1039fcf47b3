// The checked copy of one class instance into another: through the part of
// the declared class when both designations are of one class, else whole
// when both instances are of one class, else refused.
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// The physical library file the class's element comes from (none outside
// a library file).
const CFichierVJLPhysique* pclFichierPhysique(const CKLClass* pcl) {
  const CElementExecution* pclElement = pcl->pclGetElement();
  const CFichierVJLContexte* pclVJL = pclElement != nullptr ? pclElement->m_pclFichierVJL : nullptr;
  return pclVJL != nullptr ? pclVJL->pclGetFichier() : nullptr;
}
// One class for copies: the same description, or a copy loaded in another
// context (the same name, ignoring case and accents, from the same physical
// library file; two classes from no library file are from the same one).
bool bMemeClasse(const CKLClass* a, const CKLClass* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a == b) return true;
  constexpr unsigned int kSANS_CASSE_NI_ACCENT = 3;
  return STR_nCompareW(a->clGetNom().pszGet(), b->clGetNom().pszGet(), kSANS_CASSE_NI_ACCENT) == 0 &&
         pclFichierPhysique(a) == pclFichierPhysique(b);
}
const wchar_t* pszNom(const CKLClass* pcl) {
  return pcl != nullptr && pcl->clGetNom().pszGet() != nullptr ? pcl->clGetNom().pszGet() : L"";
}
}  // namespace

int CKLClass::s_eVerifieCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                                            CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                                            CXError* pclErreur, const wchar_t** pszIncompatible) {
  CKLClass* pclClasseDestination = pclManipDestination != nullptr ? pclManipDestination->pclGetClasse() : nullptr;
  CKLClass* pclClasseSource = pclManipSource != nullptr ? pclManipSource->pclGetClasse() : nullptr;
  if (pclClasseDestination == nullptr && pclDestination != nullptr) pclClasseDestination = pclDestination->pclGetClasse();
  if (pclClasseSource == nullptr && pclSource != nullptr) pclClasseSource = pclSource->pclGetClasse();
  bool bCopie = false;
  if (bMemeClasse(pclClasseDestination, pclClasseSource)) {
    // 1. The part of the declared class.
    bCopie = pclClasseDestination->bCopieInstanceClasse(pclDestination, pclManipDestination, pclSource,
                                                       pclManipSource, pclVM, pclErreur);
  } else if (pclDestination != nullptr && pclSource != nullptr &&
             bMemeClasse(pclDestination->pclGetClasse(), pclSource->pclGetClasse())) {
    // 2. The whole instances.
    bCopie = pclDestination->pclGetClasse()->bCopieInstanceClasse(pclDestination, nullptr, pclSource, nullptr, pclVM,
                                                                  pclErreur);
  } else {
    // 3. Refused.
    if (pszIncompatible != nullptr) {
      *pszIncompatible = pszNom(pclClasseSource);
    } else if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCOMPATIBLE, pszNom(pclClasseSource),
                              pszNom(pclClasseDestination));
    }
    return COPIE_INCOMPATIBLE;
  }
  return bCopie ? COPIE_FAITE : COPIE_ECHEC;
}

}  // namespace vj
