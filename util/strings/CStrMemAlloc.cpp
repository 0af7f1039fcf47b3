#include "util/strings/CStrMemAlloc.h"

#include <cstdlib>
#include <cstring>

#include "util/strings/StrBlock.h"

namespace vj {

namespace {
constexpr int kOk = 0;
constexpr int kNoMemory = 100;
constexpr unsigned int kExact = 1;
// The header stores the capacity in 32 bits.
constexpr u64 kMaxCapacity = 0xFFFFFFFFull - strblock::kHeaderSize - strblock::kTerminatorSize;
}  // namespace

CStrMemAlloc::~CStrMemAlloc() { SupprimeTout(); }

void CStrMemAlloc::SupprimeTout() {
  std::lock_guard<std::mutex> verrou(m_mutex);
  for (int i = 0; i < m_nPetits; i++) std::free(m_tabPetits[i]);
  for (int i = 0; i < m_nMoyens; i++) std::free(m_tabMoyens[i]);
  m_nPetits = 0;
  m_nMoyens = 0;
}

CStrMemAlloc* CStrMemAlloc::s_pclInit() {
  static CStrMemAlloc s_clAllocateur;
  ms_pclAllocateur = &s_clAllocateur;
  return ms_pclAllocateur;
}

void CStrMemAlloc::s_Term() {
  if (ms_pclAllocateur != nullptr) ms_pclAllocateur->SupprimeTout();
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
  if (bytes < 105) return kPetiteCapacite;
  if (bytes < 1001) return kMoyenneCapacite;
  return bytes * 2;
}

u64 CStrMemAlloc::s_nCapaciteAgrandie(u64 c, u64 bytes, unsigned int flags) {
  if (flags & kExact) return bytes;
  if (bytes < 105) return kPetiteCapacite;
  if (bytes < 1001) return kMoyenneCapacite;
  if (bytes <= c) return c;   // already large enough: keep it
  const u64 d = bytes - c;
  if (d < c / 10) return c + c / 5;
  if (d < c / 5) return c + c / 2;
  if (d < c / 2) return 2 * c;
  return bytes * 2;
}

unsigned char* CStrMemAlloc::__pAlloueBloc(u64 capacity) {
  if (capacity == kPetiteCapacite || capacity == kMoyenneCapacite) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (capacity == kPetiteCapacite && m_nPetits > 0) return m_tabPetits[--m_nPetits];
    if (capacity == kMoyenneCapacite && m_nMoyens > 0) return m_tabMoyens[--m_nMoyens];
  }
  return static_cast<unsigned char*>(std::malloc(strblock::kHeaderSize + capacity + strblock::kTerminatorSize));
}

void CStrMemAlloc::__LibereBloc(unsigned char* header) {
  const u32 capacity = reinterpret_cast<STStrBlockHeader*>(header)->nCapacity;
  if (capacity == kPetiteCapacite || capacity == kMoyenneCapacite) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (capacity == kPetiteCapacite && m_nPetits < kMaxLibres) {
      m_tabPetits[m_nPetits++] = header;
      return;
    }
    if (capacity == kMoyenneCapacite && m_nMoyens < kMaxLibres) {
      m_tabMoyens[m_nMoyens++] = header;
      return;
    }
  }
  std::free(header);
}

int CStrMemAlloc::vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) {
  u64 capacity = s_nCapaciteNouveau(bytes, flags);
  if (capacity > kMaxCapacity) capacity = bytes;   // twice would not fit the header
  if (capacity > kMaxCapacity) return kNoMemory;
  unsigned char* header = __pAlloueBloc(capacity);
  if (header == nullptr) return kNoMemory;
  auto* h = reinterpret_cast<STStrBlockHeader*>(header);
  h->dwFlags = 0;
  h->nCount = 1;
  h->nCapacity = static_cast<u32>(capacity);
  h->nLength = 0;
  unsigned char* characters = header + strblock::kHeaderSize;
  std::memset(characters, 0, capacity < 4 ? capacity : 4);
  std::memset(characters + capacity, 0, strblock::kTerminatorSize);
  *pointer = characters;
  m_nUtilises.fetch_add(1, std::memory_order_relaxed);
  return kOk;
}

int CStrMemAlloc::vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) {
  if (*pointer == nullptr) return vnAllocStrMemEx(pointer, bytes, flags);
  STStrBlockHeader* old = strblock::Header(*pointer);
  u64 capacity = s_nCapaciteAgrandie(old->nCapacity, bytes, flags);
  if (capacity > kMaxCapacity) capacity = bytes;
  if (capacity > kMaxCapacity) return kNoMemory;
  if (capacity == old->nCapacity) return kOk;
  unsigned char* header = __pAlloueBloc(capacity);
  if (header == nullptr) return kNoMemory;
  auto* h = reinterpret_cast<STStrBlockHeader*>(header);
  *h = *old;
  h->nCapacity = static_cast<u32>(capacity);
  if (h->nLength > capacity) h->nLength = static_cast<u32>(capacity);
  unsigned char* characters = header + strblock::kHeaderSize;
  std::memcpy(characters, *pointer, h->nLength);
  // The terminator after the length and the room after the capacity.
  std::memset(characters + h->nLength, 0, capacity - h->nLength < 4 ? capacity - h->nLength : 4);
  std::memset(characters + capacity, 0, strblock::kTerminatorSize);
  __LibereBloc(reinterpret_cast<unsigned char*>(old));
  *pointer = characters;
  return kOk;
}

void CStrMemAlloc::vReleaseStrMem(unsigned char* characters) {
  if (characters == nullptr) return;
  m_nUtilises.fetch_sub(1, std::memory_order_relaxed);
  __LibereBloc(reinterpret_cast<unsigned char*>(strblock::Header(characters)));
}

int CStrMemAlloc::nNbLibres(u32 capacity) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (capacity == kPetiteCapacite) return m_nPetits;
  if (capacity == kMoyenneCapacite) return m_nMoyens;
  return 0;
}

}  // namespace vj
