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
  // pszPrefixe<nDebut> + ... + pszPrefixe<nDebut + nNombre - 1> = 1 over T's
  // columns of those names (0 = 1 without a column), held by the test.
  COpExpression* SommeEgaleUn(const wchar_t* pszPrefixe, int nDebut, int nNombre) {
    COpExpression* pclSomme = nullptr;
    for (int i = nDebut; i < nDebut + nNombre; ++i) {
      const std::wstring sNom = pszPrefixe + std::to_wstring(i);
      COpColonne* pclX = Colonne(L"T", sNom.c_str(), false);
      if (pclSomme == nullptr) {
        pclSomme = pclX;
      } else {
        auto* pclPlus = new COpExpression(op::kPLUS, pclSomme, pclX, &m_clCommande);
        pclPlus->AjouteTableColonne(pclSomme);
        pclPlus->AjouteTableColonne(pclX);
        pclSomme = pclPlus;
      }
    }
    if (pclSomme == nullptr) pclSomme = Lit(0);
    auto* pcl = new COpExpression(op::kEGAL, pclSomme, Lit(1), &m_clCommande);
    pcl->AjouteTableColonne(pclSomme);
    return Tient(pcl);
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

TEST_F(ConditionTest, EachItemDataKeepsItsColumnNumberPastTheNumbersHeldInPlace) {
  // Conditions of 1, 4, 5 and 7 columns of T (X0 + X1 + ... = 1): each
  // column's item data found by its column-access number, once bound and
  // bound again; then two of them merged, the other's columns added after.
  std::vector<IItemData*> tabItems;
  std::vector<COpColonne*> tabColonnes;
  for (int i = 0; i < 7; ++i) {
    const std::wstring sNom = L"X" + std::to_wstring(i);
    tabItems.push_back(m_clAcces.Ajoute(sNom.c_str(), 4));
  }
  const auto Condition = [&](int nDebut, int nNombre) { return SommeEgaleUn(L"X", nDebut, nNombre); };
  // The column-access numbers are given in the order the columns are made.
  int nNumero = 0;
  for (int nNombre : {1, 4, 5, 7}) {
    COpExpression* pcl = Condition(0, nNombre);
    auto* pclCondition = new CConditionSimple(pcl);
    pclCondition->dwAddRef();
    for (int nFois = 0; nFois < 2; ++nFois) {
      pclCondition->xSetDataAccess(&m_clAcces, true, false);
      ASSERT_EQ(pclCondition->nGetNbItemData(), nNombre) << nNombre;
      for (int i = 0; i < nNombre; ++i) {
        EXPECT_EQ(pclCondition->pclGetItemData(nNumero + i), tabItems[static_cast<std::size_t>(i)])
            << nNombre << " columns, column " << i;
        EXPECT_EQ(pclCondition->piGetItemData(i), tabItems[static_cast<std::size_t>(i)]) << nNombre << ", " << i;
      }
      EXPECT_EQ(pclCondition->pclGetItemData(nNumero + nNombre), nullptr) << nNombre;
    }
    nNumero += nNombre;
    pclCondition->dwRelease();
  }
  // X0..X2 merged with X2..X6 (columns of their own numbers): the first's
  // three, then the other's five.
  auto* pclPremiere = new CConditionSimple(Condition(0, 3));
  pclPremiere->dwAddRef();
  pclPremiere->xSetDataAccess(&m_clAcces, true, false);
  const int nPremiere = nNumero;
  nNumero += 3;
  auto* pclAutre = new CConditionSimple(Condition(2, 5));
  pclAutre->dwAddRef();
  pclAutre->xSetDataAccess(&m_clAcces, true, false);
  pclPremiere->Fusionne(pclAutre);
  ASSERT_EQ(pclPremiere->nGetNbItemData(), 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pclPremiere->pclGetItemData(nPremiere + i), tabItems[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(pclPremiere->pclGetItemData(nNumero + i), tabItems[static_cast<std::size_t>(2 + i)]) << i;
  pclAutre->dwRelease();
  pclPremiere->dwRelease();
}

TEST_F(ConditionTest, AConditionMadeAfterAnotherEndedReadsItsOwnItemsAlone) {
  // Conditions of 7, 1, 0, 3 and 2 columns of T made in turn, each after the
  // last ended (the list of items the last one grew left to the next), then
  // two alive at once: each reads its own columns' items, nothing past them.
  std::vector<IItemData*> tabItems;
  for (int i = 0; i < 7; ++i) {
    const std::wstring sNom = L"Y" + std::to_wstring(i);
    tabItems.push_back(m_clAcces.Ajoute(sNom.c_str(), 4));
  }
  const auto Condition = [&](int nDebut, int nNombre) {
    auto* pclCondition = new CConditionSimple(SommeEgaleUn(L"Y", nDebut, nNombre));
    pclCondition->dwAddRef();
    pclCondition->xSetDataAccess(&m_clAcces, true, false);
    return pclCondition;
  };
  const auto Verifie = [&](CConditionSimple* pcl, int nDebut, int nNombre) {
    ASSERT_EQ(pcl->nGetNbItemData(), nNombre);
    for (int i = 0; i < nNombre; ++i)
      EXPECT_EQ(pcl->piGetItemData(i), tabItems[static_cast<std::size_t>(nDebut + i)]) << nNombre << ", " << i;
  };
  const int tabCas[][2] = {{0, 7}, {3, 1}, {0, 0}, {4, 3}, {1, 2}};
  for (const auto& c : tabCas) {
    CConditionSimple* pcl = Condition(c[0], c[1]);
    Verifie(pcl, c[0], c[1]);
    pcl->dwRelease();
  }
  CConditionSimple* pclA = Condition(0, 5);
  CConditionSimple* pclB = Condition(5, 2);
  Verifie(pclA, 0, 5);
  Verifie(pclB, 5, 2);
  pclA->dwRelease();
  CConditionSimple* pclC = Condition(2, 3);
  Verifie(pclB, 5, 2);
  Verifie(pclC, 2, 3);
  pclB->dwRelease();
  pclC->dwRelease();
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
