// The run loop: nested runs and their three limits, returns and stopping
// modes through nested runs, the table each code version dispatches
// through, the errors handlers throw, the treatment's critical section,
// the unknown opcodes of the newest code, the embedding interface's loop.
//
// Test handlers stand in table entries for the time of a test (the
// instruction set is built elsewhere); they act on the machine through its
// public operations, as handlers do.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/support/ArretAutreThread.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

using test::CVMTenue;

// The opcodes that the test handlers take over (in every table).
enum : u8 {
  OP_APPEL = 0x08,     // byte n: runs code n nested (one slot pushed before)
  OP_RETOUR = 0x0B,    // leaves the current run (mode 11)
  OP_MARQUE = 0x0C,    // counts, records the table, version and options, pushes a slot
  OP_FIN = 0x0D,       // stops every run (mode 14)
  OP_ERREUR2 = 0x14,   // throws a non-fatal error
  OP_ERREUR3 = 0x15,   // throws a fatal error
  OP_EXCEPTION = 0x16, // throws another exception
  OP_VALEUR = 0x17,    // pushes the integer 42
  OP_BASCULE = 0x18,   // makes OP_FIN's entry a mark, as a switch of the tables would
  OP_ATTENTE = 0x19,   // runs itself again until the run stops (signals its first run)
};

struct STEtat {
  std::vector<test::CTraitementTest*> tabCodes;
  int nAppels = 0;
  int nMarques = 0;
  EntreeInst* pTableVue = nullptr;
  u32 nVersionVue = 0;
  u32 nOptionVue = 0;
  bool bSectionTenue = false;
  std::atomic<bool> bEnAttente{false};
};
STEtat* g_pstEtat = nullptr;

void Empile(CVM* pclVM, i32 n) {
  CSLevel* p = pclVM->pclEmpileNiveau();
  p->SetTypeSimple(8, false);
  p->Ecrit<i32>(n);
}

void InstAppel(CVM* pclVM) {
  const u8 n = *pclVM->pclGetCodeExec()->m_pbyCode++;
  ++g_pstEtat->nAppels;
  Empile(pclVM, 1);
  test::bExecuteFrame(pclVM, g_pstEtat->tabCodes[n]->pclFrame());
}
void InstRetour(CVM* pclVM) { pclVM->SetModeExecution(MODEEXEC_QUITTE, false); }
void InstMarque(CVM* pclVM) {
  ++g_pstEtat->nMarques;
  g_pstEtat->pTableVue = pclVM->pGetTabInst();
  g_pstEtat->nVersionVue = pclVM->nGetVersionCode();
  g_pstEtat->nOptionVue = pclVM->nGetOptionAppelExterne();
  CCodeTraitement* pclTraitement = pclVM->pclGetCodeExec()->m_pclTraitement;
  if (pclTraitement->bSectionCritique()) {
    bool bLibre = true;
    std::thread([&] {
      bLibre = pclTraitement->clGetSectionCritique().try_lock();
      if (bLibre) pclTraitement->clGetSectionCritique().unlock();
    }).join();
    g_pstEtat->bSectionTenue = !bLibre;
  }
  Empile(pclVM, 0);
}
void InstFin(CVM* pclVM) { pclVM->SetModeExecution(MODEEXEC_FIN, false); }
void InstErreur2(CVM*) {
  _CXErrorModule0 cl(1151u);
  cl.SetErrorLevel(CXError::ERRORLEVEL_2);
  throw cl;
}
void InstErreur3(CVM*) { throw _CXErrorModule0(1151u); }
void InstException(CVM*) { throw std::runtime_error("test"); }
void InstValeur(CVM* pclVM) { Empile(pclVM, 42); }
void InstBascule(CVM*) { gpTabInst_17_N[OP_FIN].store(&InstMarque); }
void InstAttente(CVM* pclVM) {
  g_pstEtat->bEnAttente.store(true);
  --pclVM->pclGetCodeExec()->m_pbyCode;
  std::this_thread::yield();
}

class vmExecution : public ::testing::Test {
 protected:
  vmExecution() {
    g_pstEtat = &m_stEtat;
    const std::pair<u8, PFNINST> tabHandlers[] = {
        {OP_APPEL, &InstAppel},         {OP_RETOUR, &InstRetour},       {OP_MARQUE, &InstMarque},
        {OP_FIN, &InstFin},             {OP_ERREUR2, &InstErreur2},     {OP_ERREUR3, &InstErreur3},
        {OP_EXCEPTION, &InstException}, {OP_VALEUR, &InstValeur},      {OP_BASCULE, &InstBascule},
        {OP_ATTENTE, &InstAttente},
    };
    for (EntreeInst* pTable : {gpTabInst_7, gpTabInst_8_16, gpTabInst_17_N}) {
      for (const auto& [n, pfn] : tabHandlers) m_tabRemplacees.emplace_back(new test::CEntreeRemplacee(pTable, n, pfn));
    }
  }
  ~vmExecution() override {
    for (auto* p : m_tabRemplacees) delete p;
    for (auto* p : m_stEtat.tabCodes) delete p;
    g_pstEtat = nullptr;
  }
  void TearDown() override {
    EXPECT_EQ(test::CVariableTest::nVivants(), 0);
    EXPECT_EQ(test::CFrameTest::nVivants(), 0);
  }
  // Code n of the test (its index in the table of codes).
  int nCode(std::vector<u8> tab, u32 nVersion = 600) {
    m_stEtat.tabCodes.push_back(new test::CTraitementTest(nVersion, std::move(tab)));
    return static_cast<int>(m_stEtat.tabCodes.size()) - 1;
  }
  test::CTraitementTest& clCode(int n) { return *m_stEtat.tabCodes[static_cast<std::size_t>(n)]; }
  bool bExecute(CVM* pclVM, int n) { return test::bExecuteFrame(pclVM, clCode(n).pclFrame()); }
  // A fatal error that nobody takes ends the program: it is kept as the
  // thread's error, and the thread is marked as ended by it.
  CXError& clErreurFatale() { return m_env.m_clThread.m_clErreur; }
  // The machine and its thread ready for another run.
  void Reprend(CVM* pclVM) {
    pclVM->RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    m_env.m_clThread.m_clErreur.RAZ();
  }

  test::CEnvironnementVM m_env;
  STEtat m_stEtat;
  std::vector<test::CEntreeRemplacee*> m_tabRemplacees;
};

TEST_F(vmExecution, SelfRecursionStopsAtThe602ndNestedRun) {
  CVMTenue vm(m_env.pclCreeProjet());
  for (int i = 0; i < 3; ++i) Empile(vm.pcl(), i);
  const int n = nCode({OP_APPEL, 0});
  ASSERT_EQ(n, 0);
  EXPECT_TRUE(bExecute(vm.pcl(), n));
  EXPECT_EQ(m_stEtat.nAppels, 601);
  EXPECT_EQ(clErreurFatale().nGetUserErrorCode(), ERR_VM_LIMITE_EXECUTION);
  EXPECT_STREQ(clErreurFatale().pszGetDebugMessage(), L"vm, 1170\r\nLIMITE_NB_MAX_APPEL_PROCEDURE");
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_FALSE(vm->bExecution());
  EXPECT_EQ(vm->nGetNbAppelImbrique(), 0);
  EXPECT_EQ(vm->nGetNbNiveaux(), 3);
  EXPECT_EQ(vm->pclGetCodeExec(), nullptr);
  Reprend(vm.pcl());
}

TEST_F(vmExecution, AReturnEndsOnlyTheRunThatExecutedIt) {
  CVMTenue vm(m_env.pclCreeProjet());
  const int nAppele = nCode({OP_MARQUE, OP_RETOUR, OP_FIN});
  const int nAppelant = nCode({OP_APPEL, static_cast<u8>(nAppele), OP_MARQUE, OP_RETOUR, OP_FIN});
  EXPECT_TRUE(bExecute(vm.pcl(), nAppelant));
  EXPECT_EQ(m_stEtat.nMarques, 2);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_TRUE(vm->bExecution());
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
}

TEST_F(vmExecution, AStoppingModeDeepInsideEndsEveryRunFreeingLocalsAndSlots) {
  CVMTenue vm(m_env.pclCreeProjet());
  const int n2 = nCode({OP_MARQUE, OP_FIN, OP_MARQUE});
  const int n1 = nCode({OP_APPEL, static_cast<u8>(n2), OP_MARQUE});
  const int n0 = nCode({OP_APPEL, static_cast<u8>(n1), OP_MARQUE});
  // Each level's frame has a local variable.
  auto* pclVariable = new test::CVariableTest();
  test::CFrameTest* pclFrame = clCode(n0).pclFrame();
  pclFrame->AjouteVariableLocale(pclVariable, false);
  EXPECT_EQ(pclVariable->nGetCompteur(), 2);
  Empile(vm.pcl(), 5);
  EXPECT_TRUE(test::bExecuteFrame(vm.pcl(), pclFrame));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(vm->nGetNbAppelImbrique(), 0);
  EXPECT_EQ(pclVariable->nGetCompteur(), 1);  // the frame's locals were freed
  pclVariable->vRelease();
  Reprend(vm.pcl());
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);
}

TEST_F(vmExecution, EachCodeVersionDispatchesThroughItsTable) {
  CVMTenue vm(m_env.pclCreeProjet());
  struct {
    u32 nVersion;
    EntreeInst* pTable;
  } const tabCas[] = {{100, gpTabInst_7},    {102, gpTabInst_7},    {103, gpTabInst_8_16},
                      {509, gpTabInst_8_16}, {510, gpTabInst_17_N}, {600, gpTabInst_17_N}};
  for (const auto& cas : tabCas) {
    const int n = nCode({OP_MARQUE, OP_RETOUR}, cas.nVersion);
    EXPECT_TRUE(bExecute(vm.pcl(), n));
    EXPECT_EQ(m_stEtat.pTableVue, cas.pTable) << cas.nVersion;
    EXPECT_EQ(m_stEtat.nVersionVue, cas.nVersion);
  }
}

// A new machine holds the version 0 with the newest table: a run of code of
// version 0 finds the version already its own, but not the table, which
// its entry sets all the same (it writes the two only when either differs).
TEST_F(vmExecution, ARunWhoseVersionTheMachineHoldsWithAnotherTableTakesItsVersionsTable) {
  CVMTenue vm(m_env.pclCreeProjet());
  ASSERT_EQ(vm->nGetVersionCode(), 0u);
  ASSERT_EQ(vm->pGetTabInst(), gpTabInst_17_N);
  ASSERT_EQ(gpGetTabInst(0), gpTabInst_7);
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, OP_RETOUR}, 0)));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  EXPECT_EQ(m_stEtat.pTableVue, gpTabInst_7);
  EXPECT_EQ(m_stEtat.nVersionVue, 0u);
  // Then code of the newest version, and of version 0 again.
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, OP_RETOUR}, 600)));
  EXPECT_EQ(m_stEtat.pTableVue, gpTabInst_17_N);
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, OP_RETOUR}, 0)));
  EXPECT_EQ(m_stEtat.pTableVue, gpTabInst_7);
  EXPECT_EQ(m_stEtat.nMarques, 3);
}

TEST_F(vmExecution, Opcode0xE2IsNewerThanTheMachineOnlyInTheNewestCode) {
  CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, 0xE2, OP_MARQUE}, 510)));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  EXPECT_EQ(clErreurFatale().nGetUserErrorCode(), ERR_VM_CODE_TROP_RECENT);
  EXPECT_STREQ(clErreurFatale().pszGetDebugMessage(),
               L"Nouvelle fonctionnalite\r\n"
               L" - version du code compile a executer : 510\r\n"
               L" - version actuelle du moteur d'execution : 600\r\n"
               L" - version compatible du moteur d'execution : 100\r\n"
               L"UEL = 32\r\n"
               L"Instruction : 0xE2");
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  // In code of version 509 the byte is an instruction (a first method
  // call, whose operands are missing here): it runs, and what stops the
  // run is not the newer-code report.
  Reprend(vm.pcl());
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({0xE2, OP_MARQUE}, 509)));
  EXPECT_NE(clErreurFatale().nGetUserErrorCode(), ERR_VM_CODE_TROP_RECENT);
  const std::wstring strDebug = clErreurFatale().pszGetDebugMessage();
  EXPECT_EQ(strDebug.find(L"Nouvelle fonctionnalite"), std::wstring::npos);
  // With the libraries named by the main machine: 1007.
  Reprend(vm.pcl());
  m_env.m_clMain.m_bNommeBibliotheques = true;
  m_env.m_clMain.m_strBibliotheque1 = L"vj210vm";
  m_env.m_clMain.m_strBibliotheque2 = L"vj210qb";
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({0xFF}, 600)));
  EXPECT_EQ(clErreurFatale().nGetUserErrorCode(), ERR_VM_CODE_TROP_RECENT_NOMME);
  Reprend(vm.pcl());
}

TEST_F(vmExecution, TheValueStackLimitStopsARunBeforeItStarts) {
  CVMTenue vm(m_env.pclCreeProjet());
  while (vm->pclGetSommetPile() < vm->pclGetLimitePile()) Empile(vm.pcl(), 0);
  const int nNiveau = vm->nGetNbNiveaux();
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE})));
  EXPECT_EQ(m_stEtat.nMarques, 0);
  EXPECT_EQ(clErreurFatale().nGetUserErrorCode(), ERR_VM_LIMITE_EXECUTION);
  EXPECT_STREQ(clErreurFatale().pszGetDebugMessage(), L"vm, 1170");  // not the nesting limit
  EXPECT_EQ(vm->nGetNbAppelImbrique(), 0);
  EXPECT_EQ(vm->nGetNbNiveaux(), nNiveau);
  Reprend(vm.pcl());
}

TEST_F(vmExecution, TheNativeStackGuardUsesTheOneTimeAllowanceOnlyAndLeavesTheInterfaceAllowance) {
  CVMTenue vm(m_env.pclCreeProjet());
  CThread& clThread = m_env.m_clThread;
  ASSERT_TRUE(clThread.m_bAllocationPileUnique);
  ASSERT_TRUE(clThread.m_bAutoriseIHM);
  // A guard above this frame: every run is past it.
  const std::uintptr_t nGarde = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) + 0x100000;
  clThread.m_nGardePile = nGarde;
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE})));
  EXPECT_EQ(m_stEtat.nMarques, 0);
  EXPECT_EQ(clErreurFatale().nGetUserErrorCode(), ERR_VM_LIMITE_EXECUTION);
  EXPECT_EQ(clThread.m_nGardePile, nGarde - 16534);
  EXPECT_FALSE(clThread.m_bAllocationPileUnique);
  EXPECT_TRUE(clThread.m_bAutoriseIHM);  // the interface stays reachable after a limit error
  EXPECT_EQ(vm->nGetNbAppelImbrique(), 0);
  // A second limit error does not lower the guard again.
  Reprend(vm.pcl());
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE})));
  EXPECT_EQ(clThread.m_nGardePile, nGarde - 16534);
  EXPECT_TRUE(clThread.m_bAutoriseIHM);
  // Below the guard's reach, code runs.
  clThread.m_nGardePile = 0x1000;
  Reprend(vm.pcl());
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, OP_RETOUR})));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  clThread.m_nGardePile = 0;
}

TEST_F(vmExecution, ThrownErrorsGoToTheErrorHandlingAndTheLoopGoesOnAsItSays) {
  CVMTenue vm(m_env.pclCreeProjet());
  // A non-fatal error: kept, and the next instruction runs.
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_ERREUR2, OP_MARQUE, OP_RETOUR})));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  EXPECT_EQ(vm->clGetErreurNonFatale().nGetUserErrorCode(), 1151u);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  // A fatal one stops the run.
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_ERREUR3, OP_MARQUE})));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  EXPECT_EQ(clErreurFatale().nGetUserErrorCode(), 1151u);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  Reprend(vm.pcl());
}

TEST_F(vmExecution, AnotherExceptionLeavesTheRunWithItsEntryUndone) {
  CVMTenue vm(m_env.pclCreeProjet());
  vm->SetOptionAppelExterne(CVM::kAPPEL_EXTERNE_SANS_VALEUR);
  const int nInterieur = nCode({OP_MARQUE, OP_EXCEPTION});
  const int nExterieur = nCode({OP_APPEL, static_cast<u8>(nInterieur)});
  test::CFrameTest* pclFrame = clCode(nExterieur).pclFrame();
  ASSERT_TRUE(vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  EXPECT_THROW(vm->__MainRun(nullptr, nullptr, nullptr), std::runtime_error);
  EXPECT_EQ(vm->nGetNbAppelImbrique(), 0);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(vm->nGetOptionAppelExterne(), CVM::kAPPEL_EXTERNE_SANS_VALEUR);
  // The two frames: the inner one's end was skipped by the exception.
  vm->__AfterRun();
  vm->__AfterRun();
  EXPECT_EQ(vm->pclGetCodeExec(), nullptr);
}

TEST_F(vmExecution, AnExceptionLeavingNestedRunsGivesBackTheirSectionsNestingAndStack) {
  CVMTenue vm(m_env.pclCreeProjet());
  const int nInterieur = nCode({OP_VALEUR, OP_EXCEPTION});
  const int nExterieur = nCode({OP_VALEUR, OP_APPEL, static_cast<u8>(nInterieur)});
  clCode(nInterieur)->SetSectionCritique(true);
  clCode(nExterieur)->SetSectionCritique(true);
  {
    const test::CPlusieursThreads clMT;
    test::CFrameTest* pclFrame = clCode(nExterieur).pclFrame();
    ASSERT_TRUE(vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
    EXPECT_THROW(vm->__MainRun(nullptr, nullptr, nullptr), std::runtime_error);
    vm->__AfterRun();
    vm->__AfterRun();
  }
  EXPECT_EQ(vm->nGetNbAppelImbrique(), 0);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
  for (int n : {nInterieur, nExterieur}) {
    bool bLibre = false;
    std::thread([&] {
      bLibre = clCode(n)->clGetSectionCritique().try_lock();
      if (bLibre) clCode(n)->clGetSectionCritique().unlock();
    }).join();
    EXPECT_TRUE(bLibre) << n;
  }
  // The machine runs again.
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, OP_RETOUR})));
  EXPECT_EQ(m_stEtat.nMarques, 1);
}

TEST_F(vmExecution, TheExternalCallBitIsClearedForTheRunAndPutBack) {
  CVMTenue vm(m_env.pclCreeProjet());
  vm->SetOptionAppelExterne(CVM::kAPPEL_EXTERNE_SANS_VALEUR | CVM::kAPPEL_EXTERNE_CALLER);
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_MARQUE, OP_RETOUR})));
  EXPECT_EQ(m_stEtat.nOptionVue, CVM::kAPPEL_EXTERNE_CALLER);
  EXPECT_EQ(vm->nGetOptionAppelExterne(), CVM::kAPPEL_EXTERNE_SANS_VALEUR | CVM::kAPPEL_EXTERNE_CALLER);
}

TEST_F(vmExecution, ATreatmentsCriticalSectionIsHeldForTheRunWhenSeveralThreadsRun) {
  const test::CUnSeulThread clUnSeul;
  CVMTenue vm(m_env.pclCreeProjet());
  const int n = nCode({OP_MARQUE, OP_RETOUR});
  clCode(n)->SetSectionCritique(true);
  EXPECT_TRUE(bExecute(vm.pcl(), n));
  EXPECT_FALSE(m_stEtat.bSectionTenue);  // one thread: no section
  {
    const test::CPlusieursThreads clMT;
    EXPECT_TRUE(bExecute(vm.pcl(), n));
  }
  EXPECT_TRUE(m_stEtat.bSectionTenue);
  bool bLibre = false;
  std::thread([&] {
    bLibre = clCode(n)->clGetSectionCritique().try_lock();
    if (bLibre) clCode(n)->clGetSectionCritique().unlock();
  }).join();
  EXPECT_TRUE(bLibre);
}

TEST_F(vmExecution, AnExceptionEndedWithTheRunClearsTheThreadsExceptionState) {
  CVMTenue vm(m_env.pclCreeProjet());
  const int n = nCode({OP_RETOUR});
  test::CFrameTest* pclFrame = clCode(n).pclFrame();
  pclFrame->SetActionException(new CActionErreur(CActionErreur::kFLAG_EXCEPTION_10 | CActionErreur::kFLAG_EXCEPTION_100));
  m_env.m_clThread.m_nEtatException = 2;
  m_env.m_clThread.m_nEtatExceptionMot = 7;
  EXPECT_TRUE(test::bExecuteFrame(vm.pcl(), pclFrame));
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 0);
  EXPECT_EQ(m_env.m_clThread.m_nEtatExceptionMot, 0u);
  // Only one of the two flags: the state stays.
  pclFrame = clCode(n).pclFrame();
  pclFrame->SetActionException(new CActionErreur(CActionErreur::kFLAG_EXCEPTION_10));
  m_env.m_clThread.m_nEtatException = 2;
  EXPECT_TRUE(test::bExecuteFrame(vm.pcl(), pclFrame));
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 2);
  m_env.m_clThread.m_nEtatException = 0;
}

TEST_F(vmExecution, ASwitchOfTheTablesAppliesAtTheNextInstruction) {
  CVMTenue vm(m_env.pclCreeProjet());
  test::CEntreeRemplacee clRemet(gpTabInst_17_N, OP_FIN, &InstFin);
  EXPECT_TRUE(bExecute(vm.pcl(), nCode({OP_BASCULE, OP_FIN, OP_RETOUR})));
  EXPECT_EQ(m_stEtat.nMarques, 1);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);
}

TEST_F(vmExecution, AnotherThreadStopsARunningMachineThroughItsParent) {
  CVMTenue projet(m_env.pclCreeProjet());
  CVMTenue fille(CVM::s_pclCreeVM_Element(projet.pcl(), nullptr, m_env.pclNouveauContexte(), &m_env.m_clThread,
                                          static_cast<eTYPEVM>(1)));
  const int n = nCode({OP_ATTENTE});
  gbMTEnCours = 1;
  std::thread clArret([&] {
    while (!m_stEtat.bEnAttente.load()) std::this_thread::yield();
    projet->ChangeModeTouteFille(MODEEXEC_FIN, nullptr);
  });
  EXPECT_TRUE(bExecute(fille.pcl(), n));
  clArret.join();
  gbMTEnCours = 0;
  EXPECT_EQ(fille->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(fille->nGetNbAppelImbrique(), 0);
}

// The thread of a machine stopped from another thread while the machine's
// embedding loop runs: the stop stays after the loop, which puts the mode
// before back only when no stop came.
TEST_F(vmExecution, AStopOfTheThreadDuringTheEmbeddingLoopStaysAfterIt) {
  CVMTenue vm(m_env.pclCreeProjet());
  test::CArretAutreThread clArret(m_env.m_clThread, vm.pcl(), m_stEtat.bEnAttente);
  CSLevel clResultat;
  EXPECT_FALSE(vm->bKLEExecute(clCode(nCode({OP_ATTENTE})).pclFrame(), nullptr, &clResultat, 0));
  clArret.Join();
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_FALSE(vm->bExecution());
}

// A thread that enters a machine of its own making, leaves it and lets it
// go, again and again, while another thread stops it again and again: the
// stopper reads the thread's current machine and marks it, and must never
// mark one already gone (the address checker or the thread checker sees it
// if it does).
TEST_F(vmExecution, AStopFromAnotherThreadNeverMarksAMachineTheThreadLeftAndReleased) {
  CVMTenue projet(m_env.pclCreeProjet());
  m_env.m_clThread.m_pclVMPropre = projet.pcl();
  gbMTEnCours = 1;
  std::atomic<bool> bFin{false};
  std::atomic<int> nArrets{0};
  std::thread clArret([&] {
    while (!bFin.load()) {
      m_env.m_clThread.vbArreteExecutionInterne(nullptr);
      m_env.m_clThread.m_bArretEnCours.store(false);
      nArrets.fetch_add(1);
    }
  });
  const int n = nCode({OP_RETOUR});
  for (int i = 0; i < 3000 || nArrets.load() < 100; ++i) {
    CVMTenue fille(CVM::s_pclCreeVM_Element(projet.pcl(), nullptr, m_env.pclNouveauContexte(), &m_env.m_clThread,
                                            static_cast<eTYPEVM>(1)));
    CSLevel clResultat;
    fille->bKLEExecute(clCode(n).pclFrame(), nullptr, &clResultat, 0);
    EXPECT_EQ(static_cast<CVM*>(m_env.m_clThread.m_pclVMCourante), nullptr);
  }
  bFin.store(true);
  clArret.join();
  gbMTEnCours = 0;
  m_env.m_clThread.m_pclVMPropre = nullptr;
  m_env.m_clThread.m_bArret.store(false);
  EXPECT_EQ(projet->eGetModeExecution(), MODEEXEC_FIN);
}

TEST_F(vmExecution, AFailedPreparationRunsNothing) {
  CVMTenue vm(m_env.pclCreeProjet());
  test::CFrameTest* pclFrame = clCode(nCode({OP_MARQUE})).pclFrame();
  pclFrame->m_bEchecDeclaration = true;
  EXPECT_FALSE(test::bExecuteFrame(vm.pcl(), pclFrame));
  EXPECT_EQ(m_stEtat.nMarques, 0);
  EXPECT_EQ(vm->pclGetCodeExec(), nullptr);
}

TEST_F(vmExecution, TheEmbeddingLoopCopiesTheResultAndPutsTheMachineBack) {
  CVMTenue vm(m_env.pclCreeProjet());
  vm->SetModeExecution(MODEEXEC_ABANDON, false);
  vm->SetOptionAppelExterne(0x100);
  CSLevel clResultat;
  EXPECT_TRUE(vm->bKLEExecute(clCode(nCode({OP_MARQUE, OP_VALEUR, OP_RETOUR})).pclFrame(), nullptr, &clResultat, 1));
  EXPECT_EQ(clResultat.wGetType(), 8);
  EXPECT_EQ(clResultat.Lit<i32>(), 42);  // the topmost slot
  EXPECT_EQ(m_stEtat.nOptionVue, 0x107u);  // an external caller, a call without value, errors shown
  EXPECT_EQ(vm->nGetOptionAppelExterne(), 0x100u);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);  // 12 came back as 10
  EXPECT_TRUE(vm->bExecution());
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(vm->nGetNbSauveContexte(), 0);
  EXPECT_EQ(vm->pclGetCodeExec(), nullptr);
  EXPECT_EQ(vm->nGetNbReference(), 1);
  EXPECT_EQ(m_env.m_clThread.m_pclVMCourante, nullptr);
  // Nothing above the base: no result.
  CSLevel clVide;
  EXPECT_TRUE(vm->bKLEExecute(clCode(nCode({OP_RETOUR})).pclFrame(), nullptr, &clVide, 0));
  EXPECT_EQ(clVide.wGetType(), 0);
  // Mode 14 at the end: false, and the mode before is back.
  EXPECT_FALSE(vm->bKLEExecute(clCode(nCode({OP_VALEUR, OP_FIN})).pclFrame(), nullptr, &clVide, 0));
  EXPECT_EQ(clVide.wGetType(), 0);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  // A frame whose variables cannot be declared: false, nothing runs.
  test::CFrameTest* pclFrame = clCode(nCode({OP_MARQUE})).pclFrame();
  pclFrame->m_bEchecDeclaration = true;
  const int nMarques = m_stEtat.nMarques;
  EXPECT_FALSE(vm->bKLEExecute(pclFrame, nullptr, &clVide, 0));
  EXPECT_EQ(m_stEtat.nMarques, nMarques);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
}

TEST_F(vmExecution, TheEmbeddingLoopEndsClassInstancesOfItsLocals) {
  CVMTenue vm(m_env.pclCreeProjet());
  test::CVariableInstanceTemoin clInstance;
  auto* pclEntier = new test::CVariableTest(8);
  test::CFrameTest* pclFrame = clCode(nCode({OP_RETOUR})).pclFrame();
  pclFrame->AjouteVariableLocale(clInstance.pcl(), false);
  pclFrame->AjouteVariableLocale(pclEntier, false);
  CSLevel clResultat;
  EXPECT_TRUE(vm->bKLEExecute(pclFrame, nullptr, &clResultat, 0));
  // The variable is ended (its reference to the instance released, once),
  // the integer left alone.
  EXPECT_EQ(clInstance.m_nFin, 1);
  EXPECT_NE(clInstance.pcl()->dwGetFlags() & CVariable::kETAT_TERMINE, 0u);
  EXPECT_EQ(pclEntier->m_nFin, 0);
  pclEntier->vRelease();
}

}  // namespace
}  // namespace vj
