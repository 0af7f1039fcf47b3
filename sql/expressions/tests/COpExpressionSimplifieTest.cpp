// Rewritings before a statement runs: comparisons with a literal, prefixes
// of LEFT, "<>", AND and OR with constants, and constant folding.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/functions/CFonctionChaineExtraction.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// Each test builds a tree from the base class's helpers and the ones here, and Prepare types it,
// runs the rewriting and prints the result, so a rewriting is checked by comparing two strings.
// The columns are real COpColonne nodes checked against a scripted corrector, because the
// rewritings depend on the column's type.
class Reecriture : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // Col names T in each column it builds, so T has to be in the statement's FROM before a test
    // binds one.
    m_clCommande.AjouteFrom(L"T");
  }
  // A column of T whose item the binder gives that type.
  COpColonne* Col(const wchar_t* pszNom, u32 eType) {
    auto* pcl = new COpColonne(new CColonne(L"T", pszNom, -1, nullptr, nullptr), &m_clCommande);
    // The type is set before bVerifie, which is when the corrector hands it to the column. It
    // stays in the corrector until the next Col call, so two columns of different types need two
    // calls.
    m_clCorrecteur.m_eType = eType;
    EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0)) << pszNom;
    return pcl;
  }
  // The tree prepared for the optimiser, as text; the result is held.
  std::wstring Prepare(COpExpression* pcl) {
    // Types come first, since the rewriting reads them. The reference is taken before
    // pclInitAnalyse because that call can return another node than the one passed: TRUE AND e
    // comes back as e alone. From then on the returned node is the one to hold and print.
    TypeArbre(pcl, &m_clCommande);
    pcl->dwAddRef();
    COpExpression* pclResultat = pcl->pclInitAnalyse(0, pcl);
    m_tabRefs.push_back(pclResultat);
    return TexteArbre(pclResultat);
  }
  // The length n does not appear in the printed tree: LEFT(name) is the text for 2 characters as
  // for 0.
  COpExpression* Left(COpExpression* pcl, int n) {
    return new CFonctionChaineExtraction(op::kLEFT, pcl, n, 0, &m_clCommande);
  }
  CSqlErreur m_clErreur;
  // Declared after m_clErreur, whose address it takes, so the error object is built first and
  // destroyed last.
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
};

TEST_F(Reecriture, ComparisonsWithALiteralMoveAndFoldIt) {
  struct stCas {
    // A builder and not a tree: the nodes are created only when the loop reaches the row, after
    // the fixture is ready.
    std::function<COpExpression*()> Arbre;
    // For the prefixes, 'abc'+ is the printed form of the bound just past all texts starting with
    // abc. A prefix of 3 against 3 characters becomes that range. A prefix of 5 can equal abc only
    // if the whole name does, hence a plain equality. A prefix of 2 can never equal 3 characters,
    // and the condition stays as written.
    const wchar_t* pszAttendu;
  };
  // The operator turns round when the sides are exchanged and again when the sign changes. 5 < -x
  // reads -x > 5, then x < -5; -2 * x <= 10 is divided by -2 and gives x >= -5. Nothing can be
  // divided by 0, so 0 * x = 1 is kept, and 10 - x = 3 is kept too. A comparison against 0 or 1 is
  // replaced by itself or its opposite for = and <>, but 0 > (a < b) stays.
  const stCas tabCas[] = {
      {[&] { return Op(op::kINFERIEUR, Lit(5), Op(op::kMOINS_UNAIRE, Col(L"x", 5))); }, L"(x < -5)"},
      {[&] { return Op(op::kINFERIEUR, Op(op::kMOINS_UNAIRE, Col(L"x", 5)), Lit(3)); }, L"(x > -3)"},
      {[&] { return Op(op::kINF_EGAL, Op(op::kMULTIPLIE, Lit(2), Col(L"x", 5)), Lit(10)); }, L"(x <= 5)"},
      {[&] { return Op(op::kINF_EGAL, Op(op::kMULTIPLIE, Lit(-2), Col(L"x", 5)), Lit(10)); }, L"(x >= -5)"},
      {[&] { return Op(op::kEGAL, Op(op::kMULTIPLIE, Lit(0), Col(L"x", 5)), Lit(1)); }, L"((0 * x) = 1)"},
      {[&] { return Op(op::kEGAL, Op(op::kMOINS, Lit(10), Col(L"x", 5)), Lit(3)); }, L"((10 - x) = 3)"},
      {[&] { return Op(op::kEGAL, Op(op::kMOINS, Col(L"x", 5), Lit(10)), Lit(3)); }, L"(x = 13)"},
      {[&] { return Op(op::kSUPERIEUR, Op(op::kPLUS, Col(L"x", 5), Lit(4)), Lit(10)); }, L"(x > 6)"},
      {[&] { return Op(op::kEGAL, Op(op::kDIVISE, Col(L"x", 5), Lit(2)), Lit(3)); }, L"(x = 6)"},
      {[&] { return Op(op::kEGAL, Col(L"x", 5), Lit(3)); }, L"(x = 3)"},
      // A boolean expression against 0 or 1.
      {[&] { return Op(op::kEGAL, Op(op::kINFERIEUR, Col(L"a", 5), Col(L"b", 5)), Lit(1)); }, L"(a < b)"},
      {[&] { return Op(op::kEGAL, Op(op::kINFERIEUR, Col(L"a", 5), Col(L"b", 5)), Lit(0)); }, L"(a >= b)"},
      {[&] { return Op(op::kDIFFERENT, Op(op::kINFERIEUR, Col(L"a", 5), Col(L"b", 5)), Lit(1)); }, L"(a >= b)"},
      {[&] { return Op(op::kDIFFERENT, Op(op::kINFERIEUR, Col(L"a", 5), Col(L"b", 5)), Lit(0)); }, L"(a < b)"},
      {[&] { return Op(op::kSUPERIEUR, Lit(0), Op(op::kINFERIEUR, Col(L"a", 5), Col(L"b", 5))); },
       L"(0 > (a < b))"},
      // "<>".
      {[&] { return Op(op::kDIFFERENT, Col(L"x", 2), LitTexte(L"")); }, L"(x > '')"},
      {[&] { return Op(op::kDIFFERENT, LitTexte(L""), Col(L"x", 2)); }, L"(x > '')"},
      {[&] { return Op(op::kDIFFERENT, Col(L"x", 5), Col(L"y", 5)); }, L"((x > y) OR (x < y))"},
      {[&] { return Op(op::kDIFFERENT, Col(L"x", 2), LitTexte(L"a")); }, L"((x > 'a') OR (x < 'a'))"},
      // Prefixes of a text column.
      {[&] { return Op(op::kEGAL, Left(Col(L"name", 2), 3), LitTexte(L"abc")); }, L"((name >= 'abc') AND (name < 'abc'+))"},
      {[&] { return Op(op::kEGAL, Left(Col(L"name", 2), 5), LitTexte(L"abc")); }, L"(name = 'abc')"},
      {[&] { return Op(op::kEGAL, Left(Col(L"name", 2), 2), LitTexte(L"abc")); }, L"(LEFT(name) = 'abc')"},
      {[&] { return Op(op::kEGAL, Left(Col(L"name", 2), 0), LitTexte(L"")); }, L"(LEFT(name) = '')"},
  };
  for (const stCas& c : tabCas) EXPECT_EQ(Prepare(c.Arbre()), c.pszAttendu);
}

// A literal moved past an arithmetic operation is computed as a row would
// compute it: one past the 8-byte integers (which its integer would wrap)
// leaves the condition as written, each row's value computed exactly.
TEST_F(Reecriture, ALiteralThatWouldPassTheIntegersIsNotMoved) {
  // Builds the literal under type code 9, the signed 8-byte integer; the cast to u64 keeps the
  // bits of a negative n.
  const auto L8 = [&](long long n) { return Lit(AnyEntier(9, static_cast<u64>(n))); };
  constexpr long long kMAX = 9223372036854775807LL;
  // Written as a subtraction because 9223372036854775808 does not fit a long long, so its negation
  // cannot be written as a literal.
  constexpr long long kMIN = -kMAX - 1;
  struct stCas {
    std::function<COpExpression*()> Arbre;
    const wchar_t* pszAttendu;
  };
  // The first four rows would need a literal out of range: kMIN - 1, kMAX + 1, 2 * kMAX and -kMIN.
  // The last three reach the edge without passing it: kMAX - 1, kMAX + (-1) and -kMAX. Note that
  // -kMAX fits where -kMIN does not.
  const stCas tabCas[] = {
      {[&] { return Op(op::kEGAL, Op(op::kPLUS, Col(L"x", 25), L8(1)), L8(kMIN)); },
       L"((x + 1) = -9223372036854775808)"},
      {[&] { return Op(op::kSUPERIEUR, Op(op::kMOINS, Col(L"x", 25), L8(1)), L8(kMAX)); },
       L"((x - 1) > 9223372036854775807)"},
      {[&] { return Op(op::kINFERIEUR, Op(op::kDIVISE, Col(L"x", 25), L8(2)), L8(kMAX)); },
       L"((x / 2) < 9223372036854775807)"},
      {[&] { return Op(op::kINFERIEUR, Op(op::kMOINS_UNAIRE, Col(L"x", 25)), L8(kMIN)); },
       L"(-(x) < -9223372036854775808)"},
      // Within the integers: moved as before.
      {[&] { return Op(op::kEGAL, Op(op::kPLUS, Col(L"x", 25), L8(1)), L8(kMAX)); }, L"(x = 9223372036854775806)"},
      {[&] { return Op(op::kSUPERIEUR, Op(op::kMOINS, Col(L"x", 25), L8(-1)), L8(kMAX)); },
       L"(x > 9223372036854775806)"},
      {[&] { return Op(op::kINFERIEUR, Op(op::kMOINS_UNAIRE, Col(L"x", 25)), L8(kMAX)); },
       L"(x > -9223372036854775807)"},
  };
  for (const stCas& c : tabCas) EXPECT_EQ(Prepare(c.Arbre()), c.pszAttendu);
}

TEST_F(Reecriture, ADateTimePrefixBecomesTheRangeOfItsPeriod) {
  struct stCas {
    const wchar_t* pszPrefixe;
    const wchar_t* pszAttendu;
  };
  // The bounds have 17 digits, the date's eight followed by nine zeros for midnight. The upper
  // bound is excluded, so the last instant of the period is covered whatever its fraction of a
  // second. The carry is what the rows check: December 2024 ends at 20250101 and the leap day
  // 20240229 at 20240301. 0000 and 20a4 yield no range and keep their LEFT.
  const stCas tabCas[] = {
      {L"2024", L"((stamp >= 20240101000000000) AND (stamp < 20250101000000000))"},
      {L"202412", L"((stamp >= 20241201000000000) AND (stamp < 20250101000000000))"},
      {L"20240229", L"((stamp >= 20240229000000000) AND (stamp < 20240301000000000))"},
      {L"0000", L"(LEFT(stamp) = '0000')"},
      {L"20a4", L"(LEFT(stamp) = '20a4')"},
      // No instant follows the year 9999: the condition is kept.
      {L"9999", L"(LEFT(stamp) = '9999')"},
  };
  for (const stCas& c : tabCas) {
    // LEFT takes exactly as many characters as the literal has; with unequal lengths the case
    // would no longer be about the period.
    const int n = static_cast<int>(wcslen(c.pszPrefixe));
    EXPECT_EQ(Prepare(Op(op::kEGAL, Left(Col(L"stamp", 34), n), LitTexte(c.pszPrefixe))), c.pszAttendu);
  }
}

TEST_F(Reecriture, NothingIsRewrittenOutsideExecution) {
  // Cleared before the trees are prepared. With the flag as the fixture leaves it, these same two
  // conditions become (x = 13) and ((x > y) OR (x < y)).
  m_clCommande.m_bExecution = false;
  EXPECT_EQ(Prepare(Op(op::kEGAL, Op(op::kMOINS, Col(L"x", 5), Lit(10)), Lit(3))), L"((x - 10) = 3)");
  EXPECT_EQ(Prepare(Op(op::kDIFFERENT, Col(L"x", 5), Col(L"y", 5))), L"(x <> y)");
  // Constants still fold.
  EXPECT_EQ(Prepare(Op(op::kPLUS, Lit(2), Lit(3))), L"5");
}

TEST_F(Reecriture, AndOrWithALiteralKeepTheDecidingSide) {
  // False decides an AND even when e is NULL, so the column can be dropped. True decides nothing
  // there, and the other operand is returned on its own.
  EXPECT_EQ(Prepare(Op(op::kET, Col(L"e", 37), LitBool(false))), L"0");
  EXPECT_EQ(Prepare(Op(op::kET, LitBool(true), Col(L"e", 37))), L"e");
  EXPECT_EQ(Prepare(Op(op::kOU, Col(L"e", 37), LitBool(true))), L"1");
  EXPECT_EQ(Prepare(Op(op::kOU, LitBool(false), Col(L"e", 37))), L"e");
  // NULL neither decides an OR nor leaves it unchanged: with e true the result is true, with e
  // false it is NULL. Both operands must stay.
  EXPECT_EQ(Prepare(Op(op::kOU, Col(L"e", 37), LitNull())), L"(e OR NULL)");
}

TEST_F(Reecriture, FoldingFollowsTheThreeValuedLogic) {
  struct stCas {
    eOPEXPRESSION e;
    int v1, v2;  // -1 NULL
    int nAttendu;
  };
  const stCas tabCas[] = {{op::kET, 1, -1, -1}, {op::kET, 0, -1, 0},  {op::kET, -1, 0, 0},  {op::kOU, 1, -1, 1},
                          {op::kOU, -1, 0, -1}, {op::kOU, 0, 0, 0},   {op::kXOR, 1, 0, 1},  {op::kXOR, 1, -1, -1}};
  for (const stCas& c : tabCas) {
    COpExpression* pcl = Tient(Op(c.e, c.v1 < 0 ? LitNull() : LitBool(c.v1 != 0),
                                  c.v2 < 0 ? LitNull() : LitBool(c.v2 != 0)));
    // Asserted, not merely expected, because the value is dereferenced just after.
    ASSERT_TRUE(pcl->bEvalue());
    const CAny& cl = *pcl->pclGetValeur();
    // NULL is tested before the value is read as a 4-byte integer.
    EXPECT_EQ(cl.bEstNull() ? -1 : *static_cast<const i32*>(cl.pGetValeur()), c.nAttendu) << c.e << c.v1 << c.v2;
  }
  COpExpression* pclCol = Tient(Op(op::kPLUS, Col(L"x", 5), Lit(1)));
  // A column has no value before a row is read, so x + 1 cannot fold, and the failed attempt must
  // leave no value on the node.
  EXPECT_FALSE(pclCol->bEvalue());
  EXPECT_FALSE(pclCol->bHasValeur());
  COpExpression* pclNvl = Tient(Op(op::kNVL, LitNull(), Lit(4)));
  ASSERT_TRUE(pclNvl->bEvalue());
  long long v = 0;
  ASSERT_EQ(pclNvl->pclGetValeur()->nGetINT_64(&v), 0);
  EXPECT_EQ(v, 4);
}

// A comparison of two values folds to its truth (null when a side is
// null) and leaves each operand's value as it was: its kind, its value,
// its flags.
TEST_F(Reecriture, AComparisonFoldsToItsTruthAndLeavesItsOperandsValues) {
  struct stCas {
    eOPEXPRESSION e;
    int v1, v2;  // kNUL: NULL
    int nAttendu;
  };
  // Marks a NULL operand with a number no row uses as a value; -1 is kept for a NULL result.
  constexpr int kNUL = -1000;
  // The near and the loose equalities compare texts: two numbers give no
  // answer, and the comparison stays unevaluated.
  constexpr int kSANS = -2;
  // The near equality of two NULLs gives NULL although that of 7 and 7 gives no answer: a NULL
  // side settles the result even for an operator that does not compare numbers.
  const stCas tabCas[] = {
      {op::kEGAL, 5, 5, 1},         {op::kEGAL, 5, 6, 0},         {op::kDIFFERENT, 5, 6, 1},
      {op::kDIFFERENT, 5, 5, 0},    {op::kINFERIEUR, 4, 5, 1},    {op::kINFERIEUR, 5, 5, 0},
      {op::kINF_EGAL, 5, 5, 1},     {op::kINF_EGAL, 6, 5, 0},     {op::kSUPERIEUR, 6, 5, 1},
      {op::kSUPERIEUR, 5, 5, 0},    {op::kSUP_EGAL, 5, 5, 1},     {op::kSUP_EGAL, 4, 5, 0},
      {op::kPRESQUE_EGAL, 7, 7, kSANS}, {op::kSOUPLE_EGAL, 7, 7, kSANS},  {op::kEGAL, kNUL, 5, -1},
      {op::kINFERIEUR, 5, kNUL, -1}, {op::kPRESQUE_EGAL, kNUL, kNUL, -1}, {op::kEGAL, -3, -3, 1},
  };
  // Returns the stored integer as it is, so a truth held as anything but 0 or 1 would fail the
  // row.
  const auto Valeur = [](const CAny& cl) { return cl.bEstNull() ? -1 : *static_cast<const i32*>(cl.pGetValeur()); };
  for (const stCas& c : tabCas) {
    COpExpression* pclG = c.v1 == kNUL ? LitNull() : Lit(c.v1);
    COpExpression* pclD = c.v2 == kNUL ? LitNull() : Lit(c.v2);
    COpExpression* pcl = Tient(Op(c.e, pclG, pclD));
    // Copies taken before the evaluation. Keeping only the pointers would compare each value with
    // itself afterwards.
    const CAny clG(*pclG->pclGetValeur());
    const CAny clD(*pclD->pclGetValeur());
    if (c.nAttendu == kSANS) {
      EXPECT_FALSE(pcl->bEvalue()) << c.e;
      EXPECT_FALSE(pcl->bHasValeur()) << c.e;
      continue;
    }
    ASSERT_TRUE(pcl->bEvalue()) << c.e << " " << c.v1 << " " << c.v2;
    ASSERT_TRUE(pcl->bHasValeur());
    EXPECT_EQ(Valeur(*pcl->pclGetValeur()), c.nAttendu) << c.e << " " << c.v1 << " " << c.v2;
    for (const auto& [pclOp, clAvant] : {std::pair{pclG, &clG}, std::pair{pclD, &clD}}) {
      const CAny& clApres = *pclOp->pclGetValeur();
      EXPECT_EQ(clApres.nGetType(), clAvant->nGetType()) << c.e;
      long long nAvant = 0, nApres = 0;
      // The two return codes are compared with each other and not with 0, since an operand may be
      // NULL. Both numbers start at 0, so they still match if the call writes nothing.
      EXPECT_EQ(clApres.nGetINT_64(&nApres), clAvant->nGetINT_64(&nAvant)) << c.e;
      EXPECT_EQ(nApres, nAvant) << c.e;
    }
    // Evaluated once: a second evaluation keeps the value.
    const CAny* pclValeur = pcl->pclGetValeur();
    ASSERT_TRUE(pcl->bEvalue());
    // The addresses are compared: the second call must keep the same value object, not build an
    // equal one.
    EXPECT_EQ(pcl->pclGetValeur(), pclValeur);
  }
  // Two texts compare by their characters, the near equality among them.
  COpExpression* pclPresque = Tient(Op(op::kPRESQUE_EGAL, LitTexte(L"abc"), LitTexte(L"abc")));
  ASSERT_TRUE(pclPresque->bEvalue());
  EXPECT_EQ(Valeur(*pclPresque->pclGetValeur()), 1);
  // The third character decides here, c coming before d.
  COpExpression* pclTextes = Tient(Op(op::kINFERIEUR, LitTexte(L"abc"), LitTexte(L"abd")));
  ASSERT_TRUE(pclTextes->bEvalue());
  EXPECT_EQ(Valeur(*pclTextes->pclGetValeur()), 1);
  COpExpression* pclEgaux = Tient(Op(op::kEGAL, LitTexte(L"abc"), LitTexte(L"abc")));
  ASSERT_TRUE(pclEgaux->bEvalue());
  EXPECT_EQ(Valeur(*pclEgaux->pclGetValeur()), 1);
  // A side that gives no value leaves the comparison unevaluated.
  COpExpression* pclCol = Tient(Op(op::kEGAL, Col(L"x", 5), Lit(1)));
  // One literal side is not enough: the column has no value yet, so nothing is folded or stored.
  EXPECT_FALSE(pclCol->bEvalue());
  EXPECT_FALSE(pclCol->bHasValeur());
}

}  // namespace
}  // namespace vj::test
