// The automatic identifiers of a local table's records and the bounds of
// the range its data file draws them from.
#include <cstring>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"

namespace vj {

void CTableQB::vxGetNextIdAutoBounds(CDataAccess* pclAccess, i64 n, i64* pllBas, i64* pllHaut) {
  // The section is held until the method returns, so the data file is called inside it.
  CSectionTable cs(this);
  m_pclFic->xGetNextIdAutoBounds(pclAccess, n, pllBas, pllHaut);
}

void CTableQB::vxGetIdAutoBounds(i64* pllBas, i64* pllHaut) {
  CSectionTable cs(this);
  m_pclFic->xGetIdAutoBounds(pllBas, pllHaut);
}

void CTableQB::vxSetIdAutoBounds(CDataAccess* pclAccess, i64 llBas, i64 llHaut) {
  CSectionTable cs(this);
  m_pclFic->xSetIdAutoBounds(pclAccess, llBas, llHaut, 0);
}

void CTableQB::__xCopyIdAuto(const CItem* pclItem, CRecordQB* pclDestination, const CRecordQB* pclSource) {
  // The width follows the item's type, 8 bytes or 4, so the copy leaves the neighbouring items
  // alone.
  const std::size_t n = pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO_8 ? 8 : 4;
  std::memmove((*pclDestination)[pclItem->m_nOffset], (*pclSource)[pclItem->m_nOffset], n);
}

void CTableQB::__xSetIdAutoInsert(CRecordQB* pclNouveau, u64 nOptions) {
  const CItem* pclItem = pclGetTableDesc()->pclGetIdAutoItem();
  if (pclItem == nullptr) return;
  // kOPT_ID_GARDE wins when both options are set: the record keeps its identifier and SetMaxIdAuto
  // is called with it. kOPT_ID_AUCUN alone does nothing; with neither, __xSetIdAuto is called.
  if ((nOptions & kOPT_ID_GARDE) != 0)
    m_pclFic->SetMaxIdAuto(pclItem, pclNouveau);
  else if ((nOptions & kOPT_ID_AUCUN) == 0)
    m_pclFic->__xSetIdAuto(pclItem, pclNouveau);
}

void CTableQB::__xHModifeHEcrit_SetIdAuto(const CItem* pclItem, const CRecordQB* pclFichier, CRecordQB* pclNouveau,
                                          bool bGrown, u64 nOptions, bool bUpgrade) {
  if (pclItem == nullptr) return;
  if (bUpgrade && pclNouveau->bIsDeleted()) return;
  const bool bGarde = (nOptions & (kOPT_ID_GARDE | kOPT_ID_AUCUN)) != 0;
  // With options 0, a missing, deleted or grown stored record leads to __xSetIdAuto. kOPT_ID_FORCE
  // leads there in every case, even with kOPT_ID_GARDE.
  if (((pclFichier == nullptr || pclFichier->bIsDeleted() || bGrown) && !bGarde) ||
      (nOptions & kOPT_ID_FORCE) != 0) {
    m_pclFic->__xSetIdAuto(pclItem, pclNouveau);
  } else if ((nOptions & kOPT_ID_GARDE) != 0) {
    m_pclFic->SetMaxIdAuto(pclItem, pclNouveau);
  } else if ((nOptions & kOPT_ID_AUCUN) == 0) {
    // pclFichier cannot be null here: with neither option set, a null one took the first branch.
    // The stored identifier replaces the one in the new record.
    __xCopyIdAuto(pclItem, pclNouveau, pclFichier);
  }
}

}  // namespace vj
