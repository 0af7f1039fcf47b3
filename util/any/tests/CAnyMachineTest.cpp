// The dynamic value with the machine bound: casts, text filling and
// decimals go through the machine's conversion routine and value factory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using test::AnyEntier;
using test::AnyNatif;
using test::ChaineA;
using test::ChaineW;
using test::Lit;

// The base class supplies the bound machine and the baseline counts m_nDecimaux and m_nBlocs. Live
// decimals and blocks are therefore checked as differences from those baselines, not as absolute
// numbers.
class AnyMachine : public test::CTestMachineCalcul {};

TEST_F(AnyMachine, CastKeepsTheFlags) {
  struct Case {
    u16 type;
    u64 valeur;
    u16 flags;
    u16 cible;
    int statut;
    u16 mot;
  };
  // The expected word is the target code with the flags left in place above it: 12 with the null
  // flag 0x100 gives 0x010C, and 9 with the 0x400 flag gives 0x0409.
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
  // A refused cast must leave the storage as well as the type word, so the double from the cast
  // before is still readable as 5.0.
  ASSERT_EQ(a.__nCastTo(26, nullptr, 0), 104);
  EXPECT_EQ(Lit<double>(a), 5.0);
}

TEST_F(AnyMachine, CastToTextAndBack) {
  CAny a = AnyEntier(8, 42);
  // Each cast starts from the result of the one before: the number becomes wide text, then narrow
  // text, then a 64-bit integer, and 42 must survive all three.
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
  // 0xFFFE read as a signed 16-bit integer is -2, so the expected text also shows that type 7 is
  // converted with its sign.
  const CAny a = AnyEntier(7, 0xFFFE);
  CXYString<wchar_t> w;
  EXPECT_EQ(a.__nFillString(&w, nullptr), 0);
  EXPECT_EQ(std::wstring(w.pszGet()), L"-2");
  CXYString<char> s;
  EXPECT_EQ(a.__nFillString(&s, nullptr), 0);
  EXPECT_EQ(std::string(s.pszGet()), "-2");
  EXPECT_EQ(a.nGetType(), 7);

  // A failed conversion (a point has no text) leaves the target.
  CAny d;
  d.__SetType(150);
  // The wide string still holds "-2" from the first fill, which lets it serve as the marker that a
  // failed fill writes nothing.
  EXPECT_EQ(d.__nFillString(&w, nullptr), 104);
  EXPECT_EQ(std::wstring(w.pszGet()), L"-2");
}

TEST_F(AnyMachine, WideTextToARawValue) {
  i32 n = 0;
  // This form writes straight into the caller's variable, so the type code must match its size: 8
  // fills an i32 and 12 fills a double.
  EXPECT_EQ(CAny::__s_nCastTo(&n, L"123", 8, nullptr), 0);
  EXPECT_EQ(n, 123);
  double d = 0;
  EXPECT_EQ(CAny::__s_nCastTo(&d, L"2.5", 12, nullptr), 0);
  EXPECT_EQ(d, 2.5);
}

TEST_F(AnyMachine, DecimalsComeFromTheFactoryAndGoBack) {
  {
    // The inner block destroys a, b and c before the fixture's teardown.
    CAny a;
    ASSERT_EQ(a.__SetType(13), 0);
    // Setting type 13 is enough to obtain a decimal, before any value is assigned.
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 1);
    IDecimal* pi = Lit<IDecimal*>(a);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->nPrecision(), 38);

    CAny b = AnyEntier(8, 0xFFFFFFFD);   // -3
    ASSERT_EQ(b.__nCastTo(13, nullptr, 0), 0);
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 2);   // the conversion's own went back
    EXPECT_FALSE(b.pclGetKind()->bIsPositive());
    // The null flag is set so that the copy below has a flag to carry: 13 with 0x100 gives 0x010D.
    b.SetNull(true);

    a = b;   // a copy through IDecimal::Set, flags kept
    EXPECT_EQ(a.nGetType(), 0x010D);
    // Each value keeps a decimal of its own. The count stays at two because the assignment reuses
    // the decimal a already had instead of asking for another.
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
    // A decimal gives no direct address to its data and answers 105, so its 18 bytes are obtained
    // through nFillDataBuffer.
    EXPECT_EQ(a.pclGetKind()->nGetDataAdr(&p), 105);

    // From the packed form.
    CAny c;
    ASSERT_EQ(c.__SetType(13), 0);
    c.pclGetKind()->SetValue(psbA, 18);
    // Flags follow a value through a cast, so they are cleared first to end with a plain integer.
    c.SetFlags(0);
    ASSERT_EQ(c.__nCastTo(8, nullptr, 0), 0);
    int v = 0;
    EXPECT_EQ(c.nGetINT(&v), 0);
    EXPECT_EQ(v, -3);
    // Once c has become an integer its decimal has gone back, leaving those of a and b.
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux + 2);
  }
  // TearDown: every decimal went back.
}

TEST_F(AnyMachine, StringsMadeByTheMachineAreReleasedHere) {
  {
    CAny a = AnyEntier(8, 7);
    ASSERT_EQ(a.__nCastTo(16, nullptr, 0), 0);
    CAny b(a);
    // A copied text shares its buffer, hence the same pointer and a single block. After nUnshare,
    // b has its own buffer and the count rises to two.
    EXPECT_EQ(ChaineW(b).pszGet(), ChaineW(a).pszGet());
    EXPECT_EQ(m_clMachine.nBlocsVivants(), m_nBlocs + 1);
    EXPECT_EQ(b.nUnshare(), 0);
    EXPECT_EQ(m_clMachine.nBlocsVivants(), m_nBlocs + 2);
  }
}

TEST_F(AnyMachine, CastToStringGivesAPointerIntoTheValue) {
  CAny a = AnyEntier(8, 31);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(a.__nCastToString(&psz, nullptr), 0);
  EXPECT_EQ(a.nGetType(), 16);
  // The pointer handed out is the value's own buffer and not a copy, so it depends on a keeping
  // that text.
  EXPECT_EQ(psz, ChaineW(a).pszGet());
  EXPECT_EQ(std::wstring(psz), L"31");
  const wchar_t* psz2 = nullptr;
  ASSERT_EQ(a.__nCastToString(&psz2, nullptr), 0);   // already a text: no conversion
  EXPECT_EQ(psz2, psz);

  CAny b = AnyEntier(6, 0xFF);
  // A null output pointer is accepted: the value is still cast. The static_cast is what selects
  // the narrow overload, giving type 19 and not 16.
  ASSERT_EQ(b.__nCastToString(static_cast<const char**>(nullptr), nullptr), 0);
  EXPECT_EQ(b.nGetType(), 19);
  const char* psza = nullptr;
  ASSERT_EQ(b.__nCastToString(&psza, nullptr), 0);
  // 0xFF in type 6 is a signed 8-bit -1.
  EXPECT_EQ(std::string(psza), "-1");

  CAny c;
  c.__SetType(151);   // a rectangle has no text
  EXPECT_EQ(c.__nCastToString(&psz, nullptr), 104);
  EXPECT_EQ(c.nGetType(), 151);
}

TEST_F(AnyMachine, TextKindsFillAStringWithoutTheMachine) {
  CAny a;
  a.__SetType(25);
  CXYString<wchar_t> w;
  EXPECT_EQ(a.__nFillString(&w, nullptr), 0);
  EXPECT_EQ(std::wstring(w.pszGet()), L"000000000");
  a.__SetType(24);
  EXPECT_EQ(a.__nFillString(&w, nullptr), 0);
  // The string held nine zeros just before, so finding it empty shows that the fill replaced them.
  EXPECT_TRUE(w.bEstVide());
}

TEST_F(AnyMachine, PrintableForm) {
  const std::wstring sLong(150, L'a');   // 604 bytes of data with the terminator
  const CXYString<wchar_t> texteLong(sLong.c_str());
  std::wstring sOctets;
  // The dump stops at 500 bytes, which is 125 wide characters of four bytes. Each 'a' is 0x61
  // stored low byte first, hence 61000000.
  for (int i = 0; i < 125; i++) sOctets += L"61000000";
  CAny nul = AnyEntier(8, 5);
  nul.SetNull(true);
  CAny vide;
  CAny dateHeure;
  dateHeure.__SetType(26);
  CAny point;
  point.__SetType(150);
  const unsigned char aby[2] = {0xAB, 0x01};
  struct Case {
    const CAny* valeur;
    const wchar_t* prefixe;
    signed char detail;
    int statut;
    std::wstring texte;
  };
  const CAny cinq = AnyEntier(8, 5);
  const CAny texte = test::AnyTexte(texteLong);
  const CAny bin = test::AnyBinaire(CKLBIN(aby, 2));
  // With detail 0 only the prefix and the text appear; with detail 1 the type, length and bytes
  // are added. An empty value or a null pointer has no such details and gives just its marker
  // after the prefix.
  const Case cases[] = {
      {&vide, L"v: ", 1, 0, L"v: <Empty>"},
      {&cinq, nullptr, 0, 0, L"5"},
      {&cinq, L"", 1, 0, L"Type=8, Len=4, Value=5, Value(binary)=05000000"},
      {&nul, L"n=", 1, 0, L"n=Type=8, Len=4, Value=<NULL>"},
      {&dateHeure, nullptr, 0, 0, L"00000000000000000"},
      {&point, nullptr, 0, 104, L"<ERROR>"},   // a point has no text
      {&bin, nullptr, 0, 0, L""},              // two bytes are no wide character
      {&texte, nullptr, 1, 0,
       L"Type=16, Len=604, Value=" + sLong + L", Value(binary)=(first 500 bytes only) " + sOctets},
      {nullptr, L"p ", 1, 0, L"p <NULL>"},
  };
  for (const Case& c : cases) {
    // The earlier content shows that the target is replaced and not appended to, even when the new
    // text is empty or the status is 104.
    CXYString<wchar_t> s(L"previous");
    EXPECT_EQ(nGetString(&s, c.valeur, c.prefixe, c.detail), c.statut) << c.texte.substr(0, 30);
    EXPECT_EQ(std::wstring(s.pszGet()), c.texte);
    CTString t;
    EXPECT_EQ(nGetString(&t, c.valeur, c.prefixe, c.detail), c.statut);
    EXPECT_EQ(std::wstring(t.pszGet()), c.texte);
  }
  CXYString<wchar_t> s;
  EXPECT_EQ(nGetString(&s, cinq, L"x=", 0), 0);
  EXPECT_EQ(std::wstring(s.pszGet()), L"x=5");
}

}  // namespace
}  // namespace vj
