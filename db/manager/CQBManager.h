// CQBManager: the engine manager, the single object that holds the engine's
// process-wide state (block cache, registries of shared tables and
// contexts, drivers, retry settings). Created once by bInitLibrary, started
// with bInit, ended with Term by TermLibrary.
//
// At start it sets the process-wide memory limits from the host's physical
// memory (64-bit figures): the memory-table ceiling (80 percent) and the
// client cache (10 percent of what lies above 50 MB from 70 MB on, else
// 2 MB; at most 200 MB). It owns the engine's case-sensitive string cache,
// its native driver registry and its thread pool (made for the first engine
// context, gone with the last), so that they start and end with it.
//
// So far it carries what the module base and the thread layer ask of it:
// start and end, the second-stage start of the machine's start-up
// notification, the language and dump notifications, the machine's data
// interface (the machine reaches it as object 76 through IQBManager), the
// retry counts, the registry of objects by id, and the registry of engine contexts (each one made by
// xpclGetContext with the manager's next number, owned by the manager until
// Term). The registries and caches come with the engine manager itself.
//
// Threads: the registry of contexts is guarded by the manager's mutex, the
// object registry by its own; the retry counts are atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/manager/CActionClient.h"
#include "db/manager/CCountQuery.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/STPlaceTable.h"
#include "db/manager/CNetFile.h"
#include "db/manager/CStringCache.h"
#include "db/manager/CSurAppelServer.h"
#include "include/IQBForNA.h"
#include "include/IQBManager.h"
#include "include/IVMData.h"
#include "util/containers/CHashTableBounce.h"
#include "util/compress/CZLWCompresseur.h"
#include "util/containers/CTIndexedBag.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTableDesc;

class CBufferCom;
class CActionClient;
class CCacheManager;
class CComposanteQuillbase;
class IQBTransaction;
class IActionVMInfo;
class CContext;
class CNAQBConnection;
class CAnalysis;
class CCopyContextInfo;
class CSimpleBuffer;
class CRequete;
class CTableManager;
class CTable;
class CCrypt;
class CThreadPool;
class IAppelMethode;
class IVM;
class ICompilateur;
class IManagerVMServeurQB;
class IUnicodeManager;
class IVMProjet;
class IDumpMemoire;
class IMainPnt;
class IRequeteManager;

class CQBManager : public IQBManager, public IQBForNA {
 public:
  CQBManager();
  virtual ~CQBManager();
  CQBManager(const CQBManager&) = delete;
  CQBManager& operator=(const CQBManager&) = delete;

  // The image component (interface 47 "MainPnt" of component 61) through
  // the library shop; null when the shop or the component is missing.
  static IMainPnt* piGetMainPNT();
  // The machine's data interface handed to the engine; null when none.
  IVMData* piGetVMData() const { return m_piVMData; }
  // Also handed to the native drivers loaded from now on.
  void SetVMData(IVMData* piVMData) override;

  // ---- The faces shared by the machine's and the drivers' interfaces.
  int nGetVersion() override { return 15; }
  int nGetCompatSince() override { return 2; }
  int nGetDllNum() override { return 7; }
  void StdVersion_EmptySlot_1() override {}
  void StdVersion_EmptySlot_2() override {}
  void StdVersion_EmptySlot_3() override {}
  int Release() override { return 0; }
  // A default-value expression, compiled by the SQL library's query manager
  // (no table, access or connection): false, the error filled, when the
  // text gives no expression. A constant one is evaluated into the value
  // (a null result as a null value of type nType, any other cast to it);
  // a failed evaluation, or an expression that is not constant, leaves the
  // value empty.
  bool vbParseDefaultExpression(const CXYString<wchar_t>& sTexte, unsigned short nType, CAny& clValeur,
                                CXError& clErreur) override;
  // A copy of an engine context for another thread (xpclGetCopyOfContext
  // with those options), with one external reference for the caller. Null
  // with the error filled when the copy fails; an internal error (70199)
  // for no context or one of another library.
  IQBContextExtended* piGetCopyOfContext(IQBContext* piContexte, int nOptions, CXError* pclErreur) override;

  // Starts the manager; true at once when already started.
  // The block cache's total size and average block size.
  static constexpr u64 kTAILLE_CACHE_BLOCS = 3145728;
  static constexpr u64 kTAILLE_MOYENNE_BLOC = 4000;
  // Client cache: 2 MB up to 73,400,319 bytes of memory, at most 200 MB.
  static constexpr u64 kCACHE_CLIENT_MINIMUM = 2097152;
  static constexpr u64 kCACHE_CLIENT_MAXIMUM = 209715200;
  static constexpr u64 kMEMOIRE_SEUIL_CACHE = 73400319;
  static constexpr u64 kMEMOIRE_HORS_CACHE = 52428800;
  // Starts the engine: makes the global block cache and sets the memory
  // limits from the host's memory. False when memory runs out.
  bool bInit();
  // Sets the memory-table ceiling and the client cache limit for that much
  // physical memory.
  static void SetLimitesMemoire(u64 nTotalPhys);
  // ---- Shared analyses (CQBManagerAnalyses.cpp).
  // The analysis of a file or image, shared by identifier: opened and
  // registered (one reference for the registry) the first time; one
  // reference for the caller. An old-format file's failure carries message
  // 1910 and detail 70126. A registered analysis that no one holds but the
  // registry, the caller and pclTenue (the caller's current analysis) has
  // its descriptions emptied, to be made again for the caller: those that
  // other contexts hold are never freed under them.
  CAnalysis* xpclOpenAnalysis(const wchar_t* pszChemin, const wchar_t* pszMotDePasse, const CSimpleBuffer* pclContenu,
                              const wchar_t* pszNom, const CAnalysis* pclTenue = nullptr);
  // A failure to read the analysis file at pszChemin (its first error id
  // the element file's signature, 28555) completed for a file of one of
  // the two oldest generations: message 1910 naming it and detail 70126.
  static void s_CompleteAncienneGeneration(CXError* pclErreur, const wchar_t* pszChemin);
  // The caller's reference given back; when only the registry's is left,
  // the analysis leaves the registry and is destroyed.
  void CloseAnalysis(CAnalysis* pcl);
  int nGetNbAnalyses() const;
  // The registered analysis of that identifier, or null (no reference added).
  CAnalysis* pclGetAnalysisFromId(const wchar_t* pszId) const;
  bool bEstDemarre() const { return m_bDemarre; }
  // Second-stage start, when the machine's start-up notification arrives.
  void Init2();
  // ---- Walks over the contexts (each held by one user while it is called,
  // the contexts mutex released meanwhile).
  // The character set changed: every context's server connections take the
  // current locale (failures ignored).
  void CharsetChanged();
  // Every context declares its memory into the dump.
  void DumpMemoire(IDumpMemoire* piDump);
  // Every context closes its data accesses to that physical name: the
  // client/server ones on that connection, or with none its local ones.
  void CloseDataAccessFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom);
  // Every context's table manager resynchronises that table's description
  // from its servers. When all answer true, the error's level becomes
  // kNIVEAU_REESSAI (the failed operation may be retried); an engine error
  // is copied into it and ends the walk; any other failure sets 72326.
  static constexpr CXError::eERRORLEVEL kNIVEAU_REESSAI = static_cast<CXError::eERRORLEVEL>(0x40000001);
  void SynchronizeDescriptionCS(const wchar_t* pszNom, CXError* pclErreur);
  // The first context's query that owns that timer, asked under the
  // contexts mutex; null when none.
  CRequete* pclGetRequeteFromIdTimer(unsigned int nIdTimer) const;
  // Every context bound to that language component clears the component's
  // error and lets it go.
  void TermComposante(CComposanteQuillbase* pclComposante);
  // Makes eMode the default access mode, has the table manager set it (and
  // the lock method) on every shared table for the context, and tells every
  // loaded driver that knows modes whether it differs from 1030.
  void xSetAllMode(CTableManager* pclTableManager, CContext* pclContexte, int eMode, int eLockMethod);
  // Ends the manager: releases the contexts (and with the last one the
  // thread pool), the block cache and every native driver; nothing when not
  // started.
  void Term() override;

  // ---- Owned services.
  CStringCache& clGetStringCache() { return m_clCacheChaines; }
  CHashNativeDriver& clGetDrivers() { return m_clDrivers; }
  // One more user of the thread pool, made (and started) for the first.
  void AddRefThreadPool();
  // One user less; the last one ends the pool.
  void ReleaseThreadPool();
  // The pool while some user holds it, else null.
  CThreadPool* pclGetThreadPool() const;

  // ---- Server addresses (see AdresseServeur.h), enciphered ones with the
  // parameter cipher (none until the execution parameters key one).
  bool ParseURL(const wchar_t* pszTexte, int* pbFichier, wchar_t** ppszUser, wchar_t** ppszPassword,
                wchar_t** ppszHost, unsigned short* pnPort, wchar_t** ppszBase, wchar_t** ppszFichier) override;
  void FreeMemory(void** pp) override;
  // The cipher of the execution parameters (not owned); null for none.
  void SetChiffreParametres(CCrypt* pclChiffre) { m_pclChiffreParametres = pclChiffre; }

  // ---- Libraries bound through the library shop.
  // An object of the SQL library (5, 6, 30, 31 or 32; any other kind gives
  // null). The first call checks the library (version 74) and gives its
  // manager the engine's utility object. Null with the error filled when
  // the library or the object cannot be had.
  void* pGetSQLInterface(int nType, CXError* pclErreur);
  // The same, throwing the error (internal reference 10.9).
  void* xpGetSQLInterface(int nType);
  // Gives back an object of pGetSQLInterface.
  static void FreeSQLInterface(int nType, void* p);
  void* vpGetSQLInterface(int nType, CXError* pclErreur) override { return pGetSQLInterface(nType, pclErreur); }
  void vFreeSQLInterface(int nType, void* p) override { FreeSQLInterface(nType, p); }
  // The Unicode library's manager (object 76 of component 59), asked once
  // and kept; throws 72353 when it cannot be had.
  IUnicodeManager* xpiGetUnicodeManager();
  // Null instead of throwing.
  IUnicodeManager* vpiGetUnicodeManager() override;
  // The machine's pool for the database server (object 105 of component 0),
  // asked once and kept; throws the shop's error.
  IManagerVMServeurQB* xpiGetVMManager();
  // The dynamic compiler of the machine's server pool, asked once and kept;
  // throws the pool's error.
  ICompilateur* xpiGetDynCompile();
  // The XML component's document manager (object 10 of component 4), not
  // kept: given back with FreeXMLInterface. Other kinds give null (object 2
  // comes with the imports). Null with the shop's error when not to be had.
  static void* pGetXMLInterface(int nType, CXError* pclErreur);
  static void FreeXMLInterface(int nType, void* p);
  // A new local transaction of the transaction component (component 14,
  // object 141 "QBTransaction"), loaded through the library shop; the
  // shop's error is raised when there is none. FreeTransaction gives it
  // back (null: nothing).
  static IQBTransaction* xpiGetTransaction();
  static void FreeTransaction(IQBTransaction* pi);
  // The machine's project facade (object 3 of component 0), not kept.
  static IVMProjet* pGetVMProjetInterface(int nType, CXError* pclErreur);
  static void FreeVMProjetInterface(IVMProjet* pi);
  // Whether the SQL library has been checked and given the utility object.
  bool bSQLLie() const;

  // The application's language changed; the last language told.
  void ChangeNation(int nLangue) override;
  int nGetNation() const { return m_nNation.load(); }
  int nGetNbChangeNation() const { return m_nNbChangeNation.load(); }

  // ---- The string cache through the manager's interface.
  const wchar_t* __vpszGetStringFromCaseSensitiveCache__(const wchar_t* psz) override {
    return m_clCacheChaines.pszGetString(psz);
  }
  void __vReleaseStringFromCaseSensitiveCache__(const wchar_t* psz) override { m_clCacheChaines.ReleaseString(psz); }
  void __vAddRefFromCaseSensitiveCache__(const wchar_t* psz) override {
    if (psz != nullptr) m_clCacheChaines.AddRef(psz);
  }

  // ---- A copy of a context for another thread: a new context with the
  // manager's next number copies pclSource under the source's own mutex,
  // is registered, then (unless nOptions asks for a light copy,
  // kCOPIE_LEGERE: settings and table manager only) every
  // loaded driver copies its state for it. Null when the copy fails: with
  // an error object, memory refused gives level 3 and 72319 with
  // "##MemoryException##", an engine error is copied, any other failure
  // gives 72326 with "##InternalError##". When the source recovers a lost
  // connection from that error, the copy starts again.
  static constexpr unsigned int kCOPIE_LEGERE = 0x20;
  static constexpr unsigned int kTAILLE_TABLE_COPIES = 215;
  CContext* xpclGetCopyOfContext(CContext* pclSource, unsigned int nOptions, CXError* pclErreur);
  // The descriptions of the registered tables, which a context copy shares
  // instead of copying them. Each table walked is given back with cache
  // mode 2; one that only the registry held then leaves it.
  std::vector<const CTableDesc*> tabGetSharedTableDescs();

  // A new engine context with the manager's next number, registered.
  // Throws the engine's error 72330 when the manager is not started or its
  // context numbers have wrapped to 0.
  CContext* xpclGetContext();
  // Contexts registered now.
  std::size_t nGetNbContextes() const;
  // One more user of the context.
  void AddRefContext(CContext* pcl);
  // One user less; the last one records the machine, unregisters and
  // deletes the context. The users left.
  int nReleaseContext(CContext* pcl, IVM* piVM);
  // Unregisters and deletes the context whatever its users.
  void DestroyContext(CContext* pcl);
  // The registered context of that number (no reference added), or null.
  CContext* pclGetContextFromID(unsigned int nNumero) const;
  // The same, marked as worked with by a call of a server (on a thread of
  // its link, not the context's) until EndContextCall: the context's end
  // (its last release, DestroyContext, the manager's end) waits for the
  // calls that work with it, after it leaves the registry. REQUIRES: the
  // call does not wait for the thread that ends the context (a context is
  // not ended inside its own table manager's section, which the links call
  // takes).
  CContext* pclGetContextForCall(unsigned int nNumero);
  void EndContextCall(CContext* pcl);
  // The calls working with the context now.
  int nGetContextCalls(const CContext* pcl) const;
  // The next context number (tests: the wrap to 0).
  void __SetProchainContexte(unsigned int n) {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
    m_nProchainContexte = n;
  }

  // ---- Shared tables, keyed by their identification (or their name when
  // they have none), compared as logical names. The table manager holds
  // the creation mutex around its find-or-create.
  std::recursive_mutex& mutexCreationTables() { return m_mutexCreationTables; }
  // The table of that identification with one reference more (and one
  // ordinary user unless the cache mode has bit 2); false when none.
  bool xbFindTable(CTable** ppclTable, const wchar_t* pszIdentification, int eCacheMode);
  // xbFindTable, the place of the table found written in *pstPlace (its
  // table null when none).
  bool xbFindTable(CTable** ppclTable, const wchar_t* pszIdentification, int eCacheMode, STPlaceTable* pstPlace);
  // xbFindTable of the very text a place was found by: while the registry
  // has had no table added or removed since and the calling thread's locale
  // information is the same, the search would meet the same entries and
  // answer the place's table, which is taken without it; else the search.
  // REQUIRES: stPlace written by a find of pszIdentification's text.
  bool xbFindTableAt(CTable** ppclTable, const STPlaceTable& stPlace, const wchar_t* pszIdentification,
                     int eCacheMode);
  // Registers the table with the registry's reference. Throws std::bad_alloc.
  void xAddTable(CTable* pclTable);
  void AddRefQBManager(CTable* pclTable, int eCacheMode);
  // One reference less. True when that left only the registry's, which then
  // let the table go (destroyed). Tables of data type 10 and native query
  // tables are never registered: the release is all.
  bool bReleaseTable(CTable* pclTable, int eCacheMode);
  // The next registered table from *pnPosition (0 starts), with one
  // reference more; false at the end.
  bool bParseTable(unsigned int* pnPosition, CTable** ppclTable, const wchar_t** ppszCle);
  // Every registered table drops the locks of that context.
  void xDeleteAllLocks(unsigned int nIdContexte);
  std::size_t nGetNbTables() const;

  // ---- Access mode of tables without one of their own: 1030, 1031 when the
  // run is a web one (product code 30, from Init2).
  static constexpr int kMODE_DEFAUT = 1030;
  static constexpr int kMODE_DEFAUT_WEB = 1031;
  int eGetModeDefaut() const { return m_eModeDefaut.load(); }

  // ---- Shared counters.
  // The next SQL query id (from 1, for the process).
  static unsigned int nGetNewSQLIdRequete();
  // With -1 a new SQL connection slot (numbered from 1) with one user, else
  // one more user of slot n; the slot's number. Throws std::bad_alloc.
  int xnAddSQLConnexionRef(int nSlot);
  // One user less of slot n; the last one frees the slot. Unknown slots are
  // ignored.
  void ReleaseSQLConnexionRef(int nSlot);
  // The users of slot n, 0 when free.
  int nGetSQLConnexionRef(int nSlot) const;

  // ---- Server calls: the handler of each number a server may call.
  // With a procedure, the number's handler (made when absent) runs it; else
  // with a window name it opens that window; with neither, the handler goes.
  // Bit 0 of nOptions: the call runs on a pool thread.
  void HSurAppelServeur(unsigned int nNumero, const wchar_t* pszFenetre, IAppelMethode* piProcedure,
                        unsigned int nOptions);
  // What the handler of that number holds: false when none.
  bool bGetSurAppel(unsigned int nNumero, IAppelMethode** ppiProcedure, std::wstring* psFenetre,
                    bool* pbThread) const;

  // ---- Actions: server calls received by the client/server layer and
  // window requests of secondary threads. The manager owns each action
  // given to it (a window request is its requester's once the main thread
  // has taken it).
  // A call whose handler runs a procedure on a pool thread goes to a pool
  // worker; any other action is queued for the main thread, and the
  // machine is told (its generic action 12).
  void AddActionClient(CActionClient* pclAction);
  // On a pool thread: runs the call's procedure on a machine of the
  // machine's server pool, then deletes the action.
  void OnActionClientThread(CActionClient* pclAction);
  // On the main thread: runs the first queued action. True only when the
  // caller must treat a component call itself (its number and parameters
  // are in piInfo); *pbEncore tells whether actions remain. A nested call
  // (from a window a handler opened) answers false at once.
  bool bGetAction(IVM* piVM, IActionVMInfo* piInfo, CXError* pclErreur, signed char* pbEncore) override;
  std::size_t nGetNbActionsEnAttente() const;

  // ---- Window-message gate: at most one dispatch a second while waiting.
  // True, counting one pending dispatch, when the last dispatch is more than
  // 1000 ms old (or the tick count wrapped).
  bool bTimeToDispachWM();
  // A dispatch done: its time recorded, one pending dispatch less.
  void WMDispatched();
  bool bDispatchUIMessage() override;

  // ---- The client cache manager (gpclCacheManager): made for its first
  // user, gone with the last. Throws std::bad_alloc.
  void InitCacheManagerWithRef();
  void ReleaseCacheManager();
  // The manager with one more reference when there is one (null: none, and
  // none made), given back by ReleaseCacheManager.
  CCacheManager* pclGetCacheManagerWithRef();

  // ---- Reconnection of the sessions of every context after a lost
  // connection: the contexts give their sessions to one record, which is
  // prepared, the client cache manager (when one exists) forgets what it
  // holds of disconnected servers, then the sessions are reconnected and
  // their recorded state executed again. A failure of these last steps
  // disconnects every session and passes on. Serialised by the services
  // mutex, which is held throughout (the contexts mutex inside it).
  void xReconnecte();

  // ---- Retry settings: attempts of a lock, and of a read of a locked
  // record or header, before failing (50 each). -1 stands for 2,100,000,000.
  static constexpr int kNB_ESSAIS_DEFAUT = 50;
  static constexpr int kNB_ESSAIS_SANS_LIMITE = 2100000000;
  // A count that differs from the current one is stored and given to the
  // client cache manager when one exists.
  void SetHNbEssais(int n);
  void SetHNbEssaisLecture(int n);
  int nGetHNbEssais() const { return m_nNbEssais.load(); }
  int nGetHNbEssaisLecture() const { return m_nNbEssaisLecture.load(); }

  // ---- The key under which the passwords of scheduled optimisations'
  // files travel to servers: it must be the servers' own. A setting, never
  // written to a log, a dump or an error text.
  static constexpr const wchar_t* kCLE_LISTE_FICHIERS_DEFAUT = L"qLWinchMoorPebbleKiteZ";
  void SetCleListeFichiers(const wchar_t* psz) {
    std::lock_guard<std::mutex> verrou(m_mutexCleListeFichiers);
    m_sCleListeFichiers = psz != nullptr ? psz : L"";
  }
  std::wstring sGetCleListeFichiers() const {
    std::lock_guard<std::mutex> verrou(m_mutexCleListeFichiers);
    return m_sCleListeFichiers;
  }

  // ---- Object ids: engine objects named by 32-bit ids across calls, each
  // registered with a kind checked on every lookup.
  // A new id for the object (0 for null); every call registers a new one.
  unsigned int dwGetIdFromObject(const void* p, unsigned char byKind);
  // The object of an id (null for 0); an unknown id or one of another kind
  // throws 72357.
  void* xpGetObjectFromId(unsigned int nId, unsigned char byKind) const;
  // Forgets an id; unknown ids are ignored.
  void RemoveId(unsigned int nId);
  // The next id to try (the counter wraps past 0xFFFFFFFF, skipping 0).
  void __SetProchainId(unsigned int nId) {
    std::lock_guard<std::mutex> verrou(m_mutexIds);
    m_nProchainId = nId;
  }

  // ---- The SQL library's query manager (its interface 30) for the
  // engine's own compilations: the one put in its place (SetRequeteManager,
  // null to remove it), else the running manager's (pGetSQLInterface);
  // without either, 72326 (reference 15.30). Given back with
  // FreeRequeteManager.
  static constexpr int kSQL_REQUETE_MANAGER = 30;
  static IRequeteManager* xpiGetRequeteManager();
  static void FreeRequeteManager(IRequeteManager* pi);
  static void SetRequeteManager(IRequeteManager* pi);

  // ---- Client/server message bodies, packed with the process's one
  // compressor. Compress packs the *pnTaille bytes of the data area into the
  // work area, the first nPrefixe of them unchanged (the frame's clear
  // head), and sets *pnTaille to the packed size. UnCompress unpacks the
  // *pnTaille bytes of the work area into the data area and sets *pnTaille
  // to the unpacked size. Both throw the engine's error 72326 (references
  // 10.20 to 10.23) for a prefix longer than the message or a damaged packed
  // block, which leave *pnTaille as it was, and std::bad_alloc.
  void Compress(CBufferCom* pclBuffer, unsigned int* pnTaille, unsigned int nPrefixe);
  void UnCompress(CBufferCom* pclBuffer, unsigned int* pnTaille);

  // Times Init2, CharsetChanged and DumpMemoire ran (what the notifications reached).
  int nGetNbInit2() const { return m_nNbInit2; }
  int nGetNbCharsetChanged() const { return m_nNbCharsetChanged; }
  int nGetNbDumpMemoire() const { return m_nNbDumpMemoire; }

  // The station's name and address, read once for the process.
  CNetFile& clGetNetFile() { return m_clNetFile; }

 private:
  void __LibereContextes();
  // Unregisters the context; false when that number holds no such context.
  // REQUIRES: the contexts mutex held.
  bool __RetireContexte(CContext* pcl);
  // The next context number; 72330 when the manager is not started or the
  // numbers have wrapped to 0.
  unsigned int __xnNouveauNumeroContexte();
  // A context of that number holding the thread pool, not registered.
  CContext* __xpclNouveauContexte(unsigned int nNumero);
  void __xEnregistreContexte(CContext* pcl);
  // The drivers' side of a copy of pclSource into pclCopie.
  void __xCopieDrivers(CContext* pclSource, CContext* pclCopie, CHashTableBounce* pclCopies);
  // The servers' side of that copy, when a client cache manager exists:
  // each server the source uses copies its state and names the copies.
  void __xCopieServeurs(CContext* pclSource, CContext* pclCopie, CHashTableBounce* pclCopies,
                        CCopyContextInfo* pclInfo);
  struct STSurAppelCopie;
  // A copy of the handler of that number; false when none.
  bool __bCopieSurAppel(unsigned int nNumero, STSurAppelCopie* pst) const;
  // Runs a procedure handler on the machine: the call's number, then its
  // parameters (up to the first refused), as the procedure's parameters.
  static void __ExecuteProcedure(IVM* piVM, IAppelMethode* piProcedure, CActionClient* pclAction, CXError* pclErreur);
  // Opens a window handler with the same parameters.
  static void __OuvreFenetre(IVM* piVM, const wchar_t* pszFenetre, CActionClient* pclAction, CXError* pclErreur);
  static bool __bAppelDirect(IVM* piVM, CXError* pclErreur);
  bool __bTraiteAction(IVM* piVM, IActionVMInfo* piInfo, CXError* pclErreur, CActionClient* pclAction,
                       bool* pbSupprime);
  // Deletes every queued action (a window request goes back to its waiting requester).
  void __VideActions();
  // The registered contexts, each with one user more.
  std::vector<CContext*> __TabContextesTenus();
  // Calls fn on every context held so; the first failure ends the walk and
  // passes on (ignored with bIgnoreEchecs), once every user is given back.
  void __PourChaqueContexte(const std::function<void(CContext*)>& fn, bool bIgnoreEchecs);
  void __DetruitContexte(CContext* pcl);
  // Waits until no call works with the context. REQUIRES: the context out
  // of the registry, m_mutexContextes not held.
  void __AttendAppelsContexte(const CContext* pcl);

  IVMData* m_piVMData = nullptr;
  bool m_bDemarre = false;
  mutable std::recursive_mutex m_mutexContextes;
  std::unordered_map<unsigned int, CContext*> m_tabContextes;  // by number, owned
  // The calls working with each context (pclGetContextForCall), taken
  // under m_mutexContextes then this mutex.
  mutable std::mutex m_mutexAppelsContextes;
  std::condition_variable m_cvAppelsContextes;
  std::unordered_map<const CContext*, int> m_tabAppelsContextes;
  unsigned int m_nProchainContexte = 1;
  int m_nNbInit2 = 0;
  int m_nNbCharsetChanged = 0;
  int m_nNbDumpMemoire = 0;
  std::atomic<int> m_nNbEssais{kNB_ESSAIS_DEFAUT};
  std::atomic<int> m_nNbEssaisLecture{kNB_ESSAIS_DEFAUT};
  struct STObjetId {
    const void* p;
    unsigned char byKind;
  };
  mutable std::mutex m_mutexCleListeFichiers;
  std::wstring m_sCleListeFichiers{kCLE_LISTE_FICHIERS_DEFAUT};  // guarded by m_mutexCleListeFichiers
  mutable std::mutex m_mutexIds;
  std::unordered_map<unsigned int, STObjetId> m_tabIds;  // guarded by m_mutexIds
  unsigned int m_nProchainId = 1;
  // The destructor ends the contexts before any of these.
  CStringCache m_clCacheChaines{true};
  CHashNativeDriver m_clDrivers;
  mutable std::recursive_mutex m_mutexServices;  // guards the pool and its count
  CThreadPool* m_pclPool = nullptr;  // one reference per user
  CCrypt* m_pclChiffreParametres = nullptr;
  IUnicodeManager* m_piUnicodeManager = nullptr;      // guarded by m_mutexServices
  IManagerVMServeurQB* m_piVMManager = nullptr;       // guarded by m_mutexServices
  ICompilateur* m_piDynCompile = nullptr;    // guarded by m_mutexServices
  std::recursive_mutex m_mutexDynCompile;    // one asker of the compiler at a time (xpiGetDynCompile)
  mutable std::recursive_mutex m_mutexSQL;            // serialises pGetSQLInterface
  bool m_bSQLLie = false;                             // guarded by m_mutexSQL
  std::atomic<int> m_eModeDefaut{kMODE_DEFAUT};
  CTIndexedBag<int> m_tabConnexionsSQL{5};  // users per slot, guarded by m_mutexServices
  std::mutex m_mutexDispatch;
  unsigned int m_nDernierDispatch = 0;     // guarded by m_mutexDispatch
  int m_nDispatchsEnAttente = 0;          // guarded by m_mutexDispatch
  static std::atomic<unsigned int> m_snSQLIdRequete;
  mutable std::recursive_mutex m_mutexTables;
  std::recursive_mutex m_mutexCreationTables;
  CHashTableBounce m_tabTables{7};  // key (the table's text) -> CTable*, guarded by m_mutexTables
  // Tables added to and removed from m_tabTables, guarded by m_mutexTables.
  unsigned long long m_nChangementsTables = 0;
  mutable std::recursive_mutex m_mutexAnalyses;
  // Identifier (the analysis's own text, compared as a logical name) -> the
  // registry's reference; guarded by m_mutexAnalyses.
  CHashTableBounce m_tabAnalyses{7};
  void __LibereAnalyses();
  mutable std::recursive_mutex m_mutexSurAppels;
  std::unordered_map<unsigned int, std::unique_ptr<CSurAppelServer>> m_tabSurAppels;  // guarded by m_mutexSurAppels
  std::deque<CActionClient*> m_tabActions;  // owned, guarded by m_mutexSurAppels
  std::atomic<bool> m_bActionEnCours{false};
  CActionClientThread m_clExecuteurActions{this};
  std::mutex m_mutexCompresseur;
  CZLWCompresseur m_clCompresseur;  // guarded by m_mutexCompresseur
  std::atomic<int> m_nNation{0};
  std::atomic<int> m_nNbChangeNation{0};
  CNetFile m_clNetFile;

 public:
  // ---- The engine sections of the execution parameter file
  // (CParametresRZ.h): 1 with nothing done without a file or a context.
  // Keys the manager's parameter cipher, which deciphers the file's
  // passwords and enciphered server addresses from then on.
  int eInitQB(IParametreExecution* piParametres, CXError* pclErreur, IQBContextExtended* piContexte,
              unsigned int nFlags) override;
  // The repeated query initialisations (73711, 73712).
  CCountQuery& clGetCountQuery() { return m_clCountQuery; }

 private:
  std::shared_ptr<CCrypt> m_pclChiffreRZ;  // made by the first eInitQB with a file
  CCountQuery m_clCountQuery;

  // ---- The host's assistance delegate (not owned; null: none), which the
  // contexts ask in place of their own assistance.
 public:
  void SetOnHErrorDelegate(IOnHErrorDelegate* piDelegate) override { m_piDelegueErreur.store(piDelegate); }
  IOnHErrorDelegate* piGetOnHErrorDelegate() const { return m_piDelegueErreur.load(); }

 private:
  std::atomic<IOnHErrorDelegate*> m_piDelegueErreur{nullptr};

  // ---- The network simulation pair that new server connections take
  // (milliseconds fixed and per 10,000 bytes; both 0: none).
 public:
  void SetSimulationReseauDefaut(u32 nFixe, u32 nPar10000) {
    m_nSimulationFixe.store(nFixe);
    m_nSimulationPar10000.store(nPar10000);
  }
  u32 nGetSimulationFixeDefaut() const { return m_nSimulationFixe.load(); }
  u32 nGetSimulationPar10000Defaut() const { return m_nSimulationPar10000.load(); }

 private:
  std::atomic<u32> m_nSimulationFixe{0};
  std::atomic<u32> m_nSimulationPar10000{0};
};

// Holds the SQL library's query manager between calls: taken on first use,
// given back with the holder.
class CRequeteManagerHolder {
 public:
  CRequeteManagerHolder() = default;
  ~CRequeteManagerHolder() {
    if (m_pi != nullptr) CQBManager::FreeRequeteManager(m_pi);
  }
  CRequeteManagerHolder(const CRequeteManagerHolder&) = delete;
  CRequeteManagerHolder& operator=(const CRequeteManagerHolder&) = delete;
  IRequeteManager* xpi() {
    if (m_pi == nullptr) m_pi = CQBManager::xpiGetRequeteManager();
    return m_pi;
  }
  IRequeteManager* pi() const { return m_pi; }

 private:
  IRequeteManager* m_pi = nullptr;
};

// The retry counts of the running engine manager (gpclQBManager), the
// defaults when there is none.
int QBGetHNbEssais();
int QBGetHNbEssaisLecture();
// The file-list key of the running engine manager, the default without one.
std::wstring QBGetCleListeFichiers();

// Sleeps a random whole number of milliseconds from 1 to 101, between two
// attempts of a lock, so that competing processes do not retry in step.
void WaitBeforeRetryLock();

}  // namespace vj
