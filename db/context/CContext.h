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
  // Closes the context's client/server data accesses to that physical name
  // on that connection. The context opens none so far.
  void CloseDataAccessCSFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom, signed char bForce);
  // Closes the context's local data accesses to that file.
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

 private:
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

  // ---- The creation locale the context's servers are told of.
 public:
  // The text the program set (empty: none); setting it tells every open
  // server connection that takes it.
  const wchar_t* pszGetCreateLocale() const { return m_sLocaleCreation.c_str(); }
  void SetCreateLocale(const wchar_t* psz) {
    m_sLocaleCreation = psz != nullptr ? psz : L"";
    m_clTableManager.UpdateCreateLocale();
  }

 private:
  std::wstring m_sLocaleCreation;
};

}  // namespace vj
