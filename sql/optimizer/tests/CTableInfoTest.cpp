// The planner's statistics and selectivities over a memory table T keyed on
// A (unique), B, D and E (duplicates), with the plain items M and C and the
// composite key K (M, C), whose statistics a counting stand-in answers; U
// is a second table of the statement read through the same stand-in.
#include "sql/optimizer/CTableInfo.h"

#include <gtest/gtest.h>

#include <vector>

#include <memory>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpIn.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/CJoinSelectivity.h"
#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CRestriction.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/AccesStatistiques.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// Narrows character by character, which is right only for ASCII text; here it serves the item
// names printed when an assertion fails.
std::string Etroit(const wchar_t* psz) { return std::string(psz, psz + wcslen(psz)); }

class TableInfoTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // A is the unique key; B, D, E and K are keys with duplicates. M and C are no keys themselves,
    // but M comes first in K, which is what makes it count as a key later on.
    m_pclTable = std::make_unique<CAccesMemoire>(
        L"T", std::initializer_list<STRubriqueMemoire>{
                  {L"A", CAccesMemoire::kENTIER_4, 4, 1, 0, true, true},
                  {L"B", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"D", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"E", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"M", CAccesMemoire::kENTIER_4, 4},
                  {L"C", CAccesMemoire::kENTIER_4, 4},
                  {L"K", CAccesMemoire::kTEXTE, 8, 1, 0, true, false, L"M,C"},
              });
    // A failure here leaves SetUp early with the later pointers still null. TearDown runs all the
    // same, and resetting an empty unique_ptr does nothing.
    ASSERT_TRUE(m_pclTable->bPret());
    m_pclAcces = std::make_unique<CAccesStatistiques>(m_pclTable->pi());
    m_pclAcces->dwAddRef();  // the test's own reference
    m_pclAcces->m_llNbEnr = 1000;
    // 1000 records less 960 duplicates give 40 distinct values for B. D gets no figure at all, so
    // its distinct count stays unknown.
    m_pclAcces->m_tabDoublons[L"B"] = 960;
    // Records per value of E. They add up to 2300, more than the 1000 records, so sums such as 600
    // + 600 go past the whole table and exercise the upper limit of the estimates.
    m_pclAcces->Valeurs(L"E", {{1, 600}, {2, 600}, {3, 500}, {4, 200}, {5, 400}});
    m_clCommande.AjouteFrom(L"T");
    m_clCommande.AjouteFrom(L"U");
    m_pclPlanner = std::make_unique<CJoinPlanifier>(&m_clCommande, nullptr);
    for (int t = 0; t < 2; ++t) {
      m_pclPlanner->pclAddTable(t, m_pclAcces.get());
      m_pclPlanner->pclGetTableInfo(t)->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
    }
    // This counter is cleared after the planner's own initialisation; it is not m_llNbEnr, the
    // record count, which stays at 1000.
    m_pclAcces->m_nNbEnr = 0;
  }
  void TearDown() override {
    m_pclPlanner.reset();
    m_pclAcces.reset();
    m_pclTable.reset();
    CTestArbresSQL::TearDown();
  }
  // The column number of an item of table t (registered once).
  int nColonne(const wchar_t* psz, int t = 0) {
    // Any table number other than 0 registers the item under U. The tests that use tables 2 or 5
    // therefore get U's column number with a table number that the planner was never given.
    return m_clCommande.vnAjouteAccesQB(t == 0 ? L"T" : L"U", psz, -1, false);
  }
  COpExpression* Colonne(const wchar_t* psz, int t = 0) { return Col(psz, 8, t, nColonne(psz, t)); }
  // A comparison of a column with a literal.
  COpExpression* Cmp(eOPEXPRESSION e, const wchar_t* psz, int n, int t = 0) {
    return Noeud(e, Colonne(psz, t), Lit(n));
  }
  // A node that knows the tables and columns of its operands.
  COpExpression* Noeud(eOPEXPRESSION e, COpExpression* a, COpExpression* b = nullptr) {
    // The tables and columns of the operands are merged into the new node, so a tree built
    // bottom-up carries at its root the set of all the tables below it; the OR and selectivity
    // tests read that set.
    COpExpression* pcl = Op(e, a, b);
    pcl->AjouteTableColonne(a);
    if (b != nullptr) pcl->AjouteTableColonne(b);
    return pcl;
  }
  COpExpression* In(const wchar_t* psz, std::vector<int> tab, bool bNot) {
    // The operand's tables are added by hand, as in Noeud. The values are literals and bring no
    // table of their own.
    auto* pcl = new COpIn(Colonne(psz), bNot ? 1 : 0, &m_clCommande);
    pcl->AjouteTableColonne(pcl->pclGetOperande1());
    for (int n : tab) pcl->AjouteValeur(Lit(n));
    return pcl;
  }
  double Selectivite(COpExpression* pcl) {
    // The fixture takes a reference first, so the tree outlives the call and a caller can pass a
    // freshly built node without releasing it.
    Tient(pcl);
    return CJoinSelectivity::dClauseSelectivity(m_pclPlanner.get(), pcl, m_pclPlanner->stGetAllTables());
  }
  CRestriction* Restriction(COpExpression* pcl, signed char bCheckOr = 0) {
    Tient(pcl);
    CDynamicBitSet clVide;
    // bCheckOr = 1 makes the restriction look for an OR between two tables when it is built; with
    // 0, bOrAcrossTables() stays 0 even if the clause holds one.
    return CRestriction::pclMakeRestrictInfo(m_pclPlanner.get(), pcl, 1, 0, 0, clVide, clVide, bCheckOr);
  }

  std::unique_ptr<CAccesMemoire> m_pclTable;
  std::unique_ptr<CAccesStatistiques> m_pclAcces;
  std::unique_ptr<CJoinPlanifier> m_pclPlanner;
};

TEST_F(TableInfoTest, SelectivityOfOneConditionFromKeysRangesAndDefaults) {
  // 3.0 lies outside 0 to 1 and marks an unknown selectivity. Known ones come from the statistics:
  // A = 5 is 1/1000, B = 5 is 1/40, E = 5 is 400/1000, and D, without a distinct count, is taken
  // as ten records of 1000. OR adds its terms (0.2 + 0.4 = 0.6), AND drops an unknown term, IN (1,
  // 2) adds up to 1.2 and is cut to 1.0, and NOT IN (3, 4) is 1 - (0.5 + 0.2).
  struct {
    const char* pszCas;
    COpExpression* pcl;
    double dAttendu;
  } tab[] = {
      {"= literal on a unique key of 1000 records", Cmp(op::kEGAL, L"A", 5), 0.001},
      {"= on a key of 40 distinct values, no range statistic", Cmp(op::kEGAL, L"B", 5), 0.025},
      {"the same value on a key with a range statistic", Cmp(op::kEGAL, L"E", 5), 0.4},
      {"= on a key whose distinct count is unknown", Cmp(op::kEGAL, L"D", 5), 10.0 / 1000},
      {"= on no key", Cmp(op::kEGAL, L"C", 5), 3.0},
      {"> on a key without range statistic", Cmp(op::kSUPERIEUR, L"B", 5), 1.0 / 3.0},
      {"> on no key", Cmp(op::kSUPERIEUR, L"C", 5), 3.0},
      {"<> on a unique key", Cmp(op::kDIFFERENT, L"A", 5), 0.999},
      {"= with a range statistic", Cmp(op::kEGAL, L"E", 4), 0.2},
      {"literal on the left is commuted", Noeud(op::kEGAL, Lit(4), Colonne(L"E")), 0.2},
      {"NOT (0.6 OR 0.6) is unknown", Noeud(op::kNON, Noeud(op::kOU, Cmp(op::kEGAL, L"E", 1), Cmp(op::kEGAL, L"E", 2))),
       3.0},
      {"0.2 OR 0.4", Noeud(op::kOU, Cmp(op::kEGAL, L"E", 4), Cmp(op::kEGAL, L"E", 5)), 0.6},
      {"0.5 AND unknown", Noeud(op::kET, Cmp(op::kEGAL, L"E", 3), Cmp(op::kEGAL, L"C", 5)), 0.5},
      {"TRUE", LitBool(true), 1.0},
      {"FALSE", LitBool(false), 0.0},
      {"IN capped at 1.0", In(L"E", {1, 2}, false), 1.0},
      {"NOT IN the complement", In(L"E", {3, 4}, true), 1.0 - 0.7},
      {"a column of a table not available", Cmp(op::kEGAL, L"A", 5, 5), 3.0},
  };
  // All cases run on the same plan, so later ones on E may be answered from the cache; the result
  // must not depend on that.
  for (auto& st : tab) EXPECT_DOUBLE_EQ(Selectivite(st.pcl), st.dAttendu) << st.pszCas;
}

TEST_F(TableInfoTest, AListOfRestrictionsMultipliesTheKnownOnesAndIsOneWhenNoneIsKnown) {
  CTabRestriction tab;
  Ajoute(tab, Restriction(Cmp(op::kEGAL, L"E", 3)));
  Ajoute(tab, Restriction(Cmp(op::kEGAL, L"C", 5)));
  Ajoute(tab, Restriction(Cmp(op::kEGAL, L"E", 4)));
  // 0.5 for E = 3 times 0.2 for E = 4. The unknown C = 5 between them is skipped: multiplying by
  // its 3.0 would give 0.3.
  EXPECT_DOUBLE_EQ(CJoinSelectivity::dClauseSelectivity(m_pclPlanner.get(), tab, m_pclPlanner->stGetAllTables()), 0.1);
  CTabRestriction tabInconnues;
  Ajoute(tabInconnues, Restriction(Cmp(op::kEGAL, L"C", 5)));
  Ajoute(tabInconnues, Restriction(Cmp(op::kLIKE, L"M", 5)));
  // A list without any known selectivity yields the neutral 1.0 and not the 3.0 that a single
  // unknown condition returns, so the result can still be used as a factor.
  EXPECT_DOUBLE_EQ(
      CJoinSelectivity::dClauseSelectivity(m_pclPlanner.get(), tabInconnues, m_pclPlanner->stGetAllTables()), 1.0);
}

TEST_F(TableInfoTest, EachStatisticReachesTheEngineOncePerPlanFailuresIncluded) {
  CTableInfo* pcl = m_pclPlanner->pclGetTableInfo(0);
  const CAny cl3 = AnyEntier32(3), cl9 = AnyEntier32(9);
  double d = 0;
  const int nE = nColonne(L"E"), nB = nColonne(L"B"), nD = nColonne(L"D");
  // The first pass asks the engine, the second must find the answer in the cache: 500 of 1000
  // records, and a single question counted.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(pcl->bGetStatRange(m_pclPlanner.get(), nE, op::kEGAL, &cl3, d));
    EXPECT_DOUBLE_EQ(d, 0.5);
  }
  EXPECT_EQ(m_pclAcces->m_nPlages, 1);
  // B has no range statistic, so the call fails. The failure is cached too; otherwise the counter
  // would reach 3 instead of 2.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(pcl->bGetStatRange(m_pclPlanner.get(), nB, op::kEGAL, &cl9, d));
  EXPECT_EQ(m_pclAcces->m_nPlages, 2);
  // Another value, the two-bound form and another operator are other questions.
  EXPECT_TRUE(pcl->bGetStatRange(m_pclPlanner.get(), nE, &cl3, &cl3, d));
  EXPECT_TRUE(pcl->bGetStatRange(m_pclPlanner.get(), nE, op::kINF_EGAL, &cl3, d));
  // d comes from the <= question just above: 600 + 600 + 500 = 1700 records over 1000. The raw
  // range share is not limited to 1.0 at this level.
  EXPECT_DOUBLE_EQ(d, 1700.0 / 1000);
  EXPECT_EQ(m_pclAcces->m_nPlages, 4);
  // Operators without a range are not asked and not cached.
  EXPECT_FALSE(pcl->bGetStatRange(m_pclPlanner.get(), nE, op::kLIKE, &cl3, d));
  EXPECT_EQ(m_pclAcces->m_nPlages, 4);

  // Earlier steps may already have raised this counter, so only the difference from here on is
  // checked.
  const int nAutres = m_pclAcces->m_nAutres;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pcl->llGetTableNbDistinct(m_pclPlanner.get(), nB), 40);
  // -1 means that the distinct count is unknown. D's second call must get it from the cache, just
  // like a valid count.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pcl->llGetTableNbDistinct(m_pclPlanner.get(), nD), -1);
  EXPECT_EQ(m_pclAcces->m_nAutres, nAutres + 3);  // duplicates and total for B, duplicates for D

  // Both caches start without storage and grow past their first size,
  // every answer kept: forty more values, each asked twice, reach the
  // engine once each, and the first ones still answer from the cache.
  const int nPlages = m_pclAcces->m_nPlages;
  // None of these values is in E's list. Whether the engine answers or fails is left open: the
  // second call must give the same outcome, and d is compared only when there was an answer.
  for (int n = 100; n < 140; ++n) {
    const CAny cl = AnyEntier32(n);
    const bool b = pcl->bGetStatRange(m_pclPlanner.get(), nE, op::kEGAL, &cl, d);
    const double dPremier = d;
    EXPECT_EQ(pcl->bGetStatRange(m_pclPlanner.get(), nE, op::kEGAL, &cl, d), b) << n;
    if (b) EXPECT_DOUBLE_EQ(d, dPremier) << n;
  }
  EXPECT_EQ(m_pclAcces->m_nPlages, nPlages + 40);
  // E = 3 was stored before the forty others, so a growth that lost or moved the old entries would
  // show here as a wrong share or as one more question.
  EXPECT_TRUE(pcl->bGetStatRange(m_pclPlanner.get(), nE, op::kEGAL, &cl3, d));
  EXPECT_DOUBLE_EQ(d, 0.5);
  EXPECT_EQ(m_pclAcces->m_nPlages, nPlages + 40);
  // The columns are registered before the counter is read, so that registering them cannot be
  // mistaken for a statistics question.
  std::vector<int> tabColonnes;
  for (const wchar_t* psz : {L"F", L"G", L"H", L"I", L"J", L"K", L"L", L"M", L"N", L"O"})
    tabColonnes.push_back(nColonne(psz));
  const int nAutresApres = m_pclAcces->m_nAutres;
  for (int n : tabColonnes) pcl->llGetTableNbDistinct(m_pclPlanner.get(), n);
  const int nQuestions = m_pclAcces->m_nAutres - nAutresApres;
  // At least one question per column. The exact number is not fixed, since a column may cost one
  // question, as D did, or two, as B did.
  EXPECT_GE(nQuestions, 10);
  // Two more rounds over the ten columns, then B from the earlier part: the difference must stay
  // at nQuestions, whether each first answer was a count or a failure.
  for (int i = 0; i < 2; ++i)
    for (int n : tabColonnes) pcl->llGetTableNbDistinct(m_pclPlanner.get(), n);
  EXPECT_EQ(pcl->llGetTableNbDistinct(m_pclPlanner.get(), nB), 40);
  EXPECT_EQ(m_pclAcces->m_nAutres - nAutresApres, nQuestions);  // all of them cached
}

TEST_F(TableInfoTest, KeysUniqueKeysAndTheComponentsOfACompositeKey) {
  // M counts as a key because it is the first component of K, but not as a unique one, since K
  // accepts duplicates. C, the second component, is no key on its own, and Z is not an item of the
  // table.
  struct {
    const wchar_t* pszItem;
    bool bCle, bUnique;
  } tab[] = {{L"A", true, true}, {L"B", true, false}, {L"M", true, false}, {L"C", false, false}, {L"Z", false, false}};
  // The second round repeats the same questions and must give the same answers once the first has
  // been served.
  for (int nFois = 0; nFois < 2; ++nFois) {
    for (auto& st : tab) {
      // Starting from 7 shows that bIsKey always writes the flag: for C and Z, where it returns
      // false, the flag must still come back as 0.
      signed char bUnique = 7;
      EXPECT_EQ(m_pclPlanner->bIsKey(0, nColonne(st.pszItem), bUnique), st.bCle) << Etroit(st.pszItem);
      EXPECT_EQ(bUnique != 0, st.bUnique) << Etroit(st.pszItem);
    }
  }
  signed char bUnique = 0;
  // Table 9 was never added to the planner. The answers are then "no key" and -1 records, with no
  // access outside the tables.
  EXPECT_FALSE(m_pclPlanner->bIsKey(9, 0, bUnique));
  EXPECT_EQ(m_pclPlanner->llGetNbRec(9), -1);
}

TEST_F(TableInfoTest, BaseCostCountsTheRangesOfTheTablesOwnRestrictions) {
  // Gives B a range statistic that SetUp leaves out. Value 7 is known with 0 records, which is not
  // the same as a value without statistics.
  m_pclAcces->Valeurs(L"B", {{1, 30}, {2, 50}, {7, 0}});
  // The column is built from its names, as a COpColonne over T.B, and not through Colonne, so the
  // node carries no table number given by the test.
  auto B = [&](COpExpression* pclDroite, eOPEXPRESSION e = op::kEGAL) {
    return Tient(Op(e, new COpColonne(new CColonne(L"T", L"B", -1, nullptr, nullptr), &m_clCommande), pclDroite));
  };
  CTableInfo* pcl = m_pclPlanner->pclGetTableInfo(0);
  EXPECT_DOUBLE_EQ(pcl->dGetBaseCost(), 1000.0);  // no restriction: the record count
  // The cost is the number of records in the ranges read: 30 for B = 1, and 30 + 50 + 2 = 82 for
  // the OR. An empty range costs 1e-10, so the cost stays above zero.
  struct {
    const char* pszCas;
    COpExpression* pcl;
    double dAttendu;
  } tab[] = {
      {"one range", B(Lit(1)), 30.0},
      {"an OR over the key: both ranges plus 2", Tient(Op(op::kOU, B(Lit(1)), B(Lit(2)))), 82.0},
      {"no record: never 0", B(Lit(7)), 1e-10},
  };
  for (auto& st : tab) {
    // The table keeps its restrictions between cases, so the list is emptied before the next one
    // is added; the cost is then worked out again by InitBaseTableCost.
    pcl->tabGetBaseRestrictions().RemoveAll();
    Ajoute(pcl->tabGetBaseRestrictions(), Restriction(st.pcl));
    pcl->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
    EXPECT_DOUBLE_EQ(pcl->dGetBaseCost(), st.dAttendu) << st.pszCas;
  }
}

TEST_F(TableInfoTest, OrAcrossTablesIsFoundOnlyBetweenTwoTables) {
  signed char bTrop = 0;
  COpExpression* pclAB = Tient(Noeud(op::kOU, Cmp(op::kEGAL, L"E", 1), Cmp(op::kEGAL, L"E", 2, 1)));
  // bTrop is an output that tells the two refusals apart: it stays 0 when both terms are on the
  // same table and becomes 1 when the OR spans more than two.
  EXPECT_TRUE(CRestriction::__bHasClauseOrOnDifferentTable(pclAB, 0, bTrop));
  COpExpression* pclAA = Tient(Noeud(op::kOU, Cmp(op::kEGAL, L"E", 1), Cmp(op::kEGAL, L"B", 2)));
  EXPECT_FALSE(CRestriction::__bHasClauseOrOnDifferentTable(pclAA, 0, bTrop));
  EXPECT_EQ(bTrop, 0);
  COpExpression* pclABC =
      Tient(Noeud(op::kOU, Noeud(op::kOU, Cmp(op::kEGAL, L"E", 1), Cmp(op::kEGAL, L"E", 2, 1)), Cmp(op::kEGAL, L"E", 3, 2)));
  EXPECT_FALSE(CRestriction::__bHasClauseOrOnDifferentTable(pclABC, 0, bTrop));
  EXPECT_EQ(bTrop, 1);
  // Inside an AND it is found; inside an AND inside an OR it is not.
  bTrop = 0;
  COpExpression* pclEt = Tient(Noeud(op::kET, Cmp(op::kEGAL, L"A", 1), Noeud(op::kOU, Cmp(op::kEGAL, L"E", 1),
                                                                          Cmp(op::kEGAL, L"E", 2, 1))));
  EXPECT_TRUE(CRestriction::__bHasClauseOrOnDifferentTable(pclEt, 0, bTrop));
  // The same clause is built twice: the restriction records the OR only when asked to check for
  // it.
  EXPECT_EQ(Restriction(pclEt, 1)->bOrAcrossTables(), 1);
  EXPECT_EQ(Restriction(pclEt, 0)->bOrAcrossTables(), 0);
}

TEST_F(TableInfoTest, AnOrIsWorthAUnionOnlyWhenBothTermsTogetherKeepLessThanAll) {
  // 99 selects a condition on C, which has no key and so an unknown selectivity. 5 and 3 give 0.4
  // + 0.5 = 0.9, below 1, so a union is worth it; 3 and 3 give exactly 1.0 and are refused; an
  // unknown term is refused as well.
  struct {
    int n1, n2;
    bool bUtile;
  } tab[] = {{5, 3, true}, {3, 3, false}, {5, 99, false}};
  for (auto& st : tab) {
    COpExpression* pclOu =
        Noeud(op::kOU, st.n1 == 99 ? Cmp(op::kEGAL, L"C", 1) : Cmp(op::kEGAL, L"E", st.n1),
              st.n2 == 99 ? Cmp(op::kEGAL, L"C", 1, 1) : Cmp(op::kEGAL, L"E", st.n2, 1));
    // Built with the check on, so the restriction starts out marked as an OR across tables.
    CRestriction* pcl = Restriction(pclOu, 1);
    CXUnknown<COpExpression> cl1, cl2, clReste;
    signed char bUnion = 7;
    EXPECT_EQ(pcl->bHasUsefullJoinOr(m_pclPlanner.get(), &cl1, &cl2, &clReste, &bUnion), st.bUtile)
        << st.n1 << " " << st.n2;
    EXPECT_EQ(bUnion, 0);
    // The mark survives only when the union is useful: a refusal clears it on the restriction
    // itself.
    EXPECT_EQ(pcl->bOrAcrossTables(), st.bUtile ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(cl1), st.bUtile);
    // The OR is the whole clause, so there is no remaining conjunct in either outcome.
    EXPECT_FALSE(clReste);
  }
}

TEST_F(TableInfoTest, ASplitTakesTheOrOutOfItsConjunctsAndLeavesTheRest) {
  // (T.E = 1 OR U.E = 2) OR T.B = 3: the terms on T are not neighbours in the tree, so the split
  // has to gather them by table.
  COpExpression* pclOu = Noeud(op::kOU, Noeud(op::kOU, Cmp(op::kEGAL, L"E", 1), Cmp(op::kEGAL, L"E", 2, 1)),
                               Cmp(op::kEGAL, L"B", 3));
  COpExpression* c1 = Cmp(op::kEGAL, L"A", 1);
  COpExpression* c2 = Cmp(op::kEGAL, L"B", 2);
  // The OR sits between two conjuncts, (A = 1 AND or) AND B = 2, so taking it out means joining c1
  // and c2 under an AND again.
  COpExpression* pcl = Tient(Noeud(op::kET, Noeud(op::kET, c1, pclOu), c2));
  CXUnknown<COpExpression> cl1, cl2, clReste;
  ASSERT_TRUE(CRestriction::__bSplitClauseOr(pcl, &cl1, &cl2, &clReste));
  // The terms on T fused: (E = 1 OR B = 3), then E = 2 of U.
  ASSERT_EQ(cl1->eGetOperateur(), op::kOU);
  // These are pointer comparisons: the split reuses the original terms as operands and does not
  // copy them.
  EXPECT_EQ(cl1->pclGetOperande1(), pclOu->pclGetOperande1()->pclGetOperande1());
  EXPECT_EQ(cl1->pclGetOperande2(), pclOu->pclGetOperande2());
  EXPECT_EQ(cl2.pcl(), pclOu->pclGetOperande1()->pclGetOperande2());
  ASSERT_TRUE(clReste);
  EXPECT_EQ(clReste->eGetOperateur(), op::kET);
  EXPECT_EQ(clReste->pclGetOperande1(), c1);
  EXPECT_EQ(clReste->pclGetOperande2(), c2);
  // The OR alone leaves the rest untouched.
  CXUnknown<COpExpression> cl3, cl4, clReste2;
  ASSERT_TRUE(CRestriction::__bSplitClauseOr(pclOu, &cl3, &cl4, &clReste2));
  EXPECT_FALSE(clReste2);
  // The second argument is the index to start from. A single condition comes back as it is,
  // without an AND around it, and starting past the end gives null.
  std::vector<COpExpression*> tabUn{c1};
  EXPECT_EQ(pclUnFlattenAnd(tabUn, 0), c1);
  EXPECT_EQ(pclUnFlattenAnd(tabUn, 1), nullptr);
}

TEST_F(TableInfoTest, AUnionOfBranchesCountsItsTablesAndFindsItsSets) {
  CDynamicBitSet clTables;
  clTables.SetBit(0);
  clTables.SetBit(1);
  clTables.SetBit(2);
  CTableMap cl1, cl2;
  // Tables 0 to 2 become 3 to 5 in the first map and 6 to 8 in the second, so the three sets never
  // overlap.
  for (int t = 0; t < 3; ++t) {
    cl1.xAddElement(t, 3 + t);
    cl2.xAddElement(t, 6 + t);
  }
  // Without a first map the original tables serve as one branch, next to the copies 6 to 8: 3 + 3
  // = 6 tables.
  CJoinUnionInfo clSans(clTables, nullptr, &cl2);
  EXPECT_EQ(clSans.m_nNbTables, 6u);
  // With both maps the originals are counted beside the two copied branches: 3 + 3 + 3 = 9, bits 0
  // to 8.
  CJoinUnionInfo clAvec(clTables, &cl1, &cl2);
  EXPECT_EQ(clAvec.m_nNbTables, 9u);
  EXPECT_EQ(clAvec.m_clAll.nGetNbBit(), 9);
  // The direct branch in the third set: first and third swapped.
  auto Ensemble = [](int nDebut) {
    CDynamicBitSet cl;
    cl.SetBitsInterval(nDebut, 3);
    return cl;
  };
  CJoinInfo a(Ensemble(3)), b(Ensemble(6)), c(Ensemble(0));
  CJoinInfoBase *pa = &a, *pb = &b, *pc = &c;
  // The pointers are passed by address because the call may reorder them: the originals {0, 1, 2}
  // arrive last and must come out first, in exchange for {3, 4, 5}.
  EXPECT_TRUE(clAvec.bUseAndOrder(&pa, &pb, &pc));
  EXPECT_EQ(pa, &c);
  EXPECT_EQ(pc, &a);
  EXPECT_TRUE(clSans.bUseWithoutDirect(Ensemble(0), Ensemble(6)));
  // Built with a null first map, it has no direct branch beside two copied ones, so the originals
  // are not accepted as such.
  EXPECT_FALSE(clSans.bUseWithDirect(Ensemble(0)));
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

TEST_F(TableInfoTest, ATablePathWithExtraRestrictionsCostsTheirShareOfTheRecordsWhenCheaper) {
  CTablePath* p = m_pclPlanner->pclGetTableInfo(0)->pclGetOwnPath();
  // This first call, without extra restrictions, fills the cached cost that the last assertion
  // reads.
  EXPECT_DOUBLE_EQ(p->dGetCost(m_pclPlanner.get(), DBL_MAX, 0), 1000.0);
  CTabRestriction tab;
  Ajoute(tab, Restriction(Cmp(op::kEGAL, L"E", 3)));
  double c = 0, r = 0;
  // E = 3 keeps 500 of 1000 records, and 500 is below the full 1000, so both outputs take the
  // smaller figure.
  p->GetCost(m_pclPlanner.get(), c, r, DBL_MAX, &tab, 0);
  EXPECT_DOUBLE_EQ(c, 500.0);
  EXPECT_DOUBLE_EQ(r, 500.0);
  EXPECT_DOUBLE_EQ(p->dGetCostCache(), 1000.0);  // the cache is the cost without extra restrictions
}

TEST_F(TableInfoTest, ExtraRestrictionsGoToTheSideThatCanTakeThem) {
  // r0 reads T alone, r1 U alone, r01 both; the inner side is U.
  CRestriction* r0 = Restriction(Cmp(op::kEGAL, L"E", 1));
  CRestriction* r1 = Restriction(Cmp(op::kEGAL, L"E", 1, 1));
  CRestriction* r01 = Restriction(Noeud(op::kEGAL, Colonne(L"E"), Colonne(L"E", 1)));
  CTabRestriction tabExtra;
  for (CRestriction* pcl : {r0, r1, r01}) Ajoute(tabExtra, pcl);
  CPath* pclInterne = m_pclPlanner->pclGetTableInfo(1)->pclGetOwnPath();
  // For inner and cartesian joins r1 and the join condition r01 go to the inner side. For left,
  // full and right joins only r0 is placed, and the other two go to neither list.
  struct {
    eOPTIONJOINTURE eKind;
    std::vector<CRestriction*> tabExterne, tabInterne;
  } tab[] = {
      {jointure::kINTERNE, {r0}, {r1, r01}},
      {jointure::kCARTESIEN, {r0}, {r1, r01}},
      {jointure::kGAUCHE, {r0}, {}},
      {jointure::kCOMPLETE, {r0}, {}},
      {jointure::kDROITE, {r0}, {}},
  };
  auto Liste = [](const CTabRestriction& t) {
    std::vector<CRestriction*> v;
    for (i64 i = 0; i < t.nGetCount(); ++i) v.push_back(t[i]);
    return v;
  };
  for (auto& st : tab) {
    // The lists are new for each case because the call adds to them. Comparing them as vectors
    // checks the order of the restrictions too.
    CTabRestriction tabExterne, tabInterne;
    CJoinPath::__ExtractLeftRightCondition(st.eKind, pclInterne, tabExtra, nullptr, tabExterne, tabInterne);
    EXPECT_EQ(Liste(tabExterne), st.tabExterne) << st.eKind;
    EXPECT_EQ(Liste(tabInterne), st.tabInterne) << st.eKind;
  }
}

TEST_F(TableInfoTest, AnOuterJoinDelaysTheConditionsOnItsNullableSide) {
  // Allocated by the planner's allocator, so the test does not delete it. It describes T LEFT JOIN
  // U: table 0 on the left, table 1 on the nullable right.
  auto* pclJ = m_pclPlanner->clGetAllocateur().Create<COutterJoinInfo>();
  pclJ->m_clMinLeft.SetBit(0);
  pclJ->m_clMinRight.SetBit(1);
  pclJ->m_eKind = jointure::kGAUCHE;
  m_pclPlanner->AddOutterJoinInfo(pclJ);
  CDynamicBitSet clT, clNullable;
  clT.SetBit(1);
  // A condition on U alone cannot be applied before the join, which may still produce rows with U
  // null. The set is therefore widened in place from {1} to {0, 1}, and U is reported as nullable.
  EXPECT_TRUE(m_pclPlanner->bCheckOuterJoinDelay(clT, clNullable, 0));
  EXPECT_EQ(clT.nGetNbBit(), 2);
  EXPECT_EQ(clNullable.nGetSingleBitIndice(), 1);
  EXPECT_EQ(pclJ->m_bDelayUpperJoins, 0);
  CDynamicBitSet clT0;
  clT0.SetBit(0);
  EXPECT_FALSE(m_pclPlanner->bCheckOuterJoinDelay(clT0, clNullable, 1));
  // The set still held table 1 from the call before, so this also checks that the output is
  // cleared.
  EXPECT_TRUE(clNullable.IsEmpty());
  EXPECT_EQ(pclJ->m_bDelayUpperJoins, 0);  // T alone never meets the nullable side
  // The join-order predicates.
  m_pclPlanner->SetCurrentLevel(2);
  CDynamicBitSet cl01;
  cl01.SetBitsInterval(0, 2);
  // {0} holds only the left side of the outer join, while {0, 1} already holds both sides.
  EXPECT_TRUE(m_pclPlanner->bNeedInverseJoin(clT0));
  EXPECT_FALSE(m_pclPlanner->bNeedInverseJoin(cl01));
  CDynamicBitSet cl2;
  cl2.SetBit(2);
  EXPECT_TRUE(m_pclPlanner->bOverInnerUnderNotNullable(cl2));
  EXPECT_FALSE(m_pclPlanner->bOverInnerUnderNotNullable(cl01));
  // A copy for a branch translates its sets and shares its conditions.
  COpExpression* pclOn = Tient(Cmp(op::kEGAL, L"E", 1));
  pclJ->AddCondition(pclOn);
  CTableMap clMap;
  // Only table 0 is mapped. A table missing from the map keeps its number, so the right side stays
  // 1 in the copy.
  clMap.xAddElement(0, 3);
  COutterJoinInfo* pclCopie = pclJ->pclGetDuplicate(m_pclPlanner.get(), clMap);
  m_pclPlanner->AddOutterJoinInfo(pclCopie);
  EXPECT_EQ(pclCopie->m_clMinLeft.nGetSingleBitIndice(), 3);
  EXPECT_EQ(pclCopie->m_clMinRight.nGetSingleBitIndice(), 1);
  EXPECT_EQ(pclCopie->m_eKind, jointure::kGAUCHE);
  ASSERT_EQ(pclCopie->nGetNbCondition(), 1);
  EXPECT_EQ(pclCopie->pclGetCondition(0), pclOn);
  EXPECT_EQ(pclOn->dwGetRefCount(), 3u);  // the fixture's and both descriptions'
  // Each set also names the copies of its tables.
  CTableMap clMap2;
  clMap2.xAddElement(1, 5);
  // Unlike the copy above, this changes pclJ itself: the originals stay in its sets and the copies
  // are added to them.
  pclJ->AddDuplicateTable(cl01, &clMap, &clMap2);
  EXPECT_EQ(pclJ->m_clMinLeft.nGetNbBit(), 2);   // 0 and its copy 3
  EXPECT_EQ(pclJ->m_clMinRight.nGetNbBit(), 2);  // 1 and its copy 5
}

TEST_F(TableInfoTest, ARestrictionCopiedForABranchTranslatesItsTables) {
  CRestriction* pcl = Restriction(Noeud(op::kEGAL, Colonne(L"E"), Colonne(L"E", 1)));
  CTableMap clMap;
  clMap.xAddElement(0, 3);
  CDynamicBitSet cl0, cl2;
  cl0.SetBit(0);
  cl2.SetBit(2);
  // The restriction reads tables 0 and 1 and none of the set {2}, so there is nothing to copy and
  // null is returned.
  EXPECT_EQ(pcl->pclGetDuplicate(m_pclPlanner.get(), cl2, clMap), nullptr);
  CRestriction* pclCopie = pcl->pclGetDuplicate(m_pclPlanner.get(), cl0, clMap);
  ASSERT_NE(pclCopie, nullptr);
  // The expression is shared and not rewritten: only the restriction's table sets go from {0, 1}
  // to {3, 1}.
  EXPECT_EQ(pclCopie->pclGetExpression(), pcl->pclGetExpression());
  EXPECT_EQ(pclCopie->clGetClauseTables()[3], 1);
  EXPECT_EQ(pclCopie->clGetClauseTables()[1], 1);
  EXPECT_EQ(pclCopie->clGetClauseTables()[0], 0);
  EXPECT_EQ(pclCopie->clGetRequiredTables().nGetNbBit(), 2);
  EXPECT_EQ(pclCopie->bPushedDown(), 1);
  // A negated term for a branch that excludes the other branch's rows:
  // E <> 1 OR (E = 1) IS NULL, the rows where the term is not true.
  COpExpression* pclTerme = Tient(Cmp(op::kEGAL, L"E", 1));
  CTableCopies clCopies;
  CRestriction* pclNon = pcl->pclGetDuplicateSplit(m_pclPlanner.get(), pclTerme, cl0, nullptr, clCopies, &clMap, 1);
  ASSERT_NE(pclNon, nullptr);
  EXPECT_NE(pclNon->pclGetExpression(), pclTerme);
  COpExpression* pclPasVrai = pclNon->pclGetExpression();
  // The second term matters for null values: with E null, E <> 1 is unknown but (E = 1) IS NULL is
  // true, so the row is kept. With E = 1 both terms are false and the row is excluded.
  ASSERT_EQ(pclPasVrai->eGetOperateur(), op::kOU);
  EXPECT_EQ(pclPasVrai->pclGetOperande1()->eGetOperateur(), op::kDIFFERENT);
  ASSERT_EQ(pclPasVrai->pclGetOperande2()->eGetOperateur(), op::kNULL);
  EXPECT_FALSE(pclPasVrai->pclGetOperande2()->bNegation());
  EXPECT_EQ(pclPasVrai->pclGetOperande2()->pclGetOperande1()->eGetOperateur(), op::kEGAL);
  // The new expression still names the original table 0; the move to table 3 shows only in the
  // restriction's clause tables.
  EXPECT_EQ(pclPasVrai->stGetTables(), pclTerme->stGetTables());
  EXPECT_EQ(pclNon->clGetClauseTables()[3], 1);
  EXPECT_EQ(pcl->bOrAcrossTables(), 0);
  // Without negation the term's tables go through the copies.
  CDynamicBitSet clCopies0;
  clCopies0.SetBit(3);
  // Table 0 now has the copy 3, and the mask also holds 3, so the branch's clause and required
  // tables both end up as exactly {3}.
  clCopies.xAddElement(0, clCopies0);
  CDynamicBitSet clMasque;
  clMasque.SetBit(3);
  CRestriction* pclBranche =
      pcl->pclGetDuplicateSplit(m_pclPlanner.get(), pclTerme, cl0, &clMasque, clCopies, nullptr, 0);
  ASSERT_NE(pclBranche, nullptr);
  // With no negation the term is used as it is, without a new node.
  EXPECT_EQ(pclBranche->pclGetExpression(), pclTerme);
  EXPECT_EQ(pclBranche->clGetClauseTables().nGetSingleBitIndice(), 3);
  EXPECT_EQ(pclBranche->clGetRequiredTables().nGetSingleBitIndice(), 3);
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

TEST_F(TableInfoTest, EstimatesOverAnUncountedOrSmallTableStayWithinZeroAndOne) {
  m_pclAcces->m_llNbEnr = 4;
  m_pclPlanner->pclGetTableInfo(0)->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
  // 10 / 4 would be 2.5, so the estimate is cut to 1.0. The unique key gives 1 / 4.
  EXPECT_DOUBLE_EQ(Selectivite(Cmp(op::kEGAL, L"D", 5)), 1.0);  // ten records of four
  EXPECT_DOUBLE_EQ(Selectivite(Cmp(op::kEGAL, L"A", 5)), 0.25);
  // With an unknown record count there is nothing to divide by, so even the unique key becomes
  // unknown (3.0).
  m_pclAcces->m_llNbEnr = -1;
  m_pclPlanner->pclGetTableInfo(0)->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
  EXPECT_DOUBLE_EQ(Selectivite(Cmp(op::kEGAL, L"A", 5)), 3.0);
}

// A table of 100,000 records by the same formulas: 1000 distinct values of
// B, E's records per value 50,000, 30,000, 15,000 and 5,000 for 1 to 4.
// A range keeps the values its operator keeps: the value itself for <=
// and >=, not for < and >.
TEST_F(TableInfoTest, ATableOfAHundredThousandRecordsEstimatesByItsKeysRecords) {
  m_pclAcces->m_llNbEnr = 100000;
  m_pclAcces->m_tabDoublons[L"B"] = 99000;
  // Replaces the values given in SetUp, before this plan has asked anything about E. Here the
  // counts add up to exactly 100,000.
  m_pclAcces->Valeurs(L"E", {{1, 50000}, {2, 30000}, {3, 15000}, {4, 5000}});
  CTableInfo* pcl = m_pclPlanner->pclGetTableInfo(0);
  pcl->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
  // Each share is a sum of E's counts over 100,000: < 3 is 50,000 + 30,000, <= 3 adds 15,000, > 1
  // is 30,000 + 15,000 + 5,000, and >= 3 is 15,000 + 5,000. 3 > E is read as E < 3. B has 100,000
  // - 99,000 = 1000 distinct values, and D again counts ten records.
  struct {
    const char* pszCas;
    COpExpression* pcl;
    double dAttendu;
  } tab[] = {
      {"= on the unique key", Cmp(op::kEGAL, L"A", 5), 1e-5},
      {"= on a key of 1000 distinct values", Cmp(op::kEGAL, L"B", 5), 0.001},
      {"= on a key without distinct count", Cmp(op::kEGAL, L"D", 5), 1e-4},
      {"= 2 by E's records", Cmp(op::kEGAL, L"E", 2), 0.3},
      {"< 3", Cmp(op::kINFERIEUR, L"E", 3), 0.8},
      {"<= 3", Cmp(op::kINF_EGAL, L"E", 3), 0.95},
      {"> 1", Cmp(op::kSUPERIEUR, L"E", 1), 0.5},
      {">= 3", Cmp(op::kSUP_EGAL, L"E", 3), 0.2},
      {"3 > E, commuted", Noeud(op::kSUPERIEUR, Lit(3), Colonne(L"E")), 0.8},
      {"IN (1, 2)", In(L"E", {1, 2}, false), 0.8},
      {"<> on the unique key", Cmp(op::kDIFFERENT, L"A", 5), 1 - 1e-5},
  };
  for (auto& st : tab) EXPECT_DOUBLE_EQ(Selectivite(st.pcl), st.dAttendu) << st.pszCas;
  const CAny cl2 = AnyEntier32(2), cl3 = AnyEntier32(3);
  double d = 0;
  // The two-bound form from 2 to 3: 30,000 + 15,000 = 45,000 records.
  EXPECT_TRUE(pcl->bGetStatRange(m_pclPlanner.get(), nColonne(L"E"), &cl2, &cl3, d));
  EXPECT_DOUBLE_EQ(d, 0.45);  // both values in
  // The base cost of E's own restrictions: one range, two.
  auto E = [&](COpExpression* pclDroite) {
    return Tient(Op(op::kEGAL, new COpColonne(new CColonne(L"T", L"E", -1, nullptr, nullptr), &m_clCommande), pclDroite));
  };
  // One range costs its 30,000 records; the OR costs 50,000 + 5,000 and the same extra 2 as on the
  // small table, so that part does not grow with the record count.
  for (const auto& [pclCondition, dCout] :
       {std::pair{E(Lit(2)), 30000.0}, std::pair{Tient(Op(op::kOU, E(Lit(1)), E(Lit(4)))), 55002.0}}) {
    pcl->tabGetBaseRestrictions().RemoveAll();
    Ajoute(pcl->tabGetBaseRestrictions(), Restriction(pclCondition));
    pcl->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
    EXPECT_DOUBLE_EQ(pcl->dGetBaseCost(), dCout);
  }
}

}  // namespace
}  // namespace vj::test
