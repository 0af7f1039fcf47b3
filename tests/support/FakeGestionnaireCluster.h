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

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/manager/CHAuthentifier.h"
#include "db/manager/CHCrypto.h"
#include "util/buffers/CVJBuffer.h"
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

  // The login of the cluster administrator, as a manager that keeps the
  // cluster digest of sMotDePasse: reads request 1 (its body kept),
  // answers the limits and a random block with its proof (a wrong one with
  // bFaussePreuve), then, unless that, reads request 2 and answers status 1
  // when the answer is right, 11 otherwise. False when a frame is missing
  // or malformed.
  struct STLogin {
    std::wstring sMotDePasse = L"secret";
    u32 tabLimites[3] = {0xC00000, 0x900000, 0x80000};
    bool bFaussePreuve = false;
    std::vector<u8> tabDemande1;  // request 1's body: u32 n, then the parts
    bool bReponseJuste = false;
  };
  bool bLogin(STLogin* pst) {
    trame::STEntete st;
    std::vector<u8> tab;
    if (!bLitRequete(&st, &tab) || st.nCode != 1) return false;
    pst->tabDemande1 = tab;
    std::vector<u8> tabPartie0;
    if (!s_bPartie(tab, 0, &tabPartie0) || tabPartie0.size() < 4 + CHAuthentifier::kTAILLE_DEFI) return false;
    const std::vector<u8> tabDefi(tabPartie0.end() - CHAuthentifier::kTAILLE_DEFI, tabPartie0.end());
    const std::vector<u8> tabEmpreinte = s_tabEmpreinte(pst->sMotDePasse);
    std::vector<u8> tabAlea;
    CHAuthentifier::GenerateRandom(&tabAlea);
    std::vector<u8> tabPreuve =
        CHAuthentifier::s_tabPreuveServeur(tabEmpreinte, tabDefi, tabAlea, L"__CLUSTER_ADMIN__");
    if (pst->bFaussePreuve) tabPreuve[0] ^= 1;
    std::vector<u8> tabP0;
    Ajoute32(&tabP0, static_cast<u32>(tabAlea.size()));
    tabP0.insert(tabP0.end(), tabAlea.begin(), tabAlea.end());
    Ajoute32(&tabP0, static_cast<u32>(tabPreuve.size()));
    tabP0.insert(tabP0.end(), tabPreuve.begin(), tabPreuve.end());
    std::vector<u8> tabP1;
    for (const u32 n : pst->tabLimites) Ajoute32(&tabP1, n);
    Repond(st.bySignal, s_tabFin(s_tabParties({tabP0, tabP1}), 1));
    if (pst->bFaussePreuve) return true;
    if (!bLitRequete(&st, &tab) || st.nCode != 2) return false;
    std::vector<u8> tabReponse;
    if (!s_bPartie(tab, 0, &tabReponse) || tabReponse.size() < 4) return false;
    std::vector<u8> tabAttendue;
    CHAuthentifier::ComputeAnser(tabEmpreinte, tabAlea, L"__CLUSTER_ADMIN__", &tabAttendue);
    pst->bReponseJuste = std::vector<u8>(tabReponse.begin() + 4, tabReponse.end()) == tabAttendue;
    Repond(st.bySignal, s_tabFin({}, pst->bReponseJuste ? 1 : 11));
    return true;
  }
  static std::vector<u8> s_tabEmpreinte(const std::wstring& s) {
    CVJBuffer cl;
    CHCrypto::ComputeLoginDigestCluster(s.c_str(), &cl);
    return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
  }
  // Parts in the body form (u32 count, then u32 length and bytes each).
  static std::vector<u8> s_tabParties(const std::vector<std::vector<u8>>& tab) {
    std::vector<u8> t;
    Ajoute32(&t, static_cast<u32>(tab.size()));
    for (const std::vector<u8>& p : tab) {
      Ajoute32(&t, static_cast<u32>(p.size()));
      t.insert(t.end(), p.begin(), p.end());
    }
    return t;
  }
  // A reply's end: u32 n, the data, the status byte.
  static std::vector<u8> s_tabFin(const std::vector<u8>& tabDonnees, u8 byStatus) {
    std::vector<u8> t;
    Ajoute32(&t, static_cast<u32>(tabDonnees.size()));
    t.insert(t.end(), tabDonnees.begin(), tabDonnees.end());
    t.push_back(byStatus);
    return t;
  }
  // Part n of a request's body (u32 n, then the parts).
  static bool s_bPartie(const std::vector<u8>& tab, u32 n, std::vector<u8>* pPartie) {
    if (tab.size() < 4) return false;
    CVJBuffer cl;
    if (!CCorpsClientServeur::s_bLitPartie(tab.data() + 4, tab.size() - 4, n, &cl)) return false;
    pPartie->assign(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
    return true;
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
