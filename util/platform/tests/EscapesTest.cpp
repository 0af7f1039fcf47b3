/*
 * Checks the text functions that escape quotes, backslashes and wildcards, take escapes out again,
 * or rewrite escaped wildcards with other delimiters. Tables of source and expected text run
 * through the narrow and wide versions, so that both keep the same rules. Escape writes into a
 * buffer supplied by the caller, the purges shorten a text in place, and the functions that return
 * a pointer allocate a result which the tests release with std::free. A last test repeats the
 * calls on random texts.
 */
#include "util/platform/Escapes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vj {
namespace {

// The switches in the order Escape takes them, f[0] being its first flag. Those left out of an
// initialiser are false, so {{false, true}} turns on the second alone.
struct STFlags {
  bool f[8];
};
constexpr STFlags kTous = {{true, true, true, true, true, true, true, true}};
constexpr STFlags kJokers = {{false, false, false, true, true, false, false, false}};       // f4 f5
// The seventh flag acts on a _ that already has its escape: a!_b becomes a!!_b, where kJokers
// leaves it alone.
constexpr STFlags kJokersEtReEsc = {{false, false, false, false, true, false, true, false}};  // f5 f7

std::string Escape8(const std::string& s, const STFlags& f, char q, char c) {
  // The 'x' filling leaves no zero in the buffer, so the result ends in the right place only if
  // Escape writes the terminator itself. An empty source still gets the one place that needs.
  std::vector<char> sortie(2 * s.size() + 1, 'x');
  Escape(s.c_str(), sortie.data(), f.f[0], f.f[1], f.f[2], f.f[3], f.f[4], f.f[5], f.f[6], f.f[7], q, c);
  return sortie.data();
}

std::wstring EscapeLarge(const std::wstring& s, const STFlags& f, wchar_t q, wchar_t c) {
  std::vector<wchar_t> sortie(2 * s.size() + 1, L'x');
  Escape(s.c_str(), sortie.data(), f.f[0], f.f[1], f.f[2], f.f[3], f.f[4], f.f[5], f.f[6], f.f[7], q, c);
  return sortie.data();
}

std::wstring Large(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST(Escapes, EscapeRules) {
  const STFlags kAucun = {};
  const STFlags kF1 = {{true}};
  const STFlags kF2 = {{false, true}};
  const STFlags kF3 = {{false, false, true}};
  const STFlags kF3F8 = {{false, false, true, false, false, false, false, true}};
  const STFlags kF4F6 = {{false, false, false, true, false, true}};
  const STFlags kF3F4F6 = {{false, false, true, true, false, true}};
  // q goes before an apostrophe, a backslash is doubled by itself, and c goes before the
  // wildcards. With c = !, flags 4 and 6 turn !% into !!%; flag 3 doubles the existing escape as
  // well and gives !!!%. A pair !! counts as one unit: flag 3 leaves it, flag 8 makes it !!!!.
  const struct {
    const char* pszSource;
    STFlags f;
    char q, c;
    const char* pszAttendu;
  } cas[] = {
      {"O'Brien 100%", kTous, '\\', '\\', "O\\'Brien 100\\%"},
      {"a_b%", kJokers, '\'', '!', "a!_b!%"},
      {"a!_b", kJokers, '\'', '!', "a!_b"},          // already escaped
      {"a!_b", kJokersEtReEsc, '\'', '!', "a!!_b"},
      {"it's", kF1, '\'', '!', "it''s"},
      {"it's", kAucun, '\'', '!', "it's"},
      {"a\\b", kF2, '\'', '!', "a\\\\b"},
      {"a\\b", kAucun, '\'', '!', "a\\b"},
      {"a!b", kAucun, '\'', '!', "a!b"},
      {"a!b", kF3, '\'', '!', "a!!b"},
      {"a!", kF3, '\'', '!', "a!!"},                 // at the end: "anything else"
      {"a!!b", kAucun, '\'', '!', "a!!b"},
      {"a!!b", kF3, '\'', '!', "a!!b"},
      {"a!!b", kF3F8, '\'', '!', "a!!!!b"},
      {"!%", kAucun, '\'', '!', "!%"},
      {"!%", kF4F6, '\'', '!', "!!%"},
      {"!%", kF3F4F6, '\'', '!', "!!!%"},
      {"100%", kAucun, '\'', '!', "100%"},
      {"a'b", kTous, '\'', '\'', "a''b"},            // the escape character is an apostrophe: rule 1
      {"a\\%", kTous, '\'', '\\', "a\\\\\\%"},        // a backslash escape: rule 2 before rule 3
      {"", kTous, '\'', '!', ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Escape8(c.pszSource, c.f, c.q, c.c), c.pszAttendu) << c.pszSource;
    EXPECT_EQ(EscapeLarge(Large(c.pszSource), c.f, static_cast<wchar_t>(c.q), static_cast<wchar_t>(c.c)),
              Large(c.pszAttendu))
        << c.pszSource;
    char* psz = pszEscape(c.pszSource, c.f.f[0], c.f.f[1], c.f.f[2], c.f.f[3], c.f.f[4], c.f.f[5], c.f.f[6],
                          c.f.f[7], c.q, c.c);
    EXPECT_STREQ(psz, c.pszAttendu);
    std::free(psz);
  }
}

TEST(Escapes, OutputStaysWithinTwiceTheSource) {
  // The worst cases of every rule, one after the other.
  const std::string source = "!_!%!!!x''\\%_";
  // Thirteen characters, so the bound is 26. By the rules of the table above, !_, !% and !! take
  // four each, !x three and the other five characters two each: 25.
  const std::string sortie = Escape8(source, kTous, '\'', '!');
  EXPECT_LE(sortie.size(), 2 * source.size());
  wchar_t* psz = pszEscape(static_cast<const wchar_t*>(nullptr), 1, 1, 1, 1, 1, 1, 1, 1, L'\'', L'!');
  EXPECT_STREQ(psz, L"");
  std::free(psz);
}

// The purges read a pair as one unit: !!%x! gives !%x!, since !! yields one ! and the last !, with
// nothing after it, stays. PurgeQuote removes a backslash before an apostrophe only when its flag
// is 1. It works from the end, so in \'' the two apostrophes pair first and the backslash stays.
TEST(Escapes, Purges) {
  const struct {
    void (*pfn8)(char*);
    void (*pfnLarge)(wchar_t*);
    const char* pszSource;
    const char* pszAttendu;
  } cas[] = {
      {[](char* p) { PurgeEscape(p, '!'); }, [](wchar_t* p) { PurgeEscape(p, L'!'); }, "a!_b!%c!!d", "a_b%c!d"},
      {[](char* p) { PurgeEscape(p, '!'); }, [](wchar_t* p) { PurgeEscape(p, L'!'); }, "!!%x!", "!%x!"},
      {[](char* p) { PurgeEscapeEscape(p, '!'); }, [](wchar_t* p) { PurgeEscapeEscape(p, L'!'); }, "a!!!!b", "a!!b"},
      {[](char* p) { PurgeEscapeEscape(p, '!'); }, [](wchar_t* p) { PurgeEscapeEscape(p, L'!'); }, "a!!!b", "a!!b"},
      {PurgeDoubleQuote, PurgeDoubleQuote, "\"\"\"", "\"\""},
      {PurgeDoubleQuote, PurgeDoubleQuote, "\"\"\"\"", "\"\""},
      {PurgeDoubleQuote, PurgeDoubleQuote, "\"", "\""},
      {PurgeDoubleQuote, PurgeDoubleQuote, "a\"\"b\"c", "a\"b\"c"},
      {[](char* p) { PurgeQuote(p, 1); }, [](wchar_t* p) { PurgeQuote(p, 1); }, "it\\'s", "it's"},
      {[](char* p) { PurgeQuote(p, 0); }, [](wchar_t* p) { PurgeQuote(p, 0); }, "it\\'s", "it\\'s"},
      {[](char* p) { PurgeQuote(p, 0); }, [](wchar_t* p) { PurgeQuote(p, 0); }, "'''", "''"},
      // From the end: the last apostrophe takes the backslash, then the first
      // two pair.
      {[](char* p) { PurgeQuote(p, 1); }, [](wchar_t* p) { PurgeQuote(p, 1); }, "''\\'", "''"},
      {[](char* p) { PurgeQuote(p, 1); }, [](wchar_t* p) { PurgeQuote(p, 1); }, "\\''", "\\'"},
      {PurgeEscapeBackSlash, PurgeEscapeBackSlash, "a\\\\b\\'c''", "a\\b'c'"},
      {PurgeEscapeBackSlash, PurgeEscapeBackSlash, "\\\\\\'", "\\'"},  // the pair becomes one, the third goes before the apostrophe
  };
  for (const auto& c : cas) {
    std::string s = c.pszSource;
    // The purge moves the terminator but the std::string keeps its old size, so the comparison
    // goes through c_str(); comparing s itself would count the leftover characters.
    c.pfn8(s.data());
    EXPECT_STREQ(s.c_str(), c.pszAttendu) << c.pszSource;
    std::wstring w = Large(c.pszSource);
    c.pfnLarge(w.data());
    EXPECT_STREQ(w.c_str(), Large(c.pszAttendu).c_str()) << c.pszSource;
  }
}

TEST(Escapes, ChangeEscapeRewritesEscapedWildcards) {
  // Only an escaped wildcard takes the delimiters; a bare one is copied. In \\% the two
  // backslashes make one escaped backslash, so a single one is left and the % counts as bare.
  const struct {
    const char* pszSource;
    const char* pszAttendu;
  } cas[] = {
      {"100\\%", "100[%]"},
      {"\\%", "[%]"},
      {"a\\_b", "a[_]b"},
      {"\\\\%", "\\%"},
      {"a\\b", "a\\b"},
      {"a\\", "a\\"},
      {"50% a_b", "50% a_b"},
      {"\\%\\%\\_", "[%][%][_]"},
      {"", ""},
  };
  for (const auto& c : cas) {
    char sz[64];
    ChangeEscape(c.pszSource, sz, "%", "[", "]", "_", "[", "]", '\\');
    EXPECT_STREQ(sz, c.pszAttendu) << c.pszSource;
    // Exactly sized: every escaped wildcard grows from 2 characters to 3.
    char* psz = pszChangeEscape(c.pszSource, "%", "[", "]", "_", "[", "]", '\\');
    EXPECT_STREQ(psz, c.pszAttendu);
    std::free(psz);
    wchar_t* pszLarge = pszChangeEscape(Large(c.pszSource).c_str(), L"%", L"[", L"]", L"_", L"[", L"]", L'\\');
    EXPECT_STREQ(pszLarge, Large(c.pszAttendu).c_str());
    std::free(pszLarge);
  }
  // A null delimiter adds nothing: !% becomes * alone, and !_ becomes << followed by ?.
  char* psz = pszChangeEscape("a!%b!_", "*", nullptr, nullptr, "?", "<<", nullptr, '!');
  EXPECT_STREQ(psz, "a*b<<?");
  std::free(psz);
}

TEST(EscapesAuHasard, TheOutputFitsTwiceTheSourceAndPurgingUndoesTheWildcards) {
  // Every flag combination over texts of the meaningful characters: Escape
  // stays within twice the source plus one (the buffer is exactly that, so
  // the sanitizer sees any overrun), pszEscape gives the same text, the
  // purges and pszChangeEscape run in place or in their own room, and
  // escaping only the wildcards then purging gives the source back.
  std::mt19937 g(3);
  const char alphabet[] = "ab'\\%_!\"";
  std::uniform_int_distribution<int> l(0, 8), c(0, 7), f(0, 255), e(0, 3);
  for (int it = 0; it < 50000; ++it) {
    std::string s(static_cast<std::size_t>(l(g)), 'a');
    for (auto& ch : s) ch = alphabet[c(g)];
    // One number gives the whole flag set: bit i is flag i + 1, so 24 turns on flags 4 and 5.
    const int fl = f(g);
    const char esc = "!\\'%"[e(g)];
    const auto bit = [fl](int i) { return static_cast<signed char>((fl >> i) & 1); };
    std::vector<char> out(2 * s.size() + 1, '#');
    Escape(s.c_str(), out.data(), bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7), '\'', esc);
    char* p = pszEscape(s.c_str(), bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7), '\'', esc);
    ASSERT_STREQ(p, out.data()) << s;
    std::free(p);
    std::string t = s;
    PurgeEscape(t.data(), esc);
    t = s;
    PurgeEscapeEscape(t.data(), esc);
    t = s;
    PurgeDoubleQuote(t.data());
    t = s;
    PurgeQuote(t.data(), 1);
    t = s;
    PurgeEscapeBackSlash(t.data());
    // With these delimiters an escaped % grows from 2 characters to 6, so eight source characters
    // can give 24, more than the 17 of the Escape buffer: pszChangeEscape has to measure its own
    // result.
    std::free(pszChangeEscape(s.c_str(), "%", "[[", "]]]", "_", "((", ")))", esc));
    // The round trip needs these conditions: the purge could remove an escape character that was
    // already in the source, and ' or % as the escape would collide with the quote or wildcard
    // rule. With !, a%b_ becomes a!%b!_ and purging gives a%b_ back.
    if (s.find(esc) == std::string::npos && esc != '\'' && esc != '%') {
      std::vector<char> o(2 * s.size() + 1);
      Escape(s.c_str(), o.data(), 0, 0, 0, 1, 1, 0, 0, 0, '\'', esc);
      PurgeEscape(o.data(), esc);
      ASSERT_STREQ(o.data(), s.c_str()) << esc;
    }
  }
}

}  // namespace
}  // namespace vj
