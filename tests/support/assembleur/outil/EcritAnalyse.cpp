// vj_ecrit_analyse TEXT OUT: the analysis of the fixture text in file TEXT
// (README.md, "Analysis files") written as the element file OUT. Tests
// that must not hold the engine's core in their process (the machine's,
// which load the engine library) write their analyses through it.
#include <cstdio>
#include <string>

#include "tests/support/LanceHote.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/platform/WinUtf8.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vj_ecrit_analyse TEXT OUT\n");
    return 2;
  }
  const std::string sTexte = vj::test::sLitFichier(argv[1]);
  vj::test::SErreurAnalyse err;
  if (!vj::test::bEcritFichierAnalyse(sTexte, vj::plateforme::swUTF8VersWide(argv[2]), &err)) {
    std::fprintf(stderr, "%d: %s\n", err.nLigne, err.sMessage.c_str());
    return 1;
  }
  return 0;
}
