#include "util/platform/WinFormatMessage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vj {
namespace {

// FormatMessageWin over a va_list made of the extra arguments.
unsigned Win(unsigned flags, const wchar_t* pattern, wchar_t* buffer, unsigned size, ...) {
  va_list args;
  va_start(args, size);
  const unsigned r = FormatMessageWin(flags, pattern, 0, 0, buffer, size, &args);
  va_end(args);
  return r;
}

// The same with FORMAT_MESSAGE_ALLOCATE_BUFFER: the allocated text, or
// "<échec errno>".
std::wstring WinAlloue(unsigned flags, const wchar_t* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  wchar_t* texte = nullptr;
  errno = 0;
  const unsigned r = FormatMessageWin(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, pattern, 0, 0,
                                      reinterpret_cast<wchar_t*>(&texte), 0, &args);
  va_end(args);
  if (r == 0 && errno != 0) return L"<échec " + std::to_wstring(errno) + L">";
  std::wstring s(texte);
  EXPECT_EQ(r, s.size());
  std::free(texte);
  return s;
}

constexpr unsigned kChaine = FORMAT_MESSAGE_FROM_STRING;

TEST(FormatMessageWin, InsertsAndEscapes) {
  struct Cas {
    std::wstring attendu;
    std::wstring (*appel)();
  };
  const Cas cas[] = {
      {L"un et deux", [] { return WinAlloue(kChaine, L"%1 et %2", L"un", L"deux"); }},
      {L"n=42", [] { return WinAlloue(kChaine, L"n=%1!d!", 42); }},
      {L"[   7|ab]", [] { return WinAlloue(kChaine, L"[%1!4d!|%2!S!]", 7, "ab"); }},
      {L"deux un deux", [] { return WinAlloue(kChaine, L"%2 %1 %2", L"un", L"deux"); }},
      {L"  Bi Bob", [] { return WinAlloue(kChaine, L"%1!*.*s! %4", 4, 2, L"Bill", L"Bob"); }},
      {L"3.14", [] { return WinAlloue(kChaine, L"%1!.2f!", 3.14159); }},
      {L"abc", [] { return WinAlloue(kChaine, L"abc%0def"); }},
      {L"a\r\nb\rc\td e", [] { return WinAlloue(kChaine, L"a%nb%rc%td%be"); }},
      {L"100% sur! x.", [] { return WinAlloue(kChaine, L"100%% sur%! x%."); }},
      {L"l1\r\nl2\r\nl3\r\nl4", [] { return WinAlloue(kChaine, L"l1\nl2\r\nl3\n\rl4"); }},
      {L"l1 l2", [] { return WinAlloue(kChaine | 0xFF, L"l1\r\nl2"); }},
      {L"<échec 22>", [] { return WinAlloue(kChaine, L"fin %"); }},
      {L"<échec 22>", [] { return WinAlloue(kChaine, L"%123"); }},
      {L"<échec 22>", [] { return WinAlloue(kChaine, L"%1!d", 1); }},
      {L"<échec 22>", [] { return WinAlloue(kChaine, L"%1!*.*.*d!", 1, 2, 3, 4); }},
      {L"<échec 22>", [] { return WinAlloue(kChaine, L"%1!0123456789012345678901234567890d!", 1); }},
      {L"<échec 22>", [] { return WinAlloue(FORMAT_MESSAGE_FROM_HMODULE | kChaine, L"x"); }},
      {L"<échec 22>", [] { return WinAlloue(0, L"x"); }},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.appel(), c.attendu);
}

// Each argument is read with the type its insert names, whatever the order
// in which the inserts take them: a double before an int, a long double, a
// 64-bit integer, the int of a '*'.
TEST(FormatMessageWin, ArgumentsReadWithTheirTypes) {
  struct Cas {
    std::wstring attendu;
    std::wstring (*appel)();
  };
  const Cas cas[] = {
      {L"7 2.5", [] { return WinAlloue(kChaine, L"%2!d! %1!.1f!", 2.5, 7); }},
      {L"x=-5 y=0.25 z=mot", [] { return WinAlloue(kChaine, L"x=%3!d! y=%2!.2f! z=%1", L"mot", 0.25, -5); }},
      {L"1.25", [] { return WinAlloue(kChaine, L"%1!.2Lf!", 1.25L); }},
      {L"1099511627776 3", [] { return WinAlloue(kChaine, L"%1!lld! %2!d!", 1LL << 40, 3); }},
      {L"1099511627776 3 -2", [] { return WinAlloue(kChaine, L"%1!I64d! %2!I32d! %3!d!", 1LL << 40, 3, -2); }},
      {L"18446744073709551615", [] { return WinAlloue(kChaine, L"%1!lu!", ~0UL); }},
      {L"[   42] 9", [] { return WinAlloue(kChaine, L"[%1!*d!] %3!d!", 5, 42, 9); }},
      {L"\u00e9t\u00e9", [] { return WinAlloue(kChaine, L"%1!c!t%1!c!", L'\u00e9'); }},
      {L"deux un", [] { return WinAlloue(kChaine, L"%2 %1", L"un", L"deux"); }},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.appel(), c.attendu);
}

TEST(FormatMessageWin, IgnoreInsertsCopiesThem) {
  const wchar_t* pattern = L"%1 et %2!d! puis %12!-10s! fin";
  EXPECT_EQ(WinAlloue(kChaine | FORMAT_MESSAGE_IGNORE_INSERTS, pattern), pattern);
  EXPECT_EQ(WinAlloue(kChaine | FORMAT_MESSAGE_IGNORE_INSERTS, L"a%%b%n"), L"a%%b\r\n");
}

TEST(FormatMessageWin, ArgumentArray) {
  const u64 args[] = {reinterpret_cast<u64>(L"mot"), 12, std::bit_cast<u64>(2.5)};
  wchar_t* texte = nullptr;
  const unsigned r = FormatMessageWin(kChaine | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                      L"%1 %2!03d! %3!.1f!", 0, 0, reinterpret_cast<wchar_t*>(&texte), 0,
                                      reinterpret_cast<va_list*>(const_cast<u64*>(args)));
  ASSERT_NE(texte, nullptr);
  EXPECT_STREQ(texte, L"mot 012 2.5");
  EXPECT_EQ(r, 11u);
  std::free(texte);
}

TEST(FormatMessageWin, InsertsWithoutArgumentsAreRefused) {
  wchar_t b[16];
  errno = 0;
  EXPECT_EQ(FormatMessageWin(kChaine, L"%1", 0, 0, b, 16, nullptr), 0u);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(FormatMessageWin(kChaine, L"sans insert", 0, 0, b, 16, nullptr), 11u);
  EXPECT_STREQ(b, L"sans insert");
}

TEST(FormatMessageWin, LinesBrokenAtTheMaximumWidth) {
  struct Cas {
    const wchar_t* pattern;
    const wchar_t* attendu;
  };
  const Cas cas[] = {
      {L"le chat dort sur le mur du jardin", L"le chat\r\ndort sur\r\nle mur du\r\njardin"},
      {L"abcdefghijklmnopqrstuvwxyz", L"abcdefghij\r\nklmnopqrst\r\nuvwxyz"},
      {L"ab cdefghijklmnop", L"ab\r\ncdefghijkl\r\nmnop"},
      {L"123456789 x", L"123456789\r\nx"},
      {L"aaa%nbbbbbbbbb ccc", L"aaa\r\nbbbbbbbbb\r\nccc"},
      {L"un\r\ndeux trois quatre", L"un deux\r\ntrois\r\nquatre"},
      {L"ab%tcd efgh", L"ab\r\ncd efgh"},  // %t moves to column 8, then counts itself
      {L"abcd efgh ijkl", L"abcd efgh\r\nijkl"},
  };
  for (const Cas& c : cas) {
    wchar_t b[128];
    const unsigned r = Win(kChaine | 10, c.pattern, b, 128);
    EXPECT_STREQ(b, c.attendu) << c.pattern;
    EXPECT_EQ(r, std::wcslen(c.attendu));
    // No line is longer than 10 characters.
    for (const wchar_t* p = b; *p != L'\0';) {
      const wchar_t* fin = std::wcsstr(p, L"\r\n");
      const std::size_t n = fin != nullptr ? static_cast<std::size_t>(fin - p) : std::wcslen(p);
      EXPECT_LE(n, 10u) << c.pattern;
      p = fin != nullptr ? fin + 2 : p + n;
    }
  }
}

TEST(FormatMessageWin, BlanksOfAnInsertAreNoBreakPoints) {
  wchar_t b[64];
  EXPECT_EQ(Win(kChaine | 10, L"%1 x", b, 64, L"aaaa bbbbbb"), 15u);
  EXPECT_STREQ(b, L"aaaa bbbbb\r\nb x");
  EXPECT_EQ(Win(kChaine | 0xFF, L"un\ndeux trois quatre cinq", b, 64), 25u);  // no wrapping at 0xFF
  EXPECT_STREQ(b, L"un deux trois quatre cinq");
}

TEST(FormatMessageWin, TextTooLongForTheBuffer) {
  wchar_t b[8];
  errno = 0;
  EXPECT_EQ(Win(kChaine, L"%1 et la suite", b, 8, L"debut"), 7u);
  EXPECT_EQ(errno, EOVERFLOW);
  EXPECT_STREQ(b, L"debut e");
  errno = 0;
  EXPECT_EQ(Win(kChaine, L"x%1", b, 8, L"0123456789"), 7u);
  EXPECT_EQ(errno, EOVERFLOW);
  EXPECT_STREQ(b, L"x012345");
}

TEST(FormatMessageWin, FromTheSystem) {
  const std::string c(std::strerror(ENOENT));
  const std::wstring attendu(c.begin(), c.end());
  wchar_t* texte = nullptr;
  ASSERT_EQ(FormatMessageWin(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ENOENT, 0,
                             reinterpret_cast<wchar_t*>(&texte), 0, nullptr),
            attendu.size());
  EXPECT_EQ(std::wstring(texte), attendu);
  std::free(texte);
  wchar_t b[5];
  EXPECT_EQ(FormatMessageWin(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ENOENT, 0, b, 5, nullptr), 4u);
  EXPECT_EQ(std::wstring(b), attendu.substr(0, 4));
}

unsigned MessageW(unsigned flags, const wchar_t* pattern, wchar_t* buffer, unsigned size, ...) {
  va_list args;
  va_start(args, size);
  const unsigned r = FormatMessageW(flags, pattern, 0, 0, buffer, size, &args);
  va_end(args);
  return r;
}

unsigned MessageA(unsigned flags, const char* pattern, char* buffer, unsigned size, ...) {
  va_list args;
  va_start(args, size);
  const unsigned r = FormatMessageA(flags, pattern, 0, 0, buffer, size, &args);
  va_end(args);
  return r;
}

TEST(FormatMessage, PrintfConventions) {
  wchar_t b[16];
  EXPECT_EQ(MessageW(0, L"%s=%d", b, 16, L"k", 9), 3u);
  EXPECT_STREQ(b, L"k=9");
  EXPECT_EQ(MessageW(0, L"%s", b, 4, L"trop long"), 0u);

  wchar_t* w = nullptr;
  EXPECT_EQ(MessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER, L"<%S>", reinterpret_cast<wchar_t*>(&w), 100, "oct"), 5u);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w, L"<oct>");
  std::free(w);

  char a[16];
  EXPECT_EQ(MessageA(0, "%s-%d", a, 16, "x", 3), 3u);
  EXPECT_STREQ(a, "x-3");
  errno = 0;
  EXPECT_EQ(MessageA(0, "%s", a, 4, "trop long"), 0u);  // cut is a failure
  EXPECT_EQ(errno, EOVERFLOW);
  char* p = nullptr;
  EXPECT_EQ(MessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER, "[%s]", reinterpret_cast<char*>(&p), 0, "z"), 3u);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "[z]");
  std::free(p);

  char grand[128];
  errno = ENOENT;
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0, 0, grand, 128, nullptr),
            std::strlen(std::strerror(ENOENT)));
  EXPECT_STREQ(grand, std::strerror(ENOENT));
}

}  // namespace
}  // namespace vj
