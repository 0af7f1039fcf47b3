// The cost-based planner's whole run over real local files of an engine
// context (the engine library loaded by the machine's library shop):
// T1(a unique key, b) and T2(c unique key, d), statements built by hand
// (FROM T1, T2; WHERE conditions, JOIN trees), planned, built and filtered
// by xRun; the result access read to the end through a materialised view,
// its rows counted (the data make every statement's count its own: T1.b
// 10, 20, 30 against T2.d 10, 10, 30, 40, 50) and, where it shows the
// fault, read.
#include "sql/optimizer/CJoinPlanifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpBetween.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpIn.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/optimizer/CJoinSelectivity.h"
#include "sql/optimizer/COptimizerTree.h"
#include "sql/optimizer/CTableInfo.h"
#include "sql/statements/CJointureParser.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/LignesEntieres.h"
#include "tests/support/MoteurParShop.h"

namespace vj::test {
namespace {

using VS = std::vector<std::string>;

// The shape of a path: a table's number, (outer inner) for a join, U for
// a union.
std::string sForme(const CPath* p) {
  switch (p->eGetGenre()) {
    case CPath::eTable:
      return std::to_string(p->pclGetRelation()->clGetTables().nGetSingleBitIndice());
    case CPath::eJointure: {
      const auto* pcl = static_cast<const CJoinPath*>(p);
      return "(" + sForme(pcl->pclGetLeft()) + " " + sForme(pcl->pclGetRight()) + ")";
    }
    default:
      return "U";
  }
}

const char* const kANALYSE_PLAN =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=5 taille=4\n"
    "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100\n"
    "rubrique T2 c id=21 type=5 taille=4 cle=1\n"
    "rubrique T2 d id=22 type=5 taille=4\n"
    "table T3 id=3 guid=G3 abr=T3 physique=t3 typebase=100\n"
    "rubrique T3 e id=31 type=5 taille=4 cle=1\n"
    "rubrique T3 f id=32 type=5 taille=4\n";

// A planner that takes a table for one of a native driver when asked, so
// that an OR across it and another is always planned as a union.
class CPlanificateurNatif : public CJoinPlanifier {
 public:
  using CJoinPlanifier::CJoinPlanifier;
  bool bUseAN(const CFixedBitSet<64u>& st) override { return m_nNatif >= 0 && st[m_nNatif]; }
  int m_nNatif = -1;
};

class JoinPlanifierFichiersTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_PLAN)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NE(m_piTM, nullptr);
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T1", {L"a", L"b"}, {{1, 10}, {2, 20}, {3, 30}}));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T2", {L"c", L"d"}, {{1, 10}, {2, 10}, {3, 30}, {4, 40}, {5, 50}}));
    m_clCommande.AjouteFrom(L"T1");
    m_clCommande.AjouteFrom(L"T2");
    m_clCommande.m_nTables = 2;
    m_clCommande.m_eType = 1;
    for (const wchar_t* psz : {L"a", L"b"}) m_clCommande.vnAjouteAccesQB(L"T1", psz, -1, false);
    for (const wchar_t* psz : {L"c", L"d"}) m_clCommande.vnAjouteAccesQB(L"T2", psz, -1, false);
    m_clCommande.m_nColonnes = 4;
    // What binding would learn of the items: 4-byte integers.
    for (int n = 0; n < 4; ++n)
      m_clCommande.vpclGetAccesQB(n)->SetInfo(8, 4, CAny(), -1, -1, CXYString<wchar_t>(), nullptr, nullptr);
    m_clTout.SetBitsInterval(0, 4);
  }
  void TearDown() override {
    for (CJointureParser* pcl : m_tabArbres) pcl->dwRelease();
    m_tabArbres.clear();
    m_piTM = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  void Ecrit(const wchar_t* pszTable, std::vector<const wchar_t*> tabItems, std::vector<std::vector<int>> tabLignes) {
    EcritLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabItems, tabLignes);
  }
  // Column a, b (T1), c, d (T2) or e, f (T3), marked "(+)" when asked.
  COpExpression* C(char cNom, bool bMarque = false) {
    const int n = cNom - 'a';
    const wchar_t szNom[2] = {static_cast<wchar_t>(cNom), 0};
    const wchar_t* tabTables[] = {L"T1", L"T2", L"T3"};
    auto* pclColonne = new CColonne(tabTables[n / 2], szNom, -1, nullptr, nullptr);
    if (bMarque) pclColonne->SetJointureExterne();
    auto* pcl = new COpColonne(pclColonne, &m_clCommande);
    pcl->AjouteTable(n / 2);
    pcl->AjouteColonne(n);
    return pcl;
  }
  // T3 joins the statement: FROM T1, T2, T3.
  void TroisTables() {
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T3", {L"e", L"f"}, {{1, 10}, {2, 30}, {3, 30}, {4, 60}}));
    m_clCommande.AjouteFrom(L"T3");
    m_clCommande.m_nTables = 3;
    for (const wchar_t* psz : {L"e", L"f"}) m_clCommande.vnAjouteAccesQB(L"T3", psz, -1, false);
    for (int n = 4; n < 6; ++n)
      m_clCommande.vpclGetAccesQB(n)->SetInfo(8, 4, CAny(), -1, -1, CXYString<wchar_t>(), nullptr, nullptr);
    m_clCommande.m_nColonnes = 6;
    for (int n = 4; n < 6; ++n)
      m_clCommande.vpclGetAccesQB(n)->SetInfo(8, 4, CAny(), -1, -1, CXYString<wchar_t>(), nullptr, nullptr);
    m_clTout.SetBitsInterval(0, 6);
  }
  COpExpression* N(eOPEXPRESSION e, COpExpression* a, COpExpression* b) {
    COpExpression* pcl = Op(e, a, b);
    pcl->AjouteTableColonne(a);
    pcl->AjouteTableColonne(b);
    return pcl;
  }
  COpExpression* Eq(COpExpression* a, COpExpression* b) { return N(op::kEGAL, a, b); }
  CJointureParser* Jointure(eOPTIONJOINTURE e, COpExpression* pclOn) {
    auto* pcl = new CJointureParser(0, 1, e);
    pcl->dwAddRef();
    pcl->AjouteCondition(nullptr, pclOn);
    m_tabArbres.push_back(pcl);
    return pcl;
  }
  // The rows of the planned statement read to the end; -1 on an error.
  int nLignes(COpExpression* pclWhere, CJointureParser* pclArbre, int nNatif = -1) {
    CPlanificateurNatif clPlanner(&m_clCommande, m_piTM);
    clPlanner.m_nNatif = nNatif;
    if (pclWhere != nullptr) clPlanner.SetWhere(Tient(pclWhere));
    clPlanner.AjouteArbreJointure(pclArbre);
    int n = 0;
    try {
      clPlanner.xRun(nullptr, ordre::kASCENDANT, nullptr, 0, nullptr);
      IDataAccess* pi = clPlanner.piGetResultat();
      if (pi == nullptr) return -1;
      CEnumInfoRubriqueLight clColonnes(m_clTout, &m_clCommande, jointure::kINTERNE);
      IDataAccess* piVue = m_piTM->xpiCreateSnapShotQuery(L"RESULTAT", pi, &clColonnes, 1);
      piVue->xHExecuteVue(nullptr);
      m_tabLignes.clear();
      piVue->xParseFirst(nullptr, 1);
      while (!piVue->bGetHEnDehors() && n < 100) {
        ++n;
        // The row as "a/b/c/d" ("-" for a null).
        std::string sLigne;
        for (int i = 0; i < 4; ++i) {
          IItemData* piItem = piVue->piGetItemDataIndice(i);
          CAny cl;
          if (piItem != nullptr) piItem->xGetValue(&cl, 0, 0);
          int nValeur = 0;
          if (i != 0) sLigne += "/";
          sLigne += piItem == nullptr || cl.bEstNull() || cl.nGetINT(&nValeur) >= 100 ? std::string("-")
                                                                                      : std::to_string(nValeur);
        }
        m_tabLignes.push_back(sLigne);
        piVue->xParseNext(nullptr, 1, 1);
      }
      std::sort(m_tabLignes.begin(), m_tabLignes.end());
      m_piTM->CloseDataAccess(piVue);
    } catch (const CXError& e) {
      const wchar_t* p1 = e.pszGetUserMessage();
      const wchar_t* p2 = e.pszGetDebugMessage();
      ADD_FAILURE() << std::string(p1, p1 + wcslen(p1)) << " | " << std::string(p2, p2 + wcslen(p2));
      return -1;
    }
    return n;
  }
  // The union descriptions the planning of the statement makes.
  int nUnions(COpExpression* pclWhere, int nNatif) {
    CPlanificateurNatif clPlanner(&m_clCommande, m_piTM);
    clPlanner.m_nNatif = nNatif;
    clPlanner.SetWhere(Tient(pclWhere));
    clPlanner.xpclPlanifie(0, nullptr);
    return static_cast<int>(clPlanner.tabGetUnionInfos().nGetCount());
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  CDynamicBitSet m_clTout;
  std::vector<CJointureParser*> m_tabArbres;
  VS m_tabLignes;  // the rows the last nLignes read, sorted
};

TEST_F(JoinPlanifierFichiersTest, JoinsOfTheWhereConditionAndOfJoinTrees) {
  struct {
    const char* pszCas;
    COpExpression* pclWhere;
    CJointureParser* pclArbre;
    int nAttendu;
  } tab[] = {
      {"WHERE b = d: 10 twice, 30", Eq(C('b'), C('d')), nullptr, 3},
      {"INNER JOIN", nullptr, Jointure(eJointureInterne, Eq(C('b'), C('d'))), 3},
      {"LEFT JOIN: and 20 alone", nullptr, Jointure(eJointureGauche, Eq(C('b'), C('d'))), 4},
      {"RIGHT JOIN, the mirrored left join: and 40, 50 alone", nullptr, Jointure(eJointureDroite, Eq(C('b'), C('d'))),
       5},
      {"FULL JOIN: both", nullptr, Jointure(eJointureComplete, Eq(C('b'), C('d'))), 6},
      {"a left join the WHERE condition on T2 makes inner", N(op::kEGAL, C('c'), Lit(3)),
       Jointure(eJointureGauche, Eq(C('b'), C('d'))), 1},
      {"b = d(+): a left join", Eq(C('b'), C('d', true)), nullptr, 4},
      {"b(+) = d: T2 left join T1", Eq(C('b', true), C('d')), nullptr, 5},
      {"a product with a = 2", N(op::kEGAL, C('a'), Lit(2)), nullptr, 5},
      {"a product", N(op::kDIFFERENT, C('a'), Lit(0)), nullptr, 15},
      // The inner side's ranges depend on the outer row's a: reset with it.
      {"a = 3 OR c = 99: a product the outer row decides", N(op::kOU, N(op::kEGAL, C('a'), Lit(3)),
                                                               N(op::kEGAL, C('c'), Lit(99))), nullptr, 5},
      {"a = 3 OR c = 1", N(op::kOU, N(op::kEGAL, C('a'), Lit(3)), N(op::kEGAL, C('c'), Lit(1))), nullptr, 7},
      {"a > 1 OR c > 3", N(op::kOU, N(op::kSUPERIEUR, C('a'), Lit(1)), N(op::kSUPERIEUR, C('c'), Lit(3))), nullptr,
       12},
  };
  for (auto& st : tab) EXPECT_EQ(nLignes(st.pclWhere, st.pclArbre), st.nAttendu) << st.pszCas;
}

TEST_F(JoinPlanifierFichiersTest, ARightJoinReturnsTheRowsOfTheMirroredLeftJoin) {
  const VS tabAttendu{"-/-/4/40", "-/-/5/50", "1/10/1/10", "1/10/2/10", "3/30/3/30"};
  EXPECT_EQ(nLignes(nullptr, Jointure(eJointureDroite, Eq(C('b'), C('d')))), 5);
  EXPECT_EQ(m_tabLignes, tabAttendu);
  auto* pcl = new CJointureParser(1, 0, eJointureGauche);
  pcl->dwAddRef();
  m_tabArbres.push_back(pcl);
  pcl->AjouteCondition(nullptr, Eq(C('b'), C('d')));
  EXPECT_EQ(nLignes(nullptr, pcl), 5);
  EXPECT_EQ(m_tabLignes, tabAttendu);
}

TEST_F(JoinPlanifierFichiersTest, ARowMatchingBothTermsOfAnOrComesOnceFromTheUnion) {
  // b = d AND (a = 1 OR c = 1): 1/10/1/10 matches both terms, 1/10/2/10
  // only the first.
  const auto Condition = [&] {
    return N(op::kET, Eq(C('b'), C('d')), N(op::kOU, N(op::kEGAL, C('a'), Lit(1)), N(op::kEGAL, C('c'), Lit(1))));
  };
  EXPECT_EQ(nUnions(Condition(), 1), 1);
  for (int nNatif : {-1, 1}) {
    EXPECT_EQ(nLignes(Condition(), nullptr, nNatif), 2) << nNatif;
    EXPECT_EQ(m_tabLignes, (VS{"1/10/1/10", "1/10/2/10"})) << nNatif;
  }
}

// Three tables, each statement against a nested loop over the data here.
TEST_F(JoinPlanifierFichiersTest, ThreeTablesGiveTheRowsOfANestedLoop) {
  ASSERT_NO_FATAL_FAILURE(TroisTables());
  const std::vector<std::array<int, 2>> T1{{1, 10}, {2, 20}, {3, 30}}, T2{{1, 10}, {2, 10}, {3, 30}, {4, 40}, {5, 50}},
      T3{{1, 10}, {2, 30}, {3, 30}, {4, 60}};
  // The rows of T1 x T2 x T3 the predicate keeps.
  const auto Boucle = [&](auto&& p) {
    int n = 0;
    for (const auto& x : T1)
      for (const auto& y : T2)
        for (const auto& z : T3) n += p(x, y, z) ? 1 : 0;
    return n;
  };
  // T1 LEFT JOIN T2 ON b = d, joined to T3 by the predicate on T1 and T3.
  const auto Gauche = [&](auto&& p) {
    int n = 0;
    for (const auto& x : T1)
      for (const auto& z : T3) {
        if (!p(x, z)) continue;
        int m = 0;
        for (const auto& y : T2) m += x[1] == y[1] ? 1 : 0;
        n += m == 0 ? 1 : m;
      }
    return n;
  };
  using R = const std::array<int, 2>&;
  struct {
    const char* pszCas;
    COpExpression* pclWhere;
    CJointureParser* pclArbre;
    int nNatif;
    int nAttendu;
  } tab[] = {
      {"chain b = d AND d = f", N(op::kET, Eq(C('b'), C('d')), Eq(C('d'), C('f'))), nullptr, -1,
       Boucle([](R x, R y, R z) { return x[1] == y[1] && y[1] == z[1]; })},
      {"star b = d AND b = f", N(op::kET, Eq(C('b'), C('d')), Eq(C('b'), C('f'))), nullptr, -1,
       Boucle([](R x, R y, R z) { return x[1] == y[1] && x[1] == z[1]; })},
      {"b = d with a product of T3 where e = 2", N(op::kET, Eq(C('b'), C('d')), N(op::kEGAL, C('e'), Lit(2))), nullptr,
       -1, Boucle([](R x, R y, R z) { return x[1] == y[1] && z[0] == 2; })},
      {"products with a = 1 AND c = 1", N(op::kET, N(op::kEGAL, C('a'), Lit(1)), N(op::kEGAL, C('c'), Lit(1))),
       nullptr, -1, Boucle([](R x, R y, R) { return x[0] == 1 && y[0] == 1; })},
      {"chain with (a = 1 OR e = 2), the union forced",
       N(op::kET, N(op::kET, Eq(C('b'), C('d')), Eq(C('d'), C('f'))),
         N(op::kOU, N(op::kEGAL, C('a'), Lit(3)), N(op::kEGAL, C('e'), Lit(1)))),
       nullptr, 2, Boucle([](R x, R y, R z) { return x[1] == y[1] && y[1] == z[1] && (x[0] == 3 || z[0] == 1); })},
      {"the same planned by cost",
       N(op::kET, N(op::kET, Eq(C('b'), C('d')), Eq(C('d'), C('f'))),
         N(op::kOU, N(op::kEGAL, C('a'), Lit(3)), N(op::kEGAL, C('e'), Lit(1)))),
       nullptr, -1, Boucle([](R x, R y, R z) { return x[1] == y[1] && y[1] == z[1] && (x[0] == 3 || z[0] == 1); })},
      {"chain with (a = 1 OR e = 2) by cost",
       N(op::kET, N(op::kET, Eq(C('b'), C('d')), Eq(C('d'), C('f'))),
         N(op::kOU, N(op::kEGAL, C('a'), Lit(1)), N(op::kEGAL, C('e'), Lit(2)))),
       nullptr, -1, Boucle([](R x, R y, R z) { return x[1] == y[1] && y[1] == z[1] && (x[0] == 1 || z[0] == 2); })},
      {"a = 1 OR e = 2 alone", N(op::kOU, N(op::kEGAL, C('a'), Lit(1)), N(op::kEGAL, C('e'), Lit(2))), nullptr, -1,
       Boucle([](R x, R, R z) { return x[0] == 1 || z[0] == 2; })},
      {"T1 LEFT JOIN T2 ON b = d, WHERE b = f", Eq(C('b'), C('f')), Jointure(eJointureGauche, Eq(C('b'), C('d'))), -1,
       Gauche([](R x, R z) { return x[1] == z[1]; })},
      {"b = d(+) AND b = f", N(op::kET, Eq(C('b'), C('d', true)), Eq(C('b'), C('f'))), nullptr, -1,
       Gauche([](R x, R z) { return x[1] == z[1]; })},
      {"b = d(+) AND a = e", N(op::kET, Eq(C('b'), C('d', true)), Eq(C('a'), C('e'))), nullptr, -1,
       Gauche([](R x, R z) { return x[0] == z[0]; })},
  };
  for (auto& st : tab) EXPECT_EQ(nLignes(st.pclWhere, st.pclArbre, st.nNatif), st.nAttendu) << st.pszCas;
}

// The plan of three tables chained, its cost and rows by hand (no
// statistics: the tables' base costs are their 3, 5 and 4 records). On the
// unique keys: T1 outer, T2 by c = a (one record of five for each: 3 + 3),
// T3 by e = c (one of four for each of the 3 rows: 9). On items without
// key, every inner side read whole: 5 x 3 + 3 = 18 for 15 rows, then
// 4 x 15 + 18 = 78 for 60, the cheapest of the orders the join clauses
// allow. Both kinds: 6 for 3 rows, then T3 whole for each, 18 for 12.
TEST_F(JoinPlanifierFichiersTest, AChainOfThreeTablesCostsItsNestedLoopsAsByHand) {
  ASSERT_NO_FATAL_FAILURE(TroisTables());
  struct {
    const char* pszCas;
    COpExpression* pclWhere;
    const char* pszPlan;
    double dCout, dLignes;
    int nLignes;
  } tab[] = {
      {"a = c AND c = e", N(op::kET, Eq(C('a'), C('c')), Eq(C('c'), C('e'))), "((0 1) 2)", 9, 3, 3},
      {"b = d AND d = f", N(op::kET, Eq(C('b'), C('d')), Eq(C('d'), C('f'))), "((0 1) 2)", 78, 60, 4},
      {"a = c AND d = f", N(op::kET, Eq(C('a'), C('c')), Eq(C('d'), C('f'))), "((0 1) 2)", 18, 12, 4},
  };
  for (auto& st : tab) {
    {
      CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
      clPlanner.SetWhere(Tient(st.pclWhere));
      CPath* p = clPlanner.xpclPlanifie(0, nullptr);
      ASSERT_NE(p, nullptr) << st.pszCas;
      EXPECT_EQ(sForme(p), st.pszPlan) << st.pszCas;
      EXPECT_DOUBLE_EQ(p->dGetCost(&clPlanner, DBL_MAX, 0), st.dCout) << st.pszCas;
      EXPECT_DOUBLE_EQ(p->dGetRowsCache(), st.dLignes) << st.pszCas;
    }
    EXPECT_EQ(nLignes(st.pclWhere, nullptr), st.nLignes) << st.pszCas;
  }
}

TEST_F(JoinPlanifierFichiersTest, NestedOuterJoinsGiveTheRowsOfANestedLoop) {
  ASSERT_NO_FATAL_FAILURE(TroisTables());
  const std::vector<std::array<int, 2>> T1{{1, 10}, {2, 20}, {3, 30}}, T2{{1, 10}, {2, 10}, {3, 30}, {4, 40}, {5, 50}},
      T3{{1, 10}, {2, 30}, {3, 30}, {4, 60}};
  const auto Tenu = [this](CJointureParser* pcl) {
    pcl->dwAddRef();
    m_tabArbres.push_back(pcl);
    return pcl;
  };
  // (T1 LEFT JOIN T2 ON b = d) LEFT JOIN T3 ON d = f
  int nChaine = 0;
  for (const auto& x : T1) {
    int nY = 0;
    for (const auto& y : T2) {
      if (x[1] != y[1]) continue;
      ++nY;
      int nZ = 0;
      for (const auto& z : T3) nZ += y[1] == z[1] ? 1 : 0;
      nChaine += nZ == 0 ? 1 : nZ;
    }
    if (nY == 0) ++nChaine;  // T2 and T3 null
  }
  auto* pclG = new CJointureParser(0, 1, eJointureGauche);
  pclG->AjouteCondition(nullptr, Eq(C('b'), C('d')));
  auto* pclChaine = Tenu(new CJointureParser(pclG, 2, eJointureGauche));
  pclChaine->AjouteCondition(nullptr, Eq(C('d'), C('f')));
  EXPECT_EQ(nLignes(nullptr, pclChaine), nChaine);
  // T1 LEFT JOIN (T2 JOIN T3 ON d = f) ON b = d: T2 and T3 joined first.
  int nImbrique = 0;
  for (const auto& x : T1) {
    int n = 0;
    for (const auto& y : T2)
      for (const auto& z : T3) n += y[1] == z[1] && x[1] == y[1] ? 1 : 0;
    nImbrique += n == 0 ? 1 : n;
  }
  auto* pclI = new CJointureParser(1, 2, eJointureInterne);
  pclI->AjouteCondition(nullptr, Eq(C('d'), C('f')));
  auto* pclImbrique = Tenu(new CJointureParser(0, pclI, eJointureGauche));
  pclImbrique->AjouteCondition(nullptr, Eq(C('b'), C('d')));
  EXPECT_EQ(nLignes(nullptr, pclImbrique), nImbrique);
  // (T1 LEFT JOIN T2 ON b = d) JOIN T3 ON d = f: the ON condition above
  // makes T2 non-null, and the left join inner.
  int nInterne = 0;
  for (const auto& x : T1)
    for (const auto& y : T2)
      for (const auto& z : T3) nInterne += x[1] == y[1] && y[1] == z[1] ? 1 : 0;
  auto* pclG2 = new CJointureParser(0, 1, eJointureGauche);
  pclG2->AjouteCondition(nullptr, Eq(C('b'), C('d')));
  auto* pclInterne = Tenu(new CJointureParser(pclG2, 2, eJointureInterne));
  pclInterne->AjouteCondition(nullptr, Eq(C('d'), C('f')));
  EXPECT_EQ(nLignes(nullptr, pclInterne), nInterne);
  EXPECT_NE(nChaine, nInterne);
}

TEST_F(JoinPlanifierFichiersTest, AStatementOfOneTableTakesThePlanTheSearchGivesIt) {
  // FROM T1 alone: each WHERE planned by the table's best path taken at
  // once and by the search's levels, then run. The same path and cost, the
  // same browse key set on the access and the same rows (a, in the order
  // read), as known.
  m_clCommande.m_nTables = 1;
  struct {
    const char* pszCas;
    int nCas;
    const char* pszAttendu;  // "key: rows"
  } tab[] = {
      {"a = 2", 0, "a: 2"},
      {"a > 1", 1, "a: 2 3"},
      {"a >= 1 AND a <= 2", 2, "a: 1 2"},
      {"b = 20 (no key)", 3, "a: 2"},
      {"a = 1 OR a = 3", 4, "a: 1 3"},
      {"NOT a = 2", 5, "a: 1 3"},
      {"a = 2 AND b = 20", 6, "a: 2"},
      {"a = 5 (no record)", 7, "a:"},
      {"no WHERE", 8, "a: 1 2 3"},
      {"b > a (two columns)", 9, "a: 1 2 3"},
  };
  for (auto& st : tab) {
    std::string tabTextes[2];
    for (int nRoute = 0; nRoute < 2; ++nRoute) {
      COpExpression* pclWhere = nullptr;
      switch (st.nCas) {
        case 0: pclWhere = Eq(C('a'), Lit(2)); break;
        case 1: pclWhere = N(op::kSUPERIEUR, C('a'), Lit(1)); break;
        case 2: pclWhere = N(op::kET, N(op::kSUP_EGAL, C('a'), Lit(1)), N(op::kINF_EGAL, C('a'), Lit(2))); break;
        case 3: pclWhere = Eq(C('b'), Lit(20)); break;
        case 4: pclWhere = N(op::kOU, Eq(C('a'), Lit(1)), Eq(C('a'), Lit(3))); break;
        case 5: {
          COpExpression* pclEgal = Eq(C('a'), Lit(2));
          pclWhere = Op(op::kNON, pclEgal);
          pclWhere->AjouteTableColonne(pclEgal);
          break;
        }
        case 6: pclWhere = N(op::kET, Eq(C('a'), Lit(2)), Eq(C('b'), Lit(20))); break;
        case 7: pclWhere = Eq(C('a'), Lit(5)); break;
        case 8: break;
        default: pclWhere = N(op::kSUPERIEUR, C('b'), C('a')); break;
      }
      if (pclWhere != nullptr) Tient(pclWhere);
      gbUneTableSansRecherche = nRoute == 0;
      std::string& s = tabTextes[nRoute];
      try {
        {
          CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
          clPlanner.SetWhere(pclWhere);
          CPath* p = clPlanner.xpclPlanifie(0, nullptr);
          s += sForme(p) + " " + std::to_string(p->dGetCost(&clPlanner, DBL_MAX, 0)) + "; ";
        }
        CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
        clPlanner.SetWhere(pclWhere);
        clPlanner.xRun(nullptr, ordre::kASCENDANT, nullptr, 0, nullptr);
        IDataAccess* pi = clPlanner.piGetResultat();
        ASSERT_NE(pi, nullptr) << st.pszCas;
        const wchar_t* pszCle = pi->pszGetQueryParseKey();
        std::string sLu = (pszCle != nullptr ? std::string(pszCle, pszCle + wcslen(pszCle)) : std::string("-")) + ":";
        int n = 0;
        for (pi->xParseFirst(nullptr, 1); !pi->bGetHEnDehors() && n < 10; pi->xParseNext(nullptr, 1, 1), ++n) {
          CAny cl;
          pi->piGetItemDataIndice(0)->xGetValue(&cl, 0, 0);
          int nValeur = 0;
          sLu += " " + (cl.nGetINT(&nValeur) < 100 ? std::to_string(nValeur) : std::string("?"));
        }
        s += sLu;
        EXPECT_EQ(sLu, st.pszAttendu) << st.pszCas << (nRoute == 0 ? ", taken at once" : ", by the search");
      } catch (const CXError& e) {
        gbUneTableSansRecherche = true;
        const wchar_t* p1 = e.pszGetUserMessage();
        ADD_FAILURE() << st.pszCas << ": " << std::string(p1, p1 + wcslen(p1));
      }
      gbUneTableSansRecherche = true;
    }
    EXPECT_EQ(tabTextes[0], tabTextes[1]) << st.pszCas;
  }
}

TEST_F(JoinPlanifierFichiersTest, AWhereStatementHandsItsTablesAndConditionToThePlanner) {
  struct {
    const char* pszCas;
    bool bDeuxTables;
    int nAttendu;
  } tab[] = {{"FROM T1, T2 WHERE T1.b = T2.d", true, 3}, {"FROM T1 WHERE T1.b > 15", false, 2}};
  for (auto& st : tab) {
    // Columns b (0) and d (1), numbered as the statement registers them.
    const auto Colonne = [](const wchar_t* pszTable, const wchar_t* pszNom, int nTable, int nNumero) {
      auto* pcl = new COpColonne(new CColonne(pszTable, pszNom, -1, nullptr, nullptr), nullptr);
      pcl->AjouteTable(nTable);
      pcl->AjouteColonne(nNumero);
      return pcl;
    };
    COpExpression* pclWhere = st.bDeuxTables ? N(op::kEGAL, Colonne(L"T1", L"b", 0, 0), Colonne(L"T2", L"d", 1, 1))
                                             : N(op::kSUPERIEUR, Colonne(L"T1", L"b", 0, 0), Lit(15));
    auto* pclCommande = new CCommandeSqlWhere(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1);
    pclCommande->dwAddRef();
    pclCommande->Where(pclWhere, nullptr);
    pclCommande->nAjouteTable(L"T1", nullptr, nullptr, nullptr);
    pclCommande->vnAjouteAccesQB(L"T1", L"b", -1, false);
    if (st.bDeuxTables) {
      pclCommande->nAjouteTable(L"T2", nullptr, nullptr, nullptr);
      pclCommande->vnAjouteAccesQB(L"T2", L"d", -1, false);
    }
    // What binding would learn of the items: 4-byte integers.
    for (int n = 0; n < pclCommande->vnGetNbColonne(); ++n)
      pclCommande->vpclGetAccesQB(n)->SetInfo(8, 4, CAny(), -1, -1, CXYString<wchar_t>(), nullptr, nullptr);
    int n = -1;
    try {
      IDataAccess* pi = pclCommande->_piCreeDataAccess(m_piTM, 0, nullptr, nullptr, ordre::kASCENDANT, nullptr);
      ASSERT_NE(pi, nullptr) << st.pszCas;
      n = 0;
      IDataAccess* piLu = pi;
      if (st.bDeuxTables) {
        CDynamicBitSet clColonnes;
        clColonnes.SetBitsInterval(0, 2);
        CEnumInfoRubriqueLight clEnum(clColonnes, pclCommande, jointure::kINTERNE);
        piLu = m_piTM->xpiCreateSnapShotQuery(L"RESULTAT", pi, &clEnum, 1);
        piLu->xHExecuteVue(nullptr);
      }
      for (piLu->xParseFirst(nullptr, 1); !piLu->bGetHEnDehors() && n < 100; piLu->xParseNext(nullptr, 1, 1)) ++n;
      if (piLu != pi) m_piTM->CloseDataAccess(piLu);
      pi->dwRelease();
    } catch (const CXError& e) {
      const wchar_t* p1 = e.pszGetUserMessage();
      ADD_FAILURE() << st.pszCas << ": " << std::string(p1, p1 + wcslen(p1));
    }
    EXPECT_EQ(n, st.nAttendu) << st.pszCas;
    pclCommande->vTerm(1);
    pclCommande->dwRelease();
  }
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

// The planner's costs over real files: P(id unique key, x key with
// duplicates, y) of 40 records, x = id % 5 (8 records for each of 0 to 4),
// y = id; Q(id unique key, a key with duplicates, z) of 40 records, a = id
// % 8. With or without the keys' statistics computed by the engine.
const char* const kANALYSE_COUTS =
    "analyse A generation=1\n"
    "table P id=1 guid=GP abr=P physique=p typebase=100\n"
    "rubrique P id id=11 type=5 taille=4 cle=1\n"
    "rubrique P x id=12 type=5 taille=4 cle=2\n"
    "rubrique P y id=13 type=5 taille=4\n"
    "table Q id=2 guid=GQ abr=Q physique=q typebase=100\n"
    "rubrique Q id id=21 type=5 taille=4 cle=1\n"
    "rubrique Q a id=22 type=5 taille=4 cle=2\n"
    "rubrique Q z id=23 type=5 taille=4\n";

class JoinPlanifierCoutsTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_COUTS)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NE(m_piTM, nullptr);
    std::vector<std::vector<int>> tabP, tabQ;
    for (int i = 1; i <= 40; ++i) {
      tabP.push_back({i, i <= 20 ? 1 : (i <= 24 ? 2 : 3), i});
      tabQ.push_back({i, i % 8, i});
    }
    ASSERT_NO_FATAL_FAILURE(EcritLignesEntieres(*m_pclMoteur, m_piTM, L"P", {L"id", L"x", L"y"}, tabP));
    ASSERT_NO_FATAL_FAILURE(EcritLignesEntieres(*m_pclMoteur, m_piTM, L"Q", {L"id", L"a", L"z"}, tabQ));
    m_clCommande.AjouteFrom(L"P");
    m_clCommande.AjouteFrom(L"Q");
    m_clCommande.m_nTables = 2;
    m_clCommande.m_eType = 1;
    for (const wchar_t* psz : {L"id", L"x", L"y"}) m_clCommande.vnAjouteAccesQB(L"P", psz, -1, false);
    for (const wchar_t* psz : {L"id", L"a", L"z"}) m_clCommande.vnAjouteAccesQB(L"Q", psz, -1, false);
    m_clCommande.m_nColonnes = 6;
    for (int n = 0; n < 6; ++n)
      m_clCommande.vpclGetAccesQB(n)->SetInfo(8, 4, CAny(), -1, -1, CXYString<wchar_t>(), nullptr, nullptr);
  }
  void TearDown() override {
    m_piTM = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  void Statistiques() {
    ASSERT_TRUE(m_pclMoteur->pi()->bHStatCalcule(L"P", L"*", 0));
    ASSERT_TRUE(m_pclMoteur->pi()->bHStatCalcule(L"Q", L"*", 0));
  }
  // P.id, P.x, P.y, Q.id, Q.a, Q.z as 0 to 5.
  COpExpression* C(int n) {
    const wchar_t* tabNoms[] = {L"id", L"x", L"y", L"id", L"a", L"z"};
    auto* pcl = new COpColonne(new CColonne(n < 3 ? L"P" : L"Q", tabNoms[n], -1, nullptr, nullptr), &m_clCommande);
    pcl->AjouteTable(n / 3);
    pcl->AjouteColonne(n);
    return pcl;
  }
  COpExpression* N(eOPEXPRESSION e, COpExpression* a, COpExpression* b) {
    COpExpression* pcl = Op(e, a, b);
    pcl->AjouteTableColonne(a);
    pcl->AjouteTableColonne(b);
    return pcl;
  }
  COpExpression* In(int c, std::vector<int> tab) {
    auto* pcl = new COpIn(C(c), 0, &m_clCommande);
    pcl->AjouteTableColonne(pcl->pclGetOperande1());
    for (int n : tab) pcl->AjouteValeur(Lit(n));
    return pcl;
  }
  COpExpression* Entre(int c, int a, int b) {
    auto* pcl = new COpBetween(C(c), Lit(a), Lit(b), 0);
    pcl->AjouteTableColonne(pcl->pclGetOperande1());
    return pcl;
  }
  // The base costs of P and Q once the statement is planned.
  std::pair<double, double> Couts(COpExpression* pclWhere) {
    CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
    if (pclWhere != nullptr) clPlanner.SetWhere(Tient(pclWhere));
    clPlanner.xpclPlanifie(0, nullptr);
    return {clPlanner.pclGetTableInfo(0)->dGetBaseCost(), clPlanner.pclGetTableInfo(1)->dGetBaseCost()};
  }
  double Selectivite(COpExpression* pcl) {
    CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
    clPlanner.xpclPlanifie(0, nullptr);
    Tient(pcl);
    return CJoinSelectivity::dClauseSelectivity(&clPlanner, pcl, clPlanner.stGetAllTables());
  }

  // The rows of the planned statement read to the end (at most 1,000); -1
  // on an error.
  int nLignes(COpExpression* pclWhere) {
    CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
    clPlanner.SetWhere(Tient(pclWhere));
    int n = 0;
    try {
      clPlanner.xRun(nullptr, ordre::kASCENDANT, nullptr, 0, nullptr);
      IDataAccess* pi = clPlanner.piGetResultat();
      if (pi == nullptr) return -1;
      CDynamicBitSet clTout;
      clTout.SetBitsInterval(0, 6);
      CEnumInfoRubriqueLight clColonnes(clTout, &m_clCommande, jointure::kINTERNE);
      IDataAccess* piVue = m_piTM->xpiCreateSnapShotQuery(L"RESULTAT", pi, &clColonnes, 1);
      piVue->xHExecuteVue(nullptr);
      for (piVue->xParseFirst(nullptr, 1); !piVue->bGetHEnDehors() && n < 1000; piVue->xParseNext(nullptr, 1, 1)) ++n;
      m_piTM->CloseDataAccess(piVue);
    } catch (const CXError& e) {
      const wchar_t* p1 = e.pszGetUserMessage();
      ADD_FAILURE() << std::string(p1, p1 + wcslen(p1));
      return -1;
    }
    return n;
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
};

// Each operator's fraction of P's records by x's statistics: the records
// of the values it keeps (the engine's tree estimates each count to one
// more record at most, a count less one where an excluded high side is
// taken off); none without statistics.
TEST_F(JoinPlanifierCoutsTest, TheRangeFractionOfAKeyCountsTheValuesItsOperatorKeeps) {
  const CAny cl1 = AnyEntier32(1), cl2 = AnyEntier32(2), cl3 = AnyEntier32(3);
  struct {
    const char* pszCas;
    eOPEXPRESSION e;
    const CAny* pclValeur;
    const CAny* pclHaut;  // the two-bound form when given
    int nExact;
  } tab[] = {
      {"x = 2", op::kEGAL, &cl2, nullptr, 4},   {"x > 1", op::kSUPERIEUR, &cl1, nullptr, 20},
      {"x >= 3", op::kSUP_EGAL, &cl3, nullptr, 16}, {"x < 3", op::kINFERIEUR, &cl3, nullptr, 24},
      {"x <= 1", op::kINF_EGAL, &cl1, nullptr, 20}, {"x ~= 2", op::kPRESQUE_EGAL, &cl2, nullptr, 4},
      {"x from 2 to 3", op::kBETWEEN, &cl2, &cl3, 20}, {"x from 1 to 1", op::kBETWEEN, &cl1, &cl1, 20},
  };
  for (int nStat = 0; nStat < 2; ++nStat) {
    if (nStat == 1) ASSERT_NO_FATAL_FAILURE(Statistiques());
    CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
    clPlanner.xpclPlanifie(0, nullptr);
    for (auto& st : tab) {
      double d = -2;
      const int n = st.e == op::kBETWEEN ? clPlanner.bGetStatRange(0, 1, st.pclValeur, st.pclHaut, d)
                                         : clPlanner.bGetStatRange(st.e, 0, 1, st.pclValeur, d);
      if (nStat == 0) {
        EXPECT_EQ(n, 0) << st.pszCas;
        continue;
      }
      ASSERT_EQ(n, 1) << st.pszCas;
      EXPECT_GE(d * 40, st.nExact - 1 - 1e-9) << st.pszCas;
      EXPECT_LE(d * 40, st.nExact + 1 + 1e-9) << st.pszCas;
    }
  }
}

// (P.x < 3 OR Q.id = 3) beside a join: worth a union when its two terms
// keep less than every row, which the statistics say (x < 3 keeps 24 of
// 40, Q.id = 3 one), and cheaper: P by x < 3 (23 records estimated), Q
// by its key for each (23 + 23), then Q by id = 3 (2) and P by its key for
// each (2 + 2): 50 for 25 rows, where the join reads 40 + 40. Without
// statistics the same union, dearer than the join: rows alike.
TEST_F(JoinPlanifierCoutsTest, AnOrOfAKeyRangeAndAKeyIsReadAsAUnionWhenTheStatisticsMakeItCheaper) {
  const auto Where = [&](int nJointure) {
    return N(op::kET, N(op::kEGAL, C(nJointure == 0 ? 0 : 1), C(nJointure == 0 ? 3 : 4)),
             N(op::kOU, N(op::kINFERIEUR, C(1), Lit(3)), N(op::kEGAL, C(3), Lit(3))));
  };
  struct {
    const char* pszCas;
    int nJointure;
    bool bStat;
    std::string sPlan;
    double dCout, dLignes;
    int nLignes;
  } tab[] = {
      {"P.id = Q.id, no statistics", 0, false, "U", 80, 40, 24},
      {"P.x = Q.a, no statistics", 1, false, "U", 440, 400, 136},
      {"P.id = Q.id", 0, true, "U", 50, 25, 24},
      {"P.x = Q.a", 1, true, "U", 500.0 / 3, 425.0 / 3, 136},
  };
  for (auto& st : tab) {
    if (st.bStat) ASSERT_NO_FATAL_FAILURE(Statistiques());
    {
      CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
      clPlanner.SetWhere(Tient(Where(st.nJointure)));
      CPath* p = clPlanner.xpclPlanifie(0, nullptr);
      ASSERT_NE(p, nullptr) << st.pszCas;
      EXPECT_EQ(clPlanner.tabGetUnionInfos().nGetCount(), 1) << st.pszCas;
      EXPECT_EQ(sForme(p), st.sPlan) << st.pszCas;
      EXPECT_DOUBLE_EQ(p->dGetCost(&clPlanner, DBL_MAX, 0), st.dCout) << st.pszCas;
      EXPECT_DOUBLE_EQ(p->dGetRowsCache(), st.dLignes) << st.pszCas;
    }
    EXPECT_EQ(nLignes(Where(st.nJointure)), st.nLignes) << st.pszCas;
  }
}


// A table of one restriction is counted through the condition its filter
// takes: the filter of P reads the very condition P's base cost was
// counted through (its binding and pre-filter made once), where that
// condition is the one the filter would make; a new one where it is not
// (two ranges walked for the count, the statistics option off). The rows
// are the nested loop's either way, and so are the costs.
TEST_F(JoinPlanifierCoutsTest, TheFilterOfATableOfOneRestrictionReadsTheConditionItsCostWasCountedThrough) {
  const auto Where = [&](int nCas) -> COpExpression* {
    COpExpression* pclJointure = N(op::kEGAL, C(0), C(3));
    switch (nCas) {
      case 0: return N(op::kET, pclJointure, N(op::kEGAL, C(1), Lit(2)));
      case 1: return N(op::kET, pclJointure, N(op::kINFERIEUR, C(2), Lit(10)));
      case 2: return N(op::kET, N(op::kET, pclJointure, N(op::kEGAL, C(1), Lit(2))), N(op::kSUPERIEUR, C(2), Lit(22)));
      default: return N(op::kET, pclJointure, N(op::kOU, N(op::kEGAL, C(1), Lit(2)), N(op::kEGAL, C(1), Lit(3))));
    }
  };
  struct {
    const char* pszCas;
    int nCas;
    bool bSansStat;
    bool bPartage;
    bool bPremiere;  // P read first, by the statistics
    int nLignes;
  } tab[] = {
      {"P.x = 2", 0, false, true, true, 4},
      {"P.y < 10 (no key)", 1, false, true, false, 9},
      {"P.x = 2 AND P.y > 22 (one restriction)", 2, false, true, true, 2},
      {"P.x = 2 OR P.x = 3 (two ranges)", 3, false, false, true, 20},
      {"P.x = 2 without statistics", 0, true, false, true, 4},
  };
  for (int nStat = 0; nStat < 2; ++nStat) {
    if (nStat == 1) ASSERT_NO_FATAL_FAILURE(Statistiques());
    for (auto& st : tab) {
      m_clCommande.m_stOptionsFiltre.bSansStat = st.bSansStat;
      CJoinPlanifier clPlanner(&m_clCommande, m_piTM);
      clPlanner.SetWhere(Tient(Where(st.nCas)));
      CPath* p = clPlanner.xpclPlanifie(0, nullptr);
      ASSERT_NE(p, nullptr) << st.pszCas;
      const CCondition* pclCout = clPlanner.pclGetTableInfo(0)->pclGetConditionFiltre();
      EXPECT_EQ(pclCout != nullptr, st.bPartage) << st.pszCas;
      CDynamicBitSet clTout;
      clTout.SetBitsInterval(0, 6);
      COptimizerTree* pclArbre = p->pclBuildExecTree(&clPlanner, m_piTM, &m_clCommande, nullptr, clTout, 0);
      ASSERT_NE(pclArbre, nullptr) << st.pszCas;
      try {
        pclArbre->BuildQuillbaseTree(&m_clCommande, m_piTM);
        pclArbre->BuildFilter(&m_clCommande, m_piTM, nullptr, ordre::kASCENDANT, nullptr);
      } catch (const CXError& e) {
        const wchar_t* p1 = e.pszGetUserMessage();
        ADD_FAILURE() << st.pszCas << ": " << std::string(p1, p1 + wcslen(p1));
      }
      const COptimizerSelection* pclP = nullptr;
      if (auto* pclJoin = dynamic_cast<COptimizerJoin*>(pclArbre)) {
        for (COptimizerTree* pcl : {pclJoin->pclGetLeft(), pclJoin->pclGetRight()})
          if (pcl->stGetTables()[0]) pclP = dynamic_cast<const COptimizerSelection*>(pcl);
      }
      ASSERT_NE(pclP, nullptr) << st.pszCas;
      ASSERT_NE(pclP->pclGetFilterCondition(), nullptr) << st.pszCas;
      // P read first has its restriction alone; read inside the join, the
      // join's condition beside it, on which it is set again each row.
      const bool bSeule = pclP->tabGetConditions().nGetCount() == 1;
      EXPECT_EQ(bSeule, nStat == 1 && st.bPremiere) << st.pszCas;
      EXPECT_EQ(pclP->pclGetFilterCondition() == pclCout, st.bPartage && bSeule) << st.pszCas;
      if (bSeule) EXPECT_NE(pclP->pclGetFilterCondition()->pclGetPreFilter(), nullptr) << st.pszCas;
      clPlanner.clGetAllocateur().Destroy(pclArbre);
      EXPECT_EQ(nLignes(Where(st.nCas)), st.nLignes) << st.pszCas;
    }
  }
  m_clCommande.m_stOptionsFiltre.bSansStat = false;
}

}  // namespace
}  // namespace vj::test
