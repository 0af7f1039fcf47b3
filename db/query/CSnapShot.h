// CSnapShot: a view, the materialised result of a query, a table or another
// view, held in a table of its own (a memory table). It is a table access on
// that table and keeps a counted reference to the data access it was built
// from (its source). A fill reads the source record by record and adds each
// record to the own table, either on the calling thread (the call returns
// once the view is complete) or on a worker of the engine manager's thread
// pool while the program already reads the records that are there.
//
// Every record of the view carries, at the start the routing gives the
// source, the position of the source record it copies (one 8-byte record
// number per table leaf) and that record's number as its original number,
// so that the view can lead back to its source records.
//
// Threads. The view's section (the data access's recursive mutex, made when
// a threaded fill is first prepared) guards the view's state, its current
// record and the fill's record buffer; the own table's section is taken
// inside it. Whoever waits (for records, for the end of a fill, for a
// pending fill error) leaves both, table first, and takes them again view
// first. The worker holds the fill token (m_semFill) from its start to its
// end; a waiter takes it and gives it back at once; while an error is
// pending the worker gives it back every 100 ms so that waiters see the
// error. The start barrier makes the starter return only once the worker
// holds the token. The fill error state is read and written only under the
// view's section (and kept atomic for the readers that test it).
//
// Errors of a fill on the calling thread are collected under one 71910 (the
// records that could not be read or added, each with its record number when
// it has one); a fill error on the worker waits, pending, until the program
// decides (vSetFillingErrorHandled): handled retries the failed step, not
// handled stops the fill with the records added so far. A failure that is
// not an engine error stops a threaded fill and stays pending (72326), so a
// cut view never reads as complete.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CItemNameExtractor.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CThreadInfo.h"
#include "db/tables/CTableAccess.h"
#include "util/containers/CVecteurCourt.h"
#include "util/platform/CVJSemNoInit.h"

namespace vj {

class IHFilter;
class ILocalisation;
class ITelemetrie;
class INoeudXML;
class IVM;

class CSnapShot;
class CQBManager;
class CDistinctRecordHash;
class CAUStringManip;
class CItem;
class CRecordQB;

// A threaded fill begins on its starter and goes on there for this many
// rounds of its loop (a read and the add or skip of the record read) at
// most; past them, or at its first failed step, a worker takes it over
// where it stands. 0: the worker from the start (the fill's whole road on
// the pool, as the tests of that road ask).
extern int gnToursRemplissageSurAppelant;

// The rendezvous between the thread that starts a threaded fill and the
// worker that runs it: two semaphores of count 0 and maximum 1, the first
// posted by the worker, the second by the starter.
class CBarrier2 {
 public:
  CBarrier2() {
    m_clPremier.Init(0, 1);
    m_clSecond.Init(0, 1);
  }
  CVJSemNoInit m_clPremier;
  CVJSemNoInit m_clSecond;
};

// One threaded fill: what the worker reads the source with, and its state.
class CSnapshotThread final : public IThreadExecutor {
 public:
  static constexpr int kETAT_EN_COURS = 0;
  static constexpr int kETAT_ARRET = 1;
  static constexpr int kETAT_FINI = 2;

  explicit CSnapshotThread(CSnapShot* pcl) : m_pclSnapShot(pcl) {}
  // Every fill makes one, a statement's view a fill: blocks from a
  // recycler of their own, freed on whichever thread ends the fill.
  static constexpr std::size_t kMAX_STRUCTURES_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p) noexcept;
  void vExecuteThread(CThreadInfo* pclThread, CBufferCom* pclBuffer) override;
  void vAddRefExecutor() override {}
  void vReleaseExecutor(CThreadInfo* /*pclThread*/) override {}
  CBufferCom* vpclGetLoad() override { return nullptr; }

  CSnapShot* m_pclSnapShot;
  CItemData* m_pclParseItem = nullptr;  // an item value of the source, not counted
  u32 m_nFlags = 0;
  std::wstring m_sCondition;
  std::atomic<int> m_eEtat{kETAT_EN_COURS};
  std::atomic<bool> m_bLibereFin{true};  // the worker frees the structure at its end

  // Where the fill stands between two of its steps: the next one (a read,
  // with its direction and flags, or the add of the record read) and the
  // records still to skip.
  static constexpr int kPAS_LECTURE = 0;
  static constexpr int kPAS_AJOUT = 1;
  int m_ePas = kPAS_LECTURE;
  int m_eDirection = 0;
  u32 m_nFlagsLecture = 0;
  u32 m_nSauter = 0;
  // A fill begun by the starter itself (CSnapShot::__bRemplitSurAppelant):
  // it goes on there while its rounds are few and no step fails; the
  // worker that takes it over goes on from the step above, with that
  // step's failure when one stopped it, the buffer and the start tick.
  bool m_bSurAppelant = false;
  bool m_bRepris = false;
  bool m_bAPasser = false;  // the starter's rounds stopped for the worker
  int m_nToursAppelant = 0;
  std::unique_ptr<CXError> m_pclEchec;
  CRecordQB* m_pclBuffer = nullptr;  // one reference, the fill's
  u64 m_nDebut = 0;
  ~CSnapshotThread();
};

class CSnapShot : public CTableAccess {
 public:
  // States of the fill error.
  static constexpr u32 kERREUR_AUCUNE = 0;
  static constexpr u32 kERREUR_EN_ATTENTE = 1;
  static constexpr u32 kERREUR_PRISE = 2;
  static constexpr u32 kERREUR_NON_TRAITEE = 4;
  static constexpr u32 kERREUR_TRAITEE = 8;
  static constexpr u32 kERREUR_COPIE = 16;
  // Flags, byte 1.
  static constexpr u32 kF_CLE_TRI_COMPOSEE = 0x000001;
  static constexpr u32 kF_THREAD_PRET = 0x000002;
  static constexpr u32 kF_REMPLIR_THREAD = 0x000004;
  static constexpr u32 kF_REMPLIE = 0x000008;
  static constexpr u32 kF_CUMUL = 0x000010;
  static constexpr u32 kF_VERS_FICHIER = 0x000020;
  static constexpr u32 kF_SANS_DOUBLONS = 0x000040;
  static constexpr u32 kF_BLOQUE_SOURCE = 0x000080;
  // Byte 2.
  static constexpr u32 kF_MODE_REQUETE = 0x000100;
  static constexpr u32 kF_DISTINCT = 0x000200;
  static constexpr u32 kF_POURCENT = 0x000400;
  static constexpr u32 kF_PAR_NUMERO = 0x000800;
  static constexpr u32 kF_ECRITURE_SOURCE = 0x001000;
  static constexpr u32 kF_PREMIER_SEUL = 0x002000;
  static constexpr u32 kF_COMPTE_SEUL = 0x004000;
  static constexpr u32 kF_VERS_DISQUE = 0x008000;
  // Byte 3.
  static constexpr u32 kF_INTO_SANS_REMPLIR = 0x010000;
  static constexpr u32 kF_MODE3 = 0x020000;
  // Options of the source reads: load the record; the worker's reads; no
  // removal of the sort item's duplicates at the end.
  static constexpr u32 kLECTURE_CHARGE = 0x1;
  static constexpr u32 kLECTURE_THREAD = 0x2005;
  static constexpr u32 kLECTURE_SANS_DOUBLONS = 0x800;
  // The own table's add of a fill.
  static constexpr u64 kAJOUT_REMPLISSAGE = 0x8000000000ull;
  // Internal references of the view's errors.
  static constexpr unsigned int kSOURCE = 25;

  CSnapShot();
  CSnapShot(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte, int nCacheMode);
  ~CSnapShot() override;

  // A statement's view: blocks of the class's own size from a recycler, as
  // the table access's (a derived class of another size: the heap).
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // A new view on its own table: the constructor, then vxConstructor; a
  // failure destroys it and passes on.
  static CSnapShot* pclCreateSnapShot(const wchar_t* pszNom, CTable* pclTable, CDataAccessParameters* pclParametres,
                                      CContext* pclContexte, int nMode, int nCacheMode);
  // Ends the making of a new view of any kind on its own table: a failure
  // destroys it and passes on.
  template <class T>
  static T* s_xpclConstruit(T* pcl, CTable* pclTable, int nMode) {
    try {
      pcl->vxConstructor(pclTable, nMode);
    } catch (...) {
      delete pcl;
      throw;
    }
    return pcl;
  }
  // A copy of a view for another context, made as a new view of its kind
  // from the original (CSnapShot.cpp); null when the copy fails.
  template <class T>
  static T* s_pclCopie(const T* pclOriginal, CContext* pclContexte, CHashTableBounce* pclCopies,
                       ICopyContextInfo* piInfo, u32 nOptions) {
    auto* pcl = new T();
    try {
      pcl->vxCopyContext(pclContexte, pclOriginal, pclCopies, piInfo, nOptions);
    } catch (...) {
      delete pcl;
      return nullptr;
    }
    return pcl;
  }
  void vxConstructor(CTable* pclTable, int nRecordKind) override;

  // ---- Identity.
  int eGetAccessType() const override { return 5; }
  bool vbSnapShot() const override { return true; }
  bool vbQuery() const override { return bFlag(kF_MODE_REQUETE); }

  // ---- Source and options (the factories set them).
  virtual void vSetSourceDataAccess(CDataAccess* pcl);
  virtual CDataAccess* vpclGetSourceDataAccess() const { return m_pclSource; }
  IDataAccess* viGetQueryAccess() override { return m_pclSource; }
  virtual void vxResetSourceDataAccess() {}
  // A correlated sub-query's snapshot: the source's filter takes the items
  // of the enclosing statement once it has its access, and recomputes its
  // bounds from their values before each fill.
  void vRemplitTabItemDataRestant() override {
    CDataAccess::vRemplitTabItemDataRestant();
    if (m_pclSource != nullptr) m_pclSource->vRemplitTabItemDataRestant();
  }
  void vxResetFilter(bool bFlag) override {
    CDataAccess::vxResetFilter(bFlag);
    if (m_pclSource != nullptr) m_pclSource->vxResetFilter(bFlag);
  }
  void SetQueryMode() override { __Flag(kF_MODE_REQUETE, true); }
  void SetDistinctRecord(bool b) override { __Flag(kF_DISTINCT, b); }
  void SetPartOption(int n) override { m_ePartOption = n; }
  void SetPartNumber(int n) override { m_nPartNumber = static_cast<u32>(n); }
  void SetPartOffset(int n) override { m_nPartOffset = static_cast<u32>(n); }
  void SetPartPercent(bool b) override { __Flag(kF_POURCENT, b); }
  // Flags as the view creation's options set them.
  void SetFlag(u32 nFlag, bool b) { __Flag(nFlag, b); }
  bool bFlag(u32 nFlag) const { return (m_nFlags.load(std::memory_order_acquire) & nFlag) != 0; }
  void SetOrder(int e) { m_eOrdreTri = e; }
  int eGetOrder() const { return m_eOrdreTri; }
  // The item value of the own table that orders the view (null: none).
  void SetSortItem(CItemData* pcl) { m_pclTri = pcl; }
  CItemData* pclGetSortItem() const { return m_pclTri; }
  const std::wstring& sGetCondition() const { return m_sCondition; }
  void SetCondition(const std::wstring& s) { m_sCondition = s; }
  // The last argument of the view's creation.
  void SetCreateParameter(u32 n) { m_nCreateParameter = n; }
  u32 nGetCreateParameter() const { return m_nCreateParameter; }
  u32 nGetDuration() const { return m_nDuration; }
  // Copies the options of another view.
  virtual void vxInitAfterCopy(const CSnapShot* pcl);
  // ---- Copies for another context (CSnapShot.cpp): made from the
  // original once its fill has ended (a failed wait leaves the copy in
  // state 16, so that its own waits fail with 71920); its source is the
  // copy of the original's (shared when the copies hold one already). A
  // failure of the copy destroys it and answers null.
  CTableAccess* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 u32 nOptions) const override;
  using CTableAccess::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);
  // Does nothing here; called at the start of every fill.
  virtual void vxInitGroup() {}
  // Whether the view folds its source's records into groups (none here).
  virtual bool _vbRegroupe() const { return false; }

  // ---- Explanation and performance warnings (CSnapShotExplication.cpp).
  // Adds the view's plan nodes (limit, distinct, sort, materialize) under
  // the node and the source's plan under them. A node that cannot be added
  // shortens the tree; nothing is raised.
  void vExplain(INoeudXML* piNoeud) override;
  // The place in the application the warnings name (a reference is taken;
  // null forgets it), and the fill's duration in milliseconds.
  void SetLocation(ILocalisation* pi);
  ILocalisation* piGetLocation() const { return m_piLocation; }
  // The duration, told to the telemetry object with the count of active
  // records when the view has one.
  void SetDuration(u32 n);
  // The machine's telemetry object for the view's name replaces the one
  // held (the machine of this system gives none).
  void vInitTelemetry() override;
  ITelemetrie* vpiGetTelemetry() const override { return m_piTelemetry; }

  // ---- Reading the view (CSnapShot.cpp). Without an item and without a
  // sort item, last browse or search item, the view is browsed by record
  // number in the order of the adds (crossed-out and deleted records
  // skipped); next, previous or current before any first or last read is
  // 71041.
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) override;
  void _vxCopyAndFreeNextCurrentRecord(bool bGarderSupprime, bool bEchange) override;
  i64 llGetCurrentPosition() const { return m_llCurrentPosition; }
  // A search always reads the record found; when the memory of memory
  // tables runs out (71909) and the view may go to disk, it moves there
  // and searches again.
  void xHRecherche(const wchar_t* pszCle, const void* pValeur, int nTaille, u64 nOptions, int eFormat) override;
  using CTableAccess::xHRecherche;
  // Positioning on the item named (made the last search item), or without
  // a name on the sort item when there is one.
  void xHPositionne(const wchar_t* pszCle, u32 nPosition, int ePrecision, u32 nOptions) override;
  void xHPositionCourante(int* pn, const wchar_t* pszCle, int ePrecision, u32 nOptions) override;
  // Without a name and with a sort item, the own table browses on the sort
  // item (its filter marks set from the options, as a table access's), which
  // becomes the last search item; otherwise the table access's change.
  void xHChangeCle(const wchar_t* pszCle, bool bGarde, u32 nOptions) override;
  // A count waits for the end of the fill (and raises its error).
  i64 xllHNbEnr(u64 nOptions, int eEtat) override;
  // The records already in the own table, and whether the fill still runs.
  i64 vxllNbEnrWhileFilling(bool* pbEnCours) override;
  bool vbCanGiveNbEnrWhileFilling() const override;
  // The out-of-range mark, asked after every read of a browse: in the
  // view's section while a threaded fill runs (its thread writes the
  // view's marks under it); once the fill is over, seen in the order of
  // its end, no other thread writes them until this access starts
  // another fill from its own thread, and the mark is read as it stands.
  bool bGetHEnDehors() const override {
    return bFillTerminated() ? CDataAccess::bGetHEnDehors() : CTableAccess::bGetHEnDehors();
  }
  // True while the fill runs; after it, whether a filter expression or the
  // bounds of the item (the sort item for an empty name; none for a null
  // one) or of the filtered item make the count need a browse.
  bool bNbEnrNeedParse(const wchar_t* pszItem) const override;
  // The original number of the current record (-1 without one).
  using CDataAccess::vllGetOriginalRecNum;
  i64 vllGetOriginalRecNum() const;

  // ---- Routing (CSnapShot.cpp): the result record keeps the source's
  // position, from the offset the view gives the source, and the source
  // record's number as original number; read back, the source stands on
  // that record again.
  void xInitRouting() override;
  virtual void _vxSaveRecordRouting(CRecord* pclRecord);
  virtual void _vxRestoreRecordRouting(const CRecord* pclRecord);
  u32 nGetRecordRoutingSizeFromSource() const override;
  u32 nGetRecordRoutingOffsetFromSource() const override;

  // ---- Filling (CSnapShotRemplissage.cpp). __xFill fills the view with
  // the condition (empty: the last one) and the parse flags.
  void __xFill(const std::wstring& sCondition, u32 nFlags);
  virtual void _vxFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, CXError* pclErreurs);
  void _xFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, CXError* pclErreurs);
  // The source's next record on the calling thread: a record that cannot
  // be read is listed and skipped; two failures at one position stop.
  void _xReadTableRecord(CItemData* pclParse, int eDirection, u32 nFlags, CXError* pclErreurs);
  void _ReportCurrentSourceRecordInSnapShot(CXError* pclErreurs);
  virtual void _vxReportCurrentSourceRecordInSnapShot();
  // The view's current record, which the copy wrote (null: none).
  CRecord* __CopyRecordFromTAToSS();
  // The options of a fill's add into the view's own table: a memory table
  // of a view that checks no duplicates is told so, decided once a fill at
  // its second add (and again if the view's table changed), instead of
  // asking the statuses at every row.
  u64 __nOptionsAjoutRemplissage();
  bool __bAjoutsSansDoublons() const;
  // A row's copy: each of the view's items that has a namesake in the
  // source, with it and how its value goes, in the view's order; a
  // number's or a text's copy between two data file records planned with
  // them (its places read once, as its kind is).
  struct STCopieItem {
    CItemData* pclCible;
    CItemData* pclSource;
    u8 eCopie;  // eCopieDirecteDe
    // The planned moves from this item on, over one access's record (its
    // move at the same index of the moves' list): 0, the item's copy
    // takes its kind's road.
    u8 nMouvements = 0;
  };
  // The copies of a row, found by name once while the view, its source
  // and their lists of items stay the same (each row asked the source by
  // name): kept while the same source and both accesses' series of item
  // values (nGetSerieItemData) and the count of items changed under an
  // item value (CItemData::s_nGetChangementsItem) are those they were
  // found under, for the rows of one fill alone.
  // A view's items are few: their copies are held in the view itself.
  using CCopiesLigne = CVecteurCourt<STCopieItem, 8>;
  // Made at a fill's second row, kept from fill to fill: out of the view.
  using CMouvementsLigne = std::vector<CRecordQB::STMouvement>;
  const CCopiesLigne& __tabCopiesLigne();
  // The moves of the kept copies, planned at their second row.
  void __PlanifieMouvements();
  void _xTermFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, u64 nDebut,
                       CSnapshotThread* pclThread);
  virtual void _vxTermFill(const std::wstring& sCondition, const wchar_t* pszItem, CSnapshotThread* pclThread);
  // The collector becomes the main error nErreur on its first sub-error;
  // a record number other than -1 goes with the sub-error.
  static void _AddSubError(CXError* pclErreurs, unsigned int nErreur, const CXError& clSous, i64 nNumero);

  // ---- Threaded fills (CSnapShotThread.cpp).
  virtual void vxThread_xFill(CSnapshotThread* pclThread);
  // Whether a fill may begin on its starter (vxThread_xFill is this
  // class's own).
  virtual bool _vbRemplitSurAppelantPermis() const { return true; }
  bool _bThread_ReadTableRecord(CItemData* pclParse, int eDirection, u32 nFlags, CSnapshotThread* pclThread);
  bool _bThread_ReportCurrentSourceRecordInSnapShot(CSnapshotThread* pclThread);
  // Waits for the end of the fill; a fill error is raised behind 8702.
  virtual void vxWaitUntilFillTerminated();
  // The pending fill error (a copy the caller frees; null: none), taken
  // when asked.
  CXError* pclGetLastFillingError(bool bTake);
  CXError* vpclGetLastFillingError() const override;
  void vSetFillingErrorHandled(bool bHandled) override;
  u32 eGetFillErrorState() const { return m_eEtatErreur.load(std::memory_order_acquire); }
  bool bFillTerminated() const { return m_bRempliFin.load(std::memory_order_acquire); }
  void SetFillTerminated();
  // Stops a threaded fill and waits for its worker; with bFree the
  // structure goes and the thread set-up with it.
  virtual void _vTerminateSnapShotThread(CSnapshotThread** ppclThread, bool bFree);
  void StopFilling() override { _vTerminateSnapShotThread(&m_pclThread, true); }
  CSnapshotThread* pclGetThread() const { return m_pclThread; }

  // ---- The source's filter, parse item and lock (CSnapShotSource.cpp).
  virtual CItemData* vxpclInitSourceFilter(const std::wstring& sCondition);
  std::wstring __xpszInitFilter(CDataAccess* pclUtilisateur, CItemData* pclFiltre, const std::wstring& sCondition);
  // The program's filter expression on the same table (its language
  // filter) combined with the condition: the key filter with its bounds,
  // else the text alone, set on the source.
  std::wstring __xpszInitFilter(IHFilter* piFiltre, const std::wstring& sCondition);
  virtual std::wstring _vpzGetParsingItem() const;
  virtual void __vxSetSourceParseType(u32& nFlags, CItemData* pclParse);
  virtual void _vxLockSource();
  virtual void _vxUnLockSource();
  static void _xUnLockSource(CDataAccess* pclAcces, int eType);
  int eGetSourceLockType() const { return m_eSourceLockType; }

  // ---- Writing through the view (CSnapShotEcriture.cpp). The own table
  // is always written; a view of a query made to write through
  // (kF_ECRITURE_SOURCE) writes its source first, so that a failure there
  // leaves the view as it was. A grouping view is never written (71708);
  // adds, deletes and cross-outs need a source on one table (71707); the
  // source must allow writes (71705); a row number past the view's rows is
  // 71919. A modification writes each source record whose items changed
  // once, then every row of the view showing one of those records.
  void vxHAjoute(u64 nOptions) override;
  void vxHModifie(i64 n, u64 nOptions) override;
  void vxHSupprime(i64 n, u64 nOptions) override;
  void xHRaye(i64 n, u64 nOptions) override;
  // Every row, the source records from the last row to the first, then the
  // view erased.
  void vxHSupprimeTout(const wchar_t* pszReplication) override;
  // The view's record kept in step with the source's (creation option
  // 0x01): the source view's, else the program's open access of the
  // source's name.
  void SetSynchronisedRecord(u32 n) { m_nSynchro = n; }
  u32 nGetSynchronisedRecord() const { return m_nSynchro; }
  virtual void vxInitCurrentRecordFromSource();
  void vxCopyCurrentRecordIntoSource() override;
  // One source table a modification writes: the source's item values that
  // changed, the view's that show them (same order), and the number of
  // the source record (counted neither).
  struct stSOURCEMODIFIEE {
    CDataAccess* pclTable = nullptr;
    std::vector<CItemData*> tabSource;
    std::vector<CItemData*> tabVue;
    i64 llNumero = -1;
  };
  using TabSourcesModifiees = std::vector<std::unique_ptr<stSOURCEMODIFIEE>>;
  // The changed items grouped by source table; the first changed key of
  // the view is the search key (null: none).
  CItemData* _xpclQuery_GetModifiedItemData(TabSourcesModifiees* ptab, CRecord* pclNouveau, const CRecord* pclAncien);
  void _xQuery_FillOriginalRecNum(TabSourcesModifiees* ptab, const CRecord* pclAncien);
  void _xQuery_HModifieOnDisk(CRecord* pclNouveau, const CRecord* pclAncien, TabSourcesModifiees* ptab, u64 nOptions);
  // Fails with 70403 when the source record read at a row's number is no
  // more the one the row came from (a unique key it shows differs).
  void _xQuery_CheckSameSourceRecord(const stSOURCEMODIFIEE& st, CRecord* pclRecord, const CRecord* pclAncien);
  // The same for the deletion or cross-out of a row through the view.
  void _xCheckRowSourceRecord(const CRecord* pclLigne);
  void _xQuery_HModifieOnMem(CRecord* pclNouveau, const CRecord* pclAncien, TabSourcesModifiees* ptab,
                             CItemData* pclCle, u64 nOptions);
  void _xQuery_HModifieOnMem_Mono(i64 n, CRecord* pclNouveau, TabSourcesModifiees* ptab, u64 nOptions);
  // Whether the current row showed a modified record (then written).
  bool _xQuery_ModifyRecordIfNeed(CRecord* pclNouveau, TabSourcesModifiees* ptab, u64 nOptions);
  void _xQuery_ModifyCurrentRecord(const stSOURCEMODIFIEE& st, CRecord* pclNouveau);
  void _xQuery_EvaluateItemDatas(const stSOURCEMODIFIEE& st, CRecord* pclRecord);
  // The write-back of the current row into its source record (bNew: the
  // row has none); errors into the collector under 71914.
  void __CopyRecordFromSSToTA(bool* pbNew);
  void __ReportCurrentRecordInSourceTable(CXError* pclErreurs);
  // The write-back of the current row (its errors thrown): into the
  // source here; a merged view writes into the source the row names.
  virtual void vxReportCurrentRecordInSource();
  // Reads the row at *pll and moves one further; false out of range. A
  // row that cannot be read goes into the collector.
  bool __bReadSnapShotRecord(i64* pll, CXError* pclErreurs);
  // The view's record into a new record of the source query.
  void __xCopySSToQueryAccess();
  // The attached files of the binary memos read into the current record.
  void _xLoadAttachedFiles() {}

  // ---- View operations (CSnapShotVue.cpp). Creation options: 0x01 the
  // record kept in step, 0x02 executed later, 0x04 written back, 0x08
  // duplicates of the sort item removed (71907 without sort item), 0x10
  // source locked, 0x20 executions accumulate, 0x40 breakable, 0x1000 and
  // 0x10000 (first record only) never on a worker, 0x2000 written
  // through, 0x400000 count only.
  static constexpr int kVUE_SYNCHRO = 0x000001;
  static constexpr int kVUE_DIFFEREE = 0x000002;
  static constexpr int kVUE_RETOUR = 0x000004;
  static constexpr int kVUE_SANS_DOUBLONS = 0x000008;
  static constexpr int kVUE_BLOQUE = 0x000010;
  static constexpr int kVUE_CUMUL = 0x000020;
  static constexpr int kVUE_INTERRUPTIBLE = 0x000040;
  static constexpr int kVUE_PAS_DE_THREAD = 0x001000;
  static constexpr int kVUE_ECRITURE_SOURCE = 0x002000;
  static constexpr int kVUE_PREMIER_SEUL = 0x010000;
  static constexpr int kVUE_COMPTE_SEUL = 0x400000;
  virtual void xHCreeVue(const std::vector<_stITEMNAMEORDERED>& tabTri, const std::wstring& sCondition, int nOptions,
                         u32 nParametre);
  virtual void xHCreeVue(const wchar_t* pszTri, const std::wstring& sCondition, int nOptions, u32 nParametre);
  // The form the SQL library calls: the list read once, then as above.
  void xHCreeVue(ITTableau<_stITEMNAMEORDERED>& tabTri, const wchar_t* pszCondition, int nOptions,
                 u32 nParametre) override;
  void _xHCreeVue(const std::wstring& sCondition, int nOptions, u32 nParametre);
  using CDataAccess::xHCreeVue;
  using CDataAccess::xHExecuteVue;
  void xHExecuteVue(const CAUStringManip& clCondition) override;
  void xHEffaceVue() override;
  void xHDetruitVue() override;
  void xHVueVersFichier() override;
  // The sort item from a list: one name, a composed key of the view
  // matching the list (forward or backward), else a composed key built for
  // the view (71906 on disk, 71036 for a name the view lacks).
  void _xInitSortingItem(const std::vector<_stITEMNAMEORDERED>& tabTri);
  // Sorts the view again once its fill has ended (a view on disk stays as
  // it is), and erases the indexes its memory table built (71904 on disk).
  void xHTrieVue(const wchar_t* pszTri) override;
  void xHEffaceVueIndex() override;
  // ---- Views on disk: the own table a data file named after the view.
  bool _bViewOnDisk() const;
  bool _bViewMayBeTransferredToDisk() const { return !_bViewOnDisk() && bFlag(kF_VERS_DISQUE); }
  void _xTransfertToDisk(bool bCopy, bool bConvertDistinct);
  // The same move with the rows copied, for a write whose record is not in
  // the table yet or not as it stands (a group being folded, a joined
  // row): the current record's values and number go into the file's.
  void _xTransfertToDiskKeepingRecord();
  // A memo of a memory row copied by content into the file's record.
  void __xCopieMemoVersFichier(const CItem* pclItem, CRecord* pclCible, CRecord* pclLigne,
                               const CTableDesc* pclDescLigne);
  // Runs a write of a fill into the own table; when the memory of memory
  // tables ran out (71909, refused before anything changed) and the view
  // may go to disk, the view moves there and the write is made once more.
  template <class F>
  void _xWriteMovingToDisk(F&& fnEcrit) {
    try {
      fnEcrit();
    } catch (const CXError& e) {
      if (e.nGetUserErrorCode() != kMEMOIRE_EPUISEE || !_bViewMayBeTransferredToDisk()) throw;
      _xTransfertToDiskKeepingRecord();
      fnEcrit();
    }
  }
  static constexpr unsigned int kMEMOIRE_EPUISEE = 71909;
  // The description of the data file (one reference for the caller).
  CTableDesc* __xCreateTableDescForInto(CContext* pclContexte, const wchar_t* pszNom);
  void __xFillInto(const std::wstring& sCondition, u32 nFlags);
  // The composed sort key built for the view let go.
  void __LibereCleTri();

  void _vTerminate() override;

  // ---- Row limits (CSnapShotLimites.cpp). At the end of a fill the rows
  // outside the limit are deleted from the own table (never from the
  // source), first and last in the sort item's order, else in record
  // number order. A limit read directly stopped the fill early and
  // skipped the offset already.
  bool __bTopBottomDirect() const;
  virtual bool bDirectRead() const;
  void _xTermExecution();
  // Keep the first n (the last n) active rows; whether a row was deleted.
  bool __xbKeepBegin(u64 nOptions, i64 n);
  bool __xbKeepEnd(u64 nOptions, i64 n);
  // The active rows of the own table in the view's order.
  std::vector<i64> __xtabRangs(u64 nOptions);
  std::vector<i64> __xtabRangsFichier();
  // Distinct rows: a new hash at the start of every DISTINCT fill; a
  // copied row equal to one kept is not added (the current record takes
  // the number of the row already there).
  virtual void _vxInitDistinctRecord();
  CDistinctRecordHash* pclGetDistinctRecordHash() const { return m_pclDistinct.get(); }
  void __xAddDistinct();
  struct STFreeDistinct {
    void operator()(CDistinctRecordHash* pcl) const;
  };
  std::unique_ptr<CDistinctRecordHash, STFreeDistinct> m_pclDistinct;

 protected:
  // The grouping view's HAVING and aggregate plans: each answers the node
  // to go on under, with a new reference (here the node given).
  virtual INoeudXML* _vExplainHaving(INoeudXML* piNoeud);
  virtual INoeudXML* __vExplainAgg(INoeudXML* piNoeud);
  // Keeps the failure of a fill that stopped before its end pending and
  // stops the fill. The kept error names no view: a counted reference on
  // the view itself would outlive it.
  void _KeepPendingFillError(std::unique_ptr<CXError> pclErreur, CSnapshotThread* pclThread);
  // The rendezvous of the fill handed to the worker that runs this.
  // REQUIRES: the hand-over (__xConfieAuThread) that posted the worker.
  CBarrier2& _clBarriereDemarrage() const { return *m_pclStartBarrier; }

  friend class CSnapshotThread;
  // The source's next record, in any kind of source.
  void __xLitSource(CItemData* pclParse, int eDirection, u32 nFlags);
  // m_pclSource and m_bSourceRequete set together.
  void __SetSource(CDataAccess* pcl);
  // Prepares the structure, reserves a worker and returns once the worker
  // holds the fill token.
  void __xStartThread(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags);
  // The fill run by the starter for its first rounds: true when it ended
  // there, false when a worker is to take it over (a step failed, or more
  // rounds than a few remain).
  bool __bRemplitSurAppelant(CSnapshotThread* pclThread);
  // The worker reserved and given the structure; returns once it holds
  // the fill.
  void __xConfieAuThread();
  // The reading loop on the worker (vxThread_xFill's body).
  void __xThreadLoop(CSnapshotThread* pclThread, CRecord* pclBuffer);
  void __CatchErrorDuringThreadFilling(const CXError& clErreur, CSnapshotThread* pclThread);
  void __CatchInternalErrorDuringThreadFilling(CSnapshotThread* pclThread);
  // A step failed on the starter: the failure kept for the worker, which
  // takes the fill over (never returns).
  [[noreturn]] void __xPasseEchec(const CXError& clErreur, CSnapshotThread* pclThread);
  // After a failed step on the worker: whether it is retried.
  bool __bThreadReprise(bool bInterne);
  // Leaves the own table's section and the view's, and takes them back.
  struct STSortie {
    int nTable = 0;
    int nVue = 0;
  };
  STSortie __Quitte();
  void __Reprend(const STSortie& st);
  // The view's read by record number, in the caller's section.
  void __xLitParNumero(int eDirection, i64 nNombre, u64 nOptions);
  // Record n of a view in memory whose fill is over, its stored row copied
  // straight into the current and original records (the memory table's
  // copy), leaving the view as xHLit leaves it, and a number past its
  // last row answered as the end of the rows, as xHLit answers it; false
  // where that road does not hold (a journal, a record handed and not
  // copied yet, the fill's own thread, another table, a fill error
  // pending), nothing done, for xHLit's.
  bool __xbLitLigneStockee(i64 n, u64 nOptions);
  void __Flag(u32 n, bool b) {
    if (b)
      m_nFlags.fetch_or(n, std::memory_order_acq_rel);
    else
      m_nFlags.fetch_and(~n, std::memory_order_acq_rel);
  }
  // The flags of the mask taken from a word, the others kept.
  void __Flags(u32 nMasque, u32 nValeurs) {
    u32 n = m_nFlags.load(std::memory_order_acquire);
    while (!m_nFlags.compare_exchange_weak(n, (n & ~nMasque) | (nValeurs & nMasque), std::memory_order_acq_rel)) {
    }
  }
  // The count of active records of the source (of the table under a
  // selection) into the first item of the view's one record.
  void __xCountOnly();
  // The thread pool of the view's engine manager, held from the first
  // hand-over of a fill to a worker to the end of the view.
  CThreadPool* __xpclPool();
  void __LibereThread(CSnapshotThread** ppclThread);
  // Each adds its plan node under the node and answers it (a reference),
  // or answers the node given (a new reference) with nothing to add.
  INoeudXML* __ExplainTop(INoeudXML* piNoeud);
  INoeudXML* __ExplainDistinct(INoeudXML* piNoeud);
  INoeudXML* __ExplainSort(INoeudXML* piNoeud);
  // The warnings of a view's end (items never read; many rows, slow fill),
  // handed to the machine with the view's location; nothing is raised.
  void __WarningItem();
  void __WarningTimeAndSize();
  IVM* __piVMAvertissements() const;

  // The rendezvous of a fill handed to a worker, made at the view's first
  // hand-over (__xConfieAuThread): a fill that ends on its starter, nearly
  // every statement's, has none to make and end.
  std::unique_ptr<CBarrier2> m_pclStartBarrier;
  CVJSemNoInit m_semFill;
  i64 m_llCurrentPosition = 1;
  CDataAccess* m_pclSource = nullptr;  // one table-manager reference
  // m_pclSource is a query node of that very kind (CQueryAccess, a view of
  // one table or of one node): set with it, by __SetSource alone.
  bool m_bSourceRequete = false;
  // What __tabCopiesLigne found, and for which source and series.
  CCopiesLigne m_tabCopiesLigne;
  const CDataAccess* m_pclSourceCopie = nullptr;  // null: to find again
  u32 m_nSerieCiblesCopie = 0;
  u32 m_nSerieSourceCopie = 0;
  u32 m_nChangementsCopie = 0;
  // What __nOptionsAjoutRemplissage decided, and for which table; the
  // table of the fill's first add (null: to decide again).
  const CTable* m_pclTableAjout = nullptr;
  const CTable* m_pclTablePremierAjout = nullptr;
  u64 m_nOptionsAjout = kAJOUT_REMPLISSAGE;
  std::unique_ptr<CXError> m_pclFillError;
  CSnapshotThread* m_pclThread = nullptr;
  int m_eSourceLockType = 0;
  u32 m_nCreateParameter = 64;
  int m_eOrdreTri = kHORDRE_ASCENDANT;
  int m_ePartOption = 0;
  bool m_bReverseSource = false;
  u32 m_nPartNumber = 0;
  u32 m_nPartOffset = 0;
  std::atomic<u32> m_eEtatErreur{kERREUR_AUCUNE};
  std::wstring m_sCondition;
  u32 m_nDuration = 0;
  // Read by the worker outside the section while the reader's browse
  // changes its by-number bit: atomic.
  std::atomic<u32> m_nFlags{kF_REMPLIR_THREAD};
  CItemData* m_pclTri = nullptr;  // one of the view's item values
  bool m_bSourceDansOrdreTri = false;
  // The source-in-sort-order bit and the reverse read, from the source's
  // answer for the sort item and the row limits (under the section).
  void __SetSourceOrder();
  std::atomic<bool> m_bRempliFin{true};
  std::atomic<bool> m_bVerrouSource{false};  // the source is locked by the fill
  bool m_bFiltreSource = false;              // the fill set a filter on the source
  CQBManager* m_pclManagerPool = nullptr;    // whose pool the view holds
  ILocalisation* m_piLocation = nullptr;     // one reference: where the application made the view
  ITelemetrie* m_piTelemetry = nullptr;      // one reference, the machine's
  u32 m_nSynchro = 0;                        // the synchronised-record value
  CItem* m_pclCleTri = nullptr;              // a composed sort key built for the view, one reference
  CItemData* m_pclDonneeCleTri = nullptr;    // its item value, one reference
  // The moves of the kept copies, beside m_tabCopiesLigne index for index
  // once planned.
  CMouvementsLigne m_tabMouvementsLigne;
  bool m_bMouvementsPlanifies = false;
};

}  // namespace vj
