// The snapshots the table manager makes: numbers of unnamed views, the
// check of a fusion, the views its factories build, the second accesses on
// open views of every kind, the description of a materialised query result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShotFactory.h"
#include "db/query/CSnapShotJoin.h"
#include "db/query/CSnapShotQuery.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IDecimal.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/MachineConversionLiee.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"

namespace vj {

namespace {

// The third table is named with the digit 1 on purpose: unnamed views take numbers as names, so
// this table occupies the first one. Client has an 8-byte key (IDClient) and a plain text (Nom),
// which lets the tests tell a listed item from one left out and gives joins a key on both sides.
constexpr const char* kTMS_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Fournisseur id=2 guid=G2 physique=fournisseur typebase=100\n"
    "rubrique Fournisseur IDFournisseur id=21 type=24 taille=8 cle=1\n"
    "rubrique Fournisseur Raison id=22 type=2 taille=40\n"
    "table 1 id=3 guid=G3 physique=un typebase=100\n"
    "rubrique 1 Code id=31 type=2 taille=10\n";

// Each test starts from this analysis written to its folder and from the table manager of a fresh
// context, so the view numbering and the open names of one test do not reach the next.
class InstantanesTM : public test::ContextesQB {
 protected:
  void SetUp() override {
    // A fatal failure inside a helper only returns from that helper. The wrapper makes SetUp stop
    // too, so no context is built on a folder that was not prepared.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMS_ANALYSE));
    m_pclTM = pclNouveauContexte()->pclGetTableManager();
  }
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST_F(InstantanesTM, TheFirstUnnamedViewIsTwoWhenATableIsNamedOne) {
  // The number 1 is skipped because a table already answers to the name "1". The second call gives
  // 3 though no view was made under 2: asking for a number uses it up.
  EXPECT_EQ(m_pclTM->nGetNewSnapshotId(), 2);
  EXPECT_EQ(m_pclTM->nGetNewSnapshotId(), 3);
}

TEST(InstantanesSansAnalyse, TheFirstUnnamedViewIsOne) {
  // Without an analysis no table name stands in the way, so the numbering begins at 1. Together
  // with the previous test this shows that the skip comes from the table's name and not from a
  // fixed start.
  CContext clContexte(1);
  EXPECT_EQ(clContexte.pclGetTableManager()->nGetNewSnapshotId(), 1);
}

TEST_F(InstantanesTM, ACheckedFusionOfDifferentTablesFailsAndKeepsNothing) {
  // The check compares the tables behind the two accesses, so the pair opened here must be of two
  // different tables for the error to come.
  CDataAccess* pclClient = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  CDataAccess* pclFournisseur = m_pclTM->xpclGetUserDataAccess(L"Fournisseur", 1, nullptr, 1, 0, 0);
  // Both checked modes must refuse the pair in the same way. The lookup after each one matters as
  // much as the code: a name left behind by a failed fusion would be found by the next request for
  // it.
  for (const int eMode : {CTableManager::kVUE_FUSION_VERIFIEE_1, CTableManager::kVUE_FUSION_VERIFIEE_2}) {
    const test::STErreurDe st = test::stErreurDe([&] {
      m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclClient, pclFournisseur, eMode, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(st.nCode, 70120u) << eMode;
    EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Fusion"), nullptr);
  }
  // Two accesses of one table pass the check: the fusion is kept under
  // its name; a mode the language does not know makes nothing.
  CDataAccess* pclClient2 = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  // pclClient2 is a separate access on the same table as pclClient. The fusion takes the pair,
  // which shows that the check looks at the table and not at whether the two accesses are the same
  // object.
  CDataAccess* pclFusion =
      m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclClient, pclClient2, 256, nullptr, nullptr, nullptr);
  ASSERT_NE(pclFusion, nullptr);
  EXPECT_EQ(pclFusion->eGetAccessType(), 7);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Fusion"), pclFusion);
  // The view's own parameters go with its last access; a table's stay.
  ASSERT_NE(m_pclTM->xpclGetDataAccessParameters(L"Fusion", nullptr, false, false), nullptr);
  // The lookup by name and the view itself must give the same object, not two equal ones. That is
  // why the lookup finds nothing once the view is closed.
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Fusion", nullptr, false, false), pclFusion->pclGetParameters());
  // The close ends the only access of the view, so its parameters go. Those of Client stay
  // reachable, its two accesses being still open at this point.
  m_pclTM->CloseDataAccess(pclFusion);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Fusion", nullptr, false, false), nullptr);
  EXPECT_NE(m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false), nullptr);
  // The join matches IDClient of the first source with IDClient of the second. Its access type is
  // 8 where a fusion has 7, and its items are found under the source's name, an underscore and the
  // item's name, as in Client_Nom.
  CDataAccess* pclJointure = m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Jointure", pclClient, pclClient2, 2048, nullptr,
                                                                  L"IDClient", L"IDClient");
  ASSERT_NE(pclJointure, nullptr);
  EXPECT_EQ(pclJointure->eGetAccessType(), 8);
  EXPECT_NE(pclJointure->pclGetItemData(L"Client_Nom"), nullptr);
  m_pclTM->CloseDataAccess(pclJointure);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Jointure"), nullptr);
  // The name Fusion is free again since the earlier close, so a null here can only come from the
  // mode. The call returns null without an error, unlike the checked modes above, which raise one.
  EXPECT_EQ(m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclClient, pclClient2, 4096, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Fusion"), nullptr);
  m_pclTM->CloseDataAccess(pclClient2);
}

TEST_F(InstantanesTM, AFactoryBuildsTheViewOnAMemoryTableOfItsNameWithItsItemValuesAndItsSource) {
  CDataAccess* pclClient = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  // A mode with the disk flag expected for it. Mode 0 leaves the flag unset, modes 1 and 3 set it,
  // and of the three only mode 3 also sets kF_MODE3.
  struct STCas {
    int eMode;
    bool bDisque;
  };
  for (const STCas& st : {STCas{0, false}, STCas{1, true}, STCas{3, true}}) {
    CSnapShot* pclVue = nullptr;
    {
      // The factory lives only in this inner block, so the checks after it see what the view holds
      // by itself and nothing that the factory would still keep alive.
      CSnapShotFactory clFabrique(m_pclTM);
      clFabrique.xInit(L"V", pclClient, L"Nom", st.eMode);
      pclVue = clFabrique.pclGetSnapShot();
      ASSERT_NE(pclVue, nullptr);
      // The reference must be taken before the block ends: the view has to outlive the factory
      // that made it. The dwTMRelease at the end of the loop's turn gives it back.
      pclVue->AddTMRef();
    }
    // The factory gone, the view holds its table and its source.
    EXPECT_EQ(pclVue->eGetAccessType(), 5);
    ASSERT_NE(pclVue->pclGetTable(), nullptr);
    EXPECT_EQ(pclVue->pclGetTable()->eGetDataType(), CTableMemory::kDATATYPE);
    EXPECT_STREQ(pclVue->pclGetTableDesc()->pszGetLogicalName(), L"V");
    // The list names Nom alone, so Nom has an item value and IDClient has none, although IDClient
    // is the key of the source.
    EXPECT_NE(pclVue->pclGetItemData(L"Nom"), nullptr);
    EXPECT_EQ(pclVue->pclGetItemData(L"IDClient"), nullptr);
    EXPECT_EQ(pclVue->vpclGetSourceDataAccess(), pclClient);
    EXPECT_EQ(pclVue->bFlag(CSnapShot::kF_VERS_DISQUE), st.bDisque) << st.eMode;
    EXPECT_EQ(pclVue->bFlag(CSnapShot::kF_MODE3), st.eMode == 3);
    // Without routing the first item starts the record.
    EXPECT_EQ(pclVue->pclGetTableDesc()->pclGetItem(L"Nom")->m_nOffset == 0, st.eMode != 0) << st.eMode;
    pclVue->dwTMRelease();
  }
  // An unknown item: the error, nothing kept.
  const test::STErreurDe st = test::stErreurDe([&] {
    // The factory is local to the lambda, so it is already destroyed when the name V is looked up
    // below. The lookup therefore tests what remains after a failed xInit and the factory's end.
    CSnapShotFactory clFabrique(m_pclTM);
    clFabrique.xInit(L"V", pclClient, L"Inconnue", 0);
  });
  EXPECT_EQ(st.nCode, 71905u);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"V"), nullptr);
}

// A view's memory table, once its factory is gone, is held by the engine
// manager's registry and by the view alone (one ordinary user, the
// view's), whatever the factory: a plain view of a list and of every item,
// with routing and without, a fusion and a join; the view's end takes it
// out of the registry.
TEST_F(InstantanesTM, AViewsMemoryTableIsHeldByTheRegistryAndItsViewAloneAndLeavesTheRegistryWithTheView) {
  CDataAccess* pclClient = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  CDataAccess* pclClient2 = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  // The count is taken once both accesses on Client are open. From here on only the view's memory
  // table can change it: one more while the view lives, the same number after its end.
  const std::size_t nTables = gpclQBManager->nGetNbTables();
  struct STCas {
    const wchar_t* pszNom;
    int eVue;                 // -1: a plain view, else the mode of the views kept
    const wchar_t* pszItems;  // a plain view's list
    int eMode;                // a plain view's mode
  };
  const STCas aCas[] = {
      {L"V", -1, L"Nom", 0},
      {L"V", -1, L"*", 0},
      {L"V", -1, L"", 1},
      {L"Fusion", CTableManager::kVUE_FUSION_1, nullptr, 0},
      {L"Jointure", CTableManager::kVUE_JOINTURE, nullptr, 0},
  };
  for (const STCas& st : aCas) {
    SCOPED_TRACE(testing::Message() << st.eVue << " " << (st.pszItems != nullptr ? st.pszItems : L"") << " "
                                    << st.eMode);
    CDataAccess* pclVue = nullptr;
    // A negative eVue selects the call for a plain view, which uses pszItems and eMode. The other
    // cases go through the call that keeps the view under its name, with IDClient as the item of
    // both sources.
    if (st.eVue < 0) {
      pclVue = m_pclTM->xpclGetNewSnapShot(st.pszNom, pclClient, st.pszItems, st.eMode);
    } else {
      pclVue = m_pclTM->xpclGetNewSnapShotAndKeepIt(st.pszNom, pclClient, pclClient2, st.eVue, nullptr, L"IDClient",
                                                     L"IDClient");
    }
    ASSERT_NE(pclVue, nullptr);
    const CTable* pclTable = static_cast<CSnapShot*>(pclVue)->pclGetTable();
    ASSERT_NE(pclTable, nullptr);
    EXPECT_EQ(pclTable->nGetRefQBManager(), 2);
    EXPECT_EQ(pclTable->nGetUtilisateursOrdinaires(), 1);
    EXPECT_EQ(gpclQBManager->nGetNbTables(), nTables + 1);
    // The way a view ends follows the way it was made: the plain one ends with the release of its
    // reference, the kept one with a close by the manager that holds its name. Both must take the
    // table out of the registry.
    if (st.eVue < 0)
      pclVue->dwTMRelease();
    else
      m_pclTM->CloseDataAccess(pclVue);
    EXPECT_EQ(gpclQBManager->nGetNbTables(), nTables);
  }
  m_pclTM->CloseDataAccess(pclClient2);
}

// Views of one shape, each over a memory table of its thread (NOM a text
// of 10, N a unique integer key), made through the table manager as the
// SQL library makes them and ended by their close, on several threads at
// once, each under a name whose text the caller changes once the view is
// made: every view keeps its name (its own, its description's, its
// parameters'), its description (the routing slot, then NOM and N, both
// keys, N still unique with its duplicates left unchecked, NOM checked as
// a new item value), every row of its source once filled; the engine
// manager's registry counts as many tables after them as before.
TEST_F(InstantanesTM, ViewsOfOneShapeMadeAndEndedOnSeveralThreadsAtOnceKeepTheirNamesDescriptionsAndRows) {
  constexpr int kFILS = 4;
  constexpr int kTOURS = 25;
  // Each thread works with a table manager of its own context, the first one being the fixture's.
  // The contexts are all made here, before any thread starts, so only the views' making and ending
  // run at the same time.
  std::vector<CTableManager*> tabTM{m_pclTM};
  for (int i = 1; i < kFILS; ++i) tabTM.push_back(pclNouveauContexte()->pclGetTableManager());
  const std::size_t nTables = gpclQBManager->nGetNbTables();
  // One slot per thread, sized before the start. Each thread writes its own string only and the
  // vector never grows, so no lock is needed. The strings are read after the join, and an empty
  // one means success.
  std::vector<std::string> tabEchecs(kFILS);
  const auto Fil = [&](int nFil) {
    std::string& sEchec = tabEchecs[static_cast<std::size_t>(nFil)];
    CTableManager* pclTM = tabTM[static_cast<std::size_t>(nFil)];
    const std::wstring sSource = L"S" + std::to_wstring(nFil);
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = sSource;
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    CItem* pclN = pclDesc->pclAddItem(new CItem(L"N", 4, 4));
    pclN->m_bCle = true;
    pclN->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    pclN->m_nTailleCle = 4;
    // The key N is made of a single component, which is N itself. The record size and the tables
    // of keys and memos are computed afterwards, once both items and the key's settings are in
    // place.
    pclN->SetComponent(0, pclN, pclN->m_wCle);
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    // The tables get distinct names and numbers, S0 with 90 up to S3 with 93, since the threads
    // share one engine manager.
    auto* pclTable = new CTableMemory(sSource.c_str(), 90 + static_cast<unsigned>(nFil));
    // This reference on the table is taken before its initialisation and is given back by
    // dwReleaseQBManager at the end of the thread's work, which brings the registry's count back
    // to where it was.
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CTableAccess* pclSource = CTableAccess::pclCreateTableAccess(sSource.c_str(), pclTable, nullptr, nullptr, 1, 0);
    pclSource->SetSourceType(CTableMemory::kDATATYPE);
    pclSource->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
    pclSource->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    pclSource->AddTMRef();
    // The row counts differ by thread, from 3 for thread 0 to 6 for thread 3. A view filled from
    // another thread's source would show by its number of rows.
    const int nLignes = 3 + nFil;
    for (int n = 1; n <= nLignes; ++n) {
      CRecord* pclRecord = pclSource->vpclGetCurrentRecord();
      // The record is the access's current one and is used again for each row, so it is cleared
      // first. Only one byte of NOM is then written: row 1 holds "b" followed by zeros, with N
      // equal to 1.
      std::memset((*pclRecord)[0], 0, pclRecord->nGetDataSize());
      const char sz[2] = {static_cast<char>('a' + n), 0};
      std::memcpy((*pclRecord)[pclDesc->pclGetItem(L"NOM")->m_nOffset], sz, 1);
      std::memcpy((*pclRecord)[pclN->m_nOffset], &n, 4);
      // The bytes were copied straight into the record, past the item values, so each item has to
      // be marked as having a value before the row is added.
      for (const CItem* pcl : pclDesc->tabGetItems()) pclRecord->vItemValueDefined(pcl, true, static_cast<u32>(-1));
      pclTable->xHAjoute(pclSource, 0);
    }
    try {
      // The loop stops at the first failure, so the message kept is that of the first thing that
      // went wrong and no later turn overwrites it.
      for (int nTour = 0; nTour < kTOURS && sEchec.empty(); ++nTour) {
        // The name carries the thread and the turn, as in Vue_2_7_longue for turn 7 of thread 2. A
        // name taken from another view, or from the text overwritten below, cannot equal it.
        const std::wstring sAttendu = L"Vue_" + std::to_wstring(nFil) + L"_" + std::to_wstring(nTour) + L"_longue";
        std::wstring sNom = sAttendu;
        // The call goes through the interface, and the dynamic_cast gives null both when no view
        // comes back and when the object is of another class. Either way the turn ends as "no
        // view".
        auto* pclVue = dynamic_cast<CSnapShot*>(
            static_cast<ITableManager*>(pclTM)->xpiGetNewSnapShot(sNom.c_str(), pclSource, L"*", 0));
        sNom.assign(sNom.size(), L'#');  // the caller's text, gone
        if (pclVue == nullptr) {
          sEchec = "no view";
          break;
        }
        const CTableDesc* pclVueDesc = pclVue->pclGetTableDesc();
        const CItem* pclNom = pclVueDesc->pclGetItem(L"NOM");
        const CItem* pclCle = pclVueDesc->pclGetItem(L"N");
        // The order of these tests matters. The parameters are checked for null before their name
        // is read, and the "items" branch rejects a missing NOM or N, so the branches after it can
        // use both pointers.
        if (sAttendu != pclVue->pszGetName() || sAttendu != pclVueDesc->pszGetLogicalName() ||
            pclVue->pclGetParameters() == nullptr || sAttendu != pclVue->pclGetParameters()->pszGetName())
          sEchec = "name";
        else if (pclVueDesc->nGetNumItems() != 2 || pclNom == nullptr || pclCle == nullptr ||
                 pclVueDesc->tabGetItems()[0] != pclNom)
          sEchec = "items";
        else if (pclNom->m_nType != CItem::TYPE_TEXTE || pclNom->m_nTaille != 10 || pclNom->m_nOffset != 8 ||
                 pclCle->m_nType != 4 || pclCle->m_nTaille != 4 ||
                 pclCle->m_nOffset != 8 + pclNom->nGetTailleDisque())
          sEchec = "types, sizes, places";
        else if (!pclNom->m_bCle || pclNom->m_wCle != (CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT) ||
                 pclCle->m_wCle != (CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT))
          sEchec = "keys";
        else if (pclVue->pclGetItemData(L"N")->bGetDuplicatesCheck() ||
                 !pclVue->pclGetItemData(L"NOM")->bGetDuplicatesCheck())
          sEchec = "duplicates";
        if (sEchec.empty()) {
          // The view has its description as soon as it is made, but its rows are counted only
          // after this call fills it. The test is skipped after a failure, since pclCle may then
          // be null.
          pclVue->xHExecuteVue(L"");
          const auto* pclRangs = static_cast<const CTableMemory*>(pclVue->pclGetTable());
          if (pclRangs->llGetRecordCount() != nLignes) sEchec = "rows";
          // Records are numbered from 1 and the source's rows were added in order of N, so record
          // n must hold the value n: in a view of 3 rows, records 1, 2 and 3 hold 1, 2 and 3.
          for (i64 n = 1; sEchec.empty() && n <= nLignes; ++n) {
            int v = 0;
            std::memcpy(&v, (*pclRangs->pclGetRecord(n))[pclCle->m_nOffset], 4);
            if (v != n) sEchec = "row " + std::to_string(n);
          }
        }
        // The close is made whether or not a check failed, otherwise a failed turn would also
        // disturb the count of tables compared at the end.
        pclTM->CloseDataAccess(pclVue);
      }
    } catch (const CXError& e) {
      // An exception that leaves a thread's function ends the whole process. The error is
      // therefore turned into text here and reported by the main thread.
      sEchec = "error " + std::to_string(e.nGetUserErrorCode());
    }
    pclSource->dwTMRelease();
    pclTable->dwReleaseQBManager(0);
  };
  std::vector<std::thread> tabFils;
  for (int i = 0; i < kFILS; ++i) tabFils.emplace_back(Fil, i);
  // The lambda holds the vectors by reference, so they must outlive the threads. The results and
  // the registry's count are read only after the last join.
  for (std::thread& cl : tabFils) cl.join();
  for (int i = 0; i < kFILS; ++i) EXPECT_EQ(tabEchecs[static_cast<std::size_t>(i)], "") << i;
  EXPECT_EQ(gpclQBManager->nGetNbTables(), nTables);
}

TEST_F(InstantanesTM, ASecondAccessOnAnOpenMergedOrJoinedViewHasItsOwnAccessesOnBothSources) {
  CDataAccess* pclClient = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  CDataAccess* pclClient2 = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  for (const int eMode : {512, 2048}) {
    const wchar_t* pszVue = eMode == 2048 ? L"Jointure" : L"Fusion";
    auto* pclVue = dynamic_cast<CSnapShotJoin*>(m_pclTM->xpclGetNewSnapShotAndKeepIt(
        pszVue, pclClient, pclClient2, eMode, nullptr, L"IDClient", L"IDClient"));
    ASSERT_NE(pclVue, nullptr);
    // The sort items are set on the open view before the second access is asked for, because the
    // copy is expected to take them over.
    pclVue->xSetSortItem1(L"IDClient");
    pclVue->xSetSortItem2(L"IDClient");
    // The request uses the name of an open view, not of a table, so it yields another view object
    // over the same memory table.
    auto* pclCopie = dynamic_cast<CSnapShotJoin*>(m_pclTM->xpclGetNewDataAccess(pszVue, 1, nullptr, nullptr, 1, 0, 0));
    ASSERT_NE(pclCopie, nullptr) << eMode;
    EXPECT_EQ(pclCopie->eGetAccessType(), pclVue->eGetAccessType());
    EXPECT_NE(pclCopie, pclVue);
    // The same rows.
    EXPECT_EQ(pclCopie->pclGetTable(), pclVue->pclGetTable());
    // Its own accesses on the sources, of their names, with the join items.
    for (CDataAccess* pcl : {pclCopie->pclGetSourceDataAccess1(), pclCopie->pclGetSourceDataAccess2()}) {
      ASSERT_NE(pcl, nullptr);
      EXPECT_NE(pcl, pclClient);
      EXPECT_NE(pcl, pclClient2);
      EXPECT_STREQ(pcl->pszGetName(), L"Client");
    }
    ASSERT_NE(pclCopie->pclGetSortItem1(), nullptr);
    // The copy's sort items must belong to its own sources. If they pointed to the original's
    // accesses, moving in one view would disturb the other, and they would not survive its close.
    EXPECT_EQ(pclCopie->pclGetSortItem1()->pclGetDataAccess(), pclCopie->pclGetSourceDataAccess1());
    ASSERT_NE(pclCopie->pclGetSortItem2(), nullptr);
    EXPECT_EQ(pclCopie->pclGetSortItem2()->pclGetDataAccess(), pclCopie->pclGetSourceDataAccess2());
    // CSnapShotFusion is a kind of CSnapShotJoin, which is why one cast serves both modes above.
    // The operation is read only in the fusion's turn, where the downcast is valid.
    if (eMode == 512)
      EXPECT_EQ(static_cast<CSnapShotFusion*>(pclCopie)->nGetOperation(), 512u);
    pclCopie->dwTMRelease();
    // The name Fusion is used again after the loop, so the view made here must have ended by then.
    m_pclTM->CloseDataAccess(pclVue);
  }
  // Over two views, the copy's sources are new views over their rows.
  CDataAccess* pclV1 =
      m_pclTM->xpclGetNewSnapShotAndKeepIt(L"V1", pclClient, nullptr, 0, L"*", nullptr, nullptr);
  CDataAccess* pclV2 =
      m_pclTM->xpclGetNewSnapShotAndKeepIt(L"V2", pclClient2, nullptr, 0, L"*", nullptr, nullptr);
  ASSERT_NE(pclV1, nullptr);
  ASSERT_NE(pclV2, nullptr);
  // This time the sources are views. A copy cannot reopen a table by name for them, so it needs a
  // new view on each, sharing the rows already there.
  auto* pclVue = dynamic_cast<CSnapShotJoin*>(
      m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclV1, pclV2, 512, nullptr, L"IDClient", L"IDClient"));
  ASSERT_NE(pclVue, nullptr);
  auto* pclCopie = dynamic_cast<CSnapShotJoin*>(m_pclTM->xpclGetNewDataAccess(L"Fusion", 1, nullptr, nullptr, 1, 0, 0));
  ASSERT_NE(pclCopie, nullptr);
  for (CDataAccess* pcl : {pclCopie->pclGetSourceDataAccess1(), pclCopie->pclGetSourceDataAccess2()}) {
    ASSERT_NE(pcl, nullptr);
    EXPECT_TRUE(pcl->vbSnapShot());
    EXPECT_NE(pcl, pclV1);
    EXPECT_NE(pcl, pclV2);
  }
  // A new view object with the same table: the rows of V1 are shared, not filled a second time.
  EXPECT_EQ(static_cast<CSnapShot*>(pclCopie->pclGetSourceDataAccess1())->pclGetTable(),
            static_cast<CSnapShot*>(pclV1)->pclGetTable());
  // The ends go from the dependent to what it reads: the copy, the fusion, its two views, then the
  // access under V2.
  pclCopie->dwTMRelease();
  m_pclTM->CloseDataAccess(pclVue);
  m_pclTM->CloseDataAccess(pclV2);
  m_pclTM->CloseDataAccess(pclV1);
  m_pclTM->CloseDataAccess(pclClient2);
}

}  // namespace vj

namespace vj {

namespace {

// The source has a description but no table behind it. That is enough for these tests, which look
// at descriptions and at the links between views and never read a row.
class ResultatMaterialise : public test::CTestMachineConversion {
 protected:
  // The source: ID a unique key, Nom a text, Notes a Unicode memo.
  void SetUp() override {
    test::CTestMachineConversion::SetUp();
    auto* pclDesc = new CTableDesc();
    pclDesc->dwAddRef();
    pclDesc->xSetLogicalName(L"Client");
    // The items lie end to end: ID takes 8 bytes from 0, Nom 30 bytes from 8, Notes 8 bytes from
    // 38, because 8 + 30 = 38.
    auto* pclId = new CItem(L"ID", L"Client", L"ID", -1, 0, 0, 0, 1, 8, 0, 24, "");
    pclId->m_bCle = true;
    // Ignoring case sets this key apart from the duplicates-ascending kind that a result gives to
    // its other columns, so a test can see that the kind was taken from the source.
    pclId->m_wCle = static_cast<u16>(CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE);
    pclDesc->pclAddItem(pclId);
    pclDesc->pclAddItem(new CItem(L"Nom", L"Client", L"Nom", -1, 1, 1, -1, 1, 30, 8, 2, ""));
    pclDesc->pclAddItem(new CItem(L"Notes", L"Client", L"Notes", -1, 2, 2, -1, 1, 8, 38, 40, ""));
    m_pclSource = new CDataAccess(L"Client", nullptr, &m_clContexte);
    m_pclSource->SetTableDesc(pclDesc);
    // The local reference covers the building only. The source keeps the description from here on,
    // and later tests read it back from there.
    pclDesc->dwRelease();
  }
  void TearDown() override {
    // The source is closed while the context, a member of the fixture, still exists: members are
    // destroyed only after TearDown.
    m_pclTM->CloseDataAccess(m_pclSource);
    test::CTestMachineConversion::TearDown();
  }
  // A column of the query: a plain one names an item of the source.
  void Colonne(const wchar_t* pszNom, int eKind, int eType, int nTaille) {
    m_clColonnes.m_tabOUT.emplace_back(L"Client", pszNom, nullptr, eKind);
    m_clColonnes.m_tabOUT.back().m_sOriginale = pszNom;
    m_clColonnes.m_tabOUT.back().m_eTypeQB = eType;
    m_clColonnes.m_tabOUT.back().m_nTaille = nTaille;
  }
  CContext m_clContexte{1};
  // This initialiser calls m_clContexte, so it must stay declared after it; members are built in
  // the order of their declaration.
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  CDataAccess* m_pclSource = nullptr;
  test::CFakeEnumInfoRubrique m_clColonnes;
};

}  // namespace

TEST_F(ResultatMaterialise, EveryColumnButTheMemosIsAKeyAndASourceKeyKeepsItsKind) {
  Colonne(L"ID", 0, 24, 8);
  Colonne(L"Nom", 0, 2, 30);
  Colonne(L"Notes", 0, 40, 8);
  Colonne(L"Absent", 0, 2, 10);  // a plain column the source lacks: left out
  Colonne(L"Total", 1, 41, 0);   // computed, digits unknown
  // Five columns give four items. Absent is dropped because the source does not have it, while
  // Total stays although the source lacks it too, being computed and not plain.
  CTableDesc* pclDesc = m_pclTM->__xpclSnapShotQuery_MakeTableDesc(4, L"Resultat", &m_clColonnes, m_pclSource);
  ASSERT_EQ(pclDesc->nGetNumItems(), 4);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Resultat");
  EXPECT_EQ(pclDesc->m_eTypeDonnees, 10);
  const CItem* pclId = pclDesc->pclGetItem(L"ID");
  const CItem* pclNom = pclDesc->pclGetItem(L"Nom");
  const CItem* pclNotes = pclDesc->pclGetItem(L"Notes");
  const CItem* pclTotal = pclDesc->pclGetItem(L"Total");
  ASSERT_TRUE(pclId != nullptr && pclNom != nullptr && pclNotes != nullptr && pclTotal != nullptr);
  EXPECT_TRUE(pclId->m_bCle);
  EXPECT_EQ(pclId->m_wCle, CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE);
  EXPECT_TRUE(pclNom->m_bCle);
  EXPECT_EQ(pclNom->m_wCle, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  EXPECT_FALSE(pclNotes->m_bCle);
  EXPECT_TRUE(pclTotal->m_bCle);
  // A decimal without digit counts: 32 + 6 digits.
  EXPECT_EQ(pclTotal->nGetItemSize(), IDecimal::mg_PToN[38]);
  EXPECT_EQ(pclTotal->m_sNomSource, L"Client");
  // The items follow the routing slot of the source's records.
  EXPECT_EQ(pclId->nGetOffset(0), 4u);
  // ID begins at 4 and is 8 bytes long, so Nom begins at 4 + 8 = 12.
  EXPECT_EQ(pclNom->nGetOffset(0), 12u);
  pclDesc->dwRelease();
}

// A node over two tables of the source's items: its columns are the
// leaves' item values, without a description of its own.
class CNoeudDeuxTables final : public CQuery {
 public:
  CNoeudDeuxTables() : CQuery(L"JOIN", nullptr, nullptr) {}
  int eGetAccessType() const override { return 10; }
};

TEST_F(ResultatMaterialise, ANodesColumnsAreItsLeavesItemsAndItsRowsMayHoldNulls) {
  Colonne(L"ID", 0, 24, 8);
  Colonne(L"Nom", 0, 2, 30);
  Colonne(L"Absent", 0, 2, 10);
  auto* pclFeuille = new CDataAccess(L"Client", nullptr, &m_clContexte);
  pclFeuille->SetTableDesc(m_pclSource->pclGetTableDesc());
  // The leaf shares the source's description but needs item values of its own, which the node's
  // columns are bound to just below.
  pclFeuille->xAddItemDatasToDataAccess(pclFeuille->pclGetTableDesc());
  auto* pclNoeud = new CNoeudDeuxTables();
  // Only the first two columns are bound. Absent gets no item value in the node, hence two items
  // in the result for three columns asked.
  for (std::size_t i = 0; i < 2; ++i) {
    IInfoRubrique* pi = &m_clColonnes.m_tabOUT[i];
    pclNoeud->_xAddItemData(pi, pclFeuille->pclGetItemData(pi->pszGetNomRubrique()), nullptr);
  }
  // With a description the node would take the same way as a plain source. Its absence makes the
  // columns come from its item values.
  ASSERT_EQ(pclNoeud->pclGetTableDesc(), nullptr);
  CTableDesc* pclDesc = m_pclTM->__xpclSnapShotQuery_MakeTableDesc(0, L"Resultat", &m_clColonnes, pclNoeud);
  ASSERT_EQ(pclDesc->nGetNumItems(), 2);
  const CItem* pclId = pclDesc->pclGetItem(L"ID");
  ASSERT_NE(pclId, nullptr);
  // The key's kind is the leaf's.
  EXPECT_EQ(pclId->m_wCle, CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE);
  // The side without partner of an outer join is null, whatever the
  // tables hold; the table alone holds none.
  EXPECT_TRUE(pclDesc->bGetNullSupported());
  pclDesc->dwRelease();
  pclDesc = m_pclTM->__xpclSnapShotQuery_MakeTableDesc(0, L"Resultat", &m_clColonnes, m_pclSource);
  EXPECT_FALSE(pclDesc->bGetNullSupported());
  pclDesc->dwRelease();
  // The node is closed before the leaf whose item values it was given.
  m_pclTM->CloseDataAccess(pclNoeud);
  m_pclTM->CloseDataAccess(pclFeuille);
}

TEST_F(ResultatMaterialise, EachHavingValueGetsRoomAndANullFlagAfterTheItems) {
  Colonne(L"ID", 0, 24, 8);
  Colonne(L"Nom", 0, 2, 30);
  // HAVING MIN(Nom) > 'x' AND SUM(ID) > 3: the second is no column.
  m_clColonnes.m_tabHaving.emplace_back(L"Client", L"Nom", nullptr, 0);
  // Nom is already a column of the result, so its condition needs nothing more. SUMH is not, and
  // it alone takes 8 further bytes and one reserved null flag.
  m_clColonnes.m_tabHaving.emplace_back(L"Client", L"SUMH", nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
  m_clColonnes.m_tabHaving.back().m_eTypeQB = 7;
  m_clColonnes.m_tabHaving.back().m_nTaille = 8;
  CTableDesc* pclDesc = m_pclTM->__xpclSnapShotQuery_MakeTableDesc(0, L"Resultat", &m_clColonnes, m_pclSource);
  ASSERT_EQ(pclDesc->nGetNumItems(), 2);
  const CItem* pclNom = pclDesc->pclGetItem(L"Nom");
  EXPECT_EQ(pclDesc->nGetDiskRecordSize(), pclNom->m_nOffset + pclNom->nGetTailleDisque() + 8u);
  EXPECT_EQ(pclDesc->nGetReservedNullFlags(), 1u);
  // Two items and the reserved flag make 3, while nGetNumItems stays at 2: the HAVING value has
  // room in the record without being an item. The default record must count the same 3 flags.
  EXPECT_EQ(pclDesc->nGetNumItemPhysicallyInFic(), 3);
  const auto* pclDefaut = dynamic_cast<const CRecordQB*>(pclDesc->pclGetDefaultRecord());
  ASSERT_NE(pclDefaut, nullptr);
  EXPECT_EQ(pclDefaut->nGetNullCount(), 3u);
  // A clone for another access keeps the flag.
  CTableDesc* pclClone = pclDesc->xpclGetClone(0, false);
  EXPECT_EQ(pclClone->nGetNumItemPhysicallyInFic(), 3);
  pclClone->dwRelease();
  pclDesc->dwRelease();
}

TEST_F(ResultatMaterialise, ASnapshotsFilesTakeAFreeNameInTheTemporaryDirectory) {
  CTableDesc* pclDesc = m_pclTM->__xpclSnapShotQuery_MakeTableDesc(0, L"Resultat", &m_clColonnes, m_pclSource);
  m_pclTM->__xSnapShot_SetPhysicalName(pclDesc);
  wchar_t szTemp[CDiskFileChemins::kTailleChemin] = {};
  ASSERT_TRUE(CDiskFileRecherche::bGetTempDirectory(szTemp));
  EXPECT_STREQ(pclDesc->pszGetDefaultDirectory(), szTemp);
  EXPECT_STRNE(pclDesc->pszGetPhysicalName(), L"");
  // The parts are joined without adding a separator, so the path relies on the temporary
  // directory's text ending with one.
  const std::wstring sChemin = std::wstring(szTemp) + pclDesc->pszGetPhysicalName() + L".fic";
  // The name is only reserved in the description: no file of that name exists yet after the call.
  EXPECT_FALSE(CDiskFileNoms::bExist(sChemin.c_str()));
  pclDesc->dwRelease();
}

TEST_F(ResultatMaterialise, TheSQLLibrarysMaterialisedResultIsAGroupingViewOverTheSource) {
  Colonne(L"Nom", 0, 2, 30);
  m_pclSource->AddTMRef();  // the view's, which it gives back at its end
  ITableManager* pi = m_pclTM;
  IDataAccess* piVue = pi->xpiCreateSnapShotQuery(L"R", m_pclSource, &m_clColonnes, 1);
  auto* pclVue = dynamic_cast<CSnapShotQuery*>(piVue);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(pclVue->eGetAccessType(), 6);
  EXPECT_EQ(pclVue->vpclGetSourceDataAccess(), m_pclSource);
  // One column gives one connection between the source and the view, and a plain column gets the
  // kind kAGG_COLONNE.
  ASSERT_EQ(pclVue->tabGetConnections().size(), 1u);
  EXPECT_EQ(pclVue->tabGetConnections()[0].eKind, CSnapShotQuery::kAGG_COLONNE);
  // The view's end gives back the reference on the source taken above. The fixture's own is left
  // for TearDown.
  pclVue->dwTMRelease();
}

TEST_F(ResultatMaterialise, ASecondAccessOnAGroupingViewIsAGroupingViewOverTheSameRowsAndSource) {
  Colonne(L"Nom", 0, 2, 30);
  m_pclSource->AddTMRef();  // the view's
  CDataAccess* pclVue = m_pclTM->xpclCreateSnapShotQuery(L"R", m_pclSource, &m_clColonnes, 1);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_TRUE(static_cast<CSnapShot*>(pclVue)->bFlag(CSnapShot::kF_VERS_DISQUE));
  // The fill is declared finished without running one, since the source has no rows to read. The
  // copy is then asked of a view that counts as filled.
  static_cast<CSnapShot*>(pclVue)->SetFillTerminated();
  auto* pclCopie = dynamic_cast<CSnapShotQuery*>(m_pclTM->__xpclGetNewSnapShot(pclVue, 0));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->eGetAccessType(), 6);
  EXPECT_EQ(pclCopie->pclGetTable(), static_cast<CSnapShot*>(pclVue)->pclGetTable());
  EXPECT_EQ(pclCopie->vpclGetSourceDataAccess(), m_pclSource);
  EXPECT_TRUE(pclCopie->bFlag(CSnapShot::kF_VERS_DISQUE));
  ASSERT_EQ(pclCopie->tabGetConnections().size(), 1u);
  // The connection must lead to the copy's own item value. One that still led to the original's
  // would write into the other view and dangle after its end.
  EXPECT_EQ(pclCopie->tabGetConnections()[0].pclVue, pclCopie->pclGetItemData(L"Nom"));
  pclCopie->dwTMRelease();
  pclVue->dwTMRelease();
}

}  // namespace vj
