// The dynamic value with the (fake) machine bound: casts, text filling and
// decimals go through the machine's conversion routine and value factory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using test::AnyEntier;
using test::AnyNatif;
using test::CMachineCalculTest;

template <typename T>
T Lit(const CAny& a) {
  T v;
  std::memcpy(&v, a.pGetValeur(), sizeof v);
  return v;
}
const CXYString<wchar_t>& ChaineW(const CAny& a) { return *static_cast<const CXYString<wchar_t>*>(a.pGetValeur()); }
const CXYString<char>& ChaineA(const CAny& a) { return *static_cast<const CXYString<char>*>(a.pGetValeur()); }

class AnyMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clMachine.bLiee());
    m_nBlocs = m_clMachine.nBlocsVivants();
    m_nDecimaux = m_clMachine.nDecimauxVivants();
  }
  void TearDown() override {
    EXPECT_EQ(m_clMachine.nBlocsVivants(), m_nBlocs);
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux);
  }

  CMachineCalculTest m_clMachine;
  int m_nBlocs = 0;
  int m_nDecimaux = 0;
};

TEST_F(AnyMachine, CastKeepsTheFlags) {
  struct Case {
    u16 type;
    u64 valeur;
    u16 flags;
    u16 cible;
    int statut;
    u16 mot;
  };
  const Case cases[] = {
      {8, 5, 0, 12, 0, 12},
      {8, 5, CAny::kFLAG_NULL, 12, 0, 0x010C},
      {6, 0xFF, CAny::kFLAG_FORME_SIMPLE, 9, 0, 0x0409},
      {8, 5, CAny::kFLAG_NULL, 8, 0, 0x0108},   // its own code
      {8, 5, 0, 26, 104, 8},                      // the machine cannot: unchanged
  };
  for (const Case& c : cases) {
    CAny a = AnyEntier(c.type, c.valeur);
    a.SetFlags(c.flags);
    EXPECT_EQ(a.__nCastTo(c.cible, nullptr, 0), c.statut) << c.cible;
    EXPECT_EQ(a.nGetType(), c.mot) << c.cible;
  }
  CAny a = AnyEntier(8, 5);
  ASSERT_EQ(a.__nCastTo(12, nullptr, 0), 0);
  EXPECT_EQ(Lit<double>(a), 5.0);
  ASSERT_EQ(a.__nCastTo(26, nullptr, 0), 104);
  EXPECT_EQ(Lit<double>(a), 5.0);
}

TEST_F(AnyMachine, CastToTextAndBack) {
  CAny a = AnyEntier(8, 42);
  ASSERT_EQ(a.__nCastTo(16, nullptr, 1), 0);
  EXPECT_EQ(a.nGetType(), 16);
  EXPECT_EQ(std::wstring(ChaineW(a).pszGet()), L"42");
  EXPECT_EQ(ChaineW(a).nGetCompteur(), 1);   // the conversion's reference was given back
  ASSERT_EQ(a.__nCastTo(19, nullptr, 1), 0);
  EXPECT_EQ(std::string(ChaineA(a).pszGet()), "42");
  ASSERT_EQ(a.__nCastTo(9, nullptr, 1), 0);
  long long ll = 0;
  EXPECT_EQ(a.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 42);
}

TEST_F(AnyMachine, FillingAStringLeavesTheValue) {
  const CAny a = AnyEntier(7, 0xFFFE);
  CXYString<wchar_t> w;
  EXPECT_EQ(a.__nFillString(&w, nullptr), 0);
  EXPECT_EQ(std::wstring(w.pszGet()), L"-2");
  CXYString<char> s;
  EXPECT_EQ(a.__nFillString(&s, nullptr), 0);
  EXPECT_EQ(std::string(s.pszGet()), "-2");
  EXPECT_EQ(a.nGetType(), 7);

  // A failed conversion leaves the target.
  CAny d;
  d.__SetType(26);
  EXPECT_EQ(d.__nFillString(&w, nullptr), 104);
  EXPECT_EQ(std::wstring(w.pszGet()), L"-2");
}

TEST_F(AnyMachine, WideTextToARawValue) {
  i32 n = 0;
  EXPECT_EQ(CAny::__s_nCastTo(&n, L"123", 8, nullptr), 0);
  EXPECT_EQ(n, 123);
  double d = 0;
  EXPECT_EQ(CAny::__s_nCastTo(&d, L"2.5", 12, nullptr), 0);
  EXPECT_EQ(d, 2.5);
}

TEST_F(AnyMachine, DecimalsComeFromTheFactoryAndGoBack) {
  {
    CAny a;
    ASSERT_EQ(a.__SetType(13), 0);
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 1);
    IDecimal* pi = Lit<IDecimal*>(a);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->nPrecision(), 38);

    CAny b = AnyEntier(8, 0xFFFFFFFD);   // -3
    ASSERT_EQ(b.__nCastTo(13, nullptr, 0), 0);
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 2);   // the conversion's own went back
    EXPECT_FALSE(b.pclGetKind()->bIsPositive());
    b.SetNull(true);

    a = b;   // a copy through IDecimal::Set, flags kept
    EXPECT_EQ(a.nGetType(), 0x010D);
    EXPECT_NE(Lit<IDecimal*>(a), Lit<IDecimal*>(b));
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 2);
    unsigned char psbA[18] = {}, psbB[18] = {};
    unsigned long n = 0;
    EXPECT_EQ(a.pclGetKind()->nGetDataSize(&n), 0);
    EXPECT_EQ(n, 18u);
    EXPECT_EQ(a.pclGetKind()->nFillDataBuffer(psbA), 0);
    EXPECT_EQ(b.pclGetKind()->nFillDataBuffer(psbB), 0);
    EXPECT_EQ(std::memcmp(psbA, psbB, 18), 0);
    void* p = &n;
    EXPECT_EQ(a.pclGetKind()->nGetDataAdr(&p), 105);

    // From the packed form.
    CAny c;
    ASSERT_EQ(c.__SetType(13), 0);
    c.pclGetKind()->SetValue(psbA, 18);
    c.SetFlags(0);
    ASSERT_EQ(c.__nCastTo(8, nullptr, 0), 0);
    int v = 0;
    EXPECT_EQ(c.nGetINT(&v), 0);
    EXPECT_EQ(v, -3);
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 2);
  }
  // TearDown: every decimal went back.
}

TEST_F(AnyMachine, StringsMadeByTheMachineAreReleasedHere) {
  {
    CAny a = AnyEntier(8, 7);
    ASSERT_EQ(a.__nCastTo(16, nullptr, 0), 0);
    CAny b(a);
    EXPECT_EQ(ChaineW(b).pszGet(), ChaineW(a).pszGet());
    EXPECT_EQ(m_clMachine.nBlocsVivants(), m_nBlocs + 1);
    EXPECT_EQ(b.nUnshare(), 0);
    EXPECT_EQ(m_clMachine.nBlocsVivants(), m_nBlocs + 2);
  }
}

}  // namespace
}  // namespace vj
