// The machine pool of a database server: one machine per client thread,
// recycled at the thread's end and reused by the next thread.
#include "vm/startup/CManagerVMServeurQB.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteElement.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

class ManagerVMServeurQB : public ::testing::Test {
 protected:
  test::CEnvironnementVM m_env;
  CManagerVMServeurQB m_cl;
};

TEST_F(ManagerVMServeurQB, TwoAttachesOnOneThreadGiveOneMachineCountedOnce) {
  EXPECT_EQ(7, m_cl.nGetVersion());
  EXPECT_EQ(6, m_cl.nGetCompatSince());
  IVM* piPremier = nullptr;
  std::thread t([&] {
    IVM* pi1 = m_cl.piInitThreadClient(nullptr, 0);
    IVM* pi2 = m_cl.piInitThreadClient(nullptr, 0);
    ASSERT_NE(nullptr, pi1);
    EXPECT_EQ(pi1, pi2);
    EXPECT_EQ(1, m_cl.nGetNbUtilise());
    EXPECT_EQ(pi1, m_cl.piGetThreadCourantClient());
    auto* pclVM = static_cast<CVM*>(pi1);
    EXPECT_EQ(CThread::TYPE_SERVEUR, pclVM->pclGetThread()->eGetType());
    EXPECT_EQ(TYPEVM_THREAD_QB, pclVM->eGetTypeVM());
    m_cl.TermThread(pi1);
    EXPECT_EQ(nullptr, m_cl.piGetThreadCourantClient());
    EXPECT_EQ(nullptr, pclVM->pGetContexteVM());
    piPremier = pi1;
  });
  t.join();
  EXPECT_EQ(0, m_cl.nGetNbUtilise());
  EXPECT_EQ(1, m_cl.nGetNbPool());
  // The next thread reuses it.
  std::thread t2([&] {
    EXPECT_EQ(piPremier, m_cl.piInitThreadClient(nullptr, 0));
    m_cl.TermThreadCourantClient();
    m_cl.TermThreadCourantClient();  // no language thread object any more: nothing
  });
  t2.join();
  EXPECT_EQ(1, m_cl.nGetPic());
  EXPECT_EQ(1, m_cl.nGetNbPool());
}

TEST_F(ManagerVMServeurQB, ThePeakKeepsTheHighestCountAndACallersContextIsCopied) {
  test::CVMTenue projet(m_env.pclCreeProjet());
  IVM* pi1 = nullptr;
  IVM* pi2 = nullptr;
  // Each thread ends its own per-thread state: a thread that ends with it
  // would leave its pools as the process's for every later test.
  std::thread t1([&] {
    pi1 = m_cl.piInitThreadClient(projet.pcl(), 0);
    CMainVM::s_TermThread();
  });
  t1.join();
  std::thread t2([&] {
    pi2 = m_cl.piInitThreadClient(nullptr, 0);
    CMainVM::s_TermThread();
  });
  t2.join();
  ASSERT_NE(pi1, pi2);
  EXPECT_EQ(2, m_cl.nGetNbUtilise());
  auto* pclVM1 = static_cast<CVM*>(pi1);
  ASSERT_NE(nullptr, pclVM1->pGetContexteVM());
  EXPECT_EQ(projet->pGetContexteVM()->m_pclEnsemble, pclVM1->pGetContexteVM()->m_pclEnsemble);
  EXPECT_EQ(projet->pGetContexteVM()->m_pclContexteExecution, pclVM1->pGetContexteVM()->m_pclContexteExecution);
  // Recycled from any thread: the thread records were set on theirs.
  std::thread t3([&] {
    m_cl.TermThread(pi1);
    m_cl.TermThread(pi2);
  });
  t3.join();
  EXPECT_EQ(0, m_cl.nGetNbUtilise());
  EXPECT_EQ(2, m_cl.nGetPic());
  EXPECT_EQ(2, m_cl.nGetNbPool());
}

TEST_F(ManagerVMServeurQB, AMachineThatIsNotTheServersIsLeftAlone) {
  test::CVMTenue projet(m_env.pclCreeProjet());
  m_cl.TermThread(projet.pcl());
  m_cl.TermThread(nullptr);
  EXPECT_EQ(0, m_cl.nGetNbPool());
  EXPECT_EQ(nullptr, m_cl.bInitialiseVMServeurQB(nullptr, nullptr) ? &m_cl : nullptr);
  EXPECT_EQ(0, m_cl.eMiseAJourPossibleElement(L"x", nullptr));
}

}  // namespace
}  // namespace vj
