// CDetermineSyntaxeConstructeur: the syntax chooser of the constructor of a
// native (component) class. The component chooser of the machine
// (CVM::__bDetermineSyntaxeFonctionKL) reads the class's component number
// and its constructor declaration (the syntax table and count that the
// class's STKLOClasse records); a choice that fails names the class in user
// error 1037.
#pragma once

#include "vm/Source/CVM.h"

namespace vj {

class CClasseDINOExec;

class CDetermineSyntaxeConstructeur final : public CVM::CDetermineSyntaxe {
 public:
  // REQUIRES: pclClasse is not null.
  CDetermineSyntaxeConstructeur(CClasseDINOExec* pclClasse, int nParam);
  void vRemplitErreur(CXError& clErreur) override;

  CClasseDINOExec* m_pclClasse;
};

}  // namespace vj
