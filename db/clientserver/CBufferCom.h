// CBufferCom: one message buffer of the client/server protocol, with two
// areas: the data area holds the message as the engine reads or writes it,
// the work area the same message as it travels (packed, for instance). The
// engine manager packs the data area into the work area before a send and
// unpacks the work area into the data area after a receive
// (CQBManager::Compress, CQBManager::UnCompress); the framing around them
// comes with the protocol layer.
//
// Both areas only grow; their bytes are the owner's. Not thread-safe: one
// connection uses a buffer at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CBufferCom {
 public:
  CBufferCom() = default;
  CBufferCom(const CBufferCom&) = delete;
  CBufferCom& operator=(const CBufferCom&) = delete;

  // Makes the data area hold at least nTaille bytes, keeping its bytes.
  // Throws std::bad_alloc.
  void VerifieTailleBuffer(u64 nTaille) { __Agrandit(m_tabDonnees, nTaille); }
  // The same for the work area.
  void VerifieTailleBufferZ(u64 nTaille) { __Agrandit(m_tabTravail, nTaille); }

  u8* pbyGetDonnees() { return m_tabDonnees.data(); }
  u64 nGetTailleDonnees() const { return m_tabDonnees.size(); }
  u8* pbyGetTravail() { return m_tabTravail.data(); }
  u64 nGetTailleTravail() const { return m_tabTravail.size(); }

 private:
  static void __Agrandit(std::vector<u8>& tab, u64 nTaille) {
    if (tab.size() < nTaille) tab.resize(static_cast<std::size_t>(nTaille));
  }

  std::vector<u8> m_tabDonnees;
  std::vector<u8> m_tabTravail;
};

}  // namespace vj
