/*
 * Runs a table access over a driver: the bound table is cast to CTableNative, operations are
 * forwarded to it, and the rows it reads are copied into the access's records. Several queries
 * give a default answer when there is no such table, while operations that cannot do without it
 * raise an error. The connection's provider also steers behaviour: for kFOURNISSEUR_XBASE the
 * space flag is set and filters are removed the base class's way.
 */
#include "db/tables/CTableAccessNative.h"

#include <cstring>
#include <cwchar>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/ErreursQB.h"
#include "include/CNAQBRecord.h"
#include "db/table/CTableNative.h"

namespace vj {

namespace {

constexpr unsigned kTABLEACCESSNATIVE_FICHIER = 29;

// Null, an empty name and "*" all stand for every key.
bool TableAccessNativeTous(const wchar_t* psz) { return psz == nullptr || psz[0] == 0 || std::wcscmp(psz, L"*") == 0; }

}  // namespace

CTableAccessNative::CTableAccessNative(const wchar_t* pszNom, CDataAccessParameters* pclParametres,
                                       CContext* pclContexte, int nCacheMode)
    : CTableAccess(pszNom, pclParametres, pclContexte, nCacheMode) {
  m_bEspaceForce = __bForce();
}

CTableAccessNative::~CTableAccessNative() { _vTerminate(); }

CTableAccessNative* CTableAccessNative::pclCreateTableAccessNative(const wchar_t* pszNom, CTable* pclTable,
                                                                   CDataAccessParameters* pclParametres,
                                                                   CContext* pclContexte, int nRecordKind,
                                                                   int nCacheMode) {
  return _xpclConstruit(new CTableAccessNative(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nRecordKind,
                        nCacheMode);
}

void CTableAccessNative::vxConstructor(CTable* pclTable, int nRecordKind) {
  CTableAccess::vxConstructor(pclTable, nRecordKind);
  // Worked out again after the binding, since the description it depends on may differ from the
  // one seen at construction.
  m_bEspaceForce = __bForce();
}

// The connection of the access's description decides; without one the
// flag stays false.
bool CTableAccessNative::__bForce() const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  const CNAQBConnectionDescription* pclConnexion = pclDesc != nullptr ? pclDesc->pclGetConnection() : nullptr;
  return pclConnexion != nullptr && pclConnexion->eGetProvider() == CTableNative::kFOURNISSEUR_XBASE;
}

// Gives null both for an unbound access and for a bound table of another class; callers that
// accept neither use __xpclNativeLiee.
CTableNative* CTableAccessNative::__pclNative() const { return dynamic_cast<CTableNative*>(pclGetTable()); }

// An operation that needs the driver on an unbound access, or on a table
// no driver serves, is refused.
CTableNative* CTableAccessNative::__xpclNativeLiee() const {
  CTableNative* pcl = __pclNative();
  if (pcl == nullptr) xThrowError(kTABLEACCESSNATIVE_FICHIER, 60, kQB_ERREUR_GPF);
  return pcl;
}

bool CTableAccessNative::vbGetSpaceCompatible55() const {
  return m_bEspaceForce || CTableAccess::vbGetSpaceCompatible55();
}

bool CTableAccessNative::vbHNumEnrSupported() const {
  const CTableNative* pcl = __pclNative();
  return pcl != nullptr && pcl->eGetProvider() == CTableNative::kFOURNISSEUR_AS400;
}

// Raises an error on an unbound access, unlike vbHNumEnrSupported, which then answers false.
bool CTableAccessNative::vbTableVirtualMoveSupported() const { return __xpclNativeLiee()->bTableVirtualMoveSupported(); }

void CTableAccessNative::vxFreeNativeCache() {
  if (pclGetTable() != nullptr) pclGetTable()->vxFreeNativeCache(this);
}

void CTableAccessNative::vxCloseBeforeOpen(bool bReset, bool /*bCache*/) {
  CDataAccess::CSection cs(this);
  if (pclGetTable() == nullptr) return;
  // Parameters are reset before the table closes its side. An unbound access has returned already,
  // so its parameters stay as they are even with bReset.
  _vxInitParameters(bReset);
  pclGetTable()->vxCloseBeforeOpen(this);
}

void CTableAccessNative::_vxInitParameters(bool bReset) {
  CDataAccess::CSection cs(this);
  CTableAccess::_vxInitParameters(bReset);
  // The original record stays in place but gives up its number, so it no longer stands for a given
  // row.
  if (CRecord* pcl = vpclGetOriginalRecord()) pcl->m_llNumero = -1;
}

CItemData* CTableAccessNative::vpclGetBestParseItem() const {
  if (const CTableNative* pcl = __pclNative()) {
    // The driver's designated key wins over the base choice; it is looked up by name to obtain
    // this access's own item data.
    if (const CItem* pclCle = pcl->pclGetDesignatedKey()) return pclGetItemData(pclCle->pszGetName());
  }
  return CTableAccess::vpclGetBestParseItem();
}

void CTableAccessNative::vxTableVirtualMove(const wchar_t* pszCle, i64* pn, u32 eGenre,
                                            CRecordedPosition* pclPosition) {
  // No key name is valid and passes a null key on; a name that matches no item is an error, raised
  // before the section opens and the driver is reached.
  CItemData* pclCle = pszCle != nullptr && *pszCle != 0 ? pclGetItemData(pszCle) : nullptr;
  if (pszCle != nullptr && *pszCle != 0 && pclCle == nullptr)
    xThrowError(kTABLEACCESSNATIVE_FICHIER, 61, 71036, pszCle, pszGetName());
  CDataAccess::CSection cs(this);
  __xpclNativeLiee()->xTableVirtualMove(this, pclCle, pn, eGenre, pclPosition);
}

bool CTableAccessNative::xbCompareTablePosition(CRecordedPosition* pclA, CRecordedPosition* pclB) {
  CTableNative* pclNative = __pclNative();
  if (pclNative == nullptr) return true;
  bool bMeme = true;
  // Positions are compared pairwise up to the first difference, with the count taken from pclA. A
  // null pclA compares nothing and gives true; a null pclB hands the driver null for each position
  // compared.
  for (u32 i = 0; bMeme && pclA != nullptr && i < pclA->nGetNumPosition(); ++i) {
    CRecordedPosition* pclPositionB = pclB != nullptr ? pclB->pclGetPosition(i) : nullptr;
    bMeme = pclNative->xbCompareTablePosition(this, pclA->pclGetPosition(i), pclPositionB);
  }
  return bMeme;
}

bool CTableAccessNative::bNbEnrNeedParse(const wchar_t* pszCle) const {
  CTableNative* pcl = __pclNative();
  // Without a driver table the answer is true: the count has to be found by parsing.
  return pcl == nullptr || pcl->xbNbEnrNeedParse(const_cast<CTableAccessNative*>(this), pszCle);
}

void CTableAccessNative::xHLiberePosition(CRecordedPosition* pclPosition) {
  CTableNative* pclNative = __pclNative();
  // A position whose keep count is above 0 is still in use, so its driver positions are left
  // alone.
  if (pclNative == nullptr || pclPosition == nullptr || pclPosition->nGetKeepCount() > 0) return;
  for (u32 i = 0; i < pclPosition->nGetNumPosition(); ++i)
    pclNative->xHLiberePosition(this, pclPosition->pclGetPosition(i));
}

void CTableAccessNative::vxHConstruitValCleEx(CAny* pclSortie, CItemData* pclItemData, u32 nNombre,
                                              CAny** ppclValeurs, bool bFlag, bool /*bFormeStockee*/) {
  __xpclNativeLiee()->xHConstruitValCle(this, pclSortie, pclItemData, nNombre, ppclValeurs, bFlag);
}

void CTableAccessNative::xUpdateRecordFromNative(const CNAQBRecord* pclNatif, CRecord* pclRecord, i64 llNumero,
                                                 u32 nFlags) {
  CDataAccess::CSection cs(this);
  if (pclNatif == nullptr || pclRecord == nullptr) xThrowError(kTABLEACCESSNATIVE_FICHIER, 62, kQB_ERREUR_GPF);
  const u8* pbyEntete = nullptr;
  u32 nEntete = 0;
  pclRecord->vGetHeader(&pbyEntete, &nEntete);
  // vGetHeader is called for the length alone: the old header is overwritten with zeros before the
  // new number and state are set.
  if (nEntete > 0) {
    const std::vector<u8> tabZeros(nEntete, 0);
    pclRecord->vSetHeader(tabZeros.data(), nEntete);
  }
  pclRecord->m_llNumero = llNumero;
  // Deletion is tested first, so a row carrying both flags becomes deleted, not crossed.
  if ((nFlags & kNATIF_SUPPRIME) != 0) {
    pclRecord->SetAsDeleted();
  } else if ((nFlags & kNATIF_BARRE) != 0) {
    pclRecord->SetAsCrossed();
  } else {
    pclRecord->SetAsActive();
  }
  // The driver's values never run past the record's data.
  const u32 nValeurs = pclNatif->nGetTotalSize() - pclNatif->nGetHeaderSize();
  // The shorter size wins. With a total of 120 and a header of 20 there are 100 value bytes: a
  // record of 80 takes 80, and a record of 200 takes 100 and keeps its last 100 as they were.
  const u32 nCopie = nValeurs < pclRecord->nGetDataSize() ? nValeurs : pclRecord->nGetDataSize();
  if (nCopie > 0) std::memcpy((*pclRecord)[0], pclNatif->pbyGetValues(), nCopie);
  // Key values worked out from the previous bytes no longer match the data just copied.
  pclRecord->vxUndefineAllKeyValue();
  // Filling the current record also renews the original, which must be a separate clone so that
  // later edits do not reach it. Other records leave the original untouched.
  if (pclRecord == vpclGetCurrentRecord()) {
    const auto* pclQB = dynamic_cast<const CRecordQB*>(pclRecord);
    if (pclQB == nullptr) xThrowError(kTABLEACCESSNATIVE_FICHIER, 63, kQB_ERREUR_GPF);
    CRecordQB* pclCopie = pclQB->vxpclGetClone(7);
    // The local reference holds the clone during the hand-over and is dropped afterwards.
    pclCopie->dwAddRef();
    SetOriginalRecord(pclCopie);
    pclCopie->dwRelease();
  }
}

void CTableAccessNative::xHDesactiveFiltre(const wchar_t* pszCle) {
  CDataAccess::CSection cs(this);
  CTableNative* pclNative = __pclNative();
  // Without a driver table the test fails too, and the steps below still run.
  if (pclNative != nullptr && pclNative->eGetProvider() == CTableNative::kFOURNISSEUR_XBASE) {
    CTableAccess::xHDesactiveFiltre(pszCle);
    return;
  }
  CItemData* pclItem = pclGetFilterItem();
  CItemData* pclItem2 = pclGetFilterItem2();
  // The first filter item is saved before the slots are changed, whichever keys are being
  // released.
  if (pclItem != nullptr) SetSavedFilterItem(pclItem);
  if (!TableAccessNativeTous(pszCle)) {
    CItemData* pclCle = xpclGetItemData(pszCle);
    // Only the slot holding the named key is emptied. With A and B active, naming B leaves A and
    // null, then deactivates B; a key in neither slot is still deactivated.
    if (pclCle == pclItem2) pclItem2 = nullptr;
    if (pclCle == pclItem) pclItem = nullptr;
    SetFilterItems(pclItem, pclItem2);
    _xDeactivateFilter(pclCle);
  } else {
    if (pclItem2 != nullptr) _xDeactivateFilter(pclItem2);
    // One item may fill both slots; the comparison keeps it from being deactivated twice.
    if (pclItem != nullptr && pclItem != pclItem2) _xDeactivateFilter(pclItem);
    SetFilterItems(nullptr, nullptr);
  }
  DeactivateISQLFilter();
}

CTableAccessNative* CTableAccessNative::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                         ICopyContextInfo* piInfo, u32 nOptions) const {
  return _pclCopie(new CTableAccessNative(), pclContexte, this, pclCopies, piInfo, nOptions);
}

void CTableAccessNative::vxCopyContext(CContext* pclContexte, const CTableAccessNative* pclSource,
                                       CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  CTableAccess::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  // The flag is taken from the source rather than worked out again from a connection.
  m_bEspaceForce = pclSource->m_bEspaceForce;
}

}  // namespace vj
