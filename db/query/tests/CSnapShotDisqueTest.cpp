// Views whose result is a data file (INTO): written straight into the file
// when nothing changes the rows after; filled in memory, copied by record
// number and reindexed with a limit read in another order; moved to the
// file when the memory of memory tables runs out, the fill going on there
// (DISTINCT included), a grouping view's groups with it; the file's
// description (flags, keys, "order_by"); the creation options of a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotQuery.h"
#include "db/query/tests/VueDisqueTest.h"
#include "db/table/CIndexMemory.h"
#include "db/table/CTableMemory.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/MachineCalculTest.h"

namespace vj::test {

namespace {

using Lignes = std::vector<std::pair<std::string, int>>;

class VuesDisque : public CVueDisqueTest {};

// The same with the string allocator that memo contents come from.
class VuesDisqueMemos : public STStrMemAllocInstalle, public CVueDisqueTest {
 protected:
  // A memory table of NOM (a 10-byte text key) and NOTE (a text memo).
  static CTableMemory* pclTableNotes(const wchar_t* pszNom) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = pszNom;
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    CItem* pcl = pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    pcl->m_bCle = true;
    pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pcl->m_nTailleCle = pcl->nGetTailleDisque();
    pcl->SetComponent(0, pcl, pcl->m_wCle);
    pclDesc->pclAddItem(new CItem(L"NOTE", CItem::TYPE_MEMO_TEXTE, 8));
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    auto* pclTable = new CTableMemory(pszNom, 3);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    return pclTable;
  }
  static std::string sNote(CDataAccess* pcl) {
    CAny cl;
    pcl->xpclGetItemData(L"NOTE")->vxGetValue(&cl, nullptr, -1, 0);
    if (cl.bEstNull() || cl.nGetTypeCode() != 19 || ChaineA(cl).pszGet() == nullptr) return "<none>";
    return ChaineA(cl).pszGet();
  }
};

}  // namespace

TEST_F(VuesDisque, WithoutAnItemTheViewPositionsChangesItsKeyAndSearchesOnItsSortItem) {
  Source({{"B", 2}, {"A", 1}, {"D", 4}, {"C", 3}});
  // Its result in a data file indexed on the sort item.
  CSnapShot* pcl = pclVue();
  Cree({{L"N", 1010}}, CSnapShot::kVUE_PAS_DE_THREAD);
  ASSERT_NE(pcl->pclGetSortItem(), nullptr);
  // Positioned by thousandths of the sort item's order.
  pcl->xHPositionne(nullptr, 1000, 1040, 0);
  EXPECT_FALSE(pcl->bGetHEnDehors());
  EXPECT_EQ(stLigne(), (std::pair<std::string, int>{"D", 4}));
  pcl->xHPositionne(L"", 0, 1040, 0);
  EXPECT_EQ(stLigne(), (std::pair<std::string, int>{"A", 1}));
  // The key change keeps the sort item the browse goes on with.
  pcl->xHChangeCle(nullptr, false, 0);
  EXPECT_EQ(pcl->pclGetLastItemData(), pcl->pclGetSortItem());
  EXPECT_NE(pcl->pclGetSortItem()->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS, 0);
  pcl->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  EXPECT_EQ(stLigne(), (std::pair<std::string, int>{"B", 2}));
  int nPosition = -1;
  pcl->xHPositionCourante(&nPosition, nullptr, 1040, 0);
  EXPECT_GT(nPosition, 0);
  EXPECT_LT(nPosition, 1000);
  // A search reads the record it finds, even without the read option.
  const int n = 3;
  pcl->xHRecherche(L"N", &n, sizeof n, 0x2, 0);
  EXPECT_TRUE(pcl->bGetHTrouve());
  EXPECT_EQ(stLigne(), (std::pair<std::string, int>{"C", 3}));
}

TEST_F(VuesDisque, AnIntoWithoutDistinctDuplicatesRemovalOrLimitWritesStraightIntoTheDataFile) {
  Source({{"C", 3}, {"A", 1}, {"B", 2}});
  CSnapShot* pcl = pclVue();
  Cree({{L"NOM", 1010}}, CSnapShot::kVUE_PAS_DE_THREAD);
  EXPECT_TRUE(pcl->_bViewOnDisk());
  // The memory table never held a row.
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 0);
  // The source is read on the sort item, the rows added in its order.
  EXPECT_EQ(tabFichier(), (Lignes{{"A", 1}, {"B", 2}, {"C", 3}}));
  // The sort item is the file's one key.
  CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc(m_clDossier.W(L"resultat.fic").c_str(), nullptr);
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_EQ(pclDesc->pclGetItem(L"NOM")->m_nIndiceCle, 0);
  EXPECT_EQ(pclDesc->pclGetItem(L"N")->m_nIndiceCle, -1);
  EXPECT_FALSE(pclDesc->pclGetItem(L"N")->m_bCle);
  // The view's flags 0x81800000 come back from the reopened file: huge
  // file, null values and repeatable read each have their bit in its
  // description block.
  EXPECT_EQ(pclDesc->nGetOptionWord() & 0xFF800000u, 0x81800000u);
  pclDesc->dwRelease();
  // Read in the view by the sort item.
  EXPECT_EQ(tabVueParTri(), (Lignes{{"A", 1}, {"B", 2}, {"C", 3}}));
}

TEST_F(VuesDisque, AnIntoWithALimitReadInAnotherOrderFillsInMemoryThenCopiesByRecordNumberAndReindexes) {
  Source({{"A", 4}, {"B", 9}, {"C", 1}, {"D", 7}, {"E", 5}});
  CSnapShot* pcl = pclVue();
  pcl->SetPartOption(1);
  pcl->SetPartNumber(2);
  Cree({{L"N", 1011}}, CSnapShot::kVUE_PAS_DE_THREAD);
  EXPECT_TRUE(pcl->_bViewOnDisk());
  // Filled in memory first (every row), the limit applied there.
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 5);
  // The source was read on N (C 1, A 4, E 5, D 7, B 9): the two kept
  // rows stay at their own numbers, the others are deleted holes.
  EXPECT_EQ(tabFichier(), (Lignes{{"D", 7}, {"B", 9}}));
  EXPECT_EQ(tabNumerosFichier(), (std::vector<i64>{4, 5}));
  // The file's index on the sort item holds them, read in the view's
  // order.
  EXPECT_EQ(tabVueParTri(), (Lignes{{"B", 9}, {"D", 7}}));
}

TEST_F(VuesDisque, MemoryRunningOutMidFillMovesTheRowsToDiskAndTheFillGoesOnDistinctIncluded) {
  Source({{"A", 1}, {"B", 2}, {"A", 1}, {"C", 3}, {"B", 2}, {"D", 4}, {"A", 1}});
  CSnapShot* pcl = pclVue();
  pcl->SetDistinctRecord(true);
  const u64 nAvant = CTableMemory::mg_nUsedMemory.load();
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  // Room for two rows of the view.
  CTableMemory::mg_nMaxUsedMemory = nAvant + 2 * m_pclTableMemoire->pclGetTableDesc()->nGetDiskRecordSize();
  Cree({}, CSnapShot::kVUE_PAS_DE_THREAD);
  CTableMemory::mg_nMaxUsedMemory = nLimite;
  EXPECT_TRUE(pcl->_bViewOnDisk());
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 2);
  EXPECT_EQ(tabFichier(), (Lignes{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}));
  // The memory the memory table counted is given back with it.
  ReleaseMemoire();
  EXPECT_EQ(CTableMemory::mg_nUsedMemory.load(), nAvant);
}

TEST_F(VuesDisque, MemoryRunningOutMidGroupingMovesTheGroupsToDiskAndTheirFoldsGoOnThere) {
  CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  Source({{"A", 1}, {"B", 2}, {"A", 1}, {"C", 3}, {"B", 2}, {"D", 4}, {"A", 1}, {"C", 3}});
  // The grouping view NOM, COUNT(*) of the source grouped by NOM, an INTO.
  auto* pclDesc = new CTableDesc();
  pclDesc->m_sNomLogique = L"resultat";
  pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
  pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclDesc->pclAddItem(new CItem(L"CNT", 5, 8));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  m_pclTableMemoire = new CTableMemory(L"resultat", 3);
  m_pclTableMemoire->_AddRefQBManager(0);
  m_pclTableMemoire->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  auto* pcl = CSnapShotQuery::pclCreateSnapShotQuery(L"resultat", m_pclTableMemoire, nullptr, m_pclContexte, 1, 0);
  m_pclVue.reset(pcl);
  pcl->SetSourceType(CTableMemory::kDATATYPE);
  pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
  pcl->SetFlag(CSnapShot::kF_VERS_DISQUE, true);
  pcl->vSetSourceDataAccess(m_pclSource);
  m_pclSource->AddTMRef();
  CFakeEnumInfoRubrique clColonnes;
  CFakeInfoRubrique clCompte(L"SOURCE", L"CNT", nullptr, 0);
  clCompte.m_eOperateur = CSnapShotQuery::kAGG_COUNT;
  clColonnes.m_tabOUT.emplace_back(L"SOURCE", L"NOM", nullptr, 0);
  clColonnes.m_tabOUT.emplace_back(L"SOURCE", L"CNT", nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
  clColonnes.m_tabOUT.back().m_pclAgregat = &clCompte;
  clColonnes.m_tabOUT.back().m_eOption = 1;
  clColonnes.m_tabGroupe.emplace_back(L"SOURCE", L"NOM", nullptr, 0);
  pcl->xInit(&clColonnes);
  const u64 nAvant = CTableMemory::mg_nUsedMemory.load();
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  // Room for two groups: the third one moves them to the data file.
  CTableMemory::mg_nMaxUsedMemory = nAvant + 2 * pclDesc->nGetDiskRecordSize();
  Cree({}, CSnapShot::kVUE_PAS_DE_THREAD);
  CTableMemory::mg_nMaxUsedMemory = nLimite;
  ASSERT_TRUE(pcl->_bViewOnDisk());
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 2);
  // Each group once, at its own number, counted over the whole source:
  // the folds made in memory and those made in the file.
  std::vector<std::pair<std::string, i64>> tab;
  const CTableDesc* pclFichier = pcl->pclGetTableDesc();
  const i64 llTous = pcl->pclGetTable()->xllHNbEnr(pcl, 0x08, 0);
  for (i64 i = 1; i <= llTous; ++i) {
    pcl->CTableAccess::xHLit(i, 0, 0, false);
    const CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    if (pcl->bGetHEnDehors() || pclRecord == nullptr || !pclRecord->bIsActive()) continue;
    const char* p = reinterpret_cast<const char*>((*pclRecord)[pclFichier->pclGetItem(L"NOM")->m_nOffset]);
    i64 n = 0;
    std::memcpy(&n, (*pclRecord)[pclFichier->pclGetItem(L"CNT")->m_nOffset], 8);
    tab.emplace_back(std::string(p, strnlen(p, 10)), n);
  }
  EXPECT_EQ(tab, (std::vector<std::pair<std::string, i64>>{{"A", 3}, {"B", 2}, {"C", 2}, {"D", 1}}));
  ReleaseMemoire();
  EXPECT_EQ(CTableMemory::mg_nUsedMemory.load(), nAvant);
}

TEST_F(VuesDisqueMemos, AnIntoFilledInMemoryCarriesItsMemosIntoTheDataFile) {
  m_pclTableSource = pclTableNotes(L"SOURCE");
  m_pclSource = CTableAccess::pclCreateTableAccess(L"SOURCE", m_pclTableSource, nullptr, m_pclContexte, 1, 0);
  m_pclSource->SetSourceType(CTableMemory::kDATATYPE);
  m_pclSource->xAddItemDatasToDataAccess(m_pclTableSource->pclGetTableDesc());
  m_pclSource->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  for (const char* psz : {"A", "B", "C"}) {
    m_pclSource->vxHRAZ(L"*", 0, nullptr);
    CAny clNom = AnyTexte(CXYString<char>(psz));
    const std::string s = std::string("note ") + psz;
    CAny clNote = AnyTexte(CXYString<char>(s.c_str()));
    m_pclSource->xpclGetItemData(L"NOM")->xSetValue(nullptr, &clNom, -1, 0);
    m_pclSource->xpclGetItemData(L"NOTE")->xSetValue(nullptr, &clNote, -1, 0);
    m_pclTableSource->xHAjoute(m_pclSource, 0);
  }
  // DISTINCT: filled in memory (counted), then copied by record number
  // into the file.
  m_pclTableMemoire = pclTableNotes(L"resultat");
  auto* pcl = CSnapShot::pclCreateSnapShot(L"resultat", m_pclTableMemoire, nullptr, m_pclContexte, 1, 0);
  m_pclVue.reset(pcl);
  pcl->SetSourceType(CTableMemory::kDATATYPE);
  pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
  pcl->SetFlag(CSnapShot::kF_VERS_DISQUE, true);
  pcl->vSetSourceDataAccess(m_pclSource);
  m_pclSource->AddTMRef();
  pcl->SetDistinctRecord(true);
  Cree({}, CSnapShot::kVUE_PAS_DE_THREAD);
  ASSERT_TRUE(pcl->_bViewOnDisk());
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 3);
  // Each row's memo is in the file's own memo file: read by the view and
  // by a new access on the file.
  std::vector<std::string> tabVue;
  for (i64 i = 1; i <= 3; ++i) {
    pcl->CTableAccess::xHLit(i, 0, 0, false);
    tabVue.push_back(sNote(pcl));
  }
  EXPECT_EQ(tabVue, (std::vector<std::string>{"note A", "note B", "note C"}));
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  CDataAccess* pclFichier = pclTM->xpclGetNewExternalDataAccess(m_clDossier.W(L"resultat.fic").c_str(), nullptr);
  std::vector<std::string> tabFichier;
  for (i64 i = 1; i <= 3; ++i) {
    pclFichier->vpclCastToTableAccess()->xHLit(i, 0, 0, false);
    tabFichier.push_back(sNote(pclFichier));
  }
  pclTM->CloseDataAccess(pclFichier);
  EXPECT_EQ(tabFichier, tabVue);
}

TEST_F(VuesDisque, ALimitOfAnIntoThatMovedToDiskMidFillIsAppliedInTheDataFile) {
  Source({{"A", 4}, {"B", 9}, {"C", 1}, {"D", 7}, {"E", 5}, {"F", 8}});
  CSnapShot* pcl = pclVue();
  pcl->SetPartOption(1);
  pcl->SetPartNumber(3);
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  // Room for the sort item's index and three rows.
  CTableMemory::mg_nMaxUsedMemory = CTableMemory::mg_nUsedMemory.load() +
                                    CIndexMemory::nSizeOf(0, CIndexMemory::kPAS_TABLE) +
                                    3 * m_pclTableMemoire->pclGetTableDesc()->nGetDiskRecordSize();
  Cree({{L"N", 1011}}, CSnapShot::kVUE_PAS_DE_THREAD);
  CTableMemory::mg_nMaxUsedMemory = nLimite;
  ASSERT_TRUE(pcl->_bViewOnDisk());
  EXPECT_LT(m_pclTableMemoire->llGetRecordCount(), 6);
  // The three greatest N, whatever table they were added to.
  std::vector<int> tabN;
  for (const auto& st : tabFichier()) tabN.push_back(st.second);
  std::sort(tabN.begin(), tabN.end());
  EXPECT_EQ(tabN, (std::vector<int>{7, 8, 9}));
}

TEST_F(VuesDisque, AnIntoWithNoMemoryLeftForItsSortIndexGoesToDiskBeforeItsFirstRow) {
  Source({{"B", 2}, {"A", 1}, {"C", 3}, {"D", 4}});
  CSnapShot* pcl = pclVue();
  pcl->SetPartOption(1);
  pcl->SetPartNumber(3);
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  CTableMemory::mg_nMaxUsedMemory = CTableMemory::mg_nUsedMemory.load();
  Cree({{L"N", 1011}}, CSnapShot::kVUE_PAS_DE_THREAD);
  CTableMemory::mg_nMaxUsedMemory = nLimite;
  ASSERT_TRUE(pcl->_bViewOnDisk());
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 0);
  EXPECT_EQ(tabVueParTri(), (Lignes{{"D", 4}, {"C", 3}, {"B", 2}}));
}

TEST_F(VuesDisque, TwoSortItemsWithoutAComposedKeyAddAKeyItemOrderByToTheDataFile) {
  for (const bool bPris : {false, true}) {
    SCOPED_TRACE(bPris);
    m_bItemOrderBy = bPris;
    Source({{"B", 1}, {"A", 2}, {"A", 1}});
    CSnapShot* pcl = pclVue();
    Cree({{L"NOM", 1010}, {L"N", 1011}}, CSnapShot::kVUE_PAS_DE_THREAD);
    ASSERT_TRUE(pcl->_bViewOnDisk());
    const wchar_t* pszCle = bPris ? L"order_by_1" : L"order_by";
    const CTableDesc* pclVueDesc = pcl->pclGetTableDesc();
    // The view's description carries the data file's flags.
    EXPECT_EQ(pclVueDesc->nGetOptionWord() & 0xFF800000u, 0x81800000u);
    CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc(m_clDossier.W(L"resultat.fic").c_str(), nullptr);
    ASSERT_NE(pclDesc, nullptr);
    // Reopened as a plain file: the flags the file keeps (huge, nulls).
    EXPECT_TRUE(pclDesc->m_bHuge);
    EXPECT_TRUE(pclDesc->m_bNull);
    const CItem* pclCle = pclDesc->pclGetItem(pszCle);
    ASSERT_NE(pclCle, nullptr);
    EXPECT_TRUE(pclCle->bComposedKey());
    EXPECT_EQ(pclCle->nGetNumComponents(), 2);
    EXPECT_EQ(pclCle->m_nIndiceCle, 0);
    EXPECT_EQ(pclDesc->pclGetItem(L"NOM")->m_nIndiceCle, -1);
    EXPECT_EQ(pclDesc->pclGetItem(L"N")->m_nIndiceCle, -1);
    EXPECT_EQ(pclDesc->nGetNumKeys(), 1);
    pclDesc->dwRelease();
    EXPECT_EQ(tabVueParTri(), (Lignes{{"A", 2}, {"A", 1}, {"B", 1}}));
    Recommence();
  }
}

TEST_F(VuesDisque, TheDescriptionOfTheDataFileKeepsTheKeyIndexesFromZeroAndPlainIntegersForIdentifiers) {
  Source({{"A", 1}});
  CSnapShot* pcl = pclVue();
  pcl->SetSortItem(pcl->pclGetItemData(L"N"));
  CTableDesc* pclDesc = pcl->__xCreateTableDescForInto(m_pclContexte, L"resultat");
  ASSERT_EQ(pclDesc->nGetNumItems(), 2);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"resultat");
  EXPECT_EQ(pclDesc->m_eTypeDonnees, 1);
  EXPECT_EQ(pclDesc->m_eSousType, -1);
  EXPECT_EQ(pclDesc->nGetOptionWord() & 0xFF800000u, 0x81800000u);
  const CItem* pclNom = pclDesc->pclGetItem(L"NOM");
  const CItem* pclN = pclDesc->pclGetItem(L"N");
  EXPECT_EQ(pclNom->m_nOffset, 0u);
  EXPECT_EQ(pclN->m_nOffset, 10u);
  EXPECT_EQ(pclNom->m_nIndiceCle, -1);
  EXPECT_EQ(pclN->m_nIndiceCle, 0);
  EXPECT_EQ(pclN->m_wCle & 0xE000, 0x2000);
  EXPECT_EQ(pclDesc->nGetDiskRecordSize(), 14u);
  pclDesc->dwRelease();
}

TEST_F(VuesDisque, AViewExecutedTwiceWithAccumulationDoublesItsRowsAndADeferredOneHoldsNoneUntilExecuted) {
  Source({{"A", 1}, {"B", 2}});
  CSnapShot* pcl = pclVue();
  Cree({}, CSnapShot::kVUE_PAS_DE_THREAD | CSnapShot::kVUE_CUMUL);
  Sans([&] { pcl->xHExecuteVue(L""); });
  EXPECT_EQ(tabFichier().size(), 4u);
  // Without the option the second execution replaces the rows.
  Cree({}, CSnapShot::kVUE_PAS_DE_THREAD);
  Sans([&] { pcl->xHExecuteVue(L""); });
  EXPECT_EQ(tabFichier(), (Lignes{{"A", 1}, {"B", 2}}));
  // A new view created deferred.
  Recommence();
  Source({{"A", 1}, {"B", 2}});
  pcl = pclVue();
  Sans([&] {
    pcl->xHCreeVue(std::vector<_stITEMNAMEORDERED>{}, L"", CSnapShot::kVUE_PAS_DE_THREAD | CSnapShot::kVUE_DIFFEREE,
                   64);
  });
  EXPECT_FALSE(pcl->_bViewOnDisk());
  EXPECT_EQ(m_pclTableMemoire->llGetRecordCount(), 0);
  EXPECT_EQ(pcl->nGetCreateParameter(), 64u);
  Sans([&] { pcl->xHExecuteVue(L""); });
  EXPECT_EQ(tabFichier().size(), 2u);
  // Duplicates removed need a sort item.
  EXPECT_EQ(
      nErreurDe([&] { pcl->xHCreeVue(std::vector<_stITEMNAMEORDERED>{}, L"", CSnapShot::kVUE_SANS_DOUBLONS, 0); }),
      71907u);
}

}  // namespace vj::test
