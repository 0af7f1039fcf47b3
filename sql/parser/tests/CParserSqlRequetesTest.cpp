// Queries as the grammar hands them to their SELECT statements: the
// partial selection, the select list, FROM with aliases, joins and derived
// tables, UNION and the sub-query predicates, and the constructs refused
// where they are written.
#include <gtest/gtest.h>

#include <string>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpSRComp.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CJointureParser.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"

namespace vj {
namespace {

class CParserSqlRequetesTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  // One parse of the text; the first finished statement as a SELECT (null
  // when none).
  struct Analyse {
    explicit Analyse(const wchar_t* psz)
        : clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0) {
      bAccepte = SectionCritique_bParse(&clParser);
      pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
    }
    int nEntree() const { return clErreur.nGetEntree(); }
    int nGauche() const { return clErreur.stGetPosition().left; }
    CSqlErreur clErreur;
    CParserSql clParser;
    bool bAccepte = false;
    CRequeteSelect* pclSelect = nullptr;
  };
  // A text and what its parse writes out.
  struct CasEcrit {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  };
};

// The forms that stand for the layers the grammar no longer reduces (a
// select entry of a literal or of any other expression, with or without
// alias or an alias keyword, the select list after the partial selection,
// a FROM entry, a query with ORDER BY and LIMIT, a column with its outer-join
// mark in an expression, an assignment and a column list, an INSERT value
// of each kind, the predicates): each statement's text written back, its
// entries' names and spans, its FROM entries' spans and its values' spans.
TEST_F(CParserSqlRequetesTest, TheFormsOfTheLayersTakenOutGiveTheirStatementsAndSpans) {
  const CasEcrit tabCas[] = {
      {L"SELECT 1, 'a' x, 2 AS y, NULL, {p} AS z, -3 w FROM T",
       L"SELECT 1 AS Expr1 , 'a' AS x , 2 AS y , NULL AS Expr2 , {p} AS z , -( 3 ) AS w \r\nFROM T "
       L"|Expr1 7-7 0-0|x 10-12 10-14|y 17-17 17-22|Expr2 25-28 0-0|z 31-33 31-38|w 41-42 41-44|T 51 0"},
      {L"SELECT TOP {p} PERCENT a, 1 FROM T",
       L"SELECT TOP {p} PERCENT a AS a , 1 AS Expr1 \r\nFROM T "
       L"|a 23-23 0-0|Expr1 26-26 0-0|T 33 0"},
      {L"SELECT a FROM T, U JOIN V ON U.x = V.y, W",
       L"SELECT a AS a \r\nFROM U  INNER JOIN V ON ( U.x = V.y ) , T , W "
       L"|a 7-7 0-0|T 14 0|U 17 0|V 24 0|W 40 0"},
      {L"SELECT a FROM T UNION SELECT b FROM U ORDER BY 1 LIMIT 3",
       L"SELECT a AS a \r\nFROM T \r\nUNION\r\nSELECT b AS b \r\nFROM U \r\nORDER BY 1 \r\nLIMIT 0,3 "
       L"|a 7-7 0-0|T 14 0"},
      {L"SELECT a ALTER FROM T",
       L"SELECT a AS ALTER \r\nFROM T "
       L"|ALTER 7-7 7-13|T 20 0"},
      {L"SELECT a REVOKE, 'x' ALTER FROM T",
       L"SELECT a AS REVOKE , 'x' AS ALTER \r\nFROM T "
       L"|REVOKE 7-7 7-14|ALTER 17-19 17-25|T 32 0"},
      // A column alone, in each place an expression without literal
      // stands: a select entry of its own with and without alias (a
      // keyword alias too), with its table and its index, beside the
      // entries of expressions over it; an ORDER BY key, a WHERE operand,
      // an INSERT value, an assignment's value.
      {L"SELECT a, T.b x, c[2] AS y, d ALTER, e(+), (f), f + 1, f = 1 FROM T ORDER BY a, f + 1",
       L"SELECT a AS a , T.b AS x , c[2] AS y , d AS ALTER , e (+) AS e , f AS f , ( f + 1 ) AS Expr1 , "
       L"( f = 1 ) AS Expr2 \r\nFROM T \r\nORDER BY a , ( f + 1 ) "
       L"|a 7-7 0-0|x 10-12 10-14|y 17-20 17-25|ALTER 28-28 28-34|e 37-40 0-0|f 43-45 0-0|Expr1 48-52 0-0|"
       L"Expr2 55-59 0-0|T 66 0"},
      {L"SELECT a FROM T WHERE (a) = b AND c IN (1, 2) OR T.d = e[1]",
       L"SELECT a AS a \r\nFROM T \r\nWHERE ( ( ( a = b ) AND c IN (1 , 2 ) ) OR ( T.d = e[1] ) ) "
       L"|a 7-7 0-0|T 14 0"},
      {L"INSERT INTO T VALUES (a, T.b, c + 1, (d), e)",
       L"INSERT INTO T VALUES (a , T.b , ( c + 1 ) , d , e ) "
       L"|T 12 0|22-22|25-27|30-34|37-39|42-42"},
      // Entries of each kind first in the list and after a comma, with and
      // without alias, a keyword alias among them.
      {L"SELECT *, a, T.*, COUNT(*) n, 1 AS x, a = 1 y, b ALTER FROM T",
       L"SELECT * , a AS a , T.\"*\" , COUNT( * ) AS n , 1 AS x , ( a = 1 ) AS y , b AS ALTER \r\nFROM T "
       L"|_ 7-7 0-0|a 10-10 0-0|_ 13-15 0-0|n 0-0 18-27|x 30-30 30-35|y 38-42 38-44|ALTER 47-47 47-53|T 60 0"},
      {L"SELECT T.*, MAX(a) AS m, MIN(b) REVOKE, 1 ALTER, a = b REVOKE FROM T",
       L"SELECT T.\"*\" , MAX( a ) AS m , MIN( b ) AS REVOKE , 1 AS ALTER , ( a = b ) AS REVOKE \r\nFROM T "
       L"|_ 7-9 0-0|m 0-0 12-22|REVOKE 0-0 25-37|ALTER 40-40 40-46|REVOKE 49-53 49-60|T 67 0"},
      // A query's clauses present and absent: GROUP BY with HAVING, HAVING
      // alone, ORDER BY with and without LIMIT, LIMIT alone, no FROM, a
      // derived table with GROUP BY.
      {L"SELECT a FROM T GROUP BY a HAVING COUNT(*) > 1 ORDER BY a DESC LIMIT 1, 2",
       L"SELECT a AS a \r\nFROM T \r\nGROUP BY a \r\nHAVING ( COUNT( * ) > 1 ) \r\nORDER BY a DESC \r\nLIMIT 1,2 "
       L"|a 7-7 0-0|T 14 0"},
      {L"SELECT a FROM T HAVING MAX(a) > 1 ORDER BY a",
       L"SELECT a AS a \r\nFROM T \r\nHAVING ( MAX( a ) > 1 ) \r\nORDER BY a |a 7-7 0-0|T 14 0"},
      {L"SELECT 1 ORDER BY 1",
       L"SELECT 1 AS Expr1 \r\nORDER BY 1 |Expr1 7-7 0-0"},
      {L"SELECT a FROM (SELECT b FROM U GROUP BY b) d LIMIT 2",
       L"SELECT a AS a \r\nLIMIT 0,2 |a 7-7 0-0"},
      // BETWEEN and NOT BETWEEN over expressions, before an AND of the
      // condition and in an OR.
      {L"SELECT a FROM T WHERE a NOT BETWEEN b + 1 AND c * 2 AND d = 1 OR e BETWEEN (1) AND f",
       L"SELECT a AS a \r\nFROM T \r\nWHERE ( ( ( ( a < ( b + 1 ) ) OR ( a > ( c * 2 ) ) ) AND ( d = 1 ) ) OR "
       L"( ( e >= 1 ) AND ( e <= f ) ) ) "
       L"|a 7-7 0-0|T 14 0"},
      // Assignments first and after a comma, with the outer-join mark.
      {L"UPDATE T SET a = 1, b = c + 1, d(+) = e WHERE h = 1",
       L"UPDATE T SET a = 1 , b = ( c + 1 ) , d = e \r\nWHERE ( h = 1 ) |a 13-13 0-0|b 20-20 0-0|d 31-34 0-0|T 7 0"},
      {L"UPDATE T SET a(+) = 1, b(+) = 2",
       L"UPDATE T SET a = 1 , b = 2 |a 13-16 0-0|b 23-26 0-0|T 7 0"},
      {L"UPDATE T SET a = b WHERE c = d",
       L"UPDATE T SET a = b \r\nWHERE ( c = d ) "
       L"|a 13-13 0-0|T 7 0"},
      {L"UPDATE T SET a(+) = 1",
       L"UPDATE T SET a = 1 "
       L"|a 13-16 0-0|T 7 0"},
      {L"UPDATE T SET a = b(+) + 1, c = 2 WHERE d(+) = 3",
       L"UPDATE T SET a = ( b (+) + 1 ) , c = 2 \r\nWHERE ( d (+) = 3 ) "
       L"|a 13-13 0-0|c 27-27 0-0|T 7 0"},
      {L"INSERT INTO T (a, b(+), c) VALUES (1, 2, 3)",
       L"INSERT INTO T ( a , b (+) , c ) VALUES (1 , 2 , 3 ) "
       L"|a 15-15 0-0|b 18-21 0-0|c 24-24 0-0|T 12 0|35-35|38-38|41-41"},
      {L"INSERT INTO T VALUES (MATCH(a) AGAINST('x'), (MATCH(a, b) AGAINST ('y')), a(+), a + 1)",
       L"INSERT INTO T VALUES (MATCH (a ) AGAINST ('x'  ), MATCH (a , b ) AGAINST ('y'  ), a (+) , ( a + 1 ) ) "
       L"|T 12 0|22-42|45-71|74-77|80-84"},
      {L"INSERT INTO T VALUES (1, MATCH(a) AGAINST('x')), ((MATCH(a) AGAINST ('y')), T.b(+))",
       L"INSERT INTO T VALUES (1 , MATCH (a ) AGAINST ('x'  )) , ( MATCH (a ) AGAINST ('y'  ), T.b (+) ) "
       L"|T 12 0|22-22|25-45|50-73|76-81"},
      {L"SELECT a FROM T WHERE a(+) + 1 = b AND (MATCH(c) AGAINST('x')) OR MATCH(d) AGAINST ('y')",
       L"SELECT a AS a \r\nFROM T \r\nWHERE ( ( ( ( a (+) + 1 ) = b ) AND MATCH (c ) AGAINST ('x'  )) OR "
       L"MATCH (d ) AGAINST ('y'  )) "
       L"|a 7-7 0-0|T 14 0"},
      // A column's or a table's name of each kind without the name layer:
      // a name, a keyword name, each with its table and index; a bracketed
      // alias after a table's name; a call beside a
      // column; an UPDATE's target and columns.
      {L"SELECT ABS, DATA[2], T.TYPE, T.nom[1] AS z, T.ADD[3] x, f(a[1]), T.g(b) FROM TEXT",
       L"SELECT ABS AS ABS , DATA[2] AS DATA , T.TYPE AS TYPE , T.nom[1] AS z , T.ADD[3] AS x ,  f (a[1]  ) AS Expr1 , "
       L" g (b  ) AS Expr2 \r\nFROM TEXT "
       L"|ABS 7-9 0-0|DATA 12-18 0-0|TYPE 21-26 0-0|z 29-36 29-41|x 44-51 44-53|Expr1 56-62 0-0|Expr2 65-70 0-0|TEXT 77 0"},
      {L"SELECT a, c FROM DATA, nom [n] WHERE DATA.TYPE[1] = n.x AND nom.y > 1",
       L"SELECT a AS a , c AS c \r\nFROM DATA , nom n \r\nWHERE ( ( DATA.TYPE[1] = n.x ) AND ( nom.y > 1 ) ) "
       L"|a 7-7 0-0|c 10-10 0-0|DATA 17 0|nom 23 27"},
      {L"UPDATE TYPE SET ABS = ABS + 1, DATA[2] = 3 WHERE TYPE.KEY[1] = 2",
       L"UPDATE TYPE SET ABS = ( ABS + 1 ) , DATA[2] = 3 \r\nWHERE ( TYPE.KEY[1] = 2 ) "
       L"|ABS 16-18 0-0|DATA 31-37 0-0|TYPE 7 0"},
      // A query's start with ALL and DISTINCT; a column alone of each form
      // (a name, a keyword, each with its table, one with its index) as a
      // select entry first and after a comma, bare, with an alias written
      // without AS (a bracketed one after an index) and with AS (a
      // bracketed one); FROM of one table, one join, a list of two.
      {L"SELECT DISTINCT a, T.b x, TYPE, T.DATA y, c[1] [z], T.d[2] w FROM T, U",
       L"SELECT DISTINCT a AS a , T.b AS x , TYPE AS TYPE , T.DATA AS y , c[1] AS z , T.d[2] AS w \r\nFROM T , U "
       L"|a 16-16 0-0|x 19-21 19-23|TYPE 26-29 0-0|y 32-37 32-39|z 42-45 42-49|w 52-57 52-59|T 66 0|U 69 0"},
      {L"SELECT ALL ADD ALTER, T.e AS [v], f AS g, c[3] REVOKE FROM T JOIN U ON T.a = U.b",
       L"SELECT ADD AS ALTER , T.e AS v , f AS g , c[3] AS REVOKE \r\nFROM T  INNER JOIN U ON ( T.a = U.b ) "
       L"|ALTER 11-13 11-19|v 22-24 22-31|g 34-34 34-39|REVOKE 42-45 42-52|T 59 0|U 66 0"},
      // Literals as operands where an expression alone stands, and beside
      // the forms that take a literal alone.
      {L"SELECT 1 + 2, 3 x, a FROM T WHERE 4 = a AND a BETWEEN 5 AND 6 - 1 ORDER BY 7",
       L"SELECT ( 1 + 2 ) AS Expr1 , 3 AS x , a AS a \r\nFROM T \r\nWHERE ( ( 4 = a ) AND ( ( a >= 5 ) AND "
       L"( a <= ( 6 - 1 ) ) ) ) \r\nORDER BY 7 "
       L"|Expr1 7-11 0-0|x 14-14 14-16|a 19-19 0-0|T 26 0"},
      // An UPDATE and a DELETE of one table, one join and a list, with and
      // without WHERE.
      {L"UPDATE T JOIN U ON T.a = U.b SET c = 1 WHERE d = 2",
       L"UPDATE T , U SET c = 1 \r\nWHERE ( d = 2 ) |c 33-33 0-0|T 7 0|U 14 0"},
      {L"UPDATE T, U SET c = 1",
       L"UPDATE T , U SET c = 1 |c 16-16 0-0|T 7 0|U 10 0"},
      {L"DELETE FROM T WHERE a = 1", L"DELETE \r\nFROM T \r\nWHERE ( a = 1 ) |T 12 0"},
      {L"DELETE FROM T", L"DELETE \r\nFROM T |T 12 0"},
      {L"SELECT a FROM T WHERE a IN (1,2) AND b BETWEEN 1 AND 2 OR c LIKE 'x%' AND d IS NULL AND "
       L"EXISTS (SELECT 1 FROM U)",
       L"SELECT a AS a \r\nFROM T \r\nWHERE ( ( a IN (1 , 2 ) AND ( ( b >= 1 ) AND ( b <= 2 ) ) ) OR "
       L"( ( c LIKE 'x%' AND d IS NULL ) AND ( EXISTS ( SELECT 1 AS Expr1 \r\nFROM U  )  ) ) ) "
       L"|a 7-7 0-0|T 14 0"},
  };

  for (const CasEcrit& c : tabCas) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_TRUE(SectionCritique_bParse(&clParser)) << c.pszTexte << " " << clErreur.nGetEntree();
    ASSERT_EQ(clParser.nGetNbRequete(), 1) << c.pszTexte;
    auto* pclRub = dynamic_cast<CCommandeSqlRub*>(clParser.pclGetRequete(0));
    ASSERT_NE(pclRub, nullptr) << c.pszTexte;
    CXYString<wchar_t> sTexte;
    ASSERT_TRUE(pclRub->bGetSQL(&sTexte, 1)) << c.pszTexte;
    std::wstring s = sTexte.pszGet();
    const CTableauSelect& clSelect = pclRub->clGetSelect();
    for (int i = 0; i < clSelect.nGetNb(); ++i) {
      const CInfoSelect* pcl = clSelect.pclGet(i);
      s += L"|" + std::wstring(pcl->pszGetNomRubrique()) + L" " + std::to_wstring(pcl->stGetPosition().left) + L"-" +
           std::to_wstring(pcl->stGetPosition().right) + L" " + std::to_wstring(pcl->clGetTokenAlias().nColonneDebut) +
           L"-" + std::to_wstring(pcl->clGetTokenAlias().nColonneFin);
    }
    for (int i = 0; i < pclRub->clGetFrom().nGetNbTable(); ++i) {
      const CInfoFrom* pcl = pclRub->clGetFrom().pclGetTable(i);
      s += L"|" + std::wstring(pcl->pszGetNom()) + L" " + std::to_wstring(pcl->stGetPosition().left) + L" " +
           std::to_wstring(pcl->stGetPositionAlias().left);
    }
    if (auto* pclInsert = dynamic_cast<CRequeteInsert*>(pclRub)) {
      const CTableauInsertion& cl = pclInsert->clGetInsertions();
      for (int i = 0; i < cl.nGetNb(); ++i)
        s += L"|" + std::to_wstring(cl.pclGet(i)->clGetPosition().nColonneDebut) + L"-" +
             std::to_wstring(cl.pclGet(i)->clGetPosition().nColonneFin);
    }
    EXPECT_EQ(s, c.pszAttendu) << c.pszTexte;
  }
}

// A text of several statements, empty ones among them: each statement its
// kind, its span (a query's with its ORDER BY and LIMIT, which the rules of
// the statement list take as they stand) and its text written back; a
// definition statement keeps its own text.
TEST_F(CParserSqlRequetesTest, AStatementListGivesEachStatementItsKindSpanAndText) {
  const CasEcrit tabCas[] = {
      {L"SELECT a FROM T; SELECT b FROM U ORDER BY b; ; SELECT 1 LIMIT 2",
       L"|1 0-14 SELECT a AS a \r\nFROM T |1 17-42 SELECT b AS b \r\nFROM U \r\nORDER BY b "
       L"|1 47-62 SELECT 1 AS Expr1 \r\nLIMIT 0,2 "},
      {L";SELECT a FROM T ORDER BY a LIMIT 1;UPDATE T SET a = 1;DELETE FROM T;",
       L"|1 1-34 SELECT a AS a \r\nFROM T \r\nORDER BY a \r\nLIMIT 0,1 |3 36-53 UPDATE T SET a = 1 "
       L"|5 55-67 DELETE \r\nFROM T "},
      {L"SELECT a FROM T UNION SELECT b FROM U; DROP TABLE T",
       L"|1 0-36 SELECT a AS a \r\nFROM T \r\nUNION\r\nSELECT b AS b \r\nFROM U |7 39-50 DROP TABLE T"},
  };
  for (const CasEcrit& c : tabCas) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_TRUE(SectionCritique_bParse(&clParser)) << c.pszTexte << " " << clErreur.nGetEntree();
    std::wstring s;
    for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
      CCommandeSql* pcl = clParser.pclGetRequete(i);
      CXYString<wchar_t> sTexte;
      const bool bTexte = pcl->bGetSQL(&sTexte, 1);
      s += L"|" + std::to_wstring(pcl->eGetTypeRequete()) + L" " + std::to_wstring(pcl->clGetToken().nColonneDebut) +
           L"-" + std::to_wstring(pcl->clGetToken().nColonneFin) + L" " +
           (bTexte ? std::wstring(sTexte.pszGet()) : std::wstring(L"-"));
    }
    EXPECT_EQ(s, c.pszAttendu) << c.pszTexte;
  }
}

TEST_F(CParserSqlRequetesTest, ThePartialSelectionTakesItsKindCountOffsetAndPercent) {
  struct Cas {
    const wchar_t* pszTexte;
    int eKind;
    int nNombre;
    int nOffset;
    bool bPourCent;
    bool bDistinct;
  };
  const Cas tabCas[] = {
      {L"SELECT TOP 10 PERCENT a FROM t", kPARTIEL_TOP, 10, 0, true, false},
      {L"SELECT DISTINCT TOP 5 a FROM t", kPARTIEL_TOP, 5, 0, false, true},
      {L"SELECT BOTTOM 3 a FROM t", kPARTIEL_BOTTOM, 3, 0, false, false},
      {L"SELECT a FROM t LIMIT 5, 10", kPARTIEL_LIMIT, 10, 5, false, false},
      {L"SELECT a FROM t LIMIT 10 OFFSET 5", kPARTIEL_LIMIT_OFFSET, 10, 5, false, false},
      {L"SELECT ALL a FROM t", kPARTIEL_AUCUN, 0, 0, false, false},
  };
  for (const Cas& c : tabCas) {
    Analyse a(c.pszTexte);
    ASSERT_TRUE(a.bAccepte) << c.pszTexte << " " << a.nEntree();
    ASSERT_NE(a.pclSelect, nullptr) << c.pszTexte;
    const CInfoSelectPartiel& p = a.pclSelect->clGetPartiel();
    EXPECT_EQ(p.eGetKind(), c.eKind) << c.pszTexte;
    EXPECT_EQ(p.nGetNbEnreg(), c.nNombre) << c.pszTexte;
    EXPECT_EQ(p.nGetOffset(), c.nOffset) << c.pszTexte;
    EXPECT_EQ(p.bPourCent(), c.bPourCent) << c.pszTexte;
    EXPECT_EQ(a.pclSelect->bDistinct(), c.bDistinct) << c.pszTexte;
  }
  // A parameter count is kept as its node, one reference held.
  Analyse a(L"SELECT BOTTOM {n} a FROM t");
  ASSERT_TRUE(a.bAccepte);
  EXPECT_NE(a.pclSelect->clGetPartiel().pclGetNbEnreg(), nullptr);
  EXPECT_EQ(a.clParser.nGetNbOpExpression(), 0);
}

TEST_F(CParserSqlRequetesTest, RefusedQueriesStopAtTheirPlaceWithTheirNumber) {
  struct Cas {
    const wchar_t* pszTexte;
    int nEntree;
    int nGauche;
  };
  const Cas tabCas[] = {
      // The right side of UNION needs FROM.
      {L"SELECT 1 UNION SELECT 2", 1, -1},
      // A column's index that is no number or stops, after a name and a
      // keyword name, with and without its table; a function keyword's
      // bracket, read before the keyword is a name, starts a bracketed name
      // that the text's end cuts.
      {L"SELECT T.a[x] FROM T", 1, 11},
      {L"SELECT a[ FROM T", 1, 10},
      {L"SELECT T.DATA[] FROM T", 1, 14},
      {L"SELECT ABS[1 FROM T", 2, 10},
      // A second partial selection.
      {L"SELECT TOP 5 a FROM t LIMIT 3", 41, -1},
      {L"SELECT a FROM select", 1, -1},
      // Aggregates stand in HAVING, not in WHERE.
      {L"SELECT a FROM t WHERE COUNT(*) > 1", 23, -1},
      // INTO makes no table: refused at INTO.
      {L"SELECT a INTO t FROM s", 0, 9},
      {L"SELECT a INTO o.t FROM s", 0, 9},
      // FETCH keeps its own refusal.
      {L"FETCH c INTO t", 0, 0},
      // One flag rules a union: ALL after a plain UNION, at the ALL.
      {L"SELECT a FROM t UNION SELECT b FROM u UNION ALL SELECT c FROM v", 0, 44},
      {L"x IN (SELECT a FROM t UNION SELECT b FROM u UNION ALL SELECT c FROM v)", 0, 50},
      // Failures inside each clause, with statements still on the stack:
      // everything built goes with the parser.
      {L"SELECT a FROM t JOIN u ON COUNT(*) > 1", 23, -1},
      {L"SELECT a FROM (SELECT b FROM u WHERE COUNT(*) > 1) d", 23, -1},
      {L"SELECT a FROM t WHERE a IN (SELECT b FROM u UNION SELECT", 1, -1},
      {L"SELECT a, b FROM t GROUP BY a HAVING COUNT(*) >", 1, -1},
      {L"SELECT a FROM t ORDER BY a +", 1, -1},
      {L"SELECT TOP {n} a, (SELECT MAX(b) FROM u) FROM t LIMIT 1", 41, -1},
      // After a column alone: its alias missing, a second name, a list
      // that stops, an operator without its operand, a bare column
      // followed by a name.
      {L"SELECT a AS FROM T", 1, 12},
      {L"SELECT a b c FROM T", 1, 11},
      {L"SELECT a, FROM T", 1, 10},
      {L"SELECT a + FROM T", 1, 11},
      {L"SELECT a FROM T WHERE a b", 1, 24},
      {L"a b", 1, 2},
      // BETWEEN without its second bound, with OR for its AND, followed by
      // a name.
      {L"SELECT a FROM T WHERE a BETWEEN 1 AND", 1, 37},
      {L"SELECT a FROM T WHERE a BETWEEN 1 OR 2", 1, 34},
      {L"SELECT a FROM T WHERE a BETWEEN 1 AND 2 b", 1, 40},
      // A select list that starts with a comma, holds two, ends with AS.
      {L"SELECT , a FROM T", 1, 7},
      {L"SELECT a,, b FROM T", 1, 9},
      {L"SELECT 1, 2 AS", 1, 14},
      // INTO before FROM, WHERE and GROUP BY; clauses that stop at their
      // keyword; FETCH with INTO of a qualified name.
      {L"SELECT a INTO o.X FROM T WHERE a = 1 GROUP BY a", 0, 9},
      {L"SELECT a FROM T ORDER BY", 1, 24},
      {L"SELECT a FROM T GROUP", 1, 21},
      {L"FETCH c INTO o.t", 0, 0},
      // A list of assignments that ends with a comma, starts with one, or
      // misses one.
      {L"UPDATE T SET a = 1,", 1, 19},
      {L"UPDATE T SET , a = 1", 1, 13},
      {L"UPDATE T SET a = 1 b = 2", 1, 19},
  };
  for (const Cas& c : tabCas) {
    Analyse a(c.pszTexte);
    EXPECT_FALSE(a.bAccepte) << c.pszTexte;
    EXPECT_EQ(a.nEntree(), c.nEntree) << c.pszTexte;
    if (c.nGauche >= 0) EXPECT_EQ(a.nGauche(), c.nGauche) << c.pszTexte;
  }
}

TEST_F(CParserSqlRequetesTest, SelectEntriesAndFromEntriesKeepTheirNamesAndAliases) {
  Analyse a(L"SELECT t.*, a x, b AS y, c + 1, COUNT(*) n, * FROM t [my alias], u");
  ASSERT_TRUE(a.bAccepte) << a.nEntree() << " " << a.nGauche();
  CRequeteSelect* p = a.pclSelect;
  ASSERT_EQ(p->vnGetNbColonneSELECT(), 6);
  // t.* and * are column entries named "*"; a column with an alias is a
  // column entry under it; an expression and an aggregate keep their kinds.
  EXPECT_STREQ(p->vpclGetInfoSelect(0)->pclGetColonne()->pszGetNomColonne(), L"*");
  EXPECT_STREQ(p->vpclGetInfoSelect(0)->pclGetColonne()->pszGetNomTable(), L"t");
  EXPECT_EQ(p->vpclGetInfoSelect(1)->eGetKind(), CInfoSelect::kCOLONNE);
  EXPECT_STREQ(p->vpclGetInfoSelect(1)->vpszGetNomAlias(), L"x");
  EXPECT_STREQ(p->vpclGetInfoSelect(2)->vpszGetNomAlias(), L"y");
  EXPECT_EQ(p->vpclGetInfoSelect(3)->eGetKind(), CInfoSelect::kCALCULE);
  EXPECT_EQ(p->vpclGetInfoSelect(4)->eGetKind(), CInfoSelect::kAGREGAT);
  EXPECT_STREQ(p->vpclGetInfoSelect(5)->pclGetColonne()->pszGetNomColonne(), L"*");
  ASSERT_EQ(p->vnGetNbTable(), 2);
  EXPECT_STREQ(p->vpszGetNomFrom(0), L"t");
  EXPECT_STREQ(p->vpszGetAliasFrom(0), L"my alias");
  EXPECT_EQ(p->eGetTypeRequete(), eRequeteSelect);
  // Every node has its owner: nothing is left to the clean-up lists.
  EXPECT_EQ(a.clParser.nGetNbOpExpression(), 0);
}

// The token texts the grammar holds, short ones many to a block and long
// ones alone, keep their characters to the end of the parse.
TEST_F(CParserSqlRequetesTest, TokenTextsOfEveryLengthKeepTheirCharacters) {
  const std::wstring sLong(100, L'n');
  const std::wstring sTresLong(5000, L'q');
  std::wstring s = L"SELECT ";
  for (int i = 0; i < 300; ++i) {
    s += L"c" + std::to_wstring(i) + L" AS a" + std::to_wstring(i) + L", ";
    if (i % 100 == 50) s += sLong + std::to_wstring(i) + L", ";
  }
  s += L"z FROM [" + sTresLong + L"] " + sLong;
  Analyse a(s.c_str());
  ASSERT_TRUE(a.bAccepte) << a.nEntree() << " " << a.nGauche();
  CRequeteSelect* p = a.pclSelect;
  ASSERT_EQ(p->vnGetNbColonneSELECT(), 304);
  int n = 0;
  for (int i = 0; i < 300; ++i) {
    CInfoSelect* pcl = p->vpclGetInfoSelect(n++);
    EXPECT_STREQ(pcl->pclGetColonne()->pszGetNomColonne(), (L"c" + std::to_wstring(i)).c_str());
    EXPECT_STREQ(pcl->vpszGetNomAlias(), (L"a" + std::to_wstring(i)).c_str());
    if (i % 100 == 50)
      EXPECT_STREQ(p->vpclGetInfoSelect(n++)->pclGetColonne()->pszGetNomColonne(),
                   (sLong + std::to_wstring(i)).c_str());
  }
  EXPECT_STREQ(p->vpszGetNomFrom(0), sTresLong.c_str());
  EXPECT_STREQ(p->vpszGetAliasFrom(0), sLong.c_str());
}

TEST_F(CParserSqlRequetesTest, JoinsBuildTheirTreeWithKindsConditionsAndDerivedTables) {
  {
    Analyse a(L"SELECT a.k FROM a LEFT OUTER JOIN b ON a.k = b.k");
    ASSERT_TRUE(a.bAccepte) << a.nEntree();
    const std::vector<CJointureParser*> tab = a.pclSelect->tabGetJointures();
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_EQ(tab[0]->eGetType(), eJointureGauche);
    EXPECT_EQ(tab[0]->nGetTableGauche(), 0);
    EXPECT_EQ(tab[0]->nGetTableDroite(), 1);
    ASSERT_NE(tab[0]->pclGetCondition(), nullptr);
    EXPECT_EQ(tab[0]->pclGetCondition()->eGetOperateur(), op::kEGAL);
  }
  {
    // The outer node holds the inner one: the set keeps only the top.
    Analyse a(L"SELECT 1 FROM (a CROSS JOIN b) NATURAL JOIN c");
    ASSERT_TRUE(a.bAccepte) << a.nEntree();
    const std::vector<CJointureParser*> tab = a.pclSelect->tabGetJointures();
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_TRUE(tab[0]->bNatural());
    ASSERT_NE(tab[0]->pclGetGauche(), nullptr);
    EXPECT_EQ(tab[0]->pclGetGauche()->eGetType(), eJointureCroisee);
    EXPECT_EQ(tab[0]->pclGetGauche()->dwGetRefCount(), 1u);
  }
  {
    // A derived table: its FROM value has bit 31 set; an empty alias names
    // the sub-query after its address.
    Analyse a(L"SELECT 1 FROM (SELECT x FROM t) JOIN u USING (x)");
    ASSERT_TRUE(a.bAccepte) << a.nEntree();
    const std::vector<CJointureParser*> tab = a.pclSelect->tabGetJointures();
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_EQ(tab[0]->nGetTableGauche(), CJointureParser::kSOUS_REQUETE);
    ASSERT_NE(tab[0]->pclGetUsing(), nullptr);
    ASSERT_EQ(a.pclSelect->vpclGetTabSub().size(), 1u);
    CRequeteSelect* pclSous = a.pclSelect->vpclGetTabSub()[0];
    ASSERT_NE(pclSous, nullptr);
    wchar_t sz[64];
    std::swprintf(sz, 64, L"SOUSREQUETE_FROM_%p", static_cast<const void*>(pclSous));
    EXPECT_STREQ(pclSous->pszGetAlias(), sz);
    EXPECT_STREQ(pclSous->vpszGetNomRequete(), sz);
    EXPECT_STREQ(pclSous->pszGetCodeSQLSousRequete(), L"SELECT x FROM t");
    // A later alias changes the alias only.
    pclSous->SetAlias(L"T1");
    EXPECT_STREQ(pclSous->pszGetAlias(), L"T1");
    EXPECT_STREQ(pclSous->vpszGetNomRequete(), sz);
  }
}

TEST_F(CParserSqlRequetesTest, SortKeysArePositionsOrExpressions) {
  Analyse a(L"SELECT a, b FROM t GROUP BY a, b ORDER BY 2 DESC, 'x', 1.5, a + 1");
  ASSERT_TRUE(a.bAccepte) << a.nEntree() << " " << a.nGauche();
  CTableauTri& clTri = a.pclSelect->clGetTri();
  ASSERT_EQ(clTri.nGetNb(), 4);
  EXPECT_EQ(clTri.pclGet(0)->nGetNumColonne(), 1);
  EXPECT_EQ(clTri.pclGet(0)->eGetSensTri(), kTRI_DESCENDANT);
  EXPECT_EQ(clTri.pclGet(0)->pclGetExpression(), nullptr);
  ASSERT_NE(clTri.pclGet(1)->pclGetExpression(), nullptr);
  EXPECT_EQ(clTri.pclGet(1)->pclGetExpression()->eGetOperateur(), op::kLITTERAL);
  EXPECT_EQ(clTri.pclGet(2)->pclGetExpression()->eGetOperateur(), op::kLITTERAL);
  EXPECT_EQ(clTri.pclGet(3)->pclGetExpression()->eGetOperateur(), op::kPLUS);
  EXPECT_EQ(clTri.clGetToken().nColonneDebut, 33);
  EXPECT_EQ(a.pclSelect->clGetGroupBy().nGetNb(), 2);
  EXPECT_EQ(a.clParser.nGetNbOpExpression(), 0);
  // A sub-query of a condition has no ORDER BY.
  Analyse b(L"SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY 1)");
  EXPECT_FALSE(b.bAccepte);
}

TEST_F(CParserSqlRequetesTest, UnionMembersFollowTheHeadWithOneAllFlag) {
  {
    Analyse a(L"SELECT a FROM t UNION SELECT b FROM u UNION SELECT c FROM v UNION SELECT d FROM w");
    ASSERT_TRUE(a.bAccepte) << a.nEntree();
    EXPECT_EQ(a.pclSelect->nGetNbReqUnion(), 4);
    EXPECT_EQ(a.pclSelect->piGetReqUnion(0), static_cast<ICommandeSql*>(a.pclSelect));
    EXPECT_EQ(a.pclSelect->piGetReqUnion(3), static_cast<ICommandeSql*>(a.pclSelect->pclGetUnion(2)));
    EXPECT_EQ(a.pclSelect->piGetReqUnion(4), nullptr);
    EXPECT_FALSE(a.pclSelect->vbIsUnionAll());
    // Each side keeps its own text.
    EXPECT_STREQ(a.pclSelect->pszGetCodeSQLSousRequete(), L"SELECT a FROM t");
    EXPECT_STREQ(a.pclSelect->pclGetUnion(0)->pszGetCodeSQLSousRequete(), L"SELECT b FROM u");
  }
  {
    // ALL then plain: the whole union is distinct.
    Analyse a(L"SELECT a FROM t UNION ALL SELECT b FROM u UNION SELECT c FROM v");
    ASSERT_TRUE(a.bAccepte) << a.nEntree();
    EXPECT_EQ(a.pclSelect->nGetNbReqUnion(), 3);
    EXPECT_FALSE(a.pclSelect->vbIsUnionAll());
  }
  {
    Analyse a(L"SELECT a FROM t UNION ALL SELECT b FROM u");
    ASSERT_TRUE(a.bAccepte) << a.nEntree();
    EXPECT_TRUE(a.pclSelect->vbIsUnionAll());
  }
}

// A long statement's lists as a short one's: 2,000 members of a union,
// each with its parameter, and a select list of 2,000 parameters, each
// named as the entries without alias are.
TEST_F(CParserSqlRequetesTest, TwoThousandMembersAndParametersAreAllKeptInOrder) {
  constexpr int kN = 2000;
  std::wstring s;
  for (int i = 0; i < kN; ++i) s += (i > 0 ? L" UNION ALL SELECT {p" : L"SELECT {p") + std::to_wstring(i) + L"} FROM t";
  {
    Analyse a(s.c_str());
    ASSERT_TRUE(a.bAccepte) << a.nEntree() << " " << a.nGauche();
    ASSERT_EQ(a.pclSelect->nGetNbReqUnion(), kN);
    for (int i : {0, 1, 999, kN - 1}) {
      const CRequeteSelect* p = i == 0 ? a.pclSelect : a.pclSelect->pclGetUnion(i - 1);
      ASSERT_NE(p, nullptr) << i;
      EXPECT_EQ(p->pszGetCodeSQLSousRequete(), L"SELECT {p" + std::to_wstring(i) + L"} FROM t") << i;
      EXPECT_EQ(p->nGetNbParametresPropres(), 1) << i;
    }
  }
  s = L"SELECT ";
  for (int i = 0; i < kN; ++i) s += (i > 0 ? L", {p" : L"{p") + std::to_wstring(i) + L"}";
  s += L" FROM t";
  Analyse a(s.c_str());
  ASSERT_TRUE(a.bAccepte) << a.nEntree() << " " << a.nGauche();
  ASSERT_EQ(a.pclSelect->vnGetNbColonneSELECT(), kN);
  EXPECT_EQ(a.pclSelect->nGetNbParametresPropres(), kN);
  for (int i = 0; i < kN; ++i)
    ASSERT_STREQ(a.pclSelect->vpclGetInfoSelect(i)->vpszGetNomAlias(), (L"Expr" + std::to_wstring(i + 1)).c_str()) << i;
  EXPECT_EQ(a.clParser.nGetNbOpExpression(), 0);
}

TEST_F(CParserSqlRequetesTest, SubQueryPredicatesBecomeTheirNodes) {
  {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(L"x NOT IN (SELECT a FROM t)"), 0, nullptr, eOptimiseurNouveau, 0,
                        &clErreur, 1, 0);
    ASSERT_TRUE(SectionCritique_bParse(&clParser)) << clErreur.nGetEntree();
    auto* pcl = dynamic_cast<COpSRCompAnyAll*>(clParser.pclGetFiltre());
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->eGetComparaison(), op::kDIFFERENT);
    EXPECT_EQ(pcl->nGetUsage(), COpSousRequete::kUSAGE_ALL);
    EXPECT_TRUE(pcl->bFormeIn());
    ASSERT_NE(pcl->pclGetRequete(), nullptr);
    // The node's reference and the filter's: the stack gave its own back.
    EXPECT_EQ(pcl->pclGetRequete()->dwGetRefCount(), 1u);
    EXPECT_EQ(clParser.nGetNbOpExpression(), 0);
  }
  {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(L"EXISTS (SELECT a FROM t) AND y > ANY (SELECT b FROM u)"), 0, nullptr,
                        eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_TRUE(SectionCritique_bParse(&clParser)) << clErreur.nGetEntree();
    COpExpression* pcl = clParser.pclGetFiltre();
    ASSERT_NE(pcl, nullptr);
    EXPECT_NE(dynamic_cast<COpSRExists*>(pcl->pclGetOperande1()), nullptr);
    auto* pclAny = dynamic_cast<COpSRCompAnyAll*>(pcl->pclGetOperande2());
    ASSERT_NE(pclAny, nullptr);
    EXPECT_EQ(pclAny->nGetUsage(), COpSousRequete::kUSAGE_ANY);
    EXPECT_FALSE(pclAny->bFormeIn());
  }
  {
    // A scalar sub-query whose SELECT was given its text by its union
    // keeps it.
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(L"SELECT (SELECT a FROM t UNION SELECT b FROM u) FROM v"), 0, nullptr,
                        eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_TRUE(SectionCritique_bParse(&clParser)) << clErreur.nGetEntree();
    auto* pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
    ASSERT_NE(pclSelect, nullptr);
    ASSERT_EQ(pclSelect->vnGetNbColonneSELECT(), 1);
    auto* pclSous = dynamic_cast<COpExpSousRequete*>(pclSelect->vpclGetInfoSelect(0)->pclGetExpression());
    ASSERT_NE(pclSous, nullptr);
    EXPECT_STREQ(pclSous->pclGetRequete()->pszGetCodeSQLSousRequete(), L"SELECT a FROM t");
    EXPECT_EQ(pclSous->pclGetRequete()->nGetNbReqUnion(), 2);
    // The sub-query operator is registered with its enclosing statement.
    EXPECT_EQ(pclSelect->clGetOperateursSousRequete().size(), 1u);
    // Duplicated for a query mode with bit 3, a sub-query holds its main
    // statement until it ends; otherwise it only points to it.
    CRequeteSelect* pclInterne = pclSous->pclGetRequete();
    pclInterne->SetRequetePrincipale(pclSelect);
    const u32 nAvant = pclSelect->dwGetRefCount();
    for (u32 dwFlags : {0u, 8u}) {
      pclInterne->SetQueryFlags(dwFlags);
      CRequeteSelect* pclCopie = pclInterne->xpclDuplique(0);
      pclCopie->dwAddRef();
      EXPECT_EQ(pclCopie->vpclGetRequetePrincipale(), static_cast<ICommandeForOp*>(pclSelect));
      EXPECT_EQ(pclSelect->dwGetRefCount(), nAvant + (dwFlags != 0 ? 1u : 0u)) << dwFlags;
      pclCopie->vTerm(1);
      pclCopie->dwRelease();
      EXPECT_EQ(pclSelect->dwGetRefCount(), nAvant) << dwFlags;
    }
    pclInterne->SetRequetePrincipale(nullptr);
  }
}

}  // namespace
}  // namespace vj
