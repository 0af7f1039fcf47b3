// Names with their standard form kept in two fixed strings of 40 wide
// characters: short names stay inline, longer ones survive through the
// shared string.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXFString.h"
#include "vm/objects/CTNomStandard.h"

namespace vj {
namespace {

using CNomStandardFixe = CTNomStandard<CWFString, CWFString>;

TEST(NomStandardFixe, NamesLongerThanFortyCharactersSurviveThroughTheHeapString) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CNomStandardFixe clCourt(L"Client", nullptr);
  EXPECT_STREQ(clCourt.pszGetNomStandard(), L"CLIENT");
  EXPECT_TRUE(clCourt.clGetNom().bEnLigne());
  const std::wstring sLong = L"COL_Procedures_Globales_Du_Projet_Tres_Long_Nom";
  CNomStandardFixe clLong(sLong.c_str(), nullptr);
  EXPECT_FALSE(clLong.clGetNom().bEnLigne());
  EXPECT_EQ(std::wstring(clLong.pszGetNom()), sLong);
  EXPECT_STREQ(clLong.pszGetNomStandard(), L"COL_PROCEDURES_GLOBALES_DU_PROJET_TRES_LONG_NOM");
  const CNomStandardFixe clCopie(clLong);
  EXPECT_EQ(std::wstring(clCopie.pszGetNom()), sLong);
  EXPECT_STREQ(clCopie.pszGetNomStandard(), L"COL_PROCEDURES_GLOBALES_DU_PROJET_TRES_LONG_NOM");
  CNomStandardFixe clAutre;
  clAutre = clCourt;
  EXPECT_STREQ(clAutre.pszGetNom(), L"Client");
  EXPECT_STREQ(clAutre.pszGetNomStandard(), L"CLIENT");
}

}  // namespace
}  // namespace vj
