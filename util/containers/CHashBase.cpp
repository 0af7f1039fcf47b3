/*
 * Spreads pairs of key and value pointers over an array of lists, choosing the list by the
 * subclass's hash modulo the bucket count. A lookup walks one list, and a removal acts on the node
 * where the lookup left that list's cursor, so the two steps must run back to back. The DYN forms
 * add a load test, before an insertion and after a removal. Resizing hashes the stored keys again,
 * so they must stay valid while their pairs are in the table.
 */
#include "util/containers/CHashBase.h"

#include <climits>
#include <new>

#include "util/platform/CXMath.h"
#include "util/platform/XMalloc.h"

namespace vj {

// Steps up from n, 2 at the least, until a prime turns up: 86 gives 89, past 87 and 88. INT_MAX is
// itself prime, so only a start above it ends in std::bad_alloc.
int CHashBase::s_nPremierDepuis(long n) {
  if (n < 2) n = 2;
  while (!CXMath::bEstPremier(static_cast<unsigned long>(n))) {
    if (n >= INT_MAX) throw std::bad_alloc();
    ++n;
  }
  if (n > INT_MAX) throw std::bad_alloc();
  return static_cast<int>(n);
}

CListeDeBuffer* CHashBase::__pxNouvellesListes(int n) {
  if (n <= 0) return nullptr;
  CListeDeBuffer* p =
      static_cast<CListeDeBuffer*>(XXMALLOC_pNew_(static_cast<unsigned long>(n) * sizeof(CListeDeBuffer)));
  // The block is raw memory, so each list is constructed in place, and __DetruitListes runs the
  // destructors by hand before freeing it.
  for (int i = 0; i < n; ++i) ::new (static_cast<void*>(p + i)) CListeDeBuffer(static_cast<int>(sizeof(_stPAIRE)));
  return p;
}

void CHashBase::__DetruitListes(CListeDeBuffer* p, int n) {
  if (p == nullptr) return;
  for (int i = 0; i < n; ++i) p[i].~CListeDeBuffer();
  XMALLOC_Del_(p);
}

CHashBase::CHashBase(int nBuckets) {
  if (nBuckets < 0) nBuckets = 0;
  m_pListes = __pxNouvellesListes(nBuckets);
  m_nBuckets = nBuckets;
}

CHashBase::~CHashBase() { __DetruitListes(m_pListes, m_nBuckets); }

void CHashBase::SetNiveau(int nGrow, int nShrink) {
  m_nNiveauPlus = nGrow;
  m_nNiveauMoins = nShrink;
}

void CHashBase::Ajoute(void* pKey, void* pValue) {
  if (m_nBuckets < 1) RedimensionneTable(kMinBuckets);
  const _stPAIRE paire{pKey, pValue};
  m_pListes[__nBucket(pKey, m_nBuckets)].Ajoute(&paire, true);
  ++m_nCount;
}

void CHashBase::AjouteDYN(void* pKey, void* pValue) {
  _RedimentionneTablePlus();
  Ajoute(pKey, pValue);
}

void CHashBase::_RedimentionneTablePlus() {
  if (m_nBuckets < 1) return;
  // With 43 buckets and level 3 the limit is 129: the insertion that finds 129 pairs first moves
  // the table to 89 buckets.
  if (static_cast<long>(m_nCount) >= static_cast<long>(m_nBuckets) * m_nNiveauPlus) {
    RedimensionneTable(s_nPremierDepuis(2L * m_nBuckets));
  }
}

void CHashBase::_RedimentionneTableMoins() {
  if (m_nBuckets < 1) return;
  // With level 1, 89 buckets and 88 pairs left, 89 / 2 = 44 leads to the prime 47. At 43 buckets
  // the floor gives 43 again and RedimensionneTable does nothing.
  if (static_cast<long>(m_nCount) < static_cast<long>(m_nBuckets) * m_nNiveauMoins) {
    int n = s_nPremierDepuis(m_nBuckets / 2);
    if (n < kMinBuckets) n = kMinBuckets;
    RedimensionneTable(n);
  }
}

bool CHashBase::__bChercheDans(CListeDeBuffer& liste, void* pKey, void** ppValue, void** ppKey) const {
  for (void* p = liste.pVaSurNumero(0); p != nullptr; p = liste.pVaSuivant()) {
    const _stPAIRE* paire = static_cast<const _stPAIRE*>(p);
    if (bCleEgales(paire->pKey, pKey)) {
      if (ppValue != nullptr) *ppValue = paire->pValue;
      if (ppKey != nullptr) *ppKey = paire->pKey;
      return true;
    }
  }
  return false;
}

bool CHashBase::bRecherche(void* pKey, void** ppValue, void** ppKey) {
  if (m_nBuckets < 1) return false;
  return __bChercheDans(m_pListes[__nBucket(pKey, m_nBuckets)], pKey, ppValue, ppKey);
}

bool CHashBase::bRechercheConst(void* pKey, void** ppValue, void** ppKey) const {
  if (m_nBuckets < 1) return false;
  CListeDeBuffer curseur(m_pListes[__nBucket(pKey, m_nBuckets)]);
  return __bChercheDans(curseur, pKey, ppValue, ppKey);
}

bool CHashBase::bSupprime(void* pKey) {
  if (!bRecherche(pKey, nullptr, nullptr)) return false;
  // bRecherche left the list's cursor on the matching pair, which is the one removed here.
  m_pListes[__nBucket(pKey, m_nBuckets)].SupprimeCourant();
  --m_nCount;
  return true;
}

bool CHashBase::bSupprimeDYN(void* pKey) {
  if (!bSupprime(pKey)) return false;
  _RedimentionneTableMoins();
  return true;
}

// *pnPos stays on the bucket just served, so repeated calls empty that bucket before moving on.
void CHashBase::SupprimeCourant(int* pnPos, void** ppValue, void** ppKey) {
  int i = *pnPos < 0 ? 0 : *pnPos;
  while (i < m_nBuckets && m_pListes[i].nGetNbElement() == 0) ++i;
  if (i >= m_nBuckets) {
    *pnPos = m_nBuckets;
    *ppValue = nullptr;
    return;
  }
  *pnPos = i;
  CListeDeBuffer& liste = m_pListes[i];
  const _stPAIRE* paire = static_cast<const _stPAIRE*>(liste.pVaSurNumero(0));
  *ppValue = paire->pValue;
  if (ppKey != nullptr) *ppKey = paire->pKey;
  liste.SupprimeCourant();
  --m_nCount;
}

void CHashBase::SupprimeNumero(int nBucket, int nIndex) {
  if (nBucket < 0 || nBucket >= m_nBuckets) return;
  CListeDeBuffer& liste = m_pListes[nBucket];
  if (liste.pVaSurNumero(nIndex) == nullptr) return;
  liste.SupprimeCourant();
  --m_nCount;
}

void CHashBase::RedimensionneTable(int nBuckets) {
  if (nBuckets < 1 || nBuckets == m_nBuckets) return;
  CListeDeBuffer* pNouvelles = __pxNouvellesListes(nBuckets);
  // Every pair moves in its own node, taken from the first non-empty old
  // bucket, so that nothing is allocated past this point.
  for (int i = 0; i < m_nBuckets; ++i) {
    CListeDeBuffer& ancienne = m_pListes[i];
    while (CLinkedElement* p = ancienne.__pDetacheTete()) {
      const _stPAIRE* paire = reinterpret_cast<const _stPAIRE*>(p->pData());
      // The bucket is computed with the new count; m_nBuckets still holds the old one, which the
      // loop and __DetruitListes need.
      pNouvelles[__nBucket(paire->pKey, nBuckets)].__AttacheNoeud(p, true);
    }
  }
  __DetruitListes(m_pListes, m_nBuckets);
  m_pListes = pNouvelles;
  m_nBuckets = nBuckets;
}

void CHashBase::SupprimeTout() {
  if (m_nCount != 0) {
    for (int i = 0; i < m_nBuckets; ++i) m_pListes[i].SupprimeTout();
  }
  m_nCount = 0;
}

}  // namespace vj
