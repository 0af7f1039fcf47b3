/*
 * Keeps an ordered list of record numbers, each with its nPlage, and finds the position of one
 * through a chained hash index instead of a walk. The list grows at either end, so the index
 * refers to entries by a number that stays fixed: position is that number minus m_nBase. Index
 * slots are named from 1, with 0 ending a chain, and unused slots form a free list through
 * nSuivant. An entry must be in the list before it is hashed, because hashing reads its record
 * number back from there. Copies rebuild the index by appending the entries in order.
 */
#include "db/access/CQueryRecCount.h"

#include <algorithm>
#include <new>

#include "util/containers/CHashTableBounce.h"
#include "util/containers/HashPrimes.h"

namespace vj {

CQueryRecCount::CQueryRecCount() { __xInit(kSLOTS_INITIAUX, false); }

// ---- The hash index.

void CQueryRecCount::__xInit(u32 nSlots, bool bReset) {
  if (bReset) {
    m_nHaches = 0;
    m_nPremier = 0;
    m_tabSlots.clear();
    m_tabBuckets.clear();
  }
  // Stops at the size just before the first one offering two buckets per slot: for 10 slots, when
  // the next size has 20 or more. m_nPremier only climbs here, so a smaller table needs bReset.
  while (m_nPremier < static_cast<u32>(CHashSizes::kIndexMax) &&
         CHashSizes::nBuckets(static_cast<int>(m_nPremier) + 1) < 2 * nSlots)
    ++m_nPremier;
  std::vector<stSlot> tabSlots(nSlots);
  // Chains all slots into the free list; three slots get the links 2, 3 and 0.
  for (u32 i = 0; i < nSlots; ++i) tabSlots[i].nSuivant = i + 1 < nSlots ? i + 2 : 0;
  const u32 nBuckets = CHashSizes::nBuckets(static_cast<int>(m_nPremier));
  std::vector<u32> tabBuckets(nBuckets, 0);
  m_tabSlots.swap(tabSlots);
  m_tabBuckets.swap(tabBuckets);
  m_nSlots = nSlots;
  m_nBuckets = nBuckets;
  m_nLibre = nSlots != 0 ? 1 : 0;
}

u32 CQueryRecCount::nGetFreeSlotCount() const {
  u32 n = 0;
  // The bound on n ends the walk even if the chain loops.
  for (u32 i = m_nLibre; i != 0 && n <= m_nSlots; i = m_tabSlots[i - 1].nSuivant) ++n;
  return n;
}

void CQueryRecCount::__Push(u32 nSlot) {
  stSlot& st = m_tabSlots[nSlot - 1];
  // The slot's nEntree must be set by now. The newest slot goes to the head of its chain, so a
  // record number added twice is found at its later entry.
  const u32 b = __nBucket(m_tabEntrees[st.nEntree - m_nBase].nEnr);
  st.nPrecedent = 0;
  st.nSuivant = m_tabBuckets[b];
  if (st.nSuivant != 0) m_tabSlots[st.nSuivant - 1].nPrecedent = static_cast<i32>(nSlot);
  m_tabBuckets[b] = nSlot;
}

void CQueryRecCount::__xAddElement(u32 n) {
  // Growing is the step that can throw, and it comes before any slot is taken, so the callers only
  // have to remove their entry.
  if (m_nLibre == 0) __xGrow();
  const u32 nSlot = m_nLibre;
  m_nLibre = m_tabSlots[nSlot - 1].nSuivant;
  m_tabSlots[nSlot - 1].nEntree = n;
  __Push(nSlot);
  ++m_nHaches;
}

void CQueryRecCount::__xGrow() {
  if (m_nPremier >= static_cast<u32>(CHashSizes::kIndexMax)) throw std::bad_alloc();
  const u32 nPremier = m_nPremier + 1;
  const u32 nSlots = CHashSizes::nSlots(static_cast<int>(nPremier));
  const u32 nBuckets = CHashSizes::nBuckets(static_cast<int>(nPremier));
  // Both made before anything changes: a refusal leaves the index whole.
  m_tabSlots.reserve(nSlots);
  std::vector<u32> tabBuckets(nBuckets, 0);
  const u32 nAvant = m_nSlots;
  // Cannot allocate, thanks to the reserve above.
  m_tabSlots.resize(nSlots);
  for (u32 i = nAvant; i < nSlots; ++i) {
    m_tabSlots[i].nPrecedent = -1;
    m_tabSlots[i].nSuivant = i + 1 < nSlots ? i + 2 : 0;
  }
  m_nPremier = nPremier;
  m_nSlots = nSlots;
  // Growth happens when the free list is empty, so slots 1 to m_nHaches are all in use. With 8
  // used, the first free slot is 9.
  m_nLibre = m_nHaches + 1 <= nSlots ? m_nHaches + 1 : 0;
  m_tabBuckets.swap(tabBuckets);
  m_nBuckets = nBuckets;
  __RehashElement();
}

void CQueryRecCount::__RehashElement() {
  std::fill(m_tabBuckets.begin(), m_tabBuckets.end(), 0u);
  for (u32 i = 0; i < m_nSlots; ++i) {
    // A nPrecedent of -1 marks a free slot, while 0 marks a used one at the head of its chain.
    // Used slots keep their entry number; only their links are rebuilt.
    if (m_tabSlots[i].nPrecedent != -1) __Push(i + 1);
  }
}

bool CQueryRecCount::__bGetElement(i64 nEnr, u32* pnIndice) const {
  if (m_nHaches == 0 || m_nBuckets == 0) return false;
  for (u32 nSlot = m_tabBuckets[__nBucket(nEnr)]; nSlot != 0; nSlot = m_tabSlots[nSlot - 1].nSuivant) {
    const u32 i = m_tabSlots[nSlot - 1].nEntree - m_nBase;
    if (m_tabEntrees[i].nEnr != nEnr) continue;
    if (pnIndice != nullptr) *pnIndice = i;
    return true;
  }
  return false;
}

// ---- Entries.

void CQueryRecCount::__xAppend(i64 nEnr, i32 nPlage) {
  m_tabEntrees.push_back({nEnr, nPlage, 0});
  try {
    __xAddElement(m_nBase + static_cast<u32>(m_tabEntrees.size() - 1));
  } catch (...) {
    m_tabEntrees.pop_back();
    throw;
  }
}

void CQueryRecCount::__xPrepend(i64 nEnr, i32 nPlage) {
  // Every other entry moves one place back and keeps its number: only the
  // new one is hashed. A refusal leaves the count as it was.
  m_tabEntrees.push_front({nEnr, nPlage, 0});
  // Lowered before hashing, since __Push and a possible rehash work out positions from it. With
  // base 10, entries 10 and 11 sit at 0 and 1; at base 9 the new entry is at 0 and they are at 1
  // and 2.
  --m_nBase;
  try {
    __xAddElement(m_nBase);
  } catch (...) {
    m_tabEntrees.pop_front();
    ++m_nBase;
    throw;
  }
  // A position kept in m_nRestaure follows its entry, 3 becoming 4; 0 stays 0.
  if (m_nRestaure != 0) ++m_nRestaure;
}

void CQueryRecCount::xAddEntry(i64 nEnr, i32 nPlage, int eDirection) {
  // Only the pairs 0 with 2 and 1 with 3 append. With m_eDirection 0, adding 5 and 8 under 2 and
  // then 4 under 3 gives 4, 5, 8.
  const bool bSuite = (m_eDirection == 0 && eDirection == 2) || (m_eDirection == 1 && eDirection == 3);
  if (m_tabEntrees.empty() || bSuite) {
    __xAppend(nEnr, nPlage);
    return;
  }
  __xPrepend(nEnr, nPlage);
}

bool CQueryRecCount::bSearchEntry(i64 nEnr, stEntree* pst) const {
  u32 i = 0;
  if (!__bGetElement(nEnr, &i)) return false;
  if (pst != nullptr) {
    *pst = m_tabEntrees[i];
    // Worked out in the caller's copy only, because each prepend shifts the positions; the front
    // entry gives 1.
    pst->nIndice = i + 1;
  }
  return true;
}

// ---- Ids and copies.

u32 CQueryRecCount::dwGetIdFromObject() {
  if (m_nId == 0) m_nId = dwGetIdOfObject(this, eQUERY_REC_COUNT);
  return m_nId;
}

CQueryRecCount* CQueryRecCount::xpclGetObjectFromIdCQueryRecCount(u32 nId) {
  return static_cast<CQueryRecCount*>(xpGetObjectFromIdOfKind(nId, eQUERY_REC_COUNT));
}

CQueryRecCount* CQueryRecCount::xpclGetCopy() const {
  auto* pcl = new CQueryRecCount();
  try {
    pcl->m_nRestaure = m_nRestaure;
    pcl->m_eDirection = m_eDirection;
    // Appending keeps every position, so the m_nRestaure copied above still fits. The id is not
    // copied.
    for (const stEntree& st : m_tabEntrees) pcl->__xAppend(st.nEnr, st.nPlage);
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

// Expects an empty target: entries are appended after those present, while m_nRestaure is taken
// over unchanged.
void CQueryRecCount::vxCopyContext(CContext* /*pclContexte*/, const CQueryRecCount* pclSource,
                                   CHashTableBounce* pclCopies, ICopyContextInfo* /*piInfo*/, u32 /*nOptions*/) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CQueryRecCount*>(pclSource), this);
  m_nRestaure = pclSource->m_nRestaure;
  m_eDirection = pclSource->m_eDirection;
  for (const stEntree& st : pclSource->m_tabEntrees) __xAppend(st.nEnr, st.nPlage);
}

CQueryRecCount* CQueryRecCount::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, u32 nOptions) const {
  auto* pcl = new CQueryRecCount();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    if (pclCopies != nullptr) {
      void* p = nullptr;
      // Removes the pairing only if it names this failed copy, so that pclCopies does not keep a
      // pointer to the object deleted below; a pairing with another copy stays.
      if (pclCopies->bGetElement(this, &p, nullptr) && p == pcl) (void)pclCopies->bDeleteElement(this, nullptr, nullptr);
    }
    delete pcl;
    throw;
  }
  return pcl;
}

}  // namespace vj
