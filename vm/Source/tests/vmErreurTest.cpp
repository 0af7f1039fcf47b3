// Execution errors: the errors of instructions by level and situation, the
// errors of functions with their results, the language's error operations,
// and the application of error-handling choices.
#include <gtest/gtest.h>

#include <string>

#include "include/STKLFonction.h"
#include "tests/support/EnvironnementVM.h"
#include "util/any/CAny.h"
#include "vm/startup/CPilotageFenetre.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/IHMSansFenetre.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CPilotageFenetre.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

using test::CVMTenue;

// The initializer list names two members, but construction follows the declaration order:
// allocator, its installation, environment, code, machine. Moving a declaration would change what
// the machine finds when it is built.
class vmErreur : public ::testing::Test {
 protected:
  vmErreur() : m_clCode(600, {0x0B}), m_vm(m_env.pclCreeProjet()) {}
  // TearDown runs before the fixture's members are destroyed. A frame still alive at this point
  // fails the test, even if destroying the machine would have released it.
  void TearDown() override { EXPECT_EQ(test::CFrameTest::nVivants(), 0); }

  // Makes a frame of treatment nTraitement current, as a run does.
  void Entre(u32 nTraitement = 1) {
    // The treatment number occupies the bits above the low 16 of the code's identifier: treatment
    // 23 gives 0x170000.
    m_clCode->SetIdCode(nTraitement << 16);
    // A failed ASSERT in a helper leaves the helper alone, not the test that called it, so the
    // test would go on without a current frame.
    ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, m_clCode.pclFrame(), 0, 0));
  }
  // Closes the run opened by Entre. The tests that enter a treatment call both, in this order.
  void Sort() { m_vm->__AfterRun(); }
  // The level comes as an int and is cast, because the tests also use levels such as 0x10003 or
  // the machine's kNIVEAU values. The result is a plain CXError, sliced from the derived object
  // that builds it.
  static CXError clErreur(unsigned int nErreur, int nNiveau) {
    _CXErrorModule0 cl(nErreur);
    cl.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(nNiveau));
    cl.SetUserErrorCode(nErreur);  // also for numbers of other libraries
    return cl;
  }
  // A call block of a function: a result slot holding an owned string,
  // then n integer parameters.
  void EmpileAppel(int n) {
    ASSERT_TRUE(m_vm->__bPushStr(L"ancien"));
    for (int i = 0; i < n; ++i) {
      CSLevel* p = m_vm->pclEmpileNiveau();
      p->SetTypeSimple(8, false);
      p->Ecrit<i32>(i);
    }
  }

  // Strings are served by a real allocator, installed before the machine
  // and removed after it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CTraitementTest m_clCode;
  CVMTenue m_vm;
};

TEST_F(vmErreur, ANonFatalErrorOfAnInstructionSetsTheErrorFlagAsAFunctionsDoes) {
  Entre();
  // Lowering the flag first ensures that the true read below was set by this error.
  m_vm->SetErreurNonFatale(false);
  CXError cl = clErreur(1151, CXError::ERRORLEVEL_2);
  EXPECT_TRUE(m_vm->__bErreurExecution(&cl));
  EXPECT_EQ(m_vm->clGetErreurNonFatale().nGetUserErrorCode(), 1151u);
  EXPECT_TRUE(m_vm->bErreurNonFatale());  // the failure does not read as a success
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  // The same error from a function (go on without the handling choices).
  m_vm->SetErreurNonFatale(false);
  CXError cl2 = clErreur(1150, CXError::ERRORLEVEL_2);
  // The last argument holds option bits. With 0x4 the level 2 error is recorded and the call goes
  // on, without asking for a handling choice.
  EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl2, 0, nullptr, 0, 0, 0x4), CVM::ERREURFONCTION_CONTINUE);
  EXPECT_EQ(m_vm->clGetErreurNonFatale().nGetUserErrorCode(), 1150u);
  EXPECT_TRUE(m_vm->bErreurNonFatale());
  EXPECT_EQ(cl2.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);  // the library's error is reset
  Sort();
}

// One fatal error has effects in three places: the machine goes to mode FIN, the thread keeps a
// copy of the error with exception state 5, and the program is told to end after a single display.
TEST_F(vmErreur, AFatalErrorThatNobodyTakesIsShownAndEndsTheProgram) {
  Entre();
  CXError cl = clErreur(1151, CXError::ERRORLEVEL_3);
  EXPECT_FALSE(m_vm->__bErreurExecution(&cl));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_FALSE(m_vm->bExecution());
  ASSERT_EQ(m_env.m_clMain.m_tabAffichage.size(), 1u);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].nErreur, 1151u);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].b1, 1);
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage[0].b3, 0);
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), 1151u);
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 5);
  EXPECT_EQ(m_env.m_clMain.m_tabFinProgramme, std::vector<bool>{false});
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  Sort();
  // The state 5 left by the error is put back to 0 by hand before the environment is torn down.
  m_env.m_clThread.m_nEtatException = 0;
}

TEST_F(vmErreur, ErrorsOfTreatments23To26AreShownWithTheirMessageAndStopOnlyTheRun) {
  for (u32 nTraitement : {23u, 26u}) {
    // The displays of the previous pass are dropped, so the size of 1 below counts this
    // treatment's alone.
    m_env.m_clMain.m_tabAffichage.clear();
    Entre(nTraitement);
    CXError cl = clErreur(1151, CXError::ERRORLEVEL_3);
    EXPECT_FALSE(m_vm->__bErreurExecution(&cl));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_ABANDON);
    ASSERT_EQ(m_env.m_clMain.m_tabAffichage.size(), 1u);
    const auto& st = m_env.m_clMain.m_tabAffichage[0];
    // These are the opposite of the ordinary fatal display, where b1 is 1 and b3 is 0.
    EXPECT_EQ(st.b1, 0);
    EXPECT_EQ(st.b2, 0);
    EXPECT_EQ(st.b3, 1);
    // A position of 0 means that the message starts with this text; more may follow it.
    EXPECT_EQ(st.strMessage.find(L"Error in the code of a timer"), 0u) << st.strMessage;
    EXPECT_TRUE(m_env.m_clMain.m_tabFinProgramme.empty());
    EXPECT_EQ(m_env.m_clThread.m_nEtatException, 0);
    Sort();
    // The error left the machine in mode ABANDON. It is returned to execution so that the next
    // treatment starts from the same state as the first.
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  }
}

// With the caller option alone, the error goes to the list of external errors and nothing is
// displayed. The run ends in mode FIN all the same.
TEST_F(vmErreur, AnExternalCallerWithoutDisplayGetsTheErrorBack) {
  Entre();
  m_vm->SetOptionAppelExterne(CVM::kAPPEL_EXTERNE_CALLER);
  CXError cl = clErreur(1151, CXError::ERRORLEVEL_3);
  EXPECT_FALSE(m_vm->__bErreurExecution(&cl));
  EXPECT_TRUE(m_env.m_clMain.m_tabAffichage.empty());
  EXPECT_EQ(m_env.m_clMain.m_tabErreurExterne, std::vector<unsigned int>{1151u});
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  // Bit 2: still shown to that caller.
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  m_vm->SetOptionAppelExterne(CVM::kAPPEL_EXTERNE_CALLER | CVM::kAPPEL_EXTERNE_AFFICHE);
  CXError cl2 = clErreur(1150, CXError::ERRORLEVEL_3);
  EXPECT_FALSE(m_vm->__bErreurExecution(&cl2));
  EXPECT_EQ(m_env.m_clMain.m_tabAffichage.size(), 1u);
  m_vm->SetOptionAppelExterne(0);
  Sort();
}

TEST_F(vmErreur, ErrorLevelsOfInstructionsThatEndTheProgramOrArriveWhileAnExceptionUnwinds) {
  Entre();
  // This level asks for the end of the program, yet the call answers true, unlike the level 3
  // errors below. The true stored with the error distinguishes this request.
  CXError cl = clErreur(1151, CVM::kNIVEAU_FIN_RELANCE);
  EXPECT_TRUE(m_vm->__bErreurExecution(&cl));
  ASSERT_EQ(m_env.m_clMain.m_tabFinProgrammeErreur.size(), 1u);
  EXPECT_TRUE(m_env.m_clMain.m_tabFinProgrammeErreur[0].second);
  // The thread unwinds an exception handled by another machine: this
  // machine's thread is being stopped.
  m_env.m_clThread.m_nEtatException = 2;
  CXError cl2 = clErreur(1151, CXError::ERRORLEVEL_3);
  EXPECT_FALSE(m_vm->__bErreurExecution(&cl2));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_ARRET_THREAD);
  m_env.m_clThread.m_nEtatException = 0;
  Sort();
  // With nothing running: mode 1.
  m_vm->SetModeExecution(MODEEXEC_AUCUN, false);
  CXError cl3 = clErreur(1151, CXError::ERRORLEVEL_3);
  EXPECT_FALSE(m_vm->__bErreurExecution(&cl3));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_ERREUR);
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

TEST_F(vmErreur, AFunctionAskingForARetryIsCalledAgainWithItsResultSlotEmptied) {
  Entre();
  EmpileAppel(2);
  // Level 3 is the result slot, under the two parameters. It holds the string "ancien", whose type
  // is 16.
  CSLevel* pclResultat = m_vm->pclGetNiveau(3);
  ASSERT_EQ(pclResultat->wGetType(), 16);
  CXError cl = clErreur(1151, CVM::kNIVEAU_REESSAIE);
  // The fifth argument is the number of parameters, and it must match what was pushed: the result
  // slot is found beneath them. With 2 it is level 3, which must come back with type 0 and no
  // ownership, ready for the new call.
  EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl, 7, nullptr, 0, 2, 0), CVM::ERREURFONCTION_REESSAIE);
  EXPECT_EQ(pclResultat->wGetType(), 0);
  EXPECT_FALSE(pclResultat->bProprietaire());
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Drop the result: 4, the slot emptied too.
  ASSERT_TRUE(m_vm->__bPushStr(L"x"));
  // The first call emptied the slot, so a new string is put in it. Otherwise the type 0 checked
  // below would prove nothing about the second call.
  pclResultat->Take(m_vm->pclGetNiveau(1));
  m_vm->bDepileNiveau(1);
  CXError cl2 = clErreur(1151, CVM::kNIVEAU_SANS_RESULTAT);
  EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl2, 7, nullptr, 0, 2, 0), CVM::ERREURFONCTION_SANS_RESULTAT);
  EXPECT_EQ(pclResultat->wGetType(), 0);
  // Removes the whole call block: two parameters and the result slot.
  m_vm->bDepileNiveau(3);
  Sort();
}

TEST_F(vmErreur, FatalErrorsOfFunctionsAreRaisedUnderTheMachinesNumbers) {
  Entre();
  m_env.m_clInfo.m_strNomApplication = L"APPLI";
  // The 44 is the number that appears after the component in the debug message, as in "Fonction
  // (7,44)".
  const STKLFonction stFonction{0, 44, 7, 0, nullptr};
  struct STCas {
    unsigned int nErreur;
    int nComposante;
    unsigned int nAttendu;
  };
  // The number raised depends on the error and, for 3005, on the component as well: 3005 becomes
  // 5002 for component 1 and 5009 for component 31, but stays 3005 for component 7. Errors 5000,
  // 5001, 5003 and 5004 become 5005, while 5002 is kept.
  const STCas tabCas[] = {{5000, 7, 5005}, {5001, 7, 5005}, {5003, 7, 5005}, {5004, 7, 5005},
                          {5002, 7, 5002}, {3005, 1, 5002}, {3005, 31, 5009}, {3005, 7, 3005}};
  for (const STCas& st : tabCas) {
    CXError cl = clErreur(st.nErreur, CXError::ERRORLEVEL_3);
    EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl, st.nComposante, &stFonction, 0, 0, 0),
              CVM::ERREURFONCTION_DECLENCHE);
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), st.nAttendu) << st.nErreur;
    EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    const std::wstring strDebug = m_vm->pclGetErreur()->pszGetDebugMessage();
    EXPECT_NE(strDebug.find(L"Fonction (" + std::to_wstring(st.nComposante) + L",44)"), std::wstring::npos);
  }
  // The loop ended on 3005. The error 5000 is raised again to check that the message of 5005
  // contains the application's name.
  CXError cl = clErreur(5000, CXError::ERRORLEVEL_3);
  m_vm->__nTraiteErreurFonctionKL(&cl, 7, &stFonction, 0, 0, 0);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"APPLI"), std::wstring::npos);
  m_vm->pclGetErreur()->RAZ();
  Sort();
}

TEST_F(vmErreur, OtherLevelsOfFunctionErrors) {
  Entre();
  struct STCas {
    int nNiveau;
    int nResultat;
    eMODEEXEC eMode;
  };
  // The first four levels let the program go on. The last two both answer ARRET, but just the
  // ABANDON level changes the machine's mode, so a caller has to look at the answer and not at the
  // mode alone.
  const STCas tabCas[] = {
      {CXError::ERRORLEVEL_NONE, CVM::ERREURFONCTION_CONTINUE, MODEEXEC_EXECUTION},
      {0x10003, CVM::ERREURFONCTION_CONTINUE, MODEEXEC_EXECUTION},
      {0x20001, CVM::ERREURFONCTION_CONTINUE, MODEEXEC_EXECUTION},
      {0x40000020, CVM::ERREURFONCTION_CONTINUE, MODEEXEC_EXECUTION},
      {CVM::kNIVEAU_FIN, CVM::ERREURFONCTION_ARRET, MODEEXEC_EXECUTION},
      {CVM::kNIVEAU_ABANDON, CVM::ERREURFONCTION_ARRET, MODEEXEC_ABANDON},
  };
  for (const STCas& st : tabCas) {
    CXError cl = clErreur(1151, st.nNiveau);
    EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl, 7, nullptr, 0, 0, 0), st.nResultat) << std::hex << st.nNiveau;
    EXPECT_EQ(m_vm->eGetModeExecution(), st.eMode);
  }
  // Of the six levels tried, one asked for the end of the program.
  EXPECT_EQ(m_env.m_clMain.m_tabFinProgrammeErreur.size(), 1u);
  // Level 1 leaves the error as it is.
  CXError cl = clErreur(1151, CXError::ERRORLEVEL_3);
  cl.SetErrorLevel(CXError::ERRORLEVEL_NONE);
  cl.SetUserErrorCode(1151);
  m_vm->__nTraiteErreurFonctionKL(&cl, 7, nullptr, 0, 0, 0);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1151u);
  // Bit 31 of the options raises a non-fatal error.
  CXError cl2 = clErreur(1150, CXError::ERRORLEVEL_2);
  // A level 2 error normally goes on. With bit 31 set it is raised as a fatal one would be, and is
  // found in the machine's own error.
  EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl2, 7, nullptr, 0, 0, 0x80000000u), CVM::ERREURFONCTION_DECLENCHE);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1150u);
  m_vm->pclGetErreur()->RAZ();
  // While the thread's exception state is 2, 3 or 5 the error is dropped.
  for (int nEtat : {2, 3, 5}) {
    m_env.m_clThread.m_nEtatException = nEtat;
    CXError cl3 = clErreur(1151, CXError::ERRORLEVEL_3);
    EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl3, 7, nullptr, 0, 0, 0), CVM::ERREURFONCTION_CONTINUE);
    EXPECT_EQ(cl3.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    // The machine's error was cleared just before this loop, so 0 shows that nothing was raised.
    // The caller's error is still reset, which means the failure leaves no trace in either object.
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  }
  m_env.m_clThread.m_nEtatException = 0;
  Sort();
  // The mode had stayed at ABANDON since the last row of the table.
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

TEST_F(vmErreur, ErreurDeclencheTakesNumbersFrom1To1000) {
  _CXErrorModule0 cl;
  // The number 77 is a marker: a refused number must leave the recorded non-fatal error exactly as
  // it was.
  m_vm->clGetErreurNonFatale().SetUserErrorCode(77);
  // 0 and 1001 are the values just outside the accepted range. A refusal is reported through cl,
  // with error 1128.
  for (int n : {0, 1001, -3}) {
    EXPECT_FALSE(m_vm->bErreurDeclenche(n, L"non", &cl));
    EXPECT_EQ(cl.nGetUserErrorCode(), 1128u);
    EXPECT_EQ(m_vm->clGetErreurNonFatale().nGetUserErrorCode(), 77u);
  }
  // 1000 is the upper limit and is accepted. The error is then recorded as non-fatal and also
  // marked as propagated, with its date and time.
  EXPECT_TRUE(m_vm->bErreurDeclenche(1000, L"oui", &cl));
  EXPECT_EQ(m_vm->clGetErreurNonFatale().nGetUserErrorCode(), 1000u);
  EXPECT_EQ(m_vm->clGetErreurNonFatale().eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_TRUE(m_vm->bErreurNonFatale());
  EXPECT_TRUE(m_vm->bErreurPropagee());
  EXPECT_TRUE(m_vm->clGetErreurNonFatale().bHasInfo(CXError::EIT_DATEHEURE));
  m_vm->ErreurPropage(L"devant");
  // Position 0 shows that the text given is placed before the existing message.
  EXPECT_EQ(std::wstring(m_vm->clGetErreurNonFatale().pszGetUserMessage()).find(L"devant"), 0u);
}

TEST_F(vmErreur, StandardErrorsForComponents) {
  _CXErrorModule0 cl;
  // Indexes count from 1. Index 4 of 3 elements is too high and gives 1153, while 0 and negative
  // indexes give 1129.
  m_vm->vRemplitErreurIndiceInvalide(&cl, 4, 3);
  EXPECT_EQ(cl.nGetUserErrorCode(), 1153u);
  for (int n : {0, -2}) {
    m_vm->vRemplitErreurIndiceInvalide(&cl, n, 3);
    EXPECT_EQ(cl.nGetUserErrorCode(), 1129u);
  }
  m_vm->vRemplitErreurElementInconnu(&cl, L"NOM");
  EXPECT_EQ(cl.nGetUserErrorCode(), 1059u);
  m_vm->vRemplitErreurElementIntrouvable(&cl, CAny());
  EXPECT_EQ(cl.nGetUserErrorCode(), 1151u);
  m_vm->vRemplitErreurIndiceInvalide(nullptr, 4, 3);  // no error object: nothing
}

// True means that there is nothing to report. The pending property error is consumed by the call
// whatever its level, so it cannot be reported twice.
TEST_F(vmErreur, ThePropertyErrorOfAComponentObjectByLevel) {
  _CXErrorModule0 cl;
  EXPECT_TRUE(m_vm->__bTraiteErreurProprieteDINO(&cl));
  // The accessor returns a reference, so the assignment puts the error directly in the machine. It
  // enters at level 2 and reaches the caller at level 3.
  m_vm->clGetErreurProprieteDINO() = clErreur(1151, CXError::ERRORLEVEL_2);
  EXPECT_FALSE(m_vm->__bTraiteErreurProprieteDINO(&cl));
  EXPECT_EQ(cl.nGetUserErrorCode(), 1151u);
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(m_vm->clGetErreurProprieteDINO().eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // This level has its high bits set and is not passed on: the answer is true, though the stored
  // error is reset as before.
  m_vm->clGetErreurProprieteDINO() = clErreur(1151, 0x10001);
  EXPECT_TRUE(m_vm->__bTraiteErreurProprieteDINO(&cl));
  EXPECT_EQ(m_vm->clGetErreurProprieteDINO().eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(vmErreur, AnErrorProceduresResultMapsBackIntoAnAction) {
  struct STCas {
    u32 nAction, nConstante;
  };
  // The mapping is not one to one. Actions 513 and 515 both give 0x80000004, and that constant
  // maps back to 515, so 513 does not survive a round trip.
  const STCas tabAller[] = {{2, 0x80000001u}, {514, 0x80000003u}, {516, 0x80000008u}, {32769, 0x80000000u},
                            {513, 0x80000004u}, {515, 0x80000004u}};
  for (const STCas& st : tabAller) EXPECT_EQ(CActionErreur::s_nConstantePourAction(st.nAction), st.nConstante);
  const STCas tabRetour[] = {{32769, 0x80000000u}, {2, 0x80000001u}, {514, 0x80000003u},
                             {515, 0x80000004u},  {516, 0x80000008u}, {777, 5u}};
  // 777 is the fallback passed in. The unknown constant 5 returns it, whereas the known constants
  // ignore it.
  for (const STCas& st : tabRetour) EXPECT_EQ(CActionErreur::s_nActionPourConstante(st.nConstante, 777), st.nAction);
}

TEST_F(vmErreur, TheChoicesAppliedWithoutAWindow) {
  Entre();
  // This object carries the default action and the text. The action to apply is set separately in
  // st.nAction, which the test changes before each call.
  CActionErreur clAction(CActionErreur::kACTION_QUITTE_PROPAGE);
  clAction.clGetTexte() = L"Texte";
  m_vm->clGetErreurNonFatale() = clErreur(1151, CXError::ERRORLEVEL_2);
  STGetActionErreur st;
  st.pclAction = &clAction;
  // Retry asks for a new call; the stop code does not.
  st.nAction = CActionErreur::kACTION_REESSAIE;
  EXPECT_TRUE(m_vm->__bAppliqueActionErreur(st));
  st.nAction = CActionErreur::kACTION_ARRET;
  EXPECT_FALSE(m_vm->__bAppliqueActionErreur(st));
  // Leave and propagate: the text in front, the error propagated.
  st.nAction = CActionErreur::kACTION_QUITTE_PROPAGE;
  EXPECT_FALSE(m_vm->__bAppliqueActionErreur(st));
  EXPECT_EQ(std::wstring(m_vm->clGetErreurNonFatale().pszGetUserMessage()).find(L"Texte"), 0u);
  EXPECT_TRUE(m_vm->bErreurPropagee());
  // Abandon: the window (default answer) first, then the default action.
  st.nAction = CActionErreur::kACTION_ABANDON;
  EXPECT_FALSE(m_vm->__bAppliqueActionErreur(st));
  // No choice ended the run: abandoning fell back on the default action, which leaves the function
  // without changing the mode.
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  // A function's non-fatal error with no choice: go on, no retry.
  EmpileAppel(1);
  CXError cl = clErreur(1150, CXError::ERRORLEVEL_2);
  EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&cl, 7, nullptr, 0, 1, 0), CVM::ERREURFONCTION_CONTINUE);
  // The result slot still has its string type 16. Going on keeps the result, whereas a retry
  // empties the slot.
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 16);
  m_vm->bDepileNiveau(2);
  Sort();
}

// The error window of a non-fatal error: opened with the mode as its kind
// while the thread's display flag is raised, its result mapped to an action
// word; a window that cannot open gives the default action.
TEST_F(vmErreur, TheErrorWindowsResultBecomesAnAction) {
  // ESC shows that the mode takes part in the mapping: it gives ARRET in mode 1 and ABANDON in
  // mode 3. The last row uses a key without an action of its own.
  struct STCas {
    const wchar_t* pszTouche;
    int nRelance, nMode;
    u32 nAction;
  } const tabCas[] = {
      {L"Reessayer", 0, 2, CActionErreur::kACTION_REESSAIE}, {L"ESC", 0, 1, CActionErreur::kACTION_ARRET},
      {L"ESC", 0, 3, CActionErreur::kACTION_ABANDON},        {L"Arreter", 0, 4, CActionErreur::kACTION_FIN_PROGRAMME},
      {L"Stop", 1, 5, CActionErreur::kACTION_FIN_RELANCE},    {L"Deboguer", 0, 2, CActionErreur::kACTION_DEFAUT},
  };
  const CXError cl = clErreur(1151, CXError::ERRORLEVEL_2);
  // This call comes before any test interface exists, so the window cannot open.
  EXPECT_EQ(m_vm->__nAfficheErreurNonFatale(2, &cl), static_cast<int>(CActionErreur::kACTION_DEFAUT));  // no window
  for (const STCas& c : tabCas) {
    // The interface is built again for each row, so its list of openings holds this row's window
    // alone.
    test::CComposanteIHM ihm;
    auto* pclFen = ihm.pclFenetreMachine(L"VJ_AfficheErreur", {c.pszTouche});
    CAny clRelance;
    // The restart field's value is built by hand as an integer of type 8. Together with the "Stop"
    // key, the value 1 leads to the action that ends and restarts the program.
    clRelance.__SetType(8);
    const i32 n = c.nRelance;
    clRelance.pclGetKind()->SetValue(&n);
    clRelance.SetFlags(0);
    pclFen->pclAjouteChamp(L"INT_RELANCER", 4)->SetPropriete(1, clRelance);
    EXPECT_EQ(m_vm->__nAfficheErreurNonFatale(c.nMode, &cl), static_cast<int>(c.nAction)) << c.pszTouche;
    EXPECT_EQ(CPilotageFenetreErreur::ms_pclFenetreErreur, nullptr);
    ASSERT_EQ(ihm.m_tabOuvertures.size(), 1u);
    int nGenre = 0;
    // The second opening parameter is the kind of window, and it must equal the mode passed in.
    ihm.m_tabOuvertures[0].tabParametres.at(1).nGetINT(&nGenre);
    EXPECT_EQ(nGenre, c.nMode);
    EXPECT_TRUE(ihm.m_tabOuvertures[0].bAffichage);
    // The display flag is recorded as raised when the window opens and must be lowered again once
    // the call returns.
    EXPECT_FALSE(m_env.m_clThread.m_bAffichageFenetre);
  }
}

TEST_F(vmErreur, AFunctionTheProductDoesNotAllow) {
  m_env.m_clInfo.m_strNomApplication = L"APPLI";
  const std::pair<int, unsigned int> tabCas[] = {{31, 5009u}, {1, 5002u}, {7, 5005u}};
  for (const auto& [nComposante, nErreur] : tabCas) {
    m_vm->__RemplitErreurFonctionInterdite(nComposante, 3);
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), nErreur);
  }
  // The last case of the loop left error 5005, so this checks that message for the application's
  // name.
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"APPLI"), std::wstring::npos);
  // Error 3005 of a function adapted by component.
  for (const auto& [nComposante, nErreur] : {std::pair{1, 5002u}, std::pair{31, 5009u}, std::pair{7, 3005u}}) {
    m_vm->pclGetErreur()->SetUserErrorCode(3005);
    m_vm->__AdapteErreurFonctionKL(nComposante);
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), nErreur);
  }
  m_vm->pclGetErreur()->RAZ();
}

// ---- The error window, the end-of-program message, ErreurInfo ----------------------------

TEST_F(vmErreur, TheErrorWindowsAnswersBecomeActions) {
  struct STCas {
    const wchar_t* pszTouche;
    int nRelance;
    int nMode;
    u32 nAction;
  } const tabCas[] = {
      {L"Reessayer", 0, 3, CActionErreur::kACTION_REESSAIE}, {L"ESC", 0, 1, CActionErreur::kACTION_ARRET},
      {L"ESC", 0, 3, CActionErreur::kACTION_ABANDON},        {L"Arreter", 0, 4, CActionErreur::kACTION_FIN_PROGRAMME},
      {L"Stop", 1, 5, CActionErreur::kACTION_FIN_RELANCE},   {L"Debug", 0, 2, CActionErreur::kACTION_DEFAUT},
  };
  for (const STCas& c : tabCas) {
    test::CComposanteIHM ihm;
    auto* pclFen = ihm.pclFenetreMachine(L"VJ_AfficheErreur", {c.pszTouche});
    // Unlike the earlier window test, the window also has a message field, and the error carries a
    // user message for it.
    pclFen->pclAjouteChamp(L"MessageErreur", 2);
    CAny cl = test::AnyEntier(8, static_cast<u64>(c.nRelance));
    pclFen->pclAjouteChamp(L"INT_RELANCER", 4)->SetPropriete(1, cl);
    _CXErrorModule0 e;
    e.AddUserMessage(L"Non fatale");
    EXPECT_EQ(static_cast<u32>(m_vm->__nAfficheErreurNonFatale(c.nMode, &e)), c.nAction) << c.pszTouche << c.nMode;
    EXPECT_EQ(CPilotageFenetreErreur::ms_pclFenetreErreur, nullptr);  // published only while open
    ASSERT_EQ(ihm.m_tabOuvertures.size(), 1u);
  }
  // No user interface: the window cannot open, the default action.
  _CXErrorModule0 e;
  // The last interface went out of scope with the loop, so this call has no window to open.
  EXPECT_EQ(static_cast<u32>(m_vm->__nAfficheErreurNonFatale(3, &e)), CActionErreur::kACTION_DEFAUT);
}

TEST_F(vmErreur, TheEndOfProgramMessageLeavesTheStackAndEndsTheMachine) {
  // This test installs an allocator of its own on top of the fixture's. Both locals are destroyed
  // at the end of the body, before the machine.
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CSLevel* p = m_vm->pclEmpileNiveau();
  p->SetTypeSimple(8, false);
  p->Ecrit<i32>(3);
  m_vm->ErreurFinProgramme(L"Fin du programme");
  // The integer pushed beforehand is the one level left, with its value intact: whatever the
  // message needed on the stack has been removed.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 3);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_FALSE(m_vm->bExecution());
  // The machine is reset while the local allocator still exists.
  m_vm->RAZ();
}

TEST_F(vmErreur, ErreurInfoReadsTheNonFatalErrorAndAnErrorKeepsThePositionItCarries) {
  m_vm->clGetErreurNonFatale() = clErreur(1151, CXError::ERRORLEVEL_2);
  CAny clResultat;
  // Item 0 is the error's number. It is read from the machine's non-fatal error, so no error
  // object is passed in.
  m_vm->RemplitErreurInfo(0, &clResultat, 0, 0, 0);
  i32 n = 0;
  EXPECT_EQ(clResultat.nGetINT(&n), 0);
  EXPECT_EQ(n, 1151);
  // An error that carries a caption keeps it, and its line, when it is
  // completed in another treatment.
  Entre();
  CXError cl = clErreur(1150, CXError::ERRORLEVEL_2);
  cl.SetVMContext(L"Avant", L"FEN_Avant", 3, 77, 12, 0);
  EXPECT_TRUE(m_vm->__bErreurExecution(&cl));
  EXPECT_STREQ(m_vm->clGetErreurNonFatale().pszGetTraitmentCaption(), L"Avant");
  EXPECT_EQ(m_vm->clGetErreurNonFatale().wGetTraitmentLine(), 12);
  Sort();
}

}  // namespace
}  // namespace vj
