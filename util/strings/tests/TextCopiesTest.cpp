// New wide strings made from 8-bit and wide texts, and the version order of
// module names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "util/strings/CodePages.h"
#include "util/strings/StringCompareNumeric.h"
#include "util/strings/UnicodeForms.h"

namespace vj {
namespace {

// Takes over the block: the text is copied before the free, so the result outlives it. Null
// becomes "<null>", which keeps it distinct from an empty string.
std::wstring Take(wchar_t* p) {
  std::wstring s = p == nullptr ? L"<null>" : p;
  std::free(p);
  return s;
}

TEST(TextCopies, FromCodePage) {
  struct Case { const char* p; int n; int nCodePage; const wchar_t* expected; };
  // A length of -1 reads up to the terminator, while 3 takes just the first three bytes. In code
  // page 65001 the two bytes C3 A9 make one character.
  const Case cases[] = {
      {"caf\xE9", -1, 1252, L"caf\u00E9"},
      {"caf\xC3\xA9", -1, 65001, L"caf\u00E9"},
      {"abcdef", 3, 1252, L"abc"},
      {"", -1, 1252, L""},
      {"\xE0\xE1", -1, 1251, L"\u0430\u0431"},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(pszCSTR2XSTR(c.p, c.n, c.nCodePage)), c.expected) << c.p;
  EXPECT_EQ(pszCSTR2XSTR(nullptr, -1, 1252), nullptr);
}

TEST(TextCopies, WideCopies) {
  // Here zero and negative lengths both mean the whole text, so 0 cannot be used to ask for an
  // empty copy.
  EXPECT_EQ(Take(pszXSTR2WSTR(L"abcdef", 0)), L"abcdef");
  EXPECT_EQ(Take(pszXSTR2WSTR(L"abcdef", -4)), L"abcdef");
  EXPECT_EQ(Take(pszXSTR2WSTR(L"abcdef", 2)), L"ab");
  EXPECT_EQ(Take(pszWSTR2XSTR(L"abcdef", 4, 0)), L"abcd");
  EXPECT_EQ(pszXSTR2WSTR(nullptr, 3), nullptr);
}

TEST(TextCopies, ModuleVersionOrder) {
  struct Case { const wchar_t* a; const wchar_t* b; int sign; };
  // The parts compare as numbers: 9 comes before 10, though as text "9" would follow "1". The
  // first differing part decides, so 22.0 is above 21.9.
  const Case cases[] = {
      {L"21.0.9.1", L"21.0.10.1", -1},
      {L"21.0.124.5", L"21.0.124.5", 0},
      {L"22.0", L"21.9", 1},
      {L"", L"1", -1},
  };
  // Reduces the result to -1, 0 or 1, as only its sign matters here.
  auto sign = [](int n) { return (n > 0) - (n < 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(nCompareVersionModule(c.a, c.b)), c.sign) << std::wstring(c.a) << L" " << c.b;
    const std::string a(c.a, c.a + std::wcslen(c.a)), b(c.b, c.b + std::wcslen(c.b));
    EXPECT_EQ(sign(nCompareVersionModuleA(a.c_str(), b.c_str())), c.sign) << a << " " << b;
  }
}

}  // namespace
}  // namespace vj
