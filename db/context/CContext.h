// CContext: an engine context, the engine's state for one execution context
// of the machine: its number and its table manager (embedded, with the
// default data access parameters). Made and registered by the engine manager
// (CQBManager::xpclGetContext). Its operations come with the engine
// context and its interface.
//
// The manager's count of the context's users changes only under the
// manager's contexts mutex; an external reference (ExternalAddRef) is one
// such user, taken through the manager that made the context, so that the
// context outlives a walk of the manager over its contexts.
//
// What the manager's walks ask of a context (a memory dump, the closing of
// the data accesses to a file, the query of a timer, the end of its
// language component) is answered from what the context holds so far: its
// data accesses and queries come with the engine context itself.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/analysis/CAnalysis.h"
#include "db/manager/CActionClient.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBContext.h"

namespace vj {

class CComposanteQuillbase;
class CDataAccess;
class CHashTableBounce;
class CXError;
class CNAQBConnection;
class CQBManager;
class CRequete;
class IDumpMemoire;
class IHistoryViews;
class IQBTransaction;
class IVM;
class CVJDInfoGroupe;

class CReconnectInfo;
class CCopyContextInfo;
class CHashInfoCpyCtx;
class IReconnectSession;

class CContext : public IQBContext {
 public:
  // pclManager: the manager that registers the context (null for one no
  // manager holds: its external references are then no-ops).
  explicit CContext(unsigned int nNumero, CQBManager* pclManager = nullptr)
      : m_nNumero(nNumero), m_pclManager(pclManager) {}
  virtual ~CContext() = default;
  CContext(const CContext&) = delete;
  CContext& operator=(const CContext&) = delete;

  unsigned int nGetNumero() const { return m_nNumero; }
  // The local transaction running on the context (not owned; null: none),
  // and whether it is being committed or rolled back.
  IQBTransaction* piGetTransaction() const { return m_piTransaction; }
  void SetTransaction(IQBTransaction* pi) { m_piTransaction = pi; }
  bool bValidationOuAnnulationTransaction() const { return m_bFinTransaction; }
  void SetValidationOuAnnulationTransaction(bool b) { m_bFinTransaction = b; }
  // Whether the context keeps the journals of its journaled tables (on by
  // default).
  bool bGereJournal() const { return m_bGereJournal; }
  void SetGereJournal(bool b) { m_bGereJournal = b; }
  // The station identifier the application set (empty: none), which the
  // journal writes with each entry.
  const wchar_t* pszGetStationId() const { return m_sPosteId.c_str(); }
  void SetStationId(const wchar_t* psz) { m_sPosteId = psz != nullptr ? psz : L""; }
  CTableManager* pclGetTableManager() { return &m_clTableManager; }
  // The context's data access of a table name, opened on first use with
  // the structure checked and the description of an existing data file
  // (the road of every database function that names a table).
  CDataAccess* xpclGetUserDataAccess(const wchar_t* pszNom, const wchar_t* pszPassword = nullptr) {
    return m_clTableManager.xpclGetUserDataAccess(pszNom, 1, pszPassword, 1, 0, 0);
  }
  // The parameters of a table that has none of its own (its table
  // manager's).
  CDataAccessParameters* pclGetDefaultParameters() { return m_clTableManager.pclGetDefaultParameters(); }
  // The context's own mutex: held around its operations and around a copy
  // of it (taken before the manager's contexts mutex, never after).
  std::recursive_mutex& mutexContexte() { return m_mutexContexte; }

  // The manager's count of users (1 for its creator). REQUIRES: the
  // manager's contexts mutex held.
  int nGetRefManager() const { return m_nRefManager; }
  int nAddRefManager() { return ++m_nRefManager; }
  int nReleaseManager() { return --m_nRefManager; }
  // The machine that gave the last reference back.
  void SetVMLiberation(IVM* piVM) { m_piVMLiberation = piVM; }
  IVM* piGetVMLiberation() const { return m_piVMLiberation; }
  // The machine the context runs in (not owned; none outside one).
  IVM* piGetVM() const { return m_piVM; }
  void SetVM(IVM* piVM) { m_piVM = piVM; }
  // The context's language variables by number (empty when unset); the
  // triggers use 26 (the file), 2 (the position letter), 14 (the
  // function) and 3 (the return code of a before trigger).
  const wchar_t* pszGetVariable(int n) const {
    const auto it = m_mapVariables.find(n);
    return it != m_mapVariables.end() ? it->second.c_str() : L"";
  }
  void xSetVariable(int n, const wchar_t* psz) { m_mapVariables[n] = psz != nullptr ? psz : L""; }

  // One more user, through the manager (AddRefContext).
  void ExternalAddRef();
  // One user less (nReleaseContext with no machine): the last one destroys
  // the context. The users left. REQUIRES: the manager's contexts mutex not
  // held by this thread when this may be the last user.
  int nExternalRelease();

  // ---- What the manager's walks over its contexts ask of each.
  // Declares the context's memory into a dump.
  void vDumpMemoireInstance(IDumpMemoire* piDump);
  // Closes the context's server accesses to that physical name (given
  // with or without "./") on that connection, under the context's mutex
  // when bLock.
  void CloseDataAccessCSFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom, signed char bLock);
  // Closes, under the context's mutex, the context's accesses of a local
  // table whose data file is that file (with or without its extension).
  void CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom);
  // The query of the context that owns that timer, null when none (the
  // context runs no queries so far).
  CRequete* pclGetRequeteFromIdTimer(unsigned int nIdTimer);
  // The language component object the context is bound to (null: none).
  // ComposanteInit binds another and answers the previous one.
  CComposanteQuillbase* pclGetComposante() const { return m_pclComposante; }
  CComposanteQuillbase* ComposanteInit(CComposanteQuillbase* pcl);
  // Missing data files are created when an access opens them (off for a
  // new context).
  bool bAutoCreate() const { return m_bAutoCreate; }
  void FixeAutoCreateMode(bool b) { m_bAutoCreate = b; }

  // ---- Copy for another thread (CQBManager::xpclGetCopyOfContext).
  // Takes over the state of pclSource, recording in pclCopies each source
  // object and its copy (the source context itself first, unless already
  // there). So far the context's state is its language component binding,
  // which a light copy (option 0x20) leaves out; its settings, data
  // accesses, triggers and connections come with the engine context. REQUIRES: the
  // source's own mutex held. Throws std::bad_alloc.
  // pclInfo (may be null) learns the server clients of the source's
  // sessions; the copy takes no session (it opens its own).
  void vxCopyContext(CContext* pclSource, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                     unsigned int nOptions);
  // After the servers copied their side: the copied objects take the ids
  // the servers gave their copies (pclCopiesServeur), found through the
  // source objects' copies (pclCopies). The context holds no client/server
  // object so far: nothing to patch.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur);
  // Whether a failed copy should be tried again because the context
  // recovered a lost connection from that error (it holds none so far).
  bool bCatchCnxError(CXError* pclErreur);

  // ---- Sessions of the context's server connections, which a
  // reconnection opens again (not owned: each stays until removed, and its
  // holder removes it before it ends). Throws std::bad_alloc.
  void xAddSessionServeur(IReconnectSession* pi);
  void RemoveSessionServeur(IReconnectSession* pi);
  // Gives the record every session of the context (CQBManager::xReconnecte).
  void xReconnectSession(CReconnectInfo* pclInfo);

  // ---- The client on whose behalf the context works now: a server call
  // runs with its caller's information swapped in, and swapped back after.
  // REQUIRES: the context's thread (the main thread's machine).
  void SwapClientInfo(CClientInfo* pcl) { std::swap(m_clClientInfo, *pcl); }
  const CClientInfo& clGetClientInfo() const { return m_clClientInfo; }

  // ---- Windows the context opens.
  // Opens the window on that machine (the main thread's); false with the
  // error filled when it cannot.
  bool OpenWindowGUI(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, CXError* pclErreur);
  // Opens a window from any thread: on the main thread at once; from
  // another, as a request queued for the main thread (the manager's
  // bGetAction), waited for at most nAttenteMs. A request the main thread
  // has not taken by then is given up: false, the error's level 3 (the main
  // thread drops it later). One it has taken is waited for to its end.
  // REQUIRES: the context's own mutex not held by this thread.
  static constexpr unsigned int kATTENTE_FENETRE = 20000;
  bool bOpenWindow(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, bool bThreadPrincipal, CXError* pclErreur,
                   unsigned int nAttenteMs = kATTENTE_FENETRE);

  // The views the history search reads (not owned; null: none given).
  IHistoryViews* piGetHistoryViews() const { return m_piVuesHistorique; }
  void SetHistoryViews(IHistoryViews* pi) { m_piVuesHistorique = pi; }

  // ---- Opening and closing files (CContextOuverture.cpp, CContextListesCS.cpp).
  // When a lookup opens the access it finds: 0 for a reading use
  // (read-write tried first, read-only accepted), 1 for a writing use
  // (read-write, or the failure), 2 never.
  enum eOPENTIME : int { eOPENTIME_LECTURE = 0, eOPENTIME_ECRITURE = 1, eOPENTIME_AUCUNE = 2 };
  // Open options: the context opens an access by itself.
  static constexpr u64 kOUVERTURE_AUTOMATIQUE = 0x40000000;
  // The opening of an access found by a lookup for that use: asked of
  // the access (vbNeedOpen), nothing when it is open in a sufficient mode.
  void __xOuvreSiBesoin(CDataAccess* pclAcces, eOPENTIME eTemps);
  // Read-write (a local data file already open reopens in place), then,
  // unless bStrict, read-only. A refusal for lack of rights leaves the
  // access's open-refused mark.
  void __xAutoOpen(CDataAccess* pclAcces, bool bStrict);
  // The stream mode of an HOuvre mode: 1 read-only (0), 2 the default (-1:
  // read-write, else read-only), 3 read-write (2); any other is 72302.
  static int xeModeHOuvre(int eHAcces);
  // The user access of the name (empty or null: the last used one, 72117
  // without), opened in that stream mode unless it is open in a sufficient
  // mode already (a server access always opens again).
  CDataAccess* __xpclHOuvre(const wchar_t* pszNom, const wchar_t* pszPassword, int eAcces);
  // HOuvre's work: one table, a group of the analysis or "*" (every table
  // of the analysis and the declared ones). A missing file is a level-2
  // error; after a wrong password (70022) *ppszPassword becomes null, so
  // that a retry takes the one the assistance gave.
  void xHOuvreFichiers(const wchar_t* pszNom, const wchar_t** ppszPassword, int eHAcces);
  // HFerme's work: a group, "*" or an empty name (every table, declared
  // table and alias that is no query or view), a null name (the last used
  // access) or one table. An unknown name or a file not open is no
  // failure; every file is closed whatever fails, and the first close that
  // failed is thrown after, at level 2.
  void xHFermeFichiers(const wchar_t* pszNom);
  // The open access of the name closed (a query is left open); the access
  // found, or null. A failed lookup is no failure; a failed close is
  // copied into *pclEchec when it holds none yet.
  CDataAccess* pclHFerme(const wchar_t* pszNom, CXError* pclEchec);
  // The tables of a group (null: every table, declared table and open
  // alias) closed, server ones by lists first.
  void __xHFermeAllTableOrGroup(CVJDInfoGroupe* pclGroupe, CXError* pclEchec);
  // Whether an error object holds a failure (a level, a user or a system
  // error).
  static bool bPorteEchec(const CXError& cl);
  // The files a group (null: every table of the analysis and the declared
  // ones, then, with bAlias, the other open accesses) names, freed with it.
  using STEntreeFichier = CAnalysis::_stTABLEDESCRIPTION;
  class CListeFichiers {
   public:
    CListeFichiers() = default;
    ~CListeFichiers() { CAnalysis::s_FreeListe(m_p, m_n); }
    CListeFichiers(const CListeFichiers&) = delete;
    CListeFichiers& operator=(const CListeFichiers&) = delete;
    STEntreeFichier* m_p = nullptr;
    u32 m_n = 0;
    u32 m_nTables = 0;  // entries before the aliases
  };
  void __xListeFichiers(CVJDInfoGroupe* pclGroupe, bool bAlias, CListeFichiers* pclListe);
  // Whether the name is a group of the context's analysis (its view into
  // *pclGroupe).
  bool __bEstGroupe(const wchar_t* pszNom, CVJDInfoGroupe* pclGroupe);
  // ---- Server lists (CContextListesCS.cpp).
  // The mode word of a list request: 2 -> 0xC0000000, 1 -> 0x40000000,
  // 0 -> 0x80000000, any other 0.
  static u32 dwModeListeCS(int eAcces);
  // Whether the table goes through the server lists: its connection's
  // server offers them (function 59) and the access of the name (null:
  // the last used one) is not open yet or is a server access.
  bool __bOpenCloseCSList(CNAQBConnection* pclConnexion, const wchar_t* pszNom);
  // The server tables of the list opened (bOuvertureSeule) or created when
  // missing, one request per connection. The first file a server failed
  // ends the call with its error behind message 3496 (its name into
  // *psNomEchec when asked); the accesses the server did not open are
  // released.
  void __xHCreationSiInexistantHouvreCSList(bool bOuvertureSeule, const STEntreeFichier* pListe, u32 n,
                                            u32 nOptions, const wchar_t* pszPassword, int eAcces,
                                            std::wstring* psNomEchec);
  // One server table opened by a list of one entry.
  CDataAccess* __xpclHouvreCSNew(const wchar_t* pszNom, const wchar_t* pszPassword, int eAcces);
  // The server accesses of the list closed, one request per connection
  // (entries from nTables on are aliases: a view among them stays open).
  // Every listed access closes locally; the first file the server failed
  // to close is copied into *pclEchec when it holds none yet.
  void __xHFermeAllTableCS(const STEntreeFichier* pListe, u32 n, u32 nTables, CXError* pclEchec);

 private:
  // The user access of a name for the file functions, never opened here.
  CDataAccess* __xpclAccesFichier(const wchar_t* pszNom, const wchar_t* pszPassword);
  unsigned int m_nNumero;
  CQBManager* m_pclManager;
  int m_nRefManager = 1;
  IVM* m_piVMLiberation = nullptr;
  IVM* m_piVM = nullptr;
  std::map<int, std::wstring> m_mapVariables;
  std::recursive_mutex m_mutexContexte;
  CComposanteQuillbase* m_pclComposante = nullptr;  // not owned
  bool m_bAutoCreate = false;
  CTableManager m_clTableManager{this};
  IQBTransaction* m_piTransaction = nullptr;
  bool m_bFinTransaction = false;
  bool m_bGereJournal = true;
  std::wstring m_sPosteId;
  std::vector<IReconnectSession*> m_tabSessions;  // guarded by m_mutexContexte
  CClientInfo m_clClientInfo;
  IHistoryViews* m_piVuesHistorique = nullptr;
};

}  // namespace vj
