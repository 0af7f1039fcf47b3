// Raw key ranges on a browse state: the lengths of exclusive lower bounds,
// upper bounds over whole components of a composed key or the whole key,
// and the fill bytes of raw binary keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/table/CTableGeneric.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

void TGFiltreCle(CItem* pcl, u16 wCle) {
  pcl->m_wCle = wCle;
  pcl->m_bCle = true;
  pcl->SetComponent(0, pcl, wCle);
}

constexpr u16 kTGF_ASC = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;

// An access on an ANSI key "A" (10), a Unicode key "U" (40 bytes), a raw
// binary key "B" (8) and a composed key "K" of an i64 and an i32.
class CAccesBornes {
 public:
  CAccesBornes() : cl(L"T", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    TGFiltreCle(pclDesc->pclAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 10)), kTGF_ASC);
    TGFiltreCle(pclDesc->pclAddItem(new CItem(L"U", CItem::TYPE_UNICODE, 40)), kTGF_ASC | CItem::kCLE_TRI_BINAIRE);
    CItem* pclB = pclDesc->pclAddItem(new CItem(L"B", CItem::TYPE_BINAIRE, 8));
    TGFiltreCle(pclB, CItem::kCLE_DOUBLONS);
    CItem* pclL = pclDesc->pclAddItem(new CItem(L"L", 5, 8));
    CItem* pclN = pclDesc->pclAddItem(new CItem(L"N", 4, 4));
    TGFiltreCle(pclL, kTGF_ASC);
    TGFiltreCle(pclN, kTGF_ASC);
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
      {L"A", "ABC", 3, false, 4},  // the case: 3 bytes on a key of 10
      {L"A", "ABC", 3, true, 3},
      {L"A", "ABCDEFGHIJ", 10, false, 10},  // never beyond the key
      {L"U", "a\0b\0c\0", 6, false, 10},
      {L"U", "a\0b\0c\0", 6, true, 6},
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
  st.cl.SetBrowseOrder(CDataAccess::kHORDRE_DESCENDANT);
  CTableGeneric::xpzSetMinMaxFilterGeneric(&st.cl, st.cl.pclGetItemData(L"A"), nullptr, 0, true, "AB", 2, true, false,
                                           32);
  EXPECT_EQ(st.pclEtat(L"A")->tabGetEnd().size(), 2u);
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

}  // namespace vj
