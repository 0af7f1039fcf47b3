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

// The HTML reading of version 1 written out step by step, for ASCII texts
// whose references are a few named ones and small numbers: the word and
// the run of its characters not yet added, tags (comments, script and
// style skipped, meta keywords read as text, only <br>, </p> and </title>
// breaking words), references decoded into the word, separators.
std::vector<std::string> MotsHTMLModele(const std::string& t) {
  const std::size_t n = t.size();
  const auto Min = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto Commence = [&](std::size_t i, const char* psz) {
    const std::size_t m = std::strlen(psz);
    if (n - i < m) return false;
    for (std::size_t k = 0; k < m; ++k)
      if (Min(t[i + k]) != psz[k]) return false;
    return true;
  };
  const auto Separateur = [](char c) {
    return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  };
  // A reference at i: its length and its bytes, 0 when none.
  const auto Reference = [&](std::size_t i, std::string* ps) -> std::size_t {
    const std::size_t nReste = n - i;
    const bool bHexa = nReste >= 5 && t.compare(i, 3, "&#x") == 0;
    if (bHexa || (nReste >= 4 && t.compare(i, 2, "&#") == 0)) {
      const std::size_t nDebut = i + (bHexa ? 3 : 2);
      const std::size_t nFin = t.find(';', nDebut);
      if (nFin == std::string::npos) return 0;
      unsigned int v = 0;
      for (std::size_t k = nDebut; k < nFin; ++k) {
        const char c = t[k];
        const int d = c >= '0' && c <= '9' ? c - '0' : bHexa && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : bHexa && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        v = v * (bHexa ? 16 : 10) + static_cast<unsigned int>(d);
      }
      // A number read as 0 (no digit) gives no byte: a word holds no zero.
      if (v == 0) {
        ps->clear();
      } else if (v < 0x80) {
        *ps = std::string(1, static_cast<char>(v));
      } else {
        *ps = {static_cast<char>(0xC0 | v >> 6), static_cast<char>(0x80 | (v & 0x3F))};
      }
      return nFin + 1 - i;
    }
    for (const auto& [pszRef, pszUtf8] : {std::pair<const char*, const char*>{"&amp;", "&"}, {"&lt;", "<"},
                                          {"&nbsp;", "\xC2\xA0"}, {"&eacute;", "\xC3\xA9"}})
      if (t.compare(i, std::strlen(pszRef), pszRef) == 0) {
        *ps = pszUtf8;
        return std::strlen(pszRef);
      }
    return 0;
  };
  std::vector<std::string> tab;
  std::size_t i = 0;
  bool bMeta = false;
  const auto SauteBalise = [&] {
    bool bGuillemets = false;
    while (i < n) {
      const char c = t[i++];
      if (c == '"') bGuillemets = !bGuillemets;
      if (c == '>' && !bGuillemets) return;
    }
  };
  const auto SauteJusqua = [&](const char* psz) {
    while (i < n && !Commence(i, psz)) ++i;
    i = i < n ? i + std::strlen(psz) : n;
  };
  const auto Meta = [&] {
    bool bMotsCles = false, bContenu = false, bGuillemets = false;
    while (i < n) {
      const char c = t[i];
      if (c == '"') {
        if (bContenu && bMotsCles && !bGuillemets) {
          bMeta = true;
          ++i;
          return;
        }
        if (!bGuillemets && Commence(i, "\"keywords\"")) {
          bMotsCles = true;
          i = std::min(n, i + 11);
          continue;
        }
        bGuillemets = !bGuillemets;
        ++i;
        continue;
      }
      if (c == '>' && !bGuillemets) {
        ++i;
        return;
      }
      if (Commence(i, "name")) {
        i += 4;
        continue;
      }
      if (Commence(i, "content")) {
        i += 7;
        bContenu = true;
        continue;
      }
      if (c != ' ' && c != '=') bContenu = false;
      ++i;
    }
  };
  // The tag at i ("<"): whether it breaks words.
  const auto Balise = [&] {
    if (Commence(i, "<!--")) {
      i += 4;
      SauteJusqua("-->");
      return false;
    }
    if (Commence(i, "<script>")) {
      SauteJusqua("</script>");
      return false;
    }
    if (Commence(i, "<style>")) {
      SauteJusqua("</style>");
      return false;
    }
    if (Commence(i, "<meta")) {
      i += 5;
      Meta();
      return false;
    }
    const bool bCoupe = Commence(i, "<br>") || Commence(i, "</p>") || Commence(i, "</title>");
    SauteBalise();
    return bCoupe;
  };
  for (;;) {
    std::string sMot;
    std::size_t nSuite = std::string::npos;
    const auto Ajoute = [&] {
      if (nSuite == std::string::npos) return;
      sMot += t.substr(nSuite, i - nSuite);
      nSuite = std::string::npos;
    };
    bool bMot = false;
    for (;;) {
      if (i >= n) {
        if (nSuite != std::string::npos) {
          Ajoute();
          bMot = true;
        }
        break;
      }
      const char c = t[i];
      if (c == '<') {
        Ajoute();
        if (Balise() && !sMot.empty()) {
          bMot = true;
          break;
        }
        continue;
      }
      if (c == '"' && bMeta) {
        Ajoute();
        ++i;
        SauteBalise();
        bMeta = false;
        if (!sMot.empty()) {
          bMot = true;
          break;
        }
        continue;
      }
      std::string sDecode;
      if (c == '&') {
        if (const std::size_t nRef = Reference(i, &sDecode)) {
          Ajoute();
          i += nRef;
          sMot += sDecode;
          continue;
        }
      }
      if (Separateur(c)) {
        Ajoute();
        ++i;
        if (!sMot.empty()) {
          bMot = true;
          break;
        }
        continue;
      }
      if (nSuite == std::string::npos) nSuite = i;
      ++i;
    }
    if (!bMot) return tab;
    tab.push_back(sMot);
  }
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
    ASSERT_EQ(test::MotsDecoupes(&cl, s), MotsHTMLModele(s)) << s;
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

// The RTF reading of version 1 written out step by step, for documents of
// ASCII text whose escaped bytes are ASCII or 0xE9 and whose code pages
// are 1252 and 1251 (font character sets 0 and 204): groups and their
// stack of code pages, controls, skipped destinations, the font table,
// pictures and binary data.
std::vector<std::string> MotsRTFModele(const std::string& t) {
  std::size_t n = t.find('\0');
  if (n == std::string::npos) n = t.size();
  std::size_t i = 0;
  int nPage = 1252;
  std::vector<int> tabPile;
  std::map<int, int> mapPolices;
  int nPoliceMax = 0;
  bool bImage = false;
  const auto Hexa = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  const auto Octet = [&](std::string* ps, unsigned char c) {
    if (c < 0x80) *ps += static_cast<char>(c);
    // Page 0 is the platform's own 8-bit page, 1252 here.
    else if (c == 0xE9 && (nPage == 1252 || nPage == 0)) *ps += "\xC3\xA9";
    else if (c == 0xE9 && nPage == 1251) *ps += "\xD0\xB9";
  };
  const auto Egal = [](const std::string& s, const char* psz) {
    if (s.size() != std::strlen(psz)) return false;
    for (std::size_t k = 0; k < s.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(s[k])) != psz[k]) return false;
    return true;
  };
  const auto Nombre = [&](const std::string& s, const char* psz) {
    const std::size_t m = std::strlen(psz);
    return s.size() > m && Egal(s.substr(0, m), psz) && s[m] >= '0' && s[m] <= '9';
  };
  // The rest of the group, to its closing brace, escaped bytes passed.
  const auto SauteGroupe = [&] {
    int nNiveau = 0;
    while (i < n) {
      const char c = t[i++];
      if (c == '\\' && i < n) {
        ++i;
        continue;
      }
      if (c == '{') ++nNiveau;
      if (c == '}' && nNiveau-- == 0) return;
    }
  };
  const auto FinDeMot = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '\\' || c == '{' || c == '}'; };
  const auto Polices = [&] {
    int nImbrication = 0;
    int nPolice = 0;
    while (i < n) {
      const char c = t[i];
      if (c == '\\') {
        ++i;
        std::string s;
        while (i < n && !FinDeMot(t[i]) && s.size() < 50) s += t[i++];
        if (Nombre(s, "f")) {
          nPolice = std::atoi(s.c_str() + 1);
          if (nPolice > 1024) nPolice = 0;
        } else if (Nombre(s, "fcharset")) {
          mapPolices[nPolice] = std::atoi(s.c_str() + 8) == 204 ? 1251 : 1252;
          nPoliceMax = std::max(nPoliceMax, nPolice);
        }
        continue;
      }
      ++i;
      if (c == '{') ++nImbrication;
      if (c == '}' && nImbrication-- == 0) return;
    }
  };
  // The control after a backslash: whether the word ends.
  const auto Commande = [&](std::string* psMot) {
    if (i + 2 < n + 0 && t[i] == '\'' && Hexa(t[i + 1]) >= 0 && Hexa(t[i + 2]) >= 0) {
      Octet(psMot, static_cast<unsigned char>(Hexa(t[i + 1]) * 16 + Hexa(t[i + 2])));
      i += 3;
      return false;
    }
    if (i + 4 < n && t[i] == 'u' && Hexa(t[i + 1]) >= 0 && Hexa(t[i + 2]) >= 0 && Hexa(t[i + 3]) >= 0 &&
        Hexa(t[i + 4]) >= 0) {
      const int v = ((Hexa(t[i + 1]) * 16 + Hexa(t[i + 2])) * 16 + Hexa(t[i + 3])) * 16 + Hexa(t[i + 4]);
      if (v == 0xE9) *psMot += "\xC3\xA9";
      else if (v > 0 && v < 0x80) *psMot += static_cast<char>(v);
      i += 5;
      return false;
    }
    std::string s;
    bool bBlanc = false;
    while (i < n && !FinDeMot(t[i])) s += t[i++];
    if (i < n && t[i] == ' ') {
      ++i;
      bBlanc = true;
    }
    for (const char* psz : {"*", "author", "buptim", "colortbl", "comment", "creatim", "doccomm", "footer", "footerf",
                            "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf",
                            "headerl", "headerr", "info", "keywords", "operator", "printim", "private1", "revtim", "rxe",
                            "stylesheet", "subject", "tc", "title", "txe", "xe"})
      if (Egal(s, psz)) {
        SauteGroupe();
        return false;
      }
    if (Egal(s, "fonttbl")) {
      Polices();
      return false;
    }
    if (Egal(s, "par")) return true;
    if (Egal(s, "pict")) {
      bImage = true;
      return true;
    }
    if (s.empty() && i < n && t[i] == '\\') {
      ++i;
      return true;
    }
    if (Nombre(s, "f")) {
      const int nPolice = std::atoi(s.c_str() + 1);
      if (nPolice <= nPoliceMax) nPage = mapPolices.count(nPolice) != 0 ? mapPolices[nPolice] : 0;
      return false;
    }
    if (Nombre(s, "ansicpg")) {
      nPage = std::atoi(s.c_str() + 7);
      return false;
    }
    if (s.size() >= 3 && Egal(s.substr(0, 3), "bin")) {
      if (!bBlanc && i < n && t[i] == '\t') ++i;
      const long nOctets = std::strtol(s.c_str() + 3, nullptr, 16);
      if (nOctets > 0) i += std::min<std::size_t>(static_cast<std::size_t>(nOctets), n - i);
      bImage = false;
    }
    return false;
  };
  std::vector<std::string> tab;
  std::string sMot;
  const auto Fin = [&] {
    if (!sMot.empty()) tab.push_back(sMot);
    sMot.clear();
  };
  while (i < n) {
    const char c = t[i];
    if (std::strchr("\t !\",.:;<>?\n\r", c) != nullptr) {
      ++i;
      Fin();
      continue;
    }
    if (c == '\\') {
      ++i;
      if (Commande(&sMot)) Fin();
      continue;
    }
    if (c == '{') {
      tabPile.push_back(nPage);
      ++i;
      continue;
    }
    if (c == '}') {
      if (!tabPile.empty()) {
        nPage = tabPile.back();
        tabPile.pop_back();
      }
      ++i;
      continue;
    }
    if (bImage) {
      SauteGroupe();
      bImage = false;
      continue;
    }
    ++i;
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      Fin();
      continue;
    }
    sMot += c;
  }
  Fin();
  return tab;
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
    ASSERT_EQ(test::MotsDecoupes(&cl, s), MotsRTFModele(s)) << s;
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
