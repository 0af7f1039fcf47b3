// vjasm: assembles a program in the fixture assembler's text form
// (tests/support/assembleur/README.md) into a file.
//
//   vjasm PROGRAM.txt -o OUT.bin              the code block of every treatment
//   vjasm --traitement N PROGRAM.txt -o OUT   the code of treatment N (0 the first) alone
//   vjasm --vjl NAME PROGRAM.txt -o OUT.VJL   a library file holding the code block
//                                             as the code part of element NAME
//   vjasm --projet NAME PROGRAM.txt -o APP.VJL  an application: a library file whose
//                                             project element NAME holds the block
//                                             and a headless project description,
//                                             and one class element (kind 4) per
//                                             class of the text, holding its record
//   --analyse FILE (with --projet)            the project names the analysis FILE
//                                             (found beside APP.VJL when relative)
//
// A refused text is reported as "PROGRAM.txt:LINE: message" and the exit
// status is 1; nothing is written then.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "tests/support/assembleur/FichierBibliotheque.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vjasm [--traitement N | --vjl ELEMENT | --projet NAME [--analyse FILE]] PROGRAM.txt -o OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sEntree, sSortie;
  int nTraitement = -1;
  std::string sElement;  // with --vjl: the element that holds the code block
  std::string sProjet;   // with --projet: the application's project element
  std::string sAnalyse;  // with --projet: the analysis the project names
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "-o" && i + 1 < argc) {
      sSortie = argv[++i];
    } else if (s == "--traitement" && i + 1 < argc) {
      char* pszFin = nullptr;
      nTraitement = static_cast<int>(std::strtol(argv[++i], &pszFin, 10));
      if (*pszFin != '\0' || nTraitement < 0) return Usage();
    } else if (s == "--vjl" && i + 1 < argc) {
      sElement = argv[++i];
      if (sElement.empty()) return Usage();
    } else if (s == "--projet" && i + 1 < argc) {
      sProjet = argv[++i];
      if (sProjet.empty()) return Usage();
    } else if (s == "--analyse" && i + 1 < argc) {
      sAnalyse = argv[++i];
      if (sAnalyse.empty()) return Usage();
    } else if (!s.empty() && s[0] != '-' && sEntree.empty()) {
      sEntree = s;
    } else {
      return Usage();
    }
  }
  const int nModes = (nTraitement >= 0) + !sElement.empty() + !sProjet.empty();
  if (sEntree.empty() || sSortie.empty() || nModes > 1) return Usage();
  if (!sAnalyse.empty() && sProjet.empty()) return Usage();

  std::ifstream fEntree(sEntree, std::ios::binary);
  if (!fEntree) {
    std::fprintf(stderr, "vjasm: cannot read %s\n", sEntree.c_str());
    return 1;
  }
  std::ostringstream ss;
  ss << fEntree.rdbuf();
  const std::string sTexte = ss.str();

  std::vector<vj::u8> vOctets;
  std::vector<vj::assembleur::STClasseAssemblee> vClasses;
  vj::assembleur::STErreurAsm stErreur;
  const bool bOk = nTraitement < 0 ? vj::assembleur::bAssembleClasses(sTexte, vOctets, vClasses, &stErreur)
                                   : vj::assembleur::bAssembleTraitement(sTexte, vOctets, &stErreur, nTraitement);
  if (!bOk) {
    std::fprintf(stderr, "%s:%d: %s\n", sEntree.c_str(), stErreur.nLigne, stErreur.sMessage.c_str());
    return 1;
  }
  std::string sFichier(vOctets.begin(), vOctets.end());
  if (!sElement.empty()) {
    // A library file of the current format, nothing coded but the index:
    // one element whose code part is the block.
    vj::test::CFichierBibliotheque f;
    f.nFormat = 320;
    f.Ajoute({.sNomLogique = std::wstring(sElement.begin(), sElement.end()),
              .nType = 2,
              .sCode = sFichier});
    sFichier = f.sOctets();
  } else if (!sProjet.empty()) {
    vj::test::STApplicationEcrite st;
    st.sNom = std::wstring(sProjet.begin(), sProjet.end());
    st.sBloc = sFichier;
    st.sAnalyse = std::wstring(sAnalyse.begin(), sAnalyse.end());
    // The classes' code is the project's: their elements hold their records.
    for (const auto& c : vClasses) st.tabAutres.push_back({.sNomLogique = c.sNom, .nType = 4, .tabLangues = {{1, c.sRecord}}});
    sFichier = vj::test::sBibliothequeApplication(st);
  }
  std::ofstream fSortie(sSortie, std::ios::binary | std::ios::trunc);
  fSortie.write(sFichier.data(), static_cast<std::streamsize>(sFichier.size()));
  fSortie.close();
  if (!fSortie) {
    std::fprintf(stderr, "vjasm: cannot write %s\n", sSortie.c_str());
    return 1;
  }
  return 0;
}
