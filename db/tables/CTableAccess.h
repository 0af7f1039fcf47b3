// CTableAccess: the cursor of one engine context on one shared table. The
// table (CTable) owns the files, the locks and the caches once per process;
// the access keeps what belongs to the context: its current and original
// records (held by the data-access base), the record a read step reads ahead,
// the records kept after a modification conflict, the access mode and its
// state bits. Every operation runs inside the data access's critical
// section, which exists only while another thread fills the access.
//
// Record number 0 given to an operation means the original record's number;
// without a current record that is 70403.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"
#include "db/access/CLinkedRecord.h"
#include "db/fulltext/COpFullTextQB.h"
#include "db/items/CRecordQB.h"
#include "db/table/STTestPas.h"
#include "util/files/IXStream.h"
#include "util/platform/CVerrouLeger.h"
#include "util/strings/CXYString.h"

namespace vj {

class CHashTableBounce;
class INoeudXML;
class ICopyContextInfo;
class CLastItemLight;
class CHashRecNumPtr;
class CRecordedPosition;
class CRecordedPositionList;
class CTable;
class CUpgrade;
class CTableQB;
class CXFile;
class IGaugeControl;
class CItem;
class CJournalSaveTable;

class CTableAccess : public CDataAccessRoutingTable {
 public:
  // State bits.
  static constexpr u8 kETAT_MODE_NON_FIXE = 0x01;     // the mode was not fixed by an explicit open
  static constexpr u8 kETAT_CONFLITS = 0x02;          // modification conflicts are checked
  static constexpr u8 kETAT_REMPLI = 0x04;            // the result is completely filled
  static constexpr u8 kETAT_REMPLISSAGE = 0x08;       // kept for a filling kind
  static constexpr u8 kETAT_INDEX = 0x10;             // index files are maintained
  static constexpr u8 kETAT_TEXTE_INTEGRAL = 0x20;    // full-text indexes are maintained
  static constexpr u8 kETAT_NOUVEAU = kETAT_MODE_NON_FIXE | kETAT_CONFLITS | kETAT_REMPLI | kETAT_INDEX |
                                      kETAT_TEXTE_INTEGRAL;
  // Kinds of the records kept after a modification conflict.
  static constexpr int kCONFLIT_LU = 2010;
  static constexpr int kCONFLIT_FICHIER = 2011;
  static constexpr int kCONFLIT_PROPRE = 2012;

  // An unbound access (the context copy makes its copies so).
  CTableAccess() { _MarqueTableAccess(true); }
  CTableAccess(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte, int nCacheMode)
      : CDataAccessRoutingTable(pszNom, pclParametres, pclContexte, nCacheMode) {
    _MarqueTableAccess(true);
  }
  ~CTableAccess() override;

  // An access of a statement's is past the heap's per-thread cache of
  // small blocks, each new one made the heap gather all its freed small
  // blocks first: blocks of the class's own size come from a recycler, a
  // few kept (a derived class of another size has its own or the heap).
  static constexpr std::size_t kMAX_ACCES_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // A new access bound to the table (the caller's table-manager count
  // taken); a failure destroys it and passes on.
  static CTableAccess* pclCreateTableAccess(const wchar_t* pszNom, CTable* pclTable,
                                            CDataAccessParameters* pclParametres, CContext* pclContexte,
                                            int nRecordKind, int nCacheMode);
  // Binds a new access: the table, its mode and description, not found and
  // out of range, the current and original records from the table's default
  // record.
  virtual void vxConstructor(CTable* pclTable, int nRecordKind);
  // Binds the access to another table (nothing when it is the bound one).
  void xSetTable(CTable* pclTable, bool bGardeDescription);
  // Binds the access to the shared table of its logical name, found or
  // opened by the context's table manager (the mode -1 is the access's,
  // else read-write); the table manager's temporary reference is given
  // back, also when the binding fails.
  virtual void _vxRedefineTable(bool bCheck, const wchar_t* pszPassword, int eAcces, bool bLireDescription,
                                bool bGardeDescription, const wchar_t* pszRepertoire);
  // Binds an unbound access (the parameters' password, its own mode).
  void xDefineTable() { (void)__xpclTableLiee(IXStream::ACCESS_AUCUN); }
  // Whether the table is open for the access (false unbound).
  bool vbIsOpen();
  // Closes the table for the access and leaves it unbound (nothing when it
  // is); with bReset its keys are put out of range and forget their
  // searches and filters, its filters are released and its user locks
  // removed. The next operation that needs the table binds it again.
  void xHFerme(bool bReset, bool bCache);
  void vxHFerme(bool bReset, bool bCache) override { xHFerme(bReset, bCache); }
  // What an open or a creation does first, unless its options say not to
  // (bit 29): the close above.
  virtual void vxCloseBeforeOpen(bool bReset, bool bCache) { xHFerme(bReset, bCache); }
  virtual void _vxInitParameters(bool bReset);
  // The table closes for the access, which forgets it; the table manager
  // gives back the table and the description of the name. A failed close
  // keeps the access bound.
  void _ReleaseTable(bool bCache);
  // The table reopens for the access in that mode (share 2); unless the
  // mode is fixed and bGardeNonFixe is set, the access takes the table's
  // mode and state bit 0 becomes bGardeNonFixe. A failure closes the access
  // and passes on.
  void __xReopen(int eAcces, bool bFlush, bool bGardeNonFixe, const wchar_t* pszPassword);
  // An open access reopens in the table's mode.
  void xReOpenSameMode();
  void vxReOpen(int eAcces, bool bGardeNonFixe) override;
  // The current record's stored memo items point at no memo.
  virtual void _vInitUndefinedMemos();
  // Each item value whose item is not the description's of its index takes
  // the Unicode locale of the description's item.
  void __ReinitItemDataLocale();
  // The parameters take the password (empty: none), and the bound table.
  void xHPasse(const wchar_t* pszPassword);
  // Locks record n (0: the original's; 70403 without one) with a lock type,
  // or unlocks it for type 0; 70412 when it does not exist.
  void xHBloqueNumEnr(i64 n, int eType);
  void xHDebloqueNumEnr(i64 n);
  // The whole file: the access's user and transaction locks dropped first
  // (transaction locks kept for later), then the file locked; the lock
  // type held before.
  int xeHBloqueFichier(int eType, u64 nOptions);
  void xHDebloqueFichier(u64 nOptions);
  void xDeleteAllLocks(int eMode);
  // Crossed-out records become deleted ones.
  void xHLibere();
  void xHInterditModif();
  void xHFinInterditModif();
  // Whether the table would index automatically past nSeuil records; any
  // failure answers false.
  bool vbAutoIndexing(i64 nSeuil);
  // Properties of the table, the access bound first: a binding that fails
  // with an engine error reports it into pclErreur (when given); any
  // failure answers false.
  bool vbGetPropTableGUID(int nIndice, CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropAnalysisGUID(int nIndice, CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropReplicationDirectory(int nIndice, CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropGenerationNumber(int nIndice, CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropDirectory(int nIndice, CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropFile(int nIndice, CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropPasswordProtected(int nIndice, CAny* pclValeur, CXError* pclErreur);
  // Whether the result is completely filled (state bit 2); true.
  bool vbGetPropFillTerminated(int nIndice, CAny* pclValeur, CXError* pclErreur);
  CTable* pclGetTable() const { return m_pclTable; }
  // ---- The transaction marks of the access's table
  // (CTableAccessTransactions.cpp), inside the critical section: of record
  // n (0: the current record, 70403 when there is none), or of every record
  // still marked.
  void vxFreeTransactionRecord(i64 n, u64 nOptions);
  // Of the nNombre records from n (n at least 1), as CTable's
  // vxFreeTransactionRecords: the number of them done.
  i64 vxFreeTransactionRecords(i64 n, i64 nNombre);
  // The deleted places from n on, nNombre of them, that the deleted chain
  // left out put back into it, as CTable's vxRemetSupprimesHorsChaine.
  i64 vxRemetSupprimesHorsChaine(i64 n, i64 nNombre);
  // Frees block o of memo index nIndice of record n, left by a transaction
  // that ended, unless record n names it again or another owns it.
  void vxFreeTransactionMemo(i64 n, u32 nIndice, i64 o);
  void xHTransactionLibere();
  // The cache mode of the table-manager reference the access holds.
  void SetCacheMode(int n) { m_nCacheMode = n; }
  int nGetCacheMode() const { return m_nCacheMode; }

  // ---- Identity.
  int eGetAccessType() const override { return 0; }
  CTableAccess* vpclCastToTableAccess() override { return this; }
  CTableAccess* vxpclCheckCastToTableAccess() override { return this; }
  IXStream::eACCESS veGetAccess() const { return m_eAcces; }
  // Whether the access must be (re)opened for the mode wanted (-1: its
  // own) before use: unbound, opened with a bad password, not open, mode
  // unknown, a mode the table's open does not give, or memos whose file is
  // not open. A read-write access asked for reading (not automatically)
  // becomes read only; a read-only one asked for writing takes the table's
  // writable mode when it may change; a mode not fixed follows the wanted
  // one (CTableAccessOuvre.cpp).
  bool vbNeedOpen(int eVoulu, bool bAuto) const override;
  bool bMonoTable() const override { return true; }
  bool vbFillTerminated() const { return (m_byEtat & kETAT_REMPLI) != 0; }
  u8 byGetState() const { return m_byEtat; }
  bool vbGereNDX() const override { return (m_byEtat & kETAT_INDEX) != 0; }
  bool vbGereFTX() const override { return (m_byEtat & kETAT_TEXTE_INTEGRAL) != 0; }
  void vSetGestionIndex(bool b) override { __Etat(kETAT_INDEX | kETAT_TEXTE_INTEGRAL, b); }
  // The index files alone switched (the full-text indexes kept as they are).
  void SetGestionNDX(bool b) { __Etat(kETAT_INDEX, b); }
  void vSetCheckModificationConflict(bool b) { __Etat(kETAT_CONFLITS, b); }
  bool vbCheckModificationConflict() const { return (m_byEtat & kETAT_CONFLITS) != 0; }

  // ---- Records. The current record is the next current record while a
  // step reads ahead, else the fill record of a filling kind (to the
  // thread that installed it alone: a reader of the rows already filled
  // reads its own record meanwhile), else the access's own. These answers
  // and the found mark are every kind of table access's (a view's among
  // them): final, so that the accesses' own steps, which ask them at every
  // record, call them without the dispatch, in line.
  CRecord* vpclGetCurrentRecord() const final {
    if (m_pclSuivant != nullptr) return m_pclSuivant;
    // The thread's question apart: an access without a fill record (every
    // table access a view reads) answers without the frame it needs.
    if (CRecord* pcl = m_pclRemplissage.load(std::memory_order_acquire); pcl != nullptr)
      return __pclRemplissageOuCourant(pcl);
    return CDataAccess::vpclGetCurrentRecord();
  }
  // The original record; where the last step put off its copy of the
  // record it read (_vxCopyAndFreeNextCurrentRecord), that copy is made
  // first, so that every reader and writer of the original, asking for it
  // here, finds the record that step read.
  CRecord* vpclGetOriginalRecord() const final {
    if (m_pclOriginalDiffere.load(std::memory_order_acquire) != nullptr) return __pclOriginalFait();
    return CDataAccess::vpclGetOriginalRecord();
  }
  bool bGetHTrouve() const final { return CDataAccess::bGetHTrouve(); }
  void SetHTrouve(bool b) final { CDataAccess::SetHTrouve(b); }
  // In place of CDataAccess's: an original put in place (or none) leaves
  // no copy put off to be made over it.
  void SetOriginalRecord(CRecord* pcl) {
    __OublieOriginalDiffere();
    CDataAccess::SetOriginalRecord(pcl);
  }
  CRecord* vpclGetNextCurrentRecord() const final { return m_pclSuivant; }
  // Null releases it.
  void vSetNextCurrentRecord(CRecord* pcl) override;
  // The reference handed over kept as the next record's own (a browse
  // step's read hands its record so), the one it replaces let go as above.
  void vSetNextCurrentRecordDonne(CRecord* pcl) override;
  // The record the last step read, once the original's copy it put off is
  // made; else the record kept free.
  CRecord* vpclTakeFreeNextRecord() override;
  // The record kept free alone: a read of a table steps into it, the
  // record a step's original waits for left as it is.
  CRecord* vpclTakeRecordToReadInto() override;
  CRecord* pclGetFillRecord() const { return m_pclRemplissage.load(std::memory_order_acquire); }
  // A filling kind installs the record its thread fills (not counted here).
  void SetFillRecord(CRecord* pcl) {
    if (pcl != nullptr) m_idRemplissage.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_pclRemplissage.store(pcl, std::memory_order_release);
  }
  // After a read step: the next current record becomes current (a full
  // copy) and original (without memo list); a deleted one gives only its
  // header and position unless its values are kept. Then it is released.
  // A step's plain record that the access alone holds is kept instead, as
  // it was read, and the original's copy of it put off until the original
  // is asked for (vpclGetOriginalRecord), the free record taken, or the
  // next step replaces it; the record the step before kept so is then
  // the free one.
  // With bEchange (a read by number), the original takes the next current
  // record's image by an exchange where both records allow it
  // (CRecordQB::bTakeImageOf), the one kept free then holding the
  // original's former image; else it is a copy.
  virtual void _vxCopyAndFreeNextCurrentRecord(bool bGarderSupprime, bool bEchange);
  // The current record becomes a full copy of the given one.
  void xSetCurrentRecordWithCopy(const CRecord* pcl);
  // The original record; 70403 without a current record.
  CRecord* xCurrentRecordMustBeDefined() const;
  // n, or the original record's number for 0 (70403 when it has none).
  i64 _xllGetRealRecNum(i64 n) const;
  i64 llHNumEnr() const;
  // The object and its current record.
  u64 vnSizeOf() const override;

  // ---- The file record and the records of a modification conflict.
  CRecord* pclGetFileRecord() const { return m_pclFichier; }
  CRecord* pclGetConflictRecord(int eKind) const;
  void xCopyFileRecord(const CRecord* pcl);
  void xHRAZFileRecord(const CRecord* pcl);
  void xCopyRecordsOnModificationError(const CRecord* pclLu, const CRecord* pclFichier, const CRecord* pclPropre);
  void FreeErrModifyRecord();
  // The value of an item in a conflict record (a binary memo gives an empty
  // text whatever the kind); an unknown kind or a missing record leaves the
  // output as it was.
  void vxErrModifiy_GetItemDataValue(CAny* pclSortie, const wchar_t* pszItem, int nIndice, int eKind) override;
  void vxErrStatusModifiy_GetItemDataValue(int* peEtat, int eKind) const;

  // ---- Writing. Each checks the access mode (72118; extra information 1
  // when the context opened the access by itself). Options 0x100 and 0x400
  // say the caller gives the automatic identifier: a negative one is 72114.
  // Option 0x40 keeps the positions of the started keys across the write
  // (put back when it fails, out-of-range cleared when it succeeds).
  static constexpr u64 kOPT_GARDER_POSITIONS = 0x40;
  static constexpr u64 kOPT_IDAUTO_DONNE = 0x100 | 0x400;
  // The current record is added and becomes the original one too.
  using CDataAccess::xHAjoute;
  void xHAjoute(u64 nOptions);
  // A group of this access's adds on its table, acknowledged together at
  // its end (CTable::xDebutAjoutsGroupes): the end writes what the table
  // kept, and is made on every road out of the group.
  void xDebutAjoutsGroupes();
  void xFinAjoutsGroupes();
  // A fill's add of its row: where the current record is the one the fill
  // installed (not the access's own, so no original to make of it) and the
  // checks of xHAjoute each pass at once (a writing access bound to its
  // table, no positions kept, no automatic identifier given), the table
  // places it by its own road (CTable::xbAjouteRemplissage) if it has
  // one; any other add is xHAjoute's.
  void _xAjouteRemplissage(u64 nOptions);
  // The same, pclCourant the current record as the caller just had it from
  // vpclGetCurrentRecord with nothing changed since (a fill's copy of its
  // row into it).
  void _xAjouteRemplissage(u64 nOptions, CRecord* pclCourant);
  // Record n (0: the original's) takes the current record's values.
  using CDataAccess::xHModifie;
  void xHModifie(i64 n, u64 nOptions) { __xExecuteOperation(CLinkedRecord::kOP_MODIFICATION, n, nOptions); }
  // Record n (0: the original's) is crossed out or deleted; 70412 when it
  // does not exist.
  virtual void xHRaye(i64 n, u64 nOptions) { __xExecuteOperation(CLinkedRecord::kOP_RAYURE, n, nOptions); }
  void xHSupprime(i64 n, u64 nOptions) { __xExecuteOperation(CLinkedRecord::kOP_SUPPRESSION, n, nOptions); }
  // The current record is written at number n (0: the original's).
  void xHEcrit(i64 n, u64 nOptions);
  // The writes the record entries of the data access hand over to.
  void vxHAjoute(u64 nOptions) override { xHAjoute(nOptions); }
  void vxHModifie(i64 n, u64 nOptions) override { xHModifie(n, nOptions); }
  void vxHSupprime(i64 n, u64 nOptions) override { xHSupprime(n, nOptions); }
  // Sets the access mode (an open fixes it).
  void SetAccess(IXStream::eACCESS e) { m_eAcces = e; }

  // ---- Opening (CTableAccessOuvre.cpp): the table's files for this
  // access, the password checked; the access mode is the one asked.
  // An access without item values gets one per item of its description.
  // An open closes the access first and binds it again, and a failed one
  // leaves it closed, unless option bit 29 keeps it as it is.
  static constexpr u64 kOUVERTURE_SANS_FERMER = 0x20000000ull;
  void _xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override;
  // Closes first (bit 29 of the options aside) and binds; a failure of the
  // table's creation closes the access again.
  void xHCreationSiInexistant(const CCreateParameters& stParametres) override;
  // Creates the table's files (empty) for the access, closing it first
  // (unless bit 29) and binding it with the parameters' directory; option
  // bit 31 binds only. Saved positions go out of range; the access takes
  // the table's mode, unfixed.
  static constexpr u64 kCREATION_LIER_SEULEMENT = 0x80000000ull;
  void xHCreation(const CCreateParameters& stParametres, const wchar_t* pszReplication);
  void __xItemValuesAtOpening();
  // What opens and creations do first: with bFerme, the close before an
  // open, the table held meanwhile; then fnLie binds the access when it is
  // unbound.
  void __xFermeEtLie(bool bFerme, bool bReset, bool bCache, const std::function<void()>& fnLie);
  // fn run; when it fails and bFerme, the access is closed (left unbound)
  // and the error passes on.
  void __xFermeSiEchec(bool bFerme, const std::function<void()>& fn);
  // The local kind opens the memo file for the access.
  void vxActivateMemoFile() override;
  // The table reads a memo of a record while the access is open.
  void vxReadItemMemo(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool bForce) override;
  void vxReadItemMemoHeader(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool bForce, bool bVignette) override;

  // ---- Client/server form: u8 version 2, u32 options, the data-access
  // part; with option 0x1 u8 access mode, u32 state bit 0, i64 current
  // record number (-1: none); with option 0x2 the current record or the
  // null marker. Nothing is read back: bDeserialize answers true.
  static constexpr u8 kVERSION_FORME = 2;
  static constexpr u32 kFORME_ETAT = 0x1;
  static constexpr u32 kFORME_RECORD = 0x2;
  bool bSerialize(CVJBuffer* p, u32 nOptions) const override;
  bool bDeserialize(CVJBuffer* /*p*/, u32 /*nOptions*/) { return true; }

  // ---- Browsing a key. Option 0x1 reads the records (without it the
  // step only positions); 0x4 puts the key's browse state back where it was
  // when the browse ends or fails. Under the descending order (1011) first
  // and last, next and previous swap. The end of the key is no error: the
  // access is then out of range, not found, its current record kept.
  static constexpr u64 kOPT_LIRE = 0x1;
  static constexpr u64 kOPT_REMETTRE = 0x4;
  static constexpr u64 kOPT_SAUTER_BLOQUES = 0x100000000ull;
  static constexpr u64 kOPT_MODE_REQUETE = 0x40000000;
  // The key by name (null or empty: the key the last filter named, else
  // the best key to browse); 71025 for
  // next, previous or the current entry on a key never positioned.
  void xHLitxxx(const wchar_t* pszCle, int eDirection, i64 nNombre, u64 nOptions) override;
  void _xParseTable(CItemData* pclCle, int eDirection, i64 nNombre, u64 nOptions, i64* pnBouge);

  // ---- Searching: the key positioned on the value (its first record with
  // option 0x2, else its last); the access is found when the record begins
  // with the value, out of range when no record is at or beyond it.
  // Values of composed keys and of ANSI and Unicode texts keep the size
  // given (a shorter value finds the records that begin with it); others
  // take their item's size.
  static constexpr u64 kOPT_DEPUIS_PREMIER = 0x2;
  using CDataAccess::xHRecherche;
  virtual void xHRecherche(const wchar_t* pszCle, const void* pValeur, int nTaille, u64 nOptions, int eFormat);
  // What a search of a value that no record of its key can hold (an
  // integer past its item's range or with a fraction) answers: nothing
  // found, at the place where the browse would go on (kABSENT_ICI, the
  // value searched being the key's next value in the search's direction),
  // or out of range (kABSENT_DEHORS: no key value lies beyond it).
  enum EAbsence : u8 { kPRESENT_POSSIBLE, kABSENT_ICI, kABSENT_DEHORS };
  void __xSearch(CItemData* pclCle, const void* pValeur, int nTaille, u64 nOptions, int eFormat,
                 EAbsence eAbsence = kPRESENT_POSSIBLE);
  // xHRecherche's search once its key item is found (its journal's entry
  // and the search), under the access's section.
  void __xRechercheSurCle(CItemData* pclCle, const void* pValeur, int nTaille, u64 nOptions, int eFormat,
                          EAbsence eAbsence = kPRESENT_POSSIBLE);

  // ---- The current record and the position of the browsed key, saved and
  // put back: copies of the current and original records, the key's name
  // and its browse state's position in a light state.
  void vxSaveCurrentRecordAndPosition() override;
  void vxRestoreRecordAndPosition() override;
  // The key the last browse or search went along (null: none).
  CItemData* pclGetParseKey() const { return m_pclCleParcours; }
  CRecord* pclGetSavedCurrentRecord() const { return m_pclSauveCourant; }
  CRecord* pclGetSavedOriginalRecord() const { return m_pclSauveOriginal; }

  // ---- Saved positions (CTableAccessPosition.cpp). A named key gives the
  // position of that key; "*", an empty name or none a list of the
  // positions of every key started or filtered, with the record number and
  // the filter state (option 0x1: clones of the current and original
  // records too). A position's marks from its key: 0x10 filter active,
  // 0x20 started, 0x40 and 0x80 the keep-filter marks. A failure destroys
  // what was made and passes on.
  static constexpr u32 kPOS_ENREGISTREMENTS = 0x1;
  static constexpr u32 kPOS_COMPTE_RETOURS = 0x2;
  static constexpr u32 kPOS_FILTRE = 0x8;
  static constexpr u32 kPOS_CLONES = 0x10000000;
  static constexpr u32 kPOS_MODE_REQUETE = 0x40000000;
  CRecordedPosition* xpclSavePosition(const wchar_t* pszCle);
  CRecordedPosition* xpclHSauvePosition(const wchar_t* pszCle, u32 nOptions);
  CRecordedPosition* __xpclSavePosition(CItemData* pclCle, u32 nOptions);
  CRecordedPosition* _xpclSavePosition(CItemData* pclCle, u32 nOptions) { return __xpclSavePosition(pclCle, nOptions); }
  CRecordedPosition* _xpclSaveAllPositions(u32 nOptions);
  // Back to a saved position (nothing for none): its keys, with option 0x8
  // or 0x40000000 their filters and the SQL filter's place, then its
  // record, read again or (0x10000000) taken from its clones. A record no
  // longer there ends the return quietly.
  void xHRetourPosition(CRecordedPosition* pclPosition, u32 nOptions);
  CItemData* __xpclRestorePosition(CRecordedPosition* pclPosition, u32 nOptions);
  // Restores one key position and destroys it.
  void vxRestorePosition(CRecordedPosition* pclPosition);
  // Gives back the SQL filter's saved place a position still owns.
  virtual void xHLiberePosition(CRecordedPosition* pclPosition);
  // The found and out-of-range flags of a key just returned to: found when
  // the table finds the record and in range, out of range when the key's
  // filter is active and the record is not in range.
  void xSetValidPosition(CItemData* pclCle);

  // ---- Places along a key in per mille. The key (by name: the last used
  // item value) counts as started; the record at the place is read; none
  // there leaves the access out of range, its current record kept.
  virtual void xHPositionne(const wchar_t* pszCle, u32 nPosition, int ePrecision, u32 nOptions);
  void _xHPositionne(CItemData* pclCle, u32 nPosition, int ePrecision, u32 nOptions);
  virtual void xHPositionCourante(int* pn, const wchar_t* pszCle, int ePrecision, u32 nOptions);
  void _xHPositionCourante(int* pn, CItemData* pclCle, int ePrecision);
  // The key (by name; none with option bit 31: the best key to browse)
  // becomes the browse key on the current record, started, the last used
  // and the current browse item value; a key without entry for the record
  // leaves the access out of range.
  static constexpr u32 kCHANGE_MEILLEURE_CLE = 0x80000000u;
  virtual void xHChangeCle(const wchar_t* pszCle, bool bGarde, u32 nOptions);
  // Without the SQL library's filter: true when the browse key is a key
  // whose components begin with the item's (names compared without case
  // and accents), the order the browse order, inverted for a descending
  // key. Under that filter the access cannot tell (false).
  bool bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const override;
  // The same on an item value of the access.
  void _xHChangeCle(CItemData* pclCle, bool bGarde, u32 nOptions);

  // ---- Moves of a table control: the record |*pn| records away along the
  // key from the kept virtual position (kind 0), from the first (2) or
  // last (3) record, or from the position given (another kind) becomes the
  // kept virtual position; *pn receives the records moved (negative
  // backwards). The access's own position and records are put back.
  virtual void vxTableVirtualMove(const wchar_t* pszCle, i64* pn, u32 eGenre, CRecordedPosition* pclPosition);
  const CRecordedPosition* pclGetVirtualMovePosition() const { return m_pclPositionVirtuelle; }

  // ---- Query mode's writes: the SQL library browses the access, keeps
  // the numbers of the records it selects, then modifies or deletes them
  // once each. Flags of the start: 0x20000 keeps the items' statuses,
  // 0x40000 keeps the referential integrity (both: the statuses' source
  // too); of the execution: 0x100000 pauses 15 ms after each 20 ms.
  static constexpr u32 kREQ_GARDE_STATUTS = 0x20000;
  static constexpr u32 kREQ_GARDE_INTEGRITE = 0x40000;
  static constexpr u32 kREQ_PAUSES = 0x100000;
  void xQueryMode_StartOperation(u32 nFlags);
  void xQueryMode_KeepCurrentRecNum();
  void xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags);
  void xQueryMode_EndOperation();
  // The options a query's step adds to its table's browse (xHLitxxx).
  static constexpr u64 kOPT_PARCOURS_REQUETE = 0x40002000;
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation, bool b);
  void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
    xHRetourPosition(pclPosition, nOptions | kPOS_MODE_REQUETE);
  }
  CRecordedPosition* xQueryMode_pclHSauvePosition(u32 nOptions);
  const CHashRecNumPtr* pclGetQueryRecNums() const { return m_pclNumerosRequete; }

  // ---- Context copy for another thread: each object copied once through
  // the bounce table (source -> copy). The copy takes the mode, state bits
  // 0 and 1, the table (with a reference of its own) and copies of the
  // records; not the fill record nor the record read ahead's filling.
  virtual CTableAccess* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                         ICopyContextInfo* piInfo, u32 nOptions) const;
  void vxCopyContext(CContext* pclContexte, const CTableAccess* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  // The SQL engine's copy: the same without a target context; null when
  // the copy fails.
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override {
    return vxpclCopyContext(nullptr, pclCopies, piInfo, nOptions);
  }

  // ---- Filters. A filter keeps the browses of a key between two bounds,
  // with a condition that the table evaluates. The filter item is the key
  // the browses apply; the second filter item the key the last filter call
  // named; a deactivation keeps the filter item so that an activation
  // brings it back. Key names: "*" or null for every key.
  static constexpr int kFILTRE_CONDITION = 0x40;
  // The table chooses the key for the condition and names it.
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int nOptions) override;
  // Bounds as bytes (a size of -1 taken from the value); with an empty
  // condition the former filters are released and only the bounds set.
  std::wstring xpzHFiltre(const wchar_t* pszCle, const void* pMin, int nMin, bool bMinInclus, const void* pMax,
                          int nMax, bool bMaxInclus, const wchar_t* pszCondition, int nOptions);
  // Bounds as dynamic values (null: open), taken as their bytes; the
  // filter property keeps them with the condition.
  std::wstring xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                          bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions);
  std::wstring _xpzSetMinMaxFilter(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                   const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat) override;
  // Without the name's search nor the name back.
  void _xSetMinMaxFilterOfItem(CItemData* pclCle, const wchar_t* pszCle, const void* pMin, u32 nMin,
                               bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                               int eFormat) override;
  void xHActiveFiltre(const wchar_t* pszCle);
  void xHDesactiveFiltre(const wchar_t* pszCle);
  void __xActivateFilter(CItemData* pclCle);
  void _xDeactivateFilter(CItemData* pclCle);
  void ReleaseFilter(bool b);
  CItemData* pclGetSavedFilterItem() const { return m_pclItemFiltreSauve; }
  // Whether counting the records needs a browse: an active query filter,
  // the given key's filter or the filter item's active.
  bool bNbEnrNeedParse(const wchar_t* pszCle) const override;

  // ---- Query mode: the query's filter drives the access when it has one;
  // else the plain filters, the key becoming the parse key in ascending
  // order. A filter on an item that is not a key is 71027.
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCondition);
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                    const void* pMax, u32 nMax, bool bMaxInclus, const wchar_t* pszCondition,
                                    bool bValeurCle, int eFormat);
  // Bounds as dynamic values (null: open), cast to the key's type.
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                                    bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions,
                                    bool bValeurCle);
  void xQueryMode_HActiveFiltre(const wchar_t* pszCle);
  void xQueryMode_HDesactiveFiltre(const wchar_t* pszCle);

  // ---- Statistics of a key: -1 when the table keeps none.
  i64 xllHStatNbEnr(const wchar_t* pszCle);
  i64 xllStatNbRecord(const wchar_t* pszCle) override { return xllHStatNbEnr(pszCle); }
  // The number of records of the bound table in the states of eEtat (0x1
  // active, 0x2 crossed out, 0x4 deleted, 0x8 all three); 0x2000 in
  // nOptions counts from the header as held, without reading it again.
  i64 xllHNbEnr(u64 nOptions, int eEtat) override;
  i64 xllHStatNbDoublon(const wchar_t* pszCle);
  i64 xllStatNbDDuplicates(const wchar_t* pszCle) override { return xllHStatNbDoublon(pszCle); }
  i64 xllHStatNbEnrIntervalle(const wchar_t* pszCle, const void* pMin, int nMin, const void* pMax, int nMax);
  using CDataAccess::xllStatNbRecordRange;
  i64 xllStatNbRecordRange(const wchar_t* pszCle, const void* pMin, int nMin, const void* pMax, int nMax) {
    return xllHStatNbEnrIntervalle(pszCle, pMin, nMin, pMax, nMax);
  }
  bool xbGetStatistic(const wchar_t* pszCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle, const void* pMin,
                      int nMin, const void* pMax, int nMax);
  bool __xbGetStatistic(CItemData* pclCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle, const void* pMin,
                        int nMin, const void* pMax, int nMax);
  // The records whose key lies between two values as the key's statistics
  // count them: each given value cast to the item's form (an absent one
  // leaves its side open), bMinExclu and bMaxExclu passing past the value
  // itself, bFormeMin and bFormeMax for values already in the item's
  // stored form; -1 when the table keeps no statistic of the key.
  i64 vxllStatNbRecordRange(CItemData* pclCle, const CAny* pclMin, const CAny* pclMax, bool bMinExclu,
                            bool bMaxExclu, bool bFormeMin, bool bFormeMax) override;
  // Computing statistics needs a writable mode (72118).
  void __xHStatCalculeBloquant(const wchar_t* pszCle, int eMode);
  void xHStatCalcule(const wchar_t* pszCle, int eMode, int /*nInutilise*/) { __xHStatCalculeBloquant(pszCle, eMode); }
  // Any failure, an unknown key too, answers false.
  bool bStatAvailable(const wchar_t* pszCle) override;
  i64 vxlGetStatTime(const wchar_t* pszCle);
  void xGetStatTimeVersion(CItemData* pclCle, int& nTemps, u32& nVersion);

  // ---- Explanation: a child element "plan" of the node, of type "table"
  // and named after the access.
  void vExplain(INoeudXML* piNoeud) override;

  // ---- Maintenance. Mode bit 0x800 is refused (71512); bit 0x1000
  // compacts the memos instead of rebuilding the indexes.
  static constexpr u32 kREINDEX_REFUSE = 0x800;
  static constexpr u32 kREINDEX_COMPACTE_MEMOS = 0x1000;
  void xHReindexe(u32 eMode, u32 nOptions);
  // Checks the named key (the last used item value; nothing when the item
  // is no key), or every key for "*", an empty name or none; each faulty
  // key adds a line to the report.
  void xHVerifieIndex(const wchar_t* pszCle, std::wstring* psRapport);
  // The progress of a rebuild in percent (0: none runs); with a gauge,
  // waits for its end.
  int vxnGetReindexationInProgress(IGaugeControl* piJauge);
  // Writes the description of the index file into the file given.
  void xHInfoIndex(CXFile* pclFichier);
  // The named item, holding the key form of the composed key, is turned
  // back into item values in every record; the record count.
  i64 xHMigreCleComposeeReliee(const CItem* pclCle, const wchar_t* pszItem, IGaugeControl* piJauge);
  // Deletes every record of the table.
  virtual void vxHSupprimeTout(const wchar_t* pszReplication);
  // The table's replication path, bound read-write first.
  void vxChangeReplicationPath(const wchar_t* pszChemin);
  // New journal, operation-journal and journal backup directories (null:
  // unchanged) recorded by the table, bound read-write first.
  void vxChangeLogOperationPath(const wchar_t* pszJournal, const wchar_t* pszOperations,
                                const wchar_t* pszSauvegarde);
  // The memo bytes of the item in record n (the current record's when n is
  // its number), bound in the access's mode first.
  void vxGetMemoData(const wchar_t* pszItem, i64 n, CAny* pclValeur);
  // The thumbnail of the binary memo item in record n (the current
  // record's when n is 0 or its number) best fitting the sizes, bound in the
  // access's mode first.
  using CDataAccess::vxGetBestThumb;
  void vxGetBestThumb(const wchar_t* pszItem, i64 n, int nMode, u32 nLargeur, u32 nHauteur, CAny* pclValeur);
  // The table upgrades the files of the other access's table to this
  // access's description after the plan; the version goes to the table.
  void vxUpgrade(CDataAccess* pclAutre, CUpgrade* pclPlan, IGaugeControl* piJauge, const wchar_t* pszLocale) override;
  using CDataAccess::vxUpgrade;
  void xSetHVersion(i64 n) override;
  // A description change converts the current and the original record.
  void _vxReinitRecords(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle) override {
    _xReinitCurrentAndOriginal(pclAncienne, pclNouvelle);
  }

  // ---- Item values by name (case and accents ignored); on a journal
  // table the English alias of a journal column names its column too.
  // Null when unknown.
  CItemData* pclGetItemData(const wchar_t* pszNom) const override;
  // The item value of the description's best key to browse, which a
  // browse without a key name takes; null when none.
  virtual CItemData* vpclGetBestParseItem() const;

  // ---- Reading.
  // The journal's kind of a read by number.
  static constexpr int kJOURNAL_LECTURE = 5;
  // Reads record n (0: the original's) into the current record; the end of
  // the file sets out-of-range without error. A journaled access journals
  // the read.
  void xHLit(i64 n, u64 nOptions, int eLock, bool bGarderSupprime) override;
  // The state of record n (0: the current record's); 64 unbound; 4 and
  // out-of-range beyond the file.
  int xeHEtat(i64 n, u32 nOptions);

  // ---- Operations whose integrity rules may cascade into linked files
  // (CTableAccessCascade.cpp). The language's delete, cross-out and
  // modification run with the linked records the access makes for them:
  // at the end the linked records crossed out are deleted for good (a
  // delete) and the others unlocked; on a failure every linked record the
  // cascade touched is put back and the error goes on. The x forms run
  // one write inside the operation of the linked records given (null:
  // none), as a cascade does.
  void __xExecuteOperation(int eOperation, i64 n, u64 nOptions);
  void xModify(i64 n, CLinkedRecord* pclLinked, u64 nOptions);
  void xCross(i64 n, CLinkedRecord* pclLinked, u64 nOptions);
  void xDelete(i64 n, CLinkedRecord* pclLinked, u64 nOptions);
  ILinkedRecordAccess* vpiGetLinkedRecordAccess() override { return &m_clLien; }
  // The records of the key whose value equals the bytes given exactly,
  // counted up to nJusque (the walk stops there); the access's current
  // record and position move.
  i64 xnCountEqualRecords(CItemData* pclCle, const void* pValeur, u32 nTaille, i64 nJusque);
  // Positions the key on the first record whose value equals the bytes
  // exactly, which the set does not hold and which the cascade's linked
  // records (null: none) have not crossed out, and loads it; false when
  // none.
  bool xbSearchEqualRecord(CItemData* pclCle, const void* pValeur, u32 nTaille, const std::vector<i64>& tabPasses,
                           const CLinkedRecord* pclLinked = nullptr);
  // The bytes of a value of another type turned into the key item's
  // stored form.
  std::vector<u8> xtabStoredValue(CItemData* pclCle, const CAny* pclValeur);
  // Keeps the access's current and original records, browse key, the
  // found and out-of-file states and, when the key the cascade moves is the
  // browse key, its position; puts them back when it goes (its own
  // failures then ignored).
  class CGardeCascade {
   public:
    CGardeCascade(CTableAccess* pcl, const CItemData* pclCleMue);
    ~CGardeCascade();
    CGardeCascade(const CGardeCascade&) = delete;
    CGardeCascade& operator=(const CGardeCascade&) = delete;
    // The access was let go (a trigger's procedure): nothing is given back
    // to it.
    void Abandonne() { m_pcl = nullptr; }

   private:
    CTableAccess* m_pcl;
    CRecord* m_pclCourant = nullptr;  // one reference each
    CRecord* m_pclOriginal = nullptr;
    CItemData* m_pclCle = nullptr;
    CLastItemLight* m_pclEtat = nullptr;  // one reference
    bool m_bTrouve;
    bool m_bEnDehors;
  };

  // ---- The journal of a journaled local data file (CTableAccessJournal.cpp),
  // made on first need and kept until the access ends or stops journaling.
  void vxOpenJournal(int eCreation, u32 nMasque) override;
  bool vxbLockJournal(int eCode, i64 n) override;
  // Opens the journal that a write of that operation will lock, when it is
  // not open yet: the writes call it before they take the table's section,
  // as the journal's own table opens under the engine manager's mutex of
  // table creations, which comes before every table's section.
  void xOpenJournalBeforeWrite(int eCode);
  void vxJournal(int eCode, i64 n) override;
  void vxUnLockJournal() override;
  void vxSaveJournalNewRecord(CRecord* pcl) override;
  void vxCopyFileRecord(const CRecord* pcl) override { xCopyFileRecord(pcl); }
  void vxHRAZFileRecord(const CRecord* pcl) override { xHRAZFileRecord(pcl); }
  // Creates afresh the journal files of the mask (4 the save table, 1 the
  // operations, 2 the identification), then closes the journal.
  void vxJournalRecree(u32 nMasque) override;
  void CloseJournal() override;
  // A journaled access opens its journal (the save table emptied) once it
  // created the data file afresh, and journals the creation (code 2).
  void xJournalCreation();
  // The journal opened, when the access journals and has none yet.
  void vxSuperFonctionStart() override;
  // The current record written at its number as it stands, its automatic
  // identifier and time-stamp items kept, without index upkeep (the
  // restore of a file from its journal).
  void vxRestoreCurrentRecord() override;
  // The history of a record (the last writes that changed the items, newest
  // first, one line each): by an item's value, or without an item by a
  // record number (none or 0: the current record's, 70403 without one).
  // Count 0: no limit. Empty on a file that keeps no journal.
  void vxSearchHistory(std::wstring* psResultat, const wchar_t* pszItem, const wchar_t* pszValeur,
                       const wchar_t* pszItems, u32 nNombre, const wchar_t* pszColonne = L"\t",
                       const wchar_t* pszLigne = L"\r\n");
  CJournalSaveTable* pclGetJournal() const { return m_pclJournal; }
  // The journal's codes of the browse steps and searches.
  static constexpr int kJOURNAL_RECHERCHE_PREMIER = 12;
  static constexpr int kJOURNAL_RECHERCHE = 52;
  static int s_eCodeJournalParcours(int eDirection);
  // One journaled read: the journal locked first (when the access journals
  // reads), the record read journaled once found, the lock given back when
  // nothing was read or the read failed. A description that keeps no journal
  // (most) is read here, without the access's call, whose every kind then
  // answers that it locks none.
  class CJournalLecture {
   public:
    CJournalLecture(CTableAccess* pcl, int eCode)
        : m_pcl(pcl),
          m_eCode(eCode),
          m_bVerrou(eCode >= 0 && pcl->pclGetTableDesc() != nullptr && pcl->pclGetTableDesc()->m_nMethodeLog != 0 &&
                    pcl->vxbLockJournal(eCode, -1)) {}
    ~CJournalLecture();
    CJournalLecture(const CJournalLecture&) = delete;
    CJournalLecture& operator=(const CJournalLecture&) = delete;
    void Ecrit();

   private:
    CTableAccess* m_pcl;
    int m_eCode;
    bool m_bVerrou;
  };

 // Runs once (the data access's terminated flag): the conflict records,
  // the table (its state for the access, the access's user locks, its
  // reference), then the base, then the records.
  void _vTerminate() override;

 public:
  // Sends the table's files to a server: bound read-write, then the
  // table's (CTableQB::vxHCopieFichierClientVersServeur).
  void vxHCopieFichierClientVersServeur(CNAQBConnection* pclConnexion, const wchar_t* pszRepertoire, int nMode,
                                        IGaugeControl* piJauge, const wchar_t* pszPassword) override;

 protected:
  void SetSavedFilterItem(CItemData* pcl) { m_pclItemFiltreSauve = pcl; }
  // A new access of a kind made ready on its table: the cache mode, then the
  // kind's own construction; the object goes and the error passes when that
  // fails.
  template <class T>
  static T* _xpclConstruit(T* pcl, CTable* pclTable, int nRecordKind, int nCacheMode) {
    try {
      pcl->SetCacheMode(nCacheMode);
      pcl->vxConstructor(pclTable, nRecordKind);
    } catch (...) {
      delete pcl;
      throw;
    }
    return pcl;
  }
  // A new, empty access of a kind filled as the copy of pclSource for
  // another context; null when the copy fails.
  template <class T>
  static T* _pclCopie(T* pcl, CContext* pclContexte, const T* pclSource, CHashTableBounce* pclCopies,
                      ICopyContextInfo* piInfo, u32 nOptions) {
    try {
      pcl->vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
    } catch (...) {
      delete pcl;
      return nullptr;
    }
    return pcl;
  }

 private:
  // The table, the access bound first when it is not (mode as for
  // _vxRedefineTable).
  CTable* __xpclTableLiee(int eAcces);
  void __xModeDesParametres(CTable* pclTable);
  CTableQB* __xpclTableQB();
  // The bound table as a local one (an internal error for another kind).
  CTableQB* __xpclTableQBLiee(int eAcces);
  // Binds for a property getter: false (the engine's error copied) when
  // the binding fails.
  bool __bLiePropriete(CXError* pclErreur);
  void __Etat(u8 by, bool b) { m_byEtat = static_cast<u8>(b ? (m_byEtat | by) : (m_byEtat & ~by)); }
  static void __Remplace(CRecord** pp, CRecord* pcl);
  static CRecordQB* __xpclClone(const CRecord* pcl, u32 nFlags);
  // The first item value of the name (its own first, then the locale's
  // comparison on those before it); the section held.
  CItemData* __pclItemDataParNom(const wchar_t* pszNom) const;
  // The same without the last answer (pLocale: the thread's locale; the
  // series of item values and the count of changes as they were before).
  CItemData* __pclItemDataParNomCherche(const wchar_t* pszNom, const void* pLocale, u32 nSerie,
                                        u32 nChangements) const;
  // The last answer (the newest of m_astDerniersNoms) when it still
  // stands for that very name: the same item values and changes, the same
  // locale; else null.
  CItemData* __pclDernierNom(const wchar_t* pszNom) const;
  // The same of any kept answer, the newest first: a statement's check
  // asks for its columns one after the other, the same names at each
  // statement, where one answer kept would be the column before's.
  CItemData* __pclUnDernierNom(const wchar_t* pszNom) const;
  // A browse step's key by its name, as the step before found it: the last
  // answer of all (the newest of m_astDerniersNoms) when it still stands
  // for that very name and the name can be nothing else (no full-text
  // search of the access, the access's own search by name); else null, the
  // search by name to be made. The section held.
  CItemData* __pclCleDuPasPrecedent(const wchar_t* pszNom) const;
  // The last names found so (a few, the oldest replaced): the name passed,
  // the locale, the count of item values, those up to the one found (all
  // for none) and their names then. An answer stands while they are the
  // same: the locale's comparisons it took are not made again; any item
  // value added, removed or renamed before it is seen. Read and written
  // under m_clVerrouNomsTrouves: two threads may look names up through one
  // access without its critical section (a context's access that the
  // statements of several threads read).
  struct STNomTrouve {
    const void* pLocale = nullptr;
    std::wstring sNom;
    u32 nTrouve = 0;  // the position found; the count when none
    u32 nCompte = 0;
    std::vector<const CItemData*> tabItems;
    std::wstring sNoms;  // their names one after the other, each with its terminator
  };
  static constexpr u32 kNOMS_TROUVES = 4;
  mutable CVerrouLeger m_clVerrouNomsTrouves;
  mutable STNomTrouve m_astNomsTrouves[kNOMS_TROUVES];
  mutable u32 m_nProchainNomTrouve = 0;
  // Which of the first kSEULS item values bear a name that no item value
  // before them equals under the locale's comparison (bit i of nSeuls),
  // for the series of item values, the count of changes and the locale
  // noted; nConnus: the bits learnt. A name written as an item value
  // writes it, found first there by the plain comparison, is that item
  // value's when its bit is set: the comparisons of the names before it
  // are not made, nor a kept answer's names compared again. Each bit is
  // learnt from a search that took its answer (a walk or a kept answer),
  // at no comparison of its own. Under m_clVerrouNomsTrouves.
  //
  // A new access (a statement's) starts from what the thread's accesses
  // learnt before of the same names: the bits rest on the names and the
  // locale alone, so the thread keeps them by the names themselves, and an
  // access whose first names are those takes them, once under its keys
  // (bAppris), at one comparison of each name; what it learns after under
  // the same keys it teaches that thread's entry too (pFil, nEntree,
  // nMarque: the thread's store, the entry and the filling of it that the
  // access's names were found to be).
  struct STSeuls {
    const void* pLocale = nullptr;
    u32 nSerie = 0;
    u32 nChangements = 0;
    u64 nConnus = 0;
    u64 nSeuls = 0;
    bool bAppris = false;
    const void* pFil = nullptr;
    u32 nEntree = 0;
    u64 nMarque = 0;
  };
  static constexpr u32 kSEULS = 64;
  mutable STSeuls m_stSeuls;
  // What is learnt of item value i (below kSEULS) under those keys: 1 its
  // name is alone, 0 it is not, -1 not known. The lock held.
  int __nSeul(u32 i, const void* pLocale, u32 nSerie, u32 nChangements) const;
  // Notes what a search found for the name of item value i: alone when its
  // answer is i itself (and in the thread's entry the access's names were
  // found to be). The lock held; other keys forget the bits learnt.
  void __NoteSeul(u32 i, bool bSeul, const void* pLocale, u32 nSerie, u32 nChangements) const;
  // Once under those keys: the bits the thread's entry of the access's
  // first names holds (an entry made of them, with none, when the thread
  // has none). True when it brought any. The lock held.
  bool __bApprendDuFil(const void* pLocale, u32 nSerie, u32 nChangements) const;
  // Takes the keys, forgetting the bits learnt under others.
  void __ClesSeuls(const void* pLocale, u32 nSerie, u32 nChangements) const;
  // The last answer of all, asked again at each step of a browse by its
  // key's name: it stands while the name asked, the locale, the list of
  // item values (its series) and every item value's item (the process's
  // count of changes) are the same, without comparing a name but the one
  // asked. Read without a lock by any thread, written by one at a time:
  // the writer makes the sequence odd (a thread that finds it odd keeps
  // nothing), writes, and makes it even again; a reader takes the answer
  // only when the sequence was even and is the same after its reading, so
  // that it never takes one half written. Every part is read and written
  // whole (atomically); the name is kept in place, so that a reader never
  // meets a text freed (a longer name is not kept; the last character
  // stays the terminator).
  static constexpr std::size_t kDERNIER_NOM = 47;
  struct STDernierNom {
    std::atomic<u32> nSequence{0};
    std::atomic<CItemData*> pcl{nullptr};  // null: no answer kept
    std::atomic<const void*> pLocale{nullptr};
    std::atomic<u32> nSerie{0};
    std::atomic<u32> nChangements{0};
    std::atomic<wchar_t> aszNom[kDERNIER_NOM + 1]{};
  };
  // The answers kept, written in turn; m_pstDernierNom is the newest (a
  // reader that meets it moved reads another kept answer, as sound).
  static constexpr u32 kDERNIERS_NOMS = 4;
  mutable STDernierNom m_astDerniersNoms[kDERNIERS_NOMS];
  mutable std::atomic<STDernierNom*> m_pstDernierNom{m_astDerniersNoms};
  // The answer of st when it still stands for that very name under the
  // series, changes and locale of now; else null.
  CItemData* __pclLuDans(const STDernierNom& st, const wchar_t* pszNom) const;
  // Keeps the answer pcl (null: none) for that name in the place after the
  // newest, which becomes the newest, when no other thread is writing
  // there.
  void __RetiensDernierNom(const wchar_t* pszNom, CItemData* pcl, const void* pLocale, u32 nSerie,
                           u32 nChangements) const;
  bool __xbBeforeParse(CItemData* pclCle, int eDirection, u64 nOptions);
  // SetHEnDehors, the section held.
  void __EnDehorsSectionTenue(bool b) { CDataAccess::SetHEnDehors(b); }
  // The next record set to pcl, whose reference the caller gave: the one
  // it replaces kept free or let go. Under the section.
  void __RemplaceSuivant(CRecord* pcl);
  // In range: the record read made current (or let go) and, under the SQL
  // filter's record count, kept there in the direction of the step (-1:
  // none kept).
  void __xAfterParse(CItemData* pclCle, bool bLire, bool bTrouve, bool bDansBornes, int eDirection = -1);
  // One step of the table, from the filter's bound for a first or last
  // step on a filtered key; pst: the table's step's own test of the record
  // it read, where it gives one (CTable::xbHLitxxxTeste).
  bool __xbParseToRecord(CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant,
                         STTestPas* pst = nullptr);
  // A record a search or a browse passed over gets back the lock it had before the
  // step that read it (eAvant; 0 unknown: nothing).
  void __RemetVerrouSaute(u64 nOptions, int eAvant);
  void __xCheckWriteMode(unsigned nPoint) const;
  // On a native table, the table completes a key position just saved.
  void __CompletePositionNative(CItemData* pclCle, CRecordedPosition* pclPosition, u32 nOptions);
  void __xCheckIdAuto(u64 nOptions, unsigned nPoint) const;
  void __SaveAllPosition();
  void __RestoreAllPosition();
  // The end of a write on record n of the current record: marks applied.
  void __MarqueEcrit(i64 n, int eEtat);
  void __FreeNextCurrentRecord() { __Remplace(&m_pclSuivant, nullptr); }
  // The original's copy a step put off, made (nothing if none); the
  // record it was made of is kept free.
  void __xFaitOriginalDiffere() {
    if (m_pclOriginalDiffere.load(std::memory_order_relaxed) != nullptr) __xFaitOriginalDiffereLu();
  }
  void __xFaitOriginalDiffereLu();
  // The same, the record it was made of handed to the caller (its
  // reference; null: no copy was put off).
  CRecord* __xpclFaitOriginalDiffere();
  // The original, its copy put off made (the getter's road out of line).
  [[gnu::noinline]] CRecord* __pclOriginalFait() const;
  // The copy put off given up, the original replaced whole.
  void __OublieOriginalDiffere() {
    if (m_pclOriginalDiffere.load(std::memory_order_relaxed) != nullptr) __OublieOriginalDiffereLu();
  }
  void __OublieOriginalDiffereLu();
  // A record the access alone holds kept free, else released.
  void __GardeLibre(CRecord* pcl);
  // The next current record, once copied: kept free for the next step's
  // read when nobody else holds it, else released.
  void __KeepFreeNextRecord();
  void __FreeFileRecord() { __Remplace(&m_pclFichier, nullptr); }
  // The key by name (the last used when none) for a filter or statistic.
  CItemData* __xpclCleFiltre(const wchar_t* pszCle) const;
  void __NewFilterActive(CItemData* pclCle);
  void __ExplainFilter(INoeudXML* piNoeud);
  // The same, the filter property built from what was given.
  void __NewFilterActive(CItemData* pclCle, const std::vector<u8>* pMin, bool bMinInclus, const std::vector<u8>* pMax,
                         bool bMaxInclus, const wchar_t* pszCondition, bool bCondition);
  // After the SQL filter's initialisation: its key becomes the parse key
  // in its order and carries a new active filter; the key's name.
  std::wstring __xAdopteFiltreSQL(ISQLFilter* piFiltre);
  CItemData* __xpclCleRequete(const wchar_t* pszCle, unsigned nPoint) const;
  // The first interval of the SQL filter's current range becomes a plain
  // filter on the parse key (nothing without an interval).
  void __xFiltrePremierIntervalle(ISQLFilter* piFiltre, const CXYString<wchar_t>& sCondition);
  u32 __nTailleBorne(CItemData* pclCle, const void* p, int n) const;
  // The fill record when the calling thread installed it, else the current one.
  [[gnu::noinline]] CRecord* __pclRemplissageOuCourant(CRecord* pclRemplissage) const;

  CTable* m_pclTable = nullptr;           // one table-manager reference while bound
  CRecord* m_pclSuivant = nullptr;        // one reference
  CRecord* m_pclSuivantLibre = nullptr;   // one reference: the one read ahead before, free again
  std::atomic<CRecord*> m_pclRemplissage{nullptr};    // not counted
  std::atomic<std::thread::id> m_idRemplissage{};     // the thread that installed it
  IXStream::eACCESS m_eAcces = IXStream::ACCESS_AUCUN;
  u8 m_byEtat = kETAT_NOUVEAU;
  // A step's copies made once: the steps after it may put off the
  // original's (a first step alone, a search's, keeps both, its record
  // then free for the read by number that often follows).
  bool m_bUnPasCopie = false;
  CRecord* m_pclConflitLu = nullptr;      // one reference each
  CRecord* m_pclFichier = nullptr;
  CRecord* m_pclConflitPropre = nullptr;
  int m_nCacheMode = 0;
  CHashRecNumPtr* m_pclNumerosRequete = nullptr;  // owned, during a query-mode operation
  CRecordedPosition* m_pclPositionVirtuelle = nullptr;  // one reference
  CItemData* m_pclCleParcours = nullptr;   // one of the access's item values
  // The first or last step under the SQL filter took no key (its bounds
  // are a full-text search's): the next steps go on in the records' order.
  bool m_bParcoursFiltreSansCle = false;
  CRecord* m_pclSauveCourant = nullptr;    // one reference each
  CRecord* m_pclSauveOriginal = nullptr;
  CLastItemLight* m_pclEtatLeger = nullptr;  // one reference
  std::wstring m_sCleSauvee;
  CItemData* m_pclItemFiltreSauve = nullptr;  // one of the access's item values
  bool __bJournalLocal() const;
  // Whether an operation of that code is journaled by the access.
  bool __bJournalise(int eCode) const;
  CJournalSaveTable* m_pclJournal = nullptr;  // owned
  int m_eCodeJournal = -1;  // the operation whose journal is locked
  i64 m_nJournal = -1;
  // One reference: the record the last step read, unchanged, of which the
  // original is a copy not made yet (null: the original is made).
  std::atomic<CRecordQB*> m_pclOriginalDiffere{nullptr};
  // The access as the linked records of a cascade see it. They live within
  // one operation of the context, whose table manager holds the access:
  // their holds on it are not counted. The cascade's writes take no record
  // lock, so there is none to release.
  class CLienCascade final : public ILinkedRecordAccess {
   public:
    explicit CLienCascade(CTableAccess* pcl) : m_pcl(pcl) {}
    void vAddRef() override {}
    void vRelease() override {}
    const wchar_t* vpszGetName() const override { return m_pcl->pszGetName(); }
    const void* pclGetTable() const override { return m_pcl->m_pclTable; }
    bool vbNeedOpen() const override { return false; }
    void vxReOpen() override {}
    bool vxbHLit(i64 llRecord) override { return m_pcl->vxbHLit(llRecord, 0, 1, true); }
    CRecord* vpclGetCurrentRecord() const override { return m_pcl->vpclGetCurrentRecord(); }
    void xHSupprime(i64 llRecord, u64 nOptions) override { m_pcl->xDelete(llRecord, nullptr, nOptions); }
    void xHModifie(i64 llRecord, u64 nOptions) override { m_pcl->xModify(llRecord, nullptr, nOptions); }
    void xHDebloqueNumEnr(i64 /*llRecord*/) override {}
    void vSetCheckModificationConflict(bool b) override { m_pcl->vSetCheckModificationConflict(b); }
    CRecord* vxpclCloneRecord(const CRecord* pclRecord) override { return __xpclClone(pclRecord, 7); }
    void vxCopyToCurrentRecord(const CRecord* pclRecord) override { m_pcl->xSetCurrentRecordWithCopy(pclRecord); }

   private:
    CTableAccess* m_pcl;
  };
  CLienCascade m_clLien{this};

 public:
  // ---- Full-text searches (CTableAccessTexteIntegral.cpp): the access
  // keeps each search it made (one reference each, given back when the
  // access ends) and hands out the same one again while the index, text
  // and flag are the same.
  // Null for another table's name (compared without case and accents) or
  // an index the table does not have; else one reference the caller's.
  // Also the SQL engine's way to it (MATCH ... AGAINST), through the
  // interface.
  COpFullTextQB* piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                 bool bAll) override;
  // The search of the access whose name is exactly that one, else null.
  COpFullTextQB* pclGetOpFullTextByName(const wchar_t* pszNom) const override;
  void vGetFullTextWordList(const wchar_t* pszIndex, std::vector<std::wstring>* ptab);
  bool vxbCheckFTIndex(const wchar_t* pszIndex, i64 n, std::wstring* psRapport);
  // A browse of the access through one of its searches, as xHLitxxx.
  void __xParseTableFullText(COpFullTextQB* pclOp, int eDirection, i64 nNombre, u64 nOptions);

 private:
  void __ReleaseOpFullText();
  std::vector<COpFullTextQB*> m_tabOpFullText;

 public:
  // ---- The language's search of a dynamic value (CTableAccessRechercheValeur.cpp):
  // the value cast to the key item's form, then searched as its bytes.
  void xHRecherche(void* piMachine, const wchar_t* pszCle, const CAny* pclValeur, u64 nOptions) override;

  // ---- The data access's operations that reach the table
  // (CTableAccessDefauts.cpp): automatic identifiers and replication.
  void vxGetNextIdAutoBounds(i64 llNombre, i64* pllBas, i64* pllHaut) override;
  void vxSetIdAutoBounds(i64 llBas, i64 llHaut) override;
  void vxSetTypeOfReplicat(int eReplicat) override;
  // The out-of-file flag, inside the access's critical section: a thread
  // that fills the access may read it meanwhile. No kind derived from the
  // access sets it otherwise: a step, which holds the section already,
  // sets it straight (__EnDehorsSectionTenue).
  void SetHEnDehors(bool b) final;
  bool bGetHEnDehors() const override;
  CRecord* vpclGetSavedCurrentRecord() const override { return pclGetSavedCurrentRecord(); }
  CRecord* vpclGetSavedOriginalRecord() const override { return pclGetSavedOriginalRecord(); }
  CRecord* vpclGetFileRecord() const override { return pclGetFileRecord(); }

  // ---- A filter on language values (CTableAccessFiltreValeurs.cpp): the
  // bounds cast for the key item, then, with bConvertir, turned into the
  // key's form by the table.
  std::wstring xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                          bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions, bool bConvertir);
};

// The current record of an access: a table access's (its answer final)
// read in line, any other kind's asked of it (an item value's read of a
// view's row, a fill's copy of its source's record, a step's tests).
inline CRecord* pclRecordCourantDe(const CDataAccess* pcl) {
  return pcl->bEstTableAccess() ? static_cast<const CTableAccess*>(pcl)->vpclGetCurrentRecord()
                                : pcl->vpclGetCurrentRecord();
}

}  // namespace vj
