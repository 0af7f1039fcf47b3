// An assembled application run by the host runs SQL text through the
// engine's language functions: the engine loads the built SQL library,
// whose query manager (object 30) parses, places and plans each statement
// on the data files the test wrote first.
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

#if defined(VJRUN_PATH) && defined(VJ_SQL_PATH) && defined(VJ_UNI_PATH)

constexpr const char* kAPPLICATION_ANALYSE =
    "analyse A guid=GA generation=1\n"
    "table Client id=1 guid=G1 guidanalyse=GA abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 guid=0123456789ABCDEF0123456789ABC111 type=5 taille=4 cle=1\n"
    "rubrique Client Nom id=12 guid=0123456789ABCDEF0123456789ABC112 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 guid=0123456789ABCDEF0123456789ABC113 type=2 taille=20\n"
    "rubrique Client NomVille id=14 guid=0123456789ABCDEF0123456789ABC114 type=2 taille=50 cle=2 "
    "composantes=256,512\n"
    "table Commande id=2 guid=G2 guidanalyse=GA abr=CO physique=commande typebase=100\n"
    "rubrique Commande IDCommande id=21 guid=0123456789ABCDEF0123456789ABC121 type=24 taille=8 cle=1\n"
    "rubrique Commande Libelle id=22 guid=0123456789ABCDEF0123456789ABC122 type=2 taille=20 cle=2\n"
    "rubrique Commande IDClient id=23 guid=0123456789ABCDEF0123456789ABC123 type=5 taille=4 cle=2\n"
    "rubrique Commande Montant id=24 guid=0123456789ABCDEF0123456789ABC124 type=5 taille=4\n";

class ApplicationSQL : public ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kAPPLICATION_ANALYSE));
    // Records 500 to 502, written and closed before the application runs.
    {
      CContext clContexte(1);
      PrepareContexte(clContexte, 1, L"a.vjd");
      CDataAccess* pcl = clContexte.xpclGetUserDataAccess(L"Client");
      pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
      const char* apszNom[] = {"Alpha", "Beta", "Beta"};
      const char* apszVille[] = {"Paris", "Lyon", "Nice"};
      for (int i = 0; i < 3; ++i) {
        CAny clId = AnyEntier32(500 + i);
        CAny clNom = AnyTexte(CXYString<char>(apszNom[i]));
        CAny clVille = AnyTexte(CXYString<char>(apszVille[i]));
        pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
        pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
        pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
        pcl->vpclCastToTableAccess()->xHAjoute(0);
      }
      ASSERT_TRUE(clContexte.bHFerme(L"*"));
    }
    // The host's libraries: the machine and the engine side by side.
    m_sBibliotheques = m_clDossier.sChemin() + "/bin";
    ASSERT_EQ(::mkdir(m_sBibliotheques.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(VJ_MACHINE_PATH, (m_sBibliotheques + "/vj210vm.dylib").c_str()), 0);
    ASSERT_EQ(::symlink(VJ_DELIVERABLE_PATH, (m_sBibliotheques + "/vj210qb.dylib").c_str()), 0);
    ASSERT_EQ(::symlink(VJ_C14_PATH, (m_sBibliotheques + "/vj210c14.dylib").c_str()), 0);
    // The SQL library, which plans the queries of SQL text.
    ASSERT_EQ(::symlink(VJ_SQL_PATH, (m_sBibliotheques + "/vj210sql.dylib").c_str()), 0);
    ASSERT_EQ(::symlink(VJ_UNI_PATH, (m_sBibliotheques + "/vj210uni.dylib").c_str()), 0);
  }
  // Runs an application whose initialisation code is sCode, on the analysis
  // of the folder, with the further treatments sAutres; its outputs.
  STSortieHote stLance(const std::string& sCode, const std::string& sAutres = "") {
    const std::string sChemin = sEcritApplication(sCode, sAutres);
    if (sChemin.empty()) return {};
    // The host ends without unloading the libraries it loaded: what they
    // still hold then is no leak of the run, so the host is run without
    // the leak report.
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    const std::string sAsan = pszAsan != nullptr ? pszAsan : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The application's data lie in the folder it runs in.
    char szAvant[4096] = {};
    EXPECT_NE(::getcwd(szAvant, sizeof szAvant), nullptr);
    EXPECT_EQ(::chdir(m_clDossier.sChemin().c_str()), 0);
    STSortieHote stSortie = stLanceHote(VJRUN_PATH, {"--dll", m_sBibliotheques, sChemin}, m_clDossier.sChemin());
    EXPECT_EQ(::chdir(szAvant), 0);
    if (pszAsan != nullptr) {
      setenv("ASAN_OPTIONS", sAsan.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
    return stSortie;
  }
  // The application written into the folder ("" when it could not be).
  std::string sEcritApplication(const std::string& sCode, const std::string& sAutres = "") {
    const std::string sTexte =
        ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n" + sCode +
        "\n.traitement Fermeture objet=0 code=0x30002\n PushInt 0\n Return\n" + sAutres;
    std::vector<u8> tabBloc;
    assembleur::STErreurAsm stErreur;
    const bool bAssemble = assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur);
    EXPECT_TRUE(bAssemble) << stErreur.sMessage;
    if (!bAssemble) return "";
    STApplicationEcrite st;
    st.sBloc.assign(tabBloc.begin(), tabBloc.end());
    st.sAnalyse = L"a.vjd";
    const std::string sOctets = sBibliothequeApplication(st);
    const std::string sChemin = m_clDossier.sChemin() + "/APP.VJL";
    std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
    EXPECT_NE(pf, nullptr);
    if (pf == nullptr) return "";
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    return sChemin;
  }
  // The shared strings of the values written.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  std::string m_sBibliotheques;
};

// A call of an engine function whose answer is printed.
std::string sAfficheSQL(const std::string& sFonction, int nSyntaxe, const std::vector<std::string>& tabArguments) {
  std::string s = "    PushVoid\n    PushVoid\n";
  for (const std::string& a : tabArguments) s += "    " + a + "\n";
  s += "    PushInt " + std::to_string(tabArguments.size()) + "\n";
  s += "    FonctionQB " + sFonction + " " + std::to_string(nSyntaxe) + "\n";
  s += "    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  return s;
}

// The value of the application's direct reference n, printed.
std::string sAfficheDirect(int n) {
  return "    PushVoid\n    FindDirect w:" + std::to_string(n) + "\n    PushVar\n    PushInt 1\n"
         "    Fonction dbgSortieStandard 0 0\n";
}

// An INSERT, an UPDATE, then a SELECT of the rows as they are: each
// statement's success, then the SELECT's rows read through its items.
TEST_F(ApplicationSQL, AnApplicationInsertsUpdatesAndSelectsThroughTheSQLLibrary) {
  std::string sCode = ".direct 2 \"QS\" \"IDClient\"\n.direct 2 \"QS\" \"Ville\"\n";
  sCode += sAfficheSQL("HExecuteRequeteSQL", 1, {"PushStrW \"QI\"",
      "PushStrW \"INSERT INTO Client (IDClient, Nom, Ville) VALUES (503, 'Delta', 'Rome')\""});
  sCode += sAfficheSQL("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QU\"", "PushStrW \"UPDATE Client SET Ville = 'Oslo' WHERE IDClient = 501\""});
  sCode += sAfficheSQL("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QS\"", "PushStrW \"SELECT IDClient, Ville FROM Client ORDER BY IDClient\""});
  sCode += sAfficheSQL("HNbEnr", 1, {"PushStrW \"QS\""});
  sCode += sAfficheSQL("HLitPremier", 3, {"PushStrW \"QS\""});
  for (int i = 0; i < 4; ++i) {
    sCode += sAfficheDirect(0) + sAfficheDirect(1);
    sCode += sAfficheSQL("HLitSuivant", 3, {"PushStrW \"QS\""});
  }
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  EXPECT_EQ(st.sSortie,
            "1\r\n1\r\n1\r\n4\r\n1\r\n500\r\nParis\r\n1\r\n501\r\nOslo\r\n1\r\n502\r\nNice\r\n1\r\n"
            "503\r\nRome\r\n0\r\nexit code 0\n");
}

// A call of an engine function whose answer is dropped (or that has none).
std::string sAppelSQL(const std::string& sFonction, int nSyntaxe, const std::vector<std::string>& tabArguments) {
  std::string s = "    PushVoid\n";
  for (const std::string& a : tabArguments) s += "    " + a + "\n";
  s += "    PushInt " + std::to_string(tabArguments.size()) + "\n";
  s += "    FonctionQB " + sFonction + " " + std::to_string(nSyntaxe) + " 0\n";
  return s;
}

// The engine's own SQL connection on the application's analysis: SQLExec of
// a SELECT, then SQLPremier, SQLSuivant and SQLCol read its rows, each
// value as its text; an INSERT gives no rows; a text that does not parse
// leaves the query manager's error on the connection.
TEST_F(ApplicationSQL, TheEnginesOwnSQLConnectionRunsItsStatementsThroughTheSQLLibrary) {
  const std::string sQ = "PushStrW \"Q\"";
  std::string sCode;
  sCode += sAfficheSQL("SQLConnecte", 2,
                       {"PushStrW \"a.vjd\"", "PushStrW \"\"", "PushStrW \"\"", "PushStrW \"\"", "PushStrW \"QBSQL\""});
  sCode += sAfficheSQL("SQLExec", 0,
                       {"PushStrW \"INSERT INTO Client (IDClient, Nom, Ville) VALUES (503, 'Delta', 'Rome')\"",
                        "PushStrW \"I\""});
  sCode += sAfficheSQL("SQLExec", 0,
                       {"PushStrW \"SELECT IDClient, Nom FROM Client WHERE IDClient >= 501 ORDER BY IDClient\"", sQ});
  sCode += sAppelSQL("SQLPremier", 0, {sQ});
  for (int i = 0; i < 3; ++i) {
    sCode += sAfficheSQL("SQLCol", 0, {sQ, "PushInt 1"});
    sCode += sAfficheSQL("SQLCol", 0, {sQ, "PushInt 2"});
    sCode += sAppelSQL("SQLSuivant", 0, {sQ});
  }
  sCode += sAfficheSQL("SQLExec", 0, {"PushStrW \"SELECT FROM\"", "PushStrW \"E\""});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  EXPECT_EQ(st.sSortie, "1\r\n1\r\n1\r\n501\r\nBeta\r\n502\r\nBeta\r\n503\r\nDelta\r\n0\r\nexit code 0\n");
}

// The orders of each client, by a join grouped and sorted: the rows of
// QG (name, count, sum), each followed by the move to the next; the
// second move goes past the end.
std::string sAfficheCommandes() {
  std::string s = sAfficheSQL(
      "HExecuteRequeteSQL", 1,
      {"PushStrW \"QG\"",
       "PushStrW \"SELECT Client.Nom AS Nom, COUNT(*) AS N, SUM(Commande.Montant) AS S FROM Client JOIN Commande ON "
       "Client.IDClient = Commande.IDClient GROUP BY Client.Nom ORDER BY Client.Nom\""});
  s += sAfficheSQL("HLitPremier", 3, {"PushStrW \"QG\""});
  for (int i = 0; i < 2; ++i) {
    s += sAfficheDirect(0) + sAfficheDirect(1) + sAfficheDirect(2);
    s += sAfficheSQL("HLitSuivant", 3, {"PushStrW \"QG\""});
  }
  return s;
}

// Orders inserted and one changed by SQL text, then the orders of each
// client joined, grouped and sorted; a second run reads what the first
// wrote.
TEST_F(ApplicationSQL, AnApplicationGroupsTheOrdersOfEachClientAndASecondRunReadsThem) {
  const std::string sDirects = ".direct 2 \"QG\" \"Nom\"\n.direct 2 \"QG\" \"N\"\n.direct 2 \"QG\" \"S\"\n";
  std::string sCode = sDirects;
  sCode += sAfficheSQL("HCreationSiInexistant", 1, {"PushStrW \"Commande\""});
  sCode += sAfficheSQL("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QI\"",
                        "PushStrW \"INSERT INTO Commande (IDCommande, Libelle, IDClient, Montant) VALUES "
                        "(1, 'a', 500, 10), (2, 'b', 500, 15), (3, 'c', 502, 7), (4, 'd', 501, 1)\""});
  sCode += sAfficheSQL("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QU\"", "PushStrW \"UPDATE Commande SET Montant = 20 WHERE IDCommande = 2\""});
  sCode += sAfficheSQL("HNbEnr", 1, {"PushStrW \"Commande\""});
  sCode += sAfficheCommandes() + "    PushInt 0\n    Return";
  // Alpha 500 (10 + 20), Beta 501 (1) and Beta 502 (7) in one group.
  const std::string sLignes = "1\r\n1\r\nAlpha\r\n2\r\n30\r\n1\r\nBeta\r\n2\r\n8\r\n0\r\n";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  EXPECT_EQ(st.sSortie, "1\r\n1\r\n1\r\n4\r\n" + sLignes + "exit code 0\n");
  // The second run only reads.
  const STSortieHote st2 = stLance(sDirects + sAfficheCommandes() + "    PushInt 0\n    Return");
  EXPECT_EQ(st2.sErreur, "");
  EXPECT_EQ(st2.sSortie, sLignes + "exit code 0\n");
}

// A filter by a condition alone: the SQL library's filter (object 31)
// takes the condition, and the browse of the file through the key it
// chose gives only the records the whole condition keeps (the buffer keeps
// the last one past the end).
TEST_F(ApplicationSQL, AFilterByAConditionReachesTheSQLLibrarysFilter) {
  const std::string sFichier = "PushStrW \"Client\"";
  std::string sCode = ".direct 2 \"Client\" \"IDClient\"\n";
  sCode += sAfficheSQL("HFiltre", 3, {sFichier, "PushStrW \"Nom = 'Beta' AND Ville <> 'Lyon'\""});
  sCode += sAfficheSQL("HLitPremier", 3, {sFichier});
  for (int i = 0; i < 2; ++i) {
    sCode += sAfficheDirect(0);
    sCode += sAfficheSQL("HLitSuivant", 3, {sFichier});
  }
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  // The key Nom gives 501 and 502; the rest of the condition, which no key
  // gives, keeps 502 alone.
  EXPECT_EQ(st.sSortie, "Nom\r\n1\r\n502\r\n0\r\n502\r\n0\r\nexit code 0\n");
}

#endif

}  // namespace

}  // namespace vj::test
