// Evaluable expressions as the engine uses them: evaluation errors kept for
// the engine, binding of their own tree to a data access, answers without
// data access, copies for another context.
#include "sql/expressions/CExpEvaluable.h"

#include <gtest/gtest.h>

#include "sql/expressions/COpColonne.h"
#include "sql/module/ErrorDef28.h"
#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// A leaf that throws the library's error while m_bLeve is set, else gives 7.
class COpLeve final : public COpExpression {
 public:
  COpLeve() : COpExpression(op::kCONSTANTE_KL, nullptr, nullptr, nullptr) {}
  void Evalue(CAny* pclResultat) override {
    if (m_bLeve) throw _CXErrorModule28(L"", ERRSQL_FONCTION, L"F");
    *pclResultat = AnyEntier32(7);
  }
  bool m_bLeve = true;
};

class CExpEvaluableTest : public CTestArbresSQL {
 protected:
  void TearDown() override {
    m_clAcces.m_tabItems.clear();
    CTestArbresSQL::TearDown();
  }
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne) {
    return new COpColonne(new CColonne(pszTable, pszColonne, -1, nullptr, nullptr), &m_clCommande);
  }
  // The engine's hold: one reference added to the count.
  static IExpEvaluable* Tenue(IExpEvaluable* pi) {
    pi->dwAddRef();
    return pi;
  }
  CAccesDonneesScripte m_clAcces{L"CLIENT"};
};

TEST_F(CExpEvaluableTest, AThrowingTreeAnswersFalseAndKeepsItsErrorForTheEngine) {
  auto* pclLeve = new COpLeve();
  IExpEvaluable* pi = Tenue(new CExpEvaluable(pclLeve, 0));
  EXPECT_EQ(pi->dwGetRefCount(), 1u);
  CAny cl;
  EXPECT_FALSE(pi->bEvalue(&cl));
  EXPECT_EQ(pi->vpclGetEvaluationError()->nGetUserErrorCode(), static_cast<unsigned>(ERRSQL_FONCTION));
  pclLeve->m_bLeve = false;
  EXPECT_TRUE(pi->bEvalue(&cl));
  EXPECT_EQ(test::Lit<i32>(cl), 7);
  // The error stays as the failure left it.
  EXPECT_EQ(pi->vpclGetEvaluationError()->nGetUserErrorCode(), static_cast<unsigned>(ERRSQL_FONCTION));
  EXPECT_EQ(pi->vpszGetNomFullText(), nullptr);
  pi->dwRelease();
}

TEST_F(CExpEvaluableTest, BindingTheEvaluableLeavesTheStatementsColumnsUnbound) {
  CItemDataScripte* piNom = m_clAcces.Ajoute(L"NOM", 2);
  piNom->m_tabValeurs = {AnyTexte(L"Durand")};
  m_clAcces.m_sAlias = L"C";
  COpColonne* pclInstruction = Tient(Colonne(L"CLIENT", L"NOM"));
  pclInstruction->pclGetColonne()->SetNomAliasTable(L"C");
  COpExpression* pclArbre = Tient(Op(op::kEGAL, pclInstruction, LitTexte(L"Durand")));
  auto* pclEvaluable = new CExpEvaluable(&m_clAcces, pclArbre, 0, 0, 0);
  IExpEvaluable* pi = Tenue(pclEvaluable);
  pi->xInit();
  EXPECT_EQ(pclInstruction->piGetItemData(), nullptr);
  auto* pclSienne = static_cast<COpColonne*>(pclEvaluable->pclGetExpression()->pclGetOperande1());
  EXPECT_NE(pclSienne, pclInstruction);
  EXPECT_EQ(pclSienne->piGetItemData(), piNom);
  EXPECT_EQ(m_clAcces.m_tabQuestions.back(), L"vpiQuery_GetItemData(C,NOM,0)");
  CAny cl;
  ASSERT_TRUE(pi->bEvalue(&cl));
  EXPECT_NE(test::Lit<i32>(cl), 0);
  // The first binding stays.
  CAccesDonneesScripte clAutre(L"AUTRE");
  clAutre.Ajoute(L"NOM", 2);
  pi->xInit(&clAutre);
  EXPECT_EQ(pclSienne->piGetItemData(), piNom);
  CXYString<wchar_t> sSQL;
  EXPECT_TRUE(pi->vbGetSQL(&sSQL));
  EXPECT_STREQ(sSQL.pszGet(), L"( C.NOM = 'Durand' ) ");
  pi->dwRelease();
  clAutre.m_tabItems.clear();
}

TEST_F(CExpEvaluableTest, WithoutDataAccessThereIsNoSizeNorDescriptionAndAnEmptyOneAnswersItsDefaults) {
  CItemDataScripte* pi = m_clAcces.Ajoute(L"NOM", 2);
  pi->m_clItem.m_nTaille = 30;
  CExpEvaluable clSans(Colonne(L"", L"NOM"), 0);
  clSans.dwAddRef();
  EXPECT_EQ(clSans.vnGetTaillePhysique(), 0u);
  EXPECT_EQ(clSans.vpiGetEnumerationVM(), nullptr);
  EXPECT_EQ(clSans.vpiGetCombinaisonVM(), nullptr);
  clSans.xInit(&m_clAcces);
  EXPECT_EQ(clSans.vnGetTaillePhysique(), 30u);
  CExpEvaluable clVide;
  EXPECT_EQ(clVide.eGetTypeQB(), 0u);
  EXPECT_EQ(clVide.vnGetIntegerPart(), -1);
  EXPECT_EQ(clVide.vnGetDecimalPart(), -1);
  EXPECT_FALSE(clVide.vbDeterministic());
  EXPECT_FALSE(clVide.vbConstant(0));
  CXYString<wchar_t> s;
  EXPECT_FALSE(clVide.vbGetSQL(&s));
  CAny cl;
  EXPECT_TRUE(clVide.bEvalue(&cl));
  // Stack objects: the references taken are given back without deleting.
  while (clSans.dwGetRefCount() > 1) clSans.dwRelease();
}

TEST_F(CExpEvaluableTest, ACopyStartsWithoutQuerySearchAndSharesWhatTheSourceShared) {
  m_clAcces.Ajoute(L"NOM", 2);
  COpColonne* pclNom = Colonne(L"", L"NOM");
  COpExpression* pclArbre = Tient(Op(op::kPLUS, pclNom, pclNom));
  auto* pclEvaluable = new CExpEvaluable(&m_clAcces, pclArbre, 0, 1, 0);
  IExpEvaluable* pi = Tenue(pclEvaluable);
  EXPECT_TRUE(pclEvaluable->bRechercheRequete());
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  IExpEvaluable* piCopie = Tenue(pi->vxpiCopyContext(&clCopies, nullptr, 0));
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<CExpEvaluable*>(piCopie);
  EXPECT_FALSE(pclCopie->bRechercheRequete());
  EXPECT_EQ(pclCopie->piGetAcces(), &m_clAcces);
  IExpEvaluable* piTrouvee = nullptr;
  EXPECT_TRUE(pi->bGetInterfaceHashReference(&piTrouvee, &clCopies, 0));
  EXPECT_EQ(piTrouvee, piCopie);
  COpExpression* pclArbreCopie = pclCopie->pclGetExpression();
  ASSERT_NE(pclArbreCopie, pclEvaluable->pclGetExpression());
  EXPECT_EQ(pclArbreCopie->eGetOperateur(), op::kPLUS);
  piCopie->dwRelease();
  pi->dwRelease();

  // A node shared in the source tree is copied once and stays shared.
  CHashTableBounce clCopies2(7);
  clCopies2.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies2.SetCmp(CHashTableBounce::nPtrCompare);
  COpExpression* pclCopieArbre = Tient(pclArbre->vxpclCopyContext(nullptr, &clCopies2, nullptr, 0));
  ASSERT_NE(pclCopieArbre, nullptr);
  EXPECT_EQ(pclCopieArbre->pclGetOperande1(), pclCopieArbre->pclGetOperande2());
  EXPECT_NE(pclCopieArbre->pclGetOperande1(), pclNom);
  EXPECT_EQ(pclCopieArbre->pclGetOperande1()->dwGetRefCount(), 2u);
  EXPECT_EQ(clCopies2.dwGetNumElement(), 3u);  // the two nodes and the reference
  CXYString<wchar_t> s;
  ASSERT_TRUE(pclCopieArbre->vbGetSQL(&s, nullptr));
  EXPECT_STREQ(s.pszGet(), L"( NOM + NOM ) ");
}

}  // namespace
}  // namespace vj::test
