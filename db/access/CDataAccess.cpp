#include "db/access/CDataAccess.h"

#include <cwchar>

#include "db/access/CQueryRecCount.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "util/strings/StringCompare.h"
#include "include/ISQLFilter.h"

namespace vj {

int CDataAccess::dwTMRelease() {
  if (m_nRefTM <= 1) {
    delete this;
    return 0;
  }
  return --m_nRefTM;
}

void CDataAccess::xAddItemData(CItemData* pcl) {
  if (pcl == nullptr) return;
  pcl->AddRef();
  m_tabItemData.push_back(pcl);
}

void CDataAccess::__ReleaseItemData() {
  for (CItemData* pcl : m_tabItemData) pcl->dwRelease();
  m_tabItemData.clear();
}

CItemData* CDataAccess::xpclGetItemData(const wchar_t* pszNom) const {
  for (CItemData* pcl : m_tabItemData) {
    if (pszNom != nullptr && STR_nCompareW(pcl->pszGetName(), pszNom, 3) == 0) return pcl;
  }
  xThrowError(19, 1, 71036, pszNom != nullptr ? pszNom : L"", pszGetName());
}

void CDataAccess::SetItemDataAvailable(bool b) {
  for (CItemData* pcl : m_tabItemData) pcl->SetAvailable(b);
}

void CDataAccess::vxHRAZ(const wchar_t* pszItem, bool bNull, CRecord* pclRecord) {
  const bool bTous = pszItem == nullptr || std::wcscmp(pszItem, L"*") == 0;
  for (CItemData* pcl : m_tabItemData) {
    CItem* pclItem = pcl->pclGetItem();
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    if (!bTous && STR_nCompareW(pcl->pszGetName(), pszItem, 3) != 0) continue;
    const CTableDesc* pclDesc = pclGetTableDesc();
    pcl->vxRAZ(pclDesc != nullptr ? pclDesc->pclGetDefaultRecord() : nullptr, pclRecord, bNull);
  }
}

void CDataAccess::vxCopyValue(CItem* pclItem, CRecord* pclRecord, int nElement, CDataAccess* pclSource,
                              CItem* pclItemSource, CRecord* pclRecordSource, int nElementSource, u32 nOptions) {
  CItemData* pclCible = xpclGetItemData(pclItem->pszGetName());
  CItemData* pclOrigine = pclSource->xpclGetItemData(pclItemSource->pszGetName());
  const int nDimCible = static_cast<int>(pclItem->nGetDimension());
  const int nDimSource = static_cast<int>(pclItemSource->nGetDimension());
  if (nElement == -1 && nElementSource == -1 && nDimCible > 1) {
    // The whole array, element by element over the smaller dimension.
    for (int i = 0; i < nDimCible && i < nDimSource; ++i) {
      pclCible->xCopyValueFrom(pclRecord, pclOrigine, pclRecordSource, static_cast<int>(nOptions), i, i);
    }
    return;
  }
  pclCible->xCopyValueFrom(pclRecord, pclOrigine, pclRecordSource, static_cast<int>(nOptions),
                           nElementSource < 0 ? 0 : nElementSource, nElement < 0 ? 0 : nElement);
}

void CDataAccess::vxSetFilter(ISQLFilter* pi) {
  if (pi != nullptr) pi->AddRef();
  if (m_piFiltre != nullptr) m_piFiltre->Release();
  m_piFiltre = pi;
}

void CDataAccess::SetQueryRecCount(CQueryRecCount* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclCompte != nullptr) m_pclCompte->dwRelease();
  m_pclCompte = pcl;
}

void CDataAccess::SetFilterProperty(CVJUnknown* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclPropriete != nullptr) m_pclPropriete->dwRelease();
  m_pclPropriete = pcl;
}

void CDataAccess::InitCriticalSection() {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) != 0) return;
  m_pclVerrou = new std::recursive_mutex();
  m_nProfondeur = 0;
  m_byEtat2 |= kETAT2_SECTION_CRITIQUE;
}

void CDataAccess::TermCriticalSection() {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0) return;
  m_byEtat2 = static_cast<u8>(m_byEtat2 & ~kETAT2_SECTION_CRITIQUE);
  delete m_pclVerrou;
  m_pclVerrou = nullptr;
}

void CDataAccess::_IncreaseCritical() const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0) return;
  m_pclVerrou->lock();
  // The thread keeps one level of the mutex whatever the depth.
  if (m_nProfondeur > 0) m_pclVerrou->unlock();
  ++m_nProfondeur;
}

void CDataAccess::_DecreaseCritical() const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0) return;
  if (--m_nProfondeur == 0) m_pclVerrou->unlock();
}

int CDataAccess::nLeaveCritical() const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0 || m_nProfondeur <= 0) return 0;
  const int n = m_nProfondeur;
  m_nProfondeur = 0;
  m_pclVerrou->unlock();
  return n;
}

void CDataAccess::EnterCriticalTurn(int nProfondeur) const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0 || nProfondeur <= 0) return;
  m_pclVerrou->lock();
  m_nProfondeur = nProfondeur;
}

}  // namespace vj
