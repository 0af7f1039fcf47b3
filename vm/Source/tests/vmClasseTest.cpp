// The machine's side of classes, on classes written for the fixture
// assembler and loaded by the machine's class loader: the constructors of a
// class level (its own, a base's, a syntax given or chosen from the stack),
// the walk of destructors over a class, its members and its bases, and the
// accessors of a class's properties.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/ArretAutreThread.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CManipuleInstanceClasse.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/objects/CTNomStandard.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// What the classes' code ran, in order (opcode 0x4C: the top slot's
// integer, popped).
std::vector<i64> gtabMarques;
void Marque(CVM* pclVM) {
  CSLevel* pcl = pclVM->pclGetNiveau(1);
  gtabMarques.push_back(pcl->wGetTypeMasque() == 9 ? pcl->Lit<i64>() : pcl->Lit<i32>());
  pclVM->bDepileNiveau(1);
}

// The classes of these tests, written for the fixture assembler:
// - for destructors: Dd : B1, B2; B1 : A; B2 : SansDestructeur; and
//   SansDestructeur : A2. Each level but SansDestructeur has a destructor
//   marking its number (Dd 1, B1 2, A 3, B2 4, A2 5) and a member T of a
//   witness class whose destructor marks its own (11 to 14, 15 for A2);
// - for constructors: D : Sans, B; D's constructor has two syntaxes (one
//   parameter marked, or two marked summed), B's marks 1000, Sans has none.
// Lire (object 0x94) is a read accessor that answers 7.
constexpr const char* kCLASSES = R"(
.bloc version=8
.classe TD code=0xC1
.destructeur
.classe TB1 code=0xC2
.destructeur
.classe TA code=0xC3
.destructeur
.classe TB2 code=0xC4
.destructeur
.classe TA2 code=0xC5
.destructeur
.classe A code=0x92
.membre T 37 classe=TA
.destructeur
.classe A2 code=0x98
.membre T 37 classe=TA2
.destructeur
.classe SansDestructeur code=0x97
.base A2
.classe B1 code=0x91
.base A
.membre T 37 classe=TB1
.destructeur
.classe B2 code=0x93
.base SansDestructeur
.membre T 37 classe=TB2
.destructeur
.classe Dd code=0x90
.base B1
.base B2
.membre T 37 classe=TD
.destructeur
.classe Sans code=0x99
.membre N I4
.classe B code=0x96
.membre N I4
.constructeur
.classe D code=0x95
.base Sans
.base B
.constructeur surcharge=0x95:0x90000 surcharge=0x95:0x90001
.traitement DetruitDd objet=0x90 code=0xA0000
    PushInt 1
    .octets 4C
    Leave
.traitement DetruitB1 objet=0x91 code=0xA0000
    PushInt 2
    .octets 4C
    Leave
.traitement DetruitA objet=0x92 code=0xA0000
    PushInt 3
    .octets 4C
    Leave
.traitement DetruitB2 objet=0x93 code=0xA0000
    PushInt 4
    .octets 4C
    Leave
.traitement DetruitA2 objet=0x98 code=0xA0000
    PushInt 5
    .octets 4C
    Leave
.traitement DetruitTD objet=0xC1 code=0xA0000
    PushInt 11
    .octets 4C
    Leave
.traitement DetruitTB1 objet=0xC2 code=0xA0000
    PushInt 12
    .octets 4C
    Leave
.traitement DetruitTA objet=0xC3 code=0xA0000
    PushInt 13
    .octets 4C
    Leave
.traitement DetruitTB2 objet=0xC4 code=0xA0000
    PushInt 14
    .octets 4C
    Leave
.traitement DetruitTA2 objet=0xC5 code=0xA0000
    PushInt 15
    .octets 4C
    Leave
.traitement Lire objet=0x94 code=1966080
    PushInt 7
    Return
.traitement D1 objet=0x95 code=0x90000
.parametre a I4
    PushVarLocI4 a
    .octets 4C
    Leave
.traitement D2 objet=0x95 code=0x90001
.parametre a I4
.parametre b I4
    PushVarLocI4 a
    PushVarLocI4 b
    AddI4
    .octets 4C
    Leave
.traitement B objet=0x96 code=0x90000
    PushInt 1000
    .octets 4C
    Leave
)";

class Classe : public ::testing::Test {
 protected:
  void SetUp() override {
    gtabMarques.clear();
    ASSERT_TRUE(m_clClasses.bCharge(kCLASSES, m_vm.pcl())) << m_clClasses.sErreur();
  }
  CKLClass* pclClasse(const wchar_t* pszNom) {
    CKLClass* pcl = m_clClasses.pclClasse(pszNom);
    EXPECT_NE(pcl, nullptr) << pszNom;
    return pcl;
  }
  CCodeInfo* pclInfo(u64 nId, u32 nTraitement) {
    CInfoProchainAppel clInfo;
    return m_env.m_clContexte.vpclGetInfoTraitementMono(nId, nTraitement, clInfo, nullptr, nullptr);
  }
  // The machine's value services: class-typed members hold references.
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CEntreeRemplacee m_clMarque{gpTabInst_17_N, 0x4C, &Marque};
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
};

TEST_F(Classe, DestructorsRunDerivedItsMembersThenTheBasesDepthFirst) {
  CKLClass* pclD = pclClasse(L"Dd");
  CInstanceClasse* pclInstance = pclD->pclInitInstance(1, L"d", m_vm.pcl(), nullptr);
  ASSERT_NE(pclInstance, nullptr);
  // Each level's member T holds a witness: Dd's at 96 (after B1's 48 and
  // B2's 48), B1's at 24 (after A's), A's at 0, B2's at 72, A2's at 48.
  const struct {
    const wchar_t* pszTemoin;
    u32 nOffset;
  } tabTemoins[] = {{L"TD", 96}, {L"TB1", 24}, {L"TA", 0}, {L"TB2", 72}, {L"TA2", 48}};
  ASSERT_EQ(pclD->nGetTailleInstance(), 120);
  for (const auto& st : tabTemoins) {
    CKLClass* pclTemoin = pclClasse(st.pszTemoin);
    CInstanceClasse* pcl = pclTemoin->pclInitInstance(1, L"t", m_vm.pcl(), nullptr);
    ASSERT_TRUE(CKLClass::s_bReferenceInstanceAvecType(pclInstance->pbyGetMembres() + st.nOffset, pclTemoin,
                                                       pclInstance, pcl, nullptr, m_vm.pcl(), nullptr));
    CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());  // the member's reference alone holds it
  }
  const int nNiveaux = m_vm->nGetNbNiveaux();
  EXPECT_TRUE(m_vm->bExecuteDestructeur(pclInstance)) << m_vm->pclGetErreur()->pszGetDebugMessage();
  // A level without destructor ends its branch: neither its members nor
  // its bases (A2 and its witness stay).
  EXPECT_EQ(gtabMarques, (std::vector<i64>{1, 11, 2, 12, 3, 13, 4, 14}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  // A stopping mode: nothing runs.
  gtabMarques.clear();
  m_vm->SetModeExecution(MODEEXEC_FIN, false);
  EXPECT_TRUE(m_vm->bExecuteDestructeur(pclInstance));
  EXPECT_TRUE(gtabMarques.empty());
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  // The end of the instance runs its destructors again, and the end of its
  // member memory lets go of A2's witness.
  CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl());
  EXPECT_EQ(gtabMarques, (std::vector<i64>{1, 2, 3, 4, 15}));
  EXPECT_EQ(pclD->nGetNbInstance(), 0);
}

// An instruction that runs itself again until the run stops, saying that
// it runs.
std::atomic<bool> gbAttenteArret{false};
void InstAttenteArret(CVM* pclVM) {
  gbAttenteArret.store(true);
  --pclVM->pclGetCodeExec()->m_pbyCode;
  std::this_thread::yield();
}

// The thread of a machine stopped from another thread while a destructor
// runs: the stop stays after the destructor's run, which puts the mode
// before back only when no stop came.
TEST_F(Classe, AStopOfTheThreadDuringADestructorStaysAfterIt) {
  CKLClass* pclTA = pclClasse(L"TA");
  CInstanceClasse* pclInstance = pclTA->pclInitInstance(1, L"t", m_vm.pcl(), nullptr);
  ASSERT_NE(pclInstance, nullptr);
  {
    const test::CEntreeRemplacee clAttente(gpTabInst_17_N, 0x4C, &InstAttenteArret);
    test::CArretAutreThread clArret(m_env.m_clThread, m_vm.pcl(), gbAttenteArret);
    m_vm->bExecuteDestructeur(pclInstance);
    clArret.Join();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    EXPECT_FALSE(m_vm->bExecution());
  }
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl());
  EXPECT_EQ(pclTA->nGetNbInstance(), 0);
}

// A procedure's end ends its local class variables (CVariable::TermVar):
// the local's reference goes, and an instance that is held elsewhere lives
// on; the last reference then runs its destructor.
TEST_F(Classe, AProcedureEndReleasesItsLocalInstanceWithoutDestroyingItWhileItIsHeldElsewhere) {
  CKLClass* pclTA = pclClasse(L"TA");
  CInstanceClasse* pclInstance = pclTA->pclInitInstance(1, L"t", m_vm.pcl(), nullptr);
  ASSERT_NE(pclInstance, nullptr);
  alignas(8) unsigned char abyLocale[24] = {};
  alignas(8) unsigned char abyAilleurs[24] = {};
  for (unsigned char* pby : {abyLocale, abyAilleurs}) {
    ASSERT_TRUE(CKLClass::s_bReferenceInstanceAvecType(pby, pclTA, nullptr, pclInstance, nullptr, m_vm.pcl(), nullptr));
  }
  CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl());  // the two references alone hold it
  CTypeCommun clType(37);
  clType.SetTypeStructure(pclTA);
  CVariable* pclLocale = new CVariableSpecial(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE, clType,
                                              abyLocale, nullptr, nullptr);
  test::CTraitementTest clCode(600, {0x00});  // Leave
  test::CFrameTest* pclFrame = clCode.pclFrame();
  pclFrame->AjouteVariableLocale(pclLocale, false);
  CSLevel clResultat;
  EXPECT_TRUE(m_vm->bKLEExecute(pclFrame, nullptr, &clResultat, 0)) << m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_NE(pclLocale->dwGetFlags() & CVariable::kETAT_TERMINE, 0u);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(abyLocale), nullptr);
  EXPECT_TRUE(gtabMarques.empty());
  EXPECT_EQ(pclTA->nGetNbInstance(), 1);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(abyAilleurs), pclInstance);
  // The last holder lets go: the destructor runs, the instance goes.
  CMemoireKL::TermMemoire(abyAilleurs, clType, nullptr, 1, 0, m_vm.pcl());
  EXPECT_EQ(gtabMarques, (std::vector<i64>{13}));
  EXPECT_EQ(pclTA->nGetNbInstance(), 0);
  pclLocale->vRelease();
}

class Constructeur : public Classe {
 protected:
  void SetUp() override {
    Classe::SetUp();
    m_pclD = pclClasse(L"D");
    m_pclB = pclClasse(L"B");
    m_pclSans = pclClasse(L"Sans");
    ASSERT_NE(m_pclD->pclGetConstructeur(), nullptr);
    ASSERT_NE(m_pclD->pclGetConstructeur()->pclTabSyntaxe, nullptr);
    m_pclInstance = m_pclD->pclInitInstance(1, L"d", m_vm.pcl(), nullptr);
    ASSERT_NE(m_pclInstance, nullptr);
    gtabMarques.clear();
  }
  void TearDown() override {
    if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, m_vm.pcl());
  }
  // The call block: an empty return slot, the integers, their count.
  void Bloc(std::initializer_list<i32> tabParam) {
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (i32 n : tabParam) {
      CSLevel* pcl = m_vm->pclEmpileNiveau();
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(n);
    }
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(static_cast<i32>(tabParam.size()));
  }
  bool bConstruit(int nClasseBase, unsigned int nSyntaxe) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(m_pclInstance, m_pclD->pclGetManipulateur(), CManipuleInstance::kREFERENCE_AUCUNE);
    return m_vm->__bAppelConstructeur(&cl, nClasseBase, nSyntaxe);
  }
  CKLClass* m_pclD = nullptr;
  CKLClass* m_pclB = nullptr;
  CKLClass* m_pclSans = nullptr;
  CInstanceClasse* m_pclInstance = nullptr;
};

TEST_F(Constructeur, TheOverloadIsChosenFromTheStackOrGivenByTheCode) {
  const int nNiveaux = m_vm->nGetNbNiveaux();
  struct {
    std::initializer_list<i32> tabParam;
    unsigned int nSyntaxe;
    i64 nMarque;
  } const tabCas[] = {
      {{7}, 0xFFFFFFFFu, 7},      // one parameter: the first syntax
      {{7, 5}, 0xFFFFFFFFu, 12},  // two: the second
      {{3, 4}, 1, 7},             // the second syntax named by the code
      {{9}, 0, 9},
  };
  for (const auto& cas : tabCas) {
    gtabMarques.clear();
    Bloc(cas.tabParam);
    EXPECT_TRUE(bConstruit(-1, cas.nSyntaxe)) << cas.nSyntaxe << m_vm->pclGetErreur()->pszGetDebugMessage();
    EXPECT_EQ(gtabMarques, (std::vector<i64>{cas.nMarque})) << cas.nSyntaxe;
    m_vm->DepileVersNiveau(nNiveaux);
  }
  EXPECT_EQ(m_vm->nGetNbAppelImbrique(), 0);
}

TEST_F(Constructeur, ABaseClassByItsNumberRunsItsOwnConstructor) {
  const int nNiveaux = m_vm->nGetNbNiveaux();
  Bloc({});
  EXPECT_TRUE(bConstruit(1, 0xFFFFFFFFu)) << m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(gtabMarques, (std::vector<i64>{1000}));
  m_vm->DepileVersNiveau(nNiveaux);
  // A base without constructor, and a base the class lacks: refused with
  // a report that says why.
  Bloc({});
  EXPECT_FALSE(bConstruit(0, 0xFFFFFFFFu));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_METHODE_SANS_CODE));
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"Sans"), std::wstring::npos);
  m_vm->DepileVersNiveau(nNiveaux);
  Bloc({});
  EXPECT_FALSE(bConstruit(2, 0xFFFFFFFFu));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  m_vm->DepileVersNiveau(nNiveaux);
  EXPECT_TRUE(gtabMarques == (std::vector<i64>{1000}));
}

TEST_F(Constructeur, ANewInstanceIsConstructedAndAFailingConstructorFreesIt) {
  const int nNiveaux = m_vm->nGetNbNiveaux();
  // B's constructor runs on the new instance.
  Bloc({});
  CInstanceClasse* pcl = m_vm->pclAlloueInstanceClasse(m_pclB, 0xFFFFFFFFu);
  ASSERT_NE(pcl, nullptr) << m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(gtabMarques, (std::vector<i64>{1000}));
  EXPECT_EQ(pcl->pclGetClasse(), m_pclB);
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
  m_vm->DepileVersNiveau(nNiveaux);
  // A class without constructor: no instance is left (the sanitizer sees
  // none leak) and nothing is pushed.
  Bloc({});
  EXPECT_EQ(m_vm->pclAlloueInstanceClasse(m_pclSans, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_METHODE_SANS_CODE));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux + 2);
  m_vm->DepileVersNiveau(nNiveaux);
}

TEST_F(Constructeur, AnInstanceIsPreparedForAFrameUnlessItsDestructorStarted) {
  CManipuleInstanceClasse cl;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(cl.bPrepareInstance(nullptr, nullptr, &clErreur));
  EXPECT_FALSE(cl.bDesigne());
  ASSERT_TRUE(cl.bPrepareInstance(m_pclInstance, nullptr, &clErreur));
  EXPECT_EQ(cl.pclGetInstance(), m_pclInstance);
  m_pclInstance->SetEtat(CInstanceClasse::kETAT_DESTRUCTEUR);
  CManipuleInstanceClasse clApres;
  EXPECT_FALSE(clApres.bPrepareInstance(m_pclInstance, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INSTANCE_REQUISE));
  EXPECT_FALSE(clApres.bDesigne());
}

TEST_F(Constructeur, TheInstructionRunsTheConstructorOfTheRegister) {
  // The register filled as an object push leaves it: the constructor of
  // base 1 with the block the code pushed.
  CManipuleInstance& clRegistre = m_vm->clGetManipuleInstance();
  clRegistre._SetInstanceClasse(m_pclInstance, m_pclD->pclGetManipulateur(), CManipuleInstance::kREFERENCE_AUCUNE);
  test::CProgrammeAsm p(" PushVoid\n PushInt 0\n Constructor d:1\n PushInt 1\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(p.clResultat().Lit<i32>(), 1) << m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(gtabMarques, (std::vector<i64>{1000}));
}

TEST_F(Constructeur, TheOldObjectCreationRunsTheConstructorThenPushesTheInstance) {
  m_env.m_clContexte.m_tabClasses[L"D"] = m_pclD;
  gtabMarques.clear();
  {
    // The probe (opcode 0xFE of these versions) notes the top slot's type
    // and pops it.
    static u16 s_wType = 0;
    s_wType = 0;
    test::CEntreeRemplacee clSonde(gpGetTabInst(102), 0xFE, [](CVM* pclVM) {
      s_wType = pclVM->pclGetNiveau(1)->wGetTypeMasque();
      pclVM->bDepileNiveau(1);
    });
    test::CProgrammeAsm p(" PushVoid\n PushInt 7\n PushInt 1\n C07_NewObj a:\"D\"\n .octets FE\n PushInt 1\n Return",
                          102);
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << m_vm->pclGetErreur()->pszGetDebugMessage();
    EXPECT_EQ(p.clResultat().Lit<i32>(), 1);
    EXPECT_EQ(gtabMarques, (std::vector<i64>{7}));
    EXPECT_EQ(s_wType, 37);
  }
  // An unknown class: its report, no constructor run.
  gtabMarques.clear();
  test::CProgrammeAsm q(" PushVoid\n PushInt 0\n C07_NewObj a:\"Inconnue\"\n PushInt 1\n Return", 102);
  ASSERT_TRUE(q.bExecute(m_vm.pcl()));
  // The report goes to the thread's error once the statement stops.
  CXError& clThread = m_env.m_clThread.m_clErreur;
  CXError& clErreur = clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE));
  EXPECT_TRUE(gtabMarques.empty());
  m_env.m_clContexte.m_tabClasses.erase(L"D");
  clThread.RAZ();
  m_vm->RAZ();
}

TEST_F(Classe, AGetterWithoutSetterGives2424OnAssignment) {
  CCodeTraitement* pclGetter = nullptr;
  {
    CCodeInfo* pcl = pclInfo(0x94, 0x1E0000);
    ASSERT_NE(pcl, nullptr);
    _CXErrorModule0 clErreur;
    ASSERT_EQ(m_env.m_clContexte.pclGetBlocCode()->eGetCodeTraitement(pcl, pclGetter, false, &clErreur), 0);
  }
  // Reading works: the value is left in the return slot.
  const int nNiveaux = m_vm->nGetNbNiveaux();
  ASSERT_TRUE(m_vm->bAppelGetter(L"Prix", nullptr, nullptr, pclGetter->pclGetDescription(), 0))
      << m_vm->pclGetErreur()->pszGetDebugMessage();
  ASSERT_GT(m_vm->nGetNbNiveaux(), nNiveaux);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 7);
  m_vm->DepileVersNiveau(nNiveaux);
  // Assigning: no setter.
  CSLevel* pclValeur = m_vm->pclEmpileNiveau();
  pclValeur->SetTypeSimple(8, false);
  pclValeur->Ecrit<i32>(3);
  EXPECT_FALSE(m_vm->bAppelSetter(L"Prix", nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_SETTER_SANS_CODE));
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"Prix"), std::wstring::npos);
  m_vm->DepileVersNiveau(nNiveaux);
  EXPECT_FALSE(m_vm->bAppelGetter(L"Taille", nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_GETTER_SANS_CODE));
}

}  // namespace
}  // namespace vj
