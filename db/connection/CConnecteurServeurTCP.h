// CConnecteurServeurTCP: the connector of a context that was given no other:
// a connection's client is the cache manager's client of the server its
// description names (its source, "host" or "host:port"), over TCP and
// shared per resolved address (CCacheManager::xOpenQBClient); the
// connection gives it back to the cache manager. The link carries no
// session of its own: what a session adds to a link (login, enciphered
// key) belongs to the session layer.
//
// One object for the process; it keeps no state, the cache manager does.
#pragma once

#include "db/connection/CConnecteurServeur.h"

namespace vj {

class CConnecteurServeurTCP final : public CConnecteurServeur {
 public:
  static CConnecteurServeurTCP& s_clGet();

  // The client of the description's source; the cache manager is held
  // while the client is (73202 naming the source when no server answers).
  CQBClient* vxpclConnecte(const CNAQBConnectionDescription* pclDescription) override;
  void vDeconnecte(CQBClient* pclClient) override;
};

}  // namespace vj
