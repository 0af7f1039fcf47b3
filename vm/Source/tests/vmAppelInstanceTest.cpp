// Calls that go through class instances and interface objects, automatic
// procedures, procedure values, the redefinition of a treatment, the call
// stack of errors and the refusals of error choices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/startup/CCompteThreadSysteme.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CInfoTimer.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/context/CContexteQB.h"
#include "include/ISurchargeTraitement.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAttributCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseDeuxMembres;
using test::CVMTenue;

constexpr u64 kID_ALPHA = 0x500;
constexpr u64 kID_BETA = 0x600;
constexpr u32 kMETHODE_M = 0x70001;
constexpr u32 kMETHODE_G = 0x70002;

// The opcode of the redefinitions' code: it notes the values the code
// pushed (their count on top) and ends the run.
constexpr u8 kOP_NOTE_APPEL_INSTANCE = 0xFE;
std::vector<std::vector<i32>>* g_ptabAppelsInstance = nullptr;

void InstNoteAppelInstance(CVM* pclVM) {
  const int n = pclVM->pclGetNiveau(1)->Lit<i32>();
  std::vector<i32> tab;
  for (int i = n + 1; i >= 2; --i) tab.push_back(pclVM->pclGetNiveau(i)->Lit<i32>());
  pclVM->bDepileNiveau(n + 1);
  if (g_ptabAppelsInstance != nullptr) g_ptabAppelsInstance->push_back(tab);
  pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
}

class vmAppelInstance : public ::testing::Test {
 protected:
  vmAppelInstance()
      : m_clNote(gpGetTabInst(600), kOP_NOTE_APPEL_INSTANCE, &InstNoteAppelInstance), m_vm(m_env.pclCreeProjet()) {
    g_ptabAppelsInstance = &m_tabAppels;
    m_pclAlpha = Classe(L"Alpha");
    m_pclAlpha->AjouteMethodeCode(L"m", kID_ALPHA, kMETHODE_M);
    m_pclAlpha->AjouteMethodeCode(L"g", kID_ALPHA, kMETHODE_G, true);
    // Beta derives from Alpha and redefines m (it inherits g).
    m_pclBeta = Classe(L"Beta", m_pclAlpha);
    m_pclBeta->AjouteMethodeCode(L"m", kID_BETA, kMETHODE_M);
    m_env.m_clContexte.m_tabClasses[L"Alpha"] = m_pclAlpha;
    m_env.m_clContexte.m_tabClasses[L"Beta"] = m_pclBeta;
    m_pclAlphaM = m_clBloc.pclCreeTraitement(kID_ALPHA, kMETHODE_M, L"m", L"Alpha", nullptr);
    m_pclAlphaG = m_clBloc.pclCreeTraitement(kID_ALPHA, kMETHODE_G, L"g", L"Alpha", nullptr);
    m_pclBetaM = m_clBloc.pclCreeTraitement(kID_BETA, kMETHODE_M, L"m", L"Beta", nullptr);
  }
  ~vmAppelInstance() override {
    g_ptabAppelsInstance = nullptr;
    m_vm->RAZ();
    CInstanceClasse::s_PurgeInstance();
    m_pclAlpha->Release();
    m_pclBeta->Release();
  }
  void TearDown() override { EXPECT_EQ(test::CFrameTest::nVivants(), 0); }

  static CClasseDeuxMembres* Classe(const wchar_t* pszNom, CKLClass* pclBase = nullptr) {
    auto* pcl = new CClasseDeuxMembres(pszNom, pclBase);
    pcl->m_pstModule = &gstMyModuleInfo0;
    pcl->AddRef();
    return pcl;
  }
  // A holder on a new instance of the class (the holder's reference only).
  void Instance(CClasseDeuxMembres* pclClasse, CManipuleInstance& clInstance) {
    CInstanceClasse* p = m_vm->pclAlloueInstanceClasse(pclClasse);
    ASSERT_NE(p, nullptr);
    clInstance._SetInstanceClasse(p, pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_FORTE);
    CKLClass::s_bLibereInstance(p, 0, m_vm.pcl());
  }
  void Empile(i32 n) {
    CSLevel* p = m_vm->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  void EmpileAppel(CVM* pclVM, int n) {
    pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (int i = 0; i < n; ++i) {
      CSLevel* p = pclVM->pclEmpileNiveau();
      p->SetTypeSimple(8, false);
      p->Ecrit<i32>(i);
    }
    CSLevel* p = pclVM->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  // Loads a treatment with code (one instruction, never run here).
  void ChargeCode(u64 nId, u32 nTraitement) {
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    const std::string s = ".traitement T objet=" + std::to_string(nId) + " code=" + std::to_string(nTraitement) +
                          "\n    PushInt 0\n    Leave\n";
    ASSERT_TRUE(assembleur::bAssembleBloc(s.c_str(), v, &err)) << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    ASSERT_TRUE(m_clBloc.bChargeElement(b, &m_clElement, false));
  }
  // A loaded treatment of n integer parameters whose code hands them to the
  // noting instruction, and a procedure value over it.
  CCodeInfo* pclChargeNotee(const char* pszNom, u64 nId, int n) {
    std::string s = std::string(".traitement ") + pszNom + " objet=" + std::to_string(nId) + " code=0x20001\n";
    for (int i = 0; i < n; ++i) s += ".parametre p" + std::to_string(i) + " I4\n";
    for (int i = 0; i < n; ++i) s += "    PushVarLocI4 " + std::to_string(i) + "\n";
    s += "    PushInt " + std::to_string(n) + "\n    .octets FE\n";
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    EXPECT_TRUE(assembleur::bAssembleBloc(s.c_str(), v, &err)) << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_clBloc.bChargeElement(b, &m_clElement, false));
    return m_clBloc.__pclGetTraitementRapide(nId, 0x20001);
  }
  CObjetProcedure* pclProcedureNotee(const char* pszNom, u64 nId, int n) {
    if (pclChargeNotee(pszNom, nId, n) == nullptr) return nullptr;
    const std::wstring sNom(pszNom, pszNom + std::strlen(pszNom));
    _CXErrorModule0 clErreur;
    CObjetProcedure* pcl = m_vm->pclChercheProcedure(sNom.c_str(), 8, 0, &clErreur);
    EXPECT_NE(pcl, nullptr) << clErreur.pszGetUserMessage();
    return pcl;
  }
  unsigned int nErreur() const { return m_vm->pclGetErreur()->nGetUserErrorCode(); }

  std::vector<std::vector<i32>> m_tabAppels;
  test::CEntreeRemplacee m_clNote;
  // Strings are served by a real allocator, installed before the machine
  // and removed after it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CCodeBlocExec& m_clBloc = *m_env.m_clContexte.pclGetBlocCode();
  CElementExecution m_clElement;
  CVMTenue m_vm;
  CClasseDeuxMembres* m_pclAlpha = nullptr;
  CClasseDeuxMembres* m_pclBeta = nullptr;
  CCodeInfo* m_pclAlphaM = nullptr;
  CCodeInfo* m_pclAlphaG = nullptr;
  CCodeInfo* m_pclBetaM = nullptr;
};

TEST_F(vmAppelInstance, MethodFormsInsideAClassInstance) {
  CManipuleInstance clInstance;
  Instance(m_pclAlpha, clInstance);
  test::CTraitementTest clCode(600, {0x0B});
  ASSERT_TRUE(m_vm->__bBeforeRun(&clInstance, clCode.pclFrame(), 0, 0));
  EXPECT_EQ(m_vm->pclGetCodeExec()->m_clInstance.pclGetInstance(), clInstance.pclGetInstance());
  struct STCas {
    const wchar_t* pszNom;
    unsigned int nErreur;  // 0: found
    CCodeInfo* pclTrouve;
    const wchar_t* pszMessage;
  };
  const STCas tabCas[] = {
      {L":m", 0, m_pclAlphaM, L""},
      {L"::g", 0, m_pclAlphaG, L""},
      {L":g", ERR_VM_METHODE_GLOBALE, nullptr, L"<g> of the class <Alpha>"},
      {L"::m", ERR_VM_METHODE_FORME, nullptr, L"<m> cannot be called this way on the class <Alpha>"},
      {L":inconnue", ERR_VM_METHODE_INCONNUE, nullptr, L"<inconnue>"},
  };
  for (const STCas& st : tabCas) {
    CChercheTraitementInterne cl(m_vm.pcl(), st.pszNom);
    _CXErrorModule0 clErreur;
    EXPECT_EQ(m_vm->__bChercheTraitement(&cl, &clErreur), st.nErreur == 0) << st.pszNom;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur) << st.pszNom;
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(st.pszMessage), std::wstring::npos)
        << clErreur.pszGetUserMessage();
    if (st.pclTrouve != nullptr) {
      EXPECT_EQ(cl.m_pclResultat, st.pclTrouve) << st.pszNom;
    }
  }
  // ":m" takes the instance along; a global method leaves it.
  {
    CChercheTraitementInterne cl(m_vm.pcl(), L":m");
    ASSERT_TRUE(m_vm->__bChercheTraitement(&cl, nullptr));
    EXPECT_EQ(cl.m_clInstance.pclGetInstance(), clInstance.pclGetInstance());
    CChercheTraitementInterne clG(m_vm.pcl(), L"::g");
    ASSERT_TRUE(m_vm->__bChercheTraitement(&clG, nullptr));
    EXPECT_FALSE(clG.m_clInstance.bDesigne());
  }
  // An instance whose destructor has started can no longer be called.
  clInstance.pclGetInstance()->SetEtat(CInstanceClasse::kETAT_DESTRUCTEUR);
  CChercheTraitementInterne cl(m_vm.pcl(), L":m");
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_vm->__bChercheTraitement(&cl, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_INSTANCE_REQUISE);
  m_vm->__AfterRun();
}

TEST_F(vmAppelInstance, TheInstanceOfADerivedClassRunsItsRedefinition) {
  CManipuleInstance clBeta;
  Instance(m_pclBeta, clBeta);
  // Named through the base class, called on an instance of the derived one.
  CChercheTraitementInterne cl(m_vm.pcl(), L"m");
  cl.m_pszNomElement = L"Alpha";
  cl.m_nFormeMethode = 0;
  cl.m_clInstance = clBeta;
  ASSERT_TRUE(m_vm->__bChercheMethode(&cl, nullptr));
  EXPECT_EQ(cl.m_pclResultat, m_pclBetaM);
  // With "::" the class named is asked, never the instance.
  CChercheTraitementInterne clG(m_vm.pcl(), L"g");
  clG.m_pszNomElement = L"Alpha";
  clG.m_nFormeMethode = 2;
  clG.m_clInstance = clBeta;
  ASSERT_TRUE(m_vm->__bChercheMethode(&clG, nullptr));
  EXPECT_EQ(clG.m_pclResultat, m_pclAlphaG);
  // Without instance a method that is not global needs one.
  CChercheTraitementInterne clSans(m_vm.pcl(), L"m");
  clSans.m_pszNomElement = L"Alpha";
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_vm->__bChercheMethode(&clSans, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_INSTANCE_REQUISE);
}

// A thread that runs a method of a class instance is in the instance's set
// of threads (the instance's end stops it) until its run ends.
TEST_F(vmAppelInstance, AThreadRunningAMethodBelongsToItsInstanceUntilItEnds) {
  test::CPlusieursThreads clMT;
  test::CProgrammeAsm p("boucle:\n Jump j:boucle");
  ASSERT_EQ("", p.sErreur());
  p.pclTraitement()->AddRef();  // the description holds its own reference
  m_pclAlphaM->Lie(p.pclTraitement());
  CManipuleInstance clInstance;
  Instance(m_pclAlpha, clInstance);
  CCodeAExecuter clCode;
  clCode.nIdElement = kID_ALPHA;
  clCode.nTraitement = kMETHODE_M;
  clCode.pclInfo = m_pclAlphaM;
  ASSERT_TRUE(m_vm->__bThreadExecute(&clInstance, clCode, L"Methode", nullptr, 0, 4, m_vm.pcl(), nullptr))
      << m_vm->pclGetErreur()->pszGetUserMessage();
  ASSERT_EQ(m_vm->tabGetThread().nGetNbElement(), 1);
  CEnsembleThread* pclEnsemble = clInstance.pclGetInstance()->pclGetEnsembleThread();
  ASSERT_EQ(pclEnsemble->nGetNbElement(), 1);
  EXPECT_EQ((*pclEnsemble)[0], m_vm->tabGetThread()[0]);
  bool bFini = false;
  EXPECT_TRUE(m_vm->bArreteThread(L"methode", 500, bFini, m_vm->pclGetErreur()));
  EXPECT_TRUE(bFini);
  EXPECT_EQ(pclEnsemble->nGetNbElement(), 0);
  EXPECT_TRUE(CCompteThreadSysteme::s_bAttendFin(60000));  // the system thread leaves
}

TEST_F(vmAppelInstance, AnInstanceBeingDestroyedRunsNothingAndGives2416WithItsClass) {
  ChargeCode(kID_ALPHA, 0x70010);
  CManipuleInstance clInstance;
  Instance(m_pclAlpha, clInstance);
  clInstance.pclGetInstance()->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  Empile(5);
  Empile(6);
  CInfoProchainAppel clInfo;
  CCodeAExecuter clCode;
  clCode.nIdElement = kID_ALPHA;
  clCode.nTraitement = 0x70010;
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_vm->bExecuteCodeTraitement_AddRefRelease(clInfo, clCode, clInstance.pclGetInstance(), nullptr,
                                                          nullptr, 2, 0, &clErreur, nullptr));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_INSTANCE_REQUISE);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"<Alpha>"), std::wstring::npos);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(vmAppelInstance, TheFrameRunsWithTheInstanceContextUnlessAnotherThreadOwnsIt) {
  test::CFakeContexteQB clQB;
  clQB.m_pstModule = &gstMyModuleInfo0;
  CThread clAutre;
  clAutre.m_idThread = std::thread::id();  // no running thread: never the calling one
  CManipuleInstance clInstance;
  Instance(m_pclAlpha, clInstance);
  _CXErrorModule0 clErreur;
  clQB.m_pclThread = &clAutre;
  ASSERT_TRUE(clInstance.pclGetInstance()->bCreeContexteQB(&clQB, CopieContexteQB::MODE_1, m_vm.pcl(), &clErreur));
  test::CTraitementTest clCode(600, {0x0B});
  EXPECT_FALSE(m_vm->__bBeforeRun(&clInstance, clCode.pclFrame(), 0, 0));
  EXPECT_EQ(nErreur(), ERR_VM_CONTEXTE_QB_INSTANCE);
  m_vm->__AfterRun();
  m_vm->pclGetErreur()->RAZ();
  // Owned by no thread (or by this one), the instance's context is taken.
  CManipuleInstance clLibre;
  Instance(m_pclAlpha, clLibre);
  clQB.m_pclThread = nullptr;
  ASSERT_TRUE(clLibre.pclGetInstance()->bCreeContexteQB(&clQB, CopieContexteQB::MODE_1, m_vm.pcl(), &clErreur));
  EXPECT_TRUE(m_vm->__bBeforeRun(&clLibre, clCode.pclFrame(), 0, 0));
  EXPECT_EQ(m_vm->pclGetCodeExec()->m_clInstance.pclGetInstance(), clLibre.pclGetInstance());
  m_vm->__AfterRun();
}

TEST_F(vmAppelInstance, TheDatabaseContextOfAnInstanceIsMadeOnlyWhenItsClassAsks) {
  CManipuleInstance clInstance;
  Instance(m_pclAlpha, clInstance);
  EXPECT_TRUE(m_vm->__bInitInstance(&clInstance));
  EXPECT_TRUE(m_vm->__bInitInstance(nullptr));
  m_pclAlpha->clAttributs().AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(4));
  // The machine may not have a database context here (none can be made).
  EXPECT_FALSE(m_vm->__bInitInstance(&clInstance));
  EXPECT_EQ(nErreur(), ERR_VM_CONTEXTE_QB);
  m_vm->pclGetErreur()->RAZ();
  m_pclAlpha->clAttributs().Libere();
}

TEST_F(vmAppelInstance, AutomaticProceduresAreHandedToTheDeferredCalls) {
  CCodeInfo* pclInfo = pclChargeNotee("AUTO", 0x700, 2);
  ASSERT_NE(pclInfo, nullptr);
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  // Queued after the current treatment (none runs: the machine's own list):
  // the call block goes, nothing runs until the list is drained, then the
  // procedure runs with the parameters of the call.
  pclInfo->m_dwFlags = CVM::kAUTOMATISME_FIN_TRAITEMENT;
  EmpileAppel(m_vm.pcl(), 2);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 2, 0, 0), RESULTATCODE_EXECUTE);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_TRUE(m_tabAppels.empty());
  EXPECT_TRUE(m_vm->bExecuteTraitementDiffere(0)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_tabAppels, (std::vector<std::vector<i32>>{{0, 1}}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Refused by the deferred calls (an expression cannot wait): a failure,
  // the block gone, nothing queued.
  m_tabAppels.clear();
  EmpileAppel(m_vm.pcl(), 2);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 2, 1, CVM::kAPPEL_EXPRESSION), RESULTATCODE_ECHEC);
  EXPECT_EQ(nErreur(), ERR_VM_AUTOMATISME_EXPRESSION);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->pclGetErreur()->RAZ();
  EXPECT_TRUE(m_vm->bExecuteTraitementDiffere(2));
  EXPECT_TRUE(m_tabAppels.empty());
  // Handed back to run now (a main-thread procedure on the main thread).
  pclInfo->m_dwFlags = CVM::kAUTOMATISME_THREAD_PRINCIPAL;
  EmpileAppel(m_vm.pcl(), 2);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 2, 0, 0), RESULTATCODE_EXECUTE)
      << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_tabAppels, (std::vector<std::vector<i32>>{{0, 1}}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // The process-wide filter turns the automatic behaviour off: the call runs
  // where it is made.
  m_tabAppels.clear();
  pclInfo->m_dwFlags = CVM::kAUTOMATISME_FIN_TRAITEMENT;
  const int nFiltre = CVM::ms_nFiltreAutomatisme;
  CVM::ms_nFiltreAutomatisme = ~static_cast<int>(CVM::kAUTOMATISME_FIN_TRAITEMENT);
  EmpileAppel(m_vm.pcl(), 2);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 2, 0, 0), RESULTATCODE_EXECUTE);
  EXPECT_EQ(m_tabAppels, (std::vector<std::vector<i32>>{{0, 1}}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  CVM::ms_nFiltreAutomatisme = nFiltre;
  pclInfo->m_dwFlags = 0;
}

TEST_F(vmAppelInstance, NothingRunsByIdentifierWhileTheThreadIsBeingStopped) {
  ChargeCode(0x800, 0x10001);
  m_env.m_clThread.m_nEtatExecution = 2;
  Empile(1);
  Empile(2);
  signed char bExecute = 1;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->vbExecuteCode(0x800, 0x10001, &clErreur, 2, &bExecute));
  EXPECT_EQ(bExecute, 0);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_env.m_clThread.m_nEtatExecution = 0;
}

class CSurchargeTest final : public ISurchargeTraitement {
 public:
  CGeneriqueProcedure* vpclGetTraitement(unsigned int nTraitement, signed char) override {
    m_nDemande = nTraitement;
    return m_pclProcedure;
  }
  CGeneriqueProcedure* m_pclProcedure = nullptr;
  unsigned int m_nDemande = 0;
};

TEST_F(vmAppelInstance, ARedefinitionRunsInPlaceOfATreatmentWithoutCode) {
  CObjetProcedure* pclProcedure = pclProcedureNotee("REDEFINIE", 0x1500, 2);
  ASSERT_NE(pclProcedure, nullptr);
  CSurchargeTest clSurcharge;
  clSurcharge.m_pclProcedure = pclProcedure;
  Empile(7);
  Empile(8);
  signed char bExecute = 0;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->vbExecuteCode(0x900, 0x180004, &clSurcharge, &clErreur, 2, &bExecute));
  EXPECT_EQ(clSurcharge.m_nDemande, 0x180004u);
  EXPECT_EQ(m_tabAppels, (std::vector<std::vector<i32>>{{7, 8}}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  pclProcedure->Release();
}

TEST_F(vmAppelInstance, AnElementsCodeRunsOnTheNearestParentMachineOfThatElement) {
  test::CFakeObjetAPCode clFenetre(L"FEN_A", nullptr);
  test::CFakeObjetAPCode clAutre(L"FEN_B", nullptr);
  CThread clThread;
  CVMTenue vmFille(CVM::s_pclCreeVM_Thread(m_vm.pcl(), &clThread));
  ASSERT_EQ(vmFille->pclGetVMParent(), m_vm.pcl());
  m_vm->SetObjetElement(&clFenetre);
  vmFille->SetObjetElement(&clAutre);
  CCodeInfo* pclA = m_clBloc.pclCreeTraitement(0xA00, 0x10000, L"P", L"fen_a", nullptr);
  CCodeInfo* pclB = m_clBloc.pclCreeTraitement(0xB00, 0x10000, L"P", L"FEN_B", nullptr);
  // Without the option, the machine of the context answers.
  EXPECT_EQ(vmFille->__pclGetVMTraitement(pclA), vmFille->vpclGetVMContexte());
  vmFille->SetOptionDeclaration(0x1);
  EXPECT_EQ(vmFille->__pclGetVMTraitement(pclA), m_vm.pcl());  // case ignored
  EXPECT_EQ(vmFille->__pclGetVMTraitement(pclB), vmFille.pcl());
  m_vm->SetObjetElement(nullptr);
  vmFille->SetObjetElement(nullptr);
}

// An interface object whose code runs on a given machine.
class CObjetAvecVM final : public test::CFakeObjetAPCode {
 public:
  CObjetAvecVM(const wchar_t* pszNom, CVM* pclVM) : CFakeObjetAPCode(pszNom, nullptr), m_pclVM(pclVM) {}
  IVM* vpiGetVM() override { return m_pclVM; }
  CVM* m_pclVM;
};

TEST_F(vmAppelInstance, ALocalProcedureOfAnInterfaceObject) {
  CCodeInfo* pclInfo = m_clBloc.pclCreeTraitement(0xC00, 0x10000, L"LOCALE", L"FEN", nullptr);
  Empile(99);  // the caller's own slot stays
  // An object without machine.
  test::CFakeObjetAPCode clSans(L"FEN", nullptr);
  EmpileAppel(m_vm.pcl(), 2);
  EXPECT_FALSE(m_vm->__bAppelProcedureObjetIHM(&clSans, pclInfo, 1, 0, 0));
  EXPECT_EQ(nErreur(), ERR_VM_FENETRE_SANS_VM);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetDebugMessage()).find(
                L"Impossible de retrouver le contexte VM de la fenetre"),
            std::wstring::npos);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  m_vm->pclGetErreur()->RAZ();
  // On the object's machine: without code, a statement does nothing.
  CObjetAvecVM clObjet(L"FEN", m_vm.pcl());
  EmpileAppel(m_vm.pcl(), 3);
  EXPECT_TRUE(m_vm->__bAppelProcedureObjetIHM(&clObjet, pclInfo, 1, 0, 0)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 99);
  EXPECT_EQ(m_vm->nGetNbReference(), 1);
}

// A count the stack does not hold, handed to the roads that read the block
// under the count and pop it (an automatic procedure, the deferred calls,
// a procedure of another machine, the run on a context, an interface
// object's procedure unprepared), is damaged code: the call fails with the
// machine's error for it, the block stays as it was (the caller pops it)
// and nothing below the base is read or written.
TEST_F(vmAppelInstance, ACountTheStackDoesNotHoldIsDamagedCodeOnEveryRoadThatPopsTheBlock) {
  CCodeInfo* pclAuto = pclChargeNotee("AUTO", 0x700, 2);
  ASSERT_NE(pclAuto, nullptr);
  CCodeInfo* pclSansCode = m_clBloc.pclCreeTraitement(0xC00, 0x10000, L"LOCALE", L"FEN", nullptr);
  CObjetAvecVM clObjet(L"FEN", m_vm.pcl());
  CVM* const pclVM = m_vm.pcl();
  enum ERoute { AUTOMATIQUE, DIFFEREE, COMPOSANT, CONTEXTE, OBJET_IHM };
  for (const ERoute eRoute : {AUTOMATIQUE, DIFFEREE, COMPOSANT, CONTEXTE, OBJET_IHM}) {
    // One slot more than the stack holds, far more, the largest, negative.
    for (const i64 nEcart : {i64{1}, i64{100000}, i64{0x7FFFFFFF}, i64{-1}, i64{-0x7FFFFFFF - 1}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(eRoute)) + " " + std::to_string(nEcart));
      Empile(99);  // the caller's own slot
      EmpileAppel(pclVM, 2);
      // A count past what lies above the base (its own slot, the return
      // slot, two parameters and the caller's slot), or a plain one.
      const int n = nEcart == 1 ? pclVM->nGetNbNiveaux() - 1 : static_cast<int>(nEcart);
      pclVM->pclGetNiveau(1)->Ecrit<i32>(n);
      const int nNiveaux = pclVM->nGetNbNiveaux();
      CCodeAExecuter clCode;
      clCode.pclInfo = pclAuto;
      pclAuto->m_dwFlags = CVM::kAUTOMATISME_FIN_TRAITEMENT;
      bool bEchec = false;
      switch (eRoute) {
        case AUTOMATIQUE:
          bEchec = pclVM->__eAppelProcedureUtilisateur(nullptr, clCode, n, 0, 0) == RESULTATCODE_ECHEC;
          break;
        case DIFFEREE:
          bEchec = pclVM->__nAppelProcedureDifferee(nullptr, pclAuto, n, 0, nullptr) == 0;
          break;
        case COMPOSANT:
          bEchec = pclVM->__eAppelProcedureComposant(pclVM, nullptr, pclSansCode, n, nullptr, 0, 0) ==
                   RESULTATCODE_ECHEC;
          break;
        case CONTEXTE:
          bEchec = pclVM->__eAppelProcedureContexte(nullptr, pclVM, pclSansCode, n, nullptr, 0, 0,
                                                    pclVM->pclGetSommetPile() - 1,
                                                    pclVM->pclGetContexteExecution()) == RESULTATCODE_ECHEC;
          break;
        case OBJET_IHM:
          bEchec = !pclVM->__bAppelProcedureObjetIHM(&clObjet, pclSansCode, 0, 0, 0);
          break;
      }
      pclAuto->m_dwFlags = 0;
      EXPECT_TRUE(bEchec);
      EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
      const wchar_t* psz = pclVM->pclGetErreur()->pszGetDebugMessage();
      const std::wstring s = psz != nullptr ? psz : L"";
      EXPECT_NE(s.find(L"UEL = " + std::to_wstring(XCodeHorsLimite::kLIEU_PILE_SOUS_BASE)), std::wstring::npos);
      EXPECT_EQ(pclVM->nGetNbNiveaux(), nNiveaux);
      EXPECT_EQ(pclVM->pclGetNiveau(1)->Lit<i32>(), n);
      for (int i = 1; i <= CVM::kNB_NIVEAU_GARDE; ++i) EXPECT_EQ(pclVM->pclGetDebutPile()[-i].wGetType(), 0) << i;
      EXPECT_TRUE(m_tabAppels.empty());
      EXPECT_TRUE(pclVM->bExecuteTraitementDiffere(2));
      EXPECT_TRUE(m_tabAppels.empty());
      pclVM->DepileVersNiveau(0);
      pclVM->pclGetErreur()->RAZ();
    }
  }
}

TEST_F(vmAppelInstance, ProcedureValuesByName) {
  m_clBloc.pclCreeTraitement(0xD00, 0x10000, L"CONNUE", L"", nullptr);
  _CXErrorModule0 clErreur;
  // Unknown: nothing, or an empty value with a warning.
  EXPECT_EQ(m_vm->pclChercheProcedure(L"INCONNUE", 10, 1, &clErreur), nullptr);
  CObjetProcedure* pclVide = m_vm->pclChercheProcedure(L"INCONNUE", 10, 0, &clErreur);
  ASSERT_NE(pclVide, nullptr);
  EXPECT_FALSE(pclVide->bEstValide());
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  // Known: one procedure, the error cleared.
  CObjetProcedure* pclConnue = m_vm->pclChercheProcedure(L"CONNUE", 8, 0, &clErreur);
  ASSERT_NE(pclConnue, nullptr);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  ASSERT_EQ(pclConnue->nGetNbTraitement(), 1);
  CDelegue* pclUnique = pclConnue->pclGetTraitementUnique(nullptr);
  ASSERT_NE(pclUnique, nullptr);
  EXPECT_EQ(pclUnique->m_nIdElement, 0xD00u);

  // A name that points into a slot holding the value designates it.
  for (CObjetProcedure* pcl : {pclConnue, pclVide}) {
    CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
    pclNiveau->SetTypeSimple(CVM::kTYPE_PROCEDURE, false);
    pclNiveau->SetPointeur(pcl);
  }
  const auto* pszDansConnue = reinterpret_cast<const wchar_t*>(m_vm->pclGetNiveau(2)->pbyGetValeur() + 16);
  const auto* pszDansVide = reinterpret_cast<const wchar_t*>(m_vm->pclGetNiveau(1)->pbyGetValeur() + 16);
  CDelegue* pclDelegue = nullptr;
  EXPECT_EQ(m_vm->__eGetAppelMethodeUniqueParametre(L"CONNUE", pclDelegue, &clErreur), 0);
  EXPECT_EQ(m_vm->__eGetAppelMethodeUniqueParametre(pszDansConnue, pclDelegue, &clErreur), 1);
  EXPECT_EQ(pclDelegue, pclUnique);
  EXPECT_EQ(m_vm->__eGetAppelMethodeUniqueParametre(pszDansVide, pclDelegue, &clErreur), 2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_UNIQUE);
  EXPECT_EQ(pclDelegue, pclUnique);  // kept when the value holds none
  pclDelegue->Release();
  // The value called as a statement: the procedure has no code, the block goes.
  pclConnue->AddRef();
  EmpileAppel(m_vm.pcl(), 2);
  EXPECT_TRUE(m_vm->__bAppelleFoncteur(pclConnue, 0)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 2);
  m_vm->bDepileNiveau(2);
  pclConnue->LibereReference(m_vm.pcl());
  pclConnue->LibereReference(m_vm.pcl());
  pclVide->LibereReference(m_vm.pcl());
}

TEST_F(vmAppelInstance, ErrorsCarryTheCallStackAsText) {
  test::CTraitementTest clCode(600, {0x0B});
  auto Pile = [&]() {
    _CXErrorModule0 clErreur;
    m_vm->CompleteInfoErreur(&clErreur);
    const void* p = nullptr;
    EXPECT_TRUE(clErreur.bGetInfo(CXError::EIT_PILEKL, &p));
    return std::wstring(p != nullptr ? static_cast<const wchar_t*>(p) : L"");
  };
  auto NbLignes = [](const std::wstring& s) {
    if (s.empty()) return 0;
    int n = 1;
    for (std::size_t i = s.find(L"\r\n"); i != std::wstring::npos; i = s.find(L"\r\n", i + 2)) ++n;
    return n;
  };
  EXPECT_EQ(Pile(), L"");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, clCode.pclFrame(), 0, 0));
  const std::wstring s3 = Pile();
  EXPECT_EQ(NbLignes(s3), 3) << s3;
  EXPECT_NE(s3.substr(0, 2), L"\r\n");
  // Past 40 frames: the 20 innermost, "...", the 20 outermost.
  for (int i = 3; i < 45; ++i) ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, clCode.pclFrame(), 0, 0));
  const std::wstring s45 = Pile();
  EXPECT_EQ(NbLignes(s45), 41);
  EXPECT_NE(s45.find(L"\r\n...\r\n"), std::wstring::npos);
  for (int i = 0; i < 45; ++i) m_vm->__AfterRun();
  EXPECT_EQ(Pile(), L"");
}

TEST_F(vmAppelInstance, DisplayAndEndChoicesAreRefusedToProduct30) {
  test::CTraitementTest clCode(600, {0x0B});
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, clCode.pclFrame(), 0, 0));
  const int nProduit = CInformationDLL::ms_nCodeProduitExecution;
  CInformationDLL::ms_nCodeProduitExecution = 30;
  for (u32 nCode = 0x202; nCode <= 0x205; ++nCode) {
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(m_vm->bErreurChangeParametre(static_cast<int>(nCode), nullptr, L"", &clErreur)) << nCode;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_ACTION_PRODUIT);
  }
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->bErreurChangeParametre(static_cast<int>(CActionErreur::kACTION_QUITTE), nullptr, L"", &clErreur));
  m_vm->ErreurRestaureParametre();
  CInformationDLL::ms_nCodeProduitExecution = 11;
  EXPECT_TRUE(m_vm->bErreurChangeParametre(0x203, nullptr, L"", &clErreur));
  m_vm->ErreurRestaureParametre();
  CInformationDLL::ms_nCodeProduitExecution = nProduit;
  m_vm->__AfterRun();
}

TEST_F(vmAppelInstance, ExecuteMethodNeedsAClassInstance) {
  Empile(3);  // the object slot: an integer
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_vm->bFonctionExecuteMethode(m_vm->pclGetNiveau(1), L"m", 0, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"<m>"), std::wstring::npos);
  m_vm->bDepileNiveau(1);
  // On an instance, the method of its own class runs (here without code).
  CManipuleInstance clBeta;
  Instance(m_pclBeta, clBeta);
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);  // the return slot
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  m_vm->pclEmpileNiveau()->EmpileObjetUtilisateur(clBeta);
  Empile(4);  // one parameter
  EXPECT_TRUE(m_vm->bFonctionExecuteMethode(m_vm->pclGetNiveau(2), L"m", 1, &clErreur))
      << clErreur.pszGetUserMessage();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 4);
  m_vm->bDepileNiveau(4);
}

TEST_F(vmAppelInstance, AProcedureRunOnTheMainThread) {
  m_clBloc.pclCreeTraitement(0xE00, 0x10000, L"PRINCIPALE", L"", nullptr);
  // On the main thread: run here.
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);  // the return slot
  m_vm->__bPushStr(L"PRINCIPALE");
  Empile(1);
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->bExecuteThreadPrincipal(L"PRINCIPALE", 1, &clErreur)) << clErreur.pszGetUserMessage();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 3);
  // From a worker: handed to the main thread, which runs it and wakes it.
  bool bResultat = false;
  std::thread clWorker([&]() {
    _CXErrorModule0 clErreurWorker;
    bResultat = m_vm->bExecuteThreadPrincipal(L"PRINCIPALE", 1, &clErreurWorker);
  });
  void* pAction = nullptr;
  while ((pAction = m_env.m_clMain.m_pActionEnAttente.exchange(nullptr)) == nullptr) std::this_thread::yield();
  EXPECT_EQ(m_env.m_clMain.m_nActionEnAttente.load(), CMainVM::kACTION_CROSS_THREAD);
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, pAction);
  clWorker.join();
  EXPECT_TRUE(bResultat);
  m_vm->bDepileNiveau(3);
}

TEST_F(vmAppelInstance, AWorkerWaitingForTheMainThreadIsFreedWhenTheProjectEnds) {
  m_clBloc.pclCreeTraitement(0xE00, 0x10000, L"PRINCIPALE", L"", nullptr);
  m_env.m_clMain.m_nEtatProjet = CMainVM::kPROJET_FIN;
  bool bResultat = true;
  unsigned int nErreurWorker = 0;
  std::thread clWorker([&]() {
    _CXErrorModule0 clErreurWorker;
    bResultat = m_vm->bExecuteThreadPrincipal(L"PRINCIPALE", 0, &clErreurWorker);
    nErreurWorker = clErreurWorker.nGetUserErrorCode();
  });
  clWorker.join();  // never run by the main thread: the wait ends by itself
  EXPECT_FALSE(bResultat);
  EXPECT_EQ(nErreurWorker, ERR_VM_FIN_PROJET_ATTENTE);
  // The action still posted, run once the worker has gone: its request
  // was given up, and nothing runs.
  void* pAction = m_env.m_clMain.m_pActionEnAttente.exchange(nullptr);
  EXPECT_NE(pAction, nullptr);
  const int nNiveaux = m_vm->nGetNbNiveaux();
  CVM::s_ActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, pAction);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  m_env.m_clMain.m_nEtatProjet = CMainVM::kPROJET_DEMARRE;
}

// A database context a timer lends to its runs: its references counted.
class CContexteTimerTest final : public CExecContexteQB {
 public:
  CContexteQB* vpclGetContexteQB() override { return nullptr; }
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  int m_nRef = 0;
};

// A procedure value that records the machine's current database context.
class CProcedureContexte final : public CGeneriqueProcedure {
 public:
  void AddRef() override {}
  void Release() override {}
  int veExecuteInterne(CSLevel*, int, CSLevel*, IObjetAPCode*, IObjetAPCode*, unsigned int, CVM* pclVM) override {
    m_pclContexte = pclVM->pclGetContexteQB();
    return RESULTATCODE_EXECUTE;
  }
  CExecContexteQB* m_pclContexte = nullptr;
};

TEST_F(vmAppelInstance, ATimersRunTakesItsRepetitionsAndItsDatabaseContext) {
  CContexteTimerTest clContexte;
  CInfoTimer clTimer(0);
  CChercheTraitementInterne clRecherche(m_vm.pcl(), L"T");
  m_clBloc.pclCreeTraitement(0x1300, 0x10000, L"T", L"", nullptr);
  ASSERT_TRUE(m_vm->__bChercheTraitement(&clRecherche, nullptr));
  CDelegue* pclDelegue = m_vm->pclConstruitDelegue(clRecherche, 2);
  ASSERT_NE(dynamic_cast<CDelegueTraitementDiffere*>(pclDelegue), nullptr);
  static_cast<CDelegueTraitementDiffere*>(pclDelegue)->m_nNbRepetition = 3;
  clTimer.SetInfo(pclDelegue, 7, nullptr, nullptr);
  pclDelegue->Release();
  clTimer.m_pclContexteQB = &clContexte;
  CProcedureContexte clProcedure;
  CInfoProchainAppel clInfo;
  CCodeAExecuter clCode;
  clCode.nIdElement = 0x1300;
  clCode.nTraitement = 0x10000;
  EXPECT_EQ(m_vm->__eExecuteCode_AddRefRelease(clInfo, clCode, &clProcedure, nullptr, &clTimer, nullptr, nullptr,
                                               nullptr, 0, 0),
            RESULTATCODE_SANS_CODE);
  EXPECT_EQ(clProcedure.m_pclContexte, &clContexte);  // the timer's context during the run
  EXPECT_EQ(clContexte.m_nRef, 0);                    // held for the run only
  EXPECT_EQ(m_vm->pclGetContexteQB(), nullptr);       // the machine's own afterwards
}

// A control whose treatments are compiled under an identifier and may be
// redefined.
class CChampTest final : public test::CFakeObjetAPCode {
 public:
  CChampTest(const wchar_t* pszNom, CVM* pclVM) : CFakeObjetAPCode(pszNom, nullptr), m_pclVM(pclVM) {}
  IVM* vpiGetVM() override { return m_pclVM; }
  unsigned long long vqwGetIdCode() override { return 0xF00; }
  ISurchargeTraitement* vpiGetSurchargeTraitement() override { return &m_clSurcharge; }
  CVM* m_pclVM;
  CSurchargeTest m_clSurcharge;
};

TEST_F(vmAppelInstance, EventsOfControls) {
  CChampTest clChamp(L"BTN", m_vm.pcl());
  // Neither code nor redefinition: nothing runs, a success.
  EXPECT_TRUE(m_vm->__bFonctionExecute(&clChamp, 0x10002, nullptr, 0, nullptr, 0));
  // A redefinition runs with the parameters given.
  CObjetProcedure* pclProcedure = pclProcedureNotee("REDEFINIE", 0x1500, 1);
  ASSERT_NE(pclProcedure, nullptr);
  clChamp.m_clSurcharge.m_pclProcedure = pclProcedure;
  Empile(41);
  EXPECT_TRUE(m_vm->__bFonctionExecute(&clChamp, 0x10002, m_vm->pclGetNiveau(1), 1, nullptr, 0))
      << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_tabAppels, (std::vector<std::vector<i32>>{{41}}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  m_vm->bDepileNiveau(1);
  pclProcedure->Release();
  clChamp.m_clSurcharge.m_pclProcedure = nullptr;
  // A treatment name the control does not know.
  EXPECT_FALSE(m_vm->__bExecuteTraitementChamp(&clChamp, L"XYZ", 0));
  EXPECT_EQ(nErreur(), ERR_VM_TRAITEMENT_CHAMP_INCONNU);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"<XYZ>"), std::wstring::npos);
  m_vm->pclGetErreur()->RAZ();
  // A control that cannot be found by name.
  EXPECT_FALSE(m_vm->__bFonctionExecute(L"INCONNU", 0x10002, nullptr, 0, nullptr, 0));
  EXPECT_EQ(nErreur(), 1017u);
  m_vm->pclGetErreur()->RAZ();
}

TEST_F(vmAppelInstance, TheOlderExecuteFormOfElementsAndProcedures) {
  m_clBloc.pclCreeTraitement(0x1100, 0x10000, L"LOCALE", L"FEN", nullptr);
  m_clBloc.pclCreeTraitement(0x1200, 0x10000, L"FEN_P", L"", nullptr);
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);  // the return slot
  m_vm->__bPushStr(L"name");
  // The local procedure of a window that is not open: its machine cannot be
  // found (the element is not of the project level).
  EXPECT_FALSE(m_vm->bFonctionExecute55(L"FEN..LOCALE", 0));
  EXPECT_EQ(nErreur(), ERR_VM_TRAITEMENT_INTROUVABLE);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetDebugMessage()).find(L"contexte VM de l'objet parent : FEN"),
            std::wstring::npos);
  m_vm->pclGetErreur()->RAZ();
  EXPECT_TRUE(m_vm->bFonctionExecute55(L"FEN_P", 0));
  EXPECT_TRUE(m_vm->bFonctionExecute55(L"FEN_P.Procedure", 0)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_FALSE(m_vm->bFonctionExecute55(L"INCONNUE", 0));
  m_vm->pclGetErreur()->RAZ();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 2);
  m_vm->bDepileNiveau(2);
}

TEST_F(vmAppelInstance, APreparedCallBlockHasItsMultipleValuesExpanded) {
  CCodeInfo* pclInfo = m_clBloc.pclCreeTraitement(0x1400, 0x10000, L"MULTI", L"", nullptr);
  Empile(99);                                          // the caller's own slot
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);    // the return slot
  for (i32 n : {1, 2, 3}) Empile(n);
  m_vm->__CompacteMultiple(3, CSLevel::kTYPE_MULTI_VALEUR);  // one parameter holding three values
  Empile(4);
  Empile(2);  // the count
  const CCodeInfo* pcl = pclInfo;
  bool bModifie = false;
  int n = 0;
  ASSERT_TRUE(m_vm->__bPrepareParametreProcedure(pcl, bModifie, n));
  EXPECT_TRUE(bModifie);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m_vm->pclGetNiveau(5 - i)->Lit<i32>(), i + 1);
  // Called as a statement, the procedure without code takes the whole block.
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateur(nullptr, pclInfo, 1, 0, 0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 99);
  m_vm->bDepileNiveau(1);
}

}  // namespace
}  // namespace vj
