/*
 * Resolves hosts into address lists, opens listening, bound and connected sockets from their
 * entries, and turns addresses back into text. Wide texts are converted to Windows-1252 for the
 * system calls and back for the results. Listening and binding put the sockets they make into the
 * caller's set; connecting tries the entries one after another, each on a non-blocking socket
 * whose outcome is awaited with ppoll. Connection and binding failures are described in the
 * caller's CXError when one is given, and errno is put back after the cleanup that could change
 * it.
 */
#include "util/platform/Sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// ---- text between the resolver and the library ----

std::string __sVersCP1252(const wchar_t* psz) {
  // One byte comes out for each wide character. Null gives an empty string, so callers for which a
  // null host differs from an empty one test the pointer themselves and pass null on.
  std::string s;
  if (psz == nullptr) return s;
  for (; *psz != L'\0'; ++psz) s.push_back(STR_ToCP1252(*psz, '?', nullptr));
  return s;
}

std::wstring __sDepuisCP1252(const char* psz) {
  std::wstring s;
  if (psz == nullptr) return s;
  for (; *psz != '\0'; ++psz) s.push_back(STR_FromCP1252(*psz));
  return s;
}

// Copies at most nCapacite - 1 characters and a terminator.
template <typename C>
void __Copie(C* pszOut, const std::basic_string<C>& s, std::size_t nCapacite) {
  // nCapacite must be at least 1, because the subtraction is unsigned. It counts characters, not
  // bytes, hence the sizeof in the copy below.
  const std::size_t n = s.size() < nCapacite - 1 ? s.size() : nCapacite - 1;
  std::memcpy(pszOut, s.data(), n * sizeof(C));
  pszOut[n] = C{};
}

std::string __sPort(unsigned short nPort) { return std::to_string(nPort); }

// ---- errors ----

void __PrepareErreur(CXError* pclError) {
  // Clears what the error held before, so a CXError used for several trials describes the last one
  // that failed, not a pile of them.
  const _stMyModuleInfo* pstModule = CModuleCourant::pstGetModuleInfo();
  pclError->RAZ();
  pclError->SetErrorLevel(CXError::ERRORLEVEL_2);
  pclError->InitModInfo(pstModule, true);
}

void __ErreurSysteme(CXError* pclError, int nErrno) {
  // errno is set again just before the system error is recorded, since the calls made to prepare
  // the error may have changed it.
  errno = nErrno;
  pclError->SetSystemErrorParam(static_cast<unsigned int>(nErrno));
}

// A connection error: message 25622 or 25623 with the host and port texts.
void __ErreurConnexion(CXError* pclError, unsigned int nMessage, const char* pszHote, const char* pszPort,
                       int nErrno) {
  // Without an error object nothing is done and errno keeps the value it had.
  if (pclError == nullptr) return;
  __PrepareErreur(pclError);
  const std::wstring sHote = __sDepuisCP1252(pszHote);
  const std::wstring sPort = __sDepuisCP1252(pszPort);
  pclError->AddUserMessage(CModuleCourant::pstGetModuleInfo(), nMessage, sHote.c_str(), sPort.c_str());
  __ErreurSysteme(pclError, nErrno);
  // Set once more at the end, so that the caller finds the cause of the failure in errno whatever
  // the calls above did to it.
  errno = nErrno;
}

// A listening or binding error: message 25627 with the port, and a debug text.
void __ErreurEcoute(CXError* pclError, unsigned short nPort, const wchar_t* pszEtape, int nErrno) {
  if (pclError == nullptr) return;
  __PrepareErreur(pclError);
  pclError->AddUserMessage(CModuleCourant::pstGetModuleInfo(), kMSG_ECOUTE_IMPOSSIBLE,
                           static_cast<unsigned int>(nPort));
  __ErreurSysteme(pclError, nErrno);
  pclError->AddDebugMessageNoFormat(pszEtape);
  errno = nErrno;
}

// ---- resolution ----

addrinfo* __pstResous(const char* pszHote, const char* pszService, const addrinfo* pstIndices) {
  // The resolver's own error code is dropped: callers see only a list, which they must free with
  // freeaddrinfo, or null.
  addrinfo* pst = nullptr;
  if (getaddrinfo(pszHote, pszService, pstIndices, &pst) != 0) return nullptr;
  return pst;
}

addrinfo* __pstResousPort(const wchar_t* pszHote, unsigned short nPort, int nType, int nProtocole) {
  addrinfo stIndices{};
  // Both families are asked for; the choice between IPv4 and IPv6 is made later, when the list is
  // walked.
  stIndices.ai_family = AF_UNSPEC;
  stIndices.ai_socktype = nType;
  stIndices.ai_protocol = nProtocole;
  const std::string sHote = __sVersCP1252(pszHote);
  // A null host must reach getaddrinfo as null, where it means no host name, and not as an empty
  // string. The port goes as decimal text, so no service name is looked up.
  return __pstResous(pszHote != nullptr ? sHote.c_str() : nullptr, __sPort(nPort).c_str(), &stIndices);
}

// The index that random order takes out of r remaining entries.
int __nIndiceAleatoire(int r) {
  // Scales the draw to 0 through r - 1 and drops the fraction: with r = 5, a draw of 1073741824 is
  // about half of the range and gives 2. With r = 1 the result is 0. Both callers still check the
  // bounds before they use it.
  return static_cast<int>(static_cast<double>(std::rand()) / 2147483647.0 * static_cast<double>(r - 1));
}

int __nLongueur(const addrinfo* pst) {
  int n = 0;
  for (; pst != nullptr; pst = pst->ai_next) ++n;
  return n;
}

// The order in which a connection tries the entries of a list it must not
// change: the list's own, or the random order of __Randomize.
std::vector<addrinfo*> __tabOrdre(addrinfo* pstListe, bool bAleatoire) {
  // Holds pointers into the caller's list, not copies, so the order is usable only while that list
  // lives.
  std::vector<addrinfo*> tabReste;
  for (addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) tabReste.push_back(pst);
  if (!bAleatoire) return tabReste;
  std::vector<addrinfo*> tab;
  // Draws and places entries just as __Randomize does, so the same draws give the same order. For
  // A, B, C and the indices 1, 1, 0: B is taken, then C goes before it, then A, which gives A, C,
  // B.
  while (!tabReste.empty()) {
    const int r = static_cast<int>(tabReste.size());
    int i = __nIndiceAleatoire(r);
    if (i < 0 || i >= r) i = r - 1;
    // Taken out and put at the front of the new order.
    tab.insert(tab.begin(), tabReste[static_cast<std::size_t>(i)]);
    tabReste.erase(tabReste.begin() + i);
  }
  return tab;
}

// The numeric host and port of an address; false when they cannot be had.
bool __bNumerique(const sockaddr* pstAdresse, socklen_t nTaille, std::string& sHote, std::string* psPort) {
  char szHote[NI_MAXHOST];
  char szPort[NI_MAXSERV];
  // NI_NUMERICHOST and NI_NUMERICSERV keep this from asking a name server, so it does not wait on
  // the network. A null psPort leaves the port out.
  if (getnameinfo(pstAdresse, nTaille, szHote, sizeof(szHote), psPort != nullptr ? szPort : nullptr,
                  psPort != nullptr ? sizeof(szPort) : 0, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return false;
  }
  sHote = szHote;
  if (psPort != nullptr) *psPort = szPort;
  return true;
}

std::string __sAvecPort(const std::string& sHote, const std::string& sPort, bool bIPv6) {
  return bIPv6 ? "[" + sHote + "]:" + sPort : sHote + ":" + sPort;
}

int __nActive(int nSocket, int nNiveau, int nOption, bool bOn) {
  const int n = bOn ? 1 : 0;
  // Returns what setsockopt returns: 0 when the option was set, -1 with errno otherwise.
  return setsockopt(nSocket, nNiveau, nOption, &n, sizeof(n));
}

// A socket for an entry, with the options of the listening and binding
// flags; -1 when none can be made.
int __nSocketLocal(const addrinfo& stEntree, int nFlags, bool bUDP) {
  const int nSocket = socket(stEntree.ai_family, stEntree.ai_socktype, stEntree.ai_protocol);
  if (nSocket < 0) return -1;
  // Keeps an IPv6 socket to IPv6 traffic. Otherwise one bound to the wildcard address could also
  // claim the IPv4 side of the port, and binding the IPv4 entry of the same list would fail.
  if (stEntree.ai_family == AF_INET6) __nActive(nSocket, IPPROTO_IPV6, IPV6_V6ONLY, true);
  // SO_REUSEADDR has to be set before bind to have an effect on it, which is why the options are
  // set here, before the socket is handed back.
  if ((nFlags & ECOUTE_REUSEADDR) != 0) __nActive(nSocket, SOL_SOCKET, SO_REUSEADDR, true);
  if (bUDP && (nFlags & ECOUTE_BROADCAST) != 0) __nActive(nSocket, SOL_SOCKET, SO_BROADCAST, true);
  return nSocket;
}

// Common road of TCP listening and UDP binding: resolves the local address, makes one socket for
// each IPv4 or IPv6 entry it can, and adds it to the set. SOCKET_ABSENTE skips an entry, while
// SOCKET_ECHEC closes the whole set and gives up. nBacklog matters only for TCP.
bool __bEnsemble(bool bUDP, unsigned short nPort, int nFlags, CEnsembleSockets* pclEnsemble, CXError* pclError,
                 const wchar_t* pszHote, int nBacklog) {
  if (pclEnsemble == nullptr) return false;
  addrinfo stIndices{};
  // With AI_PASSIVE a null host stands for the wildcard addresses, so the sockets accept traffic
  // on any local interface. AI_NUMERICHOST is added only then, as there is no name to look up.
  stIndices.ai_flags = AI_PASSIVE | (pszHote == nullptr ? AI_NUMERICHOST : 0);
  // When both restricting flags are given, IPv4 wins because it is tested first.
  stIndices.ai_family = (nFlags & ECOUTE_IPV4_SEUL) != 0   ? AF_INET
                        : (nFlags & ECOUTE_IPV6_SEUL) != 0 ? AF_INET6
                                                           : AF_UNSPEC;
  stIndices.ai_socktype = bUDP ? SOCK_DGRAM : SOCK_STREAM;
  stIndices.ai_protocol = bUDP ? IPPROTO_UDP : IPPROTO_TCP;
  const std::string sHote = __sVersCP1252(pszHote);
  addrinfo* pstListe = __pstResous(pszHote != nullptr ? sHote.c_str() : nullptr, __sPort(nPort).c_str(), &stIndices);
  if (pstListe == nullptr) return false;

  const int nBacklogEffectif = nBacklog > kBACKLOG_MAX ? kBACKLOG_MAX : nBacklog;
  for (const addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    if (pst->ai_family != AF_INET && pst->ai_family != AF_INET6) continue;
    int nSocket = -1;
    const int nResultat = bUDP ? eSocketBindStreamUDP(*pst, nPort, nFlags, pclError, nSocket)
                               : eSocketListenStream(*pst, nPort, nFlags, pclError, nBacklogEffectif, nSocket);
    // Only the TCP side returns this, when bind or listen fails. Sockets made from earlier entries
    // are given up too, so the caller does not end up listening on part of the addresses.
    if (nResultat == SOCKET_ECHEC) {
      pclEnsemble->Close();
      freeaddrinfo(pstListe);
      return false;
    }
    if (nResultat != SOCKET_CREEE) continue;
    // Adding may need memory. If it runs out, the new socket is not yet in the set and is closed
    // by hand; the set and the list are then released as on the other failure.
    try {
      pclEnsemble->xAjoute(nFamilleStockee(pst->ai_family), nSocket);
    } catch (const std::bad_alloc&) {
      close(nSocket);
      pclEnsemble->Close();
      freeaddrinfo(pstListe);
      if (pclError != nullptr) pclError->SetErrorNoMemory();
      return false;
    }
  }
  freeaddrinfo(pstListe);
  // Skipped entries are no failure in themselves: one socket in the set is enough for success.
  return pclEnsemble->nGetNbSockets() > 0;
}


}  // namespace

// ---- resolution --------------------------------------------------------------------

addrinfo* pstGetAddrInfo(const wchar_t* pszHote) {
  const std::string sHote = __sVersCP1252(pszHote);
  // Without hints the resolver may return the same address several times, once for each socket
  // type.
  return __pstResous(pszHote != nullptr ? sHote.c_str() : nullptr, nullptr, nullptr);
}

addrinfo* pstGetAddrInfoTCP(const wchar_t* pszHote, unsigned short nPort) {
  return __pstResousPort(pszHote, nPort, SOCK_STREAM, IPPROTO_TCP);
}

addrinfo* pstGetAddrInfoUDP(const wchar_t* pszHote, unsigned short nPort) {
  return __pstResousPort(pszHote, nPort, SOCK_DGRAM, IPPROTO_UDP);
}

// An IPv4 entry wins wherever it stands in the list; IPv6 is taken only when there is none. The
// result points into the list and must not be freed on its own.
addrinfo* pstGetFirstIPCompatible(addrinfo* pstListe) {
  for (addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    if (pst->ai_family == AF_INET) return pst;
  }
  for (addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    if (pst->ai_family == AF_INET6) return pst;
  }
  return nullptr;
}

addrinfo* __pstRemove(addrinfo** ppstListe, int nIndice) {
  if (ppstListe == nullptr || nIndice < 0) return nullptr;
  // Walks the links rather than the entries, so taking out the first entry needs no special case:
  // the link changed is then *ppstListe itself.
  addrinfo** ppst = ppstListe;
  for (int i = 0; i < nIndice && *ppst != nullptr; ++i) ppst = &(*ppst)->ai_next;
  addrinfo* pst = *ppst;
  if (pst == nullptr) return nullptr;
  *ppst = pst->ai_next;
  // Cut off from its old neighbours, so that the entry stands alone. It is the caller's to link in
  // again or to free.
  pst->ai_next = nullptr;
  return pst;
}

// Reorders the list in place by moving entries, each drawn one going to the front of a new list.
// The first entry usually changes, so the list must afterwards be used and freed through
// *ppstListe and not through an older pointer.
addrinfo* __Randomize(addrinfo** ppstListe) {
  if (ppstListe == nullptr) return nullptr;
  addrinfo* pstNouvelle = nullptr;
  for (int r = __nLongueur(*ppstListe); r > 0; --r) {
    int i = __nIndiceAleatoire(r);
    // With the index kept in range, __pstRemove finds an entry and its result can be used without
    // a null test.
    if (i < 0 || i >= r) i = r - 1;
    addrinfo* pst = __pstRemove(ppstListe, i);
    pst->ai_next = pstNouvelle;
    pstNouvelle = pst;
  }
  *ppstListe = pstNouvelle;
  return pstNouvelle;
}

// ---- listening and binding ---------------------------------------------------------

int eSocketListenStream(const addrinfo& stEntree, unsigned short nPort, int nFlags, CXError* pclError,
                        int nBacklog, int& nSocket) {
  const int n = __nSocketLocal(stEntree, nFlags, false);
  if (n < 0) return SOCKET_ABSENTE;
  const wchar_t* pszEtape = nullptr;
  if (bind(n, stEntree.ai_addr, stEntree.ai_addrlen) != 0) {
    pszEtape = L"bind";
  } else if (listen(n, nBacklog) != 0) {
    pszEtape = L"listen";
  }
  if (pszEtape != nullptr) {
    // Kept aside because filling the error and closing the socket can both change errno.
    const int nErrno = errno;
    __ErreurEcoute(pclError, nPort, pszEtape, nErrno);
    close(n);
    errno = nErrno;
    return SOCKET_ECHEC;
  }
  nSocket = n;
  return SOCKET_CREEE;
}

int eSocketBindStreamUDP(const addrinfo& stEntree, unsigned short nPort, int nFlags, CXError* pclError,
                         int& nSocket) {
  const int n = __nSocketLocal(stEntree, nFlags, true);
  if (n < 0) return SOCKET_ABSENTE;
  if (bind(n, stEntree.ai_addr, stEntree.ai_addrlen) != 0) {
    const int nErrno = errno;
    __ErreurEcoute(pclError, nPort, L"bind", nErrno);
    close(n);
    errno = nErrno;
    // Unlike the TCP side, a failed bind only skips this entry: pclError is filled, but the
    // remaining addresses are still tried.
    return SOCKET_ABSENTE;
  }
  nSocket = n;
  return SOCKET_CREEE;
}

bool bSocketListenTCP(unsigned short nPort, int nFlags, CEnsembleSockets* pclEnsemble, CXError* pclError,
                      const wchar_t* pszHote, int nBacklog) {
  return __bEnsemble(false, nPort, nFlags, pclEnsemble, pclError, pszHote, nBacklog);
}

bool bSocketBindUDP(unsigned short nPort, int nFlags, CEnsembleSockets* pclEnsemble, CXError* pclError,
                    const wchar_t* pszHote) {
  // The backlog of 0 goes unused, as a UDP socket does not listen.
  return __bEnsemble(true, nPort, nFlags, pclEnsemble, pclError, pszHote, 0);
}

// ---- connecting --------------------------------------------------------------------

bool __bWaitConnected(const char* pszHote, const char* pszPort, int nSocket, timeval* pstTimeout, CXError* pclError) {
  // poll, not select: a descriptor set of select cannot hold numbers from
  // 1024 up.
  timespec stDelai{};
  // A null pstTimeout waits without limit. Negative parts count as 0, and microseconds of a
  // million or more carry into the seconds: 1500000 becomes 1 s and 500000000 ns.
  if (pstTimeout != nullptr) {
    const long nSec = pstTimeout->tv_sec < 0 ? 0 : pstTimeout->tv_sec;
    const long nUsec = pstTimeout->tv_usec < 0 ? 0 : pstTimeout->tv_usec;
    stDelai.tv_sec = nSec + nUsec / 1000000;
    stDelai.tv_nsec = (nUsec % 1000000) * 1000;
  }
  // A signal cuts the wait short: it goes on for what remains of the delay,
  // measured on the monotonic clock, never for the whole delay again.
  timespec stFin{};
  // The monotonic clock does not jump when the system time is set, so the end of the wait stays
  // right.
  clock_gettime(CLOCK_MONOTONIC, &stFin);
  stFin.tv_sec += stDelai.tv_sec;
  stFin.tv_nsec += stDelai.tv_nsec;
  if (stFin.tv_nsec >= 1000000000L) {
    stFin.tv_sec += 1;
    stFin.tv_nsec -= 1000000000L;
  }
  pollfd st{nSocket, POLLOUT | POLLPRI, 0};
  int nPrets;
  for (;;) {
    st.revents = 0;
    nPrets = ppoll(&st, 1, pstTimeout != nullptr ? &stDelai : nullptr, nullptr);
    if (nPrets >= 0 || errno != EINTR) break;
    // Without a limit there is nothing to count down, and the wait simply starts again.
    if (pstTimeout == nullptr) continue;
    timespec stMaintenant{};
    clock_gettime(CLOCK_MONOTONIC, &stMaintenant);
    stDelai.tv_sec = stFin.tv_sec - stMaintenant.tv_sec;
    stDelai.tv_nsec = stFin.tv_nsec - stMaintenant.tv_nsec;
    // Borrows a second when the nanoseconds go below zero: from 11.9 s to an end at 12.1 s the
    // difference is 1 s and -800000000 ns, which becomes 0 s and 200000000 ns.
    if (stDelai.tv_nsec < 0) {
      stDelai.tv_sec -= 1;
      stDelai.tv_nsec += 1000000000L;
    }
    if (stDelai.tv_sec < 0) stDelai = timespec{};  // past the end: one last look
  }
  if (nPrets < 0) {
    __ErreurConnexion(pclError, kMSG_CONNEXION_IMPOSSIBLE, pszHote, pszPort, errno);
    return false;
  }
  if (nPrets == 0) {
    __ErreurConnexion(pclError, kMSG_CONNEXION_DELAI, pszHote, pszPort, ETIMEDOUT);
    return false;
  }
  if ((st.revents & POLLNVAL) != 0) {
    __ErreurConnexion(pclError, kMSG_CONNEXION_IMPOSSIBLE, pszHote, pszPort, EBADF);
    return false;
  }
  // Being ready does not yet mean being connected: a refused connection also wakes the wait.
  // SO_ERROR holds the real outcome, 0 for success, and reading it clears it.
  int nErreurSocket = 0;
  socklen_t nTaille = sizeof(nErreurSocket);
  if (getsockopt(nSocket, SOL_SOCKET, SO_ERROR, &nErreurSocket, &nTaille) != 0) nErreurSocket = errno;
  if (nErreurSocket != 0) {
    __ErreurConnexion(pclError, kMSG_CONNEXION_DELAI, pszHote, pszPort, nErreurSocket);
    return false;
  }
  // An exceptional condition, or a hang-up without the socket being
  // writable, is no connection.
  return (st.revents & POLLPRI) == 0 && (st.revents & POLLOUT) != 0;
}

// Makes one attempt on one entry and returns the connected socket, or -1 with the socket closed.
// nTimeout is in milliseconds and covers this entry alone.
int __nTryConnect(const char* pszHote, const char* pszPort, addrinfo* pstEntree, unsigned int nTimeout, int nFlags,
                  CXError* pclError) {
  if (pstEntree == nullptr) return -1;
  const int nSocket = socket(pstEntree->ai_family, pstEntree->ai_socktype, pstEntree->ai_protocol);
  if (nSocket < 0) {
    __ErreurConnexion(pclError, kMSG_CONNEXION_IMPOSSIBLE, pszHote, pszPort, errno);
    return -1;
  }
  if ((nFlags & CONNEXION_REUSEADDR) != 0) __nActive(nSocket, SOL_SOCKET, SO_REUSEADDR, true);
  // In non-blocking mode connect returns at once and the wait below sets the limit; a blocking
  // connect would last as long as the system chooses.
  int nNonBloquant = 1;
  ioctl(nSocket, FIONBIO, &nNonBloquant);
  // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the connection also
  // goes on in the background, so both lead to the wait and not to a second connect.
  if (connect(nSocket, pstEntree->ai_addr, pstEntree->ai_addrlen) != 0 && errno != EINPROGRESS && errno != EINTR) {
    const int nErrno = errno;
    __ErreurConnexion(pclError, kMSG_CONNEXION_IMPOSSIBLE, pszHote, pszPort, nErrno);
    close(nSocket);
    errno = nErrno;
    return -1;
  }
  // Splits the milliseconds: 1500 gives 1 s and 500000 us. A timeout of 0 looks once without
  // waiting.
  timeval stDelai{static_cast<time_t>(nTimeout / 1000), static_cast<suseconds_t>((nTimeout % 1000) * 1000)};
  if (!__bWaitConnected(pszHote, pszPort, nSocket, &stDelai, pclError)) {
    const int nErrno = errno;
    close(nSocket);
    errno = nErrno;
    return -1;
  }
  // Without this flag the socket is handed over still non-blocking, and its user must expect
  // EAGAIN from reads and writes.
  if ((nFlags & CONNEXION_BLOQUANTE) != 0) {
    nNonBloquant = 0;
    ioctl(nSocket, FIONBIO, &nNonBloquant);
  }
  return nSocket;
}

// Tries the entries of one family in list order and stops at the first that connects. The timeout
// holds for each entry, so two silent addresses at 5000 ms can take 10 seconds. Success is told by
// the return value: pclError may still describe an entry tried earlier.
int SocketConnectStream(const char* pszHote, const char* pszPort, unsigned int nTimeout, addrinfo* pstListe,
                        int nFamille, int nFlags, CXError* pclError) {
  for (addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    if (pst->ai_family != nFamille) continue;
    const int nSocket = __nTryConnect(pszHote, pszPort, pst, nTimeout, nFlags, pclError);
    if (nSocket >= 0) return nSocket;
  }
  return -1;
}

int SocketConnectTCP(const char* pszHote, unsigned short nPort, addrinfo* pstListe, unsigned int nTimeout,
                     int nFlags, CXError* pclError) {
  if (pstListe == nullptr) return -1;
  const std::string sPort = __sPort(nPort);
  // The caller's list stays as it is: random order is an order of trial.
  const std::vector<addrinfo*> tabOrdre = __tabOrdre(pstListe, (nFlags & CONNEXION_ALEATOIRE) != 0);
  // One pass over the trial order for a single family, so that a shuffled order stays shuffled
  // within each family while the families keep their own turn.
  const auto nEssaie = [&](int nFamille) {
    for (addrinfo* pst : tabOrdre) {
      if (pst->ai_family != nFamille) continue;
      const int nSocket = __nTryConnect(pszHote, sPort.c_str(), pst, nTimeout, nFlags, pclError);
      if (nSocket >= 0) return nSocket;
    }
    return -1;
  };
  int nSocket = -1;
  // All IPv4 entries are tried before the first IPv6 one, whatever order the resolver gave. With
  // both CONNEXION_SANS_IPV4 and CONNEXION_IPV4_SEUL set nothing is tried and the result is -1.
  if ((nFlags & CONNEXION_SANS_IPV4) == 0) nSocket = nEssaie(AF_INET);
  if (nSocket >= 0 || (nFlags & CONNEXION_IPV4_SEUL) != 0) return nSocket;
  return nEssaie(AF_INET6);
}

int SocketConnectTCP(const wchar_t* pszHote, unsigned short nPort, addrinfo* pstListe, unsigned int nTimeout,
                     int nFlags, CXError* pclError) {
  const std::string sHote = __sVersCP1252(pszHote);
  // A null host stays null on the way to the char version, which uses the name only for its error
  // messages, the addresses coming from the list.
  return SocketConnectTCP(pszHote != nullptr ? sHote.c_str() : nullptr, nPort, pstListe, nTimeout, nFlags, pclError);
}

int SocketConnectTCP(const char* pszHote, unsigned short nPort, unsigned int nTimeout, int nFlags, CXError* pclError) {
  addrinfo stIndices{};
  stIndices.ai_family = AF_UNSPEC;
  stIndices.ai_socktype = SOCK_STREAM;
  stIndices.ai_protocol = IPPROTO_TCP;
  const std::string sPort = __sPort(nPort);
  addrinfo* pstListe = __pstResous(pszHote, sPort.c_str(), &stIndices);
  if (pstListe == nullptr) {
    __ErreurConnexion(pclError, kMSG_CONNEXION_IMPOSSIBLE, pszHote, sPort.c_str(), errno);
    return -1;
  }
  const int nSocket = SocketConnectTCP(pszHote, nPort, pstListe, nTimeout, nFlags, pclError);
  // freeaddrinfo may change errno, which still holds the cause when the connection failed.
  const int nErrno = errno;
  freeaddrinfo(pstListe);
  errno = nErrno;
  return nSocket;
}

int SocketConnectTCP(const wchar_t* pszHote, unsigned short nPort, unsigned int nTimeout, int nFlags,
                     CXError* pclError) {
  const std::string sHote = __sVersCP1252(pszHote);
  return SocketConnectTCP(pszHote != nullptr ? sHote.c_str() : nullptr, nPort, nTimeout, nFlags, pclError);
}

// ---- options -----------------------------------------------------------------------

int SocketSetKeepAlive(int nSocket, bool bOn) { return __nActive(nSocket, SOL_SOCKET, SO_KEEPALIVE, bOn); }

// On turns Nagle's algorithm off: small writes leave at once instead of waiting to be joined, at
// the cost of more packets.
int SocketSetNoDelay(int nSocket, bool bOn) { return __nActive(nSocket, IPPROTO_TCP, TCP_NODELAY, bOn); }

// ---- addresses and names -----------------------------------------------------------

bool __bConvertNameToIP(char* pszOut, addrinfo* pstListe, int nFamille) {
  for (addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    if (pst->ai_family != nFamille) continue;
    std::string sHote;
    if (!__bNumerique(pst->ai_addr, pst->ai_addrlen, sHote, nullptr)) return false;
    __Copie(pszOut, nFamille == AF_INET6 ? "[" + sHote + "]" : sHote, kTAILLE_IP_PORT);
    return true;
  }
  return false;
}

// Prefers IPv4 and turns to IPv6 only when IPv4 gave nothing or is excluded. Port 0 means no port
// in the text. For ::1 the result is "[::1]" with port 0 and "[::1]:80" with port 80.
bool bConvertNameToIP(const char* pszHote, unsigned short nPort, char* pszOut, int nFlags) {
  if (pszOut == nullptr) return false;
  addrinfo* pstListe = __pstResous(pszHote, nullptr, nullptr);
  if (pstListe == nullptr) return false;
  // Must come before the search, which takes the first entry of a family. It changes pstListe
  // itself, so the freeing below starts from the new head.
  if ((nFlags & CONNEXION_ALEATOIRE) != 0) __Randomize(&pstListe);
  // The address is built here first, so pszOut keeps its content when the conversion fails.
  char szIP[kTAILLE_IP_PORT];
  bool bOk = false;
  if ((nFlags & CONNEXION_SANS_IPV4) == 0) bOk = __bConvertNameToIP(szIP, pstListe, AF_INET);
  if (!bOk && (nFlags & CONNEXION_IPV4_SEUL) == 0) bOk = __bConvertNameToIP(szIP, pstListe, AF_INET6);
  freeaddrinfo(pstListe);
  if (!bOk) return false;
  std::string s = szIP;
  if (nPort != 0) s += ":" + __sPort(nPort);
  __Copie(pszOut, s, kTAILLE_IP_PORT);
  return true;
}

bool bConvertNameToIP(const wchar_t* pszHote, unsigned short nPort, wchar_t* pszOut, int nFlags) {
  if (pszOut == nullptr) return false;
  const std::string sHote = __sVersCP1252(pszHote);
  char szIP[kTAILLE_IP_PORT];
  if (!bConvertNameToIP(pszHote != nullptr ? sHote.c_str() : nullptr, nPort, szIP, nFlags)) return false;
  __Copie(pszOut, __sDepuisCP1252(szIP), kTAILLE_IP_PORT);
  return true;
}

bool bConvertToIP(wchar_t* pszOut, addrinfo* pstEntree, signed char bAvecPort) {
  if (pszOut == nullptr || pstEntree == nullptr) return false;
  std::string sHote;
  std::string sPort;
  if (!__bNumerique(pstEntree->ai_addr, pstEntree->ai_addrlen, sHote, bAvecPort ? &sPort : nullptr)) return false;
  // Brackets come only with a port here: an IPv6 address alone is written bare, unlike the text of
  // bConvertNameToIP.
  const std::string s = bAvecPort ? __sAvecPort(sHote, sPort, pstEntree->ai_family == AF_INET6) : sHote;
  __Copie(pszOut, __sDepuisCP1252(s.c_str()), kTAILLE_IP_PORT);
  return true;
}

// Looks up the name of a numeric address. pszOut is filled on every way out except when it is
// null, so the result tells whether it holds a name: false comes with the address itself in the
// buffer when no name is known.
bool bConvertIPToName(const wchar_t* pszAdresse, wchar_t* pszOut) {
  if (pszOut == nullptr) return false;
  const std::wstring sAdresse = pszAdresse != nullptr ? pszAdresse : L"";
  const std::string sHote = __sVersCP1252(sAdresse.c_str());
  addrinfo stIndices{};
  // Restricts the call to reading a numeric address. A host name then fails with EAI_NONAME at
  // once instead of being resolved.
  stIndices.ai_flags = AI_NUMERICHOST;
  addrinfo* pstListe = nullptr;
  const int nResultat = getaddrinfo(sHote.c_str(), nullptr, &stIndices, &pstListe);
  if (nResultat != 0) {
    __Copie(pszOut, sAdresse, kTAILLE_NOM_HOTE);
    return nResultat == EAI_NONAME;  // not numeric: it already is a name
  }
  char szNom[kTAILLE_NOM_HOTE];
  const bool bNom =
      getnameinfo(pstListe->ai_addr, pstListe->ai_addrlen, szNom, sizeof(szNom), nullptr, 0, NI_NAMEREQD) == 0;
  std::string s;
  if (bNom) {
    s = szNom;
  } else if (__bNumerique(pstListe->ai_addr, pstListe->ai_addrlen, s, nullptr)) {
    if (pstListe->ai_family == AF_INET6) s = "[" + s + "]";
  } else {
    s = sHote;
  }
  freeaddrinfo(pstListe);
  __Copie(pszOut, __sDepuisCP1252(s.c_str()), kTAILLE_NOM_HOTE);
  return bNom;
}

// Asks the resolver for the canonical name. When it gives none, the host text is copied as it came
// and the result is false, so pszOut is usable in both cases.
bool bFQDN(const wchar_t* pszHote, wchar_t* pszOut) {
  if (pszOut == nullptr) return false;
  const std::wstring sHote = pszHote != nullptr ? pszHote : L"";
  addrinfo stIndices{};
  stIndices.ai_flags = AI_CANONNAME;
  // One socket type keeps the resolver from repeating an address for each type.
  stIndices.ai_socktype = SOCK_STREAM;
  addrinfo* pstListe = __pstResous(__sVersCP1252(sHote.c_str()).c_str(), nullptr, &stIndices);
  for (const addrinfo* pst = pstListe; pst != nullptr; pst = pst->ai_next) {
    // The resolver puts the canonical name on the first entry, so the loop normally ends there.
    if (pst->ai_canonname != nullptr && pst->ai_canonname[0] != '\0') {
      __Copie(pszOut, __sDepuisCP1252(pst->ai_canonname), kTAILLE_NOM_HOTE);
      freeaddrinfo(pstListe);
      return true;
    }
  }
  if (pstListe != nullptr) freeaddrinfo(pstListe);
  __Copie(pszOut, sHote, kTAILLE_NOM_HOTE);
  return false;
}

bool bGetNomLocal(char* pszOut) {
  if (pszOut == nullptr) return false;
  char szNom[kTAILLE_NOM_HOTE + 1] = {};
  if (gethostname(szNom, kTAILLE_NOM_HOTE) != 0) {
    pszOut[0] = '\0';
    return false;
  }
  // A name cut by gethostname may come without a terminator, so one is forced in before the text
  // is read as a string.
  szNom[kTAILLE_NOM_HOTE - 1] = '\0';
  __Copie(pszOut, std::string(szNom), kTAILLE_NOM_HOTE);
  return true;
}

bool bGetNomLocal(wchar_t* pszOut) {
  if (pszOut == nullptr) return false;
  char szNom[kTAILLE_NOM_HOTE];
  const bool bOk = bGetNomLocal(szNom);
  // Valid after a failure too: the char version then leaves an empty string in szNom, which gives
  // an empty pszOut.
  __Copie(pszOut, __sDepuisCP1252(szNom), kTAILLE_NOM_HOTE);
  return bOk;
}

namespace {

using PFN_GetName = int (*)(int, sockaddr*, socklen_t*);

// Serves both ends of a connection: pfn is getpeername or getsockname, which share one signature.
// s is changed only on success.
bool __bIpAvecPort(PFN_GetName pfn, int nSocket, std::string& s) {
  // Large enough for an address of any family; the call sets nTaille to the size really used,
  // which getnameinfo needs.
  sockaddr_storage st{};
  socklen_t nTaille = sizeof(st);
  if (pfn(nSocket, reinterpret_cast<sockaddr*>(&st), &nTaille) != 0) return false;
  std::string sHote;
  std::string sPort;
  if (!__bNumerique(reinterpret_cast<sockaddr*>(&st), nTaille, sHote, &sPort)) return false;
  s = __sAvecPort(sHote, sPort, st.ss_family == AF_INET6);
  return true;
}

// Name (flags 0: a name, or the numeric form when there is none), numeric
// address and port of the peer or of the socket itself.
bool __bInfo(PFN_GetName pfn, int nSocket, std::string* psNom, std::string* psAdresse, unsigned short* pnPort) {
  sockaddr_storage st{};
  socklen_t nTaille = sizeof(st);
  if (pfn(nSocket, reinterpret_cast<sockaddr*>(&st), &nTaille) != 0) return false;
  const sockaddr* pstAdresse = reinterpret_cast<const sockaddr*>(&st);
  // A part that fails does not stop the others: each requested one is still tried, and false then
  // means that at least one is missing.
  bool bOk = true;
  if (psNom != nullptr) {
    char szNom[kTAILLE_NOM_HOTE];
    if (getnameinfo(pstAdresse, nTaille, szNom, sizeof(szNom), nullptr, 0, 0) == 0) {
      *psNom = szNom;
    } else {
      bOk = false;
    }
  }
  if (psAdresse != nullptr && !__bNumerique(pstAdresse, nTaille, *psAdresse, nullptr)) bOk = false;
  if (pnPort != nullptr) {
    // The port is stored in network byte order and at a place that depends on the family, hence
    // one cast per family and ntohs.
    if (st.ss_family == AF_INET) {
      *pnPort = ntohs(reinterpret_cast<const sockaddr_in*>(&st)->sin_port);
    } else if (st.ss_family == AF_INET6) {
      *pnPort = ntohs(reinterpret_cast<const sockaddr_in6*>(&st)->sin6_port);
    } else {
      bOk = false;
    }
  }
  return bOk;
}

// Gives the char and wide versions one body. Outputs that are null are not asked for, which also
// spares the name lookup, and this matters because that lookup may wait on a name server.
template <typename C>
bool __bInfoVers(PFN_GetName pfn, int nSocket, C* pszNom, C* pszAdresse, unsigned short* pnPort) {
  // The outputs are emptied or zeroed first, so the caller finds defined values when the socket
  // has no such address.
  if (pszNom != nullptr) pszNom[0] = C{};
  if (pszAdresse != nullptr) pszAdresse[0] = C{};
  if (pnPort != nullptr) *pnPort = 0;
  std::string sNom;
  std::string sAdresse;
  unsigned short nPort = 0;
  const bool bOk = __bInfo(pfn, nSocket, pszNom != nullptr ? &sNom : nullptr,
                           pszAdresse != nullptr ? &sAdresse : nullptr, pnPort != nullptr ? &nPort : nullptr);
  // Chosen at compile time, because the branch for the other character type would not compile:
  // __Copie needs the text and the buffer to have the same type.
  if constexpr (sizeof(C) == 1) {
    if (pszNom != nullptr) __Copie(pszNom, sNom, kTAILLE_NOM_HOTE);
    if (pszAdresse != nullptr) __Copie(pszAdresse, sAdresse, kTAILLE_IP);
  } else {
    if (pszNom != nullptr) __Copie(pszNom, __sDepuisCP1252(sNom.c_str()), kTAILLE_NOM_HOTE);
    if (pszAdresse != nullptr) __Copie(pszAdresse, __sDepuisCP1252(sAdresse.c_str()), kTAILLE_IP);
  }
  if (pnPort != nullptr) *pnPort = nPort;
  return bOk;
}

}  // namespace

bool bGetPeerIpWithPortFromSocket(int nSocket, char* pszOut) {
  if (pszOut == nullptr) return false;
  std::string s;
  const bool bOk = __bIpAvecPort(&getpeername, nSocket, s);
  // On failure the buffer gets an empty string, so the caller can read it without testing the
  // result.
  __Copie(pszOut, bOk ? s : std::string(), kTAILLE_IP_PORT);
  return bOk;
}

bool bGetPeerIpWithPortFromSocket(int nSocket, wchar_t* pszOut) {
  if (pszOut == nullptr) return false;
  std::string s;
  const bool bOk = __bIpAvecPort(&getpeername, nSocket, s);
  __Copie(pszOut, bOk ? __sDepuisCP1252(s.c_str()) : std::wstring(), kTAILLE_IP_PORT);
  return bOk;
}

bool bGetPeerInfoFromSocket(int nSocket, char* pszNom, char* pszAdresse, unsigned short* pnPort) {
  return __bInfoVers(&getpeername, nSocket, pszNom, pszAdresse, pnPort);
}

bool bGetPeerInfoFromSocket(int nSocket, wchar_t* pszNom, wchar_t* pszAdresse, unsigned short* pnPort) {
  return __bInfoVers(&getpeername, nSocket, pszNom, pszAdresse, pnPort);
}

bool bGetLocalInfoFromSocket(int nSocket, wchar_t* pszNom, wchar_t* pszAdresse, unsigned short* pnPort) {
  // getsockname in place of getpeername gives the socket's own end, which also exists when no peer
  // is connected.
  return __bInfoVers(&getsockname, nSocket, pszNom, pszAdresse, pnPort);
}

}  // namespace vj
