// What the machine obtains of the engine's data through the context: item
// value holders and table descriptions, each with one external reference,
// and the lookups that fail without leaving an error.
#include <gtest/gtest.h>

#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBContextExtended.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemData.h"
#include "include/IQBItemDescription.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/RequeteManagerReel.h"

namespace vj {

namespace {

using DescriptionsContexte = test::ContexteQB;

// An unknown item or file is 1 and no error; a found one 0 with one
// external reference.
TEST_F(DescriptionsContexte, AnUnknownItemGivesOneAndLeavesNoError) {
  IQBContextExtended* pi = &ctx();
  IQBItemData* piItem = reinterpret_cast<IQBItemData*>(&ctx());
  struct STCas {
    const wchar_t* pszTable;
    const wchar_t* pszItem;
  };
  for (const STCas& c : {STCas{L"Client", L"Inconnue"}, STCas{L"Inconnu", L"Nom"}}) {
    EXPECT_EQ(pi->eExternalGetItemData(c.pszTable, c.pszItem, &piItem), 1) << c.pszTable;
    EXPECT_EQ(piItem, nullptr);
    EXPECT_FALSE(ctx().bError()) << nErreurLevee();
  }
  ASSERT_EQ(pi->eExternalGetItemData(L"Client", L"Nom", &piItem), 0) << nErreurLevee();
  ASSERT_NE(piItem, nullptr);
  auto* pcl = static_cast<CItemData*>(piItem);
  EXPECT_STREQ(pcl->pszGetName(), L"Nom");
  EXPECT_GT(piItem->nExternalRelease(), -1);
  // The other forms: null and an error, or null and none.
  EXPECT_EQ(pi->piExternalGetItemData(L"Client", L"Inconnue"), nullptr);
  EXPECT_EQ(nErreurLevee(), 71036u);
  ctx().pclGetContextError()->RAZ();
  EXPECT_EQ(pi->piExternalGetItemDataTable(L"Inconnu", L"Nom"), nullptr);
  EXPECT_FALSE(ctx().bError());
  IQBItemData* piTable = pi->piExternalGetItemDataTable(L"Client", L"IDClient");
  ASSERT_NE(piTable, nullptr);
  piTable->nExternalRelease();
  IQBItemData* piDirect = pi->piExternalGetItemData(L"Client", L"Ville");
  ASSERT_NE(piDirect, nullptr);
  piDirect->nExternalRelease();
  EXPECT_EQ(pi->piExternalGetSortingItemData(L"Client"), nullptr);  // a plain table
}

TEST_F(DescriptionsContexte, DescriptionsCrossWithOneExternalReference) {
  IQBContextExtended* pi = &ctx();
  IQBDataSourceDescription* piDesc = pi->piExternalGetDataSourceDescription(L"Client");
  ASSERT_NE(piDesc, nullptr) << nErreurLevee();
  auto* pclDesc = static_cast<CTableDesc*>(piDesc);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Client");
  // A copy is a new description of its own.
  IQBDataSourceDescription* piCopie = pi->piExternalGetDataSourceDescriptionCopy(piDesc);
  ASSERT_NE(piCopie, nullptr) << nErreurLevee();
  EXPECT_NE(piCopie, piDesc);
  EXPECT_STREQ(static_cast<CTableDesc*>(piCopie)->pszGetLogicalName(), L"Client");
  EXPECT_EQ(piCopie->nExternalRelease(), 0u);
  EXPECT_EQ(piDesc->nExternalRelease(), 0u);
  // Through an alias: its original's.
  ASSERT_TRUE(ctx().bHAlias(L"Client", L"ClientBis", nullptr)) << nErreurLevee();
  IQBDataSourceDescription* piAlias = pi->piExternalGetDataSourceDescription(L"ClientBis");
  ASSERT_NE(piAlias, nullptr) << nErreurLevee();
  EXPECT_STREQ(static_cast<CTableDesc*>(piAlias)->pszGetLogicalName(), L"Client");
  piAlias->nExternalRelease();
  IQBDataSourceDescription* piPhysique = pi->piExternalGetDataSourceDescriptionPhysical(L"Client");
  ASSERT_NE(piPhysique, nullptr) << nErreurLevee();
  EXPECT_EQ(piPhysique->nExternalRelease(), 0u);
  EXPECT_EQ(pi->piExternalGetDataSourceDescription(L"Inconnu"), nullptr);
  EXPECT_TRUE(ctx().bError());
  EXPECT_EQ(pi->piExternalGetDataSourceDescriptionCopy(nullptr), nullptr);
  EXPECT_EQ(nErreurLevee(), 72302u);
}

// The description a data file stores, read from the file.
TEST_F(DescriptionsContexte, TheDescriptionOfADataFile) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  IQBContextExtended* pi = &ctx();
  IQBDataSourceDescription* piDesc =
      pi->piExternalGetDataSourceDescriptionFromSourceEx(m_clDossier.W(L"client.fic").c_str(), nullptr, true);
  ASSERT_NE(piDesc, nullptr) << nErreurLevee();
  EXPECT_STREQ(static_cast<CTableDesc*>(piDesc)->pszGetLogicalName(), L"Client");
  EXPECT_EQ(piDesc->nExternalRelease(), 0u);
  EXPECT_EQ(pi->piExternalGetDataSourceDescriptionFromSourceEx(m_clDossier.W(L"absent.fic").c_str(), nullptr, true),
            nullptr);
  EXPECT_TRUE(ctx().bError());
}

// A context that runs SQL text through the SQL library's query manager.
class DescriptionsContexteSQL : public test::ContexteQB {
 protected:
  test::CMachineCalculTest m_clMachine;
  test::CRequeteManagerReel m_clSQL;
};

// An opened query is no table of the analysis: its description is its
// view's, whose items name the table and the item they come from.
TEST_F(DescriptionsContexteSQL, AnOpenedQueryIsDescribedByItsView) {
  ASSERT_TRUE(m_clSQL.bPret());
  ASSERT_TRUE(ctx().bHExecuteRequeteSQL(L"REQ", nullptr, 0x40, L"SELECT IDClient, Nom AS NomClient FROM Client"))
      << nErreurLevee();
  IQBContextExtended* pi = &ctx();
  IQBDataSourceDescription* piDesc = pi->piExternalGetDataSourceDescription(L"REQ");
  ASSERT_NE(piDesc, nullptr) << nErreurLevee();
  ASSERT_EQ(piDesc->vnGetNumItemsVisible(), 2);
  IQBDataSourceDescription* piTable = pi->piExternalGetDataSourceDescription(L"Client");
  ASSERT_NE(piTable, nullptr) << nErreurLevee();
  IQBItemDescription* piNomTable = piTable->piGetItem(L"Nom");
  ASSERT_NE(piNomTable, nullptr);
  IQBItemDescription* piNom = piDesc->piGetItem(L"NomClient");
  ASSERT_NE(piNom, nullptr);
  EXPECT_EQ(piNom->eGetItemType(), piNomTable->eGetItemType());
  EXPECT_STREQ(piNom->pszGetSourceName(), L"Client");
  EXPECT_STREQ(piNom->pszGetNameInSource(), L"Nom");
  piNom->nExternalRelease();
  piNomTable->nExternalRelease();
  piTable->nExternalRelease();
  piDesc->nExternalRelease();
  // Closed as a data source, its name describes nothing.
  ASSERT_TRUE(ctx().bCloseDataSource(L"REQ")) << nErreurLevee();
  EXPECT_EQ(pi->piExternalGetDataSourceDescription(L"REQ"), nullptr);
  EXPECT_TRUE(ctx().bError());
}

}  // namespace
}  // namespace vj
