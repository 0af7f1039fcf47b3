// Two client processes on one server over the loopback: the server (this
// test's process, a thread serving a table of three records) tells the
// other client of a record lock a client takes and lets go, the way a
// database server notifies its clients; the second client then refuses
// its own locking read until the first one lets the lock go.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CQBManager.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

constexpr const char* kVPT_CLE_CACHE = "srv|T";
constexpr const wchar_t* kVPT_POSTE_A = L"POSTE-A";

CTableDesc* VPT_pclDesc() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"T";
  CItem* pclCode = pcl->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 5));
  pclCode->m_bCle = true;
  pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  pclCode->m_nTailleCle = 5;
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->xCreateDefaultRecord();
  return pcl;
}

void VPT_Ajoute32(std::vector<u8>* p, u32 n) {
  for (int i = 0; i < 4; ++i) p->push_back(static_cast<u8>(n >> (8 * i)));
}
void VPT_Ajoute64(std::vector<u8>* p, i64 n) {
  for (int i = 0; i < 8; ++i) p->push_back(static_cast<u8>(static_cast<u64>(n) >> (8 * i)));
}
void VPT_Texte(std::vector<u8>* p, const std::string& s) { p->insert(p->end(), s.c_str(), s.c_str() + s.size() + 1); }

// What the server announced, as it writes its objects.
class CPairServeur final : public IFoncSupported {
 public:
  explicit CPairServeur(const trame::STPoignee& st) : m_st(st) {}
  bool bIsFoncSupported(int n) const override { return m_st.bFonction(static_cast<u32>(n)); }
  const wchar_t* vpszGetPeerComputerName() const override { return L"SERVEUR"; }

 private:
  const trame::STPoignee& m_st;
};

// The server: a table of records 1 to 3, opened by each client under the
// access id 100 + its context id, read by pages and by number; a record
// lock taken or let go is told to the other clients.
class CServeurTable {
 public:
  CServeurTable() {
    m_stPoignee.Annonce(CCacheEnreg::kFONC_ENREG_CS);
    m_stPoignee.Annonce(43);
    m_nEcoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in st{};
    st.sin_family = AF_INET;
    st.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_nEcoute, reinterpret_cast<sockaddr*>(&st), sizeof st) != 0 || ::listen(m_nEcoute, 8) != 0) return;
    socklen_t n = sizeof st;
    ::getsockname(m_nEcoute, reinterpret_cast<sockaddr*>(&st), &n);
    m_nPort = ntohs(st.sin_port);
  }
  ~CServeurTable() {
    Arrete();
    for (const auto& [fd, n] : m_mapClients) ::close(fd);
    if (m_nEcoute >= 0) ::close(m_nEcoute);
  }
  unsigned short nGetPort() const { return m_nPort; }
  void Lance(CTableDesc* pclDesc) {
    m_pclDesc = pclDesc;
    m_th = std::thread([this] { __Boucle(); });
  }
  void Arrete() {
    m_bFin = true;
    if (m_th.joinable()) m_th.join();
  }

 private:
  void __Boucle() {
    while (!m_bFin) {
      std::vector<pollfd> tab{{m_nEcoute, POLLIN, 0}};
      for (const auto& [fd, n] : m_mapClients) tab.push_back({fd, POLLIN, 0});
      if (::poll(tab.data(), tab.size(), 50) <= 0) continue;
      if ((tab[0].revents & POLLIN) != 0) {
        const int fd = ::accept(m_nEcoute, nullptr, nullptr);
        if (fd >= 0) m_mapClients[fd] = 0;
      }
      for (std::size_t i = 1; i < tab.size(); ++i) {
        if (tab[i].revents == 0) continue;
        if (!__bTraite(tab[i].fd)) {
          ::close(tab[i].fd);
          m_mapClients.erase(tab[i].fd);
        }
      }
    }
  }
  static bool __bLit(int fd, u8* p, std::size_t n) {
    while (n > 0) {
      pollfd st{fd, POLLIN, 0};
      if (::poll(&st, 1, 5000) <= 0) return false;
      const ssize_t r = ::recv(fd, p, n, 0);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  static void __Envoie(int fd, const std::vector<u8>& tab) {
    std::size_t i = 0;
    while (i < tab.size()) {
      const ssize_t n = ::send(fd, tab.data() + i, tab.size() - i, MSG_NOSIGNAL);
      if (n <= 0) return;
      i += static_cast<std::size_t>(n);
    }
  }
  void __Repond(int fd, u8 bySignal, const test::STReponseScriptee& st) {
    const std::vector<u8> tab = test::tabEcritReponse(st);
    __Envoie(fd, trame::tabEcritTrame(trame::kCODE_REPONSE, bySignal, 1, tab.data(), tab.size()));
  }
  std::vector<u8> __tabEnreg(i64 ll) const {
    const CPairServeur clPeer(m_stPoignee);
    CRecordQB* pcl = dynamic_cast<CRecordQB*>(m_pclDesc->pclGetDefaultRecord())->vxpclGetClone(7);
    pcl->dwAddRef();
    pcl->m_llNumero = ll;
    const std::string s = "000" + std::to_string(ll);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(L"CODE")->m_nOffset], s.c_str(), 4);
    CVJBuffer cl(0, 64);
    pcl->bSerializeCS(&cl, &clPeer, 0);
    pcl->dwRelease();
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  }
  // The lock state of a record told to every client but the one that
  // changed it.
  void __Notifie(int fdAuteur, i64 ll, u8 byType) {
    std::vector<u8> tab;
    VPT_Ajoute32(&tab, 0);
    VPT_Ajoute32(&tab, 1);
    VPT_Texte(&tab, kVPT_CLE_CACHE);
    VPT_Ajoute32(&tab, 100 + m_mapClients[fdAuteur]);
    VPT_Ajoute64(&tab, ll);
    tab.push_back(byType);
    tab.push_back(0);
    VPT_Texte(&tab, "POSTE-A\tT.FIC\t");
    for (const auto& [fd, n] : m_mapClients) {
      if (fd != fdAuteur) __Envoie(fd, trame::tabEcritTrame(trame::kCODE_NOTIFICATION, 0, 1, tab.data(), tab.size()));
    }
  }
  bool __bTraite(int fd) {
    std::vector<u8> tab(trame::kTAILLE_ENTETE);
    if (!__bLit(fd, tab.data(), tab.size())) return false;
    trame::STEntete st;
    if (!trame::bLitEntete(tab.data(), tab.size(), &st)) return false;
    tab.resize(st.nLongueur);
    if (!__bLit(fd, tab.data() + trame::kTAILLE_ENTETE, st.nLongueur - trame::kTAILLE_ENTETE)) return false;
    const u8* p = nullptr;
    std::size_t n = 0;
    if (!trame::bLitTrame(tab.data(), tab.size(), &st, &p, &n)) return false;
    const std::vector<u8> tabCorps(p, p + n);
    if (st.nCode == trame::kCODE_POIGNEE) {
      const std::vector<u8> tabPoignee = trame::tabEcritPoigneeServeur(m_stPoignee);
      __Envoie(fd, trame::tabEcritTrame(trame::kCODE_REPONSE, 0, 1, tabPoignee.data(), tabPoignee.size()));
      return true;
    }
    test::CLecteurCorps cl(tabCorps);
    test::STReponseScriptee stReponse;
    switch (st.nCode) {
      case CDataAccessQBClient::kREQUETE_NOUVEL_ACCES: {
        const u32 nContexte = cl.n32();
        m_mapClients[fd] = nContexte;
        std::vector<u8> tabLiaison{0x5A};
        VPT_Ajoute32(&tabLiaison, 100 + nContexte);
        VPT_Texte(&tabLiaison, kVPT_CLE_CACHE);
        VPT_Texte(&tabLiaison, "T.FIC");
        VPT_Texte(&tabLiaison, "trois");
        VPT_Ajoute32(&tabLiaison, 1252);
        stReponse.byStatus = test::STReponseScriptee::kLIGNES;
        stReponse.tabParties = {tabLiaison, {0x5A, 0, 0, 0, 0, 0, 0, 0, 0}};
        break;
      }
      case CQBClient::kREQUETE_PAGE: {
        const CPairServeur clPeer(m_stPoignee);
        std::vector<u8> tabLignes;
        for (i64 ll = 1; ll <= 3; ++ll) {
          tabLignes.push_back(0x03);
          VPT_Ajoute64(&tabLignes, ll);
          const std::vector<u8> tabE = __tabEnreg(ll);
          tabLignes.insert(tabLignes.end(), tabE.begin(), tabE.end());
          CLastItemKeyBTree clPos(5);
          clPos.SetRecNum(ll);
          CVJBuffer clP(0, 64);
          clPos.bSerializeCS(&clP, &clPeer, CLastItem::kCS_GARDES);
          tabLignes.insert(tabLignes.end(), clP.pGetBuffer(), clP.pGetBuffer() + clP.dwGetSize());
        }
        std::vector<u8> tabEntete{0};
        VPT_Ajoute32(&tabEntete, 3);
        tabEntete.push_back(0x08 | 0x10);
        stReponse.byStatus = test::STReponseScriptee::kLIGNES;
        stReponse.tabParties = {tabLignes, tabEntete};
        break;
      }
      case CQBClient::kREQUETE_LIT: {
        (void)cl.n32();
        const i64 ll = static_cast<i64>(cl.n(8));
        (void)cl.n32();
        const u8 byVerrou = cl.n8();
        if (byVerrou == 2 || byVerrou == 3) __Notifie(fd, ll, byVerrou);
        stReponse.byStatus = test::STReponseScriptee::kLIGNES;
        stReponse.tabParties = {{0}, __tabEnreg(ll)};
        break;
      }
      case CQBClient::kREQUETE_DEBLOQUE_NUMENR: {
        (void)cl.n32();
        __Notifie(fd, static_cast<i64>(cl.n(8)), 0);
        break;
      }
      case CQBClient::kREQUETE_INFO_BLOCAGE: {
        stReponse.byStatus = test::STReponseScriptee::kLIGNES;
        std::vector<u8> tabTexte;
        VPT_Texte(&tabTexte, "POSTE-A");
        stReponse.tabParties = {tabTexte};
        break;
      }
      default:
        break;
    }
    __Repond(fd, st.bySignal, stReponse);
    return true;
  }

  int m_nEcoute = -1;
  unsigned short m_nPort = 0;
  trame::STPoignee m_stPoignee;
  std::map<int, u32> m_mapClients;  // socket -> its context id
  CTableDesc* m_pclDesc = nullptr;
  std::atomic<bool> m_bFin{false};
  std::thread m_th;
};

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
  CServeurTable clServeur;
  ASSERT_NE(clServeur.nGetPort(), 0);
  const unsigned short nPort = clServeur.nGetPort();
  CTableDesc* pclDesc = VPT_pclDesc();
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
  clServeur.Lance(pclDesc);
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
  clServeur.Arrete();
  pclDesc->dwRelease();
}

}  // namespace vj
