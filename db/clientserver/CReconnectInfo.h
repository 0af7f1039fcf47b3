// CReconnectInfo: one reconnection of the engine's server sessions after a
// lost connection (CQBManager::xReconnecte). Every context gives it the
// sessions it holds; the record then prepares them (each records the state
// it must restore), reconnects each session, reconnects, and executes the
// recorded state again. When one of the last three steps fails, Disconnect
// ends every session and the caller passes the failure on.
//
// Threads: the steps run inside the record's context critical section
// (ContextEnterCritical / ContextLeaveCritical, a recursive mutex), which
// keeps the contexts' own work off the sessions meanwhile. The sessions are
// not owned: their contexts keep them alive while the manager's services
// mutex serialises the reconnection.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"

namespace vj {

class CNAQBConnection;
class CQBClient;
class CReconnectInfo;

// A session of a server client, as a reconnection (and a copy of its
// context) sees it.
class IReconnectSession {
 public:
  virtual ~IReconnectSession() = default;
  // The client of the session's server (not owned); null for none.
  virtual CQBClient* vpclGetClient() { return nullptr; }
  // Records what the session must restore.
  virtual void vxPreReconnect() = 0;
  // Opens the session again on its server.
  virtual void vxReconnectSession() = 0;
  // Reconnects the session's objects (accesses, queries, positions).
  virtual void vxReconnect() = 0;
  // Executes the recorded state again.
  virtual void vxExecute() = 0;
  // Ends the session after a failed reconnection. Never throws.
  virtual void vDisconnect() noexcept = 0;
};

// What a context does in a reconnection: it prepares its objects before the
// sessions reopen, and writes their parts once they are open again.
class IReconnectContexte {
 public:
  virtual ~IReconnectContexte() = default;
  virtual void vxPreReconnect(CReconnectInfo* pclInfo) = 0;
  virtual void vxReconnect(CReconnectInfo* pclInfo) = 0;
};

class CReconnectInfo {
 public:
  CReconnectInfo() = default;
  CReconnectInfo(const CReconnectInfo&) = delete;
  CReconnectInfo& operator=(const CReconnectInfo&) = delete;

  // A session to reconnect (once, whatever the contexts that share it).
  // Throws std::bad_alloc.
  void xAddSession(IReconnectSession* pi);
  std::size_t nGetNbSessions() const { return m_tabSessions.size(); }

  void ContextEnterCritical() { m_mutexContextes.lock(); }
  void ContextLeaveCritical() { m_mutexContextes.unlock(); }
  // The critical section as a lockable (std::lock_guard).
  void lock() { ContextEnterCritical(); }
  void unlock() { ContextLeaveCritical(); }

  // A context taking part (once). Throws std::bad_alloc.
  void xAddContexte(IReconnectContexte* pi);
  std::size_t nGetNbContextes() const { return m_tabContextes.size(); }
  // Each step in the order the sessions were given; the first failure ends
  // the step and passes on. The contexts prepare after the sessions, and
  // write their parts after the sessions reconnected their objects.
  void xPreReconnect();
  void xReconnectSession();
  void xReconnect();
  void xExecute();
  void Disconnect() noexcept;

  // ---- What each context writes for its objects on each reconnected
  // connection: per connection a body of parts (CCorpsClientServeur), a
  // part per object, replayed on the new session.
  // A connection whose session is reconnected (once); so is every
  // connection whose client is a session's. Throws std::bad_alloc.
  void xAddConnexion(const CNAQBConnection* pclConnexion);
  // The buffer of a new part of that object on that connection; null when
  // the connection is not reconnected. The part stays open until FinPartie.
  CVJBuffer* pclGetPartie(const CNAQBConnection* pclConnexion, const void* pObjet);
  // Closes the open part (none: nothing).
  void FinPartie();
  // Whether that connection is reconnected (it holds parts, or its client
  // is a session's), for that object.
  bool bMustReconnect(const CNAQBConnection* pclConnexion, const void* pObjet) const;
  // The parts written for a connection (null when it is not reconnected),
  // and the objects that wrote them, in order.
  CCorpsClientServeur* pclGetCorps(const CNAQBConnection* pclConnexion) const;
  std::vector<const void*> tabGetObjets(const CNAQBConnection* pclConnexion) const;

 private:
  struct STParties {
    const CNAQBConnection* pclConnexion;
    std::unique_ptr<CCorpsClientServeur> pclCorps;
    std::vector<const void*> tabObjets;
  };
  STParties* __pstParties(const CNAQBConnection* pclConnexion) const;

  std::recursive_mutex m_mutexContextes;
  std::vector<IReconnectSession*> m_tabSessions;
  std::vector<IReconnectContexte*> m_tabContextes;
  std::vector<STParties> m_tabParties;
  CCorpsClientServeur* m_pclPartieOuverte = nullptr;
};

}  // namespace vj
