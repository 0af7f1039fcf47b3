// Whole applications run by the host (vjrun) in a child process, from the
// fixture assembler's text: their exact output and the host's exit status.
// An application whose run ends on an error the machine reports gives its
// one line on standard error and the host's status 4, whatever exit code
// its closing code would have given.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
// project's initialisation and closing code, and the classes it declares,
// each an element of its own), run by the host.
test::STSortieHote stLance(const std::string& sTexte) {
  std::vector<u8> tabBloc;
  std::vector<assembleur::STClasseAssemblee> tabClasses;
  assembleur::STErreurAsm stErreur;
  EXPECT_TRUE(assembleur::bAssembleClasses(sTexte, tabBloc, tabClasses, &stErreur))
      << stErreur.nLigne << ": " << stErreur.sMessage;
  test::STApplicationEcrite st;
  st.sBloc.assign(tabBloc.begin(), tabBloc.end());
  for (const auto& c : tabClasses) st.tabAutres.push_back({.sNomLogique = c.sNom, .nType = 4, .tabLangues = {{1, c.sRecord}}});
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

// The insertion sort and the search by halves of AnArraySortedAndSearched.
constexpr const char* kTRI = R"(.bloc version=8
.traitement Initialisation objet=0 code=0x30000
 PushInt 0
 Return
.traitement Fermeture objet=0 code=0x30002
.locale t TABLEAU element=I4 dimensions=7
.locale i I4
.locale j I4
.locale v I4
.locale bas I4
.locale haut I4
.locale m I4
.locale x I4
.locale r I4
.locale s DSTRW
 PushInt 7
 InitVar b:3 w:t b:1
 PushInt 42
 PushVarLoc t
 PushInt 1
 StoSubElem b:1
 PushInt 7
 PushVarLoc t
 PushInt 2
 StoSubElem b:1
 PushInt 19
 PushVarLoc t
 PushInt 3
 StoSubElem b:1
 PushInt 3
 PushVarLoc t
 PushInt 4
 StoSubElem b:1
 PushInt 25
 PushVarLoc t
 PushInt 5
 StoSubElem b:1
 PushInt 11
 PushVarLoc t
 PushInt 6
 StoSubElem b:1
 PushInt 30
 PushVarLoc t
 PushInt 7
 StoSubElem b:1
 PushInt 2
 StoVarLoc i
tri:
 PushVarLocI4 i
 PushInt 7
 BequI4_If fintri
 PushVarLoc t
 PushVarLocI4 i
 PushSubElem b:1
 StoVarLoc v
 PushVarLocI4 i
 PushInt 1
 SubI4
 StoVarLoc j
decale:
 PushVarLocI4 j
 PushInt 1
 AequI4_If place
 PushVarLoc t
 PushVarLocI4 j
 PushSubElem b:1
 PushVarLocI4 v
 Above_If place
 PushVarLoc t
 PushVarLocI4 j
 PushSubElem b:1
 PushVarLoc t
 PushVarLocI4 j
 PushInt 1
 AddI4
 StoSubElem b:1
 DecVarLocI4 j
 Jump decale
place:
 PushVarLocI4 v
 PushVarLoc t
 PushVarLocI4 j
 PushInt 1
 AddI4
 StoSubElem b:1
 IncVarLocI4 i
 Jump tri
fintri:
 PushStrW "sorted:"
 StoVarLoc s
 PushInt 1
 StoVarLoc i
affiche:
 PushVarLocI4 i
 PushInt 7
 BequI4_If finaffiche
 PushVarLoc s
 PushStrW " "
 Add
 PushVarLoc t
 PushVarLocI4 i
 PushSubElem b:1
 Add
 StoVarLoc s
 IncVarLocI4 i
 Jump affiche
finaffiche:
 PushVoid
 PushVarLoc s
 PushInt 1
 Fonction dbgSortieStandard 0 0
 PushInt 25
 StoVarLoc x
 PushInt 1
 StoVarLoc bas
 PushInt 7
 StoVarLoc haut
 PushInt 0
 StoVarLoc r
rech1:
 PushVarLocI4 bas
 PushVarLocI4 haut
 BequI4_If finrech1
 PushVarLocI4 bas
 PushVarLocI4 haut
 AddI4
 PushVarLocI4 bas
 PushVarLocI4 haut
 AddI4
 PushInt 2
 ModuloI4
 SubI4
 PushInt 2
 DivI4
 StoVarLoc m
 PushVarLoc t
 PushVarLocI4 m
 PushSubElem b:1
 PushVarLocI4 x
 Equ_If different1
 PushVarLocI4 m
 StoVarLoc r
 Jump finrech1
different1:
 PushVarLoc t
 PushVarLocI4 m
 PushSubElem b:1
 PushVarLocI4 x
 Below_If plusgrand1
 PushVarLocI4 m
 PushInt 1
 AddI4
 StoVarLoc bas
 Jump rech1
plusgrand1:
 PushVarLocI4 m
 PushInt 1
 SubI4
 StoVarLoc haut
 Jump rech1
finrech1:
 PushVoid
 PushStrW "25 at "
 PushVarLoc r
 Add
 PushInt 1
 Fonction dbgSortieStandard 0 0
 PushInt 8
 StoVarLoc x
 PushInt 1
 StoVarLoc bas
 PushInt 7
 StoVarLoc haut
 PushInt 0
 StoVarLoc r
rech2:
 PushVarLocI4 bas
 PushVarLocI4 haut
 BequI4_If finrech2
 PushVarLocI4 bas
 PushVarLocI4 haut
 AddI4
 PushVarLocI4 bas
 PushVarLocI4 haut
 AddI4
 PushInt 2
 ModuloI4
 SubI4
 PushInt 2
 DivI4
 StoVarLoc m
 PushVarLoc t
 PushVarLocI4 m
 PushSubElem b:1
 PushVarLocI4 x
 Equ_If different2
 PushVarLocI4 m
 StoVarLoc r
 Jump finrech2
different2:
 PushVarLoc t
 PushVarLocI4 m
 PushSubElem b:1
 PushVarLocI4 x
 Below_If plusgrand2
 PushVarLocI4 m
 PushInt 1
 AddI4
 StoVarLoc bas
 Jump rech2
plusgrand2:
 PushVarLocI4 m
 PushInt 1
 SubI4
 StoVarLoc haut
 Jump rech2
finrech2:
 PushVoid
 PushStrW "8 at "
 PushVarLoc r
 Add
 PushInt 1
 Fonction dbgSortieStandard 0 0
 PushVarLocI4 r
 Return
)";

// The count by key of AnAssociativeArrayCountedByKey.
const std::string kCOMPTE_DEBUT = R"(.bloc version=8
.traitement Initialisation objet=0 code=0x30000
 PushInt 0
 Return
.traitement Fermeture objet=0 code=0x30002
.locale a ASSOCIATIF element=I4 cle=DSTRW
.locale x I4
.locale s DSTRW
 InitVar b:3 w:a b:0
)";

// One word counted: a[mot] = a[mot] + 1.
std::string sCompteMot(const char* pszMot) {
  const std::string sMot = std::string("\"") + pszMot + "\"";
  return " PushVarLoc a\n PushStrW " + sMot + "\n PushSubElem b:1\n PushInt 1\n AddI4\n PushVarLoc a\n PushStrW " +
         sMot + "\n StoSubElem b:1\n";
}

const std::string kCOMPTE_FIN = R"( PushVarLoc a
 PushVoid
 ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin
corps:
 PushVarLoc s
 PushClePourTout d:0
 AddSTRAW
 PushStrW "="
 AddSTRAW
 PushElementPourTout d:0
 Add
 PushStrW ";"
 AddSTRAW
 StoVarLoc s
 ParcoursSuivant b:1 j:corps
fin:
 PushVoid
 PushVarLoc s
 PushInt 1
 Fonction dbgSortieStandard 0 0
 PushInt 0
 Return
)";

std::string sCompte() {
  std::string s = kCOMPTE_DEBUT;
  for (const char* pszMot : {"un", "deux", "un", "trois", "deux", "un"}) s += sCompteMot(pszMot);
  return s + kCOMPTE_FIN;
}

// Animal { virtual Cri() = 1; Virtuel() = this.Cri() + 20 }, Chien : Animal
// { Cri() = 2 }, used through variables of the base class.
constexpr const char* kCLASSES = R"(.bloc version=8
.classe Animal code=0x500
.membre Age I4
.methode Cri code=0x10 virtuelle
.methode Virtuel code=0x12
.classe Chien code=0x600
.base Animal
.methode Cri code=0x10
.traitement CriAnimal objet=0x500 code=0x10
    PushInt 1
    Return
.traitement CriChien objet=0x600 code=0x10
    PushInt 2
    Return
.traitement Virtuel objet=0x500 code=0x12
    POOPushThis
    PushVoid
    PushInt 0
    FirstCallMethVirtuelle a:"Cri" q:0 q:0 q:0 d:0 d:2
    PushInt 20
    AddI4
    Return
.traitement Initialisation objet=0 code=0x30000
 PushInt 0
 Return
.traitement Fermeture objet=0 code=0x30002
.locale a CLASSE classe=Animal
.locale c CLASSE classe=Animal
.locale n I4
 InstanceDynamiqueStd w:37 a:"Animal" a:"ANIMAL"
 StoVarLoc a
 InstanceDynamiqueStd w:37 a:"Chien" a:"CHIEN"
 StoVarLoc c
 PushVoid
 PushStrW "Animal: "
 POOPushVarLoc w:a
 PushVoid
 PushInt 0
 GenericCallMeth a:"Virtuel" d:0 d:2
 Add
 PushStrW ", Chien: "
 Add
 POOPushVarLoc w:c
 PushVoid
 PushInt 0
 GenericCallMeth a:"Virtuel" d:0 d:2
 Add
 PushInt 1
 Fonction dbgSortieStandard 0 0
 PushVarLoc c
 InitWith
 PushWith
 POOPushVar
 PushVoid
 PushInt 0
 FirstCallMethVirtuelle a:"Cri" q:0 q:0 q:0 d:0 d:2
 StoVarLoc n
 TermWith
 PushVoid
 PushStrW "WITH: "
 PushVarLoc n
 Add
 PushInt 1
 Fonction dbgSortieStandard 0 0
 PushInt 0
 Return
)";

// An array of seven integers, sorted by the application's own insertion
// sort, then searched by halves: one value found at its place, one absent.
TEST(ApplicationsHote, AnArraySortedAndSearched) {
  const test::STSortieHote st = stLance(kTRI);
  EXPECT_EQ(st.sSortie, "sorted: 3 7 11 19 25 30 42\r\n25 at 5\r\n8 at 0\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
}

// The same array filled, sorted and searched by the machine's built-ins
// (TableauAjoute, TableauTrie, TableauCherche) called from the code: the
// count after each addition, the sorted contents both ways, a binary
// search, a linear one and a value that is not there.
TEST(ApplicationsHote, AnArraySortedAndSearchedByTheBuiltIns) {
  std::string s =
      ".bloc version=8\n"
      ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
      ".traitement Fermeture objet=0 code=0x30002\n"
      ".locale t TABLEAU element=I4 dimensions=0\n.locale s DSTRW\n.locale n I4\n"
      " PushInt 0\n InitVar b:3 w:t b:1\n";
  for (const char* psz : {"42", "7", "19", "3", "25", "11", "30"}) {
    s += std::string(" PushVoid\n PushVarLoc t\n PushInt ") + psz + "\n PushInt 2\n Fonction TableauAjoute 1\n"
         " StoVarLoc n\n";
  }
  // The contents after "sorted:", then "count" and the last count.
  const auto sAffiche = [](const char* pszTitre) {
    std::string sCode = std::string(" PushStrW \"") + pszTitre + "\"\n StoVarLoc s\n";
    for (int i = 1; i <= 7; ++i) {
      sCode += " PushVarLoc s\n PushStrW \" \"\n Add\n PushVarLoc t\n PushInt " + std::to_string(i) +
               "\n PushSubElem b:1\n Add\n StoVarLoc s\n";
    }
    return sCode + " PushVoid\n PushVarLoc s\n" + kAFFICHE;
  };
  // "label" and the index TableauCherche(t, mode, value) gives.
  const auto sCherche = [](const char* pszTitre, int nMode, int nValeur) {
    return std::string(" PushVoid\n PushStrW \"") + pszTitre + "\"\n PushVoid\n PushVarLoc t\n PushInt " +
           std::to_string(nMode) + "\n PushInt " + std::to_string(nValeur) +
           "\n PushInt 3\n Fonction TableauCherche 0\n Add\n" + kAFFICHE;
  };
  s += " PushVoid\n PushStrW \"count \"\n PushVarLoc n\n Add\n" + std::string(kAFFICHE);
  s += " PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauTrie 0 0\n" + sAffiche("sorted:");
  s += sCherche("25 at ", 1, 25) + sCherche("8 at ", 1, 8);
  s += " PushVoid\n PushVarLoc t\n PushInt 2\n PushInt 2\n Fonction TableauTrie 1 0\n" + sAffiche("down:");
  s += sCherche("25 from the start at ", 2, 25) + sCherche("8 from the start at ", 2, 8);
  s += " PushInt 0\n Return\n";
  const test::STSortieHote st = stLance(s);
  EXPECT_EQ(st.sSortie,
            "count 7\r\nsorted: 3 7 11 19 25 30 42\r\n25 at 5\r\n8 at -1\r\n"
            "down: 42 30 25 19 11 7 3\r\n25 from the start at 3\r\n8 from the start at -1\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
}

// The other editing built-ins called from the code on one array: an insert
// at an index, a delete at an index, the duplicates deleted, a move, an
// exchange, a row count and everything deleted (a delete answers 1). Each
// step shows the count (TableauOccurrence) and the contents.
TEST(ApplicationsHote, AnArrayEditedByTheBuiltIns) {
  std::string s =
      ".bloc version=8\n"
      ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
      ".traitement Fermeture objet=0 code=0x30002\n"
      ".locale t TABLEAU element=I4 dimensions=0\n.locale s DSTRW\n.locale n I4\n"
      " PushInt 0\n InitVar b:3 w:t b:1\n";
  for (const char* psz : {"5", "3", "5", "9", "3"}) {
    s += std::string(" PushVoid\n PushVarLoc t\n PushInt ") + psz + "\n PushInt 2\n Fonction TableauAjoute 1\n"
         " StoVarLoc n\n";
  }
  // "title count: e1 e2 ... en" with n the count the step leaves.
  const auto sAffiche = [](const char* pszTitre, int nElements) {
    std::string sCode = std::string(" PushStrW \"") + pszTitre +
                        " \"\n PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauOccurrence 0\n Add\n"
                        " PushStrW \":\"\n Add\n StoVarLoc s\n";
    for (int i = 1; i <= nElements; ++i) {
      sCode += " PushVarLoc s\n PushStrW \" \"\n Add\n PushVarLoc t\n PushInt " + std::to_string(i) +
               "\n PushSubElem b:1\n Add\n StoVarLoc s\n";
    }
    return sCode + " PushVoid\n PushVarLoc s\n" + kAFFICHE;
  };
  s += sAffiche("filled", 5);
  s += " PushVoid\n PushVarLoc t\n PushInt 2\n PushInt 7\n PushInt 3\n Fonction TableauInsere 1 0\n" +
       sAffiche("inserted", 6);
  s += " PushVoid\n PushStrW \"deleted \"\n PushVoid\n PushVarLoc t\n PushInt 1\n PushInt 2\n"
       " Fonction TableauSupprime 0\n Add\n" + std::string(kAFFICHE) + sAffiche("after", 5);
  s += " PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauSupprimeDoublon 0 0\n" + sAffiche("unique", 4);
  s += " PushVoid\n PushVarLoc t\n PushInt 1\n PushInt 4\n PushInt 3\n Fonction TableauDeplace 0 0\n" +
       sAffiche("moved", 4);
  s += " PushVoid\n PushVarLoc t\n PushInt 1\n PushInt 2\n PushInt -2147483648\n PushInt 4\n"
       " Fonction TableauDeplace 1 0\n" + sAffiche("exchanged", 4);
  s += " PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauSupprimeTout 0 0\n" + sAffiche("emptied", 0);
  s += " PushInt 0\n Return\n";
  const test::STSortieHote st = stLance(s);
  EXPECT_EQ(st.sSortie,
            "filled 5: 5 3 5 9 3\r\ninserted 6: 5 7 3 5 9 3\r\ndeleted 1\r\nafter 5: 7 3 5 9 3\r\n"
            "unique 4: 7 3 5 9\r\nmoved 4: 3 5 9 7\r\nexchanged 4: 5 3 9 7\r\nemptied 0:\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
}

// The array built-ins that take the array object or its view, called
// from the code: values added at their sorted places in a sorted array
// (each gives its index), the sum, the average (also of the call's own values), the
// information, the reverse and a part copied into an array never allocated.
TEST(ApplicationsHote, AnArraySortedByInsertionSummedReversedAndCopied) {
  std::string s =
      ".bloc version=8\n"
      ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
      ".traitement Fermeture objet=0 code=0x30002\n"
      ".locale t TABLEAU element=I4 dimensions=0\n.locale u TABLEAU element=I4 dimensions=0\n.locale s DSTRW\n"
      " PushInt 0\n InitVar b:3 w:t b:1\n"
      " PushVoid\n PushVarLoc t\n PushInt 5\n PushInt 2\n Fonction TableauAjoute 1 0\n"
      " PushVoid\n PushVarLoc t\n PushInt 2\n PushInt 2\n Fonction TableauAjoute 1 0\n"
      " PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauTrie 0 0\n PushStrW \"at:\"\n StoVarLoc s\n";
  for (const char* psz : {"9", "4", "10"}) {
    s += std::string(" PushVarLoc s\n PushStrW \" \"\n Add\n PushVoid\n PushVarLoc t\n PushInt ") + psz +
         "\n PushInt 2\n Fonction TableauAjouteTrie 0\n Add\n StoVarLoc s\n";
  }
  s += " PushVoid\n PushVarLoc s\n" + std::string(kAFFICHE);
  // "title count: e1 e2 ... en" of the array a.
  const auto sAffiche = [](const char* pszTitre, const char* pszTableau, int nElements) {
    std::string sCode = std::string(" PushStrW \"") + pszTitre + " \"\n PushVoid\n PushVarLoc " + pszTableau +
                        "\n PushInt 1\n Fonction TableauOccurrence 0\n Add\n PushStrW \":\"\n Add\n StoVarLoc s\n";
    for (int i = 1; i <= nElements; ++i) {
      sCode += std::string(" PushVarLoc s\n PushStrW \" \"\n Add\n PushVarLoc ") + pszTableau + "\n PushInt " +
               std::to_string(i) + "\n PushSubElem b:1\n Add\n StoVarLoc s\n";
    }
    return sCode + " PushVoid\n PushVarLoc s\n" + kAFFICHE;
  };
  s += sAffiche("sorted", "t", 5);
  s += " PushVoid\n PushStrW \"sum \"\n PushVoid\n PushVarLoc t\n PushInt 1\n Fonction Somme 0\n Add\n"
       " PushStrW \", average \"\n Add\n PushVoid\n PushVarLoc t\n PushInt 1\n Fonction Moyenne 0\n Add\n"
       " PushStrW \", of 1 and 2 \"\n Add\n PushVoid\n PushInt 1\n PushInt 2\n PushInt 2\n Fonction Moyenne 3\n Add\n" +
       std::string(kAFFICHE);
  s += " PushVoid\n PushStrW \"dimensions \"\n PushVoid\n PushVarLoc t\n PushInt 1\n PushInt 2\n"
       " Fonction TableauInfo 0\n Add\n PushStrW \", elements \"\n Add\n PushVoid\n PushVarLoc t\n PushInt 7\n"
       " PushInt 2\n Fonction TableauInfo 0\n Add\n" + std::string(kAFFICHE);
  s += " PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauInverse 0 0\n" + sAffiche("reversed", "t", 5);
  s += " PushVoid\n PushVarLoc t\n C16_FindVarLoc w:u\n PushInt 2\n PushInt 2\n PushInt 4\n Fonction TableauCopie 2 0\n" +
       sAffiche("copied", "u", 2);
  s += " PushInt 0\n Return\n";
  const test::STSortieHote st = stLance(s);
  EXPECT_EQ(st.sSortie,
            "at: 3 2 5\r\nsorted 5: 2 4 5 9 10\r\nsum 30, average 6, of 1 and 2 1.5\r\ndimensions 1, elements 5\r\n"
            "reversed 5: 10 9 5 4 2\r\ncopied 2: 9 5\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
}

// The refusals of those built-ins end the run with their error: a sorted
// insertion into a fixed array (2326), a copy reaching past the source
// (2343), a sum of a column that a one-dimensional array does not have
// (2315).
TEST(ApplicationsHote, TheArrayBuiltInsRefuseWithTheirErrors) {
  const std::string sTableaux =
      ".locale t TABLEAU element=I4 dimensions=0\n.locale u TABLEAU element=I4 dimensions=0\n"
      ".locale f TABLEAUFIXE element=I4 dimensions=3\n"
      " PushInt 3\n InitVar b:3 w:f b:1\n PushInt 0\n InitVar b:3 w:t b:1\n"
      " PushVoid\n PushVarLoc t\n PushInt 5\n PushInt 2\n Fonction TableauAjoute 1 0\n"
      " PushVoid\n PushVarLoc t\n PushInt 1\n Fonction TableauTrie 0 0\n";
  struct STCas {
    const char* pszAppel;
    const char* pszNumero;
  };
  const STCas tabCas[] = {
      {" PushVoid\n PushVarLoc f\n PushInt 4\n PushInt 2\n Fonction TableauAjouteTrie 0 0\n", "2326"},
      {" PushVoid\n PushVarLoc t\n C16_FindVarLoc w:u\n PushInt 1\n PushInt 2\n PushInt 4\n Fonction TableauCopie 2 0\n",
       "2343"},
      {" PushVoid\n PushVarLoc t\n PushInt 2\n PushInt 2\n Fonction Somme 2 0\n", "2315"},
  };
  for (const STCas& st : tabCas) {
    const test::STSortieHote stSortie = stLance(sApplication(sTableaux + st.pszAppel + " PushInt 0\n Return"));
    EXPECT_EQ(stSortie.nStatut, kSTATUT_ERREUR_EXECUTION) << st.pszNumero;
    EXPECT_NE(stSortie.sErreur.find(std::string("User error number: ") + st.pszNumero + " "), std::string::npos)
        << stSortie.sErreur;
    EXPECT_EQ(std::count(stSortie.sErreur.begin(), stSortie.sErreur.end(), '\n'), 1) << st.pszNumero;
  }
}

// Words counted in an associative array by key (a missing key reads 0),
// then walked by key in the order the keys came.
TEST(ApplicationsHote, AnAssociativeArrayCountedByKey) {
  const test::STSortieHote st = stLance(sCompte());
  EXPECT_EQ(st.sSortie, "un=3;deux=2;trois=1;\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
}

// Two variables of the base class, one holding an instance of the
// subclass: a method of the base calls the virtual method, which reaches
// the override; a WITH block on the subclass's instance calls it too.
TEST(ApplicationsHote, AClassWithAVirtualMethodOverriddenInASubclass) {
  const test::STSortieHote st = stLance(kCLASSES);
  EXPECT_EQ(st.sSortie, "Animal: 21, Chien: 22\r\nWITH: 2\r\nexit code 0\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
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

// While the application runs, the host is a process of one thread (the
// relay of its standard error is a child process): a second thread would
// make the system take a reference on a descriptor at every call the
// application makes. Its standard output is a pipe that the test stops
// reading once the application said it runs, so that the application
// waits, in its run, while the test looks at the host; the relay still
// gives the machine's line, and the status, of an application that ends on
// an error.
TEST(ApplicationsHote, TheHostRunsTheApplicationInAProcessOfOneThread) {
  const std::string sBoucle =
      ".locale i I4\n PushVoid\n PushStrW \"go\"\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
      " PushInt 0\n StoVarLoc i\nboucle:\n PushVarLocI4 i\n PushInt 99999\n AboveI4_If corps\n Jump fin\n"
      "corps:\n PushVoid\n PushStrW \"x\"\n PushInt 1\n Fonction dbgSortieStandard 0 0\n IncVarLocI4 i\n"
      " Jump boucle\nfin:\n";
  const struct {
    const char* pszCas;
    std::string sFermeture;
    int nStatut;
    const char* pszErreur;  // a piece of the line on standard error, or none
  } tabCas[] = {
      {"normal end", sBoucle + " PushInt 7\n Return", 7, nullptr},
      {"error", sBoucle + " PushInt 5\n PushInt 0\n DivI4\n Return", kSTATUT_ERREUR_EXECUTION,
       "User error number: 1085"},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCas);
    test::CDossierTemporaire clDossier;
    ASSERT_TRUE(clDossier.bCree());
    std::vector<u8> tabBloc;
    assembleur::STErreurAsm stErreur;
    ASSERT_TRUE(assembleur::bAssembleBloc(sApplication(cas.sFermeture), tabBloc, &stErreur))
        << stErreur.nLigne << ": " << stErreur.sMessage;
    test::STApplicationEcrite stApplication;
    stApplication.sBloc.assign(tabBloc.begin(), tabBloc.end());
    const std::string sOctets = test::sBibliothequeApplication(stApplication);
    const std::string sChemin = clDossier.sChemin() + "/APP.VJL";
    const std::string sErreur = clDossier.sChemin() + "/erreur.txt";
    std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    int anTube[2];
    ASSERT_EQ(pipe(anTube), 0);
    const pid_t nHote = fork();
    if (nHote == 0) {
      if (dup2(anTube[1], STDOUT_FILENO) < 0 || std::freopen(sErreur.c_str(), "w", stderr) == nullptr) _exit(127);
      close(anTube[0]);
      close(anTube[1]);
      execl(VJRUN_PATH, VJRUN_PATH, sChemin.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(anTube[1]);
    // Read up to the application's first line: it runs.
    std::string sSortie;
    char sz[4096];
    while (sSortie.find("go\r\n") == std::string::npos) {
      const ssize_t n = read(anTube[0], sz, sizeof sz);
      if (n <= 0) break;
      sSortie.append(sz, static_cast<std::size_t>(n));
    }
    EXPECT_NE(sSortie.find("go\r\n"), std::string::npos) << sSortie;
    const std::string sEtat = test::sLitFichier("/proc/" + std::to_string(nHote) + "/status");
    EXPECT_NE(sEtat.find("\nThreads:\t1\n"), std::string::npos) << sEtat;
    // The relay, a child of the host.
    const std::string sEnfants =
        test::sLitFichier("/proc/" + std::to_string(nHote) + "/task/" + std::to_string(nHote) + "/children");
    EXPECT_FALSE(sEnfants.empty());
    for (;;) {
      const ssize_t n = read(anTube[0], sz, sizeof sz);
      if (n <= 0) break;
      sSortie.append(sz, static_cast<std::size_t>(n));
    }
    close(anTube[0]);
    int nStatut = 0;
    ASSERT_EQ(waitpid(nHote, &nStatut, 0), nHote);
    ASSERT_TRUE(WIFEXITED(nStatut));
    EXPECT_EQ(WEXITSTATUS(nStatut), cas.nStatut);
    std::size_t nLignes = 0;
    for (std::size_t n = sSortie.find("x\r\n"); n != std::string::npos; n = sSortie.find("x\r\n", n + 3)) ++nLignes;
    EXPECT_EQ(nLignes, 100000u);
    const std::string sFin = std::string("exit code ") + (cas.nStatut == 7 ? "7" : "0") + "\n";
    ASSERT_GE(sSortie.size(), sFin.size());
    EXPECT_EQ(sSortie.substr(sSortie.size() - sFin.size()), sFin);
    const std::string sLigne = test::sLitFichier(sErreur);
    if (cas.pszErreur == nullptr) {
      EXPECT_EQ(sLigne, "");
    } else {
      EXPECT_EQ(sLigne.find('\n'), sLigne.size() - 1) << sLigne;
      EXPECT_NE(sLigne.find(cas.pszErreur), std::string::npos) << sLigne;
    }
  }
}

#else

TEST(ApplicationsHote, TheBuildGivesThePathOfTheHost) { FAIL() << "VJRUN_PATH not defined"; }

#endif

}  // namespace
}  // namespace vj
