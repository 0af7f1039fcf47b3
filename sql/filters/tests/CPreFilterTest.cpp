// Pre-filters on a memory table T keyed on A (unique), B and C, with a
// non-key column N and the composite keys K (A, B, C) and K2 (A, B), whose
// statistics a stand-in answers: the ranges the walk makes of a condition,
// their clean-up and merging, the estimates, the browse key and the
// composite-key conditions.
#include "sql/filters/CPreFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpParametre.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CConditionCleComp.h"
#include "sql/statements/CInfoAccesQB.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/AccesStatistiques.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

constexpr u32 kK = 4, kK2 = 5;

// An ORDER BY entry: an item of T, or a computed entry.
class CEntreeTri final : public CInfoAccesQB {
 public:
  CEntreeTri(const wchar_t* pszColonne, int eType) : CInfoAccesQB(0, L"T", pszColonne, -1), m_eType(eType) {}
  int eGetTypeRubrique() const override { return m_eType; }

 private:
  int m_eType;
};

// A column node of a class derived from the column's.
class CColonneDerivee final : public COpColonne {
 public:
  using COpColonne::COpColonne;
};

class PreFilterTest : public CTestArbresSQL {
 protected:
  using V = std::vector<std::wstring>;
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclTable = std::make_unique<CAccesMemoire>(
        L"T", std::initializer_list<STRubriqueMemoire>{
                  {L"A", CAccesMemoire::kENTIER_4, 4, 1, 0, true, true},
                  {L"B", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"C", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"N", CAccesMemoire::kENTIER_4, 4},
                  {L"K", CAccesMemoire::kTEXTE, 12, 1, 0, true, false, L"A,B,C"},
                  {L"K2", CAccesMemoire::kTEXTE, 8, 1, 0, true, false, L"A,B"},
              });
    ASSERT_TRUE(m_pclTable->bPret());
    m_pclAcces = std::make_unique<CAccesStatistiques>(m_pclTable->pi());
    m_pclAcces->m_llNbEnr = 1000;
  }
  void TearDown() override {
    m_pclFiltre.reset();
    m_pclAcces.reset();
    m_pclTable.reset();
    CTestArbresSQL::TearDown();
  }
  // A column of T (qualified unless bNu).
  COpColonne* C(const wchar_t* psz, bool bNu = false) {
    return new COpColonne(new CColonne(bNu ? L"" : L"T", psz, -1, nullptr, nullptr), &m_clCommande);
  }
  COpExpression* Cmp(eOPEXPRESSION e, const wchar_t* psz, int n) { return Op(e, C(psz), Lit(n)); }
  COpExpression* Et(COpExpression* a, COpExpression* b) { return Op(op::kET, a, b); }
  COpExpression* Ou(COpExpression* a, COpExpression* b) { return Op(op::kOU, a, b); }
  COpExpression* In(const wchar_t* psz, std::vector<int> tab, bool bNot = false) {
    auto* pcl = new COpIn(C(psz), bNot ? 1 : 0, &m_clCommande);
    for (int n : tab) pcl->AjouteValeur(Lit(n));
    return pcl;
  }
  static std::vector<int> Suite(int nDebut, int nPas, int nNombre) {
    std::vector<int> tab;
    for (int i = 0; i < nNombre; ++i) tab.push_back(nDebut + i * nPas);
    return tab;
  }
  // Every range as its texts.
  std::vector<V> Plages() {
    std::vector<V> tab;
    for (int r = 0; r < m_pclFiltre->nGetNbPlage(); ++r) tab.push_back(Plage(r));
    return tab;
  }
  // What a prepared pre-filter leaves that two roads to it must leave
  // alike: its estimates' entries (columns, records, costs), best column,
  // browse key, counts and ranges.
  struct STEtat {
    std::vector<V> tabPlages;
    std::vector<std::wstring> tabColonnes;
    std::vector<std::pair<i64, i64>> tabStats;
    i64 llNb = 0, llSelection = 0;
    std::wstring sCle;
    int nMeilleure = 0;
    bool operator==(const STEtat&) const = default;
  };
  STEtat stEtat(CPreFilter* pcl) {
    STEtat st;
    st.nMeilleure = pcl->nGetMeilleureColonne();
    st.sCle = pcl->clGetCleParcours().pszGet();
    for (const CStatParsing& stS : pcl->tabGetStats()) {
      st.tabColonnes.push_back(stS.pszGetNomColonne());
      st.tabStats.push_back({stS.llNbEnr, stS.llCout});
    }
    st.llNb = pcl->llGetNbEnr();
    st.llSelection = pcl->llGetNbEnrSelection();
    st.tabPlages = Plages();
    return st;
  }
  // Three columns' values, one of them a key read per value.
  void ValeursABC() {
    m_pclAcces->m_llParIndice = 3;
    m_pclAcces->Valeurs(L"A", {{1, 10}, {3, 20}, {5, 1}});
    m_pclAcces->Valeurs(L"B", {{2, 40}, {4, 7}});
    m_pclAcces->Valeurs(L"C", {{1, 9}, {6, 9}});
  }
  // The pre-filter of the condition, prepared on T.
  CPreFilter* Prepare(COpExpression* pclCondition, bool bSansStat = false, bool bUneCle = false, bool bLie = true) {
    Tient(pclCondition);
    if (bLie) pclCondition->xpiInitItemData(m_pclAcces.get());
    m_pclFiltre = std::make_unique<CPreFilter>(pclCondition, bSansStat, bUneCle, false);
    m_pclFiltre->xLanceRecherche(m_pclAcces.get(), nullptr);
    return m_pclFiltre.get();
  }
  // The bounds of range r as "A>=5<=9" texts ("" for an open side).
  std::vector<std::wstring> Plage(int r) {
    std::vector<std::wstring> tab;
    int nD = 0, nF = 0;
    m_pclFiltre->GetPlage(r, &nD, &nF);
    for (int i = nD; i < nF; ++i) tab.push_back(Texte(m_pclFiltre->tabGetListe()[i]));
    return tab;
  }
  static std::wstring Texte(CBorne* pcl) {
    std::wstring s = pcl->pszGetNomColonne();
    auto Cote = [&](COpExpression* pclV, eOPEXPRESSION e) {
      if (pclV == nullptr) return;
      s += TabCaracOp[e].pszTexte;
      int n = 0;
      CAny* pclA = pclV->pclGetValeur();
      if (pclA != nullptr && pclA->nGetINT(&n) == 0) s += std::to_wstring(n);
    };
    Cote(pcl->pclGetMin(), pcl->eGetOpMin());
    if (pcl->eGetOpMin() != op::kEGAL) Cote(pcl->pclGetMax(), pcl->eGetOpMax());
    return s;
  }
  static std::string Etroit(const std::wstring& s) { return std::string(s.begin(), s.end()); }

  std::unique_ptr<CAccesMemoire> m_pclTable;
  std::unique_ptr<CAccesStatistiques> m_pclAcces;
  std::unique_ptr<CPreFilter> m_pclFiltre;
};

TEST_F(PreFilterTest, AnOrOfAndsGivesOneRangePerTermInOrder) {
  CPreFilter* pcl = Prepare(Ou(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"B", 2)), Cmp(op::kINFERIEUR, L"C", 3)),
                            true);
  ASSERT_EQ(pcl->nGetNbPlage(), 2);
  EXPECT_EQ(Plage(0), (V{L"A=1", L"B>2"}));
  EXPECT_EQ(Plage(1), (V{L"C<3"}));
  EXPECT_FALSE(pcl->bHasConditionInverse());
  EXPECT_EQ(pcl->nGetPlageEnCours(), 0);
}

TEST_F(PreFilterTest, ComparisonsOnOneColumnNarrowOneBoundDuringTheWalk) {
  struct {
    COpExpression* pcl;
    V attendu;
  } tab[] = {
      {Et(Cmp(op::kSUPERIEUR, L"A", 5), Cmp(op::kSUPERIEUR, L"A", 7)), {L"A>7"}},
      {Et(Cmp(op::kSUP_EGAL, L"A", 5), Cmp(op::kSUPERIEUR, L"A", 5)), {L"A>5"}},
      {Et(Cmp(op::kSUPERIEUR, L"A", 5), Cmp(op::kSUP_EGAL, L"A", 5)), {L"A>5"}},
      {Et(Et(Cmp(op::kSUPERIEUR, L"A", 1), Cmp(op::kINFERIEUR, L"A", 10)), Cmp(op::kSUPERIEUR, L"A", 5)), {L"A>5<10"}},
      {Et(Cmp(op::kEGAL, L"A", 5), Cmp(op::kINF_EGAL, L"A", 5)), {L"A=5"}},
  };
  for (auto& st : tab) {
    CPreFilter* pcl = Prepare(st.pcl, true);
    EXPECT_EQ(Plage(0), st.attendu);
    EXPECT_FALSE(pcl->bHasConditionInverse());
    EXPECT_TRUE(pcl->tabGetBornesFusion().empty());
  }
}

TEST_F(PreFilterTest, AContradictoryRangeIsDeletedBesideAnotherAndFlaggedAlone) {
  CPreFilter* pcl = Prepare(Ou(Et(Cmp(op::kSUPERIEUR, L"A", 5), Cmp(op::kINFERIEUR, L"A", 3)), Cmp(op::kEGAL, L"B", 1)),
                            true);
  ASSERT_EQ(pcl->nGetNbPlage(), 1);
  EXPECT_EQ(Plage(0), (V{L"B=1"}));
  EXPECT_FALSE(pcl->bHasConditionInverse());
  pcl = Prepare(Et(Cmp(op::kSUPERIEUR, L"A", 5), Cmp(op::kINFERIEUR, L"A", 3)), true);
  EXPECT_EQ(pcl->nGetNbPlage(), 1);
  EXPECT_TRUE(pcl->bHasConditionInverse());
  // WHERE 0.
  pcl = Prepare(Lit(0), true);
  EXPECT_TRUE(pcl->bHasConditionInverse());
  pcl = Prepare(Lit(1), true);
  EXPECT_FALSE(pcl->bHasConditionInverse());
}

TEST_F(PreFilterTest, BoundsOfOneColumnWrittenApartAreIntersected) {
  // The walk keeps apart the bounds of two elements of C: the reduction
  // sees one column.
  auto Cote = [&](eOPEXPRESSION e, bool bAutre, int n) {
    return Op(e, new COpColonne(new CColonne(L"T", L"C", bAutre ? 1 : -1, nullptr, nullptr), &m_clCommande), Lit(n));
  };
  CPreFilter* pcl = Prepare(Et(Et(Cote(op::kSUP_EGAL, false, 1), Cote(op::kINF_EGAL, false, 10)),
                               Et(Cote(op::kSUP_EGAL, true, 3), Cote(op::kINF_EGAL, true, 5))),
                            true);
  ASSERT_EQ(pcl->tabGetBornesFusion().size(), 1u);
  EXPECT_EQ(Plage(0), (V{L"C>=3<=5"}));
  pcl = Prepare(Et(Et(Cote(op::kSUP_EGAL, false, 1), Cote(op::kINFERIEUR, false, 5)),
                   Et(Cote(op::kSUPERIEUR, true, 3), Cote(op::kINF_EGAL, true, 8))),
                true);
  ASSERT_EQ(pcl->tabGetBornesFusion().size(), 1u);
  EXPECT_EQ(Plage(0), (V{L"C>3<5"}));
  // Different columns: nothing to reduce.
  pcl = Prepare(Et(Cmp(op::kSUPERIEUR, L"A", 1), Cmp(op::kINFERIEUR, L"B", 10)), true);
  EXPECT_TRUE(pcl->tabGetBornesFusion().empty());
}

TEST_F(PreFilterTest, AFilterOfOneBoundSkipsItsReductionAndEndsAsTheGeneralRoadEndsIt) {
  // Each condition but the last gives one bound, an empty range or a
  // minimum above the maximum among them (the last, two bounds of one
  // column that the reduction merges, keeps to the general road); with and
  // without statistics, the skipped reduction and the general one leave the
  // same ranges, merged list, estimates and browse key.
  auto Cote = [&](eOPEXPRESSION e, bool bAutre, int n) {
    return Op(e, new COpColonne(new CColonne(L"T", L"C", bAutre ? 1 : -1, nullptr, nullptr), &m_clCommande), Lit(n));
  };
  const auto Cas = [&](int i) -> COpExpression* {
    switch (i) {
      case 0: return Cmp(op::kEGAL, L"A", 5);
      case 1: return Cmp(op::kSUPERIEUR, L"B", 5);
      case 2: return Cmp(op::kINF_EGAL, L"C", 7);
      case 3: return Cmp(op::kEGAL, L"N", 2);
      case 4: return Et(Cmp(op::kSUP_EGAL, L"A", 3), Cmp(op::kINFERIEUR, L"A", 9));
      case 5: return Et(Cmp(op::kSUPERIEUR, L"A", 9), Cmp(op::kINFERIEUR, L"A", 5));
      case 6: return Et(Cmp(op::kEGAL, L"B", 4), Cmp(op::kEGAL, L"B", 6));
      default: return Et(Cote(op::kSUP_EGAL, false, 1), Cote(op::kINF_EGAL, true, 5));
    }
  };
  struct STFin {
    std::vector<V> tabPlages;
    V tabListe;
    std::size_t nFusion = 0;
    i64 llNb = 0, llSelection = 0;
    std::wstring sCle;
    int nMeilleure = 0;
    bool operator==(const STFin&) const = default;
  };
  const auto Fin = [&](int i, bool bSansStat, bool bSaute, std::size_t* pnBornes) {
    gbReductionUneBorneSautee = bSaute;
    CPreFilter* pcl = Prepare(Cas(i), bSansStat);
    gbReductionUneBorneSautee = true;
    STFin st;
    st.tabPlages = Plages();
    for (CBorne* pclBorne : pcl->tabGetListe()) st.tabListe.push_back(Texte(pclBorne));
    st.nFusion = pcl->tabGetBornesFusion().size();
    st.llNb = pcl->llGetNbEnr();
    st.llSelection = pcl->llGetNbEnrSelection();
    st.sCle = pcl->clGetCleParcours().pszGet();
    st.nMeilleure = pcl->nGetMeilleureColonne();
    *pnBornes = pcl->tabGetBornes().size();
    return st;
  };
  int nSautes = 0;
  for (int i = 0; i < 8; ++i) {
    for (const bool bSansStat : {true, false}) {
      std::size_t nBornes = 0, nBornesGeneral = 0;
      const STFin stSaute = Fin(i, bSansStat, true, &nBornes);
      const STFin stGeneral = Fin(i, bSansStat, false, &nBornesGeneral);
      EXPECT_TRUE(stSaute == stGeneral) << "case " << i << (bSansStat ? " without" : " with") << " statistics";
      EXPECT_EQ(nBornes, nBornesGeneral) << "case " << i;
      if (nBornes == 1) ++nSautes;
    }
  }
  // The road is taken: most cases hold one bound.
  EXPECT_GE(nSautes, 10);
}

TEST_F(PreFilterTest, SingleBoundRangesOnOneColumnMergeWhenTheyOverlap) {
  CPreFilter* pcl = Prepare(Ou(Cmp(op::kINFERIEUR, L"C", 5), Cmp(op::kINFERIEUR, L"C", 9)), true);
  ASSERT_EQ(pcl->nGetNbPlage(), 1);
  EXPECT_EQ(Plage(0), (V{L"C<9"}));
  pcl = Prepare(Ou(Cmp(op::kEGAL, L"C", 1), Cmp(op::kEGAL, L"C", 2)), true);
  EXPECT_EQ(pcl->nGetNbPlage(), 2);
  // Touching only at an excluded value: two ranges.
  pcl = Prepare(Ou(Cmp(op::kSUPERIEUR, L"C", 5), Cmp(op::kINFERIEUR, L"C", 5)), true);
  EXPECT_EQ(pcl->nGetNbPlage(), 2);
  pcl = Prepare(Ou(Cmp(op::kSUP_EGAL, L"C", 5), Cmp(op::kINFERIEUR, L"C", 5)), true);
  ASSERT_EQ(pcl->nGetNbPlage(), 1);
  EXPECT_EQ(Plage(0), (V{L"C"}));
}

TEST_F(PreFilterTest, SingleBoundRangesMergeInTheOrderOfTheRanges) {
  // C = 5 meets C < 6 and widens; the C = 5 after it then joins; C = 7,
  // passed over before, stays.
  Prepare(Ou(Ou(Ou(Cmp(op::kEGAL, L"C", 5), Cmp(op::kEGAL, L"C", 7)), Cmp(op::kINFERIEUR, L"C", 6)),
             Cmp(op::kEGAL, L"C", 5)),
          true);
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C<6"}, {L"C=7"}}));
  // C = 7 unites with C >= 6; C < 6, never compared with the widened range,
  // stays apart.
  Prepare(Ou(Ou(Cmp(op::kEGAL, L"C", 7), Cmp(op::kINFERIEUR, L"C", 6)), Cmp(op::kSUP_EGAL, L"C", 6)), true);
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C>=6"}, {L"C<6"}}));
}

TEST_F(PreFilterTest, TwoRangesSharingABoundKeepTheirOtherColumnWhenItIsCheaper) {
  // (C = 1 AND B = 5) OR (C = 1 AND B = 7): C costs 500 + 500, B 10 + 20.
  m_pclAcces->Valeurs(L"C", {{1, 500}});
  m_pclAcces->Valeurs(L"B", {{5, 10}, {7, 20}});
  auto Condition = [&] {
    return Ou(Et(Cmp(op::kEGAL, L"C", 1), Cmp(op::kEGAL, L"B", 5)), Et(Cmp(op::kEGAL, L"C", 1), Cmp(op::kEGAL, L"B", 7)));
  };
  Prepare(Condition());
  std::vector<V> tab = Plages();
  std::sort(tab.begin(), tab.end());
  EXPECT_EQ(tab, (std::vector<V>{{L"B=5"}, {L"B=7"}}));
  // B dearer than C: one range keeps C = 1 alone.
  m_pclAcces->Valeurs(L"B", {{5, 600}, {7, 700}});
  Prepare(Condition());
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C=1"}}));
}

TEST_F(PreFilterTest, InOneKeyModeTheRangesAreOrderedOnTheKeyOnce) {
  CPreFilter* pcl = Prepare(Ou(Ou(Cmp(op::kEGAL, L"C", 3), Cmp(op::kEGAL, L"C", 1)), Cmp(op::kEGAL, L"C", 2)), true, true);
  ASSERT_EQ(pcl->nGetNbPlage(), 3);
  pcl->TriePlage(L"c");
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C=1"}, {L"C=2"}, {L"C=3"}}));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(pcl->tabGetListe()[static_cast<std::size_t>(r)]->nGetPlage(), r);
  // A key no range bounds leaves the order.
  pcl = Prepare(Ou(Cmp(op::kEGAL, L"C", 3), Cmp(op::kEGAL, L"C", 1)), true, true);
  const std::vector<V> tabAvant = Plages();
  pcl->TriePlage(L"B");
  EXPECT_EQ(Plages(), tabAvant);
}

TEST_F(PreFilterTest, ABoundNoKeyCanUseIsDroppedAndARangeWithoutKeyKeepsOneBound) {
  CPreFilter* pcl = Prepare(Et(Cmp(op::kEGAL, L"N", 1), Cmp(op::kEGAL, L"B", 2)), true);
  EXPECT_EQ(Plage(0), (V{L"B=2"}));
  pcl = Prepare(Ou(Cmp(op::kEGAL, L"B", 2), Et(Cmp(op::kEGAL, L"N", 1), Cmp(op::kSUPERIEUR, L"N", 0))), true);
  EXPECT_EQ(pcl->nGetNbPlage(), 1);
  EXPECT_EQ(Plage(0), (V{L"N=1"}));
}

TEST_F(PreFilterTest, TheEstimateOfABoundRemovesTheRecordsOfAnExcludedEnd) {
  m_pclAcces->Valeurs(L"A", {{5, 7}, {6, 50}, {9, 43}});
  CPreFilter* pcl = Prepare(Cmp(op::kSUPERIEUR, L"A", 5));
  EXPECT_EQ(pcl->llGetNbEnr(), 93);
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"A"));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  pcl = Prepare(Cmp(op::kSUP_EGAL, L"A", 5));
  EXPECT_EQ(pcl->llGetNbEnr(), 100);
  EXPECT_EQ(pcl->llGetNbEnrTotal(), 100);
  // Without an answer from the engine: the table's count.
  pcl = Prepare(Cmp(op::kSUP_EGAL, L"B", 5));
  EXPECT_EQ(pcl->llGetNbEnr(), 1000);
  // Without statistics every estimate is 0 and none is asked.
  const int nAvant = m_pclAcces->m_nPlages;
  pcl = Prepare(Cmp(op::kSUP_EGAL, L"A", 5), true);
  EXPECT_EQ(pcl->llGetNbEnr(), 0);
  EXPECT_EQ(pcl->llGetNbEnrTotal(), 0);
  EXPECT_EQ(m_pclAcces->m_nPlages, nAvant);
}

TEST_F(PreFilterTest, TheSelectionCountsTheFewestRecordsOfEachRangesColumnsSummedOverTheRanges) {
  // A = i holds i records, B = i ten times i; a range counts its cheapest
  // column, the ranges add up. Eight bounds and fewer are counted in place,
  // more in a list a range: both sides of that limit, one range and many,
  // no constant bound (the table's count), and no statistics at all.
  std::vector<std::pair<int, i64>> tabA, tabB;
  for (int i = 1; i <= 20; ++i) {
    tabA.push_back({i, i});
    tabB.push_back({i, 10 * i});
  }
  m_pclAcces->Valeurs(L"A", tabA);
  m_pclAcces->Valeurs(L"B", tabB);
  const auto OuDeA = [&](int n) {
    COpExpression* pcl = Cmp(op::kEGAL, L"A", 1);
    for (int i = 2; i <= n; ++i) pcl = Ou(pcl, Cmp(op::kEGAL, L"A", i));
    return pcl;
  };
  struct {
    const char* pszCas;
    COpExpression* pcl;
    int nPlages;
    i64 llSelection;
  } tab[] = {
      {"A = 4", Cmp(op::kEGAL, L"A", 4), 1, 4},
      {"A = 9 AND B = 1", Et(Cmp(op::kEGAL, L"A", 9), Cmp(op::kEGAL, L"B", 1)), 1, 9},
      {"B = 1 AND A = 12", Et(Cmp(op::kEGAL, L"B", 1), Cmp(op::kEGAL, L"A", 12)), 1, 10},
      {"(A = 2 AND B = 3) OR A = 5", Ou(Et(Cmp(op::kEGAL, L"A", 2), Cmp(op::kEGAL, L"B", 3)), Cmp(op::kEGAL, L"A", 5)),
       2, 7},
      {"(B = 1 AND A = 15) OR (A = 3 AND B = 2)",
       Ou(Et(Cmp(op::kEGAL, L"B", 1), Cmp(op::kEGAL, L"A", 15)), Et(Cmp(op::kEGAL, L"A", 3), Cmp(op::kEGAL, L"B", 2))), 2,
       13},
      {"A = 1 OR ... OR A = 8", OuDeA(8), 8, 36},
      {"A = 1 OR ... OR A = 9", OuDeA(9), 9, 45},
      {"A = 1 OR ... OR A = 20", OuDeA(20), 20, 210},
      {"A = N", Op(op::kEGAL, C(L"A"), C(L"N")), 1, 1000},
  };
  for (auto& st : tab) {
    CPreFilter* pcl = Prepare(st.pcl);
    EXPECT_EQ(pcl->nGetNbPlage(), st.nPlages) << st.pszCas;
    EXPECT_EQ(pcl->llGetNbEnrSelection(), st.llSelection) << st.pszCas;
  }
  for (int n : {8, 9}) {
    CPreFilter* pcl = Prepare(OuDeA(n), true);
    EXPECT_EQ(pcl->llGetNbEnrSelection(), 0) << n << " ranges without statistics";
  }
}

// The estimate of an OR of ranges: each range reads the fewest records of
// its columns, the ranges add up. Four ranges of three bounds each (more
// ranges and bounds than a condition as users write it mostly holds).
TEST_F(PreFilterTest, TheSelectionOfManyRangesAddsTheLeastCountOfEach) {
  m_pclAcces->Valeurs(L"A", {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
  m_pclAcces->Valeurs(L"B", {{1, 5}, {2, 50}, {3, 7}, {4, 400}});
  m_pclAcces->Valeurs(L"C", {{1, 100}, {2, 8}, {3, 300}, {4, 9}});
  COpExpression* pclCondition = nullptr;
  for (int r = 1; r <= 4; ++r) {
    COpExpression* pclPlage = Et(Et(Cmp(op::kEGAL, L"A", r), Cmp(op::kEGAL, L"B", r)), Cmp(op::kEGAL, L"C", r));
    pclCondition = pclCondition == nullptr ? pclPlage : Ou(pclCondition, pclPlage);
  }
  CPreFilter* pcl = Prepare(pclCondition);
  ASSERT_EQ(pcl->nGetNbPlage(), 4);
  EXPECT_EQ(pcl->tabGetListe().size(), 12u);
  EXPECT_EQ(pcl->llGetNbEnrSelection(), 5 + 8 + 7 + 9);
  // One range of the same columns alone: its least count.
  pcl = Prepare(Et(Et(Cmp(op::kEGAL, L"A", 2), Cmp(op::kEGAL, L"B", 2)), Cmp(op::kEGAL, L"C", 2)));
  EXPECT_EQ(pcl->llGetNbEnrSelection(), 8);
}

TEST_F(PreFilterTest, OnEqualEstimatesAUniqueKeyIsTheBrowseKeyAndAGoodKeyIsWithin999) {
  m_pclAcces->Valeurs(L"A", {{1, 10}});
  m_pclAcces->Valeurs(L"B", {{1, 10}, {2, 999}, {3, 1}});
  CPreFilter* pcl = Prepare(Et(Cmp(op::kEGAL, L"B", 1), Cmp(op::kEGAL, L"A", 1)));
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"A"));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  pcl = Prepare(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUP_EGAL, L"B", 1)));
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"A"));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  EXPECT_FALSE(pcl->bIsGoodKey(L"B"));  // 1010 - 10 = 1000
  pcl = Prepare(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kINF_EGAL, L"B", 2)));
  EXPECT_TRUE(pcl->bIsGoodKey(L"B"));  // 1009 - 10 = 999
  EXPECT_TRUE(pcl->bIsGoodKey(L"a"));
  EXPECT_FALSE(pcl->bIsGoodKey(L"C"));
}

TEST_F(PreFilterTest, AKeyKeepsThePreFilterUpTo100RecordsBelowTheTable) {
  m_pclAcces->m_llNbEnr = 5000;
  for (const auto& st : {std::pair<i64, bool>{4899, true}, {4900, false}}) {
    m_pclAcces->Valeurs(L"B", {{10, st.first}});
    CPreFilter* pcl = Prepare(Cmp(op::kSUP_EGAL, L"B", 10));
    pcl->SupprimeFiltreInutile(m_pclAcces.get(), L"B");
    EXPECT_EQ(!pcl->tabGetListe().empty(), st.second) << st.first;
  }
  m_pclAcces->m_llNbEnr = 500;
  m_pclAcces->Valeurs(L"B", {{10, 450}});
  CPreFilter* pcl = Prepare(Cmp(op::kSUP_EGAL, L"B", 10));
  pcl->SupprimeFiltreInutile(m_pclAcces.get(), L"B");
  EXPECT_TRUE(pcl->tabGetListe().empty());
  // A range without a bound on the key restricts nothing on it.
  pcl = Prepare(Cmp(op::kSUP_EGAL, L"B", 10));
  pcl->SupprimeFiltreInutile(m_pclAcces.get(), L"C");
  EXPECT_TRUE(pcl->tabGetListe().empty());
}

TEST_F(PreFilterTest, AKeyNamedOnlyByACompositeConditionKeepsThePreFilter) {
  m_pclAcces->m_llParIndice = 5;
  CPreFilter* pcl = Prepare(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2)), false, true);
  ASSERT_FALSE(pcl->tabGetCleComp().empty());
  pcl->SupprimeFiltreInutile(m_pclAcces.get(), L"K");
  EXPECT_FALSE(pcl->tabGetListe().empty());
}

TEST_F(PreFilterTest, ACompositeConditionTakesLeadingEqualitiesAndTheNextBound) {
  m_pclAcces->m_llParIndice = 3;
  CPreFilter* pcl =
      Prepare(Et(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2)), Cmp(op::kSUPERIEUR, L"C", 5)));
  ASSERT_EQ(pcl->tabGetCleComp().size(), 2u);
  const CConditionCleComp* pclK = pcl->tabGetCleComp()[0];
  EXPECT_EQ(pclK->sGetCle(), CXYString<wchar_t>(L"K"));
  EXPECT_EQ(pclK->nGetNbBornes(), 3);
  EXPECT_EQ(pclK->nGetIndiceCle(), kK);
  EXPECT_EQ(pcl->tabGetCleComp()[1]->nGetNbBornes(), 2);
  // Equal counts: more components first.
  EXPECT_EQ(pcl->nGetCleCompChoisie(), 0);
  EXPECT_NE(std::find(m_pclAcces->m_tabIndices.begin(), m_pclAcces->m_tabIndices.end(), kK),
            m_pclAcces->m_tabIndices.end());
  // A component after a non-equality: no condition on K; K2 still.
  pcl = Prepare(Et(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"B", 2)), Cmp(op::kEGAL, L"C", 3)));
  for (const CConditionCleComp* pclC : pcl->tabGetCleComp()) EXPECT_NE(pclC->nGetIndiceCle(), kK);
}

TEST_F(PreFilterTest, OnEqualCountsAndComponentsTheShorterKeyIsChosen) {
  m_pclAcces->m_llParIndice = 3;
  CPreFilter* pcl = Prepare(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2)));
  ASSERT_EQ(pcl->tabGetCleComp().size(), 2u);
  ASSERT_GE(pcl->nGetCleCompChoisie(), 0);
  EXPECT_EQ(pcl->tabGetCleComp()[pcl->nGetCleCompChoisie()]->nGetIndiceCle(), kK2);
  // Fewer records than the best simple key: the composite is the browse key.
  EXPECT_TRUE(pcl->bCleCompParcours());
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"K2"));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  EXPECT_EQ(pcl->llGetNbEnr(), 3);
  CInterval* pclI = pcl->xpclGetIntervalCleComp(m_pclAcces.get(), nullptr);
  ASSERT_NE(pclI, nullptr);
  EXPECT_TRUE(pclI->bIsActif());
  pclI->dwRelease();
}

TEST_F(PreFilterTest, ACopyForAnotherContextWalksTheSameRanges) {
  // Columns not bound to items: the item copies belong to the engine's
  // context copy, not this test's.
  CPreFilter* pcl = Prepare(Ou(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"B", 2)), Cmp(op::kINFERIEUR, L"C", 3)),
                            true, false, false);
  ASSERT_EQ(pcl->nGetNbPlage(), 2);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  std::unique_ptr<CPreFilter> pclCopie(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(pclCopie->nGetNbPlage(), 2);
  EXPECT_NE(pclCopie->tabGetBornes()[0], pcl->tabGetBornes()[0]);
  EXPECT_NE(pclCopie->pclGetCondition(), pcl->pclGetCondition());
  for (std::size_t i = 0; i < pcl->tabGetBornes().size(); ++i) {
    EXPECT_EQ(Texte(pclCopie->tabGetBornes()[i]), Texte(pcl->tabGetBornes()[i]));
    EXPECT_NE(pclCopie->tabGetBornes()[i]->pclGetColonne(), pcl->tabGetBornes()[i]->pclGetColonne());
  }
  EXPECT_TRUE(pclCopie->xbPlageSuivante(m_pclAcces.get(), nullptr));
  EXPECT_FALSE(pclCopie->xbPlageSuivante(m_pclAcces.get(), nullptr));
  EXPECT_EQ(pcl->nGetPlageEnCours(), 0);
}

// Every shape of a leaf: its first column and the access's answer for it
// are found once, the column met again in the walk of the leaf's columns
// (or not met: a leaf whose first operand holds none), the best column of
// its first operand once for the bound it makes. The ranges, and the
// leaf's sides as the walk leaves them (swapped when the access's column
// is on the right), are those of each shape's rules.
TEST_F(PreFilterTest, EachShapeOfALeafGivesItsRangeAndLeavesItsSidesInTheirOrder) {
  auto U = [&](const wchar_t* psz) {
    return new COpColonne(new CColonne(L"U", psz, -1, nullptr, nullptr), &m_clCommande);
  };
  // The first operand's column after the walk, or "" for another node.
  auto Gauche = [](COpExpression* pclFeuille) -> std::wstring {
    const COpExpression* pcl = pclFeuille->pclGetOperande1();
    if (pcl == nullptr || pcl->eGetOperateur() != op::kCOLONNE) return L"";
    const CColonne* pclC = static_cast<const COpColonne*>(pcl)->pclGetColonne();
    return std::wstring(pclC->pszGetNomTable()) + L"." + pclC->pszGetNomColonne();
  };
  struct {
    const char* psz;
    std::function<COpExpression*()> fn;
    bool bSansStat;
    std::vector<V> attendu;
    std::wstring sGauche;
    eOPEXPRESSION eApres;
  } tab[] = {
      {"A = 5", [&] { return Cmp(op::kEGAL, L"A", 5); }, false, {{L"A=5"}}, L"T.A", op::kEGAL},
      // A column without a table's name is the access's for the walk, but
      // the best column of the access is one it names: no bound.
      {"A unqualified < 5", [&] { return Op(op::kINFERIEUR, C(L"A", true), Lit(5)); }, false, {{}}, L".A",
       op::kINFERIEUR},
      {"5 < B", [&] { return Op(op::kINFERIEUR, Lit(5), C(L"B")); }, false, {{L"B>5"}}, L"T.B", op::kSUPERIEUR},
      {"5 >= C", [&] { return Op(op::kSUP_EGAL, Lit(5), C(L"C")); }, false, {{L"C<=5"}}, L"T.C", op::kINF_EGAL},
      {"A = 5 AND A < 9 (the second completes the first)",
       [&] { return Et(Cmp(op::kEGAL, L"A", 5), Cmp(op::kINFERIEUR, L"A", 9)); }, false, {{L"A=5"}}, L"", op::kET},
      {"T.A = U.X", [&] { return Op(op::kEGAL, C(L"A"), U(L"X")); }, false, {{L"A="}}, L"T.A", op::kEGAL},
      {"U.X < T.B", [&] { return Op(op::kINFERIEUR, U(L"X"), C(L"B")); }, false, {{L"B>"}}, L"T.B", op::kSUPERIEUR},
      // Leaves that bound none of T's columns: one range of the whole table.
      {"U.X = 5", [&] { return Op(op::kEGAL, U(L"X"), Lit(5)); }, false, {{}}, L"U.X", op::kEGAL},
      {"U.X = 5 without statistics", [&] { return Op(op::kEGAL, U(L"X"), Lit(5)); }, true, {{}}, L"U.X", op::kEGAL},
      {"A = B (one table twice)", [&] { return Op(op::kEGAL, C(L"A"), C(L"B")); }, false, {{}}, L"T.A",
       op::kEGAL},
      {"A + 1 = 5", [&] { return Op(op::kEGAL, Op(op::kPLUS, C(L"A"), Lit(1)), Lit(5)); }, false, {{}}, L"",
       op::kEGAL},
      {"5 = A + 1", [&] { return Op(op::kEGAL, Lit(5), Op(op::kPLUS, C(L"A"), Lit(1))); }, false, {{}}, L"",
       op::kEGAL},
      {"B = U.X + 1", [&] { return Op(op::kEGAL, C(L"B"), Op(op::kPLUS, U(L"X"), Lit(1))); }, false, {{L"B="}},
       L"T.B", op::kEGAL},
      {"U.X + 1 > C", [&] { return Op(op::kSUPERIEUR, Op(op::kPLUS, U(L"X"), Lit(1)), C(L"C")); }, false, {{L"C<"}},
       L"T.C", op::kINFERIEUR},
      {"A of a class derived from the column's = 5",
       [&] { return Op(op::kEGAL, new CColonneDerivee(new CColonne(L"T", L"A", -1, nullptr, nullptr), &m_clCommande), Lit(5)); },
       false, {{L"A=5"}}, L"T.A", op::kEGAL},
      {"5 > B of a class derived from the column's",
       [&] {
         return Op(op::kSUPERIEUR, Lit(5), new CColonneDerivee(new CColonne(L"T", L"B", -1, nullptr, nullptr), &m_clCommande));
       },
       false, {{L"B<5"}}, L"T.B", op::kINFERIEUR},
      {"A + B = 5", [&] { return Op(op::kEGAL, Op(op::kPLUS, C(L"A"), C(L"B")), Lit(5)); }, false, {{}}, L"",
       op::kEGAL},
      {"(U.X + 1) * 2 < C",
       [&] { return Op(op::kINFERIEUR, Op(op::kMULTIPLIE, Op(op::kPLUS, U(L"X"), Lit(1)), Lit(2)), C(L"C")); }, false,
       {{L"C>"}}, L"T.C", op::kSUPERIEUR},
      {"B IN (2, 4)", [&] { return In(L"B", {2, 4}); }, false, {{L"B=2"}, {L"B=4"}}, L"T.B", op::kIN},
  };
  for (auto& st : tab) {
    SCOPED_TRACE(st.psz);
    COpExpression* pclFeuille = st.fn();
    Prepare(pclFeuille, st.bSansStat);
    EXPECT_EQ(Plages(), st.attendu);
    EXPECT_EQ(Gauche(pclFeuille), st.sGauche);
    EXPECT_EQ(pclFeuille->eGetOperateur(), st.eApres);
  }
}

// A bound whose two sides are one literal asks a question of one side's
// value for both: only a plain literal (not a LIKE's upper bound) on both
// sides, neither side prepared; two literals of the same value, a
// parameter, a computed side or a prepared one are two values.
TEST_F(PreFilterTest, OnlyOneLiteralOnBothSidesOfABoundIsOneValue) {
  auto Borne = [&](COpExpression* pclMin, COpExpression* pclMax) {
    auto pcl = std::make_unique<CBorne>(Tient(C(L"A")));
    if (pclMin != nullptr) pcl->SetMin(Tient(pclMin), op::kEGAL);
    if (pclMax != nullptr) pcl->SetMax(Tient(pclMax), op::kEGAL);
    return pcl;
  };
  COpExpression* pclCinq = Lit(5);
  EXPECT_TRUE(Borne(pclCinq, pclCinq)->bCotesUnLitteral());
  EXPECT_FALSE(Borne(Lit(5), Lit(5))->bCotesUnLitteral());
  EXPECT_FALSE(Borne(Lit(5), nullptr)->bCotesUnLitteral());
  EXPECT_FALSE(Borne(nullptr, Lit(5))->bCotesUnLitteral());
  COpExpression* pclSup = new COpLitteral(new CAny(AnyEntier32(5)), 1);
  EXPECT_FALSE(Borne(pclSup, pclSup)->bCotesUnLitteral());
  COpExpression* pclParam = new COpParametre(L"p", 0, &m_clCommande);
  EXPECT_FALSE(Borne(pclParam, pclParam)->bCotesUnLitteral());
  COpExpression* pclCalcul = Op(op::kPLUS, C(L"B"), Lit(1));
  EXPECT_FALSE(Borne(pclCalcul, pclCalcul)->bCotesUnLitteral());
  for (int nPrepare = 0; nPrepare < 2; ++nPrepare) {
    COpExpression* pcl = Lit(5);
    auto pclB = Borne(pcl, pcl);
    if (nPrepare == 0) pclB->SetMinPrepare(AnyEntier32(5));
    if (nPrepare == 1) pclB->SetMaxPrepare(AnyEntier32(5));
    EXPECT_FALSE(pclB->bCotesUnLitteral()) << nPrepare;
  }
}

// A bound's test of a value against its whole-number key's range takes a
// value of the key's very kind as within; a wider value, a text and a null
// are tested as before, a bound moved to an item of another kind (a wider
// key, a text key) by that item's kind.
TEST_F(PreFilterTest, ABoundsRangeTestTakesAValueOfItsKeysOwnKindAsWithin) {
  CAccesMemoire clLarge(L"T", {{L"A", CAccesMemoire::kENTIER_8, 8, 1, 0, true, true},
                               {L"B", CAccesMemoire::kTEXTE, 12, 1, 0, true, false}});
  ASSERT_TRUE(clLarge.bPret());
  COpColonne* pclA = Tient(C(L"A"));
  COpColonne* pclB = Tient(C(L"B"));
  CBorne clA(pclA);
  CBorne clB(pclB);
  CAny clNul = AnyEntier32(7);
  clNul.SetNull(true);
  const CAny clLoin = AnyEntier(9, 1ull << 40);
  const CAny clMoinsLoin = AnyEntier(9, static_cast<u64>(-(1ll << 40)));
  IDataAccess* piEtroit = m_pclAcces.get();
  IDataAccess* piLarge = clLarge.pi();
  const struct {
    const char* psz;
    IDataAccess* piAcces;
    CBorne* pclBorne;
    CAny clValeur;
    int nAttendu;
  } tab[] = {
      {"4-byte key, its own kind", piEtroit, &clA, AnyEntier32(-2147483647 - 1), 0},
      {"4-byte key, 8-byte within", piEtroit, &clA, AnyEntier(9, 5), 0},
      {"4-byte key, 8-byte above", piEtroit, &clA, clLoin, 1},
      {"4-byte key, 8-byte below", piEtroit, &clA, clMoinsLoin, -1},
      {"4-byte key, null", piEtroit, &clA, clNul, 0},
      {"4-byte key, a number's text", piEtroit, &clA, AnyTexte(L"12"), 0},
      {"4-byte key, another text", piEtroit, &clA, AnyTexte(L"abc"), 1},
      {"8-byte key, the value above the 4-byte one", piLarge, &clA, clLoin, 0},
      {"8-byte key, 8-byte below", piLarge, &clA, clMoinsLoin, 0},
      {"8-byte key, 4-byte", piLarge, &clA, AnyEntier32(7), 0},
      {"text key", piLarge, &clB, clLoin, 0},
      {"4-byte key again", piEtroit, &clA, clLoin, 1},
  };
  ASSERT_NE(piLarge, nullptr);
  for (const auto& st : tab) {
    SCOPED_TRACE(st.psz);
    pclA->xpiInitItemData(st.piAcces);
    pclB->xpiInitItemData(st.piAcces);
    EXPECT_EQ(st.pclBorne->nHorsPlage(false, &st.clValeur), st.nAttendu);
  }
}

TEST_F(PreFilterTest, AnInListGivesOneRangePerValueAndANotInListOnePerGap) {
  Prepare(In(L"C", {1, 2, 3}), true);
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C=1"}, {L"C=2"}, {L"C=3"}}));
  Prepare(In(L"C", {5, 1}, true), true);
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C<1"}, {L"C>1<5"}, {L"C>5"}}));
  // A value that contradicts the range's other bound gives no range (with
  // statistics: without, the other bound's estimate 0 makes the list not
  // worth expanding).
  Prepare(Et(In(L"C", {1, 2}), Cmp(op::kSUPERIEUR, L"C", 1)));
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C=2"}}));
  Prepare(Et(In(L"C", {1, 2}), Cmp(op::kSUPERIEUR, L"C", 1)), true);
  EXPECT_EQ(Plages(), (std::vector<V>{{L"C>1"}}));
}

TEST_F(PreFilterTest, AWalkWithoutAnInListSkipsTheListsPassesAndEndsAsTheGeneralRoadEndsIt) {
  // Conditions of one and several ranges, with composite keys, in one-key
  // mode, with and without statistics, none holding an IN list: the skipped
  // passes and the general ones leave the same ranges, composite
  // conditions, estimates, browse key and current range. Conditions with
  // an IN list take the general road either way.
  m_pclAcces->m_llParIndice = 3;
  m_pclAcces->Valeurs(L"A", {{1, 10}, {3, 20}});
  const auto Cas = [&](int i) -> COpExpression* {
    switch (i) {
      case 0: return Cmp(op::kEGAL, L"A", 5);
      case 1: return Ou(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"B", 2));
      case 2: return Ou(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2)), Et(Cmp(op::kEGAL, L"A", 3), Cmp(op::kEGAL, L"B", 4)));
      case 3: return Et(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2)), Cmp(op::kSUPERIEUR, L"C", 5));
      case 4: return Ou(Cmp(op::kINFERIEUR, L"C", 5), Ou(Cmp(op::kEGAL, L"N", 2), Cmp(op::kEGAL, L"A", 3)));
      case 5: return Et(In(L"A", {1, 3}), Cmp(op::kEGAL, L"B", 2));
      default: return Ou(In(L"C", {1, 2, 3}), Cmp(op::kEGAL, L"A", 1));
    }
  };
  struct STFin {
    std::vector<V> tabPlages;
    std::vector<int> tabCleComp;
    int nCleComp = 0;
    bool bCleCompParcours = false;
    i64 llNb = 0, llSelection = 0;
    std::wstring sCle;
    int nMeilleure = 0, nPlage = 0;
    bool operator==(const STFin&) const = default;
  };
  const auto Fin = [&](int i, bool bSansStat, bool bUneCle, bool bSaute) {
    gbExpansionSansInSautee = bSaute;
    CPreFilter* pcl = Prepare(Cas(i), bSansStat, bUneCle);
    gbExpansionSansInSautee = true;
    STFin st;
    st.tabPlages = Plages();
    for (const CConditionCleComp* pclC : pcl->tabGetCleComp()) st.tabCleComp.push_back(static_cast<int>(pclC->nGetIndiceCle()));
    st.nCleComp = pcl->nGetCleCompChoisie();
    st.bCleCompParcours = pcl->bCleCompParcours();
    st.llNb = pcl->llGetNbEnr();
    st.llSelection = pcl->llGetNbEnrSelection();
    st.sCle = pcl->clGetCleParcours().pszGet();
    st.nMeilleure = pcl->nGetMeilleureColonne();
    st.nPlage = pcl->nGetPlageEnCours();
    return st;
  };
  for (int i = 0; i < 7; ++i) {
    for (const bool bSansStat : {true, false}) {
      for (const bool bUneCle : {false, true}) {
        const STFin stSaute = Fin(i, bSansStat, bUneCle, true);
        const STFin stGeneral = Fin(i, bSansStat, bUneCle, false);
        EXPECT_TRUE(stSaute == stGeneral) << "case " << i << (bSansStat ? " without" : " with") << " statistics"
                                          << (bUneCle ? ", one key" : "");
        EXPECT_EQ(stSaute.nPlage, 0) << "case " << i;
      }
    }
  }
  // The list expanded, one range a value, beside the other range.
  EXPECT_EQ(Fin(6, true, false, true).tabPlages.size(), 4u);
  EXPECT_EQ(Fin(2, false, false, true).tabPlages.size(), 2u);
}

TEST_F(PreFilterTest, APreFilterMadeInTheRoomsOfTheThreadsLastOnesWalksAsTheFirstMadeDid) {
  // A pre-filter's lists take the rooms of those the thread's last
  // pre-filters gave back (a few kept, none grown past 32 elements):
  // whatever they held before, each walk ends as it did in the first
  // pre-filter made of its condition, after a list of 40 ranges, beside
  // six pre-filters alive at once (more than the rooms kept) and after
  // they all went.
  m_pclAcces->m_llParIndice = 3;
  m_pclAcces->Valeurs(L"A", {{1, 10}, {3, 20}});
  const auto Cas = [&](int i) -> COpExpression* {
    switch (i) {
      case 0: return Cmp(op::kEGAL, L"A", 5);
      case 1: return Ou(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"B", 2)), Cmp(op::kINFERIEUR, L"C", 3));
      case 2: return Et(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2)), Cmp(op::kSUPERIEUR, L"C", 5));
      case 3: return In(L"C", {1, 2, 3});
      default: return In(L"C", Suite(1, 2, 40));
    }
  };
  struct STFin {
    std::vector<V> tabPlages;
    std::vector<int> tabCleComp;
    i64 llNb = 0, llSelection = 0;
    std::wstring sCle;
    int nMeilleure = 0;
    std::size_t nStats = 0;
    bool bInverse = false;
    bool operator==(const STFin&) const = default;
  };
  const auto Fin = [&](CPreFilter* pcl) {
    CPreFilter* pclAvant = m_pclFiltre.release();
    m_pclFiltre.reset(pcl);
    STFin st;
    st.tabPlages = Plages();
    for (const CConditionCleComp* pclC : pcl->tabGetCleComp()) st.tabCleComp.push_back(static_cast<int>(pclC->nGetIndiceCle()));
    st.llNb = pcl->llGetNbEnr();
    st.llSelection = pcl->llGetNbEnrSelection();
    st.sCle = pcl->clGetCleParcours().pszGet();
    st.nMeilleure = pcl->nGetMeilleureColonne();
    st.nStats = pcl->tabGetStats().size();
    st.bInverse = pcl->bHasConditionInverse();
    m_pclFiltre.release();
    m_pclFiltre.reset(pclAvant);
    return st;
  };
  const auto Nouveau = [&](int i) {
    COpExpression* pclCondition = Cas(i);
    Tient(pclCondition);
    pclCondition->xpiInitItemData(m_pclAcces.get());
    // The lists without statistics: with them, values dearer than the
    // records are no ranges.
    auto pcl = std::make_unique<CPreFilter>(pclCondition, i >= 3, false, false);
    pcl->xLanceRecherche(m_pclAcces.get(), nullptr);
    return pcl;
  };
  std::vector<STFin> tabPremiers;
  for (int i = 0; i < 5; ++i) tabPremiers.push_back(Fin(Nouveau(i).get()));
  EXPECT_EQ(tabPremiers[4].tabPlages.size(), 40u);
  EXPECT_EQ(tabPremiers[3].tabPlages.size(), 3u);
  for (int nTour = 0; nTour < 3; ++nTour) {
    std::vector<std::unique_ptr<CPreFilter>> tabVivants;
    for (int k = 0; k < 6; ++k) {
      for (int i = 0; i < 5; ++i) {
        auto pcl = Nouveau(i);
        EXPECT_TRUE(Fin(pcl.get()) == tabPremiers[i]) << "round " << nTour << ", case " << i << ", " << k << " alive";
      }
      tabVivants.push_back(Nouveau(4 - k % 5));
    }
    for (std::size_t k = 0; k < tabVivants.size(); ++k)
      EXPECT_TRUE(Fin(tabVivants[k].get()) == tabPremiers[4 - k % 5]) << "round " << nTour << ", alive " << k;
  }
}

TEST_F(PreFilterTest, ALoneBoundsCountIsMadeByItsFirstReaderAsTheWalkWouldHaveMadeIt) {
  // One range of one bound of a constant on a column: the walk leaves the
  // bound's count to its first reader (an estimate, the ranges' moves, a
  // copy, a deletion of bounds), and the reset keeps it left; every answer
  // is then the one the walk's count gives (the general road, the count
  // made during the walk), the engine asked as often. Other shapes count
  // during the walk on both roads.
  m_pclAcces->m_llParIndice = 3;
  m_pclAcces->Valeurs(L"A", {{1, 10}, {3, 20}, {5, 1}});
  m_pclAcces->Valeurs(L"B", {{2, 40}, {4, 7}});
  const auto Cas = [&](int i) -> COpExpression* {
    switch (i) {
      case 0: return Cmp(op::kEGAL, L"A", 5);
      case 1: return Cmp(op::kSUPERIEUR, L"A", 2);
      case 2: return Et(Cmp(op::kSUP_EGAL, L"A", 2), Cmp(op::kINF_EGAL, L"A", 9));
      case 3: return Cmp(op::kEGAL, L"B", 2);
      case 4: return Cmp(op::kINFERIEUR, L"C", 3);
      case 5: return Cmp(op::kEGAL, L"N", 3);
      case 6: return Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"A", 2));  // contradictory
      case 7: return Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"B", 2));
      case 8: return Ou(Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"B", 2));
      default: return In(L"A", {1, 3});
    }
  };
  constexpr int kCAS = 10;
  struct STFin {
    std::vector<V> tabPlages;
    std::vector<int> tabCleComp;
    i64 llNb = 0, llTotal = 0, llSelection = 0;
    std::vector<std::pair<i64, i64>> tabStats;
    std::vector<i64> tabBornes;
    std::wstring sCle;
    int nMeilleure = 0;
    bool bBonneCle = false, bInverse = false;
    int nAppels = 0;
    bool operator==(const STFin&) const = default;
  };
  // 0: read as it stands; 1: after the reset the filter makes; 2: through
  // a copy for another context; 3: after a move to the first range.
  const auto Fin = [&](int i, bool bSansStat, bool bUneCle, bool bDiffere, int nLecture) {
    gbCompteBorneSeuleDiffere = bDiffere;
    const int nAvant = m_pclAcces->m_nPlages;
    // A copy's columns not bound to items: the item copies belong to the
    // engine's context copy, not this test's.
    CPreFilter* pcl = Prepare(Cas(i), bSansStat, bUneCle, nLecture != 2);
    gbCompteBorneSeuleDiffere = true;
    const bool bLaissee = pcl->pclGetBorneDifferee() != nullptr;
    EXPECT_TRUE(bDiffere || !bLaissee) << "case " << i;
    if (bLaissee) EXPECT_EQ(m_pclAcces->m_nPlages, nAvant) << "case " << i;
    std::unique_ptr<CPreFilter> pclCopie;
    if (nLecture == 1) {
      pcl->xReset(m_pclAcces.get(), true, false);
      EXPECT_EQ(pcl->pclGetBorneDifferee() != nullptr, bLaissee) << "case " << i;
    } else if (nLecture == 2) {
      CHashTableBounce clCopies(7);
      clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
      clCopies.SetCmp(CHashTableBounce::nPtrCompare);
      pclCopie.reset(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
      EXPECT_EQ(pcl->pclGetBorneDifferee(), nullptr);
      EXPECT_EQ(pclCopie->pclGetBorneDifferee(), nullptr);
      pcl = pclCopie.get();
    } else if (nLecture == 3) {
      pcl->xPremierePlage(m_pclAcces.get(), nullptr);
    }
    STFin st;
    st.llNb = pcl->llGetNbEnr();
    EXPECT_EQ(pcl->pclGetBorneDifferee(), nullptr) << "case " << i;
    st.llTotal = pcl->llGetNbEnrTotal();
    st.llSelection = pcl->llGetNbEnrSelection();
    for (const CStatParsing& stS : pcl->tabGetStats()) st.tabStats.push_back({stS.llNbEnr, stS.llCout});
    for (CBorne* pclB : pcl->tabGetListe()) st.tabBornes.push_back(pclB->bFlag(CBorne::kSTAT) ? pclB->llGetStat() : -7);
    for (const CConditionCleComp* pclC : pcl->tabGetCleComp()) st.tabCleComp.push_back(static_cast<int>(pclC->nGetIndiceCle()));
    st.sCle = pcl->clGetCleParcours().pszGet();
    st.nMeilleure = pcl->nGetMeilleureColonne();
    st.bBonneCle = pcl->bIsGoodKey(L"B");
    st.bInverse = pcl->bHasConditionInverse();
    if (nLecture != 2) st.tabPlages = Plages();
    st.nAppels = m_pclAcces->m_nPlages - nAvant;
    return st;
  };
  int nLaissees = 0;
  for (int i = 0; i < kCAS; ++i) {
    for (const bool bSansStat : {false, true}) {
      for (const bool bUneCle : {false, true}) {
        for (int nLecture = 0; nLecture < 4; ++nLecture) {
          const STFin stGeneral = Fin(i, bSansStat, bUneCle, false, nLecture);
          const STFin stDiffere = Fin(i, bSansStat, bUneCle, true, nLecture);
          EXPECT_TRUE(stDiffere == stGeneral) << "case " << i << (bSansStat ? " without" : " with") << " statistics"
                                              << (bUneCle ? ", one key" : "") << ", reading " << nLecture;
        }
        gbCompteBorneSeuleDiffere = true;
        CPreFilter* pcl = Prepare(Cas(i), bSansStat, bUneCle);
        if (pcl->pclGetBorneDifferee() != nullptr) ++nLaissees;
        // Only one range of one bound is left to its reader, and not on A,
        // whose composite keys' conditions weigh its count at the walk's
        // end.
        EXPECT_EQ(pcl->pclGetBorneDifferee() != nullptr, i >= 3 && i <= 5) << "case " << i;
      }
    }
  }
  EXPECT_EQ(nLaissees, 12);
  // The count made by its reader is the walk's: B = 2 holds 40 records,
  // counted once.
  CPreFilter* pcl = Prepare(Cas(3), false, false);
  ASSERT_NE(pcl->pclGetBorneDifferee(), nullptr);
  const int nAvant = m_pclAcces->m_nPlages;
  EXPECT_EQ(pcl->llGetNbEnr(), 40);
  EXPECT_EQ(pcl->llGetNbEnrSelection(), 40);
  EXPECT_EQ(m_pclAcces->m_nPlages, nAvant + 1);
}

TEST_F(PreFilterTest, ARangeAloneKeepsTheEstimatesEntriesOfItsTotalsAndEndsAsTheRebuildEndsIt) {
  // One range of constant bounds on one or several columns (keys, a
  // non-key, a merged pair), with and without statistics, in both key
  // modes: the clean-up that keeps the totals' entries and the one that
  // rebuilds them leave the same entries (columns, records, costs), best
  // column, browse key, selection and ranges. Several ranges, and a range
  // whose bounds the walk reduces to none, take the rebuild either way.
  ValeursABC();
  const auto Cas = [&](int i) -> COpExpression* {
    switch (i) {
      case 0: return Cmp(op::kEGAL, L"B", 2);
      case 1: return Et(Cmp(op::kEGAL, L"B", 2), Cmp(op::kSUPERIEUR, L"C", 1));
      case 2: return Et(Et(Cmp(op::kSUP_EGAL, L"C", 1), Cmp(op::kINF_EGAL, L"C", 6)), Cmp(op::kEGAL, L"N", 4));
      case 3: return Et(Cmp(op::kEGAL, L"C", 6), Cmp(op::kEGAL, L"B", 4));
      case 4: return Et(Cmp(op::kINFERIEUR, L"B", 3), Cmp(op::kINFERIEUR, L"C", 3));
      case 5: return Cmp(op::kEGAL, L"N", 4);
      case 6: return Et(Cmp(op::kEGAL, L"B", 2), Cmp(op::kEGAL, L"B", 4));  // contradictory
      case 7: return Ou(Cmp(op::kEGAL, L"B", 2), Cmp(op::kSUPERIEUR, L"C", 1));
      default: return Ou(Et(Cmp(op::kEGAL, L"B", 2), Cmp(op::kEGAL, L"C", 1)), Cmp(op::kEGAL, L"B", 4));
    }
  };
  struct STFin {
    STEtat stEtat;
    int nPlage = 0;
    bool operator==(const STFin&) const = default;
  };
  const auto Fin = [&](int i, bool bSansStat, bool bUneCle, bool bSaute) {
    gbReconstructionUnePlageSautee = bSaute;
    CPreFilter* pcl = Prepare(Cas(i), bSansStat, bUneCle);
    gbReconstructionUnePlageSautee = true;
    STFin st;
    st.nPlage = pcl->nGetPlageEnCours();
    st.stEtat = stEtat(pcl);
    return st;
  };
  for (int i = 0; i < 9; ++i) {
    for (const bool bSansStat : {false, true}) {
      for (const bool bUneCle : {false, true}) {
        const STFin stSaute = Fin(i, bSansStat, bUneCle, true);
        const STFin stGeneral = Fin(i, bSansStat, bUneCle, false);
        EXPECT_TRUE(stSaute == stGeneral) << "case " << i << (bSansStat ? " without" : " with") << " statistics"
                                          << (bUneCle ? ", one key" : "");
      }
    }
  }
  // Two columns in the range: both entered, the fewer records the best.
  const STFin st = Fin(1, false, false, true);
  EXPECT_EQ(st.stEtat.tabColonnes, (std::vector<std::wstring>{L"B", L"C"}));
  EXPECT_EQ(st.stEtat.sCle, L"C");
}

TEST_F(PreFilterTest, AResetThatWouldChangeNothingReturnsAtOnceAndLeavesWhatTheResetLeaves) {
  // A pre-filter of one bound of a constant (counted, or its count left),
  // its column's entry the only one: the reset that returns at once
  // (xResetSaufSansEffet) and the general one leave the same entries, best column, browse key,
  // counts, ranges and count left, and ask the engine as often; with the
  // estimates not rebuilt (bMajStat false), two bounds, a composite key's
  // condition or an IN list, both reset alike.
  ValeursABC();
  const auto Cas = [&](int i) -> COpExpression* {
    switch (i) {
      case 0: return Cmp(op::kEGAL, L"B", 2);
      case 1: return Cmp(op::kINFERIEUR, L"C", 3);
      case 2: return Et(Cmp(op::kSUP_EGAL, L"C", 1), Cmp(op::kINF_EGAL, L"C", 6));
      case 3: return Cmp(op::kEGAL, L"N", 4);
      case 4: return Cmp(op::kEGAL, L"A", 5);
      case 5: return Et(Cmp(op::kEGAL, L"B", 2), Cmp(op::kSUPERIEUR, L"C", 1));
      default: return In(L"B", {2, 4});
    }
  };
  struct STFin {
    STEtat stEtat;
    std::vector<i64> tabBornes;
    int nAppels = 0;
    bool bLaissee = false;
    bool operator==(const STFin&) const = default;
  };
  const auto Fin = [&](int i, bool bSansStat, bool bLu, bool bMajStat, bool bRaccourci, bool bSaute) {
    const int nAvant = m_pclAcces->m_nPlages;
    CPreFilter* pcl = Prepare(Cas(i), bSansStat, false);
    if (bLu) pcl->llGetNbEnr();
    for (int k = 0; k < 2; ++k) {
      if (bSaute) {
        pcl->xResetSaufSansEffet(m_pclAcces.get(), bMajStat, bRaccourci);
      } else {
        pcl->xReset(m_pclAcces.get(), bMajStat, bRaccourci);
      }
    }
    STFin st;
    st.bLaissee = pcl->pclGetBorneDifferee() != nullptr;
    for (CBorne* pclB : pcl->tabGetListe()) st.tabBornes.push_back(pclB->bFlag(CBorne::kSTAT) ? pclB->llGetStat() : -7);
    st.stEtat = stEtat(pcl);
    st.nAppels = m_pclAcces->m_nPlages - nAvant;
    return st;
  };
  for (int i = 0; i < 7; ++i) {
    for (const bool bSansStat : {false, true}) {
      for (const bool bLu : {false, true}) {
        for (const bool bMajStat : {true, false}) {
          for (const bool bRaccourci : {false, true}) {
            const STFin stSaute = Fin(i, bSansStat, bLu, bMajStat, bRaccourci, true);
            const STFin stGeneral = Fin(i, bSansStat, bLu, bMajStat, bRaccourci, false);
            EXPECT_TRUE(stSaute == stGeneral) << "case " << i << (bSansStat ? " without" : " with") << " statistics"
                                              << (bLu ? ", read first" : "") << (bMajStat ? "" : ", no estimates")
                                              << (bRaccourci ? ", short" : "");
          }
        }
      }
    }
  }
  // The count left stays left through the resets, made once when read.
  const STFin st = Fin(0, false, false, true, false, true);
  EXPECT_EQ(st.stEtat.llNb, 40);
  EXPECT_EQ(st.nAppels, 1);
}

TEST_F(PreFilterTest, TwoInListsGiveTheProductOfTheirValues) {
  m_pclAcces->Valeurs(L"A", {{1, 100}, {2, 100}});
  m_pclAcces->Valeurs(L"B", {{7, 100}, {8, 100}});
  Prepare(Et(In(L"A", {1, 2}), In(L"B", {7, 8})));
  std::vector<V> tab = Plages();
  for (V& v : tab) std::sort(v.begin(), v.end());
  std::sort(tab.begin(), tab.end());
  EXPECT_EQ(tab, (std::vector<V>{{L"A=1", L"B=7"}, {L"A=1", L"B=8"}, {L"A=2", L"B=7"}, {L"A=2", L"B=8"}}));
}

TEST_F(PreFilterTest, ListsWhoseProductReaches10000LoseTheirNotInFirst) {
  m_pclAcces->m_llNbEnr = 1000000;
  std::vector<std::pair<int, i64>> tabA, tabB;
  for (int n = 0; n < 100; ++n) tabA.emplace_back(n, 400);
  for (int n = 0; n < 200; ++n) tabB.emplace_back(10 * n + 5, 1000);
  m_pclAcces->Valeurs(L"A", tabA);
  m_pclAcces->Valeurs(L"B", tabB);
  // 100 x 151 gaps: the NOT IN goes.
  CPreFilter* pcl = Prepare(Et(In(L"A", Suite(0, 1, 100)), In(L"B", Suite(0, 10, 150), true)));
  EXPECT_EQ(pcl->nGetNbPlage(), 100);
  for (int r = 0; r < pcl->nGetNbPlage(); ++r) ASSERT_EQ(Plage(r).size(), 1u);
  // 100 x 99 values: both stay.
  pcl = Prepare(Et(In(L"A", Suite(0, 1, 100)), In(L"B", Suite(5, 10, 99))));
  EXPECT_EQ(pcl->nGetNbPlage(), 9900);
}

TEST_F(PreFilterTest, ASelectOrderedOnACompositeKeysOrderBrowsesItUnlessTheBestColumnReadsFewerRecords) {
  // K (A, B, C) and K2 (A, B) read 3 records; A = 1 holds 10 records, or 1.
  m_pclAcces->m_tabParIndice = {{kK, 3}, {kK2, 3}};
  m_pclAcces->Valeurs(L"B", {{2, 400}, {3, 400}});
  m_pclAcces->Valeurs(L"C", {{5, 400}});
  CEntreeTri clB(L"B", IInfoRubrique::kRUBRIQUE_NORMALE), clC(L"C", IInfoRubrique::kRUBRIQUE_NORMALE);
  CEntreeTri clN(L"N", IInfoRubrique::kRUBRIQUE_NORMALE), clCalcul(L"B", IInfoRubrique::kRUBRIQUE_VALUEE);
  m_clCommande.m_eType = 1;
  m_clCommande.m_bColonneTri = true;
  struct {
    const char* pszCas;
    int nCondition;  // A = 1 AND B >= 2, A = 1 AND B = 2, A >= 1
    std::vector<std::pair<IInfoRubrique*, int>> tabOrderBy;
    i64 llA;
    const wchar_t* pszCle;
    bool bTri;
  } tab[] = {
      // A fixed: both keys give B's order; K, the first, serves it while
      // A costs as much with its sort (10 + 3 / 2 >= 3).
      {"ORDER BY B", 0, {{&clB, 0}}, 10, L"K", true},
      {"ORDER BY B DESC", 0, {{&clB, 1}}, 10, L"K", true},
      // A = 1 alone costs less than K: the sort is given up.
      {"ORDER BY B, A cheap", 0, {{&clB, 0}}, 1, L"A", false},
      // Only K reaches C.
      {"ORDER BY C DESC", 1, {{&clC, 1}}, 10, L"K", true},
      // B after a range on A, an item no key gives, a computed entry: the
      // counts decide.
      {"ORDER BY B, A ranged", 2, {{&clB, 0}}, 10, L"K2", false},
      {"ORDER BY N", 0, {{&clN, 0}}, 10, L"K2", false},
      {"ORDER BY computed", 0, {{&clCalcul, 0}}, 10, L"K2", false},
      {"no ORDER BY", 0, {}, 10, L"K2", false},
  };
  for (auto& st : tab) {
    m_pclAcces->Valeurs(L"A", {{1, st.llA}});
    m_clCommande.m_tabOrderBy = st.tabOrderBy;
    m_clCommande.m_bOrderBy = !st.tabOrderBy.empty();
    COpExpression* pclA = Cmp(st.nCondition == 2 ? op::kSUP_EGAL : op::kEGAL, L"A", 1);
    CPreFilter* pcl = Prepare(st.nCondition == 2 ? pclA
                                                 : Et(pclA, Cmp(st.nCondition == 1 ? op::kEGAL : op::kSUP_EGAL, L"B", 2)));
    EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(st.pszCle)) << st.pszCas;
    EXPECT_EQ(pcl->bCleCompPourTri(), st.bTri) << st.pszCas;
    // A key chosen for the sort refuses any other.
    if (st.bTri) EXPECT_FALSE(pcl->bIsGoodKey(L"A")) << st.pszCas;
  }
  m_clCommande.m_tabOrderBy.clear();
}

TEST_F(PreFilterTest, TheRuleBasedOptimiserChoosesTheColumnOfLowestCostOverEveryRange) {
  // (A = 1 AND C = 7) OR (B = 2 AND C = 8), with composite conditions on
  // range 0: C reads 10 records in its first range, 210 in both; A 100.
  m_pclAcces->m_tabParIndice = {{kK, 1000}, {kK2, 1000}};
  m_pclAcces->Valeurs(L"A", {{1, 100}});
  m_pclAcces->Valeurs(L"B", {{2, 150}});
  m_pclAcces->Valeurs(L"C", {{7, 10}, {8, 200}});
  auto Condition = [&] {
    return Ou(Et(Cmp(op::kEGAL, L"A", 1), Cmp(op::kEGAL, L"C", 7)), Et(Cmp(op::kEGAL, L"B", 2), Cmp(op::kEGAL, L"C", 8)));
  };
  CPreFilter* pcl = Prepare(Condition());
  ASSERT_FALSE(pcl->tabGetCleComp().empty());
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"C"));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  m_clCommande.m_bAnalyseAncien = true;
  pcl = Prepare(Condition());
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"A"));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  m_clCommande.m_bAnalyseAncien = false;
}

TEST_F(PreFilterTest, ATopWithOrderByImposesItsKeyWhenBrowsingItInOrderIsCheaper) {
  // TOP 10 ORDER BY B on 1,000,000 records: the condition on C selects an
  // estimated 500,000 (or 50,000), B's statistics entry costs 600,000.
  m_pclAcces->m_llNbEnr = 1000000;
  m_clCommande.m_eType = 1;
  m_clCommande.m_ePartiel = 1;
  m_clCommande.m_bOrderBy = true;
  m_clCommande.m_bColonneTri = true;
  m_clCommande.m_nPartiel = 10;
  m_clCommande.m_sCleTri = L"B";
  auto Condition = [&] { return Et(Cmp(op::kSUP_EGAL, L"C", 0), Cmp(op::kSUP_EGAL, L"B", 0)); };
  m_pclAcces->Valeurs(L"B", {{0, 600000}});
  m_pclAcces->Valeurs(L"C", {{0, 500000}});
  CPreFilter* pcl = Prepare(Condition());
  EXPECT_EQ(pcl->llGetNbEnrTotal(), 500000);
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"B"));  // cost 100,010
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  m_pclAcces->Valeurs(L"C", {{0, 50000}});
  pcl = Prepare(Condition());
  EXPECT_EQ(pcl->clGetCleParcours(), CXYString<wchar_t>(L"C"));  // cost 550,010: unchanged
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetCleParcours()), pcl->clGetCleParcours());
  // In percent, or over two files: never.
  m_pclAcces->Valeurs(L"C", {{0, 500000}});
  m_clCommande.m_bPourCent = true;
  EXPECT_EQ(Prepare(Condition())->clGetCleParcours(), CXYString<wchar_t>(L"C"));
  m_clCommande.m_bPourCent = false;
  m_clCommande.m_bOrderBy = false;
  EXPECT_EQ(Prepare(Condition())->clGetCleParcours(), CXYString<wchar_t>(L"C"));
  m_clCommande.m_bOrderBy = true;
  // Count and offset near the 32-bit limit add up in 64 bits.
  m_clCommande.m_nPartiel = 0x7FFFFFFF;
  m_clCommande.m_nOffsetPartiel = 0x7FFFFFFF;
  EXPECT_EQ(Prepare(Condition())->clGetCleParcours(), CXYString<wchar_t>(L"C"));
}

}  // namespace
}  // namespace vj::test
