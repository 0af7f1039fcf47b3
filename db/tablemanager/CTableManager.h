// CTableManager: an engine context's table manager, which owns the
// context's data accesses, file parameters, descriptions and connections.
// One is embedded in each engine context and lives as long as it.
//
// Its critical section is a recursive mutex held once by its owner whatever
// the depth: another thread waits until the owner's depth falls back to 0.
// The registry of opened data accesses keys each access under its name in
// standard form (upper case, no accents, at most 255 characters), and under
// its abbreviation too when it has one of its own.
//
// A table name opens through the context's analysis (shared through the
// engine manager) and the engine manager's registry of shared tables; a
// table of a database server gets a server access (CDataAccessQBClient);
// memory tables are not opened here yet (72108).
// The journal passwords are the ones set here, else the analysis's. The SQL library's operations (ITableManager) not
// built yet refuse with 72326.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/access/CLinkCache.h"
#include "db/analysis/CAnalysis.h"
#include "db/manager/CREP.h"
#include "db/manager/STPlaceTable.h"
#include "db/module/CXErrorModule7.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/tablemanager/CIndexedBagRecordedPosition.h"
#include "db/tablemanager/CHashNoms.h"
#include "db/tablemanager/CHashTableDesc.h"
#include "include/ITableManager.h"
#include "util/containers/CHashTableBounce.h"
#include "util/buffers/CXUnknown.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/platform/CSectionReentrante.h"

namespace vj {

class CAnalysis;
class CIndexMemory;
class CVJDInfoVue;
class IQBTransaction;
class CTableDesc;
class CHashInfoCpyCtx;
class ICopyContextInfo;
class IAppelMethode;
class CContext;
class CDataAccess;
class CItemData;
class CNAQBConnection;
class CNAQBConnectionDescription;
class CConnecteurServeur;
struct STNAValeur;
class CQBClient;
class CReconnectInfo;
class CQBManager;
class CSimpleBuffer;
struct CVJDGUID;
class CHashTableBounce;
class CTable;
class CTableQB;
class CNAQBConnectionDescription;
class CXError;
class CTString;
class CVJDInfoLiaison;
class IQBLinkDescription;
class IInfoRepCS;
class CCompatAnsiUnicode;
class CAny;
class CCorpsClientServeur;
class CQueryParametersValue;
class CQueryAccess;
class ICommandeSql;
class IFoncSupported;
class IRequeteManager;
class CVJBuffer;
class IEnumInfoRubrique;
class ILocalisation;
class IQueryExecution;
template <class T>
class ITTableau;
// Server triggers, elements, backups and tasks.
class CBackupDesc;
class CKLTask;
class CVJDInfoLibrary;
class IGaugeControl;
class CFTDesc;
class CItem;
class CUpgrade;
class IGaugeControl;

class CTableManager : public ITableManager {
 public:
  // The longest standard form of a name kept as a key.
  static constexpr unsigned int kTAILLE_NOM = 255;
  // The longest physical name (without its terminator).
  static constexpr unsigned int kTAILLE_CHEMIN = 260;

  // pclContexte: the owning context (none for a table manager of the
  // tools and tests).
  explicit CTableManager(CContext* pclContexte = nullptr);
  ~CTableManager() override;

  CContext* pclGetContext() const { return m_pclContext; }
  // The parameters of "*", which every new set of parameters copies.
  CDataAccessParameters* pclGetDefaultParameters() { return &m_clDefaultParameters; }

  // ---- Critical section (any thread, any operation).
  // Enters one level; leaves one level.
  void __IncreaseCritical() const;
  void __DecreaseCritical() const;
  // Leaves entirely and answers the depth it had (0, nothing done, when the
  // section was not held by this thread).
  int nLeaveCritical() const;
  // Takes the section back at the depth nLeaveCritical gave; 0 does nothing.
  void EnterCritical(int nProfondeur) const;
  // Depth held (meaningful to the owning thread only).
  int nGetCriticalDepth() const { return m_clSection.nProfondeur(); }
  // Holds one level of the section for a scope, for the code outside the
  // table manager that must take it before an access's or a table's own
  // section (the order of the engine's sections: table manager, then
  // access, then table). Null holds nothing.
  class CSectionTenue {
   public:
    explicit CSectionTenue(const CTableManager* pcl) : m_pcl(pcl) {
      if (m_pcl != nullptr) m_pcl->__IncreaseCritical();
    }
    ~CSectionTenue() {
      if (m_pcl != nullptr) m_pcl->__DecreaseCritical();
    }
    CSectionTenue(const CSectionTenue&) = delete;
    CSectionTenue& operator=(const CSectionTenue&) = delete;

   private:
    const CTableManager* m_pcl;
  };

  // ---- Registry of opened data accesses.
  // Registers the access under its name and its abbreviation (the
  // abbreviation is cleared when another access already holds it), with one
  // table-manager reference per key. Throws std::bad_alloc.
  void __xAddOpenedDataAccess(CDataAccess* pclAcces);
  // A new view registered as __xAddOpenedDataAccess does, the creation's
  // hold then given back (the registry's keeps it until CloseDataAccess);
  // a failed registration closes it. The view.
  CDataAccess* __xpclRegisterNewView(CDataAccess* pclVue);
  // Removes every key of the access, giving back their references (the
  // last destroys it); false when it was not registered.
  bool __bRemoveOpenedDataAccess(CDataAccess* pclAcces);
  // Enumeration from a cursor at 0; null at the end. An access under two
  // keys comes twice. No lock.
  CDataAccess* pclParseOpenedDataAccess(unsigned int* pnCurseur);
  // True for null, for the last used access and for a registered one.
  bool bDataAccessValide(const CDataAccess* pclAcces) const;
  // The registered access whose native access id (vdwGetNativeAccessId) is
  // nId; null for 0 (the id of every access that has none) and when none.
  CDataAccess* pclGetOpenedDataAccessByID(u32 nId) const;
  // The access a name designates in the context: the one whose trigger
  // runs when it is of that table, else the last used one of that name,
  // else the registered one; null when none. Allocates nothing.
  CDataAccess* pclGetUserDataAccessIfOpened(const wchar_t* pszNom) const;
  // The last used access; 72117 when none.
  CDataAccess* xpclGetLastUsedDataAccess() const;
  CDataAccess* pclGetLastUsedDataAccess() const { return m_pclLastUsedDataAccess.load(std::memory_order_acquire); }
  // Makes it the current file, unless it is a transaction file. The
  // current file again takes no section: nothing changes.
  void SetLastUsedDataAccess(CDataAccess* pclAcces);
  // The found, out-of-file state of every registered access. No lock.
  void SetHTrouveToAllOpenedDataAccess(signed char b);
  void SetHEnDehorsToAllOpenedDataAccess(signed char b);
  // Maps a name to its standard form, cut to kTAILLE_NOM characters.
  static void MapStandardName(const wchar_t* pszNom, wchar_t (&szCible)[kTAILLE_NOM + 1]);

  // ---- Saved positions, by handle (first 1; a freed one comes back first).
  // Keeps the position (one reference) among the language's, respectively
  // the table controls', positions. Throws std::bad_alloc.
  int xhRemindPosition(CRecordedPosition* pclPosition);
  int xhRemindTableFieldPosition(CRecordedPosition* pclPosition);
  // The position of a handle, without reference; 72314 for a handle not in
  // use.
  CRecordedPosition* xpclGetPosition(int hPosition) const;
  CRecordedPosition* xpclGetTableFieldPosition(int hPosition) const;
  // Forgets it (a handle not in use: nothing).
  void DeletePosition(int hPosition);
  void DeleteTableFieldPosition(int hPosition);
  // Both bags emptied.
  void __DeleteAllPosition();
  // The access's positions: deleted among the language's, deactivated among
  // the table controls'.
  void DeleteDataAccessPosition(CDataAccess* pclAcces);
  // Every position on the access's table, under any alias: told it is no
  // longer valid, respectively out of file.
  void UnvalidateAllDataAccessPosition(CDataAccess* pclAcces);
  void SetAllDataAccessPositionToEndehors(CDataAccess* pclAcces);
  // The positions on that key of a memory table follow a record inserted
  // or deleted, each once even when both bags hold it.
  void UpdatePositionMemory(CIndexMemory* pclIndex, i64 llEnr, signed char bInsertion);

  // ---- Open modes, statuses and error assistance, by table name ("*":
  // the defaults, every set of parameters and every opened access; empty
  // or null: the last used access's, 72117 without one).
  // The mode and lock method; the previous mode (the default one when the
  // name had none of its own).
  int xeSetHMode(const wchar_t* pszNom, int eMode, int eLockMethod);
  int xeSetMode(const wchar_t* pszNom, int eMode, int eLockMethod);
  int xeSetAllMode(int eMode, int eLockMethod);
  // A table status; the previous value. A name without parameters gets
  // some only when the value differs from the default's.
  int nSetStatus(const wchar_t* pszNom, int eStatus, int nValeur);
  // A status of one item ("*": of every item); the previous value.
  int xnSetStatus(const wchar_t* pszNom, const wchar_t* pszItem, int eStatus, int nValeur);
  // The procedure of the error assistance for those kinds of errors.
  void xHSurErreur(const wchar_t* pszNom, int eTypeAppel, unsigned int nTypes, const wchar_t* pszProcedure,
                   IAppelMethode* piAppel);

  // ---- Copy for another context.
  // Fills this new table manager (of the new context) from the source:
  // default and per-name parameters, the analysis and, unless nOptions has
  // 0x20, the aliases, opened data accesses (each once, under all its
  // keys), the language's saved positions (same handles) and the last used
  // access. pclCopies maps each source object to its copy; copies already
  // recorded there are reused. Errors go on, the copies made so far kept.
  static constexpr unsigned int kCOPIE_LEGERE = 0x20;
  void vxCopyContext(CContext* pclContexte, CTableManager* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned int nOptions);
  // The patch pass once the servers copied the context: unless nested,
  // nothing when this table manager is in pclCopies already, else it goes
  // in; then every registered access (once) and every saved position of
  // both bags fix their links, each not nested.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bNested);

  // ---- Client-side triggers.
  // Appends the triggers of the parameters of that name (none made).
  void xHListeTrigger(std::wstring* ps, const wchar_t* pszNom);
  // The triggers of a list of names ("*", empty or null: every name that
  // has parameters), in a text of the C allocator (the caller frees it with
  // std::free, as the context's FreeMemory does); lines
  // joined by CR LF.
  void xHListeTrigger(wchar_t** ppszResultat, const wchar_t* pszNoms);

  // ---- Names.
  // False for an empty name and one that begins or ends with a blank or tab.
  static bool bValidLogicalTableNameSyntax(const wchar_t* pszNom);
  // Whether a table, a description or an opened access has that name
  // (bVues: the views of the analysis too).
  bool bTableNameExists(const wchar_t* pszNom, signed char bVues) const;
  // The first of "0<base>", "1<base>"... that names nothing.
  std::wstring strGetUnusedLogicalName(const wchar_t* pszBase) const;
  // The logical name with ".fic" appended when it has no extension of its
  // own; a result longer than kTAILLE_CHEMIN is refused (72113 naming it).
  static void __xGeneratePhysicalNameFromLogicalName(const wchar_t* pszNom,
                                                     wchar_t (&szCible)[kTAILLE_CHEMIN + 1]);
  // ---- Descriptions kept by the context, under original names.
  // The kept description of the name and its origin; null when none.
  CTableDesc* __pclGetTableDesc(const wchar_t* pszNom, CHashTableDesc::eTABLEDESCORIGINE* peOrigine) const;
  // Keeps it under the original name of that name (one more user when
  // kept already); under its own logical name as the program's (origin 3).
  void __xKeepTableDesc(CTableDesc* pclDesc, const wchar_t* pszNom, CHashTableDesc::eTABLEDESCORIGINE eOrigine);
  void xKeepTableDesc(CTableDesc* pclDesc);
  // What a new description or query name must not be: empty (72121), a
  // table of the analysis (70113), a description of the program (70103),
  // the name of an opened query or view (70112).
  void xVerifyDescriptionDoesNotExist(const wchar_t* pszNom) const;
  // What a declared description's name must not be: the above, and an
  // alias, whose name every lookup of a description takes to its original
  // first (a description declared under it could not be reached): the
  // error of the original's name (70113, 70103), given with the alias.
  void xVerifyDeclarationNameIsFree(const wchar_t* pszNom) const;
  CHashTableDesc& clGetTableDescCache() { return m_hashTableDesc; }

  // ---- The analysis the context works with, shared through the engine
  // manager (one reference held here).
  // Opens the analysis of that file (or memory image named pszNom) through
  // the running engine manager, closes the current one, then keeps it;
  // 72326 without an engine manager.
  void xOpenAnalysis(const wchar_t* pszChemin, const wchar_t* pszMotDePasse, const CSimpleBuffer* pclContenu,
                     const wchar_t* pszNom);
  // Closes every data access, forgets every set of parameters and the
  // program's descriptions, empties the link cache, then gives the
  // analysis back. Nothing to give back: only the closings.
  void CloseCurrentAnalysis();
  CAnalysis* pclGetAnalysis() const { return m_pclAnalysis; }
  // The analysis's description of that table (70114 naming it without an
  // analysis; the analysis's own error when it has none); a clone the
  // caller releases when bClone, else the analysis's shared one.
  CTableDesc* xpclGetAnalysisTableDesc(const wchar_t* pszNom, signed char bClone);
  // The kept description of the name and its origin, else the analysis's
  // (origin 2, not cloned; 70114 without an analysis). No reference added.
  CTableDesc* xpclGetTableDesc(const wchar_t* pszNom, CHashTableDesc::eTABLEDESCORIGINE* peOrigine);
  // The cache's links of the analysis's descriptions.
  CLinkCache& clGetLinkCache() { return m_clLinkCache; }
  // The same by the table's identifier.
  CTableDesc* xpclGetAnalysisTableDesc(const CVJDGUID* pGUID, signed char bClone);
  // With a path: that analysis file opened into the caller's object (an
  // unreadable file, or one of a version this engine does not read, is
  // 70105 with the path and "7"); without one, the current analysis
  // (70108 when none is open).
  CAnalysis* __xpclGetAnalysis7(CAnalysis& clAnalyse, const wchar_t* pszChemin, const wchar_t* pszMotDePasse);
  // Cancels a description of the program that nobody else uses (false
  // when none, when it is shared, or when the analysis has a table or
  // materialised view of that name); the name is first followed through
  // its aliases unless bNomOriginal.
  bool bCancelDescription(const wchar_t* pszNom, signed char bNomOriginal);
  // The same, raising: 70110 for a table of the analysis, 70102 for a
  // description still shared; other origins are left alone.
  void xCancelDescription(const wchar_t* pszNom);
  // What a name designates: 0 a table (of the analysis, views excluded, a
  // kept description or an opened access), 8 a view of the analysis; false,
  // *peKind untouched, for nothing.
  static constexpr int kOBJET_TABLE = 0;
  static constexpr int kOBJET_REQUETE = 8;
  bool bTableNameExists(const wchar_t* pszNom, int* peKind) const;
  // Whether the project has a query element of that name (the element type
  // the context's machine, else the engine manager's, gives it: 5).
  bool bIsVJR(const wchar_t* pszNom) const;
  // A property of a query element of the project: only its SQL code as
  // written (124) is known; any other gives 72107. False with the error
  // object filled on failure.
  bool __xbGetVJRProperty(const wchar_t* pszNom, int nPropriete, CAny* pclValeur, CXError* pclErreur);

  // ---- Opening tables by name. Flags: bit 24 marks the context's user
  // access (the one registered by name). Cache modes: bit 1 (2) keeps the
  // table out of the ordinary users' count.
  static constexpr int kFLAG_ACCES_UTILISATEUR = 0x1000000;
  // A server access made without asking its server.
  static constexpr int kFLAG_SANS_SERVEUR = 0x1;
  // The context's access of that name, opened and registered on first use
  // (72121 for an empty name). The description comes from the kept ones or
  // the analysis, the shared table from the engine manager's registry (or
  // is made and registered there); bCheck checks the structure of a table
  // found or read from its file (status 17), bReadFileDescription builds a
  // new local table on the description its existing data file stores.
  CDataAccess* xpclGetUserDataAccess(const wchar_t* pszNom, signed char bCheck, const wchar_t* pszPassword,
                                     signed char bReadFileDescription, int nFlags, int eCache);
  // A new access of that name, not registered (one table-manager hold, the
  // caller's: CloseDataAccess gives it back).
  CDataAccess* xpclGetNewDataAccess(const wchar_t* pszNom, signed char bCheck, const wchar_t* pszChemin,
                                    const wchar_t* pszPassword, signed char bReadFileDescription, int nFlags,
                                    int eCache);
  // A new access on the table a given access reads (the same parameters).
  CDataAccess* xpclGetNewDataAccess(CDataAccess* pclModele, signed char bCheck, signed char bReadFileDescription);
  // A table access on a description the program gives (kept as origin 3
  // when the table is made); 72121 when it has no logical name.
  CDataAccess* xpclGetNewDataAccess(CTableDesc* pclDesc, const wchar_t* pszChemin, signed char bCheck,
                                    signed char bReadFileDescription, int eCache);
  // The item value of "Table.Item" in the context's user access of that
  // table (opened on first use); null when there is no dot, no such table
  // or no such item, or when looking raises.
  CItemData* __xpclGetItemData(const wchar_t* pszNomQualifie);
  // A journal access (kind 4) on the data file at that path, on the
  // description the file stores; the file's own error when it cannot be
  // read (a missing one: system error 2).
  CDataAccess* xpclGetNewExternalDataAccess(const wchar_t* pszChemin, const wchar_t* pszPassword);
  // The description the data file at that path stores (one reference, the
  // caller's); the file's own error when it cannot be read. Its header is
  // readable without the password.
  static CTableDesc* xpclGetExternalTableDesc(const wchar_t* pszChemin, const wchar_t* /*pszPassword*/) {
    return __xpclReadFileTableDesc(pszChemin);
  }
  // The shared table of a logical name with one engine-manager reference
  // for the caller (given back with ReleaseTable). The access mode is the
  // asking access's: a shared table opens in each access's own mode.
  CTable* xpclGetTable(const wchar_t* pszNom, signed char bCheck, const wchar_t* pszChemin,
                       const wchar_t* pszPassword, int eAcces, signed char bReadFileDescription, int nFlags,
                       int eCache);
  // The shared table of a description the program gives, opened under its
  // logical name (kept as origin 3 when the table is made).
  CTable* xpclGetTable(CTableDesc* pclDesc, const wchar_t* pszChemin, signed char bCheck,
                       signed char bReadFileDescription, int eCache);
  // The shared table of a description and the full path of its data file,
  // checked and built on the description the file stores. The description
  // kept under the logical name replaces the caller's, and the table's own
  // replaces that when it is another: *ppclDesc holds one reference of the
  // caller's throughout.
  CTable* xpclGetTable(CTableDesc** ppclDesc, const wchar_t* pszChemin, const wchar_t* pszPassword, int eAcces,
                       int eCache);
  // Gives back a reference the road or the caller took on a shared table.
  static void ReleaseTable(CTable* pclTable, int eCache);
  // A bound access's own reference given back at its end: by the table's
  // count alone while the calling thread keeps a reference of that very
  // table beside it (a close's, CloseDataAccess: the release can then be
  // neither the table's last nor the one that leaves the registry's alone,
  // the two ReleaseTable tells apart under the engine manager's mutex),
  // else by ReleaseTable.
  static void ReleaseTableDAcces(CTable* pclTable, int eCache);
  // The full path of a table's data file: the directory of its parameters,
  // else of the defaults, else of the description; its parameters'
  // physical name, else the description's; name and extension in lower
  // case without accents; made absolute. A native table gives its
  // database table name. A path longer than kTAILLE_CHEMIN is refused
  // (72113 naming it).
  std::wstring xsMakeFullTablePath(const wchar_t* pszNom, const CTableDesc* pclDesc, const wchar_t* pszExtension,
                                   int eDataType);
  // The password of the journal identification table set here, else the
  // analysis's journal password; null when none.
  const wchar_t* pszGetPwdJnlIdentification() const;
  // The same for the journal operation table.
  const wchar_t* pszGetPwdJnlOperation() const;
  void SetPwdJnlIdentification(const wchar_t* psz);
  void SetPwdJnlOperation(const wchar_t* psz);
  // Clears a journal password's characters in place (before its text goes).
  static void s_EffacePwdJnl(std::optional<std::wstring>& s);

  // The data access parameters of a table name (compared without regard to
  // case or accents; empty: the last used access's name, 72117 without
  // one). Registered ones are answered without a reference. Not registered
  // and bCreation: new ones modelled on the defaults, registered under the
  // name and the abbreviation with bGarde, else the caller's. Registered
  // under the abbreviation alone, they take the name and keep both keys.
  // Found with bCreation and not bGarde: a new unregistered copy.
  CDataAccessParameters* xpclGetDataAccessParameters(const wchar_t* pszNom, const wchar_t* pszAbreviation,
                                                     signed char bCreation, signed char bGarde);
  // Parameters handed out with a reference of their taker's, given back
  // when the holder goes.
  struct STRendParametres {
    void operator()(CDataAccessParameters* pcl) const { pcl->dwRelease(); }
  };
  using CParametresTenus = std::unique_ptr<CDataAccessParameters, STRendParametres>;
  // xpclGetDataAccessParameters with the reference taken under the section:
  // what an access made on them keeps past it, as another thread's close of
  // the name's former access frees parameters that only the registry holds.
  CParametresTenus xpclTakeDataAccessParameters(const wchar_t* pszNom, const wchar_t* pszAbreviation,
                                                signed char bCreation, signed char bGarde);
  // Declares parameters for a table name (the existing ones when declared).
  CDataAccessParameters* pclAjouteDataAccessParameters(const wchar_t* pszNom) {
    return xpclGetDataAccessParameters(pszNom, nullptr, true, true);
  }
  // Removes the entry of that name, giving back its reference.
  void FreeDataAccessParameters(const wchar_t* pszNom);
  // Removes every entry.
  void __DeleteAllDataAccessParameters();
  // Each registered set once, under its logical name; false at the end.
  bool bParseDataAccessParameter(unsigned int* pnCurseur, CDataAccessParameters** ppcl);

  // The client of the server connection of a logical table name ("*": of
  // the context's connections to a server); none when none is open. No
  // server connection is made here yet: a client given by SetQBServer
  // (not owned) serves every name.
  CQBClient* xpclGetQBServer(const wchar_t* pszNom) const;
  void SetQBServer(CQBClient* pcl) { m_pclServeur = pcl; }
  // The table object of a kind for a physical path without extension (new,
  // no reference yet): data types 1 and 6 a local table of data type 1, 18
  // one of data type 18, 2 a journal table, each with the context's mode
  // and lock method; null for the kinds not made here.
  static CTable* xpclCreateNewTable(const wchar_t* pszChemin, int eDataType, int eMode, int eLockMethod);

  // The context's uses of a shared table: one more (null: nothing), one
  // less answering the count left (a table the context no longer uses is
  // forgotten; 0 for null or unknown); how many.
  void xAddRefTableByContext(const CTable* pclTable);
  unsigned int ReleaseTableByContext(const CTable* pclTable);
  unsigned int dwGetRefTableByContext(const CTable* pclTable) const;
  int nGetTableUses(const CTable* pclTable) const { return static_cast<int>(dwGetRefTableByContext(pclTable)); }

  // ---- The statuses of the item values of the context's accesses.
  // The item value shares the management object of its item's status in
  // its access's parameters (the status made there when needed); without
  // parameters it keeps its own.
  static void xConnectToUserStatus(CItemData* pclItemData);
  // The item value gets a management object of its own, filled with the
  // default values of its access's statuses (bDefaut), else with the
  // current values of its item's status (the defaults when it has none).
  static void xConnectToNewStatus(CItemData* pclItemData, bool bDefaut);

  // The access whose trigger runs (none: none), changed under the critical
  // section; the same access named again (none again, after each write
  // without a trigger) returns before the section.
  void SetTriggerDataAccess(CDataAccess* pcl);
  CDataAccess* pclGetTriggerDataAccess() const;
  // The name of the file whose trigger runs; null when none runs.
  const wchar_t* pszGetTriggerFileName();
  // The statuses of the links for the context's accesses (every link
  // checked until one is switched off).
  CLinkStatus* pclGetLinkStatus() { return &m_clLinkStatus; }

  // Closes an access: it stops being the current file, its saved positions
  // go (its table controls' are deactivated), and it leaves the registry,
  // whose holds on it go, the holder's reference kept for it last
  // (RendOuGardeReferenceRequete); an access not registered loses the
  // manager's one hold (dwTMRelease). Either may destroy it.
  void CloseDataAccess(CDataAccess* pclAccess);
  // The language's close: the access a name designates (empty: the current
  // file, 72117 without one; "*": every registered access, one failure not
  // stopping the others). A name neither open nor known: 72123.
  void xCloseDataAccess(const wchar_t* pszNom);
  // Closes every registered access.
  void __CloseAllDataAccess();
  // Closes a data source: the access the name designates and, for a
  // description of the program, the aliases that stood for it (each
  // forgotten). False, nothing closed, for a table or materialised view of
  // the analysis.
  bool bCloseDataSource(const wchar_t* pszNom);
  // Gives back a shared table (with that cache mode) and one user of the
  // description the context keeps for the name; the last user of a
  // description of the program stays when bGardeDernier.
  void ReleaseTableAndDescription(CTable* pclTable, const wchar_t* pszNom, signed char bGardeDernier, int eCache);
  // Closes every registered access of a local table whose data file is
  // that one (the path with or without its extension).
  void CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom);

  // The aliases of the context's tables (logical: case and accents ignored).
  CHashAliasName& clGetAlias() { return m_clAlias; }
  // The name a table name stands for at the end of its aliases; the name
  // itself when it is no alias.
  const wchar_t* pszGetOriginalName(const wchar_t* pszNom) const { return m_clAlias.pzSearchOriginal(pszNom, pszNom); }

  // The identifier of the manager's engine context (names connections made
  // for it): the context's number unless set.
  unsigned int nGetIdContexte() const { return m_nIdContexte; }
  void SetIdContexte(unsigned int n) { m_nIdContexte = n; }

  // ---- What the engine manager asks of every context's table manager.
  // The server connections follow a new nation or locale, each server
  // client told once across all contexts (pclClientsTraites, shared by the
  // walk).
  void xChangeNationCS(int nNation, CHashTableBounce* pclClientsTraites);
  void xChangeLocaleCS(unsigned int nLocale, CHashTableBounce* pclClientsTraites);
  // Resynchronises the description of that table from its servers; false
  // when one client/server access failed to (under the critical section).
  bool xbSynchronizeDescriptionCS(const wchar_t* pszNom);
  // Sets the mode and lock method of that shared table for the context
  // through the first data access that reads it, answering the table's
  // previous mode; with no such access nothing is set and the engine's
  // default mode is answered (always so far: no data access is opened).
  int xeSetTableMode(unsigned int nIdContexte, CTable* pclTable, int eMode, int eLockMethod);

  // ---- ITableManager.
  IDataAccess* xpiCreateQueryCartesian_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                                 IDataAccess* piDroite) override;
  IDataAccess* xpiCreateQueryJoin_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                            IDataAccess* piDroite) override;
  IDataAccess* xpiCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte,
                                            unsigned int nOptions, IDataAccess* piSource, signed char bFlag) override;
  IDataAccess* vpiGetNewDataAccessSQL(const wchar_t* pszNom, const void* pVue, signed char bFlag,
                                              ITableDesc* piDesc, const wchar_t* pszSecond, signed char bFlag2,
                                              CXError* pclErreur) override;
  IDataAccess* xpiCreateSnapShotQuery(const wchar_t* pszNom, IDataAccess* piSource,
                                              IEnumInfoRubrique* piColonnes, int nMode) override;
  IDataAccess* xpiGetNewSnapShot(const wchar_t* pszNom, IDataAccess* piSource, const wchar_t* pszRubriques,
                                         int nMode) override;
  IDataAccess* vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                                    ISQLParserInformation* piInfoParseur,
                                                    const IQueryExecution* piExecution) override;
  IDataAccess* xpiCreateQueryUnion(ICommandeSql* piCommande, const wchar_t* pszNom) override;
  bool xbSQL_DeclareDataAccess(IDataAccess* piAcces) override;
  IDataAccess* xpiSQL_GetExistingDataAccess(const wchar_t* pszNom, signed char b1, signed char b2,
                                                    signed char b3) override;
  void SQL_EndQueryInit() override;
  void CloseDataAccess(IDataAccess* piAcces) override;
  ITableManager* vxpiCopyContext(CHashTableBounce* pclCopies, void* pInformation, unsigned int nOptions) override;
  bool bGetInterfaceHashReference(ITableManager** ppiSortie, CHashTableBounce* pclCopies,
                                  unsigned int nOptions) override;
  const wchar_t* pszSQL_GetOriginalName(const wchar_t* pszNom) override;
  bool vbSQL_IsTypeNative(const wchar_t* pszNom) override;
  void m94EmptyMethodTableManager() override;
  ILink* xpiSQL_GetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2,
                                const wchar_t* pszRubrique2) override;
  void m100EmptyMethodTableManager() override;
  bool bSQL_TableNameExists(const wchar_t* pszNom) override;
  void vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) override;
  INAConnectionDescription* xpiGetConnectionDescription(const wchar_t* pszNom) override;
  IQBUtil* piGetQBUtil() override;
  bool vbCreateQueryAccessCS(IDataAccess** ppiSortie, const wchar_t* pszNom, int nMode,
                                     const wchar_t* pszTexte, ICommandeSql* piCommande, CXError* pclErreur) override;
  const wchar_t* pszSQL_GetPhysicalName(const wchar_t* pszNom) override;
  IQBContextExtended* piGetContext() override;
  bool vSQL_bExistingQueryOrSnapShot(const wchar_t* pszNom) override;
  void SQL_GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) override;
  bool bFullTextIndexInTable(const wchar_t* pszTable, const wchar_t* pszIndex) override;
  bool bGetFullTextName(const wchar_t* pszTable, CTStringArray* pclRubriques, wchar_t* pszNom,
                                CXError* pclErreur) override;
  i64 vllGetLastInsertIdAuto() override;
  bool bSQL_bTableExistsOnDisk(const wchar_t* pszNom, CXError* pclErreur) override;
  IDataAccess* vpiGetNewDataAccess(const wchar_t* pszNom, CXError* pclErreur) override;
  IDataAccess* vpiGetQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                   const wchar_t* pszTexte, CXError* pclErreur) override;
  ITableDesc* vpiGetTableDesc(const wchar_t* pszTable, CXError* pclErreur) override;
  IDataAccess* vpiCreateQueryUnionForJoin(IDataAccess* piPremier, IDataAccess* piSecond,
                                                  IEnumInfoRubrique* piColonnes, const wchar_t* pszNom,
                                                  CXError* pclErreur) override;
  bool vbSQL_ItemInTable(const wchar_t* pszNom, const wchar_t* pszColonne, ICacheTableDesc* piCache,
                         CXError* pclErreur) override;
  IDataAccess* vxpiCreateQueryJoin_NewQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                             IDataAccess* piDroite) override;
  IDataAccess* vxpiGetNewDataAccess(IQBDataSourceDescription* piDesc, const wchar_t* pszNom) override;
  ITableDesc* vpiGetPhysicalTableDesc(const wchar_t* pszTable, CXError* pclErreur) override;
  bool vbAlterTable(const wchar_t* pszTable, ITableDesc* piNouvelle, int nOption, CXError* pclErreur) override;
  // After ALTER TABLE: a declaration of the program takes the table's new
  // structure (CTableManagerMoteurSQL.cpp).
  void __xRenewDeclaration(const wchar_t* pszTable, const CTableDesc* pclNouvelle);
  bool vbCreateView(const wchar_t* pszNom, const wchar_t* pszUUID, signed char bAlter, signed char bMaterialisee,
                            signed char bAvecDonnees, signed char bCheckOption, const wchar_t* pszTexte,
                            ITTableau<const wchar_t*>* piTables, CXError* pclErreur) override;
  bool vbDropView(const wchar_t* pszNom, signed char bSiExiste, signed char bMaterialisee, signed char bCascade,
                          CXError* pclErreur) override;
  bool vbRefreshView(const wchar_t* pszNom, signed char bAvecDonnees, CXError* pclErreur) override;
  bool vbIsSQLView(const wchar_t* pszNom, std::wstring* psCode, CXError* pclErreur) override;
  bool vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& sChemin, CXError* pclErreur) override;
  bool vbSQL_ItemInTableFromView(const wchar_t* pszVue, const wchar_t* pszColonne, CXError* pclErreur) override;
  ITableDesc* vpiGetTableDescFromView(const wchar_t* pszVue, const CTableauView* pclVues, ICacheTableDesc* piCache,
                                      CXError* pclErreur) override;
  bool vbPhysicalTableExist(const wchar_t* pszNom, CXError* pclErreur) override;
  ITableDesc* vpiSQLGetTableDesc(const wchar_t* pszNom, ICacheTableDesc* piCache, CXError* pclErreur) override;
  bool vbIsSQLViewOrMaterializedView(const wchar_t* pszNom, CXError* pclErreur) override;
  bool vbSQLBeginTransaction(int nNiveau, CXError* pclErreur) override;
  bool vbSQLCommitTransaction(signed char bChaine, CXError* pclErreur) override;
  bool vbSQLRollbackTransaction(signed char bChaine, CXError* pclErreur) override;
  bool vbSQLSetTransactionIsolation(int nNiveau, CXError* pclErreur) override;
  bool bCreateQueryAccess(IDataAccess** ppiSortie, ICommandeSql* piCommande, const wchar_t* pszNom,
                                  const wchar_t* pszTexte, unsigned int nMode, IDataAccess* piSource,
                                  signed char bFlag, CXError* pclErreur) override;
  void vSQL_RetientTablesTrouvees(signed char bDebut) override;
  void vxSQL_GetPlacementTable(const wchar_t* pszNom, signed char* pbRequete, signed char* pbNative,
                               INAConnectionDescription** ppiConnexion) override;

  // ---- Directory substitutions (CTableManagerRepertoires.cpp).
  // Declares that pszSubstitut replaces pszRepertoire; an empty or null
  // substitute cancels the directory's substitution. Throws std::bad_alloc.
  void xHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut);
  // The substitute of a directory, or the directory itself.
  const wchar_t* pszGetSubstDir(const wchar_t* pszRepertoire) const;
  // The directory after substitution, its "<MAIN_QB_DIR>" marker replaced
  // by the (substituted) main directory; the name is not used.
  void GetSubstDirectory(const wchar_t* pszNom, const wchar_t* pszRepertoire, const wchar_t* pszPrincipal,
                         std::wstring* psSortie) const;
  // The same, whole: a result longer than a path is refused (72113 naming
  // it) instead of cut.
  void xGetSubstDirectory(const wchar_t* pszNom, const wchar_t* pszRepertoire, const wchar_t* pszPrincipal,
                          std::wstring* psSortie) const;

  // ---- Aliases, file locations and passwords of tables
  // (CTableManagerRepertoires.cpp, CTableManagerAlias.cpp,
  // CTableManagerMotsDePasse.cpp). Table names: "*" every table, empty or
  // null the last used access's (72117 without one).
  // Paths of data files are at most kTAILLE_CHEMIN characters: a longer one
  // is refused (72113 naming it), never cut.
  // The directory the program chose for the table, else for every table,
  // else pszDefaut; no substitution.
  const wchar_t* pszGetChangedDirectory(const wchar_t* pszNom, const wchar_t* pszDefaut) const;
  // The same choice through GetSubstDirectory.
  void GetDirectory(const wchar_t* pszNom, const wchar_t* pszDefaut, const wchar_t* pszPrincipal,
                    std::wstring* psSortie) const;
  // The physical name the program chose for the table (its parameters made
  // when missing), else pszDefaut.
  const wchar_t* pszGetChangeName(const wchar_t* pszNom, const wchar_t* pszDefaut);
  // The full path of a local data file: the chosen directory (pszRepertoire
  // by default) substituted, the chosen physical name (pszPhysique by
  // default) and the extension in lower case without accents, made
  // absolute from the current directory.
  void xMakeFullTablePath(std::wstring* psSortie, const wchar_t* pszNom, const wchar_t* pszPrincipal,
                          const wchar_t* pszRepertoire, const wchar_t* pszPhysique, const wchar_t* pszExtension);
  // The full path of a table's data file from its kept description, else
  // from the analysis (70114 without one, 70117 for an unknown table).
  void __xGetTableLocation(std::wstring* psSortie, const wchar_t* pszNom);
  // The server-relative directory of a table of a database server: "." for
  // none, else beginning with "./", without a trailing separator.
  void GetPhysicalDirectoryCS(const wchar_t* pszNom, const CTableDesc* pclDesc, std::wstring* psSortie) const;
  // Its server-relative physical name (directory, name and extension); the
  // name itself for a view of the analysis. The second form takes the
  // description of the name's original.
  void GetPhysicalNameCS(const wchar_t* pszNom, const CTableDesc* pclDesc, std::wstring* psSortie);
  void xGetPhysicalNameCS(const wchar_t* pszNom, std::wstring* psSortie);
  // The table of the analysis whose server-relative physical name is that
  // one ("./" before it or not; case ignored); empty when none.
  std::wstring csGetLogicalNameFromPhysicalNameCS(const wchar_t* pszPhysique);
  // The first registered server access of that table of the database on
  // that connection (the physical name with or without "./"; the names
  // compared as the server compares them, case and accents ignored), or
  // null.
  CDataAccess* pclGetDataAccessCSFromPhysicalName(const CNAQBConnection* pclConnexion, const wchar_t* pszBase,
                                                  const wchar_t* pszPhysique);
  // The language's directory change: the table's opened access closed,
  // then its parameters (made when missing) take the directory; "*": every
  // access closed, the defaults take it and every table loses its own.
  void xHChangeRep(const wchar_t* pszNom, const wchar_t* pszRepertoire);
  void _xChangeRepAll(const wchar_t* pszRepertoire);
  // The same for the location of the table's files.
  void xHChangeLocalisation(const wchar_t* pszNom, int eLocation, int nNombre, const CAny* pValeurs);
  void _xChangeLocationAll(int eLocation, int nNombre, const CAny* pValeurs);

  // Aliases: a second logical name of a table, on the original's
  // description and, unless told otherwise, a data file named after it.
  // Lists of names are split like lists of item names. Creates one alias
  // per pair (the shorter list bounds them; 72120 for an alias of 256
  // characters or more, 72101 / 72125 when the alias or second name names
  // a table already, 70117 / 70116 for an unknown source); with no alias,
  // cancels every alias of those sources ("*": every alias).
  void xHAlias(const wchar_t* pszSources, const wchar_t* pszAlias, const wchar_t* pszSeconds);
  // Cancels aliases by name (70115 for a name that is no alias); an alias
  // its program never changed leaves no parameters behind.
  void xHAnnuleAlias(const wchar_t* pszNoms);
  // Gives the alias parameters the password of their original's when no
  // password was given for the alias itself.
  void xSetOriginalPasswordInAlias(CDataAccessParameters* pclParametres);
  // Appends one entry per alias key (alias names and second names, so an
  // alias with a second name counts twice) from entry nDebut on: a copy of
  // the key (new[]) and, unless bSansServeur, its server connection. The
  // list is made anew (new[]) holding the first nDebut entries; none: the
  // list untouched. When that fails, the list and *pnNombre (0) are left
  // as they were before.
  void xMakeAliasDescriptionArray(CAnalysis::_stTABLEDESCRIPTION** ppListe, u32 nDebut, u32* pnNombre,
                                  bool bSansServeur);

  // Passwords. The language's password: "*" every table and every opened
  // access; "JournalOperation" / "JournalIdentification" (case ignored)
  // the journals'; a table's otherwise (its opened access's, or its
  // parameters' for its later openings).
  void xHPasse(const wchar_t* pszNom, const wchar_t* pszPassword);
  // The passwords a database server may have of this context: the default
  // one and those of the tables whose connection reaches that client's
  // server, each once (the set's comparison). The texts stay the
  // parameters' own, valid until their passwords change.
  void GetPasswordList(CHashTableBounce* pclEnsemble, const CQBClient* pclClient);
  // The journal-operation directory for every table, else the analysis's,
  // else "."; substituted.
  std::wstring sGetPathJnlOperation() const;
  // The full directory of a journal backup, a relative one taken from the
  // directory of the reference file, with a trailing separator; false when
  // the result would be longer than a path.
  static bool sGetLogBackupFullPath(std::wstring* psSortie, const wchar_t* pszRepertoire,
                                    const wchar_t* pszReference);
  // The ANSI/Unicode compatibility of the context's machine (passwords of
  // files are made in its text form); untouched without a machine.
  void __GetCompatAnsiUnicode(CCompatAnsiUnicode* pcl) const;

 private:
  // Where the table manager's errors come from (their internal reference).
  static constexpr unsigned int kTM_SOURCE = 32;
  // Holds one level of the critical section for a scope, errors included.
  class CSection {
   public:
    explicit CSection(const CTableManager* pcl) : m_pcl(pcl) { m_pcl->__IncreaseCritical(); }
    ~CSection() { m_pcl->__DecreaseCritical(); }
    CSection(const CSection&) = delete;
    CSection& operator=(const CSection&) = delete;

   private:
    const CTableManager* m_pcl;
  };
  // pclGetUserDataAccessIfOpened for a caller that holds the section.
  CDataAccess* __pclUserDataAccessIfOpened(const wchar_t* pszNom) const;
  static bool __bPasEncore(CXError* pclErreur, unsigned int nPoint);
  CDataAccessParameters* __pclFindParameters(const wchar_t* pszNom) const;
  // __pclFindParameters for a caller that holds the section, through the
  // parameters found last (a statement asks for a table's several times).
  // REQUIRES: pszNom not empty.
  CDataAccessParameters* __pclParametresRetenus(const wchar_t* pszNom) const;
  void __xKeyParameters(const wchar_t* pszCle, CDataAccessParameters* pcl);
  int __xhRemindPosition(CIndexedBagRecordedPosition* pclBag, CRecordedPosition* pclPosition);
  static CRecordedPosition* __xpclGetPosition(const CIndexedBagRecordedPosition* pclBag, int hPosition);
  void __DeletePosition(CIndexedBagRecordedPosition* pclBag, int hPosition);
  void __DeleteAllPosition(CIndexedBagRecordedPosition* pclBag);
  void __DeleteDataAccessPosition(CIndexedBagRecordedPosition* pclBag, CDataAccess* pclAcces);
  void __DeactivateDataAccessPosition(CIndexedBagRecordedPosition* pclBag, CDataAccess* pclAcces);
  void __UnvalidateAllDataAccessPosition(CIndexedBagRecordedPosition* pclBag, CDataAccess* pclAcces, bool bEnDehors);
  void __UpdatePositionMemory(CIndexedBagRecordedPosition* pclBag, CIndexMemory* pclIndex, i64 llEnr,
                              bool bInsertion, bool bMarque);
  // The opening road.
  CDataAccess* __xpclGetNewDataAccess(CDataAccess* pclModele, signed char bCheck, const wchar_t* pszNom,
                                      const wchar_t* pszChemin, const wchar_t* pszPassword,
                                      signed char bReadFileDescription, int nFlags, int eCache);
  // The description a table of the name is opened on: the one the context
  // keeps (its origin in *peOrigine, *pbAnalyse false), else the analysis's
  // own (origin eORIGINE_ANALYSE_BIS, *pbAnalyse true). The caller holds the
  // section.
  CTableDesc* __pclDescOuverture(const std::wstring& sOriginal, CHashTableDesc::eTABLEDESCORIGINE* peOrigine,
                                 bool* pbAnalyse);
  // xpclGetTable's road once the name's description is found (pclDesc:
  // the one the context keeps, of origin eOrigine, else bAnalyse and the
  // analysis's own), the caller holding the section since it was found;
  // pclTrouvee as __xpclGetTable takes it (null: not asked yet).
  CTable* __xpclGetTableDecrite(const wchar_t* pszNom, const std::wstring& sOriginal, CTableDesc* pclDesc,
                                CHashTableDesc::eTABLEDESCORIGINE eOrigine, bool bAnalyse, signed char bCheck,
                                const wchar_t* pszChemin, const wchar_t* pszPassword,
                                signed char bReadFileDescription, int eCache,
                                CXUnknown<CNAQBConnectionDescription>* pclTrouvee);
  // pclTrouvee: the connection the caller found for the name and pclDesc,
  // as __xModifyTableType takes it.
  CTable* __xpclGetTable(const wchar_t* pszNom, signed char bCheck, bool* pbCree, CTableDesc* pclDesc,
                         CHashTableDesc::eTABLEDESCORIGINE eOrigine, const wchar_t* pszChemin,
                         const wchar_t* pszPassword, signed char bReadFileDescription, int eCache,
                         bool bPartagee = false, CXUnknown<CNAQBConnectionDescription>* pclTrouvee = nullptr);
  // The connection, when given, decides the kind of the table (and a named
  // native one is kept in the context).
  CTable* __xpclCreateTable(const wchar_t* pszNom, CTableDesc* pclDesc, const wchar_t* pszChemin, int eCache,
                            CNAQBConnectionDescription* pclConnexion = nullptr);
  CDataAccess* __xpclAllocateDataAccess(const wchar_t* pszNom, CTable* pclTable, CTableDesc* pclDesc, int eKind,
                                        int nFlags, int eCache, signed char bCheck = 0,
                                        signed char bReadFileDescription = 0);
  // An access of that kind on a table the caller holds: the access takes
  // the table and the caller's hold is given back, whatever happens.
  CDataAccess* __xpclAllocateDataAccessOnTable(const wchar_t* pszNom, CTable* pclTable, int eKind, int nFlags,
                                               int eCache);
  // A hold on the table given back once the access is made on it: by the
  // count alone when the access is bound to that table (see the function),
  // else as ReleaseTable gives it.
  static void __RendTenueSousAcces(CDataAccess* pclAcces, CTable* pclTable, int eCache);
  // For its life, the calling thread keeps a reference of the table beside
  // the accesses it ends (ReleaseTableDAcces); the one it replaced comes
  // back at its end (a close inside a close).
  class CTenueACote {
   public:
    explicit CTenueACote(const CTable* pclTable) noexcept;
    ~CTenueACote();
    CTenueACote(const CTenueACote&) = delete;
    CTenueACote& operator=(const CTenueACote&) = delete;

   private:
    const CTable* m_pclAvant;
  };
  // ReleaseTableAndDescription, the context's count of the table given
  // (null: asked).
  void __ReleaseTableAndDescription(CTable* pclTable, const wchar_t* pszNom, signed char bGardeDernier, int eCache,
                                    const unsigned int* pnParContexte);
  // The access's items added: an access that fails them is given back.
  CDataAccess* __xpclAddItemDatas(CDataAccess* pcl);
  void __xCheckTableDesc(CTable* pclTable, const wchar_t* pszNom, CTableDesc* pclAttendue);
  // The same, the caller's hold on the table given back when it fails.
  void __xCheckTableDescOrRelease(CTable* pclTable, const wchar_t* pszNom, CTableDesc* pclAttendue, int eCache);
  // The description a data file stores (one reference for the caller).
  static CTableDesc* __xpclReadFileTableDesc(const wchar_t* pszChemin);
  // Completes a description read from a data file with what only the
  // analysis knows: the items' captions, the abbreviation, the
  // substitution directory, the physical name and the connection.
  static void __xCompleteItemBetweenTableDesc(CTableDesc* pclDesc, const CTableDesc* pclSource);

  CContext* m_pclContext;
  // Not owned; changed under the section, read without it by the current
  // file again and by pclGetLastUsedDataAccess.
  std::atomic<CDataAccess*> m_pclLastUsedDataAccess{nullptr};
  // Not owned; changed under the section, read without it by the same
  // access named again.
  std::atomic<CDataAccess*> m_pclTriggerDataAccess{nullptr};
  CAnalysis* m_pclAnalysis = nullptr;
  CHashTableBounce m_hashOpenedDataAccess{7};  // owned standard-form keys
  // Changes at every registration and removal of an opened access.
  u64 m_nVersionOpenedDataAccess = 0;
  // The name a program passes at every call, as it passed it, its standard
  // form and what the registry gave for it (null: none), while the
  // registry and the locale stay those it was found under (under the
  // critical section).
  struct STDernierNomAcces {
    static constexpr std::size_t kLONGUEUR = 64;
    wchar_t szNom[kLONGUEUR + 1] = {};
    wchar_t szStandard[kLONGUEUR + 1] = {};
    const void* piLocale = nullptr;
    u64 nVersion = ~u64{0};
    CDataAccess* pclAcces = nullptr;
  };
  mutable STDernierNomAcces m_stDernierNomAcces;
  // What a statement's span keeps (vSQL_RetientTablesTrouvees), for the
  // thread that opened it alone; all under the section. Each table found
  // open by the checks' description: the name its path was made from, the
  // description (one reference, so that no other takes its place), the
  // kind, the parameters and the identification made of them.
  static constexpr int kNB_TABLES_TROUVEES = 4;
  struct STTableTrouvee {
    std::wstring sNom;
    CTableDesc* pclDesc = nullptr;
    int eType = 0;
    const CDataAccessParameters* pclParametres = nullptr;
    std::wstring sId;
    STPlaceTable stPlace;  // where the registry's find of sId found it
  };
  struct STTablesTrouvees {
    std::thread::id idFil;  // the span's thread
    int nProfondeur = 0;    // 0: no span open
    bool bOuvertureSQL = false;  // the span's thread runs an SQL opening
    int n = 0;
    STTableTrouvee tab[kNB_TABLES_TROUVEES];
  };
  STTablesTrouvees m_stTrouvees;
  CQBManager* m_pclManagerAnalyse = nullptr;  // the one that opened m_pclAnalysis
  CLinkCache m_clLinkCache;
  CHashAliasName m_clAlias{true};
  CHashTableDesc m_hashTableDesc;
  CIndexedBagRecordedPosition m_bagPosition;
  CIndexedBagRecordedPosition m_bagTableFieldPosition;
  mutable std::recursive_mutex m_mutexPosition;
  // Set, under the mutex, before a position first enters either bag and
  // never cleared: while it reads false no bag holds one, and a close
  // walks neither (an access's close after its positions were saved, on
  // any thread, comes after their save and reads it true).
  std::atomic<bool> m_bPositionsEntrees{false};
  std::optional<std::wstring> m_sPwdJnlOperation;
  std::optional<std::wstring> m_sPwdJnlIdentification;
  CDataAccessParameters m_clDefaultParameters;
  CLinkStatus m_clLinkStatus;
  CHashTableBounce m_hashDataAccessParameters{7};  // owned keys, one reference each
  // The parameters __pclParametresRetenus found last, for a few names as
  // they were asked (up to kNOM_RETENU characters each), under the
  // thread's locale then (the keys compare through it); all under the
  // section. A name of the table answers the same until its key goes: an
  // add is of a name the table does not hold under the adder's locale, so
  // no name found before under that locale finds another set after it; a
  // removal forgets every name found to the removed set (its other key may
  // still hold it, another set may come at its address); either forgets
  // the names found under another locale; the table emptied forgets them
  // all. The statements of a program alternate a table's
  // name and their query's, whose own set is keyed and freed at each.
  static constexpr std::size_t kNOM_RETENU = 32;
  static constexpr int kNB_RETENUS = 4;
  struct STParametresRetenus {
    CDataAccessParameters* pcl = nullptr;  // borrowed from the table; null: none
    const void* pLocale = nullptr;
    std::size_t n = 0;
    wchar_t szNom[kNOM_RETENU] = {};
  };
  mutable STParametresRetenus m_tabParametresRetenus[kNB_RETENUS];
  mutable int m_nProchainRetenu = 0;  // the slot the next name found takes
  // Keeps pcl as the answer for pszNom (its n characters) under pLocale.
  void __RetientParametres(const wchar_t* pszNom, std::size_t n, const void* pLocale,
                           CDataAccessParameters* pcl) const;
  // Forgets the names found under another locale than pLocale (null: all),
  // or found to pcl.
  void __OublieParametresRetenus(const void* pLocale, const CDataAccessParameters* pcl);
  CHashTableBounce m_hashTableRef{7};              // CTable* to count (0 kept: ReleaseTableByContext)
  static constexpr unsigned int kREF_TABLES_GARDEES = 8;  // entries past which a count at zero goes
  mutable CSectionReentrante m_clSection;  // the critical section
  mutable std::recursive_mutex m_mutexTableRef;
  CQBClient* m_pclServeur = nullptr;
  unsigned int m_nIdContexte = 0;
  CHashFileName m_hashFileName{false};  // directory -> its substitute

  // ---- Declared tables and the location list (CTableManagerDeclarations.cpp,
  // CTableManagerLocalisations.cpp).
 public:
  // The language's external declaration: a third text that names a
  // connection other than the local engine's declares the table through it;
  // otherwise the third text is the data file's password (none when it named
  // a connection of the local engine). Answers the context's access.
  CDataAccess* xpclHDeclareExterne(const wchar_t* pszChemin, const wchar_t* pszNom, const wchar_t* pszTroisieme);
  // Declares the data file at that path under the logical name (72113 for a
  // name empty or beginning or ending with a blank or tab; 70113 or 70103
  // for a name already described) and opens its user access. A null
  // password is the name's parameters'. A declaration that fails forgets
  // the description it kept, so that it can be tried again.
  CDataAccess* xpclGetDataAccessFromExternalTableDesc(const wchar_t* pszChemin, const wchar_t* pszNom,
                                                      const wchar_t* pszPassword, signed char bCheckPassword,
                                                      signed char bInutilise, signed char* pbProtected,
                                                      u32 nOptions, int eCache);
  // The description the data file stores (one reference, the caller's).
  // With bCheckPassword a protected file must open with the password: its
  // 8-bit form when it fits Windows-1252, else its wide form, then the
  // older key of its lower-case form; else 70407 (the file). An old-format
  // data file gets message 1023 and detail 70411. With parameters the file
  // may be an element of the running project.
  CTableDesc* xpclGetExternalTableDesc(CDataAccessParameters* pclParametres, const wchar_t* pszChemin,
                                       const wchar_t* pszPassword, signed char bCheckPassword,
                                       signed char* pbProtected);
  // The name's parameters take the file's directory ("." for none) and base
  // name, the description its extension; the table keeps the analysis's
  // connection.
  void __xChangeRepNomForExternalTableDesc(const wchar_t* pszChemin, const wchar_t* pszNom, CTableDesc* pclDesc);
  // Declares a table from another analysis file (the new name, when given,
  // replaces its logical name and its items' source, and drops its
  // abbreviation): 70119 (name, path, "7") for a file of no readable or
  // importable version, 70132 (path, name) for one of an old generation.
  // Imported while the table's (or the default) connection is not the
  // local engine's, the table gets a connection of the local engine.
  void xImportTableDesc(const wchar_t* pszNom, const wchar_t* pszChemin, const wchar_t* pszPassword,
                        const wchar_t* pszNouveauNom, int eMode);
  // The imported description (one reference, the caller's); null for a
  // version this engine does not import.
  CTableDesc* __xpclImportTableDescFromVJD(const wchar_t* pszNom, const wchar_t* pszChemin, const wchar_t* pszPassword,
                                           const wchar_t* pszNouveauNom, signed char bChangeConnection, int eMode);
  // The table of an analysis that the running project holds as an element
  // (the machine asked for it); null when there is no machine or the
  // project has no such element.
  CTableDesc* __xpclImportTableDescFromProject(const wchar_t* pszNom, const wchar_t* pszChemin,
                                               const wchar_t* pszPassword);
  CTableDesc* __xpclImportTableDescFromVJD6(const wchar_t* pszNom, const wchar_t* pszChemin,
                                            const wchar_t* pszPassword);
  // A description with one reference for the caller: from that analysis
  // file, else the context's or its analysis's (70114 without one).
  CTableDesc* __xpclGetTableDescFromNameWithRef(const wchar_t* pszNom, const wchar_t* pszChemin,
                                                const wchar_t* pszPassword);

  // Declares the table of a data source through a new connection of those
  // parameters (73208 for the database server's provider).
  void xHDeclareExterneNA(const wchar_t* pszSource, const wchar_t* pszNom, const wchar_t* pszUtilisateur,
                          const wchar_t* pszPassword, const wchar_t* pszSourceCnx, const wchar_t* pszProvider,
                          int eAcces);
  // Declares the table of a native driver under the logical name: the
  // driver's description, the name as its logical (and, but for the XML
  // driver, physical) name and its items' source, no directory, the
  // connection. A server's table is not declared yet (72326).
  void _xHDeclareExterneNA(const wchar_t* pszSource, const wchar_t* pszNom, CNAQBConnectionDescription* pclConnexion);
  // The description of a table of a native driver (the driver's error when
  // it has none) or of a server (73234 when the server cannot describe
  // it), one reference for the caller.
  CTableDesc* xpclGetNewTableDescFromNativeAccess(const wchar_t* pszTable, CNAQBConnectionDescription* pclConnexion);
  CTableDesc* __xpclGetTableDescFromQBServer(CNAQBConnectionDescription* pclConnexion, const wchar_t* pszFichier);
  // The declaration of a table of a database server: the server declares
  // it for the context and sends its description.
  void __xHDeclareExterneServeur(const wchar_t* pszSource, const wchar_t* pszNom,
                                 CNAQBConnectionDescription* pclConnexion);

  // ---- The location list of the analysis's data files.
  // Records a local table's data file (not one of the project's library,
  // nor one of another analysis).
  void xAddREP(CTableQB* pclTable);
  // Records a table of a database server of this analysis.
  void xAddREP(const wchar_t* pszGUIDAnalyse, const wchar_t* pszGUIDTable, const wchar_t* pszLogique,
               const wchar_t* pszChemin, const wchar_t* pszServeur, const wchar_t* pszAdresse,
               const wchar_t* pszBase);
  // Records the path of the table the program names (its access opened).
  void xAddREP(const wchar_t* pszNom, const wchar_t* pszChemin);
  // Removes the entry last read through the handle.
  void xDelREP(void** pHandle);
  // Removes the entries whose files no longer exist.
  void xCleanREP();
  static void GetREPClose(void** pHandle);
  // The list files that apply, one a line (new[], the caller's).
  static wchar_t* pszGetRepList(const wchar_t* pszRepertoire, const wchar_t* pszCheminAnalyse,
                                const wchar_t* pszGUIDAnalyse);
  // Sets the management mode (0 stops every update and closes the list)
  // and, with a name, opens that list; answers the former mode.
  u32 xdwManageREP(u32 dwMode, const wchar_t* pszNom, const wchar_t* pszSecond);
  // The entries one by one (false at the end). With pnFlags each entry's
  // data file is checked against the analysis: one that fails without error
  // is skipped; one whose check raises ends the search (true), the error in
  // pclErreur and *pbErreur set.
  bool xbGetREPFirst(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                     wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur, u32* pnFlags, bool* pbErreur,
                     CXError* pclErreur);
  bool xbGetREPNext(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                    wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur, u32* pnFlags, bool* pbErreur,
                    CXError* pclErreur);
  CREP& clGetREP() { return m_clREP; }

 private:
  bool _xbHDeclareExterneNA(const wchar_t* pszChemin, const wchar_t* pszNom, const wchar_t** ppszConnexion);
  // The check of one listed data file against the analysis: false, nothing
  // raised, for a file to skip.
  bool __xbCheckREPEntry(const wchar_t* pszChemin, IInfoRepCS* piServeur, wchar_t* pszLogique, unsigned nLogique,
                         u32* pnFlags);
  bool __bCheckREPEntries(bool bLue, void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique,
                          unsigned nLogique, wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur,
                          u32* pnFlags, bool* pbErreur, CXError* pclErreur);

  CREP m_clREP;
  // Aliases, file locations and passwords of tables.
  const wchar_t* __pszGetPwdJnlAnalysis() const;
  // Whether the connection that applies to the table is a native driver's.
  bool __bNativeTable(const wchar_t* pszNom);
  // Whether the connection of the table is the XML driver's.
  bool __bXMLTable(const wchar_t* pszNom);

  // ---- Lists of tables and connections (CTableManagerListes.cpp) and the
  // server sessions of the context (CTableManagerSessions.cpp).
 public:
  // One entry of a list: its text (new[], owned by the list) and the
  // server connection behind it, borrowed (null: none). Lists are new[]
  // arrays their callers own, freed with FreeDescriptionArray.
  using _stTABLEDESCRIPTION = CAnalysis::_stTABLEDESCRIPTION;
  enum eOBJECTLIST : int { OBJECTLIST_TABLE = 0, OBJECTLIST_CONNEXION = 1 };
  // Option bits of the lists.
  static constexpr unsigned int kLISTE_PROGRAMME = 0x20;     // the program's tables and connections
  static constexpr unsigned int kLISTE_TRI = 0x40;           // sorted by text, case ignored
  static constexpr unsigned int kLISTE_DETAIL = 0x80;        // detailed lines
  static constexpr unsigned int kLISTE_CONNEXIONS_OUVERTES = 0x10000;  // every open connection
  static constexpr unsigned int kLISTE_REQUETES = 0x40000;   // the queries opened by name
  static constexpr unsigned int kLISTE_AUTRES_TABLES = 0x100000;  // groups: their further tables
  static constexpr unsigned int kLISTE_IDENTIFIANTS = 0x80000000u;  // servers: with identifiers

  // The entries of that kind: the analysis's (unless 0x10000, or 0x40000
  // without 0x20), then every open connection (0x10000) or the program's
  // objects (0x20), then the queries opened by name (0x40000). A failure
  // leaves *ppListe null and *pnNombre 0.
  void __xMakeObjectDescriptionArray(int eKind, CAnalysis* pclAnalyse, unsigned int nOptions, unsigned int* pnNombre,
                                     _stTABLEDESCRIPTION** ppListe, signed char bSansServeur,
                                     const wchar_t* pszSeparateur);
  // The tables of the current analysis and of the context (TAB between
  // fields); every entry's server filled unless bSansServeur.
  void xMakeTableDescriptionArray(unsigned int nOptions, unsigned int* pnNombre, _stTABLEDESCRIPTION** ppListe,
                                  signed char bSansServeur);
  // The tables of a group of the current analysis (70108 without one).
  void xMakeTableOfGroupDescriptionArray(CVJDInfoGroupe* pGroupe, unsigned int* pnNombre,
                                         _stTABLEDESCRIPTION** ppListe, unsigned int nOptions,
                                         signed char bSansServeur);
  // Append from entry nDebut on, *pnAjoutes the number appended; on failure
  // the list is left as it was (*pnAjoutes 0).
  void __xCompleteExternalObjectList(int eKind, unsigned int nOptions, _stTABLEDESCRIPTION** ppListe,
                                     unsigned int nDebut, unsigned int* pnAjoutes, signed char bSansServeur,
                                     const wchar_t* pszSeparateur);
  void __xCompleteQueryObjectList(unsigned int nOptions, _stTABLEDESCRIPTION** ppListe, unsigned int nDebut,
                                  unsigned int* pnAjoutes, signed char bSansServeur, const wchar_t* pszSeparateur);
  void __xCompleteOpenedConnectionList(unsigned int nOptions, _stTABLEDESCRIPTION** ppListe, unsigned int nDebut,
                                       unsigned int* pnAjoutes, const wchar_t* pszSeparateur);
  // Kind 0: the program's descriptions; kind 1: the connections the
  // program described; other kinds 0.
  unsigned int nGetNbExternalElement(int eKind);
  // One entry's text (new[]): the name, or with 0x80 name, abbreviation
  // (empty when none), name and physical name; a connection's name, or
  // its name, user, source, provider and extended information. Never a
  // password.
  static wchar_t* __xpszMakeTableStringDescription(const CTableDesc* pclDesc, const wchar_t* pszNom,
                                                   unsigned int nOptions, const wchar_t* pszSeparateur);
  static wchar_t* __xpszMakeConnectionStringDescription(const CNAQBConnectionDescription* pclDesc,
                                                        unsigned int nOptions, const wchar_t* pszSeparateur);
  static void FreeDescriptionArray(_stTABLEDESCRIPTION** ppListe, unsigned int nNombre);
  static void FreeDescriptionArray(wchar_t*** ppListe, unsigned int nNombre);
  // The texts joined by the separator (none after the last); nNombre >= 1.
  static wchar_t* __xpszMakeResultStringFromDescriptionList(_stTABLEDESCRIPTION** ppListe, unsigned int nNombre,
                                                            const wchar_t* pszSeparateur);
  static wchar_t* __xpszMakeResultStringFromDescriptionList(wchar_t*** ppListe, unsigned int nNombre);
  // The list of that kind as one text (null when empty; 0x40 sorts it).
  void __xMakeObjectDescriptionList(int eKind, CAnalysis* pclAnalyse, unsigned int nOptions, wchar_t** ppszSortie,
                                    const wchar_t* pszSeparateurLignes, const wchar_t* pszSeparateurChamps);
  static void __xToStringObjectDescriptionList(_stTABLEDESCRIPTION* pListe, unsigned int nNombre,
                                               unsigned int nOptions, wchar_t** ppszSortie,
                                               const wchar_t* pszSeparateur);
  static int __nCompareTableDescriptionIFromDescriptionList(const void* p1, const void* p2);
  static int __nCompareStringIFromDescriptionList(const void* p1, const void* p2);

  // The language's lists: new[] texts the caller owns, null when empty;
  // lines joined by CR LF, fields by TAB unless the caller gives others.
  void xHListeFichier(unsigned int nOptions, wchar_t** ppszSortie);
  void xHListeConnexion(wchar_t** ppszSortie, unsigned int nOptions, const wchar_t* pszSeparateurLignes,
                        const wchar_t* pszSeparateurChamps);
  void xHListeFichier(CVJDInfoGroupe* pGroupe, unsigned int nOptions, wchar_t** ppszSortie);
  // Whether the current analysis has a group of that name (read into
  // pGroupe).
  bool bIsFileGroupName(const wchar_t* pszNom, CVJDInfoGroupe* pGroupe);
  // The tables of a connection (tried first when no password is given) or
  // of an analysis file; neither: 70125 (with a password) or 70105.
  void xHListeFichier(const wchar_t* pszNom, const wchar_t* pszMotDePasse, unsigned int nOptions,
                      wchar_t** ppszSortie);
  bool __xbHListeFichier(wchar_t** ppszSortie, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                         unsigned int nOptions);
  bool __xbHListeFichierNACS(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions);
  // The tables of a database server (73234 when it lacks the function the
  // options need; an old server's TABs become CR LF).
  void xHListeFichierCS(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc, unsigned int nOptions);
  // The tables of a native database, through its driver.
  void xHListeFichierNA(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc, unsigned int nOptions);
  // The same for a connection given by its parameters (access -1: read
  // only), its description made for the call.
  void xHListeFichierNA(wchar_t** ppszSortie, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                        const wchar_t* pszSource, const wchar_t* pszProvider, int eAcces, unsigned int nOptions);

  // Server sessions. The remote objects to end on each server, per
  // connection (one reference on the connection per object).
  struct STTerminaison {
    CNAQBConnection* pclConnexion;
    std::vector<u32> tabIdentifiants;
  };
  using CTerminaisonsCS = std::vector<STTerminaison>;
  // Closes every access and forgets every set of parameters, the remote
  // objects' identifiers first gathered into the map.
  void __DeleteAllDataAccessParametersAndCloseAllDataAccess(CTerminaisonsCS* pclCarte);
  void __TerminateDataAccessQBClient(CTerminaisonsCS* pclCarte);
  // One request per server client ending the map's objects; never throws.
  void __TerminateCS(CTerminaisonsCS* pclCarte) noexcept;
  // The steps of a reconnection of the context's server sessions.
  void xPreReconnect(CReconnectInfo* pclInfo);
  void xReconnect(CReconnectInfo* pclInfo);
  // Sends the context's creation locale to every open server connection
  // whose server takes it; never throws.
  void UpdateCreateLocale() noexcept;

 public:
  // The context's steps in a reconnection (the record runs them).
  IReconnectContexte* piGetReconnexion() { return &m_clReconnexion; }

 private:
  class CReconnexion final : public IReconnectContexte {
   public:
    explicit CReconnexion(CTableManager* pcl) : m_pcl(pcl) {}
    void vxPreReconnect(CReconnectInfo* pclInfo) override { m_pcl->xPreReconnect(pclInfo); }
    void vxReconnect(CReconnectInfo* pclInfo) override { m_pcl->xReconnect(pclInfo); }

   private:
    CTableManager* m_pcl;
  };
  CReconnexion m_clReconnexion{this};

  // ---- Connections of the context (CTableManagerConnexions.cpp) and the
  // connection descriptions of its tables (CTableManagerConnexionsTables.cpp).
 public:
  // The registry maps a connection name (compared logically) to its
  // connection, one reference held per entry. Operations that give a
  // connection give no reference of their own.
  // Counts every connection, the program's too (nGetNbOpenedConnection).
  static constexpr unsigned int kCNX_TOUTES = 0x10000;
  // The registered connection of a description, made and registered when
  // missing, opened with bOpen (an open one no longer valid is closed and
  // opened again unless bNoCheck); null for null.
  CNAQBConnection* xpclGetConnection(CNAQBConnectionDescription* pclDesc, signed char bOpen, signed char bNoCheck);
  CNAQBConnection* xOpenConnection(CNAQBConnectionDescription* pclDesc, signed char bNoCheck) {
    return xpclGetConnection(pclDesc, 1, bNoCheck);
  }
  // The connection of that name, registered or of the analysis, opened;
  // 72901 for a name neither knows.
  CNAQBConnection* xOpenConnection(const wchar_t* pszNom, signed char bNoCheck);
  // A new auto-destruct connection under a new name (72902 when the name is
  // registered), opened, and registered only when it opened.
  CNAQBConnection* xOpenConnection(const wchar_t* pszNom, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                   const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider,
                                   int eAcces, const wchar_t* pszInfoEtendue, long lOptionsCurseur);
  CNAQBConnection* xOpenAutoDestructConnection(CNAQBConnectionDescription* pclDesc);
  // Registers a connection described by the program, not opened (one of
  // that name is replaced).
  void xDescribeConnection(const wchar_t* pszNom, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                           const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszProvider, int eAcces,
                           const wchar_t* pszInfoEtendue, long lOptionsCurseur);
  // Registers a connection for the description, not opened; one registered
  // under its name is closed and replaced with bReplace, else kept.
  void xKeepConnection(CNAQBConnectionDescription* pclDesc, signed char bReplace, signed char bDescribed);
  // The client/server connection of that name, opened (72901 unknown,
  // 73225 not of a server).
  CNAQBConnection* xpclGetConnectionCS(const wchar_t* pszNom);
  // The client/server connection of a table (empty: of the last used
  // access, 72117 without one), opened with bOpen; null when it has none.
  CNAQBConnection* xpclGetQBServer(const wchar_t* pszNom, bool bOpen);
  // Every set of parameters naming a connection of that name takes the
  // description.
  void xReplaceDataAccessParametersDescription(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc);
  // Closes the connection of that name: an auto-destruct one leaves the
  // registry, another stays, closed. Unknown: nothing.
  void xCloseConnection(const wchar_t* pszNom);
  // Closes and forgets the connection of the description (accesses kept).
  void xCloseConnection(CNAQBConnectionDescription* pclDesc);
  // Forgets the connection of the description without closing it.
  void _xReleaseConnection(CNAQBConnectionDescription* pclDesc);
  // Closes the accesses and SQL queries on the connection, then the
  // connection; with bRemove it leaves the registry; with
  // bDetachParameters the closed accesses' parameters lose it.
  void __xCloseConnection(CNAQBConnection* pclCnx, bool bRemove, bool bDetachParameters);
  void __xCloseConnectedDataAccess(CNAQBConnectionDescription* pclDesc, bool bUnused, bool bDetachParameters);
  // Closes every server connection whose client is linked to that peer.
  void xCloseConnectionCSFromIP(const wchar_t* pszPair);
  // Closes and forgets every connection the SQL functions do not own;
  // errors swallowed.
  void __CloseAllConnections();
  // The next registered connection from a cursor at 0; null at the end.
  // REQUIRES: enumerated to its end, else the registry never shrinks again;
  // a thread other than the context's holds the critical section around
  // the whole walk (no reference is given: a connection may go between
  // steps otherwise).
  CNAQBConnection* pclEnumConnection(unsigned int* pnCurseur);
  // The open connections: of the analysis only, all with kCNX_TOUTES.
  int nGetNbOpenedConnection(unsigned int nOptions);
  // False when another registered server connection shares its client.
  bool bIsLastConnectionCSOnContext(const CNAQBConnection* pclCnx);
  // The registered connections, in the registry's order; no reference is
  // given (the context's operation holds them).
  std::vector<CNAQBConnection*> tabGetConnexions();
  // True when another server connection on its client is in a transaction.
  bool bIsServerInTransaction(const CNAQBConnection* pclCnx);
  // The diagnostic of a registered connection (72814 when not open);
  // unknown: nothing.
  void xConnexionDiagnostic(std::wstring* psSortie, const wchar_t* pszNom, const wchar_t* pszOptions,
                            unsigned int nOptions);
  // What opens server links (not owned; null: no server can be reached).
  CConnecteurServeur* pclGetConnecteurServeur() const { return m_pclConnecteurServeur; }
  void SetConnecteurServeur(CConnecteurServeur* pcl) {
    m_pclConnecteurServeur = pcl;
    m_clREP.SetConnecteurServeur(pcl);
  }

  // The description of the registered connection of that name, else a new
  // one of the analysis's (named for this context); none: 72901 with
  // bMustExist, else null. No reference given.
  CNAQBConnectionDescription* xpclGetNewConnexionDescription(const wchar_t* pszNom, signed char bMustExist);
  // The same without must-exist; 73225 when it is not a server's.
  CNAQBConnectionDescription* xpclGetConnectionDescriptionCSIfExist(const wchar_t* pszNom);
  // A new description (count 0) from parameters; the second form joins the
  // extended-information texts with ";".
  static CNAQBConnectionDescription* __xpclNewNAConnectionDesc(const wchar_t* pszUtilisateur,
                                                               const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                                               const wchar_t* pszBase, const wchar_t* pszProvider,
                                                               int eAcces, const wchar_t* pszInfoEtendue,
                                                               long lOptionsCurseur);
  static CNAQBConnectionDescription* __xpclNewNAConnectionDesc(const wchar_t* pszUtilisateur,
                                                               const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                                               const wchar_t* pszBase, const wchar_t* pszProvider,
                                                               int eAcces, const wchar_t* const* tabInfos,
                                                               int nInfos, long lOptionsCurseur);
  // The description of the registered connection of its name, else itself.
  CNAQBConnectionDescription* __xpclGetHDecritConnectionDesc(CNAQBConnectionDescription* pclDesc);
  // The connection the program chose for a table, or null; no reference.
  CNAQBConnectionDescription* pclGetHChangeConnectionDesc(const wchar_t* pszNom);
  // The description that applies to a table in this context, one
  // reference for the caller, or null.
  CNAQBConnectionDescription* __xpclGetCorrespondingConnection(const wchar_t* pszNom, const CTableDesc* pclDesc);
  // The same, the program's choice for the name (pclGetHChangeConnectionDesc)
  // already asked under the section held: pclChoisie.
  CNAQBConnectionDescription* __xpclGetCorrespondingConnection(const wchar_t* pszNom, const CTableDesc* pclDesc,
                                                               CNAQBConnectionDescription* pclChoisie);
  CNAQBConnectionDescription* xpclGetNAQBConnectionDescription(CDataAccess* pclAcces);
  CNAQBConnectionDescription* xpclGetNAQBConnectionDescription(const wchar_t* pszNom);
  CNAQBConnectionDescription* __xpclGetConnectionDescriptionFromViewAndDefinition(const wchar_t* pszNom);
  // Whether the description that applies to the name is a server's; false
  // on any error.
  bool bIsClientServeur(const wchar_t* pszNom);
  // A clone of the description with those options, one reference taken.
  static CTableDesc* xpclGetDataSourceDescriptionCopy(const CTableDesc* pclDesc, unsigned int nOptions);
  // Changes the connection of a table or of "*" to a named one (empty: the
  // analysis's again).
  void xHChangeConnexion(const wchar_t* pszTable, const wchar_t* pszConnexion);
  void _xHChangeConnexion(const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc);
  void _xChangeConnectionAll(CNAQBConnectionDescription* pclDesc);
  // Changes some parameters of a table's connection (a private modified
  // clone, or a new description).
  void _xHModifieConnexion(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                           const wchar_t* pszSource, const wchar_t* pszProvider, int eAcces,
                           const wchar_t* const* tabInfos, int nInfos);
  // Modifies a description in place: only what is given and differs; it
  // then names no connection.
  void _xHModifieConnexion(const wchar_t* pszTable, const CTableDesc* pclTable, CNAQBConnectionDescription* pclDesc,
                           const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                           const wchar_t* pszProvider, int eAcces, const wchar_t* pszInfoEtendue);
  void xHConnecteNA(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                    const wchar_t* pszSource, const wchar_t* pszProvider, int eAcces, const wchar_t* const* tabInfos,
                    int nInfos);
  // The data type a table's connection gives it (1 local, 18 a server's,
  // 13 native) and the description to open it with (one reference for the
  // caller, or unchanged when none applies).
  // pclTrouvee: when given, the connection the caller found for that name
  // and description (__xpclGetCorrespondingConnection, empty when none),
  // whose reference is taken over (the holder emptied) if the kind asks
  // for it, instead of asking again.
  void __xModifyTableType(int* peDataType, CNAQBConnectionDescription** ppclDesc, const wchar_t* pszNom,
                          const CTableDesc* pclDesc, const wchar_t* pszPassword, int eAcces,
                          CXUnknown<CNAQBConnectionDescription>* pclTrouvee = nullptr);
  // The option byte a native driver's table list (INADriver operation 14)
  // takes for the engine's list options: bit 0 for no option or 0x200,
  // bits 1 to 3 for 0x400, 0x800, 0x1000, 4 for 0x40, 5 for 0x80, 6 for
  // 0x2000.
  static u8 s_byNativeListOptions(unsigned int nOptions);
  // The text of a value a native driver gave: its wide characters up to
  // the first 0 for a text (whole characters only), empty for a null value
  // or another type.
  static std::wstring s_sNativeText(const STNAValeur& stValeur);

 private:
  CNAQBConnection* __pclFindConnection(const wchar_t* pszNom) const;
  // The registered connections, in registry order.
  std::vector<CNAQBConnection*> __tabConnections();
  void __xRegisterConnection(CNAQBConnection* pclCnx);
  bool __bUnregisterConnection(const wchar_t* pszNom, CNAQBConnection** ppclCnx);
  // Every connection closed and given back, the SQL functions' too.
  void __DestroyConnections();
  CTemplateHashTableNomLogique<const wchar_t*, CNAQBConnection*> m_hashConnection{7};  // keys: pszGetCle
  CConnecteurServeur* m_pclConnecteurServeur = nullptr;
 public:
  // ---- What a name designates (CTableManagerTypeObjet.cpp): -1 nothing,
  // kOBJET_TABLE or kOBJET_REQUETE as bTableNameExists, kOBJET_RUBRIQUE
  // for "table.item" when the table holds the item, kOBJET_LIAISON for a
  // link, kOBJET_CONNEXION for a connection of the context or of the
  // analysis. Never throws.
  static constexpr int kOBJET_INCONNU = -1;
  static constexpr int kOBJET_RUBRIQUE = 1;
  static constexpr int kOBJET_LIAISON = 2;
  static constexpr int kOBJET_CONNEXION = 7;
  int eGetObjectType(const wchar_t* pszNom) const;
  // A link of the link cache, or of the analysis unless it only says which
  // table is above the other. Never throws.
  bool bLinkNameExists(const wchar_t* pszNom) const;
  // A connection registered in the context or described in the analysis
  // (names compared without case or accents). Never throws.
  bool bConnectionExists(const wchar_t* pszNom) const;

  // ---- Links of the context (CTableManagerLiens.cpp) and the switches of
  // their integrity checks (CTableManagerIntegrite.cpp).
  // A link whose constraint word is exactly kCONTRAINTE_HIERARCHIQUE only
  // says which table is above the other: it is not listed, not found by
  // name nor by its items. Option kLIAISON_REGLES adds the modification
  // and deletion rules (2020 to 2023) to each line of a list.
  static constexpr u32 kCONTRAINTE_HIERARCHIQUE = 0x40;
  static constexpr unsigned int kLIAISON_REGLES = 0x80;
  // The link of that name, from the link cache or the analysis; 71219 for
  // an unknown or hierarchic one (or without analysis).
  void __xGetLink(const wchar_t* pszNom, CXUnknown<CLink>& clLien);
  // The analysis link between item 1 of table 1 and item 2 of table 2, in
  // either direction; the holder stays empty when there is none.
  void xGetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2,
                const wchar_t* pszRubrique2, CXUnknown<CLink>& clLien);
  // The next hierarchic link of a table from *pnPosition on (moved past
  // what was read); the holder stays empty at the end.
  void xEnumHierarchicLink(int* pnPosition, const wchar_t* pszTable, CXUnknown<CLink>& clLien);
  // The links as text: of a connection (pszSource without password), of
  // another analysis file, or of the current analysis (empty source); a
  // table name other than "" or "*" keeps the links of that table.
  void xHListeLiaison(wchar_t** ppszSortie, const wchar_t* pszTable, const wchar_t* pszSource,
                      const wchar_t* pszMotDePasse, unsigned int nOptions);
  void __xMakeLinkDescriptionList(wchar_t** ppszSortie, CAnalysis* pclAnalyse, const wchar_t* pszTable,
                                  unsigned int nOptions);
  static void __xAddLinkDescription(CTString* pclTexte, const CVJDInfoLiaison* pclLiaison, const wchar_t* pszTable,
                                    unsigned int nOptions);
  // "min,N" for a maximum of -1, else "min,max" (cut to the buffer).
  static void __BuildCardinalityString(wchar_t* pszBuffer, unsigned int nTaille, int nMinimum, int nMaximum);
  bool __xbHListeLiaisonNACS(wchar_t** ppszSortie, const wchar_t* pszTable, const wchar_t* pszConnexion,
                             unsigned int nOptions);
  void xHListeLiaisonCS(wchar_t** ppszSortie, const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc,
                        unsigned int nOptions);
  void xHListeLiaisonNA(wchar_t** ppszSortie, const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc,
                        unsigned int nOptions);
  // Adds a link the program described, after its checks (71201, 71217,
  // 71213, 71211, 71204, 71222, 71210, 71205) and its description on the
  // server of its tables (70911, 70912): nothing is added on failure.
  void xHDecritLiaison(CLink* pclLien);
  bool __bxHDecritLiaisonCS(CLink* pclLien);
  // Whether a link concerns a server: false when neither side is on one;
  // true when both are on the same; 70911 on two servers, 70912 for one side.
  bool __xbCheckLinkCS(const wchar_t* pszNom, CNAQBConnectionDescription* pclPrimaire,
                       CNAQBConnectionDescription* pclEtranger);
  // Switches the integrity checks of a link, of one side (pszTable), or of
  // every link (pszLien null or "*"); the previous state: true when one of
  // the checks touched was on. All links with one named table: nothing
  // changes, true.
  bool xbSetIntegrityCheck(const wchar_t* pszLien, const wchar_t* pszTable, CStatusTable::eSTATUS eStatus,
                           signed char bOn);
  bool __xbSetIntegrityCheckToLink(const wchar_t* pszLien, CStatusTable::eSTATUS eStatus, signed char bOn);
  bool __xbSetIntegrityCheck(const wchar_t* pszLien, const wchar_t* pszTable, CStatusTable::eSTATUS eStatus,
                             signed char bOn);
  bool __xbSetIntegrityCheckToAll(CStatusTable::eSTATUS eStatus, signed char bOn);
  void __xSetIntegrityCheckCS(const wchar_t* pszLien, const wchar_t* pszTable, CStatusTable::eSTATUS eStatus,
                              signed char bOn);
  // Links on a database server: added, removed, their checks switched by
  // description. The two connections must be server connections naming a
  // database (73225, 73209) of one server client (70911); a description
  // needs its tables and items (71218, 71216, 71214, 71212). Tables known
  // in the context go by their physical names on the server.
  void __xInitCnx4HAjouteHSupprimeLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                          const IQBLinkDescription* piLien, CNAQBConnection** ppclPremiere,
                                          CNAQBConnection** ppclSeconde);
  void xHAjouteLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2, IQBLinkDescription* piLien);
  void xHAjouteLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2, const wchar_t* pszLien);
  void xHSupprimeLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2, IQBLinkDescription* piLien);
  void xHSupprimeLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2, const wchar_t* pszLien);
  // True when the server accepted; 73234 without its function 57.
  bool xbSetIntegrityCheckCS(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2, IQBLinkDescription* piLien,
                             CStatusTable::eSTATUS eStatus, signed char bOn);

  // ---- Other lists and table-level settings (CTableManagerAutresListes.cpp).
  // The analysis files of a directory and its subdirectories (those this
  // engine reads, newer than version 6), joined by the separator (CR LF
  // when none); "*" or "*:\\" lists nothing here. Always a text.
  void xHListeAnalyse(wchar_t** ppszSortie, const wchar_t* pszRepertoire, const wchar_t* pszSeparateur) const;
  static bool __xbListAnalysis(CTString* pclTexte, const wchar_t* pszRepertoire, const wchar_t* pszSeparateur);
  static void __xListAnalysisOnAllDrives(CTString* pclTexte, const wchar_t* pszSeparateur);
  // The groups of an analysis file (the current analysis without one), one
  // name a line.
  void xHListePersoDossier(CTString* pclSortie, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse);
  // The providers this engine offers: the server's, "name TAB provider".
  void xHListeProvider(wchar_t** ppszSortie) const;
  static bool __bAddProviderName(CTString* pclTexte, int nLibrairie, const wchar_t* pszFichier, unsigned int nMessage,
                                 signed char bFormat, const wchar_t* pszProvider, signed char* pbAjoute);
  // The column types of a database: the engine's own for providers 1 and
  // 12, else its driver's.
  void xSQLFormatColonne(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc, unsigned int nOptions);
  void xSQLFormatColonne(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions);
  // Whether the table exists and holds the item. Never throws.
  bool bItemNameExists(const wchar_t* pszTable, const wchar_t* pszRubrique);
  // The structure check mode (status 17) of a table, or of every table for
  // null or "*"; the former value. A change is told to the server.
  int xeHVerifieStructure(const wchar_t* pszTable, int eMode);
  // The physical name a table's data files take.
  void xHChangeNom(const wchar_t* pszTable, const wchar_t* pszPhysique);
  // The entries of a location list: the context's (source empty or ".";
  // 70108 without analysis), a ".rep" file's, or an analysis file's; null
  // when that list cannot be opened.
  void xHListeREP(wchar_t** ppszSortie, const wchar_t* pszSource, const wchar_t* pszFiltre1, const wchar_t* pszFiltre2,
                  unsigned int nOptions);
  // Switches the XML driver's automatic filter between two tables: the
  // first name decides the connection when it is one (not empty nor "*"),
  // else the second; 72341 without a name or for a connection other than
  // the XML driver's. A driver older than version 11 does nothing.
  void xHFiltreAuto(signed char bOn, const wchar_t* pszPremier, const wchar_t* pszSecond);

  // ---- The servers' copies of the aliases and the XML driver's aliases
  // (CTableManagerAliasServeurs.cpp).
  // Tells every server one of the aliases reaches to cancel all the
  // context's aliases (each server once); a server's error is raised.
  void CancelAllAliasCS();
  // The XML driver's share of creating (tabAlias not null) or cancelling
  // aliases: nothing unless pclDesc is the XML driver's; the driver's
  // refusal is raised (with bIgnoreRefus, ignored).
  void __xAliasXML(CNAQBConnectionDescription* pclDesc, const std::vector<std::wstring>& tabNoms,
                   const std::vector<CTableDesc*>& tabDescs, const std::vector<std::wstring>* ptabAlias,
                   bool bIgnoreRefus = false);
  void __xAnnuleAliasXML(CNAQBConnectionDescription* pclDesc, const std::vector<std::wstring>& tabNoms,
                         const std::vector<CTableDesc*>& tabDescs) {
    __xAliasXML(pclDesc, tabNoms, tabDescs, nullptr);
  }
  // The server's copy of an alias is cancelled when the alias reaches a
  // server (its error raised, with the connection's source).
  void __xAnnuleAliasServeur(const wchar_t* pszAlias);
  // ---- Queries of the context: their parameters (CTableManagerParametres.cpp),
  // the snapshots the manager makes (CTableManagerSnapshots.cpp), the user
  // queries and their runs (CTableManagerRequetes.cpp) and the background
  // preload of one query (CPrechargementRequete.cpp).
 public:
  // What eGetObjectType answers for an opened snapshot.
  static constexpr int kOBJET_INSTANTANE = 9;
  // The parameter records, one per query name (case and accents ignored),
  // one reference held by the registry; every lookup gives no reference.
  bool bQueryParametersExists(const wchar_t* pszRequete) const;
  bool bQueryParametersExists(const wchar_t* pszRequete, const wchar_t* pszParametre) const;
  bool bQueryExecuted(const wchar_t* pszRequete) const;
  bool bQueryPrepared(const wchar_t* pszRequete) const;
  void SetQueryExecuted(const wchar_t* pszRequete, bool b);
  void SetQueryPrepared(const wchar_t* pszRequete, bool b);
  void SetAllParamToUnknown(const wchar_t* pszRequete);
  void DeleteOldParam(const wchar_t* pszRequete);
  void ReinitQueryParametersValue(const wchar_t* pszRequete);
  bool bQueryInParametersHaveChanged(const wchar_t* pszRequete, bool bDefaut) const;
  // 71703 (parameter, query) for the first parameter still without value.
  void xErrorIfUnknownParam(const wchar_t* pszRequete, CQueryParametersValue* pclParametres = nullptr) const;
  // The value of a parameter copied out (bMarqueConnu: marked known first);
  // none: an empty null value, and 71703 with bErreur.
  void xGetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny* pclSortie,
                               bool bErreur, bool bMarqueConnu);
  // The record of a query; made and registered when missing with bCreation.
  CQueryParametersValue* xpclGetQueryParameterValue(const wchar_t* pszRequete, bool bCreation);
  // Stores a value: 71712 for a name without record that is a table or a
  // snapshot, 71703 for a parameter a prepared query does not have.
  void xSetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, const CAny* pclValeur);
  u32 dwGetNativeQueryId(const wchar_t* pszRequete) const;
  CNAQBConnectionDescription* pclGetNativeQueryConnection(const wchar_t* pszRequete) const;
  // Forgets the record (a native query's driver cleanup failures ignored).
  void DeleteQueryParametersValue(const wchar_t* pszRequete);
  void __DeleteAllQueryParametersValue();
  // A record out of the registry let go: the statement a native driver
  // prepared for the query freed first, then the registry's reference.
  void __LibereParametresRequete(const wchar_t* pszRequete, CQueryParametersValue* pclParametres);
  // The values a compiled query runs with (new[], the caller's delete[]):
  // the given ones when pValeursDonnees and *pnNombre, else the stored
  // ones of each parameter the compiled buffer names. A value of a type
  // the SQL library does not take becomes ANSI text (type 19).
  void __xGetQueryParam(const wchar_t* pszRequete, CAny** ppValeurs, CSimpleBuffer* pclCompile, int* pnNombre,
                        const CAny* pValeursDonnees);
  // The names of the parameters of a compiled query, read by the SQL
  // library's saved-query object (its error goes on).
  void __xReadCompiledParameterNames(const wchar_t* pszRequete, CSimpleBuffer* pclCompile,
                                     std::vector<std::wstring>* ptabNoms);

  // ---- Snapshots.
  // View modes of the language's view creation from two sources.
  static constexpr int kVUE_SIMPLE = 0;
  static constexpr int kVUE_FUSION_VERIFIEE_1 = 128;
  static constexpr int kVUE_FUSION_VERIFIEE_2 = 256;
  static constexpr int kVUE_FUSION_1 = 512;
  static constexpr int kVUE_FUSION_2 = 1024;
  static constexpr int kVUE_JOINTURE = 2048;
  // The next free number for a view made without a name.
  int nGetNewSnapshotId();
  // A view of one access, a fusion, a join: one reference for the caller.
  CDataAccess* xpclGetNewSnapShot(const wchar_t* pszNom, CDataAccess* pclSource, const wchar_t* pszRubriques,
                                  int eMode);
  CDataAccess* xpclGetNewSnapShotFusion(const wchar_t* pszNom, CDataAccess* pclPremier, CDataAccess* pclSecond,
                                        int eMode);
  CDataAccess* xpclGetNewSnapShotJoin(const wchar_t* pszNom, CDataAccess* pclPremier, CDataAccess* pclSecond,
                                      const wchar_t* pszRubrique1, const wchar_t* pszRubrique2);
  // The language's view, registered among the opened accesses, which hold
  // it until CloseDataAccess (null for a mode it does not know); 70120 for
  // a checked fusion of differing tables.
  CDataAccess* xpclGetNewSnapShotAndKeepIt(const wchar_t* pszNom, CDataAccess* pclPremier, CDataAccess* pclSecond,
                                           int eModeVue, const wchar_t* pszRubriques, const wchar_t* pszRubrique1,
                                           const wchar_t* pszRubrique2);
  // The client view of a view the connection's server built on its table
  // from the creation reply, registered as above.
  CDataAccess* xpclGetNewSnapShotClientServeurAndKeepIt(CNAQBConnection* pclCnx, const wchar_t* pszVue,
                                                        const wchar_t* pszSource, const wchar_t* pszRubriques,
                                                        const CVJBuffer& clReponse);
  // The client view of a query's result that the connection's server made
  // a view of (its description from the reply), with one table-manager
  // reference for the caller.
  CDataAccess* xpclGetNewSnapShotQueryClientServeur(CNAQBConnection* pclCnx, const wchar_t* pszNom,
                                                    const CVJBuffer& clReponse);
  // That view with the query's further connections, created and run
  // (options from the query's mode, the creation parameter given); closed
  // when any step fails.
  CDataAccess* __xpclVueRequeteServeur(CNAQBConnection* pclCnx, const wchar_t* pszNom, int nMode,
                                       const CVJBuffer& clReponse, const std::vector<CNAQBConnection*>* ptabConnexions,
                                       u32 nParametre);
  // A materialised query result over the source (kind 6).
  CDataAccess* xpclCreateSnapShotQuery(const wchar_t* pszNom, CDataAccess* pclSource, IEnumInfoRubrique* piColonnes,
                                       int eMode);
  // A new access on the data of an existing snapshot.
  CDataAccess* __xpclGetNewSnapShot(CDataAccess* pclInstantane, signed char bNouvelleSource);
  // The memory table of a view (the road's reference) and a new view on it
  // (one table-manager reference for the caller).
  CTable* __xpclSnapShotMemoryTable(const wchar_t* pszNom, CTableDesc* pclDesc, CDataAccessParameters* pclParametres);
  template <class T, class F>
  T* __xpclNewSnapShotOn(const wchar_t* pszNom, CTableDesc* pclDesc, F&& fnCree);
  // The description of a materialised query result (one reference for the
  // caller): each kept column an item, every non-memo item a key.
  CTableDesc* __xpclSnapShotQuery_MakeTableDesc(u32 nDebutEnregistrement, const wchar_t* pszNom,
                                                IEnumInfoRubrique* piColonnes, CDataAccess* pclSource);
  // A free name for the description's files in the temporary directory.
  void __xSnapShot_SetPhysicalName(CTableDesc* pclDesc);

 private:
  CHashTableBounce m_hashQueryParameters{7};
  u32 m_nLastSnapshotId = 0;
  CQueryParametersValue* __pclFindQueryParameters(const wchar_t* pszRequete) const;

 public:
  // ---- User queries. Mode bits read here; the others go on unchanged.
  static constexpr int kREQ_TEXTE_NATIF = 0x00000004;       // the text goes to a native database as written
  static constexpr int kREQ_NOUVELLE = 0x20000000;          // run anew, not merely re-executed
  static constexpr int kREQ_PREPARATION = 0x40000000;       // prepare only (native connections)
  static constexpr int kREQ_PRECHARGEMENT = 0x08000008;     // the background preload
  static constexpr int kREQ_NOUVEL_ACCES = 0x20000008;      // a run for another access on an open query
  // The compiled query of the project under that name: its access (one
  // reference for the caller), registered unless the query was prepared.
  // With bReexecute false, an access of another kind opened under the name
  // comes back with one more reference and nothing runs.
  CDataAccess* xpclInitUserQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                 CSimpleBuffer* pclCompile, signed char bReexecute, int nNbParam,
                                 const CAny* pValeurs, const IQueryExecution* piExecution,
                                 ILocalisation* piLocalisation);
  // SQL text (an empty one re-runs a prepared or executed query).
  CDataAccess* xpclInitUserQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                 const wchar_t* pszTexte, CQueryParametersValue* pclParametres);
  // A simple SQL view of the analysis run as a query and registered: on a
  // connection that is not the local engine's as "SELECT * FROM <view>",
  // else its own SQL code; null without analysis or view.
  CDataAccess* xpclInitUserQueryView(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                     ILocalisation* piLocalisation);
  // The caller's reference on what the three above handed back, once the
  // call is done with it: released, unless the access is the one open
  // under its name; that one stays open (the last holder's release would
  // close it), its reference kept for the registry, which gives it back
  // when it closes the access (CloseDataAccess), ending it. A registry
  // keeps one reference an access: a second (a query found open again)
  // is released. Null: nothing.
  void RendOuGardeReferenceRequete(CDataAccess* pcl);
  // The same, not registered: where the connection's provider says the
  // query runs (a server, a native driver, else the SQL library). Prepare
  // only on a connection that is not native: 71702 before anything runs.
  CDataAccess* xpclInitNewQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                CSimpleBuffer* pclCompile, int nNbParam, CAny* pValeurs,
                                const IQueryExecution* piExecution);
  CDataAccess* xpclInitNewQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                const wchar_t* pszTexte, CQueryParametersValue* pclParametres);
  CDataAccess* xpclInitNewQuery(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc, int nMode,
                                const wchar_t* pszTexte, CQueryParametersValue* pclParametres);
  // A new access on an open query: a snapshot copied, another query run
  // again from its SQL code.
  CDataAccess* __xpclGetNewQuery(CDataAccess* pclRequete, signed char bNouvelleSource, signed char bInutilise);
  // The opened access of that name after the name check; no reference.
  CDataAccess* xpclQuery_GetDataAccess(const wchar_t* pszNom);
  // The SQL library's analysis of a text for a query editor.
  ITTableau<ICommandeSql*>* xpiGetAnalyseQueryEdition(const wchar_t* pszTexte, int nMode);

  // ---- The background preload of one query (at most one at a time).
  // Initialises the query in the preload mode and starts reading it on a
  // thread of its own, stopping any preload that runs.
  void xPreloadQuery(const wchar_t* pszNom, CSimpleBuffer* pclCompile, int nNbParam, const CAny* pValeurs);
  // SQL text, run under the name "SQL".
  void xPreloadSQLQuery(const wchar_t* pszTexte);
  void __xPreloadQuery(CDataAccess* pclAcces);
  // Stops the preload and waits for its thread's end; bLibere frees its
  // record and the preload mutex.
  void __TerminateQueryBrowseThread(bool bLibere);
  // Whether a preload record exists (a test's view).
  bool bPreloadRunning() const;

 private:
  // What the SQL library borrowed for one call runs with: the critical
  // section left entirely and the query-initialisation mutex held (the
  // section taken back at its depth however the call ends).
  class CHorsSection;
  // Throws the SQL library's error left in m_clErreurSQL, unless it left
  // none (level 1: no result set).
  void __xThrowErreurSQL(const wchar_t* pszPoint) const;
  mutable _CXErrorModule7 m_clErreurSQL;
  // The preload.
  struct _stQUERYBROWSETHREAD;
  static void* QueryBrowseThreadRoutine(void* p);
  _stQUERYBROWSETHREAD* m_pstQueryBrowseThread = nullptr;
  bool m_bPreloadReady = false;
  std::recursive_mutex m_mutexPreload;
  u64 m_hPreloadThread = 0;

  // ---- Server triggers, views and stored elements
  // (CTableManagerElementsServeur.cpp), server backups and scheduled tasks
  // (CTableManagerSauvegardes.cpp). Connections as for the administration
  // below; a capability the server lacks is 73234 naming the connection's
  // database, before anything is sent; a refusal raises the server's error.
 public:
  // A trigger of the analysis (70108 without one) described to the server
  // of its tables, or to the named connection.
  void xHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger);
  // A trigger described by the program: type 1 or 2 (72605 otherwise),
  // tables and functions ("*": every function a trigger wraps) as lists.
  void xHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger, const wchar_t* pszProcedure,
                              int nType, const wchar_t* pszTables, const wchar_t* pszFonctions);
  // That trigger of the analysis, or every one for "*" or an empty name.
  void xHCreateTriggerServeur(const wchar_t* pszTrigger);
  void xHListeTriggerServeur(wchar_t** ppszResultat, const wchar_t* pszConnexion, const wchar_t* pszTables);
  // With a third name: connection, trigger, tables. Without: a connection
  // description of the first name (a server's, 73225 otherwise) with the
  // trigger and tables after it; else trigger and tables.
  void xHDetruitTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  void xHActiveTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, bool bActif);
  // The server's verdict on each trigger (view) of the analysis: a new[]
  // array of *pnNombre entries, null when empty.
  struct stTRIGGER_CHECK {
    std::wstring sNom;
    u32 nValeur = 0;
  };
  struct stVIEW_CHECK {
    std::wstring sNom;
    u32 nValeur = 0;
    u8 byFlag = 0;
  };
  void xHCheckTrigger(const wchar_t* pszConnexion, u32* pnNombre, stTRIGGER_CHECK** ppTab);
  void xHCheckView(const wchar_t* pszConnexion, u32* pnNombre, stVIEW_CHECK** ppTab);
  void xHCreateViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool bOption1, bool bOption2);
  void xHDropViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, u8 by1, u8 by2, u8 by3);
  // The view's SQL text (new[], null when empty) and its flag.
  void xHInfoViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, wchar_t** ppszSQL, u8* pbyFlag);
  // Stored elements: kind 5 a query, any other a collection of procedures.
  void xUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszElement, u32 nKind, u32 nOption);
  void xUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszElement, u32 nKind,
                      u64 qwIdentifiant, const wchar_t* pszGUID, u32 nVersion);
  void xDeleteElement(const wchar_t* pszConnexion, const wchar_t* pszElement, u32 nKind);
  // The identifier a stored element the analysis lacks is deleted by.
  static constexpr u64 kELEMENT_INCONNU = 0x00FFFFFFFFFFFFFFull;

  // Backups; a progress procedure's gauge is registered while the request
  // runs (its id sent, 0 for none).
  u32 xHSauvegarde(const wchar_t* pszConnexion, const CBackupDesc& st);
  void xHInfoSauvegarde(wchar_t** ppszResultat, const wchar_t* pszConnexion, u32 nSauvegarde);
  void xHAnnuleSauvegarde(const wchar_t* pszConnexion, u32 nSauvegarde);
  void xHSupprimeSauvegarde(const wchar_t* pszConnexion, u32 nSauvegarde);
  // The caller's gauge (or none) ends at its maximum whatever happens.
  void xHRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszTexte, u32 nNombre, IGaugeControl* piJauge);
  void xHRestaureSauvegardeEtendu(const wchar_t* pszConnexion, const wchar_t* pszTexte, u32 nNombre,
                                  const wchar_t* pszTexte2, const wchar_t* pszTexte3, IGaugeControl* piJauge);
  void xHRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszTexte, u32 nNombre,
                                const wchar_t* pszTexte2, u32 nNombre2, IGaugeControl* piJauge);
  // Scheduled tasks. The added task gets the number the server gave.
  u32 xnHAjouteTache(const wchar_t* pszConnexion, CKLTask* pclTache);
  void xHModifieTache(const wchar_t* pszConnexion, u32 nTache, const CKLTask& clTache);
  void xHSupprimeTache(const wchar_t* pszConnexion, u32 nTache);
  void xHListeTache(wchar_t** ppszResultat, const wchar_t* pszConnexion);
  // The task as the server describes it, into *pclTache.
  void xHInfoTache(const wchar_t* pszConnexion, u32 nTache, CKLTask* pclTache);
  bool xbHActiveTache(const wchar_t* pszConnexion, u32 nTache, u32* pnValeur, u32 nFlag);
  // The tables of a list into pclPartie (u32 count, then each name); the
  // connection chosen from the tables when *ppclCnx is null. The list as
  // an array of names: with no connection found the error names its first
  // name (an empty text for an empty array).
  void _xSerializeTableListe(CVJBuffer* pclPartie, CNAQBConnection** ppclCnx, const CTStringArray* ptabTables);

 private:
  // The same of a text list (names split as item names are).
  void _xSerializeTableListe(CVJBuffer* pclPartie, CNAQBConnection** ppclCnx, const wchar_t* pszTables);
  void __xSerializeTableNames(CVJBuffer* pclPartie, CNAQBConnection** ppclCnx, std::vector<std::wstring>* ptabNoms,
                              unsigned int nPoint, const wchar_t* pszSansConnexion);
  static void _xSerializeFuncListe(CVJBuffer* pclPartie, const wchar_t* pszFonctions);
  void _xUpdateElement(CNAQBConnection* pclCnx, const CVJDInfoLibrary& clElement, u32 nKind, u32 nOption);
  // The connection of a trigger drop or activation; *ppszTrigger and
  // *ppszTables what the names designate.
  CNAQBConnection* _xGetConnexionTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                               const wchar_t** ppszTrigger, const wchar_t** ppszTables);
  // A trigger drop or activation (bActif given) sent to the server the names
  // designate, nPoint the place of its refusal when the server lacks it.
  void _xRequeteTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, u32 nRequete,
                               unsigned int nPoint, const bool* pbActif);

  // ---- Server administration (CTableManagerAdminServeur.cpp), SQL locks of
  // native databases and SQL text sent to servers (CTableManagerVerrousSQL.cpp),
  // native and server queries (CTableManagerRequetesNatives.cpp).
 public:
  // Connection names are those the context knows (xpclGetConnectionCS:
  // 72901 unknown, 73225 not a server's). A server's refusal is raised with
  // the connection's database; a capability the server lacks is 73234
  // naming it. Users and groups are the context's user and group records.
  // User and group names hold 1 to 50 characters (73247 otherwise, before
  // anything is sent); answers the length less one.
  static int __xCheckUserGroupName(const wchar_t* pszNom);
  void xHAjouteUtilisateur(const wchar_t* pszConnexion);
  void xHModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur);
  void xSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur);
  // True, the context's user record filled, when the server knows the user.
  bool xbHInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur);
  // Result texts are new[] (the caller's), null when empty; a failure
  // leaves them null.
  void xHListeUtilisateur(wchar_t** ppszSortie, const wchar_t* pszConnexion);
  // The first name: a table of the context (its server, default database
  // and physical name on the server) or a connection (database and table
  // sent as given).
  void xHListeUtilisateurConnecte(const wchar_t* pszTableOuConnexion, const wchar_t* pszBase,
                                  const wchar_t* pszTable, unsigned int nOptions, wchar_t** ppszSortie);
  void xHAjouteGroupe(const wchar_t* pszConnexion);
  void xHModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe);
  void xHSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe);
  bool xbHInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe);
  void xHListeGroupe(wchar_t** ppszSortie, const wchar_t* pszConnexion);
  // Options with a bit of 0x7FFFE000: 72302.
  void xHInfoServeur(const wchar_t* pszConnexion, unsigned int nOptions, wchar_t** ppszSortie);
  // Options 256 or 512 (else 72302); a server's or a native driver's list.
  static constexpr unsigned int kBASES_LISTE = 256;
  static constexpr unsigned int kBASES_LISTE_EX = 512;
  void xHListeBaseDeDonnees(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions);
  // A null database: the connection's default one.
  void xHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase);
  void xFinHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase);
  // The station name, told once to each server client that takes it;
  // never raises.
  void HPosteCS(const wchar_t* pszPoste);

  // Locks a table, respectively the records a query reads, of a native
  // database through its driver (the driver's error raised). The query is
  // parsed outside the critical section, under the query-initialisation
  // lock; the section is back at its depth however it ends.
  void xSQLBloqueTable(CNAQBConnectionDescription* pclDesc, const wchar_t* pszTable);
  void xSQLBloqueRequete(CNAQBConnectionDescription* pclDesc, int nMode, const wchar_t* pszTexte,
                         const wchar_t* pszNom);
  // Sends the SQL text of a query and its parts (clRequete's body) in the
  // form the server takes; the reply into *pclReponse, the server's error
  // into *pclErreur; answers the reply's status.
  u32 __dwSendQueryToServer(CNAQBConnection* pclCnx, const wchar_t* pszNom, const wchar_t* pszTexte, int nMode,
                            const CVJBuffer& clRequete, CVJBuffer* pclReponse, CXError* pclErreur);

  // Native queries are numbered from 1 in each table manager; 72327 when
  // the next number would be 0xFFFFFFFF (nothing taken).
  u32 __xnNextNativeQueryId();
  u32 nGetLastNativeQueryId() const { return m_nLastNativeQueryId; }
  void __SetLastNativeQueryId(u32 n) { m_nLastNativeQueryId = n; }  // for the tests
  // The native query of that name on the description's connection: its
  // access (one reference), or null for a statement without result set.
  CDataAccess* __xpclInitNewQueryNative(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc, int nMode,
                                        ISQLParserInformation* piInfoParseur, const IQueryExecution* piExecution);
  // A server query of SQL text: on the description's connection (then it
  // names no table), else on the one server of the query's tables; the
  // server's snapshot, or null for a statement without rows.
  CDataAccess* __xpclInitNewQueryCS(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc, int nMode,
                                    const wchar_t* pszTexte, CQueryParametersValue* pclParametres,
                                    ICommandeSql* piCommande);
  // A compiled query run by the connection's server.
  CDataAccess* __xpclInitNewQueryCS(const wchar_t* pszNom, CNAQBConnection* pclCnx, int nMode,
                                    const CVJBuffer& clCompile, int nParametres, const CAny* pValeurs);
  // A compiled query sent as SQL text to a server without Unicode texts.
  CDataAccess* __xpclInitNewQueryCS16(IRequeteManager* piManager, const wchar_t* pszNom, CNAQBConnection* pclCnx,
                                      int nMode, const CVJBuffer& clCompile, int nParametres, const CAny* pValeurs);
  // The text form once the query's tables are known (none when the
  // description names the connection).
  CDataAccess* __xpclInitNewQueryCSTables(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc, int nMode,
                                          const wchar_t* pszTexte, CQueryParametersValue* pclParametres,
                                          const std::vector<std::wstring>& tabTables);
  // Every table of a server query on one server: 73212 naming the query
  // for a table that is not on a server or on another one. *ppclCnx: the
  // first table's connection (one reference, the caller's).
  void __xCheckQueryFile(const wchar_t* pszNom, const std::vector<std::wstring>& tabTables,
                         CNAQBConnection** ppclCnx);
  // Checks the tables and writes part 1 of the request: u32 count, u8 0,
  // then per distinct table (logical names) its name, its description (u8
  // 0 for an opened access or a simple view), the simple-view byte with
  // function 122, the u32 id of its connection. Each table's connection
  // joins *ptabConnexions (one reference each, the caller's).
  void __xCheckAndSerializeQuery(const wchar_t* pszNom, const std::vector<std::wstring>& tabTables,
                                 CNAQBConnection** ppclCnx, std::vector<CNAQBConnection*>* ptabConnexions,
                                 CCorpsClientServeur* pclRequete);
  // The body of a reply of code 3 (part 0): i64 last automatic id (-1:
  // none), u32 records with function 29, u32 count and the table names
  // with function 38. False for a reply that is not one.
  struct STReponseSansLignes {
    i64 llDernierIdAuto = -1;
    bool bEnregistrements = false;
    u32 nEnregistrements = 0;
    std::vector<std::wstring> tabTables;
  };
  static bool s_bLitReponseSansLignes(const IFoncSupported* piPeer, const u8* p, u64 n, STReponseSansLignes* pst);

 private:
  void _xHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase, bool bInterdit);
  void __xHListeBaseDeDonneesCS(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions);
  void __xHListeBaseDeDonneesNA(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc, unsigned int nOptions);
  // The reply of code 3 applied: the last automatic id, the records, the
  // client cache of every table named dropped.
  void __xAppliqueReponseSansLignes(CNAQBConnection* pclCnx, const CVJBuffer& clReponse);
  // The reply of a server query: 2 the server's snapshot, 3 applied (null),
  // an error raised naming the database (and carrying the connection with
  // bAttacheConnexion), any other code null.
  CDataAccess* __xpclTraiteReponseCS(CNAQBConnection* pclCnx, u32 dwStatut, const CVJBuffer& clReponse,
                                     CXError& clErreur, bool bAttacheConnexion, const wchar_t* pszNom = nullptr,
                                     int nMode = 0, const std::vector<CNAQBConnection*>* ptabConnexions = nullptr);
  // The SQL text in the mixed form of the servers between the 8-bit and the
  // Unicode ones.
  std::string __xsTexteMixte(const wchar_t* pszTexte, int nMode) const;
  // Part 2 of a server query: the text settings of the context's machine.
  void __xEcritReglagesTexte(CCorpsClientServeur* pclRequete) const;
  u32 m_nLastNativeQueryId = 0;

 public:
  // Serialises the initialisation of queries: held, the critical section
  // left, around every call into the SQL library.
  std::recursive_mutex& clGetQueryInitMutex() const { return m_mutexQueryInit; }

 private:
  mutable std::recursive_mutex m_mutexQueryInit;
 public:
  // ---- The SQL library's statements, accesses, names, descriptions, transactions and views
  // (CTableManagerRequetesSQL.cpp, CTableManagerMoteurSQL.cpp, CTableManagerVuesSQL.cpp).
  // Statement options: 0x20000 keeps the items' statuses, 0x40000 the integrity checks; either runs the statement
  // in a transaction (0x200000).
  static constexpr u32 kSQL_GARDE_STATUTS = 0x20000;
  static constexpr u32 kSQL_GARDE_INTEGRITE = 0x40000;
  static constexpr u32 kSQL_EN_TRANSACTION = 0x200000;
  // The add option that keeps the automatic identifier a record gives.
  static constexpr u64 kAJOUT_GARDE_ID_AUTO = 0x100;
  // The statements: a SELECT's access (a selection node on its source,
  // its columns and description made; freed when they fail), or an
  // UPDATE, DELETE or INSERT run at once (nothing given back).
  CDataAccess* xpclCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte,
                                     CDataAccess* pclSource, signed char bFlag);
  // The selection node of a query on one source: parameters under the
  // name, the table manager's reference taken.
  CQueryAccess* __xpclAllocateQueryAccess(const wchar_t* pszNom, const wchar_t* pszTexte, CDataAccess* pclSource);
  void __xCreateQueryAccessInsert(ICommandeSql* piCommande, u32 nOptions, CDataAccess* pclCible, u32* pnNombre);
  // An INSERT's rows, from its lists or its source, inside the statement's
  // transaction where the options ask for one.
  void __xInsereLignes(ICommandeSql* piCommande, u32 nOptions, CDataAccess* pclSource, CDataAccess* pclCible,
                       u32* pnNombre, u64 nAjout);
  void __xCreateQueryAccessInsertFromCommande(ICommandeSql* piCommande, CDataAccess* pclCible, u32* pnNombre,
                                              u64 nOptionsAjout);
  void __xCreateQueryAccessInsertFromSource(ICommandeSql* piCommande, CDataAccess* pclSource, CDataAccess* pclCible,
                                            u32* pnNombre, u64 nOptionsAjout);
  void __xCreateQueryAccessUpdateDelete(ICommandeSql* piCommande, u32 nOptions, CDataAccess* pclCible,
                                        u32* pnNombre);
  // A statement's own transaction (options with kSQL_EN_TRANSACTION only):
  // begun on the context when none runs, *pbDebute then true; committed or
  // cancelled only when begun here.
  void __xInitQueryTransaction(u32 nOptions, IQBTransaction** ppiTransaction, bool* pbDebute);
  void __xCommitQueryTransaction(u32 nOptions, IQBTransaction** ppiTransaction, bool* pbDebute);
  void __CancelQueryTransaction(u32 nOptions, IQBTransaction** ppiTransaction, bool* pbDebute) noexcept;
  // The operations on a connection's transaction.
  static constexpr int kSQL_TRANSACTION_DEBUT = 1;
  static constexpr int kSQL_TRANSACTION_VALIDE = 2;
  static constexpr int kSQL_TRANSACTION_ANNULE = 3;
  void xSQLTransaction(int eOperation, CNAQBConnectionDescription* pclDesc);
  void xSQLTransaction(int eOperation, const wchar_t* pszConnexion);
  // Whether the analysis has an SQL view of that name; its connection (a
  // new description of the analysis's has no reference yet), or null.
  bool __bIsViewSQLSimple(const wchar_t* pszNom);
  CNAQBConnectionDescription* __pclGetViewConnection(CVJDInfoVue* pclVue);
  // The description of a name as the SQL library sees it, one reference for
  // the caller: the table's as opened in the process when it is, else the
  // known or analysis one (70114 when none).
  CTableDesc* xpclGetTableDescPhysicalLogicalWithRef(const wchar_t* pszNom);
  // bRetient: inside the calling thread's span, a table found open is kept
  // for the span's first SQL opening of the name (__pstPrendTableTrouvee).
  CTableDesc* __xpclGetTableDescPhysicalLogicalWithRef(const wchar_t* pszNom, bool bRetient = false);
  // The table a table of the name was found open as, in the span of the
  // statement now running on the calling thread, during its SQL opening
  // (vpiGetNewDataAccessSQL): its identification and where the registry's
  // find of it found it, when its name as the path was made from, its
  // description, its kind and its parameters are pszNom's now (null:
  // none). Taken once; the entry stands until the next table is kept. The
  // caller holds the section.
  const STTableTrouvee* __pstPrendTableTrouvee(const wchar_t* pszNom, const CTableDesc* pclDesc, int eType,
                                              const CDataAccessParameters* pclParametres);
  // Keeps a table the checks' description found open, inside the calling
  // thread's span (room for kNB_TABLES_TROUVEES).
  void __RetientTableTrouvee(const wchar_t* pszNom, CTableDesc* pclDesc, int eType,
                             const CDataAccessParameters* pclParametres, const std::wstring& sId,
                             const STPlaceTable& stPlace);
  // Forgets what the span kept. The caller holds the section.
  void __OublieTablesTrouvees();
  // A declared access of the statement being prepared (null: none). Most
  // statements declare none: the count answers in line, without the call
  // (the binder asks here first of every name, several times a column).
  CDataAccess* __pclGetSQLDeclaredDataAccess(const wchar_t* pszNom) const {
    if (m_nSQLDeclaredDataAccess.load(std::memory_order_acquire) == 0) return nullptr;
    return __pclChercheSQLDeclaredDataAccess(pszNom);
  }
  // The search itself, once a declaration was counted.
  CDataAccess* __pclChercheSQLDeclaredDataAccess(const wchar_t* pszNom) const;
  bool xbItemInTable(const wchar_t* pszTable, const wchar_t* pszRubrique);
  bool _bIsTypeNative(const wchar_t* pszNom, const CTableDesc* pclDesc, bool bXBase, bool bLocal);
  // _bIsTypeNative's two answers: by the connection the program chose for
  // the name (not null), else by the description that applies (may be
  // null).
  static bool s_bChoixNatif(const CNAQBConnectionDescription* pclChoisie, bool bXBase, bool bLocal);
  static bool s_bDescriptionNative(const CTableDesc* pclDesc, bool bXBase);
  bool bIsTypeNative(const wchar_t* pszNom) { return _bIsTypeNative(pszNom, nullptr, false, false); }

 private:
  // The accesses declared while the SQL library prepares one statement, by
  // the standard form of their names; no reference held: closing one
  // forgets it.
  std::map<std::wstring, CDataAccess*> m_hashSQLDeclaredDataAccess;
  // Its count, set under the section at each change and read without it:
  // a question on a name when none is declared (nearly every statement)
  // takes no lock.
  std::atomic<std::size_t> m_nSQLDeclaredDataAccess{0};

  // An access being closed leaves the declared accesses first (they hold no
  // reference on it). Called under the critical section.
  void __ForgetSQLDeclaredDataAccess(const CDataAccess* pclAcces);

  // ---- Information texts of items, keys and full-text indexes, file sizes
  // and the identity of an analysis (CTableManagerInfos.cpp); properties of
  // objects by name (CTableManagerProprietes.cpp).
 public:
  enum eITEMLIST : int { ITEMLIST_ITEM = 0, ITEMLIST_KEY = 1, ITEMLIST_FULLTEXT = 2 };
  // Options of the item lines: selections, sort, detail, placing.
  static constexpr unsigned int kINFO_NON_CLE = 0x02;
  static constexpr unsigned int kINFO_CLE_SIMPLE = 0x04;
  static constexpr unsigned int kINFO_CLE_COMPOSEE = 0x08;
  static constexpr unsigned int kINFO_MEMO = 0x10;
  static constexpr unsigned int kINFO_TRI = 0x40;
  static constexpr unsigned int kINFO_DETAIL = 0x80;
  static constexpr unsigned int kINFO_PARTIES = 0x2000;
  static constexpr unsigned int kINFO_INDICE_LOGIQUE = 0x4000;
  static constexpr unsigned int kINFO_JOURNALISEE = 0x8000;
  static constexpr unsigned int kINFO_IDENTIFIANT = 0x80000;
  // The characters a full-text index name takes, terminator included.
  static constexpr unsigned int kTAILLE_NOM_FULLTEXT = 256;
  // The type code an item line gives an analysis type.
  static int s_nItemListTypeCode(unsigned int eAnalysisType);
  // The line of an item (new[]), null when it is internal or no selection
  // takes it.
  static wchar_t* __xpszMakeItemDescription(const CItem* pclItem, unsigned int nOptions, eITEMLIST eKind);
  // The item's name, or its components' joined by "+".
  static void __xAddKeyExpression(std::wstring* ps, const CItem* pclItem);
  // The lines of the items or keys, compacted; *ppLignes new[] (null and
  // 0 lines when none).
  static void __xMakeItemArray(const CTableDesc* pclTable, unsigned int nOptions, unsigned int* pnNombre,
                               wchar_t*** ppLignes, eITEMLIST eKind);
  static wchar_t* __xpszMakeFTDescription(const CTableDesc* pclTable, const CFTDesc* pclIndex,
                                          unsigned int nOptions);
  static void __xMakeFTArray(const CTableDesc* pclTable, unsigned int nOptions, unsigned int* pnNombre,
                             wchar_t*** ppLignes);
  // The lines of the kind joined by CR LF (sorted with 0x40); null when
  // none.
  static void __xMakeItemDescriptionList(const CTableDesc* pclTable, unsigned int nOptions, wchar_t** ppszSortie,
                                         eITEMLIST eKind);
  // The item list of a description (borrowed); with 0x8000 that of the
  // table a journal table journals, no text for another table.
  void xHListeRubrique(CTableDesc* pclTable, unsigned int nOptions, wchar_t** ppszSortie);
  // Of a table of the context (aliases, kept descriptions, the analysis;
  // 70114 without one), or of another analysis file when a path is given.
  void xHListeRubrique(const wchar_t* pszTable, unsigned int nOptions, wchar_t** ppszSortie);
  void xHListeCle(const wchar_t* pszTable, unsigned int nOptions, wchar_t** ppszSortie);
  void xHListeRubrique(const wchar_t* pszTable, const wchar_t* pszAnalyse, const wchar_t* pszPassword,
                       unsigned int nOptions, wchar_t** ppszSortie);
  void xHListeCle(const wchar_t* pszTable, const wchar_t* pszAnalyse, const wchar_t* pszPassword,
                  unsigned int nOptions, wchar_t** ppszSortie);
  void xHListeIndexFullText(const wchar_t* pszTable, const wchar_t* pszAnalyse, const wchar_t* pszPassword,
                            unsigned int nOptions, wchar_t** ppszSortie);
  // The detailed line of one item, by 1-based number or name (71036 when
  // none); no text for an internal item.
  void xHInfoRubrique(wchar_t** ppszSortie, const wchar_t* pszTable, int nNumero);
  void xHInfoRubrique(wchar_t** ppszSortie, const wchar_t* pszTable, const wchar_t* pszItem);
  // The size of a table's files (kinds: 1 data, 2 index, 4 memo, 8
  // full-text), as a 64-bit integer.
  void xHInfoFichier(CAny* pclSortie, const wchar_t* pszTable, unsigned int nQuoi);
  // The same for the data file at a path, through a connection (empty:
  // the local disk); a missing file is 0.
  void xHInfoFichier(CAny* pclSortie, const wchar_t* pszConnexion, const wchar_t* pszChemin, unsigned int nQuoi);
  static void __xHInfoFichierSizeISAM(CAny* pclSortie, const wchar_t* pszChemin, signed char bDonnees,
                                      signed char bIndex, signed char bFullText, signed char bMemo);
  void __xHInfoFichierSizeCS(CAny* pclSortie, CNAQBConnection* pclConnexion, const wchar_t* pszChemin,
                             unsigned int nQuoi);
  // The synonyms (groups by CR LF, words by TAB), respectively the stop
  // words (by TAB), of a full-text index of a table of the context or of
  // another analysis file (73520 for an index the table lacks).
  void xHListeSynonyme(std::wstring* psSortie, const wchar_t* pszTable, const wchar_t* pszIndex,
                       const wchar_t* pszAnalyse, const wchar_t* pszPassword);
  void xHListeMotVide(std::wstring* psSortie, const wchar_t* pszTable, const wchar_t* pszIndex,
                      const wchar_t* pszAnalyse, const wchar_t* pszPassword);
  void __xHListeFiltreFT(std::wstring* psSortie, const wchar_t* pszTable, const wchar_t* pszIndex,
                         const wchar_t* pszAnalyse, const wchar_t* pszPassword, u32 nGenre);
  // "<identifier>\r\n<generation>" of that analysis file, else of the
  // current analysis.
  void xHInfoAnalyse(std::wstring* psSortie, const wchar_t* pszAnalyse, const wchar_t* pszPassword);
  // A description of the program: checked, its name free, moved into a new
  // description kept by the context (origin 3); on failure it goes back to
  // the program's object.
  void xHDecritFichier(CTableDesc* pclDescription);
  // An item the program describes for a table of its own: checked, moved
  // into a new item, completed and added; on failure it goes back.
  void xHDecritRubrique(CTableDesc* pclTable, CItem* pclItem);

  // Properties of an item ("table.item"), table, query, link or
  // connection; false with the error object filled, never a throw.
  bool bGetObjectProperty(const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur);
  bool bSetObjectProperty(const wchar_t* pszNom, int nIndice, int nPropriete, const CAny* pclValeur,
                          CXError* pclErreur);
  // The language's table type of a provider number.
  static int s_nTableTypeOfProvider(int eProvider);
  bool __xbGetPropDirectoryOrPhysicalName(const wchar_t* pszNom, int nPropriete, CAny* pclValeur,
                                          CXError* pclErreur);
  bool __xbGetPropDirectoryOrPhysicalNameWithOutDataAccess(const wchar_t* pszNom, int nPropriete, CAny* pclValeur,
                                                           CXError* pclErreur);
  bool __xbGetPropDescribedPhysicalName(const wchar_t* pszNom, CAny* pclValeur, CXError* pclErreur);
  bool __xbGetPropDescribedDirectory(const wchar_t* pszNom, CAny* pclValeur, CXError* pclErreur);
  bool __xbGetPropExtension(const wchar_t* pszNom, int nPropriete, CAny* pclValeur, CXError* pclErreur);
  bool __xbGetPropConnection(const wchar_t* pszNom, CAny* pclValeur);
  // The SQL code of a query of the project, a view of the analysis or an
  // opened access (an empty text otherwise: true for a table's name).
  bool __xbGetPropSQLCode(const wchar_t* pszNom, CAny* pclValeur);
  bool __xbGetPropTableType(const wchar_t* pszNom, CAny* pclValeur, CXError* pclErreur);
 public:
  // ---- Structure upgrade of data files (CTableManagerUpgrade.cpp).
  // What a data file is to the analysis: its description differs from the
  // analysis table's (bCheckFICStructure only); it belongs to this
  // analysis; the table found has the file's analysis identifier; the
  // analysis has the file's table identifier; the file's generation is
  // older, newer; it is a file of the engine (local or on a server).
  static constexpr u32 kUPG_STRUCTURE_DIFFERENTE = 0x01;
  static constexpr u32 kUPG_MEME_ANALYSE = 0x02;
  static constexpr u32 kUPG_TABLE_MEME_ANALYSE = 0x04;
  static constexpr u32 kUPG_TABLE_PAR_IDENTIFIANT = 0x08;
  static constexpr u32 kUPG_GENERATION_ANCIENNE = 0x10;
  static constexpr u32 kUPG_GENERATION_RECENTE = 0x20;
  static constexpr u32 kUPG_FICHIER_MOTEUR = 0x40;
  // Opening option of the old file: its table's opened accesses stay open.
  static constexpr u32 kUPG_GARDE_ACCES = 0x40;
  // The description of the data file (pclDesc when given, else the one the
  // server sends for a file on a server, else the one the file stores) and
  // its flags against the analysis. Never raises: false without an
  // analysis, for a journal, log or transaction file (*pbErreur false), or
  // with the error copied into pclErreur and *pbErreur set (70117 for a
  // file no table of the analysis matches). *ppclDesc, when asked, gets
  // the description with one reference, the caller's.
  bool bGetUpgradeInfo(const wchar_t* pszChemin, IInfoRepCS* piServeur, CTableDesc* pclDesc, bool* pbErreur,
                       CTableDesc** ppclDesc, u32* pnFlags, CXError* pclErreur);
  // The same, the file's logical name and table identifier copied out
  // (a capacity of 0: not asked), and the structure compared with the
  // analysis table's: false without error when that table's description
  // cannot be built.
  bool bCheckFICStructure(const wchar_t* pszChemin, IInfoRepCS* piServeur, CTableDesc* pclDesc, wchar_t* pszNom,
                          unsigned int nNom, wchar_t* pszIdentifiant, unsigned int nIdentifiant, u32* pnFlags,
                          bool* pbErreur, CXError* pclErreur);
  // The description a table is upgraded to: the analysis's, else the one
  // the context keeps (no reference added); 70114 naming it for neither.
  CTableDesc* xpclGetTableDescForUpgrade(const wchar_t* pszNom);
  // Opens the two accesses of an upgrade: the old file (at pszAncien, else
  // where the table lies) under a temporary name, and the new one at
  // pszNouveau (its directory made), else at temporary files, on pclDesc
  // or the table's description. A table reached through a connection
  // other than the local engine's is 72205 (the name) before anything is
  // opened or made. Each access comes with one reference of the caller's,
  // given back with TermUpgradeFIC; a failure leaves both null.
  void xInitUpgradeFIC(const wchar_t* pszNom, const wchar_t* pszAncien, const wchar_t* pszPassword,
                       const wchar_t* pszNouveau, CDataAccess** ppclNouveau, CDataAccess** ppclAncien, u32 nOptions,
                       CTableDesc* pclDesc, signed char* pbProtege, std::wstring* psNouveau);
  // Gives both accesses back and forgets the old file's temporary name
  // (its parameters and description).
  void TermUpgradeFIC(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan, const wchar_t* pszAncien,
                      const wchar_t* pszNouveau);
  // Closes the registered table accesses on the description kept for the
  // name and those of the name (aliases followed).
  void __Upgrade_CloseOldTable(const wchar_t* pszNom);
  CDataAccess* __xpclUpgrade_GetOldDataAccess(const wchar_t* pszNom, const wchar_t* pszAncien,
                                              const wchar_t* pszPassword, u32 nOptions, signed char* pbProtege);
  CDataAccess* __xpclUpgrade_GetNewDataAccess(const wchar_t* pszNom, const wchar_t* pszNouveau,
                                              std::wstring* psNouveau, CTableDesc* pclDesc, const wchar_t* pszAncien);
  // Makes the directory of a path when it does not exist (the disk error
  // raised).
  static void __xUpgrade_CreateBackupDirectory(const wchar_t* pszChemin);

 private:
  bool __xbGetUpgradeInfo(const wchar_t* pszChemin, IInfoRepCS* piServeur, CTableDesc* pclDesc,
                          CTableDesc** ppclDesc, u32* pnFlags);
  CTableDesc* __xpclGetUpgradeServerDesc(const wchar_t* pszChemin, IInfoRepCS* piServeur);
 public:
  // ---- Imports and exports of records (CTableManagerImportExport.cpp).
  // The journal codes of the transfers.
  static constexpr int kJNL_EXPORT_XML = 101;
  static constexpr int kJNL_IMPORT_XML = 191;
  static constexpr int kJNL_IMPORT_XLS = 382;
  static constexpr int kJNL_EXPORT_JSON = 397;
  static constexpr int kJNL_IMPORT_JSON = 401;
  // An export writes the records of the table's user access (opened when
  // needed), whose position it puts back however the export ends; option 4
  // is the transfer's own, 8 (XML) writes no stylesheet. A journaled local
  // table journals the export first, a server table, a query or a view never.
  void xHExportJSON(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques, u32 nOptions,
                    IGaugeControl* piJauge);
  void xHExportXML(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques, u32 nOptions,
                   IGaugeControl* piJauge);
  // The current record of the table's user access as text; nothing moves
  // and nothing is journaled.
  void xHEnregistrementVersJSON(std::string* psTexte, const wchar_t* pszTable, const wchar_t* pszRubriques);
  void xHEnregistrementVersXML(std::string* psTexte, const wchar_t* pszTable, const wchar_t* pszRubriques,
                               u32 nOptions);
  // An import writes through a new access of its own (option 1: the file
  // made afresh, its structure not checked), the items' statuses from the
  // import; the user access is not touched. A journaled local table
  // journals the import first. An engine error loses its access entries.
  void xHImportJSON(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                    const wchar_t* pszAttributs, u32 nOptions, IGaugeControl* piJauge);
  void xHImportXML(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                   const wchar_t* pszAttributs, u32 nOptions, IGaugeControl* piJauge, const char* pszRacine);
  // An empty file: the table's name followed by ".xls".
  void xHImportXLS(const wchar_t* pszTable, const wchar_t* pszFichier, int nFeuille, const wchar_t* pszRubriques,
                   u32 nOptions, IGaugeControl* piJauge);
  // The journal entry of a transfer on that access, when it keeps one.
  static void _xJournalTransfert(CDataAccess* pclAcces, int eCode, bool bExport);

  // ---- Journal settings and existence of tables (CTableManagerJournaux.cpp).
  // "*": every set of parameters and the defaults; else the table's own,
  // made when missing.
  void xHJournalInfo(const wchar_t* pszNom, const wchar_t* pszTexte);
  // "*": every opened access of a journaled table; else the table's user access.
  void xHJournalRecree(const wchar_t* pszNom, u32 nOptions);
  // New journal paths for a table access (nothing for another source): its
  // journal files moved when its data exists, the paths kept in its
  // parameters, the access closed so that it opens on them. By name: the
  // user access (empty: the last used one, 72117 without one).
  void xHPathJNL(CDataAccess* pclAcces, const wchar_t* pszJournal, const wchar_t* pszOperations,
                 const wchar_t* pszSauvegarde);
  void xHPathJNL(const wchar_t* pszNom, const wchar_t* pszJournal, const wchar_t* pszOperations,
                 const wchar_t* pszSauvegarde);
  // Empty paths count as none; "*": the defaults, every set of parameters
  // and every table listed; else that table, which becomes the last used.
  void xHChangeRepJournal(const wchar_t* pszNom, const wchar_t* pszJournal, const wchar_t* pszOperations,
                          const wchar_t* pszSauvegarde, u32 nOptions);
  // Whether the table's data exists: its local data file, or its table in
  // a native database (70114 for a table not described without analysis).
  bool xbTableExistsOnDisk(const wchar_t* pszNom);
  // Whether the native database has that table; false without asking for a
  // driver whose library is too old for the question, or for a server.
  static bool xbHFichierExisteNA(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc);

 private:
  void __xExporte(const wchar_t* pszTable, int eCode, const std::function<void(CDataAccess*)>& fnPrepare,
                  const std::function<void()>& fnExporte);
  void __xImporte(const wchar_t* pszTable, u32 nOptions, int eCode, const std::function<void(CDataAccess*)>& fnPrepare,
                  const std::function<void()>& fnImporte);

 public:
  // ---- The export of an analysis's tables as another language's
  // declarations (CTableManagerExportLangage.cpp).
  // The declarations of the tables of that analysis file appended to the
  // file (created when missing), in the language given (CAnalysis's
  // kEXLANG_ values); the file is closed on every way out.
  void xExLang_CreateStructures(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                                int eLangage, signed char bCasse);

 public:
  // ---- The check of a stored element by a server reached by its address
  // (CTableManagerVerifieElement.cpp): the server's answer, a u32.
  // The element of the opened analysis (70108 without one): kind 5 a
  // query, any other a collection; checked with the analysis GUID.
  u32 xdwCheckElement(const wchar_t* pszAdresse, const wchar_t* pszTexte, const wchar_t* pszElement, u32 nKind);
  u32 xdwCheckElement(const wchar_t* pszAdresse, const wchar_t* pszTexte, u32 nKind, u64 qwIdentifiant,
                      const wchar_t* pszElement, u32 nVersion, const wchar_t* pszGUID);
};

}  // namespace vj
