// A parameter of a frame's named-parameter collection seen as a value
// object: its copy stands for the same parameter of the same collection.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class ObjetParamNom : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(ObjetParamNom, ACopyStandsForTheSameParameter) {
  // a = 4 gathered at run time, then the parameter a as an object.
  test::CProgrammeAsm p(
      " PushInt 4\n InstructionSpecial b:0x5B d:0 a:\"A\" a:\"a\"\n"
      " InstructionSpecial b:0x5C d:0 a:\"A\" a:\"a\"\n Return",
      600, "nommes=1");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  CSLevel& clObjet = p.clResultat();
  ASSERT_EQ(clObjet.wGetTypeMasque(), CTypeCommun::kTYPE_OBJET);
  auto* pcl = static_cast<CGeneriqueObjet*>(clObjet.pGetPointeur());
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_NE(pclCopie, pcl);
  EXPECT_STREQ(pclCopie->vpszGetName(), L"a");
  EXPECT_EQ(pclCopie->eGetType(), 38);
  EXPECT_EQ(pclCopie->vwGetFullType(m_vm.pcl()), 74);
  // The frame has ended: its collection is gone. The copy answers as the
  // first object does, in the machine's error, not the caller's.
  for (CGeneriqueObjet* pclObjet : {pcl, pclCopie}) {
    m_vm->pclGetErreur()->RAZ();
    CSLevel cl;
    CXError clErreurAppelant{&gstMyModuleInfo0};
    EXPECT_FALSE(pclObjet->vbEmpile(&cl, m_vm.pcl(), &clErreurAppelant, 0));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1202u);
    EXPECT_EQ(clErreurAppelant.nGetUserErrorCode(), 0u);
    cl.Purge(m_vm.pcl());
  }
  // Assigning still answers true (the collection is made again for the
  // frame's slot) and takes the slot's value.
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<i32>(3);
  EXPECT_TRUE(pclCopie->vbAffecte(&clValeur, m_vm.pcl(), m_vm->pclGetErreur(), 0));
  EXPECT_EQ(clValeur.wGetType(), 0);
  CSLevel clLu;
  ASSERT_TRUE(pcl->vbEmpile(&clLu, m_vm.pcl(), m_vm->pclGetErreur(), 0));
  EXPECT_EQ(clLu.Lit<i32>(), 3);
  clLu.Purge(m_vm.pcl());
  pclCopie->vRelease();
}

}  // namespace
}  // namespace vj
