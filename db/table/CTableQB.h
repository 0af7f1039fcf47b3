// CTableQB: the table kind whose records live in the engine's own local
// files: a data file, an index file when the description has keys, a memo
// file when it has memo items stored in the record, and a full-text index
// file when it has full-text indexes. The files lie on disk, named after the
// table's path, or are elements of the application's library files
// (location 1): the data file is looked for as a library element first, and
// its companions are then taken from the same library, which must hold them.
//
// The table is shared through the engine manager's registry under its
// identification: its path, the description's extension, and for files of
// a library the byte 0x01, a blank and the library's id in decimal. The same
// text is built for a lookup before the table exists, so both agree.
//
// A protected data file is enciphered with a 16-byte key derived from its
// password: the password is upper-cased (but for a table whose base name is
// "DEFFIC", where its case matters and an open retries it in lower case
// once), taken as Windows-1252 bytes when it fits that code page and as
// UTF-16 bytes otherwise, and turned into the key by the system's own
// scrambler. No password, or an empty one, gives 16 zero bytes.
//
// The open mode and the lock method the table hands to its files are kept
// by the disk table base.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileFTX.h"
#include "db/fulltext/CFTIndex.h"
#include "db/files/CFileFic.h"
#include "db/files/CFileMmo.h"
#include "db/files/CFileNdx.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableDisk.h"
#include "db/table/CTableGeneric.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

class CAny;
class CContext;
class CDataAccessParameters;
class CItemData;
class CRecordedPosition;
class CLastItemKeyBTree;
class CLinkedRecord;
class CMemoQB;
class COpFullTextQB;
class CXError;
class CRecord;
class CNAQBConnection;
class CNAQBConnectionDescription;
class IGaugeControl;
class IQBTransaction;
class CTableManager;
class CUpgrade;
class CXError;
class CXFile;
class IGaugeControl;
class IVM;
class IXStream;

class CTableQB : public CTableDisk, public CTableGeneric {
 public:
  // Where the files lie.
  static constexpr int kLOCATION_BIBLIOTHEQUE = 1;
  static constexpr int kLOCATION_DISQUE = 2;
  // Internal references of the local table kind's errors.
  static constexpr unsigned int kSOURCE = 30;
  // The memo status of parameters whose memos are not managed.
  static constexpr int kMEMO_NON_GERE = 1000;
  static constexpr int kTAILLE_CLE = 16;
  // Kinds of a password view: 8-bit text, wide text.
  static constexpr u16 kMANIP_ANSI = 18;
  static constexpr u16 kMANIP_WIDE = 110;

  // A view on a password, 8-bit or wide after its kind; no text: none.
  struct STManipAUB {
    const void* pText = nullptr;
    u16 nKind = kMANIP_ANSI;
  };

  CTableQB(const wchar_t* pszNom, int eDataType, int eMode, int eLockMethod);
  CTableQB(const wchar_t* pszNom, int eMode, int eLockMethod) : CTableQB(pszNom, 1, eMode, eLockMethod) {}
  ~CTableQB() override;

  // Refuses a description with a volatile native computed column (72354,
  // an internal error), keeps the description, builds the identification,
  // looks for the files in the library files when parameters are given,
  // makes the file objects and gives them the table's mode and lock method.
  void xInit(CTableManager* pclTableManager, CTableDesc* pclDesc, CNAQBConnectionDescription* pclConnexion,
             CDataAccessParameters* pclParametres, IVM* piVM) override;
  using CTable::xInit;

  // The registry key of a path (new[], the caller frees it): the path, the
  // description's extension when it has none, and the library suffix when
  // the data file is an element of a library.
  static wchar_t* xpszCreateIdentification(CDataAccessParameters* pclParametres, const CTableDesc* pclDesc,
                                           const wchar_t* pszChemin, IVM* piVM);
  // The same as a string (no new[] text to copy again and free).
  static std::wstring sCreateIdentification(CDataAccessParameters* pclParametres, const CTableDesc* pclDesc,
                                            const wchar_t* pszChemin, IVM* piVM);
  // The data file exists as a library element (asked only with a machine)
  // or on disk.
  static bool bExist(CDataAccessParameters* pclParametres, const wchar_t* pszChemin, IVM* piVM);

  bool bIsOpen(CDataAccess* pclAccess) override;
  void xDeleteAllLocks(CDataAccess* pclAccess, int nMode) override;
  void xDeleteAllLocks(unsigned int nContextID) override;
  // A new default record made by the data file.
  CRecordQB* vxpclNewDefaultRecord(u32 nOptions) override;

  // ---- Files.
  int eGetLocation() const { return m_eLocation; }
  u64 nGetLibraryId() const { return m_nBibliotheque; }
  CFileFic* pclGetFic() const { return m_pclFic.get(); }
  CFileNdx* pclGetNdx() const { return m_pclNdx.get(); }
  CFileMmo* pclGetMmo() const { return m_pclMmo.get(); }
  CFileFTX* pclGetFTX() const { return m_pclFTX.get(); }
  IXStream* piGetElementFic() const { return m_piElementFic; }
  // The index rebuilds that opens of this table started.
  u32 nGetIndexReconstruits() const { return m_nIndexReconstruits; }
  IXStream* piGetElementNdx() const { return m_piElementNdx; }
  IXStream* piGetElementMmo() const { return m_piElementMmo; }
  IXStream* piGetElementFTX() const { return m_piElementFTX; }
  const std::vector<std::unique_ptr<CBTree>>& tabGetBTrees() const { return m_tabBTree; }
  // The record a modification keeps at place n (0 the current record's
  // copy, 1 the file record's copy before the change, 2 the record the
  // file's record is read into), null when none is kept.
  CRecordQB* pclGetCopieDeModification(int n) const { return m_apclCopiesModification[n]; }
  // The depth of the index file's preparation by the locks.
  int nGetPreparationIndex() const { return m_nPreparationIndex; }

  void __xInitLocation(CDataAccessParameters* pclParametres, IVM* piVM, u64* pnBibliotheque);
  void __xAllocFiles();
  void __FreeVJLElement();
  // The current access: 0 for files of a library, else the one given.
  void __SetAccess(IXStream::eACCESS e);
  void __SetMode(int eMode, int eLockMethod);
  bool __bIndexFile() const;
  bool __bFTIndexFile() const;
  bool __bMemoFileAllocated() const { return m_pclMmo != nullptr; }
  void __FreeBTree() { m_tabBTree.clear(); }
  void __CloseFiles();
  // Open-time repair of the index: whether the index file just opened
  // read-write holds an interrupted change (its operation flag or rebuild
  // mark set, no process on its zone); the rebuild (false when another
  // process holds the files, whose next open tries again).
  bool __bIndexAReparer(IXStream::eACCESS eAccess);
  bool __bReconstruitIndexOuverture(CDataAccess* pclAccess);
  // The index file's operation flag on disk before a record write that
  // its keys follow (nothing outside a change of the keys).
  void __xMarqueIndexAvantEnregistrement();
  void __CloseAndFreeFiles();

  // ---- Opening, creation and closing (the table's critical section held).
  // Option of an open: the key is derived from the password and checked.
  static constexpr u32 kOPT_VERIF_MOT_DE_PASSE = 0x10000000u;
  // Opens the files for an access: the first open opens them, a read-write
  // open after read-only ones reopens them, the others check the key. A
  // wrong password is tried once more in lower case.
  void xHOuvre(CDataAccess* pclAccess, IXStream::eACCESS eAccess, const wchar_t* pszPassword,
               u32 nOptions) override;
  // Creates the files: the index file first, then the data file, the memo
  // and full-text files, then reopens them shared with the access asked for.
  void xHCreation(CDataAccess* pclAccess, const CCreateParameters& stParametres,
                  const wchar_t* pszReplication) override;
  // Opens the files when the data file exists, else creates them.
  void xHCreationSiInexistant(CDataAccess* pclAccess, const CCreateParameters& stParametres) override;
  // Puts on disk what the table wrote of its files (data, index, memo,
  // full-text index).
  void xSynchronise();
  // Reopens the open files with another access or share.
  void xReopen(CDataAccess* pclAccess, bool bFlush, IXStream::eACCESS eAccess, IXStream::eSHARE eShare);
  // Closes the table for the access's context; the files stay open while
  // other references remain.
  void xHFerme(CDataAccess* pclAccess, int nCacheMode);
  // The password reaches the table through the open.
  void xHPasse(CDataAccess* /*pclAccess*/, const wchar_t* /*pszPassword*/) {}
  // Opens the memo file of an open table that had none open: read-write,
  // else with the access asked when that is read only.
  void xActivateMemo(CDataAccess* pclAccess, IXStream::eACCESS eAccesOuverture);
  // Changes the open mode (1030 one user, 1031 several) and lock method;
  // gives the previous mode.
  int xeSetMode(unsigned int nCtx, int eMode, int eLockMethod) override;

  void __xOpenFic(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                  IXStream::eCREATE eCreate, u8 (*pabyCle)[kTAILLE_CLE], bool bVerif, u64 nOptions);
  void __xOpenNdx(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                  IXStream::eCREATE eCreate, const u8* pbyCle, u64 nOptions);
  void __xOpenMmo(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                  IXStream::eCREATE eCreate, const u8* pbyCle);
  void __xOpenFTX(CDataAccess* pclAccess, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                  IXStream::eCREATE eCreate, const u8* pbyCle);
  void __xCreate(CDataAccess* pclAccess, IXStream::eACCESS eAccess, u8 (*pabyCle)[kTAILLE_CLE], u64 nOptions);
  // The journal, operation, replication and journal backup directories of
  // the description before a creation: the access's parameters' own first,
  // then each through the table manager's substitutions
  // (CTableQBJournalChemins.cpp).
  void __xUpdateJnlPath(CDataAccess* pclAccess);
  void __xInitBTrees(CDataAccess* pclAccess, bool bCreate);
  void __xVerifyVersion();
  // Completes an error of the file layer's open of a file of the table.
  void __ConcatErrorMessageOnFailedOpenFile(const wchar_t* pszNom, CXError* pclErreur, bool bFic) const;

  // ---- Locks (the lock types of the files' lock tables).
  // Locks record n for the access's context; gives the type held before
  // (1 when none). Type 1 only asks.
  int xeHBloqueNumEnr(CDataAccess* pclAccess, i64 n, int eType) override;
  void xHDebloqueNumEnr(CDataAccess* pclAccess, i64 n) override;
  // Locks the data file and, with keys, the index file; gives the data
  // file's prior file lock type. A failure puts both back as they were.
  int xeHBloqueFichier(CDataAccess* pclAccess, int eType);
  void xHDebloqueFichier(CDataAccess* pclAccess);
  void xHInterditModif(CDataAccess* pclAccess, bool b) override;
  void xHFinInterditModif(CDataAccess* pclAccess) override;
  void __xDeleteAllLocks();
  // The mono-user lock of every open file, taken or given back for ctx.
  void __xLockAllFile(unsigned int nCtx);
  // The same for a mono-user open or creation: refused (another process
  // keeps the files), the files this open opened are closed again, so that
  // a refused open holds none of them; those another context had open
  // (bDejaOuvert) stay open.
  void __xLockAllFileOuFerme(unsigned int nCtx, bool bDejaOuvert);
  void __xUnlockAllFile(unsigned int nCtx);
  // Raises the data file's lock to the type wanted when it holds less;
  // true when it did. *peAvant: the type held before.
  bool __xbIncreaseLock(CDataAccess* pclAccess, int eType, int* peAvant);
  void __xUnincreaseLock(CDataAccess* pclAccess, int eAvant, bool bAugmente);
  void __xChangeLockRecNum(CDataAccess* pclAccess, i64 n, int eTenu, int eVoulu);
  // The index file's write bracket of one operation.
  void __xPrepareFileNdx(CDataAccess* pclAccess, int eOperation, u32 nOptions);
  void __xEndFileNdx(CDataAccess* pclAccess, int eOperation);
  // f run inside the index file's write bracket of the operation, which is
  // closed whether f passes or fails.
  template <typename F>
  void __xDansFileNdx(CDataAccess* pclAccess, int eOperation, u32 nOptions, F&& f);
  // After the journal refused a delete or a cross-out: record n, read again
  // from the data file, gets back the keys of pclAvant (its image before);
  // whether it did. Never throws.
  bool __bRemetCles(CDataAccess* pclAccess, i64 n, CRecordQB* pclAvant, u64 nOptions);
  std::wstring sGetFicName() const;

  // ---- Keys of written records (CTableQBIndex.cpp). Option bits of a
  // write read here: browse positions kept on the written record, no
  // duplicate check, every unique key checked whatever the access says.
  static constexpr u32 kOPT_GARDE_PARCOURS = 0x40;
  static constexpr u32 kOPT_SANS_DOUBLONS = 0x8000;
  static constexpr u32 kOPT_TOUS_DOUBLONS = 0x20000;
  // Refuses (70907) a record whose unique key value another record holds;
  // a former record given: the keys it shares with the new one are not
  // checked. Nothing is written.
  void _xCheckDuplicates(CDataAccess* pclAccess, CRecord* pclNouveau, CRecord* pclAncien, u64 nOptions) override;
  // Puts into the trees the keys of the new record that differ from the
  // former one (all without one).
  void _xInsertIndex(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau, u64 nOptions) override;
  // Takes out of the trees the keys of the record that the new one changes
  // (all without one).
  void _xDeleteIndex(CDataAccess* pclAccess, CRecord* pclEnr, CRecord* pclNouveau) override;
  // While one lives (a modification's _xModify in __xModify), the index
  // deletes of a modification hand what they worked out of each tree's key
  // (whether it changed, the new key made) to the inserts of the same pair
  // of records, which then make no key again; whatever the road, nothing
  // handed on outlives it, nor is used by another pair or past the first
  // inserts. One made inside another (a cascade on the same table) has its
  // own, and gives the outer one's state back.
  // REQUIRES: the table's section held; between the deletes and the
  // inserts, nothing changes the records' item bytes.
  class CClesDeModification {
   public:
    explicit CClesDeModification(CTableQB* pcl) : m_pcl(pcl), m_bAvant(pcl->m_bClesDeModification) {
      m_pcl->__OublieClesDeModification();
      m_pcl->__OublieClesDuControle();
      m_pcl->m_bClesDeModification = true;
    }
    ~CClesDeModification() {
      m_pcl->__OublieClesDeModification();
      m_pcl->__OublieClesDuControle();
      m_pcl->m_bClesDeModification = m_bAvant;
    }
    CClesDeModification(const CClesDeModification&) = delete;
    CClesDeModification& operator=(const CClesDeModification&) = delete;

   private:
    CTableQB* m_pcl;
    bool m_bAvant;
  };
  // A tree whose key length is not the item's key size: 71505 for a binary
  // item, else 71503.
  void __xCheckBTreeValidity(CDataAccess* pclAccess, CItem* pclItem, const CBTree* pclBTree) const;
  // The key length of the item's tree: the item's key size.
  static u32 __nBTreeKeySize(const CItem* pclItem);
  // The tree of a Unicode key sorted by its language (not by fast or
  // binary sort), or of a composed key with such a part, compares through
  // the collators of the item, as its records' key values do; without a
  // Unicode manager, bytes.
  static void __SetBTreeCollation(CBTree* pclBTree, CItem* pclItem);

  // ---- Automatic identifiers (CTableQBIdAuto.cpp). Option bits of a
  // write: the record's identifier kept and the highest raised to it, a new
  // one drawn on a modification, the record's identifier kept as it is.
  static constexpr u64 kOPT_ID_GARDE = CFileFic::kOPT_ID_GARDE;
  static constexpr u64 kOPT_ID_FORCE = CFileFic::kOPT_ID_FORCE;
  static constexpr u64 kOPT_ID_AUCUN = CFileFic::kOPT_ID_AUCUN;
  // Reserves the data file's next n identifiers; their bounds.
  void vxGetNextIdAutoBounds(CDataAccess* pclAccess, i64 n, i64* pllBas, i64* pllHaut) override;
  void vxGetIdAutoBounds(i64* pllBas, i64* pllHaut) override;
  void vxSetIdAutoBounds(CDataAccess* pclAccess, i64 llBas, i64 llHaut) override;
  // The identifier of a record an add writes: the next one, or the
  // record's own with 0x100 (raising the highest) or 0x400. An exhausted
  // range raises 70405 and changes nothing.
  void __xSetIdAutoInsert(CRecordQB* pclNouveau, u64 nOptions);
  // The identifier of a record a modification or write puts over the file
  // record: a plain modification keeps the file record's.
  void __xHModifeHEcrit_SetIdAuto(const CItem* pclItem, const CRecordQB* pclFichier, CRecordQB* pclNouveau,
                                  bool bGrown, u64 nOptions, bool bUpgrade);
  static void __xCopyIdAuto(const CItem* pclItem, CRecordQB* pclDestination, const CRecordQB* pclSource);

  // ---- Time stamps (CTableQBHorodatage.cpp). The option bit of a write
  // that fills no time-stamp item.
  static constexpr u64 kOPT_SANS_HORODATAGE = 0x100000000000ull;
  // What one write shares across its time-stamp items: one UTC time, its
  // local date-time converted once, and the four texts, each filled on
  // first use.
  struct STHorodatage {
    // A write's moment is taken at its first time-stamp item (bPris): a
    // record without any costs no reading of the clock.
    bool bPris = false;
    CDateTimeBase clUTC;
    CDateTimeBase clLocale;  // empty until converted
    wchar_t szDateUTC[9] = {};
    wchar_t szDateLocale[9] = {};
    wchar_t szHeureUTC[10] = {};
    wchar_t szHeureLocale[10] = {};
  };
  // The write's UTC time taken now.
  static STHorodatage stNewTimestamp();
  // The moment taken when not yet (a default-made STHorodatage).
  static void __TakeTimestamp(STHorodatage* pst);
  // One time-stamp item set from the write's time: dates (types 10 and 14)
  // as 8 digits, times (11) as 9, date-times (34) as a value, UTC or local
  // after the item; any other type from an empty value.
  static void __SetTimestamp(CRecord* pclRecord, const CItem* pclItem, STHorodatage* pst);
  // Every time-stamp item of a new record.
  void __xSetTimestampInsert(STHorodatage* pst, CRecord* pclRecord);
  // The time-stamp items of a rewritten record: a creation-only item keeps
  // the file record's value (when one is given), an every-write item takes
  // the time.
  void __xSetTimestampUpdate(STHorodatage* pst, const CRecord* pclFichier, CRecord* pclNouveau);
  static void __initDateUTC(STHorodatage* pst);
  static void __initHeureUTC(STHorodatage* pst);
  static void __initDateLocale(STHorodatage* pst);
  static void __initHeureLocale(STHorodatage* pst);
  static void __initDateHeureLocale(STHorodatage* pst);
  // ---- Reading and browsing (CTableQBLecture.cpp).
  // The lock type a read asks: the first of the option bits 0x8, 0x10,
  // 0x20 set gives 1, 2 or 3; none (or no low option bits) 0.
  static int s_eLockTypeOfOptions(u64 nOptions);
  void xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) override;
  int xeHEtat(CDataAccess* pclAccess, i64 n, u32 nOptions) override;
  void xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) override;
  bool xbHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) override;
  // CTable's test, its first answer (a key that needs no test: found and in
  // range) made here; no kind of this table's makes another, so that its
  // own steps ask it without the dispatch.
  void xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbTrouve, bool* pbIntervalle,
                    u64 nOptions) final;
  bool xbHLitxxxTeste(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant,
                      STTestPas* pst) override;
  void xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                   i64* pnBouge) override;
  // The highest record number (0 for an empty data file).
  i64 _xllGetLastRecNum() override;
  // One or several steps on the item's key tree; -1 in *pn when none. No
  // kind derived from the table reads otherwise: a browse step that found
  // the tree reads it straight (__xIndexedReadOnTree).
  void _vxIndexedRead(i64* pn, CDataAccess* pclAccess, const CItem* pclItem, CLastItemKeyBTree* pclEtat,
                      int eDirection, u32 nNombre, bool bDistinct, u32* pnNombre) final;
  // A search on the item's key tree (CTableQBRecherche.cpp): the value's
  // key computed (bConvertir; else the bytes are the key), compared whole
  // (bEntiere) or as a prefix; a generic text or binary value before (or
  // after, backward) the browse state's filter range starts at its bound.
  // Modes: 0 the value, 1 strictly after it, 2 strictly before it.
  bool _xbIndexedSearch(i64* pn, CDataAccess* pclAccess, const CItem* pclItem, CLastItemKeyBTree* pclEtat,
                        const u8* pbyCle, u32 nCle, bool bEntiere, bool bConvertir, bool bAvant, u32 nRecherche,
                        u32 nForme, i64* pnSortie) override;
  // The record n gone to with the lock asked (0: the short read lock of
  // the read alone), read into the access's next record when bLire, else
  // only its number given to the access's current record.
  void __xGoToRecord(CDataAccess* pclAccess, i64 n, bool bLire, int eLock, int* peAvant, u64 nOptions);
  // pclLibre: a record of the file's layout to read into (its reference
  // taken over), else the access's free one.
  void __xReadRecord(CDataAccess* pclAccess, i64 n, u64 nOptions, CRecordQB* pclLibre = nullptr);
  // Shared, a browse step that reads its record without a lock asked reads
  // the records its key's leaf names next, where they lie in a compact span
  // of the data file, at once (CFileFic's records read ahead); the step to
  // each is then served from them while they stay valid.
  void __LitEnAvance(CDataAccess* pclAccess, CItemData* pclCle, i64 n, int eDirection);
  // Record n out of the records read ahead, into the access's next record;
  // false when it must be read as ever.
  bool __bLitLuEnAvance(CDataAccess* pclAccess, i64 n);
  // Shared, record n read without its share byte where the data file can
  // prove the image whole (CFileFic::bLitSansVerrou), into the access's
  // next record; false when it must be read as ever.
  // When it cannot, *ppclLibre is the record taken for it (its reference
  // the caller's), for the locked read to read into.
  bool __bLitSansVerrou(CDataAccess* pclAccess, i64 n, CRecordQB** ppclLibre);
  // Runs f between the data file's preparation for reading record n and
  // the end of that reading; the end follows a failure too, whose error is
  // the one passed on.
  template <class F>
  void __xEntreLecture(CDataAccess* pclAccess, i64 n, F&& f) {
    m_pclFic->xPrepareForReading(pclAccess, n);
    try {
      f();
    } catch (...) {
      try {
        m_pclFic->xEndReading(pclAccess, n);
      } catch (...) {  // the read's failure is the one passed on
      }
      throw;
    }
    m_pclFic->xEndReading(pclAccess, n);
  }
  // The key tree of a key item, null for another item.
  CBTree* __pclGetIndex(const CItem* pclItem);
  // _vxIndexedRead on the item's tree, found (not null) and a state given.
  void __xIndexedReadOnTree(i64* pn, CDataAccess* pclAccess, CBTree* pclArbre, CLastItemKeyBTree* pclEtat,
                            int eDirection, u32 nNombre, bool bDistinct, u32* pnNombre);
  // Found and in range for the entry the key's tree just read: its key is
  // tested as the record will hold it, before the record is read, so that
  // the lock asked follows the record found and not the one current before.
  // True when the entry's own key answered (false: the record's test, as
  // the key's state or the tree's key length asked it).
  bool __xEvalTreeEntry(CDataAccess* pclAccess, CItemData* pclCle, const CBTree* pclArbre, bool* pbTrouve,
                        bool* pbIntervalle, u64 nOptions);
  // A step's record read whole at the entry whose own key answered the
  // step's tests (pclEtat, pclArbre), in a file of one user's, where the
  // record read is the one its entry was made from: those answers are
  // handed to the browse (DonneTestEnregistrement), which would otherwise
  // make the record's key and test it again, when they cannot differ from
  // that test's: a plain whole number's key (no character set nor
  // collation in it), no searched value (whose test compares lengths) and
  // no bound longer than the tree's key. pst not null: given in *pst to
  // the step's caller (xbHLitxxxTeste) rather than handed to the access.
  void __DonneTestDeLEntree(CDataAccess* pclAccess, const CItemData* pclCle, const CLastItemKeyBTree* pclEtat,
                            const CBTree* pclArbre, bool bTrouve, bool bIntervalle, STTestPas* pst) const;
  // Whether the record's test (CTable::xEvalHTrouve) of the record just
  // read whole at the state's entry, in a file of one user's, cannot
  // differ from the entry's own key's test: the rule above.
  bool __bEntreeVautEnregistrement(const CDataAccess* pclAccess, const CItemData* pclCle,
                                   const CLastItemKeyBTree* pclEtat, const CBTree* pclArbre) const;
  void __xParseTableIndexed(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant);
  // The same, false at the end of the key's ranges; pst: xbHLitxxxTeste's.
  bool __xbParseTableIndexed(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant,
                             STTestPas* pst = nullptr);
  // Shared, whether the record a step just read without a lock (the
  // access's next record) no longer holds the entry the key's tree gave
  // for it: another process deleted it, or changed its key, between the
  // tree's step and the record's read (its number maybe given to another
  // record since). The step then goes on from that entry.
  bool __xbHorsDeSonEntree(CDataAccess* pclAccess, const CItemData* pclCle, const CBTree* pclArbre);
  void __xParseTableSequential(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions,
                               int* peAvant);
  // The record number after the current one in the direction, -1 past
  // either end.
  i64 __llSequentialFollowingRecNum(CDataAccess* pclAccess, CItemData* pclCle, int eDirection);

  // ---- Slots, preloading and the size test of automatic indexing
  // (CTableQBPrechargement.cpp). A preload of "*" on an index file below
  // 2 MB preloads the first key only; an unknown name is 71036. The size
  // test opens the data file for itself when it is closed, and answers
  // false on any failure.
  void vxHRecordInfo(i64 n, CDataAccess* pclAccess, u16* pnVersion, u32* pnTemps, u8* pnFlags, int nMode) override;
  void vPreLoad(CDataAccess* pclTableAccess, const wchar_t* pszNom) override;
  bool vxbAutoIndexing(CDataAccess* pclTableAccess, i64 nSeuil) override;

  // ---- Filtered browses (CTableQBParcoursFiltre.cpp): the first step
  // searches the bound on the key's tree; bounds on an item that is no key
  // are refused (71027), and so is a filtered browse on one that does not
  // load the records.
  bool xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) override;
  bool xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) override;
  bool __xbBeginFilteredParse(CDataAccess* pclAccess, CItemData* pclCle, bool bDebut, u64 nOptions, int* peAvant);
  std::wstring xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                  bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                                  int eFormat) override;
  void xSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                        const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat) override;
  // Both: the key's check, then its range, in the table's section.
  void __xPoseBornes(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                     const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat);
  // The language's filters through the SQL library's filter: on a
  // condition alone (the key it chose back), or on a key's bounds given
  // as bytes, turned into keys with bConvertir.
  std::wstring xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) override;
  std::wstring xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                          const void* pMax, u32 nMax, bool bMaxInclus, const wchar_t* pszCondition, int nOptions,
                          bool bConvertir) override;
  // Empties the table by making its files anew (CTableQBVue.cpp). The
  // text (a view's name) is no password: the new files keep the key of the
  // open data file, else the access's own password.
  void xHEffaceVue(CDataAccess* pclAccess, const wchar_t* pszTexte);

  // ---- Searches (CTableQBRecherche.cpp).
  // Option of a search: generic (the value is a prefix), else exact.
  static constexpr u64 kRECHERCHE_GENERIQUE = 0x1000;
  // Option of a search: the value is already in key form.
  static constexpr u64 kRECHERCHE_CLE_BRUTE = 0x1000000;
  // Positions on the first (option 0x2) or last record whose item equals
  // the value and reads it with option 0x1; none is the end-of-file
  // exception. An item that is no key is searched in record order, only
  // with the load bit (71027 without).
  void xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille, u64 nOptions,
                   int eFormat) override;
  // The same search for a cascade: a record its helper processed already
  // (crossed out or modified) counts as not found, and the search goes on
  // on the next bound of the access's filter.
  void xHRecherche(CDataAccess* pclAccess, CLinkedRecord* pclLie, CItemData* pclCle, const void* pValeur, u32 nTaille,
                   u64 nOptions, int eFormat);
  // Whether the number of entries of a key value lies within the bounds
  // (-1: none); *pbExiste (when given) says whether there is one. Unknown
  // keys are 71025.
  bool vxbCheckCount(CDataAccess* pclAccess, const CItem* pclItem, const void* pValeur, u32 nTaille, int nMin,
                     int nMax, bool* pbExiste, int eFormat);
  // Whether the pair (the value's key, the record number) is in the item's
  // key tree: the value at the item's size (a plain binary item's after
  // its u16 length).
  bool __xbIndexedSearchExact(CDataAccess* pclAccess, i64* pn, CItemData* pclCle, const void* pValeur, i64 nEnr);
  // In record order from the first (bAvant) or the last record, the first
  // active record whose item equals the value (exact) or begins with it;
  // -1 and false when none. Format 0x10: a Unicode value comes as 4-byte
  // characters (a size of -1: up to its terminator).
  bool _xbSequentialSearch(i64* pn, CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                           bool bExact, bool bAvant, u32 eFormat);
  // A key value: flag 0x10 with the character set 0, else the access's
  // (0 when asking fails and flag 0x08 is set).
  static constexpr u32 kCLE_SANS_CHARSET = 0x10;
  static constexpr u32 kCLE_CHARSET_FACULTATIF = 0x08;
  void vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur,
                           u32* pnTaille, u16 wCle, u32 nFlags, u32 nForme);
  // -1, 0 or 1: two language values, two raw values, a record and a key,
  // two records.
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const CAny* pclA, const CAny* pclB);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const void* pA, u32 nA, const void* pB, u32 nB,
                    u32 nForme);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB);
  // The words a full-text index of that name takes from the access's
  // current record (73520 for an unknown index).
  void vGetFullTextWordList(CDataAccess* pclAccess, const wchar_t* pszIndex,
                            std::vector<std::wstring>* ptab) override;

  // ---- Counts, positions and statistics (CTableQBCompte.cpp).
  // Count options: 0x1 active, 0x2 crossed out, 0x4 deleted, 0x8 every
  // state; 0x10 the records a browse sees (active only on a table with
  // keys, else every state), 0x20 the inactive ones (none without keys).
  static constexpr u32 kNBENR_TOUS = 0x8;
  static constexpr u32 kNBENR_VISIBLES = 0x10;
  static constexpr u32 kNBENR_INACTIFS = 0x20;
  // Further option of a count: the data file's header is not re-read.
  static constexpr u32 kNBENR_SANS_RELECTURE = 0x2000;
  i64 xllHNbEnr(CDataAccess* pclAccess, u32 nOptions, u64 nAutres) override;
  i64 __xllHNbEnr(CDataAccess* pclAccess, u32 nOptions, bool bRelire);
  long long vllNbEnrWhileFilling(CDataAccess* pclAccess) override;
  // The access's place in per mille of the item's key, or of the file in
  // record order for another item (0 without record); an item never
  // browsed is refused (71025).
  int xnHPositionCourante(CDataAccess* pclAccess, CItemData* pclCle, int ePrecision, u32 nOptions) override;
  // Reads the record at the place in per mille of the key or the file;
  // none there is the end-of-file exception.
  void xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision, u32 nOptions) override;
  bool xbStatAvailable(CDataAccess* pclAccess, const CItem* pclItem) override;
  i64 vxlGetStatTime(CDataAccess* pclAccess, CItemData* pclCle, u32* pnVersion) override;
  bool __bHasKeys() const;
  // Goes back to a saved place: its record read by number (with the load
  // option, or without a browsed item), else the item's browse read again
  // where it stands (an item that is no key from the closest active record).
  void xHRetourPosition(CDataAccess* pclAccess, CItemData* pclCle, const CRecordedPosition* pclPosition,
                        u64 nOptions) override;
  // The item becomes the browse key on the access's current record: a key
  // is searched exactly for the record's value and number (another record
  // of that entry is gone to), another item takes the record's number.
  // With bGarde the search value of the item's former browse is kept.
  void xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool bGarde, u32 nOptions) override;
  // Computes the statistic of the key (null: of every key) under a write
  // lock of the data file, put back as it was afterwards; an item that is
  // no key is refused (71027).
  void xHStatCalcule(CDataAccess* pclAccess, CItemData* pclCle, int eMode) override;
  void __xCalculateStatistic(CDataAccess* pclAccess, i64 nEnregistrements, u32 nVersion, CBTree* pclArbre,
                             int nTaille);
  // The key's statistic between the bounds given (each made a key, one
  // past it when not included); false without statistic or when the lower
  // bound lies above the upper one. Counts are at most the active records.
  bool xbGetStatistic(CDataAccess* pclAccess, CItemData* pclCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle,
                      const void* pMin, u32 nMin, const void* pMax, u32 nMax, bool bMinExclu, bool bMaxExclu,
                      int eFormat) override;

  // ---- Writing (CTableQBEcriture.cpp). Each write runs its whole attempt
  // again after a random wait of 1 to 101 ms when it fails on a lock, up
  // to the engine manager's retry count (none with kOPT_SANS_ESSAI). A
  // write of a file that takes part in the context's transaction registers
  // its operation, gives the record before it as before-image, marks the
  // record written with the in-transaction flag and validates the
  // operation, or cancels it when it fails. A failure leaves the current
  // record as it was, the index bracket closed, the file's preparation
  // ended with the lock held before and no lock on a number an add took.
  static constexpr u64 kOPT_SANS_ESSAI = 0x20000000;
  static constexpr u64 kOPT_TRANSACTION = 0x4000000;
  static constexpr u64 kOPT_LECTURE_TRANSACTION = 0x10000000;
  static constexpr u64 kOPT_STAMP_AJOUT = 0x80000000000ull;
  // Operation codes the transaction and the journal share.
  static constexpr int kOP_AJOUT = 0;
  static constexpr int kOP_ECRIT = 3;
  static constexpr int kOP_MODIFIE = 16;
  static constexpr int kOP_RAYE = 18;
  static constexpr int kOP_SUPPRIME = 21;
  // Adds the access's current record: the head of the deleted chain, else
  // the number past the last record; its number and offset are set in it.
  void xHAjoute(CDataAccess* pclAccess, u64 nOptions) override;
  // One group at a time (a second access's begin, while one is open, keeps
  // nothing). Inside it an add keeps its record in the data file's block
  // (CFileFic::SetAjoutsGroupes) only where the file is held by one user,
  // the access's security level is below 2, and the add writes nothing but
  // the record and its keys: no memo file, no full-text index, no
  // transaction, no journal, no replication, no record lock asked. The
  // index's flag stays set on disk meanwhile (CFileNdx::
  // SetEnregistrementsEnAttente).
  void xDebutAjoutsGroupes(CDataAccess* pclAccess) override;
  void xFinAjoutsGroupes(CDataAccess* pclAccess) override;
  // Writes the current record at n without index upkeep: past the end the
  // gap is filled with deleted records and the record is written with
  // version 1, not indexed; in place it is rewritten with version + 1.
  void xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  // Rewrites record n from the current record; a record without the
  // indexed flag (or a deleted one, or a number past the end) has its keys
  // inserted instead of changed. The cascade list may be null.
  void xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  // Deletes record n: its keys removed after the integrity checks, the
  // record chained as the deleted-record list's head. A record already
  // deleted is left as it is. Inside a cascade (pclLinked in progress) a
  // transaction registers a cross-out.
  void xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  // Crosses record n out (70402 for a deleted one): stamped, its keys and
  // full-text entries removed after the integrity checks; one already
  // crossed out is rewritten by nothing. The current record, when it is n,
  // is marked crossed out too.
  void xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  void xHRaye(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions);
  // Every crossed-out record of the data file becomes a deleted one,
  // chained for the next adds; a file without any is left as it is.
  void xHLibere(CDataAccess* pclAccess);
  void xHSupprime(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions);
  void xHModifie(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions);
  // The three above with the operation's linked records.
  void vxLinkedOperation(CDataAccess* pclAccess, int eOperation, i64 n, CLinkedRecord* pclLinked,
                         u64 nOptions) override;
  // The wait between two attempts (a test may count them).
  using PFNAttenteEssai = void (*)();
  static void SetAttenteEssai(PFNAttenteEssai pfn);

  // Storage primitives of the checked sequences.
  void _xInsertRecord(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions, u16* pnVersion, u32* pnTime,
                      const wchar_t* pszReplication) override;
  void _xInsertRecordAt(CDataAccess* pclAccess, CRecord* pclPlace, CRecord* pclNouveau, bool bFlag,
                        const wchar_t* pszReplication) override;
  void _xModifyRecord(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau, const wchar_t* pszReplication,
                      u64 nOptions) override;
  void _xDeleteRecord(CDataAccess* pclAccess, CLinkedRecord* pclLinked, CRecord* pclRecord, u64 nOptions, u8 by,
                      u64 nValeur, const wchar_t* pszReplication) override;
  void _xCrossRecord(CDataAccess* pclAccess, CLinkedRecord* pclLinked, CRecord* pclRecord, u64 nOptions, u8 by,
                     u64 nValeur, const wchar_t* pszReplication) override;
  void _xUncrossRecord(CDataAccess* pclAccess, CRecord* pclRecord) override;

  // ---- Emptying (CTableQBVide.cpp). Every record of the data file, its
  // memos, full-text entries and keys go, under a whole-file lock given
  // back as it was; a file that takes part in the running transaction is
  // refused (72515) and left as it is.
  void xHSupprimmeTout(CDataAccess* pclAccess, const wchar_t* pszReplication) override;
  bool __bFileTakesPartInTransaction(CDataAccess* pclAccess) const;
  void __xEmptyFiles(CDataAccess* pclAccess);

  // ---- Memos (CTableQBMemo.cpp). The memo items handled are the stored
  // ones the access lists, whose memo status is not 1000; the memo index is
  // the place in that list.
  bool __bHasActiveMemo(CDataAccess* pclAccess) const;
  // The memo offset a memo item holds in a record (8 bytes, or 4
  // sign-extended), and the offset written there.
  static i64 llGetMemoOffset(const CRecord* pcl, const CItem* pclItem);
  static void SetMemoOffset(CRecord* pcl, const CItem* pclItem, i64 o);
  // The record's memo object of the item (made when it has none), on the
  // memo file.
  CMemoQB* __xpclGetMemo(CRecord* pcl, const CItem* pclItem, u32 nIndice);
  // One memo read, or only its header, in up to 11 tries that read the
  // record's offsets again; a memo still owned by another record after the
  // last one is damage (71404).
  void __xReadItemMemo(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nIndice, bool bEnteteSeule,
                       bool bVignettes = false);
  // Every memo of a record read as the statuses allow.
  void __xReadMemo(CDataAccess* pclAccess, CRecord* pcl);
  // The memos of a record about to be added as n, or rewritten over the
  // file record, made ready; true when one must be written.
  bool __bInitMemoForAdd(CDataAccess* pclAccess, CRecord* pcl, i64 n);
  bool __bInitMemoForModify(CDataAccess* pclAccess, CRecord* pclFichier, CRecord* pclNouveau, bool bUpgrade);
  // Writes the memos made ready and puts their offsets in the record.
  void __xSetMemo(CDataAccess* pclAccess, CRecord* pcl);
  // Frees the memos of the former record the new one no longer points at
  // (every one without a new record); failures are ignored.
  void __DeleteMemoAfterModify(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau);
  // Frees the blocks the memo objects of a record whose add failed took
  // (their offsets, which the record's data may no longer hold), but those
  // the record on disk names (null for none); the objects then name none.
  // Failures are ignored.
  void __DeleteMemoOfFailedAdd(CDataAccess* pclAccess, CRecord* pcl, const CRecord* pclDisque);
  // Deletes every memo of a record (a binary memo with its information
  // block); failures propagate.
  void __xDeleteMemo(CDataAccess* pclAccess, CRecord* pcl);
  void __xDeleteMemo(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nIndice, i64 o);
  // Whether the blocks a write stops naming, or writes, wait for the end of
  // the context's transaction: inside one, and while one is committed or
  // rolled back (an interrupted one's included).
  bool __bMemosDifferes(CDataAccess* pclAccess, const IQBTransaction* piTransaction) const;
  // Hands the context record n's memo blocks that pcl names and pclSauf
  // (null: none) does not, to be freed once the transaction's end is on
  // disk.
  void __DiffereMemos(CDataAccess* pclAccess, i64 n, const CRecord* pcl, const CRecord* pclSauf);
  // Inside a rollback, the memos of the record read from the file that
  // read as damaged (or as another record's) are taken as absent: their
  // offsets go from the record, so that the record written after it names
  // none of them and nothing frees their blocks, whose links may lead into
  // other memos.
  void __OublieMemosAbimes(CDataAccess* pclAccess, i64 n, CRecord* pclFichier);
  // Memo links of a record the data file's repair or compaction hands over
  // (the pclMmo given is the table's memo file): checked against the memo
  // file, a memo of another owner taken as none, the record rewritten when
  // an offset changed; or the memos of a record moved to number n made to
  // carry that number (its memo objects made when it holds none, so that
  // no memo keeps the number the record left).
  void xCheckAndUpdateMemo(CDataAccess* pclAccess, CRecordQB* pcl, CFileMmo* pclMmo, i64 n);
  void xSetMemoRecNum(CDataAccess* pclAccess, CRecordQB* pcl, CFileMmo* pclMmo, i64 n);
  // The two as the data file's maintenance calls them.
  class CMemosDeTable final : public IMemosDeTable {
   public:
    explicit CMemosDeTable(CTableQB* pclTable) : m_pclTable(pclTable) {}
    void xCheckAndUpdateMemo(CDataAccess* pclAccess, CRecordQB* pcl, CFileMmo* pclMmo, i64 n) override {
      m_pclTable->xCheckAndUpdateMemo(pclAccess, pcl, pclMmo, n);
    }
    void xSetMemoRecNum(CDataAccess* pclAccess, CRecordQB* pcl, CFileMmo* pclMmo, i64 n) override {
      m_pclTable->xSetMemoRecNum(pclAccess, pcl, pclMmo, n);
    }

   private:
    CTableQB* m_pclTable;
  };
  // The memo bytes of the item in the current record, or in record n read
  // from the file when n is another record's.
  void vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur) override;
  // The thumbnail of a binary memo item keeping thumbnails that best fits
  // the width, height and kind, in the current record or record n; an
  // empty binary value for any other item or without one.
  void vxGetBestThumb(CDataAccess* pclAccess, const wchar_t* pszItem, u64 nNumero, int nLargeur, int nHauteur,
                      int nOptions, CAny* pclValeur) override;
  void xReadItemMemo(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nMemo) override;
  void xReadItemMemoHeader(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nMemo,
                           bool bVignette) override;
  // Compacts the memo file (CTableQBCompacteMemo.cpp): the live memos
  // written anew into a set of files at another base, which then takes the
  // places of the data and memo files; numbers, states, identifiers and the
  // index stay as they were.
  void vxCompactMmo(CDataAccess* pclAccess, u32 eMode) override;
  void __xCompactMemosInto(CDataAccess* pclAccess, const std::wstring& sBase);

  // ---- The files as files (CTableQBFichiers.cpp). The data file is the
  // base followed by the extension in lower case without accents (".fic"
  // without one); the base keeps its case.
  static std::wstring BuildFICName(const wchar_t* pszBase, const wchar_t* pszExtension);
  static std::wstring BuildNDXName(const wchar_t* pszBase);
  static std::wstring BuildMMOName(const wchar_t* pszBase);
  static std::wstring BuildFTXName(const wchar_t* pszBase);
  bool __bFICExist() const;
  // Reserves a set of files of a new base in the temporary directory, or in
  // pszRepertoire when given (the data file, and the companions asked for
  // as copies of it).
  static void xGetTempFiles(std::wstring* psBase, bool bNdx, bool bMmo, bool bFtx,
                            const wchar_t* pszRepertoire = nullptr);
  // Copies the data, index and memo files to another base; a failure takes
  // the copies made back.
  void xCopyFiles(const wchar_t* pszBase, const wchar_t* pszExtension, CDataAccess* pclAccess);
  // Closes and deletes the files and frees their objects; the first file
  // that stays behind is reported once every one was tried. Another
  // process that has one of the files open refuses it (71303, a lock
  // error) before anything goes; with bSeulUtilisateur (the program's
  // deletion) so does another context using this table object, or another
  // open of the files in this process. The clean-ups of the table's own
  // roads delete files of their own making and ask nothing.
  void xDeleteFiles(CDataAccess* pclAccess, bool bSeulUtilisateur = false);
  // Exchanges two files (atomically where the file system allows it).
  static bool __bSwapFile(const wchar_t* pszPremier, const wchar_t* pszSecond, CXError* pclErreur);
  // Exchanges the parts asked for with the set of another data file; a
  // failure exchanges back what was done. An open table is reopened.
  void xSwapFiles(CDataAccess* pclAccess, const wchar_t* pszAutreFic, bool bFic, bool bMmo, bool bNdx, bool bFtx,
                  bool bNdxAbsentPermis);

  // ---- Composed-key migration (CTableQBMigration.cpp). A composed key as
  // the item is refused (71007); a failure names the record where the
  // migration stopped, the records before it migrated.
  i64 xHMigreCleComposeeReliee(CDataAccess* pclAccess, const CItem* pclCle, const wchar_t* pszItem,
                               IGaugeControl* piJauge) override;

  // ---- Structure upgrade (CTableQBUpgrade.cpp). The table (the new one)
  // brings the files of the old access's table to its own description:
  // in place when no record changes (header, description and indexes
  // rewritten; a failure puts the former files back), else into a new set
  // of files under the plan's new name, record by record at the same
  // numbers, which the plan then exchanges with the old set.
  void xUpgrade(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan, IGaugeControl* piJauge,
                const wchar_t* pszLocale) override;
  void __xUpgradeOriginal(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan,
                          IGaugeControl* piJauge);
  // Called on the old table: its header and indexes rewritten for the
  // description of the new data file.
  void xUpgradeOriginal(CDataAccess* pclAncien, CUpgrade* pclPlan, CTableDesc* pclDescNouvelle,
                        IGaugeControl* piJauge);
  void __xUpgradeRecord(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan, IGaugeControl* piJauge,
                        const wchar_t* pszLocale);
  void __xUpgradeCreateNew(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan,
                           const wchar_t* pszLocale);
  void __xTransferRecord(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan, IGaugeControl* piJauge,
                         double dPas);
  // The old record made a record of this table's description.
  void __xUpgradeOneRecord(CDataAccess* pclNouveau, CDataAccess* pclAncien, const CRecordQB* pclAncienRec,
                           CRecordQB* pclNouveauRec, const CTableDesc* pclDescAncienne, CUpgrade* pclPlan);
  // A memo item, or an item that becomes one, rewritten: the memo's bytes
  // (or the text's) in a new memo of the new record, or as the new item's
  // value.
  void __xUpgradeMemoItem(CDataAccess* pclNouveau, CDataAccess* pclAncien, const CItem* pclN, CRecordQB* pclNouveauRec,
                          const CItem* pclA, const CRecordQB* pclAncienRec);
  void __xUpgradeItem(const CItem* pclNouveau, CRecordQB* pclNouveauRec, const CItem* pclAncien,
                      const CRecordQB* pclAncienRec, const CTableDesc* pclDescAncienne, CUpgrade* pclPlan);
  // The conversions between item kinds that the ordinary cast does not
  // make (times and dates as texts, durations, date-times, texts of
  // another code page); false when the value stands as it is.
  static bool __xUpgradeItemWithSpecialCast(CAny* pclValeur, const CItem* pclAncien, const CItem* pclNouveau,
                                            u32 nCharsetAncien, u32 nCharsetNouveau);
  static void __UpgradeRecordHeader(const CTableDesc* pclDesc, CRecordQB* pclNouveau, const CRecordQB* pclAncien);
  void __xHReindexeUpgrade(CUpgrade* pclPlan, CDataAccess* pclAccess, u32 eMode, IGaugeControl* piJauge,
                           u32 nValeur);
  // Where a rebuild of the access keeps its temporary files (empty: the
  // system's temporary directory).
  static const wchar_t* __pszRepertoireReindex(const CDataAccess* pclAccess);
  void _xUpgradeWriteRecordAt(CRecordQB* pclNouveau, const CRecordQB* pclAncien, bool bAjuste);
  // The plan's two sets exchanged part by part (a failure exchanges back
  // what was done); a kill in the middle leaves a mark beside the old data
  // file that makes its open refuse the mixed set (72105).
  static void xSwapFiles(CUpgrade* pclPlan);
  // The exchange, then the previous files (now under the new name)
  // deleted; a failed exchange deletes the new set.
  static void xRenameFiles(CUpgrade* pclPlan);
  static void DeleteTempFiles(CUpgrade* pclPlan);
  // Moves a data file's set (with its index, full-text and memo files when
  // asked and there) to another name, none of them there already. Each
  // name gets a note of the move first, so that a kill part-way leaves a
  // set that the next open of either name puts back under the old name,
  // whole; a failure puts it back at once.
  static void xMoveSet(const wchar_t* pszBase, const wchar_t* pszExtension, const wchar_t* pszNouvelleBase,
                       const wchar_t* pszNouvelleExtension, bool bNdx, bool bFtx, bool bMmo);
  static void DeleteIndex(CUpgrade* pclPlan);
  static void DeleteFTIndex(CUpgrade* pclPlan);
  static bool __bCopyMMOFile(CUpgrade* pclPlan, CXError* pclErreur);
  // The mark of an exchange in progress beside a data file.
  static std::wstring sUpgradeMark(const std::wstring& sFic) { return sFic + L".upg"; }
  // Puts whole files waiting beside a data file's set into place: each
  // (name, waiting file) of tabEnAttente replaces the file of that name (or
  // comes under it), each name of tabRetires goes, the data file sFic's own
  // pair last. The moves are made under the set's exchange note, so that a
  // kill part-way leaves a set the next open (or the next copy into it)
  // puts back to the former one; pfnEtape (may be null) is called after
  // each, and once the note is gone. False, pclErreur set and
  // the former set back, when a step fails; on success the former files
  // are deleted.
  static bool bInstalleJeu(const std::wstring& sFic, const std::vector<std::pair<std::wstring, std::wstring>>& tabEnAttente,
                           const std::vector<std::wstring>& tabRetires, void (*pfnEtape)(), CXError* pclErreur);
  // Whether a context other than the access's uses this table object (its
  // files shared between them): the engine manager's ordinary users beyond
  // the access's context's own uses.
  bool __bAutreContexteUtilise(CDataAccess* pclAccess) const;
  // The files of a set held exclusive (a whole-file lock, beside which no
  // other process opens or locks them) for as long as the holder lives, so
  // that a deletion or a replacement of the set takes nothing another
  // process (or, when asked, another open in this process) has open: that
  // open would go on reading and writing files no name reaches any more,
  // and lose what it writes. A file absent is passed over; one that cannot
  // be opened for writing is left to the operation's own failure, as before.
  class CJeuExclusif {
   public:
    CJeuExclusif() = default;
    ~CJeuExclusif() { Libere(); }
    CJeuExclusif(const CJeuExclusif&) = delete;
    CJeuExclusif& operator=(const CJeuExclusif&) = delete;
    // Takes every file of the names. Another process holding one refuses
    // the set, and with bCeProcessus another open of it in this process
    // too: 71303 naming that file, the files taken before let go.
    void xTiens(const std::vector<std::wstring>& tabNoms, bool bCeProcessus);
    // Lets every file taken go.
    void Libere();

   private:
    std::vector<CDiskFile*> m_tabTenus;
  };
  // The data file of a set kept from other processes' writes while it is
  // read whole (a copy of its files): the no-modification lock a copy to a
  // server takes, on the file's header zone, for as long as the holder
  // lives; the records, memos and keys copied then belong together.
  class CSansEcritureAilleurs {
   public:
    CSansEcritureAilleurs() = default;
    ~CSansEcritureAilleurs() { Libere(); }
    CSansEcritureAilleurs(const CSansEcritureAilleurs&) = delete;
    CSansEcritureAilleurs& operator=(const CSansEcritureAilleurs&) = delete;
    // Takes it on the data file of that name for the context. A file that
    // does not open as a data file (missing, of another kind) is not held,
    // and the copy says what it finds; nor is one this process also has
    // open elsewhere (the lock would go through that open's own locks).
    // Another process that holds the file or writes it refuses: the lock
    // table's error.
    void xTiens(const wchar_t* pszFic, unsigned int nCtx);
    // Lets it go.
    void Libere();

   private:
    std::unique_ptr<CFileFic> m_pclFic;
    unsigned int m_nCtx = 0;
  };
  // Called at each record copied and each file exchanged (tests stop the
  // upgrade there).
  static void SetApresEtapeUpgrade(void (*pfn)());

  // ---- Transactions (CTableQBEcriture.cpp).
  // The context's transaction when the access's write takes part in it:
  // the file is managed by transactions, is neither the transaction file
  // nor a log file, and the transaction says it takes part; else null.
  static IQBTransaction* s_piTransaction(CDataAccess* pclAccess, const CTableDesc* pclDesc);
  // The record's before-image handed to the transaction: its data and
  // null flags, then the memo value of each memo item.
  void __xSetDiskRecordValueForTransaction(IQBTransaction* pi, CDataAccess* pclAccess, const CRecordQB* pclFichier);
  // Frees record n that a transaction left marked (a deleted one joins
  // the deleted chain) and releases its transaction and user locks.
  void vxFreeTransactionRecord(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  // The same for nNombre records from n under one critical section: each
  // record's mark freed as above, then the locks of the records done given
  // back together (CFileFic::xUnlockRecordsTRS), which a run of adds held
  // in one run of intent bytes gives back in one or two calls.
  i64 vxFreeTransactionRecords(CDataAccess* pclAccess, i64 n, i64 nNombre, u64 nOptions) override;
  void vxFreeTransactionMemo(CDataAccess* pclAccess, i64 n, u32 nIndice, i64 o) override;
  // Frees every record the calling context's transaction left marked.
  void vxFreeAllTransactionRecord(CDataAccess* pclAccess, u64 nOptions) override;
  // CFileFic::xllRemetSupprimesHorsChaine under the header zone's lock.
  i64 vxRemetSupprimesHorsChaine(CDataAccess* pclAccess, i64 n, i64 nNombre) override;
  // The replication kind written into the data file's header, then kept by
  // the description (left as it was when the write fails).
  void vxSetTypeOfReplicat(CDataAccess* pclAccess, int eReplicat) override;
  // A new replication path, and the journal directories given that differ
  // from the description's, are recorded in the data file's header and the
  // descriptions (left as they were when the write fails); nothing for none
  // or the path held. A closed data file is opened for it (the access's
  // password checked, 70407) and closed again (__xChangeChemins).
  void vxChangeReplicationPath(CDataAccess* pclAccess, const wchar_t* pszChemin) override;
  void vxChangeLogOperationPath(CDataAccess* pclAccess, const wchar_t* pszJournal, const wchar_t* pszOperations,
                                const wchar_t* pszSauvegarde) override;
  // fChange with the data file open for the context, read-write and
  // alone, under the key of the access's password; a file that was closed
  // is closed again, also on failure.
  void __xChangeChemins(CDataAccess* pclAccess, const std::function<void()>& fChange);

  // ---- Rebuild and check of the index (CTableQBReindexe.cpp). Mode bits
  // of a rebuild: the data file compacted while the first key is built,
  // trees without statistics, the data file's repair pass skipped, the
  // repair pass reading backwards.
  static constexpr u32 kREINDEX_COMPACTE = 0x1;
  static constexpr u32 kREINDEX_SANS_STAT = 0x2;
  static constexpr u32 kREINDEX_MEMOS = 0x40;
  static constexpr u32 kREINDEX_SANS_REPARATION = 0x100;
  static constexpr u32 kREINDEX_TEXTE_INTEGRAL = 0x200;
  static constexpr u32 kREINDEX_ARRIERE = 0x80000000u;
  // Rebuilds every tree from the records under the write lock of the data
  // file, which tells other processes that a rebuild is alive; nValeur is
  // the fill of the nodes (100 percent for identifier keys). A table whose
  // files are closed is opened for the rebuild and closed after it.
  void xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 nValeur) override;
  // With a gauge: 6 steps per key and one for the index file, the progress
  // written into the data file at each; the gauge ends at its maximum.
  void xHReindexe(CDataAccess* pclAccess, u32 eMode, IGaugeControl* piJauge, u32 nValeur);
  // Records about to be written in sequence, outside the keys, for a
  // rebuild at the end: the index file is marked as rebuilt from now on
  // (CFileNdx::xMarqueSequentielle). The rebuild takes the mark over; the
  // end without one gives its lock back, the index left marked.
  void xDebutEcritureSequentielle(CDataAccess* pclAccess);
  void FinEcritureSequentielle();
  // The progress of a rebuild in percent, 0 when none runs; 71507 when the
  // file shows one that no process runs any more.
  int vxnGetReindexationInProgress(CDataAccess* pclAccess);
  // With a gauge: waits for the end of the rebuild, the gauge following
  // the progress; 71507 as soon as the rebuild is found dead.
  int vxnGetReindexationInProgress(CDataAccess* pclAccess, IGaugeControl* piJauge);
  // Checks one key (null: every key and the deleted-record chain) against
  // the records; each faulty key adds one line to the report: its name and
  // the record where the walk failed, its name and -1 for a damaged tree,
  // its name alone when the entries are not the records, or when writers
  // kept changing the file during every walk.
  void xHVerifieIndex(CDataAccess* pclAccess, CItemData* pclCle, std::wstring* psRapport);
  // Writes the description of the index file: its name, then each key's
  // name and size followed by the shape of its tree.
  void xHInfoIndex(CDataAccess* pclAccess, CXFile* pclFichier);
  // Called after each walk of a check, and after each tree a rebuild
  // built (tests change the file, or stop, there).
  using PFNEtapeMaintenance = void (*)();
  static void SetApresParcoursVerif(PFNEtapeMaintenance pfn);
  static void SetApresCleReindexee(PFNEtapeMaintenance pfn);
  i64 __xoReindexKey(CDataAccess* pclAccess, CRecordQB* pclTravail, const CItem* pclItem, CBTree* pclArbre,
                     u32 eMode, IGaugeControl* piJauge, u32 nValeur);
  // One step of a rebuild's gauge, the progress written with it.
  void __xReindexTick(IGaugeControl* piJauge);
  void __xCheckBTree(CDataAccess* pclAccess, std::size_t nCle, const CItem* pclItem, std::wstring* psRapport);

  // ---- Facts of the data file's header (CTableQBProprietes.cpp), read
  // from the open data file or, when it is closed, from a file object of
  // their own opened read-only for the call. A getter that cannot read them
  // answers false with the error; the charset and version readers throw.
  bool vbGetPropTableGUID(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur) override;
  bool vbGetPropAnalysisGUID(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur) override;
  bool vbGetPropGenerationNumber(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur) override;
  bool vbGetPropPasswordProtected(CDataAccess* pclAccess, IVM* piVM, CAny* pclValeur, CXError* pclErreur) override;
  unsigned int vxdwGetCharset(CDataAccess* pclAccess) override;
  unsigned int __xdwGetCharset(CDataAccess* pclAccess);
  int xnHVersion(CDataAccess* pclAccess) override;
  // Property numbers served: analysis GUID, table GUID, generation; any
  // other leaves the value as it is.
  static constexpr int kPROP_GUID_ANALYSE = 99;
  static constexpr int kPROP_GUID_TABLE = 100;
  static constexpr int kPROP_GENERATION = 65;
  bool __bGetProperty(int eProp, CDataAccess* pclAccess, CAny* pclValeur, CXError* pclErreur);
  static void __GetProperty(int eProp, CAny* pclValeur, const CFileFic* pclFic);

  // ---- Cipher key (every derivation works on its own copy of the text).
  static void CalculateCryptKey(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                const wchar_t* pszPassword);
  static void CalculateCryptKeyManip(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                     const STManipAUB& stPassword);
  // The password as the derivation takes it: its 8-bit form (kind 18, the
  // text kept in *psAnsi) when it fits Windows-1252, else the wide text
  // itself (kind 110); none gives the empty 8-bit form.
  static STManipAUB s_stPasswordForm(const wchar_t* pszPassword, std::string* psAnsi);
  // The derivation proper; both change the text they are given.
  static void CalculateCryptKeyModif(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                     wchar_t* pszTexte);
  static void CalculateCryptKeyModif(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                     char* pszTexte);
  // The key of the password in lower case, for the second attempt of an
  // open (a different key only for a table whose base name is "DEFFIC").
  static void __ChangePasswordRetry(CDataAccess* pclAccess, const STManipAUB& stPassword,
                                    u8 (*pabyCle)[kTAILLE_CLE]);
  // The data file's key test.
  bool bGoodCryptKey(const u8* pbyCle);

  // ---- Interrupted exchanges (CTableQBFichiers.cpp, CTableQBCompacteMemo.cpp).
  // Called after each file an exchange of sets exchanged (0 data, 1 memo,
  // 2 index, 3 full text); null: none. Tests stop a writer there.
  using PFNPointEchange = void (*)(unsigned int nPartie);
  static inline std::atomic<PFNPointEchange> ms_pfnPointEchange{nullptr};
  // Called once a creation's files are made and reopened shared, before the
  // mono-user lock is taken; null: none. Tests let another process in there.
  using PFNPointCreation = void (*)();
  static inline std::atomic<PFNPointCreation> ms_pfnPointCreation{nullptr};
  // What a compaction killed on these files left (its note, CNoteCompaction)
  // is put right before they are opened: the memo file that goes with the
  // data file is exchanged in, the temporary set deleted. Nothing is done
  // while a live compaction holds the note; false when a note stays.
  bool __bRecoverCompaction();

 public:
  // ---- Sending the files to a server (CTableQBEnvoiServeur.cpp). An open
  // table's files are sent as they are open, modifications forbidden
  // meanwhile; a closed one's are opened as plain files for it, its data
  // file's zone locked, and the copy mode 0 becomes 1 without an index
  // file. The server reads the files back by their ids; the request is
  // 1178 for a full-text file to a server that takes it, else 1162 with a
  // password, else 1084. A server's error is raised.
  void vxHCopieFichierClientVersServeur(CDataAccess* pclAccess, CNAQBConnection* pclConnexion,
                                        const wchar_t* pszRepertoire, int nMode, IGaugeControl* piJauge,
                                        const wchar_t* pszPassword) override;
  // The steps of the gauge for files of those sizes (-1: not sent), in
  // blocks of nBloc bytes.
  static u32 s_nPasEnvoi(i64 nFic, i64 nNdx, i64 nFtx, i64 nMmo, int nMode, u32 nBloc);
  static void __xHCopieFichierClientVersServeur(CXFile* pclFic, CXFile* pclNdx, CXFile* pclFtx, CXFile* pclMmo,
                                                u32 nIdContexte, CNAQBConnection* pclConnexion,
                                                const wchar_t* pszRepertoire, int nMode, IGaugeControl* piJauge,
                                                const wchar_t* pszPassword);

 private:
  // Steps of the writes.
  void __xWrite(CDataAccess* pclAccess, i64 n, u64 nOptions, CLinkedRecord* pclLinked);
  // fJournal(pclEcrit) runs once the record is stored and before the
  // transaction validates the write, so that a journal that fails leaves
  // no registration behind.
  template <typename F>
  void __xWriteNewRecord(CDataAccess* pclAccess, IQBTransaction* piTransaction, i64 n, u64 nOptions, F&& fJournal);
  template <typename F>
  void __xWriteExistingRecord(CDataAccess* pclAccess, IQBTransaction* piTransaction, i64 n, u64 nOptions,
                              F&& fJournal);
  void __xModify(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions, bool bCourant);
  // Undoes a record written at n whose keys are already gone: its new memo
  // blocks are freed and the place gets pclAvant back (a copy of the file's
  // record as it stood), or is deleted again when pclAvant is null.
  void __xRemetPlace(CDataAccess* pclAccess, i64 n, CRecordQB* pclEcrit, CRecordQB* pclAvant, u64 nOptions);
  // The effective lock kind of a change of record n.
  int __eLockOfChange(CDataAccess* pclAccess, i64 n, int eDemande, bool bTransaction) const;
  static IXStream* __xpiElement(CDataAccessParameters* pclParametres, const wchar_t* pszChemin, u32 nGenre, IVM* piVM,
                                u64* pnBibliotheque, bool bTestOnly);
  static void __Release(IXStream*& pi);

  std::unique_ptr<CFileFic> m_pclFic;
  std::unique_ptr<CFileNdx> m_pclNdx;
  std::unique_ptr<CFileMmo> m_pclMmo;
  std::unique_ptr<CFileFTX> m_pclFTX;
  IXStream* m_piElementFic = nullptr;  // one reference each
  u32 m_nIndexReconstruits = 0;  // rebuilds an open started
  // The open's repair rebuilds the full-text indexes too: the mark of a
  // rebuild or of records written outside the indexes found on the keys'
  // file or on the full-text file (__bIndexAReparer).
  bool m_bTexteARebatir = false;
  IXStream* m_piElementNdx = nullptr;
  IXStream* m_piElementMmo = nullptr;
  IXStream* m_piElementFTX = nullptr;
  int m_eLocation = kLOCATION_DISQUE;
  u64 m_nBibliotheque = 0;
  std::vector<std::unique_ptr<CBTree>> m_tabBTree;
  int m_nPreparationIndex = 0;

 public:
  // ---- Full-text indexes (CTableQBTexteIntegral.cpp): one per full-text
  // description, in the description's order, each a tree of the full-text
  // file kept in step with the records by the three primitives; each change
  // runs in a change parse of that file under its header lock.
  void _vxAddFTIndex(CDataAccess* pclAccess, CRecord* pclRecord, int nFlag) override;
  void _vxUpdateFTIndex(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau, int nFlag) override;
  void _vxDeleteFTIndex(CDataAccess* pclAccess, CRecord* pclRecord) override;
  // True when the entries of record n are right for the index of that name
  // (null, empty or "*": every index; an unknown name: 73520); the missing
  // words are appended to the report. A deleted or crossed-out record: true.
  bool vxbCheckFTIndex(CDataAccess* pclAccess, const wchar_t* pszIndex, i64 n, std::wstring* psRapport) override;
  // A new search on the index of that name, evaluated over the active
  // records, one reference held for the caller; null for an unknown index.
  COpFullTextQB* piGetOpFullText(CDataAccess* pclAccess, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                 bool bAll) override;
  // The search's record in the direction (with a count of 2 or more, the
  // search skips count - 1 first); records deleted or crossed out since the
  // search are passed over; none left: the end-of-file exception.
  void xHLitFullText(CDataAccess* pclAccess, COpFullTextQB* pclOp, int eDirection, i64 nNombre, u64 nOptions,
                     int* peAvant) override;
  const std::vector<std::shared_ptr<CFTIndex>>& tabGetFTIndexes() const { return m_tabFTIndex; }
  // The entries the indexes keep in memory (held by one user) written to
  // the full-text file, in a change parse; the file's flag is cleared with
  // them. Done before every other use of the trees, at a flush, at the end
  // of the one-user mode and at the close.
  void xWriteFTPending(CDataAccess* pclAccess);
  // The values of one index in a record (with bReadMemo the memos are read
  // from the memo file first).
  void __GetFTIndexValues(CDataAccess* pclAccess, CRecord* pclRecord, const CFTIndex* pclIndex,
                          CFTIndexValues* pclValeurs, bool bReadMemo);

 private:
  void __xInitFTIndexes(CDataAccess* pclAccess, bool bCreate);
  // The same inside the caller's change parse.
  void __xWriteFTPendingInParse(CDataAccess* pclAccess);
  // Reads from the memo file the memos of the index's items that the record
  // has neither read nor been given.
  void __xReadFTMemosNotRead(CDataAccess* pclAccess, CRecord* pclRecord, const CFTIndex* pclIndex);
  // The index of a description's name, -1 when none.
  int __nFindFTIndex(const wchar_t* pszIndex) const;
  void __xReindexFT(CDataAccess* pclAccess, CRecordQB* pclTravail, u32 nValeur, IGaugeControl* piJauge);
  i64 __xoReindexFTIndex(CDataAccess* pclAccess, CRecordQB* pclTravail, CFTIndex* pclIndex, IGaugeControl* piJauge,
                         u32 nValeur);

  // Shared with the searches made on them, which keep their tokenizers
  // when the table makes its indexes anew.
  std::vector<std::shared_ptr<CFTIndex>> m_tabFTIndex;

  // An add's one descent per unique key (CTableQBIndex.cpp): while xHAjoute
  // inserts, the number its record will take, so that the duplicate check
  // builds the insert path the key's insert then uses; -1 otherwise.
  i64 m_llAjoutPrevu = -1;
  // The access whose group of adds is open (xDebutAjoutsGroupes), null
  // when none: compared, never used; and whether its records hold the
  // index file's flag (a table with keys, its index open).
  const CDataAccess* m_pclAccesGroupe = nullptr;
  bool m_bNdxGroupe = false;
  // Whether this add of the group's access, not journaled and without
  // memos, may keep its record with its group's.
  bool __bAjoutGroupe(CDataAccess* pclAccess, const IQBTransaction* piTransaction, int eDemande);
  // The key values the check and the inserts work out, by tree, each in a
  // buffer the table keeps from one change to the next (CTableQBIndex.cpp:
  // __pCleDansTampon), and which of them the check worked out for the add
  // under way, which its inserts take instead of working them out again.
  std::vector<std::vector<u8>> m_tabTamponsCle;
  std::vector<u8> m_tabClesAjout;
  // The duplicate check's list of the unique keys no entry holds, kept for
  // its room (CTableQBIndex.cpp: _xCheckDuplicates).
  std::vector<CItem*> m_tabClesLibres;
  // The key a modification or a deletion takes out of a tree (_xDeleteIndex).
  std::vector<u8> m_tabTamponCleRetrait;
  // What a modification's index deletes hand to its inserts while a
  // CClesDeModification lives: by tree, 1 the key changed (its new key in
  // the tree's buffer), 2 it did not, 0 not known. The pair is set once
  // every tree's entry is out, and goes at the inserts' first look, at a
  // duplicate check (which writes the buffers) or with the
  // CClesDeModification; any other road works the keys out itself.
  bool m_bClesDeModification = false;
  const CRecord* m_pclClesAvant = nullptr;
  const CRecord* m_pclClesApres = nullptr;
  std::vector<u8> m_tabClesDeModification;
  void __OublieClesDeModification();
  // What a modification's duplicate check hands to its index deletes while
  // a CClesDeModification lives: bit i set, the unique key of tree i (one
  // of the first 64) has alike stored bytes in both records; a bit clear
  // says nothing. Set for the check's pair (the old record, the new one)
  // and taken at the deletes' first look, which come next with nothing
  // written between.
  const CRecord* m_pclControleAvant = nullptr;
  const CRecord* m_pclControleApres = nullptr;
  u64 m_nClesDuControle = 0;
  void __OublieClesDuControle() noexcept {
    m_pclControleAvant = nullptr;
    m_pclControleApres = nullptr;
    m_nClesDuControle = 0;
  }
  // The whole copies a modification makes for its own use (its current
  // record's, to give it back on a failure; the file's record before the
  // change), each carrying the caller's reference: the table's kept record
  // of that place when no one else holds it and it has the source's layout
  // and no memo, else a new one, kept in its turn when it holds no memo.
  // Used under the table's section; the kept ones go with the files.
  static constexpr int kCOPIES_MODIFICATION = 3;
  CRecordQB* __xpclCopieDeModification(int nPlace, const CRecordQB* pclSource);
  // The record a modification reads the file's record n into (place 2),
  // carrying the caller's reference: null (the read makes its own) when
  // the record does not lie inside the oTaille bytes the file holds (a
  // growth past the end makes a deleted place of defaults); else the kept
  // one when it can be read in place of a new one, or a new one kept.
  CRecordQB* __xpclLectureDeModification(i64 n, i64 oTaille);
  void __LibereCopiesDeModification();
  CRecordQB* m_apclCopiesModification[kCOPIES_MODIFICATION] = {};
  u8* __pCleDansTampon(CDataAccess* pclAccess, std::size_t nArbre, CItem* pclItem, const CRecord* pclRecord);
  // The tree's key buffer, and the one of the key taken out, each sized
  // for the item.
  u8* __pTamponCle(std::size_t nArbre, CItem* pclItem);
  u8* __pTamponCleRetrait(CItem* pclItem);
  // Refuses, as the lock error of a write of the record, a value of one of
  // these unique keys that a record deleted by another's running
  // transaction holds.
  void __xRefuseClesSupprimeesEnTransaction(CDataAccess* pclAccess, CRecord* pclNouveau,
                                            const std::vector<CItem*>& tabItems);
  // Ends that road: the number forgotten, the keys and every kept path let go.
  void __FinAjoutPrevu();
};

}  // namespace vj
