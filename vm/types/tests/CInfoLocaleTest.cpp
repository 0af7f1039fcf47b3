// The machine's locale information: its state, the ISO language tables, the
// 8-bit comparisons, sort keys and mappings by the character tables, the
// wide comparisons and mappings with and without the Unicode manager (the
// ICU fake), the pool of locale objects of the current LCID, and the
// creation with its Latin compatibility check.
#include "vm/types/CInfoLocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "include/ILocale.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeUnicodeManager.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/InfoLocaleDefaut.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {
namespace {

using test::CFakeUnicodeManager;
using test::CInfoLocaleScope;

constexpr unsigned int kLEXICO = 0x20000000;

// ---- state

TEST(CInfoLocaleTest, InitialStateAndCurrentLocale) {
  CInfoLocale cl;
  EXPECT_EQ(cl.vnGetVersionInfoLocale(), 2);
  EXPECT_EQ(cl.vnGetCurrentCharset(), 127);
  EXPECT_EQ(cl.vnGetCurrentCodePage(), 0);
  EXPECT_EQ(cl.vnGetCurrentLCID(), 1036u);
  cl.vSetCurrentLocale(204, 1049);
  EXPECT_EQ(cl.vnGetCurrentCharset(), 204);
  EXPECT_EQ(cl.vnGetCurrentCodePage(), 1251);
  EXPECT_EQ(cl.vnGetCurrentLCID(), 1049u);
  EXPECT_EQ(cl.vnGetSafeCurrentLCID(), 1049u);
  cl.vSetCurrentLocale(0, 1033);
  EXPECT_EQ(cl.vnGetCurrentCodePage(), 1252);
}

// ---- ISO codes

TEST(CInfoLocaleTest, LanguagesFromISO) {
  struct Cas {
    const wchar_t* psz;
    IInfoLocale::eResultatISO eAttendu;
    std::vector<int> tabLangues;
  };
  const Cas cas[] = {
      {L"pt", IInfoLocale::ISO_CODE, {14, 15}},
      {L"fr-CA", IInfoLocale::ISO_CODE_ET_LANGUE, {6, 1}},
      {L"fra", IInfoLocale::ISO_INCONNU, {}},
      {L"qq-zz", IInfoLocale::ISO_INCONNU, {}},
      {L"EN", IInfoLocale::ISO_CODE, {2, 4, 5}},
      {L"en-US", IInfoLocale::ISO_CODE_ET_LANGUE, {4, 2, 5}},
      {L"si-pk", IInfoLocale::ISO_CODE, {61}},               // "si" alone is not known
      {L"sd-xx", IInfoLocale::ISO_LANGUE_SEULE, {61}},
      {L"zh-TW", IInfoLocale::ISO_CODE_ET_LANGUE, {34, 35}},
      {L"qq", IInfoLocale::ISO_INCONNU, {}},
      {L"", IInfoLocale::ISO_INCONNU, {}},
      {nullptr, IInfoLocale::ISO_INCONNU, {}},
      {L"f", IInfoLocale::ISO_INCONNU, {}},
      {L"1a", IInfoLocale::ISO_INCONNU, {}},
      {L"fr-", IInfoLocale::ISO_INCONNU, {}},
      {L"fr_CA", IInfoLocale::ISO_INCONNU, {}},
      {L"fr-CAN", IInfoLocale::ISO_INCONNU, {}},
      {L"fr-C1", IInfoLocale::ISO_INCONNU, {}},
  };
  CInfoLocale cl;
  for (const Cas& c : cas) {
    eLANGUE tab[16] = {};
    int n = -1;
    EXPECT_EQ(cl.veGetLangueFromISO(c.psz, tab, n), c.eAttendu) << (c.psz ? c.psz : L"(null)");
    EXPECT_EQ(std::vector<int>(tab, tab + (n > 0 ? n : 0)), c.tabLangues) << (c.psz ? c.psz : L"(null)");
  }
}

TEST(CInfoLocaleTest, ISOTablesAreWellFormed) {
  for (const auto& st : CInfoLocale::ms_tabLanguesNomSansVariantes) {
    ASSERT_EQ(std::wcslen(st.pszCode), 2u);
    EXPECT_NE(st.tabLangue[0], LANGUE_AUCUNE) << st.pszCode;
  }
  for (const auto& st : CInfoLocale::ms_tabLanguesNomAvecVariantes) {
    ASSERT_EQ(std::wcslen(st.pszCode), 5u);
    EXPECT_EQ(st.pszCode[2], L'-') << st.pszCode;
    EXPECT_NE(st.tabLangue[0], LANGUE_AUCUNE) << st.pszCode;
    EXPECT_EQ(st.tabLangue[1], LANGUE_AUCUNE) << st.pszCode;
  }
}

// ---- 8-bit texts

TEST(CInfoLocaleTest, CompareAnsi) {
  struct Cas {
    unsigned int nFlags;
    const char* p1;
    long n1;
    const char* p2;
    long n2;
    int nAttendu;
  };
  const Cas cas[] = {
      {0, "abc", -1, "abcd", -1, -1},
      {kLEXICO, "abc", -1, "abcd", -1, 0},           // either end answers 0
      {0, "abcd", -1, "abc", -1, 1},
      {0, "abc", -1, "abc", -1, 0},
      {0, "b", -1, "a", -1, 1},
      {1, "abc", -1, "ABC", -1, 0},
      {0, "\xE9", -1, "e", -1, -1},                  // bytes are signed: é sorts before e
      {2, "\xE9", -1, "e", -1, 0},
      {3, "\xC9t\xE9", -1, "ete", -1, 0},
      {1, "\xE9", -1, "\xC9", -1, 0},
      {4, "a-b", -1, "ab", -1, 0},
      {4, "ab.", -1, "ab", -1, 0},
      {4, "ab", -1, "a b!", -1, 0},
      {5, "A-b", -1, "a B", -1, 0},
      {0, "abcd", 2, "abx", 2, 0},
      {0, "ab", 2, "abc", -1, -1},
      {0, "abc", -1, "ab", 2, 1},
      {0, "ab\0z", 4, "ab", 2, 0},                   // the zero byte ends a text too
      {8, "b", -1, "a", -1, 1},                      // other flags compare nothing
      {8, "", -1, "a", -1, -1},
      {8, "", -1, "", -1, 0},
      {0x40000001, "abc", -1, "ABC", -1, 0},         // bits outside the mask are dropped
      {0x10000000, "abc", -1, "abd", -1, -1},
      {kLEXICO, "a", -1, "A", -1, -1},
      {kLEXICO, "A", -1, "b", -1, -1},
      {kLEXICO, "9", -1, "a", -1, -1},
      {kLEXICO, "\xE9", -1, "E", -1, 1},
      {kLEXICO, "\xE9", -1, "f", -1, -1},
      {kLEXICO | 1, "b", -1, "a", -1, 1},            // not one of the forms: nothing compared
  };
  CInfoLocale cl;
  for (const Cas& c : cas) {
    EXPECT_EQ(cl.vnCompareString(1036, c.nFlags, c.p1, c.n1, c.p2, c.n2), c.nAttendu)
        << std::hex << c.nFlags << " " << c.p1 << " / " << c.p2;
  }
  EXPECT_EQ(cl.vnCompareString(0u, "abc", -1, "abcd", -1), -1);  // the current LCID's form
  EXPECT_EQ(cl.vnCompareString(1036, 0, static_cast<const char*>(nullptr), -1, "", -1), 0);
}

TEST(CInfoLocaleTest, SortKey) {
  CInfoLocale cl;
  unsigned char sz[6];
  std::memset(sz, 0xEE, sizeof(sz));
  cl.vCalcSortKey(1036, reinterpret_cast<char*>(sz), 5, "ab", -1);
  const unsigned char attendu[] = {131, 148, 0, 0, 0, 0xEE};
  EXPECT_EQ(0, std::memcmp(sz, attendu, sizeof(sz)));
  cl.vCalcSortKey(reinterpret_cast<char*>(sz), 2, "bcd", -1);
  EXPECT_EQ(sz[0], 148);
  EXPECT_EQ(sz[1], 150);
  EXPECT_EQ(sz[2], 0);  // untouched beyond the size
  cl.vCalcSortKey(1036, reinterpret_cast<char*>(sz), 3, "bcd", 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(sz), 3), std::string("\x94\0\0", 3));
  cl.vCalcSortKey(1036, reinterpret_cast<char*>(sz), 3, nullptr, -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(sz), 3), std::string(3, '\0'));
}

// The sort keys and key mappings of 8-bit texts that the engine stores in
// its indexes are the same in a process where the machine's locale
// information is published (the host running an application) and in one
// where it is not (a tool or test writing the file): every byte, under the
// language of each character set.
TEST(CInfoLocaleTest, KeysOfTextsDoNotDependOnThePublishedLocaleInformation) {
  std::string sOctets;
  for (int i = 1; i < 256; ++i) sOctets.push_back(static_cast<char>(i));
  const long n = static_cast<long>(sOctets.size());
  const unsigned int tabCharsets[] = {0, 1, 2, 128, 129, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238};
  struct STCles {
    std::string sTri;
    std::vector<std::string> tabMappes;
  };
  const unsigned int tabFlags[] = {1, 2, 4, 3, 7};
  auto stCles = [&](unsigned int nCharset) {
    STCles st;
    st.sTri.assign(static_cast<size_t>(n) + 4, '\x55');
    STR_MapStringSortEx_Charset(nCharset, st.sTri.data(), st.sTri.size(), sOctets.data(), n);
    for (unsigned int nFlags : tabFlags) {
      std::string s(static_cast<size_t>(n) + 1, '\0');
      const int nEcrits = STR_nMapStringEx_Charset(nCharset, nFlags, s.data(), s.size(), sOctets.data(), n);
      s.resize(nEcrits > 0 ? static_cast<size_t>(nEcrits) : 0);
      st.tabMappes.push_back(s);
    }
    return st;
  };
  IInfoLocale* piAvant = CInformationDLL::ms_piInfoLocale;
  for (unsigned int nCharset : tabCharsets) {
    CInformationDLL::ms_piInfoLocale = nullptr;
    const STCles stSans = stCles(nCharset);
    CInfoLocale cl;
    CInformationDLL::ms_piInfoLocale = &cl;
    const STCles stAvec = stCles(nCharset);
    CInformationDLL::ms_piInfoLocale = piAvant;
    EXPECT_EQ(stSans.sTri, stAvec.sTri) << "character set " << nCharset;
    for (size_t i = 0; i < stSans.tabMappes.size(); ++i) {
      EXPECT_EQ(stSans.tabMappes[i], stAvec.tabMappes[i]) << "character set " << nCharset << ", flags "
                                                          << tabFlags[i];
    }
  }
  // The Latin weights of the file: lower case just before its capital.
  char szCle[4];
  STR_MapStringSortEx_Charset(0, szCle, sizeof szCle, "bB", -1);
  EXPECT_EQ(static_cast<unsigned char>(szCle[0]), 148);
  EXPECT_EQ(static_cast<unsigned char>(szCle[1]), 149);
}

TEST(CInfoLocaleTest, MapAnsi) {
  struct Cas {
    unsigned int nFlags;
    const char* pSrc;
    const char* pAttendu;
  };
  const Cas cas[] = {
      {0, "a\xE9 B", "a\xE9 B"},
      {1, "ab\xE9\xFF", "AB\xC9\x9F"},
      {0x100, "AB\xC9\x9F", "ab\xE9\xFF"},
      {2, "\xE9\xE0\xC7\xE6", "eaC\xE6"},
      {3, "\xE9\xE0z", "EAZ"},
      {0x102, "\xC9\xC0Z", "eaz"},
      {4, "a-b c!", "abc"},
      {7, "\xE9-t\xE9", "ETE"},
      {0x800, "a b\tc\xA0-", "abc-"},
      {0x801, "a \xE9", "A\xC9"},
      {0x802, "a \xC9", "aE"},
      {0x803, "a \xE9", "AE"},
      {8, "abc", ""},
      {0x900, "abc", ""},
      {0x10000001, "ab", "AB"},
  };
  CInfoLocale cl;
  for (const Cas& c : cas) {
    char sz[32];
    const int n = cl.vnMapString(1036, c.nFlags, sz, sizeof(sz), c.pSrc, -1);
    EXPECT_STREQ(sz, c.pAttendu) << std::hex << c.nFlags;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.pAttendu))) << std::hex << c.nFlags;
  }
}

TEST(CInfoLocaleTest, MapAnsiLimitsAndSizes) {
  CInfoLocale cl;
  char sz[8];
  std::memset(sz, 'x', sizeof(sz));
  EXPECT_EQ(cl.vnMapString(1036, 1, sz, 3, "abcdef", -1), 2);
  EXPECT_STREQ(sz, "AB");
  EXPECT_EQ(sz[3], 'x');
  EXPECT_EQ(cl.vnMapString(1036, 0, sz, sizeof(sz), "abcdef", 2), 2);
  EXPECT_STREQ(sz, "ab");
  EXPECT_EQ(cl.vnMapString(1036, 0, sz, 0, "abc", -1), 0);
  EXPECT_EQ(sz[0], 'a');  // nothing written
  struct Cas {
    unsigned int nFlags;
    const char* pSrc;
    int nAttendu;
  };
  const Cas tailles[] = {{0, "abc", 4}, {1, "a-b", 4}, {4, "a-b ", 3}, {0x800, "a b\t", 3}, {0x801, "a b", 3}};
  for (const Cas& c : tailles) {
    EXPECT_EQ(cl.vnMapString(1036, c.nFlags, static_cast<char*>(nullptr), 0, c.pSrc, -1), c.nAttendu)
        << std::hex << c.nFlags;
  }
  EXPECT_EQ(cl.vnMapString(1u, static_cast<char*>(nullptr), 0, "abc", 2), 3);  // the current LCID's form
}

TEST(CInfoLocaleTest, LongAnsiTextsMapAsTheirShortPiecesDo) {
  // A long text that drops nothing maps through one table of the bytes'
  // mappings: as its short pieces, mapped byte by byte, put end to end.
  // (The 8-bit mapping stops at a byte of code 0: there is none.)
  CInfoLocale cl;
  std::string s;
  for (int i = 0; i < 1000; ++i) s += static_cast<char>((i * 37) % 255 + 1);
  for (unsigned int nFlags : {0u, 1u, 2u, 3u, 0x100u, 0x102u, 4u, 0x800u, 0x801u}) {
    std::string sAttendu;
    for (std::size_t i = 0; i < s.size(); i += 100) {
      char sz[101];
      const int n = cl.vnMapString(1036, nFlags, sz, sizeof(sz), s.data() + i, 100);
      sAttendu.append(sz, static_cast<std::size_t>(n));
    }
    std::string sTout(s.size() + 1, '?');
    const int n = cl.vnMapString(1036, nFlags, sTout.data(), static_cast<unsigned long>(sTout.size()), s.data(),
                                 static_cast<long>(s.size()));
    EXPECT_EQ(sTout.substr(0, static_cast<std::size_t>(n)), sAttendu) << std::hex << nFlags;
    EXPECT_EQ(sTout[static_cast<std::size_t>(n)], 0);
    char szCourt[301];
    const int nCourt = cl.vnMapString(1036, nFlags, szCourt, sizeof(szCourt), s.data(), static_cast<long>(s.size()));
    EXPECT_EQ(std::string(szCourt, static_cast<std::size_t>(nCourt)), sAttendu.substr(0, 300)) << std::hex << nFlags;
  }
}

// ---- wide texts without the Unicode library

TEST(CInfoLocaleTest, WideCompareWithoutManagerFollowsTheLatinRules) {
  // Without the Unicode library the default Latin rules answer, as the
  // string library does while no locale information is published: options
  // are honoured, no option compares by code points.
  CInfoLocale cl;
  IInfoLocale& clDefaut = CInfoLocaleDefaut::s_Instance();
  struct Cas {
    const wchar_t* p1;
    const wchar_t* p2;
    unsigned int nFlags;
    int nAttendu;
  };
  const Cas cas[] = {
      {L"abc", L"abc", 0, 0},
      {L"abd", L"abc", 0, 1},
      {L"ab", L"abc", 0, -1},
      {L"zzz", L"aaaa", 0, 1},        // by characters, not by lengths
      {L"\x100", L"\x1", 0, 1},      // integers, not the bytes of little-endian memory
      {L"\x10000", L"\xFFFF", 0, 1},
      {L"abc", L"ABC", 0, 1},
      {L"abc", L"ABC", 1, 0},         // case ignored
      {L"\xE9l\xE8ve", L"ELEVE", 1, 1},
      {L"\xE9l\xE8ve", L"ELEVE", 3, 0},  // case and accents ignored
      {L"a-b", L"ab", 4, 0},          // punctuation ignored
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(cl.vnCompareString(1036, c.nFlags, c.p1, -1, c.p2, -1), c.nAttendu) << c.p1 << " / " << c.p2;
    EXPECT_EQ(cl.vnCompareString(1024, c.nFlags, c.p1, -1, c.p2, -1), c.nAttendu) << c.p1 << " / " << c.p2;
    EXPECT_EQ(cl.vnCompareString(c.nFlags, c.p1, -1, c.p2, -1), c.nAttendu) << c.p1 << " / " << c.p2;
    EXPECT_EQ(cl.vnCompareString(1036, c.nFlags, c.p1, -1, c.p2, -1),
              clDefaut.vnCompareString(1036, c.nFlags, c.p1, -1, c.p2, -1));
  }
}

TEST(CInfoLocaleTest, WideCompareLatinWeights) {
  CInfoLocale cl;
  const unsigned int nFlags = 0x80000000u | kLEXICO;
  EXPECT_EQ(cl.vnCompareString(1036, nFlags, L"a", -1, L"A", -1), -1);
  EXPECT_EQ(cl.vnCompareString(1036, nFlags, L"\xE9", -1, L"E", -1), 1);
  EXPECT_EQ(cl.vnCompareString(1036, nFlags, L"\x20AC", -1, L"a", -1), -1);  // the euro sign, 0x80
  EXPECT_EQ(cl.vnCompareString(1036, nFlags, L"ab", -1, L"abc", -1), 0);    // common part only
  // A character outside Windows-1252 hands over to the other steps.
  EXPECT_EQ(cl.vnCompareString(1036, nFlags, L"a\x3A9", -1, L"a\x3A9", -1), 0);
  EXPECT_EQ(cl.vnCompareString(1036, nFlags, L"a\x3A9", 2, L"a\x3A9z", 3), -1);
  // Without the sign bit and without the Unicode library: the Latin rules
  // weights too (lower case first).
  EXPECT_EQ(cl.vnCompareString(1036, kLEXICO, L"a", -1, L"A", -1), -1);
}

TEST(CInfoLocaleTest, WideMapWithoutManagerFollowsTheLatinRules) {
  CInfoLocale cl;
  wchar_t sz[8];
  EXPECT_EQ(cl.vnMapString(1036, 3, sz, 8, L"\xE9t\xE9", -1), 3);  // upper case without accents
  EXPECT_STREQ(sz, L"ETE");
  EXPECT_EQ(cl.vnMapString(1036, 0x100, sz, 8, L"\xC9T\xC9", -1), 3);
  EXPECT_STREQ(sz, L"\xE9t\xE9");
  std::wmemset(sz, L'x', 8);
  EXPECT_EQ(cl.vnMapString(1036, 0, sz, 2, L"abcdef", -1), 2);  // flags 0 copy, cut to the size
  EXPECT_EQ(std::wstring(sz, 3), L"abx");
  EXPECT_EQ(cl.vnMapString(1036, 1, static_cast<wchar_t*>(nullptr), 0, L"abcdef", 4), 4);
  wcscpy(sz, L"abc");
  EXPECT_EQ(cl.vnMapString(0u, sz, 8, sz, -1), 3);  // in place
  EXPECT_STREQ(sz, L"abc");
}

// ---- wide texts with the Unicode manager

class CInfoLocaleUnicodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_nVivantes = CFakeUnicodeManager::s_nNbLocalesVivantes();
    m_cl.SetUnicodeManager(&m_clManager);
    m_cl.InitInfoLocale();
  }
  void TearDown() override {
    m_cl.TermInfoLocale();
    EXPECT_EQ(CFakeUnicodeManager::s_nNbLocalesVivantes(), m_nVivantes);
  }
  int nVivantes() const { return CFakeUnicodeManager::s_nNbLocalesVivantes() - m_nVivantes; }

  CFakeUnicodeManager m_clManager;
  CInfoLocale m_cl;
  int m_nVivantes = 0;
};

TEST_F(CInfoLocaleUnicodeTest, PresetsServeLCID1024) {
  EXPECT_EQ(m_clManager.nNbLocalesCreees(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_NE(m_cl.piGetLocalePrereglee(i), nullptr) << i;
  m_cl.InitInfoLocale();  // only the missing ones are made
  EXPECT_EQ(m_clManager.nNbLocalesCreees(), 8);
  EXPECT_EQ(m_cl.vnCompareString(1024, 3, L"\xE9l\xE8ve", -1, L"ELEVE", -1), 0);
  EXPECT_EQ(m_cl.vnCompareString(1024, 1, L"abc", -1, L"ABC", -1), 0);
  EXPECT_NE(m_cl.vnCompareString(1024, 1, L"\xE0", -1, L"a", -1), 0);  // case only
  EXPECT_EQ(m_cl.vnCompareString(1024, 0, L"a", -1, L"A", -1), -1);
  EXPECT_EQ(m_cl.vnCompareString(1024, 0, L"b", -1, L"A", -1), 1);    // collation, not code units
  EXPECT_EQ(m_cl.vnCompareString(1024, 0, L"ab", 2, L"abc", 3), -1);  // lengths first
}

TEST_F(CInfoLocaleUnicodeTest, OtherLCIDsBorrowALocaleForTheCall) {
  const int nAvant = nVivantes();
  EXPECT_EQ(m_cl.vnCompareString(1036, 3, L"\xC9t\xE9", -1, L"ete", -1), 0);
  EXPECT_EQ(m_cl.vnCompareString(1033, 0, L"b", -1, L"A", -1), 1);
  EXPECT_EQ(nVivantes(), nAvant);
  EXPECT_EQ(m_clManager.nNbLocalesCreees(), 10);
  m_clManager.SetRefuseLocales(true);
  EXPECT_EQ(m_cl.vnCompareString(1033, 0, L"b", -1, L"A", -1), 1);   // no locale: code units
  EXPECT_EQ(m_cl.vnCompareString(1033, 0, L"a", -1, L"B", -1), 1);
}

TEST_F(CInfoLocaleUnicodeTest, CurrentLCIDComparesWithThePooledLocale) {
  // No object pooled yet and none lent: code units.
  EXPECT_EQ(m_cl.vnCompareString(0u, L"a", -1, L"B", -1), 1);
  m_cl.vSetCurrentLocale(0, 1036);
  EXPECT_EQ(m_cl.nGetNbLocaleLibre(), 1u);
  EXPECT_EQ(m_cl.vnCompareString(0u, L"a", -1, L"B", -1), -1);
  EXPECT_EQ(m_cl.vnCompareString(3u, L"\xE9", -1, L"E", -1), 0);
  EXPECT_EQ(m_cl.vnCompareString(0u, L"abc", -1, L"abc", -1), 0);
  EXPECT_EQ(m_cl.nGetNbLocaleLibre(), 1u);
  EXPECT_EQ(m_cl.nGetNbLocalePretee(), 0u);
  m_cl.vSetCurrentLocale(0, 1033);  // the pool is renewed
  EXPECT_EQ(m_cl.nGetNbLocaleLibre(), 1u);
  EXPECT_EQ(nVivantes(), 10);  // the 8 preset, the model and the pooled clone
}

TEST_F(CInfoLocaleUnicodeTest, ThreadsBorrowCloneAndGiveBack) {
  m_cl.vSetCurrentLocale(0, 1036);
  std::vector<std::thread> threads;
  std::atomic<int> nFaux{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (m_cl.vnCompareString(1u, L"abc", -1, L"ABC", -1) != 0) ++nFaux;
        if (m_cl.vnCompareString(0u, L"a", -1, L"B", -1) != -1) ++nFaux;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(nFaux.load(), 0);
  EXPECT_EQ(m_cl.nGetNbLocalePretee(), 0u);
  EXPECT_GE(m_cl.nGetNbLocaleLibre(), 1u);
  EXPECT_EQ(nVivantes(), 9 + static_cast<int>(m_cl.nGetNbLocaleLibre()));
}

TEST_F(CInfoLocaleUnicodeTest, WideMapThroughTheManager) {
  struct Cas {
    unsigned int nFlags;
    const wchar_t* pAttendu;
  };
  const Cas cas[] = {
      {0, L"\xC9l\xE8ve, \xE9t\xE9"},
      {1, L"\xC9L\xC8VE, \xC9T\xC9"},
      {0x100, L"\xE9l\xE8ve, \xE9t\xE9"},
      {3, L"ELEVE, ETE"},
      {7, L"ELEVEETE"},
      {4, L"\xC9l\xE8ve\xE9t\xE9"},
  };
  for (const Cas& c : cas) {
    wchar_t sz[32];
    const int n = m_cl.vnMapString(1036, c.nFlags, sz, 32, L"\xC9l\xE8ve, \xE9t\xE9", -1);
    EXPECT_STREQ(sz, c.pAttendu) << std::hex << c.nFlags;
    EXPECT_EQ(n, static_cast<int>(std::wcslen(c.pAttendu))) << std::hex << c.nFlags;
    EXPECT_EQ(m_cl.vnMapString(c.nFlags, static_cast<wchar_t*>(nullptr), 0, L"\xC9l\xE8ve, \xE9t\xE9", -1),
              c.nFlags == 0 ? 10 : n)
        << std::hex << c.nFlags;
  }
  wchar_t sz[8];
  std::wmemset(sz, L'x', 8);
  EXPECT_EQ(m_cl.vnMapString(1036, 1, sz, 4, L"abcdef", -1), 3);
  EXPECT_EQ(std::wstring(sz, 5), std::wstring(L"ABC\0x", 5));
}

TEST_F(CInfoLocaleUnicodeTest, TermReleasesEverythingAndForgetsTheManager) {
  m_cl.vSetCurrentLocale(0, 1036);
  EXPECT_EQ(nVivantes(), 10);
  m_cl.TermInfoLocale();
  EXPECT_EQ(nVivantes(), 0);
  EXPECT_EQ(m_cl.piGetUnicodeManager(), nullptr);
  EXPECT_EQ(m_cl.piGetLocalePrereglee(3), nullptr);
  wchar_t sz[8];
  EXPECT_EQ(m_cl.vnMapString(1036, 1, sz, 8, L"\xE9t\xE9", -1), 3);  // the Latin rules again
  EXPECT_STREQ(sz, L"\xC9T\xC9");
}

TEST_F(CInfoLocaleUnicodeTest, ChangingManagerReleasesTheLocalesOfTheOldOne) {
  m_cl.vSetCurrentLocale(0, 1036);
  CFakeUnicodeManager clAutre;
  m_cl.SetUnicodeManager(&clAutre);
  EXPECT_EQ(nVivantes(), 0);
  m_cl.InitInfoLocale();
  EXPECT_EQ(clAutre.nNbLocalesCreees(), 8);
  m_cl.TermInfoLocale();
}

// ---- creation and the Latin compatibility variant

TEST(CInfoLocaleTest, CreationPublishesTheObject) {
  CInfoLocaleScope clScope(nullptr);
  CInfoLocale* pcl = CInfoLocale::s_pclCreeInfoLocale();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(CInformationDLL::ms_piInfoLocale, pcl);
  // Without the Unicode library the Latin rules fold the Latin-1 letters as
  // the compatibility table does: no variant is needed.
  EXPECT_EQ(dynamic_cast<CInfoLocaleCompareStringLogiqueCompatLatin*>(pcl), nullptr);
  EXPECT_EQ(STR_nCompareW(L"\xE9l\xE8ve", L"ELEVE", STRCMP_STANDARD), 0);
  delete pcl;
  EXPECT_EQ(CInformationDLL::ms_piInfoLocale, nullptr);
}

// With a collator: CInfoLocaleUnicodeReelTest.cpp, over the Unicode library.

TEST(CInfoLocaleTest, LatinVariantComparesAsTheBase) {
  CInfoLocale clBase;
  CInfoLocaleCompareStringLogiqueCompatLatin clVariante;
  IInfoLocale& i = clVariante;
  const char* textes[] = {"abc", "ABC", "ab", "\xE9t\xE9", "a-b"};
  for (const char* a : textes) {
    for (const char* b : textes) {
      for (unsigned int f : {0u, 1u, 3u, 4u, kLEXICO}) {
        EXPECT_EQ(i.vnCompareString(1036, f, a, -1, b, -1), clBase.vnCompareString(1036, f, a, -1, b, -1));
      }
    }
  }
  EXPECT_EQ(i.vnCompareString(1036, 0, L"\x100", -1, L"\x1", -1), 1);
}

TEST(CInfoLocaleTest, ComparisonFoldingTable) {
  const struct { int c, nAttendu; } cas[] = {{'a', 'A'}, {'Z', 'Z'}, {0xE9, 'E'}, {0xC7, 'C'}, {0xFF, 'Y'},
                                             {0xE6, 0xC6}, {0xDF, 0xDF}, {0x9A, 0x9A}, {'1', '1'}, {0xD7, 0xD7}};
  for (const auto& c : cas) EXPECT_EQ(static_cast<int>(gTabComparaisonUnicode[c.c]), c.nAttendu) << c.c;
}

}  // namespace
}  // namespace vj
