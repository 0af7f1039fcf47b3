// The threads of an execution context and their database contexts: a
// thread keeps its context, a child thread gets a copy of its parent's (in
// its copy mode), and a thread's end releases its records.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeQBContextExtended.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/context/CContexteQB.h"

namespace vj {
namespace {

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
  CThread enfant(L"", &parent, CThread::TYPE_UTILISATEUR, 1);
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

}  // namespace
}  // namespace vj
