// SELECT statements parsed from SQL text, checked by the run-time binder,
// analysed and run to their last row on real files: the statement's chain
// of engine accesses (WHERE part by the cost-based planner, grouping
// access, union access), read row by row, value by value.
#include <gtest/gtest.h>

#include <thread>

#include "sql/manager/CRequeteManager.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/SelectSurFichiers.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

using CRequeteSelectExecutionTest = test::CTestSelectSurFichiers;

TEST_F(CRequeteSelectExecutionTest, ConditionsOnOneTableGiveTheirRows) {
  struct {
    const wchar_t* pszTexte;
    std::vector<const wchar_t*> tabItems;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT id, nom FROM C WHERE id = 3", {L"id", L"nom"}, "3,bruno"},
      {L"SELECT id FROM C WHERE id >= 2 AND id < 4", {L"id"}, "2;3"},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%'", {L"nom"}, "abby;abel;abner"},
      {L"SELECT id FROM C WHERE id IN (5, 1, 9)", {L"id"}, "1;5"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.pszTexte);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sPrepare(st.pszTexte), "");
    EXPECT_EQ(sLignesTriees(st.tabItems), st.pszAttendu);
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

struct STCas {
  const wchar_t* pszTexte;
  std::vector<const wchar_t*> tabItems;
  const char* pszAttendu;
  bool bOrdre;  // the rows in the order read
};

class CRequeteSelectExecutionCasTest : public CRequeteSelectExecutionTest {
 protected:
  void Verifie(const STCas& st) {
    const std::wstring sTexte(st.pszTexte);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sPrepare(st.pszTexte), "");
    EXPECT_EQ(st.bOrdre ? sLignes(st.tabItems) : sLignesTriees(st.tabItems), st.pszAttendu);
  }
};

TEST_F(CRequeteSelectExecutionCasTest, JoinsGiveTheirRows) {
  const STCas tab[] = {
      {L"SELECT C.nom, K.montant FROM C INNER JOIN K ON C.id = K.client WHERE K.montant > 4",
       {L"nom", L"montant"}, "abel,5;abel,7;abner,11", false},
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON C.id = K.client WHERE C.id > 2",
       {L"id", L"num"}, "3,103;3,104;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.num = 102", {L"id", L"num"}, "2,102", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteSelectExecutionCasTest, GroupingDistinctAndPartialSelection) {
  const STCas tab[] = {
      {L"SELECT client, COUNT(*) AS n, SUM(montant) AS s FROM K GROUP BY client", {L"client", L"n", L"s"},
       "1,2,12;2,1,11;3,3,7", false},
      {L"SELECT client, COUNT(*) AS n FROM K GROUP BY client HAVING COUNT(*) > 1", {L"client", L"n"}, "1,2;3,3",
       false},
      {L"SELECT DISTINCT ville FROM C", {L"ville"}, "10;20;30", false},
      // Groups met in turn (the clients by id: towns 10, 20, 10, 30, 20).
      {L"SELECT ville, COUNT(*) AS n, MAX(id) AS m FROM C GROUP BY ville", {L"ville", L"n", L"m"},
       "10,2,3;20,2,5;30,1,4", false},
      // MIN through the grouping: one NULL row on no match.
      {L"SELECT MIN(id) AS m FROM C WHERE id > 99", {L"m"}, "NULL", false},
      {L"SELECT id FROM C ORDER BY id DESC", {L"id"}, "5;4;3;2;1", true},
      {L"SELECT DISTINCT ville FROM C ORDER BY ville", {L"ville"}, "10;20;30", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteSelectExecutionCasTest, TheKeyOfTheOrderBySparesTheSort) {
  ASSERT_EQ(sPrepare(L"SELECT nom FROM C ORDER BY nom"), "");
  EXPECT_EQ(m_bTri, 0);
  EXPECT_EQ(sLignes({L"nom"}), "abby;abel;abner;bruno;carla");
  CTString sCle;
  eSENSTRI eSens = kTRI_DESCENDANT;
  CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
  EXPECT_FALSE(m_pclSelect->xbRecupCleTri(&clCorrecteur, &sCle, &eSens));
  EXPECT_STREQ(sCle.pszGet(), L"nom");
  EXPECT_EQ(eSens, kTRI_ASCENDANT);
  // Not a key: a sort remains.
  ASSERT_EQ(sPrepare(L"SELECT ville FROM C ORDER BY ville"), "");
  EXPECT_EQ(m_bTri, 1);
  // Two tables: always.
  ASSERT_EQ(sPrepare(L"SELECT C.id FROM C, K WHERE C.id = K.client ORDER BY 1"), "");
  EXPECT_EQ(m_bTri, 1);
}

TEST_F(CRequeteSelectExecutionCasTest, ACompositeKeyGivesTheOrderForwardsOrBackwards) {
  const struct {
    const wchar_t* psz;
    signed char bTri;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT ville, nom FROM C ORDER BY ville, nom", 0, "10,abel;10,bruno;20,abby;20,abner;30,carla"},
      {L"SELECT ville, nom FROM C ORDER BY ville DESC, nom DESC", 0, "30,carla;20,abner;20,abby;10,bruno;10,abel"},
      // Directions that no reading of the key gives: a sort remains.
      {L"SELECT ville, nom FROM C ORDER BY ville, nom DESC", 1, nullptr},
      // A key shorter than the ORDER BY does not give its whole order.
      {L"SELECT ville, nom, id FROM C ORDER BY ville, nom, id", 1, nullptr},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sPrepare(st.psz), "");
    EXPECT_EQ(m_bTri, st.bTri);
    if (st.pszAttendu != nullptr) EXPECT_EQ(sLignes({L"ville", L"nom"}), st.pszAttendu);
  }
}

// The one group of aggregates without GROUP BY, made before the fill, is
// folded into by every row.
TEST_F(CRequeteSelectExecutionCasTest, AggregatesWithoutGroupByGiveOneRow) {
  const STCas tab[] = {
      {L"SELECT MAX(id) AS m FROM C", {L"m"}, "5", false},
      {L"SELECT COUNT(*) AS m FROM C", {L"m"}, "5", false},
      {L"SELECT MAX(id) AS m FROM C WHERE id < 3", {L"m"}, "2", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An aggregate over a computed text longer than 20 characters holds it
// whole: the argument item computed per record and MIN or MAX of it.
TEST_F(CRequeteSelectExecutionCasTest, AnAggregateOfALongComputedTextKeepsItWhole) {
  const STCas tab[] = {
      {L"SELECT MAX(nom || '12345678901234567890') AS m FROM C", {L"m"}, "carla12345678901234567890", false},
      {L"SELECT MIN(UPPER(nom) || '12345678901234567890') AS m FROM C", {L"m"}, "ABBY12345678901234567890",
       false},
      {L"SELECT ville, MAX(nom || '12345678901234567890') AS m FROM C GROUP BY ville", {L"ville", L"m"},
       "10,bruno12345678901234567890;20,abner12345678901234567890;30,carla12345678901234567890", false},
      {L"SELECT STRING_AGG(nom || '12345678901234567890', ',') AS m FROM C WHERE id = 1", {L"m"},
       "abel12345678901234567890", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Conditions on the leading components of the composite key (ville, nom):
// its range is built from the components' stored bytes.
TEST_F(CRequeteSelectExecutionCasTest, ConditionsOnTheComponentsOfACompositeKeyFindTheirRows) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE ville = 20", {L"id"}, "2;5", false},
      {L"SELECT id FROM C WHERE ville = 20 AND nom = 'abner'", {L"id"}, "2", false},
      {L"SELECT id FROM C WHERE ville = 10 AND nom >= 'b'", {L"id"}, "3", false},
      {L"SELECT id FROM C WHERE ville >= 20", {L"id"}, "2;4;5", false},
      {L"SELECT id FROM C WHERE ville = 10 AND nom LIKE 'ab%'", {L"id"}, "1", false},
      {L"SELECT nom FROM C WHERE ville = 20 ORDER BY nom", {L"nom"}, "abby;abner", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// MIN and MAX of a key: TOP 1 of the key's column in the written-back
// text, the aggregate's rows.
TEST_F(CRequeteSelectExecutionCasTest, MinAndMaxOfAKeyReadTheFirstEntryOfTheKey) {
  const struct {
    const wchar_t* psz;
    const char* pszTexte;  // null: not rewritten
    const char* pszLignes;
  } tab[] = {
      {L"SELECT MAX(id) AS m FROM C", "SELECT TOP 1 id AS m \r\nFROM C \r\nORDER BY 1 DESC ", "5"},
      {L"SELECT MIN(id) AS m FROM C WHERE id > 2", "SELECT TOP 1 id AS m \r\nFROM C \r\nWHERE ( id > 2 ) \r\nORDER BY 1 ", "3"},
      {L"SELECT MAX(nom) AS m FROM C", "SELECT TOP 1 nom AS m \r\nFROM C \r\nORDER BY 1 DESC ", "carla"},
      // No match: one NULL row, as the aggregate gives.
      {L"SELECT MAX(id) AS m FROM C WHERE id > 99", "SELECT TOP 1 id AS m \r\nFROM C \r\nWHERE ( id > 99 ) \r\nORDER BY 1 DESC ", "NULL"},
      // Not rewritten: HAVING, two aggregates, an expression, no key, a
      // grouping.
      {L"SELECT MAX(id) AS m FROM C HAVING MAX(id) > 9", nullptr, ""},
      {L"SELECT MIN(id) AS m, MAX(id) AS n FROM C", nullptr, "1"},
      {L"SELECT MAX(id + 1) AS m FROM C", nullptr, "6"},
      {L"SELECT MAX(ville) AS m FROM C", nullptr, "30"},
      {L"SELECT MAX(id) AS m FROM C GROUP BY ville", nullptr, "3;4;5"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sPrepare(st.psz, kMINMAX), "");
    EXPECT_EQ(m_pclSelect->bMinMaxOptimise(), st.pszTexte != nullptr);
    // Read through the key: no sort left.
    if (st.pszTexte != nullptr) EXPECT_EQ(m_bTri, 0);
    if (st.pszTexte != nullptr) EXPECT_EQ(this->sTexte(), st.pszTexte);
    EXPECT_EQ(sLignesTriees({L"m"}), st.pszLignes);
  }
}

// A UNION of SELECTs of one table: one SELECT DISTINCT whose WHERE is the
// OR of theirs.
TEST_F(CRequeteSelectExecutionCasTest, AUnionOfOneTableIsFoldedIntoOneSelect) {
  const struct {
    const wchar_t* psz;
    const char* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT id FROM C WHERE id = 1 UNION SELECT id FROM C WHERE id = 3",
       "SELECT DISTINCT id AS id \r\nFROM C \r\nWHERE ( ( id = 1 ) OR ( id = 3 ) ) ", "1;3"},
      {L"SELECT ville FROM C WHERE id < 3 UNION SELECT ville FROM C WHERE id > 3 UNION SELECT ville FROM C WHERE id = 3",
       // The members' conditions ORed left to right, as the run leaves them.
       "SELECT DISTINCT ville AS ville \r\nFROM C \r\nWHERE ( ( ( id < 3 ) OR ( id > 3 ) ) OR ( id = 3 ) ) ",
       "10;20;30"},
      // A member without condition: every row.
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C", "SELECT DISTINCT ville AS ville \r\nFROM C ",
       "10;20;30"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sPrepare(st.psz, kUNION), "");
    EXPECT_EQ(m_pclSelect->nGetNbUnion(), 0);
    EXPECT_EQ(this->sTexte(), st.pszTexte);
    EXPECT_EQ(sLignesTriees({st.psz[7] == L'i' ? L"id" : L"ville"}), st.pszLignes);
  }
  // Kept: UNION ALL, a partial selection, another table, another select
  // list, an aggregate.
  const wchar_t* tabGardes[] = {
      L"SELECT id FROM C WHERE id = 1 UNION ALL SELECT id FROM C WHERE id = 3",
      L"SELECT TOP 1 id FROM C WHERE id = 1 UNION SELECT id FROM C WHERE id = 3",
      L"SELECT id FROM C WHERE id = 1 UNION SELECT TOP 1 id FROM C WHERE id = 3",
      L"SELECT BOTTOM 1 id FROM C WHERE id = 1 UNION SELECT id FROM C WHERE id = 3",
      L"SELECT id FROM C WHERE id = 1 UNION SELECT BOTTOM 1 id FROM C WHERE id = 3",
      L"SELECT id FROM C WHERE id = 1 UNION SELECT num FROM K WHERE num = 100",
      L"SELECT id FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3",
      L"SELECT COUNT(*) FROM C WHERE id = 1 UNION SELECT COUNT(*) FROM C WHERE id = 3",
      L"SELECT id FROM C WHERE id = 1 UNION SELECT id FROM C T WHERE T.id = 3",
  };
  for (const wchar_t* psz : tabGardes) {
    const std::wstring sTexte(psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sParse(psz), "");
    m_pclSelect->vOptimiseUnion(m_piTM);
    EXPECT_EQ(m_pclSelect->nGetNbUnion(), 1);
    EXPECT_FALSE(m_pclSelect->bDistinct());
  }
}

// A FROM sub-query of plain rows is merged into the statement that reads
// it: one SELECT on its table, the WHERE the AND of both.
TEST_F(CRequeteSelectExecutionCasTest, AFromSubQueryIsMergedIntoItsStatement) {
  const struct {
    const wchar_t* psz;
    const char* pszTexte;  // null: kept
    const char* pszLignes;
  } tab[] = {
      {L"SELECT a FROM (SELECT id AS a, ville FROM C WHERE id > 1) s WHERE a < 5",
       "SELECT id AS a \r\nFROM C \r\nWHERE ( ( id < 5 ) AND ( id > 1 ) ) ", "2;3;4"},
      {L"SELECT s.a FROM (SELECT id AS a FROM C) s", "SELECT id AS a \r\nFROM C ", "1;2;3;4;5"},
      {L"SELECT a FROM (SELECT id AS a FROM C WHERE ville = 20) s", "SELECT id AS a \r\nFROM C \r\nWHERE ( ville = 20 ) ",
       "2;5"},
      // Kept: a grouping, DISTINCT, a partial selection.
      {L"SELECT v FROM (SELECT ville AS v, COUNT(*) AS n FROM C GROUP BY ville) s WHERE n > 1", nullptr, nullptr},
      {L"SELECT v FROM (SELECT DISTINCT ville AS v FROM C) s", nullptr, nullptr},
      {L"SELECT a FROM (SELECT TOP 2 id AS a FROM C) s", nullptr, nullptr},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sParse(st.psz), "");
    CCommandeSql* pcl = m_pclSelect->vpclMergeSubQuery();
    EXPECT_EQ(m_pclSelect->vpclGetTabSub().empty(), st.pszTexte != nullptr);
    // Kept, the sub-query stands for a statement that only shows its
    // columns.
    if (st.pszTexte == nullptr) {
      if (!m_pclSelect->vpclGetTabSub().empty())
        EXPECT_TRUE(pcl == m_pclSelect || pcl == m_pclSelect->vpclGetTabSub()[0]);
      continue;
    }
    EXPECT_EQ(pcl, static_cast<CCommandeSql*>(m_pclSelect));
    EXPECT_EQ(m_pclSelect->clGetFrom().pclGetTable(0)->pclGetSource(), nullptr);
    EXPECT_EQ(this->sTexte(), st.pszTexte);
    // The merged statement runs.
    ASSERT_EQ(sPrepare(st.psz, kFUSION), "");
    EXPECT_EQ(sLignesTriees({L"a"}), st.pszLignes);
  }
}

// FROM sub-queries beside other tables and inside joins are merged: an
// inner side's condition joins the ON condition (its rows with nulls
// stay), a kept side's the WHERE; several tables come in cross-joined;
// a sub-query in a sub-query comes in too.
TEST_F(CRequeteSelectExecutionCasTest, FromSubQueriesInJoinsAreMergedWithTheirRows) {
  const struct {
    const wchar_t* psz;
    std::vector<const wchar_t*> tabItems;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT C.nom, s.m FROM C, (SELECT client, montant AS m FROM K WHERE montant > 4) s WHERE C.id = s.client",
       {L"nom", L"m"}, "abel,5;abel,7;abner,11"},
      {L"SELECT C.id, s.n FROM C LEFT OUTER JOIN (SELECT num AS n, client FROM K WHERE montant > 4) s "
       L"ON C.id = s.client",
       {L"id", L"n"}, "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL"},
      {L"SELECT s.i, K.num FROM (SELECT id AS i FROM C WHERE ville = 10) s LEFT OUTER JOIN K ON s.i = K.client",
       {L"i", L"num"}, "1,100;1,101;3,103;3,104;3,105"},
      {L"SELECT C.id, s.n FROM C LEFT OUTER JOIN (SELECT X.num AS n, Y.client AS yc FROM K X, K Y "
       L"WHERE X.num = Y.num AND Y.montant > 4) s ON C.id = s.yc",
       {L"id", L"n"}, "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL"},
      {L"SELECT C.id, s.n FROM C INNER JOIN (SELECT num AS n, client FROM K WHERE montant < 3) s ON C.id = s.client",
       {L"id", L"n"}, "3,103;3,104"},
      {L"SELECT a FROM (SELECT b AS a FROM (SELECT id AS b FROM C WHERE id > 2) t WHERE b < 5) s", {L"a"}, "3;4"},
      // Its grouping entries, aggregates and HAVING read the tables too.
      {L"SELECT v, COUNT(*) AS n FROM (SELECT ville AS v FROM C WHERE id > 1) s GROUP BY v HAVING COUNT(*) > 1",
       {L"v", L"n"}, "20,2"},
      {L"SELECT v, MAX(i) AS m FROM (SELECT ville AS v, id AS i FROM C) s GROUP BY v", {L"v", L"m"},
       "10,3;20,5;30,4"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sParse(st.psz), "");
    EXPECT_EQ(m_pclSelect->vpclMergeSubQuery(), static_cast<CCommandeSql*>(m_pclSelect));
    EXPECT_TRUE(m_pclSelect->vpclGetTabSub().empty());
    for (int i = 0; i < m_pclSelect->vnGetNbTable(); ++i)
      EXPECT_EQ(m_pclSelect->clGetFrom().pclGetTable(i)->pclGetSource(), nullptr) << i;
    // The written-back text reads again to the same rows.
    const std::string sReecrit = this->sTexte();
    ASSERT_EQ(sPrepare(st.psz, kFUSION), "");
    EXPECT_EQ(sLignesTriees(st.tabItems), st.pszLignes);
    const std::wstring sW(sReecrit.begin(), sReecrit.end());
    ASSERT_EQ(sPrepare(sW.c_str()), "") << sReecrit;
    EXPECT_EQ(sLignesTriees(st.tabItems), st.pszLignes) << sReecrit;
  }
}

// MAX of a merged sub-query's key column reads the key's last entry, as
// over the table itself.
TEST_F(CRequeteSelectExecutionCasTest, MaxOverAMergedSubQueryReadsTheKey) {
  ASSERT_EQ(sPrepare(L"SELECT MAX(a) AS m FROM (SELECT id AS a FROM C WHERE ville = 20) s", kFUSION | kMINMAX), "");
  EXPECT_TRUE(m_pclSelect->bMinMaxOptimise());
  EXPECT_EQ(this->sTexte(), "SELECT TOP 1 id AS m \r\nFROM C \r\nWHERE ( ville = 20 ) \r\nORDER BY 1 DESC ");
  EXPECT_EQ(sLignesTriees({L"m"}), "5");
}

// The head of a union reads its FROM sub-query's tables; the members stay.
TEST_F(CRequeteSelectExecutionCasTest, AUnionsHeadMergesItsFromSubQuery) {
  ASSERT_EQ(sParse(L"SELECT a FROM (SELECT id AS a FROM C WHERE id < 3) s UNION SELECT num FROM K WHERE num > 104"),
            "");
  EXPECT_EQ(m_pclSelect->vpclMergeSubQuery(), static_cast<CCommandeSql*>(m_pclSelect));
  EXPECT_TRUE(m_pclSelect->vpclGetTabSub().empty());
  EXPECT_EQ(m_pclSelect->nGetNbUnion(), 1);
  EXPECT_EQ(this->sTexte(),
            "SELECT id AS a \r\nFROM C \r\nWHERE ( id < 3 ) \r\nUNION\r\nSELECT num AS num \r\nFROM K \r\n"
            "WHERE ( num > 104 ) ");
}

// Kept: a full join's sub-query with a condition, a statement whose WHERE
// has an outer-join mark, a merge that would pass 64 tables.
TEST_F(CRequeteSelectExecutionCasTest, SubQueriesThatCannotMergeStay) {
  std::wstring sLarge = L"SELECT T0.id FROM C T0";
  for (int i = 1; i < 63; ++i) sLarge += L", C T" + std::to_wstring(i);
  const std::wstring sPasse = sLarge + L", (SELECT X.id AS a FROM C X, K Y) s";
  const std::wstring sJuste = sLarge.substr(0, sLarge.rfind(L',')) + L", (SELECT X.id AS a FROM C X, K Y) s";
  const struct {
    std::wstring s;
    bool bFusion;
    int nPlus;  // the tables the merge adds
  } tab[] = {
      {L"SELECT C.id, s.n FROM C FULL OUTER JOIN (SELECT num AS n, client FROM K WHERE montant > 4) s "
       L"ON C.id = s.client",
       false, 0},
      {L"SELECT C.id, s.n FROM C FULL OUTER JOIN (SELECT num AS n, client FROM K) s ON C.id = s.client", true, 0},
      {L"SELECT C.id, s.n FROM C, (SELECT num AS n, client FROM K) s WHERE C.id = s.client (+)", false, 0},
      {L"SELECT C.id, s.n FROM C, (SELECT num AS n, client FROM K) s WHERE C.id = s.client", true, 0},
      {sPasse, false, 0},
      {sJuste, true, 1},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(std::string(st.s.begin(), st.s.end()).substr(0, 120));
    ASSERT_EQ(sParse(st.s.c_str()), "");
    const int nTables = m_pclSelect->vnGetNbTable();
    EXPECT_EQ(m_pclSelect->vpclMergeSubQuery(), static_cast<CCommandeSql*>(m_pclSelect));
    EXPECT_EQ(m_pclSelect->vpclGetTabSub().empty(), st.bFusion);
    EXPECT_EQ(m_pclSelect->vnGetNbTable(), nTables + st.nPlus);
  }
  // Nor under the rule-based optimiser, nor for an external database,
  // where the statement stays as written, even when it only shows the
  // sub-query's columns.
  for (const wchar_t* psz : {L"SELECT a FROM (SELECT id AS a FROM C) s",
                             L"SELECT v FROM (SELECT DISTINCT ville AS v FROM C) s"}) {
    for (const bool bExterne : {false, true}) {
      m_eVersion = bExterne ? eOptimiseurNouveau : eOptimiseurAncien;
      ASSERT_EQ(sParse(psz), "");
      if (bExterne) m_pclSelect->SetExterne(true);
      EXPECT_EQ(m_pclSelect->vpclMergeSubQuery(), static_cast<CCommandeSql*>(m_pclSelect));
      EXPECT_EQ(m_pclSelect->vpclGetTabSub().size(), 1u);
    }
  }
  m_eVersion = eOptimiseurNouveau;
}

// A statement that only shows the columns of its one FROM sub-query gives
// way to it: the sub-query takes the statement's order of columns, its
// names and its sort keys first.
TEST_F(CRequeteSelectExecutionCasTest, AStatementThatOnlyShowsItsSubQueryGivesWayToIt) {
  const struct {
    const wchar_t* psz;
    const char* pszTexte;  // null: the statement stays
  } tab[] = {
      {L"SELECT n, v FROM (SELECT ville AS v, COUNT(*) AS n FROM C GROUP BY ville) s ORDER BY n DESC, v",
       "SELECT COUNT( * ) AS n , ville AS v \r\nFROM C \r\nGROUP BY ville \r\nORDER BY 1 DESC , 2 "},
      {L"SELECT b AS a, a AS b FROM (SELECT DISTINCT id AS a, nom AS b FROM C) s",
       "SELECT DISTINCT nom AS a , id AS b \r\nFROM C "},
      {L"SELECT b, a FROM (SELECT TOP 2 id AS a, nom AS b FROM C) s", "SELECT TOP 2 nom AS b , id AS a \r\nFROM C "},
      {L"SELECT a FROM (SELECT id AS a FROM C WHERE id < 3 UNION SELECT num FROM K WHERE num > 104) s",
       "SELECT id AS a \r\nFROM C \r\nWHERE ( id < 3 ) \r\nUNION\r\nSELECT num AS num \r\nFROM K \r\nWHERE ( num > 104 ) "},
      // Stays: a condition, an expression, a column left out or shown
      // twice, a name the sub-query does not show, an order over a union or
      // over a partial selection (it would choose other rows).
      {L"SELECT v AS w FROM (SELECT DISTINCT ville AS v FROM C) s", nullptr},
      {L"SELECT b, a FROM (SELECT TOP 2 id AS a, nom AS b FROM C) s ORDER BY a", nullptr},
      {L"SELECT v FROM (SELECT DISTINCT ville AS v FROM C) s WHERE v > 10", nullptr},
      {L"SELECT v + 1 AS w FROM (SELECT DISTINCT ville AS v FROM C) s", nullptr},
      {L"SELECT v FROM (SELECT DISTINCT ville AS v, nom FROM C) s", nullptr},
      {L"SELECT v, v AS w FROM (SELECT DISTINCT ville AS v, nom AS w FROM C) s", nullptr},
      {L"SELECT a FROM (SELECT id AS a FROM C UNION SELECT num FROM K) s ORDER BY a", nullptr},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sParse(st.psz), "");
    CCommandeSql* pcl = m_pclSelect->vpclMergeSubQuery();
    if (st.pszTexte == nullptr) {
      EXPECT_EQ(pcl, static_cast<CCommandeSql*>(m_pclSelect));
      continue;
    }
    ASSERT_FALSE(m_pclSelect->vpclGetTabSub().empty());
    EXPECT_EQ(pcl, static_cast<CCommandeSql*>(m_pclSelect->vpclGetTabSub()[0]));
    EXPECT_EQ(m_pclSelect->clGetTri().nGetNb(), 0);
    CXYString<wchar_t> s;
    ASSERT_TRUE(pcl->bGetSQL(&s, 0));
    const std::wstring sW(s.pszGet());
    EXPECT_EQ(std::string(sW.begin(), sW.end()), st.pszTexte);
  }
}

// A context copy of a SELECT, run on another thread, gives the
// statement's rows: with HAVING, with DISTINCT.
TEST_F(CRequeteSelectExecutionCasTest, ACopyRunsOnAnotherThreadWithTheSameRows) {
  const struct {
    const wchar_t* psz;
    std::vector<const wchar_t*> tabItems;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT client, COUNT(*) AS n, SUM(montant) AS s FROM K GROUP BY client HAVING COUNT(*) > 1",
       {L"client", L"n", L"s"}, "1,2,12;3,3,7"},
      {L"SELECT DISTINCT ville FROM C WHERE id > 1", {L"ville"}, "10;20;30"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sPrepare(st.psz), "");
    EXPECT_EQ(sLignesTriees(st.tabItems), st.pszAttendu);
    ASSERT_EQ(sParse(st.psz), "");
    test::CCopiesContexte clCopies(17);
    CCommandeSql* pcl = m_pclSelect->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pcl, nullptr);
    pcl->dwAddRef();
    // The source goes before the copy runs.
    Libere();
    m_pclSelect = dynamic_cast<CRequeteSelect*>(pcl);
    ASSERT_NE(m_pclSelect, nullptr);
    std::string sLignesCopie;
    std::thread clThread([&] {
      try {
        CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
        m_pclSelect->Analyse(m_piTM);
        m_piResultat =
            m_pclSelect->xpclCreeDataAccess(L"R", CXYString<wchar_t>(st.psz), &clCorrecteur, 0x02, 0, &m_bTri);
        sLignesCopie = m_piResultat != nullptr ? sLignesTriees(st.tabItems) : "no access";
      } catch (...) {
        sLignesCopie = "thrown";
      }
    });
    clThread.join();
    EXPECT_EQ(sLignesCopie, st.pszAttendu);
  }
}

// The accesses the query manager hands a statement go with its copies: a
// context copy holds the copy the copy map has made of each (the engine's
// copy of an access is its own matter), a duplicate shares the FROM
// source's.
TEST_F(CRequeteSelectExecutionCasTest, CopiesCarryTheAccessesHandedToTheStatement) {
  ASSERT_EQ(sParse(L"SELECT id FROM C"), "");
  _CXErrorModule28 clErreur;
  IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
  IDataAccess* piAutre = m_piTM->vpiGetNewDataAccess(L"K", &clErreur);
  ASSERT_NE(pi, nullptr);
  ASSERT_NE(piAutre, nullptr);
  // The test's references, until the table manager closes them.
  pi->dwAddRef();
  piAutre->dwAddRef();
  m_pclSelect->SetDataAccessFrom(pi);
  m_pclSelect->SetDataAccessUnion(pi);
  {
    test::CCopiesContexte clCopies(17);
    clCopies.xAddElement(pi, piAutre);
    CCommandeSql* pcl = m_pclSelect->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pcl, nullptr);
    pcl->dwAddRef();
    auto* pclCopie = dynamic_cast<CRequeteSelect*>(pcl);
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_EQ(pclCopie->piGetDataAccessFrom(), piAutre);
    EXPECT_EQ(pclCopie->piGetDataAccessUnion(), piAutre);
    pcl->vTerm(1);
    pcl->dwRelease();
  }
  CRequeteSelect* pclDouble = m_pclSelect->xpclDuplique(0);
  pclDouble->dwAddRef();
  EXPECT_EQ(pclDouble->piGetDataAccessFrom(), pi);
  EXPECT_EQ(pclDouble->piGetDataAccessUnion(), nullptr);
  pclDouble->vTerm(1);
  pclDouble->dwRelease();
  m_pclSelect->SetDataAccessFrom(nullptr);
  m_pclSelect->SetDataAccessUnion(nullptr);
  m_piTM->CloseDataAccess(pi);
  m_piTM->CloseDataAccess(piAutre);
}

// A duplicate writes the statement's text and, checked again, gives its
// rows; it keeps the names its FROM entries and union know it by, so that
// a statement read through a FROM sub-query duplicates whole.
TEST_F(CRequeteSelectExecutionCasTest, ADuplicateWritesTheSameTextAndGivesTheSameRows) {
  const struct {
    const wchar_t* psz;
    std::vector<const wchar_t*> tabItems;
    const char* pszLignes;  // null: the text only
  } tab[] = {
      {L"SELECT client, COUNT(*) AS n FROM K WHERE num > 100 GROUP BY client HAVING COUNT(*) > 1 ORDER BY 1 DESC",
       {L"client", L"n"}, "3,3"},
      {L"SELECT v FROM (SELECT ville AS v, COUNT(*) AS n FROM C GROUP BY ville) s WHERE n > 1", {L"v"}, nullptr},
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON C.id = K.client WHERE C.id > 3", {L"id", L"num"},
       "4,NULL;5,NULL"},
      {L"SELECT id FROM C WHERE id = 1 UNION ALL SELECT num FROM K WHERE num = 100 ORDER BY 1", {L"id"}, nullptr},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sParse(st.psz), "");
    m_pclSelect->SetAlias(L"T");
    const std::string sSource = this->sTexte();
    CRequeteSelect* pclDouble = m_pclSelect->xpclDuplique(1);
    pclDouble->dwAddRef();
    EXPECT_STREQ(pclDouble->pszGetAlias(), L"T");
    EXPECT_EQ(pclDouble->nGetNbUnion(), m_pclSelect->nGetNbUnion());
    ASSERT_EQ(pclDouble->vpclGetTabSub().size(), m_pclSelect->vpclGetTabSub().size());
    for (std::size_t i = 0; i < pclDouble->vpclGetTabSub().size(); ++i)
      EXPECT_STREQ(pclDouble->vpclGetTabSub()[i]->pszGetAlias(), m_pclSelect->vpclGetTabSub()[i]->pszGetAlias());
    Libere();
    m_pclSelect = pclDouble;
    EXPECT_EQ(this->sTexte(), sSource);
    if (st.pszLignes == nullptr) continue;
    m_pclSelect->vSetTableManager(m_piTM);
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    ASSERT_TRUE(m_pclSelect->bVerification(&clCorrecteur));
    m_pclSelect->Analyse(m_piTM);
    m_piResultat = m_pclSelect->xpclCreeDataAccess(L"R", CXYString<wchar_t>(st.psz), &clCorrecteur, 0x02, 0, &m_bTri);
    ASSERT_NE(m_piResultat, nullptr);
    EXPECT_EQ(sLignesTriees(st.tabItems), st.pszLignes);
  }
}

// A column named through its table's alias is the select entry of that
// table's column: GROUP BY kk.client groups the selected kk.client, ORDER BY
// k1.montant sorts by the selected entry (no invisible entry beside it),
// under the versions that refuse a key not selected and those that add
// it. The entry is known by its table's alias, the bound reference by the
// FROM entry's table name: the two were compared, GROUP BY refused the
// entry (36) and ORDER BY found no key (20, or a second entry from version
// 22). Run through the query manager's dispatch, under the three optimiser
// versions; the rows are computed by hand from the fixture.
TEST_F(CRequeteSelectExecutionCasTest, AColumnNamedThroughAnAliasIsItsSelectEntry) {
  struct STAlias {
    STCas st;
    int nEntrees;  // the select list's entries after the check
  };
  const STAlias tab[] = {
      {{L"SELECT kk.client AS c, COUNT(*) AS n FROM K kk GROUP BY kk.client", {L"c", L"n"}, "1,2;2,1;3,3", false}, 2},
      {{L"SELECT client, COUNT(*) AS n FROM K kk GROUP BY kk.client", {L"client", L"n"}, "1,2;2,1;3,3", false}, 2},
      {{L"SELECT kk.client, COUNT(*) AS n FROM K kk GROUP BY client", {L"client", L"n"}, "1,2;2,1;3,3", false}, 2},
      {{L"SELECT c1.ville AS v, COUNT(*) AS n FROM C c1, K WHERE c1.id = K.client GROUP BY c1.ville", {L"v", L"n"},
        "10,5;20,1", false},
       2},
      {{L"SELECT k1.client AS a, k2.client AS b, COUNT(*) AS n FROM K k1, K k2 WHERE k1.client = k2.client "
        L"GROUP BY k1.client, k2.client",
        {L"a", L"b", L"n"}, "1,1,4;2,2,1;3,3,9", false},
       3},
      {{L"SELECT k1.montant AS a, k2.montant AS b, COUNT(*) AS n FROM K k1 INNER JOIN K k2 ON k1.client = k2.client "
        L"GROUP BY k1.montant, k2.montant HAVING k1.montant < k2.montant",
        {L"a", L"b", L"n"}, "1,2,1;1,4,1;2,4,1;5,7,1", false},
       3},
      {{L"SELECT k1.montant AS m FROM K k1 ORDER BY k1.montant DESC", {L"m"}, "11;7;5;4;2;1", true}, 1},
      {{L"SELECT cc.nom AS n FROM C cc ORDER BY nom", {L"n"}, "abby;abel;abner;bruno;carla", true}, 1},
      {{L"SELECT cc.id, cc.nom FROM C cc WHERE cc.ville = 10 ORDER BY cc.nom DESC", {L"id"}, "3;1", true}, 2},
      // Guards, passing before: the table's own name, no alias.
      {{L"SELECT K.client, COUNT(*) AS n FROM K GROUP BY K.client", {L"client", L"n"}, "1,2;2,1;3,3", false}, 2},
      {{L"SELECT C.nom FROM C ORDER BY C.nom DESC", {L"nom"}, "carla;bruno;abner;abel;abby", true}, 1},
  };
  const u32 dwVersion = CInformationDLL::ms_dwVersionActive;
  for (const auto& [dw, eOptimiseur] : {std::pair{21u, eOptimiseurNouveau}, std::pair{22u, eOptimiseurNouveau},
                                        std::pair{21u, eOptimiseurAncien}, std::pair{21u, eOptimiseurAncienSansLiaison}}) {
    CInformationDLL::ms_dwVersionActive = dw;
    m_eVersion = eOptimiseur;
    for (const STAlias& st : tab) {
      const std::wstring sTexte(st.st.pszTexte);
      SCOPED_TRACE(testing::Message() << std::string(sTexte.begin(), sTexte.end()) << " version " << dw
                                      << " optimiser " << static_cast<int>(eOptimiseur));
      m_clErreur.RAZ();
      CRequeteManager clManager;
      const std::string sLance = sLancePar(clManager, st.st.pszTexte);
      EXPECT_EQ(sLance, "");
      if (!sLance.empty()) continue;
      EXPECT_EQ(st.st.bOrdre ? sLignes(st.st.tabItems) : sLignesTriees(st.st.tabItems), st.st.pszAttendu);
      EXPECT_EQ(m_pclSelect->vnGetNbColonneSELECT(), st.nEntrees);
    }
  }
  CInformationDLL::ms_dwVersionActive = dwVersion;
}

// The rows a partial selection reads before its offset is taken off are
// the count plus the offset, each of which may be the greatest integer
// (LIMIT 2147483647 OFFSET n, the count of "every row"): the sum was an
// int's and overflowed. Through the query manager's view and through the
// statement's own grouping view.
TEST_F(CRequeteSelectExecutionCasTest, AGreatestCountBesideAnOffsetKeepsTheRowsPastTheOffset) {
  const struct {
    const wchar_t* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT num FROM K LIMIT 2147483647 OFFSET 2", "102;103;104;105"},
      {L"SELECT num FROM K LIMIT 2, 2147483647", "102;103;104;105"},
      {L"SELECT num FROM K LIMIT 2147483647 OFFSET 2147483647", ""},
      // Guards: the count alone, a small window.
      {L"SELECT TOP 2147483647 num FROM K", "100;101;102;103;104;105"},
      {L"SELECT num FROM K LIMIT 3 OFFSET 2", "102;103;104"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.pszTexte);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    CRequeteManager clManager;
    ASSERT_EQ(sLancePar(clManager, st.pszTexte), "");
    EXPECT_EQ(sLignes({L"num"}), st.pszLignes);
  }
  ASSERT_NO_FATAL_FAILURE(Verifie({L"SELECT client, COUNT(*) AS n FROM K GROUP BY client ORDER BY client "
                                   L"LIMIT 2147483647 OFFSET 1",
                                   {L"client", L"n"}, "2,1;3,3", true}));
}

TEST_F(CRequeteSelectExecutionCasTest, SortItemsAndTrivialCount) {
  ASSERT_EQ(sPrepare(L"SELECT id AS a, nom AS b FROM C ORDER BY 2 DESC, 1"), "");
  std::vector<_stITEMNAMEORDERED> tab;
  m_pclSelect->xFillTabSortItem(&tab);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0].sNom, L"b");
  EXPECT_EQ(tab[0].eOrdre, 1011u);
  EXPECT_EQ(tab[1].sNom, L"a");
  EXPECT_EQ(tab[1].eOrdre, 1010u);
  const struct {
    const wchar_t* psz;
    bool bTrivial;
  } tabCount[] = {{L"SELECT COUNT(*) FROM C", true},
                  {L"SELECT COUNT(*) FROM C WHERE id = 1", false},
                  {L"SELECT COUNT(*) FROM C, K", false},
                  {L"SELECT COUNT(*), MAX(id) FROM C", false},
                  {L"SELECT COUNT(DISTINCT ville) FROM C", false}};
  for (const auto& st : tabCount) {
    ASSERT_EQ(sPrepare(st.psz), "");
    EXPECT_EQ(m_pclSelect->bCountTrivial(), st.bTrivial) << std::wstring(st.psz).size();
  }
}

// A WHERE or HAVING that the analysis folds into a constant (a comparison of
// constant calls) is written back as a condition the parser reads, and gives
// its rows again: it was written as its bare literal ("WHERE 1"), which no
// statement's grammar takes. A NULL condition selects no row, as false.
TEST_F(CRequeteSelectExecutionCasTest, AConditionFoldedIntoAConstantIsWrittenAsOneThatRunsAgain) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE UPPER('ab') = 'AB'", {L"id"}, "1;2;3;4;5", false},
      {L"SELECT id FROM C WHERE LENGTH('ab') = 3", {L"id"}, "", false},
      {L"SELECT id FROM C WHERE LENGTH(NULL) = 3", {L"id"}, "", false},
      {L"SELECT id FROM C WHERE SUBSTRING('abc', 2, 1) = 'b' AND id > 3", {L"id"}, "4;5", false},
      {L"SELECT ville, COUNT(*) AS n FROM C GROUP BY ville HAVING LEFT('abc', 2) = 'ab'", {L"ville", L"n"},
       "10,2;20,2;30,1", false},
      {L"SELECT ville, COUNT(*) AS n FROM C GROUP BY ville HAVING REVERSE('ab') = 'ab'", {L"ville"}, "", false},
  };
  for (const STCas& st : tab) {
    ASSERT_NO_FATAL_FAILURE(Verifie(st));
    const std::string s = sTexte();
    SCOPED_TRACE(s);
    ASSERT_NO_FATAL_FAILURE(Verifie({std::wstring(s.begin(), s.end()).c_str(), st.tabItems, st.pszAttendu, st.bOrdre}));
  }
}

// A prefix of a text turned into a key range (LEFT(c, k) = 'text', a LIKE
// of a fixed prefix that a key serves) is written back as a condition the
// parser reads, which gives the same range and rows: its upper bound was
// written in the filters' form ('ab'+hMaxVal), where hMaxVal reads as a
// column.
TEST_F(CRequeteSelectExecutionCasTest, APrefixRangeIsWrittenAsAConditionThatRunsAgain) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE LEFT(nom, 2) = 'ab'", {L"id"}, "1;2;5", false},
      {L"SELECT id FROM C WHERE nom LIKE 'ab%'", {L"id"}, "1;2;5", false},
      {L"SELECT id FROM C WHERE nom LIKE 'abn%' OR id = 4", {L"id"}, "2;4", false},
      {L"SELECT id FROM C WHERE nom NOT LIKE 'ab%'", {L"id"}, "3;4", false},
      {L"SELECT id FROM C WHERE nom LIKE 'b%' AND id > 1", {L"id"}, "3", false},
      {L"SELECT id FROM C WHERE LEFT(nom, 1) = 'c' AND ville = 30", {L"id"}, "4", false},
  };
  for (const STCas& st : tab) {
    ASSERT_NO_FATAL_FAILURE(Verifie(st));
    const std::string s = sTexte();
    SCOPED_TRACE(s);
    EXPECT_EQ(s.find("hMaxVal"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(Verifie({std::wstring(s.begin(), s.end()).c_str(), st.tabItems, st.pszAttendu, st.bOrdre}));
  }
}

}  // namespace
}  // namespace vj
