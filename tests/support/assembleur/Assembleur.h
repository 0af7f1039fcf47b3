// The fixture assembler: the only way tests get compiled code. Reads the
// short text form documented in README.md (beside this file) and writes a
// code block holding its treatments, or one treatment's code alone.
//
//   std::vector<u8> v;
//   assembleur::STErreurAsm err;
//   ASSERT_TRUE(assembleur::bAssembleBloc(".traitement P\n PushInt 5\n Return\n", v, &err))
//       << err.nLigne << ": " << err.sMessage;
//
// Every function answers false with the error's line (1-based) and a message
// for a text it refuses: an unknown directive, instruction or type, a wrong
// operand count or kind, an operand out of range, an undefined or doubled
// label, a variable or instruction outside a treatment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/assembleur/EcrivainCodeAsm.h"
#include "tests/support/assembleur/ModeleAsm.h"
#include "util/platform/VJTypes.h"

namespace vj::assembleur {

// The text into the model (nothing written yet).
bool bLitTexteAsm(std::string_view sTexte, STBlocAsm& st, STErreurAsm* pErreur);

// The text into a code block of all its treatments.
bool bAssembleBloc(std::string_view sTexte, std::vector<u8>& vOctets, STErreurAsm* pErreur);

// A class of the text (.classe) as its class record: its name and the
// record's bytes, as a library file's class element holds them.
struct STClasseAssemblee {
  std::wstring sNom;
  std::string sRecord;
};

// The text into a code block of all its treatments and the records of its
// classes, in the order of the text.
bool bAssembleClasses(std::string_view sTexte, std::vector<u8>& vBloc, std::vector<STClasseAssemblee>& vClasses,
                      STErreurAsm* pErreur);

// The text into the code of its treatment number n (0 the first) alone, as
// the code block's code area holds it.
bool bAssembleTraitement(std::string_view sTexte, std::vector<u8>& vOctets, STErreurAsm* pErreur, int n = 0);

}  // namespace vj::assembleur
