// A data access under an SQL filter: the bounds it steps through, the key
// range each sets on the browse key (in a descending browse too), open
// text bounds, ranges that give no record, the filter set twice, and the
// records met again in another range.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CFilterProperty.h"
#include "db/access/CQueryRecCount.h"
#include "db/items/CLastItem.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableDesc.h"
#include "db/context/CContext.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

CAny DataAccessFiltreBinaire(const char* psz) {
  CAny cl;
  cl.__SetType(28);
  cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::char_traits<char>::length(psz)));
  return cl;
}

std::string DataAccessFiltreLit(const CAny& cl) {
  unsigned long n = 0;
  cl.pclGetKind()->nGetDataSize(&n);
  std::string s(n, '\0');
  if (n != 0) cl.pclGetKind()->nFillDataBuffer(s.data());
  return s;
}

// An access on one text key "K" that records the key ranges set on it.
class CAccesFiltre final : public CDataAccess {
 public:
  // With bTexteIntegral, the description holds a full-text index "TEXTE".
  explicit CAccesFiltre(u16 wCle, bool bTexteIntegral = false) : CDataAccess(L"T", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    CItem* pcl = pclDesc->pclAddItem(new CItem(L"K", CItem::TYPE_TEXTE, 10));
    pcl->m_bCle = true;
    pcl->m_wCle = wCle;
    pcl->m_nTailleCle = 10;
    if (bTexteIntegral) pclDesc->AddFTIndex(new CFTDesc(L"TEXTE", 0));
    SetTableDesc(pclDesc);
    xAddItemDatasToDataAccess(pclDesc);
  }
  struct stPlage {
    std::string sMin;
    bool bMinInclus;
    std::string sMax;
    bool bMaxInclus;
  };
  std::wstring _xpzSetMinMaxFilter(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                   const void* pMax, u32 nMax, bool bMaxInclus, bool /*bConvertir*/,
                                   int /*eFormat*/) override {
    m_tab.push_back({pMin != nullptr ? std::string(static_cast<const char*>(pMin), nMin) : std::string(), bMinInclus,
                     pMax != nullptr ? std::string(static_cast<const char*>(pMax), nMax) : std::string(),
                     bMaxInclus});
    return pszCle;
  }
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int /*nOptions*/) override {
    if (pszCondition == nullptr) throw std::bad_alloc();
    return L"K";
  }
  std::vector<stPlage> m_tab;
};

constexpr u16 kASC = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;

// A filter of one range with three intervals "A".."B", "C".."D", "E".."F".
void DataAccessFiltreTroisIntervalles(test::CFakeSQLFilter* pcl) {
  pcl->m_tabIntervalles = {{{DataAccessFiltreBinaire("A"), true, DataAccessFiltreBinaire("B"), false},
                            {DataAccessFiltreBinaire("C"), true, DataAccessFiltreBinaire("D"), false},
                            {DataAccessFiltreBinaire("E"), false, DataAccessFiltreBinaire("F"), true}}};
}

// Binary values need the string allocator; none of its blocks may be left.
class DataAccessFiltre : public test::CTestAllocateurCompte {};

}  // namespace

TEST_F(DataAccessFiltre, ADescendingOrderTurnsNextIntoThePreviousBound) {
  const struct {
    int eOrdre;
    int eDirection;
    const char* pszMin;
  } cas[] = {
      {1010, 2, "E"},  // next from the middle interval
      {1010, 3, "A"},
      {1011, 2, "A"},  // descending: next is the filter's previous bound
      {1011, 3, "E"},
  };
  for (const auto& c : cas) {
    test::CFakeSQLFilter clFiltre(L"K");
    clFiltre.m_eOrdre = c.eOrdre;
    DataAccessFiltreTroisIntervalles(&clFiltre);
    CAccesFiltre cl(kASC);
    cl.vxSetFilter(&clFiltre);
    cl.SetBrowseOrder(c.eOrdre);
    cl.SetCurrentBound(1);
    CItemData* pclItem = nullptr;
    ASSERT_TRUE(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, nullptr, 0)) << c.eOrdre << " " << c.eDirection;
    ASSERT_EQ(cl.m_tab.size(), 1u);
    EXPECT_EQ(cl.m_tab[0].sMin, c.pszMin);
    EXPECT_EQ(pclItem, cl.pclGetItemData(L"K"));
    EXPECT_EQ(cl.eGetBrowseOrder(), c.eOrdre);  // the filter's order on its key
    cl._vTerminate();
  }
}

TEST_F(DataAccessFiltre, ABrowseStepsThroughTheIntervalsThenEnds) {
  test::CFakeSQLFilter clFiltre(L"K");
  DataAccessFiltreTroisIntervalles(&clFiltre);
  CAccesFiltre cl(kASC);
  cl.vxSetFilter(&clFiltre);
  CItemData* pclItem = nullptr;
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0));
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(2, &pclItem, nullptr, 0));
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(2, &pclItem, nullptr, 0));
  EXPECT_FALSE(cl.xbFilter_SetNextBounds(2, &pclItem, nullptr, 0));
  ASSERT_EQ(cl.m_tab.size(), 3u);
  EXPECT_EQ(cl.m_tab[0].sMin + cl.m_tab[0].sMax, "AB");
  EXPECT_TRUE(cl.m_tab[0].bMinInclus);
  EXPECT_FALSE(cl.m_tab[0].bMaxInclus);
  EXPECT_EQ(cl.m_tab[2].sMin + cl.m_tab[2].sMax, "EF");
  EXPECT_FALSE(cl.m_tab[2].bMinInclus);
  // The browse key carries the mark of the filter's bound.
  EXPECT_NE(pclItem->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS, 0);
  EXPECT_EQ(cl.pclGetFilterItem2(), pclItem);
  // Last, then previous back to the first interval.
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(1, &pclItem, nullptr, 0));
  EXPECT_EQ(cl.m_tab.back().sMin, "E");
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(3, &pclItem, nullptr, 0));
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(3, &pclItem, nullptr, 0));
  EXPECT_EQ(cl.m_tab.back().sMin, "A");
  EXPECT_FALSE(cl.xbFilter_SetNextBounds(3, &pclItem, nullptr, 0));
  cl._vTerminate();
}

// A step past the last bound, forward or backward, in either order, on the
// filter's key or on a name that is no item: false, no range set, the item
// and the operator given left as they were, the browse key kept.
TEST_F(DataAccessFiltre, AStepPastTheLastBoundSetsAndGivesNothing) {
  const struct {
    const wchar_t* pszCle;
    int eOrdre;
    int eDirection;
    int nPas;  // steps that find a bound before it
  } cas[] = {
      {L"K", 1010, 2, 2}, {L"K", 1010, 3, 0}, {L"K", 1011, 2, 0}, {L"K", 1011, 3, 2},
      {L"X", 1010, 2, 2}, {L"X", 1011, 3, 2},
  };
  for (const auto& c : cas) {
    test::CFakeSQLFilter clFiltre(c.pszCle);
    clFiltre.m_eOrdre = c.eOrdre;
    DataAccessFiltreTroisIntervalles(&clFiltre);
    CAccesFiltre cl(kASC);
    cl.vxSetFilter(&clFiltre);
    cl.SetBrowseOrder(c.eOrdre);
    CItemData* pclItem = nullptr;
    // A name that is no item: its bounds found, nothing set (a first step
    // goes on, the others do not).
    const bool bCle = std::wstring(c.pszCle) == L"K";
    ASSERT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0)) << c.pszCle << " " << c.eOrdre;
    for (int i = 0; i < c.nPas; ++i)
      ASSERT_EQ(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, nullptr, 0), bCle) << c.pszCle << " " << i;
    const std::size_t nPlages = cl.m_tab.size();
    const std::wstring sCle = cl.pszGetQueryParseKey() != nullptr ? cl.pszGetQueryParseKey() : L"";
    CItemData* const pclDonne = cl.pclGetItemData(L"K");
    pclItem = pclDonne;
    CVJUnknown clAutre;
    CVJUnknown* pclOp = &clAutre;
    EXPECT_FALSE(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, &pclOp, 0)) << c.pszCle << " " << c.eOrdre;
    EXPECT_EQ(cl.m_tab.size(), nPlages);
    EXPECT_EQ(nPlages, bCle ? 1u + c.nPas : 0u);
    EXPECT_EQ(pclItem, pclDonne);
    EXPECT_EQ(pclOp, nullptr);  // no full-text search on the key
    EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey() != nullptr ? cl.pszGetQueryParseKey() : L""), sCle);
    cl._vTerminate();
  }
}

// Ranges of one interval each, one of none between them (a join's inner
// side steps past its one interval at each outer record): a step past a
// range's interval goes to the next range's, past the range of none, and
// past the last one gives nothing; a step back alike; no range given no
// record is taken.
TEST_F(DataAccessFiltre, AStepPastARangesOnlyIntervalTakesTheNextRangesInterval) {
  const struct {
    std::vector<bool> tabAucun;  // the ranges that give no record
    int eDirection;
    const char* pszBornes;  // the lower bounds set, in turn
  } cas[] = {
      {{false, false, false}, 2, "ACE"},
      {{false, true, false}, 2, "AE"},
      {{false, false, true}, 2, "AC"},
      {{false, false, false}, 3, "ECA"},
      {{false, true, false}, 3, "EA"},
  };
  for (const auto& c : cas) {
    test::CFakeSQLFilter clFiltre(L"K");
    clFiltre.m_tabIntervalles = {{{DataAccessFiltreBinaire("A"), true, DataAccessFiltreBinaire("B"), true}},
                                 {},
                                 {{DataAccessFiltreBinaire("E"), true, DataAccessFiltreBinaire("F"), true}}};
    // The middle range holds an interval only where it gives records.
    if (!c.tabAucun[1])
      clFiltre.m_tabIntervalles[1] = {{DataAccessFiltreBinaire("C"), true, DataAccessFiltreBinaire("D"), true}};
    clFiltre.m_tabAucunEnreg = c.tabAucun;
    CAccesFiltre cl(kASC);
    cl.vxSetFilter(&clFiltre);
    CItemData* pclItem = nullptr;
    const std::size_t n = &c - cas;
    const int eBord = c.eDirection == 2 ? 0 : 1;
    ASSERT_TRUE(cl.xbFilter_SetNextBounds(eBord, &pclItem, nullptr, 0)) << n;
    const std::size_t nPas = std::char_traits<char>::length(c.pszBornes) - 1;
    for (std::size_t i = 0; i < nPas; ++i) ASSERT_TRUE(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, nullptr, 0)) << n;
    EXPECT_FALSE(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, nullptr, 0)) << n;
    std::string sBornes;
    for (const auto& st : cl.m_tab) sBornes += st.sMin;
    EXPECT_EQ(sBornes, c.pszBornes) << n;
    cl._vTerminate();
  }
}

// The same step where the description holds a full-text index: on the
// filter's key as above; on the index's name (bounds found, no key range
// set), the index's road: false, no range, no item nor operator given, the
// browse key the index's name.
TEST_F(DataAccessFiltre, AStepPastTheLastBoundBesideAFullTextIndexTakesTheIndexsRoadOnItsName) {
  const struct {
    const wchar_t* pszCle;
    int eDirection;
    int nPas;
  } cas[] = {{L"K", 2, 2}, {L"K", 3, 0}, {L"TEXTE", 2, 2}, {L"TEXTE", 3, 0}, {L"texte", 2, 2}};
  for (const auto& c : cas) {
    test::CFakeSQLFilter clFiltre(c.pszCle);
    DataAccessFiltreTroisIntervalles(&clFiltre);
    CAccesFiltre cl(kASC, true);
    cl.vxSetFilter(&clFiltre);
    const bool bCle = std::wstring(c.pszCle) == L"K";
    CItemData* pclItem = nullptr;
    ASSERT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0)) << c.pszCle;
    for (int i = 0; i < c.nPas; ++i)
      ASSERT_TRUE(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, nullptr, 0)) << c.pszCle << " " << i;
    const std::size_t nPlages = cl.m_tab.size();
    EXPECT_EQ(nPlages, bCle ? 1u + c.nPas : 0u) << c.pszCle;
    CItemData* const pclDonne = cl.pclGetItemData(L"K");
    pclItem = pclDonne;
    CVJUnknown clAutre;
    CVJUnknown* pclOp = &clAutre;
    EXPECT_FALSE(cl.xbFilter_SetNextBounds(c.eDirection, &pclItem, &pclOp, 0)) << c.pszCle;
    EXPECT_EQ(cl.m_tab.size(), nPlages);
    EXPECT_EQ(pclOp, nullptr);
    EXPECT_EQ(pclItem, bCle ? pclDonne : nullptr) << c.pszCle;
    EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey() != nullptr ? cl.pszGetQueryParseKey() : L""),
              bCle ? L"K" : c.pszCle);
    cl._vTerminate();
  }
}

TEST_F(DataAccessFiltre, ADescendingKeyTakesTheIntervalsMaximumAsItsLowerLimit) {
  test::CFakeSQLFilter clFiltre(L"K");
  DataAccessFiltreTroisIntervalles(&clFiltre);
  CAccesFiltre cl(CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  cl.vxSetFilter(&clFiltre);
  CItemData* pclItem = nullptr;
  ASSERT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0));
  ASSERT_EQ(cl.m_tab.size(), 1u);
  EXPECT_EQ(cl.m_tab[0].sMin, "B");
  EXPECT_FALSE(cl.m_tab[0].bMinInclus);
  EXPECT_EQ(cl.m_tab[0].sMax, "A");
  EXPECT_TRUE(cl.m_tab[0].bMaxInclus);
  cl._vTerminate();
}

TEST_F(DataAccessFiltre, AnEmptyTextBoundBecomesTheSmallestOrGreatestByte) {
  const struct {
    u16 wCle;
    char cAttendu;
  } cas[] = {{kASC, '\x00'}, {CItem::kCLE_DOUBLONS, '\xFF'}, {CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT, '\xFF'}};
  for (const auto& c : cas) {
    test::CFakeSQLFilter clFiltre(L"K");
    clFiltre.m_tabIntervalles = {{{CAny(), true, DataAccessFiltreBinaire("M"), true}}};
    CAccesFiltre cl(c.wCle);
    cl.vxSetFilter(&clFiltre);
    CItemData* pclItem = nullptr;
    ASSERT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0));
    const CAny& clMin = clFiltre.m_tabIntervalles[0][0].m_clMin;
    EXPECT_EQ(clMin.nGetTypeCode(), 28);
    EXPECT_EQ(DataAccessFiltreLit(clMin), std::string(1, c.cAttendu)) << c.wCle;
    EXPECT_EQ(DataAccessFiltreLit(clFiltre.m_tabIntervalles[0][0].m_clMax), "M");
    cl._vTerminate();
  }
}

TEST_F(DataAccessFiltre, RangesThatGiveNoRecordAreSkippedOrEndTheBrowse) {
  test::CFakeSQLFilter clFiltre(L"K");
  clFiltre.m_tabAucunEnreg = {false, true};
  clFiltre.m_tabIntervalles = {{{DataAccessFiltreBinaire("A"), true, DataAccessFiltreBinaire("B"), true}},
                               {{DataAccessFiltreBinaire("C"), true, DataAccessFiltreBinaire("D"), true}}};
  CAccesFiltre cl(kASC);
  cl.vxSetFilter(&clFiltre);
  CItemData* pclItem = nullptr;
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0));
  EXPECT_FALSE(cl.xbFilter_SetNextBounds(2, &pclItem, nullptr, 0));
  EXPECT_EQ(cl.m_tab.size(), 1u);
  // A first range that gives no record: the first bound is the next one's.
  test::CFakeSQLFilter clAutre(L"K");
  clAutre.m_tabAucunEnreg = {true, false};
  clAutre.m_tabIntervalles = clFiltre.m_tabIntervalles;
  cl.vxSetFilter(&clAutre);
  EXPECT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0));
  EXPECT_EQ(cl.m_tab.back().sMin, "C");
  cl._vTerminate();
  EXPECT_EQ(clAutre.m_nRef, 0);
}

TEST_F(DataAccessFiltre, WithoutAnActiveFilterOnlyTheFirstAndLastStepsGoOn) {
  CAccesFiltre cl(kASC);
  for (int e = 0; e < 5; ++e) EXPECT_EQ(cl.xbFilter_SetNextBounds(e, nullptr, nullptr, 0), e < 2) << e;
  test::CFakeSQLFilter clFiltre(L"K");
  cl.vxSetFilter(&clFiltre);
  cl.DeactivateISQLFilter();
  EXPECT_FALSE(cl.xbFilter_SetNextBounds(2, nullptr, nullptr, 0));
  EXPECT_TRUE(cl.m_tab.empty());
  cl._vTerminate();
}

TEST_F(DataAccessFiltre, SettingTheSameFilterAgainDoesNothing) {
  test::CFakeSQLFilter clAncien(L"K");
  test::CFakeSQLFilter clNouveau(L"K");
  clNouveau.m_bReposition = true;
  clNouveau.m_nIntervalleReposition = 2;
  CAccesFiltre cl(kASC);
  cl.vxSetFilter(&clAncien);
  EXPECT_TRUE(cl.bActiveISQLFilter());
  cl.vxSetFilter(&clAncien, true, true);
  EXPECT_EQ(clAncien.m_nRef, 1);
  EXPECT_EQ(cl.pclGetQueryRecCount(), nullptr);
  // A new filter keeping the position places itself at the former key.
  cl.vxSetFilter(&clNouveau, true, false);
  ASSERT_EQ(clNouveau.m_tabRepositions.size(), 1u);
  EXPECT_EQ(clNouveau.m_tabRepositions[0], &clAncien);
  EXPECT_EQ(cl.nGetCurrentBound(), 2u);
  EXPECT_EQ(clAncien.m_nRef, 0);
  EXPECT_EQ(clNouveau.m_nRef, 1);
  // A filter that gives records in several ranges gets a record counter.
  test::CFakeSQLFilter clDoublons(L"K");
  clDoublons.m_bDoublons = true;
  cl.vxSetFilter(&clDoublons, false, true);
  EXPECT_NE(cl.pclGetQueryRecCount(), nullptr);
  EXPECT_EQ(clNouveau.m_tabRepositions.size(), 1u);
  // A reset goes to the filter, and the browse key becomes the filter's.
  cl.vxResetFilter(true);
  ASSERT_EQ(clDoublons.m_tabResets.size(), 1u);
  EXPECT_TRUE(clDoublons.m_tabResets[0]);
  cl.vRemplitTabItemDataRestant();
  EXPECT_EQ(clDoublons.m_nRemplissages, 1);
  cl.ReleaseFilter(true);
  EXPECT_EQ(clDoublons.m_nRef, 0);
  EXPECT_FALSE(cl.bActiveISQLFilter());
  EXPECT_EQ(cl.pclGetQueryRecCount(), nullptr);
  cl._vTerminate();
}

TEST_F(DataAccessFiltre, AResetTakesTheFiltersKeyByItsMarkWhileNeitherKeyWasWrittenSince) {
  // Each row: the filter's key and its mark as the reset finds them, or
  // the access's own parse key written before it; the parse key and the
  // order after. A mark stands for one writing of the key's characters.
  struct STCas {
    const wchar_t* pszCle;
    u64 nMarque;
    int eOrdre;
    const wchar_t* pszEcritAvant;  // set on the access before the reset
    const wchar_t* pszAttendu;
  };
  const STCas tab[] = {
      {L"K", 7, CDataAccess::kHORDRE_ASCENDANT, nullptr, L"K"},
      // The same mark: the known key, the filter's order taken.
      {L"K", 7, CDataAccess::kHORDRE_DESCENDANT, nullptr, L"K"},
      // The access's key written meanwhile: the filter's set again.
      {L"K", 7, CDataAccess::kHORDRE_ASCENDANT, L"", L"K"},
      {L"K", 7, CDataAccess::kHORDRE_DESCENDANT, L"k", L"K"},
      // The filter's key written again, in other letters: found among the
      // item values by the comparison that ignores case, its characters
      // taken.
      {L"k", 8, CDataAccess::kHORDRE_ASCENDANT, nullptr, L"k"},
      {L"k", 8, CDataAccess::kHORDRE_DESCENDANT, nullptr, L"k"},
      // No mark: the names compared.
      {L"K", 0, CDataAccess::kHORDRE_ASCENDANT, nullptr, L"K"},
      {L"K", 0, CDataAccess::kHORDRE_DESCENDANT, nullptr, L"K"},
      // A name of no item value: the default browse item, ascending, which
      // the next reset of the same mark sets again.
      {L"Z", 9, CDataAccess::kHORDRE_DESCENDANT, nullptr, nullptr},
      {L"Z", 9, CDataAccess::kHORDRE_DESCENDANT, nullptr, nullptr},
      {L"K", 10, CDataAccess::kHORDRE_DESCENDANT, nullptr, L"K"},
  };
  test::CFakeSQLFilter clFiltre(L"K");
  CAccesFiltre cl(kASC);
  CAccesFiltre clTemoin(kASC);
  cl.vxSetFilter(&clFiltre);
  for (const STCas& st : tab) {
    SCOPED_TRACE(testing::Message() << (&st - tab));
    clFiltre.m_sCle = st.pszCle;
    clFiltre.m_nMarqueCle = st.nMarque;
    clFiltre.m_eOrdre = st.eOrdre;
    if (st.pszEcritAvant != nullptr) cl.xSetQueryParseKey(st.pszEcritAvant, CDataAccess::kHORDRE_ASCENDANT);
    cl.vxResetFilter(true);
    // What setting the filter's key and order gives an access of its own.
    clTemoin.xSetQueryParseKey(st.pszCle, st.eOrdre);
    const wchar_t* pszTemoin = clTemoin.pszGetQueryParseKey();
    const wchar_t* psz = cl.pszGetQueryParseKey();
    EXPECT_EQ(std::wstring(psz != nullptr ? psz : L"-"), std::wstring(pszTemoin != nullptr ? pszTemoin : L"-"));
    if (st.pszAttendu != nullptr) {
      ASSERT_NE(psz, nullptr);
      EXPECT_STREQ(psz, st.pszAttendu);
    }
    EXPECT_EQ(cl.eGetBrowseOrder(), clTemoin.eGetBrowseOrder());
  }
  // A first bound of the filter's key after such resets lays its range on
  // the key, the mark standing.
  clFiltre.m_sCle = L"K";
  clFiltre.m_nMarqueCle = 11;
  clFiltre.m_eOrdre = CDataAccess::kHORDRE_ASCENDANT;
  DataAccessFiltreTroisIntervalles(&clFiltre);
  for (int i = 0; i < 3; ++i) {
    cl.vxResetFilter(true);
    CItemData* pclItem = nullptr;
    EXPECT_TRUE(cl.xbFilter_SetNextBounds(0, &pclItem, nullptr, 0));
    EXPECT_EQ(pclItem, cl.pclGetItemData(L"K"));
    ASSERT_EQ(cl.m_tab.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(cl.m_tab.back().sMin, "A");
    EXPECT_EQ(cl.m_tab.back().sMax, "B");
  }
  // Another filter giving the same mark (another copy of the library's
  // count) is no filter of that mark: its key is set by its characters.
  test::CFakeSQLFilter clAutre(L"k");
  clAutre.m_nMarqueCle = clFiltre.m_nMarqueCle;
  cl.vxSetFilter(&clAutre, false, true);
  cl.vxResetFilter(true);
  ASSERT_NE(cl.pszGetQueryParseKey(), nullptr);
  EXPECT_STREQ(cl.pszGetQueryParseKey(), L"k");
  cl.ReleaseFilter(true);
  cl._vTerminate();
  clTemoin._vTerminate();
}

TEST_F(DataAccessFiltre, TheCurrentRecordIsTestedByTheFilterOutsideTheOutOfFileState) {
  test::CFakeSQLFilter clFiltre(L"K");
  CAccesFiltre cl(kASC);
  cl.vxSetFilter(&clFiltre);
  cl.SetHEnDehors(true);
  clFiltre.m_bEvalue = false;
  EXPECT_FALSE(cl.xbCurrentRecordMatchFilter(nullptr));
  clFiltre.m_bEvalue = true;
  EXPECT_TRUE(cl.xbCurrentRecordMatchFilter(nullptr));
  clFiltre.m_nErreurEvalue = 70001;
  EXPECT_EQ(test::nErreurDe([&] { cl.xbCurrentRecordMatchFilter(nullptr); }), 70001u);
  EXPECT_TRUE(cl.bGetHEnDehors());
  EXPECT_EQ(clFiltre.m_nEvaluations, 3);
  clFiltre.m_tabAucunEnreg = {true};
  EXPECT_FALSE(cl.xbCurrentRecordMatchFilter(nullptr));
  EXPECT_EQ(clFiltre.m_nEvaluations, 3);
  cl._vTerminate();
}

TEST_F(DataAccessFiltre, ARecordMetAgainIsHiddenByItsRange) {
  test::CFakeSQLFilter clFiltre(L"K");
  clFiltre.m_tabAucunEnreg = {false, false, false};
  clFiltre.m_bDoublons = true;
  CAccesFiltre cl(kASC);
  cl.vxSetFilter(&clFiltre, false, true);
  ASSERT_NE(cl.pclGetQueryRecCount(), nullptr);
  clFiltre.m_nPlage = 1;
  // Kept in browse order by a browse begun from the first.
  cl.pclGetQueryRecCount()->SetFirstParseDirection(0);
  cl._xKeepRecordNumber(7, 2);
  cl._xKeepRecordNumber(9, 2);
  CQueryRecCount::stEntree st;
  EXPECT_FALSE(cl.bSearchRecordNumber(8, &st));
  ASSERT_TRUE(cl.bSearchRecordNumber(9, &st));
  EXPECT_EQ(st.nPlage, 1);
  EXPECT_EQ(st.nIndice, 2u);
  const struct {
    int nPlageCourante;
    u32 nRestaure;
    int eDirection;
    int ePremiere;
    bool bCache;
  } cas[] = {
      {1, 0, 4, 0, true},   // current: always hidden
      {0, 5, 4, 0, true},
      {1, 0, 2, 0, true},   // same range, no restored position
      {1, 2, 2, 0, true},   // its own place restored
      {1, 3, 2, 0, false},  // before the restored place
      {1, 1, 2, 0, true},
      {0, 0, 2, 0, true},   // a later range going next
      {2, 0, 2, 0, false},
      {2, 0, 3, 1, true},   // an earlier range going previous
      {0, 0, 3, 1, false},
      {0, 0, 2, 1, false},  // a browse begun from the last: inverted
      {1, 0, 3, 0, false},  // going previous in a browse begun from the first
      {1, 0, 3, 1, true},
  };
  for (const auto& c : cas) {
    clFiltre.m_nPlage = c.nPlageCourante;
    cl.pclGetQueryRecCount()->SetRestorePositionIndice(c.nRestaure);
    cl.pclGetQueryRecCount()->SetFirstParseDirection(c.ePremiere);
    EXPECT_EQ(cl.bRecordNumberHiddenByRestorePosition(&st, c.eDirection), c.bCache)
        << c.nPlageCourante << " " << c.nRestaure << " " << c.eDirection << " " << c.ePremiere;
  }
  cl._vTerminate();
}

TEST_F(DataAccessFiltre, TheSizeOfARawBound) {
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 10));
  pclDesc->pclAddItem(new CItem(L"U", CItem::TYPE_UNICODE, 40));
  pclDesc->pclAddItem(new CItem(L"N", 4, 4));
  CDataAccess cl(L"T", nullptr, nullptr);
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  CAny clTexte;
  clTexte.__SetType(19);
  clTexte.pclGetKind()->SetValue("abc", 3);
  EXPECT_EQ(CDataAccess::_nGetDataSize(cl.pclGetItemData(L"A"), &clTexte), 3u);
  CAny clUnicode;
  clUnicode.__SetType(16);
  const wchar_t sz[] = L"ab\U0001F600";
  clUnicode.pclGetKind()->SetValue(sz, 3 * sizeof(wchar_t));
  EXPECT_EQ(CDataAccess::_nGetDataSize(cl.pclGetItemData(L"U"), &clUnicode), 8u);  // a surrogate pair
  EXPECT_EQ(CDataAccess::_nGetDataSize(cl.pclGetItemData(L"N"), &clTexte), 4u);
}

TEST_F(DataAccessFiltre, AJoinFilterReplacesTheOwnFilterUntilItIsPutBack) {
  test::CFakeSQLFilter clPropre(L"K");
  test::CFakeSQLFilter clJointure(L"K");
  test::CFakeSQLFilter clGauche(L"K");
  CAccesFiltre cl(kASC);
  CAccesFiltre clAutre(kASC);
  cl.vxSetFilter(&clPropre);
  cl.xSetFilterJointureUniquement_OldQueryOptimizer(&clJointure);
  cl.xSetFilterLeft_OldQueryOptimizer(&clGauche);
  cl.ChangeJoinFilter_OldQueryOptimizer(0, &clAutre);
  EXPECT_EQ(cl.piGetFilter(), &clJointure);
  EXPECT_EQ(cl.piGetSavedFilter_OldQueryOptimizer(), &clPropre);
  EXPECT_EQ(clPropre.m_nRef, 1);  // the saved one's
  cl.ChangeJoinFilter_OldQueryOptimizer(0, &clAutre);  // already in place: nothing
  EXPECT_EQ(cl.piGetFilter(), &clJointure);
  EXPECT_EQ(cl.piGetSavedFilter_OldQueryOptimizer(), &clPropre);
  // The left filter: none when it ignores nothing of the other access.
  cl.ChangeJoinFilter_OldQueryOptimizer(1, &clAutre);
  EXPECT_EQ(cl.piGetFilter(), nullptr);
  EXPECT_EQ(cl.piGetSavedFilter_OldQueryOptimizer(), &clPropre);
  clGauche.m_nIgnore = 1;
  cl.ChangeJoinFilter_OldQueryOptimizer(1, &clAutre);
  EXPECT_EQ(cl.piGetFilter(), &clGauche);
  cl.RestaureJoinFilter_OldQueryOptimizer(false);
  EXPECT_EQ(cl.piGetFilter(), &clPropre);
  EXPECT_EQ(cl.piGetSavedFilter_OldQueryOptimizer(), nullptr);
  EXPECT_EQ(clPropre.m_nRef, 1);
  cl.ChangeJoinFilter_OldQueryOptimizer(0, &clAutre);
  cl._vTerminate();  // puts the own filter back, then lets go of all
  EXPECT_EQ(clPropre.m_nRef, 0);
  EXPECT_EQ(clJointure.m_nRef, 0);
  EXPECT_EQ(clGauche.m_nRef, 0);
}

TEST_F(DataAccessFiltre, TheFilterPropertyShowsTheLanguageFilter) {
  CAccesFiltre cl(kASC);
  CAny clValeur;
  EXPECT_FALSE(cl.bFilterWithBounds());
  EXPECT_EQ(cl.vxpszFilteredItem(), nullptr);
  cl.GetLowerFilterBound(&clValeur);
  EXPECT_EQ(clValeur.nGetTypeCode(), 0);
  // An upper bound alone, on K whose browse state carries the filter.
  CItemData* pclK = cl.pclGetItemData(L"K");
  pclK->xInitLastItem(true);
  pclK->pclGetLastItem()->SetFilterFlag(true);
  cl.SetFilterItems(pclK, pclK);
  auto* pclPropriete = new CFilterProperty(L"K", {}, {true, {'M'}, true}, L"K > 'A'", true);
  pclPropriete->dwAddRef();
  cl.SetFilterProperty(pclPropriete);
  pclPropriete->dwRelease();
  EXPECT_TRUE(cl.bFilterWithBounds());
  cl.GetLowerFilterBound(&clValeur);
  EXPECT_EQ(clValeur.nGetTypeCode(), 81);
  EXPECT_EQ(test::Lit<u32>(clValeur), 0u);
  cl.GetUpperFilterBound(&clValeur);
  EXPECT_EQ(DataAccessFiltreLit(clValeur), "M");
  cl.GetFilterCondition(&clValeur);
  EXPECT_EQ(clValeur.nGetTypeCode(), 16);
  wchar_t* psz = cl.vxpszFilteredItem();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"K");
  delete[] psz;
  // The filter switched off: nothing shows.
  pclK->pclGetLastItem()->SetFilterFlag(false);
  EXPECT_FALSE(cl.bFilterWithBounds());
  EXPECT_EQ(cl.vxpclGetFilteredItem(), pclK);
  cl._vTerminate();
}

// The same facts through the access's property rows: 98 the filter's key
// item (empty text without one), 101 its condition, 102 whether it has
// bounds, 103 and 104 its bounds (empty text when it has none).
TEST_F(DataAccessFiltre, ThePropertyRowsOfTheFilter) {
  CAccesFiltre cl(kASC);
  CAny clValeur;
  const auto Texte = [&](int n) {
    EXPECT_TRUE(cl.bGetProperty(n, &clValeur, nullptr)) << n;
    EXPECT_EQ(clValeur.nGetTypeCode(), 16) << n;
    const CXYString<wchar_t>& s = test::ChaineW(clValeur);
    return std::wstring(s.pszGet() != nullptr ? s.pszGet() : L"", static_cast<std::size_t>(s.nGetLongueur()));
  };
  const auto Booleen = [&] {
    EXPECT_TRUE(cl.bGetProperty(102, &clValeur, nullptr));
    EXPECT_EQ(clValeur.nGetTypeCode(), 1);
    return test::Lit<u8>(clValeur) != 0;
  };
  EXPECT_EQ(Texte(98), L"");
  EXPECT_EQ(Texte(101), L"");
  EXPECT_FALSE(Booleen());
  EXPECT_EQ(Texte(103), L"");
  EXPECT_EQ(Texte(104), L"");
  CItemData* pclK = cl.pclGetItemData(L"K");
  pclK->xInitLastItem(true);
  pclK->pclGetLastItem()->SetFilterFlag(true);
  cl.SetFilterItems(pclK, pclK);
  auto* pclPropriete = new CFilterProperty(L"K", {}, {true, {'M'}, true}, L"K > 'A'", true);
  pclPropriete->dwAddRef();
  cl.SetFilterProperty(pclPropriete);
  pclPropriete->dwRelease();
  EXPECT_EQ(Texte(98), L"K");
  EXPECT_EQ(Texte(101), L"K > 'A'");
  EXPECT_TRUE(Booleen());
  ASSERT_TRUE(cl.bGetProperty(103, &clValeur, nullptr));
  EXPECT_EQ(clValeur.nGetTypeCode(), 81);
  EXPECT_EQ(test::Lit<u32>(clValeur), 0u);
  ASSERT_TRUE(cl.bGetProperty(104, &clValeur, nullptr));
  EXPECT_EQ(DataAccessFiltreLit(clValeur), "M");
  cl._vTerminate();
}

namespace {

// A machine that wants anomaly warnings (or not) and keeps those given.
class CVMAnomalies final : public CVMSansEffet {
 public:
  bool AppelMacro_bWarningAnomalie() override { return m_bVeut; }
  void SignaleWarningExecutionCodeCourant(CXError* pcl) override { m_tabCodes.push_back(pcl->nGetUserErrorCode()); }
  bool m_bVeut = true;
  std::vector<unsigned> m_tabCodes;
};

}  // namespace

TEST_F(DataAccessFiltre, AGenericSearchOnALinguisticUnicodeKeyWarnsTheMachine) {
  CVMAnomalies clVM;
  CContext clContexte(1);
  clContexte.SetVM(&clVM);
  auto* pclDesc = new CTableDesc();
  const struct {
    const wchar_t* pszNom;
    u16 nType;
    u16 wCle;
  } tabItems[] = {{L"L", CItem::TYPE_UNICODE, kASC},
                  {L"R", CItem::TYPE_UNICODE, kASC | CItem::kCLE_TRI_RAPIDE},
                  {L"C", CItem::TYPE_UNICODE, kASC | CItem::kCLE_IGNORE_CASSE},
                  {L"A", CItem::TYPE_TEXTE, kASC},
                  {L"N", CItem::TYPE_UNICODE, 0}};
  for (const auto& st : tabItems) {
    CItem* pcl = pclDesc->pclAddItem(new CItem(st.pszNom, st.nType, 20));
    pcl->m_bCle = st.wCle != 0;
    pcl->m_wCle = st.wCle;
  }
  CDataAccess cl(L"T", nullptr, &clContexte);
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  const struct {
    const wchar_t* pszItem;
    u64 nOptions;
    bool bVeut;
    std::size_t nAvertissements;
  } cas[] = {
      {L"L", 0x1000, true, 1},  // linguistic, generic: warned
      {L"L", 0x1000, false, 0},
      {L"L", 0, true, 0},       // exact
      {L"R", 0x1000, true, 0},  // a sort form
      {L"C", 0x1000, true, 0},
      {L"A", 0x1000, true, 0},  // no Unicode text
      {L"N", 0x1000, true, 0},  // no key
  };
  for (const auto& c : cas) {
    clVM.m_tabCodes.clear();
    clVM.m_bVeut = c.bVeut;
    cl._WarningGenericSearchOnLinguisticKey(cl.pclGetItemData(c.pszItem), c.nOptions);
    EXPECT_EQ(clVM.m_tabCodes.size(), c.nAvertissements) << c.pszItem << " " << c.nOptions;
    if (!clVM.m_tabCodes.empty()) EXPECT_EQ(clVM.m_tabCodes[0], 73717u);
  }
}

TEST_F(DataAccessFiltre, ALanguageFilterMarksTheAccessOnlyWhenItIsSet) {
  CAccesFiltre cl(kASC);
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_EQ(cl.pszHFiltre(nullptr, 0, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72319u);
  EXPECT_FALSE(cl.bNewFilterOnTable(false));
  EXPECT_STREQ(cl.pszHFiltre(L"K > 'A'", 0, &clErreur), L"K");
  EXPECT_TRUE(cl.bNewFilterOnTable(true));
  EXPECT_FALSE(cl.bNewFilterOnTable(false));
}

TEST_F(DataAccessFiltre, FailuresForeignToTheEngineBecome72329WithTheirPlace) {
  test::CFakeSQLFilter clAncien(L"K");
  test::CFakeSQLFilter clNouveau(L"K");
  clNouveau.m_bRepositionEchoue = true;
  CAccesFiltre cl(kASC);
  cl.vxSetFilter(&clAncien);
  const auto Erreur = [](auto&& f) {
    try {
      f();
    } catch (const CXError& e) {
      return std::make_pair(e.nGetUserErrorCode(), std::wstring(e.pszGetDebugMessage()));
    }
    return std::make_pair(0u, std::wstring());
  };
  auto st = Erreur([&] { cl.vxSetFilter(&clNouveau, true, false); });
  EXPECT_EQ(st.first, 72329u);
  EXPECT_NE(st.second.find(L"=27.30"), std::wstring::npos) << st.second;
  EXPECT_EQ(cl.piGetFilter(), &clAncien);  // the former filter stays
  EXPECT_EQ(clNouveau.m_nRef, 0);
  clAncien.m_bIntervallesEchouent = true;
  st = Erreur([&] { cl.xbFilter_SetNextBounds(0, nullptr, nullptr, 0); });
  EXPECT_EQ(st.first, 72329u);
  EXPECT_NE(st.second.find(L"=27.31"), std::wstring::npos) << st.second;
  cl._vTerminate();
}

}  // namespace vj
