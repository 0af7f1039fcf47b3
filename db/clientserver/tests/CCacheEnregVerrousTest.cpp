// The locks a remote file's record cache books: what is booked and what is
// not, the checks of operations against another's lock (with their
// retries), the holder's text, and the locks replayed after a lost link.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CLockDescQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

constexpr int kW = CLocksE::LT_W;
constexpr int kRW = CLocksE::LT_RW;

class VerrousCache : public testing::Test {
 protected:
  VerrousCache() {
    gpclQBManager = m_pclManager.get();
    // No retry but where a test asks for them.
    m_pclManager->SetHNbEssais(0);
    m_pclManager->SetHNbEssaisLecture(0);
    for (CContext* pcl : {&m_clContexte1, &m_clContexte2}) {
      CTableManager* pclTM = pcl->pclGetTableManager();
      pclTM->SetConnecteurServeur(&m_clConnecteur);
      m_tabCnx.push_back(pclTM->xOpenConnection(L"Cnx", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7",
                                                -1, nullptr, 0));
    }
    m_pclCanal = m_clConnecteur.pclCanal(L"srv:4900");
    m_pclCanal->SetTexteApplication(L"prog", L"proj");
    // Records 5 and 6 in the cache.
    for (const i64 ll : {5, 6}) {
      auto* pcl = new CRecordQB(4, 1, 0);
      pcl->m_llNumero = ll;
      m_tabEnregs.push_back(m_clCache.AddRecord(pcl));
    }
  }
  ~VerrousCache() override {
    for (CRecord* pcl : m_tabEnregs) m_clCache.RecordReleaseRef(pcl);
    m_clCache.RemoveAllLockFromAllClient();
    for (CDataAccessQBClient* pcl : m_tabAcces) delete pcl;
    for (CContext* pcl : {&m_clContexte1, &m_clContexte2}) pcl->pclGetTableManager()->CloseCurrentAnalysis();
    gpclQBManager = nullptr;
  }
  // An access of that context, known on the server by that id.
  CDataAccessQBClient* pclAcces(CContext* pclContexte, u32 nIdServeur) {
    auto* pcl = new CDataAccessQBClient(L"Client", nullptr, pclContexte, true);
    pcl->SetServeur(m_tabCnx[pclContexte == &m_clContexte1 ? 0 : 1], nIdServeur);
    m_tabAcces.push_back(pcl);
    return pcl;
  }
  // The error of a check (0: accepted).
  unsigned int nVerifie(const CDataAccessQBClient* pcl, CCacheEnreg::eOPERATION e, i64 ll, int eVoulu,
                        bool bDonnees, std::wstring* psQui = nullptr, std::wstring* psDebug = nullptr) {
    try {
      m_clCache.xCheckLockForOperation(pcl, e, ll, eVoulu, bDonnees);
    } catch (const CXError& cl) {
      const void* p = nullptr;
      if (psQui != nullptr && cl.bGetInfo(CXError::EIT_LOCKINFO, &p)) *psQui = static_cast<const wchar_t*>(p);
      if (psDebug != nullptr) *psDebug = cl.pszGetDebugMessage();
      return cl.nGetUserErrorCode();
    }
    return 0;
  }

  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CContext m_clContexte1{9};
  CContext m_clContexte2{10};
  test::CConnecteurServeurScripte m_clConnecteur;
  std::vector<CNAQBConnection*> m_tabCnx;
  test::CCanalServeurScripte* m_pclCanal = nullptr;
  CCacheEnreg m_clCache{L"CLIENT", L"client.fic", L"trois"};
  std::vector<CRecord*> m_tabEnregs;
  std::vector<CDataAccessQBClient*> m_tabAcces;
};

TEST_F(VerrousCache, RecordLocksAreBookedForCachedRecordsOrWithAContextAndNeverUnderAFileLock) {
  CDataAccessQBClient* pcl = pclAcces(&m_clContexte1, 21);
  // A server lock on a record not cached: not booked; on a cached one: booked.
  m_clCache.xSetRecordLockedServer(33, 7, kW, L"autre", 0, 0);
  EXPECT_EQ(m_clCache.nGetNbRecordLocks(), 0u);
  m_clCache.xSetRecordLockedServer(33, 5, kW, L"autre", 0, 0);
  CLockDescQBClient cl;
  ASSERT_TRUE(m_clCache.bGetLockDesc(5, &cl));
  EXPECT_EQ(cl.byServeur, 1);
  EXPECT_EQ(cl.nIdAccesServeur, 33u);
  EXPECT_EQ(cl.sQui, L"autre");
  // A local lock on a record not cached: only with flags bit 1.
  m_clCache.xSetRecordLockedLocal(pcl, 8, 3, kRW, 0, 0);
  EXPECT_FALSE(m_clCache.bGetLockDesc(8, &cl));
  m_clCache.xSetRecordLockedLocal(pcl, 8, 3, kRW, CLockDescQBClient::kFLAG_CONTEXTE, 9);
  ASSERT_TRUE(m_clCache.bGetLockDesc(8, &cl));
  EXPECT_EQ(cl.byServeur, 0);
  EXPECT_EQ(cl.wVersion, 3);
  EXPECT_EQ(cl.nIdContexte, 9u);
  // Another kind clears it.
  m_clCache.xSetRecordLockedLocal(pcl, 8, 3, CLocksE::LT_NONE, 0, 0);
  EXPECT_FALSE(m_clCache.bGetLockDesc(8, &cl));
  // Under a file lock, record locks are neither booked nor changed.
  m_clCache.xSetFileLockedServer(40, kRW, L"fichier");
  m_clCache.xSetRecordLockedServer(33, 6, kW, L"autre", 0, 0);
  m_clCache.xSetRecordLockedServer(34, 5, kRW, L"encore", 0, 0);
  EXPECT_FALSE(m_clCache.bGetLockDesc(6, &cl));
  ASSERT_TRUE(m_clCache.bGetLockDesc(5, &cl));
  EXPECT_EQ(cl.nIdAccesServeur, 33u);
  // A write lock of the file takes the read-write lock's place.
  m_clCache.xSetFileLockedLocal(pcl, kW);
  ASSERT_TRUE(m_clCache.bGetFileLockDesc(&cl));
  EXPECT_EQ(cl.byType, kW);
  EXPECT_EQ(cl.byServeur, 0);
  m_clCache.SetFileUnlocked();
  EXPECT_FALSE(m_clCache.bGetFileLockDesc(&cl));
  // The access's own locks go with it, another's stay.
  m_clCache.xSetRecordLockedLocal(pcl, 6, 1, kW, 0, 0);
  m_clCache.xDeleteAllLocks(pcl);
  EXPECT_FALSE(m_clCache.bGetLockDesc(6, &cl));
  EXPECT_TRUE(m_clCache.bGetLockDesc(5, &cl));
}

TEST_F(VerrousCache, AnOperationIsRefusedOnWhatAnotherHoldsAndPassesOnItsOwn) {
  CDataAccessQBClient* pclMoi = pclAcces(&m_clContexte1, 21);
  CDataAccessQBClient* pclMemeContexte = pclAcces(&m_clContexte1, 22);
  CDataAccessQBClient* pclAutre = pclAcces(&m_clContexte2, 23);
  using E = CCacheEnreg;
  const struct {
    const char* pszCas;
    int eVerrou;          // record 5, taken by pclAutre
    E::eOPERATION eOp;
    int eVoulu;
    bool bDonnees;
    const CDataAccessQBClient* pcl;
    unsigned int nErreur;
  } tabCas[] = {
      {"read without data past a read-write lock", kRW, E::OP_LIT, CLocksE::LT_NONE, false, pclMoi, 0},
      {"read with data of a read-write lock", kRW, E::OP_LIT, CLocksE::LT_NONE, true, pclMoi, 71311},
      {"read with data of a write lock", kW, E::OP_LIT, CLocksE::LT_NONE, true, pclMoi, 0},
      {"read that locks, on a write lock", kW, E::OP_LIT, kW, false, pclMoi, 71311},
      {"modify", kW, E::OP_MODIFIE, CLocksE::LT_NONE, false, pclMoi, 71311},
      {"add is no record's", kRW, E::OP_AJOUTE, CLocksE::LT_NONE, false, pclMoi, 0},
      {"its own lock", kRW, E::OP_MODIFIE, CLocksE::LT_NONE, false, pclAutre, 0},
  };
  for (const auto& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    m_clCache.xSetRecordLockedLocal(pclAutre, 5, 1, st.eVerrou, 0, 0);
    EXPECT_EQ(nVerifie(st.pcl, st.eOp, 5, st.eVoulu, st.bDonnees), st.nErreur);
    m_clCache.xSetRecordUnlocked(5);
  }
  // Another access of the same context holds it: it is the context's own.
  m_clCache.xSetRecordLockedLocal(pclMemeContexte, 5, 1, kRW, 0, 0);
  EXPECT_EQ(nVerifie(pclMoi, E::OP_MODIFIE, 5, CLocksE::LT_NONE, false), 0u);
  // A server lock of the access's own server id.
  m_clCache.xSetRecordLockedServer(21, 6, kRW, L"moi", 0, 0);
  EXPECT_EQ(nVerifie(pclMoi, E::OP_SUPPRIME, 6, CLocksE::LT_NONE, false), 0u);
  EXPECT_EQ(nVerifie(pclAutre, E::OP_SUPPRIME, 6, CLocksE::LT_NONE, false), 71311u);
  // An update keeps the context id the lock was booked with.
  m_clCache.xSetRecordLockedServer(99, 6, kRW, L"lu", CLockDescQBClient::kFLAG_CONTEXTE | CLockDescQBClient::kFLAG_LECTURE,
                                   10);
  EXPECT_EQ(nVerifie(pclAutre, E::OP_MODIFIE, 6, CLocksE::LT_NONE, false), 71311u);
  // A lock read with a context's id (flags 1 and 2) never blocks that context.
  m_clCache.xSetRecordUnlocked(6);
  m_clCache.xSetRecordLockedServer(99, 6, kRW, L"lu", CLockDescQBClient::kFLAG_CONTEXTE | CLockDescQBClient::kFLAG_LECTURE,
                                   10);
  EXPECT_EQ(nVerifie(pclAutre, E::OP_MODIFIE, 6, CLocksE::LT_NONE, false), 0u);
  EXPECT_EQ(nVerifie(pclMoi, E::OP_MODIFIE, 6, CLocksE::LT_NONE, false), 71311u);
  // File locks: another's write lock lets plain reads pass.
  m_clCache.xSetRecordUnlocked(5);
  m_clCache.xSetRecordUnlocked(6);
  m_clCache.xSetFileLockedLocal(pclAutre, kW);
  EXPECT_EQ(nVerifie(pclMoi, E::OP_LIT, 5, CLocksE::LT_NONE, true), 0u);
  EXPECT_EQ(nVerifie(pclMoi, E::OP_LIT, 5, kW, false), 71305u);
  EXPECT_EQ(nVerifie(pclMoi, E::OP_AJOUTE, 0, CLocksE::LT_NONE, false), 71305u);
  EXPECT_EQ(nVerifie(pclAutre, E::OP_AJOUTE, 0, CLocksE::LT_NONE, false), 0u);
  m_clCache.xSetFileLockedServer(40, kRW, L"fichier");
  EXPECT_EQ(nVerifie(pclAutre, E::OP_LIT, 5, CLocksE::LT_NONE, false), 71304u);
}

TEST_F(VerrousCache, ALockErrorComesAfterTheRetriesWithItsReferenceAndTheHoldersText) {
  CDataAccessQBClient* pclMoi = pclAcces(&m_clContexte1, 21);
  CDataAccessQBClient* pclAutre = pclAcces(&m_clContexte2, 23);
  m_pclManager->SetHNbEssais(CQBManager::kNB_ESSAIS_DEFAUT);
  m_clCache.xSetRecordLockedLocal(pclAutre, 5, 1, kW, CLockDescQBClient::kFLAG_TRANSACTION, 0);
  std::wstring sQui;
  std::wstring sDebug;
  const auto tDebut = std::chrono::steady_clock::now();
  EXPECT_EQ(nVerifie(pclMoi, CCacheEnreg::OP_MODIFIE, 5, CLocksE::LT_NONE, false, &sQui, &sDebug), 71311u);
  // 50 waits of at least 1 ms each.
  EXPECT_GE(std::chrono::steady_clock::now() - tDebut, std::chrono::milliseconds(50));
  EXPECT_NE(sDebug.find(L"IEVJQB=45.2"), std::wstring::npos);
  EXPECT_NE(sDebug.find(L"Version=<21.0.124.5>"), std::wstring::npos);
  // physical name, number, database, computer, address, program ( project ),
  // mode, then the UTC date and time.
  // (an access not yet described goes by its name)
  const std::wstring sAttendu = std::wstring(L"Client\t5\t") +
                                m_tabCnx[1]->pclGetDescription()->pszGetConnectionDataBase() +
                                L"\t\t\tprog ( proj )\tW-T\t";
  ASSERT_EQ(sQui.size(), sAttendu.size() + 14);
  EXPECT_EQ(sQui.substr(0, sAttendu.size()), sAttendu);
  for (std::size_t i = sAttendu.size(); i < sQui.size(); ++i) EXPECT_TRUE(std::iswdigit(sQui[i])) << i;
}

TEST_F(VerrousCache, AReconnectionReplaysWriteLocksAndRefusesTheOthers) {
  CDataAccessQBClient* pcl = pclAcces(&m_clContexte1, 21);
  {
    CReconnectInfo clInfo;
    clInfo.xAddConnexion(m_tabCnx[0]);
    m_clCache.xSetRecordLockedLocal(pcl, 5, 0x0203, kW, 0, 0);
    m_clCache.xSetRecordLockedServer(40, 6, kRW, L"serveur", 0, 0);
    m_clCache.xReconnectLock(&clInfo, pcl);
    CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(m_tabCnx[0]);
    ASSERT_NE(pclCorps, nullptr);
    ASSERT_EQ(pclCorps->nGetNbParties(), 1u);
    ASSERT_TRUE(pclCorps->bTermineSerialisation());
    CVJBuffer clPartie;
    ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(),
                                                  pclCorps->clGetCorps().dwGetSize(), 0, &clPartie));
    // The access's server id, the record number, the kind, the version.
    const std::vector<u8> tabAttendu = {21, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 2, 0x03, 0x02};
    EXPECT_EQ(std::vector<u8>(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize()), tabAttendu);
  }
  m_clCache.xSetRecordLockedLocal(pcl, 6, 1, kRW, 0, 0);
  EXPECT_EQ(test::nErreurDe([&] { m_clCache.xReconnectLock(nullptr, pcl); }), 73265u);
  m_clCache.RemoveAllLockFromAllClient();
  m_clCache.xSetFileLockedLocal(pcl, kW);
  EXPECT_EQ(test::nErreurDe([&] { m_clCache.xReconnectLock(nullptr, pcl); }), 73264u);
  // A file lock the server reported is not this process's to replay.
  m_clCache.SetFileUnlocked();
  m_clCache.xSetFileLockedServer(40, kW, L"serveur");
  EXPECT_EQ(test::nErreurDe([&] { m_clCache.xReconnectLock(nullptr, pcl); }), 0u);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A record lock the server reported as the access's own (its server id):
// replayed by a reconnection as the access's own local ones are, and still
// its own once the new session gave it another id.
TEST_F(VerrousCache, ALockTheServerReportedAsTheAccesssOwnIsReplayedAndStaysItsOwn) {
  using E = CCacheEnreg;
  struct SCas {
    const char* pszCas;
    u32 nIdServeur;  // the holder the server reported
    int eVerrou;
    unsigned int nErreur;        // of the replay
    std::size_t nParties;        // written into the reconnection
    unsigned int nErreurApres;   // the access's modify, under its new id
    unsigned int nErreurAutre;   // another context's modify
  };
  const SCas tabCas[] = {
      {"its own write lock", 21, kW, 0, 1, 0, 71311},
      {"its own read-write lock", 21, kRW, 73265, 0, 0, 71311},
      {"another's write lock", 40, kW, 0, 0, 71311, 71311},
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    CDataAccessQBClient* pcl = pclAcces(&m_clContexte1, 21);
    CDataAccessQBClient* pclAutre = pclAcces(&m_clContexte2, 22);
    m_clCache.xSetRecordLockedServer(c.nIdServeur, 6, c.eVerrou, L"serveur", 0, 0);
    CReconnectInfo clInfo;
    clInfo.xAddConnexion(m_tabCnx[0]);
    EXPECT_EQ(test::nErreurDe([&] { m_clCache.xReconnectLock(&clInfo, pcl); }), c.nErreur);
    CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(m_tabCnx[0]);
    const std::size_t nParties = pclCorps != nullptr ? pclCorps->nGetNbParties() : 0;
    EXPECT_EQ(nParties, c.nParties);
    if (c.nParties == 1 && nParties == 1) {
      ASSERT_TRUE(pclCorps->bTermineSerialisation());
      CVJBuffer clPartie;
      ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(),
                                                    pclCorps->clGetCorps().dwGetSize(), 0, &clPartie));
      const std::vector<u8> tabAttendu = {21, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
      EXPECT_EQ(std::vector<u8>(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize()), tabAttendu);
    }
    // The new session's id.
    pcl->SetServeur(m_tabCnx[0], 77);
    if (c.nErreur == 0) {
      EXPECT_EQ(nVerifie(pcl, E::OP_MODIFIE, 6, CLocksE::LT_NONE, false), c.nErreurApres);
      EXPECT_EQ(nVerifie(pclAutre, E::OP_MODIFIE, 6, CLocksE::LT_NONE, false), c.nErreurAutre);
    }
    m_clCache.RemoveAllLockFromAllClient();
  }
}

}  // namespace
}  // namespace vj
