// CMultiSignal, CQBSignal and CAutoSignal: the requests of one link that
// wait for their replies, by signal id. A request reserves a free id (1 to
// 255; a frame's id is one byte and 0 is the handshake's) for as long as it
// waits (CAutoSignal); the receive thread hands each reply to the request
// of its id (SetSignal), so replies may come in any order; a reply for an
// id nobody waits on is dropped. When the link fails, EnvoyerErreur records
// its error for every waiting request and for those that come after, and
// wakes them: each raises that error.
//
// Threads: one mutex guards the table; waits are bounded on the monotonic
// clock (a reply that does not come in time fails the wait with 73203).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CMultiSignal;

// One waiting request: its request code and, once come, its reply frame's
// code and body.
class CQBSignal {
 public:
  u32 nGetCode() const { return m_nCode; }
  bool bRecu() const { return m_bRecu; }
  // The reply: its frame's code (0xFFFF a reply) and body.
  void SetSignal(u16 nCodeTrame, const u8* p, std::size_t n);

 private:
  friend class CMultiSignal;
  bool m_bReserve = false;
  bool m_bRecu = false;
  u32 m_nCode = 0;
  u16 m_nCodeTrame = 0;
  std::vector<u8> m_tabCorps;
};

class CMultiSignal {
 public:
  static constexpr unsigned int kNB_SIGNAUX = 255;

  CMultiSignal() = default;
  CMultiSignal(const CMultiSignal&) = delete;
  CMultiSignal& operator=(const CMultiSignal&) = delete;

  // A free id for a request of that code, waiting at most nDelai ms for
  // one; raises the link's error once it failed.
  u8 xReserve(u32 nCode, u32 nDelai);
  void Libere(u8 byId);
  // Hands a reply to the request of that id; false when none waits there.
  bool bSetSignal(u8 byId, u16 nCodeTrame, const u8* p, std::size_t n);
  // Waits at most nDelai ms for the reply of that id: its body into *pTab
  // and its frame code; raises the link's error (or 73203 when no reply
  // came in time).
  u16 xWaitSignal(u8 byId, u32 nDelai, std::vector<u8>* pTab);
  // The link failed with that error: every waiting request, and every one
  // after, raises it.
  void EnvoyerErreur(const CXError& clErreur);
  bool bEnErreur() const;
  // The requests waiting now.
  std::size_t nGetNbEnAttente() const;

 private:
  [[noreturn]] void __xLeveErreur(std::unique_lock<std::mutex>& verrou) const;

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  CQBSignal m_tab[kNB_SIGNAUX + 1];  // index 0 unused
  std::unique_ptr<CXError> m_pclErreur;
  unsigned int m_nProchain = 1;
};

// An id reserved for the life of one request.
class CAutoSignal {
 public:
  CAutoSignal(CMultiSignal& cl, u32 nCode, u32 nDelai) : m_cl(cl), m_byId(cl.xReserve(nCode, nDelai)) {}
  ~CAutoSignal() { m_cl.Libere(m_byId); }
  CAutoSignal(const CAutoSignal&) = delete;
  CAutoSignal& operator=(const CAutoSignal&) = delete;
  u8 byGetId() const { return m_byId; }
  u16 xWaitSignal(u32 nDelai, std::vector<u8>* pTab) { return m_cl.xWaitSignal(m_byId, nDelai, pTab); }

 private:
  CMultiSignal& m_cl;
  u8 m_byId;
};

}  // namespace vj
