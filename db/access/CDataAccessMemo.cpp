// The memo items of a data access: their statuses, per item and for the
// logical file (table status 5), the current record's memo objects, the
// raw value and information text of a memo, and files attached to binary
// memos or extracted from them.
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CItemManagment.h"
#include "db/access/CStatusTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned int kDAMEMO_UNITE = 27;
constexpr unsigned int kDAMEMO_PAS_BINAIRE = 71026;
constexpr unsigned int kDAMEMO_PAS_MEMO = 71028;

// A null name is not the wildcard: it goes on to the lookup by name. Only __xnSetMemoStatus turns
// null into "*" before it gets here.
bool bDAMemoTous(const wchar_t* psz) { return psz != nullptr && std::wcscmp(psz, L"*") == 0; }

// A computed memo whose value is not stored takes no status.
bool bDAMemoGere(const CItem* pclItem) {
  // A null item answers false, so the loops below pass pclGetItem() in without a test of their
  // own.
  return pclItem != nullptr && pclItem->bMemo() && (!pclItem->bIsComputed() || pclItem->bStocke());
}

}  // namespace

// Null and items that are not memos read as not read, so callers can hand in a lookup's result
// unchecked.
int CDataAccess::eGetMemoStatus(const CItemData* pcl) const {
  return pcl != nullptr && pcl->bMemoState() ? pcl->eGetMemoManagment() : CItemManagment::kMEMO_NON_LU;
}

int CDataAccess::eGetMemoStatus(const wchar_t* pszItem) const {
  // The wildcard asks for the logical file's own status, not for a summary of the items' statuses.
  if (bDAMemoTous(pszItem)) return veGetGlobalMemoStatus();
  return eGetMemoStatus(xpclGetItemData(pszItem));
}

int CDataAccess::veGetMemoStatusByItemIndice(u32 i) const {
  // The message shows the rank counted from 1: index 0 on an access without items is reported as
  // item 1.
  if (i >= nGetNumItemData()) xThrowError(kDAMEMO_UNITE, 19, 71037, static_cast<int>(i) + 1, pszGetName());
  return eGetMemoStatus(pclGetNItemData(i));
}

// The index counts memo items alone: with items A, memo B, memo C, index 1 is C here and B in
// veGetMemoStatusByItemIndice.
int CDataAccess::veGetMemoStatusByMemoIndice(u32 i) const {
  if (i >= nGetNumItemDataMemo()) xThrowError(kDAMEMO_UNITE, 19, 71037, static_cast<int>(i) + 1, pszGetName());
  return eGetMemoStatus(pclGetItemDataMemo(i));
}

// Without a parameter set the answer is kMEMO_AUTRE rather than kMEMO_NON_LU, so vbHasActiveMemo
// takes such an access as having active memos.
int CDataAccess::veGetGlobalMemoStatus() const {
  return m_pclParametres != nullptr ? m_pclParametres->nGetStatus(L"*", CStatusTable::STATUS_MEMO)
                                    : CItemManagment::kMEMO_AUTRE;
}

CItem* CDataAccess::vpclGetItemByMemoIndice(u32 i) const {
  const CItemData* pcl = pclGetItemDataMemo(i);
  return pcl != nullptr ? pcl->pclGetItem() : nullptr;
}

bool CDataAccess::vbHasActiveMemo() const {
  // The logical file's status is asked first and is enough alone; the items are gone through only
  // when it is kMEMO_NON_LU.
  if (veGetGlobalMemoStatus() != CItemManagment::kMEMO_NON_LU) return true;
  for (const CItemData* pcl : m_tabItemDataMemo)
    if (eGetMemoStatus(pcl) != CItemManagment::kMEMO_NON_LU) return true;
  return false;
}

// Writes the parameter set only, with the order to send it to the server. It does not activate the
// memo file or touch the item values, which is the work of _xbSetMemoStatus.
void CDataAccess::vxSetMemoStatus(int e) {
  if (m_pclParametres != nullptr) m_pclParametres->xnSetStatus(L"*", CStatusTable::STATUS_MEMO, e, true);
}

// False means that the named item takes no memo status and nothing changed. The wildcard skips
// such items silently and returns true even when no item took the status.
bool CDataAccess::_xbSetMemoStatus(const wchar_t* pszItem, int e) {
  const auto Applique = [&](CItemData* pcl) {
    if (e != CItemManagment::kMEMO_NON_LU) {
      try {
        // The memo file is activated before the item takes its status. If that fails, the table
        // status falls back to kMEMO_NON_LU without being sent and the error goes on; under the
        // wildcard, items handled earlier in the loop keep the new status.
        vxActivateMemoFile();
      } catch (...) {
        if (m_pclParametres != nullptr)
          m_pclParametres->nSetStatus(CStatusTable::STATUS_MEMO, CItemManagment::kMEMO_NON_LU, false);
        throw;
      }
    }
    pcl->xSetMemoStatus(e);
  };
  if (!bDAMemoTous(pszItem)) {
    CItemData* pcl = xpclGetItemData(pszItem);
    if (!pcl->bMemoState() || !bDAMemoGere(pcl->pclGetItem())) return false;
    Applique(pcl);
    return true;
  }
  for (CItemData* pcl : m_tabItemDataMemo)
    if (bDAMemoGere(pcl->pclGetItem())) Applique(pcl);
  return true;
}

// Returns the status held before the change, for a caller that wants to put it back. A null name
// counts as "*".
int CDataAccess::__xnSetMemoStatus(const wchar_t* pszItem, int e, bool bEnvoi) {
  const bool bTous = pszItem == nullptr || bDAMemoTous(pszItem);
  const wchar_t* pszNom = bTous ? L"*" : pszItem;
  const int nAvant = eGetMemoStatus(pszNom);
  // The order of the conditions matters: the items come first, and a refusal or an exception there
  // leaves this write undone. For one named item the table status follows only when the new value
  // is kMEMO_TEXTE_LU or kMEMO_AUTRE.
  if (_xbSetMemoStatus(pszNom, e) &&
      (bTous || e == CItemManagment::kMEMO_TEXTE_LU || e == CItemManagment::kMEMO_AUTRE) && m_pclParametres != nullptr)
    m_pclParametres->xnSetStatus(L"*", CStatusTable::STATUS_MEMO, e, bEnvoi);
  return nAvant;
}

CMemo* CDataAccess::xpclGetCurrentMemo(u32 nMemo, bool bCree) {
  // The section is held from the choice of the current record to the end of the memo's lookup, so
  // both concern the same record.
  CSection cs(this);
  CItemData* pcl = pclGetItemDataMemo(nMemo);
  if (pcl == nullptr) xThrowError(kDAMEMO_UNITE, 19, 71037, static_cast<int>(nMemo) + 1, pszGetName());
  return pcl->xpclGetRecordMemo(vpclGetCurrentRecord(), bCree);
}

CMemo* CDataAccess::xpclGetCurrentMemo(CItemData* pclItemData, bool bCree) {
  // The item value may belong to another access: the section and the current record must then be
  // that access's, and this one serves only when the item value names none.
  CDataAccess* pcl = pclItemData->pclGetDataAccess() != nullptr ? pclItemData->pclGetDataAccess() : this;
  CSection cs(pcl);
  return pclItemData->xpclGetRecordMemo(pcl->vpclGetCurrentRecord(), bCree);
}

void CDataAccess::DestroyCurrentMemo(u32 nMemo) {
  CSection cs(this);
  CRecord* pcl = vpclGetCurrentRecord();
  const CItemData* pclItemData = pclGetItemDataMemo(nMemo);
  // Nothing to destroy is no error here, while xpclGetCurrentMemo throws for the same bad index.
  if (pcl == nullptr || pclItemData == nullptr) return;
  // The record numbers its memos by the item's own memo index, which is checked against the
  // record's count before use; nMemo only finds the item value.
  const u32 n = pclItemData->nGetItemMemoIndice();
  if (n < pcl->nGetMemoCount()) pcl->DestroyMemo(n, true);
}

void CDataAccess::DestroyCurrentMemo(CItemData* pclItemData) {
  CDataAccess* pclAcces = pclItemData->pclGetDataAccess() != nullptr ? pclItemData->pclGetDataAccess() : this;
  CSection cs(pclAcces);
  CRecord* pcl = pclAcces->vpclGetCurrentRecord();
  const u32 n = pclItemData->nGetItemMemoIndice();
  if (pcl != nullptr && n < pcl->nGetMemoCount()) pcl->DestroyMemo(n, true);
}

// Shared entry check of xGetMemoData and xSetMemoData: the item must be found among the visible
// ones and be a memo, otherwise the error names both the table and the item.
CItemData* CDataAccess::__xpclMemoVisible(const wchar_t* pszItem) const {
  CItemData* pcl = xpclGetVisibleItemData(pszItem);
  if (!pcl->bMemoState()) xThrowError(kDAMEMO_UNITE, 80, kDAMEMO_PAS_MEMO, pszGetName(), pcl->pszGetName());
  return pcl;
}

void CDataAccess::xGetMemoData(const wchar_t* pszItem, const u8** ppby, u32* pnTaille) {
  CItemData* pcl = __xpclMemoVisible(pszItem);
  vxGetAddress(pcl->pclGetItem(), ppby, pnTaille, -1, nullptr);
}

void CDataAccess::xSetMemoData(const wchar_t* pszItem, int eFormat, const void* p, u32 n) {
  CItemData* pcl = __xpclMemoVisible(pszItem);
  pcl->vxSetValueSize(vpclGetCurrentRecord(), eFormat, p, n, -1);
}

std::wstring CDataAccess::xsHInfoMemo(const wchar_t* pszItem) const {
  CItemData* pcl = xpclGetItemData(pszItem);
  if (!pcl->bMemoState()) xThrowError(kDAMEMO_UNITE, 81, kDAMEMO_PAS_MEMO, pszGetName(), pcl->pszGetName());
  // The information text comes as an array this method must free, which the unique_ptr does even
  // if building the string throws. No text gives an empty string.
  const std::unique_ptr<wchar_t[]> psz(pcl->vxpszHInfoMemo());
  return psz != nullptr ? std::wstring(psz.get()) : std::wstring();
}

// Does nothing here: with this body, xInitAllMemoItems leaves the record as it found it.
void CDataAccess::vxReadItemMemo(CRecord* /*pcl*/, const CItem* /*pclItem*/, u32 /*nMemo*/, bool /*bForce*/) {}

void CDataAccess::vxReadItemMemoHeader(CRecord* /*pcl*/, const CItem* /*pclItem*/, u32 /*nMemo*/, bool /*bForce*/,
                                       bool /*bVignette*/) {}

void CDataAccess::xInitAllMemoItems(CRecord* pcl) {
  CSection cs(this);
  if (pcl == nullptr) return;
  // A content read carries the header with it; a memo already read or set
  // by the application is kept as it is.
  for (CItemData* pclItemData : m_tabItemDataMemo) {
    const CItem* pclItem = pclItemData->pclGetItem();
    const u32 n = pclItemData->nGetItemMemoIndice();
    if (pclItem == nullptr || !bDAMemoGere(pclItem)) continue;
    // A record without a definition for this memo counts as unread and is read; flags other than 0
    // mark a memo to leave alone.
    const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(n);
    if (pst != nullptr && pst->byFlags != 0) continue;
    vxReadItemMemo(pcl, pclItem, n, true);
  }
}

CItemData* CDataAccess::__xpclMemoBinaire(const wchar_t* pszItem) const {
  CItemData* pcl = xpclGetItemData(pszItem);
  const CItem* pclItem = pcl->pclGetItem();
  // Stricter than the memo test of __xpclMemoVisible: a text memo is refused too, since files are
  // attached to and extracted from binary memos only.
  if (pclItem == nullptr || pclItem->m_nType != CItem::TYPE_MEMO_BINAIRE)
    xThrowError(kDAMEMO_UNITE, 82, kDAMEMO_PAS_BINAIRE, pszGetName(), pcl->pszGetName());
  return pcl;
}

void CDataAccess::vxHAttacheMemo(const wchar_t* pszItem, const wchar_t* pszFichier, int eTypeUtilisateur,
                                 u32 nTypeBinaire, const wchar_t* pszInfo, u32 nOptionOuverture) {
  CSection cs(this);
  if (!bDAMemoTous(pszItem)) {
    __xpclMemoBinaire(pszItem)->vxHAttacheMemo(pszFichier, eTypeUtilisateur, nTypeBinaire, pszInfo, nOptionOuverture);
    return;
  }
  // The wildcard attaches the same file to every binary memo and passes over the other items,
  // where naming one of them would throw.
  for (CItemData* pcl : m_tabItemDataMemo) {
    const CItem* pclItem = pcl->pclGetItem();
    if (pclItem != nullptr && pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE)
      pcl->vxHAttacheMemo(pszFichier, eTypeUtilisateur, nTypeBinaire, pszInfo, nOptionOuverture);
  }
}

void CDataAccess::vxHExtraitMemo(const wchar_t* pszItem, const wchar_t* pszFichier) {
  CSection cs(this);
  if (!bDAMemoTous(pszItem)) {
    CItemData* pcl = __xpclMemoBinaire(pszItem);
    // A memo whose status is kMEMO_NON_LU is skipped without an error, so the caller gets no file
    // and no message.
    if (eGetMemoStatus(pcl) != CItemManagment::kMEMO_NON_LU) pcl->vxHExtraitMemo(pszFichier);
    return;
  }
  // Every binary memo to the file its memo keeps: one path for all of
  // them would have each overwrite the last.
  if (pszFichier != nullptr) return;
  for (CItemData* pcl : m_tabItemDataMemo) {
    const CItem* pclItem = pcl->pclGetItem();
    if (pclItem != nullptr && pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE &&
        eGetMemoStatus(pcl) != CItemManagment::kMEMO_NON_LU)
      pcl->vxHExtraitMemo(nullptr);
  }
}

}  // namespace vj
