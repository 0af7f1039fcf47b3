// Query nodes: the routing zone a tree of nodes lays over its table leaves,
// the SQL UPDATE and DELETE road through a tree, and the answers of a node
// that overrides nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccessRoutingTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/query/CQuery.h"
#include "db/tablemanager/CHashItemDataQuery.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"

namespace vj::test {

namespace {

class CFeuilleNoeudTest final : public CDataAccessRoutingTable {
 public:
  using CDataAccessRoutingTable::CDataAccessRoutingTable;
};

// Two sources, left before right, as every binary node lays them out.
class CNoeudBinaireTest final : public CQuery {
 public:
  CNoeudBinaireTest(CDataAccess* pclGauche, CDataAccess* pclDroite) : m_pclGauche(pclGauche), m_pclDroite(pclDroite) {}
  void xInitRouting() override {
    m_pclGauche->xInitRouting();
    m_pclDroite->xInitRouting();
    vSetRecordRoutingOffset(0);
  }
  void SerializeRouting(CRecord* pcl) override {
    m_pclGauche->SerializeRouting(pcl);
    m_pclDroite->SerializeRouting(pcl);
  }
  void SerializeRoutingNewRecord(CRecord* pcl) override {
    m_pclGauche->SerializeRoutingNewRecord(pcl);
    m_pclDroite->SerializeRoutingNewRecord(pcl);
  }
  void DeserializeRouting(const CRecord* pcl) override {
    m_pclGauche->DeserializeRouting(pcl);
    m_pclDroite->DeserializeRouting(pcl);
  }
  u32 vnGetRecordRoutingSize() const override { return s_nRoutingSize(m_pclGauche) + s_nRoutingSize(m_pclDroite); }
  u32 vnGetRecordRoutingOffset() const override { return s_nRoutingOffset(m_pclGauche); }
  void vSetRecordRoutingOffset(u32 n) override {
    s_SetRoutingOffset(m_pclGauche, n);
    s_SetRoutingOffset(m_pclDroite, n + s_nRoutingSize(m_pclGauche));
  }

 private:
  CDataAccess* m_pclGauche;
  CDataAccess* m_pclDroite;
};

// A root that writes down what it is asked and meets as many records as
// it is given; its execution writes every record kept, or fails on demand
// after the first.
class CNoeudJournalTest final : public CQuery {
 public:
  explicit CNoeudJournalTest(int nRecords, bool bEchecExecution = false)
      : m_nRecords(nRecords), m_bEchec(bEchecExecution) {}
  void xQueryMode_ParseTable(int eDirection, i64 /*nNombre*/, u64 /*nOptions*/, _stSQLOPERATION* /*pst*/,
                             bool /*b*/) override {
    m_sAppels += eDirection == 0 ? "first " : "next ";
    m_nLus = eDirection == 0 ? 1 : m_nLus + 1;
    SetHEnDehors(m_nLus > m_nRecords);
  }
  void xQueryMode_StartOperation(u32 nFlags) override {
    m_nFlags = nFlags;
    m_sAppels += "start ";
  }
  void xQueryMode_KeepCurrentRecNum() override {
    m_sAppels += "keep ";
    ++m_nGardes;
  }
  void xQueryMode_ExecuteOperation(_stSQLOPERATION* pst, u32 /*nFlags*/) override {
    m_sAppels += "execute ";
    for (int i = 0; i < m_nGardes; ++i) {
      if (m_bEchec && i == 1) throw std::runtime_error("execution");
      if (pst != nullptr) ++pst->llEcrits;
    }
  }
  void xQueryMode_EndOperation() override { m_sAppels += "end "; }

  std::string m_sAppels;
  u32 m_nFlags = 0;

 private:
  int m_nRecords;
  bool m_bEchec;
  int m_nLus = 0;
  int m_nGardes = 0;
};

i64 llSlotNoeud(const CRecord& cl, u32 nOffset) {
  i64 ll = 0;
  std::memcpy(&ll, cl[nOffset], sizeof(ll));
  return ll;
}

CRecordQB* pclCourantNoeud(CDataAccess* pcl, i64 llNumero) {
  auto* pclRec = new CRecordQB(4, 0);
  pclRec->m_llNumero = llNumero;
  pcl->SetCurrentRecord(pclRec);
  return pclRec;
}

}  // namespace

TEST(QueryNode, ATreeLaysOneEightByteSlotPerLeafDepthFirstFromTheOffsetItIsGiven) {
  CFeuilleNoeudTest clA, clB, clC;
  CNoeudBinaireTest clDroite(&clB, &clC);
  CNoeudBinaireTest clRacine(&clA, &clDroite);
  clRacine.xInitRouting();
  EXPECT_EQ(CQuery::s_nRoutingSize(&clRacine), 24u);
  CQuery::s_SetRoutingOffset(&clRacine, 4);
  EXPECT_EQ(CQuery::s_nRoutingOffset(&clRacine), 4u);
  EXPECT_EQ(clA.nGetRecordRoutingOffset(), 4u);
  EXPECT_EQ(clB.nGetRecordRoutingOffset(), 12u);
  EXPECT_EQ(clC.nGetRecordRoutingOffset(), 20u);
  EXPECT_EQ(CQuery::s_nRoutingOffset(&clDroite), 12u);
  EXPECT_EQ(CQuery::s_nRoutingSize(&clDroite), 16u);

  CRecordQB* pclA = pclCourantNoeud(&clA, 5);
  CRecordQB* pclB = pclCourantNoeud(&clB, 0x0102030405060708LL);
  CRecordQB* pclC = pclCourantNoeud(&clC, 9);
  CRecordQB clResultat(32, 0, 0);
  std::memset(clResultat[0], 0xEE, 32);
  clRacine.SerializeRouting(&clResultat);
  const u8 tabAttendu[32] = {0xEE, 0xEE, 0xEE, 0xEE, 5,    0,    0,    0,    0,    0,    0,
                             0,    8,    7,    6,    5,    4,    3,    2,    1,    9,    0,
                             0,    0,    0,    0,    0,    0,    0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(clResultat[0], tabAttendu, sizeof(tabAttendu)), 0);

  // Read back, every leaf stands on its record again, in the file.
  pclA->m_llNumero = pclB->m_llNumero = pclC->m_llNumero = 77;
  clB.SetHEnDehors(true);
  clRacine.DeserializeRouting(&clResultat);
  EXPECT_EQ(pclA->vllGetRecnum(), 5);
  EXPECT_EQ(pclB->vllGetRecnum(), 0x0102030405060708LL);
  EXPECT_EQ(pclC->vllGetRecnum(), 9);
  EXPECT_FALSE(clB.bGetHEnDehors());

  // A new record carries -1 for every leaf, and gives -1 back to each.
  clRacine.SerializeRoutingNewRecord(&clResultat);
  for (u32 n : {4u, 12u, 20u}) EXPECT_EQ(llSlotNoeud(clResultat, n), -1) << n;
  clRacine.DeserializeRouting(&clResultat);
  EXPECT_EQ(pclA->vllGetRecnum(), -1);
  EXPECT_EQ(pclB->vllGetRecnum(), -1);
  EXPECT_EQ(pclC->vllGetRecnum(), -1);
}

TEST(QueryNode, AnUpdateThatMatchesNothingStillExecutesAndEndsAndCountsZero) {
  CNoeudJournalTest clRacine(0);
  std::string sTransaction;
  CQuery::stTRANSACTIONREQUETE st{[&](u32) { sTransaction += "begin "; }, [&] { sTransaction += "commit "; },
                                  [&] { sTransaction += "cancel "; }};
  EXPECT_EQ(CQuery::xllExecuteUpdateDelete(&clRacine, nullptr, CQuery::kREQ_GARDE_STATUTS, st), 0);
  EXPECT_EQ(clRacine.m_sAppels, "start first execute end ");
  // Keeping the statuses runs the writes in a transaction.
  EXPECT_EQ(clRacine.m_nFlags, CQuery::kREQ_GARDE_STATUTS | CQuery::kREQ_TRANSACTION);
  EXPECT_EQ(sTransaction, "begin commit ");
}

TEST(QueryNode, EveryRecordTheBrowseMeetsIsKeptAndCounted) {
  CNoeudJournalTest clRacine(3);
  CQuery::stTRANSACTIONREQUETE st;
  CDataAccess::_stSQLOPERATION stOperation{5, nullptr};
  // The count is of the records the leaves wrote.
  EXPECT_EQ(CQuery::xllExecuteUpdateDelete(&clRacine, &stOperation, 0, st), 3);
  EXPECT_EQ(stOperation.llEcrits, 3);
  EXPECT_EQ(clRacine.m_sAppels, "start first keep next keep next keep next execute end ");
  EXPECT_EQ(clRacine.m_nFlags, 0u);
}

TEST(QueryNode, AnErrorInsideTheExecutionStillEndsTheOperationAndCancelsTheTransaction) {
  CNoeudJournalTest clRacine(2, true);
  std::string sTransaction;
  CQuery::stTRANSACTIONREQUETE st{[&](u32) { sTransaction += "begin "; }, [&] { sTransaction += "commit "; },
                                  [&] { sTransaction += "cancel "; }};
  CDataAccess::_stSQLOPERATION stOperation{3, nullptr};
  EXPECT_THROW(CQuery::xllExecuteUpdateDelete(&clRacine, &stOperation, CQuery::kREQ_TRANSACTION, st),
               std::runtime_error);
  EXPECT_EQ(clRacine.m_sAppels, "start first keep next keep next execute end ");
  EXPECT_EQ(sTransaction, "begin cancel ");
  // What the leaves wrote before the error stands in the operation.
  EXPECT_EQ(stOperation.llEcrits, 1);
}

TEST(QueryNode, ANodeThatOverridesNothingAnswersAsAQueryWithoutRecords) {
  CNoeudJournalTest clNoeud(0);
  const CQuery& cl = clNoeud;
  EXPECT_TRUE(cl.vbQuery());
  EXPECT_EQ(cl.eGetSourceType(), 9);
  EXPECT_FALSE(cl.bMonoTable());
  EXPECT_TRUE(cl.bNbEnrNeedParse(nullptr));
  EXPECT_EQ(clNoeud.xQueryMode_pclHSauvePosition(0), nullptr);
  EXPECT_EQ(CQuery::s_nRoutingSize(&clNoeud), 0u);
  // Reads and writes do nothing, counts are unknown, no record of its own.
  CDataAccess& clAcces = clNoeud;
  clAcces.xHLit(1, 0, 0, false);
  clAcces.xHLitxxx(nullptr, 0, 0, 0);
  clAcces.xHModifie(7, 0, nullptr);
  // A reset only marks the record new.
  clAcces.ClearNewRecordMark();
  clAcces.vxHRAZ(L"*", 0, nullptr);
  EXPECT_TRUE(clAcces.bNewRecord());
  clAcces.xHAjoute(0, nullptr, nullptr);
  EXPECT_EQ(clAcces.xllHNbEnr(0, 0), -1);
  EXPECT_EQ(clAcces.xllStatNbRecord(L"X"), -1);
  EXPECT_EQ(clAcces.xllStatNbDDuplicates(L"X"), -1);
  EXPECT_EQ(clAcces.xllStatNbRecordRange(L"X", nullptr, nullptr, true, true, false, false), -1);
  EXPECT_EQ(clAcces.vpclGetCurrentRecord(), nullptr);
  EXPECT_EQ(clAcces.vpclGetOriginalRecord(), nullptr);
  clAcces.xSearch(nullptr, nullptr, 0);
  EXPECT_EQ(clAcces.xpzHFiltre(L"A = 1", 0), L"");
  clAcces.xHOuvre(2, 0, nullptr);  // nothing to open
  // An SQL command is refused, a modification of record 7 does nothing.
  EXPECT_EQ(stErreurDe([&] { clAcces.vxExecuteSQLCommand(L"DELETE FROM T"); }).nCode, 72327u);
  clAcces.xHModifie(7, 0, nullptr);
  // A source of a kind that is neither a node nor a table answers nothing.
  CFeuilleNoeudTest clAutre;
  EXPECT_EQ(CQuery::s_xpclSauvePosition(&clAutre, 0), nullptr);
  CQuery::s_xParseTable(&clAutre, 0, 1, 1, nullptr, false);
  EXPECT_EQ(CQuery::s_nRoutingSize(&clAutre), 0u);
}

// A source table "CLIENT" (C1 in the query) with the items Nom and
// Prénom, and a node named REQ.
struct STNoeudNoms {
  STNoeudNoms() : clSource(L"CLIENT", nullptr, nullptr), clNoeud(L"REQ", nullptr, nullptr) {
    clSource.SetAliasNameInQuery(L"C1");
    for (const wchar_t* psz : {L"Nom", L"Prénom"}) {
      auto* pclItem = new CItem(psz, CItem::TYPE_UNICODE, 20);
      pclItem->AddRef();
      tabItems.push_back(pclItem);
      auto* pcl = new CItemData(&clSource, pclItem);
      pcl->AddRef();
      tabDonnees.push_back(pcl);
    }
  }
  ~STNoeudNoms() {
    clNoeud._vTerminate();
    for (CItemData* pcl : tabDonnees) pcl->dwRelease();
    for (CItem* pcl : tabItems) pcl->dwRelease();
  }
  CDataAccess clSource;
  CQuery clNoeud;
  std::vector<CItem*> tabItems;
  std::vector<CItemData*> tabDonnees;
};

TEST(QueryNode, TheNameListFindsColumnsByItemAliasAndTableIgnoringCaseAndAccents) {
  STNoeudNoms st;
  CFakeInfoRubrique clNom(L"CLIENT", L"Nom", nullptr, 0);
  CFakeInfoRubrique clPrenom(L"CLIENT", L"Prénom", L"P", 0);
  st.clNoeud.__xAddItemDataToListQuery(&clNom, st.tabDonnees[0], nullptr);
  st.clNoeud.__xAddItemDataToListQuery(&clPrenom, st.tabDonnees[1], L"");
  ASSERT_EQ(st.clNoeud.nGetNbListQuery(), 2u);
  EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"NOM"), st.tabDonnees[0]);
  // The alias names the column, not the item.
  EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"p"), st.tabDonnees[1]);
  EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"Prenom"), nullptr);
  // Without table name: the item alone; the table given is the source's
  // alias in the query unless one was fixed (here empty).
  EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(nullptr, L"nom", 1), st.tabDonnees[0]);
  EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(L"c1", L"nöm", 1), st.tabDonnees[0]);
  EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(L"CLIENT", L"Nom", 1), nullptr);
  // An empty table name matches only an entry whose table name is empty.
  EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(L"", L"Nom", 1), nullptr);
  EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(L"", L"P", 1), st.tabDonnees[1]);
  EXPECT_EQ(st.clNoeud.vpclQuery_GetItemData(L"C1", L"P", 1), nullptr);
  // The node lets go of the list once (the leak check sees the rest).
  st.clNoeud._vTerminate();
  EXPECT_EQ(st.clNoeud.nGetNbListQuery(), 0u);
  EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"Nom"), nullptr);
}

// Columns of names of one form (case, accents) under tables of one form,
// some with an alias, past the name table's first room (19 entries): the
// table the node makes at its first search, and keeps with the adds after
// it, finds what a table given every entry at its add finds, by name alone
// and by table and name; a node of no entry finds nothing, one terminated
// nothing more, and its new columns afterwards.
TEST(QueryNode, TheNameTableMadeAtTheFirstSearchFindsWhatATableFilledAtEachAddFinds) {
  CDataAccess clSource(L"CLIENT", nullptr, nullptr);
  clSource.SetAliasNameInQuery(L"C1");
  CQuery clNoeud(L"REQ", nullptr, nullptr);
  const wchar_t* const aszNoms[] = {L"Nom", L"NOM", L"Nöm", L"Prénom", L"Ville", L"ville", L"Code"};
  const wchar_t* const aszFichiers[] = {L"CLIENT", L"client", L"Commande", nullptr};
  const wchar_t* const aszTables[] = {nullptr, L"", L"AUTRE", L"autre"};
  std::vector<CItem*> tabItems;
  std::vector<CItemData*> tabDonnees;
  for (int i = 0; i < 40; ++i) {
    auto* pclItem = new CItem(aszNoms[i % 7], CItem::TYPE_UNICODE, 20);
    pclItem->AddRef();
    tabItems.push_back(pclItem);
    auto* pcl = new CItemData(&clSource, pclItem);
    pcl->AddRef();
    tabDonnees.push_back(pcl);
  }
  auto pclReference = std::make_unique<CHashItemDataQuery>(19);
  std::vector<CItemDataQuery*> tabReference;
  const auto Ajoute = [&](int i) {
    // An alias at every fifth column, of the form of a name at every tenth.
    const std::wstring sAlias = i % 10 == 0 ? L"nom" : L"A" + std::to_wstring(i);
    const wchar_t* pszAlias = i % 5 == 0 ? sAlias.c_str() : nullptr;
    const wchar_t* pszFichier = aszFichiers[i % 4];
    const wchar_t* pszTable = aszTables[(i / 3) % 4];
    CFakeInfoRubrique clColonne(pszFichier, aszNoms[i % 7], pszAlias, 0);
    clNoeud.__xAddItemDataToListQuery(&clColonne, tabDonnees[static_cast<std::size_t>(i)], pszTable);
    // The entry the add makes, given to the table at once.
    auto* pcl = new CItemDataQuery();
    pcl->dwAddRef();
    if (pszAlias != nullptr) pcl->xSetAliasName(pszAlias);
    if (pszTable != nullptr)
      pcl->xSetTableName(pszTable, true);
    else
      pcl->xSetTableName(pszFichier, false);
    pcl->SetItemData(tabDonnees[static_cast<std::size_t>(i)]);
    pclReference->xAddElement(pcl, pcl);
    tabReference.push_back(pcl);
  };
  const auto Attendu = [&](const wchar_t* pszTable, const wchar_t* pszNom) -> CItemData* {
    const CItemDataQuery clCle = pszTable == nullptr
                                     ? CItemDataQuery(L"", pszNom, CItemDataQuery::MODE_ITEM)
                                     : CItemDataQuery(pszTable, pszNom, CItemDataQuery::MODE_ITEM_ET_TABLE);
    void* p = nullptr;
    if (!pclReference->bGetElement(&clCle, &p, nullptr) || p == nullptr) return nullptr;
    return static_cast<CItemDataQuery*>(p)->pclGetItemData();
  };
  const auto Compare = [&](const char* pszPhase) {
    for (const wchar_t* pszNom : {L"nom", L"NÖM", L"prenom", L"VILLE", L"code", L"A5", L"a15", L"Absent", L""}) {
      EXPECT_EQ(clNoeud.pclGetItemDataOfListQuery(pszNom), Attendu(nullptr, pszNom)) << pszPhase;
      for (const wchar_t* pszTable : {L"", L"CLIENT", L"Client", L"commande", L"AUTRE", L"C1", L"REQ"})
        EXPECT_EQ(clNoeud.vpclQuery_GetItemData(pszTable, pszNom, 1), Attendu(pszTable, pszNom))
            << pszPhase << " " << static_cast<int>(std::wcslen(pszTable));
    }
  };
  const auto Rend = [&] {
    for (CItemDataQuery* pcl : tabReference) pcl->dwRelease();
    tabReference.clear();
    pclReference = std::make_unique<CHashItemDataQuery>(19);
  };
  EXPECT_EQ(clNoeud.pclGetItemDataOfListQuery(L"Nom"), nullptr);  // no entry
  for (int i = 0; i < 25; ++i) Ajoute(i);  // the table grown past its room at its making
  ASSERT_EQ(clNoeud.nGetNbListQuery(), 25u);
  // The searches below find entries by each road: name alone, the
  // source's alias in the query, a table fixed by the add.
  EXPECT_NE(Attendu(nullptr, L"prenom"), nullptr);
  EXPECT_NE(Attendu(L"C1", L"nom"), nullptr);
  EXPECT_NE(Attendu(L"autre", L"ville"), nullptr);
  Compare("made at the first search");
  for (int i = 25; i < 40; ++i) Ajoute(i);  // added to the table made
  Compare("added after it");
  clNoeud._vTerminate();
  Rend();
  EXPECT_EQ(clNoeud.nGetNbListQuery(), 0u);
  Compare("terminated");
  for (int i = 0; i < 3; ++i) Ajoute(i);
  Compare("made again");
  clNoeud._vTerminate();
  Rend();
  for (CItemData* pcl : tabDonnees) pcl->dwRelease();
  for (CItem* pcl : tabItems) pcl->dwRelease();
}

// Searches of one node from several threads at once, each only reading as
// before: the table one of them makes is the one all of them read, and
// the others' are given back (the leak check sees them).
TEST(QueryNode, SearchesFromSeveralThreadsAtOnceFindTheirColumnsInTheOneTableKept) {
  for (int nTour = 0; nTour < 20; ++nTour) {
    STNoeudNoms st;
    CFakeInfoRubrique clNom(L"CLIENT", L"Nom", nullptr, 0);
    CFakeInfoRubrique clPrenom(L"CLIENT", L"Prénom", L"P", 0);
    st.clNoeud.__xAddItemDataToListQuery(&clNom, st.tabDonnees[0], nullptr);
    st.clNoeud.__xAddItemDataToListQuery(&clPrenom, st.tabDonnees[1], L"");
    std::atomic<int> nPrets{0};
    std::atomic<int> nEchecs{0};
    std::vector<std::thread> tabFils;
    for (int i = 0; i < 4; ++i)
      tabFils.emplace_back([&] {
        ++nPrets;
        while (nPrets.load() < 4) {
        }
        if (st.clNoeud.pclGetItemDataOfListQuery(L"NOM") != st.tabDonnees[0]) ++nEchecs;
        if (st.clNoeud.vpclQuery_GetItemData(L"", L"P", 1) != st.tabDonnees[1]) ++nEchecs;
        if (st.clNoeud.pclGetItemDataOfListQuery(L"Prenom") != nullptr) ++nEchecs;
      });
    for (std::thread& cl : tabFils) cl.join();
    EXPECT_EQ(nEchecs.load(), 0) << nTour;
    // The table kept serves the adds after them.
    CFakeInfoRubrique clAutre(L"CLIENT", L"Nom", L"N2", 0);
    st.clNoeud.__xAddItemDataToListQuery(&clAutre, st.tabDonnees[1], nullptr);
    EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"n2"), st.tabDonnees[1]) << nTour;
  }
}

TEST(QueryNode, AHiddenOrAbsentColumnIsRefusedToTheProgram) {
  STNoeudNoms st;
  CFakeInfoRubrique clNom(L"CLIENT", L"Nom", nullptr, 0);
  CFakeInfoRubrique clPrenom(L"CLIENT", L"Prénom", nullptr, 0);
  st.clNoeud.__xAddItemDataToListQuery(&clNom, st.tabDonnees[0], L"AUTRE");
  st.clNoeud.__xAddItemDataToListQuery(&clPrenom, st.tabDonnees[1], nullptr);
  EXPECT_EQ(st.clNoeud.xpiExternalGetItemData(L"nom"), static_cast<IItemData*>(st.tabDonnees[0]));
  st.tabItems[1]->m_nOptions |= CItem::kOPTION_CACHE;
  for (const wchar_t* psz : {L"Prénom", L"Absent"}) {
    const STErreurDe stErreur = stErreurDe([&] { st.clNoeud.xpiExternalGetItemData(psz); });
    EXPECT_EQ(stErreur.nCode, 71036u) << psz;
    EXPECT_NE(stErreur.sMessage.find(psz), std::wstring::npos) << stErreur.sMessage;
    EXPECT_NE(stErreur.sMessage.find(L"REQ"), std::wstring::npos) << stErreur.sMessage;
  }
}

// The source's own item values (one per item, its alias C1) under a
// node: the columns share them.
struct STNoeudColonnes {
  STNoeudColonnes() : clSource(L"CLIENT", nullptr, nullptr), clNoeud(L"REQ", nullptr, nullptr) {
    clSource.SetAliasNameInQuery(L"C1");
    auto* pclNom = new CItem(L"Nom", CItem::TYPE_UNICODE, 20);
    pclNom->AddRef();
    auto* pclCodes = new CItem(L"Codes", 4, 4, 3);  // three elements of 4 bytes
    pclCodes->AddRef();
    tabItems = {pclNom, pclCodes};
    for (CItem* pcl : tabItems) clSource.xAddItemData(new CItemData(&clSource, pcl));
  }
  ~STNoeudColonnes() {
    clNoeud._vTerminate();
    clSource._vTerminate();
    for (CItem* pcl : tabItems) pcl->dwRelease();
  }
  CDataAccess clSource;
  CQuery clNoeud;
  std::vector<CItem*> tabItems;
};

TEST(QueryNode, PlainColumnsShareTheSourcesItemValuesOneAfterTheOtherInTheTransferRecord) {
  STNoeudColonnes st;
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back({L"C1", L"Codes", nullptr, 0});
  clEnum.m_tabTous.back().m_sOriginale = L"Codes";
  clEnum.m_tabTous.push_back({L"C1", L"NomClient", L"NC", 0});
  clEnum.m_tabTous.back().m_sOriginale = L"nom";
  clEnum.m_tabTous.push_back({L"C1", L"Absent", nullptr, 0});
  clEnum.m_tabTous.back().m_sOriginale = L"Absent";
  st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
  ASSERT_EQ(st.clNoeud.nGetNumItemData(), 2u);
  CItemData* pclCodes = st.clSource.pclGetNItemData(1);
  EXPECT_EQ(st.clNoeud.pclGetNItemData(0), pclCodes);  // shared, not copied
  EXPECT_EQ(pclCodes->pclGetOwnerAccess(), &st.clNoeud);
  EXPECT_EQ(st.clNoeud.pclGetItemDataOfListQuery(L"NC"), st.clSource.pclGetNItemData(0));
  EXPECT_EQ(st.clNoeud.nGetColumnOffset(0), 0u);
  EXPECT_EQ(st.clNoeud.nGetColumnOffset(1), 12u);
  EXPECT_EQ(st.clNoeud.nGetColumnElement(0), -1);
  EXPECT_EQ(st.clNoeud.nGetColumnsSize(), 12u + 20u);
  // No valued column: no valued record, the transfer size all the same.
  EXPECT_EQ(st.clNoeud.nGetTransferSize(), 32u);
  EXPECT_EQ(st.clNoeud.pclGetValuedRecord(), nullptr);
}

TEST(QueryNode, ANodeWhoseColumnListYieldsNothingTakesOneColumnOfItsSource) {
  STNoeudColonnes st;
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back({L"C1", L"Absent", nullptr, 0});
  st.clNoeud._vxQuery_InitItemData(&st.clSource, &clEnum, true);
  ASSERT_EQ(st.clNoeud.nGetNumItemData(), 1u);
  EXPECT_EQ(st.clNoeud.pclGetNItemData(0), st.clSource.vpclQuery_GetOneItemData());
  EXPECT_EQ(st.clNoeud.nGetColumnElement(0), 0);
  EXPECT_EQ(st.clNoeud.nGetTransferSize(), st.clSource.vpclQuery_GetOneItemData()->pclGetItem()->nGetTailleDisque());
}

namespace {

// A source of 80 items R0 to R79, of one to three elements of 4 bytes, and
// what a node of some of its columns holds once made: its columns, each
// column's element and offset, its sizes and what its name list finds.
struct STSourceLarge {
  STSourceLarge() : clSource(L"CLIENT", nullptr, nullptr) {
    clSource.SetAliasNameInQuery(L"C1");
    for (int i = 0; i < 80; ++i) {
      auto* pcl = new CItem((L"R" + std::to_wstring(i)).c_str(), 4, 4, 1 + i % 3);
      pcl->AddRef();
      tabItems.push_back(pcl);
      clSource.xAddItemData(new CItemData(&clSource, pcl));
    }
  }
  ~STSourceLarge() {
    clSource._vTerminate();
    for (CItem* pcl : tabItems) pcl->dwRelease();
  }
  CDataAccess clSource;
  std::vector<CItem*> tabItems;
};

struct STColonnesVues {
  std::vector<const CItemData*> tabColonnes;
  std::vector<i32> tabElements;
  std::vector<u32> tabOffsets;
  std::vector<const CItemData*> tabTrouvees;
  std::size_t nListe = 0;
  u32 nTailleColonnes = 0;
  u32 nTransfert = 0;
  bool operator==(const STColonnesVues&) const = default;
};

// The columns Rk of the shape's indices (an index twice: one column, the
// second refused by name; none: the node takes one of the source's).
void Colonnes_Ajoute(CQuery* pclNoeud, CDataAccess* pclSource, const std::vector<int>& tabIndices) {
  CFakeEnumInfoRubrique clEnum;
  for (int i : tabIndices) {
    const std::wstring s = L"R" + std::to_wstring(i);
    clEnum.m_tabTous.push_back({L"C1", s.c_str(), nullptr, 0});
    clEnum.m_tabTous.back().m_sOriginale = s;
  }
  pclNoeud->_vxQuery_InitItemData(pclSource, &clEnum, true);
}

STColonnesVues Colonnes_Vues(const CQuery& clNoeud, const std::vector<int>& tabIndices) {
  STColonnesVues st;
  for (u32 i = 0; i < clNoeud.nGetNumItemData(); ++i) {
    st.tabColonnes.push_back(clNoeud.pclGetNItemData(i));
    st.tabElements.push_back(clNoeud.nGetColumnElement(i));
    st.tabOffsets.push_back(clNoeud.nGetColumnOffset(i));
  }
  for (int i : tabIndices)
    st.tabTrouvees.push_back(clNoeud.pclGetItemDataOfListQuery((L"r" + std::to_wstring(i)).c_str()));
  st.nListe = clNoeud.nGetNbListQuery();
  st.nTailleColonnes = clNoeud.nGetColumnsSize();
  st.nTransfert = clNoeud.nGetTransferSize();
  return st;
}

STColonnesVues Colonnes_Noeud(CDataAccess* pclSource, const std::vector<int>& tabIndices) {
  CQuery clNoeud(L"REQ", nullptr, nullptr);
  Colonnes_Ajoute(&clNoeud, pclSource, tabIndices);
  STColonnesVues st = Colonnes_Vues(clNoeud, tabIndices);
  clNoeud._vTerminate();
  return st;
}

std::vector<std::vector<int>> Colonnes_Formes() {
  std::vector<int> tabLarge;  // past the room the thread keeps (64)
  for (int i = 0; i < 70; ++i) tabLarge.push_back(i);
  return {{0, 1, 2, 3}, {5}, {3, 2, 1, 0}, tabLarge, {10, 20, 30}, {7, 7, 8}, {}, {79, 0, 40, 41, 42, 43, 44, 45, 46}};
}

}  // namespace

// Nodes of several shapes made and ended one after another on one thread,
// each taking the lists' rooms the last one gave back (one past the kept
// room's size among them, two living at once, one terminated), hold every
// time the columns, elements, offsets and names a node made first on a
// thread of its own holds.
TEST(QueryNode, NodesOfShapesOneAfterAnotherOnAThreadHoldWhatAFreshNodeHolds) {
  STSourceLarge st;
  const std::vector<std::vector<int>> tabFormes = Colonnes_Formes();
  std::vector<STColonnesVues> tabAttendues(tabFormes.size());
  for (std::size_t i = 0; i < tabFormes.size(); ++i)
    std::thread([&] { tabAttendues[i] = Colonnes_Noeud(&st.clSource, tabFormes[i]); }).join();
  ASSERT_EQ(tabAttendues[0].tabColonnes.size(), 4u);
  EXPECT_EQ(tabAttendues[0].tabOffsets, (std::vector<u32>{0, 4, 12, 24}));
  EXPECT_EQ(tabAttendues[0].nTransfert, 28u);
  EXPECT_EQ(tabAttendues[3].tabColonnes.size(), 70u);
  EXPECT_EQ(tabAttendues[5].tabColonnes.size(), 2u);
  EXPECT_EQ(tabAttendues[5].nListe, 2u);
  EXPECT_EQ(tabAttendues[6].tabColonnes.size(), 1u);
  EXPECT_EQ(tabAttendues[6].nListe, 0u);
  for (int nTour = 0; nTour < 3; ++nTour) {
    for (std::size_t i = 0; i < tabFormes.size(); ++i) {
      const std::size_t k = nTour % 2 == 0 ? i : tabFormes.size() - 1 - i;
      EXPECT_EQ(Colonnes_Noeud(&st.clSource, tabFormes[k]), tabAttendues[k]) << "tour " << nTour << ", forme " << k;
    }
  }
  // Two living at once, the second made while the first holds its rooms.
  {
    CQuery clPremier(L"REQ", nullptr, nullptr);
    Colonnes_Ajoute(&clPremier, &st.clSource, tabFormes[0]);
    EXPECT_EQ(Colonnes_Noeud(&st.clSource, tabFormes[4]), tabAttendues[4]);
    EXPECT_EQ(Colonnes_Vues(clPremier, tabFormes[0]), tabAttendues[0]);
    clPremier._vTerminate();
    EXPECT_EQ(clPremier.nGetNbListQuery(), 0u);
    EXPECT_EQ(Colonnes_Noeud(&st.clSource, tabFormes[2]), tabAttendues[2]);
  }
  EXPECT_EQ(Colonnes_Noeud(&st.clSource, tabFormes[0]), tabAttendues[0]);
}

// Four threads making nodes of every shape at once, each over a source of
// its own: each node what a fresh one of its shape holds.
TEST(QueryNode, NodesMadeOnSeveralThreadsAtOnceHoldWhatAFreshNodeHolds) {
  const std::vector<std::vector<int>> tabFormes = Colonnes_Formes();
  std::atomic<int> nEcarts{0};
  std::vector<std::thread> tabFils;
  for (int nFil = 0; nFil < 4; ++nFil) {
    tabFils.emplace_back([&, nFil] {
      STSourceLarge st;
      std::vector<STColonnesVues> tabAttendues;
      for (const std::vector<int>& tab : tabFormes) {
        CQuery clNoeud(L"REQ", nullptr, nullptr);
        Colonnes_Ajoute(&clNoeud, &st.clSource, tab);
        tabAttendues.push_back(Colonnes_Vues(clNoeud, tab));
      }
      for (int n = 0; n < 40; ++n) {
        const std::size_t k = static_cast<std::size_t>(n + nFil) % tabFormes.size();
        if (!(Colonnes_Noeud(&st.clSource, tabFormes[k]) == tabAttendues[k])) ++nEcarts;
      }
    });
  }
  for (std::thread& cl : tabFils) cl.join();
  EXPECT_EQ(nEcarts.load(), 0);
}

}  // namespace vj::test
