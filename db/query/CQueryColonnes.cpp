// The columns of a query node: the source's item values it shares, their
// places in the flat transfer record, and the record of its valued columns.
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CQuery.h"
#include "include/IInfoRubrique.h"

namespace vj {

void CQuery::__xAddColumnPlace(CItemData* pclItemData, i32 nElement) {
  const CItem* pclItem = pclItemData->pclGetItem();
  const auto Reserve = [](auto* ptab) {
    if (ptab->size() == ptab->capacity()) ptab->reserve(ptab->size() + 1 + (ptab->size() + 1) / 2);
  };
  Reserve(&m_tabIndices);
  Reserve(&m_tabOffsets);
  m_tabIndices.push_back(nElement);
  m_tabOffsets.push_back(m_nTailleColonnes);
  m_nTailleColonnes += pclItem != nullptr ? pclItem->nGetTailleDisque() : 0;
}

void CQuery::_vxQuery_AddNormalItemData(CDataAccess* pclSource, IInfoRubrique* piColonne, const wchar_t* pszUnion) {
  if (pclSource == nullptr || piColonne == nullptr) return;
  CItemData* pcl =
      pszUnion != nullptr
          ? pclSource->vpclQuery_GetItemData(pszUnion, piColonne->pszGetNomRubrique(), 0)
          : pclSource->vpclQuery_GetItemData(piColonne->pszGetNomFichier(), piColonne->pszGetNomRubriqueOriginale(), 0);
  if (pcl != nullptr) _vxQuery_AddNormalItemData(pclSource, pcl, piColonne);
}

void CQuery::_vxQuery_AddNormalItemData(CDataAccess* /*pclSource*/, CItemData* pclItemData, IInfoRubrique* piColonne) {
  _xAddItemData(piColonne, pclItemData, nullptr);
}

void CQuery::_xAddItemData(IInfoRubrique* piColonne, CItemData* pclItemData, const wchar_t* pszTable) {
  if (pclItemData == nullptr) return;
  // The whole item: the column descriptions do not name an element yet.
  const i32 nElement = -1;
  // The name list first: a refusal there leaves the columns as they were.
  __xAddItemDataToListQuery(piColonne, pclItemData, pszTable);
  xAddItemData(pclItemData);
  pclItemData->SetOwnerAccess(this);
  __xAddColumnPlace(pclItemData, nElement);
}

void CQuery::_vxAddItemData(CItemData* pclItemData) {
  if (pclItemData == nullptr) return;
  xAddItemData(pclItemData);
  // An item of this engine always has at least one element.
  __xAddColumnPlace(pclItemData, 0);
}

void CQuery::_vxQuery_InitValuedRecord() {
  m_nTailleTransfert = m_nTailleColonnes;
  if (m_nTailleValuee == 0 || m_pclValuedRecord != nullptr) return;
  auto* pcl = new CRecordGeneric(m_nTailleValuee, nGetNumItemData());
  pcl->m_llNumero = -1;
  pcl->dwAddRef();
  m_pclValuedRecord = pcl;
}

}  // namespace vj
