// Evaluation for the current row: three-valued logic with the reordering
// of AND and OR, arithmetic, NVL, booleans, trailing spaces of padded text
// items and Unicode comparisons through the collator.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "include/ILocale.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/ErrorDef28.h"
#include "tests/support/ArbresSQL.h"
#include "util/any/CAnyOperateurs.h"
#include "util/errors/CXError.h"

namespace vj::test {
namespace {

using Evaluation = CTestArbresSQL;

// A truth value as the table writes it: 1 true, 0 false, -1 NULL.
CAny Verite(int v) {
  CAny cl = AnyEntier(1, v > 0 ? 1 : 0);
  if (v < 0) cl.SetNull(true);
  return cl;
}
int LitVerite(const CAny& cl) {
  if (cl.bEstNull()) return -1;
  EXPECT_EQ(cl.nGetType(), 1);
  return *static_cast<const i32*>(cl.pGetValeur()) != 0 ? 1 : 0;
}

TEST_F(Evaluation, AndOrFollowTheThreeValuedTableAndPutTheDecidingOperandFirst) {
  struct stCas {
    eOPEXPRESSION e;
    int v1, v2;
    int nAttendu;
    bool bEchange;    // the operands are exchanged
    bool bSansOp2;    // operand 2 is not evaluated
  };
  const stCas tabCas[] = {
      {op::kOU, -1, 1, 1, true, false},   {op::kOU, 1, -1, 1, false, true},  {op::kOU, -1, 0, -1, false, false},
      {op::kOU, 0, 0, 0, false, false},   {op::kOU, 0, 1, 1, true, false},   {op::kOU, -1, -1, -1, false, false},
      {op::kET, -1, 0, 0, true, false},   {op::kET, 0, -1, 0, false, true},  {op::kET, 1, -1, -1, false, false},
      {op::kET, -1, 1, -1, false, false}, {op::kET, 1, 1, 1, false, false},  {op::kET, 1, 0, 0, true, false},
      {op::kXOR, 1, 0, 1, false, false},  {op::kXOR, 1, 1, 0, false, false}, {op::kXOR, -1, 1, -1, false, false},
  };
  for (const stCas& c : tabCas) {
    COpColonneTest* a = Col(L"a", 37);
    a->m_clValeur = Verite(c.v1);
    COpColonneTest* b = Col(L"b", 37);
    b->m_clValeur = Verite(c.v2);
    COpExpression* pcl = Tient(Op(c.e, a, b));
    EXPECT_EQ(LitVerite(Evalue(pcl)), c.nAttendu) << c.e << " " << c.v1 << " " << c.v2;
    EXPECT_EQ(pcl->pclGetOperande1() == b, c.bEchange) << c.e << " " << c.v1 << " " << c.v2;
    EXPECT_EQ(b->m_nEvaluations, c.bSansOp2 ? 0 : 1) << c.e << " " << c.v1 << " " << c.v2;
  }
}

TEST_F(Evaluation, ArithmeticNvlNotAndIsNull) {
  COpColonneTest* x = Col(L"x", 5);
  x->m_clValeur = AnyEntier32(7);
  COpExpression* pclDivision = Tient(Op(op::kDIVISE, x, Lit(0)));
  const CAny clQuotient = Evalue(pclDivision);
  EXPECT_EQ(clQuotient.nGetType(), 12);
  EXPECT_EQ(*static_cast<const double*>(clQuotient.pGetValeur()), 0.0);

  COpColonneTest* n = Col(L"n", 5);
  COpExpression* pclSomme = Tient(Op(op::kPLUS, n, Lit(1)));
  EXPECT_TRUE(Evalue(pclSomme).bEstNull());
  n->m_clValeur = AnyEntier32(41);
  long long v = 0;
  ASSERT_EQ(Evalue(pclSomme).nGetINT_64(&v), 0);
  EXPECT_EQ(v, 42);

  // NVL evaluates its second operand only for a NULL first one.
  COpColonneTest* p = Col(L"p", 5);
  p->m_clValeur = AnyEntier32(3);
  COpColonneTest* q = Col(L"q", 5);
  q->m_clValeur = AnyEntier32(9);
  COpExpression* pclNvl = Tient(Op(op::kNVL, p, q));
  ASSERT_EQ(Evalue(pclNvl).nGetINT_64(&v), 0);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(q->m_nEvaluations, 0);
  p->m_clValeur.SetNull(true);
  ASSERT_EQ(Evalue(pclNvl).nGetINT_64(&v), 0);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(q->m_nEvaluations, 1);

  COpColonneTest* z = Col(L"z", 5);
  COpExpression* pclNull = Tient(Op(op::kNULL, z));
  EXPECT_EQ(LitVerite(Evalue(pclNull)), 1);
  pclNull->vNegation();
  EXPECT_EQ(LitVerite(Evalue(pclNull)), 0);
  COpColonneTest* w = Col(L"w", 37);
  w->m_clValeur = Verite(-1);
  COpExpression* pclNon = Tient(Op(op::kNON, w));
  EXPECT_EQ(LitVerite(Evalue(pclNon)), -1);
  w->m_clValeur = Verite(0);
  EXPECT_EQ(LitVerite(Evalue(pclNon)), 1);
}

// The value as the table writes it: "i:n" for an integer (its type code
// first), "r:x" for a real, "null".
std::string sValeurNombre(const CAny& cl) {
  if (cl.bEstNull()) return "null";
  const u16 w = cl.nGetTypeCode();
  if (w == 12) return "r:" + std::to_string(*static_cast<const double*>(cl.pGetValeur()));
  unsigned long long n = 0;
  if (w >= 2 && w <= 9 && cl.nGetBitField_64(n) == 0)
    return std::to_string(w) + ":" + (w <= 5 ? std::to_string(n) : std::to_string(static_cast<long long>(n)));
  return "type " + std::to_string(w);
}

// An integer result never wraps: one that its integer cannot hold is the
// real of the operation (the integers computed as reals); one it holds
// stays an integer. At each row and folded from constants alike.
TEST_F(Evaluation, AnIntegerResultPastItsIntegerIsTheRealOfTheOperation) {
  constexpr long long kMAX = std::numeric_limits<long long>::max();
  constexpr long long kMIN = std::numeric_limits<long long>::min();
  const auto I8 = [](long long n) { return AnyEntier(9, static_cast<u64>(n)); };
  const auto U8 = [](unsigned long long n) { return AnyEntier(5, n); };
  const struct {
    eOPEXPRESSION e;
    CAny a, b;
    u32 eTypeA, eTypeB;  // the columns' engine types
    std::string sAttendu;
    bool bPlie = true;  // also folded from two literals (a text has no unsigned literal)
  } tab[] = {
      {op::kPLUS, I8(kMAX), I8(1), 25, 25, "r:" + std::to_string(9223372036854775808.0)},
      {op::kPLUS, I8(kMAX), AnyEntier32(1), 25, 5, "r:" + std::to_string(9223372036854775808.0)},
      {op::kPLUS, I8(kMIN), I8(-1), 25, 25, "r:" + std::to_string(-9223372036854775808.0)},
      {op::kMOINS, I8(kMIN), I8(1), 25, 25, "r:" + std::to_string(-9223372036854775808.0)},
      {op::kMOINS, I8(kMAX), I8(-1), 25, 25, "r:" + std::to_string(9223372036854775808.0)},
      {op::kMULTIPLIE, I8(kMAX), I8(2), 25, 25, "r:" + std::to_string(18446744073709551614.0)},
      {op::kMULTIPLIE, I8(kMIN), I8(-1), 25, 25, "r:" + std::to_string(9223372036854775808.0)},
      {op::kMULTIPLIE, I8(3037000500), I8(3037000500), 25, 25, "r:" + std::to_string(3037000500.0 * 3037000500.0)},
      {op::kMULTIPLIE, I8(kMIN), I8(kMIN), 25, 25, "r:" + std::to_string(-9223372036854775808.0 * -9223372036854775808.0)},
      {op::kMOINS_UNAIRE, I8(kMIN), CAny(), 25, 0, "r:" + std::to_string(9223372036854775808.0)},
      {op::kPLUS, U8(18446744073709551615ull), U8(1), 27, 27, "r:" + std::to_string(18446744073709551616.0), false},
      // Results the integer holds: as before.
      {op::kPLUS, I8(kMAX - 1), I8(1), 25, 25, "9:9223372036854775807"},
      {op::kMOINS, I8(kMIN + 1), I8(1), 25, 25, "9:-9223372036854775808"},
      {op::kMULTIPLIE, I8(3037000499), I8(3037000499), 25, 25, "9:9223372030926249001"},
      {op::kMULTIPLIE, I8(kMIN), I8(1), 25, 25, "9:-9223372036854775808"},
      {op::kMOINS_UNAIRE, I8(kMAX), CAny(), 25, 0, "9:-9223372036854775807"},
      {op::kMOINS_UNAIRE, AnyEntier32(std::numeric_limits<int>::min()), CAny(), 5, 0, "9:2147483648"},
      {op::kPLUS, AnyEntier32(2147483647), AnyEntier32(1), 5, 5, "9:2147483648"},
      {op::kMULTIPLIE, AnyEntier32(65536), AnyEntier32(65536), 5, 5, "9:4294967296"},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << c.e << " " << c.sAttendu);
    COpColonneTest* a = Col(L"a", c.eTypeA);
    a->m_clValeur = c.a;
    COpColonneTest* b = c.e == op::kMOINS_UNAIRE ? nullptr : Col(L"b", c.eTypeB);
    if (b != nullptr) b->m_clValeur = c.b;
    COpExpression* pcl = Tient(Op(c.e, a, b));
    EXPECT_EQ(sValeurNombre(Evalue(pcl)), c.sAttendu);
    if (!c.bPlie) continue;
    // The same operation of two literals, folded.
    COpExpression* pclConstante =
        Tient(Op(c.e, Lit(c.a), c.e == op::kMOINS_UNAIRE ? nullptr : Lit(c.b)));
    ASSERT_TRUE(pclConstante->bEvalue());
    EXPECT_EQ(sValeurNombre(*pclConstante->pclGetValeur()), c.sAttendu);
  }
}

// Compared with integers, such a real is the number it is: past every
// 8-byte integer, equal to none.
TEST_F(Evaluation, AnIntegerResultPastItsIntegerComparesAsTheRealItIs) {
  constexpr long long kMAX = std::numeric_limits<long long>::max();
  const struct {
    eOPEXPRESSION eComparaison;
    long long nDroite;
    int nAttendu;
  } tab[] = {
      {op::kSUPERIEUR, 0, 1}, {op::kSUPERIEUR, kMAX, 1}, {op::kINFERIEUR, 0, 0},
      {op::kEGAL, -2, 0},     {op::kDIFFERENT, -2, 1},   {op::kINF_EGAL, kMAX, 0},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << c.eComparaison << " " << c.nDroite);
    COpColonneTest* a = Col(L"a", 25);
    a->m_clValeur = AnyEntier(9, static_cast<u64>(kMAX));
    COpColonneTest* b = Col(L"b", 25);
    b->m_clValeur = AnyEntier(9, static_cast<u64>(kMAX));
    COpColonneTest* d = Col(L"d", 25);
    d->m_clValeur = AnyEntier(9, static_cast<u64>(c.nDroite));
    COpExpression* pcl = Tient(Op(c.eComparaison, Op(op::kPLUS, a, b), d));
    EXPECT_EQ(LitVerite(Evalue(pcl)), c.nAttendu);
  }
}

TEST_F(Evaluation, ComparisonsGiveNullForANullSideAndNormaliseBooleans) {
  COpColonneTest* e = Col(L"e", 37);
  e->m_clValeur = AnyEntier(1, 2);  // a boolean stored as 2
  COpExpression* pcl = Tient(Op(op::kEGAL, e, LitBool(true)));
  EXPECT_EQ(LitVerite(Evalue(pcl)), 1);
  COpColonneTest* x = Col(L"x", 5);
  x->m_clValeur = AnyEntier32(4);
  COpExpression* pclNull = Tient(Op(op::kINFERIEUR, x, LitNull()));
  EXPECT_EQ(LitVerite(Evalue(pclNull)), -1);
  struct stCas {
    eOPEXPRESSION e;
    int n;
    int nAttendu;
  };
  for (const stCas& c : {stCas{op::kEGAL, 4, 1}, stCas{op::kDIFFERENT, 4, 0}, stCas{op::kINFERIEUR, 5, 1},
                         stCas{op::kINF_EGAL, 4, 1}, stCas{op::kSUPERIEUR, 4, 0}, stCas{op::kSUP_EGAL, 5, 0}}) {
    COpExpression* pclComp = Tient(Op(c.e, x, Lit(c.n)));
    EXPECT_EQ(LitVerite(Evalue(pclComp)), c.nAttendu) << c.e;
    EXPECT_NE(pclComp->byGetFlagsA() & COpExpression::kA_COMPARAISON_PRETE, 0);
  }
}

// Whole numbers of 4 and 8 bytes compare without a call into the machine:
// each operator gives the machine's own answer, at the ends of both ranges
// and across the two sizes.
TEST_F(Evaluation, WholeNumbersCompareAsTheMachineComparesThem) {
  const i64 kVALEURS[] = {INT64_MIN, i64{INT32_MIN} - 1, INT32_MIN, -1, 0, 1, INT32_MAX, i64{INT32_MAX} + 1, INT64_MAX};
  const eOPEXPRESSION kOPERATEURS[] = {op::kEGAL,    op::kDIFFERENT, op::kINFERIEUR,
                                       op::kINF_EGAL, op::kSUPERIEUR, op::kSUP_EGAL};
  const auto Valeur = [](i64 n) {
    return n >= INT32_MIN && n <= INT32_MAX ? AnyEntier32(static_cast<int>(n)) : AnyEntier(9, static_cast<u64>(n));
  };
  COpColonneTest* x = Col(L"x", 24);
  int nCas = 0;
  for (const i64 a : kVALEURS) {
    for (const i64 b : kVALEURS) {
      for (const eOPEXPRESSION e : kOPERATEURS) {
        for (const bool b8 : {false, true}) {
          // A 4-byte value held as 8 bytes too.
          x->m_clValeur = b8 ? AnyEntier(9, static_cast<u64>(a)) : Valeur(a);
          const CAny clB = Valeur(b);
          COpExpression* pcl = Tient(Op(e, x, Lit(clB)));
          const int nLu = LitVerite(Evalue(pcl));
          CAny clMachine;
          switch (e) {
            case op::kEGAL: nEgalite(x->m_clValeur, clB, &clMachine, 0); break;
            case op::kDIFFERENT: nDifferent(x->m_clValeur, clB, &clMachine, 0); break;
            case op::kINFERIEUR: nInferieur(x->m_clValeur, clB, &clMachine, 0); break;
            case op::kINF_EGAL: nInfEgal(x->m_clValeur, clB, &clMachine, 0); break;
            case op::kSUPERIEUR: nSuperieur(x->m_clValeur, clB, &clMachine, 0); break;
            default: nSupEgal(x->m_clValeur, clB, &clMachine, 0); break;
          }
          ASSERT_EQ(nLu, LitVerite(clMachine)) << a << " " << e << " " << b << " " << b8;
          ++nCas;
        }
      }
    }
  }
  EXPECT_EQ(nCas, 9 * 9 * 6 * 2);
}

// A literal operand is compared where the literal keeps its converted
// value, without a copy into the node's work value: over a table of kinds
// (whole numbers on either side and against each other, a real, texts, a
// boolean, NULL), every row gives the answer of the same comparison of two
// columns holding the same values, and the literal's value stays as it was
// for the rows after.
TEST_F(Evaluation, ALiteralComparedWhereItKeepsItsValueAnswersAsTwoColumns) {
  struct stCas {
    u32 eTypeColonne;
    CAny clColonne;
    u32 eTypeLitteral;
    CAny clLitteral;
  };
  const CAny clReel = [] {
    CAny cl;
    cl.__SetType(12);
    *static_cast<double*>(cl.pGetValeur()) = 4.5;
    cl.SetFlags(0);
    return cl;
  }();
  const stCas tabCas[] = {
      {5, AnyEntier32(4), 5, AnyEntier32(4)},
      {5, AnyEntier32(-7), 5, AnyEntier32(3)},
      {24, AnyEntier(9, static_cast<u64>(i64{1} << 40)), 5, AnyEntier32(3)},
      {5, AnyEntier32(3), 24, AnyEntier(9, static_cast<u64>(i64{-1} << 40))},
      {5, AnyEntier32(4), 12, clReel},
      {2, AnyTexte(CXYString<char>("abc")), 2, AnyTexte(CXYString<char>("abd"))},
      {2, AnyTexte(CXYString<char>("b")), 2, AnyTexte(CXYString<char>("b"))},
      {37, AnyEntier(1, 1), 37, AnyEntier(1, 1)},
  };
  const eOPEXPRESSION kOPERATEURS[] = {op::kEGAL,    op::kDIFFERENT, op::kINFERIEUR,
                                       op::kINF_EGAL, op::kSUPERIEUR, op::kSUP_EGAL};
  int nCas = 0;
  for (const stCas& c : tabCas) {
    for (const eOPEXPRESSION e : kOPERATEURS) {
      for (const bool bLitteralAGauche : {false, true}) {
        COpColonneTest* x = Col(L"x", c.eTypeColonne);
        x->m_clValeur = c.clColonne;
        COpExpression* pclLit = Lit(c.clLitteral);
        COpExpression* pcl = Tient(bLitteralAGauche ? Op(e, pclLit, x) : Op(e, x, pclLit));
        COpColonneTest* y = Col(L"y", c.eTypeColonne);
        y->m_clValeur = c.clColonne;
        COpColonneTest* z = Col(L"z", c.eTypeLitteral);
        z->m_clValeur = c.clLitteral;
        COpExpression* pclDeux = Tient(bLitteralAGauche ? Op(e, z, y) : Op(e, y, z));
        const int nAttendu = LitVerite(Evalue(pclDeux));
        ASSERT_NE(nAttendu, -1);
        for (int nLigne = 0; nLigne < 3; ++nLigne) {
          ASSERT_EQ(LitVerite(Evalue(pcl)), nAttendu) << nCas << " " << e << " " << bLitteralAGauche << " " << nLigne;
        }
        // The literal's own value is untouched by the rows.
        EXPECT_EQ(pclLit->pclGetValeur()->nGetType(), c.clLitteral.nGetType()) << nCas;
        ++nCas;
      }
    }
  }
  EXPECT_EQ(nCas, 8 * 6 * 2);
  // A NULL literal gives NULL on either side, row after row.
  for (const bool bLitteralAGauche : {false, true}) {
    COpColonneTest* x = Col(L"x", 5);
    x->m_clValeur = AnyEntier32(1);
    COpExpression* pcl = Tient(bLitteralAGauche ? Op(op::kEGAL, LitNull(), x) : Op(op::kEGAL, x, LitNull()));
    for (int nLigne = 0; nLigne < 2; ++nLigne) EXPECT_EQ(LitVerite(Evalue(pcl)), -1);
  }
}

// The truth of a column's comparisons with whole numbers, alone or under
// AND, without the work values: once a first evaluation has prepared the
// tree, every row answers as Evalue (NULL as false), over a table of
// column types and values (4 and 8 bytes, NULL, a real that takes Evalue's
// road), literals (4 and 8 bytes, a real, NULL), every operator, one
// comparison, a BETWEEN's two sides on one column node, two columns and a
// leaf of another form; nothing is decided before the preparation, and the
// road answers for every whole-number case.
TEST_F(Evaluation, AConjunctionOfWholeNumberComparisonsAnswersAsEvalue) {
  const CAny clReel = [] {
    CAny cl;
    cl.__SetType(12);
    *static_cast<double*>(cl.pGetValeur()) = 4.5;
    cl.SetFlags(0);
    return cl;
  }();
  const CAny clNul = [] {
    CAny cl = AnyEntier32(0);
    cl.SetNull(true);
    return cl;
  }();
  const auto Grand = [](i64 n) { return AnyEntier(9, static_cast<u64>(n)); };
  struct stColonne {
    u32 eType;
    std::vector<CAny> tabLignes;
  };
  const stColonne tabColonnes[] = {
      {5, {AnyEntier32(-3), AnyEntier32(3), AnyEntier32(4), AnyEntier32(5), AnyEntier32(INT32_MIN),
           AnyEntier32(INT32_MAX), clNul}},
      {24, {Grand(i64{1} << 40), Grand(-(i64{1} << 40)), Grand(3), Grand(4), Grand(INT64_MIN), Grand(INT64_MAX),
            clNul}},
      {12, {clReel, clNul}},
  };
  const CAny tabLitteraux[] = {AnyEntier32(4), AnyEntier32(-3), Grand(i64{1} << 40), Grand(INT64_MIN), clReel};
  const eOPEXPRESSION kOPERATEURS[] = {op::kEGAL,    op::kDIFFERENT, op::kINFERIEUR,
                                       op::kINF_EGAL, op::kSUPERIEUR, op::kSUP_EGAL};
  int nCas = 0;
  int nRoute = 0;
  for (const stColonne& c : tabColonnes) {
    for (const CAny& clLit : tabLitteraux) {
      for (const eOPEXPRESSION e : kOPERATEURS) {
        // 0: one comparison; 1: a BETWEEN's sides on one node; 2: two
        // columns; 3: a leaf of another form (IS NULL).
        for (int nForme = 0; nForme < 4; ++nForme) {
          COpColonneTest* x = Col(L"x", c.eType);
          COpColonneTest* y = Tient(Col(L"y", c.eType));
          COpExpression* pcl = nullptr;
          switch (nForme) {
            case 0: pcl = Tient(Op(e, x, Lit(clLit))); break;
            case 1: pcl = Tient(Op(op::kET, Op(op::kSUP_EGAL, x, Lit(clLit)), Op(e, x, Lit(AnyEntier32(4))))); break;
            case 2: pcl = Tient(Op(op::kET, Op(e, x, Lit(clLit)), Op(op::kINF_EGAL, y, Lit(clLit)))); break;
            default: pcl = Tient(Op(op::kET, Op(e, x, Lit(clLit)), Op(op::kNULL, y))); break;
          }
          x->m_clValeur = c.tabLignes[0];
          y->m_clValeur = c.tabLignes[0];
          EXPECT_EQ(pcl->nVeriteConjonctionEntiere(), -1) << "before the preparation, case " << nCas;
          (void)Evalue(pcl);
          for (std::size_t i = 0; i < c.tabLignes.size(); ++i) {
            x->m_clValeur = c.tabLignes[i];
            y->m_clValeur = c.tabLignes[(i + 1) % c.tabLignes.size()];
            const int nAttendu = LitVerite(Evalue(pcl)) == 1 ? 1 : 0;
            const int nEvaluations = x->m_nEvaluations;
            const int nLu = pcl->nVeriteConjonctionEntiere();
            if (nLu != -1) {
              ++nRoute;
              // A BETWEEN's column is read once for both sides.
              if (nForme == 1) EXPECT_LE(x->m_nEvaluations - nEvaluations, 1) << nCas;
              ASSERT_EQ(nLu, nAttendu) << "case " << nCas << " type " << c.eType << " op " << e << " form "
                                       << nForme << " row " << i;
            }
            const bool bEntiers = c.eType != 12 && clLit.nGetTypeCode() != 12;
            // Every whole-number case of a form the road knows answers
            // there, NULL rows included (a leaf of another form and a real
            // never do).
            if (nForme < 3 && bEntiers) EXPECT_NE(nLu, -1) << "case " << nCas << " form " << nForme << " row " << i;
            if (nForme == 3 || !bEntiers) EXPECT_TRUE(nLu == -1 || nLu == 0) << nCas;
            ++nCas;
          }
        }
      }
    }
  }
  EXPECT_EQ(nCas, (7 + 7 + 2) * 5 * 6 * 4);
  EXPECT_GE(nRoute, (7 + 7) * 4 * 6 * 3);
}

TEST_F(Evaluation, APaddedTextItemPadsTheOtherSideAndReversedTheSpacesGo) {
  struct stCas {
    eOPEXPRESSION e;
    bool bGardeAGauche;  // operand 1 is the item that keeps its spaces
    int nAttendu;
  };
  // The item that keeps its spaces holds "ab" padded to 6; the other "ab".
  const stCas tabCas[] = {{op::kEGAL, true, 1},       {op::kEGAL, false, 1},     {op::kSUP_EGAL, true, 1},
                          {op::kINF_EGAL, false, 1},  {op::kDIFFERENT, true, 1}, {op::kDIFFERENT, false, 1}};
  for (const stCas& c : tabCas) {
    COpColonneTest* pclGarde = Col(L"g", 2);
    pclGarde->m_nTailleEspaces = 6;
    pclGarde->m_clValeur = AnyTexte(CXYString<char>("ab    "));
    COpColonneTest* pclAutre = Col(L"o", 2);
    pclAutre->m_clValeur = AnyTexte(CXYString<char>("ab"));
    COpExpression* pcl = Tient(c.bGardeAGauche ? Op(c.e, pclGarde, pclAutre) : Op(c.e, pclAutre, pclGarde));
    EXPECT_EQ(LitVerite(Evalue(pcl)), c.nAttendu) << c.e << " " << c.bGardeAGauche;
  }
  // Padding gives the shorter side its spaces, so "ab" < "ab " is false.
  COpColonneTest* pclGarde = Col(L"g", 2);
  pclGarde->m_nTailleEspaces = 3;
  pclGarde->m_clValeur = AnyTexte(CXYString<char>("ab "));
  COpColonneTest* pclAutre = Col(L"o", 2);
  pclAutre->m_clValeur = AnyTexte(CXYString<char>("ab"));
  COpExpression* pcl = Tient(Op(op::kSUPERIEUR, pclGarde, pclAutre));
  EXPECT_EQ(LitVerite(Evalue(pcl)), 0);
}

TEST_F(Evaluation, UnicodeItemsCompareKeyFormsWhenTheKeyTypeAsksElseTexts) {
  struct stCas {
    u16 wCle;
    const wchar_t* psz1;
    const wchar_t* psz2;
    bool bFormesCle;
    int nAttendu;
  };
  // A precomposed letter and its decomposed form are one text to the
  // collator. The engine's key forms of a fast or binary sort hold other
  // units for them (the collator then tells them apart); its other key
  // forms hold the texts' units.
  const stCas tabCas[] = {{0x01, L"\u00e9", L"e\u0301", true, 0},   {0x02, L"\u00e9", L"e\u0301", true, 0},
                          {0x20, L"\u00e9", L"e\u0301", true, 1},   {0x40, L"\u00e9", L"e\u0301", true, 1},
                          {0x00, L"\u00e9", L"e\u0301", false, 1},  {0x80, L"\u00e9", L"e\u0301", false, 1},
                          {0x1080, L"\u00e9", L"e\u0301", false, 1}, {0x02, L"ab", L"ab", true, 1}};
  for (const stCas& c : tabCas) {
    COpColonneTest* a = Col(L"a", 39);
    a->m_clValeur = AnyTexte(c.psz1);
    a->m_wCle = c.wCle;
    a->m_piCollateur = m_piCollateur;
    COpColonneTest* b = Col(L"b", 39);
    b->m_clValeur = AnyTexte(c.psz2);
    COpExpression* pcl = Tient(Op(op::kEGAL, a, b));
    const int nAvant = m_clQBUtil.m_nFormesCle;
    EXPECT_EQ(LitVerite(Evalue(pcl)), c.nAttendu) << c.wCle;
    EXPECT_NE(pcl->byGetFlagsB() & COpExpression::kB_UNICODE, 0);
    EXPECT_EQ(m_clQBUtil.m_nFormesCle > nAvant, c.bFormesCle) << c.wCle;
    EXPECT_EQ((pcl->byGetFlagsA() & COpExpression::kA_DIRECT) == 0, c.bFormesCle) << c.wCle;
  }
  // The collator orders accents as French does: "côte" < "cote" is false.
  COpColonneTest* a = Col(L"a", 39);
  a->m_clValeur = AnyTexte(L"c\u00f4te");
  COpColonneTest* b = Col(L"b", 39);
  b->m_clValeur = AnyTexte(L"cote");
  m_clCommande.m_piCollateur = m_piCollateur;
  COpExpression* pcl = Tient(Op(op::kINFERIEUR, a, b));
  EXPECT_EQ(LitVerite(Evalue(pcl)), 0);
  signed char b1 = -1;
  CAny x = AnyTexte(L"a");
  CAny y = AnyTexte(L"b");
  EXPECT_EQ(pcl->nOpInferieur(x, y, &b1), 0);
  EXPECT_EQ(b1, 1);
}

TEST_F(Evaluation, AUnicodeComparisonWithoutAnyCollatorThrows) {
  COpColonneTest* a = Col(L"a", 39);
  a->m_clValeur = AnyTexte(L"abc");
  COpColonneTest* b = Col(L"b", 40);
  b->m_clValeur = AnyTexte(L"abc");
  COpExpression* pcl = Tient(Op(op::kEGAL, a, b));
  try {
    (void)Evalue(pcl);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned int>(ERRSQL_UNICODE));
  }
  CAny x = AnyTexte(L"a");
  CAny y = AnyTexte(L"b");
  signed char bRes = 0;
  EXPECT_THROW(pcl->nSupEgalUnicode(x, y, &bRes), CXError);
  EXPECT_THROW(pcl->nInferieurUnicode(x, y, &bRes), CXError);
}

// A collator that cannot compare.
class CCollateurEnPanne final : public ILocale {
 public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  int nGetVersion() override { return 1; }
  eResultatComparaison eCompareQBWide(const wchar_t*, const wchar_t*, int) override { return RC_ERREUR; }
  eResultatComparaison eCompareQBUTF16(const unsigned short*, const unsigned short*, int) override { return RC_ERREUR; }
  wchar_t* ToUpper(const wchar_t*) override { return nullptr; }
  wchar_t* ToLower(const wchar_t*) override { return nullptr; }
  void MemFree(void*) override {}
  eResultatComparaison eCompareQBUTF16Len(const unsigned short*, int, const unsigned short*, int) override {
    return RC_ERREUR;
  }
  void ToUpper(CXYString<wchar_t>&) override {}
  void ToLower(CXYString<wchar_t>&) override {}
  void SetParamsComparaison(bool, bool, bool) override {}
  ILocale* piClone() override { return nullptr; }
  eResultatComparaison eCompareWide(const wchar_t*, const wchar_t*, int) override { return RC_ERREUR; }
  eResultatComparaison eCompareUTF16(const unsigned short*, const unsigned short*, int) override { return RC_ERREUR; }
  ILocalizedSymbols* piGetLocalizedSymbols(CXError*) override { return nullptr; }
  unsigned int dwHash(const unsigned short*, int) override { return 0; }
  unsigned int dwHashWide(const wchar_t*) override { return 0; }
};

TEST_F(Evaluation, AFailingCollatorGivesStatus105AndLeavesTheResult) {
  CCollateurEnPanne clCollateur;
  COpColonneTest* a = Col(L"a", 39);
  a->m_clValeur = AnyTexte(L"abc");
  a->m_piCollateur = &clCollateur;
  COpColonneTest* b = Col(L"b", 39);
  b->m_clValeur = AnyTexte(L"abd");
  COpExpression* pcl = Tient(Op(op::kINFERIEUR, a, b));
  CAny clResultat = AnyEntier32(77);
  pcl->Evalue(&clResultat);
  long long v = 0;
  ASSERT_EQ(clResultat.nGetINT_64(&v), 0);
  EXPECT_EQ(v, 77);
  CAny x = AnyTexte(L"a");
  CAny y = AnyTexte(L"b");
  signed char bRes = 1;
  EXPECT_EQ(pcl->nOpEgalite(x, y, &bRes), 105);
  EXPECT_EQ(bRes, 0);
  bRes = 1;
  EXPECT_EQ(pcl->nOpSupEgal(x, y, &bRes), 105);
  EXPECT_EQ(bRes, 0);
  bRes = 1;
  EXPECT_EQ(COpExpression::nSuperieurUnicode(&clCollateur, &x, &y, &bRes), 105);
  EXPECT_EQ(bRes, 1);  // this form leaves the flag
}

TEST_F(Evaluation, ADynamicOperandIsConvertedAtEveryRow) {
  COpColonneTest* a = Col(L"a", 0);
  a->m_bDynamique = true;
  a->m_clValeur = AnyEntier32(5);
  COpExpression* pcl = Tient(Op(op::kEGAL, a, Lit(5)));
  EXPECT_EQ(LitVerite(Evalue(pcl)), 1);
  EXPECT_NE(pcl->byGetFlagsA() & COpExpression::kA_DYNAMIQUE, 0);
  // The next row holds a text: compared by key forms of the common type.
  a->m_clValeur = AnyTexte(L"abc");
  COpColonneTest* b = Col(L"b", 39);
  b->m_clValeur = AnyTexte(L"abc");
  COpExpression* pclTexte = Tient(Op(op::kINF_EGAL, a, b));
  const int nAvant = m_clQBUtil.m_nFormesCle;
  EXPECT_EQ(LitVerite(Evalue(pclTexte)), 1);
  EXPECT_EQ(m_clQBUtil.m_nFormesCle, nAvant + 2);
  a->m_clValeur = AnyTexte(L"abd");
  EXPECT_EQ(LitVerite(Evalue(pclTexte)), 0);
  a->m_clValeur.SetNull(true);
  EXPECT_EQ(LitVerite(Evalue(pclTexte)), -1);
}

TEST_F(Evaluation, TheUserNameComesFromTheStatement) {
  COpExpression* pcl = Tient(Op(op::kUSER_NAME, nullptr));
  CAny cl = Evalue(pcl);
  ASSERT_EQ(cl.nGetTypeCode(), 16);
  EXPECT_EQ(std::wstring(ChaineW(cl).pszGet()), L"alice");
}

}  // namespace
}  // namespace vj::test
