// CConnecteurServeur: what opens the link of a connection to a database
// server. The transport lies behind it: a connection of provider 12 asks it
// for the client of the server its description reaches, and gives the
// client back when it closes. Several connections may share one client;
// the connector keeps each client alive until its last user gave it back.
#pragma once

namespace vj {

class CNAQBConnectionDescription;
class CQBClient;

class CConnecteurServeur {
 public:
  virtual ~CConnecteurServeur() = default;
  // The client of the server the description reaches, its session opened;
  // throws the engine's error when the server cannot be reached.
  virtual CQBClient* vxpclConnecte(const CNAQBConnectionDescription* pclDescription) = 0;
  // A connection no longer uses that client.
  virtual void vDeconnecte(CQBClient* pclClient) = 0;
  // The client of the server at that address, without a session (what is
  // asked of the server itself: an element's check, a file's description);
  // given back through vDeconnecte. Null when this transport cannot reach
  // servers by address; throws the engine's error when the server is down.
  virtual CQBClient* vxpclConnecteAdresse(const wchar_t* /*pszAdresse*/) { return nullptr; }
};

}  // namespace vj
