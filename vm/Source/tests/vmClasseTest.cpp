// The machine's side of classes: the constructors of a class level (its
// own, a base's, a syntax given or chosen from the stack), the walk of
// destructors over a class and its bases, and the accessors of a class's
// properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CTNomStandard.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A class level that records the end of its members, with its destructor
// (none when null) and its direct bases.
class CClasseJournal final : public test::CFakeKLClass {
 public:
  CClasseJournal(const wchar_t* pszNom, std::vector<std::wstring>& tabJournal)
      : test::CFakeKLClass(pszNom), m_tabJournal(tabJournal) {
    m_pstModule = &gstMyModuleInfo0;
  }
  CCodeInfo* vpclGetInfoDestructeur() const override { return m_pclDestructeur; }
  int vnGetNbClasseBase() const override { return static_cast<int>(m_tabBases.size()); }
  CKLClass* vpclGetClasseBase(int i) const override { return m_tabBases[static_cast<std::size_t>(i)]; }
  bool vbDetruireMembre(CInstanceClasse*, CVM*) override {
    m_tabJournal.push_back(L"membres " + std::wstring(clGetNom().pszGet()));
    return true;
  }
  CCodeInfo* m_pclDestructeur = nullptr;
  std::vector<CKLClass*> m_tabBases;

 private:
  std::vector<std::wstring>& m_tabJournal;
};

class Classe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<u8> vBloc;
    assembleur::STErreurAsm stErreur;
    ASSERT_TRUE(assembleur::bAssembleBloc(
        ".bloc version=8\n"
        ".traitement D objet=0x90 code=1\n    Leave\n"
        ".traitement B1 objet=0x91 code=1\n    Leave\n"
        ".traitement A objet=0x92 code=1\n    Leave\n"
        ".traitement B2 objet=0x93 code=1\n    Leave\n"
        ".traitement Lire objet=0x94 code=1966080\n    PushInt 7\n    Return\n"
        // Constructors: each records its mark (opcode 0x4C in the test).
        ".traitement D1 objet=0x95 code=0x90000\n.parametre a I4\n    PushVarLocI4 a\n    .octets 4C\n    Leave\n"
        ".traitement D2 objet=0x95 code=0x90001\n.parametre a I4\n.parametre b I4\n"
        "    PushVarLocI4 a\n    PushVarLocI4 b\n    AddI4\n    .octets 4C\n    Leave\n"
        ".traitement B objet=0x96 code=0x90000\n    PushInt 1000\n    .octets 4C\n    Leave\n",
        vBloc, &stErreur))
        << stErreur.sMessage;
    CSimpleBuffer b;
    b.CopyBuffer(vBloc.data(), static_cast<unsigned long>(vBloc.size()));
    ASSERT_NE(m_env.m_clContexte.__pclChargeElement(&b, L"CLASSES", nullptr, false, nullptr), nullptr);
  }
  CCodeInfo* pclInfo(u64 nId, u32 nTraitement) {
    CInfoProchainAppel clInfo;
    return m_env.m_clContexte.vpclGetInfoTraitementMono(nId, nTraitement, clInfo, nullptr, nullptr);
  }
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  std::vector<std::wstring> m_tabJournal;
};

TEST_F(Classe, DestructorsRunDerivedItsMembersThenTheBasesDepthFirst) {
  auto* pclA = new CClasseJournal(L"A", m_tabJournal);
  auto* pclB1 = new CClasseJournal(L"B1", m_tabJournal);
  auto* pclB2 = new CClasseJournal(L"B2", m_tabJournal);
  auto* pclD = new CClasseJournal(L"D", m_tabJournal);
  auto* pclSans = new CClasseJournal(L"SansDestructeur", m_tabJournal);
  for (CClasseJournal* p : {pclA, pclB1, pclB2, pclD, pclSans}) p->AddRef();
  pclD->m_pclDestructeur = pclInfo(0x90, 1);
  pclB1->m_pclDestructeur = pclInfo(0x91, 1);
  pclA->m_pclDestructeur = pclInfo(0x92, 1);
  pclB2->m_pclDestructeur = pclInfo(0x93, 1);
  ASSERT_NE(pclD->m_pclDestructeur, nullptr);
  pclD->m_tabBases = {pclB1, pclB2};
  pclB1->m_tabBases = {pclA};
  // A level without destructor ends its branch: neither its members nor
  // its bases.
  pclB2->m_tabBases = {pclSans};
  pclSans->m_tabBases = {pclA};
  auto* pclInstance = new (test::CFakeKLClass::kTAILLE) CInstanceClasse(pclD, 1);
  std::memset(pclInstance->pbyGetMembres(), 0, test::CFakeKLClass::kTAILLE);
  const int nNiveaux = m_vm->nGetNbNiveaux();
  EXPECT_TRUE(m_vm->bExecuteDestructeur(pclInstance)) << m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(m_tabJournal,
            (std::vector<std::wstring>{L"membres D", L"membres B1", L"membres A", L"membres B2"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  // A stopping mode: nothing runs.
  m_tabJournal.clear();
  m_vm->SetModeExecution(MODEEXEC_FIN, false);
  EXPECT_TRUE(m_vm->bExecuteDestructeur(pclInstance));
  EXPECT_TRUE(m_tabJournal.empty());
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  pclInstance->LibereReferenceFaible();
  for (CClasseJournal* p : {pclA, pclB1, pclB2, pclD, pclSans}) p->Release();
}

// What the constructors ran, in order (opcode 0x4C: the top slot's
// integer, popped).
std::vector<i64> gtabMarques;
void Marque(CVM* pclVM) {
  CSLevel* pcl = pclVM->pclGetNiveau(1);
  gtabMarques.push_back(pcl->wGetTypeMasque() == 9 ? pcl->Lit<i64>() : pcl->Lit<i32>());
  pclVM->bDepileNiveau(1);
}

class Constructeur : public Classe {
 protected:
  void SetUp() override {
    Classe::SetUp();
    gtabMarques.clear();
    m_pclD = new CClasseJournal(L"D", m_tabJournal);
    m_pclB = new CClasseJournal(L"B", m_tabJournal);
    m_pclSans = new CClasseJournal(L"Sans", m_tabJournal);
    for (CClasseJournal* p : {m_pclD, m_pclB, m_pclSans}) p->AddRef();
    m_pclD->m_tabBases = {m_pclSans, m_pclB};
    m_pclD->_pclAddMethode(CNomStandardVariant(L"Constructeur", nullptr), 0, 0x95, CInfoMethode::kGENRE_CONSTRUCTEUR);
    // The overload table of D's constructor: its two syntaxes.
    CTableauSyntaxeMultiple tab;
    tab.tabEntree.emplace_back(0x95, 0x90000);
    tab.tabEntree.emplace_back(0x95, 0x90001);
    m_pclD->pclGetConstructeur()->SetTableauSyntaxe(tab);
    m_pclB->_pclAddMethode(CNomStandardVariant(L"Constructeur", nullptr), 0, 0x96, CInfoMethode::kGENRE_CONSTRUCTEUR);
    m_pclInstance = new (test::CFakeKLClass::kTAILLE) CInstanceClasse(m_pclD, 1);
    std::memset(m_pclInstance->pbyGetMembres(), 0, test::CFakeKLClass::kTAILLE);
  }
  void TearDown() override {
    m_pclInstance->LibereReferenceFaible();
    for (CClasseJournal* p : {m_pclD, m_pclB, m_pclSans}) p->Release();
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
  test::CEntreeRemplacee m_clMarque{gpTabInst_17_N, 0x4C, &Marque};
  CClasseJournal* m_pclD = nullptr;
  CClasseJournal* m_pclB = nullptr;
  CClasseJournal* m_pclSans = nullptr;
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
  ASSERT_TRUE(m_vm->bAppelGetter(L"Prix", nullptr, pclGetter, 0)) << m_vm->pclGetErreur()->pszGetDebugMessage();
  ASSERT_GT(m_vm->nGetNbNiveaux(), nNiveaux);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 7);
  m_vm->DepileVersNiveau(nNiveaux);
  // Assigning: no setter.
  CSLevel* pclValeur = m_vm->pclEmpileNiveau();
  pclValeur->SetTypeSimple(8, false);
  pclValeur->Ecrit<i32>(3);
  EXPECT_FALSE(m_vm->bAppelSetter(L"Prix", nullptr, nullptr, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_SETTER_SANS_CODE));
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"Prix"), std::wstring::npos);
  m_vm->DepileVersNiveau(nNiveaux);
  EXPECT_FALSE(m_vm->bAppelGetter(L"Taille", nullptr, nullptr, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_GETTER_SANS_CODE));
}

}  // namespace
}  // namespace vj
