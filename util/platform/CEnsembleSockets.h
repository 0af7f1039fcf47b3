// CEnsembleSockets: the sockets that one listening or binding call opened,
// one per local address, each with its address family.
//
// The family is kept as the system's own numbers for it are stored in the
// protocol's records: 2 for IPv4, 30 for IPv6 (kFAMILLE_IPV4/kFAMILLE_IPV6;
// nFamilleSysteme gives the running system's constant). The sockets belong
// to the caller: Close closes them, the destructor does not. One thread uses
// a set at a time.
#pragma once

#include <sys/time.h>

#include "util/containers/CTableauDeBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr i32 kFAMILLE_IPV4 = 2;
inline constexpr i32 kFAMILLE_IPV6 = 30;

// The system's address family of a stored one (AF_INET, AF_INET6;
// AF_UNSPEC for another number), and back (0 for another family).
int nFamilleSysteme(i32 nFamille);
i32 nFamilleStockee(int nFamilleSysteme);

struct STSocketEnsemble {
  i32 nFamille;  // kFAMILLE_IPV4 or kFAMILLE_IPV6
  i32 nSocket;   // the descriptor
};
static_assert(sizeof(STSocketEnsemble) == 8, "an item is two i32");

class CEnsembleSockets {
 public:
  CEnsembleSockets();
  CEnsembleSockets(const CEnsembleSockets&) = delete;
  CEnsembleSockets& operator=(const CEnsembleSockets&) = delete;

  // Appends a socket; throws std::bad_alloc (the set unchanged).
  void xAjoute(i32 nFamille, int nSocket);
  int nGetNbSockets() const { return m_clTableau.nGetNbElement(); }
  // REQUIRES: 0 <= i < nGetNbSockets().
  const STSocketEnsemble& stGetAt(int i) const {
    return *static_cast<const STSocketEnsemble*>(m_clTableau.pGetAt(i));
  }

  // The option on every socket; true when every call succeeds.
  bool bSetsockopt(int nLevel, int nOption, const char* pValeur, int nTaille);
  // Waits until a socket can be read (or has reached its end or an error),
  // at most the time-out (null: without limit); the descriptor of the first
  // such socket in set order, or -1 for an empty set, a time-out or a
  // failure of the wait. Any descriptor number is fine.
  int WaitReadable(timeval* pstTimeout) const;
  // Closes every socket and empties the set.
  void Close();
  // Shuts every socket down in the direction (SHUT_RD, SHUT_WR, SHUT_RDWR).
  void Shutdown(int nHow);

 private:
  CTableauDeBuffer m_clTableau;
};

}  // namespace vj
