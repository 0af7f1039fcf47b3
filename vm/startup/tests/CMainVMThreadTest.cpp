// The main machine's registry of language threads and the machine's thread
// operations: the thread mode, automatic names, procedures already run,
// stops and waits by name, per-thread signals and external threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/PlusieursThreads.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using namespace std::chrono_literals;

// Checks the main machine's thread registry from the outside: each test adds or creates thread
// records through the main machine, acts on them by name, by procedure or by kind and key, then
// reads the counts and error codes back. Most records here are plain objects with no system thread
// behind them; real threads run only where a stop must be waited for or where a foreign thread
// asks for a machine. The tests share process-wide state, the automatic name counter among it, so
// a test that depends on that counter resets it first. Records a test allocates itself leave the
// table before they are deleted.
class MainVMThread : public ::testing::Test {
 protected:
  test::CEnvironnementVM m_env;
  test::CPlusieursThreads m_clMT;
  // A reference into m_env, so it has to stay declared after it: members are initialised in
  // declaration order.
  CMainVM& m_cl = m_env.m_clMain;
};

// Each request returns the mode as it was before the call, so its effect shows only in the next
// call. An argument of -1 reads without changing anything.
TEST_F(MainVMThread, TheModeStartsFreeAndOneRequestLeavesIt) {
  EXPECT_EQ(6, m_cl.nModeThread(-1));
  EXPECT_EQ(6, m_cl.nModeThread(1));  // the mode before: free
  EXPECT_EQ(0u, m_cl.nGetModeThread());
  EXPECT_EQ(5, m_cl.nModeThread(-1));
  // Request 2 answers 5, the mode it finds, and undoes request 1: the read that follows gives 6
  // again.
  EXPECT_EQ(5, m_cl.nModeThread(2));
  EXPECT_EQ(6, m_cl.nModeThread(-1));
  EXPECT_EQ(6, m_cl.nModeThread(1));
  EXPECT_EQ(5, m_cl.nModeThread(3));  // on 0: sets bit 0
  EXPECT_EQ(1u, m_cl.nGetModeThread());
}

TEST_F(MainVMThread, AutomaticNamesCountUpAndSkipNamesInUse) {
  // The counter is static and survives from test to test; without this reset the numbers below
  // would depend on which tests ran before.
  CMainVM::ms_nNumThreadAutomatique = 0;
  EXPECT_STREQ(L"Automatique - 000", m_cl.cszGetNomThreadAutomatique(nullptr).pszGet());
  EXPECT_STREQ(L"Automatique - 001", m_cl.cszGetNomThreadAutomatique(nullptr).pszGet());
  // Takes the next number in advance, in capitals: the counter stands at 2, "Automatique - 002" is
  // found in use despite the case, and 003 is given.
  auto* pcl = new CThreadUtilisateur(L"AUTOMATIQUE - 002", nullptr, CThread::TYPE_UTILISATEUR, 1);
  m_cl.AjouteThread(pcl, nullptr);
  EXPECT_STREQ(L"Automatique - 003", m_cl.cszGetNomThreadAutomatique(nullptr).pszGet());
  // The counter is shared by all prefixes: "Calcul" goes on at 004 instead of starting at 000.
  EXPECT_STREQ(L"Calcul - 004", m_cl.cszGetNomThreadAutomatique(L"Calcul").pszGet());
  m_cl.SupprimeThreadArretService(pcl);
  delete pcl;
}

TEST_F(MainVMThread, NamesDifferingByCaseOrAccentsAreOneThread) {
  auto* pcl = new CThreadUtilisateur(L"Été", nullptr, CThread::TYPE_UTILISATEUR, 1);
  m_cl.AjouteThread(pcl, nullptr);
  // The name searched for has neither the capital nor the accents of the one registered, so a
  // plain character comparison would not find it.
  CTString strRecherche;
  strRecherche.SetStandard(L"ete");
  EXPECT_TRUE(m_cl.bThreadExiste(strRecherche.pszGet()));
  // 0 is the state of this registered thread, which was never started; -1 means that no thread
  // bears the name.
  EXPECT_EQ(0, m_cl.nGetEtatThread(L"ÉTÉ"));
  EXPECT_EQ(-1, m_cl.nGetEtatThread(L"Hiver"));
  EXPECT_EQ(pcl, m_cl.pclGetThread(1));
  EXPECT_EQ(1, m_cl.nGetNbThread());
  m_cl.StopThread(pcl);  // no machine: only out of the table
  EXPECT_EQ(0, m_cl.nGetNbThread());
  EXPECT_FALSE(m_cl.bThreadExiste(strRecherche.pszGet()));
  delete pcl;
}

TEST_F(MainVMThread, AProcedureAlreadyRunByAThreadIsRefused) {
  CCodeInfo clInfo(nullptr);
  clInfo.m_clNom = L"Calcul";
  auto* pclNomme = new CThreadUtilisateur(L"T1", nullptr, CThread::TYPE_UTILISATEUR, 1);
  // This field is what marks the thread as running the procedure; no code is run here.
  pclNomme->m_pclInfoEnCours = &clInfo;
  m_cl.AjouteThread(pclNomme, nullptr);
  _CXErrorModule0 clErreur;
  // The refusal needs both names and the procedure: the message must tell who asked (T2), who
  // already runs it (T1) and what (Calcul).
  EXPECT_FALSE(m_cl.bVerifieProcedureThread(L"T2", &clInfo, &clErreur));
  EXPECT_EQ(2918u, clErreur.nGetUserErrorCode());
  const std::wstring s = clErreur.pszGetUserMessage();
  EXPECT_NE(std::wstring::npos, s.find(L"T2")) << s;
  EXPECT_NE(std::wstring::npos, s.find(L"T1")) << s;
  EXPECT_NE(std::wstring::npos, s.find(L"Calcul")) << s;
  // Another procedure record is accepted while T1 is still registered as running clInfo. The error
  // object still holds 2918 from the refusal, so only the return value is checked.
  CCodeInfo clAutre(nullptr);
  EXPECT_TRUE(m_cl.bVerifieProcedureThread(L"T2", &clAutre, &clErreur));
  m_cl.SupprimeThreadArretService(pclNomme);
  delete pclNomme;

  // When the thread already running the procedure has no name, the refusal has a code of its own,
  // 2922 instead of 2918.
  auto* pclAnonyme = new CThreadUtilisateur(L"", nullptr, CThread::TYPE_UTILISATEUR, 1);
  pclAnonyme->m_pclInfoEnCours = &clInfo;
  m_cl.AjouteThread(pclAnonyme, nullptr);
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(m_cl.bVerifieProcedureThread(L"T3", &clInfo, &clErreur2));
  EXPECT_EQ(2922u, clErreur2.nGetUserErrorCode());
  m_cl.SupprimeThreadArretService(pclAnonyme);
  delete pclAnonyme;
}

TEST_F(MainVMThread, AProcedureFlaggedAgainstThreadsGets1027) {
  CCodeInfo clInfo(nullptr);
  clInfo.m_clNom = L"Interdite";
  // Each bit is tried alone, so either one is enough for the refusal.
  for (u32 nFlag : {0x2u, 0x4u}) {
    clInfo.m_dwFlagsInfo = nFlag;
    _CXErrorModule0 clErreur;
    EXPECT_EQ(nullptr, m_cl.pclAlloueThread(L"T", &clInfo, 0, nullptr, &clErreur));
    EXPECT_EQ(1027u, clErreur.nGetUserErrorCode());
    EXPECT_NE(std::wstring::npos, std::wstring(clErreur.pszGetDebugMessage()).find(L"UEL = 133"));
  }
  clInfo.m_dwFlagsInfo = 0;
  // With the flags cleared the same call succeeds. The record becomes a child of the fixture's
  // thread, and deleting it takes it off its parent's count.
  CThread* pcl = m_cl.pclAlloueThread(L"T", &clInfo, 0, &m_env.m_clThread, nullptr);
  ASSERT_NE(nullptr, pcl);
  EXPECT_EQ(CThread::TYPE_UTILISATEUR, pcl->eGetType());
  EXPECT_EQ(1, m_env.m_clThread.nGetNbFils());
  delete pcl;
  EXPECT_EQ(0, m_env.m_clThread.nGetNbFils());
}

TEST_F(MainVMThread, WaitsAndSignalsOnTheMainThreadOrOneselfAreRefused) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  ASSERT_EQ(&m_env.m_clThread, vm->pclGetThread());
  bool bFini = false;
  // A fresh error object for each refused call, so that the code read is the one this call set and
  // not one left by the call before.
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(vm->bThreadAttend(L".", -1, bFini, &clErreur));
  EXPECT_EQ(2909u, clErreur.nGetUserErrorCode());
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(vm->bThreadAttend(L"", -1, bFini, &clErreur2));
  EXPECT_EQ(2908u, clErreur2.nGetUserErrorCode());
  _CXErrorModule0 clErreur3;
  vm->ThreadEnvoieSignal(L"", &clErreur3);
  EXPECT_EQ(2903u, clErreur3.nGetUserErrorCode());
  // Stopping or waiting for a name nobody bears succeeds, ended.
  bFini = false;
  EXPECT_TRUE(vm->bArreteThread(L"Personne", 100, bFini, &clErreur));
  EXPECT_TRUE(bFini);
  // Put back to false so that the true read below can only come from this call.
  bFini = false;
  EXPECT_TRUE(vm->bThreadAttend(L"Personne", 100, bFini, &clErreur));
  EXPECT_TRUE(bFini);
}

TEST_F(MainVMThread, ASignalSentByNameWakesTheThreadThatWaitsForIt) {
  auto* pcl = new CThreadUtilisateur(L"Veilleur", nullptr, CThread::TYPE_UTILISATEUR, 1);
  m_cl.AjouteThread(pcl, nullptr);
  // The signal comes with a reference that the test gives back with Release before it deletes the
  // thread.
  CWaitableRefEvent* pclSignal = pcl->vpclGetSignalSynchro();
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pclSignal->vWaitTimeout(0));
  m_cl.ThreadEnvoieSignal(L"INCONNU");  // nothing
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pclSignal->vWaitTimeout(0));
  m_cl.ThreadEnvoieSignal(L"VEILLEUR");
  // A wait of 0 succeeds although nobody was waiting when the signal was sent: it stays open until
  // a wait takes it.
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pclSignal->vWaitTimeout(0));
  pclSignal->Release();
  m_cl.SupprimeThreadArretService(pcl);
  delete pcl;
}

// A thread with a machine of its own, stopped and waited for by name from
// the project's machine: it sees its stop request, ends as a language
// thread ends, and the waiter learns that it ended.
TEST_F(MainVMThread, StoppingAThreadByNameWaitsForItsEnd) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  // Made a child of the main thread's record, so that its disappearance can be seen at the end in
  // the parent's count of children.
  auto* pcl = new CThreadUtilisateur(L"Ouvrier", &m_env.m_clThread, CThread::TYPE_UTILISATEUR, 1);
  CVM* pclVMThread = CVM::s_pclCreeVM_Thread(vm.pcl(), pcl);
  pcl->m_pclVMPropre = pclVMThread;
  pcl->m_pclVMCourante = pclVMThread;
  pcl->m_pclVMParent = vm.pcl();
  // The thread is entered in two tables, the project machine's and the main machine's; its end
  // must take it out of both, as the counts below check.
  vm->tabGetThread().xAjoute(pcl);
  m_cl.AjouteThread(pcl, nullptr);
  std::atomic<bool> bDemarre{false};
  std::thread t([&] {
    // The record must be tied to this system thread and made its current one before bDemarre is
    // set, since the stop is asked as soon as the flag is seen.
    pcl->SetThreadSystemeCourant();
    CThread::s_SetThreadCourant(pcl);
    bDemarre = true;
    while (!pcl->vbDemandeArret()) std::this_thread::sleep_for(1ms);
    // Delays the end after the request is seen, so that the stop has to wait for a thread still
    // alive.
    std::this_thread::sleep_for(20ms);
    // Ending the language thread may hand back an action to run afterwards; it frees itself once
    // run. The test never deletes pcl, since the record goes with this end.
    CApresLiberationThread* pclAction = pclVMThread->__pclTermineThreadLangage();
    if (pclAction != nullptr) pclAction->vExecuteEtLibere();
  });
  while (!bDemarre.load()) std::this_thread::yield();
  bool bFini = false;
  _CXErrorModule0 clErreur;
  // No limit (-1), and the name in another case than the one registered.
  EXPECT_TRUE(vm->bArreteThread(L"ouvrier", -1, bFini, &clErreur));
  t.join();
  EXPECT_TRUE(bFini);
  EXPECT_EQ(0, m_cl.nGetNbThread());
  EXPECT_EQ(0, vm->tabGetThread().nGetNbElement());
  EXPECT_EQ(0, m_env.m_clThread.nGetNbFils());  // the record is gone
}

TEST_F(MainVMThread, OneKindAndKeyAskedTwiceGiveUseCountTwo) {
  // The key is this variable's address, so it must outlive every call that uses it.
  int nCle = 0;
  CThread* pcl = m_cl.pclCreeThreadExterne(3, &nCle, nullptr);
  ASSERT_NE(nullptr, pcl);
  EXPECT_EQ(CThread::TYPE_EXTERNE, pcl->eGetType());
  EXPECT_EQ(pcl, m_cl.pclCreeThreadExterne(3, &nCle, nullptr));
  EXPECT_EQ(2, m_cl.nGetUtilisationThreadExterne(3, &nCle));
  EXPECT_EQ(1, m_cl.nGetNbThread());
  // The first destruction only lowers the use count from 2 to 1 and the thread stays registered;
  // the second one removes it.
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(3, &nCle, nullptr));
  EXPECT_EQ(1, m_cl.nGetUtilisationThreadExterne(3, &nCle));
  EXPECT_EQ(1, m_cl.nGetNbThread());
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(3, &nCle, nullptr));
  EXPECT_EQ(0, m_cl.nGetUtilisationThreadExterne(3, &nCle));
  EXPECT_EQ(0, m_cl.nGetNbThread());
  EXPECT_EQ(nullptr, m_cl.pclGetThreadExterne(3));
  // An unknown key, an unknown kind: nothing, true.
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(3, &nCle, nullptr));
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(40, nullptr, nullptr));
  // Creation is not as lenient as destruction: kind 19 gives no thread.
  EXPECT_EQ(nullptr, m_cl.pclCreeThreadExterne(19, nullptr, nullptr));
}

TEST_F(MainVMThread, ASecondKeyFollowsTheFirstAndTakesItsPlaceWhenItGoes) {
  int a = 0, b = 0;
  CThread* pclA = m_cl.pclCreeThreadExterne(8, &a, nullptr);
  CThread* pclB = m_cl.pclCreeThreadExterne(8, &b, nullptr);
  ASSERT_NE(pclA, pclB);
  EXPECT_EQ(pclA, m_cl.pclGetThreadExterne(8));  // the first entry
  EXPECT_EQ(2, m_cl.nGetNbThread());
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(8, &a, nullptr));
  // The lookup by kind alone gives the first entry left, so it moves on to the second key's thread
  // once the first is destroyed.
  EXPECT_EQ(pclB, m_cl.pclGetThreadExterne(8));
  EXPECT_EQ(1, m_cl.nGetUtilisationThreadExterne(8, &b));
  // Removes what is left of every kind, without the keys being given.
  EXPECT_TRUE(m_cl.bSupprimeToutThreadExterne(nullptr));
  EXPECT_EQ(nullptr, m_cl.pclGetThreadExterne(8));
}

// A foreign thread gets a named record and a machine of its own, and gives
// them back.
TEST_F(MainVMThread, AForeignThreadIsGivenAMachineAndGivesItBack) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CMainVM::ms_nNumThreadAutomatique = 0;
  for (unsigned int nFlags : {0u, 1u}) {
    std::thread t([&] {
      // Called on the foreign thread itself, which has no record before: the call makes the record
      // and machine and sets them as current for this thread.
      IVM* pi = m_cl.vpiInitialiseThreadExterne(vm.pcl(), nFlags);
      ASSERT_NE(nullptr, pi);
      auto* pclVM = static_cast<CVM*>(pi);
      CThread* pclThread = CThread::s_pclGetThreadCourant();
      ASSERT_NE(nullptr, pclThread);
      EXPECT_EQ(pclThread, pclVM->pclGetThread());
      EXPECT_EQ(pclVM, pclThread->m_pclVMPropre);
      EXPECT_EQ(nullptr, pclThread->pclGetParent());
      EXPECT_EQ(nFlags == 0 ? CThread::TYPE_EXTERNE : CThread::TYPE_EXTERNE_INIT, pclThread->eGetType());
      // The second thread gets 001 although the first has already ended: a number given back is
      // not used again.
      EXPECT_STREQ(nFlags == 0 ? L"Automatique - 000" : L"Automatique - 001", pclThread->strGetNom().pszGet());
      EXPECT_TRUE(pclThread->bThreadAppelant());
      // Ends both the machine and the record, so neither pointer is used after this call.
      pi->vTermineThreadExterne();
      EXPECT_EQ(nullptr, CThread::s_pclGetThreadCourant());
    });
    // Joined inside the loop: the lambda holds nFlags by reference, and the names expected depend
    // on the threads running one after the other.
    t.join();
  }
  // Not in the table, not counted.
  EXPECT_EQ(0, m_cl.nGetNbThread());
}

// The machine of an external thread of a kind, kept per machine.
TEST_F(MainVMThread, AMachineKeepsOneMachinePerExternalThreadKind) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_EQ(nullptr, vm->__pclGetCTEVM(5));  // no thread of that kind
  EXPECT_EQ(nullptr, vm->__pclGetCTEVM(19));
  CThread* pclThread = m_cl.pclCreeThreadExterne(5, nullptr, nullptr);
  ASSERT_NE(nullptr, pclThread);
  // The machine is made at the first request once a thread of the kind exists; later requests give
  // the same one.
  CVM* pclExterne = vm->__pclGetCTEVM(5);
  ASSERT_NE(nullptr, pclExterne);
  EXPECT_EQ(pclThread, pclExterne->pclGetThread());
  EXPECT_EQ(pclExterne, vm->__pclGetCTEVM(5));
  EXPECT_EQ(pclExterne, vm->pclGetVMThreadExterne(5));
  // The machines kept for external threads are ended before the thread they belong to is destroyed
  // below.
  vm->__ArreteVMExterne();
  EXPECT_EQ(nullptr, vm->pclGetVMThreadExterne(5));
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(5, nullptr, nullptr));
}

// A machine given to an external thread is known to the project's context
// until it is given back.
TEST_F(MainVMThread, AnExternalThreadsMachineIsKnownToItsContextUntilGivenBack) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  int nCle = 0;
  CThread* pclThread = m_cl.pclCreeThreadExterne(7, &nCle, nullptr);
  CVM* pclVM = m_cl.pclCreeVMThreadExterne(pclThread);
  ASSERT_NE(nullptr, pclVM);
  EXPECT_EQ(pclThread, pclVM->pclGetThread());
  // Read now because the context is still looked at after the machine has been given back.
  CContexteExecution* pclContexte = pclVM->pclGetContexteExecution();
  ASSERT_NE(nullptr, pclContexte);
  {
    // The lookup is made with the thread section held; the block ends before the machine is
    // released, so that the release does not start with the section already taken.
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    EXPECT_NE(nullptr, pclContexte->__pclChercheContexteThread_SansSC(pclThread));
  }
  m_cl.LibereVMThreadExterne(pclVM);
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    EXPECT_EQ(nullptr, pclContexte->__pclChercheContexteThread_SansSC(pclThread));
  }
  EXPECT_TRUE(m_cl.bDetruitThreadExterne(7, &nCle, nullptr));
}

}  // namespace
}  // namespace vj
