// The record services of a data access: the record entries of the SQL
// engine that hand whole records to the kind's writes, the copy of a record
// between two accesses with the same items, the flat form of the
// language's structures, and the identifier of a query source's record.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/files/CMemo.h"
#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/CKLBIN.h"

namespace vj {

namespace {

constexpr unsigned int kDAE_SOURCE = 27;
constexpr unsigned int kDAE_ERR_INDICE = 71037;
constexpr unsigned int kDAE_ERR_TAMPON = 71801;
constexpr unsigned int kDAE_ERR_NB_ITEMS = 71803;
constexpr unsigned int kDAE_ERR_TAILLE = 71804;
constexpr u32 kDAE_CLONE_COMPLET = 7;
// Compared for equality with the whole STATUS_VERIF_DESCRIPTION value by the two flat-form
// methods, not tested as a bit.
constexpr int kDAE_STRICT = 0x80000;
constexpr int kDAE_ESPACES_COMPLETER = 1;
constexpr int kDAE_ESPACES_COUPER = 2;
constexpr u32 kDAE_COPIE_REQUETE = 0xC0000800;

// A null record and a record of another kind both end here as a null cast, so callers get either a
// usable CRecordQB or an exception, never null.
const CRecordQB* pclDAERecordQB(const CRecord* pcl) {
  const auto* p = dynamic_cast<const CRecordQB*>(pcl);
  if (p == nullptr) xThrowError(kDAE_SOURCE, 60, kQB_ERREUR_GPF);
  return p;
}

// The item value at a position of an access (71037 beyond its list).
CItemData* pclDAEItemData(const CDataAccess* pclAccess, u32 i) {
  // Positions count from 0, but the message gives them from 1: position 4 is reported as item 5.
  // Callers can use the result without a null test.
  CItemData* pcl = pclAccess->pclGetNItemData(i);
  if (pcl == nullptr) xThrowError(kDAE_SOURCE, 61, kDAE_ERR_INDICE, static_cast<int>(i + 1), pclAccess->pszGetName());
  return pcl;
}

bool bDAEMemo(const CItem* pcl) { return pcl->bMemo(); }

// The bytes an item takes in the flat form.
u32 nDAETailleItem(const CItem* pcl, u32 nMemo) { return bDAEMemo(pcl) ? nMemo : pcl->nGetTailleDisque(); }

}  // namespace

// ---- The kinds' writes.

void CDataAccess::vxHAjoute(u64 /*nOptions*/) { xThrowError(kDAE_SOURCE, 62, kQB_ERREUR_GPF); }
// When the write reached is this one, the throw is caught by bHModifie and becomes that entry's
// failure; the current record has already received the copy by then.
void CDataAccess::vxHModifie(i64 /*n*/, u64 /*nOptions*/) { xThrowError(kDAE_SOURCE, 63, kQB_ERREUR_GPF); }
void CDataAccess::vxHSupprime(i64 /*n*/, u64 /*nOptions*/) { xThrowError(kDAE_SOURCE, 64, kQB_ERREUR_GPF); }

// ---- Record entries.

bool CDataAccess::bHAjoute(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) {
  try {
    // vxHAjoute receives the options alone, so the record to add has to be put into the access's
    // current record first. That record's former content is replaced, and it is not put back when
    // the write throws.
    auto* pclCourant = dynamic_cast<CRecordQB*>(vpclGetCurrentRecord());
    if (pclCourant == nullptr || pclRecord == nullptr) xThrowError(kDAE_SOURCE, 56, kQB_ERREUR_GPF);
    pclCourant->vxClone(pclDAERecordQB(pclRecord), kDAE_CLONE_COMPLET);
    vxHAjoute(nOptions);
    return true;
  } catch (...) {
    // The failure goes with its place number to __bEchecEntree, whose answer becomes the result of
    // the entry.
    return __bEchecEntree(pclErreur, 56, true);
  }
}

bool CDataAccess::bHModifie(const CRecord* pclRecord, const CRecord* pclOriginal, u32 nOptions, CXError* pclErreur) {
  try {
    auto* pclCourant = dynamic_cast<CRecordQB*>(vpclGetCurrentRecord());
    if (pclCourant == nullptr || pclRecord == nullptr) xThrowError(kDAE_SOURCE, 57, kQB_ERREUR_GPF);
    pclCourant->vxClone(pclDAERecordQB(pclRecord), kDAE_CLONE_COMPLET);
    // The original record gets its values only when the access holds one distinct from the current
    // record. Were the two the same object, this second clone would overwrite the new values just
    // placed above. A null pclOriginal leaves the access's original as it stands.
    auto* pclOriginalAcces = dynamic_cast<CRecordQB*>(vpclGetOriginalRecord());
    if (pclOriginalAcces != nullptr && pclOriginal != nullptr && pclOriginalAcces != pclCourant)
      pclOriginalAcces->vxClone(pclDAERecordQB(pclOriginal), kDAE_CLONE_COMPLET);
    // The row to modify is named by the caller's record, read directly and not through the clone.
    vxHModifie(pclRecord->vllGetRecnum(), nOptions);
    return true;
  } catch (...) {
    return __bEchecEntree(pclErreur, 57, true);
  }
}

bool CDataAccess::bHSupprime(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) {
  try {
    // A deletion needs the record number only: nothing is cloned, and the current record is left
    // alone here.
    if (pclRecord == nullptr) xThrowError(kDAE_SOURCE, 58, kQB_ERREUR_GPF);
    vxHSupprime(pclRecord->vllGetRecnum(), nOptions);
    return true;
  } catch (...) {
    return __bEchecEntree(pclErreur, 58, true);
  }
}

CRecord* CDataAccess::piGetCopyRecord(u32 nOptions, const CRecord* pclRecord, CXError* pclErreur) {
  try {
    // No record given means the current one. When there is none either, null is returned without
    // any error being recorded, so a caller must tell that case from a failure through pclErreur.
    const CRecord* pcl = pclRecord != nullptr ? pclRecord : vpclGetCurrentRecord();
    if (pcl == nullptr) return nullptr;
    CRecordQB* pclCopie = pclDAERecordQB(pcl)->vxpclGetClone(nOptions);
    // This reference belongs to the caller, who has to release it.
    pclCopie->dwAddRef();
    return pclCopie;
  } catch (...) {
    __bEchecEntree(pclErreur, 52, true);
    return nullptr;
  }
}

CRecord* CDataAccess::piGetCopyDefaultRecord(u32 nOptions, CXError* pclErreur) {
  // Declared outside the try so that the catch can release a copy whose default expressions failed
  // halfway.
  CRecordQB* pclCopie = nullptr;
  try {
    const CTableDesc* pclDesc = pclGetTableDesc();
    // An access without a description or without a default record gives null, and no error.
    const CRecord* pclDefaut = pclDesc != nullptr ? pclDesc->pclGetDefaultRecord() : nullptr;
    if (pclDefaut == nullptr) return nullptr;
    pclCopie = pclDAERecordQB(pclDefaut)->vxpclGetClone(nOptions);
    // Taken before the expressions are evaluated: the dwRelease of the catch gives back exactly
    // this reference, and on success it passes to the caller.
    pclCopie->dwAddRef();
    // Each item value evaluates its default expression again into the copy.
    for (CItemData* pcl : m_tabItemData) {
      if (pcl->pclGetItem() != nullptr) pcl->xRazExpression(pclCopie);
    }
    return pclCopie;
  } catch (...) {
    if (pclCopie != nullptr) pclCopie->dwRelease();
    __bEchecEntree(pclErreur, 55, true);
    return nullptr;
  }
}

// ---- Reset to the default values.

void CDataAccess::vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) {
  // Each way out must go through one _DecreaseCritical, hence the catch that only decreases and
  // throws again.
  _IncreaseCritical();
  try {
    m_byEtat2 |= kETAT2_NOUVEL_ENREGISTREMENT;
    // With a record given, the number is forgotten in it at once and bOublie is cleared, so that
    // the lambda below leaves the current records alone. Without one, the number is forgotten item
    // by item, in the current record of the access each item value belongs to.
    bool bOublie = (nOptions & kRAZ_OUBLIE_NUMERO) != 0;
    if (pclRecord != nullptr && bOublie) {
      pclRecord->m_llNumero = -1;
      bOublie = false;
    }
    const CTableDesc* pclDesc = pclGetTableDesc();
    const CRecord* pclDefaut = pclDesc != nullptr ? pclDesc->pclGetDefaultRecord() : nullptr;
    const bool bNull = (nOptions & kRAZ_NULL) != 0;
    auto Oublie = [&](const CItemData* pcl) {
      if (!bOublie) return;
      // An item value may belong to another access than this one; its own access is then the one
      // whose current record loses its number.
      const CDataAccess* pclAcces = pcl->pclGetDataAccess() != nullptr ? pcl->pclGetDataAccess() : this;
      if (CRecord* pclCourant = pclAcces->vpclGetCurrentRecord()) pclCourant->m_llNumero = -1;
    };
    // Only the exact text "*" resets the whole list. A null name takes this first branch too.
    if (pszItem == nullptr || std::wcscmp(pszItem, L"*") != 0) {
      // By name, by number, or the last item named (71020 when none was).
      CItemData* pcl = xpclGetAndSetLastItemData(pszItem);
      pcl->vxRAZ(pclDefaut, pclRecord, bNull);
      Oublie(pcl);
    } else {
      for (CItemData* pcl : m_tabItemData) {
        const CItem* pclItem = pcl->pclGetItem();
        // Composed keys and computed items are passed over only in this reset of everything; one
        // asked for by name above goes to vxRAZ like the rest.
        if (pclItem == nullptr || pclItem->bComposedKey() || pclItem->bIsComputed()) continue;
        pcl->vxRAZ(pclDefaut, pclRecord, bNull);
        Oublie(pcl);
      }
    }
  } catch (...) {
    _DecreaseCritical();
    throw;
  }
  _DecreaseCritical();
}

// Resets just the items listed, with no record given to vxRAZ and without the null option. Unlike
// vxHRAZ with "*", it filters out neither composed keys nor computed items, and it leaves record
// numbers alone; the list must hold no null pointer.
void CDataAccess::xHRAZItems(const std::vector<CItemData*>& tabItems) {
  _IncreaseCritical();
  try {
    m_byEtat2 |= kETAT2_NOUVEL_ENREGISTREMENT;
    const CTableDesc* pclDesc = pclGetTableDesc();
    const CRecord* pclDefaut = pclDesc != nullptr ? pclDesc->pclGetDefaultRecord() : nullptr;
    for (CItemData* pcl : tabItems) pcl->vxRAZ(pclDefaut, nullptr, false);
  } catch (...) {
    _DecreaseCritical();
    throw;
  }
  _DecreaseCritical();
}

// ---- Copy between two accesses.

void CDataAccess::xCopyRecord(CDataAccess* pclSource, const CRecord* pclRecordSource, CRecord* pclCible,
                              bool bNumero) {
  // Items are paired by position and not by name, so both accesses must list the same items in the
  // same order. The two tests catch a differing record size or item count before anything is
  // written to the target.
  if (pclCible->nGetSizeOnDisk() != pclRecordSource->nGetSizeOnDisk()) xThrowError(kDAE_SOURCE, 65, kDAE_ERR_TAILLE);
  if (pclSource->nGetNumItemData() != nGetNumItemData()) xThrowError(kDAE_SOURCE, 66, kDAE_ERR_NB_ITEMS);
  if (bNumero) pclCible->m_llNumero = pclRecordSource->vllGetRecnum();
  pclCible->SetState(pclRecordSource->eGetState());
  if (pclRecordSource->bIsIndexed())
    pclCible->SetAsIndexed();
  else
    pclCible->UnsetAsIndexed();
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclDe = pclDAEItemData(pclSource, i);
    CItemData* pclVers = pclDAEItemData(this, i);
    const CItem* pclItem = pclDe->pclGetItem();
    // A composed key is not copied as a value of its own; its components are items of the list and
    // travel by themselves.
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    const int nElements = static_cast<int>(pclItem->nGetDimension());
    // One loop serves single items and arrays. A dimension of 1 gives a single pass with e = -1,
    // the item as a whole; a dimension of 3 gives the passes 0, 1 and 2.
    for (int e = nElements > 1 ? 0 : -1; e < (nElements > 1 ? nElements : 0); ++e) {
      CAny clValeur;
      pclDe->vxGetValue(&clValeur, pclRecordSource, e, 0);
      pclVers->xSetValue(pclCible, &clValeur, e, 0);
    }
  }
}

// Compares values only: record numbers, states and the indexed mark, which xCopyRecord carries
// over, play no part here. Items are paired by position, as in the copy.
bool CDataAccess::xbRecordEqual(const CRecord* pclRecord, const CRecord* pclAutre, CDataAccess* pclAutreAcces) {
  if (pclRecord->nGetSizeOnDisk() != pclAutre->nGetSizeOnDisk()) return false;
  if (pclAutreAcces->nGetNumItemData() != nGetNumItemData()) return false;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclA = pclDAEItemData(this, i);
    CItemData* pclB = pclDAEItemData(pclAutreAcces, i);
    const CItem* pclItemA = pclA->pclGetItem();
    const CItem* pclItemB = pclB->pclGetItem();
    // A missing item counts as dimension 0, so two missing ones at the same position agree and are
    // passed over below.
    const int nA = pclItemA != nullptr ? static_cast<int>(pclItemA->nGetDimension()) : 0;
    const int nB = pclItemB != nullptr ? static_cast<int>(pclItemB->nGetDimension()) : 0;
    if (nA != nB) return false;
    if (pclItemA == nullptr) continue;
    for (int e = nA > 1 ? 0 : -1; e < (nA > 1 ? nA : 0); ++e) {
      CAny clA;
      CAny clB;
      pclA->vxGetValue(&clA, pclRecord, e, 0);
      pclB->vxGetValue(&clB, pclAutre, e, 0);
      // Nulls are settled before the comparison: two nulls are equal, a null and a value are not,
      // and nDifferent only ever sees two real values.
      if (clA.bEstNull() || clB.bEstNull()) {
        if (clA.bEstNull() != clB.bEstNull()) return false;
        continue;
      }
      // Preset to "different", and a result code of 100 or more also counts as a difference, so a
      // comparison that could not be made never passes for equality.
      signed char bDifferent = 1;
      if (nDifferent(clA, clB, &bDifferent, 0) >= 100 || bDifferent != 0) return false;
    }
  }
  return true;
}

// ---- The address of an item's value.

void CDataAccess::vxGetAddress(int nIndice, const u8** ppby, u32* pnTaille, int nElement, const CRecord* pclRecord) {
  CItemData* pcl = pclDAEItemData(this, static_cast<u32>(nIndice));
  const CItem* pclItem = pcl->pclGetItem();
  if (pclItem == nullptr) xThrowError(kDAE_SOURCE, 71, kQB_ERREUR_GPF);
  const CRecord* pclR = pclRecord != nullptr ? pclRecord : vpclGetCurrentRecord();
  if (pclR == nullptr) xThrowError(kDAE_SOURCE, 72, kQB_ERREUR_GPF);
  *ppby = nullptr;
  *pnTaille = 0;
  // A memo's bytes are in its CMemo and not in the record, and nElement is not used for it. A memo
  // that is absent or has no buffer leaves the null address and zero size set above, which is an
  // answer and not an error. The address given is the memo's own buffer, so the caller must not
  // free it.
  if (bDAEMemo(pclItem)) {
    const CMemo* pclMemo = pcl->xpclGetMemoLu(const_cast<CRecord*>(pclR), false);
    if (pclMemo != nullptr && pclMemo->xpbyGetBuf() != nullptr) {
      *ppby = pclMemo->xpbyGetBuf();
      *pnTaille = pclMemo->xdwGetSize();
    }
    return;
  }
  // An item that is not stored has no bytes in the record to point to.
  if (!pclItem->bStocke()) xThrowError(kDAE_SOURCE, 73, kQB_ERREUR_GPF);
  pclR->__GetItemPtrAndSize(pclItem, nElement, ppby, pnTaille);
}

void CDataAccess::vxGetAddress(const CItem* pclItem, const u8** ppby, u32* pnTaille, int nElement,
                               const CRecord* pclRecord) {
  // Goes through the name, so the item is matched by name among this access's item values and its
  // own pointer is not compared.
  vxGetAddress(pclItem->pszGetName(), ppby, pnTaille, nElement, pclRecord);
}

void CDataAccess::vxGetAddress(const wchar_t* pszItem, const u8** ppby, u32* pnTaille, int nElement,
                               const CRecord* pclRecord) {
  // The name is resolved first, then the position is searched by pointer, because the overload
  // doing the work takes a position. An item value found by name but absent from this access's own
  // list ends in the error below.
  CItemData* pcl = xpclGetItemData(pszItem);
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    if (pclGetNItemData(i) == pcl) {
      vxGetAddress(static_cast<int>(i), ppby, pnTaille, nElement, pclRecord);
      return;
    }
  }
  xThrowError(kDAE_SOURCE, 74, kQB_ERREUR_GPF);
}

// ---- A query source copied from another access of the query.

void CDataAccess::vxQuery_CopyRecordItemsAndRecNum(CDataAccess* pclAutre) {
  // Both sides are looked up under the alias of this access. If either query has no such source,
  // nothing is copied and no error is raised.
  CDataAccess* pclIci = pclGetDataAccessInQuery(_sALIAS().c_str());
  CDataAccess* pclLa = pclAutre != nullptr ? pclAutre->pclGetDataAccessInQuery(_sALIAS().c_str()) : nullptr;
  if (pclIci == nullptr || pclLa == nullptr) return;
  CRecordItemsCopier::xCopyRecordItems(pclIci, pclLa, nullptr, nullptr, nullptr, kDAE_COPIE_REQUETE);
  // The record number is carried over separately from the items, and only when both sides have a
  // current record.
  CRecord* pclDe = pclLa->vpclGetCurrentRecord();
  CRecord* pclVers = pclIci->vpclGetCurrentRecord();
  if (pclDe != nullptr && pclVers != nullptr) pclVers->m_llNumero = pclDe->vllGetRecnum();
}

// ---- Answers of the base.

i64 CDataAccess::xnHVersion() { xThrowError(kDAE_SOURCE, 75, 72322); }

void CDataAccess::vxUpgrade() { xThrowError(kDAE_SOURCE, 76, 72201, pszGetName()); }

void CDataAccess::vxUpgrade(CDataAccess* /*pclAutre*/, CUpgrade* /*pclPlan*/, IGaugeControl* /*piJauge*/,
                            const wchar_t* /*pszLocale*/) {
  xThrowError(kDAE_SOURCE, 76, 72201, pszGetName());
}

void CDataAccess::vxGetBestThumb(CAny* pclValeur, const wchar_t* /*pszItem*/) {
  // The base answer is a default-built buffer marked as not null, so a caller sees a value without
  // content, not a missing one. The type is set first because the kind that receives the buffer
  // depends on it.
  const CKLBIN cl;
  pclValeur->__SetType(28);
  pclValeur->pclGetKind()->SetValue(&cl);
  pclValeur->SetNull(false);
}

bool CDataAccess::vbUnvalidateOrValidateTransactionInProgress() const {
  return m_pclContexte != nullptr && m_pclContexte->bValidationOuAnnulationTransaction();
}

u64 CDataAccess::vqwGetContextGUID() const { return m_pclContexte != nullptr ? m_pclContexte->nGetNumero() : 0; }

int CDataAccess::vnGetSecurityStatus() const {
  return m_pclParametres != nullptr ? m_pclParametres->nGetStatus(nullptr, CStatusTable::STATUS_SECURITE) : 0;
}

bool CDataAccess::vbGetTransaction() const {
  return m_pclParametres != nullptr && m_pclParametres->nGetStatus(L"*", CStatusTable::STATUS_TRANSACTION) != 0;
}

bool CDataAccess::bJournal() const {
  constexpr int kSANS_JOURNAL = 90;  // the log method "none"
  // Held until the return, so all the tests below run inside the section.
  CSection cs(this);
  if (m_pclDesc == nullptr || m_pclParametres == nullptr) return false;
  if (m_pclDesc->eGetLogMethod() == kSANS_JOURNAL || m_pclDesc->bGetTransactionFile()) return false;
  // Only a context that declines the journal rules it out; an access without a context goes on to
  // the status test.
  if (m_pclContexte != nullptr && !m_pclContexte->bGereJournal()) return false;
  return m_pclParametres->nGetStatus(L"*", CStatusTable::STATUS_JOURNAL) != 0;
}

int CDataAccess::veGetLocation() const { return m_pclParametres != nullptr ? m_pclParametres->eGetLocation() : 0; }

void CDataAccess::vComputePersistedItem() {
  CRecord* pcl = vpclGetCurrentRecord();
  if (pcl == nullptr) return;
  for (CItemData* pclData : m_tabItemData) {
    const CItem* pclItem = pclData->pclGetItem();
    if (pclItem == nullptr || !pclItem->vbComputedColumnPersist()) continue;
    // A column whose expression cannot be initialised keeps the value the record already has.
    if (!pclData->_xbInitColonneCalcule(true)) continue;
    CAny clValeur;
    pclData->xEvalueColonneCalcule(&clValeur);
    pclData->xSetValue(pcl, &clValeur, -1, 0);
  }
}

// ---- The flat form.

u32 CDataAccess::_nGetMemoOffsetSize() const {
  // Width in bytes of a memo reference in the flat form, used by both flat-form methods, so a
  // change here moves every item that follows a memo. Data type 13 gives 8, for instance, and type
  // 3 gives 4, as does an access without a description.
  if (m_pclDesc == nullptr) return 4;
  switch (m_pclDesc->eGetDataType()) {
    case 1:
    case 2:
    case 4:
    case 13:
    case 18:
      return 8;
    default:
      return 4;
  }
}

bool CDataAccess::_xbCheckBufferSize(bool bLeve, u32 nLongueur, u32 nOffset, u32 nTaille) const {
  // The sum is made on 64 bits so that it cannot wrap: an offset of 4294967290 plus 10 would come
  // back as 4 on 32 bits and pass the test.
  if (static_cast<u64>(nOffset) + nTaille <= nLongueur) return true;
  // Without bLeve the shortage is only reported as false, and it is for the caller to stop there.
  if (bLeve) {
    const CRecord* pcl = vpclGetCurrentRecord();
    xThrowError(kDAE_SOURCE, 67, kDAE_ERR_TAMPON, nLongueur, pcl != nullptr ? pcl->nGetSizeOnDisk() : 0u);
  }
  return false;
}

// Fills the buffer from the current record, despite what the name suggests; the record is only
// read. Items are packed without gaps, o being the running offset: a 4-byte integer, a 4-byte memo
// reference and a 20-byte text start at 0, 4 and 8, for 28 bytes in all.
void CDataAccess::_xUpdateRecordFromVJQBGeneric(void* pBuffer, u32 nLongueur) const {
  const CRecord* pcl = vpclGetCurrentRecord();
  if (pcl == nullptr || m_pclDesc == nullptr) xThrowError(kDAE_SOURCE, 68, kQB_ERREUR_GPF);
  const CDataAccessParameters* pclP = m_pclParametres;
  // In strict mode a buffer too short raises an error. Otherwise the filling stops quietly before
  // the first item that does not fit, and the rest of the buffer is left as it was.
  const bool bStrict = pclP != nullptr && pclP->nGetStatus(L"*", CStatusTable::STATUS_VERIF_DESCRIPTION) == kDAE_STRICT &&
                       (pclP->nGetStatus(L"*", CStatusTable::STATUS_REGLAGE) & 1) == 0;
  const u32 nMemo = _nGetMemoOffsetSize();
  auto* pby = static_cast<u8*>(pBuffer);
  u32 o = 0;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    const CItem* pclItem = pclDAEItemData(this, i)->pclGetItem();
    // A composed key takes no room in the buffer, so the offset does not move for it.
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    const u32 n = nDAETailleItem(pclItem, nMemo);
    if (!_xbCheckBufferSize(bStrict, nLongueur, o, n)) return;
    if (bDAEMemo(pclItem)) {
      // The stored memo reference (0 without one).
      u64 nRef = 0;
      // nRef starts at 0, so a reference shorter than 8 bytes leaves the remaining ones zero, and
      // the cap of 8 keeps the copy inside nRef. A memo item that is not stored keeps 0.
      if (pclItem->bStocke()) std::memcpy(&nRef, (*pcl)[pclItem->m_nOffset], std::min<u32>(8, pclItem->nGetTailleDisque()));
      if (nRef == ~u64{0}) nRef = 0;
      if (nMemo == 8) {
        std::memcpy(pby + o, &nRef, 8);
      } else {
        const u32 n32 = static_cast<u32>(nRef);
        std::memcpy(pby + o, &n32, 4);
      }
    } else {
      std::memcpy(pby + o, (*pcl)[pclItem->m_nOffset], n);
    }
    o += n;
  }
}

// Writes from the buffer straight into the image of the current record. When a short buffer stops
// it outside strict mode, the items already copied stay and the later ones keep their former
// values.
void CDataAccess::_xUpdateRecordToVJQBGeneric(const void* pBuffer, u32 nLongueur) {
  CRecord* pcl = vpclGetCurrentRecord();
  if (pcl == nullptr || m_pclDesc == nullptr) xThrowError(kDAE_SOURCE, 69, kQB_ERREUR_GPF);
  const CDataAccessParameters* pclP = m_pclParametres;
  const bool bStrict = pclP != nullptr && pclP->nGetStatus(L"*", CStatusTable::STATUS_VERIF_DESCRIPTION) == kDAE_STRICT &&
                       (pclP->nGetStatus(L"*", CStatusTable::STATUS_REGLAGE) & 1) == 0;
  const u32 nMemo = _nGetMemoOffsetSize();
  const auto* pby = static_cast<const u8*>(pBuffer);
  u32 o = 0;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclData = pclDAEItemData(this, i);
    const CItem* pclItem = pclData->pclGetItem();
    if (pclItem == nullptr || pclItem->bComposedKey()) return;
    const u32 n = nDAETailleItem(pclItem, nMemo);
    if (!_xbCheckBufferSize(bStrict, nLongueur, o, n)) return;
    // A memo's reference in the buffer is not taken into the record; its bytes are only stepped
    // over by the offset at the end of the loop.
    if (!bDAEMemo(pclItem)) {
      u8* pbyCible = (*pcl)[pclItem->m_nOffset];
      std::memcpy(pbyCible, pby + o, n);
      if (pclItem->m_nType == CItem::TYPE_TEXTE && pclItem->nGetItemSize() != 0) {
        // Each element completed with spaces, or cut of its trailing ones.
        const int eEspaces = pclData->eGetSpace();
        for (u32 e = 0; e < pclItem->nGetDimension(); ++e) {
          u8* p = pbyCible + e * pclItem->nGetItemSize();
          const u32 nTaille = pclItem->nGetItemSize();
          if (eEspaces == kDAE_ESPACES_COMPLETER) {
            // The text ends at its first zero byte, and whatever follows becomes spaces, including
            // bytes left after the zero. With a size of 6, "AB", a zero and "xyz" give "AB" and
            // four spaces.
            u32 nFin = 0;
            while (nFin < nTaille && p[nFin] != 0) ++nFin;
            std::memset(p + nFin, ' ', nTaille - nFin);
          } else if (eEspaces == kDAE_ESPACES_COUPER) {
            // The end is found as above, then moved back over the spaces. With a size of 6, "AB",
            // two spaces, a zero and "x" go from 4 to 2, and the last four bytes are zeroed; an
            // element of spaces alone becomes all zeros.
            u32 nFin = 0;
            while (nFin < nTaille && p[nFin] != 0) ++nFin;
            while (nFin > 0 && p[nFin - 1] == ' ') --nFin;
            std::memset(p + nFin, 0, nTaille - nFin);
          }
        }
      }
      // The bytes were copied into the image without going through xSetValue, so the record must
      // be told that the item now has a value and that key values built from the former one no
      // longer hold.
      pcl->vItemValueDefined(pclItem, true, pclData->nGetItemMemoIndice());
      pcl->vxUndefineKeyValue(pclItem);
    }
    o += n;
  }
}

// ---- The identifier of a query source's record.

u64 CDataAccess::s_nRecordId(const CRecord* pclRecord) {
  // Any number other than 0 is the identifier as it stands, -1 included. Only a record numbered 0
  // is identified by its content, and one that is not a CRecordQB then gives 0.
  const i64 n = pclRecord->vllGetRecnum();
  if (n != 0) return static_cast<u64>(n);
  const auto* pclQB = dynamic_cast<const CRecordQB*>(pclRecord);
  if (pclQB == nullptr) return 0;
  const u8* pby = pclQB->pbyGetImage();
  const u32 nTaille = pclQB->nGetSizeOnDisk();
  u64 nSomme = 0;
  u32 o = 0;
  // The test on 8 comes first because nTaille - 8 would wrap for a smaller record. The strict
  // bound leaves the last bytes to the next loop: 24 bytes give words at 0 and 8, then bytes 16 to
  // 23, while 8 bytes are all read one by one.
  for (u32 i = 0; nTaille >= 8 && o < nTaille - 8; ++i, o += 8) {
    u64 w = 0;
    std::memcpy(&w, pby + o, 8);
    const u32 s = i % 64;
    // A shift of 0 is set apart because the other branch would then shift a 64-bit value by 64,
    // which is undefined.
    nSomme += s == 0 ? w : ((w << s) | (w << (64 - s)));
  }
  for (u32 j = o; j < nTaille; ++j) {
    const u32 b = pby[j];
    if (b == 0) continue;
    const u32 t = j % 8;
    const i32 v = t == 0 ? static_cast<i32>(b) : static_cast<i32>((b << t) | (b << (8 - t)));
    nSomme += static_cast<u64>(static_cast<i64>(v));
  }
  // The sum wraps on 64 bits and different contents can share one, so equal identifiers of
  // unnumbered records do not prove equal records.
  return nSomme;
}

// Finds the place of this access by alias, not by pointer, and fills only the first match; without
// one the table is unchanged. pclRecord must not be null once an alias matches.
void CDataAccess::_GetTabCurrentRecId(const CRecord* pclRecord, const std::vector<CDataAccess*>& tabAcces,
                                      std::vector<u64>* ptabIds, std::size_t nPremier) const {
  for (std::size_t i = 0; i < tabAcces.size(); ++i) {
    const CDataAccess* pcl = tabAcces[i];
    if (pcl == nullptr || pcl->_sALIAS() != _sALIAS()) continue;
    // Null accesses still count in the position. With nPremier at 2 and the alias found at index
    // 1, the identifier goes to place 3; a shorter table is first grown to 4 entries, the new ones
    // being 0.
    const std::size_t nPlace = nPremier + i;
    if (ptabIds->size() <= nPlace) ptabIds->resize(nPlace + 1, 0);
    (*ptabIds)[nPlace] = s_nRecordId(pclRecord);
    return;
  }
}

}  // namespace vj
