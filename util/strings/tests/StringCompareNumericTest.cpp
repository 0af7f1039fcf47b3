/*
 * Checks an ordering in which runs of digits compare by value and the text around them by code or
 * through the locale. Small helpers measure the texts, call the wide or the 8-bit comparer and
 * keep the sign of the result. The tables run each pair in both directions, so a comparer that is
 * not antisymmetric fails. The last test calls the digit-run comparers directly, with the tie
 * variable they share with their caller.
 */
#include "util/strings/StringCompareNumeric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "tests/support/FakeInfoLocale.h"

namespace vj {
namespace {

// Only the sign is compared with the expected value, so the size of a nonzero result stays free.
int nSigne(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

int nW(const wchar_t* a, const wchar_t* b, unsigned int nFlags = 0) {
  return nSigne(STR_nCompareRespecteNumeriqueW(a, std::wcslen(a), b, std::wcslen(b), nFlags));
}

int nA(const char* a, const char* b, unsigned int nFlags = 0) {
  return nSigne(STR_nCompareRespecteNumeriqueA(a, std::strlen(a), b, std::strlen(b), nFlags));
}

TEST(StringCompareNumeric, NaturalOrder) {
  struct Case { const wchar_t* a; const wchar_t* b; int expected; };
  // Leading zeros only break ties: "007" comes before "7", but in "007b" against "7a" the values
  // are equal and the later 'b' after 'a' outweighs the zeros.
  const Case cases[] = {
      {L"a2", L"a10", -1},  {L"x10", L"x9", 1},    {L"007", L"7", -1},   {L"010", L"10", -1},
      {L"007b", L"7a", 1},  {L"ab1", L"abc1", -1}, {L"a", L"a1", -1},    {L"", L"", 0},
      {L"a10b", L"a10b", 0}, {L"7", L"007", 1},   {L"a01b2", L"a1b02", -1},  // the first tie decides
      {L"9", L"a", -1},     {L"abc", L"", 1},      {L"ab9", L"ab!", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nW(c.a, c.b), c.expected) << static_cast<const void*>(c.a);
    EXPECT_EQ(nW(c.b, c.a), -c.expected);
  }
}

TEST(StringCompareNumeric, EightBitFormComparesOneCharacterAtATime) {
  struct Case { const char* a; const char* b; int expected; };
  const Case cases[] = {
      {"a2", "a10", -1}, {"x10", "x9", 1}, {"007", "7", -1}, {"007b", "7a", 1},
      {"ab9", "ab!", 1},  // '9' after '!' byte-wise; the wide form says the opposite
      {"ab1", "abc1", -1}, {"", "", 0}, {"\xE9", "e", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nA(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(nA(c.b, c.a), -c.expected);
  }
}

TEST(StringCompareNumeric, LexicalGoesToTheLocale) {
  test::CFakeInfoLocale fake;
  test::CInfoLocaleScope scope(&fake);
  EXPECT_EQ(nW(L"b2", L"B10"), 1);                 // code order: 'b' after 'B'
  EXPECT_EQ(nW(L"b2", L"B10", 0x20000000), -1);    // weights: same letter, a lower case first
  // The low bit adds case folding: 'b' and 'B' become equal, so the digit runs decide.
  EXPECT_EQ(nW(L"b2", L"B10", 0x20000001), -1);    // then 2 < 10
  EXPECT_EQ(fake.stDernierAppel().nLCID, 1024u);
  // Bit 0x10000000 selects the current LCID and is removed before the locale is asked, so
  // 0x30000003 arrives as 0x20000003.
  EXPECT_EQ(nW(L"\x00E9" L"2", L"E10", 0x30000003), -1);
  EXPECT_EQ(fake.stDernierAppel().nLCID, 1036u);   // the current LCID
  EXPECT_EQ(fake.stDernierAppel().nFlags, 0x20000003u);
  EXPECT_EQ(nA("\xE9" "2", "E10", 0x20000003), -1);
  EXPECT_TRUE(fake.stDernierAppel().bLarge);       // each byte as a wide character
}

TEST(StringCompareNumeric, DigitRunsAlone) {
  // The tie variable is written only while it holds 0, so the first tie in a text wins. It has to
  // be reset before an independent comparison, as is done below.
  long nEgalite = 0;
  EXPECT_EQ(__nCompareNumeriqueChaineW(L"007", 3, L"7", 1, &nEgalite), 0);
  EXPECT_EQ(nEgalite, -1);
  EXPECT_EQ(__nCompareNumeriqueChaineW(L"7", 1, L"07", 2, &nEgalite), 0);
  EXPECT_EQ(nEgalite, -1);  // kept: it no longer holds 0
  nEgalite = 0;
  EXPECT_EQ(__nCompareNumeriqueChaineA("7", 1, "07", 2, &nEgalite), 0);
  EXPECT_EQ(nEgalite, 1);
  EXPECT_GT(__nCompareNumeriqueChaineA("10", 2, "9", 1, nullptr), 0);
  // Leading zeros are left out before lengths count: 12 is below 13 although its run has more
  // digits.
  EXPECT_LT(__nCompareNumeriqueChaineA("0012", 4, "13", 2, nullptr), 0);
  EXPECT_LT(__nCompareNumeriqueChaineW(L"9", 1, L"10", 2, nullptr), 0);
}

}  // namespace
}  // namespace vj
