/*
 * Ties the language component to the engine: it finds the engine context of the call in progress,
 * passes variable accesses on to it and carries its errors back. The context is looked up anew for
 * each access, because it depends on the current call.
 */
#include "db/component/CComposanteQuillbase.h"

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo7;

CComposanteQuillbase::CComposanteQuillbase() : CKLLibrary(&gstMyModuleInfo7) {}

// The texts go in reverse order, before the base releases the error.
CComposanteQuillbase::~CComposanteQuillbase() {
  // The test reads n before the decrement, so with four texts the body sees 3, 2, 1, 0.
  for (int n = kNB_TEXTES_VARIABLES; n-- > 0;) m_tabTextesVariables[n].Vide();
}

void CComposanteQuillbase::TermKLL() {
  TermCompo();
  if (gpclQBManager != nullptr) gpclQBManager->TermComposante(this);
}

IQBContextExtended* CComposanteQuillbase::piGetContexte() {
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (pstAppel == nullptr || pstAppel->piVM == nullptr) return nullptr;
  return pstAppel->piVM->piGetContexteQB(pclGetError());
}

void CComposanteQuillbase::__CoordinateError() {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return;
  CXError* pclContexte = pi->pclGetError();
  if (pclContexte == nullptr || pclContexte->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return;
  RaiseErrorCopy(pclContexte);
  // Read only after the copy: the name and syntax handed back are those the component's error
  // holds once RaiseErrorCopy has run.
  const CXError* pclMienne = pclGetError();
  const wchar_t* pszNom = pclMienne->pszGetFunctionName();
  pclContexte->SetFunctionName(pszNom != nullptr ? pszNom : L"", pclMienne->nGetFunctionSyntax());
}

void* CComposanteQuillbase::pGetVariableAdresse(int nVariable) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return nullptr;
  void* p = nullptr;
  if (!pi->bGetVariableAdresse(&p, nVariable)) {
    __CoordinateError();
    return nullptr;
  }
  return p;
}

void CComposanteQuillbase::EcritVariable(int nVariable, int /*nSecond*/) {
  // Without a context the write is ignored and no error is raised here.
  if (IQBContextExtended* pi = piGetContexte()) pi->EcritVariable(nVariable);
}

}  // namespace vj
