// The row limits of a view: TOP n, BOTTOM n, n rows after an offset, or a
// percentage of the rows. A limit the fill could read directly (the
// source read in the sort item's order, no percentage, no removal of the
// sort item's duplicates) stopped the fill early; every other limit is
// applied here, once the fill has ended, by deleting the rows outside it
// through the view's own table access, which never reaches the source.
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CSnapShot.h"
#include "db/table/CIndexMemory.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"

namespace vj {

namespace {

// Limit options: top, bottom, and the two written forms of a count after
// an offset.
constexpr int kLIMITE_HAUT = 1;
constexpr int kLIMITE_BAS = 2;
constexpr int kLIMITE_DECALAGE_A = 3;
constexpr int kLIMITE_DECALAGE_B = 4;
// The count option of a percentage limit, and the moves of the index.
constexpr u64 kLIMITE_COMPTE_POURCENT = 0x2000;
constexpr u64 kLIMITE_PARCOURS = 0x2005;
constexpr u32 kLIMITE_ACTIFS = 0x01;

bool bLimiteDecalage(int e) { return e == kLIMITE_DECALAGE_A || e == kLIMITE_DECALAGE_B; }

}  // namespace

bool CSnapShot::__bTopBottomDirect() const {
  if (m_ePartOption == 0) return true;
  if (bFlag(kF_POURCENT) || bFlag(kF_SANS_DOUBLONS) || m_pclTri == nullptr || eGetAccessType() == 20) return false;
  return m_bSourceDansOrdreTri;
}

bool CSnapShot::bDirectRead() const {
  if (bFlag(kF_SANS_DOUBLONS) || bFlag(kF_DISTINCT)) return false;
  return __bTopBottomDirect();
}

std::vector<i64> CSnapShot::__xtabRangs(u64 /*nOptions*/) {
  std::vector<i64> tab;
  auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable());
  if (pclMemoire == nullptr) return __xtabRangsFichier();
  if (m_pclTri != nullptr && m_pclTri->pclGetItem() != nullptr) {
    // The sort item's index, in the view's order.
    pclMemoire->xHTrieVue(this, m_pclTri, m_eOrdreTri);
    const CIndexMemory* pclIndex = pclMemoire->_pclGetIndex(m_pclTri->pclGetItem());
    if (pclIndex != nullptr) {
      for (i64 o = 0; o < pclIndex->llGetCount(); ++o) {
        const CRecordGeneric* pcl = pclMemoire->pclGetRecord(pclIndex->llGetAt(o));
        if (pcl != nullptr && pcl->bIsActive()) tab.push_back(pclIndex->llGetAt(o));
      }
      return tab;
    }
  }
  for (i64 n = 1; n <= pclMemoire->llGetRecordCount(); ++n) {
    const CRecordGeneric* pcl = pclMemoire->pclGetRecord(n);
    if (pcl != nullptr && pcl->bIsActive()) tab.push_back(n);
  }
  return tab;
}

std::vector<i64> CSnapShot::__xtabRangsFichier() {
  // A view on disk: the file's index on the sort item, else its records
  // by number.
  std::vector<i64> tab;
  if (pclGetTable() == nullptr) return tab;
  if (m_pclTri != nullptr && m_pclTri->pclGetItem() != nullptr) {
    const bool bArriere = m_eOrdreTri == kHORDRE_DESCENDANT;
    CTableAccess::_xParseTable(m_pclTri, bArriere ? CTable::PARSE_DERNIER : CTable::PARSE_PREMIER, 1, kLIMITE_PARCOURS,
                               nullptr);
    while (bGetHTrouve() && !bGetHEnDehors()) {
      const CRecord* pcl = vpclGetCurrentRecord();
      if (pcl != nullptr && pcl->bIsActive()) tab.push_back(pcl->vllGetRecnum());
      CTableAccess::_xParseTable(m_pclTri, bArriere ? CTable::PARSE_PRECEDENT : CTable::PARSE_SUIVANT, 1,
                                 kLIMITE_PARCOURS, nullptr);
    }
    return tab;
  }
  const i64 llTous = pclGetTable()->xllHNbEnr(this, 0x08, 0);
  for (i64 n = 1; n <= llTous; ++n) {
    CTableAccess::xHLit(n, 0, 0, false);
    const CRecord* pcl = vpclGetCurrentRecord();
    if (!bGetHEnDehors() && pcl != nullptr && pcl->bIsActive()) tab.push_back(n);
  }
  return tab;
}

bool CSnapShot::__xbKeepBegin(u64 nOptions, i64 n) {
  if (n < 0) n = 0;
  const std::vector<i64> tab = __xtabRangs(nOptions);
  if (static_cast<size_t>(n) >= tab.size()) return false;
  // Backward from the last row: each row leaves the end of the sort's
  // index (forward, each left at position n and every entry after it
  // moved up: a TOP over a large result moved the index's rest at each).
  for (size_t i = tab.size(); i-- > static_cast<size_t>(n);) CTableAccess::xHSupprime(tab[i], 0);
  return true;
}

bool CSnapShot::__xbKeepEnd(u64 nOptions, i64 n) {
  if (n < 0) n = 0;
  const std::vector<i64> tab = __xtabRangs(nOptions);
  if (static_cast<size_t>(n) >= tab.size()) return false;
  // Backward from the last row kept.
  const size_t nFin = tab.size() - static_cast<size_t>(n);
  for (size_t i = nFin; i-- > 0;) CTableAccess::xHSupprime(tab[i], 0);
  return true;
}

void CSnapShot::_xTermExecution() {
  if (m_ePartOption == 0 || pclGetTable() == nullptr) return;
  const u64 nCompte = bFlag(kF_POURCENT) ? kLIMITE_COMPTE_POURCENT : 0;
  const i64 llActifs = pclGetTable()->xllHNbEnr(this, kLIMITE_ACTIFS, nCompte);
  i64 n = m_nPartNumber;
  if (bFlag(kF_POURCENT)) n = n * llActifs / 100;
  const i64 llDecalage = m_nPartOffset;
  const bool bDecalage = bLimiteDecalage(m_ePartOption) && llDecalage > 0;
  const u64 nParcours = kLIMITE_PARCOURS | nCompte;
  if (n < llActifs) {
    if (m_ePartOption == kLIMITE_HAUT || bLimiteDecalage(m_ePartOption)) {
      (void)__xbKeepBegin(nParcours, n);
      if (bDecalage) (void)__xbKeepEnd(nParcours, n - llDecalage);
    } else if (m_ePartOption == kLIMITE_BAS) {
      (void)__xbKeepEnd(nParcours, n);
    }
    return;
  }
  // Fewer rows than the limit: only the offset remains, unless the direct
  // fill skipped it already.
  if (bDecalage && !bDirectRead()) (void)__xbKeepEnd(nParcours, llActifs - llDecalage);
}

void CSnapShot::STFreeDistinct::operator()(CDistinctRecordHash* pcl) const { delete pcl; }

void CSnapShot::_vxInitDistinctRecord() { m_pclDistinct.reset(new CDistinctRecordHash(this)); }

void CSnapShot::__xAddDistinct() {
  CRecord* pclRecord = vpclGetCurrentRecord();
  if (pclRecord == nullptr || pclGetTable() == nullptr) {
    CTableAccess::xHAjoute(kAJOUT_REMPLISSAGE);
    return;
  }
  u32 nHash = 0;
  i64 llNumero = -1;
  if (m_pclDistinct->bDuplicate(pclRecord, &nHash, &llNumero)) {
    pclRecord->m_llNumero = llNumero;
    return;
  }
  CTableAccess::xHAjoute(kAJOUT_REMPLISSAGE);
  const CRecord* pclAjoute = vpclGetCurrentRecord();
  if (pclAjoute != nullptr) m_pclDistinct->xAdd(pclAjoute, nHash);
}

}  // namespace vj
