// A string node owns its copy and leaves its ring when it goes.
#include <gtest/gtest.h>

#include <string>

#include "sql/module/CZString.h"

namespace vj {

namespace {

TEST(SQLStringNode, OwnsACopyAndUnlinksItself) {
  wchar_t sz[] = L"SELECT";
  CTZList<CZString> clListe;
  auto* p1 = new CZString(sz);
  sz[0] = L'X';
  EXPECT_EQ(std::wstring(p1->GetString()), L"SELECT");
  EXPECT_EQ(p1->pSuivant(), p1);  // a ring of itself
  clListe.Ajoute(p1);
  auto* p2 = new CZString(nullptr);
  clListe.Ajoute(p2);
  EXPECT_EQ(std::wstring(p2->GetString()), L"");
  delete p1;
  EXPECT_EQ(clListe.pPremier(), p2);
  EXPECT_EQ(clListe.pDernier(), p2);
  clListe.DeleteAll();
  EXPECT_TRUE(clListe.bVide());
}

}  // namespace

}  // namespace vj
