// Query columns: their names, and the search keys of both modes.
#include <gtest/gtest.h>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CItemDataQuery.h"
#include "util/strings/StringMap.h"

namespace vj {

// The hash is the sum of the name's characters each mapped without case
// and accents: the thread's kept mappings of the first 128 characters give
// the locale's own, asked again and again (the second round reads them
// kept), beside characters past them.
TEST(ItemDataQuery, TheHashSumsTheCharactersMappedByTheLocale) {
  const wchar_t* tabNoms[] = {L"Nom", L"NOM", L"n\u00f4m", L"Client_Nom", L"a-b c.d", L"\u00c9t\u00e9",
                              L"\u0153uvre", L"x\u4e2d\u6587", L"\u007f~0Zz", L""};
  for (int nTour = 0; nTour < 2; ++nTour) {
    for (const wchar_t* psz : tabNoms) {
      u32 nAttendu = 0;
      for (const wchar_t* p = psz; *p != 0; ++p) {
        wchar_t c = *p;
        STR_nMapCharIgnoreCaseAccent(&c, *p);
        nAttendu += static_cast<u32>(c);
      }
      const CItemDataQuery cl(L"T", psz, CItemDataQuery::MODE_ITEM);
      EXPECT_EQ(CItemDataQuery::nHash(cl), nAttendu) << nTour;
    }
  }
  EXPECT_EQ(CItemDataQuery::nHash(CItemDataQuery(L"T", L"nom", CItemDataQuery::MODE_ITEM)),
            CItemDataQuery::nHash(CItemDataQuery(L"T", L"N\u00d4M", CItemDataQuery::MODE_ITEM)));
}

TEST(ItemDataQuery, KeysMatchByTheirMode) {
  auto* pclItem = new CItem(L"Nom", CItem::TYPE_UNICODE, 20);
  pclItem->AddRef();
  CDataAccess clAcces(L"CLIENT", nullptr, nullptr);
  clAcces.SetAliasNameInQuery(L"C1");
  auto* pclDonnee = new CItemData(&clAcces, pclItem);
  pclDonnee->AddRef();
  auto* pclColonne = new CItemDataQuery();
  pclColonne->dwAddRef();
  pclColonne->SetItemData(pclDonnee);
  EXPECT_STREQ(pclColonne->pszGetItemName(), L"Nom");
  EXPECT_STREQ(pclColonne->pszGetTableName(), L"C1");  // from the holder's access
  pclColonne->xSetTableName(L"FIXE", true);
  EXPECT_STREQ(pclColonne->pszGetTableName(), L"FIXE");
  pclColonne->xSetTableName(L"FIXE", false);

  const CItemDataQuery clMode1(L"", L"NÔM", CItemDataQuery::MODE_ITEM);
  const CItemDataQuery clMode0(L"c1", L"nom", CItemDataQuery::MODE_ITEM_ET_TABLE);
  const CItemDataQuery clAutreTable(L"AUTRE", L"nom", CItemDataQuery::MODE_ITEM_ET_TABLE);
  const CItemDataQuery clSansTable(nullptr, L"NOM", CItemDataQuery::MODE_ITEM_ET_TABLE);
  const CItemDataQuery clPropre;
  EXPECT_TRUE(CItemDataQuery::bMatches(clMode1, *pclColonne));
  EXPECT_TRUE(CItemDataQuery::bMatches(clMode0, *pclColonne));
  EXPECT_FALSE(CItemDataQuery::bMatches(clAutreTable, *pclColonne));
  EXPECT_TRUE(CItemDataQuery::bMatches(clSansTable, *pclColonne));
  EXPECT_FALSE(CItemDataQuery::bMatches(clPropre, *pclColonne));
  EXPECT_EQ(CItemDataQuery::nHash(clMode1), CItemDataQuery::nHash(*pclColonne));
  // An alias names the column in the query.
  pclColonne->xSetAliasName(L"Client_Nom");
  EXPECT_STREQ(pclColonne->pszGetItemName(), L"Client_Nom");
  EXPECT_FALSE(CItemDataQuery::bMatches(clMode1, *pclColonne));
  pclColonne->dwRelease();
  pclDonnee->dwRelease();
  pclItem->dwRelease();
}

}  // namespace vj
