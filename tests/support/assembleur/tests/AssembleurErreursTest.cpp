// The fixture assembler refuses bad text with the line at fault, and its
// command-line front end writes what the library writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/Assembleur.h"

namespace vj::assembleur {
namespace {

// All the texts go through bAssembleBloc, not bAssembleTraitement, because some of the faults are
// in statements of the block itself, such as .bloc, .enumeration and .combinaison.
TEST(AssembleurErreurs, BadTextGivesItsLine) {
  struct {
    const char* pszTexte;
    int nLigne;
    const char* pszMessage;  // a part of the message
  } const tabCas[] = {
      {".traitement P\n  PushInt 1\n  Bidon 3\n", 3, "unknown instruction \"Bidon\""},
      {".traitement P\n  PushVarLoc\n", 2, "Inst_PushVarLoc takes 1 operand(s), 0 given"},
      {".traitement P\n  Return 1\n", 2, "Inst_Return takes 0 operand(s), 1 given"},
      {".traitement P\n  MoveVarLoc 1 2 3\n", 2, "takes 2 operand(s), 3 given"},
      {".traitement P\n  Leave\n  Jump ailleurs\n", 3, "undefined label \"ailleurs\""},
      {".traitement P fin=nulle_part\n  Leave\n", 1, "undefined label \"nulle_part\""},
      {".traitement P\nici: Leave\nici: Leave\n", 3, "label \"ici\" defined twice"},
      {"  PushInt 1\n", 1, "outside a treatment"},
      {".interne I\n", 1, ".interne comes inside a treatment"},
      {".traitement P version=500\n.interne I\n", 2, "code version 600 or later"},
      {".traitement P\n.interne I version=500\n", 2, "code version 600 or later"},
      {"\n.locale x I4\n", 2, "outside a treatment"},
      {".traitement P\n  PushVarLoc inconnue\n", 2, "unknown local \"inconnue\""},
      {".traitement P\n  PushVarLoc 70000\n", 2, "out of range"},
      {".traitement P\n  Duplique 256\n", 2, "out of range"},
      {".traitement P\n  PushInt douze\n", 2, "not a number"},
      {".traitement P\n  InitVar 1 2\n", 2, "must carry their kinds"},
      {".traitement P\n  InitVar b:1 2\n", 2, "either all carry their kinds or none"},
      {".traitement P\n  PushStrW abc\n", 2, "in quotes"},
      {".traitement P\n  PushStrW \"abc\n", 2, "no closing quote"},
      {".traitement P\n.locale x ENTIER\n", 2, "unknown type \"ENTIER\""},
      {".traitement P\n.locale x 37/5\n", 2, "takes no extra word"},
      {".traitement P\n.locale x\n", 2, "needs a type"},
      {".traitement P\n.locale t TABLEAU dimensions=3\n", 2, "an array needs element=TYPE"},
      {".traitement P\n.locale t TABLEAU element=I4 dimensions=1:2:3:4:5:6:7:8:9:10:11\n", 2, "at most ten"},
      {".traitement P\n.locale t TABLEAU element=TABLEAU\n", 2, "links no description"},
      {".traitement P\n.locale c CLASSE\n", 2, "needs classe=NAME"},
      {".traitement P\n.locale n I4 element=I4\n", 2, "unknown key \"element\""},
      {".traitement P\n.inconnue\n", 2, "unknown directive \".inconnue\""},
      {".traitement P couleur=3\n", 1, "unknown key \"couleur\""},
      {".traitement P\n.bloc version=9\n", 2, ".bloc comes once, before the first treatment"},
      {".bloc version=5\n", 1, "out of range"},
      {".enumeration Jour\n", 1, ".enumeration needs at least one value"},
      {".combinaison\n", 1, ".combinaison needs a name"},
      {".enumeration Jour Lundi lundi\n", 1, "\"lundi\" named twice in \"Jour\""},
      {".enumeration Jour Lundi\n.combinaison JOUR Lire\n", 2, "type \"JOUR\" declared twice"},
      {".information couleur=3\n", 1, "unknown key \"couleur\" of .information"},
      {".bloc version=8\n.enumeration Jour Lundi\n.traitement P\n  Leave\n", 2, "block version 9 or later"},
      {".traitement P\n.octets 1G\n", 2, "hexadecimal"},
      // An opcode that the newest generation leaves without instruction.
      {".traitement P\n  C10_FirstCallMethInstance32 d:1\n", 2, "unknown instruction"},
      // 8-bit text of old code that Windows-1252 cannot hold.
      {".traitement P version=400\n  C16_PushStr \"\\u0100\"\n", 1, "Windows-1252"},
      // The engine's functions by name: unknown, or a syntax it lacks.
      {".traitement P\n  FonctionQB HLitTout 0\n", 2, "the engine has no function \"HLitTout\""},
      {".traitement P\n  FonctionQB HLitPremier 5\n", 2, "HLitPremier has no syntax 5"},
      {".traitement P\n  FonctionQB HImporteQB55 3\n", 2, "HImporteQB55 has no syntax 3"},
  };
  // The error and the output are new for each case, so that no line or message of an earlier text
  // can satisfy a later check. A new case should hold a single fault, since only one line and one
  // message are compared.
  for (const auto& cas : tabCas) {
    std::vector<u8> v;
    STErreurAsm err;
    EXPECT_FALSE(bAssembleBloc(cas.pszTexte, v, &err)) << cas.pszTexte;
    EXPECT_EQ(err.nLigne, cas.nLigne) << cas.pszTexte << " -> " << err.sMessage;
    EXPECT_NE(err.sMessage.find(cas.pszMessage), std::string::npos) << cas.pszTexte << " -> " << err.sMessage;
  }
}

// FonctionQB looks the name up and writes the same bytes as a LibCall with the numbers spelt out:
// HLitPremier 2 becomes component 7, function 10, syntax 2. The byte after the syntax is 1 when
// the line leaves it out, and takes the second number when there is one, as the 0 of HNbEnr 1 0
// shows. Both texts name their treatment P, so the whole treatments can be compared, not just the
// instructions.
TEST(AssembleurErreurs, AnEngineFunctionIsALibraryCallOfComponentSeven) {
  std::vector<u8> vNom, vAppel;
  STErreurAsm err;
  ASSERT_TRUE(bAssembleTraitement(".traitement P\n  FonctionQB HLitPremier 2\n  FonctionQB HNbEnr 1 0\n", vNom, &err))
      << err.nLigne << ": " << err.sMessage;
  ASSERT_TRUE(bAssembleTraitement(".traitement P\n  LibCall b:7 w:10 b:2 b:1 d:0\n  LibCall b:7 w:58 b:1 b:0 d:0\n",
                                  vAppel, &err))
      << err.nLigne << ": " << err.sMessage;
  EXPECT_EQ(vNom, vAppel);
}

// Both ; and # start a comment, but inside quotes they are plain text, as is the comma, in a
// treatment's name as well as in a string operand.
TEST(AssembleurErreurs, CommentsBlankLinesAndTextsWithSeparators) {
  std::vector<u8> v;
  STErreurAsm err;
  EXPECT_TRUE(bAssembleBloc("; a program\n\n.traitement \"P; Q\"  # its name holds a separator\n"
                            "  PushStrW \"a;b#c, d\" ; comment\n  Return\n",
                            v, &err))
      << err.nLigne << ": " << err.sMessage;
  // An empty text is a treatment without any treatment.
  EXPECT_TRUE(bAssembleBloc("", v, &err));
  // Only the header of a version 8 block is left: four bytes each for marker and version, element,
  // treatment count and size of the descriptions. As v still held the block of the first text, 16
  // also shows that the output is replaced, not appended to.
  EXPECT_EQ(v.size(), 16u);
  // One treatment is asked for here, by default the first, and an empty text has none to give.
  EXPECT_FALSE(bAssembleTraitement("", v, &err));
}

// Declared ahead because the README test below calls it before its definition.
std::string Lit(const std::string& sFichier);

#ifdef VJ_ASSEMBLEUR_README
// The example has to be the first fenced block of the README, opened by a fence without a language
// name. With a tagged block before it, the search would stop at that block's closing fence and
// take the prose after it for the program.
TEST(AssembleurErreurs, TheExampleOfTheReadmeAssembles) {
  const std::string sDoc = Lit(VJ_ASSEMBLEUR_README);
  const std::size_t nDebut = sDoc.find("```\n");
  ASSERT_NE(nDebut, std::string::npos);
  // The 4 skips the three backquotes and the newline of the opening fence; without it the search
  // would find that same fence again.
  const std::size_t nFin = sDoc.find("```", nDebut + 4);
  ASSERT_NE(nFin, std::string::npos);
  STBlocAsm st;
  STErreurAsm err;
  // Reading and writing are separate steps here, so that the parsed treatments and locals can be
  // counted before the block is written. A line in the error counts from the start of the example,
  // not of the README.
  ASSERT_TRUE(bLitTexteAsm(sDoc.substr(nDebut + 4, nFin - nDebut - 4), st, &err)) << err.nLigne << ": " << err.sMessage;
  ASSERT_EQ(st.vTraitements.size(), 2u);
  EXPECT_EQ(st.vTraitements[0].vLocales.size(), 3u);
  std::vector<u8> v;
  EXPECT_TRUE(bEcritBloc(st, v, &err)) << err.nLigne << ": " << err.sMessage;
  // The special instruction of the kinds table.
  EXPECT_TRUE(bAssembleBloc(".traitement P\n  InstructionSpecial b:0x58 b:0 a:\"NOM\" a:\"Nom\"\n", v, &err))
      << err.sMessage;
}
#endif

// Reads in binary, so that assembled bytes arrive unchanged. A file that cannot be opened gives an
// empty string, not an error, so a missing output shows up as a failed comparison.
std::string Lit(const std::string& sFichier) {
  std::ifstream f(sFichier, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

#ifdef VJASM_PATH
TEST(AssembleurErreurs, CommandLineWritesTheBlockOrOneTreatment) {
  // A folder of this test run only: runs side by side never share files.
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sDossier = clDossier.sChemin() + "/";
  const std::string sTexte = sDossier + "vjasm_prog.txt";
  const std::string sBloc = sDossier + "vjasm_prog.bin";
  const std::string sTraitement = sDossier + "vjasm_prog1.bin";
  const std::string sProgramme = ".traitement A\n  Leave\n.traitement B\n  PushInt 7\n  Return\n";
  // The stream is a temporary, closed at the end of this statement; the text is therefore complete
  // on disk before the command reads it.
  std::ofstream(sTexte, std::ios::binary) << sProgramme;

  ASSERT_EQ(std::system((std::string(VJASM_PATH) + " " + sTexte + " -o " + sBloc).c_str()), 0);
  std::vector<u8> v;
  // The library's own output for the same text is the reference, so this test covers the options
  // and the file writing, not the layout. The error pointer may be null.
  ASSERT_TRUE(bAssembleBloc(sProgramme, v, nullptr));
  EXPECT_EQ(Lit(sBloc), std::string(v.begin(), v.end()));

  ASSERT_EQ(std::system((std::string(VJASM_PATH) + " --traitement 1 " + sTexte + " -o " + sTraitement).c_str()), 0);
  // Treatments count from 0, both here and after --traitement, so 1 is B.
  ASSERT_TRUE(bAssembleTraitement(sProgramme, v, nullptr, 1));
  EXPECT_EQ(Lit(sTraitement), std::string(v.begin(), v.end()));
  std::remove(sBloc.c_str());
  std::remove(sTraitement.c_str());
  std::remove(sTexte.c_str());
}

TEST(AssembleurErreurs, CommandLineReportsTheFileAndLine) {
  // A folder of this test run only: runs side by side never share files.
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sDossier = clDossier.sChemin() + "/";
  const std::string sTexte = sDossier + "vjasm_faux.txt";
  const std::string sSortie = sDossier + "vjasm_faux.bin";
  const std::string sMessages = sDossier + "vjasm_faux.err";
  // Clears the output path first, so that a file found there at the end could only come from this
  // run.
  std::remove(sSortie.c_str());
  std::ofstream(sTexte, std::ios::binary) << ".traitement A\n  Leave\n  Jump loin\n";
  const int nCode =
      std::system((std::string(VJASM_PATH) + " " + sTexte + " -o " + sSortie + " 2> " + sMessages).c_str());
  // Only compared with 0, because the way std::system encodes an exit code depends on the
  // platform.
  EXPECT_NE(nCode, 0);
  // The whole error output is compared, so a second message or any extra text would fail. The path
  // appears just as it was given on the command line, followed by the line of the jump, 3.
  EXPECT_EQ(Lit(sMessages), sTexte + ":3: undefined label \"loin\"\n");
  EXPECT_FALSE(std::ifstream(sSortie).good()) << "nothing is written for a refused text";
  std::remove(sTexte.c_str());
  std::remove(sMessages.c_str());
}
#endif

}  // namespace
}  // namespace vj::assembleur
