#include "util/strings/CStrMemAlloc.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "util/strings/StrBlock.h"

namespace vj {

namespace {
constexpr int kOk = 0;
constexpr unsigned int kExact = 1;
// The header stores the capacity in 32 bits.
constexpr u64 kMaxCapacity = 0xFFFFFFFFull - CStrMemAlloc::kSurcout;

// The allocation of a block from its data pointer, and back.
unsigned char* Allocation(unsigned char* pData) { return pData - CStrMemAlloc::kDebutDonnees; }
unsigned char* Donnees(unsigned char* pAllocation) { return pAllocation + CStrMemAlloc::kDebutDonnees; }
// The cache link, the first eight bytes of the allocation.
unsigned char* Suivant(unsigned char* pAllocation) {
  unsigned char* p;
  std::memcpy(&p, pAllocation, sizeof p);
  return p;
}
void SetSuivant(unsigned char* pAllocation, unsigned char* pSuivant) {
  std::memcpy(pAllocation, &pSuivant, sizeof pSuivant);
}
}  // namespace

// ---- The caches -------------------------------------------------------------------------------------

unsigned char* CStrMemCache::pRecupere(unsigned long nCapacite) {
  unsigned char** ppTete = nCapacite == kPetiteCapacite ? &m_pTetePetits
                           : nCapacite == kMoyenneCapacite ? &m_pTeteMoyens
                                                           : nullptr;
  if (ppTete == nullptr || *ppTete == nullptr) return nullptr;
  unsigned char* pAllocation = *ppTete;
  *ppTete = Suivant(pAllocation);
  --(nCapacite == kPetiteCapacite ? m_nPetits : m_nMoyens);
  return Donnees(pAllocation);
}

bool CStrMemCache::bAjoute(unsigned char* pBloc) {
  const u32 nCapacite = strblock::Header(pBloc)->nCapacity;
  unsigned char** ppTete = nCapacite == kPetiteCapacite ? &m_pTetePetits
                           : nCapacite == kMoyenneCapacite ? &m_pTeteMoyens
                                                           : nullptr;
  if (ppTete == nullptr) return false;
  i32& n = nCapacite == kPetiteCapacite ? m_nPetits : m_nMoyens;
  if (n >= kMaxLibres) return false;
  unsigned char* pAllocation = Allocation(pBloc);
  SetSuivant(pAllocation, *ppTete);
  *ppTete = pAllocation;
  ++n;
  return true;
}

void CStrMemCache::SupprimeTout() {
  for (unsigned char** ppTete : {&m_pTetePetits, &m_pTeteMoyens}) {
    while (*ppTete != nullptr) {
      unsigned char* p = *ppTete;
      *ppTete = Suivant(p);
      std::free(p);
    }
  }
  m_nPetits = 0;
  m_nMoyens = 0;
}

// ---- The blocks aside of each thread ------------------------------------------------------------------

struct CStrMemAlloc::STDeCote {
  unsigned char* tabBloc[2] = {nullptr, nullptr};
  std::atomic<int> nCompteFil{0};
  STDeCote* pSuivant = nullptr;
  STDeCote* pPrecedent = nullptr;
};

namespace {
// The calling thread's record of the process's allocator and the
// generation it belongs to. Trivially destructible on purpose: a
// thread-local object with a destructor registers it with the C library,
// which then keeps this library loaded until the thread ends; the key below
// does that work instead, and is deleted at the library's end.
struct STFilDeCote {
  void* pstRecord;
  u32 nGeneration;
  bool bFini;  // the thread's key destructor has run: the lists' road
};
thread_local STFilDeCote tl_stFil{nullptr, 0, false};
// The key whose destructor gives a thread's record back (under the
// allocator's lock; valid while bCle).
pthread_key_t gclCle;
bool gbCle = false;
u32 gnDerniereGeneration = 0;  // under the lock; never kFerme
}  // namespace

CStrMemAlloc::STDeCote* CStrMemAlloc::__pstDeCote() noexcept {
  const STFilDeCote& st = tl_stFil;
  if (st.nGeneration == m_nGeneration.load(std::memory_order_relaxed)) [[likely]] {
    return static_cast<STDeCote*>(st.pstRecord);
  }
  return __pstDeCoteLent();
}

CStrMemAlloc::STDeCote* CStrMemAlloc::__pstDeCoteLent() noexcept {
  if (!m_bProcessus || tl_stFil.bFini || m_nGeneration.load(std::memory_order_relaxed) == kFerme) return nullptr;
  STDeCote* pst = new (std::nothrow) STDeCote();
  if (pst == nullptr) return nullptr;
  std::lock_guard<CVerrouListes> verrou(m_verrou);
  const u32 nGeneration = m_nGeneration.load(std::memory_order_relaxed);
  if (nGeneration != kFerme && !gbCle) gbCle = pthread_key_create(&gclCle, &CStrMemAlloc::__s_FinDuFil) == 0;
  if (nGeneration == kFerme || !gbCle || pthread_setspecific(gclCle, pst) != 0) {
    delete pst;
    return nullptr;
  }
  pst->pSuivant = m_pstPremierDeCote;
  if (m_pstPremierDeCote != nullptr) m_pstPremierDeCote->pPrecedent = pst;
  m_pstPremierDeCote = pst;
  tl_stFil.pstRecord = pst;
  tl_stFil.nGeneration = nGeneration;
  return pst;
}

void CStrMemAlloc::__RendDeCote(STDeCote& st, bool bVersLesListes) noexcept {
  for (unsigned char*& pBloc : st.tabBloc) {
    if (pBloc == nullptr) continue;
    if (!bVersLesListes || !bAjoute(pBloc)) std::free(Allocation(pBloc));
    pBloc = nullptr;
  }
  __CompteUn(st.nCompteFil.load(std::memory_order_relaxed));
  st.nCompteFil.store(0, std::memory_order_relaxed);
}

void CStrMemAlloc::__s_FinDuFil(void* pRecord) noexcept {
  // A block released after this (another key's destructor) takes the lists.
  tl_stFil.bFini = true;
  tl_stFil.nGeneration = 0;
  tl_stFil.pstRecord = nullptr;
  CStrMemAlloc* pcl = ms_pclAllocateur;
  STDeCote* pst = static_cast<STDeCote*>(pRecord);
  {
    std::lock_guard<CVerrouListes> verrou(pcl->m_verrou);
    pcl->__RendDeCote(*pst, true);
    (pst->pPrecedent != nullptr ? pst->pPrecedent->pSuivant : pcl->m_pstPremierDeCote) = pst->pSuivant;
    if (pst->pSuivant != nullptr) pst->pSuivant->pPrecedent = pst->pPrecedent;
  }
  delete pst;
}

void CStrMemAlloc::__OuvreDeCote() noexcept {
  if (m_nGeneration.load(std::memory_order_relaxed) != kFerme) return;
  std::lock_guard<CVerrouListes> verrou(m_verrou);
  if (m_nGeneration.load(std::memory_order_relaxed) != kFerme) return;
  // A generation no thread's word holds: not 0 (a new thread's), not kFerme.
  if (++gnDerniereGeneration == kFerme) gnDerniereGeneration = 1;
  m_nGeneration.store(gnDerniereGeneration, std::memory_order_relaxed);
}

void CStrMemAlloc::__FermeDeCote(bool bTousLesFils) noexcept {
  STDeCote* pst = nullptr;
  {
    std::lock_guard<CVerrouListes> verrou(m_verrou);
    const u32 nGeneration = m_nGeneration.load(std::memory_order_relaxed);
    m_nGeneration.store(kFerme, std::memory_order_relaxed);
    // A deleted key calls no destructor, and keeps no value.
    if (gbCle) pthread_key_delete(gclCle);
    gbCle = false;
    if (!bTousLesFils) {
      // The calling thread's blocks only; the others' records stay linked
      // as they are (their threads may be using them).
      const STFilDeCote& st = tl_stFil;
      if (st.nGeneration == nGeneration && nGeneration != kFerme) {
        __RendDeCote(*static_cast<STDeCote*>(st.pstRecord), false);
      }
      return;
    }
    for (STDeCote* p = m_pstPremierDeCote; p != nullptr; p = p->pSuivant) __RendDeCote(*p, false);
    pst = m_pstPremierDeCote;
    m_pstPremierDeCote = nullptr;
  }
  while (pst != nullptr) {
    STDeCote* pSuivant = pst->pSuivant;
    delete pst;
    pst = pSuivant;
  }
}

int CStrMemAlloc::nNbBlocsUtilises() const noexcept {
  std::lock_guard<CVerrouListes> verrou(m_verrou);
  int n = m_nUtilises.load(std::memory_order_relaxed);
  for (const STDeCote* pst = m_pstPremierDeCote; pst != nullptr; pst = pst->pSuivant) {
    n += pst->nCompteFil.load(std::memory_order_relaxed);
  }
  return n;
}

int CStrMemAlloc::nNbDeCote(u32 capacity) const {
  const STFilDeCote& st = tl_stFil;
  if (st.nGeneration != m_nGeneration.load(std::memory_order_relaxed)) return 0;
  const int i = capacity == kPetiteCapacite ? 0 : capacity == kMoyenneCapacite ? 1 : -1;
  return i >= 0 && static_cast<const STDeCote*>(st.pstRecord)->tabBloc[i] != nullptr ? 1 : 0;
}

// ---- The allocator --------------------------------------------------------------------------------

CStrMemAlloc::~CStrMemAlloc() {
  // The process's allocator ends with the process, or with its library's
  // image when that goes without its end (s_Term): the key goes, so that no
  // thread ending later calls into code that may be gone, but the records
  // of threads still running stay (one may be in the middle of a step).
  if (m_bProcessus) __FermeDeCote(false);
  VideCache();
}

void CStrMemAlloc::VideCache() {
  std::lock_guard<CVerrouListes> verrou(m_verrou);
  SupprimeTout();
  const STFilDeCote& st = tl_stFil;
  if (st.nGeneration == m_nGeneration.load(std::memory_order_relaxed)) {
    __RendDeCote(*static_cast<STDeCote*>(st.pstRecord), false);
  }
}

CStrMemAlloc* CStrMemAlloc::s_pclInit() {
  static CStrMemAlloc s_clAllocateur{STProcessus{}};
  s_clAllocateur.__OuvreDeCote();
  ms_pclAllocateur = &s_clAllocateur;
  return ms_pclAllocateur;
}

void CStrMemAlloc::s_Term() {
  if (ms_pclAllocateur == nullptr) return;
  ms_pclAllocateur->__FermeDeCote(true);
  ms_pclAllocateur->VideCache();
}

int CStrMemAlloc::vnGetVersionIStrMemAlloc() { return kVersion; }

int CStrMemAlloc::vnAllocStrMem(unsigned char** pointer, unsigned long bytes) {
  return vnAllocStrMemEx(pointer, bytes, 0);
}

int CStrMemAlloc::vnReallocStrMem(unsigned char** pointer, unsigned long bytes) {
  return vnReallocStrMemEx(pointer, bytes, 0);
}

u64 CStrMemAlloc::s_nCapaciteNouveau(u64 bytes, unsigned int flags) {
  if (flags & kExact) return bytes;
  if (bytes <= kPetiteCapacite) return kPetiteCapacite;
  if (bytes <= kMoyenneCapacite) return kMoyenneCapacite;
  return bytes * 2;
}

u64 CStrMemAlloc::s_nCapaciteAgrandie(u64 c, u64 bytes, unsigned int flags) {
  if (flags & kExact) return bytes;
  if (bytes <= kPetiteCapacite) return kPetiteCapacite;
  if (bytes <= kMoyenneCapacite) return kMoyenneCapacite;
  const u64 d = bytes - c;  // a shrink wraps to a very large value
  if (d < c / 10) return c + c / 5;
  if (d < c / 5) return c + c / 2;
  if (d < c / 2) return 2 * c;
  return bytes * 2;
}

unsigned char* CStrMemAlloc::__s_pSysteme(unsigned char* pAncien, std::size_t n) {
  return static_cast<unsigned char*>(ms_pfnRealloc != nullptr ? ms_pfnRealloc(pAncien, n) : std::realloc(pAncien, n));
}

int CStrMemAlloc::vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) {
  u64 capacity = s_nCapaciteNouveau(bytes, flags);
  if (capacity > kMaxCapacity) capacity = bytes;  // twice would not fit the header
  if (capacity > kMaxCapacity) return kErreurMemoire;
  unsigned char* p = nullptr;
  const bool bStandard = (flags & kExact) == 0 && (capacity == kPetiteCapacite || capacity == kMoyenneCapacite);
  if (bStandard) {
    // The thread's block aside, without the lock; else one of the lists',
    // counted in the same hold of the lock that takes it.
    if (STDeCote* pst = __pstDeCote()) {
      unsigned char*& pBloc = pst->tabBloc[capacity == kPetiteCapacite ? 0 : 1];
      if (pBloc != nullptr) {
        p = pBloc;
        pBloc = nullptr;
        pst->nCompteFil.store(pst->nCompteFil.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      }
    }
    if (p == nullptr) {
      std::lock_guard<CVerrouListes> verrou(m_verrou);
      p = pRecupere(static_cast<unsigned long>(capacity));
      if (p != nullptr) __CompteUn(1);
    }
  }
  if (p == nullptr) {
    unsigned char* pAllocation = __s_pSysteme(nullptr, static_cast<std::size_t>(capacity) + kSurcout);
    if (pAllocation == nullptr) return kErreurMemoire;
    p = Donnees(pAllocation);
    strblock::Header(p)->nCapacity = static_cast<u32>(capacity);
    std::lock_guard<CVerrouListes> verrou(m_verrou);
    __CompteUn(1);
  }
  STStrBlockHeader* h = strblock::Header(p);
  h->dwFlags = 0;
  h->nCount = 1;
  h->nLength = 0;
  // (The first four bytes as one store when the block holds them, the
  // commonest: no call for a size known only here.)
  if (h->nCapacity >= 4) [[likely]] {
    std::memset(p, 0, 4);
  } else {
    std::memset(p, 0, h->nCapacity);
  }
  std::memset(p + h->nCapacity, 0, strblock::kTerminatorSize);
  *pointer = p;
  return kOk;
}

int CStrMemAlloc::vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) {
  if (*pointer == nullptr) return vnAllocStrMemEx(pointer, bytes, flags);
  unsigned char* pAncien = *pointer;
  STStrBlockHeader* old = strblock::Header(pAncien);
  u64 capacity = s_nCapaciteAgrandie(old->nCapacity, bytes, flags);
  if (capacity > kMaxCapacity) capacity = bytes;
  if (capacity > kMaxCapacity) return kErreurMemoire;
  if ((flags & kExact) == 0 && (capacity == kPetiteCapacite || capacity == kMoyenneCapacite)) {
    unsigned char* p = nullptr;
    {
      std::lock_guard<CVerrouListes> verrou(m_verrou);
      p = pRecupere(static_cast<unsigned long>(capacity));
      if (p != nullptr) __CompteUn(1);
    }
    if (p != nullptr) {
      STStrBlockHeader* h = strblock::Header(p);
      h->dwFlags = old->dwFlags;
      h->nLength = old->nLength <= capacity ? old->nLength : static_cast<u32>(capacity);
      h->nCount = 1;
      std::memcpy(p, pAncien, h->nLength);
      std::memset(p + h->nLength, 0, capacity - h->nLength < 4 ? capacity - h->nLength : 4);
      std::memset(p + capacity, 0, strblock::kTerminatorSize);
      // The old block is given back (it may join a cache) and no longer
      // counted twice.
      old->nCount = 0;
      vReleaseStrMem(pAncien);
      *pointer = p;
      return kOk;
    }
  }
  // The whole allocation resized in place; the header moves with it.
  unsigned char* pAllocation = __s_pSysteme(Allocation(pAncien), static_cast<std::size_t>(capacity) + kSurcout);
  if (pAllocation == nullptr) return kErreurMemoire;
  unsigned char* p = Donnees(pAllocation);
  STStrBlockHeader* h = strblock::Header(p);
  h->nCapacity = static_cast<u32>(capacity);
  if (h->nLength > capacity) h->nLength = static_cast<u32>(capacity);
  std::memset(p + h->nLength, 0, capacity - h->nLength < 4 ? capacity - h->nLength : 4);
  std::memset(p + capacity, 0, strblock::kTerminatorSize);
  *pointer = p;
  return kOk;
}

void CStrMemAlloc::vReleaseStrMem(unsigned char* characters) {
  if (characters == nullptr) return;
  // A standard block goes aside when the thread's place for it is free.
  const u32 nCapacite = strblock::Header(characters)->nCapacity;
  if (nCapacite == kPetiteCapacite || nCapacite == kMoyenneCapacite) {
    if (STDeCote* pst = __pstDeCote()) {
      unsigned char*& pBloc = pst->tabBloc[nCapacite == kPetiteCapacite ? 0 : 1];
      if (pBloc == nullptr) {
        pBloc = characters;
        pst->nCompteFil.store(pst->nCompteFil.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        return;
      }
    }
  }
  {
    std::lock_guard<CVerrouListes> verrou(m_verrou);
    __CompteUn(-1);
    if (bAjoute(characters)) return;
  }
  std::free(Allocation(characters));
}

int CStrMemAlloc::nNbLibres(u32 capacity) const {
  std::lock_guard<CVerrouListes> verrou(m_verrou);
  if (capacity == kPetiteCapacite) return m_nPetits;
  if (capacity == kMoyenneCapacite) return m_nMoyens;
  return 0;
}

}  // namespace vj
