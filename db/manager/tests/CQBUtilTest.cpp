// The engine's utility object as the SQL library uses it: item sizes, key
// forms of values and the merge of key types.
#include <gtest/gtest.h>

#include "db/items/CItem.h"
#include "db/manager/CQBUtil.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBItemDescription.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {
namespace {

std::string sCle(const CAny& cl) {
  unsigned long n = 0;
  void* p = nullptr;
  auto& clAny = const_cast<CAny&>(cl);
  if (clAny.pclGetKind()->nGetUtilDataSize(&n) >= 100 || n == 0) return "";
  if (clAny.pclGetKind()->nGetDataAdr(&p) >= 100) return "?";
  return test::Hex(p, n, "");
}

class UtilitaireMoteur : public test::CTestAllocateurCompte {};

TEST_F(UtilitaireMoteur, GivesKeyFormsSizesAndMergedKeyTypes) {
  CQBUtil clUtil;
  IQBUtil& i = clUtil;
  CAny clCle;
  CAny clValeur = test::AnyEntier(3, 255);
  i.xCalculateGenericKeyValue(&clCle, &clValeur, 8, CItem::kCLE_ASCENDANT, 0);
  ASSERT_EQ(clCle.nGetTypeCode(), 28);
  EXPECT_FALSE(clCle.bEstNull());
  EXPECT_EQ(sCle(clCle), "00FF");
  clValeur.SetNull(true);
  i.xCalculateGenericKeyValue(&clCle, &clValeur, 8, CItem::kCLE_ASCENDANT, 0);
  EXPECT_EQ(clCle.nGetTypeCode(), 28);
  EXPECT_TRUE(clCle.bEstNull());

  EXPECT_EQ(i.nQB6PhysicalItemSize(5, 0, 0), 4);
  EXPECT_EQ(i.nQB6PhysicalItemSize(41, 0, 38), 16);  // 127 bits of digits and the sign
  EXPECT_EQ(i.nQB6PhysicalItemSize(41, 0, 0), 18);
  EXPECT_EQ(i.wMergeKeyType(0x1080, 0x0021), 0x10A1);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// New, empty descriptions, each with the caller's one external reference:
// its release ends it (the leak check sees the rest).
TEST_F(UtilitaireMoteur, GivesNewEmptyDescriptionsThatTheirReleaseEnds) {
  CQBUtil clUtil;
  IQBUtil& i = clUtil;
  auto* piItem = static_cast<IQBItemDescription*>(i.piGetQBItemDescription());
  ASSERT_NE(piItem, nullptr);
  EXPECT_EQ(piItem->eGetItemType(), 0);
  EXPECT_TRUE(piItem->bSetName(L"a", nullptr));
  EXPECT_STREQ(piItem->pszGetName(), L"a");
  auto* piAutre = static_cast<IQBItemDescription*>(i.piGetQBItemDescription());
  EXPECT_NE(piAutre, piItem);
  EXPECT_STREQ(piAutre->pszGetName(), L"");
  EXPECT_EQ(piAutre->nExternalRelease(), 0u);
  EXPECT_EQ(piItem->nExternalRelease(), 0u);
  auto* piTable = static_cast<IQBDataSourceDescription*>(i.piGetQBDataSourceDescription());
  ASSERT_NE(piTable, nullptr);
  EXPECT_EQ(piTable->nExternalRelease(), 0u);
}

}  // namespace
}  // namespace vj
