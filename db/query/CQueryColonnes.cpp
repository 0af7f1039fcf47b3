// The columns of a query node: the source's item values it shares, their
// places in the flat transfer record, and the record of its valued columns.
#include <algorithm>
#include <cwchar>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CQuery.h"
#include "include/IInfoRubrique.h"

namespace vj {

void CQuery::__xAddColumnPlace(CItemData* pclItemData, i32 nElement) {
  const CItem* pclItem = pclItemData->pclGetItem();
  // By half again when full, eight at first (four columns made each list
  // three times).
  const auto Reserve = [](auto* ptab) {
    if (ptab->size() == ptab->capacity())
      ptab->reserve(std::max<std::size_t>(8, ptab->size() + 1 + (ptab->size() + 1) / 2));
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
  if (pclItemData == nullptr) return;
  if (eGetAccessType() != kACCES_SELECTION) {
    _xAddItemData(piColonne, pclItemData, nullptr);
    return;
  }
  // A selection: the name list knows the source's item value, the columns
  // hold a copy of it; a composed key gives no column.
  const CItem* pclItem = pclItemData->pclGetItem();
  if (pclItem != nullptr && (pclItem->m_wCle & CItem::kCLE_COMPOSEE) != 0) return;
  __xAddItemDataToListQuery(piColonne, pclItemData, nullptr);
  CItemData* pclCopie = _xpclQuery_GetItemDataCopy(pclItemData, piColonne);
  pclCopie->AddRef();
  try {
    xAddItemData(pclCopie);
    // It reads the source's memo, at the source's memo index.
    pclCopie->SetItemMemoIndice(pclItemData->nGetItemMemoIndice());
    __xAddColumnPlace(pclCopie, -1);
  } catch (...) {
    pclCopie->dwRelease();
    throw;
  }
  pclCopie->dwRelease();  // the lists hold it now
}

CItemData* CQuery::_xpclQuery_GetItemDataCopy(CItemData* pclItemData, IInfoRubrique* piColonne) {
  const CItem* pclSource = pclItemData->pclGetItem();
  CDataAccess* pclAcces = pclItemData->pclGetDataAccess();
  const int nIndice = piColonne != nullptr ? piColonne->nGetIndice() : -1;
  bool bTout = nIndice == -1 || (pclAcces != nullptr && pclAcces->eGetAccessType() == kACCES_UNION);
  int nElement = bTout ? 0 : nIndice - 1;
  if (pclSource != nullptr && (nElement < 0 || static_cast<u32>(nElement) >= pclSource->nGetDimension())) {
    // An element the item does not have: the whole item.
    bTout = true;
    nElement = 0;
  }
  auto* pclItem = pclSource != nullptr ? new CItem(*pclSource) : new CItem();
  pclItem->AddRef();
  CItemData* pcl = nullptr;
  try {
    if (pclSource != nullptr) {
      const wchar_t* pszAlias = piColonne != nullptr ? piColonne->vpszGetNomAlias() : nullptr;
      const wchar_t* pszNom = pszAlias != nullptr && *pszAlias != L'\0' ? pszAlias
                              : piColonne != nullptr                     ? piColonne->pszGetNomRubrique()
                                                                          : pclSource->pszGetName();
      // The copy has the source's name and its compared form already: a
      // column named as its item keeps them.
      if (pszNom == nullptr || std::wcscmp(pclItem->pszGetName(), pszNom) != 0) pclItem->xSetName(pszNom);
      // A column of a table's item names the table and the item it comes
      // from (an alias changes only its own name); a column over another
      // query's column keeps the origin that column names.
      if (pclItem->m_sNomSource.empty() && pclAcces != nullptr && pclAcces->pszGetName() != nullptr)
        pclItem->xSetSource(pclAcces->pszGetName(), pclSource->pszGetName());
      pclItem->m_nOffset = pclSource->nGetOffset(nElement);
      if (!bTout) {
        pclItem->m_tabDefauts.clear();
        if (static_cast<std::size_t>(nElement) < pclSource->m_tabDefauts.size())
          pclItem->m_tabDefauts.push_back(pclSource->m_tabDefauts[static_cast<std::size_t>(nElement)]);
        pclItem->xSetDimension(1);
      }
      pclItem->SetComponent(0, pclItem, pclItem->m_wCle);
      if ((pclSource->m_nOptions & CItem::kOPTION_THUMBNAILS) == 0) pclItem->m_tabThumbnails.clear();
      if (piColonne != nullptr) {
        if (piColonne->vbIsInvisible())
          pclItem->m_nOptions |= CItem::kOPTION_CACHE;
        else
          pclItem->m_nOptions &= ~CItem::kOPTION_CACHE;
      }
    }
    pcl = new CItemData(pclAcces, pclItem);
    pcl->SetItemMemoIndice(pclItemData->nGetItemMemoIndice());
    pcl->SetOwnerAccess(this);
  } catch (...) {
    pclItem->dwRelease();
    throw;
  }
  pclItem->dwRelease();  // the item value holds it
  return pcl;
}

void CQuery::_xAddItemData(IInfoRubrique* piColonne, CItemData* pclItemData, const wchar_t* pszTable) {
  if (pclItemData == nullptr) return;
  const int nIndice = piColonne != nullptr ? piColonne->nGetIndice() : -1;
  const bool bUnion = eGetAccessType() == kACCES_UNION;
  const i32 nElement = bUnion || nIndice == -1 ? -1 : nIndice - 1;
  // A shared column reads its own access's memo: it joins the node's memo
  // list only as a valued column or a union's.
  const bool bValuee = piColonne != nullptr && piColonne->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_VALUEE;
  // The name list first: a refusal there leaves the columns as they were.
  __xAddItemDataToListQuery(piColonne, pclItemData, pszTable);
  xAddItemDataEx(pclItemData, bValuee || bUnion);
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
  if (m_pclValuedRecord != nullptr) return;
  // A valued column of no bytes (a NULL of no type) still needs the
  // record: its null flag is held there, and without it the column would
  // read back as a defined empty value.
  if (m_nTailleValuee == 0) {
    bool bValuee = false;
    for (u32 i = 0; i < nGetNumItemData() && !bValuee; ++i) {
      const CItemData* pcl = pclGetNItemData(i);
      bValuee = pcl != nullptr && pcl->pclGetDataAccess() == this && pcl->piGetCalculateItem() != nullptr;
    }
    if (!bValuee) return;
  }
  auto* pcl = new CRecordGeneric(m_nTailleValuee, nGetNumItemData());
  pcl->m_llNumero = -1;
  pcl->dwAddRef();
  m_pclValuedRecord = pcl;
}

}  // namespace vj
