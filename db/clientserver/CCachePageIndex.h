// CCachePageIndex: the slots of a key's cache page sorted by the key value
// of each slot's record, so that a search inside the page is a binary
// search. Entries equal in key keep the order they were inserted in
// (before or after their equals, as asked). The page gives the key of a
// slot; keys compare in the order of the key item (collation, descending
// parts), bytes without an item. Used under the page's mutex.
#pragma once

#include <functional>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CItem;

class CCachePageIndex {
 public:
  // The key bytes of a slot's record (null: none).
  using FCleSlot = std::function<const u8*(u32)>;

  CCachePageIndex(CItem* pclItem, u32 nTailleCle, FCleSlot fCle)
      : m_pclItem(pclItem), m_nTailleCle(nTailleCle), m_fCle(std::move(fCle)) {}

  // At the place of its key, after (or before) the entries equal to it.
  void Insert(u32 nSlot, const u8* pCle, bool bApresEgaux);
  // The entry of that slot among those equal to its key; nothing when none.
  void Delete(u32 nSlot, const u8* pCle);
  // The slot of the first (bVersPremier) or last entry equal to the key
  // over nTaille bytes; without one false and the slot of the first entry
  // greater (bVersPremier) or the last smaller, 0xFFFFFFFF when none.
  bool bSearch(u32* pnSlot, const u8* pCle, u32 nTaille, bool bVersPremier) const;
  // The same giving the entry's index (-1: none).
  bool __bFind(int* pnIndice, const u8* pCle, u32 nTaille, bool bVersPremier, bool bVersDernier) const;
  int __Compare(const u8* pA, const u8* pB, u32 nTaille) const;
  // After slots from..to (wrapping) moved down (0 becomes page size - 1)
  // or up (page size - 1 becomes 0) by one, the entries follow.
  void DecIndiceAfterCompact(u32 nDe, u32 nA, u32 nTaillePage);
  void IncIndiceAfterCompact(u32 nDe, u32 nA, u32 nTaillePage);
  // Sorted again by the keys the slots' records have now (their records
  // were rewritten in place); entries of equal keys keep their order.
  void Resort();
  void Empty() { m_tab.clear(); }
  std::size_t nGetCount() const { return m_tab.size(); }
  u32 nGetSlot(std::size_t i) const { return m_tab[i]; }
  u32 nGetKeySize() const { return m_nTailleCle; }

 private:
  static bool __sbDans(u32 n, u32 nDe, u32 nA);
  int __nCompareEntree(std::size_t i, const u8* pCle, u32 nTaille) const;

  std::vector<u32> m_tab;
  CItem* m_pclItem;
  u32 m_nTailleCle;
  FCleSlot m_fCle;
};

}  // namespace vj
