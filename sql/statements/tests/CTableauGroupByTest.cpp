// GROUP BY over real tables: the check that every select entry is grouped,
// aggregated, constant or a parameter; what a grouping entry learns of the
// select entry it matches; its text, duplicates and context copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sql/expressions/COpParametre.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/statements/CTableauGroupBy.h"
#include "tests/support/ClausesSurTables.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/ValeursAny.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {
namespace {

class CTableauGroupByTest : public test::CTestClausesSurTables {
 protected:
  COpExpression* Compte() { return new CFonctionAgregat(op::kCOUNT, nullptr, CFonctionAgregat::kALL, m_pclRequete); }
  COpExpression* Parametre(const wchar_t* pszNom) {
    auto* pcl = new COpParametre(0, pszNom, kPARAM_SIMPLE, nullptr);
    pcl->SetRequete(m_pclRequete);
    return pcl;
  }
  void Groupe(const wchar_t* pszTable, const wchar_t* pszNom) {
    const CInfoToken cl(40, 41);
    m_pclGroupe->AjouteGroupe(OpColonne(pszTable, pszNom), &cl, m_pclRequete);
  }
  bool bVerifieGroupe() { return m_pclGroupe->bVerifie(m_pclCorrecteur.get(), m_pclRequete); }
  // An empty list in place of the one under test.
  void LibereClauses() override {
    m_pclGroupe.reset();
    m_pclGroupe = std::make_unique<CTableauGroupBy>();
  }

  std::unique_ptr<CTableauGroupBy> m_pclGroupe = std::make_unique<CTableauGroupBy>();
};

TEST_F(CTableauGroupByTest, EverySelectEntryMustBeGroupedAggregatedConstantOrAParameter) {
  struct Cas {
    const wchar_t* pszCas;
    bool bB;          // b selected after a
    bool bConstante;  // 1 and {p} selected
    bool bGroupe;     // GROUP BY a
    bool bAgregat;    // COUNT(*) selected
    bool bPasse;
  };
  const Cas tabCas[] = {
      {L"a, COUNT(*) GROUP BY a", false, false, true, true, true},
      {L"a, b, COUNT(*) GROUP BY a", true, false, true, true, false},
      {L"a, 1, {p}, COUNT(*) GROUP BY a", false, true, true, true, true},
      {L"a, b without aggregate nor GROUP BY", true, false, false, false, true},
      {L"a, COUNT(*) without GROUP BY", false, false, false, true, false},
      {L"a, b GROUP BY a", true, false, true, false, false},
      {L"a, 1, {p}, COUNT(*) without GROUP BY", false, true, false, true, false},
      {L"a, b, 1, {p} without aggregate nor GROUP BY", true, true, false, false, true},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    NouvelleRequete();
    SelectColonne(L"a");
    if (c.bB) SelectColonne(L"b");
    if (c.bConstante) {
      SelectExpression(Lit(test::AnyEntier32(1)));
      SelectExpression(Parametre(L"{p}"));
    }
    if (c.bAgregat) SelectAgregat(Compte());
    if (c.bGroupe) Groupe(nullptr, L"a");
    ASSERT_TRUE(bVerifieSelect()) << sErreur();
    EXPECT_EQ(bVerifieGroupe(), c.bPasse);
    if (c.bPasse) {
      EXPECT_FALSE(m_clErreur.bErreurLevee()) << sErreur();
    } else {
      EXPECT_EQ(m_clErreur.nGetEntree(), 36);
      EXPECT_EQ(m_clErreur.stGetPosition().left, 0);
      EXPECT_EQ(m_clErreur.stGetPosition().right, 0);
    }
  }
}

TEST_F(CTableauGroupByTest, AnEntryTakesTheKindAndAliasOfTheSelectEntryItMatches) {
  SelectColonne(L"b");
  m_pclRequete->AjouteColonneSelect(Colonne(nullptr, L"a"), L"x", nullptr, nullptr, 0);
  SelectAgregat(Compte());
  Groupe(L"T", L"a");
  ASSERT_TRUE(bVerifieSelect()) << sErreur();
  const CInfoGroupe* pcl = m_pclGroupe->pclGet(0);
  EXPECT_EQ(pcl->nGetPositionSelect(), -1);
  // b is not grouped: the check fails, after the entry found its place.
  EXPECT_FALSE(bVerifieGroupe());
  EXPECT_EQ(m_clErreur.nGetEntree(), 36);
  EXPECT_EQ(pcl->nGetPositionSelect(), 1);
  EXPECT_STREQ(pcl->vpszGetNomAlias(), L"x");
  EXPECT_EQ(pcl->eGetKind(), CInfoSelect::kCOLONNE);
  // The grouping face names the column, the item face the result column.
  const IInfoGroupe* piGroupe = pcl;
  const IInfoRubrique* piRubrique = pcl;
  EXPECT_STREQ(piGroupe->pszGetNomRubrique(), L"a");
  EXPECT_STREQ(piGroupe->pszGetNomTable(), L"T");
  EXPECT_TRUE(piGroupe->bIsAvecTable());
  EXPECT_STREQ(piGroupe->pszGetNomRubriqueAlias(), L"x");
  EXPECT_STREQ(piRubrique->pszGetNomRubrique(), L"x");
  EXPECT_EQ(piGroupe->stGetPosition().left, 40);
  // The binder's GROUP BY flag is only set while an entry is checked.
  EXPECT_EQ(m_pclCorrecteur->dwGetFlags() & CCorrecteurSql::kFLAG_GROUP_BY, 0u);
}

TEST_F(CTableauGroupByTest, AnAggregateSelectEntryCannotBeGroupedBy) {
  SelectColonne(L"a");
  SelectAgregat(Compte());
  // GROUP BY COUNT(*): the entry matches the aggregate, which refuses.
  const CInfoToken cl(50, 57);
  m_pclGroupe->AjouteGroupe(Compte(), &cl, m_pclRequete);
  ASSERT_TRUE(bVerifieSelect()) << sErreur();
  EXPECT_FALSE(bVerifieGroupe());
  EXPECT_EQ(m_clErreur.nGetEntree(), 32);
}

TEST_F(CTableauGroupByTest, AStatementOnAnExternalDatabaseIsNotHeldToTheRule) {
  SelectColonne(L"a");
  SelectColonne(L"b");
  SelectAgregat(Compte());
  Groupe(nullptr, L"a");
  ASSERT_TRUE(bVerifieSelect()) << sErreur();
  CQuiExecute& cl = m_pclRequete->clGetQuiExecute();
  cl.m_bLocal = 0;
  cl.m_bForceLocal = 0;
  cl.m_bTableExterne = 1;
  ASSERT_TRUE(m_pclRequete->vbExecuteExternal());
  EXPECT_TRUE(bVerifieGroupe()) << sErreur();
}

TEST_F(CTableauGroupByTest, TextDuplicateAndContextCopy) {
  SelectColonne(L"a");
  SelectColonne(L"b");
  Groupe(nullptr, L"a");
  Groupe(nullptr, L"b");
  Groupe(L"T", L"b");
  CXYString<wchar_t> s;
  ASSERT_TRUE(m_pclGroupe->bGetSQL(&s));
  EXPECT_STREQ(s.pszGet(), L"a , b , T.b ");
  ASSERT_TRUE(bVerifieSelect()) << sErreur();
  ASSERT_TRUE(bVerifieGroupe()) << sErreur();
  EXPECT_EQ(m_pclGroupe->pclGet(2)->nGetPositionSelect(), 1);

  // A duplicate is matched again by its own check.
  CTableauGroupBy clDouble;
  clDouble.xDuplique(m_pclGroupe.get(), m_pclRequete);
  ASSERT_EQ(clDouble.nGetNb(), 3);
  EXPECT_EQ(clDouble.pclGet(0)->nGetPositionSelect(), -1);
  EXPECT_EQ(clDouble.pclGet(2)->nGetPositionSelect(), -1);
  EXPECT_STREQ(clDouble.pclGet(2)->pszGetNomTable(), L"T");

  // A context copy keeps the places found; an entry reached twice is
  // copied once.
  test::CCopiesContexte clCopies(16);
  CTableauGroupBy* pclCopie = m_pclGroupe->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(pclCopie->nGetNb(), 3);
  EXPECT_NE(pclCopie->pclGet(0), m_pclGroupe->pclGet(0));
  EXPECT_EQ(pclCopie->pclGet(2)->nGetPositionSelect(), 1);
  EXPECT_STREQ(pclCopie->pclGet(2)->vpszGetNomAlias(), L"b");
  CTableauGroupBy* pclEncore = m_pclGroupe->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclEncore, nullptr);
  EXPECT_EQ(pclEncore->pclGet(0), pclCopie->pclGet(0));
  delete pclEncore;
  delete pclCopie;
}

}  // namespace
}  // namespace vj
