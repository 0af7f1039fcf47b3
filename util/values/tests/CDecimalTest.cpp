// The decimal: tables, text in and out, memory forms, the sortable key,
// scale and precision changes, arithmetic with its result codes, rounding.
#include "util/values/CDecimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/values/EntierLong.h"

namespace vj {
namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Builds a decimal from text. The reader replaces the precision and scale given to the
// constructor, so 38 and 0 do not survive: "-12,50" comes back as precision 4, scale 2. The result
// code is handed out only when asked for; without pnFlags a shortened or overflowing value goes
// unnoticed.
CDecimal Dec(const wchar_t* psz, int* pnFlags = nullptr) {
  CDecimal d(38, 0);
  const int n = d.nSetChaineDec(psz);
  // The codes used throughout are bits: 1 for digits dropped, 2 for a value too big, 4 for an
  // operand that is refused, such as a zero divisor. Some checks below mask with & 2 because bit 1
  // may be set as well.
  if (pnFlags) *pnFlags = n;
  return d;
}

// Builds v / 10^nScale without going through text, so it also reaches mantissas of 39 digits such
// as 2^127 - 1. The mantissa is loaded at full precision first and only then cast down; the code
// of that cast is ignored.
CDecimal DeMantisse(i128 v, int nScale, int nPrecision = 38) {
  CDecimal d(38, 0);
  d.SetUtileData(38, nScale, &v);
  d.nCastPrecision(nPrecision);
  return d;
}

// Reads back the bare 128-bit integer, without the scale: -12.50 gives -1250. Two decimals of
// equal value can therefore have different mantissas. The parameter is not const, so const
// decimals have to be copied before the call, as nDivisionModele does.
i128 Mantisse(CDecimal& d) {
  i128 v;
  d.CopyFullData(&v);
  return v;
}

// Trailing zeros do not show in this form ("12.50" prints as 12.5), so a comparison of texts
// proves nothing about the scale; tests that care check nScale as well. The limit of 99 characters
// leaves room for the terminator in the 100 of the buffer.
std::wstring Texte(const CDecimal& d) {
  wchar_t sz[100];
  EXPECT_LT(d.nConvertChaine(sz, 1, L'f', 0, -1, 99), 2);
  return sz;
}

// 10^n as a 128-bit integer.
i128 P10(int n) {
  // Exact for n up to 38: 10^38 is below 2^127, about 1.70 * 10^38, while 10^39 would overflow the
  // signed type. A zero or negative n gives 1.
  i128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Wraps the key in a vector because comparing vectors of unsigned bytes is lexicographic, the same
// order as memcmp. The tests can then compare and sort keys with plain operators.
std::vector<u8> Cle(CDecimal& d) {
  std::vector<u8> cle(CDecimal::kTAILLE_CLE);
  EXPECT_EQ(d.nToCleQB(cle.data()), 0);
  return cle;
}

TEST(CDecimalTables, SizesAndPrecisions) {
  EXPECT_EQ(sizeof(CDecimal), 32u);  // one cell of the value factory's pool
  // One bit of the N bytes is the sign. For p = 2, 99 fits in 127 and N is 1; for p = 3, 999 does
  // not but fits in 32767, so N is 2; for p = 38, N is 16.
  for (int p = 1; p <= 38; p++) {
    // The smallest N with 10^p - 1 <= 2^(8N-1) - 1.
    int n = 1;
    while (static_cast<u128>(P10(p) - 1) > ((static_cast<u128>(1) << (8 * n - 1)) - 1)) n++;
    EXPECT_EQ(IDecimal::mg_PToN[p], n) << p;
  }
  EXPECT_EQ(IDecimal::mg_PToN[0], 0);
  for (int n = 0; n <= 16; n++) {
    int nMax = 0;
    for (int p = 1; p <= 38; p++)
      if (IDecimal::mg_PToN[p] <= n) nMax = p;
    EXPECT_EQ(CDecimal::s_nGetPrecisionMaxDansNOctet(n), nMax) << n;
    // One past the largest precision whose numbers all fit. Two bytes hold 9999 but not 99999, so
    // n = 2 gives a maximum of 4 and a minimum of 5. For n = 16 the answer is 39, above the
    // highest precision there is.
    EXPECT_EQ(CDecimal::s_nGetPrecisionMinPourNOctet(n), nMax + 1) << n;
  }
  // The standard streams have no output operator for __int128, so 128-bit values are compared
  // inside EXPECT_TRUE here and below. A failure then shows the expression but not the two
  // numbers.
  for (int i = 0; i <= 38; i++) EXPECT_TRUE(CDecimal::mg_Puiss10_128[i] == static_cast<u128>(P10(i))) << i;
  for (int i = 0; i <= 16; i++) EXPECT_EQ(CDecimal::mg_NToP_NonSigne_32[i], CDecimal::mg_NToP_NonSigne_48[i]);
}

// A scale of 5 needs at least five digits, so the precision is raised to meet it and the scale is
// kept. Casts further down follow the same rule.
TEST(CDecimalConstruction, PrecisionNeverBelowScale) {
  CDecimal d(2, 5);
  EXPECT_EQ(d.nPrecision(), 5);
  EXPECT_EQ(d.nScale(), 5);
  EXPECT_TRUE(CDecimal::__bIsZero(d.pGetUtileData()));
  CDecimal e(99, -4);  // out of range: brought back
  EXPECT_EQ(e.nPrecision(), 38);
  EXPECT_EQ(e.nScale(), 0);
  CDecimal f(d);
  EXPECT_EQ(f.nPrecision(), 5);
  EXPECT_EQ(f.nGetVersion(), 6);
}

// Reading stops at the first character that cannot continue the number and keeps what came before,
// so "12abc" is 12 and "abc" is an empty value of precision 0, both with code 0. A comma works as
// the decimal point and D as an exponent letter.
TEST(CDecimalTexte, ReadsDecimalText) {
  // Precision counts the digits written, leading zeros included: "007" has 3 and "0.5" has 2. The
  // exponent moves the scale first and adds zeros only when the scale runs out: "1.25e1" is 125 at
  // scale 1, "1.5E3" is 1500 at scale 0. "1.5e-2" is 15 at scale 3, which raises the precision
  // from 2 to 3.
  struct {
    const wchar_t* psz;
    long long nMantisse;
    int nPrecision, nScale, nFlags;
  } const kCas[] = {
      {L"  -12,50", -1250, 4, 2, 0},  {L"1.5E3", 1500, 4, 0, 0},   {L"1.5e-2", 15, 3, 3, 0},
      {L"-0", 0, 1, 0, 0},            {L"12abc", 12, 2, 0, 0},     {L"", 0, 0, 0, 0},
      {L"+ 7", 7, 1, 0, 0},           {L"0.5", 5, 2, 1, 0},        {L"007", 7, 3, 0, 0},
      {L"1.", 1, 1, 0, 0},            {L".25", 25, 2, 2, 0},       {L"1.5 e - 2", 15, 3, 3, 0},
      {L"1.25e1", 125, 3, 1, 0},      {L"12e", 12, 2, 0, 0},       {L"3D2", 300, 3, 0, 0},
      {L"abc", 0, 0, 0, 0},           {L"0e100", 0, 38, 0, 0},     {L"-1.5e+1", -15, 2, 0, 0},
  };
  for (const auto& c : kCas) {
    int nFlags;
    CDecimal d = Dec(c.psz, &nFlags);
    EXPECT_TRUE(Mantisse(d) == c.nMantisse) << c.psz;
    EXPECT_EQ(d.nPrecision(), c.nPrecision) << c.psz;
    EXPECT_EQ(d.nScale(), c.nScale) << c.psz;
    EXPECT_EQ(nFlags, c.nFlags) << c.psz;
  }
  CDecimal d(10, 2);
  EXPECT_EQ(d.nSetChaineDec("  -3.25"), 0);  // the 8-bit form
  EXPECT_TRUE(Mantisse(d) == -325);
  // The cast selects the 8-bit overload; a bare nullptr would be ambiguous between the two
  // character types. A null pointer ends like the empty text, with precision 0, and does not keep
  // the earlier -3.25.
  EXPECT_EQ(d.nSetChaineDec(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(d.nPrecision(), 0);
}

TEST(CDecimalTexte, LimitsOfTheTextReader) {
  int nFlags;
  CDecimal d = Dec(L"99999999999999999999999999999999999999", &nFlags);  // 38 nines fit
  EXPECT_EQ(nFlags, 0);
  EXPECT_EQ(d.nPrecision(), 38);
  Dec(L"999999999999999999999999999999999999999", &nFlags);  // 39 nines do not
  EXPECT_EQ(nFlags, 2);
  Dec(L"1e39", &nFlags);
  EXPECT_EQ(nFlags, 2);
  Dec(L"1e99999999999999999999", &nFlags);  // a huge exponent saturates
  EXPECT_EQ(nFlags, 2);
  // This has 39 digits and is still accepted, because 10^38 is below 2^127. The 39 nines above are
  // not.
  d = Dec(L"1e38", &nFlags);
  EXPECT_EQ(nFlags, 0);
  EXPECT_TRUE(Mantisse(d) == P10(38));
  // Beyond 38 decimals the extra digits are dropped, not the scale changed.
  d = Dec(L"0.12345678901234567890123456789012345678987", &nFlags);
  EXPECT_EQ(nFlags, 1);
  EXPECT_EQ(d.nScale(), 38);
  EXPECT_EQ(Texte(d), L"0.12345678901234567890123456789012345678");
  // Scale 40 is brought down to 38 by dropping two digits from the mantissa 5, which leaves 0. The
  // reader cuts toward zero; a floor, as the scale casts use, would have left -1.
  d = Dec(L"-5e-40", &nFlags);
  EXPECT_EQ(nFlags, 1);
  EXPECT_EQ(d.nScale(), 38);
  EXPECT_TRUE(Mantisse(d) == 0);
  // One decimal plus an exponent of -37 makes scale 38 exactly, so nothing is dropped.
  d = Dec(L"2.5e-37", &nFlags);
  EXPECT_EQ(nFlags, 0);
  EXPECT_EQ(d.nScale(), 38);
  EXPECT_TRUE(Mantisse(d) == 25);
}

// Hexadecimal digits fill the mantissa directly and ignore the scale: FF at scale 2 is a mantissa
// of 255, so the value is 2.55.
TEST(CDecimalTexte, ReadsHexadecimalText) {
  CDecimal d(10, 2);
  EXPECT_EQ(d.nSetChaineHex(L"FF"), 0);
  EXPECT_TRUE(Mantisse(d) == 255);
  EXPECT_EQ(d.nScale(), 2);  // precision and scale unchanged
  // Lowercase digits are refused with code 4 and the old value stays.
  EXPECT_EQ(d.nSetChaineHex(L"ff"), 4);
  EXPECT_TRUE(Mantisse(d) == 255);  // untouched
  EXPECT_EQ(d.nSetChaineHex(L"  ABC"), 0);
  EXPECT_TRUE(Mantisse(d) == 0xABC);
  // 32 digits fill all 128 bits, and the pattern is taken as two's complement, hence -1.
  EXPECT_EQ(d.nSetChaineHex(L"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 0);
  EXPECT_TRUE(Mantisse(d) == -1);
  // The extra leading digit is pushed out at the top and reported as an overflow; the low 32
  // digits remain as the value.
  EXPECT_EQ(d.nSetChaineHex(L"1" L"00000000000000000000000000000002"), 2);  // 33 digits
  EXPECT_TRUE(Mantisse(d) == 2);
  EXPECT_EQ(d.nSetChaineHex(L""), 0);
  EXPECT_TRUE(Mantisse(d) == 0);
  // Spaces are accepted before the digits, as in "  ABC" above, but not after them.
  EXPECT_EQ(d.nSetChaineHex(L"12 "), 4);
}

// Decimal output rounds half away from zero, so 12.345 and -12.345 both move outward at two
// decimals, and code 1 tells that digits were lost. A value that rounds to zero loses its sign:
// -0.004 prints as 0.00.
TEST(CDecimalTexte, FormattedText) {
  // The flags act as bits: 1 aligns left, 2 pads with zeros after the sign, 8 writes a plus sign,
  // 16 separates groups of three digits with a space. A precision of -1 shows the decimals the
  // value has. Hexadecimal and octal cut the fraction instead of rounding it: 255.9 gives ff, not
  // 100.
  struct {
    const wchar_t* pszValeur;
    unsigned short nFlags;
    wchar_t cConversion;
    int nLargeur, nPrecision;
    const wchar_t* pszAttendu;
    int nResultat;
  } const kCas[] = {
      {L"12.50", 1, L'f', 0, -1, L"12.5", 0},
      {L"3.00", 1, L'f', 0, -1, L"3", 0},
      {L"-0.5", 1, L'f', 0, -1, L"-0.5", 0},
      {L"0", 1, L'f', 0, -1, L"0", 0},
      {L"0.000", 1, L'f', 0, 2, L"0.00", 0},
      {L"12.345", 0, L'f', 0, 2, L"12.35", 1},
      {L"-12.345", 0, L'f', 0, 2, L"-12.35", 1},
      {L"12.5", 0, L'f', 0, 4, L"12.5000", 0},
      {L"12.5", 0, L'f', 0, 0, L"13", 1},
      {L"-0.004", 0, L'f', 0, 2, L"0.00", 1},
      {L"12.5", 0, L'f', 6, -1, L"  12.5", 0},
      {L"12.5", 1, L'f', 6, -1, L"12.5  ", 0},
      {L"-12.5", 2, L'f', 8, -1, L"-00012.5", 0},
      {L"12.5", 8, L'f', 0, -1, L"+12.5", 0},
      {L"1234567", 16, L'f', 0, -1, L"1 234 567", 0},
      {L"-123456.5", 16, L'f', 0, -1, L"-123 456.5", 0},
      {L"-1.5", 0, L'd', 0, -1, L"-2", 1},
      {L"12.5", 0, L'E', 0, -1, L"1.25E+01", 0},
      {L"-0.00125", 0, L'e', 0, -1, L"-1.25e-03", 0},
      {L"0", 0, L'E', 0, -1, L"0E+00", 0},
      {L"0", 0, L'E', 0, 2, L"0.00E+00", 0},
      {L"9.99", 0, L'E', 0, 1, L"1.0E+01", 1},
      {L"255", 0, L'X', 0, -1, L"FF", 0},
      {L"255.9", 0, L'x', 0, -1, L"ff", 1},
      {L"-1", 0, L'x', 0, -1, L"f", 0},
      {L"-16", 0, L'x', 0, -1, L"f0", 0},
      {L"-128", 0, L'x', 0, -1, L"80", 0},
      {L"-256", 0, L'x', 0, -1, L"f00", 0},
      {L"-1", 0, L'x', 4, -1, L"ffff", 0},
      {L"-1", 1, L'X', 4, -1, L"FFFF", 0},
      {L"10", 2, L'x', 4, -1, L"000a", 0},
      {L"10", 0, L'x', 4, -1, L"   a", 0},
      {L"0", 0, L'x', 0, -1, L"0", 0},
      {L"8", 0, L'o', 0, -1, L"10", 0},
      {L"-1", 0, L'o', 0, -1, L"7", 0},
      {L"-8", 0, L'O', 0, -1, L"70", 0},
  };
  // Negative values print in hexadecimal as the shortest two's complement text whose first digit
  // still has its high bit set. -128 ends in ff80 and shortens to 80; -256 ends in ff00 and must
  // keep one f, since 00 would no longer look negative. A wider field is filled with f, so -1 at
  // width 4 is ffff.
  for (const auto& c : kCas) {
    const CDecimal d = Dec(c.pszValeur);
    wchar_t sz[100];
    EXPECT_EQ(d.nConvertChaine(sz, c.nFlags, c.cConversion, c.nLargeur, c.nPrecision, 99), c.nResultat)
        << c.pszValeur << L" " << static_cast<int>(c.cConversion);
    EXPECT_STREQ(sz, c.pszAttendu) << c.pszValeur << L" " << static_cast<int>(c.cConversion);
  }
  const CDecimal d = Dec(L"12.5");
  wchar_t sz[100];
  EXPECT_EQ(d.nConvertChaine(sz, 1, L'f', 0, -1, 3), 2);  // "12.5" needs 4
  // When the text does not fit, the buffer holds an empty string and not a truncated number.
  EXPECT_STREQ(sz, L"");
  // The limit counts characters without the terminator: four is enough for "12.5", so the buffer
  // must be one longer than the limit.
  EXPECT_EQ(d.nConvertChaine(sz, 1, L'f', 0, -1, 4), 0);
  EXPECT_EQ(d.nConvertChaine(sz, 1, L'f', 100, -1, 99), 2);  // the width does not fit
  _stFMTINFO stFormat = {0, L'E', 0, 1};
  CDecimal e = Dec(L"12.5");
  EXPECT_EQ(e.nVersChaine(sz, &stFormat, 99), 1);
  EXPECT_STREQ(sz, L"1.3E+01");
  // Without a format the value is written in plain decimal form, with no exponent and no padding.
  EXPECT_EQ(e.nVersChaine(sz, nullptr, 99), 0);
  EXPECT_STREQ(sz, L"12.5");
}

TEST(CDecimalTexte, ExtremesRoundTripThroughText) {
  // All ones shifted right as an unsigned number clears only the sign bit and gives 2^127 - 1,
  // which has 39 digits. The round trip is thus tried beyond the 38 nines that the highest
  // precision promises.
  const i128 kMax = static_cast<i128>(~static_cast<u128>(0) >> 1);
  for (int nScale : {0, 1, 19, 37, 38}) {
    for (i128 v : {kMax, -kMax, static_cast<i128>(1), static_cast<i128>(-1)}) {
      CDecimal d = DeMantisse(v, nScale);
      const std::wstring s = Texte(d);
      int nFlags;
      CDecimal e = Dec(s.c_str(), &nFlags);
      EXPECT_EQ(nFlags, 0) << s;
      // Compared by value: the printed text may carry fewer trailing zeros than the original, so
      // the scale read back need not match.
      EXPECT_EQ(d.nCompare(&e), 0) << s;
    }
  }
}

TEST(CDecimalMemoire, Forms) {
  CDecimal d = Dec(L"-1.25");
  u8 abPSB[CDecimal::kTAILLE_PSB];
  // The form is one byte of precision, one of scale, then the 16 bytes of the mantissa with the
  // lowest first. -125 is 0x83 followed by bytes of 0xFF.
  d.GetPSB(abPSB);
  EXPECT_EQ(abPSB[0], 3);
  EXPECT_EQ(abPSB[1], 2);
  EXPECT_EQ(abPSB[2], 0x83);  // -125
  EXPECT_EQ(abPSB[17], 0xFF);
  CDecimal e(10, 0);
  e.SetPSB(abPSB);
  EXPECT_EQ(e.nPrecision(), 3);
  EXPECT_EQ(e.nCompare(&d), 0);

  // Used bytes: precision 4 is 2 bytes, sign-extended when loaded.
  u8 ab[16] = {};
  // Storing at a given precision and scale also casts the decimal itself: d goes from precision 3
  // to 4 here, and the 18-byte form checked below depends on it.
  EXPECT_EQ(d.nToMemory(ab, 4, 2), 0);
  EXPECT_EQ(ab[0], 0x83);
  EXPECT_EQ(ab[1], 0xFF);
  EXPECT_EQ(ab[2], 0x00);  // nothing beyond the two bytes
  CDecimal f(38, 0);
  f.FromMemory(ab, 4, 2);
  EXPECT_TRUE(Mantisse(f) == -125);
  EXPECT_EQ(f.nGetUtileDataSize(), 2);
  // Precision 0 is the 18-byte form.
  u8 abForme[CDecimal::kTAILLE_PSB];
  EXPECT_EQ(d.nToMemory(abForme, 0, 0), 0);  // keeps its own precision 4, scale 2
  d.GetPSB(abPSB);
  EXPECT_EQ(std::memcmp(abForme, abPSB, sizeof abPSB), 0);
  CDecimal g(5, 1);
  // With precision 0 the counts come from the stored bytes, so the scale of 1 that g was built
  // with is replaced by 2.
  g.FromMemory(abForme, 0, 0);
  EXPECT_EQ(g.nScale(), 2);
  // A damaged 18-byte form: counts beyond 38 are brought back.
  abForme[0] = 200;
  abForme[1] = 250;
  g.SetPSB(abForme);
  EXPECT_EQ(g.nPrecision(), 38);
  EXPECT_EQ(g.nScale(), 38);
  u8 abCle[CDecimal::kTAILLE_CLE];
  EXPECT_EQ(g.nToCleQB(abCle), 0);
  // Storing at a smaller precision reports the overflow.
  CDecimal h = Dec(L"1000");
  // Precision 2 is stored in one byte, which ends at 127, and 1000 does not fit.
  EXPECT_EQ(h.nToMemory(ab, 2, 0), 2);
}

TEST(CDecimalMemoire, Currency) {
  CDecimal d = Dec(L"-1.5");
  u8 ab[10];
  EXPECT_EQ(d.nGetMoney(ab), 0);
  const u8 kAttendu[10] = {0xA0, 0x1C, 0xE9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // -1500000
  EXPECT_EQ(std::memcmp(ab, kAttendu, 10), 0);
  CDecimal e(10, 2);
  // The plain setter keeps the receiver's precision and scale, so -1.5 becomes -150 at scale 2.
  // The cast variant below takes those of the currency form: scale 6, and precision 23, since 10
  // bytes hold any 23-digit number.
  EXPECT_EQ(e.nSetMoney(ab), 0);
  EXPECT_TRUE(Mantisse(e) == -150);
  EXPECT_EQ(e.nPrecision(), 10);
  CDecimal f(10, 0);
  EXPECT_EQ(f.nSetAndCastMoney(ab), 0);
  EXPECT_EQ(f.nPrecision(), 23);
  EXPECT_EQ(f.nScale(), 6);
  EXPECT_TRUE(Mantisse(f) == -1500000);
  // Seven decimals are one more than the form keeps, so the last digit is dropped and reported.
  EXPECT_EQ(Dec(L"0.1234567").nGetMoney(ab), 1);
  // 10^18 counted in millionths is 10^24, while 79 bits end near 6.04 * 10^23.
  EXPECT_EQ(Dec(L"1e18").nGetMoney(ab), 2);
}

TEST(CDecimalCle, KnownKeyBytes) {
  for (int nScale : {0, 5, 38}) {
    CDecimal d(38, nScale);
    const std::vector<u8> cle = Cle(d);
    EXPECT_EQ(cle[0], 0x80);
    EXPECT_TRUE(std::all_of(cle.begin() + 1, cle.end(), [](u8 b) { return b == 0; }));
  }
  // The key is the value times 10^38 as a 256-bit big-endian integer with its sign bit flipped.
  // For 1 the upper half is 0x80 and zeros, and the lower half is 10^38, 4B3B4CA8... in
  // hexadecimal. Every scale is brought to 38 this way, so 1 and 1.000 give the same bytes.
  const std::vector<u8> kUn = {0x80, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                               0,    0,    0,    0,    0,    0x4B, 0x3B, 0x4C, 0xA8, 0x5A, 0x86,
                               0xC4, 0x7A, 0x09, 0x8A, 0x22, 0x40, 0x00, 0x00, 0x00, 0x00};
  // Two's complement of the bytes for 1, the sign bit flipped as well. Negative keys therefore
  // begin with 0x7F or less.
  const std::vector<u8> kMoinsUn = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xB4, 0xC4, 0xB3, 0x57, 0xA5, 0x79,
                                    0x3B, 0x85, 0xF6, 0x75, 0xDD, 0xC0, 0x00, 0x00, 0x00, 0x00};
  CDecimal un = Dec(L"1"), unBis = Dec(L"1.000"), moinsUn = Dec(L"-1.0");
  EXPECT_EQ(Cle(un), kUn);
  EXPECT_EQ(Cle(unBis), kUn);
  EXPECT_EQ(Cle(moinsUn), kMoinsUn);
  CDecimal a = Dec(L"1.5"), b = Dec(L"1.50");
  EXPECT_EQ(Cle(a), Cle(b));
  EXPECT_EQ(a.nCompare(&b), 0);
  CDecimal m = Dec(L"-0.5"), z(38, 0), p = Dec(L"0.1");
  // The flipped sign bit is what puts negatives first. Without it, negative numbers would begin
  // with a set bit and sort after the positive ones in a byte comparison.
  EXPECT_LT(Cle(m), Cle(z));
  EXPECT_LT(Cle(z), Cle(p));
}

TEST(CDecimalCle, KeysReadBack) {
  CDecimal d = Dec(L"-123.456");
  std::vector<u8> cle = Cle(d);
  CDecimal e(10, 3);
  // The key does not tell the original scale. The value is brought to the scale the receiver
  // already has, here 3, which is just enough for -123.456.
  EXPECT_EQ(e.nFromCleQB(cle.data()), 0);
  EXPECT_TRUE(Mantisse(e) == -123456);
  CDecimal f(10, 1);  // fewer decimals: floor, digits lost
  EXPECT_EQ(f.nFromCleQB(cle.data()), 1);
  EXPECT_TRUE(Mantisse(f) == -1235);
  // A value that cannot be held at the reader's scale is reported.
  CDecimal g = Dec(L"1e20");
  cle = Cle(g);
  CDecimal h(38, 38);
  // 10^20 at scale 38 would need a mantissa of 10^58. Only the overflow bit is checked.
  EXPECT_EQ(h.nFromCleQB(cle.data()) & 2, 2);
}

// The order of two values m1 / 10^s1 and m2 / 10^s2 with |m| < 10^18,
// exactly, in 128-bit integers.
int nOrdreExact(long long m1, int s1, long long m2, int s2) {
  // Swapping the operands negates the order. After at most one swap s1 is the larger scale, so the
  // difference below is never negative.
  if (s1 < s2) return -nOrdreExact(m2, s2, m1, s1);
  const int d = s1 - s2;  // compare m1 with m2 * 10^d
  // With a difference of 20 or more, any nonzero m2 * 10^d is at least 10^20 and outweighs |m1| <
  // 10^18, so the sign of m2 decides alone. Up to 19 the product stays below 10^37 and fits in 128
  // bits.
  if (d > 19) {
    if (m2 != 0) return m2 > 0 ? -1 : 1;
    return m1 < 0 ? -1 : (m1 > 0 ? 1 : 0);
  }
  const i128 a = m1, b = static_cast<i128>(m2) * P10(d);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Reduces a comparison result to -1, 0 or 1, so the tests rely on the sign that nCompare returns
// and not on its size.
int nSigne(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

TEST(CDecimalCle, KeysOrderAsValuesOverARandomSample) {
  // The sequence of this generator is fixed by the C++ standard, so a fixed seed gives the same
  // draws on each run and a failing index can be found again.
  std::mt19937_64 gen(20240517);
  constexpr int kTirages = 100000;
  // Small mantissas against the exact oracle, pair by pair.
  for (int i = 0; i < kTirages / 2; i++) {
    auto Tire = [&](long long* pm, int* ps) {
      // Drawing the digit count first gives short and long mantissas equal chances; a uniform draw
      // below 10^18 would nearly always have 17 or 18 digits. Zero digits means a modulus of 1 and
      // the value 0.
      const int nChiffres = static_cast<int>(gen() % 19);
      long long m = static_cast<long long>(gen() % static_cast<u64>(P10(nChiffres)));
      if (gen() & 1) m = -m;
      if (gen() % 8 == 0) m = 0;
      *pm = m;
      *ps = static_cast<int>(gen() % 39);
    };
    long long m1, m2;
    int s1, s2;
    Tire(&m1, &s1);
    Tire(&m2, &s2);
    // Independent draws would hardly ever be equal, so a quarter of the rounds try to rewrite the
    // second value as the first one at a larger scale: 25 at scale 2 with nPlus = 3 becomes 25000
    // at scale 5.
    if (gen() % 4 == 0) {  // equal values at other scales
      const int nPlus = static_cast<int>(gen() % (39 - s1));
      // Keeps the rewritten mantissa below 10^18, the bound nOrdreExact needs. When it would be
      // exceeded, the independent second value stays.
      if (nPlus <= 18 && (m1 == 0 || (m1 < 0 ? -m1 : m1) < static_cast<long long>(P10(18 - nPlus)))) {
        m2 = m1 * static_cast<long long>(P10(nPlus));
        s2 = s1 + nPlus;
      }
    }
    CDecimal a = DeMantisse(m1, s1), b = DeMantisse(m2, s2);
    const std::vector<u8> ca = Cle(a), cb = Cle(b);
    const int nAttendu = nOrdreExact(m1, s1, m2, s2);
    const int nCles = ca < cb ? -1 : (ca > cb ? 1 : 0);
    ASSERT_EQ(nCles, nAttendu) << static_cast<long long>(m1) << "e-" << s1 << " " << m2 << "e-" << s2;
    ASSERT_EQ(nSigne(a.nCompare(&b)), nAttendu);
  }
  // Full-width mantissas against long double, sorted by key.
  std::vector<std::pair<std::vector<u8>, long double>> cles;
  for (int i = 0; i < kTirages / 2; i++) {
    const u128 nBrut = (static_cast<u128>(gen()) << 64) | gen();
    // The right shift of a signed value keeps the sign and leaves between 2 and 128 significant
    // bits, so tiny and huge magnitudes both turn up.
    const i128 m = static_cast<i128>(nBrut) >> (gen() % 127);  // every magnitude size
    const int s = static_cast<int>(gen() % 39);
    CDecimal d = DeMantisse(m, s);
    long double v = static_cast<long double>(m);
    // Each of the at most 38 divisions adds its own rounding error, which the tolerance used after
    // the sort has to cover.
    for (int k = 0; k < s; k++) v /= 10;
    cles.emplace_back(Cle(d), v);
  }
  // Pairs sort by key first and by value only among equal keys. If the keys are right, the values
  // must come out in ascending order too.
  std::sort(cles.begin(), cles.end());
  for (size_t i = 1; i < cles.size(); i++) {
    const long double a = cles[i - 1].second, b = cles[i].second;
    // long double keeps 64 bits: only differences beyond its rounding count.
    const long double nTolerance = (a < 0 ? -a : a) * 1e-17L + 1e-4930L;
    ASSERT_LE(a, b + nTolerance) << i;
  }
}

// Precision limits the bytes and not the digits: 127 passes at precision 2 because it fits in one
// byte, 128 does not. An overflow is reported but the value stays. Fewer decimals means a floor,
// so -1.25 becomes -1.3 while 1.25 becomes 1.2.
TEST(CDecimalPrecision, CastsReportOverflowAndDroppedDigits) {
  struct {
    const wchar_t* psz;
    int nPrecision, nScale;
    int nAttendu;
    const wchar_t* pszResultat;
  } const kCas[] = {
      {L"127", 2, 0, 0, L"127"},     {L"-128", 2, 0, 0, L"-128"},   {L"128", 2, 0, 2, L"128"},
      {L"32767", 3, 0, 0, L"32767"}, {L"-1.25", 5, 1, 1, L"-1.3"},  {L"1.25", 5, 1, 1, L"1.2"},
      {L"-1.25", 5, 0, 1, L"-2"},    {L"1.5", 10, 3, 0, L"1.5"},    {L"1.5", 1, 3, 0, L"1.5"},
  };
  for (const auto& c : kCas) {
    CDecimal d = Dec(c.psz);
    EXPECT_EQ(d.nCastTo(c.nPrecision, c.nScale), c.nAttendu) << c.psz;
    EXPECT_EQ(Texte(d), c.pszResultat) << c.psz;
    EXPECT_GE(d.nPrecision(), d.nScale());
  }
  CDecimal d = Dec(L"1");
  EXPECT_EQ(d.nCastTo(38, 38), 0);  // 10^38 fits 128 bits
  d = Dec(L"2");
  EXPECT_EQ(d.nCastTo(38, 38), 2);  // 2 * 10^38 does not
  CDecimal e = Dec(L"1.5");
  EXPECT_EQ(e.nCastScale(4), 0);
  // 1.5 becomes 15000 at scale 4, and the precision rises from 2 to 4 so as not to be below the
  // scale.
  EXPECT_EQ(e.nPrecision(), 4);
  EXPECT_EQ(e.nCastPrecision(2), 0);  // never below the scale
  EXPECT_EQ(e.nPrecision(), 4);
  CDecimal g = Dec(L"300");
  EXPECT_EQ(g.nCastPrecision(2), 2);  // 300 needs 2 bytes
  // The lower precision is set even though the cast reported an overflow.
  EXPECT_EQ(g.nPrecision(), 2);
  CDecimal f(5, 2);
  CDecimal h = Dec(L"1.5001");
  // The plain assignment converts into the receiver's own precision and scale, and 1.5001 is cut
  // to 1.50. Set, tested at the end, takes those of the source instead.
  EXPECT_EQ(f.nSetDecimal(&h), 1);  // back to scale 2
  EXPECT_EQ(f.nScale(), 2);
  EXPECT_EQ(f.nPrecision(), 5);
  EXPECT_TRUE(Mantisse(f) == 150);
}

TEST(CDecimalPrecision, ExtremesOfTheMemorySize) {
  CDecimal d(2, 0);
  d.SetToMax();
  EXPECT_TRUE(Mantisse(d) == 127);
  d.SetToMin();
  // The minimum is the negated maximum, -127, and not the -128 that the byte could hold.
  EXPECT_TRUE(Mantisse(d) == -127);
  CDecimal e(38, 0);
  e.SetToMax();
  EXPECT_TRUE(Mantisse(e) == static_cast<i128>(~static_cast<u128>(0) >> 1));
  // Precision 0 occupies no byte, so its largest value is 0.
  CDecimal f(0, 0);
  f.SetToMax();
  EXPECT_TRUE(Mantisse(f) == 0);
}

TEST(CDecimalConversion, Integers) {
  CDecimal d = Dec(L"-1.25");
  int n;
  // Conversion to an integer cuts toward zero: -1.25 gives -1, where a floor would give -2. Code 1
  // reports the lost fraction.
  EXPECT_EQ(d.nGetI4(&n), 1);
  EXPECT_EQ(n, -1);
  unsigned u = 7;
  // A negative value has no unsigned form: the code is 4 and the target keeps the 7 it had.
  EXPECT_EQ(d.nGetUI4(&u), 4);
  EXPECT_EQ(u, 7u);
  long long n8;
  CDecimal e = Dec(L"18446744073709551616");  // 2^64
  EXPECT_EQ(e.nGetI8(&n8), 2);
  unsigned long long u8v;
  EXPECT_EQ(e.nGetUI8(&u8v), 2);
  // Only the integer part has to fit. 2^64 - 1 does, so the dropped .5 gives code 1 and no
  // overflow.
  EXPECT_EQ(Dec(L"18446744073709551615.5").nGetUI8(&u8v), 1);
  EXPECT_EQ(u8v, ~0ull);
  EXPECT_EQ(Dec(L"2147483648").nGetI4(&n), 2);
  EXPECT_EQ(n, 0);  // the low 31 bits
  EXPECT_EQ(Dec(L"4294967295").nGetUI4(&u), 0);
  EXPECT_EQ(u, 4294967295u);

  CDecimal f(10, 2);
  EXPECT_EQ(f.nSetI4(-7), 0);
  EXPECT_TRUE(Mantisse(f) == -700);
  EXPECT_EQ(f.nPrecision(), 10);
  CDecimal g(38, 30);
  EXPECT_EQ(g.nSetUI8(~0ull), 2);  // 1.8e19 * 10^30 leaves 128 bits
  CDecimal h(0, 0);
  EXPECT_EQ(h.nSetAndCastI8(-300), 0);
  // The precision is the one s_nGetPrecisionMinPourNOctet gives for the byte count of the value:
  // -300 takes 2 bytes, hence 5.
  EXPECT_EQ(h.nPrecision(), 5);  // 2 bytes
  EXPECT_EQ(h.nScale(), 0);
  EXPECT_EQ(h.nSetAndCastUI8(~0ull), 0);
  // 2^64 - 1 needs a ninth byte for the sign bit. Nine bytes hold any number of 21 digits, and one
  // more makes 22.
  EXPECT_EQ(h.nPrecision(), 22);  // 9 bytes
  EXPECT_EQ(h.nSetAndCastI4(0), 0);
  EXPECT_EQ(h.nPrecision(), 1);

  int nBas, nMilieu, nHaut;
  signed char bNeg;
  unsigned char nScale;
  CDecimal k = Dec(L"-4294967296.5");
  // This layout is an unsigned 96-bit magnitude in three 32-bit words, with sign and scale apart.
  // The magnitude 42949672965 is 10 * 2^32 + 5, which gives the middle word 10 and the low word 5.
  EXPECT_EQ(k.nGetDotNetDecimal(nBas, nMilieu, nHaut, bNeg, nScale), 0);
  EXPECT_EQ(nBas, 5);
  EXPECT_EQ(nMilieu, 10);
  EXPECT_EQ(nHaut, 0);
  EXPECT_EQ(bNeg, 1);
  EXPECT_EQ(nScale, 1);
  // 10^29 is above 2^96, about 7.9 * 10^28.
  EXPECT_EQ(Dec(L"1e29").nGetDotNetDecimal(nBas, nMilieu, nHaut, bNeg, nScale), 2);
}

TEST(CDecimalConversion, Reals) {
  double d;
  // Code 1 is returned even for -1.25, which a double holds exactly, so it cannot be used to tell
  // whether precision was really lost.
  EXPECT_EQ(Dec(L"-1.25").nGetR8(&d), 1);
  EXPECT_EQ(d, -1.25);
  EXPECT_EQ(Dec(L"1.5e-20").nGetR8(&d), 1);
  EXPECT_DOUBLE_EQ(d, 1.5e-20);
  float f;
  EXPECT_EQ(Dec(L"0.5").nGetR4(&f), 1);
  EXPECT_EQ(f, 0.5f);
  CDecimal x(0, 0);
  EXPECT_EQ(x.vnGetR8(&d), 1);
  // The nearest double to 0.1 is slightly above it, but the conversion settles on the short
  // decimal and not on the long binary expansion.
  EXPECT_EQ(x.nSetAndCastR8(0.1), 0);
  EXPECT_EQ(Texte(x), L"0.1");
  EXPECT_EQ(x.nSetAndCastR8(-123456.789), 0);
  EXPECT_EQ(Texte(x), L"-123456.789");
  EXPECT_EQ(x.nSetAndCastR8(1e300), 2);
  EXPECT_EQ(x.nSetAndCastR8(__builtin_inf()), 2);
  // Not a number is refused with code 4, and unlike other refusals it does change the receiver,
  // whose mantissa becomes 0.
  EXPECT_EQ(x.nSetAndCastR8(__builtin_nan("")), 4);
  EXPECT_TRUE(Mantisse(x) == 0);
  EXPECT_EQ(x.nSetAndCastR4(0.1f), 0);
  EXPECT_EQ(Texte(x), L"0.1");
  // Six significant digits are kept from a float, so 1.2345678e-05 becomes 1.23457e-05.
  EXPECT_EQ(x.nSetAndCastR4(1.2345678e-05f), 0);
  EXPECT_EQ(Texte(x), L"0.0000123457");
  EXPECT_EQ(x.nSetAndCastR4(1e20f), 0);
  EXPECT_EQ(Texte(x), L"100000000000000000000");
}

TEST(CDecimalCalcul, Division) {
  CDecimal r(10, 2);
  CDecimal un = Dec(L"1"), trois = Dec(L"3");
  // The quotient sets its own precision and scale and ignores the 10 and 2 of the receiver. It is
  // worked out as 10^77 / 3 and then loses 40 digits, which leaves 77 - 40 = 37 decimals.
  EXPECT_EQ(CDecimal::nDiv(&un, &trois, &r), 1);
  EXPECT_EQ(r.nScale(), 37);
  EXPECT_EQ(r.nPrecision(), 38);
  EXPECT_EQ(Texte(r), L"0." + std::wstring(37, L'3'));
  CDecimal dix = Dec(L"10"), quatre = Dec(L"4");
  EXPECT_EQ(CDecimal::nDiv(&dix, &quatre, &r), 0);
  // 2.5 * 10^77 takes more bytes than the third above, so 42 digits go and scale 35 is left,
  // although the quotient is exact.
  EXPECT_EQ(r.nScale(), 35);
  EXPECT_TRUE(Mantisse(r) == 25 * P10(34));
  CDecimal deux = Dec(L"2"), zero = Dec(L"0"), cinq = Dec(L"5");
  CDecimal avant = r;
  // Dividing by zero leaves the previous result in place, scale included; 0 / 0 is refused the
  // same way.
  EXPECT_EQ(CDecimal::nDiv(&deux, &zero, &r), 4);
  EXPECT_EQ(r.nCompare(&avant), 0);
  EXPECT_EQ(r.nScale(), 35);
  EXPECT_EQ(CDecimal::nDiv(&zero, &zero, &r), 4);
  EXPECT_EQ(CDecimal::nDiv(&zero, &cinq, &r), 0);
  EXPECT_EQ(r.nPrecision(), 0);
  EXPECT_EQ(r.nScale(), 0);
  EXPECT_TRUE(Mantisse(r) == 0);
  CDecimal moins = Dec(L"-2");
  EXPECT_EQ(CDecimal::nDiv(&moins, &trois, &r), 1);
  // The quotient is cut toward zero: a floor would have ended the digits in 7.
  EXPECT_EQ(Texte(r), L"-0." + std::wstring(36, L'6') + L"6");
  // The result may be an operand.
  CDecimal a = Dec(L"7.5");
  // Both operands must be fully read before the result is written, since all three pointers are
  // the same here.
  EXPECT_EQ(CDecimal::nDiv(&a, &a, &a), 0);
  EXPECT_EQ(Texte(a), L"1");
  // A quotient beyond 128 bits.
  CDecimal grand = Dec(L"99999999999999999999999999999999999999"), petit = Dec(L"0.00000000000000000000000000000000000001");
  EXPECT_EQ(CDecimal::nDiv(&grand, &petit, &r) & 2, 2);
}

// Quotients as the bit-by-bit division over 384 bits gave them: mantissa
// (hexadecimal, most significant first), scale, precision, result code.
TEST(CDecimalCalcul, DivisionKnownAnswers) {
  // When a / b has few decimals to give up, the scale stops at 0 and the mantissa may overflow. 5
  // / (2 * 10^-38) is 2.5 * 10^38, above 2^127, so the row shows a mantissa with its top bit set
  // and code 2.
  struct {
    const char* pszA;
    const char* pszB;
    const char* pszMantisse;
    int nScale;
    int nPrecision;
    int nResultat;
  } const kCas[] = {
      {"1", "3", "0281fa059c9e179daafc123555555555", 37, 38, 1},
      {"10", "4", "003025f39ef241c56cd2e7c400000000", 35, 38, 0},
      {"-2", "3", "fafc0bf4c6c3d0c4aa07db9555555556", 37, 38, 1},
      {"2", "-3", "fafc0bf4c6c3d0c4aa07db9555555556", 37, 38, 1},
      {"-2", "-3", "0503f40b393c2f3b55f8246aaaaaaaaa", 37, 38, 1},
      {"7.5", "7.5", "0785ee10d5da46d900f436a000000000", 37, 38, 0},
      {"1", "7", "0113220267b177d5db909a16db6db6db", 37, 38, 1},
      {"22", "7", "003c877b68bb85e23faa0d6b6db6db6d", 35, 38, 1},
      {"99999999999999999999999999999999999999", "0.00000000000000000000000000000000000001", "2c3a5949170e4b85f675ddc000000000", 0, 38, 2},
      {"99999999999999999999999999999999999999", "1", "4b3b4ca85a86c47a098a223fffffffff", 0, 38, 0},
      {"99999999999999999999999999999999999999", "3", "1913c4381e2cec28add8b61555555555", 0, 38, 0},
      {"0.99999999999999999999999999999999999999", "1", "0785ee10d5da46d900f4369fffffffff", 37, 38, 1},
      {"0.99999999999999999999999999999999999999", "3", "0281fa059c9e179daafc123555555555", 37, 38, 1},
      {"0.00000000000000000000000000000000000001", "99999999999999999999999999999999999999", "00000000000000000000000000000000", 38, 38, 1},
      {"0.00000000000000000000000000000000000001", "3", "00000000000000000000000000000000", 38, 38, 1},
      {"1", "99999999999999999999999999999999999999", "00000000000000000000000000000001", 38, 38, 1},
      {"123456789.123456789", "-0.000001", "ffe8391c3fcd076fbc0926e528cc0000", 21, 38, 0},
      {"-170141183460469231731687303715884105727", "1", "80000000000000000000000000000001", 0, 38, 0},
      {"170141183460469231731687303715884105727", "-0.1", "0000000000000000000000000000000a", 0, 38, 2},
      {"1.5", "0.5", "0039c7245855e8868296afb800000000", 35, 38, 0},
      {"-1.25", "0.25", "ff9fb418c21b7c75265a307800000000", 35, 38, 0},
      {"100", "0.001", "0785ee10d5da46d900f436a000000000", 32, 38, 0},
      {"12345678901234567890123456789012345678", "98765432109876543210987654321098765432", "00f0bdc1f5ed2e3095b56a881e73d4b6", 37, 38, 1},
      {"98765432109876543210987654321098765432", "12345678901234567890123456789012345678", "009a130badc891a0d3d79faca3102215", 35, 38, 1},
      {"3.14159265358979323846264338327950288", "2.71828182845904523536028747135266249", "08b1d993bc336b48a235e092c19bc740", 37, 38, 1},
      {"1e-38", "1e-38", "0785ee10d5da46d900f436a000000000", 37, 38, 0},
      {"5", "0.00000000000000000000000000000000000002", "bc143fa4e250eb3117d955a000000000", 0, 38, 2},
      {"1", "1e-37", "0785ee10d5da46d900f436a000000000", 0, 38, 0},
      {"18446744073709551616", "18446744073709551615", "0785ee10d5da46d9087a24b0d5da46d9", 37, 38, 1},
      {"340282366920938463463374607431768211455", "2", "fc3d08f79512dc937f85e4b000000000", 37, 38, 0},
      {"0.5", "2", "003025f39ef241c56cd2e7c400000000", 36, 38, 0},
      {"-0.5", "-2", "003025f39ef241c56cd2e7c400000000", 36, 38, 0},
      {"1", "8", "00f0bdc21abb48db201e86d400000000", 37, 38, 0},
      {"1", "16", "00785ee10d5da46d900f436a00000000", 37, 38, 0},
      {"1", "1024", "0012ced32a16a1b11e82628890000000", 38, 38, 0},
      {"2", "1", "002684c2e58e9b04570f1fd000000000", 35, 38, 0},
      {"0.01", "100000000000000000000", "0000000000000000002386f26fc10000", 38, 38, 0},
      {"1234.5678", "0.0001", "0949b0eb8ff670067dcd3f9f80000000", 30, 38, 0},
      {"-99.99", "33.33", "ffc638dba7aa17797d69504800000000", 35, 38, 0},
      {"6", "0.0000000000000000000000000000000000003", "0f0bdc21abb48db201e86d4000000000", 0, 38, 0},
  };
  for (const auto& c : kCas) {
    CDecimal a(38, 0), b(38, 0), r(10, 2);
    a.nSetChaineDec(c.pszA);
    b.nSetChaineDec(c.pszB);
    EXPECT_EQ(CDecimal::nDiv(&a, &b, &r), c.nResultat) << c.pszA << " / " << c.pszB;
    unsigned char m[16];
    r.CopyFullData(m);
    char szHex[33];
    // The mantissa bytes come lowest first, so they are printed from index 15 down. Each call
    // writes two digits and a terminator, which the next call overwrites; the last one ends at the
    // 33rd character.
    for (int i = 0; i < 16; i++) std::snprintf(szHex + 2 * i, 3, "%02x", m[15 - i]);
    EXPECT_STREQ(szHex, c.pszMantisse) << c.pszA << " / " << c.pszB;
    EXPECT_EQ(r.nScale(), c.nScale) << c.pszA << " / " << c.pszB;
    EXPECT_EQ(r.nPrecision(), c.nPrecision) << c.pszA << " / " << c.pszB;
  }
}

// The division as first written, kept as the model: |a| * 10^77 divided by
// |b| one bit at a time over 384 bits, then the digits the size of the
// quotient names dropped by truncation.
int nDivisionModele(const CDecimal& a, const CDecimal& b, i128* pv, int* pnScale) {
  CDecimal ca(a), cb(b);
  const i128 ma = Mantisse(ca), mb = Mantisse(cb);
  // The magnitude is taken in unsigned arithmetic because negating -2^127 as a signed number would
  // overflow.
  const u128 ua = ma < 0 ? -static_cast<u128>(ma) : static_cast<u128>(ma);
  const u128 ub = mb < 0 ? -static_cast<u128>(mb) : static_cast<u128>(mb);
  TEntierLong<12> x = TEntierLong<12>::DepuisU128(ua);
  // Below 2^128 times 10^77, which is below 2^256, stays within the 384 bits of the twelve limbs.
  x.bMul10(77);
  // Five limbs and not four: the remainder is doubled before the divisor is subtracted, and twice
  // a 128-bit number can need a 129th bit.
  TEntierLong<5> nReste = TEntierLong<5>::Zero(), nDiviseur = TEntierLong<5>::DepuisU128(ub);
  TEntierLong<12> q = TEntierLong<12>::Zero();
  for (int nBit = 383; nBit >= 0; nBit--) {
    nReste.nDecaleGauche1();
    nReste.a[0] |= x.bBit(nBit) ? 1u : 0u;
    if (nReste.nCompare(nDiviseur) >= 0) {
      nReste.nSoustrait(nDiviseur);
      q.a[nBit / 32] |= 1u << (nBit % 32);
    }
  }
  int nFlags = nReste.bEstZero() ? 0 : 1;
  // a and b carry their own scales, so the raw quotient has scale sa + 77 - sb, between 39 and
  // 115.
  int nScale = a.nScale() + 77 - b.nScale();
  const int n = q.nOctetsSignificatifs(16);
  // The number of digits to drop comes from the size of the quotient beyond 16 bytes. It is an
  // estimate by whole bytes, so the result often keeps fewer digits than 128 bits could hold. nDiv
  // has to agree with this choice exactly, since the scale depends on it.
  const int k = n > 0 ? CDecimal::mg_NToP_NonSigne_48[n] + 1 : (q.bBit(127) ? 1 : 0);
  int nChiffres = k;
  if (nScale - k < 0) {
    // Fewer decimals are available than the size asks to drop, so only those go and the result
    // becomes an integer. For 6 / (3 * 10^-37) the scale is 40, all 40 go, and 2 * 10^37 remains.
    nChiffres = nScale;
    nScale = 0;
  } else if (nScale - k > 38) {
    // More must go than the size asks, because a scale ends at 38. 1 / 1024 loses 39 of its 77
    // decimals.
    nChiffres = nScale - 38;
    nScale = 38;
  } else {
    nScale -= k;
  }
  if (q.bDiv10(nChiffres)) nFlags |= 1;
  // Anything at bit 127 or above cannot be held by a signed mantissa. The low 128 bits are still
  // returned, and nDiv is expected to give the same ones.
  if (q.nOctetsSignificatifs(16) != 0 || q.bBit(127)) nFlags |= 2;
  const u128 nQ = q.Bas128();
  *pv = static_cast<i128>(((ma < 0) != (mb < 0)) ? -nQ : nQ);
  *pnScale = nScale;
  return nFlags;
}

TEST(CDecimalCalcul, DivisionMatchesTheBitByBitModel) {
  std::mt19937_64 gen(1337);
  auto Tire = [&]() {
    // Mixes the sizes on purpose: uniform 128-bit draws would nearly always be long, and short
    // divisors or operands at the limit would go untested.
    i128 m;
    switch (gen() % 4) {
      case 0:  // any digit count
        m = static_cast<i128>((static_cast<u128>(gen()) << 64 | gen()) % static_cast<u128>(P10(static_cast<int>(1 + gen() % 38))));
        break;
      case 1:  // 38 digits
        m = P10(37) + static_cast<i128>((static_cast<u128>(gen()) << 64 | gen()) % static_cast<u128>(9 * P10(37)));
        break;
      case 2:  // near the 128-bit limit
        m = static_cast<i128>((static_cast<u128>(1) << 127) - 1 - gen() % 1000);
        break;
      default:  // small
        m = static_cast<i128>(gen() % 1000);
        break;
    }
    // Zero is left out because the model cannot divide by it, and because a zero quotient has
    // precision 0 while the loop expects 38.
    if (m == 0) m = 1;
    return (gen() & 1) ? -m : m;
  };
  for (int i = 0; i < 20000; i++) {
    const CDecimal a = DeMantisse(Tire(), static_cast<int>(gen() % 39));
    const CDecimal b = DeMantisse(Tire(), static_cast<int>(gen() % 39));
    i128 v;
    int nScale;
    const int nAttendu = nDivisionModele(a, b, &v, &nScale);
    CDecimal r(5, 0);
    ASSERT_EQ(CDecimal::nDiv(&a, &b, &r), nAttendu) << i;
    ASSERT_TRUE(Mantisse(r) == v) << i;
    ASSERT_EQ(r.nScale(), nScale) << i;
    ASSERT_EQ(r.nPrecision(), 38) << i;
  }
}

// The long division on limbs, checked by q * v + r == u and r < v: one- and
// two-limb divisors (their own roads, by the reciprocal) and wider ones, over random
// limbs and the edges (a divisor of top limb 2^63 or all ones, a low limb 0
// or all ones, a dividend of all ones, quotient limbs of all ones).
TEST(CDecimalCalcul, LongDivisionOnLimbs) {
  using Limbs = std::vector<u64>;
  // x * y + z, limb by limb.
  auto MulAdd = [](const Limbs& x, const Limbs& y, const Limbs& z) {
    // Room for the full product plus one limb for a last carry.
    Limbs p(x.size() + y.size() + 1, 0);
    for (std::size_t i = 0; i < z.size(); i++) p[i] = z[i];
    for (std::size_t i = 0; i < x.size(); i++) {
      u64 c = 0;
      for (std::size_t j = 0; j < y.size(); j++) {
        // The largest value, (2^64 - 1)^2 + 2 * (2^64 - 1), equals 2^128 - 1, so product, old limb
        // and carry fit without overflow.
        const u128 t = static_cast<u128>(x[i]) * y[j] + p[i + j] + c;
        p[i + j] = static_cast<u64>(t);
        c = static_cast<u64>(t >> 64);
      }
      for (std::size_t k = i + y.size(); c != 0; k++) {
        const u128 t = static_cast<u128>(p[k]) + c;
        p[k] = static_cast<u64>(t);
        c = static_cast<u64>(t >> 64);
      }
    }
    return p;
  };
  auto Inferieur = [](const Limbs& a, const Limbs& b) {  // a < b, same limb count
    for (std::size_t i = a.size(); i-- > 0;) {
      if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
  };
  std::mt19937_64 gen(64);
  const u64 kTous = ~static_cast<u64>(0);
  const u64 tabBords[] = {0, 1, kTous, kTous - 1, static_cast<u64>(1) << 63, (static_cast<u64>(1) << 63) - 1};
  // About a third of the limbs come from the edge values. Purely random limbs would practically
  // never be 0 or all ones.
  auto Limb = [&]() { return (gen() % 3) == 0 ? tabBords[gen() % 6] : gen(); };
  int nCas = 0;
  for (int i = 0; i < 40000; i++) {
    // One and two limbs (their own roads), then wider divisors.
    const int nV = i % 3 == 0 ? 1 : (i % 3 == 1 ? 2 : 1 + static_cast<int>(gen() % 5));
    // The dividend has at least as many limbs as the divisor and at most kLimbsMax.
    const int nU = nV + static_cast<int>(gen() % static_cast<u64>(kLimbsMax - nV + 1));
    Limbs v(static_cast<std::size_t>(nV)), u(static_cast<std::size_t>(nU));
    for (u64& x : v) x = Limb();
    for (u64& x : u) x = Limb();
    // The top limb of the divisor must not be zero, or its limb count would be wrong. The small
    // replacement values leave many leading zero bits, so the divisor needs a large normalising
    // shift.
    if (v[static_cast<std::size_t>(nV - 1)] == 0) v[static_cast<std::size_t>(nV - 1)] = 1 + gen() % 5;
    if (i % 7 == 0) {
      // A quotient of all-ones limbs: u = v * (B^k - 1) + (v - 1).
      Limbs q(static_cast<std::size_t>(nU - nV), kTous), vm1 = v;
      for (std::size_t k = 0; k < vm1.size(); k++) {
        // Subtracts 1 with borrow: a limb of 0 wraps to all ones and the loop goes on, and the
        // first nonzero limb ends it. The top limb of v is nonzero, so the borrow always stops.
        if (vm1[k]-- != 0) break;
      }
      const Limbs p = MulAdd(v, q, vm1);
      // The number built is v * B^k - 1, which fits in nU limbs, so the limbs of p left out are
      // zero.
      for (int k = 0; k < nU; k++) u[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(k)];
    }
    u64 q[kLimbsMax] = {}, r[kLimbsMax] = {};
    DiviseLimbs(u.data(), nU, v.data(), nV, q, r);
    const Limbs lq(q, q + (nU - nV + 1)), lr(r, r + nV);
    ASSERT_TRUE(Inferieur(lr, v)) << i;
    const Limbs p = MulAdd(v, lq, lr);
    // The rebuilt number is longer than the dividend, and its extra limbs have to be 0.
    for (std::size_t k = 0; k < p.size(); k++) ASSERT_EQ(p[k], k < u.size() ? u[k] : 0) << i << " limb " << k;
    ++nCas;
  }
  EXPECT_EQ(nCas, 40000);
}

// Dividends on both sides of a byte boundary of the quotient |a| * 10^77 /
// |b|: a = floor(|b| * 2^c / 10^77), so that the quotient is just below 2^c
// for a and at or above it for a + 1 (a - 1 below too), where the
// operands' top bits come nearest to a tie; against the bit-by-bit model,
// at several scales and signs.
TEST(CDecimalCalcul, DivisionAtTheQuotientsByteBoundaries) {
  struct STPaire {
    const char* pszA;
    const char* pszB;
  };
  // For 105 and 6567381791946892134 the quotient is about 1.599 * 10^60, just under 2^200 at about
  // 1.607 * 10^60; with 106 it is about 1.614 * 10^60. One step in a thus changes the byte count
  // and with it the digits dropped.
  const STPaire tabPaires[] = {
      {"1050608906194", "907323559938"},  // 2^256
      {"13787186810788518856", "11906846919854466700"},  // 2^256
      {"14121449740449986447", "12195522020082077954"},  // 2^256
      {"18179787994121932882", "15700371341311934486"},  // 2^256
      {"5718400141939296043917529418", "1264257727776352188736798328546"},  // 2^248
      {"195207270223356275841269917843697987", "43157577954016603481375198155401674985"},  // 2^248
      {"3387792174", "748993132851"},  // 2^248
      {"2898115865683808777350392140", "640732597970913904712888396175"},  // 2^248
      {"173479527076406", "585233764332"},  // 2^264
      {"241831180095851268957543", "815818294212957918023"},  // 2^264
      {"5127139780706072253036", "17296423184260784252"},  // 2^264
      {"2945925701533684430278", "9938090198917870156"},  // 2^264
      {"2685080748245513041340", "167092985186226536223296855221184981408"},  // 2^200
      {"105", "6567381791946892134"},  // 2^200
      {"125", "7837507875645766203"},  // 2^200
      {"2262059512643494759817", "140768309066115963353933373713310085786"},  // 2^200
  };
  auto Lit = [](const char* psz) {
    i128 v = 0;
    for (; *psz != 0; ++psz) v = v * 10 + (*psz - '0');
    return v;
  };
  struct STEchelles {
    int nA, nB;
  };
  for (const STPaire& st : tabPaires) {
    for (const int nEcart : {-1, 0, 1}) {
      // The scales do not change the raw quotient, only how many digits may go: 77 decimals for
      // the first pair, 52 for the second, and 114 for the third, which ends at the ceiling of 38.
      for (const STEchelles e : {STEchelles{0, 0}, STEchelles{5, 30}, STEchelles{38, 1}}) {
        // Bit 0 negates a and bit 1 negates b, so the two cases are both positive and both
        // negative, and the quotient is positive in each.
        for (const int nSignes : {0, 3}) {
          const i128 va = Lit(st.pszA) + nEcart, vb = Lit(st.pszB);
          if (va <= 0) continue;
          const CDecimal a = DeMantisse((nSignes & 1) != 0 ? -va : va, e.nA);
          const CDecimal b = DeMantisse((nSignes & 2) != 0 ? -vb : vb, e.nB);
          i128 v;
          int nScale;
          const int nAttendu = nDivisionModele(a, b, &v, &nScale);
          CDecimal r(5, 0);
          SCOPED_TRACE(testing::Message() << st.pszA << " + " << nEcart << " / " << st.pszB << " scales " << e.nA
                                          << ", " << e.nB << " signs " << nSignes);
          ASSERT_EQ(CDecimal::nDiv(&a, &b, &r), nAttendu);
          ASSERT_TRUE(Mantisse(r) == v);
          ASSERT_EQ(r.nScale(), nScale);
        }
      }
    }
  }
}

TEST(CDecimalCalcul, AdditionAndSubtraction) {
  // The sum takes the larger scale when it fits and gives up decimals when it does not, rounding
  // down. Twice 9999999999999999999999999999999999999.9 would need 2 * 10^38 at scale 1, so scale
  // 0 is used and .8 is lost; with .5 twice the dropped digit is 0 and the code is 0.
  struct {
    const wchar_t* pszA;
    const wchar_t* pszB;
    const wchar_t* pszSomme;
    int nSomme;
    int nScaleSomme;
  } const kCas[] = {
      {L"1.5", L"2.25", L"3.75", 0, 2},
      {L"-1.5", L"0.25", L"-1.25", 0, 2},
      {L"10", L"0.12345678901234567890123456789012345678", L"10.12345678901234567890123456789012345", 1, 35},
      {L"1", L"0.99999999999999999999999999999999999999", L"1.9999999999999999999999999999999999999", 1, 37},
      {L"1e38", L"0.5", L"100000000000000000000000000000000000000", 1, 0},
      {L"99999999999999999999999999999999999999", L"99999999999999999999999999999999999999", nullptr, 2, 0},
      {L"9999999999999999999999999999999999999.9", L"9999999999999999999999999999999999999.9",
       L"19999999999999999999999999999999999999", 1, 0},
      {L"9999999999999999999999999999999999999.5", L"9999999999999999999999999999999999999.5",
       L"19999999999999999999999999999999999999", 0, 0},
      {L"-9999999999999999999999999999999999999.9", L"-9999999999999999999999999999999999999.9",
       L"-20000000000000000000000000000000000000", 1, 0},  // -...99.8 floored
  };
  for (const auto& c : kCas) {
    CDecimal a = Dec(c.pszA), b = Dec(c.pszB), r(5, 0);
    EXPECT_EQ(CDecimal::nAdd(&a, &b, &r), c.nSomme) << c.pszA << L" + " << c.pszB;
    EXPECT_EQ(r.nScale(), c.nScaleSomme) << c.pszA << L" + " << c.pszB;
    EXPECT_EQ(r.nPrecision(), 38);
    if (c.pszSomme != nullptr) {
      EXPECT_EQ(Texte(r), c.pszSomme) << c.pszA;
    }
  }
  CDecimal r(5, 0);
  CDecimal b = Dec(L"0.75"), c = Dec(L"2");
  EXPECT_EQ(CDecimal::nSub(&b, &c, &r), 0);
  EXPECT_EQ(Texte(r), L"-1.25");
  // The result replaces the second operand, so that operand must be read before it is written.
  EXPECT_EQ(CDecimal::nSub(&c, &b, &c), 0);
  EXPECT_EQ(Texte(c), L"1.25");
  CDecimal m = Dec(L"-99999999999999999999999999999999999999"), p = Dec(L"99999999999999999999999999999999999999");
  EXPECT_EQ(CDecimal::nSub(&m, &p, &r), 2);
  EXPECT_EQ(CDecimal::nSub(&p, &p, &r), 0);
  EXPECT_EQ(Texte(r), L"0");
  CDecimal x = Dec(L"1e37"), y = Dec(L"0.5");
  // 10^37 already takes 38 digits, so no decimal can be added for a common scale. For 10 the
  // answer below is 35, the scale the sum of 10 and a 38-decimal value takes in the table above.
  EXPECT_EQ(x.nGetMaxScale(&y), 0);
  x = Dec(L"10");
  y = DeMantisse(1, 38);
  EXPECT_EQ(x.nGetMaxScale(&y), 35);
}

TEST(CDecimalCalcul, ExactResultsOverARandomSample) {
  // Mantissas below 10^18 at scales up to 18: sums and products are exact in
  // 128-bit integers, and so must the decimal's be.
  std::mt19937_64 gen(99);
  for (int i = 0; i < 20000; i++) {
    auto Tire = [&](long long* pm, int* ps) {
      *pm = static_cast<long long>(gen() % static_cast<u64>(P10(static_cast<int>(gen() % 19))));
      if (gen() & 1) *pm = -*pm;
      *ps = static_cast<int>(gen() % 19);
    };
    long long m1, m2;
    int s1, s2;
    Tire(&m1, &s1);
    Tire(&m2, &s2);
    CDecimal a = DeMantisse(m1, s1), b = DeMantisse(m2, s2), r(5, 0);
    const int s = s1 > s2 ? s1 : s2;
    // Both mantissas are raised to the common scale s. Below 10^18 times at most 10^18 is below
    // 10^36, so the 128-bit sums are exact.
    const i128 x = static_cast<i128>(m1) * P10(s - s1), y = static_cast<i128>(m2) * P10(s - s2);
    ASSERT_EQ(CDecimal::nAdd(&a, &b, &r), 0);
    CDecimal attendu = DeMantisse(x + y, s);
    ASSERT_EQ(r.nCompare(&attendu), 0) << m1 << "e-" << s1 << " + " << m2 << "e-" << s2;
    ASSERT_EQ(CDecimal::nSub(&a, &b, &r), 0);
    attendu = DeMantisse(x - y, s);
    ASSERT_EQ(r.nCompare(&attendu), 0) << m1 << "e-" << s1 << " - " << m2 << "e-" << s2;
    ASSERT_EQ(CDecimal::nMul(&a, &b, &r), 0);
    attendu = DeMantisse(static_cast<i128>(m1) * m2, s1 + s2);
    ASSERT_EQ(r.nCompare(&attendu), 0) << m1 << "e-" << s1 << " * " << m2 << "e-" << s2;
    if (m2 != 0 && m1 != 0) {
      // a / b * b gives a back to within the quotient's last digit: 35
      // significant digits, or 38 decimals for a small quotient.
      ASSERT_LE(CDecimal::nDiv(&a, &b, &r), 1);
      CDecimal p(5, 0), ecart(5, 0);
      CDecimal::nMul(&r, &b, &p);
      CDecimal::nSub(&p, &a, &ecart);
      ecart.nSetAbs();
      // The allowed gap is |a| * 10^-33 + |b| * 10^-37. The first term covers a quotient short of
      // significant digits, the second one cut at 38 decimals, whose error is multiplied by b.
      CDecimal e33 = DeMantisse(1, 33), e37 = DeMantisse(1, 37), bornA(5, 0), bornB(5, 0), borne(5, 0);
      CDecimal::nMul(&a, &e33, &bornA);
      CDecimal::nMul(&b, &e37, &bornB);
      bornA.nSetAbs();
      bornB.nSetAbs();
      CDecimal::nAdd(&bornA, &bornB, &borne);
      CDecimal plancher = DeMantisse(2, 38);  // the bounds themselves stop at 38 decimals
      CDecimal::nAdd(&borne, &plancher, &borne);
      ASSERT_LE(ecart.nCompare(&borne), 0) << m1 << "e-" << s1 << " / " << m2 << "e-" << s2;
    }
  }
}

TEST(CDecimalCalcul, Multiplication) {
  // A product adds the scales and gives up what exceeds 38: 38 decimals plus 1 is 39, so one digit
  // is dropped with code 1. 10^-20 times 10^-23 has nothing left within 38 decimals and becomes 0.
  struct {
    const wchar_t* pszA;
    const wchar_t* pszB;
    const wchar_t* pszProduit;
    int nAttendu;
  } const kCas[] = {
      {L"1.5", L"2", L"3", 0},
      {L"-0.1", L"0.1", L"-0.01", 0},
      {L"123456789.123456789", L"-987654321.987654321", L"-121932631356500531.347203169112635269", 0},
      {L"0.00000000000000000001", L"0.00000000000000000000001", L"0", 1},
      {L"0.12345678901234567890123456789012345678", L"0.1", L"0.01234567890123456789012345678901234567", 1},
  };
  for (const auto& c : kCas) {
    CDecimal a = Dec(c.pszA), b = Dec(c.pszB), r(5, 0);
    EXPECT_EQ(CDecimal::nMul(&a, &b, &r), c.nAttendu) << c.pszA;
    EXPECT_EQ(Texte(r), c.pszProduit) << c.pszA;
  }
  CDecimal zero = Dec(L"0.00"), b = Dec(L"5"), r(5, 3);
  EXPECT_EQ(CDecimal::nMul(&zero, &b, &r), 0);
  EXPECT_EQ(r.nPrecision(), 0);
  EXPECT_EQ(r.nScale(), 0);
  CDecimal g = Dec(L"1e20");
  EXPECT_EQ(CDecimal::nMul(&g, &g, &r) & 2, 2);
  CDecimal h = Dec(L"10000000000000000000.0");  // 10^19 at scale 1: the product drops the scale
  // The mantissas 10^20 multiply to 10^40 at scale 2. Two digits have to go, both zeros, which
  // leaves 10^38 at scale 0 with code 0.
  EXPECT_EQ(CDecimal::nMul(&h, &h, &r), 0);
  EXPECT_EQ(r.nScale(), 0);
  EXPECT_TRUE(Mantisse(r) == P10(38));
}

TEST(CDecimalCalcul, RemainderIncrementAndParts) {
  CDecimal r(5, 0);
  CDecimal a = Dec(L"7.5"), b = Dec(L"2"), c = Dec(L"-7"), z = Dec(L"0"), demi = Dec(L"0.5");
  // The remainder works on integer parts: 7.5 counts as 7, the lost half gives code 1, and 7 mod 2
  // is 1. The sign follows the first operand, so -7 mod 2 is -1.
  EXPECT_EQ(CDecimal::nMod(&a, &b, &r), 1);
  EXPECT_EQ(Texte(r), L"1");
  EXPECT_EQ(CDecimal::nMod(&c, &b, &r), 0);
  EXPECT_EQ(Texte(r), L"-1");
  EXPECT_EQ(CDecimal::nMod(&a, &z, &r), 4);
  EXPECT_EQ(CDecimal::nMod(&z, &b, &r), 0);
  EXPECT_EQ(r.nPrecision(), 0);
  EXPECT_EQ(CDecimal::nMod(&c, &demi, &r), 1);  // |b| < 1: the remainder is A
  EXPECT_EQ(Texte(r), L"-7");

  CDecimal d = Dec(L"1.5");
  EXPECT_EQ(d.nIncrement(), 0);
  EXPECT_EQ(Texte(d), L"2.5");
  d = Dec(L"-0.5");
  EXPECT_EQ(d.nIncrement(), 0);
  EXPECT_EQ(Texte(d), L"0.5");
  EXPECT_EQ(d.nDecrement(), 0);
  EXPECT_EQ(Texte(d), L"-0.5");
  d = DeMantisse(static_cast<i128>(~static_cast<u128>(0) >> 1), 0);
  EXPECT_EQ(d.nIncrement(), 2);
  d = Dec(L"17014118346046923173168730371588410572.7");  // near 2^127 at scale 1
  // The mantissa is exactly 2^127 - 1, and adding 1 at scale 1 means adding 10 to it. It no longer
  // fits, so the decimal is given up: ...573.7 is floored to ...573 with code 1.
  EXPECT_EQ(d.nIncrement(), 1);
  EXPECT_EQ(d.nScale(), 0);
  EXPECT_EQ(Texte(d), L"17014118346046923173168730371588410573");

  d = Dec(L"-1.5");
  // The integer part is a floor, so -1.5 gives -2.
  EXPECT_EQ(d.nSetIntPart(), 1);
  EXPECT_EQ(Texte(d), L"-2");
  EXPECT_EQ(d.nPrecision(), 2);
  d = Dec(L"-1.25");
  // The decimal part drops the sign and is taken from the magnitude: 0.25, where -1.25 minus its
  // floor would be 0.75. The integer part above and this one therefore do not add up to the value
  // for negative numbers.
  EXPECT_EQ(d.nSetDecPart(), 0);
  EXPECT_EQ(Texte(d), L"0.25");
  EXPECT_EQ(d.nPrecision(), 38);
  d = Dec(L"3.75");
  d.nSetDecPart();
  EXPECT_EQ(Texte(d), L"0.75");
  d = Dec(L"-3");
  EXPECT_EQ(d.nSetAbs(), 0);
  EXPECT_EQ(Texte(d), L"3");
  EXPECT_EQ(d.nSetOpposite(), 0);
  EXPECT_EQ(Texte(d), L"-3");
}

TEST(CDecimalCalcul, Rounding) {
  // Mode 0 rounds half away from zero, mode 1 goes down, mode 2 goes up, and mode 3 cuts -1.29 to
  // -1.2. Rounding looks at all dropped digits at once: 0.0449 gives 0.04, not 0.045 and then
  // 0.05. A negative digit count leaves the value alone.
  struct {
    const wchar_t* psz;
    int nChiffres;
    int eMode;
    const wchar_t* pszResultat;
    int nAttendu;
  } const kCas[] = {
      {L"-1.25", 1, 1, L"-1.3", 1}, {L"-1.25", 1, 2, L"-1.2", 1}, {L"1.25", 1, 0, L"1.3", 1},
      {L"-1.25", 1, 0, L"-1.3", 1}, {L"1.2", 3, 0, L"1.2", 0},    {L"1.21", 1, 2, L"1.3", 1},
      {L"1.20", 1, 2, L"1.2", 0},   {L"-1.29", 1, 3, L"-1.2", 1}, {L"9.96", 1, 0, L"10", 1},
      {L"0.0449", 2, 0, L"0.04", 1}, {L"1.25", -1, 0, L"1.25", 0},
  };
  for (const auto& c : kCas) {
    CDecimal d = Dec(c.psz);
    EXPECT_EQ(d.nArronditInfSup(c.nChiffres, static_cast<IDecimal::eTYPEARRONDI>(c.eMode)), c.nAttendu) << c.psz;
    EXPECT_EQ(Texte(d), c.pszResultat) << c.psz << L" " << c.eMode;
  }
  CDecimal d = Dec(L"1.2");
  EXPECT_EQ(d.nArrondit(3), 0);
  // Asking for more decimals than the value has changes nothing, so the scale stays 1 and no zeros
  // are added.
  EXPECT_EQ(d.nScale(), 1);
  d = Dec(L"1.25");
  EXPECT_EQ(d.nArrondit(1), 1);
  EXPECT_EQ(d.nScale(), 1);
}

TEST(CDecimalCalcul, ShiftsAndSmallSteps) {
  CDecimal d = Dec(L"-3");
  // The argument is the power of two and not the factor: 2 multiplies by 4. nMul10 and nDiv10 take
  // a power of ten in the same way.
  EXPECT_EQ(d.nMul2(2), 0);
  EXPECT_EQ(Texte(d), L"-12");
  EXPECT_EQ(d.nDiv2(3), 1);  // -1.5 floored
  EXPECT_EQ(Texte(d), L"-2");
  EXPECT_EQ(d.nMul2(127), 2);
  d = Dec(L"-3");
  EXPECT_EQ(d.nDiv2(200), 1);
  // With a shift beyond the 128 bits the result is 0 with code 1, even for a negative value, while
  // the smaller shift above rounded down.
  EXPECT_TRUE(Mantisse(d) == 0);
  d = Dec(L"-15");
  EXPECT_EQ(d.nDiv10(1), 1);
  EXPECT_EQ(Texte(d), L"-2");
  EXPECT_EQ(d.nMul10(3), 0);
  EXPECT_EQ(Texte(d), L"-2000");
  EXPECT_EQ(d.nMul10(40), 2);
  d = Dec(L"-1");
  EXPECT_EQ(d.nAddUInt32(1), 0);
  EXPECT_EQ(Texte(d), L"0");
  d = DeMantisse(static_cast<i128>(~static_cast<u128>(0) >> 1), 0);
  EXPECT_EQ(d.nAddUInt32(1), 2);
}

TEST(CDecimalComparaison, OrdersAcrossScales) {
  // In the last row a common scale would need a mantissa of 10^75, so the order must be found
  // without aligning both values in 128 bits. Each pair is compared in both directions.
  struct {
    const wchar_t* pszA;
    const wchar_t* pszB;
    int nSigne;
  } const kCas[] = {
      {L"1.5", L"1.50", 0}, {L"-0.5", L"0", -1}, {L"0", L"0.1", -1}, {L"2", L"1.99999", 1},
      {L"-2", L"-1.99999", -1}, {L"-3", L"-3", 0}, {L"1e37", L"0.00000000000000000000000000000000000001", 1},
  };
  for (const auto& c : kCas) {
    CDecimal a = Dec(c.pszA), b = Dec(c.pszB);
    EXPECT_EQ(nSigne(a.nCompare(&b)), c.nSigne) << c.pszA << L" " << c.pszB;
    EXPECT_EQ(nSigne(b.nCompare(&a)), -c.nSigne) << c.pszA << L" " << c.pszB;
  }
}

TEST(CDecimalInterface, SetCopiesThroughTheInterface) {
  CDecimal a = Dec(L"-12.345");
  CDecimal b(2, 0);
  IDecimal* pi = &b;
  // Set takes over precision and scale along with the value, so b leaves its initial 2 and 0.
  pi->Set(&a);
  EXPECT_EQ(b.nPrecision(), 5);
  EXPECT_EQ(b.nScale(), 3);
  EXPECT_TRUE(pi->bNegatif());
  EXPECT_EQ(pi->nSetAndCastChaineDec(L"4.5"), 0);
  EXPECT_EQ(pi->nScale(), 1);
  // A null source changes nothing: the scale of 1 from "4.5" is still there.
  pi->Set(nullptr);
  EXPECT_EQ(pi->nScale(), 1);
}

}  // namespace
}  // namespace vj
