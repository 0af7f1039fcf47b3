// CSourceClasseProjet: where the project context's object manager (its
// class loader, CGestPOOExec) takes its classes. A name qualified by a
// component reaches the object manager of that component's set. A class of
// the project itself needs its run-time class made from the class element;
// no maker of run-time classes is installed in this library yet, so every
// such class is refused as unknown (2411 with its name), and start-up fails
// for a project that declares classes instead of running without them.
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
