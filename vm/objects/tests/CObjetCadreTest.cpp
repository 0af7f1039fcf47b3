// The border type: detached values, attached lines and corners with their
// sentinels, copies, and the release of every element it holds.
#include "vm/objects/CObjetCadre.h"

#include <gtest/gtest.h>

#include "tests/support/ComposanteDessin.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeDessin.h"
#include "include/CCtxInfo.h"

namespace vj {
namespace {

// A project machine that makes the lines and corners through the drawing
// component its main machine's shop serves.
class Cadre : public ::testing::Test {
 protected:
  // A failed load is fatal here, so the test body is skipped and never creates a border through a
  // component that isn't there.
  void SetUp() override { ASSERT_TRUE(m_clComposante.bCharge()); }
  CObjetCadre* pclAttache() { return CObjetCadre::s_pclCreeObjet(&m_clCtx, nullptr); }
  // Declaration order matters: the component takes the address of the factory, the machine comes
  // from the environment, and the context takes the machine's pointer. Members are built from top
  // to bottom and destroyed in reverse, so each one outlives those that use it.
  test::CEnvironnementVM m_env;
  test::CFabriqueDessin m_clFabrique;
  test::CComposanteDessin m_clComposante{&m_clFabrique};
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CCtxInfo m_clCtx{m_vm.pcl()};
};

// Built with new rather than s_pclCreeObjet, the border has no lines or corners, so null contexts
// are enough for its getters and setters.
TEST_F(Cadre, DetachedBorderReadsItsDefaults) {
  auto* pcl = new CObjetCadre();
  EXPECT_EQ(pcl->GetCouleur(nullptr, nullptr), 0u);
  EXPECT_EQ(pcl->GetEpaisseur(nullptr, nullptr), 0.0);
  EXPECT_EQ(pcl->GetTypeTrait(nullptr, nullptr), 1);
  EXPECT_EQ(pcl->nBords(), 15);
  EXPECT_EQ(pcl->GetArrondi(nullptr, nullptr), 0.0);
  // A detached border answers null for its elements, so a caller has to test the pointer before
  // releasing it.
  EXPECT_EQ(pcl->GetObjetTrait(CObjetCadre::HAUT, nullptr, nullptr), nullptr);
  EXPECT_EQ(pcl->GetObjetCoin(CObjetCadre::BAS_DROITE, nullptr, nullptr), nullptr);
  // Its values are kept in the border.
  pcl->SetCouleur(nullptr, nullptr, 0xFF0000);
  pcl->SetArrondi(nullptr, nullptr, 2.5);
  EXPECT_EQ(pcl->GetCouleur(nullptr, nullptr), 0xFF0000u);
  EXPECT_EQ(pcl->GetArrondi(nullptr, nullptr), 2.5);
  pcl->vRelease();
}

TEST_F(Cadre, CreationAsksFourLinesThenFourCornersAndAttachesThem) {
  CObjetCadre* pcl = pclAttache();
  // The order of requests is part of what is checked: the factory's lists are filled in creation
  // order, and the tests index into them.
  EXPECT_EQ(m_clFabrique.m_tabIdDemandes,
            (std::vector<std::wstring>{CObjetCadre::kID_TRAIT, CObjetCadre::kID_TRAIT, CObjetCadre::kID_TRAIT,
                                       CObjetCadre::kID_TRAIT, CObjetCadre::kID_COIN, CObjetCadre::kID_COIN,
                                       CObjetCadre::kID_COIN, CObjetCadre::kID_COIN}));
  EXPECT_TRUE(pcl->bTraitsAttaches());
  EXPECT_TRUE(pcl->bCoinsAttaches());
  // Each line must know the border that holds it and have been reset exactly once during creation.
  for (auto* p : m_clFabrique.m_tabTraits) {
    EXPECT_EQ(p->m_pCadre, pcl);
    EXPECT_EQ(p->m_nRAZ, 1);
  }
  IObjetComposante* pi = pcl->GetObjetTrait(CObjetCadre::GAUCHE, nullptr, nullptr);
  // GAUCHE gives the second line made, index 1, which ties the side constants to the creation
  // order.
  EXPECT_EQ(pi, static_cast<IObjetComposante*>(m_clFabrique.m_tabTraits[1]));
  // GetObjetTrait hands over a reference of its own. Without this release the line at index 1
  // would still count 2, not 1, once the border is gone.
  pi->vRelease();
  pcl->vRelease();
  // The border gave back its references: only the test's remain.
  for (auto* p : m_clFabrique.m_tabTraits) EXPECT_EQ(p->nGetCompteur(), 1);
  for (auto* p : m_clFabrique.m_tabCoins) EXPECT_EQ(p->nGetCompteur(), 1);
}

TEST_F(Cadre, LinesOfDifferentColoursReadTheSentinelAndTheSentinelIsNotWritten) {
  CObjetCadre* pcl = pclAttache();
  pcl->SetCouleur(&m_clCtx, nullptr, 0x00FF00);
  for (auto* p : m_clFabrique.m_tabTraits) EXPECT_EQ(p->m_nCouleur, 0x00FF00u);
  EXPECT_EQ(pcl->GetCouleur(&m_clCtx, nullptr), 0x00FF00u);
  // Changing the fake directly bypasses the border: three lines stay at 0x00FF00 and one differs,
  // so there is no common colour to report.
  m_clFabrique.m_tabTraits[2]->m_nCouleur = 0x0000FF;
  EXPECT_EQ(pcl->GetCouleur(&m_clCtx, nullptr), CObjetCadre::kCOULEUR_INDEFINIE);
  // Writing the sentinel back must change nothing; otherwise reading a mixed border and storing
  // the result would overwrite the lines' separate colours.
  pcl->SetCouleur(&m_clCtx, nullptr, CObjetCadre::kCOULEUR_INDEFINIE);
  EXPECT_EQ(m_clFabrique.m_tabTraits[0]->m_nCouleur, 0x00FF00u);
  EXPECT_EQ(m_clFabrique.m_tabTraits[2]->m_nCouleur, 0x0000FFu);
  // A line without a colour object cannot tell; no line has none.
  EXPECT_EQ(CObjetCadre::piGetCouleur(nullptr, &m_clCtx, nullptr), nullptr);
  EXPECT_EQ(CObjetCadre::nGetCouleurTrait(nullptr, &m_clCtx, nullptr), CObjetCadre::kCOULEUR_INDEFINIE);
  m_clFabrique.m_tabTraits[2]->m_nCouleur = 0x00FF00;
  m_clFabrique.m_tabTraits[3]->m_bCouleur = false;
  EXPECT_EQ(pcl->GetCouleur(&m_clCtx, nullptr), CObjetCadre::kCOULEUR_INDEFINIE);
  // Thickness and line type: the same rule with their own sentinels.
  pcl->SetEpaisseur(&m_clCtx, nullptr, 3.0);
  EXPECT_EQ(pcl->GetEpaisseur(&m_clCtx, nullptr), 3.0);
  m_clFabrique.m_tabTraits[1]->m_dEpaisseur = 1.0;
  EXPECT_EQ(pcl->GetEpaisseur(&m_clCtx, nullptr), -1.0);
  // The other lines keep the type they started with, so a single line at 4 is enough to give -1.
  m_clFabrique.m_tabTraits[0]->m_nType = 4;
  EXPECT_EQ(pcl->GetTypeTrait(&m_clCtx, nullptr), -1);
  pcl->vRelease();
}

TEST_F(Cadre, CornersOfTwoByThreeReadMinusOneAndFourSetsAll) {
  CObjetCadre* pcl = pclAttache();
  // All the corners are alike, so the -1 below comes from width 2 differing from height 3 within a
  // corner, not from corners disagreeing.
  for (auto* p : m_clFabrique.m_tabCoins) {
    p->m_dLargeur = 2.0;
    p->m_dHauteur = 3.0;
  }
  EXPECT_EQ(pcl->GetArrondi(nullptr, nullptr), -1.0);
  // The width alone is still readable, because it isn't compared with the height.
  EXPECT_EQ(pcl->GetArrondiLargeur(), 2.0);
  pcl->SetArrondi(nullptr, nullptr, 4.0);
  for (auto* p : m_clFabrique.m_tabCoins) {
    EXPECT_EQ(p->m_dLargeur, 4.0);
    EXPECT_EQ(p->m_dHauteur, 4.0);
  }
  EXPECT_EQ(pcl->GetArrondi(nullptr, nullptr), 4.0);
  pcl->vRelease();
}

TEST_F(Cadre, WithoutDrawingComponentTheBorderStaysDetached) {
  // A context without a machine gives no way to reach the drawing component. Creation still
  // returns a usable border, not null, and the caller must release it.
  CCtxInfo clSansMachine;
  CObjetCadre* pcl = CObjetCadre::s_pclCreeObjet(&clSansMachine, nullptr);
  EXPECT_FALSE(pcl->bTraitsAttaches());
  pcl->SetCouleur(nullptr, nullptr, 7);
  EXPECT_EQ(pcl->GetCouleur(nullptr, nullptr), 7u);
  pcl->vRelease();
}

// A border that got only some of its elements never counted as attached:
// every element it holds is released all the same.
TEST_F(Cadre, PartlyMadeBorderReleasesEveryElementHeld) {
  // The factory stops at three lines and two corners. Each group needs all four of its elements to
  // count as attached.
  m_clFabrique.m_nMaxTraits = 3;
  m_clFabrique.m_nMaxCoins = 2;
  CObjetCadre* pcl = pclAttache();
  EXPECT_FALSE(pcl->bTraitsAttaches());
  EXPECT_FALSE(pcl->bCoinsAttaches());
  // One reference is the factory's and one the border's. The release must therefore go by the
  // elements held, not by the attached state, or these counts would stay at 2.
  for (auto* p : m_clFabrique.m_tabTraits) EXPECT_EQ(p->nGetCompteur(), 2);
  // Values are kept in the border, not written to the lines.
  pcl->SetCouleur(nullptr, nullptr, 9);
  EXPECT_EQ(m_clFabrique.m_tabTraits[0]->m_nEcrituresCouleur, 0);
  pcl->vRelease();
  for (auto* p : m_clFabrique.m_tabTraits) EXPECT_EQ(p->nGetCompteur(), 1);
  for (auto* p : m_clFabrique.m_tabCoins) EXPECT_EQ(p->nGetCompteur(), 1);
}

TEST_F(Cadre, CopyingAttachedIntoAttachedCopiesEveryLineAndCorner) {
  CObjetCadre* pclSource = pclAttache();
  // Both borders draw from the same factory, so the source owns entries 0 to 3 of each list and
  // the target 4 to 7. Swapping the two creations would break the indices below.
  CObjetCadre* pclCible = pclAttache();
  // The source is changed only after the target exists, so the values read from the target later
  // can only come from the copy.
  pclSource->SetCouleur(&m_clCtx, nullptr, 0x123456);
  pclSource->SetArrondi(nullptr, nullptr, 1.5);
  // nBords() returns a reference into the border itself, so the copy has to carry this value in
  // addition to copying the lines and corners.
  pclSource->nBords() = 5;
  pclCible->vCopie(&m_clCtx, nullptr, pclSource);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(m_clFabrique.m_tabTraits[static_cast<std::size_t>(i)]->m_nCopies, 1);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(m_clFabrique.m_tabCoins[static_cast<std::size_t>(i)]->m_nCopies, 1);
  EXPECT_EQ(pclCible->GetCouleur(&m_clCtx, nullptr), 0x123456u);
  EXPECT_EQ(pclCible->GetArrondi(nullptr, nullptr), 1.5);
  EXPECT_EQ(pclCible->nBords(), 5);
  // Detached into detached: through the values.
  auto* pclA = new CObjetCadre();
  auto* pclB = new CObjetCadre();
  // A detached border starts at type 1, so reading 3 from the second one proves that the value was
  // copied.
  pclA->SetTypeTrait(nullptr, nullptr, 3);
  pclA->SetArrondiLargeur(2.0);
  pclB->CopieObjet(nullptr, nullptr, pclA);
  EXPECT_EQ(pclB->GetTypeTrait(nullptr, nullptr), 3);
  EXPECT_EQ(pclB->GetArrondiLargeur(), 2.0);
  pclA->vRelease();
  pclB->vRelease();
  pclSource->vRelease();
  pclCible->vRelease();
}

}  // namespace
}  // namespace vj
