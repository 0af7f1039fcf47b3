#include "util/platform/WinPrintf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "util/platform/WinFormatMessage.h"

namespace vj {
namespace {

int Aswprintf(wchar_t** resultat, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = vaswprintf(resultat, format, args);
  va_end(args);
  return r;
}

TEST(WinPrintf, ConvertsEveryStringDirective) {
  struct Cas {
    const wchar_t* windows;
    const wchar_t* unix;
  };
  const Cas cas[] = {
      {L"%s=%d", L"%ls=%d"},
      {L"%S and %hs", L"%s and %s"},
      {L"%-10s|%.3s|%10s", L"%-10ls|%.3ls|%10ls"},
      {L"%*s %-*.*s", L"%*ls %-*.*ls"},
      {L"%2$s %1$S", L"%2$ls %1$s"},
      {L"%ls %lS %hS", L"%ls %ls %s"},
      {L"%%s 100%%", L"%%s 100%%"},
      {L"%c%C%5.2f%lld%x", L"%lc%C%5.2f%lld%x"},
      {L"%I64d %-8I64u %08I64X %I32d %.3I32x", L"%lld %-8llu %08llX %d %.3x"},
      {L"%I64s %I %Id %I6d", L"%lls %I %Id %I6d"},
      {L"%", L"%"},
      {L"plain", L"plain"},
  };
  for (const Cas& c : cas) {
    wchar_t out[64];
    const long n = _ConvertFormatWindowsToUnix(c.windows, out, 64);
    EXPECT_STREQ(out, c.unix) << c.windows;
    EXPECT_EQ(n, static_cast<long>(std::wcslen(c.unix))) << c.windows;
    EXPECT_EQ(_nCalculeTailleChaineFormattageUnix(c.windows), std::wcslen(c.unix) + 1) << c.windows;
  }
  EXPECT_EQ(_nCalculeTailleChaineFormattageUnix(nullptr), 0u);
}

TEST(WinPrintf, ConversionNeverWritesPastItsSize) {
  wchar_t out[5] = {L'#', L'#', L'#', L'#', L'#'};
  EXPECT_EQ(_ConvertFormatWindowsToUnix(L"%s%s", out, 4), -1);
  EXPECT_STREQ(out, L"%ls");
  EXPECT_EQ(out[4], L'#');
}

TEST(WinPrintf, WindowsConventions) {
  struct Cas {
    std::wstring attendu;
    int (*appel)(wchar_t*);
  };
  const Cas cas[] = {
      {L"a=5", [](wchar_t* b) { return swprintfWin(b, L"%s=%d", L"a", 5); }},
      {L"octets", [](wchar_t* b) { return swprintfWin(b, L"%S", "octets"); }},
      {L"court", [](wchar_t* b) { return swprintfWin(b, L"%hs", "court"); }},
      {L"ab        |", [](wchar_t* b) { return swprintfWin(b, L"%-10s|", L"ab"); }},
      {L"abc", [](wchar_t* b) { return swprintfWin(b, L"%.3s", L"abcdef"); }},
      {L"   xy", [](wchar_t* b) { return swprintfWin(b, L"%5s", L"xy"); }},
      {L"  x", [](wchar_t* b) { return swprintfWin(b, L"%*s", 3, L"x"); }},
      {L"%s", [](wchar_t* b) { return swprintfWin(b, L"%%s"); }},
      {L"b a", [](wchar_t* b) { return swprintfWin(b, L"%2$s %1$s", L"a", L"b"); }},
      {L"é€", [](wchar_t* b) { return swprintfWin(b, L"%c%c", L'é', L'€'); }},
      {L"3.14 0x1f", [](wchar_t* b) { return swprintfWin(b, L"%.2f 0x%x", 3.14159, 31); }},
      // The Windows 64-bit and 32-bit size prefixes.
      {L"1099511627776|-5|FFFFFFFFFF", [](wchar_t* b) {
         return swprintfWin(b, L"%I64d|%I64d|%I64X", 1LL << 40, -5LL, 0xFFFFFFFFFFULL);
       }},
      {L"18446744073709551615 ", [](wchar_t* b) { return swprintfWin(b, L"%-21I64u", ~0ULL); }},
      {L"7 -1", [](wchar_t* b) { return swprintfWin(b, L"%I32d %I32d", 7, -1); }},
  };
  for (const Cas& c : cas) {
    wchar_t b[64];
    EXPECT_EQ(c.appel(b), static_cast<int>(c.attendu.size())) << c.attendu;
    EXPECT_EQ(std::wstring(b), c.attendu);
  }
}

TEST(WinPrintf, SizedFormsCutAndTerminate) {
  wchar_t b[8];
  std::wmemset(b, L'#', 8);
  EXPECT_EQ(snwprintfWin(b, 4, L"%s", L"abcde"), -1);
  EXPECT_EQ(errno, 0);
  EXPECT_STREQ(b, L"abc");
  EXPECT_EQ(b[4], L'#');

  std::wmemset(b, L'#', 8);
  EXPECT_EQ(sznwprintfWin(b, 3, L"%s", L"abcde"), -1);
  EXPECT_STREQ(b, L"abc");
  EXPECT_EQ(b[4], L'#');
  EXPECT_EQ(sznwprintfWin(b, 3, L"%d", 123), 3);
  EXPECT_STREQ(b, L"123");
  EXPECT_EQ(sznwprintfWin(b, 3, L"%d", 7), 1);
  EXPECT_STREQ(b, L"7");
  // What lies past the text's end is the caller's as it was.
  std::wmemset(b, L'#', 8);
  EXPECT_EQ(snwprintfWin(b, 6, L"%s", L"ab"), 2);
  EXPECT_EQ(std::wstring(b, 8), std::wstring(L"ab\0###", 6) + L"##");
}

unsigned FormatMessageWinListe(const wchar_t* pszMotif, wchar_t* psz, unsigned n, ...) {
  va_list args;
  va_start(args, n);
  const unsigned r = FormatMessageWin(FORMAT_MESSAGE_FROM_STRING, pszMotif, 0, 0, psz, n, &args);
  va_end(args);
  return r;
}

// The process's peak of resident memory in KiB, after a reset of it to what
// is resident now; -1 when the system does not allow it.
long nPicMemoireKo(bool bRemetAZero) {
  if (bRemetAZero) {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) return -1;
    const bool bEcrit = std::fputs("5", f) >= 0;
    if (std::fclose(f) != 0 || !bEcrit) return -1;
  }
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char sz[256];
  long n = -1;
  while (std::fgets(sz, sizeof sz, f) != nullptr) {
    if (std::sscanf(sz, "VmHWM: %ld", &n) == 1) break;
  }
  std::fclose(f);
  return n;
}

// A field of a hundred million characters cut to a short buffer: the cut
// text, as any other, without the whole text being made in memory (400 MB
// of wide characters) to tell a cut from a refusal.
TEST(WinPrintf, AWideFieldCutShortIsNotMadeWholeInMemory) {
  const long nAvant = nPicMemoireKo(true);
  if (nAvant < 0) GTEST_SKIP() << "no reset of the memory peak here";
  wchar_t b[16];
  std::wmemset(b, L'#', 16);
  errno = 0;
  EXPECT_EQ(snwprintfWin(b, 16, L"%100000000d|%s", 5, L"x"), -1);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(std::wstring(b), std::wstring(15, L' '));
  std::wmemset(b, L'#', 16);
  EXPECT_EQ(sznwprintfWin(b, 12, L"ab%-*s", 100000000, L"xyz"), -1);
  EXPECT_EQ(std::wstring(b), L"abxyz       ");
  EXPECT_EQ(b[13], L'#');
  // The same field as a message insert.
  wchar_t szMessage[32];
  errno = 0;
  EXPECT_EQ(FormatMessageWinListe(L"<%1!100000000d!>", szMessage, 32, 5), 31u);
  EXPECT_EQ(errno, EOVERFLOW);
  EXPECT_EQ(std::wstring(szMessage), L"<" + std::wstring(30, L' '));
  const long nApres = nPicMemoireKo(false);
  EXPECT_LT(nApres - nAvant, 64 * 1024) << nAvant << " KiB, then " << nApres;
}

TEST(WinPrintf, FailuresAreReportedAndLeaveAnEmptyText) {
  wchar_t b[8] = L"avant";
  EXPECT_EQ(snwprintfWin(b, 8, L"%S", "\xE9t\xE9"), -1);  // not text of the locale
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_STREQ(b, L"");
  EXPECT_EQ(snwprintfWin(b, 8, L"%lc", static_cast<wint_t>(0xFFFFFFFF)), -1);  // the C library gives no reason
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_STREQ(b, L"");
  EXPECT_EQ(snwprintfWin(b, 8, nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST(WinPrintf, LongFormatsGoThroughTheHeap) {
  std::wstring format(300, L'x');
  format += L"%s";
  std::wstring attendu(300, L'x');
  attendu += L"fin";
  std::wstring b(400, L'\0');
  EXPECT_EQ(snwprintfWin(b.data(), b.size(), format.c_str(), L"fin"), 303);
  EXPECT_EQ(std::wstring(b.c_str()), attendu);
}

TEST(WinPrintf, VaswprintfAllocatesWhatTheTextNeeds) {
  struct Cas {
    const wchar_t* format;
    const wchar_t* argument;
    std::wstring attendu;
  };
  const std::wstring grand(100000, L'z');
  const Cas cas[] = {
      {L"%s", L"abcdef", L"abcdef"},    // longer than the first attempt of 8 characters
      {L"%s", L"abc", L"abc"},          // fits the first attempt
      {L"<%s>", grand.c_str(), L"<" + grand + L">"},
      {L"", L"", L""},
  };
  for (const Cas& c : cas) {
    wchar_t* r = nullptr;
    EXPECT_EQ(Aswprintf(&r, c.format, c.argument), static_cast<int>(c.attendu.size()));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::wstring(r), c.attendu);
    std::free(r);
  }
}

TEST(WinPrintf, VaswprintfReusesTheCallersBlockAndHandlesFailures) {
  auto* r = static_cast<wchar_t*>(std::malloc(4 * sizeof(wchar_t)));
  EXPECT_EQ(Aswprintf(&r, L"%d-%d", 12, 34), 5);
  EXPECT_STREQ(r, L"12-34");
  // A text that cannot be encoded gives the format itself.
  EXPECT_EQ(Aswprintf(&r, L"x%Sy", "\xE9"), 4);
  EXPECT_STREQ(r, L"x%Sy");
  EXPECT_EQ(Aswprintf(&r, L"%lc", static_cast<wint_t>(0xFFFFFFFF)), 3);
  EXPECT_STREQ(r, L"%lc");
  // A bad format fails instead of growing for ever.
  EXPECT_EQ(Aswprintf(&r, L"abc%"), -1);
  EXPECT_EQ(errno, EINVAL);
  std::free(r);
}

}  // namespace
}  // namespace vj
