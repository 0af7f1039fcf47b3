// The cost-based planner's search over statements built by hand: tables A,
// B, C... of the FROM list are memory tables alike (K a unique key, VN a key
// with duplicates, W no key) read through counting stand-ins that give each
// its record count and one record for each of the values 1, 2, 3, 5 of K. The plan is read as its best path, written
// "((D A) B)" for nested loops (kinds other than inner shown: "(A L B)" a
// left join, "(A F B)" a full one), "U[first | second]" for a union of
// branches, copies of a table with primes ("A'", "A''").
#include "sql/optimizer/CJoinPlanifier.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/CGardeStockage.h"
#include "sql/optimizer/CJoinSelectivity.h"
#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CTableInfo.h"
#include "sql/statements/CJointureParser.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/AccesStatistiques.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// A planner whose joins or native tables the test forces.
class CPlanificateurForce : public CJoinPlanifier {
 public:
  using CJoinPlanifier::CJoinPlanifier;
  enum eFORCE { eAUCUN, eSANS_JOINTURE, eSANS_CHEMIN };
  void __MakeJoinRel(CJoinInfoBase* R1, CJoinInfoBase* R2) override {
    if (m_eForce == eAUCUN) return CJoinPlanifier::__MakeJoinRel(R1, R2);
    if (m_eForce == eSANS_CHEMIN) {
      CDynamicBitSet T;
      T.Union(R1->clGetTables(), R2->clGetTables());
      __pclGetOrCreateRelation(T, R1, R2);
    }
  }
  bool bUseAN(const CFixedBitSet<64u>& st) override { return m_nNative >= 0 && st[m_nNative]; }
  eFORCE m_eForce = eAUCUN;
  int m_nNative = -1;  // the table reached through a native driver
};

class JoinPlanifierTest : public CTestArbresSQL {
 protected:
  void TearDown() override {
    m_pclPlanner.reset();
    for (CJointureParser* pcl : m_tabArbres) pcl->dwRelease();
    m_tabAcces.clear();
    while (!m_tabTables.empty()) m_tabTables.pop_back();  // the last made goes first
    CTestArbresSQL::TearDown();
  }
  // The statement's tables with their record counts, A first; the planner.
  void Tables(std::vector<i64> tabNbEnr) {
    m_clCommande.m_nTables = static_cast<int>(tabNbEnr.size());
    m_pclPlanner = std::make_unique<CPlanificateurForce>(&m_clCommande, nullptr);
    for (std::size_t t = 0; t < tabNbEnr.size(); ++t) {
      const wchar_t szAlias[2] = {static_cast<wchar_t>(L'A' + t), 0};
      m_tabAlias.emplace_back(szAlias);
      m_clCommande.AjouteFrom(szAlias);
      if (m_tabTables.size() <= t) {
        m_tabTables.push_back(std::make_unique<CAccesMemoire>(
            szAlias, std::initializer_list<STRubriqueMemoire>{{L"K", CAccesMemoire::kENTIER_4, 4, 1, 0, true, true},
                                                              {L"VN", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                                                              {L"W", CAccesMemoire::kENTIER_4, 4}}));
        ASSERT_TRUE(m_tabTables.back()->bPret());
      }
      auto pcl = std::make_unique<CAccesStatistiques>(m_tabTables[t]->pi());
      pcl->dwAddRef();
      pcl->m_llNbEnr = tabNbEnr[t];
      pcl->Valeurs(L"K", {{1, 1}, {2, 1}, {3, 1}, {5, 1}});
      m_pclPlanner->pclAddTable(static_cast<int>(t), pcl.get());
      m_tabAcces.push_back(std::move(pcl));
    }
    m_clCommande.m_nColonnes = 0;
  }
  // Column item of table t (registered once per use), marked "(+)" when
  // asked.
  COpColonne* Colonne(int t, const wchar_t* pszItem, bool bMarque = false) {
    const wchar_t* pszAlias = m_tabAlias[static_cast<std::size_t>(t)].c_str();
    const int n = m_clCommande.vnAjouteAccesQB(pszAlias, pszItem, -1, false);
    m_clCommande.m_nColonnes = n + 1;
    auto* pclColonne = new CColonne(pszAlias, pszItem, -1, nullptr, nullptr);
    if (bMarque) pclColonne->SetJointureExterne();
    auto* pcl = new COpColonne(pclColonne, &m_clCommande);
    pcl->AjouteTable(t);
    pcl->AjouteColonne(n);
    return pcl;
  }
  COpExpression* Noeud(eOPEXPRESSION e, COpExpression* a, COpExpression* b) {
    COpExpression* pcl = Op(e, a, b);
    pcl->AjouteTableColonne(a);
    pcl->AjouteTableColonne(b);
    return pcl;
  }
  COpExpression* Cmp(int t, const wchar_t* pszItem, int n) { return Noeud(op::kEGAL, Colonne(t, pszItem), Lit(n)); }
  // t1.item1 = t2.item2, the columns marked "(+)" as asked.
  COpExpression* Egal(int t1, const wchar_t* p1, int t2, const wchar_t* p2, bool bMarque1 = false,
                      bool bMarque2 = false) {
    return Noeud(op::kEGAL, Colonne(t1, p1, bMarque1), Colonne(t2, p2, bMarque2));
  }
  COpExpression* Et(COpExpression* a, COpExpression* b) { return Noeud(op::kET, a, b); }
  COpExpression* Ou(COpExpression* a, COpExpression* b) { return Noeud(op::kOU, a, b); }
  void Where(COpExpression* pcl) { m_pclPlanner->SetWhere(Tient(pcl)); }
  CJointureParser* Jointure(int t1, int t2, eOPTIONJOINTURE e, COpExpression* pclOn) {
    auto* pcl = new CJointureParser(t1, t2, e);
    pcl->dwAddRef();
    m_tabArbres.push_back(pcl);
    if (pclOn != nullptr) pcl->AjouteCondition(nullptr, pclOn);
    m_pclPlanner->AjouteArbreJointure(pcl);
    return pcl;
  }
  // The best path of the plan (the planner's), or the error's number and
  // reference.
  CPath* Plan() { return m_pclPlanner->xpclPlanifie(0, nullptr); }
  std::string Erreur() {
    try {
      Plan();
    } catch (const CXError& e) {
      const std::wstring s = e.pszGetDebugMessage();
      return std::to_string(e.nGetUserErrorCode()) + " " + std::string(s.begin(), s.end());
    }
    return "no error";
  }
  std::string Nom(int t) {
    CTableInfo* pcl = m_pclPlanner->pclGetTableInfo(t);
    const int nPhysique = pcl->stGetPhysical().nGetSingleBitIndice();
    std::string s(1, static_cast<char>('A' + nPhysique));
    // Copies come in the order they were made.
    int nRang = 0;
    for (int u = 0; u < t; ++u) {
      if (m_pclPlanner->pclGetTableInfo(u)->stGetPhysical().nGetSingleBitIndice() == nPhysique) ++nRang;
    }
    return s + std::string(static_cast<std::size_t>(nRang), '\'');
  }
  std::string Texte(CPath* p) {
    if (p == nullptr) return "-";
    switch (p->eGetGenre()) {
      case CPath::eTable:
        return Nom(p->pclGetRelation()->clGetTables().nGetSingleBitIndice());
      case CPath::eUnion: {
        // As the build chooses: the branches when they cost no more.
        auto* u = static_cast<CUnionPath*>(p);
        double d = 0, b1 = 0, b2 = 0, r = 0;
        CPath* D = CUnionPath::__GetCostBranchUnion(m_pclPlanner.get(), u->clGetDirect(), DBL_MAX, nullptr, 0, d, r);
        CPath* B1 = CUnionPath::__GetCostBranchUnion(m_pclPlanner.get(), u->clGetFirst(), DBL_MAX, nullptr, 0, b1, r);
        CPath* B2 = CUnionPath::__GetCostBranchUnion(m_pclPlanner.get(), u->clGetSecond(), DBL_MAX, nullptr, 0, b2, r);
        if (b1 <= d && b1 + b2 <= d) return "U[" + Texte(B1) + " | " + Texte(B2) + "]";
        return "direct " + Texte(D);
      }
      case CPath::eJointure: {
        auto* j = static_cast<CJoinPath*>(p);
        const char* pszKind[] = {" ", " F ", " R ", " L ", " ", " S "};
        return "(" + Texte(j->pclGetLeft()) + pszKind[j->eGetKind()] + Texte(j->pclGetRight()) + ")";
      }
    }
    return "?";
  }
  static CDynamicBitSet Ens(std::initializer_list<int> lst) {
    CDynamicBitSet cl;
    for (int t : lst) cl.SetBit(t);
    return cl;
  }
  std::vector<unsigned int> Chemins(int k) {
    std::vector<unsigned int> tab;
    for (CJoinInfoBase* R = m_pclPlanner->clGetNiveau(k).pPremier(); R != nullptr;
         R = CJoinPlanifier::CNiveau::pSuivant(R))
      tab.push_back(R->nGetNbPath());
    return tab;
  }

  std::vector<std::unique_ptr<CAccesMemoire>> m_tabTables;  // A, B, C... alike
  std::vector<std::unique_ptr<CAccesStatistiques>> m_tabAcces;
  std::vector<std::wstring> m_tabAlias;
  std::vector<CJointureParser*> m_tabArbres;
  std::unique_ptr<CPlanificateurForce> m_pclPlanner;
};

using VN = std::vector<unsigned int>;

TEST_F(JoinPlanifierTest, TablesWithoutJoinConditionJoinAsProductsSmallestOuterFirst) {
  Tables({10, 100, 1000, 5});
  EXPECT_EQ(Texte(Plan()), "(((D A) B) C)");
  // Two tables: both orders kept; three: one path per set; all four: one
  // path per set of three joined with the table left.
  EXPECT_EQ(Chemins(1), VN(6, 2));
  EXPECT_EQ(Chemins(2), VN(4, 1));
  EXPECT_EQ(Chemins(3), VN{4});
}

TEST_F(JoinPlanifierTest, OneTableIsItsOwnPathWithoutBaseCost) {
  Tables({10});
  Where(Cmp(0, L"K", 1));
  EXPECT_EQ(Texte(Plan()), "A");
  EXPECT_LT(m_pclPlanner->pclGetTableInfo(0)->dGetBaseCost(), 0);
  EXPECT_EQ(m_pclPlanner->pclGetTableInfo(0)->tabGetBaseRestrictions().nGetCount(), 1);
}

TEST_F(JoinPlanifierTest, AJoinConditionChoosesTheOrderAndTheLastLevelIsNotPruned) {
  // A-B and B-C chains: A with C only through B; A by its unique key.
  Tables({1000, 10, 1000});
  Where(Et(Egal(0, L"K", 1, L"W"), Egal(1, L"W", 2, L"VN")));
  CPath* p = Plan();
  EXPECT_EQ(Texte(p), "((B A) C)");
  // {A,C} is never formed: it has no join condition.
  EXPECT_EQ(Chemins(1), VN(2, 2));
  EXPECT_EQ(Chemins(2), VN{4});
}

TEST_F(JoinPlanifierTest, ALevelOfFiveThousandPathsOrMoreIsCappedNearFiveThousand) {
  Tables({10, 20});
  CPath* A = m_pclPlanner->pclGetTableInfo(0)->pclGetOwnPath();
  CPath* B = m_pclPlanner->pclGetTableInfo(1)->pclGetOwnPath();
  struct {
    std::vector<unsigned int> tabAvant;
    unsigned long nMin, nMax;
  } tab[] = {
      {{3000, 2000, 1000}, 4991, 5009},
      {{4999}, 4999, 4999},  // below the cap: nothing is removed
      {{2500, 2500}, 4991, 5009},
      {{6000}, 5000, 5000},
  };
  for (auto& st : tab) {
    m_pclPlanner->__InitNiveaux(3);
    m_pclPlanner->SetCurrentLevel(1);
    for (unsigned int n : st.tabAvant) {
      CJoinInfo* R = m_pclPlanner->pclCreateJoinInfo(Ens({0, 1}));
      for (unsigned int i = 0; i < n; ++i) R->PushPath(m_pclPlanner->pclCreateJoinPath(R, jointure::kINTERNE, A, B));
      m_pclPlanner->clGetNiveau(1).AjouteFin(R);
    }
    m_pclPlanner->__LimitNumberOfPath();
    unsigned long nTotal = 0;
    for (unsigned int n : Chemins(1)) nTotal += n;
    EXPECT_GE(nTotal, st.nMin) << st.tabAvant.size();
    EXPECT_LE(nTotal, st.nMax) << st.tabAvant.size();
  }
}

TEST_F(JoinPlanifierTest, InternalFailuresOfTheSearchAre28000018WithTheirReference) {
  struct {
    CPlanificateurForce::eFORCE eForce;
    bool bJointureExterne;
    const char* pszAttendu;
  } tab[] = {
      {CPlanificateurForce::eSANS_JOINTURE, false, "28000018 IEVJ210SQL=18.1"},
      {CPlanificateurForce::eSANS_JOINTURE, true, "28000018 IEVJ210SQL=18.2"},
      {CPlanificateurForce::eSANS_CHEMIN, false, "28000018 IEVJ210SQL=18.3"},
  };
  for (auto& st : tab) {
    m_tabAlias.clear();
    m_clCommande.m_tabFrom.clear();
    Tables({10, 20});
    m_pclPlanner->m_eForce = st.eForce;
    if (st.bJointureExterne) {
      COutterJoinInfo* J = m_pclPlanner->clGetAllocateur().Create<COutterJoinInfo>();
      J->m_clMinLeft = Ens({0});
      J->m_clMinRight = Ens({1});
      J->m_eKind = jointure::kGAUCHE;
      m_pclPlanner->AddOutterJoinInfo(J);
    }
    const std::string s = Erreur();
    EXPECT_EQ(s.substr(0, strlen(st.pszAttendu)), st.pszAttendu) << s;
    if (st.eForce == CPlanificateurForce::eSANS_CHEMIN) EXPECT_NE(s.find("failed to find best path"), std::string::npos);
  }
}

// ---- Outer joins.

TEST_F(JoinPlanifierTest, MarkedComparisonsMakeOuterJoinsOnTheirTwoTables) {
  struct {
    const char* pszCas;
    int nCas;
    int nJointures;
    eOPTIONJOINTURE eKind;
    std::vector<int> tabGauche, tabDroite;
    int nConditions;
    const char* pszPlan;
  } tab[] = {
      {"a.x = b.y(+): a left join a -> b", 0, 1, jointure::kGAUCHE, {0}, {1}, 1, "((A L B) C)"},
      {"a.x(+) = b.y: b -> a", 1, 1, jointure::kGAUCHE, {1}, {0}, 1, "((B L A) C)"},
      {"both marked: a full join", 2, 1, jointure::kCOMPLETE, {0}, {1}, 1, "((A F B) C)"},
      {"two on one pair: one outer join", 3, 1, jointure::kGAUCHE, {0}, {1}, 2, "((A L B) C)"},
      {"a marked comparison over three tables: none", 4, 0, jointure::kINTERNE, {}, {}, 0, nullptr},
  };
  for (auto& st : tab) {
    m_tabAlias.clear();
    m_clCommande.m_tabFrom.clear();
    m_pclPlanner.reset();
    Tables({10, 20, 30});
    COpExpression* pcl = nullptr;
    switch (st.nCas) {
      case 0: pcl = Egal(0, L"VN", 1, L"VN", false, true); break;
      case 1: pcl = Egal(0, L"VN", 1, L"VN", true, false); break;
      case 2: pcl = Egal(0, L"VN", 1, L"VN", true, true); break;
      case 3: pcl = Et(Egal(0, L"VN", 1, L"VN", false, true), Egal(0, L"W", 1, L"W", false, true)); break;
      default: pcl = Noeud(op::kEGAL, Noeud(op::kPLUS, Colonne(0, L"VN"), Colonne(2, L"VN")), Colonne(1, L"VN", true));
    }
    Where(pcl);
    CPath* p = Plan();
    const auto& tabJ = m_pclPlanner->tabGetOutterJoinInfos();
    ASSERT_EQ(tabJ.nGetCount(), st.nJointures) << st.pszCas;
    if (st.nJointures == 0) continue;
    EXPECT_EQ(tabJ[0]->m_eKind, st.eKind) << st.pszCas;
    EXPECT_EQ(tabJ[0]->m_clMinLeft, Ens({st.tabGauche[0]})) << st.pszCas;
    EXPECT_EQ(tabJ[0]->m_clMinRight, Ens({st.tabDroite[0]})) << st.pszCas;
    EXPECT_EQ(tabJ[0]->nGetNbCondition(), st.nConditions) << st.pszCas;
    EXPECT_EQ(Texte(p), st.pszPlan) << st.pszCas;
  }
}

TEST_F(JoinPlanifierTest, ARightJoinIsPlannedAsTheMirroredLeftJoin) {
  Tables({10, 20});
  Jointure(0, 1, eJointureDroite, Egal(0, L"VN", 1, L"VN"));
  EXPECT_EQ(Texte(Plan()), "(B L A)");
  const auto& tabJ = m_pclPlanner->tabGetOutterJoinInfos();
  ASSERT_EQ(tabJ.nGetCount(), 1);
  EXPECT_EQ(tabJ[0]->m_clMinLeft, Ens({1}));
  EXPECT_EQ(tabJ[0]->m_clMinRight, Ens({0}));
  // The ON condition is the join's own: not pushed down, waiting for both.
  CRestriction* r = m_pclPlanner->pclGetFirstRestriction();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bPushedDown(), 0);
  EXPECT_EQ(r->clGetRequiredTables(), Ens({0, 1}));
}

TEST_F(JoinPlanifierTest, AWhereConditionOnTheNullableSideMakesTheJoinInner) {
  Tables({10, 20});
  Jointure(0, 1, eJointureGauche, Egal(0, L"VN", 1, L"VN"));
  Where(Cmp(1, L"K", 3));
  EXPECT_EQ(m_pclPlanner->tabGetOutterJoinInfos().nGetCount(), 0);
  Plan();
  EXPECT_EQ(m_pclPlanner->tabGetOutterJoinInfos().nGetCount(), 0);
  EXPECT_EQ(m_pclPlanner->pclGetTableInfo(1)->tabGetBaseRestrictions().nGetCount(), 1);
}

TEST_F(JoinPlanifierTest, OnConditionsOfALeftJoinStayTheJoinsOrFilterTheInnerSide) {
  // A LEFT JOIN B ON A.VN = B.VN AND A.K = 1 AND B.K = 2, then C joined to B.
  Tables({10, 20, 30});
  Jointure(0, 1, eJointureGauche, Et(Egal(0, L"VN", 1, L"VN"), Et(Cmp(0, L"K", 1), Cmp(1, L"K", 2))));
  // B.W = C.W OR C.K = 1 leaves B nullable: the join stays outer.
  Where(Ou(Egal(1, L"W", 2, L"W"), Cmp(2, L"K", 1)));
  Plan();
  ASSERT_EQ(m_pclPlanner->tabGetOutterJoinInfos().nGetCount(), 1);
  // B.K = 2 filters B; A.K = 1 stays with the join: it decides matches.
  EXPECT_EQ(m_pclPlanner->pclGetTableInfo(0)->tabGetBaseRestrictions().nGetCount(), 0);
  ASSERT_EQ(m_pclPlanner->pclGetTableInfo(1)->tabGetBaseRestrictions().nGetCount(), 1);
  EXPECT_EQ(m_pclPlanner->pclGetTableInfo(1)->tabGetBaseRestrictions()[0]->bPushedDown(), 1);
  int nPropres = 0;
  for (CRestriction* r = m_pclPlanner->pclGetFirstRestriction(); r != nullptr; r = r->m_pclSuivant) {
    if (r->bPushedDown()) continue;
    ++nPropres;
    EXPECT_EQ(r->clGetRequiredTables(), Ens({0, 1}));
  }
  EXPECT_EQ(nPropres, 2);
  // The WHERE condition on B waits for the left join.
  CRestriction* pclWhere = nullptr;
  for (CRestriction* r = m_pclPlanner->pclGetFirstRestriction(); r != nullptr; r = r->m_pclSuivant) {
    if (r->clGetClauseTables() == Ens({1, 2})) pclWhere = r;
  }
  ASSERT_NE(pclWhere, nullptr);
  EXPECT_EQ(pclWhere->bOuterJoinDelayed(), 1);
  EXPECT_EQ(pclWhere->clGetNullableTables(), Ens({1}));
  EXPECT_EQ(pclWhere->clGetRequiredTables(), Ens({0, 1, 2}));
}

TEST_F(JoinPlanifierTest, AnOuterJoinsInnerSideJoinsOthersOnlyAfterItsOuterSide) {
  // A LEFT JOIN B ON A.V = B.V, WHERE B.W = C.W OR C.K = 1 (B stays nullable).
  Tables({10, 20, 30});
  Jointure(0, 1, eJointureGauche, Egal(0, L"V", 1, L"V"));
  Where(Ou(Egal(1, L"W", 2, L"W"), Cmp(2, L"K", 1)));
  Plan();
  ASSERT_EQ(m_pclPlanner->tabGetOutterJoinInfos().nGetCount(), 1);
  CJoinInfoBase* A = m_pclPlanner->pclGetTableInfo(0);
  CJoinInfoBase* B = m_pclPlanner->pclGetTableInfo(1);
  CJoinInfoBase* C = m_pclPlanner->pclGetTableInfo(2);
  struct {
    const char* pszCas;
    CJoinInfoBase *R1, *R2;
    bool bLegal, bJointure, bInverse;
  } tab[] = {
      {"A then B: the left join", A, B, true, true, false},
      {"B then A: the left join, sides exchanged", B, A, true, true, true},
      {"A with C: inner", A, C, true, false, false},
      {"B with C before A: illegal", B, C, false, false, false},
  };
  for (auto& st : tab) {
    CDynamicBitSet T;
    T.Union(st.R1->clGetTables(), st.R2->clGetTables());
    COutterJoinInfo* pclJoin = nullptr;
    bool bInverse = false;
    EXPECT_EQ(m_pclPlanner->__bIsJoinLegal(st.R1, st.R2, T, &pclJoin, &bInverse), st.bLegal) << st.pszCas;
    if (!st.bLegal) continue;
    EXPECT_EQ(pclJoin != nullptr, st.bJointure) << st.pszCas;
    EXPECT_EQ(bInverse, st.bInverse) << st.pszCas;
  }
  // Of two tables only {A,B} is formed: A and C have nothing to join them
  // before B is there, B and C may not.
  CJoinPlanifier::CNiveau& clNiveau = m_pclPlanner->clGetNiveau(1);
  ASSERT_EQ(clNiveau.nGetNombre(), 1);
  EXPECT_EQ(clNiveau.pPremier()->clGetTables(), Ens({0, 1}));
}

// ---- Conjuncts.

TEST_F(JoinPlanifierTest, ConditionsSplitIntoOneConjunctPerTableSet) {
  Tables({10, 20, 30});
  CTermes tab;
  // (A.K=1 AND B.K=2) OR C.K=3 is (A.K=1 OR C.K=3) AND (B.K=2 OR C.K=3);
  // A.VN=1 AND A.W=2 stay one AND; A.K=5 joins them.
  COpExpression* e = Tient(Et(Ou(Et(Cmp(0, L"K", 1), Cmp(1, L"K", 2)), Cmp(2, L"K", 3)),
                              Et(Et(Cmp(0, L"VN", 1), Cmp(0, L"W", 2)), Cmp(0, L"K", 5))));
  m_pclPlanner->__SplitCondition(tab, e);
  ASSERT_EQ(tab.nGetNombre(), 3u);
  EXPECT_EQ(tab[0]->eGetOperateur(), op::kOU);
  EXPECT_EQ(clEnDynamique(tab[0]->stGetTables()), Ens({0, 2}));
  EXPECT_EQ(tab[1]->eGetOperateur(), op::kOU);
  EXPECT_EQ(clEnDynamique(tab[1]->stGetTables()), Ens({1, 2}));
  EXPECT_EQ(tab[2]->eGetOperateur(), op::kET);
  EXPECT_EQ(clEnDynamique(tab[2]->stGetTables()), Ens({0}));
}

TEST_F(JoinPlanifierTest, AConstantConditionWaitsForAllTablesUnlessBelowAnOuterJoin) {
  Tables({10, 20, 30});
  Where(LitBool(true));
  Jointure(0, 1, eJointureGauche, Et(Egal(0, L"VN", 1, L"VN"), LitBool(true)));
  Plan();
  std::vector<CDynamicBitSet> tabRequises;
  for (CRestriction* r = m_pclPlanner->pclGetFirstRestriction(); r != nullptr; r = r->m_pclSuivant) {
    if (r->bPseudoConstant()) tabRequises.push_back(r->clGetRequiredTables());
  }
  ASSERT_EQ(tabRequises.size(), 2u);
  EXPECT_EQ(tabRequises[0], Ens({0, 1}));  // the ON's: the outer join's scope
  EXPECT_EQ(tabRequises[1], Ens({0, 1, 2}));
}

TEST_F(JoinPlanifierTest, AWhereOfOneConditionIsPlacedAsItsSplitPlacesIt) {
  // Each WHERE placed at once (a condition alone) and through the split
  // into conjuncts: the same restrictions, in the same order, on the same
  // tables, the same outer joins and plan. A restriction is written
  // "expression: clause (its size) / required (its size) / nullable,
  // pushed down, delayed, pseudo-constant, OR across tables", the
  // expression "W" when it is the WHERE itself, else its operator.
  struct {
    const char* pszCas;
    int nCas;
    const char* pszWhere;  // the WHERE's restriction, as written
  } tab[] = {
      {"one table, A.K = 1", 0, "W: 0 (1) / 0 (1) / , 1 0 0 0"},
      {"three tables, B.K = 1", 1, "W: 1 (2) / 1 (2) / , 1 0 0 0"},
      {"a join's equality A.VN = C.VN", 2, "W: 0,2 (3) / 0,2 (3) / , 1 0 0 0"},
      {"a constant", 3, "W:  (0) / 0,1,2 (3) / , 1 0 1 0"},
      {"NOT A.K = 1", 4, "W: 0 (1) / 0 (1) / , 1 0 0 0"},
      {"A LEFT JOIN B, WHERE B.K IS NULL: delayed to the join", 5, "W: 1 (2) / 0,1 (2) / 1, 1 1 0 0"},
      {"A LEFT JOIN B, WHERE A.K = 1: on the outer side", 6, "W: 0 (1) / 0 (1) / , 1 0 0 0"},
      {"A, B LEFT JOIN C, WHERE C.W IS NULL", 7, "W: 2 (3) / 1,2 (3) / 2, 1 1 0 0"},
      {"a marked comparison A.VN = B.VN(+): through the split", 8, nullptr},
      {"an AND: through the split", 9, nullptr},
      {"an OR across tables: through the split", 10, nullptr},
  };
  const auto Ensemble = [](const CDynamicBitSet& cl) {
    CXYString<wchar_t> s;
    cl.ToString(s);
    const std::wstring w = s.pszGet() != nullptr ? s.pszGet() : L"";
    return std::string(w.begin(), w.end());
  };
  const auto Taille = [](const CDynamicBitSet& cl) { return " (" + std::to_string(cl.nGetSize()) + ")"; };
  for (auto& st : tab) {
    std::string tabTextes[2], tabWhere[2];
    for (int nRoute = 0; nRoute < 2; ++nRoute) {
      m_tabAlias.clear();
      m_clCommande.m_tabFrom.clear();
      m_pclPlanner.reset();
      Tables({10, 20, 30});
      const auto Nul = [this](int t, const wchar_t* pszItem) {
        COpExpression* pcl = Op(op::kNULL, Colonne(t, pszItem));
        pcl->AjouteTableColonne(pcl->pclGetOperande1());
        return pcl;
      };
      COpExpression* pclWhere = nullptr;
      switch (st.nCas) {
        case 0:
          m_tabAlias.clear();
          m_clCommande.m_tabFrom.clear();
          m_pclPlanner.reset();
          Tables({10});
          pclWhere = Cmp(0, L"K", 1);
          break;
        case 1: pclWhere = Cmp(1, L"K", 1); break;
        case 2: pclWhere = Egal(0, L"VN", 2, L"VN"); break;
        case 3: pclWhere = LitBool(true); break;
        case 4: {
          pclWhere = Op(op::kNON, Cmp(0, L"K", 1));
          pclWhere->AjouteTableColonne(pclWhere->pclGetOperande1());
          break;
        }
        case 5:
          Jointure(0, 1, eJointureGauche, Egal(0, L"VN", 1, L"VN"));
          pclWhere = Nul(1, L"K");
          break;
        case 6:
          Jointure(0, 1, eJointureGauche, Egal(0, L"VN", 1, L"VN"));
          pclWhere = Cmp(0, L"K", 1);
          break;
        case 7:
          Jointure(1, 2, eJointureGauche, Egal(1, L"VN", 2, L"VN"));
          pclWhere = Nul(2, L"W");
          break;
        case 8: pclWhere = Egal(0, L"VN", 1, L"VN", false, true); break;
        case 9: pclWhere = Et(Cmp(0, L"K", 1), Egal(0, L"VN", 1, L"VN")); break;
        default: pclWhere = Ou(Cmp(0, L"K", 1), Cmp(1, L"K", 2)); break;
      }
      Where(pclWhere);
      gbWhereSeulPlaceDirect = nRoute == 0;
      CPath* p = nullptr;
      try {
        p = Plan();
      } catch (...) {
        gbWhereSeulPlaceDirect = true;
        throw;
      }
      gbWhereSeulPlaceDirect = true;
      std::string& s = tabTextes[nRoute];
      for (CRestriction* r = m_pclPlanner->pclGetFirstRestriction(); r != nullptr; r = r->m_pclSuivant) {
        const std::string sR =
            (r->pclGetExpression() == pclWhere ? std::string("W") : std::to_string(r->pclGetExpression()->eGetOperateur())) +
            ": " + Ensemble(r->clGetClauseTables()) + Taille(r->clGetClauseTables()) + " / " +
            Ensemble(r->clGetRequiredTables()) + Taille(r->clGetRequiredTables()) + " / " +
            Ensemble(r->clGetNullableTables()) + ", " + std::to_string(r->bPushedDown()) + " " +
            std::to_string(r->bOuterJoinDelayed()) + " " + std::to_string(r->bPseudoConstant()) + " " +
            std::to_string(r->bOrAcrossTables());
        if (r->pclGetExpression() == pclWhere) tabWhere[nRoute] = sR;
        s += sR + "; ";
      }
      for (int t = 0; t < m_pclPlanner->nGetNbTable(); ++t) {
        CTableInfo* pcl = m_pclPlanner->pclGetTableInfo(t);
        s += "table " + std::to_string(t) + ": " + std::to_string(pcl->tabGetBaseRestrictions().nGetCount()) + " " +
             std::to_string(pcl->tabGetPending().nGetCount()) + "; ";
      }
      s += "outer joins " + std::to_string(m_pclPlanner->tabGetOutterJoinInfos().nGetCount()) + "; " + Texte(p);
    }
    EXPECT_EQ(tabTextes[0], tabTextes[1]) << st.pszCas;
    if (st.pszWhere != nullptr) {
      EXPECT_EQ(tabWhere[0], st.pszWhere) << st.pszCas << ": " << tabTextes[0];
    }
  }
}

// ---- OR expansion.

TEST_F(JoinPlanifierTest, AnOrAcrossTablesBecomesAUnionOfBranchesWhenTheyCostNoMore) {
  Tables({1000, 1000});
  // (A.K = 1 OR B.K = 2) AND A.VN = B.VN
  Where(Et(Ou(Cmp(0, L"K", 1), Cmp(1, L"K", 2)), Egal(0, L"VN", 1, L"VN")));
  CPath* p = Plan();
  ASSERT_EQ(m_pclPlanner->tabGetUnionInfos().nGetCount(), 1);
  EXPECT_EQ(m_pclPlanner->tabGetUnionInfos()[0]->m_bWithDirect, 1);
  EXPECT_EQ(m_pclPlanner->nGetNbTable(), 6);
  EXPECT_EQ(Texte(p), "U[(A' B') | (B'' A'')]");
  // The union costs no more than the direct join of A and B.
  CDynamicBitSet clAB = Ens({0, 1});
  CJoinInfoBase* pclDirect = nullptr;
  for (CJoinInfoBase* R = m_pclPlanner->clGetNiveau(1).pPremier(); R != nullptr; R = CJoinPlanifier::CNiveau::pSuivant(R))
    if (R->clGetTables() == clAB) pclDirect = R;
  ASSERT_NE(pclDirect, nullptr);
  EXPECT_LE(p->dGetCost(m_pclPlanner.get(), DBL_MAX, 0), pclDirect->pclGetBestPath(m_pclPlanner.get())->dGetCost(m_pclPlanner.get(), DBL_MAX, 0));
  // The second branch excludes the rows of the first: A.K <> 1 OR (A.K =
  // 1) IS NULL over the second copies (A'' is 3, B'' 5).
  int nNegations = 0;
  for (CRestriction* r = m_pclPlanner->pclGetFirstRestriction(); r != nullptr; r = r->m_pclSuivant) {
    const COpExpression* e = r->pclGetExpression();
    if (e->eGetOperateur() == op::kOU && e->pclGetOperande1()->eGetOperateur() == op::kDIFFERENT &&
        e->pclGetOperande2()->eGetOperateur() == op::kNULL && r->clGetRequiredTables().IsSubSet(Ens({3, 5})))
      ++nNegations;
  }
  EXPECT_EQ(nNegations, 1);
}

TEST_F(JoinPlanifierTest, OrsOnOneTableOrOfUnselectiveTermsAreNotExpanded) {
  struct {
    const char* pszCas;
    int nCas;
  } tab[] = {{"both terms on A", 0}, {"terms keeping everything", 1}};
  for (auto& st : tab) {
    m_tabAlias.clear();
    m_clCommande.m_tabFrom.clear();
    m_pclPlanner.reset();
    Tables({1000, 1000});
    if (st.nCas == 0) {
      Where(Et(Ou(Cmp(0, L"K", 1), Cmp(0, L"VN", 2)), Egal(0, L"VN", 1, L"VN")));
    } else {
      Where(Ou(Cmp(0, L"W", 1), Cmp(1, L"W", 2)));
    }
    CPath* p = Plan();
    EXPECT_EQ(m_pclPlanner->tabGetUnionInfos().nGetCount(), 0) << st.pszCas;
    EXPECT_EQ(m_pclPlanner->nGetNbTable(), 2) << st.pszCas;
    EXPECT_EQ(p->eGetGenre(), CPath::eJointure) << st.pszCas;
  }
}

// The tables' own copies are made at the first OR expanded, from the
// tables of the start: an OR that is not expanded before it, two ORs
// expanded one after the other (the second over the copies of the first),
// and none at all plan as when they were made before the walk.
TEST_F(JoinPlanifierTest, OrsExpandedAfterOthersOrNoneAtAllPlanWithTheTablesOfTheStart) {
  struct {
    const char* pszCas;
    int nCas;
    int nUnions;
    int nTables;
    const char* pszPlan;
  } tab[] = {{"an OR on A alone first", 0, 1, 6, "U[(A' B') | (B'' A'')]"},
             {"two ORs across the tables", 1, 1, 6, "U[(A' B') | (B'' A'')]"},
             {"no OR", 2, 0, 2, "(A B)"},
             {"three tables, the OR on the last two", 3, 1, 9, "U[((B' C') A') | ((C'' B'') A'')]"}};
  for (auto& st : tab) {
    m_tabAlias.clear();
    m_clCommande.m_tabFrom.clear();
    m_pclPlanner.reset();
    Tables(st.nCas == 3 ? std::vector<i64>{1000, 1000, 1000} : std::vector<i64>{1000, 1000});
    if (st.nCas == 0) {
      Where(Et(Ou(Cmp(0, L"K", 1), Cmp(0, L"VN", 2)),
               Et(Ou(Cmp(0, L"K", 1), Cmp(1, L"K", 2)), Egal(0, L"VN", 1, L"VN"))));
    } else if (st.nCas == 1) {
      Where(Et(Ou(Cmp(0, L"K", 1), Cmp(1, L"K", 2)),
               Et(Ou(Cmp(0, L"K", 3), Cmp(1, L"K", 5)), Egal(0, L"VN", 1, L"VN"))));
    } else if (st.nCas == 2) {
      Where(Et(Cmp(0, L"K", 1), Egal(0, L"VN", 1, L"VN")));
    } else {
      Where(Et(Egal(0, L"VN", 1, L"VN"), Et(Ou(Cmp(1, L"K", 1), Cmp(2, L"K", 2)), Egal(1, L"VN", 2, L"VN"))));
    }
    CPath* p = Plan();
    EXPECT_EQ(m_pclPlanner->tabGetUnionInfos().nGetCount(), st.nUnions) << st.pszCas;
    EXPECT_EQ(m_pclPlanner->nGetNbTable(), st.nTables) << st.pszCas;
    EXPECT_EQ(Texte(p), st.pszPlan) << st.pszCas;
  }
}

TEST_F(JoinPlanifierTest, ANativeDriverTableAlwaysTakesTheUnion) {
  Tables({1000, 1000});
  m_pclPlanner->m_nNative = 1;
  // Terms that keep everything: without the native table, no union.
  Where(Ou(Cmp(0, L"W", 1), Cmp(1, L"W", 2)));
  CPath* p = Plan();
  ASSERT_EQ(m_pclPlanner->tabGetUnionInfos().nGetCount(), 1);
  EXPECT_EQ(m_pclPlanner->tabGetUnionInfos()[0]->m_bWithDirect, 0);
  EXPECT_EQ(m_pclPlanner->nGetNbTable(), 4);
  EXPECT_EQ(p->eGetGenre(), CPath::eUnion);
  EXPECT_EQ(Texte(p).substr(0, 2), "U[");
  // The OR across the tables is gone: its terms and the negation took its
  // place, the negation an OR of one table (A.W <> 1 OR (A.W = 1) IS NULL).
  for (CRestriction* r = m_pclPlanner->pclGetFirstRestriction(); r != nullptr; r = r->m_pclSuivant) {
    const COpExpression* e = r->pclGetExpression();
    if (e->eGetOperateur() != op::kOU) continue;
    EXPECT_EQ(e->pclGetOperande1()->stGetTables(), e->pclGetOperande2()->stGetTables());
    EXPECT_EQ(e->pclGetOperande2()->eGetOperateur(), op::kNULL);
  }
}

// Products of large tables' counts pass the doubles' range: 17 tables of
// 4e18 records chained on an item without key cost more than DBL_MAX
// joined. Their plan is still one, of the largest finite cost below
// DBL_MAX (which says "impossible within the bound"), not internal error
// 18.3 for want of a best path.
TEST_F(JoinPlanifierTest, EstimatesPastTheRangeOfDoublesStillGiveAPlanOfEveryTable) {
  constexpr int kNB_TABLES = 17;
  Tables(std::vector<i64>(kNB_TABLES, 4'000'000'000'000'000'000LL));
  COpExpression* pcl = Egal(0, L"W", 1, L"W");
  for (int t = 1; t + 1 < kNB_TABLES; ++t) pcl = Et(pcl, Egal(t, L"W", t + 1, L"W"));
  Where(pcl);
  CPath* p = nullptr;
  try {
    p = Plan();
  } catch (const CXError& e) {
    const std::wstring s = e.pszGetDebugMessage();
    FAIL() << e.nGetUserErrorCode() << " " << std::string(s.begin(), s.end());
  }
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pclGetRelation()->clGetTables().nGetNbBit(), kNB_TABLES);
  const double dCost = p->dGetCost(m_pclPlanner.get(), DBL_MAX, 0);
  EXPECT_LT(dCost, DBL_MAX);
  EXPECT_GT(dCost, 1e300);
  EXPECT_LT(p->dGetRowsCache(), DBL_MAX);
}

TEST_F(JoinPlanifierTest, AnOrInsideTheNullableSideOfAnOuterJoinCopiesOnlyThatSide) {
  // A LEFT JOIN (B JOIN C ON B.VN = C.VN AND (B.K = 1 OR C.K = 2)) ON A.VN = B.VN
  Tables({1000, 1000, 1000});
  auto* pclBC = new CJointureParser(1, 2, eJointureInterne);
  pclBC->AjouteCondition(nullptr, Et(Egal(1, L"VN", 2, L"VN"), Ou(Cmp(1, L"K", 1), Cmp(2, L"K", 2))));
  auto* pcl = new CJointureParser(0, pclBC, eJointureGauche);
  pcl->dwAddRef();
  m_tabArbres.push_back(pcl);
  pcl->AjouteCondition(nullptr, Egal(0, L"VN", 1, L"VN"));
  m_pclPlanner->AjouteArbreJointure(pcl);
  Plan();
  ASSERT_EQ(m_pclPlanner->tabGetUnionInfos().nGetCount(), 1);
  EXPECT_EQ(m_pclPlanner->tabGetUnionInfos()[0]->m_clDirect, Ens({1, 2}));
  EXPECT_EQ(m_pclPlanner->nGetNbTable(), 7);
  // The outer join's null-supplying side names the copies too.
  EXPECT_EQ(m_pclPlanner->tabGetOutterJoinInfos()[0]->m_clMinRight, Ens({1, 2, 3, 4, 5, 6}));
}

// The thread's kept storage of an array: kept from an array that ends when
// none is kept and its room is at most 64 items, lent to a new array
// without storage only, and every array it refuses emptied as RemoveAll
// empties it.
TEST(GardeStockage, KeepsOneRoomOfAtMostSixtyFourItemsAndLendsItToAnArrayWithoutStorage) {
  using CTab = CXArraySingle<int*>;
  int n = 0;
  const auto Remplie = [&n](CTab& tab, i64 nItems) {
    for (i64 i = 0; i < nItems; ++i) *tab.GetAt(i) = &n;
  };
  struct STCas {
    i64 nItems;    // items of the array that ends (0: no storage)
    bool bGardee;  // its storage kept
  };
  // Rooms of 2 (1 and 2 items), 40, 61 (41 and 61 items), 92 (62 items)
  // and 209 items as the growth makes them.
  const STCas tabCas[] = {{0, false}, {1, true}, {2, true}, {40, true}, {41, true}, {61, true}, {62, false}, {200, false}};
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.nItems);
    CGardeStockage<int*> clGarde;
    CTab a;
    Remplie(a, c.nItems);
    int* const* pA = a.pGetData();
    const i64 nCapacite = a.nGetCapacity();
    clGarde.Reprend(a);
    EXPECT_EQ(a.nGetCount(), 0);
    EXPECT_EQ(a.nGetCapacity(), 0);
    EXPECT_EQ(a.pGetData(), nullptr);
    EXPECT_EQ(clGarde.pGetGarde(), c.bGardee ? pA : nullptr);
    // An array holding a storage of its own keeps it, the kept one stays.
    CTab b;
    Remplie(b, 1);
    int* const* pB = b.pGetData();
    clGarde.Prete(b);
    EXPECT_EQ(b.pGetData(), pB);
    EXPECT_EQ(clGarde.pGetGarde(), c.bGardee ? pA : nullptr);
    // A second array ending while one storage is kept is emptied.
    clGarde.Reprend(b);
    EXPECT_EQ(b.pGetData(), nullptr);
    EXPECT_EQ(clGarde.pGetGarde(), c.bGardee ? pA : pB);
    // The kept storage lent: every slot empty, the count 0, the room whole.
    CTab d;
    clGarde.Prete(d);
    EXPECT_EQ(clGarde.pGetGarde(), nullptr);
    EXPECT_EQ(d.pGetData(), c.bGardee ? pA : pB);
    EXPECT_EQ(d.nGetCount(), 0);
    EXPECT_EQ(d.nGetCapacity(), c.bGardee ? nCapacite : 2);
    for (i64 i = 0; i < d.nGetCapacity(); ++i) EXPECT_EQ(d[i], nullptr);
    Remplie(d, 3);
    EXPECT_EQ(d.nGetCount(), 3);
    for (i64 i = 0; i < 3; ++i) EXPECT_EQ(d[i], &n);
    // Nothing kept: an array without storage stays so.
    CTab e;
    clGarde.Prete(e);
    EXPECT_EQ(e.pGetData(), nullptr);
  }
}

}  // namespace
}  // namespace vj::test
