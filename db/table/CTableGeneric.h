// CTableGeneric: the key bytes of an item that every table kind shares,
// built from an item's value in a record or from a raw value, also when no
// table is at hand. One component is encoded by CQBConvertKey; here the
// components are walked in order, each into its slot of its key size, and
// the order is applied:
//   - a simple key with the descending bit (0x0400) has its whole slot
//     inverted (bitwise NOT, padding included);
//   - a component of a composed key is inverted when its own descending bit
//     differs from the composed key's;
//   - a Unicode component in the linguistic form (neither sort bit 0x0001
//     nor 0x0002) is never inverted: its collator orders it.
// Text form: 16 when Unicode texts come as 4-byte characters (values of the
// language), 32 when they come as UTF-16 (values in records, and every
// component of a composed key).
//
// Every table kind also writes its records through the checked sequences
// kept here (insert, insert at a place, modify, cross out, delete): each
// checks duplicates, writes through the kind's storage primitive, keeps the
// indexes and the full-text indexes in step, runs the referential-integrity
// checks of the access's link side and records what a cascade did in its
// linked records. A failed step undoes the steps already done, last first,
// so that storage, indexes, the record's indexed mark and its stamp are as
// before; a failure of an undo step is swallowed and the first error is the
// one that passes. A link refusal reaches the caller with message 630 in
// front of its own; an unexpected failure of a check becomes 70908. The
// storage is reached only through the primitives below, which a kind that
// does not override them answers by doing nothing.
// REQUIRES: the caller (the kind's write function) holds the table's
// critical section for the whole sequence.
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CDataAccess;
class CItem;
class CItemData;
class CLastItem;
class CLastItemKeyBTree;
class CMemo;
class CVJUnknown;
class ISQLFilter;
class ITableManager;
class CLinkedRecord;
class CRecord;
class CTableDesc;

class CTableGeneric {
 public:
  // Option bits the sequences read or set: storage removal while an
  // insertion is undone, the operation runs inside a cascade, the record
  // takes the stamp of the access's current record, the record keeps its
  // stamp (without 41 or 42 its time is now and its version one more).
  static constexpr u64 kOPT_ANNULE_INSERTION = 0x800000000ull;
  static constexpr u64 kOPT_CASCADE = 0x4000000000ull;
  static constexpr u64 kOPT_STAMP_COURANT = 0x20000000000ull;
  static constexpr u64 kOPT_STAMP_GARDE = 0x40000000000ull;
  // Internal references of the sequences' errors, and the message put in
  // front of a link refusal.
  static constexpr unsigned int kSOURCE_ECRITURE = 37;
  static constexpr unsigned int kMSG_INTEGRITE = 630;
  static constexpr unsigned int kERREUR_INTEGRITE = 70908;

  CTableGeneric() = default;
  virtual ~CTableGeneric() = default;
  CTableGeneric(const CTableGeneric&) = delete;
  CTableGeneric& operator=(const CTableGeneric&) = delete;

  // ---- Storage primitives, in this order. A reference record, where one
  // is taken, limits the keys touched to those whose value differs from it
  // (all keys without one).
  // Stores a new record (its number set in it); the version and time
  // given back are put back into the record when the insertion undoes
  // itself.
  virtual void _xInsertRecord(CDataAccess* /*pclAccess*/, CRecord* /*pclRecord*/, u64 /*nOptions*/, u16* /*pnVersion*/,
                              u32* /*pnTime*/, const wchar_t* /*pszReplication*/) {}
  // Stores the new record in place of the record at its number.
  virtual void _xInsertRecordAt(CDataAccess* /*pclAccess*/, CRecord* /*pclPlace*/, CRecord* /*pclNouveau*/,
                                bool /*bFlag*/, const wchar_t* /*pszReplication*/) {}
  virtual void _xModifyRecord(CDataAccess* /*pclAccess*/, CRecord* /*pclAncien*/, CRecord* /*pclNouveau*/,
                              const wchar_t* /*pszReplication*/, u64 /*nOptions*/) {}
  virtual void _xDeleteRecord(CDataAccess* /*pclAccess*/, CLinkedRecord* /*pclLinked*/, CRecord* /*pclRecord*/,
                              u64 /*nOptions*/, u8 /*by*/, u64 /*nValeur*/, const wchar_t* /*pszReplication*/) {}
  virtual void _xCrossRecord(CDataAccess* /*pclAccess*/, CLinkedRecord* /*pclLinked*/, CRecord* /*pclRecord*/,
                             u64 /*nOptions*/, u8 /*by*/, u64 /*nValeur*/, const wchar_t* /*pszReplication*/) {}
  virtual void _xUncrossRecord(CDataAccess* /*pclAccess*/, CRecord* /*pclRecord*/) {}
  // Adds the record's entries; on failure removes those it added.
  virtual void _xInsertIndex(CDataAccess* /*pclAccess*/, CRecord* /*pclReference*/, CRecord* /*pclRecord*/,
                             u64 /*nOptions*/) {}
  virtual void _xDeleteIndex(CDataAccess* /*pclAccess*/, CRecord* /*pclRecord*/, CRecord* /*pclReference*/) {}
  virtual void _vxUpdateFTIndex(CDataAccess* /*pclAccess*/, CRecord* /*pclAncien*/, CRecord* /*pclNouveau*/,
                                int /*nFlag*/) {}
  virtual void _vxDeleteFTIndex(CDataAccess* /*pclAccess*/, CRecord* /*pclRecord*/) {}
  virtual void _vxAddFTIndex(CDataAccess* /*pclAccess*/, CRecord* /*pclRecord*/, int /*nFlag*/) {}
  // The duplicate error when a unique key of the new record holds a value
  // another record has; the record being replaced does not count.
  virtual void _xCheckDuplicates(CDataAccess* /*pclAccess*/, CRecord* /*pclNouveau*/, CRecord* /*pclAncien*/,
                                 u64 /*nOptions*/) {}
  // One or several steps on the item's key; -1 in *pn when none.
  virtual void _vxIndexedRead(i64* pn, CDataAccess* /*pclAccess*/, const CItem* /*pclItem*/,
                              CLastItemKeyBTree* /*pclEtat*/, int /*eDirection*/, u32 /*nNombre*/, bool /*bDistinct*/,
                              u32* /*pnNombre*/) {
    *pn = -1;
  }
  virtual bool _xbIndexedSearch(i64* /*pn*/, CDataAccess* /*pclAccess*/, const CItem* /*pclItem*/,
                                CLastItemKeyBTree* /*pclEtat*/, const u8* /*pbyCle*/, u32 /*nCle*/, bool /*bEntiere*/,
                                bool /*bConvertir*/, bool /*bAvant*/, u32 /*nRecherche*/, u32 /*nForme*/,
                                i64* /*pnSortie*/) {
    return false;
  }
  // The highest record number in use.
  virtual i64 _xllGetLastRecNum() { return -1; }

  // ---- The checked sequences.
  void _xInsert(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions, u8 by, u64 nValeur,
                const wchar_t* pszReplication);
  // The checks run only with bIntegrite; pclPlace may be null (the new
  // record's own stamp is then the one put back).
  void _xInsertAt(CDataAccess* pclAccess, CRecord* pclPlace, CRecord* pclNouveau, u64 nOptions, bool bIntegrite,
                  u8 by, u64 nValeur, const wchar_t* pszReplication);
  void _xModify(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau, CLinkedRecord* pclLinked,
                u64 nOptions, u8 by, u64 nValeur, const wchar_t* pszReplication);
  void _xCross(CDataAccess* pclAccess, CRecord* pclRecord, CLinkedRecord* pclLinked, u64 nOptions, u8 by,
               u64 nValeur, const wchar_t* pszReplication);
  void _xDelete(CDataAccess* pclAccess, CRecord* pclRecord, CLinkedRecord* pclLinked, u64 nOptions, bool bIntegrite,
                u8 by, u64 nValeur, const wchar_t* pszReplication);

  static constexpr u32 kFORME_WCHAR = 16;
  static constexpr u32 kFORME_UTF16 = 32;
  // With a text form: the bounds given to a key range are the key's own
  // bytes already (the SQL library's intervals), copied as they are.
  static constexpr u32 kFORME_BORNES_CLES = 0x100;
  static constexpr u32 kREMPLIR_COMPOSANTE = 2;  // the rest of the last text component 0xFF
  static constexpr u32 kREMPLIR_CLE = 4;         // the rest of the key 0xFF
  // A raw value's length to be measured here.
  static constexpr u32 kTAILLE_A_MESURER = 0xFFFFFFFF;

  // Bitwise NOT of n bytes, four at a time then byte by byte.
  static void __InvertKey(u8* pby, u32 n);
  // One component converted into its slot of nTaille bytes (zeroed by the
  // caller) and ordered; the key length produced.
  static int __nConvertAndOrderKey(const CItem* pclItem, u8* pbySlot, int nTaille, const void* pValeur,
                                   int nLongueur, u16 wCle, bool bInverse, int nCharset, u32 nForme);

  // The key of the item's value in the record into *ppby (allocated with
  // new[] at the item's key size when null; zeroed first). Components
  // that are composed keys themselves are computed in their place. A
  // computed column that is not stored, and memos, have no bytes in the
  // record: their slots stay zero.
  // REQUIRES: the record holds the item's data (its layout).
  static void xCalculateGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby,
                                        const CRecord* pclRecord, int nCharset);
  // The key of a raw value (a composed key's: its components' values one
  // after the other, each at its useful size, a binary one after its u16
  // length; it may stop early). *pnTaille in: the value's length
  // (kTAILLE_A_MESURER to measure it); out: the key length. Fill flags
  // kREMPLIR_COMPOSANTE and kREMPLIR_CLE as above.
  static void xCalculateGenericKeyValue(const CItem* pclItem, u8** ppby, const void* pValeur, u32* pnTaille,
                                        u16 wCle, u32 nRemplir, int nCharset, u32 nForme);
  // The key of a plain whole number item of 2, 4 or 8 bytes (not an
  // enumeration, not composed, its key its own size) from its value's
  // nTaille machine bytes, into the key size's bytes at pby: what the raw
  // value's general road above writes for it. False, nothing written, for
  // any other item or size, which takes that road.
  static bool bIntegerKeyValue(const CItem* pclItem, u8* pby, const void* pValeur, u32 nTaille, u16 wCle);
  // The key of a plain stored whole number item of 2, 4 or 8 bytes (not
  // composed, its key its own size) read from the record, into its
  // key size's bytes at pby: what xCalculateGenericKeyValue writes for it
  // from that record. False, nothing written, for any other item, or a
  // record too short to hold it, which take that road.
  static bool bIntegerKeyOfRecord(const CItem* pclItem, u8* pby, const CRecord* pclRecord);
  // Whether bIntegerKeyOfRecord reads a key of nCle bytes straight from a
  // record of this item that holds its bytes: a plain stored whole number
  // of 2, 4 or 8 bytes whose key is its own size.
  static bool bIntegerKeyItem(const CItem* pclItem, u32 nCle);
  // The key of a language value for an engine item type (eQBType), as a
  // binary value (28) into *pclResultat: the value copied and cast to the
  // type's machine type (a decimal to nPrecision, nScale), then converted
  // with wCle, character set 0 and 4-byte characters; bIncremente adds one
  // to the key as a big-endian number (the first key past an inclusive
  // bound). A null value gives a null binary value; a type without a key
  // an empty one.
  static void xCalculateGenericKeyValue(CAny* pclResultat, const CAny* pclValeur, u16 eQBType, u16 wCle,
                                        int nPrecision, int nScale, bool bIncremente);

  // The bytes UnconvertGenericKeyValue writes for the item: each
  // component's useful size, plus its u16 length for a binary one.
  static u32 nGetUnconvertedSize(const CItem* pclItem);
  // The item's value rebuilt from its key (nGetKeySize bytes at pbyCle),
  // component by component into *ppby (allocated with new[] at
  // nGetUnconvertedSize when null; zeroed first): numbers, reals,
  // currencies, date-times, booleans and characters decoded, ANSI texts
  // copied, a binary component as a u16 length and its key bytes; memos,
  // Unicode texts, decimals, enumerations and combinations stay zero. A
  // slot the key inverted is turned back first.
  static void UnconvertGenericKeyValue(const CItem* pclItem, u8** ppby, const u8* pbyCle);

  // Two keys of the item over nLongueur bytes: a composed key with a
  // linguistic Unicode part part by part, a linguistic Unicode item
  // through its collator, anything else byte by byte.
  static int xnCompareGenericKeyValueWithoutConversion(const CItem* pclItem, const u8* pbyA, const u8* pbyB,
                                                       u32 nLongueur);

  // Two language values of the item: both copied and cast to the item's
  // type, their keys built (fill flags 0, 4-byte characters) and compared
  // over the key size.
  static int xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, const CAny* pclA,
                                      const CAny* pclB);
  // Two buffers of nA and nB bytes, each a raw value (bBrutX) or a key
  // already built. A linguistic Unicode item (not a composed key with such
  // a part) compares its texts by its collator, each raw side brought to
  // UTF-16 (from 4-byte characters with nForme 16) and mapped under the
  // key's options 0x0020 and 0x0040; otherwise each raw side is converted
  // with fill flag 2 (a plain binary item's raw value: its u16 length, then
  // its bytes) and the keys compared without conversion over the first
  // side's key length.
  static int xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, const void* pA, u32 nA,
                                      bool bBrutA, const void* pB, u32 nB, bool bBrutB, u32 nForme);
  // A record's key value of the item against a key, and two records'.
  static int xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord,
                                      const u8* pbyCle);
  static int xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB);
  // The same comparisons as the access's table makes them; true when the
  // key differs.
  static int xnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle);
  static int xnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB);
  static bool xbKeyHasChanged(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle);
  static bool xbKeyHasChanged(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB);
  // A modification's test on one tree, without the records' kept key
  // values, in two steps: whether both records hold the same stored bytes
  // for what the key is made of (then it did not change, no key made);
  // else both keys made as the tree holds them (nCharset) into pbyA
  // (pclA's) and pbyB (pclB's), each of the item's key size, and compared
  // as two records' keys are (a linguistic Unicode part by its collator,
  // anything else byte by byte): true when the key differs.
  static bool bKeyStoredBytesAlike(const CItem* pclItem, const CRecord* pclA, const CRecord* pclB);
  static bool xbMadeKeysDiffer(CDataAccess* pclAccess, const CItem* pclItem, const CRecord* pclA, const CRecord* pclB,
                               int nCharset, u8* pbyA, u8* pbyB);

  // ---- Filters (CTableGenericFiltre.cpp). A raw key range on an item's
  // browse state: each bound a buffer of the item's key size filled with
  // the order's fill byte (a raw plain binary item's keys are hexadecimal
  // text: '0' or 'f'), then the value's key computed into it (bConvertir)
  // or its bytes copied. An exclusive lower bound is one byte longer (four
  // for a Unicode item); an upper bound covers whole components of a
  // composed key, and the whole key in an ascending browse. The item's
  // name back.
  static std::wstring xpzSetMinMaxFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const void* pMin,
                                                u32 nMin, bool bMinInclus, const void* pMax, u32 nMax,
                                                bool bMaxInclus, bool bConvertir, u32 nForme);
  // The same without the name.
  static void xSetMinMaxFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const void* pMin, u32 nMin,
                                      bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool bConvertir,
                                      u32 nForme);

  // A new filter of the SQL library for the access (one reference for the
  // caller), from its filter factory; 72329 when it gives none.
  static ISQLFilter* __xAllocateISQLFilter(ITableManager* piGestionnaire, CDataAccess* pclAccess);
  // The language's filter on an item between two bounds (null: open), the
  // bounds turned into keys with bConvertir, with a condition; installed on
  // the access. The item's name back.
  static std::wstring xpzSetFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const CAny* pclMin,
                                          bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
                                          const wchar_t* pszCondition, int nOption, bool bConvertir);
  // The filter on a condition alone: the key the filter chose back.
  static std::wstring xpzSetFilterGeneric(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOption);
  // The filter between two bounds given as bytes (null: open), each taken
  // as a binary value.
  static std::wstring xpzSetFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const void* pMin, u32 nMin,
                                          bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                          const wchar_t* pszCondition, int nOption, bool bConvertir);

  // Moves a filtered browse on to the next bounds of the access's filter
  // while nothing is found (the item value in and out: the browse key's;
  // the full-text operator may be null); true when a record was found on
  // a later range, its number in *pn.
  bool _xbContinueParsingOnNextBound(i64* pn, CDataAccess* pclAccess, CItemData** ppclItem,
                                     CVJUnknown** ppclOpFullText, int eDirection, u64 nOptions, i64* pnSortie);
  // A search's value looked for again on the next bound of the access's
  // filter that holds a record, the language search put back to plain
  // first: true with its number in *pn, false when no bound is left.
  bool _xbSearchOnNextBound(CDataAccess* pclAccess, CItemData* pclCle, bool bAvant, u64 nOptions, i64* pn);

  // Every element of every ANSI item of the description padded with
  // spaces to its declared size and terminated at its last byte; the
  // record forgets the key values it had for those items.
  static void _SetSpace(const CTableDesc* pclDesc, CRecord* pclRecord);

  // A change of browse key: the key's browse state begun anew, the former
  // search value kept (with bGarde) to be put back by Remet once the new
  // state is placed.
  class CEtatCleNouveau {
   public:
    CEtatCleNouveau(CItemData* pclCle, bool bGarde);
    CLastItem* pclGetEtat() const { return m_pclEtat; }
    void Remet() const;

   private:
    std::vector<u8> m_tabValeur;
    bool m_bValeur = false;
    bool m_bExact = false;
    CLastItem* m_pclEtat = nullptr;
  };

  // The bytes of a memo (none for a null memo), and a value made binary
  // holding bytes.
  static std::vector<u8> _xtabGetMemoBytes(const CMemo* pclMemo);
  static void _SetBinaryValue(CAny* pclValeur, const std::vector<u8>& tab);

 private:
  void __xCheckInsertIntegrity(CDataAccess* pclAccess, CRecord* pclRecord, u16 nVersion, u32 nTime, u64 nOptions);
  void __xCheckModifyIntegrity(CDataAccess* pclAccess, CLinkedRecord* pclLinked, CRecord* pclAncien,
                               CRecord* pclNouveau, u64 nOptions);
  void __xCheckDeleteIntegrity(CDataAccess* pclAccess, CLinkedRecord* pclLinked, CRecord* pclRecord, u64 nOptions);
  // The record's stamp for a cross-out or a deletion (bits 41 and 42).
  static void __Stamp(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions);
  // Takes a record out of the keys (checking the links if asked), stamps it
  // and has fEcrit write it crossed out or deleted, then fApres(time,
  // version) run; a failure puts the keys, stamp and full-text entries back.
  template <typename FEcrit, typename FApres>
  void __xRetire(CDataAccess* pclAccess, CRecord* pclRecord, CLinkedRecord* pclLinked, u64 nOptions, bool bIntegrite,
                 FEcrit&& fEcrit, FApres&& fApres);
};

}  // namespace vj
