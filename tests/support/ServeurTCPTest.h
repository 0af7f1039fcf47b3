// CServeurTCPTest: a database server of our own for the tests of the link
// over TCP: it listens on the loopback address (a port the system picks),
// accepts one client at a time, answers its handshake with the functions
// and the memo block size the test gives, and then does what the test
// says, frame by frame: reads the client's frames whole, answers them (in
// any order), pushes notifications and calls, sends raw bytes (garbage,
// damaged frames), or closes. Every wait is bounded (5 s by default), so
// a test that goes wrong fails instead of hanging.
//
// CServeurTableTest: a server of one table on the same loopback sockets,
// for the tests of several client processes: it serves every client that
// comes, frame by frame, until stopped (its own thread, or the loop of a
// process of its own); see below.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CHCrypto.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj::test {

// A socket listening on the loopback address (nPort 0: a port the system
// picks, given in *pnPort); -1 when the port is taken.
inline int nEcouteBoucleLocale(unsigned short nPort, unsigned short* pnPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in st{};
  st.sin_family = AF_INET;
  st.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  st.sin_port = htons(nPort);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&st), sizeof st) != 0 || ::listen(fd, 8) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  socklen_t n = sizeof st;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&st), &n);
  *pnPort = ntohs(st.sin_port);
  return fd;
}

// n bytes of the socket, within nDelai milliseconds; false when they did
// not all come.
inline bool bLitSocket(int fd, u8* p, std::size_t n, int nDelai) {
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::milliseconds(nDelai);
  while (n > 0) {
    const auto nReste =
        std::chrono::duration_cast<std::chrono::milliseconds>(tFin - std::chrono::steady_clock::now()).count();
    pollfd st{fd, POLLIN, 0};
    if (nReste <= 0 || ::poll(&st, 1, static_cast<int>(nReste)) <= 0) return false;
    const ssize_t nLus = ::recv(fd, p, n, 0);
    if (nLus <= 0) return false;
    p += nLus;
    n -= static_cast<std::size_t>(nLus);
  }
  return true;
}

inline void EnvoieSocket(int fd, const std::vector<u8>& tab) {
  std::size_t i = 0;
  while (i < tab.size()) {
    const ssize_t n = ::send(fd, tab.data() + i, tab.size() - i, MSG_NOSIGNAL);
    if (n <= 0) return;
    i += static_cast<std::size_t>(n);
  }
}

// One whole frame of the socket (header then body) within nDelai.
inline bool bLitTrameSocket(int fd, std::vector<u8>* ptab, int nDelai) {
  ptab->assign(trame::kTAILLE_ENTETE, 0);
  if (!bLitSocket(fd, ptab->data(), trame::kTAILLE_ENTETE, nDelai)) return false;
  trame::STEntete st;
  if (!trame::bLitEntete(ptab->data(), ptab->size(), &st)) return false;
  ptab->resize(st.nLongueur);
  return bLitSocket(fd, ptab->data() + trame::kTAILLE_ENTETE, st.nLongueur - trame::kTAILLE_ENTETE, nDelai);
}

// The server's side of a connection's session (CQBClient::xnOuvreSession):
// the challenge it gives, and its check of the client's proof for a user of
// that password. bRepond answers a request of the session: 2401 with the
// challenge; 2402 with the session's id and the server's proof when the
// client's proof holds (bFaussePreuve: a proof that does not, as a server
// not knowing the password gives), else refused with error 70407 (a wrong password).
class CSessionServeurTest {
 public:
  CSessionServeurTest(std::wstring sUtilisateur, std::wstring sMotDePasse)
      : m_sUtilisateur(std::move(sUtilisateur)), m_sMotDePasse(std::move(sMotDePasse)) {
    for (std::size_t i = 0; i < m_abDefi.size(); ++i) m_abDefi[i] = static_cast<u8>(0xA0 + i);
  }
  bool bFaussePreuve = false;
  u32 nId = 7;
  // Whether the last 2402 held a right proof.
  bool bPreuveJuste = false;
  STReponseScriptee stRepond(u32 nCode, const std::vector<u8>& tabCorps) {
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kLIGNES;
    if (nCode == CQBClient::kREQUETE_DEFI_SESSION) {
      st.tabParties = {std::vector<u8>(m_abDefi.begin(), m_abDefi.end())};
      return st;
    }
    CLecteurCorps cl(tabCorps);
    const std::string sNom = cl.s();
    (void)cl.s();
    const std::vector<u8> tabDefiClient = cl.tab(CQBClient::kTAILLE_DEFI);
    const std::vector<u8> tabPreuve = cl.tab(CQBClient::kTAILLE_PREUVE);
    CVJBuffer clEmpreinte;
    CHCrypto::ComputeLoginDigest(m_sMotDePasse.c_str(), &clEmpreinte);
    const std::wstring sNomW(sNom.begin(), sNom.end());
    bPreuveJuste = sNomW == m_sUtilisateur && tabDefiClient.size() == CQBClient::kTAILLE_DEFI &&
                   tabPreuve.size() == CQBClient::kTAILLE_PREUVE;
    if (bPreuveJuste) {
      const CQBClient::tabPreuve tabAttendue =
          CQBClient::s_tabPreuveSession(clEmpreinte.pGetBuffer(), clEmpreinte.dwGetSize(), false, m_abDefi.data(),
                                        tabDefiClient.data(), m_sUtilisateur.c_str());
      bPreuveJuste = std::equal(tabAttendue.begin(), tabAttendue.end(), tabPreuve.begin());
    }
    if (!bPreuveJuste) {
      _CXErrorModule7 clErreur;
      clErreur.SetUserError(&gstMyModuleInfo7, 70407u, L"u");
      return CCanalServeurScripte::stReponseErreur(clErreur);
    }
    CQBClient::tabPreuve tabServeur = CQBClient::s_tabPreuveSession(
        clEmpreinte.pGetBuffer(), clEmpreinte.dwGetSize(), true, m_abDefi.data(), tabDefiClient.data(),
        m_sUtilisateur.c_str());
    if (bFaussePreuve) tabServeur[0] ^= 0x01;
    std::vector<u8> tab;
    Ajoute32(&tab, nId);
    tab.insert(tab.end(), tabServeur.begin(), tabServeur.end());
    st.tabParties = {tab};
    return st;
  }

 private:
  std::wstring m_sUtilisateur;
  std::wstring m_sMotDePasse;
  std::array<u8, CQBClient::kTAILLE_DEFI> m_abDefi{};
};

class CServeurTCPTest {
 public:
  static constexpr int kDELAI = 5000;

  // nPort 0: a port the system picks; another that is taken leaves the
  // server without a port (bEcoute false).
  explicit CServeurTCPTest(unsigned short nPort = 0) { m_nEcoute = nEcouteBoucleLocale(nPort, &m_nPort); }
  ~CServeurTCPTest() {
    Ferme();
    if (m_nEcoute >= 0) ::close(m_nEcoute);
  }
  CServeurTCPTest(const CServeurTCPTest&) = delete;
  CServeurTCPTest& operator=(const CServeurTCPTest&) = delete;

  unsigned short nGetPort() const { return m_nPort; }
  bool bEcoute() const { return m_nEcoute >= 0; }
  std::wstring sAdresse() const { return L"127.0.0.1:" + std::to_wstring(m_nPort); }
  trame::STPoignee& stPoignee() { return m_stPoignee; }
  // The link's id given in the handshake.
  static constexpr u32 kCONNEXION = 0x01020304;

  // Accepts the next client; with bPoignee reads its handshake and answers
  // it. False when none came in time or its handshake did not read.
  bool bAccepte(bool bPoignee = true) {
    Ferme();
    pollfd st{m_nEcoute, POLLIN, 0};
    if (::poll(&st, 1, kDELAI) <= 0) return false;
    m_nClient = ::accept(m_nEcoute, nullptr, nullptr);
    if (m_nClient < 0 || !bPoignee) return m_nClient >= 0;
    std::vector<u8> tab;
    trame::STEntete stEntete;
    const u8* p = nullptr;
    std::size_t n = 0;
    u16 nVersion = 0;
    if (!bLitTrame(&tab) || !trame::bLitTrame(tab.data(), tab.size(), &stEntete, &p, &n) ||
        stEntete.nCode != trame::kCODE_POIGNEE || !trame::bLitPoigneeClient(p, n, &nVersion))
      return false;
    const std::vector<u8> tabCorps = trame::tabEcritPoigneeServeur(m_stPoignee);
    Envoie(trame::tabEcritTrame(trame::kCODE_REPONSE, 0, kCONNEXION, tabCorps.data(), tabCorps.size()));
    return true;
  }
  // One frame of the client, whole; false when none came in time.
  bool bLitTrame(std::vector<u8>* ptab) { return bLitTrameSocket(m_nClient, ptab, kDELAI); }
  // The next request: its header and its body.
  bool bLitRequete(trame::STEntete* pst, std::vector<u8>* pCorps) {
    std::vector<u8> tab;
    const u8* p = nullptr;
    std::size_t n = 0;
    if (!bLitTrame(&tab) || !trame::bLitTrame(tab.data(), tab.size(), pst, &p, &n)) return false;
    pCorps->assign(p, p + n);
    return true;
  }
  // Answers the two requests of a connection's session (the
  // CSessionServeurTest decides); false when they did not come.
  bool bRepondSession(CSessionServeurTest* pclSession) {
    for (const u32 nCode : {CQBClient::kREQUETE_DEFI_SESSION, CQBClient::kREQUETE_OUVRE_SESSION}) {
      trame::STEntete st;
      std::vector<u8> tabCorps;
      if (!bLitRequete(&st, &tabCorps) || st.nCode != nCode) return false;
      const STReponseScriptee stReponse = pclSession->stRepond(nCode, tabCorps);
      Repond(st.bySignal, stReponse);
      if (stReponse.byStatus == STReponseScriptee::kERREUR) return true;
    }
    return true;
  }
  // The reply to the request of that signal id.
  void Repond(u8 bySignal, const STReponseScriptee& st) {
    const std::vector<u8> tab = tabEcritReponse(st);
    Envoie(trame::tabEcritTrame(trame::kCODE_REPONSE, bySignal, kCONNEXION, tab.data(), tab.size()));
  }
  // A frame of that code and body.
  void EnvoieTrame(u16 nCode, u8 bySignal, const std::vector<u8>& tabCorps) {
    Envoie(trame::tabEcritTrame(nCode, bySignal, kCONNEXION, tabCorps.data(), tabCorps.size()));
  }
  void Envoie(const std::vector<u8>& tab) { EnvoieSocket(m_nClient, tab); }
  // Whether the client closed its side (within the wait).
  bool bClientFerme() {
    pollfd st{m_nClient, POLLIN, 0};
    if (::poll(&st, 1, kDELAI) <= 0) return false;
    u8 by = 0;
    return ::recv(m_nClient, &by, 1, 0) <= 0;
  }
  void Ferme() {
    if (m_nClient >= 0) ::close(m_nClient);
    m_nClient = -1;
  }

 private:
  int m_nEcoute = -1;
  int m_nClient = -1;
  unsigned short m_nPort = 0;
  trame::STPoignee m_stPoignee;
};

// CServeurTableTest: the server of one table (the description given, its
// records 1 to kNB_ENREGS, each its number in four digits in its first
// item, which is its only key) to every client that comes on its loopback
// port. Each client opens the table (request 1006) under the access id 100
// + its context id and reads it by pages (1000: the whole table in one
// page, with positions) and by number (1036); a record lock a read takes
// (lock types 2 and 3), and its end (1042), are told to every other client
// in a notification naming kPOSTE as the holder's station; the lock holder
// request (1082) answers kPOSTE; a change of browse key (1043) answers
// the server's position on the record the client is on; a connection's
// session is opened for kUTILISATEUR of password kMOT_DE_PASSE only. Other
// requests are answered status 1. nRequetes counts the requests of a code
// the server has answered.
// Sert runs the loop (on the caller's thread, until Arrete from another,
// or for ever in a process of its own); Lance runs it on a thread.
class CServeurTableTest {
 public:
  static constexpr i64 kNB_ENREGS = 3;
  static constexpr const char* kCLE_CACHE = "srv|T";
  static constexpr const char* kPOSTE = "POSTE-A";
  // The one user the server knows.
  static constexpr const wchar_t* kUTILISATEUR = L"u";
  static constexpr const wchar_t* kMOT_DE_PASSE = L"p";

  // The description of the table the tests serve: T, keyed by a unique
  // ascending CODE of 5 characters; one reference, the caller's.
  static CTableDesc* s_pclDescription() {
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

  // The description must outlive the server (and be made before a fork).
  explicit CServeurTableTest(CTableDesc* pclDesc) : m_pclDesc(pclDesc) {
    m_stPoignee.Annonce(CCacheEnreg::kFONC_ENREG_CS);
    m_stPoignee.Annonce(43);
    m_nEcoute = nEcouteBoucleLocale(0, &m_nPort);
  }
  ~CServeurTableTest() {
    Arrete();
    for (const auto& [fd, n] : m_mapClients) ::close(fd);
    if (m_nEcoute >= 0) ::close(m_nEcoute);
  }
  CServeurTableTest(const CServeurTableTest&) = delete;
  CServeurTableTest& operator=(const CServeurTableTest&) = delete;

  unsigned short nGetPort() const { return m_nPort; }
  int nRequetes(u32 nCode) const {
    const std::lock_guard<std::mutex> cl(m_mxRequetes);
    const auto it = m_mapRequetes.find(nCode);
    return it != m_mapRequetes.end() ? it->second : 0;
  }
  void Lance() {
    m_th = std::thread([this] { Sert(); });
  }
  void Arrete() {
    m_bFin = true;
    if (m_th.joinable()) m_th.join();
  }
  void Sert() {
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

 private:
  // What the server announced, as it writes its objects.
  class CPair final : public IFoncSupported {
   public:
    explicit CPair(const trame::STPoignee& st) : m_st(st) {}
    bool bIsFoncSupported(int n) const override { return m_st.bFonction(static_cast<u32>(n)); }
    const wchar_t* vpszGetPeerComputerName() const override { return L"SERVEUR"; }

   private:
    const trame::STPoignee& m_st;
  };
  static void __Ajoute64(std::vector<u8>* p, i64 n) {
    for (int i = 0; i < 8; ++i) p->push_back(static_cast<u8>(static_cast<u64>(n) >> (8 * i)));
  }
  void __Repond(int fd, u8 bySignal, const STReponseScriptee& st) const {
    const std::vector<u8> tab = tabEcritReponse(st);
    EnvoieSocket(fd, trame::tabEcritTrame(trame::kCODE_REPONSE, bySignal, 1, tab.data(), tab.size()));
  }
  std::vector<u8> __tabEnreg(i64 ll) const {
    const CPair clPeer(m_stPoignee);
    CRecordQB* pcl = dynamic_cast<CRecordQB*>(m_pclDesc->pclGetDefaultRecord())->vxpclGetClone(7);
    pcl->dwAddRef();
    pcl->m_llNumero = ll;
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04d", static_cast<int>(ll % 10000));
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(0)->m_nOffset], sz, 4);
    CVJBuffer cl(0, 64);
    pcl->bSerializeCS(&cl, &clPeer, 0);
    pcl->dwRelease();
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  }
  // The lock state of a record told to every client but the one that
  // changed it.
  void __Notifie(int fdAuteur, i64 ll, u8 byType) {
    std::vector<u8> tab;
    Ajoute32(&tab, 0);
    Ajoute32(&tab, 1);
    AjouteTexte(&tab, kCLE_CACHE);
    Ajoute32(&tab, 100 + m_mapClients[fdAuteur]);
    __Ajoute64(&tab, ll);
    tab.push_back(byType);
    tab.push_back(0);
    const std::string sQui = std::string(kPOSTE) + "\tT.FIC\t";
    AjouteTexte(&tab, sQui.c_str());
    for (const auto& [fd, n] : m_mapClients) {
      if (fd != fdAuteur) EnvoieSocket(fd, trame::tabEcritTrame(trame::kCODE_NOTIFICATION, 0, 1, tab.data(), tab.size()));
    }
  }
  bool __bTraite(int fd) {
    std::vector<u8> tab;
    if (!bLitTrameSocket(fd, &tab, 5000)) return false;
    trame::STEntete st;
    const u8* p = nullptr;
    std::size_t n = 0;
    if (!trame::bLitTrame(tab.data(), tab.size(), &st, &p, &n)) return false;
    const std::vector<u8> tabCorps(p, p + n);
    if (st.nCode == trame::kCODE_POIGNEE) {
      const std::vector<u8> tabPoignee = trame::tabEcritPoigneeServeur(m_stPoignee);
      EnvoieSocket(fd, trame::tabEcritTrame(trame::kCODE_REPONSE, 0, 1, tabPoignee.data(), tabPoignee.size()));
      return true;
    }
    if (st.nCode == CQBClient::kREQUETE_DEFI_SESSION || st.nCode == CQBClient::kREQUETE_OUVRE_SESSION) {
      __Repond(fd, st.bySignal, m_clSession.stRepond(st.nCode, tabCorps));
      return true;
    }
    CLecteurCorps cl(tabCorps);
    STReponseScriptee stReponse;
    {
      const std::lock_guard<std::mutex> clVerrou(m_mxRequetes);
      ++m_mapRequetes[st.nCode];
    }
    switch (st.nCode) {
      case CDataAccessQBClient::kREQUETE_NOUVEL_ACCES: {
        const u32 nContexte = cl.n32();
        m_mapClients[fd] = nContexte;
        std::vector<u8> tabLiaison{0x5A};
        Ajoute32(&tabLiaison, 100 + nContexte);
        AjouteTexte(&tabLiaison, kCLE_CACHE);
        AjouteTexte(&tabLiaison, "T.FIC");
        AjouteTexte(&tabLiaison, "trois");
        Ajoute32(&tabLiaison, 1252);
        stReponse.byStatus = STReponseScriptee::kLIGNES;
        stReponse.tabParties = {tabLiaison, {0x5A, 0, 0, 0, 0, 0, 0, 0, 0}};
        break;
      }
      case CQBClient::kREQUETE_PAGE: {
        const CPair clPeer(m_stPoignee);
        std::vector<u8> tabLignes;
        for (i64 ll = 1; ll <= kNB_ENREGS; ++ll) {
          tabLignes.push_back(0x03);
          __Ajoute64(&tabLignes, ll);
          const std::vector<u8> tabE = __tabEnreg(ll);
          tabLignes.insert(tabLignes.end(), tabE.begin(), tabE.end());
          CLastItemKeyBTree clPos(5);
          clPos.SetRecNum(ll);
          CVJBuffer clP(0, 64);
          clPos.bSerializeCS(&clP, &clPeer, CLastItem::kCS_GARDES);
          tabLignes.insert(tabLignes.end(), clP.pGetBuffer(), clP.pGetBuffer() + clP.dwGetSize());
        }
        std::vector<u8> tabEntete{0};
        Ajoute32(&tabEntete, static_cast<u32>(kNB_ENREGS));
        tabEntete.push_back(0x08 | 0x10);
        stReponse.byStatus = STReponseScriptee::kLIGNES;
        stReponse.tabParties = {tabLignes, tabEntete};
        break;
      }
      case CQBClient::kREQUETE_LIT: {
        (void)cl.n32();
        const i64 ll = static_cast<i64>(cl.n(8));
        (void)cl.n32();
        const u8 byVerrou = cl.n8();
        if (byVerrou == 2 || byVerrou == 3) __Notifie(fd, ll, byVerrou);
        stReponse.byStatus = STReponseScriptee::kLIGNES;
        stReponse.tabParties = {{0}, __tabEnreg(ll)};
        break;
      }
      case CQBClient::kREQUETE_DEBLOQUE_NUMENR: {
        (void)cl.n32();
        __Notifie(fd, static_cast<i64>(cl.n(8)), 0);
        break;
      }
      case CQBClient::kREQUETE_CHANGE_CLE: {
        (void)cl.n32();  // access
        (void)cl.n32();  // page
        const CPair clPeer(m_stPoignee);
        CLastItemKeyBTree clPos(5);
        clPos.SetRecNum(static_cast<i64>(cl.n(8)));
        CVJBuffer clP(0, 64);
        clPos.bSerializeCS(&clP, &clPeer, CLastItem::kCS_GARDES);
        stReponse.byStatus = STReponseScriptee::kLIGNES;
        stReponse.tabParties = {std::vector<u8>(clP.pGetBuffer(), clP.pGetBuffer() + clP.dwGetSize())};
        break;
      }
      case CQBClient::kREQUETE_INFO_BLOCAGE: {
        stReponse.byStatus = STReponseScriptee::kLIGNES;
        std::vector<u8> tabTexte;
        AjouteTexte(&tabTexte, kPOSTE);
        stReponse.tabParties = {tabTexte};
        break;
      }
      default:
        break;
    }
    __Repond(fd, st.bySignal, stReponse);
    return true;
  }

  CTableDesc* m_pclDesc;
  CSessionServeurTest m_clSession{kUTILISATEUR, kMOT_DE_PASSE};
  int m_nEcoute = -1;
  unsigned short m_nPort = 0;
  trame::STPoignee m_stPoignee;
  std::map<int, u32> m_mapClients;  // socket -> its context id
  mutable std::mutex m_mxRequetes;
  std::map<u32, int> m_mapRequetes;  // request code -> times answered
  std::atomic<bool> m_bFin{false};
  std::thread m_th;
};

}  // namespace vj::test
