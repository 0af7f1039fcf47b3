// CTableMemory: the table kind whose records live only in the process (data
// type 4): query results, views and snapshots, which another thread may
// fill while readers already browse them, and the memory tables that
// applications make. Record number n is element n-1 of the record array
// (the table holds one reference on each); deleted records stay in the
// array until a compaction, which moves the last record into each hole. One
// memory index (CIndexMemory) per item searched or browsed by key appears
// on first keyed use. The records are counted by state.
//
// Writes go through the checked sequences of CTableGeneric over the
// storage primitives below. A table whose counting flag is set charges the
// memory of its records (the description's disk record size each) and of
// its indexes against one process-wide limit, which the engine manager sets
// at start to mg_nMaxMemPercent of the physical memory: a charge that would
// pass it is refused with 71909 before anything changes; a charge compares
// and adds in one atomic step, since every memory table of the process
// shares the counter.
//
// A memory table is private to the context that made it: its
// identification is the context's number, CR LF, then the name.
//
// Reading waits for a running fill where a record does not exist yet (see
// CTableMemoryLecture.cpp). Every public operation runs under the table's
// critical section.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "db/items/CRecordGeneric.h"
#include "db/table/CIndexMemory.h"
#include "db/table/CTable.h"
#include "db/table/CTableGeneric.h"
#include "util/containers/CTTableau.h"

namespace vj {

class CLastItemKeyMemory;
class CVJBuffer;

class CTableMemory : public CTableGeneric, public CTable {
 public:
  static constexpr int kDATATYPE = 4;
  // Internal references of the memory table kind's errors.
  static constexpr unsigned int kSOURCE = 33;
  static constexpr u8 kFLAG_COMPTE = 0x01;
  // An add's or a write's option: no unique key checked for duplicates.
  static constexpr u64 kOPT_AJOUT_SANS_DOUBLONS = 0x8000;
  // The serialised counts: the type byte, then four u32 (little-endian):
  //   +0 the caller's value, +4 active, +8 crossed out, +12 deleted.
  static constexpr u8 kTYPE_INFOS = 14;
  static constexpr u32 kTAILLE_INFOS = 16;  // after the type byte

  // Bytes charged by every memory table that counts, and the limit (0
  // until the engine starts).
  static std::atomic<u64> mg_nUsedMemory;
  static u64 mg_nMaxUsedMemory;
  static int mg_nMaxMemPercent;  // percent of the physical memory, 80 at load

  CTableMemory(const wchar_t* pszNom, unsigned int nContexte);
  ~CTableMemory() override;

  // A statement's view fills a memory table of its own, past the heap's
  // per-thread cache of small blocks (each new one made the heap gather
  // all its freed small blocks first): blocks of the class's own size come
  // from a recycler, a few kept (a derived class of another size: the heap).
  static constexpr std::size_t kMAX_TABLES_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // The identification of a context's memory table (new[]); written into
  // the room given when it fits there (its end included), that room then
  // answered.
  static wchar_t* xpzCreateIdentification(unsigned int nContexte, const wchar_t* pszNom, wchar_t* pszPlace = nullptr,
                                          std::size_t nPlace = 0);

  // ---- Memory accounting.
  void SetCounting(bool b) {
    m_byFlags = static_cast<u8>(b ? (m_byFlags | kFLAG_COMPTE) : (m_byFlags & ~kFLAG_COMPTE));
  }
  bool bCounting() const { return (m_byFlags & kFLAG_COMPTE) != 0; }
  // Charges n records (71909, place 7, when over the limit); gives back.
  void _xChargeRecords(i64 n);
  void _ReleaseRecords(i64 n);
  // A passing room of n bytes (a sort's keys) taken against the limit
  // when the table counts (always granted when it does not); false, none
  // taken, over the limit. Given back by _RendPlacePassagere.
  bool _bPrendPlacePassagere(u64 n);
  void _RendPlacePassagere(u64 n);

  // ---- Records and counts.
  // The records' array takes the room of its first step now (as its first
  // add would), on the thread that calls: a view's fill adds its records on
  // a worker and its end frees the array on the statement's thread, and a
  // block made on one thread and freed on another goes through neither's
  // cache (the worker's arena taken, its blocks gathered, at each view).
  // Nothing when the array already has room.
  void xPrendPlaceEnregistrements() { m_tabRecords.xAlloueMemoire(kPAS_ENREGISTREMENTS); }
  i64 llGetRecordCount() const { return m_tabRecords.nGetNbElement(); }
  CRecordGeneric* pclGetRecord(i64 n) const;
  u32 nGetActiveCount() const { return m_nActifs; }
  u32 nGetCrossedCount() const { return m_nRayes; }
  u32 nGetDeletedCount() const { return m_nSupprimes; }
  // Counts by state flags (0x20 alone crossed out and deleted, 0x08 all,
  // bit 0 or 0x10 active, 0x02 crossed out, 0x04 deleted); waits for the
  // fill first.
  i64 xllHNbEnr(CDataAccess* pclAccess, u32 eEtat, u64 nOptions) override;
  long long vllNbEnrWhileFilling(CDataAccess* pclAccess) override;

  // ---- The table base's operations.
  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return true; }
  int xeSetMode(unsigned int /*nCtx*/, int /*eMode*/, int /*eLockMethod*/) override { return 1030; }
  void xDeleteAllLocks(CDataAccess* /*pclAccess*/, int /*nMode*/) override {}
  void xDeleteAllLocks(unsigned int /*nContextID*/) override {}
  int vnSizeOf() override;
  CRecordQB* vxpclNewDefaultRecord(u32 nOptions) override;
  void xHOuvre(CDataAccess* pclAccess, IXStream::eACCESS eAccess, const wchar_t* pszPassword, u32 nOptions) override;
  void xHFerme(CDataAccess* pclAccess, int nCacheMode);
  // Refused (72327).
  void xHCreation(CDataAccess* pclAccess, const CCreateParameters& stParametres,
                  const wchar_t* pszReplication) override;
  void xHCreationSiInexistant(CDataAccess* pclAccess, const CCreateParameters& stParametres) override;
  void xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  int xeHBloqueNumEnr(CDataAccess* pclAccess, i64 n, int eType) override;
  void xHDebloqueNumEnr(CDataAccess* pclAccess, i64 n) override;
  void xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 nOptions) override;
  void xHStatCalcule(CDataAccess* pclAccess, CItemData* pclCle, int eMode) override;
  void xeHBloqueFichier(CDataAccess* pclAccess);
  void xHDebloqueFichier(CDataAccess* pclAccess);
  void xHInfoIndex(CDataAccess* pclAccess);
  void xHVerifieIndex(CDataAccess* pclAccess);

  // ---- Writes.
  void xHAjoute(CDataAccess* pclAccess, u64 nOptions) override;
  // xHAjoute's add without the checked sequence (__bAjoutEnPlace), of the
  // record given: false, nothing done, on any other add.
  bool xbAjouteRemplissage(CDataAccess* pclAccess, CRecord* pclCourant, u64 nOptions) override;
  void xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  void xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  // The same, giving back the record's version (when pnVersion is given)
  // once an active record is crossed out; an inactive one is left and
  // gives none.
  void xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions, u16* pnVersion);
  void xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  void xHSupprimmeTout(CDataAccess* pclAccess, const wchar_t* pszReplication) override;
  void xHLibere(CDataAccess* pclAccess);
  void xHEffaceVue(CDataAccess* pclAccess, const wchar_t* pszNom);
  void xHEffaceVueIndex(CDataAccess* pclAccess);
  void xDeleteInactiveRecords(CDataAccess* pclAccess) override;
  void xEliminateDuplicates(CDataAccess* pclAccess, CItemData* pclItemData, int eOrdre);
  void xHTrieVue(CDataAccess* pclAccess, CItemData* pclItemData, int eOrdre);

  // ---- Indexes.
  virtual CIndexMemory* _pclGetIndex(const CItem* pclItem) const;
  virtual CIndexMemory* _xpclAddIndex(CDataAccess* pclAccess, CItem* pclItem, int eOrdre);
  // Whether another active record holds the new record's value of the
  // item: through its index, or record by record.
  virtual bool _xbSearchDuplicatesIndexly(CDataAccess* pclAccess, CItem* pclItem, CRecord* pclNouveau);
  virtual bool _xbSearchDuplicatesSequentially(CDataAccess* pclAccess, CItem* pclItem, CRecord* pclNouveau);
  void xDestroyIndex(const CItemData* pclItemData);
  bool bIndexDecreasing(const CItemData* pclItemData) const;
  bool __bValueNeededForIndex(const CItem* pclItem) const;
  int nGetIndexCount() const { return m_tabIndex.nGetNbElement(); }

  // Whether an add by the access under these options needs nothing of the
  // checked sequence but the record's place (see xHAjoute); the add of
  // pclCourant's clone, its place made by that road (bEnPlaceSu: known to
  // be its road, else asked once the clone is made) or by the checked
  // sequence, the record's number and states set in both. (Both in line in
  // both adds: out of line they made every add dearer.)
  [[gnu::always_inline]] inline bool __bAjoutEnPlace(CDataAccess* pclAccess, u64 nOptions) const;
  [[gnu::always_inline]] inline void __xAjouteClone(CDataAccess* pclAccess, CRecord* pclCourant,
                                                    const CTableDesc* pclDesc, u64 nOptions, bool bEnPlaceSu);

  // ---- Storage primitives.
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
  void _xInsertIndex(CDataAccess* pclAccess, CRecord* pclReference, CRecord* pclRecord, u64 nOptions) override;
  void _xDeleteIndex(CDataAccess* pclAccess, CRecord* pclRecord, CRecord* pclReference) override;
  void _xCheckDuplicates(CDataAccess* pclAccess, CRecord* pclNouveau, CRecord* pclAncien, u64 nOptions) override;
  i64 _xllGetLastRecNum() override { return llGetRecordCount(); }

  // ---- Reading (CTableMemoryLecture.cpp).
  void xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) override;
  bool xbHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) override;
  // A read by number of an access whose fill is over, straight into its
  // current and original records: the row's copies xbHLit and the access's
  // copy make (the current's with the data and memos, the original's with
  // the data, a deleted row's with its position alone), under the table's
  // section, and the read counted. For a row of the table without memos,
  // read with no copy to the source; anything else (the fill going on, a
  // number out of the rows, a memo, that option) is false, nothing read
  // nor counted, for xbHLit's road. A failed copy is thrown as xbHLit's.
  bool xbCopieLigneTerminee(CDataAccess* pclAccess, i64 n, u64 nOptions, CRecordQB* pclCourant,
                            CRecordQB* pclOriginal);
  // Whether a read by number of an access whose fill is over finds no row
  // at n, past the table's last one (under the table's section): xbHLit's
  // road answers it with the end of the rows after asking the view for a
  // fill error pending for its reader, which the caller asks instead.
  // Nothing read nor counted.
  bool bApresDerniereLigneTerminee(const CDataAccess* pclAccess, i64 n);
  int xeHEtat(CDataAccess* pclAccess, i64 n, u32 nOptions) override;
  void xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) override;
  void xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille, u64 nOptions,
                   int eFormat) override;
  void xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                   i64* pnBouge) override;
  bool xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) override;
  bool xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) override;
  // The generic filters, under the table's critical section.
  std::wstring xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) override;
  std::wstring xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                          const void* pMax, u32 nMax, bool bMaxInclus, const wchar_t* pszCondition, int nOptions,
                          bool bConvertir) override;
  std::wstring xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                  bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool bConvertir,
                                  int eFormat) override;
  // From the upper bound forward, from the lower bound as the options say.
  bool xbBeginFilteredParse_FirstMax(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant);
  bool xbBeginFilteredParse_LastMin(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant);
  void xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision, u32 nOptions) override;
  int xnHPositionCourante(CDataAccess* pclAccess, CItemData* pclCle, int ePrecision, u32 nOptions) override;
  // The browse key becomes the item, on the current record; the end when
  // the item's index has nothing there.
  void xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool bGarde, u32 nOptions) override;
  // Back to a saved position: by its number without item or with option
  // bit 0; else the item's browse read again where it stands (a position
  // whose index entry went: the closest active record, in record order).
  void xHRetourPosition(CDataAccess* pclAccess, CItemData* pclCle, const CRecordedPosition* pclPosition,
                        u64 nOptions) override;
  // The memo of the item in the current record, or in record n when n is
  // another number, as a binary value.
  void vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur) override;
  // The best thumbnail of a binary memo with thumbnails for the size
  // asked (an empty binary value otherwise, or without memo).
  void vxGetBestThumb(CDataAccess* pclAccess, const wchar_t* pszItem, u64 nNumero, int nLargeur, int nHauteur,
                      int nOptions, CAny* pclValeur) override;

  // ---- Keys (CTableMemoryCle.cpp): the generic key of a raw value with
  // the access's character set, and the generic comparisons of two
  // language values, two raw values (both converted), a record and a key,
  // two records.
  void vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur, u32* pnTaille,
                           u16 wCle, u32 nRemplir, u32 nForme);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const CAny* pclA, const CAny* pclB);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const void* pA, u32 nA, const void* pB, u32 nB,
                    u32 nForme);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle);
  int vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB);
  bool xbGetStatistic(CDataAccess* /*pclAccess*/, CItemData* /*pclCle*/, i64* /*pnEnr*/, i64* /*pnDoublons*/,
                      i64* /*pnIntervalle*/, const void* /*pMin*/, u32 /*nMin*/, const void* /*pMax*/, u32 /*nMax*/,
                      bool /*bMinInclus*/, bool /*bMaxInclus*/, int /*eFormat*/) override {
    return false;
  }

  // The wait of a reader for a running fill of the access: false when the
  // end stands (the fill is over, or the caller is the fill thread); else
  // one sleep with both critical sections left (the fill's error raised
  // after it) and true. The index side sleeps 1 ms 101 times then 4 ms
  // more each wait up to 501; the record side 10 ms then 9 more up to 208.
  bool _xbWaitForFill(CDataAccess* pclAccess, int* pnAttentes, bool bIndex);
  // The fill is over or the caller is its thread (the state as it stands).
  static bool s_bFillOver(const CDataAccess* pclAccess);
  // The pending filling error of the access (a copy; null: none), asked
  // with the table's section left.
  std::unique_ptr<CXError> __pclFillingError(const CDataAccess* pclAccess);

  // ---- Serialised counts: u8 14, u32 value, u32 active, u32 crossed
  // out, u32 deleted. The reading starts after the type byte.
  bool bSerializeInfos(CVJBuffer* p, u32 nValeur) const;
  bool bDeserializeInfos(CVJBuffer* p, u32* pnValeur);

 private:
  void __xCompact(CDataAccess* pclAccess);
  void __DestroyAllIndexes();
  void __ReleaseAllRecords();
  // Record n, waiting for a running fill; CXException_EOF when it does
  // not exist once the fill is over.
  void _xCheckRecNum(CDataAccess* pclAccess, i64 n);
  // The same, false where it would throw the end of the file.
  bool _xbCheckRecNum(CDataAccess* pclAccess, i64 n);
  void _xReadRecord(CDataAccess* pclAccess, i64 n, u64 nOptions);
  i64 __SequentialFollowingRecNum_Thread(CDataAccess* pclAccess, i64 n, int eDirection);
  i64 __llGetClosestActiveRecNum(i64 n) const;
  bool __bIndexed(const CItem* pclItem) const;
  void __xParseIndexed(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions);
  // Record n lies in the range of the item's browse.
  bool __bInRange(CDataAccess* pclAccess, CItemData* pclCle, i64 n);
  // The next ranges of the access's filter while nothing is found there
  // (the key in and out: the filter's); true when a record in range was
  // found, its number in *pn.
  bool __xbContinueOnNextBound(i64* pn, CDataAccess* pclAccess, CItemData** ppclCle, int eDirection, u64 nOptions);
  void __xParseSequential(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions);
  bool __xbBeginFilteredParse(CDataAccess* pclAccess, CItemData* pclCle, bool bBorneBasse, u64 nOptions);
  // The gap records from the array's end up to number n-1, deleted.
  void __xFillGap(i64 n);
  void __RemoveLast(i64 nGarde);

  static constexpr int kPAS_ENREGISTREMENTS = 100;
  CTTableau<CRecordGeneric*> m_tabRecords{kPAS_ENREGISTREMENTS, kPAS_ENREGISTREMENTS};
  CTTableau<CIndexMemory*> m_tabIndex{1, 30};
  u32 m_nActifs = 0;
  u32 m_nRayes = 0;
  u32 m_nSupprimes = 0;
  u8 m_byFlags = 0;
  // The identification's room when it is short (the constructor's).
  wchar_t m_szIdentification[40];
};

}  // namespace vj
