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

#if defined(VJRUN_PATH) && defined(VJ_SQL_PATH) && defined(VJ_UNI_PATH)

// The orders' client and amount besides.
const std::string kAPPLICATION_ANALYSE = std::string(kANALYSE_CLIENTS_COMMANDES) +
    "rubrique Commande IDClient id=23 guid=0123456789ABCDEF0123456789ABC123 type=5 taille=4 cle=2\n"
    "rubrique Commande Montant id=24 guid=0123456789ABCDEF0123456789ABC124 type=5 taille=4\n";

class ApplicationSQL : public ApplicationHote {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareApplication(kAPPLICATION_ANALYSE.c_str(), true)); }
};

// The value of the application's direct reference n, printed.
std::string sAfficheDirect(int n) {
  return "    PushVoid\n    FindDirect w:" + std::to_string(n) + "\n    PushVar\n    PushInt 1\n"
         "    Fonction dbgSortieStandard 0 0\n";
}

// The first record of a file or query, then n moves to the next, each
// printing the read's success, then the direct references of tabDirects.
std::string sParcourt(const std::string& sFichier, int n, const std::vector<int>& tabDirects) {
  std::string s = sAfficheQB("HLitPremier", 3, {sFichier});
  for (int i = 0; i < n; ++i) {
    for (int nDirect : tabDirects) s += sAfficheDirect(nDirect);
    s += sAfficheQB("HLitSuivant", 3, {sFichier});
  }
  return s;
}

// An INSERT, an UPDATE, then a SELECT of the rows as they are: each
// statement's success, then the SELECT's rows read through its items.
TEST_F(ApplicationSQL, AnApplicationInsertsUpdatesAndSelectsThroughTheSQLLibrary) {
  std::string sCode = ".direct 2 \"QS\" \"IDClient\"\n.direct 2 \"QS\" \"Ville\"\n";
  sCode += sAfficheQB("HExecuteRequeteSQL", 1, {"PushStrW \"QI\"",
      "PushStrW \"INSERT INTO Client (IDClient, Nom, Ville) VALUES (503, 'Delta', 'Rome')\""});
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QU\"", "PushStrW \"UPDATE Client SET Ville = 'Oslo' WHERE IDClient = 501\""});
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QS\"", "PushStrW \"SELECT IDClient, Ville FROM Client ORDER BY IDClient\""});
  sCode += sAfficheQB("HNbEnr", 1, {"PushStrW \"QS\""});
  sCode += sParcourt("PushStrW \"QS\"", 4, {0, 1});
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
  sCode += sAfficheQB("SQLConnecte", 2,
                       {"PushStrW \"a.vjd\"", "PushStrW \"\"", "PushStrW \"\"", "PushStrW \"\"", "PushStrW \"QBSQL\""});
  sCode += sAfficheQB("SQLExec", 0,
                       {"PushStrW \"INSERT INTO Client (IDClient, Nom, Ville) VALUES (503, 'Delta', 'Rome')\"",
                        "PushStrW \"I\""});
  sCode += sAfficheQB("SQLExec", 0,
                       {"PushStrW \"SELECT IDClient, Nom FROM Client WHERE IDClient >= 501 ORDER BY IDClient\"", sQ});
  sCode += sAppelSQL("SQLPremier", 0, {sQ});
  for (int i = 0; i < 3; ++i) {
    sCode += sAfficheQB("SQLCol", 0, {sQ, "PushInt 1"});
    sCode += sAfficheQB("SQLCol", 0, {sQ, "PushInt 2"});
    sCode += sAppelSQL("SQLSuivant", 0, {sQ});
  }
  sCode += sAfficheQB("SQLExec", 0, {"PushStrW \"SELECT FROM\"", "PushStrW \"E\""});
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
  std::string s = sAfficheQB(
      "HExecuteRequeteSQL", 1,
      {"PushStrW \"QG\"",
       "PushStrW \"SELECT Client.Nom AS Nom, COUNT(*) AS N, SUM(Commande.Montant) AS S FROM Client JOIN Commande ON "
       "Client.IDClient = Commande.IDClient GROUP BY Client.Nom ORDER BY Client.Nom\""});
  s += sParcourt("PushStrW \"QG\"", 2, {0, 1, 2});
  return s;
}

// Orders inserted and one changed by SQL text, then the orders of each
// client joined, grouped and sorted; a second run reads what the first
// wrote.
TEST_F(ApplicationSQL, AnApplicationGroupsTheOrdersOfEachClientAndASecondRunReadsThem) {
  const std::string sDirects = ".direct 2 \"QG\" \"Nom\"\n.direct 2 \"QG\" \"N\"\n.direct 2 \"QG\" \"S\"\n";
  std::string sCode = sDirects;
  sCode += sAfficheQB("HCreationSiInexistant", 1, {"PushStrW \"Commande\""});
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QI\"",
                        "PushStrW \"INSERT INTO Commande (IDCommande, Libelle, IDClient, Montant) VALUES "
                        "(1, 'a', 500, 10), (2, 'b', 500, 15), (3, 'c', 502, 7), (4, 'd', 501, 1)\""});
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QU\"", "PushStrW \"UPDATE Commande SET Montant = 20 WHERE IDCommande = 2\""});
  sCode += sAfficheQB("HNbEnr", 1, {"PushStrW \"Commande\""});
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

// The application makes its table by CREATE TABLE and writes inside
// transactions: what COMMIT ends stays, what ROLLBACK ends goes.
TEST_F(ApplicationSQL, AnApplicationCreatesItsTableAndWritesInsideATransaction) {
  std::string sCode;
  for (const char* psz : {"CREATE TABLE Note (id INT, texte VARCHAR(20), PRIMARY KEY (id))", "BEGIN",
                          "INSERT INTO Note (id, texte) VALUES (1, 'un'), (2, 'deux')", "COMMIT", "BEGIN",
                          "INSERT INTO Note (id, texte) VALUES (3, 'trois')", "ROLLBACK"})
    sCode += sAfficheQB("HExecuteRequeteSQL", 1, {"PushStrW \"Q\"", std::string("PushStrW \"") + psz + "\""});
  sCode += sAfficheQB("HNbEnr", 1, {"PushStrW \"Note\""}) + "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie, "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n2\r\nexit code 0\n");
}

// A filter by a condition alone: the SQL library's filter (object 31)
// takes the condition, and the browse of the file through the key it
// chose gives only the records the whole condition keeps (the buffer keeps
// the last one past the end).
TEST_F(ApplicationSQL, AFilterByAConditionReachesTheSQLLibrarysFilter) {
  const std::string sFichier = "PushStrW \"Client\"";
  std::string sCode = ".direct 2 \"Client\" \"IDClient\"\n";
  sCode += sAfficheQB("HFiltre", 3, {sFichier, "PushStrW \"Nom = 'Beta' AND Ville <> 'Lyon'\""});
  sCode += sParcourt(sFichier, 2, {0});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  // The key Nom gives 501 and 502; the rest of the condition, which no key
  // gives, keeps 502 alone.
  EXPECT_EQ(st.sSortie, "Nom\r\n1\r\n502\r\n0\r\n502\r\n0\r\nexit code 0\n");
}

// The orders with a computed column, their amount doubled, that no record
// stores: the SQL library's expression of the analysis gives its value for
// each record read.
const std::string kAPPLICATION_ANALYSE_CALCULEE =
    kAPPLICATION_ANALYSE +
    "rubrique Commande Double id=25 guid=0123456789ABCDEF0123456789ABC125 type=5 taille=4 expression=Montant*2\n";

class ApplicationSQLCalculee : public ApplicationHote {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareApplication(kAPPLICATION_ANALYSE_CALCULEE.c_str(), true)); }
  // The table made, then three orders of 10, 15 and 7 written by SQL text.
  static std::string sCreeTroisCommandes() {
    return sAfficheQB("HCreationSiInexistant", 1, {"PushStrW \"Commande\""}) +
           sAfficheQB("HExecuteRequeteSQL", 1,
                         {"PushStrW \"QI\"",
                          "PushStrW \"INSERT INTO Commande (IDCommande, Libelle, IDClient, Montant) VALUES "
                          "(1, 'a', 500, 10), (2, 'b', 500, 15), (3, 'c', 502, 7)\""});
  }
};

// Orders written by SQL text, then their computed column read by the
// language record by record, by an SQL SELECT as a column and in its
// condition.
TEST_F(ApplicationSQLCalculee, AComputedColumnEvaluatesThroughTheSQLLibrarysExpression) {
  std::string sCode = ".direct 2 \"Commande\" \"IDCommande\"\n.direct 2 \"Commande\" \"Double\"\n"
                      ".direct 2 \"QS\" \"IDCommande\"\n.direct 2 \"QS\" \"Double\"\n";
  sCode += sCreeTroisCommandes();
  // The language: each record's value.
  sCode += sParcourt("PushStrW \"Commande\"", 3, {0, 1});
  // SQL: the column selected, and kept by the condition.
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QS\"",
                        "PushStrW \"SELECT IDCommande, Double FROM Commande WHERE Double > 15 ORDER BY IDCommande\""});
  sCode += sParcourt("PushStrW \"QS\"", 2, {2, 3});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  EXPECT_EQ(st.sSortie,
            "1\r\n1\r\n1\r\n1\r\n20\r\n1\r\n2\r\n30\r\n1\r\n3\r\n14\r\n0\r\n"
            "1\r\n1\r\n1\r\n20\r\n1\r\n2\r\n30\r\n0\r\nexit code 0\n");
}

// The computed column of a joined table, and summed by a grouping.
TEST_F(ApplicationSQLCalculee, AComputedColumnIsReadThroughAJoinAndSummedByAGrouping) {
  std::string sCode = ".direct 2 \"QJ\" \"Nom\"\n.direct 2 \"QJ\" \"Double\"\n"
                      ".direct 2 \"QG\" \"Nom\"\n.direct 2 \"QG\" \"S\"\n";
  sCode += sCreeTroisCommandes();
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QJ\"",
                        "PushStrW \"SELECT Client.Nom AS Nom, Commande.Double AS Double FROM Client JOIN Commande ON "
                        "Client.IDClient = Commande.IDClient ORDER BY Double\""});
  sCode += sParcourt("PushStrW \"QJ\"", 3, {0, 1});
  sCode += sAfficheQB("HExecuteRequeteSQL", 1,
                       {"PushStrW \"QG\"",
                        "PushStrW \"SELECT Client.Nom AS Nom, SUM(Commande.Double) AS S FROM Client JOIN Commande ON "
                        "Client.IDClient = Commande.IDClient GROUP BY Client.Nom ORDER BY Client.Nom\""});
  sCode += sParcourt("PushStrW \"QG\"", 2, {2, 3});
  sCode += "    PushInt 0\n    Return";
  const STSortieHote st = stLance(sCode);
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  // Alpha's orders 20 and 30, Beta's (502) 14.
  EXPECT_EQ(st.sSortie,
            "1\r\n1\r\n1\r\n1\r\nBeta\r\n14\r\n1\r\nAlpha\r\n20\r\n1\r\nAlpha\r\n30\r\n0\r\n"
            "1\r\n1\r\nAlpha\r\n50\r\n1\r\nBeta\r\n14\r\n0\r\nexit code 0\n");
}

#endif

}  // namespace

}  // namespace vj::test
