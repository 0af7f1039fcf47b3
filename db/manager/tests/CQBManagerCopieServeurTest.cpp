// The servers' side of a copy of an engine context: each server the source
// uses copies its state and names the copies in its reply, whose part 0 is
// read here and reaches the copied objects; a server's error or a damaged
// reply fails the copy.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CNACopyCtx.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "util/containers/CHashTableBounce.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"

namespace vj {
namespace {

std::vector<u8> ReponseCopie(const std::vector<u32>& tab) {
  std::vector<u8> tabOctets;
  for (u32 w : tab)
    for (int i = 0; i < 4; ++i) tabOctets.push_back(static_cast<u8>(w >> (8 * i)));
  return tabOctets;
}

TEST(CopieServeur, TheReplyNamesTheCopyOfEachOriginal) {
  auto* pclClient = reinterpret_cast<CQBClient*>(static_cast<uintptr_t>(0x100));
  struct SCas {
    bool bTypes;
    std::vector<u32> tabReponse;
    bool bLu;
  };
  const SCas tabCas[] = {
      {false, {2, 7, 70, 8, 80}, true},
      {true, {2, 7, 70, 0, 7, 71, 3}, true},
      {false, {0}, true},
      {false, {2, 7, 70, 8}, false},  // short of its count
      {true, {1, 7, 70}, false},       // the kind missing
      {false, {0x40000000}, false},    // a count that would overflow
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.tabReponse.size());
    const std::vector<u8> tab = ReponseCopie(c.tabReponse);
    CHashInfoCpyCtx cl;
    try {
      CCopyContextInfo::xLitCorrespondances(pclClient, tab.data(), tab.size(), c.bTypes, &cl);
      EXPECT_TRUE(c.bLu);
    } catch (const CXError& e) {
      EXPECT_FALSE(c.bLu);
      EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
      EXPECT_EQ(cl.nGetCount(), 0u);
    }
  }
  CHashInfoCpyCtx cl;
  const std::vector<u8> tab = ReponseCopie({2, 7, 70, 0, 7, 71, 3});
  CCopyContextInfo::xLitCorrespondances(pclClient, tab.data(), tab.size(), true, &cl);
  u32 n = 0;
  EXPECT_TRUE(cl.bGet({pclClient, 7, 0}, &n));
  EXPECT_EQ(n, 70u);
  EXPECT_TRUE(cl.bGet({pclClient, 7, 3}, &n));
  EXPECT_EQ(n, 71u);
  EXPECT_FALSE(cl.bGet({pclClient, 7, 4}, &n));
  CHashInfoCpyCtx clSans;
  const std::vector<u8> tabSans = ReponseCopie({1, 7, 70});
  CCopyContextInfo::xLitCorrespondances(pclClient, tabSans.data(), tabSans.size(), false, &clSans);
  EXPECT_TRUE(clSans.bGet({pclClient, 7, CCopyContextInfo::kTYPE_DEFAUT}, &n));  // kind 4 when none is sent
}

// The session of the source on the scripted server.
class CSessionScriptee final : public IReconnectSession {
 public:
  explicit CSessionScriptee(CQBClient* pcl) : m_pcl(pcl) {}
  CQBClient* vpclGetClient() override { return m_pcl; }
  void vxPreReconnect() override {}
  void vxReconnectSession() override {}
  void vxReconnect() override {}
  void vxExecute() override {}
  void vDisconnect() noexcept override {}

 private:
  CQBClient* m_pcl;
};

// A position kept on a server (access object 10 there, kind 0): its copy
// asks the server to duplicate that object and, once patched, holds the id
// the server gave the duplicate.
class CPositionServeur final : public CRecordedPositionSimple {
 public:
  CPositionServeur(CQBClient* pclClient, u32 nId) : m_pclClient(pclClient), m_nIdServeur(nId) {}
  int veGetType() const override { return 6; }
  CRecordedPosition* vxpclCopyContext(CContext*, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      u32) const override {
    auto* pcl = new CPositionServeur(m_pclClient, 0);
    pclCopies->xAddElement(const_cast<CPositionServeur*>(this), pcl);
    pcl->m_nIdSource = m_nIdServeur;
    if (piInfo != nullptr) piInfo->AddRequestAndRef(m_pclClient, m_nIdServeur, CHashInfoCpyCtx::kGENRE_ACCES);
    return pcl;
  }
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) override {
    if (!bDeja) {
      if (pclCopies->bGetElement(this, nullptr, nullptr)) return;
      pclCopies->xAddElement(this, this);
    }
    ++m_nPatchs;
    if (pclInfo != nullptr) m_nIdServeur = pclInfo->nGetNewId(m_pclClient, m_nIdSource, CHashInfoCpyCtx::kGENRE_ACCES);
  }
  CQBClient* m_pclClient;
  u32 m_nIdServeur;
  u32 m_nIdSource = 0;
  int m_nPatchs = 0;
};

std::vector<std::vector<u8>> Parties(const std::vector<u8>& tab, std::size_t nDebut) {
  std::vector<std::vector<u8>> tabParties;
  CVJBuffer cl;
  for (u32 i = 0; CCorpsClientServeur::s_bLitPartie(tab.data() + nDebut, tab.size() - nDebut, i, &cl); ++i)
    tabParties.emplace_back(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  return tabParties;
}

class QBManagerCopieServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ASSERT_TRUE(m_pclManager->bInit());
    m_pclSource = m_pclManager->xpclGetContext();
    m_pclSource->xAddSessionServeur(&m_clSession);
  }
  void TearDown() override {
    m_pclManager.reset();
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  // The source's position on the server, in its language's bag.
  CPositionServeur* pclPosition() {
    auto* pcl = new CPositionServeur(&m_clCanal, 10);
    m_pclSource->pclGetTableManager()->xhRemindPosition(pcl);
    return pcl;
  }
  static CPositionServeur* pclPositionDe(CContext* pcl) {
    return dynamic_cast<CPositionServeur*>(pcl->pclGetTableManager()->xpclGetPosition(1));
  }
  test::CCanalServeurScripte m_clCanal;
  CSessionScriptee m_clSession{&m_clCanal};
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CContext* m_pclSource = nullptr;
  CVJCache* m_pclCacheAvant = nullptr;
};

TEST_F(QBManagerCopieServeur, EachServerOfTheSourceCopiesItsSideAndTheCopiesTakeItsIds) {
  pclPosition();
  _CXErrorModule7 clErreur;
  // No client cache manager: the servers are not asked.
  CContext* pclSansCache = m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur);
  ASSERT_NE(pclSansCache, nullptr);
  EXPECT_TRUE(m_clCanal.m_tabRequetes.empty());
  EXPECT_EQ(pclPositionDe(pclSansCache)->m_nPatchs, 0);
  m_pclManager->InitCacheManagerWithRef();
  m_clCanal.Annonce(CCopyContextInfo::kFONC_TYPES_COPIE);
  // The server names its copy of object 10 (kind 0) 70, and of 11 71.
  test::STReponseScriptee st;
  st.tabParties[0] = ReponseCopie({2, 10, 70, 0, 11, 71, 0});
  m_clCanal.AjouteReponse(st);
  CContext* pclCopie = m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur);
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(m_clCanal.m_tabRequetes.size(), 1u);
  const test::CCanalServeurScripte::STRequete& stRequete = m_clCanal.m_tabRequetes[0];
  EXPECT_EQ(stRequete.nCode, 5u);
  const std::vector<u8>& tab = stRequete.tabParties[0];
  ASSERT_GE(tab.size(), 4u);
  test::CLecteurCorps clLecteur(tab);
  EXPECT_EQ(clLecteur.n32(), m_pclSource->nGetNumero());  // the source's id
  // Part 0 empty; 1 the pair of context ids (for every server, kind 6); 2
  // object 10 of kind 0 with the copy's one reference; 3 no connection;
  // no part 4 for a server without function 15.
  const std::vector<std::vector<u8>> tabParties = Parties(tab, 4);
  const std::vector<std::vector<u8>> tabAttendu = {
      {},
      ReponseCopie({1, m_pclSource->nGetNumero(), pclCopie->nGetNumero(), 6}),
      ReponseCopie({1, 10, 1, 0}),
      ReponseCopie({0}),
  };
  EXPECT_EQ(tabParties, tabAttendu);
  // The copied position took the id of the server's copy.
  CPositionServeur* pcl = pclPositionDe(pclCopie);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->m_nPatchs, 1);
  EXPECT_EQ(pcl->m_nIdServeur, 70u);
  EXPECT_EQ(pclPositionDe(m_pclSource)->m_nIdServeur, 10u);
  // A light copy leaves the servers out.
  ASSERT_NE(m_pclManager->xpclGetCopyOfContext(m_pclSource, CQBManager::kCOPIE_LEGERE, &clErreur), nullptr);
  EXPECT_EQ(m_clCanal.m_tabRequetes.size(), 1u);
  m_pclManager->ReleaseCacheManager();
}

TEST_F(QBManagerCopieServeur, AServersErrorOrADamagedReplyFailsTheCopy) {
  m_pclManager->InitCacheManagerWithRef();
  pclPosition();
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70001);
  m_clCanal.AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  _CXErrorModule7 clErreur;
  EXPECT_EQ(m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70001u);
  const void* p = nullptr;
  ASSERT_TRUE(clErreur.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), m_clCanal.vpszGetNom());
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 1u);  // the failed copy is gone
  struct SCas {
    const char* pszNom;
    std::vector<u8> tabReponse;  // none: no reply at all
  };
  // A reply whose part 0 is short of its count, one whose count of parts
  // holds no part 0, and no reply.
  test::STReponseScriptee stCourte;
  stCourte.tabParties[0] = ReponseCopie({2, 10, 70});
  const SCas tabCas[] = {
      {"short", test::tabEcritReponse(stCourte)},
      {"no reply", {}},
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    if (!c.tabReponse.empty()) m_clCanal.AjouteReponseBrute(c.tabReponse);
    clErreur.__RAZALL();
    EXPECT_EQ(m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
    EXPECT_EQ(m_pclManager->nGetNbContextes(), 1u);
  }
  m_pclManager->ReleaseCacheManager();
}

TEST_F(QBManagerCopieServeur, TheRequestListsTheContextsConnectionsToThatServerByTheirIds) {
  CTableManager* pclTM = m_pclSource->pclGetTableManager();
  pclTM->xDescribeConnection(L"Ici", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  pclTM->xDescribeConnection(L"Ailleurs", L"Moi", L"MotSecret", L"loin:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  test::CCanalServeurScripte clAutre;
  unsigned int nCurseur = 0;
  while (CNAQBConnection* pcl = pclTM->pclEnumConnection(&nCurseur)) {
    const bool bIci = wcscasecmp(pcl->pszGetCle(), L"Ici") == 0;
    pcl->SetClient(bIci ? static_cast<CQBClient*>(&m_clCanal) : &clAutre);
    pcl->SetIdCS(bIci ? 42 : 43);
  }
  CCopyContextInfo clInfo;
  CVJBuffer clCorps;
  clInfo.Serialise(m_pclSource, &m_clCanal, &clCorps);
  const std::vector<u8> tab(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize());
  const std::vector<std::vector<u8>> tabParties = Parties(tab, 0);
  ASSERT_EQ(tabParties.size(), 4u);
  EXPECT_EQ(tabParties[3], ReponseCopie({1, 42}));
  nCurseur = 0;
  while (CNAQBConnection* pcl = pclTM->pclEnumConnection(&nCurseur)) pcl->SetClient(nullptr);
}

TEST_F(QBManagerCopieServeur, ACopiedServerAccessTakesTheNumberOfTheServersDuplicate) {
  m_pclManager->InitCacheManagerWithRef();
  CTableManager* pclTM = m_pclSource->pclGetTableManager();
  pclTM->xDescribeConnection(L"Ici", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  unsigned int nCurseur = 0;
  CNAQBConnection* pclConnexion = nullptr;
  while (CNAQBConnection* pcl = pclTM->pclEnumConnection(&nCurseur)) pclConnexion = pcl;
  ASSERT_NE(pclConnexion, nullptr);
  pclConnexion->SetClient(&m_clCanal);
  auto* pclAcces = new CDataAccessQBClient(L"CLIENT", nullptr, m_pclSource, true);
  pclAcces->SetServeur(pclConnexion, 21);
  pclTM->__xAddOpenedDataAccess(pclAcces);
  test::STReponseScriptee st;
  st.tabParties[0] = ReponseCopie({1, 21, 71});
  m_clCanal.AjouteReponse(st);
  _CXErrorModule7 clErreur;
  CContext* pclCopie = m_pclManager->xpclGetCopyOfContext(m_pclSource, 0, &clErreur);
  ASSERT_NE(pclCopie, nullptr) << clErreur.nGetUserErrorCode();
  ASSERT_EQ(m_clCanal.m_tabRequetes.size(), 1u);
  // The request asks for the duplicate of access 21 (no reference).
  const std::vector<std::vector<u8>> tabParties = Parties(m_clCanal.m_tabRequetes[0].tabParties[0], 4);
  ASSERT_GE(tabParties.size(), 3u);
  EXPECT_EQ(tabParties[2], ReponseCopie({1, 21, 0}));
  unsigned int nCurseurAcces = 0;
  CDataAccess* pclCopieAcces = pclCopie->pclGetTableManager()->pclParseOpenedDataAccess(&nCurseurAcces);
  ASSERT_NE(pclCopieAcces, nullptr);
  ASSERT_NE(pclCopieAcces, pclAcces);
  auto* pclQB = dynamic_cast<CDataAccessQBClient*>(pclCopieAcces);
  ASSERT_NE(pclQB, nullptr);
  EXPECT_EQ(pclQB->nGetIdServeur(), 71u);
  EXPECT_EQ(pclAcces->nGetIdServeur(), 21u);
  m_pclManager->ReleaseCacheManager();
}

TEST(CopieServeur, AReplyWithoutPartZeroNamesNoCopy) {
  auto* pclClient = reinterpret_cast<CQBClient*>(static_cast<uintptr_t>(0x100));
  // No part at all, a count of parts beyond the bytes, then a good body.
  const std::vector<u8> tabSans = ReponseCopie({0});
  const std::vector<u8> tabTrop = ReponseCopie({1, 12, 1, 7});
  for (const std::vector<u8>* pTab : {&tabSans, &tabTrop}) {
    CHashInfoCpyCtx cl;
    try {
      CCopyContextInfo::xLitReponse(pclClient, pTab->data(), pTab->size(), false, &cl);
      ADD_FAILURE() << "read";
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
    }
    EXPECT_EQ(cl.nGetCount(), 0u);
  }
  const std::vector<u8> tabBon = ReponseCopie({1, 12, 1, 7, 70});
  CHashInfoCpyCtx cl;
  CCopyContextInfo::xLitReponse(pclClient, tabBon.data(), tabBon.size(), false, &cl);
  EXPECT_EQ(cl.nGetNewId(pclClient, 7, CHashInfoCpyCtx::kGENRE_ACCES), 70u);
}

// A server access that carries a native access id, as the drivers' accesses
// do.
class CAccesNatifCopie final : public CDataAccessQBClient {
 public:
  CAccesNatifCopie(const wchar_t* pszNom, CContext* pclContexte, u32 nIdNatif)
      : CDataAccessQBClient(pszNom, nullptr, pclContexte, true), m_nIdNatif(nIdNatif) {}
  u32 vdwGetNativeAccessId() const override { return m_nIdNatif; }

 private:
  u32 m_nIdNatif;
};

// A driver hands the native id of a source's access and gets its copy's:
// the access is the source's opened one of that id, its copy the one the
// table of copies names.
TEST_F(QBManagerCopieServeur, ADriverFindsTheCopyOfASourceAccessByItsNativeId) {
  CContext* pclCopie = m_pclManager->xpclGetContext();
  auto* pclA = new CAccesNatifCopie(L"REQA", m_pclSource, 7);
  auto* pclB = new CAccesNatifCopie(L"REQB", m_pclSource, 9);  // no copy made
  auto* pclCopieA = new CAccesNatifCopie(L"REQA", pclCopie, 70);
  m_pclSource->pclGetTableManager()->__xAddOpenedDataAccess(pclA);
  m_pclSource->pclGetTableManager()->__xAddOpenedDataAccess(pclB);
  pclCopie->pclGetTableManager()->__xAddOpenedDataAccess(pclCopieA);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.xAddElement(static_cast<CDataAccess*>(pclA), static_cast<CDataAccess*>(pclCopieA));
  CNACopyCtx clCopie(m_pclSource, pclCopie, &clCopies);
  struct STCas {
    unsigned long nOriginal;
    bool bTrouve;
    unsigned long nCopie;
  };
  const STCas tabCas[] = {
      {7, true, 70},
      {9, false, 0},              // opened, but no copy
      {8, false, 0},              // no access of that id
      {0, false, 0},              // the id of the accesses that have none
      {0x100000007ul, false, 0},  // wider than an id: not access 7
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.nOriginal);
    unsigned long nCopie = 12345;
    EXPECT_EQ(clCopie.bGetCopyIDOfDataAccess(c.nOriginal, &nCopie), c.bTrouve);
    EXPECT_EQ(nCopie, c.nCopie);
  }
  m_pclManager->DestroyContext(pclCopie);
}

}  // namespace
}  // namespace vj
