// Regular expressions: matching at a position, whole-text tests, the
// replacement and its escapes, and the stored form (pattern and case flag,
// compiled again on reading).
#include "vm/utilities/CRegExp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {
namespace {

std::wstring Remplace(const wchar_t* pszMotif, const wchar_t* pszTexte, const wchar_t* pszRemplacement) {
  CRegExp cl;
  if (cl.nCompile(pszMotif) != 0) return L"<pas compile>";
  wchar_t* psz = cl.pszRemplace(pszTexte, pszRemplacement);
  std::wstring s = psz != nullptr ? psz : L"<null>";
  std::free(psz);
  return s;
}

TEST(RegExp, MatchBeginsExactlyAtTheStart) {
  CRegExp cl;
  ASSERT_EQ(cl.nCompile("a+"), 0);
  EXPECT_EQ(cl.nMatch("caaat", 0, 0), -1);
  EXPECT_EQ(cl.nMatch("caaat", 1, 0), 3);
  EXPECT_EQ(cl.nMatch(L"caaat", 1, 0), 3);
  EXPECT_EQ(cl.nMatch("caaat", 1, 3), 2);  // the length bounds the text
  EXPECT_FALSE(cl.bMatch("caaat"));
  ASSERT_EQ(cl.nCompile(L"c.*t"), 0);
  EXPECT_TRUE(cl.bMatch(L"caaat"));
  EXPECT_TRUE(cl.bMatch("c\nt"));  // the dot takes a newline
}

TEST(RegExp, NothingCompiledAnswersMinusTwo) {
  CRegExp cl;
  EXPECT_EQ(cl.nMatch("abc", 0, 0), -2);
  EXPECT_FALSE(cl.bMatch("abc"));
  EXPECT_EQ(cl.nCompile("(a"), -1);
  EXPECT_FALSE(cl.bCompile());
  EXPECT_EQ(cl.nMatch(L"abc", 0, 0), -2);
}

TEST(RegExp, Syntax) {
  struct Cas {
    const char* pszMotif;
    const char* pszTexte;
    bool bAttendu;
  } tab[] = {
      {"a)", "a)", true},            // unmatched closing parenthesis is ordinary
      {"(ab|cd){2}", "abcd", true},  // groups, bar and intervals without backslashes
      {"[[:digit:]]+", "123", true},
      {"[[:digit:]]+", "12a", false},
      {"a\\{2\\}", "aa", false},     // backslashed braces are not intervals here
  };
  for (const Cas& c : tab) {
    CRegExp cl;
    ASSERT_EQ(cl.nCompile(c.pszMotif), 0) << c.pszMotif;
    EXPECT_EQ(cl.bMatch(c.pszTexte), c.bAttendu) << c.pszMotif << " / " << c.pszTexte;
  }
}

TEST(RegExp, CaseInsensitiveCompiling) {
  CRegExpBase clBase;
  EXPECT_TRUE(clBase._bCompile("ABC", false));
  CRegExp cl;
  CVJBufferMark clBuffer;
  clBase.Serialise(clBuffer);
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(cl.bDeserialise(clBuffer));
  EXPECT_TRUE(cl.bMatch("abc"));
  EXPECT_TRUE(cl.bMatch("AbC"));
}

TEST(RegExp, Replacement) {
  struct Cas {
    const wchar_t* pszMotif;
    const wchar_t* pszTexte;
    const wchar_t* pszRemplacement;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"(b+)", L"abbc", L"[%1]", L"a[bb]c"},
      {L"(b)", L"xbx", L"%A1", L"xBx"},
      {L"(B)", L"xBx", L"%a1", L"xbx"},
      {L"b", L"abc", L"%%", L"a%c"},
      {L"b", L"abc", L"<%A0>", L"a<B>c"},
      {L"(b)", L"abc", L"%2%q%", L"ac"},        // group beyond the registers, unknown escape, final %
      {L"(x)?b", L"ab", L"[%1]", L"a[]"},       // a group that took no part
      {L"x*", L"abc", L"-", L"abc"},            // empty matches never stall
      {L"(é+)", L"aééb", L"<%A1>", L"a<ÉÉ>b"},  // offsets are character offsets
  };
  for (const Cas& c : tab) EXPECT_EQ(Remplace(c.pszMotif, c.pszTexte, c.pszRemplacement), c.pszAttendu) << c.pszMotif;
}

TEST(RegExp, WidePatternOutsideTheCodePageFails) {
  CRegExp cl;
  EXPECT_EQ(cl.nCompile(L"a\x4E2D"), -1);   // would become "a?", a quantifier
  EXPECT_FALSE(cl.bCompile());
  EXPECT_EQ(cl.nCompile(L"caf\u00E9"), 0);  // é is in the code page
  EXPECT_TRUE(cl.bMatch(L"caf\u00E9"));
}

TEST(RegExp, OneCallMatch) {
  EXPECT_TRUE(bRegExpMatch(L"c.*t", L"caaat"));
  EXPECT_FALSE(bRegExpMatch(L"a+", L"caaat"));
  EXPECT_FALSE(bRegExpMatch(L"(", L"("));
}

// What the compiler copies of a pattern is bounded (kMAX_ATOMES), and what
// of it a match may pass over (kMAX_OPTIONNELS): the repetitions' counts
// multiply through nested groups, a plus doubles, a '?', a '*' and an
// interval's optional copies make what they apply to optional; repetitions
// of repetitions go at most three deep (kMAX_PROFONDEUR); a brace in a list
// or after a backslash copies nothing.
TEST(RegExp, RepetitionsCopiedPastTheBoundDoNotCompile) {
  struct Cas {
    const char* pszMotif;
    bool bCompile;
  } tab[] = {
      {"a{32767}", true},
      {"(a{255}){255}", true},           // 65,025 atoms
      {"(a{256}){256}", true},           // exactly the bound
      {"(ab{256}){256}", false},         // 65,792
      {"(a{300}){300}", false},
      {"((a{255}){255}){255}", false},   // gigabytes once compiled
      {"(a{1000,}){100}", false},        // {m,} copies m + 1 times
      {"(a|b{300}|c){300}", false},
      {"[{]{300}x{300}", true},          // a list is one atom, repetitions side by side add
      {"(a\\{300\\}){300}", true},       // backslashed braces are characters
      {"([[:digit:]]{300}){300}", false},
      {"(*{300}){300}", false},          // a star with nothing before it is a character
      {"x{1,100}[a-z]*(b|c)+d?", true},
      {"a{0,1024}", true},               // 1,024 optional atoms
      {".{0,1000}", true},               // a length bound as applications write it
      {"a{0,1025}", false},
      {"(a{,1000}){2}", false},
      {"(a?){1024}", true},
      {"(a?){1025}", false},             // (a?){4096} took 4 GB
      {"(a*){1025}", false},
      {"((a*){255}){255}", false},       // overflowed the compiler's stack
      {"((()*){510}){255}", false},      // empty groups copied as any other
      {"(()*){510}){255}", false},       // 1.8 s and a gigabyte: an empty group weighs eight atoms
      {"(()*){100}", true},
      {"(()$){510})~255}", false},       // anchors copied: 4 GB
      {"^.{0,1000}$", true},
      {"*({510})($){510})~252}", false},  // anchors copied: 1.6 GB
      {"($){100}", true},
      {"((a|){255}){255}", false},       // overflowed the compiler's stack
      {"(ab|cd|ef){100}", true},
      {"(\\<){200}", false},             // a word boundary weighs as an anchor
      {"(($)?){255}", false},             // an anchor under an optional keeps its weight: 1.9 GB
      {"((a$|){255})*", false},           // under a loop: 1.5 GB
      {"((a$)?){100}", true},
      {"(()|a)*b", true},
      {"((((((((((((((((a*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*", false},  // repetitions 17 deep
      {"((a*)*)*", true},
      {"((\\w+\\s*)+,?)*", true},          // three deep
      {"((a{2,3}b?)+c){2}", true},       // three deep
      {"(((a{2,3}b?)+c)*){2}", false},   // four deep
      {"($)+++", true},
      {"($)++++", false},                // 0.8 s; one plus more, past fifteen seconds
      {"??????????????????++++++", false},
      {"((((((((((((((((a+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+", false},
      {"||||++++++++++++++++++++", false},  // a plus with nothing before it is a character, then doubled
      {"||+++?+++++++++++", false},      // past twenty seconds
  };
  for (const Cas& c : tab) {
    CRegExp cl;
    EXPECT_EQ(cl.nCompile(c.pszMotif) == 0, c.bCompile) << c.pszMotif;
    EXPECT_EQ(cl.bCompile(), c.bCompile) << c.pszMotif;
  }
  CRegExp cl;
  ASSERT_EQ(cl.nCompile("(a{10}){10}"), 0);
  EXPECT_TRUE(cl.bMatch(std::string(100, 'a').c_str()));
  EXPECT_FALSE(cl.bMatch(std::string(99, 'a').c_str()));
}

// The guard reads an interval as the compiler does: "{,}" is a star, a
// backslashed comma a comma and a backslashed zero a digit, and after an
// anchor a brace, a star, a plus or a question mark is a character (the
// compiler repeats no anchor), so that the characters an interval's text
// makes there are counted; '^' is an anchor only first, after '(' or '|',
// and '$' only last or before '|' or ')'. Without it "q{,}{22223}" took
// 3 GB to compile, "(q{\,3\0\0}){3\0\0}" 1.4 GB and "(^{0...0}){100}",
// 60,000 zeros, 1.2 GB.
TEST(RegExp, IntervalsReadAsTheCompilerReadsThem) {
  struct Cas {
    std::string sMotif;
    bool bCompile;
    std::string sTexte;  // matched whole when it compiles
    bool bMatch;
  } tab[] = {
      {"q{,}{2000}", false, "", false},        // a star copied 2,000 times
      {"q{\\,}{2000}", false, "", false},
      {"q{\\,2\\0\\0\\0}", false, "", false},  // {0,2000}
      {"q{1\\,}{2\\0\\0\\0}", false, "", false},
      {"(q{3\\0\\0}){3\\0\\0}", false, "", false},  // 90,000 atoms
      {"((q{3\\0}){3\\0}){1\\0\\0}", false, "", false},
      {"(^{" + std::string(1000, '0') + "}){100}", false, "", false},  // 100,000 characters
      {"(\\b{" + std::string(1000, '0') + "}){100}", false, "", false},
      {"(x|\\'{" + std::string(1000, '0') + "}){100}", false, "", false},
      {"q{,}", true, "qqq", true},
      {"q{\\,}", true, "", true},
      {"q{\\,3}", true, "qqqq", false},
      {"q{2\\,}", true, "q", false},
      {"q{1\\0}", true, "qqqqqqqqqq", true},
      {"q{\\0\\03}", true, "qqq", true},
      {"q{,}{2}", true, "qq", true},
      {"^{2}", true, "{2}", true},
      {"^{2}{3}", true, "{2}}}", true},  // the brace repeated, not the anchor
      {"^{2}{30000}", true, "{2" + std::string(30000, '}'), true},
      {"^*{1000}", true, std::string(1000, '*'), true},
      {"(^+)", true, "+", true},
      {"x\\b*", true, "x*", true},
      {"a|^?", true, "?", true},
      {"a^*", true, "a^^", true},             // '^' inside is a character
      {"a$*b", true, "a$$b", true},           // so is '$'
      {"(a$)", true, "a", true},
      {"q{}", false, "", false},
      {"q{,,}", false, "", false},
      {"q{2,3,}", false, "", false},
      {"q{ 2}", false, "", false},
      {"q{1\\1}", false, "", false},        // a back reference is no digit
      {"q{2\\}", false, "", false},         // nor is a backslashed brace a brace
      {"q{32768}", false, "", false},
      {"q{0000000000000000000000000000007}", true, "qqqqqqq", true},
  };
  for (const Cas& c : tab) {
    CRegExp cl;
    EXPECT_EQ(cl.nCompile(c.sMotif.c_str()) == 0, c.bCompile) << c.sMotif;
    if (c.bCompile) EXPECT_EQ(cl.bMatch(c.sTexte.c_str()), c.bMatch) << c.sMotif;
  }
}

// A loop over what may match the empty text compiles only when at most
// kMAX_AVANT_BOUCLE atoms a match may pass over come right before it with
// no character read between: "(a?){1000}(a?)*" took six seconds to
// compile, "((a|){255})+" more than a gigabyte under the fuzz target.
TEST(RegExp, LoopsAfterManyOptionalAtomsDoNotCompile) {
  struct Cas {
    const char* pszMotif;
    bool bCompile;
  } tab[] = {
      {"(a?){1000}(a?)*", false},
      {"((a?){500})+", false},           // the plus's first copy comes before its loop
      {"((a|){255})+255}", false},
      {"((a?){255}){1,}", false},
      {"(a?){500}((a?){10})*", false},
      {"((a?){500})*((a?){500})*", false},
      {"(a?){65}(b?)*", false},
      {"((a?){65})+", false},
      {"((a|){127})+", false},          // 600 MB under the fuzz target
      {"(a?){200}(b|(()*))", false},    // through the group's door and its second alternative's
      {"(a?){200}(c(()*)|b)", true},     // a character first
      {"((a?)*){66}", false},            // each copy's loop after the copies before it
      {"((a?)*){65}", true},
      {"((a?){100}(b?)*){5}", false},    // each copy's loop after the copies before it
      {"(()*){100}", true},              // an empty group weighs one atom here
      {"((b?)*){0}", true},
      {"(a?){65}(b|)*", false},
      {"(a?){64}(b?)*", true},
      {"((a?){64})+", true},
      {"((a?){500})*", true},
      {"((a?){500})*(a?){500}", true},   // no loop after them
      {"(a?){1000}(a?b)*", true},        // the loop's body reads a character
      {"(a?){500}x((a?){500})*", true},  // a character between
      {"(a?){200}(b|c)*", true},
      {"x{0,200}(y|z)*", true},
      {"^.{0,60}( *)*$", true},
      {"^.{0,100}( *)*$", false},
  };
  for (const Cas& c : tab) {
    CRegExp cl;
    EXPECT_EQ(cl.nCompile(c.pszMotif) == 0, c.bCompile) << c.pszMotif;
  }
  CRegExp cl;
  ASSERT_EQ(cl.nCompile("(a?){3}(b?)*c"), 0);
  EXPECT_TRUE(cl.bMatch("aabbbc"));
  EXPECT_FALSE(cl.bMatch("aaaabc"));
}

// A pattern where more than kMAX_BOUCLES_APRES_ANCRE loops over what may
// match the empty text come after an anchor with no character read between
// does not compile: the compiler's closures from the anchor double with each
// ("^((a?)*){20}" four seconds, "^.*.*>?{,}{44}", found by the PATINDEX fuzz
// target, without end); the same loops before the anchor, or after a
// character, cost nothing.
TEST(RegExp, LoopsAfterAnAnchorDoNotCompile) {
  struct Cas {
    const char* pszMotif;
    bool bCompile;
  } tab[] = {
      {"^((a?)*){11}", false},
      {"\\b((a?)+){10}", false},      // a word boundary is two anchors
      {"((\\b)*){10}", false},          // anchors inside the loops
      {"\\b(\\b(a?)+){6}", false},
      {"(a|^)((a?)*){11}", false},      // an anchor in an alternative
      {"($)((a?)*){11}", false},
      {"^(((a?)*){11}x)", false},       // the loops before a character, inside a group
      {"(^(a?)*){11}", false},          // each copy's anchor before the copies after it
      {"^.*.*>?{,}{11}", false},
      {"^((a?)*){5}((b|)*){6}", false},
      {"\\>?{,}?{888}", false},          // an optional over what may match the empty text, 888 times
      {"^((a?)?){51}", false},
      {"^(a?){0,51}", false},
      {"^(a*|){51}", false},
      {"^((a?)?){50}", true},
      {"^(a?){0,50}x(a?){0,300}", true},   // a character between
      {"^((a?)*){10}", true},
      {"\\b((a?)+){9}", true},
      {"((^)*){10}", true},
      {"\\bfoo\\b|\\b(bar|baz)*\\b", true},
      {"((a?)*){20}$", true},           // after the loops
      {"^x((a?)*){20}", true},          // a character between
      {"^((a?)*){5}x((a?)*){10}", true},
      {"^(a*){64}", true},              // loops whose bodies read a character
      {"^((a?)(b?)){64}", true},        // no loop
  };
  for (const Cas& c : tab) {
    CRegExp cl;
    EXPECT_EQ(cl.nCompile(c.pszMotif) == 0, c.bCompile) << c.pszMotif;
  }
  CRegExp cl;
  ASSERT_EQ(cl.nCompile("^((a?)*){10}b"), 0);
  EXPECT_TRUE(cl.bMatch("aab"));
  EXPECT_FALSE(cl.bMatch("aac"));
}

// A back reference under a repetition does not compile: the matcher
// overflowed its stack on "(|)(\1\1)*" whatever the text, and took tens of
// seconds on "((a*)\2*)*" over forty letters. Back references elsewhere
// compile and match.
TEST(RegExp, BackReferenceUnderARepetitionDoesNotCompile) {
  struct Cas {
    const char* pszMotif;
    bool bCompile;
    const char* pszTexte;  // matched whole when the pattern compiles
    bool bAttendu;
  } tab[] = {
      {"(|)(\\1\\1)*", false, "", false},
      {"(|)(\\1|\\1)+", false, "", false},
      {"(a?)(\\1\\1)*", false, "", false},
      {"(a*)x(\\1\\1)*", false, "", false},
      {"(a*)*(\\1\\1)*", false, "", false},
      {"(a?)(\\1b?\\1)*", false, "", false},
      {"((a*)\\2*)*", false, "", false},
      {"((a?)\\2)*", false, "", false},
      {"(|)(\\1){0,1000}", false, "", false},
      {"(a)\\1?", false, "", false},
      {"(a)(\\1){2}", false, "", false},
      {"(.)\\1", true, "xx", true},
      {"(.)\\1", true, "xy", false},
      {"(a+)\\1", true, "aaaa", true},
      {"([\"'])[^\"']*\\1", true, "'abc'", true},
      {"([\"'])[^\"']*\\1", true, "'abc\"", false},
      {"<([a-z]+)>.*</\\1>", true, "<b>x</b>", true},
      {"(a)(\\1)", true, "aa", true},
      {"(a)[\\1]*", true, "a\\11", true},  // in a list a backslash is a character
      {"(a)\\\\1*", true, "a\\11", true},  // an escaped backslash, then a repeated digit
  };
  for (const Cas& c : tab) {
    CRegExp cl;
    EXPECT_EQ(cl.nCompile(c.pszMotif) == 0, c.bCompile) << c.pszMotif;
    if (c.bCompile) EXPECT_EQ(cl.bMatch(c.pszTexte), c.bAttendu) << c.pszMotif << " / " << c.pszTexte;
  }
}

TEST(RegExp, StoredFormBytes) {
  CRegExpBase cl;
  ASSERT_TRUE(cl._bCompile("a+", true));
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()),
            "0C 00 00 00 01 00 00 00 01 00 00 00 26 00 00 00 "
            "0C 00 00 00 02 00 00 00 02 00 00 00 16 00 00 00 "
            "01 00 00 00 01 00 00 00 01 00 00 00 02 00 00 00 61 2B");
  CRegExp clLu;
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(clLu.bDeserialise(clBuffer));
  EXPECT_EQ(clBuffer.dwGetOffset(), clBuffer.dwGetSize());
  EXPECT_EQ(clLu.nMatch("caaat", 1, 0), 3);
}

TEST(RegExp, StoredFormNotCompiled) {
  CRegExpBase cl;
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()),
            "0C 00 00 00 01 00 00 00 01 00 00 00 18 00 00 00 "
            "0C 00 00 00 02 00 00 00 02 00 00 00 08 00 00 00 00 00 00 00");
  CRegExp clLu;
  ASSERT_EQ(clLu.nCompile("x"), 0);
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_TRUE(clLu.bDeserialise(clBuffer));
  EXPECT_FALSE(clLu.bCompile());
}

// Damaged forms: a bad outer header is refused; anything wrong inside reads
// as not compiled, the cursor at the outer section's end.
TEST(RegExp, DamagedStoredForms) {
  auto Lit = [](const std::string& sOctets, bool& bCompile, u64& nCurseur) {
    CVJBufferMark cl;
    cl.SetAll(sOctets.data(), sOctets.size());
    CRegExp clLu;
    clLu.nCompile("x");
    const bool b = clLu.bDeserialise(cl);
    bCompile = clLu.bCompile();
    nCurseur = cl.dwGetOffset();
    return b;
  };
  auto U32 = [](u32 n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  const std::string sEntete1 = U32(12) + U32(1) + U32(1);
  const std::string sEntete2 = U32(12) + U32(2) + U32(2);
  bool bCompile = true;
  u64 nCurseur = 0;
  EXPECT_FALSE(Lit(U32(12) + U32(2) + U32(2) + U32(4), bCompile, nCurseur));  // newer outer version
  EXPECT_FALSE(Lit(sEntete1 + U32(100), bCompile, nCurseur));                 // section past the end
  EXPECT_FALSE(Lit(sEntete1.substr(0, 7), bCompile, nCurseur));
  // The older inner form (version 1, compiled program) reads as not compiled.
  const std::string sAncien = U32(12) + U32(1) + U32(1) + U32(12) + U32(1) + U32(16) + U32(1234);
  EXPECT_TRUE(Lit(sEntete1 + U32(4 + sAncien.size()) + sAncien, bCompile, nCurseur));
  EXPECT_FALSE(bCompile);
  EXPECT_EQ(nCurseur, 12 + 4 + sAncien.size());
  // A pattern length beyond its section, a pattern that does not compile
  // and one whose repetitions the compiler would copy into gigabytes.
  for (const std::string& sCorps : {U32(1) + U32(1) + U32(1) + U32(50) + "a+", U32(1) + U32(1) + U32(1) + U32(2) + "(a",
                                    U32(1) + U32(1) + U32(1) + U32(21) + "((a{255}){255}){255}"}) {
    const std::string sInterne = sEntete2 + U32(4 + sCorps.size()) + sCorps;
    EXPECT_TRUE(Lit(sEntete1 + U32(4 + sInterne.size()) + sInterne, bCompile, nCurseur));
    EXPECT_FALSE(bCompile);
    EXPECT_EQ(nCurseur, 16 + sInterne.size());
  }
}

}  // namespace
}  // namespace vj
