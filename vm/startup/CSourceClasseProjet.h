// CSourceClasseProjet: where the project context's object manager (its
// class loader, CGestPOOExec) takes its classes. A name qualified by a
// component reaches the object manager of that component's set. A class of
// the project itself gets a run-time class made for its class element
// (kind 4) in the project's sets, whose description bytes it reads against
// the element's types; no such element is 2411 with the name.
#pragma once

#include "vm/classes/CGestPOOExec.h"

namespace vj {

class CMainVM;

class CSourceClasseProjet final : public CGestPOOExec::ISource {
 public:
  explicit CSourceClasseProjet(CMainVM* pclMain) : m_pclMain(pclMain) {}

  CKLClass* vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer& clDescription, IGestType*& piGestType,
                           CXError* pclErreur) override;
  CGestPOOExec* vpclGetGestComposant(const wchar_t* pszNom, CXError* pclErreur) override;

 private:
  CMainVM* m_pclMain;
};

}  // namespace vj
