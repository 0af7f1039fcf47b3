#include "util/buffers/CBufferLIFO.h"

#include <cstring>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

namespace {

_stBUFFERNODE* pNouveauNoeud(u64 nTaille) {
  unsigned long bytes = 0;
  if (__builtin_add_overflow(nTaille, sizeof(_stBUFFERNODE), &bytes)) throw std::bad_alloc();
  _stBUFFERNODE* p = static_cast<_stBUFFERNODE*>(XXMALLOC_pNew_(bytes));
  p->pSuivant = nullptr;
  return p;
}

}  // namespace

// ---- stack

CBufferLIFO::~CBufferLIFO() {
  while (Pop()) {
  }
}

void* CBufferLIFO::Push() {
  _stBUFFERNODE* p = pNouveauNoeud(m_nTaille);
  p->pSuivant = m_pSommet;
  m_pSommet = p;
  ++m_nNb;
  return p->pData();
}

void* CBufferLIFO::Push(const void* src) {
  void* p = Push();
  if (m_nTaille != 0) std::memcpy(p, src, m_nTaille);
  return p;
}

bool CBufferLIFO::Pop() {
  _stBUFFERNODE* p = m_pSommet;
  if (p == nullptr) return false;
  m_pSommet = p->pSuivant;
  --m_nNb;
  XMALLOC_Del_(p);
  return true;
}

bool CBufferLIFO::Pop(void* dst) {
  if (m_pSommet == nullptr) return false;
  if (m_nTaille != 0) std::memcpy(dst, m_pSommet->pData(), m_nTaille);
  return Pop();
}

void* CBufferLIFO::Next() const { return m_pSommet == nullptr ? nullptr : m_pSommet->pData(); }

void* CBufferLIFO::GetAt(int nDepth) const {
  if (nDepth < 0) nDepth = 0;
  if (static_cast<u32>(nDepth) >= m_nNb) return nullptr;
  _stBUFFERNODE* p = m_pSommet;
  for (int i = 0; i < nDepth; ++i) p = p->pSuivant;
  return p->pData();
}

// ---- queue

CBufferFIFO::~CBufferFIFO() {
  while (Pop()) {
  }
}

void* CBufferFIFO::Push() {
  _stBUFFERNODE* p = pNouveauNoeud(m_nTaille);
  if (m_pQueue == nullptr) {
    m_pTete = p;
  } else {
    m_pQueue->pSuivant = p;
  }
  m_pQueue = p;
  ++m_nNb;
  return p->pData();
}

void* CBufferFIFO::Push(const void* src) {
  void* p = Push();
  if (m_nTaille != 0) std::memcpy(p, src, m_nTaille);
  return p;
}

bool CBufferFIFO::Pop() {
  _stBUFFERNODE* p = m_pTete;
  if (p == nullptr) return false;
  m_pTete = p->pSuivant;
  if (m_pTete == nullptr) m_pQueue = nullptr;
  --m_nNb;
  XMALLOC_Del_(p);
  return true;
}

bool CBufferFIFO::Pop(void* dst) {
  if (m_pTete == nullptr) return false;
  if (m_nTaille != 0) std::memcpy(dst, m_pTete->pData(), m_nTaille);
  return Pop();
}

void* CBufferFIFO::Next() const { return m_pTete == nullptr ? nullptr : m_pTete->pData(); }

}  // namespace vj
