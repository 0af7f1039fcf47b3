// Two client processes on one server process over the loopback: the
// server (tests/support's table server, serving a table of three records)
// tells the other client of a record lock a client takes and lets go, the
// way a database server notifies its clients; the second client then
// refuses its own locking read until the first one lets the lock go.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ServeurTCPTest.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

constexpr const wchar_t* kVPT_POSTE_A = L"POSTE-A";

// One client process: its own engine, a context of id nContexte, a
// connection to the server and the table's access.
class CClientTable {
 public:
  CClientTable(u32 nContexte, unsigned short nPort, CTableDesc* pclDesc) : m_clContexte(nContexte) {
    gpclQBManager = m_pclManager.get();
    CTableManager* pclTM = m_clContexte.pclGetTableManager();
    pclTM->SetIdContexte(nContexte);
    const std::wstring sSource = L"127.0.0.1:" + std::to_wstring(nPort);
    CNAQBConnection* pclCnx =
        pclTM->xOpenConnection(L"Cnx", L"u", L"p", sSource.c_str(), L"Base", L"VornixQB7", -1, nullptr, 0);
    m_pclAcces = new CDataAccessQBClient(L"T", nullptr, &m_clContexte, true);
    m_pclAcces->SetServeur(pclCnx, 0);
    m_pclAcces->xConstructor();
    m_pclAcces->xInit(0, 0);
    m_pclAcces->SetTableDesc(pclDesc);
    m_pclAcces->xAddItemDatasToDataAccess(pclDesc);
    m_pclAcces->_vxSetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
  }
  ~CClientTable() {
    delete m_pclAcces;
    m_clContexte.pclGetTableManager()->CloseCurrentAnalysis();
  }
  CDataAccessQBClient* pclAcces() const { return m_pclAcces; }
  // Whether the record's booking is someone else's lock of that kind,
  // waited for up to 5 s.
  bool bAttendReservation(i64 ll, u8 byType) const {
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < tFin) {
      CLockDescQBClient cl;
      const bool b = m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(ll, &cl);
      if (byType == 0 ? !b : (b && cl.byType == byType && cl.byServeur == 1)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CContext m_clContexte;
  CDataAccessQBClient* m_pclAcces = nullptr;
};

}  // namespace

TEST(VerrouDeuxProcessus, AWriteLockOfOneClientRefusesTheOtherUntilItGoes) {
  CTableDesc* pclDesc = test::CServeurTableTest::s_pclDescription();
  test::CServeurTableTest clServeur(pclDesc);
  ASSERT_NE(clServeur.nGetPort(), 0);
  const unsigned short nPort = clServeur.nGetPort();
  // The server: a process of its own, until the test kills it.
  test::CProcessusEnfant clProcessusServeur([&] {
    clServeur.Sert();
    return 0;
  });
  ASSERT_TRUE(clProcessusServeur.bLance());
  // A: locks record 2 for writing, then lets it go, each when told.
  test::CProcessusEnfant clA([&] {
    CClientTable cl(1, nPort, pclDesc);
    test::CProcessusEnfant::Rapporte(1);
    if (!test::CProcessusEnfant::bAttendSignal(20000)) return 2;
    cl.pclAcces()->xHLit(2, 0x10, 2, false);
    test::CProcessusEnfant::Rapporte(2);
    if (!test::CProcessusEnfant::bAttendSignal(20000)) return 3;
    cl.pclAcces()->xHDebloqueNumEnr(2);
    test::CProcessusEnfant::Rapporte(3);
    if (!test::CProcessusEnfant::bAttendSignal(20000)) return 4;
    return 0;
  });
  // B: holds the records in its pages, sees A's lock, is refused, reads
  // the record with its own lock once A's goes.
  test::CProcessusEnfant clB([&] {
    CClientTable cl(2, nPort, pclDesc);
    cl.pclAcces()->xHLitxxx(L"CODE", 0, 1, 0x1);
    test::CProcessusEnfant::Rapporte(1);
    if (!test::CProcessusEnfant::bAttendSignal(20000)) return 2;
    test::CProcessusEnfant::Rapporte(cl.bAttendReservation(2, 2) ? 1 : 0);
    unsigned int nErreur = 0;
    bool bPoste = false;
    try {
      cl.pclAcces()->xHLit(2, 0x10, 2, false);
    } catch (const CXError& e) {
      nErreur = e.nGetUserErrorCode();
      const void* p = nullptr;
      bPoste = e.bGetInfo(CXError::EIT_LOCKINFO, &p) && p != nullptr &&
               std::wstring(static_cast<const wchar_t*>(p)).find(kVPT_POSTE_A) != std::wstring::npos;
    }
    test::CProcessusEnfant::Rapporte(nErreur);
    test::CProcessusEnfant::Rapporte(bPoste ? 1 : 0);
    wchar_t* psz = nullptr;
    cl.pclAcces()->xHInfoBlocage(&psz, 2);
    test::CProcessusEnfant::Rapporte(psz != nullptr && std::wstring(psz) == kVPT_POSTE_A ? 1 : 0);
    delete[] psz;
    if (!test::CProcessusEnfant::bAttendSignal(20000)) return 3;
    test::CProcessusEnfant::Rapporte(cl.bAttendReservation(2, 0) ? 1 : 0);
    cl.pclAcces()->xHLit(2, 0x10, 2, false);
    CLockDescQBClient clVerrou;
    test::CProcessusEnfant::Rapporte(
        cl.pclAcces()->pclGetCacheEnreg()->bGetLockDesc(2, &clVerrou) && clVerrou.byServeur == 0 ? 1 : 0);
    return 0;
  });
  ASSERT_TRUE(clA.bLance());
  ASSERT_TRUE(clB.bLance());
  ASSERT_TRUE(clA.bAttendRapports(1, 20000));
  ASSERT_TRUE(clB.bAttendRapports(1, 20000));
  clA.Signale();
  ASSERT_TRUE(clA.bAttendRapports(2, 20000));
  clB.Signale();
  ASSERT_TRUE(clB.bAttendRapports(5, 30000));
  EXPECT_EQ(clB.tabRapports()[1], 1) << "A's lock reached B's record cache";
  EXPECT_EQ(clB.tabRapports()[2], 71311) << "B's locking read refused after its retries";
  EXPECT_EQ(clB.tabRapports()[3], 1) << "the holder's text names A's station";
  EXPECT_EQ(clB.tabRapports()[4], 1) << "the lock information asked of the server";
  clA.Signale();
  ASSERT_TRUE(clA.bAttendRapports(3, 20000));
  clB.Signale();
  ASSERT_TRUE(clB.bAttendRapports(7, 20000));
  EXPECT_EQ(clB.tabRapports()[5], 1) << "A's unlock reached B's record cache";
  EXPECT_EQ(clB.tabRapports()[6], 1) << "B reads with its own lock";
  clA.Signale();
  EXPECT_EQ(clA.nAttend(), 0);
  EXPECT_EQ(clB.nAttend(), 0);
  clProcessusServeur.Tue();
  pclDesc->dwRelease();
}

}  // namespace vj
