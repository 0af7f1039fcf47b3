// A holder's reference on a class instance lets go as its options say: a
// dynamic reference holds the block only, a plain one keeps the instance
// alive for the language, an owning one ends it whatever else holds it.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class KLClassLiberation : public ::testing::Test {
 protected:
  KLClassLiberation() {
    m_pclClasse = new test::CClasseDeuxMembres(L"Alpha");
    m_pclClasse->m_pstModule = &gstMyModuleInfo0;
    m_pclClasse->AddRef();
  }
  ~KLClassLiberation() override {
    CInstanceClasse::s_PurgeInstance();
    m_pclClasse->Release();
  }
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClasseDeuxMembres* m_pclClasse;
};

TEST_F(KLClassLiberation, EachKindOfReferenceLetsGoItsOwnCounts) {
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(nullptr, 0, nullptr, m_vm.pcl()));
  CInstanceClasse* p = m_vm->pclAlloueInstanceClasse(m_pclClasse);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->nGetCompteTotal(), 1);
  ASSERT_EQ(p->nGetCompteLangage(), 1);
  p->AjouteReference();       // 2, 2
  p->AjouteReferenceFaible();  // 3, 2
  p->AjouteReferenceFaible();  // 4, 2
  const int nTermAvant = m_pclClasse->m_nDestructeurs;
  // Dynamic: the total count only.
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(p, CKLClass::kREFERENCE_DYNAMIQUE, nullptr, m_vm.pcl()));
  EXPECT_EQ(p->nGetCompteTotal(), 3);
  EXPECT_EQ(p->nGetCompteLangage(), 2);
  EXPECT_EQ(p->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  // Owning: the instance ends though the language still holds it.
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(p, CKLClass::kREFERENCE_PROPRIETAIRE, nullptr, m_vm.pcl()));
  EXPECT_EQ(p->nGetCompteTotal(), 2);
  EXPECT_EQ(p->nGetCompteLangage(), 1);
  EXPECT_NE(p->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  EXPECT_EQ(m_pclClasse->m_nDestructeurs, nTermAvant + 1);
  // Plain, the last language reference: an ended instance is not ended
  // again; the block stays for the dynamic reference left.
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(p, 0, nullptr, m_vm.pcl()));
  EXPECT_EQ(m_pclClasse->m_nDestructeurs, nTermAvant + 1);
  EXPECT_EQ(p->nGetCompteTotal(), 1);
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(p, CKLClass::kREFERENCE_DYNAMIQUE, nullptr, m_vm.pcl()));
}

TEST_F(KLClassLiberation, TheLastPlainReferenceEndsTheInstance) {
  CInstanceClasse* p = m_vm->pclAlloueInstanceClasse(m_pclClasse);
  ASSERT_NE(p, nullptr);
  p->AjouteReferenceFaible();  // 2, 1
  const int nTermAvant = m_pclClasse->m_nDestructeurs;
  EXPECT_TRUE(CKLClass::s_bLibereReferenceInstance(p, 0, nullptr, m_vm.pcl()));
  EXPECT_EQ(m_pclClasse->m_nDestructeurs, nTermAvant + 1);
  EXPECT_NE(p->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  EXPECT_EQ(p->nGetCompteTotal(), 1);
  CKLClass::s_bLibereReferenceInstance(p, CKLClass::kREFERENCE_DYNAMIQUE, nullptr, m_vm.pcl());
}

}  // namespace
}  // namespace vj
