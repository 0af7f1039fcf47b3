/*
 * Checks conversions between code pages, UTF-8, UTF-16 and wide text, the cache of iconv
 * descriptors behind them, and the tables linking charsets, languages, nations and locale names.
 * Most tests drive a converter over a table of cases, first with a null output to measure and then
 * with a real buffer, and expect both calls to agree. Two pieces of process-wide state are shared:
 * the locale information pointer, which a scoped object installs and clears, and the C library
 * locale, which a fixture saves and restores. The cache also outlives each test, so its counts are
 * compared with a starting count and its shutdown is tried in a child process.
 */
#include "util/strings/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "include/IInfoLocale.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/IconvCache.h"
#include "util/strings/UnicodeForms.h"
#include "tests/support/ProcessusTest.h"

namespace vj {
namespace {

// The explicit length keeps zero bytes inside the text, which a string built from the pointer
// alone would lose. At least n bytes must be readable at p.
std::string Octets(const char* p, std::size_t n) { return std::string(p, n); }

// Locale information answering only its current code page.
class CInfoLocaleCodePage final : public IInfoLocale {
 public:
  explicit CInfoLocaleCodePage(int nCodePage) : m_nCodePage(nCodePage) {}
  void vSetCurrentLocale(int, unsigned int) override {}
  int vnGetVersionInfoLocale() override { return 1; }
  // Derived from the code page, so the two answers cannot disagree: 1251 gives charset 204.
  int vnGetCurrentCharset() override { return nGetCharsetFromCodePage(static_cast<unsigned int>(m_nCodePage)); }
  int vnGetCurrentCodePage() override { return m_nCodePage; }
  unsigned int vnGetCurrentLCID() override { return 1036; }
  int vnCompareString(unsigned int, unsigned int, const char*, long, const char*, long) override { return 0; }
  int vnCompareString(unsigned int, unsigned int, const wchar_t*, long, const wchar_t*, long) override { return 0; }
  int vnCompareString(unsigned int, const char*, long, const char*, long) override { return 0; }
  int vnCompareString(unsigned int, const wchar_t*, long, const wchar_t*, long) override { return 0; }
  void vCalcSortKey(unsigned int, char*, unsigned long, const char*, long) override {}
  void vCalcSortKey(char*, unsigned long, const char*, long) override {}
  int vnMapString(unsigned int, unsigned int, char*, unsigned long, const char*, long) override { return 0; }
  int vnMapString(unsigned int, unsigned int, wchar_t*, unsigned long, const wchar_t*, long) override { return 0; }
  int vnMapString(unsigned int, char*, unsigned long, const char*, long) override { return 0; }
  int vnMapString(unsigned int, wchar_t*, unsigned long, const wchar_t*, long) override { return 0; }
  unsigned int vnGetSafeCurrentLCID() override { return 1036; }
  // Reporting zero entries leaves the output array unwritten, so a caller has to go by nCount
  // before reading it.
  eResultatISO veGetLangueFromISO(const wchar_t*, eLANGUE (&)[16], int& nCount) override {
    nCount = 0;
    return ISO_INCONNU;
  }
  const wchar_t* vpszGetLocaleSysteme(eLANGUE) override { return L""; }

 private:
  int m_nCodePage;
};

// Installs a locale information for the test's length.
class CLocaleCourante {
 public:
  // Only the address of m_info is stored, so this object must outlive whatever reads the pointer.
  // The member is already built when the constructor's body runs.
  explicit CLocaleCourante(int nCodePage) : m_info(nCodePage) { CInformationDLL::ms_piInfoLocale = &m_info; }
  // The pointer goes back to null, not to its earlier value, so two of these must not be nested:
  // the end of the inner one would also remove the outer one.
  ~CLocaleCourante() { CInformationDLL::ms_piInfoLocale = nullptr; }

 private:
  CInfoLocaleCodePage m_info;
};

// ---- MultiByteToWideChar / WideCharToMultiByte --------------------------------

TEST(CodePages, MultiByteToWideCharMeasuresAndWrites) {
  // Windows-1252 and UTF-8, whose plain ASCII both take a path of their own.
  for (unsigned int nCodePage : {1252u, 65001u}) {
    SCOPED_TRACE(nCodePage);
    // With length -1 the terminating zero is converted and counted, hence 3 + 1 = 4. A null output
    // of size 0 asks for the size only.
    EXPECT_EQ(MultiByteToWideChar(nCodePage, 0, "abc", -1, nullptr, 0), 4);
    // Filled with ones so that the zero expected in the last place can only come from the
    // conversion.
    wchar_t tab[4] = {1, 1, 1, 1};
    ASSERT_EQ(MultiByteToWideChar(nCodePage, 0, "abc", -1, tab, 4), 4);
    EXPECT_EQ(std::wstring(tab, 4), std::wstring(L"abc\0", 4));
    // An output too small fails and keeps what was produced.
    wchar_t tabPetit[2] = {9, 9};
    // An explicit length of 3 adds no terminator, but three characters still do not fit in two
    // places. A result of 0 therefore does not mean that the buffer was left untouched.
    EXPECT_EQ(MultiByteToWideChar(nCodePage, 0, "abc", 3, tabPetit, 2), 0);
    EXPECT_EQ(tabPetit[0], L'a');
    // Null input and empty input both give 0, the value a failure gives, so the result alone
    // cannot tell them apart.
    EXPECT_EQ(MultiByteToWideChar(nCodePage, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(nCodePage, 0, "abc", 0, nullptr, 0), 0);
  }
  // One byte above ASCII after plain ASCII: the whole text read as UTF-8.
  wchar_t tab[4] = {};
  // Four bytes make three characters: a, b, and C3 A9 joined into U+00E9.
  EXPECT_EQ(MultiByteToWideChar(65001, kMBStrict, "ab\xC3\xA9", 4, nullptr, 0), 3);
  ASSERT_EQ(MultiByteToWideChar(65001, kMBStrict, "ab\xC3\xA9", 4, tab, 4), 3);
  EXPECT_EQ(std::wstring(tab, 3), L"ab\u00E9");
}

TEST(CodePages, UnknownCodePagesMeanWindows1252) {
  // Here 1252 is the reference, and the other numbers must decode exactly as it does. That
  // includes 437, which gets no table of its own.
  for (unsigned int nCodePage : {50u, 0u, 1252u, 437u, 12345u}) {
    wchar_t tab[3] = {};
    ASSERT_EQ(MultiByteToWideChar(nCodePage, 0, "\x80\xE9", 2, tab, 3), 2) << nCodePage;
    EXPECT_EQ(tab[0], L'\u20AC') << nCodePage;   // the euro sign is Windows-1252's own
    EXPECT_EQ(tab[1], L'\u00E9') << nCodePage;
  }
  // The name lookup falls back in the same way, while a page that is listed, such as 28605, keeps
  // its own name.
  EXPECT_STREQ(pszGetIconvName(50), "CP1252");
  EXPECT_STREQ(pszGetIconvName(28605), "ISO-8859-15");
}

TEST(CodePages, LenientDropsWhatStrictRefuses) {
  // 0x81 has no character in Windows-1252.
  wchar_t tab[8] = {};
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape. Three bytes give 2 because the result counts characters produced, not bytes read.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a\x81" "b", 3, tab, 8), 2);
  EXPECT_EQ(std::wstring(tab, 2), L"ab");
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a\x81" "b", 3, nullptr, 0), 2);
  // One unreadable byte makes the strict result 0 for the whole text, when writing and when
  // measuring, though the a before it is readable.
  EXPECT_EQ(MultiByteToWideChar(1252, kMBStrict, "a\x81" "b", 3, tab, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, kMBStrict, "a\x81" "b", 3, nullptr, 0), 0);
  // A UTF-8 sequence cut by the end of the input.
  EXPECT_EQ(MultiByteToWideChar(65001, 0, "a\xC3", 2, tab, 8), 1);
  // The lead byte C3 announces a second byte that the input does not have: lenient decoding keeps
  // the a alone, strict decoding fails.
  EXPECT_EQ(MultiByteToWideChar(65001, kMBStrict, "a\xC3", 2, tab, 8), 0);
  // Everything unreadable converts to nothing.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "\x81\x8D", 2, tab, 8), 0);
}

// Every invalid UTF-8 form, through every entry that decodes UTF-8: lenient
// drops its bytes and keeps the rest, strict fails; the size measured is the
// size written; no value past U+10FFFF nor a surrogate comes out.
TEST(CodePages, InvalidUTF8FormsAreDroppedOrRefused) {
  // One input with a single expected text, which serves all the decoders below. Strict decoding
  // needs no text of its own: it gives either that same text or a failure.
  struct STCas {
    const char* pszNom;
    std::string sOctets;
    std::wstring sLenient;   // what lenient decoding gives
    bool bStrictLit;         // strict decoding reads it whole (as sLenient)
  };
  // After a bad sequence the decoder has to pick up again at the right byte. In C3 C3 A9 the first
  // C3 is dropped alone and the second still pairs with A9 to give U+00E9; swallowing two bytes at
  // once would lose that character. The zero byte row is built with explicit lengths, since a zero
  // is an ordinary character when the length is given.
  const STCas tabCas[] = {
      {"valid", "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80" "b", L"a\u00E9\u4E00\U0001F600b", true},
      {"largest", "\xF4\x8F\xBF\xBF", L"\U0010FFFF", true},
      {"zero byte", std::string("a\0b", 3), std::wstring(L"a\0b", 3), true},
      {"lone continuation", "a\x80" "b", L"ab", false},
      {"cut at the end", "a\xE4\xB8", L"a", false},
      {"cut before ASCII", "a\xE4\xB8" "b", L"ab", false},
      {"lead before a lead", "\xC3\xC3\xA9", L"\u00E9", false},
      {"overlong C0 80", "a\xC0\x80" "b", L"ab", false},
      {"overlong C1 BF", "a\xC1\xBF" "b", L"ab", false},
      {"overlong E0 80 80", "a\xE0\x80\x80" "b", L"ab", false},
      {"overlong F0 80 80 80", "a\xF0\x80\x80\x80" "b", L"ab", false},
      {"surrogate ED A0 80", "a\xED\xA0\x80" "b", L"ab", false},
      {"surrogate ED BF BF", "a\xED\xBF\xBF" "b", L"ab", false},
      {"past U+10FFFF F4 90 80 80", "a\xF4\x90\x80\x80" "b", L"ab", false},
      {"lead F5", "a\xF5\x80\x80\x80" "b", L"ab", false},
      {"five bytes F8", "a\xF8\x88\x80\x80\x80" "b", L"ab", false},
      {"six bytes FC", "a\xFC\x84\x80\x80\x80\x80" "b", L"ab", false},
      {"lone FE", "a\xFE" "b", L"ab", false},
      {"lone FF", "a\xFF" "b", L"ab", false},
      {"past U+10FFFF then valid", "\xF4\x90\x80\x80\xC3\xA9", L"\u00E9", false},
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    const char* p = cas.sOctets.data();
    const int n = static_cast<int>(cas.sOctets.size());
    // Counts wide characters, with one wchar_t holding a whole character even above U+FFFF. The
    // "valid" row has 1 + 2 + 3 + 4 + 1 = 11 bytes and 5 characters.
    const int nAttendu = static_cast<int>(cas.sLenient.size());
    // To wide text: measured, then written into the exact room and more.
    EXPECT_EQ(MultiByteToWideChar(65001, 0, p, n, nullptr, 0), nAttendu);
    // A UTF-8 byte yields at most one character, so n places are enough and the four extra ones
    // should keep their mark.
    std::vector<wchar_t> tab(static_cast<std::size_t>(n) + 4, L'#');
    ASSERT_EQ(MultiByteToWideChar(65001, 0, p, n, tab.data(), static_cast<int>(tab.size())), nAttendu);
    EXPECT_EQ(std::wstring(tab.data(), static_cast<std::size_t>(nAttendu)), cas.sLenient);
    // The place just after the text still holds its mark, so nothing was written beyond the count
    // returned, not even a terminator.
    EXPECT_EQ(tab[static_cast<std::size_t>(nAttendu)], L'#');
    std::vector<wchar_t> tabJuste(static_cast<std::size_t>(nAttendu));
    EXPECT_EQ(MultiByteToWideChar(65001, 0, p, n, tabJuste.data(), nAttendu), nAttendu);
    // With a single expected character the reduced size would be 0, which asks for a measure
    // instead of failing, so that case is left out.
    if (nAttendu > 1) EXPECT_EQ(MultiByteToWideChar(65001, 0, p, n, tabJuste.data(), nAttendu - 1), 0);
    const int nStrict = cas.bStrictLit ? nAttendu : 0;
    EXPECT_EQ(MultiByteToWideChar(65001, kMBStrict, p, n, nullptr, 0), nStrict);
    EXPECT_EQ(MultiByteToWideChar(65001, kMBStrict, p, n, tab.data(), static_cast<int>(tab.size())), nStrict);
    // The strict call above reused the same buffer, so this loop sees the lenient text with
    // whatever the strict call wrote over it.
    for (int i = 0; i < nAttendu; ++i) {
      const auto c = static_cast<u32>(tab[static_cast<std::size_t>(i)]);
      EXPECT_TRUE(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) << c;
    }
    // To UTF-16: the same characters, the one above U+FFFF as a pair.
    std::vector<unsigned short> tab16(static_cast<std::size_t>(n) * 2 + 4, 0);
    const int nUnites = MultiByteToUTF16(65001, 0, p, n, nullptr, 0);
    ASSERT_EQ(MultiByteToUTF16(65001, 0, p, n, tab16.data(), static_cast<int>(tab16.size())), nUnites);
    std::vector<wchar_t> tabRelu(static_cast<std::size_t>(nUnites) + 1);
    const int nRelus = UTF16ToWideChar(tab16.data(), nUnites, tabRelu.data(), nUnites);
    std::wstring sJoint;
    for (int i = 0; i < nRelus; ++i) {
      const auto u = static_cast<u32>(tabRelu[static_cast<std::size_t>(i)]);
      // Joins a high and a low surrogate that come back as two wide characters and copies other
      // values as they are, so the comparison holds whether or not the reading back has already
      // joined them.
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < nRelus) {
        const auto v = static_cast<u32>(tabRelu[static_cast<std::size_t>(i) + 1]);
        // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200 = 0x1F600.
        sJoint += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
      } else {
        sJoint += static_cast<wchar_t>(u);
      }
    }
    EXPECT_EQ(sJoint, cas.sLenient);
    // Only success or failure is compared, because the unit count differs from nAttendu as soon as
    // a character needs a pair.
    EXPECT_EQ(MultiByteToUTF16(65001, kMBStrict, p, n, tab16.data(), static_cast<int>(tab16.size())) > 0,
              cas.bStrictLit);
    // A new wide string from UTF-8.
    wchar_t* psz = pszCSTR2XSTR(p, n, 65001);
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(std::wstring(psz, static_cast<std::size_t>(nAttendu)), cas.sLenient);
    std::free(psz);
  }
}

TEST(CodePages, LongTextMeasuredInRounds) {
  std::string str(5000, 'x');
  str[10] = '\xE9';
  str[4000] = '\x81';   // dropped
  // The input is 5001 bytes with its terminator, and one byte is dropped, which leaves 5000
  // characters. The text is long so that measuring cannot be finished in one small working buffer.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, str.c_str(), -1, nullptr, 0), 5000);
  std::vector<wchar_t> tab(5000);
  ASSERT_EQ(MultiByteToWideChar(1252, 0, str.c_str(), -1, tab.data(), 5000), 5000);
  EXPECT_EQ(tab[10], L'\u00E9');
  // After the dropped byte everything moves down by one: place 4000 holds input byte 4001, and the
  // terminator lands at 4999 instead of 5000.
  EXPECT_EQ(tab[4000], L'x');
  EXPECT_EQ(tab[4999], 0);
}

TEST(CodePages, StatefulPagesAreFlushed) {
  // Windows-1258 holds a base letter back in case a combining mark follows.
  wchar_t tab[4] = {};
  // The input ends while the a is still held back, so only a final flush of the descriptor brings
  // it out. Without the flush the result would be 0.
  ASSERT_EQ(MultiByteToWideChar(1258, 0, "a", 1, tab, 4), 1);
  EXPECT_EQ(tab[0], L'a');
  // Here the mark does come: EC is the combining acute accent, and the two bytes compose into the
  // single character U+00E1.
  ASSERT_EQ(MultiByteToWideChar(1258, 0, "a\xEC", 2, tab, 4), 1);
  EXPECT_EQ(tab[0], L'\u00E1');
  // ISO-2022-JP returns to ASCII at the end of the text.
  char sz[32] = {};
  // Each switch between Japanese and ASCII costs a three-byte escape sequence, so the length is 3
  // + 2 + 3 + 1 + 3 + 2 + 3 = 17 bytes for three characters.
  const int n = WideCharToMultiByte(50220, 0, L"\u3042a\u3042", 3, sz, sizeof(sz), nullptr, nullptr);
  EXPECT_EQ(Octets(sz, static_cast<std::size_t>(n)), "\x1B$B$\"\x1B(Ba\x1B$B$\"\x1B(B");
  // Measuring has to count the closing escape sequence too, or a buffer of the measured size would
  // be three bytes short.
  EXPECT_EQ(WideCharToMultiByte(50220, 0, L"\u3042a\u3042", 3, nullptr, 0, nullptr, nullptr), n);
}

TEST(CodePages, WideCharToMultiByteReplacesWhatThePageCannotHold) {
  // A null pszDefault selects the built-in question mark. A replacement may be longer than one
  // byte, as "<>" is, and the measured size has to follow it.
  struct Case {
    const wchar_t* psz;
    const char* pszDefault;
    const char* pszAttendu;
    bool bUtilise;
  };
  const Case cases[] = {
      {L"a\u03B1b", nullptr, "a?b", true},
      {L"a\u03B1b", "_", "a_b", true},
      {L"a\u03B1b", "<>", "a<>b", true},
      {L"caf\u00E9", nullptr, "caf\xE9", false},
      {L"\U0001F600", nullptr, "?", true},
      {L"\xD800", nullptr, "?", true},   // a lone surrogate is no character
  };
  for (const Case& c : cases) {
    char sz[16] = {};
    // The start value 7 is neither answer, so a flag that the call left unwritten would read as
    // true and fail the rows that expect false.
    signed char bUtilise = 7;
    const int nMesure = WideCharToMultiByte(1252, 0, c.psz, -1, nullptr, 0, c.pszDefault, &bUtilise);
    // The added 1 is the terminator, converted because the length is -1: "a<>b" measures 5.
    EXPECT_EQ(nMesure, static_cast<int>(std::strlen(c.pszAttendu)) + 1) << c.pszAttendu;
    EXPECT_EQ(bUtilise != 0, c.bUtilise) << c.pszAttendu;
    bUtilise = 7;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, c.psz, -1, sz, sizeof(sz), c.pszDefault, &bUtilise), nMesure);
    EXPECT_STREQ(sz, c.pszAttendu);
    EXPECT_EQ(bUtilise != 0, c.bUtilise) << c.pszAttendu;
  }
  // The replacement of a stateful page is written in its initial state.
  char sz[32] = {};
  // The output must return to ASCII before the question mark. Inside the two-byte Japanese set,
  // its byte would be taken as half of a character.
  const int n = WideCharToMultiByte(50220, 0, L"\u3042\U0001F600\u3042", 3, sz, sizeof(sz), nullptr, nullptr);
  EXPECT_EQ(Octets(sz, static_cast<std::size_t>(n)), "\x1B$B$\"\x1B(B?\x1B$B$\"\x1B(B");
}

TEST(CodePages, WideCharToMultiByteOutputTooSmallFails) {
  char sz[4] = {'x', 'x', 'x', 'x'};
  // Seven bytes are needed, terminator included, and four are offered. Cutting the text short is
  // not an accepted outcome here.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, L"abcdef", -1, sz, 4, nullptr, nullptr), 0);
  // No room for the replacement: nothing of it is written.
  char szRemp[3] = {'x', 'x', 'x'};
  // The a takes one of the three places, and the replacement needs three where two remain. It is
  // written whole or not at all, so the last two marks survive.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, L"a\u03B1", 2, szRemp, 3, "###", nullptr), 0);
  EXPECT_EQ(Octets(szRemp, 3), "axx");
}

// Windows-1252, converted without iconv where its table serves, gives what
// iconv gives for every byte and every character of the first pages, both
// ways, lenient and strict.
TEST(CodePages, Windows1252ConvertsAsIconvDoes) {
  // UCS-4LE matches the memory layout of a 32-bit little-endian wchar_t, which lets the loops
  // below use wide buffers directly. Without //IGNORE in the name, iconv reports an invalid byte
  // instead of skipping it.
  iconv_t cdLarge = iconv_open("UCS-4LE", "CP1252");
  iconv_t cdOctet = iconv_open("CP1252", "UCS-4LE");
  ASSERT_NE(cdLarge, reinterpret_cast<iconv_t>(-1));
  ASSERT_NE(cdOctet, reinterpret_cast<iconv_t>(-1));
  for (int c = 0; c < 256; ++c) {
    // The z that follows shows that conversion carries on correctly after the byte under test, and
    // it tells a dropped byte (1 character) from a converted one (2).
    char sz[2] = {static_cast<char>(c), 'z'};
    wchar_t tabIconv[4] = {};
    char* pIn = sz;
    size_t nIn = 2;
    char* pOut = reinterpret_cast<char*>(tabIconv);
    size_t nOut = sizeof tabIconv;
    const bool bValide = iconv(cdLarge, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1);
    // Calling iconv with null pointers puts the descriptor back in its initial state, so a failed
    // byte cannot influence the next round.
    iconv(cdLarge, nullptr, nullptr, nullptr, nullptr);
    wchar_t tab[4] = {};
    ASSERT_EQ(MultiByteToWideChar(1252, kMBStrict, sz, 2, tab, 4), bValide ? 2 : 0) << c;
    if (bValide) {
      EXPECT_EQ(tab[0], tabIconv[0]) << c;
      EXPECT_EQ(tab[1], L'z');
    }
    EXPECT_EQ(MultiByteToWideChar(1252, 0, sz, 2, nullptr, 0), bValide ? 2 : 1) << c;
  }
  // The range reaches past U+20AC and U+2122, characters of Windows-1252 far above its Latin
  // letters, and stops well below the surrogates.
  for (wchar_t w = 0; w < 0x2200; ++w) {
    const wchar_t tabW[2] = {w, L'z'};
    char szIconv[8] = {};
    // iconv takes a pointer to non-const input although it does not modify the text, hence the
    // cast.
    char* pIn = reinterpret_cast<char*>(const_cast<wchar_t*>(tabW));
    size_t nIn = sizeof tabW;
    char* pOut = szIconv;
    size_t nOut = sizeof szIconv;
    const bool bValide = iconv(cdOctet, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1);
    iconv(cdOctet, nullptr, nullptr, nullptr, nullptr);
    char sz[4] = {};
    signed char bDefaut = 0;
    // Two characters give two bytes in both outcomes, since a character the page lacks becomes a
    // one-byte question mark instead of disappearing.
    ASSERT_EQ(WideCharToMultiByte(1252, 0, tabW, 2, sz, 4, nullptr, &bDefaut), 2) << static_cast<int>(w);
    EXPECT_EQ(sz[0], bValide ? szIconv[0] : '?') << static_cast<int>(w);
    EXPECT_EQ(sz[1], 'z');
    EXPECT_EQ(bDefaut, bValide ? 0 : 1) << static_cast<int>(w);
  }
  iconv_close(cdLarge);
  iconv_close(cdOctet);
}

TEST(CodePages, MultiByteToMultiByte) {
  char sz[16] = {};
  // The length -1, passed as the largest unsigned value, means text ended by a zero. The result is
  // 3 + 2 + 1 = 6 bytes, terminator included.
  ASSERT_EQ(MultiByteToMultiByte(1252, "caf\xE9", static_cast<unsigned long>(-1), 65001, sz, sizeof(sz), 0), 6u);
  EXPECT_EQ(Octets(sz, 6), std::string("caf\xC3\xA9\0", 6));
  EXPECT_EQ(MultiByteToMultiByte(1252, "caf\xE9", 4, 65001, nullptr, 0, 0), 5u);
  // Unlike the wide conversion, this one puts no replacement: a single character missing from the
  // target page makes the whole result 0.
  EXPECT_EQ(MultiByteToMultiByte(65001, "caf\xC3\xA9", 6, 1251, sz, sizeof(sz), 0), 0u);   // no é in 1251
  EXPECT_EQ(MultiByteToMultiByte(65001, "\xC3(", 2, 1252, sz, sizeof(sz), 0), 0u);         // invalid input
  EXPECT_EQ(MultiByteToMultiByte(65001, "\xD0\x96", 2, 20866, sz, sizeof(sz), 0), 1u);
  EXPECT_EQ(static_cast<unsigned char>(sz[0]), 0xF6);   // Ж in KOI8-R
  EXPECT_EQ(MultiByteToMultiByte(1252, "abc", 3, 65001, sz, 2, 0), 0u);   // too small
}

// Every code page of the table converts through iconv both ways.
TEST(CodePages, EveryCodePageRoundTrips) {
  struct Case {
    unsigned int nCodePage;
    wchar_t cTypique;   // a character the page holds
  };
  const Case cases[] = {
      {1, L'\u00E9'},     {866, L'\u0416'},   {874, L'\u0E01'},   {932, L'\u3042'},   {936, L'\u4E2D'},
      {949, L'\uD55C'},   {950, L'\u4E2D'},   {1047, L'\u00E9'},  {1250, L'\u0141'},  {1251, L'\u0416'},
      {1253, L'\u03A9'},  {1254, L'\u011F'},  {1255, L'\u05D0'},  {1256, L'\u0639'},  {1257, L'\u0105'},
      {1258, L'\u0111'},  {1361, L'\uD55C'},  {20127, L'~'},      {20936, L'\u4E2D'}, {28591, L'\u00E9'},
      {28592, L'\u0141'}, {28593, L'\u0125'}, {28594, L'\u0101'}, {28595, L'\u0416'}, {28596, L'\u0639'},
      {28597, L'\u03A9'}, {28598, L'\u05D0'}, {28599, L'\u011F'}, {28603, L'\u0105'}, {28605, L'\u20AC'},
      {50220, L'\u3042'}, {51949, L'\uD55C'}, {54936, L'\U0001F600'}, {65001, L'\U0001F600'},
      {20866, L'\u0416'}, {20932, L'\u3042'}, {21866, L'\u0404'},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kNbCodePages));
  // Rows are matched to the table by index, so a page added to gstCodePageIconv needs a row here
  // at the same position.
  for (int i = 0; i < kNbCodePages; ++i) {
    EXPECT_EQ(cases[i].nCodePage, gstCodePageIconv[i].nCodePage);
    // CP1252 is the name given for an unknown page, so getting it here would mean that the lookup
    // missed the entry.
    EXPECT_STRNE(pszGetIconvName(cases[i].nCodePage), "CP1252");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCodePage);
    // Six wide characters with the zero. The ASCII letters on both sides of the typical character
    // make pages with shift states switch in and out.
    const wchar_t szTexte[] = {L'a', L'b', L'c', c.cTypique, L'z', 0};
    signed char bUtilise = 1;
    const int nOctets = WideCharToMultiByte(c.nCodePage, 0, szTexte, -1, nullptr, 0, nullptr, &bUtilise);
    ASSERT_GT(nOctets, 5);
    EXPECT_EQ(bUtilise, 0);
    std::vector<char> tab(static_cast<std::size_t>(nOctets));
    ASSERT_EQ(WideCharToMultiByte(c.nCodePage, 0, szTexte, -1, tab.data(), nOctets, nullptr, &bUtilise), nOctets);
    EXPECT_EQ(bUtilise, 0);
    // Strict decoding is used so that a byte the page cannot read back fails the test instead of
    // being dropped unnoticed.
    ASSERT_EQ(MultiByteToWideChar(c.nCodePage, kMBStrict, tab.data(), nOctets, nullptr, 0), 6);
    wchar_t szRetour[6] = {};
    ASSERT_EQ(MultiByteToWideChar(c.nCodePage, kMBStrict, tab.data(), nOctets, szRetour, 6), 6);
    EXPECT_EQ(std::wstring(szRetour), std::wstring(szTexte));
    // Page to page, through UTF-8.
    char szUTF8[16] = {};
    const unsigned long nUTF8 = MultiByteToMultiByte(c.nCodePage, tab.data(), static_cast<unsigned long>(nOctets), 65001,
                                                     szUTF8, sizeof(szUTF8), 0);
    char szAttendu[16] = {};
    // WideToUTF8 leaves the terminator out of its count, while the conversion was given it as part
    // of nOctets, hence the + 1.
    ASSERT_EQ(nUTF8, WideToUTF8(szAttendu, szTexte) + 1);
    EXPECT_STREQ(szUTF8, szAttendu);
    std::vector<char> tabRetour(static_cast<std::size_t>(nOctets));
    EXPECT_EQ(MultiByteToMultiByte(65001, szUTF8, nUTF8, c.nCodePage, tabRetour.data(), tabRetour.size(), 0),
              static_cast<unsigned long>(nOctets));
    // The bytes themselves must match, not only the characters, so the escape sequences of page
    // 50220 have to come out the same by both routes.
    EXPECT_EQ(tabRetour, tab);
  }
}

// ---- Descriptor cache ----------------------------------------------------------------

TEST(IconvCache, DescriptorsAreReusedNotReopened) {
  wchar_t tab[8];
  // Earlier tests of the process may have left descriptors of the pair free:
  // counts are taken from what the first conversion leaves.
  ASSERT_EQ(MultiByteToWideChar(1251, 0, "abc", 3, tab, 8), 3);
  // A pool is identified by its source and target names exactly as spelled, with //IGNORE as part
  // of the target name. The count covers idle descriptors, not those on loan.
  const int nLibres = CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE");
  EXPECT_GE(nLibres, 1);
  // Each conversion gives its descriptor back before returning, so a hundred of them leave the
  // idle count where it was.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(MultiByteToWideChar(1251, 0, "abc", 3, tab, 8), 3);
  EXPECT_EQ(CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE"), nLibres);
  {
    // Two loans alive at once must be two different descriptors, because an iconv descriptor
    // carries conversion state that two users would corrupt.
    CIconvCache::CDescripteur d1 = CIconvCache::s_Emprunte("CP1251", "UCS-4LE//IGNORE");
    CIconvCache::CDescripteur d2 = CIconvCache::s_Emprunte("CP1251", "UCS-4LE//IGNORE");
    ASSERT_TRUE(d1.bValide() && d2.bValide());
    EXPECT_NE(d1.cd(), d2.cd());
    // If only one was idle, the second loan was newly opened and the count is 0, not -1, which is
    // why the difference is bounded.
    EXPECT_EQ(CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE"), std::max(nLibres - 2, 0));
  }
  // The end of the block gave both back. Starting from 1 idle there are now 2; starting from 3
  // there are 3 again.
  EXPECT_EQ(CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE"), std::max(nLibres, 2));
  EXPECT_FALSE(CIconvCache::s_Emprunte("NO-SUCH-CHARSET", "UTF-8").bValide());
  // Asked a second time so that a failed opening remembered by the cache cannot come back as a
  // valid descriptor.
  EXPECT_FALSE(CIconvCache::s_Emprunte("NO-SUCH-CHARSET", "UTF-8").bValide());
  // A pair that was not asked for answers -1, which is distinct from a known pair with nothing
  // idle, which answers 0.
  EXPECT_EQ(CIconvCache::s_nNbLibres("never", "asked"), -1);
}

TEST(IconvCache, ThreadsConvertConcurrently) {
  std::atomic<int> nErreurs{0};
  std::vector<std::thread> tabThreads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is copied because t changes while the threads run. The error counter is
    // shared by reference and stays alive until the joins below.
    tabThreads.emplace_back([t, &nErreurs]() {
      // Half of the threads use the stateful page 50220 and half use 932, so a descriptor shared
      // by mistake would show up as misplaced escape sequences.
      const unsigned int nCodePage = (t % 2) ? 50220 : 932;
      for (int i = 0; i < 300; ++i) {
        char sz[32];
        const int n = WideCharToMultiByte(nCodePage, 0, L"\u3042b\u3044", 3, sz, sizeof(sz), nullptr, nullptr);
        wchar_t tab[8] = {};
        // The buffer is zeroed at each round and has room to spare, so the three characters are
        // followed by a zero and can be compared as a string.
        if (n <= 0 || MultiByteToWideChar(nCodePage, kMBStrict, sz, n, tab, 8) != 3 || std::wstring(tab) != L"\u3042b\u3044") {
          ++nErreurs;
        }
      }
    });
  }
  for (std::thread& th : tabThreads) th.join();
  EXPECT_EQ(nErreurs.load(), 0);
  // This is the direction from wide text to bytes. However many threads gave descriptors back, no
  // more than kMaxLibres may remain idle.
  EXPECT_LE(CIconvCache::s_nNbLibres("UCS-4LE//IGNORE", "ISO-2022-JP"), CIconvCache::kMaxLibres);
}

// The end of the cache (as the library holding it is unloaded) gives back
// its idle descriptors and pools; conversions still run after it, and a
// descriptor on loan across it is closed when given back. In a child: the
// end is for good.
TEST(IconvCache, TheEndGivesBackThePoolsAndConversionsStillRunAfterIt) {
  // Failures in the child are told by the number returned, which shows the step that went wrong; 0
  // means that all of them passed.
  test::CProcessusEnfant clEnfant([] {
    wchar_t tab[8];
    if (MultiByteToWideChar(1251, 0, "abc", 3, tab, 8) != 3) return 1;
    if (CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE") < 1) return 2;
    // Borrowed before the end and given back after it, so that the loan spans the shutdown.
    CIconvCache::CDescripteur clPrete = CIconvCache::s_Emprunte("CP1251", "UCS-4LE//IGNORE");
    if (!clPrete.bValide()) return 3;
    CIconvCache::s_Termine();
    CIconvCache::s_Termine();  // once only
    // The answer is 0 and not -1: the pool's entry has to remain while a descriptor is still out,
    // or giving it back would have nowhere to go.
    if (CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE") != 0) return 4;  // kept for its loan, empty
    clPrete.Rend();
    if (CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE") != 0) return 6;  // closed, not kept
    for (int i = 0; i < 3; ++i) {
      if (MultiByteToWideChar(1251, 0, "\xE0" "b", 2, tab, 8) != 2 || std::wstring(tab, 2) != L"\u0430b") return 7;
      // Page 1253 is used only after the end, so a descriptor has to be opened for it at that
      // point. Three rounds show that this works repeatedly.
      if (MultiByteToWideChar(1253, 0, "\xE1" "b", 2, tab, 8) != 2 || std::wstring(tab, 2) != L"\u03b1b") return 7;
    }
    // Nothing kept after the end.
    if (CIconvCache::s_nNbLibres("CP1251", "UCS-4LE//IGNORE") != 0) return 8;
    // The two answers differ because the 1251 entry stayed for its loan, while a pair used only
    // after the end leaves no entry at all.
    if (CIconvCache::s_nNbLibres("CP1253", "UCS-4LE//IGNORE") != -1) return 8;
    if (CIconvCache::s_Emprunte("NO-SUCH-CHARSET", "UTF-8").bValide()) return 9;
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  EXPECT_EQ(clEnfant.nAttend(), 0);
}

// ---- Run-based conversions with UTF-8 --------------------------------------------------

TEST(CodePages, MultiByteToUTF8ConvertsRunsAndZeroFills) {
  char sz[16];
  // Filled with x so that the zeros expected after the five bytes prove that the rest of the
  // output was cleared.
  std::memset(sz, 'x', sizeof(sz));
  ASSERT_EQ(MultiByteToUTF8(1252, "caf\xE9", 4, sz, sizeof(sz), 0), 5u);
  EXPECT_EQ(Octets(sz, 16), std::string("caf\xC3\xA9\0\0\0\0\0\0\0\0\0\0\0", 16));

  struct Case {
    unsigned int nCodePage;
    std::string strEntree;
    unsigned long nOut;
    std::string strAttendu;   // then zeros
    unsigned long nResultat;
  };
  // Lack of room has different outcomes. ASCII is cut and its count returned (4 of "abcdef"), but
  // a converted run that does not fit gives 0: in "ab\xE9" the last letter needs two bytes and one
  // is left. Text already in UTF-8 is cut between characters and keeps room for its zero, so five
  // bytes offered for five give 3.
  const Case cases[] = {
      {1252, "\xE9t\xE9", 16, "\xC3\xA9t\xC3\xA9", 5},
      {1251, "\xC6\xC6 a", 16, "\xD0\x96\xD0\x96 a", 6},
      {1252, "abcdef", 4, "abcd", 4},                  // ASCII stops when the output is full
      {1252, "ab\xE9", 3, "ab\0", 0},                  // a run that does not fit
      {1252, "a\x81\x8D", 8, "a", 0},                  // a run that converts to nothing
      {932, "\x83\x5C" "a", 8, "\xE3\x82\xBD" "a", 4},  // ソ: its second byte is "\"
      {1047, "\x81\x40\x82", 8, "a b", 3},             // EBCDIC: no byte is ASCII
      {65001, "caf\xC3\xA9", 16, "caf\xC3\xA9", 5},
      {65001, "caf\xC3\xA9", 5, "caf", 3},             // never half a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strEntree);
    // The buffer is exactly as long as the size announced, so the check of the zero fill covers
    // the output to its last byte.
    std::vector<char> tab(c.nOut, 'x');
    EXPECT_EQ(MultiByteToUTF8(c.nCodePage, c.strEntree.data(), c.strEntree.size(), tab.data(), c.nOut, 0), c.nResultat);
    if (c.nResultat != 0) {
      // A copied UTF-8 text is ended with one zero, the others zero-filled.
      const std::size_t nCompare = c.nCodePage == 65001 ? c.nResultat + 1 : c.nOut;
      std::string strAttendu = c.strAttendu;
      strAttendu.resize(nCompare, '\0');
      EXPECT_EQ(std::string(tab.data(), nCompare), strAttendu);
    }
  }
}

TEST(CodePages, UTF8ToMultiByteConvertsRunsAndReplaces) {
  struct Case {
    unsigned int nCodePage;
    std::string strEntree;
    unsigned long nOut;
    std::string strAttendu;
    unsigned long nResultat;
    bool bUtilise;
  };
  // Replacing and dropping are separate matters: a real character that the page lacks becomes a
  // question mark and sets the flag, while malformed bytes vanish and leave it clear. In the long
  // 1252 row C0 80 and ED A0 80 disappear, and the six characters around them remain.
  const Case cases[] = {
      {1252, "caf\xC3\xA9", 16, "caf\xE9", 4, false},
      {1252, "a\xCE\xB1" "b", 16, "a?b", 3, true},
      {1251, "\xD0\x96 \xD0\x96", 16, "\xC6 \xC6", 3, false},
      {932, "\xE3\x82\xBD" "a", 16, "\x83\x5C" "a", 3, false},
      {1047, "a b", 16, "\x81\x40\x82", 3, false},
      {65001, "caf\xC3\xA9", 16, "caf\xC3\xA9", 5, false},
      {65001, "caf\xC3\xA9", 5, "caf\xC3\xA9", 5, false},   // fits exactly: no terminator
      {65001, "caf\xC3\xA9!", 5, "caf", 3, false},           // cut before the é
      // UTF-8 read as MultiByteToWideChar reads it: a value past U+10FFFF,
      // an overlong form and a surrogate are no characters and are dropped
      // (no replacement), a run of nothing else included: the text around
      // it stays.
      {1251, "a\xF4\x90\x80\x80\xD0\x96", 16, "a\xC6", 2, false},
      {932, "\xF7\xBF\xBF\xBF" "a\xE3\x82\xBD", 16, "a\x83\x5C", 3, false},
      {1252, "a\xC3\xA9\xC0\x80\xC3\xA9" "b\xED\xA0\x80\xC3\xA8" "c", 16, "a\xE9\xE9" "b\xE8" "c", 6, false},
      {1252, "a\xF4\x90\x80\x80" "b", 16, "ab", 2, false},
      {1252, "a\xF4\x90\x80\x80", 16, "a", 1, false},
      {1251, "\x80" "a\x80", 16, "a", 1, false},
      {1251, "\x80", 16, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strEntree);
    std::vector<char> tab(c.nOut, 'x');
    signed char bUtilise = 7;
    EXPECT_EQ(UTF8ToMultiByte(c.nCodePage, c.strEntree.data(), c.strEntree.size(), tab.data(), c.nOut, 0, nullptr,
                              &bUtilise),
              c.nResultat);
    EXPECT_EQ(bUtilise != 0, c.bUtilise);
    if (c.nResultat == 0) continue;  // a failure: what was written is not told
    // A UTF-8 text cut short is ended with one zero, the others zero-filled.
    const std::size_t nCompare = c.nResultat < c.strEntree.size() && c.nCodePage == 65001 ? c.nResultat + 1 : c.nOut;
    std::string strAttendu = c.strAttendu;
    strAttendu.resize(nCompare, '\0');
    EXPECT_EQ(std::string(tab.data(), nCompare), strAttendu);
  }
}

// With kMBStrict what is not a well-formed character fails the conversion.
TEST(CodePages, UTF8ToMultiByteStrictRefusesWhatIsNoCharacter) {
  char sz[8] = {};
  EXPECT_EQ(UTF8ToMultiByte(1252, "a\xC3\xA9", 3, sz, sizeof(sz), kMBStrict, nullptr, nullptr), 2u);
  EXPECT_STREQ(sz, "a\xE9");
  // The malformed bytes stand in the middle, at the end and at the start, so good text converted
  // before or after them must not turn the failure into a partial success.
  for (const char* psz : {"a\xF4\x90\x80\x80" "b", "a\xC3\xA9\xC0\x80", "\x80" "a"}) {
    SCOPED_TRACE(psz);
    EXPECT_EQ(UTF8ToMultiByte(1252, psz, std::strlen(psz), sz, sizeof(sz), kMBStrict, nullptr, nullptr), 0u);
    EXPECT_EQ(UTF8ToMultiByte(1251, psz, std::strlen(psz), sz, sizeof(sz), kMBStrict, nullptr, nullptr), 0u);
  }
}

TEST(CodePages, CurrentCharsetComesFromTheLocaleInformation) {
  char sz[8] = {};
  // No locale information: Windows-1252.
  ASSERT_EQ(MultiByteToUTF8_CurrentCharset("\xC6", 1, sz, sizeof(sz), 0), 2u);
  EXPECT_STREQ(sz, "\xC3\x86");
  EXPECT_EQ(nGetCodePageCourant(), 1252u);
  {
    // The braces limit how long page 1251 is installed. The check after them relies on the pointer
    // having been cleared.
    CLocaleCourante locale(1251);
    EXPECT_EQ(nGetCodePageCourant(), 1251u);
    ASSERT_EQ(MultiByteToUTF8_CurrentCharset("\xC6", 1, sz, sizeof(sz), 0), 2u);
    EXPECT_STREQ(sz, "\xD0\x96");
    ASSERT_EQ(UTF8ToMultiByte_CurrentCharset("\xD0\x96", 2, sz, sizeof(sz), 0, nullptr, nullptr), 1u);
    EXPECT_STREQ(sz, "\xC6");
    unsigned short tab[4] = {};
    // The result is 2 because the length -1 adds the terminator to the single letter.
    ASSERT_EQ(MultiByteToUTF16_CurrentCharset(0, "\xC6", -1, tab, 4), 2);
    EXPECT_EQ(tab[0], 0x0416);
    wchar_t w[2] = {};
    // kCodePageCourant is resolved when the call is made, so the general converter follows the
    // installed locale as well.
    ASSERT_EQ(MultiByteToWideChar(kCodePageCourant, 0, "\xC6", 1, w, 2), 1);
    EXPECT_EQ(w[0], L'\u0416');
  }
  EXPECT_EQ(nGetCodePageCourant(), 1252u);
}

// ---- UTF-16 ----------------------------------------------------------------------------

TEST(CodePages, MultiByteToUTF16EncodesSurrogatePairs) {
  const char* pszEmoji = "a\xF0\x9F\x98\x80";
  // One unit for the a, two for the character above U+FFFF and one for the zero.
  EXPECT_EQ(MultiByteToUTF16(65001, 0, pszEmoji, -1, nullptr, 0), 4);
  unsigned short tab[4] = {};
  ASSERT_EQ(MultiByteToUTF16(65001, 0, pszEmoji, -1, tab, 4), 4);
  EXPECT_EQ(tab[0], u'a');
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to D800 give D83D, and its
  // lower ten, 0x200, added to DC00 give DE00.
  EXPECT_EQ(tab[1], 0xD83D);
  EXPECT_EQ(tab[2], 0xDE00);
  EXPECT_EQ(tab[3], 0);
  // Never half a pair.
  unsigned short tabPetit[2] = {9, 9};
  // One place is left and the pair needs two, so conversion stops and returns the 1 unit written.
  // MultiByteToWideChar would return 0 for an output too small, so callers cannot treat the two
  // alike.
  EXPECT_EQ(MultiByteToUTF16(65001, 0, pszEmoji, 5, tabPetit, 2), 1);
  EXPECT_EQ(tabPetit[1], 9);
  EXPECT_EQ(MultiByteToUTF16(1252, 0, "\x80", 1, tab, 4), 1);
  EXPECT_EQ(tab[0], 0x20AC);
}

TEST(CodePages, UTF16ToMultiByteJoinsSurrogatePairs) {
  const unsigned short tab[] = {u'a', 0xD83D, 0xDE00, 0};
  char sz[8] = {};
  // The two surrogates become one four-byte sequence: 1 + 4 + 1 = 6 bytes with the terminator.
  ASSERT_EQ(UTF16ToMultiByte(65001, 0, tab, -1, sz, sizeof(sz), nullptr, nullptr), 6);
  EXPECT_EQ(Octets(sz, 6), std::string("a\xF0\x9F\x98\x80\0", 6));
  signed char bUtilise = 0;
  // A high surrogate followed by an ordinary letter is replaced on its own, and the b after it
  // must not be consumed as its second half.
  const unsigned short tabSeul[] = {0xD83D, u'b'};
  ASSERT_EQ(UTF16ToMultiByte(1252, 0, tabSeul, 2, sz, sizeof(sz), nullptr, &bUtilise), 2);
  EXPECT_EQ(Octets(sz, 2), "?b");
  EXPECT_EQ(bUtilise, 1);
}

TEST(CodePages, XSTR2CSTR) {
  char* psz = pszXSTR2CSTR(L"caf\u00E9\u03B1", -1);
  ASSERT_NE(psz, nullptr);
  // With no locale information installed the target is Windows-1252, which holds U+00E9 but not
  // alpha.
  EXPECT_STREQ(psz, "caf\xE9?");
  std::free(psz);
  // A given length limits the characters read, and a terminator is still added after them. The
  // caller frees this string too.
  psz = pszXSTR2CSTR(L"abcdef", 2);
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(Octets(psz, 3), std::string("ab\0", 3));
  std::free(psz);
  EXPECT_EQ(pszXSTR2CSTR(nullptr, -1), nullptr);
  // The count includes the terminator: 1 + 2 + 4 + 1 = 8, and so 1 for empty text.
  EXPECT_EQ(nGetUTF8Len(L"a\u00E9\U0001F600"), 8);
  EXPECT_EQ(nGetUTF8Len(L""), 1);
}

// ---- Language types ---------------------------------------------------------------------

TEST(CodePages, PrepareConversionAnsiUnicode) {
  struct Case {
    unsigned int nType;
    bool bToUnicode;
    unsigned int nResultat;
    u32 nCodePage;   // 99: untouched
    bool bMarque;    // 0x40 set (with bMark)
  };
  const Case cases[] = {
      {18, true, 19, 99, false},    {18, false, 18, 99, false},   {110, true, 16, 99, false},
      {110, false, 110, 99, false}, {121, false, 16, 1252, true}, {122, true, 16, 1252, true},
      {122, false, 110, 1252, true}, {126, false, 16, 0, true},   {127, false, 110, 0, true},
      {130, true, 16, 1251, true},  {131, false, 110, 1251, true}, {16, true, 16, 99, false},
      {7, false, 7, 99, false},
  };
  // Installing 1251 shows which types take the current page: 130 and 131 report 1251, while 121
  // and 122 keep 1252, and 126 and 127 give 0.
  CLocaleCourante locale(1251);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nType);
    // The flags start at 1 so that the mark has to be added to what is there, giving 0x41, and not
    // put in its place.
    unsigned int nFlags = 1;
    STOCAW options;
    options.nCodePage = 99;
    EXPECT_EQ(PrepareConversionAnsiUnicode(c.nType, nFlags, options, c.bToUnicode, true), c.nResultat);
    EXPECT_EQ(options.nCodePage, c.nCodePage);
    EXPECT_EQ(nFlags, c.bMarque ? 0x41u : 1u);
    nFlags = 1;
    // With the last argument false the mark is not set, even for the types that would otherwise
    // receive it.
    PrepareConversionAnsiUnicode(c.nType, nFlags, options, c.bToUnicode, false);
    EXPECT_EQ(nFlags, 1u);
  }
}

TEST(CodePages, PrepareConversionUnicodeAnsi) {
  struct Case {
    unsigned short nType;
    bool bResultat;
    u32 nCodePage;
  };
  // Types 130 and 131 give 1252 here because no locale information is installed. A false result
  // goes with an untouched page, the 99 put in beforehand.
  const Case cases[] = {{121, true, 1252}, {122, true, 1252}, {126, true, 0}, {127, true, 0},
                        {130, true, 1252}, {131, true, 1252}, {16, false, 99}, {110, false, 99}};
  for (const Case& c : cases) {
    STOCAW options;
    options.nCodePage = 99;
    EXPECT_EQ(PrepareConversionUnicodeAnsi(c.nType, options), c.bResultat) << c.nType;
    EXPECT_EQ(options.nCodePage, c.nCodePage) << c.nType;
  }
}

// ---- Tables ---------------------------------------------------------------------------------

TEST(CodePages, CharsetsAndCodePages) {
  // Each row is checked in both directions, so a pair belongs here only if it can be reversed.
  const struct {
    int nCharset;
    unsigned int nCodePage;
  } cases[] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
               {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
               {204, 1251}, {222, 874},  {238, 1250}, {65001, 65001}};
  for (const auto& c : cases) {
    EXPECT_EQ(dwGetCodePageFromCharset(c.nCharset), c.nCodePage) << c.nCharset;
    EXPECT_EQ(nGetCharsetFromCodePage(c.nCodePage), c.nCharset) << c.nCodePage;
  }
  // Charset 255 maps to 1252, but 1252 maps back to 0, so it cannot be a row of the table.
  EXPECT_EQ(dwGetCodePageFromCharset(255), 1252u);
  EXPECT_EQ(dwGetCodePageFromCharset(2), 0u);
  // The failure values differ by direction: an unknown charset gives page 0, page 0 gives charset
  // 127, and a page without a charset gives -1.
  EXPECT_EQ(nGetCharsetFromCodePage(0), 127);
  EXPECT_EQ(nGetCharsetFromCodePage(437), -1);
}

TEST(CodePages, LanguageIdentifiers) {
  const struct {
    int nCharset;
    unsigned short wLangue;
  } tabLangues[] = {{128, 17}, {129, 18},  {130, 18}, {134, 2052}, {136, 1028}, {161, 8},   {162, 31}, {163, 42},
                    {177, 13}, {178, 1},   {186, 37}, {204, 1049}, {222, 30},   {238, 21},  {0, 0},    {255, 0}};
  for (const auto& c : tabLangues) EXPECT_EQ(wGetLanguageID(c.nCharset), c.wLangue) << c.nCharset;

  // The language alone does not decide the charset; the variant in the upper bits counts too. For
  // language 0x1A, 0x041A and 0x081A give 238 but 0x0C1A gives 204, and 0x0404 and 0x0804 also
  // differ.
  const struct {
    unsigned int nLangID;
    int nCharset;
  } cases[] = {{0x0401, 178}, {0x0419, 204}, {0x0404, 136}, {0x0804, 134}, {0x0C04, 134}, {0x0405, 238},
               {0x0408, 161}, {0x040D, 177}, {0x0411, 128}, {0x0412, 129}, {0x0C1A, 204}, {0x041A, 238},
               {0x081A, 238}, {0x041E, 222}, {0x041F, 162}, {0x0425, 186}, {0x042A, 163}, {0x042B, 65001},
               {0x0437, 65001}, {0x0843, 204}, {0x0443, 238}, {0x040C, 0},  {0x0409, 0}};
  for (const auto& c : cases) EXPECT_EQ(nGetCharsetFromLanguage(c.nLangID), c.nCharset) << std::hex << c.nLangID;
  // This variant answers 233 where the other gives 65001: 65001 is 0xFDE9, and its low byte 0xE9
  // is 233.
  EXPECT_EQ(GetCharSetFromLanguageID(0x042B), 233);
  EXPECT_EQ(GetCharSetFromLanguageID(0x0437), 233);
  // The bits above the low 16 do not change the answer, which is the same as for 0x0419.
  EXPECT_EQ(GetCharSetFromLanguageID(0x00010419), 204);
}

TEST(CodePages, Nations) {
  // Variant 0 stands for no particular variant and still finds a nation, as 9 with 0 gives 3. A
  // language that is not known gives 0.
  const struct {
    int nLangue, nVariante, nNation;
  } cases[] = {{1, 0, 19},  {4, 1, 22},  {4, 0, 23},  {9, 1, 2},   {9, 3, 4},   {9, 6, 30},  {9, 0, 3},
               {12, 3, 9},  {12, 1, 5},  {22, 1, 15}, {22, 2, 14}, {26, 2, 36}, {26, 3, 36}, {26, 1, 25},
               {89, 0, 49}, {57, 0, 50}, {23, 0, 0},  {0, 0, 0},   {7, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(nLangueVersNation(c.nLangue, c.nVariante), c.nNation) << c.nLangue;

  // An absent or empty name gives 0, while a name that is present but not recognised gives -1.
  // Case matters, since "FR" is refused, and a language without a country is accepted, as "en" is.
  const struct {
    const char* psz;
    int nNation;
  } tabLocales[] = {{"fr_CA", 5}, {"sh_YU", 25}, {"xx", -1}, {"", 0},       {nullptr, 0}, {"FR", -1},
                    {"hi_IN", 50}, {"en", 3},    {"no_NO", 13}, {"iw_IL", 28}, {"f", -1}};
  // Streaming a null character pointer is not allowed, so the failure message substitutes a word
  // for it.
  for (const auto& c : tabLocales) EXPECT_EQ(nLocaleVersNation(c.psz), c.nNation) << (c.psz ? c.psz : "null");
}

// ---- Process locale -------------------------------------------------------------------------

// Restores the process locale after a test that changes it.
class CodePagesLocale : public ::testing::Test {
 protected:
  // Copied into a string because the text setlocale returns may be overwritten by the next call
  // that changes the locale.
  void SetUp() override { m_strAvant = std::setlocale(LC_ALL, nullptr); }
  void TearDown() override { std::setlocale(LC_ALL, m_strAvant.c_str()); }
  std::string m_strAvant;
};

TEST_F(CodePagesLocale, ChangeLocaleNames) {
  char sz[64];
  ASSERT_TRUE(bNomLocaleCharset(204, sz, sizeof(sz)));
  EXPECT_STREQ(sz, "russian_russia.1251");
  ASSERT_TRUE(bNomLocaleCharset(161, sz, sizeof(sz)));
  EXPECT_STREQ(sz, "greek_greece.1253");
  ASSERT_TRUE(bNomLocaleCharset(162, sz, sizeof(sz)));
  EXPECT_STREQ(sz, "turkey_turkish.1254");
  // The name for this charset is the code page alone, with no language or country before the dot.
  ASSERT_TRUE(bNomLocaleCharset(178, sz, sizeof(sz)));
  EXPECT_STREQ(sz, ".1256");
  // Charsets 0 and 238 have no name to offer, and the caller learns it from the false result.
  EXPECT_FALSE(bNomLocaleCharset(0, sz, sizeof(sz)));
  EXPECT_FALSE(bNomLocaleCharset(238, sz, sizeof(sz)));
  const std::string strAvant = std::setlocale(LC_ALL, nullptr);
  // Charset 0 has no locale name, so the process locale must stay exactly as it was.
  ChangeLocale(0);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), strAvant);
}

TEST_F(CodePagesLocale, SetLocaleUTF8ThenUnset) {
  SetLocaleUTF8();
  std::string strNom = std::setlocale(LC_CTYPE, nullptr);
  // The spelling of the name varies between systems in case and hyphen, so it is lowered before
  // the search. The cast to unsigned char is needed because std::tolower is undefined for negative
  // values.
  for (char& c : strNom) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // C.UTF-8 is part of the C library here.
  EXPECT_TRUE(strNom.find("utf8") != std::string::npos || strNom.find("utf-8") != std::string::npos) << strNom;
  // Unsetting goes back to the plain "C" locale, not to the one in force before SetLocaleUTF8.
  // Restoring that one is left to TearDown.
  UnsetLocale(LC_CTYPE);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

}  // namespace
}  // namespace vj
