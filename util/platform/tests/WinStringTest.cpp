/*
 * Checks replacements for Windows string functions, narrow and wide, by their returned values and
 * by what they leave in the caller's buffer. The filling functions work in place, so the tests use
 * local arrays and some checks build on the text left by the one before. The character test walks
 * all 256 codes of Windows-1252 and compares the functions with explicitly listed ranges.
 */
#include "util/platform/WinString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace vj {
namespace {

TEST(WinString, SetAndNSet) {
  char a[] = "abcd";
  // The result is the caller's own pointer, not a copy.
  EXPECT_EQ(_strset(a, 'x'), a);
  EXPECT_STREQ(a, "xxxx");
  char b[] = "abcd";
  // A count below the length leaves the rest alone: 2 of "abcd" gives "yycd". The next calls go on
  // with this same array.
  EXPECT_STREQ(_strnset(b, 'y', 2), "yycd");
  EXPECT_STREQ(_strnset(b, 'z', 10), "zzzz");  // stops at the terminator
  EXPECT_STREQ(_strnset(b, 'q', 0), "zzzz");
  EXPECT_EQ(_strnset(nullptr, 'q', 3), nullptr);

  wchar_t w[] = L"abcd";
  EXPECT_EQ(wcsset(w, L'é'), w);
  EXPECT_STREQ(w, L"éééé");
  wchar_t v[] = L"abc";
  EXPECT_STREQ(wcsnset(v, L'-', 2), L"--c");
  EXPECT_STREQ(wcsnset(v, L'+', 99), L"+++");
  EXPECT_EQ(wcsnset(nullptr, L'+', 1), nullptr);
}

TEST(WinString, BoundedLengthsAndDup) {
  EXPECT_EQ(xstrnlen("hello", 3), 3u);
  EXPECT_EQ(xstrnlen("hi", 30), 2u);
  EXPECT_EQ(xwcsnlen(L"hello", 10), 5u);
  EXPECT_EQ(xwcsnlen(L"hello", 0), 0u);
  wchar_t* d = wcsdup(L"copie");
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d, L"copie");
  // The copy belongs to the caller and is released with free.
  std::free(d);
}

TEST(WinString, CaseInsensitiveComparison) {
  // Only the sign of the result is compared; n is the limit in characters, and 99 exceeds every
  // text here.
  struct Cas {
    const wchar_t* a;
    const wchar_t* b;
    unsigned long n;
    int signe;
  };
  const Cas cas[] = {
      {L"Hello", L"hELLO", 99, 0},   {L"abc", L"ABD", 99, -1},     {L"abd", L"ABC", 99, 1},
      {L"abc", L"ab", 99, 1},        {L"ab", L"abc", 99, -1},      {L"abcX", L"ABCy", 3, 0},
      {L"x", L"y", 0, 0},            {L"\x3A9", L"\x3C9", 99, -1},  // beyond 255: compared as they are
  };
  for (const Cas& c : cas) {
    const int r = wcsncasecmp(c.a, c.b, c.n);
    EXPECT_EQ((r > 0) - (r < 0), c.signe) << c.a << " " << c.b;
    // The unlimited function can be compared only where the limit plays no part: "abcX" and "ABCy"
    // are equal for 3 characters but not as a whole.
    if (c.n == 99) {
      const int r2 = wcscasecmp(c.a, c.b);
      EXPECT_EQ((r2 > 0) - (r2 < 0), c.signe) << c.a << " " << c.b;
    }
  }
  // Both letters are mapped first, which gives 1; the raw codes would give 66 - 97 = -31 and
  // reverse the order.
  EXPECT_EQ(wcscasecmp(L"B", L"a"), L'b' - L'a');  // the difference of the mapped characters
  const wchar_t* s = L"same";
  EXPECT_EQ(wcscasecmp(s, s), 0);
}

TEST(WinString, AlphanumericTableOfWindows1252) {
  std::string attendu(256, '0');
  for (int c = 0; c < 256; ++c) {
    const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 131 ||
                        c == 138 || c == 140 || c == 142 || c == 154 || c == 156 || c == 158 || c == 159 || c == 178 ||
                        c == 179 || c == 185 || (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || c >= 248;
    // Where char is signed, codes from 128 up arrive as negative numbers, so the functions must
    // bring them back to 0..255 before using them as an index.
    EXPECT_EQ(LinuxIsCharAlphaNumericA(static_cast<char>(c)), bAlnum ? 1 : 0) << c;
    EXPECT_EQ(bEmule_IsCharAlphaNumericA(static_cast<char>(c)), bAlnum) << c;
  }
  // These are signs and ordinals such as the multiplication sign (215) and the division sign
  // (247), which lie among the letters but do not count as such.
  for (int c : {170, 181, 186, 215, 247}) EXPECT_FALSE(bEmule_IsCharAlphaNumericA(static_cast<char>(c))) << c;
  // 32 bytes hold one bit for each of the 256 codes. Code c is bit c % 8 of byte c / 8, lowest bit
  // first: '9' is 57, so bit 1 of byte 7.
  EXPECT_EQ(std::memcmp(pbyIsCharAlphaNumeric, gpbyIsChaAlphaNumeric_Latin1, 32), 0);
  EXPECT_EQ(pbyIsCharAlphaNumeric[6], 0xFF);  // '0'..'7'
  EXPECT_EQ(pbyIsCharAlphaNumeric[7], 0x03);  // '8', '9'
}

TEST(WinString, NoStringResources) {
  // Filled beforehand to show that a lookup without a result returns 0 and does not even write a
  // terminator.
  wchar_t w[4] = L"abc";
  char a[4] = "abc";
  EXPECT_EQ(nEmule_LoadStringW(nullptr, 12, w, 4), 0);
  EXPECT_EQ(nEmule_LoadStringA(nullptr, 12, a, 4), 0);
  EXPECT_STREQ(w, L"abc");
  EXPECT_STREQ(a, "abc");
}

}  // namespace
}  // namespace vj
