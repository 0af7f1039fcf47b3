/*
 * Tests a string that holds either 8-bit or wide text, together with the view type used to pass
 * text to it. The flags tell the form: one bit for wide text, and bit 1 for UTF-8, which outlives
 * changes of text. The tests go from flags and copies to self-assignment, appending, replacing,
 * blank checks and reading as wide text. Table-driven cases build a new string for each row, so no
 * row depends on another. Only the appending test installs a fake locale, because there the code
 * page decides the result.
 */
#include "util/platform/CAUString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/FakeInfoLocale.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

// Reads the text through Get, which gives wide text for both forms, so that one comparison serves
// either.
std::wstring Texte(const CAUString& cl) {
  CTString cs;
  cl.Get(&cs);
  return cs.pszGet();
}

TEST(CAUString, FormsAndFlags) {
  CAUString a("abc");
  EXPECT_FALSE(a.bUnicode());
  EXPECT_STREQ(a.pszAnsi(), "abc");
  EXPECT_EQ(a.byGetFlags(), 0);

  CAUString w(L"d\u00E9f");
  EXPECT_TRUE(w.bUnicode());
  EXPECT_STREQ(w.pszUnicode(), L"d\u00E9f");
  // The accessor of the form not held gives null instead of converting.
  EXPECT_EQ(a.pszUnicode(), nullptr);
  EXPECT_EQ(w.pszAnsi(), nullptr);

  // A wide source kept as UTF-8: bit 1 set; setting an 8-bit text keeps
  // bit 1, setting a wide one keeps it too.
  CAUString u;
  EXPECT_EQ(u.SetAnsiOrUTF8(CAUStringManip(w)), CAUStringManip::kUTF8);
  // The literal is split because the hexadecimal escape would otherwise take the "f" as another
  // digit.
  EXPECT_STREQ(u.pszAnsi(), "d\xC3\xA9" "f");
  u = "x";
  EXPECT_EQ(u.byGetFlags(), CAUStringManip::kUTF8);
  u = L"y";
  EXPECT_EQ(u.byGetFlags(), CAUStringManip::kUTF8 | CAUStringManip::kUnicode);
  // Copies take bit 1 from an 8-bit source, clear it for a wide one.
  CAUString v;
  v.SetAnsiOrUTF8(CAUStringManip(w));
  CAUString copie(v);
  EXPECT_EQ(copie.byGetFlags(), CAUStringManip::kUTF8);
  EXPECT_STREQ(copie.pszAnsi(), "d\xC3\xA9" "f");
  copie = w;
  EXPECT_EQ(copie.byGetFlags(), CAUStringManip::kUnicode);
  const CAUStringManip vue(u);
  EXPECT_EQ(vue.byGetFlags(), CAUStringManip::kUnicode);  // a wide view has bit 1 clear
  // An 8-bit source of SetAnsiOrUTF8 keeps its bit 1.
  EXPECT_EQ(copie.SetAnsiOrUTF8(CAUStringManip("plain")), 0);

  // Null texts.
  CAUString n(static_cast<const char*>(nullptr));
  EXPECT_EQ(n.pvGetTexte(), nullptr);
  EXPECT_TRUE(n.bNullOrEmpty());
  // Clearing drops the text and the wide flag together; the string is then a null 8-bit one.
  w.Clear();
  EXPECT_EQ(w.pvGetTexte(), nullptr);
  EXPECT_FALSE(w.bUnicode());
}

TEST(CAUString, AssignmentFromItself) {
  CAUString a(L"same");
  a = a;
  EXPECT_STREQ(a.pszUnicode(), L"same");
  // The argument points into the string's own buffer, so the source must still be readable while
  // the new text is built.
  a.Set(a.pszUnicode());
  EXPECT_STREQ(a.pszUnicode(), L"same");
  // The inserted text is again the string itself: "sa" gives way to "same" and the remaining "me"
  // follows, hence "sameme".
  a.Remplace(0, 2, a.pszUnicode());
  EXPECT_STREQ(a.pszUnicode(), L"sameme");
}

TEST(CAUString, Appending) {
  test::CFakeInfoLocale locale;
  test::CInfoLocaleScope portee(&locale);
  // The byte 0xC0 is U+0410 in this code page but U+00C0 in Windows-1252, so the expected texts
  // show which of the two was used.
  locale.vSetCurrentLocale(204, 1049);  // Cyrillic: code page 1251
  const struct {
    CAUString (*avant)();
    CAUStringManip (*autre)();
    // Expected form after appending. Two 8-bit texts stay 8-bit; a wide text on either side makes
    // the result wide, except a null one, which changes nothing.
    bool bUnicode;
    std::wstring swAttendu;
  } cas[] = {
      {[] { return CAUString("ab"); }, [] { return CAUStringManip("\xC0"); }, false, L"ab\u00C0"},  // bytes as they are
      {[] { return CAUString(L"ab"); }, [] { return CAUStringManip(L"cd"); }, true, L"abcd"},
      {[] { return CAUString(L"ab"); }, [] { return CAUStringManip("\xC0"); }, true, L"ab\u0410"},  // code page
      {[] { return CAUString(L"ab"); }, [] { return CAUStringManip("\xD0\x90", true); }, true, L"ab\u0410"},
      {[] { return CAUString("\xC0"); }, [] { return CAUStringManip(L"\u00E9"); }, true, L"\u0410\u00E9"},
      {[] {
         // Holds the UTF-8 bytes D0 90. Appending wide text has to decode them as UTF-8, not
         // through the code page, to give back U+0410.
         CAUString c;
         c.SetAnsiOrUTF8(CAUStringManip(L"\u0410"));
         return c;
       },
       [] { return CAUStringManip(L"!"); }, true, L"\u0410!"},
      {[] { return CAUString(); }, [] { return CAUStringManip(L"x"); }, true, L"x"},
      {[] { return CAUString("a"); }, [] { return CAUStringManip(static_cast<const wchar_t*>(nullptr)); }, false,
       L"a"},
  };
  for (const auto& c : cas) {
    CAUString s = c.avant();
    s += c.autre();
    EXPECT_EQ(s.bUnicode(), c.bUnicode) << c.swAttendu;
    if (s.bUnicode()) {
      EXPECT_EQ(std::wstring(s.pszUnicode()), c.swAttendu);
    } else {
      EXPECT_EQ(Texte(s), c.swAttendu);  // read as Windows-1252
    }
  }
  CAUString s("a");
  s += "b";
  // The first append keeps the 8-bit form, and this one widens what has been gathered so far.
  s += CAUString(L"c");
  EXPECT_STREQ(s.pszUnicode(), L"abc");
}

TEST(CAUString, Replacing) {
  const struct {
    CAUString (*avant)();
    // The range must lie inside the text: in "abcd", position 4 with count 0 is accepted and
    // appends, while 3 with 2 reaches 5 and leaves the text alone.
    int nPosition, nNombre;
    // Always wide; it is converted to the form of the string it goes into. Null deletes the range.
    const wchar_t* pszPar;
    // One of the two expected texts is null in each row. The other selects the accessor, which
    // also checks the form, as the wrong accessor would give null.
    const char* pszAttendu8;
    const wchar_t* pszAttenduLarge;
  } cas[] = {
      {[] { return CAUString("abcd"); }, 1, 2, L"xyz", "axyzd", nullptr},
      {[] { return CAUString(L"abcd"); }, 1, 2, L"xyz", nullptr, L"axyzd"},
      {[] { return CAUString(L"abcd"); }, 0, 4, L"", nullptr, L""},
      {[] { return CAUString(L"abcd"); }, 4, 0, L"!", nullptr, L"abcd!"},
      {[] { return CAUString("abcd"); }, 1, 1, nullptr, "acd", nullptr},
      {[] { return CAUString("abcd"); }, 1, 2, L"\u00E9\u20AC", "a\xE9\x80" "d", nullptr},  // Windows-1252
      {[] {
         // The UTF-8 flag decides the encoding of the inserted text: U+00E9 becomes C3 A9 here,
         // but the single byte E9 in the row above.
         CAUString c;
         c.SetAnsiOrUTF8(CAUStringManip(L"abcd"));
         return c;
       },
       1, 2, L"\u00E9", "a\xC3\xA9" "d", nullptr},  // UTF-8
      // Out of the text: nothing happens.
      {[] { return CAUString("abcd"); }, 3, 2, L"x", "abcd", nullptr},
      {[] { return CAUString("abcd"); }, 5, 0, L"x", "abcd", nullptr},
      {[] { return CAUString("abcd"); }, -1, 1, L"x", "abcd", nullptr},
      {[] { return CAUString(L"abcd"); }, 1, -1, L"x", nullptr, L"abcd"},
  };
  for (const auto& c : cas) {
    CAUString s = c.avant();
    s.Remplace(c.nPosition, c.nNombre, c.pszPar);
    if (c.pszAttendu8 != nullptr) {
      EXPECT_STREQ(s.pszAnsi(), c.pszAttendu8) << c.nPosition << "," << c.nNombre;
    } else {
      EXPECT_STREQ(s.pszUnicode(), c.pszAttenduLarge) << c.nPosition << "," << c.nNombre;
    }
  }
  CAUString n;
  // Position 0 with count 0 would fit an empty text, but a null text stays null and gains nothing.
  n.Remplace(0, 0, L"x");
  EXPECT_EQ(n.pvGetTexte(), nullptr);
}

TEST(CAUString, EmptinessAndSpaces) {
  const struct {
    CAUStringManip vue;
    // Null and empty texts count as blank too. Spaces and tabs are blank, but a newline is not, as
    // the last row shows.
    bool bVide, bEspaces;
  } cas[] = {
      {CAUStringManip(static_cast<const char*>(nullptr)), true, true},
      {CAUStringManip(""), true, true},
      {CAUStringManip(L""), true, true},
      {CAUStringManip("  \t"), false, true},
      {CAUStringManip(L"  \t"), false, true},
      {CAUStringManip(" a "), false, false},
      {CAUStringManip(L"\t\n"), false, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.vue.bNullOrEmpty(), c.bVide);
    EXPECT_EQ(c.vue.bNullOrEmptyOrSpace(), c.bEspaces);
  }
  EXPECT_TRUE(CAUString("").bNullOrEmpty());
  EXPECT_FALSE(CAUString(L"x").bNullOrEmpty());
}

TEST(CAUString, WideFormsReadEightBitTextAsWindows1252) {
  CAUString u;
  u.SetAnsiOrUTF8(CAUStringManip(L"\u00E9"));
  // U+00E9 is stored as C3 A9, and each byte is then read as a character of its own, giving two.
  EXPECT_EQ(Texte(u), L"\u00C3\u00A9");  // bit 1 set, read as Windows-1252 all the same
  EXPECT_EQ(Texte(CAUString("\x80")), L"\u20AC");
  EXPECT_EQ(Texte(CAUString(L"\u4E2D")), L"\u4E2D");
  CTString cs;
  CAUStringManip(u).Get(&cs);
  EXPECT_STREQ(cs.pszGet(), L"\u00C3\u00A9");

  // The temporary string is gone after this statement, so the result has to be a block of its own;
  // the caller releases it with free.
  wchar_t* psz = CAUStringManip(CAUString("\x80x")).pszCreateNatif();
  EXPECT_STREQ(psz, L"\u20ACx");
  std::free(psz);
  psz = CAUStringManip(L"\u4E2D").pszCreateNatif();
  EXPECT_STREQ(psz, L"\u4E2D");
  std::free(psz);
  // A null text gives a null pointer, not an empty block.
  EXPECT_EQ(CAUStringManip(static_cast<const char*>(nullptr)).pszCreateNatif(), nullptr);
}

}  // namespace
}  // namespace vj
