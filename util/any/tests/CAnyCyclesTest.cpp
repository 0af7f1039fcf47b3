// Life cycles of the dynamic value across all its kinds, with the
// machine bound so that decimals come from its factory: every change of
// kind, copy and hand-over gives back what the value held, and every fill
// writes no more than the size its kind announces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using test::AnyEntier;
using test::AnyNatif;

class CObjetCycle : public CVJUnknown {};

class CObjetMachineCycle : public IObjetMachine {
 public:
  unsigned int AddRef() override { return ++nRef; }
  unsigned int Release() override { return --nRef; }
  unsigned int nRef = 1;
};

class AnyCycles : public test::CTestMachineCalcul {
 protected:
  void SetUp() override {
    CTestMachineCalcul::SetUp();
    m_pclObjet = new CObjetCycle;
    m_pclObjet->dwAddRef();
  }
  void TearDown() override {
    CTestMachineCalcul::TearDown();
    EXPECT_EQ(m_pclObjet->dwGetRefCount(), 1u);
    EXPECT_EQ(m_clObjetMachine.nRef, 1u);
    m_pclObjet->dwRelease();
  }

  // One value of every kind, each holding something.
  std::vector<CAny> Echantillons() {
    std::vector<CAny> v;
    const u16 anEntiers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 26, 27, 150};
    for (u16 n : anEntiers) v.push_back(AnyEntier(n, 0x0102030405060708ull));
    const u16 awMonnaie[5] = {1, 2, 3, 4, 5};
    v.push_back(AnyNatif(10, awMonnaie));
    const i32 anRect[4] = {1, -2, 3, -4};
    v.push_back(AnyNatif(151, anRect));
    CAny dec = AnyEntier(8, 0xFFFFFFF9);
    EXPECT_EQ(dec.__nCastTo(13, nullptr, 0), 0);
    v.push_back(dec);
    const CXYString<wchar_t> w(L"wide");
    const CXYString<char> a("narrow");
    v.push_back(AnyNatif(16, &w));
    v.push_back(AnyNatif(148, &w));
    v.push_back(AnyNatif(149, &w));
    v.push_back(AnyNatif(19, &a));
    v.push_back(AnyNatif(17, "c"));
    v.push_back(AnyNatif(81, L"c"));
    v.push_back(AnyNatif(18, "owned"));
    v.push_back(AnyNatif(110, L"owned"));
    v.push_back(AnyNatif(24, L"20240131"));
    v.push_back(AnyNatif(25, L"123456789"));
    v.push_back(AnyNatif(128, "20240131"));
    v.push_back(AnyNatif(129, "123456789"));
    const CKLBIN bin(reinterpret_cast<const unsigned char*>("\1\2\3"), 3);
    v.push_back(AnyNatif(28, &bin));
    CAny buf;
    buf.__SetType(29);
    buf.pclGetKind()->SetValue(m_abyAppelant, sizeof m_abyAppelant);
    v.push_back(buf);
    for (u16 n : {30, 50, 65}) v.push_back(AnyNatif(n, m_pclObjet));
    for (u16 n : {108, 111, 135, 136, 141, 142, 143}) {
      v.push_back(AnyNatif(n, static_cast<IObjetMachine*>(&m_clObjetMachine)));
    }
    CAny tab;
    tab.__SetType(83);
    const CAny elements[2] = {AnyNatif(16, &w), AnyNatif(18, "in")};
    EXPECT_EQ(tab.pclGetKind()->SetValue(elements, 2), 0);
    v.push_back(tab);
    return v;
  }

  CObjetCycle* m_pclObjet = nullptr;
  CObjetMachineCycle m_clObjetMachine;
  unsigned char m_abyAppelant[5] = {5, 4, 3, 2, 1};
};

TEST_F(AnyCycles, EveryKindBecomesEveryOtherWithoutLeaking) {
  {
    const std::vector<CAny> v = Echantillons();
    ASSERT_EQ(v.size(), 43u);
    for (const CAny& a : v) {
      for (const CAny& b : v) {
        CAny x(a);
        x.SetNull(true);
        x = b;
        EXPECT_EQ(x.nGetTypeCode(), b.nGetTypeCode() == 148 || b.nGetTypeCode() == 149 ? 16 : b.nGetTypeCode());
        x = x;
        x.__SetType(a.nGetType());
        CAny y(x);
        y = a;
      }
    }
  }
}

TEST_F(AnyCycles, FillsWriteNoMoreThanTheirSizes) {
  const std::vector<CAny> v = Echantillons();
  for (const CAny& a : v) {
    const u16 n = a.nGetTypeCode();
    SCOPED_TRACE(testing::Message() << "type " << n);
    const CAny_Intern* k = a.pclGetKind();
    unsigned long nTaille = 0;
    // The native form: for shared strings and buffers an object of theirs.
    ASSERT_EQ(k->nGetSize(&nTaille), 0);
    if (n == 16 || n == 148 || n == 149) {
      CXYString<wchar_t> s;
      EXPECT_EQ(k->nFillBuffer(&s), 0);
    } else if (n == 19) {
      CXYString<char> s;
      EXPECT_EQ(k->nFillBuffer(&s), 0);
    } else if (n == 28) {
      CKLBIN s;
      EXPECT_EQ(k->nFillBuffer(&s), 0);
    } else {
      std::unique_ptr<unsigned char[]> p(new unsigned char[nTaille]);
      EXPECT_EQ(k->nFillBuffer(p.get()), 0);
      void* pAdr = nullptr;
      ASSERT_EQ(k->nGetAdr(&pAdr), 0);
      if (n != 18 && n != 110) {
        EXPECT_EQ(std::memcmp(p.get(), pAdr, nTaille), 0);
      }
    }
    // Data and useful data into areas of exactly their sizes.
    ASSERT_EQ(k->nGetDataSize(&nTaille), 0);
    std::unique_ptr<unsigned char[]> pData(new unsigned char[nTaille]);
    EXPECT_EQ(k->nFillDataBuffer(pData.get()), n == 83 ? 105 : 0);
    ASSERT_EQ(k->nGetUtilDataSize(&nTaille), 0);
    std::unique_ptr<unsigned char[]> pUtile(new unsigned char[nTaille]);
    EXPECT_EQ(k->nFillUtilDataBuffer(pUtile.get()), n == 83 ? 105 : 0);
  }
}

TEST_F(AnyCycles, HandingOverARawValueReleasesWhatWasHeld) {
  std::vector<CAny> v = Echantillons();
  for (CAny& a : v) {
    unsigned char aby[CAny_Intern::kTAILLE_VALEUR] = {};
    const i32 n = 77;
    std::memcpy(aby, &n, sizeof n);
    const u16 nAvant = a.nGetType();
    a.__TransfertValeurInterne(8, aby);
    EXPECT_EQ(a.nGetType(), 8) << nAvant;
    int v8 = 0;
    EXPECT_EQ(a.nGetINT(&v8), 0);
    EXPECT_EQ(v8, 77);
  }
}

// A conversion that succeeds but whose result the value cannot take (here no
// factory to make the decimal from) fails with the value as it was.
TEST_F(AnyCycles, ACastWhoseResultCannotBeTakenLeavesTheValue) {
  CAny a = AnyEntier(8, 5);
  a.SetNull(true);
  IVMFactory* piFactory = gstLiaisonConversion.piFactory;
  gstLiaisonConversion.piFactory = nullptr;
  const int n = a.__nCastTo(13, nullptr, 0);
  gstLiaisonConversion.piFactory = piFactory;
  EXPECT_EQ(n, 100);
  EXPECT_EQ(a.nGetType(), 0x0108);
  int v = 0;
  a.SetNull(false);
  EXPECT_EQ(a.nGetINT(&v), 0);
  EXPECT_EQ(v, 5);
}

// A copy carries the null and 0x400 flags, except for the machine's objects
// (108, 111, 135, 136, 141 to 143), whose copies are never null.
TEST_F(AnyCycles, CopiesCarryTheFlagsExceptObjectsOfTheMachine) {
  std::vector<CAny> v = Echantillons();
  v.emplace_back();   // the empty kind
  for (CAny& a : v) {
    const u16 n = a.nGetTypeCode();
    a.SetFlags(CAny::kFLAGS);
    const bool bObjet = n == 108 || n == 111 || n == 135 || n == 136 || (n >= 141 && n <= 143);
    const u16 nCode = n == 148 || n == 149 ? 16 : n;
    const CAny b(a);
    EXPECT_EQ(b.nGetType(), bObjet ? nCode : nCode | CAny::kFLAGS) << n;
  }
}

// The date and time texts read no more of a source than they keep: a source
// of exactly their length needs no terminator.
TEST_F(AnyCycles, DateAndTimeTextsReadNoFurtherThanTheirLength) {
  struct Cas {
    u16 nType;
    bool bLarge;   // the source is wide text
    const char* pszSource;
  };
  const Cas cas[] = {{24, false, "20240131"}, {25, false, "123456789"}, {128, true, "20240131"},
                     {129, true, "123456789"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nType);
    const std::size_t n = std::strlen(c.pszSource);
    CAny v;
    ASSERT_EQ(v.__SetType(c.nType), 0);
    std::string s;
    if (c.bLarge) {
      std::unique_ptr<wchar_t[]> p(new wchar_t[n]);   // no terminator
      for (std::size_t i = 0; i < n; i++) p[i] = static_cast<wchar_t>(c.pszSource[i]);
      ASSERT_EQ(v.pclGetKind()->SetValueFromUNICODE(p.get()), 0);
      const char* psz = nullptr;
      ASSERT_EQ(v.pclGetKind()->nGetPCASTR(&psz), 0);
      s = psz;
    } else {
      std::unique_ptr<char[]> p(new char[n]);   // no terminator
      std::memcpy(p.get(), c.pszSource, n);
      ASSERT_EQ(v.pclGetKind()->SetValueFromANSI(p.get()), 0);
      const wchar_t* psz = nullptr;
      ASSERT_EQ(v.pclGetKind()->nGetPCWSTR(&psz), 0);
      for (; *psz != 0; psz++) s += static_cast<char>(*psz);
    }
    EXPECT_EQ(s, c.pszSource);
  }
}

// The printable form of a value handed out in its plain form (flag 0x400) is
// its text; a null one reads "<NULL>".
TEST_F(AnyCycles, PrintableFormOfAPlainFormValue) {
  struct Cas {
    u16 wFlags;
    signed char bDetail;
    const wchar_t* pszAttendu;
  };
  const Cas cas[] = {
      {CAny::kFLAG_FORME_SIMPLE, 0, L"5"},
      {CAny::kFLAG_FORME_SIMPLE, 1, L"Type=8, Len=4, Value=5, Value(binary)=05000000"},
      {CAny::kFLAGS, 0, L"<NULL>"},
  };
  for (const Cas& c : cas) {
    CAny a = AnyEntier(8, 5);
    a.SetFlags(c.wFlags);
    CXYString<wchar_t> s;
    EXPECT_EQ(nGetString(&s, a, nullptr, c.bDetail), 0) << c.pszAttendu;
    EXPECT_EQ(std::wstring(s.pszGet()), c.pszAttendu);
    EXPECT_EQ(a.nGetType(), 8 | c.wFlags);
  }
}

// An object that keeps a value of its own.
class CPorteur : public CVJUnknown {
 public:
  CAny clValeur;
};

class CPorteurMachine final : public IObjetMachine {
 public:
  unsigned int AddRef() override { return ++nRef; }
  unsigned int Release() override {
    const unsigned int n = --nRef;
    if (n == 0) delete this;
    return n;
  }
  unsigned int nRef = 0;
  CAny clValeur;
};

// A value that holds the last reference to an object may be assigned a value
// that the object keeps: the source is read before the object goes.
TEST_F(AnyCycles, AssigningAValueKeptByTheHeldObject) {
  const CXYString<wchar_t> w(L"kept");
  for (u16 nType : {30, 50, 65}) {
    auto* p = new CPorteur;
    p->clValeur = AnyNatif(16, &w);
    CAny a;
    a.__SetType(nType);
    a.pclGetKind()->SetValue(p);   // the only reference
    a = p->clValeur;
    EXPECT_EQ(a.nGetType(), 16) << nType;
    EXPECT_EQ(std::wstring(static_cast<const CXYString<wchar_t>*>(a.pGetValeur())->pszGet()), L"kept");
  }
  for (u16 nType : {108, 111, 135, 141}) {
    auto* p = new CPorteurMachine;
    p->clValeur = AnyEntier(8, 12);
    CAny a;
    a.__SetType(nType);
    a.pclGetKind()->SetValue(static_cast<IObjetMachine*>(p));   // the only reference
    a = p->clValeur;
    int v = 0;
    EXPECT_EQ(a.nGetINT(&v), 0) << nType;
    EXPECT_EQ(v, 12);
  }
}

}  // namespace
}  // namespace vj
