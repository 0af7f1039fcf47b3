#include "util/strings/InfoLocaleDefaut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <type_traits>
#include <initializer_list>
#include <string>

#include "util/platform/WinString.h"
#include "util/strings/StringCompare.h"
#include "util/strings/TableCaracteres.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

using T = CInfoLocaleDefaut;

TEST(CInfoLocaleDefaut, CaseTablesPairUp) {
  struct Case { unsigned char maj, min; };
  const Case cases[] = {{'A', 'a'}, {'Z', 'z'}, {0xC9, 0xE9}, {0xDE, 0xFE}, {0x8A, 0x9A},
                        {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, {0xC6, 0xE6}};
  for (const Case& c : cases) {
    EXPECT_EQ(T::s_byMajuscule(c.min), c.maj) << int(c.min);
    EXPECT_EQ(T::s_byMinuscule(c.maj), c.min) << int(c.maj);
  }
  for (int b : std::initializer_list<int>{0xDF, 0xB5, 0xD7, 0xF7, '1', '!'}) {  // ß µ × ÷ have no pair
    EXPECT_EQ(T::s_byMajuscule(static_cast<unsigned char>(b)), b);
    EXPECT_EQ(T::s_byMinuscule(static_cast<unsigned char>(b)), b);
  }
}

TEST(CInfoLocaleDefaut, AccentFreeUpperAgreesWithTheFastTable) {
  for (int i = 0; i < 256; ++i) {
    const unsigned char b = static_cast<unsigned char>(i);
    EXPECT_EQ(T::s_byMajuscule(T::s_bySansAccent(b)), pToNoAccentUpper_Latin1[b]) << i;
  }
}

TEST(CInfoLocaleDefaut, AlphanumericClass) {
  for (int b : std::initializer_list<int>{'0', 'a', 'Z', 0x83, 0x8A, 0x9F, 0xB2, 0xC0, 0xD6, 0xD8, 0xF6, 0xF8, 0xFF}) {
    EXPECT_TRUE(T::s_bAlphaNumerique(static_cast<unsigned char>(b))) << b;
  }
  for (int b : std::initializer_list<int>{' ', '!', '-', 0x01, 0x80, 0xA0, 0xAA, 0xB5, 0xBA, 0xD7, 0xF7}) {
    EXPECT_FALSE(T::s_bAlphaNumerique(static_cast<unsigned char>(b))) << b;
  }
}

TEST(CInfoLocaleDefaut, AlphanumericClassIsThePlatformOne) {
  for (int i = 0; i < 256; ++i) {
    const bool bBit = (pbyIsCharAlphaNumeric[i / 8] >> (i % 8)) & 1;
    EXPECT_EQ(T::s_bAlphaNumerique(static_cast<unsigned char>(i)), bBit) << i;
  }
}

TEST(CInfoLocaleDefaut, SortWeights) {
  // punctuation < digits < letters; accents and case share the letter's weight.
  EXPECT_LT(T::s_byPoids('!'), T::s_byPoids('0'));
  EXPECT_LT(T::s_byPoids('9'), T::s_byPoids('A'));
  EXPECT_EQ(T::s_byPoids('e'), T::s_byPoids('E'));
  EXPECT_EQ(T::s_byPoids(0xE9), T::s_byPoids('E'));
  EXPECT_EQ(T::s_byPoids(0xB2), T::s_byPoids('2'));
  EXPECT_LT(T::s_byPoids('A'), T::s_byPoids(0xC6));  // A < Æ < B
  EXPECT_LT(T::s_byPoids(0xC6), T::s_byPoids('B'));
  EXPECT_LT(T::s_byPoids('S'), T::s_byPoids(0xDF));  // S < ß < T
  EXPECT_LT(T::s_byPoids(0xDF), T::s_byPoids('T'));
  EXPECT_LT(T::s_byPoids(0xFF), T::s_byPoids('Z'));  // ÿ weighs as Y
  EXPECT_EQ(T::s_byPoids(0), 0);
}

TEST(CInfoLocaleDefaut, CompareTable) {
  CInfoLocaleDefaut loc;
  struct Case { unsigned int flags; const char* a; const char* b; int expected; };
  const Case cases[] = {
      {0, "abc", "abc", 0},
      {0, "abc", "abd", -1},
      {0, "ab", "abc", -1},
      {0, "B", "a", -1},                          // code order: capitals first
      {0x20000000, "B", "a", 1},                  // weights: a before B
      {0x20000000, "a", "A", -1},                 // lower case first
      {0x20000001, "a", "A", 0},
      {1, "abc", "ABC", 0},
      {0, "\xE9l\xE8ve", "eleve", 1},
      {2, "\xE9l\xE8ve", "eleve", 0},
      {3, "\xC9l\xE8ve", "eleve", 0},
      {0x20000000, "\xE9t\xE9", "ete", 1},         // the plain letter first
      {0x20000000, "\xE9t\xE9", "etz", -1},        // accents only break ties
      {0x20000002, "\xE9t\xE9", "ete", 0},
      {4, "a-b c", "abc", 0},
      {0x20000004, "a.b", "ab", 0},
      {0x20000000, "a10", "a9", -1},
      {0x20000000, "", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loc.vnCompareString(1036, c.flags, c.a, -1, c.b, -1), c.expected)
        << c.a << " / " << c.b << " flags " << std::hex << c.flags;
  }
}

TEST(CInfoLocaleDefaut, CompareWideAndLengths) {
  CInfoLocaleDefaut loc;
  EXPECT_EQ(loc.vnCompareString(1024, 3, L"\x00C9l\x00E8ve", -1, L"ELEVE", -1), 0);
  EXPECT_EQ(loc.vnCompareString(0, 0x20000000, L"\x0160", -1, L"T", -1), -1);  // Š weighs as S
  EXPECT_EQ(loc.vnCompareString(0, 0x20000000, L"\x03B1", -1, L"z", -1), 1);   // outside 1252: after
  EXPECT_EQ(loc.vnCompareString(0, 0xA0000001, L"\x0153", -1, L"\x0152", -1), 0);  // œ Œ
  EXPECT_EQ(loc.vnCompareString(1036, 0, "abcX", 3, "abcY", 3), 0);
  EXPECT_EQ(loc.vnCompareString(1036, 0, L"ab", 2, L"abc", 3), -1);
  EXPECT_EQ(loc.vnCompareString(1036, 0, nullptr, 0, "", -1), 0);
}

// Texts that begin alike: the answer is the one of what follows, at every
// level, with the characters the flags drop skipped on both sides.
TEST(CInfoLocaleDefaut, TextsBeginningAlikeCompareByWhatFollows) {
  CInfoLocaleDefaut loc;
  struct Case { unsigned int flags; const wchar_t* a; const wchar_t* b; int expected; };
  const Case cases[] = {
      {0x20000000, L"abcdef", L"abcdeg", -1},
      {0x20000000, L"abcdef", L"abcdef", 0},
      {0x20000000, L"abcdef", L"abcde", 1},
      {0x20000000, L"xx\x00E9t\x00E9", L"xxete", 1},    // accents break the tie
      {0x20000000, L"xx\x00E9t\x00E9", L"xxetz", -1},
      {0x20000002, L"xx\x00E9t\x00E9", L"xxete", 0},
      {0x20000000, L"abcA", L"abca", 1},                 // then case: lower first
      {0x20000001, L"abcA", L"abca", 0},
      {0x20000000, L"abB", L"aba", 1},                    // weights: a before B
      {0, L"abB", L"aba", -1},                            // code order
      {0x20000004, L"ab-.c", L"ab.c", 0},                // symbols dropped on both sides
      {0x20000004, L"a-b", L"a-", 1},
      {4, L"ab--", L"ab", 0},
      {4, L"ab-x", L"ab--y", -1},
      {0x20000000, L"abc\x0160", L"abcT", -1},           // Š weighs as S
      {0x20000000, L"abc\x03B1", L"abcz", 1},            // outside 1252: after
      {0x20000000, L"a\x0080", L"a\x20AC", 1},           // a C1 control is none of the tables
      {1, L"ab\x00E9", L"AB\x00C9", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loc.vnCompareString(1036, c.flags, c.a, -1, c.b, -1), c.expected)
        << std::hex << c.flags << " " << static_cast<int>(c.a[std::wcslen(c.a) - 1]);
    EXPECT_EQ(loc.vnCompareString(1036, c.flags, c.b, -1, c.a, -1), -c.expected) << std::hex << c.flags;
  }
  // The 8-bit texts the same, with their lengths given.
  EXPECT_EQ(loc.vnCompareString(1036, 0x20000000, "xx\xE9t\xE9", 5, "xxete", 5), 1);
  EXPECT_EQ(loc.vnCompareString(1036, 0x20000004, "ab-.cX", 5, "ab.cY", 4), 0);
  EXPECT_EQ(loc.vnCompareString(1036, 0, "abcX", 4, "abcY", 3), 1);
}

// The comparison's shortcuts (the common beginning left out, the first
// difference of ASCII characters of different weights deciding, the code
// order's walk of ASCII texts) against the levels' walk from the start,
// over every pair of a table of texts that differ first by letters of both
// cases, digits, symbols, accented and non-1252 characters, at every flag
// of the comparison.
TEST(CInfoLocaleDefaut, ShortcutsAnswerAsTheLevelsDo) {
  CInfoLocaleDefaut loc;
  const wchar_t* const tabTexte[] = {
      L"",       L"a",       L"A",        L"b",         L"B",       L"z",      L"abcdef",  L"abcdeg",   L"abcdeF",
      L"abcde",  L"abcde1",  L"abcde-",   L"abcde ",    L"ab-cd",   L"abcd",   L"ABCDEF",  L"abc\x00E9", L"abce",
      L"abcE",   L"abc\x00C9", L"abc\x0160", L"abcS",    L"abcT",    L"abc\x03B1", L"abc\x0080", L"abc\x20AC",
      L"9",      L"0",       L"\x00B2",   L"2",         L"!",       L"~",      L"\x00C6",  L"ae",       L"AF",
      L"\x00DF",  L"ss",      L"st",       L"\x0153",     L"oe",      L"of",     L"x\x00FF",  L"xy",       L"xY",
      // ASCII on either side of the letters' case ranges, names of a
      // statement, and characters past ASCII after an equal or a folded
      // beginning (the ASCII walk's end and its hand-over).
      L"@",      L"[",       L"`",        L"{",         L"_",       L"\x007F",  L"Id",      L"ID",       L"id_",
      L"ville",  L"VILLE",   L"villes",   L"ab\x00E9z", L"AB\x00C9Z", L"AB\x00C9z", L"ville\x4E2D", L"VILLE\x4E2D",
      L"\x00E9",  L"\x00C9",  L"e",
  };
  const unsigned int tabFlags[] = {0x20000000, 0x20000001, 0x20000002, 0x20000003, 0x20000004, 0x20000007,
                                   0xA0000000, 0,          1,          2,          3,          4};
  int nCompte = 0;
  for (unsigned int nFlags : tabFlags) {
    for (const wchar_t* a : tabTexte) {
      for (const wchar_t* b : tabTexte) {
        const long na = static_cast<long>(std::wcslen(a));
        const long nb = static_cast<long>(std::wcslen(b));
        const int nAttendu = CInfoLocaleDefaut::s_nCompareParNiveaux(nFlags, a, na, b, nb);
        EXPECT_EQ(loc.vnCompareString(1036, nFlags, a, na, b, nb), nAttendu) << std::hex << nFlags;
        EXPECT_EQ(loc.vnCompareString(1036, nFlags, a, -1, b, -1), nAttendu) << std::hex << nFlags;
        // The same texts in 8 bits where Windows-1252 holds them.
        std::string sa, sb;
        bool b1252 = true;
        for (const wchar_t* p : {a, b}) {
          std::string& s = p == a ? sa : sb;
          for (const wchar_t* q = p; *q != 0; ++q) {
            unsigned char c = 0;
            if (!STR_bIsCp1252(*q, c)) b1252 = false;
            s.push_back(static_cast<char>(c));
          }
        }
        if (!b1252) continue;
        const int nAttenduA = CInfoLocaleDefaut::s_nCompareParNiveaux(
            nFlags, sa.data(), static_cast<long>(sa.size()), sb.data(), static_cast<long>(sb.size()));
        EXPECT_EQ(loc.vnCompareString(1036, nFlags, sa.data(), static_cast<long>(sa.size()), sb.data(),
                                      static_cast<long>(sb.size())),
                  nAttenduA)
            << std::hex << nFlags << " " << sa << " " << sb;
        ++nCompte;
      }
    }
  }
  EXPECT_GT(nCompte, 1000);
  // Some answers the levels give, held by the shortcut too.
  EXPECT_EQ(loc.vnCompareString(1036, 0x20000000, L"abcdef", 6, L"abcdeg", 6), -1);
  EXPECT_EQ(loc.vnCompareString(1036, 0x20000000, L"abcdeF", 6, L"abcdeg", 6), -1);  // by weight, not by code
  EXPECT_EQ(loc.vnCompareString(1036, 0x20000000, L"abcde-", 6, L"abcde1", 6), -1);  // symbols before digits
  EXPECT_EQ(loc.vnCompareString(1036, 0x20000000, L"abcdeF", 6, L"abcdef", 6), 1);   // same weight: the case
}

TEST(CInfoLocaleDefaut, MapTable) {
  CInfoLocaleDefaut loc;
  struct Case { unsigned int flags; const char* src; const char* expected; };
  const Case cases[] = {
      {0, "Abc", "Abc"},
      {1, "\xE9t\xE9 \xFF", "\xC9T\xC9 \x9F"},
      {0x100, "\xC9T\xC9 \x8C", "\xE9t\xE9 \x9C"},
      {2, "\xC9t\xE9 \xC6", "Ete \xC6"},
      {3, "\xE9l\xE8ve", "ELEVE"},
      {4, "a, b-c!\xA0" "d", "abcd"},
      {0x800, "a\tb\r\nc \xA0" "d-e", "abcd-e"},
  };
  for (const Case& c : cases) {
    char out[32];
    const int n = loc.vnMapString(1036, c.flags, out, sizeof out, c.src, -1);
    EXPECT_STREQ(out, c.expected) << std::hex << c.flags;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    // Without a destination: the size needed, the terminator counted.
    EXPECT_EQ(loc.vnMapString(1036, c.flags, static_cast<char*>(nullptr), 0, c.src, -1), n + 1);
  }
}

TEST(CInfoLocaleDefaut, MapWideCutsAndMeasures) {
  CInfoLocaleDefaut loc;
  wchar_t out[4];
  EXPECT_EQ(loc.vnMapString(1024, 1, out, 4, L"\x00E9t\x00E9s", -1), 3);
  EXPECT_STREQ(out, L"\x00C9T\x00C9");
  EXPECT_EQ(loc.vnMapString(1024, 1, static_cast<wchar_t*>(nullptr), 0, L"\x00E9t\x00E9s", -1), 4);
  EXPECT_EQ(loc.vnMapString(1024, 3, out, 4, L"\x0161\x03B1", 2), 2);  // š -> S; α left alone
  EXPECT_STREQ(out, L"S\x03B1");
}

// The text mapped by pieces short enough to be mapped one character at a
// time, put end to end.
template <class T>
std::basic_string<T> sParMorceaux(CInfoLocaleDefaut& loc, unsigned int nFlags, const std::basic_string<T>& s) {
  std::basic_string<T> r;
  for (std::size_t i = 0; i < s.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, s.size() - i);
    T tab[101];
    const int nMappe = loc.vnMapString(1036, nFlags, tab, 101, s.data() + i, static_cast<long>(n));
    r.append(tab, static_cast<std::size_t>(nMappe));
  }
  return r;
}

TEST(CInfoLocaleDefaut, LongTextsMapAsTheirShortPiecesDo) {
  // Long texts map through a table of every byte's mapping; the characters
  // that are not their own byte go the general way.
  CInfoLocaleDefaut loc;
  const wchar_t tabW[] = {L'a',   L'Z',   L'5',   L' ',   L'\t',  L',',   0xA0,   0xE9,    0xC9, 0xFF, 0xDF,
                          0xB5,   0xD7,   0x20AC, 0x0160, 0x0153, 0x0178, 0x0081, 0x03B1, 0x4E2D, 0,
                          static_cast<wchar_t>(-5)};
  std::wstring sW;
  std::string sA;
  for (int i = 0; i < 1000; ++i) sW += tabW[(i * 7) % std::size(tabW)];
  for (int i = 0; i < 1000; ++i) sA += static_cast<char>((i * 37) & 0xFF);
  for (unsigned int nFlags : {0u, 1u, 2u, 3u, 0x100u, 0x102u, 4u, 0x800u, 0x801u}) {
    auto Verifie = [&](const auto& s) {
      using T = typename std::decay_t<decltype(s)>::value_type;
      const std::basic_string<T> sAttendu = sParMorceaux(loc, nFlags, s);
      std::basic_string<T> sTout(s.size() + 1, T('?'));
      const int n = loc.vnMapString(1036, nFlags, sTout.data(), static_cast<unsigned long>(sTout.size()), s.data(),
                                    static_cast<long>(s.size()));
      EXPECT_EQ(sTout.substr(0, static_cast<std::size_t>(n)), sAttendu) << std::hex << nFlags;
      EXPECT_EQ(sTout[static_cast<std::size_t>(n)], T(0));
      // Measured, and cut to a smaller destination.
      EXPECT_EQ(loc.vnMapString(1036, nFlags, static_cast<T*>(nullptr), 0, s.data(), static_cast<long>(s.size())),
                n + (sizeof(T) == 1 ? 1 : 0));
      T tabCourt[301];
      const int nCourt = loc.vnMapString(1036, nFlags, tabCourt, 301, s.data(), static_cast<long>(s.size()));
      EXPECT_EQ(std::basic_string<T>(tabCourt, static_cast<std::size_t>(nCourt)), sAttendu.substr(0, 300));
    };
    Verifie(sW);
    Verifie(sA);
  }
}

// Sort keys are made of the weights of the LCID's character table, those of
// the keys stored in files: lower case just before its capital.
TEST(CInfoLocaleDefaut, SortKeyOneWeightPerCharacterThenZeros) {
  CInfoLocaleDefaut loc;
  char key[6];
  std::memset(key, 0x55, sizeof key);
  loc.vCalcSortKey(1036, key, sizeof key, "b!A", -1);
  EXPECT_EQ(static_cast<unsigned char>(key[0]), 148);
  EXPECT_EQ(static_cast<unsigned char>(key[1]), gstCharTabLatin1.tabTri[int{'!'}].byPoids);
  EXPECT_EQ(static_cast<unsigned char>(key[2]), 132);
  EXPECT_EQ(std::string(key + 3, 3), std::string(3, '\0'));
  loc.vCalcSortKey(1036, key, 2, "abcdef", 4);  // at most the size
  EXPECT_EQ(static_cast<unsigned char>(key[1]), 148);
  EXPECT_EQ(static_cast<unsigned char>(key[2]), 132);  // untouched beyond the size
  // Under the language of another alphabet, the weights of its table.
  loc.vCalcSortKey(1049, key, 1, "\xE0", 1);
  EXPECT_EQ(static_cast<unsigned char>(key[0]), pstGetCharTabForLCID(1049)->tabTri[0xE0].byPoids);
}

}  // namespace
}  // namespace vj
