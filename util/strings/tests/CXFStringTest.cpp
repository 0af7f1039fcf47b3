#include "util/strings/CXFString.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeStrMemAlloc.h"

namespace vj {
namespace {

TEST(CXFString, ShortTextsStayInlineLongerOnesSpillIntoASharedString) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CWFString s;
  EXPECT_STREQ(s.pszGet(), L"");
  const std::wstring s40(40, L'a');
  ASSERT_EQ(s.nAffecteConversion(s40.c_str(), -1), STRMEM_OK);
  EXPECT_TRUE(s.bEnLigne());
  EXPECT_EQ(std::wstring(s.pszGet()), s40);
  const std::wstring s41(41, L'b');
  ASSERT_EQ(s.nAffecteConversion(s41.c_str(), -1), STRMEM_OK);
  EXPECT_FALSE(s.bEnLigne());
  EXPECT_EQ(std::wstring(s.pszGet()), s41);
  CWFString t = s;
  EXPECT_EQ(std::wstring(t.pszGet()), s41);
  // Part of a text, and its standard form.
  ASSERT_EQ(t.nAffecteConversion(L"Client", 3), STRMEM_OK);
  EXPECT_STREQ(t.pszGet(), L"Cli");
  ASSERT_EQ(t.nAffecteStandard(L"\u00e9t\u00e9", -1), STRMEM_OK);
  EXPECT_STREQ(t.pszGet(), L"ETE");
  const std::wstring sLong = L"Nom_De_Classe_Beaucoup_Trop_Long_Pour_Quarante_Caract\u00e8res";
  ASSERT_EQ(t.nAffecteStandard(sLong.c_str(), -1), STRMEM_OK);
  EXPECT_FALSE(t.bEnLigne());
  EXPECT_STREQ(t.pszGet(), L"NOM_DE_CLASSE_BEAUCOUP_TROP_LONG_POUR_QUARANTE_CARACTERES");
}

}  // namespace
}  // namespace vj
