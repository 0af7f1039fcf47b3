// Conversions into item zones: the bytes each zone receives, the cut and
// check notices, and the pairs a zone refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/strings/CXYString.h"
#include "util/values/CDecimal.h"
#include "util/values/CMoney.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/TabCalcul.h"

namespace vj {
namespace {

using ConversionQB = test::CTestAllocateurCompte;

// Each row gives one source value, the code returned and the byte left in the zone. A money amount
// of 0.5 gives 0 here, while the real 0.5 gives 1 in the Conversion test of reals into booleans.
TEST_F(ConversionQB, OneByteBooleans) {
  CMoney cyDemi{}, cyDeux{};
  pstChaineVersMonetaire(&cyDemi, L"0.5");
  pstChaineVersMonetaire(&cyDeux, L"2");
  // Bit 40 alone is set, so the low 32 bits are all zero: a conversion that looked at only those
  // would store 0 where the I8 row expects 1.
  const u64 nHaut = u64{1} << 40;
  const CWString s0(L"0"), s7(L"7");
  const struct {
    const void* p;
    u16 nSource;
    int nCode;
    unsigned char nAttendu;
  } aCas[] = {
      {&cyDemi, KLT_CY, 0, 0}, {&cyDeux, KLT_CY, 0, 1}, {&nHaut, KLT_I8, 0, 1},
      {&s0, KLT_DSTRW, 0, 0},  {&s7, KLT_DSTRW, 0, 1},  {&nHaut, KLT_DATETIME, 104, 0xCC},
  };
  for (const auto& c : aCas) {
    // The fill is neither 0 nor 1, so the refused date-time row (code 104) also proves that its
    // zone was left untouched.
    unsigned char by = 0xCC;
    EXPECT_EQ(nConversionDepassementQB(c.p, c.nSource, &by, KLT_BOOL, 0, 1, nullptr, 0), c.nCode) << c.nSource;
    EXPECT_EQ(by, c.nAttendu) << c.nSource;
  }
}

// The size passed for a text zone counts its bytes, terminator included. Code 2 tells of a cut,
// and the last argument turns on the checks of the written text.
TEST_F(ConversionQB, EightBitTextZones) {
  const CAString sDouze("abcdefghijkl");
  char sz[10];
  std::memset(sz, 'X', sizeof sz);
  // Twelve characters meet ten bytes: nine are kept, 61 to 69, and the tenth byte is the zero.
  EXPECT_EQ(nConversionDepassementQB(&sDouze, KLT_DSTRA, sz, KLT_PSTRA, 0, 10, nullptr, 0), 2);
  EXPECT_EQ(test::Hex(sz, 10), "61 62 63 64 65 66 67 68 69 00");
  // The same cut under kCONVQB_HEURE returns 0: the option silences the notice of the cut.
  EXPECT_EQ(nConversionDepassementQB(&sDouze, KLT_DSTRA, sz, KLT_PSTRA, kCONVQB_HEURE, 10, nullptr, 0), 0);
  // Integers: a negative I8 keeps its sign, a large UI4 its value.
  const i64 nMoins = -5;
  // The value is above 2^31 - 1; read as a signed 32-bit integer it would print as -294967296.
  const u32 nGrand = 4000000000u;
  char szN[16];
  ASSERT_EQ(nConversionDepassementQB(&nMoins, KLT_I8, szN, KLT_PSTRA, 0, 16, nullptr, 0), 0);
  EXPECT_STREQ(szN, "-5");
  ASSERT_EQ(nConversionDepassementQB(&nGrand, KLT_UI4, szN, KLT_PSTRA, 0, 16, nullptr, 0), 0);
  EXPECT_STREQ(szN, "4000000000");
  // Checks of the written text.
  const CWString sFevrier(L"20230230"), sDate(L"20230228");
  // 30 February earns code 3, yet the text is still written to the zone: the check reports and
  // does not block.
  EXPECT_EQ(nConversionDepassementQB(&sFevrier, KLT_DSTRW, szN, KLT_PSTRA, kCONVQB_VERIFIE_DATE, 16, nullptr, 1), 3);
  EXPECT_STREQ(szN, "20230230");
  EXPECT_EQ(nConversionDepassementQB(&sDate, KLT_DSTRW, szN, KLT_PSTRA, kCONVQB_VERIFIE_DATE, 16, nullptr, 1), 0);
  // With the last argument at 0 the same wrong date returns 0, although the option is still set.
  EXPECT_EQ(nConversionDepassementQB(&sFevrier, KLT_DSTRW, szN, KLT_PSTRA, kCONVQB_VERIFIE_DATE, 16, nullptr, 0), 0);
  const CWString sTreize(L"1230000000000"), sMauvaise(L"2561");
  // Thirteen digits starting with a valid 12:30 pass the time check; the next text, with hour 25
  // and minute 61, returns 4.
  EXPECT_EQ(nConversionDepassementQB(&sTreize, KLT_DSTRW, szN, KLT_PSTRA, kCONVQB_HEURE, 16, nullptr, 1), 0);
  EXPECT_EQ(nConversionDepassementQB(&sMauvaise, KLT_DSTRW, szN, KLT_PSTRA, kCONVQB_HEURE, 16, nullptr, 1), 4);
  // One character.
  char c = 0;
  // A single-character zone has no terminator and gives no cut notice: "-5" leaves just its sign,
  // with code 0.
  ASSERT_EQ(nConversionDepassementQB(&nMoins, KLT_I8, &c, KLT_CARA, 0, 1, nullptr, 0), 0);
  EXPECT_EQ(c, '-');
}

// Rows without options expect Windows-1252 bytes: U+20AC becomes 80, and U+4E2D, which that page
// lacks, becomes 3F, the question mark.
TEST_F(ConversionQB, WideTextsIntoEightBitZonesTakeTheCodePagesBytes) {
  STOCAW stUtf8;
  stUtf8.nCodePage = 65001;
  STOCAW st1252;
  st1252.nCodePage = 1252;
  const struct {
    const wchar_t* psz;
    int nLongueur;  // -1: up to the zero
    const STOCAW* pst;
    // One byte goes to the terminator: with 6, "abcde" fits with code 0 and "abcdef" is cut with
    // code 2.
    u32 nTaille;
    int nCode;
    const char* pszAttendu;  // the zone's bytes
  } aCas[] = {
      {L"abc", -1, nullptr, 6, 0, "61 62 63 00 00 00"},
      {L"abcdef", -1, nullptr, 6, 2, "61 62 63 64 65 00"},
      {L"abcde", -1, nullptr, 6, 0, "61 62 63 64 65 00"},
      {L"abc", -1, &st1252, 4, 0, "61 62 63 00"},
      {L"", -1, nullptr, 3, 0, "00 00 00"},
      {L"\u00e9t\u00e9", -1, nullptr, 5, 0, "E9 74 E9 00 00"},
      {L"a\u20acb", -1, nullptr, 4, 0, "61 80 62 00"},
      {L"a\u4e2db", -1, nullptr, 4, 0, "61 3F 62 00"},
      {L"a\0b", 3, nullptr, 5, 0, "61 00 62 00 00"},
      {L"abc", -1, &stUtf8, 5, 0, "61 62 63 00 00"},
      {L"\u00e9a", -1, &stUtf8, 5, 0, "C3 A9 61 00 00"},
      // The ASCII characters are copied as they are checked: a text that
      // turns out otherwise past them (or past the zone) leaves the zone
      // to the conversion alone.
      {L"ab\u00e9", -1, &stUtf8, 6, 0, "61 62 C3 A9 00 00"},
      {L"abcdef\u00e9", -1, nullptr, 4, 2, "61 62 63 00"},
      {L"abcd\0e", 6, nullptr, 4, 2, "61 62 63 00"},
      {L"abcdefghijklmnopqrstuvwxyz0123456789ABCD", -1, nullptr, 7, 2, "61 62 63 64 65 66 00"},
      {L"abcdefghijklmnopqrstuvwxyz0123\u00e956789", -1, nullptr, 7, 2, "61 62 63 64 65 66 00"},
      {L"abcdefghijklmnopqrstuvwxyz0123\u20ac", -1, &stUtf8, 7, 2, "61 62 63 64 65 66 00"},
      {L"a\u00e9", -1, &stUtf8, 7, 0, "61 C3 A9 00 00 00 00"},
  };
  for (const auto& c : aCas) {
    // An explicit length keeps a zero inside the text: L"a\0b" with 3 gives 61 00 62, where -1
    // would stop after the first character.
    const CWString s(c.psz, c.nLongueur);
    // The largest zone in the table is 7 bytes, which leaves at least one guard byte. A row of 8
    // would make the last check read past the array, so enlarge this with the table.
    char sz[8];
    std::memset(sz, 'X', sizeof sz);
    EXPECT_EQ(nConversionDepassementQB(&s, KLT_DSTRW, sz, KLT_PSTRA, 0, c.nTaille, c.pst, 0), c.nCode) << c.pszAttendu;
    // The whole zone is compared, not just the text, so the bytes after the terminator must be
    // zeros too; an unwritten one would show as 58.
    EXPECT_EQ(test::Hex(sz, c.nTaille), c.pszAttendu);
    EXPECT_EQ(sz[c.nTaille], 'X') << c.pszAttendu;
  }
}

// Texts of every length to 40 into zones of 17, 33 and 101 bytes, plain
// ASCII or with one other character (a zero, a Windows-1252 letter, one
// outside the page) at each place: the bytes of the current code page's
// conversion, cut to the zone, zeros after.
TEST_F(ConversionQB, WideTextsOfEveryLengthAndPlaceIntoEightBitZones) {
  const struct {
    wchar_t c;
    unsigned char by;  // its byte in the zone
  } aAutres[] = {{L'x', 'x'}, {L'\0', 0}, {L'\u00e9', 0xE9}, {L'\u4e2d', '?'}};
  // Zones of 17 and 33 bytes hold 16 and 32 characters, so lengths up to 40 fall on both sides of
  // the limit; the 101-byte zone never cuts.
  for (const u32 nTaille : {17u, 33u, 101u}) {
    for (int nLongueur = 1; nLongueur <= 40; ++nLongueur) {
      for (const auto& a : aAutres) {
        for (int nPlace = 0; nPlace < nLongueur; ++nPlace) {
          std::wstring s;
          std::string sAttendu(nTaille, '\0');
          for (int i = 0; i < nLongueur; ++i) {
            const bool bAutre = i == nPlace;
            s.push_back(bAutre ? a.c : static_cast<wchar_t>(L'a' + i % 26));
            // Characters past the room are left out of the expectation. With 17 bytes, index 16
            // stays the terminator, and another character at place 20 changes nothing in the zone.
            if (static_cast<u32>(i) < nTaille - 1) sAttendu[i] = static_cast<char>(bAutre ? a.by : 'a' + i % 26);
          }
          const CWString cl(s.c_str(), nLongueur);
          std::string sZone(nTaille + 1, 'X');
          // Counting characters is enough because each of the four kinds takes one byte here; an
          // inner zero counts like the others.
          const int nCode = static_cast<u32>(nLongueur) > nTaille - 1 ? 2 : 0;
          ASSERT_EQ(nConversionDepassementQB(&cl, KLT_DSTRW, sZone.data(), KLT_PSTRA, 0, nTaille, nullptr, 0), nCode)
              << nTaille << " " << nLongueur << " " << nPlace;
          ASSERT_EQ(sZone.substr(0, nTaille), sAttendu) << nTaille << " " << nLongueur << " " << nPlace;
          ASSERT_EQ(sZone[nTaille], 'X');
          if (a.c == L'x') break;  // plain ASCII: one place is enough
        }
      }
    }
  }
}

// Sizes are in bytes here too: 10 bytes are five 16-bit units, so four characters and a
// terminator.
TEST_F(ConversionQB, WideTextZones) {
  // The zone's units are 16 bits whatever the width of wchar_t, which is 4 bytes on some
  // platforms.
  unsigned short aZone[5];
  const CWString sQuatre(L"abcd"), sCinq(L"abcde"), sVide;
  std::memset(aZone, 0xFF, sizeof aZone);
  ASSERT_EQ(nConversionDepassementQB(&sQuatre, KLT_DSTRW, aZone, KLT_PSTRW, 0, 10, nullptr, 0), 0);
  EXPECT_EQ(test::Hex(aZone, 10), "61 00 62 00 63 00 64 00 00 00");
  EXPECT_EQ(nConversionDepassementQB(&sCinq, KLT_DSTRW, aZone, KLT_PSTRW, 0, 10, nullptr, 0), 2);
  EXPECT_EQ(test::Hex(aZone, 10), "61 00 62 00 63 00 64 00 00 00");
  EXPECT_EQ(nConversionDepassementQB(&sCinq, KLT_DSTRW, aZone, KLT_PSTRW, kCONVQB_HEURE, 10, nullptr, 0), 0);
  // An empty text fits: the zone zeroed.
  EXPECT_EQ(nConversionDepassementQB(&sVide, KLT_DSTRW, aZone, KLT_PSTRW, 0, 10, nullptr, 0), 0);
  EXPECT_EQ(test::Hex(aZone, 10), "00 00 00 00 00 00 00 00 00 00");
  const u32 bVrai = 1;
  ASSERT_EQ(nConversionDepassementQB(&bVrai, KLT_BOOL, aZone, KLT_PSTRW, 0, 10, nullptr, 0), 0);
  EXPECT_EQ(test::Hex(aZone, 4), "31 00 00 00");
  // A character beyond U+FFFF is a surrogate pair, never cut in half.
  const CWString sPaire(L"abc\U0001F600");
  // Three letters, the pair's two units and the terminator need six units, and the zone has five.
  // The fourth could hold the first half of the pair, but the pair is dropped whole and zeros
  // follow.
  EXPECT_EQ(nConversionDepassementQB(&sPaire, KLT_DSTRW, aZone, KLT_PSTRW, 0, 10, nullptr, 0), 2);
  EXPECT_EQ(test::Hex(aZone, 10), "61 00 62 00 63 00 00 00 00 00");
}

// Unlike text zones, date and time zones shorten longer values without a notice: these cuts return
// 0.
TEST_F(ConversionQB, DateAndTimeZones) {
  const wchar_t szHeure[10] = L"123456789";
  const char szUn[10] = "1";
  const i32 n15h05 = 5430025, nMoins = -1;
  char sz[9];
  ASSERT_EQ(nConversionDepassementQB(szHeure, KLT_TIMEW, sz, KLT_TIMEA, 0, 5, nullptr, 0), 0);
  EXPECT_EQ(test::Hex(sz, 5), "31 32 33 34 00");
  // A short time is filled with zeros on the right, so "1" reads as 10:00, not 00:01.
  ASSERT_EQ(nConversionDepassementQB(szUn, KLT_TIMEA, sz, KLT_TIMEA, 0, 5, nullptr, 0), 0);
  EXPECT_STREQ(sz, "1000");
  // The integer counts hundredths of a second: 15 x 360000 + 5 x 6000 + 25 = 5430025. The 5-byte
  // zone keeps hours and minutes and drops the quarter second.
  ASSERT_EQ(nConversionDepassementQB(&n15h05, KLT_I4, sz, KLT_TIMEA, 0, 5, nullptr, 0), 0);
  EXPECT_STREQ(sz, "1505");
  // A negative count is no time of day and is refused with 111.
  EXPECT_EQ(nConversionDepassementQB(&nMoins, KLT_I4, sz, KLT_TIMEA, 0, 5, nullptr, 0), 111);
  const CWString sDix(L"2024010199");
  char szDate[9];
  ASSERT_EQ(nConversionDepassementQB(&sDix, KLT_DSTRW, szDate, KLT_DATEA, 0, 9, nullptr, 0), 0);
  EXPECT_STREQ(szDate, "20240101");
}

// For a decimal zone the size argument is not a byte count: the precision sits in the high byte
// and the scale in the low one.
TEST_F(ConversionQB, DecimalZonesTakeTheirPrecisionAndScale) {
  const CWString s(L"12.5");
  unsigned char ab[16] = {};
  // Precision 5, scale 2: 1250 in the 3 bytes of precision 5.
  ASSERT_EQ(nConversionDepassementQB(&s, KLT_DSTRW, ab, KLT_DECIMAL, 0, (5 << 8) | 2, nullptr, 0), 0);
  // At scale 2, 12.5 is stored as the integer 1250, or 0x04E2, low byte first.
  EXPECT_EQ(test::Hex(ab, 3), "E2 04 00");
  const i32 aPoint[2] = {};
  EXPECT_EQ(nConversionDepassementQB(aPoint, KLT_POINT, ab, KLT_DECIMAL, 0, (5 << 8) | 2, nullptr, 0), 104);
  // A point is refused even by a zone of its own type, so matching types alone do not make a pair
  // valid.
  EXPECT_EQ(nConversionDepassementQB(aPoint, KLT_POINT, ab, KLT_POINT, 0, 8, nullptr, 0), 104);
}

}  // namespace
}  // namespace vj
