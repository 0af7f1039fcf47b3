// The evaluables of an expression on its own and of a computed select-list
// column: their statements, their bindings, their holds and their copies.
#include <gtest/gtest.h>

#include "sql/expressions/CColonneCalcule.h"
#include "sql/expressions/CExpEvaluableAutonome.h"
#include "sql/expressions/COpColonne.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeExpression.h"
#include "sql/statements/CInfoSelect.h"
#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

class CExpEvaluableDerivesTest : public CTestArbresSQL {
 protected:
  void TearDown() override {
    m_clAcces.m_tabItems.clear();
    CTestArbresSQL::TearDown();
  }
  COpColonne* Colonne(const wchar_t* pszColonne, ICommandeForOp* piCommande) {
    return new COpColonne(new CColonne(L"", pszColonne, -1, nullptr, nullptr), piCommande);
  }
  static IExpEvaluable* Tenue(IExpEvaluable* pi) {
    pi->dwAddRef();
    return pi;
  }
  CAccesDonneesScripte m_clAcces{L"CLIENT"};
  CSqlErreur m_clErreur;
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
};

TEST_F(CExpEvaluableDerivesTest, AnExpressionOnItsOwnBelongsToItsOwnStatementWhichForgetsItsMachineAtEachEvaluation) {
  COpColonne* pclN = Colonne(L"N", nullptr);
  auto* pcl = new CExpEvaluableAutonome(nullptr, nullptr, Op(op::kPLUS, pclN, Lit(1)));
  IExpEvaluable* pi = Tenue(pcl);
  CCommandeExpression* pclCommande = pcl->pclGetCommande();
  ASSERT_NE(pclCommande, nullptr);
  EXPECT_EQ(pclCommande->nGetRef(), 1u);
  EXPECT_EQ(pcl->pclGetExpression()->pclGetRequete(), pclCommande);
  EXPECT_EQ(pclN->pclGetRequete(), pclCommande);
  // Bound without table information: the binder knows the item.
  m_clCorrecteur.m_eRetrouve = CCorrecteurSql::kSANS_TABLE;
  m_clCorrecteur.m_eType = 4;
  CItemDataScripte* piN = m_clAcces.Ajoute(L"N", 4);
  piN->m_tabValeurs = {AnyEntier32(9)};
  ASSERT_TRUE(pcl->bVerifieEtInitialise(&m_clCorrecteur, &m_clAcces));
  EXPECT_EQ(pclN->piGetItemData(), piN);
  EXPECT_EQ(pclCommande->vnGetNbColonne(), 1);
  pclCommande->SetVM(reinterpret_cast<IVM*>(&m_clAcces));
  CAny cl;
  ASSERT_TRUE(pi->bEvalue(&cl));
  EXPECT_EQ(test::Lit<i32>(cl), 10);
  EXPECT_EQ(pclCommande->piGetVM(), nullptr);
  pi->dwRelease();
}

TEST_F(CExpEvaluableDerivesTest, AnExpressionOnItsOwnThatFailsItsChecksIsNotBound) {
  COpColonne* pclN = Colonne(L"N", nullptr);
  auto* pcl = new CExpEvaluableAutonome(static_cast<IFichierGenerique*>(nullptr), pclN);
  IExpEvaluable* pi = Tenue(pcl);
  m_clAcces.Ajoute(L"N", 4);
  EXPECT_FALSE(pcl->bVerifieEtInitialise(&m_clCorrecteur, &m_clAcces));
  EXPECT_TRUE(m_clErreur.bErreurLevee());
  EXPECT_EQ(pclN->piGetItemData(), nullptr);
  pi->dwRelease();
}

TEST_F(CExpEvaluableDerivesTest, AComputedColumnHoldsItsEntryAndStatementAndBindsItsOwnTree) {
  CItemDataScripte* piN = m_clAcces.Ajoute(L"N", 4);
  piN->m_tabValeurs = {AnyEntier32(20)};
  COpColonne* pclN = Colonne(L"N", &m_clCommande);
  auto* pclEntree = new CInfoSelect(CInfoSelect::kCALCULE, Op(op::kMULTIPLIE, pclN, Lit(2)), L"DOUBLE", &m_clCommande);
  pclEntree->dwAddRef();
  IExpEvaluable* pi = pclEntree->piGetNewColonneCalcule(&m_clAcces);
  ASSERT_NE(pi, nullptr);
  Tenue(pi);
  EXPECT_EQ(pclEntree->dwGetRefCount(), 2u);
  EXPECT_EQ(m_clCommande.m_nRefs, 1);
  pi->xInit();
  EXPECT_EQ(pclN->piGetItemData(), nullptr);
  CAny cl;
  ASSERT_TRUE(pi->bEvalue(&cl));
  EXPECT_EQ(test::Lit<i32>(cl), 40);
  // A plain entry computes nothing.
  auto* pclSimple = new CInfoSelect(new CColonne(L"", L"N", -1, nullptr, nullptr), nullptr, &m_clCommande);
  pclSimple->dwAddRef();
  EXPECT_EQ(pclSimple->piGetNewColonneCalcule(&m_clAcces), nullptr);
  EXPECT_EQ(std::wstring(pclSimple->pszGetNomRubrique()), L"N");
  pclSimple->dwRelease();

  // Its copy holds copies of the entry and of the tree.
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  IExpEvaluable* piCopie = Tenue(pi->vxpiCopyContext(&clCopies, nullptr, 0));
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<CColonneCalcule*>(piCopie);
  ASSERT_NE(pclCopie->pclGetEntree(), nullptr);
  EXPECT_NE(pclCopie->pclGetEntree(), pclEntree);
  EXPECT_EQ(std::wstring(pclCopie->pclGetEntree()->vpszGetNomAlias()), L"DOUBLE");
  EXPECT_NE(pclCopie->pclGetExpression(), static_cast<CColonneCalcule*>(pi)->pclGetExpression());
  EXPECT_EQ(m_clCommande.m_nRefs, 2);
  piCopie->dwRelease();
  pi->dwRelease();
  EXPECT_EQ(pclEntree->dwGetRefCount(), 1u);
  EXPECT_EQ(m_clCommande.m_nRefs, 0);
  pclEntree->dwRelease();
}

}  // namespace
}  // namespace vj::test
