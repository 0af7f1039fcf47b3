#include "util/buffers/CListeDeBuffer.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

CListeDeBuffer::CListeDeBuffer(int nElementSize) : m_nTaille(nElementSize < 0 ? 0 : nElementSize) {}

CListeDeBuffer::CListeDeBuffer(const CListeDeBuffer& other)
    : m_pTete(other.m_pTete),
      m_pQueue(other.m_pQueue),
      m_pCourant(other.m_pCourant),
      m_nTaille(other.m_nTaille),
      m_nNb(other.m_nNb),
      m_nIndex(other.m_nIndex),
      m_bVue(true) {}

CListeDeBuffer::~CListeDeBuffer() { SupprimeTout(); }

void CListeDeBuffer::__AttacheNoeud(CLinkedElement* p, bool bBefore) {
  if (m_nNb == 0) {
    p->pSuivant = p->pPrecedent = nullptr;
    m_pTete = m_pQueue = m_pCourant = p;
    m_nNb = 1;
    m_nIndex = 0;
    return;
  }
  CLinkedElement* pAvant;  // the node the new one follows (null: new head)
  if (m_pCourant != nullptr) {
    pAvant = bBefore ? m_pCourant->pPrecedent : m_pCourant;
    if (!bBefore) ++m_nIndex;
  } else if (m_nIndex < 0) {
    pAvant = nullptr;
    m_nIndex = 0;
  } else {
    pAvant = m_pQueue;
    m_nIndex = m_nNb;
  }
  CLinkedElement* pApres = pAvant == nullptr ? m_pTete : pAvant->pSuivant;
  p->pPrecedent = pAvant;
  p->pSuivant = pApres;
  if (pAvant == nullptr) m_pTete = p; else pAvant->pSuivant = p;
  if (pApres == nullptr) m_pQueue = p; else pApres->pPrecedent = p;
  m_pCourant = p;
  ++m_nNb;
}

void CListeDeBuffer::Ajoute(const void* src, bool bBefore) {
  if (m_bVue) return;  // a holder only moves
  CLinkedElement* p = static_cast<CLinkedElement*>(XXMALLOC_pNew_(sizeof(CLinkedElement) + static_cast<unsigned long>(m_nTaille)));
  if (m_nTaille != 0) std::memcpy(p->pData(), src, static_cast<size_t>(m_nTaille));
  __AttacheNoeud(p, bBefore);
}

void CListeDeBuffer::VaSuivant() {
  if (m_pCourant == nullptr) return;
  m_pCourant = m_pCourant->pSuivant;
  ++m_nIndex;
}

void CListeDeBuffer::VaPrecedent() {
  if (m_pCourant == nullptr) return;
  m_pCourant = m_pCourant->pPrecedent;
  --m_nIndex;
}

void* CListeDeBuffer::pVaSuivant() {
  if (m_pCourant == nullptr || m_pCourant->pSuivant == nullptr) return nullptr;
  m_pCourant = m_pCourant->pSuivant;
  ++m_nIndex;
  return m_pCourant->pData();
}

void* CListeDeBuffer::pVaPrecedent() {
  if (m_pCourant == nullptr || m_pCourant->pPrecedent == nullptr) return nullptr;
  m_pCourant = m_pCourant->pPrecedent;
  --m_nIndex;
  return m_pCourant->pData();
}

void* CListeDeBuffer::pVaSurNumero(int i) {
  if (i < 0 || i >= m_nNb) return nullptr;
  const int nTete = i;
  const int nQueue = m_nNb - 1 - i;
  const bool bCourant = m_pCourant != nullptr;
  const int nCourant = bCourant ? (m_nIndex > i ? m_nIndex - i : i - m_nIndex) : m_nNb;
  CLinkedElement* p;
  if (nTete <= nQueue && nTete <= nCourant) {
    p = m_pTete;
    for (int k = 0; k < i; ++k) p = p->pSuivant;
  } else if (nCourant >= nQueue) {
    p = m_pQueue;
    for (int k = m_nNb - 1; k > i; --k) p = p->pPrecedent;
  } else {
    p = m_pCourant;
    for (int k = m_nIndex; k < i; ++k) p = p->pSuivant;
    for (int k = m_nIndex; k > i; --k) p = p->pPrecedent;
  }
  m_pCourant = p;
  m_nIndex = i;
  return p->pData();
}

CLinkedElement* CListeDeBuffer::__pDetacheCourant() {
  CLinkedElement* c = m_pCourant;
  if (c == nullptr) return nullptr;
  CLinkedElement* pPrec = c->pPrecedent;
  CLinkedElement* pSuiv = c->pSuivant;
  if (pPrec == nullptr) m_pTete = pSuiv; else pPrec->pSuivant = pSuiv;
  if (pSuiv == nullptr) m_pQueue = pPrec; else pSuiv->pPrecedent = pPrec;
  --m_nNb;
  if (m_nNb == 0) {
    m_pCourant = nullptr;
    m_nIndex = -1;
  } else if (pPrec != nullptr) {
    m_pCourant = pPrec;
    --m_nIndex;
  } else {
    m_pCourant = m_pTete;
  }
  c->pSuivant = c->pPrecedent = nullptr;
  return c;
}

CLinkedElement* CListeDeBuffer::__pDetacheTete() {
  if (m_pTete == nullptr) return nullptr;
  m_pCourant = m_pTete;
  m_nIndex = 0;
  return __pDetacheCourant();
}

void CListeDeBuffer::SupprimeCourant() {
  if (m_bVue) return;  // a holder only moves
  XMALLOC_Del_(__pDetacheCourant());
}

void CListeDeBuffer::SupprimeTout() {
  if (!m_bVue) {
    for (CLinkedElement* p = m_pTete; p != nullptr;) {
      CLinkedElement* pSuiv = p->pSuivant;
      XMALLOC_Del_(p);
      p = pSuiv;
    }
  }
  m_pTete = m_pQueue = m_pCourant = nullptr;
  m_nNb = 0;
  m_nIndex = -1;
}

CLinkedElement* CListeDeBuffer::ExtraitListe(CListeDeBuffer& source, CListeDeBuffer& from, CListeDeBuffer& to) {
  CLinkedElement* f = from.m_pCourant;
  if (f == nullptr) return nullptr;
  CLinkedElement* t = to.m_pCourant;
  if (f == t) return f;

  SupprimeTout();
  m_bVue = false;
  m_nTaille = source.m_nTaille;

  // The run: f up to t excluded, or to the tail when t does not follow f.
  int a = 0;
  bool bCourantDansRun = false;
  CLinkedElement* pDernier = nullptr;
  CLinkedElement* p = f;
  for (; p != nullptr && p != t; p = p->pSuivant) {
    if (p == source.m_pCourant) bCourantDansRun = true;
    pDernier = p;
    ++a;
  }
  if (p == nullptr) t = nullptr;
  const int nIndexF = from.m_nIndex;
  const int nIndexT = t != nullptr ? nIndexF + a : source.m_nNb;  // before the move

  CLinkedElement* pAvant = f->pPrecedent;
  if (pAvant == nullptr) source.m_pTete = t; else pAvant->pSuivant = t;
  if (t == nullptr) source.m_pQueue = pAvant; else t->pPrecedent = pAvant;
  f->pPrecedent = nullptr;
  pDernier->pSuivant = nullptr;

  m_pTete = f;
  m_pQueue = pDernier;
  m_pCourant = f;
  m_nIndex = 0;
  m_nNb = a;

  source.m_nNb -= a;
  if (bCourantDansRun) {
    source.m_pCourant = t;
    source.m_nIndex = nIndexT - a;
  } else if (source.m_nIndex >= nIndexF + a) {
    source.m_nIndex -= a;
  }
  if (source.m_nNb == 0) {
    source.m_pCourant = nullptr;
    source.m_nIndex = -1;
  }

  for (CListeDeBuffer* h : {&from, &to}) {
    if (h == &source) continue;
    h->m_pTete = source.m_pTete;
    h->m_pQueue = source.m_pQueue;
    h->m_nNb = source.m_nNb;
    h->m_pCourant = t;
    h->m_nIndex = source.m_nNb == 0 ? -1 : nIndexT - a;
  }
  return pAvant;
}

}  // namespace vj
