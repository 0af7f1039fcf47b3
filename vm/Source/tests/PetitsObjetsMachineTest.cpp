/*
 * Checks that list nodes of five types unlink themselves when destroyed, and that an update
 * request sends what it receives to one overridable treatment. The typed suite runs the same body
 * once per node type, while the request test uses a counting subclass that records the machine it
 * was given.
 */
#include <gtest/gtest.h>

#include "vm/Source/CDemandeMiseAJour.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/code/CDelegue.h"

namespace vj {
namespace {

template <class T>
class NoeudMachineTest : public ::testing::Test {};
using TypesNoeud = ::testing::Types<CListeTraitementDiffere, CHLit, CHLitRecherche, CHSauvePosition, CHFiltre>;
TYPED_TEST_SUITE(NoeudMachineTest, TypesNoeud);

TYPED_TEST(NoeudMachineTest, DestroyingANodeClosesTheGap) {
  CTZList<TypeParam> clListe;
  auto* p1 = new TypeParam();
  auto* p2 = new TypeParam();
  auto* p3 = new TypeParam();
  clListe.Ajoute(p1);
  clListe.Ajoute(p2);
  clListe.Ajoute(p3);
  delete p2;  // linked: its neighbours now meet
  EXPECT_EQ(clListe.pPremier(), p1);
  EXPECT_EQ(clListe.pSuivant(p1), p3);
  EXPECT_EQ(clListe.pPrecedent(p3), p1);
  delete p1;
  delete p3;
  // An emptied list is its own neighbour in both directions: the list object closes the ring, so
  // no null link is expected.
  EXPECT_TRUE(clListe.bVide());
  EXPECT_EQ(clListe.pSuivant(), &clListe);
  EXPECT_EQ(clListe.pPrecedent(), &clListe);

  {
    TypeParam clSeul;  // alone: points at itself before and after unlinking
    EXPECT_EQ(clSeul.pSuivant(), &clSeul);
    clSeul.Detache();
    EXPECT_EQ(clSeul.pSuivant(), &clSeul);
    EXPECT_EQ(clSeul.pPrecedent(), &clSeul);
  }
}

class CDemandeCompte final : public CDemandeMiseAJour {
 public:
  int __veOperationMiseAJour(CVM* pclVM) override {
    m_pclVu = pclVM;
    return ++m_nTraites;
  }
  int m_nTraites = 0;
  CVM* m_pclVu = nullptr;
};

TEST(DemandeMiseAJourTest, ElementsAndObjectsGoToTheTreatment) {
  CDemandeCompte cl;
  auto* pclVM = reinterpret_cast<CVM*>(&cl);  // only its address is seen
  EXPECT_EQ(cl.veElementIHM(pclVM), 1);
  EXPECT_EQ(cl.m_pclVu, pclVM);
  EXPECT_EQ(cl.veObjetAssocie(pclVM), 2);
  // The cast picks the overload taking an object. A null one gets kPASSE without reaching the
  // treatment, so the count stays at 2.
  EXPECT_EQ(cl.veObjetAssocie(static_cast<CInstanceClasse*>(nullptr)), CDemandeMiseAJour::kPASSE);
  EXPECT_EQ(cl.m_nTraites, 2);
}

}  // namespace
}  // namespace vj
