// Conditions: columns bound by column-access number, main-query columns
// pending until their query's data access exists, and merging.
#include "sql/expressions/CConditionSimple.h"

#include <gtest/gtest.h>

#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

class ConditionTest : public CTestArbresSQL {
 protected:
  void TearDown() override {
    m_clAcces.m_tabItems.clear();
    m_clAccesPrincipal.m_tabItems.clear();
    m_clPrincipale.m_tabAcces.clear();
    CTestArbresSQL::TearDown();
  }
  // A column node of the statement registered as an item access.
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne, bool bPrincipale) {
    const int n = m_clCommande.vnAjouteAccesQB(pszTable, pszColonne, -1, bPrincipale);
    auto* pcl = new COpColonne(new CColonne(pszTable, pszColonne, -1, nullptr, nullptr), &m_clCommande);
    pcl->AjouteColonne(n);
    return pcl;
  }
  CAccesDonneesScripte m_clAcces{L"T"};
  CAccesDonneesScripte m_clAccesPrincipal{L"M"};
  CCommandeScriptee m_clPrincipale;
};

TEST_F(ConditionTest, AMainQueryColumnWaitsForItsAccessHoldingTheStatementAndItsMainQuery) {
  m_clCommande.m_piPrincipale = &m_clPrincipale;
  m_clAcces.Ajoute(L"X", 4);
  IItemData* piY = m_clAccesPrincipal.Ajoute(L"Y", 4);
  COpColonne* pclX = Colonne(L"T", L"X", false);
  COpColonne* pclY = Colonne(L"M", L"Y", true);
  COpExpression* pcl = Tient(new COpExpression(op::kEGAL, pclX, pclY, &m_clCommande));
  pcl->AjouteTableColonne(pclX);
  pcl->AjouteTableColonne(pclY);
  {
    auto* pclCondition = new CConditionSimple(pcl);
    pclCondition->dwAddRef();
    pclCondition->xSetDataAccess(&m_clAcces, true, false);
    EXPECT_EQ(pclCondition->nGetNbItemData(), 1);
    EXPECT_EQ(pclCondition->tabGetColonnesEnAttente().size(), 1u);
    EXPECT_TRUE(m_clCommande.m_bCorrele);
    EXPECT_EQ(m_clCommande.m_nRefs, 1);
    EXPECT_EQ(m_clPrincipale.m_nRefs, 1);
    EXPECT_EQ(pclY->piGetItemData(), nullptr);
    // Still no access: the column keeps waiting.
    pclCondition->xRemplitTabItemDataRestant();
    EXPECT_EQ(m_clPrincipale.m_nRefs, 1);
    m_clPrincipale.m_piAccesDonnees = &m_clAccesPrincipal;
    pclCondition->xRemplitTabItemDataRestant();
    EXPECT_TRUE(pclCondition->tabGetColonnesEnAttente().empty());
    EXPECT_EQ(m_clCommande.m_nRefs, 0);
    EXPECT_EQ(m_clPrincipale.m_nRefs, 0);
    EXPECT_EQ(pclY->piGetItemData(), piY);
    EXPECT_EQ(pclCondition->pclGetItemData(1), piY);
    pclCondition->dwRelease();
  }
  // A condition that dies with its column pending gives the holders back.
  m_clPrincipale.m_piAccesDonnees = nullptr;
  auto* pclCondition = new CConditionSimple(pcl);
  pclCondition->dwAddRef();
  pclCondition->xSetDataAccess(&m_clAcces, true, false);
  EXPECT_EQ(m_clPrincipale.m_nRefs, 1);
  pclCondition->dwRelease();
  EXPECT_EQ(m_clCommande.m_nRefs, 0);
  EXPECT_EQ(m_clPrincipale.m_nRefs, 0);
}

TEST_F(ConditionTest, MergingIntoAnEmptyConditionMakesNoAnd) {
  COpColonne* pclX = Colonne(L"T", L"X", false);
  COpExpression* pcl = Tient(new COpExpression(op::kEGAL, pclX, Lit(1), &m_clCommande));
  CConditionSimple clVide;
  clVide.Fusionne(pcl, false);
  ASSERT_NE(clVide.pclGetExpression(), nullptr);
  EXPECT_EQ(clVide.pclGetExpression()->eGetOperateur(), op::kEGAL);
  clVide.Fusionne(pcl, false);
  EXPECT_EQ(clVide.pclGetExpression()->eGetOperateur(), op::kET);
  // Keeping the written expression duplicates it.
  clVide.xSetDataAccess(&m_clAcces, false, true);
  ASSERT_NE(clVide.pclGetExpressionEcrite(), nullptr);
  EXPECT_NE(clVide.pclGetExpressionEcrite(), clVide.pclGetExpression());
}

}  // namespace
}  // namespace vj::test
