/*
 * Runs the dynamic value operators against a test calculation machine and checks status, type word
 * and stored value together. Small builders make the integer, decimal, text and point operands,
 * and Lit reads the storage back. Null operands divide the operators in two: comparisons refuse
 * them with 103, while arithmetic computes from their storage and marks the result null. Points
 * stand for operands the machine cannot handle. The last test replaces the global binding with an
 * empty one and has to restore it.
 */
#include "util/any/CAnyOperateurs.h"

#include <gtest/gtest.h>

#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/LiaisonVM.h"
#include "util/strings/CXYString.h"
#include "util/values/CDecimal.h"

namespace vj {
namespace {

using test::CMachineCalculTest;
using test::Lit;   // values are read from their storage so that null ones can be read too

// A null integer still keeps n in its storage, which is how the tests see what arithmetic computed
// from it. The flags are set last, so the type word ends as exactly 8 or 0x108.
CAny clEntier(i32 n, bool bNull = false) {
  CAny v;
  v.__SetType(8, 0);
  v.pclGetKind()->SetValue(&n);
  v.SetFlags(bNull ? CAny::kFLAG_NULL : 0);
  return v;
}

CAny clDecimal(const wchar_t* psz) {
  CDecimal cl(38, 0);
  cl.nSetChaineDec(psz);
  CAny v;
  v.__SetType(13, 0);
  // The address passed is that of the IDecimal part, the interface later read back from the value.
  // The local decimal ends with this function, so the value has to hold one of its own.
  v.pclGetKind()->SetValue(static_cast<const IDecimal*>(&cl));
  v.SetFlags(0);
  return v;
}

CAny clTexte(const wchar_t* psz) {
  const CWString s(psz);
  CAny v;
  v.__SetType(16, 0);
  v.pclGetKind()->SetValue(&s);
  return v;
}

// A point: the machine neither compares it with a number nor computes with
// one (106).
CAny clPoint() {
  CAny v;
  v.__SetType(150, 0);
  return v;
}

// A missing decimal reads as 0, which fails the checks below because none of them expects zero.
double dDecimal(const CAny& v) {
  IDecimal* pi = Lit<IDecimal*>(v);
  double d = 0;
  if (pi != nullptr) pi->vnGetR8(&d);
  return d;
}

class OperateursAny : public testing::Test {
 protected:
  // A fatal failure here makes the test body be skipped, so no operator is run on a machine that
  // did not bind.
  void SetUp() override { ASSERT_TRUE(m_clMachine.bLiee()); }
  CMachineCalculTest m_clMachine;
};

TEST_F(OperateursAny, ANullOperandIsRefusedAndNothingIsWritten) {
  // The null operand stores 1, the same as the other one. An operator that ignored the flag would
  // find them equal and overwrite the 42.
  const CAny clNull = clEntier(1, true);
  const CAny clUn = clEntier(1);
  signed char b = 42;
  EXPECT_EQ(nEgalite(clNull, clUn, &b, 0), 103);
  EXPECT_EQ(nEgalite(clUn, clNull, &b, 0), 103);
  // A refusal must return before the negation step, or the marker would be changed here.
  EXPECT_EQ(nDifferent(clUn, clNull, &b, 0), 103);
  EXPECT_EQ(nAnd(clNull, clUn, &b, 0), 103);
  EXPECT_EQ(nNot(clNull, &b, 0), 103);
  EXPECT_EQ(b, 42);
  int nOrdre = 42;
  EXPECT_EQ(nCompare(clUn, clNull, &nOrdre, 0), 103);
  EXPECT_EQ(nOrdre, 42);

  // The marker is an integer holding 7, so a boolean written by mistake would show in the type as
  // well as in the value.
  CAny clResultat = clEntier(7);
  EXPECT_EQ(nEgalite(clNull, clUn, &clResultat, 0), 103);
  EXPECT_EQ(nSupEgal(clUn, clNull, &clResultat, 0), 103);
  EXPECT_EQ(nNot(clNull, &clResultat, 0), 103);
  EXPECT_EQ(nCompare(clNull, clUn, &clResultat), 103);
  EXPECT_EQ(clResultat.nGetType(), 8);
  EXPECT_EQ(Lit<i32>(clResultat), 7);
}

struct STCasComparaison {
  int (*pfn)(const CAny&, const CAny&, signed char*, unsigned int);
  i32 nG;
  i32 nD;
  signed char bAttendu;
  const char* pszNom;
};

TEST_F(OperateursAny, ComparisonsAndTheirNegatedForms) {
  // Equal operands separate the strict tests from the others: 3 >= 3 holds and 3 > 3 does not. The
  // pair 1 and 2 checks that the and is logical, since a bitwise one would give 0.
  const STCasComparaison tab[] = {
      {&nEgalite, 3, 3, 1, "3 = 3"},      {&nEgalite, 3, 4, 0, "3 = 4"},      {&nDifferent, 3, 3, 0, "3 <> 3"},
      {&nDifferent, 3, 4, 1, "3 <> 4"},   {&nSupEgal, 3, 3, 1, "3 >= 3"},     {&nSupEgal, 2, 3, 0, "2 >= 3"},
      {&nInfEgal, 3, 3, 1, "3 <= 3"},     {&nInfEgal, 4, 3, 0, "4 <= 3"},     {&nSuperieur, 4, 3, 1, "4 > 3"},
      {&nSuperieur, 3, 3, 0, "3 > 3"},    {&nInferieur, 2, 3, 1, "2 < 3"},    {&nInferieur, 3, 3, 0, "3 < 3"},
      {&nAnd, 1, 0, 0, "1 and 0"},        {&nAnd, 1, 2, 1, "1 and 2"},        {&nOr, 0, 0, 0, "0 or 0"},
      {&nOr, 0, 5, 1, "0 or 5"},
  };
  for (const STCasComparaison& c : tab) {
    signed char b = 42;
    EXPECT_EQ(c.pfn(clEntier(c.nG), clEntier(c.nD), &b, 0), 0) << c.pszNom;
    EXPECT_EQ(b, c.bAttendu) << c.pszNom;
  }
  signed char b = 42;
  EXPECT_EQ(nNot(clEntier(0), &b, 0), 0);
  EXPECT_EQ(b, 1);
  int nOrdre = 0;
  EXPECT_EQ(nCompare(clEntier(2), clEntier(9), &nOrdre, 0), 0);
  // Only the sign is tested, as the size of the order carries no promise here.
  EXPECT_LT(nOrdre, 0);
}

TEST_F(OperateursAny, TheMachineSeesTheWholeTypeWords) {
  // The 0x400 flag travels with the type word: the machine reads the low byte.
  CAny clG = clEntier(3);
  clG.SetFlags(CAny::kFLAG_FORME_SIMPLE);
  signed char b = 0;
  EXPECT_EQ(nEgalite(clG, clEntier(3), &b, 0), 0);
  EXPECT_EQ(b, 1);
}

TEST_F(OperateursAny, AComparisonIntoAValueAlwaysLeavesABoolean) {
  // The target starts as a null integer, so the exact type 1 below proves that both its old code
  // and its null flag are gone.
  CAny clResultat = clEntier(7, true);
  EXPECT_EQ(nEgalite(clEntier(3), clEntier(3), &clResultat, 0), 0);
  EXPECT_EQ(clResultat.nGetType(), 1);
  EXPECT_EQ(Lit<i32>(clResultat), 1);
  // A text and a number compare by the number's text form.
  EXPECT_EQ(nEgalite(clTexte(L"3"), clEntier(3), &clResultat, 0), 0);
  EXPECT_EQ(Lit<i32>(clResultat), 1);
  // The machine compares no point with a number (106): still a boolean,
  // false, and its negation for the negated form.
  const CAny clPt = clPoint();
  clResultat = clEntier(7);
  // Unlike the refusal with 103, a 106 from the machine still replaces the target, here an integer
  // 7.
  EXPECT_EQ(nEgalite(clPt, clEntier(3), &clResultat, 0), 106);
  EXPECT_EQ(clResultat.nGetType(), 1);
  EXPECT_EQ(Lit<i32>(clResultat), 0);
  EXPECT_EQ(nDifferent(clPt, clEntier(3), &clResultat, 0), 106);
  EXPECT_EQ(clResultat.nGetType(), 1);
  EXPECT_EQ(Lit<i32>(clResultat), 1);
  // The flag form of a negated test negates whatever the status.
  signed char b = 42;
  EXPECT_EQ(nSupEgal(clPt, clEntier(3), &b, 0), 106);
  // The machine's flag is false and its negation gives 1, though a point is not greater than or
  // equal to 3. A caller must therefore look at the status before using the flag.
  EXPECT_EQ(b, 1);

  EXPECT_EQ(nCompare(clEntier(5), clEntier(2), &clResultat), 0);
  // The order goes into an integer value, since a boolean could not hold its sign.
  EXPECT_EQ(clResultat.nGetType(), 8);
  EXPECT_GT(Lit<i32>(clResultat), 0);
  EXPECT_EQ(nNot(clEntier(3), &clResultat, 0), 0);
  EXPECT_EQ(clResultat.nGetType(), 1);
  EXPECT_EQ(Lit<i32>(clResultat), 0);
}

TEST_F(OperateursAny, ArithmeticWithANullOperandGivesANullResult) {
  CAny clResultat;
  EXPECT_EQ(nAjoute(clEntier(1, true), clEntier(2), &clResultat, 0), 0);
  EXPECT_TRUE(clResultat.bEstNull());
  EXPECT_EQ(clResultat.nGetTypeCode(), 8);
  // The null operand's stored 1 takes part in the sum: 1 + 2 gives 3, marked null.
  EXPECT_EQ(Lit<i32>(clResultat), 3);
  EXPECT_EQ(nAjouteEx(clEntier(1), clEntier(2, true), &clResultat, 0), 0);
  EXPECT_TRUE(clResultat.bEstNull());
  EXPECT_EQ(nMultiplie(clEntier(4), clEntier(5), &clResultat, 0), 0);
  // The target was null from the sum before. The exact type 8 shows that a result from two
  // operands that are not null clears that flag.
  EXPECT_EQ(clResultat.nGetType(), 8);
  EXPECT_EQ(Lit<i32>(clResultat), 20);
  EXPECT_EQ(nSoustrait(clEntier(4), clEntier(5), &clResultat, 0), 0);
  EXPECT_EQ(Lit<i32>(clResultat), -1);
  // Integers divide into a real.
  EXPECT_EQ(nDivise(clEntier(7), clEntier(2), &clResultat, 0), 0);
  EXPECT_EQ(clResultat.nGetType(), 12);
  EXPECT_EQ(Lit<double>(clResultat), 3.5);
  EXPECT_EQ(nModulo(clEntier(7), clEntier(4), &clResultat, 0), 0);
  EXPECT_EQ(Lit<i32>(clResultat), 3);
}

TEST_F(OperateursAny, AFailedOperationLeavesTheResult) {
  CAny clResultat = clEntier(9);
  // A zero divisor answers 101. Failed arithmetic leaves the target alone, whereas a failed
  // comparison leaves a boolean in it.
  EXPECT_EQ(nModulo(clEntier(7), clEntier(0), &clResultat, 0), 101);
  EXPECT_EQ(clResultat.nGetType(), 8);
  EXPECT_EQ(Lit<i32>(clResultat), 9);
  EXPECT_EQ(nAjoute(clPoint(), clEntier(1), &clResultat, 0), 106);
  EXPECT_EQ(Lit<i32>(clResultat), 9);
}

TEST_F(OperateursAny, TheResultMayBeAnOperand) {
  CAny clValeur = clEntier(20, true);
  // The left operand is also the target, so its null flag must still count after the result is
  // written over it: 20 + 2 gives 22, still null.
  EXPECT_EQ(nAjoute(clValeur, clEntier(2), &clValeur, 0), 0);
  EXPECT_EQ(Lit<i32>(clValeur), 22);
  EXPECT_TRUE(clValeur.bEstNull());
  CAny clMoins = clEntier(6, true);
  EXPECT_EQ(nNegatif(clMoins, &clMoins, 0), 0);
  EXPECT_EQ(Lit<i32>(clMoins), -6);
  EXPECT_TRUE(clMoins.bEstNull());
}

TEST_F(OperateursAny, IncrementFollowsTheNullRules) {
  struct STCas {
    bool bValeurNulle;
    // This says whether the step is null, so the table covers the four combinations of value and
    // step.
    bool bPasNul;
  } tab[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const STCas& c : tab) {
    CAny clValeur = clEntier(5, c.bValeurNulle);
    EXPECT_EQ(nIncrementeNumerique(&clValeur, clEntier(1, c.bPasNul)), 0);
    EXPECT_EQ(clValeur.nGetTypeCode(), 8);
    EXPECT_EQ(Lit<i32>(clValeur), 6);
    EXPECT_EQ(clValeur.bEstNull(), c.bValeurNulle || c.bPasNul) << c.bValeurNulle << c.bPasNul;
    EXPECT_EQ(nDecrementeNumerique(&clValeur, clEntier(4)), 0);
    // The value goes from 5 to 6 and then to 2. The second step is never null, so a null flag seen
    // here was kept from the value itself.
    EXPECT_EQ(Lit<i32>(clValeur), 2);
    EXPECT_EQ(clValeur.bEstNull(), c.bValeurNulle || c.bPasNul);
  }
  CAny clValeur = clEntier(5);
  // The step cannot be added, and the value to be changed in place must stay as it was.
  EXPECT_EQ(nIncrementeNumerique(&clValeur, clPoint()), 106);
  EXPECT_EQ(clValeur.nGetType(), 8);
  EXPECT_EQ(Lit<i32>(clValeur), 5);
}

// Two 32-bit coordinates, laid out as the storage of type 150 is written and read in these tests.
struct STPoint {
  i32 x;
  i32 y;
};

CAny clPoint(i32 x, i32 y) {
  const STPoint st{x, y};
  CAny v;
  v.__SetType(150, 0);
  v.pclGetKind()->SetValue(&st);
  return v;
}

TEST_F(OperateursAny, NegationAndPlus) {
  CAny clResultat;
  EXPECT_EQ(nNegatif(clEntier(5), &clResultat, 0), 0);
  EXPECT_EQ(clResultat.nGetType(), 8);
  EXPECT_EQ(Lit<i32>(clResultat), -5);
  EXPECT_EQ(nNegatif(clEntier(5, true), &clResultat, 0), 0);
  EXPECT_TRUE(clResultat.bEstNull());
  EXPECT_EQ(Lit<i32>(clResultat), -5);
  // The machine negates no point: the result keeps the operand's type, with
  // its initial value.
  EXPECT_EQ(nNegatif(clPoint(3, 4), &clResultat, 0), 105);
  EXPECT_EQ(clResultat.nGetType(), 150);
  EXPECT_EQ(Lit<STPoint>(clResultat).x, 0);
  EXPECT_EQ(Lit<STPoint>(clResultat).y, 0);

  CAny clNull = clPoint(3, 4);
  clNull.SetNull(true);
  // Plus is a copy, flags included, so it succeeds on a point although the machine cannot negate
  // one.
  EXPECT_EQ(nPositif(clNull, &clResultat, 0), 0);
  EXPECT_EQ(clResultat.nGetType(), 150 | CAny::kFLAG_NULL);
  EXPECT_EQ(Lit<STPoint>(clResultat).y, 4);
  // Copying a value onto itself must not reset it first: the point has to remain 3, 4 and null.
  EXPECT_EQ(nPositif(clResultat, &clResultat, 0), 0);
  EXPECT_EQ(clResultat.nGetType(), 150 | CAny::kFLAG_NULL);
  EXPECT_EQ(Lit<STPoint>(clResultat).x, 3);
}

TEST_F(OperateursAny, DecimalResultsGoBackToTheFactory) {
  // The baseline is taken before any value exists, so the differences below count only the
  // decimals of this test.
  const int nDecimaux = m_clMachine.nDecimauxVivants();
  {
    CAny clValeur = clDecimal(L"1.5");
    EXPECT_EQ(nIncrementeNumerique(&clValeur, clEntier(1)), 0);
    EXPECT_EQ(clValeur.nGetType(), 13);
    EXPECT_EQ(dDecimal(clValeur), 2.5);
    // Only the value's own decimal is left.
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), nDecimaux + 1);

    CAny clResultat;
    EXPECT_EQ(nNegatif(clValeur, &clResultat, 0), 0);
    EXPECT_EQ(clResultat.nGetType(), 13);
    EXPECT_EQ(dDecimal(clResultat), -2.5);
    EXPECT_EQ(nAjoute(clValeur, clEntier(1, true), &clResultat, 0), 0);
    // The sum 2.5 + 1 replaces the earlier -2.5 in the same target. The count of two below is thus
    // one decimal for each live value and none left from the computation.
    EXPECT_EQ(dDecimal(clResultat), 3.5);
    EXPECT_TRUE(clResultat.bEstNull());
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), nDecimaux + 2);
    // A decimal result replaced by an integer one.
    EXPECT_EQ(nAjoute(clEntier(1), clEntier(1), &clResultat, 0), 0);
    EXPECT_EQ(clResultat.nGetType(), 8);
    // The target is now an integer and has given its decimal back, leaving the one held by
    // clValeur.
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), nDecimaux + 1);
  }
  EXPECT_EQ(m_clMachine.nDecimauxVivants(), nDecimaux);
}

// There is no fixture here, so the test saves and restores the global binding itself. Its checks
// are all of the EXPECT kind, which do not leave the function, so the restoring line at the end is
// reached.
TEST(OperateursAnyNonLies, AMachineNotBoundYetAnswers105) {
  const STLiaisonCalcul stAvant = gstLiaisonCalcul;
  gstLiaisonCalcul = {};
  const CAny clG, clD;
  CAny clResultat;
  signed char b = 42;
  EXPECT_EQ(nEgalite(clG, clD, &b, 0), 105);
  EXPECT_EQ(nInfEgal(clG, clD, &b, 0), 105);
  // The negated operator must not flip the flag when no machine function was called, although it
  // does so for a 106.
  EXPECT_EQ(b, 42);
  EXPECT_EQ(nEgalite(clG, clD, &clResultat, 0), 105);
  EXPECT_EQ(nAjoute(clG, clD, &clResultat, 0), 105);
  EXPECT_EQ(nNegatif(clG, &clResultat, 0), 105);
  EXPECT_EQ(nIncrementeNumerique(&clResultat, clD), 105);
  // The comparison into a value leaves no boolean either: the target keeps type 0, as it was
  // constructed.
  EXPECT_EQ(clResultat.nGetType(), 0);
  gstLiaisonCalcul = stAvant;
}

}  // namespace
}  // namespace vj
