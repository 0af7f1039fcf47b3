// Parallel tasks on the scheduler: workers named by number, a full pool
// queuing into a worker's own queue or the global queue, a dry worker's
// order (own queue, theft, global queue), a queued task run by its waiter,
// two waiters released, cancellation of queued and running tasks, chaining
// after all of three with one cancelled, results of preceding tasks as
// parameters, main-thread tasks refused to the main thread; the machine a
// worker keeps for its next task, and what that task finds in it; the
// machine kept for a thread's runs in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/ClassesMachineChargees.h"
#include "vm/components/CObjetDINO.h"
#include "tests/support/CopiesMoteurNeutre.h"
#include "tests/support/FakeParallelTask.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "vm/Source/CParametrePile.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CTLotBlocs.h"
#include "util/strings/CXYString.h"
#include "include/CCtxInfo.h"
#include "include/IQBManager.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/startup/CCompteThreadSysteme.h"
#include "vm/startup/CCollectionObjetTacheParallele.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "vm/startup/CParallelTask.h"
#include "vm/startup/CParallelTaskScheduler.h"
#include "vm/startup/CThreadTache.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/module/CComposanteVM.h"

namespace vj {
namespace {

using test::CVMTenue;

constexpr u8 kOP_TEST = 0xFE;

// The blocking procedure: each run records its thread's name and waits
// until the gate opens.
struct STPorte {
  std::atomic<bool> bOuverte{false};
  std::atomic<int> nEnCours{0};
  std::mutex clMutex;
  std::vector<std::wstring> tabThread;
  // A task the first run starts from its worker, and the state it has then.
  std::atomic<CParallelTask*> pclALancer{nullptr};
  std::atomic<i32> nEtatLance{0};
  // Run inside the procedure, on its thread.
  std::function<void(CVM*)> fnDans;
};
STPorte* g_pstPorte = nullptr;

void InstPorte(CVM* pclVM) {
  CThread* pclThread = CThread::s_pclGetThreadCourant();
  {
    std::lock_guard<std::mutex> clVerrou(g_pstPorte->clMutex);
    g_pstPorte->tabThread.push_back(pclThread != nullptr ? pclThread->strGetNom().pszGet() : L"?");
  }
  if (CParallelTask* pclTache = g_pstPorte->pclALancer.exchange(nullptr)) {
    _CXErrorModule0 clErreur;
    EXPECT_TRUE(pclTache->bExecute(pclVM, &clErreur));
    g_pstPorte->nEtatLance = pclTache->GetEtatExterne();
  }
  if (g_pstPorte->fnDans) g_pstPorte->fnDans(pclVM);
  g_pstPorte->nEnCours.fetch_add(1);
  while (!g_pstPorte->bOuverte.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_pstPorte->nEnCours.fetch_sub(1);
  pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
}

template <class F>
bool bAttendQue(F f, int nMs = 5000) {
  for (int i = 0; i < nMs; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return f();
}

class CParallelTaskTest : public test::CTestAllocateurCompte {
 protected:
  CParallelTaskTest()
      : m_bMTAvant(gbMTEnCours), m_clRemplacee(gpGetTabInst(600), kOP_TEST, &InstPorte), m_vm(m_env.pclCreeProjet()) {
    g_pstPorte = &m_stPorte;
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    EXPECT_TRUE(assembleur::bAssembleBloc(std::string(".traitement SOMME objet=0x700 code=0x20005\n"
                                          ".parametre a I4\n"
                                          ".parametre b I4\n"
                                          "    PushVarLocI4 a\n"
                                          "    PushVarLocI4 b\n"
                                          "    AddI4\n"
                                          "    Return\n"
                                          ".traitement TROIS objet=0x701 code=0x20006\n"
                                          ".parametre a I4\n"
                                          ".parametre b I4\n"
                                          ".parametre c I4\n"
                                          "    PushVarLocI4 a\n"
                                          "    PushInt 100\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 b\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    AddI4\n"
                                          "    PushVarLocI4 c\n"
                                          "    AddI4\n"
                                          "    Return\n"
                                          ".traitement PORTE objet=0x702 code=0x20007\n"
                                          "    .octets FE\n"
                                          ".traitement QUATRE objet=0x703 code=0x20008\n"
                                          ".parametre a I4\n"
                                          ".parametre b I4\n"
                                          ".parametre c I4\n"
                                          ".parametre d I4\n"
                                          "    PushVarLocI4 a\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 b\n"
                                          "    AddI4\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 c\n"
                                          "    AddI4\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 d\n"
                                          "    AddI4\n"
                                          "    Return\n"
                                          ".traitement CINQ objet=0x704 code=0x20009\n"
                                          ".parametre a I4\n"
                                          ".parametre b I4\n"
                                          ".parametre c I4\n"
                                          ".parametre d I4\n"
                                          ".parametre e I4\n"
                                          "    PushVarLocI4 a\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 b\n"
                                          "    AddI4\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 c\n"
                                          "    AddI4\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 d\n"
                                          "    AddI4\n"
                                          "    PushInt 10\n"
                                          "    MulI4\n"
                                          "    PushVarLocI4 e\n"
                                          "    AddI4\n"
                                          "    Return\n"
                                          ".traitement SANSFIN objet=0x706 code=0x2000B\n"
                                          ".parametre n I4\n"
                                          "    PushVoid\n"
                                          "    PushVarLocI4 n\n"
                                          "    PushInt 1\n"
                                          "    AppelProcInterne w:-1 d:2\n"
                                          "    Return\n"
                                          ".traitement GARDE objet=0x707 code=0x2000C\n"
                                          ".locale s DSTRW\n"
                                          "    InstructionException b:0 o:gestion\n"
                                          "    PushInt 5\n"
                                          "    PushInt 0\n"
                                          "    DivI4\n"
                                          "    Return\n"
                                          "gestion:\n"
                                          "    InstructionException b:4\n"
                                          "    InstructionException b:5\n"
                                          "    PushInt 9\n"
                                          "    Return\n"
                                          ".traitement FIB objet=0x705 code=0x2000A\n") +
                                              test::kFIB_LOCALE,
                                          v, &err))
        << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
    m_tabCode = std::move(v);
    m_pclScheduler = CParallelTaskScheduler::s_Demarre();
  }
  ~CParallelTaskTest() override {
    m_stPorte.bOuverte = true;
    if (m_pclScheduler != nullptr) m_pclScheduler->AttendToutTache();
    CParallelTaskScheduler::s_Arrete();
    // The system threads finish after their records.
    EXPECT_TRUE(CCompteThreadSysteme::s_bAttendFin(5000));
    m_vm->RAZ();
    g_pstPorte = nullptr;
    std::atomic_ref<signed char>(gbMTEnCours).store(m_bMTAvant);
  }
  CDelegue* pclProcedure(const wchar_t* pszNom) {
    STChercheTraitement st;
    st.pszNom = pszNom;
    _CXErrorModule0 clErreur;
    CDelegue* pcl = m_vm->pclChercheDelegue(&st, 1, &clErreur);
    EXPECT_NE(pcl, nullptr) << clErreur.pszGetUserMessage();
    return pcl;
  }
  // A task of the procedure with integer parameters (none: no parameter).
  CParallelTask* pclTache(const wchar_t* pszNom, std::initializer_list<i32> tabParam = {}, u32 nOptions = 0) {
    std::vector<CSLevel> tab(tabParam.size());
    std::size_t i = 0;
    for (i32 n : tabParam) {
      tab[i].SetTypeSimple(8, false);
      tab[i++].Ecrit<i32>(n);
    }
    CConstruitParametrePile clParam(tab.data(), static_cast<int>(tab.size()));
    CDelegue* pcl = pclProcedure(pszNom);
    _CXErrorModule0 clErreur;
    CParallelTask* pclTache = CParallelTask::s_pclConstruit(pcl, clParam, nOptions, m_vm.pcl(), &clErreur);
    EXPECT_NE(pclTache, nullptr) << clErreur.pszGetUserMessage();
    if (pcl != nullptr) pcl->Release();
    return pclTache;
  }
  // A successor of TROIS chained after all three tasks of tab, its one
  // parameter the placeholder of their results (null when it fails).
  CParallelTask* pclSuiteDesTrois(CParallelTask** tab) {
    CSLevel clMarque;
    clMarque.SetTypeSimple(CParallelTask::kTYPE_RESULTAT_PRECEDENTE, false);
    clMarque.Ecrit<i32>(0, 0);
    clMarque.Ecrit<i32>(-1, 4);
    CConstruitParametrePile clParam(&clMarque, 1);
    CDelegue* pclTrois = pclProcedure(L"TROIS");
    _CXErrorModule0 clErreur;
    CParallelTask* pclSuite = CParallelTask::s_pclConstruit(pclTrois, clParam, 0, m_vm.pcl(), &clErreur);
    if (pclTrois != nullptr) pclTrois->Release();
    EXPECT_NE(pclSuite, nullptr);
    if (pclSuite == nullptr) return nullptr;
    const bool bChaine = pclSuite->bInitialiseContinuationTous(tab, 3, m_vm.pcl(), &clErreur);
    EXPECT_TRUE(bChaine);
    return pclSuite;
  }
  bool bLance(CParallelTask* pcl) {
    _CXErrorModule0 clErreur;
    return pcl->bExecute(m_vm.pcl(), &clErreur);
  }
  // One worker: pclPremiere (a task of the gate) runs and, from its
  // procedure, starts pclSeconde, which finds no free worker and is queued
  // in that worker's own queue (its state then told by the gate).
  bool bSecondeEnFileDuWorker(CParallelTask* pclPremiere, CParallelTask* pclSeconde) {
    m_pclScheduler->SetMaximum(1);
    m_stPorte.pclALancer = pclSeconde;
    return bLance(pclPremiere) && bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }) &&
           m_stPorte.nEtatLance.load() == CParallelTask::ETAT_FILE;
  }
  // One worker, held by a task of the gate (returned, null when it did not
  // start), so that the next tasks started are queued globally.
  CParallelTask* pclWorkerTenu() {
    m_pclScheduler->SetMaximum(1);
    CParallelTask* pcl = pclTache(L"PORTE");
    if (pcl != nullptr && (!bLance(pcl) || !bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }))) {
      ADD_FAILURE() << "the gate's task did not start";
    }
    return pcl;
  }
  // FIB(n) run directly by the machine on the test's thread (no native
  // stack guard there), its value, or -1 when the run failed.
  i32 nFibDirect(i32 n) {
    CDelegue* pclFib = pclProcedure(L"FIB");
    if (pclFib == nullptr) return -1;
    CSLevel clParam;
    clParam.SetTypeSimple(8, false);
    clParam.Ecrit<i32>(n);
    CParametrePile clEmpile(&clParam, 1);
    CCodeAExecuter clCode;
    clCode.nIdElement = pclFib->m_nIdElement;
    clCode.nTraitement = pclFib->m_nTraitement;
    clCode.pclInfo = pclFib->m_pclInfo;
    CSLevel clRetour;
    _CXErrorModule0 clErreur;
    const int e = m_vm->eExecuteProcedure(clCode, clEmpile, &clRetour, nullptr, nullptr, nullptr, nullptr, 0,
                                          m_vm.pcl(), &clErreur);
    pclFib->Release();
    const i32 nValeur = e == RESULTATCODE_EXECUTE ? clRetour.Lit<i32>() : -1;
    clRetour.PurgeEtVide(nullptr);
    return nValeur;
  }
  i32 nResultat(CParallelTask* pcl) {
    CSLevel cl;
    _CXErrorModule0 clErreur;
    EXPECT_TRUE(pcl->bAttendFin(&cl, -1, &m_env.m_clThread, &clErreur)) << clErreur.pszGetUserMessage();
    const i32 n = cl.Lit<i32>();
    cl.PurgeEtVide(nullptr);
    return n;
  }

  signed char m_bMTAvant;
  STPorte m_stPorte;
  test::CEntreeRemplacee m_clRemplacee;
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  std::vector<u8> m_tabCode;  // the procedures' assembled element, for another context's code store
  CVMTenue m_vm;
  CParallelTaskScheduler* m_pclScheduler = nullptr;
};

TEST_F(CParallelTaskTest, ATaskRunsOnAWorkerAndItsValueIsWaitedFor) {
  CParallelTask* pcl = pclTache(L"SOMME", {2, 3});
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_CREE);
  EXPECT_GT(pcl->nGetIdentifiant(), 0u);
  ASSERT_TRUE(bLance(pcl));
  EXPECT_EQ(nResultat(pcl), 5);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  // Started twice: 2936.
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pcl->bExecute(m_vm.pcl(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ETAT);
  pcl->LibereReference(m_vm.pcl());
}



// A recursive task ends normally with its value, or, refused by a limit of
// the runs (here the native stack guard of its worker, 512 KiB below the
// thread's first frame, which a deep enough recursion passes in any build),
// fails: it ends cancelled and its wait gives 2939. It never ends normally
// without its value (a refused run unwound to the task with success, which
// then gave an empty value as the result), and the worker runs its next
// tasks as a new thread would (it kept the error its task ended on, and
// took every later error as one already reported: those tasks ended
// normally with nothing), whether the run was refused inside or failed
// before it ran (FIB without its parameter). FIB is fib(n) by a call of
// itself through a local; SANSFIN calls itself without end.
TEST_F(CParallelTaskTest, ARecursiveTaskEndsWithItsValueOrFailsAtTheRunsLimitNeverNormallyWithout) {
  constexpr i32 kFIB[] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584, 4181, 6765};
  constexpr i32 kREFUSEE = -1;
  struct STCas {
    const wchar_t* pszProcedure;
    std::initializer_list<i32> tabParam;
    i32 nAttendu;  // kREFUSEE: the run is refused
  };
  // One worker runs the rows one after the other: the refused ones, and
  // those after them.
  const STCas tabCas[] = {
      {L"SOMME", {2, 3}, 5},      {L"SANSFIN", {1}, kREFUSEE}, {L"SOMME", {2, 3}, 5},
      {L"SANSFIN", {1}, kREFUSEE}, {L"SANSFIN", {1}, kREFUSEE}, {L"FIB", {6}, 8},
      {L"SANSFIN", {1}, kREFUSEE}, {L"TROIS", {1, 2, 3}, 123}, {L"FIB", {}, kREFUSEE},
      {L"SOMME", {2, 3}, 5},      {L"FIB", {}, kREFUSEE},      {L"SANSFIN", {1}, kREFUSEE},
      {L"FIB", {7}, 13},
  };
  m_pclScheduler->SetMaximum(1);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << "row " << (&st - tabCas));
    CParallelTask* pcl = pclTache(st.pszProcedure, st.tabParam);
    ASSERT_NE(pcl, nullptr);
    ASSERT_TRUE(bLance(pcl));
    CSLevel cl;
    _CXErrorModule0 clErreur;
    const bool bFin = pcl->bAttendFin(&cl, -1, &m_env.m_clThread, &clErreur);
    if (st.nAttendu == kREFUSEE) {
      EXPECT_FALSE(bFin);
      EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
      EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
    } else {
      EXPECT_TRUE(bFin) << clErreur.pszGetUserMessage();
      EXPECT_EQ(cl.Lit<i32>(), st.nAttendu);
      EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
    }
    cl.PurgeEtVide(nullptr);
    pcl->LibereReference(m_vm.pcl());
  }
  // fib(0) to fib(20), called directly by the machine, then as tasks on one
  // worker and on four: a task gives fib(n) or is refused (how deep the
  // native runs go before the guard depends on the build's frames and on
  // how many calls the light road took); the shallow ones always run.
  for (i32 n = 0; n <= 20; ++n) EXPECT_EQ(nFibDirect(n), kFIB[n]) << n;
  for (const int nMaximum : {1, 4}) {
    m_pclScheduler->SetMaximum(nMaximum);
    for (i32 n = 0; n <= 20; ++n) {
      SCOPED_TRACE(testing::Message() << "workers " << nMaximum << ", fib(" << n << ")");
      CParallelTask* pcl = pclTache(L"FIB", {n});
      ASSERT_NE(pcl, nullptr);
      ASSERT_TRUE(bLance(pcl));
      CSLevel cl;
      _CXErrorModule0 clErreur;
      if (pcl->bAttendFin(&cl, -1, &m_env.m_clThread, &clErreur)) {
        EXPECT_TRUE(cl.wGetType() == 8 || cl.wGetType() == 9) << cl.wGetType();
        EXPECT_EQ(cl.Lit<i32>(), kFIB[n]);
        EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
      } else {
        EXPECT_GE(n, 5) << "refused as shallow as this";
        EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
        EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
      }
      cl.PurgeEtVide(nullptr);
      pcl->LibereReference(m_vm.pcl());
    }
  }
}

// A task's parameters: up to the room a task holds (four slots) they are
// copied there, beyond it into an array of their own; either way the
// procedure gets them in order and the task's end gives them back (the
// address checker sees a room freed as an array, or an array left).
TEST_F(CParallelTaskTest, ATasksParametersFitItsRoomOrTakeAnArrayOfTheirOwn) {
  static_assert(IConstruitParametreValeur::kNB_NIVEAU_PLACE == 4);
  struct STCas {
    const wchar_t* pszProcedure;
    std::initializer_list<i32> tabParam;
    i32 nAttendu;
  };
  const STCas tabCas[] = {
      {L"SOMME", {2, 3}, 5},
      {L"TROIS", {1, 2, 3}, 123},
      {L"QUATRE", {1, 2, 3, 4}, 1234},
      {L"CINQ", {1, 2, 3, 4, 5}, 12345},
  };
  for (const STCas& st : tabCas) {
    CParallelTask* pcl = pclTache(st.pszProcedure, st.tabParam);
    ASSERT_NE(pcl, nullptr) << static_cast<int>(st.tabParam.size());
    ASSERT_TRUE(bLance(pcl));
    EXPECT_EQ(nResultat(pcl), st.nAttendu) << static_cast<int>(st.tabParam.size());
    pcl->LibereReference(m_vm.pcl());
  }
  // A task built and released without a run gives its parameters back too.
  for (std::initializer_list<i32> tab : {std::initializer_list<i32>{1, 2, 3, 4}, {1, 2, 3, 4, 5}}) {
    CParallelTask* pcl = pclTache(tab.size() == 4 ? L"QUATRE" : L"CINQ", tab);
    ASSERT_NE(pcl, nullptr);
    pcl->LibereReference(m_vm.pcl());
  }
}

// A task's parameters are given back by its end or by the release of a task
// never run, whatever they hold: a plain value (with or without the null
// flag) only emptied, a counted object released (the object ends once its
// own holder gives it back too).
TEST_F(CParallelTaskTest, ATasksParametersAreGivenBackWhateverTheyHold) {
  for (const bool bLancee : {true, false}) {
    SCOPED_TRACE(bLancee ? "run to its end" : "released without a run");
    const int nVivantsAvant = test::CCompteFaux::nVivants();
    auto* pclObjet = new test::CCompteFaux;
    pclObjet->dwAddRef();
    CSLevel tab[3];
    tab[0].SetTypeSimple(8, false);
    tab[0].Ecrit<i32>(2);
    tab[1].SetTypeSimple(8 | 0x100, false);
    tab[1].Ecrit<i32>(0);
    tab[2].SetTypeSimple(30, true);
    tab[2].SetPointeur(pclObjet);
    CConstruitParametrePile clParam(tab, 3);
    CDelegue* pclTrois = pclProcedure(L"TROIS");
    ASSERT_NE(pclTrois, nullptr);
    _CXErrorModule0 clErreur;
    CParallelTask* pcl = CParallelTask::s_pclConstruit(pclTrois, clParam, 0, m_vm.pcl(), &clErreur);
    pclTrois->Release();
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pclObjet->dwGetRefCount(), 2u);
    if (bLancee) {
      ASSERT_TRUE(bLance(pcl));
      pcl->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur);
      ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
      // The end gave it back, before the task's last release.
      EXPECT_EQ(pclObjet->dwGetRefCount(), 1u);
    }
    pcl->LibereReference(m_vm.pcl());
    EXPECT_EQ(pclObjet->dwGetRefCount(), 1u);
    tab[2].PurgeEtVide(m_vm.pcl());
    EXPECT_EQ(test::CCompteFaux::nVivants(), nVivantsAvant);
  }
}

// The push of a task's parameters on its machine's stack: an empty return
// slot below them, their count above; a plain value (with or without the
// null flag) copied by its bytes, a counted object with a reference of its
// own, and the placeholder of a preceding task's result, a plain type's
// word, never copied as it stands (no preceding task here: an empty slot
// in its place).
TEST_F(CParallelTaskTest, ATasksParametersArePushedAsCopiesBetweenTheReturnSlotAndTheirCount) {
  auto* pclObjet = new test::CCompteFaux;
  pclObjet->dwAddRef();
  CSLevel tab[4];
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(-7);
  tab[1].SetTypeSimple(8 | 0x100, false);
  tab[1].Ecrit<i32>(0);
  tab[2].SetTypeSimple(30, true);
  tab[2].SetPointeur(pclObjet);
  tab[3].SetTypeSimple(CParallelTask::kTYPE_RESULTAT_PRECEDENTE, false);
  tab[3].Ecrit<i32>(0, 0);
  tab[3].Ecrit<i32>(0, 4);
  CConstruitParametrePile clParam(tab, 4);
  CDelegue* pclQuatre = pclProcedure(L"QUATRE");
  ASSERT_NE(pclQuatre, nullptr);
  _CXErrorModule0 clErreur;
  CParallelTask* pcl = CParallelTask::s_pclConstruit(pclQuatre, clParam, 0, m_vm.pcl(), &clErreur);
  pclQuatre->Release();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pclObjet->dwGetRefCount(), 2u);
  CSLevel tabPile[8];
  CSLevel* pclSommet = tabPile;
  EXPECT_EQ(pcl->vnEmpileParametreAppel(pclSommet), 4);
  EXPECT_EQ(pclSommet, tabPile + 6);
  EXPECT_EQ(tabPile[0].wGetType(), 0);
  EXPECT_EQ(tabPile[1].wGetType(), 8);
  EXPECT_EQ(tabPile[1].Lit<i32>(), -7);
  EXPECT_FALSE(tabPile[1].bProprietaire());
  EXPECT_EQ(tabPile[2].wGetType(), 8 | 0x100);
  EXPECT_EQ(tabPile[3].wGetType(), 30);
  EXPECT_EQ(tabPile[3].pGetPointeur(), static_cast<void*>(pclObjet));
  EXPECT_EQ(pclObjet->dwGetRefCount(), 3u);
  EXPECT_EQ(tabPile[4].wGetType(), 0) << "the placeholder resolved, not copied";
  EXPECT_EQ(tabPile[5].wGetType(), 8);
  EXPECT_EQ(tabPile[5].Lit<i32>(), 4);
  EXPECT_EQ(tabPile[6].wGetType(), 0);
  for (CSLevel& cl : tabPile) cl.PurgeEtVide(m_vm.pcl());
  EXPECT_EQ(pclObjet->dwGetRefCount(), 2u);
  pcl->LibereReference(m_vm.pcl());
  EXPECT_EQ(pclObjet->dwGetRefCount(), 1u);
  tab[2].PurgeEtVide(m_vm.pcl());
}

// The builder from given slots fills the room it is given when the values
// fit (a multi-value slot counting as its values), else a new array; no
// room given, always a new array; no value, none.
TEST_F(CParallelTaskTest, TheBuilderFromSlotsFillsTheRoomGivenWhenTheValuesFit) {
  constexpr int kPLACE = IConstruitParametreValeur::kNB_NIVEAU_PLACE;
  CSLevel tabSource[kPLACE + 1];
  for (int i = 0; i < kPLACE + 1; ++i) {
    tabSource[i].SetTypeSimple(8, false);
    tabSource[i].Ecrit<i32>(10 + i);
  }
  struct STCas {
    int nSource;
    bool bPlace;
    int nAttendu;
    bool bDansPlace;
  };
  const STCas tabCas[] = {{0, true, 0, false},      {1, true, 1, true},       {kPLACE, true, kPLACE, true},
                          {kPLACE + 1, true, kPLACE + 1, false}, {1, false, 1, false}};
  for (const STCas& st : tabCas) {
    CSLevel tabPlace[kPLACE];
    CSLevel* pcl = st.bPlace ? tabPlace : nullptr;
    CConstruitParametrePile clParam(tabSource, st.nSource);
    _CXErrorModule0 clErreur;
    ASSERT_EQ(clParam.vnConstruitParametreValeur(pcl, m_vm.pcl(), &clErreur), st.nAttendu) << st.nSource;
    EXPECT_EQ(pcl == tabPlace, st.bDansPlace) << st.nSource << " " << st.bPlace;
    if (st.nAttendu == 0) EXPECT_EQ(pcl, nullptr) << st.nSource;
    for (int i = 0; i < st.nAttendu; ++i) EXPECT_EQ(pcl[i].Lit<i32>(), 10 + i) << st.nSource << " " << i;
    if (pcl != nullptr && pcl != tabPlace) delete[] pcl;
  }
  // A multi-value slot of three values beside two plain ones: five values,
  // beyond the room.
  CSLevel tabMulti[3];
  for (int i = 0; i < 3; ++i) {
    tabMulti[i].SetTypeSimple(8, false);
    tabMulti[i].Ecrit<i32>(20 + i);
  }
  CSLevel tabAvecMulti[3];
  tabAvecMulti[0].SetTypeSimple(8, false);
  tabAvecMulti[0].Ecrit<i32>(1);
  tabAvecMulti[1].SetTypeSimple(CSLevel::kTYPE_MULTI_VALEUR, false);
  tabAvecMulti[1].SetPointeur(tabMulti);
  tabAvecMulti[1].Ecrit<int>(3, CSLevel::kOFFSET_MOT1);
  tabAvecMulti[2].SetTypeSimple(8, false);
  tabAvecMulti[2].Ecrit<i32>(2);
  for (int nSlots : {2, 3}) {
    CSLevel tabPlace[kPLACE];
    CSLevel* pcl = tabPlace;
    CConstruitParametrePile clParam(tabAvecMulti, nSlots);
    _CXErrorModule0 clErreur;
    const int n = clParam.vnConstruitParametreValeur(pcl, m_vm.pcl(), &clErreur);
    ASSERT_EQ(n, nSlots == 2 ? 4 : 5);
    EXPECT_EQ(pcl == tabPlace, nSlots == 2);
    const i32 tabAttendu[] = {1, 20, 21, 22, 2};
    for (int i = 0; i < n; ++i) EXPECT_EQ(pcl[i].Lit<i32>(), tabAttendu[i]) << nSlots << " " << i;
    if (pcl != tabPlace) delete[] pcl;
  }
}

TEST_F(CParallelTaskTest, WithoutProcedureOrNeverStarted) {
  CConstruitParametrePile clParam(nullptr, 0);
  _CXErrorModule0 clErreur;
  EXPECT_EQ(CParallelTask::s_pclConstruit(nullptr, clParam, 0, m_vm.pcl(), &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_SANS_PROCEDURE);
  CParallelTask* pcl = pclTache(L"SOMME", {1, 1});
  clErreur.RAZ();
  EXPECT_FALSE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_NON_LANCEE);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, WorkersAreNamedByNumber) {
  CParallelTask* p1 = pclTache(L"PORTE");
  CParallelTask* p2 = pclTache(L"PORTE");
  ASSERT_TRUE(bLance(p1));
  ASSERT_TRUE(bLance(p2));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 2; }));
  EXPECT_EQ(m_pclScheduler->nGetNbOccupe(), 2);
  {
    std::lock_guard<std::mutex> clVerrou(m_stPorte.clMutex);
    std::vector<std::wstring> tab = m_stPorte.tabThread;
    std::sort(tab.begin(), tab.end());
    EXPECT_EQ(tab, (std::vector<std::wstring>{L"Task - 001", L"Task - 002"}));
  }
  EXPECT_EQ(p1->GetEtatExterne(), CParallelTask::ETAT_EXECUTION);
  m_stPorte.bOuverte = true;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(p1->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_TRUE(p2->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  m_pclScheduler->AttendToutTache();
  EXPECT_EQ(m_pclScheduler->nGetNbOccupe(), 0);
  EXPECT_EQ(m_pclScheduler->nGetNbInactif(), 2);
  // An idle worker is reused: no third number.
  CParallelTask* p3 = pclTache(L"PORTE");
  ASSERT_TRUE(bLance(p3));
  EXPECT_TRUE(p3->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_NE(m_stPorte.tabThread.back(), L"Task - 003");
  for (CParallelTask* p : {p1, p2, p3}) p->LibereReference(m_vm.pcl());
}

// The busy workers the scheduler lists.
class CVisiteurWorkers final : public CVisiteurThread {
 public:
  int veVisite(CThread* pclThread) override {
    if (auto* pcl = dynamic_cast<CThreadTacheWorker*>(pclThread)) tab.push_back(pcl);
    return 1;
  }
  std::vector<CThreadTacheWorker*> tab;
};

// A task handed over under its lock inside a wake-up scope goes to the idle
// worker at once (running state, the worker's task) but the worker is woken
// only when the scope ends: meanwhile a second task handed over in the same
// scope, on a new worker, runs to its end, and the first is still waiting.
TEST_F(CParallelTaskTest, AWorkerHandedATaskUnderItsLockIsWokenWhenTheScopeEnds) {
  CParallelTask* pclAvant = pclTache(L"SOMME", {1, 1});
  ASSERT_TRUE(bLance(pclAvant));
  EXPECT_EQ(nResultat(pclAvant), 2);
  m_pclScheduler->AttendToutTache();
  ASSERT_EQ(m_pclScheduler->nGetNbInactif(), 1);
  CParallelTask* p1 = pclTache(L"SOMME", {2, 3});
  CParallelTask* p2 = pclTache(L"SOMME", {4, 5});
  {
    CParallelTaskScheduler::CReveilApresSection clReveil;
    {
      std::lock_guard<CParallelTask::CMutex> clVerrou(p1->clGetMutex());
      m_pclScheduler->AjouteTache_DansSection(p1, &m_env.m_clThread);
    }
    CVisiteurWorkers clVisiteur;
    m_pclScheduler->eParcourtThreadActif(clVisiteur);
    ASSERT_EQ(clVisiteur.tab.size(), 1u);
    CThreadTacheWorker* pclWorker = clVisiteur.tab[0];
    EXPECT_EQ(pclWorker->m_pclTache, p1);
    {
      std::lock_guard<CParallelTask::CMutex> clVerrou(p2->clGetMutex());
      m_pclScheduler->AjouteTache_DansSection(p2, &m_env.m_clThread);
    }
    EXPECT_EQ(nResultat(p2), 9);
    EXPECT_EQ(p1->GetEtatExterne(), CParallelTask::ETAT_EXECUTION);
    EXPECT_EQ(pclWorker->nGetReveilEnAttente(), 0);
  }
  EXPECT_EQ(nResultat(p1), 5);
  for (CParallelTask* p : {pclAvant, p1, p2}) p->LibereReference(m_vm.pcl());
}

// A task handed over to a worker and cancelled before the worker woke ends
// cancelled without its procedure run (the worker looks at the state of a
// task it was handed; one it took from a queue itself is in state 5 from
// the take's own section and runs at once).
TEST_F(CParallelTaskTest, AHandedOverTaskCancelledBeforeItsWorkerWakesIsNotRun) {
  CParallelTask* pclAvant = pclTache(L"SOMME", {1, 1});
  ASSERT_TRUE(bLance(pclAvant));
  EXPECT_EQ(nResultat(pclAvant), 2);
  m_pclScheduler->AttendToutTache();
  ASSERT_EQ(m_pclScheduler->nGetNbInactif(), 1);
  CParallelTask* pcl = pclTache(L"PORTE");
  {
    CParallelTaskScheduler::CReveilApresSection clReveil;
    {
      std::lock_guard<CParallelTask::CMutex> clVerrou(pcl->clGetMutex());
      m_pclScheduler->AjouteTache_DansSection(pcl, &m_env.m_clThread);
    }
    EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_EXECUTION);
    pcl->DemandeAnnulation(m_vm.pcl());
    EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULATION);
  }
  // Run, it would stay in its procedure behind the closed gate.
  EXPECT_TRUE(bAttendQue([&] { return pcl->GetEtatExterne() == CParallelTask::ETAT_ANNULE; }));
  EXPECT_EQ(m_stPorte.nEnCours.load(), 0);
  EXPECT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbInactif() == 1; }));
  m_stPorte.bOuverte = true;
  for (CParallelTask* p : {pclAvant, pcl}) p->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AFullPoolQueuesGloballyAndAQueuedTaskWaitedForRunsOnTheWaiter) {
  CParallelTask* pclBloque = pclWorkerTenu();
  ASSERT_NE(pclBloque, nullptr);
  CParallelTask* pcl = pclTache(L"SOMME", {20, 22});
  ASSERT_TRUE(bLance(pcl));
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_FILE);
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 1);
  // With a limit the waiter only waits.
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pcl->bAttendFin(nullptr, 2, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_FILE);
  // Without limit it runs the task itself, while the worker is still held.
  EXPECT_EQ(nResultat(pcl), 42);
  EXPECT_EQ(m_stPorte.nEnCours.load(), 1);
  m_stPorte.bOuverte = true;
  EXPECT_TRUE(pclBloque->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  m_pclScheduler->AttendToutTache();
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 0);  // the entry was dropped
  pcl->LibereReference(m_vm.pcl());
  pclBloque->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AFullPoolQueuesAWorkersTaskInItsOwnQueueWhichItRunsNext) {
  CParallelTask* pclPremiere = pclTache(L"PORTE");
  CParallelTask* pclSeconde = pclTache(L"PORTE");
  ASSERT_TRUE(bSecondeEnFileDuWorker(pclPremiere, pclSeconde));
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 0);
  // The busy workers, offered to a visitor.
  struct CNoms final : CVisiteurThread {
    int veVisite(CThread* pcl) override {
      tab.push_back(pcl->strGetNom().pszGet());
      return 1;
    }
    std::vector<std::wstring> tab;
  } clNoms;
  EXPECT_EQ(m_pclScheduler->eParcourtThreadActif(clNoms), 1);
  EXPECT_EQ(clNoms.tab, (std::vector<std::wstring>{L"Task - 001"}));
  m_stPorte.bOuverte = true;
  _CXErrorModule0 clErreur;
  // With a limit the waiter does not run it: the worker does, after its own.
  EXPECT_TRUE(pclSeconde->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(m_stPorte.tabThread, (std::vector<std::wstring>{L"Task - 001", L"Task - 001"}));
  for (CParallelTask* p : {pclPremiere, pclSeconde}) p->LibereReference(m_vm.pcl());
}

// The count of tasks in workers' queues decides whether a worker that
// finished looks for one to steal: it follows the queue's entries as they
// are taken, stolen or dropped.
TEST_F(CParallelTaskTest, AWorkersQueuedTaskIsStolenByAWorkerThatFinishesWhileItsOwnerIsHeld) {
  CParallelTask* pclPremiere = pclTache(L"PORTE");
  CParallelTask* pclSeconde = pclTache(L"PORTE");
  ASSERT_TRUE(bSecondeEnFileDuWorker(pclPremiere, pclSeconde));
  EXPECT_EQ(m_pclScheduler->nGetNbFileWorker(), 1);
  // A second worker, given a short task, steals the queued one after it,
  // its owner still held.
  m_pclScheduler->SetMaximum(2);
  CParallelTask* pclCourte = pclTache(L"SOMME", {20, 22});
  ASSERT_TRUE(bLance(pclCourte));
  EXPECT_EQ(nResultat(pclCourte), 42);
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 2; }));
  EXPECT_EQ(m_pclScheduler->nGetNbFileWorker(), 0);
  {
    std::lock_guard<std::mutex> clVerrou(m_stPorte.clMutex);
    EXPECT_EQ(m_stPorte.tabThread, (std::vector<std::wstring>{L"Task - 001", L"Task - 002"}));
  }
  m_stPorte.bOuverte = true;
  _CXErrorModule0 clErreur;
  for (CParallelTask* p : {pclPremiere, pclSeconde}) {
    EXPECT_TRUE(p->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur));
    EXPECT_EQ(p->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  }
  for (CParallelTask* p : {pclPremiere, pclSeconde, pclCourte}) p->LibereReference(m_vm.pcl());
}

// A thread that starts a task holds the task's mutex while it takes the
// scheduler's: a thief that waited for a stolen task's mutex while holding
// the scheduler's would block every start, end and look of the scheduler
// (and deadlock with a thread holding both, as a chaining after an ended
// task whose stale entry a queue still holds does).
TEST_F(CParallelTaskTest, AThiefWaitingForTheStolenTasksMutexLeavesTheSchedulerFree) {
  CParallelTask* pclBloque = pclTache(L"PORTE");
  CParallelTask* pcl = pclTache(L"SOMME", {20, 22});
  ASSERT_TRUE(bSecondeEnFileDuWorker(pclBloque, pcl));
  pcl->clGetMutex().lock();
  // A second worker ends a short task, then steals the queued one and
  // waits for its mutex.
  m_pclScheduler->SetMaximum(2);
  CParallelTask* pclCourte = pclTache(L"SOMME", {1, 2});
  ASSERT_TRUE(bLance(pclCourte));
  EXPECT_EQ(nResultat(pclCourte), 3);
  EXPECT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbFileWorker() == 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::future<i32> clOccupe = std::async(std::launch::async, [&] { return m_pclScheduler->nGetNbOccupe(); });
  const bool bLibre = clOccupe.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  pcl->clGetMutex().unlock();
  EXPECT_TRUE(bLibre);
  EXPECT_EQ(clOccupe.get(), 2);
  EXPECT_EQ(nResultat(pcl), 42);
  m_stPorte.bOuverte = true;
  for (CParallelTask* p : {pclBloque, pcl, pclCourte}) p->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AWorkersQueuedTaskCancelledIsDroppedByItsOwnerWhichThenGoesIdle) {
  CParallelTask* pclBloque = pclTache(L"PORTE");
  CParallelTask* pcl = pclTache(L"SOMME", {1, 2});
  ASSERT_TRUE(bSecondeEnFileDuWorker(pclBloque, pcl));
  pcl->DemandeAnnulation(m_vm.pcl());
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  // The entry stays until a taker drops it.
  EXPECT_EQ(m_pclScheduler->nGetNbFileWorker(), 1);
  m_stPorte.bOuverte = true;
  // The owner drops it, finds nothing more and goes idle (a count left
  // above 0 would keep it looking).
  EXPECT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbInactif() == 1; }));
  EXPECT_EQ(m_pclScheduler->nGetNbOccupe(), 0);
  EXPECT_EQ(m_pclScheduler->nGetNbFileWorker(), 0);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  pcl->LibereReference(m_vm.pcl());
  pclBloque->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AQueuedTaskCancelledIsCancelledAtOnceAndDropped) {
  CParallelTask* pclBloque = pclWorkerTenu();
  ASSERT_NE(pclBloque, nullptr);
  CParallelTask* pcl = pclTache(L"SOMME", {1, 2});
  ASSERT_TRUE(bLance(pcl));
  pcl->DemandeAnnulation(m_vm.pcl());
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  m_stPorte.bOuverte = true;
  m_pclScheduler->AttendToutTache();
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 0);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  pcl->LibereReference(m_vm.pcl());
  pclBloque->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, ARunningTaskCancelledReads7Then8AndItsWaitFailsAtOnce) {
  CParallelTask* pcl = pclTache(L"PORTE");
  ASSERT_TRUE(bLance(pcl));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }));
  pcl->DemandeAnnulation(m_vm.pcl());
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULATION);
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(m_stPorte.nEnCours.load(), 1);  // the procedure still runs
  m_stPorte.bOuverte = true;
  m_pclScheduler->AttendToutTache();
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  pcl->LibereReference(m_vm.pcl());
}

// A task ended normally, its end's section closed: the wait copies a plain
// value by reading it alone, into a slot that held a value, without a slot,
// with a limit and without a thread, as the wait under the mutex does; a
// stop request that marks the ended task afterwards (a task thread's, state
// 7) is what the next wait finds, as before.
TEST_F(CParallelTaskTest, AWaitOnATaskEndedNormallyCopiesItsPlainValueAndALaterMarkIsWhatItFinds) {
  CParallelTask* pcl = pclTache(L"SOMME", {2, 3});
  ASSERT_TRUE(bLance(pcl));
  ASSERT_TRUE(bAttendQue([&] { return pcl->GetEtatExterne() == CParallelTask::ETAT_TERMINE; }));
  _CXErrorModule0 clErreur;
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(99);
  EXPECT_TRUE(pcl->bAttendFin(&cl, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(cl.wGetType(), pcl->clGetValeurRetour().wGetType());
  EXPECT_EQ(cl.Lit<i32>(), 5);
  EXPECT_TRUE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  cl.PurgeEtVide(nullptr);
  EXPECT_TRUE(pcl->bAttendFin(&cl, 0, nullptr, &clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 5);
  // A slot holding a string of its own: the string is given back (the
  // fixture's allocator finds no block left) before the value lands.
  {
    CXYString<wchar_t> s(L"abc");
    cl.SetTypeSimple(16, true);
    cl.SetPointeur(s.pszGetBuffer());
    strblock::Partage(s.pszGetBuffer());
  }
  EXPECT_TRUE(pcl->bAttendFin(&cl, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(cl.wGetType(), pcl->clGetValeurRetour().wGetType());
  EXPECT_EQ(cl.Lit<i32>(), 5);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  {
    std::lock_guard<CParallelTask::CMutex> clVerrou(pcl->clGetMutex());
    pcl->SetEtat_DansSection(CParallelTask::ETAT_ANNULATION);
  }
  EXPECT_FALSE(pcl->bAttendFin(&cl, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  cl.PurgeEtVide(nullptr);
  pcl->LibereReference(m_vm.pcl());
}

// Tasks started into a full pool of two while its workers keep going idle
// (the starts come in bursts with pauses between): each is run by a worker
// (its waits have a limit, so no waiter runs one in place), none left in a
// queue that no worker looks at.
TEST_F(CParallelTaskTest, TasksStartedIntoAFullPoolWhileItsWorkersGoIdleAreAllRunByWorkers) {
  m_pclScheduler->SetMaximum(2);
  constexpr int kNB = 2000;
  std::vector<CParallelTask*> tab;
  for (int i = 0; i < kNB; ++i) {
    CParallelTask* pcl = pclTache(L"SOMME", {i, 1});
    ASSERT_NE(pcl, nullptr);
    ASSERT_TRUE(bLance(pcl));
    tab.push_back(pcl);
    if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(50 + 10 * (i % 5)));
  }
  int nFinies = 0;
  for (int i = 0; i < kNB; ++i) {
    CSLevel cl;
    _CXErrorModule0 clErreur;
    CParallelTask* pcl = tab[static_cast<std::size_t>(i)];
    if (pcl->bAttendFin(&cl, 500, &m_env.m_clThread, &clErreur) && cl.Lit<i32>() == i + 1) ++nFinies;
    cl.PurgeEtVide(nullptr);
  }
  EXPECT_EQ(nFinies, kNB);
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 0);
  for (CParallelTask* pcl : tab) pcl->LibereReference(m_vm.pcl());
  // One worker: a task, then a second started while the first may be
  // ending, its worker going idle; the second is the last task, which no
  // later start would bring a worker to.
  m_pclScheduler->SetMaximum(1);
  int nSecondes = 0;
  constexpr int kPAIRES = 3000;
  for (int i = 0; i < kPAIRES; ++i) {
    CParallelTask* pclA = pclTache(L"SOMME", {i, 0});
    CParallelTask* pclB = pclTache(L"SOMME", {i, 2});
    ASSERT_TRUE(bLance(pclA));
    for (int k = i % 200; k > 0; --k) std::atomic_signal_fence(std::memory_order_seq_cst);
    ASSERT_TRUE(bLance(pclB));
    _CXErrorModule0 clErreur;
    if (pclB->bAttendFin(nullptr, 100, &m_env.m_clThread, &clErreur)) ++nSecondes;
    EXPECT_TRUE(pclA->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
    EXPECT_TRUE(pclB->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
    pclA->LibereReference(m_vm.pcl());
    pclB->LibereReference(m_vm.pcl());
    if (nSecondes != i + 1) break;
  }
  EXPECT_EQ(nSecondes, kPAIRES);
}

// Tasks of a recursive procedure (each level's parameter read again after
// its nested call returns) run at once on four workers: every call, nested
// or on another worker, has a frame of its own, each result the known one.
// The frames the workers kept for themselves go back to the treatment's
// list when the workers end; unloaded after the tasks ran, the treatment
// frees every frame it kept and that any thread kept (the address checker
// sees none left).
TEST_F(CParallelTaskTest, TasksOfARecursiveProcedureOnFourWorkersEachCallInAFrameOfItsOwn) {
  m_pclScheduler->SetMaximum(4);
  constexpr int kFIB[] = {1, 2, 3, 5, 8, 13, 21, 34};  // fib(2) to fib(9)
  constexpr int kNB = 400;
  // A round: every task started before the first is waited for; the
  // results that are the known ones.
  const auto nJustes = [&] {
    std::vector<CParallelTask*> tab;
    for (int i = 0; i < kNB; ++i) {
      CParallelTask* pcl = pclTache(L"FIB", {2 + i % 8});
      if (pcl == nullptr || !bLance(pcl)) break;
      tab.push_back(pcl);
    }
    int n = 0;
    for (std::size_t i = 0; i < tab.size(); ++i) {
      n += nResultat(tab[i]) == kFIB[i % 8] ? 1 : 0;
      tab[i]->LibereReference(m_vm.pcl());
    }
    return n;
  };
  EXPECT_EQ(nJustes(), kNB);
  EXPECT_EQ(nJustes(), kNB);
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  CCodeTraitement* pclFib = pclBloc->pclGetCodeTraitement(0x705, 0x2000A);
  ASSERT_NE(pclFib, nullptr);
  ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
  EXPECT_EQ(pclFib->nGetRefPartagee(), 1);
  // The workers' ends: their frames back on the list, within its cap.
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
  ASSERT_TRUE(CCompteThreadSysteme::s_bAttendFin(5000));
  EXPECT_GT(pclFib->m_nNbFramesLibres.load(), 0u);
  EXPECT_LE(pclFib->m_nNbFramesLibres.load(), pclFib->m_nMaxFramesLibres.load());
  // Again on new workers, which keep frames of their own, then the
  // treatment unloaded while they still live.
  m_pclScheduler = CParallelTaskScheduler::s_Demarre();
  ASSERT_NE(m_pclScheduler, nullptr);
  m_pclScheduler->SetMaximum(4);
  EXPECT_EQ(nJustes(), kNB);
  ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
  EXPECT_TRUE(pclBloc->bDechargeCode(m_clElement.m_nBlocCode));
  EXPECT_EQ(pclBloc->pclGetCodeTraitement(0x705, 0x2000A), nullptr);
}

// Three threads start tasks at once into a full pool of two workers (the
// global queue's appenders racing each other and the workers' takes, the
// workers going idle between bursts): every task is run once, by a worker,
// with its own parameters, and the queue's count is back to 0. The task
// lots are given back to their reserve with the round's last tasks, and
// the next round's threads take every lot they need from it.
TEST_F(CParallelTaskTest, TasksStartedByThreeThreadsAtOnceIntoAFullPoolRunOnceAndTheNextRoundReusesTheirLots) {
  using CLot = CLotTacheParallele;
  m_pclScheduler->SetMaximum(2);
  constexpr int kTHREADS = 3;
  constexpr int kLOTS_PAR_THREAD = 40;
  constexpr int kPAR_THREAD = kLOTS_PAR_THREAD * CParallelTask::kNB_TACHE_LOT;
  static_assert(kTHREADS * kLOTS_PAR_THREAD <= CLot::kNB_RESERVE_MAX);
  CDelegue* pclSomme = pclProcedure(L"SOMME");
  ASSERT_NE(pclSomme, nullptr);
  CParallelTask::s_VideReserveLots();
  constexpr int kLOTS = kTHREADS * kLOTS_PAR_THREAD;
  for (int nTour = 0; nTour < 2; ++nTour) {
    SCOPED_TRACE(nTour);
    const int nReserve = CLot::nGetNbLotsReserve();
    if (nTour == 1) EXPECT_GE(nReserve, kLOTS);
    std::vector<std::vector<CParallelTask*>> tab(kTHREADS);
    std::atomic<int> nPrets{0};
    std::vector<std::thread> tabThread;
    for (int k = 0; k < kTHREADS; ++k) {
      tabThread.emplace_back([&, k] {
        nPrets.fetch_add(1);
        while (nPrets.load() < kTHREADS) std::this_thread::yield();
        for (int i = 0; i < kPAR_THREAD; ++i) {
          CSLevel tabParam[2];
          tabParam[0].SetTypeSimple(8, false);
          tabParam[0].Ecrit<i32>(k * kPAR_THREAD + i);
          tabParam[1].SetTypeSimple(8, false);
          tabParam[1].Ecrit<i32>(1);
          CConstruitParametrePile clParam(tabParam, 2);
          _CXErrorModule0 clErreur;
          CParallelTask* pcl = CParallelTask::s_pclConstruit(pclSomme, clParam, 0, m_vm.pcl(), &clErreur);
          if (pcl == nullptr || !pcl->bExecute(m_vm.pcl(), &clErreur)) {
            ADD_FAILURE() << "task " << i << " of thread " << k << " not started";
            if (pcl != nullptr) pcl->LibereReference(m_vm.pcl());
            return;
          }
          tab[static_cast<std::size_t>(k)].push_back(pcl);
          if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::microseconds(20 + 10 * k));
        }
      });
    }
    for (std::thread& t : tabThread) t.join();
    // The threads' lots (each handed out whole) came from the reserve while
    // it held some: in the second round, which the first filled, all of
    // them.
    const int nPrisReserve = std::min(nReserve, kLOTS);
    EXPECT_EQ(CLot::nGetNbLotsReserve(), nReserve - nPrisReserve);
    int nBonnes = 0;
    for (int k = 0; k < kTHREADS; ++k) {
      for (int i = 0; i < kPAR_THREAD; ++i) {
        CParallelTask* pcl = tab[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
        CSLevel cl;
        _CXErrorModule0 clErreur;
        // (With a limit: no task is run in place by this waiter.)
        if (pcl->bAttendFin(&cl, 500, &m_env.m_clThread, &clErreur) && cl.Lit<i32>() == k * kPAR_THREAD + i + 1) {
          ++nBonnes;
        }
        cl.PurgeEtVide(nullptr);
      }
    }
    EXPECT_EQ(nBonnes, kTHREADS * kPAR_THREAD);
    EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 0);
    EXPECT_TRUE(m_pclScheduler->clGetFileGlobale().bVide());
    for (std::vector<CParallelTask*>& t : tab) {
      for (CParallelTask* pcl : t) pcl->LibereReference(m_vm.pcl());
    }
    // (A task's last unit may be its worker's, given back just after the
    // end this thread saw.)
    EXPECT_TRUE(bAttendQue([&] { return CLot::nGetNbLotsReserve() == nReserve - nPrisReserve + kLOTS; }))
        << CLot::nGetNbLotsReserve();
  }
  pclSomme->Release();
}

// The task the gate's run belongs to, on a worker (null elsewhere).
CParallelTask* pclTacheDuWorker() {
  CThreadTacheWorker* pcl = CThreadTacheWorker::s_pclDe(CThread::s_pclGetThreadCourant());
  return pcl != nullptr ? pcl->m_pclTache : nullptr;
}

// Two threads start tasks at once into a full pool of four workers (the
// global queue's two appenders racing its four takers, the workers going
// idle and woken as the starts come and pause): every task is run by a
// worker, and once.
TEST_F(CParallelTaskTest, TasksStartedByTwoThreadsIntoAPoolOfFourAreEachRunOnceByAWorker) {
  m_pclScheduler->SetMaximum(4);
  m_stPorte.bOuverte = true;
  std::mutex clMutex;
  std::map<CParallelTask*, int> tabFois;
  int nHorsWorker = 0;
  m_stPorte.fnDans = [&](CVM*) {
    CParallelTask* pcl = pclTacheDuWorker();
    std::lock_guard<std::mutex> cl(clMutex);
    if (pcl == nullptr) {
      ++nHorsWorker;
    } else {
      ++tabFois[pcl];
    }
  };
  constexpr int kTHREADS = 2;
  constexpr int kPAR_THREAD = 3000;
  CDelegue* pclPorte = pclProcedure(L"PORTE");
  ASSERT_NE(pclPorte, nullptr);
  std::vector<std::vector<CParallelTask*>> tab(kTHREADS);
  std::vector<std::thread> tabThread;
  for (int k = 0; k < kTHREADS; ++k) {
    tabThread.emplace_back([&, k] {
      for (int i = 0; i < kPAR_THREAD; ++i) {
        CConstruitParametrePile clParam(nullptr, 0);
        _CXErrorModule0 clErreur;
        CParallelTask* pcl = CParallelTask::s_pclConstruit(pclPorte, clParam, 0, m_vm.pcl(), &clErreur);
        if (pcl == nullptr || !pcl->bExecute(m_vm.pcl(), &clErreur)) {
          ADD_FAILURE() << "task " << i << " of thread " << k << " not started";
          if (pcl != nullptr) pcl->LibereReference(m_vm.pcl());
          return;
        }
        tab[static_cast<std::size_t>(k)].push_back(pcl);
        if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  for (std::thread& t : tabThread) t.join();
  int nFinies = 0;
  for (std::vector<CParallelTask*>& t : tab) {
    for (CParallelTask* pcl : t) {
      _CXErrorModule0 clErreur;
      // (With a limit: no task is run in place by this waiter.)
      if (pcl->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur)) ++nFinies;
    }
  }
  EXPECT_EQ(nFinies, kTHREADS * kPAR_THREAD);
  m_pclScheduler->AttendToutTache();
  {
    std::lock_guard<std::mutex> cl(clMutex);
    EXPECT_EQ(nHorsWorker, 0);
    EXPECT_EQ(tabFois.size(), static_cast<std::size_t>(kTHREADS * kPAR_THREAD));
    for (std::vector<CParallelTask*>& t : tab) {
      for (CParallelTask* pcl : t) EXPECT_EQ(tabFois[pcl], 1);
    }
  }
  EXPECT_TRUE(m_pclScheduler->clGetFileGlobale().bVide());
  for (std::vector<CParallelTask*>& t : tab) {
    for (CParallelTask* pcl : t) pcl->LibereReference(m_vm.pcl());
  }
  pclPorte->Release();
}

// One worker held by the gate while many tasks are queued globally (the
// ring growing several times), every third cancelled in its queue: once
// the gate opens, the worker runs the others in the order they were
// started, and the cancelled ones end cancelled, never run, their entries
// dropped and their units given back (the checkers report any left).
TEST_F(CParallelTaskTest, OneWorkerRunsTheGlobalQueuesTasksInTheirOrderSkippingTheCancelled) {
  m_pclScheduler->SetMaximum(1);
  std::mutex clMutex;
  std::vector<CParallelTask*> tabOrdre;
  m_stPorte.fnDans = [&](CVM*) {
    std::lock_guard<std::mutex> cl(clMutex);
    tabOrdre.push_back(pclTacheDuWorker());
  };
  CParallelTask* pclBloque = pclTache(L"PORTE");
  ASSERT_TRUE(bLance(pclBloque));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }));
  constexpr int kNB = 300;
  std::vector<CParallelTask*> tab;
  std::vector<CParallelTask*> tabAttendu{pclBloque};
  for (int i = 0; i < kNB; ++i) {
    CParallelTask* pcl = pclTache(L"PORTE");
    ASSERT_NE(pcl, nullptr);
    ASSERT_TRUE(bLance(pcl));
    tab.push_back(pcl);
  }
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), kNB);
  for (int i = 0; i < kNB; ++i) {
    CParallelTask* pcl = tab[static_cast<std::size_t>(i)];
    if (i % 3 == 1) {
      pcl->DemandeAnnulation(m_vm.pcl());
    } else {
      tabAttendu.push_back(pcl);
    }
  }
  m_stPorte.bOuverte = true;
  ASSERT_TRUE(bAttendQue([&] {
    std::lock_guard<std::mutex> cl(clMutex);
    return tabOrdre.size() == tabAttendu.size();
  }));
  m_pclScheduler->AttendToutTache();
  {
    std::lock_guard<std::mutex> cl(clMutex);
    EXPECT_EQ(tabOrdre, tabAttendu);
  }
  EXPECT_TRUE(m_pclScheduler->clGetFileGlobale().bVide());
  for (int i = 0; i < kNB; ++i) {
    CParallelTask* pcl = tab[static_cast<std::size_t>(i)];
    _CXErrorModule0 clErreur;
    EXPECT_EQ(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur), i % 3 != 1) << i;
    EXPECT_EQ(pcl->GetEtatExterne(), i % 3 == 1 ? CParallelTask::ETAT_ANNULE : CParallelTask::ETAT_TERMINE) << i;
    pcl->LibereReference(m_vm.pcl());
  }
  pclBloque->LibereReference(m_vm.pcl());
}

// The stop asked while one worker is held and tasks wait in the global
// queue: the worker runs them all before it ends, none is lost, and the
// scheduler goes once it ended.
TEST_F(CParallelTaskTest, TheStopWithTasksQueuedLetsTheWorkerRunThemAllBeforeItEnds) {
  CParallelTask* pclBloque = pclWorkerTenu();
  ASSERT_NE(pclBloque, nullptr);
  constexpr int kNB = 200;
  std::vector<CParallelTask*> tab;
  for (int i = 0; i < kNB; ++i) {
    CParallelTask* pcl = pclTache(L"SOMME", {i, 3});
    ASSERT_NE(pcl, nullptr);
    ASSERT_TRUE(bLance(pcl));
    tab.push_back(pcl);
  }
  std::thread clOuvre([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_stPorte.bOuverte = true;
  });
  CParallelTaskScheduler::s_Arrete();
  clOuvre.join();
  m_pclScheduler = nullptr;
  EXPECT_EQ(CParallelTaskScheduler::s_pclGet(), nullptr);
  EXPECT_EQ(CThreadTacheWorker::ms_nNbVivant.load(), 0);
  for (int i = 0; i < kNB; ++i) {
    CParallelTask* pcl = tab[static_cast<std::size_t>(i)];
    EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE) << i;
    EXPECT_EQ(nResultat(pcl), i + 3);
    pcl->LibereReference(m_vm.pcl());
  }
  pclBloque->LibereReference(m_vm.pcl());
}

// Many short rounds on four workers: each round starts one to seven tasks
// and waits for them (with a limit: none run in place), so that the
// workers go idle, and to sleep, while the next round's tasks arrive; a
// task left in a queue that no awake worker looks at fails its wait.
TEST_F(CParallelTaskTest, NoTaskIsLeftUnrunWhileWorkersGoToSleepAsTasksArrive) {
  m_pclScheduler->SetMaximum(4);
  constexpr int kTOURS = 1500;
  int nFinies = 0;
  int nLancees = 0;
  for (int nTour = 0; nTour < kTOURS; ++nTour) {
    std::vector<CParallelTask*> tab;
    for (int i = 0; i <= nTour % 7; ++i) {
      CParallelTask* pcl = pclTache(L"SOMME", {nTour, i});
      ASSERT_NE(pcl, nullptr);
      ASSERT_TRUE(bLance(pcl));
      tab.push_back(pcl);
      ++nLancees;
    }
    for (std::size_t i = 0; i < tab.size(); ++i) {
      CSLevel cl;
      _CXErrorModule0 clErreur;
      if (tab[i]->bAttendFin(&cl, 100, &m_env.m_clThread, &clErreur) && cl.Lit<i32>() == nTour + static_cast<i32>(i)) {
        ++nFinies;
      }
      cl.PurgeEtVide(nullptr);
      tab[i]->LibereReference(m_vm.pcl());
    }
    if (nFinies != nLancees) break;
    if (nTour % 16 == 15) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(nFinies, nLancees);
}

// A task object of the class's own size comes from the lots of task blocks
// (the thread's current lot hands one out); a derived class's, of another
// size, is the heap's, and each goes back to where it came from (the
// address checker reports a block given to the wrong one).
TEST_F(CParallelTaskTest, ATaskObjectComesFromTheTaskLotsAndADerivedOneFromTheHeap) {
  using CLot = CLotTacheParallele;
  const int nAvant = CLot::nGetADonnerThread();
  CParallelTask* pcl = pclTache(L"SOMME", {1, 2});
  ASSERT_NE(pcl, nullptr);
  const int nApres = CLot::nGetADonnerThread();
  EXPECT_EQ(nApres, (nAvant == 0 ? CParallelTask::kNB_TACHE_LOT : nAvant) - 1);
  auto* pclFaux = new test::CFakeParallelTask(1, nullptr);
  EXPECT_EQ(CLot::nGetADonnerThread(), nApres);
  pclFaux->LibereReference(static_cast<CVM*>(nullptr));
  ASSERT_TRUE(bLance(pcl));
  EXPECT_EQ(nResultat(pcl), 3);
  pcl->LibereReference(m_vm.pcl());
}

// The records lent to runs in place (both kinds) come from the lots of
// wrapper blocks (the thread's current lot hands one out at each); a record
// of another size is the heap's; each goes back to where it came from,
// from any thread (the address checker reports a block given to the wrong
// one).
TEST(CThreadTacheWrapperTest, ARecordLentToARunComesFromTheWrapperLotsAndAnotherSizeFromTheHeap) {
  using CLot = CTLotBlocs<sizeof(CThreadTacheWrapperWorker), CThreadTacheWrapper::kNB_WRAPPER_LOT>;
  class CWrapperPlus final : public CThreadTacheWrapper {
   public:
    CWrapperPlus() : CThreadTacheWrapper(L"plus", TYPE_TACHE_AUTRE, 0) {}
    long m_tabEnPlus[4] = {};
  };
  for (int nTour = 0; nTour < 2 * CThreadTacheWrapper::kNB_WRAPPER_LOT; ++nTour) {
    const int nAvant = CLot::nGetADonnerThread();
    CThreadTacheWrapper* pclWorker = new CThreadTacheWrapperWorker(L"w");
    const int nApres = CLot::nGetADonnerThread();
    EXPECT_EQ(nApres, (nAvant == 0 ? CThreadTacheWrapper::kNB_WRAPPER_LOT : nAvant) - 1) << nTour;
    EXPECT_EQ(pclWorker->eGetType(), CThread::TYPE_TACHE_AUTRE);
    CThreadTacheWrapper* pclPrincipal = new CThreadTacheWrapperPrincipal(L"p");
    EXPECT_EQ(CLot::nGetADonnerThread(), (nApres == 0 ? CThreadTacheWrapper::kNB_WRAPPER_LOT : nApres) - 1) << nTour;
    EXPECT_EQ(pclPrincipal->eGetType(), CThread::TYPE_TACHE_PRINCIPAL);
    const int nAvantPlus = CLot::nGetADonnerThread();
    CThreadTacheWrapper* pclPlus = new CWrapperPlus();
    EXPECT_EQ(CLot::nGetADonnerThread(), nAvantPlus);
    // One given back here, one by another thread (a release put off ends
    // there), the heap's one by its own road.
    pclWorker->LibereThread();
    std::thread([pclPrincipal] { pclPrincipal->LibereThread(); }).join();
    delete pclPlus;
  }
}

// A queue gives its tasks oldest first whether they arrived after the
// takers last read its tail or before, its counts (its own, the shared
// one) following; a queue ended with entries counts them off the shared
// count without touching the tasks.
TEST(CParallelTaskQueueTest, AQueueGivesItsTasksOldestFirstAcrossArrivalsAndHeldEntries) {
  std::atomic<int> nPartage{0};
  std::vector<test::CFakeParallelTask*> tab;
  for (int i = 0; i < 7; ++i) tab.push_back(new test::CFakeParallelTask(i, nullptr));
  {
    CParallelTaskQueue clFile;
    clFile.SetComptePartage(&nPartage);
    EXPECT_EQ(clFile.pclRetire(), nullptr);
    for (int i = 0; i < 3; ++i) clFile.Ajoute(tab[static_cast<std::size_t>(i)]);
    EXPECT_EQ(clFile.nGetNb(), 3);
    EXPECT_EQ(nPartage.load(), 3);
    EXPECT_EQ(tab[0]->nGetObjet(), 2);
    EXPECT_EQ(clFile.pclRetire(), tab[0]);
    clFile.Ajoute(tab[3]);
    clFile.Ajoute(tab[4]);
    EXPECT_EQ(clFile.nGetNb(), 4);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(clFile.pclRetire(), tab[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(clFile.pclRetire(), nullptr);
    EXPECT_TRUE(clFile.bVide());
    EXPECT_EQ(nPartage.load(), 0);
    clFile.Ajoute(tab[5]);
    clFile.Ajoute(tab[6]);
    EXPECT_EQ(nPartage.load(), 2);
  }
  EXPECT_EQ(nPartage.load(), 0);
  for (test::CFakeParallelTask* pcl : tab) {
    pcl->LibereReferenceSansLiberation();
    pcl->LibereReference(static_cast<CVM*>(nullptr));
  }
}

// A take finds its task wherever it waits: among entries the takers have
// not seen yet alone, among those they saw alone (none appended since the
// last read of the tail), or among those while new ones arrive; an empty
// queue gives none. A task no longer in state 3 is dropped on the way,
// giving back the queue's object unit; a task taken is in state 5 and
// keeps the queue's units for its run.
TEST(CParallelTaskQueueTest, ATakeFindsItsTaskAmongArrivalsOrHeldEntriesAndDropsOneNoLongerQueued) {
  std::vector<test::CFakeParallelTask*> tab;
  for (int i = 0; i < 4; ++i) {
    tab.push_back(new test::CFakeParallelTask(i, nullptr));
    std::lock_guard<CParallelTask::CMutex> cl(tab.back()->clGetMutex());
    tab.back()->SetEtat_DansSection(CParallelTask::ETAT_FILE);
  }
  auto eEtat = [](CParallelTask* pcl) {
    std::lock_guard<CParallelTask::CMutex> cl(pcl->clGetMutex());
    return pcl->nGetEtat_DansSection();
  };
  CParallelTaskQueue clFile;
  EXPECT_EQ(clFile.pclGetTache(CParallelTaskQueue::TACHE_PROPRIETAIRE), nullptr);
  clFile.Ajoute(tab[0]);
  EXPECT_EQ(clFile.nGetNb(), 1);
  EXPECT_EQ(clFile.pclGetTache(CParallelTaskQueue::TACHE_PROPRIETAIRE), tab[0]);
  EXPECT_EQ(eEtat(tab[0]), CParallelTask::ETAT_EXECUTION);
  EXPECT_EQ(tab[0]->nGetObjet(), 2);
  clFile.Ajoute(tab[1]);
  clFile.Ajoute(tab[2]);
  EXPECT_EQ(clFile.pclGetTache(CParallelTaskQueue::TACHE_AUTRE), tab[1]);
  // tab[2] is held alone now; it is cancelled, and tab[3] arrives.
  {
    std::lock_guard<CParallelTask::CMutex> cl(tab[2]->clGetMutex());
    tab[2]->SetEtat_DansSection(CParallelTask::ETAT_ANNULE);
  }
  clFile.Ajoute(tab[3]);
  EXPECT_EQ(clFile.nGetNb(), 2);
  EXPECT_EQ(clFile.pclGetTache(CParallelTaskQueue::TACHE_PROPRIETAIRE), tab[3]);
  EXPECT_EQ(tab[2]->nGetObjet(), 1);
  EXPECT_EQ(eEtat(tab[2]), CParallelTask::ETAT_ANNULE);
  EXPECT_EQ(clFile.pclGetTache(CParallelTaskQueue::TACHE_AUTRE), nullptr);
  EXPECT_TRUE(clFile.bVide());
  EXPECT_EQ(clFile.nGetNb(), 0);
  for (test::CFakeParallelTask* pcl : tab) {
    if (pcl != tab[2]) pcl->LibereReferenceSansLiberation();
    pcl->LibereReference(static_cast<CVM*>(nullptr));
  }
}

// Several threads append at once while one takes: every task comes out
// once, each thread's in the order it appended them.
TEST(CParallelTaskQueueTest, ThreadsAppendingAtOnceWhileOneTakesLoseAndReorderNothing) {
  constexpr int kTHREADS = 4;
  constexpr int kPAR_THREAD = 300;
  std::vector<std::vector<test::CFakeParallelTask*>> tab(kTHREADS);
  for (auto& t : tab) {
    for (int i = 0; i < kPAR_THREAD; ++i) t.push_back(new test::CFakeParallelTask(i, nullptr));
  }
  CParallelTaskQueue clFile;
  std::vector<std::thread> tabThread;
  for (int k = 0; k < kTHREADS; ++k) {
    tabThread.emplace_back([&, k] {
      for (test::CFakeParallelTask* pcl : tab[static_cast<std::size_t>(k)]) clFile.Ajoute(pcl);
    });
  }
  std::vector<int> tabSuivant(kTHREADS, 0);
  int nPris = 0;
  while (nPris < kTHREADS * kPAR_THREAD) {
    CParallelTask* pcl = clFile.pclRetire();
    if (pcl == nullptr) {
      std::this_thread::yield();
      continue;
    }
    bool bTrouve = false;
    for (int k = 0; k < kTHREADS && !bTrouve; ++k) {
      int& n = tabSuivant[static_cast<std::size_t>(k)];
      if (n < kPAR_THREAD && tab[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] == pcl) {
        ++n;
        bTrouve = true;
      }
    }
    EXPECT_TRUE(bTrouve) << "a task out of its thread's order, or twice";
    if (!bTrouve) break;
    ++nPris;
  }
  for (std::thread& t : tabThread) t.join();
  EXPECT_EQ(clFile.pclRetire(), nullptr);
  EXPECT_EQ(clFile.nGetNb(), 0);
  for (auto& t : tab) {
    for (test::CFakeParallelTask* pcl : t) {
      pcl->LibereReferenceSansLiberation();
      pcl->LibereReference(static_cast<CVM*>(nullptr));
    }
  }
}

// Several takers at once (a queue's owner and thieves) while one thread
// appends: every task comes out once, to one taker, and each taker gets
// them in the order they were appended, whether it found them below the
// tail another taker read or read the tail itself.
// Three takers at once, each task out once and each taker's in the
// appended order, the queue's and the shared counts back to 0: with the
// tasks appended while the takers run (short holds of the lock, which a
// taker finding it held waits out by its tries), and with many appended
// before they start (the ring grown several times before the first take,
// then the lock passed from taker to taker at every entry).
TEST(CParallelTaskQueueTest, SeveralTakersAtOnceGetEveryTaskOnceOldestFirst) {
  constexpr int kPRENEURS = 3;
  for (const bool bAvant : {false, true}) {
    SCOPED_TRACE(bAvant ? "appended before the takers start" : "appended while they take");
    const int kNB = bAvant ? 20000 : 900;
    std::vector<test::CFakeParallelTask*> tab;
    for (int i = 0; i < kNB; ++i) tab.push_back(new test::CFakeParallelTask(i, nullptr));
    std::map<CParallelTask*, int> tabIndice;
    for (int i = 0; i < kNB; ++i) tabIndice[tab[static_cast<std::size_t>(i)]] = i;
    std::atomic<int> nPartage{0};
    CParallelTaskQueue clFile;
    clFile.SetComptePartage(&nPartage);
    if (bAvant) {
      for (test::CFakeParallelTask* pcl : tab) clFile.Ajoute(pcl);
      EXPECT_EQ(clFile.nGetNb(), kNB);
      EXPECT_EQ(nPartage.load(), kNB);
    }
    std::atomic<int> nPris{0};
    std::atomic<int> nPrets{0};
    std::vector<std::vector<int>> tabVu(kPRENEURS);
    std::vector<std::thread> tabThread;
    for (int k = 0; k < kPRENEURS; ++k) {
      tabThread.emplace_back([&, k] {
        nPrets.fetch_add(1);
        while (nPrets.load() < kPRENEURS) std::this_thread::yield();
        while (nPris.load() < kNB) {
          CParallelTask* pcl = clFile.pclRetire();
          if (pcl == nullptr) {
            std::this_thread::yield();
            continue;
          }
          tabVu[static_cast<std::size_t>(k)].push_back(tabIndice.at(pcl));
          nPris.fetch_add(1);
        }
      });
    }
    if (!bAvant) {
      for (test::CFakeParallelTask* pcl : tab) clFile.Ajoute(pcl);
    }
    for (std::thread& t : tabThread) t.join();
    std::vector<int> tabFois(static_cast<std::size_t>(kNB), 0);
    for (const std::vector<int>& t : tabVu) {
      EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
      for (int n : t) ++tabFois[static_cast<std::size_t>(n)];
    }
    EXPECT_EQ(std::count(tabFois.begin(), tabFois.end(), 1), kNB);
    EXPECT_EQ(clFile.pclRetire(), nullptr);
    EXPECT_TRUE(clFile.bVide());
    EXPECT_EQ(nPartage.load(), 0);
    for (test::CFakeParallelTask* pcl : tab) {
      pcl->LibereReferenceSansLiberation();
      pcl->LibereReference(static_cast<CVM*>(nullptr));
    }
  }
}

// The ring keeps its entries oldest first wherever they sit: filled to
// its size, some taken, then more appended, so that they run over its end
// (the slots of the taken ones filled again) or make it grow (the entries
// moved at their indices, the head anywhere), once or several times; the
// count follows every step, and each entry holds the queue's units.
TEST(CParallelTaskQueueTest, TheRingWrapsAndGrowsKeepingItsEntriesOldestFirst) {
  struct STCas {
    int nAvant;   // appended first
    int nPris;    // then taken
    int nApres;   // then appended
  };
  const STCas tabCas[] = {
      {64, 0, 1},     // grows with its head at the first slot
      {64, 10, 10},   // runs over its end and is full, without growing
      {64, 10, 11},   // grows with its entries on both sides of its end
      {64, 63, 200},  // its one entry left at the last slot, then grows twice
      {1, 1, 64},     // empty again, its head past the first slot, then full
      {100, 37, 500},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << st.nAvant << " " << st.nPris << " " << st.nApres);
    std::vector<test::CFakeParallelTask*> tab;
    for (int i = 0; i < st.nAvant + st.nApres; ++i) tab.push_back(new test::CFakeParallelTask(i, nullptr));
    std::atomic<int> nPartage{0};
    {
      CParallelTaskQueue clFile;
      clFile.SetComptePartage(&nPartage);
      std::size_t nSuivant = 0;
      for (int i = 0; i < st.nAvant; ++i) clFile.Ajoute(tab[static_cast<std::size_t>(i)]);
      for (int i = 0; i < st.nPris; ++i) EXPECT_EQ(clFile.pclRetire(), tab[nSuivant++]);
      EXPECT_EQ(clFile.nGetNb(), st.nAvant - st.nPris);
      for (int i = st.nAvant; i < st.nAvant + st.nApres; ++i) clFile.Ajoute(tab[static_cast<std::size_t>(i)]);
      EXPECT_EQ(clFile.nGetNb(), st.nAvant - st.nPris + st.nApres);
      EXPECT_EQ(nPartage.load(), clFile.nGetNb());
      while (nSuivant < tab.size()) {
        CParallelTask* pcl = clFile.pclRetire();
        ASSERT_EQ(pcl, tab[nSuivant]) << nSuivant;
        EXPECT_EQ(pcl->nGetObjet(), 2);
        ++nSuivant;
      }
      EXPECT_EQ(clFile.pclRetire(), nullptr);
      EXPECT_TRUE(clFile.bVide());
      EXPECT_EQ(nPartage.load(), 0);
      // Filled again after it was emptied, and ended with those entries.
      for (int i = 0; i < 3; ++i) clFile.Ajoute(tab[static_cast<std::size_t>(i)]);
      EXPECT_EQ(nPartage.load(), 3);
    }
    EXPECT_EQ(nPartage.load(), 0);
    for (test::CFakeParallelTask* pcl : tab) {
      pcl->LibereReferenceSansLiberation();
      if (pcl->nGetObjet() > 1) pcl->LibereReferenceSansLiberation();
      pcl->LibereReference(static_cast<CVM*>(nullptr));
    }
  }
}

// A procedure that throws on a worker: the machine ends that run (its error
// handled there, the code abandoned), the task and its successor end, and
// the worker goes on to run the next task.
TEST_F(CParallelTaskTest, ATaskWhoseProcedureThrowsEndsAndItsWorkerRunsTheNext) {
  m_stPorte.fnDans = [](CVM*) {
    _CXErrorModule0 clErreur;
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    throw clErreur;
  };
  m_stPorte.bOuverte = true;
  CParallelTask* pcl = pclTache(L"PORTE");
  CParallelTask* pclSuite = pclTache(L"SOMME", {1, 2});
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pclSuite->bInitialiseContinuation(pcl, m_vm.pcl(), &clErreur));
  ASSERT_TRUE(bLance(pcl));
  ASSERT_TRUE(bAttendQue([&] { return pclSuite->GetEtatExterne() >= CParallelTask::ETAT_TERMINE; }));
  EXPECT_GE(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  m_stPorte.fnDans = nullptr;
  CParallelTask* pclApres = pclTache(L"SOMME", {2, 3});
  ASSERT_TRUE(bLance(pclApres));
  EXPECT_EQ(nResultat(pclApres), 5);
  pcl->LibereReference(m_vm.pcl());
  pclSuite->LibereReference(m_vm.pcl());
  pclApres->LibereReference(m_vm.pcl());
}

// A task whose code entered an exception handler leaves the worker's record
// of that handler (which holds one of its frames, whose release ends its
// locals on the task's machine) with its run: the machine may end on
// another thread, or be kept for the worker's next task.
TEST_F(CParallelTaskTest, ATaskThatEnteredAHandlerTakesTheWorkersRecordOfItWithItsRun) {
  struct STCas {
    const wchar_t* pszNom;
    std::initializer_list<i32> tabParam;
    i32 nAttendu;
  };
  const STCas tabCas[] = {{L"GARDE", {}, 9}, {L"SOMME", {2, 3}, 5}, {L"GARDE", {}, 9},
                          {L"GARDE", {}, 9}, {L"SOMME", {4, 5}, 9}};
  for (const STCas& st : tabCas) {
    CParallelTask* pcl = pclTache(st.pszNom, st.tabParam);
    ASSERT_TRUE(bLance(pcl));
    EXPECT_EQ(nResultat(pcl), st.nAttendu);
    EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
    pcl->LibereReference(m_vm.pcl());
  }
}

// A task that waits for itself without a limit could only end after its
// wait: the wait is refused at once (2908, the wait on the calling thread
// itself) and the task ends as usual. (Were the wait to go on, its thread
// is asked to stop after 5 s, which ends it.)
TEST_F(CParallelTaskTest, ATaskThatWaitsForItselfWithoutALimitIsRefusedAtOnce) {
  std::atomic<CParallelTask*> pclSoi{nullptr};
  std::atomic<int> nAttente{-1};
  std::atomic<unsigned> nErreur{~0u};
  std::atomic<CThread*> pclThreadTache{nullptr};
  m_stPorte.fnDans = [&](CVM*) {
    pclThreadTache = CThread::s_pclGetThreadCourant();
    _CXErrorModule0 clErreur;
    nAttente = pclSoi.load()->bAttendFin(nullptr, -1, CThread::s_pclGetThreadCourant(), &clErreur) ? 1 : 0;
    nErreur = clErreur.nGetUserErrorCode();
  };
  m_stPorte.bOuverte = true;
  CParallelTask* pcl = pclTache(L"PORTE");
  pclSoi = pcl;
  ASSERT_TRUE(bLance(pcl));
  _CXErrorModule0 clErreur;
  const bool bFin = pcl->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur);
  EXPECT_TRUE(bFin);
  if (!bFin && pclThreadTache.load() != nullptr) {
    pclThreadTache.load()->bDebloque(nullptr);
    m_pclScheduler->AttendToutTache();
  }
  EXPECT_EQ(0, nAttente.load());
  EXPECT_EQ(2908u, nErreur.load());
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  m_stPorte.fnDans = nullptr;
  pcl->LibereReference(m_vm.pcl());
}

// A task that waits for itself with a limit: the wait reaches its limit
// (false, no error) and the task then ends as usual.
TEST_F(CParallelTaskTest, ATaskThatWaitsForItselfWithALimitTimesOutAndEnds) {
  std::atomic<CParallelTask*> pclSoi{nullptr};
  std::atomic<int> nAttente{-1};
  std::atomic<unsigned> nErreur{~0u};
  m_stPorte.fnDans = [&](CVM*) {
    _CXErrorModule0 clErreur;
    nAttente = pclSoi.load()->bAttendFin(nullptr, 5, CThread::s_pclGetThreadCourant(), &clErreur) ? 1 : 0;
    nErreur = clErreur.nGetUserErrorCode();
  };
  m_stPorte.bOuverte = true;
  CParallelTask* pcl = pclTache(L"PORTE");
  pclSoi = pcl;
  ASSERT_TRUE(bLance(pcl));
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(pcl->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(0, nAttente.load());
  EXPECT_EQ(0u, nErreur.load());
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  m_stPorte.fnDans = nullptr;
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, TwoWaitersAreBothReleased) {
  CParallelTask* pcl = pclTache(L"PORTE");
  ASSERT_TRUE(bLance(pcl));
  std::atomic<int> nLiberes{0};
  auto fnAttend = [&] {
    CThread clThread(L"ATTENTE", nullptr, CThread::TYPE_UTILISATEUR, 0);
    _CXErrorModule0 clErreur;
    if (pcl->bAttendFin(nullptr, -1, &clThread, &clErreur)) nLiberes.fetch_add(1);
  };
  std::thread t1(fnAttend), t2(fnAttend);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(nLiberes.load(), 0);
  m_stPorte.bOuverte = true;
  t1.join();
  t2.join();
  EXPECT_EQ(nLiberes.load(), 2);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AfterAllOfThreeWithOneCancelledTheSuccessorAndItsChainAreCancelled) {
  CParallelTask* tab[3] = {pclTache(L"PORTE"), pclTache(L"PORTE"), pclTache(L"PORTE")};
  CParallelTask* pclSuite = pclTache(L"SOMME", {1, 2});
  CParallelTask* pclApres = pclTache(L"SOMME", {3, 4});
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pclSuite->bInitialiseContinuationTous(tab, 3, m_vm.pcl(), &clErreur));
  ASSERT_TRUE(pclApres->bInitialiseContinuation(pclSuite, m_vm.pcl(), &clErreur));
  EXPECT_EQ(pclSuite->GetEtatExterne(), CParallelTask::ETAT_CHAINE);
  EXPECT_EQ(pclApres->GetEtatExterne(), CParallelTask::ETAT_CHAINE);
  tab[1]->DemandeAnnulation(m_vm.pcl());
  EXPECT_EQ(pclSuite->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  EXPECT_EQ(pclApres->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  // Chaining again is refused; chaining after a cancelled task cancels.
  EXPECT_FALSE(pclSuite->bInitialiseContinuation(tab[0], m_vm.pcl(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ETAT);
  CParallelTask* pclAutre = pclTache(L"SOMME", {1, 1});
  EXPECT_TRUE(pclAutre->bInitialiseContinuation(tab[1], m_vm.pcl(), &clErreur));
  EXPECT_EQ(pclAutre->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  for (CParallelTask* p : {tab[0], tab[1], tab[2], pclSuite, pclApres, pclAutre}) p->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, APlaceholderAfterAllOfThreePushesTheirResultsInOrder) {
  CParallelTask* tab[3] = {pclTache(L"SOMME", {1, 0}), pclTache(L"SOMME", {2, 0}), pclTache(L"SOMME", {3, 0})};
  CParallelTask* pclSuite = pclSuiteDesTrois(tab);
  ASSERT_NE(pclSuite, nullptr);
  for (CParallelTask* p : tab) ASSERT_TRUE(bLance(p));
  EXPECT_EQ(nResultat(pclSuite), 123);
  for (CParallelTask* p : {tab[0], tab[1], tab[2], pclSuite}) p->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AfterAnEmptySetTheTaskStartsAtOnce) {
  CParallelTask* pcl = pclTache(L"SOMME", {4, 5});
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bInitialiseContinuationTousVide(m_vm.pcl(), &clErreur));
  EXPECT_EQ(nResultat(pcl), 9);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AMainThreadTaskStartedOrWaitedForByTheMainThreadGives2940) {
  CParallelTask* pcl = pclTache(L"SOMME", {1, 2}, CParallelTask::kOPTION_THREAD_PRINCIPAL);
  ASSERT_TRUE(m_env.m_clThread.bThreadPrincipal());
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pcl->bExecute(m_vm.pcl(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_THREAD_PRINCIPAL);
  clErreur.RAZ();
  EXPECT_FALSE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_THREAD_PRINCIPAL);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AMainThreadTaskStartedByAnotherThreadRunsWhenTheMainThreadTakesIt) {
  CThread clAutre(L"AUTRE", nullptr, CThread::TYPE_UTILISATEUR, 0);
  CVMTenue vmAutre(CVM::s_pclCreeVM_Thread(m_vm.pcl(), &clAutre));
  ASSERT_FALSE(clAutre.bThreadPrincipal());
  CParallelTask* pcl = pclTache(L"SOMME", {7, 8}, CParallelTask::kOPTION_THREAD_PRINCIPAL);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bExecute(vmAutre.pcl(), &clErreur)) << clErreur.pszGetUserMessage();
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_FILE_PRINCIPAL);
  EXPECT_EQ(m_env.m_clMain.nGetNbActionThreadPrincipal(), 1u);
  // The main thread takes it (as its action does) and runs it in place.
  pcl->ExecuteProcedureThreadPrincipal(&m_env.m_clThread);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  CSLevel cl;
  EXPECT_TRUE(pcl->bAttendFin(&cl, -1, &clAutre, &clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 15);
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(CThread::s_pclGetThreadCourant(), &m_env.m_clThread);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, StoppingTheSchedulerLetsABusyWorkerFinishFirst) {
  CParallelTask* pcl = pclTache(L"PORTE");
  ASSERT_TRUE(bLance(pcl));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }));
  std::thread clOuvre([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    m_stPorte.bOuverte = true;
  });
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
  EXPECT_TRUE(m_stPorte.bOuverte.load());
  EXPECT_EQ(CParallelTaskScheduler::s_pclGet(), nullptr);
  EXPECT_EQ(CThreadTacheWorker::ms_nNbVivant.load(), 0);
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  clOuvre.join();
  pcl->LibereReference(m_vm.pcl());
}

// The task's machine asks its thread for a database context: the thread
// copies (mode 2) the context of the machine of the element the task's
// procedure comes from; a copy that cannot get the database component is
// given back and nothing is had. Other machines get the ordinary rule.
TEST_F(CParallelTaskTest, ATaskThreadCopiesTheContextOfItsProceduresElementForTheTasksMachine) {
  test::CMoteurCompte qb;
  test::CManagerCopiesNeutres manager;
  m_env.m_clMain.InitQBManager(&manager);
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  m_vm->SetContexteQB(pclQB);
  CParallelTask* pcl = pclTache(L"PORTE");
  ASSERT_NE(pcl, nullptr);
  std::atomic<bool> bTache{false}, bNul{false}, bAutre{false};
  m_stPorte.bOuverte = true;
  m_stPorte.fnDans = [&](CVM* pclVM) {
    CThread* pclThread = CThread::s_pclGetThreadCourant();
    bTache = dynamic_cast<CThreadTache*>(pclThread) != nullptr;
    _CXErrorModule0 clErreur;
    bNul = pclThread->vpclGetContexteQB(pclVM, &clErreur) == nullptr;
    bAutre = pclThread->vpclGetContexteQB(nullptr, &clErreur) == nullptr;
  };
  ASSERT_TRUE(bLance(pcl));
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(pcl->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur)) << clErreur.pszGetUserMessage();
  m_stPorte.fnDans = nullptr;
  EXPECT_TRUE(bTache);
  EXPECT_TRUE(bNul);
  EXPECT_TRUE(bAutre);
  ASSERT_EQ(manager.m_tabCopies.size(), 1u);
  EXPECT_EQ(manager.m_nDernieresOptions, IQBManager::kCOPIE_MODE_2);
  EXPECT_EQ(manager.m_tabCopies[0]->m_nRefExterne, 0);
  pcl->LibereReference(m_vm.pcl());
  m_vm->SetContexteQB(nullptr);
  pclQB->LibereReference_PourMacro(nullptr);
}

TEST_F(CParallelTaskTest, TheTaskThreadsPropertiesOfPrecedingTasks) {
  CParallelTask* tab[2] = {pclTache(L"SOMME", {1, 1}), pclTache(L"SOMME", {2, 2})};
  CParallelTask* pclSuite = pclTache(L"PORTE");
  struct STVu {
    bool bTache = false;
    i32 nNombre = -1;
    u32 nErreur78 = 0, nErreur81 = 0, nErreurAutre = 0;
  } stVu;
  m_stPorte.bOuverte = true;
  m_stPorte.fnDans = [&](CVM* pclVM) {
    CThread* pclThread = CThread::s_pclGetThreadCourant();
    CSLevel cl;
    stVu.bTache = dynamic_cast<CThreadTache*>(pclThread) != nullptr;
    if (pclThread->vbEmpileTache(80, &cl, pclVM)) stVu.nNombre = cl.Lit<i32>();
    EXPECT_FALSE(pclThread->vbEmpileTache(78, &cl, pclVM));
    stVu.nErreur78 = pclVM->pclGetErreur()->nGetUserErrorCode();
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(3);
    EXPECT_FALSE(pclThread->vbEmpileTache(81, &cl, pclVM));
    stVu.nErreur81 = pclVM->pclGetErreur()->nGetUserErrorCode();
    pclVM->pclGetErreur()->RAZ();
  };
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pclSuite->bInitialiseContinuationTous(tab, 2, m_vm.pcl(), &clErreur));
  for (CParallelTask* p : tab) ASSERT_TRUE(bLance(p));
  EXPECT_TRUE(pclSuite->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur)) << clErreur.pszGetUserMessage();
  EXPECT_TRUE(stVu.bTache);
  EXPECT_EQ(stVu.nNombre, 2);
  EXPECT_EQ(stVu.nErreur78, static_cast<u32>(ERR_VM_TACHE_PRECEDENTES));
  EXPECT_EQ(stVu.nErreur81, static_cast<u32>(ERR_VM_TABLEAU_INDICE));
  // A thread that runs no task: 2930.
  CSLevel cl;
  EXPECT_FALSE(m_env.m_clThread.vbEmpileTache(80, &cl, m_vm.pcl()));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<u32>(ERR_VM_THREAD_SANS_TACHE));
  m_vm->pclGetErreur()->RAZ();
  m_stPorte.fnDans = nullptr;
  for (CParallelTask* p : {tab[0], tab[1], pclSuite}) p->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, TheWaitForAllReturnsAtOnceWithNoWorkerBusy) {
  CParallelTask* pclPorte = pclTache(L"PORTE");
  CParallelTask* pclChainee = pclTache(L"SOMME", {1, 1});
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pclChainee->bInitialiseContinuation(pclPorte, m_vm.pcl(), &clErreur));
  const auto t0 = std::chrono::steady_clock::now();
  m_pclScheduler->AttendToutTache();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15));
  // Dropping the last use of a task that never ran leaves its successor
  // chained.
  pclPorte->LibereReference(m_vm.pcl());
  EXPECT_EQ(pclChainee->GetEtatExterne(), CParallelTask::ETAT_CHAINE);
  pclChainee->LibereReference(m_vm.pcl());
}

// Options 1 and 2: the task runs with a copy of the caller's engine
// context (copy mode 2; mode 1 when bit 2 is set), its machine's own; the
// copy goes with the task. Without the database component on the thread
// the procedure is not run and the task ends cancelled.
// A set naming one task twice: the successor's section takes that task's
// (recursive) lock twice, and the task's result fills both of its slots;
// whether the task ended before the chaining or runs after it.
TEST_F(CParallelTaskTest, ASetNamingOneTaskTwiceLocksItTwiceAndGetsItsResultInBothSlots) {
  for (const bool bTermineeAvant : {true, false}) {
    SCOPED_TRACE(bTermineeAvant ? "ended before the chaining" : "run after the chaining");
    CParallelTask* pclUne = pclTache(L"SOMME", {1, 0});
    CParallelTask* pclTrois = pclTache(L"SOMME", {3, 0});
    if (bTermineeAvant) {
      ASSERT_TRUE(bLance(pclUne));
      EXPECT_EQ(nResultat(pclUne), 1);
    }
    CParallelTask* tab[3] = {pclUne, pclUne, pclTrois};
    CParallelTask* pclSuite = pclSuiteDesTrois(tab);
    ASSERT_NE(pclSuite, nullptr);
    EXPECT_EQ(pclSuite->GetEtatExterne(), CParallelTask::ETAT_CHAINE);
    if (!bTermineeAvant) ASSERT_TRUE(bLance(pclUne));
    ASSERT_TRUE(bLance(pclTrois));
    EXPECT_EQ(nResultat(pclSuite), 113);
    // Every lock was given back: another thread takes each at once.
    for (CParallelTask* p : {pclUne, pclTrois, pclSuite}) {
      bool bPris = false;
      std::thread t([&] {
        bPris = p->clGetMutex().try_lock();
        if (bPris) p->clGetMutex().unlock();
      });
      t.join();
      EXPECT_TRUE(bPris);
    }
    for (CParallelTask* p : {pclUne, pclTrois, pclSuite}) p->LibereReference(m_vm.pcl());
  }
}

// Once its end is seen, a task holds no machine, whether its run ended
// normally or cancelled (the machine leaves it in the section that sets
// the final state), and its state and value are what the end set.
TEST_F(CParallelTaskTest, ATaskSeenEndedHoldsNoMachineWhetherItsRunEndedNormallyOrCancelled) {
  CParallelTask* pclSomme = pclTache(L"SOMME", {4, 5});
  ASSERT_TRUE(bLance(pclSomme));
  EXPECT_EQ(nResultat(pclSomme), 9);
  EXPECT_EQ(pclSomme->GetEtatExterne(), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(pclSomme->pclGetVM(), nullptr);
  EXPECT_EQ(pclSomme->pclGetVMParent(), nullptr);

  std::atomic<CVM*> pclVMDans{nullptr};
  CParallelTask* pclPorte = pclTache(L"PORTE");
  m_stPorte.fnDans = [&](CVM* pclVM) { pclVMDans = pclVM; };
  ASSERT_TRUE(bLance(pclPorte));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }));
  // While it runs, the task's machine is the one its procedure runs in.
  EXPECT_EQ(pclPorte->pclGetVM(), pclVMDans.load());
  pclPorte->DemandeAnnulation(m_vm.pcl());
  EXPECT_EQ(pclPorte->GetEtatExterne(), CParallelTask::ETAT_ANNULATION);
  // (A wait on a task asked to cancel answers at once; the end is seen by
  // the state.)
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pclPorte->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  m_stPorte.bOuverte = true;
  ASSERT_TRUE(bAttendQue([&] { return pclPorte->GetEtatExterne() == CParallelTask::ETAT_ANNULE; }));
  EXPECT_EQ(pclPorte->pclGetVM(), nullptr);
  EXPECT_EQ(pclPorte->pclGetVMParent(), nullptr);
  m_stPorte.fnDans = nullptr;
  for (CParallelTask* p : {pclSomme, pclPorte}) p->LibereReference(m_vm.pcl());
}

TEST_F(CParallelTaskTest, AnEngineContextCopyGoesWithTheTask) {
  // The engine side lives as long as the process (the copies are the
  // manager's).
  static test::CManagerCopiesNeutres manager;
  m_env.m_clMain.InitQBManager(&manager);
  static test::CMoteurCompte qb;
  manager.m_bEchec = false;
  const std::size_t nCopiesAvant = manager.m_tabCopies.size();
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  m_vm->SetContexteQB(pclQB);
  _CXErrorModule0 clErreur;

  CParallelTask* pcl = pclTache(L"SOMME", {1, 2}, CParallelTask::kOPTION_COPIE_QB_2);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(manager.m_nDernieresOptions, 32);
  ASSERT_EQ(manager.m_tabCopies.size(), nCopiesAvant + 1);
  // The copy is the task's until a thread runs it in the task's machine.
  EXPECT_EQ(pcl->pclGetVM(), nullptr);
  ASSERT_NE(pcl->pclGetContexteQBCopie(), nullptr);
  ASSERT_NE(pcl->pclGetContexteQBCopie()->vpclGetContexteExec(), nullptr);
  EXPECT_NE(pcl->pclGetContexteQBCopie()->vpclGetContexteExec(), pclQB);
  ASSERT_TRUE(bLance(pcl));
  EXPECT_FALSE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  pcl->LibereReference(m_vm.pcl());

  CParallelTask* pcl1 =
      pclTache(L"SOMME", {1, 2}, CParallelTask::kOPTION_COPIE_QB_1 | CParallelTask::kOPTION_COPIE_QB_2);
  ASSERT_NE(pcl1, nullptr);
  EXPECT_EQ(manager.m_nDernieresOptions, 31);
  pcl1->LibereReference(m_vm.pcl());

  // No copy: no task, the copy's error stands.
  manager.m_bEchec = true;
  CConstruitParametrePile clSans(nullptr, 0);
  CDelegue* pclSomme = pclProcedure(L"SOMME");
  EXPECT_EQ(CParallelTask::s_pclConstruit(pclSomme, clSans, CParallelTask::kOPTION_COPIE_QB_2, m_vm.pcl(), &clErreur),
            nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1023u);
  pclSomme->Release();
  m_vm->SetContexteQB(nullptr);
  pclQB->LibereReference_PourMacro(nullptr);
  m_env.m_clMain.InitQBManager(nullptr);
}

// ---- The machine a worker keeps ------------------------------------------------------------

// One worker runs every task; each task is started once the worker went
// idle, so that it is handed to that worker (not queued, nor run in place
// by its waiter).
//
// The thread's record that a run makes in its machine's context ends with
// the run, before the keep is decided (the first task's machine is kept
// too). Each test starts with two tasks run, after which the worker keeps
// a machine.
class CVMGardeeTest : public CParallelTaskTest {
 protected:
  CVMGardeeTest() {
    m_pclScheduler->SetMaximum(1);
    for (int i = 0; i < 2; ++i) nLanceSurLeWorker([](CVM*) {});
  }
  // Runs a task of the gate (open) whose procedure calls fn with the
  // task's machine; the task's final state.
  // With pclVMInstance, the procedure is looked for in that machine (its
  // task's machine belongs to it).
  i32 nLanceSurLeWorker(std::function<void(CVM*)> fn, CVM* pclVMInstance = nullptr) {
    EXPECT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
    m_stPorte.bOuverte = true;
    m_stPorte.fnDans = std::move(fn);
    CParallelTask* pcl = pclVMInstance != nullptr ? pclTacheDe(pclVMInstance) : pclTache(L"PORTE");
    EXPECT_NE(pcl, nullptr);
    if (pcl == nullptr) return 0;
    EXPECT_TRUE(bLance(pcl));
    _CXErrorModule0 clErreur;
    pcl->bAttendFin(nullptr, 500, &m_env.m_clThread, &clErreur);
    // The worker's end of the task (its machine kept or ended) is over
    // once it is idle again.
    EXPECT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
    m_stPorte.fnDans = nullptr;
    const i32 e = pcl->GetEtatExterne();
    pcl->LibereReference(m_vm.pcl());
    return e;
  }
  // A task of the gate whose procedure is looked for in pclVM.
  CParallelTask* pclTacheDe(CVM* pclVM) {
    STChercheTraitement st;
    st.pszNom = L"PORTE";
    _CXErrorModule0 clErreur;
    CDelegue* pclProc = pclVM->pclChercheDelegue(&st, 1, &clErreur);
    if (pclProc == nullptr) return nullptr;
    CConstruitParametrePile clParam(nullptr, 0);
    CParallelTask* pcl = CParallelTask::s_pclConstruit(pclProc, clParam, 0, m_vm.pcl(), &clErreur);
    pclProc->Release();
    return pcl;
  }
};

// The machine is made by the first task's worker and kept: the next tasks
// of the same instance machine run in it; it ends with the worker when the
// scheduler stops.
TEST_F(CVMGardeeTest, AWorkerRunsItsNextTasksInTheMachineItKeptWhichEndsWithTheScheduler) {
  const i64 nVivantes = CVMTache::ms_nNbVivantes.load();
  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  CVM* pclPremiere = nullptr;
  EXPECT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pclPremiere = pclVM; }), CParallelTask::ETAT_TERMINE);
  ASSERT_NE(pclPremiere, nullptr);
  for (int i = 0; i < 3; ++i) {
    CVM* pcl = nullptr;
    EXPECT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pcl = pclVM; }), CParallelTask::ETAT_TERMINE);
    EXPECT_EQ(pcl, pclPremiere);
  }
  // Results as before, in the kept machine too.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
    CParallelTask* pcl = pclTache(L"SOMME", {i, 40});
    ASSERT_TRUE(bLance(pcl));
    EXPECT_EQ(nResultat(pcl), i + 40);
    pcl->LibereReference(m_vm.pcl());
  }
  ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
  EXPECT_EQ(CVMTache::ms_nNbFaites.load(), nFaites);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes - 1);
}

// Every state a task can leave in its machine, and what the next task on
// the same worker finds: the state of a new machine, in the kept machine
// made as new (bGardee) or in a new one, the kept one ended.
struct STEtatLaisse {
  const char* pszNom;
  bool bGardee;
  std::function<void(CVM*)> fnLaisse;
  std::function<bool(CVM*)> fnNeuve;
};

TEST_F(CVMGardeeTest, TheNextTaskOnTheWorkerFindsANewMachineWhateverTheTaskLeft) {
  test::CMoteurCompte qb;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  std::atomic<CVM*> pclTenue{nullptr};
  constexpr int kHAUT = 300;  // a slot well above what the gate's run writes
  auto bSlotNul = [](const CSLevel* p) {
    static const unsigned char kZERO[sizeof(CSLevel)] = {};
    return std::memcmp(static_cast<const void*>(p), kZERO, sizeof(CSLevel)) == 0;
  };
  // The stack as a new one is laid, whatever the task before left: its
  // bounds in force low, every byte above their end zero (the run that
  // looks writes nothing there).
  auto bPileLaidNeuve = [](CVM* pclVM) {
    const CSLevel* pclBase = pclVM->pclGetBasePile();
    if (pclVM->pclGetLimiteEnVigueur() - pclBase != CVM::kNB_NIVEAU_BAS ||
        pclVM->pclGetFinEnVigueur() - pclBase != CVM::kNB_NIVEAU_BAS + CVM::kNB_NIVEAU_RESERVE) {
      return false;
    }
    const auto* pby = reinterpret_cast<const unsigned char*>(pclVM->pclGetFinEnVigueur());
    const auto nOctets =
        sizeof(CSLevel) * static_cast<std::size_t>(CVM::ms_nNbNiveauPile - CVM::kNB_NIVEAU_BAS - CVM::kNB_NIVEAU_RESERVE);
    for (std::size_t i = 0; i < nOctets; ++i) {
      if (pby[i] != 0) return false;
    }
    return true;
  };
  std::vector<STEtatLaisse> tabCas = {
      {"nothing", true, [](CVM*) {}, [](CVM*) { return true; }},
      {"slots written above the top (the stack's high slot)", true,
       [&](CVM* pclVM) {
         CSLevel* p = pclVM->pclGetDebutPile() + kHAUT;
         p->SetTypeSimple(8, false);
         p->Ecrit<i32>(77);
       },
       [&](CVM* pclVM) { return bSlotNul(pclVM->pclGetDebutPile() + kHAUT); }},
      // The stack stays in the kept machine, made as new where it is.
      {"slots written in the reserve while the bounds stay low", true,
       [](CVM* pclVM) {
         CSLevel* pclBase = pclVM->pclGetSommetPile() - pclVM->nGetNbNiveaux();
         (pclBase + 60)->SetTypeSimple(8, false);
         (pclBase + 60)->Ecrit<i32>(9);
         (pclBase + CVM::kNB_NIVEAU_BAS + CVM::kNB_NIVEAU_RESERVE - 1)->Ecrit<u8>(1, CSLevel::kTAILLE_VALEUR - 1);
       },
       [&](CVM* pclVM) {
         const CSLevel* pclBase = pclVM->pclGetBasePile();
         return bSlotNul(pclBase + 60) && bSlotNul(pclBase + CVM::kNB_NIVEAU_BAS + CVM::kNB_NIVEAU_RESERVE - 1);
       }},
      // A slot marked as holding what its destruction would free, above
      // the top (what only damaged code leaves; no block behind it here):
      // the stack is given up, the kept machine takes a new one.
      {"a slot marked held above the top", true,
       [](CVM* pclVM) {
         CSLevel* pcl = pclVM->pclGetSommetPile() + 9;
         pcl->SetTypeSimple(16, true);
         pcl->SetPointeur(nullptr);
         pcl->SetProprietaire(true);
       },
       [&](CVM* pclVM) { return bSlotNul(pclVM->pclGetSommetPile() + 9); }},
      // A slot whose type holds a name of its own (extra information, no
      // owner flag) above the top: the stack is given up, the name freed
      // with it (the fixture's count of blocks), a new stack taken.
      {"a slot holding a type's name above the top", true,
       [](CVM* pclVM) {
         CSLevel* pcl = pclVM->pclGetSommetPile() + 7;
         pcl->SetTypeSimple(0, false);
         pcl->clGetType().SetTypeNomme(107, L"Nom");
         EXPECT_NE(pcl->clGetType().pGetExtra(), nullptr);
       },
       [&](CVM* pclVM) { return bSlotNul(pclVM->pclGetSommetPile() + 7); }},
      // A stack of another size than a new one has now: given up, the kept
      // machine takes one of the new size.
      {"the stacks' size changed", true, [](CVM*) { CVM::ms_nNbNiveauPile = 1066 + 16; },
       [](CVM* pclVM) {
         const bool b = pclVM->pclGetFinPile() - pclVM->pclGetDebutPile() == 1066 + 16;
         CVM::ms_nNbNiveauPile = 1066;
         return b;
       }},
      {"a search by name recorded in the machine's cache", true,
       [](CVM* pclVM) {
         const bool bActif = CVM::ms_bCacheTraitementActif.exchange(true);
         STChercheTraitement st;
         st.pszNom = L"SOMME";
         _CXErrorModule0 clErreur;
         if (CDelegue* pcl = pclVM->pclChercheDelegue(&st, 1, &clErreur)) pcl->Release();
         EXPECT_TRUE(pclVM->clGetCacheTraitement().bCacheAlloue());
         CVM::ms_bCacheTraitementActif = bActif;
       },
       [](CVM* pclVM) { return !pclVM->clGetCacheTraitement().bCacheAlloue(); }},
      {"the error set with its text", false,
       [](CVM* pclVM) {
         pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
         pclVM->pclGetErreur()->AddDebugMessagePrintf(L"%s", L"left by the task");
       },
       [](CVM* pclVM) {
         const CXError& cl = *pclVM->pclGetErreur();
         return cl.nGetUserErrorCode() == 0 && cl.eGetErrorLevel() == CXError::ERRORLEVEL_NONE &&
                (cl.pszGetUserMessage() == nullptr || cl.pszGetUserMessage()[0] == L'\0');
       }},
      {"a non-fatal error", false,
       [](CVM* pclVM) {
         pclVM->clGetErreurNonFatale().SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
         pclVM->SetErreurNonFatale(true);
       },
       [](CVM* pclVM) { return pclVM->clGetErreurNonFatale().nGetUserErrorCode() == 0; }},
      {"the profiler turned off", false, [](CVM* pclVM) { pclVM->SetProfilerTemporairementInactif(1); },
       [](CVM* pclVM) { return pclVM->nGetOptionVM() == CVM::kOPTIONVM_PROFILER; }},
      // The run's end gives back the context it started with.
      {"an engine context set while it runs", true, [&](CVM* pclVM) { pclVM->SetContexteQB(pclQB); },
       [](CVM* pclVM) { return pclVM->pclGetContexteQB() == nullptr; }},
      {"the declaration option", false, [](CVM* pclVM) { pclVM->SetOptionDeclaration(2); },
       [](CVM* pclVM) { return pclVM->nGetOptionDeclaration() == 0; }},
      {"the external-call option", false, [](CVM* pclVM) { pclVM->SetOptionAppelExterne(1); },
       [](CVM* pclVM) { return pclVM->nGetOptionAppelExterne() == 0; }},
      {"the processing state", false, [](CVM* pclVM) { pclVM->SetEtatTraitement(1); },
       [](CVM* pclVM) { return pclVM->nGetEtatTraitement() == 0; }},
      {"a step budget", false, [](CVM* pclVM) { pclVM->SetBudgetPas(1000000); },
       [](CVM* pclVM) { return pclVM->nGetBudgetPas() == -1; }},
      {"the text compatibility forced", false,
       [](CVM* pclVM) { pclVM->SetCompatAnsiUnicodeForce(CCompatAnsiUnicode::Compat16); },
       [](CVM* pclVM) {
         CCompatAnsiUnicode cl;
         pclVM->vGetCompatAnsiUnicode(cl);
         return !(cl == CCompatAnsiUnicode::Compat16);
       }},
      {"another holder of the machine", false,
       [&](CVM* pclVM) {
         pclVM->AddRef();
         pclTenue = pclVM;
       },
       [&](CVM* pclVM) { return pclVM != pclTenue.load(); }},
      {"another user of its own globals", false, [](CVM* pclVM) { pclVM->AjouteUtilisateurGestVar(); },
       [](CVM* pclVM) { return pclVM->clGetGestVarPropre().nGetNbVariable() == 0; }},
      {"a procedure that failed", false,
       [](CVM*) {
         _CXErrorModule0 clErreur;
         clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
         throw clErreur;
       },
       [](CVM* pclVM) { return pclVM->pclGetErreur()->nGetUserErrorCode() == 0; }},
      {"a cancellation asked while it ran", false,
       [](CVM* pclVM) {
         auto* pclThread = dynamic_cast<CThreadTache*>(CThread::s_pclGetThreadCourant());
         if (pclThread != nullptr && pclThread->m_pclTache != nullptr) pclThread->m_pclTache->DemandeAnnulation(pclVM);
       },
       [](CVM* pclVM) { return pclVM->bValide(); }},
      {"a stop of its thread", false,
       [](CVM*) {
         _CXErrorModule0 clErreur;
         CThread::s_pclGetThreadCourant()->vbArreteExecutionInterne(&clErreur);
       },
       [](CVM* pclVM) { return pclVM->bValide(); }},
      // The run's end gives back the mode it started with.
      {"the machine's run mode at the end of its procedure", true,
       [](CVM* pclVM) { pclVM->SetModeExecution(MODEEXEC_FIN, false); },
       [](CVM* pclVM) { return pclVM->bValide(); }},
  };
  // A host's callback left pending in the machine, by each of its words
  // (its flags among them): the machine is not kept, the next task's holds
  // none. (Only a machine's making writes them; written here in place.)
  static const char* const kpszMotCallback[] = {"callback word 0", "callback word 1", "callback word 2",
                                                 "callback word 3", "callback flags",  "callback value 0",
                                                 "callback value 1", "callback value 2"};
  for (int i = 0; i < 8; ++i) {
    tabCas.push_back({kpszMotCallback[i], false,
                      [i](CVM* pclVM) {
                        auto& st = const_cast<STCallbackExterne&>(pclVM->stGetCallbackExterne());
                        if (i < 4) {
                          st.tabMot[i] = 0x40;
                        } else if (i == 4) {
                          st.nFlags = 0x4;
                        } else {
                          st.tabValeur[i - 5] = 0x40;
                        }
                      },
                      [](CVM* pclVM) {
                        const STCallbackExterne& st = pclVM->stGetCallbackExterne();
                        std::uintptr_t n = st.nFlags;
                        for (std::uintptr_t m : st.tabMot) n |= m;
                        for (std::uintptr_t m : st.tabValeur) n |= m;
                        return n == 0;
                      }});
  }
  for (const STEtatLaisse& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    // A machine kept, made as new, before each row.
    nLanceSurLeWorker([](CVM*) {});
    CVM* pclAvant = nullptr;
    nLanceSurLeWorker([&](CVM* pclVM) {
      pclAvant = pclVM;
      st.fnLaisse(pclVM);
    });
    const u64 nFaites = CVMTache::ms_nNbFaites.load();
    CVM* pclApres = nullptr;
    bool bNeuve = false;
    bool bPileNeuve = false;
    EXPECT_EQ(nLanceSurLeWorker([&](CVM* pclVM) {
                pclApres = pclVM;
                bPileNeuve = bPileLaidNeuve(pclVM);
                bNeuve = st.fnNeuve(pclVM);
              }),
              CParallelTask::ETAT_TERMINE);
    EXPECT_TRUE(bNeuve);
    EXPECT_TRUE(bPileNeuve);
    EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, st.bGardee ? 0u : 1u);
    if (st.bGardee) EXPECT_EQ(pclApres, pclAvant);
    if (CVM* pcl = pclTenue.exchange(nullptr)) pcl->Release();
  }
  pclQB->LibereReference_PourMacro(nullptr);
}

// A machine that another holder took while the worker kept it is not taken
// again: the next task makes its own; the kept one ends with its last
// holder.
TEST_F(CVMGardeeTest, AKeptMachineThatAnotherHolderTookIsNotTakenAgain) {
  CVM* pclGardee = nullptr;
  EXPECT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pclGardee = pclVM; }), CParallelTask::ETAT_TERMINE);
  ASSERT_NE(pclGardee, nullptr);
  const i64 nVivantes = CVMTache::ms_nNbVivantes.load();
  pclGardee->AddRef();
  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  CVM* pclSuivante = nullptr;
  EXPECT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pclSuivante = pclVM; }), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  EXPECT_NE(pclSuivante, pclGardee);
  // The worker let it go: the holder's reference is its last.
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes + 1);
  pclGardee->Release();
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
}

// A task of another instance machine does not run in the machine kept for
// the first one's: that machine is ended and the task makes its own.
TEST_F(CVMGardeeTest, ATaskOfAnotherInstanceMachineMakesItsOwnMachine) {
  CVMTenue clAutre(CVM::s_pclCreeVM_ContexteSecondaire(m_env.pclNouveauContexte(L"AUTRE")));
  CVM* pclParent1 = nullptr;
  EXPECT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pclParent1 = pclVM->pclGetVMParent(); }), CParallelTask::ETAT_TERMINE);
  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  const i64 nVivantes = CVMTache::ms_nNbVivantes.load();
  CVM* pclParent2 = nullptr;
  ASSERT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pclParent2 = pclVM->pclGetVMParent(); }, clAutre.pcl()),
            CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(pclParent1, m_vm.pcl());
  EXPECT_EQ(pclParent2, clAutre.pcl());
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  // One machine kept, the second task's: the first one's was ended.
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
}

// Where a thread's end notice reaches the instance machine's context (an
// application's: the main machine), the thread's record that each run makes
// there holds the task's machine and engine context copy: it ends with the
// run, before the machine's keep is decided, so the worker keeps its
// machine there as elsewhere; once the worker is idle the record is gone
// and a task's copy has had its last release, once. The same holds in the
// test environment's context, which the notice does not reach (there the
// record outlived the task, and the copy with it).
TEST_F(CVMGardeeTest, AWorkerKeepsItsMachineWhereTheThreadsEndNoticeReachesItsContext) {
  CElementExecution clElement;
  CVJBufferMark b;
  b.Set(m_tabCode.data(), static_cast<unsigned long>(m_tabCode.size()));
  ASSERT_TRUE(m_env.m_clMain.pclGetBlocCode()->bChargeElement(b, &clElement, false));
  CContexteElement* pclContexte = m_env.pclNouveauContexte(L"APPLICATION");
  pclContexte->m_pclContexteExecution = &m_env.m_clMain;
  CVMTenue clAppli(CVM::s_pclCreeVM_ContexteSecondaire(pclContexte));
  ASSERT_EQ(clAppli->pclGetContexteExecution(), static_cast<CContexteExecution*>(&m_env.m_clMain));
  // The worker's record in a context, read in the thread section.
  auto pstRecord = [](CContexteExecution& cl, CThread* pclThread) {
    std::lock_guard<CVerrouLegerReentrant> clSection(CMainVM::ms_stSectionCritiqueThread);
    return cl.__pclChercheContexteThread_SansSC(pclThread);
  };
  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  CVM* pclPremiere = nullptr;
  CThread* pclWorker = nullptr;
  for (int i = 0; i < 4; ++i) {
    CVM* pcl = nullptr;
    bool bRecord = false;
    ASSERT_EQ(nLanceSurLeWorker(
                  [&](CVM* pclVM) {
                    pcl = pclVM;
                    pclWorker = CThread::s_pclGetThreadCourant();
                    // (Made by the run, holding its machine.)
                    CContexteExecution::CContexteThread* pst = pstRecord(m_env.m_clMain, pclWorker);
                    bRecord = pst != nullptr && pst->pclVM == pclVM;
                  },
                  clAppli.pcl()),
              CParallelTask::ETAT_TERMINE);
    EXPECT_TRUE(bRecord) << i;
    EXPECT_EQ(pstRecord(m_env.m_clMain, pclWorker), nullptr) << i;
    if (i == 0) pclPremiere = pcl;
    EXPECT_EQ(pcl, pclPremiere) << i;
  }
  // One machine made, the first task's (the one kept for the test
  // environment's project ended), kept for the three others.
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);

  // A task with an engine context copy, in either context: its copy is
  // the thread's context in the run's record; the task is cancelled (no
  // database component here), and by the time its worker is idle the copy
  // has had its last release and the record is gone.
  static test::CManagerCopiesNeutres manager;
  m_env.m_clMain.InitQBManager(&manager);
  static test::CMoteurCompte qb;
  manager.m_bEchec = false;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  m_vm->SetContexteQB(pclQB);
  for (CVM* pclInstance : {clAppli.pcl(), m_vm.pcl(), clAppli.pcl(), m_vm.pcl()}) {
    ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
    STChercheTraitement st;
    st.pszNom = L"SOMME";
    _CXErrorModule0 clErreur;
    CDelegue* pclProc = pclInstance->pclChercheDelegue(&st, 1, &clErreur);
    ASSERT_NE(pclProc, nullptr);
    CSLevel tab[2];
    for (CSLevel& cl : tab) {
      cl.SetTypeSimple(8, false);
      cl.Ecrit<i32>(1);
    }
    CConstruitParametrePile clParam(tab, 2);
    CParallelTask* pcl =
        CParallelTask::s_pclConstruit(pclProc, clParam, CParallelTask::kOPTION_COPIE_QB_2, m_vm.pcl(), &clErreur);
    pclProc->Release();
    ASSERT_NE(pcl, nullptr);
    test::CMoteurCompte* pclCopie = manager.m_tabCopies.back().get();
    EXPECT_EQ(pclCopie->m_nRefExterne, 1);
    ASSERT_TRUE(bLance(pcl));
    EXPECT_FALSE(pcl->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
    ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
    EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
    EXPECT_EQ(pclCopie->m_nRefExterne, 0);
    EXPECT_EQ(pstRecord(*pclInstance->pclGetContexteExecution(), pclWorker), nullptr);
    pcl->LibereReference(m_vm.pcl());
    EXPECT_EQ(pclCopie->m_nRefExterne, 0);
  }
  m_vm->SetContexteQB(nullptr);
  pclQB->LibereReference_PourMacro(nullptr);
  m_env.m_clMain.InitQBManager(nullptr);
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
}

// Tasks of an instance machine whose language ended (its marker no longer
// the live value), both built before the end: one handed to the idle worker
// runs in a new machine (the one kept for that instance machine is not
// taken), reads 7 while it runs and ends cancelled; one queued behind it is
// dropped cancelled by the worker without running, releasing its waiter
// and cancelling its successor. The same worker then runs a task of a live
// machine as before.
TEST_F(CVMGardeeTest, TasksOfAStoppedInstanceMachineEndCancelledRunningOrQueuedAndTakeNoKeptMachine) {
  CVMTenue clAutre(CVM::s_pclCreeVM_ContexteSecondaire(m_env.pclNouveauContexte(L"AUTRE")));
  CVM* pclGardee = nullptr;
  for (int i = 0; i < 3; ++i) {
    CVM* pcl = nullptr;
    ASSERT_EQ(nLanceSurLeWorker([&](CVM* pclVM) { pcl = pclVM; }, clAutre.pcl()), CParallelTask::ETAT_TERMINE);
    if (i == 2) EXPECT_EQ(pcl, pclGardee);  // kept while its instance machine lives
    pclGardee = pcl;
  }
  CParallelTask* pclEnCours = pclTacheDe(clAutre.pcl());
  CParallelTask* pclEnFile = pclTacheDe(clAutre.pcl());
  ASSERT_NE(pclEnCours, nullptr);
  ASSERT_NE(pclEnFile, nullptr);
  clAutre->TermineKL(CVM::TERMINE_REATTACHE);
  ASSERT_EQ(clAutre->nGetMarqueValide(), CVM::kMARQUE_TERMINEE);

  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  std::atomic<int> nRuns{0};
  ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
  m_stPorte.bOuverte = false;
  m_stPorte.fnDans = [&](CVM*) { nRuns.fetch_add(1); };
  ASSERT_TRUE(bLance(pclEnCours));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }));
  EXPECT_EQ(pclEnCours->GetEtatExterne(), CParallelTask::ETAT_ANNULATION);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  // A successor of the queued one (of the live machine).
  CParallelTask* pclSuite = pclTache(L"SOMME", {1, 2});
  _CXErrorModule0 clErreurSuite;
  ASSERT_TRUE(pclSuite->bInitialiseContinuation(pclEnFile, m_vm.pcl(), &clErreurSuite));
  ASSERT_TRUE(bLance(pclEnFile));
  EXPECT_EQ(pclEnFile->GetEtatExterne(), CParallelTask::ETAT_FILE);
  // A waiter with a limit (5 s), waiting before the worker drops the task.
  _CXErrorModule0 clErreurFile;
  bool bFinAttente = true;
  std::thread clAttente([&] { bFinAttente = pclEnFile->bAttendFin(nullptr, 500, nullptr, &clErreurFile); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  m_stPorte.bOuverte = true;
  ASSERT_TRUE(bAttendQue([&] { return pclEnFile->GetEtatExterne() == CParallelTask::ETAT_ANNULE; }));
  ASSERT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
  m_stPorte.fnDans = nullptr;
  EXPECT_EQ(pclEnCours->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  EXPECT_EQ(nRuns.load(), 1);
  EXPECT_EQ(m_pclScheduler->clGetFileGlobale().nGetNb(), 0);
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pclEnCours->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  // The dropped task gave its contents back at once, as a cancelled queued
  // task does: its waiter released, its use of the globals ended (the last
  // use: the machine's end gave its own back).
  clAttente.join();
  EXPECT_FALSE(bFinAttente);
  EXPECT_EQ(clErreurFile.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  EXPECT_EQ(clAutre->nGetNbUtilisateurGestVar(), 0);
  EXPECT_EQ(pclSuite->GetEtatExterne(), CParallelTask::ETAT_ANNULE);
  pclSuite->LibereReference(m_vm.pcl());
  pclEnCours->LibereReference(m_vm.pcl());
  pclEnFile->LibereReference(m_vm.pcl());
  EXPECT_EQ(nLanceSurLeWorker([](CVM*) {}), CParallelTask::ETAT_TERMINE);
}

// ---- The machine kept for runs in place -----------------------------------------------------

// The one worker held inside its task (by the procedure's hook, the gate
// open), so that every task started meanwhile is queued and run in place
// by its waiter; the hook records, for the runs in place, the machine of
// each and the system thread it ran on.
class CVMEnPlaceTest : public CVMGardeeTest {
 protected:
  ~CVMEnPlaceTest() override { LibereWorker(); }
  void TientWorker() {
    m_stPorte.bOuverte = true;
    m_stPorte.fnDans = [this](CVM* pclVM) {
      CThread* pclThread = CThread::s_pclGetThreadCourant();
      if (pclThread != nullptr && pclThread->eGetType() == CThread::TYPE_TACHE_WORKER) {
        m_bTenu = true;
        while (!m_bLibere.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
      }
      {
        std::lock_guard<std::mutex> clVerrou(m_clMutex);
        m_tabRuns.push_back({std::this_thread::get_id(), pclVM});
      }
      // (A copy: the hook may change it while it runs.)
      const std::function<void(CVM*)> fn = m_fnEnPlace;
      if (fn) fn(pclVM);
    };
    m_pclTenue = pclTache(L"PORTE");
    ASSERT_NE(m_pclTenue, nullptr);
    ASSERT_TRUE(bLance(m_pclTenue));
    ASSERT_TRUE(bAttendQue([&] { return m_bTenu.load(); }));
  }
  void LibereWorker() {
    m_bLibere = true;
    if (m_pclTenue != nullptr) {
      _CXErrorModule0 clErreur;
      EXPECT_TRUE(m_pclTenue->bAttendFin(nullptr, -1, &m_env.m_clThread, &clErreur));
      m_pclTenue->LibereReference(m_vm.pcl());
      m_pclTenue = nullptr;
    }
    if (m_pclScheduler != nullptr) EXPECT_TRUE(bAttendQue([&] { return m_pclScheduler->nGetNbOccupe() == 0; }));
  }
  // A task of pclProc queued behind the held worker and run in place by
  // its waiter pclThread: its final state, and its value in *pnValeur.
  i32 nLanceEnPlace(CDelegue* pclProc, CThread* pclThread, std::initializer_list<i32> tabParam = {},
                    i32* pnValeur = nullptr) {
    std::vector<CSLevel> tab(tabParam.size());
    std::size_t i = 0;
    for (i32 n : tabParam) {
      tab[i].SetTypeSimple(8, false);
      tab[i++].Ecrit<i32>(n);
    }
    CConstruitParametrePile clParam(tab.data(), static_cast<int>(tab.size()));
    _CXErrorModule0 clErreur;
    CParallelTask* pcl = CParallelTask::s_pclConstruit(pclProc, clParam, 0, m_vm.pcl(), &clErreur);
    EXPECT_NE(pcl, nullptr);
    if (pcl == nullptr) return 0;
    EXPECT_TRUE(pcl->bExecute(m_vm.pcl(), &clErreur));
    EXPECT_EQ(pcl->GetEtatExterne(), CParallelTask::ETAT_FILE);
    CSLevel cl;
    pcl->bAttendFin(&cl, -1, pclThread, &clErreur);
    if (pnValeur != nullptr) *pnValeur = cl.Lit<i32>();
    cl.PurgeEtVide(nullptr);
    const i32 e = pcl->GetEtatExterne();
    pcl->LibereReference(m_vm.pcl());
    return e;
  }
  // The machines the runs in place recorded on the thread, in order.
  std::vector<CVM*> tabMachinesDe(std::thread::id id) {
    std::lock_guard<std::mutex> clVerrou(m_clMutex);
    std::vector<CVM*> tab;
    for (const STRun& st : m_tabRuns) {
      if (st.id == id) tab.push_back(st.pclVM);
    }
    return tab;
  }
  CVM* pclDerniere() {
    std::lock_guard<std::mutex> clVerrou(m_clMutex);
    return m_tabRuns.empty() ? nullptr : m_tabRuns.back().pclVM;
  }

  struct STRun {
    std::thread::id id;
    CVM* pclVM;
  };
  std::atomic<bool> m_bTenu{false};
  std::atomic<bool> m_bLibere{false};
  CParallelTask* m_pclTenue = nullptr;
  std::mutex m_clMutex;
  std::vector<STRun> m_tabRuns;
  std::function<void(CVM*)> m_fnEnPlace;  // run by the runs in place, after the record
};

// Three threads, each its own waiter, start and wait for tasks at once,
// every one run in place: each thread's runs take the machine its first
// run made and the scheduler kept for it (one machine a thread, three in
// all, kept together), with the results as in new machines; the
// scheduler's stop ends them.
TEST_F(CVMEnPlaceTest, EachThreadThatRunsQueuedTasksInPlaceKeepsOneMachineForItsNextRuns) {
  TientWorker();
  CDelegue* pclPorte = pclProcedure(L"PORTE");
  CDelegue* pclSomme = pclProcedure(L"SOMME");
  ASSERT_NE(pclPorte, nullptr);
  ASSERT_NE(pclSomme, nullptr);
  const i64 nVivantes = CVMTache::ms_nNbVivantes.load();
  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  constexpr int kNB_THREAD = 3;
  constexpr int kNB_RUN = 20;
  std::atomic<int> nBons{0};
  std::thread::id tabId[kNB_THREAD];
  auto fnAttend = [&](int t) {
    tabId[t] = std::this_thread::get_id();
    CThread clThread(L"ATTENTE", nullptr, CThread::TYPE_UTILISATEUR, 0);
    for (int i = 0; i < kNB_RUN; ++i) {
      i32 n = 0;
      if (nLanceEnPlace(pclPorte, &clThread) == CParallelTask::ETAT_TERMINE &&
          nLanceEnPlace(pclSomme, &clThread, {i, 100 * t}, &n) == CParallelTask::ETAT_TERMINE && n == i + 100 * t) {
        nBons.fetch_add(1);
      }
    }
  };
  std::vector<std::thread> tabThread;
  for (int t = 0; t < kNB_THREAD; ++t) tabThread.emplace_back(fnAttend, t);
  for (std::thread& th : tabThread) th.join();
  EXPECT_EQ(nBons.load(), kNB_THREAD * kNB_RUN);
  std::vector<CVM*> tabPremiere;
  for (std::thread::id id : tabId) {
    const std::vector<CVM*> tab = tabMachinesDe(id);
    ASSERT_EQ(tab.size(), static_cast<std::size_t>(kNB_RUN));
    EXPECT_EQ(std::count(tab.begin(), tab.end(), tab[0]), kNB_RUN);
    tabPremiere.push_back(tab[0]);
  }
  std::sort(tabPremiere.begin(), tabPremiere.end());
  EXPECT_EQ(std::unique(tabPremiere.begin(), tabPremiere.end()), tabPremiere.end());
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, static_cast<u64>(kNB_THREAD));
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes + kNB_THREAD);
  EXPECT_EQ(m_pclScheduler->nGetNbVMEnPlace(), kNB_THREAD);
  pclPorte->Release();
  pclSomme->Release();
  // The worker's kept machine and the three end with the scheduler.
  LibereWorker();
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes - 1);
}

// A task run in place saves its machine's contexts in its waiter's own
// allocator when the waiter's record is the calling system thread's: the
// record lent to the run makes no block, the saves go above the waiter's
// and are all given back at the run's end. A waiter's record of another
// system thread (or of none yet) keeps the lent record's saves apart, in
// the lent record's own allocator.
TEST_F(CVMEnPlaceTest, ARunInPlaceSavesItsContextsInItsWaitersAllocatorWhenTheWaiterIsTheCallingThread) {
  TientWorker();
  CDelegue* pclPorte = pclProcedure(L"PORTE");
  ASSERT_NE(pclPorte, nullptr);
  struct STVu {
    CThread* pclLent = nullptr;
    CBlocMemoire* pclAllocateur = nullptr;
    bool bLentSansBloc = false;
    bool bAllocateurPropre = false;  // the lent record's own
    long nUtiliseAttente = -1;
  };
  auto fnUtilise = [](const CBlocMemoire& b) -> long {
    return b.pGetCourant() == nullptr ? -1 : b.pGetCourant()->pGetCurseur() - b.pGetCourant()->pGetBase();
  };
  // (Read inside the run: the lent record ends with it.)
  STVu stVu;
  CThread* pclAttente = nullptr;
  m_fnEnPlace = [&](CVM*) {
    stVu.pclLent = CThread::s_pclGetThreadCourant();
    stVu.pclAllocateur = stVu.pclLent != nullptr ? stVu.pclLent->m_pclBlocMemoire : nullptr;
    stVu.bLentSansBloc = stVu.pclLent != nullptr && stVu.pclLent->m_clBlocMemoire.pGetCourant() == nullptr;
    stVu.bAllocateurPropre = stVu.pclLent != nullptr && stVu.pclAllocateur == &stVu.pclLent->m_clBlocMemoire;
    stVu.nUtiliseAttente = fnUtilise(pclAttente->m_clBlocMemoire);
  };
  {
    // The waiter is the calling thread's record, its allocator without a
    // block yet: the run makes it and takes its saves there.
    CThread clThread(L"ATTENTE", nullptr, CThread::TYPE_UTILISATEUR, 0);
    clThread.SetThreadSystemeCourant();
    pclAttente = &clThread;
    EXPECT_EQ(clThread.m_clBlocMemoire.pGetCourant(), nullptr);
    ASSERT_EQ(nLanceEnPlace(pclPorte, &clThread), CParallelTask::ETAT_TERMINE);
    ASSERT_NE(stVu.pclLent, nullptr);
    EXPECT_NE(stVu.pclLent, &clThread);
    EXPECT_EQ(stVu.pclAllocateur, &clThread.m_clBlocMemoire);
    EXPECT_FALSE(stVu.bAllocateurPropre);
    EXPECT_TRUE(stVu.bLentSansBloc);
    EXPECT_GT(stVu.nUtiliseAttente, 0);
    EXPECT_EQ(fnUtilise(clThread.m_clBlocMemoire), 0);
    // Again, below a save of the waiter's own that stays: the run's go
    // above it and come back, the waiter's left as it was.
    void* pSauve = clThread.m_clBlocMemoire.pAlloue(24);
    ASSERT_NE(pSauve, nullptr);
    const long nAvant = fnUtilise(clThread.m_clBlocMemoire);
    ASSERT_EQ(nLanceEnPlace(pclPorte, &clThread), CParallelTask::ETAT_TERMINE);
    EXPECT_EQ(stVu.pclAllocateur, &clThread.m_clBlocMemoire);
    EXPECT_GT(stVu.nUtiliseAttente, nAvant);
    EXPECT_EQ(fnUtilise(clThread.m_clBlocMemoire), nAvant);
    clThread.m_clBlocMemoire.Libere(pSauve);
    EXPECT_EQ(fnUtilise(clThread.m_clBlocMemoire), 0);
  }
  {
    // A waiter's record that is not the calling system thread's: the lent
    // record saves in its own allocator, the waiter's untouched.
    CThread clThread(L"AUTRE", nullptr, CThread::TYPE_UTILISATEUR, 0);
    pclAttente = &clThread;
    stVu = STVu{};
    ASSERT_EQ(nLanceEnPlace(pclPorte, &clThread), CParallelTask::ETAT_TERMINE);
    ASSERT_NE(stVu.pclLent, nullptr);
    EXPECT_TRUE(stVu.bAllocateurPropre);
    EXPECT_FALSE(stVu.bLentSansBloc);
    EXPECT_EQ(stVu.nUtiliseAttente, -1);
    EXPECT_EQ(clThread.m_clBlocMemoire.pGetCourant(), nullptr);
  }
  m_fnEnPlace = nullptr;
  pclPorte->Release();
}

// A machine another holder took is never kept for a run in place: taken
// while it was kept, the next run makes its own and the holder's release
// ends it; taken while its task ran, it is not kept (nor is the machine of
// a run that failed). A run in place below another one on the same thread
// keeps its machine; the outer run's end then keeps its own, ending that
// one: one machine kept for the thread.
TEST_F(CVMEnPlaceTest, AMachineAnotherHolderTookIsNeverKeptForARunInPlace) {
  TientWorker();
  CDelegue* pclPorte = pclProcedure(L"PORTE");
  ASSERT_NE(pclPorte, nullptr);
  CThread* pclThread = &m_env.m_clThread;
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  CVM* pclGardee = pclDerniere();
  ASSERT_NE(pclGardee, nullptr);
  ASSERT_EQ(m_pclScheduler->nGetNbVMEnPlace(), 1);  // (else ended: not to be touched)
  const i64 nVivantes = CVMTache::ms_nNbVivantes.load();
  u64 nFaites = CVMTache::ms_nNbFaites.load();
  // Taken while kept.
  pclGardee->AddRef();
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  CVM* pclSuivante = pclDerniere();
  EXPECT_NE(pclSuivante, pclGardee);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes + 1);
  pclGardee->Release();
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  // The next run takes the one kept since.
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(pclDerniere(), pclSuivante);
  // Taken while its task ran.
  std::atomic<CVM*> pclTenue{nullptr};
  m_fnEnPlace = [&](CVM* pclVM) {
    pclVM->AddRef();
    pclTenue = pclVM;
  };
  nFaites = CVMTache::ms_nNbFaites.load();
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  m_fnEnPlace = nullptr;
  ASSERT_EQ(pclTenue.load(), pclSuivante);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  CVM* pclTroisieme = pclDerniere();
  EXPECT_NE(pclTroisieme, pclSuivante);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes + 1);
  pclTenue.exchange(nullptr)->Release();
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  // A procedure that failed (its error left in its machine, as on a
  // worker): the task ends cancelled. (The next machine may take the ended
  // one's block: counted, not compared.)
  m_fnEnPlace = [](CVM*) {
    _CXErrorModule0 clErreur;
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    throw clErreur;
  };
  nFaites = CVMTache::ms_nNbFaites.load();
  EXPECT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_ANNULE);
  m_fnEnPlace = nullptr;
  EXPECT_EQ(pclDerniere(), pclTroisieme);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes - 1);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 0u);
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  // A run in place below another one: the inner task, started and waited
  // for by the outer run's thread record, runs in place on this thread.
  CVM* pclExterne = pclDerniere();
  i32 eInterne = 0;
  CVM* pclInterne = nullptr;
  m_fnEnPlace = [&](CVM*) {
    m_fnEnPlace = nullptr;
    eInterne = nLanceEnPlace(pclPorte, CThread::s_pclGetThreadCourant());
    pclInterne = pclDerniere();
  };
  nFaites = CVMTache::ms_nNbFaites.load();
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(eInterne, CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(tabMachinesDe(std::this_thread::get_id()).end()[-2], pclExterne);
  EXPECT_NE(pclInterne, pclExterne);
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, 1u);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes);
  EXPECT_EQ(m_pclScheduler->nGetNbVMEnPlace(), 1);
  ASSERT_EQ(nLanceEnPlace(pclPorte, pclThread), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(pclDerniere(), pclExterne);
  pclPorte->Release();
}

// A thread holds its place only until another thread needs it: threads,
// one more than the places, each running two tasks in place in turn (all
// alive until the end, so that no system thread's identity is used
// twice); each keeps its machine for its second run, the last one taking
// a place another thread's machine held (that machine ended). A run in
// place of another instance machine ends the machine kept for the first
// one and makes its own, which is kept.
TEST_F(CVMEnPlaceTest, WithEveryPlaceHeldAThreadTakesAnothersAndAnotherInstanceMachinesRunMakesItsOwnMachine) {
  TientWorker();
  CDelegue* pclPorte = pclProcedure(L"PORTE");
  ASSERT_NE(pclPorte, nullptr);
  const i64 nVivantes = CVMTache::ms_nNbVivantes.load();
  const u64 nFaites = CVMTache::ms_nNbFaites.load();
  constexpr int kNB_PLACE = CParallelTaskScheduler::kNB_VM_EN_PLACE;
  std::atomic<bool> bFin{false};
  std::vector<std::thread> tabThread;
  for (int t = 0; t <= kNB_PLACE; ++t) {
    std::atomic<i32> e{0};
    tabThread.emplace_back([&] {
      {
        CThread clRecord(L"ATTENTE", nullptr, CThread::TYPE_UTILISATEUR, 0);
        const i32 e1 = nLanceEnPlace(pclPorte, &clRecord);
        const i32 e2 = nLanceEnPlace(pclPorte, &clRecord);
        e = e1 == e2 ? e1 : -1;
      }
      while (!bFin.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(bAttendQue([&] { return e.load() != 0; })) << t;
    EXPECT_EQ(e.load(), CParallelTask::ETAT_TERMINE) << t;
    EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaites, static_cast<u64>(t + 1)) << t;
    EXPECT_EQ(m_pclScheduler->nGetNbVMEnPlace(), std::min(t + 1, kNB_PLACE)) << t;
    EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantes + std::min(t + 1, kNB_PLACE)) << t;
  }
  bFin = true;
  for (std::thread& th : tabThread) th.join();
  // Another instance machine, on the main thread.
  CVMTenue clAutre(CVM::s_pclCreeVM_ContexteSecondaire(m_env.pclNouveauContexte(L"AUTRE")));
  STChercheTraitement st;
  st.pszNom = L"PORTE";
  _CXErrorModule0 clErreur;
  CDelegue* pclPorteAutre = clAutre->pclChercheDelegue(&st, 1, &clErreur);
  ASSERT_NE(pclPorteAutre, nullptr);
  ASSERT_EQ(nLanceEnPlace(pclPorte, &m_env.m_clThread), CParallelTask::ETAT_TERMINE);
  const u64 nFaitesPrincipal = CVMTache::ms_nNbFaites.load();
  ASSERT_EQ(nLanceEnPlace(pclPorte, &m_env.m_clThread), CParallelTask::ETAT_TERMINE);
  // (Kept, as the count says: both machines are read while kept.)
  ASSERT_EQ(CVMTache::ms_nNbFaites.load(), nFaitesPrincipal);
  EXPECT_EQ(pclDerniere()->pclGetVMParent(), m_vm.pcl());
  const u64 nFaitesAutre = CVMTache::ms_nNbFaites.load();
  const i64 nVivantesAutre = CVMTache::ms_nNbVivantes.load();
  ASSERT_EQ(nLanceEnPlace(pclPorteAutre, &m_env.m_clThread), CParallelTask::ETAT_TERMINE);
  EXPECT_EQ(pclDerniere()->pclGetVMParent(), clAutre.pcl());
  EXPECT_EQ(CVMTache::ms_nNbFaites.load() - nFaitesAutre, 1u);
  EXPECT_EQ(CVMTache::ms_nNbVivantes.load(), nVivantesAutre);
  pclPorteAutre->Release();
  pclPorte->Release();
  LibereWorker();
  CParallelTaskScheduler::s_Arrete();
  m_pclScheduler = nullptr;
}

// ---- Task values and the language functions ------------------------------------------------

class CObjetTacheParalleleTest : public CParallelTaskTest {
 protected:
  // A procedure value of the named procedure (one reference for the caller).
  CObjetProcedure* pclValeurProcedure(const wchar_t* pszNom) {
    auto* pcl = new CObjetProcedure(0);
    CDelegue* pclDelegue = pclProcedure(pszNom);
    pcl->SetTraitement(pclDelegue, m_vm.pcl());
    if (pclDelegue != nullptr) pclDelegue->Release();
    return pcl;
  }
  CObjetTacheParallele* pclLance(const wchar_t* pszNom, std::initializer_list<i32> tabParam, int nOptions = -1) {
    std::vector<CSLevel> tab(tabParam.size());
    std::size_t i = 0;
    for (i32 n : tabParam) {
      tab[i].SetTypeSimple(8, false);
      tab[i++].Ecrit<i32>(n);
    }
    CConstruitParametrePile clParam(tab.data(), static_cast<int>(tab.size()));
    CObjetProcedure* pclProc = pclValeurProcedure(pszNom);
    CObjetTacheParallele* pcl =
        CFonctionTacheParallele::TacheParalleleExecute(m_vm.pcl(), pclProc, clParam, nOptions, &m_clErreur);
    pclProc->LibereReference(m_vm.pcl());
    return pcl;
  }
  void Libere(CObjetTacheParallele* pcl) {
    CCtxInfo clCtx(m_vm.pcl());
    if (pcl != nullptr) pcl->vReleaseContexte(&clCtx);
  }
  _CXErrorModule0 m_clErreur;
};

// The text's plain release deleted the value and kept its task reference.
TEST_F(CObjetTacheParalleleTest, TheLastPlainReleaseGivesTheTaskBack) {
  CParallelTask* pcl = pclTache(L"SOMME", {1, 2});
  CObjetTacheParallele* pclValeur = CObjetTacheParallele::s_pclCreeObjet(pcl);
  EXPECT_EQ(pcl->nGetUtilisation(), 2);
  EXPECT_EQ(pcl->nGetObjet(), 2);
  pclValeur->vAddRef();
  EXPECT_EQ(pclValeur->vRelease(), 1);
  EXPECT_EQ(pcl->nGetUtilisation(), 2);
  EXPECT_EQ(pclValeur->vRelease(), 0);
  EXPECT_EQ(pcl->nGetUtilisation(), 1);
  EXPECT_EQ(pcl->nGetObjet(), 1);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CObjetTacheParalleleTest, TheStateTable) {
  EXPECT_EQ(std::vector<i32>(std::begin(gnTabEtat), std::end(gnTabEtat)),
            (std::vector<i32>{0, 0, 1, 2, 2, 3, 4, 5, 6}));
}

TEST_F(CObjetTacheParalleleTest, TheParameterOfTheMaximumOfBusyWorkers) {
  auto nEntier = [](const CAny& cl) {
    int n = -1;
    EXPECT_EQ(cl.nGetINT(&n), 0);
    return n;
  };
  EXPECT_EQ(nEntier(CFonctionTacheParallele::TacheParalleleParametre(m_vm.pcl(), 1, nullptr)), 16);
  CAny clQuatre;
  const i32 n4 = 4, n0 = 0, nMoins3 = -3;
  clQuatre.__SetType(8);
  clQuatre.pclGetKind()->SetValue(&n4);
  clQuatre.SetFlags(0);
  EXPECT_EQ(nEntier(CFonctionTacheParallele::TacheParalleleParametre(m_vm.pcl(), 1, &clQuatre)), 16);
  EXPECT_EQ(m_pclScheduler->nGetMaximum(), 4);
  // At most 4 busy: a fifth task queues.
  std::vector<CObjetTacheParallele*> tab;
  for (int i = 0; i < 5; ++i) tab.push_back(pclLance(L"PORTE", {}));
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 4; }));
  EXPECT_EQ(m_pclScheduler->nGetNbOccupe(), 4);
  EXPECT_EQ(tab[4]->GetEtat(), 2);
  EXPECT_EQ(tab[0]->GetEtat(), 3);
  m_stPorte.bOuverte = true;
  CListeObjetTacheParallele clListe(tab);
  EXPECT_TRUE(CFonctionTacheParallele::TacheParalleleAttendToutes(m_vm.pcl(), clListe, -1, &m_clErreur));
  for (CObjetTacheParallele* p : tab) {
    EXPECT_EQ(p->GetEtat(), 4);
    Libere(p);
  }
  for (i32 n : {n0, nMoins3}) {
    CAny cl;
    cl.__SetType(8);
    cl.pclGetKind()->SetValue(&n);
    cl.SetFlags(0);
    CFonctionTacheParallele::TacheParalleleParametre(m_vm.pcl(), 1, &cl);
    EXPECT_EQ(m_pclScheduler->nGetMaximum(), 16) << n;
  }
  const CAny clVide = CFonctionTacheParallele::TacheParalleleParametre(m_vm.pcl(), 2, nullptr);
  EXPECT_EQ(clVide.nGetType(), 16);
}

TEST_F(CObjetTacheParalleleTest, AValueWithoutTask) {
  CCtxInfo clCtx(m_vm.pcl());
  CObjetTacheParallele* pcl = CObjetTacheParallele::s_pclCreeObjet(&clCtx, &m_clErreur);
  EXPECT_EQ(pcl->GetEtat(), 0);
  EXPECT_EQ(pcl->GetEtatInterne(), 0);
  EXPECT_FALSE(pcl->bTerminee());
  EXPECT_FALSE(pcl->bAnnulee());
  CSLevel cl;
  EXPECT_FALSE(pcl->GetValeurRenvoyee(&clCtx, false, &cl, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_VIDE);
  m_clErreur.RAZ();
  EXPECT_FALSE(CFonctionTacheParallele::TacheParalleleAttend(m_vm.pcl(), pcl, -1, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_VIDE);
  m_clErreur.RAZ();
  EXPECT_EQ(CFonctionTacheParallele::TacheParalleleExecute(m_vm.pcl(), pcl, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_VIDE);
  Libere(pcl);
}

TEST_F(CObjetTacheParalleleTest, ReturnedValueCopiesAndAStartedValueStartedAgain) {
  CObjetTacheParallele* pcl = pclLance(L"SOMME", {30, 12});
  ASSERT_NE(pcl, nullptr) << m_clErreur.pszGetUserMessage();
  CCtxInfo clCtx(m_vm.pcl());
  CSLevel cl;
  ASSERT_TRUE(pcl->GetValeurRenvoyee(&clCtx, false, &cl, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 42);
  cl.PurgeEtVide(nullptr);
  EXPECT_TRUE(pcl->bTerminee());
  // A copy shares the task.
  CObjetTacheParallele* pclCopie = CObjetTacheParallele::s_pclCreeObjet(&clCtx, &m_clErreur);
  CObjetTacheParallele::CopieObjet(&clCtx, &m_clErreur, pclCopie, pcl);
  EXPECT_EQ(pclCopie->pclGetTacheSansSection(), pcl->pclGetTacheSansSection());
  // Started again: 2936, the same value given back.
  CObjetTacheParallele* pclMeme = CFonctionTacheParallele::TacheParalleleExecute(m_vm.pcl(), pclCopie, &m_clErreur);
  EXPECT_EQ(pclMeme, pclCopie);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ETAT);
  Libere(pclMeme);
  Libere(pclCopie);
  Libere(pcl);
}

TEST_F(CObjetTacheParalleleTest, ChainingAfterAnEmptyArray) {
  CConstruitParametrePile clParam(nullptr, 0);
  CObjetProcedure* pclProc = pclValeurProcedure(L"PORTE");
  m_stPorte.bOuverte = true;
  const std::vector<CObjetTacheParallele*> tabVide;
  CListeObjetTacheParallele clVide(tabVide);
  CObjetTacheParallele* pcl =
      CFonctionTacheParallele::TacheParalleleExecuteApresUne(m_vm.pcl(), clVide, pclProc, clParam, -1, &m_clErreur);
  EXPECT_EQ(pcl, nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ETAT);
  m_clErreur.RAZ();
  pcl = CFonctionTacheParallele::TacheParalleleExecuteApresToutes(m_vm.pcl(), clVide, pclProc, clParam, -1,
                                                                  &m_clErreur);
  ASSERT_NE(pcl, nullptr) << m_clErreur.pszGetUserMessage();
  EXPECT_TRUE(CFonctionTacheParallele::TacheParalleleAttend(m_vm.pcl(), pcl, -1, &m_clErreur));
  EXPECT_EQ(pcl->GetEtat(), 4);
  Libere(pcl);
  pclProc->LibereReference(m_vm.pcl());
}

TEST_F(CObjetTacheParalleleTest, ARunningTaskCancelledReads5Then6AndItsWaitGives2939AtLevel2) {
  CObjetTacheParallele* pcl = pclLance(L"PORTE", {});
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(bAttendQue([&] { return m_stPorte.nEnCours.load() == 1; }));
  CFonctionTacheParallele::TacheParalleleDemandeAnnulation(m_vm.pcl(), pcl, &m_clErreur);
  EXPECT_EQ(pcl->GetEtat(), 5);
  EXPECT_TRUE(pcl->bAnnulee());
  EXPECT_FALSE(CFonctionTacheParallele::TacheParalleleAttend(m_vm.pcl(), pcl, -1, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_ANNULEE);
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  m_stPorte.bOuverte = true;
  m_pclScheduler->AttendToutTache();
  EXPECT_EQ(pcl->GetEtat(), 6);
  EXPECT_FALSE(pcl->bTerminee());
  Libere(pcl);
}

TEST_F(CObjetTacheParalleleTest, AMainThreadTaskStartedByTheMainThreadGives2940) {
  EXPECT_EQ(pclLance(L"SOMME", {1, 2}, static_cast<int>(CParallelTask::kOPTION_THREAD_PRINCIPAL)), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TACHE_THREAD_PRINCIPAL);
}

TEST_F(CObjetTacheParalleleTest, AWaitForAllSharesItsLimit) {
  std::vector<CObjetTacheParallele*> tab = {pclLance(L"PORTE", {}), pclLance(L"PORTE", {})};
  CListeObjetTacheParallele clListe(tab);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(CFonctionTacheParallele::TacheParalleleAttendToutes(m_vm.pcl(), clListe, 10, &m_clErreur));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u);
  const std::vector<CObjetTacheParallele*> tabVide;
  CListeObjetTacheParallele clVide(tabVide);
  EXPECT_TRUE(CFonctionTacheParallele::TacheParalleleAttendToutes(m_vm.pcl(), clVide, 10, &m_clErreur));
  m_stPorte.bOuverte = true;
  EXPECT_TRUE(CFonctionTacheParallele::TacheParalleleAttendToutes(m_vm.pcl(), clListe, -1, &m_clErreur));
  for (CObjetTacheParallele* p : tab) Libere(p);
}

// A language array of task values is read through its view: its tasks,
// in order, are the ones chained after; an array of anything else is
// refused with the array's error and gives no value.
TEST_F(CObjetTacheParalleleTest, LanguageArraysOfTaskValuesAreViewedAsListsOfTasks) {
  test::CClassesMachineChargees clClasses;
  test::CInstalleServicesValeur clServices(&gclServicesValeurVM);
  std::vector<CObjetTacheParallele*> tab = {pclLance(L"SOMME", {1, 2}), pclLance(L"SOMME", {3, 4})};
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclTableau->vAddRef();
  ASSERT_TRUE(pclTableau->vbAlloue(111, 2, m_vm.pcl(), &m_clErreur));
  for (int i = 0; i < 2; ++i) {
    CMemoireKL::s_EcritPointeur(
        pclTableau->pbyGetAdresseStructure(i),
        static_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(tab[static_cast<std::size_t>(i)], 1)));
  }
  CCollectionObjetTacheParallele clVue;
  ASSERT_EQ(clVue.nInitialise(pclTableau, m_vm.pcl(), &m_clErreur), 2);
  EXPECT_EQ(clVue.vGetElement(0), tab[0]);
  EXPECT_EQ(clVue.vGetElement(1), tab[1]);
  EXPECT_EQ(clVue.vGetElement(2), nullptr);
  EXPECT_EQ(clVue.vnGetVersionITTableau(), 1);

  CConstruitParametrePile clParam(nullptr, 0);
  CObjetProcedure* pclProc = pclValeurProcedure(L"PORTE");
  m_stPorte.bOuverte = true;
  CObjetTacheParallele* pclSuite = CFonctionTacheParallele::TacheParalleleExecuteApresToutes(
      m_vm.pcl(), pclTableau, pclProc, clParam, -1, &m_clErreur);
  ASSERT_NE(pclSuite, nullptr) << m_clErreur.pszGetUserMessage();
  EXPECT_TRUE(CFonctionTacheParallele::TacheParalleleAttend(m_vm.pcl(), pclSuite, -1, &m_clErreur))
      << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(pclSuite->GetEtat(), 4);
  EXPECT_EQ(tab[0]->GetEtat(), 4);
  EXPECT_EQ(tab[1]->GetEtat(), 4);
  EXPECT_TRUE(CFonctionTacheParallele::TacheParalleleAttendToutes(m_vm.pcl(), pclTableau, -1, &m_clErreur));
  Libere(pclSuite);

  // An array of integers is no list of tasks.
  auto* pclEntiers = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclEntiers->vAddRef();
  ASSERT_TRUE(pclEntiers->vbAlloue(8, 2, m_vm.pcl(), &m_clErreur));
  m_clErreur.RAZ();
  EXPECT_EQ(CFonctionTacheParallele::TacheParalleleExecuteApresUne(m_vm.pcl(), pclEntiers, pclProc, clParam, -1,
                                                                   &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_CONVERSION_1021));
  m_clErreur.RAZ();
  EXPECT_FALSE(CFonctionTacheParallele::TacheParalleleAttendToutes(m_vm.pcl(), pclEntiers, -1, &m_clErreur));
  pclEntiers->LibereReference(m_vm.pcl());
  pclProc->LibereReference(m_vm.pcl());
  pclTableau->LibereReference(m_vm.pcl());
  for (CObjetTacheParallele* p : tab) Libere(p);
}

// The array of preceding tasks a task reads (property 79): a task value per
// preceding task, in the order given.
TEST_F(CObjetTacheParalleleTest, TheArrayOfPrecedingTasksHoldsATaskValuePerPrecedingTask) {
  test::CClassesMachineChargees clClasses;
  test::CInstalleServicesValeur clServices(&gclServicesValeurVM);
  CParallelTask* tab[2] = {pclTache(L"SOMME", {1, 1}), pclTache(L"SOMME", {2, 2})};
  CParallelTask* pclSuite = pclTache(L"PORTE");
  std::vector<CParallelTask*> tabVu;
  int nNombre = -1;
  i32 nPendant79 = 0, nApres79 = 0;
  u16 wType = 0;
  bool bProprietaire = false;
  m_stPorte.bOuverte = true;
  m_stPorte.fnDans = [&](CVM* pclVM) {
    CSLevel cl;
    if (!CThread::s_pclGetThreadCourant()->vbEmpileTache(79, &cl, pclVM)) return;
    wType = cl.wGetType();
    bProprietaire = cl.bProprietaire();
    auto* pclTableau = static_cast<CObjetTableau*>(cl.pGetPointeur());
    CCollectionObjetTacheParallele clVue;
    nNombre = clVue.nInitialise(pclTableau, pclVM, pclVM->pclGetErreur());
    for (int i = 0; i < nNombre; ++i) tabVu.push_back(clVue.vGetElement(i)->pclGetTacheSansSection());
    // The slot's one reference is the array's last: its values go with it.
    nPendant79 = tab[0]->nGetObjet();
    cl.PurgeEtVide(pclVM);
    nApres79 = tab[0]->nGetObjet();
  };
  ASSERT_TRUE(pclSuite->bInitialiseContinuationTous(tab, 2, m_vm.pcl(), &m_clErreur));
  for (CParallelTask* p : tab) ASSERT_TRUE(bLance(p));
  EXPECT_TRUE(pclSuite->bAttendFin(nullptr, 500, &m_env.m_clThread, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  m_stPorte.fnDans = nullptr;
  EXPECT_EQ(wType, CTypeCommun::kTYPE_TABLEAU_DYN);
  EXPECT_TRUE(bProprietaire);
  ASSERT_EQ(nNombre, 2);
  EXPECT_EQ(tabVu[0], tab[0]);
  EXPECT_EQ(tabVu[1], tab[1]);
  // The values made for the array gave their task references back (once
  // the workers let go of theirs).
  m_pclScheduler->AttendToutTache();
  EXPECT_EQ(nApres79, nPendant79 - 1);
  EXPECT_EQ(tab[0]->nGetObjet(), 1);
  EXPECT_EQ(tab[1]->nGetObjet(), 1);
  for (CParallelTask* p : {tab[0], tab[1], pclSuite}) p->LibereReference(m_vm.pcl());
}

// ---- The language's door: the machine component's methods ---------------------------------

// What the methods hand to the calling machine: the last task value (one
// reference kept here) and its code.
struct STRetourMethode {
  unsigned int nCode = 0;
  bool bVide = false;
  CObjetTacheParallele* pcl = nullptr;
};
STRetourMethode g_stRetourMethode;
void RetourMethode(STKLAppel*, void* p, unsigned int nCode) {
  g_stRetourMethode.nCode = nCode;
  if (nCode != 111) return;
  IObjetComposante* pi = *static_cast<IObjetComposante**>(p);
  g_stRetourMethode.bVide = pi == nullptr;
  g_stRetourMethode.pcl = dynamic_cast<CObjetTacheParallele*>(pi);
  if (pi != nullptr) pi->vAddRef();
}

class MethodesTacheTest : public CObjetTacheParalleleTest {
 protected:
  MethodesTacheTest() {
    g_stRetourMethode = STRetourMethode{};
    CStubsComposanteVM::ms_pfnRetour = &RetourMethode;
  }
  ~MethodesTacheTest() override {
    CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
    for (CObjetDINO* p : m_tabEnveloppe) p->vRelease();
  }
  // The call of a method with the slots pushed by fnPousse; the result kept.
  bool bAppelle(const char* pszMethode, const std::function<void()>& fnPousse) {
    const int nAvant = m_vm->nGetNbNiveaux();
    fnPousse();
    STKLAppel st;
    st.piVM = m_vm.pcl();
    st.nNbParametre = m_vm->nGetNbNiveaux() - nAvant;
    m_clResultat = CResultatStub();
    m_clComposante.pclGetError()->RAZ();
    const bool b = m_clComposante.vbAppelleMethode(pszMethode, nullptr, 0, m_clResultat, &st);
    m_vm->bDepileNiveau(st.nNbParametre);
    return b;
  }
  void PousseTexte(const wchar_t* psz) { m_vm->pclEmpileNiveau()->Push_CodePage(psz, false, 1252); }
  void PousseEntier(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  void PousseListe(std::initializer_list<i32> tab) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->PrepareRetourMultiple(static_cast<int>(tab.size()));
    auto* ptab = static_cast<CSLevel*>(pcl->pGetPointeur());
    int i = 0;
    for (i32 n : tab) {
      ptab[i].SetTypeSimple(8, false);
      ptab[i++].Ecrit<i32>(n);
    }
  }
  // A task value as the language holds it (the slot does not own it).
  void PousseTache(CObjetTacheParallele* pclValeur) {
    auto* pclDINO = static_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(pclValeur, 1));
    m_tabEnveloppe.push_back(pclDINO);
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(111, false);
    pcl->SetPointeur(pclDINO);
  }
  void PousseTableau(CObjetTableau* pclTableau) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
    pcl->SetPointeur(pclTableau);
  }
  // The task value handed over by the last call (the caller's reference).
  CObjetTacheParallele* pclRendue() {
    CObjetTacheParallele* pcl = g_stRetourMethode.pcl;
    g_stRetourMethode.pcl = nullptr;
    return pcl;
  }
  u32 nErreur() { return m_clComposante.pclGetError()->nGetUserErrorCode(); }

  test::CClassesMachineChargees m_clClasses;
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CComposanteVM m_clComposante;
  CResultatStub m_clResultat;
  std::vector<CObjetDINO*> m_tabEnveloppe;
};

// TacheParalleleExecute(procedure, (parameters)) starts a task whose value
// comes back as an object; TacheParalleleAttend and the value's returned
// value follow it; a started value started again gives 2936 and itself.
TEST_F(MethodesTacheTest, ExecuteAndWaitFromTheCallsParameters) {
  ASSERT_TRUE(bAppelle("TacheParalleleExecute", [&] {
    PousseTexte(L"SOMME");
    PousseListe({30, 12});
  }));
  ASSERT_EQ(g_stRetourMethode.nCode, 111u);
  CObjetTacheParallele* pcl = pclRendue();
  ASSERT_NE(pcl, nullptr) << m_clComposante.pclGetError()->pszGetUserMessage();
  ASSERT_TRUE(bAppelle("TacheParalleleAttend", [&] { PousseTache(pcl); }));
  EXPECT_EQ(m_clResultat.m_eGenre, CResultatStub::SCALAIRE);
  EXPECT_EQ(m_clResultat.m_nCode, 1u);
  EXPECT_EQ(m_clResultat.m_nScalaire, 1u) << m_clComposante.pclGetError()->pszGetUserMessage();
  CCtxInfo clCtx(m_vm.pcl());
  CSLevel cl;
  ASSERT_TRUE(pcl->GetValeurRenvoyee(&clCtx, false, &cl, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 42);
  cl.PurgeEtVide(nullptr);
  // The same value started again.
  ASSERT_TRUE(bAppelle("TacheParalleleExecute", [&] { PousseTache(pcl); }));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TACHE_ETAT));
  CObjetTacheParallele* pclMeme = pclRendue();
  EXPECT_EQ(pclMeme, pcl);
  Libere(pclMeme);
  // Chained after the ended task, with its options given.
  ASSERT_TRUE(bAppelle("TacheParalleleExecuteApres", [&] {
    PousseTache(pcl);
    PousseTexte(L"SOMME");
    PousseListe({2, 3});
    PousseEntier(0);
  }));
  CObjetTacheParallele* pclSuite = pclRendue();
  ASSERT_NE(pclSuite, nullptr) << m_clComposante.pclGetError()->pszGetUserMessage();
  ASSERT_TRUE(pclSuite->GetValeurRenvoyee(&clCtx, false, &cl, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 5);
  cl.PurgeEtVide(nullptr);
  // Cancelling an ended task changes nothing.
  ASSERT_TRUE(bAppelle("TacheParalleleDemandeAnnulation", [&] { PousseTache(pclSuite); }));
  EXPECT_EQ(pclSuite->GetEtat(), 4);
  Libere(pclSuite);
  Libere(pcl);
}

// After all of an array of task values, then a wait for all of it; a wait
// on something that is no task value is 2933 and false; the parameter of
// the maximum of busy workers.
TEST_F(MethodesTacheTest, ArraysOfTasksAndTheSchedulersParameter) {
  std::vector<CObjetTacheParallele*> tab = {pclLance(L"SOMME", {1, 2}), pclLance(L"SOMME", {3, 4})};
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclTableau->vAddRef();
  ASSERT_TRUE(pclTableau->vbAlloue(111, 2, m_vm.pcl(), &m_clErreur));
  for (int i = 0; i < 2; ++i) {
    CMemoireKL::s_EcritPointeur(
        pclTableau->pbyGetAdresseStructure(i),
        static_cast<CObjetDINO*>(IObjetDINO::s_pclGetKLObjetDINO(tab[static_cast<std::size_t>(i)], 1)));
  }
  ASSERT_TRUE(bAppelle("TacheParalleleExecuteApresToutes", [&] {
    PousseTableau(pclTableau);
    PousseTexte(L"TROIS");
    PousseListe({1, 2, 3});
  }));
  CObjetTacheParallele* pclSuite = pclRendue();
  ASSERT_NE(pclSuite, nullptr) << m_clComposante.pclGetError()->pszGetUserMessage();
  CCtxInfo clCtx(m_vm.pcl());
  CSLevel cl;
  ASSERT_TRUE(pclSuite->GetValeurRenvoyee(&clCtx, false, &cl, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 123);
  cl.PurgeEtVide(nullptr);
  ASSERT_TRUE(bAppelle("TacheParalleleAttendToutes", [&] {
    PousseTableau(pclTableau);
    PousseEntier(100);
  }));
  EXPECT_EQ(m_clResultat.m_nScalaire, 1u);
  // After the first of an empty array: 2936 and an empty object.
  auto* pclVide = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclVide->vAddRef();
  ASSERT_TRUE(pclVide->vbAlloue(111, 0, m_vm.pcl(), &m_clErreur));
  ASSERT_TRUE(bAppelle("TacheParalleleExecuteApresUne", [&] {
    PousseTableau(pclVide);
    PousseTexte(L"SOMME");
  }));
  EXPECT_EQ(g_stRetourMethode.nCode, 111u);
  EXPECT_TRUE(g_stRetourMethode.bVide);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TACHE_ETAT));
  // No task value to wait for.
  ASSERT_TRUE(bAppelle("TacheParalleleAttend", [&] { PousseEntier(3); }));
  EXPECT_EQ(m_clResultat.m_nScalaire, 0u);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TACHE_VIDE));
  // The maximum of busy workers, and an unknown parameter.
  ASSERT_TRUE(bAppelle("TacheParalleleParametre", [&] { PousseEntier(1); }));
  ASSERT_EQ(m_clResultat.m_eGenre, CResultatStub::ANY);
  int n = 0;
  EXPECT_EQ(m_clResultat.m_clAny.nGetINT(&n), 0);
  EXPECT_EQ(n, 16);
  ASSERT_TRUE(bAppelle("TacheParalleleParametre", [&] { PousseEntier(2); }));
  EXPECT_EQ(m_clResultat.m_clAny.nGetType(), 16);
  // A method of another family is not the tasks'.
  EXPECT_FALSE(bAppelle("TacheParalleleInconnue", [] {}));
  EXPECT_FALSE(bAppelle("PoliceSelect", [] {}));
  Libere(pclSuite);
  pclVide->LibereReference(m_vm.pcl());
  pclTableau->LibereReference(m_vm.pcl());
  for (CObjetTacheParallele* p : tab) Libere(p);
}

// The function's stub runs the method and hands its result to the calling
// machine, in the slot under the call's parameters.
TEST_F(MethodesTacheTest, TheFunctionsStubHandsTheResultToTheCallingMachine) {
  CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
  const std::vector<CStubsComposanteVM::STLiaison>& tab = CStubsComposanteVM::s_clGet().tabLiaison();
  int nLiaison = -1;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    if (tab[i].sNom == "KLL_TacheParalleleParametre_0") nLiaison = static_cast<int>(i);
  }
  ASSERT_GE(nLiaison, 0);
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  PousseEntier(1);
  STKLAppel st;
  st.piVM = m_vm.pcl();
  st.nNbParametre = 1;
  CStubsComposanteVM::s_nExecute(nLiaison, &st, static_cast<IKLLibrary*>(&m_clComposante), nullptr);
  EXPECT_EQ(nErreur(), 0u);
  CAny cl;
  ASSERT_TRUE(m_vm->pclGetNiveau(2)->bGetValeurAny(cl, 0, m_vm.pcl(), &m_clErreur));
  int n = 0;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 16);
  m_vm->bDepileNiveau(2);
}

}  // namespace
}  // namespace vj
