// An assembled application run by the host reads, browses and searches a
// data file through the engine's language functions: the file written
// first by an engine context of the test, the engine loaded by the machine
// as component 7 from the built library.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/lang/tests/ApplicationHote.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LanceHote.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "util/files/IXStream.h"

namespace vj::test {

namespace {

#if defined(VJRUN_PATH)

class ApplicationQB7 : public ApplicationHote {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareApplication(kANALYSE_CLIENTS_COMMANDES, false)); }
};

TEST_F(ApplicationQB7, AnApplicationReadsBrowsesAndSearchesAFileThroughTheEngine) {
  const std::string sFichier = "PushStrW \"Client\"";
  std::string sCode;
  // The record of ID 500: found, no error, nothing to tell.
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDClient\"", "PushInt 500"});
  sCode += sAfficheQB("HTrouve", 0, {sFichier});
  sCode += sAfficheQB("HErreurInfo", 1, {});
  sCode += sAfficheQB("HErreur", 1, {});
  // An identifier that no record has: not found, still no error.
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDClient\"", "PushInt 499"});
  sCode += sAfficheQB("HTrouve", 0, {sFichier});
  // The three records in the order of their identifier, then past the end.
  sCode += sAfficheQB("HLitPremier", 1, {sFichier, "PushStrW \"IDClient\""});
  for (int i = 0; i < 3; ++i) sCode += sAfficheQB("HLitSuivant", 3, {sFichier});
  sCode += sAfficheQB("HEnDehors", 0, {sFichier});
  // The composite key's order.
  sCode += sAfficheQB("HLitPremier", 1, {sFichier, "PushStrW \"NomVille\""});
  sCode += sAfficheQB("HEnDehors", 1, {});
  // Searches on text keys, whose stored form is the sort mapping of the
  // text: the host maps the searched value as the process that wrote the
  // file did.
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"Nom\"", "PushStrW \"Beta\""});
  sCode += sAfficheQB("HTrouve", 0, {sFichier});
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"Nom\"", "PushStrW \"Gamma\""});
  sCode += sAfficheQB("HTrouve", 0, {sFichier});
  // A search on a key the file does not have: the engine's error becomes
  // the function's, and ends the application with the engine's text.
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"Inconnue\"", "PushInt 1"});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sSortie,
            "1\r\n1\r\n\r\n0\r\n0\r\n0\r\n1\r\n1\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"
            "1\r\n1\r\n0\r\n0\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 4) << st.sErreur;
  EXPECT_NE(st.sErreur.find("HLitRecherchePremier"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("The item Inconnue is not an item of table Client"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("70202"), std::string::npos) << st.sErreur;
}

// The list of values of a composite key, made as compiled code makes one
// (the special instruction's sub-operation 4 over the values on the stack),
// reaches the overload that takes a list: the search of a composite key.
// The record found is read back through its item.
TEST_F(ApplicationQB7, AnApplicationSearchesACompositeKeyWithAListOfValues) {
  const std::string sFichier = "PushStrW \"Client\"";
  const std::string sCle = "PushStrW \"NomVille\"";
  auto Liste = [](const char* pszNom, const char* pszVille) {
    return std::string("PushStrW \"") + pszNom + "\"\n    PushStrW \"" + pszVille +
           "\"\n    InstructionSpecial b:4 d:2";
  };
  std::string sCode = ".direct 2 \"Client\" \"IDClient\"\n";
  sCode += sAfficheQB("HLitRecherchePremier", 2, {sFichier, sCle, Liste("Beta", "Nice")});
  sCode += "    PushVoid\n    FindDirect w:0\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  sCode += sAfficheQB("HLitRecherchePremier", 2, {sFichier, sCle, Liste("Beta", "Lyon")});
  sCode += "    PushVoid\n    FindDirect w:0\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  // No record has this pair; the search without reading finds another.
  sCode += sAfficheQB("HLitRecherchePremier", 2, {sFichier, sCle, Liste("Beta", "Paris")});
  sCode += sAfficheQB("HTrouve", 0, {sFichier});
  sCode += sAfficheQB("HRecherchePremier", 2, {sFichier, sCle, Liste("Alpha", "Paris")});
  sCode += sAfficheQB("HTrouve", 0, {sFichier});
  // A composite search on a key the file does not have raises the engine's
  // error; the application's exception block takes it and prints the text
  // HErreurInfo gives of it, then ends normally.
  sCode += "    InstructionException b:0 o:gestion\n";
  sCode += sAfficheQB("HLitRecherchePremier", 2, {sFichier, "PushStrW \"Inconnue\"", Liste("Beta", "Nice")});
  sCode += "    PushInt 1\n    Return\ngestion:\n    InstructionException b:4\n";
  sCode += sAfficheQB("HErreurInfo", 1, {});
  sCode += sAfficheQB("HErreur", 1, {});
  sCode += "    InstructionException b:5\n    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  const std::string sAttendu = "1\r\n502\r\n1\r\n501\r\n0\r\n0\r\n1\r\n1\r\n";
  ASSERT_EQ(st.sSortie.substr(0, sAttendu.size()), sAttendu) << st.sSortie;
  EXPECT_EQ(st.sSortie.substr(sAttendu.size()),
            "The item Inconnue is not an item of table Client.\r\n70202\r\nexit code 0\n");
}

// A call of an engine function whose answer is dropped.
std::string sAppelQB7(const std::string& sFonction, int nSyntaxe, const std::vector<std::string>& tabArguments) {
  std::string s = "    PushVoid\n";
  for (const std::string& a : tabArguments) s += "    " + a + "\n";
  s += "    PushInt " + std::to_string(tabArguments.size()) + "\n";
  s += "    FonctionQB " + sFonction + " " + std::to_string(nSyntaxe) + " 0\n";
  return s;
}

// A text printed.
std::string sAfficheTexte(const std::string& sTexte) {
  return "    PushVoid\n    PushStrW \"" + sTexte + "\"\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
}

// The application's items of Commande (its direct references 0 and 1),
// and the loop that fills records nDebut to nFin through them: ID the
// number, Libelle "L" and the number's last digit, each added by HAjoute.
constexpr const char* kAPPLICATION_RUBRIQUES =
    ".locale i I4\n.locale n I4\n"
    ".direct 2 \"Commande\" \"IDCommande\"\n.direct 2 \"Commande\" \"Libelle\"\n";

std::string sRemplit(int nDebut, int nFin, const std::string& x = "") {
  const std::string sFichier = "PushStrW \"Commande\"";
  std::string s = "    PushInt " + std::to_string(nDebut) + "\n    StoVarLoc i\n";
  s += "boucle" + x + ":\n    PushVarLocI4 i\n    PushInt " + std::to_string(nFin) + "\n";
  s += "    AboveI4_If corps" + x + "\n    Jump rempli" + x + "\n";
  s += "corps" + x + ":\n" + sAppelQB7("HRAZ", 1, {sFichier});
  s += "    PushVarLocI4 i\n    FindDirect w:0\n    StoVar\n";
  s += "    PushStrW \"L\"\n    PushVarLocI4 i\n    PushInt 10\n    ModuloI4\n    Add\n    FindDirect w:1\n    StoVar\n";
  s += sAppelQB7("HAjoute", 1, {sFichier});
  s += "    IncVarLocI4 i\n    Jump boucle" + x + "\nrempli" + x + ":\n";
  return s;
}

// The application creates the file, writes its 1,000 records itself with
// HAjoute through the items of the file's buffer, then counts them along
// the key, reads the count of the file and finds one by its key.
TEST_F(ApplicationQB7, AnApplicationWritesAThousandRecordsItselfAndReadsThemBack) {
  const std::string sFichier = "PushStrW \"Commande\"";
  std::string sCode = kAPPLICATION_RUBRIQUES;
  sCode += sAfficheQB("HCreationSiInexistant", 1, {sFichier});
  sCode += sRemplit(1, 1000);
  sCode += "    PushInt 0\n    StoVarLoc n\n";
  sCode += "    " + sFichier + "\n    PushStrW \"IDCommande\"\n    ParcoursAuto b:0 j:compte\n";
  sCode += "parcours:\n    IncVarLocI4 n\n    ParcoursAuto b:7 j:parcours\ncompte:\n";
  sCode += "    PushVoid\n    PushStrW \"count \"\n    PushVarLocI4 n\n    Add\n    PushInt 1\n"
           "    Fonction dbgSortieStandard 0 0\n";
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDCommande\"", "PushInt 734"});
  sCode += "    PushVoid\n    FindDirect w:1\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie, "1\r\ncount 1000\r\n1000\r\n1\r\nL4\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0);
}

// Procedures of the application run as the triggers of its modification
// and deletion, before and after the write; switched off, a deletion runs
// none; HNbEnr counts what stays.
TEST_F(ApplicationQB7, AnApplicationModifiesAndDeletesUnderItsOwnTriggers) {
  const std::string sFichier = "PushStrW \"Commande\"";
  const std::string sCle = "PushStrW \"IDCommande\"";
  std::string sCode = kAPPLICATION_RUBRIQUES;
  sCode += sAppelQB7("HCreationSiInexistant", 1, {sFichier});
  sCode += sRemplit(1, 10);
  sCode += sAfficheQB("HDecritTrigger", 0, {sFichier, "PushStrW \"HModifie,HSupprime\"", "PushStrW \"TrigAvant\"",
                                             "PushInt 1"});
  sCode += sAfficheQB("HDecritTrigger", 0, {sFichier, "PushStrW \"*\"", "PushStrW \"TrigApres\"", "PushInt 2"});
  sCode += sAfficheQB("HListeTrigger", 2, {sFichier});
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, sCle, "PushInt 3"});
  sCode += "    PushStrW \"changed\"\n    FindDirect w:1\n    StoVar\n";
  sCode += sAfficheTexte("modify");
  sCode += sAppelQB7("HModifie", 2, {sFichier});
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, sCle, "PushInt 4"});
  sCode += sAfficheTexte("delete");
  sCode += sAppelQB7("HSupprime", 2, {sFichier});
  sCode += sAfficheQB("HGereTrigger", 0, {"PushInt 0"});
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, sCle, "PushInt 5"});
  sCode += sAfficheTexte("delete without triggers");
  sCode += sAppelQB7("HSupprime", 2, {sFichier});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, sCle, "PushInt 3"});
  sCode += "    PushVoid\n    FindDirect w:1\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  sCode += "    PushInt 0\n    Return";
  const std::string sProcedures = ".traitement TrigAvant objet=0x701 code=0x20005\n" + sAfficheTexte("before") +
                                  "    Leave\n"
                                  ".traitement TrigApres objet=0x702 code=0x20005\n" +
                                  sAfficheTexte("after") + "    Leave\n";
  const STSortieHote st = stLance(sCode, sProcedures);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie,
            "1\r\n1\r\n"
            "Commande\tTrigAvant\tHModifie\tA\t1\r\nCommande\tTrigAvant\tHSupprime\tA\t1\r\n"
            "Commande\tTrigApres\tHModifie\tP\t1\r\nCommande\tTrigApres\tHAjoute\tP\t1\r\n"
            "Commande\tTrigApres\tHSupprime\tP\t1\r\nCommande\tTrigApres\tHEcrit\tP\t1\r\n"
            "Commande\tTrigApres\tHRaye\tP\t1\r\n"
            "modify\r\nbefore\r\nafter\r\ndelete\r\nbefore\r\nafter\r\n1\r\ndelete without triggers\r\n8\r\n"
            "changed\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0);
}

// An item of the application's Record r: its value on the stack below
// written to it, or its value pushed.
std::string sEcritRubriqueR(const std::string& sValeur, const std::string& sRubrique) {
  return "    " + sValeur + "\n    PushVarLoc r\n    PushStrW \"" + sRubrique + "\"\n    FindIndirection\n    StoVar\n";
}
std::string sAfficheRubrique(const std::string& sRecord, const std::string& sRubrique) {
  return "    PushVoid\n    PushVarLoc " + sRecord + "\n    PushStrW \"" + sRubrique +
         "\"\n    FindIndirection\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
}

// The application fills a Record variable declared on the file, adds it
// (the file gives its automatic identifier), finds it by its key into
// another Record, modifies it from that Record and deletes it, under its
// own before and after triggers, and counts what stays.
TEST_F(ApplicationQB7, AnApplicationWritesAFileThroughARecordUnderItsOwnTriggers) {
  const std::string sFichier = "PushStrW \"Commande\"";
  const std::string sCle = "PushStrW \"Libelle\"";
  std::string sCode =
      ".locale r ENREGISTREMENT description=Commande\n.locale s ENREGISTREMENT description=Commande\n"
      ".direct 2 \"Commande\" \"IDCommande\"\n.direct 2 \"Commande\" \"Libelle\"\n";
  sCode += sAppelQB7("HCreationSiInexistant", 1, {sFichier});
  // The two Records made as their declarations say (no argument).
  sCode += "    PushInt 0\n    PooComposante b:1 w:r\n    PushInt 0\n    PooComposante b:1 w:s\n";
  sCode += sAppelQB7("HDecritTrigger", 0, {sFichier, "PushStrW \"HAjoute,HModifie,HSupprime\"",
                                           "PushStrW \"TrigAvant\"", "PushInt 1"});
  sCode += sAppelQB7("HDecritTrigger", 0, {sFichier, "PushStrW \"HAjoute,HModifie,HSupprime\"",
                                           "PushStrW \"TrigApres\"", "PushInt 2"});
  sCode += sEcritRubriqueR("PushStrW \"first\"", "Libelle");
  sCode += sAfficheTexte("add");
  sCode += sAfficheQB("HAjoute", 3, {sFichier, "PushVarLoc r"});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  // Found by its key, the file's record copied into the other Record with
  // its automatic identifier (0x800).
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, sCle, "PushStrW \"first\""});
  sCode += sAfficheQB("HCopieEnreg", 23, {"PushVarLoc s", sFichier, "PushInt 2048"});
  sCode += sAfficheRubrique("s", "IDCommande");
  sCode += sAfficheRubrique("s", "Libelle");
  // Modified from that Record: its values copied into the file's buffer.
  sCode += "    PushStrW \"second\"\n    PushVarLoc s\n    PushStrW \"Libelle\"\n    FindIndirection\n    StoVar\n";
  sCode += sAfficheQB("HCopieEnreg", 16, {sFichier, "PushVarLoc s"});
  sCode += sAfficheTexte("modify");
  sCode += sAfficheQB("HModifie", 2, {sFichier});
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, sCle, "PushStrW \"second\""});
  sCode += "    PushVoid\n    FindDirect w:0\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  sCode += sAfficheTexte("delete");
  sCode += sAfficheQB("HSupprime", 2, {sFichier});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, sCle, "PushStrW \"second\""});
  sCode += "    PushInt 0\n    Return";
  const std::string sProcedures = ".traitement TrigAvant objet=0x701 code=0x20005\n" + sAfficheTexte("before") +
                                  "    Leave\n"
                                  ".traitement TrigApres objet=0x702 code=0x20005\n" +
                                  sAfficheTexte("after") + "    Leave\n";
  const STSortieHote st = stLance(sCode, sProcedures);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie,
            "add\r\nbefore\r\nafter\r\n1\r\n1\r\n"
            "1\r\n1\r\n1\r\nfirst\r\n"
            "1\r\nmodify\r\nbefore\r\nafter\r\n1\r\n1\r\n1\r\n"
            "delete\r\nbefore\r\nafter\r\n1\r\n0\r\n0\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0);
}

// An application cancels a transaction and finds its records gone, then
// ends one and finds them kept.
TEST_F(ApplicationQB7, AnApplicationCancelsOneTransactionAndEndsAnother) {
  const std::string sFichier = "PushStrW \"Commande\"";
  std::string sCode = kAPPLICATION_RUBRIQUES;
  sCode += sAppelQB7("HCreationSiInexistant", 1, {sFichier});
  sCode += sAfficheQB("HTransactionDebut", 0, {});
  sCode += sRemplit(1, 3);
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheQB("HTransactionAnnule", 0, {});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheQB("HTransactionDebut", 0, {});
  sCode += sRemplit(4, 5, "2");
  sCode += sAfficheQB("HTransactionFin", 0, {});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDCommande\"", "PushInt 5"});
  sCode += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDCommande\"", "PushInt 2"});
  sCode += sAfficheQB("HTransactionInterrompue", 0, {});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie, "1\r\n3\r\n1\r\n0\r\n1\r\n1\r\n2\r\n1\r\n0\r\n0\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0);
}

// An application killed by SIGKILL in a transaction leaves it interrupted:
// the next one is told so and undoes it, and what was ended stays.
TEST_F(ApplicationQB7, ATransactionOfAKilledApplicationIsReportedAndUndoneByTheNext) {
  const std::string sFichier = "PushStrW \"Commande\"";
  std::string sCode = kAPPLICATION_RUBRIQUES;
  sCode += sAppelQB7("HCreationSiInexistant", 1, {sFichier});
  sCode += sRemplit(1, 2);
  sCode += sAfficheQB("HTransactionDebut", 0, {});
  sCode += sRemplit(3, 6, "2");
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheTexte("ready");
  sCode += "attente:\n    Jump attente\n";
  const std::string sChemin = sEcritApplication(sCode);
  ASSERT_FALSE(sChemin.empty());
  const std::string sDossier = m_clDossier.sChemin();
  const std::string sSortie = sDossier + "/tuee.txt";
  {
    CProcessusEnfant clEnfant([&]() {
      if (std::freopen(sSortie.c_str(), "w", stdout) == nullptr) return 127;
      if (std::freopen((sDossier + "/tuee-erreur.txt").c_str(), "w", stderr) == nullptr) return 127;
      if (::chdir(sDossier.c_str()) != 0) return 127;
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      std::vector<std::string> tab = {VJRUN_PATH, "--dll", m_sBibliotheques, sChemin};
      std::vector<char*> argv;
      for (std::string& s : tab) argv.push_back(s.data());
      argv.push_back(nullptr);
      ::execv(VJRUN_PATH, argv.data());
      return 127;
    });
    ASSERT_TRUE(clEnfant.bLance());
    // The application in its transaction, its records written: it says so
    // and waits to be killed (two minutes at most on a loaded machine; the
    // wait on the child's report pipe ends at once when the host ended).
    bool bPret = false;
    for (int i = 0; i < 1200 && !bPret; ++i) {
      bPret = sLitFichier(sSortie).find("ready") != std::string::npos;
      if (!bPret) clEnfant.bAttendRapports(1, 100);
    }
    clEnfant.Tue();
    ASSERT_TRUE(bPret) << sLitFichier(sSortie) << sLitFichier(sDossier + "/tuee-erreur.txt");
    EXPECT_EQ(sLitFichier(sSortie), "1\r\n6\r\nready\r\n");
  }
  std::string sSuite = kAPPLICATION_RUBRIQUES;
  sSuite += sAfficheQB("HTransactionInterrompue", 0, {});
  sSuite += sAfficheQB("HTransactionAnnule", 0, {});
  sSuite += sAfficheQB("HTransactionInterrompue", 0, {});
  sSuite += sAfficheQB("HNbEnr", 1, {sFichier});
  sSuite += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDCommande\"", "PushInt 2"});
  sSuite += sAfficheQB("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDCommande\"", "PushInt 3"});
  sSuite += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sSuite);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie, "1\r\n1\r\n0\r\n2\r\n1\r\n0\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0);
}

// An application compares values of an item, reads the analysis's
// information and the file's full-text indexes, changes the file's
// structure to the analysis's, saves a record it changed, deletes every
// record, and is told that a file needs no synchronisation; the parameter
// list without a connection ends it with 73269.
TEST_F(ApplicationQB7, AnApplicationMaintainsAFileAndAsksAParameterListWithoutAConnection) {
  const std::string sFichier = "PushStrW \"Client\"";
  std::string sCode = ".direct 2 \"Client\" \"Ville\"\n";
  sCode += sAfficheQB("HSynchroniseFichier", 0, {sFichier});
  sCode += sAfficheQB("HErreur", 1, {});
  sCode += sAfficheQB("HCompareRubrique", 0, {sFichier, "PushStrW \"IDClient\"", "PushInt 7", "PushInt 12"});
  sCode += sAfficheQB("HCompareRubrique", 0, {sFichier, "PushStrW \"Nom\"", "PushStrW \"Beta\"",
                                               "PushStrW \"Alpha\""});
  sCode += sAfficheQB("HCompareRubrique", 0, {sFichier, "PushStrW \"Nom\"", "PushStrW \"Beta\"",
                                               "PushStrW \"Beta\""});
  sCode += sAfficheQB("HInfoAnalyse", 2, {});
  sCode += sAfficheQB("HListeIndexFullText", 0, {sFichier});
  sCode += sAfficheQB("HModifieStructure", 3, {sFichier});
  // The record of 501 read, its town changed and saved in place.
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDClient\"", "PushInt 501"});
  sCode += "    PushStrW \"Rome\"\n    FindDirect w:0\n    StoVar\n";
  sCode += sAfficheQB("HEnregistre", 0, {sFichier});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDClient\"", "PushInt 501"});
  sCode += "    PushVoid\n    FindDirect w:0\n    PushVar\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  sCode += sAfficheQB("HSupprimeTout", 0, {sFichier});
  sCode += sAfficheQB("HNbEnr", 1, {sFichier});
  sCode += sAfficheQB("HListeParametre", 1, {});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sSortie,
            "0\r\n0\r\n-1\r\n1\r\n0\r\nGA\r\n1\r\n\r\n1\r\n1\r\n3\r\nRome\r\n1\r\n0\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 4) << st.sErreur;
  EXPECT_NE(st.sErreur.find("HListeParametre"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("73269"), std::string::npos) << st.sErreur;
}

// The old trigger form describes a trigger and, without arguments, destroys
// every file's at both positions (the modification then runs none); a
// record's version read by its number, before and after a modification; a
// syntax declared without a body here is refused by the machine, naming the
// function.
TEST_F(ApplicationQB7, AnApplicationUsesTheLaterSyntaxesAndIsRefusedOneWithoutABody) {
  const std::string sFichier = "PushStrW \"Client\"";
  std::string sCode = ".direct 2 \"Client\" \"Ville\"\n";
  sCode += sAfficheQB("HDecritTrigger_55", 0, {sFichier, "PushStrW \"HModifie\"", "PushStrW \"TrigAvant\"",
                                                "PushInt 1"});
  sCode += sAfficheQB("HListeTrigger", 2, {sFichier});
  sCode += sAfficheQB("HDecritTrigger_55", 5, {});
  sCode += sAfficheQB("HListeTrigger", 2, {sFichier});
  sCode += sAfficheQB("HVersionEnreg", 0, {sFichier, "PushInt 2"});
  sCode += sAppelQB7("HLitRecherchePremier", 0, {sFichier, "PushStrW \"IDClient\"", "PushInt 501"});
  sCode += "    PushStrW \"Rome\"\n    FindDirect w:0\n    StoVar\n";
  sCode += sAppelQB7("HModifie", 2, {sFichier});
  sCode += sAfficheQB("HVersionEnreg", 0, {sFichier, "PushInt 2"});
  sCode += sAfficheQB("HDBIndex", 0, {"PushStrW \"x\""});
  sCode += "    PushInt 0\n    Return";
  const std::string sProcedures =
      ".traitement TrigAvant objet=0x701 code=0x20005\n" + sAfficheTexte("before") + "    Leave\n";
  const STSortieHote st = stLance(sCode, sProcedures);
  EXPECT_EQ(st.sSortie, "0\r\nClient\tTrigAvant\tHModifie\tA\t1\r\n0\r\n\r\n1\r\n2\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 4) << st.sErreur;
  EXPECT_NE(st.sErreur.find("HDBIndex"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("5005"), std::string::npos) << st.sErreur;
}

// A record's date and version past the file's end: no date and version 0,
// without error; a negative number is refused with the reads' error.
TEST_F(ApplicationQB7, AnApplicationAsksTheDateAndVersionOfARecordTheFileDoesNotHold) {
  const std::string sFichier = "PushStrW \"Client\"";
  std::string sCode;
  sCode += sAfficheQB("HVersionEnreg", 0, {sFichier, "PushInt 2"});
  sCode += sAfficheQB("HVersionEnreg", 0, {sFichier, "PushInt 999"});
  sCode += sAfficheQB("HDateEnreg", 0, {sFichier, "PushInt 999"});
  sCode += sAfficheQB("HErreur", 1, {});
  sCode += sAfficheQB("HVersionEnreg", 0, {sFichier, "PushInt -1"});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode, "");
  EXPECT_EQ(st.sSortie, "1\r\n0\r\n\r\n0\r\nexit code 0\n") << st.sErreur;
  EXPECT_NE(st.sErreur.find("72304"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("-1"), std::string::npos) << st.sErreur;
}

// The application's procedure that handles server calls.
std::string sProcedureGestionnaire() {
  return ".traitement Gestionnaire objet=0x701 code=0x20005\n" + sAfficheTexte("call") + "    Leave\n";
}

// The handler of server calls is named by a general text: an application
// names one of its procedures, removes it, then names one it does not have,
// which the engine names in its error.
TEST_F(ApplicationQB7, AnApplicationNamesTheProcedureThatHandlesServerCalls) {
  std::string sCode;
  sCode += sAfficheQB("HSurAppelServeur", 1, {"PushInt 1", "PushStrW \"Gestionnaire\""});
  sCode += sAfficheQB("HSurAppelServeur", 0, {"PushInt 1"});
  sCode += sAfficheQB("HSurAppelServeur", 1, {"PushInt 1", "PushStrW \"ProcedureAbsente\""});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode, sProcedureGestionnaire());
  EXPECT_EQ(st.sSortie, "1\r\n1\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 4) << st.sErreur;
  EXPECT_NE(st.sErreur.find("ProcedureAbsente"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("72320"), std::string::npos) << st.sErreur;
}

// An application may end with its handler of server calls still named: the
// machine's shutdown frees the procedure's delegate once, cleanly.
TEST_F(ApplicationQB7, AnApplicationEndsWithItsServerCallHandlerStillNamed) {
  std::string sCode;
  sCode += sAfficheQB("HSurAppelServeur", 1, {"PushInt 1", "PushStrW \"Gestionnaire\""});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode, sProcedureGestionnaire());
  EXPECT_EQ(st.sSortie, "1\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0) << st.sErreur;
}

// The conversions write the number's bytes into the application's own
// 8-bit string, given by reference as compiled code gives a variable: the
// string replaced by exactly those bytes (printable ones here), the answer
// true; the variable's old text gone. A string of a fixed capacity, which
// has no string to replace, is refused naming the parameter.
TEST_F(ApplicationQB7, AnApplicationConvertsNumbersIntoItsOwnStringVariable) {
  std::string sCode = ".locale s DSTRA\n.locale f DSTRA/20\n    PushStrA \"ancien\"\n    StoVarLoc s\n";
  sCode += "    PushStrA \"fixe\"\n    StoVarLoc f\n";
  const std::string sAfficheS = "    PushVoid\n    PushVarLoc s\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  const struct {
    const char* pszFonction;
    int nValeur;
  } kCAS[] = {{"HConvertL", 0x44434241}, {"HConvertU", 0x4645}, {"HConvertE", 0x14847}, {"HConvertC", 0x149},
              {"HConvertV", 0x4A}};
  for (const auto& c : kCAS) {
    sCode += sAfficheQB(c.pszFonction, 0, {"FindVarLoc 0 s", "PushInt " + std::to_string(c.nValeur)});
    sCode += sAfficheS;
  }
  sCode += sAfficheQB("HConvertL", 0, {"FindVarLoc 0 f", "PushInt 1145258561"});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sSortie, "1\r\nABCD\r\n1\r\nEF\r\n1\r\nGH\r\n1\r\nI\r\n1\r\nJ\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 4) << st.sErreur;
  EXPECT_NE(st.sErreur.find("HConvertL"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("parameter 1"), std::string::npos) << st.sErreur;
}

#else

TEST(ApplicationQB7, TheBuildGivesThePathOfTheHost) { FAIL() << "VJRUN_PATH not defined"; }

#endif

}  // namespace

}  // namespace vj::test
