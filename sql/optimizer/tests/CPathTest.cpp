// Costs of access paths and the pruning of join sets, on hand-built paths
// over tables whose record counts a stand-in gives (no restrictions: the
// base cost of a table is its record count).
#include "sql/optimizer/CPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sql/optimizer/CJoinInfo.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CTableInfo.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/AccesStatistiques.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

class PathTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclTable = std::make_unique<CAccesMemoire>(
        L"T", std::initializer_list<STRubriqueMemoire>{{L"A", CAccesMemoire::kENTIER_4, 4, 1, 0, true, true}});
    ASSERT_TRUE(m_pclTable->bPret());
    m_pclPlanner = std::make_unique<CJoinPlanifier>(&m_clCommande, nullptr);
  }
  void TearDown() override {
    m_pclPlanner.reset();
    m_tabAcces.clear();
    m_pclTable.reset();
    CTestArbresSQL::TearDown();
  }
  // Table t with that many records; its own path.
  CPath* Table(int t, i64 llNbEnr) {
    auto pcl = std::make_unique<CAccesStatistiques>(m_pclTable->pi());
    pcl->dwAddRef();
    pcl->m_llNbEnr = llNbEnr;
    CTableInfo* pclInfo = m_pclPlanner->pclAddTable(t, pcl.get());
    pclInfo->InitBaseTableCost(m_pclPlanner.get(), m_pclPlanner->stGetAllTables());
    m_tabAcces.push_back(std::move(pcl));
    return pclInfo->pclGetOwnPath();
  }
  // A join set over the tables of both paths (not yet in the planner's
  // table), and a join path of it.
  CJoinInfo* Ensemble(std::initializer_list<int> lst) {
    CDynamicBitSet cl;
    for (int t : lst) cl.SetBit(t);
    return m_pclPlanner->pclCreateJoinInfo(cl);
  }
  CJoinPath* Jointure(CJoinInfo* pclRel, CPath* a, CPath* b, eOPTIONJOINTURE e = jointure::kINTERNE) {
    return m_pclPlanner->pclCreateJoinPath(pclRel, e, a, b);
  }
  void Cout(CPath* p, double& c, double& r, double dBound = DBL_MAX) {
    p->GetCost(m_pclPlanner.get(), c, r, dBound, nullptr, 0);
  }
  static std::vector<CPath*> Liste(const CJoinInfoBase* pcl) {
    std::vector<CPath*> tab;
    for (CPath* p = pcl->pclGetPaths(); p != nullptr; p = p->m_pclSuivant) tab.push_back(p);
    return tab;
  }

  std::unique_ptr<CAccesMemoire> m_pclTable;
  std::vector<std::unique_ptr<CAccesStatistiques>> m_tabAcces;
  std::unique_ptr<CJoinPlanifier> m_pclPlanner;
};

TEST_F(PathTest, NestedLoopsLeftAndFullJoinsCostAsTheirInputsSay) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CPath* Z = Table(2, 0);
  CJoinInfo* AB = Ensemble({0, 1});
  CJoinInfo* AZ = Ensemble({0, 2});
  struct {
    const char* pszCas;
    CPath* p;
    double dCout, dLignes;
  } tab[] = {
      {"inner: inner x outer rows + outer", Jointure(AB, A, B), 20 * 10 + 10, 200},
      {"cartesian as inner", Jointure(AB, A, B, jointure::kCARTESIEN), 210, 200},
      {"left over an empty inner keeps the outer rows", Jointure(AZ, A, Z, jointure::kGAUCHE), 10, 10},
      {"inner over an empty inner", Jointure(AZ, A, Z), 10, 0},
      {"full: left join + anti-semi join, the larger rows", Jointure(AB, A, B, jointure::kCOMPLETE),
       210 + (10.0 * 20 / 10 + 20), 200},
  };
  for (auto& st : tab) {
    double c = 0, r = 0;
    Cout(st.p, c, r);
    EXPECT_DOUBLE_EQ(c, st.dCout) << st.pszCas;
    EXPECT_DOUBLE_EQ(r, st.dLignes) << st.pszCas;
  }
}

TEST_F(PathTest, TheInnerBoundIsTheRemainingBudgetOverTheOuterRows) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CPath* C = Table(2, 30);
  CPath* Z = Table(3, 0);
  CJoinPath* BC = Jointure(Ensemble({1, 2}), B, C);
  // A then (B then C) within 100: the inner bound (100 - 10) / 10 = 9 is
  // below B's 20, so the inner join, and the whole, are impossible.
  CJoinPath* A_BC = Jointure(Ensemble({0, 1, 2}), A, BC);
  double c = 0, r = 0;
  Cout(A_BC, c, r, 100);
  EXPECT_EQ(c, DBL_MAX);
  // Not cached: without bound it is costed.
  Cout(A_BC, c, r);
  EXPECT_DOUBLE_EQ(c, (30 * 20 + 20) * 10.0 + 10);
  // No outer rows: no bound for the inner side.
  CJoinPath* BC2 = Jointure(Ensemble({1, 2}), B, C);
  CJoinPath* Z_BC = Jointure(Ensemble({1, 2, 3}), Z, BC2);
  Cout(Z_BC, c, r, 100);
  EXPECT_DOUBLE_EQ(c, 0);
  EXPECT_DOUBLE_EQ(BC2->dGetCostCache(), 620);
  // An outer input past the bound.
  CJoinPath* C_A = Jointure(Ensemble({0, 2}), C, A);
  Cout(C_A, c, r, 29);
  EXPECT_EQ(c, DBL_MAX);
}

TEST_F(PathTest, AUnionWinsTiesAndPruningDropsTheLosingSide) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CPath* C = Table(2, 30);
  CJoinInfo* R = Ensemble({0, 1, 2});
  auto Un = [](CPath* p) { return CPathList{p, p}; };
  // Direct 30 against 10 + 20: the union.
  CUnionPath* U = m_pclPlanner->pclCreateUnionPath(R, nullptr, Un(A), Un(B));
  CPathList clDirect = Un(C);
  CUnionPath* U2 = m_pclPlanner->pclCreateUnionPath(R, &clDirect, Un(A), Un(B));
  double c = 0, r = 0;
  Cout(U, c, r);
  EXPECT_DOUBLE_EQ(c, 30);
  EXPECT_DOUBLE_EQ(r, 30);
  U2->GetCost(m_pclPlanner.get(), c, r, DBL_MAX, nullptr, 1);
  EXPECT_DOUBLE_EQ(c, 30);
  EXPECT_EQ(U2->clGetDirect().pclTete, nullptr);
  EXPECT_EQ(U2->clGetFirst().pclTete, A);
  // Branches 10 + 30 against 20: the direct path; pruning drops the branches.
  CPathList clDirectB = Un(B);
  CUnionPath* U3 = m_pclPlanner->pclCreateUnionPath(R, &clDirectB, Un(A), Un(C));
  U3->GetCost(m_pclPlanner.get(), c, r, DBL_MAX, nullptr, 1);
  EXPECT_DOUBLE_EQ(c, 20);
  EXPECT_EQ(U3->clGetFirst().pclTete, nullptr);
  EXPECT_EQ(U3->clGetSecond().pclTete, nullptr);
  EXPECT_EQ(U3->clGetDirect().pclTete, B);
}

TEST_F(PathTest, JoinSetsMakeOnePathPerPairAndInversesOnlyForInnerJoins) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CPath* C = Table(2, 30);
  CPath* D = Table(3, 40);
  CPath* E = Table(4, 50);
  CJoinInfo* X = Ensemble({0, 1});
  X->PushPath(Jointure(X, A, B));
  X->PushPath(Jointure(X, B, A));
  CJoinInfo* Y = Ensemble({2, 3, 4});
  Y->PushPath(Jointure(Y, C, Jointure(Ensemble({3, 4}), D, E)));
  Y->PushPath(Jointure(Y, D, Jointure(Ensemble({2, 4}), C, E)));
  Y->PushPath(Jointure(Y, E, Jointure(Ensemble({2, 3}), C, D)));
  COutterJoinInfo clInterne, clGauche;
  clGauche.m_eKind = jointure::kGAUCHE;
  struct {
    int nNiveau;
    const COutterJoinInfo* pclJoin;
    unsigned int nAttendu;
  } tab[] = {{2, &clInterne, 6}, {0, &clInterne, 12}, {0, &clGauche, 6}, {2, nullptr, 6}};
  for (auto& st : tab) {
    m_pclPlanner->SetCurrentLevel(st.nNiveau);
    CJoinInfo* R = Ensemble({0, 1, 2, 3, 4});
    R->AddJoinPath(m_pclPlanner.get(), X, Y, st.pclJoin);
    EXPECT_EQ(R->nGetNbPath(), st.nAttendu);
    std::vector<CPath*> tabR = Liste(R);
    ASSERT_EQ(tabR.size(), st.nAttendu);
    const auto* pclDernier = static_cast<CJoinPath*>(tabR.back());
    EXPECT_EQ(pclDernier->pclGetLeft(), X->pclGetPaths());  // the first pair pushed first
    EXPECT_EQ(pclDernier->pclGetRight(), Y->pclGetPaths());
    for (CPath* p : tabR) EXPECT_EQ(static_cast<CJoinPath*>(p)->eGetKind(), st.pclJoin != nullptr ? st.pclJoin->m_eKind : 0);
  }
}

TEST_F(PathTest, KeepOnlyBestJoinKeepsTheFirstOfEqualsWithTheTableAndUnionPaths) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 10);
  CJoinInfo* R = Ensemble({0, 1});
  CJoinPath* AB = Jointure(R, A, B);
  CJoinPath* BA = Jointure(R, B, A);
  CPathList cl{A, A};
  CUnionPath* U = m_pclPlanner->pclCreateUnionPath(R, nullptr, cl, cl);
  R->PushPath(BA);
  R->PushPath(U);
  R->PushPath(AB);  // list: AB, U, BA, both joins at 110
  R->__KeepOnlyBestJoin(m_pclPlanner.get());
  EXPECT_EQ(Liste(R), (std::vector<CPath*>{U, AB}));
  EXPECT_EQ(R->nGetNbPath(), 2u);
  // The freed join path is the pool's next one.
  EXPECT_EQ(Jointure(R, A, B), BA);
}

TEST_F(PathTest, RemoveWorsePathKeepsTheCheapestOfAGroupAndSparesTheOthers) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CPath* C = Table(2, 30);
  CJoinInfo* X = Ensemble({0, 1});
  CJoinPath* x1 = Jointure(X, A, B);  // 210, 200 rows
  CJoinPath* x2 = Jointure(X, B, A);  // 220, 200 rows
  for (bool bEnAttente : {false, true}) {
    CJoinInfo* R = Ensemble({0, 1, 2});
    CJoinPath* p1 = Jointure(R, x1, C);
    CJoinPath* p2 = Jointure(R, x2, C);
    CPathList cl{A, A};
    CUnionPath* U = m_pclPlanner->pclCreateUnionPath(R, nullptr, cl, cl);
    R->PushPath(U);
    R->PushPath(p1);
    R->PushPath(p2);  // list: p2, p1, U
    if (bEnAttente) {
      // A pending restriction reading both inputs (tables 0 and 2).
      COpExpression* pcl = Tient(Op(op::kEGAL, Col(L"a", 8, 0, 0), Col(L"c", 8, 2, 1)));
      pcl->AjouteTable(0);
      pcl->AjouteTable(2);
      CDynamicBitSet clRequises, clVide;
      clRequises.SetBitsInterval(0, 4);
      Ajoute(R->tabGetPending(),
             CRestriction::pclMakeRestrictInfo(m_pclPlanner.get(), pcl, 1, 0, 0, clRequises, clVide, 0));
    }
    R->__RemoveWorsePath(m_pclPlanner.get());
    if (bEnAttente) {
      EXPECT_EQ(Liste(R), (std::vector<CPath*>{U, p1, p2}));
    } else {
      // U is kept when the scan meets it, p1 after its group.
      EXPECT_EQ(Liste(R), (std::vector<CPath*>{p1, U}));
    }
  }
}

TEST_F(PathTest, RemoveRedundantPathKeepsTheLeftDeepAssociation) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CPath* C = Table(2, 30);
  CJoinPath* AB = Jointure(Ensemble({0, 1}), A, B);
  CJoinPath* BC = Jointure(Ensemble({1, 2}), B, C);
  CJoinInfo* R = Ensemble({0, 1, 2});
  CJoinPath* AB_C = Jointure(R, AB, C);
  CJoinPath* A_BC = Jointure(R, A, BC);
  R->PushPath(AB_C);
  R->PushPath(A_BC);  // A then (B then C) first
  R->RemoveRedundantPath(m_pclPlanner.get());
  EXPECT_EQ(Liste(R), (std::vector<CPath*>{AB_C}));
  EXPECT_EQ(R->nGetNbPath(), 1u);
}

TEST_F(PathTest, LimitNumberOfPathFreesTheDearestAndSortsTheRestStably) {
  std::vector<CPath*> tabT;
  for (int t = 0; t < 8; ++t) tabT.push_back(Table(t, 1 + t));
  CJoinInfo* R = Ensemble({0, 1, 2, 3, 4, 5, 6, 7});
  // Join paths (t, 0): cost 1 x (t + 1) + (t + 1) = 2 (t + 1); two of them
  // also (0, 1) and (1, 0) at 2 x 1 + 1 = 3 and 1 x 2 + 2 = 4.
  std::vector<CJoinPath*> tab;
  const int tabPaires[8][2] = {{7, 0}, {0, 1}, {3, 0}, {1, 0}, {6, 0}, {2, 0}, {5, 0}, {4, 0}};
  for (auto& paire : tabPaires) tab.push_back(Jointure(R, tabT[paire[0]], tabT[paire[1]]));
  for (auto it = tab.rbegin(); it != tab.rend(); ++it) R->PushPath(*it);  // list in tabPaires' order
  // costs: 16, 3, 8, 4, 14, 6, 12, 10
  R->LimitNumberOfPath(m_pclPlanner.get(), 5);
  EXPECT_EQ(R->nGetNbPath(), 5u);
  std::vector<double> tabCouts;
  for (CPath* p : Liste(R)) tabCouts.push_back(p->dGetCostCache());
  EXPECT_EQ(tabCouts, (std::vector<double>{3, 4, 6, 8, 10}));
  // Equal costs keep list order.
  CJoinInfo* R2 = Ensemble({0, 1});
  CJoinPath* e1 = Jointure(R2, tabT[0], tabT[0]);
  CJoinPath* e2 = Jointure(R2, tabT[0], tabT[0]);
  CJoinPath* e3 = Jointure(R2, tabT[7], tabT[0]);
  R2->PushPath(e3);
  R2->PushPath(e2);
  R2->PushPath(e1);
  R2->LimitNumberOfPath(m_pclPlanner.get(), 2);
  EXPECT_EQ(Liste(R2), (std::vector<CPath*>{e1, e2}));
}

TEST_F(PathTest, BestPathAndFutureRestrictions) {
  CPath* A = Table(0, 10);
  CPath* B = Table(1, 20);
  CJoinInfo* R = Ensemble({0, 1});
  CJoinPath* BA = Jointure(R, B, A);
  R->PushPath(BA);
  EXPECT_EQ(R->pclGetBestPath(m_pclPlanner.get()), BA);
  EXPECT_EQ(BA->dGetCostCache(), DBL_MAX);  // not costed
  CJoinPath* AB = Jointure(R, A, B);
  R->PushPath(AB);
  EXPECT_EQ(R->pclGetBestPath(m_pclPlanner.get()), AB);
  // Pending restrictions: one completed by the new set is not inherited,
  // one in both sources is inherited once.
  CDynamicBitSet cl01, cl02, clVide;
  cl01.SetBitsInterval(0, 2);
  cl02.SetBit(0);
  cl02.SetBit(2);
  COpExpression* pcl = Tient(Op(op::kEGAL, Lit(1), Lit(1)));
  CRestriction* r01 = CRestriction::pclMakeRestrictInfo(m_pclPlanner.get(), pcl, 1, 0, 1, cl01, clVide, 0);
  CRestriction* r02 = CRestriction::pclMakeRestrictInfo(m_pclPlanner.get(), pcl, 1, 0, 1, cl02, clVide, 0);
  CTableInfo* pclA = m_pclPlanner->pclGetTableInfo(0);
  CTableInfo* pclB = m_pclPlanner->pclGetTableInfo(1);
  Ajoute(pclA->tabGetPending(), r01);
  Ajoute(pclA->tabGetPending(), r02);
  Ajoute(pclB->tabGetPending(), r01);
  Ajoute(pclB->tabGetPending(), r02);
  CJoinInfo* R2 = Ensemble({0, 1});
  R2->BuildFutureJoinRestriction(pclA, pclB);
  ASSERT_EQ(R2->tabGetPending().nGetCount(), 1);
  EXPECT_EQ(R2->tabGetPending()[0], r02);
  EXPECT_TRUE(pclA->bHaveRelevantJoinClause(pclB));
}

}  // namespace
}  // namespace vj::test
