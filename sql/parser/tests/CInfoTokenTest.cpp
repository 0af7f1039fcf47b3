// Positions of tokens: the two record layouts, the rectangle of a position,
// spans of rules, slices of the statement text and the repair of UTF-8
// read as ANSI text.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "sql/parser/CInfoToken.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

TEST(CInfoTokenLayout, FourU16ThenTheGrammarsSixI32) {
  static_assert(sizeof(CInfoToken) == 8);
  EXPECT_EQ(offsetof(CInfoToken, nLigneDebut), 0u);
  EXPECT_EQ(offsetof(CInfoToken, nLigneFin), 2u);
  EXPECT_EQ(offsetof(CInfoToken, nColonneDebut), 4u);
  EXPECT_EQ(offsetof(CInfoToken, nColonneFin), 6u);
  static_assert(sizeof(yyltype) == 24);
  EXPECT_EQ(offsetof(yyltype, first_line), 4u);
  EXPECT_EQ(offsetof(yyltype, first_column), 8u);
  EXPECT_EQ(offsetof(yyltype, last_line), 12u);
  EXPECT_EQ(offsetof(yyltype, last_column), 16u);
}

TEST(CInfoTokenPosition, TheRectangleIsLeftTopRightBottomFromEachConstructor) {
  struct Cas {
    CInfoToken cl;
    tagRECT st;
  };
  const Cas tab[] = {
      {CInfoToken(), {0, 0, 0, 0}},
      {CInfoToken(10, 14), {10, 0, 14, 0}},
      {CInfoToken(10, 14, 3), {10, 3, 14, 3}},
      {CInfoToken(1, 2, 3, 4), {2, 1, 4, 3}},  // start line, start column, end line, end column
      {YYLTypeToToken(yyltype{99, 1, 2, 3, 4, 98}), {2, 1, 4, 3}},
  };
  for (const Cas& c : tab) {
    const tagRECT st = c.cl.stGetPosition();
    EXPECT_EQ(st.left, c.st.left);
    EXPECT_EQ(st.top, c.st.top);
    EXPECT_EQ(st.right, c.st.right);
    EXPECT_EQ(st.bottom, c.st.bottom);
  }
  CInfoToken cl;
  cl.SetPosition(1, 2, 3, 4);
  EXPECT_EQ(cl, CInfoToken(1, 2, 3, 4));
  // A grammar location beyond 16 bits is clamped, never wrapped.
  EXPECT_EQ(YYLTypeToToken(yyltype{0, 0, 70000, 0, -5, 0}), CInfoToken(0, 0xFFFF, 0, 0));
}

TEST(CInfoTokenPosition, MergeTakesTheStartOfTheFirstAndTheEndOfTheLast) {
  const CInfoToken a(0, 4, 0, 9), b(0, 12, 0, 20);
  CInfoToken cl;
  cl.Merge(a, b);
  EXPECT_EQ(cl, CInfoToken(0, 4, 0, 20));
  cl.Merge(b, a);  // no ordering check: the span ends before it starts
  EXPECT_EQ(cl, CInfoToken(0, 12, 0, 9));
  cl.Merge(a, a);
  EXPECT_EQ(cl, a);
  cl.CopieSimple(static_cast<const CInfoToken*>(nullptr));
  EXPECT_EQ(cl, a);
}

class CInfoTokenTexteTest : public test::CTestMachineCalcul {};

TEST_F(CInfoTokenTexteTest, TheTextIsTheSliceFromStartToEndInclusive) {
  const wchar_t* psz = L"SELECT nom FROM t";
  EXPECT_STREQ(CInfoTokenTexte().pszGetTexte(), L"");
  EXPECT_STREQ(CInfoTokenTexte(psz, 7, 9).pszGetTexte(), L"nom");
  EXPECT_STREQ(CInfoTokenTexte(CInfoTokenTexteTmp(psz, 16, 16)).pszGetTexte(), L"t");
  EXPECT_EQ(static_cast<const CInfoToken&>(CInfoTokenTexte(psz, 7, 9)), CInfoToken(7, 9));
  // Past the end of the text, or reversed: what lies inside, or nothing.
  EXPECT_STREQ(CInfoTokenTexte(psz, 16, 400).pszGetTexte(), L"t");
  EXPECT_STREQ(CInfoTokenTexte(psz, 30, 40).pszGetTexte(), L"");
  EXPECT_STREQ(CInfoTokenTexte(psz, 9, 7).pszGetTexte(), L"");

  CInfoTokenTexte cl(psz, 0, 5);
  cl.SetTexte(psz, 11, 14);
  EXPECT_STREQ(cl.pszGetTexte(), L"FROM");
  EXPECT_EQ(static_cast<const CInfoToken&>(cl), CInfoToken(0, 5));
  cl.SetTexte("d\xC3\xA9j\xC3\xA0");
  EXPECT_STREQ(cl.pszGetTexte(), L"d\u00E9j\u00E0");

  CInfoTokenTexte clCopie;
  clCopie.CopieTexte(&cl);
  EXPECT_STREQ(clCopie.pszGetTexte(), L"d\u00E9j\u00E0");
  EXPECT_EQ(static_cast<const CInfoToken&>(clCopie), CInfoToken(0, 5));
  clCopie.CopieTexte(nullptr);
  EXPECT_STREQ(clCopie.pszGetTexte(), L"d\u00E9j\u00E0");
}

TEST_F(CInfoTokenTexteTest, UTF8ReadAsWestern1252TextIsRepaired) {
  test::CFakeInfoLocale clLocale;  // character set 0, code page 1252
  test::CInfoLocaleScope clScope(&clLocale);
  struct Cas {
    const char* pszEntree;
    const wchar_t* pszAttendu;
  };
  const Cas tab[] = {
      {"\xC3\x83\xC2\xA9", L"\u00E9"},  // "Ã©", the two bytes of "é"
      {"caf\xC3\x83\xC2\xA9 ok", L"caf\u00E9 ok"},
      {"plain ASCII", L"plain ASCII"},
      {"", L""},
  };
  for (const Cas& c : tab) {
    CInfoTokenTexte cl;
    cl.SetTexteUTF8EncodedCurrentCodePage(c.pszEntree);
    EXPECT_STREQ(cl.pszGetTexte(), c.pszAttendu) << c.pszEntree;
  }
  // A long literal goes through buffers off the stack.
  std::string sLong;
  std::wstring sAttendu;
  for (int i = 0; i < 600; ++i) {
    sLong += "\xC3\x83\xC2\xA9";
    sAttendu += L'\u00E9';
  }
  CInfoTokenTexte cl;
  cl.SetTexteUTF8EncodedCurrentCodePage(sLong.c_str());
  EXPECT_EQ(std::wstring(cl.pszGetTexte()), sAttendu);
}

}  // namespace
}  // namespace vj
