// Modes of a machine and of its descendants, generic actions, nations, and
// the end of a machine's language side and of its global variables.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CAlphabet.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {
namespace {

using test::CVMTenue;

class CObjetAttacheTest : public CObjetAttacheElement {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  void vFinVM(CVM* pclVM) override {
    m_pclVMFin = pclVM;
    m_nRefPendantFin = m_nRef;
  }
  int m_nRef = 1;
  int m_nRefPendantFin = 0;
  CVM* m_pclVMFin = nullptr;
};

class vmModes : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(test::CVariableTest::nVivants(), 0);
    EXPECT_EQ(test::CFrameTest::nVivants(), 0);
  }
  CVM* pclFille(CVM* pclParent, CThread* pclThread) {
    return CVM::s_pclCreeVM_Element(pclParent, nullptr, m_env.pclNouveauContexte(), pclThread,
                                    static_cast<eTYPEVM>(1));
  }
  test::CEnvironnementVM m_env;
};

TEST_F(vmModes, ChangeModeOnlyRaisesTheMode) {
  CVMTenue vm(m_env.pclCreeProjet());
  vm->ChangeMode(MODEEXEC_QUITTE);  // leaves the current run
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_QUITTE);
  EXPECT_FALSE(vm->bExecution());
  vm->SetModeExecution(MODEEXEC_FIN, false);
  vm->ChangeMode(MODEEXEC_ABANDON);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  vm->ChangeMode(MODEEXEC_FIN);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN);
  vm->SetModeExecution(MODEEXEC_AUCUN, false);
  vm->ChangeMode(MODEEXEC_EXECUTION);
  EXPECT_TRUE(vm->bExecution());
  vm->ChangeMode(MODEEXEC_EXCEPTION);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXCEPTION);
  EXPECT_FALSE(vm->bExecution());
}

TEST_F(vmModes, TheEndOfAStepThatAbandonedLowersOnlyAnAbandon) {
  CVMTenue vm(m_env.pclCreeProjet());
  const struct {
    eMODEEXEC eAvant;
    bool bExecutionAvant;
    eMODEEXEC eApres;
    bool bExecutionApres;
  } tabCas[] = {
      {MODEEXEC_ABANDON, false, MODEEXEC_EXECUTION, true},
      {MODEEXEC_QUITTE, false, MODEEXEC_QUITTE, false},
      {MODEEXEC_FIN, false, MODEEXEC_FIN, false},
      {MODEEXEC_ARRET_THREAD, false, MODEEXEC_ARRET_THREAD, false},
      {MODEEXEC_EXECUTION, true, MODEEXEC_EXECUTION, true},
  };
  for (const auto& cas : tabCas) {
    vm->SetModeExecution(cas.eAvant, cas.bExecutionAvant);
    vm->RendModeApresAbandon();
    EXPECT_EQ(vm->eGetModeExecution(), cas.eApres) << cas.eAvant;
    EXPECT_EQ(vm->bExecution(), cas.bExecutionApres) << cas.eAvant;
  }
  // A stop stored by another thread while steps abandon and end, over and
  // over, is never lowered: the last mode is the stop's, without the run
  // flag.
  for (int nEssai = 0; nEssai < 200; ++nEssai) {
    vm->SetModeExecution(MODEEXEC_EXECUTION, true);
    std::atomic<bool> bArrete{false};
    std::thread clArret([&] {
      for (int i = 0; i < (nEssai % 7) * 50; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
      vm->ChangeMode(MODEEXEC_FIN);
      bArrete.store(true, std::memory_order_release);
    });
    while (!bArrete.load(std::memory_order_acquire)) {
      vm->ChangeMode(MODEEXEC_ABANDON);
      vm->RendModeApresAbandon();
    }
    clArret.join();
    vm->RendModeApresAbandon();
    ASSERT_EQ(vm->eGetModeExecution(), MODEEXEC_FIN) << nEssai;
    ASSERT_FALSE(vm->bExecution()) << nEssai;
  }
  vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

TEST_F(vmModes, DescendantsOfTheThreadGivenTakeTheMode) {
  CVMTenue projet(m_env.pclCreeProjet());
  CThread clAutre;
  CVMTenue filleA(pclFille(projet.pcl(), &m_env.m_clThread));
  CVMTenue filleB(pclFille(projet.pcl(), &clAutre));
  // A grandchild of another thread under A still follows A.
  CVMTenue petiteFille(pclFille(filleA.pcl(), &clAutre));
  projet->ChangeModeTouteFille(MODEEXEC_FERME, &m_env.m_clThread);
  EXPECT_EQ(projet->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_EQ(filleA->eGetModeExecution(), MODEEXEC_FERME);
  EXPECT_FALSE(filleA->bExecution());
  EXPECT_EQ(petiteFille->eGetModeExecution(), MODEEXEC_FERME);
  EXPECT_EQ(filleB->eGetModeExecution(), MODEEXEC_EXECUTION);
  // Without a thread: every descendant, modes set as given (here lowered).
  projet->ChangeModeTouteFille(MODEEXEC_EXECUTION, nullptr);
  EXPECT_EQ(filleA->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_TRUE(petiteFille->bExecution());
}

TEST_F(vmModes, RefusingExecutionAndCancellingACall) {
  CVMTenue projet(m_env.pclCreeProjet());
  projet->InterditExecution();
  EXPECT_FALSE(projet->bExecutionInterdite());
  CVMTenue fille(pclFille(projet.pcl(), &m_env.m_clThread));
  fille->InterditExecution();
  EXPECT_TRUE(fille->bExecutionInterdite());

  fille->clGetInfoProchainAppel().SetOption(3);
  fille->clGetInfoProchainAppel().SetMot(5, 9);
  for (int i = 0; i < 4; ++i) fille->pclEmpileNiveau()->PrepareRetourMultiple(1);
  fille->AnnuleExecution(3);
  EXPECT_EQ(fille->clGetInfoProchainAppel().nGetOption(), 0);
  EXPECT_EQ(fille->clGetInfoProchainAppel().nGetMot(5), 0u);
  EXPECT_EQ(fille->nGetNbNiveaux(), 1);
  fille->SetModeExecution(MODEEXEC_FIN, false);
  fille->RAZ();
  EXPECT_EQ(fille->nGetNbNiveaux(), 0);
  EXPECT_EQ(fille->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_TRUE(fille->bExecution());
}

TEST_F(vmModes, GenericActions) {
  CVMTenue projet(m_env.pclCreeProjet());
  CVMTenue vm(projet->piNewVMContexte(projet.pcl(), static_cast<eTYPEVM>(1), m_env.pclNouveauContexte()));
  m_env.m_clMain.m_nReponseAction = 55;
  // 7: bit 0 of the treatment state.
  vm->SetEtatTraitement(3);
  EXPECT_EQ(vm->dwActionGenerique(7, 0), 1u);
  // 13: the current frame's information; 0 without a frame.
  EXPECT_EQ(vm->dwActionGenerique(13, 4), 0u);
  test::CTraitementTest clTraitement(600, {});
  ASSERT_TRUE(vm->__bBeforeRun(nullptr, clTraitement.pclFrame(100), 0, 0));
  EXPECT_EQ(vm->dwActionGenerique(13, 4), 104u);
  // 18: the frame saved by the last local save, else the third machine's.
  EXPECT_EQ(vm->dwActionGenerique(18, 1), 0u);
  ASSERT_TRUE(projet->__bBeforeRun(nullptr, clTraitement.pclFrame(300), 0, 0));
  EXPECT_EQ(vm->dwActionGenerique(18, 1), 301u);
  ASSERT_TRUE(vm->__bBeforeRun(nullptr, clTraitement.pclFrame(200), 0, 0));
  EXPECT_EQ(vm->dwActionGenerique(18, 1), 101u);
  vm->__AfterRun();
  vm->__AfterRun();
  projet->__AfterRun();
  EXPECT_EQ(vm->dwActionGenerique(18, 1), 0u);
  // 16, 17, 19: the generic options; bit 1 also the timers; forwarded.
  EXPECT_EQ(vm->dwActionGenerique(16, 0x6), 55u);
  EXPECT_EQ(vm->nGetOptionGenerique(), 0x6u);
  EXPECT_TRUE(CVM::ms_bTimerInactif.load());
  EXPECT_EQ(vm->dwActionGenerique(19, 0x4), 1u);
  EXPECT_EQ(vm->dwActionGenerique(19, 0x1), 0u);
  EXPECT_EQ(vm->dwActionGenerique(17, 0x4), 55u);
  EXPECT_TRUE(CVM::ms_bTimerInactif.load());
  EXPECT_EQ(m_env.m_clMain.m_nContexteQBIHM, 0);
  EXPECT_EQ(vm->dwActionGenerique(17, 0x2), 55u);
  EXPECT_FALSE(CVM::ms_bTimerInactif.load());
  EXPECT_EQ(m_env.m_clMain.m_nContexteQBIHM, 1);
  EXPECT_EQ(m_env.m_clMain.m_piContexteQBIHM, nullptr);
  EXPECT_EQ(vm->nGetOptionGenerique(), 0u);
  // Others: the main machine's.
  EXPECT_EQ(vm->dwActionGenerique(8, 9), 55u);
  const std::vector<std::pair<unsigned int, unsigned long>> tabAttendues = {{16, 6}, {17, 4}, {17, 2}, {8, 9}};
  EXPECT_EQ(m_env.m_clMain.m_tabActions, tabAttendues);
}

TEST_F(vmModes, Nations) {
  CVMTenue vm(m_env.pclCreeProjet());
  m_env.m_clGlobal.vbChangeLangue(LANGUE_FRANCAIS);
  m_env.m_clGlobal.SetAlphabet(161);
  m_env.m_clContexte.m_tabLangues.emplace(LANGUE_RUSSE, 204);
  m_env.m_clContexte.m_tabLangues.emplace(LANGUE_FRANCAIS, 0);
  EXPECT_EQ(vm->eGetLangueCourante(), LANGUE_FRANCAIS);
  EXPECT_EQ(vm->veGetNationContexte(), LANGUE_FRANCAIS);
  // A nation context for another language.
  vm->ChangeNationContexte(LANGUE_RUSSE, nullptr);
  EXPECT_EQ(vm->veGetNationContexte(), LANGUE_RUSSE);
  EXPECT_EQ(vm->pclGetContexteNation()->clGetAlphabet().nGetCharset(), 204);
  EXPECT_EQ(m_env.m_clContexte.m_tabLangues.at(LANGUE_RUSSE).m_nReleases, 1);
  // A language without its own alphabet keeps the global one.
  vm->ChangeNationContexte(LANGUE_FRANCAIS, nullptr);
  EXPECT_EQ(vm->pclGetContexteNation()->clGetAlphabet().nGetCharset(), 161);
  // Language information: 0 is the current language; a reserved word gives none.
  EXPECT_EQ(vm->vpiGetInfoLangueOuNull(LANGUE_AUCUNE, 0), &m_env.m_clContexte.m_tabLangues.at(LANGUE_FRANCAIS));
  EXPECT_EQ(vm->vpiGetInfoLangueOuNull(LANGUE_RUSSE, 1), nullptr);
  vm->ChangeNationContexte(LANGUE_RUSSE, nullptr);
  EXPECT_EQ(vm->vpiGetInfoLangueNationContexteOuNull(), &m_env.m_clContexte.m_tabLangues.at(LANGUE_RUSSE));
  vm->piGetElementMultiple();
  vm->vpiGetElementMultipleNationContexte();
  EXPECT_EQ(m_env.m_clContexte.m_tabElementsMultiples, (std::vector<eLANGUE>{LANGUE_FRANCAIS, LANGUE_RUSSE}));
  // Through the interface: a reference for the caller.
  IContexteAlphabet* pi = vm->vpiGetContexteAlphabet();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi, static_cast<IContexteAlphabet*>(vm->pclGetContexteNation()));
  CVMTenue vm2(m_env.pclCreeProjet());
  vm2->vSetContexteAlphabet(pi);
  pi->vRelease();
  EXPECT_EQ(vm2->veGetNationContexte(), LANGUE_RUSSE);
  vm2->vSetContexteAlphabet(nullptr);
  EXPECT_EQ(vm2->veGetNationContexte(), LANGUE_FRANCAIS);
  // The global change drops the nation context.
  EXPECT_TRUE(vm->ChangeNationGlobale(LANGUE_ALLEMAND, nullptr));
  EXPECT_EQ(vm->pclGetContexteNation(), nullptr);
  EXPECT_EQ(vm->veGetNationContexte(), LANGUE_ALLEMAND);
}

TEST_F(vmModes, TermineKLEndsTheLanguageSide) {
  CVMTenue vm(m_env.pclCreeProjet());
  ASSERT_TRUE(vm->bValide());
  // Machines of external threads, with a child each.
  CThread clThread;
  CVM* pclExterne = CVM::s_pclCreeVM_ThreadExterne(vm.pcl(), &clThread);
  CVMTenue filleExterne(pclFille(pclExterne, &clThread));
  vm->SetVMThreadExterne(4, pclExterne);
  // Timers, attached objects, a variable holding a class instance.
  vm->clGetListeTimer().Ajoute(3);
  CObjetAttacheTest clObjet;
  vm->pclGetInstanceElement()->clGetListeObjetAttache().Ajoute(&clObjet);
  test::CVariableInstanceTemoin clInstance;
  auto* pclEntier = new test::CVariableTest(8);
  vm->clGetGestVarPropre().AjouteVariable(clInstance.pcl());
  vm->clGetGestVarPropre().AjouteVariable(pclEntier);
  auto* piElement = reinterpret_cast<IObjetAPCode*>(0x80);
  vm->SetObjetElement(piElement);
  // A machine whose thread is being stopped.
  vm->SetModeExecution(MODEEXEC_ARRET_THREAD, false);

  vm->TermineKL(CVM::TERMINE_CONTEXTE);

  EXPECT_FALSE(vm->bValide());
  EXPECT_EQ(vm->nGetMarqueValide(), CVM::kMARQUE_TERMINEE);
  EXPECT_EQ(vm->pclGetVMThreadExterne(4), nullptr);
  EXPECT_EQ(filleExterne->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(vm->clGetListeTimer().nGetNbTimer(), 0);
  EXPECT_EQ(clObjet.m_pclVMFin, vm.pcl());
  EXPECT_EQ(clObjet.m_nRefPendantFin, 2);
  EXPECT_EQ(clObjet.m_nRef, 1);
  // The instance ended in mode 10, and the machine is back in mode 13.
  EXPECT_EQ(clInstance.m_nFin, 1);
  EXPECT_EQ(clInstance.m_eModeFin, MODEEXEC_EXECUTION);
  EXPECT_EQ(pclEntier->m_nFin, 0);
  EXPECT_TRUE(vm->clGetGestVarPropre().bTermine());
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_ARRET_THREAD);
  EXPECT_FALSE(vm->bExecution());
  EXPECT_EQ(vm->piGetObjetAPCode(), piElement);
  EXPECT_EQ(vm->piGetObjetAPCodeOrigine(), piElement);
  clObjet.Detache();
  pclEntier->vRelease();
  filleExterne.Libere();
}

TEST_F(vmModes, VariablesSharedWithATaskEndWithTheirLastUser) {
  CVMTenue vm(m_env.pclCreeProjet());
  test::CVariableInstanceTemoin clInstance;
  vm->clGetGestVarPropre().AjouteVariable(clInstance.pcl());
  CVMTenue tache(CVM::s_pclCreeVM_TacheParallele(vm->pclGetInstanceElement()));
  // The task counts itself among the users when it is prepared.
  vm->AjouteUtilisateurGestVar();
  ASSERT_EQ(vm->nGetNbUtilisateurGestVar(), 2);
  vm->TermineVariable(tache.pcl());
  EXPECT_FALSE(vm->clGetGestVarPropre().bTermine());
  EXPECT_EQ(clInstance.m_nFin, 0);
  vm->TermineVariable(vm.pcl());
  EXPECT_TRUE(vm->clGetGestVarPropre().bTermine());
  EXPECT_EQ(clInstance.m_nFin, 1);
}

TEST_F(vmModes, FinInitialisationCallsThePilotingCallbackOnTheMainThread) {
  CVMTenue vm(m_env.pclCreeProjet());
  vm->SetObjetElement(reinterpret_cast<IObjetAPCode*>(0x90));
  // Not installed: no call.
  vm->FinInitialisation();
  EXPECT_TRUE(m_env.m_clMain.m_tabPilotage.empty());
  CMainVM::ms_clCallbackPilotage.pfnW = reinterpret_cast<void*>(1);
  vm->SetModeExecution(MODEEXEC_ABANDON, false);
  vm->FinInitialisation();
  vm->FinInitialisation();
  CMainVM::ms_clCallbackPilotage.pfnW = nullptr;
  ASSERT_EQ(m_env.m_clMain.m_tabPilotage.size(), 2u);
  EXPECT_EQ(m_env.m_clMain.m_tabPilotage[0].nCode, 1);
  EXPECT_EQ(m_env.m_clMain.m_tabPilotage[0].nValeur, 0u);
  EXPECT_EQ(m_env.m_clMain.m_tabPilotage[1].nValeur, 1u);  // the value kept from the last call
  EXPECT_EQ(vm->stGetCallbackExterne().nFlags & 0x2, 0x2u);
  EXPECT_EQ(vm->eGetModeExecution(), MODEEXEC_EXECUTION);  // 12 became 10
  EXPECT_EQ(vm->nGetNbSauveContexte(), 0);
  EXPECT_EQ(vm->nGetNbReference(), 1);
}

}  // namespace
}  // namespace vj
