/*
 * Checks fixed character classes by value alone, then the queries that depend on a locale. Those
 * tests install a fake locale through a scope object and read back the last call it recorded,
 * which shows the LCID, flags and character width that were asked for. The scope has to stay alive
 * during the calls under test, because its end puts the previous locale back. Tests of the default
 * rules first assert that no locale is installed, so their results depend on that state being
 * clean on entry.
 */
#include "util/strings/StringChar.h"

#include <gtest/gtest.h>

#include "tests/support/FakeInfoLocale.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

TEST(StringChar, FixedClasses) {
  EXPECT_TRUE(bEstUnChiffreA('0'));
  EXPECT_FALSE(bEstUnChiffreA('a'));
  EXPECT_TRUE(bEstUnChiffreW(L'9'));
  EXPECT_FALSE(bEstUnChiffreW(0x0660));  // only ASCII digits
  EXPECT_TRUE(bEstUnNombreEntierNaturel(L"0123"));
  // An empty text passes because no character in it breaks the rule, while a null pointer is
  // refused below.
  EXPECT_TRUE(bEstUnNombreEntierNaturel(L""));
  EXPECT_FALSE(bEstUnNombreEntierNaturel(L"12a"));
  EXPECT_FALSE(bEstUnNombreEntierNaturel(nullptr));
  EXPECT_EQ(nGetChiffre(L'7'), 7);
  EXPECT_TRUE(bExtendedASCII(128));
  EXPECT_FALSE(bExtendedASCII(127));
  EXPECT_TRUE(bMajusculeA('Q'));
  EXPECT_FALSE(bMajusculeW(0x00C9));
  EXPECT_TRUE(bMinusculeW(L'q'));
  EXPECT_FALSE(bMinusculeA('Q'));
  EXPECT_TRUE(bUnprintable(31));
  EXPECT_FALSE(bUnprintable(32));
  // The samples sit on the edges of the ASCII ranges: '/' is the last before the digits, ':' the
  // first after them, '@' the last before 'A', '[' the first after 'Z'. The marks from '`' on are
  // outside the class.
  for (wchar_t c : {L'!', L'/', L':', L'@', L'[', L'_'}) EXPECT_TRUE(bPonctuation(c)) << static_cast<long>(c);
  for (wchar_t c : {L' ', L'0', L'A', L'`', L'{', L'~'}) EXPECT_FALSE(bPonctuation(c)) << static_cast<long>(c);
  EXPECT_TRUE(STR_bContainSpace(L"a b"));
  EXPECT_FALSE(STR_bContainSpace(L"a\tb"));
  EXPECT_FALSE(STR_bContainSpace(nullptr));
  EXPECT_TRUE(STR_bNeContientRienDeLisibleA(" \t\r\n"));
  EXPECT_TRUE(STR_bNeContientRienDeLisibleW(L""));
  // Vertical tab counts as readable here, unlike blank, tab, carriage return and line feed.
  EXPECT_FALSE(STR_bNeContientRienDeLisibleW(L" \v"));
  EXPECT_FALSE(STR_bNeContientRienDeLisibleA(" x"));
}

TEST(StringChar, Utf8SequenceLength) {
  struct Case { unsigned char b; int n; };
  // The length is read from the one byte given, without looking at what follows. 0x80, a
  // continuation byte, gives 2 just as the lead byte 0xC3 does, and 0xFE and 0xFF, which begin no
  // sequence, give 1 so that a scan still advances.
  const Case cases[] = {{0x41, 1}, {0x7F, 1}, {0x80, 2}, {0xC3, 2}, {0xDF, 2}, {0xE2, 3}, {0xEF, 3},
                        {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 1}, {0xFF, 1}};
  for (const Case& c : cases) EXPECT_EQ(STR_nGetNbByteUTF8(c.b), c.n) << int(c.b);
}

TEST(StringChar, WhiteOrPunctAsksTheLocale) {
  test::CFakeInfoLocale fake;
  test::CInfoLocaleScope scope(&fake);
  EXPECT_TRUE(STR_bWhiteCharOrPunctA(','));
  // The 8-bit form asks under the fixed LCID 1036 and the wide form below under 1024.
  EXPECT_EQ(fake.stDernierAppel().nLCID, 1036u);
  EXPECT_EQ(fake.stDernierAppel().nFlags, 4u);
  EXPECT_FALSE(STR_bWhiteCharOrPunctA('\xE9'));
  EXPECT_TRUE(STR_bWhiteCharOrPunctW(L' '));
  EXPECT_EQ(fake.stDernierAppel().nLCID, 1024u);
  EXPECT_TRUE(fake.stDernierAppel().bLarge);
  EXPECT_FALSE(STR_bWhiteCharOrPunctW(L'x'));
}

TEST(StringChar, WhiteOrPunctWithoutLocaleUsesTheDefaultRules) {
  // A locale left installed by another test would answer in place of the default rules.
  ASSERT_EQ(STR_piGetInfoLocale(), nullptr);
  EXPECT_TRUE(STR_bWhiteCharOrPunctA('\xA0'));
  EXPECT_FALSE(STR_bWhiteCharOrPunctW(L'\x00E9'));
}

TEST(StringLocale, QueriesGoToTheLocale) {
  test::CFakeInfoLocale fake;
  test::CInfoLocaleScope scope(&fake);
  EXPECT_EQ(STR_piGetInfoLocale(), &fake);
  EXPECT_EQ(STR_nGetCurrentCodePage(), 1252);
  EXPECT_EQ(STR_nGetCurrentLCID(), 1036u);
  // One call moves the charset and the LCID, and the code page follows: 1252 before, 1251 after.
  fake.vSetCurrentLocale(204, 1049);
  EXPECT_EQ(STR_nGetCurrentChangeCharset(), 204);
  EXPECT_EQ(STR_nGetCurrentCodePage(), 1251);
  EXPECT_EQ(STR_nGetCurrentLCID(), 1049u);
  EXPECT_EQ(STR_nGetSafeCurrentLCID(), 1049u);
  // With 127 the two readings part: the plain one answers 0, the Interne one the value as set.
  fake.SetCharset(127);
  EXPECT_EQ(STR_nGetCurrentChangeCharset(), 0);
  EXPECT_EQ(STR_nGetCurrentChangeCharsetInterne(), 127);
}

TEST(StringLocale, FallbackWithoutLocale) {
  ASSERT_EQ(STR_piGetInfoLocale(), nullptr);
  EXPECT_EQ(STR_nGetCurrentCodePage(), 0);
  EXPECT_EQ(STR_nGetCurrentChangeCharset(), 0);
  EXPECT_EQ(STR_nGetCurrentLCID(), 1024u);
  EXPECT_EQ(&STR_InfoLocale(), static_cast<IInfoLocale*>(&CInfoLocaleDefaut::s_Instance()));
}

TEST(StringLocale, ScopePutsThePreviousLocaleBack) {
  test::CFakeInfoLocale a;
  test::CFakeInfoLocale b;
  {
    test::CInfoLocaleScope sa(&a);
    {
      // Scopes nest and unwind in reverse order: the end of sb brings back a, the end of sa brings
      // back no locale.
      test::CInfoLocaleScope sb(&b);
      EXPECT_EQ(STR_piGetInfoLocale(), &b);
    }
    EXPECT_EQ(STR_piGetInfoLocale(), &a);
  }
  EXPECT_EQ(STR_piGetInfoLocale(), nullptr);
}

}  // namespace
}  // namespace vj
