#include "vm/classes/CManagerTypeExterne.h"

#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CEnumerationCombinaisonExec.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kLIEU_NOMS = 138;  // two types that are not related
}  // namespace

CManagerTypeExterne::IServices* CManagerTypeExterne::ms_piServices = nullptr;

int CManagerTypeExterne::s_eGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b,
                                         CTypeOperation& op, unsigned int nOptions, CXError* pclErreur) {
  if (ms_piServices != nullptr) return ms_piServices->veGetOperation(a, b, op, nOptions, pclErreur);
  op = CTypeOperation{};
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONVERSION_1021, a.vpszGetNom(), b.vpszGetNom(), kLIEU_NOMS);
  }
  return kOPERATION_AUCUNE;
}

CCombinaisonExterne* CManagerTypeExterne::s_pclGetCombinaisonExterne(CCombinaisonExecCommun* pcl) {
  return ms_piServices != nullptr ? ms_piServices->vpclGetCombinaisonExterne(pcl) : nullptr;
}

CEnumerationExterne* CManagerTypeExterne::s_pclGetEnumerationExterne(CEnumerationExecCommun* pcl) {
  return ms_piServices != nullptr ? ms_piServices->vpclGetEnumerationExterne(pcl) : nullptr;
}

void CManagerTypeExterne::s_SupprimeType(CTypeExterne* pcl) {
  if (ms_piServices != nullptr) ms_piServices->vSupprimeType(pcl);
}

}  // namespace vj
