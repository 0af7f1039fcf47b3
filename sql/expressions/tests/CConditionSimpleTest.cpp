// Conditions: columns bound by column-access number, main-query columns
// pending until their query's data access exists, merging, the trailing-
// space rule behind the functions and the same-language check of joins.
#include "sql/expressions/CConditionSimple.h"

#include <gtest/gtest.h>

#include "sql/filters/CBorne.h"
#include "sql/filters/CInterval.h"
#include "sql/filters/CPreFilter.h"
#include "sql/functions/CFonctionCast.h"
#include "sql/expressions/COpParametre.h"
#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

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
    EXPECT_EQ(m_clCommande.m_nRefs, 2);  // the condition's own hold and the wait's
    EXPECT_EQ(m_clPrincipale.m_nRefs, 1);
    EXPECT_EQ(pclY->piGetItemData(), nullptr);
    // The condition's own access is asked at level 2 (the new optimiser).
    EXPECT_EQ(m_clAcces.m_tabQuestions.back(), L"vpiQuery_GetItemData(T,X,2)");
    // Still no access: the column keeps waiting.
    pclCondition->xRemplitTabItemDataRestant();
    EXPECT_EQ(m_clPrincipale.m_nRefs, 1);
    m_clPrincipale.m_piAccesDonnees = &m_clAccesPrincipal;
    pclCondition->xRemplitTabItemDataRestant();
    EXPECT_TRUE(pclCondition->tabGetColonnesEnAttente().empty());
    EXPECT_EQ(m_clCommande.m_nRefs, 1);  // the condition's own hold
    EXPECT_EQ(m_clPrincipale.m_nRefs, 0);
    EXPECT_EQ(pclY->piGetItemData(), piY);
    EXPECT_EQ(m_clAccesPrincipal.m_tabQuestions.back(), L"vpiQuery_GetItemData(M,Y,2)");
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

TEST_F(ConditionTest, ACastToANumberHidesItsColumnFromTheTrailingSpaceRule) {
  m_clAcces.Ajoute(L"X", 2);
  COpColonne* pclX = Colonne(L"T", L"X", false);
  Tient(pclX);
  pclX->xpiInitItemData(&m_clAcces);
  ASSERT_NE(pclX->piGetItemData(), nullptr);
  const struct {
    COpExpression* pcl;
    bool bStrict;
  } tab[] = {
      {pclX, true},
      {new CFonctionCast(135, pclX, 5, 0, 0, &m_clCommande), false},
      {new CFonctionCast(135, pclX, 2, 10, 0, &m_clCommande), true},
      {new COpExpression(80, pclX, nullptr, &m_clCommande), false},
      {new COpExpression(82, pclX, nullptr, &m_clCommande), true},
      {new COpExpression(61, pclX, nullptr, &m_clCommande), false},
  };
  for (const auto& c : tab) {
    Tient(c.pcl);
    bool bCompatible = false, bStrict = false;
    CCondition::s_RecupTypeRubriqueEspace(c.pcl, &bCompatible, &bStrict, nullptr);
    EXPECT_EQ(bStrict, c.bStrict) << c.pcl->eGetOperateur();
    EXPECT_FALSE(bCompatible);
  }
}

TEST_F(ConditionTest, AJoinOfAnsiColumnsInTwoCharacterSetsFailsTheSameLanguageCheck) {
  CAccesDonneesScripte clU{L"U"};
  m_clAcces.Ajoute(L"X", 2);
  m_clAcces.Ajoute(L"W", 39);
  clU.Ajoute(L"Y", 2);
  clU.Ajoute(L"Z", 39);
  m_clAcces.m_dwCharset = 1252;
  clU.m_dwCharset = 1251;
  const auto Jointure = [&](const wchar_t* psz1, const wchar_t* psz2) {
    COpColonne* pcl1 = Colonne(L"T", psz1, false);
    COpColonne* pcl2 = Colonne(L"U", psz2, false);
    pcl1->xpiInitItemData(&m_clAcces);
    pcl2->xpiInitItemData(&clU);
    return Tient(new COpExpression(op::kEGAL, pcl1, pcl2, &m_clCommande));
  };
  CCondition clAnsi(Jointure(L"X", L"Y"), true);
  CCondition clUnicode(Jointure(L"W", L"Z"), true);
  // Without the engine's checks asked, every join passes.
  EXPECT_TRUE(clAnsi.bVerifJointureMultilangue(nullptr));
  m_clCommande.m_bVerifQB = true;
  EXPECT_FALSE(clAnsi.bVerifJointureMultilangue(nullptr));
  EXPECT_TRUE(clUnicode.bVerifJointureMultilangue(nullptr));
  clU.m_dwCharset = 1252;
  EXPECT_TRUE(clAnsi.bVerifJointureMultilangue(nullptr));
  EXPECT_TRUE(clAnsi.vbIsJointure());
  clU.m_tabItems.clear();
}

TEST_F(ConditionTest, ThePreFilterSearchesTheTerminalAccessAndIsDroppedOnlyWithoutParameters) {
  COpExpression* pcl = Tient(new COpExpression(op::kEGAL, Colonne(L"T", L"X", false), Lit(1), &m_clCommande));
  CCondition cl(pcl, false);
  cl.xSetDataAccess(&m_clAcces, false, false);
  cl.SetDataAccessTerminal(&m_clAccesPrincipal);
  cl.xCreationPreFilter(false, true, nullptr, nullptr);
  CPreFilter* pclFiltre = cl.pclGetPreFilter();
  ASSERT_NE(pclFiltre, nullptr);
  EXPECT_TRUE(pclFiltre->bSansParametre());
  EXPECT_EQ(m_clCommande.m_nRefs, 2);  // the condition and its pre-filter hold the statement
  // On M the column of T is foreign: without statistics no bound.
  EXPECT_TRUE(pclFiltre->tabGetListe().empty());
  // On T itself, X = 1 is one range of one equality bound.
  CCondition clT(pcl, false);
  clT.xSetDataAccess(&m_clAcces, false, false);
  clT.xCreationPreFilter(false, true, nullptr, nullptr);
  pclFiltre = clT.pclGetPreFilter();
  ASSERT_NE(pclFiltre, nullptr);
  ASSERT_EQ(pclFiltre->tabGetListe().size(), 1u);
  EXPECT_EQ(pclFiltre->tabGetListe()[0]->eGetOpMin(), op::kEGAL);
  EXPECT_EQ(pclFiltre->tabGetListe()[0]->eGetOpMax(), op::kEGAL);
  // Its range does not restrict Y: emptied.
  clT.SupprimeFiltreInutile(L"Y");
  EXPECT_TRUE(pclFiltre->tabGetListe().empty());
  // With an internal parameter the pre-filter stays.
  COpColonne* pclP = Colonne(L"T", L"X", false);
  pclP->SetParamInterne(true);
  CCondition clParam(Tient(new COpExpression(op::kEGAL, pclP, Lit(2), &m_clCommande)), false);
  clParam.xSetDataAccess(&m_clAcces, false, false);
  clParam.xCreationPreFilter(false, true, nullptr, nullptr);
  ASSERT_NE(clParam.pclGetPreFilter(), nullptr);
  EXPECT_FALSE(clParam.pclGetPreFilter()->bSansParametre());
  const std::size_t n = clParam.pclGetPreFilter()->tabGetListe().size();
  clParam.SupprimeFiltreInutile(L"Y");
  EXPECT_EQ(clParam.pclGetPreFilter()->tabGetListe().size(), n);
}

TEST_F(ConditionTest, IntervalsCopiedThroughTheMapAreCopiedOnce) {
  auto* pclA = new CInterval();
  const CAny un = AnyEntier32(1);
  pclA->SetValMin(&un);
  pclA->SetMinIn(true);
  pclA->SetActif(true);
  pclA->dwAddRef();
  CTTableau<ISQLInterval*> tabSource(4, 0), tabCible(4, 0);
  tabSource.xAjoute(pclA);
  tabSource.xAjoute(pclA);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  CInterval::xCopyArrayIInterval(&tabCible, &tabSource, &clCopies, nullptr, 0);
  ASSERT_EQ(tabCible.nGetNbElement(), 2);
  EXPECT_EQ(tabCible[0], tabCible[1]);
  EXPECT_NE(tabCible[0], static_cast<ISQLInterval*>(pclA));
  auto* pclCopie = static_cast<CInterval*>(tabCible[0]);
  EXPECT_TRUE(*pclCopie == *pclA);
  EXPECT_TRUE(pclCopie->bIsActif());
  EXPECT_EQ(pclCopie->dwGetRefCount(), 2u);
  pclCopie->dwRelease();
  pclCopie->dwRelease();
  pclA->dwRelease();
}

TEST_F(ConditionTest, ACopyForAnotherContextCopiesTheExpressionsAndKeepsTheFlags) {
  COpExpression* pcl = Tient(new COpExpression(op::kEGAL, Colonne(L"T", L"X", false), Lit(1), &m_clCommande));
  CCondition cl(pcl, true);
  cl.xSetDataAccess(&m_clAcces, false, true);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  CConditionSimple* pclCopie = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  EXPECT_FALSE(pclCopie->bIsConditionSimple());
  EXPECT_TRUE(pclCopie->vbIsJointure());
  EXPECT_EQ(pclCopie->piGetDataAccess(), &m_clAcces);
  ASSERT_NE(pclCopie->pclGetExpression(), nullptr);
  EXPECT_NE(pclCopie->pclGetExpression(), cl.pclGetExpression());
  EXPECT_TRUE(pclCopie->pclGetExpression()->operator==(*cl.pclGetExpression()));
  ASSERT_NE(pclCopie->pclGetExpressionEcrite(), nullptr);
  // A duplicate is not bound and has no pre-filter.
  CConditionSimple* pclDuplique = cl.Duplique();
  pclDuplique->dwAddRef();
  EXPECT_EQ(pclDuplique->nGetNbItemData(), 0);
  EXPECT_EQ(pclDuplique->pclGetPreFilter(), nullptr);
  EXPECT_TRUE(pclDuplique->vbIsJointure());
  pclDuplique->dwRelease();
  pclCopie->dwRelease();
}

}  // namespace
}  // namespace vj::test
