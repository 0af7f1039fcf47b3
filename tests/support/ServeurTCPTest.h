// CServeurTCPTest: a database server of our own for the tests of the link
// over TCP: it listens on the loopback address (a port the system picks),
// accepts one client at a time, answers its handshake with the functions
// and the memo block size the test gives, and then does what the test
// says, frame by frame: reads the client's frames whole, answers them (in
// any order), pushes notifications and calls, sends raw bytes (garbage,
// damaged frames), or closes. Every wait is bounded (5 s by default), so
// a test that goes wrong fails instead of hanging.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "db/clientserver/TrameClientServeur.h"
#include "tests/support/CanalServeurScripte.h"
#include "util/platform/VJTypes.h"

namespace vj::test {

class CServeurTCPTest {
 public:
  static constexpr int kDELAI = 5000;

  // nPort 0: a port the system picks; another that is taken leaves the
  // server without a port (bEcoute false).
  explicit CServeurTCPTest(unsigned short nPort = 0) {
    m_nEcoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in st{};
    st.sin_family = AF_INET;
    st.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    st.sin_port = htons(nPort);
    if (::bind(m_nEcoute, reinterpret_cast<sockaddr*>(&st), sizeof st) != 0 || ::listen(m_nEcoute, 8) != 0) {
      ::close(m_nEcoute);
      m_nEcoute = -1;
      return;
    }
    socklen_t n = sizeof st;
    ::getsockname(m_nEcoute, reinterpret_cast<sockaddr*>(&st), &n);
    m_nPort = ntohs(st.sin_port);
  }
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
  bool bLitTrame(std::vector<u8>* ptab) {
    ptab->assign(trame::kTAILLE_ENTETE, 0);
    if (!__bLit(ptab->data(), trame::kTAILLE_ENTETE)) return false;
    trame::STEntete st;
    if (!trame::bLitEntete(ptab->data(), ptab->size(), &st)) return false;
    ptab->resize(st.nLongueur);
    return __bLit(ptab->data() + trame::kTAILLE_ENTETE, st.nLongueur - trame::kTAILLE_ENTETE);
  }
  // The next request: its header and its body.
  bool bLitRequete(trame::STEntete* pst, std::vector<u8>* pCorps) {
    std::vector<u8> tab;
    const u8* p = nullptr;
    std::size_t n = 0;
    if (!bLitTrame(&tab) || !trame::bLitTrame(tab.data(), tab.size(), pst, &p, &n)) return false;
    pCorps->assign(p, p + n);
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
  void Envoie(const std::vector<u8>& tab) {
    std::size_t i = 0;
    while (i < tab.size()) {
      const ssize_t n = ::send(m_nClient, tab.data() + i, tab.size() - i, MSG_NOSIGNAL);
      if (n <= 0) return;
      i += static_cast<std::size_t>(n);
    }
  }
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
  bool __bLit(u8* p, std::size_t n) {
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDELAI);
    while (n > 0) {
      const auto nReste =
          std::chrono::duration_cast<std::chrono::milliseconds>(tFin - std::chrono::steady_clock::now()).count();
      pollfd st{m_nClient, POLLIN, 0};
      if (nReste <= 0 || ::poll(&st, 1, static_cast<int>(nReste)) <= 0) return false;
      const ssize_t nLus = ::recv(m_nClient, p, n, 0);
      if (nLus <= 0) return false;
      p += nLus;
      n -= static_cast<std::size_t>(nLus);
    }
    return true;
  }

  int m_nEcoute = -1;
  int m_nClient = -1;
  unsigned short m_nPort = 0;
  trame::STPoignee m_stPoignee;
};

}  // namespace vj::test
