// The saved positions of a context: handles, deletion with a data access,
// invalidation under aliases, and memory keys moved once per record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CLastItem.h"
#include "db/table/CIndexMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccessNative.h"
#include "tests/support/PiloteNatifTest.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Counts in m_nInvalide the invalidations the table manager sends it. The override does nothing
// else, so the count tells whether a position was reached and how many times.
class TMPositionCompteur : public CRecordedPositionSimple {
 public:
  int veGetType() const override { return 1; }
  void vUnvalidate() override { ++m_nInvalide; }
  int m_nInvalide = 0;
};

// Stands for a memory key. Both hooks only count their calls and no position is moved. m_llEnr
// keeps the record number of the last insertion; a deletion does not change it.
class TMIndexMemoireCompteur : public CIndexMemory {
 public:
  void xUpdateSavedPositionAfterInsertion(CLastItemKeyMemory*, i64 llEnr, int) override {
    ++m_nInsertions;
    m_llEnr = llEnr;
  }
  void xUpdateSavedPositionAfterDeletion(CLastItemKeyMemory*, i64) override { ++m_nSuppressions; }
  int m_nInsertions = 0;
  int m_nSuppressions = 0;
  i64 m_llEnr = 0;
};

// Turns the error raised by xpclGetPosition into its code so that a test can compare it. 0 means
// that the handle was found.
unsigned int TMP_nErreurGet(const CTableManager* pcl, int h) {
  try {
    pcl->xpclGetPosition(h);
  } catch (const CXError& cl) {
    return cl.nGetUserErrorCode();
  }
  return 0;
}

class TableManagerPositions : public testing::Test {
 protected:
  // The context comes first, since the two members below are made from it. Members go in reverse
  // order, so the access goes before its context.
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  CDataAccess m_clClient{L"Client", nullptr, &m_clContexte};
};

TEST_F(TableManagerPositions, HandlesStartAt1AndAFreedOneComesBackFirst) {
  auto* pclA = new TMPositionCompteur();
  auto* pclB = new TMPositionCompteur();
  // The test's own reference, taken from a count of 0. With the table manager's it makes the 2
  // read below, and it keeps pclA readable once its handle is deleted.
  pclA->dwAddRef();
  EXPECT_EQ(m_pclTM->xhRemindPosition(pclA), 1);
  EXPECT_EQ(m_pclTM->xhRemindPosition(pclB), 2);
  EXPECT_EQ(pclA->dwGetRefCount(), 2u);
  EXPECT_EQ(m_pclTM->xpclGetPosition(1), pclA);

  EXPECT_EQ(TMP_nErreurGet(m_pclTM, 3), 72314u);  // the high-water mark + 1
  EXPECT_EQ(TMP_nErreurGet(m_pclTM, 0), 72314u);
  // A handle outside the range is ignored: no error is raised, and handle 2 still gives pclB.
  m_pclTM->DeletePosition(3);
  m_pclTM->DeletePosition(-1);
  EXPECT_EQ(m_pclTM->xpclGetPosition(2), pclB);

  // Deleting a handle gives back the table manager's reference and no more: the count goes from 2
  // to 1.
  m_pclTM->DeletePosition(1);
  EXPECT_EQ(pclA->dwGetRefCount(), 1u);
  EXPECT_EQ(TMP_nErreurGet(m_pclTM, 1), 72314u);
  m_pclTM->DeletePosition(1);  // already free: nothing
  // The freed handle 1 is used again before a new one: the next new one would have been 3.
  EXPECT_EQ(m_pclTM->xhRemindPosition(pclA), 1);
  pclA->dwRelease();
  // The table manager gives the rest back when it ends.
}

TEST_F(TableManagerPositions, ClosingAnAccessDeletesItsPositionsButDeactivatesTableControlOnes) {
  auto* pclLangage = new TMPositionCompteur();
  auto* pclChamp = new TMPositionCompteur();
  auto* pclAutre = new TMPositionCompteur();
  CDataAccess clAutre(L"Produit", nullptr, &m_clContexte);
  pclLangage->SetDataAccess(&m_clClient);
  pclChamp->SetDataAccess(&m_clClient);
  pclAutre->SetDataAccess(&clAutre);
  // Keeps pclChamp alive after its handle is deleted, so that its count can be read at the end.
  pclChamp->dwAddRef();
  const int h = m_pclTM->xhRemindPosition(pclLangage);
  const int hAutre = m_pclTM->xhRemindPosition(pclAutre);
  // Table controls have a bag of their own: this handle is read and deleted through the TableField
  // methods, not through xpclGetPosition.
  const int hChamp = m_pclTM->xhRemindTableFieldPosition(pclChamp);

  m_pclTM->DeleteDataAccessPosition(&m_clClient);
  EXPECT_EQ(TMP_nErreurGet(m_pclTM, h), 72314u);
  EXPECT_EQ(m_pclTM->xpclGetPosition(hAutre), pclAutre);
  // The handle of a table control still answers, but its position has lost the access and its
  // record number is -1. The language's position on the same access lost its handle above.
  EXPECT_EQ(m_pclTM->xpclGetTableFieldPosition(hChamp), pclChamp);
  EXPECT_EQ(pclChamp->pclGetDataAccess(), nullptr);
  EXPECT_EQ(pclChamp->llGetRecNum(), -1);
  m_pclTM->DeleteTableFieldPosition(hChamp);
  EXPECT_EQ(pclChamp->dwGetRefCount(), 1u);
  pclChamp->dwRelease();
}

TEST_F(TableManagerPositions, InvalidatingAnAliasReachesTheOriginalTablesPositions) {
  // Makes Acheteur another name of Client. No position is set on the access opened below under the
  // alias, so the positions on Client can be reached only by resolving the name.
  m_pclTM->clGetAlias().xInsert(L"Acheteur", nullptr, L"Client");
  CDataAccess clAlias(L"Acheteur", nullptr, &m_clContexte);
  CDataAccess clAutre(L"Produit", nullptr, &m_clContexte);
  auto* pclSurClient = new TMPositionCompteur();
  auto* pclSurProduit = new TMPositionCompteur();
  pclSurClient->SetDataAccess(&m_clClient);
  pclSurProduit->SetDataAccess(&clAutre);
  // These references let the counters be read to the end, and the final releases show that the
  // table manager kept none.
  pclSurClient->dwAddRef();
  pclSurProduit->dwAddRef();
  m_pclTM->xhRemindPosition(pclSurClient);
  // Goes into the table controls' bag, on a table that the alias does not name: its count must
  // stay at 0.
  m_pclTM->xhRemindTableFieldPosition(pclSurProduit);

  m_pclTM->UnvalidateAllDataAccessPosition(&clAlias);
  EXPECT_EQ(pclSurClient->m_nInvalide, 1);
  EXPECT_EQ(pclSurProduit->m_nInvalide, 0);
  // A real record number first, so that the -1 expected after the next call is a change.
  pclSurClient->SetRecNumPosition(12);
  m_pclTM->SetAllDataAccessPositionToEndehors(&clAlias);
  EXPECT_EQ(pclSurClient->llGetRecNum(), -1);
  m_pclTM->__DeleteAllPosition();
  // 0 proves that __DeleteAllPosition gave back the table manager's references from both bags: the
  // test's was the last one.
  EXPECT_EQ(pclSurClient->dwRelease(), 0u);
  EXPECT_EQ(pclSurProduit->dwRelease(), 0u);
}

TEST_F(TableManagerPositions, AMemoryKeyPositionHeldByBothBagsMovesOnce) {
  TMIndexMemoireCompteur clIndex;
  TMIndexMemoireCompteur clAutreIndex;
  auto* pclCle = new CLastItemKeyMemory();
  pclCle->SetDataAccess(&m_clClient);
  pclCle->SetIndexMemory(&clIndex);
  auto* pclSansCle = new CLastItemKeyMemory();  // holds no key: skipped
  pclSansCle->SetDataAccess(&m_clClient);
  auto* pclListe = new CRecordedPositionList();
  pclListe->SetDataAccess(&m_clClient);
  // The same key position can now be met three times: in the language's bag, in the table
  // controls' bag and as a member of this list.
  pclListe->xAdd(pclCle);
  m_pclTM->xhRemindPosition(pclCle);
  m_pclTM->xhRemindTableFieldPosition(pclCle);
  m_pclTM->xhRemindPosition(pclListe);
  m_pclTM->xhRemindPosition(pclSansCle);

  // true stands for an insertion. Three ways lead to the position but the hook runs once; a call
  // for each way would move the position three times for a single record.
  m_pclTM->UpdatePositionMemory(&clIndex, 41, true);
  EXPECT_EQ(clIndex.m_nInsertions, 1);
  EXPECT_EQ(clIndex.m_llEnr, 41);
  // false takes the deletion hook instead, again once.
  m_pclTM->UpdatePositionMemory(&clIndex, 7, false);
  EXPECT_EQ(clIndex.m_nSuppressions, 1);
  // The saved position is on clIndex, so a record added to another key's index must not touch it.
  m_pclTM->UpdatePositionMemory(&clAutreIndex, 7, true);
  EXPECT_EQ(clAutreIndex.m_nInsertions, 0);
}

TEST_F(TableManagerPositions, ClosingEveryAccessDeletesPositionsButOnlyDeactivatesTableControlOnes) {
  auto* pclAcces = new CDataAccess(L"Commande", nullptr, &m_clContexte);
  pclAcces->SetAbbreviation(L"CO");
  m_pclTM->__xAddOpenedDataAccess(pclAcces);
  m_pclTM->__xAddOpenedDataAccess(new CDataAccess(L"Ligne", nullptr, &m_clContexte));
  // Makes the access the last one used, so that the close must also clear that pointer or leave it
  // on a closed access.
  m_pclTM->SetLastUsedDataAccess(pclAcces);
  auto* pclLangage = new TMPositionCompteur();
  auto* pclChamp = new TMPositionCompteur();
  pclLangage->SetDataAccess(pclAcces);
  pclChamp->SetDataAccess(pclAcces);
  pclChamp->dwAddRef();
  const int h = m_pclTM->xhRemindPosition(pclLangage);
  const int hChamp = m_pclTM->xhRemindTableFieldPosition(pclChamp);

  // The star closes every opened access, here both of them.
  m_pclTM->xCloseDataAccess(L"*");
  unsigned int nCurseur = 0;
  // With the cursor at 0 the enumeration starts at the beginning, so a null at the first call
  // means that no access is left.
  EXPECT_EQ(m_pclTM->pclParseOpenedDataAccess(&nCurseur), nullptr);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), nullptr);
  EXPECT_EQ(TMP_nErreurGet(m_pclTM, h), 72314u);
  EXPECT_EQ(m_pclTM->xpclGetTableFieldPosition(hChamp), pclChamp);
  EXPECT_EQ(pclChamp->pclGetDataAccess(), nullptr);
  pclChamp->dwRelease();

  // The current file is gone; an unknown name is refused, by name.
  try {
    // A null name stands for the current file, which the close above took away: hence 72117, not
    // the 72123 of an unknown name.
    m_pclTM->xCloseDataAccess(nullptr);
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 72117u);
  }
  try {
    m_pclTM->xCloseDataAccess(L"Inconnue");
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 72123u);
    EXPECT_NE(std::wstring(cl.pszGetUserMessage()).find(L"Inconnue"), std::wstring::npos);
  }
}

// A key position of a driver's table, holding the driver's identifier.
class TMPositionNative final : public CRecordedPositionSimple {
 public:
  // Stores the identifier as four bytes, the lowest first: 7 gives 7, 0, 0, 0, and 258 gives 2, 1,
  // 0, 0.
  explicit TMPositionNative(u32 nId) {
    std::vector<u8>& tab = tabPositionData();
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(nId >> (8 * i)));
  }
  int veGetType() const override { return 3; }
};

TEST(TableManagerPositionsNatives, ClosingAnAccessGivesItsPositionsBackToTheDriver) {
  test::CPiloteNatifDuTest clPilote;
  auto* pclDesc = new CTableDesc();
  pclDesc->m_sNomLogique = L"ARTICLE";
  CItem* pclCode = pclDesc->pclAddItem(new CItem(L"CODE", 5, 8));
  pclCode->m_wCle = CItem::kCLE_UNIQUE;
  // Comes after the item is added, since the record size depends on the items.
  pclDesc->ReComputeRecordSize();
  CTableNative* pclTable = clPilote.pclTable(pclDesc, 3);
  test_driver::STEtatTableTest* pst = test::CPiloteNatifDuTest::pstEtat();
  CTableAccessNative* pclAcces =
      CTableAccessNative::pclCreateTableAccessNative(L"ARTICLE", pclTable, nullptr, nullptr, 1, 0);
  pclAcces->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
  {
    CContext clContexte{1};
    CTableManager* pclTM = clContexte.pclGetTableManager();
    // Each list of the driver's identifiers: 4 and 5 saved once; 7 saved
    // twice, so kept once; 6 saved by a table control.
    auto pclListe = [&](std::initializer_list<u32> l) {
      auto* pcl = new CRecordedPositionList();
      pcl->SetDataAccess(pclAcces);
      for (u32 n : l) {
        auto* pclMembre = new TMPositionNative(n);
        pclMembre->SetDataAccess(pclAcces);
        pcl->xAdd(pclMembre);
      }
      return pcl;
    };
    pclTM->xhRemindPosition(pclListe({4, 5}));
    CRecordedPositionList* pclGardee = pclListe({7});
    pclTM->xhRemindPosition(pclGardee);
    pclTM->xhRemindPosition(pclGardee);
    // The list is registered under two handles, so its keep count is set to 1.
    pclGardee->SetKeepCount(1);
    pclTM->xhRemindTableFieldPosition(pclListe({6}));
    // Cleared here so that only the releases made by the close are counted.
    pst->nLiberations = 0;

    pclTM->DeleteDataAccessPosition(pclAcces);
    // Four identifiers were saved and three go back. 7 goes back once although its list has two
    // handles, and it is the last one.
    EXPECT_EQ(pst->nLiberations, 3);
    EXPECT_EQ(pst->nDerniereLiberee, 7u);
    // Another access's close asks this driver nothing.
    CDataAccess clAutre(L"Produit", nullptr, &clContexte);
    pclTM->DeleteDataAccessPosition(&clAutre);
    EXPECT_EQ(pst->nLiberations, 3);
  }
  // The inner block has ended the context and its table manager, which held positions on this
  // access. The access goes next, then the table it was made on.
  delete pclAcces;
  pclTable->dwReleaseQBManager(0);
}

}  // namespace

}  // namespace vj
