/*
 * Applies socket operations to a whole group of descriptors kept in a table with their stored
 * family codes. xAjoute fills the table, the option, wait and shutdown calls walk it in order, and
 * Close closes the descriptors and then releases it.
 */
#include "util/platform/CEnsembleSockets.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <vector>

namespace vj {

int nFamilleSysteme(i32 nFamille) {
  if (nFamille == kFAMILLE_IPV4) return AF_INET;
  if (nFamille == kFAMILLE_IPV6) return AF_INET6;
  return AF_UNSPEC;
}

i32 nFamilleStockee(int nFamilleSysteme) {
  if (nFamilleSysteme == AF_INET) return kFAMILLE_IPV4;
  if (nFamilleSysteme == AF_INET6) return kFAMILLE_IPV6;
  return 0;
}

CEnsembleSockets::CEnsembleSockets() : m_clTableau(sizeof(STSocketEnsemble), 4, 0) {}

void CEnsembleSockets::xAjoute(i32 nFamille, int nSocket) {
  const STSocketEnsemble st{nFamille, nSocket};
  m_clTableau.xAjoute(&st);
}

// A failure does not stop the loop: the remaining sockets still get the option. An empty set gives
// true.
bool CEnsembleSockets::bSetsockopt(int nLevel, int nOption, const char* pValeur, int nTaille) {
  bool bOk = true;
  for (int i = 0; i < nGetNbSockets(); ++i) {
    if (setsockopt(stGetAt(i).nSocket, nLevel, nOption, pValeur, static_cast<socklen_t>(nTaille)) != 0) bOk = false;
  }
  return bOk;
}

// Returns the first ready descriptor in table order, or -1 for an empty set, a timeout or an
// error. A null timeout waits without limit.
int CEnsembleSockets::WaitReadable(timeval* pstTimeout) const {
  const int n = nGetNbSockets();
  if (n == 0) return -1;
  // poll, not select: a descriptor set of select cannot hold numbers from
  // 1024 up.
  std::vector<pollfd> tab(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) tab[static_cast<std::size_t>(i)] = {stGetAt(i).nSocket, POLLIN, 0};
  timespec stDelai{};
  if (pstTimeout != nullptr) {
    if (pstTimeout->tv_sec < 0 || pstTimeout->tv_usec < 0) return -1;
    // Whole seconds are carried out of tv_usec because ppoll rejects tv_nsec of a billion or more:
    // 1500000 microseconds become 1 s and 500000000 ns.
    stDelai.tv_sec = pstTimeout->tv_sec + pstTimeout->tv_usec / 1000000;
    stDelai.tv_nsec = (pstTimeout->tv_usec % 1000000) * 1000;
  }
  if (ppoll(tab.data(), tab.size(), pstTimeout != nullptr ? &stDelai : nullptr, nullptr) <= 0) return -1;
  for (const pollfd& st : tab) {
    // One invalid descriptor fails the wait even if another is ready, so this pass comes first.
    if ((st.revents & POLLNVAL) != 0) return -1;  // as select's EBADF
  }
  for (const pollfd& st : tab) {
    // Hang-ups and errors count as ready, since a read would then return at once.
    if ((st.revents & (POLLIN | POLLHUP | POLLERR)) != 0) return st.fd;
  }
  return -1;
}

void CEnsembleSockets::Close() {
  for (int i = 0; i < nGetNbSockets(); ++i) close(stGetAt(i).nSocket);
  m_clTableau.SupprimeToutEtLibere();
}

void CEnsembleSockets::Shutdown(int nHow) {
  // The descriptors stay open and in the table; Close is still needed.
  for (int i = 0; i < nGetNbSockets(); ++i) shutdown(stGetAt(i).nSocket, nHow);
}

}  // namespace vj
