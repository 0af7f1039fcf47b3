/*
 * Exercises the conversions between 8-bit strings in a code page and wide strings, along with the
 * UTF-8, UTF-16 and UTF-32 entry points. Most tests run a table of inputs through one conversion
 * and compare the characters in hex or as counted text, so inner zeros and trailing bytes show up.
 * The flags word is followed as well, because its lowest bit says that the last character is an
 * end marker rather than text. The fixture's allocator counts blocks and can refuse them, and a
 * fake locale supplies the current code page that -1 selects. Failure cases compare block
 * addresses and text to prove that the target was not touched.
 */
#include "util/strings/CXYStringConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/strings/CodePages.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

// Assumes a 32-bit wchar_t, as do the tests that pass wide text straight to nAffecteUTF32.
constexpr wchar_t kMarqueur = static_cast<wchar_t>(-1);   // 0xFFFFFFFF

using test::Hex;
// Takes the length from the string instead of looking for a terminator, so a zero byte inside the
// text appears as 00.
std::string Hex(const CAString& s) { return Hex(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }
std::string A(const CAString& s) { return std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }
std::wstring W(const CWString& s) { return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }
// The four header words, as the block holds them.
std::string Entete(const void* characters) {
  // The header is reached from the address of the characters, so the string must still be alive
  // when this is called.
  const STStrBlockHeader* h = strblock::Header(characters);
  return "flags " + std::to_string(h->dwFlags) + " count " + std::to_string(h->nCount) + " length " +
         std::to_string(h->nLength);
}

// Builds a wide source with a chosen flags word. The flags are set last, on the block that already
// holds the text. EXPECT is used because the fatal ASSERT macros cannot appear in a function that
// returns a value.
CWString Large(const std::wstring& text, u32 flags) {
  CWString s;
  EXPECT_EQ(s.nAffecteConversion(text.data(), static_cast<int>(text.size())), 0);
  s.SetFlags(flags);
  return s;
}
CAString Ansi(const std::string& text, u32 flags) {
  CAString s;
  EXPECT_EQ(s.nAffecteConversion(text.data(), static_cast<int>(text.size())), 0);
  s.SetFlags(flags);
  return s;
}

class CXYStringConversionTest : public test::CTestAllocateurCompte {};

// ---- End marker

TEST_F(CXYStringConversionTest, WideEndMarkerBecomesTheByteFFWithFlagsWord1) {
  struct Case {
    const char* what;
    std::wstring text;
    u32 flags;
    int cp;
    std::string bytes;
    std::string header;
  };
  // FF with flags 1 needs three things together: the flag bit, an all-ones last character and a
  // page other than UTF-8. In the first row A and B convert to 41 42 and the marker adds FF,
  // giving length 3. Take away the flag and the same character is ordinary text with no place in
  // 1252, hence 3F and flags 0.
  const Case cases[] = {
      {"marker, 1252", std::wstring(L"AB") + kMarqueur, 1, 1252, "41 42 FF", "flags 1 count 1 length 3"},
      {"marker alone", std::wstring(1, kMarqueur), 1, 1252, "FF", "flags 1 count 1 length 1"},
      {"marker, 1251", std::wstring(L"\u0416") + kMarqueur, 1, 1251, "C6 FF", "flags 1 count 1 length 2"},
      {"other flags bits go", std::wstring(L"A") + kMarqueur, 0x80000001u, 1252, "41 FF", "flags 1 count 1 length 2"},
      // UTF-8 converts the marker like any other character (no place: "?").
      {"marker, UTF-8", std::wstring(L"AB") + kMarqueur, 1, 65001, "41 42 3F", "flags 0 count 1 length 3"},
      {"no flag", std::wstring(L"AB") + kMarqueur, 0, 1252, "41 42 3F", "flags 0 count 1 length 3"},
      {"flag, no marker", L"AB\u00E9", 1, 1252, "41 42 E9", "flags 0 count 1 length 3"},
  };
  for (const Case& c : cases) {
    const CWString src = Large(c.text, c.flags);
    CAString out;
    ASSERT_EQ(out.nAffecteConversionExplicite(src, c.cp), 0) << c.what;
    EXPECT_EQ(Hex(out), c.bytes) << c.what;
    EXPECT_EQ(Entete(out.pszGet()), c.header) << c.what;
    // The marker byte counts in the length, so the terminator has to come after it and not be
    // replaced by it.
    EXPECT_EQ(out.pszGet()[out.nGetLongueur()], '\0') << c.what;
  }
}

TEST_F(CXYStringConversionTest, ByteEndMarkerBecomesTheWideAllOnesCharacter) {
  struct Case {
    const char* what;
    std::string text;
    u32 flags;
    int cp;
    std::wstring expected;
    u32 flagsOut;
  };
  // The reverse direction. In page 932 the bytes 82 A0 make one character and the flagged FF
  // becomes the marker, so three bytes give two wide characters. Without the flag, FF in 1252 is
  // the letter U+00FF. In the UTF-8 row FF is an invalid byte that is dropped, and the flag goes
  // with it.
  const Case cases[] = {
      {"marker, 1252", "AB\xFF", 1, 1252, std::wstring(L"AB") + kMarqueur, 1},
      {"marker alone", "\xFF", 1, 1252, std::wstring(1, kMarqueur), 1},
      {"marker after a double-byte character", "\x82\xA0\xFF", 1, 932, std::wstring(L"\u3042") + kMarqueur, 1},
      {"no flag", "AB\xFF", 0, 1252, L"AB\u00FF", 0},
      {"UTF-8 reads the byte as text", "\xC3\xA9\xFF", 1, 65001, L"\u00E9", 0},
  };
  for (const Case& c : cases) {
    const CAString src = Ansi(c.text, c.flags);
    CWString out;
    ASSERT_EQ(out.nAffecteConversionExplicite(src, c.cp), 0) << c.what;
    EXPECT_EQ(W(out), c.expected) << c.what;
    EXPECT_EQ(out.dwGetFlags(), c.flagsOut) << c.what;
  }
}

TEST_F(CXYStringConversionTest, ConcatenatedConversionCarriesTheMarkerOfTheConvertedText) {
  CAString s("x");
  // The flag of the result follows the appended text, since a marker has meaning only at the end.
  // "x" plus a marked "y" gives 78 79 FF with flags 1. Appending E9 next leaves that FF in the
  // middle as a plain byte, so the flag must fall to 0.
  ASSERT_EQ(s.nConcatConversionExplicite(Large(std::wstring(L"y") + kMarqueur, 1), 1252), 0);
  EXPECT_EQ(Hex(s), "78 79 FF");
  EXPECT_EQ(s.dwGetFlags(), 1u);
  ASSERT_EQ(s.nConcatConversionExplicite(L"\u00E9", 1252), 0);   // raw text: the marker goes
  EXPECT_EQ(Hex(s), "78 79 FF E9");
  EXPECT_EQ(s.dwGetFlags(), 0u);

  CWString w(L"a");
  ASSERT_EQ(w.nConcatConversionExplicite("\xE9z", 1252), 0);
  // The count of 2 is in source bytes: C3 A9 makes one character and the two z are not read.
  ASSERT_EQ(w.nConcatConversionExplicite("\xC3\xA9zz", 2, 65001), 0);
  EXPECT_EQ(W(w), L"a\u00E9z\u00E9");
}

// ---- Round trips

TEST_F(CXYStringConversionTest, CodePageRoundTrips) {
  struct Case {
    const wchar_t* text;
    int cp;
    const char* bytes;
  };
  // The byte count differs from the character count in several rows: two kana take four bytes in
  // 932, and three characters take 2 + 3 + 4 = 9 bytes in UTF-8.
  const Case cases[] = {
      {L"abc", 1252, "61 62 63"},
      {L"\u00E9t\u00E9 \u20AC", 1252, "E9 74 E9 20 80"},
      {L"\u0416\u0438\u0437\u043D\u044C", 1251, "C6 E8 E7 ED FC"},
      {L"\u3042\u3044", 932, "82 A0 82 A2"},
      {L"\u00E9\u20AC\U0001F600", 65001, "C3 A9 E2 82 AC F0 9F 98 80"},
      {L"\u03B1\u03B2", 1253, "E1 E2"},
  };
  for (const Case& c : cases) {
    CAString a;
    // A length of -1 reads up to the terminator. The following arguments are the extra room, the
    // code page, the conversion flags and the default text for characters without a place.
    ASSERT_EQ(a.__nConversion(c.text, -1, 0, c.cp, 0, nullptr), 0) << c.cp;
    EXPECT_EQ(Hex(a), c.bytes) << c.cp;
    CWString back;
    ASSERT_EQ(back.nAffecteConversionExplicite(a, c.cp), 0) << c.cp;
    EXPECT_EQ(W(back), c.text) << c.cp;
    // The free functions give the same.
    EXPECT_EQ(Hex(PCWSTR_To_CAString(c.text, c.cp)), c.bytes);
    EXPECT_EQ(W(PCASTR_To_CWString(a.pszGet(), c.cp)), c.text);
  }
}

TEST_F(CXYStringConversionTest, UTF8UTF16AndUTF32RoundTrips) {
  // One character for each UTF-8 length, from one byte to four, so the encoded form has 1 + 2 + 3
  // + 4 = 10 bytes.
  const std::wstring text = L"a\u00E9\u20AC\U0001F600";
  CAString u8;
  ASSERT_EQ(u8.nAffecteToUTF8(text.c_str(), -1, 0), 0);
  EXPECT_EQ(Hex(u8), "61 C3 A9 E2 82 AC F0 9F 98 80");
  EXPECT_EQ(Hex(PCWSTR_To_UTF8(text.c_str())), Hex(u8));
  // Here the count is in wide characters: two of them give three bytes. In the UTF8_To functions
  // below it is in bytes, so 3 covers 61 C3 A9 and gives two characters.
  EXPECT_EQ(Hex(PCWSTR_N_To_UTF8(text.c_str(), 2)), "61 C3 A9");
  EXPECT_EQ(Hex(CWString_To_UTF8(CWString(text.c_str()))), Hex(u8));
  // ASCII alone, with a zero inside, is its characters narrowed.
  CWString ascii;
  // The explicit length of 5 carries the inner zero; -1 would stop after "ab".
  ASSERT_EQ(ascii.nAffecteConversion(L"ab\0c~", 5), 0);
  const CAString a8 = CWString_To_UTF8(ascii);
  EXPECT_EQ(Hex(a8), "61 62 00 63 7E");
  EXPECT_EQ(a8.nGetLongueur(), 5);
  EXPECT_EQ(a8.dwGetFlags(), 0u);
  EXPECT_EQ(CWString_To_UTF8(CWString()).nGetLongueur(), 0);

  CWString w;
  ASSERT_EQ(w.nAffecteUTF8(u8.pszGet(), -1, 0), 0);
  EXPECT_EQ(W(w), text);
  EXPECT_EQ(W(UTF8_To_CWString(u8.pszGet())), text);
  EXPECT_EQ(W(UTF8_To_CWString(u8.pszGet(), 3)), L"a\u00E9");

  // D83D DE00 is a surrogate pair for U+1F600, so five units before the zero give four wide
  // characters.
  const unsigned short utf16[] = {0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
  ASSERT_EQ(w.nAffecteUTF16(utf16, -1, 0), 0);
  EXPECT_EQ(W(w), text);
  // The room follows the number of UTF-16 units, not the resulting characters: n is 5 here, hence
  // 6, although the text has length 4.
  EXPECT_EQ(w.nGetCapacite() >= 6, true);   // room for n + 1 characters
  CAString a;
  // For an 8-bit target the third argument is the code page. Three units are read, which stops
  // before the surrogate pair.
  ASSERT_EQ(a.nAffecteUTF16(utf16, 3, 1252), 0);
  EXPECT_EQ(Hex(a), "61 E9 80");

  ASSERT_EQ(w.nAffecteUTF32(text.c_str(), static_cast<int>(text.size()), 0), 0);
  EXPECT_EQ(W(w), text);
  ASSERT_EQ(a.nAffecteUTF32(L"a\u00E9", 2, 1252), 0);
  EXPECT_EQ(Hex(a), "61 E9");

  // 8-bit text in a code page to UTF-8 and back.
  ASSERT_EQ(a.nAffecteToUTF8("\xE9t\xE9", -1, 1252), 0);
  EXPECT_EQ(Hex(a), "C3 A9 74 C3 A9");
  CAString back;
  ASSERT_EQ(back.nAffecteUTF8(a.pszGet(), -1, 1252), 0);
  EXPECT_EQ(Hex(back), "E9 74 E9");
  EXPECT_EQ(Hex(PCASTR_To_UTF8("\xE9", 1252)), "C3 A9");
  EXPECT_EQ(Hex(PCASTR_N_To_UTF8("\xE9\xE9", 1, 1252)), "C3 A9");
  EXPECT_EQ(Hex(UTF8_To_CAString("\xC3\xA9", 1252)), "E9");
  EXPECT_EQ(Hex(UTF8_To_CAString("\xC3\xA9\xC3\xA9", 2, 1252)), "E9");
}

TEST_F(CXYStringConversionTest, UTF8TargetsCopyBytesUnchanged) {
  // Code page 65001: no decoding, the bytes are copied (even invalid ones).
  EXPECT_EQ(Hex(UTF8_To_CAString("\xC3\xA9\xFF", 65001)), "C3 A9 FF");
  // The count still applies when bytes are merely copied: two of the three are taken, and a count
  // of 0 in the next check gives an empty string.
  EXPECT_EQ(Hex(UTF8_To_CAString("\xC3\xA9\xFF", 2, 65001)), "C3 A9");
  EXPECT_TRUE(UTF8_To_CAString("abc", 0, 65001).bEstVide());
  EXPECT_EQ(Hex(PCASTR_N_To_UTF8("\xFF\xFE", 2, 65001)), "FF FE");
  CAString a;
  // A lone FF is accepted here because nothing is decoded, whereas invalid UTF-8 sent to a wide
  // string is an error in the failure table below.
  ASSERT_EQ(a.nAffecteUTF8("\xFF", 1, 65001), 0);
  EXPECT_EQ(Hex(a), "FF");
  ASSERT_EQ(a.nAffecteToUTF8("\xFE", 1, 65001), 0);
  EXPECT_EQ(Hex(a), "FE");
}

TEST_F(CXYStringConversionTest, UTF8OfAStringInUTF8SharesItsBlock) {
  const CAString s("d\xC3\xA9j\xC3\xA0");
  const CAString u = CAString_To_UTF8(s, 65001);
  // Equal addresses, a count of 2 and a single allocation together prove a share and not an equal
  // copy. The allocation check has to come before the conversions below, which make blocks of
  // their own.
  EXPECT_EQ(u.pszGet(), s.pszGet());
  EXPECT_EQ(s.nGetCompteur(), 2);
  EXPECT_EQ(m_alloc.nAllocs.load(), 1);

  // From another code page: through wide text, the marker then encoded as "?".
  const CAString m = Ansi("\xE9\xFF", 1);
  EXPECT_EQ(Hex(CAString_To_UTF8(m, 1252)), "C3 A9 3F");
  // The same bytes without the flag: FF is then the letter U+00FF, encoded as C3 BF, where the
  // marked string above gives 3F.
  EXPECT_EQ(Hex(CAString_To_UTF8(Ansi("\xE9\xFF", 0), 1252)), "C3 A9 C3 BF");
}

TEST_F(CXYStringConversionTest, CurrentCodePageComesFromTheLocaleInformation) {
  test::CFakeInfoLocale locale;
  // The scope is given the address of the locale, so the locale is declared first and is destroyed
  // after it.
  test::CInfoLocaleScope scope(&locale);
  locale.SetCodePage(1251);
  EXPECT_EQ(Hex(PCWSTR_To_CAString(L"\u0416", -1)), "C6");
  EXPECT_EQ(W(PCASTR_To_CWString("\xC6", -1)), L"\u0416");
  // A current code page of UTF-8 counts as UTF-8 for the marker rule.
  locale.SetCodePage(65001);
  CAString out;
  // The -1 has to be resolved to the current page before the marker rule is applied; testing the
  // raw value against 65001 would wrongly give FF and flags 1.
  ASSERT_EQ(out.nAffecteConversionExplicite(Large(std::wstring(L"A") + kMarqueur, 1), -1), 0);
  EXPECT_EQ(Hex(out), "41 3F");
  EXPECT_EQ(out.dwGetFlags(), 0u);
}

// An 8-bit text widened gives what the converters give, byte for byte,
// whether it takes the plain-ASCII road (Windows-1252, a number converted
// as it, UTF-8, named or current) or not (a zero byte, a byte above ASCII,
// a page of iconv, flags), with room asked beyond it or not.
TEST_F(CXYStringConversionTest, AnAsciiTextWidensAsTheConvertersWidenIt) {
  test::CFakeInfoLocale locale;
  test::CInfoLocaleScope scope(&locale);
  // The strings with a zero inside need an explicit length, as the constructor would otherwise
  // stop there. In the two longest mixed texts the special byte comes late, at index 20 and at
  // index 9, so a check limited to the first few bytes would miss it.
  const std::string kTEXTES[] = {"a", "n0012345", std::string(300, 'x'), "A b\t~\x7F", std::string("a\0b", 3),
                                 "caf\xE9", "\xC3\xA9t\xC3\xA9", "\x80",
                                 std::string(20, 'a') + "\xE9" + std::string(10, 'b'),
                                 std::string(9, 'a') + std::string(1, '\0') + std::string(9, 'b')};
  struct stPage {
    int cp;
    unsigned int nCourante;
  };
  const stPage kPAGES[] = {{1252, 1252}, {65001, 1252}, {-1, 1252}, {-1, 65001}, {-1, 1251}, {1251, 1252},
                           {1, 1252},    {0, 1252},     {-1, 0},    {12345, 1252}, {28591, 1252}, {1047, 1252}};
  int nCas = 0;
  for (const stPage& p : kPAGES) {
    // Set before the question and before the conversions, because a page of -1 is looked up
    // through the locale.
    locale.SetCodePage(p.nCourante);
    // The reference converter receives the page already resolved, while bPageLitAsciiTelQuel and
    // __nConversion receive the raw value and must resolve -1 by themselves.
    const unsigned int nPage = p.cp == -1 ? p.nCourante : static_cast<unsigned int>(p.cp);
    // The road's question agrees with the converters' choice of page.
    EXPECT_EQ(bPageLitAsciiTelQuel(static_cast<unsigned int>(p.cp)),
              std::strcmp(pszGetIconvName(static_cast<unsigned int>(p.cp)), "CP1252") == 0 ||
                  (p.cp == -1 ? p.nCourante : static_cast<unsigned int>(p.cp)) == kCodePageUTF8)
        << p.cp << " " << p.nCourante;
    for (const std::string& s : kTEXTES) {
      for (const int nExtra : {0, 3}) {
        for (const int nFlags : {0, 8}) {
          const int n = static_cast<int>(s.size());
          // What the converter writes for the page, measured first.
          std::wstring sAttendu;
          // A null destination of size 0 asks for the number of characters needed. The choice of
          // converter must be the same here and in the filling call below, otherwise the size and
          // the text would come from different converters.
          const int nBesoin = nPage == 1252 && nFlags == 0
                                  ? STR_CP1252ToWideChar(s.data(), n, nullptr, 0)
                                  : MultiByteToWideChar(nPage, static_cast<unsigned int>(nFlags), s.data(), n, nullptr, 0);
          // The texts are not empty, so a need of 0 or less means the converter refused the text.
          // The string must then report an error too, which the first branch below checks.
          if (nBesoin > 0) {
            sAttendu.resize(static_cast<std::size_t>(nBesoin));
            const int nEcrit = nPage == 1252 && nFlags == 0
                                   ? STR_CP1252ToWideChar(s.data(), n, sAttendu.data(), nBesoin)
                                   : MultiByteToWideChar(nPage, static_cast<unsigned int>(nFlags), s.data(), n,
                                                         sAttendu.data(), nBesoin);
            sAttendu.resize(static_cast<std::size_t>(nEcrit > 0 ? nEcrit : 0));
          }
          CWString w;
          const int r = w.__nConversion(s.data(), n, nExtra, p.cp, nFlags, nullptr);
          if (nBesoin <= 0) {
            EXPECT_NE(r, 0) << nCas;
          } else {
            ASSERT_EQ(r, 0) << nCas;
            EXPECT_EQ(W(w), sAttendu) << p.cp << " " << p.nCourante << " " << nCas;
            EXPECT_EQ(w.pszGet()[w.nGetLongueur()], L'\0') << nCas;
          }
          ++nCas;
        }
      }
    }
  }
  // 12 pages, 10 texts, 2 amounts of extra room and 2 flag values give 480 cases. Adding a page or
  // a text means changing this product.
  EXPECT_EQ(nCas, 12 * 10 * 2 * 2);
}

TEST_F(CXYStringConversionTest, CharactersWithoutAPlaceTakeTheDefaultAndSayIt) {
  CAString a;
  // Starts at 7, a value neither outcome gives, so reading 1 or 0 afterwards proves that the call
  // wrote it. The second call must bring it back to 0 and not leave the earlier 1.
  signed char used = 7;
  ASSERT_EQ(a.nAffecteUTF8("a\xD0\x96", -1, 1252, 0, "#", &used), 0);
  EXPECT_EQ(A(a), "a#");
  EXPECT_EQ(used, 1);
  ASSERT_EQ(a.nAffecteUTF8("ab", -1, 1252, 0, "#", &used), 0);
  EXPECT_EQ(used, 0);
  ASSERT_EQ(a.__nConversion(L"\u0416x", -1, 0, 1252, 0, "*"), 0);
  EXPECT_EQ(A(a), "*x");
}

// UTF-8 whose 8-bit form is longer than itself: a stateful page's escapes
// around its characters, a replacement text longer than the character it
// replaces. The result is what the wide road gives, never a failure.
TEST_F(CXYStringConversionTest, UTF8ToACodePageThatTakesMoreBytesThanTheUTF8) {
  struct Cas {
    const char* pszUtf8;
    int cp;
    const char* pszDefaut;
  };
  // The literal in the second row is split before "b" because b is a hex digit and would otherwise
  // be read as part of the escape. That row grows from 8 bytes of UTF-8 to 18: two plain letters,
  // and for each kana two bytes between two three-byte escapes.
  const Cas tabCas[] = {
      {"\xE3\x81\x82", 50220, nullptr},                // one kana: escape in, two bytes, escape out
      {"a\xE3\x81\x82" "b\xE3\x81\x84", 50220, nullptr},
      {"\xD0\x96", 1252, "<unknown>"},                 // two bytes replaced by nine
      {"x\xE2\x82\xAC\xE2\x82\xAC", 20127, "[?]"},
      {"\xC3\xA9", 1252, nullptr},                     // shorter: the common case
      {"x\xC0x\xD0\x96y;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\xD0\x96y", 1252,
       "<inconnu>"},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(c.pszUtf8);
    CWString large;
    // The expected bytes come from two separate steps, UTF-8 to wide and wide to the page, so the
    // direct conversion is compared with them and not with a hand-written table.
    ASSERT_EQ(large.nAffecteUTF8(c.pszUtf8, -1, 0), 0);
    CAString attendu;
    ASSERT_EQ(attendu.__nConversion(large.pszGet(), large.nGetLongueur(), 0, c.cp, 0, c.pszDefaut), 0);
    CAString a;
    signed char used = 7;
    EXPECT_EQ(a.nAffecteUTF8(c.pszUtf8, -1, c.cp, 0, c.pszDefaut, &used), 0);
    EXPECT_EQ(Hex(a), Hex(attendu));
    // In this table the rows that give a default text are exactly those with a character the page
    // lacks, so the pointer alone tells which value to expect.
    EXPECT_EQ(used, c.pszDefaut != nullptr ? 1 : 0);
  }
}

// ---- Failures

TEST_F(CXYStringConversionTest, TextThatDoesNotConvertGives105AndLeavesTheStringUnchanged) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. They receive both
    // strings and act on one; the other must come through unchanged as well.
    int (*op)(CWString&, CAString&);
  };
  const Case cases[] = {
      {"invalid UTF-8 to wide", [](CWString& w, CAString&) { return w.nAffecteUTF8("\xFF\xFE", 2, 0); }},
      {"invalid UTF-8, strict", [](CWString& w, CAString&) { return w.__nConversion("a\xFF", 2, 0, 65001, kMBStrict, nullptr); }},
      {"undefined Windows-1252 byte to UTF-8", [](CWString&, CAString& a) { return a.nAffecteToUTF8("\x81", 1, 1252); }},
      {"undefined byte, strict", [](CWString& w, CAString&) { return w.__nConversion("\x81", 1, 0, 1252, kMBStrict, nullptr); }},
      {"marker after text that does not convert",
       [](CWString& w, CAString&) { return w.nAffecteConversionExplicite(Ansi("\xFF\xFF", 1), 65001); }},
      {"appended text that does not convert", [](CWString& w, CAString&) { return w.nConcatConversionExplicite("\xFF", 65001); }},
  };
  for (const Case& c : cases) {
    CWString w(L"keep");
    CAString a("keep");
    // Kept before the operation: the same address afterwards shows that the string was not given
    // another block, even one holding equal text.
    const wchar_t* blockW = w.pszGet();
    const char* blockA = a.pszGet();
    EXPECT_EQ(c.op(w, a), STRMEM_ERR_CONVERSION) << c.what;
    EXPECT_EQ(w.pszGet(), blockW) << c.what;
    EXPECT_EQ(W(w), L"keep") << c.what;
    EXPECT_EQ(a.pszGet(), blockA) << c.what;
    EXPECT_EQ(A(a), "keep") << c.what;
  }
}

TEST_F(CXYStringConversionTest, SizesAboveTheLimitGive108AndNoMemoryGives100) {
  CAString a("keep");
  // 4 bytes of UTF-8 per byte would pass the limit: refused before reading.
  EXPECT_EQ(a.nAffecteToUTF8("x", 0x20000000, 1252), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(a.__nConversion(L"x", 2147483392, 0, 1252, 0, nullptr), STRMEM_ERR_TROP_LONG);
  EXPECT_EQ(A(a), "keep");

  // 0 makes the allocator refuse further blocks, and -1 at the end lifts this. The string "keep"
  // was made earlier, so it can show that a refusal leaves the old text in place.
  m_alloc.nAccordees = 0;
  EXPECT_EQ(a.__nConversion(L"abc", -1, 0, 1252, 0, nullptr), STRMEM_ERR_MEMOIRE);
  CWString w;
  EXPECT_EQ(w.nAffecteUTF16(reinterpret_cast<const unsigned short*>(u"ab"), -1, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(A(a), "keep");
  EXPECT_TRUE(w.bEstVide());
  m_alloc.nAccordees = -1;
}

TEST_F(CXYStringConversionTest, EmptyInputsGiveTheEmptyString) {
  CAString a("x");
  // A null text counts as empty whatever length comes with it, and the result is success with the
  // old "x" gone.
  EXPECT_EQ(a.__nConversion(nullptr, 3, 0, 1252, 0, nullptr), 0);
  EXPECT_TRUE(a.bEstVide());
  CWString w(L"x");
  EXPECT_EQ(w.nAffecteUTF8("", -1, 0), 0);
  EXPECT_TRUE(w.bEstVide());
  EXPECT_EQ(w.nAffecteConversionExplicite(CAString(), 1252), 0);
  EXPECT_TRUE(PCWSTR_To_UTF8(nullptr).bEstVide());
  EXPECT_TRUE(UTF8_To_CWString("").bEstVide());
  EXPECT_TRUE(PCASTR_N_To_UTF8("abc", 0, 1252).bEstVide());
  // Neither the assignments nor the returned empty strings took a block, so the total stays at the
  // two from the constructors.
  EXPECT_EQ(m_alloc.nAllocs.load(), 2);   // the two strings made above
}

TEST_F(CXYStringConversionTest, ATextInsideTheStringItselfConvertsSafely) {
  CAString a("\xE9t\xE9");
  // The source lies in the block being replaced and the result grows from 3 bytes to 5, so the old
  // block must stay readable until the conversion has finished. The second call shrinks the text
  // back from 5 to 3.
  ASSERT_EQ(a.nAffecteToUTF8(a.pszGet(), -1, 1252), 0);
  EXPECT_EQ(Hex(a), "C3 A9 74 C3 A9");
  ASSERT_EQ(a.nAffecteUTF8(a.pszGet(), -1, 1252), 0);
  EXPECT_EQ(Hex(a), "E9 74 E9");
}

// ---- Copies on the heap

TEST_F(CXYStringConversionTest, HeapCopiesKeepTheMarker) {
  char* p = nullptr;
  ASSERT_TRUE(Large(std::wstring(L"AB") + kMarqueur, 1).bCreateY(p, 1252));
  ASSERT_NE(p, nullptr);
  // Four bytes are compared to include the terminator. A bare pointer has neither length nor
  // flags, so the FF itself is all that is left of the marker. The caller releases the copy with
  // std::free.
  EXPECT_EQ(Hex(p, 4), "41 42 FF 00");
  std::free(p);

  ASSERT_TRUE(Large(std::wstring(1, kMarqueur), 1).bCreateY(p, 1252));
  EXPECT_EQ(Hex(p, 2), "FF 00");
  std::free(p);

  ASSERT_TRUE(CWString(L"\u00E9").bCreateY(p, 65001));
  EXPECT_STREQ(p, "\xC3\xA9");
  std::free(p);

  wchar_t* q = nullptr;
  ASSERT_TRUE(Ansi("AB\xFF", 1).bCreateY(q, 1252));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[0], L'A');
  EXPECT_EQ(q[1], L'B');
  EXPECT_EQ(q[2], kMarqueur);
  EXPECT_EQ(q[3], L'\0');
  std::free(q);

  ASSERT_TRUE(Ansi("\xE9", 0).bCreateY(q, 1252));
  EXPECT_EQ(std::wstring(q), L"\u00E9");
  std::free(q);

  // A non-null start value that is never dereferenced; finding null afterwards proves that the
  // call wrote the pointer.
  p = reinterpret_cast<char*>(1);
  // An empty string succeeds yet gives a null pointer, so a caller has to test the pointer as well
  // as the result.
  EXPECT_TRUE(CWString().bCreateY(p, 1252));
  EXPECT_EQ(p, nullptr);
  q = reinterpret_cast<wchar_t*>(1);
  EXPECT_FALSE(Ansi("\xFF\xFF", 1).bCreateY(q, 65001));   // invalid UTF-8: nothing converts
  EXPECT_EQ(q, nullptr);
  // The marker is set apart first, which leaves 81 without its second byte. If FF were kept as
  // text, the two bytes would be read together.
  EXPECT_FALSE(Ansi("\x81\xFF", 1).bCreateY(q, 932));      // a lead byte alone before the marker
  EXPECT_EQ(q, nullptr);
}

}  // namespace
}  // namespace vj
