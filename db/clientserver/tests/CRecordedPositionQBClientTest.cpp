// Positions of a server access bound to the server's position objects: the
// server objects given back once, by the last holder, with none after a
// reconnection; a copy onto a position that held one; a position without
// one; and the reconnection's part and answer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {
namespace {

class PositionsServeur : public testing::Test {
 protected:
  PositionsServeur() {
    gpclQBManager = m_pclManager.get();
    m_pclAvant = gpclCacheManager;
    // The fixture's own reference: the engine manager's last release must
    // not delete it.
    m_clCaches.dwAddRef();
    gpclCacheManager = &m_clCaches;
    CTableManager* pclTM = m_clContexte.pclGetTableManager();
    pclTM->SetConnecteurServeur(&m_clConnecteur);
    m_pclCnx = pclTM->xOpenConnection(L"Cnx", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1, nullptr,
                                      0);
    m_pclAcces = std::make_unique<CDataAccessQBClient>(L"Client", nullptr, &m_clContexte, true);
    m_pclAcces->SetServeur(m_pclCnx, 21);
    m_pclItem = std::make_unique<CItemData>(m_pclAcces.get(), nullptr);
  }
  ~PositionsServeur() override {
    m_pclItem.reset();
    m_pclAcces.reset();
    m_clContexte.pclGetTableManager()->CloseCurrentAnalysis();
    gpclCacheManager = m_pclAvant;
    gpclQBManager = nullptr;
  }
  // A server's position object holding the server's access id nId (its
  // one reference the caller's).
  static CLastItem* pclPositionServeur(u32 nId, i64 llNumero) {
    const test::FakeFoncSupported clPair;
    CLastItem clModele(4);
    clModele.SetRecNumPosition(llNumero);
    CVJBuffer cl;
    EXPECT_TRUE(clModele.bSerializeCS(&cl, &clPair, 0));
    u8* p = cl.pGetBuffer();
    for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<u8>(nId >> (8 * i));
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    auto* pcl = new CLastItem(4);
    pcl->dwAddRef();
    EXPECT_TRUE(pcl->bDeserializeCS(&cl, &clPair, CRecordedPosition::kLIT_IDS_BRUTS));
    EXPECT_TRUE(pcl->bIdsServeur());
    return pcl;
  }
  // A position of the access's item, one reference the caller's.
  CRecordedPositionQBClient* pclPosition() {
    auto* pcl = new CRecordedPositionQBClient(4);
    pcl->dwAddRef();
    pcl->SetItemAndDataAccess(m_pclItem.get(), 0);
    return pcl;
  }
  u32 nEnFile(u32 nId) const {
    return m_clCaches.nGetPositionObjectRef(m_pclCnx, nId, CHashInfoCpyCtx::kGENRE_ACCES, 0);
  }

  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CCacheManager m_clCaches;
  CCacheManager* m_pclAvant = nullptr;
  CContext m_clContexte{9};
  test::CConnecteurServeurScripte m_clConnecteur;
  CNAQBConnection* m_pclCnx = nullptr;
  std::unique_ptr<CDataAccessQBClient> m_pclAcces;
  std::unique_ptr<CItemData> m_pclItem;
};

TEST_F(PositionsServeur, TwoPositionsOnOneServerObjectQueueItOnceAtTheLastRelease) {
  CLastItem* pclServeur = pclPositionServeur(77, 12);
  CRecordedPositionQBClient* pcl1 = pclPosition();
  CRecordedPositionQBClient* pcl2 = pclPosition();
  pcl1->SetRecordedPositionServer(pclServeur);
  pcl2->SetRecordedPositionServer(pclServeur);
  pclServeur->dwRelease();
  EXPECT_EQ(pcl1->llGetRecNum(), 12);
  pcl1->dwRelease();
  EXPECT_EQ(nEnFile(77), 0u);
  pcl2->dwRelease();
  EXPECT_EQ(nEnFile(77), 1u);
  EXPECT_EQ(m_clCaches.nGetNbPositionObjectRef(), 1u);
}

TEST_F(PositionsServeur, ACopyOntoAPositionThatHeldAServerObjectGivesThatObjectBack) {
  CLastItem* pclA = pclPositionServeur(70, 1);
  CLastItem* pclB = pclPositionServeur(71, 2);
  CRecordedPositionQBClient* pclSource = pclPosition();
  CRecordedPositionQBClient* pclCible = pclPosition();
  pclSource->SetRecordedPositionServer(pclA);
  pclCible->SetRecordedPositionServer(pclB);
  pclA->dwRelease();
  pclB->dwRelease();
  pclCible->_vxCopy(pclSource);
  EXPECT_EQ(pclCible->pclGetRecordedPositionServer(), pclSource->pclGetRecordedPositionServer());
  EXPECT_EQ(nEnFile(71), 1u);
  EXPECT_EQ(nEnFile(70), 0u);
  pclSource->dwRelease();
  EXPECT_EQ(nEnFile(70), 0u);
  pclCible->dwRelease();
  EXPECT_EQ(nEnFile(70), 1u);
}

TEST_F(PositionsServeur, APositionWithoutServerObjectWorksOnItsBrowseStateAlone) {
  CRecordedPositionQBClient* pcl = pclPosition();
  EXPECT_EQ(pcl->veGetType(), 6);
  EXPECT_EQ(pcl->veGetReconnectID(), 2);
  EXPECT_EQ(pcl->byGetFound(), 0);
  EXPECT_EQ(pcl->byGetOutOfRange(), 1);
  pcl->SetRecNumPosition(5);
  pcl->vSetHEndehors();
  EXPECT_EQ(pcl->llGetRecNum(), -1);
  pcl->vUnvalidate();
  EXPECT_FALSE(pcl->vbValid());
  pcl->vForgetSearch();
  EXPECT_EQ(pcl->vpGetFusionnedValue(), nullptr);
  pcl->dwRelease();
  EXPECT_EQ(m_clCaches.nGetNbPositionObjectRef(), 0u);
}

TEST_F(PositionsServeur, AReconnectionWritesThePositionAndTakesTheNewServerObjectQueueingNothing) {
  CLastItem* pclAncien = pclPositionServeur(80, 3);
  CRecordedPositionQBClient* pcl = pclPosition();
  pcl->SetRecordedPositionServer(pclAncien);
  pclAncien->dwRelease();
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(m_pclCnx);
  pcl->vxReconnect(&clInfo);
  CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(m_pclCnx);
  ASSERT_NE(pclCorps, nullptr);
  ASSERT_EQ(pclCorps->nGetNbParties(), 1u);
  ASSERT_TRUE(pclCorps->bTermineSerialisation());
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(), pclCorps->clGetCorps().dwGetSize(),
                                                0, &clPartie));
  ASSERT_GE(clPartie.dwGetSize(), 4u);
  EXPECT_EQ(*reinterpret_cast<const u32*>(clPartie.pGetBuffer()), 21u);  // the access's server id
  // The answer: the new server object in its object form.
  CLastItem* pclNouveau = pclPositionServeur(81, 4);
  // In the form the connection's server writes it.
  const CQBClient::CPair clPair(m_pclCnx->pclGetClient());
  CVJBuffer clReponse;
  ASSERT_TRUE(pclNouveau->bSerializeCS(&clReponse, &clPair, CRecordedPositionQBClient::kOPTION_SERVEUR));
  pclNouveau->dwRelease();
  ASSERT_TRUE(pcl->bReconnectPatch(clReponse.pGetBuffer(), clReponse.dwGetSize()));
  EXPECT_EQ(nEnFile(80), 0u);
  ASSERT_NE(pcl->pclGetRecordedPositionServer(), nullptr);
  EXPECT_EQ(pcl->llGetRecNum(), 4);
  // An answer that holds no position changes nothing.
  const u8 abRien[] = {0};
  EXPECT_FALSE(pcl->bReconnectPatch(abRien, sizeof abRien));
  pcl->dwRelease();
}

TEST_F(PositionsServeur, ACancelledTransactionEmptiesThePagesOfItsConnectionOnly) {
  CCachePage* pclPage = CCacheClient::xpclCreatePageWithRef(m_pclItem.get());
  auto* pclAutre = new CCachePage();
  pclAutre->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclAutre, L"Client");
  for (CCachePage* pcl : {pclPage, pclAutre}) pcl->SetFlags(CCachePage::kPAGE_REMPLIE);
  CCacheManager::InvalidatePageTRS(m_pclCnx);
  EXPECT_EQ(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  EXPECT_NE(pclAutre->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  pclPage->dwRelease();
  pclAutre->dwRelease();
}

}  // namespace
}  // namespace vj
