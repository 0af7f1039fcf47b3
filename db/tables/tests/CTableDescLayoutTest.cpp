// The table description's layout: the record size of each kind, the order
// of stored items, volatile computed columns and composed keys, the key and
// memo lists, the lookups by name and alias, the best browse item and the
// two reference counts, and the default record.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/platform/GenreExact.h"

namespace vj {

namespace {

CItem* pclLayoutComposee(const wchar_t* pszNom) {
  auto* pcl = new CItem(pszNom, CItem::TYPE_TEXTE, 8);
  pcl->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_UNIQUE;
  return pcl;
}

CItem* pclLayoutVolatile(const wchar_t* pszNom) {
  auto* pcl = new CItem(pszNom, 4, 4);
  pcl->m_sExpression = L"A+1";
  return pcl;
}

std::vector<std::wstring> tabNoms(const CTableDesc& cl) {
  std::vector<std::wstring> tab;
  for (const CItem* pcl : cl.tabGetItems()) tab.emplace_back(pcl->pszGetName());
  return tab;
}

TEST(TableDescLayout, SummariesOfTheItems) {
  CTableDesc cl;
  EXPECT_FALSE(cl.bHasFTIndex() || cl.bIndexMemo() || cl.bFullTextMemo() || cl.bHasComputedColumnVolatile() ||
               cl.bHasEnumerationOrCombinationItem() || cl.bHasUnicodeItem());
  EXPECT_EQ(cl.nGetNumAllComputedColumns(), 0);
  EXPECT_EQ(cl.nGetNumItemWithComputedDefault(), 0);

  cl.pclAddItem(new CItem(L"A", 4, 4));
  CItem* pclMemo = cl.pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  CItem* pclPersiste = cl.pclAddItem(new CItem(L"P", 4, 4));
  pclPersiste->m_sExpression = L"A+1";
  pclPersiste->m_byCalcule |= CItem::kETAT_PERSISTE;
  CItem* pclNatif = cl.pclAddItem(new CItem(L"N", 4, 4));
  pclNatif->m_sExpression = L"A+2";
  pclNatif->m_byCalcule |= CItem::kETAT_NATIF_PRESENT;
  EXPECT_EQ(cl.nGetNumAllComputedColumns(), 2);
  EXPECT_FALSE(cl.bHasComputedColumnVolatile());
  cl.pclAddItem(pclLayoutVolatile(L"V"));
  EXPECT_TRUE(cl.bHasComputedColumnVolatile());
  EXPECT_EQ(cl.nGetNumAllComputedColumns(), 3);

  // Two computed defaults of one item count it once.
  CItem* pclDefaut = cl.pclAddItem(new CItem(L"D", 4, 4));
  pclDefaut->xSetDimension(2);
  pclDefaut->m_tabDefauts[0].SetExpression(L"NOW()", false);
  pclDefaut->m_tabDefauts[1].SetExpression(L"NOW()", false);
  EXPECT_EQ(cl.nGetNumItemWithComputedDefault(), 1);

  // A full-text index over the plain item only, then over the memo.
  auto* pclFT = new CFTDesc(L"FT", 0);
  pclFT->m_tabItems = {0};
  cl.AddFTIndex(pclFT);
  EXPECT_TRUE(cl.bHasFTIndex());
  EXPECT_FALSE(cl.bFullTextMemo());
  pclFT->m_tabItems.push_back(static_cast<u32>(pclMemo->nGetPhysicalIndice()));
  EXPECT_TRUE(cl.bFullTextMemo());

  EXPECT_FALSE(cl.bIndexMemo());
  pclMemo->m_bCle = true;
  EXPECT_TRUE(cl.bIndexMemo());

  for (const u16 e : {CItem::QBTYPE_UNICODE, CItem::QBTYPE_MEMO_UNICODE, CItem::QBTYPE_ENUMERATION,
                      CItem::QBTYPE_COMBINAISON}) {
    CTableDesc clType;
    clType.pclAddItem(new CItem(L"A", 4, 4));
    clType.pclAddItem(new CItem(L"T", 1, 10))->m_nTypeAnalyse = e;
    const bool bUnicode = e == CItem::QBTYPE_UNICODE || e == CItem::QBTYPE_MEMO_UNICODE;
    EXPECT_EQ(clType.bHasUnicodeItem(), bUnicode) << e;
    EXPECT_EQ(clType.bHasEnumerationOrCombinationItem(), !bUnicode) << e;
  }
}

TEST(TableDescLayout, PhysicalRecordSizeOfEachKind) {
  const struct {
    int eType, nItems;
    u32 nAttendu;
  } cas[] = {{1, 9, 50}, {1, 8, 49}, {1, 0, 48}, {18, 9, 50}, {2, 1, 49},
             {3, 2, 41}, {14, 0, 0}, {4, 3, 40}, {13, 0, 0}};
  for (const auto& c : cas) {
    CTableDesc cl;
    cl.m_eTypeDonnees = c.eType;
    for (int i = 0; i < c.nItems; ++i) cl.pclAddItem(new CItem(L"I", 4, 4));
    cl.SetDiskRecordSize(40);
    EXPECT_EQ(cl.nGetPhysicalRecordSize(), c.nAttendu) << c.eType << " " << c.nItems;
  }
}

// An array item has one null flag for all its elements: the stored-value
// count, the null bitmap of the records and the record size count it once,
// its data its dimension times.
TEST(TableDescLayout, AnArrayItemCountsOnceAmongTheStoredValues) {
  CTableDesc cl;
  cl.pclAddItem(new CItem(L"A", 4, 4));
  CItem* pclTableau = cl.pclAddItem(new CItem(L"T", 4, 4));
  pclTableau->m_nDimension = 9;
  cl.ReComputeRecordSize();
  EXPECT_EQ(cl.nGetNumItemPhysicallyInFic(), 2);
  EXPECT_EQ(pclTableau->nGetTailleDisque(), 36u);
  // Header 8, one byte of null flags, data 4 + 36.
  EXPECT_EQ(cl.nGetRecordSizeOnDisk(), 8u + 1u + 40u);
  CRecordQB clEnr(cl.nGetRecordSizeOnDisk(), static_cast<u32>(cl.nGetNumItemPhysicallyInFic()));
  EXPECT_EQ(clEnr.vdwGetNullValuesSize(), 1u);
}

TEST(TableDescLayout, ComposedKeysAndVolatileColumnsGoBack) {
  {
    CTableDesc cl;
    for (const wchar_t* psz : {L"A", L"K1", L"B", L"K2", L"C"})
      cl.pclAddItem(psz[0] == L'K' ? pclLayoutComposee(psz) : new CItem(psz, 4, 4));
    cl.__OrderItem();
    EXPECT_EQ(tabNoms(cl), (std::vector<std::wstring>{L"A", L"B", L"C", L"K2", L"K1"}));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(cl.pclGetItem(i)->nGetPhysicalIndice(), i);
      EXPECT_EQ(cl.pclGetItem(i)->nGetLogicalIndice(), i);
    }
    EXPECT_EQ(cl.nGetDiskRecordSize(), 12u);
    EXPECT_EQ(cl.nGetKeyListSize(), 2);
    EXPECT_EQ(cl.pclGetKey(1)->nGetKeyIndice(), 1);
  }
  {
    CTableDesc cl;
    cl.pclAddItem(pclLayoutComposee(L"K"));
    cl.pclAddItem(new CItem(L"A", 4, 4));
    cl.pclAddItem(new CItem(L"B", 4, 4));
    cl.__OrderItem();
    EXPECT_EQ(tabNoms(cl), (std::vector<std::wstring>{L"A", L"B", L"K"}));
  }
  {
    // The volatile column's size counts in the offsets behind it, not in
    // the disk record size.
    CTableDesc cl;
    cl.pclAddItem(new CItem(L"A", 4, 4));
    cl.pclAddItem(pclLayoutComposee(L"K"));
    cl.pclAddItem(pclLayoutVolatile(L"V"));
    cl.pclAddItem(new CItem(L"B", 4, 6));
    cl.__OrderItem();
    EXPECT_EQ(tabNoms(cl), (std::vector<std::wstring>{L"A", L"B", L"V", L"K"}));
    EXPECT_EQ(cl.pclGetItem(1)->nGetOffset(0), 4u);
    EXPECT_EQ(cl.pclGetItem(2)->nGetOffset(0), 10u);
    EXPECT_EQ(cl.pclGetItem(3)->nGetOffset(0), 14u);
    EXPECT_EQ(cl.nGetDiskRecordSize(), 10u);
  }
}

TEST(TableDescLayout, ComponentsFollowTheirItemsWhenOrdered) {
  CTableDesc cl;
  CItem* pclK = cl.pclAddItem(pclLayoutComposee(L"K"));
  cl.pclAddItem(new CItem(L"A", 4, 4));
  CItem* pclB = cl.pclAddItem(new CItem(L"B", 1, 6));
  pclK->m_tabComposantes.clear();
  pclK->m_tabComposantes.emplace_back(2, 0);
  cl.__OrderItem();
  EXPECT_EQ(pclK->m_tabComposantes[0].nIndicePhysique, 1);
  EXPECT_EQ(pclK->m_tabComposantes[0].pclItem, pclB);
}

TEST(TableDescLayout, MemoListAndAddedItems) {
  CTableDesc cl;
  auto* pclA = new CItem(L"A", 4, 4);
  auto* pclM = new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  pclM->m_nOffset = 4;
  auto* pclN = new CItem(L"N", CItem::TYPE_MEMO_BINAIRE, 8);
  pclN->m_nOffset = 12;
  cl.xAddItem(pclA, false, false);
  cl.xAddItem(pclM, true, false);
  cl.xAddItem(pclN, false, true);
  EXPECT_EQ(cl.nGetDiskRecordSize(), 12u);
  EXPECT_TRUE(pclM->bReadOnly());
  EXPECT_EQ(cl.nGetMemoListSize(), 2);
  EXPECT_EQ(cl.nGetIndiceMemo(2), 1);
  EXPECT_EQ(cl.nGetIndiceMemo(0), 0);
  EXPECT_EQ(cl.nGetItemIndiceFromMemo(1), 2);
  EXPECT_EQ(cl.nGetItemIndiceFromMemo(5), 0);
}

TEST(TableDescLayout, TheLanguageAddsItemsUnlessReadOnly) {
  CTableDesc cl;
  cl.m_sNomLogique = L"T";
  auto* pcl = new CItem(L"A", 4, 4);
  ASSERT_TRUE(cl.bAddItem(pcl, nullptr));
  EXPECT_FALSE(pcl->bReadOnly());
  EXPECT_EQ(cl.nGetDiskRecordSize(), 4u);
  cl.m_bLectureSeule = true;
  auto* pclRefuse = new CItem(L"B", 4, 4);
  pclRefuse->AddRef();
  EXPECT_FALSE(cl.bAddItem(pclRefuse, nullptr));
  EXPECT_EQ(cl.nGetNumItems(), 1);
  pclRefuse->dwRelease();
  // From the wire: read-only, the bytes added behind.
  auto* pclB = new CItem(L"C", 1, 6);
  pclB->m_nOffset = 100;
  cl.xAddItemWithoutGap(pclB);
  EXPECT_TRUE(pclB->bReadOnly());
  EXPECT_EQ(cl.nGetDiskRecordSize(), 10u);
}

TEST(TableDescLayout, TheNativeAccessFace) {
  auto* pcl = new CTableDesc();
  pcl->AddRef();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sExtension.clear();
  CItem* pclA = pcl->pclAddItem(new CItem(L"CUSTNAME", 1, 20));
  auto* pclM = new CItem(L"NOTE", CItem::TYPE_MEMO_TEXTE, 8);
  pclM->m_wCle = CItem::kCLE_DOUBLONS;
  pcl->pclAddItem(pclM);
  pcl->__OrderItem();
  pcl->xSetAlias(L"CUSTNAME", L"NAME");
  INADataSourceDescription* pi = pcl->piGetNADataSourceDescription();
  EXPECT_EQ(pi->nGetVersion(), 0x00130001);
  EXPECT_EQ(pi->nGetNAVersion(), 6);
  EXPECT_EQ(pi->nGetNACompatSince(), 1);
  EXPECT_EQ(std::wstring(pi->pszGetExtension()), L".fic");
  EXPECT_EQ(std::wstring(pi->pszGetDBTableName()), L"CLIENT");
  EXPECT_EQ(pi->eGetNASubDataType(), -1);
  EXPECT_EQ(pi->nGetNumItems(), 2);
  // Items through their own face, each with an external reference.
  INAItemDescription* piItem = pi->piNAGetItem(L"name");
  ASSERT_NE(piItem, nullptr);
  EXPECT_EQ(std::wstring(piItem->pszGetName()), L"CUSTNAME");
  EXPECT_EQ(pclA->m_nRefExterne.n.load(), 1u);
  piItem->nExternalRelease();
  EXPECT_EQ(pi->piNAGetItem(2), nullptr);
  EXPECT_EQ(pi->piNAGetKey(1), nullptr);
  INAItemDescription* piMemo = pi->piNAGetMemo(0);
  ASSERT_NE(piMemo, nullptr);
  EXPECT_EQ(std::wstring(piMemo->pszGetName()), L"NOTE");
  piMemo->nExternalRelease();
  // The internal holder leaves; the face's reference keeps it.
  EXPECT_EQ(pcl->dwRelease(), 1u);
  EXPECT_EQ(pi->nExternalRelease(), 0u);
}

TEST(TableDescLayout, NamesAndAliases) {
  CTableDesc cl;
  cl.m_sNomLogique = L"CLIENT";
  CItem* pcl = cl.pclAddItem(new CItem(L"CUSTNAME", 1, 20));
  cl.pclAddItem(new CItem(L"Ville", 1, 20));
  cl.xSetAlias(L"CUSTNAME", L"NAME");
  EXPECT_EQ(cl.pclGetItem(L"NAME"), pcl);
  EXPECT_EQ(cl.pclGetItem(L"name"), pcl);
  EXPECT_EQ(std::wstring(cl.pszGetItemOriginalName(L"NAME")), L"CUSTNAME");
  EXPECT_EQ(std::wstring(cl.pszGetItemOriginalName(L"OTHER")), L"OTHER");
  EXPECT_FALSE(cl.vbItemNameExists(L"NAME"));
  EXPECT_TRUE(cl.vbItemNameExists(L"VILLE"));
  EXPECT_EQ(cl.pclGetItem(L"custname"), pcl);
  try {
    cl.xpclGetItem(L"NOPE");
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71036u);
    EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"=40.31"), std::wstring::npos);
  }
}

TEST(TableDescLayout, BestBrowseItem) {
  {
    CTableDesc cl;
    auto* pclMemoCle = new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8);
    pclMemoCle->m_wCle = CItem::kCLE_UNIQUE;
    cl.pclAddItem(pclMemoCle);
    CItem* pclA = cl.pclAddItem(new CItem(L"A", 4, 4));
    EXPECT_EQ(cl.pclGetBestParseItem(), pclA);
  }
  {
    CTableDesc cl;
    auto* pclD = new CItem(L"D", 4, 4);
    pclD->m_wCle = CItem::kCLE_DOUBLONS;
    auto* pclU = new CItem(L"U", 4, 4);
    pclU->m_wCle = CItem::kCLE_UNIQUE;
    cl.pclAddItem(new CItem(L"A", 4, 4));
    cl.pclAddItem(pclD);
    cl.pclAddItem(pclU);
    EXPECT_EQ(cl.pclGetBestParseItem(), pclU);
    auto* pclId = new CItem(L"ID", 4, 8);
    pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO_8;
    pclId->m_wCle = CItem::kCLE_UNIQUE;
    cl.pclAddItem(pclId);
    // Computed once for the life of the description.
    EXPECT_EQ(cl.pclGetBestParseItem(), pclU);
    EXPECT_EQ(cl.pclGetIdAutoItem(), pclId);
  }
}

TEST(TableDescLayout, ReleasesBelowZeroAnswerZero) {
  auto* pcl = new CTableDesc();
  EXPECT_EQ(pcl->dwRelease(), 0u);
  EXPECT_EQ(pcl->nExternalRelease(), 0u);
  pcl->AddRef();
  pcl->ExternalAddRef();
  // The internal holder leaves; the external one keeps it alive.
  EXPECT_EQ(pcl->dwRelease(), 1u);
  EXPECT_EQ(std::wstring(pcl->pszGetLogicalName()), L"");
  EXPECT_EQ(pcl->nExternalRelease(), 0u);
}

TEST(TableDescLayout, PrimaryKeysRefuseNull) {
  CTableDesc cl;
  CItem* pclA = cl.pclAddItem(new CItem(L"A", 4, 4));
  CItem* pclK = cl.pclAddItem(pclLayoutComposee(L"K"));
  pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_PRIMAIRE;
  pclK->m_tabComposantes.clear();
  pclK->m_tabComposantes.emplace_back(0, 0);
  cl.ReComputeRecordSize();
  cl.PrimaryKeyToNotNull();
  EXPECT_TRUE(pclA->bNullRefuse());
  EXPECT_TRUE(pclK->bNullRefuse());
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

class TableDescDefaut : public test::CTestAllocateurCompte {};

CAny DefautEntier(int n) {
  CAny cl;
  cl.__SetType(8);
  cl.pclGetKind()->SetValue(&n, sizeof(n));
  cl.SetFlags(0);
  return cl;
}

TEST_F(TableDescDefaut, TheDefaultRecordHoldsTheDefaultsAndGivesThemBack) {
  CTableDesc cl;
  auto* pclA = new CItem(L"A", 4, 4);
  pclA->SetAnalysisType(33);
  pclA->xSetDefaultValue(DefautEntier(7), 0);
  auto* pclM = new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  auto* pclN = new CItem(L"N", 4, 4);
  pclN->SetAnalysisType(33);
  CAny clNull = DefautEntier(0);
  clNull.SetNull(true);
  pclN->xSetDefaultValue(clNull, 0);
  cl.pclAddItem(pclA);
  cl.pclAddItem(pclM);
  cl.pclAddItem(pclN);
  cl.__OrderItem();
  cl.xCreateDefaultRecord();
  CRecord* pcl = cl.pclGetDefaultRecord();
  ASSERT_NE(pcl, nullptr);
  int n = 0;
  std::memcpy(&n, (*pcl)[0], 4);
  EXPECT_EQ(n, 7);
  i64 ll = 0;
  std::memcpy(&ll, (*pcl)[4], 8);
  EXPECT_EQ(ll, -1);
  EXPECT_TRUE(pcl->vbItemValueDefined(pclA));
  EXPECT_TRUE(pcl->vbItemValueDefined(pclM));
  EXPECT_FALSE(pcl->vbItemValueDefined(pclN));
  // A record given as default: its values become the items' defaults.
  auto* pclAutre = new CRecordQB(16, 3, 0);
  const int nNeuf = 9;
  pclAutre->vxSetItemValue(pclA, 0, &nNeuf, 4, 0);
  pclAutre->vItemValueDefined(pclN, false, static_cast<u32>(-1));
  cl.SetDefaultRecord(pclAutre);
  EXPECT_EQ(cl.pclGetDefaultRecord(), pclAutre);
  ASSERT_NE(pclA->pclDefaultValue(0), nullptr);
  int nLu = 0;
  std::memcpy(&nLu, pclA->pclDefaultValue(0)->pGetValeur(), 4);
  EXPECT_EQ(nLu, 9);
  ASSERT_NE(pclN->pclDefaultValue(0), nullptr);
  EXPECT_TRUE(pclN->pclDefaultValue(0)->bEstNull());
}

// A record of the local layout that is not of that very class: the
// default record's walk writes every default into it by the general road.
class CRecordTemoin final : public CRecordQB {
 public:
  using CRecordQB::CRecordQB;
};

struct STDefautCas {
  const wchar_t* pszNom;
  u16 eType;  // the engine's type
  u32 nTaille;
  int nDimension;
  // The defaults of the elements (none: the item's empty one).
  std::vector<CAny> tabDefauts;
  bool bNull = false;
};

// Every kind of element default a walk meets: the empty ones of numbers,
// texts and decimals, numbers and texts that are not empty, an array of
// zeros and a value, a null.
std::vector<STDefautCas> tabDefautCas() {
  std::vector<STDefautCas> tab;
  tab.push_back({L"ZERO", 5, 4, 1, {}});
  tab.push_back({L"MOINS3", 5, 4, 1, {test::AnyEntier32(-3)}});
  tab.push_back({L"ZERO8", 25, 8, 1, {}});
  tab.push_back({L"HUIT", 25, 8, 1, {test::AnyEntier(9, 0x0102030405060708ull)}});
  tab.push_back({L"TEXTE", 2, 20, 1, {}});
  tab.push_back({L"AB", 2, 20, 1, {test::AnyTexte(CXYString<char>("ab"))}});
  tab.push_back({L"UNICODE", CItem::QBTYPE_UNICODE, 20, 1, {}});
  tab.push_back({L"TABLEAU", 5, 4, 3, {test::AnyEntier32(0), test::AnyEntier32(5), test::AnyEntier32(0)}});
  tab.push_back({L"DECIMAL", CItem::kANALYSE_DECIMAL, 18, 1, {}});
  tab.push_back({L"NUL", 5, 4, 1, {}, true});
  return tab;
}

CTableDesc* pclDefautTable(std::vector<STDefautCas> tabCas = tabDefautCas()) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  int i = 0;
  for (STDefautCas& st : tabCas) {
    auto* pclItem = new CItem(st.pszNom, L"", st.pszNom, -1, i, i, -1, st.nDimension, st.nTaille, 0, st.eType, nullptr);
    ++i;
    pclItem->xSetEmptyDefaultValue();
    for (std::size_t j = 0; j < st.tabDefauts.size(); ++j) pclItem->xSetDefaultValue(st.tabDefauts[j], static_cast<int>(j));
    if (st.bNull) {
      CAny cl = test::AnyEntier32(0);
      cl.SetNull(true);
      pclItem->xSetDefaultValue(cl, 0);
    }
    pcl->pclAddItem(pclItem);
  }
  pcl->ReComputeRecordSize();
  return pcl;
}

std::vector<u8> tabImage(const CRecordQB& cl) {
  return std::vector<u8>(cl.pbyGetImage(), cl.pbyGetImage() + cl.nGetSizeOnDisk());
}

TEST_F(TableDescDefaut, ADefaultThatWritesZerosOverZerosLeavesTheRecordTheWritesWouldHaveMade) {
  CTableDesc* pclDesc = pclDefautTable();
  const std::vector<CItem*>& tabItems = pclDesc->tabGetItems();
  ASSERT_EQ(tabItems.size(), tabDefautCas().size());
  const u32 nDonnees = pclDesc->nGetDiskRecordSize();
  const auto nNull = static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic());
  const auto nCles = static_cast<u32>(pclDesc->nGetNumKeys());
  pclDesc->xCreateDefaultRecord();
  const auto* pclDefaut = dynamic_cast<const CRecordQB*>(pclDesc->pclGetDefaultRecord());
  ASSERT_NE(pclDefaut, nullptr);
  // Into a new record, then into one whose every byte is 0xAB: the record
  // of the local layout ends as the general road's, byte for byte (the
  // header's defined flags with the data).
  for (const u8 byFond : {u8{0}, u8{0xAB}}) {
    SCOPED_TRACE(static_cast<int>(byFond));
    CRecordQB clRecord(nDonnees, nNull, nCles);
    CRecordTemoin clTemoin(nDonnees, nNull, nCles);
    if (byFond != 0) {
      std::memset(clRecord.pbyGetImage() + clRecord.nGetFirstCodedByte(), byFond, nDonnees);
      std::memset(clTemoin.pbyGetImage() + clTemoin.nGetFirstCodedByte(), byFond, nDonnees);
    }
    pclDesc->xInitDefaultRecord(&clRecord);
    pclDesc->xInitDefaultRecord(&clTemoin);
    EXPECT_EQ(tabImage(clRecord), tabImage(clTemoin));
    if (byFond == 0) EXPECT_EQ(tabImage(*pclDefaut), tabImage(clTemoin));
  }
  // Known answers: the zeros and the values at their places, the null's
  // flag.
  const auto Octets = [&](const wchar_t* pszNom, int nElement, u32 n) {
    const CItem* pcl = pclDesc->pclGetItem(pszNom);
    const u8* p = (*pclDefaut)[pcl->nGetOffset(nElement)];
    return std::vector<u8>(p, p + n);
  };
  EXPECT_EQ(Octets(L"ZERO", 0, 4), std::vector<u8>(4, 0));
  EXPECT_EQ(Octets(L"MOINS3", 0, 4), (std::vector<u8>{0xFD, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Octets(L"ZERO8", 0, 8), std::vector<u8>(8, 0));
  EXPECT_EQ(Octets(L"HUIT", 0, 8), (std::vector<u8>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Octets(L"TEXTE", 0, 20), std::vector<u8>(20, 0));
  EXPECT_EQ(Octets(L"AB", 0, 3), (std::vector<u8>{'a', 'b', 0}));
  EXPECT_EQ(Octets(L"UNICODE", 0, 20), std::vector<u8>(20, 0));
  EXPECT_EQ(Octets(L"TABLEAU", 0, 12), (std::vector<u8>{0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(pclDefaut->vbItemValueDefined(pclDesc->pclGetItem(L"ZERO")));
  EXPECT_TRUE(pclDefaut->vbItemValueDefined(pclDesc->pclGetItem(L"TEXTE")));
  EXPECT_FALSE(pclDefaut->vbItemValueDefined(pclDesc->pclGetItem(L"NUL")));
  pclDesc->dwRelease();
}

// The record a description makes at its first ask is the one it would
// have made at once, whatever its items became meanwhile: each kind of
// default alone (those that write nothing are put off, the others made at
// once), all of them together, and the empty ones together; asked again,
// copied with the description, or serialised, the same.
TEST_F(TableDescDefaut, ARecordMadeAtItsFirstAskIsTheOneMadeAtOnce) {
  std::vector<std::vector<STDefautCas>> tabTables;
  for (const STDefautCas& st : tabDefautCas()) tabTables.push_back({st});
  tabTables.push_back(tabDefautCas());
  std::vector<STDefautCas> tabVides;
  for (const STDefautCas& st : tabDefautCas())
    if (st.tabDefauts.empty() && !st.bNull) tabVides.push_back(st);
  ASSERT_EQ(tabVides.size(), 5u);
  tabTables.push_back(tabVides);
  for (std::size_t nTable = 0; nTable < tabTables.size(); ++nTable) {
    SCOPED_TRACE(nTable);
    const std::vector<STDefautCas>& tabCas = tabTables[nTable];
    CTableDesc* pclTout = pclDefautTable(tabCas);
    CTableDesc* pclDiffere = pclDefautTable(tabCas);
    pclTout->xCreateDefaultRecord();
    pclDiffere->xCreateDefaultRecordAtFirstAsk();
    // A default changed after the making: neither record holds it.
    for (CTableDesc* pcl : {pclTout, pclDiffere}) pcl->pclGetItem(0)->xSetDefaultValue(test::AnyEntier32(7), 0);
    const auto* pclAttendu = dynamic_cast<const CRecordQB*>(pclTout->pclGetDefaultRecord());
    const auto* pclLu = dynamic_cast<const CRecordQB*>(pclDiffere->pclGetDefaultRecord());
    ASSERT_NE(pclAttendu, nullptr);
    ASSERT_NE(pclLu, nullptr);
    EXPECT_TRUE(bKindExact<CRecordQB>(*pclLu));
    EXPECT_EQ(pclLu->nGetDataSize(), pclAttendu->nGetDataSize());
    EXPECT_EQ(pclLu->nGetNullCount(), pclAttendu->nGetNullCount());
    EXPECT_EQ(tabImage(*pclLu), tabImage(*pclAttendu));
    EXPECT_EQ(pclDiffere->pclGetDefaultRecord(), pclLu);
    CTableDesc* pclCopie = pclDiffere->xpclGetClone(0, false);
    const auto* pclCopieRecord = dynamic_cast<const CRecordQB*>(pclCopie->pclGetDefaultRecord());
    ASSERT_NE(pclCopieRecord, nullptr);
    EXPECT_EQ(tabImage(*pclCopieRecord), tabImage(*pclAttendu));
    pclCopie->dwRelease();
    pclTout->dwRelease();
    pclDiffere->dwRelease();
  }
}

// The first ask of a record put off, from several threads at once: one
// record made, every thread given it; a record set meanwhile replaces it.
TEST_F(TableDescDefaut, ARecordPutOffIsMadeOnceForThreadsAskingAtOnce) {
  std::vector<STDefautCas> tabCas;
  for (const STDefautCas& st : tabDefautCas())
    if (st.tabDefauts.empty() && !st.bNull) tabCas.push_back(st);
  for (int nEssai = 0; nEssai < 20; ++nEssai) {
    CTableDesc* pcl = pclDefautTable(tabCas);
    pcl->xCreateDefaultRecordAtFirstAsk();
    constexpr int kFILS = 4;
    std::vector<const CRecord*> tabLus(kFILS, nullptr);
    std::atomic<int> nPrets{0};
    std::vector<std::thread> tabFils;
    for (int i = 0; i < kFILS; ++i)
      tabFils.emplace_back([&, i] {
        ++nPrets;
        while (nPrets.load() < kFILS) std::this_thread::yield();
        tabLus[static_cast<std::size_t>(i)] = pcl->pclGetDefaultRecord();
      });
    for (std::thread& cl : tabFils) cl.join();
    ASSERT_NE(tabLus[0], nullptr);
    for (const CRecord* pclLu : tabLus) EXPECT_EQ(pclLu, tabLus[0]);
    pcl->dwRelease();
  }
  CTableDesc* pcl = pclDefautTable(tabCas);
  pcl->xCreateDefaultRecordAtFirstAsk();
  auto* pclPose = new CRecordQB(pcl->nGetDiskRecordSize(), static_cast<u32>(pcl->nGetNumItemPhysicallyInFic()), 0);
  pcl->SetDefaultRecord(pclPose);
  EXPECT_EQ(pcl->pclGetDefaultRecord(), pclPose);
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj
