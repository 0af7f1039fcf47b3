// CNAQBConnection: one connection of an engine context to a data source:
// its description (one reference held), whether it is open, whether it goes
// at its last release (auto-destruct), whether the program described it,
// whether the SQL functions own it, its transaction depth and the client of
// a database server, when it reaches one (the server connector's, not
// owned). Reference counted (a new one counts 0). The table manager's
// registry holds one reference on each connection it registered, under
// the name the description had at construction (pszGetCle).
//
// Opening: a connection to local files (provider 1) has nothing to open; a
// connection to a database server (12) gets its client from the table
// manager's server connector; any other provider is served by a native
// driver, which the connection holds from the engine manager's registry
// while it is open. Errors of the opening propagate, the connection left
// closed.
#pragma once

#include <string>

#include "db/connection/CNAQBConnectionDescription.h"
#include "util/buffers/CVJUnknown.h"

namespace vj {

class CContext;
class CCorpsClientServeur;
class CHashTableBounce;
class CQBClient;
class CReconnectInfo;
class CTableManager;
class INADriver;

class CNAQBConnection : public CVJUnknown {
 public:
  CNAQBConnection(CContext* pclContexte, CNAQBConnectionDescription* pclDescription, bool bDecrite);
  ~CNAQBConnection() override;
  CNAQBConnection(const CNAQBConnection&) = delete;
  CNAQBConnection& operator=(const CNAQBConnection&) = delete;

  CContext* pclGetContext() const { return m_pclContexte; }
  CNAQBConnectionDescription* pclGetDescription() const { return m_pclDescription; }
  // The registry key: the description's name when the connection was made.
  const wchar_t* pszGetCle() const { return m_sCle.c_str(); }
  bool bEstOuverte() const { return m_bOuverte; }
  void SetOuverte(bool b) { m_bOuverte = b; }
  bool bAutoDestruction() const { return m_bAutoDestruction; }
  void SetAutoDestruction(bool b) { m_bAutoDestruction = b; }
  bool bDecrite() const { return m_bDecrite; }
  bool bSQL() const { return m_bSQL; }
  void SetSQL(bool b) { m_bSQL = b; }
  int nGetTransactions() const { return m_nTransactions; }
  CQBClient* pclGetClient() const { return m_pclClient; }
  void SetClient(CQBClient* pcl) { m_pclClient = pcl; }
  // The native driver held while open (null: none).
  INADriver* piGetDriver() const { return m_piDriver; }
  bool bServeur() const {
    return m_pclDescription != nullptr &&
           m_pclDescription->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR;
  }

  // Opens the connection for that table manager (see above); an open one
  // stays as it is.
  void xOpen(CTableManager* pclManager);
  // Closes it: the server client or the driver given back, the
  // transactions forgotten. A closed one: nothing.
  void xClose();
  // A server connection is valid while its client's link is alive; another
  // while open.
  bool bValidConnection() const;
  // ---- Transactions on this connection (CNAQBConnectionTransactions.cpp).
  // A server's requests carry the context's number; a server's refusal
  // (status 11) is its error naming the database, a reply that never came
  // 72326. The depth changes only once the server has confirmed (status 1).
  // Begins: local files (provider 1) the context's own transaction; a
  // server 72501 when one runs, mode 2 is 1 with function 117 else 0, mode
  // 1 needs 117 (73234) and sends the session-level start, mode 0 the
  // global start when the server has 50 (without it nothing is sent and no
  // transaction runs); any other provider counts its depth.
  static constexpr int kMODE_GLOBAL = 0;
  static constexpr int kMODE_SESSION = 1;
  static constexpr int kMODE_CHOISI = 2;
  void xTransactionBegin(CContext* pclContexte, int eMode, const wchar_t* pszListe);
  // Commits, respectively rolls back (72813 naming the connection when no
  // transaction runs): the global or session-level request (the rollback
  // only with function 50), then the depth drops.
  void xTransactionCommit(CContext* pclContexte);
  void xTransactionRollBack(CContext* pclContexte);
  bool bTransactionGlobale() const { return m_bTransactionGlobale; }
  // The depth back to 0 after a rollback that the server may not have
  // confirmed (a global start undone).
  void OublieTransaction() {
    m_nTransactions = 0;
    m_bTransactionGlobale = false;
  }
  int nGetIsolationLevel() const { return m_nIsolation; }
  // 72516 off a server; the same level without bForce sends nothing;
  // function 117 (73234), request 1234, then the level kept.
  void SetIsolationLevel(CContext* pclContexte, int nNiveau, bool bForce);
  // With function 50 asks the server for an interrupted transaction
  // (request 1125): its number (-1 none) and three texts. Opens a closed
  // connection (pclManager).
  int xnInterruptedTransactionCS(CTableManager* pclManager, CContext* pclContexte, std::wstring (&tabTextes)[3]);
  // With function 50 the server rolls back the interrupted transactions of
  // the context (1124) or of one database (1142). Opens a closed one.
  void xRollBackAllInterruptedTransactionCS(CTableManager* pclManager, CContext* pclContexte);
  void xRollBackAllInterruptedTransactionCSOnDatabase(CTableManager* pclManager, CContext* pclContexte,
                                                      const wchar_t* pszBase);
  static constexpr u32 kREQUETE_DEBUT_GLOBALE = 1121;
  static constexpr u32 kREQUETE_FIN_GLOBALE = 1122;
  static constexpr u32 kREQUETE_ANNULE_GLOBALE = 1123;
  static constexpr u32 kREQUETE_ANNULE_INTERROMPUES = 1124;
  static constexpr u32 kREQUETE_INTERROMPUE = 1125;
  static constexpr u32 kREQUETE_ANNULE_INTERROMPUES_BASE = 1142;
  static constexpr u32 kREQUETE_LISTE_TRANSACTIONS = 1143;
  static constexpr u32 kREQUETE_ANNULE_TRANSACTION = 1144;
  static constexpr u32 kREQUETE_ISOLATION = 1234;
  static constexpr u32 kREQUETE_DEBUT_SESSION = 1235;
  static constexpr u32 kREQUETE_FIN_SESSION = 1236;
  static constexpr u32 kREQUETE_ANNULE_SESSION = 1237;
  static constexpr u32 kFONC_TRANSACTION = 50;
  static constexpr u32 kFONC_LISTE_TRANSACTIONS = 63;
  static constexpr u32 kFONC_TRANSACTION_SESSION = 117;
  // The diagnostic text of the connection: its provider, source, database
  // and state, one line each (the password never shown), empty for a
  // database server; pszOptions and
  // nOptions are the caller's and change nothing here.
  void xConnexionDiagnostic(std::wstring* psSortie, const wchar_t* pszOptions, unsigned int nOptions) const;

  // Appends this connection's end to a termination request: three parts,
  // its flags (u32: 1 when the session ends with it), the references of
  // saved positions to give back, and the identifiers of its remote
  // objects (u32 each, ended by 0). The session ends when the only
  // references left on the connection are those of the identifiers and of
  // the registry; one reference is given back per identifier.
  // REQUIRES: the caller holds a reference beside the identifiers' ones.
  static constexpr u32 kTERMINE_SESSION = 1;
  void TerminateCS(const u32* pIdentifiants, unsigned int nIdentifiants, CCorpsClientServeur* pclRequete);

  // The nation or the locale sent to the connection's server client,
  // unless that client is already in the set (each client told once); the
  // client is added after sending. A connection without client: nothing.
  void xChangeNation(int nNation, CHashTableBounce* pclClients);
  void xSetLocale(unsigned int nLocale, CHashTableBounce* pclClients);

 private:
  CContext* m_pclContexte;
  CNAQBConnectionDescription* m_pclDescription;
  std::wstring m_sCle;
  bool m_bOuverte = false;
  bool m_bAutoDestruction = false;
  bool m_bDecrite;
  bool m_bSQL = false;
  int m_nTransactions = 0;
  int m_nIsolation = 0;                 // 0 read-uncommitted
  bool m_bTransactionGlobale = false;   // the server's transaction began globally
  CQBClient* m_pclClient = nullptr;
  CTableManager* m_pclManager = nullptr;  // the one that opened it
  INADriver* m_piDriver = nullptr;        // one reference while open

 public:
  // ---- Its identifier for the server queries that name its tables
  // (0xFFFFFFFF: none given yet).
  u32 dwGetIdCS() const { return m_dwIdCS; }
  void SetIdCS(u32 dw) { m_dwIdCS = dw; }

 private:
  u32 m_dwIdCS = 0xFFFFFFFFu;

  // ---- The network simulation pair of a server connection (milliseconds
  // fixed and per 10,000 bytes; both 0: none), passed to its client; an
  // opening takes the engine manager's default pair.
 public:
  void SetSimulationReseau(u32 nFixe, u32 nPar10000);
  u32 nGetDelaiFixe() const { return m_nDelaiFixe; }
  u32 nGetDelaiPar10000() const { return m_nDelaiPar10000; }

 private:
  u32 m_nDelaiFixe = 0;
  u32 m_nDelaiPar10000 = 0;

  // ---- Its share of a reconnection: an open server connection whose link
  // is lost (or gone) gives itself to the record; with a transaction
  // running it stops the whole reconnection (73262 with its name). Any
  // other connection: nothing.
 public:
  void xReconnect(CReconnectInfo* pclInfo) const;
};

}  // namespace vj
