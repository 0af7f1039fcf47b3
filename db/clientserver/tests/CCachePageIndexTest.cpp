// The slots of a key's cache page sorted by key: binary searches to the
// first or last of equal keys, insertions before or after their equals,
// deletion of one slot among equals, slots renumbered after a compaction,
// and a page of a key item keeping its index through replies and deletions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCachePageIndex.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/tests/ReponsePageTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// One-byte keys by slot.
struct STClesIndex {
  std::map<u32, u8> tab;
  CCachePageIndex::FCleSlot f() {
    return [this](u32 n) -> const u8* {
      auto it = tab.find(n);
      return it != tab.end() ? &it->second : nullptr;
    };
  }
};

std::vector<u32> IndexSlots(const CCachePageIndex& cl) {
  std::vector<u32> tab;
  for (std::size_t i = 0; i < cl.nGetCount(); ++i) tab.push_back(cl.nGetSlot(i));
  return tab;
}

}  // namespace

TEST(CachePageIndex, EqualKeysKeepTheirOrderAndSearchesFindEitherEnd) {
  STClesIndex st;
  CCachePageIndex cl(nullptr, 1, st.f());
  const u8 abyCles[] = {'m', 'c', 'm', 'x', 'm'};
  for (u32 i = 0; i < 5; ++i) {
    st.tab[i] = abyCles[i];
    cl.Insert(i, &st.tab[i], true);
  }
  EXPECT_EQ(IndexSlots(cl), (std::vector<u32>{1, 0, 2, 4, 3}));
  // Before its equals.
  st.tab[7] = 'm';
  cl.Insert(7, &st.tab[7], false);
  EXPECT_EQ(IndexSlots(cl), (std::vector<u32>{1, 7, 0, 2, 4, 3}));
  u32 n = 0;
  const u8 m = 'm';
  ASSERT_TRUE(cl.bSearch(&n, &m, 1, true));
  EXPECT_EQ(n, 7u);
  ASSERT_TRUE(cl.bSearch(&n, &m, 1, false));
  EXPECT_EQ(n, 4u);
  // Absent keys: the next greater, or the previous smaller.
  const u8 d = 'd';
  EXPECT_FALSE(cl.bSearch(&n, &d, 1, true));
  EXPECT_EQ(n, 7u);
  EXPECT_FALSE(cl.bSearch(&n, &d, 1, false));
  EXPECT_EQ(n, 1u);
  const u8 z = 'z';
  EXPECT_FALSE(cl.bSearch(&n, &z, 1, true));
  EXPECT_EQ(n, 0xFFFFFFFFu);
  // One slot among its equals; a slot not there changes nothing.
  cl.Delete(2, &st.tab[2]);
  cl.Delete(9, &m);
  EXPECT_EQ(IndexSlots(cl), (std::vector<u32>{1, 7, 0, 4, 3}));
  // Slots 3 to 7 moved down by one; then 9, 0 and 1 up by one (wrapping).
  cl.DecIndiceAfterCompact(3, 7, 10);
  EXPECT_EQ(IndexSlots(cl), (std::vector<u32>{1, 6, 0, 3, 2}));
  cl.IncIndiceAfterCompact(9, 1, 10);
  EXPECT_EQ(IndexSlots(cl), (std::vector<u32>{2, 6, 1, 3, 2}));
}

TEST(CachePageIndex, APageOfAKeyKeepsItsSlotsSortedByKey) {
  // The access holds the description.
  CTableDesc& clDesc = *new CTableDesc();
  auto* pclCle = new CItem(L"ID", 4, 4);
  pclCle->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclCle->m_bCle = true;
  pclCle->SetComponent(0, pclCle, pclCle->m_wCle);
  clDesc.pclAddItem(pclCle);
  clDesc.__OrderItem();
  CDataAccess clAcces(L"CLIENT", nullptr, nullptr);
  clAcces.SetTableDesc(&clDesc);
  auto* pclItem = new CItemData(&clAcces, pclCle);
  pclItem->AddRef();
  ASSERT_TRUE(pclItem->bKey());
  auto* pclCache = new CCacheEnreg(L"srv:/client", L"CLIENT", L"");
  pclCache->dwAddRef();
  const test::FakeFoncSupported clPeer;
  {
    auto* pclPage = new CCachePage(pclItem);
    pclPage->dwAddRef();
    pclPage->SetPageLimits(6, 0, 0);
    pclPage->SetRecordCache(pclCache);
    pclPage->SetServer(&clPeer);
    ASSERT_NE(pclPage->pclGetIndex(), nullptr);
    // Records 1 to 4 with keys 30, 10, 20, 10.
    auto Reponse = [&](u8 byGenre, std::vector<std::pair<i64, i32>> tab) {
      CVJBuffer clLignes(0, 256);
      for (auto [llNumero, nCle] : tab) {
        clLignes << static_cast<u8>(1) << llNumero;
        CRecordQB cl(clDesc.nGetDiskRecordSize(), static_cast<u32>(clDesc.nGetNumItemPhysicallyInFic()),
                     static_cast<u32>(clDesc.nGetNumKeys()));
        cl.m_llNumero = llNumero;
        std::memcpy(&cl[0][pclCle->nGetOffset(0)], &nCle, 4);
        cl.bSerializeCS(&clLignes, &clPeer, 0);
      }
      CCorpsClientServeur clCorps;
      test::CorpsReponsePage(clCorps, clLignes, 1, static_cast<u32>(tab.size()), byGenre);
      return pclPage->__Deserialise(clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize());
    };
    ASSERT_EQ(Reponse(0, {{1, 30}, {2, 10}, {3, 20}, {4, 10}}), 4);
    EXPECT_EQ(IndexSlots(*pclPage->pclGetIndex()), (std::vector<u32>{1, 3, 2, 0}));
    // A deletion in the middle closes the gap: the index follows the slots.
    pclPage->DeleteRecord(2);
    EXPECT_EQ(IndexSlots(*pclPage->pclGetIndex()), (std::vector<u32>{2, 1, 0}));
    EXPECT_EQ(pclPage->__llGetRecNum(2), 4);
    // A next page wrapping over the oldest slot.
    ASSERT_EQ(Reponse(2, {{5, 15}, {6, 5}, {7, 25}, {8, 40}}), 4);
    std::vector<i32> tabCles;
    for (u32 n : IndexSlots(*pclPage->pclGetIndex())) {
      i32 nCle = 0;
      std::memcpy(&nCle, &(*static_cast<CRecordQB*>(pclPage->pclGetRecordFromPage(n)))[0][pclCle->nGetOffset(0)], 4);
      tabCles.push_back(nCle);
    }
    EXPECT_EQ(tabCles, (std::vector<i32>{5, 10, 15, 20, 25, 40}));
    // After a change of the description the index is made again over the
    // records held.
    const std::vector<u32> tabAvant = IndexSlots(*pclPage->pclGetIndex());
    pclPage->UpgradeStructure(true);
    ASSERT_NE(pclPage->pclGetIndex(), nullptr);
    EXPECT_EQ(IndexSlots(*pclPage->pclGetIndex()), tabAvant);
    EXPECT_TRUE(pclPage->bStructureChanged());
    pclPage->dwRelease();
  }
  EXPECT_EQ(pclCache->nGetNbRecords(), 0u);
  pclCache->dwRelease();
  pclItem->dwRelease();
}

}  // namespace vj

namespace vj {

// A slot's record rewritten in place with another key: sorted again, the
// index finds it by its key now and deletes it by it; equal keys keep
// their order.
TEST(CachePageIndex, SortedAgainAfterAKeyChangedInPlaceItFindsAndDeletesByTheKeyNow) {
  struct SCas {
    u32 nSlot;  // the slot whose key changes
    u8 byCle;   // its key now
    std::vector<u32> tabTrie;
  };
  const SCas tabCas[] = {
      {2, 'z', {0, 1, 3, 4, 2}},
      {4, 'a', {4, 0, 1, 2, 3}},
      {1, 'c', {0, 1, 2, 3, 4}},  // equal to slot 2's: before it, as it was
      {3, 'b', {0, 3, 1, 2, 4}},
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.nSlot);
    STClesIndex st;
    CCachePageIndex cl(nullptr, 1, st.f());
    const u8 abyCles[] = {'b', 'c', 'c', 'e', 'g'};
    for (u32 i = 0; i < 5; ++i) {
      st.tab[i] = abyCles[i];
      cl.Insert(i, &st.tab[i], true);
    }
    st.tab[c.nSlot] = c.byCle;
    cl.Resort();
    EXPECT_EQ(IndexSlots(cl), c.tabTrie);
    u32 n = 0;
    EXPECT_TRUE(cl.bSearch(&n, &c.byCle, 1, false));
    EXPECT_EQ(st.tab[n], c.byCle);
    cl.Delete(c.nSlot, &st.tab[c.nSlot]);
    std::vector<u32> tabReste = c.tabTrie;
    tabReste.erase(std::find(tabReste.begin(), tabReste.end(), c.nSlot));
    EXPECT_EQ(IndexSlots(cl), tabReste);
  }
}

}  // namespace vj
