// The item description's keys: key types and orders, components, their
// sizes and removal, splitting a composed key value, linked composed keys
// and the normalised locale.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/access/CLink.h"
#include "db/items/CItem.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// Each case sets the flags in m_wCle and reads them back as numeric codes: 2060 for an item that
// is no key, 2062 for a key with duplicates, 2061 for a primary one. The order reads 1010 when
// ascending, 1011 when descending and 1012 when there is none.
TEST(ItemKeys, KeyTypesAndOrders) {
  CItem cl(L"K", 4, 4);
  EXPECT_EQ(cl.eGetKeyType(), 2060);
  cl.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  EXPECT_TRUE(cl.bIsKey());
  EXPECT_EQ(cl.eGetKeyType(), 2062);
  EXPECT_EQ(cl.eGetOrderType(-1), 1010);
  // The two direction bits exclude each other, so setting 1011 must also clear the ascending bit;
  // the mask over both bits checks this.
  cl.SetOrderType(1011, -1);
  EXPECT_EQ(cl.m_wCle & (CItem::kCLE_ASCENDANT | CItem::kCLE_DESCENDANT), CItem::kCLE_DESCENDANT);
  EXPECT_EQ(cl.eGetOrderType(-1), 1011);
  EXPECT_EQ(cl.wGetKeyType(0), cl.m_wCle);  // entry 0 mirrors the item
  EXPECT_EQ(cl.wGetKeyType(7), cl.m_wCle);  // out of range: entry 0
  cl.SetOrderType(0, -1);
  EXPECT_EQ(cl.m_wCle & (CItem::kCLE_ASCENDANT | CItem::kCLE_DESCENDANT), 0);
  EXPECT_EQ(cl.eGetOrderType(-1), 1012);
  cl.m_wCle = CItem::kCLE_PRIMAIRE;
  EXPECT_TRUE(cl.bUnique());
  EXPECT_EQ(cl.eGetKeyType(), 2061);
  // A non-key has no order, whatever its flags.
  CItem clN(L"N", 4, 4);
  clN.m_wCle = CItem::kCLE_ASCENDANT;
  EXPECT_FALSE(clN.bIsKey());
  EXPECT_EQ(clN.eGetOrderType(-1), 1012);
}

// The key is declared last, so it is destroyed first, while the items whose addresses it holds
// still exist.
struct ItemKeysComposee {
  CItem clI{L"I", 5, 8};         // 8-byte integer
  CItem clA{L"A", CItem::TYPE_TEXTE, 21};
  CItem clU{L"U", CItem::TYPE_UNICODE, 22};
  CItem clK{L"K", CItem::TYPE_BINAIRE, 48};
  ItemKeysComposee() {
    clI.m_wTypeKL = 9;
    clA.m_wTypeKL = 18;
    clA.m_nTailleCle = 21;
    clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    // Positions count from 0 here, but piComponent and the component key sizes count from 1: clI,
    // set at 0, is read back as piComponent(1). pszGetComponent counts from 0.
    clK.SetComponent(0, &clI, 0);
    clK.SetComponent(1, &clA, 0);
    clK.SetComponent(2, &clU, 0);
  }
};

TEST(ItemKeys, ComponentsAndTheirSizes) {
  ItemKeysComposee f;
  EXPECT_EQ(f.clK.wGetKeyType(1), CItem::kCLE_ASCENDANT);  // a non-key component
  EXPECT_EQ(f.clK.piComponent(0), nullptr);
  EXPECT_EQ(f.clK.piComponent(1), &f.clI);
  EXPECT_EQ(f.clK.piComponent(3), &f.clU);
  EXPECT_EQ(f.clK.piComponent(4), nullptr);
  // Unlike piComponent, which gives null outside 1 to 3, piGetComponent falls back to the first
  // component.
  EXPECT_EQ(f.clK.piGetComponent(9), &f.clI);
  EXPECT_STREQ(f.clK.pszGetComponent(1), L"A");
  EXPECT_EQ(f.clK.nGetComponentKeySize(2), 21u);
  f.clK.SetComponentKeySize(11, 2);
  EXPECT_EQ(f.clK.nGetComponentKeySize(2), 11u);
  EXPECT_TRUE(f.clK.bCorrectSize());
  // The text item counts 20 of its 21 bytes and the Unicode item 20 of its 22, one terminating
  // character less each. The key size of 11 set above changes neither this total nor nGetKeySize.
  EXPECT_EQ(f.clK.m_nTaille, 8u + 20u + 20u);
  EXPECT_EQ(f.clK.nGetKeySize(), 8u + 21u + 22u);
  EXPECT_TRUE(f.clK.bRemoveComponent(&f.clA));
  // Removing clA takes off its 20 bytes: 48 - 20 = 28.
  EXPECT_EQ(f.clK.m_nTaille, 28u);
  EXPECT_EQ(f.clK.m_nTailleCle, 0u);
  EXPECT_EQ(f.clK.nGetNumComponents(), 2);
  // A second removal finds nothing and must not subtract the size again.
  EXPECT_FALSE(f.clK.bRemoveComponent(&f.clA));
  EXPECT_EQ(f.clK.m_nTaille, 28u);
  EXPECT_FALSE(f.clI.bRemoveComponent(&f.clI));  // not a composed key
  EXPECT_FALSE(f.clI.bCorrectSize());
}

// The full key takes 48 bytes but only 10 are given: 8 fill the integer, the last 2 become a
// shortened text value, and nothing is left for clU, so two values come out instead of three.
TEST(ItemKeys, SplitComposedKeyCutsAtTheEnd) {
  ItemKeysComposee f;
  u8 aby[10] = {};
  const long long n = 0x0102030405060708LL;
  std::memcpy(aby, &n, 8);
  aby[8] = 'x';
  aby[9] = 'y';
  std::vector<CAny> tab;
  f.clK.SplitComposedKey(aby, sizeof(aby), &tab);
  ASSERT_EQ(tab.size(), 2u);
  long long nLu = 0;
  EXPECT_EQ(tab[0].nGetINT_64(&nLu), 0);
  EXPECT_EQ(nLu, n);
  // 18 is the m_wTypeKL the fixture gave clA.
  EXPECT_EQ(tab[1].nGetTypeCode(), 18);
}

TEST(ItemKeys, NullAndPrimarySemantics) {
  ItemKeysComposee f;
  EXPECT_TRUE(f.clK.bHasComponentWithNullAllowed());
  // Unique alone is not enough: the key counts as primary only once all three components refuse
  // null.
  f.clK.m_wCle = static_cast<u16>(CItem::kCLE_COMPOSEE | CItem::kCLE_UNIQUE);
  EXPECT_FALSE(f.clK.bHasPrimarySemantic());
  for (CItem* p : {&f.clI, &f.clA, &f.clU}) p->m_nOptions |= CItem::kOPTION_NULL_REFUSE;
  EXPECT_FALSE(f.clK.bHasComponentWithNullAllowed());
  EXPECT_TRUE(f.clK.bHasPrimarySemantic());
  CItem clId(L"ID", 5, 8);
  // A simple item gets there through its analysis type, with no key flag set.
  clId.m_nTypeAnalyse = 24;
  EXPECT_TRUE(clId.bHasPrimarySemantic());
  CItem clM(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  f.clK.SetComponent(3, &clM, 0);
  EXPECT_TRUE(f.clK.bComposedWithNotIndexedMemo());
}

TEST(ItemKeys, LinkedComposedKeyHoldsItsItems) {
  auto* pclI = new CItem(L"I", 5, 8);
  auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 8);
  pclK->m_wCle = CItem::kCLE_COMPOSEE;
  pclK->SetComponent(0, pclI, 0);
  pclI->AddRef();
  pclK->AddRef();
  {
    CItem cl(L"X", 5, 8);
    cl.SetLinkedComposedKey(pclK);
    // One reference is the test's own, the other is held by cl; linking the key also takes a
    // reference on its component.
    EXPECT_EQ(pclK->m_nRefInterne.n.load(), 2u);
    EXPECT_EQ(pclI->m_nRefInterne.n.load(), 2u);
    CItem clCopie(cl);  // a copy carries it
    EXPECT_EQ(clCopie.pclGetLinkedComposedKey(), pclK);
    EXPECT_EQ(pclK->m_nRefInterne.n.load(), 3u);
    // A key whose components change gives back the items it held.
    pclK->m_tabComposantes.clear();
  }
  // Both items are gone here, and the counts fall back to the test's own reference although the
  // component table was emptied first.
  EXPECT_EQ(pclK->m_nRefInterne.n.load(), 1u);
  EXPECT_EQ(pclI->m_nRefInterne.n.load(), 1u);
  pclK->dwRelease();
  pclI->dwRelease();
}

TEST(ItemKeys, LocalesAndNames) {
  CItem cl(L"U", CItem::TYPE_UNICODE, 22);
  // A comma with spaces around it and an underscore both end up as a single tab between language
  // and country.
  cl.SetUnicodeLocaleTransforme(L"fr , FR");
  EXPECT_STREQ(cl.pszGetUnicodeLocale(), L"fr\tFR");
  cl.SetUnicodeLocaleTransforme(L"fr_FR");
  EXPECT_STREQ(cl.pszGetUnicodeLocale(), L"fr\tFR");
  EXPECT_TRUE(cl.vbUnicodeLinguistic());
  cl.SetUnicodeSortFromLocal(CItem::kLOCALE_TRI_BINAIRE);
  EXPECT_FALSE(cl.vbUnicodeLinguistic());
  EXPECT_EQ(CItem::xPrefixName(L"NOM", L"CLI"), L"CLI_NOM");
  CItem clK(L"K", CItem::TYPE_BINAIRE, 8);
  clK.m_tabNomsComposantes = {L"A", L"B"};
  // No component item is set, so the name comes from the table of names; once that is deleted the
  // result is an empty string, not null.
  EXPECT_STREQ(clK.pszGetComponent(1), L"B");
  clK.__DeleteTabDescComponents();
  EXPECT_STREQ(clK.pszGetComponent(1), L"");
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST(ItemLinks, ItemsHoldTheirLinks) {
  auto* pclP = new CLink();
  auto* pclE1 = new CLink();
  auto* pclE2 = new CLink();
  for (CLink* p : {pclP, pclE1, pclE2}) p->dwAddRef();
  {
    CItem cl(L"K", 5, 8);
    cl.xAddLink(false, pclP);
    cl.xAddLink(true, pclE1);
    cl.xAddLink(true, pclE2);
    cl.xAddLink(false, pclP);  // the same primary link again: still one reference
    // One reference from the test and one from cl.
    EXPECT_EQ(pclP->dwGetRefCount(), 2u);
    // Only links added with true are counted; the primary link is not.
    EXPECT_EQ(cl.nGetNumReferentialConstraint(), 2);
    EXPECT_EQ(cl.pclGetForeignLink(1), pclE2);
    CItem clAutre(L"A", 5, 8);
    cl.__xCopyLinks(&clAutre);
    EXPECT_EQ(clAutre.pclGetPrimaryLink(), pclP);
    // The copied links take their own references: test, cl and clAutre make 3.
    EXPECT_EQ(pclE1->dwGetRefCount(), 3u);
    cl.DeleteLink(pclE1);
    EXPECT_EQ(cl.nGetNumReferentialConstraint(), 1);
    // Deleting the first foreign link moves the next one down to index 0.
    EXPECT_EQ(cl.pclGetForeignLink(0), pclE2);
    cl.DeleteLink(pclP);
    EXPECT_EQ(cl.pclGetPrimaryLink(), nullptr);
    // cl has let go, while clAutre still holds the link beside the test.
    EXPECT_EQ(pclP->dwGetRefCount(), 2u);
  }
  // A result of 0 shows that both items gave back every reference they took.
  for (CLink* p : {pclP, pclE1, pclE2}) EXPECT_EQ(p->dwRelease(), 0u);
}

}  // namespace

}  // namespace vj
