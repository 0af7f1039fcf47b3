// CFileFic: the data file of a table (".fic"), one object per physical file
// and process, shared by every context that uses the table and called under
// the table's critical section. It owns the header behind the common block
// (CQBFile), the table description it carries, and the records.
//
// File layout (little-endian):
//   0            typed header (CVJFile), then the 70-byte common block;
//                its end is the header offset H
//   H            24   first block, enciphered with the header key:
//                     u32 structure version (major << 16 | minor), u32
//                     generation of the data file, u32 generation the index
//                     file is compatible with, u32 the same for the memo
//                     file, u32 A (size of the description area), u32 D
//                     (size of the description block as stored)
//   H + 24       A    description area: the description block (D bytes,
//                     packed and enciphered with the header key), free
//                     space, and in its last 24 bytes the bounds of
//                     automatic identifiers: i64 last reserved, i64 low,
//                     i64 high (only when A - D >= 24)
//   Z = H+24+A   44   header-info zone, in clear: u32 modification counter,
//                     i64 active, i64 deleted, i64 crossed-out records, i64
//                     highest automatic identifier, i64 head of the
//                     deleted-record chain (-1 empty)
//   Z + 44       S    default record, enciphered whole with the header key
//   R1 = Z+44+S  S    records 1, 2, 3 ... (CRecordQB.h gives the image)
// The description block, deciphered and unpacked: u16 checksum of every
// following byte, 16 bytes of key check, then the table description
// (CFileFicDescription.cpp). A file is written with A = D + 1024.
//
// The header key: a pass phrase of 67 characters of which four are
// replaced for each file, two by fixed characters and two by the low byte
// of H plus a fixed addend (lowest bit forced to 1).
//
// Key check: for a table marked secure, a fixed 16-byte value enciphered by
// the system's own scrambler under the file's key; for any other table the
// file's 16-byte key itself, as readers of the format expect (only tables
// marked secure keep their key out of the file).
//
// Errors are the engine's (x functions throw), each with the file name as
// information of kind 8; lock conflicts are retried after a random pause
// up to the manager's retry counts, then raised as 71311 at level 2.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "db/files/CQBFile.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

class CAny;
class CDataAccess;
class CFileMmo;
class CNoteEntete;
class IGaugeControl;

// What the recount and compaction of a data file ask of the table kind
// about the memos of a record (the table knows which items are memos).
class IMemosDeTable {
 public:
  virtual ~IMemosDeTable() = default;
  // Checks the memos of record n against the memo file and rewrites the
  // record when their offsets changed.
  virtual void xCheckAndUpdateMemo(CDataAccess* pclAccess, CRecordQB* pclRecord, CFileMmo* pclMmo, i64 n) = 0;
  // The memos of the record moved to number n carry that number.
  virtual void xSetMemoRecNum(CDataAccess* pclAccess, CRecordQB* pclRecord, CFileMmo* pclMmo, i64 n) = 0;
};

class CFileFic : public CQBFile {
 public:
  // ---- Layout constants.
  static constexpr u32 kTAILLE_PREMIER_BLOC = 24;
  static constexpr u32 kTAILLE_INFO = 44;
  static constexpr u32 kMARGE_DESCRIPTION = 1024;
  static constexpr u32 kTAILLE_BORNES = 24;
  static constexpr u32 kTAILLE_VERIF_CLE = 16;
  static constexpr u32 kOFFSET_VERIF_CLE = 2;
  static constexpr u32 kOFFSET_DESCRIPTION = 18;
  static constexpr u32 kVERSION_MINEURE = 26;
  static constexpr u32 kMAJEURE_MIN = 5;
  static constexpr u32 kMAJEURE_MAX = 16;
  static constexpr i64 kLIMITE_NORMALE = 0x7FFFFFFFLL;
  static constexpr i64 kLIMITE_HUGE = 0x3FFFFFFFFFFFFFFFLL;
  // Option bits of the record operations.
  static constexpr u64 kOPT_SANS_ATTENTE_TRS = 0x10000000ull;
  static constexpr u64 kOPT_GARDE_VERSION = 0x20000000000ull;
  static constexpr u64 kOPT_VERSION_SLOT = 0x40000000000ull;
  static constexpr u64 kOPT_GARDE_TEMPS = 0x80000000000ull;
  // A read of a record that this context holds against every other writer
  // (its transaction's lock, a change's lock): shared, copied out of the
  // file's mapping, the bytes a read call would give, without the call.
  static constexpr u64 kOPT_LECTURE_TENUE = 0x4000000000000000ull;

  // The header-info zone in memory.
  struct STHeaderInfo {
    u32 nCompteur = 0;
    i64 llActifs = 0;
    i64 llSupprimes = 0;
    i64 llBarres = 0;
    i64 llMaxIdAuto = 0;
    i64 llTeteChaine = -1;
    void EncodeTo(u8 (&aby)[kTAILLE_INFO]) const;
    void DecodeFrom(const u8 (&aby)[kTAILLE_INFO]);
    // The counts come from the file: a damaged zone may hold any value, so
    // they count up and add up without passing the integers' end.
    static void Compte(i64& n) {
      if (n < INT64_MAX) ++n;
    }
    i64 llTotal() const {
      i64 n = 0;
      if (__builtin_add_overflow(llActifs, llSupprimes, &n) || __builtin_add_overflow(n, llBarres, &n)) return INT64_MAX;
      return n;
    }
  };

  explicit CFileFic(CTableDesc* pclDesc);
  ~CFileFic() override;

  // ---- Description and versions.
  void SetTableDesc(CTableDesc* pclDesc) { __SetTableDesc(pclDesc); }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  u32 dwGetGenerationVersion() const override { return m_nGeneration; }
  void SetGenerationVersion(u32 n) override { m_nGeneration = n; }
  u32 dwGetNdxGenerationVersion() const { return m_nGenerationNdx; }
  u32 dwGetMmoGenerationVersion() const { return m_nGenerationMmo; }
  void SetNdxCompatibleVersion() { m_nGenerationNdx = m_nGeneration; }
  void SetMmoCompatibleVersion() { m_nGenerationMmo = m_nGeneration; }
  void SetNdxVersion(u32 n) { m_nGenerationNdx = n < m_nGeneration ? n : m_nGeneration; }
  void SetMmoVersion(u32 n) { m_nGenerationMmo = n < m_nGeneration ? n : m_nGeneration; }
  u32 dwGetStructureVersion() const { return m_nVersion; }
  bool bPasswordProtected() const { return m_bMotDePasse; }
  void SetPasswordProtected(bool b) { m_bMotDePasse = b; }

  // ---- Header.
  void xWriteHeader(i64* pnOffset) override;
  void xReadHeader(i64* pnOffset) override;
  // The version a new header is written with.
  u32 __dwGetFicVersion() const;
  static bool __bNeedNameUnicode(const wchar_t* psz);
  static bool __bNeedNameUnicode(const CTableDesc* pclDesc);
  bool __bNeedNameUnicode() const;
  // Raises 70414 or 70401 for a major version outside 5..16, 70414 for a
  // minor of 2 or less.
  void _xCheckStructureVersion(u32 nVersion) const;
  // A new buffer (one reference, the caller's) holding the uncoded
  // description block; the key check is computed into the object.
  CVJBuffer* _xpclGetBufferWithTableDescription(i64* pnOffset, u32 nVersion);
  // Checks the checksum, takes the key check and reads the description
  // (a new one, one reference held by the file).
  void _xReadHeaderFromBuffer(CVJBuffer* pclBuffer, u32 nVersion);
  // The header pass phrase for the header offset H.
  static void s_PreparePassPhrase(i64 nH, wchar_t (&sz)[68]);
  static u16 s_wChecksum(const u8* p, u64 n);
  // Whether a record of the description (its items' sizes added without
  // wrapping, its header and null bitmap) fits in a file: below 2 GB.
  static bool s_bRecordSizeFits(const CTableDesc* pclDesc);
  i64 oGetZ() const { return m_oZ; }
  i64 oGetR1() const { return m_oR1; }
  u32 nGetA() const { return m_nA; }
  u32 nGetD() const { return m_nD; }
  u32 _nRecordSizeOnDisk() const { return m_nS; }

  // ---- Description block (CFileFicDescription.cpp).
  void _GetFileFicHeader(CVJBuffer* pclBuffer, u32 nVersion);
  void _xInitTableDesc(CVJBuffer* pclBuffer, u32 nVersion);

  // ---- Key check.
  void _CryptHeaderPrivateString(u8 (&abyOut)[16], const u8* pbyKey) const;
  bool bGoodCryptKey(const u8* pbyKey) const;
  const u8* pbyGetKeyCheck() const { return m_abyVerifCle; }

  // ---- Header-info zone and counters.
  void __xWriteHeaderInfo(CDataAccess* pclAccess);
  void ReinitHeader() override;
  void xHDeleteAll() override;
  const STHeaderInfo& stGetHeaderInfo() const { return m_stInfo; }
  i64 xllGetNumActiveRecord(CDataAccess* pclAccess, unsigned int nCtx, bool bRelire);
  i64 xllGetNumDeletedRecord(CDataAccess* pclAccess, unsigned int nCtx, bool bRelire);
  i64 xllGetNumCrossedRecord(CDataAccess* pclAccess, unsigned int nCtx, bool bRelire);
  u32 xnHVersion(CDataAccess* pclAccess, unsigned int nCtx);
  u32 xnHVersionWithoutLocks();
  void SetNumRecord(CDataAccess* pclAccess, i64 llActifs, i64 llSupprimes, i64 llBarres);
  i64 llGetMaxIdAuto() const { return m_stInfo.llMaxIdAuto; }
  void ForceMaxIdAuto(i64 n);
  // Held by one user, with no forced flush, a write of the zone that only
  // adds active records (their count and the counter up, nothing else) is
  // kept in memory: the records are written, the zone follows at the next
  // write of the zone that does more, a flush, the end of the one-user
  // mode or the close. A crash in between leaves a zone that counts fewer
  // records than the file holds, which the next open finds and repairs by
  // counting the records (__RepareInfoEnRetard). Writes the zone when it
  // lags the memory (false when nothing was to be written).
  bool xbWritePendingInfo();
  bool bInfoPending() const { return m_bInfoEnRetard; }
  // Whether the header read found counts (or a chain head) that the file's
  // length cannot hold: a file cut short, its records lost. The table's
  // open reports it as damaged (xCheckCountsHeld); the recount, which the
  // reindex runs, repairs it.
  bool bCountsPastEnd() const { return m_bComptesHorsFichier; }
  void xCheckCountsHeld() const;
  void xFlush() override;
  // Before the one-user mode ends (or the file closes in it): the zone
  // lagging in memory goes to the file; a failure leaves it to the repair.
  void vAvantPartage() noexcept override;

  // ---- Automatic identifier bounds.
  void xGetIdAutoBounds(i64* pllBas, i64* pllHaut) const {
    *pllBas = m_llBas;
    *pllHaut = m_llHaut;
  }
  i64 llGetLastReservedIdAuto() const { return m_llReserve; }
  void xSetIdAutoBounds(CDataAccess* pclAccess, i64 llBas, i64 llHaut, i64 llDernier);
  // Reserves n identifiers that no other reservation of the file hands
  // out: first..last = L + 1 .. L + n, L the last reserved one read again
  // under the header write lock.
  void xGetNextIdAutoBounds(CDataAccess* pclAccess, i64 n, i64* pllPremier, i64* pllDernier);
  // Reservations whose stored last identifier was damaged and found again
  // from the records.
  u32 nGetReservationsReparees() const { return m_nReservationsReparees; }
  // The next identifier, raised as the highest given; 70405 when it would
  // pass the reserved range or llPlafond (the largest value the item's
  // width holds), the highest left as it was.
  i64 xllGetNextIdAuto(i64 llPlafond = INT64_MAX);
  // Option bits of the automatic identifier of a write.
  static constexpr u64 kOPT_ID_GARDE = 0x100;
  static constexpr u64 kOPT_ID_FORCE = 0x200;
  static constexpr u64 kOPT_ID_AUCUN = 0x400;
  // A new identifier stored into the item of the record (8 bytes for
  // analysis type 24, else 4).
  void __xSetIdAuto(const CItem* pclItem, CRecordQB* pcl);
  // The record's own identifier raises the highest one given.
  void SetMaxIdAuto(const CItem* pclItem, CRecordQB* pcl);
  void __xHModifeHEcrit_SetIdAuto(const CItem* pclItem, CRecordQB* pcl, u64 nOptions);

  // ---- Header locks (the header-info zone): 4 read, 6 write.
  void __xLockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  // The stream keeps the size it was given while the header zone is held
  // directly (SetSizeSteady).
  void __TailleStable(bool b);
  void __xUnlockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  // The end of a change or a deletion of record n: its zone lock given back
  // or kept as asked; a W lock asked is taken again only for a change
  // (bReprendW). The header lock goes in any case.
  void __xFinEcriture(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde, bool bReprendW);
  void __xLockAndReadHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  // The largest automatic identifier any record of the file carries, or
  // the zone's highest given when larger (0 at least).
  i64 __xllPlusGrandIdentifiantEnregistre(CDataAccess* pclAccess);
  // The automatic identifier record pcl carries (0 for a file without
  // one, or a deleted record out of a transaction, whose data holds the
  // chain's link).
  i64 __llIdentifiantDe(const CRecordQB& cl) const;
  void __xReadHeaderWithLocks(CDataAccess* pclAccess, unsigned int nCtx);
  void xPrepareForAdding(CDataAccess* pclAccess);
  void xEndAdding(CDataAccess* pclAccess);
  bool bHInterditModifActive(CDataAccess* pclAccess) const;
  bool bZoneLockedByReindexation(unsigned int nCtx) const;

  // ---- Records (CFileFicRecords.cpp).
  // A number whose place no file reaches (its offset past 2^61, or past
  // the integers) has the place kPLACE_HORS_FICHIER: past every file's end,
  // and low enough that a lock's bytes above it stay within the integers.
  static constexpr i64 kPLACE_HORS_FICHIER = i64{1} << 61;
  i64 _oRecordNumber2RecordOffset(i64 n) const {
    if (n == -1) return -1;
    i64 o;
    if (__builtin_sub_overflow(n, 1, &o) || __builtin_mul_overflow(o, static_cast<i64>(m_nS), &o) ||
        __builtin_add_overflow(o, m_oR1, &o) || o > kPLACE_HORS_FICHIER)
      return kPLACE_HORS_FICHIER;
    return o;
  }
  // 70601 unless record n (at least 1) ends within the file's limit.
  void __xCheckRecordWithinLimit(i64 n) const;
  // 70413: the deleted-record chain is damaged (the table's name, the file's).
  [[noreturn]] void __xErreurChaine() const;
  i64 _llRecordOffset2RecordNumber(i64 o) const { return o == -1 ? -1 : (o - m_oR1) / static_cast<i64>(m_nS) + 1; }
  void SetRecordOffset(CRecordQB* pcl) const { pcl->m_oOffset = _oRecordNumber2RecordOffset(pcl->m_llNumero); }
  void SetRecordNumber(CRecordQB* pcl) const { pcl->m_llNumero = _llRecordOffset2RecordNumber(pcl->m_oOffset); }
  // Records the file holds (one past the last is this + 1).
  i64 xllGetRecordCountInFile();
  void xValidRecordNumber(i64 n);
  // The same check before a read of record n: a number within the count
  // last asked of the system passes without asking again (a file only
  // shrinks in a rebuild or an emptying, and a record the file no longer
  // holds whole reads short, which is the end of the file as well).
  void xValidRecordNumberToRead(i64 n) {
    if (n >= 1 && n <= m_llEnrVus.load(std::memory_order_relaxed)) return;
    xValidRecordNumber(n);
  }
  // A new record (one reference, the caller's) bound to this file.
  CRecordQB* xpclCreateNewRecord();
  // The record given (one reference, the caller's) when a read may go into
  // it in place of a new one of this file's layout, else null (then it is
  // released).
  CRecordQB* pclReadableRecord(CRecord* pcl) const;
  // A new record bound to this file, filled as a copy of its description's
  // default record (__xFillDefaultRecord).
  CRecordQB* xpclCreateDefaultRecord();
  // Reads record n (into pcl, else into a new record that the caller
  // releases).
  CRecordQB* __xReadRecord(CDataAccess* pclAccess, i64 n, CRecordQB* pcl, u64 nOptions);
  // The same read into pcl (a record of this file's layout) where it is the
  // copy of the record's bytes out of the mapping the file's disk file
  // reads through as it stands (a one-user file's), and the record found
  // written and outside any transaction: no stream's layer, no retry, no
  // error's frame around a read that cannot fail. False where it is not so
  // (pcl's image then holds any bytes): the caller reads by __xReadRecord,
  // which gives the end of the file, the damage or the transaction's wait.
  // Throws nothing.
  bool bLitEnregistrementProjete(i64 n, CRecordQB* pcl, u64 nOptions);
  void xGetRecord(CDataAccess* pclAccess, CRecordQB* pcl, i64 n, u64 nOptions) {
    __xReadRecord(pclAccess, n, pcl, nOptions);
  }
  // Record n's bytes asked of the processor's caches ahead of its read,
  // where the file's mapping holds them (CQBFile::PrechargeProjetee): a
  // hint for a reader that knows the records it reads next, nothing read,
  // nothing checked (n outside the file asks nothing).
  void PrechargeRecord(i64 n) const {
    // Counted without sign: a number from damaged bytes wraps, it does not
    // overflow (the mapping's bounds then refuse the offset, or a wrong
    // line is asked for, which reads nothing).
    if (n >= 1 && m_oR1 >= 0)
      PrechargeProjetee(static_cast<i64>(static_cast<u64>(m_oR1) + (static_cast<u64>(n) - 1) * m_nS), m_nS);
  }
  void __xReadRecordHeader(CRecordQB* pcl, i64 o);
  void __xReadRecordAsDeleted(CRecordQB* pcl, i64 o);
  i64 _xoGetNextFreeRecNum(i64 n, CRecordQB* pcl);
  int xeGetRecordState(i64 n, CRecordQB* pcl);
  i64 xllGetClosestActiveRecNum(i64 n);
  // Writes record n (growing the file with deleted records up to n - 1
  // when it lies beyond the end); true when the file grew.
  bool _xpclGrowFileAndGetRecord(CDataAccess* pclAccess, i64 n, CRecordQB* pcl, u64 nOptions, i64 llTaille,
                                 const u32* pnTemps);
  void xAdd(CDataAccess* pclAccess, CRecordQB* pcl, u64 nOptions, u16* pnVersion, u32* pnTemps);
  // While on (a group of adds of the table's, for the add under way, which
  // writes nothing but its record and its keys), an add whose record goes
  // at the file's end, the size owned, keeps its record in the disk file's
  // block with the group's records before it (CQBFile::xbAjouteEnAttente)
  // instead of its own call; any other write of the file, a read that
  // reaches them, a flush, a lock of the table's, the one-user mode's end
  // or a close writes them first. The table turns it on and off around the
  // add, under its section.
  void SetAjoutsGroupes(bool b) { m_bAjoutsGroupes = b; }
  void xModify(CDataAccess* pclAccess, CRecordQB* pclDisque, CRecordQB* pclNouveau);
  void xCross(CDataAccess* pclAccess, CRecordQB* pcl);
  void xUncross(CDataAccess* pclAccess, CRecordQB* pcl);
  void xDelete(CDataAccess* pclAccess, CRecordQB* pcl, bool bEntier);
  void xFreeTransactionRecord(CDataAccess* pclAccess, CRecordQB* pcl);
  // A commit's road for record n that its transaction holds (its lock
  // taken, no writer can meet it): the header alone copied out of the
  // file's mapping and the mark's byte stored back into it, where the
  // general road reads the record whole before xFreeTransactionRecord
  // compares its header again. Answers
  // MARQUE_LIBEREE (the mark freed, as xFreeTransactionRecord frees it),
  // MARQUE_ABSENTE (nothing to free: no mark, or the mark of a live
  // transaction of another context or process) or MARQUE_AUTRE (nothing
  // done: the record takes the general road, read whole, for a deleted
  // record, a place never written, a number past what the mapping holds,
  // an image enciphered or packed). pclTravail: a record object of the
  // file, its image left undefined.
  enum eMARQUE_TENUE : int { MARQUE_LIBEREE, MARQUE_ABSENTE, MARQUE_AUTRE };
  eMARQUE_TENUE xeFreeHeldTransactionMark(CDataAccess* pclAccess, i64 n, CRecordQB* pclTravail);
  // Clears the transaction flags an interrupted transaction left, from the
  // last record down (records held by a live transaction are skipped), then
  // puts back into the chain the deleted places left out of it
  // (xllRemetSupprimesHorsChaine over the whole file).
  void xFreeAllTransactionRecord(CDataAccess* pclAccess);
  // Puts back at the head of the deleted chain each deleted place from n
  // on, nNombre of them (those the file holds), that bears no transaction
  // mark and that the chain does not hold, and gives their number. Such a
  // place is one a writer killed between a place's record and the zone
  // that names it left out (a deleted record whose mark a commit freed, a
  // place an add took from the chain, an add undone): no add would take
  // it again. The chain is walked once. Under the header zone's lock
  // (xPrepareForAdding).
  i64 xllRemetSupprimesHorsChaine(CDataAccess* pclAccess, i64 n, i64 nNombre);
  // Crossed-out records become deleted ones, chained.
  void xFreeAllCrossedRecord(CDataAccess* pclAccess);
  // Puts back a record image as a whole (without the on-disk record: at
  // its number, growing the file), counters and chain following its state.
  void xReplaceRecord(CDataAccess* pclAccess, CRecordQB* pclDisque, CRecordQB* pclNouveau);
  // Reads record n (mode not 0) or, when it lies beyond the end, grows the
  // file to it (*pbGrown); a new record object unless pcl is given.
  CRecordQB* xpclGetRecord(CDataAccess* pclAccess, i64 n, int nMode, bool* pbGrown, const CItem* pclIdAuto,
                           CRecordQB* pcl, u64 nOptions, i64 llTaille, const u32* pnTemps);
  bool xbIsActiveRecord(i64 n, CRecordQB* pcl);
  bool xbIsActiveRecordAndNotInTransaction(CRecordQB* pcl, i64 n);
  bool __xbGetActiveRecNumNotInTransaction(CRecordQB* pcl, i64* pn);
  // Version, time and flags of record n (mode 0 or 2: as they were); with
  // mode above 0 the given version and time are written.
  void xHRecordInfo(i64 n, u16* pnVersion, u32* pnTemps, u8* pnFlags, int nMode);
  i64 _xllGetFreeRecNum(u16* pnVersion, u32* pnTemps);
  void _xExtractRecordFromDeletedRecordList(CDataAccess* pclAccess, i64 n);
  void _xCompleteFileWithDeletedRecord(CDataAccess* pclAccess, i64 nCount);
  // Takes back the places a failed write past the end grew the file by:
  // the counts and the deleted chain as stAvant holds them (the highest
  // automatic identifier stays, never handed out again) are written first,
  // then the file is cut to oTaille. REQUIRES: the header's write lock held
  // since oTaille and stAvant were taken.
  void xUndoGrowth(CDataAccess* pclAccess, i64 oTaille, const STHeaderInfo& stAvant);
  i64 xllGetRecNumUsedForNextAdd();
  // Whether that number is past the end of the file (no deleted record to
  // take again), as the header read last says.
  bool bNextAddPastTheEnd() const { return m_stInfo.llTeteChaine == -1; }
  void xCheckDeletedRecordLinks(CDataAccess* pclAccess);

  // ---- Recount, compaction, header rewrite, upgrade and preload
  // (CFileFicMaintenance.cpp). The option word of the recount and of
  // compaction: the table's reindex mode.
  static constexpr u32 kMAJ_COMPACTE = 0x1;        // cleared when a record is in a transaction
  static constexpr u32 kMAJ_BLANC = 0x10;          // invalid records at the end are cut off
  static constexpr u32 kMAJ_MEMOS = 0x40;          // the memos are checked
  static constexpr u32 kMAJ_LECTURE_ARRIERE = 0x80000000u;
  // Reads every record from the last to the first, correcting damaged
  // headers, cutting a partial record (and, in blank mode, invalid ones)
  // off the end, rebuilding the deleted-record chain in ascending order
  // and the counters. The gauge moves by dPart in all.
  void xUpdateFile(CDataAccess* pclAccess, CRecordQB* pclTravail, IGaugeControl* piJauge, u32* pnOptions,
                   CFileMmo* pclMmo, double dPart, IMemosDeTable* piMemos = nullptr);
  // The recount, then (when no record is in a transaction) active records
  // moved from the end into the holes; the file ends after record A.
  void xCompact(CDataAccess* pclAccess, CRecordQB* pclTravail, IGaugeControl* piJauge, u32 nOptions,
                CFileMmo* pclMmo, double dPart, IMemosDeTable* piMemos = nullptr);
  bool __xbGetFreeRecNum(CRecordQB* pclTravail, i64 m, i64* pp, i64* pD, i64* pC, i64* pTete, bool* pbChaine);
  void __xMoveActiveRecord(CDataAccess* pclAccess, CRecordQB* pclTravail, i64 nVers, i64 nDe);
  // The record to index at n during a rebuild that compacts, moving the
  // last active one there when n is a hole.
  bool xbGetActiveRecord(CDataAccess* pclAccess, CRecordQB* pclTravail, i64 n, i64* pnTrouve, i64* pnDernier,
                         bool* pbDeplace);
  void xEndCompact(i64 n);
  // Rewrites the whole header (the description may have grown: the
  // records then move so that 1,024 free bytes follow it).
  void xUpgradeHeader(CDataAccess* pclAccess, const CUpgrade* pclUpgrade, const CTableDesc* pclAvant);
  // Keeps the file's first nTaille bytes in a note beside it while its
  // header is rewritten in place (none for a file that is no disk file);
  // a note that cannot be made raises the write error.
  void __xGardeEntete(CNoteEntete* pclGarde, i64 nTaille);
  // The same before the records move: the first bytes and every record
  // kept in the note (CNoteEntete's move), synced.
  void __xGardeDeplacement(CNoteEntete* pclGarde);
  // Whether a description block written now behind header offset nH
  // would move record 1.
  bool __xbDescriptionDeborde(i64 nH, u32 nVersion);
  // Holds the presence byte for writing (*pbTenue set), or throws 71310
  // when another process has the file open.
  void __xPrendPresenceSeule(bool* pbTenue);
  // Before the header is read: the note of a rewrite that died put back.
  void __xReprendEntete();
  void xSetCharset(CDataAccess* pclAccess, u32 nCharset);
  void xChangeReplicationPath(CDataAccess* pclAccess, const wchar_t* pszChemin);
  void xChangeLogOperationPath(CDataAccess* pclAccess, const wchar_t* pszSauvegarde, const wchar_t* pszOperations,
                               const wchar_t* pszSauvegardeLog);
  // Takes over the old file's counters, chain and highest identifier; a
  // new identifier value (pclIdAuto, null or a null value: none) sets the
  // highest one to that value - 1.
  void UpgradeGeneralHeaderInfo(const CFileFic* pclAncien, const CUpgrade* pclUpgrade, CAny* pclIdAuto);
  void xUpgradeWriteRecord(CRecordQB* pclNouveau, const CRecordQB* pclAncien, bool bAjuste);
  // Moves the bytes from nAncien to the end of the file to nNouveau
  // (nNouveau > nAncien), copying from the end, 65,536 bytes at a time.
  void __xTranslateRecords(i64 nNouveau, i64 nAncien);
  // Starts reading the file (or an even sample of its records) ahead of
  // use on a thread of low priority; never fails.
  void PreLoadRecords(CDataAccess* pclAccess);
  // Stops the preload (waiting for its reads to end) and frees it.
  void __TerminatePreLoadThread();
  // A close first stops the preload and waits for its thread.
  void Close() override;
  // Called by the preload's thread once its file is open and before it
  // reads (null: none); tests hold the thread there.
  using PFN_PointPreLoad = void (*)(const class CVJThread* pclThread);
  static inline std::atomic<PFN_PointPreLoad> ms_pfnPointPreLoad{nullptr};
  // Called by a move of the records after each slice it wrote (null:
  // none); crash tests end the process there.
  using PFN_PointDeplacement = void (*)(i64 nDebut);
  static inline std::atomic<PFN_PointDeplacement> ms_pfnPointDeplacement{nullptr};
  // Called inside the write sequences of the records (null: none), at
  // the points below in their order; crash tests end the process there,
  // one point after the other.
  enum ePOINT_ECRITURE : int {
    POINT_AJOUT_ZONE = 1,          // an add: the zone written, not the record
    POINT_AJOUT_ENREGISTREMENT,    // an add: the record written
    POINT_SUPPRESSION_ENREGISTREMENT,  // a deletion: the record written
    POINT_AVANT_ENREGISTREMENT,        // any write: a record's bytes about to be written
  };
  using PFN_PointEcriture = void (*)(int ePoint);
  static inline std::atomic<PFN_PointEcriture> ms_pfnPointEcriture{nullptr};
  static void s_PointEcriture(int ePoint) {
    if (PFN_PointEcriture pfn = ms_pfnPointEcriture.load(std::memory_order_relaxed)) pfn(ePoint);
  }
  // Called with the whole header-info zone's new bytes just before they
  // are written at offset o of the file (null: none); crash tests write a
  // part of them and end the process there, as a kill in the middle of the
  // write would.
  using PFN_PointZone = void (*)(const CFileFic* pclFichier, i64 o, const u8* pby, u32 n);
  static inline std::atomic<PFN_PointZone> ms_pfnPointZone{nullptr};
  // The reads the last preload made (one for a whole small file).
  i64 llGetPreLoadReads() const { return m_llLecturesPreLoad.load(); }
  bool bPreLoadRunning();
  static constexpr i64 kPRELOAD_FICHIER_ENTIER = 0x1FFFFF;
  static constexpr i64 kPRELOAD_ECHANTILLON = 15000;

  // ---- Record locks.
  void xPrepareForReading(CDataAccess* pclAccess, i64 n);
  void xEndReading(CDataAccess* pclAccess, i64 n);
  void xPrepareForModifying(CDataAccess* pclAccess, i64 n, int eDemande);
  void xPrepareForDeleting(CDataAccess* pclAccess, i64 n, int eDemande) { xPrepareForModifying(pclAccess, n, eDemande); }
  void xPrepareForCrossing(CDataAccess* pclAccess, i64 n, int eDemande) { xPrepareForModifying(pclAccess, n, eDemande); }
  void xEndModifying(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde);
  void xEndCrossing(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde) {
    xEndModifying(pclAccess, n, eDemande, eAvant, eGarde);
  }
  void xEndDeleting(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde);
  // bNouveau: record n is being added past the end of the file, the header
  // zone held exclusive by this add (no other process can know it yet).
  int xeLockRecord(CDataAccess* pclAccess, i64 n, int eType, int eTrsType, bool bNouveau = false);
  void xUnlockRecord(CDataAccess* pclAccess, i64 n, int nMode);
  // The locks of the access's context on the nNombre records from n given
  // back as xUnlockRecord with DELETE_TRS, then DELETE_USER, gives them
  // back record after record from the last (CLocks::xUserUnlockZonesTRS).
  void xUnlockRecordsTRS(CDataAccess* pclAccess, i64 n, i64 nNombre);
  int eGetLockTypeOnRecord(CDataAccess* pclAccess, i64 n, int nMode) const;
  bool __bRecordInTransactionByTableAccess(CDataAccess* pclAccess, i64 n) const;
  // Whether a live transaction of another context or process holds record
  // n: its mark is that transaction's, not the caller's to free.
  bool bRecordHeldByAnother(CDataAccess* pclAccess, i64 n) const;
  // Records deleted inside a transaction not yet ended: neither chained nor
  // counted by the header (the count of the file's places past the
  // header's counts), each keeping its values until its transaction ends,
  // so that the keys it held are still known to be that transaction's.
  // pfn(pContexte, n, record) for each one a live transaction holds (and
  // maybe a few others), read whole without waiting for its transaction
  // (pfn may throw to stop the walk); the counts are those the caller's change read
  // under the header's write lock, which it holds. The file's records are
  // not walked: this process's deletions are those it noted as it made
  // them (m_setSupprimesTrs), and another process's are among the records
  // that process holds locked, which the lock tests find by halving
  // (CLocks::nZonesHeldByAnotherProcess); none is looked for when the
  // counts leave out no place, nor another process's when this process's
  // own are all the places they leave out. A deletion whose transaction
  // is gone (an interrupted one) is held by nobody and keeps no key.
  using PFN_SupprimeEnTransaction = void (*)(void* pContexte, i64 n, CRecordQB* pcl);
  void xForEachDeletedInTransaction(CDataAccess* pclAccess, PFN_SupprimeEnTransaction pfn, void* pContexte);
  // For the tests: the record headers xForEachDeletedInTransaction read,
  // and the lock tests it made, in this process since it began.
  static inline std::atomic<i64> ms_llEntetesSupprimesTrs{0};
  static inline std::atomic<i64> ms_llSondesSupprimesTrs{0};
  // The lock error a write of record n meets while another context's or
  // process's transaction holds it; nothing when none does.
  void xRefuseHeldRecord(CDataAccess* pclAccess, i64 n);

  // ---- Records read ahead, shared (CFileFicLectureAvance.cpp). A browse
  // that would read its records one by one, each under its share byte, may
  // read the next ones of a compact span of the file at once: one shared
  // lock of the span's share bytes (which fails where another process holds
  // any of them: a reader, a writer, a record or file lock), one read, the
  // lock given back; the lock is held for that read alone. A record so read
  // is handed out at its step only when nothing can have changed it since:
  // the zone's modification counter, which every change of a record raises
  // once the record is written (or, for an add, once it holds the header
  // zone, which a read ahead finds free first), read out of the file's
  // mapping at the step, is the one read before the span was (the whole
  // zone is compared: an emptying or a new file resets it); the record's
  // own bytes in the mapping at the step are those read ahead (an emptying
  // followed by as many changes again gives the zone its old bytes back,
  // not the records theirs); and no other
  // process holds a byte of its share bytes at the step (a record write
  // lock, a whole-file lock, a writer), which would refuse the record's
  // own read. Otherwise the record is read as ever. Only while this
  // process holds no lock at all on the file (a range of its own would
  // merge with its locks), and for records in clear (no cipher, no
  // packing); records deleted, crossed out, written in a transaction or
  // never written are not kept.
  static constexpr u32 kLECTURE_AVANCE_MAX = 64;
  // Whether a read ahead may be made or used now.
  bool bLectureAvancePermise() const { return !bLectureAvanceExclue() && __bLectureAvancePermise(); }
  // A file of one user's never reads ahead nor without lock (its process
  // holds a lock on the file, bLectureAvancePermise): told without a call,
  // at every step of a browse that would otherwise ask and be refused.
  bool bLectureAvanceExclue() const { return m_clLocks.bMonoUser(); }
  // Whether record n is among the records read ahead and kept.
  bool bLuEnAvance(i64 n) const {
    return n >= m_stAvance.nPremier && n < m_stAvance.nPremier + static_cast<i64>(m_stAvance.nNombre) &&
           m_stAvance.tabGarde[static_cast<size_t>(n - m_stAvance.nPremier)] != 0;
  }
  // Reads records nPremier to nDernier ahead (at most
  // kLECTURE_AVANCE_MAX); false when nothing was read (the lock refused,
  // a writer under way, the bytes not readable): the records are then read
  // one by one.
  bool bLitEnAvance(CDataAccess* pclAccess, i64 nPremier, i64 nDernier);
  // Record n read ahead into pcl (a record of this file's layout) when it
  // may be handed out now (above); false, pcl untouched, when it must be
  // read as ever.
  bool bPrendLuEnAvance(i64 n, CRecordQB* pcl);
  // Whether record n read ahead may be handed out now.
  bool bLuEnAvanceValable(i64 n);
  void OublieLectureAvance() { m_stAvance.nNombre = 0; }
  // Record n read into pcl (a record of this file's layout) without its
  // share byte, on the same proof as a record read ahead: the zone out of
  // the mapping, the record copied out of the mapping, then a lock test
  // that finds no byte of the header zone's mirror nor of the record's
  // held by another process (one test over both and what lies between,
  // each alone where it finds one held) (no change under way: every
  // change of a record holds the header zone or the record's own bytes
  // from before its first write to after the zone's counter it raises; no
  // record or whole-file lock that would refuse the read), then the zone
  // and the record in the mapping compared with what was read. The record
  // is then a whole image the file held between the copy and the test, as
  // the locked read would have given it. Only where a read ahead may be
  // made (bLectureAvancePermise, the file object alone on its locks), for
  // a record written, active and outside any transaction; false, pcl's
  // image left with any bytes, where it is to be read as ever (under its
  // share byte, which says what a lock refuses).
  bool bLitSansVerrou(i64 n, CRecordQB* pcl);

 private:
  // bLectureAvancePermise past the one-user test.
  bool __bLectureAvancePermise() const;
  void __SetTableDesc(CTableDesc* pclDesc);
  void __FixTableDesc(CTableDesc* pclDesc);
  // m_nS and m_nNbNull from the description as it stands.
  void __PrendTailleEnregistrement();
  void __xWriteFirstHeader(CVJBuffer* pclBuffer, i64 nH, u32 nVersion);
  void __RestoreRecordBuffer();
  void __SetHeaderKeyBuffer(CVJBuffer* pclBuffer, i64 nH) const;
  // The default record, whole under the header key, after the header-info
  // zone at Z.
  void __xWriteDefaultRecord(i64 nH);
  // The description's default record is the one home of a table's default
  // record: what a new file stores at Z + 44, what new records start from
  // and what an item's reset writes. A record of this file's layout (pcl)
  // becomes a copy of it; a description without one, or with one of
  // another layout, gives the record its items' defaults build.
  static void s_xFillDefaultRecord(const CTableDesc* pclDesc, CRecordQB* pcl);
  // The S bytes of a stored default record (header, null flags, data)
  // become the description's default record, its items taking their
  // constant defaults from it. Files written before the description's
  // record was stored hold a fresh image (header and data zero, every null
  // flag set, memo references 0): such an image is the record the items
  // build, which is what those files were compared with.
  static void s_xTakeStoredDefaultRecord(CTableDesc* pclDesc, const u8* pby, u32 nS);
  void __xReadInfoZone();
  void __xWriteInfoZone44();
  // A zone write of n bytes from the zone's start as one store into the
  // shared mapping, where the zone's other bytes among its first 16 are the
  // file's and the rest the file's already; false when not made (the caller
  // writes by the call).
  bool __bZoneStockee(const u8* pby, u32 n);
  // Whether this write of the zone may stay in memory (above).
  bool __bInfoDifferable(const CDataAccess* pclAccess) const;
  // At the open: a zone whose three counts add up to fewer records than
  // the file holds lags its records (a crash while it was kept in memory):
  // under the header write lock (when it cannot be had, nothing is done)
  // the records are counted, and the active count and the counter raised
  // to them and written (kept in memory only where the write is refused).
  // Counts the file's records cannot hold are damage (bCountsPastEnd) but
  // for one active record more than it holds, the rest as it holds them:
  // an add at the end cut between its zone and its record, whose count is
  // taken back.
  void __RepareInfoEnRetard();
  bool __bComptesHorsFichier(i64 nDansFichier) const;
  // The active records among the first nDansFichier; *pbSain false at the
  // first one that cannot be read whole or has no valid header. *pllMaxId
  // (when given) is raised to the largest automatic identifier they carry.
  i64 __xllCompteActifs(i64 nDansFichier, bool* pbSain, i64* pllMaxId = nullptr);
  // The zone repaired in memory written (kept in memory where refused).
  void __EcritComptesRepares();
  void __RegisterZone();
  // Reads the record at o whole and corrects its header; *pllTete is the
  // deleted-record chain's head (a deleted record is pushed on it). False
  // when the header was invalid and left as it was (blank mode, nothing
  // kept yet): the caller cuts it off.
  bool __xbReadAndCorrectRecord(CRecordQB* pcl, i64 o, i64* pllTete, bool bGarde, bool bRepare);
  struct STPreLoad;
  static void s_PreLoadRecordsThreadRoutine(class CVJThread* pclThread);
  void __xWriteRecordWhole(CRecordQB* pcl);
  // An add's record kept with the group's (SetAjoutsGroupes); false when
  // it is to be written by the call.
  bool __xbEnregistrementEnAttente(CRecordQB* pcl);
  bool m_bAjoutsGroupes = false;
  void __xWriteRecordAsDeleted(CRecordQB* pcl);
  // bTenu: the record is held against every other writer, and a header
  // that differs from the file's in one byte alone goes by the mapping
  // (__bEnteteStockee).
  void __xWriteRecordHeaderNoVersion(CRecordQB* pcl, bool bTenu = false);
  // Record pcl's image, in clear, copied out of the file's shared mapping
  // at o (kOPT_LECTURE_TENUE); false where it cannot be (the image then
  // holds any bytes, and the caller reads it by the call).
  bool __bLitRecordProjete(CRecordQB* pcl, i64 o);
  // A header write of a record held against every other writer, whose
  // header on the file differs from pcl's in one byte alone: that byte
  // stored into the shared mapping, which a kill leaves whole or not at
  // all as it leaves the call, and the sync that carries the call carries
  // it; false where the file's header cannot be read so or differs
  // otherwise (the caller writes it by the call).
  bool __bEnteteStockee(const CRecordQB* pcl);
  void __xFlushSecurite(CDataAccess* pclAccess);
  [[noreturn]] void __xErreur(unsigned int a, unsigned int b, unsigned int nCode) const;
  // The description block's sections.
  void __xEcritTable(CVJBuffer* pclBuffer, u32 nVersion, const CTableDesc* pclDesc) const;
  void __xLitTable(CVJBuffer* pclBuffer, u32 nVersion, CTableDesc* pclDesc, int* pnItems);

  CTableDesc* m_pclDesc = nullptr;  // one reference
  u32 m_nVersion = 0;
  u32 m_nGeneration = 0;
  u32 m_nGenerationNdx = 0;
  u32 m_nGenerationMmo = 0;
  u32 m_nD = 0;
  u32 m_nA = 0;
  i64 m_oZ = -1;
  i64 m_oR1 = -1;
  u32 m_nS = 0;
  // The stored items' count (the null flags) of the description m_nS was
  // taken from, taken with it: a record read into in place of a new one
  // has both (each read of a browse walked the description's items for it).
  u32 m_nNbNull = 0;
  // The record count the system gave last (xllGetRecordCountInFile).
  std::atomic<i64> m_llEnrVus{0};
  // The places a context of this process deleted inside a transaction, its
  // header's counts written: the ones still deleted and marked are found
  // again at each look (xForEachDeletedInTransaction), the others dropped
  // there; a commit's freeing drops its own. Under the header's write
  // lock, as the deletions that fill it.
  std::set<i64> m_setSupprimesTrs;
  STHeaderInfo m_stInfo;
  bool m_bInfoChangee = true;
  bool m_bInfoCourante = false;  // m_abyInfoDisque holds the zone as last read or written
  u8 m_abyInfoDisque[kTAILLE_INFO] = {};
  // The zone as the file holds it, and whether m_stInfo is ahead of it.
  STHeaderInfo m_stInfoEcrite;
  bool m_bInfoEnRetard = false;
  bool m_bComptesHorsFichier = false;
  u8 m_abyVerifCle[kTAILLE_VERIF_CLE] = {};
  bool m_bMotDePasse = false;
  i64 m_llBas = 1;
  i64 m_llHaut = 0x7FFFFFFFFFFFFFFFLL;
  i64 m_llReserve = 0;
  u32 m_nReservationsReparees = 0;
  int m_nVerrousLecture = 0;
  int m_nVerrousEcriture = 0;
  // The user lock (W or RW) that a context held on a record when its change
  // was prepared: the change's own lock takes its place until the end, which
  // puts it back.
  struct STVerrouAvantChangement {
    unsigned int nCtx;
    i64 n;
    int eUser;
  };
  std::vector<STVerrouAvantChangement> m_tabVerrousAvantChangement;
  // The preload: its structure (null when none) under the mutex shared
  // with its thread.
  STPreLoad* m_pstPreLoad = nullptr;
  std::recursive_mutex m_mutexPreLoad;
  std::atomic<i64> m_llLecturesPreLoad{0};
  // The records read ahead: nNombre from nPremier, their bytes, which are
  // kept, and the header-info zone read before them.
  struct STLectureAvance {
    i64 nPremier = 0;
    u32 nNombre = 0;
    u8 abyZone[kTAILLE_INFO] = {};
    std::vector<u8> tabOctets;
    std::vector<u8> tabGarde;
  };
  STLectureAvance m_stAvance;
  // The header-info zone as the file holds it, out of its mapping; false
  // where it cannot be read so.
  bool __bZoneProjetee(u8* pby);
};

}  // namespace vj
