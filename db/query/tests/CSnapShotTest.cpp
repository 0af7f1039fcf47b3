// Views: the routing their records keep of a selection on a table, their
// browse by record number, fills on the calling thread (the records that
// cannot be read or added listed under 71910), fills on a pool worker read
// while they run (waits for records, for the end, errors behind 8702), and
// the fill's filter and lock on the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "db/access/CNomAcces.h"
#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CThreadPool.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQuery.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/tablemanager/CTableManager.h"
#include "db/table/tests/TableMemoireTest.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/CAUString.h"

namespace vj::test {

namespace {

constexpr u32 kVUE_ROUTAGE = 8;  // one table leaf: one record number
constexpr u16 kVUE_ENTIER_8 = 5;   // storage of an 8-byte integer

// A selection on one table access, as the selections of the query trees
// are: its columns are the leaf's own item values, it forwards the browse
// and the routing to its leaf. Hooks let a test fail or hold a read: before
// the leaf moves (with the count of reads so far) and after (with the
// record the leaf stands on).
class CSelectionVueTest final : public CQuery {
 public:
  explicit CSelectionVueTest(CTableAccess* pclFeuille) : CQuery(L"SEL", nullptr, nullptr), m_pclFeuille(pclFeuille) {
    for (u32 i = 0; i < pclFeuille->nGetNumItemData(); ++i) _vxAddItemData(pclFeuille->pclGetNItemData(i));
  }
  ~CSelectionVueTest() override {
    CQuery::_vTerminate();
    delete m_pclFeuille;
  }
  int eGetAccessType() const override { return 9; }
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pst, bool b) override {
    if (m_fnAvant) m_fnAvant(m_nLectures);
    ++m_nLectures;
    CQuery::s_xParseTable(m_pclFeuille, eDirection, nNombre, nOptions, pst, b);
    SetHTrouve(m_pclFeuille->bGetHTrouve());
    SetHEnDehors(m_pclFeuille->bGetHEnDehors());
    // A source of fewer rows: the reads past them find nothing.
    if (m_nLignesMax >= 0 && m_nLectures > m_nLignesMax) {
      SetHTrouve(false);
      SetHEnDehors(true);
    }
    const CRecord* pcl = m_pclFeuille->vpclGetCurrentRecord();
    if (m_fnApres && bGetHTrouve() && pcl != nullptr) m_fnApres(pcl->vllGetRecnum());
  }
  void xInitRouting() override { m_pclFeuille->xInitRouting(); }
  void SerializeRouting(CRecord* pcl) override { m_pclFeuille->SerializeRouting(pcl); }
  void SerializeRoutingNewRecord(CRecord* pcl) override { m_pclFeuille->SerializeRoutingNewRecord(pcl); }
  void DeserializeRouting(const CRecord* pcl) override { m_pclFeuille->DeserializeRouting(pcl); }
  u32 vnGetRecordRoutingSize() const override { return s_nRoutingSize(m_pclFeuille); }
  u32 vnGetRecordRoutingOffset() const override { return s_nRoutingOffset(m_pclFeuille); }
  void vSetRecordRoutingOffset(u32 n) override { s_SetRoutingOffset(m_pclFeuille, n); }

  CTableAccess* m_pclFeuille;
  std::function<void(int)> m_fnAvant;
  std::function<void(i64)> m_fnApres;
  int m_nLectures = 0;
  int m_nLignesMax = -1;  // -1: the leaf's rows
};

// A door a worker waits at until the test opens it; the test knows when
// the worker has come to it.
class CPorteVue {
 public:
  void Attend() {
    std::unique_lock<std::mutex> verrou(m_mutex);
    m_bArrive = true;
    m_cv.notify_all();
    m_cv.wait(verrou, [this] { return m_bOuverte; });
  }
  void AttendArrivee() {
    std::unique_lock<std::mutex> verrou(m_mutex);
    m_cv.wait(verrou, [this] { return m_bArrive; });
  }
  void Ouvre() {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    m_bOuverte = true;
    m_cv.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bArrive = false;
  bool m_bOuverte = false;
};

// A view whose source takes a lock and tells when it is given back.
class CVueVerrouTest final : public CSnapShot {
 public:
  using CSnapShot::CSnapShot;
  ~CVueVerrouTest() override { CSnapShot::_vTerminate(); }
  void _vxLockSource() override {
    m_bVerrouSource.store(true);
    m_nVerrous += 1;
  }
  void _vxUnLockSource() override {
    m_bVerrouSource.store(false);
    m_nDeverrous += 1;
  }
  int m_nVerrous = 0;
  int m_nDeverrous = 0;
};

// A view whose row copies a test reads and marks.
class CVueCopiesTest final : public CSnapShot {
 public:
  using CSnapShot::CSnapShot;
  ~CVueCopiesTest() override { CSnapShot::_vTerminate(); }
  // Marks the copies kept: a kept list still bears the mark.
  void MarqueCopies() {
    for (STCopieItem& st : m_tabCopiesLigne) st.eCopie = kMARQUE;
  }
  static constexpr u8 kMARQUE = 0xEE;
  // The kept copies' runs of planned moves, item by item (none before
  // they are planned).
  std::vector<int> tabMouvements() const {
    std::vector<int> tab;
    if (m_bMouvementsPlanifies)
      for (const STCopieItem& st : m_tabCopiesLigne) tab.push_back(st.nMouvements);
    return tab;
  }
};

// A table access whose condition filter, which the SQL library would
// plan, is the range C to D of its key NOM.
class CAccesConditionTest final : public CTableAccess {
 public:
  using CTableAccess::CTableAccess;
  using CTableAccess::xpzHFiltre;
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int /*nOptions*/) override {
    m_sCondition = pszCondition;
    return xpzHFiltre(L"NOM", "C", 1, true, "D", 1, true, L"", 0);
  }
  std::wstring m_sCondition;
};

// A table access whose browse steps a test may hold (with the count of
// steps so far).
class CAccesPorteTest final : public CTableAccess {
 public:
  using CTableAccess::CTableAccess;
  void xHLitxxx(const wchar_t* pszCle, int eDirection, i64 nNombre, u64 nOptions) override {
    if (m_fnAvant) m_fnAvant(m_nLectures);
    ++m_nLectures;
    CTableAccess::xHLitxxx(pszCle, eDirection, nNombre, nOptions);
  }
  std::function<void(int)> m_fnAvant;
  std::atomic<int> m_nLectures{0};
};

[[noreturn]] void LeveErreurVue(unsigned int n) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, n);
  throw cl;
}

// The views of these tests: the source's items after the routing zone,
// on a memory table of their own; the source a table access or a
// selection on it over the fixture's table.
class Vues : public TableMemoire {
 protected:
  void SetUp() override {
    TableMemoire::SetUp();
    gpclQBManager = &m_clManager;
    // These tests' threaded fills run on the worker from their start.
    m_nToursAvant = gnToursRemplissageSurAppelant;
    gnToursRemplissageSurAppelant = 0;
    for (int i = 1; i <= 5; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  }
  void TearDown() override {
    m_pclVue.reset();
    if (m_pclTableVue != nullptr) m_pclTableVue->dwReleaseQBManager(0);
    if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
    m_pclTableDetenue.reset();
    gpclQBManager = nullptr;
    gnToursRemplissageSurAppelant = m_nToursAvant;
    TableMemoire::TearDown();
  }
  int m_nToursAvant = 0;
  // The view's table: the source's items, moved behind the routing zone;
  // NOM a unique key when asked.
  CTableMemory* pclTableVue(bool bNomUnique) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"VUE";
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    // A count-only view's number comes first.
    if (m_bVueCompte) pclDesc->pclAddItem(new CItem(L"NB", kVUE_ENTIER_8, 8));
    for (const CItem* pcl : m_pclTable->pclGetTableDesc()->tabGetItems()) {
      if (m_bVueNomSeul && pcl->m_sNom != L"NOM") continue;
      CItem* pclCopie = pclDesc->pclAddItem(new CItem(pcl->pszGetName(), pcl->m_nType, pcl->m_nTaille));
      pclCopie->m_bCle = pcl->m_bCle;
      pclCopie->m_wCle = pcl->m_wCle;
      pclCopie->m_nTailleCle = pcl->m_nTailleCle;
    }
    if (bNomUnique) pclDesc->pclGetItem(L"NOM")->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    pclDesc->ReComputeRecordSize();
    for (CItem* pcl : pclDesc->tabGetItems()) pcl->m_nOffset += kVUE_ROUTAGE;
    pclDesc->SetDiskRecordSize(pclDesc->nGetDiskRecordSize() + kVUE_ROUTAGE);
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    auto* pclTable = new CTableMemory(L"VUE", 3);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    return pclTable;
  }
  // A view over a source (the test's reference handed over), filled on
  // the calling thread or on a worker.
  template <class T = CSnapShot>
  T* pclNouvelleVue(CDataAccess* pclSource, bool bThread, bool bNomUnique = false, CContext* pclContexte = nullptr) {
    m_pclTableVue = pclTableVue(bNomUnique);
    auto* pcl = new T(L"VUE", nullptr, pclContexte, 0);
    pcl->vxConstructor(m_pclTableVue, 1);
    m_pclVue.reset(pcl);
    pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, bThread);
    pcl->vSetSourceDataAccess(pclSource);
    // What the factories do: the source's records routed from offset 0.
    pcl->xInitRouting();
    CQuery::s_SetRoutingOffset(pclSource, 0);
    m_pclSource = pclSource;
    pclSource->AddTMRef();  // the test's own
    return pcl;
  }
  CSelectionVueTest* pclSelection() { return new CSelectionVueTest(pclAcces()); }
  // NB of the count-only view's records.
  std::vector<i64> tabNombresVue() const {
    std::vector<i64> tab;
    const u32 nOffset = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NB")->m_nOffset;
    for (i64 n = 1; n <= m_pclTableVue->llGetRecordCount(); ++n) {
      i64 v = 0;
      std::memcpy(&v, (*m_pclTableVue->pclGetRecord(n))[nOffset], 8);
      tab.push_back(v);
    }
    return tab;
  }
  // NOM of a view record.
  std::string NomVue(i64 n) const {
    const CRecord* pcl = m_pclTableVue->pclGetRecord(n);
    const char* p = reinterpret_cast<const char*>((*pcl)[m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset]);
    return std::string(p, strnlen(p, 10));
  }
  std::vector<std::string> tabNomsVue() const {
    std::vector<std::string> tab;
    for (i64 n = 1; n <= m_pclTableVue->llGetRecordCount(); ++n) tab.push_back(NomVue(n));
    return tab;
  }
  // The error a worker's fill met, once the view has it (a copy).
  static std::unique_ptr<CXError> pclErreurRemplissage(CSnapShot* pclVue) {
    std::unique_ptr<CXError> pcl;
    while (pcl == nullptr) {
      pcl.reset(pclVue->vpclGetLastFillingError());
      if (pcl == nullptr) std::this_thread::yield();
    }
    return pcl;
  }
  static i64 llNumeroSous(const CXError& cl, int i) {
    const CXError* pcl = cl.pclGetSubError(i);
    i64 ll = -1;
    const void* p = &ll;
    if (pcl == nullptr || !pcl->bGetInfo(CXError::EIT_RECNUM, &p)) return -1;
    return ll;
  }

  CQBManager m_clManager;
  bool m_bVueCompte = false;
  bool m_bVueNomSeul = false;  // the view's one item is NOM
  std::unique_ptr<CTableAccess> m_pclTableDetenue;  // a selection's table, which the selection does not own
  CTableMemory* m_pclTableVue = nullptr;
  std::unique_ptr<CSnapShot> m_pclVue;
  CDataAccess* m_pclSource = nullptr;

  // A view filled on a worker held at the door before its third record,
  // once the worker stands there.
  CSnapShot* pclVueArreteeALaPorte(CPorteVue& clPorte) {
    CSelectionVueTest* pclSel = pclSelection();
    pclSel->m_fnAvant = [&clPorte](int n) {
      if (n == 2) clPorte.Attend();  // before the third record
    };
    CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
    pclVue->__xFill(L"", 0);
    clPorte.AttendArrivee();
    return pclVue;
  }
};

}  // namespace

// ---- Routing.

TEST_F(Vues, ARecordOfASelectionOnATableKeepsTheTableRecordNumberAtTheOffsetGivenToTheRoot) {
  CSelectionVueTest* pclSel = pclSelection();
  CSnapShot* pclVue = pclNouvelleVue(pclSel, false);
  EXPECT_EQ(pclVue->nGetRecordRoutingSizeFromSource(), kVUE_ROUTAGE);
  EXPECT_EQ(pclVue->nGetRecordRoutingOffsetFromSource(), 0u);
  // Record 4 of the table turns into 300 to show the bytes.
  ASSERT_TRUE(pclSel->m_pclFeuille->vxbHLit(4, 0, 0, false));
  pclSel->m_pclFeuille->vpclGetCurrentRecord()->m_llNumero = 0x0102030405060708LL;
  auto* pclRecord = dynamic_cast<CRecordGeneric*>(pclVue->vpclGetCurrentRecord());
  ASSERT_NE(pclRecord, nullptr);
  std::memset((*pclRecord)[0], 0xEE, kVUE_ROUTAGE);
  pclVue->_vxSaveRecordRouting(pclRecord);
  const u8 tabAttendu[kVUE_ROUTAGE] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp((*pclRecord)[0], tabAttendu, kVUE_ROUTAGE), 0);
  EXPECT_EQ(pclRecord->vllGetOriginalRecNum(), -1);  // a selection has no record of its own

  // A new record: -1 in the slot.
  pclSel->SerializeRoutingNewRecord(pclRecord);
  const u8 tabNouveau[kVUE_ROUTAGE] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp((*pclRecord)[0], tabNouveau, kVUE_ROUTAGE), 0);

  // Read back, the table stands on its record.
  const i64 llTrois = 3;
  std::memcpy((*pclRecord)[0], &llTrois, sizeof(llTrois));
  pclSel->m_pclFeuille->SetHEnDehors(true);
  pclVue->_vxRestoreRecordRouting(pclRecord);
  EXPECT_EQ(pclSel->m_pclFeuille->vpclGetCurrentRecord()->vllGetRecnum(), 3);
  EXPECT_EQ(pclSel->m_pclFeuille->vpclGetOriginalRecord()->vllGetRecnum(), 3);
  EXPECT_FALSE(pclSel->m_pclFeuille->bGetHEnDehors());
}

TEST_F(Vues, AViewOfASelectionOnATableKeepsTheTableRecordNumberEightBytesAtTheOffsetItGaveTheRoot) {
  m_pclTableDetenue.reset(pclAcces());
  CTableAccess* pclTable = m_pclTableDetenue.get();
  pclTable->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
  auto* pclSel = new CQueryAccess(L"REQ", L"SELECT * FROM MEM", pclTable, nullptr, nullptr);
  CFakeEnumInfoRubrique clEnum;
  clEnum.AjouteColonnes(L"MEM", {L"NOM", L"N", L"R"});
  pclSel->vxQuery_InitItemData(&clEnum, true);
  CSnapShot* pclVue = pclNouvelleVue(pclSel, false);
  EXPECT_EQ(pclVue->nGetRecordRoutingSizeFromSource(), kVUE_ROUTAGE);
  EXPECT_EQ(pclTable->nGetRecordRoutingOffset(), 0u);
  pclVue->__xFill(L"", 0);
  ASSERT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  const u8 tabDeux[kVUE_ROUTAGE] = {2, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp((*m_pclTableVue->pclGetRecord(2))[0], tabDeux, kVUE_ROUTAGE), 0);
  // A node of one table of these very kinds, stepped by its road of its
  // own: each row routed with its table's record number (a node has no
  // record of its own: no original number).
  for (i64 n = 1; n <= 5; ++n) {
    i64 ll = 0;
    std::memcpy(&ll, (*m_pclTableVue->pclGetRecord(n))[0], 8);
    EXPECT_EQ(ll, n);
    EXPECT_EQ(m_pclTableVue->pclGetRecord(n)->vllGetOriginalRecNum(), -1);
  }
  // A new record: -1.
  CRecord* pclRecord = pclVue->vpclGetCurrentRecord();
  pclSel->SerializeRoutingNewRecord(pclRecord);
  const u8 tabNouveau[kVUE_ROUTAGE] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp((*pclRecord)[0], tabNouveau, kVUE_ROUTAGE), 0);
  // Read back, the table stands on record 4 again.
  pclTable->SetHEnDehors(true);
  pclVue->_vxRestoreRecordRouting(m_pclTableVue->pclGetRecord(4));
  EXPECT_EQ(pclTable->vpclGetCurrentRecord()->vllGetRecnum(), 4);
  EXPECT_FALSE(pclTable->bGetHEnDehors());
}

TEST_F(Vues, ARecordOfAViewOfATableReadsItsSourceRecordBack) {
  CTableAccess* pclSource = pclAcces();
  CSnapShot* pclVue = pclNouvelleVue(pclSource, false);
  pclVue->__xFill(L"", 0);
  pclVue->_vxRestoreRecordRouting(m_pclTableVue->pclGetRecord(3));
  const CRecord* pcl = pclSource->vpclGetCurrentRecord();
  EXPECT_EQ(pcl->vllGetRecnum(), 3);
  int n = 0;
  std::memcpy(&n, (*pcl)[pclItem(L"N")->m_nOffset], 4);
  EXPECT_EQ(n, 3);
}

TEST_F(Vues, AFilledViewOfATableKeepsEachSourceRecordNumberInItsRoutingAndAsOriginalNumber) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  pclVue->__xFill(L"", 0);
  ASSERT_EQ(m_pclTableVue->llGetRecordCount(), 5);
  for (i64 n = 1; n <= 5; ++n) {
    const CRecordGeneric* pcl = m_pclTableVue->pclGetRecord(n);
    i64 ll = 0;
    std::memcpy(&ll, (*pcl)[0], 8);
    EXPECT_EQ(ll, n);
    EXPECT_EQ(pcl->vllGetOriginalRecNum(), n);
  }
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  ASSERT_NO_THROW(pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0));
  EXPECT_EQ(pclVue->vllGetOriginalRecNum(), 1);
}

// ---- A row's copies.

// The copies of a row as found by name, item by item: the view's items
// with a namesake in the source, their kinds.
std::vector<std::tuple<CItemData*, CItemData*, u8>> tabCopiesParNom(CDataAccess* pclVue, CDataAccess* pclSource) {
  std::vector<std::tuple<CItemData*, CItemData*, u8>> tab;
  for (u32 i = 0; i < pclVue->nGetNumItemData(); ++i) {
    CItemData* pcl = pclVue->pclGetNItemData(i);
    if (pcl->pclGetItem() == nullptr || pcl->pclGetItem()->bComposedKey()) continue;
    CItemData* pclS = pclSource->pclGetItemData(pcl->pclGetItem()->pszGetName());
    if (pclS == nullptr || pclS->pclGetItem() == nullptr) continue;
    tab.emplace_back(pcl, pclS, pcl->eCopieDirecteDe(pclS));
  }
  return tab;
}

TEST_F(Vues, ARowsCopiesAreKeptWhileTheViewTheSourceAndTheirItemsStayAndFoundAgainElse) {
  struct STCas {
    const char* pszCas;
    std::function<void(CVueCopiesTest*, CTableAccess*)> fnChange;
    bool bGardees;
  };
  CItemData* pclN = nullptr;
  const std::vector<STCas> tabCas = {
      {"nothing changed", [](CVueCopiesTest*, CTableAccess*) {}, true},
      {"the source read again", [](CVueCopiesTest*, CTableAccess* pclS) {
         pclS->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
       }, true},
      {"a source's item value given another item",
       [&](CVueCopiesTest*, CTableAccess* pclS) {
         pclN = pclS->pclGetItemData(L"N");
         pclN->ChangeItem(pclS->pclGetTableDesc()->pclGetItem(L"R"));
       },
       false},
      {"the same item value given its item back",
       [&](CVueCopiesTest*, CTableAccess* pclS) { pclN->ChangeItem(pclS->pclGetTableDesc()->pclGetItem(L"N")); },
       false},
      {"item values added to the source",
       [](CVueCopiesTest*, CTableAccess* pclS) { pclS->xAddItemDatasToDataAccess(pclS->pclGetTableDesc()); }, false},
      {"item values added to the view",
       [](CVueCopiesTest* pclV, CTableAccess*) { pclV->xAddItemDatasToDataAccess(pclV->pclGetTableDesc()); },
       false},
      {"the view filled", [](CVueCopiesTest* pclV, CTableAccess*) { pclV->SetFlag(CSnapShot::kF_REMPLIE, true); },
       false},
  };
  CTableAccess* pclSource = pclAcces();
  auto* pclVue = pclNouvelleVue<CVueCopiesTest>(pclSource, false);
  ASSERT_EQ(tabCopiesParNom(pclVue, pclSource).size(), 3u);
  std::size_t nSansN = 0;
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    pclVue->SetFlag(CSnapShot::kF_REMPLIE, false);
    (void)pclVue->__tabCopiesLigne();
    pclVue->MarqueCopies();
    st.fnChange(pclVue, pclSource);
    const auto& tab = pclVue->__tabCopiesLigne();
    const auto tabAttendues = tabCopiesParNom(pclVue, pclSource);
    ASSERT_EQ(tab.size(), tabAttendues.size());
    for (std::size_t i = 0; i < tab.size(); ++i) {
      EXPECT_EQ(tab[i].pclCible, std::get<0>(tabAttendues[i]));
      EXPECT_EQ(tab[i].pclSource, std::get<1>(tabAttendues[i]));
      EXPECT_EQ(tab[i].eCopie, st.bGardees ? CVueCopiesTest::kMARQUE : std::get<2>(tabAttendues[i]));
    }
    if (std::strcmp(st.pszCas, "a source's item value given another item") == 0) nSansN = tab.size();
  }
  // With N's item value named R, the view's N has no namesake; twice the
  // view's items after the second list of them.
  EXPECT_EQ(nSansN, 2u);
  EXPECT_EQ(tabCopiesParNom(pclVue, pclSource).size(), 6u);
  // The rows of a fill are those the copies give.
  pclVue->SetFlag(CSnapShot::kF_REMPLIE, false);
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// From a fill's second row its numbers and texts go by one run of moves;
// an item the run does not write (an empty text) takes its kind's road and
// the run goes on after it: each row's values as the items' roads give
// them, a text as long as its room cut to it. (An absent value stops the
// run too; the view here supports no null, which the road refuses.)
TEST_F(Vues, AFillsPlannedMovesGiveEachRowsValuesAsTheItemsRoadsDo) {
  Ajoute("", 6, 6.5);
  Ajoute("ABCDEFGHIJ", 7, 7.5);
  Ajoute("H", 8, 8.5);
  Ajoute("", 9, 9.5);  // read second on NOM: a row of planned moves
  CTableAccess* pclSource = pclAcces();
  auto* pclVue = pclNouvelleVue<CVueCopiesTest>(pclSource, false);
  const auto tabGenres = tabCopiesParNom(pclVue, pclSource);
  ASSERT_EQ(tabGenres.size(), 3u);
  EXPECT_EQ(std::get<2>(tabGenres[0]), CItemData::kCOPIE_TEXTE);
  EXPECT_EQ(std::get<2>(tabGenres[1]), CItemData::kCOPIE_NOMBRE);
  EXPECT_EQ(std::get<2>(tabGenres[2]), CItemData::kCOPIE_NOMBRE);
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(pclVue->tabMouvements(), (std::vector<int>{3, 2, 1}));
  // The source read on NOM.
  const struct {
    const char* pszNom;
    int n;
    double r;
  } tabLignes[] = {{"", 6, 6.5}, {"", 9, 9.5}, {"A", 1, 0},  {"ABCDEFGHI", 7, 7.5}, {"B", 2, 0},
                   {"C", 3, 0},  {"D", 4, 0},  {"E", 5, 0}, {"H", 8, 8.5}};
  ASSERT_EQ(m_pclTableVue->llGetRecordCount(), 9);
  const CTableDesc* pclDesc = m_pclTableVue->pclGetTableDesc();
  for (i64 n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const auto& l = tabLignes[n - 1];
    const CRecord* pcl = m_pclTableVue->pclGetRecord(n);
    int nN = -1;
    double r = -1;
    std::memcpy(&nN, (*pcl)[pclDesc->pclGetItem(L"N")->m_nOffset], 4);
    std::memcpy(&r, (*pcl)[pclDesc->pclGetItem(L"R")->m_nOffset], 8);
    EXPECT_EQ(NomVue(n), l.pszNom);
    EXPECT_EQ(nN, l.n);
    EXPECT_EQ(r, l.r);
    for (const wchar_t* psz : {L"NOM", L"N", L"R"}) EXPECT_TRUE(pcl->vbItemValueDefined(pclDesc->pclGetItem(psz)));
  }
}

// ---- Browsing by record number.

TEST_F(Vues, WithoutKeyTheViewIsBrowsedInTheOrderOfItsAddsSkippingInactiveRecords) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  EXPECT_EQ(nErreurDe([&] { pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0); }), 71041u);
  pclVue->__xFill(L"", 0);
  m_pclTableVue->xHRaye(pclVue, 2, 0);
  m_pclTableVue->xHSupprime(pclVue, 4, 0);
  std::vector<i64> tab;
  for (pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0); !pclVue->bGetHEnDehors();
       pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0))
    tab.push_back(pclVue->llGetCurrentPosition());
  EXPECT_EQ(tab, (std::vector<i64>{1, 3, 5}));
  tab.clear();
  for (pclVue->xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, 0); !pclVue->bGetHEnDehors();
       pclVue->xHLitxxx(nullptr, CTable::PARSE_PRECEDENT, 1, 0))
    tab.push_back(pclVue->llGetCurrentPosition());
  EXPECT_EQ(tab, (std::vector<i64>{5, 3, 1}));
  EXPECT_FALSE(pclVue->bGetHTrouve());
  // The current record read again once it is crossed out: out of range, once.
  pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  m_pclTableVue->xHRaye(pclVue, 1, 0);
  pclVue->xHLitxxx(nullptr, CTable::PARSE_COURANT, 1, 0);
  EXPECT_TRUE(pclVue->bGetHEnDehors());
}

// Read by number once filled, a row is copied from the stored record
// straight into the current and the original records: the same records,
// position, answers and count of reads as the table access's read of that
// number, on the test's thread and on another, pass after pass; a write
// into the current record then changes neither the stored row nor the
// original.
TEST_F(Vues, ByNumberOnceFilledARowIsReadAsTheTableAccessReadsIt) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  pclVue->__xFill(L"", 0);
  // A row with a null flag set and a text filling its item.
  CRecordGeneric* pclStocke = m_pclTableVue->pclGetRecord(2);
  pclStocke->vpbyGetNullValuesFlags()[0] ^= 0x02;
  std::memcpy((*pclStocke)[m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset], "0123456789", 10);
  struct STLu {
    std::vector<u8> tabCourant, tabOriginal;
    i64 llCourant = 0, llOriginal = 0, llOrigine = 0, llPosition = 0;
    bool bDehors = false;
    u64 nLus = 0;
    bool operator==(const STLu&) const = default;
  };
  const auto Image = [](const CRecord* pcl) {
    const auto* pclQB = pclCommeRecordQB(pcl);
    return std::vector<u8>(pclQB->pbyGetImage(), pclQB->pbyGetImage() + pclQB->nGetFirstCodedByte() + pcl->nGetDataSize());
  };
  const auto Etat = [&](u64 nAvant) {
    STLu st;
    const CRecord* pclCourant = pclVue->vpclGetCurrentRecord();
    const CRecord* pclOriginal = pclVue->vpclGetOriginalRecord();
    st.tabCourant = Image(pclCourant);
    st.tabOriginal = Image(pclOriginal);
    st.llCourant = pclCourant->vllGetRecnum();
    st.llOriginal = pclOriginal->vllGetRecnum();
    st.llOrigine = pclVue->vllGetOriginalRecNum();
    st.llPosition = pclVue->llGetCurrentPosition();
    st.bDehors = pclVue->bGetHEnDehors();
    st.nLus = CTable::s_nGetNbEnregistrementsLus() - nAvant;
    return st;
  };
  const auto Passe = [&] {
    std::vector<STLu> tab;
    u64 nAvant = CTable::s_nGetNbEnregistrementsLus();
    for (pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0); !pclVue->bGetHEnDehors();
         pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0)) {
      tab.push_back(Etat(nAvant));
      // The table access's read of the same number, from a state of the
      // same kind.
      const i64 n = pclVue->llGetCurrentPosition();
      nAvant = CTable::s_nGetNbEnregistrementsLus();
      pclVue->CTableAccess::xHLit(n, 0, 0, false);
      tab.push_back(Etat(nAvant));
      nAvant = CTable::s_nGetNbEnregistrementsLus();
    }
    return tab;
  };
  const std::vector<STLu> tabUne = Passe();
  ASSERT_EQ(tabUne.size(), 10u);
  for (std::size_t i = 0; i < tabUne.size(); i += 2) {
    SCOPED_TRACE(i / 2 + 1);
    EXPECT_TRUE(tabUne[i] == tabUne[i + 1]);
    EXPECT_EQ(tabUne[i].llCourant, static_cast<i64>(i / 2 + 1));
    EXPECT_EQ(tabUne[i].llOrigine, static_cast<i64>(i / 2 + 1));
    EXPECT_EQ(tabUne[i].nLus, 1u);
    EXPECT_EQ(tabUne[i].tabCourant, Image(m_pclTableVue->pclGetRecord(static_cast<i64>(i / 2 + 1))));
    EXPECT_EQ(tabUne[i].tabOriginal, tabUne[i].tabCourant);
  }
  std::vector<STLu> tabAutre;
  std::thread([&] { tabAutre = Passe(); }).join();
  EXPECT_TRUE(tabAutre == tabUne);
  // A write into the current record stays there.
  pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  const std::vector<u8> tabStocke = Image(pclStocke);
  CRecord* pclCourant = pclVue->vpclGetCurrentRecord();
  EXPECT_NE(pclCourant, static_cast<CRecord*>(pclStocke));
  (*pclCourant)[m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset][0] = 'Z';
  EXPECT_EQ(Image(pclStocke), tabStocke);
  EXPECT_EQ(Image(pclVue->vpclGetOriginalRecord()), tabStocke);
  EXPECT_NE(Image(pclCourant), tabStocke);
}

// Read by number once filled, a read past the last row (the read that ends
// every browse, by one row or by several) ends as the table access's read
// of that number ends: out of range, not found, the current and original
// records, their numbers, the position and the count of reads as the last
// row left them.
TEST_F(Vues, ByNumberOnceFilledAReadPastTheLastRowEndsAsTheTableAccessReadEndsIt) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  pclVue->__xFill(L"", 0);
  struct STFin {
    std::vector<u8> tabCourant, tabOriginal;
    i64 llCourant = 0, llOriginal = 0, llOrigine = 0, llPosition = 0;
    bool bDehors = false;
    u64 nLus = 0;
    bool operator==(const STFin&) const = default;
  };
  const auto Image = [](const CRecord* pcl) {
    const auto* pclQB = pclCommeRecordQB(pcl);
    return std::vector<u8>(pclQB->pbyGetImage(), pclQB->pbyGetImage() + pclQB->nGetFirstCodedByte() + pcl->nGetDataSize());
  };
  const auto Etat = [&](u64 nAvant) {
    STFin st;
    st.tabCourant = Image(pclVue->vpclGetCurrentRecord());
    st.tabOriginal = Image(pclVue->vpclGetOriginalRecord());
    st.llCourant = pclVue->vpclGetCurrentRecord()->vllGetRecnum();
    st.llOriginal = pclVue->vpclGetOriginalRecord()->vllGetRecnum();
    st.llOrigine = pclVue->vllGetOriginalRecNum();
    st.llPosition = pclVue->llGetCurrentPosition();
    st.bDehors = pclVue->bGetHEnDehors();
    st.nLus = CTable::s_nGetNbEnregistrementsLus() - nAvant;
    return st;
  };
  const auto Sur = [&](i64 n) {
    pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
    if (n > 1) pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, n - 1, 0);
    ASSERT_EQ(pclVue->llGetCurrentPosition(), n);
  };
  // From the row, by how many rows.
  const struct {
    i64 llDepuis, llPas;
  } tabCas[] = {{5, 1}, {5, 2}, {4, 2}, {1, 5}, {3, 1000}};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.llDepuis << " + " << c.llPas);
    Sur(c.llDepuis);
    const STFin stAvant = Etat(CTable::s_nGetNbEnregistrementsLus());
    u64 nAvant = CTable::s_nGetNbEnregistrementsLus();
    pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, c.llPas, 0);
    const STFin stVue = Etat(nAvant);
    EXPECT_FALSE(pclVue->bGetHTrouve());
    Sur(c.llDepuis);
    nAvant = CTable::s_nGetNbEnregistrementsLus();
    pclVue->CTableAccess::xHLit(c.llDepuis + c.llPas, 0, 0, false);
    const STFin stTable = Etat(nAvant);
    EXPECT_TRUE(stVue == stTable);
    EXPECT_TRUE(stVue.bDehors);
    EXPECT_EQ(stVue.nLus, 0u);
    EXPECT_EQ(stVue.llPosition, c.llDepuis);
    EXPECT_EQ(stVue.tabCourant, stAvant.tabCourant);
    EXPECT_EQ(stVue.tabOriginal, stAvant.tabOriginal);
    EXPECT_EQ(stVue.llOrigine, stAvant.llOrigine);
  }
}

// Read by number, past the rows of a view cut by a failure that is no
// engine error: its rows, then the failure, taken, then the end.
TEST_F(Vues, ByNumberAReadPastTheRowsOfAViewCutByAFailureGetsItOnceThenTheEnd) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) throw std::runtime_error("source");
  };
  CSnapShot* pclCoupee = pclNouvelleVue(pclSel, true);
  pclCoupee->__xFill(L"", 0);
  EXPECT_EQ(stErreurDe([&] { pclCoupee->vxWaitUntilFillTerminated(); }).nCode, 72326u);
  pclCoupee->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  pclCoupee->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  EXPECT_FALSE(pclCoupee->bGetHEnDehors());
  EXPECT_EQ(pclCoupee->llGetCurrentPosition(), 2);
  EXPECT_EQ(stErreurDe([&] { pclCoupee->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0); }).nCode, 72326u);
  EXPECT_EQ(pclCoupee->eGetFillErrorState(), CSnapShot::kERREUR_PRISE);
  EXPECT_EQ(stErreurDe([&] { pclCoupee->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0); }).nCode, 0u);
  EXPECT_TRUE(pclCoupee->bGetHEnDehors());
}

TEST_F(Vues, CountsWhileFillingAreRefusedUnderARowLimitAndNoCurrentRecordHasNoOriginalNumber) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  EXPECT_TRUE(pclVue->vbCanGiveNbEnrWhileFilling());
  for (const int eLimite : {1, 2, 3, 4}) {
    pclVue->SetPartOption(eLimite);
    EXPECT_FALSE(pclVue->vbCanGiveNbEnrWhileFilling()) << eLimite;
  }
  pclVue->SetPartOption(0);
  EXPECT_EQ(pclVue->vllGetOriginalRecNum(), -1);
  bool bEnCours = true;
  EXPECT_EQ(pclVue->vxllNbEnrWhileFilling(&bEnCours), 0);
  EXPECT_FALSE(bEnCours);
}

// Counting needs a browse under a filter expression, or under the bounds
// of the item asked (the sort item for an empty name) or of the filtered
// item; a null name looks at the filter expression alone.
TEST_F(Vues, CountingNeedsABrowseUnderTheBoundsOfTheItemAskedOrOfTheFilteredItem) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  pclVue->__xFill(L"", 0);
  for (const wchar_t* psz : {static_cast<const wchar_t*>(nullptr), L"", L"NOM", L"INCONNU"})
    EXPECT_FALSE(pclVue->bNbEnrNeedParse(psz)) << (psz != nullptr ? "name" : "null");
  pclVue->SetSortItem(pclVue->pclGetItemData(L"NOM"));
  pclVue->xpzHFiltre(L"NOM", "A", 1, true, "C", 1, true, L"", 0);
  EXPECT_FALSE(pclVue->bNbEnrNeedParse(nullptr));
  EXPECT_TRUE(pclVue->bNbEnrNeedParse(L""));
  EXPECT_TRUE(pclVue->bNbEnrNeedParse(L"NOM"));
  EXPECT_TRUE(pclVue->bNbEnrNeedParse(L"INCONNU"));
  pclVue->xHDesactiveFiltre(L"*");
  EXPECT_FALSE(pclVue->bNbEnrNeedParse(L"INCONNU"));
  EXPECT_FALSE(pclVue->bNbEnrNeedParse(L""));
}

// ---- Fills on the calling thread.

TEST_F(Vues, AnUnreadableRecordIsSkippedAndListedUnder71910WithoutNumber) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnApres = [](i64 n) {
    if (n == 2 || n == 4) LeveErreurVue(70412);
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, false);
  const STErreurDe st = stErreurDe([&] { pclVue->__xFill(L"", 0); });
  EXPECT_EQ(st.nCode, 71910u);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "C", "E"}));
  try {
    pclVue->__xFill(L"", 0);
  } catch (const CXError& cl) {
    ASSERT_EQ(cl.nGetNbSubError(), 2);
    EXPECT_EQ(cl.pclGetSubError(0)->nGetUserErrorCode(), 70412u);
    EXPECT_EQ(llNumeroSous(cl, 0), -1);
  }
}

TEST_F(Vues, TwoFailuresAtOnePositionStopTheFillWith71910AndTheFailuresSoFar) {
  CSelectionVueTest* pclSel = pclSelection();
  // From the third read on, the source fails without moving.
  pclSel->m_fnAvant = [](int n) {
    if (n >= 2) LeveErreurVue(70412);
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, false);
  try {
    pclVue->__xFill(L"", 0);
    ADD_FAILURE() << "the fill went on";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71910u);
    EXPECT_EQ(cl.nGetNbSubError(), 2);
  }
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Vues, ARecordThatCannotBeAddedIsListedWithItsNumber) {
  Ajoute("B", 6);  // a second B the view's unique key refuses
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false, true);
  try {
    pclVue->__xFill(L"", 0);
    ADD_FAILURE() << "no error";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71910u);
    ASSERT_EQ(cl.nGetNbSubError(), 1);
    EXPECT_EQ(llNumeroSous(cl, 0), 6);
  }
  EXPECT_EQ(m_pclTableVue->llGetRecordCount(), 5);
}

TEST_F(Vues, ARecordThatCannotBeAddedIsListedWithoutNumberWhenTheSourceHasNoCurrentRecord) {
  Ajoute("B", 6);
  // A selection has no current record of its own.
  CSnapShot* pclVue = pclNouvelleVue(pclSelection(), false, true);
  try {
    pclVue->__xFill(L"", 0);
    ADD_FAILURE() << "no error";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71910u);
    ASSERT_EQ(cl.nGetNbSubError(), 1);
    EXPECT_EQ(llNumeroSous(cl, 0), -1);
  }
  EXPECT_EQ(m_pclTableVue->llGetRecordCount(), 5);
}

// A fill's adds check the view's unique key by the statuses its first add
// finds, asked again at each fill: the program's changes between fills
// hold from the next one.
TEST_F(Vues, AFillsAddsCheckTheViewsUniqueKeyByTheStatusesOfTheFill) {
  Ajoute("B", 6);  // a second B
  struct STCas {
    const char* pszCas;
    const wchar_t* pszItem;  // the status set before the fill (null: none)
    int nDoublons;
    bool bRefuse;
  };
  const std::vector<STCas> tabCas = {
      {"as made", nullptr, 0, true},
      {"the key's check off", L"NOM", 0, false},
      {"the key's check on again", L"NOM", 1, true},
      {"every key's check off", L"*", 0, false},
      {"every key's check on again", L"*", 1, true},
  };
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false, true);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    pclVue->SetFlag(CSnapShot::kF_REMPLIE, true);
    pclVue->xHEffaceVue();
    ASSERT_EQ(m_pclTableVue->llGetRecordCount(), 0);
    if (st.pszItem != nullptr)
      (void)pclVue->vxnSetStatus(st.pszItem, CStatusTable::STATUS_DOUBLONS, st.nDoublons, false);
    const STErreurDe stErreur = stErreurDe([&] { pclVue->__xFill(L"", 0); });
    if (st.bRefuse) {
      EXPECT_EQ(stErreur.nCode, 71910u);
      EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    } else {
      EXPECT_EQ(stErreur.nCode, 0u);
      EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "B", "C", "D", "E"}));
    }
  }
}

// On a worker, a status changed while the fill runs holds from the next
// fill: the rows of this one are added as its first was.
TEST_F(Vues, AStatusChangedWhileAWorkerFillsHoldsFromTheNextFill) {
  Ajoute("B", 6);
  CPorteVue clPorte;
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&clPorte](int n) {
    if (n == 2) clPorte.Attend();  // before the third record
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true, true);
  (void)pclVue->vxnSetStatus(L"NOM", CStatusTable::STATUS_DOUBLONS, 0, false);
  pclVue->__xFill(L"", 0);
  clPorte.AttendArrivee();
  (void)pclVue->vxnSetStatus(L"NOM", CStatusTable::STATUS_DOUBLONS, 1, false);
  clPorte.Ouvre();
  pclVue->vxWaitUntilFillTerminated();
  EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 6);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "B", "C", "D", "E"}));
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_AUCUNE);
}

TEST_F(Vues, AFillWithAConditionReadsTheSourceThroughItsFilterAndLeavesNoFilterOnIt) {
  auto* pclSource = new CAccesConditionTest(L"MEM", nullptr, nullptr, 0);
  pclSource->vxConstructor(m_pclTable, 1);
  pclSource->SetSourceType(CTableMemory::kDATATYPE);
  pclSource->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
  CSnapShot* pclVue = pclNouvelleVue(pclSource, false);
  pclVue->__xFill(L"NOM >= 'C' AND NOM <= 'D'", 0);
  EXPECT_EQ(pclSource->m_sCondition, L"NOM >= 'C' AND NOM <= 'D'");
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"C", "D"}));
  const CItemData* pclNom = pclSource->pclGetItemData(L"NOM");
  ASSERT_NE(pclNom, nullptr);
  EXPECT_FALSE(pclNom->pclGetLastItem() != nullptr && pclNom->pclGetLastItem()->bFilterActive());
  // Executed again without a condition, the view takes its last one.
  pclSource->m_sCondition.clear();
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(pclSource->m_sCondition, L"NOM >= 'C' AND NOM <= 'D'");
  EXPECT_FALSE(pclNom->pclGetLastItem() != nullptr && pclNom->pclGetLastItem()->bFilterActive());
}

TEST_F(Vues, AFillOfASelectionWithAConditionFiltersItsTableThroughItAndLeavesNoFilterThere) {
  auto* pclTable = new CAccesConditionTest(L"MEM", nullptr, nullptr, 0);
  pclTable->vxConstructor(m_pclTable, 1);
  pclTable->SetSourceType(CTableMemory::kDATATYPE);
  pclTable->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
  m_pclTableDetenue.reset(pclTable);
  auto* pclSel = new CQueryAccess(L"SEL", L"SELECT * FROM MEM", pclTable, nullptr, nullptr);
  CFakeEnumInfoRubrique clEnum;
  clEnum.AjouteColonnes(L"MEM", {L"NOM", L"N", L"R"});
  pclSel->vxQuery_InitItemData(&clEnum, true);
  CSnapShot* pclVue = pclNouvelleVue(pclSel, false);
  pclVue->__xFill(L"NOM >= 'C' AND NOM <= 'D'", 0);
  EXPECT_EQ(pclTable->m_sCondition, L"NOM >= 'C' AND NOM <= 'D'");
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"C", "D"}));
  // A node over a table access of a derived kind takes the dispatched
  // roads: the same routing and original numbers.
  for (i64 n = 1; n <= 2; ++n) {
    i64 ll = 0;
    std::memcpy(&ll, (*m_pclTableVue->pclGetRecord(n))[0], 8);
    EXPECT_EQ(ll, n + 2);
    EXPECT_EQ(m_pclTableVue->pclGetRecord(n)->vllGetOriginalRecNum(), -1);
  }
  const CItemData* pclNom = pclTable->pclGetItemData(L"NOM");
  EXPECT_FALSE(pclNom->pclGetLastItem() != nullptr && pclNom->pclGetLastItem()->bFilterActive());
}

TEST_F(Vues, AFillThatLockedItsSourceGivesTheLockBackAlsoWhenItFails) {
  CSelectionVueTest* pclSel = pclSelection();
  bool bEchec = false;
  // Stuck at the third read: the fill stops before its end.
  pclSel->m_fnAvant = [&](int n) {
    if (bEchec && n >= 2) LeveErreurVue(70412);
  };
  auto* pclVue = pclNouvelleVue<CVueVerrouTest>(pclSel, false);
  pclVue->SetFlag(CSnapShot::kF_BLOQUE_SOURCE, true);
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(pclVue->m_nVerrous, 1);
  EXPECT_EQ(pclVue->m_nDeverrous, 1);
  bEchec = true;
  pclSel->m_nLectures = 0;
  EXPECT_EQ(nErreurDe([&] { pclVue->__xFill(L"", 0); }), 71910u);
  EXPECT_EQ(pclVue->m_nVerrous, 2);
  EXPECT_EQ(pclVue->m_nDeverrous, 2);
}

TEST_F(Vues, ACountOnlyViewHoldsOneRecordWithTheActiveRecordsOfTheTableUnderItsSelection) {
  for (const bool bThread : {false, true}) {
    SCOPED_TRACE(bThread);
    m_bVueCompte = true;
    m_pclTableDetenue.reset(pclAcces());
    auto* pclSel = new CQueryAccess(L"REQ", L"SELECT COUNT(*) FROM MEM", m_pclTableDetenue.get(), nullptr, nullptr);
    CSnapShot* pclVue = pclNouvelleVue(pclSel, bThread);
    pclVue->SetFlag(CSnapShot::kF_COMPTE_SEUL, true);
    pclVue->__xFill(L"", 0);
    EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 1);
    EXPECT_EQ(tabNombresVue(), (std::vector<i64>{5}));
    // Executed again, the one record is modified.
    Ajoute("F", 6);
    pclVue->__xFill(L"", 0);
    EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 1);
    EXPECT_EQ(tabNombresVue(), (std::vector<i64>{6}));
    m_pclVue.reset();
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
    m_pclTable->xHSupprime(m_pclAcces, 6, 0);
  }
}

TEST_F(Vues, AViewOfTheFirstRecordOnlyHoldsOneRecord) {
  CSnapShot* pclVue = pclNouvelleVue(pclAcces(), false);
  pclVue->SetFlag(CSnapShot::kF_PREMIER_SEUL, true);
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A"}));
}

// ---- The source's parse item and read flags.

TEST_F(Vues, TheSourceIsReadOnTheSortItemWhenItHasOneOfThatNameElseOnItsDefaultItem) {
  CTableAccess* pclSource = pclAcces();
  CSnapShot* pclVue = pclNouvelleVue(pclSource, false);
  EXPECT_EQ(pclVue->_vpzGetParsingItem(), L"NOM");  // the source's first key
  pclVue->SetSortItem(pclVue->pclGetItemData(L"R"));
  EXPECT_EQ(pclVue->_vpzGetParsingItem(), L"R");
  // A composed sort key the view made itself is not the source's.
  pclVue->SetFlag(CSnapShot::kF_CLE_TRI_COMPOSEE, true);
  EXPECT_EQ(pclVue->_vpzGetParsingItem(), L"NOM");
}

TEST_F(Vues, ReadingTheSourceOnTheKeyOfTheDuplicatesToRemoveSparesTheirRemovalAtTheEnd) {
  Ajoute("B", 6);
  CTableAccess* pclSource = pclAcces();
  CSnapShot* pclVue = pclNouvelleVue(pclSource, false);
  pclVue->SetFlag(CSnapShot::kF_SANS_DOUBLONS, true);
  pclVue->SetSortItem(pclVue->pclGetItemData(L"NOM"));
  const struct {
    const wchar_t* pszParse;
    u32 nAttendu;
  } tabCas[] = {{L"NOM", CSnapShot::kLECTURE_SANS_DOUBLONS}, {L"N", 0}, {nullptr, 0}};
  for (const auto& c : tabCas) {
    u32 n = 0;
    pclVue->__vxSetSourceParseType(n, c.pszParse != nullptr ? pclSource->pclGetItemData(c.pszParse) : nullptr);
    EXPECT_EQ(n, c.nAttendu) << (c.pszParse != nullptr ? "key" : "none");
  }
  // The fill reads the key without its duplicates.
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(Vues, ADistinctViewOfOneItemReadOnAKeyOfASelectionMarksTheItemUnique) {
  m_pclTableDetenue.reset(pclAcces());
  auto* pclSel = new CQueryAccess(L"REQ", L"SELECT DISTINCT NOM FROM MEM", m_pclTableDetenue.get(), nullptr, nullptr);
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back({L"MEM", L"NOM", nullptr, 0});
  clEnum.m_tabTous.back().m_sOriginale = L"NOM";
  pclSel->vxQuery_InitItemData(&clEnum, true);
  m_bVueNomSeul = true;
  CSnapShot* pclVue = pclNouvelleVue(pclSel, false);
  ASSERT_EQ(pclVue->nGetNumItemData(), 1u);
  CItemData* pclNom = pclSel->pclGetItemData(L"NOM");
  ASSERT_NE(pclNom, nullptr);
  u32 n = 0;
  pclVue->__vxSetSourceParseType(n, pclNom);
  EXPECT_EQ(n, 0u);  // not distinct
  pclVue->SetFlag(CSnapShot::kF_DISTINCT, true);
  pclVue->__vxSetSourceParseType(n, pclNom);
  EXPECT_EQ(n, CSnapShot::kLECTURE_SANS_DOUBLONS);
  EXPECT_EQ(pclSel->pclGetUniqueItemNameQuery(), pclNom);
}

// ---- Fills on a pool worker.

TEST_F(Vues, OnAWorkerTheCreatorReturnsBeforeTheLastRecordAndAReaderWaitsForItsRecord) {
  CPorteVue clPorte;
  CSnapShot* pclVue = pclVueArreteeALaPorte(clPorte);
  bool bEnCours = false;
  EXPECT_EQ(pclVue->vxllNbEnrWhileFilling(&bEnCours), 2);
  EXPECT_TRUE(bEnCours);
  std::atomic<bool> bLu{false};
  int nLu = 0;
  const u32 nOffsetN = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset;
  std::thread clLecteur([&] {
    pclVue->xHLit(4, 0, 0, false);
    std::memcpy(&nLu, (*pclVue->vpclGetCurrentRecord())[nOffsetN], 4);
    bLu = true;
  });
  // Record 4 cannot exist while the worker stands at the door.
  EXPECT_FALSE(bLu.load());
  clPorte.Ouvre();
  clLecteur.join();
  EXPECT_EQ(nLu, 4);
  // A count waits for the end.
  EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 5);
  EXPECT_EQ(pclVue->vxllNbEnrWhileFilling(&bEnCours), 5);
  EXPECT_FALSE(bEnCours);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// The out-of-range mark each read of a browse leaves: while a threaded
// fill runs it is asked in the view's section (a thread that holds the
// section makes the question wait for it); once the fill is over it is
// read as it stands, whoever holds the section. Either way it says the
// same: in range on each row, out of range past the last.
TEST_F(Vues, TheOutOfRangeMarkIsAskedInTheSectionWhileAFillRunsAndReadAsItStandsOnceItIsOver) {
  CPorteVue clPorte;
  CSnapShot* pclVue = pclVueArreteeALaPorte(clPorte);
  // A thread holding the view's section until it is let go, or for two
  // seconds at most; it says so just before it gives the section back.
  std::atomic<bool> bTenue{false}, bLache{false}, bRendue{false};
  const auto Teneur = [&] {
    return std::thread([&] {
      CDataAccess::CSection cs(pclVue);
      bTenue = true;
      for (int i = 0; i < 200 && !bLache.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      bRendue = true;
    });
  };
  pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  EXPECT_FALSE(pclVue->bGetHEnDehors());
  pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  ASSERT_EQ(pclVue->llGetCurrentPosition(), 2);
  std::thread clTeneur = Teneur();
  while (!bTenue.load()) std::this_thread::yield();
  bLache = true;
  EXPECT_FALSE(pclVue->bGetHEnDehors());
  EXPECT_TRUE(bRendue.load());
  clTeneur.join();
  clPorte.Ouvre();
  pclVue->vxWaitUntilFillTerminated();
  std::vector<i64> tab;
  for (pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0); !pclVue->bGetHEnDehors();
       pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0))
    tab.push_back(pclVue->llGetCurrentPosition());
  EXPECT_EQ(tab, (std::vector<i64>{3, 4, 5}));
  bTenue = false;
  bLache = false;
  bRendue = false;
  clTeneur = Teneur();
  while (!bTenue.load()) std::this_thread::yield();
  EXPECT_TRUE(pclVue->bGetHEnDehors());
  EXPECT_FALSE(bRendue.load());
  bLache = true;
  clTeneur.join();
  pclVue->xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, 0);
  EXPECT_FALSE(pclVue->bGetHEnDehors());
}

// Read by record number while a worker fills: the first rows and the
// next ones come as they are added, each read in one section of the view;
// the last is waited for out of it, so the worker held at the door goes on
// adding (a reader holding the section would stop it) and the reader gets
// the fifth row.
TEST_F(Vues, ByNumberTheNextRowsComeWhileFillingAndTheLastIsWaitedForOutOfTheSection) {
  CPorteVue clPorte;
  CSnapShot* pclVue = pclVueArreteeALaPorte(clPorte);
  std::vector<i64> tab;
  pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  tab.push_back(pclVue->llGetCurrentPosition());
  pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  tab.push_back(pclVue->llGetCurrentPosition());
  EXPECT_EQ(tab, (std::vector<i64>{1, 2}));
  std::atomic<bool> bLu{false};
  i64 nDernier = 0;
  std::thread clLecteur([&] {
    pclVue->xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, 0);
    nDernier = pclVue->llGetCurrentPosition();
    bLu = true;
  });
  // The last row cannot be known while the worker stands at the door.
  EXPECT_FALSE(bLu.load());
  clPorte.Ouvre();
  clLecteur.join();
  EXPECT_EQ(nDernier, 5);
  EXPECT_TRUE(pclVue->bGetHTrouve());
  // Backwards from it, then past the first.
  tab.clear();
  for (pclVue->xHLitxxx(nullptr, CTable::PARSE_PRECEDENT, 1, 0); !pclVue->bGetHEnDehors();
       pclVue->xHLitxxx(nullptr, CTable::PARSE_PRECEDENT, 1, 0))
    tab.push_back(pclVue->llGetCurrentPosition());
  EXPECT_EQ(tab, (std::vector<i64>{4, 3, 2, 1}));
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(Vues, AWorkersFillErrorReachesTheNextWaitBehind8702AndIsRetriedWhenHandled) {
  CSelectionVueTest* pclSel = pclSelection();
  std::atomic<int> nEchecs{0};
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2 && nEchecs++ == 0) LeveErreurVue(70412);
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  const STErreurDe st = stErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); });
  EXPECT_EQ(st.nCode, 70412u);
  EXPECT_TRUE(st.bAMessage(8702));
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
  pclVue->vSetFillingErrorHandled(true);
  EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 5);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_AUCUNE);
}

TEST_F(Vues, AWorkersFillErrorNotHandledStopsTheFillWithTheRecordsSoFar) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) LeveErreurVue(70412);
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  // A reader meets the error too, and takes it.
  std::unique_ptr<CXError> pclErreur = pclErreurRemplissage(pclVue);
  EXPECT_EQ(pclErreur->nGetUserErrorCode(), 70412u);
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_PRISE);
  EXPECT_EQ(CNomAcces::s_pclAcces(*pclErreur), pclVue);
  pclVue->vSetFillingErrorHandled(false);
  EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 2);
  EXPECT_EQ(tabNomsVue(), (std::vector<std::string>{"A", "B"}));
}

// A copy of the fill's error kept past the view's end, as a context keeps
// its last error: it names no view any more (the view was freed), and
// copying and freeing it touch nothing of the view.
TEST_F(Vues, AFillErrorCopyKeptPastTheViewsEndNamesNoView) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) LeveErreurVue(70412);
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  std::unique_ptr<CXError> pclErreur = pclErreurRemplissage(pclVue);
  ASSERT_EQ(CNomAcces::s_pclAcces(*pclErreur), pclVue);
  pclVue->vSetFillingErrorHandled(false);
  pclVue->vxWaitUntilFillTerminated();
  m_pclVue.reset();  // the view freed as its close frees it
  EXPECT_EQ(CNomAcces::s_pclAcces(*pclErreur), nullptr);
  _CXErrorModule7 clCopie;
  clCopie.Copy(*pclErreur);
  EXPECT_EQ(clCopie.nGetUserErrorCode(), 70412u);
  EXPECT_EQ(CNomAcces::s_pclAcces(clCopie), nullptr);
  pclErreur.reset();
}

TEST_F(Vues, AWorkerStoppedByAFailureThatIsNoEngineErrorLeavesItPendingAs72326) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) throw std::runtime_error("source");
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  for (int i = 0; i < 2; ++i) {
    const STErreurDe st = stErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); });
    EXPECT_EQ(st.nCode, 72326u);
    EXPECT_TRUE(st.bAMessage(8702));
  }
  EXPECT_TRUE(pclVue->bFillTerminated());
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
  // The context's lookup of the view raises it (and takes it).
  std::unique_ptr<CXError> pclErreur(pclVue->vpclGetLastFillingError());
  ASSERT_NE(pclErreur, nullptr);
  EXPECT_EQ(pclErreur->nGetUserErrorCode(), 72326u);
  EXPECT_EQ(m_pclTableVue->llGetRecordCount(), 2);
}

// The questions the machine asks while a view fills answer nothing for a
// view whose fill failed, and leave its error pending for the
// application's next operation on the view.
TEST_F(Vues, TheCountQuestionsOfTheContextLeaveAFailedFillsErrorPending) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) throw std::runtime_error("source");
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  (void)stErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); });
  ASSERT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
  CContext clContexte(1);
  clContexte.pclGetTableManager()->SetLastUsedDataAccess(pclVue);
  long long ll = -1;
  bool b = true;
  EXPECT_FALSE(clContexte.bNbEnrWhileFilling(&ll, &b, L""));
  EXPECT_FALSE(clContexte.bCanGiveNbEnrWhileFilling(&b, L""));
  EXPECT_FALSE(clContexte.bNbEnrNeedParse(&b, L"", nullptr));
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
  clContexte.pclGetTableManager()->SetLastUsedDataAccess(nullptr);
}

TEST_F(Vues, AReaderPastTheRowsOfAViewCutByAFailureThatIsNoEngineErrorGetsIt) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) throw std::runtime_error("source");
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  // The end of the fill awaited (its wait gives the failure, not taking it).
  EXPECT_EQ(stErreurDe([&] { pclVue->vxWaitUntilFillTerminated(); }).nCode, 72326u);
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
  // The rows there read as they are; the one after them is the failure,
  // taken, then the end.
  pclVue->CTableAccess::xHLit(2, 1, 0, false);
  EXPECT_FALSE(pclVue->bGetHEnDehors());
  EXPECT_EQ(stErreurDe([&] { pclVue->CTableAccess::xHLit(3, 1, 0, false); }).nCode, 72326u);
  EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_PRISE);
  EXPECT_EQ(stErreurDe([&] { pclVue->CTableAccess::xHLit(3, 1, 0, false); }).nCode, 0u);
  EXPECT_TRUE(pclVue->bGetHEnDehors());
}

// A view its context destroys while its fill's failure is still pending
// ends once, on a worker (a failure that is no engine error, an engine
// error waiting for its answer) as on the calling thread: the failure it
// keeps holds no reference on the view.
TEST_F(Vues, AViewDestroyedByItsContextWithItsFillsFailurePendingEndsOnce) {
  enum { kINTERNE, kMOTEUR, kAPPELANT };
  for (const int eCas : {kINTERNE, kMOTEUR, kAPPELANT}) {
    SCOPED_TRACE(eCas);
    const bool bThread = eCas != kAPPELANT;
    CContext clContexte(1);
    CSelectionVueTest* pclSel = pclSelection();
    pclSel->m_fnAvant = [eCas](int n) {
      if (n != 2) return;
      if (eCas == kMOTEUR) LeveErreurVue(70412);
      throw std::runtime_error("source");
    };
    CSnapShot* pclVue = pclNouvelleVue(pclSel, bThread, false, &clContexte);
    (void)m_pclVue.release();  // the context's from here
    pclVue->AddTMRef();  // the creation's hold, as the factories take it
    clContexte.pclGetTableManager()->__xpclRegisterNewView(pclVue);
    if (eCas == kINTERNE) {
      pclVue->__xFill(L"", 0);
      EXPECT_EQ(stErreurDe([&] { pclVue->vxWaitUntilFillTerminated(); }).nCode, 72326u);
      EXPECT_EQ(pclVue->eGetFillErrorState(), CSnapShot::kERREUR_EN_ATTENTE);
    } else if (eCas == kMOTEUR) {
      // The worker waits with the error for an answer that never comes.
      pclVue->__xFill(L"", 0);
      while (pclVue->eGetFillErrorState() != CSnapShot::kERREUR_EN_ATTENTE) std::this_thread::yield();
    } else {
      EXPECT_EQ(nErreurDe([&] { pclVue->__xFill(L"", 0); }), 71910u);
    }
    EXPECT_TRUE(clContexte.bHDetruitVue(L"VUE"));
    EXPECT_EQ(clContexte.pclGetTableManager()->pclGetUserDataAccessIfOpened(L"VUE"), nullptr);
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
  }
}

// A threaded fill begun on its starter: one of few rounds ends there;
// any other, and any whose step fails, goes on on a worker from where it
// stands. Each case run both ways gives what the fill on a worker from its
// start gives: the rows, the error the program meets at its count (number,
// message 8702, state), the rows once answered, the final state, and the
// same again when the view is executed a second time.
TEST_F(Vues, AFillBegunOnItsStarterGivesWhatAWorkersFillFromItsStartGives) {
  enum eECHEC { kAUCUN, kMOTEUR, kVERROU, kANNULE, kINTERNE };
  struct STCas {
    const char* pszNom;
    int nLignesMax;  // -1: the five
    eECHEC eEchec;   // at the third read
    bool bTraite;    // the program's answer
    int nTours;      // the starter's rounds on the road begun there
    bool bFiniSurAppelant;
    std::vector<std::string> tabNoms;
    unsigned nErreur;
  };
  const std::vector<std::string> tabTous{"A", "B", "C", "D", "E"};
  const std::vector<STCas> tabCas{
      {"one row", 1, kAUCUN, false, 4, true, {"A"}, 0},
      {"no row", 0, kAUCUN, false, 4, true, {}, 0},
      {"five rows within the rounds", -1, kAUCUN, false, 8, true, tabTous, 0},
      {"five rows past the rounds", -1, kAUCUN, false, 2, false, tabTous, 0},
      {"an engine error answered: retried", -1, kMOTEUR, true, 4, false, tabTous, 70412},
      {"an engine error not answered: stops", -1, kMOTEUR, false, 4, false, {"A", "B"}, 70412},
      {"a lock met, retried", -1, kVERROU, true, 4, false, tabTous, 70909},
      {"a cancel: the rows so far, no error", -1, kANNULE, false, 4, true, {"A", "B"}, 0},
      {"a failure that is no engine error", -1, kINTERNE, false, 4, true, {"A", "B"}, 72326},
  };
  struct STVu {
    bool bFiniAuRetour = false;
    unsigned nErreur = 0;
    bool b8702 = false;
    u32 eEtatErreur = 0;
    std::vector<std::string> tabNoms;
    u32 eEtatFin = 0;
    std::vector<std::string> tabNomsSecond;
    bool operator==(const STVu& o) const {
      return nErreur == o.nErreur && b8702 == o.b8702 && eEtatErreur == o.eEtatErreur && tabNoms == o.tabNoms &&
             eEtatFin == o.eEtatFin && tabNomsSecond == o.tabNomsSecond;
    }
  };
  const auto Vu = [&](const STCas& cas, int nTours) {
    gnToursRemplissageSurAppelant = nTours;
    STVu vu;
    CSelectionVueTest* pclSel = pclSelection();
    pclSel->m_nLignesMax = cas.nLignesMax;
    std::atomic<int> nEchecs{0};
    pclSel->m_fnAvant = [&cas, &nEchecs](int n) {
      if (n != 2 || cas.eEchec == kAUCUN || nEchecs++ > 0) return;
      if (cas.eEchec == kINTERNE) throw std::runtime_error("source");
      LeveErreurVue(cas.eEchec == kMOTEUR ? 70412 : cas.eEchec == kVERROU ? 70909 : 72323);
    };
    CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
    pclVue->__xFill(L"", 0);
    vu.bFiniAuRetour = pclVue->bFillTerminated();
    const STErreurDe st = stErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); });
    vu.nErreur = st.nCode;
    vu.b8702 = st.bAMessage(8702);
    vu.eEtatErreur = pclVue->eGetFillErrorState();
    if (st.bLevee && cas.eEchec != kINTERNE) {
      pclVue->vSetFillingErrorHandled(cas.bTraite);
      EXPECT_FALSE(stErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); }).bLevee) << cas.pszNom;
    }
    vu.tabNoms = tabNomsVue();
    vu.eEtatFin = pclVue->eGetFillErrorState();
    if (cas.eEchec == kAUCUN) {
      // The view executed again on the same access: the same rows.
      pclSel->m_nLectures = 0;
      pclVue->xHExecuteVue(CAUStringManip(L""));
      (void)pclVue->xllHNbEnr(0, 1);
      vu.tabNomsSecond = tabNomsVue();
    }
    m_pclVue.reset();
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
    return vu;
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    const STVu vuThread = Vu(cas, 0);
    const STVu vuAppelant = Vu(cas, cas.nTours);
    EXPECT_EQ(vuAppelant, vuThread);
    EXPECT_EQ(vuAppelant.tabNoms, cas.tabNoms);
    EXPECT_EQ(vuAppelant.nErreur, cas.nErreur);
    EXPECT_EQ(vuAppelant.b8702, cas.nErreur != 0);
    if (cas.eEchec == kAUCUN) EXPECT_EQ(vuAppelant.tabNomsSecond, cas.tabNoms);
    // Where the fill ended: on the starter, it had ended when the start
    // returned.
    if (cas.bFiniSurAppelant) EXPECT_TRUE(vuAppelant.bFiniAuRetour);
  }
}

// The starter's rounds as the library counts them: a result of 255 rows
// is read whole on the starter and has ended when the start returns; one
// of 256 is handed over after its last row, a worker making the read that
// finds none. Both give every row, in order.
TEST_F(Vues, AResultOfUpTo255RowsFillsOnItsStarterAndOneMoreIsHandedOver) {
  gnToursRemplissageSurAppelant = m_nToursAvant;
  std::vector<std::string> tabTous{"A", "B", "C", "D", "E"};
  for (int i = 6; i <= 256; ++i) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "R%03d", i);
    Ajoute(sz, i);
    tabTous.emplace_back(sz);
  }
  for (const int nLignes : {255, 256}) {
    SCOPED_TRACE(nLignes);
    CSelectionVueTest* pclSel = pclSelection();
    pclSel->m_nLignesMax = nLignes;
    const std::thread::id idTest = std::this_thread::get_id();
    std::atomic<int> nLecturesAilleurs{0};
    pclSel->m_fnAvant = [&](int) {
      if (std::this_thread::get_id() != idTest) ++nLecturesAilleurs;
    };
    CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
    pclVue->__xFill(L"", 0);
    const bool bFiniAuRetour = pclVue->bFillTerminated();
    EXPECT_EQ(pclVue->xllHNbEnr(0, 1), nLignes);
    EXPECT_EQ(tabNomsVue(), std::vector<std::string>(tabTous.begin(), tabTous.begin() + nLignes));
    if (nLignes == 255) {
      EXPECT_TRUE(bFiniAuRetour);
      EXPECT_EQ(nLecturesAilleurs.load(), 0);
    } else {
      EXPECT_EQ(nLecturesAilleurs.load(), 1);
    }
    m_pclVue.reset();
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
  }
}

// The engine manager's thread pool is held by a view from its fill's first
// hand-over to a worker to the view's end: a fill that ends on its starter
// holds none, one handed over from its start or after its first rounds
// holds it, its second fill takes no other hold, and the view's end gives
// it back. A view of no engine manager fails its threaded fill at its
// start, before a row, on every road. Every fill gives every row.
TEST_F(Vues, TheThreadPoolIsHeldFromAFillsHandOverToAWorkerToTheViewsEnd) {
  struct STCas {
    int nTours;          // the rounds on the starter
    bool bThread;        // a threaded fill
    bool bGestionnaire;  // an engine manager
    bool bPool;          // the pool held once filled
  };
  const STCas aCas[] = {
      {256, true, true, false},  // ends on its starter
      {2, true, true, true},     // handed over after two rounds
      {0, true, true, true},     // on the worker from its start
      {256, false, true, false},  // the calling thread's own fill
      {0, false, true, false},
      {256, true, false, false},
      {0, true, false, false},
  };
  const std::vector<std::string> tabTous{"A", "B", "C", "D", "E"};
  for (const STCas& st : aCas) {
    SCOPED_TRACE(testing::Message() << st.nTours << (st.bThread ? " threaded" : " own")
                                    << (st.bGestionnaire ? "" : " without a manager"));
    gnToursRemplissageSurAppelant = st.nTours;
    ASSERT_EQ(m_clManager.pclGetThreadPool(), nullptr);
    CSnapShot* pclVue = pclNouvelleVue(pclSelection(), st.bThread);
    if (!st.bGestionnaire) {
      gpclQBManager = nullptr;
      EXPECT_EQ(nErreurDe([&] { pclVue->__xFill(L"", 0); }), 72326u);
      gpclQBManager = &m_clManager;
      EXPECT_EQ(m_pclTableVue->llGetRecordCount(), 0);
    } else {
      for (int nFill = 0; nFill < 2; ++nFill) {
        SCOPED_TRACE(nFill);
        if (nFill == 1) pclVue->xHEffaceVue();
        pclVue->__xFill(L"", 0);
        EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 5);  // the fill waited for
        EXPECT_EQ(tabNomsVue(), tabTous);
        CThreadPool* pclPool = m_clManager.pclGetThreadPool();
        EXPECT_EQ(pclPool != nullptr, st.bPool);
        // The view's hold alone.
        if (pclPool != nullptr) EXPECT_EQ(pclPool->dwGetRefCount(), 1u);
      }
    }
    m_pclVue.reset();
    EXPECT_EQ(m_clManager.pclGetThreadPool(), nullptr);
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
  }
}

// Two threads at once, each executing its own view of the one table again
// and again, on the worker from the start, handed over after two rounds,
// or all on itself: every fill gives every row.
TEST_F(Vues, TwoThreadsEachFillingItsOwnViewOfOneTableGetEveryRowOnEveryRoad) {
  for (const int nTours : {0, 2, 8}) {
    SCOPED_TRACE(nTours);
    gnToursRemplissageSurAppelant = nTours;
    const auto Remplit = [this](std::vector<std::vector<std::string>>* ptab) {
      CTableMemory* pclTable = pclTableVue(false);
      CSelectionVueTest* pclSel = pclSelection();
      auto pclVue = std::make_unique<CSnapShot>(L"VUE", nullptr, nullptr, 0);
      pclVue->vxConstructor(pclTable, 1);
      pclVue->SetFlag(CSnapShot::kF_REMPLIR_THREAD, true);
      pclVue->vSetSourceDataAccess(pclSel);
      pclVue->xInitRouting();
      CQuery::s_SetRoutingOffset(pclSel, 0);
      pclSel->AddTMRef();
      const u32 nOffset = pclTable->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset;
      for (int i = 0; i < 20; ++i) {
        pclSel->m_nLectures = 0;
        pclVue->xHExecuteVue(CAUStringManip(L""));
        std::vector<std::string> tab;
        if (pclVue->xllHNbEnr(0, 1) == 5) {
          for (i64 n = 1; n <= pclTable->llGetRecordCount(); ++n) {
            const char* p = reinterpret_cast<const char*>((*pclTable->pclGetRecord(n))[nOffset]);
            tab.emplace_back(p, strnlen(p, 10));
          }
        }
        ptab->push_back(std::move(tab));
      }
      pclVue.reset();
      pclTable->dwReleaseQBManager(0);
      pclSel->dwTMRelease();
    };
    std::vector<std::vector<std::string>> tabAutre;
    std::vector<std::vector<std::string>> tabCeluiCi;
    std::thread clAutre(Remplit, &tabAutre);
    Remplit(&tabCeluiCi);
    clAutre.join();
    const std::vector<std::vector<std::string>> tabAttendu(20, {"A", "B", "C", "D", "E"});
    EXPECT_EQ(tabAutre, tabAttendu);
    EXPECT_EQ(tabCeluiCi, tabAttendu);
  }
}

TEST_F(Vues, AWorkerThatLockedItsSourceGivesTheLockBackWhenItStopsEarly) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) throw std::runtime_error("source");
  };
  auto* pclVue = pclNouvelleVue<CVueVerrouTest>(pclSel, true);
  pclVue->SetFlag(CSnapShot::kF_BLOQUE_SOURCE, true);
  pclVue->__xFill(L"", 0);
  EXPECT_EQ(nErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); }), 72326u);
  EXPECT_EQ(pclVue->m_nVerrous, 1);
  EXPECT_EQ(pclVue->m_nDeverrous, 1);
}

TEST_F(Vues, StoppingARunningFillWaitsForItsWorkerAndAFinishedOneFreesAtOnce) {
  CPorteVue clPorte;
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) clPorte.Attend();
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  clPorte.AttendArrivee();
  std::thread clOuvreur([&] { clPorte.Ouvre(); });
  pclVue->StopFilling();
  clOuvreur.join();
  EXPECT_EQ(pclVue->pclGetThread(), nullptr);
  EXPECT_FALSE(pclVue->bFlag(CSnapShot::kF_THREAD_PRET));
  // The next fill runs to its end; stopping it then frees at once.
  pclSel->m_fnAvant = nullptr;
  pclVue->__xFill(L"", 0);
  EXPECT_GE(pclVue->xllHNbEnr(0, 1), 5);
  pclVue->StopFilling();
  EXPECT_EQ(pclVue->pclGetThread(), nullptr);
}

TEST_F(Vues, ACopyForAnotherContextWaitsForTheFillAndSharesItsRecords) {
  CPorteVue clPorte;
  auto* pclSource = new CAccesPorteTest(L"MEM", nullptr, nullptr, 0);
  pclSource->vxConstructor(m_pclTable, 1);
  pclSource->SetSourceType(CTableMemory::kDATATYPE);
  pclSource->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
  pclSource->m_fnAvant = [&](int n) {
    if (n == 2) clPorte.Attend();
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSource, true);
  pclVue->__xFill(L"", 0);
  clPorte.AttendArrivee();
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  std::atomic<bool> bCopie{false};
  std::unique_ptr<CTableAccess> pclCopie;
  std::thread clCopieur([&] {
    pclCopie.reset(pclVue->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
    bCopie = true;
  });
  // The copy cannot be made while the fill stands at the door.
  EXPECT_FALSE(bCopie.load());
  clPorte.Ouvre();
  clCopieur.join();
  ASSERT_NE(pclCopie, nullptr);
  auto* pclVueCopie = dynamic_cast<CSnapShot*>(pclCopie.get());
  ASSERT_NE(pclVueCopie, nullptr);
  EXPECT_EQ(pclVueCopie->xllHNbEnr(0, 1), 5);
  ASSERT_NE(pclVueCopie->vpclGetSourceDataAccess(), nullptr);
  EXPECT_NE(pclVueCopie->vpclGetSourceDataAccess(), pclSource);
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(pclSource, &p, nullptr));
  EXPECT_EQ(p, pclVueCopie->vpclGetSourceDataAccess());
  pclVueCopie->xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, 0);
  EXPECT_EQ(pclVueCopie->llGetCurrentPosition(), 5);
}

TEST_F(Vues, ACopyOfAViewWhoseFillFailedFailsItsWaitsWith71920AndTheOriginalsError) {
  CSelectionVueTest* pclSel = pclSelection();
  pclSel->m_fnAvant = [&](int n) {
    if (n == 2) throw std::runtime_error("source");
  };
  CSnapShot* pclVue = pclNouvelleVue(pclSel, true);
  pclVue->__xFill(L"", 0);
  const STErreurDe stVue = stErreurDe([&] { (void)pclVue->xllHNbEnr(0, 1); });
  EXPECT_EQ(stVue.nCode, 72326u);
  EXPECT_NE(stVue.sMessage.find(L"VUE"), std::wstring::npos);  // message 8702 names the view
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  // The selection of these tests has no copy of its own: the view's source
  // copy is registered by hand.
  CSelectionVueTest* pclSelCopie = pclSelection();
  pclSelCopie->AddTMRef();  // the test's own
  clCopies.bAddElement(pclSel, static_cast<CDataAccess*>(pclSelCopie));
  std::unique_ptr<CTableAccess> pclCopie(pclVue->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  auto* pclVueCopie = dynamic_cast<CSnapShot*>(pclCopie.get());
  EXPECT_EQ(pclVueCopie->eGetFillErrorState(), CSnapShot::kERREUR_COPIE);
  const STErreurDe st = stErreurDe([&] { pclVueCopie->vxWaitUntilFillTerminated(); });
  EXPECT_EQ(st.nCode, 71920u);
  EXPECT_TRUE(st.bAMessage(4856));
  pclCopie.reset();
  pclSelCopie->dwTMRelease();
}

// Fills one after another, each read from its first record as soon as its
// start returns, as a statement reads its result: the starter and the
// worker meet in either order (the worker woken at once or after the
// starter's turn), the reader finds the rows there or waits for the end,
// and every fill gives all its rows; the pool keeps its workers from one
// fill to the next.
TEST_F(Vues, FillsInARowReadAtOnceGiveAllTheirRowsOnWorkersThePoolKeeps) {
  for (int i = 6; i <= 40; ++i) Ajoute("R", i);
  // The pool held as a context holds it while it lives.
  m_clManager.AddRefThreadPool();
  for (int nTour = 0; nTour < 40; ++nTour) {
    SCOPED_TRACE(nTour);
    CSnapShot* pclVue = pclNouvelleVue(pclSelection(), true);
    const u32 nOffsetN = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset;
    pclVue->__xFill(L"", 0);
    std::vector<int> tabN;
    for (pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0); !pclVue->bGetHEnDehors();
         pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0)) {
      int n = 0;
      std::memcpy(&n, (*pclVue->vpclGetCurrentRecord())[nOffsetN], 4);
      tabN.push_back(n);
    }
    // The source's order (its key NOM, the R's among themselves as it
    // keeps them): every record once.
    ASSERT_EQ(tabN.size(), 40u);
    std::sort(tabN.begin(), tabN.end());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(tabN[static_cast<std::size_t>(i)], i + 1);
    EXPECT_TRUE(pclVue->bFillTerminated());
    m_pclVue.reset();
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
  }
  CThreadPool* pclPool = m_clManager.pclGetThreadPool();
  ASSERT_NE(pclPool, nullptr);
  // A worker goes back to the idle list a moment after its fill's end: the
  // next fill may come before and make another one, but 40 fills do not
  // make a worker each.
  EXPECT_LT(pclPool->nGetNbWorkers(), 8);
  m_clManager.ReleaseThreadPool();
}

// Fills on workers read from the calling thread record by record while
// other threads read the counts, some stopped half-way, then the view
// ends: under ThreadSanitizer this stays clean.
TEST_F(Vues, FillsOnWorkersWithReadersOnOtherThreads) {
  for (int i = 6; i <= 60; ++i) Ajoute("R", i);
  // On the worker from the start, and begun on the starter then handed
  // over.
  for (const int nTours : {0, 4})
  for (int nTour = 0; nTour < 12; ++nTour) {
    SCOPED_TRACE(nTours);
    gnToursRemplissageSurAppelant = nTours;
    CSnapShot* pclVue = pclNouvelleVue(pclSelection(), true);
    std::atomic<bool> bFin{false};
    std::vector<std::thread> tabCompteurs;
    for (int t = 0; t < 2; ++t) {
      tabCompteurs.emplace_back([&] {
        i64 nAvant = 0;
        bool bEnCours = true;
        while (!bFin.load()) {
          const i64 n = pclVue->vxllNbEnrWhileFilling(&bEnCours);
          EXPECT_GE(n, nAvant);
          nAvant = n;
          (void)pclVue->vbCanGiveNbEnrWhileFilling();
          (void)pclVue->bNbEnrNeedParse(L"");
          std::this_thread::yield();
        }
      });
    }
    pclVue->__xFill(L"", 0);
    i64 nLus = 0;
    const bool bArret = nTour % 3 == 2;
    for (pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0); !pclVue->bGetHEnDehors();
         pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0)) {
      ++nLus;
      if (bArret && nLus == 10) pclVue->StopFilling();
    }
    if (!bArret) {
      EXPECT_EQ(nLus, 60);
      EXPECT_EQ(pclVue->xllHNbEnr(0, 1), 60);
    }
    bFin = true;
    for (std::thread& cl : tabCompteurs) cl.join();
    m_pclVue.reset();
    m_pclTableVue->dwReleaseQBManager(0);
    m_pclTableVue = nullptr;
    m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
  }
}

}  // namespace vj::test
