// The item description's types, sizes, names, flags and reference counts.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <string>

#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

// Checks the figures and texts an item derives from its engine type, byte size, dimension and
// flags, mostly by building one item, changing it step by step and comparing literal values. This
// helper calls the constructor that derives the storage and machine types from eQBType, with no
// source and no GUID, so a size test gives just type, size and dimension. The caller owns the
// result and deletes it, unless a description takes it over. The last tests follow the two
// reference counts and reach one item through two interfaces.
CItem* pclItemComplet(u16 eQBType, u32 nTaille, int nDimension = 1) {
  return new CItem(L"Nom", nullptr, nullptr, -1, 0, 0, -1, nDimension, nTaille, 0, eQBType, nullptr);
}

TEST(ItemSizes, LogicalUsefulAndKeySizes) {
  CItem* pclU = pclItemComplet(39, 102);
  EXPECT_EQ(pclU->m_nType, CItem::TYPE_UNICODE);
  // Logical size counts characters and useful size counts bytes, both without the terminator: 102
  // - 2 = 100 bytes, or 50 characters. With kUTILE_CARACTERES_4 a character takes 4 bytes, hence
  // 200.
  EXPECT_EQ(pclU->nGetLogicalSize(0), 50u);
  EXPECT_EQ(pclU->nGetUsefulSize(0), 100u);
  EXPECT_EQ(pclU->nGetUsefulSize(CItem::kUTILE_CARACTERES_4), 200u);
  pclU->xSetDimension(3);
  // Index -1 stands for the whole array: 3 * 50 = 150 characters. The total keeps the terminators,
  // 3 * 102 = 306, and element 2, counted from 0, starts at 2 * 102 = 204.
  EXPECT_EQ(pclU->nGetLogicalSize(-1), 150u);
  EXPECT_EQ(pclU->nGetTotalSize(), 306u);
  EXPECT_EQ(pclU->nGetOffset(2), 204u);
  EXPECT_EQ(pclU->m_tabDefauts.size(), 3u);
  delete pclU;

  CItem* pclA = pclItemComplet(2, 51);
  EXPECT_EQ(pclA->nGetKeySize(), 51u);
  EXPECT_EQ(pclA->nGetLogicalSize(0), 50u);
  // The static form takes the size without its terminator: 50 + 1 gives the 51 that the item
  // reports from its stored size.
  EXPECT_EQ(CItem::nCalculateKeySize(2, 50), 51u);
  delete pclA;

  CItem* pclB = pclItemComplet(28, 52);
  EXPECT_EQ(pclB->nGetUsefulSize(0), 50u);
  EXPECT_EQ(pclB->nGetLogicalSize(0), 50u);
  // A binary key doubles the useful bytes: (52 - 2) * 2 = 100.
  EXPECT_EQ(pclB->nGetKeySize(), 100u);
  EXPECT_EQ(pclB->m_nTailleCle, 0u);  // not cached
  delete pclB;

  CItem* pclD = pclItemComplet(41, 16);
  EXPECT_EQ(pclD->nGetKeySize(), 32u);
  delete pclD;

  // Type 29 adds 1 byte, 39 and 40 add 2, 28 doubles and 5 keeps its size. Type 41 gives 32
  // whatever the size, here from 4 and above from 16.
  const struct {
    u16 e;
    u32 nTaille, nCle;
  } cas[] = {{29, 8, 9}, {39, 50, 52}, {40, 8, 10}, {28, 10, 20}, {41, 4, 32}, {5, 4, 4}};
  for (const auto& c : cas) EXPECT_EQ(CItem::nCalculateKeySize(c.e, c.nTaille), c.nCle) << c.e;
}

TEST(ItemSizes, TypesFromTheLanguage) {
  CItem cl;
  cl.xSetType(15);
  EXPECT_EQ(cl.m_nTypeAnalyse, 29);
  EXPECT_EQ(cl.m_nType, 12);
  EXPECT_EQ(cl.wGetKLType(), 19);
  EXPECT_EQ(cl.eGetItemType(), 15);
  // Writing the engine type directly shows that the way back is not one to one: 29 and 15 both
  // read as language type 15.
  cl.m_nTypeAnalyse = 15;
  EXPECT_EQ(cl.eGetItemType(), 15);
  cl.m_nTypeAnalyse = 33;
  EXPECT_EQ(cl.eGetItemType(), 8);
  cl.m_nTypeAnalyse = 20;
  EXPECT_EQ(cl.eGetItemType(), 0);
  // Every language type comes back from its engine type.
  for (int e = 0; e <= 33; ++e) {
    cl.xSetType(e);
    EXPECT_EQ(cl.eGetItemType(), e) << e;
  }
  cl.xSetType(29);
  EXPECT_EQ(cl.m_nTypeAnalyse, 39);
  EXPECT_EQ(cl.m_nType, CItem::TYPE_UNICODE);
  EXPECT_EQ(cl.wGetKLType(), 110);
  try {
    // 34 is the first value past the range looped over above. The throw must come before any
    // member changes, so the types set by 29 are still there afterwards.
    cl.xSetType(34);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72302);
  }
  EXPECT_EQ(cl.m_nTypeAnalyse, 39);
  EXPECT_EQ(cl.m_nType, CItem::TYPE_UNICODE);
  // The deriving constructor takes the storage and machine types from the
  // engine type; one without them gives -1 and 0.
  CItem* pcl = pclItemComplet(21, 4);
  // The cast makes the comparison with -1 hold whether the member keeps it signed or as 0xFFFF.
  EXPECT_EQ(static_cast<i16>(pcl->m_nType), -1);
  EXPECT_EQ(pcl->wGetKLType(), 0);
  delete pcl;
}

TEST(ItemSizes, ConstructorsStartUpdatableVisibleAndOwnComponent) {
  // This constructor is given the storage and machine types, 1 and 18, as its last arguments
  // instead of deriving them from engine type 2.
  CItem* pcl = new CItem(L"Client_Nom", L"SRC", L"NOMSRC", 3, 4, -1, 1, 51, 8, 2, "0123456789ABCDEF0123456789ABCDEF",
                         1, 18);
  EXPECT_TRUE(pcl->bUpdatable());
  EXPECT_TRUE(pcl->bGetVisibleEndUser());
  EXPECT_EQ(pcl->nGetIntegerPart(), -1);
  EXPECT_EQ(pcl->nGetDecimalPart(), -1);
  EXPECT_EQ(pcl->m_nIndiceLogique, 3);
  EXPECT_EQ(pcl->m_nIndicePhysique, 4);
  ASSERT_EQ(pcl->nGetNumComponents(), 1);
  EXPECT_EQ(pcl->m_tabComposantes[0].pclItem, pcl);
  EXPECT_STREQ(pcl->pszGetNAME(), L"CLIENT_NOM");
  EXPECT_STREQ(pcl->pszGetSourceName(), L"SRC");
  EXPECT_STREQ(pcl->pszGetNameInSource(), L"NOMSRC");
  // The prefix goes together with its underscore and the rest keeps its original case, unlike the
  // upper-case NAME. A prefix longer than the name gives an empty text.
  EXPECT_STREQ(pcl->pszGetUnPrefixedName(L"Client"), L"Nom");
  EXPECT_STREQ(pcl->pszGetUnPrefixedName(L"Client_Nom_Long"), L"");
  // A null source empties the source name, but a null name in source leaves that one as it was;
  // xResetSource is what clears it.
  pcl->xSetSource(nullptr, nullptr);
  EXPECT_STREQ(pcl->pszGetSourceName(), L"");
  EXPECT_STREQ(pcl->pszGetNameInSource(), L"NOMSRC");
  pcl->xResetSource();
  EXPECT_STREQ(pcl->pszGetNameInSource(), L"");
  pcl->xSetName(L"\u00e9t\u00e9");
  EXPECT_STREQ(pcl->pszGetNAME(), L"ETE");
  EXPECT_EQ(test::nErreurDe([&] { pcl->xSetDBType(nullptr); }), 72326u);
  EXPECT_EQ(test::nErreurDe([&] { pcl->xSetDimension(0); }), 71012u);
  // The refused dimension 0 leaves the former value in place.
  EXPECT_EQ(pcl->nGetDimension(), 1u);
  delete pcl;
}

TEST(ItemSizes, NamesFlagsAndClassification) {
  EXPECT_FALSE(CItem::bValidItemNameSyntax(L" A"));
  EXPECT_FALSE(CItem::bValidItemNameSyntax(L"A\t"));
  EXPECT_FALSE(CItem::bValidItemNameSyntax(L""));
  EXPECT_FALSE(CItem::bValidItemNameSyntax(nullptr));
  EXPECT_TRUE(CItem::bValidItemNameSyntax(L"A B"));

  CItem cl(L"B", CItem::TYPE_BINAIRE, 52);
  // A binary item turns content type 2071 into 2070, while a text item keeps either value.
  cl.SetContentType(2071);
  EXPECT_EQ(cl.eGetContentType(), 2070);
  CItem clT(L"T", CItem::TYPE_TEXTE, 51);
  clT.SetContentType(2071);
  EXPECT_EQ(clT.eGetContentType(), 2071);
  clT.SetContentType(2070);
  EXPECT_EQ(clT.eGetContentType(), 2070);

  EXPECT_FALSE(cl.bSetReadOnly(true));
  EXPECT_TRUE(cl.bSetReadOnly(false));
  EXPECT_FALSE(cl.bReadOnly());

  cl.xSetValueExpression(L"A+B", true, true);
  // The mask limits the check to the two bits that the boolean arguments control.
  EXPECT_EQ(cl.m_byCalcule & (CItem::kETAT_EXPRESSION_UNICODE | CItem::kETAT_PERSISTE),
            CItem::kETAT_EXPRESSION_UNICODE | CItem::kETAT_PERSISTE);
  EXPECT_TRUE(cl.bStocke());
  cl.xSetValueExpression(L"A+B", false, false);
  EXPECT_FALSE(cl.bStocke());

  // The codes sit on both sides of each change, such as 16 and 17, because numeric types do not
  // form one continuous range.
  const struct {
    int nStockage;
    bool bNum;
  } cas[] = {{1, false}, {2, true}, {11, true}, {12, false}, {14, true}, {15, false},
             {16, true}, {17, false}, {19, true}, {20, false}, {22, true}, {23, false}};
  for (const auto& c : cas) EXPECT_EQ(CItem::s_bNumerical(c.nStockage), c.bNum) << c.nStockage;
  CItem clM(L"M", CItem::TYPE_MEMO_UNICODE, 8);
  EXPECT_TRUE(clM.bMemo());
  EXPECT_TRUE(clM.bMemoText());
  EXPECT_FALSE(clM.bMemoBinary());
  EXPECT_EQ(CItem::nCalculateIntegerPart(24), 18);
  EXPECT_EQ(CItem::nCalculateIntegerPart(36), 2);
  EXPECT_EQ(CItem::nCalculateDecimalPart(17), 6);
  EXPECT_EQ(CItem::nCalculateDecimalPart(5), 0);
}

TEST(ItemSizes, GuidTexts) {
  CItem cl;
  cl.xSetGUID(L"0123456789abcdef0123456789ABCDEF");
  EXPECT_EQ(cl.sGetGUIDText(), "0123456789ABCDEF0123456789ABCDEF");
  cl.xSetGUID(L"");
  EXPECT_EQ(cl.sGetGUIDText(), "");
  cl.EnsureItemHaveGUID();
  EXPECT_EQ(cl.sGetGUIDText().size(), 32u);
  const std::string s = cl.sGetGUIDText();
  // A second call must keep the GUID already made, or the item would change identity.
  cl.EnsureItemHaveGUID();
  EXPECT_EQ(cl.sGetGUIDText(), s);
}

TEST(ItemSizes, TwoCountsKeepTheItem) {
  auto* pclDesc = new CTableDesc();
  pclDesc->AddRef();
  CItem* pcl = pclDesc->pclAddItem(pclItemComplet(5, 4));
  // The external count starts at 1 although the description already holds the item: it is separate
  // from the internal one.
  EXPECT_EQ(pcl->ExternalAddRef(), 1u);
  pclDesc->dwRelease();  // the description gives its reference back
  EXPECT_EQ(pcl->m_nRefInterne.n.load(), 0u);
  EXPECT_EQ(pcl->nGetItemSize(), 4u);  // still alive through the external count
  EXPECT_EQ(pcl->dwRelease(), 0u);     // below zero: nothing
  // This gives back the last reference, so pcl must not be used after it.
  EXPECT_EQ(pcl->nExternalRelease(), 0u);
  // A copy starts with both counts at 0.
  CItem cl(L"C", 4, 4);
  // Raises the source's count to 1, so that a copied count would show as 1 and not 0.
  cl.AddRef();
  CItem clCopie(cl);
  EXPECT_EQ(clCopie.m_nRefInterne.n.load(), 0u);
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST(ItemFaces, BothFacesReachTheSameItem) {
  auto* pclI = new CItem(L"Ident", nullptr, nullptr, -1, 0, 0, -1, 1, 8, 0, 25, "0123456789ABCDEF0123456789ABCDEF");
  auto* pclA = new CItem(L"Nom", nullptr, nullptr, -1, 1, 1, -1, 1, 21, 8, 2, nullptr);
  auto* pclK = new CItem(L"Cle", nullptr, nullptr, -1, 2, 2, 0, 1, 28, 29, 28, nullptr);
  pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclK->SetComponent(0, pclI, 0);
  pclK->SetComponent(1, pclA, CItem::kCLE_DESCENDANT | CItem::kCLE_IGNORE_CASSE);
  // Gives each item the one internal reference that the last loop releases.
  for (CItem* p : {pclI, pclA, pclK}) p->AddRef();

  IItem* piK = pclK;
  EXPECT_EQ(piK->eGetAnalysisType(), 28u);
  EXPECT_TRUE(piK->bComposed());
  // The cast matters: with several bases, the interface's address may differ from the item's.
  EXPECT_EQ(piK->piGetComponent(1), static_cast<IItem*>(pclA));
  EXPECT_EQ(piK->wGetKeyType(1), CItem::kCLE_DESCENDANT | CItem::kCLE_IGNORE_CASSE);
  EXPECT_EQ(piK->vpiGetEnumerationVM(), nullptr);
  const _GUID st = static_cast<IItem*>(pclI)->vstGetGUID();
  EXPECT_EQ(st.Data1, 0x01234567u);

  // The call adds an external reference for its caller, matched by nExternalRelease below.
  INAItemDescription* piNA = piK->piGetNAItemDescription();
  EXPECT_EQ(piNA, static_cast<INAItemDescription*>(pclK));
  EXPECT_EQ(pclK->m_nRefExterne.n.load(), 1u);
  EXPECT_EQ(piNA->eNAGetItemType(), 23);
  EXPECT_EQ(piNA->nGetPhysicalIndice(), 2);
  // Index -1 reads the flags of the key itself; 0 and up read a component's.
  EXPECT_TRUE(piNA->bGetAscendant(-1));
  EXPECT_TRUE(piNA->bGetDescendant(1));
  EXPECT_TRUE(piNA->bGetIgnoreCase(1));
  EXPECT_FALSE(piNA->bGetIgnoreCase(-1));
  // Components count from 1 here, so 2 is the item that the flag getters above call 1, and 3 is
  // past the end.
  INAItemDescription* piC = piNA->piGetItemComponent(2);
  ASSERT_EQ(piC, static_cast<INAItemDescription*>(pclA));
  EXPECT_EQ(piC->nGetLogicalSize(0), 20u);
  EXPECT_EQ(piNA->piGetItemComponent(3), nullptr);
  EXPECT_EQ(piC->nExternalRelease(), 0u);
  EXPECT_EQ(piNA->nExternalRelease(), 0u);
  // The key goes first because its entries point at the other two.
  for (CItem* p : {pclK, pclA, pclI}) EXPECT_EQ(p->dwRelease(), 0u);
}

}  // namespace

}  // namespace vj
