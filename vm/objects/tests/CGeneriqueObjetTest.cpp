// The defaults of the root value object: the user errors of what an object
// cannot do, the increments over read and write, the null test through the
// push, the counted bases and the components' view.
#include "vm/objects/CGeneriqueObjet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTest;

class CGeneriqueObjetTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    if (m_pcl != nullptr) m_pcl->vRelease();
    EXPECT_EQ(CObjetTest::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  CObjetTest& Objet(u16 wType, double d = 0) {
    m_pcl = new CObjetTest();
    m_pcl->m_pstModule = &gstMyModuleInfo0;
    m_pcl->m_clValeur.SetTypeSimple(wType, false);
    if (wType == 12) m_pcl->m_clValeur.Ecrit<double>(d);
    if (wType == 8) m_pcl->m_clValeur.Ecrit<i32>(static_cast<i32>(d));
    return *m_pcl;
  }

  CObjetTest* m_pcl = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CGeneriqueObjetTest, RootDefaultsFailWithTheirErrors) {
  CObjetTest& o = Objet(8);
  o.m_bEmpile = false;
  o.m_bAffecte = false;
  CSLevel cl;
  struct {
    bool (*pfn)(CObjetTest&, CSLevel*, CXError*);
    unsigned int nErreur;
  } cas[] = {
      {[](CObjetTest& p, CSLevel* n, CXError* e) { return p.vbAffecte(n, nullptr, e, 0); }, 1149},
      {[](CObjetTest& p, CSLevel* n, CXError* e) { return p.vbEmpile(n, nullptr, e, 0); }, 1150},
      {[](CObjetTest& p, CSLevel* n, CXError* e) { return p.vbForceCopie(n, nullptr, e); }, 1149},
      {[](CObjetTest& p, CSLevel* n, CXError* e) { return p.vbReferenceElement(n, nullptr, e); }, 1149},
      {[](CObjetTest& p, CSLevel*, CXError* e) { return p.vbSetProperty(3, e); }, 1056},
      {[](CObjetTest& p, CSLevel*, CXError* e) { return p.vbIncremente(nullptr, e); }, 1014},
      {[](CObjetTest& p, CSLevel*, CXError* e) { return p.vbDecremente(nullptr, e); }, 1013},
      {[](CObjetTest& p, CSLevel*, CXError* e) { return p.vbAffecteFormat(nullptr, 0, L"JSON", nullptr, e); }, 2603},
      {[](CObjetTest& p, CSLevel*, CXError* e) { return p.vbRecupereBIN(nullptr, nullptr, nullptr, e); }, 2604},
  };
  for (const auto& c : cas) {
    m_clErreur.RAZ();
    EXPECT_FALSE(c.pfn(o, &cl, &m_clErreur));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), c.nErreur);
  }
  // Through the components' face, without a machine.
  m_clErreur.RAZ();
  EXPECT_FALSE(o.bAffecte(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  EXPECT_FALSE(o.bEmpile(&cl, nullptr, nullptr));  // no error object: nothing recorded
  EXPECT_EQ(o.vnGetVersionIVariableExterne(), 1);
  EXPECT_EQ(o.veExtraitValeur(), CGeneriqueObjet::kVE_NON_OFFERT);
  EXPECT_EQ(o.vnGetTypeChamp(), -1);
  EXPECT_STREQ(o.vpszGetName(), L"");
}

TEST_F(CGeneriqueObjetTest, IncrementReadsAddsAndWritesBack) {
  CObjetTest& o = Objet(8, 41);
  ASSERT_TRUE(o.vbIncremente(nullptr, &m_clErreur));
  EXPECT_EQ(o.m_clValeur.Lit<i32>(), 42);
  ASSERT_TRUE(o.vbDecremente(nullptr, &m_clErreur));
  ASSERT_TRUE(o.vbDecremente(nullptr, &m_clErreur));
  EXPECT_EQ(o.m_clValeur.Lit<i32>(), 40);
  // A write refused with another error keeps that error.
  o.m_nErreurAffecte = 1151;
  m_clErreur.RAZ();
  EXPECT_FALSE(o.vbIncremente(nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1151u);
  // A write refused as an assignment becomes 1014.
  o.m_nErreurAffecte = 1149;
  EXPECT_FALSE(o.vbIncremente(nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1014u);
}

TEST_F(CGeneriqueObjetTest, AssignmentOfADynamicValueRecordsAConversionErrorOnlyWhenNoneWas) {
  CObjetTest& o = Objet(8);
  CAny v;
  v.__SetType(12);
  o.m_nErreurAffecte = ~0u;  // fails without a word
  EXPECT_FALSE(o.vbAffecteAny(v, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"99"), std::wstring::npos);
  o.m_nErreurAffecte = 1149;
  m_clErreur.RAZ();
  EXPECT_FALSE(o.vbAffecteAny(v, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  o.m_nErreurAffecte = 0;
  EXPECT_TRUE(o.vbAffecteValeurAny(v, nullptr, nullptr, &m_clErreur));
  EXPECT_EQ(o.m_clValeur.wGetType(), 12);
}

TEST_F(CGeneriqueObjetTest, NullTestThroughThePush) {
  struct {
    u16 wType;
    double d;
    signed char bNull;
  } cas[] = {{12, 0.0, 1}, {12, std::numeric_limits<double>::quiet_NaN(), 0}, {12, 2.5, 0}, {8, 0, 1}, {8, 3, 0}};
  for (const auto& c : cas) {
    CObjetTest& o = Objet(c.wType, c.d);
    signed char bNull = -1;
    EXPECT_TRUE(o.vbIsNull(bNull, nullptr, &m_clErreur));
    EXPECT_EQ(bNull, c.bNull) << c.wType << " " << c.d;
    m_pcl->vRelease();
    m_pcl = nullptr;
  }
  // A value that cannot be pushed: not null, and the test fails.
  CObjetTest& o = Objet(8);
  o.m_bEmpile = false;
  signed char bNull = -1;
  EXPECT_FALSE(o.vbIsNull(bNull, nullptr, &m_clErreur));
  EXPECT_EQ(bNull, 0);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
}

TEST_F(CGeneriqueObjetTest, DelegationThroughThePushedValue) {
  CObjetTest& o = Objet(8, 7);
  CAny v;
  ASSERT_TRUE(o.vbEmpileAny(v, 0, nullptr, &m_clErreur));
  int n = 0;
  EXPECT_EQ(v.nGetINT(&n), 0);
  EXPECT_EQ(n, 7);
  CTString clNom;
  o.vRemplitNomType(clNom, nullptr, nullptr);
  EXPECT_STREQ(clNom.pszGet(), L"4-byte integer");
  EXPECT_EQ(o.vnGetSize(nullptr, nullptr), 4);
  m_clErreur.RAZ();
  EXPECT_FALSE(o.vbRAZMemoire(0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1162u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"4-byte integer"), std::wstring::npos);
  EXPECT_EQ(o.veOperationSectionCritique(EOperationSectionCritique::ENTRE, nullptr, &m_clErreur), 2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1208u);
  alignas(8) unsigned char abyInfo[64] = {};  // a walk record the default never reads
  EXPECT_EQ(o.vpclCreePourTout(*reinterpret_cast<STInfoInitParcours*>(abyInfo), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1132u);
}

TEST_F(CGeneriqueObjetTest, CopiesAndPropertiesShareTheObject) {
  CObjetTest& o = Objet(8);
  CGeneriqueObjet* pclCopie = o.vpiCopie();
  EXPECT_EQ(pclCopie, &o);
  EXPECT_EQ(o.nGetCompteur(), 2);
  pclCopie->vRelease();
  // A property the object cannot stand for: the copy is given back.
  EXPECT_EQ(o.vpclCreeProprieteIndice(5, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(o.nGetCompteur(), 1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1056u);
}

TEST_F(CGeneriqueObjetTest, ComponentViewIsKeptAndCountsTheObject) {
  CObjetTest& o = Objet(8);
  CKLVariable* v1 = o.vpclGetKLVariable(nullptr);
  CKLVariable* v2 = o.vpclGetKLVariable(nullptr);
  EXPECT_EQ(v1, v2);
  EXPECT_EQ(o.nGetCompteur(), 3);
  EXPECT_EQ(v1->pclGetObjet(), &o);
  // The second call's reference goes back; cutting the view off gives back
  // the view's own reference: the creator's remains.
  o.vRelease();
  o._CoupeLien();
  EXPECT_EQ(o.nGetCompteur(), 1);
  // An autonomous view takes the reference its owning mark stands for, so
  // that its first release gives back one that was taken.
  CKLVariable* pclAutonome = o.vpclGetKLVariableAutonome(nullptr);
  EXPECT_EQ(pclAutonome->nGetCompteur(), 0);
  EXPECT_EQ(o.nGetCompteur(), 2);
  pclAutonome->AddRef();
  pclAutonome->Release();
  EXPECT_EQ(o.nGetCompteur(), 1);
}

}  // namespace
}  // namespace vj
