// CCacheManager: the process's manager of client caches, one for all the
// server clients the engine opens, made by the engine manager for its first
// user and gone with the last (CQBManager::InitCacheManagerWithRef and
// ReleaseCacheManager), reached meanwhile through gpclCacheManager.
//
// So far it carries what the engine manager asks of it: the lock and read
// retry counts its caches use, and the references to objects of servers
// that client positions held and gave up: queued per connection, they are
// given back to their server in one request 0 (by connection, or every
// server when the garbage collector's round comes, 5 seconds after a
// reference is queued), and dropped when a reconnection finds their server
// disconnected. It also keeps the table of the server clients open in the
// process, those of connections and those it opened from a server's
// address; it holds no page cache yet.
//
// The references part of a request 0 (little-endian): u8 15, u32 count,
// then per reference, when the server supports function 15, u8 kind, u32
// object id, u32 count and, for kind 1 only, u32 the place the position
// held in that object; without the function, u32 object id and u32 count.
// Kinds: 0 a position's data access, 1 its key object (a filter), 2 its
// record count.
//
// Threads: its counts are atomic; the queued references have their own
// mutex; its life is the engine manager's to guard (the services mutex).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/manager/CGarbageCollector.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CConnecteurServeur;
class IVM;
class CNAQBConnection;
class CQBClient;
class CSnapShotQBClient;
class CVJBuffer;

// Its third base keeps the gauges that servers move (CRemoteGaugeManager).
class CCacheManager : public IGarbageInfo, public CVJUnknown, public CRemoteGaugeManager {
 public:
  // Kinds of SetHNbEssais.
  static constexpr int kESSAIS_BLOCAGE = 0;
  static constexpr int kESSAIS_LECTURE = 1;
  static constexpr int kNB_ESSAIS_DEFAUT = 50;

  // Tag of the references part; the server's function that takes kinds.
  static constexpr u8 kPARTIE_REFERENCES = 15;
  static constexpr u32 kFONC_GENRES_REFERENCES = 15;
  static constexpr u32 kGENRE_FILTRE = 1;
  // Request that gives the references back; seconds before the collector's
  // round frees them.
  static constexpr u32 kREQUETE_LIBERE_REFERENCES = 0;
  static constexpr unsigned int kPERIODE = 5;

  CCacheManager() = default;
  ~CCacheManager() override;
  CCacheManager(const CCacheManager&) = delete;
  CCacheManager& operator=(const CCacheManager&) = delete;

  // The retry count of that kind for its caches; other kinds are ignored.
  void SetHNbEssais(int eKind, int nEssais);
  int nGetHNbEssais(int eKind) const;
  // Times the retry counts were given (what the engine manager passed on).
  int nGetNbChangementsEssais() const { return m_nNbChangements.load(); }

  // Drops the queued references whose connection's client is gone or
  // closed (its objects died with the link).
  void DiscardObjectRefOnDisconnectedServer();
  int nGetNbAbandons() const { return m_nNbAbandons.load(); }
  // Drops the queued references of a connection that goes away: the
  // queue names it by its address, which nothing may follow once it is
  // gone (its session, which held the objects, ends with it).
  void ForgetObjectRefOfConnection(const CNAQBConnection* pclConnexion);

  // Queues nCompte references to give back on that connection's server to
  // object nId of that kind (nExtra, the place held, counts for kind 1
  // only); the same object again adds to its count. Schedules the
  // collector's round. Throws std::bad_alloc.
  void xAddPositionObjectRefToFreeOnServer(CNAQBConnection* pclConnexion, u32 nId, u32 eType, int nExtra,
                                           u32 nCompte);
  // The count queued for that object (0 when none), and the number queued.
  u32 nGetPositionObjectRef(const CNAQBConnection* pclConnexion, u32 nId, u32 eType, int nExtra) const;
  std::size_t nGetNbPositionObjectRef() const;
  // Writes the references part into pclCorps and takes its references out
  // of the queue: those of that connection, or, without one, those of the
  // server of the first queued. Gives the server to send it to and the
  // database of the last reference written (ppszBase, may be null); null
  // and nothing written when none is queued, unless bMemeVide (then an
  // empty part for the connection's server).
  CQBClient* __xpclFreePositionObjectRefOnServerSerialize2(CVJBuffer* pclCorps, const wchar_t** ppszBase,
                                                           CNAQBConnection* pclConnexion, bool bMemeVide);
  // The references part of that connection, even empty, into a message
  // the caller sends (a session's end). Throws std::bad_alloc.
  void GetPositionObjectRefOnServer(CVJBuffer* pclCorps, CNAQBConnection* pclConnexion) {
    __xpclFreePositionObjectRefOnServerSerialize2(pclCorps, nullptr, pclConnexion, true);
  }
  // Gives back now the references of that connection (request 0); false
  // when its server refused them (they are not queued again).
  bool FreePositionObjectRefOnServer(CNAQBConnection* pclConnexion);
  // Gives back every queued reference, one request per server; false when
  // a server refused its own.
  bool __FreePositionObjectRefOnServer();
  // The collector's round: the queued references go; another round is
  // scheduled while some remain.
  void ReSize() override;
  unsigned int dwGetPeriod() const { return kPERIODE; }

  // ---- The server clients open in the process, shared between their
  // users: each counts the references held on it. A walk takes the mutex
  // and may release it between two clients, holding a reference on the one
  // it works with.
  // Shares that client: one more reference (the first puts it in the table).
  void AddRefQBClient(CQBClient* pclClient);
  // Drops one reference; the last takes the client out of the table. A
  // client not in it: nothing.
  void FermeQBClient(CQBClient* pclClient);
  // The client at *pnCurseur (0 to start), the cursor then past it; false
  // at the end.
  bool bParseQBClient(unsigned int* pnCurseur, CQBClient** ppclClient) const;
  // The references held on that client (0: not in the table).
  u32 nGetQBClientRef(const CQBClient* pclClient) const;
  std::recursive_mutex& GetQBClientMutex() const { return m_mutexClients; }
  // The client of the server at that address with one more reference
  // (CCacheManagerAdresse.cpp). The address ("host", "host:port", default
  // port 4900; two leading backslashes dropped) is resolved for TCP; each
  // resolved address, as its numeric text, a colon and the port, is looked
  // for among the registered clients, the first found is the client; for
  // "localhost" (any case) "127.0.0.1:port" is looked for too; a name that
  // does not resolve is looked for as "host:port". None found: a new
  // client, from the connector when it reaches servers by address (72333
  // naming the address when it is refused), else over TCP
  // (CQBClient::xQBClientFactory: 73202 naming it when no connection can
  // be made); it is registered under its peer's numeric address and port,
  // and the engine's retry counts other than 50 are sent to it (request
  // 17, when its server has function 53). A resolution over 1000 ms, with
  // a machine whose performance warnings are on, warns 73706 (host, then
  // seconds). The last FermeQBClient gives the client back to its
  // connector, or deletes it.
  CQBClient* xOpenQBClient(const wchar_t* pszAdresse, CConnecteurServeur* pclConnecteur, IVM* piVM = nullptr);
  // A client's link failed: it leaves the registry (the next open of its
  // address makes a new client); its holders keep it until they close it.
  // Works on the process's manager; nothing without one.
  static void QBClientSocketError(CQBClient* pclClient);
  // With a process's manager, under its clients mutex: the client cache's
  // operations of the same names (nothing without one).
  static void InvalidatePageTRS(const CNAQBConnection* pclConnexion);
  static void InvalidatePageTRS(const wchar_t* pszListe);
  void __RemoveQBClientFromHash(const CQBClient* pclClient);
  // Whether the client is registered (found by the opens of its address).
  bool bIsRegistered(const CQBClient* pclClient) const;
  static constexpr unsigned int kERREUR_RESOLUTION_LENTE = 73706;
  static constexpr unsigned int kDELAI_RESOLUTION_LENTE = 1000;
  static constexpr unsigned short kPORT_DEFAUT = 4900;
  static constexpr u32 kFONC_ESSAIS = 53;

  // ---- The views that servers build, by their id on their server
  // (CCacheManagerVues.cpp). A view is in the table from its creation to
  // its end; a server call finds it, and works on it, holding the
  // snapshots mutex, so that a view that leaves the table is no longer
  // reached once RemoveSnapShotQBClient has returned. Two servers may give
  // the same id: a view is found by its id and the client it lives on.
  // Adds the view under its server id and its connection's client.
  // Throws std::bad_alloc.
  void AddSnapShotQBClient(CSnapShotQBClient* pclVue);
  // The view of that id on that client (null: any client); null when none.
  // REQUIRES: the snapshots mutex held while the view is used.
  CSnapShotQBClient* pclGetSnapShotQBClient(u32 nId, const CQBClient* pclClient = nullptr) const;
  // Takes that view out of the table (the view given: null takes every
  // view of that id).
  void RemoveSnapShotQBClient(u32 nId, const CSnapShotQBClient* pclVue = nullptr);
  std::size_t nGetNbSnapShotQBClient() const;
  std::recursive_mutex& GetSnapShotMutex() const { return m_mutexSnapShots; }

 private:
  // A queued reference: {connection, object id, kind, place} (place 0
  // unless kind 1) to its count.
  using CleRef = std::tuple<std::uintptr_t, u32, u32, int>;
  static CleRef __Cle(const CNAQBConnection* pcl, u32 nId, u32 eType, int nExtra) {
    return CleRef{reinterpret_cast<std::uintptr_t>(pcl), nId, eType, eType == kGENRE_FILTRE ? nExtra : 0};
  }
  static CNAQBConnection* __pclConnexion(const CleRef& st) {
    return reinterpret_cast<CNAQBConnection*>(std::get<0>(st));
  }
  // Schedules a round when none is (the references mutex held).
  void __PlanifieLiberation();
  bool __bEnvoieReferences(CNAQBConnection* pclConnexion);

  mutable std::recursive_mutex m_mutexReferences;
  std::map<CleRef, u32> m_tabReferences;
  bool m_bInscrit = false;
  std::atomic<int> m_nEssaisBlocage{kNB_ESSAIS_DEFAUT};
  std::atomic<int> m_nEssaisLecture{kNB_ESSAIS_DEFAUT};
  std::atomic<int> m_nNbChangements{0};
  std::atomic<int> m_nNbAbandons{0};

  // The open server clients: {client, references}, in the order opened.
  struct STClientOuvert {
    CQBClient* pcl;  // not owned
    u32 nRef;
    // What opened it by address, else null.
    CConnecteurServeur* pclConnecteur = nullptr;
    // Its registry key: its peer's numeric address and port.
    std::wstring sCle;
    // Found by the opens (cleared when its link failed).
    bool bInscrit = true;
    // Made over TCP here: deleted with its last reference.
    bool bUsine = false;
  };
  mutable std::recursive_mutex m_mutexClients;
  std::vector<STClientOuvert> m_tabClients;

  // The views by server id: {view, its client}.
  struct STVueServeur {
    CSnapShotQBClient* pclVue;  // not owned
    const CQBClient* pclClient;
  };
  static constexpr std::size_t kNB_SEAUX_VUES = 43;
  mutable std::recursive_mutex m_mutexSnapShots;
  std::unordered_multimap<u32, STVueServeur> m_tabSnapShots{kNB_SEAUX_VUES};  // guarded by m_mutexSnapShots
};

// The process's cache manager while the engine manager holds one, else null.
extern CCacheManager* gpclCacheManager;

}  // namespace vj
