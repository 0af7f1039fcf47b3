#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <map>
#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "db/fulltext/CHTMLTokenizer.h"
#include "db/fulltext/CRTFTokenizer.h"
#include "db/fulltext/tests/DecoupesModeles.h"
#include "db/fulltext/tests/MotsTest.h"

namespace vj {
namespace {

struct CasDecoupe {
  const char* pszTexte;
  std::vector<std::string> tabMots;
};

TEST(TexteIntegralHTML, WordsAcrossTagsAndReferences) {
  const CasDecoupe tabCas[] = {
      {"<html>caf&eacute; noir", {"caf\xC3\xA9", "noir"}},
      {"<html>ca<b>f</b>e", {"cafe"}},
      {"<html>un<br>deux", {"un", "deux"}},
      {"<html>un<br/>deux", {"undeux"}},
      {"<html>fin <b>mot</b>", {"fin"}},
      {"<html>fin mot", {"fin", "mot"}},
      {"<html><script type=x>var a b</script> c", {"var", "a", "b", "c"}},
      {"<html><script>var a</script> c", {"c"}},
      {"<html><style>p {}</style><!-- rien -->texte", {"texte"}},
      {"<html><meta name=\"keywords\" content=\"chat, chien\">texte", {"chat", "chien", "texte"}},
      {"<html><meta content=\"chat, chien\" name=\"keywords\" >texte", {"texte"}},
      // The byte after the keywords' name is skipped, here the tag's end.
      {"<html><meta content=\"chat, chien\" name=\"keywords\">texte", {}},
      {"<html>&#233;t&#xE9; fin", {"\xC3\xA9t\xC3\xA9", "fin"}},
      // A text that ends with a reference inside a word loses that word.
      {"<html>fin &#233;t&#xE9;", {"fin"}},
      {"<html>&#233 x", {"233", "x"}},
      {"<html>a&nbsp;b", {"a\xC2\xA0" "b"}},
  };
  CMultiTokenizer cl(false, true, 1);
  for (const CasDecoupe& c : tabCas) EXPECT_EQ(test::MotsDecoupes(&cl, c.pszTexte), c.tabMots) << c.pszTexte;
  // Without a mark of HTML the text is plain.
  EXPECT_EQ(test::MotsDecoupes(&cl, "ca<b>f</b>e"), (std::vector<std::string>{"ca", "b", "f", "b", "e"}));
}


// Random texts of tags, references, quotes and words, well formed or not,
// read by the HTML tokenizer of version 1 and by the reading written out
// above: the same words.
TEST(TexteIntegralHTML, RandomMarkupGivesTheWordsOfTheReadingStepByStep) {
  const char* const tabMorceaux[] = {
      "mot", "Chat", "x1", " ", ",", "-", "<b>", "</b>", "<B>", "<br>", "<BR>", "<br/>", "</p>", "</title>", "<p class=\"a>b\">",
      "<!--", "-->", "<script>", "</script>", "<Script>", "<script type=x>", "<style>", "</style>", "<meta", " name=",
      "\"keywords\"", " content=", "content", "=", "\"", ">", "<", "&eacute;", "&amp;", "&nbsp;", "&lt;", "&#233;",
      "&#xE9;", "&#x41;", "&#65;", "&#233", "&#", "&#x", "&", ";", "&inconnu;", "<html>", "\n"};
  std::mt19937 gen(7);
  CMultiTokenizer cl(false, true, 1);
  for (int k = 0; k < 20000; ++k) {
    std::string s = "<html>";
    const u32 nMorceaux = gen() % 24;
    for (u32 j = 0; j < nMorceaux; ++j) s += tabMorceaux[gen() % std::size(tabMorceaux)];
    ASSERT_EQ(test::MotsDecoupes(&cl, s), test::MotsHTMLModele(s)) << s;
  }
}

TEST(TexteIntegralHTML, NumericAndNamedReferences) {
  char ab[8];
  EXPECT_EQ(nConvertHTML_UTF8("&#233;", -1, ab), 6);
  EXPECT_STREQ(ab, "\xC3\xA9");
  EXPECT_EQ(nConvertHTML_UTF8("&#xe9;x", -1, ab), 6);
  EXPECT_STREQ(ab, "\xC3\xA9");
  EXPECT_EQ(nConvertHTML_UTF8("&#233", -1, ab), 0);
  EXPECT_EQ(nConvertHTML_UTF8("&apos;", -1, ab), 6);
  EXPECT_STREQ(ab, "'");
  EXPECT_EQ(nConvertHTML_UTF8("&thetasym;", -1, ab), 10);
  EXPECT_EQ(nConvertHTML_UTF8("&Eacute;", 7, ab), 0);  // the semicolon lies past the length
  EXPECT_EQ(nConvertHTML_UTF8("&inconnu;", -1, ab), 0);
  EXPECT_EQ(kNB_ENTITES_HTML, 253);
}

TEST(TexteIntegralHTML, NumericReferencesGiveWholeCodePoints) {
  struct Cas {
    const char* pszReference;
    int nLongueur;
    const char* pszUTF8;
  };
  const Cas tabCas[] = {
      {"&#x1F600;", 9, "\xF0\x9F\x98\x80"},
      {"&#128512;", 9, "\xF0\x9F\x98\x80"},
      {"&#x10FFFF;", 10, "\xF4\x8F\xBF\xBF"},
      {"&#xFFFF;", 8, "\xEF\xBF\xBF"},
      // Surrogates and numbers beyond Unicode are no reference.
      {"&#xD800;", 0, ""},
      {"&#xDFFF;", 0, ""},
      {"&#x110000;", 0, ""},
      {"&#55296;", 0, ""},
      {"&#x100000000E9;", 0, ""},
      {"&#99999999999999999999;", 0, ""},
  };
  for (const Cas& c : tabCas) {
    char ab[8] = {};
    EXPECT_EQ(nConvertHTML_UTF8(c.pszReference, -1, ab), c.nLongueur) << c.pszReference;
    if (c.nLongueur > 0) EXPECT_STREQ(ab, c.pszUTF8) << c.pszReference;
  }
  CMultiTokenizer cl(false, true, 1);
  EXPECT_EQ(test::MotsDecoupes(&cl, "<html>a&#x1F600;b c"), (std::vector<std::string>{"a\xF0\x9F\x98\x80" "b", "c"}));
  // The ampersand of a refused reference is an ordinary character.
  EXPECT_EQ(test::MotsDecoupes(&cl, "<html>a&#xD800;b"), (std::vector<std::string>{"a", "xD800", "b"}));
}

TEST(TexteIntegralRTF, DocumentTextWithoutItsDestinations) {
  const CasDecoupe tabCas[] = {
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 Hello World\\par}",
       {"Hello", "World"}},
      {"{\\rtf1{\\header Tete}{\\info{\\title T}}{\\stylesheet{\\s1 Normal;}}{\\footnote N}{\\*\\generator G}Corps\\par}",
       {"Corps"}},
      {"{\\rtf1 caf\\'e9}", {"caf\xC3\xA9"}},
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset204 X;}}\\f1 \\'e0}", {"\xD0\xB0"}},
      {"{\\rtf1 caf\\u00e9s}", {"caf\xC3\xA9s"}},
      // The code 0 and the escaped byte 0 add nothing: no word holds a zero
      // byte (nor is one, whose key would be the empty word's).
      {"{\\rtf1 a\\u0000b \\u0000}", {"ab"}},
      {"{\\rtf1 a\\'00b \\'00}", {"ab"}},
      {"{\\rtf1\\ansicpg65001 a\\'00b \\'00}", {"ab"}},
      {"{\\rtf1 a{\\pict\\pngblip 89504e47}b}", {"a", "b"}},
      {"{\\rtf1 x\\bin10 0123456789ABCDEF y}", {"x", "y"}},
      // A tab after the count is skipped as the blank is: the data follow.
      {"{\\rtf1 x\\bin10\t0123456789ABCDEF y}", {"x", "y"}},
      {"{\\rtf1 un\\line deux}", {"undeux"}},
      {"{\\rtf1 un}{\\rtf1 }", {"un"}},
      {"{\\rtf1 tronque\\", {"tronque"}},
      // The document's own UTF-8 bytes stay; bytes that form no character
      // leave the word, and a word of nothing else leaves.
      {"{\\rtf1\\ansicpg65001 \xC3\xA9t\xC3\xA9 ab\xFF\xFE\\'e9 \xC3 cd}", {"\xC3\xA9t\xC3\xA9", "ab", "cd"}},
  };
  CMultiTokenizer cl(true, false, 1);
  for (const CasDecoupe& c : tabCas) EXPECT_EQ(test::MotsDecoupes(&cl, c.pszTexte), c.tabMots) << c.pszTexte;
  // Unbalanced braces shift the depth only.
  CRTFTokenizer clV1(1);
  EXPECT_EQ(test::MotsDecoupes(&clV1, "}}}{\\rtf1 x}"), (std::vector<std::string>{"x"}));
  CRTFTokenizer clV2(2);
  EXPECT_EQ(test::MotsDecoupes(&clV2, "{\\rtf1 caf\\u233?s}"), (std::vector<std::string>{"caf\xC3\xA9s"}));
  EXPECT_EQ(test::MotsDecoupes(&clV2, "{\\rtf1 un\\line deux}"), (std::vector<std::string>{"un", "deux"}));
}


// Random documents of groups, controls, destinations, font tables,
// pictures, binary data and escapes, balanced or not, read by the RTF
// tokenizer of version 1 and by the reading written out above: the same
// words.
TEST(TexteIntegralRTF, RandomDocumentsGiveTheWordsOfTheReadingStepByStep) {
  const char* const tabMorceaux[] = {
      "mot", "Chat", "x9", " ", ",", ".", "-", "\n", "\r\n", "{", "}", "\\ansi", "\\ansicpg1252 ", "\\ansicpg1251 ",
      "\\deff0", "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset204 Cyr;}}", "{\\fonttbl{\\f2\\fcharset204 X;}",
      "\\f0 ", "\\f1 ", "\\f2", "\\f7 ", "\\'e9", "\\'41", "\\'4", "\\u00e9", "\\u0041x", "\\par ", "\\par", "\\line ",
      "\\b ", "\\b0", "{\\header tete}", "{\\*\\gen x}", "{\\info{\\title T}}", "{\\pict\\pngblip 89ab}", "\\pict ",
      "\\bin4 abcd", "\\bin3\tabc", "\\bin", "\\\\", "\\{", "\\}", "\\", "\\tab ", "\\uc1 ", "{\\footnote a\\}b}"};
  std::mt19937 gen(11);
  for (int k = 0; k < 20000; ++k) {
    std::string s = "{\\rtf1 ";
    const u32 nMorceaux = gen() % 24;
    for (u32 j = 0; j < nMorceaux; ++j) s += tabMorceaux[gen() % std::size(tabMorceaux)];
    // A tokenizer of its own: the font table and the stack of code pages
    // live on from value to value.
    CRTFTokenizer cl(1);
    ASSERT_EQ(test::MotsDecoupes(&cl, s), test::MotsRTFModele(s)) << s;
  }
}

TEST(TexteIntegralRTF, NegativeUnicodeControlsAndSurrogatePairs) {
  const CasDecoupe tabCas[] = {
      // A negative number is the code less 65536 (most of CJK): no fallback.
      {"{\\rtf1 \\u-26215?}", {"\xE9\xA6\x99"}},
      {"{\\rtf1 a\\u-26215?b}", {"a\xE9\xA6\x99" "b"}},
      {"{\\rtf1\\uc2 a\\u-26215\\'3f\\'3fb}", {"a\xE9\xA6\x99" "b"}},
      // A pair of surrogates is one code point.
      {"{\\rtf1 \\u-10179?\\u-8704?}", {"\xF0\x9F\x98\x80"}},
      {"{\\rtf1 x\\u55357?\\u56832?y}", {"x\xF0\x9F\x98\x80y"}},
      {"{\\rtf1 x\\u-10179 ?\\u-8704 ?y}", {"x\xF0\x9F\x98\x80y"}},
      // A surrogate without its other half gives nothing.
      {"{\\rtf1 a\\u-10179?b}", {"ab"}},
      {"{\\rtf1 a\\u-8704?b}", {"ab"}},
      {"{\\rtf1 a\\u-10179?\\u233?b}", {"a\xC3\xA9" "b"}},
      {"{\\rtf1 a\\u-10179?\\u-10179?\\u-8704?b}", {"a\xF0\x9F\x98\x80" "b"}},
      {"{\\rtf1 a\\u-10179?\\u-", {"a"}},
  };
  CRTFTokenizer cl(2);
  for (const CasDecoupe& c : tabCas) EXPECT_EQ(test::MotsDecoupes(&cl, c.pszTexte), c.tabMots) << c.pszTexte;
}

TEST(TexteIntegralRTF, TheChoiceOfTheTokenizerByTheValuesStart) {
  CMultiTokenizer cl(true, true, 1);
  // A UTF-16 value that begins with the signature goes to the RTF reader,
  // which stops at its first zero byte.
  const std::u16string u = u"{\\rtf1 mot}";
  EXPECT_TRUE(test::MotsDecoupes(&cl, std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2), true).empty());
  // Five bytes are too few for RTF.
  EXPECT_EQ(test::MotsDecoupes(&cl, "{\\rtf"), (std::vector<std::string>{"rtf"}));
}

}  // namespace
}  // namespace vj
