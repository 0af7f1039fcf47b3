// A memory table's key values and comparisons (the generic ones, under the
// table's critical section) and the best thumbnail of a binary memo.
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/table/CTableMemory.h"
#include "util/any/CAny.h"

namespace vj {

// The guard takes the table's section for the whole call, so the charset read and the key
// computation see the table in one state, and the section is left again when the generic code
// throws. The comparisons and filter methods below follow the same pattern: guard first, then the
// generic implementation of the base class.
void CTableMemory::vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur,
                                       u32* pnTaille, u16 wCle, u32 nRemplir, u32 nForme) {
  CSectionTable cs(this);
  // A null access is accepted here and gives charset 0, so a key can be computed with no access
  // open.
  const int nCharset = pclAccess != nullptr ? static_cast<int>(pclAccess->vxdwGetCharset()) : 0;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, ppby, pValeur, pnTaille, wCle, nRemplir, nCharset, nForme);
}

int CTableMemory::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const CAny* pclA, const CAny* pclB) {
  CSectionTable cs(this);
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pclA, pclB);
}

int CTableMemory::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const void* pA, u32 nA, const void* pB,
                                u32 nB, u32 nForme) {
  CSectionTable cs(this);
  // Both sides are raw values, converted.
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pA, nA, true, pB, nB, true, nForme);
}

int CTableMemory::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle) {
  CSectionTable cs(this);
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pclRecord, pbyCle);
}

int CTableMemory::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB) {
  CSectionTable cs(this);
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pclA, pclB);
}

std::wstring CTableMemory::xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) {
  CSectionTable cs(this);
  return CTableGeneric::xpzSetFilterGeneric(pclAccess, pszCondition, nOptions);
}

std::wstring CTableMemory::xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                      bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                      const wchar_t* pszCondition, int nOptions, bool bConvertir) {
  CSectionTable cs(this);
  return CTableGeneric::xpzSetFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus,
                                            pszCondition, nOptions, bConvertir);
}

std::wstring CTableMemory::xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                              bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                              bool /*bConvertir*/, int eFormat) {
  CSectionTable cs(this);
  // The cursors give the language's values (as they do to every kind,
  // whose bounds are keys made from them): they become keys here; bounds
  // already in the key's form are copied as they are.
  const u32 nForme = static_cast<u32>(eFormat);
  // Whether the bounds are converted is decided by the kFORME_BORNES_CLES bit of eFormat alone;
  // the caller's own conversion argument is ignored. With the bit set, the call gets false and the
  // form without that bit; with it clear, it gets true and the form unchanged. The bit must be
  // masked out because it is not part of the form itself.
  return CTableGeneric::xpzSetMinMaxFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus,
                                                  (nForme & CTableGeneric::kFORME_BORNES_CLES) == 0,
                                                  nForme & ~CTableGeneric::kFORME_BORNES_CLES);
}

void CTableMemory::vxGetBestThumb(CDataAccess* pclAccess, const wchar_t* pszItem, u64 nNumero, int nLargeur,
                                  int nHauteur, int nOptions, CAny* pclValeur) {
  CSectionTable cs(this);
  // The result is prepared before any exit, so each early return below leaves an empty value that
  // is not null, rather than whatever the caller's variable held.
  pclValeur->__SetType(28);
  pclValeur->pclGetKind()->SetValue(nullptr, 0);
  pclValeur->SetNull(false);
  const CItemData* pclDonnee = pclAccess->xpclGetItemData(pszItem);
  const CItem* pclItem = pclDonnee->pclGetItem();
  // An item that is no binary memo, or that has no thumbnails defined, is not an error: the caller
  // gets the empty value set above.
  if (pclItem == nullptr || !pclItem->bMemoBinary() || !pclItem->bThumbnailsDefined()) return;
  CRecord* pcl = pclAccess->vpclGetCurrentRecord();
  // A number of 0 stands for the access's current record. Being converted to signed, a number
  // above the signed maximum becomes negative and is taken the same way.
  const i64 n = static_cast<i64>(nNumero);
  if (pcl == nullptr || (n > 0 && n != pcl->m_llNumero)) {
    // This check can wait for a fill and leave the section meanwhile, so the record is fetched
    // only after it. With no current record and a number of 0, it raises the end of file.
    _xCheckRecNum(pclAccess, n);
    pcl = pclGetRecord(n);
  }
  // The record is held while its memo gives the thumbnail.
  pcl->dwAddRef();
  try {
    // The cast gives null for a memo of another kind, or for no memo at all, and the value then
    // stays empty.
    const auto* pclMemo = dynamic_cast<const CMemoQBBinary*>(pclDonnee->xpclGetRecordMemo(pcl, false));
    if (pclMemo != nullptr)
      (void)pclMemo->bGetThumb(pclAccess->pszGetName(), CMemoQBBinary::THUMB_MEILLEURE, 0, pclValeur, static_cast<u32>(nLargeur),
                               static_cast<u32>(nHauteur), nOptions);
  } catch (...) {
    // The reference taken before the try block is given back on this path as well as on the normal
    // one; an exit added in between would have to do the same.
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
}

}  // namespace vj
