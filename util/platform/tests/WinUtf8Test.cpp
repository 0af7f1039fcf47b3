/*
 * Converts between wide strings, one code point per character, and UTF-8 in both directions.
 * Towards UTF-8 a code point that cannot be encoded makes the call fail, while from UTF-8 bad
 * bytes are replaced and the conversion goes on.
 */
#include "util/platform/WinUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vj::plateforme {
namespace {

TEST(WinUtf8, WideToUTF8AndBack) {
  struct Cas {
    std::wstring wide;
    std::string utf8;
  };
  // The last row holds the first and last code points around each change of length, from one byte
  // (7F) to four (10FFFF).
  const Cas cas[] = {
      {L"", ""},
      {L"abc/def", "abc/def"},
      {L"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {L"\x20AC", "\xE2\x82\xAC"},
      {L"\x1F600", "\xF0\x9F\x98\x80"},
      {L"\x7F\x80\x7FF\x800\xFFFF\x10000\x10FFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
  };
  for (const Cas& c : cas) {
    std::string utf8;
    ASSERT_TRUE(bWideVersUTF8(c.wide.c_str(), utf8));
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_EQ(swUTF8VersWide(c.utf8.c_str()), c.wide);
  }
}

TEST(WinUtf8, BadInput) {
  std::string utf8;
  for (const wchar_t* bad : {L"a\xD800", L"\xDFFF", L"\x110000"}) EXPECT_FALSE(bWideVersUTF8(bad, utf8));
  // Where wchar_t is signed, a negative value must not pass as one below 0x80.
  const wchar_t negatif[] = {static_cast<wchar_t>(-1), 0};
  EXPECT_FALSE(bWideVersUTF8(negatif, utf8));
  struct Cas {
    const char* utf8;
    std::wstring wide;
  };
  // Each rejected byte gives its own U+FFFD: the cut sequence E2 82 yields two, not one.
  const Cas cas[] = {
      {"\xC3", L"\xFFFD"},                  // cut sequence
      {"a\x80z", L"a\xFFFDz"},              // lone continuation byte
      {"\xC0\xAF", L"\xFFFD\xFFFD"},        // overlong
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},  // surrogate
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"\xE2\x82", L"\xFFFD\xFFFD"},
  };
  for (const Cas& c : cas) EXPECT_EQ(swUTF8VersWide(c.utf8), c.wide) << c.utf8;
}

}  // namespace
}  // namespace vj::plateforme
