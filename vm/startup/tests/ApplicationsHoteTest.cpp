// Whole applications run by the host (vjrun) in a child process, from the
// fixture assembler's text: their exact output and the host's exit status.
// An application whose run ends on an error the machine reports gives its
// one line on standard error and the host's status 4, whatever exit code
// its closing code would have given.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "tests/support/assembleur/FichierBibliotheque.h"

namespace vj {
namespace {

#if defined(VJRUN_PATH)

constexpr int kSTATUT_ERREUR_EXECUTION = 4;

// The library file of those bytes, run by the host.
test::STSortieHote stLanceFichier(const std::string& sOctets) {
  test::CDossierTemporaire clDossier;
  EXPECT_TRUE(clDossier.bCree());
  const std::string sChemin = clDossier.sChemin() + "/APP.VJL";
  std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
  EXPECT_NE(pf, nullptr);
  if (pf != nullptr) {
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
  }
  return test::stLanceHote(VJRUN_PATH, {sChemin}, clDossier.sChemin());
}

std::string sBloc(const std::string& sTexte) {
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  EXPECT_TRUE(assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur)) << stErreur.nLigne << ": " << stErreur.sMessage;
  return std::string(tabBloc.begin(), tabBloc.end());
}

// The application of the text (a code block whose element 0 holds the
// project's initialisation and closing code), run by the host.
test::STSortieHote stLance(const std::string& sTexte) {
  test::STApplicationEcrite st;
  st.sBloc = sBloc(sTexte);
  return stLanceFichier(test::sBibliothequeApplication(st));
}

// An application whose closing code is sFermeture (and whose other
// treatments are sAutres).
std::string sApplication(const std::string& sFermeture, const std::string& sAutres = "") {
  return ".bloc version=8\n" + sAutres +
         ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
         ".traitement Fermeture objet=0 code=0x30002\n" +
         sFermeture + "\n";
}

// Prints the text on the top of the stack (its result slot is below it).
constexpr const char* kAFFICHE = " PushInt 1\n Fonction dbgSortieStandard 0 0\n";

TEST(ApplicationsHote, RealsAndDecimalsAreFormatted) {
  const test::STSortieHote st = stLance(sApplication(
      ".locale d DECIMAL/0x2606\n.locale e DECIMAL/0x2606\n"
      " PushVoid\n PushStrW \"7 / 2 = \"\n PushInt 7\n PushInt 2\n DivI4\n Add\n"
      " PushStrW \", 1.5 * 2.25 = \"\n Add\n PushValEx w:12 w:2 q:0x3FF8000000000000\n"
      " PushValEx w:12 w:2 q:0x4002000000000000\n MulR8\n Add\n"
      " PushStrW \", 1 / 3 = \"\n Add\n PushInt 1\n PushInt 3\n DivI4\n Add\n" +
      std::string(kAFFICHE) +
      " PushStrW \"12.345\"\n StoVarLoc d\n PushStrW \"0.1\"\n StoVarLoc e\n"
      " PushVoid\n PushStrW \"d * 3 = \"\n PushVarLoc d\n PushInt 3\n Mul\n Add\n"
      " PushStrW \", d + e = \"\n Add\n PushVarLoc d\n PushVarLoc e\n Add\n Add\n" +
      kAFFICHE + " PushInt 0\n Return"));
  EXPECT_EQ(st.sSortie,
            "7 / 2 = 3.5, 1.5 * 2.25 = 3.375, 1 / 3 = 0.3333333333333\r\n"
            "d * 3 = 37.035, d + e = 12.445\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
}

TEST(ApplicationsHote, AnExceptionCaughtByTheApplicationEndsItNormally) {
  const test::STSortieHote st = stLance(sApplication(
      " InstructionException b:0 o:gestion\n"
      " PushVoid\n PushInt 5\n PushStrW \"boum\"\n PushInt 2\n Fonction ExceptionDeclenche 1 0\n"
      " PushInt 1\n Return\n"
      "gestion:\n InstructionException b:4\n PushVoid\n PushStrW \"caught\"\n" +
      std::string(kAFFICHE) + " InstructionException b:5\n PushInt 3\n Return"));
  EXPECT_EQ(st.sSortie, "caught\r\nexit code 3\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 3);
}

// Every run that ends on an error nobody handles: one line on standard
// error with the error's message and number, and the host's own status.
TEST(ApplicationsHote, ARunEndingOnAnUnhandledErrorGivesOneLineAndTheHostsStatus) {
  const std::string sRecursion =
      ".traitement Rec objet=0x100 code=1\n.parametre n I4\n PushVoid\n PushVarLocI4 n\n PushInt 1\n AddI4\n"
      " PushInt 1\n AppelProcInterne w:-1 d:2\n Return\n";
  const struct {
    const char* pszCas;
    std::string sTexte;
    std::vector<std::string> tabTextes;  // pieces of the line, in order
  } tabCas[] = {
      {"exception", sApplication(" PushVoid\n PushInt 5\n PushStrW \"boum\"\n PushInt 2\n"
                                 " Fonction ExceptionDeclenche 1 0\n PushInt 1\n Return"),
       {"Message: boum", "User error number: 5"}},
      {"division by zero", sApplication(" PushInt 5\n PushInt 0\n DivI4\n Return"),
       {"Message: Division by zero.", "User error number: 1085"}},
      {"unknown opcode", sApplication(" .octets E2\n PushInt 7\n Return"),
       {"newer than this version of the run-time", "User error number: 1050", "Instruction : 0xE2"}},
      {"jump out of the code", sApplication(" Jump j:1000\n PushInt 7\n Return"),
       {"The compiled code is invalid", "User error number: 1004"}},
      {"nesting limit",
       sApplication(".appel 0x10000000 1 0x100 0 0 0 0 0 0 0\n PushVoid\n PushInt 0\n PushInt 1\n"
                    " AppelProcDirect d:0 d:2\n Return",
                    sRecursion),
       {"The execution limits are reached", "User error number: 1058"}},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCas);
    const test::STSortieHote st = stLance(cas.sTexte);
    EXPECT_EQ(st.nStatut, kSTATUT_ERREUR_EXECUTION);
    EXPECT_EQ(st.sSortie, "exit code 0\n");
    ASSERT_FALSE(st.sErreur.empty());
    EXPECT_EQ(st.sErreur.find('\n'), st.sErreur.size() - 1) << st.sErreur;
    std::size_t nPosition = 0;
    for (const std::string& sTexte : cas.tabTextes) {
      const std::size_t n = st.sErreur.find(sTexte, nPosition);
      EXPECT_NE(n, std::string::npos) << sTexte << " in " << st.sErreur;
      if (n != std::string::npos) nPosition = n + sTexte.size();
    }
  }
}

// A library file that holds no project (a collection of procedures) is
// told as no application, in one line, and the host's status is not 0.
TEST(ApplicationsHote, ALibraryWithoutAProjectIsToldAsNotAnApplication) {
  test::CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"COLLECTION",
            .nType = 2,
            .sCode = sBloc(".bloc version=8\n.traitement Somme objet=0x100 code=1\n PushInt 0\n Return\n")});
  const test::STSortieHote st = stLanceFichier(f.sOctets());
  EXPECT_EQ(st.nStatut, kSTATUT_ERREUR_EXECUTION);
  EXPECT_EQ(st.sErreur.find('\n'), st.sErreur.size() - 1) << st.sErreur;
  EXPECT_NE(st.sErreur.find("APP.VJL>: the file is not an application."), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("User error number: 2002"), std::string::npos) << st.sErreur;
  EXPECT_EQ(st.sErreur.find("user-interface"), std::string::npos) << st.sErreur;
}

#else

TEST(ApplicationsHote, TheBuildGivesThePathOfTheHost) { FAIL() << "VJRUN_PATH not defined"; }

#endif

}  // namespace
}  // namespace vj
