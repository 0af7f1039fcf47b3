// The item description's default values, memo offsets in a record and
// thumbnail types.
#include <gtest/gtest.h>

#include <string>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

TEST(ItemDefaults, PlainAndComputedDefaults) {
  CItem cl(L"N", 4, 4);
  cl.xSetDimension(2);
  cl.xSetDefaultValue(test::AnyEntier32(7), 0);
  ASSERT_NE(cl.pclDefaultValue(0), nullptr);
  int n = 0;
  EXPECT_EQ(cl.pclDefaultValue(0)->nGetINT(&n), 0);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(cl.pclDefaultValue(5), nullptr);
  cl.xSetDefaultExpression(1, L"Maintenant()", true);
  EXPECT_EQ(cl.pclDefaultValue(1), nullptr);  // computed
  EXPECT_EQ(cl.nNbComputedDefaultValue(), 1);
  EXPECT_TRUE(cl.bComputedDefaultValue(1));
  EXPECT_FALSE(cl.bComputedDefaultValue(2));
  std::wstring s;
  bool bUnicode = false;
  EXPECT_TRUE(cl.vbGetDefaultExpression(1, &s, &bUnicode));
  EXPECT_EQ(s, L"Maintenant()");
  EXPECT_TRUE(bUnicode);
  EXPECT_FALSE(cl.vbGetDefaultExpression(0, &s, &bUnicode));
  // Out of range reads entry 0.
  CItem clC(L"C", 4, 4);
  clC.xSetDefaultExpression(0, L"A+\u00e9", false);
  EXPECT_TRUE(clC.vbGetDefaultExpression(5, &s, &bUnicode));
  EXPECT_EQ(s, L"A+\u00e9");
  EXPECT_FALSE(bUnicode);
  // An ANSI expression beyond Windows-1252 keeps its text and its kind.
  clC.xSetDefaultExpression(0, L"A+\u4e2d", false);
  EXPECT_TRUE(clC.vbGetDefaultExpression(0, &s, &bUnicode));
  EXPECT_EQ(s, L"A+\u4e2d");
  EXPECT_FALSE(bUnicode);
  // A plain value again clears the computed flag.
  clC.xSetDefaultValue(test::AnyEntier32(3), 0);
  EXPECT_EQ(clC.nNbComputedDefaultValue(), 0);
  // An item with a value expression has no plain default.
  clC.xSetValueExpression(L"B*2", false, false);
  EXPECT_EQ(clC.pclDefaultValue(0), nullptr);
  // Copies.
  CItem clD(L"D", 4, 4);
  clD.xCopyDefaultValue(cl, 1);
  EXPECT_TRUE(clD.bComputedDefaultValue(0));
  clD.xCopyDefaultValue(cl);
  EXPECT_EQ(clD.m_tabDefauts.size(), 2u);
}

TEST(ItemDefaults, MemoOffsetsInARecord) {
  CItem cl(L"M", CItem::TYPE_MEMO_BINAIRE, 8);
  cl.m_nOffset = 4;
  CRecordQB clR(8 + 1 + 12, 1);
  cl.SetMemoOffsetInRecord(&clR, 1234);
  EXPECT_EQ(cl.oGetMemoOffsetInRecord(&clR), 1234);
  EXPECT_FALSE(cl.bIsMemoFromTRS(&clR));
  cl.SetMemoOffsetInRecord(&clR, -2);
  EXPECT_TRUE(cl.bIsMemoFromTRS(&clR));
  cl.SetMemoOffsetInRecord(&clR, -1);
  EXPECT_FALSE(cl.bIsMemoFromTRS(&clR));
  clR.SetAsDeleted();
  EXPECT_EQ(cl.oGetMemoOffsetInRecord(&clR), -1);
  // Beyond the record's data: nothing read or written.
  CItem clLoin(L"L", CItem::TYPE_MEMO_BINAIRE, 8);
  clLoin.m_nOffset = 8;
  CRecordQB clR2(8 + 1 + 12, 1);
  clLoin.SetMemoOffsetInRecord(&clR2, 55);
  EXPECT_EQ(clLoin.oGetMemoOffsetInRecord(&clR2), -1);
}

TEST(ItemDefaults, ThumbnailTypes) {
  CItem cl(L"B", CItem::TYPE_MEMO_BINAIRE, 8);
  cl.AddThumbnailType(CItem::STThumbnail{0, 1, 160, 120, 0, 0});
  cl.SetThumbnailHeight(2, 50);
  cl.SetThumbnailWidth(2, 60);
  EXPECT_EQ(cl.nGetNumThumbnailType(), 3);
  CItem::STThumbnail st{};
  ASSERT_TRUE(cl.GetThumbnailType(0, &st));
  EXPECT_EQ(st[CItem::kTHUMB_LARGEUR], 160);
  ASSERT_TRUE(cl.GetThumbnailType(2, &st));
  EXPECT_EQ(st[CItem::kTHUMB_HAUTEUR], 50);
  EXPECT_EQ(st[CItem::kTHUMB_LARGEUR], 60);
  EXPECT_FALSE(cl.GetThumbnailType(3, &st));
}

}  // namespace

}  // namespace vj
