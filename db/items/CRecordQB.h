// CRecordQB: one record of a data file in memory: the image as it lies on
// disk, its record number and file offset, and the data file and
// serialisation buffer through which it is read and written (the file sets
// both when it creates or reads a record).
//
// The image (S bytes, little-endian):
//   offset 0        1  state flags: 0x80 deleted, 0x40 crossed out, 0x20
//                      written in a transaction not yet ended, 0x10 indexed
//   offset 1        2  u16 version: counts the writes of the record
//   offset 3        4  u32 time stamp, seconds since 1970
//   offset 7        1  reserved, 0
//   offset 8        ceil(n / 8) null bitmap: item i at byte i / 8, bit
//                      7 - i % 8; 1 = value present (absent when n is 0)
//   offset 8 + ceil(n / 8)  the data, at least 8 bytes; a deleted record
//                      keeps there the i64 number of the next record of the
//                      deleted-record chain (-1 for the last)
// Only the data is enciphered: the buffer's first coded byte is 8 +
// ceil(n / 8). Reference counted; one thread at a time.
//
// Local serialised form: u8 3, the base part of CRecord, u32 header size,
// u32 null-flag count, u32 key count, then header, null flags and data
// (plain). A reader checks the header size against 8 + ceil(n / 8), the
// data size against at least 8 and against this record's when it has one,
// and the bytes against what is left: a damaged form answers false and
// leaves the record unchanged.
#pragma once

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "db/items/CImageRecord.h"
#include "db/items/CRecord.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CDiskFile;
class CXFile;
class IItemData;

class CRecordQB : public CRecord {
 public:
  static constexpr u8 kFLAG_SUPPRIME = 0x80;
  static constexpr u8 kFLAG_BARRE = 0x40;
  static constexpr u8 kFLAG_TRANSACTION = 0x20;
  static constexpr u8 kFLAG_INDEXE = 0x10;
  static constexpr u32 kTAILLE_ENTETE = 8;
  static constexpr u32 kOFFSET_VERSION = 1;
  static constexpr u32 kOFFSET_TEMPS = 3;
  static constexpr u32 kDONNEES_MIN = 8;
  static constexpr u8 kGENRE_LOCAL = 3;
  static constexpr u8 kGENRE_CS = 37;
  // The largest key count a serialised form may state (one per item).
  static constexpr u32 kCLES_MAX = 65536;

  // A fresh image of nTaille bytes in all (header, bitmap and data): every
  // byte 0, every bitmap bit 1.
  CRecordQB(u32 nTaille, u32 nNbNull);
  // The same from the data size (raised to 8), the null-flag count and
  // the key count.
  CRecordQB(u32 nTailleDonnees, u32 nNbNull, u32 nNbCles);
  ~CRecordQB() override { m_byClasse &= static_cast<u8>(~kCLASSE_QB); }

  // A statement's accesses each make their default and current records,
  // its query's description its own, and every read clones the record
  // read: more of one size than the heap's per-thread cache keeps, freed
  // at the statement's end by the heap's slow road. Objects of the class's
  // own size come from a recycler (at most kMAX_RECORDS_QB_LIBRES kept), a
  // derived class's of another size from the heap; the images stay the
  // heap's (see CRecordGeneric). Defined here, as CRecordGeneric's.
  static constexpr std::size_t kMAX_RECORDS_QB_LIBRES = 256;
  static void* operator new(std::size_t nTaille) {
    return pAlloueRecycleOuTas<CRecordQB, kMAX_RECORDS_QB_LIBRES>(nTaille);
  }
  static void operator delete(void* p, std::size_t nTaille) noexcept {
    LibereRecycleOuTas<CRecordQB, kMAX_RECORDS_QB_LIBRES>(p, nTaille);
  }
  CRecordQB* vpclCommeRecordQB() final { return this; }
  CRecordQB(const CRecordQB&) = delete;
  CRecordQB& operator=(const CRecordQB&) = delete;

  static u32 s_nTailleBitmap(u32 nNbNull) { return (nNbNull + 7) / 8; }
  static u32 s_nTailleEntete(u32 nNbNull) { return kTAILLE_ENTETE + s_nTailleBitmap(nNbNull); }
  // The state tests read the header's flags for every kind of record
  // (none other derives them): final, asked of this kind without a call.
  bool bIsActive() const final { return !bIsDeleted() && !bIsCrossed(); }
  u32 nGetSizeOnDisk() const override { return static_cast<u32>(m_tabImage.size()); }
  // Memory estimate: header and data, 9 bytes per memo entry, the record
  // object itself and the memory of each memo it holds.
  u64 nSizeOf() const;
  u32 nGetHeaderSize() const { return nGetFirstCodedByte(); }
  u32 nGetNullCount() const { return m_nNbNull; }
  u32 nGetKeyCount() const { return m_nNbCles; }
  u32 nGetFirstCodedByte() const { return s_nTailleEntete(m_nNbNull); }
  u8* pbyGetImage() {
    ++m_nVersionImage;
    return m_tabImage.data();
  }
  const u8* pbyGetImage() const { return m_tabImage.data(); }
  // Whether the bytes on disk are the image itself (no cipher, no packing).
  bool bImageEnClair() const { return __bImageEnClair(); }
  // The data part at an offset.
  u8* operator[](u32 nOffset) final {
    ++m_nVersionImage;
    return m_tabImage.data() + nGetFirstCodedByte() + nOffset;
  }
  const u8* operator[](u32 nOffset) const final { return m_tabImage.data() + nGetFirstCodedByte() + nOffset; }
  u8* vpbyGetNullValuesFlags() override { return m_tabImage.data() + kTAILLE_ENTETE; }
  u32 vdwGetNullValuesSize() const override { return s_nTailleBitmap(m_nNbNull); }
  // The item's bit (at its physical index, bit 7 - i % 8 of byte i / 8). A
  // null value of a memo item drops its memo and marks its entry defined
  // by the user; of any other item zeroes its first element. Nothing for a
  // composed key, or a physical index beyond the bitmap.
  void vItemValueDefined(const CItem* pclItem, bool bDefini, u32 nIndiceMemo) final;
  // True for a composed key (and beyond the bitmap), else the item's bit.
  bool vbItemValueDefined(const CItem* pclItem) const final;
  // CRecord::xbLitNombreFixe and xbLitTexteAnsi on this class's image: the
  // same reads, answers and errors, the place and bytes taken by this
  // class's final calls rather than through the record's dispatch (an item
  // value's read of a data file's record, rows by the thousand).
  bool xbLitNombreFixeQB(CAny* pclValeur, const CItem* pclItem, int nElement) const;
  bool xbLitTexteAnsiQB(CAny* pclValeur, const CItem* pclItem, int nElement) const;
  // The record's fold of a whole number in place (CRecord::xbAjouteEntier)
  // on the image: the place, the item's bit and its key value's mark read
  // and written where they lie, as the three steps above (final, so that
  // every record of this kind has them) read and write them.
  bool xbAjouteEntier(const CItem* pclItem, i64 n, bool bSansValeurZero) final;
  // The same of CRecord::xbLitEntierDefini: the item's bit, then its bytes.
  bool xbLitEntierDefini(const CItem* pclItem, i64* pn) const final;
  // xbLitEntierDefini's and vbItemValueDefined's reads of one item planned
  // once for the many records of a browse: its bit's index and its bytes'
  // place taken from the item once, each record's own layout (its bitmap's
  // length, its data size) read at each read.
  struct STLectureEntier {
    const CItem* pclItem = nullptr;
    u32 nIndiceNull = 0;  // __nOctetDefini's index, u32(-1): always defined
    u32 nOffset = 0;      // of element 0, in the data part
    u64 nFin = 0;         // the data size the read needs
    bool b4 = false;
    bool bElement = false;  // the item has an element 0
  };
  static void s_PrepareLectureEntier(const CItem* pclItem, STLectureEntier* pst);
  // vbItemValueDefined(st.pclItem).
  bool bDefiniPrevu(const STLectureEntier& st) const {
    return st.nIndiceNull >= m_nNbNull ||
           (m_tabImage.data()[kTAILLE_ENTETE + st.nIndiceNull / 8] & (0x80u >> (st.nIndiceNull % 8))) != 0;
  }
  // xbLitEntierDefini(st.pclItem, pn): its answer, value and error (a place
  // out of the data takes that road, which throws).
  bool xbLitEntierPrevu(const STLectureEntier& st, i64* pn) const {
    if (!bDefiniPrevu(st)) return false;
    if (!st.bElement || st.nFin > nGetDataSize()) return xbLitEntierDefini(st.pclItem, pn);
    const u8* pby = m_tabImage.data() + nGetFirstCodedByte() + st.nOffset;
    if (st.b4) {
      i32 n32;
      std::memcpy(&n32, pby, 4);
      *pn = n32;
    } else {
      std::memcpy(pn, pby, 8);
    }
    return true;
  }
  // The same of CRecord::vxSetItemValue for an item of neither text nor
  // binary type (its element's bytes copied, or zeroed without data); the
  // text and binary types by the record's own steps.
  using CRecord::vxSetItemValue;
  void vxSetItemValue(const CItem* pclItem, int eFormat, const void* pData, u32 nTaille, u32 nElement) final;
  // Its road of an item of neither text nor binary type given its data:
  // the element's bytes copied, the item's bit set, its key value marked.
  void xEcritOctetsFixe(const CItem* pclItem, const void* pData, u32 nElement);
  // The same of a row's values in order, value i of holder tabItems[i]
  // (an item value of the engine's, of a kind by bytes) into its element
  // tabIndices[i] (-1 as 0), up to the first holder not of pclAcces: the
  // count written.
  int xnEcritOctetsFixes(const CDataAccess* pclAcces, IItemData* const* tabItems, const void* const* tabDonnees,
                         const int* tabIndices, int n);
  void InitFresh();
  // Every item's null flag set present. A record of eight items or fewer
  // (one byte of flags) in line: a file without null values sets it at
  // every read.
  void SetAllPresent() {
    if (m_nNbNull <= 8 && kTAILLE_ENTETE < m_tabImage.size()) {
      if (m_nNbNull != 0) m_tabImage[kTAILLE_ENTETE] = static_cast<u8>(0xFF << (8 - m_nNbNull));
      return;
    }
    __SetAllPresentOctets();
  }

  // ---- Header.
  u8 byGetFlags() const { return m_tabImage[0]; }
  void SetFlags(u8 n) { m_tabImage[0] = n; }
  bool bIsDeleted() const final { return (byGetFlags() & kFLAG_SUPPRIME) != 0; }
  bool bIsCrossed() const final { return (byGetFlags() & kFLAG_BARRE) != 0; }
  bool bIsInTransaction() const { return (byGetFlags() & kFLAG_TRANSACTION) != 0; }
  bool bIsIndexed() const final { return (byGetFlags() & kFLAG_INDEXE) != 0; }
  void SetAsActive() override { m_tabImage[0] &= static_cast<u8>(~(kFLAG_SUPPRIME | kFLAG_BARRE)); }
  // Deleted, and no longer crossed out (the data file's deletion).
  void SetAsDeleted() override {
    m_tabImage[0] = static_cast<u8>((m_tabImage[0] | kFLAG_SUPPRIME) & ~kFLAG_BARRE);
  }
  void SetAsCrossed() override { SetAsCrossed(true); }
  void SetAsCrossed(bool b) {
    m_tabImage[0] = b ? static_cast<u8>(m_tabImage[0] | kFLAG_BARRE) : static_cast<u8>(m_tabImage[0] & ~kFLAG_BARRE);
  }
  void SetAsIndexed() override { m_tabImage[0] |= kFLAG_INDEXE; }
  void SetAsInTransaction() { m_tabImage[0] |= kFLAG_TRANSACTION; }
  void UnsetAsInTransaction() override { m_tabImage[0] &= static_cast<u8>(~kFLAG_TRANSACTION); }
  void UnsetAsIndexed() override { m_tabImage[0] &= static_cast<u8>(~kFLAG_INDEXE); }
  void vGetHeader(const u8** ppby, u32* pn) const override {
    *ppby = m_tabImage.data();
    *pn = kTAILLE_ENTETE;
  }
  // At most the 8 header bytes.
  void vSetHeader(const u8* pby, u32 n) override {
    std::memcpy(m_tabImage.data(), pby, n < kTAILLE_ENTETE ? n : kTAILLE_ENTETE);
  }
  // False when deleted and crossed out, or deleted or crossed out and indexed.
  bool bValidHeader() const;
  // A header and null flags of zeros, which no write leaves (a write
  // stamps the time, and a record with a value marks it present): the place
  // was never written, bytes a cut left where the file grew past records
  // that did not reach the disk.
  bool bJamaisEcrit() const;
  u16 wGetVersion() const;
  void SetVersion(u16 n);
  u32 dwGetTime() const;
  void SetTime(u32 n);
  // Seconds since 1970 as an unsigned 32-bit count (good until 2106).
  void InitTime();
  // The stamp of a time: its seconds since 1970 as an unsigned 32-bit
  // count, 0 before 1970 and all ones after 2106.
  static u32 s_dwTimeStamp(i64 llSecondes);
  u16 vnGetVersion() const override { return wGetVersion(); }
  u32 vnGetTime() const override { return dwGetTime(); }
  void vInitTimeAndSetVersion(u16 n) override {
    SetVersion(n);
    InitTime();
  }
  // The time now, the version plus one (0 after 65535).
  void vInitTimeAndIncVersion() override {
    InitTime();
    SetVersion(static_cast<u16>(wGetVersion() + 1));
  }
  void vCopyTimeAndVersion(const CRecord* pcl) override {
    SetVersion(pcl->vnGetVersion());
    SetTime(pcl->vnGetTime());
  }
  void vSetVersion(u16 n) override { SetVersion(n); }
  void vSetTime(u32 n) override { SetTime(n); }

  // ---- Clones. Flags: 1 the memo list with the memos' data, 8 without
  // them, 2 record number and file offset, 4 the item data (without it only
  // header and null flags). Memo objects are copied by the memo files'
  // classes: a memo of another kind is refused (72326), nothing changed.
  static constexpr u32 kCLONE_MEMOS = 1;
  static constexpr u32 kCLONE_POSITION = 2;
  static constexpr u32 kCLONE_DONNEES = 4;
  static constexpr u32 kCLONE_MEMOS_SANS_DONNEES = 8;
  // A new record of the same sizes, file and buffer (count 0).
  virtual CRecordQB* vxpclGetClone(u32 nFlags) const;
  // Another record of another data size or header size, or of another
  // kind: 72133 (reference 22.1), nothing changed.
  virtual void vxClone(const CRecord* pclSource, u32 nFlags);
  // A step's record given to its access's current record as
  // vxClone(pclLu, kCLONE_MEMOS | kCLONE_POSITION | kCLONE_DONNEES) gives
  // it, then to its original as vxClone(pclLu, kCLONE_POSITION |
  // kCLONE_DONNEES) gives it, in one call: only where the three are plain
  // records of this very kind (no other clone taken over), of the step's
  // layout, neither the step's record nor the current one holding a memo
  // (so that the clone is the image's alone); else false, nothing changed
  // (the two clones are the caller's).
  static bool s_bCloneLuEnDeux(const CRecord* pclLu, CRecord* pclCourant, CRecord* pclOriginal);
  // The current record's half of s_bCloneLuEnDeux, where the original's
  // copy may be put off: the same records, and the step's record a plain
  // one its caller alone holds, by no cache, so that it stays as it is
  // until s_CopieOriginalDiffere makes the original of it. Else false,
  // nothing changed.
  static bool s_bCloneLuOriginalDiffere(const CRecord* pclLu, CRecord* pclCourant, const CRecord* pclOriginal);
  // The original's half, put off: pclOriginal as vxClone(pclLu,
  // kCLONE_POSITION | kCLONE_DONNEES) leaves it (that clone itself where
  // the records are no longer the ones s_bCloneLuOriginalDiffere took).
  static void s_xCopieOriginalDiffere(const CRecordQB* pclLu, CRecord* pclOriginal);
  // Sizes equal, null flags equal when asked, data equal byte for byte.
  bool bSameContent(const CRecord* pcl, bool bAvecNull) const override;
  // Whether a read may go into this record in place of a new one of a
  // file's layout (nTaille bytes, nNbNull null flags): a plain record its
  // caller alone holds, with no memo, no holder in a record cache and no
  // layout of a form; a read gives it all it holds but for these.
  bool bReadableInPlaceOfNew(u32 nTaille, u32 nNbNull) const;
  // In place of vxClone(&cl, kCLONE_POSITION | kCLONE_DONNEES), when cl is
  // not read after: this record takes cl's image by an exchange of their
  // images, cl's number and offset (cl keeps its own, its image this
  // record's former one, its key values marked). Only between two plain
  // records of one layout whose images are their header and data alone,
  // neither with a layout to be read, each held by its owner alone (so
  // nobody keeps a pointer into an image across the exchange) and by no
  // cache; else false, nothing changed (the clone is the caller's).
  bool bTakeImageOf(CRecordQB& cl);
  // Without memos, holders through a cache or a layout to be read, of the
  // source's data size, null flags and image size, with nNbCles key
  // places: a clone of the source leaves it as it leaves a new record of
  // that layout (but for its key values, marked to be computed again).
  bool bLibrePourDisposition(const CRecordQB& clSource, u32 nNbCles) const;
  // Without memos, of the layout a new record of nTailleDonnees data bytes
  // (raised to 8) and nNbNull null flags has, image size included: a new
  // record of that layout taking this one's image whole is the new record
  // a clone of its data would leave (but for the position and the
  // subclass's own fields, the clone's to copy).
  bool bImageDeDisposition(u32 nTailleDonnees, u32 nNbNull) const;
  bool operator==(const CRecordQB& cl) const { return bSameContent(&cl, false); }
  bool operator!=(const CRecordQB& cl) const { return !bSameContent(&cl, false); }
  // The 8 header bytes, and the chain link of a deleted record.
  void CopyHeader(const CRecordQB& cl);

  // ---- Serialised local form (header comment).
  bool bSerialize(CVJBuffer* p, u32 nFlags) const override;
  // Starts after the kind byte.
  // The next read of a form takes the layout it reads (a record read by
  // its kind byte, without table); any other read keeps the record's.
  void SetLayoutFromForm() { m_bSansDisposition = true; }
  bool bDeserialize(CVJBuffer* p, u32 nFlags) override;
  // Client/server form: u8 37, the client/server base part of CRecord,
  // then the counts and the image as in the local form, checked the same
  // way (CRecordSerialise.cpp).
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags) const override;
  // Starts after the kind byte.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, void* pContexte) override;
  // The chain link of a deleted record (the first 8 data bytes).
  i64 llGetLink() const;
  void SetLink(i64 n);

  // ---- Context copy: a new record of the same class filled by
  // vxCopyContext (count 0), destroyed when that fails; the copy takes the
  // base part, the sizes, file and buffer, the image, and recomputes every
  // key value (a generic record its origin and tag too).
  virtual CRecordQB* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      u32 nFlags) const;
  void vxCopyContext(CContext* pclContexte, const CRecordQB* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

  // ---- Place (record number and offset are CRecord's).
  void SetFile(CXFile* pclFile, CVJBuffer* pclBuffer) {
    m_pclFile = pclFile;
    m_pclBuffer = pclBuffer;
  }
  CXFile* pclGetFile() const { return m_pclFile; }
  CVJBuffer* pclGetBuffer() const { return m_pclBuffer; }

  // ---- Reads and writes at the record's offset through the file's buffer
  // (the stream's errors pass on). A short read gives got < size. A read
  // drops the key values computed before.
  void xRead(u32* pnLu);
  // xRead's read where it is the disk file's copy out of the mapping it
  // reads through as it stands (CDiskFile::bLitDejaProjete), for an image
  // in clear: true, the whole image read; false, nothing read (the key
  // values marked all the same, as xRead first does).
  bool bLitDejaProjete(CDiskFile* pclDisque);
  void xReadHeader(u32* pnLu);
  void xWrite();
  void xWriteHeader();
  // Header and null flags with version and time stamp as they stand.
  void xWriteHeaderNoVersion() { xWriteHeader(); }
  // Sets the indexed bit and writes the header; nothing when it was set.
  void xWriteHeaderAsIndexed();
  // Sets or clears the crossed-out bit and writes the header.
  void xWriteCrossed(bool bBarre);
  // Deleted and no longer crossed out, header and data written (the data
  // carry the deleted-chain link the data file put there).
  void xWriteDeleted();
  // Moves the record to another slot: written whole at the new offset,
  // then the old slot written as deleted (not indexed, not crossed out);
  // the record then has the new offset and number and its former flags.
  // When the old slot cannot be written the copy at the new offset is
  // written as deleted, the record keeps its old place and flags, and the
  // error passes on.
  void xMove(i64 llNumero, i64 oOffset);

  // ---- Key values, one entry per key index of the description (the index
  // is given when the description is built; a record only reads it). An
  // entry holds the item's key bytes (its key size) until the record
  // changes: every value write marks it for recomputation.
  // The key bytes of a key item: the kept ones unless marked, the item is a
  // composed key or a computed column that is not stored; else computed
  // again. Null for an item that is no key. A key item without a key index
  // (outside any description) has its bytes computed on every request,
  // held by the record until the next one; the description is not changed.
  const u8* vxpGetKeyValueEx(int nCharset, CDataAccess* pclAccess, const CItem* pclItem) override;
  void vxUndefineKeyValue(const CItem* pclItem) final;
  void vxUndefineAllKeyValue() override;
  // Entries of the key value table (0 before first use).
  u32 nGetKeyTableSize() const { return static_cast<u32>(m_tabValeursCles.size()); }
  // xCopieNombreDe and xbCopieTexteDe from another data file's record (or
  // this one): the same checks and writes, the record's own calls, final
  // here, made without their dispatch.
  void xCopieNombreDeQB(const CItem* pclItem, const CRecordQB& clSource, const CItem* pclItemSource) {
    s_xCopieNombre<CRecordQB>(*this, pclItem, clSource, pclItemSource);
  }
  bool xbCopieTexteDeQB(const CItem* pclItem, const CRecordQB& clSource, const CItem* pclItemSource) {
    return s_xbCopieTexte<CRecordQB>(*this, pclItem, clSource, pclItemSource);
  }
  // A copy of one item between two data file records planned once for a
  // run of rows whose items keep their places (a view's fill): the places,
  // sizes, flags' bits and key index its items give, read once. Applied, it
  // writes what xCopieNombreDeQB or xbCopieTexteDeQB writes for a source
  // holding a value.
  struct STMouvement {
    u32 nOffsetSource = 0;  // in the data parts
    u32 nOffsetCible = 0;
    u64 nFinSource = 0;  // the data size each record needs for the move
    u64 nFinCible = 0;
    u32 nTailleSource = 0;  // the items' element sizes
    u32 nTailleCible = 0;
    u32 nIndiceNullSource = 0;  // the physical indices, u32(-1): always defined
    u32 nIndiceNullCible = 0;
    int nIndiceCle = -1;  // the target's key index
    bool bTexte = false;
  };
  // The move of pclItemSource's value into pclItem (a number of one kind
  // and size on both, or a text); false for items that have no such place
  // (no element, an empty room, a number of two sizes).
  static bool s_bPrepareMouvement(const CItem* pclItem, const CItem* pclItemSource, bool bTexte, STMouvement* pst);
  // The moves pst[0..n) made in their order from clSource into this
  // record while each writes: the count written. A move stops the run,
  // nothing of it written, when the source's value is absent (its flag
  // off, an empty text), clSource is this record, or a record is too short
  // for its places: the caller's general road then answers for that item
  // (and throws what it throws).
  u32 nAppliqueMouvements(const STMouvement* pst, u32 n, const CRecordQB& clSource);
  // Whether vxpGetKeyValueEx would give the item's kept bytes rather than
  // compute them (a stored entry not marked, under the same conditions).
  bool bKeyValueKept(const CItem* pclItem) const;
  // The item's key bytes no longer kept for CRecordGeneric::xpGetKeptKeyValue
  // (nIndice: the item's key index as it was read when the keys were kept;
  // the item itself is not read, and may be gone).
  void ForgetKeptKeyValue(const CItem* pclItem, int nIndice);
  // Copies header, bitmap and data of another image of the same size.
  void CopyFrom(const CRecordQB& cl) {
    m_tabImage = cl.m_tabImage;
    ++m_nVersionImage;
  }

 protected:
  // Gives pcl, a new record, this one's file and this content (vxClone
  // with nFlags); pcl is released when that fails.
  CRecordQB* __xpclCloneInto(CRecordQB* pcl, u32 nFlags) const;
  // This record's part of vxClone(&cl, nFlags) when neither record holds
  // a memo and both are of one layout (the same bytes, position and key
  // values to compute again, without the memos' road); false otherwise,
  // nothing changed.
  bool _bCloneSansMemos(const CRecordQB& cl, u32 nFlags);
  // A new record of clSource's layout holding a copy of its image (header,
  // bitmap and data) and nNbCles key places, none computed; no memo, no
  // file, number or offset of its own. clSource answers
  // bImageDeDisposition for its own layout.
  CRecordQB(const CRecordQB& clSource, u32 nNbCles, bool /*bCopieImage*/);
  // Takes the image, counts, memo entries and record number of another
  // record (read into it), which is left with this one's.
  void __Reprend(CRecordQB& cl);
  // The image's version (m_nVersionImage).
  u32 _nGetVersionImage() const { return m_nVersionImage; }
  // One entry of the key value table: the owned key bytes and whether they
  // must be computed again.
  struct STValeurCle {
    std::unique_ptr<u8[]> pby;
    u32 nTaille = 0;  // the bytes pby holds
    bool bARecalculer = true;
    // A composed key's bytes: the image's version and the character set
    // they were computed for.
    u32 nVersion = 0;
    int nCharset = 0;
    bool bGardee = false;  // kept by xpGetKeptKeyValue (nVersion, nCharset)
  };
  // The entry of a key index, the table grown to hold it (new entries
  // empty, marked).
  STValeurCle& __stValeurCle(u32 nIndice);
  // Computes an item's key bytes into an entry.
  static void __xDefineKeyValue(CDataAccess* pclAccess, const CItem* pclItem, STValeurCle& st,
                                const CRecord* pclRecord, int nCharset);
  // The entry of a key item without key index (found by the item).
  STValeurCle& __stValeurCleSansIndice(const CItem* pclItem);
  // The image part of both serialised forms (u32 header size, u32
  // null-flag count, u32 key count, the image) for nTailleDonnees data
  // bytes: false unless the counts describe this record's layout and the
  // bytes are there; a record whose layout is to be read takes it.
  bool __bSansDisposition() const { return m_bSansDisposition; }
  bool __bLitImage(CVJBuffer* p, u32 nTailleDonnees, std::vector<u8>* ptab, u32* pnCles, u32* pnNbNull) const;
  void __EcritImage(CVJBuffer* p) const;
  // The client/server form after its kind byte, read whole before it is
  // taken by __AppliqueCS.
  bool __bLitCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, stBASECS* pst, std::vector<u8>* ptab,
                u32* pnCles, u32* pnNbNull) const;
  void __AppliqueCS(stBASECS& st, std::vector<u8>& tab, u32 nCles, u32 nNbNull, u32 nFlags);

 private:
  // vxClone's copy of cl's header and (kCLONE_DONNEES) data, and with
  // kCLONE_POSITION its number and offset; of one layout.
  void __CopieImage(const CRecordQB& cl, u32 nFlags);
  // vxClone's road when either record holds memos and they are asked.
  [[gnu::noinline]] void __xCloneAvecMemos(const CRecordQB& cl, u32 nFlags);
  bool __bImageEnClair() const;
  void __SetAllPresentOctets();
  // The item's byte of the null flags (its index in the image, -1 for a
  // composed key or a physical index beyond the bitmap: always defined)
  // and its bit in *pnBit.
  int __nOctetDefini(const CItem* pclItem, u8* pnBit) const;
  bool __bDefini(const CItem* pclItem) const;
  // The item's key value marked to recompute (vxUndefineKeyValue's step).
  void __MarqueCleARecalculer(const CItem* pclItem);
  // vxSetItemValue's road of an item of neither text nor binary type.
  void __xEcritFixe(const CItem* pclItem, const void* pData, u32 nElement);

  CImageRecord m_tabImage;  // a short one in place (see CImageRecord)
  u32 m_nNbNull;
  u32 m_nNbCles = 0;
  bool m_bSansDisposition = false;  // the next read takes the layout it reads
  // Every entry of m_tabValeursCles marked to compute and m_tabSansIndice
  // empty: a record cloned at every step of a browse, whose keys nobody
  // asked, marks nothing again. Cleared whenever an entry is handed out
  // (__stValeurCle, __stValeurCleSansIndice), the only roads to compute one.
  bool m_bClesToutesMarquees = true;
  CXFile* m_pclFile = nullptr;
  CVJBuffer* m_pclBuffer = nullptr;
  std::vector<STValeurCle> m_tabValeursCles;  // by key index; empty until first use
  // Changes at every access that may write the data (the data part taken
  // for writing, the image, a key value marked, a copy): a composed key's
  // kept bytes hold while it is the one they were computed at.
  u32 m_nVersionImage = 0;
  std::vector<std::pair<const CItem*, STValeurCle>> m_tabSansIndice;
};

// A data file's record declared in a caller's scope: it starts with the
// one reference its owner holds and never gives back; it ends with the
// scope. A holder that takes a reference gives it back as usual.
class CRecordQBStack : public CRecordQB {
 public:
  CRecordQBStack(u32 nTailleDonnees, u32 nNbNull, u32 nNbCles) : CRecordQB(nTailleDonnees, nNbNull, nNbCles) {
    dwAddRef();
  }
  ~CRecordQBStack() override = default;
};

// A record as a data file's record, null when it is of another kind, by
// the record's own answer (no search of the class tree, no comparison of
// type names).
inline CRecordQB* pclCommeRecordQB(CRecord* pcl) {
  return pcl != nullptr && pcl->bEstRecordQB() ? static_cast<CRecordQB*>(pcl) : nullptr;
}
inline const CRecordQB* pclCommeRecordQB(const CRecord* pcl) { return pclCommeRecordQB(const_cast<CRecord*>(pcl)); }

}  // namespace vj
