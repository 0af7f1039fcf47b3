// The calculation interface: the language's arithmetic (integers wrap),
// comparisons with their tolerances and orders, string matching, logical
// operators, predictions, and the statuses of impossible pairs.
#include "vm/Source/Calcul.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/values/CMoney.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/TabCalcul.h"
#include "util/values/CVMFactory.h"
#include "vm/Source/CVM.h"

namespace vj {
namespace {

// The cell an operation writes its result into, with the type word it reports beside it. It is
// aligned to 8 and large enough for the integers, reals, date texts, strings and decimals used
// here. It has no destructor for what the bytes hold: a string or a decimal left in it must be
// given to FinConversion with its type before the cell is reused or dropped.
struct alignas(8) STResultat {
  unsigned char ab[40] = {};
  u16 wType = 0;
  template <typename T>
  T Lit() const {
    // The copy avoids reading the byte array through a pointer of another type. Nothing checks T
    // against wType, so the caller first makes sure of the type: Lit<i32> for an I4, Lit<i64> for
    // an I8 or a duration.
    T v;
    std::memcpy(&v, ab, sizeof v);
    return v;
  }
};

using PFN_Operation = int (*)(const void*, u16, const void*, u16, void*, u16*, u32, signed char*);

// Compares the number of decimals in use after a test with the number before it, so that a decimal
// an operation made and did not give back fails the test that caused it.
class Calcul : public test::CTestAllocateurCompte {
 protected:
  // The factory's count is global, so the starting value is kept and compared rather than
  // expecting zero at the end.
  void SetUp() override { m_nDecimaux = gclVMFactory.nNbDecimauxUtilises(); }
  void TearDown() override {
    // An EXPECT, not an ASSERT: a mismatch must not return before the base class has done its own
    // end of test.
    EXPECT_EQ(gclVMFactory.nNbDecimauxUtilises(), m_nDecimaux);
    test::CTestAllocateurCompte::TearDown();
  }
  int m_nDecimaux = 0;
};

// Integer +, -, x and negation wrap in 64 bits with status 0; a result in
// the 32-bit range is an I4.
TEST_F(Calcul, IntegerArithmeticWrapsAndNarrows) {
  constexpr i64 kMax = std::numeric_limits<i64>::max(), kMin = std::numeric_limits<i64>::min();
  // Wrapped values by hand: 2^62 x 4 is 2^64, whose low 64 bits are 0; the largest I8 x 2 is 2^64
  // - 2, read as -2. Both then fit an I4. The remainder takes the sign of the dividend (-7 by 2
  // gives -1), and the smallest I8 by -1 must give 0 without a plain C++ %, which overflows on
  // that pair.
  const struct {
    PFN_Operation pfn;
    u16 wG;
    // Held in 64 bits whatever wG says. The operation gets this address and reads just the bytes
    // of the declared type, which come first on a little-endian machine.
    i64 nG;
    u16 wD;
    i64 nD;
    u16 wAttendu;
    i64 nAttendu;
  } aCas[] = {
      {nAdditionEx, KLT_I4, 2147483647, KLT_I4, 1, KLT_I8, 2147483648ll},
      {nAdditionEx, KLT_I4, 1, KLT_I4, 2, KLT_I4, 3},
      {nAdditionEx, KLT_I8, kMax, KLT_I8, 1, KLT_I8, kMin},
      {nSoustractionEx, KLT_I8, kMin, KLT_I4, 1, KLT_I8, kMax},
      {nMultiplicationEx, KLT_I8, 1ll << 62, KLT_I4, 4, KLT_I4, 0},
      {nMultiplicationEx, KLT_I8, kMax, KLT_I4, 2, KLT_I4, -2},
      {nModuloEx, KLT_I4, 7, KLT_I4, -1, KLT_I4, 0},
      {nModuloEx, KLT_I8, kMin, KLT_I8, -1, KLT_I4, 0},
      {nModuloEx, KLT_I4, -7, KLT_I4, 2, KLT_I4, -1},
      {nAdditionEx, KLT_BOOL, 1, KLT_UI1, 2, KLT_I4, 3},
  };
  for (const auto& c : aCas) {
    SCOPED_TRACE(testing::Message() << c.nG << " op " << c.nD);
    STResultat r;
    EXPECT_EQ(c.pfn(&c.nG, c.wG, &c.nD, c.wD, r.ab, &r.wType, 0, nullptr), 0);
    EXPECT_EQ(r.wType, c.wAttendu);
    // The value is read at the width of the reported type. Four bytes holding -2, read as an i64
    // over a zeroed cell, would give 4294967294.
    EXPECT_EQ(r.wType == KLT_I4 ? r.Lit<i32>() : r.Lit<i64>(), c.nAttendu);
  }
  // Negation does not widen an I4 as addition does: 2147483648 does not fit, so the smallest I4
  // comes back as itself, still an I4.
  const i32 nMinI4 = std::numeric_limits<i32>::min();
  STResultat r;
  ASSERT_EQ(nNegationEx(&nMinI4, KLT_I4, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_I4);
  EXPECT_EQ(r.Lit<i32>(), nMinI4);
  ASSERT_EQ(nNegationEx(&kMin, KLT_I8, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.Lit<i64>(), kMin);
  // An unsigned byte cannot hold -5, so its negation moves to I4.
  const u8 n5 = 5;
  ASSERT_EQ(nNegationEx(&n5, KLT_UI1, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_I4);
  EXPECT_EQ(r.Lit<i32>(), -5);
}

// An operand converted to the cell's type sets its flag (1 left, 2 right);
// one already of that type sets none: 32- and 64-bit integers, which are
// read at once, as the other integers.
TEST_F(Calcul, AConvertedOperandSetsItsFlag) {
  // The computation is done in I8 even when the result is narrowed afterwards. That is why I4 with
  // I4 sets both flags (1 + 2 = 3), though the result is an I4, and I8 with I8 sets none.
  const struct {
    u16 wG;
    u16 wD;
    signed char nFlags;
  } aCas[] = {
      {KLT_I4, KLT_I4, 3}, {KLT_I4, KLT_I8, 1}, {KLT_I8, KLT_I4, 2},
      {KLT_I8, KLT_I8, 0}, {KLT_UI1, KLT_I8, 1}, {KLT_I2, KLT_I4, 3},
  };
  const i64 nG = 6, nD = -4;
  for (const PFN_Operation pfn : {nAdditionEx, nSoustractionEx, nMultiplicationEx}) {
    for (const auto& c : aCas) {
      SCOPED_TRACE(testing::Message() << c.wG << " op " << c.wD);
      STResultat r;
      // Byte 0 receives the conversion flags and byte 1 the overflow flag. They start at 0 for
      // each pair, so flags of an earlier pair cannot be mistaken for this one's.
      signed char abFlags[2] = {};
      ASSERT_EQ(pfn(&nG, c.wG, &nD, c.wD, r.ab, &r.wType, 0, abFlags), 0);
      EXPECT_EQ(abFlags[0], c.nFlags);
      EXPECT_EQ(abFlags[1], 0);
      EXPECT_EQ(r.wType, KLT_I4);
      EXPECT_EQ(r.Lit<i32>(), pfn == nAdditionEx ? 2 : pfn == nSoustractionEx ? 10 : -24);
    }
  }
}

// Two integers divide as reals (7 / 2 is 3.5), while a duration divided by a number stays a
// duration. Zero divisors give status 101 for numbers, durations and decimals alike.
TEST_F(Calcul, DivisionModuloAndTheirZeros) {
  const i32 n7 = 7, n2 = 2, n0 = 0;
  const double d79 = 7.9;
  const i64 nDuree = 1000, nDureeZero = 0;
  STResultat r;
  ASSERT_EQ(nDivisionEx(&n7, KLT_I4, &n2, KLT_I4, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_R8);
  EXPECT_EQ(r.Lit<double>(), 3.5);
  ASSERT_EQ(nModuloEx(&d79, KLT_R8, &n2, KLT_I4, r.ab, &r.wType, 0, nullptr), 0);   // 7.9 read as 7
  EXPECT_EQ(r.wType, KLT_I4);
  EXPECT_EQ(r.Lit<i32>(), 1);
  EXPECT_EQ(nDivisionEx(&n7, KLT_I4, &n0, KLT_I4, r.ab, &r.wType, 0, nullptr), 101);
  EXPECT_EQ(nModuloEx(&n7, KLT_I4, &n0, KLT_I4, r.ab, &r.wType, 0, nullptr), 101);
  EXPECT_EQ(nDivisionEx(&nDuree, KLT_DUREE, &nDureeZero, KLT_DUREE, r.ab, &r.wType, 0, nullptr), 101);
  ASSERT_EQ(nDivisionEx(&nDuree, KLT_DUREE, &n2, KLT_I4, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_DUREE);
  EXPECT_EQ(r.Lit<i64>(), 500);
  // An infinite quotient is written and refused.
  const double dMax = std::numeric_limits<double>::max(), dPetit = 0.5;
  // The largest double divided by 0.5 passes the range. The status is the one of a zero divisor,
  // but here the cell has been written, so a status of 101 does not mean an untouched result.
  EXPECT_EQ(nDivisionEx(&dMax, KLT_R8, &dPetit, KLT_R8, r.ab, &r.wType, 0, nullptr), 101);
  EXPECT_TRUE(std::isinf(r.Lit<double>()));
  // Decimals: a zero divisor gives the new decimal back.
  const i32 n10 = 10;
  // Keeps the decimal 10 as the left operand of the next two operations, apart from r, which they
  // write. It stays owned by the test until its FinConversion at the end.
  STResultat rDec;
  ASSERT_EQ(nConversionDepassementEx(&n10, KLT_I4, rDec.ab, KLT_DECIMAL, 0), 0);
  // No FinConversion follows this refusal: there is no result to release, and the count taken in
  // TearDown would show a decimal left behind.
  EXPECT_EQ(nModuloEx(rDec.ab, KLT_DECIMAL, &n0, KLT_I4, r.ab, &r.wType, 0, nullptr), 101);
  ASSERT_EQ(nDivisionEx(rDec.ab, KLT_DECIMAL, &n2, KLT_I4, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_DECIMAL);
  // The quotient is converted to an I4 to be checked, as the bytes of a decimal cell are not a
  // plain number.
  STResultat rI4;
  ASSERT_EQ(nConversionDepassementEx(r.ab, KLT_DECIMAL, rI4.ab, KLT_I4, 0), 0);
  EXPECT_EQ(rI4.Lit<i32>(), 5);
  // The quotient and the operand are two separate decimals, and each needs its own release.
  FinConversion(r.ab, KLT_DECIMAL);
  FinConversion(rDec.ab, KLT_DECIMAL);
}

// The predictions work from the two type words and the options alone, with no values, and 0 means
// that the pair has no result. They give the type before narrowing: I4 + I4 is predicted as I8,
// although computing 1 + 2 yields an I4. For type 121 with a DSTRA, the option decides the width
// of the resulting string.
TEST_F(Calcul, Predictions) {
  const struct {
    u16 (*pfn)(u16, u16, u32);
    u16 wG;
    u16 wD;
    u32 nOptions;
    u16 wAttendu;
  } aCas[] = {
      {wAjouteEx, KLT_I4, KLT_I4, 0, KLT_I8},          {wAjouteEx, 35, KLT_DSTRW, 0, KLT_PARAM},
      {wDiviseEx, KLT_I4, KLT_I4, 0, KLT_R8},          {wAjouteEx, 121, KLT_DSTRA, 1, KLT_DSTRA},
      {wAjouteEx, 121, KLT_DSTRA, 0, KLT_DSTRW},       {wSoustraitEx, KLT_DATEW, KLT_DATEA, 0, KLT_DUREE},
      {wModuloEx, KLT_BOOL, KLT_I4, 0, 0},             {wMultiplieEx, KLT_DUREE, KLT_R4, 0, KLT_DUREE},
      {wAjouteEx, KLT_ANY, KLT_I4, 0, 0},
  };
  for (const auto& c : aCas) EXPECT_EQ(c.pfn(c.wG, c.wD, c.nOptions), c.wAttendu) << c.wG << " " << c.wD;
  // Agrees with the computed comparisons below: a number and a text can be compared, while a point
  // against an I4 is refused with 106.
  EXPECT_TRUE(bCanCompareEx(KLT_I4, KLT_DSTRW, 0));
  EXPECT_FALSE(bCanCompareEx(KLT_POINT, KLT_I4, 0));
  EXPECT_TRUE(bIsBoolean(0x010F));
  EXPECT_FALSE(bNegatif(0x0108));
  EXPECT_TRUE(bIsStringAW(KLT_SQLQUERYA));
  EXPECT_FALSE(bIsString(KLT_BUFFER));
}

TEST_F(Calcul, RealComparisonsHaveATolerance) {
  const double a = 1.0, b = 1.0000005;
  // Starting values that no comparison returns, so an output left unwritten fails the check.
  signed char b8 = -1;
  int nOrdre = 9;
  EXPECT_EQ(nEgaliteEx(&a, KLT_R8, &b, KLT_R8, &b8, 0, nullptr), 0);
  EXPECT_EQ(b8, 1);
  EXPECT_EQ(nComparaisonEx(&a, KLT_R8, &b, KLT_R8, &nOrdre, 0, nullptr), 0);
  EXPECT_EQ(nOrdre, 0);
  // The strict test has no tolerance: 1.0 is below 1.0000005 although equality and the order have
  // just called the two equal. One answer must not be deduced from another.
  EXPECT_EQ(nInferieurEx(&a, KLT_R8, &b, KLT_R8, &b8, 0, nullptr), 0);
  EXPECT_EQ(b8, 1);
  // A 4-byte real against an 8-byte real past its range is never equal.
  const float f = 1.0f;
  // 1e300 is beyond the range of a float, so the pair cannot be settled by narrowing the double to
  // the float's size.
  const double dGrand = 1e300;
  EXPECT_EQ(nEgaliteEx(&f, KLT_R4, &dGrand, KLT_R8, &b8, 0, nullptr), 0);
  EXPECT_EQ(b8, 0);
}

// The order puts a NaN after every number, infinities included, and two
// NaN together, whichever side and size, and an infinity equal to itself;
// equality and the exact tests keep theirs (a NaN equals nothing, is below
// and above nothing).
TEST_F(Calcul, TheOrderPutsNaNAfterEveryNumber) {
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  const double dInf = std::numeric_limits<double>::infinity();
  struct STCas {
    double g;
    double d;
    int nOrdre;
  } tabCas[] = {
      {dNaN, 1.0, 1},   {1.0, dNaN, -1},  {dNaN, dNaN, 0},   {-dNaN, dNaN, 0}, {dNaN, dInf, 1},
      {-dInf, dNaN, -1}, {dNaN, -0.0, 1}, {0.0, -dNaN, -1}, {2.0, 1.0, 1},    {1.0, 1.0000005, 0},
      // An infinity equals itself in the order, and lies beyond every number.
      {dInf, dInf, 0},  {-dInf, -dInf, 0}, {dInf, 1e30, 1},  {-dInf, dInf, -1}, {-1e30, -dInf, 1},
  };
  // Each pair goes through three width combinations: R8 with R8, R4 with R8, and R4 with R4.
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.g << " " << c.d);
    int nOrdre = 9;
    EXPECT_EQ(nComparaisonEx(&c.g, KLT_R8, &c.d, KLT_R8, &nOrdre, 0, nullptr), 0);
    EXPECT_EQ(nOrdre, c.nOrdre);
    // The casts keep the expected orders: NaN and infinities survive them, 1e30 is still finite as
    // a float, and 1.0000005 stays within the tolerance of 1.
    const float fG = static_cast<float>(c.g);
    const float fD = static_cast<float>(c.d);
    nOrdre = 9;
    EXPECT_EQ(nComparaisonEx(&fG, KLT_R4, &c.d, KLT_R8, &nOrdre, 0, nullptr), 0);
    EXPECT_EQ(nOrdre, c.nOrdre);
    nOrdre = 9;
    EXPECT_EQ(nComparaisonEx(&fG, KLT_R4, &fD, KLT_R4, &nOrdre, 0, nullptr), 0);
    EXPECT_EQ(nOrdre, c.nOrdre);
  }
  signed char b = -1;
  // The same pair that the order reports as 0 is unequal here.
  EXPECT_EQ(nEgaliteEx(&dNaN, KLT_R8, &dNaN, KLT_R8, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 0);
  const double dUn = 1.0;
  EXPECT_EQ(nInferieurEx(&dUn, KLT_R8, &dNaN, KLT_R8, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(nSuperieurEx(&dNaN, KLT_R8, &dUn, KLT_R8, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 0);
}

TEST_F(Calcul, MixedSignednessAndOrderedPairs) {
  // 2^63 has the bits of the smallest I8. A signed comparison would put it below -1, and an
  // unsigned one would put -1 above 5; against an I8, the result must follow the real values
  // instead.
  const u64 nGrand = u64{1} << 63, n5 = 5;
  const i64 nMoins1 = -1;
  const i32 nI4 = -1;
  int nOrdre = 0;
  signed char b = 0;
  ASSERT_EQ(nComparaisonEx(&nGrand, KLT_UI8, &nMoins1, KLT_I8, &nOrdre, 0, nullptr), 0);
  EXPECT_EQ(nOrdre, 1);
  ASSERT_EQ(nComparaisonEx(&nMoins1, KLT_I8, &n5, KLT_UI8, &nOrdre, 0, nullptr), 0);
  EXPECT_EQ(nOrdre, -1);
  ASSERT_EQ(nEgaliteEx(&nGrand, KLT_UI8, &nGrand, KLT_I8, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 0);   // the same bits, but not the same number
  // UI8 with an I4 on the right: unsigned 64-bit (-1 does not fit: a notice).
  ASSERT_EQ(nComparaisonEx(&n5, KLT_UI8, &nI4, KLT_I4, &nOrdre, 0, nullptr), 1);
  // Here -1 has become 2^64 - 1, so 5 comes out below it, the reverse of the true order. Status 1
  // reports the conversion, and the order is written all the same.
  EXPECT_EQ(nOrdre, -1);
}

TEST_F(Calcul, StringsCompareByTheirOptions) {
  const CWString sMin(L"abc"), sMaj(L"ABC");
  signed char b = -1;
  int nOrdre = 0;
  // None of these options makes equality ignore case.
  for (u32 nOptions : {0u, 0x10u, 0x00020000u}) {
    EXPECT_EQ(nEgaliteEx(&sMin, KLT_DSTRW, &sMaj, KLT_DSTRW, &b, nOptions, nullptr), 0);
    EXPECT_EQ(b, 0) << nOptions;
  }
  // Upper case comes first: 'A' is 65 and 'a' is 97.
  ASSERT_EQ(nComparaisonEx(&sMaj, KLT_DSTRW, &sMin, KLT_DSTRW, &nOrdre, 0x10, nullptr), 0);
  EXPECT_EQ(nOrdre, -1);
  // A number against a text compares the number's text form.
  const i32 n12 = 12;
  const CWString s12(L"12");
  signed char bFlags[2] = {};
  ASSERT_EQ(nEgaliteEx(&n12, KLT_I4, &s12, KLT_DSTRW, &b, 0, bFlags), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(bFlags[0], 1);   // the left was converted
  const CAString sA("abc"), sAB("ab");
  // When one text is the start of the other, the shorter comes first.
  ASSERT_EQ(nComparaisonEx(&sAB, KLT_DSTRA, &sA, KLT_DSTRA, &nOrdre, 0, nullptr), 0);
  EXPECT_EQ(nOrdre, -1);
}

TEST_F(Calcul, StringMatching) {
  const CAString sVide, sAbc("abc"), sAb("ab");
  // These tell the two loose equalities apart. The flexible one ignores case and inner separators,
  // so "a-b c" equals "ABC"; the near one keeps the separators and refuses that pair, but ignores
  // outer blanks, case and accents.
  const CWString wTiret(L"a-b c"), wMaj(L"ABC"), wBlancs(L"  \u00c9t\u00e9 "), wEte(L"ete");
  const struct {
    eCorrespondance e;
    // The address of a string object, not of its characters; the type word tells its width.
    const void* pG;
    u16 wG;
    const void* pD;
    u16 wD;
    signed char bAttendu;
  } aCas[] = {
      {CORRESPOND_COMMENCE, &sAbc, KLT_DSTRA, &sVide, KLT_DSTRA, 1},
      {CORRESPOND_COMMENCE, &sAb, KLT_DSTRA, &sAbc, KLT_DSTRA, 0},
      {CORRESPOND_CONTIENT, &sAbc, KLT_DSTRA, &sAb, KLT_DSTRA, 1},
      {CORRESPOND_TERMINE, &sAbc, KLT_DSTRA, &sAb, KLT_DSTRA, 0},
      {CORRESPOND_SOUPLE_EGAL, &wTiret, KLT_DSTRW, &wMaj, KLT_DSTRW, 1},
      {CORRESPOND_PRESQUE_EGAL, &wTiret, KLT_DSTRW, &wMaj, KLT_DSTRW, 0},
      {CORRESPOND_PRESQUE_EGAL, &wBlancs, KLT_DSTRW, &wEte, KLT_DSTRW, 1},
  };
  for (const auto& c : aCas) {
    signed char b = -1;
    EXPECT_EQ(nCorrespondanceEx(c.e, c.pG, c.wG, c.pD, c.wD, &b, 0, nullptr), 0) << c.e;
    EXPECT_EQ(b, c.bAttendu) << c.e;
  }
  // A number matched against a text: its text form.
  const i32 n123 = 123;
  const CWString w12(L"12");
  signed char b = 0;
  ASSERT_EQ(nCorrespondanceEx(CORRESPOND_COMMENCE, &n123, KLT_I4, &w12, KLT_DSTRW, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 1);
  // Impossible pairs: 106 for equality, 105 for matching; points order 105
  // but compare equal.
  const i32 n1 = 1;
  // A number takes its text form only when the other side is a text, so two integers cannot be
  // matched.
  EXPECT_EQ(nCorrespondanceEx(CORRESPOND_COMMENCE, &n1, KLT_I4, &n1, KLT_I4, &b, 0, nullptr), 105);
  const i32 aPoint[2] = {1, 2};
  EXPECT_EQ(nEgaliteEx(aPoint, KLT_POINT, &n1, KLT_I4, &b, 0, nullptr), 106);
  EXPECT_EQ(nCorrespondanceEx(CORRESPOND_COMMENCE, aPoint, KLT_POINT, &n1, KLT_I4, &b, 0, nullptr), 105);
  int nOrdre = 0;
  EXPECT_EQ(nComparaisonEx(aPoint, KLT_POINT, aPoint, KLT_POINT, &nOrdre, 0, nullptr), 105);
  ASSERT_EQ(nEgaliteEx(aPoint, KLT_POINT, aPoint, KLT_POINT, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 1);
}

TEST_F(Calcul, LogicalOperatorsConvertEveryOperand) {
  const u32 bFaux = 0;
  const CWString s5(L"5");
  signed char b = -1;
  signed char bFlags[2] = {};
  // The text "5" counts as true. Flag 2 marks the converted right operand; the left is already a
  // boolean and sets nothing.
  ASSERT_EQ(nOULogiqueEx(&bFaux, KLT_BOOL, &s5, KLT_DSTRW, &b, 0, bFlags), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(bFlags[0], 2);
  ASSERT_EQ(nETLogiqueEx(&bFaux, KLT_BOOL, &s5, KLT_DSTRW, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(nNONLogiqueEx(&s5, KLT_DSTRW, &b, 0, nullptr), 0);
  EXPECT_EQ(b, 0);
  const i32 aPoint[2] = {1, 2};
  // A point has no boolean value, and this refusal has its own status, 104, unlike the 105 and 106
  // of impossible pairs.
  EXPECT_EQ(nNONLogiqueEx(aPoint, KLT_POINT, &b, 0, nullptr), 104);
}

TEST_F(Calcul, DatesTimesAndDurations) {
  // Times are texts of nine digits (hours, minutes, seconds, milliseconds) plus the terminator. A
  // difference is a signed number of milliseconds: noon minus 13:00 is -3600000.
  const wchar_t szMidi[10] = L"120000000", szTreize[10] = L"130000000";
  STResultat r;
  ASSERT_EQ(nSoustractionEx(szMidi, KLT_TIMEW, szTreize, KLT_TIMEW, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_DUREE);
  EXPECT_EQ(r.Lit<i64>(), -3600000);
  // 2024 is a leap year, so 29 February lies between these dates and the difference is two days.
  const wchar_t szDate1[9] = L"20240301", szDate2[9] = L"20240228";
  ASSERT_EQ(nSoustractionEx(szDate1, KLT_DATEW, szDate2, KLT_DATEW, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.Lit<i64>(), 2 * 86400000ll);
  // A date has no place for hours: 28 February plus a day and a half gives the 29th, and the half
  // day is dropped.
  const i64 nJourEtDemi = 86400000ll + 43200000ll;
  ASSERT_EQ(nAdditionEx(szDate2, KLT_DATEW, &nJourEtDemi, KLT_DUREE, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_DATEW);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(r.ab)), L"20240229");
  // An hour given without its other digits is read as 23:00. Two hours more pass midnight and wrap
  // to 01:00, and the result takes the type of the time even though it is the right operand.
  const char szHeure[10] = "23";
  const i64 nDeuxHeures = 2 * 3600000ll;
  ASSERT_EQ(nAdditionEx(&nDeuxHeures, KLT_DUREE, szHeure, KLT_TIMEA, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_TIMEA);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.ab)), "010000000");
  // Adding two durations leaves both as they were.
  const i64 a = 5, b = 7;
  ASSERT_EQ(nAdditionEx(&a, KLT_DUREE, &b, KLT_DUREE, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.Lit<i64>(), 12);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  // Multiplication of a duration, truncated toward zero.
  const double dTiers = 1.0 / 3.0;
  const i64 n10 = 10;
  ASSERT_EQ(nMultiplicationEx(&n10, KLT_DUREE, &dTiers, KLT_R8, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.Lit<i64>(), 3);
}

TEST_F(Calcul, CurrencyOverflowSetsTheFlag) {
  CMoney cyMax{};
  // Starting from the largest currency value makes adding 1 enough to overflow. The status is then
  // 1, a notice, and the result type is still reported.
  SetMonetaireToMax(&cyMax);
  const i32 n1 = 1;
  STResultat r;
  signed char bFlags[2] = {};
  EXPECT_EQ(nAdditionEx(&cyMax, KLT_CY, &n1, KLT_I4, r.ab, &r.wType, 0, bFlags), 1);
  EXPECT_EQ(r.wType, KLT_CY);
  EXPECT_EQ(bFlags[1], 1);
  EXPECT_EQ(bFlags[0], 2);   // the right was converted
}

TEST_F(Calcul, ConcatenationsTakeTheLeftOverOnlyWhenAllowed) {
  // Not const, because the second concatenation, with option 1, may take over its text and leave
  // it empty.
  CWString sG(L"ab");
  const CWString sD(L"cd");
  STResultat r;
  ASSERT_EQ(nAdditionEx(&sG, KLT_DSTRW, &sD, KLT_DSTRW, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_DSTRW);
  // The cell holds a real string object, so it is looked at in place. Lit would copy its bytes
  // into a second object owning the same text.
  EXPECT_STREQ(reinterpret_cast<const CWString*>(r.ab)->pszGet(), L"abcd");
  EXPECT_STREQ(sG.pszGet(), L"ab");
  // Needed before r is written again: the next result would cover the string object and its text
  // would be lost.
  FinConversion(r.ab, KLT_DSTRW);
  ASSERT_EQ(nAdditionEx(&sG, KLT_DSTRW, &sD, KLT_DSTRW, r.ab, &r.wType, 1, nullptr), 0);
  EXPECT_STREQ(reinterpret_cast<const CWString*>(r.ab)->pszGet(), L"abcd");
  EXPECT_TRUE(sG.bEstVide());
  FinConversion(r.ab, KLT_DSTRW);
  // A number and a text: the text form of the number.
  const i32 n5 = 5;
  ASSERT_EQ(nAdditionEx(&n5, KLT_I4, &sD, KLT_DSTRW, r.ab, &r.wType, 0, nullptr), 0);
  EXPECT_STREQ(reinterpret_cast<const CWString*>(r.ab)->pszGet(), L"5cd");
  FinConversion(r.ab, KLT_DSTRW);
  // The right operand is never taken, even a buffer referenced once.
  const char c = 'x';
  const unsigned char ab[2] = {'y', 'z'};
  CKLBIN clBin(ab, 2);
  // A character and a binary buffer join into an 8-bit string. Option 1 is set here too, so the
  // size check below shows that it concerns the left operand alone.
  ASSERT_EQ(nAdditionEx(&c, KLT_CARA, &clBin, KLT_BIN, r.ab, &r.wType, 1, nullptr), 0);
  EXPECT_EQ(r.wType, KLT_DSTRA);
  EXPECT_STREQ(reinterpret_cast<const CAString*>(r.ab)->pszGet(), "xyz");
  EXPECT_EQ(clBin.nGetTaille(), 2);
  FinConversion(r.ab, KLT_DSTRA);
}

TEST_F(Calcul, ImpossiblePairs) {
  const i32 n = 1;
  const CWString s(L"a");
  STResultat r;
  // A boolean can be added to some types (with a UI1 it counts as 1), so the refusal comes from
  // the pair, not from the boolean.
  EXPECT_EQ(nAdditionEx(&n, KLT_BOOL, &n, 12, r.ab, &r.wType, 0, nullptr), 106);
  EXPECT_EQ(nSoustractionEx(&s, KLT_DSTRW, &s, KLT_DSTRW, r.ab, &r.wType, 0, nullptr), 106);
  // A single operand that cannot be negated gives 105, where the refused pairs around it give 106.
  EXPECT_EQ(nNegationEx(&n, KLT_BOOL, r.ab, &r.wType, 0, nullptr), 105);
  signed char b = 0;
  EXPECT_EQ(nEgaliteEx(&n, KLT_ANY, &n, KLT_I4, &b, 0, nullptr), 106);
  // Code-page strings are predicted but never computed.
  EXPECT_EQ(nAdditionEx(&s, 121, &s, KLT_DSTRW, r.ab, &r.wType, 0, nullptr), 106);
}

}  // namespace
}  // namespace vj
