/*
 * Exercises the socket layer on loopback addresses: listening and binding, connecting with a
 * delay, waiting on a set of sockets, and turning addresses into text and names. Tests that need a
 * free port ask for 0 and read the kernel's choice back with nPortLocal. Both ends of a connection
 * are driven from one thread, which works because the kernel completes a connection before accept
 * is called. Expected names come from the machine's own resolver. The fixture declares the test
 * module around each test, and the failure tests read message numbers, system codes and texts from
 * CXError.
 */
#include "util/platform/Sockets.h"

#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"

// Every address used here is a loopback address.
namespace vj {
namespace {

using Horloge = std::chrono::steady_clock;

long nMsDepuis(Horloge::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Horloge::now() - t).count());
}

// Gives the port in host byte order, or 0 when the address cannot be read. sockaddr_storage has
// room for both families, and ss_family tells which layout to read.
unsigned short nPortLocal(int nSocket) {
  sockaddr_storage st{};
  socklen_t n = sizeof(st);
  if (getsockname(nSocket, reinterpret_cast<sockaddr*>(&st), &n) != 0) return 0;
  return st.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&st)->sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in*>(&st)->sin_port);
}

// What this machine's resolver calls a numeric address ("" when it has no
// name for it): tests expect names only where the resolver gives one, since
// a machine need not map any name to the loopback address.
std::string sNomDuResolveur(const char* pszIP) {
  addrinfo stIndices{};
  // Makes getaddrinfo parse the digits without a lookup; it is the reverse step below that asks
  // for a name.
  stIndices.ai_flags = AI_NUMERICHOST;
  addrinfo* pst = nullptr;
  if (getaddrinfo(pszIP, nullptr, &stIndices, &pst) != 0) return "";
  char sz[NI_MAXHOST];
  // NI_NAMEREQD makes a missing name an error; without it the digits would come back and pass for
  // a name. sz is read only after a success, since nothing else fills it.
  const bool bNom = getnameinfo(pst->ai_addr, pst->ai_addrlen, sz, sizeof(sz), nullptr, 0, NI_NAMEREQD) == 0;
  freeaddrinfo(pst);
  return bNom ? sz : "";
}

// The canonical name the resolver gives a host name and whether it leads to
// the IPv4 address ("" when the name does not resolve).
std::string sCanoniqueDuResolveur(const char* pszNom, const char* pszIPv4, bool* pbVersIPv4) {
  addrinfo stIndices{};
  stIndices.ai_flags = AI_CANONNAME;
  // With one socket type asked for, an address is not repeated for each type.
  stIndices.ai_socktype = SOCK_STREAM;
  addrinfo* pstListe = nullptr;
  *pbVersIPv4 = false;
  if (getaddrinfo(pszNom, nullptr, &stIndices, &pstListe) != 0) return "";
  std::string sCanonique;
  for (const addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    // Copied into a string because freeaddrinfo releases the text together with the list.
    if (sCanonique.empty() && pst->ai_canonname != nullptr) sCanonique = pst->ai_canonname;
    char sz[NI_MAXHOST];
    if (pst->ai_family == AF_INET &&
        getnameinfo(pst->ai_addr, pst->ai_addrlen, sz, sizeof(sz), nullptr, 0, NI_NUMERICHOST) == 0 &&
        std::strcmp(sz, pszIPv4) == 0) {
      *pbVersIPv4 = true;
    }
  }
  freeaddrinfo(pstListe);
  return sCanonique;
}

// The bind is the real test: a kernel can hand out IPv6 sockets while no interface carries ::1.
// Leaving the port at 0 avoids a clash with one in use.
bool bIPv6Disponible() {
  const int n = socket(AF_INET6, SOCK_STREAM, 0);
  if (n < 0) return false;
  sockaddr_in6 st{};
  st.sin6_family = AF_INET6;
  st.sin6_addr = in6addr_loopback;
  const bool b = bind(n, reinterpret_cast<sockaddr*>(&st), sizeof(st)) == 0;
  close(n);
  return b;
}

// A loopback port where nothing listens (bound a moment, then released).
unsigned short nPortFerme() {
  const int n = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in st{};
  st.sin_family = AF_INET;
  st.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(n, reinterpret_cast<sockaddr*>(&st), sizeof(st));
  // Read before the close, since the descriptor is the only way to ask for the number.
  const unsigned short nPort = nPortLocal(n);
  close(n);
  return nPort;
}

// The backlog the kernel holds for the TCP listener on that port (socket
// diagnostics); -1 when they cannot be asked.
int nBacklogNoyau(int nFamille, unsigned short nPort) {
  const int n = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (n < 0) return -1;
  struct {
    nlmsghdr stEntete;
    inet_diag_req_v2 stRequete;
  } stMessage{};
  stMessage.stEntete.nlmsg_len = sizeof(stMessage);
  stMessage.stEntete.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  // The dump flag asks for every socket that matches the family, protocol and state, so the wanted
  // port is picked out in the loop below.
  stMessage.stEntete.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  stMessage.stRequete.sdiag_family = static_cast<u8>(nFamille);
  stMessage.stRequete.sdiag_protocol = IPPROTO_TCP;
  stMessage.stRequete.idiag_states = 1u << 10;  // listening
  int nResultat = -1;
  if (send(n, &stMessage, sizeof(stMessage), 0) == static_cast<ssize_t>(sizeof(stMessage))) {
    // Message headers are read in place from this buffer, so it needs their alignment.
    alignas(nlmsghdr) char tampon[16384];
    bool bFin = false;
    // A dump can arrive in several datagrams, each with several messages, and ends with
    // NLMSG_DONE. An error message or a failed recv ends the loop too; nResultat then keeps what
    // was found so far, or -1.
    while (!bFin) {
      const ssize_t nLus = recv(n, tampon, sizeof(tampon), 0);
      if (nLus <= 0) break;
      int nReste = static_cast<int>(nLus);
      // The system's walk macros compare the signed remainder with unsigned lengths.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
      for (nlmsghdr* p = reinterpret_cast<nlmsghdr*>(tampon); NLMSG_OK(p, nReste); p = NLMSG_NEXT(p, nReste)) {
        if (p->nlmsg_type == NLMSG_DONE || p->nlmsg_type == NLMSG_ERROR) {
          bFin = true;
          break;
        }
        const auto* pst = static_cast<const inet_diag_msg*>(NLMSG_DATA(p));
        // For a listening socket the kernel reports the backlog limit in idiag_wqueue, not a count
        // of bytes. The port arrives in network order and is converted before the comparison.
        if (ntohs(pst->id.idiag_sport) == nPort) nResultat = static_cast<int>(pst->idiag_wqueue);
      }
#pragma GCC diagnostic pop
    }
  }
  close(n);
  return nResultat;
}

class Sockets : public testing::Test {
 protected:
  // The module is declared before each test and withdrawn after it, so that a test outside this
  // fixture does not inherit it.
  void SetUp() override { CModuleCourant::Declare(&gstMyModuleInfoTest, L"VJTE"); }
  void TearDown() override { CModuleCourant::Declare(nullptr, nullptr); }
};

TEST_F(Sockets, ListeningBacklogIsCutTo128) {
  struct Cas {
    int nDemande, nAttendu;
  };
  // 129 and 128 stand on either side of the cut, and 5 shows that a smaller demand passes
  // unchanged. Linux applies its own limit as well, net.core.somaxconn, so these numbers suppose a
  // setting of at least 128.
  const Cas cas[] = {{1000, 128}, {129, 128}, {128, 128}, {5, 5}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nDemande);
    CEnsembleSockets clEnsemble;
    CXError clErreur(&gstMyModuleInfoTest);
    ASSERT_TRUE(bSocketListenTCP(0, 0, &clEnsemble, &clErreur, L"127.0.0.1", c.nDemande));
    ASSERT_EQ(clEnsemble.nGetNbSockets(), 1);
    EXPECT_EQ(clEnsemble.stGetAt(0).nFamille, kFAMILLE_IPV4);
    const int nBacklog = nBacklogNoyau(AF_INET, nPortLocal(clEnsemble.stGetAt(0).nSocket));
    // Closed before the skip, because GTEST_SKIP returns from the test at once.
    clEnsemble.Close();
    if (nBacklog < 0) GTEST_SKIP() << "no socket diagnostics here";
    EXPECT_EQ(nBacklog, c.nAttendu);
  }
}

// Connects through the library to a listener of the library, accepts, and
// sends a few bytes each way.
void AllerRetour(const wchar_t* pszHote, int nFamilleStockee, const char* pszPairAttendu, bool bNoms) {
  // The ASSERT macros leave with a plain return, so this helper has to return void; a failed one
  // ends the helper, not the test that called it.
  CEnsembleSockets clEnsemble;
  CXError clErreur(&gstMyModuleInfoTest);
  ASSERT_TRUE(bSocketListenTCP(0, ECOUTE_REUSEADDR, &clEnsemble, &clErreur, pszHote, 16));
  ASSERT_EQ(clEnsemble.nGetNbSockets(), 1);
  EXPECT_EQ(clEnsemble.stGetAt(0).nFamille, nFamilleStockee);
  const int nEcoute = clEnsemble.stGetAt(0).nSocket;
  const unsigned short nPort = nPortLocal(nEcoute);

  // This succeeds before accept is called: the kernel finishes the handshake and keeps the
  // connection in the backlog. The listener then becomes readable, which WaitReadable reports by
  // returning its descriptor.
  const int nClient = SocketConnectTCP(pszHote, nPort, 5000, CONNEXION_BLOQUANTE, &clErreur);
  ASSERT_GE(nClient, 0) << clErreur.pszGetUserMessage();
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  timeval stDelai{5, 0};
  ASSERT_EQ(clEnsemble.WaitReadable(&stDelai), nEcoute);
  const int nServeur = accept(nEcoute, nullptr, nullptr);
  ASSERT_GE(nServeur, 0);

  ASSERT_EQ(send(nClient, "ping", 4, 0), 4);
  // Eight zeroed bytes for four received, so the rest terminates the text. The buffer is cleared
  // again before the reply, so that ping cannot stand in for pong.
  char tampon[8] = {};
  ASSERT_EQ(recv(nServeur, tampon, sizeof(tampon), 0), 4);
  EXPECT_STREQ(tampon, "ping");
  ASSERT_EQ(send(nServeur, "pong", 4, 0), 4);
  std::memset(tampon, 0, sizeof(tampon));
  ASSERT_EQ(recv(nClient, tampon, sizeof(tampon), 0), 4);
  EXPECT_STREQ(tampon, "pong");

  char szPair[kTAILLE_IP_PORT];
  // Seen from the client, the peer is the listener, hence nPort in the expected text. For IPv6 the
  // brackets keep the address apart from the port, as in [::1]:8080.
  ASSERT_TRUE(bGetPeerIpWithPortFromSocket(nClient, szPair));
  EXPECT_EQ(std::string(szPair), std::string(pszPairAttendu) + ":" + std::to_string(nPort));
  wchar_t szPairLarge[kTAILLE_IP_PORT];
  ASSERT_TRUE(bGetPeerIpWithPortFromSocket(nClient, szPairLarge));
  EXPECT_EQ(std::wstring(szPairLarge), std::wstring(szPair, szPair + std::strlen(szPair)));

  // The server sees the client's own address and port. Names are asked only
  // where the hosts file answers (no lookup leaves the machine).
  const unsigned short nPortClient = nPortLocal(nClient);
  char szNom[kTAILLE_NOM_HOTE];
  char szAdresse[kTAILLE_IP];
  unsigned short nPortPair = 0;
  // Seen from the server, the peer is the client, so the port is the one the kernel gave the
  // client and not nPort. Without bNoms a null pointer is passed for the name and szNom stays
  // unset, which is why it is read only under the same condition.
  EXPECT_TRUE(bGetPeerInfoFromSocket(nServeur, bNoms ? szNom : nullptr, szAdresse, &nPortPair));
  EXPECT_EQ(nPortPair, nPortClient);
  wchar_t szAdresseLocale[kTAILLE_IP];
  unsigned short nPortLocalLu = 0;
  EXPECT_TRUE(bGetLocalInfoFromSocket(nClient, nullptr, szAdresseLocale, &nPortLocalLu));
  EXPECT_EQ(nPortLocalLu, nPortClient);
  EXPECT_EQ(std::wstring(szAdresseLocale), std::wstring(szAdresse, szAdresse + std::strlen(szAdresse)));
  if (bNoms) {
    // The resolver's name for the client's address, else its numeric form.
    const std::string sNom = sNomDuResolveur(szAdresse);
    EXPECT_EQ(std::string(szNom), sNom.empty() ? std::string(szAdresse) : sNom);
  }

  close(nServeur);
  close(nClient);
  clEnsemble.Close();
  EXPECT_EQ(clEnsemble.nGetNbSockets(), 0);
}

TEST_F(Sockets, LoopbackRoundTripIPv4) { AllerRetour(L"127.0.0.1", kFAMILLE_IPV4, "127.0.0.1", true); }

TEST_F(Sockets, LoopbackRoundTripIPv6) {
  if (!bIPv6Disponible()) GTEST_SKIP() << "no IPv6 loopback";
  AllerRetour(L"::1", kFAMILLE_IPV6, "[::1]", false);
}

TEST_F(Sockets, ConnectionToAClosedPortFailsInTime) {
  const unsigned short nPort = nPortFerme();
  CXError clErreur(&gstMyModuleInfoTest);
  const auto t = Horloge::now();
  EXPECT_EQ(SocketConnectTCP("127.0.0.1", nPort, 10000, 0, &clErreur), -1);
  // Loopback refuses at once, so a result far below the 10000 ms allowed shows that the wait ends
  // on the refusal and not on the delay.
  EXPECT_LT(nMsDepuis(t), 2000);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  ASSERT_EQ(clErreur.nNumErrorId(), 1u);
  // Refused at once, or while waiting: either way the refusal is the cause.
  const unsigned int nMessage = clErreur.nGetErrorId(0);
  EXPECT_TRUE(nMessage == kMSG_CONNEXION_IMPOSSIBLE || nMessage == kMSG_CONNEXION_DELAI) << nMessage;
  EXPECT_EQ(clErreur.dwGetSystemErrorCode(), static_cast<unsigned int>(ECONNREFUSED));
  const std::wstring sMessage = clErreur.pszGetUserMessage();
  EXPECT_NE(sMessage.find(L"<127.0.0.1>"), std::wstring::npos) << sMessage;
  EXPECT_NE(sMessage.find(L"<" + std::to_wstring(nPort) + L">"), std::wstring::npos) << sMessage;
  EXPECT_STREQ(clErreur.pszGetModName(), L"vjtest.dylib");
}

TEST_F(Sockets, ConnectionThatIsNotAnsweredTimesOut) {
  // A listener whose accept queue is full drops further handshakes.
  const int nEcoute = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in st{};
  st.sin_family = AF_INET;
  st.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(nEcoute, reinterpret_cast<sockaddr*>(&st), sizeof(st)), 0);
  // A backlog of 0 leaves room for very few connections, and none is accepted here, so the queue
  // fills within a few turns of the loop. The attempts that still succeed are kept in tabClients
  // and closed at the end.
  ASSERT_EQ(listen(nEcoute, 0), 0);
  const unsigned short nPort = nPortLocal(nEcoute);
  std::vector<int> tabClients;
  bool bDelai = false;
  for (int i = 0; i < 8 && !bDelai; ++i) {
    CXError clErreur(&gstMyModuleInfoTest);
    const auto t = Horloge::now();
    const int n = SocketConnectTCP(L"127.0.0.1", nPort, 300, 0, &clErreur);
    if (n >= 0) {
      tabClients.push_back(n);
      continue;
    }
    bDelai = true;
    const long nMs = nMsDepuis(t);
    // The delay asked for is 300 ms: 299 allows for rounding, and 3000 leaves a margin for a busy
    // machine.
    EXPECT_GE(nMs, 299);
    EXPECT_LT(nMs, 3000);
    ASSERT_EQ(clErreur.nNumErrorId(), 1u);
    EXPECT_EQ(clErreur.nGetErrorId(0), kMSG_CONNEXION_DELAI);
    EXPECT_EQ(clErreur.dwGetSystemErrorCode(), static_cast<unsigned int>(ETIMEDOUT));
  }
  EXPECT_TRUE(bDelai);
  for (int n : tabClients) close(n);
  close(nEcoute);
}

// The same wait under a stream of signals (an interval timer every 20 ms,
// with a handler that does not restart calls): each interruption goes on
// with what remains of the delay, so that the connection still times out.
void __SansEffet(int) {}

TEST_F(Sockets, ConnectionTimeoutHoldsUnderSignals) {
  // Empties the stdio buffers first, so that the child does not start with a copy of output still
  // waiting to be written. The child owns the timer and the handler, which keeps the signals out
  // of the test process, and it leaves through _exit so as not to run exit handlers copied from
  // the parent.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nEcoute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in st{};
    st.sin_family = AF_INET;
    st.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(nEcoute, reinterpret_cast<sockaddr*>(&st), sizeof(st)) != 0 || listen(nEcoute, 0) != 0) ::_exit(10);
    const unsigned short nPort = nPortLocal(nEcoute);
    // A handler has to be installed: by default SIGALRM would end the process, and an ignored
    // signal would interrupt nothing. With no SA_RESTART in sa_flags, an interrupted call comes
    // back with EINTR.
    struct sigaction sa {};
    sa.sa_handler = &__SansEffet;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ::sigaction(SIGALRM, &sa, nullptr);
    itimerval stMinuterie{{0, 20000}, {0, 20000}};
    ::setitimer(ITIMER_REAL, &stMinuterie, nullptr);
    // A signal every 20 ms interrupts a 300 ms wait about 15 times; a wait that began again with
    // the full 300 ms each time would not end. Exit code 10 means that the listener could not be
    // made, 2 a wrong duration, 3 a wrong system code and 1 that no attempt failed in eight tries.
    for (int i = 0; i < 8; ++i) {
      CXError clErreur(&gstMyModuleInfoTest);
      const auto t = Horloge::now();
      const int n = SocketConnectTCP(L"127.0.0.1", nPort, 300, 0, &clErreur);
      if (n >= 0) continue;  // still room in the queue
      const long nMs = nMsDepuis(t);
      if (nMs < 299 || nMs >= 3000) ::_exit(2);
      ::_exit(clErreur.dwGetSystemErrorCode() == static_cast<unsigned int>(ETIMEDOUT) ? 0 : 3);
    }
    ::_exit(1);
  }
  // The child ends in a few seconds at most, or is stopped.
  int nStatut = 0;
  pid_t nFini = 0;
  // 150 polls 100 ms apart give the child about 15 seconds. After that it is killed, and the
  // waitpid that follows the kill collects it so that no zombie is left.
  for (int i = 0; i < 150 && nFini == 0; ++i) {
    nFini = ::waitpid(pid, &nStatut, WNOHANG);
    if (nFini == 0) ::usleep(100000);
  }
  if (nFini == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &nStatut, 0);
    ADD_FAILURE() << "the wait never ended";
    return;
  }
  ASSERT_TRUE(WIFEXITED(nStatut));
  EXPECT_EQ(WEXITSTATUS(nStatut), 0);
}

TEST_F(Sockets, FamilyFlagsLimitTheAttempts) {
  struct Cas {
    const char* pszHote;
    int nFlags;
  };
  // Nothing of the allowed families: -1 at once, nothing tried, no error.
  const Cas cas[] = {
      {"::1", CONNEXION_IPV4_SEUL},
      {"127.0.0.1", CONNEXION_SANS_IPV4},
      {"127.0.0.1", CONNEXION_IPV4_SEUL | CONNEXION_SANS_IPV4},
  };
  // The third case sets both flags, which together leave no family to try, whatever the address.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.pszHote);
    CXError clErreur(&gstMyModuleInfoTest);
    EXPECT_EQ(SocketConnectTCP(c.pszHote, nPortFerme(), 1000, c.nFlags, &clErreur), -1);
    EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  }
  CXError clErreur(&gstMyModuleInfoTest);
  EXPECT_EQ(SocketConnectTCP(L"127.0.0.1", 1, nullptr, 1000, 0, &clErreur), -1);  // an empty list
}

TEST_F(Sockets, ConnectionLeavesTheCallersListAsItWas) {
  addrinfo* pstListe = pstGetAddrInfoTCP(L"127.0.0.1", nPortFerme());
  ASSERT_NE(pstListe, nullptr);
  // Keeps the entry addresses in order, so that a relinked, missing or replaced entry shows in the
  // comparison. The caller depends on this: freeaddrinfo follows the links from pstListe, and
  // entries no longer reachable from there would not be released.
  std::vector<addrinfo*> tabAvant;
  for (addrinfo* p = pstListe; p != nullptr; p = p->ai_next) tabAvant.push_back(p);
  CXError clErreur(&gstMyModuleInfoTest);
  EXPECT_EQ(SocketConnectTCP("127.0.0.1", 1, pstListe, 1000, CONNEXION_ALEATOIRE, &clErreur), -1);
  std::vector<addrinfo*> tabApres;
  for (addrinfo* p = pstListe; p != nullptr; p = p->ai_next) tabApres.push_back(p);
  EXPECT_EQ(tabAvant, tabApres);
  freeaddrinfo(pstListe);
}

// select() cannot take descriptors from FD_SETSIZE, 1024, upwards, so a wait built on it would
// fail here. The soft limit is raised to 1300 when it is lower, enough for the highest number
// used, 1250, and the old limit is put back at the end.
TEST_F(Sockets, DescriptorsAbove1023Work) {
  rlimit stLimite{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &stLimite), 0);
  const rlimit stAvant = stLimite;
  constexpr rlim_t kVoulu = 1300;
  if (stLimite.rlim_cur < kVoulu) {
    if (stLimite.rlim_max != RLIM_INFINITY && stLimite.rlim_max < kVoulu) GTEST_SKIP() << "descriptor limit too low";
    stLimite.rlim_cur = kVoulu;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &stLimite), 0);
  }
  // Fills every descriptor number below 1100, so that the sockets made by
  // the library come above.
  std::vector<int> tabBouche;
  for (;;) {
    // dup returns the lowest free number, so the loop fills the gaps from the bottom up and the
    // next socket made lands above 1100.
    const int n = dup(STDIN_FILENO >= 0 ? 0 : 1);
    if (n < 0) break;
    tabBouche.push_back(n);
    if (n >= 1100) break;
  }
  ASSERT_FALSE(tabBouche.empty());
  ASSERT_GE(tabBouche.back(), 1100);

  CEnsembleSockets clEnsemble;
  CXError clErreur(&gstMyModuleInfoTest);
  ASSERT_TRUE(bSocketListenTCP(0, 0, &clEnsemble, &clErreur, L"127.0.0.1", 4));
  const int nEcoute = clEnsemble.stGetAt(0).nSocket;
  EXPECT_GT(nEcoute, 1100);
  // The listener again under a still higher number, beside a second one.
  const int nHaut = dup2(nEcoute, 1250);
  ASSERT_EQ(nHaut, 1250);
  CEnsembleSockets clHaut;
  // Both descriptors name the same listening socket, so one client makes both readable.
  // WaitReadable returns the one added first, and accept on the other takes that same client.
  clHaut.xAjoute(kFAMILLE_IPV4, nEcoute);
  clHaut.xAjoute(kFAMILLE_IPV4, nHaut);
  timeval stRien{0, 20000};
  EXPECT_EQ(clHaut.WaitReadable(&stRien), -1);  // no client yet

  const int nClient = SocketConnectTCP("127.0.0.1", nPortLocal(nEcoute), 5000, 0, &clErreur);
  ASSERT_GT(nClient, 1100) << clErreur.pszGetUserMessage();
  timeval stDelai{5, 0};
  EXPECT_EQ(clHaut.WaitReadable(&stDelai), nEcoute);  // first in set order
  const int nServeur = accept(nHaut, nullptr, nullptr);
  ASSERT_GE(nServeur, 0);
  ASSERT_EQ(send(nServeur, "x", 1, 0), 1);
  char c = 0;
  timeval stLecture{5, 0};
  CEnsembleSockets clClient;
  clClient.xAjoute(kFAMILLE_IPV4, nClient);
  ASSERT_EQ(clClient.WaitReadable(&stLecture), nClient);
  EXPECT_EQ(recv(nClient, &c, 1, 0), 1);
  EXPECT_EQ(c, 'x');

  close(nServeur);
  clClient.Close();
  close(nHaut);
  // Closes nEcoute, which clHaut also lists; the other member of clHaut, nHaut, has just been
  // closed by hand.
  clEnsemble.Close();
  for (int n : tabBouche) close(n);
  setrlimit(RLIMIT_NOFILE, &stAvant);
}

TEST_F(Sockets, WaitReadableOnEmptyOrQuietSets) {
  CEnsembleSockets clVide;
  const auto t = Horloge::now();
  // With no delay given, a wait on nothing could go on for ever; an empty set has to return -1 at
  // once instead.
  EXPECT_EQ(clVide.WaitReadable(nullptr), -1);
  EXPECT_LT(nMsDepuis(t), 100);

  CEnsembleSockets clEnsemble;
  CXError clErreur(&gstMyModuleInfoTest);
  ASSERT_TRUE(bSocketListenTCP(0, 0, &clEnsemble, &clErreur, L"127.0.0.1", 4));
  timeval stDelai{0, 50000};
  const auto t2 = Horloge::now();
  EXPECT_EQ(clEnsemble.WaitReadable(&stDelai), -1);
  // 50000 microseconds are 50 ms, less one for the fraction that nMsDepuis drops.
  EXPECT_GE(nMsDepuis(t2), 49);
  clEnsemble.Close();
}

TEST_F(Sockets, ListenFailureClosesTheWholeSet) {
  CEnsembleSockets clEnsemble;
  CXError clErreur(&gstMyModuleInfoTest);
  ASSERT_TRUE(bSocketListenTCP(0, 0, &clEnsemble, &clErreur, L"127.0.0.1", 4));
  const int nPremier = clEnsemble.stGetAt(0).nSocket;
  const unsigned short nPort = nPortLocal(nPremier);
  // A second listener on the same port cannot bind: the set is emptied,
  // the first socket with it.
  EXPECT_FALSE(bSocketListenTCP(nPort, 0, &clEnsemble, &clErreur, L"127.0.0.1", 4));
  EXPECT_EQ(clEnsemble.nGetNbSockets(), 0);
  // Asks the kernel about the old number: -1 shows that the first socket was really closed and not
  // just dropped from the set.
  EXPECT_EQ(fcntl(nPremier, F_GETFD), -1);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  ASSERT_EQ(clErreur.nNumErrorId(), 1u);
  EXPECT_EQ(clErreur.nGetErrorId(0), kMSG_ECOUTE_IMPOSSIBLE);
  EXPECT_EQ(clErreur.dwGetSystemErrorCode(), static_cast<unsigned int>(EADDRINUSE));
  // The debug text names the system call that failed, while the user text carries the port.
  EXPECT_STREQ(clErreur.pszGetDebugMessage(), L"bind");
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(std::to_wstring(nPort)), std::wstring::npos);
}

TEST_F(Sockets, UdpBindingKeepsGoingAndSetsBroadcast) {
  CEnsembleSockets clEnsemble;
  CXError clErreur(&gstMyModuleInfoTest);
  ASSERT_TRUE(bSocketBindUDP(0, ECOUTE_BROADCAST | ECOUTE_IPV4_SEUL, &clEnsemble, &clErreur, L"127.0.0.1"));
  ASSERT_EQ(clEnsemble.nGetNbSockets(), 1);
  const int n = clEnsemble.stGetAt(0).nSocket;
  int nValeur = 0;
  socklen_t nTaille = sizeof(nValeur);
  ASSERT_EQ(getsockopt(n, SOL_SOCKET, SO_BROADCAST, &nValeur, &nTaille), 0);
  EXPECT_NE(nValeur, 0);
  int nType = 0;
  // getsockopt writes the length back through this pointer, so it is set again before the next
  // call.
  nTaille = sizeof(nType);
  getsockopt(n, SOL_SOCKET, SO_TYPE, &nType, &nTaille);
  EXPECT_EQ(nType, SOCK_DGRAM);
  // The same port again: that bind fails, the error is filled, the set
  // keeps what it held.
  EXPECT_TRUE(bSocketBindUDP(nPortLocal(n), 0, &clEnsemble, &clErreur, L"127.0.0.1"));
  EXPECT_EQ(clEnsemble.nGetNbSockets(), 1);
  ASSERT_EQ(clErreur.nNumErrorId(), 1u);
  EXPECT_EQ(clErreur.nGetErrorId(0), kMSG_ECOUTE_IMPOSSIBLE);
  EXPECT_STREQ(clErreur.pszGetDebugMessage(), L"bind");
  clEnsemble.Close();
}

TEST_F(Sockets, OptionsOnSocketsAndSets) {
  CEnsembleSockets clEnsemble;
  CXError clErreur(&gstMyModuleInfoTest);
  ASSERT_TRUE(bSocketListenTCP(0, ECOUTE_REUSEADDR, &clEnsemble, &clErreur, L"127.0.0.1", 4));
  const int n = clEnsemble.stGetAt(0).nSocket;
  // Reads one integer option of the listener straight from the kernel, so the checks do not rely
  // on the library's own return values. An option that is on is compared with 0 rather than with
  // 1, since any non-zero value means on.
  const auto nLit = [&](int nNiveau, int nOption) {
    int v = -1;
    socklen_t t = sizeof(v);
    getsockopt(n, nNiveau, nOption, &v, &t);
    return v;
  };
  EXPECT_NE(nLit(SOL_SOCKET, SO_REUSEADDR), 0);
  EXPECT_EQ(SocketSetKeepAlive(n, true), 0);
  EXPECT_NE(nLit(SOL_SOCKET, SO_KEEPALIVE), 0);
  EXPECT_EQ(SocketSetKeepAlive(n, false), 0);
  EXPECT_EQ(nLit(SOL_SOCKET, SO_KEEPALIVE), 0);
  EXPECT_EQ(SocketSetNoDelay(n, true), 0);
  EXPECT_NE(nLit(IPPROTO_TCP, TCP_NODELAY), 0);
  EXPECT_EQ(SocketSetNoDelay(-1, true), -1);
  const int nUn = 1;
  EXPECT_TRUE(clEnsemble.bSetsockopt(SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&nUn), sizeof(nUn)));
  EXPECT_NE(nLit(SOL_SOCKET, SO_KEEPALIVE), 0);
  // One descriptor that cannot take the option makes the whole call false, even though the set
  // also holds a working socket.
  clEnsemble.xAjoute(kFAMILLE_IPV4, -1);
  EXPECT_FALSE(clEnsemble.bSetsockopt(SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&nUn), sizeof(nUn)));
  clEnsemble.Shutdown(SHUT_RDWR);
  clEnsemble.Close();
}

TEST_F(Sockets, NumericAddressesOfHosts) {
  const bool bV6 = bIPv6Disponible();
  struct Cas {
    const char* pszHote;
    unsigned short nPort;
    int nFlags;
    bool bOk;
    const char* pszAttendu;
    bool bIPv6;
  };
  // Port 0 leaves the port out of the text, yet an IPv6 address keeps its brackets and gives
  // [::1]. The flags can also rule out the only family an address has, and the conversion then
  // fails.
  const Cas cas[] = {
      {"127.0.0.1", 0, 0, true, "127.0.0.1", false},
      {"127.0.0.1", 80, 0, true, "127.0.0.1:80", false},
      {"127.0.0.1", 0, CONNEXION_SANS_IPV4, false, "", false},
      {"::1", 0, 0, true, "[::1]", true},
      {"::1", 8080, CONNEXION_ALEATOIRE, true, "[::1]:8080", true},
      {"::1", 0, CONNEXION_IPV4_SEUL, false, "", true},
  };
  // Copied into a vector so that the localhost row can be added at run time, when the resolver
  // leads that name to 127.0.0.1.
  std::vector<Cas> tabCas(std::begin(cas), std::end(cas));
  // A name is looked up only where this machine's resolver knows it.
  bool bLocalhostIPv4 = false;
  sCanoniqueDuResolveur("localhost", "127.0.0.1", &bLocalhostIPv4);
  if (bLocalhostIPv4) tabCas.push_back({"localhost", 4900, CONNEXION_IPV4_SEUL, true, "127.0.0.1:4900", false});
  for (const Cas& c : tabCas) {
    if (c.bIPv6 && !bV6) continue;
    SCOPED_TRACE(c.pszHote);
    char sz[kTAILLE_IP_PORT] = "x";
    EXPECT_EQ(bConvertNameToIP(c.pszHote, c.nPort, sz, c.nFlags), c.bOk);
    if (c.bOk) {
      EXPECT_STREQ(sz, c.pszAttendu);
    }
    wchar_t szLarge[kTAILLE_IP_PORT] = L"x";
    const std::wstring sHote(c.pszHote, c.pszHote + std::strlen(c.pszHote));
    EXPECT_EQ(bConvertNameToIP(sHote.c_str(), c.nPort, szLarge, c.nFlags), c.bOk);
    if (c.bOk) {
      EXPECT_EQ(std::wstring(szLarge), std::wstring(c.pszAttendu, c.pszAttendu + std::strlen(c.pszAttendu)));
    }
  }
}

TEST_F(Sockets, EntriesAsNumericText) {
  addrinfo* pst4 = pstGetAddrInfoTCP(L"127.0.0.1", 8080);
  ASSERT_NE(pst4, nullptr);
  wchar_t sz[kTAILLE_IP_PORT];
  EXPECT_TRUE(bConvertToIP(sz, pst4, true));
  EXPECT_STREQ(sz, L"127.0.0.1:8080");
  EXPECT_TRUE(bConvertToIP(sz, pst4, false));
  EXPECT_STREQ(sz, L"127.0.0.1");
  EXPECT_EQ(pstGetFirstIPCompatible(pst4), pst4);
  freeaddrinfo(pst4);
  EXPECT_FALSE(bConvertToIP(sz, nullptr, true));

  addrinfo* pstUDP = pstGetAddrInfoUDP(L"::1", 53);
  ASSERT_NE(pstUDP, nullptr);
  EXPECT_EQ(pstUDP->ai_socktype, SOCK_DGRAM);
  EXPECT_TRUE(bConvertToIP(sz, pstUDP, true));
  EXPECT_STREQ(sz, L"[::1]:53");
  // Without the port the brackets go too and ::1 comes out bare, unlike bConvertNameToIP, which
  // gives [::1] for port 0.
  EXPECT_TRUE(bConvertToIP(sz, pstUDP, false));
  EXPECT_STREQ(sz, L"::1");
  freeaddrinfo(pstUDP);

  addrinfo* pst = pstGetAddrInfo(L"127.0.0.1");
  ASSERT_NE(pst, nullptr);
  char szIP[kTAILLE_IP_PORT];
  EXPECT_TRUE(__bConvertNameToIP(szIP, pst, AF_INET));
  EXPECT_STREQ(szIP, "127.0.0.1");
  EXPECT_FALSE(__bConvertNameToIP(szIP, pst, AF_INET6));
  freeaddrinfo(pst);
}

TEST_F(Sockets, NamesOfAddressesAndHosts) {
  wchar_t sz[kTAILLE_NOM_HOTE];
  // Not numeric: already a name.
  EXPECT_TRUE(bConvertIPToName(L"some-name", sz));
  EXPECT_STREQ(sz, L"some-name");
  // The resolver's name for 127.0.0.1; without one, false and the numeric form.
  const std::string sNom = sNomDuResolveur("127.0.0.1");
  // The return value tells whether a name was found; the output is filled either way, so a caller
  // that ignores the result still has the digits to show.
  EXPECT_EQ(bConvertIPToName(L"127.0.0.1", sz), !sNom.empty());
  const std::string sAttendu = sNom.empty() ? "127.0.0.1" : sNom;
  EXPECT_EQ(std::wstring(sz), std::wstring(sAttendu.begin(), sAttendu.end()));
  // The canonical name of a name the resolver knows; else false and the name.
  bool bVersIPv4 = false;
  const std::string sCanonique = sCanoniqueDuResolveur("localhost", "127.0.0.1", &bVersIPv4);
  EXPECT_EQ(bFQDN(L"localhost", sz), !sCanonique.empty());
  const std::string sFQDN = sCanonique.empty() ? "localhost" : sCanonique;
  EXPECT_EQ(std::wstring(sz), std::wstring(sFQDN.begin(), sFQDN.end()));

  char szLocal[kTAILLE_NOM_HOTE];
  ASSERT_TRUE(bGetNomLocal(szLocal));
  char szAttendu[kTAILLE_NOM_HOTE] = {};
  // One byte less than the zeroed buffer: gethostname need not terminate a name that it cuts, so
  // the last zero has to stay out of its reach.
  gethostname(szAttendu, sizeof(szAttendu) - 1);
  EXPECT_STREQ(szLocal, szAttendu);
  wchar_t szLocalLarge[kTAILLE_NOM_HOTE];
  ASSERT_TRUE(bGetNomLocal(szLocalLarge));
  EXPECT_EQ(std::wstring(szLocalLarge), std::wstring(szAttendu, szAttendu + std::strlen(szAttendu)));
}

TEST_F(Sockets, PeerOfASocketThatIsNotConnected) {
  const int n = socket(AF_INET, SOCK_STREAM, 0);
  // The outputs start with values that a failure has to replace: the texts become empty and the
  // port 0, so a caller does not read what was there before.
  char sz[kTAILLE_IP_PORT] = "x";
  EXPECT_FALSE(bGetPeerIpWithPortFromSocket(n, sz));
  EXPECT_STREQ(sz, "");
  char szNom[kTAILLE_NOM_HOTE] = "x";
  char szAdresse[kTAILLE_IP] = "x";
  unsigned short nPort = 9;
  EXPECT_FALSE(bGetPeerInfoFromSocket(n, szNom, szAdresse, &nPort));
  EXPECT_STREQ(szNom, "");
  EXPECT_STREQ(szAdresse, "");
  EXPECT_EQ(nPort, 0);
  close(n);
  wchar_t szLarge[kTAILLE_IP_PORT] = L"x";
  EXPECT_FALSE(bGetPeerIpWithPortFromSocket(-1, szLarge));
  EXPECT_STREQ(szLarge, L"");
}

// A list of n entries made here, the family of entry i given by the table.
struct CListe {
  // Links the entries by their addresses inside tab, which gets its full size in the initialiser.
  // Growing or copying tab afterwards would leave ai_next pointing at the earlier storage. The
  // vector owns the entries, so such a list must not be given to freeaddrinfo.
  explicit CListe(std::vector<int> tabFamilles) : tab(tabFamilles.size()) {
    for (std::size_t i = 0; i < tab.size(); ++i) {
      tab[i].ai_family = tabFamilles[i];
      tab[i].ai_next = i + 1 < tab.size() ? &tab[i + 1] : nullptr;
    }
  }
  addrinfo* pstTete() { return tab.empty() ? nullptr : &tab[0]; }
  std::vector<addrinfo> tab;
};

std::vector<addrinfo*> tabDe(addrinfo* p) {
  std::vector<addrinfo*> tab;
  for (; p != nullptr; p = p->ai_next) tab.push_back(p);
  return tab;
}

TEST_F(Sockets, FirstCompatibleEntry) {
  // IPv4 wins wherever it stands: entry 2 is chosen although entry 0 is IPv6. Without an IPv4
  // entry the IPv6 one is taken, and AF_UNIX is passed over in both cases.
  CListe cl({AF_INET6, AF_UNIX, AF_INET, AF_INET6});
  EXPECT_EQ(pstGetFirstIPCompatible(cl.pstTete()), &cl.tab[2]);
  CListe cl6({AF_UNIX, AF_INET6});
  EXPECT_EQ(pstGetFirstIPCompatible(cl6.pstTete()), &cl6.tab[1]);
  CListe clAucune({AF_UNIX});
  EXPECT_EQ(pstGetFirstIPCompatible(clAucune.pstTete()), nullptr);
  EXPECT_EQ(pstGetFirstIPCompatible(nullptr), nullptr);
}

TEST_F(Sockets, RemoveAndRandomOrder) {
  CListe cl({AF_INET, AF_INET, AF_INET, AF_INET, AF_INET});
  addrinfo* pstTete = cl.pstTete();
  // The entry comes back detached, with a null ai_next, and the head pointer moves when entry 0
  // goes. After the two removals 1, 3 and 4 are left, so index 3 is already past the end.
  EXPECT_EQ(__pstRemove(&pstTete, 2), &cl.tab[2]);
  EXPECT_EQ(cl.tab[2].ai_next, nullptr);
  EXPECT_EQ(tabDe(pstTete), (std::vector<addrinfo*>{&cl.tab[0], &cl.tab[1], &cl.tab[3], &cl.tab[4]}));
  EXPECT_EQ(__pstRemove(&pstTete, 0), &cl.tab[0]);
  EXPECT_EQ(pstTete, &cl.tab[1]);
  EXPECT_EQ(__pstRemove(&pstTete, 3), nullptr);  // beyond the end
  EXPECT_EQ(__pstRemove(&pstTete, -1), nullptr);

  // Random order: with r entries left, index rand() / 2147483647 * (r - 1)
  // goes to the front.
  CListe cl2({AF_INET, AF_INET, AF_INET, AF_INET, AF_INET, AF_INET});
  std::srand(12345);
  std::vector<addrinfo*> tabReste = tabDe(cl2.pstTete());
  std::vector<addrinfo*> tabAttendu;
  while (!tabReste.empty()) {
    const int r = static_cast<int>(tabReste.size());
    // 2147483647 is the largest value of rand() with glibc, so the quotient runs from 0 to 1. With
    // r = 6 and rand() = 1073741823 the product is just under 2.5 and index 2 is picked. Each
    // later pick goes in front of the earlier ones, so the last entry left becomes the head.
    const int i = static_cast<int>(static_cast<double>(std::rand()) / 2147483647.0 * (r - 1));
    tabAttendu.insert(tabAttendu.begin(), tabReste[static_cast<std::size_t>(i)]);
    tabReste.erase(tabReste.begin() + i);
  }
  // The same seed again, so that __Randomize draws the numbers that the model drew; another call
  // to rand() in between would shift them. The model moved copies of the pointers, which left the
  // links of cl2 as they were.
  std::srand(12345);
  addrinfo* pstListe = cl2.pstTete();
  addrinfo* pstNouvelle = __Randomize(&pstListe);
  // The new head is both returned and written back through the argument.
  EXPECT_EQ(pstNouvelle, pstListe);
  EXPECT_EQ(tabDe(pstListe), tabAttendu);
  // Six different addresses among six places: no entry was lost or taken twice.
  EXPECT_EQ(std::set<addrinfo*>(tabAttendu.begin(), tabAttendu.end()).size(), 6u);

  addrinfo* pstVide = nullptr;
  EXPECT_EQ(__Randomize(&pstVide), nullptr);
}

TEST_F(Sockets, FamiliesAreStoredWithTheirOwnNumbers) {
  EXPECT_EQ(nFamilleSysteme(kFAMILLE_IPV4), AF_INET);
  EXPECT_EQ(nFamilleSysteme(kFAMILLE_IPV6), AF_INET6);
  // On Linux AF_INET6 itself is 10, so a system number passed where a stored one is expected gives
  // AF_UNSPEC. The stored number for IPv6 is 30, and AF_UNIX, which has none, is stored as 0.
  EXPECT_EQ(nFamilleSysteme(10), AF_UNSPEC);
  EXPECT_EQ(nFamilleStockee(AF_INET), 2);
  EXPECT_EQ(nFamilleStockee(AF_INET6), 30);
  EXPECT_EQ(nFamilleStockee(AF_UNIX), 0);
}

}  // namespace
}  // namespace vj
