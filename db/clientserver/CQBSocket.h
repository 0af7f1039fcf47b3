// CQBSocket: the socket of one client/server link, non-blocking, with every
// wait bounded on the monotonic clock. Sends and receives go on until all
// their bytes passed (a socket hands over what it can, a few bytes at a
// time when it likes); a peer that closes, a socket error or a wait that
// runs out fails the link with user error 73203, raised as the engine's
// error (internal reference 32.1 to 32.4).
//
// Threads: one thread receives (the link's receive thread), senders take
// the link's send mutex; Shutdown may come from any thread and wakes the
// receiver, Close only once nobody uses the socket any more.
#pragma once

#include <atomic>
#include <cstddef>

#include "util/platform/VJTypes.h"

namespace vj {

class CQBSocket {
 public:
  static constexpr unsigned int kERREUR_LIEN = 73203;
  // Milliseconds a send or the rest of a frame may take.
  static constexpr u32 kDELAI_DEFAUT = 30000;

  CQBSocket() = default;
  ~CQBSocket() { Close(); }
  CQBSocket(const CQBSocket&) = delete;
  CQBSocket& operator=(const CQBSocket&) = delete;

  // Adopts a connected socket, made non-blocking (any socket held before
  // is closed).
  void SetSocket(int nSocket);
  int nGetSocket() const { return m_nSocket.load(); }
  bool bEstOuvert() const { return m_nSocket.load() >= 0; }
  void SetDelai(u32 nMs) { m_nDelai.store(nMs); }
  u32 nGetDelai() const { return m_nDelai.load(); }

  // Sends the n bytes, within the time-out.
  void xSendWithTimeout(const u8* p, std::size_t n) const;
  // Receives exactly n bytes within the time-out (nDelai milliseconds).
  void xRecvWithTimeout(u8* p, std::size_t n) const { xRecvWithTimeout(p, n, m_nDelai.load()); }
  void xRecvWithTimeout(u8* p, std::size_t n, u32 nDelai) const;
  // Waits without limit for the first byte (a shutdown ends the wait),
  // then receives the n bytes within the time-out.
  void xWaitDataAndRecvWithTimeout(u8* p, std::size_t n) const;

  // Shuts the socket down both ways; the receiver wakes to a closed link.
  void Shutdown() const;
  void Close();

 private:
  std::atomic<int> m_nSocket{-1};
  std::atomic<u32> m_nDelai{kDELAI_DEFAUT};
};

}  // namespace vj
