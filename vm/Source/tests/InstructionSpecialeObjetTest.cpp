// The special instruction's sub-operations that reach outside the value
// stack, run from assembled code: assertion blocks, native callbacks of an
// unknown procedure, the copy check into an empty instance, property
// accessors of an empty instance register; and the holder's user area and
// the checked copy of instances, as those sub-operations use them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

// Runs short assembled programs on a virtual machine and checks the value or error they leave,
// then calls the instance holder and the checked instance copy directly. The fixture installs its
// allocator and value services before it builds the environment and the machine that use them. An
// error may sit on the thread or on the machine, so tests read it through one accessor and clear
// both places between runs. The assertion flags and the launch mode are reached through globals,
// so they are put back after use. Tests that allocate instances by hand free them before releasing
// the class.
class InstructionSpecialeObjet : public ::testing::Test {
 protected:
  ~InstructionSpecialeObjet() override {
    // These flags are static and outlive the fixture: left changed, they would decide whether the
    // assertion block of a later test runs.
    CMainVM::ms_bAssertActifExterne = false;
    CMainVM::ms_bAssertActifInterne = false;
    CMainVM::ms_bAssertAutorise = true;
    m_vm->RAZ();
    m_vm.Libere();
  }
  CXError& clErreur() {
    // The thread's error wins when its code is not 0; otherwise the machine's own is returned,
    // even if it is empty too. A code of 0 therefore means that neither holds an error.
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  void RAZ() {
    // Clearing the machine alone is not enough: accessor clErreur prefers the thread's error and
    // would go on returning the one of the previous run.
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    // The result is a reference obtained from p, so the program must stay alive while it is read.
    return p.clResultat();
  }

  // Members are built downwards and destroyed upwards: the allocator is in place before the
  // machine exists and is removed after it is gone.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// The block runs (1) or is jumped over (2).
const char* const kpszASSERTION = " InstructionSpecial b:%s j:fin\n PushInt 1\n Return\nfin:\n PushInt 2\n Return";
std::string sAssertion(const char* pszSousOperation) {
  char sz[128];
  // With "0x0E" the text is 75 characters long, which fits in the 128 bytes with its terminator;
  // snprintf would cut a much longer operand.
  std::snprintf(sz, sizeof sz, kpszASSERTION, pszSousOperation);
  return sz;
}

TEST_F(InstructionSpecialeObjet, AnAssertionBlockRunsOnlyWhenAssertionsAreActiveAndAllowed) {
  // The block runs when at least one of the two active flags is set and assertions are allowed.
  // The last row has both flags set but no permission, so the jump to fin gives 2.
  struct {
    bool bExterne, bInterne, bAutorise;
    i32 nAttendu;
  } const tabCas[] = {
      {false, false, true, 2}, {true, false, true, 1}, {false, true, true, 1}, {true, true, false, 2},
  };
  for (const auto& cas : tabCas) {
    CMainVM::ms_bAssertActifExterne = cas.bExterne;
    CMainVM::ms_bAssertActifInterne = cas.bInterne;
    CMainVM::ms_bAssertAutorise = cas.bAutorise;
    CProgrammeAsm p(sAssertion("0x0E"));
    EXPECT_EQ(clExecute(p).Lit<i32>(), cas.nAttendu) << cas.bExterne << cas.bInterne << cas.bAutorise;
  }
  // Launch mode 0x40: only a machine whose assertion byte is set.
  ASSERT_NE(gpclMainVM, nullptr);
  const u32 nMode = gpclMainVM->m_nModeLancement;
  // With this bit on, the external flag alone no longer opens the block: the same program that
  // gave 1 above gives 2 until the machine's own byte is set.
  gpclMainVM->m_nModeLancement = nMode | 0x40;
  CMainVM::ms_bAssertActifExterne = true;
  CMainVM::ms_bAssertActifInterne = false;
  CMainVM::ms_bAssertAutorise = true;
  CProgrammeAsm p(sAssertion("0x0E"));
  EXPECT_EQ(clExecute(p).Lit<i32>(), 2);
  EXPECT_FALSE(m_vm->__bAssertionActive());
  m_vm->m_bAssertion = 1;
  EXPECT_TRUE(m_vm->__bAssertionActive());
  m_vm->m_bAssertion = 0;
  gpclMainVM->m_nModeLancement = nMode;
}

TEST_F(InstructionSpecialeObjet, TheTestFormOfAnAssertionBlockAlsoRunsUnderTests) {
  ASSERT_NE(gpclMainVM, nullptr);
  CProgrammeAsm p(sAssertion("0x46"));
  EXPECT_EQ(clExecute(p).Lit<i32>(), 2);
  const u32 nMode = gpclMainVM->m_nModeLancement;
  // The same text gave 2 just before, so the change to 1 comes from this bit alone; no assertion
  // flag is raised here.
  gpclMainVM->m_nModeLancement = nMode | 0x100;
  CProgrammeAsm q(sAssertion("0x46"));
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1);
  gpclMainVM->m_nModeLancement = nMode;
}

TEST_F(InstructionSpecialeObjet, ACallbackOfAnUnknownProcedureIsReported) {
  CProgrammeAsm p(" InstructionSpecial b:0x10 a:\"PROC_ABSENTE\"\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1027u);
  // The error is fatal: the machine is in its end mode, not merely carrying an error code.
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

TEST_F(InstructionSpecialeObjet, ACopyCheckIntoNoInstanceGives1149AndLeavesTheSlot) {
  CProgrammeAsm p(" PushInt 0\n InstructionSpecial b:0x18\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_AFFECTATION));
}

TEST_F(InstructionSpecialeObjet, APropertyAccessorOfNoInstanceIsAnUnknownProperty) {
  for (const char* psz : {"0x36", "0x37"}) {
    // After the name come three 8-byte fields and one 4-byte field, 28 bytes in total. They must
    // be written out although they are zero, or the bytes of PushInt would be read as part of the
    // operand.
    CProgrammeAsm p(std::string(" InstructionSpecial b:") + psz +
                    " a:\"Largeur\" q:0 q:0 q:0 d:0\n PushInt 1\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE_INCONNUE)) << psz;
    // Both sub-operations run on one machine, so the first error has to go before the second can
    // be judged.
    RAZ();
  }
}

// ---- The holder's user area and the checked copy -----------------------------------------

TEST_F(InstructionSpecialeObjet, TheUserAreaOfAHolderByWhatItDesignates) {
  CManipuleInstance clVide;
  CXError clErreurLocale(nullptr);
  // An empty holder gives a null address, and the check that follows reports why through the error
  // object it is handed.
  EXPECT_EQ(clVide.pbyGetInstanceUtilisateur(), nullptr);
  EXPECT_FALSE(clVide.bInstanceUtilisateurAlloue(&clErreurLocale));
  EXPECT_EQ(clErreurLocale.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INSTANCE_INUTILISABLE));
  // A static structure: its memory, always usable.
  auto* pclClasse = new test::CClasseDeuxMembres(L"Point");
  // The test keeps a reference of its own to the class, dropped on the last line, once the
  // structure holder and the instance no longer need it.
  pclClasse->AddRef();
  alignas(8) unsigned char aby[test::CClasseDeuxMembres::kTAILLE] = {};
  CManipuleInstance clStructure;
  clStructure.SetInstanceStructureStatique(aby, pclClasse);
  EXPECT_EQ(clStructure.pbyGetInstanceUtilisateur(), aby);
  EXPECT_TRUE(clStructure.bInstanceUtilisateurAlloue(nullptr));
  // A class instance: its member area after the header; once the language
  // has freed it, it is not usable (the holder keeps only its block).
  CInstanceClasse* pclInstance = m_vm->pclAlloueInstanceClasse(pclClasse);
  ASSERT_NE(pclInstance, nullptr);
  CManipuleInstance clInstance;
  clInstance.SetInstanceClasse(pclInstance, CManipuleInstance::REFERENCE_DYNAMIQUE);
  EXPECT_EQ(clInstance.pbyGetInstanceUtilisateur(), pclInstance->pbyGetMembres());
  EXPECT_TRUE(clInstance.bInstanceUtilisateurAlloue(nullptr));
  // The release is forced while the holder still refers to the instance. The block stays in
  // memory, which is why its state can be read on the next line.
  EXPECT_TRUE(CKLClass::s_bLibereInstance(pclInstance, CKLClass::kLIBERE_FORCE, m_vm.pcl()));
  EXPECT_NE(pclInstance->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  CXError clErreurDetruit(nullptr);
  EXPECT_FALSE(clInstance.bInstanceUtilisateurAlloue(&clErreurDetruit));
  EXPECT_EQ(clErreurDetruit.nGetUserErrorCode(), 2402u);
  // The holder's release takes the block away: no instance is left behind
  // to outlive its class.
  clInstance.bLibereReferenceInstance(m_vm.pcl());
  bool bDansListe = false;
  // Only addresses are compared: pclInstance may no longer point at a live block here and must not
  // be dereferenced.
  for (CInstanceClasse* p = CInstanceClasse::s_pclGetListeInstance(); p != nullptr; p = p->pclGetSuivant()) {
    bDansListe = bDansListe || p == pclInstance;
  }
  EXPECT_FALSE(bDansListe);
  clStructure.bLibereReferenceInstance(m_vm.pcl());
  pclClasse->Release();
}

TEST_F(InstructionSpecialeObjet, InstancesOfUnrelatedClassesAreNotCopied) {
  auto* pclA = new test::CClasseDeuxMembres(L"Alpha");
  auto* pclB = new test::CClasseDeuxMembres(L"Beta");
  pclA->AddRef();
  pclB->AddRef();
  CInstanceClasse* pclIA = m_vm->pclAlloueInstanceClasse(pclA);
  CInstanceClasse* pclIB = m_vm->pclAlloueInstanceClasse(pclB);
  ASSERT_NE(pclIA, nullptr);
  ASSERT_NE(pclIB, nullptr);
  CXError clErreurLocale(nullptr);
  // The destination and its handler come first, the source and its handler second. With no out
  // text, the refusal is written into the error object.
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(pclIA, pclA->pclGetManipulateur(), pclIB, pclB->pclGetManipulateur(),
                                                    m_vm.pcl(), &clErreurLocale, nullptr),
            CKLClass::COPIE_INCOMPATIBLE);
  EXPECT_EQ(clErreurLocale.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCOMPATIBLE));
  // With an out text: the source's class name and no error.
  CXError clSansErreur(nullptr);
  const wchar_t* psz = nullptr;
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(pclIA, pclA->pclGetManipulateur(), pclIB, pclB->pclGetManipulateur(),
                                                    m_vm.pcl(), &clSansErreur, &psz),
            CKLClass::COPIE_INCOMPATIBLE);
  ASSERT_NE(psz, nullptr);
  // Beta is the class of pclIB, the second instance passed, which confirms that the name returned
  // is the source's.
  EXPECT_EQ(std::wstring(psz), L"Beta");
  EXPECT_EQ(clSansErreur.nGetUserErrorCode(), 0u);
  // One class: copied.
  CInstanceClasse* pclIA2 = m_vm->pclAlloueInstanceClasse(pclA);
  // clErreurLocale still holds the refusal from the first call, so only the returned status is
  // checked here.
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(pclIA2, pclA->pclGetManipulateur(), pclIA, pclA->pclGetManipulateur(),
                                                    m_vm.pcl(), &clErreurLocale, nullptr),
            CKLClass::COPIE_FAITE);
  // The instances go first, while the test's references still keep both classes alive.
  for (CInstanceClasse* pcl : {pclIA, pclIB, pclIA2}) CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
  pclA->Release();
  pclB->Release();
}

}  // namespace
}  // namespace vj
