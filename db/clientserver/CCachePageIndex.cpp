/*
 * Keeps slot numbers in a vector ordered by the key that m_fCle gives for each slot, and finds
 * places in it by binary search. Insert, Delete and bSearch go through __bFind, which compares
 * entries with __nCompareEntree. The keys are read again at each comparison and not stored, so
 * records whose keys change in place need Resort before the next search. When slots are
 * renumbered, the two AfterCompact methods adjust the numbers and leave the entries where they
 * are.
 */
#include "db/clientserver/CCachePageIndex.h"

#include <algorithm>

#include "db/items/CLastItem.h"

namespace vj {

int CCachePageIndex::__Compare(const u8* pA, const u8* pB, u32 nTaille) const {
  return CLastItem::s_xnCompareKeyOf(m_pclItem, pA, pB, nTaille);
}

int CCachePageIndex::__nCompareEntree(std::size_t i, const u8* pCle, u32 nTaille) const {
  const u8* p = m_fCle ? m_fCle(m_tab[i]) : nullptr;
  // A slot without key sorts first.
  if (p == nullptr) return pCle == nullptr ? 0 : -1;
  if (pCle == nullptr) return 1;
  // A shorter nTaille compares just that prefix of the key; a longer one is cut to m_nTailleCle.
  return __Compare(p, pCle, nTaille < m_nTailleCle ? nTaille : m_nTailleCle);
}

bool CCachePageIndex::__bFind(int* pnIndice, const u8* pCle, u32 nTaille, bool bVersPremier, bool bVersDernier) const {
  // The first entry not below the key, then the first above it.
  std::size_t nBas = 0;
  std::size_t nHaut = m_tab.size();
  while (nBas < nHaut) {
    const std::size_t m = nBas + (nHaut - nBas) / 2;
    if (__nCompareEntree(m, pCle, nTaille) < 0) {
      nBas = m + 1;
    } else {
      nHaut = m;
    }
  }
  const std::size_t nPremier = nBas;
  nHaut = m_tab.size();
  while (nBas < nHaut) {
    const std::size_t m = nBas + (nHaut - nBas) / 2;
    if (__nCompareEntree(m, pCle, nTaille) <= 0) {
      nBas = m + 1;
    } else {
      nHaut = m;
    }
  }
  // With keys 10, 20, 20, 30, a search of 20 has nPremier 1 and nApres 3, giving index 1 or 2; a
  // search of 25 has both at 3, giving neighbour 3 forward or 2 backward.
  const std::size_t nApres = nBas;
  if (nPremier < nApres) {
    *pnIndice = static_cast<int>(!bVersPremier || bVersDernier ? nApres - 1 : nPremier);
    return true;
  }
  if (bVersPremier) {
    *pnIndice = nPremier < m_tab.size() ? static_cast<int>(nPremier) : -1;
  } else {
    *pnIndice = nPremier > 0 ? static_cast<int>(nPremier - 1) : -1;
  }
  return false;
}

bool CCachePageIndex::bSearch(u32* pnSlot, const u8* pCle, u32 nTaille, bool bVersPremier) const {
  int n = -1;
  const bool b = __bFind(&n, pCle, nTaille, bVersPremier, false);
  *pnSlot = n >= 0 ? m_tab[static_cast<std::size_t>(n)] : 0xFFFFFFFFu;
  return b;
}

void CCachePageIndex::Insert(u32 nSlot, const u8* pCle, bool bApresEgaux) {
  int n = -1;
  const bool b = __bFind(&n, pCle, m_nTailleCle, true, bApresEgaux);
  if (n < 0) {
    m_tab.push_back(nSlot);
    return;
  }
  // Without an equal entry, n is the first greater one and the slot goes before it.
  const std::size_t i = static_cast<std::size_t>(n) + (b && bApresEgaux ? 1 : 0);
  m_tab.insert(m_tab.begin() + static_cast<long>(i), nSlot);
}

void CCachePageIndex::Delete(u32 nSlot, const u8* pCle) {
  int n = -1;
  if (!__bFind(&n, pCle, m_nTailleCle, true, false) || n < 0) return;
  // Several slots can share the key, so the walk starts at the first equal entry and gives up at
  // the first different key.
  for (std::size_t i = static_cast<std::size_t>(n); i < m_tab.size(); ++i) {
    if (__nCompareEntree(i, pCle, m_nTailleCle) != 0) return;
    if (m_tab[i] == nSlot) {
      m_tab.erase(m_tab.begin() + static_cast<long>(i));
      return;
    }
  }
}

void CCachePageIndex::Resort() {
  if (!m_fCle) return;
  std::stable_sort(m_tab.begin(), m_tab.end(), [this](u32 a, u32 b) {
    const u8* pA = m_fCle(a);
    const u8* pB = m_fCle(b);
    // A slot without key sorts first.
    if (pA == nullptr || pB == nullptr) return pA == nullptr && pB != nullptr;
    return __Compare(pA, pB, m_nTailleCle) < 0;
  });
}

// When nDe is above nA the range wraps: from 6 to 1 in a page of 8 slots covers 6, 7, 0 and 1.
bool CCachePageIndex::__sbDans(u32 n, u32 nDe, u32 nA) { return nDe <= nA ? n >= nDe && n <= nA : n >= nDe || n <= nA; }

void CCachePageIndex::DecIndiceAfterCompact(u32 nDe, u32 nA, u32 nTaillePage) {
  for (u32& n : m_tab) {
    if (__sbDans(n, nDe, nA)) n = n == 0 ? nTaillePage - 1 : n - 1;
  }
}

void CCachePageIndex::IncIndiceAfterCompact(u32 nDe, u32 nA, u32 nTaillePage) {
  for (u32& n : m_tab) {
    if (__sbDans(n, nDe, nA)) n = n + 1 >= nTaillePage ? 0 : n + 1;
  }
}

}  // namespace vj
