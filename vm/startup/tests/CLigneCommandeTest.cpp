#include "vm/startup/CLigneCommande.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vj {
namespace {

struct LigneTenue {
  CLigneCommande* p;
  explicit LigneTenue(CLigneCommande* pcl) : p(pcl) {}
  ~LigneTenue() { p->Release(); }
  CLigneCommande* operator->() const { return p; }
};

TEST(LigneCommande, OptionsOfAWholeLine) {
  struct Cas {
    const wchar_t* pszLigne;
    const wchar_t* pszNom;
    bool bPresent;
  } tab[] = {
      {L"prog /TEST", L"test", true},      {L"prog /TESTER", L"test", false},
      {L"prog -Test=3", L"TEST", true},    {L"prog /TESTER /test\tx", L"test", true},
      {L"prog", L"test", false},           {L"prog /TESTER -test", L"TEST", true},
  };
  for (const Cas& c : tab) {
    LigneTenue l(CLigneCommande::s_pclCreeLigneCommande(c.pszLigne));
    EXPECT_EQ(c.bPresent, l->vbOption(c.pszNom)) << std::wstring(c.pszLigne).size();
  }
}

TEST(LigneCommande, ValuesOfAWholeLine) {
  struct Cas {
    const wchar_t* pszLigne;
    bool bTrouve;
    const wchar_t* pszValeur;
  } tab[] = {
      {L"prog -Test=3", true, L"3"},
      {L"/NAME='a b' x", true, L"a b"},
      {L"/NAME=\"a b", false, L"def"},
      {L"/NAME=a b", true, L"a"},
      {L"/NAMEX=1 -name=\"q r\"", true, L"q r"},
      {L"/NAME x", false, L"def"},
  };
  for (const Cas& c : tab) {
    LigneTenue l(CLigneCommande::s_pclCreeLigneCommande(c.pszLigne));
    CTString str;
    const wchar_t* pszNom = std::wstring(c.pszLigne).find(L"Test") != std::wstring::npos ? L"TEST" : L"name";
    EXPECT_EQ(c.bTrouve, l->vbGetOption(str, pszNom, L"def"));
    EXPECT_STREQ(c.pszValeur, str.pszGet());
  }
}

TEST(LigneCommande, ParametersOfAWholeLineByIndex) {
  LigneTenue l1(CLigneCommande::s_pclCreeLigneCommande(L"prog  \"my file\" /X"));
  CTString str;
  EXPECT_TRUE(l1->vbGetOption(str, 0));
  EXPECT_STREQ(L"prog", str.pszGet());
  EXPECT_TRUE(l1->vbGetOption(str, 1));
  EXPECT_STREQ(L"my file", str.pszGet());
  EXPECT_TRUE(l1->vbGetOption(str, 2));
  EXPECT_STREQ(L"/X", str.pszGet());
  EXPECT_FALSE(l1->vbGetOption(str, 3));
  EXPECT_STREQ(L"", str.pszGet());
  EXPECT_FALSE(l1->vbGetOption(str, -1));

  LigneTenue l2(CLigneCommande::s_pclCreeLigneCommande(L"prog /F=\"my file\""));
  EXPECT_TRUE(l2->vbGetOption(str, 1));
  EXPECT_STREQ(L"/F=\"my file\"", str.pszGet());

  LigneTenue l3(CLigneCommande::s_pclCreeLigneCommande(L"prog \"never closed"));
  EXPECT_FALSE(l3->vbGetOption(str, 1));
}

TEST(LigneCommande, ArgumentVectorRebuildsAndAnswers) {
  const wchar_t* tab[] = {L"prog", L"my file", L"/F=a b"};
  STLigneCommandeW st{nullptr, 3, tab};
  LigneTenue l(CLigneCommande::s_pclCreeLigneCommande(st));
  EXPECT_STREQ(L"prog \"my file\" /F=\"a b\"", l->vpszGetLigneCommande());
  CTString str;
  EXPECT_TRUE(l->vbGetOption(str, 1));
  EXPECT_STREQ(L"my file", str.pszGet());
  EXPECT_TRUE(l->vbGetOption(str, 2));
  EXPECT_STREQ(L"/F=\"a b\"", str.pszGet());
  EXPECT_FALSE(l->vbGetOption(str, 3));
  EXPECT_STREQ(L"", str.pszGet());
  EXPECT_FALSE(l->vbGetOption(str, -1));
  EXPECT_TRUE(l->vbOption(L"f"));
  EXPECT_FALSE(l->vbOption(L"g"));
  EXPECT_TRUE(l->vbGetOption(str, L"F", L"d"));
  EXPECT_STREQ(L"a b", str.pszGet());
  EXPECT_FALSE(l->vbGetOption(str, L"G", L"d"));
  EXPECT_STREQ(L"d", str.pszGet());
}

// What a host may hand over badly: a count without a vector, a negative
// count other than -1, null arguments. Nothing is read that is not there.
TEST(LigneCommande, ABadArgumentVectorReadsAsWhatIsThere) {
  const wchar_t* tabNul[] = {L"prog", nullptr, L"/F=x"};
  struct Cas {
    i32 nArgc;
    const wchar_t* const* ppszArgv;
    const wchar_t* pszLigne;
    bool bOptionF;
  } cas[] = {
      {3, nullptr, L"", false},
      {-5, tabNul, L"", false},
      {0, tabNul, L"", false},
      {3, tabNul, L"prog  /F=x", true},
  };
  for (const Cas& c : cas) {
    STLigneCommandeW st{L"ignored /F=y", c.nArgc, c.ppszArgv};
    LigneTenue l(CLigneCommande::s_pclCreeLigneCommande(st));
    EXPECT_STREQ(c.pszLigne, l->vpszGetLigneCommande()) << c.nArgc;
    EXPECT_EQ(c.bOptionF, l->vbOption(L"F")) << c.nArgc;
    CTString str;
    EXPECT_EQ(c.bOptionF, l->vbGetOption(str, L"F", L"d")) << c.nArgc;
    EXPECT_FALSE(l->vbGetOption(str, 3)) << c.nArgc;
  }
  STLigneCommandeA stA{nullptr, 2, nullptr};
  LigneTenue lA(CLigneCommande::s_pclCreeLigneCommande(stA));
  EXPECT_STREQ(L"", lA->vpszGetLigneCommande());
}

// The rebuilt line has no fixed cap.
TEST(LigneCommande, LongArgumentVectorIsNotCut) {
  std::wstring sLong(5000, L'x');
  const wchar_t* tab[] = {L"prog", sLong.c_str(), L"/Z"};
  STLigneCommandeW st{nullptr, 3, tab};
  LigneTenue l(CLigneCommande::s_pclCreeLigneCommande(st));
  const std::wstring sAttendu = L"prog " + sLong + L" /Z";
  EXPECT_EQ(sAttendu, std::wstring(l->vpszGetLigneCommande()));
}

TEST(LigneCommande, EightBitFormsConvertFromWindows1252) {
  const char* tab[] = {"prog", "/N=caf\xE9"};
  STLigneCommandeA st{nullptr, 2, tab};
  LigneTenue l(CLigneCommande::s_pclCreeLigneCommande(st));
  CTString str;
  EXPECT_TRUE(l->vbGetOption(str, L"n", L""));
  EXPECT_STREQ(L"caf\u00E9", str.pszGet());

  STLigneCommandeA st2{"prog /N=\x80", -1, nullptr};
  LigneTenue l2(CLigneCommande::s_pclCreeLigneCommande(st2));
  EXPECT_TRUE(l2->vbGetOption(str, L"N", L""));
  EXPECT_STREQ(L"\u20AC", str.pszGet());
}

TEST(LigneCommande, NoCommandLine) {
  LigneTenue l(new CLigneCommandeVide());
  CTString str(L"x");
  EXPECT_STREQ(L"", l->vpszGetLigneCommande());
  EXPECT_FALSE(l->vbOption(L"a"));
  EXPECT_FALSE(l->vbGetOption(str, L"a", L"d"));
  EXPECT_STREQ(L"d", str.pszGet());
  EXPECT_FALSE(l->vbGetOption(str, 0));
  EXPECT_STREQ(L"", str.pszGet());
}

}  // namespace
}  // namespace vj
