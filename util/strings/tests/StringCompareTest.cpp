/*
 * Checks the family of comparison functions from two sides: which locale query each one makes, and
 * which order it returns. A fixture installs a fake locale whose call count and last call are
 * inspected after each comparison. Other tests cover equal texts answered without asking the
 * locale, null against empty texts, prefixes, and a table-driven comparison of 8-bit texts. The
 * last test repeats a few comparisons with no locale installed, where the default rules answer.
 */
#include "util/strings/StringCompare.h"

#include <gtest/gtest.h>

#include "tests/support/FakeInfoLocale.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

using Appel = test::CFakeInfoLocale::STAppel;

class StringCompareFake : public ::testing::Test {
 protected:
  void SetUp() override { m_fake.SetLCID(2057); }  // a current LCID unlike the fixed ones
  const Appel& appel() const { return m_fake.stDernierAppel(); }

  // This member has to precede the scope, which holds its address and is destroyed before it.
  test::CFakeInfoLocale m_fake;
  test::CInfoLocaleScope m_scope{&m_fake};
};

TEST_F(StringCompareFake, WhichFormWithWhichLcidAndFlags) {
  struct Case {
    const char* nom;
    // The lambdas capture nothing, so they convert to one plain pointer type although the
    // functions they call have different signatures.
    int (*pfn)();
    // There are two ways to reach the current LCID. The "CompareW current" and "CompareA current"
    // rows use the locale call that takes no LCID, so this is false; the other rows marked current
    // pass 2057 explicitly, so it is true.
    bool bAvecLCID;
    bool bLarge;
    unsigned int nLCID;
    unsigned int nFlags;
  };
  // Bit 0x10000000 picks the current LCID and is stripped: 0x10000004 arrives as 4. The functions
  // add bits of their own: STR_nCompareA turns 2 into 0x40000002, STR_nUpCompareA turns 0 into
  // 0x40000001, and the Lexico functions add 0x20000000. __STR_CompareStringEx answers 1, 2 or 3,
  // so its row subtracts 2 to get a sign.
  const Case cases[] = {
      {"CompareW", [] { return STR_nCompareW(L"a", L"b", 4); }, true, true, 1024, 4},
      {"CompareW current", [] { return STR_nCompareW(L"a", L"b", 0x10000004); }, false, true, 2057, 4},
      {"CompareA", [] { return STR_nCompareA("a", "b", 2); }, true, false, 1024, 0x40000002},
      {"CompareA current", [] { return STR_nCompareA("a", "b", 0x10000000); }, false, false, 2057, 0x40000000},
      {"UpCompareW", [] { return STR_nUpCompareW(L"a", L"b", 0); }, true, true, 1024, 1},
      {"UpCompareA", [] { return STR_nUpCompareA("a", "b", 0); }, true, false, 1024, 0x40000001},
      {"AcCompare", [] { return STR_nAcCompare(L"a", L"b", 0); }, true, true, 1024, 2},
      {"NCompare<char>", [] { return STR_nNCompare<char>("a", "b", 5, 1); }, true, false, 1036, 1},
      {"NCompare<wchar_t> current", [] { return STR_nNCompare<wchar_t>(L"a", L"b", 5, 0x10000001); }, true, true,
       2057, 1},
      {"CompareStringEx", [] { return __STR_CompareStringEx<char>(3, "a", 1, "b", 1) - 2; }, true, false, 1036, 3},
      {"CharLexicoA", [] { return STR_nCompareCharLexicoA('a', 'b', 1); }, true, false, 1036, 0x20000001},
      {"CharLexicoA current", [] { return STR_nCompareCharLexicoA('a', 'b', 0x10000000); }, true, false, 2057,
       0x20000000},
      {"CharLexicoW", [] { return STR_nCompareCharLexicoW(L'a', L'b', 0); }, true, true, 1024, 0x20000000},
      {"StringLexicoW", [] { return STR_nCompareStringLexicoW(L"a", 1, L"b", 1, 0x10000002); }, true, true, 2057,
       0x20000002},
      {"CharSoupleA", [] { return STR_nCompareCharSoupleA('a', 'b'); }, true, false, 1036, 3},
      {"CharSoupleW", [] { return STR_nCompareCharSoupleW(L'a', L'b'); }, true, true, 1024, 3},
  };
  for (const Case& c : cases) {
    // Clearing the record per row keeps an earlier call from satisfying the checks, and makes the
    // count of 1 mean one query for this comparison.
    m_fake.Oublie();
    EXPECT_LT(c.pfn(), 0) << c.nom;
    EXPECT_EQ(m_fake.nNbAppels(), 1) << c.nom;
    EXPECT_EQ(appel().bAvecLCID, c.bAvecLCID) << c.nom;
    EXPECT_EQ(appel().bLarge, c.bLarge) << c.nom;
    EXPECT_EQ(appel().nLCID, c.nLCID) << c.nom;
    EXPECT_EQ(appel().nFlags, c.nFlags) << c.nom;
  }
}

TEST_F(StringCompareFake, Results) {
  EXPECT_EQ(STR_nCompareW(L"abc", L"abc", 0), 0);
  EXPECT_GT(STR_nCompareW(L"abd", L"abc", 0), 0);
  EXPECT_EQ(STR_nUpCompareW(L"abc", L"ABC", 0), 0);
  EXPECT_EQ(STR_nUpCompareA("abc", "ABC", 0), 0);
  EXPECT_EQ(STR_nAcCompare(L"\x00E9t\x00E9", L"ete", 0), 0);
  EXPECT_NE(STR_nCompareW(L"\x00E9t\x00E9", L"ete", 0), 0);
  // The limit of 3 stops before the differing fourth character; with 4 on the next line it counts.
  EXPECT_EQ(STR_nNCompare<wchar_t>(L"abcX", L"abcY", 3, 0), 0);
  EXPECT_EQ(STR_nNCompare<char>("abcX", "abcY", 4, 0), -1);
  EXPECT_EQ(STR_nNCompare<char>("b", "a", 4, 0), 1);
  // A null text compares as an empty one: below "abc", and equal to "" on the next line.
  EXPECT_EQ(STR_nNCompare<wchar_t>(L"abc", nullptr, 3, 0), 1);
  EXPECT_EQ(STR_nNCompare<wchar_t>(nullptr, L"", 3, 0), 0);
  // The result is 1 for less, 2 for equal and 3 for greater, and a length of -1 reads to the
  // terminator.
  EXPECT_EQ(__STR_CompareStringEx<wchar_t>(0, L"abc", -1, L"abc", -1), 2);
  EXPECT_EQ(__STR_CompareStringEx<wchar_t>(0, L"abb", -1, L"abc", -1), 1);
  EXPECT_EQ(__STR_CompareStringEx<char>(0, "abd", 3, "abc", 3), 3);
  // The Souple forms ignore both case and accent.
  EXPECT_EQ(STR_nCompareCharSoupleA('\xE9', 'E'), 0);
  EXPECT_EQ(STR_nCompareCharSoupleW(0x00C9, L'e'), 0);
  EXPECT_LT(STR_nCompareCharLexicoA('a', 'B', 0), 0);  // by weight, not by code
  EXPECT_LT(STR_nCompareCharLexicoW(L'a', L'B', 0), 0);
  EXPECT_LT(STR_nCompareStringLexicoW(L"abc", 3, L"ABD", 3, 0), 0);
}

// The same text is equal under every locale and flag without the locale
// asked, whether the two are one string (a name of the string cache held
// in two places) or two copies; absent texts are the empty one; another
// text asks the locale once.
TEST_F(StringCompareFake, TheSameTextIsEqualWithoutTheLocale) {
  const wchar_t sz[] = L"Nom";
  // This second array has its own address, so its equality with sz has to come from the content
  // and not from comparing pointers.
  const wchar_t szCopie[] = L"Nom";
  for (const unsigned int nFlags : {0u, STRCMP_STANDARD, STRCMP_STANDARD | STRCMP_LCID_COURANT}) {
    SCOPED_TRACE(nFlags);
    m_fake.Oublie();
    EXPECT_EQ(STR_nCompareW(sz, sz, nFlags), 0);
    EXPECT_EQ(STR_nCompareW(sz, szCopie, nFlags), 0);
    EXPECT_EQ(STR_nCompareW(nullptr, nullptr, nFlags), 0);
    EXPECT_EQ(STR_nCompareW(nullptr, L"", nFlags), 0);
    EXPECT_EQ(m_fake.nNbAppels(), 0);
    (void)STR_nCompareW(sz, L"NOM", nFlags);
    // The texts differ by code, so the shortcut does not apply. The result is ignored because only
    // the number of queries matters here.
    EXPECT_EQ(m_fake.nNbAppels(), 1);
  }
}

TEST_F(StringCompareFake, AbsentTexts) {
  struct Case { const wchar_t* a; const wchar_t* b; int nNull; int nEmptyNull; };
  // The two columns differ only when null meets empty: nNull puts null first, nEmptyNull treats
  // them as equal. Against a real text, both kinds of absence come first.
  const Case cases[] = {
      {nullptr, nullptr, 0, 0}, {nullptr, L"", -1, 0},   {L"", nullptr, 1, 0},
      {nullptr, L"x", -1, -1},  {L"x", nullptr, 1, 1},   {L"a", L"a", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(STR_nNullCompare(c.a, c.b, 0), c.nNull);
    EXPECT_EQ(STR_nEmptyNullCompare(c.a, c.b, 0), c.nEmptyNull);
    // With a limit longer than both texts, the bounded form follows the same null rule as the
    // unbounded one.
    EXPECT_EQ(STR_nNullNCompare(c.a, c.b, 5, 0), c.nNull);
  }
  EXPECT_GT(STR_nEmptyNullCompare(L"b", L"a", 0), 0);
}

TEST_F(StringCompareFake, Debut) {
  // The first argument is the prefix, matched without regard to case or accent. An empty prefix
  // matches, and one longer than the text does not.
  EXPECT_TRUE(STR_bDebut(L"\x00C9l", L"elephant"));
  EXPECT_TRUE(STR_bDebut(L"", L"x"));
  EXPECT_TRUE(STR_bDebut(L"abc", L"ABC"));
  EXPECT_FALSE(STR_bDebut(L"abcd", L"abc"));
  EXPECT_FALSE(STR_bDebut(L"ax", L"ab"));
}

TEST(StringCompare, FastAccentFreeComparison) {
  struct Case { const char* a; const char* b; int expected; };
  // Each byte goes through the upper-case table before the codes are compared, so 'a' becomes 'A'
  // and sorts before 'B' although its own code is higher. A text that is the start of the other
  // comes first.
  const Case cases[] = {
      {"\xC9l\xE8ve", "ELEVE", 0},  // Élève
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"\x9C", "\x8C", 0},           // œ Œ
      {"\xE6", "\xC6", 0},           // æ Æ
      {"\xDF", "SS", 1},             // ß stays itself, above every ASCII letter
      {"a", "B", -1},
      {"\xFF", "y", 0},              // ÿ -> Y
  };
  // The result is compared without reducing it to a sign, so exactly -1, 0 or 1 is expected.
  for (const Case& c : cases) EXPECT_EQ(STR_nCmpLogiqueAnsiFast(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(StringCompare, FastTableKnownBytes) {
  struct Case { int from, to; };
  // The pairs cover letters that lose an accent (0xC5 to 0x41), letters that only change case
  // (0xE6 to 0xC6), and bytes that map to themselves, such as 0xD7 and 0xF7 in the middle of the
  // letter ranges.
  const Case cases[] = {{0x61, 0x41}, {0x8A, 0x53}, {0x9C, 0x8C}, {0x9F, 0x59}, {0xC5, 0x41}, {0xC6, 0xC6},
                        {0xD0, 0xD0}, {0xD7, 0xD7}, {0xD8, 0x4F}, {0xDE, 0xDE}, {0xDF, 0xDF}, {0xE6, 0xC6},
                        {0xF0, 0xD0}, {0xF7, 0xF7}, {0xFE, 0xDE}, {0xFF, 0x59}, {0x80, 0x80}, {0x7B, 0x7B}};
  for (const Case& c : cases) EXPECT_EQ(pToNoAccentUpper_Latin1[c.from], c.to) << std::hex << c.from;
}

TEST(StringCompare, WithoutLocaleFallsBackOnTheDefaultRules) {
  // The results below belong to the default rules only if no scope is active.
  ASSERT_EQ(STR_piGetInfoLocale(), nullptr);
  EXPECT_EQ(STR_nUpCompareW(L"abc", L"ABC", 0), 0);
  EXPECT_EQ(STR_nCompareW(L"abc", L"abc", 0x10000000), 0);
  EXPECT_LT(STR_nCompareA("a", "b", 0), 0);
  // Flags 3 ignore case and accent, and the length of -1 compares the texts to their ends.
  EXPECT_EQ(STR_nNCompare<char>("\xC9t\xE9", "ete", -1, 3), 0);
  EXPECT_EQ(__STR_CompareStringEx<wchar_t>(0, L"x", -1, L"x", -1), 2);
  EXPECT_EQ(STR_nCompareW(nullptr, L"", 0), 0);  // absent texts do not crash
}

}  // namespace
}  // namespace vj
