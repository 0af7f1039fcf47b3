#include "util/strings/CStrMemAlloc.h"

#include <cstdlib>
#include <cstring>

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

// ---- The allocator --------------------------------------------------------------------------------

CStrMemAlloc::~CStrMemAlloc() { VideCache(); }

void CStrMemAlloc::VideCache() {
  std::lock_guard<CVerrouListes> verrou(m_verrou);
  SupprimeTout();
}

CStrMemAlloc* CStrMemAlloc::s_pclInit() {
  static CStrMemAlloc s_clAllocateur;
  ms_pclAllocateur = &s_clAllocateur;
  return ms_pclAllocateur;
}

void CStrMemAlloc::s_Term() {
  if (ms_pclAllocateur != nullptr) ms_pclAllocateur->VideCache();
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
    // The block is counted in the same hold of the lock that takes it.
    std::lock_guard<CVerrouListes> verrou(m_verrou);
    p = pRecupere(static_cast<unsigned long>(capacity));
    if (p != nullptr) __CompteUn(1);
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
