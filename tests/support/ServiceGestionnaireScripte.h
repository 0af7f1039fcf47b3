// CServiceGestionnaireScripte: a server-manager service of a test, on TCP at
// one port of a loopback address of its own (127.x.y.z, chosen at random
// and taken again while another process holds it), so that tests of
// several processes meet no one else's service on the fixed ports.
//
// A thread accepts one connection after another; on each, every line
// received (its CR LF removed) is recorded and answered with the next
// scripted reply (CR LF added); with none left the connection is closed.
// Nothing listens on a port a test does not open: a connection there is
// refused at once.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vj::test {

class CServiceGestionnaireScripte {
 public:
  // A loopback address no service of this process uses yet.
  static std::string s_sAdresseLibre() {
    static std::mt19937 s_gen(static_cast<unsigned>(::getpid()) * 2654435761u ^ static_cast<unsigned>(std::rand()));
    std::uniform_int_distribution<int> d(1, 254);
    const int a = d(s_gen), b = d(s_gen), c = d(s_gen);
    return "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
  }
  // Listens on sAdresse:nPort; bEcoute() false when it cannot.
  CServiceGestionnaireScripte(const std::string& sAdresse, unsigned short nPort) {
    m_nEcoute = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_nEcoute < 0) return;
    const int nUn = 1;
    ::setsockopt(m_nEcoute, SOL_SOCKET, SO_REUSEADDR, &nUn, sizeof nUn);
    sockaddr_in st{};
    st.sin_family = AF_INET;
    st.sin_port = htons(nPort);
    if (::inet_pton(AF_INET, sAdresse.c_str(), &st.sin_addr) != 1 ||
        ::bind(m_nEcoute, reinterpret_cast<sockaddr*>(&st), sizeof st) != 0 || ::listen(m_nEcoute, 8) != 0) {
      ::close(m_nEcoute);
      m_nEcoute = -1;
      return;
    }
    m_thread = std::thread([this] { __Boucle(); });
  }
  ~CServiceGestionnaireScripte() {
    m_bFin = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_nEcoute >= 0) ::close(m_nEcoute);
  }
  CServiceGestionnaireScripte(const CServiceGestionnaireScripte&) = delete;
  CServiceGestionnaireScripte& operator=(const CServiceGestionnaireScripte&) = delete;

  bool bEcoute() const { return m_nEcoute >= 0; }
  void AjouteReponse(std::string s) {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    m_tabReponses.push_back(std::move(s));
  }
  // The lines received so far, in order.
  std::vector<std::string> tabLignes() const {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    return m_tabLignes;
  }
  int nConnexions() const { return m_nConnexions; }

 private:
  bool __bAttend(int nSocket) const {
    pollfd st{nSocket, POLLIN, 0};
    while (!m_bFin) {
      const int n = ::poll(&st, 1, 20);
      if (n > 0) return true;
      if (n < 0) return false;
    }
    return false;
  }
  void __Boucle() {
    while (__bAttend(m_nEcoute)) {
      const int nClient = ::accept(m_nEcoute, nullptr, nullptr);
      if (nClient < 0) continue;
      ++m_nConnexions;
      __Sert(nClient);
      ::close(nClient);
    }
  }
  void __Sert(int nClient) {
    std::string sRecu;
    while (__bAttend(nClient)) {
      char ab[512];
      const ssize_t n = ::recv(nClient, ab, sizeof ab, 0);
      if (n <= 0) return;
      sRecu.append(ab, static_cast<std::size_t>(n));
      for (std::size_t i = sRecu.find("\r\n"); i != std::string::npos; i = sRecu.find("\r\n")) {
        std::string sReponse;
        {
          const std::lock_guard<std::mutex> verrou(m_mutex);
          m_tabLignes.push_back(sRecu.substr(0, i));
          if (m_tabReponses.empty()) return;
          sReponse = m_tabReponses.front() + "\r\n";
          m_tabReponses.pop_front();
        }
        sRecu.erase(0, i + 2);
        if (::send(nClient, sReponse.data(), sReponse.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(sReponse.size()))
          return;
      }
    }
  }

  int m_nEcoute = -1;
  std::atomic<bool> m_bFin{false};
  std::atomic<int> m_nConnexions{0};
  mutable std::mutex m_mutex;
  std::deque<std::string> m_tabReponses;
  std::vector<std::string> m_tabLignes;
  std::thread m_thread;
};

}  // namespace vj::test
