// Operators and predicates from SQL text: the forms chosen with the local
// engine's option and without it, value lists in order, and the quantified
// comparisons with a list computed as the disjunction or conjunction of
// their single comparisons.
#include <gtest/gtest.h>

#include <string>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresPrefixes.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

class OperateursTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  // The condition of the text, held by the test; null when refused.
  COpExpression* Condition(const wchar_t* psz, signed char bExecution = 1) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, bExecution, 0);
    if (!SectionCritique_bParse(&clParser) || clParser.pclGetFiltre() == nullptr) return nullptr;
    return Tient(clParser.pclGetFiltre());
  }
};

TEST_F(OperateursTest, EachPredicateHasItsFormWithAndWithoutTheOption) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszAvec;  // the local engine's option on
    const wchar_t* pszSans;  // off
  };
  const Cas tabCas[] = {
      {L"NOT (a = 1)", L"(10 a 1)", L"(26 (9 a 1))"},
      {L"NOT (a = 1 OR b < 2)", L"(24 (10 a 1) (14 b 2))", L"(26 (25 (9 a 1) (11 b 2)))"},
      {L"x BETWEEN 1 AND 5", L"(24 (14 x 1) (12 x 5))", L"(23 x 1 5)"},
      {L"x NOT BETWEEN 1 AND 5", L"(25 (11 x 1) (13 x 5))", L"(23! x 1 5)"},
      {L"x IN (1, 2, ?)", L"(22 x 1 2 ?4)", L"(22 x 1 2 ?4)"},
      {L"x NOT IN (1, 2)", L"(22! x 1 2)", L"(22! x 1 2)"},
      {L"x = SOME (1, 2)", L"(22 x 1 2)", L"(22 x 1 2)"},
      {L"x <> ALL (1, 2)", L"(22! x 1 2)", L"(22! x 1 2)"},
      // The other quantified comparisons: one comparison per entry.
      {L"x > ANY (1, 5)", L"(25 (13 x 1) (13 x 5))", L"(25 (13 x 1) (13 x 5))"},
      {L"x <> ANY (1, ?)", L"(25 (10 x 1) (10 x ?4))", L"(25 (10 x 1) (10 x ?4))"},
      {L"x <= SOME (3)", L"(12 x 3)", L"(12 x 3)"},
      {L"x >= ALL (1, 5, 7)", L"(24 (24 (14 x 1) (14 x 5)) (14 x 7))", L"(24 (24 (14 x 1) (14 x 5)) (14 x 7))"},
      {L"x = ALL (1, 2)", L"(24 (9 x 1) (9 x 2))", L"(24 (9 x 1) (9 x 2))"},
      // NOT turns a quantified comparison around (De Morgan).
      {L"NOT x > ANY (1, 5)", L"(24 (12 x 1) (12 x 5))", L"(26 (25 (13 x 1) (13 x 5)))"},
      {L"x SOUND LIKE y", L"(9 (95 x) (95 y))", L"(9 (95 x) (95 y))"},
      {L"x SOUND2 LIKE 'a'", L"(9 (96 x) (96 'a'))", L"(9 (96 x) (96 'a'))"},
  };
  for (const Cas& c : tabCas) {
    EXPECT_EQ(Prefixe(Condition(c.pszTexte, 1)), c.pszAvec) << c.pszTexte;
    EXPECT_EQ(Prefixe(Condition(c.pszTexte, 0)), c.pszSans) << c.pszTexte;
  }
}

// The list's entries in order: the literals with their positions, and a
// parameter that is the list's own copy, numbered as written.
TEST_F(OperateursTest, AValueListKeepsItsEntriesAndCopiesItsParameter) {
  const auto* pcl = dynamic_cast<const COpIn*>(Condition(L"x IN (1, 22, ?)"));
  ASSERT_NE(pcl, nullptr);
  unsigned int n = 0;
  ASSERT_NE(pcl->vpclGetOperande(n), nullptr);  // x
  const COpExpression* pclUn = pcl->vpclGetOperande(n);
  const COpExpression* pclDeux = pcl->vpclGetOperande(n);
  const auto* pclP = dynamic_cast<const COpParametre*>(pcl->vpclGetOperande(n));
  ASSERT_TRUE(pclUn != nullptr && pclDeux != nullptr && pclP != nullptr);
  EXPECT_EQ(pclUn->clGetTokenExpression(), CInfoToken(6, 6));
  EXPECT_EQ(pclDeux->clGetTokenExpression(), CInfoToken(9, 10));
  EXPECT_EQ(pclP->nGetNumero(), 1u);
  EXPECT_EQ(pcl->vpclGetOperande(n), nullptr);
  EXPECT_EQ(pcl->clGetTokenExpression(), CInfoToken(0, 14));
}

// ANY and SOME hold when one comparison holds, ALL when every one does.
TEST_F(OperateursTest, QuantifiedComparisonsWithAListComputeAsWritten) {
  struct Cas {
    const wchar_t* pszTexte;
    bool bVrai;
  };
  const Cas tabCas[] = {
      {L"1 <> ANY (1, 2)", true},  {L"1 <> ANY (1, 1)", false}, {L"3 > ANY (1, 5)", true},
      {L"0 > ANY (1, 5)", false},  {L"3 > ALL (1, 5)", false},  {L"6 > ALL (1, 5)", true},
      {L"1 = ALL (1, 1)", true},   {L"1 = ALL (1, 2)", false},  {L"2 = ANY (1, 2)", true},
      {L"2 <> ALL (1, 2)", false}, {L"3 <> ALL (1, 2)", true},  {L"5 <= SOME (1, 5)", true},
  };
  for (const Cas& c : tabCas) {
    for (signed char bExecution : {1, 0}) {
      COpExpression* pcl = Condition(c.pszTexte, bExecution);
      ASSERT_NE(pcl, nullptr) << c.pszTexte;
      pcl->SetRequete(&m_clCommande);
      const CAny cl = Evalue(pcl);
      ASSERT_FALSE(cl.bEstNull()) << c.pszTexte;
      EXPECT_EQ(*static_cast<const i32*>(cl.pGetValeur()) != 0, c.bVrai) << c.pszTexte << " " << int(bExecution);
    }
  }
}

}  // namespace
}  // namespace vj::test
