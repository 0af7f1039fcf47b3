// Threads and the language critical section as components see them on a
// machine.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "include/CXPtrObjet.h"
#include "include/IAppelMethode.h"
#include "include/IKLLibrary.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

class vmThreadVM : public ::testing::Test {
 protected:
  vmThreadVM() : m_bMTAvant(gbMTEnCours), m_vm(m_env.pclCreeProjet()) {}
  ~vmThreadVM() override { gbMTEnCours = m_bMTAvant; }
  signed char m_bMTAvant;
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm;
};

// Without a second thread every section operation does nothing, and the
// Ex form still answers true.
TEST_F(vmThreadVM, WithoutASecondThreadTheSectionOperationsDoNothing) {
  gbMTEnCours = 0;
  STKLAppel st;
  m_vm->DebutSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
  EXPECT_TRUE(m_vm->bDebutSectionCritiqueExSansVerification(1, 2));
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
  m_vm->vPrendSectionCritique(&st);
  m_vm->vReprendSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 0);
  m_vm->FinSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
}

// With several threads the plain forms enter and leave; a record that is
// not the machine's current call changes nothing.
TEST_F(vmThreadVM, TheSectionIsEnteredAndLeftOnlyForTheCurrentCall) {
  gbMTEnCours = 1;
  m_vm->DebutSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), &m_env.m_clThread);
  m_vm->FinSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
  EXPECT_TRUE(m_vm->bDebutSectionCritiqueExSansVerification(0, 0));
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), &m_env.m_clThread);
  m_vm->FinSectionCritiqueSansVerification();

  STKLAppel st;  // not the machine's current call
  st.bSectionGlobale = 1;
  m_vm->vReprendSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 0);
  st.bSectionTenue = 1;
  m_vm->vLibereSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 1);
  st.bSectionGlobale = 0;
  st.bSectionTenue = 0;
  m_vm->vPrendSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 0);
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
}

// The machine of an unknown external thread: user error 1063, no machine.
TEST_F(vmThreadVM, TheMachineOfAnUnknownExternalThreadIs1063) {
  _CXErrorModule0 clErreur;
  CXPtrObjet<IAppelMethode> clMethode;
  EXPECT_EQ(m_vm->vpiGetVMThread(static_cast<eCTE>(5), nullptr, &clMethode, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_MEMOIRE_OPERATION));
  EXPECT_FALSE(clMethode);
  void* p = nullptr;
  clErreur.RAZ();
  EXPECT_EQ(m_vm->piGetVMThread_OBSOLETE(static_cast<eCTE>(5), nullptr, &p, &clErreur), nullptr);
  EXPECT_EQ(p, nullptr);
}

// The automatic end is armed at the present count.
TEST_F(vmThreadVM, TheAutomaticEndIsArmedAtThePresentCount) {
  m_vm->AddRef();
  m_vm->ActiveArretAutomatiqueThread();
  EXPECT_EQ(m_vm->nGetNbReference(), 2);
  m_vm->Release();
  EXPECT_EQ(m_vm->nGetNbReference(), 1);
}

// The test runs on the main thread, alone: the machine of the main thread
// says so, and says that several threads run once a second one is counted.
TEST_F(vmThreadVM, ThreadsAsTheMachineSeesThem) {
  gbMTEnCours = 0;
  EXPECT_TRUE(m_vm->bThreadPrincipal());
  EXPECT_FALSE(m_vm->bMTEnCours());
  gbMTEnCours = 1;
  EXPECT_TRUE(m_vm->bMTEnCours());
}

// A Pop that says the run is in its loop of calls.
std::atomic<bool> g_bAppelsEnCours{false};
void InstSignaleAppels(CVM*) { g_bAppelsEnCours.store(true); }

// A run that calls a treatment again and again (the treatment itself on 1,
// which returns at once), stopped from another thread as the stop of a
// thread stops its machine (the mode set to the end, the run flag
// cleared, once) at a moment that moves from one round to the next: every
// stop ends the run, whether it comes during a call's start, its return
// or the end of its run.
TEST_F(vmThreadVM, AStopFromAnotherThreadEndsARunOfCallsWhereverItComes) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  test::CProgrammeAsm p(
      ".parametre n I4\n.locale i I4\n"
      "    PushVarLocI4 n\n    PushInt 1\n    BelowI4_If appele\n"
      "    PushInt 0\n    Pop\n    PushInt 1\n    StoVarLoc i\n"
      "boucle:\n    PushVarLocI4 i\n    PushInt 1000000\n    AboveI4_If corps\n    PushVarLocI4 i\n    Return\n"
      "corps:\n    PushVoid\n    PushInt 1\n    PushInt 1\n    AppelProcInterne w:-1 d:2\n    StoVarLoc n\n"
      "    IncVarLocI4 i\n    Jump boucle\n"
      "appele:\n    PushVarLocI4 n\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  gbMTEnCours = 1;
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstSignaleAppels);
  for (int nTour = 0; nTour < 400; ++nTour) {
    g_bAppelsEnCours.store(false);
    std::thread clArret([&] {
      while (!g_bAppelsEnCours.load()) std::this_thread::yield();
      std::atomic<int> nAttente{0};
      while (nAttente.fetch_add(1, std::memory_order_relaxed) < (nTour % 40) * 50) {
      }
      m_vm->SetModeExecution(MODEEXEC_FIN, false);
    });
    p.bExecute(m_vm.pcl(), {0});
    clArret.join();
    ASSERT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << "round " << nTour;
    m_vm->RAZ();
  }
}

}  // namespace
}  // namespace vj
