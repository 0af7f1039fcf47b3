/*
 * Moves whole blocks of bytes over a non-blocking socket. Each transfer fixes one deadline at its
 * start, then tries the system call first and polls only when the socket is not ready. Partial
 * transfers advance the pointer and go round again, and other failures are raised as the link's
 * error.
 */
#include "db/clientserver/CQBSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "db/module/ErreursQB.h"
#include "util/platform/Sockets.h"

namespace vj {

namespace {

constexpr unsigned int kQBS_SOURCE = 32;

using Horloge = std::chrono::steady_clock;

// Milliseconds left until the deadline (0 once it passed).
int QBS_nReste(Horloge::time_point tFin) {
  const auto n = std::chrono::duration_cast<std::chrono::milliseconds>(tFin - Horloge::now()).count();
  return n <= 0 ? 0 : static_cast<int>(n);
}

// Waits for the event until the deadline (nMs < 0: without limit); false
// when the time ran out. A failed wait fails the link.
bool QBS_bAttend(int nSocket, short nEvenement, Horloge::time_point tFin, bool bSansLimite) {
  // An interrupted poll starts again with the time that remains, so signals cannot stretch the
  // wait. A socket in error also makes poll return above 0; the next send or recv then reports it.
  for (;;) {
    pollfd st{nSocket, nEvenement, 0};
    const int nMs = bSansLimite ? -1 : QBS_nReste(tFin);
    const int n = ::poll(&st, 1, nMs);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) xThrowError(kQBS_SOURCE, 1, CQBSocket::kERREUR_LIEN);
  }
}

}  // namespace

void CQBSocket::SetSocket(int nSocket) {
  // A negative nSocket therefore just closes the one held.
  Close();
  if (nSocket >= 0) {
    const int nFlags = ::fcntl(nSocket, F_GETFL, 0);
    if (nFlags >= 0) ::fcntl(nSocket, F_SETFL, nFlags | O_NONBLOCK);
    SocketSetNoDelay(nSocket, true);
    SocketSetKeepAlive(nSocket, true);
  }
  m_nSocket.store(nSocket);
}

void CQBSocket::xSendWithTimeout(const u8* p, std::size_t n) const {
  const int nSocket = m_nSocket.load();
  if (nSocket < 0) xThrowError(kQBS_SOURCE, 2, kERREUR_LIEN);
  // One deadline for all n bytes, not for each piece: with 30000 ms, a first piece that took 20000
  // leaves 10000 for the rest.
  const Horloge::time_point tFin = Horloge::now() + std::chrono::milliseconds(m_nDelai.load());
  while (n > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
    // process.
    const ssize_t nEnvoyes = ::send(nSocket, p, n, MSG_NOSIGNAL);
    if (nEnvoyes > 0) {
      p += nEnvoyes;
      n -= static_cast<std::size_t>(nEnvoyes);
      continue;
    }
    if (nEnvoyes < 0 && errno == EINTR) continue;
    if (nEnvoyes < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!QBS_bAttend(nSocket, POLLOUT, tFin, false)) xThrowError(kQBS_SOURCE, 3, kERREUR_LIEN);
      continue;
    }
    xThrowError(kQBS_SOURCE, 2, kERREUR_LIEN);
  }
}

void CQBSocket::xRecvWithTimeout(u8* p, std::size_t n, u32 nDelai) const {
  const int nSocket = m_nSocket.load();
  if (nSocket < 0) xThrowError(kQBS_SOURCE, 4, kERREUR_LIEN);
  const Horloge::time_point tFin = Horloge::now() + std::chrono::milliseconds(nDelai);
  while (n > 0) {
    const ssize_t nRecus = ::recv(nSocket, p, n, 0);
    if (nRecus > 0) {
      p += nRecus;
      n -= static_cast<std::size_t>(nRecus);
      continue;
    }
    // 0: the peer closed the link.
    if (nRecus < 0 && errno == EINTR) continue;
    if (nRecus < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!QBS_bAttend(nSocket, POLLIN, tFin, false)) xThrowError(kQBS_SOURCE, 3, kERREUR_LIEN);
      continue;
    }
    xThrowError(kQBS_SOURCE, 4, kERREUR_LIEN);
  }
}

void CQBSocket::xWaitDataAndRecvWithTimeout(u8* p, std::size_t n) const {
  const int nSocket = m_nSocket.load();
  if (nSocket < 0) xThrowError(kQBS_SOURCE, 4, kERREUR_LIEN);
  // The time given is ignored, as the last argument removes the limit; the result is not needed
  // because the wait cannot run out.
  QBS_bAttend(nSocket, POLLIN, Horloge::now(), true);
  xRecvWithTimeout(p, n);
}

void CQBSocket::Shutdown() const {
  const int nSocket = m_nSocket.load();
  if (nSocket >= 0) ::shutdown(nSocket, SHUT_RDWR);
}

void CQBSocket::Close() {
  // The exchange gives the descriptor to one caller, so a second Close, such as the destructor's,
  // finds -1 and does nothing.
  const int nSocket = m_nSocket.exchange(-1);
  if (nSocket >= 0) ::close(nSocket);
}

}  // namespace vj
