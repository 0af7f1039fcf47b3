// Procedure values: additions that keep one delegate per treatment,
// removals, assignment that replaces every part, the single treatment, the
// clone, the parts run before and after, a treatment that changes the value
// it runs from, slots of no usable type.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CVMTenue;

// The one byte of code each assembled treatment holds (.octets FE). The fixture puts InstJournal
// behind this opcode in the table gpGetTabInst(600) gives, so each treatment run is one call of
// it.
constexpr u8 kOP_TEST = 0xFE;

// The object identifiers of the treatments run, in order; what a run does
// to the value it comes from.
struct STJournal {
  std::vector<u64> tabId;
  CObjetProcedure* pclRetire = nullptr;  // the value A removes itself from
  CVM* pclVM = nullptr;
};
// An instruction handler receives nothing but the machine, so the journal reaches it through this
// global. InstJournal reads it without a null check: it must be set whenever a treatment runs.
STJournal* g_pstJournal = nullptr;

void InstJournal(CVM* pclVM) {
  const CCodeInfo* pclInfo = pclVM->pclGetCodeExec()->m_pclTraitement->pclGetDescription();
  g_pstJournal->tabId.push_back(pclInfo->m_qwIdObjet);
  // Only PROC_A (0xA00) triggers the removal, and it happens while the value is still going
  // through its treatments.
  if (g_pstJournal->pclRetire != nullptr && pclInfo->m_qwIdObjet == 0xA00) {
    CSLevel clValeur;
    clValeur.Push_CodePage(L"PROC_A", false, 1252);
    _CXErrorModule0 clErreur;
    EXPECT_TRUE(g_pstJournal->pclRetire->bSupprimeTraitement(&clValeur, pclVM, &clErreur));
    clValeur.PurgeEtVide(nullptr);
  }
  // No instruction follows the FE byte, so the handler itself has to tell the machine to quit.
  pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
}

class CObjetProcedureTest : public test::CTestAllocateurCompte {
 protected:
  CObjetProcedureTest() : m_clRemplacee(gpGetTabInst(600), kOP_TEST, &InstJournal), m_vm(m_env.pclCreeProjet()) {
    g_pstJournal = &m_stJournal;
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(assembleur::bAssembleBloc(".traitement PROC_A objet=0xA00 code=0x20001\n    .octets FE\n"
                                          ".traitement PROC_B objet=0xB00 code=0x20002\n    .octets FE\n"
                                          ".traitement PROC_C objet=0xC00 code=0x20003\n    .octets FE\n",
                                          v, &err))
        << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
  }
  ~CObjetProcedureTest() override {
    // The body runs before the members are destroyed, so the machine is reset while its
    // environment, the loaded code and the journal still exist; the global is cleared only after
    // that.
    m_vm->RAZ();
    g_pstJournal = nullptr;
  }
  // A slot naming a procedure (a wide string), owned by the test.
  struct CNom {
    // The false asks for a wide string; SlotsByType passes true for an 8-bit one in the same code
    // page.
    explicit CNom(const wchar_t* psz) { cl.Push_CodePage(psz, false, 1252); }
    ~CNom() { cl.PurgeEtVide(nullptr); }
    CSLevel cl;
  };
  // A slot holding a procedure value (not owned).
  static void SlotProcedure(CSLevel& cl, CObjetProcedure* pcl) {
    // Such a slot is never purged here, and a later call simply points it at another value. The
    // value must therefore stay alive as long as the slot is read.
    cl.SetTypeSimple(CObjetProcedure::kTYPE_PROCEDURE, false);
    cl.SetPointeur(pcl);
  }
  // Works on a part as well, since pclGetAvant and pclGetApres give a CObjetProcedure. The error
  // is dropped: a test that needs its code calls bAjouteTraitement directly.
  bool bAjoute(CObjetProcedure* pcl, const wchar_t* pszNom) {
    CNom clNom(pszNom);
    _CXErrorModule0 clErreur;
    return pcl->bAjouteTraitement(&clNom.cl, m_vm.pcl(), &clErreur);
  }
  bool bRetire(CObjetProcedure* pcl, const wchar_t* pszNom) {
    CNom clNom(pszNom);
    _CXErrorModule0 clErreur;
    return pcl->bSupprimeTraitement(&clNom.cl, m_vm.pcl(), &clErreur);
  }
  std::vector<u64> Execute(CObjetProcedure* pcl) {
    // The journal accumulates from run to run; without this the result would begin with the
    // identifiers of earlier runs.
    m_stJournal.tabId.clear();
    EXPECT_EQ(pcl->veExecuteInterne(nullptr, 0, nullptr, nullptr, nullptr, 0, m_vm.pcl()), RESULTATCODE_EXECUTE);
    return m_stJournal.tabId;
  }

  // Declaration order matters: m_vm is built from m_env, so it must come after it, and being last
  // it is destroyed first, before the code element, the environment and the replaced entry.
  STJournal m_stJournal;
  test::CEntreeRemplacee m_clRemplacee;
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  CVMTenue m_vm;
};

TEST_F(CObjetProcedureTest, OneProcedureAddedTwiceIsKeptOnceAndRemovedOnce) {
  auto* pcl = new CObjetProcedure(0);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_A"));
  ASSERT_TRUE(bAjoute(pcl, L"PROC_A"));
  EXPECT_EQ(pcl->nGetNbTraitement(), 1);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_B"));
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xA00, 0xB00}));
  ASSERT_TRUE(bRetire(pcl, L"PROC_A"));
  EXPECT_EQ(pcl->nGetNbTraitement(), 1);
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xB00}));
  // An unknown name changes nothing and fails with the search's error.
  CNom clNom(L"INCONNUE");
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(pcl->bAjouteTraitement(&clNom.cl, m_vm.pcl(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  EXPECT_EQ(pcl->nGetNbTraitement(), 1);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CObjetProcedureTest, PartsRunBeforeAndAfterAndAssignmentReplacesThemAll) {
  auto* pcl = new CObjetProcedure(0);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_B"));
  ASSERT_TRUE(bAjoute(pcl->pclGetAvant(true), L"PROC_A"));
  ASSERT_TRUE(bAjoute(pcl->pclGetApres(true), L"PROC_C"));
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xA00, 0xB00, 0xC00}));
  // A value with parts merged into another keeps the order, once each.
  auto* pclAutre = new CObjetProcedure(0);
  ASSERT_TRUE(bAjoute(pclAutre, L"PROC_C"));
  CSLevel cl;
  SlotProcedure(cl, pcl);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pclAutre->bAjouteTraitement(&cl, m_vm.pcl(), &clErreur));
  // Each part is merged into its counterpart: A goes before, B joins C in the middle, C goes
  // after. Duplicates are dropped within one part only, so C, present in the middle and after,
  // runs twice.
  EXPECT_EQ(Execute(pclAutre), (std::vector<u64>{0xA00, 0xC00, 0xB00, 0xC00}));
  // Removing the value removes its treatments part by part.
  ASSERT_TRUE(pclAutre->bSupprimeTraitement(&cl, m_vm.pcl(), &clErreur));
  // The source holds C in its after part only, so the C that pclAutre had in its own list
  // survives.
  EXPECT_EQ(Execute(pclAutre), (std::vector<u64>{0xC00}));
  // Assignment replaces all of it, parts included.
  auto* pclUn = new CObjetProcedure(0);
  ASSERT_TRUE(bAjoute(pclUn, L"PROC_A"));
  SlotProcedure(cl, pclUn);
  ASSERT_TRUE(pcl->bAffecteTraitement(&cl, m_vm.pcl(), &clErreur));
  // Had the old parts survived around the new list, the run would give A, A, C.
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xA00}));
  // The machine's value services assign a procedure variable the same way.
  SlotProcedure(cl, pclAutre);
  ASSERT_TRUE(gclServicesValeurVM.vbAffecteProcedure(pcl, &cl, m_vm.pcl(), &clErreur)) << clErreur.pszGetUserMessage();
  // pclAutre holds just C since the removal above, so that is all pcl receives.
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xC00}));
  for (CObjetProcedure* p : {pcl, pclAutre, pclUn}) p->LibereReference(m_vm.pcl());
}

TEST_F(CObjetProcedureTest, OneOwnTreatmentIsTheSingleTreatmentTwoGive1177) {
  auto* pcl = new CObjetProcedure(0);
  _CXErrorModule0 clErreur;
  // Having no treatment is refused with the same error as having several.
  EXPECT_EQ(pcl->pclGetTraitementUnique(&clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_UNIQUE);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_A"));
  pcl->pclGetAvant(true);  // an empty part does not count
  clErreur.RAZ();
  CDelegue* pclUnique = pcl->pclGetTraitementUnique(&clErreur);
  ASSERT_NE(pclUnique, nullptr);
  // The delegate carries the treatment's object identifier (objet=0xA00), not its code= value.
  EXPECT_EQ(pclUnique->m_nIdElement, 0xA00u);
  // The count spans the parts: one treatment in the middle and one after make two.
  ASSERT_TRUE(bAjoute(pcl->pclGetApres(true), L"PROC_B"));
  EXPECT_EQ(pcl->pclGetTraitementUnique(&clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_UNIQUE);
  // Moves B from the after part to the own list, to check that two treatments in one list are
  // refused too.
  ASSERT_TRUE(bRetire(pcl->pclGetApres(false), L"PROC_B"));
  ASSERT_TRUE(bAjoute(pcl, L"PROC_B"));
  // Without this reset the code left by the previous refusal would satisfy the check below.
  clErreur.RAZ();
  EXPECT_EQ(pcl->pclGetTraitementUnique(&clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_TRAITEMENT_UNIQUE);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CObjetProcedureTest, ACloneOfAThreadSafeValueIsNotThreadSafeAndSharesItsDelegates) {
  auto* pcl = new CObjetProcedure(1);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_A"));
  ASSERT_TRUE(bAjoute(pcl->pclGetApres(true), L"PROC_B"));
  CObjetProcedure* pclCopie = pcl->pclClone();
  EXPECT_TRUE(pcl->bThreadSafe());
  EXPECT_FALSE(pclCopie->bThreadSafe());
  EXPECT_EQ(pclCopie->nGetRef(), 1);
  EXPECT_EQ(pclCopie->tabGetTraitement()[0], pcl->tabGetTraitement()[0]);
  // One reference for each of the two values; the clone's goes when it is released, which brings
  // the count back to 1.
  EXPECT_EQ(pcl->tabGetTraitement()[0]->nGetRef(), 2);
  // Parts are copied: a change of the clone's part leaves the source's.
  EXPECT_NE(pclCopie->pclGetApres(false), pcl->pclGetApres(false));
  ASSERT_TRUE(bRetire(pclCopie->pclGetApres(false), L"PROC_B"));
  EXPECT_EQ(Execute(pclCopie), (std::vector<u64>{0xA00}));
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xA00, 0xB00}));
  pclCopie->LibereReference(m_vm.pcl());
  EXPECT_EQ(pcl->tabGetTraitement()[0]->nGetRef(), 1);
  pcl->vRelease();
}

TEST_F(CObjetProcedureTest, ATreatmentThatRemovesItselfDoesNotStopTheLaterOnes) {
  auto* pcl = new CObjetProcedure(0);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_A"));
  ASSERT_TRUE(bAjoute(pcl, L"PROC_B"));
  ASSERT_TRUE(bAjoute(pcl, L"PROC_C"));
  m_stJournal.pclRetire = pcl;
  // Removing A turns the list A, B, C into B, C. A walk by index over the live list would then go
  // on at index 1, which is C, and miss B.
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xA00, 0xB00, 0xC00}));
  m_stJournal.pclRetire = nullptr;
  // The removal did take effect; it shows from the next run on.
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xB00, 0xC00}));
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CObjetProcedureTest, RunFromOutsideTheMachineInExecutionOrder) {
  auto* pcl = new CObjetProcedure(1);
  ASSERT_TRUE(bAjoute(pcl, L"PROC_B"));
  ASSERT_TRUE(bAjoute(pcl->pclGetAvant(true), L"PROC_A"));
  ASSERT_TRUE(bAjoute(pcl->pclGetApres(true), L"PROC_C"));
  // Cleared by hand because this run does not go through Execute.
  m_stJournal.tabId.clear();
  EXPECT_TRUE(pcl->vbExecuteExterne(nullptr, 0, nullptr, 0));
  EXPECT_EQ(m_stJournal.tabId, (std::vector<u64>{0xA00, 0xB00, 0xC00}));
  // The fixture's machine is not passed to the call, and its stack must hold no level afterwards.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  pcl->LibereReference(m_vm.pcl());
}

TEST_F(CObjetProcedureTest, AnEmptyValueRunsNothingAndSucceeds) {
  auto* pcl = new CObjetProcedure(0);
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{}));
  // Running an empty value succeeds, yet the value does not count as valid.
  EXPECT_FALSE(pcl->bEstValide());
  pcl->vRelease();
}

TEST_F(CObjetProcedureTest, SlotsByType) {
  auto* pcl = new CObjetProcedure(0);
  _CXErrorModule0 clErreur;
  // An integer with the null flag adds nothing and succeeds.
  CSLevel cl;
  cl.SetTypeSimple(8 | CObjetProcedure::kFLAG_NUL, false);
  // A value other than zero, to show that the flag alone makes the slot null.
  cl.Ecrit<i32>(5);
  EXPECT_TRUE(pcl->bAjouteTraitement(&cl, m_vm.pcl(), &clErreur));
  EXPECT_TRUE(pcl->bSupprimeTraitement(&cl, m_vm.pcl(), &clErreur));
  EXPECT_EQ(pcl->nGetNbTraitement(), 0);
  // Any other integer, or a real, is an invalid conversion.
  struct STCas {
    u16 wType;
  } tabCas[] = {{8}, {12}, {1}};
  for (const STCas& st : tabCas) {
    cl.SetTypeSimple(st.wType, false);
    // The reverse case: zero without the flag is still refused. Eight bytes are written so that
    // nothing of the earlier 5 remains, whatever width the type reads.
    cl.Ecrit<i64>(0);
    clErreur.RAZ();
    EXPECT_FALSE(pcl->bAjouteTraitement(&cl, m_vm.pcl(), &clErreur)) << st.wType;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 1019u) << st.wType;
  }
  // An ANSI name (Windows-1252) is read as the wide name.
  CSLevel clA;
  clA.Push_CodePage(L"PROC_B", true, 1252);
  EXPECT_TRUE(pcl->bAjouteTraitement(&clA, m_vm.pcl(), &clErreur));
  clA.PurgeEtVide(nullptr);
  // B alone runs, so the refused slots above left nothing in the list.
  EXPECT_EQ(Execute(pcl), (std::vector<u64>{0xB00}));
  pcl->LibereReference(m_vm.pcl());
}

}  // namespace
}  // namespace vj
