// Deferred procedures and timers, saved contexts and delegates: calls of
// automatic procedures queued and drained in order, timers that fire through
// the user-interface component, the nesting limit of saved contexts, and
// delegates whose element goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CExecuteCrossThread.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/code/FormatCode.h"
#include "vm/code/CInfoTimer.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {
namespace {

using test::CVMTenue;

constexpr u8 kOP_TEST = 0xFE;

// What the test's instruction saw: the treatment of each run, with its
// first parameter when it has one.
struct STTrace {
  std::vector<std::wstring> tabNoms;
  std::vector<i32> tabParam;
  std::function<void(CVM*)> pfnPendant;  // run inside the treatment, once
};
STTrace* g_pstTrace = nullptr;

void InstTest(CVM* pclVM) {
  STTrace& st = *g_pstTrace;
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  const wchar_t* psz = pclFrame->m_pclTraitement != nullptr ? pclFrame->m_pclTraitement->pszGetNom() : nullptr;
  st.tabNoms.emplace_back(psz != nullptr ? psz : L"");
  // The count slot lies just below the frame's first slot; a parameter below it.
  st.tabParam.push_back(0);
  if (st.pfnPendant) {
    auto pfn = std::move(st.pfnPendant);
    st.pfnPendant = nullptr;
    pfn(pclVM);
  }
  if (pclVM->pclGetValeurRetour() != nullptr) {
    pclVM->pclGetValeurRetour()->SetTypeSimple(8, false);
    pclVM->pclGetValeurRetour()->Ecrit<i32>(42);
  }
  pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
}

constexpr const char* kPROGRAMME =
    ".traitement FIN_TRAITEMENT objet=0x301 code=0x10001 automatisme=4\n"
    ".parametre a I4\n"
    "    .octets FE\n"
    ".traitement APRES_TRAITEMENT objet=0x302 code=0x10002 automatisme=4\n"
    "    .octets FE\n"
    ".traitement FIN_EVENEMENT objet=0x303 code=0x10003 automatisme=8\n"
    "    .octets FE\n"
    ".traitement APRES_EVENEMENT objet=0x304 code=0x10004 automatisme=8\n"
    "    .octets FE\n"
    ".traitement PAR_TIMER objet=0x305 code=0x10005 automatisme=2 periode=50\n"
    ".parametre a I4\n"
    "    .octets FE\n"
    ".traitement PRINCIPAL objet=0x306 code=0x10006 automatisme=32\n"
    "    .octets FE\n"
    ".traitement INCONNU objet=0x307 code=0x10007 automatisme=0x80\n"
    "    .octets FE\n"
    ".traitement ORDINAIRE objet=0x308 code=0x10008\n"
    "    .octets FE\n"
    ".traitement AUTRE_KIND objet=0x309 code=0x10009 automatisme=0x40\n"
    "    .octets FE\n";

class vmTraitementDiffere : public ::testing::Test {
 protected:
  vmTraitementDiffere()
      : m_clRemplacee(gpGetTabInst(600), kOP_TEST, &InstTest), m_clCode(600, {0x0B}), m_vm(m_env.pclCreeProjet()) {
    g_pstTrace = &m_stTrace;
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    EXPECT_TRUE(assembleur::bAssembleBloc(kPROGRAMME, v, &err)) << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_clBloc.bChargeElement(b, &m_clElement, false));
  }
  ~vmTraitementDiffere() override {
    m_vm->RAZ();
    g_pstTrace = nullptr;
  }
  void Empile(i32 n) {
    CSLevel* p = m_vm->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  // The call block: return slot, parameters, count.
  void EmpileAppel(std::initializer_list<i32> tab) {
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (i32 n : tab) Empile(n);
    Empile(static_cast<i32>(tab.size()));
  }
  // A call of the described procedure, as an instruction makes it.
  bool bAppelle(const wchar_t* pszNom, std::initializer_list<i32> tab, bool bExpression = false) {
    CCodeInfo* pcl = pclInfo(pszNom);
    EXPECT_NE(pcl, nullptr) << pszNom;
    EmpileAppel(tab);
    CCodeAExecuter clCode;
    clCode.pclInfo = pcl;
    return m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, static_cast<int>(tab.size()), bExpression ? 1 : 0,
                                              bExpression ? CVM::kAPPEL_EXPRESSION : 0) < RESULTATCODE_ECHEC;
  }
  // The description of a treatment of the block (no lookup by name: a
  // frame's lookups are cached by their place in its code).
  CCodeInfo* pclInfo(const wchar_t* pszNom) {
    for (u32 nCode = 0x10001; nCode <= 0x10009; ++nCode) {
      CInfoProchainAppel clInfo;
      CCodeInfo* pcl = m_vm->__pclGetInfoTraitementMono(0x300 + (nCode & 0xF), nCode, clInfo, nullptr);
      if (pcl != nullptr && std::wstring(pcl->m_clNom.pszGet()) == pszNom) return pcl;
    }
    return nullptr;
  }
  void Entre() { ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, m_clCode.pclFrame(), 0, 0)); }

  STTrace m_stTrace;
  test::CEntreeRemplacee m_clRemplacee;
  test::CEnvironnementVM m_env;
  CCodeBlocExec& m_clBloc = *m_env.m_clContexte.pclGetBlocCode();
  CElementExecution m_clElement;
  test::CTraitementTest m_clCode;
  CVMTenue m_vm;
};

// ---- Saved contexts ------------------------------------------------------------------------------

int NbOccurrences(const std::wstring& s, const std::wstring& sMotif) {
  int n = 0;
  for (std::size_t i = s.find(sMotif); i != std::wstring::npos; i = s.find(sMotif, i + 1)) ++n;
  return n;
}

TEST_F(vmTraitementDiffere, The401stNestedSaveIsRefusedWith1058AndTheChainDescribed) {
  for (int i = 0; i < CVM::kNB_SAUVE_CONTEXTE_MAX; ++i) {
    ASSERT_TRUE(m_vm->__bSauveContexte(CVM::kSAUVE_EXTERNE, nullptr)) << i;
  }
  EXPECT_EQ(m_vm->nGetNbSauveContexte(), 400);
  EXPECT_FALSE(m_vm->__bSauveContexte(99, nullptr));
  const CXError& clErreur = *m_vm->pclGetErreur();
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_LIMITE_EXECUTION);
  const std::wstring sDebug = clErreur.pszGetDebugMessage();
  EXPECT_NE(sDebug.find(L"vm, 9067"), std::wstring::npos) << sDebug;
  EXPECT_NE(sDebug.find(L"Probleme d'empilement de messages Windows (prises/pertes de focus, ...)"),
            std::wstring::npos);
  // The entry that asked, then the newest 20 saved blocks only.
  EXPECT_EQ(NbOccurrences(sDebug, L"Contexte 99"), 1);
  EXPECT_EQ(NbOccurrences(sDebug, L"Execution externe"), CVM::kNB_INFO_CONTEXTE_MAX);
  EXPECT_EQ(m_vm->nGetNbSauveContexte(), 400);
  for (int i = 0; i < CVM::kNB_SAUVE_CONTEXTE_MAX; ++i) m_vm->RestaureContexte();
  EXPECT_EQ(m_vm->nGetNbSauveContexte(), 0);
  m_vm->pclGetErreur()->RAZ();
  ASSERT_TRUE(m_vm->__bSauveContexte(CVM::kSAUVE_EXTERNE, nullptr));
  m_vm->RestaureContexte();
}

TEST_F(vmTraitementDiffere, EachKindOfSavedEntryHasItsLine) {
  struct STCas {
    int nType;
    const wchar_t* pszLigne;
  };
  CCodeInfo* pclProc = pclInfo(L"ORDINAIRE");
  ASSERT_NE(pclProc, nullptr);
  const STCas tab[] = {{0, L"Execution LE"},          {1, L"Fin Initialisation"},
                       {2, L"Appel KL"},              {3, L"Appel KL Requete"},
                       {8, L"Execution externe"},     {9, L"Execution traitement : ORDINAIRE"},
                       {10, L"Execution procedure : ORDINAIRE"}, {11, L"Evaluation debogueur"},
                       {12, L"Execution procedure stockee"},     {13, L"Contexte 13"}};
  for (const STCas& st : tab) {
    m_vm->pclGetErreur()->RAZ();
    m_vm->__AjouteInfoContexte(st.nType, pclProc);
    EXPECT_EQ(std::wstring(m_vm->pclGetErreur()->pszGetDebugMessage()).find(st.pszLigne), 0u) << st.nType;
  }
}

// ---- Deferred calls --------------------------------------------------------------------------------

TEST_F(vmTraitementDiffere, CallsDeferredToTheEndOfTheTreatmentRunInQueueOrderAfterIt) {
  Entre();
  ASSERT_TRUE(bAppelle(L"FIN_TRAITEMENT", {7})) << m_vm->pclGetErreur()->pszGetUserMessage() << m_vm->pclGetErreur()->pszGetDebugMessage();
  ASSERT_TRUE(bAppelle(L"APRES_TRAITEMENT", {}));
  // Nothing ran, the call blocks are gone, the frame holds the calls.
  EXPECT_TRUE(m_stTrace.tabNoms.empty());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_TRUE(m_vm->bExecuteTraitementDiffere(2));
  EXPECT_TRUE(m_stTrace.tabNoms.empty());
  // The end of the frame's run hands them to the machine's list 0.
  m_vm->__AfterRun();
  ASSERT_TRUE(m_vm->bExecuteTraitementDiffere(0)) << m_vm->pclGetErreur()->nGetUserErrorCode() << m_vm->pclGetErreur()->pszGetUserMessage() << m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"FIN_TRAITEMENT", L"APRES_TRAITEMENT"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Drained once: nothing runs again.
  ASSERT_TRUE(m_vm->bExecuteTraitementDiffere(2));
  EXPECT_EQ(m_stTrace.tabNoms.size(), 2u);
}

TEST_F(vmTraitementDiffere, ACallQueuedWhileDrainingRunsAtTheNextDrain) {
  ASSERT_TRUE(bAppelle(L"FIN_EVENEMENT", {}));
  m_stTrace.pfnPendant = [this](CVM*) { EXPECT_TRUE(bAppelle(L"APRES_EVENEMENT", {})); };
  ASSERT_TRUE(m_vm->bExecuteTraitementDiffere(1));
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"FIN_EVENEMENT"}));
  ASSERT_TRUE(m_vm->bExecuteTraitementDiffere(1));
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"FIN_EVENEMENT", L"APRES_EVENEMENT"}));
}

TEST_F(vmTraitementDiffere, AnAutomaticProcedureInAnExpressionIs2929) {
  EXPECT_FALSE(bAppelle(L"FIN_TRAITEMENT", {1}, true));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_AUTOMATISME_EXPRESSION);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"FIN_TRAITEMENT"), std::wstring::npos);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_TRUE(m_stTrace.tabNoms.empty());
  // A main-thread procedure may be: on the main thread it runs at once.
  m_vm->pclGetErreur()->RAZ();
  EXPECT_TRUE(bAppelle(L"PRINCIPAL", {}, true)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"PRINCIPAL"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);  // its value
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 42);
  m_vm->bDepileNiveau(1);
}

TEST_F(vmTraitementDiffere, BitsOutsideTheAutomaticMaskLeaveTheCallOrdinary) {
  // Bit 6 alone, or bit 7, is not automatic: the call runs where it is made.
  EXPECT_TRUE(bAppelle(L"AUTRE_KIND", {}));
  EXPECT_TRUE(bAppelle(L"INCONNU", {}));
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"AUTRE_KIND", L"INCONNU"}));
}

TEST_F(vmTraitementDiffere, ACallWhoseTreatmentIsNotAutomaticUnderTheFilterRunsAtOnce) {
  const int nFiltre = CVM::ms_nFiltreAutomatisme;
  CVM::ms_nFiltreAutomatisme = ~static_cast<int>(CVM::kAUTOMATISME_FIN_TRAITEMENT);
  EXPECT_TRUE(bAppelle(L"FIN_TRAITEMENT", {3}));
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"FIN_TRAITEMENT"}));
  CVM::ms_nFiltreAutomatisme = nFiltre;
}

TEST_F(vmTraitementDiffere, EndingTheAutomatismDropsQueuedCallsAndTheTimer) {
  test::CComposanteIHM ihm;
  ASSERT_TRUE(bAppelle(L"FIN_EVENEMENT", {}));
  ASSERT_TRUE(bAppelle(L"FIN_EVENEMENT", {}));
  ASSERT_TRUE(bAppelle(L"APRES_EVENEMENT", {}));
  ASSERT_TRUE(bAppelle(L"PAR_TIMER", {5}));
  CCodeInfo* pclTimer = pclInfo(L"PAR_TIMER");
  ASSERT_NE(pclTimer, nullptr);
  EXPECT_NE(pclTimer->nGetNumTimer(), -1);
  EXPECT_EQ(ihm.nGetNbTimerActif(), 1);
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->bFinAutomatismeProcedure(L"FIN_EVENEMENT", &clErreur));
  EXPECT_TRUE(m_vm->bFinAutomatismeProcedure(L"PAR_TIMER", &clErreur));
  EXPECT_EQ(pclTimer->nGetNumTimer(), -1);
  EXPECT_EQ(ihm.nGetNbTimerActif(), 0);
  EXPECT_EQ(m_env.m_clMain.nGetNbTimer(), 0);
  ASSERT_TRUE(m_vm->bExecuteTraitementDiffere(2));
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"APRES_EVENEMENT"}));
  EXPECT_FALSE(m_vm->bFinAutomatismeProcedure(L"ABSENTE", &clErreur));
}

// ---- Timers ----------------------------------------------------------------------------------------

TEST_F(vmTraitementDiffere, ATimerProcedureStartsATimerOfTenTimesItsPeriodAndRunsAtEachFiring) {
  test::CComposanteIHM ihm;
  ASSERT_TRUE(bAppelle(L"PAR_TIMER", {9}));
  EXPECT_TRUE(m_stTrace.tabNoms.empty());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  ASSERT_EQ(ihm.m_tabTimers.size(), 1u);
  EXPECT_EQ(ihm.m_tabTimers[0].nPeriodeMs, 500u);
  EXPECT_EQ(m_vm->clGetListeTimer().nGetNbTimer(), 1);
  for (int i = 0; i < 2; ++i) {
    signed char bExecute = 0;
    EXPECT_TRUE(ihm.bDeclencheTimer(0, &bExecute));
    EXPECT_EQ(bExecute, 1);
  }
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"PAR_TIMER", L"PAR_TIMER"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Switched off: nothing runs, without error.
  CVM::ms_bTimerInactif = true;
  signed char bExecute = 1;
  EXPECT_TRUE(ihm.bDeclencheTimer(0, &bExecute));
  EXPECT_EQ(bExecute, 0);
  CVM::ms_bTimerInactif = false;
  EXPECT_EQ(m_stTrace.tabNoms.size(), 2u);
}

TEST_F(vmTraitementDiffere, AOneShotTimerEndsBeforeItsCallRuns) {
  test::CComposanteIHM ihm;
  const int nTimer = m_vm->nSetTimer(L"ORDINAIRE", 10, CMainVM::kNUMERO_TIMER_LIBRE, nullptr, CMainVM::kMODE_TIMER_UNIQUE);
  ASSERT_NE(nTimer, 0);
  int nTimersPendant = -1;
  m_stTrace.pfnPendant = [&](CVM*) { nTimersPendant = m_env.m_clMain.nGetNbTimer(); };
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(ihm.bDeclencheTimer(0, nullptr, &clErreur)) << clErreur.pszGetUserMessage() << clErreur.pszGetDebugMessage();
  EXPECT_EQ(nTimersPendant, 0);  // already ended while its procedure ran
  EXPECT_EQ(m_stTrace.tabNoms.size(), 1u);
  EXPECT_FALSE(ihm.bDeclencheTimer(0));
  EXPECT_EQ(m_vm->clGetListeTimer().nGetNbTimer(), 0);
}

TEST_F(vmTraitementDiffere, ATimerDoesNotFireOnAWindowReopenedUnderANewHandle) {
  test::CComposanteIHM ihm;
  test::CFenetreIHM* pclFenetre = ihm.pclNouvelleFenetre(L"FEN", m_vm.pcl());
  m_vm->SetObjetAPCode(pclFenetre);
  const int nTimer = m_vm->nSetTimer(L"ORDINAIRE", 10, 7, nullptr, 0);
  m_vm->SetObjetAPCode(nullptr);
  ASSERT_EQ(nTimer, 7);
  EXPECT_TRUE(ihm.bDeclencheTimer(0));
  EXPECT_EQ(m_stTrace.tabNoms.size(), 1u);
  pclFenetre->Ferme();
  pclFenetre->Rouvre();
  signed char bExecute = 1;
  EXPECT_TRUE(ihm.bDeclencheTimer(0, &bExecute));
  EXPECT_EQ(bExecute, 0);
  EXPECT_EQ(m_stTrace.tabNoms.size(), 1u);
  // The old timer is ended for good.
  EXPECT_EQ(m_env.m_clMain.pclGetTimer(7), nullptr);
  EXPECT_EQ(pclFenetre->nGetRef(), 1);
}

TEST_F(vmTraitementDiffere, APeriodPastThirtyTwoBitsOfMillisecondsIsHeldToTheLongest) {
  test::CComposanteIHM ihm;
  struct STCas {
    int nPeriode;  // hundredths of a second
    unsigned int nPeriodeMs;
  };
  const STCas tab[] = {
      {10, 100u},
      {429496729, 4294967290u},
      {429496730, 4294967295u},  // 4,294,967,300 ms would wrap to 4 ms
      {2147483647, 4294967295u},
      {0, 0u},
      {-5, 0u},
  };
  for (const STCas& c : tab) {
    const std::size_t n = ihm.m_tabTimers.size();
    EXPECT_NE(m_vm->nSetTimer(L"ORDINAIRE", c.nPeriode, CMainVM::kNUMERO_TIMER_LIBRE, nullptr, 0), 0) << c.nPeriode;
    ASSERT_EQ(ihm.m_tabTimers.size(), n + 1) << c.nPeriode;
    EXPECT_EQ(ihm.m_tabTimers.back().nPeriodeMs, c.nPeriodeMs) << c.nPeriode;
  }
}

TEST_F(vmTraitementDiffere, TimerNumbersAutomaticNextAndChosen) {
  test::CComposanteIHM ihm;
  const int nLibre = CMainVM::kNUMERO_TIMER_LIBRE;
  EXPECT_EQ(0x40000001, m_vm->nSetTimer(L"ORDINAIRE", 10, nLibre, nullptr, 0));
  EXPECT_EQ(0x40000002, m_vm->nSetTimer(L"ORDINAIRE", 10, nLibre, nullptr, 0));
  EXPECT_TRUE(m_env.m_clMain.bEndTimer(0x40000001, 1, m_vm.pcl()));
  // A number that names no running timer: nothing to stop, true.
  EXPECT_TRUE(m_env.m_clMain.bEndTimer(0x40000001, 1, m_vm.pcl()));
  EXPECT_TRUE(m_env.m_clMain.bEndTimer(777, 0, m_vm.pcl()));
  EXPECT_EQ(0x40000001, m_vm->nSetTimer(L"ORDINAIRE", 10, nLibre, nullptr, 0));
  // -1: one above the highest number.
  EXPECT_EQ(0x40000003, m_vm->nSetTimer(L"ORDINAIRE", 10, CMainVM::kNUMERO_TIMER_SUIVANT, nullptr, 0));
  // A chosen number started twice replaces the first: its platform timer is killed.
  EXPECT_EQ(12, m_vm->nSetTimer(L"ORDINAIRE", 10, 12, nullptr, 0));
  const std::size_t nAvant = ihm.m_tabTimers.size();
  EXPECT_EQ(12, m_vm->nSetTimer(L"ORDINAIRE", 10, 12, nullptr, 0));
  EXPECT_EQ(nAvant + 1, ihm.m_tabTimers.size());
  EXPECT_EQ(4, m_env.m_clMain.nGetNbTimer());  // 0x40000001 to 0x40000003 and 12
  // Numbers outside 1 to 0x3FFFFFFF that name no timer: 1030.
  for (int n : {0, 0x40000009, -5}) {
    _CXErrorModule0 clErreur;
    EXPECT_EQ(0, m_vm->nSetTimer(L"ORDINAIRE", 10, n, &clErreur, 0)) << n;
    EXPECT_EQ(1030, clErreur.nGetUserErrorCode()) << n;
  }
  // An automatic number that names a running timer restarts it.
  EXPECT_EQ(0x40000002, m_vm->nSetTimer(L"ORDINAIRE", 10, 0x40000002, nullptr, 0));
  EXPECT_EQ(4, m_env.m_clMain.nGetNbTimer());
}

TEST_F(vmTraitementDiffere, TheTimerBuiltInsStartARealProcedureThatKnowsItsTimer) {
  test::CComposanteIHM ihm;
  auto* pclComposante = new CComposanteVM();
  STKLAppel st;
  st.piVM = m_vm.pcl();
  STKLAppel* pstAvant = pclComposante->ChangeContexteAppel(&st);
  // Timer(ORDINAIRE, 10): a free number; the platform gets 100 ms.
  const i32 nTimer = pclComposante->Timer(L"ORDINAIRE", 10);
  EXPECT_EQ(nTimer, 0x40000001);
  ASSERT_EQ(ihm.m_tabTimers.size(), 1u);
  EXPECT_EQ(ihm.m_tabTimers[0].nPeriodeMs, 100u);
  EXPECT_EQ(pclComposante->Timer(), -1);  // outside the procedure
  // The procedure runs when the platform fires it, and Timer() there
  // answers its number.
  i32 nDansProcedure = 0;
  m_stTrace.pfnPendant = [&](CVM* pclVM) {
    STKLAppel stDedans;
    stDedans.piVM = pclVM;
    STKLAppel* pstAppelant = pclComposante->ChangeContexteAppel(&stDedans);
    nDansProcedure = pclComposante->Timer();
    pclComposante->ChangeContexteAppel(pstAppelant);
  };
  EXPECT_TRUE(ihm.bDeclencheTimer(0));
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"ORDINAIRE"}));
  EXPECT_EQ(nDansProcedure, nTimer);
  EXPECT_TRUE(ihm.bDeclencheTimer(0));  // periodic: again
  EXPECT_EQ(m_stTrace.tabNoms.size(), 2u);
  // FinTimer(number) stops it: the platform timer too.
  EXPECT_EQ(pclComposante->FinTimer(nTimer), 1);
  EXPECT_FALSE(ihm.bDeclencheTimer(0));
  EXPECT_EQ(m_stTrace.tabNoms.size(), 2u);
  // An unknown procedure: 0, the error in the component's error object.
  EXPECT_EQ(pclComposante->Timer(L"ABSENTE", 10), 0);
  EXPECT_NE(pclComposante->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  pclComposante->ChangeContexteAppel(pstAvant);
  pclComposante->Release();
}

TEST_F(vmTraitementDiffere, ATimerWithoutAPlatformTimerIsNotStarted) {
  test::CComposanteIHM ihm;
  ihm.m_bRefuseTimer = true;
  EXPECT_EQ(m_vm->nSetTimer(L"ORDINAIRE", 10, CMainVM::kNUMERO_TIMER_LIBRE, nullptr, 0), 0);
  EXPECT_EQ(m_vm->nSetTimer(L"ABSENTE", 10, CMainVM::kNUMERO_TIMER_LIBRE, nullptr, 0), 0);
  EXPECT_EQ(m_env.m_clMain.nGetNbTimer(), 0);
}

// ---- Delegates and their element -------------------------------------------------------------------

TEST_F(vmTraitementDiffere, AClosedElementsDelegateIsInvalidAGlobalProceduresFollowsTheProject) {
  auto* pclElement = new CInstanceElement(m_vm.pcl(), CInstanceElement::TYPE_IHM);
  CDelegue* pclLocal = new CDelegue(pclElement, 0);
  CDelegue* pclGlobal = new CDelegue(pclElement, CDelegue::kFLAG_CONTEXTE_GLOBAL);
  CCodeInfo* pcl = pclInfo(L"ORDINAIRE");
  ASSERT_NE(pcl, nullptr);
  pcl->m_dwFlagsInfo |= formatcode::kINFO_PROCEDURE_GLOBALE;
  pclGlobal->m_pclInfo = pcl;
  m_env.m_clContexte.SetVMProjet(m_vm.pcl());
  EXPECT_TRUE(pclLocal->bValide());
  delete pclElement;
  EXPECT_FALSE(pclLocal->bValide());
  EXPECT_TRUE(pclGlobal->bValide());
  EXPECT_EQ(pclGlobal->pclGetElement(), m_vm->pclGetInstanceElement());
  pclLocal->Release();
  pclGlobal->Release();
  m_env.m_clContexte.SetVMProjet(nullptr);
}

// The machine of a delegate: none without element (174, or nothing needed
// with option bit 0); the element's machine for the caller's thread, 3
// when the treatment has code; a global treatment on the caller.
TEST_F(vmTraitementDiffere, TheMachineOfADelegateAndTheErrorsOfItsSearch) {
  _CXErrorModule0 clErreur;
  CDelegue* pclSans = new CDelegueTraitement(nullptr, 0);
  CVM* pclVM = reinterpret_cast<CVM*>(1);
  EXPECT_EQ(pclSans->_eGetVM(pclVM, m_vm.pcl(), 0, &clErreur), CDelegue::GETVM_ECHEC);
  EXPECT_EQ(pclVM, nullptr);
  // The internal error names its place, 174.
  const std::wstring sDebug = clErreur.pszGetDebugMessage() != nullptr ? clErreur.pszGetDebugMessage() : L"";
  EXPECT_NE(sDebug.find(L"174"), std::wstring::npos) << sDebug;
  clErreur.RAZ();
  EXPECT_EQ(pclSans->_eGetVM(pclVM, m_vm.pcl(), CDelegue::kOPTION_SANS_VM, &clErreur), CDelegue::GETVM_INUTILE);
  EXPECT_EQ(pclSans->vpiGetVMOrigine(), nullptr);
  EXPECT_EQ(pclSans->veGetFamille(), 19);
  EXPECT_FALSE(pclSans->vbAutoriseAJAX());
  EXPECT_TRUE(pclSans->vbVerifieParametre());
  pclSans->LibereReference(m_vm.pcl());

  CDelegue* pclCode = new CDelegueTraitement(m_vm->pclGetInstanceElement(), CDelegue::kFLAG_CODE);
  EXPECT_EQ(pclCode->_eGetVM(pclVM, m_vm.pcl(), 0, &clErreur), CDelegue::GETVM_TROUVEE_CODE);
  EXPECT_EQ(pclVM, m_vm.pcl());
  EXPECT_EQ(pclCode->vpiGetVMOrigine(), static_cast<IVM*>(m_vm.pcl()));
  const i32 nAvant = m_vm->nGetNbReference();
  CVM* pclTenue = nullptr;
  EXPECT_EQ(pclCode->veGetVM(pclTenue, m_vm.pcl(), 0, &clErreur), CDelegue::GETVM_TROUVEE_CODE);
  EXPECT_EQ(pclTenue, m_vm.pcl());
  EXPECT_EQ(m_vm->nGetNbReference(), nAvant + 1);
  m_vm->Release();
  EXPECT_EQ(pclCode->vpclGetElementOrigine(), m_vm->pclGetInstanceElement());
  pclCode->LibereReference(m_vm.pcl());
}

// A delegate's root-object face becomes a procedure value holding that
// delegate, and the one delegate of a procedure value comes back as the
// same face; an object that is no delegate stands for no procedure.
TEST_F(vmTraitementDiffere, AProcedureValueIsMadeOverADelegatesFaceAndGivesItBack) {
  CServicesValeur& s = gclServicesValeurVM;
  CDelegue* pclDelegue = new CDelegueTraitement(m_vm->pclGetInstanceElement(), 0);
  IObjetBase* piBase = pclDelegue->vpiGetObjetBase();
  auto* pclProcedure = static_cast<CObjetProcedure*>(s.vpCreeProcedureObjet(piBase));
  ASSERT_NE(pclProcedure, nullptr);
  EXPECT_EQ(pclProcedure->nGetRef(), 1);
  ASSERT_EQ(pclProcedure->nGetNbTraitement(), 1);
  EXPECT_EQ(pclProcedure->tabGetTraitement()[0], pclDelegue);
  EXPECT_EQ(pclDelegue->nGetRef(), 3);  // ours, the face's, the value's
  _CXErrorModule0 clErreur;
  IObjetBase* piUnique = s.vpiGetTraitementUnique(pclProcedure, &clErreur);
  EXPECT_EQ(piUnique, piBase);
  EXPECT_EQ(pclDelegue->nGetRef(), 4);
  piUnique->vRelease();
  // An empty procedure value has no single procedure: 1177.
  auto* pclVide = static_cast<CObjetProcedure*>(s.vpCreeProcedure(false));
  EXPECT_EQ(s.vpiGetTraitementUnique(pclVide, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_TRAITEMENT_UNIQUE));
  pclVide->LibereReference(m_vm.pcl());
  // Another kind of object: no procedure value.
  auto* pclAutre = new CObjetClasse();
  EXPECT_EQ(s.vpCreeProcedureObjet(pclAutre), nullptr);
  EXPECT_EQ(s.vpCreeProcedureObjet(nullptr), nullptr);
  pclAutre->vRelease();
  // Every reference goes back.
  pclProcedure->LibereReference(m_vm.pcl());
  EXPECT_EQ(pclDelegue->nGetRef(), 2);
  piBase->vRelease();
  pclDelegue->Release();
}

TEST_F(vmTraitementDiffere, TheDelegatesRootObjectFaceSharesItsCountAndOpensTheMethodFace) {
  CDelegue* pclDelegue = new CDelegueTraitement(m_vm->pclGetInstanceElement(), 0);
  IObjetBase* piBase = pclDelegue->vpiGetObjetBase();
  ASSERT_NE(piBase, nullptr);
  EXPECT_EQ(pclDelegue->nGetRef(), 2);
  EXPECT_EQ(piBase->veGetFamille(), 19);
  EXPECT_EQ(CDelegue::s_pclDepuisIObjetBase(piBase), pclDelegue);
  EXPECT_TRUE(piBase->vbEgaliteObjet(piBase));
  // Through the face: the object itself, and the method face, each with a
  // reference.
  IObjetBase* piEncore = piBase->vpiGetObjetBase();
  EXPECT_EQ(piEncore, piBase);
  EXPECT_EQ(piBase->vRelease(), 2);
  IAppelMethode* piMethode = piBase->vpiGetIAppelMethode();
  EXPECT_EQ(CDelegue::s_pclDepuisIAppelMethode(piMethode), pclDelegue);
  EXPECT_EQ(pclDelegue->nGetRef(), 3);
  piMethode->vRelease();
  EXPECT_EQ(piBase->vAddRef(), 3);
  EXPECT_EQ(piBase->vRelease(), 2);
  // Another object's face is not a delegate.
  CDelegue* pclAutre = new CDelegueTraitement(m_vm->pclGetInstanceElement(), 0);
  IObjetBase* piAutre = pclAutre->vpiGetObjetBase();
  EXPECT_FALSE(piBase->vbEgaliteObjet(piAutre));
  EXPECT_EQ(piAutre->vRelease(), 1);
  pclAutre->Release();
  // The last reference through the face deletes the delegate.
  pclDelegue->Release();
  EXPECT_EQ(piBase->vRelease(), 0);
}

// ---- Cross-thread requests --------------------------------------------------------------------------

TEST_F(vmTraitementDiffere, ARequestWhoseMachineIsGoneIsNotASuccess) {
  _CXErrorModule0 clErreur;
  CExecuteCrossThread clRequete(nullptr, 0, nullptr, &clErreur);
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, clRequete.pvPoste());
  EXPECT_FALSE(clRequete.bExecutionOK());
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"RVME = 2"), std::wstring::npos);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- Version-7 calls -------------------------------------------------------------------------------

class InstructionVersion7 : public vmTraitementDiffere {
 protected:
  // A first call of (0x308, 0x10008) whose result is used or not.
  static std::vector<u8> CodeAppel(u8 nOpcode, u32 nId, u32 nTraitement) {
    std::vector<u8> v{nOpcode};
    for (u32 w : {nId, 0u, nTraitement}) {
      for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(w >> (8 * i)));
    }
    return v;
  }
  // Runs the handler of the instruction at the start of the code.
  void Execute(test::CTraitementTest& clCode, CCodeExec* pclFrame) {
    u8* pby = const_cast<u8*>(clCode->pbyGetCode());
    pclFrame->m_pbyCode = pby + 1;
    gpTabInst_7[pby[0]].load()(m_vm.pcl());
  }
};

TEST_F(InstructionVersion7, ACallRewritesItselfIntoAFastCallThatRunsWithoutLookup) {
  const u8 nCall = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_Call"));
  const u8 nVCall = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_VCall"));
  const u8 nFast = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_FastCall"));
  for (const u8 nOp : {nCall, nVCall}) {
    m_stTrace.tabNoms.clear();
    test::CTraitementTest clCode(100, CodeAppel(nOp, 0x308, 0x10008));
    CCodeExec* pclFrame = clCode.pclFrame();
    ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
    EmpileAppel({});
    Execute(clCode, pclFrame);
    const u8* pby = clCode->pbyGetCode();
    EXPECT_EQ(pby[0], nFast);
    EXPECT_EQ(pby[5], nOp == nCall ? 1 : 0);  // the result flag
    EXPECT_EQ(pclFrame->m_pbyCode, pby + 13);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nOp == nCall ? 1 : 0);
    m_vm->DepileVersNiveau(0);
    // Again: the fast call, same description.
    EmpileAppel({});
    Execute(clCode, pclFrame);
    EXPECT_EQ(pclFrame->m_pbyCode, pby + 13);
    EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"ORDINAIRE", L"ORDINAIRE"}));
    m_vm->DepileVersNiveau(0);
    m_vm->__AfterRun();
  }
}

// A machine that took the first-call opcode before another machine
// rewrote the instruction reads, after it, the fast operands: it runs the
// fast call, not a lookup of those bytes as an element and a treatment.
TEST_F(InstructionVersion7, AFirstCallRewrittenUnderItByAnotherMachineRunsAsTheFastCall) {
  const u8 nCall = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_Call"));
  const u8 nFast = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_FastCall"));
  test::CTraitementTest clCode(100, CodeAppel(nCall, 0x308, 0x10008));
  const std::vector<u8> vAvant(clCode->pbyGetCode(), clCode->pbyGetCode() + 13);
  CCodeExec* pclFrame = clCode.pclFrame();
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  EmpileAppel({});
  Execute(clCode, pclFrame);
  const u8* pby = clCode->pbyGetCode();
  ASSERT_EQ(pby[0], nFast);
  // The seven bytes after the flag are the first call's, unread.
  EXPECT_EQ(std::vector<u8>(pby + 6, pby + 13), std::vector<u8>(vAvant.begin() + 6, vAvant.end()));
  m_vm->DepileVersNiveau(0);
  // The first-call handler, as the other machine runs it.
  EmpileAppel({});
  pclFrame->m_pbyCode = const_cast<u8*>(pby) + 1;
  m_vm->Inst_C07_Call();
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(pclFrame->m_pbyCode, pby + 13);
  EXPECT_EQ(m_stTrace.tabNoms, (std::vector<std::wstring>{L"ORDINAIRE", L"ORDINAIRE"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  m_vm->DepileVersNiveau(0);
  m_vm->__AfterRun();
  m_vm->pclGetErreur()->RAZ();
  m_vm->RAZ();
}

TEST_F(InstructionVersion7, AnUnknownTreatmentIs1052AndLeavesTheCodeUnchanged) {
  const u8 nCall = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_Call"));
  test::CTraitementTest clCode(100, CodeAppel(nCall, 0x399, 0x10008));
  const std::vector<u8> vAvant(clCode->pbyGetCode(), clCode->pbyGetCode() + 13);
  CCodeExec* pclFrame = clCode.pclFrame();
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  EmpileAppel({});
  Execute(clCode, pclFrame);
  // Reported as an execution error (unhandled: the program ends with it).
  bool bVu = m_vm->pclGetErreur()->nGetUserErrorCode() == ERR_VM_PROCEDURE_INTROUVABLE;
  for (const auto& st : m_env.m_clMain.m_tabFinProgrammeErreur) bVu = bVu || st.first == ERR_VM_PROCEDURE_INTROUVABLE;
  for (const auto& st : m_env.m_clMain.m_tabAffichage) bVu = bVu || st.nErreur == ERR_VM_PROCEDURE_INTROUVABLE;
  EXPECT_TRUE(bVu);
  EXPECT_EQ(std::vector<u8>(clCode->pbyGetCode(), clCode->pbyGetCode() + 13), vAvant);
  EXPECT_TRUE(m_stTrace.tabNoms.empty());
  m_vm->DepileVersNiveau(0);
  m_vm->__AfterRun();
  m_vm->pclGetErreur()->RAZ();
  m_vm->RAZ();
}

}  // namespace
}  // namespace vj
