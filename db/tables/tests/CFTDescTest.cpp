/*
 * Checks full-text index descriptions: setting their parameters, turning these into filter
 * records, resolving item names, comparing, cloning, copying and reading them through an
 * interface. Some tests work on a bare CFTDesc, others on one held by a small CTableDesc built by
 * TableFT. Settings made by the program go through setters that take an optional error object,
 * while xAddFilter puts records in directly, as when they come from the analysis. Item names and
 * list texts stay pending until xBuildTabItems or xCompleteDescription turns them into physical
 * indices or binaries, so the order of calls matters in what follows.
 */
#include "db/tables/CFTDesc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/tables/CTableDesc.h"
#include "db/fulltext/CFTFilterConvertParam.h"
#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// A table description of the items named, its full-text indexes added by
// the tests; one reference held, given back at the end.
class TableFT {
 public:
  // The items get physical indices in the order of the names, from 0: {A, B} gives A = 0 and B =
  // 1. The expected index arrays in the tests depend on this.
  explicit TableFT(std::initializer_list<const wchar_t*> tabNoms) : m_pcl(new CTableDesc()) {
    m_pcl->dwAddRef();
    m_pcl->m_sNomLogique = L"T";
    for (const wchar_t* psz : tabNoms) m_pcl->pclAddItem(new CItem(psz, CItem::TYPE_TEXTE, 20));
    m_pcl->ReComputeRecordSize();
  }
  ~TableFT() { m_pcl->dwRelease(); }
  TableFT(const TableFT&) = delete;
  TableFT& operator=(const TableFT&) = delete;
  CTableDesc* operator->() const { return m_pcl; }
  CTableDesc* pcl() const { return m_pcl; }
  // An index of the items given (their physical indices), held by the
  // table.
  CFTDesc* pclIndex(const wchar_t* pszNom, std::vector<u32> tabItems) {
    // The table holds the new index, so tests use the returned pointer without deleting it.
    auto* pclFT = new CFTDesc(pszNom, 1);
    pclFT->m_tabItems = std::move(tabItems);
    m_pcl->AddFTIndex(pclFT);
    return pclFT;
  }

 private:
  CTableDesc* m_pcl;
};

// Builds a filter's binary with the converter of its kind, so a test can start from readable words
// instead of hand-written bytes.
std::vector<u8> Binaire(u32 nGenre, const wchar_t* pszTexte) {
  std::vector<u8> tab;
  spclCreeFTFilterConvertParam(nGenre, 0)->xStringToBinaryParam(pszTexte, &tab, false, false);
  return tab;
}

// The same settings are made in two orders and must give identical binaries. This holds because
// the list is converted at completion, once the flags are final; converting it inside SetStopWord
// would use the flags in force at that moment.
TEST(TexteIntegralDescription, ListsTypedBeforeTheirFlagsTakeTheFlagsTheIndexEndsWith) {
  CFTDesc clAvant;
  clAvant.SetStopWord(nullptr, nullptr, L"Le La");
  clAvant.SetCaseSensitive(nullptr, nullptr, false);
  clAvant.SetMinimalLength(nullptr, nullptr, 1);
  CFTDesc clApres;
  clApres.SetCaseSensitive(nullptr, nullptr, false);
  clApres.SetMinimalLength(nullptr, nullptr, 1);
  clApres.SetStopWord(nullptr, nullptr, L"Le La");
  // Until the completion the list is the text as typed, and no filter.
  EXPECT_EQ(clAvant.GetStopWord(nullptr, nullptr), L"Le La");
  EXPECT_EQ(clAvant.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS), nullptr);
  clAvant.xCompleteDescription(nullptr);
  clApres.xCompleteDescription(nullptr);
  ASSERT_NE(clAvant.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS), nullptr);
  EXPECT_EQ(clAvant.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS)->tabParametres,
            clApres.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS)->tabParametres);
  // Case-sensitive, the same words give another binary.
  CFTDesc clSensible;
  clSensible.SetStopWord(nullptr, nullptr, L"Le La");
  clSensible.xCompleteDescription(nullptr);
  EXPECT_NE(clSensible.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS)->tabParametres,
            clAvant.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS)->tabParametres);
  // An empty text removes the filter.
  clAvant.SetStopWord(nullptr, nullptr, L"");
  EXPECT_EQ(clAvant.pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS), nullptr);
}

TEST(TexteIntegralDescription, ListsReadFromTheirBinaries) {
  // From the analysis: no text, the binary of kind 5, its words sorted.
  CFTDesc cl(L"FT", 1);
  cl.xAddFilter({CFTDesc::kFILTRE_ARRETS, 0, Binaire(CFTDesc::kFILTRE_ARRETS, L"zebre alpha mot")}, L"T");
  // Read back, the words are joined by tabs whatever separated them when typed: "zebre alpha mot"
  // returns as alpha, mot, zebre.
  EXPECT_EQ(cl.GetStopWord(nullptr, nullptr), L"alpha\tmot\tzebre");
  // Filled beforehand, so that an empty result proves the call clears its output when there is no
  // synonym filter.
  std::wstring s = L"reste";
  cl.xGetSynonyme(&s);
  EXPECT_EQ(s, L"");
  // A synonym binary of less than 8 bytes cannot be read.
  cl.xAddFilter({CFTDesc::kFILTRE_SYNONYMES, 0, {1, 2, 3}}, L"T");
  _CXErrorModule7 clErreur;
  // The same failure is met in two ways: GetSynonym returns an empty text and leaves the code in
  // the error object, while xGetSynonyme raises it for nErreurDe to catch.
  EXPECT_EQ(cl.GetSynonym(nullptr, &clErreur), L"");
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 73511u);
  EXPECT_EQ(test::nErreurDe([&] { cl.xGetSynonyme(&s); }), 73511u);
}

TEST(TexteIntegralDescription, ItemsNamedByTheProgramAreResolvedInTheTable) {
  TableFT clTable({L"A", L"B"});
  CFTDesc cl(L"FT", 1);
  cl.SetItems(nullptr, nullptr, L"B+A");
  cl.xCheckDescription();
  cl.xBuildTabItems(clTable.pcl());
  // B is item 1 and A is item 0, so "B+A" gives {1, 0}: the order typed is kept, not the table's.
  EXPECT_EQ(cl.m_tabItems, std::vector<u32>({1, 0}));
  // Once resolved, the names are no longer held as text; the indices stand for them.
  EXPECT_EQ(cl.GetItems(nullptr, nullptr), L"");
  CFTDesc clInconnu(L"FT", 1);
  clInconnu.SetItems(nullptr, nullptr, L"A+ZZ");
  // The whole error is kept here, not just its code, because the message must name the item that
  // was not found.
  const test::STErreurDe st = test::stErreurDe([&] { clInconnu.xBuildTabItems(clTable.pcl()); });
  EXPECT_EQ(st.nCode, 73503u);
  EXPECT_NE(st.sMessage.find(L"ZZ"), std::wstring::npos) << st.sMessage;
  // Neither items nor names: 73502.
  EXPECT_EQ(test::nErreurDe([] { CFTDesc(L"FT", 1).xCheckDescription(); }), 73502u);
}

TEST(TexteIntegralDescription, AStemmingLanguageWithoutStemmerIsToldAndChangesNothing) {
  CFTDesc cl(L"FT", 1);
  _CXErrorModule7 clErreur;
  cl.SetStemming(nullptr, &clErreur, 12);
  EXPECT_EQ(clErreur.nNumErrorId(), 0u);
  // 12 was accepted above, so it must survive each of these refusals. A new error object per value
  // keeps the expected count at exactly one.
  for (const int n : {8, 32, -1, 1}) {
    _CXErrorModule7 clRefus;
    cl.SetStemming(nullptr, &clRefus, n);
    ASSERT_EQ(clRefus.nNumErrorId(), 1u) << n;
    EXPECT_EQ(clRefus.nGetErrorId(0), 7795u) << n;
    EXPECT_EQ(cl.GetStemming(nullptr, nullptr), 12) << n;
  }
  // Zero turns stemming off by removing the filter record, rather than storing a record of value
  // 0.
  cl.SetStemming(nullptr, &clErreur, 0);
  EXPECT_EQ(cl.pclGetFilterInfo(CFTDesc::kFILTRE_RACINES), nullptr);
}

TEST(TexteIntegralDescription, TheTokenizerVersionIsARecordOfKindEight) {
  CFTDesc cl(L"FT", 1);
  // With no record present the version reads as 1.
  EXPECT_EQ(cl.GetTokenizerVersion(nullptr, nullptr), 1u);
  cl.SetTokenizerVersion(nullptr, nullptr, 2);
  ASSERT_NE(cl.pclGetFilterInfo(CFTDesc::kFILTRE_VERSION), nullptr);
  EXPECT_EQ(cl.pclGetFilterInfo(CFTDesc::kFILTRE_VERSION)->nValeur, 2u);
  _CXErrorModule7 clErreur;
  cl.SetTokenizerVersion(nullptr, &clErreur, 3);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72302u);
  EXPECT_EQ(cl.GetTokenizerVersion(nullptr, nullptr), 2u);
  // Going back to version 1 leaves one record in place: the setter neither adds a second one nor
  // drops the first.
  cl.SetTokenizerVersion(nullptr, nullptr, 1);
  EXPECT_EQ(cl.nGetFilterCount(), 1);
  EXPECT_EQ(cl.GetTokenizerVersion(nullptr, nullptr), 1u);
  // The record alone, as the analysis gives it: the engine reads it too.
  CFTDesc clAnalyse(L"FT", 2);
  clAnalyse.xAddFilter({CFTDesc::kFILTRE_VERSION, 2, {}}, L"T");
  EXPECT_EQ(clAnalyse.nGetVersionTokenizer(), 2u);
  EXPECT_EQ(clAnalyse.GetTokenizerVersion(nullptr, nullptr), 2u);
}

TEST(TexteIntegralDescription, ComparisonsOfItemsAndFilters) {
  TableFT clTable({L"Titre", L"R\u00e9sum\u00e9", L"Note"});
  CFTDesc* pclA = clTable.pclIndex(L"FA", {0, 1});
  CFTDesc* pclB = clTable.pclIndex(L"FB", {1, 0});
  CFTDesc* pclC = clTable.pclIndex(L"FC", {0, 2});
  // Names match whatever their case and accents, "resume" finding the accented item. The names
  // must cover the index's items exactly: a part of them, or one wrong name, is refused.
  EXPECT_TRUE(pclA->bHasItem({L"TITRE", L"resume"}));
  EXPECT_FALSE(pclA->bHasItem({L"TITRE"}));
  EXPECT_FALSE(pclA->bHasItem({L"TITRE", L"NOTE"}));
  pclA->xAddFilter({CFTDesc::kFILTRE_LONGUEUR, 3, {}}, L"T");
  pclB->xAddFilter({CFTDesc::kFILTRE_LONGUEUR, 4, {}}, L"T");
  // Without flag 0x8 the filters do not count.
  EXPECT_TRUE(pclA->bHasSameDescriptionAs(*pclB, 0, nullptr));
  EXPECT_FALSE(pclA->bHasSameDescriptionAs(*pclB, CFTDesc::kSAME_FILTRES, nullptr));
  _CXErrorModule7 clFiltres;
  // Asked again with an error object, the comparison tells why it failed: 5764 for differing
  // filters here, 5763 for differing items below. A null object just gives the answer.
  EXPECT_FALSE(pclA->bHasSameDescriptionAs(*pclB, CFTDesc::kSAME_FILTRES, &clFiltres));
  ASSERT_EQ(clFiltres.nNumErrorId(), 1u);
  EXPECT_EQ(clFiltres.nGetErrorId(0), 5764u);
  _CXErrorModule7 clItems;
  EXPECT_FALSE(pclA->bHasSameDescriptionAs(*pclC, 0, &clItems));
  ASSERT_EQ(clItems.nNumErrorId(), 1u);
  EXPECT_EQ(clItems.nGetErrorId(0), 5763u);
  // Makes the two length filters equal, 3 and 3, to show that their value was the sole difference.
  pclB->m_tabFiltres.front().nValeur = 3;
  EXPECT_TRUE(pclA->bHasSameDescriptionAs(*pclB, CFTDesc::kSAME_FILTRES, nullptr));
}

TEST(TexteIntegralDescription, AnIndexFollowsItsItemsIntoAnotherDescriptionAndOutOfItsOwn) {
  TableFT clTable({L"A", L"B", L"C"});
  CFTDesc* pcl = clTable.pclIndex(L"FT", {2, 0});
  pcl->xAddFilter({CFTDesc::kFILTRE_CASSE, 0, {}}, L"T");
  TableFT clAutre({L"C", L"X", L"A"});
  // Indices are translated by item name: {2, 0} means C then A, which stand at 0 and 2 in the
  // other table, hence {0, 2}. Keeping the numbers would have indexed A and C the wrong way round.
  CFTDesc* pclClone = pcl->xpclGetClone(clAutre.pcl());
  EXPECT_EQ(pclClone->m_tabItems, std::vector<u32>({0, 2}));
  EXPECT_EQ(pclClone->m_sNom, L"FT");
  EXPECT_NE(pclClone->pclGetFilterInfo(CFTDesc::kFILTRE_CASSE), nullptr);
  // The clone is not attached to the table it was made for, so the test must delete it itself.
  EXPECT_EQ(pclClone->pclGetHolder(), nullptr);
  delete pclClone;
  // An item deleted leaves the indexes, the items after it move down, and
  // an index left without items leaves the description.
  clTable.pclIndex(L"FB", {1});
  // Dropping B, item 1, empties FB, which goes away. FT held {2, 0}; C moves from 2 to 1 and A
  // stays at 0, leaving {1, 0}.
  ASSERT_TRUE(clTable->vbAlterDropItem(L"B", false, nullptr));
  ASSERT_EQ(clTable->nGetNumFTIndex(), 1);
  EXPECT_EQ(clTable->pclGetFTIndex(0), pcl);
  EXPECT_EQ(pcl->m_tabItems, std::vector<u32>({1, 0}));
  EXPECT_TRUE(pcl->bRemoveItem(0));
  EXPECT_EQ(pcl->m_tabItems, std::vector<u32>({0}));
  EXPECT_FALSE(pcl->bRemoveItem(1));
}

TEST(TexteIntegralDescription, ACopyForAnotherContextTakesEveryIndexOnce) {
  TableFT clTable({L"A", L"B"});
  CFTDesc* pcl = clTable.pclIndex(L"FT", {1, 0});
  pcl->xAddFilter({CFTDesc::kFILTRE_LONGUEUR, 2, {}}, L"T");
  pcl->SetStopWord(nullptr, nullptr, L"le");
  // Maps each original to its copy, so that an object reached twice is copied once. Keys are
  // compared and hashed as pointers, and both functions are set before the first copy uses the
  // table.
  CHashTableBounce clCopies{0};
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CTableDesc* pclCopieTable = clTable->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopieTable, nullptr);
  // Takes the reference that dwRelease gives back at the end.
  pclCopieTable->dwAddRef();
  ASSERT_EQ(pclCopieTable->nGetNumFTIndex(), 1);
  CFTDesc* pclCopie = pclCopieTable->pclGetFTIndex(0);
  EXPECT_NE(pclCopie, pcl);
  EXPECT_EQ(pclCopie->pclGetHolder(), pclCopieTable);
  EXPECT_TRUE(pclCopie->bHasSameDescriptionAs(*pcl, CFTDesc::kSAME_FILTRES, nullptr));
  // The list was never completed, so it exists as typed text without a filter record. The
  // comparison of filters above cannot see it, hence this check of its own.
  EXPECT_EQ(pclCopie->GetStopWord(nullptr, nullptr), L"le");
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(pcl, &p, nullptr));
  EXPECT_EQ(p, pclCopie);
  // An array whose description is copied already takes that copy.
  std::vector<CFTDesc*> tab;
  CFTDesc::xCopyArrayCFTDesc(nullptr, &tab, {pcl}, &clCopies, nullptr, 0, false);
  EXPECT_EQ(tab, std::vector<CFTDesc*>({pclCopie}));
  pclCopieTable->dwRelease();
}

TEST(TexteIntegralDescription, TheInterfaceOfOtherLibraries) {
  // Declared first, the allocator and its installation are destroyed last, after the table and the
  // binary used below.
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  TableFT clTable({L"A", L"B"});
  CFTDesc* pcl = clTable.pclIndex(L"FT", {1});
  pcl->xAddFilter({CFTDesc::kFILTRE_CASSE, 0, {}}, L"T");
  pcl->xAddFilter({CFTDesc::kFILTRE_ARRETS, 0, {7, 8}}, L"T");
  EXPECT_EQ(clTable->piGetFTDescription(1), nullptr);
  IQBFTDescription* pi = clTable->piGetFTDescription(0);
  ASSERT_EQ(pi, static_cast<IQBFTDescription*>(pcl));
  EXPECT_EQ(pi->nGetVersion(), 2);
  EXPECT_EQ(pi->nGetCompatSince(), 2);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  EXPECT_STREQ(pi->vpszGetName(), L"FT");
  EXPECT_EQ(pi->vnGetNbItem(), 1);
  EXPECT_EQ(pi->vnGetNbFilter(), 2);
  unsigned int nCurseur = 0;
  std::vector<unsigned int> tabGenres;
  eFTFILTER eGenre{};
  // The option and the text start with values other than those expected, so the checks in the loop
  // show that the call writes them.
  unsigned int nOption = 1;
  const wchar_t* pszTexte = L"x";
  CKLBIN clBinaire;
  while (pi->vbParseFilter(&nCurseur, &eGenre, &nOption, &pszTexte, clBinaire)) {
    tabGenres.push_back(eGenre);
    EXPECT_EQ(pszTexte, nullptr);
    EXPECT_EQ(nOption, 0u);
  }
  // The cursor starts at 0 and moves on by one filter a call, ending at 2 when the call returns
  // false. The binary still holds the last filter's two bytes.
  EXPECT_EQ(tabGenres, std::vector<unsigned int>({0, 5}));
  EXPECT_EQ(clBinaire.nGetTaille(), 2);
  EXPECT_EQ(nCurseur, 2u);
  // The item's face carries one external reference for the caller.
  CItem* pclItem = clTable->tabGetItems()[1];
  // ExternalAddRef returns the count after adding, so subtracting 1 gives the count before; the
  // release then restores it.
  const u32 nAvant = pclItem->ExternalAddRef() - 1;
  pclItem->nExternalRelease();
  // The argument is a position in the index, not in the table: position 0 leads to item 1, B.
  // Position 1 is past the end and gives null.
  IQBItemDescription* piItem = pi->vpiGetItem(0);
  EXPECT_EQ(piItem, static_cast<IQBItemDescription*>(pclItem));
  EXPECT_EQ(pclItem->nExternalRelease(), nAvant);
  EXPECT_EQ(pi->vpiGetItem(1), nullptr);
  // The interface held the table description, which its release gives back.
  EXPECT_EQ(pi->vExternalRelease(), 0u);
}

}  // namespace
}  // namespace vj
