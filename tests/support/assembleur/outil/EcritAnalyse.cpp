// vj_ecrit_analyse [--partie] TEXT OUT: the analysis of the fixture text in
// file TEXT (README.md, "Analysis files") written as the element file OUT,
// or with --partie its part 1 alone, as stored (the bytes an analysis is
// opened from in memory). Tests that must not hold the engine's core in
// their process (the machine's, which load the engine library) write their
// analyses through it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/LanceHote.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/platform/WinUtf8.h"

int main(int argc, char** argv) {
  const bool bPartie = argc == 4 && std::strcmp(argv[1], "--partie") == 0;
  if (argc != 3 && !bPartie) {
    std::fprintf(stderr, "usage: vj_ecrit_analyse [--partie] TEXT OUT\n");
    return 2;
  }
  if (bPartie) ++argv;
  const std::string sTexte = vj::test::sLitFichier(argv[1]);
  vj::test::SErreurAnalyse err;
  if (bPartie) {
    std::string sDecode;
    if (!vj::test::bAssembleAnalyse(sTexte, &sDecode, &err)) {
      std::fprintf(stderr, "%d: %s\n", err.nLigne, err.sMessage.c_str());
      return 1;
    }
    const std::string sPartie = vj::test::CodeAnalyse(sDecode);
    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    f.write(sPartie.data(), static_cast<std::streamsize>(sPartie.size()));
    return f ? 0 : 1;
  }
  if (!vj::test::bEcritFichierAnalyse(sTexte, vj::plateforme::swUTF8VersWide(argv[2]), &err)) {
    std::fprintf(stderr, "%d: %s\n", err.nLigne, err.sMessage.c_str());
    return 1;
  }
  return 0;
}
