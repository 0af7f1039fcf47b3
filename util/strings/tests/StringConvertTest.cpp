/*
 * Checks conversions between wide text and text in a code page, and from one code page to another.
 * The converters return a newly allocated text and its length through output parameters, and the
 * caller releases it with std::free. On failure they return false with a null pointer and a length
 * of 0, so nothing is left to free. The code page is either passed in or taken from the installed
 * locale, which one test replaces with a fake.
 */
#include "util/strings/StringConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/FakeInfoLocale.h"

namespace vj {
namespace {

TEST(StringConvert, WideToCodePage) {
  char* p = nullptr;
  int n = -1;
  ASSERT_TRUE(__STR_WCharToChar(L"\x00E9t\x00E9 \x20AC", -1, &p, &n, 1252));
  // The length counts bytes without the terminator: five characters, each one byte in 1252.
  EXPECT_EQ(n, 5);
  EXPECT_STREQ(p, "\xE9t\xE9 \x80");
  std::free(p);
  // The length given counts wide characters, the one returned counts bytes: the accented letter
  // takes two bytes in UTF-8 and 't' one, hence 3.
  ASSERT_TRUE(__STR_WCharToChar(L"\x00E9t\x00E9", 2, &p, &n, 65001));
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(p, "\xC3\xA9t");
  std::free(p);
  // An empty text read to its terminator succeeds and gives an allocated empty text; an explicit
  // length of 0 further down is a failure.
  ASSERT_TRUE(STR_WCharToChar_AnyCodepage(const_cast<wchar_t*>(L""), -1, &p, &n, 1252));
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(p, "");
  std::free(p);
  EXPECT_FALSE(__STR_WCharToChar(L"abc", 0, &p, &n, 1252));  // nothing produced
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(__STR_WCharToChar(nullptr, -1, &p, &n, 1252));
}

TEST(StringConvert, CodePageToWide) {
  wchar_t* p = nullptr;
  int n = -1;
  ASSERT_TRUE(__STR_CharToWChar("\xE9t\xE9\x80", -1, 0, &p, &n, 1252));
  EXPECT_EQ(n, 4);
  EXPECT_STREQ(p, L"\x00E9t\x00E9\x20AC");
  std::free(p);
  ASSERT_TRUE(STR_CharToWChar_AnyCodepage("\xC3\xA9tait", -1, 0, &p, &n, 65001));
  EXPECT_STREQ(p, L"\x00E9tait");
  EXPECT_EQ(n, 5);
  std::free(p);
  ASSERT_TRUE(STR_CharToWChar(&p, "caf\xE9"));
  EXPECT_STREQ(p, L"caf\x00E9");
  std::free(p);
  // 0xC3 announces a continuation byte and '(' is not one.
  EXPECT_FALSE(__STR_CharToWChar("\xC3(", -1, 8, &p, &n, 65001));  // invalid UTF-8, strict
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(n, 0);
}

TEST(StringConvert, CurrentCodePage) {
  test::CFakeInfoLocale fake;
  test::CInfoLocaleScope scope(&fake);
  // Code page 65001 makes the source of the setting visible: the letter becomes two bytes, where
  // 1252 would give one.
  fake.SetCodePage(65001);
  char* pA = nullptr;
  ASSERT_TRUE(STR_WCharToChar_CurrentCharset(&pA, L"\x00E9", -1));
  EXPECT_STREQ(pA, "\xC3\xA9");
  std::free(pA);
  wchar_t* pW = nullptr;
  ASSERT_TRUE(STR_CharToWChar_CurrentCharset(&pW, "\xC3\xA9", -1, 0));
  EXPECT_STREQ(pW, L"\x00E9");
  std::free(pW);
  // The pointer starts as a nonzero junk value, so the check shows that the function itself
  // cleared it. A null source is a success here, with a null result.
  pW = reinterpret_cast<wchar_t*>(1);
  EXPECT_TRUE(STR_CharToWChar_CurrentCharset(&pW, nullptr, -1, 0));
  EXPECT_EQ(pW, nullptr);
  fake.SetCodePage(1252);
  EXPECT_EQ(STR_CharToWChar_CurrentCharset('\x80', 0), 0x20AC);
}

TEST(StringConvert, CodePageToCodePage) {
  char* p = nullptr;
  int n = 0;
  // The text passes from four bytes to five, because only its last letter needs a second byte in
  // UTF-8.
  ASSERT_TRUE(STR_CharToChar_AnyCodepage("caf\xE9", -1, 1252, &p, &n, 65001));
  EXPECT_STREQ(p, "caf\xC3\xA9");
  EXPECT_EQ(n, 5);
  std::free(p);
  ASSERT_TRUE(STR_CharToChar_AnyCodepage("abcdef", 3, 1252, &p, &n, 1252));  // same: a copy
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(n, 3);
  std::free(p);
}

TEST(StringConvert, OneCharacter) {
  EXPECT_EQ(STR_WCharToAChar(0x20AC, 1252, 0), '\x80');
  EXPECT_EQ(STR_WCharToAChar(0x03B1, 1252, 0), '?');  // the converter's replacement
  EXPECT_EQ(STR_CharToWChar('\x9F', 1252, 0), 0x0178);
}

TEST(StringConvert, AnsiCompatible) {
  struct Case { const wchar_t* text; unsigned int cp; bool expected; };
  // A text is compatible when the code page can hold each of its characters. A real question mark
  // must not be mistaken for the converter's replacement, so "abc?" passes, and so do empty and
  // null texts.
  const Case cases[] = {
      {L"\x00E9", 1252, true},  {L"\x20AC", 1252, true},  {L"\x0101", 1252, false}, {L"", 1252, true},
      {nullptr, 1252, true},    {L"abc?", 1252, true},    {L"\x0101", 65001, true}, {L"\x03B1", 1253, true},
      {L"\x03B1", 1251, false},
  };
  for (const Case& c : cases) EXPECT_EQ(bAnsiCompatible(c.text, c.cp), c.expected) << c.cp;
  EXPECT_TRUE(bLatin1(L"\x00E9t\x00E9 \x20AC"));
  EXPECT_FALSE(bLatin1(L"\x0101"));
}

}  // namespace
}  // namespace vj
