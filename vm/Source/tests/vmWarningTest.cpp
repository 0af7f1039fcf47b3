// Warnings and assertions: which kinds the log writer wants, what reaches
// it, and the error search that moves frames to their error code.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CJournalEnregistreur;
using test::CVMTenue;

// Each test starts from a fresh environment and a machine taken from its project. Member order
// matters: m_env is declared before m_vm, so it exists when the constructor calls pclCreeProjet on
// it and is destroyed after the machine's holder.
class vmWarning : public ::testing::Test {
 protected:
  vmWarning() : m_clCode(600, {0x0B, 0x0B, 0x0B, 0x0B}), m_vm(m_env.pclCreeProjet()) {}
  test::CEnvironnementVM m_env;
  test::CTraitementTest m_clCode;
  CVMTenue m_vm;
};

TEST_F(vmWarning, WithNeitherLogNorAuditRunningNoKindIsWanted) {
  CJournalEnregistreur& j = m_env.m_clGlobal;
  // Either writer in state 1 is enough for a kind to be wanted; state 2 counts for as little as 0.
  const struct {
    int nEtatLog, nEtatAudit;
    bool bAttendu;
  } tabCas[] = {
      {0, 0, false},
      {2, 2, false},  // present but suspended
      {1, 0, true},
      {0, 1, true},
  };
  for (const auto& cas : tabCas) {
    // All 32 bits of the mask are set, so only the two states can decide the answer.
    j.Journal(cas.nEtatLog, cas.nEtatAudit, 0xFFFFFFFF);
    EXPECT_EQ(m_vm->AppelMacro_bWarningAnomalie(), cas.bAttendu);
    EXPECT_EQ(m_vm->AppelMacro_bWarningPerformance(), cas.bAttendu);
    EXPECT_EQ(m_vm->AppelMacro_bWarningUAC(), cas.bAttendu);
    EXPECT_EQ(m_vm->AppelMacro_bWarningInterne(), cas.bAttendu);
  }
}

TEST_F(vmWarning, EachKindReadsItsBitsAndTheCodeTestsAskTheMainMachine) {
  CJournalEnregistreur& j = m_env.m_clGlobal;
  j.Journal(1, 0, 1u << 24);  // internal only
  EXPECT_TRUE(m_vm->AppelMacro_bWarningInterne());
  EXPECT_FALSE(m_vm->AppelMacro_bWarningAnomalie());
  // Bit 24 is now off while the log still runs, so the internal kind turns false through its bit
  // alone.
  j.Journal(1, 0, (1u << 19) | (1u << 20));
  EXPECT_FALSE(m_vm->AppelMacro_bWarningInterne());
  m_env.m_clMain.m_tabWarningRefuse = {77};
  EXPECT_FALSE(m_vm->AppelMacro_bWarningAnomalieUniqueCode(77));
  EXPECT_TRUE(m_vm->AppelMacro_bWarningPerformanceUniqueCode(78));
  // Exactly two requests reached the main machine, one for 77 and one for 78: the tests by kind
  // above asked it nothing. Entry 0 holds the refusal of 77.
  ASSERT_EQ(m_env.m_clMain.m_tabAutoriseWarning.size(), 2u);
  EXPECT_FALSE(m_env.m_clMain.m_tabAutoriseWarning[0].second);
}

TEST_F(vmWarning, AUserWarningTheMainMachineRefusesLeavesNoTrace) {
  m_env.m_clMain.m_tabWarningRefuse = {1500};
  // Both levels carry the refused code 1500. The refusal drops the 0x10005 one, and the 0x10001
  // one is still written, which leaves one entry out of two.
  for (int nNiveau : {0x10005, 0x10001}) {
    _CXErrorModule0 cl(1500);
    cl.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(nNiveau));
    cl.SetUserErrorCode(1500);
    m_vm->SignaleWarningExecutionCodeCourant(&cl);
  }
  ASSERT_EQ(m_env.m_clGlobal.m_tab.size(), 1u);  // the other levels are always written
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nNiveau, 0x10001);
  EXPECT_TRUE(m_env.m_clGlobal.m_tab[0].bLocalisation);
}

TEST_F(vmWarning, AnAssertionWithoutMessageIsRecordedWithAnEmptyText) {
  test::CFrameTest* pcl = m_clCode.pclFrame();
  // The run is opened so that the assertions have a current frame to take their location from;
  // __AfterRun closes it.
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pcl, 0, 0));
  m_vm->TraiteAssert(nullptr);
  m_vm->TraiteAssert(L"x > 0");
  m_vm->__AfterRun();
  ASSERT_EQ(m_env.m_clGlobal.m_tab.size(), 2u);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].nGenre, CJournalEnregistreur::kASSERTION);
  EXPECT_EQ(m_env.m_clGlobal.m_tab[0].sTexte, L"");
  EXPECT_EQ(m_env.m_clGlobal.m_tab[1].sTexte, L"x > 0");
  EXPECT_TRUE(m_env.m_clGlobal.m_tab[1].bLocalisation);  // the treatment's location
}

// ---- The error search moves the frame that takes the error ------------------------------

TEST_F(vmWarning, TheErrorSearchJumpsToTheCaseErrorBlockAndEndsTheFramesInside) {
  test::CProgrammeAsm p(" PushInt 1\n Return\nerreur:\n PushInt 2\n Return", 600, "erreur=erreur");
  ASSERT_EQ(p.sErreur(), "");
  auto* pclExterne = new CCodeExec(p.pclTraitement());
  pclExterne->SetActionErreur(new CActionErreur(CActionErreur::kACTION_CAS_ERREUR));
  // The outer frame starts first, so it lies beneath the inner one. The search begins at the inner
  // frame, whose kACTION_APPELANT hands the error to its caller, and the outer frame's case-error
  // choice takes it.
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclExterne, 0, 0));
  test::CFrameTest* pclInterne = m_clCode.pclFrame();
  pclInterne->SetActionErreur(new CActionErreur(CActionErreur::kACTION_APPELANT));
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclInterne, 0, 0));
  STGetActionErreur st;
  m_vm->__GetActionErreurPile(&st);
  EXPECT_EQ(st.nAction & CActionErreur::kMASQUE_CODE, CActionErreur::kACTION_CAS_ERREUR);
  EXPECT_EQ(st.pclVMTraitement, m_vm.pcl());
  EXPECT_EQ(pclExterne->m_pbyCode, p.pclTraitement()->pbyGetCode() + p.pclTraitement()->nGetOffsetErreur());
  EXPECT_EQ(pclInterne->nGetActionFin(), 1u);
  // The ended frame points at the last byte of its code, not one past it.
  EXPECT_EQ(pclInterne->m_pbyCode, m_clCode->pbyGetCode() + m_clCode->nGetTailleCode() - 1);
  // A leave choice ends the frame that holds it; 2 stops at once.
  pclExterne->SetActionErreur(new CActionErreur(CActionErreur::kACTION_QUITTE));
  // 9 is a marker: a search that ends this frame would overwrite it.
  pclInterne->SetActionFin(9);
  m_vm->__GetActionErreurPile(&st);
  EXPECT_EQ(pclExterne->nGetActionFin(), 0u);
  // With its own choice withdrawn, the inner frame answers kACTION_DEFAUT, and the search does not
  // go on to the leave choice below.
  pclInterne->RestaureActionErreur();
  pclInterne->SetActionFin(9);
  m_vm->__GetActionErreurPile(&st);
  EXPECT_EQ(st.nAction, CActionErreur::kACTION_DEFAUT);
  EXPECT_EQ(pclInterne->nGetActionFin(), 9u);  // nothing ended
  // Two runs were begun, so two are ended, the inner one first.
  m_vm->__AfterRun();
  m_vm->__AfterRun();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// OTHER CASE asks for its warning at this place of the code: a place the
// program silenced stays silent.
TEST_F(vmWarning, OtherCaseWarnsOnlyWhereThePlaceAllowsIt) {
  CJournalEnregistreur& j = m_env.m_clGlobal;
  j.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  for (const bool bRefuse : {true, false}) {
    // Refusals and log entries are emptied on each turn, so the second turn cannot inherit the
    // first one's silence.
    m_env.m_clMain.m_tabWarningRefuse.clear();
    if (bRefuse) m_env.m_clMain.m_tabWarningRefuse = {ERR_VM_ANOMALIE_AUTRE_CAS};
    j.m_tab.clear();
    // The instruction consumes one level, so one is pushed for it; the stack must be empty again
    // whether or not the warning is written.
    m_vm->pclEmpileNiveau()->SetTypeSimple(8, false);
    m_vm->Inst_AutreCas();
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    if (bRefuse) {
      EXPECT_TRUE(j.m_tab.empty());
    } else {
      // ASSERT stops the test here if the log is empty, before the next line reads entry 0.
      ASSERT_EQ(j.m_tab.size(), 1u);
      EXPECT_EQ(j.m_tab[0].nErreur, static_cast<unsigned>(ERR_VM_ANOMALIE_AUTRE_CAS));
    }
  }
}

}  // namespace
}  // namespace vj
