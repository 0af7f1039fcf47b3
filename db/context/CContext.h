// CContext: an engine context, the engine's state for one execution context
// of the machine: its number, its error and its table manager (embedded,
// with the default data access parameters). Made and registered by the
// engine manager (CQBManager::xpclGetContext), which hands it out as the
// engine context interface (IQBContextExtended, its primary base).
//
// Table layout: after the interface's 654 operations the class adds, in
// this order, its destructor (two entries), the three operations of
// IReconnectable (its second base) and the three copy operations. Declare
// no other new virtual function here: it would take a place in the table.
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

#include <atomic>
#include <map>
#include <new>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/analysis/CAnalysis.h"
#include "db/context/CFctSQLManager.h"
#include "db/context/CVariablesQB.h"
#include "db/context/CVuesHistorique.h"
#include "db/manager/CActionClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/module/CXErrorModule7.h"
#include "include/IQBContextExtended.h"
#include "include/IReconnectable.h"
#include "util/platform/CVerrouLegerReentrant.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CClusterManagerClient;

class CAny;
class CItemData;
class CKLBIN;
class CKLLibrary;
class CKLMemoImage;
class CRecordedPosition;
class CComposanteQuillbase;
class CDataAccess;
class CSnapShot;
class CAUStringManip;
class CTableAccess;
class CHashTableBounce;
class CItemData;
class CXError;
class CNAQBConnection;
class CNAQBConnectionDescription;
class CQBManager;
class CRequete;
class ISqlAnalyse;
class IQueryExecution;
class ILocalisation;
class IDumpMemoire;
class IHistoryViews;
class IQBTransaction;
class IVM;
class IFoncSupported;
class CVJDInfoGroupe;

class CReconnectInfo;
class CCopyContextInfo;
class CHashInfoCpyCtx;
class IReconnectSession;

class CContext : public IQBContextExtended, public IReconnectable {
 public:
  // pclManager: the manager that registers the context (null for one no
  // manager holds: its external references are then no-ops).
  explicit CContext(unsigned int nNumero, CQBManager* pclManager = nullptr)
      : m_nNumero(nNumero), m_pclManager(pclManager) {
    bHRAZTache();
  }
  virtual ~CContext();
  CContext(const CContext&) = delete;
  CContext& operator=(const CContext&) = delete;

  // ---- Reconnection (IReconnectable).
  // Writes the context's part: its table manager's connections.
  void vxReconnect(CReconnectInfo* pclInfo) override;
  // The context has nothing to apply from the answer.
  void vxReconnectPatch(CReconnectInfo* pclInfo, CSimpleConstBufferConveyor* pclReponse) override;
  int veGetReconnectID() override { return 0; }

  // ---- Copy for another thread (CQBManager::xpclGetCopyOfContext,
  // CContextCopie.cpp).
  // Takes over the state of pclSource, recording in pclCopies each source
  // object and its copy (the source context itself first, unless already
  // there). Always the settings: the lock and read retry counts (variables
  // 22 and 48), variable 23, automatic creation, the automatic rebuild's
  // limit and window (50, 51); then the table manager. Unless nOptions asks
  // for a light copy (0x20), also the state of the last operations: the
  // old-syntax variables, the language library, the journal switch, the
  // lock period, the current user, group and client, the SQL-function
  // manager and the old SQL variables. REQUIRES: the source's own mutex
  // held. Throws std::bad_alloc and the engine's errors.
  // pclInfo (may be null) learns the pair of context ids and the server
  // clients of the source's sessions; the copy takes no session (it opens
  // its own).
  virtual void vxCopyContext(CContext* pclSource, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                             unsigned int nOptions);
  // A context is never copied as a member of another object: null.
  virtual CContext* vxpclCopyContext(CContext* pclProprietaire, CHashTableBounce* pclCopies,
                                     CCopyContextInfo* pclInfo, unsigned int nOptions);
  // After the servers copied their side: the copied objects take the ids
  // the servers gave their copies (pclCopiesServeur), found through the
  // source objects' copies (pclCopies). Unless bDejaEnregistre, the
  // context registers itself in the map first, and a context already there
  // is patched already. Its table manager patches first, then its
  // SQL-function manager.
  virtual void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur,
                                  bool bDejaEnregistre = false);

  // ---- Life and identity.
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kVERSION_COMPATIBLE; }
  int nGetDllNum() override { return kCOMPOSANTE; }
  static constexpr int kVERSION = 7733342;             // 0x0076005E
  static constexpr int kVERSION_COMPATIBLE = 3145797;  // 0x00300045
  static constexpr int kCOMPOSANTE = 7;
  // One more user, through the manager (AddRefContext).
  void ExternalAddRef() override;
  // One user less (nReleaseContext, given the machine that releases it):
  // the last one destroys the context. The users left. REQUIRES: the
  // manager's contexts mutex not held by this thread when this may be the
  // last user.
  int nExternalReleaseIVM(IVM* piVM) override;
  int nExternalRelease() override { return nExternalReleaseIVM(nullptr); }
  int Release() override { return nExternalReleaseIVM(nullptr); }
  CXError* pclGetError() override { return &m_clErreur; }
  ITableManager* piGetTableManager() override;
  unsigned int vnGetContextID() override { return m_nNumero; }
  unsigned int nGetNbModifiedRecord() override { return static_cast<unsigned int>(m_llNbEnregModifies); }
  // The machine-side object of the context (null: none). The machine
  // clears it before it lets the context go; one still set when the
  // context ends is told so (it lives in the machine's library).
  void SetContexteAssocieVM(IContexteAssocieVM* pi) override { m_piContexteAssocie = pi; }
  IContexteAssocieVM* piGetContexteAssocieVM() override { return m_piContexteAssocie; }
  // The machine of the context: the one attached to it, else the one it
  // runs in, else the machine of its language library's current call, else
  // that of an assistance under way, else none.
  IVM* piGetVM() override { return static_cast<const CContext*>(this)->piGetVM(); }
  IVM* piGetVM() const;
  // The language library of the database component (not owned; null:
  // none). ComposanteInit binds another and answers the previous one.
  IKLLibrary* piGetKLLibrary() override { return m_piLibrairie; }
  IKLLibrary* ComposanteInit(IKLLibrary* piLibrairie) override;
  // The project's setting of automatic creation (no project: unchanged).
  void FixeInfo(IInfoProjet* piInfo) override;
  // Missing data files are created when an access opens them (off for a
  // new context).
  void FixeAutoCreateMode(bool b) override { m_bAutoCreate = b; }
  bool bAutoCreate() const { return m_bAutoCreate; }
  // The name of the last used data access into pszNom (at most
  // kTAILLE_NOM_TABLE characters with the terminator), empty when none.
  static constexpr std::size_t kTAILLE_NOM_TABLE = 256;
  void GetLastUsedTable(wchar_t* pszNom) override;
  // The machine is done with the context: its analysis closes. True.
  bool bHTermineContexteVM() override;
  // What the name designates for the table manager (-1: nothing).
  int eGetObjectType(const wchar_t* pszNom) override;

  unsigned int nGetNumero() const { return m_nNumero; }
  // The local transaction running on the context (not owned; null: none),
  // and whether it is being committed or rolled back.
  IQBTransaction* piGetTransaction() const { return m_piTransaction; }
  void SetTransaction(IQBTransaction* pi) { m_piTransaction = pi; }
  bool bValidationOuAnnulationTransaction() const { return m_bFinTransaction; }
  void SetValidationOuAnnulationTransaction(bool b) { m_bFinTransaction = b; }
  // The memo blocks that the writes of a local transaction, or of its
  // rollback, stopped naming or wrote: block o of memo index nIndice of
  // record n of the access named. They wait until the commit or the
  // rollback is on disk (freed before, a cut would leave a record that the
  // rollback gives back naming a freed block); each is then freed unless
  // its record names it again. Those of a transaction that ends undone
  // are left as unused space.
  void AjouteMemoTransaction(const wchar_t* pszAcces, i64 n, u32 nIndice, i64 o);
  // Frees the blocks kept so far, each failure ignored (space left unused).
  void LibereMemosTransaction();
  void OublieMemosTransaction() { m_tabMemosTransaction.clear(); }
  std::size_t nMemosTransaction() const;
  // Whether the context keeps the journals of its journaled tables (on by
  // default).
  bool bGereJournal() const { return m_bGereJournal; }
  void SetGereJournal(bool b) { m_bGereJournal = b; }
  // The station identifier the application set (empty: none), which the
  // journal writes with each entry.
  const wchar_t* pszGetStationId() const { return m_sPosteId.c_str(); }
  void SetStationId(const wchar_t* psz) { m_sPosteId = psz != nullptr ? psz : L""; }
  // The directory of the rebuilds' temporary files (empty: the system's).
  const wchar_t* pszGetReindexTempDirectory() const { return m_sRepertoireReindex.c_str(); }
  void SetReindexTempDirectory(const wchar_t* psz) { m_sRepertoireReindex = psz != nullptr ? psz : L""; }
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
  CVerrouLegerReentrant& mutexContexte() { return m_mutexContexte; }

  // The manager's count of users (1 for its creator). REQUIRES: the
  // manager's contexts mutex held.
  int nGetRefManager() const { return m_nRefManager; }
  int nAddRefManager() { return ++m_nRefManager; }
  int nReleaseManager() { return --m_nRefManager; }
  // The machine that gave the last reference back (attached to the
  // context for its end).
  void SetVMLiberation(IVM* piVM) { m_piVMLiberation = piVM; }
  IVM* piGetVMLiberation() const { return m_piVMLiberation; }
  // The machine the context runs in (not owned; none outside one).
  void SetVM(IVM* piVM) { m_piVM = piVM; }

  // ---- What the manager's walks over its contexts ask of each.
  // Declares the context's memory into a dump.
  void vDumpMemoireInstance(IDumpMemoire* piDump) override;
  // Closes the context's server accesses to that physical name (given
  // with or without "./") on that connection, under the context's mutex
  // when bLock.
  void CloseDataAccessCSFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom, signed char bLock);
  // Closes, under the context's mutex, every access of the context that
  // uses database pszBase (compared without case) on the server of that
  // connection: its server tables are closed; its queries and views there
  // are removed, their descriptions cancelled, and the server told to
  // cancel their declarations.
  void __CloseDataAccessCSFromDataBaseName(CNAQBConnection* pclConnexion, const wchar_t* pszBase);
  // Closes, under the context's mutex, the context's accesses of a local
  // table whose data file is that file (with or without its extension).
  void CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom);
  // The query of the context that owns that timer, null when none (the
  // context runs no queries so far).
  CRequete* pclGetRequeteFromIdTimer(unsigned int nIdTimer);
  // Whether a failed copy should be tried again: a lost server connection
  // goes through the catch routine and its assistance, which may ask for
  // that (CContextErreurs.cpp); the context error is kept.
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
  // Opens the assistance's window on that machine (the main thread's) as a
  // child of the assistance window, the engine's own when bFlag is set
  // (from its library among the resources), the context given to it; the
  // context error is the one it was before, its answer applied. False when
  // the window could not open (the error's level is then 3). pclErreur is
  // not used: the context error is the one that tells.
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

  // The views the history search reads: those given (not owned), else the
  // context's own tables and views (null given: the context's own again).
  IHistoryViews* piGetHistoryViews() { return m_piVuesHistorique != nullptr ? m_piVuesHistorique : &m_clVuesHistorique; }
  void SetHistoryViews(IHistoryViews* pi) { m_piVuesHistorique = pi; }
  // A view of the history search (CContextVues.cpp): the local view of the
  // name over the source, filled on the calling thread, with the context's
  // creation parameter; the context's own under that name.
  CSnapShot* xpclHistoryView(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                             const wchar_t* pszTri, const wchar_t* pszCondition);

  // ---- Opening and closing files (CContextOuverture.cpp, CContextListesCS.cpp).
  // Closes a data source the program described, under the context's
  // mutex: false for a table of the analysis (or on any failure); else its
  // open access closes, its description and aliases go, and true.
  bool bCloseDataSource(const wchar_t* pszNom) override;
  // Whether the engine may be used for that table now: always outside an
  // assistance; during one, only for the table being assisted (case and
  // accents ignored); never for a null name.
  bool bCanUseQB(const wchar_t* pszNom) override;
  // The assistance in progress and the table it assists (none: empty),
  // which the error assistance sets around its windows.
  void SetAssistanceEnCours(bool bEnCours, const wchar_t* pszTable) {
    m_bDansAssistance = bEnCours;
    // Every language call ends an assistance: an empty name stays as it is.
    if (bEnCours && pszTable != nullptr)
      m_sTableAssistee = pszTable;
    else
      m_sTableAssistee.clear();
  }
  // Open options: the context opens an access by itself.
  static constexpr u64 kOUVERTURE_AUTOMATIQUE = 0x40000000;
  // HOuvre and HFerme in the operation skeleton; their work below.
  bool bHOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces) override;
  bool bHFerme(const wchar_t* pszFichier) override;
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
  // The tables of a group (null: every table, declared table and alias)
  // closed, server ones by lists first.
  void __xHFermeAllTableOrGroup(CVJDInfoGroupe* pclGroupe, CXError* pclEchec);
  // Whether an error object holds a failure (a level, a user or a system
  // error).
  static bool bPorteEchec(const CXError& cl);
  // The files a group (null: every table of the analysis and the declared
  // ones, then, with bAlias, the aliases) names, freed with it.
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
  // A new private access (not the user access, never the last used one)
  // on the named table (null or empty: the last used access's), on the
  // data file at pszChemin when given; bit 0 of nOptions leaves out the
  // structure check and the reading of the file's own description.
  CDataAccess* __xpclGetNewDataAccess(const wchar_t* pszNom, const wchar_t* pszChemin, int nOptions);
  // The table manager's statuses of a table, of an item of it ("*": every
  // item): the previous value.
  int __xnSetStatus(const wchar_t* pszTable, int eStatus, int nValeur) {
    return m_clTableManager.nSetStatus(pszTable, eStatus, nValeur);
  }
  int __xnSetStatus(const wchar_t* pszTable, const wchar_t* pszItem, int eStatus, int nValeur) {
    return m_clTableManager.xnSetStatus(pszTable, pszItem, eStatus, nValeur);
  }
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

  // ---- Creating files (CContextCreation.cpp).
  // The options a creation accepts: the charset stamp, 0x100 (server lists:
  // no create flag in the entries) and 0x100000; any other is 72302.
  static constexpr u32 kOPTIONS_CREATION = 0x80 | 0x100 | 0x100000;
  // Create-when-missing option: an existing file is not opened, only its
  // password registered.
  static constexpr u32 kCREATION_SANS_OUVRIR_EXISTANT = 0x1;
  bool bHCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override;
  bool bHCreationEx(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  bool bHCreationExInterne(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  bool bHCreationJNL(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                     const wchar_t* pszJournal2, unsigned int nOptions) override;
  bool bHCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override;
  bool bHCreationSiInexistantOptimise(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                      unsigned int nOptions) override;
  bool bHCreationSiInexistantOptimiseJNL(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                         const wchar_t* pszJournal1, const wchar_t* pszJournal2,
                                         unsigned int nOptions) override;
  // The table's files made anew (the journal paths registered first when
  // given); a server file is first closed in every context of the process,
  // the context's lock let go meanwhile. The access, marked created.
  CDataAccess* __xpclHCreation(const wchar_t* pszNom, const wchar_t* pszPassword, const wchar_t* pszJournal1,
                               const wchar_t* pszJournal2, u32 nOptions);
  // The table's files made when missing, else opened (read-write, then
  // read-only); "*" or a group: each file of the list, server ones by lists
  // first, and null. With kCREATION_SANS_OUVRIR_EXISTANT an existing file
  // is left closed. *ppszPassword becomes null after a wrong password.
  CDataAccess* xpclHCreationSiInexistant(const wchar_t* pszNom, const wchar_t** ppszPassword,
                                         const wchar_t* pszJournal1, const wchar_t* pszJournal2, u32 nOptions,
                                         int eAcces);
  // Create-when-missing in read-write, else in read-only; when both fail,
  // the read-write failure is the one thrown.
  void __xCreationSiInexistantReadWriteOrRead(CDataAccess* pclAcces, const wchar_t* pszPassword, u32 nOptions);
  // The journal paths of a table registered for its next creations.
  void __xHPathJNL(const wchar_t* pszNom, const wchar_t* pszJournal1, const wchar_t* pszJournal2);
  // Whether the local data file of the table exists (false for a table
  // with no local file).
  bool __xbFichierDonneesExiste(const wchar_t* pszNom, const wchar_t* pszPassword);

 private:
  // The user access of a name for the file functions, never opened here.
  CDataAccess* __xpclAccesFichier(const wchar_t* pszNom, const wchar_t* pszPassword);
  std::wstring m_sTableAssistee;  // the table the assistance in progress is for
  unsigned int m_nNumero;
  CQBManager* m_pclManager;
  int m_nRefManager = 1;
  IVM* m_piVMLiberation = nullptr;
  IVM* m_piVM = nullptr;
  CVerrouLegerReentrant m_mutexContexte;
  bool m_bAutoCreate = false;
  CTableManager m_clTableManager{this};
  IQBTransaction* m_piTransaction = nullptr;
  bool m_bFinTransaction = false;
  struct STMemoTransaction {
    i64 n;
    u32 nIndice;
    i64 o;
  };
  // By access name, in the order they came.
  std::map<std::wstring, std::vector<STMemoTransaction>> m_tabMemosTransaction;
  bool m_bGereJournal = true;
  std::wstring m_sPosteId;
  std::wstring m_sRepertoireReindex;
  std::vector<IReconnectSession*> m_tabSessions;  // guarded by m_mutexContexte
  CClientInfo m_clClientInfo;
  IHistoryViews* m_piVuesHistorique = nullptr;
  CVuesHistorique m_clVuesHistorique{this};

  // ---- The old-syntax language variables, the old SQL variables and the
  // SQL-function manager (CContextVariables.cpp, CFctSQLManager), and the
  // copy of the context for another thread (CContextCopie.cpp).
 public:
  // The address of variable nVariable (1 to 97) in *pp: true, or null and
  // false for a number without variable (and for 79 to 82 without a
  // language component). 52, 78 and 83 are settings of the process; 77 is
  // the ODBC handle, read again at each request; 79 to 82 are emptied
  // first.
  bool bGetVariableAdresse(void** pp, int nVariable) override;
  // The machine wrote variable nVariable: the write takes effect (a
  // setting passed on, a value out of range set to its fallback).
  void EcritVariable(int nVariable) override;
  // Every variable to its default, the old SQL and transaction variables
  // included (under the variables mutex).
  void ResetQBVar();
  // After a move: the record variables from the access (null: the move
  // had no access).
  void SetQB55RecordVar(CDataAccess* pclAcces);
  // When a file is described: the variables of the last described file
  // from the access (its changed directory, extension, record size, memos,
  // a flag of its description and its generation), under the variables
  // mutex (CContextVariablesFichier.cpp).
  void SetQB55Var(CDataAccess* pclAcces);
  // The old syntax's lock period: while it lasts, the reads that name no
  // lock option lock for writing. Its end closes every file of the context
  // and answers that close's result.
  bool bHDebutVerrou() override;
  bool bHFinVerrou() override;
  bool bPeriodeVerrou() const { return m_bPeriodeVerrou != 0; }
  // Binary forms of values into the caller's buffer (always true): one
  // byte (V, C), 16 bits (U, E), 32 bits (L), a 4-byte real (R), an 8-byte
  // real (D), the 8 bytes at an address (P), a currency value's 8-byte low
  // part then its 2-byte high part (M); and the plain copy of bytes.
  bool bHConvertC(char* pszTampon, unsigned char c) override;
  bool bHConvertD(char* pszTampon, double d) override;
  bool bHConvertE(char* pszTampon, short n) override;
  bool bHConvertL(char* pszTampon, int n) override;
  bool bHConvertM(char* pszTampon, const void* pMonetaire) override;
  bool bHConvertP(char* pszTampon, const void* p8) override;
  bool bHConvertR(char* pszTampon, float f) override;
  bool bHConvertU(char* pszTampon, short n) override;
  bool bHConvertV(char* pszTampon, char c) override;
  void _HConvert(void* pDestination, const void* pSource, unsigned int nTaille);
  // The old forms of changing a file's directory and of naming the station
  // of the transactions (the number written in decimal).
  bool bHAssigne(const wchar_t* pszFichier, const wchar_t* pszRepertoire) override;
  bool bHPoste(int nNumero) override;

  STVariablesQB& stGetVariablesQB() { return m_stVariablesQB; }
  _STVARSQLXX_55& stGetVarSQL() { return m_stVarSQL; }
  stUTILISATEUR& stGetUtilisateur() { return m_stUtilisateur; }
  stGROUPE& stGetGroupe() { return m_stGroupe; }
  stTask& stGetTache() {
    __AssureTache();
    return m_stTache;
  }
  CFctSQLManager& clGetSQLManager() { return m_clSQLManager; }
  // Taken inside the operation lock, never around it.
  CVerrouLegerReentrant& mutexVariables() { return m_mutexVariables; }

  // The process's settings behind variables 52 (the time-out of the server
  // clients, in ms), 78 (the server block size) and 83 (the choice of
  // native driver): one for every context.
  static i32& snTempsAttenteClients();
  static u32& snTailleBlocServeur();
  static i32& snChoixDriver();

 private:
  CVerrouLegerReentrant m_mutexVariables;
  CFctSQLManager m_clSQLManager{this};
  STVariablesQB m_stVariablesQB;
  _STVARSQLXX_55 m_stVarSQL;
  stUTILISATEUR m_stUtilisateur;
  stGROUPE m_stGroupe;
  stTask m_stTache;
  bool m_bTacheTextes = false;  // the reset's texts are written
  void* m_hODBC = nullptr;  // variable 77: the SQL-function manager's handle when last asked
  u8 m_bPeriodeVerrou = 0;
  // ---- Identity: the context error, the language library, the
  // machine-side object, the modified-record count.
  _CXErrorModule7 m_clErreur;
  IKLLibrary* m_piLibrairie = nullptr;                // not owned
  // The cast of the bound library to ours, made at its first use and kept
  // while that library stays bound (the machine's call of every function
  // asks it): the library it was made for, then its answer.
  mutable std::atomic<IKLLibrary*> m_piLibrairieCastee{nullptr};
  mutable std::atomic<CKLLibrary*> m_pclLibrairieKL{nullptr};
  // The language library bound, its cast to be made again.
  void __FixeLibrairie(IKLLibrary* piLibrairie);
  // The bound library as ours, or null.
  CKLLibrary* __pclLibrairieKL() const;
  IContexteAssocieVM* m_piContexteAssocie = nullptr;  // told of the context's end
  long long m_llNbEnregModifies = 0;

 public:
  // ---- View functions (CContextVues.cpp). A view is a snapshot made by
  // name over a table, a query or another view; the name must be free
  // (the table manager's check). Options outside 0x107F are 72302; a name
  // that is not a view (a table, a query result) is 72119. A view built on
  // a database server takes a number of the process-wide counter of server
  // views. On success the view is the last used data access.
  bool bHCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                 const wchar_t* pszCondition, int nMode, unsigned int nOptions) override;
  bool bHDetruitVue(const wchar_t* pszVue) override;
  bool bHEffaceVue(const wchar_t* pszVue) override;
  bool bHEffaceVueIndex(const wchar_t* pszVue) override;
  bool bHExecuteVue(const wchar_t* pszVue, const wchar_t* pszCondition) override;
  bool bHFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                     const wchar_t* pszRubrique1, const wchar_t* pszRubrique2, int nMode,
                     unsigned int nOptions) override;
  bool bHTrieVue(const wchar_t* pszVue, const wchar_t* pszTri) override;
  bool bHVueVersFichier(const wchar_t* pszVue) override;
  bool bHCreeVue_55(int* pnVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                    const wchar_t* pszCondition, int nMode, unsigned int nOptions) override;
  bool bHTrieVue_55(int nVue, int nNumero, bool bOrdre) override;
  bool bHCreeVueDeVue_55(int* pnVue, int nVue1, int nVue2, unsigned int nOperation,
                         const wchar_t* pszRubrique) override;
  bool bHCreeVueAU(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                   const STManipAUB& stCondition, int nMode, unsigned int nOptions) override;
  bool bHExecuteVueAU(const wchar_t* pszVue, const STManipAUB& stCondition) override;
  bool bHRafraichitVue(const wchar_t* pszConnexion, const wchar_t* pszVue, unsigned int nOptions) override;
  bool bHCheckView(const wchar_t* pszConnexion, int* pnNombre, void** ppEnregistrements) override;
  void FreeViewCheck(int nNombre, void* pEnregistrements) override;
  bool bHInfoVue(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszVue, int nGenre) override;
  // The creation parameter a view is given when the caller gives none
  // (0: 100).
  void SetViewCreateParameter(unsigned int n) { m_nParametreCreationVue = n; }
  // The next number of the process-wide counter of server views (from 1).
  static u32 nNextServerViewNumber();

 private:
  static constexpr u32 kVUE_OPTIONS = 0x107F;
  // The view of that name (the last used access for an empty one), never
  // opened automatically, its pending fill error thrown (unless
  // !bErreurRemplissage); null when none and bNullSiErreur, else the error;
  // 72119 for an access that is no view.
  CSnapShot* __xpclGetSnapShot(const wchar_t* pszNom, bool bNullSiErreur, bool bErreurRemplissage = true);
  // A new access on a source of a merge (71913 when none can be made),
  // carrying the synchronised-record value of the context's own access.
  CDataAccess* __xpclGetSourceAccess(const wchar_t* pszNom);
  // The merged or joined view; an empty first item becomes the first item
  // of the first source, given back in *psRubrique1.
  CSnapShot* __xpclGetSnapShotAccess(const wchar_t* pszVue, const wchar_t* pszSource1, const wchar_t* pszSource2,
                                     std::wstring* psRubrique1, const wchar_t* pszRubrique2, int nOperation);
  CSnapShot* xpclHcreeVueLocal(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                               const wchar_t* pszTri, const CAUStringManip& clCondition, int nOptions,
                               unsigned int nParametre);
  bool __bHCreeVueAU(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                     const wchar_t* pszTri, const CAUStringManip& clCondition, int nOptions, unsigned int nParametre);
  bool __bHExecuteVueAU(const wchar_t* pszVue, const CAUStringManip& clCondition);
  // The server's view of a source of a database server (the number of the
  // counter taken); request 1197, or 1008 with the condition as a text.
  // The client view of the reply is kept under its name (given in
  // *ppclConstruite as soon as it is, for the caller to undo on a failure)
  // and run.
  CSnapShot* __xHCreeVueServeur(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                                const wchar_t* pszTri, const CAUStringManip& clCondition, int nOptions,
                                CSnapShot** ppclConstruite);
  unsigned int m_nParametreCreationVue = 0;

 public:
  // ---- Operations of the interface built in the topic files
  // (transactions, optimisation, passwords, locations, users and rights).
  bool bHTransactionLibere(const wchar_t* pszFichier) override;
  bool bHGereTransaction(const wchar_t* pszFichier, bool bActive) override;
  bool bHTransactionDebut(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) override;
  bool bHTransactionFin(const wchar_t* pszConnexion) override;
  bool bHTransactionAnnule(const wchar_t* psz1, const wchar_t* psz2) override;
  bool bBackupJnlSave(const wchar_t* pszJournal, const wchar_t* pszRepertoire) override;
  bool bHOptimise(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTransactionInterrompue(const wchar_t* pszFichier) override;
  bool bHPosteTrs(const wchar_t* pszPoste) override;
  bool bVJDPasswordProtected(const wchar_t* pszAnalyse, bool* pbProtege) override;
  bool bGetPasswordProtected(const wchar_t* pszFichier, bool* pbProtege) override;
  bool bFreeTransactionRecord(const wchar_t* pszFichier, long long llNumero) override;
  bool bHChangeLocalisation(const wchar_t* pszFichier, int nMode, unsigned int nNombre,
                            const wchar_t* const* const* pppszValeurs) override;
  bool bHInfoBlocage(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszNom2,
                     long long llNumero) override;
  bool bHAjouteUtilisateur(const wchar_t* pszConnexion) override;
  bool bHInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) override;
  bool bSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) override;
  bool bHModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) override;
  bool bHListeUtilisateur(wchar_t** ppszListe, const wchar_t* pszConnexion) override;
  bool bHListeGroupe(wchar_t** ppszListe, const wchar_t* pszConnexion) override;
  bool bHRAZUtilisateur() override;
  bool bHRAZGroupe() override;
  bool bHAjouteGroupe(const wchar_t* pszConnexion) override;
  bool bHSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) override;
  bool bHModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) override;
  bool bHInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) override;
  bool bHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) override;
  bool bFinHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) override;
  bool bHModifieDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet, const wchar_t* pszDroits,
                      const wchar_t* pszValeurs, const wchar_t* pszBase, const wchar_t* pszFichier) override;
  bool bHInfoDroit(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                   const wchar_t* pszDroits, unsigned int nOptions, const wchar_t* pszBase,
                   const wchar_t* pszFichier) override;
  bool bHRAZClient() override;
  bool bHTransactionListe(wchar_t** ppszListe, const wchar_t* pszConnexion) override;
  bool bHTransactionAnnuleID(const wchar_t* pszConnexion, int nTransaction) override;
  bool bHChangeMotDePasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override;
  bool bHTransactionIsolation(const wchar_t* pszConnexion, int nNiveau) override;
  // ---- Replication settings of a file, the cluster through its manager,
  // server views and database duplication (CContextCluster.cpp).
  bool bChangeReplicationPath(const wchar_t* pszFichier, const wchar_t* pszChemin) override;
  bool bSetTypeOfReplicat(const wchar_t* pszFichier, int nType) override;
  bool bHClusterDemarre(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) override;
  bool bHClusterArrete(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) override;
  bool bHClusterEtat(unsigned int* pnEtat, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) override;
  bool bHClusterInfoNoeud(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse) override;
  bool bHClusterAjouteNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, const wchar_t* pszNoeud) override;
  bool bHClusterSupprimeNoeud(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                              const wchar_t* pszNoeud) override;
  bool bHClusterIgnoreSynchro(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                              const wchar_t* pszNoeud) override;
  bool bHClusterParametre(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                          unsigned int nParametre, const CAny* pclValeur) override;
  bool bHCreateViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool bMiseAJour, bool b2) override;
  bool bHDropViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool b1, bool b2, bool b3) override;
  bool bHInfoViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, wchar_t** ppszTexte, bool* pb) override;
  bool bHClusterInfoSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                    const wchar_t* pszNoeud) override;
  bool bHClusterInfoErreurSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                          const wchar_t* pszNoeud) override;
  bool bHDuplicateDatabase(const wchar_t* pszConnexion, const wchar_t* pszBase, IGaugeControl* piJauge) override;
  // A new link to the cluster manager at that address, logged in as the
  // cluster administrator with that password; the caller releases it.
  CClusterManagerClient* __xpclGetClusterManagerClient(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse);
  // The login's reply (the manager's data): part 1 its three limits, each
  // kept at most at the proposal, into ptabLimites[0..2]; part 0 its random
  // block and its proof. False, nothing changed, for anything else.
  static bool s_bLitReponseLoginCluster(const CVJBuffer& clDonnees, u32* ptabLimites, std::vector<u8>* ptabAlea,
                                        std::vector<u8>* ptabPreuve);
  // A cluster operation: a logged-in link, fRequete(client, data) -> status
  // (11: the manager's error in the data), the link released at the end.
  template <class F>
  bool __bOperationCluster(const wchar_t* pszAdresse, const wchar_t* pszMotDePasse, F&& fRequete);
  bool __bHClusterSynchronisation(wchar_t** ppszTexte, const wchar_t* pszAdresse, const wchar_t* pszMotDePasse,
                                  const wchar_t* pszNoeud, bool bErreurs);
  // ---- Backups, tasks and schedules of a server
  // (CContextPlanifications.cpp). Schedule kinds: 0 tasks, 1 scheduled
  // backups, 2 scheduled optimisations, 3 view schedules.
  static constexpr int kPLANIFICATION_TACHE = 0;
  static constexpr int kPLANIFICATION_SAUVEGARDE = 1;
  static constexpr int kPLANIFICATION_OPTIMISATION = 2;
  static constexpr int kPLANIFICATION_VUE = 3;
  bool bHSauvegarde(unsigned int* pnId, const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde) override;
  bool bHAnnuleSauvegarde(const wchar_t* pszConnexion, unsigned int nId) override;
  bool bHInfoSauvegarde(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nId) override;
  bool bHRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                            IGaugeControl* piJauge) override;
  bool bHRestaureSauvegardeEtendu(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                  const wchar_t* psz1, const wchar_t* psz2, IGaugeControl* piJauge) override;
  bool bHSupprimeSauvegarde(const wchar_t* pszConnexion, unsigned int nId) override;
  bool bHModifieOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pclOptimisation,
                                      bool bAjoute) override;
  bool bHSupprimeOptimisationPlanifiee(const wchar_t* pszConnexion, int nId) override;
  bool bHListeOptimisationPlanifiee(IKLTableau** ppiTableau, const wchar_t* pszConnexion) override;
  bool bHModifieSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde, bool bAjoute) override;
  bool bHSupprimeSauvegardePlanifiee(const wchar_t* pszConnexion, int nId) override;
  bool bHListeSauvegardePlanifiee(IKLTableau** ppiTableau, const wchar_t* pszConnexion) override;
  bool bHRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                const wchar_t* pszSauvegarde2, unsigned int nId2, IGaugeControl* piJauge) override;
  bool bHExecuteSauvegardePlanifiee(const wchar_t* pszConnexion, int nId, bool b) override;
  bool bHSupprimePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification) override;
  bool bHModifiePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification,
                              bool bAjoute) override;
  bool bHExecutePlanification(const wchar_t* pszConnexion, CKLTask* pclTache) override;
  bool bHExecutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pclOptimisation) override;
  bool bHExecutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification) override;
  bool bHListePlanification(IKLTableau** ppiTableau, const wchar_t* pszConnexion, int nGenre) override;
  // The array of a list reply of that schedule kind (0 to 3, else 72302),
  // made through piVM: one object of the kind per part, read after its
  // kind byte; a reply whose only part is empty holds none. Raises 72326
  // for a part that is no object of the kind, or a count the parts do not
  // hold; the array is then released.
  static IKLTableau* s_xpiTableauPlanifications(IVM* piVM, int nGenre, const CVJBuffer& clReponse,
                                                const IFoncSupported* piPair);
  // Runs the schedule of that identifier and kind now.
  bool __bHExecutePlanification(const wchar_t* pszConnexion, u32 nId, int nGenre);
  // The task record as a new context has it: texts "", "*", "*", "*", "0",
  // "0" (variables 91, 86, 84, 85, 87, 88), 1 for variable 90 and 0 for 89.
  bool bHRAZTache();
  // The reset's texts, written when the record is first reached (a context
  // no one asks allocates none).
  void __AssureTache();
  // ---- Directory substitutions of the language (CContextSubstitutions.cpp).
 public:
  // The table manager substitutes pszSubstitut for pszRepertoire; "?" or
  // "*" stands for the current directory ".". In the operation skeleton.
  bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) override;
  // A directory as the language gives it to the table manager.
  static const wchar_t* s_pszRepertoireLangage(const wchar_t* pszRepertoire);

  // ---- The creation locale the context's servers are told of: the
  // old-syntax variable 93 (CContextVariables.cpp).
 public:
  // The variable's text, wide (empty: none); setting it writes the
  // variable, which tells every open server connection that takes it.
  std::wstring sGetCreateLocale();
  void SetCreateLocale(const wchar_t* psz);

  // ---- Operation skeleton and error state (CContextOperation.cpp, CContextErreurs.cpp).
 public:
  // Levels of the context error beside 1, 2 and 3: run the operation again
  // (never left in an error once the operation returns), and the answers of
  // the assistance handed over to the machine unchanged.
  static constexpr int kNIVEAU_REESSAI = 0x40000001;
  static constexpr int kNIVEAU_ASSISTANCE_3 = 0x40000003;
  static constexpr int kNIVEAU_ASSISTANCE_4 = 0x40000004;
  static constexpr int kNIVEAU_ASSISTANCE_8 = 0x40000008;
  // The status byte of a call: kSTATUT_DEBUT at the start (repairs still
  // allowed); kSTATUT_ECHEC set by every catch routine; kSTATUT_FIN by the
  // memory and unknown-exception routines when they end the operation;
  // kSTATUT_REINDEXATION_AUTRE when the index is being rebuilt by another
  // program; kSTATUT_SANS_REPARATION, set by a caller, forbids the automatic
  // index repair; kSTATUT_POSITIONS is cleared once positions are repaired.
  static constexpr u8 kSTATUT_ECHEC = 0x1;
  static constexpr u8 kSTATUT_POSITIONS = 0x2;
  static constexpr u8 kSTATUT_DEBUT = kSTATUT_POSITIONS;
  static constexpr u8 kSTATUT_FIN = 0x4;
  static constexpr u8 kSTATUT_REINDEXATION_AUTRE = 0x8;
  static constexpr u8 kSTATUT_SANS_REPARATION = 0x20;
  // The options marker the language adds to a default set, removed first.
  static constexpr u32 kOPTION_DEFAUT = 0x80;
  // Accepted option sets of the function families (kOPTION_DEFAUT removed).
  static constexpr u32 kOPTIONS_PREMIER_DERNIER = 0x8 | 0x10 | 0x20 | 0x100 | 0x2000 | 0x4000 | 0x400000 | 0x80000000u;
  static constexpr u32 kOPTIONS_SUIVANT_PRECEDENT = 0x8 | 0x10 | 0x20 | 0x800 | 0x400000 | 0x80000000u;
  static constexpr u32 kOPTIONS_LIT = 0x8 | 0x10 | 0x20 | 0x10000000 | 0x80000000u;
  static constexpr u32 kOPTIONS_RECHERCHE = 0x8 | 0x10 | 0x20 | 0x1000 | 0x2000 | 0x4000 | 0x200000 | 0x80000000u;
  static constexpr u32 kOPTIONS_CHANGE_CLE = 0x4000 | 0x80000000u;
  static constexpr u32 kOPTIONS_SUR_ERREUR = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400;
  // The exact search option, removed with the generic one before the check.
  static constexpr u32 kOPTION_RECHERCHE_EXACTE = 0x80000;
  static constexpr u32 kOPTION_RECHERCHE_GENERIQUE = 0x1000;
  // Added to every call a language function makes into a data access.
  static constexpr u64 kOPTION_APPEL_LANGAGE = 0x2000000;
  // Call-mode flags: a call of the debugger (no per-call reset); the list
  // functions skip their option checks.
  static constexpr u32 kMODE_APPEL_DEBOGUEUR = 0x1;
  static constexpr u32 kMODE_APPEL_LISTE_SANS_CONTROLE = 0x2;

  // When a call looks its data access up: for reading, for writing, never
  // opening it.
  enum eOPENTIME { eOPENTIME_LECTURE = 0, eOPENTIME_ECRITURE = 1, eOPENTIME_SANS_OUVERTURE = 2 };

  // One call of a database function, on the caller's stack for the whole
  // call. The body fills pclAcces through xpclAccesAppel.
  struct STAppel {
    const wchar_t* pszTable = nullptr;  // the name argument (its table for errors)
    CDataAccess* pclAcces = nullptr;    // the data access found, or null
    u8 nStatut = kSTATUT_DEBUT;         // may carry kSTATUT_SANS_REPARATION from the caller
    bool bLecture = false;              // reading form: the previous error stays
    bool bNonFatal = false;             // a caught error becomes level 2
    // The result when the body never ended but the error was cleared (by
    // the assistance); null: true.
    bool (*pfnResultatSansCorps)(CDataAccess* pclAcces) = nullptr;
  };

  // Runs a database function: the operation lock, at each attempt the
  // per-call reset (or, in the reading form, the status without its
  // failure bit), the body, the catch routines, again while the error asks
  // for it (kNIVEAU_REESSAI), then the result: false when a failure left an
  // error, else the body's. fCorps(STAppel&) -> bool checks its options,
  // finds its access and does the work; it may throw. Allocates nothing
  // itself: it runs once per record in loops.
  template <class F>
  bool bOperation(STAppel& st, F&& fCorps) {
    CVerrouOperation verrou(this);
    m_pclAccesRepare = nullptr;
    bool bResultat = false;
    bool bCorpsFini = false;
    do {
      bCorpsFini = false;
      try {
        __xDebutTentative(st);
        bResultat = fCorps(st);
        bCorpsFini = true;
        if (st.pclAcces != nullptr) m_clTableManager.SetLastUsedDataAccess(st.pclAcces);
      } catch (const std::bad_alloc&) {
        __CtxCatchMemory(&st.nStatut, st.bNonFatal, __pszTableOnError(st));
      } catch (CXError& clErreur) {
        __CtxCatchXError(&clErreur, &st.nStatut, st.bNonFatal, __pszTableOnError(st));
      } catch (...) {
        __CtxCatchAll(&st.nStatut, __pszTableOnError(st));
      }
    } while (m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI);
    if (bCorpsFini && bResultat && m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) __EffaceErreurImbriquee(st);
    return __bResultatOperation(st, bCorpsFini, bResultat);
  }
  // After a body that ended with success, an error still in the context
  // came from a call made inside it (a trigger's procedure that ignored
  // its own failure): the resetting form clears it, with the kinds it left
  // untested, so that the call that succeeded does not report it.
  void __EffaceErreurImbriquee(const STAppel& st);

  // The option set without kOPTION_DEFAUT; 72302 for a bit outside nAcceptees.
  static u32 xnCheckOptions(u32 nOptions, u32 nAcceptees);
  // The same for a search: the exact option goes with the generic one first.
  static u32 xnCheckOptionsRecherche(u32 nOptions);
  // The error kinds of bHSurErreur: 0x80 is a kind there, kept; 72302 for
  // another bit.
  static u32 xnCheckGenresSurErreur(u32 nGenres);
  // The options of a reading call: during the lock period, a call naming
  // no lock option (0x8, 0x10, 0x20) gets the write lock 0x10.
  u32 nOptionsLecture(u32 nOptions) const;
  // A kind or code inside [nMin, nMax]; 72302 else.
  static void xCheckBornes(int n, int nMin, int nMax);
  // A record number of the advance and go-back moves (72305 when
  // negative), of a read or state by number (72304 with the number).
  static void xCheckNumeroDeplacement(i64 nNumero);
  static void xCheckNumeroLecture(i64 nNumero);

  // The data access of a call: a non-empty name through the table manager
  // (made with the four creation arguments when it has to be), an empty or
  // null one the last used access (72117 when none); opened automatically
  // for reading or writing when it needs it (never for
  // eOPENTIME_SANS_OUVERTURE); with bCheckFillingError, the error of its
  // background filling is thrown.
  CDataAccess* xpclGetUserDataAccess(const wchar_t* pszNom, eOPENTIME eOuverture, signed char bCheck,
                                     const wchar_t* pszPassword, signed char bReadFileDescription, int nFlags,
                                     bool bCheckFillingError);
  // The same with the creation arguments of the data functions, kept in
  // the call.
  CDataAccess* xpclAccesAppel(STAppel& st, eOPENTIME eOuverture) {
    st.pclAcces = xpclGetUserDataAccess(st.pszTable, eOuverture, 1, nullptr, 1, 0, true);
    return st.pclAcces;
  }
  // The automatic open of an access at its first use (bEcriture: for
  // writing). Replaced by the files' own road when it lands: until then it
  // opens the access through the table manager's binding (CContextOuvertureAuto.cpp).
  // The automatic opening (CContextOuvertureAuto.cpp): read-write (a
  // local data file already open reopens in place), then, unless
  // bEcriture, read-only. A refusal for lack of rights leaves the access's
  // open-refused mark.
  void __xAutoOpen(CDataAccess* pclAcces, bool bEcriture);

  // ---- The error state.
  bool bError() override { return m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE; }
  CXError* pclGetContextError() { return &m_clErreur; }
  CXError* pclGetCurrentError() const { return m_pclErreurCourante; }
  int nGetCurrentSubError() const { return m_nSousErreur; }
  void __SetAllErrorTested() override;
  void __ClearError();
  // The per-call reset of the skeleton; throws 72307 to 72310 while an
  // error is untested.
  void __xOnContextTry();
  void __ShouldErrorBeTested(unsigned int nUtilisateur);
  void __InitLastErrorCall();
  void __xCheckTestedError();
  void __xErrorNotTested(unsigned int nErreur);
  bool __bSetCurrentError(int nNavigation);
  void __SetError_LogicalTableName(CXError* pclErreur, const wchar_t* pszTable);
  void __ChangeErrorUpdateTableKL(const wchar_t* pszNouveau, const wchar_t* pszAncien, CXError* pclErreur);
  // Whether the untested error of that kind is pending (false) or not.
  bool bErreurTestee(int eGenre) const { return m_tabErreurTestee[eGenre] != 0; }
  enum eGENREERREUR { eGENRE_DOUBLON = 0, eGENRE_INTEGRITE = 1, eGENRE_BLOCAGE = 2, eGENRE_MOTDEPASSE = 3 };
  // The old-syntax variables of the error state: the last error number
  // (variable 9, the user number minus 70000), the last-error kinds
  // (variables 6, 16 and 4: 1 after an error of that kind; the password
  // kind has none), and whether caught errors are non-fatal (variable 11).
  int nGetQBVarDerniereErreur() const { return static_cast<int>(m_stVariablesQB.nErreur); }
  int nGetQBVarGenre(int eGenre) const {
    const u32* pn = const_cast<CContext*>(this)->__pnVarGenre(eGenre);
    return pn != nullptr ? static_cast<int>(*pn) : 0;
  }
  // The untested-error record.
  const wchar_t* pszGetFonctionNonTestee() const { return m_sFonctionNonTestee.c_str(); }
  const wchar_t* pszGetTraitementNonTeste() const { return m_sTraitementNonTeste.c_str(); }
  unsigned int nGetLigneNonTestee() const { return m_nLigneNonTestee; }
  // What the language binding tells of the call being run: the function's
  // name, the treatment's label and line. Not owned; null: the language
  // component's treatment, without function name.
  class ISourceAppel {
   public:
    virtual const wchar_t* vpszGetFonction() = 0;
    virtual const wchar_t* vpszGetTraitement() = 0;
    virtual unsigned int vnGetLigne() = 0;

   protected:
    ~ISourceAppel() = default;
  };
  void SetSourceAppel(ISourceAppel* pi) { m_piSourceAppel = pi; }
  // The call-mode flags and the call of the debugger.
  u32 nGetModeAppel() const { return m_nModeAppel; }
  void SetModeAppel(u32 n) { m_nModeAppel = n; }
  bool bDebuggerCall() const { return (m_nModeAppel & kMODE_APPEL_DEBOGUEUR) != 0; }
  // The access whose index was rebuilt automatically in this operation.
  CDataAccess* pclGetAccesRepare() const { return m_pclAccesRepare; }
  void SetAccesRepare(CDataAccess* pcl) { m_pclAccesRepare = pcl; }

  // ---- Texts handed to the caller through an output pointer: each is a
  // new block of the heap (__s_pszNouveauTexte, which throws
  // std::bad_alloc), given back with FreeMemory (null is ignored).
  static wchar_t* __s_pszNouveauTexte(const wchar_t* psz);
  void FreeMemory(void* p) override;

  // ---- The error functions of the language.
  bool bHErreur(int* pnErreur, int nNavigation) override;
  bool bHErreurInfo(wchar_t** ppszTexte, int nInfo) override;
  bool bHErreurIntegrite(bool* pb) override;
  bool bHErreurDoublon(bool* pb) override;
  bool bHErreurBlocage(bool* pb) override;
  bool bHErreurMotDePasse(bool* pb) override;
  bool bHDoublon(bool* pb) override;
  bool bHDejaBloque(bool* pb) override;
  bool bHErreurModification(CAny* pclValeur, const wchar_t* pszTable, const wchar_t* pszRubrique, int nGenreValeur,
                            int nConflit) override;
  bool bHErreurEtatModification(int* pnEtat, const wchar_t* pszTable, int nConflit) override;
  bool bGetErrorContext(CXError** ppclContexte) override;
  void SetErrorContext(CXError** ppclContexte) override;
  void FreeErrorContext(CXError** ppclContexte) override;
  bool bSetExternalError(CXError* pclErreur);
  // The navigation codes, information kinds and conflict kinds of the
  // error functions, and the state of a record outside any conflict.
  static constexpr int kNAVIGATION_PREMIERE = 2000;
  static constexpr int kNAVIGATION_DERNIERE = 2005;
  static constexpr int kINFO_PREMIERE = 1070;
  static constexpr int kINFO_DERNIERE = 1094;
  static constexpr int kCONFLIT_PREMIER = 2010;
  static constexpr int kCONFLIT_DERNIER = 2012;
  static constexpr int kETAT_CONFLIT_DEFAUT = 64;
  // The user number of a memory exhaustion inside an operation, and the
  // message given to a caught error that has no text.
  static constexpr unsigned int kCODE_MEMOIRE = 70151;
  static constexpr unsigned int kMESSAGE_SANS_TEXTE = 8812;
  static constexpr unsigned int kMESSAGE_TRAITEMENT_LIGNE = 4687;

  // The error state of a full copy for another thread: the context error
  // (registered in the copy map), the current error at the same place, the
  // untested-error flags and record, the trigger and debug switches.
  // REQUIRES: the source's operation lock held. Throws std::bad_alloc.
  void __xCopieEtatErreur(CContext* pclSource, CHashTableBounce* pclCopies);

  // ---- Other members of the context.
  // Records modified; switches of the trigger management and debugging.
  void AddModifiedRecord(long long n) { m_llNbEnregModifies += n; }
  bool bGereTrigger() const { return m_bGereTrigger; }
  void SetGereTrigger(bool b) { m_bGereTrigger = b; }
  bool bDebug() const { return m_bDebug; }
  void SetDebug(bool b) { m_bDebug = b; }
  // The assistance's machine, window and nesting (AssistanceInit).
  IVM* piGetVMAssistance() const { return m_piVMAssistance; }
  unsigned int nGetAssistance() const { return m_nAssistance; }

 private:
  void __xDebutTentative(STAppel& st);
  const wchar_t* __pszTableOnError(const STAppel& st) const;
  bool __bResultatOperation(const STAppel& st, bool bCorpsFini, bool bResultat) const;
  void __CtxCatchMemory(u8* pnStatut, bool bNonFatal, const wchar_t* pszTable);
  void __CtxCatchXError(CXError* pclErreur, u8* pnStatut, bool bNonFatal, const wchar_t* pszTable);
  void __CtxCatchAll(u8* pnStatut, const wchar_t* pszTable);
  void __CatchFinAnormale(u8* pnStatut, const wchar_t* pszTable);
  // After a description change on the server: the server description of
  // the table the error names, when this context has it open there.
  void __SynchroniseDescriptionServeur();
  // After a password error naming a server connection and a table: the
  // table's password sent again on it when the server has not had it yet;
  // true when sent (the operation then runs again).
  bool __bRenvoieMotDePasse();
  // At the end of the context: each server client of the process is told
  // that the context ends there; their failures swallowed.
  void __FermeContexteSurServeurs();
  // The repairs and the assistance after a caught error (CContextAssistance.cpp).
  bool __bRetryIndexError(u8* pnStatut);
  void __CallAssistance(u8* pnStatut);
  void __CallAssistanceDelegate(u8* pnStatut);
  bool __bHasAssistanceDelegate() const;
  bool __bReinitPositionAferReindexByOther(u8* pnStatut);
  // The kind of a user error number among the four the program tests; -1.
  static int __s_nGenreTeste(unsigned int nUtilisateur);
  // The variable of a last-error kind (null for the password kind). The
  // writers below take the variables lock.
  u32* __pnVarGenre(int eGenre);
  // Every last-error kind 0, then that one (-1: none) 1.
  void __SetVarGenres(int eGenre);
  void __SetVarDerniereErreur(u32 n);

  CXError* m_pclErreurCourante = &m_clErreur;
  int m_nSousErreur = -1;
  CDataAccess* m_pclAccesRepare = nullptr;  // not owned
  u8 m_tabErreurTestee[4] = {1, 1, 1, 1};
  std::wstring m_sFonctionNonTestee;
  std::wstring m_sTraitementNonTeste;
  unsigned int m_nLigneNonTestee = 0;
  ISourceAppel* m_piSourceAppel = nullptr;
  u32 m_nModeAppel = 0;
  bool m_bGereTrigger = true;
  bool m_bDebug = false;
  IVM* m_piVMAssistance = nullptr;
  void* m_pFenetreAssistance = nullptr;
  unsigned int m_nAssistance = 0;
  bool m_bDansAssistance = false;
  const wchar_t* m_pszFenetreOuverte = nullptr;
  // An assistance window could not open for want of the user-interface
  // library: this run-time has none, and the engine's errors stay the
  // program's, as with an empty HSurErreur.
  bool m_bSansInterface = false;
  void* m_pBlocTravail = nullptr;  // work block (std::malloc), freed at the end

  // ---- Triggers named by lists of files and functions, and the lock
  // functions (CContextTriggers.cpp, CContextBlocages.cpp).
 public:
  // The operations on triggers.
  enum eOPERATIONTRIGGER : int {
    eTRIGGER_DECRIT = 1,     // a trigger calling the procedure, active
    eTRIGGER_ACTIVE = 2,     // the trigger runs again
    eTRIGGER_DESACTIVE = 3,  // the trigger stays but does not run
    eTRIGGER_DETRUIT = 4,    // the trigger goes
  };
  // The operation for every file of pszFichiers ("*": every table of the
  // analysis and of the context), every function of pszFonctions ("*": the
  // five, in the trigger table's order) and the position (1 before, 2
  // after, 0 both: before then after), on the triggers of the file's
  // parameters. A file without parameters is passed over; they are made
  // for it with bCree, for a name the table manager knows. A trigger that
  // is not there is no failure. 72605 for a position outside 0 to 2 (with
  // the position, the functions and the procedure), 72315 for a list that
  // does not parse, 72603 for a name that is no function of a trigger,
  // 72123 at a file the table manager does not know (the files before it
  // are done), and the failures of the operation (72604: no procedure of
  // that name).
  void FOR_EVERY_FILE_AND_FUNCTION(signed char bCree, int eOperation, const wchar_t* pszFichiers,
                                   const wchar_t* pszFonctions, const wchar_t* pszProcedure, int ePosition);
  void FOR_EVERY_FUNCTION(const std::vector<std::wstring>& tabFonctions, CDataAccessParameters* pclParametres,
                          int ePosition, const wchar_t* pszProcedure, int eOperation);
  void FOR_EVERY_TYPE(CDataAccessParameters* pclParametres, unsigned int nFonction, int ePosition,
                      const wchar_t* pszProcedure, int eOperation);
  // One position (1 or 2) of one function; another operation does nothing.
  void xDoOperation(CDataAccessParameters* pclParametres, unsigned int nFonction, int ePosition,
                    const wchar_t* pszProcedure, int eOperation);
  // The language's operations on triggers, each in the operation frame
  // (errors recorded without a file name). Describe: 72604 for a null or
  // empty procedure, 72605 for type 0 (a description names its position),
  // then the walk making the parameters it lacks. Activate, deactivate,
  // destroy: null lists stand for "*"; no parameters are made. The list:
  // *ppszListe a text of the C allocator also on failure (then empty),
  // lines of the files of pszFichiers (null or empty: "*"); the reserved
  // names and the options are not read. The switch: *pnPrecedent the
  // previous state (0 or 1), the switch on when nActive is not 0.
  bool bHDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                       int nType) override;
  bool bHActiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) override;
  bool bHDesactiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) override;
  bool bHDetruitTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) override;
  bool bHListeTrigger(wchar_t** ppszListe, const wchar_t* pszFichiers, const wchar_t* pszReserve1,
                      const wchar_t* pszReserve2, unsigned int nOptions) override;
  bool bHGereTrigger(int* pnPrecedent, int nActive) override;
  // The old forms. The description writes its result code before its
  // error is recorded (non-fatal): 0, or by the error: 2 for 70101, 1 for
  // the file errors, 5 for 72603, 7 for 72604, 6 for 72605, 4 for any
  // other. Activation and destruction always answer true: code 0 when done,
  // else the code of the inner operation's error by the same rule (the
  // error stays the context's).
  bool bHDecritTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                          const wchar_t* pszProcedure, int nType) override;
  bool bHActivateTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType,
                            bool bActive) override;
  bool bHDetruitTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) override;
  static int s_nCodeDecritTrigger55(unsigned int nErreur);
  // The server's verdict on the analysis's triggers: *pnNombre entries
  // (stTRIGGER_CHECK, texts and array of the C allocator; null when none)
  // that FreeTriggerCheck frees.
  bool bHCheckTrigger(const wchar_t* pszConnexion, int* pnNombre, void** ppEntrees) override;
  void FreeTriggerCheck(int nNombre, void* pEntrees) override;
  // The table manager's entries in the C form (null for none). Throws
  // std::bad_alloc, having freed what it made.
  static stTRIGGER_CHECK* s_xpTriggerCheck(const CTableManager::stTRIGGER_CHECK* p, u32 nNombre);
  static void s_FreeTriggerCheck(int nNombre, void* pEntrees);

  // Lock options of the lock functions, and the lock types of the table
  // they choose: 0x8 takes none (type 1), else 0x10 a write lock (2), else
  // 0x20 a read and write lock (3); none given, 0. The default marker
  // stands for a write lock.
  static constexpr u32 kOPTION_SANS_BLOCAGE = 0x8;
  static constexpr u32 kOPTION_BLOCAGE_ECRITURE = 0x10;
  static constexpr u32 kOPTION_BLOCAGE_LECTURE_ECRITURE = 0x20;
  static constexpr u32 kOPTION_CHAMP_TABLE = 0x80000000u;
  static constexpr u32 kOPTIONS_BLOCAGE =
      kOPTION_SANS_BLOCAGE | kOPTION_BLOCAGE_ECRITURE | kOPTION_BLOCAGE_LECTURE_ECRITURE | kOPTION_CHAMP_TABLE;
  static constexpr int kBLOCAGE_AUCUN = 1;
  static constexpr int kBLOCAGE_ECRITURE = 2;
  static constexpr int kBLOCAGE_LECTURE_ECRITURE = 3;
  // Locking modes (one user, several users) and methods of a file.
  static constexpr int kMODE_MONO = 1030;
  static constexpr int kMODE_MULTI = 1031;
  static constexpr int kMETHODE_DIRECTE = 1020;
  static constexpr int kMETHODE_TOUR = 1021;
  // The options with the default marker turned into a write lock; 72302
  // for a bit outside kOPTIONS_BLOCAGE.
  static u32 xnOptionsBlocage(u32 nOptions);
  static int s_eTypeBlocage(u32 nOptions);
  // A file or a record locked (record 0: the current one) with the lock
  // type of the options; 72304 for a negative record number. The unlocks
  // also drop every lock the access holds on the file. The mode (1030,
  // 1031) and method (1020, 1021) of a file or of every one ("*"), the
  // previous mode into *pnPrecedent (1031 when the call fails before the
  // table manager answers; 72302 for another mode or method). Others may
  // read a file but not change it until the prohibition ends (the end
  // leaves the last used access as it was). The crossed-out records of a
  // file become free space.
  bool bHBloqueFichier(const wchar_t* pszFichier, unsigned int nOptions) override;
  bool bHBloqueNumEnr(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  bool bHDebloqueFichier(const wchar_t* pszFichier) override;
  bool bHDebloqueNumEnr(const wchar_t* pszFichier, long long llNumero) override;
  bool bHMode(int* pnPrecedent, const wchar_t* pszFichier, int nMode, int nMethode) override;
  bool bHInterditModif(const wchar_t* pszFichier) override;
  bool bHFinInterditModif(const wchar_t* pszFichier) override;
  bool bHLibere(const wchar_t* pszFichier) override;
  // pfn on the record *pnNumero of the call's access; when it fails on
  // record 0 (the current one) while the access is still the table
  // manager's, *pnNumero becomes the number of the record current at the
  // failure, so that a retry works on it and not on whatever record is
  // current then.
  void __xSurNumeroCourant(const STAppel& st, i64* pnNumero, void (*pfn)(CTableAccess*, i64, int), int eType);

 private:
  // The parameters of a file for a trigger operation (see
  // FOR_EVERY_FILE_AND_FUNCTION); null when it has none.
  CDataAccessParameters* __xpclParametresTrigger(const wchar_t* pszFichier, signed char bCree);
  // The bodies of the trigger operations, without the frame.
  void __xHDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                         int nType);
  bool __bTriggersParListes(int eOperation, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType);
  int __nCodeTriggers55(bool bFait) const;
  // The table access the lock functions work on (72326 for another kind).
  static CTableAccess* __xpclTableAccessBlocage(CDataAccess* pclAcces);
  // ---- Reading, browsing and searching records (CContextLecture.cpp).
 public:
  // Moves and reads: the found answer (bHLit: not out of file). The
  // old-syntax browse keeps its state (a CKLParseCtx) in *ppParcours between
  // the calls of one loop; KL_FreeParseCtx frees it and clears the pointer.
  bool bHAnnuleRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHAvance(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNombre,
                unsigned int nOptions) override;
  bool bHDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHEnDehors(bool* pbEnDehors, const wchar_t* pszFichier) override;
  bool bHEtat(int* peEtat, const wchar_t* pszFichier, long long llNumero) override;
  bool bHLit(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  bool bHLitDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHLitPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                             unsigned int nOptions) override;
  bool bHLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                             unsigned int nOptions) override;
  bool bHLitSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                          unsigned int nOptions) override;
  bool bHRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                          unsigned int nOptions) override;
  bool bHRecule(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNombre,
                unsigned int nOptions) override;
  bool bHSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHTrouve(bool* pbTrouve, const wchar_t* pszFichier) override;
  bool bHLitBloque(const wchar_t* pszFichier, long long llNumero) override;
  bool bHLitRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille) override;
  bool bHLitSansBloquer(const wchar_t* pszFichier, long long llNumero) override;
  bool bHRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille) override;
  bool bHLitRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                        unsigned int nOptions) override;
  bool bHRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                     unsigned int nOptions) override;
  bool bHLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                             unsigned int nOptions) override;
  bool bHLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                             unsigned int nOptions) override;
  bool bHRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                          unsigned int nOptions) override;
  bool bHRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                          unsigned int nOptions) override;
  bool bKL_HLitPremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nOptions) override;
  bool bKL_HLitSuivant(void** ppParcours, int nOptions) override;
  bool bKL_HLitDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nOptions) override;
  bool bKL_HLitPrecedent(void** ppParcours, int nOptions) override;
  void KL_FreeParseCtx(void** ppParcours) override;
  bool bHRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) override;
  bool bHLitRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) override;
  bool bHTableLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                  unsigned int nOptions) override;
  bool bHTableLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                  unsigned int nOptions) override;
  bool bHTableLitDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTableLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTableLitPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTableLitSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTablePrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTableSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTableDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHTablePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                        unsigned int nOptions) override;
  bool bHRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                     unsigned int nOptions) override;
  bool bKL_bHLitRecherchePremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 const CAny* pclValeur, int nOptions) override;
  bool bKL_bHLitRechercheDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 const CAny* pclValeur, int nOptions) override;

  // Key values, key changes and item helpers (CContextCles.cpp).
  bool bHChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) override;
  bool bHConstruitValCle(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, ...) override;
  bool bHConstruitValCle(const CAny* pclValeur, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                         unsigned int nNombre, CAny* pclCle) override;
  bool bSortableItem(const wchar_t* pszFichier, const wchar_t* pszRubrique, bool* pb) override;
  const wchar_t* pszGetNameOfLastParsedItem(const wchar_t* pszFichier) override;
  bool bHTableChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHConstruitValCleEx(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nNb,
                           const CAny* pclValeurs, int nOptions) override;
  bool vbNeedParseKey(const wchar_t* pszFichier) override;
  bool bCompareItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur1,
                         const CAny* pclValeur2, int* pnResultat) override;
  IQBItemData* piGetLastUsedItemData(const wchar_t* pszFichier) override;
  bool bSetLastUsedItemData(const wchar_t* pszFichier, IQBItemData* piRubrique) override;

  // Reads and searches that name their lock (CContextLectureBloquee.cpp).
  bool bHLitPremierBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitPremierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitDernierBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitDernierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitSuivantBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitSuivantSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitPrecedentBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitPrecedentSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                            int nTaille) override;
  bool bHLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                 int nTaille) override;
  bool bHRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                         int nTaille) override;
  bool bHRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                              int nTaille) override;
  bool bHLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) override;
  bool bHLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) override;
  bool bHRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) override;
  bool bHRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) override;

  // Directions of the browse routines.
  static constexpr int kPARSE_PREMIER = 0;
  static constexpr int kPARSE_DERNIER = 1;
  static constexpr int kPARSE_SUIVANT = 2;
  static constexpr int kPARSE_PRECEDENT = 3;

 private:
  // The four routines behind the moves, the searches (a raw buffer or a
  // value) and the old-syntax browse and search.
  bool __bParseTable(const wchar_t* pszFichier, const wchar_t* pszRubrique, int eDirection, i64 llNombre, bool bLire,
                     u32 nOptions);
  bool __bSearch(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille, bool bLire,
                 u32 nOptions, bool bPremier);
  bool __bSearch(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur, bool bLire,
                 u32 nOptions, bool bPremier);
  bool __KL_bParseTable(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique, int eDirection,
                        u32 nOptions);
  bool __KL_bSearch(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                    u32 nOptions, bool bPremier);
  // A composed key's value from its components; on failure an empty
  // Unicode string.
  bool __bHConstruitValCle(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, u32 nNombre,
                           const CAny* pclValeurs, bool bFlag);
  bool __bHChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, u32 nOptions);
  // The item the access browsed last, else its current key item.
  static const wchar_t* __pszRubriqueParcourue(CDataAccess* pclAcces);
  // The lock period's write lock for a read that names none.
  u32 __nOptionsPeriodeVerrou(u32 nOptions) const;

  // ---- The error assistance: the language's choice of it per file and
  // error kind, the application's procedures and windows, the engine's own
  // windows, the host's delegate, and the automatic index rebuild
  // (CContextAssistance.cpp).
 public:
  // The answers of an assistance.
  static constexpr unsigned int kREPONSE_REESSAI = 0x80000000u;
  static constexpr unsigned int kREPONSE_GARDE = 0x80000001u;
  static constexpr unsigned int kREPONSE_3 = 0x80000003u;
  static constexpr unsigned int kREPONSE_4 = 0x80000004u;
  static constexpr unsigned int kREPONSE_8 = 0x80000008u;
  // The assistance kinds of an error: lock, modification conflict,
  // duplicates, integrity, password, none, index rebuilt by another
  // program, mandatory value, database locked, lost connection.
  enum eGENREASSISTE : int {
    eASSISTE_BLOCAGE = 1,
    eASSISTE_MODIFICATION = 2,
    eASSISTE_DOUBLON = 4,
    eASSISTE_INTEGRITE = 8,
    eASSISTE_MOTDEPASSE = 16,
    eASSISTE_AUCUNE = 64,
    eASSISTE_REINDEXATION = 128,
    eASSISTE_SAISIE_OBLIGATOIRE = 256,
    eASSISTE_BASE_BLOQUEE = 512,
    eASSISTE_CONNEXION = 1024,
  };
  // Modes of an on-error definition: a window, a procedure, none, a page.
  static constexpr int kSURERREUR_FENETRE = 0;
  static constexpr int kSURERREUR_PROCEDURE = 1;
  static constexpr int kSURERREUR_AUCUNE = 2;
  static constexpr int kSURERREUR_PAGE = 3;
  // Set by the query and SQL execution functions in the status byte: a
  // duplicates error there gets no default window.
  static constexpr u8 kSTATUT_REQUETE = 0x10;
  // The engine's library of windows and procedures in its resources.
  static constexpr unsigned int kRESSOURCE_VJL = 6816;
  static constexpr unsigned int kRESSOURCE_VJL_MOBILE = 16002;
  static int __eGetErrorAssisted(unsigned int nUtilisateur);
  // The files' on-error assistance for those kinds (0x20: every kind but
  // 128): the named window, page or procedure of the machine; an empty
  // name none; no name the default one. 72302 for another kind, 72355 for
  // a window without user interface, 72320 (72348 with product code 30)
  // for a procedure the machine does not find.
  bool bHSurErreur(const wchar_t* pszFichier, int nCas, IVM* piVM, const wchar_t* pszProcedure) override;
  // The definition in force for the file and kind (*ppDefinition: a
  // const _stONERRORDEF*, null for none); false when the lookup failed.
  bool __bGetHSurErreur(const wchar_t* pszFichier, int nCas, void** ppDefinition) override;
  // The nesting of the assistance around a machine and its window.
  void AssistanceInit(IVM* piVM, void* pFenetre) override;
  void AssistanceTerm() override;
  void __ClearAssistance();
  bool bAssistanceEnCours() const { return m_bDansAssistance; }
  const wchar_t* pszGetFenetreOuverte() const { return m_pszFenetreOuverte; }
  // A procedure of the machine run for the assistance, its answer applied
  // to the context error (which the run leaves as it found it): the
  // operation lock is let go around the run off the main thread.
  void __CallProcedure(const wchar_t* pszNom, IAppelMethode* piMethode);
  // The password of a file or of each file of a group.
  bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override;
  // The retry counts are the engine manager's: the reset alone; 0 out on
  // failure.
  bool bHNbEssais(int* pnNombre, const wchar_t* pszFichier, int nNombre) override;
  bool bHTableTimeOut(const wchar_t* /*pszFichier*/, int /*nTemps*/) override { return true; }
  // How long a window asked of the main thread is waited for before it is
  // given up (kATTENTE_FENETRE).
  void SetAttenteFenetre(unsigned int nMs) { m_nAttenteFenetre = nMs; }

  // ---- Collections of procedures stored on a server: the stored elements
  // of kind 7, through the interface's element operations
  // (CContextCollections.cpp).
  static constexpr int kELEMENT_COLLECTION = 7;
  bool bHCreationCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, unsigned int nOptions) override;
  bool bHCheckCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, const wchar_t* pszTexte,
                         int* pnResultat) override;
  bool bHSupprimeCollection(const wchar_t* pszConnexion, const wchar_t* pszNom) override;

 private:
  // The operation lock held by the skeleton, counted so that the
  // assistance can let go every level of it while it waits for another
  // thread, and take them all again after.
  class CVerrouOperation {
   public:
    explicit CVerrouOperation(CContext* pcl) : m_pcl(pcl) {
      m_pcl->m_mutexContexte.lock();
      ++m_pcl->m_nVerrousOperation;
    }
    ~CVerrouOperation() {
      --m_pcl->m_nVerrousOperation;
      m_pcl->m_mutexContexte.unlock();
    }
    CVerrouOperation(const CVerrouOperation&) = delete;
    CVerrouOperation& operator=(const CVerrouOperation&) = delete;

   private:
    CContext* m_pcl;
  };
  // Lets go of every level of the operation lock this thread holds (their
  // count, for __ReprendVerrouOperation).
  unsigned int __nLibereVerrouOperation();
  void __ReprendVerrouOperation(unsigned int n);
  // The machine of the language library's current call, else the one the
  // context runs in.
  IVM* __piVMLangage() const;
  bool __bAutoIndexingCurrentError();
  // The assistance of a kind once the definition is known.
  void __AssistanceDeLErreur(u8* pnStatut, int eGenre);
  void __CallUserAssistance(const _stONERRORDEF* pstDefinition);
  void __CallDefaultAssistance(int eGenre, u8 nStatut);
  void __CallDefaultAssistanceWindows(int eGenre, u8 nStatut);
  void __CallDefaultAssistanceWinCE(int eGenre, u8 nStatut);
  void __OpenWindow(const wchar_t* pszNom, bool bMoteur);
  void __OpenPage(const wchar_t* pszNom, bool bMoteur);
  // The context error after the answer of a window, page or procedure
  // (pclReponse null: none given); 70303, 70301, 70302 with the name.
  void __AppliqueReponse(const CAny* pclReponse, const wchar_t* pszNom);
  // The level of the context error after an answer; an unknown one is 3.
  void __SetErrorLevel(unsigned int nReponse);
  // The error's table of the access that failed in the background fill,
  // told whether it runs again.
  void __SignaleRemplissage();

  unsigned int m_nVerrousOperation = 0;  // levels held by the skeleton
  unsigned int m_nAttenteFenetre = kATTENTE_FENETRE;

  // ---- Writing records (CContextEcriture.cpp, CContextEcritureTexte.cpp).
 public:
  // The writes: options checked before any file is opened (72302 for a bit
  // outside the function's set, 72312 for two exclusive ones), the access
  // found for writing, the file's triggers around the write. A before
  // trigger answers in variable 3: 65 cancels the write (success), 69
  // fails it (72606 with the file's name); either is set back to 0. The
  // triggers of a cross-out run whatever the trigger switch. A failed
  // write of record 0 is tried again, when asked, on the record current at
  // the failure.
  bool bHAjoute(const wchar_t* pszFichier, unsigned int nOptions) override;
  bool bHAjouteEx(const wchar_t* pszFichier, unsigned long long nOptions) override;
  bool bHModifie(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  bool bHModifieEx(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  bool bHEcrit(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  // Adds after a reset of the buffer, else modifies the current record.
  bool bHEnregistre(const wchar_t* pszFichier, unsigned long long nOptions) override;
  bool bHSupprime(const wchar_t* pszFichier, long long llNumero) override;
  bool bHSupprimeEx(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  bool bHRaye(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) override;
  // The record buffer to its default values (items "*" or empty: all); the
  // next save adds.
  bool bHRAZ(const wchar_t* pszFichier, const wchar_t* pszRubriques) override;
  // Copies of the current record of one file into another's buffer:
  // pRubriquesDestination and pRubriquesSource are item lists (wide texts,
  // null: none). The old form wants files of one original name (70109)
  // and gives a result code (0 done, 3 other files, 2 or 1 a file
  // missing, 6 a bad option, 7 another error, 8 no error number).
  bool bHCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, void* pRubriquesDestination,
                    void* pRubriquesSource, int nOptions) override;
  bool bHCopieEnreg_55(int* pnCode, const wchar_t* pszDestination, const wchar_t* pszSource,
                       bool bIdentifiants) override;
  // Settings by kind (1, 2, 8, 16; 72302 for another bit): 1 status 18 of
  // the table, 2 the debugger-call flag, 8 the native cache of the open
  // access freed. pTable is the table's wide name.
  bool bSpecial(void* pResultat, void* pTable, void* pNom, int nGenre, int nActive, void* pDonnees) override;
  // The record and an item as texts (new blocks, freed with FreeMemory) or
  // values, items numbered from 1; item values by name or number.
  bool bHRecupereEnregistrement(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszSeparateurRubrique,
                                const wchar_t* pszSeparateurElement) override;
  bool bHRecupereEnregistrementAU(CAny* pclValeur, const wchar_t* pszFichier, const wchar_t* pszSeparateurRubrique,
                                  const wchar_t* pszSeparateurElement, unsigned int nOptions) override;
  bool bHRecupereRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                          const wchar_t* pszSeparateur) override;
  bool bHRecupereRubrique(CAny* pclValeur, const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                          const wchar_t* pszSeparateur) override;
  bool bHVersRubrique(const wchar_t* pszFichier, unsigned int nRubrique, int nElement, const wchar_t* pszSeparateur,
                      const wchar_t* pszTexte) override;
  bool bHVersRubrique(const wchar_t* pszFichier, unsigned int nRubrique, int nElement, const wchar_t* pszSeparateur,
                      const CAny* pclValeur) override;
  bool bHSetItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                      int nElement) override;
  bool bHGetItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, CAny* pclValeur, int nElement) override;
  // The record to and from the flat form of the language's structures
  // (72324 for a null structure).
  bool bUpdateRecordToVJQB(const wchar_t* pszFichier, const void* pStructure, unsigned int nTaille) override;
  bool bUpdateRecordFromVJQB(const wchar_t* pszFichier, void* pStructure, unsigned int nTaille) override;
  bool bGetIdAutoBounds(const wchar_t* pszFichier, long long* pllMin, long long* pllMax) override;
  bool bSetIdAutoBounds(const wchar_t* pszFichier, long long llMin, long long llMax) override;
  // A block of llNombre identifiers reserved: its first and last.
  bool bGetNextIdAutoBounds(const wchar_t* pszFichier, long long llNombre, long long* pllPremier,
                            long long* pllDernier) override;
  // The current record, a memo or a memo's information set from the form
  // the transactions keep (CContextEcritureForcee.cpp).
  bool bSetRecordValue(const wchar_t* pszFichier, const void* pDonnees, unsigned int nTaille, const void* pNulls,
                       unsigned int nTailleNulls) override;
  bool bSetMemoValue(const wchar_t* pszFichier, int nMemo, const void* pDonnees, unsigned int nTaille) override;
  bool bSetInfoMemo(const wchar_t* pszFichier, int nMemo, const void* pDonnees, unsigned int nTaille) override;
  // The writes of a file, of a group's files or of every file ("" or "*")
  // forced: each open local file reopened in its mode. A name the table
  // manager knows but not open is nothing to do; another is 70116.
  bool bHForceEcriture(const wchar_t* pszFichier) override;
  // Status 15 of the item set (significant or not); the previous one.
  bool bEspaceSignificatif(bool* pbPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                           int nSignificatif) override;

  // The trigger numbers of the writes and the answers of a before trigger.
  static constexpr unsigned int kTRIGGER_AJOUT = 0;
  static constexpr unsigned int kTRIGGER_ECRITURE = 3;
  static constexpr unsigned int kTRIGGER_MODIFICATION = 16;
  static constexpr unsigned int kTRIGGER_RAYURE = 18;
  static constexpr unsigned int kTRIGGER_SUPPRESSION = 21;
  static constexpr u32 kDECISION_ANNULE = 65;  // 'A'
  static constexpr u32 kDECISION_ECHEC = 69;   // 'E'
  // The option checks of the writes: kOPTION_DEFAUT removed, 72302 for a
  // bit outside the set, then 72312 for the first exclusive pair met.
  static u64 xnCheckOptionsAjout(u64 nOptions);
  static u32 xnCheckOptionsModification(u32 nOptions);
  static u32 xnCheckOptionsEcriture(u32 nOptions);
  static u32 xnCheckOptionsSuppression(u32 nOptions);
  static u32 xnCheckOptionsRayure(u32 nOptions);
  // An access of this context once a trigger's procedure has run on it:
  // null when the procedure let it go (as a declaration cancelled does),
  // opened again for writing when the procedure closed it. The writes of
  // the language and the cascades into a linked file ask it alike.
  CDataAccess* xpclAccesApresTrigger(CDataAccess* pclAcces);

 private:
  // One write of the call's access between its triggers (bToujours: the
  // triggers run whatever the switch and the transaction file); the
  // record variables after it, also when it fails. When *pnNumero is 0
  // and the write fails, it becomes the record current at the failure.
  template <class F>
  void __xEcritureDeclenchee(STAppel& st, unsigned int nTrigger, bool bToujours, i64* pnNumero, F&& fnEcrit);
  // The before trigger's answer read and, when it cancels or fails, set
  // back to 0 (72606 naming the file thrown for a failure).
  bool __xbDecisionTrigger(const wchar_t* pszFichier);
  // The call's access once a trigger's procedure has run
  // (xpclAccesApresTrigger), null in the call too when it was let go.
  CDataAccess* __xpclAccesApresTrigger(STAppel& st, CDataAccess* pclAcces);
  bool __bEcritureNumero(const wchar_t* pszFichier, i64 llNumero, u64 nOptions, unsigned int nTrigger,
                         void (*pfn)(CDataAccess*, i64, u64), bool bToujours);
  // An open access of the name reopened in its mode (a local file);
  // whether it was.
  bool __xbForceEcriture(const wchar_t* pszNom);
  // What was written of the local file of that name put on disk (the
  // transaction component's question, kINFO_SYNCHRONISE); a closed file is
  // opened for it.
  void __xSynchroniseFichier(const wchar_t* pszFichier);
  // The text of a dynamic value as a new block for the caller.
  static wchar_t* __s_pszTexteValeur(const CAny& clValeur);
 public:
  // ---- What the SQL statements leave in the context, and its transactions (CContextTransactions.cpp). The local
  // transaction runs on an object of the transaction component (component 14) obtained through the engine manager
  // for each transaction; the global one adds every server connection's. A null description is the local
  // transaction; pszFichier its transaction file (null: the component's own), pszListe the files taking part.
  void xHTransactionDebutCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* pszFichier, const wchar_t* pszListe);
  void xHTransactionFinCnx(CNAQBConnectionDescription* pclDesc);
  void xTransactionAnnuleCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* pszFichier);
  void xHTransactionDebutAll(const wchar_t* pszFichier, const wchar_t* pszListe);
  void xHTransactionFinAll();
  // The interrupted-transaction number to -1, its three texts and the
  // station name released.
  void ResetTrsVar();
  // The interrupted-transaction number and texts the last query found.
  int nGetTransactionInterrompue() const { return m_stVariablesQB.nTransactionInterrompue; }
  const wchar_t* pszGetTexteTransactionInterrompue() const { return m_stVariablesQB.s43.pszGet(); }
  // Whether a saved file list of the global transaction is held, and it.
  bool bListeTransaction() const { return m_bListeTransaction; }
  const std::wstring& sGetListeTransaction() const { return m_sListeTransaction; }

 private:
  void __xStartTransactionISAM(const wchar_t* pszFichier, const wchar_t* pszListe);
  void __xCommitTransactionISAM();
  void __xRollbackTransactionISAM();
  void __xRollBackAllInterruptedTransactionISAM(const wchar_t* pszFichier);
  bool __xbInterruptedTransactionISAM(const wchar_t* pszFichier);
  void __xStartTransactionForAllCSCnx(const wchar_t* pszListe);
  void __xCommitTransactionForAllCSCnx();
  void __xRollbackTransactionForAllCSCnx();
  void __xRollBackAllInterruptedTransactionCS();
  bool __xbInterruptedTransactionForAllCSCnx();
  void __xRollBackAllInterruptedTransactionCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* pszFichier);
  void __xRollbackAllTransaction(const wchar_t* pszFichier);
  void __xRollbackAllInteruptedTransaction(const wchar_t* pszFichier);
  void __xCheckNoTransactionInProgressAndNotWithIsolationLevelOverReadUncommitted();
  bool __bTransactionSpecifiqueConnexion(CNAQBConnectionDescription* pclDesc);
  // The connection of a language argument: "VornixQB7" (any case) the
  // local engine (true, null), a connection's name its description (true),
  // another name false; with bDoitExister an unknown name is 72901.
  bool __xbResoutConnexion(const wchar_t* pszNom, bool bDoitExister, CNAQBConnectionDescription** ppclDesc);
  // The open connection of a description.
  CNAQBConnection* __xpclConnexion(CNAQBConnectionDescription* pclDesc);
  // Whether a transaction runs on the connection (null: the local one).
  bool __bTransactionEnCours(CNAQBConnectionDescription* pclDesc);
  void __xAnnuleTransactionConnexion(CNAQBConnectionDescription* pclDesc);
  void __OublieListeTransaction() {
    m_sListeTransaction.clear();
    m_bListeTransaction = false;
  }
  std::wstring m_sListeTransaction;  // the global transaction's file list
  bool m_bListeTransaction = false;

 public:
  // Whether the language began a transaction on all the connections.
  bool bTransactionToutesConnexions() const { return m_bTransactionToutesConnexions; }
  void SetTransactionToutesConnexions(bool b) { m_bTransactionToutesConnexions = b; }
  // The last automatic identifier an insertion gave, and the count of the
  // records the last query processed.
  i64 llGetLastIdAuto() const { return m_llDernierIdAuto; }
  void SetLastIdAuto(i64 ll) { m_llDernierIdAuto = ll; }
  u32 nGetNbEnrTraiteRequete() const { return m_nNbEnrTraiteRequete; }
  void SetNbEnrTraiteRequete(u32 n) { m_nNbEnrTraiteRequete = n; }

 private:
  bool m_bTransactionToutesConnexions = false;
  i64 m_llDernierIdAuto = 0;
  u32 m_nNbEnrTraiteRequete = 0;

 public:
  // ---- Filters (CContextFiltres.cpp): the output text is none at the
  // start, the item the filter browses on after success, an allocated
  // empty text after a failure; every filter set marks the access (its
  // new-filter mark). A null-marked bound given is 72339. A condition of
  // blanks and tabs alone succeeds at once without looking the access up.
  bool bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pMin,
                int nTailleMin, const void* pMax, int nTailleMax, const wchar_t* pszCondition) override;
  bool bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclMin,
                const CAny* pclMax, const wchar_t* pszCondition) override;
  bool bHFiltreAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclMin,
                  const CAny* pclMax, const STManipAUB& stCondition) override;
  bool bHFiltreEx(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nGenre,
                  unsigned int nNombre, const CAny* pclValeurs) override;
  bool bHFiltreCondition(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition) override;
  bool bHFiltreConditionEx(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition,
                           unsigned int nOptions) override;
  bool bHFiltreConditionAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const STManipAUB& stCondition) override;
  bool bHActiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHActiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) override;
  bool bHDesactiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) override;
  // The questions look only at an access already open, under the
  // operation lock, and never touch the context error: the access's
  // new-filter mark (false when not open), cleared when bEfface; the item
  // of an active filter as a new text (none when there is none).
  bool bNewFilterOnTable(const wchar_t* pszFichier, bool bEfface) override;
  bool bFilteredItem(const wchar_t* pszFichier, wchar_t** ppszRubrique) override;
  // The dynamic-bound and condition forms with the condition's encoding
  // flag (0x40: it came as wide text).
  bool __bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclMin,
                  const CAny* pclMax, const wchar_t* pszCondition, int nEncodage);
  bool __bHFiltreCondition(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition,
                           int nEncodage);
  // The bounds of a filter from lists of key components: kind 0 every key
  // that begins with the values (the upper bound the key followed by
  // nOctetsFinFiltreEx bytes 0xFF); kind 1 two lists split by an empty
  // value (none before it: both bounds null-marked, no bound at all);
  // kind 2 one exact key; another kind leaves both empty.
  static constexpr int kFILTRE_EX_DEBUT = 0;
  static constexpr int kFILTRE_EX_INTERVALLE = 1;
  static constexpr int kFILTRE_EX_EXACT = 2;
  static void __xBuildKeyForFilterEx(CAny* pclMin, CAny* pclMax, CDataAccess* pclAcces, const wchar_t* pszRubrique,
                                     int eGenre, u32 nNombre, const CAny* pclValeurs);
  // The bytes 0xFF that close a kind-0 range: none after a numerical
  // component (the last given) of a composed key, four after a Unicode
  // key or component, else one.
  static u32 nOctetsFinFiltreEx(const CItemData* pclItemData, u32 nNombre);

 public:
  // ---- Saved positions (CContextPositions.cpp): handles from 1 of the
  // table manager's bags (72314 for one that holds none); a position keeps
  // the access's new-record mark, which its restore puts back. Save options
  // 0 to 3, restore options 0 to 15 (2: the handle is kept, else it goes);
  // 72302 beyond. The table controls' forms leave the last used access as
  // it was. Proportional positions are thousandths of the file, 1 to 1000
  // (72303 outside), of precision 1040 to 1042 (72302 outside).
  bool bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHSauvePositionEx(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                         unsigned int nOptions) override;
  bool bHRetourPosition(int nPosition, int nOptions) override;
  // The access's last saved position restored, its handle deleted.
  bool bHRetourPosition_55(const wchar_t* pszFichier) override;
  bool bHLiberePosition(int nPosition) override;
  // Record numbers: -1 on failure; file names: empty on failure.
  bool bHNumEnr(long long* pnNumero, const wchar_t* pszFichier) override;
  bool bHNumEnrPosition(long long* pllNumero, int nPosition) override;
  bool bHFichierPosition(wchar_t* pszNom, int nCapacite, int nPosition) override;
  bool bComparePosition(int nPosition1, int nPosition2) override;
  bool bHSauveTablePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHRetourTablePosition(int nPosition, unsigned int nOptions) override;
  bool bHLibereTablePosition(int nPosition) override;
  // A second handle on a position that has an access (-1 for one without).
  bool bHCopieTablePosition(int* pnCopie, int nPosition) override;
  bool bHNumEnrTablePosition(long long* pllNumero, int nPosition) override;
  bool bHFichierTablePosition(wchar_t* pszNom, int nCapacite, int nPosition) override;
  // No lock, no error: false for a handle without position or access.
  bool bHTablePositionValide(int nPosition) override;
  bool bCompareTablePosition(int nPosition1, int nPosition2) override;
  bool bHPositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition, int nPrecision) override;
  bool bHTablePositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition, int nPrecision) override;
  bool bHPositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                          int nPrecision) override;
  bool bHTablePositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nPrecision) override;
  // The old-syntax browse's position (a CKLParseCtx): a failure frees the
  // browse state, and so does a restore that finds no record.
  bool bKL_HSauvePosition(void* pParcours) override;
  bool bKL_HRetourPosition(void* pParcours, unsigned int nOptions) override;
  bool bHTableVirtualMove(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long* pllDeplacement,
                          unsigned int nOptions) override;
  bool bTableVirtualMoveSupported(const wchar_t* pszFichier) override;
  bool __bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique, u32 nOptions);
  bool _bHPositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition, int ePrecision,
                     u32 nOptions);
  bool _bHPositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique, int ePrecision,
                           u32 nOptions);

 private:
  // The access's position (one reference for the caller) with its
  // new-record mark.
  CRecordedPosition* __xpclSauvePositionAcces(CDataAccess* pclAcces, const wchar_t* pszRubrique, u32 nOptions);
  // The position kept in a bag under a new handle; the caller's reference
  // is given back in any case.
  int __xhGardePosition(CRecordedPosition* pclPosition, bool bTable);
  // The access opened if it must be, the position restored, the
  // new-record mark put back.
  void __xRetourPositionAcces(CDataAccess* pclAcces, CRecordedPosition* pclPosition, u32 nOptions);
  bool __bNumEnrPosition(long long* pllNumero, int nPosition, bool bTable);
  bool __bFichierPosition(wchar_t* pszNom, int nCapacite, int nPosition, bool bTable);

 public:
  // ---- Memos (CContextMemos.cpp). Memo kinds of the attach (the low 31
  // bits): 20 to 23 and 0 (as 23) become the memo types 0 to 3; another is
  // 72302; bit 31 is handed on apart. An empty path detaches. Only the
  // attach and the extract make their access the last used one.
  bool bHAttacheMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin, int nTypeMemo,
                     const wchar_t* pszInfo) override;
  bool bHExtraitMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin) override;
  // The information text as a new text (the output untouched on failure).
  bool bHInfoMemo(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  // The memo bytes of the current record, owned by the record (none and 0
  // on failure); the bytes given, of wide format 0.
  bool bGetMemoData(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void** ppDonnees,
                    unsigned int* pnTaille) override;
  bool bSetMemoData(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pDonnees,
                    unsigned int nTaille) override;
  bool bGetMemoDataRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero,
                          CAny* pclValeur) override;
  bool bGetBestThumbRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero, int nLargeur,
                           int nHauteur, int nMode, CAny* pclValeur) override;
  // A memo image of load type 1 that designates the memo (nothing read).
  bool bBinaireCharge(CAny* pclValeur, const wchar_t* pszChemin, const wchar_t* pszFichier,
                      const wchar_t* pszRubrique) override;
  // An image that holds its bytes (and, for bBinaireSauve, was not given
  // them directly) is written to the file (71405 for an empty path; a
  // write that fails leaves no file); another is extracted from its memo.
  bool bBinaireSauve(CKLMemoImage* pclImage, const wchar_t* pszChemin) override;
  bool bHExtraitMemoEx(CKLMemoImage* pclImage, const wchar_t* pszChemin) override;
  bool bBinaireInfo(wchar_t** ppszTexte, CKLMemoImage* pclImage) override;
  // The memo type of a memo kind (72302 for another), and its bit 31.
  static int s_xeTypeMemo(int nGenre);
  static u32 s_nBitTypeMemo(int nGenre);
  // The bytes written to a file created or emptied (71405 for an empty
  // path); a write that fails removes the file.
  static void xSauveOctetsFichier(const CKLBIN* pclOctets, const wchar_t* pszChemin);

 private:
  bool __bSauveImage(CKLMemoImage* pclImage, const wchar_t* pszChemin, bool bTesteDirecte);

 public:
  // ---- Record values of the language (CContextEnregistrements.cpp; the
  // value itself: CKLRecord.h). An object that is not a record value, or
  // one without description or record, is 71805. Copy options: 0x1000
  // dropped, 0x20 and 0x800 accepted (72302 for another bit). Only the
  // add makes its file the last used access.
  bool bHAjouteDino(const wchar_t* pszFichier, IObjetBase* piEnregistrement, unsigned int nOptions) override;
  bool bHCopieEnregDino(IObjetBase* piDestination, const wchar_t* pszSource, const wchar_t* pszRubriquesDestination,
                        const wchar_t* pszRubriquesSource, unsigned int nOptions) override;
  // Into the file's buffer, its access's mark and position untouched.
  bool bHCopieEnregDino(const wchar_t* pszDestination, IObjetBase* piSource, const wchar_t* pszRubriquesDestination,
                        const wchar_t* pszRubriquesSource, unsigned int nOptions) override;
  bool bHCopieEnregDino(IObjetBase* piDestination, IObjetBase* piSource, const wchar_t* pszRubriquesDestination,
                        const wchar_t* pszRubriquesSource, unsigned int nOptions) override;
  bool bHRAZDino(IObjetBase* piRubrique) override;
  bool bHRAZDino(IObjetBase* piEnregistrement, const wchar_t* pszRubriques) override;
  // pEnregistrement: a CKLRecord. The list of its description's items as
  // the file form lists them (options normalised first,
  // s_xnOptionsListeRubriqueDino); an allocated empty text on failure.
  bool bHListeRubriqueDino(wchar_t** ppszListe, void* pEnregistrement, int nOptions) override;
  bool bHAttacheMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin, int nTypeMemo,
                         const wchar_t* pszInfo) override;
  bool bHExtraitMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin) override;
  bool bHInfoMemoDino(wchar_t** ppszTexte, IObjetBase* piRubrique) override;
  bool bHRecupereEnregistrementAUDino(CAny* pclValeur, IObjetBase* piEnregistrement,
                                      const wchar_t* pszSeparateurRubrique, const wchar_t* pszSeparateurElement,
                                      unsigned int nOptions) override;
  // Outside the operation lock and the skeleton, in the caller's error:
  // false, the error untouched, for an object that is no record value.
  bool bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) override;
  bool bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) override;
  // The list options: 1 becomes 0x80; 0x100, or none of 0x2, 0x4, 0x8 and
  // 0x10, becomes 0x2|0x4|0x10; 0x20 becomes 0x2|0x4|0x8|0x10; then a bit
  // outside 0x2, 0x4, 0x8, 0x10, 0x40, 0x80, 0x2000, 0x4000, 0x8000 and
  // 0x80000 is 72302.
  static u32 s_xnOptionsListeRubriqueDino(u32 nOptions);

 private:
  bool __bObjetFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur, bool bVersFichier);

 public:
  // ---- The check of a stored element by the server at an address
  // (CContextElementsVerifies.cpp): *pnEtat the server's answer.
  bool bHCheckElement(const wchar_t* pszServeur, const wchar_t* pszBase, const wchar_t* pszElement, int nGenre,
                      int* pnEtat) override;
  bool bHCheckElementAna(const wchar_t* pszServeur, const wchar_t* pszBase, int nGenre, long long llId,
                         const wchar_t* pszNom, int nVersion, const wchar_t* pszGUIDAnalyse, int* pnEtat) override;

 public:
  // ---- Analyses, declarations, reindexing, counts and the descriptions
  // handed to the machine (CContextAnalyses.cpp, CContextDeclarations.cpp,
  // CContextReindexation.cpp, CContextStatistiques.cpp, CContextDescriptions.cpp).
  // The analysis opened by the language: under a machine (the engine
  // manager has its data interface) the machine loads it first from a
  // load request (an empty path is 70133 with the options; its failure
  // comes back at level 2, with message 1910 and detail 70126 for a file
  // of an old generation), then the table manager opens the bytes it read
  // or the file where it found it.
  bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) override;
  bool bHOuvreAnalyseEx(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  void xHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, unsigned int nOptions);
  // The analysis from the caller's bytes (none: the file at pszAnalyse),
  // named pszChemin.
  bool bHOuvreAnalyseFromBuffer(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, const void* pTampon,
                                unsigned int nTaille, const wchar_t* pszChemin) override;
  // Closes the current analysis (none: nothing); always true, without the
  // operation lock.
  bool bHFermeAnalyse() override;

  // ---- Imports and exports (CContextImportExport.cpp). Each checks its
  // options first (72302, before any file is touched): text imports 0xE87F,
  // XML 0x2001, spreadsheets 0xE82D, each also 0x400; XML exports 0xD, JSON
  // exports 0x5, each also 0x2; JSON imports take any. The older text import
  // writes a result code (s_nCodeImporteTexte55 for a failure, 0 done) and
  // records its errors at level 2.
  bool bHImporteTexte(const wchar_t* pszFichier, const wchar_t* pszFichierTexte, const wchar_t* pszRubriques,
                      const wchar_t* pszSeparateurs, unsigned int nOptions, IGaugeControl* piJauge) override;
  bool bHImporteTexte_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszFichierTexte,
                         const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, unsigned int nOptions,
                         IGaugeControl* piJauge) override;
  static int s_nCodeImporteTexte55(const CXError& clErreur);
  bool bHImporteXML(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                    const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge) override;
  bool bHImporteXML2(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                     const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge,
                     const wchar_t* pszRacine) override;
  bool bHImporteJSON(const wchar_t* pszFichier, const wchar_t* pszFichierJSON, const wchar_t* pszRubriques,
                     const wchar_t* pszAttributs, unsigned int nOptions, IGaugeControl* piJauge) override;
  // nFeuille goes to the spreadsheet reader as it is; no file: the data
  // file's name and ".xls".
  bool bHImporteXLS(const wchar_t* pszFichier, const wchar_t* pszFichierXLS, int nFeuille, const wchar_t* pszRubriques,
                    unsigned int nOptions, IGaugeControl* piJauge) override;
  bool bHExporteXML(const wchar_t* pszFichier, const wchar_t* pszFichierXML, const wchar_t* pszRubriques,
                    unsigned int nOptions, IGaugeControl* piJauge) override;
  bool bHExporteJSON(const wchar_t* pszFichier, const wchar_t* pszFichierJSON, const wchar_t* pszRubriques,
                     unsigned int nOptions, IGaugeControl* piJauge) override;
  // The current record as a new 8-bit text (FreeMemory); a failure leaves
  // an empty one. The three-argument XML form takes options 127.
  bool bHEnregistrementVersXML(char** ppszXML, const wchar_t* pszFichier, const wchar_t* pszRubriques) override;
  bool bHEnregistrementVersXML(char** ppszXML, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                               unsigned int nOptions) override;
  bool bHEnregistrementVersJSON(char** ppszJSON, const wchar_t* pszFichier, const wchar_t* pszRubriques) override;
  // The text import of both forms (pnCode null: the newer one).
  bool __bImporteTexte(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszFichierTexte,
                       const wchar_t* pszRubriques, const wchar_t* pszSeparateurs, unsigned int nOptions,
                       IGaugeControl* piJauge);
  // The program's access of the file, opened for reading when it must be.
  void __xOuvreUtilisateur(const wchar_t* pszFichier);
  // The topology collector, when one runs, told of a file read or written.
  void __TopologieImportExport(int nGenre, const wchar_t* pszFichier);
  template <typename F>
  bool __bEnregistrementVersTexte(char** ppszTexte, const wchar_t* pszFichier, F&& fEcrit);

  // ---- Reindexing and index checks (CContextReindexation.cpp), on a
  // private access of the table. Options above 0x1FFF are 72302; 0x1000
  // (compact the memos) with 0x1, 0x4, 0x10, 0x40 or 0x200 is 72360; a fill
  // percentage outside 1-100 is 80 (HReindexe: 60). HVerifieIndex answers 0
  // sound, 1 damaged (the function succeeds), 2 not checked.
  static constexpr u32 kREINDEXATION_OPTIONS = 0x1FFF;
  static constexpr u32 kREINDEXATION_COMPACTE_MEMOS = 0x1000;
  static constexpr u32 kREINDEXATION_SANS_COMPACTAGE = 0x1 | 0x4 | 0x10 | 0x40 | 0x200;
  static constexpr int kREINDEXATION_POURCENTAGE = 60;
  static constexpr int kREINDEXATION_POURCENTAGE_DEFAUT = 80;
  static int s_nPourcentageReindexation(int nPourcentage);
  // The old form's result code of a failure (by the number raised).
  static int s_nCodeReindexe55(const CXError& clErreur);
  void xHReindexe(const wchar_t* pszTable, const wchar_t* psz2, const wchar_t* psz3, u32 nOptions,
                  IGaugeControl* piJauge, int nPourcentage);
  void xHVerifieIndex(int* pnResultat, std::wstring* psTexte, const wchar_t* pszTable, const wchar_t* pszCle,
                      IGaugeControl* piJauge);
  // What the last index check found (empty: nothing).
  const wchar_t* pszGetTexteVerificationIndex() const { return m_sTexteVerificationIndex.c_str(); }
  bool bHReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                  IGaugeControl* piJauge) override;
  // nOptions: the fill percentage.
  bool bHReindexeEx(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                    IGaugeControl* piJauge, unsigned int nOptions) override;
  bool bHReindexe_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                     IGaugeControl* piJauge) override;
  bool bHReindexationEnCours(int* pnProgression, const wchar_t* pszFichier, IGaugeControl* piJauge) override;
  bool bHVerifieIndex(int* pnResultat, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                      IGaugeControl* piJauge) override;
  // Mode 0 does nothing; 1 to 3 replay the journal; another is 72302.
  bool bHRegenereFichier(const wchar_t* pszJournal, const wchar_t* pszMotDePasse, const wchar_t* pszRepertoire,
                         int nMode, const wchar_t* pszDebut, const wchar_t* pszFin, IGaugeControl* piJaugeEnreg,
                         IGaugeControl* piJaugeIndex) override;
  bool bHRegenereFichierCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszNom3,
                           const wchar_t* pszNom4, unsigned int nOptions, const wchar_t* pszDebut, const wchar_t* pszFin,
                           IGaugeControl* piJaugeEnreg, IGaugeControl* piJaugeIndex) override;
  // Modes 0x80000 to 0x80003; the previous mode out.
  bool bHVerifieStructure(int* pnResultat, const wchar_t* pszFichier, int nMode) override;

  // ---- Statistics, counts and the modification counter
  // (CContextStatistiques.cpp). A failed count is -1, a failed date or
  // time null. Count options (the default marker 0x80 removed): 0x1 to
  // 0x8 kinds of record (none: 0x1),
  // 0x80000000 a view still filling; another bit is 72302.
  static u32 xnCheckOptionsNbEnr(u32 nOptions);
  bool bHNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions) override;
  bool bHTableNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions) override;
  bool bHNbEnr_55(long long* pllNombre, const wchar_t* pszFichier) override;
  bool bHNbSup_55(long long* pllNombre, const wchar_t* pszFichier) override;
  bool bHStatNbDoublon(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHStatNbEnr(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHStatNbEnrIntervalle(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                             const void* pMin, int nTailleMin, const void* pMax, int nTailleMax) override;
  bool bHStatNbEnrIntervalle(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                             const CAny* pclMin, const CAny* pclMax) override;
  // The statistics' time as the language's date or time (never computed:
  // empty).
  bool bHStatDate(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHStatHeure(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  // The file's modification counter, also kept (nGetDerniereVersion).
  bool bHVersion(int* pnVersion, const wchar_t* pszFichier) override;
  int nGetDerniereVersion() const { return m_nDerniereVersion; }
  // "*": every local and server table and alias (memory and native ones
  // are skipped).
  bool bHStatCalcule(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) override;
  bool bHStatCalculeEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode,
                       unsigned int nOptions) override;
  // Separators: a tab and CR LF when none or empty is given.
  bool bHDerniereModificationEx(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                const CAny* pclValeur, const wchar_t* pszRubriques, unsigned int nNombre,
                                const wchar_t* pszSeparateurColonne, const wchar_t* pszSeparateurLigne) override;
  bool bHDerniereModification_OBSOLETE(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                       const CAny* pclValeur, const wchar_t* pszRubriques,
                                       unsigned int nOptions) override;
  // The version (*pnDate) and time (*pnHeure) of record llNumero's slot;
  // nInfo above 0 writes the given ones instead.
  bool bHRecordInfo(const wchar_t* pszFichier, long long llNumero, unsigned short* pnDate, int* pnHeure,
                    int nInfo) override;

 private:
  // The user access of a named table made the last used one; a failure
  // there changes nothing.
  void __DerniereTableUtilisee(const wchar_t* pszTable);
  bool _bHNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions, u64 nSecond);
  // A figure of the table's user access (for reading) in the skeleton.
  bool __bCompte(long long* pllNombre, const wchar_t* pszFichier, bool bDerniereSiEchec,
                 i64 (*pfn)(CDataAccess*, const void*), const void* pArguments);
  bool __bStatTemps(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique, bool bDate);
  CDataAccess* __xpclHStatCalcule(const wchar_t* pszTable, const wchar_t* pszCle, int eMode, unsigned int nOption,
                                  bool bForce);
  std::wstring m_sTexteVerificationIndex;
  int m_nDerniereVersion = -1;

 public:
  // ---- Declarations, aliases and locations (CContextDeclarations.cpp).
  // A declaration mode: 0 stands for 2; 1 to 3 go on; another is 72302.
  static int s_eModeDeclaration(int eMode);
  // The old forms' result codes of a failure (null: success, 0).
  static int s_nCodeAlias55(const CXError* pclErreur);
  static int s_nCodeAliasExterne(const CXError* pclErreur, bool bNouveauNom);
  bool bHDeclare(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                 const wchar_t* pszNouveauNom) override;
  bool bHDeclareEx(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                   const wchar_t* pszNouveauNom, int nMode) override;
  bool bHDeclareExterne(const wchar_t* pszFichierExterne, const wchar_t* pszNomLogique,
                        const wchar_t* pszConnexion) override;
  // Access modes 1 to 3 as HOuvre's; another is 72302.
  bool bHDeclareExterneOLEDB(const wchar_t* pszTable, const wchar_t* pszNomLogique, const wchar_t* pszUtilisateur,
                             const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszProvider,
                             int nAcces) override;
  bool bHAnnuleDeclaration(const wchar_t* pszFichier) override;
  // "*" with no alias also cancels the aliases held on the servers; the
  // source's user access becomes the last used one.
  bool bHAlias(const wchar_t* pszFichier, const wchar_t* pszAlias, const wchar_t* pszTexte) override;
  bool bHAlias_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszAlias, const wchar_t* pszTexte) override;
  bool bHAliasExterne(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                      const wchar_t* pszAlias) override;
  bool bHAnnuleAlias(const wchar_t* pszAlias) override;
  bool bHChangeNom(const wchar_t* pszFichier, const wchar_t* pszNom) override;
  bool bHSubstNom(const wchar_t* pszFichier, const wchar_t* pszNom) override;
  // A table or each table of a group; "?" and "*" stand for ".".
  bool bHChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) override;
  void __xHChangeRep(const wchar_t* pszTable, const wchar_t* pszRepertoire);
  // A query or view exists by definition; a table when it is known and
  // its files exist (empty name: the open or the last used access's).
  bool bHFichierExiste(const wchar_t* pszFichier, signed char* pbExiste) override;
  bool xbHFichierExiste(const wchar_t* pszFichier);
  // A local table's files deleted (with a connection: a server's, not
  // built).
  bool bHSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier) override;
  bool bHSupprimeFichierEx(const wchar_t* pszConnexion, const wchar_t* pszFichier, unsigned int nOptions) override;

 private:
  bool __bHDeclare(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                   const wchar_t* pszNouveauNom, int eMode);
  // The alias source's user access made the last used one; failures
  // ignored.
  void __AliasDerniereUtilisee(const wchar_t* pszSource);

 public:
  // ---- Descriptions handed to the machine (CContextDescriptions.cpp):
  // each object with one external reference for the caller, given back
  // through the object's external release.
  // The value holder of an item of a table (its user access, not opened):
  // 71036 for an item missing, hidden or not accessible.
  IQBItemData* piExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  // The same: 0 found, 1 an unknown file or item (no error), 2 a failure.
  int eExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi) override;
  // Without the operation lock and without an error: null on any failure.
  IQBItemData* piExternalGetItemDataTable(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  IQBItemData* piExternalGetSortingItemData(const wchar_t* pszFichier) override;
  // The description of a table (an alias: its original's).
  IQBDataSourceDescription* piExternalGetDataSourceDescription(const wchar_t* pszFichier) override;
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionPhysical(const wchar_t* pszFichier) override;
  // The description a data file stores.
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionFromSourceEx(const wchar_t* pszFichier,
                                                                           const wchar_t* pszMotDePasse,
                                                                           bool bDepuisFichier) override;
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionFromSourceExCS(const wchar_t* pszConnexion,
                                                                             const wchar_t* pszFichier,
                                                                             const wchar_t* pszMotDePasse,
                                                                             bool bDepuisFichier) override;
  // A new clone of the description (clone options 7).
  IQBDataSourceDescription* piExternalGetDataSourceDescriptionCopy(IQBDataSourceDescription* piDescription) override;

 private:
  CItemData* __xpclItemDataExterne(STAppel& st, const wchar_t* pszRubrique);
 public:
  // ==== Management switches, file upgrades, export, copies and emptying (one block).
  // ---- The switches of a table's checks and caches, and the migration of
  // a linked composite key (CContextGestion.cpp). Each checks its values
  // first (72302; 73228 for a cache size outside 1 to 5000, 71036 for an
  // unknown key) and gives the previous value: duplicates 1, memos 1002,
  // cache and security 0 before anything changed.
  bool bHGereDoublon(bool* pbPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nActive) override;
  bool bHGereMemo(int* pnPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) override;
  bool bHSecurite(int* pnPrecedent, const wchar_t* pszFichier, int nNiveau) override;
  // Statuses 21, 20 and 19 of a cache of nTaille records; those set are put
  // back when a later one fails.
  bool bHGereCache(int nGenre, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nTaille,
                   int* pnPrecedent) override;
  // The kinds (0 or a mask with 0x8: all, alone; else 0x1, 0x2, 0x4) of the
  // link's checks switched; *pbPrecedent: one of them was on.
  bool bHGereIntegrite(bool* pbPrecedent, const wchar_t* pszLiaison, const wchar_t* pszNom, int nContraintes,
                       int nActive) override;
  bool bHGereIntegriteCS(bool* pbPrecedent, const wchar_t* pszConnexion, const wchar_t* pszNom2,
                         IQBLinkDescription* piLiaison, int nContraintes, int nActive) override;
  bool bHMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle, const wchar_t* pszFichierRelie,
                                const wchar_t* pszNom4, IGaugeControl* piJauge) override;

  // ---- The upgrade of data files to the analysis (CContextUpgrade.cpp).
  // One table, a group or "*" (stopping at the first table that fails, the
  // ones before it upgraded); options 0x1 (the password forced and
  // registered), 0x2 (going back allowed), 0x40, else 72302. A known table
  // without files needs nothing. 72342 for a provider neither local nor a
  // server, 72134 for other identifiers, 72135 for a file as recent or more
  // than the description (both unless 0x2).
  bool bHUpdateTableKL(const wchar_t* pszFichier, unsigned int nOptions, const wchar_t* pszMotDePasse,
                       const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) override;
  bool bUpgradeFIC(const wchar_t* pszGUID, const wchar_t* pszMotDePasse, const wchar_t* pszAncienChemin,
                   const wchar_t* pszAncienMotDePasse, unsigned int nOptions, const wchar_t* pszRepertoireSauvegarde,
                   IGaugeControl* piJauge) override;
  bool bUpgradeFICEx(const wchar_t* pszGUID, const wchar_t* pszMotDePasse, const wchar_t* pszAncienChemin,
                     const wchar_t* pszAncienMotDePasse, const wchar_t* pszConnexion, unsigned int nOptions,
                     const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) override;
  bool __xbHUpdateTableKL(const wchar_t* pszTable, u32 nOptions, const wchar_t* pszMotDePasse,
                          const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge);
  bool xbHUpdateTable(const wchar_t* pszTable, u32 nOptions, const wchar_t* pszMotDePasse, CTableDesc* pclNouvelle,
                      const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge);
  // The local rebuild in its own operation: the location list and
  // journaling off meanwhile, both given back their former values on every
  // way out; the old files end in the backup path when one is given.
  bool __bUpgradeFIC(const wchar_t* pszGUID, CTableDesc* pclDesc, const wchar_t* pszMotDePasse,
                     const wchar_t* pszAncienChemin, const wchar_t* pszAncienMotDePasse, u32 nOptions,
                     const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge, const wchar_t* pszTable);
  // The rebuild of a server's file, one request over the connection of that
  // name carrying the new description (the given one, else the analysis's
  // of the GUID); the server's refusal names the language's table.
  bool __bUpgradeFIC_CS(const wchar_t* pszConnexion, const wchar_t* pszGUID, const wchar_t* pszMotDePasse,
                        const wchar_t* pszAncienChemin, const wchar_t* pszAncienMotDePasse, CTableDesc* pclDesc,
                        u32 nOptions, const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge,
                        const wchar_t* pszTable);
  // The transaction file of the old path and its companions deleted (a
  // file that stays is an error).
  void __xManageTransactionForUpgrade(const wchar_t* pszAncienChemin);
  // The old access opened for this context alone (71303 on the path while
  // another process has the file open).
  void __xUpgradeExclusif(CDataAccess* pclAncien, const wchar_t* pszMotDePasse, const wchar_t* pszChemin);
  // The server connection of a rights function (capability 44, else 73234):
  // a database object without database needs the connection's default one
  // (73209; a view too unless bVueSansBase); the file or view, when given,
  // as the server names it (*pbFichier false when none).
  CNAQBConnection* __xpclConnexionDroits(const wchar_t* pszConnexion, int nObjet, const wchar_t* pszBase,
                                         bool bVueSansBase, const wchar_t* pszFichier, std::wstring* psFichier,
                                         bool* pbFichier);

  // ---- Database servers administered (CContextAdminServeur.cpp): through
  // the server-manager service of their machine (started, stopped, listed,
  // their state), and through a server connection (stopped, configured,
  // their clients' priorities and actions, their databases deleted, their
  // logs read). A server name with a tab, CR or LF is refused (72302)
  // before anything is sent.
  bool bHDemarreServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur) override;
  // State 0 (unknown, unreachable, refused), 1 running or 2 stopped: the
  // exchange's failures leave 0 and succeed.
  bool bHEtatServeur(int* pnEtat, const wchar_t* pszAdresse, const wchar_t* pszServeur) override;
  // "name\tport" per server, CR LF between them; nDelai in ms, 0 the default.
  bool bHListeServeur(wchar_t** ppszListe, const wchar_t* pszAdresse, int nDelai) override;
  // Errors 73203, 73250 and 73252 of the stop request are the server going
  // away: the links to it are closed all the same.
  bool bHArreteServeur(const wchar_t* pszConnexion) override;
  bool bHInfoServeur(const wchar_t* pszConnexion, int nInfo, wchar_t** ppszTexte) override;
  bool bHListeBaseDeDonnees(wchar_t** ppszListe, const wchar_t* pszConnexion) override;
  bool bHListeBaseDeDonneesEx(wchar_t** ppszListe, const wchar_t* pszConnexion, unsigned int nOptions) override;
  bool bHSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) override;
  bool bHSupprimeBaseDeDonneesEx(const wchar_t* pszConnexion, const wchar_t* pszBase, unsigned int nOptions) override;
  bool bHActionSurClient(const wchar_t* pszConnexion, int nAction, unsigned int nNombre,
                         const CAny* pclValeurs) override;
  // Priorities -10 to 10 (73259 otherwise, nothing sent).
  bool bHPrioriteClient(const wchar_t* pszConnexion, int nPriorite) override;
  bool bHPriorite(const wchar_t* pszConnexion, bool bChange, int nPriorite, int* pnPriorite) override;
  bool bHGereServeur(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nParametre, const CAny* pclValeur) override;
  // Kind 1 only (72302 before anything else). A packed block whose stated
  // length its bytes cannot unpack to is a damaged reply (72326), refused
  // before any room is made for it.
  bool bHInfoLog(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nInfo) override;
  // The text of a log information reply's packed block (part 0), in the
  // code page given; throws 72326 for a damaged one.
  static std::wstring s_xsTexteInfoLog(const u8* p, u64 n, unsigned int nCodePage);
  bool bHRepTravailServeur(wchar_t** ppszRepertoire) override;
  bool bHPurgeRepTravail() override;
  // The period's texts read as their first and last moments (72351 for an
  // unreadable one, or a start not before the end), the server's function
  // 69; the download itself is not offered by this engine yet (72321).
  bool bHRecupereLog(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                     const wchar_t* pszDestination, IGaugeControl* piJauge) override;
  // The handler of a kind of server call: a procedure of the program (found
  // through the machine: 72320, 72332 in web mode, when there is none), a
  // window (72355 without interface), or none for an empty name.
  bool bHSurAppelServeur(int nGenre, IVM* piVM, const wchar_t* pszProcedure, unsigned int nOptions) override;
  // Whether a data file is on the server's disk in the connection's
  // default database (73209 when it has none); a directory of the server
  // deleted (its function 99).
  bool bHFichierExisteCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, signed char* pbExiste) override;
  bool bHSupprimeRepertoire(const wchar_t* pszConnexion, const wchar_t* pszRepertoire, unsigned int nOptions) override;

  // ---- Export to another file, file copies and emptying
  // (CContextVersFichier.cpp). The export writes the records the source
  // shows (its filter's, in its order) from record 1 into a new data file
  // of its structure ("%s_%d" names the table when its name is taken;
  // 72343 when a data, index or memo file is there already) and leaves the
  // source where it was; a failure deletes what it wrote. A copy mode
  // outside 0 to 2 (bit 0x100 apart) is 72302.
  bool bHVersFichier(const wchar_t* pszSource, const wchar_t* pszDestination) override;
  bool bHCopieFichier(const wchar_t* pszConnexionDestination, const wchar_t* pszFichierDestination,
                      const wchar_t* pszConnexionSource, const wchar_t* pszFichierSource, int nMode,
                      IGaugeControl* piJauge) override;
  bool bHCopieFichier2(const wchar_t* pszConnexionDestination, const wchar_t* pszFichierDestination,
                       const wchar_t* pszConnexionSource, const wchar_t* pszFichierSource, int nMode,
                       IGaugeControl* piJauge, const wchar_t* pszMotDePasse) override;
  bool bHSupprimeTout(const wchar_t* pszFichier) override;
  void __xHVersFichier(CDataAccess* pclSource, const wchar_t* pszDestination);
  CDataAccess* __xVF_pclGetDest(CDataAccess* pclSource, const wchar_t* pszDestination, std::wstring* psChemin);
  // The new description, with one reference, the caller's.
  CTableDesc* __xVF_pclGetDescDest(CDataAccess* pclSource);
  void __xVF_CheckDestFiles(CTableDesc* pclDesc, const wchar_t* pszDestination, std::wstring* psChemin);
  // A local copy of a data file and its companions (each whole under a
  // temporary name, then renamed into place); 72345 for an existing
  // destination under bit 0x100.
  void __xHCopieFichierClientVersClient(const wchar_t* pszDestination, const wchar_t* pszSource, int nMode,
                                        IGaugeControl* piJauge, const wchar_t* pszMotDePasse);
  // The local file sent to a server through its table (this context's
  // accesses to the destination there closed first).
  void __xHCopieFichierClientVersServeur(CNAQBConnection* pclConnexion, const wchar_t* pszDestination,
                                         const wchar_t* pszSource, int nMode, IGaugeControl* piJauge,
                                         const wchar_t* pszMotDePasse);
  // A server's file brought to the local disk: the server writes the data
  // file and its companions into four local files it knows by their ids
  // (72345 for an existing destination under bit 0x100); mode 2 then
  // reindexes the copy.
  void __xHCopieFichierServeurVersClient(const wchar_t* pszDestination, CNAQBConnection* pclSource,
                                         const wchar_t* pszSource, int nMode, IGaugeControl* piJauge,
                                         const wchar_t* pszMotDePasse);
  // A copy within one server (both connections on one link), and between
  // two: the source server opens the transfer, the destination server
  // fetches the file, and the source always ends the transfer.
  void __xHCopieFichierServeurVersServeur(CNAQBConnection* pclDestination, const wchar_t* pszDestination,
                                          CNAQBConnection* pclSource, const wchar_t* pszSource, int nMode,
                                          IGaugeControl* piJauge, const wchar_t* pszMotDePasse);
  void __xHCopieFichierServeurVersOtherServeur(CNAQBConnection* pclDestination, const wchar_t* pszDestination,
                                               CNAQBConnection* pclSource, const wchar_t* pszSource, int nMode,
                                               IGaugeControl* piJauge, const wchar_t* pszMotDePasse);
  // The copy at that path reindexed through a temporary description of
  // that name (released, and cancelled, on every path).
  void __xReindexeCopie(const wchar_t* pszDestination, const wchar_t* pszNom, const wchar_t* pszMotDePasse);
  // A test's hook, called after each file of a local copy is written and
  // after each is put in place.
  static void SetApresEtapeCopie(void (*pfn)());

 private:
  // The integrity kinds checked (72302) as the set of statuses to switch.
  static int __s_xnGenresIntegrite(int nContraintes, int nActive);
  template <class F>
  static bool __s_xbPourGenresIntegrite(int nGenres, F&& fnStatut);
  static void __ApresEtapeCopie();

 public:
  // ---- Lists, descriptions, journals and the location list of the language
  // (CContextListes.cpp, CContextInfosDescriptions.cpp, CContextJournaux.cpp, CContextLocalisations.cpp).
  // Lists: the table manager's texts, CR LF between entries and TAB between
  // fields, nothing after the last; the output is null at the start of every
  // call and stays null on failure. 0x80 is a bit of these options (detailed
  // entries), not the default marker; 0x1 is its older form.
  bool bHListeFichier(wchar_t** ppszListe, int nOptions) override;
  bool bHListeFichier(wchar_t** ppszListe, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                      unsigned int nOptions) override;
  bool bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, int nOptions) override;
  bool bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                       const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  bool bHListeCle(wchar_t** ppszListe, const wchar_t* pszFichier, unsigned int nOptions) override;
  bool bHListeCle(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                  const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  bool bHListeLiaison(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                      const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  bool bHListeAnalyse(wchar_t** ppszListe, const wchar_t* pszRepertoire, const wchar_t* pszSeparateur) override;
  bool bHListeIndexFullText(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                            const wchar_t* pszMotDePasse, unsigned int nOptions) override;
  bool bHListeREP(wchar_t** ppszListe, const wchar_t* pszSource, const wchar_t* pszFiltreNom,
                  const wchar_t* pszFiltreFichier, unsigned int nMode) override;
  bool bHListePersoDossier(CXYString<wchar_t>& sTexte, const wchar_t* pszAnalyse,
                           const wchar_t* pszMotDePasse) override;
  // The words of a full-text index over the file's current record, as a
  // new array of texts (the caller's; empty before a failure).
  bool bQBTListeMot(IKLTableau** ppiTableau, const wchar_t* pszFichier, const wchar_t* pszIndex) override;
  bool bHListeMotVide(CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1, const wchar_t* psz2,
                      const wchar_t* psz3) override;
  bool bHListeSynonyme(CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1, const wchar_t* psz2,
                       const wchar_t* psz3) override;
  // The option words of the lists as the table manager takes them: the
  // older detail bit made 0x80, the item or key selection completed; 72302
  // for a bit outside the function's set.
  static u32 xnOptionsListeFichier(u32 nOptions, bool bNom);
  static u32 xnOptionsListeRubrique(u32 nOptions);
  static u32 xnOptionsListeCle(u32 nOptions);
  // A new[] text of the table manager handed to the caller as a block
  // FreeMemory gives back (null stays null); the new[] text is freed.
  static wchar_t* __s_pszTexteDonne(wchar_t* pszNouveau);

  // Descriptions and properties (CContextInfosDescriptions.cpp).
  bool bHInfoGene(const wchar_t* pszFichier) override;
  bool bHInfoIndex(const wchar_t* pszFichierTexte, const wchar_t* pszFichier) override;
  bool bHInfoRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool bHInfoRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, int nRubrique) override;
  // Options above 0xFFFF: 72302. The size as an unsigned 64-bit value.
  bool bHInfoFichier(CAny* pclValeur, const wchar_t* pszFichier, int nOptions) override;
  bool bHInfoFichier(CAny* pclValeur, const wchar_t* pszConnexion, const wchar_t* pszFichier, int nOptions) override;
  bool bHInfoAnalyse(CXYString<wchar_t>& sTexte, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) override;
  bool bHDecritFichier(IQBDataSourceDescription* piDescription) override;
  bool bHDecritRubrique(IQBDataSourceDescription* piDescription, IQBItemDescription* piRubrique) override;
  bool bHDecritLiaison(IQBLinkDescription* piLiaison) override;
  bool bHDecritIndex(IQBDataSourceDescription* piDescription, CFTDesc* pclIndex) override;
  bool bHCreeStructureExterne(const wchar_t* pszFichierCible, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                              int nLangage, unsigned int nOptions) override;
  bool bHSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                         IQBLinkDescription* piLiaison) override;
  bool bHSupprimeLiaisonAna(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                            const wchar_t* pszLiaison) override;
  // Server properties: reading takes "A#" to "F#", writing "A#" and "F#"
  // only (72302 else, before anything is sent) (CContextProprietesServeur.cpp).
  bool bHInfoPropriete(wchar_t** ppszTexte, const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete,
                       const wchar_t* pszBase, const wchar_t* pszFichier) override;
  bool bHModifiePropriete(const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete, const wchar_t* pszValeur,
                          const wchar_t* pszBase, const wchar_t* pszFichier) override;
  static void xCheckProprieteServeur(const wchar_t* pszPropriete, bool bEcriture);
  // Property access by number for the machine: under the operation lock,
  // without the skeleton's reset.
  bool bGetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) override;
  bool bSetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, const CAny* pclValeur,
                    CXError* pclErreur) override;
  // Without lock or skeleton.
  bool bItemDataExist(const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  bool vbTableNameExists(const wchar_t* pszFichier) override;
  // The hash of the item names of the table's open user access (0 when
  // none is open or on any failure; the options are not used): each name
  // h = 0x3FFFFFFFFFFE5, h = h * 257 + c; result = result * 257 + h.
  unsigned long long nHGetHashDescription(const wchar_t* pszFichier, unsigned int nOptions) override;
  static u64 s_nHashNomsRubriques(const std::vector<std::wstring>& tabNoms);
  static constexpr u64 kHASH_DEPART_NOM = 0x3FFFFFFFFFFE5ull;
  static constexpr u64 kHASH_FACTEUR = 257;
  IQBLinkDescription* piEnumHierarchicLink(void** ppCurseur, const wchar_t* pszFichier) override;

  // Journals (CContextJournaux.cpp). The journal save table of a data file:
  // its name and "JNL", its extension, in the save table path its stored
  // description gives, else beside it.
  void _xGetJnlFullName(std::wstring* psSortie, const wchar_t* pszFichier);
  bool bGetPathJnlSave(wchar_t** ppszChemin, const wchar_t* pszFichier) override;
  bool bDeleteJnlSave(const wchar_t* pszFichier) override;
  // Moves a data file and its index and memo files into the directory
  // (70406 missing, 70410 not a data file).
  void _xMoveFile(const wchar_t* pszSource, const wchar_t* pszRepertoire);
  bool bHChangeRepJournal(const wchar_t* pszRepertoire, unsigned int nOptions) override;
  bool bHChangeRepJournalEx(const wchar_t* pszFichier, const wchar_t* pszCheminSauvegarde,
                            const wchar_t* pszCheminOperations, unsigned int nOptions) override;
  bool bHChangeRepJournalEx2(const wchar_t* pszFichier, const wchar_t* pszChemin1, const wchar_t* pszChemin2,
                             const wchar_t* pszChemin3, unsigned int nOptions) override;
  bool bHJournalInfo(const wchar_t* pszTexte) override;
  bool bHJournalInfoEx(const wchar_t* pszFichier, const wchar_t* pszTexte) override;
  bool bHJournalRecree(const wchar_t* pszFichier, unsigned int nOptions) override;
  bool bHGereJournal(bool* pbPrecedent, int nMode, const wchar_t* pszFichier) override;
  bool _xbHGereJournal(int nMode, const wchar_t* pszFichier);
  // The name of the file whose trigger runs; null outside a trigger.
  const wchar_t* pszGetTriggerFileName() override;

  // The location list and the data files of a directory
  // (CContextLocalisations.cpp). Cursors are the engine's until the call
  // that ends them (null then).
  bool bGetFICFirst(void** ppCurseur, const wchar_t* pszRepertoire, const wchar_t* pszMotif, bool bRecursif,
                    wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin,
                    int nTailleChemin, int* pnEtat, CXError* pclErreur) override;
  bool bGetFICNext(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                   wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) override;
  bool bGetFICClose(void** ppCurseur) override;
  // The same on a database server reached by its address, without lock or
  // skeleton: failures go to the caller's error (the reserved arguments
  // are not used).
  bool bGetFICFirstCS(void** ppCurseur, const wchar_t* pszServeur, const wchar_t* pszRepertoire, void* pReserve1,
                      void* pReserve2, const wchar_t* pszMotif, bool bRecursif, wchar_t* pszNom, int nTailleNom,
                      wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin, int nTailleChemin, int* pnEtat,
                      CXError* pclErreur) override;
  bool bGetFICNextCS(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                     wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) override;
  bool bGetFICCloseCS(void** ppCurseur) override;
  bool bFICBelongToVJD(const wchar_t* pszFichier, CXError* pclErreur) override;
  bool bGetREPFirst(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                    wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) override;
  bool bGetREPNext(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                   wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) override;
  // The extended forms give the entry's server name (empty for a local one).
  bool bGetREPFirstEx(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                      wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur, int* pnEtat,
                      CXError* pclErreur) override;
  bool bGetREPNextEx(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                     wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur, int* pnEtat,
                     CXError* pclErreur) override;
  bool bGetREPClose(void** ppCurseur) override;
  bool bDelREP(void** ppCurseur) override;
  bool bAddREP(const wchar_t* pszFichier, const wchar_t* pszChemin) override;
  bool bCleanREP() override;
  // The management mode (bActive: 1, else 0) and, with a directory, the
  // list file of that directory named after pReserve (a wide text, else
  // the analysis), ".rep"; *pbResultat the former mode.
  bool bHGereREP(bool* pbResultat, bool bActive, const wchar_t* pszTexte, void* pReserve) override;
  const wchar_t* pszGetRepList(const wchar_t* pszRepertoire, const wchar_t* pszAnalyse,
                               const wchar_t* pszGUIDAnalyse) override;

  // The stored elements and scheduled tasks of a server (CContextElementsStockes.cpp).
  bool bUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszFichierElement, const wchar_t* pszNom, int nGenre,
                      long long llId, const wchar_t* pszGUIDAnalyse, int nVersion) override;
  bool bHUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre,
                       unsigned int nOptions) override;
  bool bHSupprimeElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre) override;
  bool bHListeTache(wchar_t** ppszListe, const wchar_t* pszConnexion) override;
  bool bHSupprimeTache(const wchar_t* pszConnexion, int nId) override;
  bool bHActiveTache(signed char* pbEtat, const wchar_t* pszConnexion, int nId, bool bEtat, bool bQuestion) override;
  bool bHModifieTache(const wchar_t* pszConnexion, int nId, CKLTask* pclTache) override;
  bool bHInfoTache(const wchar_t* pszConnexion, int nId, CKLTask** ppclTache) override;

  // The replication of a server's databases (CContextReplication.cpp):
  // every request needs the server's replication functions (73234).
  bool bHRSSupprimeConfig(const wchar_t* pszConnexion, int nId, unsigned long long nId64,
                          unsigned int nOptions) override;
  bool bHRSInit(const wchar_t* pszConnexion, int nMode, int nNumero, const wchar_t* pszMotDePasse, int nNumero2,
                int nNumero3) override;
  bool bHRSInfo(wchar_t** ppszTexte, const wchar_t* pszConnexion) override;
  bool bHRSDeclenche(const wchar_t* pszConnexion, int nNumero) override;
  // The form with a configuration deletes by its two identifiers.
  bool bHRSSupprimeConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, unsigned int nOptions) override;
  // The configuration's identifier becomes the server's; a schedule in
  // local time needs function 116.
  bool bHRSAjouteConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, bool bFlag,
                        IGaugeControl* piJauge) override;
  // Of a configuration the server gave an identifier (72302 otherwise).
  bool bHRSModifieConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig) override;
  // A new array of configurations, the caller's; options above 1 need
  // function 115.
  bool bHRSListeConfig(IKLTableau** ppiTableau, const wchar_t* pszConnexion, unsigned int nOptions) override;
  // The SHA-256 digest of the UTF-16 text of a password (32 bytes; that of
  // no bytes for an empty one); none for a null one.
  static std::vector<u8> s_tabEmpreinteMotDePasseRS(const wchar_t* pszMotDePasse);

  // The named parameters of a server (CContextParametresServeur.cpp); a
  // load gives an empty ANSI text first.
  // The value of a load's reply (part 0, nothing after it); false, the
  // value untouched, for a reply that holds none.
  static bool s_bLitValeurParametre(const IFoncSupported* piPeer, const u8* p, u64 n, CAny* pclValeur);
  bool bHSauveParametre(const wchar_t* pszConnexion, const wchar_t* pszNom, const CAny* pclValeur) override;
  bool bHSupprimeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom) override;
  bool bHListeParametre(wchar_t** ppszListe, const wchar_t* pszConnexion) override;
  bool bHChargeParametre(CAny* pclValeur, const wchar_t* pszConnexion, const wchar_t* pszNom,
                         const CAny* pclDefaut) override;

  // Stored procedures run on a server, its stored elements, its triggers
  // and the attachment of its debugger (CContextProcedures.cpp). A
  // procedure's result is the empty wide text (110) after a failure before
  // or at the request; a damaged reply changes neither the result nor the
  // parameters; parameters assigned before a failed assignment keep their
  // new values.
  bool bHExecuteProcedure(CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure, int nNombre,
                          IKLVariable** ppiParametres) override;
  bool bHExecuteProcedureAny(CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure, int nNombre,
                             CAny* pclParametres) override;
  bool bHListeElementStocke(wchar_t** ppszListe, const wchar_t* pszConnexion, unsigned int nOptions) override;
  bool bHCreeTriggerServeur(const wchar_t* pszTrigger) override;
  // Without a procedure (null or empty): the trigger as the analysis
  // describes it.
  bool bHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger, const wchar_t* pszProcedure,
                              int nGenre, const wchar_t* pszFichiers, const wchar_t* pszFonctions) override;
  bool bHActiveTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger, const wchar_t* pszFichiers,
                              bool bActive) override;
  bool bHDetruitTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                               const wchar_t* pszFichiers) override;
  bool bHListeTriggerServeur(wchar_t** ppszListe, const wchar_t* pszConnexion, const wchar_t* pszFichiers) override;
  // The debugger data is the caller's block of bytes (a const CVJBuffer*,
  // null for none), sent after the form of the attachment.
  bool bAttacheDebogueurDirect(const wchar_t* pszConnexion, const void* pDonnees) override;
  bool bAttacheDebogueurDirect(const wchar_t* pszConnexion, unsigned long long nId, const void* pDonnees) override;
  bool bAttacheDebogueurFiltre(const wchar_t* pszConnexion, const wchar_t* psz1, const wchar_t* psz2,
                               const wchar_t* psz3, const wchar_t* psz4, const void* pDonnees) override;

 private:
  void __xProprieteServeur(const wchar_t* pszConnexion, int nGenre, const wchar_t* pszPropriete,
                           const wchar_t* pszValeur, bool bEcriture, const wchar_t* pszBase, const wchar_t* pszFichier,
                           wchar_t** ppszTexte);
  bool __bGetREP(bool bPremier, bool bEtendu, void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID,
                 int nTailleGUID, wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur,
                 int* pnEtat, CXError* pclErreur);
  bool __bGetFICCS(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                   wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur);
  bool __bGetFIC(void** ppCurseur, bool bPremier, const wchar_t* pszRepertoire, const wchar_t* pszMotif,
                 bool bRecursif, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                 wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur);

 public:
  // ---- Connections: opening, describing, changing, closing, listing,
  // diagnosing and measuring them, their descriptions for the machine and
  // the context's share of a reconnection (CContextConnexions.cpp).
  // Connects a table (empty: the last used; "*": every table) to a native
  // source, then creates it when missing or opens it (the follow-up of the
  // test operation 0, 1 or 4); the extra values join the extended
  // information with ";".
  bool bHConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                  const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces, int nTest,
                  const wchar_t* const* tabValeurs, int nValeurs) override;
  bool bHListeFichierNA(wchar_t** ppszListe, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                        const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces,
                        unsigned int nOptions) override;
  bool bHOuvreConnexion(const wchar_t* pszConnexion) override;
  bool bHFermeConnexion(const wchar_t* pszConnexion) override;
  bool bHChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion) override;
  bool bHOuvreNouvelleConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                                const wchar_t* pszInfoEtendue, unsigned int nOptions) override;
  bool bHDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                         const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                         const wchar_t* pszInfoEtendue, unsigned int nOptions) override;
  bool bHDiagnostiqueConnexion(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszExtra,
                               int nMode) override;
  bool bHListeProvider(wchar_t** ppszListe) override;
  bool bHListeConnexion(wchar_t** ppszListe, unsigned int nOptions) override;
  bool bHListeUtilisateurConnecte(wchar_t** ppszListe, const wchar_t* psz1, const wchar_t* psz2,
                                  const wchar_t* psz3) override;
  bool bSetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, const CAny* pclValeur,
                              CXError* pclErreur) override;
  bool bGetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, CAny* pclValeur,
                              CXError* pclErreur) override;
  INAConnectionDescription* piGetNewConnectionDesc(const wchar_t* pszNom) override;
  INAConnectionDescription* piGetExistingConnectionDesc(const wchar_t* pszNom) override;
  bool bHListeUtilisateurConnecteEx(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, unsigned int nOptions,
                                    wchar_t** ppszListe) override;
  bool bHReconnecte() override;
  bool bHDebitConnexion(long long* pllDebit, const wchar_t* pszConnexion, int nReserve) override;
  bool bHListeConnexionEx(wchar_t** ppszListe, unsigned int nOptions, const wchar_t* pszSeparateurLigne,
                          const wchar_t* pszSeparateurColonne) override;
  // The table closed for a change of connection: its open access unless its
  // table is a transaction file; for "*" every access up to the first of a
  // transaction file. Outside the operation frame.
  void __xCloseTableForConnectionChange(const wchar_t* pszTable);
  // The change of one name's connection, outside the frame.
  void __xHChangeConnexion(const wchar_t* pszTable, const wchar_t* pszConnexion);
  // The throughput of a server connection in bits per second (quick: the
  // time of an empty exchange only).
  void xDebitConnexion(CNAQBConnection* pclConnexion, long long* pllDebit, bool bRapide);
  // One probe of nTaille bytes on that server connection (xdwNetBenchCS).
  u32 xdwNetBenchCS(CNAQBConnection* pclCnx, u32 nTaille);
  // The measure itself over a probe giving the milliseconds of an exchange
  // of that many bytes: 1,024 bytes, then ten times more while the last
  // took under 1,000 then under 100 ms (up to 1,048,576), then three times
  // the last size.
  template <class F>
  static long long s_xllMesureDebit(F&& fSonde, bool bRapide) {
    if (bRapide) return static_cast<long long>(fSonde(0u));
    u32 n = 1024;
    u32 t1 = fSonde(n);
    if (t1 < 1000) {
      n = 10240;
      t1 = fSonde(n);
      for (int i = 0; i < 2 && t1 < 100; ++i) {
        n = i == 0 ? 102400u : 1048576u;
        t1 = fSonde(n);
      }
    }
    return s_llDebit(n, t1, fSonde(3 * n));
  }
  // Bits per second of n bytes taking t1 ms and 3n bytes t3 ms: from the
  // difference when t3 is the longer, from t3 alone otherwise (a faster
  // second probe measures nothing else), 10,737,418,240 when both are 0.
  static long long s_llDebit(u32 n, u32 t1, u32 t3);
  // The stream access of a language access code (1, 2, 3); 72302 else.
  static int s_xeAccesFlux(int nAcces);

 public:
  // ---- Server links and tasks, a server's performance figures
  // (CContextPerformances.cpp) and the diagnostics: debugging commands, the
  // network simulation and the bench of a connection (CContextDiagnostics.cpp).
  bool bHAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                       IQBLinkDescription* piLiaison) override;
  bool bHAjouteLiaisonAna(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                          const wchar_t* pszLiaison) override;
  bool bHAjouteTache(int* pnId, const wchar_t* pszConnexion, CKLTask* pclTache) override;
  // pszDebut at its first instant, pszFin (none or empty: no end) at its
  // last; the block the server sends into *pclBloc (binary).
  bool bHInfoPerfBinaire(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                         CAny* pclBloc) override;
  // The seconds since 1970 of a period's first and last instants (an end
  // of 0 when none is given); 72351 for a text that is no date-time or an
  // end before the start.
  static void s_xBornesPerf(const wchar_t* pszDebut, const wchar_t* pszFin, u32* pnDebut, u32* pnFin);
  bool bHDbg(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nNumero, const wchar_t* pszTexte) override;
  bool bHSimuleReseau(const wchar_t* pszConnexion, int nMode) override;
  // The delays of a simulation mode (1, 2 or 4); 72302 for another.
  static void s_xSimulationReseau(int nMode, u32* pnFixe, u32* pnPar10000);
  // Times one exchange of nTaille bytes with the server of the connection:
  // the milliseconds between the send and the reply, less the server's own.
  u32 xdwNetBenchCS(const wchar_t* pszConnexion, u32 nTaille);
  // The bytes of a bench: by groups of four from one random number r (r,
  // r + 5, r + 7, r + 56), random bytes after the last group; below four
  // bytes nothing is filled.
  static void s_RemplitBench(std::vector<u8>* pTab);
  // The allocation counters' file: "xalloc_count.txt" in the temporary
  // directory, readable and writable by its owner only; a link, or a file
  // of another user or with other names, in its place is refused.
  static std::wstring s_xsFichierCompteursAllocation();

 private:
  void __xDumpCompteursAllocation();

 public:
  // ---- The language's query functions (CContextRequetes.cpp): queries of
  // the project or of the analysis run, prepared, listed, given their
  // parameters, and the queries of table controls. Options of a run: a
  // bit of kREQUETE_OPTIONS_REFUSEES is 72302 before anything is looked
  // up; 0x4 needs a connection (72313); 0x8 brings 0x2000; every run adds
  // 0x800000, and 0x4000000 while debugging.
  static constexpr u32 kREQUETE_OPTIONS_REFUSEES = 0xF9C9DE01u;
  static constexpr u32 kREQUETE_CONNEXION = 0x4;
  static constexpr u32 kREQUETE_TOUJOURS = 0x800000;
  static constexpr u32 kREQUETE_DEBOGAGE = 0x4000000;
  static constexpr u32 kREQUETE_TABLE = 0x10000000;
  // The element kind of a query in the machine's element search.
  static constexpr u32 kGENRE_ELEMENT_REQUETE = 5;
  bool bHExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nOptions, bool bForce,
                        unsigned int nNbParametres, CAny* pclParametres) override;
  bool bHExecuteRequeteLocalisation(ILocalisation* piLocalisation, const wchar_t* pszRequete,
                                    const wchar_t* pszConnexion, int nOptions, bool bForce, unsigned int nNbParametres,
                                    CAny* pclParametres) override;
  bool bHExecuteRequeteBuffer(const wchar_t* pszRequete, const void* pTampon, const wchar_t* pszConnexion, int nOptions,
                              bool bForce, unsigned int nNbParametres, CAny* pclParametres) override;
  bool bHInitRequeteEtat_OBSOLETE(const wchar_t* pszRequete, const void* pTampon, const wchar_t* pszConnexion,
                                  int nOptions, bool bForce, unsigned int nNbParametres, CAny* pclParametres) override;
  // The report's query stays open but does not become the current access.
  bool bHInitRequeteEtatLocalisation(ILocalisation* piLocalisation, const wchar_t* pszRequete, const void* pTampon,
                                     const wchar_t* pszConnexion, int nOptions, bool bForce, unsigned int nNbParametres,
                                     CAny* pclParametres) override;
  // Options 0x4 and 0x20 only.
  bool bHPrepareRequeteVJR(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nOptions) override;
  bool bInitTable_OBSOLETE(const wchar_t* pszNom, bool bReinitialise) override;
  bool bInitTableEx_OBSOLETE(IQueryExecution* piExecution) override;
  bool bInitTableLocalisation(ILocalisation* piLocalisation, IQueryExecution* piExecution) override;
  // The names of the query's parameters separated by CR LF (none: an
  // empty text); a new text for the caller.
  bool bHListeParamRequete(wchar_t** ppszListe, const wchar_t* pszRequete, unsigned int nOptions) override;
  // Under the operation lock without the per-call reset: an untested error
  // stays.
  bool bSetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, const CAny* pclValeur) override;
  bool bGetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny* pclValeur) override;
  // Without lock or error.
  bool bIsQueryParameter(const wchar_t* pszRequete, const wchar_t* pszParametre) override;
  // Without lock or error, while another thread may fill the access: only
  // an open access (or the last used one for an empty name) answers.
  bool bNbEnrWhileFilling(long long* pllNombre, bool* pbFin, const wchar_t* pszNom) override;
  bool bCanGiveNbEnrWhileFilling(bool* pb, const wchar_t* pszNom) override;
  // Whether counting the access's records (on the item, or its browse
  // key) needs a browse.
  bool bNbEnrNeedParse(bool* pb, const wchar_t* pszFichier, const wchar_t* pszRubrique) override;
  // The statements of an SQL text for a query editor, from the SQL
  // library through the table manager: a wide text as it is, an 8-bit
  // one converted (option 0 instead of 64); null on failure.
  ITTableau<ICommandeSql*>* piGetAnalyseQueryEdition(const STManipAUB& stSQL) override;
  // The description of the columns of a query of the project (one reference
  // for the caller): its compiled form made into an access by the SQL
  // library, which is given back at once. The machine's or the library's
  // error when either refuses; 70117 when the library answers no
  // description.
  CTableDesc* xpclGetDescriptionVRJ(const wchar_t* pszNom);

 private:
  // The compiled form of a query of the project, asked of the machine
  // under the query's original name, then under the name as given; the
  // name's file part in *psNomCourt.
  void __xGetQueryBuffer(const wchar_t* pszNom, CSimpleBuffer* pclTampon, std::wstring* psNomCourt);
  // The effective options of a run (72302, 72313 with the reference's
  // second number).
  u32 __xnOptionsRequete(int nOptions, const wchar_t* pszConnexion, unsigned int nReference72313) const;
  bool __bInitTable(ILocalisation* piLocalisation, const wchar_t* pszNom, bool bReinitialise,
                    IQueryExecution* piExecution);
  // An open access of that name, or the last used one for an empty name;
  // null else. Without the operation lock.
  CDataAccess* __pclAccesOuvertSansVerrou(const wchar_t* pszNom);

  // ---- The SQL functions and the SQL queries of the engine (CContextSQL.cpp):
  // thin over the SQL-function manager, the table manager and the SQL
  // library's saved form of a stored query. Transaction codes 1 begin, 2
  // commit, 3 roll back (72302 else). A stored query whose text cannot be
  // had leaves its error on the current SQL connection, not on the context.
 public:
  bool bHPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                           const wchar_t* pszSQL) override;
  bool bHExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                           const wchar_t* pszSQL) override;
  bool bSQLTransaction(int* pnResultat, int nOperation, const wchar_t* pszConnexion) override;
  bool bSQLFormatColonneEx(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nOptions) override;
  bool bSQLConnecte(int* pnConnexion, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                    const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszTypeBase,
                    const wchar_t* pszProvider) override;
  bool bSQLDeconnecte(int* pnResultat) override;
  bool bSQLChangeConnexion(int* pnTrouve, unsigned int nConnexion) override;
  bool bSQLAssocie(const wchar_t* pszRequete, int nNombre, IKLVariable** ppiVariables) override;
  bool bSQLBloque(int* pnResultat, const wchar_t* pszNom, const wchar_t* pszMode) override;
  bool bSQLAvance(int* pnFin, const wchar_t* pszRequete) override;
  bool bSQLDernier(const wchar_t* pszRequete) override;
  bool bSQLCol(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) override;
  bool bSQLExec(int* pnResultat, const wchar_t* pszSQL, const wchar_t* pszRequete) override;
  bool bSQLFerme(int* pnExistait, const wchar_t* pszRequete) override;
  bool bSQLFormatColonne(wchar_t** ppszTexte) override;
  bool bSQLInfoGene(const wchar_t* pszRequete) override;
  bool bSQLListeTables(wchar_t** ppszListe, bool b1, bool b2) override;
  bool bSQLLitCol(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) override;
  bool bSQLModifie(int* pnResultat, const wchar_t* pszRequete, int nColonne, const wchar_t* pszValeur) override;
  bool bSQLPositionne(const wchar_t* pszRequete, int nLigne) override;
  bool bSQLPrecedent(const wchar_t* pszRequete) override;
  bool bSQLPremier(const wchar_t* pszRequete, int nLignes) override;
  bool bSQLReqExiste(int* pnExiste, const wchar_t* pszRequete) override;
  bool bSQLSuivant(const wchar_t* pszRequete) override;
  bool bInitSQLTable(const wchar_t* pszRequete) override;
  IQBDataSourceDescription* piExternalGetSQLDataSourceDescription(const wchar_t* pszRequete) override;
  IQBItemData* piExternalGetSQLItemData(const wchar_t* pszRequete, const wchar_t* pszRubrique) override;
  bool bSQLListeSource(wchar_t** ppszListe, const wchar_t* psz1, const wchar_t* psz2) override;
  bool bSQLEnDehors() override;
  bool bSQLColonne(wchar_t** ppszTexte, unsigned int nConnexion, const wchar_t* pszTable, bool b) override;
  bool bSQLLitColForSQLTableODBC(CAny* pclValeur, const wchar_t* pszRequete) override;
  bool bSQLConnecteEx(int* pnConnexion, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                      const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszTypeBase,
                      const wchar_t* pszProvider, const wchar_t* pszInfoEtendue) override;
  bool bSQLExecVJR(int* pnResultat, const wchar_t* pszRequete, unsigned int nNombre, const CAny* pclValeurs) override;
  bool bSQLColonneReq(wchar_t** ppszTexte, const wchar_t* pszRequete, int nForme) override;
  bool bSQLLitMemoText(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) override;
  bool bSQLLitMemo(CKLMemoImage** ppclImage, const wchar_t* pszRequete, int nColonne) override;
  bool bHOptimiseRequete(const wchar_t* pszRequete, unsigned int nNombre, const CAny* pclValeurs) override;
  bool bHExecuteRequeteSQLEx(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                             const STManipAUB& stSQL) override;
  bool bSQLConnecteWS(int* pnConnexion, const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                      const wchar_t* psz4, const wchar_t* psz5, const wchar_t* psz6, const wchar_t* psz7,
                      const wchar_t* psz8) override;
  // The old SQL variables cleared (their titles' storage kept), copied.
  void ResetSQL55Var();
  static void xCopystVarSQL55(const _STVARSQLXX_55& stDe, _STVARSQLXX_55* pstVers);
  // The SQL text of a stored query with its parameter values (given, else
  // those the program set by query and parameter name); a new C text in
  // *ppszTexte, the bare name in *psNomCourt.
  void xGetSQLCodeFromVJR(const wchar_t* pszNom, std::wstring* psNomCourt, wchar_t** ppszTexte, unsigned int nNombre,
                          const CAny* pclValeurs);
  void _xGetSQLCodeFromVJR(wchar_t** ppszTexte, const wchar_t* pszNomCourt, CSimpleBuffer* pclTampon,
                           unsigned int nNombre, const CAny* pclValeurs);
  // The SQL text of a stored query as written: a Unicode or an ANSI string.
  void xGetOriginalSQLCodeFromVJR(const wchar_t* pszNom, std::wstring* psNomCourt, CAny* pclValeur);
};

}  // namespace vj
