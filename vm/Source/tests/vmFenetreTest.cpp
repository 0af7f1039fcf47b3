// The windows, reports and separate programs a machine opens and attaches:
// the common opening's refusals with the stack left as it was, the
// attachment of a window and of a report (the origin object, the access
// object, the array of reports) and the walk of the associated elements.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/IHMSansFenetre.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {
namespace {

using test::CVMTenue;

class vmFenetre : public ::testing::Test {
 protected:
  void Empile(CVM* pcl, int n) {
    for (int i = 0; i < n; ++i) {
      CSLevel* pclNiveau = pcl->pclEmpileNiveau();
      pclNiveau->SetTypeSimple(8, false);
      pclNiveau->Ecrit<i32>(i);
    }
  }
  test::CEnvironnementVM m_env;
};

// Refused (execution refused or stopping) the opening calls nothing and
// answers 1; without the user-interface component it answers 2. Either
// way the three parameters are gone and the options' bits 4-5 end clear.
TEST_F(vmFenetre, AnOpeningLeavesTheStackAsItWasWhateverTheResult) {
  CVMTenue vm(m_env.pclCreeProjet());
  CVM* pcl = vm.pcl();
  const int nAvant = pcl->nGetNbNiveaux();
  _CXErrorModule0 clErreur;
  // Stopping: mode 14.
  pcl->SetModeExecution(MODEEXEC_FIN, false);
  Empile(pcl, 3);
  pcl->SetOptionVM(pcl->nGetOptionVM() | 0x30);
  EXPECT_EQ(pcl->nOuvreFenetre(L"FEN_Liste", nullptr, 1, 3, &clErreur), 1);
  EXPECT_EQ(pcl->nGetNbNiveaux(), nAvant);
  EXPECT_EQ(pcl->nGetOptionVM() & 0x30, 0u);
  pcl->SetModeExecution(MODEEXEC_EXECUTION, true);
  // No user-interface object can be had here: 2 through the main machine's
  // start of the separate programs, or 2 for the missing component.
  test::CComposanteIHM clIHM;
  Empile(pcl, 3);
  const int e = pcl->nOuvreFenetreFille(L"FEN_Liste", nullptr, 0, nullptr, 3, &clErreur);
  EXPECT_NE(e, 0);
  EXPECT_EQ(pcl->nGetNbNiveaux(), nAvant);
  EXPECT_EQ(pcl->nGetOptionVM() & 0x30, 0u);
}

// A report attached becomes the element object and the origin object, with
// its access object and an element instance; it joins the array of
// reports; detached, it leaves the array and the objects are forgotten.
TEST_F(vmFenetre, AttachingAReportMakesItTheOriginObject) {
  test::CComposanteIHM clIHM;
  test::CEtatIHM* pclEtat = clIHM.pclNouvelEtat(L"ETAT_Facture");
  CVMTenue vm(m_env.pclCreeProjet());
  CVM* pcl = vm.pcl();
  const int nAvant = CVM::s_nGetNbEtat();
  pcl->SetEtat(pclEtat);
  EXPECT_EQ(pcl->piGetObjetAPCodeOrigine(), static_cast<IObjetAPCode*>(pclEtat));
  EXPECT_EQ(pcl->piGetObjetElement(), static_cast<IObjetAPCode*>(pclEtat));
  EXPECT_EQ(pcl->piGetEtat(), static_cast<IObjetAPCode*>(pclEtat));
  EXPECT_NE(pcl->pclGetAccesElement(), nullptr);
  ASSERT_NE(pcl->pclGetInstanceElement(), nullptr);
  EXPECT_EQ(CVM::s_nGetNbEtat(), nAvant + 1);
  IObjetAPCode* pi = CVM::__s_piChercheEtat(L"etat_facture");
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclEtat));
  if (pi != nullptr) pi->vRelease();
  pcl->SetEtat(nullptr);
  EXPECT_EQ(CVM::s_nGetNbEtat(), nAvant);
  EXPECT_EQ(pcl->piGetEtat(), nullptr);
  EXPECT_EQ(pcl->piGetObjetAPCodeOrigine(), nullptr);
  EXPECT_EQ(pcl->pclGetAccesElement(), nullptr);
}

// A window attached has its access object and is the origin object;
// detached (null), the machine forgets it. The associated elements of a
// machine without a class instance: its own element (1 without one).
TEST_F(vmFenetre, AttachingAWindowAndItsAssociatedElement) {
  test::CComposanteIHM clIHM;
  test::CFenetreIHM* pclFenetre = clIHM.pclNouvelleFenetre(L"FEN_Principale");
  CVMTenue vm(m_env.pclCreeProjet());
  CVM* pcl = vm.pcl();
  struct CVisiteur final : CVisiteurElementAssocie {
    int veVisiteElementIHM(CVM* p) override {
      pclVu = p;
      return 1;
    }
    int veVisiteObjet(CInstanceClasse*) override { return 1; }
    CVM* pclVu = nullptr;
  } clVisiteur;
  EXPECT_EQ(pcl->__eParcourtElementAssocie(clVisiteur), 1);
  EXPECT_EQ(clVisiteur.pclVu, nullptr);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bAttacheFenetre(pclFenetre, &clErreur));
  EXPECT_EQ(pcl->piGetFenetreAttachee(), static_cast<IObjetAPCode*>(pclFenetre));
  EXPECT_EQ(pcl->piGetObjetAPCodeOrigine(), static_cast<IObjetAPCode*>(pclFenetre));
  EXPECT_NE(pcl->pclGetAccesElement(), nullptr);
  ASSERT_NE(pcl->pclGetInstanceElement(), nullptr);
  EXPECT_EQ(pcl->pclGetInstanceElement()->pclGetVM(), pcl);
  EXPECT_EQ(pcl->__eParcourtElementAssocie(clVisiteur), 1);
  EXPECT_EQ(clVisiteur.pclVu, pcl);
  ASSERT_TRUE(pcl->bAttacheFenetre(nullptr, &clErreur));
  EXPECT_EQ(pcl->piGetFenetreAttachee(), nullptr);
  EXPECT_EQ(pcl->piGetObjetElement(), nullptr);
  EXPECT_EQ(pcl->pclGetAccesElement(), nullptr);
}

// Test mode: only information 1 answers, from the launch mode (bits 4 and 7
// test, else bit 9 automatic test).
TEST_F(vmFenetre, TheTestModeInformation) {
  CVMTenue vm(m_env.pclCreeProjet());
  const struct {
    u32 nMode;
    unsigned long n1;
  } tab[] = {{0, 0}, {0x10, 1}, {0x80, 1}, {0x200, 1}, {0x210, 1}, {0x1000, 0}};
  for (const auto& c : tab) {
    m_env.m_clMain.m_nModeLancement = c.nMode;
    EXPECT_EQ(vm.pcl()->dwGetInformationModeTest(1), c.n1) << c.nMode;
    EXPECT_EQ(vm.pcl()->dwGetInformationModeTest(2), 0ul) << c.nMode;
    EXPECT_EQ(vm.pcl()->dwGetInformationModeTest(0), 0ul) << c.nMode;
  }
  m_env.m_clMain.m_nModeLancement = 0;
}

// A separate program attached: the element instance gets the machine's
// element words, or, by the program's type, a first word of its own (31:
// 6 with sub-kind 8; 43: 5; 40: 4, these two with declaration bit 0) and the
// machine's second word; the first word of the machine is then cleared.
TEST_F(vmFenetre, ASeparateProgramsTypeGivesItsElementWords) {
  test::CComposanteIHM clIHM;
  test::CFenetreIHM* pclFenetre = clIHM.pclNouvelleFenetre(L"FEN_Hote");
  const struct {
    int nGenre;
    u32 nPremierMot;
    u32 nSousType;
    u32 nDeclaration;
  } tabCas[] = {{31, 6, 8, 0}, {43, 5, 0, 1}, {40, 4, 0, 1}, {12, 3, 0, 0}};
  for (const auto& c : tabCas) {
    CContexteElement* pclContexte = m_env.pclNouveauContexte(L"PROJET");
    pclContexte->m_nInfoElement = (u64{7} << 32) | 3u;
    CVMTenue vm(CVM::s_pclCreeVM_Projet(pclContexte));
    CVM* pcl = vm.pcl();
    test::CChampIHM* pclObjet = pclFenetre->pclAjouteChamp(L"OBJ", c.nGenre);
    pcl->SetObjetOBJ(pclObjet);
    EXPECT_EQ(pcl->piGetObjetAPCodeOrigine(), static_cast<IObjetAPCode*>(pclObjet)) << c.nGenre;
    auto* pclInstance = dynamic_cast<CInstanceElementIHM*>(pcl->pclGetInstanceElement());
    ASSERT_NE(pclInstance, nullptr) << c.nGenre;
    EXPECT_EQ(pclInstance->vdwGetTypeParentProjet(), 2u) << c.nGenre;  // no calling machine
    EXPECT_EQ(pclInstance->nGetMotElement(0), c.nPremierMot) << c.nGenre;
    EXPECT_EQ(pclInstance->nGetMotElement(1), 7u) << c.nGenre;
    EXPECT_EQ(pclInstance->nGetSousType(), c.nSousType) << c.nGenre;
    EXPECT_EQ(pcl->nGetOptionDeclaration() & 1u, c.nDeclaration) << c.nGenre;
    EXPECT_EQ(pcl->nGetInfoElement(), u64{7} << 32) << c.nGenre;
    pcl->SetObjetOBJ(nullptr);
    EXPECT_EQ(pcl->piGetObjetElement(), nullptr);
  }
}

// Called from another machine, the program's element instance takes the
// calling machine's instance kind and is linked to that instance.
TEST_F(vmFenetre, ASeparateProgramOfACalledMachineIsLinkedToTheCallersElement) {
  test::CComposanteIHM clIHM;
  test::CFenetreIHM* pclFenetre = clIHM.pclNouvelleFenetre(L"FEN_Hote");
  CVMTenue projet(m_env.pclCreeProjet());
  CVMTenue vm(CVM::s_pclCreeVM_Element(projet.pcl(), nullptr, m_env.pclNouveauContexte(L"FEN"), &m_env.m_clThread,
                                       TYPEVM_ELEMENT));
  ASSERT_NE(vm.pcl(), nullptr);
  ASSERT_NE(projet->pclGetInstanceElement(), nullptr);
  vm->SetObjetOBJ(pclFenetre->pclAjouteChamp(L"OBJ", 31));
  CInstanceElement* pclInstance = vm->pclGetInstanceElement();
  ASSERT_NE(pclInstance, nullptr);
  EXPECT_EQ(pclInstance->vdwGetTypeParentProjet(),
            static_cast<u32>(projet->pclGetInstanceElement()->eGetType()));
  EXPECT_TRUE(pclInstance->vbEstChamp());
  EXPECT_EQ(pclInstance->vdwGetLogIDParent(), projet->pclGetInstanceElement()->nGetLogID());
  vm->SetObjetOBJ(nullptr);
}

// The calling object: the running object, else the origin object, else
// the one the global information keeps.
TEST_F(vmFenetre, TheCallingObjectFallsBackOnTheGlobalOne) {
  test::CComposanteIHM clIHM;
  test::CFenetreIHM* pclGlobal = clIHM.pclNouvelleFenetre(L"FEN_Globale");
  test::CFenetreIHM* pclOrigine = clIHM.pclNouvelleFenetre(L"FEN_Origine");
  CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_EQ(vm->piGetCallingObject(), nullptr);
  m_env.m_clInfo.m_piObjetAppelant = pclGlobal;
  EXPECT_EQ(vm->piGetCallingObject(), static_cast<IObjetAPCode*>(pclGlobal));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(vm->bAttacheFenetre(pclOrigine, &clErreur));
  EXPECT_EQ(vm->piGetCallingObject(), static_cast<IObjetAPCode*>(pclOrigine));
  // The current window: the handle of the window enclosing that object.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(vm->hGetFenetreCourant()), pclOrigine->m_nHandle);
  ASSERT_TRUE(vm->bAttacheFenetre(nullptr, &clErreur));
  EXPECT_EQ(vm->hGetFenetreCourant(), nullptr);
  m_env.m_clInfo.m_piObjetAppelant = nullptr;
}

}  // namespace
}  // namespace vj
