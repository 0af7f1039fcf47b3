// The language's positions, key change, record information and ban of
// modifications on a server table, through the engine context: each call
// reaches the server table's access, against tests/support's table server
// on the loopback (a table of three records, key CODE).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ServeurTCPTest.h"

namespace vj {
namespace {

class PositionsServeurContexte : public testing::Test {
 protected:
  PositionsServeurContexte() {
    gpclQBManager = m_pclManager.get();
    m_clServeur.Lance();
    CTableManager* pclTM = m_clContexte.pclGetTableManager();
    pclTM->SetIdContexte(3);
    const std::wstring sSource = L"127.0.0.1:" + std::to_wstring(m_clServeur.nGetPort());
    CNAQBConnection* pclCnx = pclTM->xOpenConnection(L"Cnx", test::CServeurTableTest::kUTILISATEUR,
                                                     test::CServeurTableTest::kMOT_DE_PASSE, sSource.c_str(),
                                                     L"Base", L"VornixQB7", -1, nullptr, 0);
    m_pclAcces = new CDataAccessQBClient(L"T", nullptr, &m_clContexte, true);
    m_pclAcces->SetServeur(pclCnx, 0);
    m_pclAcces->xConstructor();
    m_pclAcces->xInit(0, 0);
    m_pclAcces->SetTableDesc(m_pclDesc);
    m_pclAcces->xAddItemDatasToDataAccess(m_pclDesc);
    m_pclAcces->_vxSetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    // The context's access of the name from now on.
    pclTM->__xAddOpenedDataAccess(m_pclAcces);
  }
  ~PositionsServeurContexte() override {
    m_clContexte.pclGetTableManager()->CloseCurrentAnalysis();
    m_clServeur.Arrete();
    m_pclDesc->dwRelease();
  }
  long long llCourant() {
    long long ll = -1;
    EXPECT_TRUE(m_clContexte.bHNumEnr(&ll, L"T"));
    return ll;
  }
  unsigned int nErreur() { return m_clContexte.pclGetContextError()->nGetUserErrorCode(); }

  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  // The engine manager before the test's, back once everything went.
  struct CRemetManager {
    CQBManager* pcl = gpclQBManager;
    ~CRemetManager() { gpclQBManager = pcl; }
  } m_clRemetManager;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CTableDesc* m_pclDesc = test::CServeurTableTest::s_pclDescription();
  test::CServeurTableTest m_clServeur{m_pclDesc};
  CContext m_clContexte{3};
  CDataAccessQBClient* m_pclAcces = nullptr;
};

TEST_F(PositionsServeurContexte, APositionSavedThroughTheContextComesBackOnTheServerTable) {
  ASSERT_TRUE(m_clContexte.bHLitPremier(L"T", L"CODE", 0)) << nErreur();
  ASSERT_TRUE(m_clContexte.bHLitSuivant(L"T", L"CODE", 0)) << nErreur();
  EXPECT_EQ(llCourant(), 2);
  const int nPages = m_clServeur.nRequetes(CQBClient::kREQUETE_PAGE);
  EXPECT_EQ(nPages, 1);
  int h = -1;
  ASSERT_TRUE(m_clContexte.bHSauvePosition(&h, L"T", L"CODE")) << nErreur();
  EXPECT_GE(h, 0);
  ASSERT_TRUE(m_clContexte.bHLitSuivant(L"T", L"CODE", 0)) << nErreur();
  EXPECT_EQ(llCourant(), 3);
  ASSERT_TRUE(m_clContexte.bHRetourPosition(h, 0)) << nErreur();
  EXPECT_EQ(llCourant(), 2);
  // Saved in the page's slots and back from them: no page asked again.
  EXPECT_EQ(m_clServeur.nRequetes(CQBClient::kREQUETE_PAGE), nPages);
  // The browse goes on from the position restored.
  ASSERT_TRUE(m_clContexte.bHLitSuivant(L"T", L"CODE", 0)) << nErreur();
  EXPECT_EQ(llCourant(), 3);
  // The handle went with the restore.
  EXPECT_FALSE(m_clContexte.bHRetourPosition(h, 0));
}

TEST_F(PositionsServeurContexte, AKeyChangeThroughTheContextAsksTheServerTable) {
  ASSERT_TRUE(m_clContexte.bHLitPremier(L"T", L"CODE", 0)) << nErreur();
  ASSERT_TRUE(m_clContexte.bHLitSuivant(L"T", L"CODE", 0)) << nErreur();
  // A record the record cache holds answers without a request.
  unsigned short nVersion = 0;
  int nTemps = 0;
  ASSERT_TRUE(m_clContexte.bHRecordInfo(L"T", 2, &nVersion, &nTemps, 0)) << nErreur();
  EXPECT_EQ(m_clServeur.nRequetes(CQBClient::kREQUETE_INFO_ENREG), 0);
  ASSERT_TRUE(m_clContexte.bHChangeCle(L"T", L"CODE", 0)) << nErreur();
  EXPECT_EQ(m_clServeur.nRequetes(CQBClient::kREQUETE_CHANGE_CLE), 1);
  EXPECT_EQ(llCourant(), 2);
  // The place of the browse is the server's.
  int n = -1;
  ASSERT_TRUE(m_clContexte.bHPositionCourante(&n, L"T", L"CODE", 1040)) << nErreur();
  EXPECT_EQ(m_clServeur.nRequetes(CQBClient::kREQUETE_POSITION_COURANTE), 1);
  // The ban of modifications and its end are the server's.
  ASSERT_TRUE(m_clContexte.bHInterditModif(L"T")) << nErreur();
  ASSERT_TRUE(m_clContexte.bHFinInterditModif(L"T")) << nErreur();
  EXPECT_EQ(m_clServeur.nRequetes(CQBClient::kREQUETE_INTERDIT_MODIF), 1);
  EXPECT_EQ(m_clServeur.nRequetes(CQBClient::kREQUETE_FIN_INTERDIT_MODIF), 1);
}

}  // namespace
}  // namespace vj
