// Language threads started on machines of their own: a procedure run in a
// thread and waited for, a name in use, a running thread stopped by name,
// and a start that fails undone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/CopiesMoteurNeutre.h"
#include "tests/support/PlusieursThreads.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CVM.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CCompteThreadSysteme.h"
#include "vm/startup/CMainVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using namespace std::chrono_literals;

// A bound on the waits, never reached unless a thread fails to end.
constexpr int kATTENTE_MS = 60000;

class vmThread : public ::testing::Test {
 protected:
  // The system threads end a little after their records (their per-thread
  // pools go last): every one has left before the next test runs
  // single-threaded, and before the process ends.
  void TearDown() override { EXPECT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS)); }
  // A treatment bound to a description, as a procedure found by name.
  void Lie(test::CProgrammeAsm& p, const wchar_t* pszNom) {
    ASSERT_EQ("", p.sErreur());
    m_clInfo.m_clNom = pszNom;
    p.pclTraitement()->AddRef();  // the description holds its own reference
    m_clInfo.Lie(p.pclTraitement());
    m_clCode.pclInfo = &m_clInfo;
  }
  test::CEnvironnementVM m_env;
  test::CPlusieursThreads m_clMT;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CCodeInfo m_clInfo{nullptr};
  CCodeAExecuter m_clCode;
};

TEST_F(vmThread, AProcedureRunsInAThreadThatIsWaitedFor) {
  test::CProgrammeAsm p(".locale n I4\n PushInt 5\n StoVarLoc n\n PushInt 7\n Return");
  Lie(p, L"Calcul");
  ASSERT_TRUE(m_vm->__bThreadExecute(nullptr, m_clCode, L"Fil", nullptr, 0, 4, m_vm.pcl(), nullptr))
      << m_vm->pclGetErreur()->pszGetUserMessage();
  bool bFini = false;
  EXPECT_TRUE(m_vm->bThreadAttend(L"FIL", kATTENTE_MS / 10, bFini, m_vm->pclGetErreur()));
  EXPECT_TRUE(bFini);
  // Gone from the registry and from the machine's set (before its end was
  // signalled).
  ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS));
  EXPECT_EQ(0, m_env.m_clMain.nGetNbThread());
  EXPECT_EQ(0, m_vm->tabGetThread().nGetNbElement());
  EXPECT_EQ(0, m_env.m_clThread.nGetNbFils());
}

TEST_F(vmThread, ARunningThreadIsStoppedByNameAndItsNameIsInUseMeanwhile) {
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  Lie(p, L"Boucle");
  ASSERT_TRUE(m_vm->__bThreadExecute(nullptr, m_clCode, L"Tourne", nullptr, 0, 4, m_vm.pcl(), nullptr));
  EXPECT_EQ(1, m_env.m_clMain.nGetNbThread());
  {
    // (Read under the creation section, as the thread's end changes it.)
    std::lock_guard<std::recursive_mutex> clSection(CMainVM::ms_stSectionCritiqueCreationThread);
    EXPECT_EQ(1, m_vm->tabGetThread().nGetNbElement());
  }
  // The same name, differing by case or accents: 2902.
  EXPECT_FALSE(m_vm->bThreadExecute(L"TOURNÉ", 0, L"Boucle", 0, nullptr));
  EXPECT_EQ(2902u, m_vm->pclGetErreur()->nGetUserErrorCode());
  // Outside free mode a second thread on the running procedure is refused.
  m_env.m_clMain.nModeThread(1);
  EXPECT_FALSE(m_env.m_clMain.bVerifieProcedureThread(L"Autre", &m_clInfo, m_vm->pclGetErreur()));
  EXPECT_EQ(2918u, m_vm->pclGetErreur()->nGetUserErrorCode());
  m_env.m_clMain.nModeThread(2);
  bool bFini = false;
  EXPECT_TRUE(m_vm->bArreteThread(L"tourne", kATTENTE_MS / 10, bFini, m_vm->pclGetErreur()));
  EXPECT_TRUE(bFini);
  ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS));
  EXPECT_EQ(0, m_env.m_clMain.nGetNbThread());
}

TEST_F(vmThread, AProcedureWithoutCodeReportsSuccessWithoutAThread) {
  CCodeInfo clVide(nullptr);
  clVide.m_clNom = L"Vide";
  CCodeAExecuter clCode;
  clCode.pclInfo = &clVide;
  EXPECT_TRUE(m_vm->__bThreadExecute(nullptr, clCode, L"Rien", nullptr, 0, 0, m_vm.pcl(), nullptr));
  EXPECT_EQ(0, m_env.m_clMain.nGetNbThread());
  EXPECT_EQ(0, m_env.m_clThread.nGetNbFils());
}

// A method run in a thread is in its instance's set, which keeps the
// instance's block, until the thread ends.
TEST_F(vmThread, AMethodRunInAThreadKeepsItsInstanceUntilTheThreadEnds) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Alpha");
  pclClasse->m_pstModule = &gstMyModuleInfo0;
  pclClasse->AddRef();
  {
    CManipuleInstance clInstance;
    CInstanceClasse* pclInstance = m_vm->pclAlloueInstanceClasse(pclClasse);
    ASSERT_NE(pclInstance, nullptr);
    clInstance._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_FORTE);
    CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl());
    const i32 nTotal = pclInstance->nGetCompteTotal();
    test::CProgrammeAsm p("boucle:\n Jump j:boucle");
    Lie(p, L"Boucle");
    ASSERT_TRUE(m_vm->__bThreadExecute(&clInstance, m_clCode, L"Methode", nullptr, 0, 4, m_vm.pcl(), nullptr))
        << m_vm->pclGetErreur()->pszGetUserMessage();
    {
      // (The set the thread's end changes under the creation section, read
      // under it while the thread runs.)
      std::lock_guard<std::recursive_mutex> clSection(CMainVM::ms_stSectionCritiqueCreationThread);
      EXPECT_EQ(1, pclInstance->pclGetEnsembleThread()->nGetNbElement());
    }
    EXPECT_GT(pclInstance->nGetCompteTotal(), nTotal);
    bool bFini = false;
    EXPECT_TRUE(m_vm->bArreteThread(L"Methode", kATTENTE_MS / 10, bFini, m_vm->pclGetErreur()));
    EXPECT_TRUE(bFini);
    ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS));
    EXPECT_EQ(0, pclInstance->pclGetEnsembleThread()->nGetNbElement());
    EXPECT_EQ(nTotal, pclInstance->nGetCompteTotal());
  }
  CInstanceClasse::s_PurgeInstance();
  pclClasse->Release();
}

// Two starts under one name (differing by case and accents) at once, from
// two system threads: one thread runs, the other start is refused (2902).
TEST_F(vmThread, TwoStartsUnderOneNameAtOnceMakeOneThread) {
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  Lie(p, L"Boucle");
  std::atomic<int> nPret{0};
  bool tabLance[2] = {false, false};
  std::vector<std::thread> tabThread;
  for (int i = 0; i < 2; ++i) {
    tabThread.emplace_back([&, i] {
      nPret.fetch_add(1);
      while (nPret.load() < 2) std::this_thread::yield();
      tabLance[i] = m_vm->__bThreadExecute(nullptr, m_clCode, i == 0 ? L"Double" : L"DOUBLÉ", nullptr, 0, 4,
                                           m_vm.pcl(), nullptr);
    });
  }
  for (std::thread& t : tabThread) t.join();
  EXPECT_NE(tabLance[0], tabLance[1]);
  EXPECT_EQ(1, m_env.m_clMain.nGetNbThread());
  EXPECT_EQ(2902u, m_vm->pclGetErreur()->nGetUserErrorCode());
  // Every thread of that name goes (one after the other, were there two).
  for (int n = 0; n < 2; ++n) {
    bool bFini = false;
    EXPECT_TRUE(m_vm->bArreteThread(L"double", kATTENTE_MS / 10, bFini, m_vm->pclGetErreur()));
    EXPECT_TRUE(bFini);
  }
  ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS));
  EXPECT_EQ(0, m_env.m_clMain.nGetNbThread());
}

// Every thread of a set is stopped and waited for, the calling one spared.
TEST_F(vmThread, StoppingEveryThreadOfASetSparesTheCaller) {
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  Lie(p, L"Boucle");
  ASSERT_TRUE(m_vm->__bThreadExecute(nullptr, m_clCode, L"Un", nullptr, 0, 4, m_vm.pcl(), nullptr));
  ASSERT_TRUE(m_vm->__bThreadExecute(nullptr, m_clCode, L"Deux", nullptr, 0, 4, m_vm.pcl(), nullptr));
  m_vm->tabGetThread().xAjoute(&m_env.m_clThread);  // the caller itself
  CVM::ArreteToutThread(&m_vm->tabGetThread());
  ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS));
  EXPECT_EQ(0, m_env.m_clMain.nGetNbThread());
  ASSERT_EQ(1, m_vm->tabGetThread().nGetNbElement());
  EXPECT_EQ(&m_env.m_clThread, m_vm->tabGetThread()[0]);
  EXPECT_FALSE(m_env.m_clThread.vbDemandeArret());
  m_vm->tabGetThread().SupprimeThread_SCCT(&m_env.m_clThread);
}

// A running thread is known to its execution context until its end is told.
TEST_F(vmThread, TheExecutionContextKnowsAThreadUntilItEnds) {
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  Lie(p, L"Boucle");
  ASSERT_TRUE(m_vm->__bThreadExecute(nullptr, m_clCode, L"Suivi", nullptr, 0, 4, m_vm.pcl(), nullptr));
  CThread* pclThread = nullptr;
  {
    // (Read under the creation section, as the thread's end changes them.)
    std::lock_guard<std::recursive_mutex> clSection(CMainVM::ms_stSectionCritiqueCreationThread);
    ASSERT_EQ(1, m_vm->tabGetThread().nGetNbElement());
    pclThread = m_vm->tabGetThread()[0];
  }
  CContexteExecution* pclContexte = m_vm->pclGetContexteExecution();
  ASSERT_NE(nullptr, pclContexte);
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    EXPECT_NE(nullptr, pclContexte->__pclChercheContexteThread_SansSC(pclThread));
  }
  bool bFini = false;
  EXPECT_TRUE(m_vm->bArreteThread(L"suivi", kATTENTE_MS / 10, bFini, m_vm->pclGetErreur()));
  EXPECT_TRUE(bFini);
  CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
  EXPECT_EQ(nullptr, pclContexte->__pclChercheContexteThread_SansSC(pclThread));  // compared only
}

// A procedure of the project's global context started from another machine
// belongs to the project's machine, not to the caller's.
TEST_F(vmThread, AGlobalProcedureStartedFromAnotherMachineBelongsToTheProjectsMachine) {
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  Lie(p, L"Boucle");
  ASSERT_TRUE(m_clInfo.bContexteGlobal(true));
  test::CVMTenue appelant(CVM::s_pclCreeVM_Thread(m_vm.pcl(), &m_env.m_clThread));
  ASSERT_TRUE(appelant->__bThreadExecute(nullptr, m_clCode, L"Global", nullptr, 0, 4 | 2, appelant.pcl(), nullptr))
      << appelant->pclGetErreur()->pszGetUserMessage();
  {
    // (Read under the creation section, as the thread's end changes them.)
    std::lock_guard<std::recursive_mutex> clSection(CMainVM::ms_stSectionCritiqueCreationThread);
    EXPECT_EQ(1, m_vm->tabGetThread().nGetNbElement());
    EXPECT_EQ(0, appelant->tabGetThread().nGetNbElement());
  }
  bool bFini = false;
  EXPECT_TRUE(appelant->bArreteThread(L"global", kATTENTE_MS / 10, bFini, appelant->pclGetErreur()));
  EXPECT_TRUE(bFini);
  ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(kATTENTE_MS));
  EXPECT_EQ(0, m_vm->tabGetThread().nGetNbElement());
}

// A start that asks for a copy of the caller's database context starts
// only with it: a copy that cannot be made (here the database component
// does not load) fails the start, and nothing stays registered.
TEST_F(vmThread, AStartWhoseDatabaseContextCopyFailsLeavesNoThread) {
  test::CMoteurCompte qb;
  test::CManagerCopiesNeutres manager;
  m_env.m_clMain.InitQBManager(&manager);
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  m_vm->SetContexteQB(pclQB);
  test::CProgrammeAsm p(" Return");
  Lie(p, L"Rapide");
  EXPECT_FALSE(m_vm->__bThreadExecute(nullptr, m_clCode, L"Copie", nullptr, 0, 4 | 1, m_vm.pcl(), nullptr));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 3005u);
  ASSERT_EQ(manager.m_tabCopies.size(), 1u);
  EXPECT_EQ(manager.m_nDernieresOptions, IQBManager::kCOPIE);
  EXPECT_EQ(manager.m_tabCopies[0]->m_nRefExterne, 0);
  EXPECT_EQ(0, m_env.m_clMain.nGetNbThread());
  EXPECT_EQ(0, m_vm->tabGetThread().nGetNbElement());
  EXPECT_EQ(0, m_env.m_clThread.nGetNbFils());
  m_vm->SetContexteQB(nullptr);
  pclQB->vLibere(m_vm.pcl());
  m_env.m_clMain.InitQBManager(nullptr);
}

// Without a copy asked for, the thread's machine starts with no database
// context (it makes one on first use).
TEST_F(vmThread, WithoutACopyAskedTheThreadStartsWithoutADatabaseContext) {
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  Lie(p, L"Boucle");
  ASSERT_TRUE(m_vm->__bThreadExecute(nullptr, m_clCode, L"SansQB", nullptr, 0, 4, m_vm.pcl(), nullptr));
  {
    // (The machine's threads, which the thread's end changes under the
    // creation section, read under it while the thread runs.)
    std::lock_guard<std::recursive_mutex> clSection(CMainVM::ms_stSectionCritiqueCreationThread);
    ASSERT_EQ(1, m_vm->tabGetThread().nGetNbElement());
    CThread* pclThread = m_vm->tabGetThread()[0];
    EXPECT_EQ(1, pclThread->m_nModeCopieQB);
  }
  bool bFini = false;
  EXPECT_TRUE(m_vm->bArreteThread(L"sansqb", kATTENTE_MS / 10, bFini, m_vm->pclGetErreur()));
  EXPECT_TRUE(bFini);
}

}  // namespace
}  // namespace vj
