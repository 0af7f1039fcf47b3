// The execution tree over real local files of an engine context (the
// engine library loaded by the machine's library shop): T1(a unique key,
// b) and T2(c, d), read through hand-built paths; the rows each tree
// returns, where the sort key goes, and the reset of a parameterised inner
// selection when the outer column changes.
#include "sql/optimizer/COptimizerTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/optimizer/CJoinInfo.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/CTableInfo.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/LignesEntieres.h"
#include "tests/support/MoteurParShop.h"
#include "util/strings/CTString.h"

namespace vj::test {
namespace {

const char* const kANALYSE =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=5 taille=4\n"
    "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100\n"
    "rubrique T2 c id=21 type=5 taille=4\n"
    "rubrique T2 d id=22 type=5 taille=4\n";

const char* const kANALYSE_DUAL =
    "analyse A generation=1\n"
    "table DUAL id=3 guid=G3 abr=DU physique=dual typebase=100\n"
    "rubrique DUAL x id=31 type=5 taille=4\n";


class OptimizerTreeTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NE(m_piTM, nullptr);
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T1", {L"a", L"b"}, {{1, 10}, {2, 20}, {3, 30}}));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T2", {L"c", L"d"}, {{1, 10}, {2, 10}, {3, 30}, {4, 40}}));
    m_clCommande.AjouteFrom(L"T1");
    m_clCommande.AjouteFrom(L"T2");
    m_clCommande.m_nTables = 2;
    // The engine's table accesses give no statistics: the plan is made
    // without them.
    m_clCommande.m_stOptionsFiltre.bSansStat = true;
    m_clCommande.m_eType = 1;
    for (const wchar_t* psz : {L"a", L"b"}) m_clCommande.vnAjouteAccesQB(L"T1", psz, -1, false);
    for (const wchar_t* psz : {L"c", L"d"}) m_clCommande.vnAjouteAccesQB(L"T2", psz, -1, false);
    m_clCommande.m_nColonnes = 4;
    // What the binding learns of each column: 4-byte integers (engine type
    // 5), so that a snapshot of a node's rows has items of their type.
    for (int i = 0; i < 4; ++i)
      m_clCommande.vpclGetAccesQB(i)->SetInfo(5, 4, AnyEntier32(0), 32, 6, CXYString<wchar_t>(), nullptr, nullptr);
    m_clTout.SetBitsInterval(0, 4);
    m_pclPlanner = std::make_unique<CJoinPlanifier>(&m_clCommande, m_piTM);
  }
  void TearDown() override {
    if (m_pclArbre != nullptr) m_pclPlanner->clGetAllocateur().Destroy(m_pclArbre);
    m_pclArbre = nullptr;
    m_pclPlanner.reset();
    m_piTM = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  // Records written through a data access of the table.
  void Ecrit(const wchar_t* pszTable, std::vector<const wchar_t*> tabItems, std::vector<std::vector<int>> tabLignes) {
    EcritLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabItems, tabLignes);
  }
  // The information of both tables.
  void Tables() {
    for (int t = 0; t < 2; ++t) m_tabInfos.push_back(m_pclPlanner->xpclInitTable(t, 0, nullptr));
  }
  COpExpression* Colonne(const wchar_t* pszTable, const wchar_t* psz) {
    const int t = std::wstring(pszTable) == L"T1" ? 0 : 1;
    auto* pcl = new COpColonne(new CColonne(pszTable, psz, -1, nullptr, nullptr), &m_clCommande);
    pcl->AjouteTable(t);
    pcl->AjouteColonne(m_clCommande.vnAjouteAccesQB(pszTable, psz, -1, false));
    return pcl;
  }
  COpExpression* Noeud(eOPEXPRESSION e, COpExpression* a, COpExpression* b) {
    COpExpression* pcl = Op(e, a, b);
    pcl->AjouteTableColonne(a);
    pcl->AjouteTableColonne(b);
    return Tient(pcl);
  }
  CRestriction* Restriction(COpExpression* pcl, signed char bPushedDown = 1) {
    CDynamicBitSet clVide;
    return CRestriction::pclMakeRestrictInfo(m_pclPlanner.get(), pcl, bPushedDown, 0, 0, clVide, clVide, 0);
  }
  COptimizerSelection* Selection(int t, signed char bDuplicate = 0) {
    auto* pcl = m_pclPlanner->clGetAllocateur().Create<COptimizerSelection>(
        m_pclPlanner->clGetAllocateur(), m_tabInfos[static_cast<std::size_t>(t)]->piGetDataAccess(), bDuplicate);
    return pcl;
  }
  // The join condition T1.b = T2.d (an ON condition: not pushed down),
  // waiting in both tables for the join of both.
  CRestriction* Jointure() {
    CRestriction* pcl = Restriction(Noeud(op::kEGAL, Colonne(L"T1", L"b"), Colonne(L"T2", L"d")), 0);
    for (CTableInfo* pclInfo : m_tabInfos) Ajoute(pclInfo->tabGetPending(), pcl);
    return pcl;
  }
  CJoinInfo* Les2() {
    CDynamicBitSet cl;
    cl.SetBitsInterval(0, 2);
    return m_pclPlanner->pclCreateJoinInfo(cl);
  }
  // The tree of the path, destroyed with the test.
  COptimizerTree* Arbre(CPath* p) {
    m_pclArbre = p->pclBuildExecTree(m_pclPlanner.get(), m_piTM, &m_clCommande, nullptr, m_clTout, 0);
    return m_pclArbre;
  }
  CPath* Chemin(int t) { return m_tabInfos[static_cast<std::size_t>(t)]->pclGetOwnPath(); }
  // Builds and filters the tree, then reads every row of the root as the
  // values of its columns, "1/10" and so on.
  std::vector<std::string> Lignes(COptimizerTree* pcl, const wchar_t* pszTri = nullptr, signed char* pbTri = nullptr) {
    try {
      return __Lignes(pcl, pszTri, pbTri);
    } catch (const CXError& e) {
      const wchar_t* p1 = e.pszGetUserMessage();
      const wchar_t* p2 = e.pszGetDebugMessage();
      ADD_FAILURE() << std::string(p1, p1 + wcslen(p1)) << " | " << std::string(p2, p2 + wcslen(p2));
      return {};
    }
  }
  std::vector<std::string> __Lignes(COptimizerTree* pcl, const wchar_t* pszTri, signed char* pbTri) {
    m_pclArbre = pcl;
    pcl->BuildQuillbaseTree(&m_clCommande, m_piTM);
    CTString sTri;
    if (pszTri != nullptr) sTri.Set(pszTri);
    pcl->BuildFilter(&m_clCommande, m_piTM, pszTri != nullptr ? &sTri : nullptr, ordre::kASCENDANT, pbTri);
    IDataAccess* pi = pcl->piGetDataAccess();
    // A query node is read through a snapshot of its rows.
    IDataAccess* piVue = nullptr;
    if (dynamic_cast<COptimizerSelection*>(pcl) == nullptr) {
      CEnumInfoRubriqueLight clColonnes(pcl->clGetColonnes(), &m_clCommande, jointure::kINTERNE);
      piVue = m_piTM->xpiCreateSnapShotQuery(L"RESULTAT", pi, &clColonnes, m_nModeVue);
      piVue->xHExecuteVue(nullptr);
      pi = piVue;
    }
    std::vector<std::string> tab;
    pi->xParseFirst(nullptr, 1);
    while (!pi->bGetHEnDehors() && tab.size() < 50) {
      std::string s;
      // A selection by its item names, a snapshot in its column order.
      for (std::size_t i = 0; i < m_tabNoms.size(); ++i) {
        IItemData* piItem =
            piVue != nullptr ? pi->piGetItemDataIndice(static_cast<int>(i)) : pi->piGetItemData(m_tabNoms[i]);
        if (piItem == nullptr) continue;
        CAny cl;
        piItem->xGetValue(&cl, 0, 0);
        int n = 0;
        if (!s.empty()) s += "/";
        s += cl.bEstNull() || cl.nGetINT(&n) >= 100 ? std::string("-") : std::to_string(n);
      }
      tab.push_back(s);
      pi->xParseNext(nullptr, 1, 1);
    }
    std::sort(tab.begin(), tab.end());
    if (piVue != nullptr) m_piTM->CloseDataAccess(piVue);
    return tab;
  }
  using V = std::vector<std::string>;

  // A union of T1 (b < 15) and of its copy for the second branch (table
  // 2, b > 25), read through a snapshot of that mode.
  void UnionDeDeuxBranches(int nModeVue) {
    m_nModeVue = nModeVue;
    Tables();
    // T1 and its copy for the second branch (table 2), each with its own
    // condition.
    CTableInfo* pclCopie = m_pclPlanner->pclAddDuplicateTable(2, 0);
    ASSERT_NE(pclCopie, nullptr);
    Ajoute(m_tabInfos[0]->tabGetBaseRestrictions(),
           Restriction(Noeud(op::kINFERIEUR, Colonne(L"T1", L"b"), Lit(15))));
    Ajoute(pclCopie->tabGetBaseRestrictions(), Restriction(Noeud(op::kSUPERIEUR, Colonne(L"T1", L"b"), Lit(25))));
    // (No base costs: the engine's table accesses count no records; both
    // branches cost the same and the union is built.)
    CPathList cl1{Chemin(0), Chemin(0)}, cl2{pclCopie->pclGetOwnPath(), pclCopie->pclGetOwnPath()};
    CDynamicBitSet clTables;
    clTables.SetBit(0);
    clTables.SetBit(2);
    CUnionPath* U = m_pclPlanner->pclCreateUnionPath(m_pclPlanner->pclCreateJoinInfo(clTables), nullptr, cl1, cl2);
    COptimizerTree* pcl = nullptr;
    try {
      pcl = Arbre(U);
    } catch (const CXError& e) {
      const wchar_t* p1 = e.pszGetUserMessage();
      const wchar_t* p2 = e.pszGetDebugMessage();
      FAIL() << std::string(p1, p1 + wcslen(p1)) << " | " << std::string(p2, p2 + wcslen(p2));
    }
    auto* pclUnion = dynamic_cast<COptimizerUnion*>(pcl);
    ASSERT_NE(pclUnion, nullptr);
    signed char bTri = 0;
    EXPECT_EQ(Lignes(pcl, L"a", &bTri), (V{"1/10", "3/30"}));
    EXPECT_EQ(bTri, 1);
    // The second branch reads a second access of T1.
    EXPECT_EQ(pclUnion->pclGetLeft()->piGetDataAccess(), m_tabInfos[0]->piGetDataAccess());
    EXPECT_NE(pclUnion->pclGetRight()->piGetDataAccess(), m_tabInfos[0]->piGetDataAccess());
    EXPECT_TRUE(pclUnion->pclGetRight()->bDuplicate());
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  std::unique_ptr<CJoinPlanifier> m_pclPlanner;
  std::vector<CTableInfo*> m_tabInfos;  // the planner's
  COptimizerTree* m_pclArbre = nullptr;
  int m_nModeVue = 1;  // the snapshot's: 0 keeps each row's way back to its leaves' records
  CDynamicBitSet m_clTout;
  std::vector<const wchar_t*> m_tabNoms{L"a", L"b", L"c", L"d"};  // the columns read, in order
};

TEST_F(OptimizerTreeTest, ASelectionWithoutConditionReadsEveryRowInTheDefaultOrder) {
  Tables();
  COptimizerTree* pcl = Arbre(Chemin(0));
  EXPECT_EQ(Lignes(pcl), (V{"1/10", "2/20", "3/30"}));
  EXPECT_STREQ(pcl->piGetDataAccess()->pszGetQueryParseKey(), L"a");
}

TEST_F(OptimizerTreeTest, ASelectionReturnsTheRowsOfItsCondition) {
  Tables();
  Ajoute(m_tabInfos[0]->tabGetBaseRestrictions(), Restriction(Noeud(op::kSUPERIEUR, Colonne(L"T1", L"b"), Lit(10))));
  auto* pcl = dynamic_cast<COptimizerSelection*>(Arbre(Chemin(0)));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Lignes(pcl), (V{"2/20", "3/30"}));
  ASSERT_NE(pcl->pclGetFilterCondition(), nullptr);
  EXPECT_FALSE(pcl->pclGetFilterCondition()->vbIsJointure());
}

TEST_F(OptimizerTreeTest, AnEqualityJoinReadsTheInnerSideAgainForEveryOuterRow) {
  Tables();
  Jointure();
  COptimizerTree* pcl = Arbre(m_pclPlanner->pclCreateJoinPath(Les2(), jointure::kINTERNE, Chemin(0), Chemin(1)));
  auto* pclJoin = dynamic_cast<COptimizerJoin*>(pcl);
  ASSERT_NE(pclJoin, nullptr);
  // 10 twice, 30 once, each row with the values of both sides.
  EXPECT_EQ(Lignes(pcl), (V{"1/10/1/10", "1/10/2/10", "3/30/3/30"}));
  // The inner selection is parameterised by the outer row; the join has no
  // filter of its own.
  auto* pclInterne = dynamic_cast<COptimizerSelection*>(pclJoin->pclGetRight());
  ASSERT_NE(pclInterne, nullptr);
  ASSERT_NE(pclInterne->pclGetFilterCondition(), nullptr);
  EXPECT_TRUE(pclInterne->pclGetFilterCondition()->vbIsJointure());
  EXPECT_EQ(pclJoin->tabGetConditions().nGetCount(), 0);
  // Reset for each outer row, the inner side gives that row's matches.
  IDataAccess* piExterne = pclJoin->pclGetLeft()->piGetDataAccess();
  IDataAccess* piInterne = pclInterne->piGetDataAccess();
  IItemData* piB = piExterne->piGetItemData(L"b");
  IItemData* piC = piInterne->piGetItemData(L"c");
  std::vector<std::string> tab;
  piExterne->xParseFirst(nullptr, 1);
  while (!piExterne->bGetHEnDehors() && tab.size() < 10) {
    CAny clB;
    piB->xGetValue(&clB, 0, 0);
    int n = 0;
    clB.nGetINT(&n);
    std::string s = std::to_string(n) + ":";
    piInterne->vxResetFilter(true);
    piInterne->xParseFirst(nullptr, 1);
    while (!piInterne->bGetHEnDehors() && s.size() < 40) {
      CAny clC;
      piC->xGetValue(&clC, 0, 0);
      int m = 0;
      clC.nGetINT(&m);
      s += " " + std::to_string(m);
      piInterne->xParseNext(nullptr, 1, 1);
    }
    tab.push_back(s);
    piExterne->xParseNext(nullptr, 1, 1);
  }
  EXPECT_EQ(tab, (V{"10: 1 2", "20:", "30: 3"}));
  // Read again without a reset, the inner side gives the same rows.
  std::string s;
  piExterne->xParseFirst(nullptr, 1);
  piInterne->vxResetFilter(true);
  for (int nFois = 0; nFois < 2; ++nFois) {
    piInterne->xParseFirst(nullptr, 1);
    while (!piInterne->bGetHEnDehors() && s.size() < 40) {
      s += "x";
      piInterne->xParseNext(nullptr, 1, 1);
    }
    s += "|";
  }
  EXPECT_EQ(s, "xx|xx|");
}

TEST_F(OptimizerTreeTest, ALeftJoinKeepsTheOuterRowsWithoutMatch) {
  Tables();
  Jointure();
  const V tabInterne{"1/10/1/10", "1/10/2/10", "3/30/3/30"};
  const V tabGauche{"1/10/1/10", "1/10/2/10", "2/20/-/-", "3/30/3/30"};
  struct {
    eOPTIONJOINTURE eKind;
    int nGauche, nDroite;
    V tabLignes;
  } tab[] = {{jointure::kGAUCHE, 0, 1, tabGauche},
             {jointure::kINTERNE, 0, 1, tabInterne},
             {jointure::kCARTESIEN, 0, 1, tabInterne}};
  for (auto& st : tab) {
    COptimizerTree* pcl =
        Arbre(m_pclPlanner->pclCreateJoinPath(Les2(), st.eKind, Chemin(st.nGauche), Chemin(st.nDroite)));
    EXPECT_EQ(Lignes(pcl), st.tabLignes) << st.eKind;
    m_pclPlanner->clGetAllocateur().Destroy(m_pclArbre);
    m_pclArbre = nullptr;
  }
}

TEST_F(OptimizerTreeTest, AFullJoinIsTheLeftJoinAndTheAntiSemiJoinOverSecondAccesses) {
  Tables();
  Jointure();
  COptimizerTree* pcl = Arbre(m_pclPlanner->pclCreateJoinPath(Les2(), jointure::kCOMPLETE, Chemin(0), Chemin(1)));
  auto* pclUnion = dynamic_cast<COptimizerUnion*>(pcl);
  ASSERT_NE(pclUnion, nullptr);
  auto* pclGauche = dynamic_cast<COptimizerJoin*>(pclUnion->pclGetLeft());
  auto* pclAnti = dynamic_cast<COptimizerJoin*>(pclUnion->pclGetRight());
  ASSERT_NE(pclGauche, nullptr);
  ASSERT_NE(pclAnti, nullptr);
  EXPECT_EQ(pclGauche->eGetKind(), jointure::kGAUCHE);
  EXPECT_EQ(pclAnti->eGetKind(), jointure::kANTI_SEMI);
  EXPECT_EQ(pclGauche->pclGetLeft()->piGetDataAccess(), m_tabInfos[0]->piGetDataAccess());
  EXPECT_NE(pclAnti->pclGetLeft()->piGetDataAccess(), m_tabInfos[1]->piGetDataAccess());
  EXPECT_NE(pclAnti->pclGetRight()->piGetDataAccess(), m_tabInfos[0]->piGetDataAccess());
  EXPECT_TRUE(pclAnti->pclGetLeft()->bDuplicate());
  EXPECT_TRUE(pclAnti->pclGetRight()->bDuplicate());
  EXPECT_EQ(pclUnion->stGetTables().nGetNbBit(), 2);
  // 10 with its two partners, 20 alone, 30 with its one, and T2's 40 alone.
  EXPECT_EQ(Lignes(pcl), (V{"-/-/4/40", "1/10/1/10", "1/10/2/10", "2/20/-/-", "3/30/3/30"}));
}

TEST_F(OptimizerTreeTest, AUnionOfTwoBranchesReadsBothAndReportsThatASortIsStillNeeded) {
  UnionDeDeuxBranches(1);
}

TEST_F(OptimizerTreeTest, AUnionOfTwoBranchesKeepsItsRowsWithTheWayBackToTheirBranch) {
  UnionDeDeuxBranches(0);
}

TEST_F(OptimizerTreeTest, ASnapshotKeepingTheWayBackToTheLeavesGivesTheSameRows) {
  Tables();
  Jointure();
  m_nModeVue = 0;
  struct {
    eOPTIONJOINTURE eKind;
    V tabLignes;
  } tab[] = {{jointure::kCOMPLETE, {"-/-/4/40", "1/10/1/10", "1/10/2/10", "2/20/-/-", "3/30/3/30"}},
             {jointure::kINTERNE, {"1/10/1/10", "1/10/2/10", "3/30/3/30"}},
             {jointure::kGAUCHE, {"1/10/1/10", "1/10/2/10", "2/20/-/-", "3/30/3/30"}}};
  for (auto& st : tab) {
    COptimizerTree* pcl = Arbre(m_pclPlanner->pclCreateJoinPath(Les2(), st.eKind, Chemin(0), Chemin(1)));
    EXPECT_EQ(Lignes(pcl), st.tabLignes) << st.eKind;
    m_pclPlanner->clGetAllocateur().Destroy(m_pclArbre);
    m_pclArbre = nullptr;
  }
}

TEST_F(OptimizerTreeTest, ASortKeyReachesOnlyTheLeftInputAndKind4ReachesTheEngineAsInner) {
  Tables();
  COptimizerTree* pcl = Arbre(m_pclPlanner->pclCreateJoinPath(Les2(), jointure::kCARTESIEN, Chemin(0), Chemin(1)));
  auto* pclJoin = dynamic_cast<COptimizerJoin*>(pcl);
  ASSERT_NE(pclJoin, nullptr);
  EXPECT_EQ(pclJoin->eGetKind(), jointure::kINTERNE);
  CEnumInfoRubriqueLight clEnum(pclJoin->clGetColonnes(), &m_clCommande, pclJoin->eGetKind());
  EXPECT_EQ(clEnum.eGetOptionJointure(), 0);
  signed char bTri = 0;
  V tabProduit;
  for (const char* pszT1 : {"1/10", "2/20", "3/30"})
    for (const char* pszT2 : {"1/10", "2/10", "3/30", "4/40"})
      tabProduit.push_back(std::string(pszT1) + "/" + pszT2);
  EXPECT_EQ(Lignes(pcl, L"b", &bTri), tabProduit);
  EXPECT_STREQ(pclJoin->pclGetLeft()->piGetDataAccess()->pszGetQueryParseKey(), L"b");
  const wchar_t* pszDroite = pclJoin->pclGetRight()->piGetDataAccess()->pszGetQueryParseKey();
  EXPECT_TRUE(pszDroite == nullptr || std::wstring(pszDroite) != L"b");
  EXPECT_EQ(bTri, 0);
}

TEST_F(OptimizerTreeTest, TheLightEnumeratorGivesTheNodesColumnsInOrder) {
  CDynamicBitSet cl;
  cl.SetBit(1);
  cl.SetBit(3);
  cl.SetBit(9);  // beyond the statement's columns
  CEnumInfoRubriqueLight clEnum(cl, &m_clCommande, jointure::kGAUCHE);
  EXPECT_EQ(clEnum.piEnumRubriqueInvisibleEtOUT(1), m_clCommande.vpclGetAccesQB(1));
  EXPECT_EQ(clEnum.piEnumRubriqueInvisibleEtOUT(0), m_clCommande.vpclGetAccesQB(3));
  EXPECT_EQ(clEnum.piEnumRubriqueInvisibleEtOUT(0), nullptr);
  EXPECT_EQ(clEnum.piEnumRubriqueInvisibleEtOUT(0), nullptr);
  EXPECT_EQ(clEnum.piEnumRubriqueInvisibleEtOUT(1), m_clCommande.vpclGetAccesQB(1));
  EXPECT_EQ(clEnum.eGetOptionJointure(), 3);
  CEnumInfoRubriqueNop clNop;
  EXPECT_EQ(clNop.piEnumRubriqueInvisibleEtOUT(1), nullptr);
  EXPECT_EQ(clNop.eGetOptionJointure(), 0);
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

// The row of an access read through its only text item, or what failed.
std::string sLigneDual(IDataAccess* pi) {
  if (pi == nullptr) return "none";
  pi->xParseFirst(nullptr, 1);
  std::string s;
  for (int n = 0; !pi->bGetHEnDehors() && n < 5; ++n) {
    IItemData* piItem = pi->piGetItemData(L"dummy");
    CAny cl;
    if (piItem != nullptr) piItem->xGetValue(&cl, 0, 0);
    CXYString<wchar_t> sValeur;
    cl.__nFillString(&sValeur, nullptr);
    const wchar_t* psz = sValeur.pszGet();
    s += "[" + std::string(psz != nullptr ? psz : L"", psz != nullptr ? psz + wcslen(psz) : nullptr) + "]";
    pi->xParseNext(nullptr, 1, 1);
  }
  return s;
}

TEST_F(OptimizerTreeTest, DualReadsOneRowUnlessATableHasThatName) {
  for (const wchar_t* psz : {L"###DUAL0###", L"dual", L"DUAL"}) {
    IDataAccess* pi = CRequeteManager::xpiGetNewDataAccess(m_piTM, &m_clCommande, psz, nullptr, nullptr, 0, 1, 0);
    EXPECT_EQ(sLigneDual(pi), "[X]") << std::string(psz, psz + wcslen(psz));
    if (pi != nullptr) pi->dwRelease();
  }
  // An access the engine declared under the name comes back as it is.
  IDataAccess* pi = CRequeteManager::xpiGetNewDataAccess(m_piTM, &m_clCommande, L"T1", nullptr, nullptr, 0, 1, 0);
  ASSERT_NE(pi, nullptr);
  EXPECT_STREQ(pi->pszGetName(), L"T1");
  ASSERT_TRUE(m_piTM->xbSQL_DeclareDataAccess(pi));
  EXPECT_EQ(CRequeteManager::xpiGetNewDataAccess(m_piTM, &m_clCommande, L"T1", nullptr, nullptr, 0, 1, 0), pi);
  m_piTM->SQL_EndQueryInit();
  pi->dwRelease();
  pi->dwRelease();
  // A table named DUAL is read instead; the reserved name stays the pseudo-table.
  ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_DUAL)) << m_pclMoteur->sRaison();
  m_piTM = m_pclMoteur->piTableManager();
  IDataAccess* piTable = CRequeteManager::xpiGetNewDataAccess(m_piTM, &m_clCommande, L"Dual", nullptr, nullptr, 0, 1, 0);
  ASSERT_NE(piTable, nullptr);
  EXPECT_EQ(piTable->piGetItemData(L"dummy"), nullptr);
  EXPECT_NE(piTable->piGetItemData(L"x"), nullptr);
  piTable->dwRelease();
  IDataAccess* piPseudo =
      CRequeteManager::xpiGetNewDataAccess(m_piTM, &m_clCommande, L"###DUAL0###", nullptr, nullptr, 0, 1, 0);
  EXPECT_EQ(sLigneDual(piPseudo), "[X]");
  if (piPseudo != nullptr) piPseudo->dwRelease();
}

}  // namespace
}  // namespace vj::test
