// Currency values: parsing, text, arithmetic with its overflow rules,
// rounding, integer conversions and the index key bytes.
#include "util/values/CMoney.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vj {
namespace {

using i128 = __int128;

// Rebuilds the raw amount, in millionths, from the five 16-bit words, awMot[0] being the lowest.
// Bit 79 is the sign and is copied into the bits above it: five words of 0xFFFF give 2^80 - 1,
// then -1.
i128 R(const CMoney& m) {
  unsigned __int128 v = 0;
  for (int i = 4; i >= 0; i--) v = (v << 16) | m.awMot[i];
  if (v & (static_cast<unsigned __int128>(1) << 79)) v |= ~((static_cast<unsigned __int128>(1) << 80) - 1);
  return static_cast<i128>(v);
}

// The inverse of R for values that fit in 80 bits; higher bits are dropped. 1000000 is 0xF4240, so
// awMot[0] gets 0x4240 and awMot[1] gets 0x000F. It lets a test choose the exact bits without
// going through the parser.
CMoney DeR(i128 v) {
  CMoney m;
  for (int i = 0; i < 5; i++) m.awMot[i] = static_cast<u16>(static_cast<unsigned __int128>(v) >> (16 * i));
  return m;
}

// A refused text marks the test as failed but does not stop it, so the value returned then means
// nothing.
CMoney Lu(const wchar_t* psz) {
  CMoney m;
  EXPECT_NE(pstChaineVersMonetaire(&m, psz), nullptr) << std::wstring(psz).size();
  return m;
}

std::wstring Texte(const CMoney& m) {
  wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
  return pszMonetaireVersChaineC(sz, &m);
}

// The bounds of a signed 80-bit number. In millionths, kMax is the amount
// 604462909807314587.353087.
constexpr i128 kMax = (static_cast<i128>(1) << 79) - 1;
constexpr i128 kMin = -(static_cast<i128>(1) << 79);

TEST(CMoneyTexte, ParsesDecimalText) {
  // r is in millionths. Reading skips leading spaces and stops at the first character that does
  // not fit, so "1e5" is 1 and "- 5" is 0. Decimals past the sixth are cut, not rounded:
  // "0.0000019" gives 1. The full-width signs are separate literals because the hexadecimal escape
  // would otherwise take in the digit 3.
  struct {
    const wchar_t* psz;
    long long r;
  } const kCas[] = {
      {L"12.5", 12500000},   {L" -0.000001", -1},    {L"1e5", 1000000},      {L"", 0},
      {L".5", 500000},       {L"1.2345678", 1234567}, {L"\xFF0D" L"3", -3000000}, {L"\xFF0B" L"3", 3000000},
      {L"+7", 7000000},      {L"   42abc", 42000000}, {L"1.2.3", 1200000},   {L"-", 0},
      {L"1.", 1000000},      {L"1.x5", 1000000},     {L"- 5", 0},            {L"0.0000019", 1},
  };
  for (const auto& c : kCas) {
    CMoney m;
    ASSERT_NE(pstChaineVersMonetaire(&m, c.psz), nullptr) << c.r;
    EXPECT_EQ(R(m), c.r) << c.r;
  }
  CMoney m;
  // A null text is read as zero and succeeds, like an empty one; the null result is kept for
  // overflow.
  EXPECT_NE(pstChaineVersMonetaire(&m, nullptr), nullptr);
  EXPECT_EQ(R(m), 0);
}

TEST(CMoneyTexte, ParsingOverflowGivesNone) {
  CMoney m;
  EXPECT_EQ(R(Lu(L"604462909807314587.353087")), kMax);
  EXPECT_EQ(R(Lu(L"-604462909807314587.353087")), -kMax);
  // One millionth above the maximum. The next text has no decimals, so the whole part alone
  // already overflows.
  EXPECT_EQ(pstChaineVersMonetaire(&m, L"604462909807314587.353088"), nullptr);
  EXPECT_EQ(pstChaineVersMonetaire(&m, L"604462909807314588"), nullptr);
  EXPECT_EQ(pstChaineVersMonetaire(&m, L"99999999999999999999999999999999999999999"), nullptr);
}

// Zeros at the end of the fraction are dropped, and the point with them when nothing is left:
// 1500000 gives "1.5" and -3000000 gives "-3".
TEST(CMoneyTexte, WritesDecimalText) {
  struct {
    long long r;
    const wchar_t* psz;
  } const kCas[] = {{0, L"0"},           {1500000, L"1.5"},   {-1, L"-0.000001"},      {12500000, L"12.5"},
                    {-3000000, L"-3"},   {1234567, L"1.234567"}, {100, L"0.0001"}};
  for (const auto& c : kCas) EXPECT_EQ(Texte(DeR(c.r)), c.psz);
  EXPECT_EQ(Texte(DeR(kMax)), L"604462909807314587.353087");
  // The magnitude 2^79 has no positive counterpart in 80 bits, so a writer that simply negated the
  // value would get this one wrong.
  EXPECT_EQ(Texte(DeR(kMin)), L"-604462909807314587.353088");
}

TEST(CMoneyTexte, TextRoundTripsOverRandomValues) {
  std::mt19937_64 gen(7);
  for (int i = 0; i < 5000; i++) {
    // A signed 64-bit number shifted left by 15 stays within 2^78 in magnitude, so it fits. The
    // right shift of 0 to 63 then spreads the cases over large and small amounts.
    const i128 v = static_cast<i128>(static_cast<__int128>(static_cast<long long>(gen())) << 15) >> (gen() % 64);
    const CMoney m = DeR(v);
    EXPECT_EQ(R(Lu(Texte(m).c_str())), R(m));
  }
}

TEST(CMoneyTexte, HexadecimalAndOctal) {
  wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
  CMoney m = DeR(1000000);
  // Both texts show the raw count of millionths, not the amount: 1 is 1000000, hence F4240.
  EXPECT_STREQ(pszMonetaireVersChaineHexa(sz, &m), L"F4240");
  EXPECT_STREQ(pszMonetaireVersChaineOctale(sz, &m), L"3641100");
  m = DeR(0);
  EXPECT_STREQ(pszMonetaireVersChaineHexa(sz, &m), L"0");
  EXPECT_STREQ(pszMonetaireVersChaineOctale(sz, &m), L"0");
  m = DeR(-1);
  EXPECT_STREQ(pszMonetaireVersChaineHexa(sz, &m), L"FFFFFFFFFFFFFFFFFFFF");
  // 26 octal digits cover 78 of the 80 bits, so the leading digit has only two bits of its own. It
  // is 7 and not 3 because the sign is extended.
  EXPECT_STREQ(pszMonetaireVersChaineOctale(sz, &m), L"777777777777777777777777777");

  // The text must be a writable array, since the parser changes it to upper case. Reading skips
  // the spaces and stops at the first Z.
  wchar_t szHexa[] = L"  f4240zz";
  ASSERT_NE(pstChaineHexaVersMonetaire(&m, szHexa), nullptr);
  EXPECT_EQ(R(m), 1000000);
  EXPECT_STREQ(szHexa, L"  F4240ZZ");  // upper-cased in place
  wchar_t szLong[] = L"FFFFFFFFFFFFFFFFFFFF123";  // 20 digits are read
  pstChaineHexaVersMonetaire(&m, szLong);
  EXPECT_EQ(R(m), -1);
  wchar_t szVide[] = L"xyz";
  pstChaineHexaVersMonetaire(&m, szVide);
  EXPECT_EQ(R(m), 0);
}

TEST(CMoneyCalcul, AddsAndSubtractsWithTheOverflowRules) {
  CMoney a = DeR(kMax), b = DeR(1);
  EXPECT_EQ(pstAddMonetaire(&a, &b), nullptr);
  a = DeR(-kMax);
  b = DeR(-1);
  EXPECT_EQ(pstAddMonetaire(&a, &b), nullptr);  // exactly -2^79
  // The null result comes with the sum already stored, unlike a failed multiplication or division,
  // which leaves its operand alone.
  EXPECT_EQ(R(a), kMin);
  a = DeR(kMin);
  b = DeR(0);
  EXPECT_EQ(pstAddMonetaire(&a, &b), &a);  // different signs never overflow
  a = DeR(kMax);
  b = DeR(-kMax);
  EXPECT_EQ(pstAddMonetaire(&a, &b), &a);
  EXPECT_EQ(R(a), 0);
  // Both operands are the same object, so a word must not be overwritten before it has been read
  // for both.
  a = DeR(5000000);
  EXPECT_EQ(pstAddMonetaire(&a, &a), &a);  // a value added to itself
  EXPECT_EQ(R(a), 10000000);

  a = DeR(3);
  b = DeR(5);
  EXPECT_EQ(pstSubMonetaire(&a, &b), &a);
  EXPECT_EQ(R(a), -2);
  a = DeR(-kMax);
  b = DeR(1);
  EXPECT_EQ(pstSubMonetaire(&a, &b), nullptr);
  // The minimum's negation does not exist: 0 - min overflows, -1 - min fits.
  a = DeR(0);
  b = DeR(kMin);
  EXPECT_EQ(pstSubMonetaire(&a, &b), nullptr);
  a = DeR(-1);
  EXPECT_EQ(pstSubMonetaire(&a, &b), &a);
  EXPECT_EQ(R(a), kMax);
}

// Both operations round to the nearest millionth. In raw units 0.000001 * 0.5 is 1 * 500000 /
// 1000000 = 0.5, which becomes 1. For 2 / 3, 2000000 * 1000000 / 3000000 = 666666.67 becomes
// 666667.
TEST(CMoneyCalcul, MultipliesAndDividesWithRounding) {
  struct {
    const wchar_t* pszA;
    const wchar_t* pszB;
    const wchar_t* pszProduit;
    const wchar_t* pszQuotient;
  } const kCas[] = {
      {L"1", L"3", L"3", L"0.333333"},
      {L"2", L"3", L"6", L"0.666667"},
      {L"-2", L"3", L"-6", L"-0.666667"},
      {L"0.000001", L"0.5", L"0.000001", L"0.000002"},  // ties away from zero
      {L"-0.000001", L"0.5", L"-0.000001", L"-0.000002"},
      {L"1.5", L"-2.5", L"-3.75", L"-0.6"},
  };
  for (const auto& c : kCas) {
    CMoney a = Lu(c.pszA), b = Lu(c.pszB);
    ASSERT_EQ(pstMulMonetaire(&a, &b), &a);
    EXPECT_EQ(Texte(a), c.pszProduit) << c.pszA << L" * " << c.pszB;
    a = Lu(c.pszA);
    ASSERT_EQ(pstDivMonetaire(&a, &b), &a);
    EXPECT_EQ(Texte(a), c.pszQuotient) << c.pszA << L" / " << c.pszB;
  }
  CMoney a = Lu(L"5"), z = DeR(0);
  EXPECT_EQ(pstDivMonetaire(&a, &z), nullptr);
  EXPECT_EQ(R(a), 5000000);  // untouched
  a = DeR(kMax);
  CMoney deux = Lu(L"2");
  EXPECT_EQ(pstMulMonetaire(&a, &deux), nullptr);
  EXPECT_EQ(R(a), kMax);
  // The divisor is one millionth, so the quotient would be a million times kMax.
  CMoney petit = DeR(1);
  EXPECT_EQ(pstDivMonetaire(&a, &petit), nullptr);  // the quotient does not fit
  EXPECT_EQ(R(a), kMax);
}

TEST(CMoneyCalcul, SignsIncrementsAndExtremes) {
  CMoney m = DeR(-5);
  EXPECT_EQ(pstAbsMonetaire(&m), &m);
  EXPECT_EQ(R(m), 5);
  NegMonetaire(&m);
  EXPECT_EQ(R(m), -5);
  SetMonetaireToMin(&m);
  EXPECT_EQ(R(m), kMin);
  EXPECT_EQ(m.awMot[4], 0x8000);
  EXPECT_EQ(pstAbsMonetaire(&m), nullptr);
  SetMonetaireToMax(&m);
  EXPECT_EQ(R(m), kMax);
  EXPECT_TRUE(bIncrementeMonetaire(&m));  // wraps around
  // One whole unit, 1000000, was added. The first millionth goes from kMax to kMin and the other
  // 999999 follow. The call still returns true, so its result does not reveal the wrap.
  EXPECT_EQ(R(m), kMin + 999999);
  EXPECT_TRUE(bDecrementeMonetaire(&m));
  EXPECT_EQ(R(m), kMax);

  m = DeR(12);
  EXPECT_TRUE(bMul10Monetaire(&m));
  EXPECT_EQ(R(m), 120);
  // Ten times a fifth of the maximum is about twice the maximum.
  m = DeR(kMax / 5);
  EXPECT_FALSE(bMul10Monetaire(&m));
  m = DeR(-12);
  // Multiplies, then adds the digit in the direction of the sign: -12 * 10 - 7 = -127.
  EXPECT_TRUE(bMulMonetaireWord(&m, 10, L'7'));
  EXPECT_EQ(R(m), -127);
  m = DeR(kMax / 9);
  EXPECT_FALSE(bMulMonetaireWord(&m, 10, L'0'));
  EXPECT_TRUE(bMonetaireZero(&(m = DeR(0))));
  EXPECT_FALSE(bMonetaireZero(&(m = DeR(1))));
}

// A missing value sorts after a present one. Two missing values give 1 and not 0, so this
// comparison cannot be used to find them equal.
TEST(CMoneyComparaison, OrdersValuesAndAbsentOnes) {
  const CMoney a = DeR(-1), b = DeR(1), c = DeR(kMin), d = DeR(kMax);
  EXPECT_EQ(nCmpMonetaire(&a, &b), -1);
  EXPECT_EQ(nCmpMonetaire(&b, &a), 1);
  EXPECT_EQ(nCmpMonetaire(&a, &a), 0);
  EXPECT_EQ(nCmpMonetaire(&c, &d), -1);
  EXPECT_EQ(nCmpMonetaire(nullptr, &a), 1);
  EXPECT_EQ(nCmpMonetaire(nullptr, nullptr), 1);
  EXPECT_EQ(nCmpMonetaire(&a, nullptr), -1);
  const CMoney e = Lu(L"3.5");
  // The integer is compared as an amount and nothing is cut off: 3.5 is above 3, not equal to it.
  EXPECT_EQ(nCmpMonetaireEtInt32(&e, 3), 1);
  EXPECT_EQ(nCmpMonetaireEtInt32(&e, 4), -1);
  const CMoney f = Lu(L"-4");
  EXPECT_EQ(nCmpMonetaireEtInt32(&f, -4), 0);
  EXPECT_EQ(nCmpMonetaireEtInt32(nullptr, 0), 1);
}

// The key holds the ten bytes highest first with the sign bit inverted, so that a plain byte
// comparison puts negatives first. 0 starts with 0x80, and -1, all ones, becomes 0x7F followed by
// nine 0xFF.
TEST(CMoneyCle, KeyBytes) {
  u8 ab[kTAILLE_CLE_MONETAIRE];
  CMoney m = DeR(0);
  MonetaireVersCleQB(ab, &m);
  const u8 kZero[] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(ab, kZero, sizeof ab), 0);
  m = DeR(1000000);
  MonetaireVersCleQB(ab, &m);
  const u8 kUn[] = {0x80, 0, 0, 0, 0, 0, 0, 0x0F, 0x42, 0x40};
  EXPECT_EQ(std::memcmp(ab, kUn, sizeof ab), 0);
  m = DeR(-1);
  MonetaireVersCleQB(ab, &m);
  const u8 kMoinsUn[] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(ab, kMoinsUn, sizeof ab), 0);
}

TEST(CMoneyCle, KeysOrderAsAmounts) {
  std::mt19937_64 gen(11);
  std::vector<i128> valeurs = {0, 1, -1, kMin, kMax, kMin + 1, kMax - 1};
  for (int i = 0; i < 20000; i++) {
    // Joins 64 and 16 random bits into a full 80-bit value, then shifts it right by 0 to 79 so
    // that small magnitudes appear as well.
    const i128 v = (static_cast<i128>(static_cast<long long>(gen())) << 16 | static_cast<i128>(gen() & 0xFFFF)) >>
                   (gen() % 80);
    valeurs.push_back(v);
  }
  std::vector<std::pair<std::vector<u8>, i128>> cles;
  for (i128 v : valeurs) {
    const CMoney m = DeR(v);
    std::vector<u8> cle(kTAILLE_CLE_MONETAIRE);
    MonetaireVersCleQB(cle.data(), &m);
    cles.emplace_back(cle, R(m));
  }
  // Pairs sort on the key bytes first, so checking that neighbouring amounts never decrease proves
  // the order for the whole list.
  std::sort(cles.begin(), cles.end());
  for (size_t i = 1; i < cles.size(); i++) ASSERT_LE(cles[i - 1].second, cles[i].second) << i;
}

TEST(CMoneyConversion, Integers) {
  CMoney m;
  EXPECT_EQ(R(*pstInt32VersMonetaire(&m, -7)), -7000000);
  // The expected product is computed in 128 bits because it exceeds 64. The argument is the
  // largest whole amount that fits; one more is refused.
  EXPECT_EQ(R(*pstTresLongVersMonetaire(&m, 604462909807314587LL)), static_cast<i128>(604462909807314587LL) * 1000000);
  EXPECT_EQ(pstTresLongVersMonetaire(&m, 604462909807314588LL), nullptr);
  EXPECT_EQ(pstTresLongVersMonetaire(&m, -604462909807314588LL), nullptr);
  EXPECT_EQ(pstTresLongSansSigneVersMonetaire(&m, 1ULL << 63), nullptr);
  EXPECT_EQ(R(*pstTresLongSansSigneVersMonetaire(&m, 5)), 5000000);

  // The functions that return the number round to the nearest, halves away from zero. The signed
  // ones that return a success flag cut the decimals instead.
  struct {
    const wchar_t* psz;
    long long nArrondi;
    long long nTronque;
  } const kCas[] = {{L"2.5", 3, 2},         {L"-2.5", -3, -2},    {L"2.499999", 2, 2},
                    {L"2.999999", 3, 2},    {L"-2.999999", -3, -2}, {L"0", 0, 0}};
  for (const auto& c : kCas) {
    m = Lu(c.psz);
    EXPECT_EQ(lMonetaireVersTresLong(&m), c.nArrondi) << c.psz;
    EXPECT_EQ(lMonetaireVersInt32(&m), c.nArrondi) << c.psz;
    long long n = 99;
    EXPECT_TRUE(bMonetaireVersTresLong(&m, &n));
    EXPECT_EQ(n, c.nTronque) << c.psz;
    int n32 = 99;
    EXPECT_TRUE(bMonetaireVersInt32(&m, &n32));
    EXPECT_EQ(n32, c.nTronque) << c.psz;
  }
  int n32;
  m = Lu(L"3000000000");
  EXPECT_FALSE(bMonetaireVersInt32(&m, &n32));
  // Cutting gives -2147483648, which just fits. Rounding would give -2147483649, which does not.
  m = Lu(L"-2147483648.9");
  EXPECT_TRUE(bMonetaireVersInt32(&m, &n32));
  EXPECT_EQ(n32, -2147483647 - 1);
  unsigned long long u;
  m = Lu(L"7.5");
  // The unsigned form rounds even though it returns a flag: 7.5 gives 8, where the signed flag
  // form would give 7.
  EXPECT_TRUE(bMonetaireVersTresLongSansSigne(&m, &u));
  EXPECT_EQ(u, 8u);
  EXPECT_EQ(lMonetaireVersTresLongSansSigne(&m), 8u);
}

TEST(CMoneyConversion, Doubles) {
  CMoney m;
  ASSERT_NE(pstDoubleVersMonetaire(&m, 12.5), nullptr);
  EXPECT_EQ(R(m), 12500000);
  ASSERT_NE(pstDoubleVersMonetaire(&m, -0.1234564), nullptr);
  EXPECT_EQ(R(m), -123456);
  // 1e18 is a finite double but above the largest amount, about 6.04e17.
  EXPECT_EQ(pstDoubleVersMonetaire(&m, 1e18), nullptr);
  EXPECT_EQ(pstDoubleVersMonetaire(&m, 1e300), nullptr);
  EXPECT_EQ(pstDoubleVersMonetaire(&m, __builtin_inf()), nullptr);
  EXPECT_EQ(pstDoubleVersMonetaire(&m, __builtin_nan("")), nullptr);
  m = Lu(L"-1234.000001");
  EXPECT_DOUBLE_EQ(dMonetaireVersDouble(&m), -1234.000001);
}

// n is the number of decimals kept. The three results are the nearest (halves away from zero), the
// one toward minus infinity and the one toward plus infinity, so -1.21 to one decimal gives -1.2,
// -1.3 and -1.2. A result of zero is written without a sign, and -1 decimals leaves 7 unchanged.
TEST(CMoneyArrondi, RoundsToDecimals) {
  struct {
    const wchar_t* psz;
    short n;
    const wchar_t* pszProche;
    const wchar_t* pszInf;
    const wchar_t* pszSup;
  } const kCas[] = {
      {L"2.5", 0, L"3", L"2", L"3"},
      {L"-2.5", 0, L"-3", L"-3", L"-2"},
      {L"1.234567", 6, L"1.234567", L"1.234567", L"1.234567"},
      {L"1.21", 1, L"1.2", L"1.2", L"1.3"},
      {L"1.2", 1, L"1.2", L"1.2", L"1.2"},
      {L"-1.21", 1, L"-1.2", L"-1.3", L"-1.2"},
      {L"1.234565", 5, L"1.23457", L"1.23456", L"1.23457"},
      {L"-0.000001", 3, L"0", L"-0.001", L"0"},
      {L"7", -1, L"7", L"7", L"7"},
  };
  for (const auto& c : kCas) {
    CMoney m = Lu(c.psz);
    ASSERT_NE(pstArrMonetaire(&m, c.n), nullptr);
    EXPECT_EQ(Texte(m), c.pszProche) << c.psz << L" " << c.n;
    m = Lu(c.psz);
    ASSERT_NE(pstArrMonetaireInf(&m, c.n), nullptr);
    EXPECT_EQ(Texte(m), c.pszInf) << c.psz << L" " << c.n;
    m = Lu(c.psz);
    ASSERT_NE(pstArrMonetaireSup(&m, c.n), nullptr);
    EXPECT_EQ(Texte(m), c.pszSup) << c.psz << L" " << c.n;
  }
  CMoney m = DeR(kMax);
  EXPECT_EQ(pstArrMonetaire(&m, 0), nullptr);
  m = DeR(kMax);
  // Rounding up would give 604462909807314588, which is past the maximum.
  EXPECT_EQ(pstArrMonetaireSup(&m, 0), nullptr);
}

TEST(CMoneyArrondi, IntegerAndDecimalParts) {
  struct {
    const wchar_t* psz;
    const wchar_t* pszEnt;
    const wchar_t* pszDec;
  } const kCas[] = {{L"-2.3", L"-3", L"0.3"}, {L"2.7", L"2", L"0.7"}, {L"-4", L"-4", L"0"}, {L"0.5", L"0", L"0.5"}};
  for (const auto& c : kCas) {
    CMoney m = Lu(c.psz);
    ASSERT_NE(pstEntMonetaire(&m), nullptr);
    EXPECT_EQ(Texte(m), c.pszEnt) << c.psz;
    m = Lu(c.psz);
    ASSERT_NE(pstDecMonetaire(&m), nullptr);
    EXPECT_EQ(Texte(m), c.pszDec) << c.psz;
  }
  CMoney m = DeR(kMin);
  // The next whole number below the minimum would be -604462909807314588, which does not fit.
  EXPECT_EQ(pstEntMonetaire(&m), nullptr);
}

}  // namespace
}  // namespace vj
