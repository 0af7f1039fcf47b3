// The machine interface as components reach it: by slot, through the
// virtual table that the interface's declaration builds. The versions, the
// slots the components call most, the fixed answers of the features this
// build does not carry, and the failure with its error of the operations
// whose features are not built yet.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "include/ICapturePile.h"
#include "include/IInfoKLAppel.h"
#include "include/IThreadVM.h"
#include "include/IVM.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/MoteurReelVM.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/objects/CInfoKLAppel.h"
#include "vm/startup/CThread.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteQB.h"
#include "vm/types/CAlphabet.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CVMTenue;

// The slot a virtual operation occupies, read from its member pointer: the
// Itanium form of a pointer to a virtual member holds 1 + the slot's offset
// in the table.
template <typename F>
std::ptrdiff_t nSlot(F pfn) {
  static_assert(sizeof(F) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t tab[2];
  std::memcpy(tab, &pfn, sizeof tab);
  EXPECT_EQ(tab[0] % sizeof(void*), 1u) << "not a virtual operation";
  return static_cast<std::ptrdiff_t>((tab[0] - 1) / sizeof(void*));
}

// The entry of slot n of an object's primary table.
void* pEntree(const void* pObjet, int n) {
  void* const* pTable = *static_cast<void* const* const*>(pObjet);
  return pTable[n];
}

class vmInterface : public ::testing::Test {
 protected:
  test::CEnvironnementVM m_env;
};

TEST_F(vmInterface, SlotsFollowTheTableOfTheInterface) {
  struct {
    std::ptrdiff_t nObtenu;
    std::ptrdiff_t nAttendu;
  } tab[] = {
      {nSlot(&IVM::nGetVersion), 0},
      {nSlot(&IVM::nGetCompatSince), 1},
      {nSlot(&IVM::nGetDllNum), 2},
      {nSlot(&IVM::dwActionGenerique), 13},
      {nSlot(&IVM::nOperationThread), 17},
      {nSlot(&IVM::vpiAsImageLoader), 24},
      {nSlot(&IVM::Release), 52},
      {nSlot(&IVM::bPushParam), 55},
      {nSlot(&IVM::AddRef), 113},
      {nSlot(&IVM::bMCUInterdit), 114},
      {nSlot(&IVM::vpiGetInfoLangueOuNull), 123},
      {nSlot(&IVM::bPushInt), 168},
      {nSlot(&IVM::pclGetErreur), 185},
      {nSlot(&IVM::_METHODE_1_OBSOLETE), 215},
      {nSlot(&IVM::piCreeTableau), 216},
      {nSlot(&IVM::bAlloueObjetDynamique), 226},
      {nSlot(&IVM::vpiCreeObjetComposanteParID), 232},
      {nSlot(&IVM::AcquitteException), 233},
      {nSlot(&IVM::bEnumereElement), 264},
      {nSlot(&IVM::vnGetDelaiInactiviteTelemetrie_OBSOLETE), 303},
      {nSlot(&IVM::vbLoadBufferImage), 315},
  };
  for (const auto& st : tab) EXPECT_EQ(st.nObtenu, st.nAttendu);
}

TEST_F(vmInterface, TheMachineAppendsThirtyOperationsAfterTheInterface) {
  struct {
    std::ptrdiff_t nObtenu;
    std::ptrdiff_t nAttendu;
  } tab[] = {
      {nSlot(&CVM::vSetFacteurDPI), 316},
      {nSlot(&CVM::veGetFacteurDPI), 317},
      {nSlot(&CVM::vRemplitContexte), 318},
      {nSlot(&CVM::vpclGetKLArray), 319},
      {nSlot(&CVM::pclCreeNiveauPileTemporaire), 320},
      {nSlot(&CVM::LibereNiveauPileTemporaire), 321},
      {nSlot(&CVM::nGetTailleElement), 322},
      {nSlot(&CVM::pbyGetAdresseElement), 323},
      {nSlot(&CVM::bConvertitNiveauPile), 324},
      {nSlot(&CVM::piGetVMFactory), 325},
      {nSlot(&CVM::vpclGetVMContexte), 328},
      {nSlot(&CVM::__bVerifieContexteQB), 329},
      {nSlot(&CVM::__vpclCreeVariableComposante), 330},
      {nSlot(static_cast<int (CVM::*)(CVM*, CProprieteComposante&)>(&CVM::veAppelleGetterProprieteDINO)), 331},
      {nSlot(static_cast<int (CVM::*)(CVM*, CProprieteComposante&)>(&CVM::veAppelleSetterProprieteDINO)), 332},
      {nSlot(static_cast<int (CVM::*)(CVM*, CProprieteChamp&)>(&CVM::veAppelleGetterProprieteChamp)), 333},
      {nSlot(static_cast<int (CVM::*)(CVM*, CProprieteChampDirect&)>(&CVM::veAppelleGetterProprieteChampDirect)),
       334},
      {nSlot(static_cast<int (CVM::*)(CVM*, CProprieteChamp&)>(&CVM::veAppelleSetterProprieteChamp)), 335},
      {nSlot(static_cast<int (CVM::*)(CVM*, CAppelComposante&)>(&CVM::veAppelleFonction)), 336},
      {nSlot(static_cast<int (CVM::*)(CVM*, CAppelComposante&)>(&CVM::veAppelleMethodeDINO)), 337},
      {nSlot(static_cast<int (CVM::*)(CVM*, CHSauvePosition&)>(&CVM::veHSauvePosition_POUR_TOUT)), 338},
      {nSlot(static_cast<int (CVM::*)(CVM*, CHFiltre&)>(&CVM::veHFiltre_POUR_TOUT)), 339},
      {nSlot(static_cast<int (CVM::*)(CVM*, CHLit&)>(&CVM::veHLitPremier_POUR_TOUT)), 340},
      {nSlot(static_cast<int (CVM::*)(CVM*, CHLitRecherche&)>(&CVM::veHLitRecherche_POUR_TOUT)), 341},
      {nSlot(static_cast<int (CVM::*)(CVM*, CHLit&)>(&CVM::veHLitSuivant_POUR_TOUT)), 342},
      {nSlot(static_cast<int (CVM::*)(CVM*, CInfoAnalyseAppel&)>(&CVM::veHRetourPosition_POUR_TOUT)), 343},
      {nSlot(&CVM::vbEmpileRessource), 344},
      {nSlot(&CVM::veGetChamp), 345},
  };
  for (const auto& st : tab) EXPECT_EQ(st.nObtenu, st.nAttendu);
}

// The standard language element reaches the machine through those slots: a
// machine whose slot 336 answers its own way is called there.
TEST_F(vmInterface, TheStandardLanguageElementCallsTheMachinesSlots) {
  CVMTenue vm(m_env.pclCreeProjet());
  IExtensionLangage* pi = vm.pcl()->piGetExtension();
  CAppelComposante clAppel(3, 1, 0, 0);
  // No library named: the machine's own end fails.
  EXPECT_EQ(static_cast<unsigned int>(pi->veAppelleFonction(vm.pcl(), clAppel)), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(static_cast<unsigned int>(pi->veAppelleMethodeDINO(vm.pcl(), clAppel)), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(static_cast<unsigned int>(pi->veAppelleFonction(nullptr, clAppel)), CVM::kSTATUT_ECHEC);
  using PFN = int (*)(CVM*, CVM*, CAppelComposante&);
  EXPECT_EQ(reinterpret_cast<PFN>(pEntree(vm.pcl(), 336))(vm.pcl(), vm.pcl(), clAppel),
            static_cast<int>(CVM::kSTATUT_ECHEC));
}

TEST_F(vmInterface, VersionsAreTheSameOnEveryKindOfMachine) {
  CVMTenue projet(m_env.pclCreeProjet());
  CVMTenue thread(CVM::s_pclCreeVM_Thread(projet.pcl(), &m_env.m_clThread));
  CVMTenue externe(CVM::s_pclCreeVM_ThreadQB(&m_env.m_clThread));
  for (IVM* pi : {static_cast<IVM*>(projet.pcl()), static_cast<IVM*>(thread.pcl()),
                  static_cast<IVM*>(externe.pcl())}) {
    EXPECT_EQ(pi->nGetVersion(), 0x00740016);
    EXPECT_EQ(pi->nGetVersion(), 7602198);
    EXPECT_EQ(pi->nGetCompatSince(), 0x00060013);
    EXPECT_EQ(pi->nGetDllNum(), 0);
  }
}

TEST_F(vmInterface, CallsThroughTheRawTableReachTheMachine) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  ASSERT_EQ(static_cast<void*>(pi), static_cast<void*>(vm.pcl())) << "the interface is the primary base";

  using PFNPushInt = bool (*)(IVM*, int, CXError*);
  const int nAvant = vm->nGetNbNiveaux();
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(reinterpret_cast<PFNPushInt>(pEntree(pi, 168))(pi, 42, &clErreur));
  ASSERT_EQ(vm->nGetNbNiveaux(), nAvant + 1);
  EXPECT_EQ(vm->pclGetNiveau(1)->Lit<i32>(), 42);
  vm->DepileVersNiveau(nAvant);

  using PFNErreur = CXError* (*)(IVM*);
  EXPECT_EQ(reinterpret_cast<PFNErreur>(pEntree(pi, 185))(pi), vm->pclGetErreur());

  using PFNVersion = int (*)(IVM*);
  EXPECT_EQ(reinterpret_cast<PFNVersion>(pEntree(pi, 0))(pi), 0x00740016);

  // 233 acknowledges the exception: the machine's own operation runs.
  using PFNVide = void (*)(IVM*);
  reinterpret_cast<PFNVide>(pEntree(pi, 233))(pi);
  EXPECT_EQ(pEntree(pi, 233), pEntree(static_cast<IVM*>(vm.pcl()), nSlot(&IVM::AcquitteException)));
}

TEST_F(vmInterface, FeaturesThisBuildDoesNotCarryAnswerTheirFixedValues) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(pi->bMCUInterdit());
  EXPECT_FALSE(pi->bMCUSuggestion());
  EXPECT_EQ(pi->pszGetMCUEmail(), nullptr);
  EXPECT_EQ(pi->dwGetInfoMCU(1, 2), 0u);
  EXPECT_EQ(pi->SetInfoMCU(1, 2, 3), 0u);
  EXPECT_TRUE(pi->bEditeurTabulexInterdit());
  EXPECT_TRUE(pi->bTermineGroupeTest(nullptr, &clErreur));
  EXPECT_TRUE(pi->bTermineListeTest(nullptr, &clErreur));
  EXPECT_EQ(pi->piCreeListeTest(nullptr), nullptr);
  EXPECT_EQ(pi->piCreeGroupeTest(nullptr), nullptr);
  EXPECT_EQ(pi->piCreeTest(nullptr), nullptr);
  EXPECT_EQ(pi->piSetTestEnCours(nullptr), nullptr);
  EXPECT_STREQ(pi->pszGetNomTestElement(L"x", 0, &clErreur), L"");
  EXPECT_FALSE(pi->bSetModeAJAX(1));
  EXPECT_FALSE(pi->vbEnModeFabrique());
  EXPECT_EQ(pi->vpiCreeEvenementProfiler(), nullptr);
  EXPECT_FALSE(pi->vbTelemetrieActive());
  EXPECT_EQ(pi->vnGetDelaiInactiviteTelemetrie_OBSOLETE(), -1);
  EXPECT_EQ(pi->vpiGetTelemetrieFenetre(), nullptr);
  EXPECT_EQ(pi->vpiGetTelemetrieEtat(), nullptr);
  EXPECT_EQ(pi->vpiGetTelemetrieRequete(L"x"), nullptr);
  EXPECT_FALSE(pi->bExecuteProcedure_OBSOLETE(L"P", &clErreur, 0));
  EXPECT_EQ(pi->pGetUserContext_OBSOLETE(static_cast<eCTE>(0)), nullptr);
  EXPECT_EQ(pi->uGetMessageMT_OBSOLETE(), 0u);
  EXPECT_EQ(pi->hGetObjetCourant(), nullptr);
  pi->_METHODE_1_OBSOLETE();
  pi->m416EmptyMethodVMData();
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u) << "fixed answers report nothing";
}

// With no hook in front, a machine's chain is its standard language element:
// position 0, options kept, no hook, nothing to release.
TEST_F(vmInterface, TheStandardLanguageElementAnswersItsDefaults) {
  CVMTenue vm(m_env.pclCreeProjet());
  IExtensionLangage* pi = vm.pcl()->piGetExtension();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->veGetPosition(), 0);
  for (u32 n : {0u, 1u, 0x80000001u}) EXPECT_EQ(pi->vnAdapteOption(n), n);
  EXPECT_EQ(pi->vpclGetCExtensionLangage(), nullptr);
  pi->vLibere();
  EXPECT_EQ(vm.pcl()->piGetExtension(), pi) << "never released";
}

TEST_F(vmInterface, TheCallInformationAndStackCaptureAnswerVersionOne) {
  struct CInfo final : IInfoKLAppel {};
  CInfo clInfo;
  IInfoKLAppel* pi = &clInfo;
  EXPECT_EQ(pi->vnGetVersionIInfoKLAppel(), 1);
  struct CCapture final : ICapturePile {
    void vAddRef() override {}
    void vRelease() override {}
    int vnGetNbValeur() override { return 0; }
  };
  CCapture clCapture;
  ICapturePile* piCapture = &clCapture;
  EXPECT_EQ(piCapture->vnGetVersionICapturePile(), 1);
}

TEST_F(vmInterface, OperationsNotBuiltYetFailAndSaySo) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  _CXErrorModule0 clErreur;
  // (Windows open through the user-interface component: vmFenetreTest.)
  // A context without the user-rights component: nothing to load, the
  // component named.
  EXPECT_FALSE(pi->vbChargeToutComposantTKX(&clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_COMPOSANT_INTROUVABLE);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"VJTKX"), std::wstring::npos);
  clErreur.RAZ();
  EXPECT_EQ(pi->piGetVariable(L"X", 0, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_ELEMENT_INCONNU) << "an unknown variable";
  // Without an error object the answer alone says it.
  EXPECT_FALSE(pi->bPushVariant(nullptr, nullptr));
}

TEST_F(vmInterface, TheModeSlotsReadAndSetTheMachinesWords) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  for (eMODEEXEC e : {MODEEXEC_EXECUTION, MODEEXEC_FIN, MODEEXEC_AUCUN}) {
    vm->SetModeExecution(e, false);
    EXPECT_EQ(pi->eGetMode(), static_cast<int>(e));
  }
  vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  EXPECT_EQ(pi->eGetMode(), 10);
  pi->SetModeSpecial(0x16);
  EXPECT_EQ(vm->nGetOptionGenerique(), 0x16u);
  // (The external callback's flag: CVMTest, the pending callback.)
  EXPECT_FALSE(pi->bCLED_DEPRECATED());
}

TEST_F(vmInterface, TheEndOfPrintingDropsTheNationContext) {
  CVMTenue vm(m_env.pclCreeProjet());
  vm->ChangeNationContexte(LANGUE_RUSSE, nullptr);
  ASSERT_NE(vm->pclGetContexteNation(), nullptr);
  static_cast<IVM*>(vm.pcl())->vFinImpression();
  EXPECT_EQ(vm->pclGetContexteNation(), nullptr);
  static_cast<IVM*>(vm.pcl())->vFinImpression();  // none: nothing
}

// The external references an engine context has: one taken and given back.
int nReferences(IQBContextExtended* pi) {
  pi->ExternalAddRef();
  return pi->nExternalRelease();
}

TEST_F(vmInterface, TheEngineContextSlotsReachTheDatabaseContextTheMachineHolds) {
  // An engine context of the real engine, loaded through the shop, that no
  // machine-side object holds yet: a copy its manager makes (ours).
  test::CMoteurReelVM moteur(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  IQBContextExtended* piMoteur = moteur.piCopie();
  ASSERT_NE(piMoteur, nullptr);
  EXPECT_EQ(piMoteur->piGetContexteAssocieVM(), nullptr);
  const int nAvant = nReferences(piMoteur);
  EXPECT_EQ(nAvant, 1);
  {
    CVMTenue vm(m_env.pclCreeProjet());
    IVM* pi = vm.pcl();
    EXPECT_EQ(pi->piGetContexteQBDirect(), nullptr);
    // The associated engine context becomes the machine's database
    // context, held once.
    pi->vSetContexteQBObjetAssocie(piMoteur);
    EXPECT_EQ(nReferences(piMoteur), nAvant + 1);
    EXPECT_EQ(pi->piGetContexteQBDirect(), piMoteur);
    _CXErrorModule0 clErreur;
    EXPECT_EQ(pi->piGetContexteQB(&clErreur), piMoteur);
    ASSERT_NE(vm->pclGetContexteQB(), nullptr);
    EXPECT_EQ(vm->pclGetContexteQB()->piGetIQBContextExtended(), piMoteur);
    // The same again: still one machine-side object.
    CExecContexteQB* pclExec = vm->pclGetContexteQB();
    pi->vSetContexteQBObjetAssocie(piMoteur);
    EXPECT_EQ(vm->pclGetContexteQB(), pclExec);
    EXPECT_EQ(pclExec->nGetRef(), 1);
    EXPECT_EQ(nReferences(piMoteur), nAvant + 1);
    // An operation with a non-zero last word is refused at once; the
    // execution context settles the engine context otherwise.
    EXPECT_FALSE(pi->bOperationContexteQB(piMoteur, &clErreur, 1));
    EXPECT_TRUE(pi->bOperationContexteQB(piMoteur, &clErreur, 0)) << clErreur.pszGetUserMessage();
    EXPECT_EQ(pclExec->nGetRef(), 1);
    // No association: no current context either.
    pi->vSetContexteQBObjetAssocie(nullptr);
    EXPECT_EQ(pi->piGetContexteQBDirect(), nullptr);
    EXPECT_EQ(nReferences(piMoteur), nAvant);
    pi->vSetContexteQBObjetAssocie(piMoteur);
  }
  // The machine's end gives the association back.
  EXPECT_EQ(nReferences(piMoteur), nAvant);
  piMoteur->nExternalRelease();
}

TEST_F(vmInterface, TheProjectsNameIsItsContextsLogicalName) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  const wchar_t* psz = pi->vpszGetNomProjet();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, vm->pclGetContexteExecution()->vpszGetNomLogique());
}

TEST_F(vmInterface, ObsoleteFormsForwardToTheirSuccessors) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  // Pushing a boolean as a signed char is the machine's boolean push.
  const int nAvant = vm->nGetNbNiveaux();
  EXPECT_TRUE(pi->bPushBoolean(1, nullptr));
  ASSERT_EQ(vm->nGetNbNiveaux(), nAvant + 1);
  EXPECT_EQ(vm->pclGetNiveau(1)->wGetType() & 0xFF, 1);
  vm->DepileVersNiveau(nAvant);
  // Code by id without an overload: nothing to run in an empty project.
  EXPECT_EQ(pi->bPossedeCode_OBSOLETE(1, 2), vm->vbPossedeCode(1, 2, nullptr));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(vmInterface, TheCallInformationTellsWhichFirstElementTheCallOpens) {
  struct {
    u32 nFlags;
    bool bFenetre, bPage, bEtat, bPremier;
  } tab[] = {
      {0, false, false, false, false},
      {CInfoKLAppel::kPREMIERE_FENETRE, true, false, false, true},
      {CInfoKLAppel::kPREMIERE_PAGE, false, true, false, true},
      {CInfoKLAppel::kPREMIER_ETAT, false, false, true, true},
      {0x8, false, false, false, false},
  };
  for (const auto& c : tab) {
    CInfoKLAppel cl(c.nFlags);
    EXPECT_EQ(cl.vbPremiereFenetre(), c.bFenetre) << c.nFlags;
    EXPECT_EQ(cl.vbPremierePage(), c.bPage) << c.nFlags;
    EXPECT_EQ(cl.vbPremierEtat(), c.bEtat) << c.nFlags;
    EXPECT_EQ(cl.bPremierElement(), c.bPremier) << c.nFlags;
    EXPECT_EQ(cl.vnGetVersionIInfoKLAppel(), 1);
  }
}

TEST_F(vmInterface, TheCurrentThreadsFaceGoesOnlyToTheMachinesOwnThread) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVM* pi = vm.pcl();
  IThreadVM* piThread = pi->piGetThreadCourant();
  ASSERT_EQ(piThread, static_cast<IThreadVM*>(&m_env.m_clThread));
  EXPECT_EQ(piThread->vnGetVersionIThread(), 1);
  EXPECT_FALSE(piThread->vbDemandeArret());
  m_env.m_clThread.m_bArret = true;
  EXPECT_TRUE(piThread->vbDemandeArret());
  m_env.m_clThread.m_bArret = false;
  // From another native thread: nothing.
  IThreadVM* piAutre = piThread;
  std::thread([&] { piAutre = pi->piGetThreadCourant(); }).join();
  EXPECT_EQ(piAutre, nullptr);
}

TEST_F(vmInterface, MachinesOfOneThreadShareItsObjectMappingTable) {
  CVMTenue vm(m_env.pclCreeProjet());
  CVMTenue vm2(CVM::s_pclCreeVM_Thread(vm.pcl(), &m_env.m_clThread));
  EXPECT_EQ(&vm->clGetManagerMappingObjet(), &m_env.m_clThread.clGetManagerMappingObjet());
  EXPECT_EQ(&vm2->clGetManagerMappingObjet(), &vm->clGetManagerMappingObjet());
  CThread clAutre;
  EXPECT_NE(&clAutre.clGetManagerMappingObjet(), &vm->clGetManagerMappingObjet());
}

}  // namespace
}  // namespace vj
