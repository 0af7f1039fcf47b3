// The machine object: what each kind of machine gets when it is made, the
// tree of machines and the process-wide list, counting and destruction, the
// visitor of nested runs, the accessors and the framework version.
#include "vm/Source/CVM.h"

#include <gtest/gtest.h>

#include "include/IKLLibrary.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CVersionCLR.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAlphabet.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {
namespace {

using test::CVMTenue;

// The machine asked about is compared by address and never dereferenced, so the question may also
// be put for a machine that has just been destroyed.
bool bDansListeProcessus(const CVM* pcl) {
  for (CVM* p = CVM::ms_pclPremier; p != nullptr; p = p->pclGetVMSuivante()) {
    if (p == pcl) return true;
  }
  return false;
}

// Counts by walking the machine's own list of children; a machine that merely names this one as
// its parent is not counted.
int nNbFilles(CVM* pcl) {
  int n = 0;
  for (CListeVMFille* p = pcl->clGetListeVMFille().pPremier(); p != nullptr; p = pcl->clGetListeVMFille().pSuivant(p)) {
    ++n;
  }
  return n;
}

// The list links entries of the base type CListeVMElement, so each one is cast back to CVM before
// its address is compared with the machine's.
bool bDansInstance(CInstanceElement* pclInstance, CVM* pclVM) {
  CTZList<CListeVMElement>& cl = pclInstance->clGetListeVM();
  for (CListeVMElement* p = cl.pPremier(); p != nullptr; p = cl.pSuivant(p)) {
    if (static_cast<CVM*>(p) == pclVM) return true;
  }
  return false;
}

// The environment is a member and the machines are locals of the test bodies, so every machine
// held by a CVMTenue is gone before the environment is destroyed.
class CVMTest : public ::testing::Test {
 protected:
  // Runs after the test body has released its machines; a test variable or frame still alive here
  // was left behind by one of them.
  void TearDown() override {
    EXPECT_EQ(test::CVariableTest::nVivants(), 0);
    EXPECT_EQ(test::CFrameTest::nVivants(), 0);
  }
  test::CEnvironnementVM m_env;
};

// The project's machine starts with one reference, the creator's, and has no parent. Its instance
// points back to it, and its variable manager is its own. Right after creation it stands first in
// the process-wide list.
TEST_F(CVMTest, TheProjectsMachine) {
  CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_EQ(vm->eGetTypeVM(), TYPEVM_PROJET);
  EXPECT_EQ(vm->nGetNbReference(), 1);
  EXPECT_EQ(vm->nGetMarqueValide(), CVM::kMARQUE_VALIDE);
  EXPECT_TRUE(vm->bValide());
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_TRUE(vm->bExecution());
  EXPECT_EQ(vm->pclGetThread(), &m_env.m_clThread);
  EXPECT_EQ(vm->pclGetVMParent(), nullptr);
  ASSERT_NE(vm->pclGetInstanceElement(), nullptr);
  EXPECT_EQ(vm->pclGetInstanceElement()->eGetType(), CInstanceElement::TYPE_NOMME);
  EXPECT_EQ(vm->pclGetInstanceElement()->pclGetVM(), vm.pcl());
  EXPECT_EQ(vm->pclGetGestVar(), &vm->clGetGestVarPropre());
  EXPECT_TRUE(vm->clGetGestVarPropre().bHashTable());
  EXPECT_EQ(vm->nGetOptionVM(), CVM::kOPTIONVM_PROFILER);
  EXPECT_EQ(vm->pGetTabInst(), gpTabInst_17_N);
  EXPECT_TRUE(bDansListeProcessus(vm.pcl()));
  EXPECT_EQ(CVM::ms_pclPremier, vm.pcl());
}

TEST_F(CVMTest, TheProcessWideListAndTheTreeFollowTheMachinesLives) {
  CVMTenue projet(m_env.pclCreeProjet());
  // Kept as a raw pointer, because the test itself decides which Release is the last one.
  CVM* pclFille = CVM::s_pclCreeVM_Element(projet.pcl(), nullptr, m_env.pclNouveauContexte(L"FEN"),
                                           &m_env.m_clThread, TYPEVM_ELEMENT);
  EXPECT_EQ(pclFille->pclGetVMParent(), projet.pcl());
  EXPECT_EQ(pclFille->pclGetVMAppelante(), projet.pcl());
  EXPECT_EQ(projet->nGetNbReference(), 3);  // the parent and the caller each hold one
  EXPECT_EQ(nNbFilles(projet.pcl()), 1);
  ASSERT_NE(pclFille->pclGetInstanceElement(), nullptr);
  EXPECT_EQ(pclFille->pclGetInstanceElement()->eGetType(), CInstanceElement::TYPE_CONTEXTE);
  // This pair goes from one reference to two and back, which must not end the machine. The next
  // Release drops the last reference: the machine leaves the process-wide list and its parent's
  // children, and the project falls from 3 references back to 1.
  pclFille->AddRef();
  pclFille->Release();
  EXPECT_TRUE(bDansListeProcessus(pclFille));
  pclFille->Release();
  // The machine no longer exists here; only its old address is looked up.
  EXPECT_FALSE(bDansListeProcessus(pclFille));
  EXPECT_EQ(nNbFilles(projet.pcl()), 0);
  EXPECT_EQ(projet->nGetNbReference(), 1);
}

// Parent and caller can differ. The parent is the project of the execution context named by the
// element, while the caller stays the machine that asked for the creation.
TEST_F(CVMTest, AnElementOfAnotherExecutionContextHangsUnderThatContextsProject) {
  CVMTenue projet(m_env.pclCreeProjet());
  test::CFakeContexteExecution clAutre;
  CVMTenue projetAutre(CVM::s_pclCreeVM_ContexteSecondaire(m_env.pclNouveauContexte()));
  clAutre.SetVMProjet(projetAutre.pcl());
  CContexteElement* pclContexte = m_env.pclNouveauContexte();
  // Set before the machine is made, because the parent is taken from this execution context at
  // creation.
  pclContexte->m_pclContexteExecution = &clAutre;
  CVMTenue vm(CVM::s_pclCreeVM_Element(projet.pcl(), nullptr, pclContexte, &m_env.m_clThread, TYPEVM_ELEMENT));
  EXPECT_EQ(vm->pclGetVMParent(), projetAutre.pcl());
  EXPECT_EQ(vm->pclGetVMAppelante(), projet.pcl());
  EXPECT_EQ(projetAutre->eGetTypeVM(), TYPEVM_CONTEXTE_SECONDAIRE);
}

TEST_F(CVMTest, ALanguageThreadsMachineSeesItsCreatorsVariables) {
  CVMTenue projet(m_env.pclCreeProjet());
  CThread clThread;
  // The thread machine made through its creator uses the creator's variable manager and joins the
  // creator's instance, while running on the thread it is given.
  CVMTenue vmThread(projet->pclCreeVMThread(&clThread));
  EXPECT_EQ(vmThread->eGetTypeVM(), TYPEVM_THREAD);
  EXPECT_EQ(vmThread->pclGetGestVar(), &projet->clGetGestVarPropre());
  EXPECT_EQ(vmThread->pclGetThread(), &clThread);
  EXPECT_EQ(vmThread->pclGetInstanceElement(), projet->pclGetInstanceElement());
  EXPECT_TRUE(bDansInstance(projet->pclGetInstanceElement(), vmThread.pcl()));
  // Its context element is a copy: the same execution context, no name.
  ASSERT_NE(vmThread->pGetContexteVM(), nullptr);
  EXPECT_NE(vmThread->pGetContexteVM(), projet->pGetContexteVM());
  EXPECT_EQ(vmThread->pclGetContexteExecution(), &m_env.m_clContexte);
  EXPECT_TRUE(vmThread->pGetContexteVM()->m_strNom.bEstVide());
  // A plain thread machine and a component's machine keep their own.
  CVMTenue vmThread2(CVM::s_pclCreeVM_Thread(projet.pcl(), &clThread));
  EXPECT_EQ(vmThread2->pclGetGestVar(), &vmThread2->clGetGestVarPropre());
  // This machine is still alive when the list of the project's instance is found empty at the end,
  // so a component's machine does not enter that list.
  CVMTenue vmComposant(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(1), m_env.pclNouveauContexte()));
  EXPECT_EQ(vmComposant->pclGetGestVar(), &vmComposant->clGetGestVarPropre());
  // The instance keeps the creator; the thread machines leave its list when they go.
  vmThread.Libere();
  // Both thread machines are released by hand, ahead of the end of the scope, so that the list can
  // be checked while the project still lives.
  vmThread2.Libere();
  EXPECT_TRUE(projet->pclGetInstanceElement()->clGetListeVM().bVide());
}

TEST_F(CVMTest, AParallelTasksMachineHasNoStackAndIsNoChild) {
  CVMTenue projet(m_env.pclCreeProjet());
  // The task is made from an instance alone. It takes the instance's machine as its parent and
  // context machine and uses its variables, but it appears only in the instance's list, not among
  // the parent's children.
  CVMTenue tache(CVM::s_pclCreeVM_TacheParallele(projet->pclGetInstanceElement()));
  ASSERT_NE(tache.pcl(), nullptr);
  EXPECT_EQ(tache->eGetTypeVM(), TYPEVM_TACHE_PARALLELE);
  EXPECT_EQ(tache->pclGetDebutPile(), nullptr);
  EXPECT_EQ(tache->pclGetThread(), nullptr);
  EXPECT_EQ(tache->pclGetVMParent(), projet.pcl());
  EXPECT_EQ(nNbFilles(projet.pcl()), 0);
  EXPECT_TRUE(bDansInstance(projet->pclGetInstanceElement(), tache.pcl()));
  EXPECT_EQ(tache->vpclGetVMContexte(), projet.pcl());
  EXPECT_EQ(projet->vpclGetVMContexte(), projet.pcl());
  EXPECT_EQ(tache->pclGetGestVar(), &projet->clGetGestVarPropre());
  // The task starts: its thread and its stack.
  CThread clThread(true);
  EXPECT_FALSE(clThread.m_bAllocationPileUnique);
  EXPECT_FALSE(clThread.m_bAutoriseIHM);
  // The stack is created only now, after the thread is known; until then its start is null. The
  // difference of the two pointers counts elements, not bytes.
  tache->SetThread(&clThread);
  tache->InitialisePileExecution();
  EXPECT_EQ(tache->pclGetLimitePile() - tache->pclGetDebutPile(), 1016);
  // Without an instance there is nothing to attach the task to, and no machine is made.
  EXPECT_EQ(CVM::s_pclCreeVM_TacheParallele(nullptr), nullptr);
}

// The task machine's copy of its instance machine's context element lies in
// the machine's own block (past the object): the thread's copy of the
// fields, the name and the element words empty; another context given in
// its place is owned and deleted as any machine's; the machine's end ends
// the copy in place (the address checker sees any free of it).
TEST_F(CVMTest, AParallelTasksMachineKeepsItsContextCopyInItsOwnBlock) {
  CVMTenue projet(m_env.pclCreeProjet());
  CContexteElement* pclSource = projet->pGetContexteVM();
  ASSERT_NE(pclSource, nullptr);
  // The word belongs to the project's own context element, so its value is kept and put back at
  // the end. The value written in between only has to be recognisable in the copy.
  const u32 nMotAvant = pclSource->m_nMot;
  pclSource->m_nMot = 0x5a;
  // The machine is local to the loop, so each pass also runs its destruction: first with the copy
  // still in place, then with another element in its stead.
  for (bool bRemplace : {false, true}) {
    CVMTenue tache(CVM::s_pclCreeVM_TacheParallele(projet->pclGetInstanceElement()));
    ASSERT_NE(tache.pcl(), nullptr);
    CContexteElement* pclCopie = tache->pGetContexteVM();
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_NE(pclCopie, pclSource);
    const auto* pbyMachine = reinterpret_cast<const unsigned char*>(tache.pcl());
    const auto* pbyCopie = reinterpret_cast<const unsigned char*>(pclCopie);
    // The copy starts at the first suitably aligned address after the object, hence at or past its
    // end but by less than one alignment.
    EXPECT_GE(pbyCopie, pbyMachine + sizeof(CVMTache)) << bRemplace;
    EXPECT_LT(pbyCopie, pbyMachine + sizeof(CVMTache) + alignof(CContexteElement)) << bRemplace;
    EXPECT_EQ(pclCopie->m_pclContexteExecution, pclSource->m_pclContexteExecution);
    EXPECT_EQ(pclCopie->m_nMot, 0x5au);
    EXPECT_TRUE(pclCopie->m_strNom.bEstVide());
    EXPECT_EQ(pclCopie->m_nInfoElement, 0u);
    EXPECT_EQ(tache->pclGetContexteExecution(), &m_env.m_clContexte);
    if (bRemplace) {
      auto* pclAutre = new CContexteElement();
      // From here the machine owns the new element, so the test does not delete it.
      tache->RemplaceContexteElement(pclAutre);
      EXPECT_EQ(tache->pGetContexteVM(), pclAutre);
    }
  }
  pclSource->m_nMot = nMotAvant;
}

TEST_F(CVMTest, ExternalAndDatabaseServerThreadMachines) {
  CVMTenue projet(m_env.pclCreeProjet());
  CThread clThread;
  // Without a machine given, the external thread still finds the project as its parent and its
  // execution context, but gets an instance of its own. With the project given, as for vmAvec, it
  // shares the project's instance.
  CVMTenue vmSans(CVM::s_pclCreeVM_ThreadExterne(nullptr, &clThread));
  EXPECT_EQ(vmSans->eGetTypeVM(), TYPEVM_THREAD_EXTERNE);
  EXPECT_EQ(vmSans->pclGetVMParent(), projet.pcl());
  EXPECT_EQ(vmSans->pclGetContexteExecution(), &m_env.m_clContexte);
  ASSERT_NE(vmSans->pclGetInstanceElement(), nullptr);
  EXPECT_EQ(vmSans->pclGetInstanceElement()->eGetType(), CInstanceElement::TYPE_THREAD_EXTERNE);
  CVMTenue vmAvec(CVM::s_pclCreeVM_ThreadExterne(projet.pcl(), &clThread));
  EXPECT_EQ(vmAvec->pclGetInstanceElement(), projet->pclGetInstanceElement());
  // The database server's thread machine stands alone: no parent and no context element, only an
  // instance of its own kind.
  CVMTenue vmQB(CVM::s_pclCreeVM_ThreadQB(&clThread));
  EXPECT_EQ(vmQB->eGetTypeVM(), TYPEVM_THREAD_QB);
  EXPECT_EQ(vmQB->pclGetVMParent(), nullptr);
  EXPECT_EQ(vmQB->pGetContexteVM(), nullptr);
  EXPECT_EQ(vmQB->pclGetInstanceElement()->eGetType(), CInstanceElement::TYPE_THREAD_QB);
  // Each instance has its own log identifier.
  EXPECT_NE(vmSans->pclGetInstanceElement()->nGetLogID(), vmQB->pclGetInstanceElement()->nGetLogID());
}

TEST_F(CVMTest, ComponentMachinesClaimTheirContextAndTakeTheOptionBits) {
  CVMTenue projet(m_env.pclCreeProjet());
  // Without a context element: a new one of the project, claimed.
  projet->SetOptionVM(CVM::kOPTIONVM_PROFILER | 0x10);
  STKLAppel stAppel;
  stAppel.nFlags = 0x4;
  CVMTenue vm(projet->vpiNewVMContexte(nullptr, static_cast<eTYPEVM>(9), nullptr, &stAppel));
  ASSERT_NE(vm.pcl(), nullptr);
  EXPECT_FALSE(m_env.m_clMain.bContexteEnAttente(vm->pGetContexteVM()));
  EXPECT_EQ(vm->nGetOptionVM() & 0x70, 0x60u);  // 16 becomes 32, and bit 6 for the call
  EXPECT_EQ(projet->nGetOptionVM() & 0x30, 0u);
  EXPECT_EQ(vm->pclGetVMParent(), projet.pcl());
  // The second compatibility pair comes from the context element's object.
  CContexteElement* pclContexte = m_env.pclNouveauContexte();
  pclContexte->m_pclCompatObjet = &CCompatAnsiUnicode::Unicode;
  // Registering puts the element among those waiting for a machine; the creation below must take
  // it out again.
  m_env.m_clMain.EnregistreContexte(pclContexte);
  CVMTenue vm2(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(12), pclContexte));
  EXPECT_FALSE(m_env.m_clMain.bContexteEnAttente(pclContexte));
  EXPECT_EQ(vm2->clGetCompatAppelant(), CCompatAnsiUnicode::Unicode);
  EXPECT_EQ(vm2->nGetOptionVM() & 0x70, 0u);
  CVMTenue vm3(projet->piNouvelleVMContexteGlobal(nullptr, static_cast<eTYPEVM>(14)));
  EXPECT_NE(vm3.pcl(), nullptr);
  // A main machine that cannot make a context element gives no machine.
  m_env.m_clInfo.m_pclVMProjet = nullptr;
  EXPECT_EQ(projet->piNouvelleVMContexteGlobal(nullptr, static_cast<eTYPEVM>(14)), nullptr);
}

TEST_F(CVMTest, KindsThatDifferAtConstruction) {
  CVMTenue projet(m_env.pclCreeProjet());
  CVMTenue troisieme(m_env.pclCreeProjet());
  // A second project machine has just been made, so the environment is told explicitly that the
  // first one is the project's.
  m_env.m_clInfo.m_pclVMProjet = projet.pcl();
  // Kind 2 with a third machine: special, the third not kept.
  CVMTenue vm2(projet->piNewVMContexte(troisieme.pcl(), static_cast<eTYPEVM>(2), m_env.pclNouveauContexte()));
  EXPECT_TRUE(vm2->bVMSpeciale());
  EXPECT_EQ(vm2->pclGetVMTroisieme(), nullptr);
  // Kind 11 with a parent and no third machine: special; an empty name
  // takes the parent's.
  CVMTenue vm11(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(11), m_env.pclNouveauContexte()));
  EXPECT_TRUE(vm11->bVMSpeciale());
  EXPECT_STREQ(vm11->pGetContexteVM()->m_strNom.pszGet(), L"PROJET");
  // The contrast to the two kinds above: an empty context name stays empty here, whereas kind 11
  // took "PROJET" from its parent.
  CVMTenue vm1(projet->piNewVMContexte(troisieme.pcl(), static_cast<eTYPEVM>(1), m_env.pclNouveauContexte()));
  EXPECT_FALSE(vm1->bVMSpeciale());
  EXPECT_EQ(vm1->pclGetVMTroisieme(), troisieme.pcl());
  EXPECT_TRUE(vm1->pGetContexteVM()->m_strNom.bEstVide());
  // Kind 3 shares the parent's nation context.
  projet->ChangeNationContexte(LANGUE_ALLEMAND, nullptr);
  CVMTenue vm3(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(3), m_env.pclNouveauContexte()));
  EXPECT_EQ(vm3->pclGetContexteNation(), projet->pclGetContexteNation());
  EXPECT_EQ(vm3->veGetNationContexte(), LANGUE_ALLEMAND);
}

TEST_F(CVMTest, ThePendingCallbackGoesToOneMachineOfTheKindsThatTakeIt) {
  CVMTenue projet(m_env.pclCreeProjet());
  // The callback waits in the project's information until a machine of a suitable kind is made.
  // Words 0 and 2 are set; the last word is left alone, so that its default of 77 can be seen.
  m_env.m_clInfo.m_bCallbackEnAttente = true;
  m_env.m_clInfo.m_stCallbackAttente.tabMot[0] = 11;
  m_env.m_clInfo.m_stCallbackAttente.tabMot[2] = 13;
  m_env.m_clInfo.m_nDefautGlobal = 77;
  m_env.m_clMain.m_tabValeurAttente[0] = 5;
  m_env.m_clMain.m_tabValeurAttente[1] = 6;
  // Kind 5 (a thread) takes nothing.
  CThread clThread;
  // Made first on purpose: a kind that takes nothing must also leave the pending callback for the
  // next machine.
  CVMTenue vmThread(CVM::s_pclCreeVM_Thread(projet.pcl(), &clThread));
  EXPECT_EQ(vmThread->stGetCallbackExterne().tabMot[0], 0u);
  EXPECT_TRUE(m_env.m_clInfo.m_bCallbackEnAttente);
  // Kind 4 takes the callback. Bit 0 of the flags marks the machine that took it, the two waiting
  // values move over from the main machine, and both sources are cleared so that no other machine
  // gets them.
  CVMTenue vm(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(4), m_env.pclNouveauContexte()));
  const STCallbackExterne& st = vm->stGetCallbackExterne();
  EXPECT_EQ(st.tabMot[0], 11u);
  EXPECT_EQ(st.tabMot[2], 13u);
  EXPECT_EQ(st.tabMot[3], 77u);  // the last word defaults to the global default
  EXPECT_EQ(st.nFlags & 0x1, 0x1u);
  EXPECT_TRUE(static_cast<IVM*>(vm.pcl())->bCLED_DEPRECATED());
  EXPECT_EQ(st.tabValeur[0], 5u);
  EXPECT_EQ(st.tabValeur[1], 6u);
  EXPECT_EQ(st.tabValeur[2], 77u);
  EXPECT_FALSE(m_env.m_clInfo.m_bCallbackEnAttente);
  EXPECT_EQ(m_env.m_clMain.m_tabValeurAttente[0], 0u);
  // The next one copies its parent's words, and takes nothing pending.
  CVMTenue vmSuivante(vm->piNewVMContexte(nullptr, static_cast<eTYPEVM>(8), m_env.pclNouveauContexte()));
  EXPECT_EQ(vmSuivante->stGetCallbackExterne().tabMot[0], 11u);
  EXPECT_EQ(vmSuivante->stGetCallbackExterne().nFlags & 0x1, 0u);
  EXPECT_FALSE(static_cast<IVM*>(vmSuivante.pcl())->bCLED_DEPRECATED());
  EXPECT_EQ(vmSuivante->stGetCallbackExterne().tabValeur[2], 0u);
}

// The word travels from the context element to the machine made on it. Making a second machine
// from the first gives the new one its own 0x99 and resets the first one's 0x1234 to 0.
TEST_F(CVMTest, TheElementWordsGoToTheNewMachineOnly) {
  CVMTenue projet(m_env.pclCreeProjet());
  CContexteElement* pclContexte = m_env.pclNouveauContexte();
  pclContexte->m_nInfoElement = 0x1234;
  CVMTenue vm1(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(1), pclContexte));
  EXPECT_EQ(vm1->nGetInfoElement(), 0x1234u);
  CContexteElement* pclContexte2 = m_env.pclNouveauContexte();
  pclContexte2->m_nInfoElement = 0x99;
  CVMTenue vm2(vm1->piNewVMContexte(nullptr, static_cast<eTYPEVM>(1), pclContexte2));
  EXPECT_EQ(vm2->nGetInfoElement(), 0x99u);
  EXPECT_EQ(vm1->nGetInfoElement(), 0u);  // cleared in the parent
}

// Records what it is shown in one list for each kind of item. The order within a list can be
// checked, but not the order between elements, machines and frames.
class CVisiteurTest : public CVisiteurOperationContexte {
 public:
  void vOperationElement(CContexteElement* pcl) override { m_tabElements.push_back(pcl); }
  void vOperationVM(CVM* pcl) override { m_tabVM.push_back(pcl); }
  // Answers true so that the frames of running code are shown as well as the machines and
  // elements.
  bool vbExecuteOperationTraitement() override { return true; }
  void vOperationTraitement(CCodeExec* pcl) override { m_tabFrames.push_back(pcl); }
  std::vector<CContexteElement*> m_tabElements;
  std::vector<CVM*> m_tabVM;
  std::vector<CCodeExec*> m_tabFrames;
};

TEST_F(CVMTest, TheVisitorSeesTheFramesOfAllNestedRunsInnermostFirstThenTheChildren) {
  CVMTenue projet(m_env.pclCreeProjet());
  CVMTenue fille(CVM::s_pclCreeVM_Element(projet.pcl(), nullptr, m_env.pclNouveauContexte(), &m_env.m_clThread,
                                          static_cast<eTYPEVM>(1)));
  // Both frames come from the same procedure; they differ only by address, which is enough to
  // check their order.
  test::CTraitementTest clTraitement(600, {});
  CCodeExec* pclExterieur = clTraitement.pclFrame();
  CCodeExec* pclInterieur = clTraitement.pclFrame();
  // The two runs are opened one inside the other and both are still open when the visitor passes.
  // Each needs its own __AfterRun, and the first of those makes the outer frame current again.
  ASSERT_TRUE(projet->__bBeforeRun(nullptr, pclExterieur, 0, 0));
  ASSERT_TRUE(projet->__bBeforeRun(nullptr, pclInterieur, 0, 0));
  CVisiteurTest clVisiteur;
  projet->ExecuteOperation(&clVisiteur);
  // Vector equality checks number and order at once: the project first, then its child, each seen
  // a single time.
  EXPECT_EQ(clVisiteur.m_tabVM, (std::vector<CVM*>{projet.pcl(), fille.pcl()}));
  EXPECT_EQ(clVisiteur.m_tabElements[0], projet->pGetContexteVM());
  EXPECT_EQ(clVisiteur.m_tabFrames, (std::vector<CCodeExec*>{pclInterieur, pclExterieur}));
  projet->__AfterRun();
  EXPECT_EQ(projet->pclGetCodeExec(), pclExterieur);
  projet->__AfterRun();
  EXPECT_EQ(projet->pclGetCodeExec(), nullptr);
}

TEST_F(CVMTest, ContextCopies) {
  CVMTenue projet(m_env.pclCreeProjet());
  // An invented address: it is handed on and compared, and must not be dereferenced.
  auto* piObjet = reinterpret_cast<IObjetAPCode*>(0x40);
  projet->SetObjetElement(piObjet);
  CThread clThread;
  CVMTenue vm(CVM::s_pclCreeVM_Thread(projet.pcl(), &clThread));
  // The thread machine receives the object of the element only through this explicit copy.
  vm->CopieContexte(projet.pcl());
  EXPECT_EQ(vm->piGetObjetElement(), piObjet);
  // The copy waits on the main machine's list until some machine is made on it. It keeps the
  // execution context but not the name, as a thread machine's copy does.
  CContexteElement* pclCopie = projet->pGetCopieContexteVM();
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_TRUE(m_env.m_clMain.bContexteEnAttente(pclCopie));
  EXPECT_EQ(pclCopie->m_pclContexteExecution, &m_env.m_clContexte);
  EXPECT_TRUE(pclCopie->m_strNom.bEstVide());
  // A machine made on it claims it.
  CVMTenue vm2(projet->piNewVMContexte(nullptr, static_cast<eTYPEVM>(1), pclCopie));
  EXPECT_FALSE(m_env.m_clMain.bContexteEnAttente(pclCopie));
}

TEST_F(CVMTest, Accessors) {
  CVMTenue projet(m_env.pclCreeProjet());
  EXPECT_EQ(projet->piGetMainVM(), &m_env.m_clMain);
  // The environment knows the first name and gives its type; a name it does not know gives 0
  // rather than an error.
  EXPECT_EQ(projet->dwGetType(L"FEN_Principale"), 65538u);
  EXPECT_EQ(projet->dwGetType(L"Inconnue"), 0u);
  EXPECT_NE(projet->piGetInfoProjet(0), nullptr);
  EXPECT_EQ(projet->piGetInfoProjet(1), nullptr);
  // Only the address of this integer matters: it shows that index 0 returns the global parameters,
  // while index 1 returns those of the execution context.
  int nParamGlobal = 0;
  m_env.m_clInfo.m_pstParamProjet = reinterpret_cast<STParamProjet*>(&nParamGlobal);
  EXPECT_EQ(projet->pstGetParamProjet(0), reinterpret_cast<STParamProjet*>(&nParamGlobal));
  EXPECT_EQ(projet->pstGetParamProjet(1), reinterpret_cast<STParamProjet*>(&m_env.m_clContexte.m_nParamProjet));
  // Information slots: the machine's own, or the execution context's with bit 0.
  auto* pclInfo = new CVJUnknown();
  // The test keeps one reference of its own, so the object survives the emptying of the slots and
  // its count can be read at each step.
  pclInfo->dwAddRef();
  const auto eInfo = static_cast<eINFOCONTEXTE>(3);
  // The slot adds its reference, making 2. The last argument selects the store, so the same slot
  // number read with 1 is still empty.
  projet->SetInfoContexte(eInfo, pclInfo, 0);
  EXPECT_EQ(pclInfo->dwGetRefCount(), 2u);
  EXPECT_EQ(projet->pclGetInfoContexte(eInfo, 0), pclInfo);
  EXPECT_EQ(projet->pclGetInfoContexte(eInfo, 1), nullptr);
  projet->SetInfoContexte(eInfo, pclInfo, 1);
  EXPECT_EQ(m_env.m_clContexte.clGetStockage().pclGetInformation(eInfo), pclInfo);
  // Both stores are emptied, each giving back its reference; the count must be 1 again before the
  // test drops its own.
  projet->SetInfoContexte(eInfo, nullptr, 1);
  projet->SetInfoContexte(eInfo, nullptr, 0);
  EXPECT_EQ(pclInfo->dwGetRefCount(), 1u);
  pclInfo->dwRelease();
  // The same component, the same execution context.
  CThread clThread;
  CVMTenue vmThread(CVM::s_pclCreeVM_Thread(projet.pcl(), &clThread));
  EXPECT_TRUE(projet->bMemeComposant(vmThread.pcl()));
  // This machine has no context element and so does not belong to the project's component, unlike
  // the thread machine above.
  CVMTenue vmQB(CVM::s_pclCreeVM_ThreadQB(&clThread));
  EXPECT_FALSE(projet->bMemeComposant(vmQB.pcl()));
}

TEST_F(CVMTest, ANewArrayOfTheLanguageTakesItsGrowthModeAndOneReference) {
  CVMTenue projet(m_env.pclCreeProjet());
  // Growth mode 0 has its own creating method; the other two modes go through piCreeTableau and
  // differ by one flag each.
  const struct {
    int nMode;
    u32 nFlags;
  } tabCas[] = {{0, 0}, {1, CObjetTableau::kFLAG_AGRANDISSEMENT_1}, {2, CObjetTableau::kFLAG_AGRANDISSEMENT_2}};
  for (const auto& c : tabCas) {
    IKLTableau* pi = c.nMode == 0 ? projet->piCreeTableauSansAgrandissement()
                                  : projet->piCreeTableau(static_cast<IVM::EModeAgrandissement>(c.nMode));
    ASSERT_NE(pi, nullptr);
    // The reference count and the flags belong to the object, not to the interface, so the object
    // is found back from the interface pointer.
    CObjetTableau* pcl = CObjetTableau::s_pclDepuisInterface(pi);
    EXPECT_EQ(pcl->nGetCompteur(), 1);
    // Both growth bits are masked out together, so a mode that set the other bit as well would
    // fail too.
    EXPECT_EQ(pcl->nGetFlags() & (CObjetTableau::kFLAG_AGRANDISSEMENT_1 | CObjetTableau::kFLAG_AGRANDISSEMENT_2),
              c.nFlags);
    EXPECT_EQ(pcl->eGetGenre(), CObjetTableau::ARRAY_EXPLICITE);
    EXPECT_EQ(pi->vnGetVersionIKLTableau(), 8);
    // Usable through its interface: 3 integers.
    ASSERT_TRUE(pi->vbAlloue(8, 3, projet.pcl(), projet->pclGetErreur()));
    EXPECT_EQ(pi->vnGetNbElement(), 3);
    // Gives back the single reference the array was created with; without it each pass would leave
    // an array behind.
    pcl->LibereReference(projet.pcl());
  }
}

TEST_F(CVMTest, TheStringModeIsTheFirstWordOfTheTextCompatibility) {
  CVMTenue projet(m_env.pclCreeProjet());
  // Unicode when nothing is set.
  EXPECT_EQ(projet->vnGetModeChaine(), 3);
  EXPECT_FALSE(CVM::s_bModeAnsi(projet.pcl()));
  // Modes 1 and 2 both count as ANSI; 3 is the Unicode mode that applies while nothing is set.
  for (u32 n : {1u, 2u}) {
    projet->vSetCompatAnsiUnicode(CCompatAnsiUnicode(n, 16));
    EXPECT_EQ(projet->vnGetModeChaine(), static_cast<int>(n));
    EXPECT_TRUE(CVM::s_bModeAnsi(projet.pcl()));
  }
  // The setting of the first place wins over the default one.
  projet->SetCompatAnsiUnicodeForce(CCompatAnsiUnicode::Unicode);
  EXPECT_EQ(projet->vnGetModeChaine(), 3);
  EXPECT_FALSE(CVM::s_bModeAnsi(projet.pcl()));
  // Without a machine the answer is not ANSI, the same as for a machine with nothing set.
  EXPECT_FALSE(CVM::s_bModeAnsi(nullptr));
}

TEST_F(CVMTest, NoDatabaseContextGivesError1023WhenAsked) {
  CVMTenue projet(m_env.pclCreeProjet());
  // With 0 the check only answers and leaves the error code at 0; with 1 it also sets the error.
  // The silent call comes first, since an error already set would hide one wrongly raised by it.
  EXPECT_FALSE(projet->__bVerifieContexteQB(0));
  EXPECT_EQ(projet->pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_FALSE(projet->__bVerifieContexteQB(1));
  EXPECT_EQ(projet->pclGetErreur()->nGetUserErrorCode(), ERR_VM_CONTEXTE_QB);
  projet->SetContexteQB(reinterpret_cast<CExecContexteQB*>(0x10));
  EXPECT_TRUE(projet->__bVerifieContexteQB(1));
  // The invented address is taken out again, so that the machine does not end while holding it.
  projet->SetContexteQB(nullptr);
}

// Only the first number counts, with or without a leading v: "v4.5" gives 4 and "3.0.1" gives 3. A
// first number of 1 is reported as 2, and a null or empty text gives 0.
TEST(CVersionCLR, VersionTexts) {
  struct {
    const wchar_t* psz;
    i32 n;
  } const tabCas[] = {{nullptr, 0}, {L"", 0}, {L"v4.5", 4}, {L"1.1", 2}, {L"v12", 12}, {L"3.0.1", 3}};
  for (const auto& cas : tabCas) EXPECT_EQ(CVersionCLR::__s_nDecomposeVersion(cas.psz), cas.n);
  CVersionCLR cl;
  EXPECT_EQ(cl.nGetVersion(), 0);
  cl.SetVersion(1);
  // SetVersion applies the same rule as the texts: 1 is kept as 2.
  EXPECT_EQ(cl.nGetVersion(), 2);
  EXPECT_EQ(cl.MiseAJourVersion(L"v4.5"), 4);
  EXPECT_EQ(cl.nGetVersion(), 4);
  // The update returns the version it read but keeps the highest one so far: "3.5" returns 3 while
  // the stored version stays 4.
  EXPECT_EQ(cl.MiseAJourVersion(L"3.5"), 3);
  EXPECT_EQ(cl.nGetVersion(), 4);
  // The forced version is kept apart and has its own accessor.
  cl.ForceVersion(L"v2.0");
  EXPECT_EQ(cl.nGetVersionForcee(), 2);
}

// The guard is the address minus 0x80000: 0x100000 gives 0x80000. Just below, at 0xFFFFF, the
// subtraction would still be positive, but the answer is 0, so addresses under one megabyte get no
// guard.
TEST(CThreadTest, TheGuardLiesHalfAMegabyteBelowTheFirstFrame) {
  EXPECT_EQ(CThread::s_nGardePile(reinterpret_cast<void*>(0x7FFF0000)), 0x7FF70000u);
  EXPECT_EQ(CThread::s_nGardePile(reinterpret_cast<void*>(0x100000)), 0x80000u);
  EXPECT_EQ(CThread::s_nGardePile(reinterpret_cast<void*>(0xFFFFF)), 0u);
}

}  // namespace
}  // namespace vj
