// CRecord: one record of a table in memory, whatever its kind: the record
// number and the byte position of its slot, the memo entries of its memo
// items, the size of its item data, the reading and writing of item values
// in place, and the base part of its serialised forms. The byte layout
// (header, null flags, operator[]) belongs to the derived classes
// (CRecordQB for the records of local data files).
//
// Item values in the data: element i of an item at its offset plus i times
// its element size; ANSI (1) and Unicode (20, UTF-16) strings are
// zero-terminated within the element; a binary element (17) is a u16 count,
// the bytes, then zeros; a memo item (12, 13, 21) holds the i64 offset of
// its memo, -1 for none; every other type its fixed binary form.
//
// Memo entries: entry i belongs to the memo item of memo index i; each holds
// one reference on its memo object and a flag byte (0x80 read from the memo
// file, 0x40 defined by the user; other bits kept as given).
//
// Reference counted (a new record has the count 0; the creator takes the
// first reference); one thread at a time under its access's lock.
#pragma once

#include <cstring>
#include <vector>

#include "db/items/IRecord.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CDataAccess;
class CContext;
class CHashTableBounce;
class CItem;
class CRecordGeneric;
class CRecordQB;
class CVJBuffer;
class ICopyContextInfo;
class IFoncSupported;

class CRecord : public IRecord {
 public:
  struct stMEMODEFINE {
    CVJUnknown* pclMemo = nullptr;  // one reference held
    u8 byFlags = 0;
  };
  static constexpr u8 kMEMO_LU_FICHIER = 0x80;
  static constexpr u8 kMEMO_DEFINI_UTILISATEUR = 0x40;
  // States (_eHRECORDSTATE).
  enum eHRECORDSTATE : int { ETAT_ACTIF = 1, ETAT_BARRE = 2, ETAT_SUPPRIME = 4 };
  // Formats of raw string data: 1 UTF-16 units, any other 4-byte characters.
  static constexpr int kFORMAT_UTF16 = 1;
  // The kind byte of a memo in the object form: none.
  static constexpr u8 kOBJET_AUCUN = 0;

  explicit CRecord(u32 nTailleDonnees) : m_nTailleDonnees(nTailleDonnees) {}
  CRecord(const CRecord&) = delete;
  CRecord& operator=(const CRecord&) = delete;
  // Releases the memos from the last entry to the first.
  ~CRecord() override;

  u32 vAddRef() override { return dwAddRef(); }
  u32 vdwRelease() override { return dwRelease(); }
  // Every kind's number is this one: final, read in line through a record.
  i64 vllGetRecnum() const final { return m_llNumero; }
  bool vbIsRecordGeneric() const override { return false; }
  // The record as a data file's record (CRecordQB or a class of it), as a
  // memory record (CRecordGeneric or a class of it), null for another kind:
  // dynamic_cast's answers by one call, asked at every read of a browse,
  // every change and every row a view keeps (the type's comparison by name
  // took a string comparison whenever the record was of the other kind).
  virtual CRecordQB* vpclCommeRecordQB() { return nullptr; }
  virtual CRecordGeneric* vpclCommeRecordGeneric() { return nullptr; }
  // The same answers without the call (pclCommeRecordQB and
  // pclCommeRecordGeneric read them; a range's row asks them a dozen
  // times): the mark those classes' constructors write and their ends
  // take back, so that it says what the call would at every moment.
  bool bEstRecordQB() const { return (m_byClasse & kCLASSE_QB) != 0; }
  bool bEstRecordGeneric() const { return (m_byClasse & kCLASSE_GENERIQUE) != 0; }
  virtual u32 nGetSizeOnDisk() const { return m_nTailleDonnees; }
  u32 nGetDataSize() const { return m_nTailleDonnees; }
  virtual void vReset() {}
  virtual u16 vnGetVersion() const { return 0; }
  virtual u32 vnGetTime() const { return 0; }
  virtual void vInitTimeAndSetVersion(u16) {}
  virtual void vInitTimeAndIncVersion() {}
  virtual void vCopyTimeAndVersion(const CRecord*) {}
  virtual void vSetVersion(u16) {}
  virtual void vSetTime(u32) {}
  // Null flags: marks an item defined or null (the memo index names the
  // entry of a memo item, -1 none); a composed key has no flag of its own.
  virtual void vItemValueDefined(const CItem* pclItem, bool bDefini, u32 nIndiceMemo) = 0;
  virtual bool vbItemValueDefined(const CItem* pclItem) const = 0;
  virtual u8* vpbyGetNullValuesFlags() = 0;
  virtual u32 vdwGetNullValuesSize() const = 0;
  // Header flags.
  virtual bool bIsDeleted() const = 0;
  virtual bool bIsCrossed() const = 0;
  virtual bool bIsIndexed() const = 0;
  virtual void SetAsActive() = 0;
  virtual void SetAsDeleted() = 0;
  virtual void SetAsCrossed() = 0;
  virtual void SetAsIndexed() = 0;
  virtual void UnsetAsIndexed() = 0;
  virtual void vGetHeader(const u8** ppby, u32* pn) const {
    *ppby = nullptr;
    *pn = 0;
  }
  virtual void vSetHeader(const u8*, u32) {}
  virtual void UnsetAsInTransaction() {}
  // Whether both hold the same item data (and null flags when asked).
  virtual bool bSameContent(const CRecord* pcl, bool bAvecNull) const = 0;
  // Key values kept by the record: none here.
  virtual void vxUndefineKeyValue(const CItem*) {}
  virtual void vxUndefineAllKeyValue() {}
  // The key bytes of an item (its key size), kept by the record that
  // computes them; none here.
  virtual const u8* vxpGetKeyValueEx(int /*nCharset*/, CDataAccess* /*pclAccess*/, const CItem* /*pclItem*/) {
    return nullptr;
  }
  // The address of a byte offset of the item data.
  virtual u8* operator[](u32 nOffset) = 0;
  virtual const u8* operator[](u32 nOffset) const = 0;

  // 1 active, else 4 deleted, else 2 crossed out.
  int eGetState() const { return bIsActive() ? ETAT_ACTIF : bIsDeleted() ? ETAT_SUPPRIME : ETAT_BARRE; }
  // 1, 2 or 4; any other state does nothing.
  void SetState(int e);

  // ---- Item values (the caller tests the null flag first).
  u8* pGetValue(const CItem* pclItem, u32 nElement);
  // The whole array for a negative element, else one element; a binary
  // item addressed by element or of dimension 1 gives its stored count and
  // the bytes behind it (a count beyond the element is cut to it).
  void __GetItemPtrAndSize(const CItem* pclItem, int nElement, const u8** ppby, u32* pn) const;
  // As above, copied; a binary value comes with its u16 count first. The
  // destination holds the element size (the whole array when negative).
  void GetItemValue(void* pDest, const CItem* pclItem, int nElement) const;
  // Writes one element from raw data (rules in the header comment of
  // CRecord.cpp), marks the item defined and its key value to recompute.
  // A null data pointer with a size other than 0 is refused (72326). A
  // kind of record may take the same steps on its own image.
  virtual void vxSetItemValue(const CItem* pclItem, int eFormat, const void* pData, u32 nTaille, u32 nElement);
  // A whole number of 4 or 8 bytes (the item's element size, its first
  // element) read or written in place, the place checked as above (72326).
  // The write is vxSetItemValue's for these bytes: the item defined, its key
  // value to recompute; a 4-byte item keeps the low 32 bits.
  // REQUIRES: the item's element size is 4 or 8.
  i64 xnLitEntier(const CItem* pclItem) const;
  void xEcritEntier(const CItem* pclItem, i64 n);
  // Whether the item holds a value (vbItemValueDefined) and, when it does,
  // that whole number read into *pn (xnLitEntier; *pn untouched else). A
  // kind of record may take the same steps on its own image.
  // REQUIRES: the item's element size is 4 or 8.
  virtual bool xbLitEntierDefini(const CItem* pclItem, i64* pn) const;
  // n added to that whole number in place: the value read (0 for an item
  // without a value when bSansValeurZero, else its bytes whatever its
  // null flag), then, unless the sum leaves the 64-bit range or a 4-byte
  // item's 32-bit one (false, nothing written), the sum written as
  // xEcritEntier writes it. The place is checked once, before anything.
  // A kind of record may take the same steps on its own image.
  // REQUIRES: the item's element size is 4 or 8.
  virtual bool xbAjouteEntier(const CItem* pclItem, i64 n, bool bSansValeurZero);
  // The first element of a number item of another record (or of this one)
  // copied as its bytes into the first element of pclItem: the write is
  // vxSetItemValue's of the source's bytes (both places checked, the
  // source's first, 72326; the item defined, its key value to recompute),
  // without the walk of the item kinds a general write takes and without
  // the source's bytes copied out first (the two places may be one).
  // REQUIRES: neither item a text, Unicode text, binary, memo or composed
  // key, and both of the same element size, at most 16 bytes.
  void xCopieNombreDe(const CItem* pclItem, const CRecord& clSource, const CItem* pclItemSource);
  // The same for an 8-bit text's first element: the source's characters up
  // to its first zero, cut to the target's room less its terminator, zeros
  // after, as vxSetItemValue writes them. False, nothing written, for an
  // empty text (which a caller completes by its own options) and for a copy
  // within one record; the source's place is checked first, the target's
  // before the write (72326).
  // REQUIRES: both items 8-bit texts of element size at least 1.
  bool xbCopieTexteDe(const CItem* pclItem, const CRecord& clSource, const CItem* pclItemSource);
  // Into a dynamic value (the null flag is the caller's to test): the item's
  // machine value type from the bytes; Unicode items from UTF-16 up to the
  // first zero unit; an item of element size 0 the empty Unicode text. An
  // enumeration or combination gives its stored code with flag 0x20 (a
  // combination of more than 8 bytes as binary, 28; else unsigned 64-bit,
  // 5; an enumeration unsigned 32-bit, 4); without it the item's
  // description converts the code (its error thrown on a refusal). A decimal
  // is read from its packed form of the item's precision and scale. An item
  // without description, a decimal without the machine's value factory:
  // 71050 (reference 22.4).
  static constexpr u32 kVALEUR_CODE = 0x20;
  void GetItemValue(CAny* pclValeur, const CItem* pclItem, int nElement, u32 nFlags) const;
  // The same from n bytes of an element in record form.
  static void s_GetValueFromBytes(CAny* pclValeur, const CItem* pclItem, const u8* pby, u32 n, u32 nFlags);
  // Whether a value of that kind can be made of an item's stored bytes.
  static bool s_bKindFromBytes(u16 wTypeKL);
  // Whether a value of kind nSource is written into an item of kind nCible
  // as it stands, without a cast: the same kind, or both 8-bit texts, or
  // both Unicode texts (vxSetItemValue's rule).
  static bool s_bEcritSansConversion(u16 nSource, u16 nCible) {
    const auto bAnsi = [](u16 n) { return n == 18 || n == 19; };
    const auto bUnicode = [](u16 n) { return n == 16 || n == 110; };
    return nSource == nCible || (bAnsi(nSource) && bAnsi(nCible)) || (bUnicode(nSource) && bUnicode(nCible));
  }
  // GetItemValue's reading of a whole number or a real of at most 8 bytes
  // (one element, no enumeration, combination, decimal, text or binary, not
  // composed), without its walk of the other kinds: the same kind, bytes
  // and flags, the place checked as there. False, nothing read, for any
  // other item, element or value (one whose present kind releases
  // something): the caller then takes GetItemValue. Every read of such an
  // item's value asks it, rows by the thousand.
  bool xbLitNombreFixe(CAny* pclValeur, const CItem* pclItem, int nElement) const;
  // The same for a plain 8-bit text (an item of the text type read as an
  // owned 8-bit text, 18, one element, not composed, of at least a byte),
  // read into a value of no kind or of that kind without flags: its bytes
  // up to their first zero, the same kind and flags as GetItemValue leaves,
  // the place checked as there. False, nothing read, for any other item,
  // element or value.
  bool xbLitTexteAnsi(CAny* pclValeur, const CItem* pclItem, int nElement) const;
  // From a dynamic value: a null value (or an item of element size 0) makes
  // the item undefined; else the value is cast to the item's machine value
  // type (ANSI 18 and 19 taken for each other, Unicode 16 and 110 too) and
  // written as raw data; an enumeration or combination through the item's
  // description, a decimal in its packed form of the item's precision and
  // scale. A value that does not cast or that the description refuses:
  // 71051 with the item's name (reference 22.5).
  void vxSetItemValue(const CItem* pclItem, const CAny* pclValeur, u32 nElement, u32 nIndiceMemo);
  // Dimension x element size bytes over the whole item; flags untouched.
  void vxSetAllSubItemsValues(const CItem* pclItem, const void* pData);
  // The element of that index, or the whole array for -1; its byte count
  // when asked.
  void vxCopyValueTo(const CItem* pclItem, void* pDest, u32* pnTaille, int nElement) const;
  // A memo item defined and pointing at no memo (-1).
  void vxSetNullMemo(const CItem* pclItem);

  // ---- Memo entries (an index past the count extends it, new entries 0).
  u32 nGetMemoCount() const { return static_cast<u32>(m_tabMemo.size()); }
  const stMEMODEFINE* pstGetMemoDefine(u32 n) const { return n < m_tabMemo.size() ? &m_tabMemo[n] : nullptr; }
  // Stores a memo (one reference taken), releasing the former one.
  void SetMemo(u32 n, CVJUnknown* pclMemo);
  void DestroyMemo(u32 n, bool bEffaceLu);
  void DestroyAllMemo(bool bEffaceLu);
  void SetMemoDefine(u32 n, u8 byFlags) { __stEntree(n).byFlags = byFlags; }
  void SetUserDataDefined(u32 n) { __stEntree(n).byFlags |= kMEMO_DEFINI_UTILISATEUR; }
  void SetFileDataRead(u32 n) { __stEntree(n).byFlags |= kMEMO_LU_FICHIER; }
  // Takes over the source entry (memo and flags, no reference added) and
  // empties it; without such a source entry, this entry is destroyed.
  void CopyMemo(CRecord* pclSource, u32 nSource, u32 n);
  // Releases the entries from n on and keeps n entries.
  void SetTabMemoSize(u32 n);

  // ---- Serialised base part (local form): u32 data size, i64 record
  // number, u32 memo count, then per entry the memo's object form (u8 kind:
  // 0 for none, 5 a binary memo, 6 a text memo, then the memo's own local
  // form) and u8 flags. A memo of another class is not written (false,
  // nothing written). A read checks every count against the bytes left,
  // refuses any other kind, and fails (false) with the record unchanged;
  // each memo read is held once.
  virtual bool bSerialize(CVJBuffer* p, u32 nFlags) const;
  virtual bool bDeserialize(CVJBuffer* p, u32 nFlags);

  // ---- Serialised base part (client/server form): u32 data size, i64
  // record number. Its writer sends no memo list; only a server's messages
  // carry one, read with flag 0x800: u32 count, then per entry u8 2, the
  // memo in its client/server object form (u8 35 text, 36 binary, 0 none,
  // then the memo's own form) and one byte skipped; or u8 0, no memo; any
  // other kind leaves the entry as it is. With flag 0x400 the memos are
  // dropped first (their read flag cleared). Entry flags do not travel. A
  // damaged form answers false with the record and the cursor unchanged.
  static constexpr u32 kCS_AVEC_MEMOS = 0x800;
  static constexpr u32 kCS_DETRUIT_MEMOS = 0x400;
  static constexpr u8 kCS_MEMO_OBJET = 2;
  virtual bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags) const;
  virtual bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, void* pContexte);

  // ---- Context copy for another thread (CRecordContexte.cpp): the pair
  // (source, this) goes into the copies unless the source is there; data
  // size, record number and file offset are taken; each memo becomes the
  // copy already made in this operation or a new one (one reference
  // each), the entry flags copied. A memo that cannot be copied: 72326
  // (reference 22.8).
  void vxCopyContext(CContext* pclContexte, const CRecord* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

  // ---- Place.
  i64 m_llNumero = -1;  // 1-based; -1 not positioned
  i64 m_oOffset = -1;   // byte offset of the slot; -1 unknown
  // Holders of the record through a client's record cache (page slots and
  // callers); changed by that cache under its records mutex only.
  u32 m_nUtilisationsCache = 0;

 protected:
  // The bodies of xCopieNombreDe and xbCopieTexteDe for records of the kind
  // TRecord: of CRecord, each call of the record dispatched; of a kind
  // whose calls are final, the same calls made directly. Instantiated for
  // CRecord and CRecordQB.
  template <class TRecord>
  static void s_xCopieNombre(TRecord& clCible, const CItem* pclItem, const TRecord& clSource, const CItem* pclItemSource);
  template <class TRecord>
  static bool s_xbCopieTexte(TRecord& clCible, const CItem* pclItem, const TRecord& clSource, const CItem* pclItemSource);
  // The writes of those copies, once the places are checked: a number's n
  // bytes (memmove: the places of a copy within one record may meet); a
  // text of nLongueur bytes (1 or more) into a room of nTaille, cut to
  // leave at least one zero, the rest of the room zeroed.
  static void s_EcritNombre(u8* pby, const u8* pbyS, u32 n) {
    switch (n) {
      case 8: std::memmove(pby, pbyS, 8); break;
      case 4: std::memmove(pby, pbyS, 4); break;
      default: std::memmove(pby, pbyS, n); break;
    }
  }
  static void s_EcritTexte(u8* pby, const u8* pbyS, u32 nLongueur, u32 nTaille) {
    const u32 n = nLongueur < nTaille ? nLongueur : nTaille - 1;
    std::memcpy(pby, pbyS, n);
    std::memset(pby + n, 0, nTaille - n);
  }
  // An item's element (negative: the whole item) outside the data: 72326
  // (reference 22.6), so that a description that does not fit the record
  // never reaches past it.
  void __xVerifiePlace(const CItem* pclItem, int nElement) const;
  // The base part as read, before it replaces the record's.
  struct stBASE {
    stBASE() = default;
    stBASE(const stBASE&) = delete;
    stBASE& operator=(const stBASE&) = delete;
    ~stBASE();
    u32 nTailleDonnees = 0;
    i64 llNumero = -1;
    std::vector<u8> tabFlagsMemo;
    std::vector<CVJUnknown*> tabMemos;  // one reference each until taken
  };
  // A memo entry in the object form (kind 0 for none); false for a memo of
  // a class that has no such form.
  static bool __bEcritMemoObjet(CVJBuffer* p, const CVJUnknown* pclMemo);
  static bool __bPeutEcrireMemo(const CVJUnknown* pclMemo);
  // *ppcl the memo read (one reference) or null for kind 0; false for any
  // other kind or a damaged memo.
  static bool __bLitMemoObjet(CVJBuffer* p, CVJUnknown** ppcl);
  static bool __bLitBase(CVJBuffer* p, stBASE* pst);
  // Destroys the current memos, then takes the base part read (its memos
  // with it).
  void __AppliqueBase(stBASE& st);
  // The client/server base part as read; the memos read hold one
  // reference each until taken.
  struct stBASECS {
    stBASECS() = default;
    stBASECS(const stBASECS&) = delete;
    stBASECS& operator=(const stBASECS&) = delete;
    ~stBASECS();
    u32 nTailleDonnees = 0;
    i64 llNumero = -1;
    bool bMemos = false;
    std::vector<u8> tabGenres;            // per entry: 2 a memo (or none), 0 none, else unchanged
    std::vector<CVJUnknown*> tabMemos;    // the memo of each entry of kind 2, or null
  };
  static bool __bLitBaseCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, stBASECS* pst);
  void __AppliqueBaseCS(stBASECS& st, u32 nFlags);
  stMEMODEFINE& __stEntree(u32 n);
  std::vector<stMEMODEFINE> m_tabMemo;
  u32 m_nTailleDonnees;
  // The classes the record is of, among those two (bEstRecordQB).
  static constexpr u8 kCLASSE_QB = 0x01;
  static constexpr u8 kCLASSE_GENERIQUE = 0x02;
  u8 m_byClasse = 0;
};

}  // namespace vj
