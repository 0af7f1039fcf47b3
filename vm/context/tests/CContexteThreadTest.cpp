// The threads of an execution context and their database contexts: a
// thread keeps its context, a child thread gets a copy of its parent's (in
// its copy mode), and a thread's end releases its records.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeQBContextExtended.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CCopieContexteQB.h"
#include "vm/startup/CMainVM.h"
#include "vm/Source/CVM.h"

namespace vj {
namespace {

// A thread whose database component is a marker: the copies made for it
// are given that library.
class CThreadQB final : public CThread {
 public:
  CThreadQB(CThread* pclParent) : CThread(L"", pclParent, CThread::TYPE_UTILISATEUR, 1) {}
  IKLLibrary* vpiGetComposante(int nComposante, CXError*) override {
    return nComposante == kCOMPOSANTE_QB && m_bComposante ? reinterpret_cast<IKLLibrary*>(&m_nMarque) : nullptr;
  }
  IKLLibrary* piMarque() { return reinterpret_cast<IKLLibrary*>(&m_nMarque); }
  bool m_bComposante = true;
  int m_nMarque = 0;
};

class ContexteThread : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CFakeQBContextExtended m_qb{&gstMyModuleInfo0};
  test::CFakeQBManager m_manager;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ContexteThread, AChildThreadGetsACopyOfItsParentsEngineContext) {
  m_env.m_clMain.InitQBManager(&m_manager);
  CContexteExecution& ctx = m_env.m_clContexte;
  CThread parent;
  CThreadQB enfant(&parent);
  enfant.m_nModeCopieQB = CopieContexteQB::MODE_2;
  CExecContexteQB* pclParent = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  {
    CContexteExecution::CContexteThread* pst = ctx.pstNouveauThread_SansSC(&parent, m_vm.pcl());
    pst->pclContexteQB = pclParent;  // the record takes the reference
    ctx.pstNouveauThread_SansSC(&enfant, m_vm.pcl());
  }
  EXPECT_EQ(ctx.pclGetContexteQBContexte(&parent, m_vm.pcl(), &m_clErreur), pclParent);
  CContexteQB* pclEnfant = ctx.pclGetContexteQBContexte(&enfant, m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pclEnfant, nullptr);
  EXPECT_NE(pclEnfant, static_cast<CContexteQB*>(pclParent));
  EXPECT_EQ(m_manager.m_nDernieresOptions, 32);
  ASSERT_EQ(m_manager.m_tabCopies.size(), 1u);
  // The copy was given the thread's database component.
  EXPECT_EQ(m_manager.m_tabCopies[0]->m_piLibrairie, enfant.piMarque());
  // The same thread asks again: the same context.
  EXPECT_EQ(ctx.pclGetContexteQBContexte(&enfant, m_vm.pcl(), &m_clErreur), pclEnfant);
  EXPECT_EQ(m_manager.m_tabCopies.size(), 1u);
  // The child's end releases its copy; a new request makes new records.
  ctx.__LibereContexteThread(&enfant);
  EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&enfant), nullptr);
  EXPECT_EQ(m_manager.m_tabCopies[0]->m_nRefExterne, 0);
  ctx._LibereContexteThread();
  EXPECT_EQ(m_qb.m_nRefExterne, 1);
  EXPECT_EQ(m_qb.piGetContexteAssocieVM(), nullptr);
}

// A copy for a thread that cannot have the database component is given
// back: none comes out and no record keeps it.
TEST_F(ContexteThread, ACopyWithoutTheDatabaseComponentIsGivenBack) {
  m_env.m_clMain.InitQBManager(&m_manager);
  CThread parent;
  CThreadQB enfant(&parent);
  enfant.m_bComposante = false;
  CExecContexteQB* pclSource = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  EXPECT_EQ(enfant.pclCopieContexteQB(pclSource, CopieContexteQB::MODE_1, m_vm.pcl(), &m_clErreur), nullptr);
  ASSERT_EQ(m_manager.m_tabCopies.size(), 1u);
  EXPECT_EQ(m_manager.m_nDernieresOptions, IQBManager::kCOPIE);
  EXPECT_EQ(m_manager.m_tabCopies[0]->m_nRefExterne, 0);
  pclSource->vLibere(m_vm.pcl());
}

// The copy a new thread is owed: nothing to do without a thread; otherwise
// the copy goes into the thread's record and becomes its machine's context.
TEST_F(ContexteThread, TheCopyOwedToANewThreadGoesIntoItsRecordAndItsMachine) {
  m_env.m_clMain.InitQBManager(&m_manager);
  CContexteExecution& ctx = m_env.m_clContexte;
  CThread parent;
  CThreadQB enfant(&parent);
  CExecContexteQB* pclSource = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  CCopieContexteQB clRien;
  EXPECT_TRUE(clRien.bEffectueCopie(m_vm.pcl(), &m_clErreur));
  EXPECT_TRUE(m_manager.m_tabCopies.empty());

  test::CVMTenue machine(CVM::s_pclCreeVM_Thread(m_vm.pcl(), &enfant));
  enfant.m_pclVMPropre = machine.pcl();
  CContexteExecution::CContexteThread* pst = nullptr;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    pst = ctx.pstNouveauThread_SansSC(&enfant, machine.pcl());
  }
  CCopieContexteQB clCopie;
  clCopie.PrepareCopie(&enfant, pst, pclSource, CopieContexteQB::MODE_2);
  ASSERT_TRUE(clCopie.bEffectueCopie(m_vm.pcl(), &m_clErreur));
  ASSERT_EQ(m_manager.m_tabCopies.size(), 1u);
  EXPECT_EQ(m_manager.m_nDernieresOptions, IQBManager::kCOPIE_MODE_2);
  ASSERT_NE(pst->pclContexteQB, nullptr);
  EXPECT_EQ(machine->pclGetContexteQB(), pst->pclContexteQB->vpclGetContexteExec());
  EXPECT_EQ(machine->pclGetContexteQB()->piGetIQBContextExtended(), m_manager.m_tabCopies[0].get());
  EXPECT_EQ(m_manager.m_tabCopies[0]->m_piLibrairie, enfant.piMarque());
  // The thread's end gives the copy back.
  machine->SetContexteQB(nullptr);
  enfant.m_pclVMPropre = nullptr;
  ctx.__LibereContexteThread(&enfant);
  EXPECT_EQ(m_manager.m_tabCopies[0]->m_nRefExterne, 0);
  pclSource->vLibere(m_vm.pcl());
}

}  // namespace
}  // namespace vj
