#include "vm/startup/CSourceClasseProjet.h"

#include "util/errors/CXError.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CKLClass* CSourceClasseProjet::vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer&, IGestType*& piGestType,
                                              CXError* pclErreur) {
  piGestType = nullptr;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom != nullptr ? pszNom : L"");
  return nullptr;
}

CGestPOOExec* CSourceClasseProjet::vpclGetGestComposant(const wchar_t* pszNom, CXError*) {
  CEnsembleBase* pclEnsemble = m_pclMain != nullptr && pszNom != nullptr ? m_pclMain->pclChercheEnsemble(pszNom) : nullptr;
  CContexteExecution* pclContexte = pclEnsemble != nullptr ? pclEnsemble->pclGetContexte() : nullptr;
  if (pclContexte == nullptr || pclContexte == m_pclMain) return nullptr;
  return dynamic_cast<CGestPOOExec*>(pclContexte->pclGetGestPOO());
}

}  // namespace vj
