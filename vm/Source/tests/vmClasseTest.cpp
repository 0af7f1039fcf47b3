// The machine's side of classes: the walk of destructors over a class and
// its bases, and the accessors of a class's properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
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
        ".traitement Lire objet=0x94 code=1966080\n    PushInt 7\n    Return\n",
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
