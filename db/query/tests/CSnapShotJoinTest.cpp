// Joined and merged views of two sources: a join pairs equal join values,
// the four fusions keep the records of one or both sources by whether
// their value occurs in the other, each record names its source and
// routes back to it, and a row written back reaches its own source (also
// through a view). The merge checks: an unknown operation, a join of a
// view with itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/module/CXErrorModule7.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShotFactory.h"
#include "db/query/CSnapShotJoin.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CHashTableBounce.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/MachineCalculTest.h"

namespace vj::test {

namespace {

// A memory table: NOM a 10-byte text, N a 4-byte integer key with
// duplicates.
struct STSource {
  // Holds the reference taken by _AddRefQBManager(0) in Source; TearDown gives it back once the
  // access is released.
  CTableMemory* pclTable = nullptr;
  CTableAccess* pclAcces = nullptr;  // one table-manager reference (the test's)
};

// The N of a record without value.
constexpr int kNUL = INT32_MIN;

// Builds up to two sources with Source, then one view over them with pclFusion or pclJointure. The
// view lands in m_pclVue and its table in m_pclTableVue, and the readers N, Nom, tabN and
// tabSources look at that table, so they need a view built first. There is one view slot: a second
// view in the same test needs a TearDown and a reset of the members before it.
class VuesFusionnees : public ::testing::Test {
 protected:
  // Releases in reverse order of use: the view, the reference on its table, then each source's
  // access before its table. It leaves m_pclTableVue and m_tabSources as they were, so a test that
  // calls it by hand must null the one and clear the other, or the next call would release the
  // same objects again.
  void TearDown() override {
    m_pclVue.reset();
    if (m_pclTableVue != nullptr) m_pclTableVue->dwReleaseQBManager(0);
    for (STSource& st : m_tabSources) {
      if (st.pclAcces != nullptr) st.pclAcces->dwTMRelease();
      st.pclTable->dwReleaseQBManager(0);
    }
  }
  // Builds a source with one record per value of tabN, in list order. The names run a, b, c, so
  // {3, 1, 2} gives record 1 = a/3, record 2 = b/1, record 3 = c/2, and a name tells which record
  // a view row came from. The result is a reference into m_tabSources: callers reserve(2) first,
  // since a reallocation at the second push_back would leave the first reference dangling.
  STSource& Source(const wchar_t* pszNom, const std::vector<int>& tabN) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = pszNom;
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    CItem* pclN = pclDesc->pclAddItem(new CItem(L"N", 4, 4));
    pclN->m_bCle = true;
    // Duplicates are part of the key because several tests repeat a value within one source, for
    // example {1, 1, 1}.
    pclN->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclN->m_nTailleCle = 4;
    pclN->SetComponent(0, pclN, pclN->m_wCle);
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    // A source given a null N supports nulls.
    if (std::find(tabN.begin(), tabN.end(), kNUL) != tabN.end()) pclDesc->bSetNullSupported(true, nullptr);
    STSource st;
    st.pclTable = new CTableMemory(pszNom, 3);
    st.pclTable->_AddRefQBManager(0);
    st.pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    st.pclAcces = CTableAccess::pclCreateTableAccess(pszNom, st.pclTable, nullptr, nullptr, 1, 0);
    st.pclAcces->SetSourceType(CTableMemory::kDATATYPE);
    st.pclAcces->xAddItemDatasToDataAccess(st.pclTable->pclGetTableDesc());
    st.pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    // Balanced by dwTMRelease in TearDown.
    st.pclAcces->AddTMRef();
    int i = 0;
    for (const int n : tabN) {
      const std::string s = std::string(1, static_cast<char>('a' + i++));
      // The marker kNUL itself is never stored: a null N is written as 0 and then flagged
      // undefined. Its bytes therefore equal those of a real 0, which the null tests further down
      // rely on.
      Pose(st.pclAcces, s.c_str(), n == kNUL ? 0 : n);
      if (n == kNUL)
        st.pclAcces->vpclGetCurrentRecord()->vItemValueDefined(pclN, false, static_cast<u32>(-1));
      // Adds a record from the access's current record, so the values and the null flag have to be
      // in place before this call.
      st.pclTable->xHAjoute(st.pclAcces, 0);
    }
    // The struct is copied into the list only when both pointers are set, so TearDown always finds
    // a table in each entry.
    m_tabSources.push_back(st);
    return m_tabSources.back();
  }
  // Fills the current record of the access without adding it to the table. The record is zeroed
  // first, so the name, copied without its terminator, is padded with zeros and nothing remains of
  // the row before.
  static void Pose(CTableAccess* pcl, const char* pszNom, int n) {
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    const CTableDesc* pclDesc = pcl->pclGetTableDesc();
    std::memset((*pclRecord)[0], 0, pclRecord->nGetDataSize());
    std::memcpy((*pclRecord)[pclDesc->pclGetItem(L"NOM")->m_nOffset], pszNom, std::strlen(pszNom));
    std::memcpy((*pclRecord)[pclDesc->pclGetItem(L"N")->m_nOffset], &n, 4);
    // The same current record serves row after row. Without this, in a list such as {kNUL, 0, 5}
    // the undefined flag set for the first row could carry over to the second.
    for (const CItem* pclItem : pclDesc->tabGetItems()) pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
  }
  // The view's table over the factory's description.
  CTableMemory* pclTableVue(CTableDesc* pclDesc, const wchar_t* pszNom) {
    // Overwrites the member without releasing an earlier table, so whatever it held must have been
    // released before.
    m_pclTableVue = new CTableMemory(pszNom, 3);
    m_pclTableVue->_AddRefQBManager(0);
    m_pclTableVue->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    return m_pclTableVue;
  }
  // Builds and fills a fusion on N. The factory derives the description from both sources and the
  // operation, the view's table is created over it, then the view gets its sources, operation and
  // sort items. All of these are set before xInitRouting and the fill in xHCreeVue, so the rows
  // are there on return.
  CSnapShotFusion* pclFusion(CDataAccess* pcl1, CDataAccess* pcl2, int eOperation) {
    CSnapShotFactoryFusion clFabrique;
    CTableDesc* pclDesc = clFabrique.xpclInitFusionTableDesc(L"VF", pcl1, pcl2, eOperation);
    CSnapShotFusion* pcl = CSnapShotFusion::pclCreateSnapShotFusion(L"VF", pclTableVue(pclDesc, L"VF"), nullptr,
                                                                     nullptr, 1, 0);
    // Ownership passes to the fixture before the calls that may throw, so a view whose setup fails
    // is still destroyed by TearDown. A fusion is held here as a CSnapShotJoin, its base class.
    m_pclVue.reset(pcl);
    pcl->SetSourceDataAccess1(pcl1);
    pcl->SetSourceDataAccess2(pcl2);
    pcl->SetOperation(eOperation);
    pcl->xSetSortItem1(L"N");
    pcl->xSetSortItem2(L"N");
    pcl->xInitRouting();
    pcl->xHCreeVue(L"N", L"", 0x04, 100);
    return pcl;
  }
  // Same sequence as pclFusion, but the join items go to the factory too and no operation is set.
  // A join row carries the items of both sources; where a name exists in both, the second source's
  // is prefixed with its table name, so NOM of T2 is read as T2_NOM.
  CSnapShotJoin* pclJointure(CDataAccess* pcl1, CDataAccess* pcl2) {
    CSnapShotFactoryJoin clFabrique;
    CTableDesc* pclDesc = clFabrique.xpclInitJoinTableDesc(L"VJ", pcl1, pcl2, L"N", L"N");
    CSnapShotJoin* pcl =
        CSnapShotJoin::pclCreateSnapShotJoin(L"VJ", pclTableVue(pclDesc, L"VJ"), nullptr, nullptr, 1, 0);
    m_pclVue.reset(pcl);
    pcl->SetSourceDataAccess1(pcl1);
    pcl->SetSourceDataAccess2(pcl2);
    pcl->xSetSortItem1(L"N");
    pcl->xSetSortItem2(L"N");
    pcl->xInitRouting();
    pcl->xHCreeVue(L"N", L"", 0x04, 100);
    return pcl;
  }
  // Counts in the view's table directly, not through the view. Record numbers start at 1, so the
  // loops over rows run from 1 to this count inclusive.
  i64 nLignes() const { return m_pclTableVue->llGetRecordCount(); }
  // Copies the raw bytes out with memcpy, since the item's offset need not be aligned for an int.
  // It does not look at the null flag.
  int N(i64 n, const wchar_t* psz = L"N") const {
    int v = 0;
    std::memcpy(&v, (*m_pclTableVue->pclGetRecord(n))[m_pclTableVue->pclGetTableDesc()->pclGetItem(psz)->m_nOffset], 4);
    return v;
  }
  std::string Nom(i64 n, const wchar_t* psz = L"NOM") const {
    const CItem* pcl = m_pclTableVue->pclGetTableDesc()->pclGetItem(psz);
    const char* p = reinterpret_cast<const char*>((*m_pclTableVue->pclGetRecord(n))[pcl->m_nOffset]);
    // The length is bounded by the item's size because a text that fills the whole field has no
    // terminating zero.
    return std::string(p, strnlen(p, pcl->m_nTaille));
  }
  std::vector<int> tabN() const {
    std::vector<int> tab;
    for (i64 n = 1; n <= nLignes(); ++n) tab.push_back(N(n));
    return tab;
  }
  // Gives 1 or 2 for each row, in row order. It only makes sense for a fusion, whose rows start
  // with a source number; a join row starts with a record number instead.
  std::vector<u32> tabSources() const {
    std::vector<u32> tab;
    for (i64 n = 1; n <= nLignes(); ++n) tab.push_back(CSnapShotFusion::s_nSourceOf(m_pclTableVue->pclGetRecord(n)));
    return tab;
  }
  // Reads the source table's own record rather than the access's current record, so it shows what
  // a write-back really stored.
  static int NSource(const STSource& st, i64 n) {
    int v = 0;
    std::memcpy(&v, (*st.pclTable->pclGetRecord(n))[st.pclTable->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset], 4);
    return v;
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  CMachineCalculTest m_clMachine;
  std::vector<STSource> m_tabSources;
  // A raw pointer to a counted object: the one reference it stands for is released in TearDown,
  // after the view that uses the table is gone.
  CTableMemory* m_pclTableVue = nullptr;
  std::unique_ptr<CSnapShotJoin> m_pclVue;
};

}  // namespace

TEST_F(VuesFusionnees, EachFusionKeepsTheRecordsItsOperationNames) {
  struct STCas {
    int eOperation;
    std::vector<int> tabN;
    std::vector<u32> tabSources;
  };
  // With A = {3, 1, 2} and B = {4, 2, 3}, 2 and 3 occur in both. The union gives A's rows in N
  // order, then B's, without merging equal values; the exclusive union keeps 1 from A and 4 from
  // B; the intersection takes 2 and 3 from A alone; the subtraction leaves A's 1.
  const STCas tabCas[] = {
      {CSnapShotJoin::kOP_UNION, {1, 2, 3, 2, 3, 4}, {1, 1, 1, 2, 2, 2}},
      {CSnapShotJoin::kOP_UNION_EXCLUSIVE, {1, 4}, {1, 2}},
      {CSnapShotJoin::kOP_INTERSECTION, {2, 3}, {1, 1}},
      {CSnapShotJoin::kOP_SOUSTRACTION, {1}, {1}},
  };
  for (const STCas& st : tabCas) {
    // Each pass starts from an empty fixture. On the first one there is nothing to release; the
    // two lines after it stop the objects released here from being released again.
    TearDown();
    m_tabSources.clear();
    m_pclTableVue = nullptr;
    m_tabSources.reserve(2);
    STSource& stA = Source(L"A", {3, 1, 2});
    STSource& stB = Source(L"B", {4, 2, 3});
    CSnapShotFusion* pcl = pclFusion(stA.pclAcces, stB.pclAcces, st.eOperation);
    EXPECT_EQ(pcl->eGetAccessType(), 7);
    EXPECT_EQ(tabN(), st.tabN) << st.eOperation;
    EXPECT_EQ(tabSources(), st.tabSources) << st.eOperation;
  }
}

TEST_F(VuesFusionnees, EachRecordOfAFusionNamesItsSourceThenRoutesToItsRecord) {
  m_tabSources.reserve(2);
  STSource& stA = Source(L"A", {7});
  STSource& stB = Source(L"B", {5, 6});
  CSnapShotFusion* pcl = pclFusion(stA.pclAcces, stB.pclAcces, CSnapShotJoin::kOP_UNION);
  // 12 bytes: a 4-byte source number followed by the 8-byte number of the record in that source.
  EXPECT_EQ(pcl->nGetRecordRoutingSizeFromSource(), 12u);
  ASSERT_EQ(nLignes(), 3);
  // Row 3: the second source's record 2 (N 6).
  const u8 tabAttendu[12] = {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp((*m_pclTableVue->pclGetRecord(3))[0], tabAttendu, 12), 0);
  // The original record number is the one in the source, 2, not the row number 3 in the view.
  EXPECT_EQ(m_pclTableVue->pclGetRecord(3)->vllGetOriginalRecNum(), 2);
}

TEST_F(VuesFusionnees, AUnionOfTenAndFiveGivesFifteenAndRowTwelveWritesIntoTheSecondSource) {
  m_tabSources.reserve(2);
  STSource& stA = Source(L"A", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  STSource& stB = Source(L"B", {11, 12, 13, 14, 15});
  CSnapShotFusion* pcl = pclFusion(stA.pclAcces, stB.pclAcces, CSnapShotJoin::kOP_UNION);
  ASSERT_EQ(nLignes(), 15);
  // The qualified name calls the base class's read directly, even if the view's class overrides
  // it. It loads row 12 into the current record, which the lines below change and report.
  pcl->CTableAccess::xHLit(12, 0, 0, false);
  // A gives rows 1 to 10, so row 12 is B's second record, N 12.
  EXPECT_EQ(CSnapShotFusion::s_nSourceOf(pcl->vpclGetCurrentRecord()), 2u);
  const int n = 120;
  std::memcpy((*pcl->vpclGetCurrentRecord())[m_pclTableVue->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset], &n, 4);
  // Writes the current record back to the source it names, without a prior change to the view's
  // table.
  pcl->vxReportCurrentRecordInSource();
  EXPECT_EQ(NSource(stB, 2), 120);
  // Record 2 exists in both sources, so a write sent to the wrong one would show up here as 120 in
  // A.
  for (i64 i = 1; i <= 10; ++i) EXPECT_EQ(NSource(stA, i), static_cast<int>(i));
  for (const i64 i : {1, 3, 4, 5}) EXPECT_EQ(NSource(stB, i), static_cast<int>(10 + i));
}

TEST_F(VuesFusionnees, AJoinPairsEachFirstRecordWithEveryEqualSecondRecord) {
  m_tabSources.reserve(2);
  STSource& st1 = Source(L"T1", {2, 1});
  STSource& st2 = Source(L"T2", {1, 3, 1, 1});
  CSnapShotJoin* pcl = pclJointure(st1.pclAcces, st2.pclAcces);
  EXPECT_EQ(pcl->eGetAccessType(), 8);
  // 16 bytes: one 8-byte record number per source. No source number is needed, as a join row
  // always has both.
  EXPECT_EQ(pcl->nGetRecordRoutingSizeFromSource(), 16u);
  // T1's record b (N 1) three times, with T2's a, c and d; T1's 2 none.
  ASSERT_EQ(nLignes(), 3);
  std::vector<std::string> tabNoms2;
  for (i64 n = 1; n <= 3; ++n) {
    EXPECT_EQ(Nom(n), "b");
    EXPECT_EQ(N(n), 1);
    tabNoms2.push_back(Nom(n, L"T2_NOM"));
    i64 ll1 = 0;
    std::memcpy(&ll1, (*m_pclTableVue->pclGetRecord(n))[0], 8);
    // T1 holds 2 then 1, so the record with N 1 is its second, and all three rows route to it.
    EXPECT_EQ(ll1, 2);
    EXPECT_EQ(m_pclTableVue->pclGetRecord(n)->vllGetOriginalRecNum(), 2);
  }
  EXPECT_EQ(tabNoms2, (std::vector<std::string>{"a", "c", "d"}));
  // The second source's routing follows the first's.
  i64 ll2 = 0;
  std::memcpy(&ll2, (*m_pclTableVue->pclGetRecord(2))[8], 8);
  // Row 2 pairs b with T2's c, which is record 3: T2's record 2 holds N 3 and matches nothing.
  EXPECT_EQ(ll2, 3);
}

TEST_F(VuesFusionnees, AJoinedRowWrittenBackChangesBothSourceRecords) {
  m_tabSources.reserve(2);
  STSource& st1 = Source(L"T1", {1});
  STSource& st2 = Source(L"T2", {1});
  CSnapShotJoin* pcl = pclJointure(st1.pclAcces, st2.pclAcces);
  ASSERT_EQ(nLignes(), 1);
  pcl->CTableAccess::xHLit(1, 0, 0, false);
  const CTableDesc* pclDesc = m_pclTableVue->pclGetTableDesc();
  // Two bytes are copied so that the terminating zero is written along with the letter.
  std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"NOM")->m_nOffset], "x", 2);
  std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"T2_NOM")->m_nOffset], "y", 2);
  // One call has to reach both sources: NOM goes to T1 and T2_NOM to T2.
  pcl->vxReportCurrentRecordInSource();
  const auto NomSource = [](const STSource& st) {
    const char* p = reinterpret_cast<const char*>(
        (*st.pclTable->pclGetRecord(1))[st.pclTable->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset]);
    return std::string(p, strnlen(p, 10));
  };
  EXPECT_EQ(NomSource(st1), "x");
  EXPECT_EQ(NomSource(st2), "y");
}

TEST_F(VuesFusionnees, ARowOfAViewSourceIsWrittenBackThroughThatViewIntoItsTable) {
  m_tabSources.reserve(2);
  STSource& stA = Source(L"A", {1, 2});
  STSource& stB = Source(L"B", {3});
  // VA: a plain view of A.
  CSnapShotFactory clFabrique;
  CTableDesc* pclDescVA = clFabrique.xpclInitSSTableDesc(L"VA", stA.pclAcces, L"*", CSnapShotFactory::kMODE_ROUTAGE);
  auto* pclTableVA = new CTableMemory(L"VA", 3);
  pclTableVA->_AddRefQBManager(0);
  pclTableVA->xInit(nullptr, pclDescVA, nullptr, nullptr, nullptr);
  CSnapShot* pclVA = CSnapShot::pclCreateSnapShot(L"VA", pclTableVA, nullptr, nullptr, 1, 0);
  pclVA->AddTMRef();  // the test's own
  pclVA->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
  pclVA->vSetSourceDataAccess(stA.pclAcces);
  pclVA->xInitRouting();
  CQuery::s_SetRoutingOffset(stA.pclAcces, 0);
  // Fills VA from A before the fusion is built, since the fusion reads its first source's rows
  // from VA.
  pclVA->__xFill(L"", 0);
  ASSERT_EQ(pclTableVA->llGetRecordCount(), 2);

  CSnapShotFusion* pcl = pclFusion(pclVA, stB.pclAcces, CSnapShotJoin::kOP_UNION);
  ASSERT_EQ(tabN(), (std::vector<int>{1, 2, 3}));
  // Row 2 comes from VA's record 2, which itself stands for A's record 2, so the write-back has
  // two levels to cross.
  pcl->CTableAccess::xHLit(2, 0, 0, false);
  ASSERT_EQ(CSnapShotFusion::s_nSourceOf(pcl->vpclGetCurrentRecord()), 1u);
  const int n = 20;
  std::memcpy((*pcl->vpclGetCurrentRecord())[m_pclTableVue->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset], &n, 4);
  pcl->vxReportCurrentRecordInSource();
  int nVA = 0;
  std::memcpy(&nVA, (*pclTableVA->pclGetRecord(2))[pclTableVA->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset], 4);
  // Both levels must hold the new value: VA's own row and the record of A behind it. The remaining
  // checks show that the neighbouring records kept theirs.
  EXPECT_EQ(nVA, 20);
  EXPECT_EQ(NSource(stA, 2), 20);
  EXPECT_EQ(NSource(stA, 1), 1);
  EXPECT_EQ(NSource(stB, 1), 3);
  // The fusion uses VA as a source, so it goes first. VA and its table are not in m_tabSources, so
  // TearDown would not release them; it then finds m_pclVue already empty.
  m_pclVue.reset();
  pclVA->dwTMRelease();
  pclTableVA->dwReleaseQBManager(0);
}

TEST_F(VuesFusionnees, TheCreationOptionsKeepTheConditionAccumulateOrReplaceTheRows) {
  m_tabSources.reserve(2);
  STSource& stA = Source(L"A", {1, 2});
  STSource& stB = Source(L"B", {3});
  CSnapShotFusion* pcl = pclFusion(stA.pclAcces, stB.pclAcces, CSnapShotJoin::kOP_UNION);
  ASSERT_EQ(nLignes(), 3);
  // Created again without accumulating: the rows are replaced.
  pcl->xHCreeVue(L"N", L"", 0, 100);
  EXPECT_EQ(pcl->xllHNbEnr(0, 1), 3);
  // Accumulating: the rows are added to those there.
  pcl->xHCreeVue(L"N", L"", 0x20, 100);
  EXPECT_EQ(pcl->xllHNbEnr(0, 1), 6);
  // Kept for later: nothing is executed.
  pcl->xHCreeVue(L"N", L"N > 1", 0x02, 100);
  // Had the condition been applied with replacement, only N 2 and 3 would remain and the count
  // would be 2. It stays at 6, while the condition can be read back from the view.
  EXPECT_EQ(pcl->xllHNbEnr(0, 1), 6);
  EXPECT_EQ(pcl->sGetCondition(), L"N > 1");
}

TEST_F(VuesFusionnees, ACopyForAnotherContextIsAFusionOverCopiesOfBothSources) {
  m_tabSources.reserve(2);
  STSource& stA = Source(L"A", {1, 2});
  STSource& stB = Source(L"B", {3});
  CSnapShotFusion* pcl = pclFusion(stA.pclAcces, stB.pclAcces, CSnapShotJoin::kOP_SOUSTRACTION);
  // Receives the pairs original access to copied access during the copy. Keys are compared and
  // hashed as pointers, so an access is found by identity and not by content.
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  // The caller owns the copy; it is destroyed at the end of the test body, before TearDown
  // releases the original's sources.
  std::unique_ptr<CTableAccess> pclCopie(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  auto* pclFusionCopie = dynamic_cast<CSnapShotFusion*>(pclCopie.get());
  ASSERT_NE(pclFusionCopie, nullptr);
  EXPECT_EQ(pclFusionCopie->nGetOperation(), static_cast<u32>(CSnapShotJoin::kOP_SOUSTRACTION));
  for (const auto& [pclOriginal, pclCopieSource] :
       {std::pair{pcl->pclGetSourceDataAccess1(), pclFusionCopie->pclGetSourceDataAccess1()},
        std::pair{pcl->pclGetSourceDataAccess2(), pclFusionCopie->pclGetSourceDataAccess2()}}) {
    ASSERT_NE(pclCopieSource, nullptr);
    // The copy must not share an access with the original, and the source it uses must be the very
    // one registered in the table for that original.
    EXPECT_NE(pclCopieSource, pclOriginal);
    void* p = nullptr;
    ASSERT_TRUE(clCopies.bGetElement(pclOriginal, &p, nullptr));
    EXPECT_EQ(p, pclCopieSource);
  }
  ASSERT_NE(pclFusionCopie->pclGetSortItem1(), nullptr);
  // The sort item has to belong to the copied source. One still pointing at the original's access
  // would tie the two contexts together.
  EXPECT_EQ(pclFusionCopie->pclGetSortItem1()->pclGetDataAccess(), pclFusionCopie->pclGetSourceDataAccess1());
  // Neither 1 nor 2 occurs in B = {3}, so the subtraction keeps both rows, and the copy sees them
  // too.
  EXPECT_EQ(pclFusionCopie->xllHNbEnr(0, 1), 2);
}

TEST_F(VuesFusionnees, ARowWhoseSourceRecordWasDeletedMeanwhileIsNeverWrittenBack) {
  struct STCas {
    const char* pszNom;
    bool bJointure;  // a joined view, else a union of two tables
    int nSupprime;   // the source whose record another access deletes
  };
  for (const STCas& st : {STCas{"join, first", true, 1}, STCas{"join, second", true, 2},
                          STCas{"union, first", false, 1}, STCas{"union, second", false, 2}}) {
    SCOPED_TRACE(st.pszNom);
    TearDown();
    m_tabSources.clear();
    m_pclTableVue = nullptr;
    m_tabSources.reserve(2);
    STSource& st1 = Source(L"T1", {1});
    // A join needs an equal value to produce its single row; the union gets 2 instead, so that the
    // two sources can be told apart in the last check.
    STSource& st2 = Source(L"T2", {st.bJointure ? 1 : 2});
    CSnapShotJoin* pcl = st.bJointure ? pclJointure(st1.pclAcces, st2.pclAcces)
                                      : pclFusion(st1.pclAcces, st2.pclAcces, CSnapShotJoin::kOP_UNION);
    ASSERT_EQ(nLignes(), st.bJointure ? 1 : 2);
    STSource& stSupprime = st.nSupprime == 1 ? st1 : st2;
    // A second access on the same table, so the deletion happens without the view or its source
    // access taking part. It is freed at the end of the pass, before the next TearDown releases
    // the table.
    std::unique_ptr<CTableAccess> pclAutre(CTableAccess::pclCreateTableAccess(
        L"AUTRE", stSupprime.pclTable, nullptr, nullptr, 1, 0));
    stSupprime.pclTable->xHSupprime(pclAutre.get(), 1, 0);
    // The row of the deleted record, its values changed.
    pcl->CTableAccess::xHLit(st.bJointure ? 1 : st.nSupprime, 0, 0, false);
    const CTableDesc* pclDesc = m_pclTableVue->pclGetTableDesc();
    const int n = 50;
    std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"N")->m_nOffset], &n, 4);
    std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"NOM")->m_nOffset], "x", 2);
    if (st.bJointure)
      std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"T2_NOM")->m_nOffset], "y", 2);
    // The write-back must fail with this error rather than skip the row silently, and it must not
    // bring the deleted record back, as the next two checks show.
    EXPECT_EQ(nErreurDe([&] { pcl->vxReportCurrentRecordInSource(); }), 70403u);
    EXPECT_EQ(stSupprime.pclTable->nGetActiveCount(), 0u);
    EXPECT_TRUE(stSupprime.pclTable->pclGetRecord(1)->bIsDeleted());
    // The other source's record is not written either.
    STSource& stAutre = st.nSupprime == 1 ? st2 : st1;
    // The condition groups as (join or source 2 deleted) ? 1 : 2, the untouched source's first
    // value. The case "join, second" matters most: T1 must still hold 1, so the missing T2 record
    // has to be noticed before anything is written to T1.
    EXPECT_EQ(NSource(stAutre, 1), st.bJointure || st.nSupprime == 2 ? 1 : 2);
  }
}

// A row deleted or crossed out in a joined or merged view after it was
// changed: the write-back leaves its source records as they are (a joined
// row's records may stand behind other rows too); the next row, changed,
// is written.
TEST_F(VuesFusionnees, ARowDeletedOrCrossedOutInTheViewIsNotWrittenBack) {
  struct STCas {
    const char* pszNom;
    bool bJointure;
    bool bSupprime;  // else crossed out
  };
  for (const STCas& st : {STCas{"join, deleted", true, true}, STCas{"join, crossed out", true, false},
                          STCas{"union, deleted", false, true}, STCas{"union, crossed out", false, false}}) {
    SCOPED_TRACE(st.pszNom);
    TearDown();
    m_tabSources.clear();
    m_pclTableVue = nullptr;
    m_tabSources.reserve(2);
    STSource& st1 = Source(L"T1", {1, 2});
    // The join gets two pairs, 1/1 and 2/2, whose records are the same numbers on both sides. In
    // the union, T2's only record is row 3, which is not changed.
    STSource& st2 = Source(L"T2", st.bJointure ? std::vector<int>{1, 2} : std::vector<int>{3});
    CSnapShotJoin* pcl = st.bJointure ? pclJointure(st1.pclAcces, st2.pclAcces)
                                      : pclFusion(st1.pclAcces, st2.pclAcces, CSnapShotJoin::kOP_UNION);
    const CTableDesc* pclDesc = m_pclTableVue->pclGetTableDesc();
    // Rows 1 and 2 are both changed in the view before row 1 is removed, so row 1 does have a
    // pending change that the write-back must leave out.
    for (const i64 n : {i64{1}, i64{2}}) {
      pcl->CTableAccess::xHLit(n, 0, 0, false);
      std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"NOM")->m_nOffset], n == 1 ? "x" : "y", 2);
      if (st.bJointure)
        std::memcpy((*pcl->vpclGetCurrentRecord())[pclDesc->pclGetItem(L"T2_NOM")->m_nOffset], n == 1 ? "u" : "v", 2);
      pcl->CTableAccess::xHModifie(n, 0);
    }
    if (st.bSupprime)
      pcl->CTableAccess::xHSupprime(1, 0);
    else
      pcl->CTableAccess::xHRaye(1, 0);
    pcl->SetFlag(CSnapShot::kF_VERS_FICHIER, true);
    // The changes reach the sources here, for the whole view at once; no error is expected
    // although row 1 is no longer active.
    EXPECT_EQ(nErreurDe([&] { pcl->xHVueVersFichier(); }), 0u);
    const auto NomSource = [](const STSource& stSource, i64 n) {
      // This pcl is the source's description and hides the view of the same name outside the
      // lambda.
      const CTableDesc* pcl = stSource.pclTable->pclGetTableDesc();
      const char* p = reinterpret_cast<const char*>((*stSource.pclTable->pclGetRecord(n))[pcl->pclGetItem(L"NOM")->m_nOffset]);
      return std::string(p, strnlen(p, 10));
    };
    EXPECT_EQ(NomSource(st1, 1), "a");
    EXPECT_EQ(NomSource(st1, 2), "y");
    // Removing the row from the view does not remove the record from its source either.
    EXPECT_TRUE(st1.pclTable->pclGetRecord(1)->bIsActive());
    if (st.bJointure) {
      EXPECT_EQ(NomSource(st2, 1), "a");
      EXPECT_EQ(NomSource(st2, 2), "v");
    } else {
      EXPECT_EQ(NomSource(st2, 1), "a");
    }
  }
}

// A join of a first source without nulls with a second one that has them:
// the view takes the second's nulls (its description supports them, as a
// fusion's does) and fills every pair.
TEST_F(VuesFusionnees, AJoinTakesTheNullsOfItsSecondSource) {
  m_tabSources.reserve(2);
  STSource& st1 = Source(L"T1", {1, 2});
  // The null N makes Source turn on null support for T2, which the undefined NOM below needs as
  // well. That third record pairs with nothing, hence the two rows expected.
  STSource& st2 = Source(L"T2", {1, 2, kNUL});
  // T2's record a (N 1) without NOM.
  const CItem* pclNom = st2.pclTable->pclGetTableDesc()->pclGetItem(L"NOM");
  // Loads record 1 into the access, clears the flag of NOM and stores it back under the same
  // number; N keeps its value 1, so the record still pairs.
  st2.pclAcces->xHLit(1, 0, 0, false);
  st2.pclAcces->vpclGetCurrentRecord()->vItemValueDefined(pclNom, false, static_cast<u32>(-1));
  st2.pclTable->xHModifie(st2.pclAcces, 1, 0);
  // Checks the starting point: only the second source has nulls, so support in the view can come
  // from nowhere else.
  ASSERT_FALSE(st1.pclAcces->bNullSupported());
  EXPECT_EQ(nErreurDe([&] { pclJointure(st1.pclAcces, st2.pclAcces); }), 0u);
  EXPECT_TRUE(m_pclTableVue->pclGetTableDesc()->bGetNullSupported());
  ASSERT_EQ(nLignes(), 2);
  const CItem* pclNomVue = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"T2_NOM");
  // Row 1 pairs 1 with 1 and shows T2's missing name as undefined; row 2 still carries its name b.
  EXPECT_FALSE(m_pclTableVue->pclGetRecord(1)->vbItemValueDefined(pclNomVue));
  EXPECT_TRUE(m_pclTableVue->pclGetRecord(2)->vbItemValueDefined(pclNomVue));
  EXPECT_EQ(Nom(2, L"T2_NOM"), "b");
}

// A null join value equals no value: a first record of null N pairs with
// nothing (a search for it would be refused and end the fill), and second
// records of null N, whose key bytes are those of 0, do not pair with 0.
TEST_F(VuesFusionnees, ANullJoinValuePairsWithNothingAndTheFillGoesOn) {
  struct STCas {
    std::vector<int> tabN1;
    std::vector<std::string> tabPaires;  // the first record's name, the second's
  };
  // T2 holds a = 0, b = null, c = 5, d = null. In the first case T1's a is null and gives no row,
  // b = 0 pairs with a only, and c = 5 with c. In the second case T1 has no nulls, yet its 0 must
  // still skip T2's b and d, whose key bytes are the same.
  const STCas tabCas[] = {{{kNUL, 0, 5}, {"b/a", "c/c"}}, {{0, 5}, {"a/a", "b/c"}}};
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.tabN1.size());
    TearDown();
    m_tabSources.clear();
    m_pclTableVue = nullptr;
    m_tabSources.reserve(2);
    STSource& st1 = Source(L"T1", st.tabN1);
    STSource& st2 = Source(L"T2", {0, kNUL, 5, kNUL});
    EXPECT_EQ(nErreurDe([&] { pclJointure(st1.pclAcces, st2.pclAcces); }), 0u);
    std::vector<std::string> tab;
    for (i64 n = 1; n <= nLignes(); ++n) tab.push_back(Nom(n) + "/" + Nom(n, L"T2_NOM"));
    EXPECT_EQ(tab, st.tabPaires);
  }
}

// In a fusion a null value occurs in no source: the exclusive union and
// the subtraction keep its records, the intersection drops them; nor is 0
// found in a source whose only record of those key bytes is a null.
TEST_F(VuesFusionnees, ANullValueOfAFusionOccursInNoSource) {
  struct STCas {
    int eOperation;
    std::vector<std::string> tabNoms;  // source and record of each row
  };
  // A holds a = null, b = 0, c = 1, d = 2 and B holds a = null, b = 2, c = 3. Only 2 is common, so
  // the intersection is 1d alone. The two nulls do not match each other, so the exclusive union
  // keeps both 1a and 2a, and 1b stays because B's null is not a 0.
  const STCas tabCas[] = {
      {CSnapShotJoin::kOP_UNION, {"1a", "1b", "1c", "1d", "2a", "2b", "2c"}},
      {CSnapShotJoin::kOP_UNION_EXCLUSIVE, {"1a", "1b", "1c", "2a", "2c"}},
      {CSnapShotJoin::kOP_INTERSECTION, {"1d"}},
      {CSnapShotJoin::kOP_SOUSTRACTION, {"1a", "1b", "1c"}},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.eOperation);
    TearDown();
    m_tabSources.clear();
    m_pclTableVue = nullptr;
    m_tabSources.reserve(2);
    // A's 0 (record b) has the key bytes of B's null (record a).
    STSource& stA = Source(L"A", {kNUL, 0, 1, 2});
    STSource& stB = Source(L"B", {kNUL, 2, 3});
    EXPECT_EQ(nErreurDe([&] { pclFusion(stA.pclAcces, stB.pclAcces, st.eOperation); }), 0u);
    std::vector<std::string> tab;
    for (i64 n = 1; n <= nLignes(); ++n)
      tab.push_back(std::to_string(CSnapShotFusion::s_nSourceOf(m_pclTableVue->pclGetRecord(n))) + Nom(n));
    EXPECT_EQ(tab, st.tabNoms);
  }
}

// Empty sides and repeated values, by hand: a join pairs each first record
// with every equal second one, a fusion keeps by whether the value occurs.
TEST_F(VuesFusionnees, EmptySidesAndRepeatedValuesGiveTheRowsCountedByHand) {
  struct STCas {
    std::vector<int> tab1, tab2;
    int eOperation;
    std::vector<std::string> tabLignes;  // name and N of each row
  };
  const int J = CSnapShotJoin::kOP_JOINTURE, U = CSnapShotJoin::kOP_UNION, X = CSnapShotJoin::kOP_UNION_EXCLUSIVE,
            I = CSnapShotJoin::kOP_INTERSECTION, S = CSnapShotJoin::kOP_SOUSTRACTION;
  // Rows follow N and, for equal N, record order. For {2, 1, 2} joined with {2, 2, 1}, b = 1 has
  // one partner while a and c, both 2, have two each: b1, a2, a2, c2, c2. The intersection keeps
  // each first record once, however many partners it has. A join of {1, 1} with {1, 1, 1} gives 2
  // x 3 = 6 rows.
  const STCas tabCas[] = {
      {{}, {1}, J, {}},          {{}, {1}, U, {"a1"}},       {{}, {1}, X, {"a1"}},
      {{}, {1}, I, {}},          {{}, {1}, S, {}},           {{1}, {}, J, {}},
      {{1}, {}, U, {"a1"}},      {{1}, {}, X, {"a1"}},       {{1}, {}, I, {}},
      {{1}, {}, S, {"a1"}},      {{}, {}, J, {}},            {{}, {}, U, {}},
      {{1, 1}, {1, 1, 1}, J, {"a1", "a1", "a1", "b1", "b1", "b1"}},
      {{1, 1}, {1, 1, 1}, U, {"a1", "b1", "a1", "b1", "c1"}},
      {{1, 1}, {1, 1, 1}, X, {}},
      {{1, 1}, {1, 1, 1}, I, {"a1", "b1"}},
      {{1, 1}, {1, 1, 1}, S, {}},
      {{2, 1, 2}, {2, 2, 1}, J, {"b1", "a2", "a2", "c2", "c2"}},
      {{2, 1, 2}, {2, 2, 1}, I, {"b1", "a2", "c2"}},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << st.tab1.size() << "/" << st.tab2.size() << " op " << st.eOperation);
    TearDown();
    m_tabSources.clear();
    m_pclTableVue = nullptr;
    m_tabSources.reserve(2);
    STSource& st1 = Source(L"T1", st.tab1);
    STSource& st2 = Source(L"T2", st.tab2);
    // The error code is checked apart from the rows, so an empty side has to give an empty or
    // one-sided view and not an error.
    EXPECT_EQ(nErreurDe([&] {
                if (st.eOperation == J)
                  pclJointure(st1.pclAcces, st2.pclAcces);
                else
                  pclFusion(st1.pclAcces, st2.pclAcces, st.eOperation);
              }),
              0u);
    std::vector<std::string> tab;
    for (i64 n = 1; n <= nLignes(); ++n) tab.push_back(Nom(n) + std::to_string(N(n)));
    EXPECT_EQ(tab, st.tabLignes);
  }
}

TEST(VuesFusionneesControle, AJoinOfAViewWithItselfAndAnUnknownOperationAreRefused) {
  // The check takes only an operation and two view names, so it needs no fixture or table. Here
  // the operation is valid, so the refusal comes from the equal names.
  EXPECT_EQ(nErreurDe([] { CSnapShotJoin::s_xCheckMerge(CSnapShotJoin::kOP_JOINTURE, L"V1", L"V1"); }), 71918u);
  // The names differ, so this refusal can only come from the operation 3.
  EXPECT_EQ(nErreurDe([] { CSnapShotJoin::s_xCheckMerge(3, L"V1", L"V2"); }), 71917u);
  // Names differ by case: two views; a fusion of a view with itself is allowed.
  EXPECT_EQ(nErreurDe([] { CSnapShotJoin::s_xCheckMerge(CSnapShotJoin::kOP_JOINTURE, L"V1", L"v1"); }), 0u);
  for (const int e : {CSnapShotJoin::kOP_UNION, CSnapShotJoin::kOP_UNION_EXCLUSIVE, CSnapShotJoin::kOP_INTERSECTION,
                      CSnapShotJoin::kOP_SOUSTRACTION})
    EXPECT_EQ(nErreurDe([e] { CSnapShotJoin::s_xCheckMerge(e, L"V1", L"V1"); }), 0u);
}

}  // namespace vj::test
