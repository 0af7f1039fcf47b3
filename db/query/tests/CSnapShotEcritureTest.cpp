// Writing through a view: a modification that changes nothing writes
// nothing; a customer edited in a customers-orders view is written once and
// every row of that customer follows; deleting every row deletes the
// source records from the last row to the first; the checks of a write;
// the write-back of a view (a row added then deleted is never written).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CRecordGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQuery.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CQueryCartesian.h"
#include "db/query/CSnapShot.h"
#include "db/table/tests/TableMemoireTest.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"

namespace vj::test {

namespace {

// A table access that counts the writes it is given and the numbers of
// the records it deletes.
class CAccesCompteurTest final : public CTableAccess {
 public:
  using CTableAccess::CTableAccess;
  void vxHAjoute(u64 nOptions) override {
    ++m_nAjouts;
    CTableAccess::vxHAjoute(nOptions);
  }
  void vxHModifie(i64 n, u64 nOptions) override {
    ++m_nModifications;
    if (m_bRefuse) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, 70412u);
      throw cl;
    }
    CTableAccess::vxHModifie(n, nOptions);
  }
  void vxHSupprime(i64 n, u64 nOptions) override {
    const CRecord* pcl = vpclGetOriginalRecord();
    m_tabSupprimes.push_back(n != 0 ? n : pcl != nullptr ? pcl->vllGetRecnum() : -1);
    CTableAccess::vxHSupprime(n, nOptions);
  }
  bool m_bRefuse = false;  // modifications fail
  int m_nAjouts = 0;
  int m_nModifications = 0;
  std::vector<i64> m_tabSupprimes;
};

// A join of customers and orders as a product that keeps the pairs whose
// order REF is the customer's NOM.
class CJointureClientsTest final : public CQueryCartesianNewQueryOptimizer {
 public:
  CJointureClientsTest() : CQueryCartesianNewQueryOptimizer(L"JOINTURE", nullptr, nullptr) {}
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pst, bool b) override {
    CQueryCartesianNewQueryOptimizer::xQueryMode_ParseTable(eDirection, nNombre, nOptions, pst, b);
    const int eSuite = eDirection == 0 ? 2 : eDirection == 1 ? 3 : eDirection;
    while (bGetHTrouve() && !bPaire())
      CQueryCartesianNewQueryOptimizer::xQueryMode_ParseTable(eSuite, 1, nOptions, pst, b);
  }

 private:
  bool bPaire() const {
    const CRecord* pclC = pclGetLeft()->vpclGetCurrentRecord();
    const CRecord* pclO = pclGetRight()->vpclGetCurrentRecord();
    const u32 nNom = pclGetLeft()->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset;
    const u32 nRef = pclGetRight()->pclGetTableDesc()->pclGetItem(L"REF")->m_nOffset;
    return pclC != nullptr && pclO != nullptr && std::memcmp((*pclC)[nNom], (*pclO)[nRef], 10) == 0;
  }
};

class EcritureVue : public TableMemoire {
 protected:
  void SetUp() override {
    TableMemoire::SetUp();
    gpclQBManager = &m_clManager;
  }
  void TearDown() override {
    m_pclVue.reset();
    if (m_pclTableVue != nullptr) m_pclTableVue->dwReleaseQBManager(0);
    if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
    m_tabAcces.clear();
    if (m_pclCommandes != nullptr) m_pclCommandes->dwReleaseQBManager(0);
    gpclQBManager = nullptr;
    TableMemoire::TearDown();
  }
  // A counting access on a memory table.
  // Kept by the test unless it becomes a view's source (released with it).
  CAccesCompteurTest* pclCompteur(CTableMemory* pclTable, const wchar_t* pszNom, bool bGarde = true) {
    auto* pcl = new CAccesCompteurTest(pszNom, nullptr, nullptr, 0);
    pcl->vxConstructor(pclTable, 1);
    pcl->SetSourceType(CTableMemory::kDATATYPE);
    pcl->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
    pcl->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    if (bGarde) m_tabAcces.emplace_back(pcl);
    return pcl;
  }
  // The orders: REF a 10-byte text key, QTE a 4-byte number.
  void Commandes(const std::vector<std::pair<const char*, int>>& tab) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"COMMANDE";
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    CItem* pclRef = pclDesc->pclAddItem(new CItem(L"REF", CItem::TYPE_TEXTE, 10));
    pclRef->m_bCle = true;
    pclRef->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclRef->m_nTailleCle = 10;
    pclDesc->pclAddItem(new CItem(L"QTE", 4, 4));
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    m_pclCommandes = new CTableMemory(L"COMMANDE", 3);
    m_pclCommandes->_AddRefQBManager(0);
    m_pclCommandes->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclAccesCommandes = pclCompteur(m_pclCommandes, L"COMMANDE");
    for (const auto& st : tab) {
      CRecord* pcl = m_pclAccesCommandes->vpclGetCurrentRecord();
      std::memset((*pcl)[0], 0, pcl->nGetDataSize());
      std::memcpy((*pcl)[pclDesc->pclGetItem(L"REF")->m_nOffset], st.first, std::strlen(st.first));
      std::memcpy((*pcl)[pclDesc->pclGetItem(L"QTE")->m_nOffset], &st.second, 4);
      m_pclCommandes->xHAjoute(m_pclAccesCommandes, 0);
    }
  }
  // The view's own table: the items given after the routing zone.
  CTableMemory* pclTableVue(const std::vector<const CItem*>& tabItems, u32 nRoutage) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"VUE";
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    for (const CItem* pcl : tabItems) {
      CItem* pclCopie = pclDesc->pclAddItem(new CItem(pcl->pszGetName(), pcl->m_nType, pcl->m_nTaille));
      pclCopie->m_bCle = pcl->m_bCle;
      pclCopie->m_wCle = pcl->m_wCle;
      pclCopie->m_nTailleCle = pcl->m_nTailleCle;
    }
    pclDesc->ReComputeRecordSize();
    for (CItem* pcl : pclDesc->tabGetItems()) pcl->m_nOffset += nRoutage;
    pclDesc->SetDiskRecordSize(pclDesc->nGetDiskRecordSize() + nRoutage);
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    auto* pclTable = new CTableMemory(L"VUE", 3);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    return pclTable;
  }
  // A view over the source, filled on the calling thread; written through
  // when asked (a query's view) and written back when asked.
  CSnapShot* pclVue(CDataAccess* pclSource, const std::vector<const CItem*>& tabItems, bool bTraversante,
                    bool bRetour = false) {
    pclSource->xInitRouting();
    m_pclTableVue = pclTableVue(tabItems, CQuery::s_nRoutingSize(pclSource));
    auto* pcl = new CSnapShot(L"VUE", nullptr, nullptr, 0);
    pcl->vxConstructor(m_pclTableVue, 1);
    m_pclVue.reset(pcl);
    pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
    pcl->vSetSourceDataAccess(pclSource);
    pcl->xInitRouting();
    CQuery::s_SetRoutingOffset(pclSource, 0);
    m_pclSource = pclSource;
    pclSource->AddTMRef();
    if (bTraversante) {
      pcl->SetQueryMode();
      pcl->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
    }
    pcl->SetFlag(CSnapShot::kF_VERS_FICHIER, bRetour);
    pcl->__xFill(L"", 0);
    return pcl;
  }
  // A selection on a counting access of the customers (MEM).
  CQueryAccess* pclSelection() {
    m_pclClients = pclCompteur(m_pclTable, L"MEM");
    m_pclClients->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
    auto* pcl = new CQueryAccess(L"REQ", L"SELECT * FROM MEM", m_pclClients, nullptr, nullptr);
    CFakeEnumInfoRubrique clEnum;
    clEnum.AjouteColonnes(L"MEM", {L"NOM", L"N", L"R"});
    pcl->vxQuery_InitItemData(&clEnum, true);
    return pcl;
  }
  // The customers-orders join over counting accesses.
  CJointureClientsTest* pclJointure() {
    m_pclClients = pclCompteur(m_pclTable, L"MEM");
    m_pclClients->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
    m_pclAccesCommandes->xSetQueryParseKey(L"REF", CDataAccess::kHORDRE_ASCENDANT);
    auto* pcl = new CJointureClientsTest();
    CFakeEnumInfoRubrique clEnum;
    for (const auto& st : {std::pair{L"MEM", L"NOM"}, {L"MEM", L"N"}, {L"COMMANDE", L"REF"}, {L"COMMANDE", L"QTE"}}) {
      clEnum.m_tabPartiel.push_back({st.first, st.second, nullptr, 0});
      clEnum.m_tabPartiel.back().m_sOriginale = st.second;
    }
    pcl->xInit(m_pclClients, m_pclAccesCommandes, &clEnum);
    m_pclNoeud = pcl;
    return pcl;
  }
  // A view of a selection of the customers, not filled yet (its creation
  // fills it).
  CSnapShot* pclVueACreer(const wchar_t* pszNom = L"VUE") {
    CQueryAccess* pclSel = pclSelection();
    pclSel->xInitRouting();
    m_pclTableVue = pclTableVue(tabItemsClient(), CQuery::s_nRoutingSize(pclSel));
    auto* pcl = new CSnapShot(pszNom, nullptr, nullptr, 0);
    pcl->vxConstructor(m_pclTableVue, 1);
    pcl->SetSourceType(CTableMemory::kDATATYPE);
    m_pclVue.reset(pcl);
    pcl->vSetSourceDataAccess(pclSel);
    m_pclSource = pclSel;
    pclSel->AddTMRef();
    pcl->xInitRouting();
    CQuery::s_SetRoutingOffset(pclSel, 0);
    pcl->SetQueryMode();
    return pcl;
  }
  std::vector<const CItem*> tabItemsClient() const { return {pclItem(L"NOM"), pclItem(L"N"), pclItem(L"R")}; }
  // A number item of a view row.
  int nVue(i64 n, const wchar_t* pszItem) const {
    int v = 0;
    std::memcpy(&v, (*m_pclTableVue->pclGetRecord(n))[m_pclTableVue->pclGetTableDesc()->pclGetItem(pszItem)->m_nOffset],
                4);
    return v;
  }
  // The view's current record takes a number for an item.
  void Pose(const wchar_t* pszItem, int v) {
    CRecord* pcl = m_pclVue->vpclGetCurrentRecord();
    std::memcpy((*pcl)[m_pclTableVue->pclGetTableDesc()->pclGetItem(pszItem)->m_nOffset], &v, 4);
  }

  CQBManager m_clManager;
  CTableMemory* m_pclTableVue = nullptr;
  std::unique_ptr<CSnapShot> m_pclVue;
  CDataAccess* m_pclSource = nullptr;
  CQuery* m_pclNoeud = nullptr;  // the view's source, released with it
  std::vector<std::unique_ptr<CTableAccess>> m_tabAcces;
  CTableMemory* m_pclCommandes = nullptr;
  CAccesCompteurTest* m_pclAccesCommandes = nullptr;
  CAccesCompteurTest* m_pclClients = nullptr;
};

}  // namespace

TEST_F(EcritureVue, AModificationThatChangesNothingWritesNothing) {
  for (int i = 1; i <= 3; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), true);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  pcl->vxHModifie(0, 0);
  EXPECT_EQ(m_pclClients->m_nModifications, 0);
  // A real change is written once, in the source and in the view.
  Pose(L"N", 42);
  pcl->vxHModifie(0, 0);
  EXPECT_EQ(m_pclClients->m_nModifications, 1);
  EXPECT_EQ(N(1), 42);
  EXPECT_EQ(nVue(1, L"N"), 42);
}

TEST_F(EcritureVue, ACustomerEditedInACustomersOrdersViewIsWrittenOnceAndEveryRowOfThatCustomerFollows) {
  Ajoute("A", 1);
  Ajoute("B", 2);
  Ajoute("C", 3);
  Commandes({{"A", 10}, {"B", 20}, {"A", 30}});
  CJointureClientsTest* pclNoeud = pclJointure();
  const CTableDesc* pclDescC = m_pclCommandes->pclGetTableDesc();
  CSnapShot* pcl = pclVue(
      pclNoeud, {pclItem(L"NOM"), pclItem(L"N"), pclDescC->pclGetItem(L"REF"), pclDescC->pclGetItem(L"QTE")}, true);
  ASSERT_EQ(m_pclTableVue->llGetRecordCount(), 3);
  // Rows in the product's order: A/10, A/30, B/20.
  EXPECT_EQ(nVue(1, L"QTE"), 10);
  EXPECT_EQ(nVue(2, L"QTE"), 30);
  EXPECT_EQ(nVue(3, L"QTE"), 20);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  Pose(L"N", 99);
  pcl->vxHModifie(0, 0);
  EXPECT_EQ(m_pclClients->m_nModifications, 1);
  EXPECT_EQ(m_pclAccesCommandes->m_nModifications, 0);
  EXPECT_EQ(N(1), 99);
  EXPECT_EQ(N(2), 2);
  EXPECT_EQ(nVue(1, L"N"), 99);
  EXPECT_EQ(nVue(2, L"N"), 99);
  EXPECT_EQ(nVue(3, L"N"), 2);
  // The view stands where it stood.
  EXPECT_EQ(pcl->vpclGetCurrentRecord()->vllGetRecnum(), 1);
  // An add through a view of several tables is refused.
  EXPECT_EQ(nErreurDe([&] { pcl->vxHAjoute(0); }), 71707u);
}

TEST_F(EcritureVue, AModificationOfARowThatIsNotTheCurrentOneLeavesTheViewWhereItStood) {
  for (int i = 1; i <= 3; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), true);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  pcl->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  Pose(L"N", 7);
  pcl->vxHModifie(3, 0);
  EXPECT_EQ(N(3), 7);
  EXPECT_EQ(nVue(3, L"N"), 7);
  EXPECT_EQ(nVue(2, L"N"), 2);
}

TEST_F(EcritureVue, DeletingEveryRowDeletesTheSourceRecordsFromTheLastRowToTheFirst) {
  for (int i = 1; i <= 4; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), true);
  pcl->vxHSupprimeTout(nullptr);
  EXPECT_EQ(m_pclClients->m_tabSupprimes, (std::vector<i64>{4, 3, 2, 1}));
  EXPECT_EQ(m_pclTable->nGetActiveCount(), 0u);
  EXPECT_EQ(m_pclTableVue->nGetActiveCount(), 0u);
}

TEST_F(EcritureVue, AViewNotMadeToWriteThroughChangesOnlyItself) {
  for (int i = 1; i <= 2; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), false);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  Pose(L"N", 5);
  pcl->vxHModifie(0, 0);
  pcl->vxHSupprime(2, 0);
  EXPECT_EQ(nVue(1, L"N"), 5);
  EXPECT_EQ(N(1), 1);
  EXPECT_EQ(m_pclTable->nGetActiveCount(), 2u);
  EXPECT_EQ(m_pclTableVue->nGetActiveCount(), 1u);
}

TEST_F(EcritureVue, TheChecksOfAWriteThroughTheView) {
  for (int i = 1; i <= 2; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), true);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  EXPECT_EQ(nErreurDe([&] { pcl->vxHModifie(3, 0); }), 71919u);
  EXPECT_EQ(nErreurDe([&] { pcl->vxHSupprime(9, 0); }), 71919u);
  EXPECT_EQ(nErreurDe([&] { pcl->xHRaye(9, 0); }), 71919u);
  EXPECT_EQ(m_pclClients->m_nModifications, 0);
  EXPECT_TRUE(m_pclClients->m_tabSupprimes.empty());
  // A cross-out reaches the source record of its row.
  pcl->xHRaye(2, 0);
  EXPECT_EQ(m_pclTable->nGetCrossedCount(), 1u);
  EXPECT_EQ(m_pclTableVue->nGetCrossedCount(), 1u);
  // An add goes to the source and is read back with its routing.
  CRecord* pclCourant = pcl->vpclGetCurrentRecord();
  const u32 nNom = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset;
  std::memset((*pclCourant)[nNom], 0, 10);
  std::memcpy((*pclCourant)[nNom], "Z", 1);
  Pose(L"N", 26);
  pcl->vxHAjoute(0);
  EXPECT_EQ(m_pclClients->m_nAjouts, 1);
  ASSERT_EQ(m_pclTable->llGetRecordCount(), 3);
  EXPECT_EQ(Nom(3), "Z");
  EXPECT_EQ(N(3), 26);
  // Its row leads to the new source record.
  i64 llRoute = 0;
  std::memcpy(&llRoute, (*m_pclTableVue->pclGetRecord(3))[0], 8);
  EXPECT_EQ(llRoute, 3);
}

TEST_F(EcritureVue, AViewCreatedWithoutOptionsFillsOnAWorkerAndOneMadeToWriteThroughReachesItsSource) {
  for (int i = 1; i <= 30; ++i) Ajoute(std::string(1, static_cast<char>('A' + i % 26)).c_str(), i);
  CSnapShot* pcl = pclVueACreer();
  pcl->xHCreeVue(std::vector<_stITEMNAMEORDERED>{{L"N", 1011}}, L"", CSnapShot::kVUE_ECRITURE_SOURCE, 7);
  EXPECT_TRUE(pcl->bFlag(CSnapShot::kF_REMPLIR_THREAD));
  EXPECT_EQ(pcl->xllHNbEnr(0, 1), 30);
  EXPECT_EQ(pcl->nGetCreateParameter(), 7u);
  // The sort item orders the view: the first row is the greatest N.
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  const CRecord* pclCourant = pcl->vpclGetCurrentRecord();
  ASSERT_NE(pclCourant, nullptr);
  EXPECT_EQ(nVue(pclCourant->vllGetRecnum(), L"N"), 30);
  Pose(L"N", 300);
  pcl->vxHModifie(0, 0);
  EXPECT_EQ(N(30), 300);
}

// Read at once, through the SQL library's form of the creation: the
// reader waits for the fill to end before walking the sort item's index,
// which the worker is still filling.
TEST_F(EcritureVue, ASortedViewReadWhileItFillsOnAWorkerGivesEveryRowInOrder) {
  constexpr int kLIGNES = 2000;
  for (int i = 1; i <= kLIGNES; ++i) Ajoute(std::string(1, static_cast<char>('A' + i % 26)).c_str(), i);
  CSnapShot* pcl = pclVueACreer();
  const std::vector<_stITEMNAMEORDERED> tabTri = {{L"N", 1011}};
  CITTableauItemsTries clTri(tabTri);
  static_cast<IDataAccess*>(pcl)->xHCreeVue(clTri, nullptr, 0, 0);
  EXPECT_TRUE(pcl->bFlag(CSnapShot::kF_REMPLIR_THREAD));
  int nAttendu = kLIGNES;
  int nLues = 0;
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  while (pcl->bGetHTrouve() && !pcl->bGetHEnDehors() && nLues <= kLIGNES) {
    if (nVue(pcl->vpclGetCurrentRecord()->vllGetRecnum(), L"N") != nAttendu) break;
    --nAttendu;
    ++nLues;
    pcl->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  }
  EXPECT_EQ(nLues, kLIGNES);
}

TEST_F(EcritureVue, TwoSortItemsInMixedOrdersWithoutAComposedKeyOrderTheViewOnAKeyOfItsOwn) {
  for (const auto& st : std::vector<std::pair<const char*, int>>{{"B", 1}, {"A", 1}, {"B", 3}, {"A", 2}})
    Ajoute(st.first, st.second);
  CSnapShot* pcl = pclVueACreer();
  pcl->xHCreeVue(std::vector<_stITEMNAMEORDERED>{{L"NOM", 1010}, {L"N", 1011}}, L"", CSnapShot::kVUE_PAS_DE_THREAD, 0);
  EXPECT_TRUE(pcl->bFlag(CSnapShot::kF_CLE_TRI_COMPOSEE));
  std::vector<std::pair<std::string, int>> tab;
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  while (pcl->bGetHTrouve() && !pcl->bGetHEnDehors() && tab.size() < 10) {
    const i64 n = pcl->vpclGetCurrentRecord()->vllGetRecnum();
    const CRecord* pclLigne = m_pclTableVue->pclGetRecord(n);
    const char* p =
        reinterpret_cast<const char*>((*pclLigne)[m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset]);
    tab.emplace_back(std::string(p, strnlen(p, 10)), nVue(n, L"N"));
    pcl->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
  }
  EXPECT_EQ(tab, (std::vector<std::pair<std::string, int>>{{"A", 2}, {"A", 1}, {"B", 3}, {"B", 1}}));
  // A name the view lacks.
  EXPECT_EQ(nErreurDe([&] {
              pcl->xHCreeVue(std::vector<_stITEMNAMEORDERED>{{L"NOM", 1010}, {L"ABSENT", 1010}}, L"",
                             CSnapShot::kVUE_PAS_DE_THREAD, 0);
            }),
            71036u);
}

TEST_F(EcritureVue, AWriteBackOfAViewOfASelectionWritesTheTableRecordsOfItsRowsAndAddsNone) {
  for (int i = 1; i <= 3; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), false, true);
  pcl->SetQueryMode();
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  Pose(L"N", 77);
  pcl->vxHModifie(0, 0);
  pcl->vxHSupprime(2, 0);
  pcl->xHRaye(3, 0);
  pcl->xHVueVersFichier();
  EXPECT_EQ(m_pclTable->llGetRecordCount(), 3);
  EXPECT_EQ(m_pclClients->m_nAjouts, 0);
  EXPECT_EQ(N(1), 77);
  EXPECT_TRUE(m_pclTable->pclGetRecord(2)->bIsDeleted());
  EXPECT_TRUE(m_pclTable->pclGetRecord(3)->bIsCrossed());
}

TEST_F(EcritureVue, AModificationThatFailsInTheSourceLeavesTheViewAsItWas) {
  for (int i = 1; i <= 2; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVue(pclSelection(), tabItemsClient(), true);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  m_pclClients->m_bRefuse = true;
  Pose(L"N", 40);
  EXPECT_EQ(nErreurDe([&] { pcl->vxHModifie(0, 0); }), 70412u);
  EXPECT_EQ(nVue(1, L"N"), 1);
  EXPECT_EQ(N(1), 1);
}

TEST_F(EcritureVue, AViewKeptInStepTakesTheNumberItsNameBeginsWithAndStandsOnItsLastRow) {
  for (int i = 1; i <= 3; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CSnapShot* pcl = pclVueACreer(L"12VUE");
  pcl->xHCreeVue(std::vector<_stITEMNAMEORDERED>{}, L"", CSnapShot::kVUE_SYNCHRO | CSnapShot::kVUE_PAS_DE_THREAD, 0);
  EXPECT_EQ(pcl->nGetSynchronisedRecord(), 12u);
  ASSERT_NE(pcl->vpclGetCurrentRecord(), nullptr);
  EXPECT_EQ(pcl->vpclGetCurrentRecord()->vllGetRecnum(), 3);
}

TEST_F(EcritureVue, AGroupingViewIsNeverWrittenThrough) {
  class CVueGroupe final : public CSnapShot {
   public:
    using CSnapShot::CSnapShot;
    int eGetAccessType() const override { return 6; }
  };
  Ajoute("A", 1);
  CQueryAccess* pclSel = pclSelection();
  pclSel->xInitRouting();
  m_pclTableVue = pclTableVue(tabItemsClient(), CQuery::s_nRoutingSize(pclSel));
  auto* pcl = new CVueGroupe(L"VUE", nullptr, nullptr, 0);
  pcl->vxConstructor(m_pclTableVue, 1);
  m_pclVue.reset(pcl);
  pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
  pcl->vSetSourceDataAccess(pclSel);
  m_pclSource = pclSel;
  pclSel->AddTMRef();
  pcl->SetQueryMode();
  pcl->SetFlag(CSnapShot::kF_ECRITURE_SOURCE, true);
  for (const auto& fn : std::vector<std::function<void()>>{[&] { pcl->vxHAjoute(0); }, [&] { pcl->vxHModifie(1, 0); },
                                                           [&] { pcl->vxHSupprime(1, 0); }, [&] { pcl->xHRaye(1, 0); }})
    EXPECT_EQ(nErreurDe(fn), 71708u);
}

TEST_F(EcritureVue, AWriteBackAddsDeletesCrossesOutAndModifiesAndNeverWritesARowAddedThenDeleted) {
  for (int i = 1; i <= 4; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
  CTableAccess* pclSource = pclCompteur(m_pclTable, L"MEM", false);
  CSnapShot* pcl = pclVue(pclSource, tabItemsClient(), false, true);
  const u32 nNom = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM")->m_nOffset;
  const auto Ajout = [&](const char* psz, int n) {
    CRecord* pclCourant = pcl->vpclGetCurrentRecord();
    std::memset((*pclCourant)[nNom], 0, 10);
    std::memcpy((*pclCourant)[nNom], psz, std::strlen(psz));
    Pose(L"N", n);
    pcl->vxHAjoute(0);
    return pcl->vpclGetCurrentRecord()->vllGetRecnum();
  };
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
  Pose(L"N", 50);
  pcl->vxHModifie(0, 0);
  pcl->vxHSupprime(2, 0);
  pcl->xHRaye(3, 0);
  EXPECT_EQ(Ajout("F", 6), 5);
  const i64 llG = Ajout("G", 7);
  pcl->vxHSupprime(llG, 0);
  // Nothing reached the source yet.
  EXPECT_EQ(N(1), 1);
  EXPECT_EQ(m_pclTable->nGetActiveCount(), 4u);
  pcl->xHVueVersFichier();
  EXPECT_EQ(N(1), 50);
  EXPECT_EQ(m_pclTable->nGetDeletedCount(), 1u);
  EXPECT_TRUE(m_pclTable->pclGetRecord(2)->bIsDeleted());
  EXPECT_TRUE(m_pclTable->pclGetRecord(3)->bIsCrossed());
  ASSERT_EQ(m_pclTable->llGetRecordCount(), 5);
  EXPECT_EQ(Nom(5), "F");
  EXPECT_EQ(N(5), 6);
  // The added row now leads to its source record.
  EXPECT_EQ(m_pclTableVue->pclGetRecord(5)->vllGetOriginalRecNum(), 5);
  // A view made without write-back refuses it.
  pcl->SetFlag(CSnapShot::kF_VERS_FICHIER, false);
  EXPECT_EQ(nErreurDe([&] { pcl->xHVueVersFichier(); }), 71908u);
}

// A row whose source record another access deleted since the fill: the
// modification through the view (a selection's view) and the write-back
// (a table's view) fail with 70403 for that row, never bring the deleted
// record back, and leave the other records as they were; the write-back
// goes on with the next rows.
TEST_F(EcritureVue, ARowWhoseSourceRecordWasDeletedMeanwhileIsNeverWrittenBack) {
  struct STCas {
    const char* pszNom;
    bool bRetour;  // write-back of a table's view, else write through a selection's
    unsigned int nErreur;
  };
  for (const STCas& st : {STCas{"through", false, 70403u}, STCas{"back", true, 71914u}}) {
    SCOPED_TRACE(st.pszNom);
    TearDown();
    SetUp();
    for (int i = 1; i <= 3; ++i) Ajoute(std::string(1, static_cast<char>('A' + i - 1)).c_str(), i);
    CSnapShot* pcl = st.bRetour ? pclVue(pclCompteur(m_pclTable, L"MEM", false), tabItemsClient(), false, true)
                                : pclVue(pclSelection(), tabItemsClient(), true);
    CTableAccess* pclAutre = pclAcces();
    m_pclTable->xHSupprime(pclAutre, 2, 0);
    delete pclAutre;
    pcl->CTableAccess::xHLit(2, 0, 0, false);
    Pose(L"N", 50);
    if (st.bRetour) {
      pcl->vxHModifie(0, 0);
      pcl->CTableAccess::xHLit(3, 0, 0, false);
      Pose(L"N", 30);
      pcl->vxHModifie(0, 0);
      EXPECT_EQ(nErreurDe([&] { pcl->xHVueVersFichier(); }), st.nErreur);
      // The next row was written back.
      EXPECT_EQ(N(3), 30);
    } else {
      EXPECT_EQ(nErreurDe([&] { pcl->vxHModifie(0, 0); }), st.nErreur);
      EXPECT_EQ(N(3), 3);
      // The view's row stays as the fill left it.
      EXPECT_EQ(nVue(2, L"N"), 2);
    }
    EXPECT_EQ(m_pclTable->nGetActiveCount(), 2u);
    EXPECT_TRUE(m_pclTable->pclGetRecord(2)->bIsDeleted());
    EXPECT_EQ(N(1), 1);
  }
}

}  // namespace vj::test
