// What crosses between libraries through the machine's binding: strings and
// decimals made by the machine library's own copy of the utility library
// are grown and released through this executable's copy (and back), with the
// machine's allocator and factory balanced; and the machine's conversion and
// arithmetic rules as another library sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "include/STOCAW.h"
#include "tests/support/MachineCalculTest.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using test::CMachineCalculTest;

// A conversion buffer as the values hand it over.
struct alignas(8) STTampon {
  unsigned char ab[kTAILLE_RESULTAT_VM];
};

int nConvertit(const void* pSource, unsigned short nSource, STTampon& stDest, unsigned short nDest,
               const STOCAW* pst = nullptr) {
  return gstLiaisonConversion.pfnConversion(pSource, nSource, stDest.ab, nDest, 0, pst);
}

TEST(MachineCalcul, AStringMadeByTheMachinesCopyIsGrownAndReleasedHere) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  EXPECT_EQ(CInformationModule::ms_piStrMemAlloc, clMachine.piStrMemAlloc());
  const int nBlocs = clMachine.nBlocsVivants();
  {
    const int n = 42;
    STTampon st;
    ASSERT_EQ(nConvertit(&n, 8, st, 16), 0);
    EXPECT_EQ(clMachine.nBlocsVivants(), nBlocs + 1);
    // Taken over by this executable's string class.
    CWString s(std::move(*std::launder(reinterpret_cast<CWString*>(st.ab))));
    EXPECT_STREQ(s.pszGet(), L"42");
    EXPECT_EQ(s.nGetCompteur(), 1);
    CWString clPartage = s;
    EXPECT_EQ(s.nGetCompteur(), 2);
    // Appending copies the shared block and grows the copy past its first
    // capacity, all through the machine's allocator.
    const std::wstring sLong(300, L'x');
    ASSERT_EQ(s.nConcat(sLong.c_str(), static_cast<int>(sLong.size())), 0);
    EXPECT_EQ(s.nGetLongueur(), 302);
    EXPECT_STREQ(clPartage.pszGet(), L"42");
    EXPECT_EQ(clMachine.nBlocsVivants(), nBlocs + 2);
  }
  EXPECT_EQ(clMachine.nBlocsVivants(), nBlocs);
}

TEST(MachineCalcul, AStringMadeHereIsReleasedByTheMachinesCopy) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const int nBlocs = clMachine.nBlocsVivants();
  CWString s(L"texte");
  EXPECT_EQ(clMachine.nBlocsVivants(), nBlocs + 1);
  STTampon st;
  new (st.ab) CWString(s);   // the buffer holds one reference, as a conversion leaves it
  EXPECT_EQ(s.nGetCompteur(), 2);
  gstLiaisonConversion.pfnFinConversion(st.ab, 16);
  EXPECT_EQ(s.nGetCompteur(), 1);
  // The last reference goes in the machine's copy.
  new (st.ab) CWString(std::move(s));
  gstLiaisonConversion.pfnFinConversion(st.ab, 16);
  EXPECT_EQ(clMachine.nBlocsVivants(), nBlocs);
}

TEST(MachineCalcul, ADecimalOfTheMachinesFactoryIsGivenBackFromHere) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const int nDecimaux = clMachine.nDecimauxVivants();
  const double d = 2.5;
  STTampon st;
  ASSERT_EQ(nConvertit(&d, 12, st, 13), 0);
  IDecimal* pi = nullptr;
  std::memcpy(&pi, st.ab, sizeof pi);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(clMachine.nDecimauxVivants(), nDecimaux + 1);
  double dRelu = 0;
  pi->vnGetR8(&dRelu);
  EXPECT_EQ(dRelu, 2.5);
  // A decimal made here from the machine's one, through the same factory.
  IDecimal* piCopie = clMachine.piFactory()->piCreeDecimal(pi);
  EXPECT_EQ(clMachine.nDecimauxVivants(), nDecimaux + 2);
  gstLiaisonConversion.pfnFinConversion(st.ab, 13);
  clMachine.piFactory()->LibereDecimal(piCopie);
  clMachine.piFactory()->LibereDecimal(nullptr);
  EXPECT_EQ(clMachine.nDecimauxVivants(), nDecimaux);
}

TEST(MachineCalcul, EightBitTextFollowsTheCodePageOfTheOptions) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const int nBlocs = clMachine.nBlocsVivants();
  {
    const CWString sLarge(L"\u00e9t\u00e9");
    STTampon st;
    const STOCAW stOptions{1252};
    ASSERT_EQ(nConvertit(&sLarge, 16, st, 19, &stOptions), 0);
    CAString s(std::move(*std::launder(reinterpret_cast<CAString*>(st.ab))));
    EXPECT_EQ(std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())), "\xE9t\xE9");
    // And back, to a wide owned text.
    ASSERT_EQ(nConvertit(&s, 19, st, 110, &stOptions), 0);
    const wchar_t* psz = nullptr;
    std::memcpy(&psz, st.ab, sizeof psz);
    EXPECT_STREQ(psz, L"\u00e9t\u00e9");
    gstLiaisonConversion.pfnFinConversion(st.ab, 110);
  }
  EXPECT_EQ(clMachine.nBlocsVivants(), nBlocs);
}

// The machine's rules, seen from another library.
struct STCasEntier {
  unsigned short nSource;
  long long nValeur;     // read as the source type's native form
  unsigned short nDest;
  int nStatut;
  long long nAttendu;    // the destination's native form, sign-extended
};

TEST(MachineCalcul, IntegerConversionsOfTheMachine) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const STCasEntier tab[] = {
      {8, 42, 9, 0, 42},     {8, -1, 6, 0, -1},   {8, 300, 2, 1, 44}, {8, -1, 4, 1, 0xFFFFFFFF},
      {2, 255, 8, 0, 255},   {8, 7, 1, 0, 1},     {1, 1, 8, 0, 1},    {9, 1ll << 40, 8, 1, 0},
      {9, -5, 7, 0, -5},     {4, 70000, 3, 0, 4464},
  };
  for (const STCasEntier& c : tab) {
    SCOPED_TRACE(testing::Message() << c.nSource << " -> " << c.nDest << " " << c.nValeur);
    STTampon st;
    std::memset(st.ab, 0, sizeof st.ab);
    EXPECT_EQ(nConvertit(&c.nValeur, c.nSource, st, c.nDest), c.nStatut);
    if (c.nStatut >= 100) continue;
    long long n = 0;
    switch (c.nDest) {
      case 6: n = static_cast<signed char>(st.ab[0]); break;
      case 7: { short v; std::memcpy(&v, st.ab, 2); n = v; break; }
      case 1: case 8: { int v; std::memcpy(&v, st.ab, 4); n = v; break; }
      default: std::memcpy(&n, st.ab, 8); break;
    }
    EXPECT_EQ(n, c.nAttendu);
  }
}

TEST(MachineCalcul, TextAndRealConversionsOfTheMachine) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  STTampon st;
  const CWString s17(L" 17 ");
  ASSERT_EQ(nConvertit(&s17, 16, st, 8), 0);
  int n = 0;
  std::memcpy(&n, st.ab, 4);
  EXPECT_EQ(n, 17);
  const CWString sAbc(L"abc");   // no digits: 0
  EXPECT_EQ(nConvertit(&sAbc, 16, st, 8), 0);
  std::memcpy(&n, st.ab, 4);
  EXPECT_EQ(n, 0);
  const double d = 2.75;
  ASSERT_EQ(nConvertit(&d, 12, st, 8), 0);   // truncated toward zero
  std::memcpy(&n, st.ab, 4);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(nConvertit(&d, 12, st, 16), 0);
  {
    CWString s(std::move(*std::launder(reinterpret_cast<CWString*>(st.ab))));
    EXPECT_STREQ(s.pszGet(), L"2.75");
  }
  const unsigned short nPoint = 150;
  EXPECT_EQ(nConvertit(&nPoint, 150, st, 8), 104);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Integer products wrap in 64 bits; an unsigned operand past the signed
// range converts with a notice.
TEST(MachineCalcul, AnIntegerProductWrapsInSixtyFourBits) {
  const test::CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  struct {
    unsigned long long nG;
    unsigned long long nD;
    int nStatut;
    unsigned short nType;
    long long nAttendu;
  } const aCas[] = {
      {~0ull, ~0ull, 1, 8, 1},        // (-1) x (-1)
      {1ull << 63, 4, 1, 8, 0},       // -2^63 x 4 wraps to 0
      {1ull << 31, 1ull << 31, 0, 9, 1ll << 62},
  };
  for (const auto& c : aCas) {
    SCOPED_TRACE(testing::Message() << c.nG << " * " << c.nD);
    alignas(8) unsigned char ab[kTAILLE_RESULTAT_VM] = {};
    unsigned short nType = 0;
    EXPECT_EQ(gstLiaisonCalcul.pfnMultiplication(&c.nG, 5, &c.nD, 5, ab, &nType, 0, nullptr), c.nStatut);
    EXPECT_EQ(nType, c.nType);
    long long n = 0;
    std::memcpy(&n, ab, nType == 8 ? 4 : 8);
    if (nType == 8) n = static_cast<int>(n);
    EXPECT_EQ(n, c.nAttendu);
  }
}

}  // namespace
}  // namespace vj
