// The size steps shared by both slot-array hash tables (the typed
// CTemplateHashTable and the untyped CHashTableBounce).
//
// A table at size index i has prime[i] buckets and prime[i] / 2 slots, so it
// never holds more entries than half its bucket count. A removal that leaves
// fewer than prime[i - 1] / 4 entries reduces a table at index i > 0 to the
// smallest step whose slot count still exceeds the count. Index 28 (2^31 - 3
// slots) is the largest: no growth beyond it.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"
#include "util/platform/XMalloc.h"

namespace vj {

class CHashSizes {
 public:
  static constexpr int kNbTailles = 29;
  static constexpr int kIndexMax = kNbTailles - 1;

  // By size index.
  static const u32 g__ToutPretToutChaud[kNbTailles];

  static u32 nBuckets(int index) { return g__ToutPretToutChaud[index]; }
  static u32 nSlots(int index) { return g__ToutPretToutChaud[index] / 2; }
  // True when a table at this index holding nCount entries is to shrink.
  static bool bDoitReduire(int index, u32 nCount) {
    return index > 0 && nCount < g__ToutPretToutChaud[index - 1] / 4;
  }
  // The index a reduction of a table at `index` holding nCount entries goes
  // to: one step down, then further while the next smaller step still has
  // more slots than nCount.
  static int nIndexReduit(int index, u32 nCount) {
    --index;
    while (index > 0 && nCount < g__ToutPretToutChaud[index - 1] / 2) --index;
    return index;
  }
  // The first index from `index` whose slot count reaches nCount; -1 when no
  // size holds that many entries.
  static int nIndexPour(int index, u32 nCount) {
    if (index < 0) index = 0;
    while (index <= kIndexMax && nSlots(index) < nCount) ++index;
    return index <= kIndexMax ? index : -1;
  }
  // The remainder of h by a bucket count d without a division: r = h % d
  // for every 32-bit h and every d > 1, through nInverse(d), computed once
  // per bucket count.
  static u64 nInverse(u32 d) { return ~u64{0} / d + 1; }
  static u32 nModulo(u32 h, u32 d, u64 nInverseD) {
    const u64 nFraction = nInverseD * h;
    return static_cast<u32>((static_cast<unsigned __int128>(nFraction) * d) >> 64);
  }
  // A cleared bucket array (XMALLOC_pNewZero_: freed by XMALLOC_Del_) for
  // size index `index`, or null.
  static u32* pNouveauxBuckets(int index) {
    return static_cast<u32*>(XMALLOC_pNewZero_(static_cast<unsigned long>(nBuckets(index)) * sizeof(u32)));
  }
};

}  // namespace vj
