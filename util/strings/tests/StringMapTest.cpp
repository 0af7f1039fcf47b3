#include "util/strings/StringMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/FakeInfoLocale.h"
#include "util/strings/InfoLocaleDefaut.h"
#include "util/strings/StringCase.h"
#include "util/strings/TableCaracteres.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

class StringMap : public ::testing::Test {
 protected:
  const test::CFakeInfoLocale::STAppel& appel() const { return m_fake.stDernierAppel(); }
  test::CFakeInfoLocale m_fake;
  test::CInfoLocaleScope m_scope{&m_fake};
};

TEST_F(StringMap, MapStringExLcidRule) {
  m_fake.SetLCID(1049);
  char out[16];
  EXPECT_EQ(STR_nMapStringEx(3, out, sizeof out, "\xE9l\xE8ve", -1), 5);
  EXPECT_STREQ(out, "ELEVE");
  EXPECT_EQ(appel().nLCID, 1036u);
  EXPECT_EQ(appel().nFlags, 3u);
  wchar_t outW[16];
  EXPECT_EQ(STR_nMapStringEx(0x10000100, outW, 16, L"ABC", 2), 2);
  EXPECT_STREQ(outW, L"ab");
  EXPECT_EQ(appel().nLCID, 1049u);
  EXPECT_EQ(appel().nFlags, 0x100u);
}

TEST_F(StringMap, LengthsAndCreatedCopies) {
  EXPECT_EQ(STR_nGetMapStringLenEx(4, L"a b,c", -1), 4);  // 3 characters + 1
  EXPECT_EQ(STR_nGetMapStringLenEx(4, "a b,c", -1), 5);   // the 8-bit form counts the terminator too
  EXPECT_EQ(appel().nLCID, 1036u);
  wchar_t* pW = nullptr;
  EXPECT_EQ(STR_nCreateMapString(1, &pW, L"\x00E9t\x00E9"), 3);
  ASSERT_NE(pW, nullptr);
  EXPECT_STREQ(pW, L"\x00C9T\x00C9");
  std::free(pW);
  char* pA = nullptr;
  EXPECT_EQ(STR_nCreateMapString(0x804, &pA, "a b\tc!"), 3);
  ASSERT_NE(pA, nullptr);
  EXPECT_STREQ(pA, "abc");
  std::free(pA);
  wchar_t* pS = STR_pszCreateStandard(L"\x00E9l\x00E8ve-1");
  EXPECT_STREQ(pS, L"ELEVE-1");
  std::free(pS);
  pS = STR_xpszCreateStandard(L"\x0153uf");
  EXPECT_STREQ(pS, L"\x0152UF");
  std::free(pS);
}

// The standard form in a string is the buffer form's, text for text, under
// the test's locale and under the default one: ASCII, accents, a ligature,
// punctuation, digits, an empty and a null text, a text past the short
// string's room.
TEST_F(StringMap, TheStandardFormInAStringIsTheBuffersForm) {
  const wchar_t* tab[] = {L"Client", L"C", L"id", L"\x00E9l\x00E8ve-1", L"\x0153uf", L"a b,c!",  L"",
                          L"D\x00C9J\x00C0", L"nom_2", L"\x00DF", L"Une table au nom plus long que tout",
                          nullptr};
  const auto fCompare = [&](const char* pszLocale) {
    for (const wchar_t* psz : tab) {
      wchar_t* p = STR_xpszCreateStandard(psz);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(STR_sStandard(psz), std::wstring(p)) << pszLocale << " " << (psz == nullptr ? "null" : "text");
      std::free(p);
    }
  };
  fCompare("test");
  {
    test::CInfoLocaleScope clDefaut{&CInfoLocaleDefaut::s_Instance()};
    fCompare("default");
  }
  EXPECT_EQ(STR_sStandard(L"\x00E9l\x00E8ve-1"), L"ELEVE-1");
  EXPECT_EQ(STR_sStandard(nullptr), L"");
}

// A short ASCII name's standard form is kept by its thread for the locale
// information that made it: asked again under it, the same form without a
// call; under another locale information, on another thread, or once
// sixteen other names came after it, mapped again. Longer names (33
// characters and more), names with other characters and the empty text are
// mapped at each ask. Every answer is the buffer form's.
TEST_F(StringMap, AShortAsciiNamesStandardFormIsKeptForItsLocale) {
  struct STCas {
    const wchar_t* psz;
    bool bGarde;
  };
  const std::wstring s32(32, L'r'), s33(33, L'r');
  const STCas tab[] = {{L"RetenuC", true},         {L"retenu_Client", true}, {L"r", true},
                       {s32.c_str(), true},        {s33.c_str(), false},     {L"r\x00E9tenu", false},
                       {L"Retenu, a b!", true},    {L"", false}};
  const auto fAttendu = [](const wchar_t* psz) {
    wchar_t* p = STR_xpszCreateStandard(psz);
    std::wstring s(p);
    std::free(p);
    return s;
  };
  for (const STCas& st : tab) {
    const std::wstring sAttendu = fAttendu(st.psz);
    EXPECT_EQ(STR_sStandard(st.psz), sAttendu);
    const int nAvant = m_fake.nNbAppels();
    EXPECT_EQ(STR_sStandard(st.psz), sAttendu);
    EXPECT_EQ(m_fake.nNbAppels() - nAvant, st.bGarde ? 0 : 1) << std::wstring(st.psz).size();
  }
  EXPECT_EQ(STR_sStandard(L"retenu_Client"), L"RETENU_CLIENT");
  // Another locale information, alive beside the first: mapped by it.
  {
    test::CFakeInfoLocale clAutre;
    test::CInfoLocaleScope clScope{&clAutre};
    EXPECT_EQ(STR_sStandard(L"retenu_Client"), L"RETENU_CLIENT");
    EXPECT_EQ(clAutre.nNbAppels(), 1);
    EXPECT_EQ(STR_sStandard(L"retenu_Client"), L"RETENU_CLIENT");
    EXPECT_EQ(clAutre.nNbAppels(), 1);
  }
  // Another thread keeps its own.
  int nAvant = m_fake.nNbAppels();
  std::thread([] { EXPECT_EQ(STR_sStandard(L"retenu_Client"), L"RETENU_CLIENT"); }).join();
  EXPECT_EQ(m_fake.nNbAppels() - nAvant, 1);
  nAvant = m_fake.nNbAppels();
  EXPECT_EQ(STR_sStandard(L"retenu_Client"), L"RETENU_CLIENT");
  EXPECT_EQ(m_fake.nNbAppels(), nAvant);
  // Sixteen other names after it: it is mapped again.
  for (int i = 0; i < 16; ++i) STR_sStandard((L"retenu" + std::to_wstring(i)).c_str());
  nAvant = m_fake.nNbAppels();
  EXPECT_EQ(STR_sStandard(L"retenu_Client"), L"RETENU_CLIENT");
  EXPECT_EQ(m_fake.nNbAppels() - nAvant, 1);
}

TEST_F(StringMap, OneCharacter) {
  char c = 0;
  EXPECT_EQ(STR_nMapCharEx(1, &c, '\xE9'), 1);
  EXPECT_EQ(c, '\xC9');
  EXPECT_EQ(STR_nMapCharExANSI(4, &c, ','), 0);
  EXPECT_EQ(c, 0);  // nothing left
  wchar_t w = 0;
  m_fake.SetLCID(1031);
  STR_nMapCharEx(0x10000100, &w, L'Q');
  EXPECT_EQ(w, L'q');
  EXPECT_EQ(appel().nLCID, 1031u);
  EXPECT_EQ(appel().nFlags, 0x100u);
  STR_nMapCharIgnoreCaseAccent(&w, 0x00E7);
  EXPECT_EQ(w, L'C');
  EXPECT_EQ(appel().nFlags, 3u);
  EXPECT_EQ(STR_nMapCharEx(1, static_cast<wchar_t*>(nullptr), L'a'), 1);  // no output asked
}

TEST_F(StringMap, SortKey) {
  char key[5];
  STR_MapStringSortEx(key, sizeof key, "Ab", -1, 0);
  EXPECT_EQ(appel().eType, test::CFakeInfoLocale::eAppel::SORTKEY);
  EXPECT_EQ(appel().nLCID, 1036u);
  EXPECT_EQ(static_cast<unsigned char>(key[0]), 132);  // A, just after a
  EXPECT_EQ(std::string(key + 2, 3), std::string(3, '\0'));
  m_fake.SetLCID(1031);
  STR_MapStringSortEx(key, sizeof key, "Ab", -1, 1);
  EXPECT_EQ(appel().nLCID, 1031u);
}

// The 8-bit keys of a character set are made by the character table of its
// language, not by the published locale information (a fake here, whose
// current LCID is another alphabet's).
TEST_F(StringMap, UnderTheLanguageOfACharacterSet) {
  m_fake.SetLCID(1032);
  const int nAppelsAvant = m_fake.nNbAppels();
  char key[4];
  STR_MapStringSortEx_Charset(204, key, sizeof key, "a\xE0", -1);
  EXPECT_EQ(static_cast<unsigned char>(key[0]), pstGetCharTabForLCID(1049)->tabTri[int{'a'}].byPoids);
  EXPECT_EQ(static_cast<unsigned char>(key[1]), pstGetCharTabForLCID(1049)->tabTri[0xE0].byPoids);
  EXPECT_EQ(std::string(key + 2, 2), std::string(2, '\0'));
  char out[8];
  EXPECT_EQ(STR_nMapStringEx_Charset(161, 1, out, sizeof out, "ab\xE1", -1), 3);
  EXPECT_EQ(std::string(out), std::string("AB") + static_cast<char>(pstGetCharTabForLCID(8)->byMajuscule[0xE1]));
  EXPECT_EQ(STR_nMapStringEx_Charset(0, 4, out, sizeof out, "a-b c", -1), 3);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(m_fake.nNbAppels(), nAppelsAvant);  // the fake was not asked
  wchar_t outW[8];
  EXPECT_EQ(STR_nMapStringEx_Charset(0, 0x10000100, outW, 8, L"AB", -1), 2);
  EXPECT_STREQ(outW, L"ab");
  EXPECT_EQ(appel().nLCID, 0u);
  EXPECT_EQ(appel().nFlags, 0x10000100u);  // as given
}

TEST_F(StringMap, CaseMappingInPlace) {
  char sz[] = "\xE9t\xE9 ok";
  STR_ToUpper(sz);
  EXPECT_STREQ(sz, "\xC9T\xC9 OK");
  EXPECT_EQ(appel().nLCID, 1024u);
  STR_ToLowerBuff(sz, 2);
  EXPECT_STREQ(sz, "\xE9t\xC9 OK");
  wchar_t szW[] = L"\x0153uvre \x00FF";
  STR_ToUpper(szW);
  EXPECT_STREQ(szW, L"\x0152UVRE \x0178");
  EXPECT_FALSE(appel().bAvecLCID);  // the current LCID
  STR_ToLower(szW);
  EXPECT_STREQ(szW, L"\x0153uvre \x00FF");
  STR_ToUpperBuff(szW, 1);
  EXPECT_STREQ(szW, L"\x0152uvre \x00FF");
  STR_ToUpper(static_cast<char*>(nullptr));
  STR_ToLower(static_cast<wchar_t*>(nullptr));
}

TEST(StringMapSansLocale, DefaultRules) {
  char sz[] = "abc";
  STR_ToUpper(sz);
  EXPECT_STREQ(sz, "ABC");
  wchar_t out[8];
  EXPECT_EQ(STR_nMapStringEx(3, out, 8, L"\x00E0 la", -1), 4);
  EXPECT_STREQ(out, L"A LA");
}

TEST(StringMapSansLocale, EveryWindows1252LetterChangesCase) {
  // Bytes 0x80 to 0xFF, one at a time, in both forms: the pairs Š/š, Œ/œ,
  // Ž/ž, Ÿ/ÿ and 0xC0-0xDE/0xE0-0xFE but × and ÷; every other byte (µ and ß
  // among them) stays as it is.
  const auto paire = [](int b) {
    if (b == 0x8A || b == 0x8C || b == 0x8E) return b + 0x10;
    if (b == 0x9A || b == 0x9C || b == 0x9E) return b - 0x10;
    if (b == 0x9F) return 0xFF;
    if (b == 0xFF) return 0x9F;
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 0x20;
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return b - 0x20;
    return b;
  };
  const auto majuscule = [](int b) { return (b >= 0xE0 && b != 0xF7) || b == 0x9A || b == 0x9C || b == 0x9E; };
  for (int b = 0x80; b <= 0xFF; ++b) {
    const int nHaut = majuscule(b) ? paire(b) : b;
    const int nBas = majuscule(b) || paire(b) == b ? b : paire(b);
    char szHaut[2] = {static_cast<char>(b), 0};
    char szBas[2] = {static_cast<char>(b), 0};
    STR_ToUpper(szHaut);
    STR_ToLower(szBas);
    EXPECT_EQ(static_cast<unsigned char>(szHaut[0]), nHaut) << std::hex << b;
    EXPECT_EQ(static_cast<unsigned char>(szBas[0]), nBas) << std::hex << b;
    wchar_t szHautW[2] = {STR_FromCP1252(static_cast<char>(b)), 0};
    wchar_t szBasW[2] = {szHautW[0], 0};
    STR_ToUpper(szHautW);
    STR_ToLower(szBasW);
    EXPECT_EQ(szHautW[0], STR_FromCP1252(static_cast<char>(nHaut))) << std::hex << b;
    EXPECT_EQ(szBasW[0], STR_FromCP1252(static_cast<char>(nBas))) << std::hex << b;
  }
}

}  // namespace
}  // namespace vj
