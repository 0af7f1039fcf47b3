#include "util/strings/PrintfLength.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "util/platform/WinPrintf.h"

namespace vj {
namespace {

long nLongA(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const long n = STRG_nCalculeLongueurPrintf<char>(pszFormat, args);
  va_end(args);
  return n;
}

long nLongW(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const long n = STRG_nCalculeLongueurPrintf<wchar_t>(pszFormat, args);
  va_end(args);
  return n;
}

// The estimate, then the C formatter into a buffer of exactly that size plus
// the terminator, from the same list: the text must fit.
long nVerifieA(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const long n = STRG_nCalculeLongueurPrintf<char>(pszFormat, args);
  std::vector<char> tampon(static_cast<std::size_t>(n) + 1);
  const int nEcrit = std::vsnprintf(tampon.data(), tampon.size(), pszFormat, args);
  va_end(args);
  EXPECT_GE(nEcrit, 0) << pszFormat;
  EXPECT_LE(nEcrit, n) << pszFormat;
  return nEcrit;
}

// The same with the Windows-convention wide formatter.
long nVerifieW(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const long n = STRG_nCalculeLongueurPrintf<wchar_t>(pszFormat, args);
  std::vector<wchar_t> tampon(static_cast<std::size_t>(n) + 1);
  const int nEcrit = vsnwprintfWin(tampon.data(), tampon.size(), pszFormat, args);
  va_end(args);
  EXPECT_GE(nEcrit, 0);
  EXPECT_LE(nEcrit, n);
  return nEcrit;
}

TEST(PrintfLength, KnownAnswers) {
  EXPECT_EQ(nLongA("%s", static_cast<const char*>(nullptr)), 6);
  EXPECT_EQ(nLongW(L"%s", static_cast<const wchar_t*>(nullptr)), 6);
  EXPECT_EQ(nLongA("%5.2s", "abcdef"), 5);
  EXPECT_EQ(nLongW(L"%5.2s", L"abcdef"), 5);
  EXPECT_EQ(nLongA("%d", 12), 32);
  EXPECT_EQ(nLongA("%#x", 255), 34);
  EXPECT_EQ(nLongW(L"%#x", 255), 34);
  EXPECT_EQ(nLongA("ab%%"), 3);
  EXPECT_EQ(nLongW(L"ab%%"), 12);
  EXPECT_EQ(nLongA("%c", 'x'), 2);
  EXPECT_EQ(nLongA("%7c", 'x'), 7);
  EXPECT_EQ(nLongA("%s", ""), 1);
  EXPECT_EQ(nLongA("%*s", 9, "ab"), 9);
  EXPECT_EQ(nLongA("%-*s", -9, "ab"), 9);
  EXPECT_EQ(nLongA("%.*s", 3, "abcdef"), 3);
  EXPECT_EQ(nLongA("%10.20d", 1), 32);
  EXPECT_EQ(nLongA("%20.20d", 1), 40);
  EXPECT_EQ(nLongA("%n", static_cast<int*>(nullptr)), 0);
  EXPECT_EQ(nLongA("%p", static_cast<void*>(nullptr)), 32);
  EXPECT_EQ(nLongA(""), 0);
  EXPECT_EQ(nLongA(nullptr), 0);
}

TEST(PrintfLength, StringWidthsFollowTheFormatForm) {
  // 8-bit form: %s 8-bit, %S wide; wide form: %s wide, %S 8-bit; h 8-bit, l wide.
  EXPECT_EQ(nLongA("%s|%hs|%ls", "abc", "de", L"fghi"), 3 + 1 + 2 + 1 + 4);
  EXPECT_EQ(nLongW(L"%s|%S|%hs|%ls", L"abc", "de", "f", L"ghij"), 3 + 4 + 2 + 4 + 1 + 4 + 4);
}

TEST(PrintfLength, ArgumentsAreReadAsTheFormatterReadsThem) {
  // Every directive consumes its own argument, so the string read at the end
  // is the right one.
  EXPECT_EQ(nLongA("%hhd%zu%jd%td%lld%ld%Lf%s", 1, std::size_t{2}, std::intmax_t{3}, std::ptrdiff_t{4}, 5LL,
                   6L, 7.0L, "abcdefghij"),
            32 * 6 + 4950 + 6 + 10);
  // The wide formatter reads "I64" and "I32" as the Windows sizes (a 64-bit
  // and a 32-bit integer): each counts as an integer.
  EXPECT_EQ(nLongW(L"%I64d%I32d%s", 1LL, 2, L"abc"), 32 + 32 + 3);
  EXPECT_EQ(nLongW(L"%I64d%s", 1LL << 40, L"abc"), 32 + 3);
}

// A double at its largest printed with 600 decimals is about 910 characters:
// the bound holds it.
TEST(PrintfLength, LargeFloatingPointResultsFit) {
  EXPECT_GE(nLongA("%.600f", 1e308), 910);
  EXPECT_GE(nLongW(L"%.600f", 1e308), 910);
  EXPECT_GE(nVerifieA("%.600f", 1e308), 910);
  nVerifieA("%f", -1.7976931348623157e308);
  nVerifieA("%.0f|%e|%g|%E|%a|%A", 1e308, -1e-300, 1e100, 2.5, 1.0, -3.0);
  nVerifieA("%1000.2f", 1.5);
  nVerifieA("%Lf", 1e4000L);
}

TEST(PrintfLength, OtherwiseUnboundedFormsAreMeasured) {
  nVerifieA("%.40d", -5);
  nVerifieA("%#.40o", 5);
  nVerifieA("%I64d", 5LL);           // the C formatter reads I as a flag and 64 as a width
  nVerifieA("%'d", 1234567);         // a flag the estimate does not know
  nVerifieA("%F", 1e300);            // F alone is the C formatter's conversion
  nVerifieA("%m");                   // unknown to the estimate, no argument
  nVerifieA("%y and %d", 3);
  // Incomplete directives: the formatter refuses them; the estimate stops at
  // the terminator.
  EXPECT_GE(nLongA("%I"), 0);
  EXPECT_GE(nLongA("100%"), 3);
  EXPECT_GE(nLongA("%I3"), 0);
}

TEST(PrintfLength, WideFormsFitTheWideFormatter) {
  EXPECT_EQ(nVerifieW(L"%s=%d", L"a", 5), 3);
  EXPECT_EQ(nVerifieW(L"%-5s|%S|%hs|%c", L"ab", "cd", "ef", L'x'), 13);
  EXPECT_GE(nVerifieW(L"%.600f", 1e308), 910);
  EXPECT_EQ(nVerifieW(L"%I64d", 5LL), 1);  // the Windows 64-bit size, not a flag and a width of 64
  EXPECT_EQ(nVerifieW(L"%I64d", -(1LL << 62)), 20);
  nVerifieW(L"%'d|%Lf", 1234567, 1e4000L);
  nVerifieW(L"%y%%%F", 2.5);
  // Beyond the first try of the measurement, the buffer grows until it fits.
  EXPECT_EQ(nVerifieW(L"%I5000d", 1), 5000);
}

TEST(PrintfLength, WideTextWrittenAsMultibyteIsMeasured) {
  const char* pszAvant = std::setlocale(LC_CTYPE, nullptr);
  const std::string avant = pszAvant != nullptr ? pszAvant : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
  EXPECT_EQ(nVerifieA("%ls", L"\x00E9\x00E9\x00E9"), 6);  // two bytes each
  EXPECT_EQ(nVerifieA("%lc", static_cast<wint_t>(0x20AC)), 3);
  std::setlocale(LC_CTYPE, avant.c_str());
}

}  // namespace
}  // namespace vj
