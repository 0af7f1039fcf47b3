// Exceptions: who takes a fatal error (local blocks, the treatment's
// exception code, the frame's exception choices, a receiving caller), the
// exception and resource instructions that declare and run the handlers, and
// the language's exception functions.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/ValeursAny.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class vmException : public ::testing::Test {
 protected:
  void TearDown() override {
    m_env.m_clThread.VideReactivation();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
  std::wstring sDebug() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return (clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur()).pszGetDebugMessage();
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// A division by zero inside a local exception block goes to the block's
// handler; the handler starts with the stack cut back to the depth the
// block opened at.
TEST_F(vmException, ALocalBlockTakesTheErrorAndItsHandlerStartsAtTheBlocksDepth) {
  CProgrammeAsm p(
      " PushInt 42\n"
      " InstructionException b:0 o:gestion\n"
      " PushInt 1\n PushInt 2\n PushInt 5\n PushInt 0\n DivI4\n"
      " Return\n"
      "gestion:\n"
      " InstructionException b:4\n"
      " Return");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_EQ(cl.Lit<i32>(), 42);
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 4);  // handling code runs
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
  ASSERT_EQ(m_env.m_clGlobal.m_tab.size(), 1u);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nGenre, test::CJournalEnregistreur::kEXCEPTION);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nType, 0);  // handled
}

TEST_F(vmException, LeavingTheHandlingCodeEmptiesTheThreadsException) {
  CProgrammeAsm p(
      " InstructionException b:0 o:gestion\n"
      " PushInt 5\n PushInt 0\n DivI4\n"
      " Return\n"
      "gestion:\n"
      " InstructionException b:4\n"
      " InstructionException b:5\n"
      " PushInt 3\n"
      " Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 3);
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 0);
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(m_env.m_clThread.m_stReactivation.pclFrame, nullptr);
}

// The thread's record of the last handler entered holds the frame, whose
// release ends its locals on its machine: a machine that ends before the
// thread (as the application's end and the server's threads do) takes the
// record with it, and a record cleared first unlinks its machine.
TEST_F(vmException, AMachineThatEndsBeforeItsThreadTakesTheRecordOfItsHandlerWithIt) {
  for (const bool bMachineDAbord : {true, false}) {
    SCOPED_TRACE(bMachineDAbord);
    CVMTenue vm{m_env.pclCreeProjet()};
    {
      CProgrammeAsm p(
          ".locale s DSTRW\n"
          " InstructionException b:0 o:gestion\n"
          " PushInt 5\n PushInt 0\n DivI4\n"
          " Return\n"
          "gestion:\n"
          " InstructionException b:4\n"
          " PushInt 9\n"
          " Return");
      ASSERT_EQ(p.sErreur(), "");
      ASSERT_TRUE(p.bExecute(vm.pcl()));
      EXPECT_EQ(p.clResultat().Lit<i32>(), 9);
    }
    ASSERT_NE(m_env.m_clThread.m_stReactivation.pclFrame, nullptr);
    EXPECT_EQ(vm->m_pclDetenteurReactivation.load(), &m_env.m_clThread);
    if (!bMachineDAbord) {
      m_env.m_clThread.VideReactivation();
      EXPECT_EQ(vm->m_pclDetenteurReactivation.load(), nullptr);
    }
    vm.Libere();
    EXPECT_EQ(m_env.m_clThread.m_stReactivation.pclFrame, nullptr);
    EXPECT_EQ(m_env.m_clThread.m_stReactivation.pclVM, nullptr);
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

TEST_F(vmException, TheTreatmentsExceptionCodeTakesTheErrorOnceAndTheHandlingMachineIsKept) {
  CProgrammeAsm p(
      " InstructionException b:1 j:suite\n"
      " InstructionException b:4\n"
      " PushInt 9\n"
      " Return\n"
      "suite:\n"
      " PushInt 5\n PushInt 0\n DivI4\n"
      " Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 9);
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 4);
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
}

// Opening a block inside another and closing it leaves no local handler:
// the error goes to the treatment's exception code.
TEST_F(vmException, AfterAnInnerBlockEndsTheOuterBlocksStatementsFindNoLocalHandler) {
  CProgrammeAsm p(
      " InstructionException b:1 j:suite\n"
      " PushInt 2\n"
      " Return\n"
      "suite:\n"
      " InstructionException b:0 o:externe\n"
      " InstructionException b:0 o:interne\n"
      " InstructionException b:3\n"
      " PushInt 5\n PushInt 0\n DivI4\n"
      " Return\n"
      "externe:\n PushInt 1\n Return\n"
      "interne:\n PushInt 0\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 2);
}

TEST_F(vmException, WithoutHandlerTheErrorEndsTheProgramAndIsLoggedUnhandled) {
  CProgrammeAsm p(" PushInt 5\n PushInt 0\n DivI4\n Return");
  clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  ASSERT_EQ(m_env.m_clGlobal.m_tab.size(), 1u);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nType, 1);
  m_vm->RAZ();
}

// A component's error that nobody takes is shown once (may go on, no
// execution title) and ends the program without a restart.
TEST_F(vmException, AComponentsErrorWithoutHandlerIsShownAndEndsTheProgram) {
  _CXErrorModule0 clErreur(ERR_VM_DIVISION_ZERO);
  EXPECT_EQ(m_vm->nTraiteErreur(&clErreur, 0), 0);
  ASSERT_EQ(m_env.m_clMain.m_tabAffichage.size(), 1u);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].nErreur, ERR_VM_DIVISION_ZERO);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].b1, 0);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].b2, 1);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].b3, 0);
  ASSERT_EQ(m_env.m_clMain.m_tabFinProgramme.size(), 1u);
  EXPECT_FALSE(m_env.m_clMain.m_tabFinProgramme[0]);
  EXPECT_EQ(m_vm->nTraiteErreur(nullptr, 0), 0);  // nothing to treat
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage.size(), 1u);
  m_vm->RAZ();
}

// ExceptionInfo reads the exception being handled: the thread's error.
TEST_F(vmException, ExceptionInfoReadsTheThreadsException) {
  CProgrammeAsm p(
      " InstructionException b:0 o:gestion\n"
      " PushInt 5\n PushInt 0\n DivI4\n"
      " Return\n"
      "gestion:\n"
      " InstructionException b:4\n"
      " PushInt 3\n"
      " Return");
  clExecute(p);
  CAny cl;
  m_env.m_clThread.RemplitExceptionInfo(0, &cl, 0, 0);  // the error's code
  int n = 0;
  ASSERT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(static_cast<unsigned>(n), ERR_VM_DIVISION_ZERO);
  m_env.m_clThread.RemplitExceptionInfo(2, &cl, 5, 0);  // no fifth sub-error: empty
  const wchar_t* psz = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"");
}

TEST_F(vmException, AHandlerOffsetOutsideTheCodeIsADamagedCode) {
  for (const char* psz : {" InstructionException b:0 d:5000\n PushInt 1\n Return",
                          " InstructionException b:1 d:5000\n PushInt 1\n Return"}) {
    CProgrammeAsm p(psz);
    clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << psz;
    EXPECT_NE(sDebug().find(L"UEL = 11265"), std::wstring::npos) << sDebug();
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    m_env.m_clGlobal.m_tab.clear();
  }
}

TEST_F(vmException, UnknownSubOperationsStopWithTheTooRecentReport) {
  const struct {
    const char* pszCorps;
    const wchar_t* pszUEL;
  } tabCas[] = {{" InstructionException b:12\n PushInt 1\n Return", L"UEL = 11"},
                {" InstructionRessource b:2\n PushInt 1\n Return", L"UEL = 13"}};
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps);
    clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << cas.pszCorps;
    const std::wstring s = sDebug();
    EXPECT_NE(s.find(cas.pszUEL), std::wstring::npos) << s;
    EXPECT_EQ(s.find(std::wstring(cas.pszUEL) + L"0"), std::wstring::npos) << s;
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

// The exception forms of code of version 102 and below give the answers of
// the newer sub-operations: each case is assembled in both forms (the
// newer instruction at version 600, the old one at version 102), run from
// a fresh state, and both answers are compared with each other and, where
// the case has one, with its known answer.
TEST_F(vmException, TheOldExceptionFormsGiveTheAnswersOfTheNewerOnes) {
  struct STReponse {
    bool bFin;         // the program ends
    i32 nResultat;     // the result, when the run goes on
    int nEtat;         // the thread's exception state after
    unsigned nErreur;  // the thread's exception error after
    bool operator==(const STReponse&) const = default;
  };
  const struct {
    // @0 open, @3 close, @1 treatment code, @2 global code, @4 enter,
    // @5 leave, @6 propagate.
    const char* pszCorps;
    bool bConnue;
    STReponse st;
  } tabCas[] = {
      // A block that takes the error, its handler left: the thread is clean.
      {" @0 o:gestion\n PushInt 5\n PushInt 0\n DivI4\n Return\ngestion:\n @4\n @5\n PushInt 3\n Return",
       true, {false, 3, 0, 0}},
      // No error: the block opened and closed, nothing taken.
      {" @0 o:gestion\n PushInt 7\n @3\n Return\ngestion:\n @4\n PushInt 1\n Return", true, {false, 7, 0, 0}},
      // The treatment's exception code, entered and not left.
      {" @1 j:suite\n @4\n PushInt 9\n Return\nsuite:\n PushInt 5\n PushInt 0\n DivI4\n Return", true,
       {false, 9, 4, ERR_VM_DIVISION_ZERO}},
      // An inner block closed: the outer statements go to the treatment's
      // code (which does not enter the handling code).
      {" @1 j:suite\n PushInt 2\n Return\nsuite:\n @0 o:externe\n @0 o:interne\n @3\n"
       " PushInt 5\n PushInt 0\n DivI4\n Return\nexterne:\n PushInt 1\n Return\ninterne:\n PushInt 0\n Return",
       true, {false, 2, 2, ERR_VM_DIVISION_ZERO}},
      // The global exception code of the frame.
      {" @2 j:suite\n @4\n PushInt 8\n Return\nsuite:\n PushInt 5\n PushInt 0\n DivI4\n Return", false, {}},
      // A handler that propagates, with no other handler.
      {" @0 o:gestion\n PushInt 5\n PushInt 0\n DivI4\n Return\ngestion:\n @4\n @6\n PushInt 3\n Return", false,
       {}},
      // A handler that fails again, with no other handler: the program ends.
      {" @0 o:gestion\n PushInt 5\n PushInt 0\n DivI4\n Return\n"
       "gestion:\n @4\n PushInt 4\n PushInt 0\n DivI4\n PushInt 3\n Return",
       true, {true, 0, 0, 0}},
  };
  const char* const tabNouveau[] = {"InstructionException b:0", "InstructionException b:1", "InstructionException b:2",
                                    "InstructionException b:3", "InstructionException b:4", "InstructionException b:5",
                                    "InstructionException b:6"};
  const char* const tabAncien[] = {"C07_BeginExcep", "C07_BeginExcepLoc",  "C07_BeginExcepGlo", "C07_EndExcep",
                                   "C07_EnterException", "C07_LeaveException", "C07_PropageExcep"};
  for (const auto& cas : tabCas) {
    STReponse tabReponse[2] = {};
    for (const bool bAncien : {false, true}) {
      std::string s = cas.pszCorps;
      for (std::size_t i; (i = s.find('@')) != std::string::npos;) {
        const int k = s[i + 1] - '0';
        s.replace(i, 2, bAncien ? tabAncien[k] : tabNouveau[k]);
      }
      SCOPED_TRACE(s);
      CProgrammeAsm p(s, bAncien ? 102 : 600);
      CSLevel& cl = clExecute(p);
      STReponse& st = tabReponse[bAncien ? 1 : 0];
      st.bFin = m_vm->eGetModeExecution() == MODEEXEC_FIN;
      if (!st.bFin) {
        st.nResultat = cl.Lit<i32>();
        st.nEtat = m_env.m_clThread.m_nEtatException;
        st.nErreur = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
      }
      // The stack comes back to its level.
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      m_vm->RAZ();
      TearDown();
      m_vm->EnregistreTraitementException(nullptr);
      m_env.m_clGlobal.m_tab.clear();
    }
    SCOPED_TRACE(cas.pszCorps);
    EXPECT_TRUE(tabReponse[0] == tabReponse[1]);
    if (cas.bConnue) EXPECT_TRUE(tabReponse[0] == cas.st);
  }
}

// An error in a called procedure goes to the caller's open block: the
// handler starts at the caller's depth (the callee's frame and its call
// block gone); a callee's own handler that fails again, or propagates,
// hands the error on to the caller's block in the same way.
TEST_F(vmException, AnErrorInACalleeGoesToTheCallersBlockAtItsDepth) {
  const std::string sAppelant =
      " PushInt 42\n"
      " InstructionException b:0 o:gestion\n"
      " PushInt 7\n PushVoid\n PushInt 0\n AppelProcInterne w:0 d:2\n"
      " Return\n"
      "gestion:\n"
      " InstructionException b:4\n"
      " InstructionException b:5\n"
      " Return\n";
  const char* const tabAppele[] = {
      ".interne Div\n PushInt 5\n PushInt 0\n DivI4\n Return",
      ".interne Div\n InstructionException b:0 o:g\n PushInt 5\n PushInt 0\n DivI4\n Return\n"
      "g:\n InstructionException b:4\n PushInt 1\n PushInt 0\n ModuloI4\n Return",
      ".interne Div\n InstructionException b:0 o:g\n PushInt 5\n PushInt 0\n DivI4\n Return\n"
      "g:\n InstructionException b:4\n InstructionException b:6\n PushInt 1\n Return",
  };
  for (const char* pszAppele : tabAppele) {
    SCOPED_TRACE(pszAppele);
    CProgrammeAsm p(sAppelant + pszAppele);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
    EXPECT_EQ(cl.Lit<i32>(), 42);
    EXPECT_EQ(m_env.m_clThread.m_nEtatException, 0);
    EXPECT_EQ(m_env.m_clThread.m_stReactivation.pclFrame, nullptr);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    ASSERT_FALSE(m_env.m_clGlobal.m_tab.empty());
    EXPECT_EQ(m_env.m_clGlobal.m_tab.back().nGenre, test::CJournalEnregistreur::kEXCEPTION);
    m_vm->RAZ();
    TearDown();
    m_env.m_clGlobal.m_tab.clear();
  }
}

// ---- The machine's search, on frames made by hand ----------------------------------------

class vmExceptionRecherche : public ::testing::Test {
 protected:
  vmExceptionRecherche() : m_clCode(600, {0x0B, 0x0B, 0x0B, 0x0B}), m_vm(m_env.pclCreeProjet()) {}
  void TearDown() override {
    m_env.m_clThread.VideReactivation();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  ~vmExceptionRecherche() override {
    // The machine gives back the frames it still holds (registered, pending).
    m_vm.Libere();
    EXPECT_EQ(test::CFrameTest::nVivants(), 0);
  }
  test::CFrameTest* pclEntre() {
    test::CFrameTest* pcl = m_clCode.pclFrame();
    EXPECT_TRUE(m_vm->__bBeforeRun(nullptr, pcl, 0, 0));
    return pcl;
  }
  void Sort() { m_vm->__AfterRun(); }
  _CXErrorModule0 m_clErreur{ERR_VM_DIVISION_ZERO};
  test::CEnvironnementVM m_env;
  test::CTraitementTest m_clCode;
  CVMTenue m_vm;
};

class CRecepteur : public IAppelant {
 public:
  bool vbTraiteException() override { return m_bAccepte; }
  void vSignaleException(CXError* pclErreur) override { m_nErreur = pclErreur->nGetUserErrorCode(); }
  bool m_bAccepte = true;
  unsigned int m_nErreur = 0;
};

TEST_F(vmExceptionRecherche, ACallerThatReceivesExceptionsGetsItAndTheFrameEnds) {
  test::CFrameTest* pclFrame = pclEntre();
  CRecepteur clRecepteur;
  pclFrame->m_piAppelant = &clRecepteur;
  STGetActionErreur st;
  st.pclErreur = &m_clErreur;
  st.pclVMTraitement = m_vm.pcl();
  m_vm->__GetActionExceptionPile(&st);
  EXPECT_EQ(st.nAction, CActionErreur::kACTION_EXCEPTION_RECEPTEUR);
  EXPECT_EQ(pclFrame->nGetActionFin(), 2u);
  EXPECT_TRUE(m_vm->__bTraiteException(&m_clErreur, 0, nullptr));
  EXPECT_EQ(clRecepteur.m_nErreur, ERR_VM_DIVISION_ZERO);
  // A receiver that does not take exceptions is passed over.
  clRecepteur.m_bAccepte = false;
  clRecepteur.m_nErreur = 0;
  EXPECT_FALSE(m_vm->__bTraiteException(&m_clErreur, 0, nullptr));
  EXPECT_EQ(clRecepteur.m_nErreur, 0u);
  Sort();
}

// Code run for a next-call description receives the exception in the
// description's error object; without one the search goes on outward.
TEST_F(vmExceptionRecherche, ANextCallDescriptionWithAnErrorObjectReceivesTheException) {
  test::CFrameTest* pclFrame = pclEntre();
  CInfoProchainAppel clInfo;
  pclFrame->m_piAppelant = &clInfo;
  EXPECT_FALSE(m_vm->__bTraiteException(&m_clErreur, 0, nullptr));
  EXPECT_EQ(pclFrame->nGetActionFin(), 0u);
  CXError clRecu(&gstMyModuleInfo0);
  clInfo.SetMot(CInfoProchainAppel::kMOT_EXCEPTION, reinterpret_cast<std::uintptr_t>(&clRecu));
  EXPECT_TRUE(m_vm->__bTraiteException(&m_clErreur, 0, nullptr));
  EXPECT_EQ(clRecu.nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
  EXPECT_EQ(pclFrame->nGetActionFin(), 2u);
  // The same object as the exception is left alone.
  clInfo.vSignaleException(&clRecu);
  EXPECT_EQ(clRecu.nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
  pclFrame->m_piAppelant = nullptr;
  Sort();
}

// A frame left by its error or exception handling with a choice that
// carries a value returns that value; without a value it ended as a normal
// end (the missing return value is reported).
TEST_F(vmExceptionRecherche, TheEndActionOfAFrameGivesItsReturnValue) {
  for (const bool bException : {false, true}) {
    test::CFrameTest* pclFrame = pclEntre();
    auto* pclAction = new CActionErreur(bException ? 0x116 : 0x112);
    pclAction->clGetValeur() = test::AnyEntier(8, 1203);
    if (bException) {
      pclFrame->SetActionException(pclAction);
      pclFrame->TermineTraitementException(4);
    } else {
      pclFrame->SetActionErreur(pclAction);
      pclFrame->TermineTraitementErreur(3);
    }
    EXPECT_EQ(pclFrame->nGetActionFin(), bException ? 4u : 3u);
    CSLevel* pclRetour = m_vm->pclEmpileNiveau();
    pclRetour->__Vide();
    ASSERT_TRUE(m_vm->__bTraiteValeurRetourProcedure(pclFrame, true, nullptr));
    EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 8);
    EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 1203);
    m_vm->bDepileNiveau(1);
    // No value: a normal end, whose missing value is an error.
    pclFrame->SetActionFin(0);
    m_vm->pclEmpileNiveau()->__Vide();
    EXPECT_FALSE(m_vm->__bTraiteValeurRetourProcedure(pclFrame, true, nullptr));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_PROCEDURE_SANS_VALEUR);
    m_vm->pclGetErreur()->RAZ();
    m_vm->bDepileNiveau(1);
    Sort();
  }
}

TEST_F(vmExceptionRecherche, TheFramesChoicesDecideAfterItsHandlers) {
  test::CFrameTest* pclFrame = pclEntre();
  const struct {
    u32 nAction;
    bool bPrise;
    u32 nFin;
  } tabCas[] = {
      {CActionErreur::kACTION_DEFAUT, false, 0},
      {CActionErreur::kACTION_APPELANT, false, 0},
      {CActionErreur::kACTION_CAS_ERREUR, false, 0},  // no CASE EXCEPTION block: passed over
      {CActionErreur::kACTION_QUITTE, true, 0},
      {CActionErreur::kACTION_QUITTE_VALEUR, true, 0},  // no value: 0
      {CActionErreur::kACTION_REESSAIE, false, 0},      // 32769 takes nothing
  };
  for (const auto& cas : tabCas) {
    pclFrame->SetActionException(new CActionErreur(cas.nAction));
    pclFrame->SetActionFin(99);
    EXPECT_EQ(m_vm->__bTraiteException(&m_clErreur, 0, nullptr), cas.bPrise) << cas.nAction;
    if (cas.bPrise) {
      EXPECT_EQ(pclFrame->nGetActionFin(), cas.nFin) << cas.nAction;
      EXPECT_EQ(m_env.m_clThread.m_nEtatException, 2);
      EXPECT_EQ(m_env.m_clThread.m_pclVMException, m_vm.pcl());
    }
    m_env.m_clThread.m_nEtatException = 0;
  }
  // The handlers of the frame come first, each used once.
  u8* pbyCode = m_clCode->pbyGetCode();
  pclFrame->ArmeTraitementException(pbyCode + 2, false);
  EXPECT_TRUE(m_vm->__bTraiteException(&m_clErreur, 0, nullptr));
  EXPECT_EQ(pclFrame->m_pbyCode, pbyCode + 2);
  EXPECT_EQ(pclFrame->pbyGetTraitementException(), nullptr);
  Sort();
}

// An exception the caller takes by ending its treatment (the action's bit
// 0x100) stops the machines under the called machine and closes the window
// attached to it; an action that does not end the treatment leaves it open.
TEST_F(vmExceptionRecherche, ACallerEndingItsTreatmentClosesTheCalledMachinesWindow) {
  test::CComposanteIHM ihm;
  test::CFenetreIHM* pclFenetre = ihm.pclNouvelleFenetre(L"FEN_Fille");
  test::CFrameTest* pclFrame = pclEntre();  // the caller's running frame
  CVMTenue fille(CVM::s_pclCreeVM_Element(m_vm.pcl(), nullptr, m_env.pclNouveauContexte(), &m_env.m_clThread,
                                          static_cast<eTYPEVM>(1)));
  CVMTenue petiteFille(CVM::s_pclCreeVM_Element(fille.pcl(), nullptr, m_env.pclNouveauContexte(),
                                                &m_env.m_clThread, static_cast<eTYPEVM>(1)));
  fille->SetFenetreAttachee(pclFenetre);
  for (const u32 nAction : {CActionErreur::kACTION_APPELANT, CActionErreur::kACTION_QUITTE}) {
    pclFrame->SetActionException(new CActionErreur(nAction));
    STGetActionErreur st;
    st.pclErreur = &m_clErreur;
    st.pclVMTraitement = fille.pcl();
    fille->__GetActionExceptionPile(&st);
    if (nAction == CActionErreur::kACTION_APPELANT) {
      EXPECT_TRUE(ihm.m_tabFenetresFermees.empty());
      EXPECT_EQ(petiteFille->eGetModeExecution(), MODEEXEC_EXECUTION);
      continue;
    }
    EXPECT_EQ(st.nAction, CActionErreur::kACTION_QUITTE);
    EXPECT_EQ(st.pclVMTraitement, m_vm.pcl());
    ASSERT_EQ(ihm.m_tabFenetresFermees.size(), 1u);
    EXPECT_EQ(ihm.m_tabFenetresFermees[0], static_cast<IObjetAPCode*>(pclFenetre));
    EXPECT_EQ(petiteFille->eGetModeExecution(), MODEEXEC_FERME);
    EXPECT_FALSE(petiteFille->bExecution());
  }
  fille->SetFenetreAttachee(nullptr);
  Sort();
}

// The global exception code declared by a set's initialisation code
// (0x30000) of an internal component is that treatment's own exception
// code; elsewhere it is the machine's global handler, registered once.
TEST_F(vmExceptionRecherche, AnInternalComponentsInitialisationArmsItsOwnHandlerInsteadOfTheGlobalOne) {
  class CFrameInitialisation final : public test::CFrameTest {
   public:
    using CFrameTest::CFrameTest;
    u32 vdwGetIdCode() override { return 0x30000; }
  };
  // Sub-operation 2, length 1: the handler is the byte after the operand.
  test::CTraitementTest clCode(600, {2, 1, 0, 0, 0, 0x0B, 0x0B});
  for (const bool bInterne : {true, false}) {
    m_env.m_clContexte.m_bComposantInterne = bInterne;
    auto* pclFrame = new CFrameInitialisation(clCode.pcl());
    ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
    u8* pbyCode = clCode->pbyGetCode();
    pclFrame->m_pbyCode = pbyCode;
    m_vm->Inst_InstructionException();
    EXPECT_EQ(pclFrame->m_pbyCode, pbyCode + 6);  // the handler's byte jumped over
    if (bInterne) {
      EXPECT_EQ(pclFrame->pbyGetTraitementException(), pbyCode + 5);
      EXPECT_EQ(pclFrame->pbyGetTraitementExceptionGlobal(), nullptr);
      EXPECT_EQ(m_vm->pclGetCodeExecException(), nullptr);
    } else {
      EXPECT_EQ(pclFrame->pbyGetTraitementException(), nullptr);
      EXPECT_EQ(pclFrame->pbyGetTraitementExceptionGlobal(), pbyCode + 5);
      EXPECT_EQ(m_vm->pclGetCodeExecException(), pclFrame);
      // Declared twice: still one registration.
      pclFrame->m_pbyCode = pbyCode;
      m_vm->Inst_InstructionException();
      EXPECT_EQ(m_vm->pclGetCodeExecException(), pclFrame);
      m_vm->EnregistreTraitementException(nullptr);
    }
    Sort();
  }
  m_env.m_clContexte.m_bComposantInterne = false;
}

// On a thread other than the main one, the global handlers registered on
// the machine (and its parents) are not asked; those of the calling
// machines are, and the caller then takes the exception.
TEST_F(vmExceptionRecherche, OnAnotherThreadOnlyTheCallersGlobalHandlersAreAsked) {
  test::CFrameTest* pclFrame = pclEntre();
  u8* pbyCode = m_clCode->pbyGetCode();
  pclFrame->ArmeTraitementExceptionGlobal(pbyCode + 3, false);
  m_vm->EnregistreTraitementException(pclFrame);
  CThread clPrincipal;
  clPrincipal.m_nThreadSysteme = 0;  // the main thread is another one
  m_env.m_clInfo.m_pclThreadPrincipal = &clPrincipal;
  STGetActionErreur st;
  st.pclErreur = &m_clErreur;
  st.pclVMTraitement = m_vm.pcl();
  m_vm->__GetActionException(&st, 0);
  EXPECT_EQ(st.nAction, CActionErreur::kACTION_DEFAUT);
  EXPECT_EQ(m_vm->pclGetCodeExecException(), pclFrame);  // not consumed
  // A calling machine with a registered global handler takes it.
  CVMTenue appelante(m_env.pclCreeProjet());
  test::CFrameTest* pclFrameAppelant = m_clCode.pclFrame();
  pclFrameAppelant->ArmeTraitementExceptionGlobal(pbyCode + 2, false);
  appelante->EnregistreTraitementException(pclFrameAppelant);
  pclFrameAppelant->Release();  // the registration holds it
  m_vm->SetVMAppelante(appelante.pcl());
  STGetActionErreur st2;
  st2.pclErreur = &m_clErreur;
  st2.pclVMTraitement = m_vm.pcl();
  m_vm->__GetActionException(&st2, 0);
  EXPECT_EQ(st2.nAction, CActionErreur::kACTION_EXCEPTION_TRAITEMENT);
  EXPECT_EQ(st2.pclVMTraitement, appelante.pcl());
  EXPECT_EQ(appelante->pclGetCodeExecExceptionEnAttente(), pclFrameAppelant);
  EXPECT_EQ(m_vm->pclGetCodeExecException(), pclFrame);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXCEPTION);
  m_vm->SetVMAppelante(nullptr);
  m_env.m_clInfo.m_pclThreadPrincipal = &m_env.m_clThread;
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  appelante->SetModeExecution(MODEEXEC_EXECUTION, true);
  m_vm->EnregistreTraitementException(nullptr);
  Sort();
}

TEST_F(vmExceptionRecherche, ExceptionActiveArmsTheLastHandlerAgainElseWarns1179) {
  test::CFrameTest* pclFrame = pclEntre();
  u8* pbyCode = m_clCode->pbyGetCode();
  m_env.m_clThread.EnregistreReactivation(m_vm.pcl(), pclFrame, pbyCode + 1);
  m_env.m_clThread.ReactiveTraitementException(m_vm.pcl());
  EXPECT_EQ(pclFrame->pbyGetTraitementException(), pbyCode + 1);
  EXPECT_EQ(m_env.m_clThread.m_stReactivation.pbyAdresse, nullptr);
  // Nothing left to arm: the anomaly warning, when the log asks for it.
  m_env.m_clGlobal.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  m_env.m_clThread.ReactiveTraitementException(m_vm.pcl());
  ASSERT_EQ(m_env.m_clGlobal.m_tab.size(), 1u);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nGenre, test::CJournalEnregistreur::kWARNING);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nErreur, ERR_VM_EXCEPTION_REACTIVATION);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nNiveau, 0x10001);
  Sort();
}

TEST_F(vmExceptionRecherche, AGlobalHandlerIsRegisteredOnceAndConsumedBySearch) {
  test::CFrameTest* pclFrame = pclEntre();
  pclFrame->ArmeTraitementExceptionGlobal(m_clCode->pbyGetCode() + 3, true);
  m_vm->EnregistreTraitementException(pclFrame);
  m_vm->EnregistreTraitementException(pclFrame);  // declared twice: one registration
  EXPECT_EQ(m_vm->pclGetCodeExecException(), pclFrame);
  STGetActionErreur st;
  st.pclErreur = &m_clErreur;
  st.pclVMTraitement = m_vm.pcl();
  m_vm->__GetActionExceptionContexte(&st);
  EXPECT_EQ(st.nAction, CActionErreur::kACTION_EXCEPTION_TRAITEMENT);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXCEPTION);
  EXPECT_EQ(m_vm->pclGetCodeExecException(), nullptr);
  EXPECT_EQ(m_vm->pclGetCodeExecExceptionEnAttente(), pclFrame);
  // Its dump byte asked for a dump of the exception.
  ASSERT_NE(m_vm->pclGetDumpException(), nullptr);
  ASSERT_NE(m_vm->pclGetDumpException()->pclGetErreurDump(), nullptr);
  EXPECT_EQ(m_vm->pclGetDumpException()->pclGetErreurDump()->clGetErreur().nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
  EXPECT_GT(m_vm->pclGetDumpException()->dwGetSize(), 0u);  // filled at the moment of the error
  m_vm->SetDumpException(nullptr);
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  Sort();
}

// A component's error goes to the language's handler that applies, which
// runs at once: nothing is shown and the program goes on.
TEST_F(vmExceptionRecherche, AComponentsErrorRunsTheHandlerThatTakesIt) {
  test::CFrameTest* pclFrame = pclEntre();
  pclFrame->ArmeTraitementExceptionGlobal(m_clCode->pbyGetCode() + 3, false);
  m_vm->EnregistreTraitementException(pclFrame);
  EXPECT_EQ(m_vm->nTraiteErreur(&m_clErreur, 0), 0);
  EXPECT_TRUE(m_env.m_clMain.m_tabAffichage.empty());
  EXPECT_TRUE(m_env.m_clMain.m_tabFinProgramme.empty());
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
  EXPECT_EQ(m_vm->pclGetCodeExecExceptionEnAttente(), nullptr);
  EXPECT_GT(pclFrame->m_pbyCode, m_clCode->pbyGetCode() + 3);  // it ran from the handler
  m_vm->pclGetErreur()->RAZ();
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  Sort();
}

// The handler that a search left pending runs on the handling machine:
// entered at the global handler's address (used once), the machine back to
// running afterwards and nothing left pending.
TEST_F(vmExceptionRecherche, APendingGlobalHandlerRunsOnceOnTheHandlingMachine) {
  test::CFrameTest* pclFrame = pclEntre();
  pclFrame->ArmeTraitementExceptionGlobal(m_clCode->pbyGetCode() + 3, false);
  m_vm->EnregistreTraitementException(pclFrame);
  STGetActionErreur st;
  st.pclErreur = &m_clErreur;
  st.pclVMTraitement = m_vm.pcl();
  m_vm->__GetActionExceptionContexte(&st);
  ASSERT_EQ(m_vm->pclGetCodeExecExceptionEnAttente(), pclFrame);
  EXPECT_TRUE(m_vm->bExecuteTraitementException());
  EXPECT_EQ(m_vm->pclGetCodeExecExceptionEnAttente(), nullptr);
  EXPECT_EQ(pclFrame->pbyGetTraitementExceptionGlobal(), nullptr);
  EXPECT_GT(pclFrame->m_pbyCode, m_clCode->pbyGetCode() + 3);  // it ran from the handler
  EXPECT_NE(m_vm->eGetModeExecution(), MODEEXEC_EXCEPTION);
  // Nothing pending: nothing runs.
  EXPECT_TRUE(m_vm->bExecuteTraitementException());
  m_vm->pclGetErreur()->RAZ();
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  Sort();
}

}  // namespace
}  // namespace vj
