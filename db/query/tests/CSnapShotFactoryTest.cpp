// The description a view's factory builds from its source and item list:
// the order of the items (a composite key after its components), the
// routing zone, the keys every ordinary item becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemNameExtractor.h"
#include "db/query/CSnapShotFactory.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

// A data access whose records carry no routing.
class CAccesSansRoutage final : public CDataAccess {
 public:
  using CDataAccess::CDataAccess;
  void xInitRouting() override {}
  // Takes the description, laid out, and its item values; the test holds
  // a reference of its own.
  void Decrit(CTableDesc* pclDesc) {
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    SetTableDesc(pclDesc);
    xAddItemDatasToDataAccess(pclDesc);
    AddTMRef();
  }
};

// A source of A (text 4), B (number 4), Name (text 10), M (text memo) and
// Key2, a composite key of A and B.
struct CSourceFabrique {
  explicit CSourceFabrique(const wchar_t* pszNom = L"T1") : cl(pszNom, nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = pszNom;
    CItem* pclA = pclDesc->pclAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 4));
    CItem* pclB = pclDesc->pclAddItem(new CItem(L"B", 4, 4));
    pclDesc->pclAddItem(new CItem(L"Name", CItem::TYPE_TEXTE, 10));
    pclDesc->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
    auto* pclK = new CItem(L"Key2", CItem::TYPE_BINAIRE, 8);
    pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
    pclK->SetComponent(0, pclA, 0);
    pclK->SetComponent(1, pclB, 0);
    pclK->m_wTypeKL = 28;
    pclK->bCorrectSize();
    pclDesc->pclAddItem(pclK);
    cl.Decrit(pclDesc);
  }
  CAccesSansRoutage cl;
};

// A source of n number items c0, c1, ... (4 bytes each), the item at
// nDouble named "Dup" and the one at nDouble + 1 "DUP": two items of one
// compared form, the first of which answers for the name.
struct CSourceLarge {
  CSourceLarge(int n, int nDouble) : cl(L"T", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"T";
    for (int i = 0; i < n; ++i) {
      const std::wstring s = i == nDouble ? L"Dup" : i == nDouble + 1 ? L"DUP" : L"c" + std::to_wstring(i);
      pclDesc->pclAddItem(new CItem(s.c_str(), 4, 4));
    }
    cl.Decrit(pclDesc);
  }
  CAccesSansRoutage cl;
};

std::vector<std::wstring> tabNomsFabrique(const CTableDesc* pcl) {
  std::vector<std::wstring> tab;
  for (const CItem* pclItem : pcl->tabGetItems()) tab.push_back(pclItem->pszGetName());
  return tab;
}

// The factory's index of names opened to the test.
class CFabriqueIndex final : public CSnapShotFactory {
 public:
  using CIndex = CIndexNoms;
  using CSnapShotFactory::s_bItemsParLeurPlace;
  // The list of the last description, "*" expanded (a list of every item
  // by its place keeps none: the source's items' names).
  std::vector<std::wstring> tabGetNoms() const {
    return m_bParLeurPlace ? tabNomsFabrique(m_pclSource->pclGetTableDesc()) : m_tabNoms;
  }
  bool bGetParLeurPlace() const { return m_bParLeurPlace; }
  // Whether "*" takes the hidden items.
  void SetHiddenItems(bool b) { m_bCaches = b; }
  // The distinctness of their forms as the extraction found it.
  int eGetFormesNoms() const { return m_eFormesNoms; }
};

// A factory that searches every name of the list, whatever the list: the
// road the items' places stand for when they can.
class CFabriqueParNom final : public CSnapShotFactory {
 protected:
  void _vxAddItemsDst(u32 nOffset) override {
    const std::vector<std::wstring> tabNoms =
        m_bParLeurPlace ? tabNomsFabrique(m_pclSource->pclGetTableDesc()) : m_tabNoms;
    _xAddItemsSrcParNom(nOffset, m_pclSource->pclGetTableDesc(), m_pclSource->bMonoTable(), m_pclSource, tabNoms);
  }
};

// A source of the items named (number items of 4 bytes; "K" a composite
// key of the first two, "~x" the item x hidden), the alias, when given,
// standing for the first item (an alias of another item's name takes that
// name to the first item).
struct CSourceNoms {
  CSourceNoms(const std::vector<std::wstring>& tabNoms, const wchar_t* pszAlias) : cl(L"T", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"T";
    for (const std::wstring& s : tabNoms) {
      const bool bCache = !s.empty() && s[0] == L'~';
      auto* pclItem = new CItem((bCache ? s.substr(1) : s).c_str(), 4, 4);
      if (bCache) pclItem->m_nOptions |= CItem::kOPTION_CACHE;
      if (s == L"K") {
        pclItem->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
        pclItem->SetComponent(0, pclDesc->pclGetItem(0), 0);
        pclItem->SetComponent(1, pclDesc->pclGetItem(1), 0);
        pclItem->m_wTypeKL = 28;
        pclItem->bCorrectSize();
      }
      pclDesc->pclAddItem(pclItem);
    }
    if (pszAlias != nullptr) pclDesc->xSetAlias(tabNoms[0].c_str(), pszAlias);
    cl.Decrit(pclDesc);
  }
  CAccesSansRoutage cl;
};

// What a view's description holds item by item, components as places.
std::wstring sDescriptionVue(const CTableDesc* pcl) {
  std::wstring s;
  const std::vector<CItem*>& tab = pcl->tabGetItems();
  for (const CItem* pclItem : tab) {
    s += std::wstring(pclItem->m_sNom.sv()) + L" o" + std::to_wstring(pclItem->m_nOffset) + L" k" + std::to_wstring(pclItem->m_wCle) +
         L" b" + std::to_wstring(pclItem->m_bCle) + L" t" + std::to_wstring(pclItem->m_nTailleCle) + L" p" +
         std::to_wstring(pclItem->m_nIndicePhysique) + L" s" + std::to_wstring(pclItem->nGetTailleDisque()) + L" [";
    for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
      const CItem* pclComposante = pclItem->piGetComponent(i);
      const auto it = std::find(tab.begin(), tab.end(), pclComposante);
      s += it == tab.end() ? L"?" : std::to_wstring(it - tab.begin());
      s += L",";
    }
    s += L"]; ";
  }
  return s + L"size " + std::to_wstring(pcl->nGetDiskRecordSize());
}

// The item names of the extraction tables: sixteen and seventeen
// numbered names (the most a list's forms keep in place and one more), and
// three of different lengths.
struct STNomsDeCas {
  STNomsDeCas() {
    for (int i = 0; i < 17; ++i) (i < 16 ? tab16 : tab17).push_back(L"c" + std::to_wstring(i));
    tab17.insert(tab17.begin(), tab16.begin(), tab16.end());
  }
  std::vector<std::wstring> tab16, tab17;
  std::vector<std::wstring> tabABN = {L"A", L"B", L"Name"};
};

}  // namespace

// A list that names every item of the source in its order, each by its
// very name, takes the items by their places; every other list searches
// each name. Both give the description, or the error, the search of every
// name gives: names of one compared form (by case, by accents), a name in
// another case, another order, a part of the items, a name twice, a
// composite key, an alias, a hidden item, the length the places serve and
// one more, a form of the longest length kept in place and one longer.
TEST(SnapShotFactory, AListOfTheItemsInTheirOrderTakesThemByTheirPlacesAsTheSearchOfEachNameFindsThem) {
  const STNomsDeCas stNoms;
  const std::vector<std::wstring>& tab16 = stNoms.tab16;
  const std::vector<std::wstring>& tab17 = stNoms.tab17;
  const std::vector<std::wstring>& tabABN = stNoms.tabABN;
  const struct {
    std::vector<std::wstring> tabItems;
    const wchar_t* pszAlias;
    const wchar_t* pszListe;
    int eMode;
    bool bParPlaces;
  } tabCas[] = {
      {tabABN, nullptr, L"", 1, true},
      {tabABN, nullptr, L"*", 0, true},
      {tabABN, nullptr, L"A, B, Name", 1, true},
      {tabABN, nullptr, L"Name, A, B", 1, false},
      {tabABN, nullptr, L"a, B, Name", 1, false},
      {tabABN, nullptr, L"A, B", 1, false},
      {tabABN, nullptr, L"A, A, B", 1, false},
      {tabABN, nullptr, L"A, B, Name, Nothing", 1, false},
      {{L"Dup", L"DUP", L"x"}, nullptr, L"", 1, false},
      {{L"x", L"Dup", L"dup"}, nullptr, L"*", 0, false},
      {{L"\u00c9t\u00e9", L"ETE", L"y"}, nullptr, L"", 1, false},
      {{L"A", L"B", L"K"}, nullptr, L"", 1, false},
      {tabABN, L"Z", L"", 1, false},
      {tabABN, L"b", L"", 1, false},
      {{L"A", L"~H", L"B"}, nullptr, L"", 1, true},
      {{L"A", L"~H", L"B"}, nullptr, L"A, B", 1, false},
      {tab16, nullptr, L"", 1, true},
      {{L"A", std::wstring(63, L'l'), L"B"}, nullptr, L"", 1, true},
      {{L"A", std::wstring(64, L'l'), L"B"}, nullptr, L"", 1, false},
      {{std::wstring(64, L'l'), std::wstring(64, L'L')}, nullptr, L"", 1, false},
      {tab17, nullptr, L"", 1, false},
  };
  int nCas = 0;
  for (const auto& c : tabCas) {
    ++nCas;
    CSourceNoms stNouveau(c.tabItems, c.pszAlias);
    CSourceNoms stAncien(c.tabItems, c.pszAlias);
    CFabriqueIndex clNouveau;
    CFabriqueParNom clAncien;
    const CTableDesc* pclNouveau = nullptr;
    const CTableDesc* pclAncien = nullptr;
    const STErreurDe stNouveauErr =
        stErreurDe([&] { pclNouveau = clNouveau.xpclInitSSTableDesc(L"VUE", &stNouveau.cl, c.pszListe, c.eMode); });
    const STErreurDe stAncienErr =
        stErreurDe([&] { pclAncien = clAncien.xpclInitSSTableDesc(L"VUE", &stAncien.cl, c.pszListe, c.eMode); });
    ASSERT_EQ(stNouveauErr.bLevee, stAncienErr.bLevee) << nCas;
    EXPECT_EQ(stNouveauErr.nCode, stAncienErr.nCode) << nCas;
    if (stAncienErr.bLevee) {
      EXPECT_FALSE(c.bParPlaces) << nCas;
      continue;
    }
    ASSERT_NE(pclNouveau, nullptr) << nCas;
    ASSERT_NE(pclAncien, nullptr) << nCas;
    EXPECT_EQ(sDescriptionVue(pclNouveau), sDescriptionVue(pclAncien)) << nCas;
    EXPECT_EQ(CFabriqueIndex::s_bItemsParLeurPlace(*stNouveau.cl.pclGetTableDesc(), clNouveau.tabGetNoms()),
              c.bParPlaces)
        << nCas;
    EXPECT_EQ(CFabriqueIndex::s_bItemsParLeurPlace(*stNouveau.cl.pclGetTableDesc(), clNouveau.tabGetNoms(),
                                                   clNouveau.eGetFormesNoms()),
              c.bParPlaces)
        << nCas;
  }
}

// "" and "*" over a source whose every item the list would take by its
// place are checked on the items themselves, without the list of names:
// the description, or the error, and the distinctness the extraction of
// the same list spelled otherwise (" *", "'*'") gives, which makes the
// list; by case, by accents, a name of bad syntax at either end or in the
// middle, a hidden item with the hidden ones taken and left, a composite
// key, an alias, sixteen items and seventeen, the longest form kept and
// one longer, an item of an empty name.
TEST(SnapShotFactory, EveryItemByItsPlaceIsCheckedAsTheExtractionOfTheListChecksIt) {
  const STNomsDeCas stNoms;
  const std::vector<std::wstring>& tab16 = stNoms.tab16;
  const std::vector<std::wstring>& tab17 = stNoms.tab17;
  const std::vector<std::wstring>& tabABN = stNoms.tabABN;
  const struct {
    std::vector<std::wstring> tabItems;
    const wchar_t* pszAlias;
    bool bCaches;
    bool bParPlaces;
  } tabCas[] = {
      {tabABN, nullptr, true, true},
      {tabABN, nullptr, false, true},
      {{L"Dup", L"DUP", L"x"}, nullptr, true, false},
      {{L"\u00c9t\u00e9", L"ETE", L"y"}, nullptr, true, false},
      {{L"A", L"B ", L"C"}, nullptr, true, false},
      {{L" A", L"B"}, nullptr, true, false},
      {{L"A", L"B", L"C\t"}, nullptr, true, false},
      {{L"A", L"~H", L"B"}, nullptr, true, true},
      {{L"A", L"~H", L"B"}, nullptr, false, false},
      {{L"A", L"B", L"K"}, nullptr, true, false},
      {tabABN, L"Z", true, false},
      {tab16, nullptr, true, true},
      {tab17, nullptr, true, false},
      {{L"A", std::wstring(63, L'l'), L"B"}, nullptr, true, true},
      {{L"A", std::wstring(64, L'l'), L"B"}, nullptr, true, false},
      {{L"A", L"", L"B"}, nullptr, true, false},
  };
  int nCas = 0;
  for (const auto& c : tabCas) {
    for (const wchar_t* pszListe : {L"", L"*"}) {
      for (const wchar_t* pszAutre : {L" *", L"'*'"}) {
        ++nCas;
        CSourceNoms stPlaces(c.tabItems, c.pszAlias);
        CSourceNoms stListe(c.tabItems, c.pszAlias);
        CFabriqueIndex clPlaces;
        CFabriqueIndex clListe;
        clPlaces.SetHiddenItems(c.bCaches);
        clListe.SetHiddenItems(c.bCaches);
        const CTableDesc* pclPlaces = nullptr;
        const CTableDesc* pclListe = nullptr;
        const STErreurDe stPlacesErr =
            stErreurDe([&] { pclPlaces = clPlaces.xpclInitSSTableDesc(L"VUE", &stPlaces.cl, pszListe, 1); });
        const STErreurDe stListeErr =
            stErreurDe([&] { pclListe = clListe.xpclInitSSTableDesc(L"VUE", &stListe.cl, pszAutre, 1); });
        EXPECT_FALSE(clListe.bGetParLeurPlace()) << nCas;
        ASSERT_EQ(stPlacesErr.bLevee, stListeErr.bLevee) << nCas;
        EXPECT_EQ(stPlacesErr.nCode, stListeErr.nCode) << nCas;
        EXPECT_EQ(stPlacesErr.sMessage, stListeErr.sMessage) << nCas;
        EXPECT_EQ(clPlaces.bGetParLeurPlace(), c.bParPlaces && !stListeErr.bLevee) << nCas;
        if (stListeErr.bLevee) continue;
        ASSERT_NE(pclPlaces, nullptr) << nCas;
        ASSERT_NE(pclListe, nullptr) << nCas;
        EXPECT_EQ(sDescriptionVue(pclPlaces), sDescriptionVue(pclListe)) << nCas;
        EXPECT_EQ(tabNomsFabrique(pclPlaces), tabNomsFabrique(pclListe)) << nCas;
        EXPECT_EQ(clPlaces.eGetFormesNoms(), clListe.eGetFormesNoms()) << nCas;
      }
    }
  }
}

// A checked extraction from an access that makes each name's form once
// gives the names, or the error, the access's own search gives, and
// answers whether the forms were all distinct: by case, by accents, a name
// twice, the longest form kept and one longer, sixteen names and
// seventeen, a name of bad syntax, one the source lacks, a hidden one; the
// road serves one extraction alone.
TEST(SnapShotFactory, AnExtractionMakingEachFormOnceFindsTheNamesTheSearchFindsAndSeesThemDistinct) {
  const STNomsDeCas stNoms;
  const std::vector<std::wstring>& tab16 = stNoms.tab16;
  const std::vector<std::wstring>& tab17 = stNoms.tab17;
  const std::vector<std::wstring>& tabABN = stNoms.tabABN;
  const struct {
    std::vector<std::wstring> tabItems;
    const wchar_t* pszListe;
    bool bCaches;
    bool bDistincts;
  } tabCas[] = {
      {tabABN, L"", false, true},
      {tabABN, L"*", false, true},
      {tabABN, L"name, b", false, true},
      {tabABN, L"A, a", false, false},
      {tabABN, L"A, B, A", false, false},
      {{L"Dup", L"DUP", L"x"}, L"", false, false},
      {{L"\u00c9t\u00e9", L"ETE", L"y"}, L"*", false, false},
      {{L"A", std::wstring(63, L'l')}, L"", false, true},
      {{L"A", std::wstring(64, L'l')}, L"", false, false},
      {tab16, L"", false, true},
      {tab17, L"", false, false},
      {tabABN, L"A, ' B', Name", false, false},
      {tabABN, L"A, Nothing", false, false},
      {{L"A", L"~H", L"B"}, L"A, H", false, false},
      {{L"A", L"~H", L"B"}, L"A, H", true, true},
      {{L"A", L"~H", L"B"}, L"", false, true},
  };
  int nCas = 0;
  for (const auto& c : tabCas) {
    ++nCas;
    CSourceNoms st(c.tabItems, nullptr);
    std::vector<std::wstring> tabFormes, tabSearch;
    bool bDistincts = !c.bDistincts;
    CItemNameExtractor clFormes;
    clFormes.SetFormesDistinctes(&st.cl, &bDistincts);
    const STErreurDe stFormes =
        stErreurDe([&] { clFormes.xExtraction(&st.cl, c.pszListe, &tabFormes, true, false, false, c.bCaches); });
    CItemNameExtractor clSearch;
    const STErreurDe stSearch =
        stErreurDe([&] { clSearch.xExtraction(&st.cl, c.pszListe, &tabSearch, true, false, false, c.bCaches); });
    ASSERT_EQ(stFormes.bLevee, stSearch.bLevee) << nCas;
    EXPECT_EQ(stFormes.nCode, stSearch.nCode) << nCas;
    EXPECT_EQ(tabFormes, tabSearch) << nCas;
    EXPECT_EQ(bDistincts, c.bDistincts && !stSearch.bLevee) << nCas;
    // The next extraction takes the access's own search and answers nothing.
    bool bAvant = bDistincts;
    EXPECT_FALSE(stErreurDe([&] { clFormes.xExtraction(&st.cl, L"", &tabFormes, true, false, false, true); }).bLevee);
    EXPECT_EQ(bDistincts, bAvant) << nCas;
  }
}

// A join whose first source's items are taken by their places still names
// and aliases the second source's as the join does.
TEST(SnapShotFactory, AJoinOfPlainSourcesNamesTheSecondsItemsAfterItsSource) {
  CSourceNoms st1({L"A", L"B", L"Name"}, nullptr);
  CSourceNoms st2({L"A", L"B", L"Other"}, nullptr);
  CSnapShotFactoryJoin cl;
  const CTableDesc* pcl = nullptr;
  const STErreurDe st = stErreurDe([&] { pcl = cl.xpclInitJoinTableDesc(L"VUE", &st1.cl, &st2.cl, L"A", L"A"); });
  ASSERT_FALSE(st.bLevee) << st.nCode;
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(tabNomsFabrique(pcl), (std::vector<std::wstring>{L"A", L"B", L"Name", L"T_B", L"Other"}));
  EXPECT_EQ(pcl->pclGetItem(L"T_Name"), pcl->pclGetItem(L"Name"));
  EXPECT_EQ(pcl->pclGetItem(L"T_Other"), pcl->pclGetItem(L"Other"));
}

// The index that keeps its own forms (a description being built) answers
// every name as the description itself does, while the description grows
// between the searches, with and without the item of the last search
// taken in by its form, across the short list's length and past it into
// the table: names of one compared form by case and accents, names met
// again, names of no item.
TEST(SnapShotFactory, AnIndexOfItsOwnFormsAnswersAsTheGrowingDescription) {
  const std::vector<std::wstring> tabNoms = {L"Dup", L"DUP", L"\u00c9t\u00e9", L"ETE", L"ete", L"c1", L"C1", L"x"};
  for (const bool bPrend : {false, true}) {
    auto* pclDesc = new CTableDesc();
    pclDesc->AddRef();
    CFabriqueIndex::CIndex clIndex(pclDesc, true);
    for (int i = 0; i < 40; ++i) {
      // Every name searched before each add, then the add of a name of the
      // list (a form already held, or a new one) or of a new name.
      for (const std::wstring& s : tabNoms)
        ASSERT_EQ(clIndex.pclCherche(s.c_str()), pclDesc->pclGetItem(s.c_str())) << bPrend << " " << i;
      const std::wstring sNouveau = i < static_cast<int>(tabNoms.size()) ? tabNoms[static_cast<std::size_t>(i)]
                                                                          : L"n" + std::to_wstring(i);
      auto* pclItem = new CItem(sNouveau.c_str(), 4, 4);
      const bool bAbsent = clIndex.pclCherche(pclItem->pszGetName()) == nullptr;
      ASSERT_EQ(bAbsent, pclDesc->pclGetItem(sNouveau.c_str()) == nullptr) << bPrend << " " << i;
      pclDesc->pclAddItem(pclItem);
      if (bPrend && bAbsent) clIndex.Prend(pclItem);
      ASSERT_EQ(clIndex.pclCherche(sNouveau.c_str()), pclDesc->pclGetItem(sNouveau.c_str())) << bPrend << " " << i;
    }
    clIndex.Reset(nullptr);
    pclDesc->dwRelease();
  }
}

TEST(SnapShotFactory, ACompositeKeyComesAfterItsComponentsTheListDoesNotName) {
  CSourceFabrique st;
  CSnapShotFactory cl;
  const CTableDesc* pcl = cl.xpclInitSSTableDesc(L"VUE", &st.cl, L"Key2, Name", 1);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(tabNomsFabrique(pcl), (std::vector<std::wstring>{L"A", L"B", L"Name", L"Key2"}));
  const CItem* pclKey2 = pcl->pclGetItem(L"Key2");
  ASSERT_EQ(pclKey2->nGetNumComponents(), 2);
  EXPECT_EQ(pclKey2->piGetComponent(0), pcl->pclGetItem(L"A"));
  EXPECT_EQ(pclKey2->piGetComponent(1), pcl->pclGetItem(L"B"));
  EXPECT_EQ(pcl->m_sNomLogique, L"VUE");
}

TEST(SnapShotFactory, EveryItemOfTheSourceForAStarAndTheFirstAtOffsetZeroInMode1) {
  CSourceFabrique st;
  CSnapShotFactory cl;
  const CTableDesc* pcl = cl.xpclInitSSTableDesc(L"VUE", &st.cl, L"*", 1);
  EXPECT_EQ(tabNomsFabrique(pcl), (std::vector<std::wstring>{L"A", L"B", L"Name", L"M", L"Key2"}));
  EXPECT_EQ(pcl->pclGetItem(L"A")->m_nOffset, 0u);
  EXPECT_EQ(pcl->pclGetItem(L"B")->m_nOffset, 4u);
  EXPECT_EQ(pcl->pclGetItem(L"Name")->m_nOffset, 8u);
}

TEST(SnapShotFactory, AMemoStaysNoKeyAndEveryOtherPlainItemBecomesAnAscendingKeyWithDuplicates) {
  CSourceFabrique st;
  CSnapShotFactory cl;
  const CTableDesc* pcl = cl.xpclInitSSTableDesc(L"VUE", &st.cl, L"", 1);
  EXPECT_LT(pcl->pclGetItem(L"M")->m_wCle, 0x1000);
  for (const wchar_t* psz : {L"A", L"B", L"Name"}) {
    const u16 w = pcl->pclGetItem(psz)->m_wCle;
    EXPECT_EQ(w & (CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT | CItem::kCLE_UNIQUE),
              CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT)
        << std::string(psz, psz + wcslen(psz));
  }
}

TEST(SnapShotFactory, BadListsAreRefusedWithTheirErrors) {
  const struct {
    const wchar_t* pszListe;
    unsigned int nErreur;
  } tabCas[] = {{L"Nothing", 71905}, {L"*, Name", 72301}};
  for (const auto& c : tabCas) {
    CSourceFabrique st;
    CSnapShotFactory cl;
    EXPECT_EQ(stErreurDe([&] { (void)cl.xpclInitSSTableDesc(L"VUE", &st.cl, c.pszListe, 1); }).nCode, c.nErreur);
    EXPECT_EQ(cl.pclGetTableDesc(), nullptr);
  }
}

TEST(SnapShotFactory, AJoinKeepsTheFirstSourcesNamesAndNamesTheSecondsAfterItsSource) {
  CSourceFabrique st1(L"T1");
  CSourceFabrique st2(L"T2");
  CSnapShotFactoryJoin cl;
  const CTableDesc* pcl = nullptr;
  const STErreurDe st = stErreurDe([&] { pcl = cl.xpclInitJoinTableDesc(L"VUE", &st1.cl, &st2.cl, L"A", L"A"); });
  ASSERT_FALSE(st.bLevee) << st.nCode;
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(tabNomsFabrique(pcl), (std::vector<std::wstring>{L"A", L"B", L"Name", L"M", L"Key2", L"T2_B", L"T2_Name",
                                                             L"T2_M", L"T2_Key2"}));
  EXPECT_EQ(pcl->pclGetItem(L"T1_Name"), pcl->pclGetItem(L"Name"));
  EXPECT_EQ(pcl->pclGetItem(L"T2_Name")->m_sNom, L"T2_Name");
  EXPECT_TRUE(pcl->pclGetItem(L"T2_Name")->m_sGUID.empty());
  // The second join item is the first's.
  EXPECT_EQ(pcl->pclGetItem(L"T2_A"), pcl->pclGetItem(L"A"));
  EXPECT_EQ(pcl->pclGetItem(L"T2_B")->m_nOffset, pcl->pclGetItem(L"T2_Name")->m_nOffset - 4);
}

// Short sources are read through their description, long ones through
// the factory's index of compared forms: both answer as the description
// would, name by name (case ignored, the first of two items of one form,
// a name met again not added twice), and a list of thousands of names
// over as many items is laid out in order.
TEST(SnapShotFactory, ItemsAreFoundByNameAsTheSourceFindsThemOnBothSidesOfItsIndex) {
  for (const int n : {8, 16, 17, 40}) {
    CSourceLarge st(n, 3);
    CSnapShotFactory cl;
    const std::wstring sDernier = L"c" + std::to_wstring(n - 1);
    const std::wstring sListe = L"C" + std::to_wstring(n - 1) + L", dup, c0, " + sDernier + L", DUP, c2";
    const CTableDesc* pcl = cl.xpclInitSSTableDesc(L"VUE", &st.cl, sListe.c_str(), 1);
    ASSERT_NE(pcl, nullptr) << n;
    EXPECT_EQ(tabNomsFabrique(pcl), (std::vector<std::wstring>{sDernier, L"Dup", L"c0", L"c2"})) << n;
    u32 nOffset = 0;
    for (const CItem* pclItem : pcl->tabGetItems()) {
      EXPECT_EQ(pclItem->m_nOffset, nOffset) << n;
      nOffset += 4;
    }
  }
  const int nLarge = 3000;
  CSourceLarge st(nLarge, nLarge);
  CSnapShotFactory cl;
  std::wstring sListe;
  for (int i = nLarge - 1; i >= 0; --i) sListe += (i < nLarge - 1 ? L", c" : L"c") + std::to_wstring(i);
  const CTableDesc* pcl = cl.xpclInitSSTableDesc(L"VUE", &st.cl, sListe.c_str(), 1);
  ASSERT_EQ(pcl->tabGetItems().size(), static_cast<std::size_t>(nLarge));
  for (int i = 0; i < nLarge; ++i) {
    const CItem* pclItem = pcl->tabGetItems()[static_cast<std::size_t>(i)];
    ASSERT_EQ(pclItem->m_sNom, L"c" + std::to_wstring(nLarge - 1 - i));
    ASSERT_EQ(pclItem->m_nOffset, static_cast<u32>(4 * i));
  }
}

}  // namespace vj::test
