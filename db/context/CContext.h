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
#include "db/context/CFctSQLManager.h"
#include "db/context/CVariablesQB.h"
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
  // there). Always the settings: the lock and read retry counts (variables
  // 22 and 48), variable 23, automatic creation, the automatic rebuild's
  // limit and window (50, 51); then the table manager. Unless nOptions asks
  // for a light copy (0x20), also the state of the last operations: the
  // old-syntax variables, the language component, the journal switch, the
  // lock period, the current user, group and client, the SQL-function
  // manager and the old SQL variables. REQUIRES: the source's own mutex
  // held. Throws std::bad_alloc and the engine's errors.
  // pclInfo (may be null) learns the pair of context ids and the server
  // clients of the source's sessions; the copy takes no session (it opens
  // its own).
  void vxCopyContext(CContext* pclSource, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                     unsigned int nOptions);
  // None: a context is never copied as a member of another object.
  CContext* vxpclCopyContext(CContext* pclProprietaire, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                             unsigned int nOptions);
  // After the servers copied their side: the copied objects take the ids
  // the servers gave their copies (pclCopiesServeur), found through the
  // source objects' copies (pclCopies). Unless bDejaEnregistre, the
  // context registers itself in the map first, and a context already there
  // is patched already. The context holds no client/server object so far.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur,
                          bool bDejaEnregistre = false);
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

  // ---- The old-syntax language variables, the old SQL variables and the
  // SQL-function manager (CContextVariables.cpp, CFctSQLManager), and the
  // copy of the context for another thread (CContextCopie.cpp).
 public:
  // The address of variable nVariable (1 to 97) in *pp: true, or null and
  // false for a number without variable (and for 79 to 82 without a
  // language component). 52, 78 and 83 are settings of the process; 77 is
  // the ODBC handle, read again at each request; 79 to 82 are emptied
  // first.
  bool bGetVariableAdresse(void** pp, int nVariable);
  // The machine wrote variable nVariable: the write takes effect (a
  // setting passed on, a value out of range set to its fallback).
  void EcritVariable(int nVariable);
  // Every variable to its default, the old SQL and transaction variables
  // included (under the variables mutex).
  void ResetQBVar();
  // After a move: the record variables from the access (null: the move
  // had no access).
  void SetQB55RecordVar(CDataAccess* pclAcces);
  // The variables of the old syntax's lock period: while it lasts, the
  // reads that name no lock option lock for writing.
  bool bHDebutVerrou();
  bool bPeriodeVerrou() const { return m_bPeriodeVerrou != 0; }
  // Binary forms of values into the caller's buffer (true): one byte
  // (V, C), 16 bits (U, E), 32 bits (L), a 4-byte real (R), an 8-byte real
  // (D), a pointer (P), a pointer followed by a 16-bit value (M); and the
  // plain copy of bytes.
  bool bHConvertV(void* pDestination, u8 byValeur);
  bool bHConvertC(void* pDestination, i8 nValeur);
  bool bHConvertU(void* pDestination, u16 nValeur);
  bool bHConvertE(void* pDestination, i16 nValeur);
  bool bHConvertL(void* pDestination, i32 nValeur);
  bool bHConvertR(void* pDestination, double dValeur);
  bool bHConvertD(void* pDestination, double dValeur);
  bool bHConvertP(void* pDestination, void* pValeur);
  bool bHConvertM(void* pDestination, void* pValeur, u16 nValeur);
  void _HConvert(void* pDestination, const void* pSource, unsigned int nTaille);

  STVariablesQB& stGetVariablesQB() { return m_stVariablesQB; }
  _STVARSQLXX_55& stGetVarSQL() { return m_stVarSQL; }
  stUTILISATEUR& stGetUtilisateur() { return m_stUtilisateur; }
  stGROUPE& stGetGroupe() { return m_stGroupe; }
  stTask& stGetTache() { return m_stTache; }
  CFctSQLManager& clGetSQLManager() { return m_clSQLManager; }
  // Taken inside the operation lock, never around it.
  std::recursive_mutex& mutexVariables() { return m_mutexVariables; }
  // The records modified by the context's writes (variable 96).
  u64 nGetNbModifiedRecordQB() const { return m_nNbEnregModifies; }
  void AddModifiedRecordQB(u64 n) { m_nNbEnregModifies += n; }

  // The process's settings behind variables 52 (the time-out of the server
  // clients, in ms), 78 (the server block size) and 83 (the choice of
  // native driver): one for every context.
  static i32& snTempsAttenteClients();
  static u32& snTailleBlocServeur();
  static i32& snChoixDriver();

 private:
  std::recursive_mutex m_mutexVariables;
  CFctSQLManager m_clSQLManager{this};
  STVariablesQB m_stVariablesQB;
  _STVARSQLXX_55 m_stVarSQL;
  stUTILISATEUR m_stUtilisateur;
  stGROUPE m_stGroupe;
  stTask m_stTache;
  u64 m_nNbEnregModifies = 0;
  void* m_hODBC = nullptr;  // variable 77: the SQL-function manager's handle when last asked
  u8 m_bPeriodeVerrou = 0;
};

}  // namespace vj
