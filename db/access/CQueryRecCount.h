// CQueryRecCount: the record numbers a filtered browse of a data access has
// returned, in browse order, each with the number of the filter range that
// returned it, so that a browse meeting a record again through another
// range, or going back over a restored position, can tell it was returned.
// It also keeps the place of the entry at which a saved position was
// restored (0: none) and the direction of the browse's first step (-1 until
// set: 0 first, 1 last, 2 next, 3 previous).
//
// Entries are hashed by record number (high half xor low half, modulo the
// bucket count) through an intrusive pool of slots: a lookup walks one
// bucket's chain. A new count has 7 slots and 17 buckets; the pool grows to
// half of the next size of the shared prime table (CHashSizes), and the
// buckets to that size. An entry added against the first direction (or
// before one is set) goes to the front: a slot names its entry by a number
// that a front insertion does not change (its place plus the number of the
// front entry), so that no other slot is touched and a browse that goes
// back over many records costs no more than one that goes on.
//
// Shared by the accesses of one context (reference counted); no locking of
// its own. Registered with the engine manager under an id (kind 4) once
// one is asked for.
#pragma once

#include <deque>
#include <vector>

#include "db/manager/CObjectWithId.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

class CQueryRecCount : public CVJUnknown, public CObjectWithId {
 public:
  // The slots a new count starts with.
  static constexpr u32 kSLOTS_INITIAUX = 7;

  // One record returned, and the range that returned it.
  struct stEntree {
    i64 nEnr = -1;
    i32 nPlage = 0;
    u32 nIndice = 0;  // its 1-based place in browse order, as a search answers it
  };

  CQueryRecCount();
  ~CQueryRecCount() override = default;
  CQueryRecCount(const CQueryRecCount&) = delete;
  CQueryRecCount& operator=(const CQueryRecCount&) = delete;

  // Appends (the browse goes on in its first direction, or nothing is
  // kept yet) or inserts at the front (against the first direction, or
  // none set), a non-zero restore index then designating the same entry.
  void xAddEntry(i64 nEnr, i32 nPlage, int eDirection);
  // Appends a number not kept yet, whatever the directions (the data
  // access's filtered browse keeps its numbers in the order it meets them).
  void Add(i64 nEnr, i32 nPlage = 0) {
    if (!__bGetElement(nEnr, nullptr)) __xAppend(nEnr, nPlage);
  }
  // The entry of the number (its 1-based place filled in); false when
  // absent.
  bool bSearchEntry(i64 nEnr, stEntree* pst) const;
  bool bSearch(i64 nEnr, stEntree* pst) const { return bSearchEntry(nEnr, pst); }
  // The entry's index in browse order; 0 also when absent.
  u32 nGetIndice(i64 nEnr) const {
    u32 n = 0;
    return __bGetElement(nEnr, &n) ? n : 0;
  }
  bool __bGetElement(i64 nEnr, u32* pnIndice) const;
  u32 nGetNbEntries() const { return static_cast<u32>(m_tabEntrees.size()); }
  // The entry at an index (REQUIRES: below the count).
  const stEntree& stGetEntry(u32 i) const { return m_tabEntrees[i]; }

  u32 nGetRestorePositionIndice() const { return m_nRestaure; }
  void SetRestorePositionIndice(u32 n) { m_nRestaure = n; }
  int eGetFirstParseDirection() const { return m_eDirection; }
  void SetFirstParseDirection(int e) { m_eDirection = e; }

  // The hash index, as it stands.
  u32 nGetSlotCount() const { return m_nSlots; }
  u32 nGetBucketCount() const { return m_nBuckets; }
  u32 nGetFreeSlotCount() const;

  // The registry id (registered on first use) and the count of an id
  // (72357 for an unknown one or one of another kind).
  u32 dwGetIdFromObject();
  static CQueryRecCount* xpclGetObjectFromIdCQueryRecCount(u32 nId);

  // A new count (no reference) with the same restore index, first
  // direction and entries, rehashed one by one.
  CQueryRecCount* xpclGetCopy() const;
  // The copy for another context: a new count entered in the copies
  // (unless the source is there already) and filled from this one; on
  // error none is left behind.
  virtual CQueryRecCount* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                           ICopyContextInfo* piInfo, u32 nOptions) const;
  virtual void vxCopyContext(CContext* pclContexte, const CQueryRecCount* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);

 private:
  struct stSlot {
    u32 nEntree = 0;  // the entry's place plus m_nBase (modulo 2^32)
    i32 nPrecedent = -1;  // 1-based; 0 the bucket's head; -1 a free slot
    u32 nSuivant = 0;     // 1-based; 0 ends the chain
  };

  // With bReset, forgets the hashed count and the prime index first; then
  // a pool of nSlots free slots chained in order and empty buckets, their
  // count the prime at the index moved on while the next is below twice
  // the slots.
  void __xInit(u32 nSlots, bool bReset);
  void __xAppend(i64 nEnr, i32 nPlage);
  // Hashes the entry of number n (its place plus m_nBase), growing the
  // pool when no slot is free.
  void __xAddElement(u32 n);
  void __xGrow();
  // Every used slot pushed again at the head of its entry's bucket.
  void __RehashElement();
  // The entry put in front, a non-zero restored place following it.
  void __xPrepend(i64 nEnr, i32 nPlage);
  u32 __nBucket(i64 nEnr) const {
    const u64 n = static_cast<u64>(nEnr);
    return (static_cast<u32>(n >> 32) ^ static_cast<u32>(n)) % m_nBuckets;
  }
  void __Push(u32 nSlot);

  u32 m_nRestaure = 0;
  i32 m_eDirection = -1;
  std::deque<stEntree> m_tabEntrees;
  u32 m_nBase = 0;  // the number of the front entry
  std::vector<stSlot> m_tabSlots;
  u32 m_nSlots = 0;
  u32 m_nLibre = 0;  // 1-based; 0: none free
  std::vector<u32> m_tabBuckets;
  u32 m_nBuckets = 0;
  u32 m_nHaches = 0;
  u32 m_nPremier = 0;  // index in the shared prime table
};

}  // namespace vj
