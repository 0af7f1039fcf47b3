// The library file of a whole application for tests and for vjasm
// --projet: one project element (type 4097) whose execution part is the
// project description and whose code part is a code block holding the
// project's own treatments (initialisation 0x30000 and closing 0x30002 of
// element 0). The description names no first window unless one is given,
// so that the application runs headless.
//
//   test::STApplicationEcrite st;
//   st.sBloc = bloc;                       // from assembleur::bAssembleBloc
//   std::string s = test::sBibliothequeApplication(st);
#pragma once

#include <string>
#include <vector>

#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/platform/VJTypes.h"

namespace vj::test {

struct STApplicationEcrite {
  std::wstring sNom = L"APPLICATION";  // the project element's logical name
  std::string sBloc{};                 // the code block
  std::wstring sPremiereFenetre{};     // empty: headless
  std::wstring sAnalyse{};             // empty: no analysis
  u32 nModeTessaro = 0;                // 0: no user rights
  u32 nLangue = 1;                     // the description's language
  // Further elements of the library file (procedure collections, …),
  // written after the project element.
  std::vector<STElementBibliotheque> tabAutres{};
  // A version block (with its build identifier, so that a reopened file
  // keeps its index in memory).
  bool bBlocVersion = false;
  // The used-component description block of the version block (with
  // bBlocVersion; sBlocComposants of FichierBibliotheque.h writes one).
  std::string sBlocComposants{};
};

std::string sBibliothequeApplication(const STApplicationEcrite& st);
// The project description alone (the project element's execution part).
std::string sDescriptionApplication(const STApplicationEcrite& st);

}  // namespace vj::test
