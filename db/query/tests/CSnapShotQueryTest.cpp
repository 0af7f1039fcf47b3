// The grouping view: groups found by their GROUP BY values, every
// aggregate folded as the SQL library names it, nulls skipped, DISTINCT
// aggregates, the single group of an aggregate query without GROUP BY
// (none for a union's member), the averages and spreads at the end of the
// fill, and HAVING.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CRecordGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CSnapShotQuery.h"
#include "db/table/tests/TableMemoireTest.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/MachineCalculTest.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/ModuleInfo.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {

namespace {

constexpr u16 kG_ENTIER_8 = 5;
constexpr u16 kG_REEL_8 = 7;
constexpr u16 kG_BOOLEEN = 19;

// A column of the view: its name, storage type and size.
struct STColonneVue {
  const wchar_t* pszNom;
  u16 nType;
  u16 nTaille;
};

class Groupes : public TableMemoire {
 protected:
  void SetUp() override {
    TableMemoire::SetUp();
    gpclQBManager = &m_clManager;
  }
  void TearDown() override {
    m_pclVue.reset();
    if (m_pclTableVue != nullptr) m_pclTableVue->dwReleaseQBManager(0);
    if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
    gpclQBManager = nullptr;
    TableMemoire::TearDown();
  }
  // The fixture made again, a case of a table running on a fresh one.
  void Recommence() {
    TearDown();
    m_pclVue.reset();
    m_pclTableVue = nullptr;
    m_pclSource = nullptr;
    m_clEnum = CFakeEnumInfoRubrique();
    m_tabAgregats.clear();
    SetUp();
  }
  // A record of the source; a null name or number leaves that item
  // without value.
  void Ligne(const char* pszNom, const int* pn, double r = 0) {
    CTableAccess* pcl = m_pclAcces;
    Remplit(pcl, pszNom != nullptr ? pszNom : "", pn != nullptr ? *pn : 0, r);
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    for (const CItem* pclItem : m_pclTable->pclGetTableDesc()->tabGetItems())
      pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
    if (pszNom == nullptr) pclRecord->vItemValueDefined(pclItem(L"NOM"), false, static_cast<u32>(-1));
    if (pn == nullptr) pclRecord->vItemValueDefined(pclItem(L"N"), false, static_cast<u32>(-1));
    m_pclTable->xHAjoute(pcl, 0);
  }
  void Ligne(const char* pszNom, int n, double r = 0) { Ligne(pszNom, &n, r); }
  // An aggregate column of the view (kind 2) over the source item (null:
  // every record).
  void Agregat(const wchar_t* pszColonne, int eOperateur, const wchar_t* pszSource, bool bDistinct = false,
               const CAny* pclSeparateur = nullptr) {
    m_tabAgregats.emplace_back(L"MEM", pszColonne, nullptr, 0);
    CFakeInfoRubrique& clAgregat = m_tabAgregats.back();
    clAgregat.m_eOperateur = eOperateur;
    clAgregat.m_bAliasInterne = pszSource != nullptr;
    clAgregat.m_sAliasInterne = pszSource != nullptr ? pszSource : L"";
    clAgregat.m_pclSeparateur = pclSeparateur;
    m_clEnum.m_tabOUT.emplace_back(L"MEM", pszColonne, nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
    m_clEnum.m_tabOUT.back().m_pclAgregat = &clAgregat;
    m_clEnum.m_tabOUT.back().m_eOption = bDistinct ? 0 : 1;
  }
  void Colonne(const wchar_t* psz) { m_clEnum.m_tabOUT.emplace_back(L"MEM", psz, nullptr, 0); }
  void GroupePar(const wchar_t* psz) { m_clEnum.m_tabGroupe.emplace_back(L"MEM", psz, nullptr, 0); }
  // The view over the columns given, named as asked, filled on the
  // calling thread.
  CSnapShotQuery* pclVue(const std::vector<STColonneVue>& tabColonnes, const wchar_t* pszNom = L"VUE",
                         IExpEvaluable* piHaving = nullptr, bool bThread = false, u32 nPlaceHaving = 0,
                         u32 nNullHaving = 0) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = pszNom;
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    for (const STColonneVue& st : tabColonnes) pclDesc->pclAddItem(new CItem(st.pszNom, st.nType, st.nTaille));
    pclDesc->ReComputeRecordSize();
    pclDesc->SetDiskRecordSize(pclDesc->nGetDiskRecordSize() + nPlaceHaving);
    for (u32 i = 0; i < nNullHaving; ++i) pclDesc->AddReservedNullFlag();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    m_pclTableVue = new CTableMemory(pszNom, 3);
    m_pclTableVue->_AddRefQBManager(0);
    m_pclTableVue->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    auto* pcl = CSnapShotQuery::pclCreateSnapShotQuery(pszNom, m_pclTableVue, nullptr, nullptr, 1, 0);
    m_pclVue.reset(pcl);
    pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, bThread);
    m_pclSource = pclAcces();
    pcl->vSetSourceDataAccess(m_pclSource);
    m_pclSource->AddTMRef();  // the test's own
    pcl->SetFoldOnBytes(m_bPlieOctets);
    pcl->xInit(&m_clEnum);
    pcl->SetHaving(piHaving);
    pcl->__xFill(L"", 0);
    if (bThread) pcl->vxWaitUntilFillTerminated();
    return pcl;
  }
  i64 nGroupes() const { return m_pclTableVue->llGetRecordCount(); }
  const CItem* pclItemVue(const wchar_t* psz) const { return m_pclTableVue->pclGetTableDesc()->pclGetItem(psz); }
  bool bDefini(i64 n, const wchar_t* psz) const { return m_pclTableVue->pclGetRecord(n)->vbItemValueDefined(pclItemVue(psz)); }
  i64 Entier(i64 n, const wchar_t* psz) const {
    i64 v = 0;
    std::memcpy(&v, (*m_pclTableVue->pclGetRecord(n))[pclItemVue(psz)->m_nOffset], 8);
    return v;
  }
  double Reel(i64 n, const wchar_t* psz) const {
    double v = 0;
    std::memcpy(&v, (*m_pclTableVue->pclGetRecord(n))[pclItemVue(psz)->m_nOffset], 8);
    return v;
  }
  std::string Texte(i64 n, const wchar_t* psz) const {
    const CItem* pcl = pclItemVue(psz);
    const char* p = reinterpret_cast<const char*>((*m_pclTableVue->pclGetRecord(n))[pcl->m_nOffset]);
    return std::string(p, strnlen(p, pcl->m_nTaille));
  }

  // An item's definition and bytes in the view's record n.
  std::pair<bool, std::vector<u8>> Octets(i64 n, const wchar_t* psz) const {
    const CItem* pcl = pclItemVue(psz);
    const u8* p = (*m_pclTableVue->pclGetRecord(n))[pcl->m_nOffset];
    return {bDefini(n, psz), std::vector<u8>(p, p + pcl->m_nTaille)};
  }

  bool m_bPlieOctets = true;
  CMachineCalculTest m_clMachine;
  CQBManager m_clManager;  // the pool of the fills on a worker
  CFakeEnumInfoRubrique m_clEnum;
  std::deque<CFakeInfoRubrique> m_tabAgregats;
  CTableMemory* m_pclTableVue = nullptr;
  // The living HAVING conditions of a case: the view gives its own back at
  // its end, in TearDown when the case keeps it, after the case's locals
  // are gone; the count lives as long as the fixture.
  int m_nConditionsVivantes = 0;
  std::unique_ptr<CSnapShotQuery> m_pclVue;
  CTableAccess* m_pclSource = nullptr;
};

const std::vector<STColonneVue> kCOMPTE_SOMME = {{L"CNT", kG_ENTIER_8, 8}, {L"SUMN", kG_REEL_8, 8}};

}  // namespace

TEST_F(Groupes, CountAndSumOfAnEmptyTableGiveOneRecordOfZeroAndNoValue) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
  CSnapShotQuery* pcl = pclVue(kCOMPTE_SOMME);
  EXPECT_EQ(pcl->eGetAccessType(), 6);
  ASSERT_EQ(nGroupes(), 1);
  EXPECT_TRUE(bDefini(1, L"CNT"));
  EXPECT_EQ(Entier(1, L"CNT"), 0);
  EXPECT_FALSE(bDefini(1, L"SUMN"));
}

TEST_F(Groupes, AMemberOfAUnionMakesNoRecordOfAnEmptyTable) {
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
  pclVue(kCOMPTE_SOMME, L"UNION_SRC_1");
  EXPECT_EQ(nGroupes(), 0);
}

TEST_F(Groupes, NullsAreSkippedByCountSumAndAverage) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  Ligne("B", nullptr);
  Ligne("C", 3);
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"CNTN", CSnapShotQuery::kAGG_COUNT, L"N");
  Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
  Agregat(L"AVGN", CSnapShotQuery::kAGG_AVG, L"N");
  pclVue({{L"CNT", kG_ENTIER_8, 8}, {L"CNTN", kG_ENTIER_8, 8}, {L"SUMN", kG_REEL_8, 8}, {L"AVGN", kG_REEL_8, 8}});
  ASSERT_EQ(nGroupes(), 1);
  EXPECT_EQ(Entier(1, L"CNT"), 3);
  EXPECT_EQ(Entier(1, L"CNTN"), 2);
  EXPECT_EQ(Reel(1, L"SUMN"), 4);
  EXPECT_EQ(Reel(1, L"AVGN"), 2);
}

TEST_F(Groupes, EachGroupFoldsItsOwnRecordsAndMinAndMaxCompareAsTheLanguage) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("B", 5);
  Ligne("A", 2);
  Ligne("B", 7);
  Ligne("A", -4);
  Ligne("B", 6);
  Colonne(L"NOM");
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"MINN", CSnapShotQuery::kAGG_MIN, L"N");
  Agregat(L"MAXN", CSnapShotQuery::kAGG_MAX, L"N");
  pclVue({{L"NOM", CItem::TYPE_TEXTE, 10}, {L"CNT", kG_ENTIER_8, 8}, {L"MINN", kG_REEL_8, 8}, {L"MAXN", kG_REEL_8, 8}});
  ASSERT_EQ(nGroupes(), 2);
  // Read in the order of the source's key.
  EXPECT_EQ(Texte(1, L"NOM"), "A");
  EXPECT_EQ(Entier(1, L"CNT"), 2);
  EXPECT_EQ(Reel(1, L"MINN"), -4);
  EXPECT_EQ(Reel(1, L"MAXN"), 2);
  EXPECT_EQ(Texte(2, L"NOM"), "B");
  EXPECT_EQ(Entier(2, L"CNT"), 3);
  EXPECT_EQ(Reel(2, L"MINN"), 5);
  EXPECT_EQ(Reel(2, L"MAXN"), 7);
}

TEST_F(Groupes, AFillOnAWorkerGivesTheSameGroupsOnceItEnds) {
  ASSERT_TRUE(m_clMachine.bLiee());
  for (int i = 0; i < 40; ++i) Ligne(i % 2 == 0 ? "A" : "B", i);
  Colonne(L"NOM");
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
  Agregat(L"AVGN", CSnapShotQuery::kAGG_AVG, L"N");
  CSnapShotQuery* pcl = pclVue(
      {{L"NOM", CItem::TYPE_TEXTE, 10}, {L"CNT", kG_ENTIER_8, 8}, {L"SUMN", kG_REEL_8, 8}, {L"AVGN", kG_REEL_8, 8}},
      L"VUE", nullptr, true);
  EXPECT_EQ(pcl->xllHNbEnr(0, 1), 2);
  ASSERT_EQ(nGroupes(), 2);
  EXPECT_EQ(Entier(1, L"CNT"), 20);
  EXPECT_EQ(Reel(1, L"SUMN"), 380);  // 0 + 2 + ... + 38
  EXPECT_EQ(Reel(1, L"AVGN"), 19);
  EXPECT_EQ(Reel(2, L"SUMN"), 400);
  EXPECT_EQ(Reel(2, L"AVGN"), 20);
}

// More groups than the fill holds in memory: the first ones are written
// at the end of the fill, the others read and written at each record; all
// fold alike, the group of null keys too.
TEST_F(Groupes, GroupsPastThoseTheFillHoldsFoldAsTheFirstOnes) {
  ASSERT_TRUE(m_clMachine.bLiee());
  constexpr int kGROUPES = 1500;
  for (int r = 0; r < 3; ++r) {
    for (int g = 0; g < kGROUPES; ++g) Ligne("x", g, g + 0.25 * r);
    Ligne("x", nullptr, 1);
  }
  Colonne(L"N");
  GroupePar(L"N");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"SUMR", CSnapShotQuery::kAGG_SUM, L"R");
  Agregat(L"MAXR", CSnapShotQuery::kAGG_MAX, L"R");
  Agregat(L"AVGR", CSnapShotQuery::kAGG_AVG, L"R");
  pclVue({{L"N", kG_ENTIER_8, 8}, {L"CNT", kG_ENTIER_8, 8}, {L"SUMR", kG_REEL_8, 8}, {L"MAXR", kG_REEL_8, 8},
          {L"AVGR", kG_REEL_8, 8}});
  ASSERT_EQ(nGroupes(), kGROUPES + 1);
  std::vector<int> tabVus(kGROUPES, 0);
  int nNuls = 0;
  for (i64 n = 1; n <= nGroupes(); ++n) {
    ASSERT_EQ(Entier(n, L"CNT"), 3);
    if (!bDefini(n, L"N")) {
      ++nNuls;
      EXPECT_EQ(Reel(n, L"SUMR"), 3);
      continue;
    }
    const i64 g = Entier(n, L"N");
    ASSERT_GE(g, 0);
    ASSERT_LT(g, kGROUPES);
    ++tabVus[static_cast<std::size_t>(g)];
    EXPECT_EQ(Reel(n, L"SUMR"), 3.0 * g + 0.75) << g;
    EXPECT_EQ(Reel(n, L"MAXR"), g + 0.5) << g;
    EXPECT_EQ(Reel(n, L"AVGR"), g + 0.25) << g;
  }
  EXPECT_EQ(nNuls, 1);
  EXPECT_EQ(std::count(tabVus.begin(), tabVus.end(), 1), kGROUPES);
}

// COUNT and SUM of whole numbers into whole-number items fold on the
// numbers' bytes; folded through dynamic values they give the same
// records, a sum past a 4-byte item's range and a group of nulls too.
TEST_F(Groupes, CountsAndSumsOfWholeNumbersFoldOnTheirBytesAsThroughValues) {
  ASSERT_TRUE(m_clMachine.bLiee());
  const wchar_t* const kCOLONNES[] = {L"CNT", L"CNT4", L"CNTN", L"SUM8", L"SUM4", L"SUMR"};
  struct STLigne {
    const char* pszNom;
    bool bValeur;
    int n;
  };
  const STLigne kLIGNES[] = {{"A", false, 0},       {"B", true, INT32_MAX}, {"C", true, -7},  {"B", true, 5},
                             {"A", false, 0},       {"C", true, INT32_MIN}, {"B", false, 0},  {"C", true, -1},
                             {"D", true, 1},        {"D", true, INT32_MAX}, {"D", true, -3}};
  std::vector<std::vector<std::pair<bool, std::vector<u8>>>> tabRoutes;
  for (const bool bOctets : {true, false}) {
    Recommence();
    m_bPlieOctets = bOctets;
    for (const STLigne& st : kLIGNES) st.bValeur ? Ligne(st.pszNom, st.n) : Ligne(st.pszNom, nullptr);
    Colonne(L"NOM");
    GroupePar(L"NOM");
    Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
    Agregat(L"CNT4", CSnapShotQuery::kAGG_COUNT, nullptr);
    Agregat(L"CNTN", CSnapShotQuery::kAGG_COUNT, L"N");
    Agregat(L"SUM8", CSnapShotQuery::kAGG_SUM, L"N");
    Agregat(L"SUM4", CSnapShotQuery::kAGG_SUM, L"N");
    Agregat(L"SUMR", CSnapShotQuery::kAGG_SUM, L"N");
    pclVue({{L"NOM", CItem::TYPE_TEXTE, 10},
            {L"CNT", kG_ENTIER_8, 8},
            {L"CNT4", 4, 4},
            {L"CNTN", kG_ENTIER_8, 8},
            {L"SUM8", kG_ENTIER_8, 8},
            {L"SUM4", 4, 4},
            {L"SUMR", kG_REEL_8, 8}});
    ASSERT_EQ(nGroupes(), 4) << bOctets;
    std::vector<std::pair<bool, std::vector<u8>>> tab;
    for (i64 n = 1; n <= nGroupes(); ++n) {
      for (const wchar_t* psz : kCOLONNES) tab.push_back(Octets(n, psz));
      const std::string sNom = Texte(n, L"NOM");
      // The known answers of the 8-byte items.
      const i64 nSomme = sNom == "A"   ? 0
                         : sNom == "B" ? i64{INT32_MAX} + 5
                         : sNom == "C" ? i64{INT32_MIN} - 8
                                       : i64{INT32_MAX} - 2;
      EXPECT_EQ(Entier(n, L"CNT"), sNom == "D" || sNom == "C" || sNom == "B" ? 3 : 2) << sNom << bOctets;
      EXPECT_EQ(Entier(n, L"CNTN"), sNom == "A" ? 0 : sNom == "B" ? 2 : 3) << sNom << bOctets;
      EXPECT_EQ(bDefini(n, L"SUM8"), sNom != "A") << sNom << bOctets;
      if (sNom != "A") EXPECT_EQ(Entier(n, L"SUM8"), nSomme) << sNom << bOctets;
      if (sNom != "A") EXPECT_EQ(Reel(n, L"SUMR"), static_cast<double>(nSomme)) << sNom << bOctets;
    }
    tabRoutes.push_back(tab);
  }
  ASSERT_EQ(tabRoutes.size(), 2u);
  for (std::size_t i = 0; i < tabRoutes[0].size(); ++i)
    EXPECT_EQ(tabRoutes[0][i], tabRoutes[1][i]) << "group " << i / 6 + 1 << ", column " << i % 6;
}

// A string key groups by its sortable key value: ignoring case, "abc" and
// "ABC" are one group; compared as bytes, two.
TEST_F(Groupes, AStringKeyGroupsByItsSortableKeyValue) {
  ASSERT_TRUE(m_clMachine.bLiee());
  for (const bool bSansCasse : {true, false}) {
    Recommence();
    if (bSansCasse) pclItem(L"NOM")->m_wCle = static_cast<u16>(pclItem(L"NOM")->m_wCle | CItem::kCLE_IGNORE_CASSE);
    Ligne("abc", 1);
    Ligne("ABC", 2);
    Ligne("abd", 4);
    GroupePar(L"NOM");
    Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
    pclVue({{L"SUMN", kG_REEL_8, 8}});
    std::vector<double> tab;
    for (i64 n = 1; n <= nGroupes(); ++n) tab.push_back(Reel(n, L"SUMN"));
    std::sort(tab.begin(), tab.end());
    EXPECT_EQ(tab, bSansCasse ? (std::vector<double>{3, 4}) : (std::vector<double>{1, 2, 4})) << bSansCasse;
  }
}

TEST_F(Groupes, ADistinctAggregateFoldsEachValueOncePerGroup) {
  ASSERT_TRUE(m_clMachine.bLiee());
  for (const int n : {1, 1, 2, 2, 2, 5}) Ligne("A", n);
  Ligne("B", 1);
  GroupePar(L"NOM");
  Agregat(L"CNTD", CSnapShotQuery::kAGG_COUNT, L"N", true);
  Agregat(L"SUMD", CSnapShotQuery::kAGG_SUM, L"N", true);
  Agregat(L"MIND", CSnapShotQuery::kAGG_MIN, L"N", true);
  pclVue({{L"CNTD", kG_ENTIER_8, 8}, {L"SUMD", kG_REEL_8, 8}, {L"MIND", kG_REEL_8, 8}});
  ASSERT_EQ(nGroupes(), 2);
  EXPECT_EQ(Entier(1, L"CNTD"), 3);
  EXPECT_EQ(Reel(1, L"SUMD"), 8);
  EXPECT_EQ(Reel(1, L"MIND"), 1);  // MIN(DISTINCT) is MIN
  EXPECT_EQ(Entier(2, L"CNTD"), 1);
  EXPECT_EQ(Reel(2, L"SUMD"), 1);
}

TEST_F(Groupes, StringAggJoinsWithItsSeparatorAndANullAddsNone) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("a", 1);
  Ligne(nullptr, 1);
  Ligne("b", 1);
  Ligne("c", 1);
  CAny clVirgule;
  clVirgule.__nSetString(L",", 1, nullptr);
  Agregat(L"SAGG", CSnapShotQuery::kAGG_STRING_AGG, L"NOM", false, &clVirgule);
  pclVue({{L"SAGG", CItem::TYPE_TEXTE, 30}});
  ASSERT_EQ(nGroupes(), 1);
  EXPECT_EQ(Texte(1, L"SAGG"), "a,b,c");
}

// Without a separator (a null one) the texts follow each other, every one
// kept, not only the last.
TEST_F(Groupes, StringAggWithoutSeparatorJoinsTheTextsBackToBack) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("a", 1);
  Ligne(nullptr, 1);
  Ligne("b", 1);
  Ligne("c", 1);
  Agregat(L"SAGG", CSnapShotQuery::kAGG_STRING_AGG, L"NOM", false, nullptr);
  pclVue({{L"SAGG", CItem::TYPE_TEXTE, 30}});
  ASSERT_EQ(nGroupes(), 1);
  EXPECT_EQ(Texte(1, L"SAGG"), "abc");
}

TEST_F(Groupes, TwoStringAggColumnsEachKeepTheirOwnSeparatorWhenTheFirstMeetsANull) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("a", 1);
  Ligne(nullptr, 2);
  Ligne("c", 3);
  CAny clVirgule;
  clVirgule.__nSetString(L",", 1, nullptr);
  CAny clPointVirgule;
  clPointVirgule.__nSetString(L";", 1, nullptr);
  Agregat(L"S1", CSnapShotQuery::kAGG_STRING_AGG, L"NOM", false, &clVirgule);
  Agregat(L"S2", CSnapShotQuery::kAGG_STRING_AGG, L"N", false, &clPointVirgule);
  pclVue({{L"S1", CItem::TYPE_TEXTE, 30}, {L"S2", CItem::TYPE_TEXTE, 30}});
  EXPECT_EQ(Texte(1, L"S1"), "a,c");
  // Read in NOM's order: the record without NOM first.
  EXPECT_EQ(Texte(1, L"S2"), "2;1;3");
}

TEST_F(Groupes, EveryIsFalseOnceOneValueIsFalse) {
  ASSERT_TRUE(m_clMachine.bLiee());
  for (const int n : {1, 0, 1}) Ligne("A", n);
  Agregat(L"TOUS", CSnapShotQuery::kAGG_EVERY, L"N");
  pclVue({{L"TOUS", kG_BOOLEEN, 1}});
  ASSERT_EQ(nGroupes(), 1);
  ASSERT_TRUE(bDefini(1, L"TOUS"));
  EXPECT_EQ((*m_pclTableVue->pclGetRecord(1))[pclItemVue(L"TOUS")->m_nOffset][0], 0);
}

TEST_F(Groupes, TheSpreadsOfOneValueAndOfKnownData) {
  ASSERT_TRUE(m_clMachine.bLiee());
  // One value in group A; 2, 4, 4, 4, 5, 5, 7, 9 in group B.
  Ligne("A", 0, 3.5);
  for (const double r : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}) Ligne("B", 0, r);
  GroupePar(L"NOM");
  Agregat(L"V", CSnapShotQuery::kAGG_VARIANCE, L"R");
  Agregat(L"VP", CSnapShotQuery::kAGG_VAR_POP, L"R");
  Agregat(L"VS", CSnapShotQuery::kAGG_VAR_SAMP, L"R");
  Agregat(L"E", CSnapShotQuery::kAGG_STDDEV, L"R");
  Agregat(L"EP", CSnapShotQuery::kAGG_STDDEV_POP, L"R");
  Agregat(L"ES", CSnapShotQuery::kAGG_STDDEV_SAMP, L"R");
  std::vector<STColonneVue> tab;
  for (const wchar_t* psz : {L"V", L"VP", L"VS", L"E", L"EP", L"ES"}) tab.push_back({psz, kG_REEL_8, 8});
  pclVue(tab);
  ASSERT_EQ(nGroupes(), 2);
  for (const wchar_t* psz : {L"V", L"VS", L"E", L"ES"}) EXPECT_FALSE(bDefini(1, psz)) << psz;
  EXPECT_TRUE(bDefini(1, L"VP"));
  EXPECT_EQ(Reel(1, L"VP"), 0);
  EXPECT_EQ(Reel(1, L"EP"), 0);
  EXPECT_EQ(Reel(2, L"VP"), 4);
  EXPECT_EQ(Reel(2, L"EP"), 2);
  EXPECT_DOUBLE_EQ(Reel(2, L"V"), 32.0 / 7);
  EXPECT_DOUBLE_EQ(Reel(2, L"VS"), 32.0 / 7);
  EXPECT_DOUBLE_EQ(Reel(2, L"E"), std::sqrt(32.0 / 7));
}

// Five times 0.7: Q·n − S² rounds to a negative number.
TEST_F(Groupes, TheSpreadOfNearlyEqualValuesIsZeroNeverNaN) {
  ASSERT_TRUE(m_clMachine.bLiee());
  double dSomme = 0;
  double dCarres = 0;
  for (int i = 0; i < 5; ++i) {
    dSomme += 0.7;
    dCarres += 0.7 * 0.7;
  }
  ASSERT_LT(((dCarres * 5 - dSomme * dSomme) / 5) / 4, 0.0);
  for (int i = 0; i < 5; ++i) Ligne("A", 0, 0.7);
  Agregat(L"V", CSnapShotQuery::kAGG_VARIANCE, L"R");
  Agregat(L"E", CSnapShotQuery::kAGG_STDDEV, L"R");
  Agregat(L"EP", CSnapShotQuery::kAGG_STDDEV_POP, L"R");
  pclVue({{L"V", kG_REEL_8, 8}, {L"E", kG_REEL_8, 8}, {L"EP", kG_REEL_8, 8}});
  for (const wchar_t* psz : {L"V", L"E", L"EP"}) {
    ASSERT_TRUE(bDefini(1, psz)) << psz;
    EXPECT_EQ(Reel(1, psz), 0.0) << psz;
  }
}

TEST_F(Groupes, HavingThatRefusesEveryGroupLeavesTheViewEmpty) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  Ligne("B", 2);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  int& nVivantes = m_nConditionsVivantes;
  // The scripted condition evaluates to 0: false for every group.
  auto* piHaving = new CFakeExpEvaluable(STExpressionScriptee(), &nVivantes);
  pclVue({{L"CNT", kG_ENTIER_8, 8}}, L"VUE", piHaving);
  EXPECT_EQ(nGroupes(), 0);
  m_pclVue.reset();
  EXPECT_EQ(nVivantes, 0);  // the view gave the condition back
}

// HAVING keeps the groups whose condition is true, in the order they were
// made (the view has no sort item): a false one and a null one go. The
// condition is evaluated from the last group to the first.
TEST_F(Groupes, HavingKeepsOnlyTheTrueGroupsInTheirOrder) {
  ASSERT_TRUE(m_clMachine.bLiee());
  for (const char* psz : {"A", "B", "C", "D", "E"}) Ligne(psz, 1);
  Colonne(L"NOM");
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  // E true, D true, C false, B null, A false.
  int nAppel = 0;
  STExpressionScriptee st;
  st.fnValeur = [&nAppel](IDataAccessSqlOp*, CAny* pcl) {
    const int n = ++nAppel <= 2 ? 1 : 0;
    pcl->__SetType(8);
    pcl->pclGetKind()->SetValue(&n, sizeof(n));
    pcl->SetFlags(0);
    if (nAppel == 4) pcl->SetNull(true);
  };
  int& nVivantes = m_nConditionsVivantes;
  pclVue({{L"NOM", CItem::TYPE_TEXTE, 10}, {L"CNT", kG_ENTIER_8, 8}}, L"VUE", new CFakeExpEvaluable(st, &nVivantes));
  EXPECT_EQ(nAppel, 5);
  ASSERT_EQ(nGroupes(), 2);
  EXPECT_EQ(Texte(1, L"NOM"), "D");
  EXPECT_EQ(Texte(2, L"NOM"), "E");
}

// An unknown condition (a NULL boolean, as a comparison with a NULL gives)
// drops the group as a false one does.
TEST_F(Groupes, HavingOfUnknownValueDropsTheGroup) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  Ligne("B", 2);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  int& nVivantes = m_nConditionsVivantes;
  STExpressionScriptee st;
  st.fnValeur = [](IDataAccessSqlOp*, CAny* pcl) {
    pcl->__SetType(1);
    *static_cast<u8*>(pcl->pGetValeur()) = 1;
    pcl->SetNull(true);
  };
  pclVue({{L"CNT", kG_ENTIER_8, 8}}, L"VUE", new CFakeExpEvaluable(st, &nVivantes));
  EXPECT_EQ(nGroupes(), 0);
}

// HAVING SUM(N) > ... reads an aggregate the view does not show: it is
// kept in a hidden item, in the room the description left after its items.
TEST_F(Groupes, AnAggregateOnlyHavingReadsIsFoldedIntoAHiddenItem) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  Ligne("A", 2);
  Ligne("B", 5);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  m_tabAgregats.emplace_back(L"MEM", L"SUMH", nullptr, 0);
  m_tabAgregats.back().m_eOperateur = CSnapShotQuery::kAGG_SUM;
  m_tabAgregats.back().m_bAliasInterne = true;
  m_tabAgregats.back().m_sAliasInterne = L"N";
  m_clEnum.m_tabHaving.emplace_back(L"MEM", L"SUMH", nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
  CFakeInfoRubrique& clHaving = m_clEnum.m_tabHaving.back();
  clHaving.m_pclAgregat = &m_tabAgregats.back();
  clHaving.m_eTypeQB = 7;  // an 8-byte real
  clHaving.m_nTaille = 8;
  CSnapShotQuery* pcl = nullptr;
  const STErreurDe stE = stErreurDe([&] { pcl = pclVue({{L"CNT", kG_ENTIER_8, 8}}, L"VUE", nullptr, false, 8); });
  ASSERT_FALSE(stE.bLevee) << stE.nCode << " " << std::string(stE.sMessage.begin(), stE.sMessage.end());
  ASSERT_EQ(pcl->tabGetConnections().size(), 2u);
  const CItem* pclCache = pclItemVue(L"SUMH");
  ASSERT_NE(pclCache, nullptr);
  EXPECT_EQ(pclCache->m_nOffset, pclItemVue(L"CNT")->m_nOffset + 8);
  ASSERT_EQ(nGroupes(), 2);
  EXPECT_EQ(Reel(1, L"SUMH"), 3);
  EXPECT_EQ(Reel(2, L"SUMH"), 5);
}

// With a null flag kept for it (as materialised results reserve one), a
// hidden HAVING value tells a null aggregate from a value: a minimum whose
// first value is null is the smallest value that follows.
TEST_F(Groupes, AHiddenHavingValueWithItsNullFlagKeepsANullAggregateApart) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", nullptr);
  Ligne("A", 7);
  Ligne("A", 5);
  Ligne("B", nullptr);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  m_tabAgregats.emplace_back(L"MEM", L"MINH", nullptr, 0);
  m_tabAgregats.back().m_eOperateur = CSnapShotQuery::kAGG_MIN;
  m_tabAgregats.back().m_bAliasInterne = true;
  m_tabAgregats.back().m_sAliasInterne = L"N";
  m_clEnum.m_tabHaving.emplace_back(L"MEM", L"MINH", nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
  CFakeInfoRubrique& clHaving = m_clEnum.m_tabHaving.back();
  clHaving.m_pclAgregat = &m_tabAgregats.back();
  clHaving.m_eTypeQB = 4;  // as N
  clHaving.m_nTaille = 4;
  const STErreurDe stE = stErreurDe([&] { pclVue({{L"CNT", kG_ENTIER_8, 8}}, L"VUE", nullptr, false, 4, 1); });
  ASSERT_FALSE(stE.bLevee) << stE.nCode << " " << std::string(stE.sMessage.begin(), stE.sMessage.end());
  ASSERT_EQ(nGroupes(), 2);
  ASSERT_TRUE(bDefini(1, L"MINH"));
  i32 n = -1;
  std::memcpy(&n, (*m_pclTableVue->pclGetRecord(1))[pclItemVue(L"MINH")->m_nOffset], 4);
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(bDefini(2, L"MINH"));
  EXPECT_TRUE(bDefini(2, L"CNT"));
}

TEST_F(Groupes, AHavingValueWithoutRoomInTheRecordsIsRefused) {
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  m_clEnum.m_tabHaving.emplace_back(L"MEM", L"SUMH", nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
  m_clEnum.m_tabHaving.back().m_eTypeQB = 7;
  m_clEnum.m_tabHaving.back().m_nTaille = 8;
  EXPECT_EQ(nErreurDe([&] { pclVue({{L"CNT", kG_ENTIER_8, 8}}); }), kQB_ERREUR_GPF);
}

TEST_F(Groupes, AFailedHavingStopsTheFillWithItsError) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  STExpressionScriptee st;
  st.bEvalue = false;
  st.nErreurEvaluation = 70001;
  int& nVivantes = m_nConditionsVivantes;
  EXPECT_EQ(test::nErreurDe([&] { pclVue({{L"CNT", kG_ENTIER_8, 8}}, L"VUE", new CFakeExpEvaluable(st, &nVivantes)); }), 70001u);
}

TEST_F(Groupes, ACopyForAnotherContextGroupsAgainWithItsOwnItems) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  Ligne("B", 2);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
  CSnapShotQuery* pcl = pclVue(kCOMPTE_SOMME);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  std::unique_ptr<CTableAccess> pclCopie(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  auto* pclGroupes = dynamic_cast<CSnapShotQuery*>(pclCopie.get());
  ASSERT_NE(pclGroupes, nullptr);
  EXPECT_EQ(pclGroupes->eGetAccessType(), 6);
  EXPECT_TRUE(pclGroupes->bAggregate());
  ASSERT_EQ(pclGroupes->tabGetConnections().size(), 2u);
  ASSERT_EQ(pclGroupes->tabGetGroupItems().size(), 1u);
  for (const CSnapShotQuery::STItemConnection& st : pclGroupes->tabGetConnections())
    EXPECT_EQ(st.pclVue->pclGetDataAccess(), pclGroupes);
  EXPECT_EQ(pclGroupes->tabGetConnections()[1].eKind, CSnapShotQuery::kAGG_SUM);
  ASSERT_NE(pclGroupes->tabGetConnections()[1].pclSource, nullptr);
  EXPECT_EQ(pclGroupes->tabGetConnections()[1].pclSource->pclGetDataAccess(), pclGroupes->vpclGetSourceDataAccess());
  EXPECT_EQ(pclGroupes->xllHNbEnr(0, 1), 2);
}

TEST_F(Groupes, ACopyForAnotherContextCompilesItsHavingAgainFromItsTextOrIsNotMade) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", 1);
  Ligne("A", 2);
  Ligne("B", 3);
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  STExpressionScriptee st;
  st.sSQL = L"COUNT(*) > 1";
  st.bEvalue = true;
  int& nVivantes = m_nConditionsVivantes;
  CFakeRequeteManager clSQL;
  CSnapShotQuery* pcl = pclVue({{L"NOM", CItem::TYPE_TEXTE, 10}, {L"CNT", kG_ENTIER_8, 8}}, L"VUE",
                               new CFakeExpEvaluable(st, &nVivantes));
  const auto Copie = [pcl]() {
    CHashTableBounce clCopies(0);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    return std::unique_ptr<CTableAccess>(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  };
  {
    clSQL.m_stProchaine = st;
    std::unique_ptr<CTableAccess> pclCopie = Copie();
    auto* pclGroupes = dynamic_cast<CSnapShotQuery*>(pclCopie.get());
    ASSERT_NE(pclGroupes, nullptr);
    // Its own condition, compiled from the original's text as Unicode.
    ASSERT_NE(pclGroupes->piGetHaving(), nullptr);
    EXPECT_NE(pclGroupes->piGetHaving(), pcl->piGetHaving());
    EXPECT_EQ(clSQL.m_sTexte, L"COUNT(*) > 1");
    EXPECT_EQ(clSQL.m_nOptions, 64);
    EXPECT_EQ(clSQL.m_nAppels, 1);
    EXPECT_EQ(nVivantes, 1);  // the original's; the copy's counts with the manager
    EXPECT_EQ(clSQL.m_nVivantes, 1);
  }
  // Given back with the copy.
  EXPECT_EQ(clSQL.m_nVivantes, 0);
  // A text that no longer compiles, a condition without text: no copy,
  // never one that keeps the groups HAVING refused.
  clSQL.m_stProchaine.bCompile = false;
  clSQL.m_stProchaine.nErreur = 71016;
  EXPECT_EQ(Copie(), nullptr);
  clSQL.m_stProchaine = st;
  STExpressionScriptee stSansTexte;
  pcl->SetHaving(new CFakeExpEvaluable(stSansTexte, &nVivantes));
  EXPECT_EQ(Copie(), nullptr);
  EXPECT_EQ(clSQL.m_nVivantes, 0);
}

TEST_F(Groupes, TheExplanationShowsHavingAsAFilterAndTheAggregates) {
  ASSERT_TRUE(m_clMachine.bLiee());
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  CShopComposanteXML clShop;
  CXError clErreur(&gstMyModuleInfo7);
  auto* piGestionnaire = static_cast<IGestionnaireXML*>(
      clShop.pGetInterface1(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, IGestionnaireXML::kNOM, &clErreur));
  ASSERT_NE(piGestionnaire, nullptr);
  const char szDocument[] = "<explain/>";
  INoeudXML* piDocument = piGestionnaire->vpiChargeDocument(szDocument, sizeof szDocument - 1, 0, &clErreur);
  ASSERT_NE(piDocument, nullptr);
  INoeudXML* piRacine = piDocument->vpiGetRacine(0);
  piDocument->vRelease();
  GroupePar(L"NOM");
  Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
  STExpressionScriptee st;
  st.sSQL = L"COUNT(*) > 1";
  int& nVivantes = m_nConditionsVivantes;
  CSnapShotQuery* pcl = pclVue({{L"CNT", kG_ENTIER_8, 8}}, L"VUE", new CFakeExpEvaluable(st, &nVivantes));
  INoeudXML* piFiltre = pcl->_vExplainHaving(piRacine);
  ASSERT_NE(piFiltre, piRacine);
  EXPECT_STREQ(piFiltre->vpszGetAttribut("type"), "filter");
  EXPECT_STREQ(piFiltre->vpszGetAttribut("filter"), "COUNT(*) > 1");
  INoeudXML* piAgregat = pcl->__vExplainAgg(piFiltre);
  ASSERT_NE(piAgregat, piFiltre);
  EXPECT_STREQ(piAgregat->vpszGetNom(), "plan");
  EXPECT_STREQ(piAgregat->vpszGetAttribut("type"), "aggregate");
  piAgregat->vRelease();
  piFiltre->vRelease();
  // Without HAVING nothing is added: the node comes back.
  pcl->SetHaving(nullptr);
  INoeudXML* pi = pcl->_vExplainHaving(piRacine);
  EXPECT_EQ(pi, piRacine);
  pi->vRelease();
  piRacine->vRelease();
}

TEST(GroupesCles, TheGroupHashXorsEachValuesDjbHash) {
  u8 a[] = {'a'};
  u8 bc[] = {'b', 'c'};
  u8* tabValeurs[3] = {a, nullptr, bc};
  u32 tabLongueurs[3] = {1, 0, 2};
  CSnapShotQuery::__CQueryGroupBy st;
  st.ppValeurs = tabValeurs;
  st.pnLongueurs = tabLongueurs;
  st.nNombre = 1;
  EXPECT_EQ(CSnapShotQuery::dwGroupByHashVal(&st), 5381u * 33 + 'a');
  st.nNombre = 3;
  const u32 hBC = (5381u * 33 + 'b') * 33 + 'c';
  EXPECT_EQ(CSnapShotQuery::dwGroupByHashVal(&st), (5381u * 33 + 'a') ^ hBC);
  st.nNombre = 0;
  EXPECT_EQ(CSnapShotQuery::dwGroupByHashVal(&st), 0u);
  // An empty value with an address counts 5381; a null one nothing, and
  // the two differ.
  u8* tabVide[1] = {a};
  u32 tabZero[1] = {0};
  CSnapShotQuery::__CQueryGroupBy stVide;
  stVide.ppValeurs = tabVide;
  stVide.pnLongueurs = tabZero;
  stVide.nNombre = 1;
  EXPECT_EQ(CSnapShotQuery::dwGroupByHashVal(&stVide), 5381u);
  u8* tabNull[1] = {nullptr};
  CSnapShotQuery::__CQueryGroupBy stNull;
  stNull.ppValeurs = tabNull;
  stNull.pnLongueurs = tabZero;
  stNull.nNombre = 1;
  EXPECT_EQ(CSnapShotQuery::dwGroupByHashVal(&stNull), 0u);
  EXPECT_NE(CSnapShotQuery::nGroupByCompare(&stVide, &stNull), 0);
  EXPECT_EQ(CSnapShotQuery::nGroupByCompare(&stVide, &stVide), 0);
}

TEST(GroupesCles, TheSignatureOfAValueSumsItsWordsThenItsBytes) {
  const u8 tab[] = {1, 0, 0, 0, 2, 0, 0, 0, 5, 6};
  EXPECT_EQ(CSnapShotQuery::s_dwSignature(tab, sizeof(tab), nullptr), 1u + 2 + 5 + 6);
  // A memo over 200 bytes: the words at 0, s, 2s... (s = 8 for 400 bytes).
  std::vector<u8> tabMemo(400, 0);
  for (u32 o = 0; o < 400; o += 4) tabMemo[o] = 1;
  CItem clMemo(L"M", CItem::TYPE_MEMO_BINAIRE, 8);
  EXPECT_EQ(CSnapShotQuery::s_dwSignature(tabMemo.data(), 400, &clMemo), 50u);
}

}  // namespace vj::test

namespace vj::test {

// Groups by hand: a null before the values of its group, and a group of
// nulls only, which gives COUNT 0 and no other value, as SQL does.
TEST_F(Groupes, AGroupOfNullsOnlyGivesACountOfZeroAndNoOtherValue) {
  ASSERT_TRUE(m_clMachine.bLiee());
  Ligne("A", nullptr);
  Ligne("A", 3);
  Ligne("A", 1);
  Ligne("B", nullptr);
  Ligne("C", 2);
  Ligne("C", nullptr);
  GroupePar(L"NOM");
  Colonne(L"NOM");
  const wchar_t* const kNOMS[] = {L"MINN", L"MAXN", L"AVGN", L"SUMN", L"VARN"};
  Agregat(L"MINN", CSnapShotQuery::kAGG_MIN, L"N");
  Agregat(L"MAXN", CSnapShotQuery::kAGG_MAX, L"N");
  Agregat(L"AVGN", CSnapShotQuery::kAGG_AVG, L"N");
  Agregat(L"SUMN", CSnapShotQuery::kAGG_SUM, L"N");
  Agregat(L"VARN", CSnapShotQuery::kAGG_VAR_POP, L"N");
  Agregat(L"CNTN", CSnapShotQuery::kAGG_COUNT, L"N");
  pclVue({{L"NOM", CItem::TYPE_TEXTE, 10},
          {L"MINN", kG_REEL_8, 8},
          {L"MAXN", kG_REEL_8, 8},
          {L"AVGN", kG_REEL_8, 8},
          {L"SUMN", kG_REEL_8, 8},
          {L"VARN", kG_REEL_8, 8},
          {L"CNTN", kG_ENTIER_8, 8}});
  ASSERT_EQ(nGroupes(), 3);
  struct STGroupe {
    const char* pszNom;
    std::vector<double> tabValeurs;  // MIN, MAX, AVG, SUM, VAR_POP; empty: none
    i64 nCompte;
  };
  const STGroupe kGROUPES[] = {{"A", {1, 3, 2, 4, 1}, 2}, {"B", {}, 0}, {"C", {2, 2, 2, 2, 0}, 1}};
  for (i64 n = 1; n <= 3; ++n) {
    const STGroupe& st = kGROUPES[n - 1];
    ASSERT_EQ(Texte(n, L"NOM"), st.pszNom);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(bDefini(n, kNOMS[i]), !st.tabValeurs.empty()) << st.pszNom << i;
      if (!st.tabValeurs.empty()) EXPECT_EQ(Reel(n, kNOMS[i]), st.tabValeurs[i]) << st.pszNom << i;
    }
    EXPECT_EQ(Entier(n, L"CNTN"), st.nCompte) << st.pszNom;
  }
}

// Groups of whole-number GROUP BY values are found by those values, and a
// held group's COUNT and SUM of whole numbers are kept as numbers between
// its records: the same records as the roads of bytes and dynamic values
// give, for nulls beside 0, the 4-byte range's ends, a SUM whose first
// values are null, a 4-byte SUM leaving its range and coming back, groups
// past those the fill holds, and keys of a text beside a number.
TEST_F(Groupes, WholeNumberGroupsAndTheirKeptCountsAndSumsGiveTheRecordsOfTheGeneralRoads) {
  ASSERT_TRUE(m_clMachine.bLiee());
  struct STCas {
    const char* pszNom;
    bool bParNom;  // grouped by NOM
    bool bParN;    // grouped by N
    int nGroupes;  // of the numbers 0 .. n - 1 beside the rows below
    int nPassages;  // rows of each of those numbers
  };
  const STCas kCAS[] = {{"by N", false, true, 0, 0},
                        {"by NOM", true, false, 0, 0},
                        {"by NOM and N", true, true, 0, 0},
                        {"past the held groups", false, true, 1100, 2}};
  struct STLigne {
    const char* pszNom;
    bool bValeur;
    int n;
  };
  // 0 and null apart; the range's ends; B's SUM4 leaves its range at its
  // second row and comes back at its fourth; C's first N is null.
  const STLigne kLIGNES[] = {{"A", true, 0},         {"A", false, 0},        {"B", true, INT32_MAX},
                             {"C", false, 0},        {"B", true, 1},         {"C", true, -5},
                             {"A", true, 0},         {"B", true, -2},        {"C", true, INT32_MIN},
                             {"B", true, INT32_MAX}, {"A", false, 0},        {"C", true, -5},
                             {"B", true, INT32_MIN}, {"D", true, INT32_MIN}, {"D", true, 7}};
  const wchar_t* const kCOLONNES[] = {L"N", L"CNT", L"CNTN", L"SUM8", L"SUM4"};
  for (const STCas& stCas : kCAS) {
    std::vector<std::vector<std::pair<bool, std::vector<u8>>>> tabRoutes;
    for (const bool bOctets : {true, false}) {
      Recommence();
      m_bPlieOctets = bOctets;
      for (int r = 0; r < stCas.nPassages; ++r)
        for (int g = 0; g < stCas.nGroupes; ++g) Ligne("x", g);
      for (const STLigne& st : kLIGNES) st.bValeur ? Ligne(st.pszNom, st.n) : Ligne(st.pszNom, nullptr);
      if (stCas.bParNom) GroupePar(L"NOM");
      if (stCas.bParN) GroupePar(L"N");
      Colonne(L"N");
      Agregat(L"CNT", CSnapShotQuery::kAGG_COUNT, nullptr);
      Agregat(L"CNTN", CSnapShotQuery::kAGG_COUNT, L"N");
      Agregat(L"SUM8", CSnapShotQuery::kAGG_SUM, L"N");
      Agregat(L"SUM4", CSnapShotQuery::kAGG_SUM, L"N");
      pclVue({{L"N", kG_ENTIER_8, 8}, {L"CNT", kG_ENTIER_8, 8}, {L"CNTN", kG_ENTIER_8, 8}, {L"SUM8", kG_ENTIER_8, 8},
              {L"SUM4", 4, 4}});
      std::vector<std::pair<bool, std::vector<u8>>> tab;
      for (i64 n = 1; n <= nGroupes(); ++n)
        for (const wchar_t* psz : kCOLONNES) tab.push_back(Octets(n, psz));
      tabRoutes.push_back(tab);
      // The known answers of the groups of N alone: null, 0, the ends.
      if (stCas.bParNom || stCas.nGroupes != 0) continue;
      struct STGroupe {
        bool bValeur;
        i64 n;
        i64 nCompte;
        i64 nSomme;
      };
      const STGroupe kGROUPES[] = {{true, 0, 2, 0},
                                   {false, 0, 3, 0},
                                   {true, INT32_MAX, 2, 2 * i64{INT32_MAX}},
                                   {true, 1, 1, 1},
                                   {true, -5, 2, -10},
                                   {true, -2, 1, -2},
                                   {true, INT32_MIN, 3, 3 * i64{INT32_MIN}},
                                   {true, 7, 1, 7}};
      ASSERT_EQ(nGroupes(), 8) << bOctets;
      std::vector<int> tabVus(8, 0);
      for (i64 n = 1; n <= nGroupes(); ++n) {
        const bool bValeur = bDefini(n, L"N");
        const auto it = std::find_if(std::begin(kGROUPES), std::end(kGROUPES), [&](const STGroupe& st) {
          return st.bValeur == bValeur && (!bValeur || st.n == Entier(n, L"N"));
        });
        ASSERT_NE(it, std::end(kGROUPES)) << n << bOctets;
        ++tabVus[static_cast<std::size_t>(it - std::begin(kGROUPES))];
        EXPECT_EQ(Entier(n, L"CNT"), it->nCompte) << n << bOctets;
        EXPECT_EQ(Entier(n, L"CNTN"), bValeur ? it->nCompte : 0) << n << bOctets;
        EXPECT_EQ(bDefini(n, L"SUM8"), bValeur) << n << bOctets;
        if (bValeur) EXPECT_EQ(Entier(n, L"SUM8"), it->nSomme) << n << bOctets;
      }
      EXPECT_EQ(std::count(tabVus.begin(), tabVus.end(), 1), 8) << bOctets;
    }
    ASSERT_EQ(tabRoutes.size(), 2u);
    ASSERT_EQ(tabRoutes[0].size(), tabRoutes[1].size()) << stCas.pszNom;
    if (stCas.nGroupes != 0) ASSERT_EQ(tabRoutes[0].size(), (static_cast<std::size_t>(stCas.nGroupes) + 5) * 5);
    for (std::size_t i = 0; i < tabRoutes[0].size(); ++i)
      EXPECT_EQ(tabRoutes[0][i], tabRoutes[1][i]) << stCas.pszNom << ", group " << i / 5 + 1 << ", column " << i % 5;
  }
}

}  // namespace vj::test
