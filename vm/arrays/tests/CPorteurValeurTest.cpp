// A dynamic value that carries a value (kind 50): the carried dynamic array
// read through the machine's value services and pushed as the array; taken
// out and released when the value ends or is assigned over; the Type
// property is the carried type word; other carriers and other objects are
// left alone.
#include "vm/arrays/CPorteurValeur.h"

#include <gtest/gtest.h>

#include <new>

#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CPorteurValeurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclServicesAvant = gpclServicesValeur;
    gpclServicesValeur = &gclServicesValeurVM;
    m_pclTableau = new CObjetTableau();
    m_pclTableau->AddRef();  // the test's reference
    m_pclTableau->vSetType(8);
  }
  void TearDown() override {
    m_pclTableau->vRelease();
    gpclServicesValeur = m_pclServicesAvant;
  }
  // A dynamic value holding a new carrier of the test's array (one more
  // reference on it, the carrier's) under that type word.
  CAny AnyPorteur(u16 wType) {
    m_pclTableau->AddRef();
    auto* pcl = new CPorteurValeur(wType, m_pclTableau);
    CAny a = test::AnyNatif(50, static_cast<CVJUnknown*>(pcl));  // the value's reference
    return a;
  }
  i32 nCompteur() const { return m_pclTableau->nGetCompteur(); }

  CServicesValeur* m_pclServicesAvant = nullptr;
  CObjetTableau* m_pclTableau = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CPorteurValeurTest, TheServicesReadACarriedArrayAndReleaseItWhenTheValueIsEmptied) {
  CServicesValeur& s = *gpclServicesValeur;
  {
    CAny a = AnyPorteur(CTypeCommun::kTYPE_TABLEAU_DYN);
    EXPECT_EQ(nCompteur(), 2);
    EXPECT_EQ(s.vpGetTableauPorteur(a), m_pclTableau);
    EXPECT_EQ(nCompteur(), 2) << "read without a reference";
    CPorteurValeur* pcl = CPorteurValeur::s_pclDepuis(a);
    ASSERT_NE(pcl, nullptr);
    pcl->dwAddRef();  // kept past the value, to see it emptied
    ASSERT_TRUE(s.vbLibereTableauPorteur(a, nullptr));
    EXPECT_EQ(a.nGetType(), 0) << "the value is emptied";
    EXPECT_EQ(nCompteur(), 1) << "the carrier's reference is released";
    EXPECT_EQ(pcl->pGetValeur(), nullptr);
    EXPECT_FALSE(s.vbLibereTableauPorteur(a, nullptr));
    pcl->dwRelease();
  }
  // A carrier that ends still carrying the array releases it.
  { CAny a = AnyPorteur(CTypeCommun::kTYPE_TABLEAU_DYN | 0x100); }
  EXPECT_EQ(nCompteur(), 1);
}

TEST_F(CPorteurValeurTest, OtherCarriersAndOtherObjectsAreLeftAlone) {
  CServicesValeur& s = *gpclServicesValeur;
  // A carrier of another type, and one that carries nothing.
  for (u16 wType : {u16{8}, u16{0}}) {
    CAny a = test::AnyNatif(50, static_cast<CVJUnknown*>(new CPorteurValeur(wType, &m_clErreur)));
    EXPECT_EQ(s.vpGetTableauPorteur(a), nullptr) << wType;
    EXPECT_FALSE(s.vbLibereTableauPorteur(a, nullptr)) << wType;
    EXPECT_EQ(a.nGetType(), 50) << wType;
  }
  // A counted object that is no carrier; an integer.
  class CObjetCompte : public CVJUnknown {};
  CAny b = test::AnyNatif(50, static_cast<CVJUnknown*>(new CObjetCompte()));
  EXPECT_EQ(CPorteurValeur::s_pclDepuis(b), nullptr);
  EXPECT_FALSE(s.vbLibereTableauPorteur(b, nullptr));
  CAny c = test::AnyEntier(8, 5);
  EXPECT_EQ(s.vpGetTableauPorteur(c), nullptr);
  EXPECT_EQ(nCompteur(), 1);
}

// Through a variable of the dynamic type: pushed, the carried array is the
// array itself; its Type is the carried type word's base type; its end
// releases the array.
TEST_F(CPorteurValeurTest, AVariableOfTheDynamicTypePushesTypesAndEndsTheCarriedArray) {
  alignas(8) unsigned char aby[sizeof(CAny)] = {};
  auto* pclAny = new (aby) CAny(AnyPorteur(CTypeCommun::kTYPE_TABLEAU_DYN));
  EXPECT_EQ(nCompteur(), 2);
  const CTypeCommun clType(31);
  {
    CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, aby, nullptr, nullptr, 0);
    CSLevel cl;
    ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
    EXPECT_EQ(cl.wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN);
    EXPECT_EQ(cl.pGetPointeur(), m_pclTableau);
    cl.PurgeEtVide(nullptr);
    ASSERT_TRUE(pcl->vbSetProperty(20, &m_clErreur));
    CSLevel clType20;
    ASSERT_TRUE(pcl->vbEmpile(&clType20, nullptr, &m_clErreur, 0));
    EXPECT_EQ(clType20.wGetType(), 8);
    EXPECT_EQ(clType20.Lit<i32>(), CTypeCommun::kTYPE_TABLEAU_DYN & 0xFF);
    pcl->vRelease();
  }
  EXPECT_EQ(nCompteur(), 2) << "pushing and reading leave the carrier its reference";
  CMemoireKL::TermMemoire(aby, clType, nullptr, 0, 0, nullptr);
  EXPECT_EQ(nCompteur(), 1);
  EXPECT_EQ(pclAny->nGetType(), 0);
  pclAny->~CAny();
}

}  // namespace
}  // namespace vj
