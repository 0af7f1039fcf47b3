// The machine's work on component objects with real native functions (the
// fake component NAT, tests/support/FakeClasseNative.h): construction by
// syntax, properties of native array type, properties without getter or
// setter, copy, clone, exchange and reset, the default property, methods
// that ask to be called again, the functor, and the sections components
// take.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/IObjetBase.h"
#include "include/ISectionCritiqueRelease.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseNative.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CTypeCommun.h"

namespace vj {
namespace {

using test::CObjetNatif;
using test::CVMTenue;
using test::gtabJournalNatif;
using Journal = std::vector<std::string>;

class ObjetsNatifs : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RAZNatif();
    ASSERT_TRUE(m_clRegistre.bChargeComposante(14, &test::InfoComposanteNAT, true));
    m_pclCompteur = m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(0);
    m_pclSimple = m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(1);
    m_pclAbstrait = m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(2);
    ASSERT_NE(m_pclCompteur, nullptr);
    ASSERT_NE(m_pclSimple, nullptr);
    ASSERT_NE(m_pclAbstrait, nullptr);
  }
  void TearDown() override {
    m_vm->DepileVersNiveau(0);
    EXPECT_EQ(CObjetNatif::ms_nVivants, 0);
  }
  void PushVide() { m_vm->pclEmpileNiveau()->__Vide(); }
  void PushI4(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->__Vide();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  // An object of the class with the given start value (none: the default
  // constructor).
  CObjetDINO* pclNouveau(CClasseDINOExec* pclClasse, int nValeur = 0) {
    PushVide();
    PushI4(nValeur);
    return m_vm->__pclAlloueObjetDINO(pclClasse, nullptr, 255, 1);
  }
  static int nValeur(CObjetDINO* pcl) { return CObjetNatif::s_p(pcl->pGetObjetC())->m_nValeur; }
  unsigned int nErreur() const { return m_vm->pclGetErreur()->nGetUserErrorCode(); }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclCompteur = nullptr;
  CClasseDINOExec* m_pclSimple = nullptr;
  CClasseDINOExec* m_pclAbstrait = nullptr;
};

TEST_F(ObjetsNatifs, TheConstructorIsChosenByTheParametersAndTheBlockGoes) {
  PushVide();
  CObjetDINO* pclDefaut = m_vm->__pclAlloueObjetDINO(m_pclCompteur, nullptr, 255, 0);
  ASSERT_NE(pclDefaut, nullptr);
  CObjetDINO* pclCinq = pclNouveau(m_pclCompteur, 5);
  ASSERT_NE(pclCinq, nullptr);
  EXPECT_EQ(gtabJournalNatif, (Journal{"constructeur 0 n=0", "constructeur 1 5"}));
  EXPECT_EQ(nValeur(pclCinq), 5);
  EXPECT_EQ(pclCinq->vpclGetClasseDINO(), m_pclCompteur);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // The explicit syntax is taken as it is.
  PushVide();
  PushI4(9);
  CObjetDINO* pclExplicite = m_vm->__pclAlloueObjetDINO(m_pclCompteur, nullptr, 1, 1);
  ASSERT_NE(pclExplicite, nullptr);
  EXPECT_EQ(nValeur(pclExplicite), 9);
  pclDefaut->vRelease();
  pclCinq->vRelease();
  pclExplicite->vRelease();
}

// The value services make a native object through its default constructor
// and make one again through the class's reset; a class without instances
// gives none with the machine's error.
TEST_F(ObjetsNatifs, TheValueServicesCreateAndResetNativeObjects) {
  CServicesValeur& s = gclServicesValeurVM;
  _CXErrorModule0 clErreur;
  auto* pcl = static_cast<CObjetDINO*>(s.vpCreeObjetDINO(m_pclCompteur, nullptr, m_vm.pcl(), &clErreur));
  ASSERT_NE(pcl, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_EQ(pcl->vpclGetClasseDINO(), m_pclCompteur);
  EXPECT_EQ(gtabJournalNatif, (Journal{"constructeur 0 n=0"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  CObjetNatif::s_p(pcl->pGetObjetC())->m_nValeur = 4;
  gtabJournalNatif.clear();
  EXPECT_TRUE(s.vbRAZObjetDINO(pcl, m_vm.pcl(), &clErreur));
  EXPECT_EQ(nValeur(pcl), 0);
  EXPECT_EQ(gtabJournalNatif, Journal{"raz"});
  pcl->vRelease();
  EXPECT_EQ(s.vpCreeObjetDINO(m_pclAbstrait, nullptr, m_vm.pcl(), &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 3309u);
  EXPECT_EQ(s.vpCreeObjetDINO(nullptr, nullptr, m_vm.pcl(), &clErreur), nullptr);
}

TEST_F(ObjetsNatifs, AClassWithoutInstancesAndAFailedConstructorGiveNoObject) {
  PushVide();
  EXPECT_EQ(m_vm->__pclAlloueObjetDINO(m_pclAbstrait, nullptr, 255, 0), nullptr);
  EXPECT_EQ(nErreur(), 3309u);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"Abstrait"), std::wstring::npos);
  EXPECT_TRUE(gtabJournalNatif.empty());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->pclGetErreur()->RAZ();
  // The constructor's own error reaches the machine; the method error is
  // reset.
  EXPECT_EQ(pclNouveau(m_pclCompteur, -1), nullptr);
  EXPECT_EQ(nErreur(), 1150u);
  EXPECT_EQ(m_vm->clGetErreurMethodeDINO().eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(ObjetsNatifs, AnIntegerArrayPropertyReadWithAnIndexGivesThatElement) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur);
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->__Vide();
  CXError clErreur(&gstMyModuleInfo0);
  CProprieteComposante clPropriete(nullptr, pcl, &test::gtabProprieteNatif[1], 3, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eGetterProprieteDINO(clPropriete), 0u);
  EXPECT_EQ(pclNiveau->wGetTypeMasque(), 8);
  EXPECT_EQ(pclNiveau->Lit<i32>(), 30);
  // Index 4 is past the three integers: an error, no value.
  pclNiveau->__Vide();
  CProprieteComposante clHors(nullptr, pcl, &test::gtabProprieteNatif[1], 0, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eGetterProprieteDINO(clHors), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_INDICE_TABLEAU));
  pcl->vRelease();
}

TEST_F(ObjetsNatifs, PropertiesWithoutSetterOrGetterAreRefusedByName) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 4);
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->__Vide();
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(12);
  CXError clErreur(&gstMyModuleInfo0);
  CProprieteComposante clEcrit(nullptr, pcl, &test::gtabProprieteNatif[2], -1, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eSetterProprieteDINO(clEcrit), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1160u);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"Lecture"), std::wstring::npos);
  clErreur.RAZ();
  CProprieteComposante clLit(nullptr, pcl, &test::gtabProprieteNatif[3], -1, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eGetterProprieteDINO(clLit), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1161u);
  // A property with a setter receives the value converted to its type.
  clErreur.RAZ();
  CProprieteComposante clValeur(nullptr, pcl, &test::gtabProprieteNatif[0], -1, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eSetterProprieteDINO(clValeur), 0u);
  EXPECT_EQ(nValeur(pcl), 12);
  EXPECT_EQ(gtabJournalNatif.back(), "set Valeur 12");
  pcl->vRelease();
}

// A component that hands over a name block puts a name number where the
// name would be: the refusal still names the property, by its class.
TEST_F(ObjetsNatifs, AWriteOnlyPropertyOfANamedBlockIsRefusedByItsClasssName) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 4);
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->__Vide();
  STKLOPropriete stNumero = test::gtabProprieteNatif[3];
  stNumero.pszNom = reinterpret_cast<const char*>(std::uintptr_t{24});
  stNumero.pszNomAnglais = nullptr;
  CXError clErreur(&gstMyModuleInfo0);
  CProprieteComposante clLit(nullptr, pcl, &stNumero, -1, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eGetterProprieteDINO(clLit), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1161u);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"Ecriture"), std::wstring::npos);
  pcl->vRelease();
}

TEST_F(ObjetsNatifs, AGetterFailingAtLevelTwoIsRaisedToLevelThree) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 1);
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->__Vide();
  CXError clErreur(&gstMyModuleInfo0);
  test::gnNiveauNatif = 2;
  CProprieteComposante cl(nullptr, pcl, &test::gtabProprieteNatif[0], -1, pclNiveau, 0, &clErreur);
  EXPECT_EQ(m_vm->__eGetterProprieteDINO(cl), CVM::kSTATUT_ECHEC);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1150u);
  EXPECT_EQ(m_vm->clGetErreurMethodeDINO().eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  pcl->vRelease();
}

TEST_F(ObjetsNatifs, CloneCopyExchangeAndReset) {
  CXError clErreur(&gstMyModuleInfo0);
  // With a clone function.
  CObjetDINO* pclA = pclNouveau(m_pclCompteur, 3);
  CObjetDINO* pclClone = m_vm->pclCloneObjetDINO(pclA, &clErreur);
  ASSERT_NE(pclClone, nullptr);
  EXPECT_NE(pclClone, pclA);
  EXPECT_EQ(nValeur(pclClone), 3);
  EXPECT_EQ(gtabJournalNatif.back(), "clone");
  // Without one: a default-constructed object into which the source is
  // copied.
  CObjetDINO* pclS = pclNouveau(m_pclSimple, 0);  // the one constructor takes no parameter: syntax chosen
  gtabJournalNatif.clear();
  if (pclS == nullptr) {
    m_vm->pclGetErreur()->RAZ();
    pclS = m_vm->pclAlloueObjetDINO(m_pclSimple, nullptr);
  }
  ASSERT_NE(pclS, nullptr);
  CObjetNatif::s_p(pclS->pGetObjetC())->m_nValeur = 7;
  gtabJournalNatif.clear();
  CObjetDINO* pclCloneS = m_vm->pclCloneObjetDINO(pclS, &clErreur);
  ASSERT_NE(pclCloneS, nullptr);
  EXPECT_EQ(gtabJournalNatif, (Journal{"constructeur 0 n=0", "copie"}));
  EXPECT_EQ(nValeur(pclCloneS), 7);
  // Exchanging an object with itself does not call the component.
  gtabJournalNatif.clear();
  EXPECT_TRUE(m_vm->bEchangeObjetDINO(pclA, pclA, &clErreur));
  EXPECT_TRUE(gtabJournalNatif.empty());
  // Two objects: their values change places.
  CObjetDINO* pclB = pclNouveau(m_pclCompteur, 8);
  EXPECT_TRUE(m_vm->bEchangeObjetDINO(pclA, pclB, &clErreur));
  EXPECT_EQ(nValeur(pclA), 8);
  EXPECT_EQ(nValeur(pclB), 3);
  // Reset: the class's function, or 3308 without one.
  gtabJournalNatif.clear();
  EXPECT_TRUE(m_vm->bRAZObjetDINO(pclA, &clErreur));
  EXPECT_EQ(nValeur(pclA), 0);
  EXPECT_EQ(gtabJournalNatif, Journal{"raz"});
  EXPECT_FALSE(m_vm->bRAZObjetDINO(pclS, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 3308u);
  for (CObjetDINO* pcl : {pclA, pclB, pclClone, pclS, pclCloneS}) pcl->vRelease();
}

TEST_F(ObjetsNatifs, TheDefaultPropertyIsReadAndWrittenOrRefusedWith3304) {
  CXError clErreur(&gstMyModuleInfo0);
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 6);
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->__Vide();
  const CTypeCommun clEntier(8);
  ASSERT_TRUE(m_vm->bEmpileProprieteDefautDINO(pcl, pclNiveau, &clEntier, &clErreur));
  EXPECT_EQ(pclNiveau->Lit<i32>(), 6);
  pclNiveau->Ecrit<i32>(11);
  ASSERT_TRUE(m_vm->bAffecteProprieteDefautDINO(pcl, pclNiveau, &clErreur));
  EXPECT_EQ(nValeur(pcl), 11);
  CObjetDINO* pclS = m_vm->pclAlloueObjetDINO(m_pclSimple, nullptr);
  ASSERT_NE(pclS, nullptr);
  EXPECT_FALSE(m_vm->bEmpileProprieteDefautDINO(pclS, pclNiveau, &clEntier, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 3304u);
  pcl->vRelease();
  pclS->vRelease();
}

TEST_F(ObjetsNatifs, AMethodAskingToBeCalledAgainIsCalledAgain) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 1);
  gtabJournalNatif.clear();
  test::gnReessaieNatif = 2;
  PushVide();
  PushI4(4);
  int n = 1;
  CAppelComposante clAppel(14, 1, 0, 0);
  clAppel.m_pstFonction = &test::gstMethodeAjoute;
  clAppel.m_pnParametre = &n;
  clAppel.m_pclObjet = pcl;
  clAppel.m_bObjetEnParametre = 0;
  EXPECT_EQ(m_vm->__eAppelleMethodeDINO(clAppel), 0u);
  EXPECT_EQ(gtabJournalNatif, (Journal{"ajoute 4", "ajoute 4", "ajoute 4"}));
  EXPECT_EQ(nValeur(pcl), 5);
  // The result went to the slot below the parameter.
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetTypeMasque(), 8);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 5);
  pcl->vRelease();
}

TEST_F(ObjetsNatifs, AMethodCalledByNameGoesThroughTheProcedureCallAccessor) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 2);
  CManipuleInstance clInstance;
  clInstance.SetObjetDINO(pcl);
  const int nNiveaux = m_vm->nGetNbNiveaux();
  // The block: the result slot, the parameters, the count on top.
  const auto Bloc = [&](std::initializer_list<i32> tab) {
    PushVide();
    for (i32 n : tab) PushI4(n);
    PushI4(static_cast<i32>(tab.size()));
  };
  gtabJournalNatif.clear();
  Bloc({3});
  ASSERT_TRUE(m_vm->__bAppelleMethodeDINO(&clInstance, L"Ajoute", 1, true, false, 0))
      << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(gtabJournalNatif, Journal{"par nom Ajoute n=1"});
  // The result slot stays, with the value.
  ASSERT_EQ(m_vm->nGetNbNiveaux(), nNiveaux + 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 5);
  m_vm->DepileVersNiveau(nNiveaux);
  // Asked to call again: called again; no value wanted: nothing stays.
  gtabJournalNatif.clear();
  test::gnReessaieNatif = 1;
  Bloc({1});
  EXPECT_TRUE(m_vm->__bAppelleMethodeDINO(&clInstance, L"Ajoute", 1, false, false, 0));
  EXPECT_EQ(gtabJournalNatif, (Journal{"par nom Ajoute n=1", "par nom Ajoute n=1"}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  EXPECT_EQ(nValeur(pcl), 6);
  // A value wanted from a method that gives none: 1005 with its name.
  Bloc({});
  EXPECT_FALSE(m_vm->__bAppelleMethodeDINO(&clInstance, L"Rien", 0, true, false, 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_PROCEDURE_SANS_VALEUR));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  // A fatal error of the component is the machine's.
  Bloc({});
  EXPECT_FALSE(m_vm->__bAppelleMethodeDINO(&clInstance, L"Inconnue", 0, false, false, 0));
  EXPECT_EQ(nErreur(), 1150u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  // A warning level is signalled and the call succeeds.
  test::gnNiveauNatif = 0x10001;
  Bloc({});
  EXPECT_TRUE(m_vm->__bAppelleMethodeDINO(&clInstance, L"Rien", 0, false, false, 0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  clInstance.bLibereReferenceInstance(m_vm.pcl());
  // A class without procedure-call accessor: 1056, the block gone.
  CObjetDINO* pclS = m_vm->pclAlloueObjetDINO(m_pclSimple, nullptr);
  ASSERT_NE(pclS, nullptr);
  clInstance.SetObjetDINO(pclS);
  Bloc({4});
  EXPECT_FALSE(m_vm->__bAppelleMethodeDINO(&clInstance, L"Ajoute", 1, true, false, 0));
  EXPECT_EQ(nErreur(), 1056u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  clInstance.bLibereReferenceInstance(m_vm.pcl());
  pclS->vRelease();
  pcl->vRelease();
}

TEST_F(ObjetsNatifs, TheObjectCalledAsAFunction) {
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 2);
  gtabJournalNatif.clear();
  PushVide();
  PushI4(3);
  EXPECT_TRUE(m_vm->__bAppelleFoncteurDINO(pcl, nullptr, 1, 0));
  EXPECT_EQ(gtabJournalNatif, Journal{"foncteur 3"});
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 5);
  // A class without functor.
  CObjetDINO* pclS = m_vm->pclAlloueObjetDINO(m_pclSimple, nullptr);
  ASSERT_NE(pclS, nullptr);
  EXPECT_FALSE(m_vm->__bAppelleFoncteurDINO(pclS, nullptr, 1, 0));
  pcl->vRelease();
  pclS->vRelease();
}

TEST_F(ObjetsNatifs, SectionsOfComponentObjects) {
  EXPECT_EQ(m_vm->vpiEntreSectionCritiqueObjetComposante(nullptr, nullptr), nullptr);
  CObjetDINO* pcl = pclNouveau(m_pclCompteur, 2);
  ISectionCritiqueRelease* pi = m_vm->vpiEntreSectionCritiqueObjetComposante(pcl->vpiGetObjetComposante(), nullptr);
  ASSERT_NE(pi, nullptr);
  pi->vRelease();
  pcl->vRelease();
}

TEST_F(ObjetsNatifs, ABaseObjectOfAnotherFamilyIsCodeTooRecent) {
  class CBase final : public IObjetBase {
   public:
    int vAddRef() override { return 1; }
    int vRelease() override { return 1; }
  } clBase;
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->__Vide();
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(m_vm->bEmpileObjetBase(pclNiveau, &clBase, &clErreur));
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"UEL = 25"), std::wstring::npos);
}

}  // namespace
}  // namespace vj
