// The machine's own dynamic values convert and compute as the machine does:
// the bindings its start fills, and the utility library's casts and
// operators called inside the machine giving the machine's own answers.
#include "vm/module/LiaisonCalculMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAnyOperateurs.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/module/ModuleBase0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {
namespace {

using test::AnyEntier32;
using test::AnyNatif;
using test::AnyTexte;

CAny AnyReel(double d) { return AnyNatif(12, &d); }

// The bindings of this library saved, emptied for the test, and put back.
class LiaisonCalculMachine : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_stAvant = gstLiaisonCalcul;
    m_stConversionAvant = gstLiaisonConversion;
    gstLiaisonCalcul = {};
    gstLiaisonConversion = {};
  }
  void TearDown() override {
    gstLiaisonCalcul = m_stAvant;
    gstLiaisonConversion = m_stConversionAvant;
    CTestAllocateurCompte::TearDown();
  }
  // An integer cast to a text, as the machine converts it.
  static void VerifieConversion() {
    CAny cl = AnyEntier32(-42);
    ASSERT_EQ(cl.__nCastTo(16, nullptr, 0), 0);
    ASSERT_EQ(cl.nGetTypeCode(), 16);
    EXPECT_STREQ(test::ChaineW(cl).pszGet(), L"-42");
  }
  // 7.5 / 2 through the dynamic values, checked against the machine's own
  // division of the same raw values.
  static void VerifieDivision() {
    const double dG = 7.5;
    const i32 nD = 2;
    alignas(8) unsigned char ab[kTAILLE_RESULTAT_VM] = {};
    u16 nType = 0;
    const int nAttendu = nDivisionEx(&dG, 12, &nD, 8, ab, &nType, 0, nullptr);
    ASSERT_LT(nAttendu, 100);
    CAny clResultat;
    EXPECT_EQ(nDivise(AnyReel(dG), AnyEntier32(nD), &clResultat, 0), nAttendu);
    ASSERT_EQ(clResultat.nGetTypeCode(), nType & 0xFF);
    ASSERT_EQ(nType & 0xFF, 12);
    EXPECT_EQ(test::Lit<double>(clResultat), 3.75);
    EXPECT_EQ(std::memcmp(clResultat.pGetValeur(), ab, sizeof(double)), 0);
  }
  STLiaisonCalcul m_stAvant;
  STLiaisonConversion m_stConversionAvant;
};

TEST_F(LiaisonCalculMachine, WithoutTheBindingAnOperatorDoesNothing) {
  CAny clResultat = AnyEntier32(9);
  EXPECT_EQ(nAjoute(AnyEntier32(1), AnyEntier32(2), &clResultat, 0), 105);
  EXPECT_EQ(test::Lit<i32>(clResultat), 9);
  EXPECT_EQ(clResultat.__nCastTo(16, nullptr, 0), 105);
  EXPECT_EQ(clResultat.nGetTypeCode(), 8);
}

TEST_F(LiaisonCalculMachine, AValueConvertsAsTheMachineConverts) {
  LieConversionMachine(nullptr);
  EXPECT_EQ(gstLiaisonConversion.piFactory, gpiVMFactory);
  VerifieConversion();
}

TEST_F(LiaisonCalculMachine, TheTableHoldsEveryFunctionOfTheMachine) {
  const STLiaisonCalcul st = stLiaisonCalculMachine(reinterpret_cast<void*>(0x10));
  EXPECT_EQ(st.hVM, reinterpret_cast<void*>(0x10));
  EXPECT_EQ(st.nVersion, 2);
  EXPECT_EQ(st.nCompatibilite, 1);
  void* tab[std::size(kNomsCalcul)];
  std::memcpy(tab, reinterpret_cast<const char*>(&st) + offsetof(STLiaisonCalcul, pfnCanCompare), sizeof(tab));
  for (std::size_t i = 0; i < std::size(tab); ++i) EXPECT_NE(tab[i], nullptr) << kNomsCalcul[i];
  EXPECT_EQ(st.pfnDivision, &nDivisionEx);
  EXPECT_EQ(st.pfnAjouteType, &wAjouteEx);
}

TEST_F(LiaisonCalculMachine, AnOperatorGivesTheMachinesAnswer) {
  LieCalculMachine(nullptr);
  VerifieDivision();
  CAny clSomme;
  ASSERT_EQ(nAjoute(AnyEntier32(40), AnyEntier32(2), &clSomme, 0), 0);
  EXPECT_EQ(test::Lit<i32>(clSomme), 42);
  CAny clTexte;
  ASSERT_LT(nAjoute(AnyTexte(L"Bon"), AnyTexte(L"jour"), &clTexte, 0), 100);
  EXPECT_STREQ(test::ChaineW(clTexte).pszGet(), L"Bonjour");
}

// Each matching operator reaches its own kind of match: for every pair the
// dynamic values' answer is the machine's.
TEST_F(LiaisonCalculMachine, EachMatchingOperatorIsItsOwnMatch) {
  LieCalculMachine(nullptr);
  using PFN_Test = int (*)(const CAny&, const CAny&, signed char*, unsigned int);
  const struct {
    PFN_Test pfn;
    eCorrespondance e;
  } tabCas[] = {
      {&nCommencePar, CORRESPOND_COMMENCE},
      {&nCommenceParSouple, CORRESPOND_COMMENCE_SOUPLE},
      {&nCommenceParTresSouple, CORRESPOND_COMMENCE_TRES_SOUPLE},
      {&nContient, CORRESPOND_CONTIENT},
      {&nContientSouple, CORRESPOND_CONTIENT_SOUPLE},
      {&nContientTresSouple, CORRESPOND_CONTIENT_TRES_SOUPLE},
      {&nTerminePar, CORRESPOND_TERMINE},
      {&nTermineParSouple, CORRESPOND_TERMINE_SOUPLE},
      {&nTermineParTresSouple, CORRESPOND_TERMINE_TRES_SOUPLE},
      {&nSoupleEgal, CORRESPOND_SOUPLE_EGAL},
      {&nPresqueEgal, CORRESPOND_PRESQUE_EGAL},
  };
  const wchar_t* tabPaires[][2] = {{L"Bonjour", L"Bon"},  {L"Bonjour", L"jour"},     {L"Bonjour", L"BON"},
                                   {L"Bonjour", L"OUR"},  {L"Bonjour", L"njo"},      {L"Bonjour", L"bonjour"},
                                   {L"Bonjour", L"NJO"},  {L"Bon jour", L"bonjour"}, {L"Été", L"ete"}};
  for (const auto& c : tabCas) {
    for (const auto& p : tabPaires) {
      const CXYString<wchar_t> sG(p[0]);
      const CXYString<wchar_t> sD(p[1]);
      signed char bAttendu = -1;
      const int nAttendu = nCorrespondanceEx(c.e, &sG, 16, &sD, 16, &bAttendu, 0, nullptr);
      signed char b = -1;
      EXPECT_EQ(c.pfn(AnyTexte(sG), AnyTexte(sD), &b, 0), nAttendu) << c.e << " " << p[1];
      EXPECT_EQ(b, bAttendu) << c.e << " " << p[0] << " " << p[1];
    }
  }
}

// The library's start binds its own values; its end leaves the binding.
TEST_F(LiaisonCalculMachine, TheLibrarysStartBindsItsOwnValues) {
  // What the start installs for the process and leaves after the end (the
  // value services, the calling thread's pools) goes back with the test.
  CServicesValeur* const pclServicesAvant = gpclServicesValeur;
  const bool bPoolsAvant = CRecyclageThread::s_pstGetRecycleurThread() != nullptr;
  ASSERT_TRUE(gstModuleBase0.pfnInitLibrary(nullptr));
  EXPECT_EQ(gstLiaisonCalcul.nVersion, 2);
  EXPECT_EQ(gstLiaisonConversion.nVersion, 2);
  VerifieDivision();
  VerifieConversion();
  gstModuleBase0.pfnTermLibrary();
  if (!bPoolsAvant) CMainVM::s_TermThread();
  gpclServicesValeur = pclServicesAvant;
}

}  // namespace
}  // namespace vj
