// The rule-based optimiser's nodes over real local files of an engine
// context: T1(a unique key, b) and T2(c key, d). Selections make and open
// their table accesses and estimate what they read; join ordering makes
// the joins over the real accesses and the engine builds their nodes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/optimizer/CPreJointure.h"
#include "sql/filters/CPreFilter.h"
#include "sql/statements/CInfoFrom.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/LignesEntieres.h"
#include "tests/support/MoteurParShop.h"

namespace vj::test {
namespace {

// T1 and T2 each declare one keyed column, a and c. b and d, the columns the join test compares,
// have none, so that join cannot be ordered by a key and the record counts decide.
const char* const kANALYSE_REGLES =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=5 taille=4\n"
    "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100\n"
    "rubrique T2 c id=21 type=5 taille=4 cle=2\n"
    "rubrique T2 d id=22 type=5 taille=4\n";

// The position in the FROM list is the table number used throughout: T1 is 0 and T2, reached as X,
// is 1. Colonne and the CSelection constructors rely on it.
class ReglesMoteur : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    // A failed ASSERT here leaves SetUp at once and gtest skips the test body, but TearDown still
    // runs, so it has to cope with an engine that is absent or only partly prepared.
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_REGLES)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NE(m_piTM, nullptr);
    // Ecrit runs its checks in a function of its own, where a fatal failure would only end that
    // function; the wrapper stops SetUp too. The 3 and 4 rows written here are the estimates the
    // tests expect.
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T1", {L"a", L"b"}, {{1, 10}, {2, 20}, {3, 30}}));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T2", {L"c", L"d"}, {{1, 10}, {2, 10}, {3, 30}, {4, 40}}));
    m_clCommande.AjouteFrom(L"T1");
    // T2 is reached under the alias X.
    m_clCommande.m_tabFrom.push_back({L"X", std::make_unique<CInfoFrom>(L"T2", L"X")});
    m_clCommande.m_nTables = 2;
    m_clCommande.m_stOptionsFiltre.bSansStat = true;
    m_clCommande.m_eType = 1;
    m_clCommande.m_nColonnes = 8;
  }
  void TearDown() override {
    // The manager was obtained from the engine, so the pointer is dropped before the engine is
    // destroyed. The base fixture is torn down last, the reverse of SetUp.
    m_piTM = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  void Ecrit(const wchar_t* pszTable, std::vector<const wchar_t*> tabItems, std::vector<std::vector<int>> tabLignes) {
    EcritLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabItems, tabLignes);
  }
  // A column of T1 (table 0) or of T2 reached as X (table 1).
  COpExpression* Colonne(int t, const wchar_t* psz) {
    const wchar_t* pszAlias = t == 0 ? L"T1" : L"X";
    // The names, the table number and the query column number are all set by hand here. For table
    // 1 the alias is X while the table name stays T2.
    auto* pcl = new COpColonne(new CColonne(pszAlias, psz, -1, nullptr, nullptr), &m_clCommande);
    pcl->pclGetColonne()->SetNomTable(t == 0 ? L"T1" : L"T2");
    pcl->pclGetColonne()->SetNomAliasTable(pszAlias);
    pcl->AjouteTable(t);
    pcl->AjouteColonne(m_clCommande.vnAjouteAccesQB(pszAlias, psz, -1, false));
    return pcl;
  }
  COpExpression* Noeud(eOPEXPRESSION e, COpExpression* a, COpExpression* b) {
    COpExpression* pcl = Op(e, a, b);
    // A parent node must carry the tables and columns of its operands, because the analysis
    // chooses by them: a = 1 touches one table and gives a selection, b = d touches two and gives
    // a product. Only b may be null.
    pcl->AjouteTableColonne(a);
    if (b != nullptr) pcl->AjouteTableColonne(b);
    return pcl;
  }
  // The fixture keeps the expression and the caller owns the analysis tree, so the expression is
  // still there when the tree is destroyed at the end of the test.
  std::unique_ptr<COpAnalyse> Analyse(COpExpression* pcl) { return std::unique_ptr<COpAnalyse>(Tient(pcl)->Analyse()); }
  void __Jointure();
  static std::string Etroit(const wchar_t* psz) {
    // A null text becomes an empty one. Each wide character is simply cut to a char, which is
    // enough for the failure messages this serves.
    const std::wstring s = psz != nullptr ? psz : L"";
    return std::string(s.begin(), s.end());
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
};

TEST_F(ReglesMoteur, ASelectionOpensItsTableOnceUnderItsAliasAndEstimatesItsRecords) {
  // Without condition: the table's record count, the access opened once.
  CSelection clT2(&m_clCommande, 1);
  IDataAccess* pi = clT2.pclCreeDataAccess(m_piTM, nullptr, 0);
  ASSERT_NE(pi, nullptr);
  EXPECT_STREQ(pi->pszGetAliasNameInQuery(), L"X");
  // Asking again returns the same access instead of opening a second one, so callers may ask
  // whenever they need it.
  EXPECT_EQ(clT2.pclCreeDataAccess(m_piTM, nullptr, 0), pi);
  clT2.xCalculCoefEfficacite(m_piTM, nullptr, 0, nullptr);
  EXPECT_EQ(clT2.llGetEstimation(), 4);
  // In optimisation-analysis mode nothing is counted.
  CSelection clAnalyse(&m_clCommande, 0);
  // The 1 selects the analysis mode. The access is still opened, and only the estimate stays at 0
  // although T1 holds 3 records.
  clAnalyse.xCalculCoefEfficacite(m_piTM, nullptr, 1, nullptr);
  ASSERT_NE(clAnalyse.piGetDataAccess(), nullptr);
  EXPECT_EQ(clAnalyse.llGetEstimation(), 0);

  // A contradiction reads nothing.
  std::unique_ptr<COpAnalyse> pclContradiction =
      Analyse(Noeud(op::kET, Noeud(op::kEGAL, Colonne(0, L"a"), Lit(1)), Noeud(op::kEGAL, Colonne(0, L"a"), Lit(2))));
  // Both comparisons are on table 0, so the AND stays one selection; this check is what makes the
  // cast below valid.
  ASSERT_EQ(pclContradiction->eGetGenre(), eOPANALYSE_SELECTION);
  auto* pclS = static_cast<CSelection*>(pclContradiction.get());
  pclS->xCalculCoefEfficacite(m_piTM, nullptr, 0, nullptr);
  EXPECT_EQ(pclS->llGetEstimation(), 0);
  // An estimate of 0 would also fit a selection that was never estimated, so the presence of the
  // filter built from the condition is checked as well.
  ASSERT_NE(pclS->pclGetConditionPropre()->pclGetPreFilter(), nullptr);
}

TEST_F(ReglesMoteur, PreJoinsOverAFilteredSelectionComeFirst) {
  std::unique_ptr<COpAnalyse> pclFiltree = Analyse(Noeud(op::kEGAL, Colonne(0, L"a"), Lit(2)));
  auto* pclS1 = static_cast<CSelection*>(pclFiltree.get());
  pclS1->xCalculCoefEfficacite(m_piTM, nullptr, 0, nullptr);
  ASSERT_NE(pclS1->pclGetConditionPropre()->pclGetPreFilter(), nullptr);
  // The estimate is compared with the filter's own count rather than with a number, which pins
  // down where the value comes from.
  EXPECT_EQ(pclS1->llGetEstimation(), pclS1->pclGetConditionPropre()->pclGetPreFilter()->llGetNbEnr());
  CSelection clT1(&m_clCommande, 0);
  CSelection clT2(&m_clCommande, 1);
  clT1.xCalculCoefEfficacite(m_piTM, nullptr, 0, nullptr);
  clT2.xCalculCoefEfficacite(m_piTM, nullptr, 0, nullptr);
  COpExpression* pclJointure = Tient(Noeud(op::kEGAL, Colonne(0, L"b"), Colonne(1, L"d")));
  CPreJointure clSans(pclJointure, &clT1, &clT2, &m_clCommande);
  // T2 is passed first and the filtered T1 second, so finding pclS1 as first selection below
  // proves that xCalculCout swapped them. In clSans T1, with 3 records against 4, is already in
  // front and stays there.
  CPreJointure clAvec(pclJointure, &clT2, pclS1, &m_clCommande);
  clSans.xCalculCout(m_piTM, nullptr, 0);
  clAvec.xCalculCout(m_piTM, nullptr, 0);
  // The filtered selection is read first, and its pre-join sorts first.
  EXPECT_EQ(clAvec.pclGetSelection1(), pclS1);
  EXPECT_EQ(clSans.pclGetSelection1(), &clT1);
  EXPECT_TRUE(CPreJointure::s_bAvant(&clAvec, &clSans));
  EXPECT_FALSE(CPreJointure::s_bAvant(&clSans, &clAvec));
  // A pre-join does not come before itself: the comparison is strict, as a sort needs.
  EXPECT_FALSE(CPreJointure::s_bAvant(&clSans, &clSans));
}

TEST_F(ReglesMoteur, AJoinOverRealAccessesBecomesTheEnginesJoinNode) {
  // The body is in a method of its own so that its ASSERTs can return early, while an engine error
  // thrown anywhere in it is reported here with both of its messages.
  try {
    __Jointure();
  } catch (const CXError& e) {
    ADD_FAILURE() << Etroit(e.pszGetUserMessage()) << " | " << Etroit(e.pszGetDebugMessage());
  }
}

void ReglesMoteur::__Jointure() {
  std::unique_ptr<COpAnalyse> pcl = Analyse(Noeud(op::kEGAL, Colonne(0, L"b"), Colonne(1, L"d")));
  ASSERT_EQ(pcl->eGetGenre(), eOPANALYSE_CARTESIEN);
  // Ordering gives back a separate tree with its own owner. The two operands fetched from it below
  // are borrowed and live as long as pclDecoupe.
  std::unique_ptr<COpAnalyse> pclDecoupe(pcl->DecoupeJointure(m_piTM, nullptr, 0, nullptr));
  auto* pclJointure = dynamic_cast<CJointure*>(pclDecoupe.get());
  ASSERT_NE(pclJointure, nullptr);
  auto* pclGauche = dynamic_cast<CSelection*>(pclJointure->GetOperande(0));
  auto* pclDroite = dynamic_cast<CSelection*>(pclJointure->GetOperande(1));
  ASSERT_NE(pclGauche, nullptr);
  ASSERT_NE(pclDroite, nullptr);
  // Both sides are 3 and 4 records without key on the join columns: the
  // smaller one is read first.
  EXPECT_EQ(pclGauche->nGetNumTable(), 0);
  EXPECT_EQ(pclDroite->nGetNumTable(), 1);
  EXPECT_EQ(pclGauche->llGetEstimation(), 3);
  EXPECT_EQ(pclDroite->llGetEstimation(), 4);
  // Neither column carries an outer-join mark, which gives option 0, the inner join.
  EXPECT_EQ(pclJointure->eGetOptionJointure(), 0);

  CDynamicBitSet clTout;
  clTout.Resize(m_clCommande.vnGetNbColonne());
  // Every column registered with the query is requested, so b and d are both in the projection
  // when the engine builds the join node.
  clTout.SetBitsInterval(0, m_clCommande.vnGetNbColonne());
  pclDecoupe->DefinitProjection(clTout, nullptr);
  IDataAccess* pi = pclDecoupe->pclCreeDataAccess(m_piTM, nullptr, 0);
  ASSERT_NE(pi, nullptr);
  // Both calls give one and the same access, which is why it is closed just once at the end.
  EXPECT_EQ(pclDecoupe->pclCreeDataAccess(m_piTM, nullptr, 0), pi);
  EXPECT_TRUE(pi->vbQuery());
  // The join condition is kept on the join's access; its columns, once
  // bound there, are the items of the two tables' accesses, those of the
  // left one foreign to the join selection.
  EXPECT_EQ(pclJointure->pclGetCondition()->piGetDataAccess(), pi);
  pclJointure->pclGetCondition()->xSetItemData();
  ASSERT_EQ(pclJointure->pclGetCondition()->nGetNbItemData(), 2);
  // The right selection becomes the join selection, so d is its own column and b, read from the
  // left access, is the foreign one that the enumeration below must find.
  pclJointure->SetSelectionJointure(pclDroite, 0);
  EXPECT_EQ(pclJointure->pclGetCondition()->pclGetDataAccessTerminal(), pclDroite->piGetDataAccess());
  int nPosition = 0;
  // The start value differs from the -1 expected at the end, so the last check proves that the
  // enumeration wrote it. The first call yields b's item; the second finds no more and returns
  // null.
  int nIndice = -2;
  IItemData* piEtranger = pclJointure->pclGetItemDataEtranger(&nIndice, nPosition);
  ASSERT_NE(piEtranger, nullptr);
  EXPECT_EQ(piEtranger->piGetDataAccess(), pclGauche->piGetDataAccess());
  EXPECT_EQ(pclJointure->pclGetItemDataEtranger(&nIndice, nPosition), nullptr);
  EXPECT_EQ(nIndice, -1);
  m_piTM->CloseDataAccess(pi);
}

}  // namespace
}  // namespace vj::test
