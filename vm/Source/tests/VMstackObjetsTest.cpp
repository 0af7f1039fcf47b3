// The slot services that need a running machine: the top slot popped as a
// dynamic value (converted to a wanted type first), and a user critical
// section named by a string entered and left.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CVMTenue;

class VMstackObjets : public ::testing::Test {
 protected:
  void EmpileEntier(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<u64>(0);
    pcl->Ecrit<i32>(n);
  }
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(VMstackObjets, TheTopSlotIsPoppedAsADynamicValue) {
  const int nAvant = m_vm->nGetNbNiveaux();
  EmpileEntier(7);
  CAny clValeur;
  ASSERT_TRUE(m_vm->bPopObjetOuValeurAny(clValeur, nullptr, 0));
  EXPECT_EQ(clValeur.nGetTypeCode(), 8);
  EXPECT_EQ(test::Lit<i32>(clValeur), 7);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
  // Converted first to the wanted type.
  EmpileEntier(9);
  const CTypeCommun clI8(9);
  CAny clLong;
  ASSERT_TRUE(m_vm->bPopObjetOuValeurAny(clLong, &clI8, 0));
  EXPECT_EQ(clLong.nGetTypeCode(), 9);
  EXPECT_EQ(test::Lit<i64>(clLong), 9);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
}

TEST_F(VMstackObjets, AStringNamesAUserCriticalSection) {
  CSLevel cl;
  cl.Push_CodePage(L"SECTION", false, 1252);
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_TRUE(cl.bOperationSectionCritique(0, m_vm.pcl(), &clErreur)) << clErreur.nGetUserErrorCode();
  EXPECT_TRUE(cl.bOperationSectionCritique(1, m_vm.pcl(), &clErreur)) << clErreur.nGetUserErrorCode();
  cl.Purge(m_vm.pcl());
  cl.__Vide();
}

}  // namespace
}  // namespace vj
