// CIndexMemory: the sorted index of one item of a memory table: the record
// numbers of the table ordered on the item's value, ascending (1010) or
// descending (1011; any other order sorts ascending). Records with equal
// values keep their order of insertion: a new one goes after its equals.
// The index answers searches by binary search, browses from a saved
// position (CLastItemKeyMemory: an index position and whether it still
// designates its entry), keeps itself sorted as records come and go, and
// reverses itself when the order changes.
//
// A memory table may be filled by another thread while it is read: a
// search or browse that runs off what is filled so far waits for more
// records (leaving the access's and the table's critical sections for each
// sleep: 1 ms for the first 101 waits, then 4 ms more per wait up to 501
// ms) instead of reporting the end; the fill thread itself never waits.
// REQUIRES: the caller holds the memory table's critical section and the
// access's.
#pragma once

#include <vector>

#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CItem;
class CItemData;
class CLastItemKeyMemory;
class CRecord;
class CTableMemory;

class CIndexMemory : public CTTableau<long long> {
 public:
  static constexpr int kORDRE_ASCENDANT = 1010;
  static constexpr int kORDRE_DESCENDANT = 1011;
  // The order of the components' own comparators.
  static constexpr int kORDRE_COMPOSANTE = 1012;
  static constexpr int kPAS_TABLE = 64;
  // Search flags: an equal entry counts as smaller (bit 0: past all the
  // equal entries) or as greater (bit 1: before them).
  static constexpr u32 kRECHERCHE_APRES_EGAUX = 0x1;
  static constexpr u32 kRECHERCHE_AVANT_EGAUX = 0x2;

  // How one operation compares records on the item (made on the stack).
  struct __CInfoCompare {
    int (*pfnRecord)(const __CInfoCompare&, CRecord*, CRecord*) = nullptr;
    int (*pfnCle)(const __CInfoCompare&, CRecord*, const u8*, u32) = nullptr;
    CDataAccess* pclAccess = nullptr;
    const CItem* pclItem = nullptr;
    CItemData* pclItemData = nullptr;
    u32 nTailleCle = 0;
    int nCharset = 0;
    int nSigne = 1;
    // Values are compared as keys (a given value must be a key).
    bool bCle = false;
    // A memo item compared on its content.
    int nIndiceMemo = -1;
    // A composed key with a memo component that is not indexed: one
    // comparator per component, with its sign (-1 when the component's own
    // descending bit differs from the one the composed key gives it).
    std::vector<__CInfoCompare> tabComposantes;
    std::vector<int> tabSignes;

    void Init(CDataAccess* pclAccess, const CItem* pclItem, int eOrdre);
  };

  explicit CIndexMemory(CTableMemory* pclTable = nullptr, CItem* pclItem = nullptr, int eOrdre = kORDRE_ASCENDANT);
  // Forgets the item's kept keys in the table's records.
  ~CIndexMemory() override;

  CItem* pclGetItem() const { return m_pclItem; }
  int eGetOrder() const { return m_eOrdre; }
  i64 llGetCount() const { return nGetNbElement(); }
  i64 llGetAt(i64 o) const { return GetAt(static_cast<int>(o)); }
  void SetGrowthStep(int n) { m_nPas = n; }

  // g x ceil(n / g) x 8 + 64 bytes.
  static i64 nSizeOf(i64 nEntrees, i64 nPas);
  // A new order reverses the entries.
  void SetOrder(int eOrdre);
  // The position of a record number (-1: none).
  i64 nRechercheRecNum(i64 llNumEnr) const;

  // Binary search for a record's value (pclValeur) or a key (pbyCle, nCle);
  // true on an equal entry (the first with bAvant and not bDernier, else
  // the last). Not found: *po the first entry after the value (bAvant) or
  // the last before it, -1 when none. bAttendre: wait for a running fill.
  bool __xbFind(const __CInfoCompare& cmp, i64* po, bool bAvant, bool bDernier, u32 nRecherche, CRecord* pclValeur,
                const u8* pbyCle, u32 nCle, bool bAttendre = true);
  // A search of a value: the record number found (-1: none) in *pllNumEnr,
  // the browse state (may be null) placed on it. bEntiere: the length is the
  // item's key size; bConvertir: the value is turned into a key first (text
  // form nForme); nVoisin 1: the entry after the one found. True when found.
  bool xbSearch(CDataAccess* pclAccess, i64* pllNumEnr, const CItem* pclItem, CLastItemKeyMemory* pclEtat,
                const void* pValeur, u32 nTaille, bool bEntiere, bool bConvertir, int nVoisin, i64* po, bool bAvant,
                u32 nForme, u32 nRecherche);
  // A browse step (0 first, 1 last, 2 next, 3 previous, 4 current) of
  // nPas entries; the record number reached, or -1.
  i64 xllParse(CDataAccess* pclAccess, CLastItemKeyMemory* pclEtat, int eDirection, i64 nPas, bool bDistinct);

  // The position where the record's number went.
  i64 xoInsert(CDataAccess* pclAccess, CRecord* pclRecord);
  void xInsertRecord(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions);
  // The position of the entry removed (the count when none was).
  i64 xoDelete(CDataAccess* pclAccess, CRecord* pclRecord);
  void xDeleteRecord(CDataAccess* pclAccess, CRecord* pclRecord);
  // Every active record of the table, then one sort; with
  // bOrdreEnregistrements equal values keep their records' order, as one
  // insertion after another in record order would place them.
  void xInsertTabRecord(CDataAccess* pclAccess, bool bOrdreEnregistrements = false);

  // The position of the record's entry (found by its value), else the
  // first entry of its value, else the first after it; -1 when none.
  i64 xoFindRecord(CDataAccess* pclAccess, CRecord* pclRecord);
  // The two records hold the same value of the item.
  bool xbSameValue(CDataAccess* pclAccess, CRecord* pclA, CRecord* pclB) const;
  // Another entry than the record's own holds the record's value.
  bool xbHasOtherEqual(CDataAccess* pclAccess, CRecord* pclRecord);

  // Relative positions in thousandths.
  int xnGetPosition(const CLastItemKeyMemory* pclEtat, int ePrecision) const;
  i64 xSetPosition(i64* pllNumEnr, CLastItemKeyMemory* pclEtat, int nPourMille, int ePrecision);

  // A saved position after an entry came at, or left, position o.
  virtual void xUpdateSavedPositionAfterInsertion(CLastItemKeyMemory* pclEtat, i64 o, int nOptions);
  virtual void xUpdateSavedPositionAfterDeletion(CLastItemKeyMemory* pclEtat, i64 o);

 private:
  // The comparison of the entry at o with the value.
  int __xnCompare(const __CInfoCompare& cmp, i64 o, CRecord* pclValeur, const u8* pbyCle, u32 nCle) const;
  // A fill that does not append in step with its readers (not over, and
  // not running without a record counter) is waited for whole first.
  static bool __bFullWait(const CDataAccess* pclAccess);
  // The record's key bytes (the key size) when the comparison is on key
  // bytes and the record gives them; false otherwise.
  bool __bRecordKey(const __CInfoCompare& cmp, CRecord* pclRecord, std::vector<u8>* ptab) const;
  // __xbFind of a record's value without waiting, on its key made once
  // when __bRecordKey gives it.
  bool __xbFindRecord(const __CInfoCompare& cmp, i64* po, bool bAvant, bool bDernier, CRecord* pclRecord);
  // The entries sorted on key bytes made once per record (not computed
  // again per comparison) when the comparison is on key bytes and the
  // room for them is granted; false, nothing done, otherwise.
  bool __bSortOnKeysMadeOnce(const __CInfoCompare& cmp, i64 nRecords, bool bStable);
  // The browse state of the item in the access (null: none).
  CLastItemKeyMemory* __pclEtatAcces(CDataAccess* pclAccess) const;

  CTableMemory* m_pclTable;  // not owned
  CItem* m_pclItem;          // not owned
  int m_eOrdre;
  // Read from the item when the index is made: its end forgets the
  // records' kept keys without reading the item, which may be gone by then
  // (a view's sort item freed before its memory table).
  bool m_bCleComposee;
  int m_nIndiceCle;
};

}  // namespace vj
