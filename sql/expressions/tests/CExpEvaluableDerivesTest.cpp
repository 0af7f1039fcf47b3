// The evaluables of an expression on its own and of a computed select-list
// column: their statements, their bindings, their holds and their copies.
#include <gtest/gtest.h>

#include "sql/expressions/CColonneCalcule.h"
#include "sql/expressions/CExpEvaluableAutonome.h"
#include "sql/expressions/COpColonne.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeExpression.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CInfoSelect.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CVMSansEffet.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

class CExpEvaluableDerivesTest : public CTestArbresSQL {
 protected:
  COpColonne* Colonne(const wchar_t* pszColonne, ICommandeForOp* piCommande) {
    return new COpColonne(new CColonne(L"", pszColonne, -1, nullptr, nullptr), piCommande);
  }
  static IExpEvaluable* Tenue(IExpEvaluable* pi) {
    pi->dwAddRef();
    return pi;
  }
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
  CAccesMemoire clAcces(L"CLIENT", {{L"N", CAccesMemoire::kENTIER_4, 4, 1, 4}});
  const CAny clN = AnyEntier32(9);
  ASSERT_TRUE(clAcces.Ajoute({&clN}));
  ASSERT_TRUE(pcl->bVerifieEtInitialise(&m_clCorrecteur, clAcces.pi()));
  EXPECT_NE(pclN->piGetItemData(), nullptr);
  EXPECT_EQ(pclCommande->vnGetNbColonne(), 1);
  // The machine its language functions took is handed back at the next
  // evaluation.
  CVMSansEffet clVM;
  m_clQBUtil.m_piVMClient = &clVM;
  IVMRef* piRef = pclCommande->xpiGetProcVM(0);
  ASSERT_EQ(piRef->piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), &clVM);
  CAny cl;
  ASSERT_TRUE(pi->bEvalue(&cl));
  EXPECT_EQ(test::Lit<i32>(cl), 10);
  EXPECT_EQ(piRef->piGetVMTenue(), nullptr);
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 1);
  piRef->dwRelease();
  pi->dwRelease();
  m_clQBUtil.m_piVMClient = nullptr;
}

TEST_F(CExpEvaluableDerivesTest, AnExpressionOnItsOwnThatFailsItsChecksIsNotBound) {
  COpColonne* pclN = Colonne(L"N", nullptr);
  auto* pcl = new CExpEvaluableAutonome(static_cast<IFichierGenerique*>(nullptr), pclN);
  IExpEvaluable* pi = Tenue(pcl);
  CAccesMemoire clAcces(L"CLIENT", {{L"N", CAccesMemoire::kENTIER_4, 4, 1, 4}});
  EXPECT_FALSE(pcl->bVerifieEtInitialise(&m_clCorrecteur, clAcces.pi()));
  EXPECT_TRUE(m_clErreur.bErreurLevee());
  EXPECT_EQ(pclN->piGetItemData(), nullptr);
  pi->dwRelease();
}

TEST_F(CExpEvaluableDerivesTest, ACopyOfAnExpressionOnItsOwnHasItsOwnStatementOwningItsTree) {
  auto* pcl = new CExpEvaluableAutonome(nullptr, nullptr, Op(op::kPLUS, Colonne(L"N", nullptr), Lit(1)));
  IExpEvaluable* pi = Tenue(pcl);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  IExpEvaluable* piCopie = Tenue(pi->vxpiCopyContext(&clCopies, nullptr, 0));
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<CExpEvaluableAutonome*>(piCopie);
  ASSERT_NE(pclCopie->pclGetCommande(), nullptr);
  EXPECT_NE(pclCopie->pclGetCommande(), pcl->pclGetCommande());
  EXPECT_EQ(pclCopie->pclGetCommande()->nGetRef(), 1u);
  ASSERT_NE(pclCopie->pclGetExpression(), nullptr);
  EXPECT_NE(pclCopie->pclGetExpression(), pcl->pclGetExpression());
  EXPECT_EQ(pclCopie->pclGetExpression()->pclGetRequete(), pclCopie->pclGetCommande());
  EXPECT_EQ(pclCopie->pclGetExpression()->pclGetOperande1()->pclGetRequete(), pclCopie->pclGetCommande());
  // The map knows the copy.
  IExpEvaluable* piTrouvee = nullptr;
  EXPECT_TRUE(pi->bGetInterfaceHashReference(&piTrouvee, &clCopies, 0));
  EXPECT_EQ(piTrouvee, piCopie);
  piCopie->dwRelease();
  pi->dwRelease();
}

TEST_F(CExpEvaluableDerivesTest, AComputedColumnHoldsItsEntryAndStatementAndBindsItsOwnTree) {
  CAccesMemoire clAcces(L"CLIENT", {{L"N", CAccesMemoire::kENTIER_4, 4, 1, 4}});
  const CAny clN = AnyEntier32(20);
  ASSERT_TRUE(clAcces.Ajoute({&clN}));
  COpColonne* pclN = Colonne(L"N", &m_clCommande);
  auto* pclEntree = new CInfoSelect(CInfoSelect::kCALCULE, Op(op::kMULTIPLIE, pclN, Lit(2)), L"DOUBLE", &m_clCommande);
  pclEntree->dwAddRef();
  IExpEvaluable* pi = pclEntree->piGetNewColonneCalcule(clAcces.pi());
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
  EXPECT_EQ(pclSimple->piGetNewColonneCalcule(clAcces.pi()), nullptr);
  EXPECT_EQ(std::wstring(pclSimple->pszGetNomRubrique()), L"N");
  pclSimple->dwRelease();

  // A copy for another context (of one made without data access: the copy
  // of an engine access belongs to the context copied) holds copies of the
  // entry and of the tree.
  IExpEvaluable* piSansAcces = Tenue(pclEntree->piGetNewColonneCalcule(nullptr));
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  IExpEvaluable* piCopie = Tenue(piSansAcces->vxpiCopyContext(&clCopies, nullptr, 0));
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<CColonneCalcule*>(piCopie);
  ASSERT_NE(pclCopie->pclGetEntree(), nullptr);
  EXPECT_NE(pclCopie->pclGetEntree(), pclEntree);
  EXPECT_EQ(std::wstring(pclCopie->pclGetEntree()->vpszGetNomAlias()), L"DOUBLE");
  EXPECT_NE(pclCopie->pclGetExpression(), static_cast<CColonneCalcule*>(piSansAcces)->pclGetExpression());
  EXPECT_EQ(m_clCommande.m_nRefs, 3);
  piCopie->dwRelease();
  piSansAcces->dwRelease();
  pi->dwRelease();
  EXPECT_EQ(pclEntree->dwGetRefCount(), 1u);
  EXPECT_EQ(m_clCommande.m_nRefs, 0);
  pclEntree->dwRelease();
}

}  // namespace
}  // namespace vj::test
