// The items of a query result found by item, or by item and table, with
// case and accents ignored; the searched item's lookup mode decides.
#include <gtest/gtest.h>

#include "db/items/CItemDataQuery.h"
#include "db/tablemanager/CHashItemDataQuery.h"

namespace vj {

namespace {

TEST(HashItemDataQuery, TheSearchedItemsModeDecidesTheMatch) {
  CItemDataQuery clNomClient(L"CLIENT", L"NOM", CItemDataQuery::MODE_ITEM_ET_TABLE);
  CItemDataQuery clNomCommande(L"COMMANDE", L"Nom", CItemDataQuery::MODE_ITEM_ET_TABLE);
  CItemDataQuery clSansTable(nullptr, L"PRENOM", CItemDataQuery::MODE_ITEM_ET_TABLE);
  CHashItemDataQuery cl;
  cl.xAddElement(&clNomClient, &clNomClient);
  cl.xAddElement(&clSansTable, &clSansTable);
  struct {
    const wchar_t* pszItem;
    const wchar_t* pszTable;
    u32 nMode;
    const CItemDataQuery* pclTrouve;  // null: none
  } const tabCas[] = {
      {L"nom", nullptr, 0, &clNomClient},         // no table named: any table
      {L"NÔM", L"client", 0, &clNomClient},       // case and accents ignored
      {L"NOM", L"COMMANDE", 0, nullptr},          // another table
      {L"NOM", L"COMMANDE", 1, &clNomClient},     // mode 1: the item alone
      {L"NOM", L"CLIENT", CItemDataQuery::kTABLE_FIXE, &clNomClient},  // the top bit is no part of the mode
      {L"NOM", L"CLIENT", 2, nullptr},            // other modes match nothing
      {L"PRÉNOM", L"CLIENT", 0, nullptr},         // stored without table, searched with one
      {L"prenom", nullptr, 0, &clSansTable},
      {L"prenom", L"", 0, &clSansTable},          // an empty table name matches an empty one only
      {L"nom", L"", 0, nullptr},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.pszItem) << " mode " << c.nMode);
    const CItemDataQuery clCherche(c.pszTable, c.pszItem, static_cast<CItemDataQuery::eSEARCHMODE>(c.nMode));
    void* pValeur = nullptr;
    const bool b = cl.bGetElement(&clCherche, &pValeur, nullptr);
    EXPECT_EQ(b, c.pclTrouve != nullptr);
    if (b) EXPECT_EQ(pValeur, c.pclTrouve);
  }
  // Items of one name share a chain whatever their table.
  EXPECT_EQ(CHashItemDataQuery::dwHashVal(&clNomClient), CHashItemDataQuery::dwHashVal(&clNomCommande));
}

}  // namespace

}  // namespace vj
