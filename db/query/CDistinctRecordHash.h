// CDistinctRecordHash: the rows a DISTINCT fill of a view has kept so far,
// by a 32-bit hash of each row, so that a row equal to one already there
// is not added. Two rows are equal when every item of the view (composed
// keys aside) is: a null differs from every defined value; items that
// compare as bytes (no key, or a key without comparison options) compare
// their bytes; ANSI and Unicode string keys with comparison options
// compare as the table compares their keys (ANSI by their sortable key,
// Unicode by the item's collator); texts that compare equal hash equally.
// Memos compare by their contents (read from the view's file for a row
// held there): as bytes, unless a key's options ask for the locale's
// comparison (text memos) or the collator's (Unicode memos).
//
// The rows are held by their record number in the view's own memory
// table, where numbers stay stable during a fill; a view moved to a data
// file keeps its rows at their numbers, read back through a work access
// of the hash's own. One hash per fill, used under the view's section.
#pragma once

#include <unordered_map>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CItem;
class CItemData;
class CRecord;
class CSnapShot;
class CTableAccess;
class ILocale;

class CDistinctRecordHash {
 public:
  explicit CDistinctRecordHash(CSnapShot* pclVue) : m_pclVue(pclVue) {}

  // The record's hash into *pnHash; true (and the number of the equal row
  // into *pllNumero) when an equal row is held.
  bool bDuplicate(CRecord* pclRecord, u32* pnHash, i64* pllNumero);
  // Holds the record, added to the own table (its number is its own).
  void xAdd(const CRecord* pclRecord, u32 nHash);
  void ClearAll() { m_tabLignes.clear(); }
  // The view moved to a data file, its rows at their numbers: the rows
  // held are read back from the file through a work access of its own.
  void ConvertRecordToRecNum();
  size_t nGetCount() const { return m_tabLignes.size(); }

  u32 __dwHash(CRecord* pclRecord);
  // The bytes' hash: 0 for none; a memo over 200 bytes sums sampled
  // 32-bit words, anything else every word then each remaining byte.
  static u32 __dwHash(const u8* pby, u32 nLongueur, const CItem* pclItem);
  // Whether the item's values compare as bytes.
  static bool _bCanUseBinaryComp(const CItem* pclItem);
  bool __bEqual(CRecord* pclA, CRecord* pclB);
  bool __bMemosEqual(CItemData* pclItemData, u32 nIndice, CRecord* pclA, CRecord* pclB);
  // The item's collator, with the item's accent and punctuation options
  // made once for the fill (a copy of the item's), else the item's own.
  ILocale* __piGetCollator(CItemData* pclItemData, u32 nIndice);
  ~CDistinctRecordHash();
  CDistinctRecordHash(const CDistinctRecordHash&) = delete;
  CDistinctRecordHash& operator=(const CDistinctRecordHash&) = delete;

 private:
  CSnapShot* m_pclVue;
  std::unordered_multimap<u32, i64> m_tabLignes;  // hash -> record number
  std::vector<ILocale*> m_tabCollators;          // by item index, one reference each
  CTableAccess* m_pclTravail = nullptr;          // on the view's data file, owned
};

}  // namespace vj
