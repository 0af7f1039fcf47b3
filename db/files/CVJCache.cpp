#include "db/files/CVJCache.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <memory>

#include "util/platform/CXMath.h"

namespace vj {

CVJCache* CVJCacheAccess::mg_pclCache = nullptr;

namespace {

const CVJBlockKey* CacheCle(void const* p) { return static_cast<const CVJBlockKey*>(p); }

unsigned int CacheReplie(u64 h) { return static_cast<unsigned int>(h) ^ static_cast<unsigned int>(h >> 32); }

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

u32 CVJCacheZone::s_nCaseRapide(const CXFile* pclFile, i64 oOffset) {
  u64 h = static_cast<u64>(oOffset) ^ (static_cast<u64>(reinterpret_cast<uintptr_t>(pclFile)) << 7);
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<u32>(h >> 54) & (kLIGNE_RAPIDE - 1);
}

CVJBlock* CVJCacheZone::__pclRapide(const CXFile* pclFile, i64 oOffset) const {
  CVJBlock* pcl = m_tabRapide[s_nCaseRapide(pclFile, oOffset)];
  return pcl != nullptr && pcl->pclGetFile() == pclFile && pcl->oGetOffset() == oOffset ? pcl : nullptr;
}

void CVJCacheZone::__RetireRapide(const CVJBlock* pclBlock) {
  CVJBlock*& pcl = m_tabRapide[s_nCaseRapide(pclBlock->pclGetFile(), pclBlock->oGetOffset())];
  if (pcl == pclBlock) pcl = nullptr;
}

void CVJCacheZone::FreeCacheZone(bool bDeleteTable) {
  std::fill(std::begin(m_tabRapide), std::end(m_tabRapide), nullptr);
  CVJBlock* pcl = m_pclPlusAncien;
  while (pcl != nullptr) {
    CVJBlock* pclSuivant = pcl->m_pclPlusRecent;
    pcl->m_pclPlusRecent = nullptr;
    pcl->m_pclPlusAncien = nullptr;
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
      return;
  }
  m_nBuckets = nCount;
}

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
  pcl->m_pclPlusRecent = pcl->m_pclPlusAncien = nullptr;
}

bool CVJCacheZone::__bSurLaListe(const CVJBlock* pcl) const {
  return pcl->m_pclPlusAncien != nullptr || pcl->m_pclPlusRecent != nullptr || m_pclPlusRecent == pcl;
}

bool CVJCacheZone::bCacheEnPlace(const CVJBlock* pcl) const {
  void* pValeur = nullptr;
  return m_pclTable != nullptr && m_pclTable->bGetElement(static_cast<const CVJBlockKey*>(pcl), &pValeur, nullptr) &&
         pValeur == pcl;
}

void CVJCacheZone::__DeleteBloc(CVJBlock* pcl) {
  const u32 s = pcl->dwSizeOf();
  m_nUtilise = m_nUtilise >= s ? m_nUtilise - s : 0;
  __SupprimeBlocAnciennete(pcl);
  __RetireRapide(pcl);
  m_pclTable->bDeleteElement(static_cast<CVJBlockKey*>(pcl), nullptr, nullptr);
  pcl->dwRelease();
}

bool CVJCacheZone::__bSupprimeUnDesPlusVieux() {
  for (CVJBlock* pcl = m_pclPlusAncien; pcl != nullptr; pcl = pcl->m_pclPlusRecent) {
    if (pcl->dwGetRefCount() != 1) continue;
    if (pcl->bIsModified()) pcl->xWrite();
    __DeleteBloc(pcl);
    return true;
  }
  return false;
}

bool CVJCacheZone::__AddBloc(CVJBlock* pclBlock, bool bCopy) {
  const u64 s = pclBlock->dwSizeOf();
  if (s >= m_nTailleMax) return false;
  while (m_nUtilise + s > m_nLimite) {
    if (!__bSupprimeUnDesPlusVieux()) return false;
  }
  CVJBlock* pcl = bCopy ? pclBlock->xpclGetSame() : pclBlock;
  if (!m_pclTable->bAddElement(static_cast<CVJBlockKey*>(pcl), pcl)) {
    if (bCopy) delete pcl;
    return false;
  }
  m_nUtilise += s;
  __AjouteBlocAnciennete(pcl);
  m_tabRapide[s_nCaseRapide(pcl->pclGetFile(), pcl->oGetOffset())] = pcl;
  pcl->dwAddRef();
  return true;
}

bool CVJCacheZone::__bUpSize(u64 n) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  m_nUtilise += n;
  while (m_nUtilise > m_nLimite) {
    if (!__bSupprimeUnDesPlusVieux()) return false;
  }
  return true;
}

CVJBlock* CVJCacheZone::__xGetAndFillBlock(CVJCacheAccess* pclAccess, CXFile* pclFile, i64 oOffset,
                                            void* pParameter) {
  CVJBlock* pcl = pclAccess->xpclCreateNewBlock(pParameter);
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
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  if (m_pclTable != nullptr) {
    const CVJBlockKey clCle(pclFile, oOffset);
    void* pValeur = __pclRapide(pclFile, oOffset);
    if (pValeur != nullptr || m_pclTable->bGetElement(&clCle, &pValeur, nullptr)) {
      auto* pcl = static_cast<CVJBlock*>(pValeur);
      m_tabRapide[s_nCaseRapide(pclFile, oOffset)] = pcl;
      if (pcl->xbObsolete()) pcl->xRead(oOffset);
      pcl->dwAddRef();
      *ppclBlock = pcl;
      return;
    }
  }
  CVJBlock* pcl = __xGetAndFillBlock(pclAccess, pclFile, oOffset, pParameter);
  if (m_pclTable != nullptr) {
    try {
      __AddBloc(pcl, false);
    } catch (...) {
      if (pcl->dwGetRefCount() == 0) delete pcl;
      throw;
    }
  }
  pcl->dwAddRef();
  *ppclBlock = pcl;
}

void CVJCacheZone::xSet(CVJBlock* pclBlock, bool bCopy) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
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
  void* pValeur = nullptr;
  if (m_pclTable->bGetElement(static_cast<CVJBlockKey*>(pclBlock), &pValeur, nullptr)) {
    auto* pclEnPlace = static_cast<CVJBlock*>(pValeur);
    if (pclEnPlace == pclBlock) {
      __SupprimeBlocAnciennete(pclBlock);
      __AjouteBlocAnciennete(pclBlock);
      return;
    }
    __DeleteBloc(pclEnPlace);
  }
  __AddBloc(pclBlock, bCopy);
}

bool CVJCacheZone::xbFind(CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  if (m_pclTable == nullptr) return false;
  const CVJBlockKey clCle(pclFile, oOffset);
  void* pValeur = __pclRapide(pclFile, oOffset);
  if (pValeur == nullptr && !m_pclTable->bGetElement(&clCle, &pValeur, nullptr)) return false;
  auto* pcl = static_cast<CVJBlock*>(pValeur);
  if (pcl->xbObsolete()) pcl->xRead(oOffset);
  *ppclBlock = pcl;
  return true;
}

void CVJCacheZone::Flush(CXFile* pclFile) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  if (m_pclTable == nullptr) return;
  CVJBlock* pcl = m_pclPlusAncien;
  while (pcl != nullptr) {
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
