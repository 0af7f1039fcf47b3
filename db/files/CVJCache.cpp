/*
 * Keeps file blocks in memory under a byte limit and finds them again by file object and offset. A
 * request probes the index first; on a miss a block is made, or an old one refilled, then read
 * from the file and admitted. A cached block is in the hash table, the index and the age list,
 * carries one reference of the cache and counts in m_nUtilise, so admission and removal must
 * change all of these together. Eviction skips a block while anyone else holds a reference. The
 * private helpers take no lock and rely on their caller for it.
 */
#include "db/files/CVJCache.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <memory>

#include "util/platform/CXMath.h"

namespace vj {

CVJCache* CVJCacheAccess::mg_pclCache = nullptr;

namespace {

// The pointer must be that of the CVJBlockKey part. Callers therefore cast a CVJBlock* to
// CVJBlockKey* before it becomes void*, since the base part need not lie at the block's own
// address.
const CVJBlockKey* CacheCle(void const* p) { return static_cast<const CVJBlockKey*>(p); }

// Low half XOR high half: 0x0000000100000002 gives 2 ^ 1 = 3.
unsigned int CacheReplie(u64 h) { return static_cast<unsigned int>(h) ^ static_cast<unsigned int>(h >> 32); }

// The identity is the address of the file object, not its path: two objects open on one file have
// separate entries.
u64 CacheIdentite(const CVJBlockKey* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p->pclGetFile())); }

unsigned int CacheHashFic(void const* pKey) {
  const CVJBlockKey* p = CacheCle(pKey);
  return CacheReplie(static_cast<u64>(p->oGetOffset()) * 24u + CacheIdentite(p));
}

}  // namespace

CHashTableCacheQB::CHashTableCacheQB(unsigned int nCount) : CHashTableBounce(nCount) {
  SetCmp(&nCompare);
  SetHashVal(&dwHash);
}
unsigned int CHashTableCacheQB::dwHash(void const* pKey) { return CacheHashFic(pKey); }
// Answers equality alone, 0 for equal and 1 for anything else, so it cannot serve to order keys.
// The three table classes share it.
int CHashTableCacheQB::nCompare(void const* p1, void const* p2) {
  const CVJBlockKey* a = CacheCle(p1);
  const CVJBlockKey* b = CacheCle(p2);
  return a->pclGetFile() == b->pclGetFile() && a->oGetOffset() == b->oGetOffset() ? 0 : 1;
}

CHashTableCacheQBFic::CHashTableCacheQBFic(unsigned int nCount) : CHashTableBounce(nCount) {
  SetCmp(&CHashTableCacheQB::nCompare);
  SetHashVal(&dwHash);
}
unsigned int CHashTableCacheQBFic::dwHash(void const* pKey) { return CacheHashFic(pKey); }

CHashTableCacheQBNdx::CHashTableCacheQBNdx(unsigned int nCount) : CHashTableBounce(nCount) {
  SetCmp(&CHashTableCacheQB::nCompare);
  SetHashVal(&dwHash);
}
unsigned int CHashTableCacheQBNdx::dwHash(void const* pKey) {
  const CVJBlockKey* p = CacheCle(pKey);
  // Offsets within the same 2048 bytes hash alike (4096 and 6143 both give 2); nCompare then tells
  // them apart.
  return CacheReplie((static_cast<u64>(p->oGetOffset()) >> 11) + CacheIdentite(p) * 8u);
}

// ---- Zone.

CVJCacheZone::CVJCacheZone(u64 nLimit, u64 nLargestBlockSize, u64 nAverageBlockSize, u32 eHashKind)
    : m_nTailleMax(nLargestBlockSize),
      m_nTailleMoyenne(nAverageBlockSize == 0 ? 1 : nAverageBlockSize),
      m_eHash(eHashKind),
      m_nLimite(nLimit) {
  __InitCacheZone();
}

CVJCacheZone::~CVJCacheZone() { FreeCacheZone(true); }

u64 CVJCacheZone::s_nHacheIndex(const CXFile* pclFile, i64 oOffset) {
  // The callers keep only the low bits of the result, and a multiplication carries bits upward
  // only. Without the last XOR, two blocks of one file lying 4096 bytes apart would agree on their
  // 12 low bits and crowd the same cases.
  u64 h = static_cast<u64>(oOffset) ^ (static_cast<u64>(reinterpret_cast<uintptr_t>(pclFile)) << 7);
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

CVJBlock* CVJCacheZone::__pclIndex(const CXFile* pclFile, i64 oOffset) const {
  if (m_tabIndex.empty()) return nullptr;
  const u64 nMasque = m_tabIndex.size() - 1;
  // The walk ends at the first free case, which exists because the array is at most half full. The
  // mask works as a modulo because the size is a power of two.
  for (u64 i = s_nHacheIndex(pclFile, oOffset) & nMasque;; i = (i + 1) & nMasque) {
    const STCaseIndex& st = m_tabIndex[i];
    if (st.pclBloc == nullptr) return nullptr;
    if (st.pclFichier == pclFile && st.oOffset == oOffset) return st.pclBloc;
  }
}

void CVJCacheZone::__xReserveIndex() {
  // With 64 cases the 32nd block still fits (2 * 32 <= 64); the 33rd needs 66 and doubles the
  // array to 128. An empty array starts at 64.
  if (2 * (static_cast<u64>(m_nIndexes) + 1) <= m_tabIndex.size()) return;
  // Allocated before anything changes, so a failed allocation leaves the index as it was.
  std::vector<STCaseIndex> tabAncien(std::max<size_t>(64, 2 * m_tabIndex.size()), STCaseIndex{nullptr, 0, nullptr});
  tabAncien.swap(m_tabIndex);
  // __AjouteIndex counts each block again as it goes back in.
  m_nIndexes = 0;
  for (const STCaseIndex& st : tabAncien)
    if (st.pclBloc != nullptr) __AjouteIndex(st.pclBloc);
}

void CVJCacheZone::__AjouteIndex(CVJBlock* pcl) {
  const u64 nMasque = m_tabIndex.size() - 1;
  u64 i = s_nHacheIndex(pcl->pclGetFile(), pcl->oGetOffset()) & nMasque;
  while (m_tabIndex[i].pclBloc != nullptr) i = (i + 1) & nMasque;
  m_tabIndex[i] = STCaseIndex{pcl->pclGetFile(), pcl->oGetOffset(), pcl};
  ++m_nIndexes;
}

void CVJCacheZone::__RetireIndex(const CVJBlock* pcl) {
  if (m_tabIndex.empty()) return;
  const u64 nMasque = m_tabIndex.size() - 1;
  u64 i = s_nHacheIndex(pcl->pclGetFile(), pcl->oGetOffset()) & nMasque;
  for (;; i = (i + 1) & nMasque) {
    // A free case ends the run: the block is not indexed and nothing changes.
    if (m_tabIndex[i].pclBloc == nullptr) return;
    if (m_tabIndex[i].pclBloc == pcl) break;
  }
  // The cases after it in its run move back where their probe would find
  // them, so that no run is cut.
  for (u64 j = (i + 1) & nMasque; m_tabIndex[j].pclBloc != nullptr; j = (j + 1) & nMasque) {
    const u64 k = s_nHacheIndex(m_tabIndex[j].pclFichier, m_tabIndex[j].oOffset) & nMasque;
    // True when the entry's first case k lies after the hole i and up to j, going round the end of
    // the array: its probe does not cross the hole, so it may stay. With i = 5 and j = 7, k = 6
    // stays while k = 5 moves into the hole. With i = 62 and j = 1, k = 63 stays and k = 60 moves.
    const bool bReste = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (bReste) continue;
    m_tabIndex[i] = m_tabIndex[j];
    // The case just emptied is the new hole, and the scan goes on from there.
    i = j;
  }
  m_tabIndex[i].pclBloc = nullptr;
  --m_nIndexes;
}

void CVJCacheZone::FreeCacheZone(bool bDeleteTable) {
  std::fill(m_tabIndex.begin(), m_tabIndex.end(), STCaseIndex{nullptr, 0, nullptr});
  m_nIndexes = 0;
  CVJBlock* pcl = m_pclPlusAncien;
  while (pcl != nullptr) {
    // Read before dwRelease, which may destroy the block when the cache held the last reference.
    CVJBlock* pclSuivant = pcl->m_pclPlusRecent;
    pcl->m_pclPlusRecent = nullptr;
    pcl->m_pclPlusAncien = nullptr;
    pcl->SetEnCache(false);
    pcl->dwRelease();
    pcl = pclSuivant;
  }
  m_pclPlusAncien = m_pclPlusRecent = nullptr;
  m_nUtilise = 0;
  if (bDeleteTable) {
    delete m_pclTable;
    m_pclTable = nullptr;
    m_nBuckets = 0;
  } else if (m_pclTable != nullptr) {
    m_pclTable->DeleteAll(0);
  }
}

void CVJCacheZone::__InitCacheZone() {
  FreeCacheZone(true);
  if (m_nLimite == 0) return;
  // A limit of 3145700 and an average of 4000 give 786, then 262, raised to the prime 263.
  u64 n = m_nLimite / m_nTailleMoyenne / 3;
  if (n < 2) n = 2;
  while (!CXMath::bEstPremier(static_cast<unsigned long>(n))) ++n;
  const auto nCount = static_cast<unsigned int>(n);
  switch (m_eHash) {
    case HASH_NDX:
      m_pclTable = new CHashTableCacheQBNdx(nCount);
      break;
    case HASH_FIC:
      m_pclTable = new CHashTableCacheQBFic(nCount);
      break;
    case HASH_GENERIQUE:
      m_pclTable = new CHashTableCacheQB(nCount);
      break;
    default:
      // An unknown kind leaves the zone without a table, and it then behaves like a zone of limit
      // 0.
      return;
  }
  m_nBuckets = nCount;
}

// The same two names serve twice: in the zone they are the ends of the list, in a block its newer
// and older neighbours.
void CVJCacheZone::__AjouteBlocAnciennete(CVJBlock* pcl) {
  pcl->m_pclPlusAncien = m_pclPlusRecent;
  pcl->m_pclPlusRecent = nullptr;
  if (m_pclPlusRecent != nullptr) m_pclPlusRecent->m_pclPlusRecent = pcl;
  m_pclPlusRecent = pcl;
  if (m_pclPlusAncien == nullptr) m_pclPlusAncien = pcl;
}

void CVJCacheZone::__SupprimeBlocAnciennete(CVJBlock* pcl) {
  if (pcl->m_pclPlusAncien != nullptr) pcl->m_pclPlusAncien->m_pclPlusRecent = pcl->m_pclPlusRecent;
  if (pcl->m_pclPlusRecent != nullptr) pcl->m_pclPlusRecent->m_pclPlusAncien = pcl->m_pclPlusAncien;
  if (m_pclPlusRecent == pcl) m_pclPlusRecent = pcl->m_pclPlusAncien;
  if (m_pclPlusAncien == pcl) m_pclPlusAncien = pcl->m_pclPlusRecent;
  // Both links must return to null, because __bSurLaListe takes a link that is set as proof of
  // membership.
  pcl->m_pclPlusRecent = pcl->m_pclPlusAncien = nullptr;
}

bool CVJCacheZone::__bSurLaListe(const CVJBlock* pcl) const {
  // A block alone on the list has two null links, hence the comparison with the newest.
  return pcl->m_pclPlusAncien != nullptr || pcl->m_pclPlusRecent != nullptr || m_pclPlusRecent == pcl;
}

bool CVJCacheZone::bCacheEnPlace(const CVJBlock* pcl) const {
  void* pValeur = nullptr;
  return m_pclTable != nullptr && m_pclTable->bGetElement(static_cast<const CVJBlockKey*>(pcl), &pValeur, nullptr) &&
         pValeur == pcl;
}

void CVJCacheZone::__DeleteBloc(CVJBlock* pcl) {
  const u32 s = pcl->dwSizeOf();
  // Held at 0, since an unsigned wrap would make the zone look overfull and evict every block it
  // can.
  m_nUtilise = m_nUtilise >= s ? m_nUtilise - s : 0;
  __SupprimeBlocAnciennete(pcl);
  // The index and the table find the entry through the block's file and offset, so both come
  // before the release.
  __RetireIndex(pcl);
  m_pclTable->bDeleteElement(static_cast<CVJBlockKey*>(pcl), nullptr, nullptr);
  pcl->SetEnCache(false);
  pcl->dwRelease();
}

CVJBlock* CVJCacheZone::__xpclReprendUnDesPlusVieux(CVJCacheAccess* pclAccess, void* pParameter) {
  // Only when the new block's admission would evict (it is cacheable and
  // does not fit): the block taken is the one it would evict first, and
  // the admission evicts whatever more it needs.
  const u64 nNouveau = pclAccess->nGetNewBlockSize(pParameter);
  // The same size tests as __AddBloc. With 3144000 bytes used of 3145700, a block of 4096 goes on,
  // one of 1000 returns null.
  if (nNouveau == 0 || nNouveau >= m_nTailleMax || m_nUtilise + nNouveau <= m_nLimite) return nullptr;
  CVJBlock* pcl = m_pclPlusAncien;
  while (pcl != nullptr && pcl->dwGetRefCount() != 1) pcl = pcl->m_pclPlusRecent;
  // Only the first evictable block is offered; if the access refuses it, a new block is created
  // instead.
  if (pcl == nullptr || !pclAccess->bCanRefillBlock(pcl, pParameter)) return nullptr;
  // Written while still fully cached: a write that throws leaves the block in place.
  if (pcl->bIsModified()) pcl->xWrite();
  const u32 s = pcl->dwSizeOf();
  m_nUtilise = m_nUtilise >= s ? m_nUtilise - s : 0;
  __SupprimeBlocAnciennete(pcl);
  __RetireIndex(pcl);
  m_pclTable->bDeleteElement(static_cast<CVJBlockKey*>(pcl), nullptr, nullptr);
  pcl->SetEnCache(false);
  // The count goes from 1 to 0 and the block must survive to be refilled, unlike in __DeleteBloc.
  // From here on this method owns it, hence the delete on failure.
  pcl->dwDropCacheRef();
  try {
    pclAccess->xRefillBlock(pcl, pParameter);
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

bool CVJCacheZone::__bSupprimeUnDesPlusVieux() {
  for (CVJBlock* pcl = m_pclPlusAncien; pcl != nullptr; pcl = pcl->m_pclPlusRecent) {
    // A count of 1 is the cache's own reference.
    if (pcl->dwGetRefCount() != 1) continue;
    if (pcl->bIsModified()) pcl->xWrite();
    __DeleteBloc(pcl);
    return true;
  }
  return false;
}

bool CVJCacheZone::__AddBloc(CVJBlock* pclBlock, bool bCopy) {
  const u64 s = pclBlock->dwSizeOf();
  // A block of exactly the largest size is refused too.
  if (s >= m_nTailleMax) return false;
  while (m_nUtilise + s > m_nLimite) {
    // Blocks evicted before the room proved insufficient stay evicted.
    if (!__bSupprimeUnDesPlusVieux()) return false;
  }
  // The one step of indexing that can fail for lack of memory comes before the table changes, so
  // that table and index agree.
  __xReserveIndex();
  CVJBlock* pcl = bCopy ? pclBlock->xpclGetSame() : pclBlock;
  if (!m_pclTable->bAddElement(static_cast<CVJBlockKey*>(pcl), pcl)) {
    if (bCopy) delete pcl;
    return false;
  }
  m_nUtilise += s;
  __AjouteBlocAnciennete(pcl);
  __AjouteIndex(pcl);
  pcl->SetEnCache(true);
  pcl->dwAddRef();
  return true;
}

bool CVJCacheZone::__bUpSize(u64 n) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutex);
  m_nUtilise += n;
  while (m_nUtilise > m_nLimite) {
    if (!__bSupprimeUnDesPlusVieux()) return false;
  }
  return true;
}

CVJBlock* CVJCacheZone::__xGetAndFillBlock(CVJCacheAccess* pclAccess, CXFile* pclFile, i64 oOffset,
                                            void* pParameter) {
  CVJBlock* pcl = m_pclTable != nullptr ? __xpclReprendUnDesPlusVieux(pclAccess, pParameter) : nullptr;
  if (pcl == nullptr) pcl = pclAccess->xpclCreateNewBlock(pParameter);
  // File and offset are set before admission, because they are the key under which the block is
  // filed.
  pcl->SetFile(pclFile);
  pcl->SetOffset(oOffset);
  try {
    pcl->xRead(oOffset);
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

void CVJCacheZone::xGet(CVJCacheAccess* pclAccess, CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock,
                        void* pParameter) {
  *ppclBlock = nullptr;
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutex);
  if (m_pclTable != nullptr) {
    if (CVJBlock* pcl = __pclIndex(pclFile, oOffset)) {
      if (pcl->xbObsolete()) pcl->xRead(oOffset);
      // A hit leaves the age list alone; only xSet makes a block the newest.
      pcl->dwAddRef();
      *ppclBlock = pcl;
      return;
    }
  }
  CVJBlock* pcl = __xGetAndFillBlock(pclAccess, pclFile, oOffset, pParameter);
  if (m_pclTable != nullptr) {
    try {
      // A refusal is no error: the block still goes to the caller, who then holds its only
      // reference.
      __AddBloc(pcl, false);
    } catch (...) {
      // A count of 0 means that the cache did not take the block, so nobody else would destroy it.
      if (pcl->dwGetRefCount() == 0) delete pcl;
      throw;
    }
  }
  pcl->dwAddRef();
  *ppclBlock = pcl;
}

void CVJCacheZone::xSet(CVJBlock* pclBlock, bool bCopy) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutex);
  if (pclBlock->bIsModified()) pclBlock->xWrite();
  if (m_pclTable == nullptr) return;
  // A block on the age list is the one the table holds for its key (both
  // change together, and a cached block keeps its file and offset): handed
  // back, it only becomes the newest, without a second lookup.
  if (__bSurLaListe(pclBlock)) {
    assert(bCacheEnPlace(pclBlock));
    __SupprimeBlocAnciennete(pclBlock);
    __AjouteBlocAnciennete(pclBlock);
    return;
  }
  if (CVJBlock* pclEnPlace = __pclIndex(pclBlock->pclGetFile(), pclBlock->oGetOffset())) {
    if (pclEnPlace == pclBlock) {
      __SupprimeBlocAnciennete(pclBlock);
      __AjouteBlocAnciennete(pclBlock);
      return;
    }
    // Another object under the same key gives way to the one handed in; a holder of the old one
    // keeps its reference.
    __DeleteBloc(pclEnPlace);
  }
  __AddBloc(pclBlock, bCopy);
}

bool CVJCacheZone::xbFind(CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutex);
  if (m_pclTable == nullptr) return false;
  CVJBlock* pcl = __pclIndex(pclFile, oOffset);
  if (pcl == nullptr) return false;
  // An obsolete block is read again in place, so other holders of it see the new content. When the
  // answer is false, *ppclBlock is left untouched.
  if (pcl->xbObsolete()) pcl->xRead(oOffset);
  *ppclBlock = pcl;
  return true;
}

void CVJCacheZone::Flush(CXFile* pclFile) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutex);
  if (m_pclTable == nullptr) return;
  CVJBlock* pcl = m_pclPlusAncien;
  while (pcl != nullptr) {
    // Taken first, because __DeleteBloc clears the links and may destroy the block.
    CVJBlock* pclSuivant = pcl->m_pclPlusRecent;
    if (pcl->pclGetFile() == pclFile) __DeleteBloc(pcl);
    pcl = pclSuivant;
  }
}

// ---- Cache.

CVJCache::CVJCache(u64 nTotal, u32 /*nZoneCount*/, u32 nPercent, u64 nAverageBlockSize)
    : m_pclZone(new CVJCacheZone((nTotal / 100) * nPercent, CVJCacheZone::kTAILLE_BLOC_MAX, nAverageBlockSize,
                                 CVJCacheZone::HASH_NDX)) {}

CVJCache::~CVJCache() { delete m_pclZone; }

}  // namespace vj
