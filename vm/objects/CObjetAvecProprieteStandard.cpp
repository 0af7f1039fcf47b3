#include "vm/objects/CObjetAvecProprieteStandard.h"

#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

bool CObjetAvecProprieteStandard::vbSetProperty(int nPropriete, CXError* pclErreur) {
  if (m_nPropriete != kPROPRIETE_AUCUNE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_DEJA);
    return false;
  }
  m_nPropriete = nPropriete;
  return true;
}

}  // namespace vj
