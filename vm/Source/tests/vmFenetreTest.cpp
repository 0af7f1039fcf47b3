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

}  // namespace
}  // namespace vj
