// The statuses of a data access: duplicates for the table, its item
// statuses and its unique keys; the table statuses sent to a server; the
// user status shared by the accesses of one name, and a status of one's
// own that takes the access out of the shared parameters.
#include <gtest/gtest.h>

#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CItemManagment.h"
#include "db/access/CStatusItem.h"
#include "db/access/CStatusTable.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

// An access of the context to "CLIENT" over the name's shared parameters:
// U a unique key, D a key with duplicates, S a plain string.
// With bPropres, parameters of its own that know the context.
struct CAccesStatus {
  explicit CAccesStatus(CContext* pclContexte, bool bPropres = false)
      : cl(L"CLIENT",
           bPropres ? new CDataAccessParameters(pclContexte, L"CLIENT", nullptr, nullptr)
                    : pclContexte->pclGetTableManager()->pclAjouteDataAccessParameters(L"CLIENT"),
           pclContexte) {
    auto* pclDesc = new CTableDesc();
    CItem* pclU = pclDesc->pclAddItem(new CItem(L"U", CItem::TYPE_TEXTE, 10));
    pclU->m_bCle = true;
    pclU->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    CItem* pclD = pclDesc->pclAddItem(new CItem(L"D", CItem::TYPE_TEXTE, 10));
    pclD->m_bCle = true;
    pclD->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclDesc->pclAddItem(new CItem(L"S", CItem::TYPE_TEXTE, 10));
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
  }
  CDataAccess cl;
};

class CClientStatus final : public CQBClient {
 public:
  bool vbEstOuvert() const override { return true; }
  bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& /*clCorps*/) override {
    m_tabRequetes.push_back(nRequete);
    return true;
  }
  std::vector<u32> m_tabRequetes;
};

}  // namespace

TEST(DataAccessStatus, DuplicatesOffForTheTableItsItemStatusesAndItsUniqueKeys) {
  CContext clContexte(1);
  CAccesStatus st(&clContexte);
  CDataAccess& cl = st.cl;
  CDataAccessParameters* pclParametres = cl.pclGetParameters();
  CStatusItem* pclStatusS = pclParametres->xpclGetStatusItem(L"S", true, nullptr);
  ASSERT_TRUE(cl.bGetDuplicatesCheck(L"*"));
  ASSERT_TRUE(cl.bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr)));  // no name: the table's, as "*"
  ASSERT_TRUE(cl.bGetDuplicatesCheck(L"U"));
  EXPECT_FALSE(cl.bGetDuplicatesCheck(L"D"));  // no unique key
  EXPECT_FALSE(cl.bGetDuplicatesCheck(L"S"));

  EXPECT_EQ(cl.vxnSetStatus(L"*", CStatusTable::STATUS_DOUBLONS, 0, false), 1);
  EXPECT_EQ(pclParametres->nGetStatus(L"*", 0), 0);
  EXPECT_EQ(pclStatusS->nGetStatus(0), 0);
  EXPECT_FALSE(cl.bGetDuplicatesCheck(L"*"));
  EXPECT_FALSE(cl.bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr)));
  EXPECT_EQ(pclParametres->nGetStatus(nullptr, 0), 0);
  EXPECT_FALSE(cl.bGetDuplicatesCheck(L"U"));
  EXPECT_FALSE(cl.vbGetDuplicatesCheckByItemIndice(0));

  // One unique key switched on: the table and every item status too.
  EXPECT_EQ(cl.vxnSetStatus(L"U", CStatusTable::STATUS_DOUBLONS, 1, false), 0);
  EXPECT_EQ(pclParametres->nGetStatus(L"*", 0), 1);
  EXPECT_EQ(pclStatusS->nGetStatus(0), 1);
  EXPECT_TRUE(cl.bGetDuplicatesCheck(L"U"));
  // A key with duplicates ignores the switch and answers false.
  EXPECT_EQ(cl.vxnSetStatus(L"D", CStatusTable::STATUS_DOUBLONS, 0, false), 0);
  EXPECT_FALSE(cl.bGetDuplicatesCheck(L"D"));
  EXPECT_TRUE(cl.bGetDuplicatesCheck(L"U"));
  try {
    cl.vbGetDuplicatesCheckByItemIndice(3);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71037u);
  }
}

// The space mode goes to the item the previous value was read from,
// whether it is named or given by its number, and "*" to every item.
TEST(DataAccessStatus, TheSpaceModeGoesToTheItemNamedOrNumbered) {
  CContext clContexte(1);
  CAccesStatus st(&clContexte);
  CDataAccess& cl = st.cl;
  const int nDepart = cl.pclGetItemData(L"S")->eGetSpace();
  const int nAutre = nDepart == 2 ? 1 : 2;
  EXPECT_EQ(cl.vxnSetStatus(L"3", CStatusTable::STATUS_ESPACES, nAutre, false), nDepart);
  EXPECT_EQ(cl.pclGetItemData(L"S")->eGetSpace(), nAutre);
  EXPECT_EQ(cl.pclGetItemData(L"U")->eGetSpace(), nDepart);
  EXPECT_EQ(cl.pclGetItemData(L"D")->eGetSpace(), nDepart);
  EXPECT_EQ(cl.vxnSetStatus(L"d", CStatusTable::STATUS_ESPACES, nAutre, false), nDepart);
  EXPECT_EQ(cl.pclGetItemData(L"D")->eGetSpace(), nAutre);
  EXPECT_EQ(cl.pclGetItemData(L"U")->eGetSpace(), nDepart);
  cl.vxnSetStatus(L"*", CStatusTable::STATUS_ESPACES, nDepart, false);
  EXPECT_EQ(cl.pclGetParameters()->nGetStatus(L"*", CStatusTable::STATUS_ESPACES), nDepart);
  for (const wchar_t* psz : {L"U", L"D", L"S"}) EXPECT_EQ(cl.pclGetItemData(psz)->eGetSpace(), nDepart) << psz;
}

TEST(DataAccessStatus, ATransactionStatusChangeSendsTwoUpdatesAndTheSameValueNone) {
  CContext clContexte(2);
  CClientStatus clClient;
  clContexte.pclGetTableManager()->SetQBServer(&clClient);
  {
    CAccesStatus st(&clContexte, true);
    const int nAvant = st.cl.pclGetParameters()->clGetStatus().nGetStatus(CStatusTable::STATUS_TRANSACTION);
    const int nNouveau = nAvant == 0 ? 1 : 0;
    EXPECT_EQ(st.cl.nSetStatus(CStatusTable::STATUS_TRANSACTION, nNouveau), nAvant);
    EXPECT_EQ(clClient.m_tabRequetes.size(), 2u);
    st.cl.nSetStatus(CStatusTable::STATUS_TRANSACTION, nNouveau);
    EXPECT_EQ(clClient.m_tabRequetes.size(), 2u);
    // Through the item entry, whatever the name.
    st.cl.vxnSetStatus(L"S", CStatusTable::STATUS_TRANSACTION, nAvant, true);
    EXPECT_EQ(clClient.m_tabRequetes.size(), 4u);
  }
  clContexte.pclGetTableManager()->SetQBServer(nullptr);
}

TEST(DataAccessStatus, TheUserStatusIsSharedAndAnOwnStatusLeavesTheSharedParameters) {
  CContext clContexte(3);
  CAccesStatus st1(&clContexte);
  CAccesStatus st2(&clContexte);
  st1.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_UTILISATEUR, false);
  st2.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_UTILISATEUR, false);
  // The unique key's switch, made through one access, is seen by the other.
  st1.cl._xSetDuplicatesCheck(L"U", false);
  EXPECT_FALSE(st2.cl.bGetDuplicatesCheck(L"U"));
  st1.cl._xSetDuplicatesCheck(L"U", true);
  EXPECT_TRUE(st2.cl.bGetDuplicatesCheck(L"U"));

  // A status of its own, from the user status's current values.
  st2.cl._xSetDuplicatesCheck(L"U", false);
  st1.cl.xConnectStatusItemSource(L"U", CDataAccess::kSTATUS_NOUVEAU, false);
  EXPECT_FALSE(st1.cl.bGetDuplicatesCheck(L"U"));
  st2.cl._xSetDuplicatesCheck(L"U", true);
  EXPECT_FALSE(st1.cl.bGetDuplicatesCheck(L"U"));
  // Its table statuses no longer reach the other access of the name.
  ASSERT_NE(st1.cl.pclGetParameters(), st2.cl.pclGetParameters());
  const int nAvant = st2.cl.pclGetParameters()->clGetStatus().nGetStatus(CStatusTable::STATUS_SECURITE);
  st1.cl.nSetStatus(CStatusTable::STATUS_SECURITE, nAvant + 1);
  EXPECT_EQ(st2.cl.pclGetParameters()->clGetStatus().nGetStatus(CStatusTable::STATUS_SECURITE), nAvant);
  // With the initial values, the defaults.
  st1.cl.xConnectStatusItemSource(L"U", CDataAccess::kSTATUS_NOUVEAU, true);
  EXPECT_TRUE(st1.cl.bGetDuplicatesCheck(L"U"));
  // Back to the user status: the shared parameters again.
  st1.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_UTILISATEUR, false);
  EXPECT_EQ(st1.cl.pclGetParameters(), st2.cl.pclGetParameters());
}

// An item value's six settings: duplicates, memo, spaces, the cache's
// three pages.
static std::vector<long> ReglagesItem(CItemData* pcl) {
  return {pcl->bGetDuplicatesCheck() ? 1L : 0L,          long{pcl->eGetMemoManagment()},
          long{pcl->eGetSpace()},                        long{pcl->dwGetCachePageMinManagment()},
          long{pcl->dwGetCachePageMaxManagment()},       long{pcl->dwGetCachePageSizeManagment()}};
}

TEST(DataAccessStatus, AStatusConnectedAnewStartsFromANewStatussDefaultsAndEachItemValueChangesItsOwn) {
  CContext clContexte(3);
  const std::vector<long> tabDefauts = {1, CItemManagment::kMEMO_AUTRE, 0, 1, 50, 1000};
  // Accesses made, connected and ended in turn, as statements are: each
  // item value of each starts from the defaults whatever the others did.
  for (int nTour = 0; nTour < 3; ++nTour) {
    CAccesStatus st1(&clContexte);
    CAccesStatus st2(&clContexte);
    st1.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
    st2.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
    for (const wchar_t* psz : {L"U", L"D", L"S"}) {
      EXPECT_EQ(ReglagesItem(st1.cl.xpclGetItemData(psz)), tabDefauts) << nTour;
      EXPECT_EQ(ReglagesItem(st2.cl.xpclGetItemData(psz)), tabDefauts) << nTour;
    }
    // The duplicates checked anew, as a statement's statuses are: the
    // value they had.
    st1.cl._xSetDuplicatesCheck(L"*", true);
    EXPECT_EQ(ReglagesItem(st1.cl.xpclGetItemData(L"U")), tabDefauts) << nTour;
    // Each setting changed on one item value of one access: that one alone.
    st1.cl._xSetDuplicatesCheck(L"U", false);
    st1.cl.xpclGetItemData(L"D")->dwSetCachePageMaxManagment(70 + static_cast<u32>(nTour));
    st2.cl.xpclGetItemData(L"S")->eSetSpace(2);
    st2.cl.xpclGetItemData(L"D")->eSetMemoManagment(CItemManagment::kMEMO_LU);
    std::vector<long> tab = tabDefauts;
    tab[0] = 0;
    EXPECT_EQ(ReglagesItem(st1.cl.xpclGetItemData(L"U")), tab) << nTour;
    tab = tabDefauts;
    tab[4] = 70 + nTour;
    EXPECT_EQ(ReglagesItem(st1.cl.xpclGetItemData(L"D")), tab) << nTour;
    EXPECT_EQ(ReglagesItem(st1.cl.xpclGetItemData(L"S")), tabDefauts) << nTour;
    EXPECT_EQ(ReglagesItem(st2.cl.xpclGetItemData(L"U")), tabDefauts) << nTour;
    tab = tabDefauts;
    tab[1] = CItemManagment::kMEMO_LU;
    EXPECT_EQ(ReglagesItem(st2.cl.xpclGetItemData(L"D")), tab) << nTour;
    tab = tabDefauts;
    tab[2] = 2;
    EXPECT_EQ(ReglagesItem(st2.cl.xpclGetItemData(L"S")), tab) << nTour;
    // Connected anew again: the defaults, its changes let go.
    st1.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
    for (const wchar_t* psz : {L"U", L"D", L"S"})
      EXPECT_EQ(ReglagesItem(st1.cl.xpclGetItemData(psz)), tabDefauts) << nTour;
    // To the user status and back: the user's settings, changed through
    // either access alike, then the defaults again.
    st1.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_UTILISATEUR, false);
    st2.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_UTILISATEUR, false);
    st2.cl.xpclGetItemData(L"S")->eSetSpace(1);
    EXPECT_EQ(st1.cl.xpclGetItemData(L"S")->eGetSpace(), 1) << nTour;
    st2.cl.xpclGetItemData(L"S")->eSetSpace(0);
    st2.cl.xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
    for (const wchar_t* psz : {L"U", L"D", L"S"})
      EXPECT_EQ(ReglagesItem(st2.cl.xpclGetItemData(psz)), tabDefauts) << nTour;
    st2.cl.xpclGetItemData(L"S")->eSetSpace(2);
    EXPECT_EQ(st1.cl.xpclGetItemData(L"S")->eGetSpace(), 0) << nTour;
  }
}

TEST(DataAccessStatus, StatusItemsThatDifferOnlyInTheirCacheAreEqual) {
  CStatusTable clTable;
  CStatusItem clA(clTable, L"NOM");
  CStatusItem clB(clTable, L"NOM");
  clB.nSetStatus(CStatusTable::STATUS_CACHE_MAX, 77);
  EXPECT_TRUE(clA.bEquals(clB));
  clB.nSetStatus(CStatusTable::STATUS_ESPACES, 2);
  EXPECT_FALSE(clA.bEquals(clB));
  CStatusItem clC(clTable, L"AUTRE");
  EXPECT_FALSE(clA.bEquals(clC));
  // A copy has its own statuses.
  CStatusItem clCopie(clA);
  clCopie.nSetStatus(CStatusTable::STATUS_DOUBLONS, 0);
  EXPECT_EQ(clA.nGetStatus(CStatusTable::STATUS_DOUBLONS), 1);
  EXPECT_NE(clCopie.pclGetItemManagment(), clA.pclGetItemManagment());
}

}  // namespace vj::test
