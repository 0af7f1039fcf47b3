/*
 * Checks the number, case, printf and memory-search helpers against literal expected values. The
 * formatters write into the caller's buffer and the narrow and wide tables reuse one buffer for
 * all their cases, so each result is copied before the next call overwrites it. The readers going
 * the other way stop at the first character they cannot use and keep the value reached so far. The
 * bounded printf tests fill the buffer first, to show how far a call writes.
 */
#include "util/strings/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace vj {
namespace {

TEST(NumberText, SignedAndUnsignedFormatters) {
  // The longest result is LLONG_MIN in radix 2: a sign, 64 digits and the terminator, 66
  // characters.
  char sz[80];
  struct Case {
    // A copy, not the returned pointer: the initialisers run in order over the one sz, so by the
    // time the loop compares, pointers would all show the last result.
    std::string strObtenu;
    const char* pszAttendu;
  };
  const Case cases[] = {
      {i64toa(-255, sz, 16), "-ff"},
      {ultoa(0, sz, 10), "0"},
      {itoa(INT_MIN, sz, 10), "-2147483648"},
      {itoa(INT_MIN, sz, 16), "-80000000"},
      {itoa(INT_MAX, sz, 36), "zik0zj"},
      {itoa(-1, sz, 2), "-1"},
      {itoa(0, sz, 2), "0"},
      {ltoa(LONG_MIN, sz, 10), "-9223372036854775808"},
      {ultoa(255, sz, 2), "11111111"},
      {ultoa(ULONG_MAX, sz, 16), "ffffffffffffffff"},
      {i64toa(LLONG_MIN, sz, 2), "-1000000000000000000000000000000000000000000000000000000000000000"},
      {_i64toaTlm(1234567890123LL, sz, 10), "1234567890123"},
      {ui64toa(ULLONG_MAX, sz, 36), "3w5e11264sgsf"},
      {_ui64toaTlm(ULLONG_MAX, sz, 2), "1111111111111111111111111111111111111111111111111111111111111111"},
      {itoa(35, sz, 36), "z"},
      {itoa(5, sz, 1), ""},   // no such radix
      {itoa(5, sz, 37), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.strObtenu, c.pszAttendu);
  EXPECT_EQ(itoa(7, sz, 10), sz);
}

TEST(NumberText, WideFormatters) {
  wchar_t sz[80];
  struct Case {
    std::wstring strObtenu;
    const wchar_t* pszAttendu;
  };
  const Case cases[] = {
      {itow(-255, sz, 16), L"-ff"},
      {ltow(LONG_MIN, sz, 16), L"-8000000000000000"},
      {ultow(0, sz, 10), L"0"},
      {i64tow(-42, sz, 10), L"-42"},
      {_i64towTlm(LLONG_MIN, sz, 10), L"-9223372036854775808"},
      {ui64tow(ULLONG_MAX, sz, 10), L"18446744073709551615"},
      {_ui64towTlm(36, sz, 36), L"10"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.strObtenu, c.pszAttendu);
}

TEST(NumberText, WideTextToNumbers) {
  EXPECT_EQ(_wtoi64Tlm(L"  -9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(_wtoi64Tlm(L"12abc"), 12);
  EXPECT_EQ(_wtoi64Tlm(L"\u00E912"), 0);
  EXPECT_EQ(_wtoi64Tlm(nullptr), 0);
  // Only the first 99 bytes are read.
  std::wstring strLong(99, L'0');
  strLong += L"7";
  // The 7 is character 100 here and is not reached; starting one character later makes it
  // character 99, and it counts.
  EXPECT_EQ(_wtoi64Tlm(strLong.c_str()), 0);
  EXPECT_EQ(_wtoi64Tlm(strLong.c_str() + 1), 7);
  EXPECT_DOUBLE_EQ(wtof(L"3.5"), 3.5);
  EXPECT_DOUBLE_EQ(wtof(L"-1e3x"), -1000.0);
  wchar_t sz[400];
  EXPECT_EQ(std::wstring(_wgcvt(3.14159, 3, sz)), L"3.14");
  EXPECT_EQ(std::wstring(_wgcvt(1e20, 3, sz)), L"1e+20");
  EXPECT_EQ(std::wstring(_wgcvt(-0.5, 5, sz)), L"-0.5");
  EXPECT_EQ(_wgcvt(1.0, 100000, sz), sz);   // digits bounded
}

TEST(NumberText, Hexadecimal) {
  EXPECT_EQ(nGetEntierHexa4(L"1aF0"), 0x1AF0);
  EXPECT_EQ(nGetEntierHexa4(L"FFFF"), 0xFFFF);
  EXPECT_EQ(nGetEntierHexa4(L"0000"), 0);
  int n = -1;
  EXPECT_EQ(nGetEntierHexa(L"ff zz", n), 0xFFu);
  EXPECT_EQ(n, 2);
  // Nine digits need more than 32 bits: the leading 1 is shifted out, yet n still counts all nine
  // characters.
  EXPECT_EQ(nGetEntierHexa(L"123456789", n), 0x23456789u);   // wraps
  EXPECT_EQ(n, 9);
  EXPECT_EQ(nGetEntierHexa(L"g1", n), 0u);
  EXPECT_EQ(n, 0);
  // The second character is a full-width A, not taken as a digit, so reading ends with n at 1.
  EXPECT_EQ(nGetEntierHexa(L"A\uFF21", n), 0xAu);
  EXPECT_EQ(n, 1);
}

TEST(NumberText, CaseMappingInPlace) {
  char sz[] = "abC1z";
  EXPECT_EQ(my_struprA(sz), sz);
  EXPECT_STREQ(sz, "ABC1Z");
  EXPECT_STREQ(my_strlwrA(sz), "abc1z");
  wchar_t w[] = L"abC1z";
  EXPECT_EQ(my_struprW(w), w);
  EXPECT_EQ(std::wstring(w), L"ABC1Z");
  EXPECT_EQ(std::wstring(my_strlwrW(w)), L"abc1z");
  EXPECT_EQ(my_struprA(nullptr), nullptr);
}

TEST(NumberText, BoundedPrintf) {
  char sz[8];
  std::memset(sz, 'x', sizeof(sz));
  EXPECT_EQ(sznprintf(sz, 3, "%s", "hello"), -1);
  // Three characters, the terminator at index 3, then an untouched x: the count leaves out the
  // terminator, so a buffer needs count + 1 characters and 7 is the most that sz can take.
  EXPECT_EQ(std::string(sz, 5), std::string("hel\0x", 5));
  EXPECT_EQ(sznprintf(sz, 7, "%d-%s", 42, "ab"), 5);
  EXPECT_STREQ(sz, "42-ab");
  EXPECT_EQ(sznprintf(sz, 3, "%s", "abc"), 3);
  EXPECT_STREQ(sz, "abc");
  EXPECT_EQ(sznprintf(sz, 0, "%s", "a"), -1);
  EXPECT_EQ(sznprintf(sz, static_cast<unsigned long>(-1), "%s", "a"), -1);
  EXPECT_EQ(sz[0], 0);
}

TEST(NumberText, BoundedWidePrintf) {
  wchar_t sz[8];
  std::fill(std::begin(sz), std::end(sz), L'x');
  EXPECT_EQ(sznwprintf(sz, 3, L"%s", L"hello"), -1);
  EXPECT_EQ(std::wstring(sz, 5), std::wstring(L"hel\0x", 5));
  EXPECT_EQ(sznwprintf(sz, 7, L"%S-%d", "ab", 42), 5);
  EXPECT_EQ(std::wstring(sz), L"ab-42");
  EXPECT_EQ(sznwprintf(sz, 3, L"%s", L"abc"), 3);
  EXPECT_EQ(std::wstring(sz), L"abc");
  EXPECT_EQ(sznwprintf(sz, static_cast<unsigned long>(-1), L"%s", L"a"), -1);
}

TEST(NumberText, MemorySearch) {
  struct Case {
    const char* p;
    const char* pFind;
    long nOffset;   // -1: none
  };
  // Several cases begin a match that fails: "aab" agrees with "aaab" for two characters at 0, and
  // the search must resume at 1, inside what it had matched.
  const Case cases[] = {
      {"aaab", "aab", 1}, {"aaab", "", -1},     {"abcd", "bc", 1},  {"abcd", "d", 3},   {"abcd", "e", -1},
      {"abcd", "abcde", -1}, {"abab", "ab", 0}, {"xxyy", "yy", 2},  {"abcabd", "abd", 3}, {"aaaa", "aa", 0},
      {"baaa", "aa", 1},  {"abcd", "abcd", 0},  {"abcdabce", "abce", 4},
  };
  for (const Case& c : cases) {
    const std::size_t n = std::strlen(c.p);
    const void* pTrouve = xmemmem(c.p, n, c.pFind, std::strlen(c.pFind));
    const long nOffset = pTrouve == nullptr ? -1 : static_cast<const char*>(pTrouve) - c.p;
    EXPECT_EQ(nOffset, c.nOffset) << c.p << " / " << c.pFind;
  }
  EXPECT_EQ(xmemmem("abc", 0, "a", 1), nullptr);
  const char tabBinaire[] = {0, 1, 0, 0, 2};
  const char tabCherche[] = {0, 2};
  // Zeros are plain bytes here: the one at 2 is followed by another 0, so the match starts at 3.
  EXPECT_EQ(xmemmem(tabBinaire, 5, tabCherche, 2), tabBinaire + 3);
}

}  // namespace
}  // namespace vj
