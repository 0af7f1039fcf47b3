// Key-range filters on a memory table T keyed on A (unique), B and C, with
// the composite key K2 (A, B), whose statistics a stand-in answers: the
// parse key and intervals of a condition, the walk of several ranges, the
// no-record cases, record checks, saved positions, the key order and the
// language filter's bounds.
#include "sql/filters/CFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "include/IItem.h"
#include "include/IItemData.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CHFilter.h"
#include "sql/filters/CInterval.h"
#include "sql/filters/CPreFilter.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/AccesStatistiques.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/ErreurDe.h"
#include "util/any/CAnyOperateurs.h"

namespace vj::test {
namespace {

class FilterTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclTable = std::make_unique<CAccesMemoire>(
        L"T", std::initializer_list<STRubriqueMemoire>{
                  {L"A", CAccesMemoire::kENTIER_4, 4, 1, 0, true, true},
                  {L"B", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"C", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                  {L"K2", CAccesMemoire::kTEXTE, 8, 1, 0, true, false, L"A,B"},
              });
    ASSERT_TRUE(m_pclTable->bPret());
    m_pclAcces = std::make_unique<CAccesStatistiques>(m_pclTable->pi());
    m_pclAcces->m_llNbEnr = 1000;
  }
  void TearDown() override {
    if (m_pclFiltre != nullptr) EXPECT_EQ(m_pclFiltre->Release(), 0);
    m_pclFiltre = nullptr;
    m_pclAcces.reset();
    m_pclTable.reset();
    CTestArbresSQL::TearDown();
  }
  COpColonne* C(const wchar_t* psz) {
    return new COpColonne(new CColonne(L"T", psz, -1, nullptr, nullptr), &m_clCommande);
  }
  COpExpression* Cmp(eOPEXPRESSION e, const wchar_t* psz, int n) { return Op(e, C(psz), Lit(n)); }
  // A filter over T holding the condition, prepared (without statistics
  // when asked), browsing the asked key when it is good.
  CFilter* Filtre(COpExpression* pclExpression, bool bSansStat = true, const wchar_t* pszCle = nullptr,
                 bool bLie = true) {
    auto* pclCondition = new CCondition(pclExpression, false);
    pclCondition->dwAddRef();
    pclCondition->xSetDataAccess(m_pclAcces.get(), false, false);
    if (bLie) pclCondition->pclGetExpression()->xpiInitItemData(m_pclAcces.get());
    pclCondition->xCreationPreFilter(false, bSansStat, nullptr, nullptr);
    auto* ptab = new std::vector<CConditionSimple*>{pclCondition};
    if (m_pclFiltre != nullptr) m_pclFiltre->Release();
    m_pclFiltre = new CFilter(nullptr, m_pclAcces.get());
    m_pclFiltre->AddRef();
    m_pclFiltre->xInit(ptab, m_pclAcces.get(), false, pszCle, CFilter::kORDRE_ASCENDANT, bSansStat, nullptr);
    return m_pclFiltre;
  }
  // The key form of a value of C.
  CAny Cle(int n) {
    CAny cl = AnyEntier32(n), clCle;
    m_pclAcces->piGetItemData(L"C")->vxCalculateKeyValue(&clCle, &cl, 0);
    return clCle;
  }
  // The intervals of the current range as "[1,3)" texts (values of C from
  // their key forms).
  std::vector<std::string> Intervalles() {
    std::vector<std::string> tab;
    const stTabInterval* pst = m_pclFiltre->pclGetTabInterval();
    for (u32 i = 0; i < pst->nNombre; ++i) {
      ISQLInterval* pi = pst->ppiIntervalles[i];
      auto Valeur = [&](CAny* pcl) {
        if (pcl == nullptr) return std::string();
        for (int n = -5; n < 50; ++n) {
          signed char b = 0;
          if (nEgalite(*pcl, Cle(n), &b, 0) == 0 && b != 0) return std::to_string(n);
        }
        return std::string("?");
      };
      tab.push_back((pi->bIsMinIn() ? "[" : "(") + Valeur(pi->pclGetValMin()) + "," + Valeur(pi->pclGetValMax()) +
                    (pi->bIsMaxIn() ? "]" : ")"));
    }
    return tab;
  }
  using V = std::vector<std::string>;

  std::unique_ptr<CAccesMemoire> m_pclTable;
  std::unique_ptr<CAccesStatistiques> m_pclAcces;
  CFilter* m_pclFiltre = nullptr;
};

TEST_F(FilterTest, AFilterWithoutConditionsBrowsesTheAccessKeyInOneRange) {
  m_pclFiltre = new CFilter(nullptr, m_pclAcces.get());
  m_pclFiltre->AddRef();
  EXPECT_EQ(m_pclFiltre->nGetNbPlage(), 1);
  EXPECT_EQ(m_pclFiltre->nGetPlageEnCours(), 0);
  EXPECT_EQ(m_pclFiltre->pclGetTabInterval()->nNombre, 0u);
  EXPECT_EQ(m_pclFiltre->eGetOrder(), 1010);
  EXPECT_FALSE(m_pclFiltre->bAucunEnreg());
  EXPECT_TRUE(m_pclFiltre->xbEvalue(true));
  EXPECT_FALSE(m_pclFiltre->xbPlageSuivante());
}

TEST_F(FilterTest, TheBoundsOfTheParseKeyBecomeTheIntervalsOfTheRange) {
  CFilter* pcl = Filtre(Op(op::kET, Cmp(op::kSUPERIEUR, L"C", 2), Cmp(op::kINF_EGAL, L"C", 9)));
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetParseKey()), CXYString<wchar_t>(L"C"));
  EXPECT_EQ(Intervalles(), (V{"(2,9]"}));
  EXPECT_TRUE(pcl->pclGetTabInterval()->ppiIntervalles[0]->bIsActif());
  EXPECT_FALSE(pcl->bAucunEnreg());
  // An integer key's comparisons with integer literals: the interval
  // holds them whole once handed out.
  EXPECT_TRUE(pcl->bConditionDansFiltre());
}

// A new interval's sides as each kind of bound gives them (its upper side
// made in its own room, the lower one its copy for an equality), then the
// intervals of the next ranges made in the reserve the first one left.
TEST_F(FilterTest, EachKindOfBoundGivesTheSidesOfANewIntervalAndOfTheNextRanges) {
  const struct {
    const char* pszCas;
    COpExpression* pclCondition;
    std::vector<V> tabPlages;  // the ranges' intervals, sorted
  } tab[] = {
      {"C = 4", Cmp(op::kEGAL, L"C", 4), {{"[4,4]"}}},
      {"C >= 3", Cmp(op::kSUP_EGAL, L"C", 3), {{"[3,]"}}},
      {"C < 7", Cmp(op::kINFERIEUR, L"C", 7), {{"[,7)"}}},
      {"C > 2 AND C < 6", Op(op::kET, Cmp(op::kSUPERIEUR, L"C", 2), Cmp(op::kINFERIEUR, L"C", 6)), {{"(2,6)"}}},
      {"C = 1 OR C >= 5 AND C < 8 OR C = 9",
       Op(op::kOU,
          Op(op::kOU, Cmp(op::kEGAL, L"C", 1),
             Op(op::kET, Cmp(op::kSUP_EGAL, L"C", 5), Cmp(op::kINFERIEUR, L"C", 8))),
          Cmp(op::kEGAL, L"C", 9)),
       {{"[1,1]"}, {"[5,8)"}, {"[9,9]"}}},
  };
  for (const auto& st : tab) {
    CFilter* pcl = Filtre(st.pclCondition);
    pcl->xPremierePlage();
    std::vector<V> tabVus{Intervalles()};
    while (pcl->xbPlageSuivante()) tabVus.push_back(Intervalles());
    std::sort(tabVus.begin(), tabVus.end());
    EXPECT_EQ(tabVus, st.tabPlages) << st.pszCas;
    // Walked back, each range gives its intervals again.
    std::vector<V> tabRetour{Intervalles()};
    while (pcl->xbPlagePrecedente()) tabRetour.push_back(Intervalles());
    std::sort(tabRetour.begin(), tabRetour.end());
    EXPECT_EQ(tabRetour, st.tabPlages) << st.pszCas;
  }
}

TEST_F(FilterTest, SeveralRangesAreWalkedOnceEachInBothDirections) {
  CFilter* pcl =
      Filtre(Op(op::kOU, Op(op::kOU, Cmp(op::kEGAL, L"C", 1), Cmp(op::kEGAL, L"C", 2)), Cmp(op::kEGAL, L"C", 3)));
  ASSERT_EQ(pcl->nGetNbPlage(), 3);
  EXPECT_TRUE(pcl->bDuplicateRecord());
  // The ranges come in the order the evaluation left the OR's operands.
  pcl->xPremierePlage();
  std::vector<V> tabVus{Intervalles()};
  while (pcl->xbPlageSuivante()) tabVus.push_back(Intervalles());
  std::vector<V> tabTries = tabVus;
  std::sort(tabTries.begin(), tabTries.end());
  EXPECT_EQ(tabTries, (std::vector<V>{{"[1,1]"}, {"[2,2]"}, {"[3,3]"}}));
  EXPECT_FALSE(pcl->xbPlageSuivante());
  pcl->xDernierePlage();
  EXPECT_EQ(pcl->nGetPlageEnCours(), 2);
  EXPECT_EQ(Intervalles(), tabVus[2]);
  EXPECT_TRUE(pcl->xbPlagePrecedente());
  EXPECT_EQ(Intervalles(), tabVus[1]);
  // Repositioned on the value 3: the range that holds it.
  u32 n = 99;
  const CAny cl3 = Cle(3);
  EXPECT_TRUE(pcl->bRepositionneDansPlage(nullptr, &cl3, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(Intervalles(), (V{"[3,3]"}));
  const CAny cl7 = Cle(7);
  EXPECT_FALSE(pcl->bRepositionneDansPlage(nullptr, &cl7, &n));
}

TEST_F(FilterTest, AFiltersArrayOfConditionsLetGoLendsItsRoomToTheThreadsNextArray) {
  // An array of one condition given to a filter, the filter ended: its
  // condition let go, and the next new array empty in the same room; an
  // array replaced by a second xInit gives its room back too; a room past
  // 32 conditions is not kept.
  const auto Condition = [&] {
    auto* pcl = new CCondition(Cmp(op::kEGAL, L"C", 3), false);
    pcl->dwAddRef();
    pcl->xSetDataAccess(m_pclAcces.get(), false, false);
    return pcl;
  };
  const auto Filtre = [&](std::vector<CConditionSimple*>* ptab) {
    auto* pcl = new CFilter(nullptr, m_pclAcces.get());
    pcl->AddRef();
    pcl->xInit(ptab, m_pclAcces.get(), true, nullptr, CFilter::kORDRE_ASCENDANT, true, nullptr);
    return pcl;
  };
  std::vector<CConditionSimple*>* ptab = CFilter::s_ptabNouvellesConditions();
  CCondition* pclCondition = Condition();
  pclCondition->dwAddRef();
  ptab->push_back(pclCondition);
  const CConditionSimple* const* pRoom = ptab->data();
  CFilter* pclFiltre = Filtre(ptab);
  EXPECT_EQ(pclFiltre->ptabGetConditions(), ptab);
  EXPECT_EQ(pclFiltre->Release(), 0);
  EXPECT_EQ(pclCondition->dwRelease(), 0u);  // the filter's hold let go: the last is the test's
  ptab = CFilter::s_ptabNouvellesConditions();
  EXPECT_TRUE(ptab->empty());
  EXPECT_EQ(ptab->data(), pRoom);
  // A second xInit: the first array's room is the next array's.
  ptab->push_back(Condition());
  pclFiltre = Filtre(ptab);
  auto* ptabSeconde = new std::vector<CConditionSimple*>{Condition()};
  pclFiltre->xInit(ptabSeconde, m_pclAcces.get(), true, nullptr, CFilter::kORDRE_ASCENDANT, true, nullptr);
  EXPECT_EQ(pclFiltre->ptabGetConditions(), ptabSeconde);
  ptab = CFilter::s_ptabNouvellesConditions();
  EXPECT_TRUE(ptab->empty());
  EXPECT_EQ(ptab->data(), pRoom);
  delete ptab;
  EXPECT_EQ(pclFiltre->Release(), 0);
  // 33 conditions: the room goes back to the heap with its array.
  ptab = CFilter::s_ptabNouvellesConditions();
  for (int i = 0; i < 33; ++i) ptab->push_back(Condition());
  const CConditionSimple* const* pGrande = ptab->data();
  EXPECT_EQ(Filtre(ptab)->Release(), 0);
  ptab = CFilter::s_ptabNouvellesConditions();
  EXPECT_TRUE(ptab->empty());
  EXPECT_NE(ptab->data(), pGrande);
  EXPECT_LE(ptab->capacity(), 32u);
  delete ptab;
}

TEST_F(FilterTest, AFilterEndedLeavesItsIntervalsValuesRoomsToTheThreadsNextInterval) {
  // The values of the interval of the filter that ended, nobody else
  // holding it, are the rooms of the next filter's new interval on the
  // thread; its sides are those a new interval takes, of every kind of
  // bound in turn.
  const auto Fin = [&] {
    EXPECT_EQ(m_pclFiltre->Release(), 0);
    m_pclFiltre = nullptr;
  };
  const auto Premier = [&]() { return static_cast<CInterval*>(m_pclFiltre->pclGetTabInterval()->ppiIntervalles[0]); };
  Filtre(Cmp(op::kEGAL, L"C", 4));
  ASSERT_EQ(Intervalles(), (V{"[4,4]"}));
  const CAny* pclMin = Premier()->pclGetValMin();
  const CAny* pclMax = Premier()->pclGetValMax();
  ASSERT_NE(pclMin, pclMax);
  Fin();
  Filtre(Cmp(op::kEGAL, L"C", 6));
  EXPECT_EQ(Premier()->pclGetValMin(), pclMin);
  EXPECT_EQ(Premier()->pclGetValMax(), pclMax);
  EXPECT_EQ(Intervalles(), (V{"[6,6]"}));
  EXPECT_TRUE(Premier()->bActif());
  EXPECT_EQ(Premier()->dwGetRefCount(), 1u);
  const struct {
    COpExpression* pclCondition;
    V tabAttendus;
  } tab[] = {
      {Cmp(op::kSUP_EGAL, L"C", 3), {"[3,]"}},
      {Cmp(op::kINFERIEUR, L"C", 7), {"[,7)"}},
      {Op(op::kET, Cmp(op::kSUPERIEUR, L"C", 2), Cmp(op::kINFERIEUR, L"C", 6)), {"(2,6)"}},
      {Cmp(op::kEGAL, L"C", 9), {"[9,9]"}},
      {Cmp(op::kSUPERIEUR, L"C", 1), {"(1,]"}},
      {Cmp(op::kEGAL, L"C", 2), {"[2,2]"}},
  };
  for (const auto& st : tab) {
    Fin();
    Filtre(st.pclCondition);
    EXPECT_EQ(Intervalles(), st.tabAttendus);
    EXPECT_TRUE(Premier()->bActif());
    EXPECT_EQ(Premier()->pclGetValMin() == nullptr, st.tabAttendus[0][1] == ',');
    EXPECT_EQ(Premier()->pclGetValMax() == nullptr, st.tabAttendus[0][st.tabAttendus[0].size() - 2] == ',');
  }
  // An interval held by another when its filter ends keeps its values: the
  // next filter's interval has values of its own.
  Fin();
  Filtre(Cmp(op::kEGAL, L"C", 5));
  CInterval* pclTenu = Premier();
  pclTenu->dwAddRef();
  Fin();
  Filtre(Cmp(op::kEGAL, L"C", 8));
  EXPECT_EQ(Intervalles(), (V{"[8,8]"}));
  ASSERT_NE(pclTenu->pclGetValMin(), nullptr);
  ASSERT_NE(pclTenu->pclGetValMax(), nullptr);
  EXPECT_NE(Premier()->pclGetValMin(), pclTenu->pclGetValMin());
  EXPECT_NE(Premier()->pclGetValMax(), pclTenu->pclGetValMax());
  for (const CAny* pcl : {pclTenu->pclGetValMin(), pclTenu->pclGetValMax()}) {
    signed char b = 0;
    EXPECT_EQ(nEgalite(*pcl, Cle(5), &b, 0), 0);
    EXPECT_NE(b, 0);
  }
  EXPECT_TRUE(pclTenu->bActif() && pclTenu->bMinIn() && pclTenu->bMaxIn());
  EXPECT_EQ(pclTenu->dwRelease(), 0u);
}

TEST_F(FilterTest, AConditionThatCannotHoldSetsTheNoRecordFlag) {
  EXPECT_TRUE(Filtre(Lit(0))->bAucunEnreg());
  EXPECT_TRUE(Filtre(Op(op::kET, Cmp(op::kSUPERIEUR, L"C", 5), Cmp(op::kINFERIEUR, L"C", 3)))->bAucunEnreg());
  EXPECT_FALSE(Filtre(Lit(1))->bAucunEnreg());
}

TEST_F(FilterTest, AJoinOnANullValueGivesNoRecordUnlessTheSelectJoinsOnNulls) {
  auto Jointure = [&] {
    return Op(op::kEGAL, C(L"C"), new COpColonne(new CColonne(L"T2", L"X", -1, nullptr, nullptr), &m_clCommande));
  };
  CFilter* pcl = Filtre(Jointure(), true, L"C");
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetParseKey()), CXYString<wchar_t>(L"C"));
  EXPECT_TRUE(pcl->bAucunEnreg());
  m_clCommande.m_eType = 1;
  EXPECT_TRUE(Filtre(Jointure(), true, L"C")->bAucunEnreg());
  m_clCommande.m_nModeExecution = 0x1000000;
  pcl = Filtre(Jointure(), true, L"C");
  EXPECT_FALSE(pcl->bAucunEnreg());
  EXPECT_EQ(pcl->nGetNbInterval(), 1);
}

TEST_F(FilterTest, ARecordIsCheckedByTheConditionsValueCastToABoolean) {
  struct {
    CAny cl;
    bool bAttendu;
  } tab[] = {
      {AnyEntier32(1), true},
      {AnyEntier32(0), false},
      {AnyTexte(L"1"), true},
      {AnyTexte(L"abc"), false},
  };
  for (auto& st : tab) {
    CFilter* pcl = Filtre(Op(op::kNVL, Lit(st.cl), Lit(st.cl)));
    EXPECT_EQ(pcl->xbEvalue(true), st.bAttendu);
  }
  CAny clNull = AnyEntier32(1);
  clNull.SetNull(true);
  EXPECT_FALSE(Filtre(Op(op::kNVL, Lit(clNull), Lit(clNull)))->xbEvalue(true));
}

TEST_F(FilterTest, ASavedPositionsNumberIsReusedOnceReleased) {
  CFilter* pcl = Filtre(Op(op::kOU, Cmp(op::kEGAL, L"C", 1), Cmp(op::kEGAL, L"C", 2)));
  pcl->xPremierePlage();
  const int n0 = pcl->xnSauvePosition();
  pcl->xbPlageSuivante();
  const int n1 = pcl->xnSauvePosition();
  EXPECT_NE(n0, n1);
  pcl->AddRefPosition(n0);
  pcl->ReleasePosition(n0);
  EXPECT_NE(pcl->xnSauvePosition(), n0);  // still held once
  pcl->ReleasePosition(n0, 5);
  pcl->xPremierePlage();
  const V tabPremiere = Intervalles();
  EXPECT_EQ(pcl->xnSauvePosition(), n0);
  // Restoring goes back to the saved range and intervals.
  pcl->xRestaurePosition(n1, true);
  EXPECT_EQ(pcl->nGetPlageEnCours(), 1);
  EXPECT_NE(Intervalles(), tabPremiere);
  pcl->xRestaurePosition(n0, false);
  EXPECT_EQ(pcl->nGetPlageEnCours(), 0);
  EXPECT_EQ(Intervalles(), tabPremiere);
}

TEST_F(FilterTest, AJoinsIntervalMadeAgainFromEachOuterValueLeavesSavedPositionsTheirOwn) {
  // The outer table: X = 4, 7, 9, 30; C = T2.X is a join's equality.
  CAccesMemoire clT2(L"T2", {{L"X", CAccesMemoire::kENTIER_4, 4, 1, 0, true, true}});
  ASSERT_TRUE(clT2.bPret());
  for (const int n : {4, 7, 9, 30}) {
    const CAny cl = AnyEntier32(n);
    ASSERT_TRUE(clT2.Ajoute({&cl}));
  }
  auto* pclX = new COpColonne(new CColonne(L"T2", L"X", -1, nullptr, nullptr), &m_clCommande);
  auto* pclCondition = new CCondition(Op(op::kEGAL, C(L"C"), pclX), false);
  pclCondition->dwAddRef();
  pclCondition->xSetDataAccess(m_pclAcces.get(), false, false);
  // Each column bound to its own table.
  pclCondition->pclGetExpression()->xpiInitItemData(m_pclAcces.get());
  pclX->xpiInitItemData(clT2.pi());
  pclCondition->xCreationPreFilter(false, true, nullptr, nullptr);
  m_pclFiltre = new CFilter(nullptr, m_pclAcces.get());
  m_pclFiltre->AddRef();
  m_pclFiltre->xInit(new std::vector<CConditionSimple*>{pclCondition}, m_pclAcces.get(), true, L"C",
                     CFilter::kORDRE_ASCENDANT, true, nullptr);
  CFilter* pcl = m_pclFiltre;
  IDataAccess* pi2 = clT2.pi();
  IItemData* piX = pi2->piGetItemData(L"X");
  pi2->xParseFirst(piX, 0);
  pcl->xReset(true);
  EXPECT_EQ(Intervalles(), V{"[4,4]"});
  // The key's mark stands while the refresh leaves the key's name as it is.
  const u64 nMarque = pcl->nGetMarqueCle();
  EXPECT_NE(nMarque, 0u);
  // Each outer record's value, the next taken in place of the one before.
  pi2->xParseNext(piX, 1, 0);
  pcl->xReset(true);
  EXPECT_EQ(Intervalles(), V{"[7,7]"});
  EXPECT_EQ(pcl->nGetMarqueCle(), nMarque);
  // A saved position holds the interval: the next value is a new one's.
  const int n7 = pcl->xnSauvePosition();
  pi2->xParseNext(piX, 1, 0);
  pcl->xReset(true);
  EXPECT_EQ(Intervalles(), V{"[9,9]"});
  pcl->xReset(true);
  EXPECT_EQ(Intervalles(), V{"[9,9]"});
  pcl->xRestaurePosition(n7, true);
  EXPECT_EQ(Intervalles(), V{"[7,7]"});
  pi2->xParseNext(piX, 1, 0);
  pcl->xReset(true);
  EXPECT_EQ(Intervalles(), V{"[30,30]"});
  EXPECT_FALSE(pcl->bAucunEnreg());
  // Back to the first outer record.
  pi2->xParseFirst(piX, 0);
  pcl->xReset(true);
  EXPECT_EQ(Intervalles(), V{"[4,4]"});
  // The sides' bytes written in place from one outer record to the next:
  // values that share either side's bytes keep theirs, and each side holds
  // the new key, without flags, the same bytes on both.
  auto Bas = [&] { return pcl->pclGetTabInterval()->ppiIntervalles[0]->pclGetValMin(); };
  auto Haut = [&] { return pcl->pclGetTabInterval()->ppiIntervalles[0]->pclGetValMax(); };
  auto Octets = [](const CAny* pclV) {
    void* p = nullptr;
    unsigned long n = 0;
    EXPECT_EQ(pclV->pclGetKind()->nGetDataSize(&n), 0);
    EXPECT_EQ(pclV->pclGetKind()->nGetDataAdr(&p), 0);
    return std::vector<u8>(static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
  };
  auto Pareils = [&](const std::vector<u8>& tab) {
    EXPECT_EQ(Bas()->nGetType(), 28);
    EXPECT_EQ(Haut()->nGetType(), 28);
    EXPECT_EQ(Octets(Bas()), tab);
    EXPECT_EQ(Octets(Haut()), tab);
  };
  const std::vector<u8> tab4 = Octets(Haut());
  ASSERT_EQ(tab4.size(), 4u);
  pcl->ReleasePosition(n7);
  for (const bool bBas : {true, false}) {
    pi2->xParseFirst(piX, 0);
    pcl->xReset(true);
    const CAny clGarde(bBas ? *Bas() : *Haut());
    pi2->xParseNext(piX, 1, 0);
    pcl->xReset(true);
    EXPECT_EQ(Intervalles(), V{"[7,7]"});
    EXPECT_EQ(Octets(&clGarde), tab4);
    const std::vector<u8> tab7 = Octets(Haut());
    EXPECT_NE(tab7, tab4);
    Pareils(tab7);
    // Each side in a block of its own now: the next values over them, in
    // the same interval.
    const ISQLInterval* piAvant = pcl->pclGetTabInterval()->ppiIntervalles[0];
    pi2->xParseNext(piX, 1, 0);
    pcl->xReset(true);
    EXPECT_EQ(Intervalles(), V{"[9,9]"});
    Pareils(Octets(Haut()));
    pi2->xParseNext(piX, 1, 0);
    pcl->xReset(true);
    EXPECT_EQ(pcl->pclGetTabInterval()->ppiIntervalles[0], piAvant);
    EXPECT_EQ(Intervalles(), V{"[30,30]"});
    Pareils(Octets(Haut()));
    EXPECT_EQ(Octets(&clGarde), tab4);
  }
  // A key forced by its name, as written or in other letters (no choice
  // of the key made at the reset: the bound's column compared by name),
  // still takes each outer value in place.
  // Each write of the key, even of the same characters, draws a mark of
  // its own, which the refreshes after it keep.
  std::vector<u64> tabMarques{nMarque};
  for (const wchar_t* psz : {L"C", L"c"}) {
    pcl->xSetParseKey(psz);
    EXPECT_STREQ(pcl->pszGetParseKey(), psz);
    const u64 n = pcl->nGetMarqueCle();
    EXPECT_EQ(std::count(tabMarques.begin(), tabMarques.end(), n), 0);
    tabMarques.push_back(n);
    pi2->xParseFirst(piX, 0);
    pcl->xReset(true);
    EXPECT_EQ(Intervalles(), V{"[4,4]"});
    const ISQLInterval* piAvant = pcl->pclGetTabInterval()->ppiIntervalles[0];
    pi2->xParseNext(piX, 1, 0);
    pcl->xReset(true);
    EXPECT_EQ(Intervalles(), V{"[7,7]"});
    EXPECT_EQ(pcl->pclGetTabInterval()->ppiIntervalles[0], piAvant);
    EXPECT_EQ(pcl->nGetMarqueCle(), n);
  }
  // Another filter's key, of the same characters, has a mark of its own.
  CFilter* pclAutre = new CFilter(nullptr, m_pclAcces.get());
  pclAutre->AddRef();
  pclAutre->xSetParseKey(L"c");
  EXPECT_EQ(std::count(tabMarques.begin(), tabMarques.end(), pclAutre->nGetMarqueCle()), 0);
  pclAutre->Release();
}

TEST_F(FilterTest, ACompositeKeyServesASortOnItsSecondComponentWhenTheFirstIsFixed) {
  IItemData* piK2 = m_pclAcces->piGetItemData(L"K2");
  IItem* piB = m_pclAcces->piGetItemData(L"B")->piGetItem();
  ASSERT_NE(piK2, nullptr);
  int eOrdre = 1010;
  EXPECT_TRUE(Filtre(Op(op::kET, Cmp(op::kEGAL, L"A", 1), Cmp(op::kSUPERIEUR, L"C", 0)))
                  ->vbParseKeyHasSameOrder(piK2, piB, &eOrdre));
  EXPECT_EQ(eOrdre, 1010);
  EXPECT_FALSE(Filtre(Cmp(op::kSUPERIEUR, L"A", 1))->vbParseKeyHasSameOrder(piK2, piB, &eOrdre));
  // The first component itself gives the order.
  EXPECT_TRUE(Filtre(Cmp(op::kSUPERIEUR, L"C", 1))
                  ->vbParseKeyHasSameOrder(piK2, m_pclAcces->piGetItemData(L"A")->piGetItem(), &eOrdre));
}

TEST_F(FilterTest, TheLanguageFiltersBoundsIntersectTheIntervalsAndFollowItsSwitch) {
  CFilter* pcl = Filtre(Op(op::kET, Cmp(op::kSUP_EGAL, L"C", 2), Cmp(op::kINF_EGAL, L"C", 9)));
  const CAny cl5 = Cle(5), cl20 = Cle(20);
  pcl->xInit(L"C", &cl5, true, &cl20, false, CXYString<wchar_t>(), 0);
  EXPECT_EQ(CXYString<wchar_t>(pcl->pszGetParseKey()), CXYString<wchar_t>(L"C"));
  EXPECT_EQ(Intervalles(), (V{"[5,9]"}));
  ASSERT_NE(pcl->piGetHFilter(), nullptr);
  EXPECT_EQ(CXYString<wchar_t>(pcl->piGetHFilter()->pszGetNomCle()), CXYString<wchar_t>(L"C"));
  pcl->SwitchFilter(L"C", false);
  EXPECT_EQ(Intervalles(), (V{"[2,9]"}));
  EXPECT_FALSE(pcl->pclGetHFilter()->bIsActif());
  pcl->SwitchFilter(L"c", true);
  EXPECT_EQ(Intervalles(), (V{"[5,9]"}));
  // Bounds that meet no SQL interval: no record.
  const CAny cl10 = Cle(10);
  pcl->xInit(L"C", &cl10, true, &cl20, true, CXYString<wchar_t>(), 0);
  EXPECT_TRUE(pcl->bAucunEnreg());
}

TEST_F(FilterTest, AUnicodeKeyWithoutCollatorCannotBeCompared) {
  CAccesMemoire clTable(L"U", {{L"NOM", CAccesMemoire::kTEXTE, 20, 1, 39, true, false}});
  ASSERT_TRUE(clTable.bPret());
  const CAny clNom = AnyTexte(L"abc");
  ASSERT_TRUE(clTable.Ajoute({&clNom}));
  IItemData* pi = clTable.pi()->piGetItemData(L"NOM");
  ASSERT_NE(pi, nullptr);
  if (pi->piGetItem()->eGetAnalysisType() != 39 || pi->xpiGetCollator() != nullptr)
    GTEST_SKIP() << "the memory table gives no Unicode key without collator";
  auto* pclFiltre = new CFilter(nullptr, clTable.pi());
  pclFiltre->AddRef();
  const CAny clMin = AnyBinaire(CKLBIN(reinterpret_cast<const unsigned char*>("a\0"), 2));
  pclFiltre->xInit(L"NOM", &clMin, true, nullptr, true, CXYString<wchar_t>(), 0);
  EXPECT_EQ(nErreurDe([&] { pclFiltre->xbEvalue(true); }), 28000012u);
  EXPECT_EQ(pclFiltre->Release(), 0);
}

TEST_F(FilterTest, TheSmallestAndLargestKeysCoverAllKeys) {
  CHFilter cl(nullptr, m_pclAcces.get());
  const unsigned char abyFF[3] = {0xFF, 0xFF, 0xFF};
  const CAny clMin = AnyBinaire(CKLBIN()), clMax = AnyBinaire(CKLBIN(abyFF, 3));
  cl.xInit(L"C", &clMin, true, &clMax, true, CXYString<wchar_t>(), 0);
  EXPECT_TRUE(cl.bCouvreTout());
  EXPECT_TRUE(cl.bIsActif());
  const CAny cl1 = AnyEntier32(1);
  cl.xInit(L"C", &cl1, true, &clMax, true, CXYString<wchar_t>(), 0);
  EXPECT_FALSE(cl.bCouvreTout());
  EXPECT_FALSE(bIsMaxKey(&clMin));
  EXPECT_FALSE(bIsMinKey(&cl1));
  // A condition-only filter is open on both sides; switched off it is
  // inactive through both of its interfaces.
  cl.xInit(CXYString<wchar_t>(), 0, L"B");
  EXPECT_TRUE(cl.bCouvreTout());
  EXPECT_EQ(cl.CInterval::pclGetValMin(), nullptr);
  cl.SetActive(false);
  EXPECT_FALSE(cl.bIsActif());
  EXPECT_FALSE(cl.piGetThisInterval()->bIsActif());
}

TEST_F(FilterTest, AConditionGivenAsNoExpressionIsRefused) {
  CHFilter cl(nullptr, m_pclAcces.get());
  EXPECT_EQ(nErreurDe([&] { cl.xSetCondition(nullptr, L"", nullptr); }), 56000001u);
}

TEST_F(FilterTest, TheEngineWalksTheRangesBothWaysAndGivesTheRowsAScanKeeps) {
  // C = 0..19, B = C modulo 3; (C <= 3 OR C >= 15) AND B = 1.
  for (int n = 0; n < 20; ++n) {
    const CAny a = AnyEntier32(100 + n), b = AnyEntier32(n % 3), c = AnyEntier32(n);
    ASSERT_TRUE(m_pclTable->Ajoute({&a, &b, &c, nullptr}));
  }
  std::vector<std::pair<int, i64>> tabC;
  for (int n = 0; n < 20; ++n) tabC.emplace_back(n, 1);
  m_pclAcces->Valeurs(L"C", tabC);
  CFilter* pcl = Filtre(Op(op::kOU, Op(op::kET, Cmp(op::kINF_EGAL, L"C", 3), Cmp(op::kEGAL, L"B", 1)),
                           Op(op::kET, Cmp(op::kSUP_EGAL, L"C", 15), Cmp(op::kEGAL, L"B", 1))),
                        false, L"C");
  EXPECT_EQ(pcl->nGetNbPlage(), 2);
  ASSERT_EQ(CXYString<wchar_t>(pcl->pszGetParseKey()), CXYString<wchar_t>(L"C"));
  IDataAccess* pi = m_pclTable->pi();
  IItemData* piC = pi->piGetItemData(L"C");
  pi->vxSetFilter(pcl, false, false);
  auto Lus = [&](bool bAvant) {
    std::vector<int> tab;
    if (bAvant) {
      pi->xParseFirst(piC, 0);
    } else {
      pi->xParseLast(piC, 0);
    }
    for (int nGarde = 0; !pi->bGetHEnDehors() && nGarde < 100; ++nGarde) {
      CAny cl;
      piC->xGetValue(&cl, 0, 0);
      int n = -1;
      cl.nGetINT(&n);
      tab.push_back(n);
      if (bAvant) {
        pi->xParseNext(piC, 1, 0);
      } else {
        pi->xParsePrevious(piC, 1, 0);
      }
    }
    std::sort(tab.begin(), tab.end());
    return tab;
  };
  const std::vector<int> tabAttendu{1, 16, 19};
  EXPECT_EQ(Lus(true), tabAttendu);
  EXPECT_EQ(Lus(false), tabAttendu);
  pi->vxSetFilter(nullptr, false, false);
}

// The engine's walk under the filter gives the rows a scan keeps, whether
// the filter says its interval holds the condition (the engine then takes
// the records of the interval without the condition's check) or not: a
// wrong yes gives rows the condition refuses (another column's test, a
// real literal, a literal the key cannot hold, an expression of the key).
TEST_F(FilterTest, TheIntervalHoldsTheConditionOnlyForIntegerComparisonsOfTheKey) {
  // C = 0..19, B = C modulo 3.
  for (int n = 0; n < 20; ++n) {
    const CAny a = AnyEntier32(100 + n), b = AnyEntier32(n % 3), c = AnyEntier32(n);
    ASSERT_TRUE(m_pclTable->Ajoute({&a, &b, &c, nullptr}));
  }
  std::vector<std::pair<int, i64>> tabC;
  for (int n = 0; n < 20; ++n) tabC.emplace_back(n, 1);
  m_pclAcces->Valeurs(L"C", tabC);
  auto Reel = [&](double d) { return Op(op::kSUP_EGAL, C(L"C"), Lit(AnyNatif(12, &d))); };
  const CAny clGrand = AnyEntier(9, 5000000005ULL);  // 5 once cut to 4 bytes
  const struct {
    const char* pszNom;
    std::function<COpExpression*()> fExpression;
    bool bDansIntervalle;
    std::function<bool(int, int)> fGarde;  // (C, B)
  } tab[] = {
      {"C > 2 AND C <= 9", [&] { return Op(op::kET, Cmp(op::kSUPERIEUR, L"C", 2), Cmp(op::kINF_EGAL, L"C", 9)); },
       true, [](int c, int) { return c > 2 && c <= 9; }},
      {"C = 5", [&] { return Cmp(op::kEGAL, L"C", 5); }, true, [](int c, int) { return c == 5; }},
      {"7 >= C", [&] { return Op(op::kSUP_EGAL, Lit(7), C(L"C")); }, true, [](int c, int) { return c <= 7; }},
      {"C = 0", [&] { return Cmp(op::kEGAL, L"C", 0); }, true, [](int c, int) { return c == 0; }},
      {"C > 2 AND B = 1", [&] { return Op(op::kET, Cmp(op::kSUPERIEUR, L"C", 2), Cmp(op::kEGAL, L"B", 1)); }, false,
       [](int c, int b) { return c > 2 && b == 1; }},
      {"C >= 2.5", [&] { return Reel(2.5); }, false, [](int c, int) { return c >= 3; }},
      {"C = 5000000005", [&] { return Op(op::kEGAL, C(L"C"), Lit(clGrand)); }, false, [](int, int) { return false; }},
      {"C <= 3 OR C >= 15", [&] { return Op(op::kOU, Cmp(op::kINF_EGAL, L"C", 3), Cmp(op::kSUP_EGAL, L"C", 15)); },
       false, [](int c, int) { return c <= 3 || c >= 15; }},
      {"C >= 4 AND C + 0 <= 6",
       [&] {
         return Op(op::kET, Cmp(op::kSUP_EGAL, L"C", 4), Op(op::kINF_EGAL, Op(op::kPLUS, C(L"C"), Lit(0)), Lit(6)));
       },
       false, [](int c, int) { return c >= 4 && c <= 6; }},
  };
  IDataAccess* pi = m_pclTable->pi();
  IItemData* piC = pi->piGetItemData(L"C");
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    CFilter* pcl = Filtre(st.fExpression(), false, L"C");
    EXPECT_FALSE(pcl->bConditionDansFiltre());  // not before the engine took the interval
    pi->vxSetFilter(pcl, false, false);
    std::vector<int> tabLus;
    pi->xParseFirst(piC, 0);
    for (int nGarde = 0; !pi->bGetHEnDehors() && nGarde < 100; ++nGarde) {
      CAny cl;
      piC->xGetValue(&cl, 0, 0);
      int n = -1;
      cl.nGetINT(&n);
      tabLus.push_back(cl.bEstNull() ? -1 : n);
      pi->xParseNext(piC, 1, 0);
    }
    EXPECT_EQ(pcl->bConditionDansFiltre(), st.bDansIntervalle);
    pi->vxSetFilter(nullptr, false, false);
    std::vector<int> tabAttendu;
    for (int n = 0; n < 20; ++n)
      if (st.fGarde(n, n % 3)) tabAttendu.push_back(n);
    std::sort(tabLus.begin(), tabLus.end());
    EXPECT_EQ(tabLus, tabAttendu);
  }
  // A filter built again (a join's reset) is not taken at its word until
  // the engine takes its interval again.
  CFilter* pcl = Filtre(Cmp(op::kEGAL, L"C", 5), false, L"C");
  (void)pcl->pclGetTabInterval();
  EXPECT_TRUE(pcl->bConditionDansFiltre());
  pcl->xReset(true);
  EXPECT_FALSE(pcl->bConditionDansFiltre());
  (void)pcl->pclGetTabInterval();
  EXPECT_TRUE(pcl->bConditionDansFiltre());
}

TEST_F(FilterTest, ACopyForAnotherContextWalksTheSameRangesOnAnotherThread) {
  // Columns not bound to items: item copies belong to the engine's context
  // copy. The copy shares the access (the test's stand-in is not copied).
  CFilter* pcl = Filtre(Op(op::kOU, Op(op::kOU, Cmp(op::kEGAL, L"C", 1), Cmp(op::kEGAL, L"C", 2)),
                           Cmp(op::kEGAL, L"C", 3)),
                        true, nullptr, false);
  ASSERT_EQ(pcl->nGetNbPlage(), 3);
  auto Parcours = [](ISQLFilter* pi) {
    std::vector<int> tab;
    pi->xPremierePlage();
    do {
      tab.push_back(pi->nGetPlageEnCours() * 10 + static_cast<int>(pi->pclGetTabInterval()->nNombre));
    } while (pi->xbPlageSuivante());
    return tab;
  };
  CCopiesContexte clCopies(7);
  ISQLFilter* piCopie = pcl->vxpiCopyContext(&clCopies, nullptr, 0);
  ASSERT_NE(piCopie, nullptr);
  EXPECT_NE(piCopie, static_cast<ISQLFilter*>(pcl));
  ISQLFilter* piDejaFaite = nullptr;
  EXPECT_TRUE(pcl->bGetInterfaceHashReference(&piDejaFaite, &clCopies, 0));
  EXPECT_EQ(piDejaFaite, piCopie);
  std::vector<int> tabCopie;
  std::thread clAutre([&] { tabCopie = Parcours(piCopie); });
  clAutre.join();
  EXPECT_EQ(tabCopie, Parcours(pcl));
  EXPECT_EQ(tabCopie, (std::vector<int>{1, 11, 21}));
  EXPECT_EQ(piCopie->Release(), 0);
}

TEST_F(FilterTest, TheLanguageFiltersConditionFollowsItsSwitch) {
  CFilter* pcl = Filtre(Cmp(op::kSUP_EGAL, L"C", 2));
  const CAny cl0 = Cle(0);
  pcl->xInit(L"C", &cl0, true, nullptr, true, CXYString<wchar_t>(), 0);
  ASSERT_EQ(pcl->ptabGetConditions()->size(), 1u);
  pcl->pclGetHFilter()->xSetCondition(Tient(Cmp(op::kINFERIEUR, L"C", 9)), L"C < 9", L"C");
  pcl->SwitchFilter(L"C", false);
  EXPECT_EQ(pcl->ptabGetConditions()->size(), 1u);
  // Switched on again, its condition is checked again.
  pcl->SwitchFilter(L"C", true);
  EXPECT_EQ(pcl->ptabGetConditions()->size(), 2u);
  pcl->SwitchFilter(L"C", false);
  EXPECT_EQ(pcl->ptabGetConditions()->size(), 1u);
  // A position restored while it is off does not bring it back.
  const int n = pcl->xnSauvePosition();
  pcl->xRestaurePosition(n, true);
  EXPECT_EQ(pcl->ptabGetConditions()->size(), 1u);
}

}  // namespace
}  // namespace vj::test
