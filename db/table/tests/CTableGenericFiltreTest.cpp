// The filters every table kind sets: the SQL library's filter made by its
// factory, initialised and installed on the access, its failures; and raw
// key ranges on a browse state: the lengths of exclusive lower bounds,
// upper bounds over whole components of a composed key or the whole key,
// and the fill bytes of raw binary keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/tests/CleItemTest.h"
#include "db/table/CTableGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "db/manager/tests/ModulesQBTest.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr u16 kTGF_ASC = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;

// An access on an ANSI key "A" (10), a Unicode key "U" (40 bytes), a long
// ANSI key "G" (100, its bounds built beyond a short key's room), a raw
// binary key "B" (8) and a composed key "K" of an i64 and an i32.
class CAccesBornes {
 public:
  CAccesBornes() : cl(L"T", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    test::MarqueCleSimple(pclDesc->pclAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 10)), kTGF_ASC);
    test::MarqueCleSimple(pclDesc->pclAddItem(new CItem(L"U", CItem::TYPE_UNICODE, 40)), kTGF_ASC | CItem::kCLE_TRI_BINAIRE);
    test::MarqueCleSimple(pclDesc->pclAddItem(new CItem(L"G", CItem::TYPE_TEXTE, 100)), kTGF_ASC);
    CItem* pclB = pclDesc->pclAddItem(new CItem(L"B", CItem::TYPE_BINAIRE, 8));
    test::MarqueCleSimple(pclB, CItem::kCLE_DOUBLONS);
    CItem* pclL = pclDesc->pclAddItem(new CItem(L"L", 5, 8));
    CItem* pclN = pclDesc->pclAddItem(new CItem(L"N", 4, 4));
    test::MarqueCleSimple(pclL, kTGF_ASC);
    test::MarqueCleSimple(pclN, kTGF_ASC);
    CItem* pclK = pclDesc->pclAddItem(new CItem(L"K", CItem::TYPE_BINAIRE, 0));
    pclK->m_wCle = CItem::kCLE_COMPOSEE | kTGF_ASC;
    pclK->m_bCle = true;
    pclK->SetComponent(0, pclL, CItem::kCLE_ASCENDANT);
    pclK->SetComponent(1, pclN, CItem::kCLE_ASCENDANT);
    pclK->bCorrectSize();
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
  }
  CLastItem* pclEtat(const wchar_t* psz) { return cl.pclGetItemData(psz)->pclGetLastItem(); }
  CDataAccess cl;
};

}  // namespace

TEST(GenericFilter, AnExclusiveLowerBoundIsOneByteLongerOrFourForUnicode) {
  CAccesBornes st;
  const struct {
    const wchar_t* pszItem;
    const char* pszValeur;
    u32 nValeur;
    bool bInclus;
    std::size_t nAttendu;
  } cas[] = {
      {L"A", "ABC", 3, false, 4},  // 3 bytes on a key of 10
      {L"A", "ABC", 3, true, 3},
      {L"A", "ABCDEFGHIJ", 10, false, 10},  // never beyond the key
      {L"U", "a\0b\0c\0", 6, false, 10},
      {L"U", "a\0b\0c\0", 6, true, 6},
      {L"G", "ABC", 3, false, 4},
      {L"G", "ABC", 3, true, 3},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(c.pszItem), c.pszValeur,
                                                       c.nValeur, c.bInclus, nullptr, 0, true, false, 32),
              c.pszItem);
    ASSERT_NE(st.pclEtat(c.pszItem), nullptr);
    EXPECT_EQ(st.pclEtat(c.pszItem)->tabGetStart().size(), c.nAttendu) << c.pszItem << " " << c.nValeur;
    EXPECT_TRUE(st.pclEtat(c.pszItem)->tabGetEnd().empty());
  }
}

TEST(GenericFilter, AnUpperBoundCoversWholeComponentsOfAComposedKey) {
  CAccesBornes st;
  ASSERT_EQ(st.cl.pclGetItemData(L"K")->pclGetItem()->nGetComponentKeySize(1), 8u);
  const std::vector<u8> tab(12, 0x41);
  for (const auto& c : {std::pair<u32, std::size_t>{5, 8}, {8, 8}, {9, 12}, {12, 12}, {1, 8}}) {
    CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(L"K"), nullptr, 0, true, tab.data(),
                                             c.first, true, false, 32);
    EXPECT_EQ(st.pclEtat(L"K")->tabGetEnd().size(), c.second) << c.first;
  }
  // Another key takes the whole key in an ascending browse, the value's
  // length in a descending one.
  CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(L"A"), nullptr, 0, true, "AB", 2, true, false,
                                           32);
  EXPECT_EQ(st.pclEtat(L"A")->tabGetEnd(), std::vector<u8>({'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0}));
  CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(L"G"), nullptr, 0, true, "AB", 2, true, false,
                                           32);
  std::vector<u8> tabLong(100, 0);
  tabLong[0] = 'A';
  tabLong[1] = 'B';
  EXPECT_EQ(st.pclEtat(L"G")->tabGetEnd(), tabLong);
  st.cl.SetBrowseOrder(CDataAccess::kHORDRE_DESCENDANT);
  CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(L"A"), nullptr, 0, true, "AB", 2, true, false,
                                           32);
  EXPECT_EQ(st.pclEtat(L"A")->tabGetEnd().size(), 2u);
}

// Bounds in the key's own form (no conversion) that their lengths hold
// (an included lower one, an upper one as long as the key or longer, any
// upper one of a descending browse) are taken as they stand; the others
// are filled; bounds given from the state's own ones set the same.
TEST(GenericFilter, BoundsInTheKeysFormAreTakenAsTheirBytesOrFilledWhereTheyFallShort) {
  CAccesBornes st;
  const std::vector<u8> tabDix = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
  const std::vector<u8> tabDouze = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
  const std::vector<u8> tabDeux = {'A', 'B'};
  const std::vector<u8> tabDeuxRemplis = {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0};
  const struct {
    const std::vector<u8>* ptabMin;
    bool bMinInclus;
    const std::vector<u8>* ptabMax;
    bool bDescendant;
    std::vector<u8> tabDebut;
    std::vector<u8> tabFin;
  } cas[] = {
      {&tabDix, true, &tabDix, false, tabDix, tabDix},          // an equality as long as the key
      {&tabDouze, true, &tabDouze, false, tabDix, tabDix},      // longer: cut to the key
      {&tabDeux, true, &tabDeux, false, tabDeux, tabDeuxRemplis},  // a short upper one filled
      {&tabDeux, false, &tabDeux, false, {'A', 'B', 1}, tabDeuxRemplis},  // an excluded lower one, made the next
      {&tabDeux, true, &tabDeux, true, tabDeux, tabDeux},       // descending: the value's length
      {nullptr, true, &tabDix, false, {}, tabDix},
      {&tabDix, true, nullptr, false, tabDix, {}},
  };
  CItemData* pclA = st.cl.pclGetItemData(L"A");
  for (const auto& c : cas) {
    st.cl.SetBrowseOrder(c.bDescendant ? CDataAccess::kHORDRE_DESCENDANT : CDataAccess::kHORDRE_ASCENDANT);
    const auto Donnees = [](const std::vector<u8>* ptab) { return ptab != nullptr ? ptab->data() : nullptr; };
    const auto Taille = [](const std::vector<u8>* ptab) { return ptab != nullptr ? static_cast<u32>(ptab->size()) : 0u; };
    CTableGeneric::xSetMinMaxFilterGeneric(&st.cl, pclA, Donnees(c.ptabMin), Taille(c.ptabMin), c.bMinInclus,
                                           Donnees(c.ptabMax), Taille(c.ptabMax), true, false, 32);
    const std::size_t n = &c - cas;
    EXPECT_EQ(st.pclEtat(L"A")->tabGetStart(), c.tabDebut) << n;
    EXPECT_EQ(st.pclEtat(L"A")->tabGetEnd(), c.tabFin) << n;
    // The state's own bounds given back: the same bounds.
    const std::vector<u8> tabDebut = st.pclEtat(L"A")->tabGetStart();
    const std::vector<u8> tabFin = st.pclEtat(L"A")->tabGetEnd();
    const CLastItem* pclEtat = st.pclEtat(L"A");
    CTableGeneric::xSetMinMaxFilterGeneric(&st.cl, pclA, tabDebut.empty() ? nullptr : pclEtat->tabGetStart().data(),
                                           static_cast<u32>(tabDebut.size()), true,
                                           tabFin.empty() ? nullptr : pclEtat->tabGetEnd().data(),
                                           static_cast<u32>(tabFin.size()), true, false, 32);
    EXPECT_EQ(st.pclEtat(L"A")->tabGetStart(), tabDebut) << n;
    EXPECT_EQ(st.pclEtat(L"A")->tabGetEnd(), tabFin) << n;
  }
}

// A whole number's key given a new equality at each outer value of a join
// (its state made by the first): each value's bytes on both sides; an
// excluded side made inclusive on its own bytes; a short upper bound
// filled in an ascending browse, taken at its length in a descending one;
// a composed key's upper bound over whole components; each side alone.
TEST(GenericFilter, AnEqualityLaidAtEachOuterValueTakesItsBytesAndItsSides) {
  CAccesBornes st;
  const std::vector<u8> tabUn = {0x80, 0, 0, 1};
  const std::vector<u8> tabDeux = {0x80, 0, 0, 2};
  const std::vector<u8> tabTrois = {0x80, 0, 0, 3};
  const std::vector<u8> tabCourt = {0x80, 0};
  const struct {
    const wchar_t* pszItem;
    const std::vector<u8>* ptabMin;
    bool bMinInclus;
    const std::vector<u8>* ptabMax;
    bool bMaxInclus;
    bool bDescendant;
    std::vector<u8> tabDebut;
    std::vector<u8> tabFin;
  } cas[] = {
      {L"N", &tabUn, true, &tabUn, true, false, tabUn, tabUn},  // the state made
      {L"N", &tabDeux, true, &tabDeux, true, false, tabDeux, tabDeux},
      {L"N", &tabTrois, true, &tabTrois, true, false, tabTrois, tabTrois},
      {L"N", &tabUn, true, &tabTrois, false, false, tabUn, tabDeux},  // the upper side excluded
      {L"N", &tabUn, false, &tabTrois, true, false, tabDeux, tabTrois},  // the lower side excluded
      {L"N", &tabCourt, true, &tabCourt, true, false, tabCourt, {0x80, 0, 0, 0}},  // filled
      {L"N", &tabCourt, true, &tabCourt, true, true, tabCourt, tabCourt},  // descending
      {L"N", nullptr, true, &tabDeux, true, false, {}, tabDeux},
      {L"N", &tabDeux, true, nullptr, true, false, tabDeux, {}},
      {L"N", &tabTrois, true, &tabTrois, true, false, tabTrois, tabTrois},
      {L"K", &tabUn, true, &tabUn, true, false, tabUn, {0x80, 0, 0, 1, 0, 0, 0, 0}},  // a whole component
  };
  for (const auto& c : cas) {
    const std::size_t n = &c - cas;
    st.cl.SetBrowseOrder(c.bDescendant ? CDataAccess::kHORDRE_DESCENDANT : CDataAccess::kHORDRE_ASCENDANT);
    const auto Donnees = [](const std::vector<u8>* ptab) { return ptab != nullptr ? ptab->data() : nullptr; };
    const auto Taille = [](const std::vector<u8>* ptab) { return ptab != nullptr ? static_cast<u32>(ptab->size()) : 0u; };
    CTableGeneric::xSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(c.pszItem), Donnees(c.ptabMin),
                                           Taille(c.ptabMin), c.bMinInclus, Donnees(c.ptabMax), Taille(c.ptabMax),
                                           c.bMaxInclus, false, 32);
    const CLastItem* pclEtat = st.pclEtat(c.pszItem);
    ASSERT_NE(pclEtat, nullptr) << n;
    EXPECT_EQ(pclEtat->tabGetStart(), c.tabDebut) << n;
    EXPECT_EQ(pclEtat->tabGetEnd(), c.tabFin) << n;
    EXPECT_TRUE(pclEtat->bStartInclusive()) << n;
    EXPECT_TRUE(pclEtat->bEndInclusive()) << n;
    EXPECT_TRUE(pclEtat->bFilterActive()) << n;
  }
}

TEST(GenericFilter, ARawBinaryKeyIsFilledWithHexadecimalDigits) {
  CAccesBornes st;
  CItem* pclB = st.cl.pclGetItemData(L"B")->pclGetItem();
  const u32 nCle = pclB->nGetKeySize();
  for (const auto& c : {std::pair<u16, u8>{CItem::kCLE_DOUBLONS, 'f'}, {kTGF_ASC, '0'}}) {
    pclB->m_wCle = c.first;
    CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(L"B"), nullptr, 0, true, "4142", 4, true,
                                             false, 32);
    std::vector<u8> tabAttendu(nCle, c.second);
    std::copy_n("4142", 4, tabAttendu.begin());
    EXPECT_EQ(st.pclEtat(L"B")->tabGetEnd(), tabAttendu) << c.first;
  }
}

namespace {

// The SQL library's fake served by the shop of a running engine manager.
class GenericSQLFilter : public test::ModulesQBManager<test::CTestAllocateurCompte> {};

}  // namespace

TEST_F(GenericSQLFilter, AConditionInstallsTheFilterAndGivesTheKeyItChose) {
  test::CFakeSQL clSQL(m_clShop, 74);
  ASSERT_NE(clSQL.h(), nullptr);
  test::CFakeSQLFilter clFiltre;
  clFiltre.m_sCleChoisie = L"A";
  clSQL.m_clFiltres.m_tabFiltres = {&clFiltre};
  CAccesBornes st;
  EXPECT_EQ(CTableGeneric::xpzSetFilterGeneric(&st.cl, L"A > 'x'", 64), L"A");
  ASSERT_EQ(clFiltre.m_tabInits.size(), 1u);
  EXPECT_EQ(clFiltre.m_tabInits[0].sCondition, L"A > 'x'");
  EXPECT_FALSE(clFiltre.m_tabInits[0].bCle);
  EXPECT_EQ(st.cl.piGetFilter(), &clFiltre);
  EXPECT_TRUE(st.cl.bActiveISQLFilter());
  EXPECT_EQ(clFiltre.m_nRef, 1);  // the access's alone
  ASSERT_EQ(clSQL.m_clFiltres.m_tabDemandes.size(), 1u);
  EXPECT_EQ(clSQL.m_clFiltres.m_tabDemandes[0].second, static_cast<IDataAccess*>(&st.cl));
  EXPECT_EQ(clSQL.m_clFiltres.m_nReleases, 1);  // the factory given back
  st.cl._vTerminate();
  EXPECT_EQ(clFiltre.m_nRef, 0);
}

TEST_F(GenericSQLFilter, NeitherBoundNorConditionStillInstallsAFilterOnTheItem) {
  test::CFakeSQL clSQL(m_clShop, 74);
  test::CFakeSQLFilter clFiltre;
  clSQL.m_clFiltres.m_tabFiltres = {&clFiltre};
  CAccesBornes st;
  EXPECT_EQ(CTableGeneric::xpzSetFilterGeneric(&st.cl, st.cl.pclGetItemData(L"A"), nullptr, true, nullptr, false,
                                               L"", 0, true),
            L"A");
  ASSERT_EQ(clFiltre.m_tabInits.size(), 1u);
  EXPECT_EQ(clFiltre.m_tabInits[0].sCle, L"A");
  EXPECT_FALSE(clFiltre.m_tabInits[0].bMin);
  EXPECT_FALSE(clFiltre.m_tabInits[0].bMax);
  EXPECT_EQ(st.cl.piGetFilter(), &clFiltre);
  st.cl._vTerminate();
}

TEST_F(GenericSQLFilter, AFailedInitialisationReleasesTheFilter) {
  test::CFakeSQL clSQL(m_clShop, 74);
  const struct {
    bool bEtranger;
    unsigned nErreur;
    unsigned nAttendu;
  } cas[] = {{true, 0, 72329}, {false, 70001, 70001}};
  for (const auto& c : cas) {
    test::CFakeSQLFilter clFiltre;
    clFiltre.m_bEchecEtranger = c.bEtranger;
    clFiltre.m_nErreur = c.nErreur;
    clSQL.m_clFiltres.m_tabFiltres = {&clFiltre};
    CAccesBornes st;
    unsigned n = 0;
    try {
      CTableGeneric::xpzSetFilterGeneric(&st.cl, st.cl.pclGetItemData(L"A"), nullptr, true, nullptr, false, L"x", 0,
                                         false);
    } catch (const CXError& e) {
      n = e.nGetUserErrorCode();
    }
    EXPECT_EQ(n, c.nAttendu);
    EXPECT_EQ(clFiltre.m_nRef, 0);
    EXPECT_EQ(st.cl.piGetFilter(), nullptr);
  }
  // A factory that gives no filter.
  CAccesBornes st;
  unsigned n = 0;
  try {
    CTableGeneric::xpzSetFilterGeneric(&st.cl, L"x", 64);
  } catch (const CXError& e) {
    n = e.nGetUserErrorCode();
  }
  EXPECT_EQ(n, 72329u);
}

}  // namespace vj
