#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/fulltext/CHTMLTokenizer.h"
#include "db/fulltext/CRTFTokenizer.h"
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

TEST(TexteIntegralRTF, DocumentTextWithoutItsDestinations) {
  const CasDecoupe tabCas[] = {
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 Hello World\\par}",
       {"Hello", "World"}},
      {"{\\rtf1{\\header Tete}{\\info{\\title T}}{\\stylesheet{\\s1 Normal;}}{\\footnote N}{\\*\\generator G}Corps\\par}",
       {"Corps"}},
      {"{\\rtf1 caf\\'e9}", {"caf\xC3\xA9"}},
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset204 X;}}\\f1 \\'e0}", {"\xD0\xB0"}},
      {"{\\rtf1 caf\\u00e9s}", {"caf\xC3\xA9s"}},
      {"{\\rtf1 a{\\pict\\pngblip 89504e47}b}", {"a", "b"}},
      {"{\\rtf1 x\\bin10 0123456789ABCDEF y}", {"x", "y"}},
      {"{\\rtf1 un\\line deux}", {"undeux"}},
      {"{\\rtf1 un}{\\rtf1 }", {"un"}},
      {"{\\rtf1 tronque\\", {"tronque"}},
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
