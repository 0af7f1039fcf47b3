// Work handed to the main thread: queued tasks run in order, one per wake-up;
// the thread form is dropped when posted from the main thread; a
// cross-thread request that cannot reach a main thread fails at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/FakeParallelTask.h"
#include "tests/support/IHMSansFenetre.h"
#include "vm/Source/CExecuteCrossThread.h"
#include "vm/Source/CVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
namespace {

class ActionThreadPrincipal : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclAvant = gpclMainVM;
    m_pclMain = std::make_unique<CMainVM>();
    gpclMainVM = m_pclMain.get();
  }
  void TearDown() override {
    m_pclMain.reset();
    gpclMainVM = m_pclAvant;
  }
  CMainVM* m_pclAvant = nullptr;
  std::unique_ptr<CMainVM> m_pclMain;
};

TEST_F(ActionThreadPrincipal, TwoQueuedTasksRunInOrderOnePerWakeUp) {
  test::CComposanteIHM clIHM;
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  std::vector<int> tabJournal;
  test::CFakeParallelTask cl1(1, &tabJournal), cl2(2, &tabJournal);
  m_pclMain->DeclencheActionThreadPrincipal(&cl1);
  m_pclMain->DeclencheActionThreadPrincipal(&cl2);
  // Two wake-ups, each (4, 0), before the main thread runs anything.
  const auto tab = clIHM.tabActions();
  ASSERT_EQ(tab.size(), 2u);
  for (const auto& st : tab) {
    EXPECT_EQ(st.first, CMainVM::kACTION_FILE);
    EXPECT_EQ(st.second, nullptr);
  }
  EXPECT_TRUE(tabJournal.empty());
  EXPECT_EQ(m_pclMain->nGetNbActionThreadPrincipal(), 2u);
  // The first wake-up runs the first task only.
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_FILE, nullptr);
  EXPECT_EQ(tabJournal, (std::vector<int>{1}));
  EXPECT_EQ(cl1.m_pclThreadVu, m_pclMain->pclGetThreadPrincipal());
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_FILE, nullptr);
  EXPECT_EQ(tabJournal, (std::vector<int>{1, 2}));
  // A wake-up that finds the queue empty does nothing.
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_FILE, nullptr);
  EXPECT_EQ(tabJournal, (std::vector<int>{1, 2}));
  EXPECT_EQ(cl1.m_nExecutions, 1);
  EXPECT_EQ(cl2.m_nExecutions, 1);
}

TEST_F(ActionThreadPrincipal, ThreadFormFromMainThreadIsDroppedTaskFormAlwaysQueues) {
  test::CComposanteIHM clIHM;
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  CThread* pclPrincipal = m_pclMain->pclGetThreadPrincipal();
  m_pclMain->DeclencheActionThreadPrincipal(pclPrincipal, CMainVM::kACTION_MISE_A_JOUR_IHM, nullptr);
  EXPECT_EQ(clIHM.nActionsRecues(), 0);
  // From another thread (a null thread counts as another one here).
  m_pclMain->DeclencheActionThreadPrincipal(nullptr, CMainVM::kACTION_MISE_A_JOUR_IHM, nullptr);
  ASSERT_EQ(clIHM.nActionsRecues(), 1);
  EXPECT_EQ(clIHM.tabActions()[0].first, CMainVM::kACTION_MISE_A_JOUR_IHM);
  // The task form queues and sends (4, 0) whatever thread posts it.
  std::vector<int> tabJournal;
  test::CFakeParallelTask cl(7, &tabJournal);
  m_pclMain->DeclencheActionThreadPrincipal(&cl);
  ASSERT_EQ(clIHM.nActionsRecues(), 2);
  EXPECT_EQ(clIHM.tabActions()[1], (std::pair<int, void*>{CMainVM::kACTION_FILE, nullptr}));
  clIHM.JoueThreadPrincipal();
  EXPECT_EQ(tabJournal, (std::vector<int>{7}));
}

TEST_F(ActionThreadPrincipal, WithoutUserInterfaceTheTaskQueuesUnsent) {
  std::vector<int> tabJournal;
  test::CFakeParallelTask cl(3, &tabJournal);
  m_pclMain->DeclencheActionThreadPrincipal(&cl);
  EXPECT_EQ(m_pclMain->nGetNbActionThreadPrincipal(), 1u);
  EXPECT_TRUE(tabJournal.empty());
  // A later wake-up (the timer form) runs it.
  CMainVM::__s_TimerActionThreadPrincipal(nullptr, 0, 0, 0);
  EXPECT_EQ(tabJournal, (std::vector<int>{3}));
  EXPECT_EQ(cl.m_pclThreadVu, nullptr);
}

TEST_F(ActionThreadPrincipal, NothingRunsWhileTheExceptionWindowIsOpen) {
  std::vector<int> tabJournal;
  test::CFakeParallelTask cl(1, &tabJournal);
  m_pclMain->DeclencheActionThreadPrincipal(&cl);
  int nFenetre = 0;
  m_pclMain->m_pclFenetreException = &nFenetre;
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_FILE, nullptr);
  EXPECT_TRUE(tabJournal.empty());
  m_pclMain->m_pclFenetreException = nullptr;
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_FILE, nullptr);
  EXPECT_EQ(tabJournal, (std::vector<int>{1}));
}

TEST_F(ActionThreadPrincipal, ActionsLeftUnrunAreDeletedWithTheMachine) {
  std::vector<int> tabJournal;
  test::CFakeParallelTask cl(1, &tabJournal);
  m_pclMain->DeclencheActionThreadPrincipal(&cl);
  m_pclMain->DeclencheActionThreadPrincipal(&cl);
  m_pclMain.reset();  // the sanitizer reports a leak otherwise
  EXPECT_TRUE(tabJournal.empty());
}

// Without a user-interface object a cross-thread request would wait until
// the program ends: its caller is released at once with a clear error.
TEST_F(ActionThreadPrincipal, CrossThreadRequestWithoutUserInterfaceFailsAtOnce) {
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  _CXErrorModule0 clErreur;
  CExecuteCrossThread clRequete(nullptr, 0, nullptr, &clErreur);
  bool bFini = false;
  std::thread clWorker([&] {
    m_pclMain->DeclencheActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, clRequete.pvPoste());
    clRequete.AttendFinExecution();
    bFini = true;
  });
  clWorker.join();
  EXPECT_TRUE(bFini);
  EXPECT_FALSE(clRequete.bExecutionOK());
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_SANS_THREAD_PRINCIPAL);
}

// A request that the main thread takes when the project ends: its worker
// waits for the run's end, for the main thread still writes into the
// request (here, after the worker's wait step has seen the end).
TEST_F(ActionThreadPrincipal, ARequestTakenWhenTheProjectEndsIsWaitedForToTheEndOfItsRun) {
  std::atomic<void*> pvPoste{nullptr};
  std::atomic<bool> bFini{false};
  bool bResultat = true;
  _CXErrorModule0 clErreurWorker;
  std::thread clWorker([&] {
    CExecuteCrossThread clRequete(nullptr, 0, nullptr, &clErreurWorker);
    pvPoste = clRequete.pvPoste();
    clRequete.AttendFinExecution();
    bResultat = clRequete.bExecutionOK();
    bFini = true;
  });
  while (pvPoste.load() == nullptr) std::this_thread::yield();
  CExecuteCrossThread* pclRequete = CExecuteCrossThread::s_pclPrend(pvPoste.load());
  ASSERT_NE(pclRequete, nullptr);
  m_pclMain->m_nEtatProjet = CMainVM::kPROJET_FIN;
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * CExecuteCrossThread::kPAS_ATTENTE_MS));
  EXPECT_FALSE(bFini.load());
  _CXErrorModule0 clErreurRun;
  clErreurRun.SetUserError(&gstMyModuleInfo0, ERR_VM_SANS_THREAD_PRINCIPAL);
  pclRequete->SignaleErreurNonFatale(&clErreurRun);
  CExecuteCrossThread::s_Rend(pvPoste.load());
  clWorker.join();
  EXPECT_FALSE(bResultat);
  EXPECT_EQ(clErreurWorker.nGetUserErrorCode(), ERR_VM_SANS_THREAD_PRINCIPAL);
  m_pclMain->m_nEtatProjet = CMainVM::kPROJET_DEMARRE;
}

// Not taken when the project ends: the worker leaves with 2943 and its
// request goes; the action, run afterwards, runs nothing (the sanitizer
// watches the gone request, and the ticket's release).
TEST_F(ActionThreadPrincipal, ARequestNotTakenWhenTheProjectEndsIsGivenUpAndItsLateActionRunsNothing) {
  m_pclMain->m_nEtatProjet = CMainVM::kPROJET_FIN;
  _CXErrorModule0 clErreur;
  auto pclSeconde = std::make_unique<CExecuteCrossThread>(nullptr, 0, nullptr, &clErreur);
  void* pvAction = pclSeconde->pvPoste();
  std::thread clSecond([&] { pclSeconde->AttendFinExecution(); });
  clSecond.join();
  EXPECT_FALSE(pclSeconde->bExecutionOK());
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_FIN_PROJET_ATTENTE);
  pclSeconde.reset();
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, pvAction);
  m_pclMain->m_nEtatProjet = CMainVM::kPROJET_DEMARRE;
}

}  // namespace
}  // namespace vj
