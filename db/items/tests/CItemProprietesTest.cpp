// The item description's properties for the language.
#include <gtest/gtest.h>

#include <cwchar>

#include "db/items/CItem.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// Checks the type code as well as the number, since a boolean could also be read through nGetINT.
int nPropEntier(const CAny& cl) {
  int n = -99;
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  EXPECT_EQ(cl.nGetINT(&n), 0);
  return n;
}

bool bPropBooleen(const CAny& cl) {
  int n = -99;
  EXPECT_EQ(cl.nGetTypeCode(), 1);
  EXPECT_EQ(cl.nGetINT(&n), 0);
  return n != 0;
}

// The type is set first because the value is then stored through the kind object of that type.
CAny AnyPropValeur(u16 nType, int n) {
  CAny cl;
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  return cl;
}

// Shared strings come from the machine's string allocator.
class ItemProperties : public test::CTestAllocateurCompte {};

TEST_F(ItemProperties, GettersGiveTheirKinds) {
  CItem cl(L"Nom", CItem::TYPE_UNICODE, 42);
  cl.m_nTypeAnalyse = 39;
  cl.m_nTailleCle = 42;
  cl.xSetCaption(L"L\u00e9gende");
  CAny a;
  ASSERT_TRUE(cl.bGetPropName(&a));
  EXPECT_EQ(a.nGetTypeCode(), 16);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(a.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"Nom");
  ASSERT_TRUE(cl.bGetPropCaption(&a));
  EXPECT_EQ(a.nGetTypeCode(), 110);
  ASSERT_EQ(a.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"L\u00e9gende");
  cl.bGetPropType(&a);
  EXPECT_EQ(nPropEntier(a), 29);
  cl.bGetPropSize(&a);
  // 20 characters come from the 42 stored bytes: 42 / 2 - 1.
  EXPECT_EQ(nPropEntier(a), 20);
  cl.bGetPropPhysicalIndex(&a);
  EXPECT_EQ(nPropEntier(a), 1);
  cl.bGetPropKeySize(&a);
  EXPECT_EQ(nPropEntier(a), 42);
  // From here the key size is given in characters too, so the same 42 reads as 20.
  cl.bSetReadOnly(true);
  cl.bGetPropKeySize(&a);
  EXPECT_EQ(nPropEntier(a), 20);
  cl.bGetPropLiteral(&a);
  EXPECT_FALSE(bPropBooleen(a));
  cl.bGetPropNullAllowed(&a);
  EXPECT_TRUE(bPropBooleen(a));
  cl.bGetPropThumbnail(&a);
  EXPECT_EQ(a.nGetTypeCode(), 28);
  CItem clB(L"B", CItem::TYPE_BINAIRE, 12);
  clB.bGetPropBinary(&a);
  EXPECT_TRUE(bPropBooleen(a));
}

TEST_F(ItemProperties, SettersOfFlagsAndLocale) {
  CItem cl(L"U", CItem::TYPE_UNICODE, 42);
  CAny a;
  cl.bGetPropName(&a);  // a text
  // A value that is not a boolean counts as false, yet the setter still returns true, so its
  // result does not show that the value was understood.
  EXPECT_TRUE(cl.bSetPropNullAllowed(a));
  EXPECT_TRUE(cl.bNullRefuse());  // a text forbids null
  EXPECT_TRUE(cl.bSetPropNullAllowed(AnyPropValeur(1, 1)));
  EXPECT_FALSE(cl.bNullRefuse());
  cl.m_nOptions |= CItem::kOPTION_VISIBLE;
  EXPECT_TRUE(cl.bSetPropVisibleEndUser(AnyPropValeur(8, 0)));
  EXPECT_FALSE(cl.bGetVisibleEndUser());
  cl.m_wCle = CItem::kCLE_DOUBLONS;
  // The stored bit means the opposite of the property: sensitive set to 0 turns the ignore bit on.
  // Index -1 applies it to the item's own key flags.
  cl.bSetPropCaseSensitive(AnyPropValeur(1, 0), -1);
  EXPECT_NE(cl.m_wCle & CItem::kCLE_IGNORE_CASSE, 0);
  cl.bSetPropCaseSensitive(AnyPropValeur(1, 1), -1);
  EXPECT_EQ(cl.m_wCle & CItem::kCLE_IGNORE_CASSE, 0);
  cl.bSetPropAccentSensitive(a, -1);  // not a boolean: ignored accents
  EXPECT_NE(cl.m_wCle & CItem::kCLE_IGNORE_ACCENTS, 0);
  // This second item serves only to carry a text into a CAny, through its caption.
  CItem clL(L"L", CItem::TYPE_TEXTE, 11);
  clL.xSetCaption(L"de , DE");
  CAny aL;
  clL.bGetPropCaption(&aL);
  cl.bSetPropLocale(aL);
  // The blanks around the comma are dropped and the comma becomes a tab.
  EXPECT_STREQ(cl.pszGetUnicodeLocale(), L"de\tDE");
}

}  // namespace

}  // namespace vj
