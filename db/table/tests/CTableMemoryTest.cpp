// The memory table: adds, modifications, cross-outs and deletions with
// their counts, compaction, the memory limit, duplicates, the refused
// operations and the serialised counts; then its reads, searches, skips and
// relative positions, also while another thread fills it.
#include "db/table/CTableMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/context/CContext.h"
#include "db/items/CLastItem.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/tests/TableMemoireTest.h"
#include "db/tablemanager/CTableManager.h"
#include "db/files/CMemo.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CMemoQBBinary.h"
#include "db/table/tests/OctetsBufferTest.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/BorneCleTexte.h"
#include "tests/support/FakeDataAccessForLink.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {
namespace {

// The counts as one text: active, crossed out, deleted, records.
std::string sMemoireComptes(const CTableMemory* pcl) {
  return std::to_string(pcl->nGetActiveCount()) + "/" + std::to_string(pcl->nGetCrossedCount()) + "/" +
         std::to_string(pcl->nGetDeletedCount()) + "/" + std::to_string(pcl->llGetRecordCount());
}

using MemoireEcriture = TableMemoire;

// A compaction puts the kept records back into the indexes as one
// insertion after another in record order would (equal values in record
// order), in one sort: a table of many records in no key order compacts
// in a time near its index's creation, not in the square of its size.
TEST_F(MemoireEcriture, ACompactionRebuildsItsIndexesInOneSort) {
  constexpr int kN = 120000;
  char sz[11] = {};
  for (int i = 0; i < kN; ++i) {
    // Keys in no order, each value held about three times.
    std::snprintf(sz, sizeof(sz), "%06d", static_cast<int>((static_cast<long long>(i) * 7919) % (kN / 3)));
    Ajoute(sz, i + 1);
  }
  CIndexMemory* pcl = m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  m_pclTable->xHSupprime(m_pclAcces, 1, 0);
  const auto t0 = std::chrono::steady_clock::now();
  m_pclTable->xDeleteInactiveRecords(m_pclAcces);
  const auto dt = std::chrono::steady_clock::now() - t0;
  ASSERT_EQ(pcl->llGetCount(), kN - 1);
  // In key order, equal values in record order.
  for (i64 o = 1; o < pcl->llGetCount(); ++o) {
    const i64 a = pcl->llGetAt(o - 1);
    const i64 b = pcl->llGetAt(o);
    ASSERT_TRUE(Nom(a) < Nom(b) || (Nom(a) == Nom(b) && a < b)) << o;
  }
  // One insertion at a time moved the entries behind each: about 58 GB
  // for this table, seconds; the sort, some milliseconds.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(dt).count(), 1500);
}

TEST_F(MemoireEcriture, AnAddGivesNumberOneADeletionKeepsTheSlotAndACompactionDropsIt) {
  EXPECT_EQ(Ajoute("A"), 1);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "1/0/0/1");
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->eGetState(), CRecord::ETAT_ACTIF);
  m_pclTable->xHSupprime(m_pclAcces, 1, 0);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "0/0/1/1");
  m_pclTable->xDeleteInactiveRecords(m_pclAcces);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "0/0/0/0");
  // A deleted number no longer exists.
  EXPECT_THROW(m_pclTable->xHSupprime(m_pclAcces, 1, 0), CXException_EOF);
}

// The active records keep the order they were added in (a view without a
// sort item is read in it), renumbered from 1.
TEST_F(MemoireEcriture, CompactionKeepsTheActiveRecordsInTheirOrder) {
  Ajoute("A", 1);
  Ajoute("B", 2);
  Ajoute("C", 3);
  Ajoute("D", 4);
  CIndexMemory* pcl = m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_DESCENDANT);
  m_pclTable->xHSupprime(m_pclAcces, 1, 0);
  m_pclTable->xHSupprime(m_pclAcces, 3, 0);
  m_pclTable->xDeleteInactiveRecords(m_pclAcces);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "2/0/0/2");
  EXPECT_EQ(Nom(1), "B");
  EXPECT_EQ(m_pclTable->pclGetRecord(1)->m_llNumero, 1);
  EXPECT_EQ(Nom(2), "D");
  EXPECT_EQ(m_pclTable->pclGetRecord(2)->m_llNumero, 2);
  // The index follows the new numbers.
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{2, 1}));
}

TEST_F(MemoireEcriture, CrossingOutGivesBackTheRecordsVersion) {
  Ajoute("A", 1);
  Ajoute("B", 2);
  u16 n = 0xFFFF;
  m_pclTable->xHRaye(m_pclAcces, 2, 0, &n);
  EXPECT_EQ(n, m_pclTable->pclGetRecord(2)->vnGetVersion());
  EXPECT_TRUE(m_pclTable->pclGetRecord(2)->bIsCrossed());
  // An inactive record is left as it is and gives none.
  n = 0xFFFF;
  m_pclTable->xHRaye(m_pclAcces, 2, 0, &n);
  EXPECT_EQ(n, 0xFFFF);
  m_pclTable->xHRaye(m_pclAcces, 1, 0, nullptr);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "0/2/0/2");
}

TEST_F(MemoireEcriture, ModifyingReactivatesAndPastTheEndFillsTheGapWithDeletedRecords) {
  for (int i = 1; i <= 4; ++i) Ajoute("A", i);
  m_pclTable->xHRaye(m_pclAcces, 2, 0);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "3/1/0/4");
  // Crossing out an inactive record leaves it.
  m_pclTable->xHRaye(m_pclAcces, 2, 0);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "3/1/0/4");
  Remplit(m_pclAcces, "X", 20);
  m_pclTable->xHModifie(m_pclAcces, 2, 0);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "4/0/0/4");
  EXPECT_EQ(N(2), 20);
  EXPECT_TRUE(m_pclTable->pclGetRecord(2)->bIsActive());
  Remplit(m_pclAcces, "Y", 70);
  m_pclTable->xHModifie(m_pclAcces, 7, 0);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "5/0/2/7");
  EXPECT_EQ(N(7), 70);
  EXPECT_TRUE(m_pclTable->pclGetRecord(5)->bIsDeleted());
  EXPECT_TRUE(m_pclTable->pclGetRecord(6)->bIsDeleted());
  EXPECT_EQ(m_pclTable->pclGetRecord(6)->m_llNumero, 6);
  // The current record modified in place.
  m_pclAcces->xHLit(3, 1, 0, false);
  std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[pclItem(L"N")->m_nOffset], "\x21\0\0\0", 4);
  m_pclTable->xHModifie(m_pclAcces, 3, 0);
  EXPECT_EQ(N(3), 33);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "5/0/2/7");
}

// Two cursors: the second modifies a record the first read before; the
// first's modification then still takes the stored entries out.
TEST_F(MemoireEcriture, AModificationFromAStaleReadKeepsOneIndexEntryPerRecord) {
  Ajoute("A");
  Ajoute("B");
  CIndexMemory* pcl = m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  m_pclAcces->xHLit(2, 1, 0, false);
  CTableAccess* pclAutre = pclAcces();
  pclAutre->xHLit(2, 1, 0, false);
  Remplit(pclAutre, "X", 0);
  m_pclTable->xHModifie(pclAutre, 2, 0);
  Remplit(m_pclAcces, "Y", 0);
  m_pclTable->xHModifie(m_pclAcces, 2, 0);
  EXPECT_EQ(tabIndex(pcl), (std::vector<i64>{1, 2}));
  EXPECT_EQ(Nom(2), "Y");
  delete pclAutre;
}

TEST_F(MemoireEcriture, CountsByStateAndTheReleaseOfCrossedOutRecords) {
  for (int i = 1; i <= 6; ++i) Ajoute("A", i);
  m_pclTable->xHRaye(m_pclAcces, 1, 0);
  m_pclTable->xHRaye(m_pclAcces, 2, 0);
  m_pclTable->xHSupprime(m_pclAcces, 3, 0);
  const struct {
    u32 eEtat;
    i64 n;
  } kCas[] = {{1, 3}, {0x10, 3}, {2, 2}, {4, 1}, {8, 6}, {0x20, 3}, {3, 5}};
  for (const auto& c : kCas) EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, c.eEtat, 0), c.n) << c.eEtat;
  // A crossed-out record deleted is only marked.
  m_pclTable->xHSupprime(m_pclAcces, 2, 0);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "3/1/2/6");
  m_pclAcces->xHLibere();  // the cursor's release reaches the memory table
  EXPECT_EQ(sMemoireComptes(m_pclTable), "3/0/3/6");
  EXPECT_TRUE(m_pclTable->pclGetRecord(1)->bIsDeleted());
}

TEST_F(MemoireEcriture, AtTheLimitAnAddIsRefusedWith71909AndChangesNoCount) {
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  const u64 nAvant = CTableMemory::mg_nUsedMemory;
  const u32 nTaille = m_pclTable->pclGetTableDesc()->nGetDiskRecordSize();
  CTableMemory::mg_nMaxUsedMemory = nAvant + 2 * nTaille;
  m_pclTable->SetCounting(true);
  Ajoute("A");
  Ajoute("B");
  EXPECT_EQ(CTableMemory::mg_nUsedMemory, nAvant + 2 * nTaille);
  EXPECT_EQ(nErreurDe([&] { Ajoute("C"); }), 71909u);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "2/0/0/2");
  EXPECT_EQ(CTableMemory::mg_nUsedMemory, nAvant + 2 * nTaille);
  // A modification past the end is charged for its gap too.
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHModifie(m_pclAcces, 5, 0); }), 71909u);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "2/0/0/2");
  // So is an index (its size for the records there).
  EXPECT_EQ(nErreurDe([&] {
              (void)m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
            }),
            71909u);
  EXPECT_EQ(m_pclTable->nGetIndexCount(), 0);
  CTableMemory::mg_nMaxUsedMemory = nAvant + 2 * nTaille + static_cast<u64>(CIndexMemory::nSizeOf(2, 64));
  (void)m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  EXPECT_EQ(CTableMemory::mg_nUsedMemory, CTableMemory::mg_nMaxUsedMemory);
  m_pclTable->xHEffaceVueIndex(m_pclAcces);
  EXPECT_EQ(CTableMemory::mg_nUsedMemory, nAvant + 2 * nTaille);
  // Emptying gives the memory back.
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  EXPECT_EQ(CTableMemory::mg_nUsedMemory, nAvant);
  CTableMemory::mg_nMaxUsedMemory = nLimite;
}

TEST_F(MemoireEcriture, ChargesFromSeveralThreadsNeverPassTheLimit) {
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  const u64 nAvant = CTableMemory::mg_nUsedMemory;
  const u32 nTaille = m_pclTable->pclGetTableDesc()->nGetDiskRecordSize();
  CTableMemory::mg_nMaxUsedMemory = nAvant + 100 * nTaille;
  // Four tables of their own, one thread each, charging until refused.
  std::vector<std::unique_ptr<CTableMemory>> tabTables;
  for (int t = 0; t < 4; ++t) {
    tabTables.push_back(std::make_unique<CTableMemory>(L"T", 1));
    tabTables.back()->xInit(nullptr, m_pclTable->pclGetTableDesc(), nullptr, nullptr, nullptr);
    tabTables.back()->SetCounting(true);
  }
  std::atomic<int> nAjouts{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t) {
    tab.emplace_back([&, t] {
      for (int i = 0; i < 60; ++i) {
        try {
          tabTables[static_cast<std::size_t>(t)]->_xChargeRecords(1);
          ++nAjouts;
        } catch (const CXError&) {
          break;
        }
      }
    });
  }
  for (auto& cl : tab) cl.join();
  EXPECT_EQ(nAjouts, 100);
  EXPECT_EQ(CTableMemory::mg_nUsedMemory, nAvant + 100 * nTaille);
  CTableMemory::mg_nUsedMemory = nAvant;
  CTableMemory::mg_nMaxUsedMemory = nLimite;
}

// A link of CLIENT.CODE to MEM.CODE whose foreign side needs at least
// one record, the key item that holds it and a link side naming that key.
struct STLienClient {
  STLienClient() {
    pclLien->dwAddRef();
    bPret = pclLien->bSetName(L"L1", nullptr) && pclLien->bSetTablePrimary(L"CLIENT", nullptr) &&
            pclLien->bSetItemPrimary(L"CODE", nullptr) && pclLien->bSetTableForeign(L"MEM", nullptr) &&
            pclLien->bSetItemForeign(L"CODE", nullptr) && pclLien->bSetForeignCardinalityMin(1, nullptr);
    clCle.xAddLink(false, pclLien);
    clLien.m_tabCles.push_back(&clCle);
  }
  ~STLienClient() { pclLien->dwRelease(); }
  STLienClient(const STLienClient&) = delete;
  STLienClient& operator=(const STLienClient&) = delete;

  CLink* pclLien = new CLink();
  CItem clCle{L"CODE", CItem::TYPE_TEXTE, 6};
  CFakeDataAccessForLink clLien{L"MEM"};
  bool bPret = false;
};

class MemoireDoublons : public TableMemoire {
 protected:
  void SetUp() override { Prepare(true); }
};

TEST_F(MemoireDoublons, AUniqueKeyRefusesASecondValueNamingItUnlessOption0x8000) {
  for (const bool bIndex : {false, true}) {
    m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
    if (bIndex) (void)m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"CODE"), CIndexMemory::kORDRE_ASCENDANT);
    Ajoute("A", 0, 0, "X1");
    Ajoute("B", 0, 0, "X2");
    try {
      Ajoute("C", 0, 0, "X1");
      ADD_FAILURE() << "no duplicate error";
    } catch (const CXError& cl) {
      EXPECT_EQ(cl.nGetUserErrorCode(), 70907u);
      const void* p = nullptr;
      ASSERT_TRUE(cl.bGetInfo(CXError::EIT_ITEMNAME, &p));
      EXPECT_STREQ(static_cast<const wchar_t*>(p), L"CODE");
    }
    EXPECT_EQ(sMemoireComptes(m_pclTable), "2/0/0/2") << bIndex;
    EXPECT_EQ(Ajoute("C", 0, 0, "X1", 0x8000), 3);
    // A modification keeping its own value is no duplicate.
    m_pclAcces->xHLit(2, 1, 0, false);
    m_pclTable->xHModifie(m_pclAcces, 2, 0);
    m_pclAcces->xHLit(2, 1, 0, false);
    std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[pclItem(L"CODE")->m_nOffset], "X1", 2);
    EXPECT_EQ(nErreurDe([&] { m_pclTable->xHModifie(m_pclAcces, 2, 0); }), 70907u) << bIndex;
  }
}

// An access whose link side the test sets: none (the access's own), or a
// scripted one.
class CAccesLiensMemoire final : public CTableAccess {
 public:
  static CAccesLiensMemoire* pclCree(CTable* pclTable) {
    auto* pcl = _xpclConstruit(new CAccesLiensMemoire(), pclTable, 1, 0);
    pcl->SetSourceType(CTableMemory::kDATATYPE);
    pcl->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
    pcl->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    return pcl;
  }
  IDataAccessForLink* vpiGetIDataAccessForLink() override {
    return m_pclLien != nullptr ? m_pclLien : CTableAccess::vpiGetIDataAccessForLink();
  }
  CFakeDataAccessForLink* m_pclLien = nullptr;

 private:
  CAccesLiensMemoire() : CTableAccess(L"MEM", nullptr, nullptr, 0) {}
};

// An add told to check no duplicates (a view's fill) into a table of no
// index by an access whose links are all ignored stores the record alone;
// an index, the duplicates' check or a link that is not ignored still
// takes its step: the index's entry, the refusal of a second unique value,
// the refusal of an orphan (70901) with the record taken out again.
TEST_F(MemoireDoublons, AnAddWithoutDuplicatesCheckStillTakesTheStepsItsTableOrAccessAsks) {
  STLienClient stLien;
  ASSERT_TRUE(stLien.bPret);
  CFakeDataAccessForLink& clLien = stLien.clLien;
  struct STCas {
    u64 nOptions;
    bool bIndex, bCoupee, bLienActif;
    unsigned int nErreur;  // of the second "X1", 0 when added
    const char* pszComptes;
  };
  const STCas tabCas[] = {
      {0x8000, false, true, false, 0, "3/0/0/3"},        // the record's place alone
      {0x8000, false, false, false, 0, "3/0/0/3"},       // links of no rule (the access's own)
      {0x8000, true, true, false, 0, "3/0/0/3"},         // the index's entry
      {0, false, true, false, 70907, "2/0/0/2"},         // the duplicates' check
      {0x8000, false, false, true, 70901, "2/0/0/2"},    // the link's cardinality
  };
  for (const STCas& c : tabCas) {
    CAccesLiensMemoire* pclAcces = CAccesLiensMemoire::pclCree(m_pclTable);
    m_pclTable->xHSupprimmeTout(pclAcces, nullptr);
    while (m_pclTable->nGetIndexCount() > 0) m_pclTable->xDestroyIndex(pclCle(L"CODE"));
    CIndexMemory* pclIndex =
        c.bIndex ? m_pclTable->_xpclAddIndex(pclAcces, pclItem(L"CODE"), CIndexMemory::kORDRE_ASCENDANT) : nullptr;
    if (c.bCoupee) pclAcces->DisconnectIntegrity();
    Ajoute("A", 1, 0, "X1", c.nOptions, pclAcces);
    Ajoute("B", 2, 0, "X2", c.nOptions, pclAcces);
    // The link's refusal is of the third add alone: the table holds no
    // parent for any, the first two are added before it is set.
    if (c.bLienActif) pclAcces->m_pclLien = &clLien;
    unsigned int nErreur = 0;
    try {
      EXPECT_EQ(Ajoute("C", 3, 0, "X1", c.nOptions, pclAcces), 3);
    } catch (const CXError& e) {
      nErreur = e.nGetUserErrorCode();
    }
    EXPECT_EQ(nErreur, c.nErreur) << c.nOptions << c.bIndex << c.bCoupee << c.bLienActif;
    EXPECT_EQ(sMemoireComptes(m_pclTable), c.pszComptes) << c.nOptions << c.bIndex << c.bCoupee << c.bLienActif;
    const i64 nStockes = m_pclTable->llGetRecordCount();
    for (i64 n = 1; n <= nStockes; ++n) {
      const CRecordGeneric* pcl = m_pclTable->pclGetRecord(n);
      EXPECT_EQ(pcl->m_llNumero, n);
      EXPECT_TRUE(pcl->bIsActive());
      EXPECT_TRUE(pcl->bIsIndexed());
      EXPECT_EQ(N(n), static_cast<int>(n));
    }
    if (pclIndex != nullptr) EXPECT_EQ(tabIndex(pclIndex), (std::vector<i64>{1, 3, 2}));
    delete pclAcces;
  }
}

// A fill's add of its row (the record its fill installed) leaves what the
// access's add leaves, whichever road it takes: the table's own where the
// row goes to a plain memory table of no index told to check no
// duplicates by a writing access whose links are ignored; the access's add
// where the record is the access's own (its original then made of it), the
// positions are kept (the out-of-range mark cleared), the duplicates are
// checked (70907), the table holds an index, a link is not ignored (70901)
// or the access does not write (72118).
TEST_F(MemoireDoublons, AFillsAddLeavesWhatTheAccesssAddLeavesOnEitherRoad) {
  STLienClient stLien;
  ASSERT_TRUE(stLien.bPret);
  CFakeDataAccessForLink& clLien = stLien.clLien;
  struct STCas {
    u64 nOptions;
    bool bIndex, bCoupee, bRemplissage, bEcriture, bLienActif;
    unsigned int nErreur;  // of the third add, 0 when added
    const char* pszComptes;
  };
  const STCas tabCas[] = {
      {0x8000, false, true, true, true, false, 0, "3/0/0/3"},          // the table's road
      {0x8000, false, false, true, true, false, 0, "3/0/0/3"},         // links of no rule (the access's own)
      {0x8000, true, true, true, true, false, 0, "3/0/0/3"},           // an index
      {0, false, true, true, true, false, 70907, "2/0/0/2"},           // the duplicates checked
      {0x8000 | 0x40, false, true, true, true, false, 0, "3/0/0/3"},   // the positions kept
      {0x8000, false, true, false, true, false, 0, "3/0/0/3"},         // the access's own record
      {0x8000, false, false, true, true, true, 70901, "2/0/0/2"},      // a link's cardinality
      {0x8000, false, true, true, false, false, 72118, "0/0/0/0"},     // an access that does not write
  };
  // What an add leaves: the error of each add, the counts, the stored
  // records, the added record's number and states, the access's own
  // current and original records and its out-of-range mark.
  const auto Etat = [&](const STCas& c, bool bRemplissage) {
    TearDown();
    Prepare(true);
    CAccesLiensMemoire* pclAcces = CAccesLiensMemoire::pclCree(m_pclTable);
    if (c.bIndex) (void)m_pclTable->_xpclAddIndex(pclAcces, pclItem(L"CODE"), CIndexMemory::kORDRE_ASCENDANT);
    if (c.bCoupee) pclAcces->DisconnectIntegrity();
    if (!c.bEcriture) pclAcces->SetAccess(IXStream::ACCESS_LECTURE);
    CRecordQB* pclFill = nullptr;
    if (c.bRemplissage) {
      pclFill = pclCommeRecordQB(pclAcces->CDataAccess::vpclGetCurrentRecord())->vxpclGetClone(7);
      pclFill->dwAddRef();
      pclAcces->SetFillRecord(pclFill);
    }
    std::string s;
    const char* const apszNoms[] = {"A", "B", "C"};
    const char* const apszCodes[] = {"X1", "X2", "X1"};
    for (int i = 0; i < 3; ++i) {
      // The link's refusal is of the third add alone: the table holds no
      // parent for any, the first two are added before it is set.
      if (i == 2 && c.bLienActif) pclAcces->m_pclLien = &clLien;
      Remplit(pclAcces, apszNoms[i], i + 1, 0, apszCodes[i]);
      pclAcces->SetHEnDehors(true);
      s += " " + std::to_string(nErreurDe([&] {
             if (bRemplissage)
               pclAcces->_xAjouteRemplissage(c.nOptions);
             else
               pclAcces->xHAjoute(c.nOptions);
           }));
      const CRecord* pclAjoute = pclAcces->vpclGetCurrentRecord();
      s += "#" + std::to_string(pclAjoute->m_llNumero) + (pclAjoute->bIsActive() ? "a" : "-") +
           (pclAjoute->bIsIndexed() ? "i" : "-") + (pclAcces->bGetHEnDehors() ? "d" : "-");
    }
    s += " " + sMemoireComptes(m_pclTable) + ":";
    for (i64 n = 1; n <= m_pclTable->llGetRecordCount(); ++n) {
      const CRecordGeneric* pcl = m_pclTable->pclGetRecord(n);
      // Each stored row held by the table alone (its one reference).
      s += " " + std::to_string(pcl->m_llNumero) + Nom(n) + std::to_string(N(n)) + (pcl->bIsActive() ? "a" : "-") +
           (pcl->bIsIndexed() ? "i" : "-") + "r" + std::to_string(pcl->dwGetRefCount());
    }
    if (const CIndexMemory* pclIndex = m_pclTable->_pclGetIndex(pclItem(L"CODE")))
      for (const i64 n : tabIndex(pclIndex)) s += " x" + std::to_string(n);
    pclAcces->SetFillRecord(nullptr);
    const CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
    const CRecord* pclOriginal = pclAcces->vpclGetOriginalRecord();
    int nOriginal = 0;
    std::memcpy(&nOriginal, (*pclOriginal)[pclItem(L"N")->m_nOffset], 4);
    s += " own " + std::to_string(pclCourant->m_llNumero) + (pclCourant->bIsActive() ? "a" : "-") + " original " +
         std::to_string(pclOriginal->m_llNumero) + "/" + std::to_string(nOriginal);
    if (pclFill != nullptr) pclFill->dwRelease();
    delete pclAcces;
    return s;
  };
  for (const STCas& c : tabCas) {
    const std::string sAcces = Etat(c, false);
    const std::string sRemplissage = Etat(c, true);
    const std::string sCas = std::to_string(c.nOptions) + " " + std::to_string(c.bIndex) + std::to_string(c.bCoupee) +
                             std::to_string(c.bRemplissage) + std::to_string(c.bEcriture) + std::to_string(c.bLienActif);
    EXPECT_EQ(sRemplissage, sAcces) << sCas;
    EXPECT_NE(sRemplissage.find(" " + std::to_string(c.nErreur) + "#"), std::string::npos) << sCas << sRemplissage;
    EXPECT_NE(sRemplissage.find(std::string(" ") + c.pszComptes + ":"), std::string::npos) << sCas << sRemplissage;
  }
  // The table's road: each row numbered in its place, active and indexed,
  // the out-of-range mark left as it was, the access's own records
  // untouched.
  EXPECT_EQ(Etat(tabCas[0], true),
            " 0#1aid 0#2aid 0#3aid 3/0/0/3: 1A1air1 2B2air1 3C3air1 own -1a original -1/0");
  // The access's own record added: its original made of it.
  EXPECT_NE(Etat(tabCas[5], true).find("own 3a original 3/3"), std::string::npos);
}

TEST_F(MemoireEcriture, RemovingDuplicatesKeepsTheFirstOfEachValueAndCompacts) {
  for (const char* psz : {"B", "A", "B", "C", "A"}) Ajoute(psz);
  m_pclTable->xEliminateDuplicates(m_pclAcces, pclCle(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  EXPECT_EQ(sMemoireComptes(m_pclTable), "3/0/0/3");
  std::vector<std::string> tab;
  for (i64 o = 0; o < 3; ++o) tab.push_back(Nom(m_pclTable->_pclGetIndex(pclItem(L"NOM"))->llGetAt(o)));
  EXPECT_EQ(tab, (std::vector<std::string>{"A", "B", "C"}));
  m_pclTable->xDestroyIndex(pclCle(L"NOM"));
  EXPECT_EQ(m_pclTable->_pclGetIndex(pclItem(L"NOM")), nullptr);
}

TEST_F(MemoireEcriture, TheMemorySizeCountsTheIndexesCapacityAndTheRecords) {
  EXPECT_EQ(m_pclTable->vnSizeOf(), 8);
  Ajoute("A");
  Ajoute("B");
  const int nTaille = static_cast<int>(m_pclTable->pclGetRecord(1)->nGetSizeOnDisk());
  EXPECT_EQ(m_pclTable->vnSizeOf(), 8 + 2 * nTaille);
  CIndexMemory* pcl = m_pclTable->_xpclAddIndex(m_pclAcces, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  EXPECT_EQ(m_pclTable->vnSizeOf(), 8 + pcl->nGetNbAlloue() * 8 + 64 + 2 * nTaille);
}

// The records' array given its first step's room before any add (a view's
// memory table, on the statement's thread) holds what the array grown by
// its adds holds: the same records in the same order, the same counts and
// size, through adds past one step and two, deletions and the compaction;
// the room asked again once records are in changes nothing.
TEST_F(MemoireEcriture, TheRecordsRoomTakenFirstHoldsWhatTheAddsGrowingTheArrayHold) {
  const auto Etat = [&](int nAjouts, bool bPlace) {
    TearDown();
    Prepare(false);
    if (bPlace) m_pclTable->xPrendPlaceEnregistrements();
    for (int i = 1; i <= nAjouts; ++i) Ajoute("A", i);
    if (bPlace) m_pclTable->xPrendPlaceEnregistrements();
    for (int i = 1; i <= nAjouts; i += 3) m_pclTable->xHSupprime(m_pclAcces, i, 0);
    m_pclTable->xDeleteInactiveRecords(m_pclAcces);
    std::string s = sMemoireComptes(m_pclTable) + " " + std::to_string(m_pclTable->vnSizeOf()) + ":";
    for (i64 n = 1; n <= m_pclTable->llGetRecordCount(); ++n) s += " " + std::to_string(N(n));
    return s;
  };
  for (int nAjouts : {0, 1, 99, 100, 101, 250}) {
    const std::string sSans = Etat(nAjouts, false);
    const std::string sAvec = Etat(nAjouts, true);
    EXPECT_EQ(sAvec, sSans) << nAjouts << " records";
    const int nRestent = nAjouts - (nAjouts + 2) / 3;
    const std::string sComptes = std::to_string(nRestent) + "/0/0/" + std::to_string(nRestent) + " ";
    EXPECT_EQ(sAvec.substr(0, sComptes.size()), sComptes) << nAjouts << " records";
  }
  // The last one compacted: the active records keep their order, the
  // first deleted, the second added first.
  EXPECT_EQ(N(1), 2);
  EXPECT_EQ(N(m_pclTable->llGetRecordCount()), 249);
}

// A position the language saved on the index moves when a record comes
// before it, through the context's table manager.
TEST_F(MemoireEcriture, ASavedPositionOnTheIndexMovesWhenARecordComesBeforeIt) {
  CContext clContexte{1};
  CTableAccess* pclAutre = CTableAccess::pclCreateTableAccess(L"MEM", m_pclTable, nullptr, &clContexte, 1, 0);
  pclAutre->SetSourceType(CTableMemory::kDATATYPE);
  pclAutre->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
  CIndexMemory* pcl = m_pclTable->_xpclAddIndex(pclAutre, pclItem(L"NOM"), CIndexMemory::kORDRE_ASCENDANT);
  Ajoute("B", 0, 0, "", 0, pclAutre);
  Ajoute("D", 0, 0, "", 0, pclAutre);
  auto* pclPlace = new CLastItemKeyMemory();
  pclPlace->SetDataAccess(pclAutre);
  pclPlace->SetIndexMemory(pcl);
  pclPlace->SetIndexMemoryPosition(1, true);  // on "D"
  const int h = clContexte.pclGetTableManager()->xhRemindPosition(pclPlace);
  Ajoute("A", 0, 0, "", 0, pclAutre);
  EXPECT_EQ(pclPlace->oGetIndexMemoryPosition(), 2);
  Ajoute("E", 0, 0, "", 0, pclAutre);
  EXPECT_EQ(pclPlace->oGetIndexMemoryPosition(), 2);
  m_pclTable->xHSupprime(pclAutre, 1, 0);  // "B", before it
  EXPECT_EQ(pclPlace->oGetIndexMemoryPosition(), 1);
  EXPECT_TRUE(pclPlace->bOnEntry());
  clContexte.pclGetTableManager()->DeletePosition(h);
  delete pclAutre;
}

TEST_F(MemoireEcriture, OperationsWithoutFilesAreRefusedWith72327) {
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHEcrit(m_pclAcces, 1, 0); }), 72327u);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHReindexe(m_pclAcces, 0, 0); }), 72327u);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr); }), 72327u);
  EXPECT_EQ(nErreurDe([&] { (void)m_pclTable->xeHBloqueNumEnr(m_pclAcces, 1, 2); }), 72327u);
  EXPECT_EQ(nErreurDe([&] { (void)m_pclAcces->xeHBloqueFichier(2, 0); }), 72327u);
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHDebloqueFichier(0); }), 72327u);
  EXPECT_EQ(m_pclTable->xeSetMode(0, 1031, 1), 1030);
  EXPECT_TRUE(m_pclTable->bIsOpen(m_pclAcces));
  std::unique_ptr<wchar_t[]> psz(CTableMemory::xpzCreateIdentification(3, L"MEM"));
  EXPECT_STREQ(psz.get(), L"3\r\nMEM");
  EXPECT_STREQ(m_pclTable->pszGetIdentification(), L"3\r\nMEM");
}

// A memory table's identification: the context as the formatted write
// "%d\r\n" gives it (a context past the signed range negative), then the
// name, none for null; the table holds the same text, in its own room or
// not (names on both sides of that room's end, for contexts of one to
// eleven characters).
TEST(MemoireIdentification, TheContextIsWrittenAsTheFormattedWriteDoesThenTheName) {
  const unsigned int tab[] = {0u, 1u, 9u, 10u, 99u, 100u, 12345u, 2147483647u, 2147483648u, 2147483649u,
                              4000000000u, 4294967295u};
  std::vector<std::wstring> tabLongs;
  for (std::size_t nLongueur : {24u, 25u, 26u, 27u, 34u, 35u, 36u, 37u}) tabLongs.emplace_back(nLongueur, L'n');
  std::vector<const wchar_t*> tabNoms = {nullptr, L"", L"VUE_1"};
  for (const std::wstring& s : tabLongs) tabNoms.push_back(s.c_str());
  for (unsigned int n : tab) {
    for (const wchar_t* pszNom : tabNoms) {
      wchar_t szAttendu[64];
      std::swprintf(szAttendu, 64, L"%d\r\n%ls", static_cast<int>(n), pszNom != nullptr ? pszNom : L"");
      std::unique_ptr<wchar_t[]> psz(CTableMemory::xpzCreateIdentification(n, pszNom));
      EXPECT_STREQ(psz.get(), szAttendu) << n;
      // The table made under that context and name holds the same text
      // as its own, and frees it at its end.
      auto* pclTable = new CTableMemory(pszNom, n);
      pclTable->_AddRefQBManager(0);
      EXPECT_STREQ(pclTable->pszGetIdentification(), szAttendu) << n;
      EXPECT_NE(pclTable->pszGetIdentification(), psz.get());
      pclTable->dwReleaseQBManager(0);
    }
  }
  // A long name, past any small room, and an identification set again.
  const std::wstring sLong(300, L'v');
  auto* pclTable = new CTableMemory(sLong.c_str(), 7);
  pclTable->_AddRefQBManager(0);
  EXPECT_EQ(std::wstring(pclTable->pszGetIdentification()), L"7\r\n" + sLong);
  pclTable->SetIdentification(L"autre");
  EXPECT_STREQ(pclTable->pszGetIdentification(), L"autre");
  pclTable->dwReleaseQBManager(0);
}

// The counts form: type 14, the value, active, crossed out, deleted.
TEST_F(MemoireEcriture, TheSerialisedCountsAndTheirReading) {
  for (int i = 1; i <= 4; ++i) Ajoute("A", i);
  m_pclTable->xHRaye(m_pclAcces, 1, 0);
  m_pclTable->xHSupprime(m_pclAcces, 2, 0);
  CVJBuffer cl;
  ASSERT_TRUE(m_pclTable->bSerializeInfos(&cl, 7));
  EXPECT_EQ(Hex(cl.pGetBuffer(), cl.dwGetSize(), ""),
            "0E"
            "07000000"
            "02000000"
            "01000000"
            "01000000");
  CTableMemory clClient(L"C", 1);
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nValeur = 0;
  ASSERT_TRUE(clClient.bDeserializeInfos(&cl, &nValeur));
  EXPECT_EQ(nValeur, 7u);
  EXPECT_EQ(sMemoireComptes(&clClient), "2/1/1/0");
  // Short: refused, nothing taken.
  CVJBuffer clCourt;
  clCourt << u32{1} << u32{2} << u32{3};
  clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTableMemory clAutre(L"D", 1);
  EXPECT_FALSE(clAutre.bDeserializeInfos(&clCourt, &nValeur));
  EXPECT_EQ(sMemoireComptes(&clAutre), "0/0/0/0");
}

// ---- Reading.

using MemoireLecture = TableMemoire;

TEST_F(MemoireLecture, ReadsByNumberOfEveryStateAndTheEndOutside) {
  Ajoute("A", 1);
  Ajoute("B", 2);
  m_pclTable->xHSupprime(m_pclAcces, 2, 0);
  m_pclTable->xHLit(m_pclAcces, 2, 1, 0, nullptr);
  EXPECT_EQ(nLu(), 2);
  EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 2, 0), CRecord::ETAT_SUPPRIME);
  EXPECT_THROW(m_pclTable->xHLit(m_pclAcces, 0, 1, 0, nullptr), CXException_EOF);
  EXPECT_THROW(m_pclTable->xHLit(m_pclAcces, 3, 1, 0, nullptr), CXException_EOF);
  EXPECT_THROW((void)m_pclTable->xeHEtat(m_pclAcces, 3, 0), CXException_EOF);
}

TEST_F(MemoireLecture, APositionInThousandthsOnAnItemWithoutIndexReadsTheClosestActiveRecord) {
  for (int i = 1; i <= 10; ++i) Ajoute("A", i);
  CItemData* pclN = pclCle(L"N");
  m_pclTable->xHPositionne(m_pclAcces, pclN, 500, 0, 0);
  EXPECT_EQ(nLu(), 5);
  m_pclTable->xHSupprime(m_pclAcces, 5, 0);
  m_pclTable->xHPositionne(m_pclAcces, pclN, 500, 0, 0);
  EXPECT_EQ(nLu(), 6);
  for (int i = 6; i <= 10; ++i) m_pclTable->xHSupprime(m_pclAcces, i, 0);
  m_pclTable->xHPositionne(m_pclAcces, pclN, 500, 0, 0);
  EXPECT_EQ(nLu(), 4);
  // Too small a place: the end.
  EXPECT_THROW(m_pclTable->xHPositionne(m_pclAcces, pclN, 99, 0, 0), CXException_EOF);
}

TEST_F(MemoireLecture, TheCurrentPositionNeedsABrowseOfTheItem) {
  for (int i = 1; i <= 10; ++i) Ajoute("A", i);
  CItemData* pclN = pclCle(L"N");
  EXPECT_EQ(nErreurDe([&] { (void)m_pclTable->xnHPositionCourante(m_pclAcces, pclN, 0, 0); }), 71025u);
  pclN->SetKeyInUse(true);
  m_pclAcces->vpclGetCurrentRecord()->m_llNumero = 5;
  EXPECT_EQ(m_pclTable->xnHPositionCourante(m_pclAcces, pclN, 0, 0), 500);
}

TEST_F(MemoireLecture, APositionOnAKeyGoesThroughItsIndex) {
  for (const char* psz : {"J", "I", "H", "G", "F", "E", "D", "C", "B", "A"}) Ajoute(psz);
  m_pclTable->xHPositionne(m_pclAcces, pclCle(L"NOM"), 500, 0, 0);
  EXPECT_EQ(nLu(), 6);  // the fifth value, E
}

TEST_F(MemoireLecture, ASearchWithoutOptionBit0IsRefusedWith71921) {
  Ajoute("A");
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHRecherche(m_pclAcces, pclCle(L"NOM"), "A", 1, 0x2, 0); }), 71921u);
  EXPECT_EQ(nErreurDe([&] { (void)m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCle(L"NOM"), 0, nullptr); }),
            71921u);
}

TEST_F(MemoireLecture, AGenericSearchFindsTheBeginningOfATextAnExactOneDoesNot) {
  Ajoute("ZZ", 1);
  Ajoute("ABC", 2);
  Ajoute("ABD", 3);
  m_pclTable->xHRecherche(m_pclAcces, pclCle(L"NOM"), "AB", 2, 0x1003, 16);
  EXPECT_EQ(nLu(), 2);
  // Exact: "AB" is not there; the next value is read, not found.
  pclCle(L"NOM")->SetKeyInUse(true);
  m_pclTable->xHRecherche(m_pclAcces, pclCle(L"NOM"), "AB", 2, 0x3, 16);
  bool bIntervalle = false;
  EXPECT_FALSE(m_pclTable->xbHTrouve(m_pclAcces, pclCle(L"NOM"), &bIntervalle));
  // In record order on an item without index.
  m_pclTable->xHRecherche(m_pclAcces, pclCle(L"N"), "\x03\0\0\0", 4, 0x3, 16);
  EXPECT_EQ(nLu(), 3);
  EXPECT_THROW(m_pclTable->xHRecherche(m_pclAcces, pclCle(L"N"), "\x09\0\0\0", 4, 0x3, 16), CXException_EOF);
}

TEST_F(MemoireLecture, BrowsesByKeyAndInRecordOrderPassInactiveRecords) {
  for (const char* psz : {"C", "A", "D", "B"}) Ajoute(psz);
  m_pclTable->xHSupprime(m_pclAcces, 4, 0);
  std::vector<i64> tab;
  int e = CTable::PARSE_PREMIER;
  try {
    for (;;) {
      m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), e, 1, nullptr);
      tab.push_back(nLu());
      e = CTable::PARSE_SUIVANT;
    }
  } catch (const CXException_EOF&) {
  }
  EXPECT_EQ(tab, (std::vector<i64>{2, 1, 3}));
  tab.clear();
  e = CTable::PARSE_DERNIER;
  try {
    for (;;) {
      m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"N"), e, 1, nullptr);
      tab.push_back(nLu());
      e = CTable::PARSE_PRECEDENT;
    }
  } catch (const CXException_EOF&) {
  }
  EXPECT_EQ(tab, (std::vector<i64>{3, 2, 1}));
}

TEST_F(MemoireLecture, AFilteredBrowseStartsAtItsBoundAndEndsPastTheRange) {
  for (const char* psz : {"D", "A", "C", "B", "C"}) Ajoute(psz);
  CItemData* pclNom = pclCle(L"NOM");
  (void)m_pclTable->xpzSetMinMaxFilter(m_pclAcces, pclNom, "B", 1, true, "C", 1, true, true, 16);
  EXPECT_TRUE(m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclNom, 1, nullptr));
  std::vector<i64> tab{nLu()};
  try {
    for (;;) {
      m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_SUIVANT, 1, nullptr);
      tab.push_back(nLu());
    }
  } catch (const CXException_EOF&) {
  }
  EXPECT_EQ(tab, (std::vector<i64>{4, 3, 5}));
  // Backward from the upper bound.
  EXPECT_TRUE(m_pclTable->xbBeginFilteredParse_Last(m_pclAcces, pclNom, 1, nullptr));
  EXPECT_EQ(nLu(), 5);
}

TEST_F(MemoireLecture, ASkipInRecordOrderPassesCountMinusOneActiveRecords) {
  for (int i = 1; i <= 3; ++i) Ajoute("A", i);
  CItemData* pclN = pclCle(L"N");
  pclN->pclGetLastItem()->SetRecNum(1);
  i64 nBouge = 0;
  m_pclTable->xSkipRecord(m_pclAcces, pclN, CTable::PARSE_SUIVANT, 3, 0, &nBouge);
  EXPECT_EQ(pclN->pclGetLastItem()->llGetRecNum(), 3);
  EXPECT_EQ(nBouge, 2);
  pclN->pclGetLastItem()->SetRecNum(2);
  EXPECT_THROW(m_pclTable->xSkipRecord(m_pclAcces, pclN, CTable::PARSE_SUIVANT, 3, 0, nullptr), CXException_EOF);
}

// A fill on another thread: a reader of a number not filled yet waits for
// it; record 0 waits for the end of the fill and then is the end.
TEST_F(MemoireLecture, DuringAFillAReadPastTheRecordsWaitsForThem) {
  Ajoute("A");
  m_pclAcces->InitCriticalSection();
  CTableAccess* pclRemplisseur = pclAcces();
  std::atomic<bool> bCommence{false};
  std::atomic<bool> bPropreFin{false};
  std::atomic<bool> bVa{false};
  std::atomic<bool> bLu{false};
  std::thread clRemplissage([&] {
    m_pclAcces->StartFilling();
    bCommence = true;
    // The table's section is free only once the reader sleeps.
    while (!bVa) std::this_thread::yield();
    // The fill thread's own read past the end is the end at once.
    try {
      m_pclTable->xHLit(m_pclAcces, 9, 1, 0, nullptr);
    } catch (const CXException_EOF&) {
      bPropreFin = true;
    }
    Ajoute("B", 0, 0, "", 0, pclRemplisseur);
    Ajoute("C", 0, 0, "", 0, pclRemplisseur);
    // The fill ends once the reader has read record 3.
    while (!bLu) std::this_thread::yield();
    m_pclAcces->EndFilling(nullptr);
  });
  while (!bCommence) std::this_thread::yield();
  {
    CDataAccess::CSection cs(m_pclAcces);
    CSectionTable csTable(m_pclTable);
    bVa = true;
    m_pclTable->xHLit(m_pclAcces, 3, 1, 0, nullptr);
    EXPECT_EQ(nLu(), 3);
    // During the fill a reader gets a copy of the stored record.
    EXPECT_NE(m_pclAcces->vpclGetNextCurrentRecord(), m_pclTable->pclGetRecord(3));
    bLu = true;
    EXPECT_THROW(m_pclTable->xHLit(m_pclAcces, 0, 1, 0, nullptr), CXException_EOF);
  }
  clRemplissage.join();
  EXPECT_TRUE(bPropreFin);
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 8, 0), 3);
  delete pclRemplisseur;
  m_pclAcces->TermCriticalSection();
}

// A reader's timed wait for the fill ends with the fill, not with its
// time: at once without a fill and on the filling thread itself.
TEST_F(MemoireLecture, AReadersTimedWaitEndsWhenTheFillEnds) {
  using Horloge = std::chrono::steady_clock;
  const auto Attend = [this] {
    const Horloge::time_point t0 = Horloge::now();
    m_pclAcces->WaitUntilFillTerminatedFor(60000);
    return Horloge::now() - t0;
  };
  EXPECT_LT(Attend(), std::chrono::seconds(30));
  std::atomic<bool> bCommence{false};
  std::atomic<bool> bAttend{false};
  std::chrono::steady_clock::duration dRemplisseur{};
  std::thread clRemplissage([&] {
    m_pclAcces->StartFilling();
    bCommence = true;
    dRemplisseur = Attend();
    while (!bAttend) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_pclAcces->EndFilling(nullptr);
  });
  while (!bCommence) std::this_thread::yield();
  bAttend = true;
  const Horloge::duration d = Attend();
  clRemplissage.join();
  EXPECT_LT(d, std::chrono::seconds(30));
  EXPECT_NE(m_pclAcces->byGetFillState() & CDataAccess::kREMPLISSAGE_FINI, 0);
  EXPECT_LT(dRemplisseur, std::chrono::seconds(30));
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

TEST(MemoireFabrique, TheTableManagerMakesAMemoryTableForDataType4) {
  CTable* pcl = CTableManager::xpclCreateNewTable(L"VUE", CTableMemory::kDATATYPE, 1031, 1);
  ASSERT_NE(dynamic_cast<CTableMemory*>(pcl), nullptr);
  EXPECT_EQ(pcl->eGetDataType(), CTableMemory::kDATATYPE);
  EXPECT_STREQ(pcl->pszGetIdentification(), L"0\r\nVUE");
  delete pcl;
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

class MemoireMemo : public TableMemoire {
 protected:
  void SetUp() override { Prepare(false, true); }
  // Adds a record whose memo holds the bytes given.
  i64 AjouteMemo(const char* pszNom, const std::string& sMemo) {
    Remplit(m_pclAcces, pszNom, 0);
    CMemo* pcl = pclCle(L"M")->xpclGetRecordMemo(m_pclAcces->vpclGetCurrentRecord(), true);
    pcl->SetData(reinterpret_cast<const u8*>(sMemo.data()), static_cast<u32>(sMemo.size()));
    m_pclTable->xHAjoute(m_pclAcces, 0);
    return m_pclAcces->vpclGetCurrentRecord()->m_llNumero;
  }
  // Memo contents are strings of the module's allocator.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
};

TEST_F(MemoireMemo, MemosSortOnTheirContentAProperPrefixFirst) {
  AjouteMemo("A", "ABC");
  AjouteMemo("B", "B");
  AjouteMemo("C", "AB");
  AjouteMemo("D", "");
  m_pclTable->xHTrieVue(m_pclAcces, pclCle(L"M"), CIndexMemory::kORDRE_ASCENDANT);
  EXPECT_EQ(tabIndex(m_pclTable->_pclGetIndex(pclItem(L"M"))), (std::vector<i64>{4, 3, 1, 2}));
  // The memo of another record than the current one.
  CAny cl;
  m_pclTable->vxGetMemoData(m_pclAcces, L"M", 1, &cl);
  EXPECT_EQ(OctetsBuffer(cl), "ABC");
  m_pclTable->vxGetMemoData(m_pclAcces, L"M", 0, &cl);
  EXPECT_EQ(OctetsBuffer(cl), "");
  // A memo without thumbnails gives an empty thumbnail.
  m_pclTable->vxGetBestThumb(m_pclAcces, L"M", 1, 10, 10, 0, &cl);
  EXPECT_EQ(OctetsBuffer(cl), "");
}

// A binary memo that keeps thumbnails gives the one that fits best, of the
// current record and of another one.
TEST_F(MemoireMemo, ABinaryMemoWithThumbnailsGivesTheBestFit) {
  CFakeLibShop clShop;
  struct STShopInstalle {
    ILibShop* piAncien;
    ~STShopInstalle() { CInformationDLL::ms_piLibShop = piAncien; }
  } stShop{CInformationDLL::ms_piLibShop};
  CInformationDLL::ms_piLibShop = &clShop;
  clShop.ServeMainPnt();
  CItem* pclM = pclItem(L"M");
  pclM->m_nOptions |= CMemoQBBinary::kITEM_VIGNETTES;
  pclM->m_tabThumbnails.push_back({0, 1, 64, 50, 0, 0});
  pclM->m_tabThumbnails.push_back({0, 1, 200, 50, 0, 0});
  // The thumbnails made of the image, as a written memo keeps them.
  CMemoQBBinary clSource(pclM);
  std::vector<u8> tab;
  const std::string sImage = "image";
  clSource.__xSerializeThumbnailsFromBuffer(tab, reinterpret_cast<const u8*>(sImage.data()),
                                            static_cast<u32>(sImage.size()));
  u32 nPos = 0;
  clSource.__xReadThumbnail(nullptr, tab.data(), static_cast<u32>(tab.size()), &nPos);
  ASSERT_GT(clSource.clGetThumbnails().nGetTaille(), 0);
  Remplit(m_pclAcces, "A", 0);
  auto* pclMemo =
      dynamic_cast<CMemoQBBinary*>(pclCle(L"M")->xpclGetRecordMemo(m_pclAcces->vpclGetCurrentRecord(), true));
  ASSERT_NE(pclMemo, nullptr);
  pclMemo->SetData(reinterpret_cast<const u8*>(sImage.data()), static_cast<u32>(sImage.size()));
  pclMemo->xCopyThumb(&clSource);
  m_pclTable->xHAjoute(m_pclAcces, 0);
  AjouteMemo("B", "sans");
  CAny cl;
  m_pclTable->vxGetBestThumb(m_pclAcces, L"M", 1, 100, 40, 0, &cl);
  EXPECT_EQ(OctetsBuffer(cl), "IMG 64x50");
  m_pclTable->vxGetBestThumb(m_pclAcces, L"M", 2, 100, 40, 0, &cl);
  EXPECT_EQ(OctetsBuffer(cl), "");
}

// A composed key of NOM and the memo M (descending in the key) compares
// component by component.
TEST_F(MemoireMemo, AComposedKeyWithAMemoComparesComponentByComponent) {
  AjouteMemo("A", "X");
  AjouteMemo("A", "Y");
  AjouteMemo("B", "X");
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clK.m_bCle = true;
  clK.SetComponent(0, pclItem(L"NOM"), CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, pclItem(L"M"), CItem::kCLE_DESCENDANT);
  ASSERT_TRUE(clK.bComposedWithNotIndexedMemo());
  CIndexMemory::__CInfoCompare cmp;
  cmp.Init(m_pclAcces, &clK, CIndexMemory::kORDRE_ASCENDANT);
  CRecord* pcl1 = m_pclTable->pclGetRecord(1);
  CRecord* pcl2 = m_pclTable->pclGetRecord(2);
  CRecord* pcl3 = m_pclTable->pclGetRecord(3);
  EXPECT_EQ(cmp.pfnRecord(cmp, pcl1, pcl2), 1);  // same NOM, X after Y in the key's order
  EXPECT_EQ(cmp.pfnRecord(cmp, pcl2, pcl3), -1);
  EXPECT_EQ(cmp.pfnRecord(cmp, pcl1, pcl1), 0);
  cmp.Init(m_pclAcces, &clK, CIndexMemory::kORDRE_DESCENDANT);
  EXPECT_EQ(cmp.pfnRecord(cmp, pcl1, pcl2), -1);
}

TEST_F(MemoireMemo, KeysOfRawValuesAreComparedAfterConversion) {
  EXPECT_LT(m_pclTable->vxnCompareKey(m_pclAcces, pclItem(L"NOM"), "AB", 2, "B", 1, 16), 0);
  EXPECT_EQ(m_pclTable->vxnCompareKey(m_pclAcces, pclItem(L"NOM"), "B", 1, "B", 1, 16), 0);
  AjouteMemo("A", "");
  AjouteMemo("B", "");
  EXPECT_LT(m_pclTable->vxnCompareKey(m_pclAcces, pclItem(L"NOM"), m_pclTable->pclGetRecord(1),
                                      m_pclTable->pclGetRecord(2)),
            0);
}

using MemoireParcours = TableMemoire;

TEST_F(MemoireParcours, ChangingTheBrowseKeyKeepsTheCurrentRecordAndNextFollowsTheNewOrder) {
  Ajoute("C", 1);
  Ajoute("A", 2);
  Ajoute("B", 3);
  m_pclAcces->xHLit(3, 1, 0, false);  // B
  m_pclTable->xHChangeCle(m_pclAcces, pclCle(L"NOM"), false, 0);
  m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), CTable::PARSE_SUIVANT, 1, nullptr);
  EXPECT_EQ(nLu(), 1);  // C follows B
  m_pclAcces->xHLit(2, 1, 0, false);  // A
  m_pclTable->xHChangeCle(m_pclAcces, pclCle(L"NOM"), false, 0);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), CTable::PARSE_PRECEDENT, 1, nullptr),
               CXException_EOF);
  // Back to a saved place of the key: the record it held.
  m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), CTable::PARSE_DERNIER, 1, nullptr);
  EXPECT_EQ(nLu(), 1);
  CLastItem* pclPlace = pclCle(L"NOM")->xpclGetNewCurrentPosition(0);
  m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), CTable::PARSE_PREMIER, 1, nullptr);
  EXPECT_EQ(nLu(), 2);
  pclCle(L"NOM")->xRestorePosition(pclPlace, false);
  m_pclTable->xHRetourPosition(m_pclAcces, pclCle(L"NOM"), pclPlace, 0);
  EXPECT_EQ(nLu(), 1);
  pclPlace->dwRelease();
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

using MemoireCurseur = TableMemoire;

// The language's road: the cursor's writes, positions, searches and
// browses reach the memory table.
TEST_F(MemoireCurseur, TheCursorsWritesPositionsSearchesAndBrowsesReachTheTable) {
  for (int i = 1; i <= 10; ++i) {
    Remplit(m_pclAcces, i % 2 == 0 ? "PAIR" : "IMPAIR", i);
    m_pclAcces->xHAjoute(0);
    EXPECT_EQ(m_pclAcces->llHNumEnr(), i);
  }
  m_pclAcces->xHPositionne(L"N", 500, 0, 0);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 5);
  int n = 0;
  m_pclAcces->xHPositionCourante(&n, L"N", 0, 0);
  EXPECT_EQ(n, 500);
  m_pclAcces->xHSupprime(5, 0);
  m_pclAcces->xHPositionne(L"N", 500, 0, 0);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 6);
  m_pclAcces->xHRecherche(L"NOM", "PAIR", 4, 0x3, 16);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 2);
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 4);
  // The values of the record read.
  EXPECT_EQ(N(m_pclAcces->llHNumEnr()), 4);
  m_pclAcces->xHModifie(4, 0);
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 1, 0), 9);
  m_pclAcces->xHLit(11, 1, 0, false);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {


class MemoireFiltreSQL : public TableMemoire {
 protected:
  void SetUp() override {
    TableMemoire::SetUp();
    for (const char* psz : {"BRUNO", "DENIS", "ABC", "BRUNO"}) Ajoute(psz);
  }
  // A text bound as the SQL library gives it: NOM's key value of the text
  // (as long as the text gives), a binary value.
  CAny MemoireBinaire(const char* psz) const { return AnyBorneCleTexte(pclItem(L"NOM"), psz); }
  CFakeStrMemAlloc m_clMemoire;
  CInstalleStrMemAlloc m_clAlloc{&m_clMemoire};
};

// A filter of three ranges on NOM: nothing from "X", "DENIS" from "D" to
// "E", "ABC" from "A" to "AC": a browse moves on to each next range.
TEST_F(MemoireFiltreSQL, ABrowseUnderAFilterMovesOnToItsNextRanges) {
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_tabAucunEnreg = {false, false, false};
  clFiltre.m_tabIntervalles = {{{MemoireBinaire("X"), true, MemoireBinaire("Y"), true}},
                               {{MemoireBinaire("D"), true, MemoireBinaire("E"), true}},
                               {{MemoireBinaire("A"), true, MemoireBinaire("AC"), true}}};
  m_pclAcces->vxSetFilter(&clFiltre);
  CItemData* pclCle = m_pclAcces->pclGetItemData(L"NOM");
  CVJUnknown* pclOp = nullptr;
  ASSERT_TRUE(m_pclAcces->xbFilter_SetNextBounds(CTable::PARSE_PREMIER, &pclCle, &pclOp, 0));
  // The first range holds nothing: the first step lands in the second.
  EXPECT_TRUE(m_pclTable->xbBeginFilteredParse_First(m_pclAcces, pclCle, 0x1, nullptr));
  EXPECT_EQ(nLu(), 2);  // "DENIS"
  m_pclTable->xHLitxxx(m_pclAcces, pclCle, CTable::PARSE_SUIVANT, 0x1, nullptr);
  EXPECT_EQ(nLu(), 3);  // "ABC", in the third range
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCle, CTable::PARSE_SUIVANT, 0x1, nullptr), CXException_EOF);
  EXPECT_EQ(clFiltre.m_nPlage, 2);
  m_pclAcces->vxSetFilter(nullptr);
}

// An access that counts the copies of its current record into its source.
class CAccesAvecSource final : public CDataAccess {
 public:
  CAccesAvecSource() : CDataAccess(L"MEM", nullptr, nullptr) {}
  void vxCopyCurrentRecordIntoSource() override { ++m_nCopies; }
  int m_nCopies = 0;
};

TEST_F(TableMemoire, OptionBit25HandsTheRecordReadOnToTheAccesssSource) {
  Ajoute("A", 1);
  Ajoute("B", 2);
  CAccesAvecSource cl;
  m_pclTable->xHLit(&cl, 1, 0, 0, nullptr);
  EXPECT_EQ(cl.m_nCopies, 0);
  m_pclTable->xHLit(&cl, 2, 0x2000000, 0, nullptr);
  EXPECT_EQ(cl.m_nCopies, 1);
  // A number that is not there copies nothing.
  EXPECT_THROW(m_pclTable->xHLit(&cl, 3, 0x2000000, 0, nullptr), CXException_EOF);
  EXPECT_EQ(cl.m_nCopies, 1);
}

// With no engine manager running (a tool, a test, a view built before the
// manager or after it), an access that closes gives back the hold on its
// table that it took: the table does not outlive its last holder.
TEST_F(MemoireEcriture, AnAccessClosedWithNoEngineManagerGivesItsTableBack) {
  ASSERT_EQ(gpclQBManager, nullptr);
  const int nAvant = m_pclTable->nGetRefQBManager();
  CTableAccess* pcl = pclAcces();
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), nAvant + 1);
  pcl->xHFerme(false, false);
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), nAvant);
  delete pcl;
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), nAvant);
}

}  // namespace
}  // namespace vj::test
