// Query nodes: valued columns and their record, the selection's copies of
// its source's columns, the elements columns read, the preparation of the
// columns' expressions, and the filters a node sets through its leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/query/CQuery.h"
#include "include/IDecimal.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/ValeursAny.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {

namespace {

// A node of a chosen kind (9 a selection, 12 a union, 0 another node).
class CValeursNoeud final : public CQuery {
 public:
  CValeursNoeud(const wchar_t* pszNom, int eAcces) : CQuery(pszNom, nullptr, nullptr), m_eAcces(eAcces) {}
  int eGetAccessType() const override { return m_eAcces; }

 private:
  int m_eAcces;
};

// A source of a chosen kind.
class CValeursSource final : public CDataAccess {
 public:
  CValeursSource(const wchar_t* pszNom, int eAcces) : CDataAccess(pszNom, nullptr, nullptr), m_eAcces(eAcces) {}
  int eGetAccessType() const override { return m_eAcces; }

 private:
  int m_eAcces;
};

// A source "CLIENT" (C1 in the query) with Nom (text of 20), Codes (three
// elements of 4 bytes, the second with a default value), a composed key
// and a memo; a node over it.
struct STValeursArbre {
  explicit STValeursArbre(int eNoeud, int eSource = 0) : clSource(L"CLIENT", eSource), clNoeud(L"REQ", eNoeud) {
    clSource.SetAliasNameInQuery(L"C1");
    auto* pclNom = new CItem(L"Nom", CItem::TYPE_UNICODE, 20);
    auto* pclCodes = new CItem(L"Codes", 4, 4, 3);
    pclCodes->m_nOffset = 20;
    pclCodes->xSetDefaultValue(AnyEntier32(7), 1);
    auto* pclCle = new CItem(L"CleNomCodes", CItem::TYPE_BINAIRE, 32);
    pclCle->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_UNIQUE;
    auto* pclMemo = new CItem(L"Note", CItem::TYPE_MEMO_TEXTE, 8);
    tabItems = {pclNom, pclCodes, pclCle, pclMemo};
    for (CItem* pcl : tabItems) {
      pcl->AddRef();
      clSource.xAddItemData(new CItemData(&clSource, pcl));
    }
  }
  ~STValeursArbre() {
    clNoeud._vTerminate();
    clSource._vTerminate();
    for (CItem* pcl : tabItems) pcl->dwRelease();
  }
  CValeursSource clSource;
  CValeursNoeud clNoeud;
  std::vector<CItem*> tabItems;
};

CFakeInfoRubrique clValeursColonne(const wchar_t* pszFichier, const wchar_t* pszNom, const wchar_t* pszOriginale,
                                   int nIndice = -1, const wchar_t* pszAlias = nullptr) {
  CFakeInfoRubrique cl(pszFichier, pszNom, pszAlias, IInfoRubrique::kRUBRIQUE_NORMALE);
  cl.m_sOriginale = pszOriginale;
  cl.m_nIndice = nIndice;
  return cl;
}

CFakeInfoRubrique clValeursCalculee(const wchar_t* pszNom, int eTypeQB, int nTaille, int* pnExpressions) {
  CFakeInfoRubrique cl(nullptr, pszNom, nullptr, IInfoRubrique::kRUBRIQUE_VALUEE);
  cl.m_eTypeQB = eTypeQB;
  cl.m_nTaille = nTaille;
  cl.m_pnExpressions = pnExpressions;
  return cl;
}

}  // namespace

TEST(QueryNodeValues, ValuedColumnsLieOneAfterTheOtherInTheValuedRecordWithTheSizesOfTheirTypes) {
  int nExpressions = 0;
  {
    STValeursArbre st(0);
    CFakeEnumInfoRubrique clEnum;
    // A decimal of 10 + 2 digits, one whose digits the library leaves (32 +
    // 6), one of no digits at all, a Unicode text without locale, an
    // integer of 4 bytes that the program does not see.
    clEnum.m_tabTous.push_back(clValeursCalculee(L"Prix", CItem::kANALYSE_DECIMAL, 99, &nExpressions));
    clEnum.m_tabTous.back().m_nEntiers = 10;
    clEnum.m_tabTous.back().m_nDecimales = 2;
    clEnum.m_tabTous.push_back(clValeursCalculee(L"Total", CItem::kANALYSE_DECIMAL, 99, &nExpressions));
    clEnum.m_tabTous.push_back(clValeursCalculee(L"Zero", CItem::kANALYSE_DECIMAL, 99, &nExpressions));
    clEnum.m_tabTous.back().m_nEntiers = 0;
    clEnum.m_tabTous.back().m_nDecimales = 0;
    clEnum.m_tabTous.push_back(clValeursCalculee(L"Titre", CItem::QBTYPE_UNICODE, 42, &nExpressions));
    clEnum.m_tabTous.push_back(clValeursCalculee(L"Rang", 8, 4, &nExpressions));
    clEnum.m_tabTous.back().m_bInvisible = true;
    st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);

    ASSERT_EQ(st.clNoeud.nGetNumItemData(), 5u);
    const u32 tabTailles[] = {IDecimal::mg_PToN[12], IDecimal::mg_PToN[38], 18, 42, 4};
    u32 nOffset = 0;
    for (u32 i = 0; i < 5; ++i) {
      CItemData* pcl = st.clNoeud.pclGetNItemData(i);
      ASSERT_NE(pcl, nullptr);
      const CItem* pclItem = pcl->pclGetItem();
      EXPECT_EQ(pclItem->nGetItemSize(), tabTailles[i]) << i;
      EXPECT_EQ(pclItem->nGetDimension(), 1u) << i;
      EXPECT_EQ(pclItem->m_nOffset, nOffset) << i;  // in the valued record
      EXPECT_EQ(st.clNoeud.nGetColumnOffset(i), nOffset) << i;  // in the transfer record
      EXPECT_STREQ(pclItem->pszGetSourceName(), L"CLIENT");
      EXPECT_EQ(pcl->pclGetDataAccess(), &st.clNoeud);
      EXPECT_EQ(pcl->pclGetOwnerAccess(), &st.clNoeud);
      EXPECT_NE(pcl->byGetFlags() & CItemData::kFLAG_COLONNE_REQUETE, 0) << i;
      EXPECT_NE(pcl->piGetCalculateItem(), nullptr) << i;
      nOffset += tabTailles[i];
    }
    EXPECT_EQ(st.clNoeud.pclGetNItemData(0)->pclGetItem()->nGetIntegerPart(), 10);
    EXPECT_EQ(st.clNoeud.pclGetNItemData(0)->pclGetItem()->nGetDecimalPart(), 2);
    EXPECT_EQ(st.clNoeud.pclGetNItemData(1)->pclGetItem()->nGetIntegerPart(), 32);
    EXPECT_EQ(st.clNoeud.pclGetNItemData(1)->pclGetItem()->nGetDecimalPart(), 6);
    const CItem* pclTitre = st.clNoeud.pclGetNItemData(3)->pclGetItem();
    EXPECT_STREQ(pclTitre->pszGetUnicodeLocale(), CItem::kLOCALE_TRI_RAPIDE);
    EXPECT_NE(pclTitre->wGetKeyType() & CItem::kCLE_TRI_RAPIDE, 0);
    EXPECT_EQ(st.clNoeud.nGetValuedSize(), nOffset);
    EXPECT_EQ(st.clNoeud.nGetTransferSize(), nOffset);
    // The record of the values: that many bytes, a value per column.
    CRecord* pclValeurs = st.clNoeud.pclGetValuedRecord();
    ASSERT_NE(pclValeurs, nullptr);
    EXPECT_EQ(pclValeurs->nGetDataSize(), nOffset);
    EXPECT_EQ(pclValeurs->vllGetRecnum(), -1);
    // Found by name under the node's own name; the hidden one refused.
    EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(L"REQ", L"prix", 1), st.clNoeud.pclGetNItemData(0));
    EXPECT_EQ(st.clNoeud.xpiExternalGetItemData(L"Titre"), static_cast<IItemData*>(st.clNoeud.pclGetNItemData(3)));
    EXPECT_EQ(stErreurDe([&] { st.clNoeud.xpiExternalGetItemData(L"Rang"); }).nCode, 71036u);
    EXPECT_EQ(nExpressions, 5);
    // Letting go of the columns leaves a node without names or values.
    st.clNoeud._FreeItemAndRecord();
    EXPECT_EQ(nExpressions, 0);
    EXPECT_EQ(st.clNoeud.nGetNumItemData(), 0u);
    EXPECT_EQ(st.clNoeud.nGetNbListQuery(), 0u);
    EXPECT_EQ(st.clNoeud.pclGetValuedRecord(), nullptr);
    EXPECT_FALSE(st.clNoeud.bTerminated());
  }
  EXPECT_EQ(nExpressions, 0);  // every expression given back with its column
}

TEST(QueryNodeValues, EachExpressionIsPreparedWithTheSourceOnlyUnderASelectionOfAUnion) {
  struct STCas {
    int eNoeud;
    int eSource;
    bool bAvecSource;
  };
  for (const STCas& stCas : {STCas{9, 12, true}, STCas{9, 0, false}, STCas{0, 12, false}}) {
    int nExpressions = 0;
    std::vector<IDataAccess*> tabInits;
    STValeursArbre st(stCas.eNoeud, stCas.eSource);
    // The column made first (a union's columns come by its name), then
    // the set-up of a node that has its columns.
    CFakeInfoRubrique clRang = clValeursCalculee(L"Rang", 8, 4, &nExpressions);
    clRang.m_stExpression.ptabInits = &tabInits;
    st.clNoeud._vxQuery_AddValuedItemData(&st.clSource, &clRang);
    CFakeEnumInfoRubrique clEnum;
    st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
    ASSERT_EQ(st.clNoeud.nGetNumItemData(), 1u);
    ASSERT_EQ(tabInits.size(), 1u) << stCas.eNoeud << " " << stCas.eSource;
    EXPECT_EQ(tabInits[0], stCas.bAvecSource ? static_cast<IDataAccess*>(&st.clSource) : nullptr)
        << stCas.eNoeud << " " << stCas.eSource;
    // The expression was asked for the node.
    EXPECT_EQ(clRang.m_tabAccesCalcul.at(0), static_cast<IDataAccess*>(&st.clNoeud));
  }
}

TEST(QueryNodeValues, ASharedColumnReadsTheElementItsColumnNamesAndLeavesTheSourcesMemoIndexAlone) {
  STValeursArbre st(0);
  CItemData* pclMemo = st.clSource.pclGetNItemData(3);
  const u32 nMemoSource = pclMemo->nGetItemMemoIndice();
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Codes", L"Codes", 2));
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Note", L"Note"));
  st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
  ASSERT_EQ(st.clNoeud.nGetNumItemData(), 2u);
  EXPECT_EQ(st.clNoeud.nGetColumnElement(0), 1);
  EXPECT_EQ(st.clNoeud.nGetColumnElement(1), -1);
  EXPECT_EQ(st.clNoeud.pclGetNItemData(1), pclMemo);
  EXPECT_EQ(pclMemo->nGetItemMemoIndice(), nMemoSource);
  EXPECT_EQ(st.clNoeud.nGetNumItemDataMemo(), 0u);
}

TEST(QueryNodeValues, ASelectionCopiesTheElementOfTheSourceColumnAndSkipsComposedKeys) {
  STValeursArbre st(CQuery::kACCES_SELECTION);
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Codes", L"Codes", 2, L"Second"));
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"CleNomCodes", L"CleNomCodes"));
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Nom", L"Nom"));
  clEnum.m_tabTous.back().m_bInvisible = true;
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Note", L"Note"));
  st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
  ASSERT_EQ(st.clNoeud.nGetNumItemData(), 3u);

  CItemData* pclCodesSource = st.clSource.pclGetNItemData(1);
  CItemData* pclSecond = st.clNoeud.pclGetNItemData(0);
  ASSERT_NE(pclSecond, pclCodesSource);  // a copy
  const CItem* pclItem = pclSecond->pclGetItem();
  EXPECT_STREQ(pclItem->pszGetName(), L"Second");
  EXPECT_EQ(pclItem->nGetDimension(), 1u);
  EXPECT_EQ(pclItem->nGetItemSize(), 4u);
  EXPECT_EQ(pclItem->m_nOffset, 20u + 4u);  // the second element in the source's record
  ASSERT_NE(pclItem->pclDefaultValue(0), nullptr);
  CAny clDefaut(*pclItem->pclDefaultValue(0));
  long long llDefaut = 0;
  EXPECT_EQ(clDefaut.nGetINT_64(&llDefaut), 0);
  EXPECT_EQ(llDefaut, 7);  // that element's default value
  EXPECT_EQ(pclSecond->pclGetDataAccess(), &st.clSource);
  EXPECT_EQ(pclSecond->pclGetOwnerAccess(), &st.clNoeud);
  EXPECT_EQ(st.clNoeud.nGetColumnElement(0), -1);
  // The name list knows the source's own item value.
  EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"Second"), pclCodesSource);
  // Columns one after the other: 4 bytes, then the text of 20.
  EXPECT_EQ(st.clNoeud.nGetColumnOffset(1), 4u);
  EXPECT_TRUE(st.clNoeud.pclGetNItemData(1)->pclGetItem()->bHidden());
  EXPECT_FALSE(st.tabItems[0]->bHidden());
  // The memo copy reads the source's memo.
  CItemData* pclNote = st.clNoeud.pclGetNItemData(2);
  EXPECT_EQ(pclNote->nGetItemMemoIndice(), st.clSource.pclGetNItemData(3)->nGetItemMemoIndice());
  EXPECT_EQ(st.clNoeud.nGetColumnsSize(), 4u + 20u + 8u);
}

TEST(QueryNodeValues, ANodeFindsItsColumnsAndDefaultBrowseItemByItsNameListASelectionByItsOwnColumns) {
  // A key among the columns: it is the default browse item; without one
  // the first column that is no memo; without entries, none.
  {
    STValeursArbre st(0);
    st.tabItems[0]->m_bCle = true;  // Nom
    CFakeEnumInfoRubrique clEnum;
    clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Note", L"Note"));
    clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Codes", L"Codes"));
    clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"NomClient", L"Nom", -1, L"NC"));
    st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
    EXPECT_STREQ(st.clNoeud.pszGetDefaultParsingItemName(), L"NC");
    EXPECT_STREQ(st.clNoeud.pszGetQueryParseKey(), L"NC");
    EXPECT_EQ(st.clNoeud.pclGetItemData(L"nc"), st.clSource.pclGetNItemData(0));
    EXPECT_EQ(st.clNoeud.pclGetItemData(L"Nom"), nullptr);  // only by the name the node shows
    st.tabItems[0]->m_bCle = false;
    EXPECT_STREQ(st.clNoeud.pszGetDefaultParsingItemName(), L"Codes");
  }
  {
    STValeursArbre st(0);
    EXPECT_STREQ(st.clNoeud.pszGetDefaultParsingItemName(), L"");
  }
  // A selection: its copies by their own names, as the data access finds them.
  STValeursArbre st(CQuery::kACCES_SELECTION);
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Note", L"Note"));
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Codes", L"Codes"));
  st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
  EXPECT_EQ(st.clNoeud.pclGetItemData(L"codes"), st.clNoeud.pclGetNItemData(1));
  EXPECT_EQ(st.clNoeud.xpiExternalGetItemData(L"codes"), static_cast<IItemData*>(st.clNoeud.pclGetNItemData(1)));
  EXPECT_STREQ(st.clNoeud.pszGetDefaultParsingItemName(), L"Codes");
}

TEST(QueryNodeValues, ABaseNodeSetsNoFilterAndAnyKindOfSourceIsReached) {
  // A node that writes down the filters it is asked for.
  class CNoeudFiltres final : public CQuery {
   public:
    std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCondition) override {
      m_sAppels += L"condition:" + std::wstring(pszCondition) + L" ";
      return L"K";
    }
    void xQueryMode_HActiveFiltre(const wchar_t* pszCle) override { m_sAppels += L"on:" + std::wstring(pszCle) + L" "; }
    void xQueryMode_HDesactiveFiltre(const wchar_t* pszCle) override {
      m_sAppels += L"off:" + std::wstring(pszCle) + L" ";
    }
    std::wstring m_sAppels;
  };
  CQuery clBase;
  EXPECT_EQ(clBase.xpzQueryMode_HFiltre(L"A = 1"), L"");
  EXPECT_EQ(clBase.xpzQueryMode_HFiltre(L"A", "a", 1, true, "b", 1, true, nullptr, false, 0), L"");
  EXPECT_EQ(clBase.xpzQueryMode_HFiltre(L"A", nullptr, true, nullptr, true, CXYString<wchar_t>(L""), 0, false), L"");
  clBase.xQueryMode_HActiveFiltre(L"A");
  clBase.xQueryMode_HDesactiveFiltre(L"A");

  CNoeudFiltres clNoeud;
  EXPECT_EQ(CQuery::s_xpzHFiltre(&clNoeud, L"A = 1"), L"K");
  CQuery::s_xActiveFiltre(&clNoeud, L"A");
  CQuery::s_xDesactiveFiltre(&clNoeud, L"A");
  EXPECT_EQ(clNoeud.m_sAppels, L"condition:A = 1 on:A off:A ");
  // Another kind of access sets nothing.
  CDataAccess clAutre;
  EXPECT_EQ(CQuery::s_xpzHFiltre(&clAutre, L"A = 1"), L"");
  EXPECT_EQ(CQuery::s_xpzHFiltre(&clAutre, L"A", "a", 1, true, "b", 1, true, nullptr, false, 0), L"");
  CQuery::s_xActiveFiltre(&clAutre, L"A");
  CQuery::s_xDesactiveFiltre(nullptr, L"A");
}

TEST(QueryNodeValues, ACopyForAnotherThreadHoldsCopiesOfTheColumnsNamesAndValuedRecordEachOnce) {
  int nExpressions = 0;
  STValeursArbre st(0);
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"Codes", L"Codes", 3));
  clEnum.m_tabTous.push_back(clValeursColonne(L"C1", L"NomClient", L"Nom", -1, L"NC"));
  clEnum.m_tabTous.push_back(clValeursCalculee(L"Rang", 8, 4, &nExpressions));
  st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
  ASSERT_EQ(st.clNoeud.nGetNumItemData(), 3u);
  ASSERT_NE(st.clNoeud.pclGetValuedRecord(), nullptr);

  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  // The source first, as the node kinds copy theirs.
  CValeursSource clSourceCopie(L"", 0);
  clSourceCopie.vxCopyContext(nullptr, &st.clSource, &clCopies, nullptr, 0);
  CValeursNoeud clCopie(L"", 0);
  clCopie.vxCopyContext(nullptr, &st.clNoeud, &clCopies, nullptr, 0);
  CValeursNoeud clSeconde(L"", 0);
  clSeconde.vxCopyContext(nullptr, &st.clNoeud, &clCopies, nullptr, 0);

  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&st.clNoeud, &p, nullptr));
  EXPECT_EQ(p, static_cast<void*>(&clCopie));  // the first copy stays the model's
  EXPECT_STREQ(clCopie.pszGetName(), L"REQ");
  ASSERT_EQ(clCopie.nGetNumItemData(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(clCopie.nGetColumnElement(i), st.clNoeud.nGetColumnElement(i)) << i;
    EXPECT_EQ(clCopie.nGetColumnOffset(i), st.clNoeud.nGetColumnOffset(i)) << i;
    EXPECT_NE(clCopie.pclGetNItemData(i), st.clNoeud.pclGetNItemData(i)) << i;
    EXPECT_EQ(clSeconde.pclGetNItemData(i), clCopie.pclGetNItemData(i)) << i;  // copied once
  }
  EXPECT_EQ(clCopie.nGetColumnElement(0), 2);
  EXPECT_EQ(clCopie.nGetValuedSize(), st.clNoeud.nGetValuedSize());
  EXPECT_EQ(clCopie.nGetColumnsSize(), st.clNoeud.nGetColumnsSize());
  EXPECT_EQ(clCopie.nGetTransferSize(), st.clNoeud.nGetTransferSize());
  // A shared column is the source copy's own item value, found by name.
  EXPECT_EQ(clCopie.pclGetNItemData(1), clSourceCopie.pclGetNItemData(0));
  EXPECT_EQ(clCopie.pclGetItemDataOfListQuery(L"nc"), clSourceCopie.pclGetNItemData(0));
  EXPECT_EQ(clCopie.vpclQuery_GetItemData(L"REQ", L"Rang", 1), clCopie.pclGetNItemData(2));
  EXPECT_EQ(clCopie.nGetNbListQuery(), 3u);
  EXPECT_EQ(clSeconde.nGetNbListQuery(), 3u);
  // The valued record: a copy of the same size, shared by both copies.
  CRecord* pclValeurs = clCopie.pclGetValuedRecord();
  ASSERT_NE(pclValeurs, nullptr);
  EXPECT_NE(pclValeurs, st.clNoeud.pclGetValuedRecord());
  EXPECT_EQ(pclValeurs->nGetDataSize(), st.clNoeud.pclGetValuedRecord()->nGetDataSize());
  EXPECT_EQ(clSeconde.pclGetValuedRecord(), pclValeurs);
  // The valued column computes through a copy of its expression, made
  // once by the expression's library.
  auto* piOriginale = static_cast<CFakeExpEvaluable*>(st.clNoeud.pclGetNItemData(2)->piGetCalculateItem());
  auto* piCopie = static_cast<CFakeExpEvaluable*>(clCopie.pclGetNItemData(2)->piGetCalculateItem());
  ASSERT_NE(piCopie, nullptr);
  EXPECT_NE(piCopie, piOriginale);
  EXPECT_EQ(piCopie->pclGetOriginal(), piOriginale);
  EXPECT_EQ(nExpressions, 2);
  ASSERT_TRUE(clCopies.bGetElement(static_cast<IExpEvaluable*>(piOriginale), &p, nullptr));
  EXPECT_EQ(p, static_cast<IExpEvaluable*>(piCopie));
  // The base node makes no copy of itself.
  EXPECT_EQ(st.clNoeud.vxpiCopyContext(&clCopies, nullptr, 0), nullptr);
  clSeconde._vTerminate();
  clCopie._vTerminate();
  clSourceCopie._vTerminate();
}

TEST(QueryNodeValues, ANodeAskedToRunAnSQLCommandRefusesIt) {
  CQuery clNoeud;
  EXPECT_EQ(stErreurDe([&] { clNoeud.vxExecuteSQLCommand(L"DELETE FROM T"); }).nCode, 72327u);
}

}  // namespace vj::test
