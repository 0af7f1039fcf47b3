// CFakeGestionnaireCluster: a cluster manager of our own on the loopback
// address, for the tests of the engine's cluster client. It listens on a
// port the system picks (or the one given), accepts one client on its own
// thread and answers its version check as the test set it (version,
// capability byte or none, status, a damaged checksum), keeping the message
// the client sent; then the test drives it frame by frame: reads the
// client's requests, answers them in any order, sends calls, refusals and
// raw bytes. Every wait is bounded (5 s), so a test that goes wrong fails
// instead of hanging.
//
// The version reply's body: u32 block size (4 without capability byte, else
// 5), i16 major, i16 minor, [u8 capabilities], u32 data size, data, u32
// status.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/TrameClientServeur.h"
#include "tests/support/ServeurTCPTest.h"
#include "util/platform/VJTypes.h"

namespace vj::test {

class CFakeGestionnaireCluster {
 public:
  static constexpr int kDELAI = 5000;

  struct STVersion {
    i16 nMajeure = 1;
    i16 nMineure = 3;
    bool bCapacites = true;  // false: a block of 4 bytes, no capability byte
    u8 byCapacites = 0x80;   // UTF-8 names (function 106)
    u32 nStatus = 1;
    std::vector<u8> tabDonnees;
    bool bFausseSomme = false;
  };

  explicit CFakeGestionnaireCluster(unsigned short nPort = 0) { m_nEcoute = nEcouteBoucleLocale(nPort, &m_nPort); }
  ~CFakeGestionnaireCluster() {
    if (m_th.joinable()) m_th.join();
    Ferme();
    FermeEcoute();
  }
  CFakeGestionnaireCluster(const CFakeGestionnaireCluster&) = delete;
  CFakeGestionnaireCluster& operator=(const CFakeGestionnaireCluster&) = delete;

  bool bEcoute() const { return m_nEcoute >= 0; }
  unsigned short nGetPort() const { return m_nPort; }
  std::wstring sAdresse() const { return L"127.0.0.1:" + std::to_wstring(m_nPort); }
  // No one listens any more on the port.
  void FermeEcoute() {
    if (m_nEcoute >= 0) ::close(m_nEcoute);
    m_nEcoute = -1;
  }

  // The reply to the version check, set before Lance.
  STVersion stVersion;
  // The whole version message the client sent (header and body).
  std::vector<u8> tabVersionRecue;

  static std::vector<u8> s_tabCorpsVersion(const STVersion& st) {
    std::vector<u8> tab;
    Ajoute32(&tab, st.bCapacites ? 5 : 4);
    tab.push_back(static_cast<u8>(st.nMajeure));
    tab.push_back(static_cast<u8>(static_cast<u16>(st.nMajeure) >> 8));
    tab.push_back(static_cast<u8>(st.nMineure));
    tab.push_back(static_cast<u8>(static_cast<u16>(st.nMineure) >> 8));
    if (st.bCapacites) tab.push_back(st.byCapacites);
    Ajoute32(&tab, static_cast<u32>(st.tabDonnees.size()));
    tab.insert(tab.end(), st.tabDonnees.begin(), st.tabDonnees.end());
    Ajoute32(&tab, st.nStatus);
    return tab;
  }

  // Accepts the next client and answers its version check, on a thread of
  // its own (the client's factory waits for the answer).
  void Lance() {
    m_th = std::thread([this] {
      pollfd st{m_nEcoute, POLLIN, 0};
      if (::poll(&st, 1, kDELAI) <= 0) return;
      m_nClient = ::accept(m_nEcoute, nullptr, nullptr);
      if (m_nClient < 0 || !bLitTrameSocket(m_nClient, &tabVersionRecue, kDELAI)) return;
      const std::vector<u8> tabCorps = s_tabCorpsVersion(stVersion);
      std::vector<u8> tab = trame::tabEcritTrame(trame::kCODE_REPONSE, 1, 0, tabCorps.data(), tabCorps.size());
      if (stVersion.bFausseSomme) tab[trame::kOFFSET_SOMME] ^= 1;
      EnvoieSocket(m_nClient, tab);
    });
  }
  // Waits for the thread of Lance; false when no client came.
  bool bAttend() {
    if (m_th.joinable()) m_th.join();
    return m_nClient >= 0;
  }

  // The next frame of the client: its header and body.
  bool bLitRequete(trame::STEntete* pst, std::vector<u8>* pCorps, std::vector<u8>* pTrame = nullptr) {
    std::vector<u8> tab;
    const u8* p = nullptr;
    std::size_t n = 0;
    if (!bLitTrameSocket(m_nClient, &tab, kDELAI) || !trame::bLitTrame(tab.data(), tab.size(), pst, &p, &n))
      return false;
    pCorps->assign(p, p + n);
    if (pTrame != nullptr) *pTrame = tab;
    return true;
  }
  // A frame of that code, signal id and body.
  void EnvoieTrame(u16 nCode, u8 bySignal, const std::vector<u8>& tabCorps) {
    EnvoieSocket(m_nClient, trame::tabEcritTrame(nCode, bySignal, 0, tabCorps.data(), tabCorps.size()));
  }
  void Repond(u8 bySignal, const std::vector<u8>& tabCorps) { EnvoieTrame(trame::kCODE_REPONSE, bySignal, tabCorps); }
  void Envoie(const std::vector<u8>& tab) { EnvoieSocket(m_nClient, tab); }
  // Whether the client closed or shut its side (within the wait).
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

  static void Ajoute32(std::vector<u8>* ptab, u32 n) {
    for (int i = 0; i < 4; ++i) ptab->push_back(static_cast<u8>(n >> (8 * i)));
  }

 private:
  int m_nEcoute = -1;
  int m_nClient = -1;
  unsigned short m_nPort = 0;
  std::thread m_th;
};

}  // namespace vj::test
