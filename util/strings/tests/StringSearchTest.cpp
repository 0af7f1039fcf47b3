/*
 * Checks the bounded, case-blind and backward searches, pattern replacement, shortening with an
 * ellipsis and the recognition of RTF text. The searches return a pointer into the text they were
 * given, so nPos turns it into an index that can be compared and printed. Replacement hands over a
 * new block that the test frees, while the ellipsis function writes into a buffer the test
 * provides. The tests share no state; the one on upper case installs a fake locale for its own
 * duration.
 */
#include "util/strings/StringSearch.h"

#include <gtest/gtest.h>

#include "tests/support/FakeInfoLocale.h"
#include "util/strings/StringRTF.h"
#include "util/strings/StringReplace.h"

#include <cstdlib>

namespace vj {
namespace {

// Index of a result in its text, -1 when none.
template <class T>
long nPos(const T* psz, const T* p) {
  // Valid only when p points into the text at psz, since the subtraction has no meaning across two
  // arrays.
  return p == nullptr ? -1 : static_cast<long>(p - psz);
}

TEST(StringSearch, Forwards) {
  const wchar_t* s = L"abcabc";
  // The limit counts characters of the text that a match may use: "ca" starts at 2 and ends after
  // 4 characters, so 4 finds it and 3 does not.
  EXPECT_EQ(nPos(s, STR_pszStrnstr(s, L"ca", 6)), 2);
  EXPECT_EQ(nPos(s, STR_pszStrnstr(s, L"ca", 3)), -1);  // would end past the first 3
  EXPECT_EQ(nPos(s, STR_pszStrnstr(s, L"ca", 4)), 2);
  EXPECT_EQ(nPos(s, STR_pszStrnstr(s, L"bc", 100)), 1);  // never past the terminator
  EXPECT_EQ(nPos(s, STR_pszStrnstr(s, L"", 0)), 0);
  EXPECT_EQ(nPos(s, STR_pszStrnstr(s, nullptr, 3)), 0);
  EXPECT_EQ(STR_pszStrnstr(nullptr, L"a", 3), nullptr);
  EXPECT_EQ(nPos(s, STR_StrIStr(s, L"CAB")), 2);
  EXPECT_EQ(nPos(s, STR_StrIStr(s, L"")), 0);
  EXPECT_EQ(nPos(s, STR_StrIStr(s, L"abd")), -1);
  char a[] = "Hello World";
  // "World" starts at 6 and needs all 11 characters, so a limit of 10 cuts off its last letter and
  // nothing is found.
  EXPECT_EQ(nPos<char>(a, STR_strnistrA(a, "WORLD", 11)), 6);
  EXPECT_EQ(nPos<char>(a, STR_strnistrA(a, "WORLD", 10)), -1);
  EXPECT_EQ(nPos<char>(a, STR_strnstrA(a, "World", 11)), 6);
  EXPECT_EQ(nPos<char>(a, STR_strnstrA(a, "WORLD", 11)), -1);
  EXPECT_EQ(nPos<char>(a, STR_strnstrA(a, "", 0)), 0);
  EXPECT_EQ(nPos<char>(a, STR_strnstrA(a, "d", 1000)), 10);
}

TEST(StringSearch, UpperCaseThroughTheLocale) {
  test::CFakeInfoLocale fake;
  test::CInfoLocaleScope scope(&fake);
  const wchar_t* s = L"un \x00E9t\x00E9 chaud";
  EXPECT_EQ(nPos(s, STR_pszUpStrstr(s, L"\x00C9T\x00C9")), 3);
  // The fake keeps its last call, so these two checks have to come before the next search.
  EXPECT_EQ(fake.stDernierAppel().nLCID, 1036u);
  EXPECT_EQ(fake.stDernierAppel().nFlags, 1u);
  EXPECT_EQ(nPos(s, STR_pszUpStrstr(s, L"ETE")), -1);  // accents still count
  EXPECT_EQ(nPos(s, STR_pszUpStrstr(s, L"")), 0);
  EXPECT_EQ(nPos(s, STR_pszUpStrstr(s, L"chaude")), -1);
}

TEST(StringSearch, Backwards) {
  const wchar_t* s = L"abcabc";
  struct Case { long index; const wchar_t* find; long expected; };
  // With index 3 the "bc" at 4 is out of reach and the one at 1 is returned. An index past the end
  // searches the whole text, a negative one finds nothing, and an empty pattern matches at the
  // index itself.
  const Case cases[] = {{5, L"bc", 4}, {3, L"bc", 1}, {0, L"bc", -1}, {100, L"abc", 3},
                        {2, L"abc", 0}, {-1, L"a", -1}, {5, L"abcabcd", -1}, {2, L"", 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(nPos(s, STRRSTRW(s, c.index, c.find)), c.expected) << c.index;
    EXPECT_EQ(nPos(s, STRRSTR(s, c.index, c.find)), c.expected);
  }
  const char* a = "abcabc";
  EXPECT_EQ(nPos(a, STRRSTRA(a, 5, "bc")), 4);
  // The three arguments select the project's overload, which takes a start index, rather than the
  // C library's two-argument function.
  EXPECT_EQ(nPos(a, strrchr(a, 5, 'a')), 3);
  EXPECT_EQ(nPos(a, strrchr(a, 2, 'a')), 0);
  EXPECT_EQ(nPos(a, strrchr(a, 2, 'z')), -1);
  EXPECT_EQ(nPos(s, wcsrchr(s, 100, L'c')), 5);
  // Returns the last character that belongs to the set: "x" does not occur, and the last "a" is at
  // 3.
  EXPECT_EQ(nPos(s, STRRPBRK(s, L"xa")), 3);
  EXPECT_EQ(nPos(s, STRRPBRK(s, L"")), -1);
  EXPECT_EQ(nPos(s, STRRPBRK(s, L"z")), -1);
}

TEST(StringSearch, BoundedLengths) {
  EXPECT_EQ(STR_nLenW(L"abcdef", 4), 4);
  EXPECT_EQ(STR_nLen(L"ab", 4), 2);
  EXPECT_EQ(STR_nLenA("abc", 0), 0);
  EXPECT_EQ(STR_nLenA("abc", -3), 0);
  EXPECT_EQ(STR_nLenA(nullptr, 3), 0);
  EXPECT_EQ(STR_nLenA("", 3), 0);
}

TEST(StringReplace, Replace) {
  struct Case { const wchar_t* text; const wchar_t* pattern; const wchar_t* by; const wchar_t* expected; };
  // Matches are taken from the left without overlap, so "aaa" yields "b" for its first two letters
  // and keeps the third. A null replacement deletes the pattern. An empty result is still a
  // string, whereas an empty or null text or an empty pattern gives null.
  const Case cases[] = {
      {L"aaa", L"aa", L"b", L"ba"},       {L"abcabc", L"bc", L"XYZ", L"aXYZaXYZ"},
      {L"abc", L"x", L"y", L"abc"},       {L"abc", L"abc", L"", L""},
      {L"a.b.c", L".", nullptr, L"abc"},  {L"abc", L"", L"y", nullptr},
      {L"", L"a", L"y", nullptr},         {nullptr, L"a", L"y", nullptr},
  };
  for (const Case& c : cases) {
    wchar_t* p = STR_RemplaceW(c.text, c.pattern, c.by);
    if (c.expected == nullptr) {
      EXPECT_EQ(p, nullptr);
    } else {
      EXPECT_STREQ(p, c.expected);
    }
    std::free(p);
  }
}

TEST(StringReplace, Ellipsis) {
  struct Case { unsigned long n; eELLIPSISPOSITION pos; const wchar_t* expected; };
  // The length includes the three dots: 7 leaves 4 characters of text, and 8 in the middle leaves
  // 5, split as 2 in front and 3 behind. A text that fits is copied whole.
  const Case cases[] = {
      {7, ELLIPSIS_FIN, L"abcd..."},   {7, ELLIPSIS_MILIEU, L"ab...ij"}, {7, ELLIPSIS_DEBUT, L"...ghij"},
      {8, ELLIPSIS_MILIEU, L"ab...hij"}, {3, ELLIPSIS_MILIEU, L"..."},   {10, ELLIPSIS_FIN, L"abcdefghij"},
      {12, ELLIPSIS_DEBUT, L"abcdefghij"},
      {2, ELLIPSIS_FIN, L"#"}, {5, static_cast<eELLIPSISPOSITION>(7), L"#"},  // nothing written
  };
  for (const Case& c : cases) {
    // The "#" shows whether the function wrote anything, and 16 places hold the longest result, 10
    // characters and the terminator.
    wchar_t buf[16] = L"#";
    STR_Ellipsis(buf, L"abcdefghij", c.n, c.pos);
    EXPECT_STREQ(buf, c.expected) << c.n << " " << c.pos;
  }
}

TEST(StringRTF, Opening) {
  // Case does not matter, but the brace must be the first character, and "2" after the keyword is
  // refused where "1" or an opening brace is accepted.
  EXPECT_TRUE(bEstDuTexteRTF("{\\RTF1\\ansi"));
  EXPECT_TRUE(bEstDuTexteRTF("{\\rtf{"));
  EXPECT_FALSE(bEstDuTexteRTF(" {\\rtf1"));
  EXPECT_FALSE(bEstDuTexteRTF("{\\rtf2"));
  EXPECT_FALSE(bEstDuTexteRTF("{\\rt"));
  EXPECT_FALSE(bEstDuTexteRTF(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(bEstDuTexteRTF(L"{\\rTf1"));
  EXPECT_TRUE(bEstDuTexteRTFW(L"{\\rtf1 x"));
  EXPECT_FALSE(bEstDuTexteRTFW(L""));
}

}  // namespace
}  // namespace vj
