// CTable: the base of every table kind of the engine (local data files,
// memory tables, native tables). One object stands for one physical table in
// the whole process: every context that opens the table shares it, and its
// files are called under its critical section. It holds its name and
// directory, its description, its critical section, its count of
// references (kept with the engine manager's registry and each context's
// table manager), the record and memo objects it makes, the texts that
// identify it in the registry, and the operations of the table kinds with
// the answer of a kind that does not override them. The operations every
// kind must give itself are declared with the kinds that give them.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "db/items/CRecordQB.h"
#include "db/table/CCreateParameters.h"
#include "db/table/STTestPas.h"
#include "db/tables/CTableDesc.h"
#include "util/files/IXStream.h"
#include "util/platform/CVerrouLegerReentrant.h"

namespace vj {

class CDataAccess;
class CAny;
class CDataAccessParameters;
class CItemData;
class CLinkedRecord;
class COpFullTextQB;
class CXError;
class CMemo;
class CNAQBConnection;
class CNAQBConnectionDescription;
class CRecordGeneric;
class CRecordedPosition;
class CTableManager;
class IVM;
class IGaugeControl;
class CUpgrade;

class CTableE {
 public:
  virtual ~CTableE() = default;
};

class CTable : public CTableE {
 public:
  static constexpr std::size_t kTAILLE_NOM = 261;  // 260 characters and the terminator
  // Data type of a table never registered.
  static constexpr int kDATATYPE_NON_ENREGISTRE = 10;
  // Internal references of the table base's errors.
  static constexpr unsigned int kSOURCE = 26;

  // The name: the physical path without extension (at most 260 characters).
  CTable(const wchar_t* pszNom, int eDataType);
  ~CTable() override;
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;

  // The records the engine's accesses have read from local and memory
  // tables since the process started: a key lookup reads 1, a full scan
  // of N records N. Tests and benchmarks compare plans by it.
  static u64 s_nGetNbEnregistrementsLus() { return ms_nEnregistrementsLus.load(std::memory_order_relaxed); }

  const wchar_t* pszGetName() const { return m_szNom; }
  const wchar_t* pszGetDirectory() const { return m_szRepertoire; }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  int eGetDataType() const { return m_eDataType; }
  // The access mode the files are open in (-1 before the first open).
  // Atomic: the accesses of other contexts read it as they bind to the
  // shared table, while one of them opens it under the table's section.
  IXStream::eACCESS eGetAccess() const { return m_eAcces.load(std::memory_order_relaxed); }
  void SetAccess(IXStream::eACCESS e) { m_eAcces.store(e, std::memory_order_relaxed); }
  // The key of the table in the engine manager's registry; null when the
  // name is the key. SetIdentification copies it (null clears it);
  // AdopteIdentification takes a new[] text as it stands, the table
  // freeing it, where the caller made the text for the table alone.
  const wchar_t* pszGetIdentification() const { return m_pszIdentification; }
  void SetIdentification(const wchar_t* psz);
  void AdopteIdentification(wchar_t* psz) noexcept {
    delete[] m_pszIdentification;
    m_pszIdentification = psz;
  }
  // A key written in a derived table's own room, which the table neither
  // frees nor outlives: the derived table forgets it at its end
  // (_OublieIdentification), and never sets another key meanwhile.
  void _PreteIdentification(wchar_t* psz) noexcept { m_pszIdentification = psz; }
  void _OublieIdentification() noexcept { m_pszIdentification = nullptr; }
  // The 16-byte table GUID of the description; null without description.
  const u8* pstGetGUID() const { return m_pclDesc != nullptr ? m_pclDesc->m_abyIdentifiant : nullptr; }
  // The engine manager's counts, changed under its tables mutex, or by a
  // holder beside a reference of its own it keeps meanwhile (an access's
  // binding beside its finder's hold, its finder's given back beside the
  // access's, a close's beside the access's, the access's own given back at
  // its end beside the close's): such a change is never the
  // registry's last reference the mutex tells. Its references (the
  // registry's included) and its ordinary users (users whose cache mode
  // lacks the bit value 2). One reference more (with a
  // cache mode: and one ordinary user unless the mode has bit 2), one less
  // (the table is destroyed at 0, which answers 0).
  static constexpr int kCACHE_PARTAGE = 2;
  void _AddRefQBManager() { ++m_nRef; }
  void _AddRefQBManager(int nCacheMode) {
    ++m_nRef;
    if ((nCacheMode & kCACHE_PARTAGE) == 0) ++m_nUtilisateursOrdinaires;
  }
  int dwReleaseQBManager(int nCacheMode);
  // dwReleaseQBManager's release while the count is past 2: what it leaves
  // is neither 0 nor the registry's last reference (1) that the release
  // under the engine manager's mutex looks for, so the count alone moves,
  // by a compare and swap that never takes it below 2. False, nothing
  // changed, at 2 or below.
  bool bRelacheAuDessusDuDernier(int nCacheMode) {
    int n = m_nRef.load();
    while (n > 2)
      if (m_nRef.compare_exchange_weak(n, n - 1)) {
        if ((nCacheMode & kCACHE_PARTAGE) == 0) {
          int nOrdinaires = m_nUtilisateursOrdinaires.load();
          while (nOrdinaires > 0 && !m_nUtilisateursOrdinaires.compare_exchange_weak(nOrdinaires, nOrdinaires - 1)) {
          }
        }
        return true;
      }
    return false;
  }
  int nGetRefQBManager() const { return m_nRef; }
  int nGetUtilisateursOrdinaires() const { return m_nUtilisateursOrdinaires; }

  // One more use of the table by the calling context: its table manager
  // counts it, then the engine manager adds one reference. One use less:
  // the table manager forgets it, and the engine manager's release answers
  // whether the table was destroyed (the last reference of a registered
  // table takes it out of the registry). Without a running engine manager
  // the table's own count moves as the table manager's release moves it
  // (the release then answers false).
  void AddRef(CTableManager* pclTableManager, CDataAccess* pclAccess, void* pSession, int nCacheMode);
  bool bRelease(CTableManager* pclTableManager, CDataAccess* pclAccess, void* pSession, int nCacheMode);

  // ---- The critical section: recursive; a thread holds one level of the
  // mutex whatever its depth, and leaves it when its depth falls to 0.
  void _IncreaseCritical();
  void _DecreaseCritical();
  // One level of the mutex, the depth untouched (a thread's own waits).
  void EnterCritical() { m_mutex.lock(); }
  // Leaves the section entirely (a level EnterCritical took stays); the
  // depth it had, for EnterCriticalTurn (0 for a thread that does not hold
  // it, nothing changed).
  int nLeaveCritical();
  void EnterCriticalTurn(int nProfondeur);

  // The description's journal method has bit 0 or 1.
  bool bJournal();
  // The description's physical record size.
  u32 nGetLEnr();
  // Stores the description and takes a reference on it.
  void xInit(CTableDesc* pclDesc);
  // The kinds' initialisation, which calls the one above first; the base
  // only stores the description.
  virtual void xInit(CTableManager* /*pclTableManager*/, CTableDesc* pclDesc,
                     CNAQBConnectionDescription* /*pclConnexion*/, CDataAccessParameters* /*pclParametres*/,
                     IVM* /*piVM*/) {
    xInit(pclDesc);
  }
  // A new record object sized for the description (one reference): the
  // data file's record (disk record size, items in the file, keys).
  static CRecordQB* xpclNewRecordQB(const CTableDesc* pclDesc);
  // The record of a table kind's data type (-1: the description's own):
  // 3, 4, 9, 10, 13, 14, 15 and 17 a record in memory, 1, 2, 6 and 18 a
  // data file's record, any other none (null).
  static CRecordQB* xpclNewRecord(const CTableDesc* pclDesc, int eDataType);
  // A record in memory whose item and key counts are the items in the
  // file, with no record number and no flags; the second form from the
  // disk record size and the item count (its third argument unused).
  static CRecordGeneric* xpclNewRecordGeneric(const CTableDesc* pclDesc);
  static CRecordGeneric* xpclNewRecordGeneric(u32 nTailleDisque, u32 nNbItems, int nInutilise);
  // A new record given the default record's values (when there is one):
  // pcl back, or released when the copy throws.
  static CRecordQB* xpclWithDefaultValues(CRecordQB* pcl, const CRecord* pclDefaut);
  // The memo object of a memo item for an access of a local kind (access
  // types 0, 2 to 12 and 17 to 22), else none; of a text or Unicode memo
  // item a text memo, of a binary memo item a binary memo, else none.
  static CMemo* xpclNewMemo(const CDataAccess* pclAccess, const CItem* pclItem);
  static CMemo* xpclNewMemoQB(const CItem* pclItem);

  // ---- Identifications (new[] texts the caller frees with delete[]).
  // The path when it has an extension, else the path with the
  // description's extension.
  static wchar_t* xpzCreateIdentificationBase(const CTableDesc* pclDesc, const wchar_t* pszChemin);
  // The same as a string (no new[] text to copy again and free).
  static std::wstring sCreateIdentificationBase(const CTableDesc* pclDesc, const wchar_t* pszChemin);
  // The key of a table of a server: first, 0x01, second, 0x01, then the
  // third (".\" put in front unless it begins with "."), every "/" then
  // a "\". The callers give the server's GUID (or its address), the
  // connection's database and the table's physical name.
  static wchar_t* xpszGetTableIdCSGUID(const wchar_t* pszPremier, const wchar_t* pszSecond,
                                       const wchar_t* pszTroisieme);
  static wchar_t* xpszGetTableIdCSIP(const wchar_t* pszPremier, const wchar_t* pszSecond,
                                     const wchar_t* pszTroisieme);

  // ---- Operations of the table kinds.
  virtual int vnSizeOf() { return 0; }
  virtual bool bIsQueryNative() const { return false; }
  virtual const wchar_t* vpszGetDBName();
  virtual bool bIsOpen(CDataAccess* pclAccess) = 0;
  virtual int xeSetMode(unsigned int /*nCtx*/, int /*eMode*/, int /*eLockMethod*/) { return 1031; }
  // The locks of an access (delete-locks mode bits: 1 user locks, 11 user
  // and transaction locks, the transaction ones kept for later), or every
  // lock of a context.
  virtual void xDeleteAllLocks(CDataAccess* pclAccess, int nMode) = 0;
  virtual void xDeleteAllLocks(unsigned int nContextID) = 0;
  // A record lock of the access's context set to a type (giving the type it
  // held, 1 when none) or given back; a kind without record locks does
  // nothing.
  virtual int xeHBloqueNumEnr(CDataAccess* /*pclAccess*/, i64 /*n*/, int /*eType*/) { return 1; }
  virtual void xHDebloqueNumEnr(CDataAccess* /*pclAccess*/, i64 /*n*/) {}
  // Operations a kind gives only when it has them: a kind without SQL
  // commands, without a close before open, without version numbers or
  // without upgrades refuses (72327, 72327, 72322, 72201 naming the access).
  virtual void vxExecuteSQLCommand(const wchar_t* pszTexte);
  virtual void vxCloseBeforeOpen(CDataAccess* pclAccess);
  virtual int xnHVersion(CDataAccess* pclAccess);
  virtual void xSetHVersion(CDataAccess* /*pclAccess*/, int /*nVersion*/) {}
  // The files of the old access's table brought to this table's
  // description after the plan (the local kind's).
  virtual void xUpgrade(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan = nullptr,
                        IGaugeControl* piJauge = nullptr, const wchar_t* pszLocale = nullptr);
  virtual void xInitTable(CDataAccess* /*pclTableAccess*/, bool /*b1*/, bool /*b2*/) {}
  virtual void vxTermTableAccess(CDataAccess* /*pclTableAccess*/) {}
  virtual void vxFreeNativeCache(CDataAccess* /*pclTableAccess*/) {}
  virtual void xDeleteInactiveRecords(CDataAccess* /*pclTableAccess*/) {}
  virtual void SetDistinctRecords(bool /*b*/) {}
  virtual void vPreLoad(CDataAccess* /*pclTableAccess*/, const wchar_t* /*pszNom*/) {}
  // Version, time and flags of record n's slot; nothing in the base.
  virtual void vxHRecordInfo(i64 /*n*/, CDataAccess* /*pclAccess*/, u16* /*pnVersion*/, u32* /*pnTemps*/,
                             u8* /*pnFlags*/, int /*nMode*/) {}
  // Whether the table is small enough (at most nSeuil records) to be
  // indexed automatically; false in the base.
  virtual bool vxbAutoIndexing(CDataAccess* /*pclTableAccess*/, i64 /*nSeuil*/) { return false; }
  virtual void vCloseAndFreeFile(bool /*b*/) {}
  virtual unsigned int vxdwGetCharset(CDataAccess* /*pclAccess*/) { return 0; }
  // A clone (records, memos, position and data) of the description's
  // default record; none without one.
  virtual CRecordQB* vxpclNewDefaultRecord(u32 nOptions);
  virtual void xHAnnuleRecherche(CDataAccess* /*pclTableAccess*/, const wchar_t* /*pszItem*/) {}
  virtual void xHInterditModif(CDataAccess* /*pclAccess*/, bool /*b*/) {}
  virtual void xHFinInterditModif(CDataAccess* /*pclAccess*/) {}
  virtual long long vllNbEnrWhileFilling(CDataAccess* /*pclAccess*/) { return 0; }
  // The number of records in the states asked (0x1 active, 0x2 crossed
  // out, 0x4 deleted, 0x8 all three); 72326 for a kind that keeps none.
  virtual i64 xllHNbEnr(CDataAccess* pclAccess, u32 nEtats, u64 nOptions);
  virtual bool xbStatAvailable(CDataAccess* /*pclTableAccess*/, const CItem* /*pclItem*/) { return false; }
  virtual void vxGetIdAutoBounds(i64* pllMin, i64* pllMax) {
    *pllMin = 0;
    *pllMax = 0;
  }
  // The next n automatic identifiers an access reserves, and the bounds
  // an access sets: none (both 0) and nothing for a kind without them.
  virtual void vxGetNextIdAutoBounds(CDataAccess* /*pclAccess*/, i64 /*n*/, i64* pllBas, i64* pllHaut) {
    *pllBas = 0;
    *pllHaut = 0;
  }
  virtual void vxSetIdAutoBounds(CDataAccess* /*pclAccess*/, i64 /*llBas*/, i64 /*llHaut*/) {}
  // The connection of a table a native driver serves; none here.
  virtual CNAQBConnectionDescription* vpclGetNAQBConnectionDescription() const { return nullptr; }
  // Whether the current record is the one the item's last search or
  // browse looked for (*pbTrouve) and lies in its range (*pbIntervalle):
  // true and true without item, without a success to test, or when the item
  // is not the browse's; the results when the browse state knows them; with
  // option bit 0, false and false on an inactive current record for an item
  // that is no key; else the item's test of the current record.
  virtual void xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbTrouve, bool* pbIntervalle,
                            u64 nOptions);
  // xEvalHTrouve with option 1; the found result (the range in *pbIntervalle).
  virtual bool xbHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbIntervalle);
  // The memo of the named item in the access's current record as a binary
  // value (empty without memo); a thumbnail: none in the base, an empty
  // binary value.
  virtual void vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur);
  // One memo of a record read from the memo file, or only its header: the
  // kinds without memo file read nothing.
  virtual void xReadItemMemo(CDataAccess* /*pclAccess*/, CRecord* /*pcl*/, const CItem* /*pclItem*/, u32 /*nMemo*/) {}
  virtual void xReadItemMemoHeader(CDataAccess* /*pclAccess*/, CRecord* /*pcl*/, const CItem* /*pclItem*/,
                                   u32 /*nMemo*/, bool /*bVignette*/) {}
  virtual void vxGetBestThumb(CDataAccess* pclAccess, const wchar_t* pszItem, u64 nNumero, int nLargeur,
                              int nHauteur, int nOptions, CAny* pclValeur);

  // ---- Properties of the files: each fills the value (or the error, and
  // answers false). The directory of the name, and the description's
  // replication directory, as full paths without their trailing separator
  // (but for a drive root), "." standing for an empty one; the file name in
  // lower case without accents; no GUID in the base (empty texts); no
  // generation number nor password protection in the base (72106 naming
  // the table).
  virtual bool vbGetPropDirectory(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur);
  virtual bool vbGetPropReplicationDirectory(CDataAccess* pclAccess, int nIndice, CAny* pclValeur,
                                             CXError* pclErreur);
  virtual bool vbGetPropFile(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur);
  virtual bool vbGetPropGenerationNumber(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur);
  virtual bool vbGetPropPasswordProtected(CDataAccess* pclAccess, IVM* piVM, CAny* pclValeur, CXError* pclErreur);
  virtual bool vbGetPropAnalysisGUID(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur);
  virtual bool vbGetPropTableGUID(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur);
  virtual bool vbOpenWithBadPassword() { return false; }
  virtual bool vbOpenWithBadIndex() { return false; }
  virtual bool vbCacheable() { return false; }
  virtual bool vbMmoFileNotOpened() { return false; }
  virtual int vnGetInfoSize(bool /*b1*/, bool /*b2*/, bool /*b3*/, bool /*b4*/) { return 0; }

  // The full name of the table's data file into out (kTAILLE_NOM wide
  // characters): its name and the description's extension, else ".fic".
  virtual void BuildFICName(wchar_t* pszSortie);

  // ---- Opening and creation of the files for an access: the kinds with
  // files answer them; the others refuse (72327).
  virtual void xHOuvre(CDataAccess* pclAccess, IXStream::eACCESS eAccess, const wchar_t* pszPassword, u32 nOptions);
  virtual void xHCreation(CDataAccess* pclAccess, const CCreateParameters& stParametres,
                          const wchar_t* pszReplication);
  virtual void xHCreationSiInexistant(CDataAccess* pclAccess, const CCreateParameters& stParametres);

  // ---- What a table access asks of its table.
  // Reads record n into the access's next current record with the lock
  // asked (previous: the lock the record had, may be null). A number beyond
  // the file raises the end-of-file exception; none here.
  virtual void xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant);
  // The same, false beyond the file in place of the exception (a kind
  // that ends by throwing has it caught here): a browse meets its end at
  // every statement, and an unwinding costs tens of thousands of
  // instructions.
  virtual bool xbHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant);
  // The state of record n (1 active, 2 crossed out, 4 deleted); the
  // end-of-file exception beyond the file.
  virtual int xeHEtat(CDataAccess* pclAccess, i64 n, u32 nOptions);
  // Positions the key on the value (its first record with option 0x2, else
  // its last) and reads the record into the access's next current record
  // with option 0x1; the key's browse state keeps the value searched. The
  // end-of-file exception when no record is at or beyond it. None here.
  virtual void xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                           u64 nOptions, int eFormat);
  // Browse directions.
  enum ePARSEDIRECTION : int { PARSE_PREMIER = 0, PARSE_DERNIER = 1, PARSE_SUIVANT = 2, PARSE_PRECEDENT = 3,
                               PARSE_COURANT = 4 };
  // One browse step of the key from its browse state (first, last, next,
  // previous, or the entry it stands at read again) into the access's next
  // current record; the end of the key raises the end-of-file exception.
  // None here.
  virtual void xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant);
  // The same, false at the end of the key in place of the exception.
  virtual bool xbHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant);
  // xbHLitxxx, the answers of the browse key's test on the record read
  // given in *pst where the step's own tests stand for it (pst null: handed
  // to the access as DonneTestEnregistrement hands them, where the kind
  // makes them). Here: xbHLitxxx's step, nothing given.
  virtual bool xbHLitxxxTeste(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant,
                              STTestPas* /*pst*/) {
    return xbHLitxxx(pclAccess, pclCle, eDirection, nOptions, peAvant);
  }
  // The first step of a browse under the key's filter range: from its
  // lower bound forward (First), from its upper bound backward (Last); true
  // when the record reached lies in the range. A kind that keeps no bounds
  // browses from the end of the key.
  // The access's place in per mille along the key; reading the record at
  // a place (into the access's next current record; the end of the file
  // when none is there). The base has no places.
  virtual int xnHPositionCourante(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/, int /*ePrecision*/,
                                  u32 /*nOptions*/) {
    return 0;
  }
  virtual void xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision, u32 nOptions);
  // Makes the item the browse key of the access on its current record (the
  // key's search value kept when asked); the end of the file when the key
  // has no entry for the record.
  virtual void xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool bGarde, u32 nOptions);
  // Goes back to a saved position of the key (null: the position's record
  // by number); the end of the file when nothing is there any more.
  virtual void xHRetourPosition(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/,
                                const CRecordedPosition* /*pclPosition*/, u64 /*nOptions*/) {}
  virtual bool xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant);
  virtual bool xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant);
  // Moves the key's browse state by n records without reading them into
  // the access; the records moved are added to *pnBouge (may be null).
  virtual void xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                           i64* pnBouge);
  // ---- Filters of a key for an access. The base keeps the bounds in the
  // key's browse state and switches nothing more; a condition needs a kind
  // that evaluates it (here an internal error). Each gives the key's name.
  virtual std::wstring xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions);
  virtual std::wstring xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                  bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                  const wchar_t* pszCondition, int nOptions, bool b);
  virtual std::wstring xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                          bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                                          int eFormat);
  // The same without the name, for a caller that has the item: the base
  // sets it as above; a kind overriding both gives the same range.
  virtual void xSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat) {
    (void)xpzSetMinMaxFilter(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
  }
  virtual void xHActiveFiltre(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/) {}
  virtual void xHDesactiveFiltre(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/) {}
  // ---- Statistics of a key: false when the kind keeps none.
  virtual bool xbGetStatistic(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/, i64* /*pnEnr*/,
                              i64* /*pnDoublons*/, i64* /*pnIntervalle*/, const void* /*pMin*/, u32 /*nMin*/,
                              const void* /*pMax*/, u32 /*nMax*/, bool /*bMinInclus*/, bool /*bMaxInclus*/,
                              int /*eFormat*/) {
    return false;
  }
  // Computes the statistics of a key (null: of every key).
  virtual void xHStatCalcule(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/, int /*eMode*/) {}
  virtual i64 vxlGetStatTime(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/, u32* pnVersion) {
    if (pnVersion != nullptr) *pnVersion = 0;
    return 0;
  }
  // Rebuilds the table's indexes (the mode's bits are the kind's); the
  // kinds with index files answer it, here an internal error.
  virtual void xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 nOptions);
  // Compacts the memo file; the kinds with memo files answer it.
  virtual void vxCompactMmo(CDataAccess* pclAccess, u32 eMode);
  // The writes of an access: add its current record (its new number set in
  // it), modify record n with the current record's values, cross out or
  // delete record n, write the current record at n. A number that does not
  // exist raises the end-of-file exception. The kinds that write answer
  // them; here they are an internal error.
  virtual void xHAjoute(CDataAccess* pclAccess, u64 nOptions);
  // A group of adds of an access (an SQL INSERT's rows, acknowledged
  // together when their statement answers): between the begin and the end
  // the kind may keep the records of the access's adds in memory, to write
  // them together, at the latest at the end, and before anything else
  // reads or changes its files. The end writes them (its failure raised:
  // the records kept then lost); an end without its begin does nothing.
  // The base keeps nothing.
  virtual void xDebutAjoutsGroupes(CDataAccess* /*pclAccess*/) {}
  virtual void xFinAjoutsGroupes(CDataAccess* /*pclAccess*/) {}
  // A fill's add of pclCourant, the access's current record (not its own
  // one: the record its fill installed), made as xHAjoute makes it where
  // the kind places such a record by a road of its own; false, nothing
  // done, where it does not (the caller then takes the access's add).
  virtual bool xbAjouteRemplissage(CDataAccess* /*pclAccess*/, CRecord* /*pclCourant*/, u64 /*nOptions*/) {
    return false;
  }
  virtual void xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions);
  virtual void xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions);
  virtual void xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions);
  virtual void xHSupprimmeTout(CDataAccess* pclAccess, const wchar_t* pszReplication);
  // Turns the named item, holding the key form of the composed key given,
  // back into item values in every record; the record count.
  virtual i64 xHMigreCleComposeeReliee(CDataAccess* pclAccess, const CItem* pclCle, const wchar_t* pszItem,
                                       IGaugeControl* piJauge);
  virtual void xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions);
  // The same inside an operation whose integrity rules may cascade into
  // linked files: eOperation 2 delete, 3 modify, 6 cross out, with the
  // operation's linked records (null: none). The kinds without links
  // ignore them.
  virtual void vxLinkedOperation(CDataAccess* pclAccess, int eOperation, i64 n, CLinkedRecord* pclLinked,
                                 u64 nOptions);
  // Frees record n, or every record of the calling context, that a
  // transaction left marked; nothing in a kind without transactions.
  virtual void vxFreeTransactionRecord(CDataAccess* /*pclAccess*/, i64 /*n*/, u64 /*nOptions*/) {}
  // Frees the nNombre records from n as as many calls of
  // vxFreeTransactionRecord would (a commit's run of adds), and gives the
  // number of them done: a record past the end of the file stops it, with
  // the error of its own call when it is the first (the caller takes the
  // others past it on one by one).
  virtual i64 vxFreeTransactionRecords(CDataAccess* pclAccess, i64 n, i64 nNombre, u64 nOptions);
  virtual void vxFreeAllTransactionRecord(CDataAccess* /*pclAccess*/, u64 /*nOptions*/) {}
  // Puts back into the deleted chain the deleted places from n on, nNombre
  // of them, that no mark holds and the chain left out (a writer killed
  // inside a change of the chain), and gives their number; nothing in a
  // kind without a chain.
  virtual i64 vxRemetSupprimesHorsChaine(CDataAccess* /*pclAccess*/, i64 /*n*/, i64 /*nNombre*/) { return 0; }
  // Frees memo block o of memo index nIndice that a transaction left behind
  // for record n, unless record n names it again or its header names
  // another owner; nothing in a kind without memo files.
  virtual void vxFreeTransactionMemo(CDataAccess* /*pclAccess*/, i64 /*n*/, u32 /*nIndice*/, i64 /*o*/) {}
  // The replication kind and path of the table (nothing in a kind without
  // stored files).
  virtual void vxSetTypeOfReplicat(CDataAccess* /*pclAccess*/, int /*eReplicat*/) {}
  virtual void vxChangeReplicationPath(CDataAccess* /*pclAccess*/, const wchar_t* /*pszChemin*/) {}
  // A new full-text search on the index of that name, evaluated, one
  // reference the caller's (none in a kind without full-text indexes).
  virtual COpFullTextQB* piGetOpFullText(CDataAccess* /*pclAccess*/, const wchar_t* /*pszIndex*/,
                                         const wchar_t* /*pszTexte*/, bool /*bAll*/) {
    return nullptr;
  }
  // One browse step through a search's results (the end-of-file exception
  // in a kind without full-text indexes).
  virtual void xHLitFullText(CDataAccess* pclAccess, COpFullTextQB* pclOp, int eDirection, i64 nNombre, u64 nOptions,
                             int* peAvant);
  // The words a full-text index takes from the access's current record
  // (nothing in a kind without full-text indexes).
  virtual void vGetFullTextWordList(CDataAccess* /*pclAccess*/, const wchar_t* /*pszIndex*/,
                                    std::vector<std::wstring>* /*ptab*/) {}
  // Checks the full-text entries of record n (true in a kind without them).
  virtual bool vxbCheckFTIndex(CDataAccess* /*pclAccess*/, const wchar_t* /*pszIndex*/, i64 /*n*/,
                               std::wstring* /*psRapport*/) {
    return true;
  }
  // New journal, operation-journal and journal backup directories (null:
  // unchanged) recorded for the table; nothing in the base.
  virtual void vxChangeLogOperationPath(CDataAccess* /*pclAccess*/, const wchar_t* /*pszJournal*/,
                                        const wchar_t* /*pszOperations*/, const wchar_t* /*pszSauvegarde*/) {}

  // The description put in place of the table's for a while (a structure
  // upgrade rewrites the files of another one); the former one back, its
  // reference the caller's.
  CTableDesc* _pclSwapTableDesc(CTableDesc* pclDesc) {
    CTableDesc* pcl = m_pclDesc;
    m_pclDesc = pclDesc;
    return pcl;
  }

  // Under the access's SQL filter, a record the filter already gave is
  // passed over unless the count says that giving is hidden (the same range
  // browsed again, a later range on next or an earlier one on previous, the
  // far side of a restored position). A key browse does so only in plain
  // browse mode (bSelonMode); a browse in record order whatever its search.
  static bool _bGivenByAnotherRange(const CDataAccess* pclAccess, const CItemData* pclCle, i64 n, int eDirection,
                                    bool bSelonMode);

  // Sends the table's files to the server of the connection (see
  // CDataAccess); nothing in a kind without files of its own.
  virtual void vxHCopieFichierClientVersServeur(CDataAccess* /*pclAccess*/, CNAQBConnection* /*pclConnexion*/,
                                                const wchar_t* /*pszRepertoire*/, int /*nMode*/,
                                                IGaugeControl* /*piJauge*/, const wchar_t* /*pszPassword*/) {}

 protected:
  // One record read into an access (the counter above).
  static void _CompteEnregistrementLu() { ms_nEnregistrementsLus.fetch_add(1, std::memory_order_relaxed); }

 private:
  static std::atomic<u64> ms_nEnregistrementsLus;
  // A directory as the properties give it (false with the error filled).
  static bool __bProprieteRepertoire(const wchar_t* pszRepertoire, CAny* pclValeur, CXError* pclErreur);

  wchar_t m_szNom[kTAILLE_NOM];        // terminated by the constructor
  wchar_t m_szRepertoire[kTAILLE_NOM];  // terminated by the constructor
  CTableDesc* m_pclDesc = nullptr;  // one reference from xInit
  int m_eDataType;
  std::atomic<IXStream::eACCESS> m_eAcces{IXStream::ACCESS_AUCUN};  // -1 until the first open
  wchar_t* m_pszIdentification = nullptr;  // owned
  CVerrouLegerReentrant m_mutex;
  int m_nProfondeur = 0;
  // Atomic: the accesses of several contexts take and give back their
  // references on a shared table from their own threads.
  std::atomic<int> m_nRef{0};
  std::atomic<int> m_nUtilisateursOrdinaires{0};
};

// Holds a table's critical section for a scope.
class CSectionTable {
 public:
  explicit CSectionTable(CTable* pcl) : m_pcl(pcl) { m_pcl->_IncreaseCritical(); }
  ~CSectionTable() { m_pcl->_DecreaseCritical(); }
  CSectionTable(const CSectionTable&) = delete;
  CSectionTable& operator=(const CSectionTable&) = delete;

 private:
  CTable* m_pcl;
};

}  // namespace vj
