// Code run from outside the loop and the calls that cross machines: the
// error procedure that asks for a retry, a procedure of another component
// run on that component's machine, the forms "Composant.Element.Proc" and
// "Classe::Methode", recursion through internal procedures, procedure
// values, delegates and procedures run by name.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/objects/CServicesValeurVM.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CObjetProcedure.h"
#include "include/ICibleEvenement.h"
#include "include/IObjetAPCode.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

using test::CVMTenue;

// The opcode the assembled procedures run: a handler the test installs.
constexpr u8 kOP_TEST = 0xFE;

// What the test's instruction does and saw.
struct STTrace {
  i32 nValeur = 0;              // written into the return slot
  bool bValeur = true;
  std::vector<CVM*> tabVM;      // the machine of each run
  std::vector<int> tabNiveaux;  // its stack level at the instruction
  std::vector<CCodeExec*> tabFrame;
  std::vector<CCodeExec*> tabParent;
  int nRecursion = 0;           // internal calls still to make
  // What the instruction does first; false leaves the run going on as it
  // stands (no return value, no end of the run).
  std::function<bool(CVM*)> fnAction;
  std::function<void(CVM*)> fnApres;  // what it does after its internal call
  CCodeExec* pclSurveille = nullptr;  // a frame whose in-error-procedure flag is noted at each run
  std::vector<int> tabProcedureErreur;
};
STTrace* g_pstTrace = nullptr;

void InstTest(CVM* pclVM) {
  STTrace& st = *g_pstTrace;
  st.tabVM.push_back(pclVM);
  st.tabNiveaux.push_back(pclVM->nGetNbNiveaux());
  st.tabFrame.push_back(pclVM->pclGetCodeExec());
  st.tabParent.push_back(pclVM->pclGetCodeExec()->pclGetParent());
  if (st.fnAction && !st.fnAction(pclVM)) return;
  if (st.pclSurveille != nullptr) st.tabProcedureErreur.push_back(st.pclSurveille->m_bProcedureErreur);
  if (st.nRecursion > 0) {
    --st.nRecursion;
    pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
    CSLevel* p = pclVM->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(0);
    EXPECT_TRUE(pclVM->__bExecuteProcedureInterne(-1, 0, 0));
    if (st.fnApres) st.fnApres(pclVM);
  }
  if (st.bValeur && pclVM->pclGetValeurRetour() != nullptr) {
    pclVM->pclGetValeurRetour()->SetTypeSimple(8, false);
    pclVM->pclGetValeurRetour()->Ecrit<i32>(st.nValeur);
  }
  pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
}

// Writes over the native stack below its caller, where a run that an
// exception left was.
[[gnu::noinline]] void EcrasePile() {
  volatile unsigned char tab[64 * 1024];
  for (std::size_t i = 0; i < sizeof tab; ++i) tab[i] = 0xA5;
}

// A code block loaded into a store from the assembler's text.
void Charge(CCodeBlocExec& clBloc, CElementExecution& clElement, const char* pszTexte) {
  std::vector<u8> v;
  assembleur::STErreurAsm err;
  ASSERT_TRUE(assembleur::bAssembleBloc(pszTexte, v, &err)) << err.nLigne << ": " << err.sMessage;
  CVJBufferMark b;
  b.Set(v.data(), static_cast<unsigned long>(v.size()));
  ASSERT_TRUE(clBloc.bChargeElement(b, &clElement, false));
}

class vmExecuteCode : public test::CTestAllocateurCompte {
 protected:
  vmExecuteCode()
      : m_clRemplacee(gpGetTabInst(600), kOP_TEST, &InstTest), m_clCode(600, {0x0B}), m_vm(m_env.pclCreeProjet()) {
    g_pstTrace = &m_stTrace;
  }
  ~vmExecuteCode() override {
    m_vm->RAZ();
    g_pstTrace = nullptr;
  }
  void TearDown() override {
    test::CTestAllocateurCompte::TearDown();
    EXPECT_EQ(test::CFrameTest::nVivants(), 0);
  }
  void Empile(CVM* pclVM, i32 n) {
    CSLevel* p = pclVM->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  void EmpileAppel(CVM* pclVM, std::initializer_list<i32> tab) {
    pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (i32 n : tab) Empile(pclVM, n);
    Empile(pclVM, static_cast<i32>(tab.size()));
  }
  // Makes a frame current, as a run does.
  void Entre() { ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, m_clCode.pclFrame(), 0, 0)); }

  STTrace m_stTrace;
  test::CEntreeRemplacee m_clRemplacee;
  test::CEnvironnementVM m_env;
  // The code block of the project's context, where the tests load code.
  CCodeBlocExec& m_clBloc = *m_env.m_clContexte.pclGetBlocCode();
  CElementExecution m_clElement;
  test::CTraitementTest m_clCode;
  CVMTenue m_vm;
};

TEST_F(vmExecuteCode, AnErrorProcedureReturning0x80000000AsksForTheFailedFunctionAgain) {
  Charge(m_clBloc, m_clElement,
         ".traitement PROC_ERREUR objet=0x300 code=0x10000\n"
         ".parametre constante I4\n"
         "    .octets FE\n");
  Entre();
  const CAny clNom = test::AnyTexte(CXYString<wchar_t>(L"PROC_ERREUR"));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_vm->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_PROCEDURE), &clNom, nullptr,
                                           &clErreur))
      << clErreur.pszGetUserMessage();
  ASSERT_NE(m_vm->pclGetCodeExec()->pclGetActionErreur()->pclGetProcedure(), nullptr);
  struct STCas {
    i32 nValeur;
    int nResultat;
  };
  // 0x80000000 retries; 0x80000001 (the default handling) and a value that
  // is none of the constants go on.
  for (const STCas& st : {STCas{static_cast<i32>(0x80000000u), CVM::ERREURFONCTION_REESSAIE},
                          STCas{static_cast<i32>(0x80000001u), CVM::ERREURFONCTION_CONTINUE},
                          STCas{5, CVM::ERREURFONCTION_CONTINUE}}) {
    m_stTrace = STTrace{};
    m_stTrace.nValeur = st.nValeur;
    ASSERT_TRUE(m_vm->__bPushStr(L"ancien"));  // the function's result slot, then its parameter
    Empile(m_vm.pcl(), 1);
    _CXErrorModule0 clFonction(1150);
    clFonction.SetErrorLevel(CXError::ERRORLEVEL_2);
    EXPECT_EQ(m_vm->__nTraiteErreurFonctionKL(&clFonction, 7, nullptr, 0, 1, 0), st.nResultat) << st.nValeur;
    // The procedure ran once on this machine, with its parameter and count
    // above the return slot and the function's call.
    ASSERT_EQ(m_stTrace.tabVM.size(), 1u);
    EXPECT_EQ(m_stTrace.tabVM[0], m_vm.pcl());
    EXPECT_EQ(m_stTrace.tabNiveaux[0], 5);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 2);
    EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), st.nResultat == CVM::ERREURFONCTION_REESSAIE ? 0 : 16);
    m_vm->bDepileNiveau(2);
  }
  // Restored, the frame has no choice left: no retry, nothing runs.
  m_vm->ErreurRestaureParametre();
  EXPECT_EQ(m_vm->pclGetCodeExec()->pclGetActionErreur(), nullptr);
  m_vm->__AfterRun();
}

// Exception action 513: the exception procedure runs (the thread's state 4
// meanwhile); its value 0x80000000 asks for a retry, which as an exception
// action (32769) takes nothing: the exception stays untaken and the thread
// holds none. Its value 0x80000004 ends the program, which takes it.
TEST_F(vmExecuteCode, AnExceptionProcedureReturning0x80000000RetriesWithAnActionThatTakesNothing) {
  Charge(m_clBloc, m_clElement,
         ".traitement PROC_EXCEPTION objet=0x300 code=0x10000\n"
         ".parametre constante I4\n"
         "    .octets FE\n");
  Entre();
  CThread* pclThread = m_vm->pclGetThread();
  ASSERT_NE(pclThread, nullptr);
  const CAny clNom = test::AnyTexte(CXYString<wchar_t>(L"PROC_EXCEPTION"));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_vm->bExceptionChangeParametre(static_cast<int>(CActionErreur::kACTION_PROCEDURE), &clNom, &clErreur))
      << clErreur.pszGetUserMessage();
  struct STCas {
    u32 nValeur;
    bool bPrise;
    std::size_t nFins;
  } tabCas[] = {
      {0x80000000u, false, 0},  // retry: 32769 takes nothing
      {0x80000004u, true, 1},   // the end of the program
  };
  for (const STCas& c : tabCas) {
    m_stTrace = STTrace{};
    m_stTrace.nValeur = static_cast<i32>(c.nValeur);
    std::vector<int> tabEtat;
    m_stTrace.fnAction = [&](CVM* pclVM) {
      tabEtat.push_back(pclVM->pclGetThread()->m_nEtatException);
      return true;
    };
    m_env.m_clMain.m_tabFinProgramme.clear();
    _CXErrorModule0 clException(1150);
    clException.SetErrorLevel(CXError::ERRORLEVEL_3);
    EXPECT_EQ(m_vm->__bTraiteException(&clException, 0, nullptr), c.bPrise) << c.nValeur;
    // The procedure ran once, while the thread was in state 4.
    ASSERT_EQ(m_stTrace.tabVM.size(), 1u) << c.nValeur;
    EXPECT_EQ(tabEtat, std::vector<int>{4}) << c.nValeur;
    EXPECT_EQ(pclThread->m_nEtatException, 0) << c.nValeur;
    EXPECT_EQ(pclThread->m_clErreur.nGetUserErrorCode(), 0u) << c.nValeur;
    EXPECT_EQ(m_env.m_clMain.m_tabFinProgramme.size(), c.nFins) << c.nValeur;
    EXPECT_EQ(m_vm->pclGetCodeExec()->m_bProcedureErreur, 0);
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  }
  m_vm->ExceptionRestaureParametre();
  m_vm->__AfterRun();
}

// Error action 513: the frame's procedure runs (the frame marked as running
// its error procedure, so that no error of the procedure comes back to it),
// and the loop goes on with the action the procedure's value names: retry,
// the default handling, abandon or the end of the program, each without
// showing the error window again.
TEST_F(vmExecuteCode, TheErrorProcedureLoopGoesOnWithTheActionItsValueNames) {
  Charge(m_clBloc, m_clElement,
         ".traitement PROC_ERREUR objet=0x300 code=0x10000\n"
         ".parametre constante I4\n"
         "    .octets FE\n");
  Entre();
  CCodeExec* pclFrame = m_vm->pclGetCodeExec();
  const CAny clNom = test::AnyTexte(CXYString<wchar_t>(L"PROC_ERREUR"));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_vm->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_PROCEDURE), &clNom, nullptr,
                                           &clErreur));
  struct STCas {
    u32 nValeur;
    bool bResultat;
    int eMode;          // the machine's mode after
    std::size_t nFins;  // ends of the program asked
  } tabCas[] = {
      {0x80000000u, true, MODEEXEC_EXECUTION, 0},   // retry
      {0x80000001u, false, MODEEXEC_EXECUTION, 0},  // the default handling
      {0x80000003u, false, MODEEXEC_ABANDON, 0},    // abandon
      {0x80000004u, false, MODEEXEC_EXECUTION, 1},  // end of the program
      {7u, false, MODEEXEC_EXECUTION, 0},           // no constant: the default handling
  };
  for (const STCas& c : tabCas) {
    m_stTrace = STTrace{};
    m_stTrace.nValeur = static_cast<i32>(c.nValeur);
    m_stTrace.pclSurveille = pclFrame;
    m_env.m_clMain.m_tabFinProgramme.clear();
    m_env.m_clMain.m_tabAffichage.clear();
    STGetActionErreur st;
    st.nAction = CActionErreur::kACTION_PROCEDURE;
    st.pclAction = pclFrame->pclGetActionErreur();
    st.pclVMTraitement = m_vm.pcl();
    EXPECT_EQ(m_vm->__bAppliqueActionErreur(st), c.bResultat) << c.nValeur;
    ASSERT_EQ(m_stTrace.tabVM.size(), 1u) << c.nValeur;
    EXPECT_EQ(m_stTrace.tabProcedureErreur, std::vector<int>{1}) << c.nValeur;
    EXPECT_EQ(pclFrame->m_bProcedureErreur, 0);
    EXPECT_EQ(m_vm->eGetModeExecution(), c.eMode) << c.nValeur;
    EXPECT_EQ(m_env.m_clMain.m_tabFinProgramme.size(), c.nFins) << c.nValeur;
    EXPECT_TRUE(m_env.m_clMain.m_tabAffichage.empty()) << c.nValeur;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << c.nValeur;
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  }
  m_vm->ErreurRestaureParametre();
  m_vm->__AfterRun();
}

TEST_F(vmExecuteCode, AnErrorProcedureThatIsNotFoundIsRefused) {
  Entre();
  const CAny clNom = test::AnyTexte(CXYString<wchar_t>(L"ABSENTE"));
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_vm->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_PROCEDURE), &clNom, nullptr,
                                            &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  EXPECT_EQ(m_vm->pclGetCodeExec()->pclGetActionErreur(), nullptr);
  // A display choice with a value: the value's text stands for the message.
  const CAny clTexte = test::AnyTexte(CXYString<wchar_t>(L"autre texte"));
  ASSERT_TRUE(m_vm->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_FENETRE), &clTexte, L"message",
                                           &clErreur));
  EXPECT_EQ(std::wstring(m_vm->pclGetCodeExec()->pclGetActionErreur()->clGetTexte().pszGet()), L"autre texte");
  m_vm->__AfterRun();  // the frame's choices go with it
}

TEST_F(vmExecuteCode, AProcedureOfAnotherComponentRunsOnThatComponentsMachine) {
  test::CFakeContexteExecution clComposant(L"COMPO");
  CCodeBlocExec& clBlocComposant = *clComposant.pclGetBlocCode();
  CElementExecution clElementComposant;
  Charge(clBlocComposant, clElementComposant,
         ".traitement PROC parent=ELEM objet=0x400 code=0x20001\n"
         ".parametre a I4\n"
         ".parametre b I4\n"
         "    .octets FE\n");
  auto* pclContexte = new CContexteElement();
  pclContexte->m_pclContexteExecution = &clComposant;
  pclContexte->m_pclContexteGlobalClient = &m_env.m_clGlobal;
  CVMTenue vmComposant(CVM::s_pclCreeVM_ContexteSecondaire(pclContexte));
  clComposant.m_pclVMThread = vmComposant.pcl();
  m_env.m_clContexte.m_tabComposants[L"COMPO"] = &clComposant;

  Empile(m_vm.pcl(), 99);  // the caller's own slot
  m_stTrace.nValeur = 7;
  EmpileAppel(m_vm.pcl(), {10, 20});
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"COMPO.ELEM.PROC", 2, 1, CVM::kAPPEL_EXPRESSION))
      << m_vm->pclGetErreur()->pszGetUserMessage();
  // It ran on the component's machine, the parameters copied there with
  // their count; the value landed in the caller's return slot.
  ASSERT_EQ(m_stTrace.tabVM.size(), 1u);
  EXPECT_EQ(m_stTrace.tabVM[0], vmComposant.pcl());
  EXPECT_EQ(m_stTrace.tabNiveaux[0], 3);
  EXPECT_EQ(vmComposant->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 2);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 7);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 99);
  EXPECT_EQ(m_vm->pclGetContexteComposant(), nullptr);
  m_vm->bDepileNiveau(1);
  // As a statement the return slot goes too.
  EmpileAppel(m_vm.pcl(), {1, 2});
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"COMPO.ELEM.PROC", 2, 0, 0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  // A component that cannot be loaded ends the lookup with its error.
  EmpileAppel(m_vm.pcl(), {});
  EXPECT_FALSE(m_vm->__bAppelProcedureUtilisateurNom(L"AUTRE.ELEM.PROC", 0, 0, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_COMPOSANT_INTROUVABLE);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"AUTRE"), std::wstring::npos);
  m_vm->pclGetErreur()->RAZ();
  m_vm->RAZ();
  // A procedure of the component that the element does not have.
  CChercheTraitementInterne cl(m_vm.pcl(), L"COMPO.ELEM.ABSENTE");
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_vm->__bChercheTraitement(&cl, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  m_vm->SetContexteComposant(nullptr);
}

TEST_F(vmExecuteCode, AClassNameTwoColonsAndAMethod) {
  Charge(m_clBloc, m_clElement,
         ".traitement Globale parent=Cls objet=0x500 code=0x30001\n"
         "    .octets FE\n");
  test::CClasseDeuxMembres clClasse(L"Cls");
  clClasse.AjouteMethodeCode(L"Globale", 0x500, 0x30001, true);
  clClasse.AjouteMethodeCode(L"DeLInstance", 0x500, 0x30002);
  clClasse.AjouteMethodeCode(L"SansCode", 0x501, 0x30003, true);
  m_env.m_clContexte.m_tabClasses[L"Cls"] = &clClasse;
  CChercheTraitementInterne clTrouve(m_vm.pcl(), L"Cls::Globale");
  ASSERT_TRUE(m_vm->__bChercheTraitement(&clTrouve, nullptr));
  ASSERT_NE(clTrouve.m_pclResultat, nullptr);
  EXPECT_EQ(clTrouve.m_pclResultat->m_qwIdObjet, 0x500u);
  EXPECT_EQ(clTrouve.m_pclResultat->m_dwIdCode, 0x30001u);
  struct STCas {
    const wchar_t* pszNom;
    unsigned int nErreur;
  };
  for (const STCas& st : {STCas{L"Cls::DeLInstance", ERR_VM_METHODE_FORME}, STCas{L"Cls::Absente", ERR_VM_METHODE_INCONNUE},
                          STCas{L"Cls::SansCode", ERR_VM_METHODE_SANS_CODE},
                          STCas{L"Inconnue::Globale", ERR_VM_TRAITEMENT_INTROUVABLE}}) {
    CChercheTraitementInterne cl(m_vm.pcl(), st.pszNom);
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(m_vm->__bChercheTraitement(&cl, &clErreur)) << st.pszNom;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur) << st.pszNom;
  }
  // Called by name, the method runs.
  m_stTrace.nValeur = 3;
  EmpileAppel(m_vm.pcl(), {});
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"Cls::Globale", 0, 1, CVM::kAPPEL_EXPRESSION));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 3);
  m_vm->bDepileNiveau(1);
}

TEST_F(vmExecuteCode, RecursionThroughTheTreatmentItselfGivesEachLevelAFrameWhoseParentIsThePrevious) {
  Charge(m_clBloc, m_clElement,
         ".traitement REC objet=0x600 code=0x10000\n"
         "    .octets FE\n");
  m_stTrace.nRecursion = 3;
  m_stTrace.bValeur = false;
  EmpileAppel(m_vm.pcl(), {});
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"REC", 0, 0, 0));
  ASSERT_EQ(m_stTrace.tabFrame.size(), 4u);
  EXPECT_EQ(m_stTrace.tabParent[0], nullptr);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_NE(m_stTrace.tabFrame[i], m_stTrace.tabFrame[i - 1]);
    EXPECT_EQ(m_stTrace.tabParent[i], m_stTrace.tabFrame[i - 1]) << i;
  }
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(vmExecuteCode, TheObjectThatANestedInternalCallSetsIsGivenBackAtTheEndOfEachCall) {
  // The innermost run sets the machine's object; after each internal call,
  // its caller has the object it began with again.
  Charge(m_clBloc, m_clElement,
         ".traitement REC objet=0x600 code=0x10000\n"
         "    .octets FE\n");
  test::CFakeObjetAPCode clAvant(L"AVANT", nullptr);
  test::CFakeObjetAPCode clPendant(L"PENDANT", nullptr);
  m_vm->SetObjetAPCode(&clAvant);
  m_stTrace.nRecursion = 2;
  m_stTrace.bValeur = false;
  std::vector<IObjetAPCode*> tabDebut;
  std::vector<IObjetAPCode*> tabApres;
  m_stTrace.fnAction = [&](CVM* pclVM) {
    tabDebut.push_back(pclVM->piGetObjetAPCode());
    if (m_stTrace.nRecursion == 0) pclVM->SetObjetAPCode(&clPendant);
    return true;
  };
  m_stTrace.fnApres = [&](CVM* pclVM) { tabApres.push_back(pclVM->piGetObjetAPCode()); };
  EmpileAppel(m_vm.pcl(), {});
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"REC", 0, 0, 0));
  ASSERT_EQ(tabDebut.size(), 3u);
  EXPECT_EQ(tabDebut[1], tabDebut[0]);
  EXPECT_EQ(tabDebut[2], tabDebut[0]);
  // (The innermost caller first.)
  EXPECT_EQ(tabApres, (std::vector<IObjetAPCode*>{tabDebut[1], tabDebut[0]}));
  EXPECT_EQ(m_vm->piGetObjetAPCode(), &clAvant);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->SetObjetAPCode(nullptr);
}

TEST_F(vmExecuteCode, AProcedureValueCalledAsAnExpression) {
  // The procedure pushes its three parameters; the test's instruction notes
  // them (deepest first) and answers with the trace's value, or with none.
  Charge(m_clBloc, m_clElement,
         ".traitement TROIS objet=0x680 code=0x20001\n"
         ".parametre a I4\n"
         ".parametre b I4\n"
         ".parametre c I4\n"
         "    PushVarLocI4 a\n"
         "    PushVarLocI4 b\n"
         "    PushVarLocI4 c\n"
         "    .octets FE\n");
  std::vector<i32> tabParametres;
  m_stTrace.fnAction = [&](CVM* pclVM) {
    tabParametres.clear();
    for (int i = 3; i >= 1; --i) tabParametres.push_back(pclVM->pclGetNiveau(i)->Lit<i32>());
    pclVM->bDepileNiveau(3);
    return true;
  };
  _CXErrorModule0 clErreur;
  CObjetProcedure* pclProcedure = m_vm->pclChercheProcedure(L"TROIS", 8, 0, &clErreur);
  ASSERT_NE(pclProcedure, nullptr) << clErreur.pszGetUserMessage();
  m_stTrace.nValeur = 42;
  Empile(m_vm.pcl(), 5);
  EmpileAppel(m_vm.pcl(), {1, 2, 3});
  EXPECT_TRUE(m_vm->__bAppelleFoncteur(pclProcedure, 1)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(tabParametres, (std::vector<i32>{1, 2, 3}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 2);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 42);
  m_vm->bDepileNiveau(1);
  // Returning nothing where a value is needed: 1005 with an empty name, the
  // whole block gone.
  m_stTrace.bValeur = false;
  EmpileAppel(m_vm.pcl(), {4, 5, 6});
  EXPECT_FALSE(m_vm->__bAppelleFoncteur(pclProcedure, 1));
  EXPECT_EQ(tabParametres, (std::vector<i32>{4, 5, 6}));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_PROCEDURE_SANS_VALEUR);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  m_vm->pclGetErreur()->RAZ();
  // As a statement: the whole block goes, a value given back or not.
  for (bool bValeur : {false, true}) {
    m_stTrace.bValeur = bValeur;
    EmpileAppel(m_vm.pcl(), {7, 8, 9});
    EXPECT_TRUE(m_vm->__bAppelleFoncteur(pclProcedure, 0)) << m_vm->pclGetErreur()->pszGetUserMessage();
    EXPECT_EQ(tabParametres, (std::vector<i32>{7, 8, 9}));
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 1) << bValeur;
    EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 5);
  }
  m_vm->pclGetErreur()->RAZ();
  m_vm->bDepileNiveau(1);
  pclProcedure->Release();
}

TEST_F(vmExecuteCode, ADelegateFoundByNameRunsItsProcedureWithTheReturnSlotOfTheCall) {
  Charge(m_clBloc, m_clElement,
         ".traitement CIBLE objet=0x700 code=0x20005\n"
         ".parametre a I4\n"
         "    .octets FE\n"
         ".traitement PAS_DELEGUE objet=0x701 code=0x100001\n"
         "    .octets FE\n");
  STChercheTraitement st;
  st.pszNom = L"CIBLE";
  _CXErrorModule0 clErreur;
  CDelegue* pclDelegue = m_vm->pclChercheDelegue(&st, 1, &clErreur);
  ASSERT_NE(pclDelegue, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_EQ(pclDelegue->m_nIdElement, 0x700u);
  EXPECT_EQ(pclDelegue->m_nTraitement, 0x20005u);
  EXPECT_TRUE(pclDelegue->vbPossedeCode());
  m_stTrace.nValeur = 11;
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  CSLevel* pclRetour = m_vm->pclGetNiveau(1);
  Empile(m_vm.pcl(), 4);
  m_vm->clGetInfoProchainAppel().SetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR,
                                        reinterpret_cast<std::uintptr_t>(pclRetour));
  EXPECT_TRUE(m_vm->bExecuteTraitement(pclDelegue, 1, &clErreur, 0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);  // the parameter popped, the return slot left
  EXPECT_EQ(pclRetour->Lit<i32>(), 11);
  EXPECT_EQ(m_vm->clGetInfoProchainAppel().nGetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR), 0u);
  m_vm->bDepileNiveau(1);
  pclDelegue->Release();
  // A treatment of kind 0x10 is never turned into a delegate.
  st.pszNom = L"PAS_DELEGUE";
  EXPECT_EQ(m_vm->pclChercheDelegue(&st, 1, &clErreur), nullptr);
  st.pszNom = L"INCONNUE";
  EXPECT_EQ(m_vm->pclChercheDelegue(&st, 1, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
}

TEST_F(vmExecuteCode, TheExecuteFunctionRunsAProcedureByNameWithGivenSlots) {
  Charge(m_clBloc, m_clElement,
         ".traitement PAR_NOM objet=0x800 code=0x20001\n"
         ".parametre a I4\n"
         "    .octets FE\n");
  CSLevel tabParam[1];
  tabParam[0].SetTypeSimple(8, false);
  tabParam[0].Ecrit<i32>(9);
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  CSLevel* pclRetour = m_vm->pclGetNiveau(1);
  m_stTrace.nValeur = 21;
  EXPECT_TRUE(m_vm->__bFonctionExecute(L"PAR_NOM", 10, tabParam, 1, pclRetour, 0));
  EXPECT_EQ(pclRetour->Lit<i32>(), 21);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  ASSERT_EQ(m_stTrace.tabNiveaux.size(), 1u);
  EXPECT_EQ(m_stTrace.tabNiveaux[0], 4);  // the caller's slot, then the block: return, parameter, count
  EXPECT_FALSE(m_vm->__bFonctionExecute(L"PAR_NOM", 0, tabParam, 1, pclRetour, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_TRAITEMENT_ZERO);
  EXPECT_EQ(m_vm->__eExecuteProcedure(L"INCONNUE", 1, tabParam, 1, pclRetour, 0), RESULTATCODE_INTROUVABLE);
  m_vm->pclGetErreur()->RAZ();
  m_vm->bDepileNiveau(1);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- Lookups that choose the machine ------------------------------------------------------

TEST_F(vmExecuteCode, AProcedureNamedAfterAnElementWithoutMachineRunsOnlyForTheProjectLevel) {
  // The element's kind decides: one of the project level (4, 7, 0x10004)
  // runs on the main machine of its context for the thread.
  Charge(m_clBloc, m_clElement,
         ".traitement PROC parent=ELEM_PROJET objet=0x900 code=0x20001\n"
         "    .octets FE\n");
  for (u32 nGenre : {4u, 7u, 0x10004u}) {
    m_clElement.m_dwTypeCode = nGenre;
    CChercheTraitementInterne cl(m_vm.pcl(), L"ELEM_PROJET.PROC");
    _CXErrorModule0 clErreur;
    ASSERT_EQ(m_vm->__eChercheProcedure(cl, &clErreur), RESULTATCODE_EXECUTE) << nGenre;
    EXPECT_EQ(cl.m_pclVMResultat, m_vm.pcl());
    ASSERT_NE(cl.m_pclResultat, nullptr);
    EXPECT_EQ(cl.m_pclResultat->m_qwIdObjet, 0x900u);
  }
  // Another kind (a window's code): its machine cannot be found.
  m_clElement.m_dwTypeCode = 1;
  CChercheTraitementInterne cl(m_vm.pcl(), L"ELEM_PROJET.PROC");
  _CXErrorModule0 clErreur;
  EXPECT_EQ(m_vm->__eChercheProcedure(cl, &clErreur), RESULTATCODE_INDISPONIBLE);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"ELEM_PROJET.PROC"), std::wstring::npos);
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage())
                .find(L"Impossible de retrouver le contexte VM de l'objet parent : ELEM_PROJET"),
            std::wstring::npos);
  // Not found at all: 3.
  CChercheTraitementInterne clAbsent(m_vm.pcl(), L"ELEM_PROJET.ABSENTE");
  EXPECT_EQ(m_vm->__eChercheProcedure(clAbsent, &clErreur), RESULTATCODE_INTROUVABLE);
  EXPECT_EQ(m_vm->pclGetContexteComposant(), nullptr);
}

// ---- Events bound at run time -----------------------------------------------------------

// An interface object that offers an event target and records its bindings.
class CObjetCible final : public IObjetAPCode, public ICibleEvenement {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  const wchar_t* vpszGetNom() override { return L"BTN_Cible"; }
  IObjetAPCode* vpiGetParent() override { return nullptr; }
  ICibleEvenement* vpiGetCibleEvenement() override { return m_bCible ? this : nullptr; }
  void vActiveTraitement(unsigned int nEvenement, IAppelMethode* piTraitement) override {
    CDelegue* pcl = CDelegue::s_pclDepuisIAppelMethode(piTraitement);
    m_tab.push_back({nEvenement, pcl != nullptr ? pcl->m_nIdElement : 0, pcl != nullptr ? pcl->m_nTraitement : 0,
                     pcl != nullptr ? pcl->nGetRef() : 0});
  }
  struct STLiaison {
    unsigned int nEvenement;
    u64 nId;
    u32 nTraitement;
    i32 nRef;  // the delegate's references while it is handed over
  };
  int m_nRef = 1;
  bool m_bCible = true;
  std::vector<STLiaison> m_tab;
};

TEST_F(vmExecuteCode, AnEventOfTheRunningObjectIsBoundToATreatmentAtRunTime) {
  Charge(m_clBloc, m_clElement,
         ".traitement CLIC objet=0xA00 code=0x20003\n"
         "    .octets FE\n");
  CObjetCible clObjet;
  m_stTrace.fnAction = [](CVM* pclVM) {
    pclVM->__ActiveCode(0x1122334455ull, 0x00170009);
    return true;
  };
  // The calling object named for the call is the object whose code runs.
  m_vm->SetCallingObject(&clObjet);
  _CXErrorModule0 clErreur;
  signed char bExecute = 0;
  ASSERT_TRUE(m_vm->vbExecuteCode(0xA00, 0x20003, nullptr, &clErreur, 0, &bExecute)) << clErreur.pszGetUserMessage();
  EXPECT_EQ(bExecute, 1);
  ASSERT_EQ(clObjet.m_tab.size(), 1u);
  EXPECT_EQ(clObjet.m_tab[0].nEvenement, 9u);             // the low 16 bits
  EXPECT_EQ(clObjet.m_tab[0].nId, 0x1122334455ull);
  EXPECT_EQ(clObjet.m_tab[0].nTraitement, 0x00170009u);   // the whole number kept
  EXPECT_EQ(clObjet.m_tab[0].nRef, 1);
  // An object without event target: nothing is bound, nothing fails.
  clObjet.m_bCible = false;
  m_vm->SetCallingObject(&clObjet);
  ASSERT_TRUE(m_vm->vbExecuteCode(0xA00, 0x20003, nullptr, &clErreur, 0, &bExecute));
  EXPECT_EQ(clObjet.m_tab.size(), 1u);
  EXPECT_EQ(clObjet.m_nRef, 1);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

// ---- A pending CASE ERROR after a run by identifier -------------------------------------

TEST_F(vmExecuteCode, AnErrorTakenByTheCallersCaseErrorEndsTheRunAndTheCallerGoesOnInItsBlock) {
  // The caller's treatment: its CASE ERROR block at "cas".
  Charge(m_clBloc, m_clElement,
         ".traitement APPELANT objet=0xB00 code=0x20001 erreur=cas\n"
         "    .octets FE\n"
         "    .octets FE\n"
         "cas:\n"
         "    .octets FE\n"
         ".traitement APPELE objet=0xB01 code=0x20002\n"
         "    .octets FE\n");
  CVMTenue fille(CVM::s_pclCreeVM_Element(m_vm.pcl(), nullptr, m_env.pclNouveauContexte(L"FEN"), &m_env.m_clThread,
                                          TYPEVM_ELEMENT));
  CCodeInfo* pclAppele = m_clBloc.__pclGetTraitementRapide(0xB01, 0x20002);
  ASSERT_NE(pclAppele, nullptr);
  int nPassageAppelant = 0;
  bool bAppeleRevenu = false;
  CCodeExec* pclFrameAppelant = nullptr;
  const u8* pbyCas = nullptr;
  m_stTrace.bValeur = false;
  m_stTrace.fnAction = [&](CVM* pclVM) {
    if (pclVM == fille.pcl()) {
      // The called code passes its errors to its caller; a function fails
      // with a non-fatal error.
      _CXErrorModule0 clErreur;
      EXPECT_TRUE(pclVM->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_APPELANT), nullptr, nullptr,
                                                &clErreur));
      pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);  // the function's result slot
      _CXErrorModule0 clFonction(1150);
      clFonction.SetErrorLevel(CXError::ERRORLEVEL_2);
      EXPECT_EQ(pclVM->__nTraiteErreurFonctionKL(&clFonction, 7, nullptr, 0, 0, 0), CVM::ERREURFONCTION_CONTINUE);
      pclVM->bDepileNiveau(1);
      // The caller's machine takes it: this one stops its runs.
      EXPECT_EQ(pclVM->eGetModeExecution(), MODEEXEC_ERREUR_APPELANT);
      EXPECT_EQ(pclVM->pclGetVMTraitementErreur(), m_vm.pcl());
      return false;
    }
    ++nPassageAppelant;
    if (nPassageAppelant == 1) {
      // The caller's CASE ERROR choice, then the call of the other machine.
      pclFrameAppelant = pclVM->pclGetCodeExec();
      pbyCas = pclFrameAppelant->m_pclTraitement->pbyGetCode() + pclFrameAppelant->m_pclTraitement->nGetOffsetErreur();
      _CXErrorModule0 clErreur;
      EXPECT_TRUE(pclVM->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_CAS_ERREUR), nullptr, nullptr,
                                                &clErreur));
      auto* pclDelegue = new CDelegue(fille->pclGetInstanceElement(), CDelegue::kFLAG_CODE);
      pclDelegue->m_nIdElement = 0xB01;
      pclDelegue->m_nTraitement = 0x20002;
      pclDelegue->m_pclInfo = pclAppele;
      // The run ends in mode 20: the error treatment of the caller's machine
      // runs (no frame waits there: success).
      bAppeleRevenu = fille->bExecuteTraitement(pclDelegue, 0, &clErreur, 0);
      pclDelegue->Release();
      // The search moved this frame to its CASE ERROR block.
      EXPECT_EQ(pclFrameAppelant->m_pbyCode, pbyCas);
      return false;
    }
    // The caller goes on in its CASE ERROR block.
    EXPECT_EQ(pclVM->pclGetCodeExec(), pclFrameAppelant);
    pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
    return false;
  };
  _CXErrorModule0 clErreur;
  signed char bExecute = 0;
  ASSERT_TRUE(m_vm->vbExecuteCode(0xB00, 0x20001, nullptr, &clErreur, 0, &bExecute)) << clErreur.pszGetUserMessage();
  EXPECT_TRUE(bAppeleRevenu);
  EXPECT_EQ(nPassageAppelant, 2);  // the second instruction was never run
  ASSERT_EQ(m_stTrace.tabVM.size(), 3u);
  EXPECT_EQ(m_stTrace.tabVM[1], fille.pcl());
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(fille->nGetNbNiveaux(), 0);
  fille->SetModeExecution(MODEEXEC_EXECUTION, true);
}

// ---- Internal procedures as values ------------------------------------------------------

TEST_F(vmExecuteCode, AnInternalProcedureValueRunsWithTheFrameThatMadeItAsParent) {
  // The procedure slot gives its object back through the value services.
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  Charge(m_clBloc, m_clElement,
         ".traitement EXTERNE objet=0xC00 code=0x20001\n"
         "    .octets FE\n"
         ".interne INTERNE\n"
         ".parametre a I4\n"
         "    .octets FE\n");
  CCodeInfo* pclInfo = m_clBloc.__pclGetTraitementRapide(0xC00, 0x20001);
  ASSERT_NE(pclInfo, nullptr);
  CCodeTraitement* pclTraitement = nullptr;
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_clBloc.eGetCodeTraitement(pclInfo, pclTraitement, true, &clErreur), CCodeBlocExec::CODE_OK);
  ASSERT_EQ(pclTraitement->nGetNbProcedureInterne(), 1u);
  auto* pclExterne = new CCodeExec(pclTraitement);
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclExterne, 0, 0));
  // The value: a procedure slot (61) that owns its object.
  ASSERT_TRUE(m_vm->__bConstruitProcedureInterne(0)) << m_vm->pclGetErreur()->pszGetUserMessage();
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 1);
  CSLevel* pclValeur = m_vm->pclGetNiveau(1);
  EXPECT_EQ(pclValeur->wGetType(), CVM::kTYPE_PROCEDURE);
  EXPECT_TRUE(pclValeur->bProprietaire());
  auto* pclProcedure = static_cast<CObjetProcedure*>(pclValeur->pGetPointeur());
  ASSERT_NE(pclProcedure, nullptr);
  // Called with one parameter as an expression: it runs in a frame of its
  // own whose parent is the frame that made the value.
  m_stTrace.nValeur = 33;
  EmpileAppel(m_vm.pcl(), {8});
  EXPECT_TRUE(m_vm->__bAppelleFoncteur(pclProcedure, 1)) << m_vm->pclGetErreur()->pszGetUserMessage();
  ASSERT_EQ(m_stTrace.tabFrame.size(), 1u);
  EXPECT_NE(m_stTrace.tabFrame[0], pclExterne);
  EXPECT_EQ(m_stTrace.tabParent[0], pclExterne);
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 2);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 33);
  m_vm->bDepileNiveau(2);
  m_vm->__AfterRun();
}

TEST_F(vmExecuteCode, ACallFromOutsideRunsWithItsObjectsAndGivesTheMachinesBack) {
  // A procedure of plain code (no handler runs in it), called from outside
  // with the machine's own objects or with others, again and again: each
  // call returns the sum and leaves the machine's objects, stack and
  // nesting as they were.
  Charge(m_clBloc, m_clElement,
         ".traitement SOMME objet=0x700 code=0x20005\n.parametre a I4\n.parametre b I4\n"
         " PushVarLocI4 a\n PushVarLocI4 b\n AddI4\n Return\n");
  CCodeInfo* pclInfo = m_clBloc.pclGetInfoTraitementMulti(0x700, 0x20005);
  ASSERT_NE(pclInfo, nullptr);
  test::CFakeObjetAPCode clA(L"A", nullptr);
  test::CFakeObjetAPCode clB(L"B", nullptr);
  struct STCas {
    IObjetAPCode* piMachine;  // the machine's object before the call (its origin none)
    IObjetAPCode* piObjet;    // the call's
    IObjetAPCode* piOrigine;
  };
  const STCas tabCas[] = {
      {nullptr, nullptr, nullptr},  // the machine's own, none
      {&clA, &clA, nullptr},        // the machine's own
      {nullptr, &clA, &clA},        // others
      {&clA, &clB, nullptr},        // another object, the machine's origin
      {&clA, &clA, &clB},           // the machine's object, another origin
  };
  for (const STCas& c : tabCas) {
    m_vm->SetObjetAPCode(c.piMachine);
    const eMODEEXEC eModeAvant = m_vm->eGetModeExecution();
    for (int n = 0; n < 3; ++n) {
      CSLevel tabParam[2];
      tabParam[0].SetTypeSimple(8, false);
      tabParam[0].Ecrit<i32>(3 + n);
      tabParam[1].SetTypeSimple(8, false);
      tabParam[1].Ecrit<i32>(4);
      CParametrePile clEmpile(tabParam, 2);
      CSLevel clRetour;
      CCodeAExecuter clCode;
      clCode.pclInfo = pclInfo;
      const int e = m_vm->eExecuteProcedure(clCode, clEmpile, &clRetour, nullptr, c.piObjet, c.piOrigine, nullptr,
                                            0, m_vm.pcl(), m_vm->pclGetErreur());
      EXPECT_EQ(e, 0) << m_vm->pclGetErreur()->pszGetUserMessage();
      EXPECT_EQ(clRetour.wGetType(), 9);  // the sum of two I4 is an I8
      EXPECT_EQ(clRetour.Lit<i64>(), 7 + n);
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      EXPECT_EQ(m_vm->piGetObjetAPCode(), c.piMachine);
      EXPECT_EQ(m_vm->piGetObjetAPCodeOrigine(), nullptr);
      EXPECT_EQ(m_vm->pclGetCodeExec(), nullptr);
      EXPECT_EQ(m_vm->eGetModeExecution(), eModeAvant);
    }
  }
  m_vm->SetObjetAPCode(nullptr);
}

TEST_F(vmExecuteCode, ACallFromOutsideInsideARunKeepsTheCallersFrameOnTheChainAndGivesItBack) {
  // A procedure called from outside while a frame runs (a callback, a call
  // by name from a function): during its run the chain of saved contexts
  // leads from its frame to the caller's (the call stack the error and
  // exception handlers walk and the stack's text is made of); after it the
  // caller's frame is current again with the machine's objects. With the
  // machine's own objects or others (whose write completes the save), and
  // with an exception leaving the run: the save outlives the run's native
  // frame, and the ends the exception skipped, made afterwards, find it.
  Charge(m_clBloc, m_clElement,
         ".traitement DEHORS objet=0x710 code=0x20006\n"
         "    .octets FE\n");
  CCodeInfo* pclInfo = m_clBloc.pclGetInfoTraitementMulti(0x710, 0x20006);
  ASSERT_NE(pclInfo, nullptr);
  test::CFakeObjetAPCode clA(L"A", nullptr);
  test::CFakeObjetAPCode clB(L"B", nullptr);
  struct STCas {
    IObjetAPCode* piObjet;  // the call's (the machine's: clA, its origin none)
    IObjetAPCode* piOrigine;
    bool bLance;            // the procedure's instruction throws
  };
  const STCas tabCas[] = {
      {&clA, nullptr, false},
      {&clB, &clB, false},
      {&clA, nullptr, true},
      {&clB, &clB, true},
  };
  int nCas = 0;
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(nCas++);
    m_vm->SetObjetAPCode(&clA);
    Entre();
    CCodeExec* const pclAppelant = m_vm->pclGetCodeExec();
    const int nNiveauAvant = m_vm->nGetNbNiveaux();
    std::vector<CCodeExec*> tabPile;
    IObjetAPCode* piPendant = nullptr;
    m_stTrace = {};
    m_stTrace.nValeur = 41;
    m_stTrace.fnAction = [&](CVM* pclVM) {
      CTTableauPtr<CCodeExec> tab(4, 4);
      pclVM->RemplitPileAppel(tab);
      for (int i = 0; i < tab.nGetNbElement(); ++i) tabPile.push_back(tab[i]);
      piPendant = pclVM->piGetObjetAPCode();
      if (c.bLance) throw std::runtime_error("test");
      return true;
    };
    CParametrePile clEmpile(nullptr, 0);
    CSLevel clRetour;
    CCodeAExecuter clCode;
    clCode.pclInfo = pclInfo;
    auto Appel = [&] {
      return m_vm->eExecuteProcedure(clCode, clEmpile, &clRetour, nullptr, c.piObjet, c.piOrigine, nullptr, 0,
                                     m_vm.pcl(), m_vm->pclGetErreur());
    };
    if (!c.bLance) {
      EXPECT_EQ(Appel(), 0) << m_vm->pclGetErreur()->pszGetUserMessage();
      EXPECT_EQ(clRetour.Lit<i32>(), 41);
    } else {
      EXPECT_THROW(Appel(), std::runtime_error);
    }
    ASSERT_EQ(m_stTrace.tabFrame.size(), 1u);
    CCodeExec* const pclAppele = m_stTrace.tabFrame[0];
    ASSERT_EQ(tabPile.size(), 2u);
    EXPECT_EQ(tabPile[0], pclAppele);
    EXPECT_EQ(tabPile[1], pclAppelant);
    EXPECT_EQ(piPendant, c.piObjet);
    if (c.bLance) {
      // The run's end was skipped: its frame is current, the chain still
      // leads to the caller's, from a save that is not on the native stack.
      EcrasePile();
      EXPECT_EQ(m_vm->pclGetCodeExec(), pclAppele);
      CTTableauPtr<CCodeExec> tab(4, 4);
      m_vm->RemplitPileAppel(tab);
      ASSERT_EQ(tab.nGetNbElement(), 2);
      EXPECT_EQ(tab[0], pclAppele);
      EXPECT_EQ(tab[1], pclAppelant);
      // The ends it skipped, made now: the run's, the entry's.
      m_vm->__AfterRun();
      EXPECT_EQ(m_vm->pclGetCodeExec(), pclAppelant);
      m_vm->DepileVersNiveau(nNiveauAvant);
      m_vm->RestaureContexte();
      m_vm->Release();
    }
    EXPECT_EQ(m_vm->pclGetCodeExec(), pclAppelant);
    EXPECT_EQ(m_vm->piGetObjetAPCode(), &clA);
    EXPECT_EQ(m_vm->piGetObjetAPCodeOrigine(), nullptr);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveauAvant);
    m_vm->__AfterRun();
    EXPECT_EQ(m_vm->pclGetCodeExec(), nullptr);
  }
  m_vm->SetObjetAPCode(nullptr);
}

TEST_F(vmExecuteCode, AnExternalTreatmentCalledInsideACallFromCodeKeepsTheWholeChainAndGivesItBack) {
  // A delegate's treatment run by the external road while a call from code
  // runs (its save in its own frame, holding the run's registers only): in
  // its run the chain leads from its frame through the call's to the first
  // run's; after it the call's frame is current again, and both calls end
  // as they would have.
  Charge(m_clBloc, m_clElement,
         ".traitement REC objet=0x600 code=0x10000\n"
         "    .octets FE\n"
         ".traitement DEHORS objet=0x711 code=0x20007\n"
         "    .octets FE\n");
  CCodeInfo* pclDehors = m_clBloc.__pclGetTraitementRapide(0x711, 0x20007);
  ASSERT_NE(pclDehors, nullptr);
  m_stTrace.nRecursion = 1;
  m_stTrace.bValeur = false;
  std::vector<CCodeExec*> tabPile;
  CCodeExec* pclApres = nullptr;
  bool bExterne = false;
  m_stTrace.fnAction = [&](CVM* pclVM) {
    const std::size_t n = m_stTrace.tabFrame.size();
    if (n == 2) {
      // The call's run, inside the first.
      auto* pclDelegue = new CDelegue(pclVM->pclGetInstanceElement(), CDelegue::kFLAG_CODE);
      pclDelegue->m_nIdElement = 0x711;
      pclDelegue->m_nTraitement = 0x20007;
      pclDelegue->m_pclInfo = pclDehors;
      CSLevel clRetour;
      _CXErrorModule0 clErreur;
      bExterne = CVM::s_bExecuteTraitementExterne(pclVM, pclDelegue, nullptr, 0, &clRetour, 0, &clErreur);
      pclDelegue->Release();
      pclApres = pclVM->pclGetCodeExec();
    } else if (n == 3) {
      CTTableauPtr<CCodeExec> tab(4, 4);
      pclVM->RemplitPileAppel(tab);
      for (int i = 0; i < tab.nGetNbElement(); ++i) tabPile.push_back(tab[i]);
    }
    return true;
  };
  EmpileAppel(m_vm.pcl(), {});
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"REC", 0, 0, 0)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_TRUE(bExterne);
  ASSERT_EQ(m_stTrace.tabFrame.size(), 3u);
  ASSERT_EQ(tabPile.size(), 3u);
  EXPECT_EQ(tabPile[0], m_stTrace.tabFrame[2]);
  EXPECT_EQ(tabPile[1], m_stTrace.tabFrame[1]);
  EXPECT_EQ(tabPile[2], m_stTrace.tabFrame[0]);
  EXPECT_EQ(pclApres, m_stTrace.tabFrame[1]);
  EXPECT_EQ(m_vm->pclGetCodeExec(), nullptr);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

}  // namespace
}  // namespace vj
