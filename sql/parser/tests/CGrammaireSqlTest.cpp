// The grammar end to end: bare conditions and expressions become trees
// with the precedence of the dialect, the bracket flag, keywords as names,
// function calls and their kinds, the parser's stack limits, and the
// statements whose builders come later answer the not-supported error at
// their place.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CLitteral.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpFullText.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpParametre.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/functions/CFonctionChaine.h"
#include "sql/functions/CFonctionChaineTaillePosition.h"
#include "sql/functions/CGenericFunction.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CTableauLitteral.h"
#include "tests/support/ArbresPrefixes.h"
#include "tests/support/ArbresSQL.h"

namespace vj {
namespace {

using test::Prefixe;

class CGrammaireSqlTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  struct Resultat {
    bool bAccepte = false;
    int nEntree = 0;
    tagRECT stPosition{};
    int nResultat = -1;
    std::wstring sFiltre;
    std::wstring sExpression;
    CInfoToken clExpression;
  };
  // One parse, with the local engine's option (bExecution) or not, and
  // aggregates allowed or not.
  static Resultat Analyse(const std::wstring& s, signed char bExecution = 1, signed char bAgregats = 0) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau, 0,
                        &clErreur, bExecution, 0);
    clParser.SetAgregatsAutorises(bAgregats);
    Resultat r;
    try {
      r.nResultat = clParser.nCallBison();
    } catch (CXError&) {
    }
    r.bAccepte = r.nResultat == 0 && clErreur.nGetEntree() == 0 && !clErreur.bErreurLevee();
    r.nEntree = clErreur.nGetEntree();
    r.stPosition = clErreur.stGetPosition();
    if (clParser.pclGetFiltre() != nullptr) r.sFiltre = Prefixe(clParser.pclGetFiltre());
    if (clParser.pclGetExpression() != nullptr) {
      r.sExpression = Prefixe(clParser.pclGetExpression());
      r.clExpression = clParser.pclGetExpression()->clGetTokenExpression();
    }
    return r;
  }
};

TEST_F(CGrammaireSqlTest, ConditionsAndExpressionsGroupByPrecedence) {
  struct Cas {
    const wchar_t* pszTexte;
    signed char bExecution;
    const wchar_t* pszArbre;
  };
  const Cas tabCas[] = {
      {L"a = 1 OR b = 2 AND c = 3", 0, L"(25 (9 a 1) (24 (9 b 2) (9 c 3)))"},
      {L"a = 1 AND b = 2 OR c = 3", 0, L"(25 (24 (9 a 1) (9 b 2)) (9 c 3))"},
      {L"a = 1 XOR b = 2 AND c = 3", 0, L"(133 (9 a 1) (24 (9 b 2) (9 c 3)))"},
      {L"a = 1 OR b = 2 XOR c = 3", 0, L"(25 (9 a 1) (133 (9 b 2) (9 c 3)))"},
      {L"NOT a = 1 AND b = 2", 0, L"(24 (26 (9 a 1)) (9 b 2))"},
      // For the local engine NOT turns the comparison itself around.
      {L"NOT a = 1 AND b = 2", 1, L"(24 (10 a 1) (9 b 2))"},
      {L"a = b + 1", 0, L"(9 a (0 b 1))"},
      {L"a + b * c > 0", 0, L"(13 (0 a (4 b c)) 0)"},
      {L"- a * b > 0", 0, L"(13 (4 (3 a) b) 0)"},
      {L"a - b - c > 0", 0, L"(13 (2 (2 a b) c) 0)"},
      {L"a BETWEEN 1 AND 2 AND b = 3", 1, L"(24 (24 (14 a 1) (12 a 2)) (9 b 3))"},
      {L"a NOT BETWEEN 1 AND 2", 1, L"(25 (11 a 1) (13 a 2))"},
      // Otherwise BETWEEN keeps its written form.
      {L"a BETWEEN 1 AND 2 AND b = 3", 0, L"(24 (23 a 1 2) (9 b 3))"},
      {L"a NOT BETWEEN 1 AND 2", 0, L"(23! a 1 2)"},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.pszTexte, c.bExecution);
    EXPECT_TRUE(r.bAccepte) << c.pszTexte << " error " << r.nEntree << " result " << r.nResultat;
    EXPECT_EQ(r.sFiltre, c.pszArbre) << c.pszTexte;
  }
  // A comparison never chains: error 1 at the second "=".
  const Resultat r = Analyse(L"a = b = c");
  EXPECT_EQ(r.nResultat, 1);
  EXPECT_EQ(r.nEntree, 1);
  EXPECT_EQ(r.stPosition.left, 6);
  EXPECT_EQ(r.stPosition.right, 6);
  // Two bare columns are no condition.
  EXPECT_EQ(Analyse(L"a AND b").nEntree, 1);
}

TEST_F(CGrammaireSqlTest, ABareConditionIsAFilterAndAnythingElseAnExpression) {
  const Resultat rFiltre = Analyse(L"a = 1");
  EXPECT_EQ(rFiltre.sFiltre, L"(9 a 1)");
  EXPECT_EQ(rFiltre.sExpression, L"");
  const Resultat rCalcul = Analyse(L"a + 1");
  EXPECT_EQ(rCalcul.sExpression, L"(0 a 1)");
  EXPECT_EQ(rCalcul.sFiltre, L"");
  EXPECT_EQ(Analyse(L"a").sExpression, L"a");
  EXPECT_EQ(Analyse(L"'x'").sExpression, L"'x'");
  // The parentheses belong to the node's position.
  EXPECT_EQ(Analyse(L"(a + b)").clExpression, CInfoToken(0, 6));
  EXPECT_EQ(Analyse(L"a + b").clExpression, CInfoToken(0, 4));
}

TEST_F(CGrammaireSqlTest, PredicatesAndNamesBuildTheirNodes) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszArbre;
  };
  const Cas tabCas[] = {
      {L"x ~ '^a'", L"(154 x '^a')"},
      {L"x !~ '^a'", L"(154! x '^a')"},
      {L"x NOT REGEXP 'a'", L"(152! x 'a')"},
      {L"REGEXP_LIKE(x, '^a')", L"(155 x '^a')"},
      // The language's pattern comparators are LIKE tests.
      {L"a ] 'b'", L"(32 a L'%b%')"},
      {L"a ]= 'b'", L"(32 a L'b%')"},
      {L"a IS NOT NULL", L"(33! a)"},
      // The bracket flag is set when "[" is read after the name.
      {L"t.col[2] = 1", L"(9 t.col[2] 1)"},
      {L"col(+) = 1", L"(9 col(+) 1)"},
      {L"[my col] = 1", L"(9 my col 1)"},
      {L"a LIKE %{p}%", L"(32 a ?2)"},
      {L"a LIKE ?", L"(32 a ?4)"},
      {L"a LIKE {p}", L"(32 a ?0)"},
      // Value lists: a negative number only there, one value without
      // parentheses.
      {L"a IN (1, -2, ?)", L"(22 a 1 -2 ?4)"},
      {L"a = ANY (1, 2)", L"(22 a 1 2)"},
      {L"a NOT IN (1)", L"(22! a 1)"},
      {L"a <> ALL (3)", L"(22! a 3)"},
      {L"a IN 5", L"(22 a 5)"},
      {L"MATCH (a, b) AGAINST ALL ('x')", L"(105 a b 'x')"},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.pszTexte);
    EXPECT_TRUE(r.bAccepte) << c.pszTexte << " error " << r.nEntree << " result " << r.nResultat;
    EXPECT_EQ(r.sFiltre, c.pszArbre) << c.pszTexte;
  }
}

// A column reference in each of its written forms (a table or none, an
// item index or none, the outer-join mark or none) is its column: names,
// index, mark, the places of the table and of the name, the operand's span
// from its first character to the index's bracket or the mark.
TEST_F(CGrammaireSqlTest, AColumnReferenceKeepsItsPartsAndPlacesInEachForm) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszTable;
    const wchar_t* pszColonne;
    int nIndice;
    bool bExterne;
    CInfoToken clTable;
    CInfoToken clColonne;
    CInfoToken clOperande;
  };
  const Cas tabCas[] = {
      {L"c = 1", L"", L"c", -1, false, CInfoToken(), CInfoToken(0, 0), CInfoToken(0, 0)},
      {L"tab.col = 1", L"tab", L"col", -1, false, CInfoToken(0, 2), CInfoToken(4, 6), CInfoToken(0, 6)},
      {L"c[3] = 1", L"", L"c", 3, false, CInfoToken(), CInfoToken(0, 0), CInfoToken(0, 3)},
      {L"t.c [ 12 ] = 1", L"t", L"c", 12, false, CInfoToken(0, 0), CInfoToken(2, 2), CInfoToken(0, 9)},
      {L"[my col][2] = 1", L"", L"my col", 2, false, CInfoToken(), CInfoToken(0, 7), CInfoToken(0, 10)},
      {L"c (+) = 1", L"", L"c", -1, true, CInfoToken(), CInfoToken(0, 0), CInfoToken(0, 4)},
      {L"t.c(+) = 1", L"t", L"c", -1, true, CInfoToken(0, 0), CInfoToken(2, 2), CInfoToken(0, 5)},
      {L"t.c[2](+) = 1", L"t", L"c", 2, true, CInfoToken(0, 0), CInfoToken(2, 2), CInfoToken(0, 8)},
  };
  for (const Cas& c : tabCas) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 0, 0);
    ASSERT_EQ(clParser.nCallBison(), 0) << c.pszTexte;
    ASSERT_NE(clParser.pclGetFiltre(), nullptr) << c.pszTexte;
    const auto* pclOp = dynamic_cast<const COpColonne*>(clParser.pclGetFiltre()->pclGetOperande1());
    ASSERT_NE(pclOp, nullptr) << c.pszTexte;
    const CColonne* pcl = pclOp->pclGetColonne();
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    EXPECT_STREQ(pcl->pszGetNomTable(), c.pszTable) << c.pszTexte;
    EXPECT_STREQ(pcl->pszGetNomColonne(), c.pszColonne) << c.pszTexte;
    EXPECT_EQ(pcl->nGetIndice(), c.nIndice) << c.pszTexte;
    EXPECT_EQ(pcl->bJointureExterne(), c.bExterne) << c.pszTexte;
    EXPECT_EQ(pcl->clGetTokenTable(), c.clTable) << c.pszTexte;
    EXPECT_EQ(pcl->clGetTokenColonne(), c.clColonne) << c.pszTexte;
    EXPECT_EQ(pclOp->clGetTokenExpression(), c.clOperande) << c.pszTexte;
  }
  // The same forms in a full-text search's column list.
  const Resultat r = Analyse(L"MATCH (t.a, b[2], c) AGAINST ('x')");
  EXPECT_TRUE(r.bAccepte);
  EXPECT_EQ(r.sFiltre, L"(105 t.a b[2] c 'x')");
}

TEST_F(CGrammaireSqlTest, AFullTextSearchKeepsItsAllFlag) {
  for (const wchar_t* psz : {L"MATCH (a) AGAINST ('x')", L"MATCH (a) AGAINST ALL ({p})"}) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_EQ(clParser.nCallBison(), 0) << psz;
    const auto* pcl = dynamic_cast<const COpFullText*>(clParser.pclGetFiltre());
    ASSERT_NE(pcl, nullptr) << psz;
    EXPECT_EQ(pcl->bAll(), psz[18] == L'A') << psz;
    EXPECT_EQ(pcl->clGetTokenExpression().nColonneFin, std::wstring(psz).size() - 1) << psz;
  }
}

TEST_F(CGrammaireSqlTest, ALikePatternIsFoldedAndItsEscapeRead) {
  struct Cas {
    const wchar_t* pszTexte;
    bool bNegation;
    const wchar_t* pszModele;
    wchar_t cEchappement;
  };
  const Cas tabCas[] = {
      {L"a LIKE UPPER('ab%')", false, L"AB%", L'\\'},
      {L"a LIKE lower(L'AB%')", false, L"ab%", L'\\'},
      {L"a NOT LIKE L'x' ESCAPE '!'", true, L"x", L'!'},
      // The pattern as written: the node collapses the quotes itself and
      // writes the text back as it came.
      {L"a LIKE 'it''s'", false, L"it''s", L'\\'},
  };
  for (const Cas& c : tabCas) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_EQ(clParser.nCallBison(), 0) << c.pszTexte;
    const auto* pcl = dynamic_cast<const COpLike*>(clParser.pclGetFiltre());
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    EXPECT_EQ(pcl->bNegation(), c.bNegation) << c.pszTexte;
    ASSERT_NE(pcl->pszLikeFormat(), nullptr) << c.pszTexte;
    EXPECT_STREQ(pcl->pszLikeFormat(), c.pszModele) << c.pszTexte;
    EXPECT_EQ(pcl->cGetEscape(), c.cEchappement) << c.pszTexte;
  }
}

TEST_F(CGrammaireSqlTest, KeywordsStandAsNamesWhereTheirClassAllows) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszArbre;
  };
  const Cas tabCas[] = {
      {L"count + 1", L"(0 COUNT 1)"},
      {L"sum", L"SUM"},
      {L"database", L"DATABASE"},
      {L"extractvalue", L"EXTRACTVALUE"},
      {L"cast", L"CAST"},
      {L"t.index", L"t.INDEX"},
      {L"between.a", L"BETWEEN.a"},
      {L"asc * 2", L"(4 ASC 2)"},
      {L"like + 1", L"(0 LIKE 1)"},
      // CURRENT_DATE may be an alias, never a column: here the function.
      {L"current_date", L"(109)"},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.pszTexte);
    EXPECT_TRUE(r.bAccepte) << c.pszTexte << " error " << r.nEntree << " result " << r.nResultat;
    EXPECT_EQ(r.sExpression, c.pszArbre) << c.pszTexte;
  }
  // SELECT is a name only as an alias, LEFT only after kl and a point.
  EXPECT_EQ(Analyse(L"a + select").nEntree, 1);
  EXPECT_EQ(Analyse(L"left + 1").nEntree, 1);
  EXPECT_EQ(Analyse(L"kl.left(1)").sExpression, L"(73 1)");
  // FROM is never a name.
  const Resultat r = Analyse(L"from + 1");
  EXPECT_EQ(r.nEntree, 1);
  EXPECT_EQ(r.stPosition.left, 0);
  EXPECT_EQ(r.stPosition.right, 3);
}

TEST_F(CGrammaireSqlTest, FunctionCallsBuildTheirKindsAndOperands) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszArbre;
  };
  const Cas tabCas[] = {
      {L"CURRENT_TIMESTAMP", L"(163)"},
      {L"CURRENT_TIMESTAMP()", L"(164)"},
      {L"CURRENT_TIMESTAMP(3)", L"(164 3)"},
      {L"CEIL(a)", L"(72 a)"},
      {L"CEILING(a)", L"(72 a)"},
      {L"ATAN2(a, 1)", L"(134 a 1)"},
      {L"SYSTEM_USER", L"(167)"},
      {L"USER_NAME()", L"(168)"},
      {L"MD5(a)", L"(127 a)"},
      {L"EXTRACTVALUE(d, '/a')", L"(130 d '/a')"},
      {L"TO_CHAR(a, 'YYYY')", L"(143 a 'YYYY')"},
      {L"ADD_MONTHS(d, 2)", L"(98 d 2)"},
      {L"SOUNDEX(a)", L"(95 a)"},
      {L"NVL(a, 0)", L"(6 a 0)"},
      {L"COALESCE(a, b, 1)", L"(103 a b 1)"},
      {L"CASE x WHEN 1 THEN 2 ELSE 3 END", L"(106 x 1 2 3)"},
      {L"CASE WHEN a = 1 THEN 2 END", L"(107 (9 a 1) 2)"},
      {L"kl.Proc(1, a = 2)", L"(73 1 (9 a 2))"},
      // The string families: the concatenation binds looser than + and
      // tighter than a comparison.
      {L"a || b + c", L"(149 a (0 b c))"},
      {L"a + b || c", L"(149 (0 a b) c)"},
      {L"SUBSTRING(s FROM p FOR n)", L"(76 s p n)"},
      {L"SUBSTRING(s, p, n)", L"(51 s p n)"},
      {L"SUBSTRING(s FROM p)", L"(76 s p)"},
      {L"MID(s FROM p FOR n)", L"(75 s p n)"},
      {L"MID(s, p)", L"(44 s p)"},
      {L"SUBSTR(s, p, n)", L"(50 s p n)"},
      {L"LEFT(s, n)", L"(42 s n)"},
      {L"RIGHT(s, n)", L"(43 s n)"},
      // Operands listed in the written order (the builders' order is
      // checked below).
      {L"POSITION('b' IN s)", L"(89 'b' s)"},
      {L"POSITION('b' IN s, p)", L"(89 'b' s p)"},
      {L"FIND_IN_SET(x, l)", L"(148 l x)"},
      {L"PATINDEX('%a%', s)", L"(57 '%a%' s)"},
      {L"INSTR(s, 'b', p, o)", L"(56 s 'b' p o)"},
      {L"LENGTH(s)", L"(54 s)"},
      {L"LEN(s)", L"(55 s)"},
      {L"CHARACTER_LENGTH(s)", L"(77 s)"},
      {L"CHAR_LENGTH(s)", L"(78 s)"},
      {L"OCTET_LENGTH(s)", L"(79 s)"},
      {L"TRIM(LEADING 'x' FROM s)", L"(82 'x' s)"},
      {L"TRIM(BOTH 'x' FROM s)", L"(81 'x' s)"},
      {L"TRIM(TRAILING 'x' FROM s)", L"(83 'x' s)"},
      {L"TRIM(s)", L"(80 s)"},
      {L"TRIM(s, 'x')", L"(80 s 'x')"},
      {L"LTRIM(s)", L"(52 s)"},
      {L"RTRIM(s, 'x')", L"(53 s 'x')"},
      {L"BTRIM(s)", L"(146 s)"},
      {L"UPPER(s)", L"(45 s)"},
      {L"UCASE(s)", L"(118 s)"},
      {L"LOWER(s)", L"(46 s)"},
      {L"LCASE(s)", L"(119 s)"},
      {L"INITCAP(s)", L"(145 s)"},
      {L"REVERSE(s)", L"(122 s)"},
      {L"LPAD(s, n, '*')", L"(86 s n '*')"},
      {L"RPAD(s, n)", L"(87 s n)"},
      {L"REPLACE(s, 'a', 'b')", L"(84 s 'a' 'b')"},
      {L"TRANSLATE(s, 'ab', 'cd')", L"(85 s 'ab' 'cd')"},
      {L"OVERLAY(s PLACING 'x' FROM p FOR n)", L"(147 s 'x' p n)"},
      {L"CONCAT(a, b, c)", L"(88 a b c)"},
      {L"REPEAT(s, n)", L"(123 s n)"},
      {L"SPLIT_PART(s, ',', n)", L"(126 s ',' n)"},
      {L"CONVERT(s USING 'utf8')", L"(157 s 'utf8')"},
      {L"CONVERT(s, 'latin1', 'utf8')", L"(158 s 'latin1' 'utf8')"},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.pszTexte);
    EXPECT_TRUE(r.bAccepte) << c.pszTexte << " error " << r.nEntree << " result " << r.nResultat;
    EXPECT_EQ(r.sExpression, c.pszArbre) << c.pszTexte;
  }
  {
    // Constant starts and lengths are read into the node's numbers; the
    // comma form keeps its own kind.
    struct Nombres {
      const wchar_t* pszTexte;
      eOPEXPRESSION e;
      const wchar_t* pszArbre;
      int nVal1;
      int nVal2;
    };
    const Nombres tabNombres[] = {
        {L"SUBSTRING(s FROM 2 FOR 3)", 76, L"(76 s)", 2, 3},
        {L"SUBSTRING(s, 2, 3)", 51, L"(51 s)", 2, 3},
        {L"LEFT(s, 4)", 42, L"(42 s)", 4, -1},
    };
    for (const Nombres& c : tabNombres) {
      CSqlErreur clErreur;
      CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
      ASSERT_EQ(clParser.nCallBison(), 0) << c.pszTexte;
      auto* pcl = dynamic_cast<CFonctionChaine*>(clParser.pclGetExpression());
      ASSERT_NE(pcl, nullptr) << c.pszTexte;
      EXPECT_EQ(pcl->eGetOperateur(), c.e) << c.pszTexte;
      EXPECT_EQ(Prefixe(pcl), c.pszArbre) << c.pszTexte;
      EXPECT_EQ(pcl->nGetVal1(), c.nVal1) << c.pszTexte;
      EXPECT_EQ(pcl->nGetVal2(), c.nVal2) << c.pszTexte;
      // The folded operands are not left behind in the parser's list: it
      // holds what a call over a lone column leaves there.
      CSqlErreur clErreurSeule;
      CParserSql clSeule(CXYString<wchar_t>(L"UPPER(s)"), 0, nullptr, eOptimiseurNouveau, 0, &clErreurSeule, 1, 0);
      ASSERT_EQ(clSeule.nCallBison(), 0);
      EXPECT_EQ(clParser.nGetNbOpExpression(), clSeule.nGetNbOpExpression()) << c.pszTexte;
    }
  }
  {
    // The builders receive the searched or trimmed text first, then what is
    // searched for or removed, whatever the written order.
    struct Ordre {
      const wchar_t* pszTexte;
      const wchar_t* pszPremier;
      const wchar_t* pszSecond;
    };
    const Ordre tabOrdre[] = {
        {L"POSITION('b' IN s)", L"s", L"'b'"},
        {L"PATINDEX('%a%', s)", L"s", L"'%a%'"},
        {L"FIND_IN_SET(x, l)", L"l", L"x"},
        {L"TRIM(LEADING 'x' FROM s)", L"s", L"'x'"},
        {L"TRIM(TRAILING 'y' FROM s)", L"s", L"'y'"},
        {L"LTRIM(s, 'x')", L"s", L"'x'"},
    };
    for (const Ordre& c : tabOrdre) {
      CSqlErreur clErreur;
      CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
      ASSERT_EQ(clParser.nCallBison(), 0) << c.pszTexte;
      const COpExpression* pcl = clParser.pclGetExpression();
      ASSERT_NE(pcl, nullptr) << c.pszTexte;
      EXPECT_EQ(Prefixe(pcl->pclGetOperande1()), c.pszPremier) << c.pszTexte;
      const auto* pclPos = dynamic_cast<const CFonctionChaineTaillePosition*>(pcl);
      EXPECT_EQ(Prefixe(pclPos != nullptr ? pclPos->pclGetSecond() : pcl->pclGetOperande2()), c.pszSecond)
          << c.pszTexte;
    }
  }
  {
    // A string call is placed at its word; || spans both operands.
    const Resultat r = Analyse(L"x || UPPER(s)");
    EXPECT_EQ(r.clExpression.nColonneDebut, 0);
    EXPECT_EQ(r.clExpression.nColonneFin, 12);
  }
  {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(L"kl.Constant"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_EQ(clParser.nCallBison(), 0);
    const auto* pcl = dynamic_cast<const CConstanteKL*>(clParser.pclGetExpression());
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->sGetNom(), L"Constant");
  }
  {
    // A stored function of three parts; the language procedure's name as
    // written.
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(L"kl.[P](1)"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_EQ(clParser.nCallBison(), 0);
    const auto* pcl = dynamic_cast<const CKLFunction*>(clParser.pclGetExpression());
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->sGetNom(), L"[P]");
  }
  // A stored function of up to three parts.
  EXPECT_EQ(Analyse(L"db:t.p(1, 2)").sExpression, L"(74 1 2)");
}

TEST_F(CGrammaireSqlTest, AggregatesNeedTheirPlace) {
  // A bare expression allows none: 23 at the aggregate.
  const Resultat r = Analyse(L"COUNT(*)");
  EXPECT_EQ(r.nEntree, 23);
  EXPECT_EQ(r.stPosition.left, 0);
  EXPECT_EQ(r.stPosition.right, 7);
  // Where aggregates are allowed (HAVING), they stand in an expression;
  // after "x = " the positions are those of the whole call.
  struct Cas {
    const wchar_t* pszTexte;
    int eOp;
    int eOption;
    int nOperandes;
    CInfoToken clPosition;
  };
  const Cas tabCas[] = {
      {L"x = COUNT(*)", op::kCOUNT, 1, 0, CInfoToken(4, 11)},
      {L"x = COUNT(DISTINCT a)", op::kCOUNT, 0, 1, CInfoToken(4, 20)},
      {L"x = SUM(ALL a)", op::kSUM, 1, 1, CInfoToken(4, 13)},
      {L"x = STRING_AGG(a, ', ')", 136, 1, 2, CInfoToken(4, 22)},
      {L"x = EVERY(a = 1)", op::kEVERY, 1, 1, CInfoToken(4, 15)},
  };
  for (const Cas& c : tabCas) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(c.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    clParser.SetAgregatsAutorises(1);
    ASSERT_EQ(clParser.nCallBison(), 0) << c.pszTexte;
    ASSERT_NE(clParser.pclGetFiltre(), nullptr) << c.pszTexte;
    unsigned int nRang = 1;
    const auto* pcl = dynamic_cast<const CFonctionAgregat*>(clParser.pclGetFiltre()->vpclGetOperande(nRang));
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    EXPECT_EQ(pcl->eGetOperateur(), c.eOp) << c.pszTexte;
    EXPECT_EQ(pcl->eGetOption(), c.eOption) << c.pszTexte;
    unsigned int n = 0;
    int nOperandes = 0;
    while (pcl->vpclGetOperande(n) != nullptr) ++nOperandes;
    EXPECT_EQ(nOperandes, c.nOperandes) << c.pszTexte;
    EXPECT_EQ(pcl->clGetTokenExpression(), c.clPosition) << c.pszTexte;
  }
  // Elsewhere in an expression: 23 at the aggregate.
  const Resultat rDansExpression = Analyse(L"1 + COUNT(*)");
  EXPECT_EQ(rDansExpression.nEntree, 23);
  EXPECT_EQ(rDansExpression.stPosition.left, 4);
  EXPECT_EQ(rDansExpression.stPosition.right, 11);
  // Its message names the aggregate as written (once a bare pattern).
  for (const auto& [pszTexte, pszMessage] :
       {std::pair{L"1 + COUNT(*)", L"The name COUNT(*) stands for an aggregate, which cannot be used here (table )."},
        std::pair{L"AVG(b) + 1 = 2",
                  L"The name AVG(b) stands for an aggregate, which cannot be used here (table )."},
        // A scalar sub-query's one entry is a select entry as any other:
        // an aggregate stands there alone, not inside an expression.
        std::pair{L"SELECT a FROM T WHERE b < (SELECT AVG(b) + 1 FROM T)",
                  L"The name AVG(b) stands for an aggregate, which cannot be used here (table )."},
        std::pair{L"SELECT a, SUM(b) * 2 FROM T GROUP BY a",
                  L"The name SUM(b) stands for an aggregate, which cannot be used here (table )."}}) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    try {
      (void)clParser.nCallBison();
    } catch (CXError&) {
    }
    EXPECT_EQ(clErreur.nGetEntree(), 23) << pszTexte;
    EXPECT_STREQ(clErreur.pszGetMessage(), pszMessage);
  }
}

TEST_F(CGrammaireSqlTest, ValueListsKeepTheirEntriesInOrder) {
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"x"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  const CInfoToken clUn(5, 5);
  CTableauLitteral* pcl = clParser.CreeListe(clParser.CreeLitteralNombre(L"1", 0), &clUn);
  const CInfoToken clDeux(8, 9);
  clParser.UpdateListe(pcl, clParser.CreeLitteralNombre(L"2", 1), &clDeux);
  COpParametre* pclParametre = clParser.CreeParametre(nullptr, ePARAMTYPE(4), &clUn);
  clParser.UpdateListe(pcl, pclParametre);
  ASSERT_EQ(pcl->nGetNb(), 3);
  EXPECT_EQ(pcl->pstGet(0)->clToken, clUn);
  EXPECT_EQ(pcl->pstGet(1)->clToken, clDeux);
  ASSERT_NE(pcl->pstGet(1)->pclValeur, nullptr);
  CXYString<wchar_t> s;
  nGetString(&s, *pcl->pstGet(1)->pclValeur, nullptr, 0);
  EXPECT_STREQ(s.pszGet(), L"-2");
  EXPECT_EQ(pcl->pstGet(2)->pclParametre, pclParametre);
  EXPECT_EQ(pcl->pstGet(2)->pclValeur, nullptr);
  // The parameter left the expression list for the list.
  EXPECT_EQ(clParser.nGetNbOpExpression(), 0);
  EXPECT_EQ(pcl->pstGet(3), nullptr);
}

TEST_F(CGrammaireSqlTest, TheStacksStopAtTenThousandEntries) {
  // 10,001 opening parentheses: error 1, result 2.
  const Resultat rTrop = Analyse(std::wstring(10001, L'('));
  EXPECT_EQ(rTrop.nResultat, 2);
  EXPECT_EQ(rTrop.nEntree, 1);
  // 4,000 nested parentheses parse on the heap's stacks.
  const Resultat r = Analyse(std::wstring(4000, L'(') + L"a" + std::wstring(4000, L')') + L" = 1");
  EXPECT_TRUE(r.bAccepte) << r.nEntree;
  EXPECT_EQ(r.sFiltre, L"(9 a 1)");
  // Past the grown stacks, a syntax error and a lexical error thrown
  // through the parser end the parse at their place, the stacks freed (the
  // leak check of the tests' build sees any left).
  const std::wstring sProfond(4000, L'(');
  const Resultat rSyntaxe = Analyse(sProfond + L"a = = 1");
  EXPECT_EQ(rSyntaxe.nResultat, 1);
  EXPECT_EQ(rSyntaxe.nEntree, 1);
  EXPECT_EQ(rSyntaxe.stPosition.left, 4004);
  const Resultat rLexique = Analyse(sProfond + L"a = 'abc");
  EXPECT_FALSE(rLexique.bAccepte);
  EXPECT_EQ(rLexique.nEntree, 2);
  EXPECT_EQ(rLexique.stPosition.left, 4004);
}

TEST_F(CGrammaireSqlTest, StatementsNeverBuiltAreNotSupportedAtTheirPlace) {
  struct Cas {
    const wchar_t* pszTexte;
    int nGauche;
  };
  const Cas tabCas[] = {
      {L"OPEN c", 0},
      {L"FETCH c INTO t", 0},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.pszTexte);
    EXPECT_FALSE(r.bAccepte) << c.pszTexte;
    EXPECT_EQ(r.nEntree, 0) << c.pszTexte;
    EXPECT_EQ(r.stPosition.left, c.nGauche) << c.pszTexte;
  }
  {
    // count || cast is no longer refused: two columns joined.
    const Resultat r = Analyse(L"count || cast");
    EXPECT_TRUE(r.bAccepte);
    EXPECT_EQ(r.sExpression, L"(149 COUNT CAST)");
  }
  // A base name before a table's star: 47 at the star, no operand.
  const Resultat rBase = Analyse(L"SELECT db:t.* FROM x");
  EXPECT_EQ(rBase.nEntree, 47);
  EXPECT_EQ(rBase.stPosition.left, 12);
  // After a line end too: the columns run on over the statement.
  const Resultat rLigne = Analyse(L"SELECT\r\n db:t.*, a FROM x");
  EXPECT_EQ(rLigne.nEntree, 47);
  EXPECT_EQ(rLigne.stPosition.left, 14);
  // What the grammar refuses before any builder is a syntax error.
  for (const wchar_t* psz : {L"INSERT t", L"DROP 1", L"CREATE SCHEMA x"}) {
    EXPECT_EQ(Analyse(psz).nEntree, 1) << psz;
  }
}

TEST_F(CGrammaireSqlTest, AStringOrANameHoldingAZeroCharacterIsRefusedNotCut) {
  // The parser's texts end at a zero: such a string compared as '' (its
  // quotes and what came before the zero taken for the quotes), such a name
  // as its first characters. Both are refused at their place.
  const std::wstring sZero(1, L'\0');
  struct Cas {
    std::wstring sTexte;
    int nGauche, nDroite;
  };
  const Cas tabCas[] = {
      {L"a = 'x" + sZero + L"y'", 4, 6},
      {L"a = L'x" + sZero + L"y'", 4, 7},
      {L"\"ab" + sZero + L"c\" = 1", 0, 3},
      {L"[ab" + sZero + L"c] = 1", 0, 3},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.sTexte);
    EXPECT_FALSE(r.bAccepte) << r.sFiltre;
    EXPECT_EQ(r.nEntree, 14);
    EXPECT_EQ(r.stPosition.left, c.nGauche);
    EXPECT_EQ(r.stPosition.right, c.nDroite);
    EXPECT_EQ(r.sFiltre, L"");
  }
}

TEST_F(CGrammaireSqlTest, ACodeUnitThatIsNoCharacterIsRefusedWhereItStands) {
  // A surrogate not in a pair in its order, or a value past U+10FFFF, is no
  // character: the text's conversion wrote "?" for the first (read as a
  // positional parameter, a parameter nobody wrote) and the second's bytes
  // as a letter of names. Wherever it stands, the text is refused at it,
  // from the start of the token it is part of (a name, a string, a braced
  // parameter, a comment) to it.
  auto u = [](unsigned int n) { return std::wstring(1, static_cast<wchar_t>(n)); };
  struct Cas {
    std::wstring sTexte;
    int nGauche, nDroite;
  };
  const Cas tabCas[] = {
      {L"a = " + u(0xD800), 4, 4},
      {L"x" + u(0xD800) + L"y", 0, 1},
      {L"a = " + u(0xDC00), 4, 4},
      {L"a = " + u(0xDFFF) + u(0xDBFF), 4, 4},   // the two halves in the wrong order
      {L"a = " + u(0xD800) + L"1", 4, 4},       // a high half without its low one
      {L"a" + u(0x110000) + L" = 1", 0, 1},
      {L"a" + u(0xFFFFFFFF) + L" = 1", 0, 1},
      {u(0xD83D) + u(0xDE00) + u(0xD800) + L" = 1", 0, 2},   // after a pair, its two columns
      {L"a = 'x" + u(0xD800) + L"y'", 4, 6},
      {L"a = L'x" + u(0xDC00) + L"y'", 4, 7},
      {L"a = utf8'x" + u(0x110000) + L"y'", 4, 10},
      {L"\"x" + u(0xD800) + L"\" = 1", 0, 2},
      {L"[x" + u(0x110000) + L"] = 1", 0, 2},
      {L"a = {x" + u(0xDC00) + L"}", 4, 6},
      {L"a = 1 -- x" + u(0xD800) + L"\n", 6, 10},
      {L"\u00e9 = " + u(0xD800), 4, 4},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.sTexte);
    EXPECT_FALSE(r.bAccepte) << r.sFiltre;
    EXPECT_EQ(r.sFiltre, L"");
    EXPECT_EQ(r.nEntree, 14) << c.nGauche;
    EXPECT_EQ(r.stPosition.left, c.nGauche) << c.nGauche;
    EXPECT_EQ(r.stPosition.right, c.nDroite) << c.nGauche;
  }
}

TEST_F(CGrammaireSqlTest, CharactersPastTheBasicPlaneStayInNamesAndStrings) {
  // A surrogate pair in its order is the one character it makes, in a name
  // and in a string; U+10FFFF is a character like any other. (The strings
  // are wide ones: a plain string is converted to the code page, which
  // holds neither.)
  const std::wstring sPaire = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  const std::wstring sJoint(1, static_cast<wchar_t>(0x1F600));
  const std::wstring sDernier(1, static_cast<wchar_t>(0x10FFFF));
  struct Cas {
    std::wstring sTexte;
    std::wstring sFiltre;
  };
  const Cas tabCas[] = {
      {L"a = L'" + sPaire + L"'", L"(9 a L'" + sJoint + L"')"},
      {L"a" + sPaire + L" = 1", L"(9 a" + sJoint + L" 1)"},
      {L"[" + sPaire + L"] = L'x" + sPaire + L"'", L"(9 " + sJoint + L" L'x" + sJoint + L"')"},
      {L"a" + sDernier + L" = L'" + sDernier + L"'", L"(9 a" + sDernier + L" L'" + sDernier + L"')"},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.sTexte);
    EXPECT_TRUE(r.bAccepte) << r.nEntree;
    EXPECT_EQ(r.sFiltre, c.sFiltre);
  }
}

TEST_F(CGrammaireSqlTest, AnExpressionWrittenBackParsesToTheSameText) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszEcrit;
  };
  const Cas tabCas[] = {
      {L"a = 1 AND b <> 'x'", L"( ( a = 1 ) AND ( b <> 'x' ) ) "},
      {L"t.c[2] * -3", L"( t.c[2] * -( 3 ) ) "},
      {L"a - (b - c)", L"( a - ( b - c ) ) "},
      {L"CASE WHEN a = 1 THEN 2 END", L"CASE WHEN ( a = 1 )  THEN 2  END "},
      {L"'a\\'b'", L"'a''b' "},
      {L"[my col]", L"\"my col\" "},
      {L"count", L"COUNT "},
      {L"a || b + c", L"( a || ( b + c ) ) "},
      // The concatenation binds less than the arithmetic: in parentheses
      // where it stands inside it, and each of two chained on its own.
      {L"a + (b || c)", L"( a + ( b || c ) ) "},
      {L"-(a || b) * c", L"( -( ( a || b ) ) * c ) "},
      {L"a || (b || c)", L"( a || ( b || c ) ) "},
      {L"a || b || c", L"( ( a || b ) || c ) "},
      {L"a = count +(sum * database - extractvalue || castandeSqlEL)",
       L"( a = ( COUNT + ( ( ( SUM * DATABASE ) - EXTRACTVALUE ) || castandeSqlEL ) ) ) "},
      {L"SUBSTRING(s FROM 2 FOR 3)", L"SUBSTRING(s  FROM 2 FOR 3) "},
      {L"SUBSTRING(s, p, 3)", L"SUBSTRING(s ,p ,3) "},
      // The search starts at 1 unless told otherwise.
      {L"POSITION('b' IN s)", L"POSITION('b'  IN s , 1) "},
      {L"TRIM(LEADING 'x' FROM s)", L"TRIM(LEADING 'x'  FROM s ) "},
      {L"LPAD(UPPER(s), 5, '*')", L"LPAD(UPPER( s  ) ,5,'*' ) "},
      {L"CONCAT(a, 'b', c)", L"CONCAT(a ,'b' ,c ) "},
      {L"SPLIT_PART(s, ',', 2)", L"SPLIT_PART(s ,',' ,2  )"},
      {L"a LIKE 'it''s'", L"a LIKE 'it''s' "},
      // Names the scanner would read as another keyword's word stay quoted.
      {L"\"ET\" = \"ou\" + [int]", L"( \"ET\" = ( \"ou\" + \"int\" ) ) "},
      // A name called keeps its arguments, in a sub-query's select list as
      // on its own.
      {L"X(2)", L" X (2  )"},
      {L"X(2, b)", L" X (2 ,b  )"},
      {L"X()", L" X ( )"},
      {L"(SELECT X(2))", L"( ( SELECT  X (2  ) AS Expr1  )  ) "},
      {L"(SELECT X(2, b))", L"( ( SELECT  X (2 ,b  ) AS Expr1  )  ) "},
      {L"(SELECT X())", L"( ( SELECT  X ( ) AS Expr1  )  ) "},
      // A name of no text, quoted or bracketed, is written quoted wherever
      // it stands: a column (an argument, with its table, index or mark, a
      // full-text search's) and a called name.
      {L"l(\"\")", L" l (\"\"  )"},
      {L"l([], t.\"\")", L" l (\"\" ,t.\"\"  )"},
      {L"[] = b", L"( \"\" = b ) "},
      {L"\"\"[2] (+) = t.\"\"", L"( \"\"[2] (+) = t.\"\" ) "},
      {L"MATCH(\"\", b) AGAINST ('x')", L"MATCH (\"\" , b ) AGAINST ('x'  )"},
      {L"(SELECT l(\"\"))", L"( ( SELECT  l (\"\"  ) AS Expr1  )  ) "},
      {L"\"\"(2)", L" \"\" (2  )"},
      {L"[]()", L" \"\" ( )"},
      // A called name holding a blank stays one name.
      {L"\"my f\"(2)", L" \"my f\" (2  )"},
      {L"[a b](c)", L" \"a b\" (c  )"},
  };
  // The normalised text, parsed again, gives itself too.
  auto Arbre = [](CParserSql* pclParser) -> COpExpression* {
    if (pclParser->nCallBison() != 0) return nullptr;
    return pclParser->pclGetExpression() != nullptr ? pclParser->pclGetExpression() : pclParser->pclGetFiltre();
  };
  for (const Cas& c : tabCas) {
    std::wstring sEcrit, sNormal;
    for (const wchar_t* psz : {c.pszTexte, static_cast<const wchar_t*>(nullptr)}) {
      const std::wstring sSource = psz != nullptr ? std::wstring(psz) : sEcrit;
      CSqlErreur clErreur;
      CParserSql clParser(CXYString<wchar_t>(sSource.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
      COpExpression* pcl = Arbre(&clParser);
      ASSERT_NE(pcl, nullptr) << sSource;
      CXYString<wchar_t> s;
      ASSERT_TRUE(pcl->vbGetSQL(&s, nullptr)) << sSource;
      if (psz == nullptr) EXPECT_EQ(std::wstring(s.pszGet()), sEcrit) << c.pszTexte;
      sEcrit = s.pszGet();
      if (psz != nullptr) EXPECT_EQ(sEcrit, c.pszEcrit) << c.pszTexte;
      CXYString<wchar_t> sN;
      pcl->vxNormalize(&sN, nullptr);
      if (psz != nullptr) {
        sNormal = sN.pszGet();
        continue;
      }
      CSqlErreur clErreurN;
      CParserSql clParserN(CXYString<wchar_t>(sNormal.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreurN, 1, 0);
      COpExpression* pclN = Arbre(&clParserN);
      ASSERT_NE(pclN, nullptr) << sNormal;
      CXYString<wchar_t> sN2;
      pclN->vxNormalize(&sN2, nullptr);
      EXPECT_EQ(std::wstring(sN2.pszGet()), sNormal) << c.pszTexte;
    }
  }
}

TEST_F(CGrammaireSqlTest, ARealPastTheRangeOfRealsIsRefusedAtItsPlace) {
  const Resultat r = Analyse(L"a + 1e999");
  EXPECT_EQ(r.nEntree, 14);
  EXPECT_EQ(r.stPosition.left, 4);
  EXPECT_EQ(r.stPosition.right, 8);
  EXPECT_EQ(Analyse(L"a IN (-1e999)").nEntree, 14);
  EXPECT_EQ(Analyse(L"1e-999").sExpression, L"0");
  // An exponent past every range counts no digits beyond reason.
  EXPECT_EQ(Analyse(L"9.5E99999999999999999999").nEntree, 14);
  EXPECT_EQ(Analyse(L"9.5E-99999999999999999999").sExpression, L"0");
}

}  // namespace
}  // namespace vj
