// The pre-filter's IN and NOT IN expansion: a range with an IN bound is
// replaced by one range per value (per gap for NOT IN), each with copies of
// the range's other bounds, after dropping the IN lists that would cost
// more than the range's cheapest other bound and limiting the product of
// several lists.
#include <algorithm>
#include <limits>
#include <memory>

#include "include/IDataAccess.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CPreFilter.h"

namespace vj {

bool gbExpansionSansInSautee = true;

namespace {
// The product must stay strictly under this value: 100 by 100 values already drops a list. A
// single list has no limit here, since the test needs two.
constexpr i64 kPRODUIT_MAX = 10000;
}  // namespace

// Works on one range in three steps: by number of values, by estimate, then by the product of the
// lists that remain. Only IN bounds are deleted, and the reference cost is the lowest of the
// record count and the estimates of the other bounds.
void CPreFilter::__RemoveSlowerIn(IDataAccess* piAcces, int nPlage) {
  int nD = 0, nF = 0;
  GetPlage(nPlage, &nD, &nF);
  bool bIn = false;
  for (int i = nD; i < nF; ++i) bIn = bIn || m_tabBornes[i]->bIsIn();
  if (!bIn) return;
  i64 llMeilleur = piAcces != nullptr ? piAcces->xllHNbEnr(1, 1) : std::numeric_limits<i64>::max();
  for (int i = nD; i < nF; ++i) {
    if (!m_tabBornes[i]->bIsIn()) llMeilleur = std::min(llMeilleur, m_tabBornes[i]->llGetHeuristiqueStat(piAcces));
  }
  // Twice the number of values is weighed against the reference: with 100, a list of 50 goes and
  // one of 49 stays. The walk runs backwards so that a deletion moves no bound still to be seen.
  for (int i = nF - 1; i >= nD; --i) {
    CBorne* pcl = m_tabBornes[i];
    if (pcl->bIsIn() && 2 * static_cast<i64>(pcl->nGetNbSousBorneIn()) >= llMeilleur) {
      __xSupprimeBorne(nPlage, i);
      --nF;
    }
  }
  std::vector<CBorne*> tabIn;
  for (int i = nD; i < nF; ++i) {
    if (m_tabBornes[i]->bIsIn()) tabIn.push_back(m_tabBornes[i]);
  }
  if (tabIn.empty()) return;
  const int nPlageAvant = m_nPlage;
  m_nPlage = nPlage;
  for (CBorne* pcl : tabIn) __xCalculStatBorne(piAcces, pcl);
  m_nPlage = nPlageAvant;
  for (int i = nF - 1; i >= nD; --i) {
    CBorne* pcl = m_tabBornes[i];
    if (pcl->bIsIn() && pcl->nGetNbSousBorneIn() > 10 && pcl->llGetHeuristiqueStat(piAcces) >= llMeilleur) {
      __xSupprimeBorne(nPlage, i);
      --nF;
    }
  }
  const std::size_t nPasses = tabIn.size();
  // Each pass deletes the costliest list, the last one on equal estimates, until twice the product
  // is under the lowest estimate. Lists of 20 and 30 give 1200: against a lowest estimate of 1000
  // one goes. The last pass spares a list cheaper than the reference.
  for (std::size_t nPasse = 0; nPasse < nPasses; ++nPasse) {
    GetPlage(nPlage, &nD, &nF);
    i64 llProduit = 1;
    i64 llMin = llMeilleur;
    int nPlusGros = -1;
    bool bSousMeilleur = false;
    for (int i = nD; i < nF; ++i) {
      CBorne* pcl = m_tabBornes[i];
      if (!pcl->bIsIn()) continue;
      llProduit *= std::max(pcl->nGetNbSousBorneIn(), 1);
      const i64 ll = pcl->llGetHeuristiqueStat(piAcces);
      llMin = std::min(llMin, ll);
      if (nPlusGros < 0 || ll >= m_tabBornes[nPlusGros]->llGetHeuristiqueStat(piAcces)) nPlusGros = i;
      if (ll < llMeilleur) bSousMeilleur = true;
    }
    if (nPlusGros < 0) return;
    if (2 * llProduit < llMin || (nPasse + 1 == nPasses && bSousMeilleur)) return;
    __xSupprimeBorne(nPlage, nPlusGros);
  }
}

// Deletes one list per turn, the longest NOT IN first and an IN only when no NOT IN is left. IN
// lists of 200, 100 and 20 values make 400000; without the 200 the product is 2000 and the loop
// ends.
void CPreFilter::__LimiteIn(int nPlage) {
  for (;;) {
    int nD = 0, nF = 0;
    GetPlage(nPlage, &nD, &nF);
    int nNombre = 0;
    i64 llProduit = 1;
    int nNotIn = -1, nIn = -1;
    for (int i = nD; i < nF; ++i) {
      CBorne* pcl = m_tabBornes[i];
      if (!pcl->bIsIn()) continue;
      ++nNombre;
      const int n = pcl->nGetNbSousBorneIn();
      llProduit *= std::max(n, 1);
      const bool bNot = pcl->pclGetMin()->bNegation();
      int& nCandidat = bNot ? nNotIn : nIn;
      if (nCandidat < 0 || n > m_tabBornes[nCandidat]->nGetNbSousBorneIn()) nCandidat = i;
    }
    if (llProduit < kPRODUIT_MAX || nNombre < 2 || (nNotIn < 0 && nIn < 0)) return;
    __xSupprimeBorne(nPlage, nNotIn >= 0 ? nNotIn : nIn);
  }
}

// The current range must be the last one, as the walk goes to the end of m_tabBornes and a new
// bound is appended there. Returns true on a contradiction. The caller's pointer becomes null only
// when the range takes the sub-bound; otherwise the caller still has to free it.
bool CPreFilter::__xbAjouteBorne(CBorne** ppclSous, COpExpression* pclIn) {
  CBorne* pclSous = *ppclSous;
  bool bFusion = false;
  const int nD = m_tabDebuts[m_nPlage];
  for (int i = nD; i < static_cast<int>(m_tabBornes.size()) && !bFusion && m_tabContradiction[m_nPlage] == 0; ++i) {
    CBorne* pcl = m_tabBornes[i];
    if (!pcl->bFlag(CBorne::kCONSTANTE) || !pcl->bSameColonne(*pclSous)) continue;
    if (pclSous->eGetOpMin() == op::kEGAL) {
      __VerifBorneDifEgal(pcl, pclSous->pclGetMin(), pclIn);
      if (m_tabContradiction[m_nPlage] != 0) break;
      const bool bSup = __bCompleteBorneSup(pcl, pclSous->eGetOpMax(), pclSous->pclGetMax(), pclIn, false);
      const bool bInf = __bCompleteBorneInf(pcl, pclSous->eGetOpMin(), pclSous->pclGetMin(), pclIn, false);
      bFusion = bSup || bInf;
    } else {
      // A gap can lack one end; only the ends it has are completed, and a contradiction on the
      // maximum leaves the minimum untouched.
      bool bSup = false, bInf = false;
      if (pclSous->pclGetMax() != nullptr)
        bSup = __bCompleteBorneSup(pcl, pclSous->eGetOpMax(), pclSous->pclGetMax(), pclIn, true);
      if (m_tabContradiction[m_nPlage] == 0 && pclSous->pclGetMin() != nullptr)
        bInf = __bCompleteBorneInf(pcl, pclSous->eGetOpMin(), pclSous->pclGetMin(), pclIn, true);
      bFusion = bSup || bInf;
    }
  }
  if (!bFusion && m_tabContradiction[m_nPlage] == 0) {
    pclSous->SetPlage(m_nPlage);
    m_tabBornes.push_back(pclSous);
    *ppclSous = nullptr;
  }
  return m_tabContradiction[m_nPlage] != 0;
}

void CPreFilter::__ExpandIn(IDataAccess* piAcces) {
  // Without an IN list among the bounds every pass below finds nothing to
  // drop, limit or expand (the usual filter: equalities and ranges): the
  // first range is the current one, as after them.
  if (gbExpansionSansInSautee &&
      std::none_of(m_tabBornes.begin(), m_tabBornes.end(), [](const CBorne* pcl) { return pcl->bIsIn(); })) {
    m_nPlage = 0;
    return;
  }
  for (int r = 0; r < static_cast<int>(m_tabDebuts.size()); ++r) {
    __RemoveSlowerIn(piAcces, r);
    __LimiteIn(r);
  }
  // New ranges are appended and the source is deleted, so r stays put after an expansion: the next
  // range has moved there. Copies that still hold an IN come up later. Two lists of 2 and 3 values
  // give 2 ranges, then 6.
  for (int r = 0; r < static_cast<int>(m_tabDebuts.size());) {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    int nIn = -1;
    for (int i = nD; i < nF && nIn < 0;) {
      CBorne* pcl = m_tabBornes[i];
      if (!pcl->bIsIn()) {
        ++i;
        continue;
      }
      bool bJointe = false;
      for (int k = nD; k < nF && !bJointe; ++k) {
        bJointe = k != i && m_tabBornes[k]->bFlag(CBorne::kJOINTURE) && m_tabBornes[k]->bSameColonne(*pcl);
      }
      if (bJointe) {
        // The join serves the column.
        __xSupprimeBorne(r, i);
        --nF;
        continue;
      }
      // Expanding an empty list would add no range and still delete the source, so its bound is
      // left as it is.
      if (pcl->nGetNbSousBorneIn() > 0) nIn = i;
      ++i;
    }
    if (nIn < 0) {
      ++r;
      continue;
    }
    CBorne* pclIn = m_tabBornes[nIn];
    const int nSous = pclIn->nGetNbSousBorneIn();
    for (int k = 0; k < nSous; ++k) {
      m_tabDebuts.push_back(static_cast<int>(m_tabBornes.size()));
      m_tabContradiction.push_back(0);
      m_nPlage = static_cast<int>(m_tabDebuts.size()) - 1;
      for (int i = nD; i < nF; ++i) {
        if (i == nIn) continue;
        std::unique_ptr<CBorne> pclCopie(m_tabBornes[i]->pclGetClone());
        pclCopie->SetPlage(m_nPlage);
        m_tabBornes.push_back(pclCopie.get());
        pclCopie.release();
      }
      CBorne* pclSous = pclIn->pclGetSousBorneIn(k);
      const bool bContradiction = __xbAjouteBorne(&pclSous, pclIn->pclGetMin());
      delete pclSous;
      if (bContradiction) {
        int nDn = 0, nFn = 0;
        GetPlage(m_nPlage, &nDn, &nFn);
        __SupprimePlage(m_tabBornes, m_tabDebuts, m_nPlage, nDn, nFn - 1, true);
      }
    }
    // The source goes last: its bounds are cloned and its IN list read for each value.
    GetPlage(r, &nD, &nF);
    __SupprimePlage(m_tabBornes, m_tabDebuts, r, nD, nF - 1, true);
  }
  m_nPlage = 0;
}

}  // namespace vj
