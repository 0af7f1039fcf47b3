#include "util/any/LiaisonVM.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "tests/support/BibliothequesTest.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

using test::CBibliothequeTest;
using test::CMachineCalculTest;

// Each test starts unbound and leaves the process's binding as it found it.
class LiaisonVM : public testing::Test {
 protected:
  void SetUp() override {
    m_stConversion = gstLiaisonConversion;
    m_stCalcul = gstLiaisonCalcul;
    gstLiaisonConversion = {};
    gstLiaisonCalcul = {};
  }
  void TearDown() override {
    gstLiaisonConversion = m_stConversion;
    gstLiaisonCalcul = m_stCalcul;
  }

  // The 30 function pointers of the calculation binding, in table order.
  static void LitPointeurs(void* (&tab)[30]) {
    static_assert(sizeof(STLiaisonCalcul) - offsetof(STLiaisonCalcul, pfnCanCompare) == sizeof tab);
    std::memcpy(tab, reinterpret_cast<const char*>(&gstLiaisonCalcul) + offsetof(STLiaisonCalcul, pfnCanCompare),
                sizeof tab);
  }
  static bool bConversionVide() {
    const STLiaisonConversion& st = gstLiaisonConversion;
    return st.hVM == nullptr && st.nVersion == 0 && st.nCompatibilite == 0 && st.pfnConversion == nullptr &&
           st.pfnFinConversion == nullptr && st.piFactory == nullptr;
  }
  static bool bCalculVide() {
    void* tab[30];
    LitPointeurs(tab);
    for (void* p : tab) {
      if (p != nullptr) return false;
    }
    return gstLiaisonCalcul.hVM == nullptr && gstLiaisonCalcul.nVersion == 0 && gstLiaisonCalcul.nCompatibilite == 0;
  }

  STLiaisonConversion m_stConversion;
  STLiaisonCalcul m_stCalcul;
};

struct STNumeros {
  int nVersion;
  int nCompatibilite;
  bool bAccepte;
};

TEST_F(LiaisonVM, VersionAndCompatibilityAreCheckedBeforeAnyLookup) {
  void* const hMachine = CMachineCalculTest::s_hMachine();
  ASSERT_NE(hMachine, nullptr);
  const STNumeros tab[] = {{1, 1, false}, {1, 2, false}, {0, 0, false}, {2, 3, false}, {7, 3, false},
                           {2, 1, true},  {2, 2, true},  {3, 0, true},  {2, -1, true}};
  for (const STNumeros& st : tab) {
    SCOPED_TRACE(testing::Message() << st.nVersion << "/" << st.nCompatibilite);
    gstLiaisonConversion = {};
    gstLiaisonCalcul = {};
    EXPECT_EQ(bInitKLConvFromVM(hMachine, st.nVersion, st.nCompatibilite), st.bAccepte);
    EXPECT_EQ(bInitKLCalcFromVM(hMachine, st.nVersion, st.nCompatibilite), st.bAccepte);
    // A library that has every name: a refusal stored nothing, so nothing
    // was looked up.
    EXPECT_EQ(bConversionVide(), !st.bAccepte);
    EXPECT_EQ(bCalculVide(), !st.bAccepte);
  }
}

TEST_F(LiaisonVM, VersionOneIsRefusedAlsoByALibraryWithoutTheNames) {
  const CBibliothequeTest clNu("nu");
  ASSERT_NE(clNu.h(), nullptr);
  EXPECT_FALSE(bInitKLConvFromVM(clNu.h(), 1, 1));
  EXPECT_FALSE(bInitKLCalcFromVM(clNu.h(), 1, 1));
  EXPECT_FALSE(bInitKLConvFromVM(clNu.h(), 2, 1));
  EXPECT_FALSE(bInitKLCalcFromVM(clNu.h(), 2, 1));
  EXPECT_TRUE(bConversionVide());
  EXPECT_TRUE(bCalculVide());
}

TEST_F(LiaisonVM, BindsEveryNameOfTheMachineInOrder) {
  void* const hMachine = CMachineCalculTest::s_hMachine();
  ASSERT_NE(hMachine, nullptr);
  ASSERT_TRUE(bInitKLConvFromVM(hMachine, 2, 1));
  EXPECT_EQ(gstLiaisonConversion.hVM, hMachine);
  EXPECT_EQ(gstLiaisonConversion.nVersion, 2);
  EXPECT_EQ(gstLiaisonConversion.nCompatibilite, 1);
  EXPECT_EQ(reinterpret_cast<void*>(gstLiaisonConversion.pfnConversion),
            dlsym(hMachine, "nConversionDepassementExt"));
  EXPECT_EQ(reinterpret_cast<void*>(gstLiaisonConversion.pfnFinConversion), dlsym(hMachine, "FinConversion"));
  ASSERT_NE(gstLiaisonConversion.piFactory, nullptr);
  EXPECT_EQ(gstLiaisonConversion.piFactory->nGetVersion(), 1);

  ASSERT_TRUE(bInitKLCalcFromVM(hMachine, 2, 2));
  EXPECT_EQ(gstLiaisonCalcul.hVM, hMachine);
  EXPECT_EQ(gstLiaisonCalcul.nVersion, 2);
  EXPECT_EQ(gstLiaisonCalcul.nCompatibilite, 2);
  void* tab[30];
  LitPointeurs(tab);
  for (int i = 0; i < 30; ++i) {
    EXPECT_NE(tab[i], nullptr) << kNomsCalcul[i];
    EXPECT_EQ(tab[i], dlsym(hMachine, kNomsCalcul[i])) << kNomsCalcul[i];
  }
}

TEST_F(LiaisonVM, TheFirstMissingCalculationNameEndsTheBinding) {
  // The partial library lacks "nEgaliteEx", the eighth name.
  const CBibliothequeTest clPartiel("calculpartiel");
  ASSERT_NE(clPartiel.h(), nullptr);
  ASSERT_EQ(dlsym(clPartiel.h(), "nEgaliteEx"), nullptr);
  EXPECT_FALSE(bInitKLCalcFromVM(clPartiel.h(), 2, 1));
  void* tab[30];
  LitPointeurs(tab);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tab[i], dlsym(clPartiel.h(), kNomsCalcul[i])) << kNomsCalcul[i];
  // Found after the missing one, but never looked up.
  for (int i = 7; i < 30; ++i) EXPECT_EQ(tab[i], nullptr) << kNomsCalcul[i];
  ASSERT_NE(dlsym(clPartiel.h(), "nSuperieurEx"), nullptr);
  EXPECT_EQ(gstLiaisonCalcul.hVM, nullptr);
  EXPECT_EQ(gstLiaisonCalcul.nVersion, 0);
}

TEST_F(LiaisonVM, AMissingConversionNameKeepsNothing) {
  // The partial library has "nConversionDepassementExt" and "pQueryProxy"
  // but no "FinConversion".
  const CBibliothequeTest clPartiel("calculpartiel");
  ASSERT_NE(clPartiel.h(), nullptr);
  ASSERT_NE(dlsym(clPartiel.h(), "nConversionDepassementExt"), nullptr);
  EXPECT_FALSE(bInitKLConvFromVM(clPartiel.h(), 2, 1));
  EXPECT_TRUE(bConversionVide());
}

TEST_F(LiaisonVM, TheFactoryIsObject102OfTheMachine) {
  const CBibliothequeTest clNu("nu");   // no pQueryProxy
  const CBibliothequeTest clVM("vm");   // a pQueryProxy that knows no object
  void* const hMachine = CMachineCalculTest::s_hMachine();
  EXPECT_FALSE(bInitFactory(clNu.h()));
  EXPECT_FALSE(bInitFactory(clVM.h()));
  EXPECT_EQ(gstLiaisonConversion.piFactory, nullptr);
  EXPECT_TRUE(bInitFactory(hMachine));
  const auto pfnQueryProxy = reinterpret_cast<void* (*)(int)>(dlsym(hMachine, "pQueryProxy"));
  ASSERT_NE(pfnQueryProxy, nullptr);
  EXPECT_EQ(gstLiaisonConversion.piFactory, pfnQueryProxy(102));
}

TEST_F(LiaisonVM, NoHandleFindsNothing) {
  EXPECT_FALSE(bInitKLConvFromVM(nullptr, 2, 1));
  EXPECT_FALSE(bInitKLCalcFromVM(nullptr, 2, 1));
  EXPECT_FALSE(bInitFactory(nullptr));
  EXPECT_TRUE(bConversionVide());
  EXPECT_TRUE(bCalculVide());
  EXPECT_TRUE(bInitKLConvFromServeur_OBSOLETE(nullptr));
  EXPECT_TRUE(bInitKLCalcFromServeur(nullptr));
}

struct STAppelInit {
  void* h;
  int nVersion;
  int nCompatibilite;
  int nAppels;
};

const STAppelInit& stAppel(void* h, const char* pszNom) {
  const auto pfn = reinterpret_cast<const STAppelInit* (*)()>(dlsym(h, pszNom));
  static const STAppelInit stAucun{};
  return pfn != nullptr ? *pfn() : stAucun;
}

TEST_F(LiaisonVM, TheBindingIsHandedOnWithTheKeptHandleAndNumbers) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  void* const hMachine = clMachine.h();
  // A library holding values: it has both entries.
  const CBibliothequeTest clAutre("liaison");
  const int nConversion = stAppel(clAutre.h(), "TEST_pstAppelConversion").nAppels;
  const int nCalcul = stAppel(clAutre.h(), "TEST_pstAppelCalcul").nAppels;

  EXPECT_TRUE(bInitKLConvFromServeur_OBSOLETE(clAutre.h()));
  const STAppelInit& stConversion = stAppel(clAutre.h(), "TEST_pstAppelConversion");
  EXPECT_EQ(stConversion.nAppels, nConversion + 1);
  EXPECT_EQ(stConversion.h, hMachine);
  EXPECT_EQ(stConversion.nVersion, 2);
  EXPECT_EQ(stConversion.nCompatibilite, 1);

  EXPECT_TRUE(bInitKLCalcFromServeur(clAutre.h()));
  const STAppelInit& stCalcul = stAppel(clAutre.h(), "TEST_pstAppelCalcul");
  EXPECT_EQ(stCalcul.nAppels, nCalcul + 1);
  EXPECT_EQ(stCalcul.h, hMachine);
  EXPECT_EQ(stCalcul.nVersion, 2);
  EXPECT_EQ(stCalcul.nCompatibilite, 1);
}

TEST_F(LiaisonVM, HandingOnGivesTheOtherLibrarysAnswer) {
  // Nothing bound yet: the other library is handed no handle and version 0,
  // which it refuses.
  const CBibliothequeTest clAutre("liaison");
  EXPECT_FALSE(bInitKLConvFromServeur_OBSOLETE(clAutre.h()));
  EXPECT_FALSE(bInitKLCalcFromServeur(clAutre.h()));
  EXPECT_EQ(stAppel(clAutre.h(), "TEST_pstAppelConversion").nVersion, 0);
  EXPECT_EQ(stAppel(clAutre.h(), "TEST_pstAppelCalcul").h, nullptr);
}

TEST_F(LiaisonVM, ALibraryWithoutTheEntriesNeedsNothingHandedOn) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const CBibliothequeTest clNu("nu");
  const CBibliothequeTest clPartiel("calculpartiel");
  for (void* h : {clNu.h(), clPartiel.h()}) {
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(bInitKLConvFromServeur_OBSOLETE(h));
    EXPECT_TRUE(bInitKLCalcFromServeur(h));
  }
}

}  // namespace
}  // namespace vj
