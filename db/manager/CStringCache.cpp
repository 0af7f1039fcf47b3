#include "db/manager/CStringCache.h"

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

namespace vj {

namespace {

constexpr unsigned int kSLOTS_CACHE_TEXTES = 7;
constexpr std::size_t kTETE_BLOC_TEXTE = sizeof(std::int32_t);
static_assert(kTETE_BLOC_TEXTE % alignof(wchar_t) == 0, "the text follows its count aligned");

}  // namespace

CStringCache::CStringCache(signed char bCaseSensitive)
    : CHashTableBounce(kSLOTS_CACHE_TEXTES), m_bGarde(bCaseSensitive != 0) {
  if (bCaseSensitive) {
    SetCmp(&CHashTableBounce::nStringCompare);
    SetHashVal(&CHashTableBounce::dwStringHashVal);
  } else {
    SetCmp(&CHashTableBounce::nStringICompare);
    SetHashVal(&CHashTableBounce::dwStringIHashVal);
  }
}

CStringCache::~CStringCache() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  std::vector<void*> tab;
  unsigned int nPos = 0;
  void* pCle = nullptr;
  while (bParseTable(&nPos, false, nullptr, &pCle)) tab.push_back(pCle);
  DeleteAll(kSLOTS_CACHE_TEXTES);
  for (void* p : tab) std::free(__pnCompte(static_cast<const wchar_t*>(p)));
}

std::int32_t* CStringCache::__pnCompte(const wchar_t* pszCache) {
  return reinterpret_cast<std::int32_t*>(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(pszCache)) - kTETE_BLOC_TEXTE);
}

std::atomic_ref<std::int32_t> CStringCache::__clCompte(const wchar_t* pszCache) {
  return std::atomic_ref<std::int32_t>(*__pnCompte(pszCache));
}

const wchar_t* CStringCache::pszGetString(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  void* pCle = nullptr;
  if (bGetElement(pszTexte, nullptr, &pCle)) {
    __clCompte(static_cast<const wchar_t*>(pCle)).fetch_add(1, std::memory_order_relaxed);
    return static_cast<const wchar_t*>(pCle);
  }
  const std::size_t n = std::wcslen(pszTexte) + 1;
  auto* pBloc = static_cast<unsigned char*>(std::malloc(kTETE_BLOC_TEXTE + n * sizeof(wchar_t)));
  if (pBloc == nullptr) throw std::bad_alloc();
  const std::int32_t nUn = 1;
  std::memcpy(pBloc, &nUn, sizeof(nUn));
  auto* psz = reinterpret_cast<wchar_t*>(pBloc + kTETE_BLOC_TEXTE);
  std::wmemcpy(psz, pszTexte, n);
  if (!bAddElement(psz, psz)) {
    std::free(pBloc);
    throw std::bad_alloc();
  }
  return psz;
}

void CStringCache::AddRef(const wchar_t* pszCache) {
  // The caller holds a reference: the block stays while the count grows.
  if (pszCache == nullptr) return;
  __clCompte(pszCache).fetch_add(1, std::memory_order_relaxed);
}

void CStringCache::ReleaseString(const wchar_t* pszCache) {
  if (pszCache == nullptr) return;
  std::atomic_ref<std::int32_t> clCompte = __clCompte(pszCache);
  // Another reference stays, or this last one leaves a block that holds a
  // slot of the kept ones (a statement's names, given back at its end):
  // the count goes down without the mutex. A kept block without a use is
  // what the mutex's road leaves too; the slot's end, under the mutex,
  // takes its mark off by the same word, so that a release that saw the
  // mark either went down before (the block is freed there) or fails here.
  for (std::int32_t n = clCompte.load(std::memory_order_relaxed); (n & kMASQUE_COMPTE) > 1 || n == (kMARQUE_GARDE | 1);)
    if (clCompte.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel, std::memory_order_relaxed)) return;
  __RelacheSousMutex(pszCache);
}

void CStringCache::__RelacheSousMutex(const wchar_t* pszCache) {
  // The last one of a block outside the slots as far as this thread saw:
  // under the mutex, where a look-up may have taken another meanwhile.
  std::atomic_ref<std::int32_t> clCompte = __clCompte(pszCache);
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  const std::int32_t n = clCompte.fetch_sub(1, std::memory_order_acq_rel);
  if ((n & kMASQUE_COMPTE) > 1 || (n & kMARQUE_GARDE) != 0) return;
  if (m_bGarde && std::wcslen(pszCache) <= kLONGUEUR_GARDEE) {
    __Garde(pszCache);
    return;
  }
  __Libere(pszCache);
}

void CStringCache::__Libere(const wchar_t* pszCache) {
  bDeleteElement(pszCache, nullptr, nullptr);
  std::free(__pnCompte(pszCache));
}

void CStringCache::__Garde(const wchar_t* pszCache) {
  // A block in a slot bears the mark, and its last release does not come
  // here: this one holds none.
  const wchar_t*& rpsz = m_tabGardes[m_nProchaineGarde];
  m_nProchaineGarde = (m_nProchaineGarde + 1) % kGARDES;
  // The oldest leaves the slots; without a use it is freed (no other
  // thread gives it a use outside the mutex: only a look-up does, under
  // it), taken again it loses its mark, lives on and comes back here at
  // its last release. A release without the mutex may take its count to
  // 0 between the two: the exchange fails and the block is freed.
  if (rpsz != nullptr) {
    std::atomic_ref<std::int32_t> clAncien = __clCompte(rpsz);
    for (std::int32_t n = clAncien.load(std::memory_order_acquire);;) {
      if ((n & kMASQUE_COMPTE) == 0) {
        __Libere(rpsz);
        break;
      }
      if (clAncien.compare_exchange_weak(n, n & ~kMARQUE_GARDE, std::memory_order_acq_rel, std::memory_order_acquire))
        break;
    }
  }
  __clCompte(pszCache).fetch_or(kMARQUE_GARDE, std::memory_order_release);
  rpsz = pszCache;
}

unsigned int CStringCache::nGetNombreGardes() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  unsigned int n = 0;
  for (const wchar_t* psz : m_tabGardes)
    if (psz != nullptr && (__clCompte(psz).load(std::memory_order_acquire) & kMASQUE_COMPTE) == 0) ++n;
  return n;
}

unsigned int CStringCache::dwGetNumElement() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return CHashTableBounce::dwGetNumElement() - nGetNombreGardes();
}

std::int32_t CStringCache::nGetRefCount(const wchar_t* pszCache) const {
  return __clCompte(pszCache).load(std::memory_order_acquire) & kMASQUE_COMPTE;
}

CStringCache& QBGetStringCache() { return gpclQBManager->clGetStringCache(); }

void QBReleaseCachedString(const wchar_t* pszCache) {
  // Without a manager its cache, and every block of it, is already gone.
  if (pszCache != nullptr && gpclQBManager != nullptr) gpclQBManager->clGetStringCache().ReleaseString(pszCache);
}

}  // namespace vj
