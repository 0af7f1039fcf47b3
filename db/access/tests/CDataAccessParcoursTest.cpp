// The browse key of a data access: an item or a full-text index named is
// kept with its order; an unknown name falls back to the default browse
// item in ascending order; the default item is the first key, else the
// first item that is no memo, else the first item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tables/CFTDesc.h"

namespace vj::test {

namespace {

struct STItemParcours {
  const wchar_t* pszNom;
  int nType;
  bool bCle;
};

// An access whose description holds those items and a full-text index
// "TEXTE".
class CAccesParcours {
 public:
  explicit CAccesParcours(const std::vector<STItemParcours>& tab) {
    auto* pclDesc = new CTableDesc();
    for (const STItemParcours& st : tab) {
      CItem* pcl = pclDesc->pclAddItem(new CItem(st.pszNom, static_cast<u16>(st.nType), st.nType == CItem::TYPE_TEXTE ? 10 : 8));
      if (st.bCle) {
        pcl->m_bCle = true;
        pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
        pcl->m_nTailleCle = 10;
      }
    }
    pclDesc->AddFTIndex(new CFTDesc(L"TEXTE", 0));
    cl.SetTableDesc(pclDesc);
    for (CItem* pcl : pclDesc->tabGetItems()) cl.xAddItemData(new CItemData(&cl, pcl));
  }
  CDataAccess cl;
};

}  // namespace

TEST(DataAccessParcours, TheDefaultBrowseItem) {
  const int M = CItem::TYPE_MEMO_TEXTE;
  const int T = CItem::TYPE_TEXTE;
  const struct {
    std::vector<STItemParcours> tab;
    const wchar_t* pszAttendu;
  } cas[] = {
      {{{L"M", M, false}, {L"S", T, false}, {L"K", T, true}}, L"K"},
      {{{L"M", M, false}, {L"S", T, false}}, L"S"},
      {{{L"M", M, false}}, L"M"},
      {{}, nullptr},
  };
  for (const auto& c : cas) {
    CAccesParcours st(c.tab);
    const wchar_t* psz = st.cl.pszGetDefaultParsingItemName();
    if (c.pszAttendu == nullptr) {
      EXPECT_EQ(psz, nullptr);
      EXPECT_EQ(st.cl.pclGetDefaultParsingItem(), nullptr);
      EXPECT_EQ(st.cl.pszGetQueryParseKey(), nullptr);
    } else {
      ASSERT_NE(psz, nullptr);
      EXPECT_EQ(std::wstring(psz), c.pszAttendu);
      // Nothing set: the default item is the browse key.
      EXPECT_EQ(std::wstring(st.cl.pszGetQueryParseKey()), c.pszAttendu);
    }
  }
}

TEST(DataAccessParcours, AnUnknownBrowseKeyFallsBackToTheDefaultItemAscending) {
  CAccesParcours st({{L"M", CItem::TYPE_MEMO_TEXTE, false}, {L"S", CItem::TYPE_TEXTE, false},
                     {L"K", CItem::TYPE_TEXTE, true}});
  CDataAccess& cl = st.cl;
  const struct {
    const wchar_t* pszNom;
    int eOrdre;
    const wchar_t* pszCle;
    int eOrdreAttendu;
  } cas[] = {
      {L"s", CDataAccess::kHORDRE_DESCENDANT, L"s", CDataAccess::kHORDRE_DESCENDANT},
      {L"X", CDataAccess::kHORDRE_DESCENDANT, L"K", CDataAccess::kHORDRE_ASCENDANT},
      {L"texte", CDataAccess::kHORDRE_DESCENDANT, L"texte", CDataAccess::kHORDRE_DESCENDANT},
      {nullptr, CDataAccess::kHORDRE_DESCENDANT, L"K", CDataAccess::kHORDRE_ASCENDANT},
      {L"", CDataAccess::kHORDRE_DESCENDANT, L"K", CDataAccess::kHORDRE_ASCENDANT},
      {L"M", CDataAccess::kHORDRE_ASCENDANT, L"M", CDataAccess::kHORDRE_ASCENDANT},
  };
  for (const auto& c : cas) {
    cl.xSetQueryParseKey(c.pszNom, c.eOrdre);
    EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), c.pszCle) << (c.pszNom != nullptr ? c.pszNom : L"-");
    EXPECT_EQ(cl.eGetBrowseOrder(), c.eOrdreAttendu);
  }
  // The key read back may be set again as it stands.
  cl.xSetQueryParseKey(L"S", CDataAccess::kHORDRE_DESCENDANT);
  cl.xSetQueryParseKey(cl.pszGetQueryParseKey(), CDataAccess::kHORDRE_ASCENDANT);
  EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"S");
  cl.xSetLeftParseKey(L"K");
  EXPECT_EQ(cl.eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
}

}  // namespace vj::test
