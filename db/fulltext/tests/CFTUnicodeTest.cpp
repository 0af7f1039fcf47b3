// The full-text filters and the second tokenizer version through the real
// Unicode library: case and accent folding of UTF-8 words, the separators
// of version 2, and stemming in upper case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/files/tests/UnicodeReelTest.h"
#include "db/fulltext/CFTIndex.h"
#include "db/fulltext/COpFT.h"
#include "db/fulltext/CFTStemmer.h"
#include "db/fulltext/CHTMLTokenizer.h"
#include "db/fulltext/CRTFTokenizer.h"
#include "db/fulltext/tests/DecoupesModeles.h"
#include "db/fulltext/tests/MotsTest.h"
#include "db/tables/CFTDesc.h"
#include "util/strings/CodePages.h"

namespace vj {
namespace {

class TexteIntegralUnicode : public test::UnicodeReel {};

// The library loaded here has no string allocator of the process: its
// mappings give nothing, and the filters fall back on ASCII letters
// instead of emptying the words.
TEST_F(TexteIntegralUnicode, AFailedMappingLeavesTheWordToTheAsciiMapping) {
  CFTFilterCaseAccent cl(true, true);
  CToken clMot;
  clMot.SetValueCopy("caf\xC3\xA9", 5);
  EXPECT_TRUE(cl.bFilter(&clMot));
  EXPECT_FALSE(clMot.bIsEmpty());
  EXPECT_EQ(clMot.sGetValue().substr(0, 3), "CAF");
}

TEST_F(TexteIntegralUnicode, VersionTwoSeparatesOnUnicodePunctuationAndTheDollar) {
  CSimpleTokenizer clV1(1);
  CSimpleTokenizer clV2(2);
  // Windows-1252: a no-break space (0xA0) between two letters.
  EXPECT_EQ(test::MotsDecoupes(&clV1, "a\xA0" "b $100"), (std::vector<std::string>{"a\xC2\xA0" "b", "100"}));
  EXPECT_EQ(test::MotsDecoupes(&clV2, "a\xA0" "b $100"), (std::vector<std::string>{"a", "b", "100"}));
  CMultiTokenizer clHTML(false, true, 2);
  EXPECT_EQ(test::MotsDecoupes(&clHTML, "<br>un&nbsp;deux"), (std::vector<std::string>{"un", "deux"}));
}

// Version 2 of the HTML reading on random markup (the test of version 1
// in CTokenizerTest.cpp): a decoded reference that is a separator (the
// no-break space, an ampersand, a "<") ends the word.
TEST_F(TexteIntegralUnicode, RandomMarkupOfVersionTwoGivesTheWordsOfTheReadingStepByStep) {
  const char* const tabMorceaux[] = {
      "mot", "Chat", "x1", " ", ",", "$", "<b>", "</b>", "<br>", "<br/>", "</p>", "<!--", "-->", "<script>",
      "</script>", "<meta", " name=", "\"keywords\"", " content=", "\"", ">", "<", "&eacute;", "&amp;", "&nbsp;",
      "&lt;", "&#233;", "&#xE9;", "&#x41;", "&#65;", "&#160;", "&#xA0;", "&#38;", "&#233", "&", ";", "<html>"};
  std::mt19937 gen(13);
  CMultiTokenizer cl(false, true, 2);
  for (int k = 0; k < 20000; ++k) {
    std::string s = "<html>";
    const u32 nMorceaux = gen() % 24;
    for (u32 j = 0; j < nMorceaux; ++j) s += tabMorceaux[gen() % std::size(tabMorceaux)];
    ASSERT_EQ(test::MotsDecoupes(&cl, s), test::MotsHTMLModele(s, 2)) << s;
  }
}

// Version 2 of the RTF reading on random documents (the test of version
// 1 in CTokenizerTest.cpp): line ends inside words, control words cut at
// other bytes, the breaking controls, escaped characters and Unicode
// controls that separate, fallback characters.
TEST_F(TexteIntegralUnicode, RandomRTFDocumentsOfVersionTwoGiveTheWordsOfTheReadingStepByStep) {
  const char* const tabMorceaux[] = {
      "mot", "Chat", "x9", " ", ",", "\n", "\r\n", "{", "}", "\\ansicpg1252 ", "\\ansicpg1251 ",
      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset204 Cyr;}}", "{\\fonttbl{\\f2000\\fcharset204 X;}}",
      "\\f0 ", "\\f1 ", "\\f2000 ", "\\'e9", "\\'41", "\\'20", "\\'2c", "\\'00", "\\u233?", "\\u233 ?",
      "\\u1081\\'3f", "\\u65x", "\\u32?", "\\u0?", "\\u00e9", "\\uc0 ", "\\uc2 ", "\\~", "\\line ", "\\line",
      "\\tab", "\\emdash ", "\\par", "\\b ", "\\b0,", "\\bold2x", "{\\header tete}", "{\\*\\gen x}",
      "{\\pict\\pngblip 89ab}", "\\bin4 abcd", "\\\\", "\\{", "\\"};
  std::mt19937 gen(17);
  for (int k = 0; k < 20000; ++k) {
    std::string s = "{\\rtf1 ";
    const u32 nMorceaux = gen() % 24;
    for (u32 j = 0; j < nMorceaux; ++j) s += tabMorceaux[gen() % std::size(tabMorceaux)];
    CRTFTokenizer cl(2);
    ASSERT_EQ(test::MotsDecoupes(&cl, s), test::MotsRTFModele(s, 2)) << s;
  }
}

TEST_F(TexteIntegralUnicode, ACaseInsensitiveIndexStoresUpperCaseStems) {
  CSimpleTokenizer cl(1);
  cl.AddFilter(std::make_unique<CFTFilterCaseAccent>(true, false));
  cl.AddFilter(std::make_unique<CFTFilterStemmer>(9, true));
  EXPECT_EQ(test::MotsDecoupes(&cl, "Running dogs run"), (std::vector<std::string>{"RUN", "DOG", "RUN"}));
}

// An 8-bit value that its page converts byte by byte is cut on its own
// bytes: for every character set and both versions (the separators of
// version 2 above 0x7F by the Unicode library), its words are those of the
// same text converted first (given as UTF-16): every byte, each byte above
// 0x7F between letters and around the sixteenth byte of long words,
// random bytes with zeros, mostly ASCII. The ASCII words of a Windows-1252
// value are views on the value.
TEST_F(TexteIntegralUnicode, AValueCutOnItsOwnBytesGivesTheWordsOfItsConvertedText) {
  std::vector<std::string> tabTextes(1);
  for (int c = 1; c < 256; ++c) tabTextes[0] += static_cast<char>(c);
  std::string sEntreLettres;
  for (int c = 0x80; c < 256; ++c) sEntreLettres += std::string("ab") + static_cast<char>(c) + "cd ";
  tabTextes.push_back(sEntreLettres);
  // Words over sixteen bytes (the cut takes sixteen at a time) with each
  // byte above 0x7F at places around the sixteenth.
  std::string sLongs;
  for (int c = 0x80; c < 256; ++c)
    for (int k : {0, 14, 15, 16, 17, 31, 32})
      sLongs += std::string("abcdefghijklmnopqrstuvwxyz0123456789").substr(0, static_cast<std::size_t>(k)) +
                static_cast<char>(c) + "XYZ7 ";
  tabTextes.push_back(sLongs);
  std::mt19937 gen(164);
  for (int i = 0; i < 60; ++i) {
    std::string s;
    for (int j = 0, n = 1 + static_cast<int>(gen() % 80); j < n; ++j) s += static_cast<char>(gen() % 256);
    tabTextes.push_back(s);
  }
  for (int i = 0; i < 60; ++i) {
    std::string s;
    for (int j = 0, n = 1 + static_cast<int>(gen() % 80); j < n; ++j)
      s += static_cast<char>(gen() % 10 == 0 ? 0x80 + gen() % 128 : gen() % 6 == 0 ? ' ' : 'a' + gen() % 26);
    tabTextes.push_back(s);
  }
  const auto Mots = [](ITokenizer* pcl, const void* p, u32 n, bool bUnicode, u32 nCharset) {
    std::vector<std::string> tab;
    pcl->vInitialize(p, n, bUnicode, nCharset);
    CToken cl;
    while (pcl->vbGetNextToken(&cl, nullptr)) tab.push_back(cl.sGetValue());
    pcl->vTerminate();
    return tab;
  };
  for (u32 nVersion : {1u, 2u}) {
    CSimpleTokenizer cl(nVersion);
    for (u32 nCharset = 0; nCharset < 256; ++nCharset) {
      const unsigned int nPage = dwGetCodePageFromCharset(static_cast<int>(nCharset));
      for (const std::string& s : tabTextes) {
        // The converted text's words end at its first zero; the value is
        // converted up to its first zero when an ASCII byte (or nothing)
        // comes before it, else whole.
        const std::size_t nZero = s.find('\0');
        const bool bCoupe = nZero != std::string::npos && (nZero == 0 || static_cast<u8>(s[nZero - 1]) < 0x80);
        const std::string sConverti = bCoupe ? s.substr(0, nZero) : s;
        std::string sUtf8(sConverti.size() * 4 + 1, '\0');
        const unsigned long n =
            nPage != 0 ? MultiByteToUTF8(nPage, sConverti.data(), sConverti.size(), sUtf8.data(), sUtf8.size(), 0)
                       : MultiByteToUTF8_CurrentCharset(sConverti.data(), sConverti.size(), sUtf8.data(),
                                                        sUtf8.size(), 0);
        sUtf8.resize(n);
        sUtf8 = sUtf8.substr(0, sUtf8.find('\0'));
        std::vector<unsigned short> tabUnites(sUtf8.size() + 1);
        const int nUnites = MultiByteToUTF16(kCodePageUTF8, 0, sUtf8.data(), static_cast<int>(sUtf8.size()),
                                             tabUnites.data(), static_cast<int>(tabUnites.size()));
        ASSERT_GE(nUnites, 0);
        const std::vector<std::string> tabAttendus =
            Mots(&cl, tabUnites.data(), static_cast<u32>(nUnites) * 2, true, nCharset);
        ASSERT_EQ(Mots(&cl, s.data(), static_cast<u32>(s.size()), false, nCharset), tabAttendus)
            << nVersion << " " << nCharset << " " << nPage << " " << s;
      }
    }
    const std::string sValeur = "un caf\xE9 deux";
    cl.vInitialize(sValeur.data(), static_cast<u32>(sValeur.size()), false, 0);
    CToken clMot;
    ASSERT_TRUE(cl.vbGetNextToken(&clMot, nullptr));
    EXPECT_EQ(clMot.pGetBytes(), sValeur.data());
    ASSERT_TRUE(cl.vbGetNextToken(&clMot, nullptr));
    EXPECT_EQ(clMot.sGetValue(), "caf\xC3\xA9");
    cl.vTerminate();
  }
}

// A value read in place with its bytes above 0x7F left to the caller is
// read so exactly when vInitialize reads it so: for both versions, every
// character set, zeros or none (and said to hold none), each byte above
// 0x7F at the start, inside and at the end of the value, and before a
// zero, the caller's look at its bytes (the table given) tells what the
// pass of vInitialize tells, and the text is the same bytes.
TEST_F(TexteIntegralUnicode, AValueReadInPlaceByItsCallerIsReadSoWhenVInitializeReadsItSo) {
  std::vector<std::string> tabTextes = {"", "abc def", std::string("ab\0cd", 5), std::string("\0ab", 3)};
  for (int c = 0x80; c < 256; ++c) {
    const std::string sOctet(1, static_cast<char>(c));
    for (const std::string& s : {sOctet + "ab cd", "ab" + sOctet + "cd ef", "ab cd" + sOctet, sOctet,
                                 "ab" + sOctet + std::string(1, '\0') + "cd", "ab" + std::string(1, '\0') + sOctet})
      tabTextes.push_back(s);
  }
  std::size_t nSurPlace = 0;
  std::size_t nRefusees = 0;
  for (u32 nVersion : {1u, 2u}) {
    CSimpleTokenizer cl(nVersion);
    for (u32 nCharset = 0; nCharset < 256; ++nCharset) {
      for (const std::string& s : tabTextes) {
        const bool bSansZero = s.find('\0') == std::string::npos;
        for (const bool bDit : {false, true}) {
          if (bDit && !bSansZero) continue;
          const auto n = static_cast<u32>(s.size());
          cl.SetNextValueWithoutZero(bDit);
          cl.vInitialize(s.data(), n, false, nCharset);
          const u8* pAttendu = nullptr;
          const u8* pAttenduFin = nullptr;
          const bool* ab = nullptr;
          const bool bAttendu = cl.vbGetRawText(&pAttendu, &pAttenduFin, &ab);
          cl.vTerminate();
          cl.SetNextValueWithoutZero(bDit);
          const bool* abAcceptes = &bDit;
          bool bLu = cl.vbInitializeInPlace(s.data(), n, false, nCharset, &abAcceptes);
          const u8* p = nullptr;
          const u8* pFin = nullptr;
          if (bLu) {
            ASSERT_TRUE(cl.vbGetRawText(&p, &pFin, &ab));
            for (const u8* q = p; q < pFin; ++q) bLu = bLu && (*q < 0x80 || abAcceptes == nullptr || abAcceptes[*q]);
          } else {
            EXPECT_FALSE(cl.vbGetRawText(&p, &pFin, &ab));
          }
          cl.vTerminate();
          ASSERT_EQ(bLu, bAttendu) << nVersion << " " << nCharset << " " << " text " << (&s - tabTextes.data());
          if (bLu) {
            EXPECT_EQ(p, pAttendu);
            EXPECT_EQ(pFin, pAttenduFin);
          }
          nSurPlace += bLu ? 1 : 0;
          nRefusees += bLu ? 0 : 1;
        }
      }
    }
  }
  EXPECT_GT(nSurPlace, 20000u);
  EXPECT_GT(nRefusees, 10000u);
  // A tokenizer that reads nothing in place reads the value as vInitialize.
  CMultiTokenizer clHTML(false, true, 2);
  const bool* abAcceptes = nullptr;
  EXPECT_FALSE(clHTML.vbInitializeInPlace("un deux", 7, false, 0, &abAcceptes));
  CToken clMot;
  ASSERT_TRUE(clHTML.vbGetNextToken(&clMot, nullptr));
  EXPECT_EQ(clMot.sGetValue(), "un");
  clHTML.vTerminate();
}

// The tokens a table kept of one text, with their positions.
std::map<std::string, std::vector<u32>> TokensGardes(const CTokenInfoHash& cl) {
  std::map<std::string, std::vector<u32>> map;
  for (const auto& [s, st] : cl.tab())
    if (!st.tabPositions.empty()) map[s] = st.tabPositions;
  return map;
}

// A search's confirmations reuse one table of tokens that filters each
// raw word outside ASCII once: over a corpus of texts (case variants,
// accents, stop words, short words, stems, long words, thousands of
// distinct accented words so that the remembered words are forgotten on
// the way, words of a kept word's length and first letter) it keeps the
// same tokens at the same positions as a new table for each text, index by
// index of filters.
TEST_F(TexteIntegralUnicode, AReusedTokenTableKeepsWhatANewOneKeeps) {
  const std::vector<u8> tabArrets = {'E', 'T', 0, 'L', 'E', 0};
  using Filtres = std::vector<CFTDesc::STFiltre>;
  const Filtres tabIndex[] = {
      {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_ACCENT, 0, {}}, {CFTDesc::kFILTRE_VERSION, 2, {}}},
      {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_LONGUEUR, 2, {}}, {CFTDesc::kFILTRE_ARRETS, 0, tabArrets}},
      {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_RACINES, 9, {}}},
      {{CFTDesc::kFILTRE_HTML, 0, {}}, {CFTDesc::kFILTRE_ACCENT, 0, {}}, {CFTDesc::kFILTRE_VERSION, 2, {}}},
      // Filters that decide on an ASCII word by its length: the words no
      // kept word's length and first letter match take only their position.
      {{CFTDesc::kFILTRE_LONGUEUR, 3, {}}, {CFTDesc::kFILTRE_CASSE, 0, {}}},
      {{CFTDesc::kFILTRE_ACCENT, 0, {}}, {CFTDesc::kFILTRE_LONGUEUR, 1, {}}},
  };
  const std::vector<std::string> tabVocabulaire = {
      "le", "Le", "LE", "et", "a", "chat", "Chat", "CHAT", "noir", "caf\xE9", "Caf\xC9", "\xE9t\xE9", "\xC9t\xE9",
      "running", "runs", "dogs", "cola", "cHAT", "Noix", "dogz", "abcd", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVW", "&eacute;t&eacute;", "x&#233;",
      // Separators above 0x7F, and words that run over sixteen bytes with
      // a byte above 0x7F on either side of the sixteenth.
      "chat\xA0noir", "\xAB" "chat\xBB", "abcdefghijklmno\xE9qrstu", "abcdefghijklmnop\xE9rstu", "abcdefghijklmnopq\xA0rstu",
      "abcdefghijklmnopqrstuvwxyzabcdefghijklmno"};
  std::mt19937 gen(164);
  std::vector<std::string> tabTextes;
  for (int i = 0; i < 400; ++i) {
    std::string s;
    for (int j = 0, n = 5 + static_cast<int>(gen() % 40); j < n; ++j) {
      if (gen() % 4 == 0)
        s += "m" + std::to_string(gen() % 6000) + "\xE9";
      else
        s += tabVocabulaire[gen() % tabVocabulaire.size()];
      s += gen() % 5 == 0 ? ", " : " ";
    }
    tabTextes.push_back(s);
  }
  for (const Filtres& tabFiltres : tabIndex) {
    CFTDesc clDesc(L"FT", 1);
    clDesc.m_tabItems.push_back(0);
    clDesc.m_tabFiltres = tabFiltres;
    CFTIndex clIndex(&clDesc);
    // The words read: the filtered forms of a few words, and a long prefix.
    std::vector<std::string> tabMots;
    for (const char* psz : {"chat", "noir", "caf\xC3\xA9", "running", "dogs", "\xC3\xA9t\xC3\xA9", "m17\xC3\xA9"}) {
      CToken clMot;
      clMot.SetValueCopy(psz, static_cast<u32>(std::strlen(psz)));
      if (clIndex.bFilter(&clMot, false)) tabMots.push_back(clMot.sGetValue());
    }
    CToken clPrefixe;
    clPrefixe.SetValueCopy("abcdefghijklmnopqrstu", 21);
    ASSERT_TRUE(clIndex.bFilter(&clPrefixe, true));
    CTokenInfoHash clReutilisee;
    clReutilisee.KeepOnly(tabMots, {clPrefixe.sGetValue()});
    clReutilisee.RememberRawWords();
    std::size_t nGardes = 0;
    for (const std::string& sTexte : tabTextes) {
      CFTIndexValues clValeurs;
      // The text in two values: the positions run on from one to the next.
      const std::size_t nMilieu = sTexte.find(' ', sTexte.size() / 2);
      const std::string s1 = sTexte.substr(0, nMilieu);
      const std::string s2 = nMilieu == std::string::npos ? std::string() : sTexte.substr(nMilieu);
      clValeurs.Add(s1.data(), static_cast<u32>(s1.size()), false);
      clValeurs.Add(s2.data(), static_cast<u32>(s2.size()), false);
      CTokenInfoHash clNeuve;
      clNeuve.KeepOnly(tabMots, {clPrefixe.sGetValue()});
      std::map<std::string, std::vector<u32>> mapNeuve;
      std::map<std::string, std::vector<u32>> mapReutilisee;
      clIndex.xEvalueOp(0, clValeurs, &clNeuve, [&](CTokenInfoHash* pcl) {
        mapNeuve = TokensGardes(*pcl);
        return 0.0;
      });
      clReutilisee.Reset();
      clIndex.xEvalueOp(0, clValeurs, &clReutilisee, [&](CTokenInfoHash* pcl) {
        mapReutilisee = TokensGardes(*pcl);
        return 0.0;
      });
      ASSERT_EQ(mapReutilisee, mapNeuve) << sTexte;
      nGardes += mapNeuve.size();
    }
    EXPECT_GT(nGardes, tabTextes.size());
  }
}

// A record whose text surely lacks a phrase the search requires is given 0
// without being tokenized, and one that surely holds it (the evaluation
// reading no other token) is weighed without being tokenized: over a table
// of texts (case variants, accents, words of eight bytes and nine, words at
// the value's ends, punctuation, separators above 0x7F, repeated
// words, words that are prefixes of others, words the filters drop between
// the phrase's words, the phrase across two values, UTF-16 values), for
// indexes of several filters, several character sets and every word of
// each phrase looked for first, the weight is the one the tokens give (to
// tables reused from record to record and from one character set to
// another, as a new table of the tokenizer's words gives it).
TEST_F(TexteIntegralUnicode, APhraseLookedForInTheValuesBytesWeighsWhatItsTokensWeigh) {
  const std::vector<u8> tabArrets = {'L', 'E', 0};
  using Filtres = std::vector<CFTDesc::STFiltre>;
  const Filtres tabIndex[] = {
      {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_ACCENT, 0, {}}, {CFTDesc::kFILTRE_VERSION, 2, {}}},
      {{CFTDesc::kFILTRE_LONGUEUR, 1, {}}, {CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_ACCENT, 0, {}}},
      {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_VERSION, 2, {}}},
      {},
      {{CFTDesc::kFILTRE_ACCENT, 0, {}}, {CFTDesc::kFILTRE_LONGUEUR, 2, {}}},
      {{CFTDesc::kFILTRE_CASSE, 0, {}}, {CFTDesc::kFILTRE_ARRETS, 0, tabArrets}},
  };
  // Windows-1252 bytes (other pages read them as their own letters).
  const std::vector<std::string> tabVocabulaire = {
      "chat", "Chat", "CHAT", "cHaT", "chats", "cha", "c", "noir", "NOIR", "noire", "Noi", "caf\xE9", "CAF\xC9",
      "cafe", "Caf\xE9s", "\xE9t\xE9", "\xC9T\xC9", "ete", "le", "Le", "a", "A", "e", "\xE9", "na\xEFve", "naive",
      "stra\xDF" "e", "\x9C" "uvre", "42", "x42", "chat\xE9", "\xE9" "chat", "noir\xA0" "chat", "chatnoir", "CHATNOIR",
      "chatnoirs", "\x14" "2", "4\x12",
      // Words of sixteen bytes and more, bytes above 0x7F inside them (the
      // walks to a word's ends go sixteen bytes at a time).
      "anticonstitutionnellement", "ANTICONSTITUTIONNELLEMENT", "d\xE9j\xE0vuanticonstitutionnel",
      "abcdefghijklmnop", "abcdefghijklmnopq", "noirnoirnoirnoir\xE9", "\xE9noirnoirnoirnoirnoir"};
  const std::vector<std::string> tabSeparateurs = {" ", ", ", ". ", "-", "\xA0", "'", "  ", " \xAB", "\xBB ", "$"};
  std::vector<std::string> tabTextes = {
      "chat noir", "noir chat", "Chat, noir.", "chat", "noir", "xchat noir", "chat noirx", "chat\xE9 noir",
      "CHAT NOIR", "chat le noir", "chat a noir", "caf\xE9 noir", "CAF\xC9 NOIR", "cafe noir", "chat chat noir",
      "chats noir chat", "cha noir", "noir chat noir", " chat noir ", "chat\xA0noir", "chat\xABnoir",
      "\xE9t\xE9 caf\xE9 noir", "chat noir caf\xE9", "a chat", "42 chat", "na\xEFve chat", "chat noi", "",
      "..,,", "c chat", "chat c noir",
      // Words of eight bytes and nine, and bytes that differ from a
      // phrase word's in the case bit alone where it holds no letter.
      "chatnoir noir", "CHATNOIR noir", "chatnoirs noir", "chatnoir noirs", "noir chatnoir noir", "\x14" "2 chat",
      "4\x12 chat", "chat` noir", "chat@ noir", "ChatNoir NOIR chatnoir",
      // Long words before, after and between the phrase's words.
      "anticonstitutionnellement chat noir", "chat noir anticonstitutionnellement",
      "chat anticonstitutionnellement noir", "d\xE9j\xE0vuanticonstitutionnel chat noir",
      "chat noir d\xE9j\xE0vuanticonstitutionnel", "Anticonstitutionnellement noir",
      "noir ANTICONSTITUTIONNELLEMENT", "xanticonstitutionnellement noir", "abcdefghijklmnop chat noir abcdefghijklmnopq",
      "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklm chat noir"};
  // A phrase longer than the check holds in place.
  std::string sLongue;
  for (int i = 0; i < 18; ++i) sLongue += i % 5 == 4 ? "CHAT, " : "chat ";
  tabTextes.push_back(sLongue);
  tabTextes.push_back(sLongue + "noir");
  // A long text (as a memo's, some 1,500 bytes) with the phrase at its
  // end, at its start, and as it is.
  std::string sMemo;
  for (std::size_t i = 0; i < 150; ++i)
    sMemo += tabVocabulaire[(7 * i + 3) % tabVocabulaire.size()] + (i % 9 == 8 ? ". " : " ");
  tabTextes.push_back(sMemo + "chat noir");
  tabTextes.push_back("chat noir " + sMemo);
  tabTextes.push_back(sMemo);
  std::mt19937 gen(1640);
  for (int i = 0; i < 120; ++i) {
    std::string s;
    if (gen() % 4 == 0) s += tabSeparateurs[gen() % tabSeparateurs.size()];
    for (int j = 0, n = 1 + static_cast<int>(gen() % 24); j < n; ++j) {
      if (j != 0) s += tabSeparateurs[gen() % tabSeparateurs.size()];
      s += tabVocabulaire[gen() % tabVocabulaire.size()];
    }
    if (gen() % 4 == 0) s += tabSeparateurs[gen() % tabSeparateurs.size()];
    tabTextes.push_back(s);
  }
  // Bytes that a page converts into nothing alone (Windows-1252 0x81,
  // 1251 0x98, 1253 0xAA, 0xD2 and 0xFF): before the phrase, after it
  // (met past the place that proves it), in its words, in a neighbour.
  for (const char* psz : {"chat noir \x81", "\x81 chat noir", "chat\x81 noir", "chat noir\x81", "caf\xE9\x81 noir",
                          "chat noir caf\xE9\x98", "\x98 chat noir", "chat noir \xAA", "chat \xFF noir",
                          "noir\xD2 chat noir", "\xE9t\xE9 caf\xE9 noir \xFF\xAA\x98\x81", "le chat \xD2"})
    tabTextes.emplace_back(psz);
  const std::vector<std::vector<const char*>> tabPhrases = {
      {"chat", "noir"}, {"noir", "chat"}, {"caf\xC3\xA9", "noir"}, {"chat", "chat"}, {"le", "chat"},
      {"cha", "noir"}, {"\xC3\xA9t\xC3\xA9", "caf\xC3\xA9"}, {"chat", "noir", "caf\xC3\xA9"}, {"a", "chat"},
      {"chat"}, {"chats", "noire"}, {"cafe", "noir"}, {"42", "chat"}, {"na\xC3\xAFve", "chat"},
      {"e", "chat"}, {"stra\xC3\x9F" "e", "chat"}, {"\xC5\x93" "uvre", "noir"}, {"c", "chat"}, {"chat", "c", "noir"},
      std::vector<const char*>(17, "chat"), std::vector<const char*>(19, "chat"), {"chatnoir", "noir"},
      {"chatnoirs", "noir"}, {"noir", "chatnoir"}, {"anticonstitutionnellement", "noir"},
      {"chat", "d\xC3\xA9j\xC3\xA0vuanticonstitutionnel"}};
  const auto Evalue = [](const std::vector<std::string>& tabMots, CTokenInfoHash* pcl) {
    std::vector<const CTokenInfo*> tab;
    for (const std::string& s : tabMots) {
      const CTokenInfo* p = pcl->pclFind(s);
      if (p == nullptr) return 0.0;
      tab.push_back(p);
    }
    for (const u32 nPremier : tab[0]->tabPositions) {
      bool b = true;
      for (std::size_t i = 1; i < tab.size() && b; ++i)
        b = std::binary_search(tab[i]->tabPositions.begin(), tab[i]->tabPositions.end(), nPremier + static_cast<u32>(i));
      if (b) return 1.0;
    }
    return 0.0;
  };
  std::size_t nEcartees = 0;
  std::size_t nTrouvees = 0;
  for (const Filtres& tabFiltres : tabIndex) {
    CFTDesc clDesc(L"FT", 1);
    clDesc.m_tabItems.push_back(0);
    clDesc.m_tabFiltres = tabFiltres;
    CFTIndex clIndex(&clDesc);
    for (const auto& tabPhrase : tabPhrases) {
      std::vector<std::string> tabMots;
      for (const char* psz : tabPhrase) {
        CToken clMot;
        clMot.SetValueCopy(psz, static_cast<u32>(std::strlen(psz)));
        if (clIndex.bFilter(&clMot, false)) tabMots.push_back(clMot.sGetValue());
      }
      if (tabMots.empty()) continue;
      std::vector<std::unique_ptr<CTokenInfoHash>> tabFiltrees;
      for (u32 nAncre = 0; nAncre < tabMots.size(); ++nAncre) {
        tabFiltrees.push_back(std::make_unique<CTokenInfoHash>());
        tabFiltrees.back()->KeepOnly(tabMots, {});
        tabFiltrees.back()->RememberRawWords();
        tabFiltrees.back()->AddRequiredPhrase(tabMots, nAncre);
        tabFiltrees.back()->SetReadsRequiredPhrasesOnly(true);
        ASSERT_EQ(tabFiltrees.back()->tabGetRequiredPhrases().size(), 1u);
      }
      for (const u32 nCharset : {0u, 161u, 204u, 163u}) {
        for (const std::string& sTexte : tabTextes) {
          for (int nDecoupe = 0; nDecoupe < 3; ++nDecoupe) {
            // One value, two values cut at a separator, or UTF-16.
            CFTIndexValues clValeurs;
            const std::size_t nMilieu = sTexte.find(' ', sTexte.size() / 2);
            const std::string s1 = nDecoupe == 1 ? sTexte.substr(0, nMilieu) : sTexte;
            const std::string s2 =
                nDecoupe == 1 && nMilieu != std::string::npos ? sTexte.substr(nMilieu) : std::string();
            std::vector<u8> tabUnites;
            if (nDecoupe == 2) {
              for (const char c : sTexte) {
                tabUnites.push_back(static_cast<u8>(c) < 0x80 ? static_cast<u8>(c) : 0xE9);
                tabUnites.push_back(0);
              }
              clValeurs.Add(tabUnites.data(), static_cast<u32>(tabUnites.size()), true);
            } else {
              clValeurs.Add(s1.data(), static_cast<u32>(s1.size()), false);
              if (nDecoupe == 1) clValeurs.Add(s2.data(), static_cast<u32>(s2.size()), false);
            }
            // The weight a new table of the tokenizer's own words gives.
            CTokenInfoHash clEntiere;
            clEntiere.KeepOnly(tabMots, {});
            const double dAttendu = clIndex.xEvalueOp(nCharset, clValeurs, &clEntiere, [&](CTokenInfoHash* pcl) {
              return Evalue(tabMots, pcl);
            });
            nTrouvees += dAttendu != 0 ? 1 : 0;
            for (auto& pclFiltree : tabFiltrees) {
              pclFiltree->Reset();
              bool bEvaluee = false;
              const double d = clIndex.xEvalueOp(nCharset, clValeurs, pclFiltree.get(), [&](CTokenInfoHash* pcl) {
                bEvaluee = true;
                return Evalue(tabMots, pcl);
              });
              ASSERT_EQ(d, dAttendu) << nCharset << " " << nDecoupe << " " << sTexte << " / " << tabMots[0];
              nEcartees += bEvaluee ? 0 : 1;
            }
          }
        }
      }
    }
  }
  // The records set aside without their tokens, and those found.
  EXPECT_GT(nEcartees, 50000u);
  EXPECT_GT(nTrouvees, 5000u);
}

// The phrases a search cannot weigh a record without, and whether they
// are the only tokens it reads, by the search's text.
TEST_F(TexteIntegralUnicode, ASearchTellsItsRequiredPhrasesAndWhetherItReadsOnlyThem) {
  CFTDesc clDesc(L"FT", 1);
  clDesc.m_tabItems.push_back(0);
  clDesc.m_tabFiltres = {{CFTDesc::kFILTRE_CASSE, 0, {}}};
  CFTIndex clIndex(&clDesc);
  struct Cas {
    const char* pszTexte;
    std::vector<std::vector<std::string>> tabPhrases;
    bool bSeules;
  };
  const Cas tabCas[] = {
      {"\"a b\"", {{"A", "B"}}, true},
      {"\"a b\" c", {}, false},
      {"\"a b\" \"c d\"", {}, false},
      {"+\"a b\" \"c d\"", {{"A", "B"}}, false},
      {"+\"a b\" +\"c d\"", {{"A", "B"}, {"C", "D"}}, true},
      {"+\"a b\" c d*", {{"A", "B"}}, true},
      {"+\"a b\" -\"c d\"", {{"A", "B"}}, false},
      {"+\"a b\" -c", {{"A", "B"}}, true},
      {"\"a b\" ~c", {}, false},
      {"+\"a b\" ~c", {{"A", "B"}}, true},
      {"+\"a b\" abcdefghijklmnopqrstuvw*", {{"A", "B"}}, false},
      {"\"a abcdefghijklmnopqrstuvw* b\"", {{"A", "ABCDEFGHIJKLMNOPQRSTUVW", "B"}}, false},
      {"+(\"a b\") c", {{"A", "B"}}, true},
      {"+(\"a b\" \"c d\")", {}, false},
      {"+(+\"a b\" \"a b\")", {{"A", "B"}}, false},
      {"c d", {}, false},
  };
  for (const Cas& c : tabCas) {
    const char* p = c.pszTexte;
    const auto pcl = COpFTSearch::pclParse(&p, p + std::strlen(p), &clIndex, false);
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    CTokenInfoHash clTokens;
    pcl->PrepareTokens(&clTokens);
    std::vector<std::vector<std::string>> tab;
    for (const CTokenInfoHash::STPhrase& st : clTokens.tabGetRequiredPhrases()) tab.push_back(st.tabMots);
    EXPECT_EQ(tab, c.tabPhrases) << c.pszTexte;
    EXPECT_EQ(clTokens.bReadsRequiredPhrasesOnly(), c.bSeules) << c.pszTexte;
  }
}

}  // namespace
}  // namespace vj
