// Built-ins called by assembled code of a whole application run by the
// host: string results come back to the code and are printed, and Trace
// writes its text and values into the trace file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"

namespace vj {
namespace {

#if defined(VJRUN_PATH)

// Runs an application whose closing code is sFermeture; its standard output.
test::STSortieHote stApplication(const std::string& sFermeture, const std::string& sDossier) {
  // sFermeture goes in last, right after the Fermeture header, so a caller gives only instructions
  // and ends them with its own Return. Initialisation does nothing but return 0.
  const std::string sTexte =
      ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
      ".traitement Fermeture objet=0 code=0x30002\n" +
      sFermeture + "\n";
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  // ASSERT_ macros need a function returning void, so a failed assembly is recorded here with the
  // assembler's message and the function carries on.
  EXPECT_TRUE(assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur)) << stErreur.sMessage;
  test::STApplicationEcrite st;
  st.sBloc.assign(tabBloc.begin(), tabBloc.end());
  const std::string sOctets = test::sBibliothequeApplication(st);
  const std::string sChemin = sDossier + "/APP.VJL";
  // Binary mode keeps the library's bytes as they are; a text mode on Windows would put a CR
  // before each 0x0A byte.
  std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
  EXPECT_NE(pf, nullptr);
  std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
  // Closing flushes the buffered bytes, so it has to come before the launch for the host to read a
  // whole file.
  std::fclose(pf);
  return test::stLanceHote(VJRUN_PATH, {sChemin}, sDossier);
}

// Each call is a PushVoid, its arguments, their count, then Fonction. The first of the two opening
// PushVoid belongs to dbgSortieStandard, whose single argument is the text that the Add steps
// build up in between.
TEST(IntegresHote, StringResultsReachTheCodeThatPrintsThem) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  // Gauche("abcdef", 3) + "|" + Position("banana", "na") + "|" +
  // VersionVornix() + "|" + ChaineOccurrence("aaaa", "aa") + "|" +
  // Milieu("abcdef", 3, 2), printed.
  const std::string sCode = R"(
    PushVoid
    PushVoid
    PushStrW "abcdef"
    PushInt 3
    PushInt 2
    Fonction Gauche 1
    PushStrW "|"
    Add
    PushVoid
    PushStrW "banana"
    PushStrW "na"
    PushInt 2
    Fonction Position 0
    Add
    PushStrW "|"
    Add
    PushVoid
    PushInt 0
    Fonction VersionVornix 0
    Add
    PushStrW "|"
    Add
    PushVoid
    PushStrW "aaaa"
    PushStrW "aa"
    PushInt 2
    Fonction ChaineOccurrence 0
    Add
    PushStrW "|"
    Add
    PushVoid
    PushStrW "abcdef"
    PushInt 3
    PushInt 2
    PushInt 3
    Fonction Milieu 1
    Add
    PushInt 1
    Fonction dbgSortieStandard 0 0
    PushInt 0
    Return)";
  const test::STSortieHote st = stApplication(sCode, clDossier.sChemin());
  // Positions count from 1: "na" is first found at 3 in "banana", and Milieu takes 2 characters
  // from the third, "cd". Occurrences may overlap: "aa" starts at 1, 2 and 3 in "aaaa", hence 3.
  EXPECT_EQ(st.sSortie, "abc|3|21.0.330.0|3|cd\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
}

// The count pushed before the call is 3: the format and two values, so %3 has none.
TEST(IntegresHote, ChaineConstruitTakesTheCallsFurtherValues) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  // ChaineConstruit("%1 is %2, 100%% [%3]", "x", 3), printed.
  const std::string sCode = R"(
    PushVoid
    PushVoid
    PushStrW "%1 is %2, 100%% [%3]"
    PushStrW "x"
    PushInt 3
    PushInt 3
    Fonction ChaineConstruit 0
    PushInt 1
    Fonction dbgSortieStandard 0 0
    PushInt 0
    Return)";
  const test::STSortieHote st = stApplication(sCode, clDossier.sChemin());
  // The integer 3 is turned into text for %2, %% gives a single %, and %3 leaves nothing between
  // its brackets instead of failing.
  EXPECT_EQ(st.sSortie, "x is 3, 100% []\r\nexit code 0\n");
}

TEST(IntegresHote, TraceWritesTheTextThenEachValueAfterABlank) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sTrace = clDossier.sChemin() + "/trace.txt";
  // TraceDebut(file mode, the file); Trace("a", 1, 2); TraceFin().
  const std::string sCode = "    PushVoid\n    PushInt 4\n    PushStrW \"" + sTrace +
                            "\"\n    PushInt 2\n    Fonction TraceDebut 2 0\n"
                            "    PushVoid\n    PushStrW \"a\"\n    PushInt 1\n    PushInt 2\n    PushInt 3\n"
                            "    Fonction Trace 0 0\n"
                            "    PushVoid\n    PushInt 0\n    Fonction TraceFin 0 0\n"
                            "    PushInt 0\n    Return";
  const test::STSortieHote st = stApplication(sCode, clDossier.sChemin());
  // The exit code line alone: the traced text must not reach standard output as well.
  EXPECT_EQ(st.sSortie, "exit code 0\n");
  const std::string sFichier = test::sLitFichier(sTrace);
  // A search, not an equality, so the test holds whatever else the trace file has around the
  // traced values.
  EXPECT_NE(sFichier.find("a 1 2"), std::string::npos) << sFichier;
}

#else

// Without the host's path the tests above are not compiled; this failure keeps such a build from
// passing with nothing run.
TEST(IntegresHote, TheBuildGivesThePathOfTheHost) { FAIL() << "VJRUN_PATH not defined"; }

#endif

}  // namespace
}  // namespace vj
