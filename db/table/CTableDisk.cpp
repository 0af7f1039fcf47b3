/*
 * Settles what happens when two users rewrite the same record, from three copies of it: as first
 * read, as now on disk, and as about to be written. _pzModificationConflict compares them item by
 * item through s_bItemHasChanged and gives the list of clashing items. That list is meant for
 * _xThrowModif, which takes ownership of it and ends in an exception. The mode and locking method
 * are only stored here; the conflict test does not read them.
 */
#include "db/table/CTableDisk.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

constexpr int kTDISK_DATATYPE_NATIF = 13;

// The record takes every byte of the other: header, values, null flags;
// the key values it had computed are forgotten.
void TDiskCopieRecord(CRecord* pclCible, const CRecord* pclSource) {
  const u8* pbyEntete = nullptr;
  u32 nEntete = 0;
  pclSource->vGetHeader(&pbyEntete, &nEntete);
  if (pbyEntete != nullptr && nEntete != 0) pclCible->vSetHeader(pbyEntete, nEntete);
  // The smaller size bounds the copy, so neither buffer is overrun: with a target of 40 bytes and
  // a source of 32, 32 are copied and the target's last 8 keep their values.
  const u32 n = std::min(pclCible->nGetDataSize(), pclSource->nGetDataSize());
  if (n != 0) std::memcpy((*pclCible)[0], (*pclSource)[0], n);
  const u32 nNull = std::min(pclCible->vdwGetNullValuesSize(), const_cast<CRecord*>(pclSource)->vdwGetNullValuesSize());
  if (nNull != 0) {
    std::memcpy(pclCible->vpbyGetNullValuesFlags(), const_cast<CRecord*>(pclSource)->vpbyGetNullValuesFlags(), nNull);
  }
  // Key values computed from the former bytes would no longer match the record, so this follows
  // the copies.
  pclCible->vxUndefineAllKeyValue();
}

}  // namespace

CTableDisk::CTableDisk(const wchar_t* pszNom, int eDataType, int eMode, int eLockMethod)
    : CTable(pszNom, eDataType), m_eMode(eMode), m_eLockMethod(eLockMethod) {}

CTableDisk::~CTableDisk() = default;

// Only the former mode is returned: a caller that must restore both values has to read
// eGetLockMethod() before this call.
int CTableDisk::xeSetMode(unsigned int, int eMode, int eLockMethod) {
  const int eAvant = m_eMode;
  m_eMode = eMode;
  m_eLockMethod = eLockMethod;
  return eAvant;
}

bool CTableDisk::s_bItemHasChanged(const CItem* pclItem, const CRecord* pclA, const CRecord* pclB) {
  if (pclA->vbItemValueDefined(pclItem) != pclB->vbItemValueDefined(pclItem)) return true;
  // An array is compared as one run of bytes: 3 elements of 4 bytes at offset 20 cover bytes 20 to
  // 31, and both records must hold at least 32 bytes. A dimension of 0 counts as 1, and an item
  // running past either record counts as unchanged.
  const u64 nDebut = pclItem->nGetOffset(0);
  const u64 n = static_cast<u64>(pclItem->nGetItemSize()) * std::max<u32>(pclItem->nGetDimension(), 1);
  if (nDebut + n > pclA->nGetDataSize() || nDebut + n > pclB->nGetDataSize()) return false;
  return n != 0 && std::memcmp((*pclA)[static_cast<u32>(nDebut)], (*pclB)[static_cast<u32>(nDebut)], n) != 0;
}

wchar_t* CTableDisk::_pzModificationConflict(CDataAccess*, const CRecord* pclOriginal, const CRecord* pclDisque,
                                             const CRecord* pclCourant) const {
  if (pclOriginal->bSameContent(pclDisque, true)) return nullptr;
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr || pclDesc->nGetNumItems() == 0) return nullptr;
  std::wstring sListe;
  bool bUn = false;
  for (int i = 0; i < pclDesc->nGetNumItems(); ++i) {
    const CItem* pcl = pclDesc->pclGetItem(i);
    if (pcl == nullptr || pcl->bComposedKey() || pcl->bMemo() || !pcl->bStocke()) continue;
    if (eGetDataType() == kTDISK_DATATYPE_NATIF && !pcl->bUpdatable()) continue;
    // Original 5, disk 7, current 5: no conflict, this user left the item alone. With current 9
    // the item is listed, and with current 7 too, since both users changed it.
    if (!s_bItemHasChanged(pcl, pclOriginal, pclDisque) || !s_bItemHasChanged(pcl, pclOriginal, pclCourant)) continue;
    if (bUn) sListe += L"\r\n";
    sListe += pcl->pszGetName();
    bUn = true;
  }
  if (!bUn) return nullptr;
  auto* psz = new wchar_t[sListe.size() + 1];
  std::wmemcpy(psz, sListe.c_str(), sListe.size() + 1);
  return psz;
}

void CTableDisk::_xThrowModif(wchar_t* pszListe, CDataAccess* pclAccess, CRecord* pclOriginal,
                              const CRecord* pclDisque) const {
  // Takes the list over first, so that it is freed even if a later call throws.
  std::unique_ptr<wchar_t[]> pclListe(pszListe);
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kERREUR_CONFLIT);
  QBAddReferenceIE(&cl, 43, 1);
  cl.AddInfo(CXError::EIT_PATHFIC, pszGetName());
  cl.AddInfo(CXError::EIT_ITEMNAME, pclListe != nullptr ? pclListe.get() : L"");
  pclListe.reset();
  cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess != nullptr ? pclAccess->vpszGetName() : L"");
  // The records as they stood, for the error's assistance to show the
  // other user's values beside this user's: a table access keeps the
  // three, another access the file's only. Taken before the original takes
  // the disk's content.
  if (pclAccess != nullptr) {
    if (CTableAccess* pclTA = pclAccess->vpclCastToTableAccess())
      pclTA->xCopyRecordsOnModificationError(pclOriginal, pclDisque, pclAccess->vpclGetCurrentRecord());
    else if (pclDisque != nullptr)
      pclAccess->vxCopyFileRecord(pclDisque);
  }
  // With 5, 7 and 9 as above, the original becomes 7; a retry then finds it equal to the disk and
  // may write 9. If either record is null the copy is skipped, but the error is still thrown.
  if (pclOriginal != nullptr && pclDisque != nullptr) TDiskCopieRecord(pclOriginal, pclDisque);
  throw cl;
}

}  // namespace vj
