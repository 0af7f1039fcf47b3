// Items of data source variables: fetched again under the variable's new
// source name once the variable is bound to another source, and the
// availability check.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeItemData.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CRubrique.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CRubriqueSDDTest : public test::CTestMachineCalcul {
 protected:
  test::CEnvironnementVM m_env;
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
  test::CFakeContexteItems m_clContexte;
};

TEST_F(CRubriqueSDDTest, SuitLaSourceDeSaVariable) {
  test::CFakeItemData rubA(8, 1);
  test::CFakeItemData rubB(8, 1);
  rubA.m_tabValeurs[0] = test::AnyEntier(8, 1);
  rubB.m_tabValeurs[0] = test::AnyEntier(8, 2);
  m_clContexte.Ajoute(L"REQ_B", L"ID", &rubB);
  // The data source variable: its value names the source, its element
  // index word counts the new sources.
  CXYString<wchar_t> sSource(L"REQ_B");
  unsigned char aby[8];
  std::memcpy(aby, &sSource, sizeof aby);
  auto* pclVariable = new CVariable(0, CTypeCommun::TypeDSTRW, aby, nullptr, nullptr);
  pclVariable->SetIndiceElement(1);
  auto* pcl = new CRubriqueSDD(&rubA, pclVariable, L"REQ_A", L"ID", &m_clContexte);
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, &m_clErreur), 0);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 1);
  EXPECT_EQ(m_clContexte.m_nRecherches, 0);

  pclVariable->SetIndiceElement(2);  // bound to another source
  EXPECT_EQ(pcl->veVerifieDisponibilite(nullptr, &m_clErreur), 1);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 2);
  EXPECT_STREQ(pcl->pszGetFichier(), L"REQ_B");
  EXPECT_EQ(rubA.m_nRefExterne, 1);
  EXPECT_EQ(rubB.m_nRefExterne, 2);

  // The new source lacks the item: 2.
  m_clContexte.m_tabItems.clear();
  rubB.m_bDisponible = false;
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, &m_clErreur), 2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1022u);
  pcl->vRelease();
  pclVariable->vRelease();
}

}  // namespace
}  // namespace vj
