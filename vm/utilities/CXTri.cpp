#include "vm/utilities/CXTri.h"

#include <cstdlib>
#include <utility>

namespace vj {

// ---- CXTri ---------------------------------------------------------------------------

bool CXTri::bShortSort() {
  const int n = __vnGetNbElement();
  if (n == -1) return false;
  return n < 2 || __bShortSort(0, n - 1);
}

bool CXTri::__bShortSort(int lo, int hi) {
  for (int nFin = hi; nFin > lo; --nFin) {
    int nMax = lo;
    for (int k = lo + 1; k <= nFin; ++k) {
      int r = 0;
      if (!__vbCompareElement(k, nMax, r)) return false;
      if (r > 0) nMax = k;
    }
    if (nMax != nFin && !__vbEchangeElement(nMax, nFin)) return false;
  }
  return true;
}

// The partitions one range may go through before it is heap-sorted: four
// times the bits of the count. The deepest range of a random input lies
// about three times the bits down; only an input made against the middle
// pivot (each partition peeling off a few elements) goes further.
int CXTri::s_nBudgetPartitions(int n) {
  int nBits = 0;
  for (unsigned int u = static_cast<unsigned int>(n); u > 1; u >>= 1) ++nBits;
  return 4 * nBits;
}

bool CXTri::__bTamise(int lo, int i, int nFin) {
  // Children of position i (counted from lo) are 2i + 1 and 2i + 2.
  for (;;) {
    int nEnfant = 2 * i + 1;
    if (nEnfant >= nFin) return true;
    int r = 0;
    if (nEnfant + 1 < nFin) {
      if (!__vbCompareElement(lo + nEnfant + 1, lo + nEnfant, r)) return false;
      if (r > 0) ++nEnfant;
    }
    if (!__vbCompareElement(lo + nEnfant, lo + i, r)) return false;
    if (r <= 0) return true;
    if (!__vbEchangeElement(lo + i, lo + nEnfant)) return false;
    i = nEnfant;
  }
}

bool CXTri::__bHeapSort(int lo, int hi) {
  const int n = hi - lo + 1;
  for (int i = n / 2; i-- > 0;) {
    if (!__bTamise(lo, i, n)) return false;
  }
  for (int nFin = n - 1; nFin > 0; --nFin) {
    if (!__vbEchangeElement(lo, lo + nFin)) return false;
    if (!__bTamise(lo, 0, nFin)) return false;
  }
  return true;
}

bool CXTri::bQuickSort() {
  const int n = __vnGetNbElement();
  if (n == -1) return false;
  if (n < 2) return true;
  int anPileLo[kPILE_MAX];
  int anPileHi[kPILE_MAX];
  int anPileNiveau[kPILE_MAX];
  int nPile = 0;
  int lo = 0;
  int hi = n - 1;
  const int nBudget = s_nBudgetPartitions(n);
  int nNiveau = 0;  // the partitions that made the range lo..hi
  for (;;) {
    const int nTaille = hi - lo + 1;
    bool bSuite = false;  // a part of this range is next
    if (nTaille <= kTAILLE_TRI_COURT) {
      if (!__bShortSort(lo, hi)) return false;
    } else if (nNiveau >= nBudget) {
      if (!__bHeapSort(lo, hi)) return false;
    } else {
      // The middle element is the pivot, at lo.
      if (!__vbEchangeElement(lo + nTaille / 2, lo)) return false;
      int nBas = lo;
      int nHaut = hi + 1;
      for (;;) {
        for (;;) {
          if (++nBas > hi) break;
          int r = 0;
          if (!__vbCompareElement(nBas, lo, r)) return false;
          if (r > 0) break;
        }
        for (;;) {
          if (--nHaut <= lo) break;
          int r = 0;
          if (!__vbCompareElement(nHaut, lo, r)) return false;
          if (r < 0) break;
        }
        if (nHaut < nBas) break;
        if (nBas != nHaut && !__vbEchangeElement(nBas, nHaut)) return false;
      }
      if (nHaut != lo && !__vbEchangeElement(lo, nHaut)) return false;
      // Parts lo..nHaut - 1 and nBas..hi; what lies between equals the pivot.
      int nLo1 = lo, nHi1 = nHaut - 1, nLo2 = nBas, nHi2 = hi;
      if (nHi1 - nLo1 < nHi2 - nLo2) {  // the first part is the smaller
        std::swap(nLo1, nLo2);
        std::swap(nHi1, nHi2);
      }
      // nLo1..nHi1 is now the larger part.
      ++nNiveau;
      if (nHi2 > nLo2) {
        if (nHi1 > nLo1) {
          anPileLo[nPile] = nLo1;
          anPileHi[nPile] = nHi1;
          anPileNiveau[nPile] = nNiveau;
          ++nPile;
        }
        lo = nLo2;
        hi = nHi2;
        bSuite = true;
      } else if (nHi1 > nLo1) {
        lo = nLo1;
        hi = nHi1;
        bSuite = true;
      }
    }
    if (bSuite) continue;
    if (nPile == 0) return true;
    --nPile;
    lo = anPileLo[nPile];
    hi = anPileHi[nPile];
    nNiveau = anPileNiveau[nPile];
  }
}

// ---- CXTriIndirect ------------------------------------------------------------------

CXTriIndirect::~CXTriIndirect() { std::free(m_pnIndice); }

int* CXTriIndirect::pnConstruitTabIndice(int n) {
  std::free(m_pnIndice);
  m_pnIndice = nullptr;
  m_nIndice = 0;
  if (n <= 0) return nullptr;
  m_pnIndice = static_cast<int*>(std::malloc(static_cast<std::size_t>(n) * sizeof(int)));
  if (m_pnIndice != nullptr) m_nIndice = n;
  return m_pnIndice;
}

bool CXTriIndirect::bQuickSort() {
  const int n = __vnGetNbElement();
  if (n == -1) return false;
  if (m_pnIndice == nullptr && n > 0) {
    if (pnConstruitTabIndice(n) == nullptr) return false;
    for (int i = 0; i < n; ++i) m_pnIndice[i] = i;
  }
  if (n > 0 && m_nIndice != n) return false;  // one index per element, or the sort would leave the array
  return CXTri::bQuickSort();
}

bool CXTriIndirect::__vbCompareElement(int i, int j, int& nResultat) {
  if (i < 0 || j < 0 || i >= m_nIndice || j >= m_nIndice) return false;
  if (!__vbCompareElementReel(m_pnIndice[i], m_pnIndice[j], nResultat, 1)) return false;
  if (nResultat == 0) nResultat = i - j;
  return true;
}

bool CXTriIndirect::__vbEchangeElement(int i, int j) {
  if (i < 0 || j < 0 || i >= m_nIndice || j >= m_nIndice) return false;
  std::swap(m_pnIndice[i], m_pnIndice[j]);
  return true;
}

// ---- CXRecherche -----------------------------------------------------------------------

CXRecherche::eRESULTAT_RECHERCHE CXRecherche::eRechercheDichotomique(int& nPosition, signed char bVerifieOrdre) {
  nPosition = -1;
  const int nNombre = __vnGetNbElement();
  if (nNombre < 0) return RECHERCHE_ECHEC;
  int lo = 0;
  int hi = nNombre - 1;
  int num = nNombre;
  while (lo <= hi) {
    int r = 0;
    if (bVerifieOrdre) {
      if (!__vbCompareElement(lo, hi, r)) return RECHERCHE_ECHEC;
      if (r > 0) return RECHERCHE_DESORDRE;
    }
    if (num == 0) return RECHERCHE_FAITE;
    if (num == 1) {
      if (!__vbCompareElement(lo, r)) return RECHERCHE_ECHEC;
      if (r == 0) nPosition = lo;
      return RECHERCHE_FAITE;
    }
    const int nMoitie = num / 2;
    const bool bPair = (num & 1) == 0;
    const int nMilieu = lo + (bPair ? nMoitie - 1 : nMoitie);
    if (!__vbCompareElement(nMilieu, r)) return RECHERCHE_ECHEC;
    if (r == 0) {
      nPosition = nMilieu;
      return RECHERCHE_FAITE;
    }
    if (r > 0) {
      lo = nMilieu + 1;
      num = nMoitie;
    } else {
      hi = nMilieu - 1;
      num = bPair ? nMoitie - 1 : nMoitie;
    }
  }
  return RECHERCHE_FAITE;
}

bool CXRecherche::bRechercheLineaire(int& nPosition, int nDebut, signed char bAvant) {
  nPosition = -1;
  const int nNombre = __vnGetNbElement();
  if (nNombre <= 0) return nNombre == 0;
  // A walk that starts before its first element begins there.
  if (bAvant && nDebut < 0) nDebut = 0;
  if (!bAvant && nDebut >= nNombre) nDebut = nNombre - 1;
  const int nPas = bAvant ? 1 : -1;
  for (int i = nDebut; i >= 0 && i < nNombre; i += nPas) {
    int r = 0;
    if (!__vbCompareElement(i, r)) return false;
    if (r == 0) {
      nPosition = i;
      return true;
    }
  }
  return true;
}

}  // namespace vj
