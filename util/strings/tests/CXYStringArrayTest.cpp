#include "util/strings/CXYStringArray.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeStrMemAlloc.h"

namespace vj {
namespace {

class CXYStringArrayTest : public test::CTestAllocateurCompte {};

TEST_F(CXYStringArrayTest, StartsWithTenEmptySlots) {
  CXYStringArray<wchar_t> tab;
  EXPECT_EQ(tab.nGetCapacite(), 10);
  EXPECT_EQ(tab.nGetNbElements(), 0);
  EXPECT_EQ(tab.nGetPas(), 10);
  for (int i = 0; i < 10; i++) EXPECT_TRUE(tab[i].bEstVide());
}

TEST_F(CXYStringArrayTest, AddingSharesAndGrowsByTheStep) {
  CWString s(L"value");
  CXYStringArray<wchar_t> tab;
  for (int i = 0; i < 25; i++) tab.xAjoute(s);
  EXPECT_EQ(tab.nGetNbElements(), 25);
  EXPECT_EQ(tab.nGetCapacite(), 30);
  EXPECT_EQ(s.nGetCompteur(), 26);   // shares only: no characters copied
  EXPECT_EQ(m_alloc.nAllocs.load(), 1);
  EXPECT_EQ(tab[24].pszGet(), s.pszGet());
  for (int i = 25; i < 30; i++) EXPECT_TRUE(tab[i].bEstVide());

  // Its own element, while growing moves the storage.
  CXYStringArray<wchar_t> own;
  own.xAjoute(s);
  for (int i = 0; i < 9; i++) own.xAjoute(own[0]);
  own.xAjoute(own[0]);
  EXPECT_EQ(own.nGetNbElements(), 11);
  EXPECT_EQ(own[10].pszGet(), s.pszGet());

  tab.__LibereTableau();
  EXPECT_EQ(tab.nGetNbElements(), 0);
  EXPECT_EQ(tab.nGetCapacite(), 0);
  EXPECT_EQ(s.nGetCompteur(), 12);
  tab.xAjoute(s);   // grows from nothing
  EXPECT_EQ(tab.nGetCapacite(), 10);
}

TEST_F(CXYStringArrayTest, StorageOperations) {
  CXYStringArray<wchar_t> tab;
  CWString a(L"a");
  tab.xAjoute(a);
  tab.xAjoute(a);
  tab.__AgranditTableau(40);
  EXPECT_EQ(tab.nGetCapacite(), 50);
  EXPECT_EQ(tab.nGetNbElements(), 2);
  tab.__AgranditTableau(-9);   // never below the strings in use
  EXPECT_EQ(tab.nGetCapacite(), 2);
  EXPECT_EQ(std::wstring(tab[1].pszGet()), L"a");
  tab.__AgranditTableau();
  EXPECT_EQ(tab.nGetCapacite(), 12);
  tab.__AlloueTableau(3);
  EXPECT_EQ(tab.nGetCapacite(), 3);
  EXPECT_EQ(tab.nGetNbElements(), 0);
  EXPECT_EQ(a.nGetCompteur(), 1);
}

// A derived collection reaches the storage operations through the table.
class CCompteStockage : public CXYStringArray<wchar_t> {
 public:
  void __AgranditTableau() override {
    m_nAgrandi++;
    CXYStringArray<wchar_t>::__AgranditTableau();
  }
  int m_nAgrandi = 0;
};

TEST_F(CXYStringArrayTest, GrowthGoesThroughTheVirtualTable) {
  CCompteStockage tab;
  CWString s(L"x");
  for (int i = 0; i < 21; i++) tab.xAjoute(s);
  EXPECT_EQ(tab.m_nAgrandi, 2);
  EXPECT_EQ(tab.nGetCapacite(), 30);
}

}  // namespace
}  // namespace vj
