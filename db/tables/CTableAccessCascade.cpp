// A table access's operations whose integrity rules cascade into linked
// files, the searches a cascade and a count of linked records make, and
// the guard that gives a linked file's access back its records and
// position after a cascade.
#include <algorithm>
#include <cstring>

#include "db/access/CLinkedRecord.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// The searches of a cascade find every record that begins with the value;
// the equality is tested on each.
constexpr u64 kTACASCADE_GENERIQUE = 0x1000;
constexpr u64 kTACASCADE_RECHERCHE = CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER |
                                     kTACASCADE_GENERIQUE | 0x20000000;

// Whether the item's stored bytes in the record equal the value: the
// shorter of the two is compared, the rest of the longer must be zeros
// (a text is stored completed with zeros).
bool bTACascadeEgal(CTableAccess* pcl, const CItem* pclItem, const void* pValeur, u32 nTaille) {
  const u8* pby = nullptr;
  u32 n = 0;
  pcl->vxGetAddress(pclItem, &pby, &n, -1, nullptr);
  if (pby == nullptr) return nTaille == 0;
  // A binary item's address is its counted bytes: equal ones only.
  if (pclItem->m_nType == CItem::TYPE_BINAIRE && !pclItem->bComposedKey())
    return n == nTaille && (n == 0 || std::memcmp(pby, pValeur, n) == 0);
  const u8* pbyValeur = static_cast<const u8*>(pValeur);
  const u32 nCommun = std::min(n, nTaille);
  if (nCommun != 0 && std::memcmp(pby, pbyValeur, nCommun) != 0) return false;
  const u8* pbyReste = n > nCommun ? pby + nCommun : pbyValeur + nCommun;
  const u32 nReste = (n > nCommun ? n : nTaille) - nCommun;
  return std::all_of(pbyReste, pbyReste + nReste, [](u8 by) { return by == 0; });
}

}  // namespace

// ---- The operation and its linked records.

void CTableAccess::__xExecuteOperation(int eOperation, i64 n, u64 nOptions) {
  CDataAccess::CSection cs(this);
  CLinkedRecord* pclLinked = vxpclCreateLinkedRecord(eOperation);
  const auto Lance = [&] {
    switch (eOperation) {
      case CLinkedRecord::kOP_SUPPRESSION: xDelete(n, pclLinked, nOptions); break;
      case CLinkedRecord::kOP_MODIFICATION: xModify(n, pclLinked, nOptions); break;
      default: xCross(n, pclLinked, nOptions); break;
    }
  };
  if (pclLinked == nullptr) {
    Lance();
    return;
  }
  try {
    Lance();
  } catch (CXError& e) {
    pclLinked->CancelOperation(&e);
    delete pclLinked;
    throw;
  } catch (...) {
    _CXErrorModule7 cl(kQB_ERREUR_GPF);
    pclLinked->CancelOperation(&cl);
    delete pclLinked;
    throw;
  }
  try {
    pclLinked->xDelete();
    pclLinked->xUnlockModRec();
  } catch (...) {
    delete pclLinked;
    throw;
  }
  delete pclLinked;
}

// ---- Searches of a cascade and of a count.

bool CTableAccess::xbSearchEqualRecord(CItemData* pclCle, const void* pValeur, u32 nTaille,
                                       const std::vector<i64>& tabPasses, const CLinkedRecord* pclLinked) {
  CDataAccess::CSection cs(this);
  const CItem* pclItem = pclCle->pclGetItem();
  __xSearch(pclCle, pValeur, static_cast<int>(nTaille), kTACASCADE_RECHERCHE, 16);
  // The walk goes on along the key; the equality is tested here.
  if (pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->vForgetSearch();
  while (!bGetHEnDehors() && bTACascadeEgal(this, pclItem, pValeur, nTaille)) {
    const i64 ll = vpclGetCurrentRecord()->vllGetRecnum();
    if (std::find(tabPasses.begin(), tabPasses.end(), ll) == tabPasses.end() &&
        (pclLinked == nullptr || !pclLinked->bAlreadyCrossed(vpiGetLinkedRecordAccess(), ll)))
      return true;
    _xParseTable(pclCle, CTable::PARSE_SUIVANT, 1, kOPT_LIRE | 0x20000000, nullptr);
  }
  return false;
}

i64 CTableAccess::xnCountEqualRecords(CItemData* pclCle, const void* pValeur, u32 nTaille, i64 nJusque) {
  CDataAccess::CSection cs(this);
  const CItem* pclItem = pclCle->pclGetItem();
  i64 n = 0;
  __xSearch(pclCle, pValeur, static_cast<int>(nTaille), kTACASCADE_RECHERCHE, 16);
  if (pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->vForgetSearch();
  while (n < nJusque && !bGetHEnDehors() && bTACascadeEgal(this, pclItem, pValeur, nTaille)) {
    ++n;
    _xParseTable(pclCle, CTable::PARSE_SUIVANT, 1, kOPT_LIRE | 0x20000000, nullptr);
  }
  return n;
}

std::vector<u8> CTableAccess::xtabStoredValue(CItemData* pclCle, const CAny* pclValeur) {
  CDataAccess::CSection cs(this);
  CRecordQB* pcl = __xpclClone(vpclGetCurrentRecord(), 7);
  std::vector<u8> tab;
  try {
    CAny cl(*pclValeur);
    pclCle->xSetValue(pcl, &cl, -1, 0);
    const u8* pby = nullptr;
    u32 n = 0;
    vxGetAddress(pclCle->pclGetItem(), &pby, &n, -1, pcl);
    if (pby != nullptr) tab.assign(pby, pby + n);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
  return tab;
}

// ---- The guard of a linked file's access.

CTableAccess::CGardeCascade::CGardeCascade(CTableAccess* pcl, const CItemData* pclCleMue)
    : m_pcl(pcl), m_bTrouve(pcl->bGetHTrouve()), m_bEnDehors(pcl->bGetHEnDehors()) {
  if (pcl->vpclGetCurrentRecord() != nullptr) m_pclCourant = __xpclClone(pcl->vpclGetCurrentRecord(), 7);
  try {
    if (pcl->vpclGetOriginalRecord() != nullptr) m_pclOriginal = __xpclClone(pcl->vpclGetOriginalRecord(), 7);
    m_pclCle = pcl->m_pclCleParcours;
    // Only the key the cascade moves needs its state kept.
    if (m_pclCle != nullptr && m_pclCle == pclCleMue && m_pclCle->pclGetLastItem() != nullptr) {
      m_pclEtat = m_pclCle->xpclNewLastItemLight();
      if (m_pclEtat != nullptr) {
        m_pclEtat->dwAddRef();
        m_pclCle->pclGetLastItem()->RecordPosition(m_pclEtat);
      }
    }
  } catch (...) {
    if (m_pclCourant != nullptr) m_pclCourant->dwRelease();
    if (m_pclOriginal != nullptr) m_pclOriginal->dwRelease();
    throw;
  }
}

CTableAccess::CGardeCascade::~CGardeCascade() {
  if (m_pcl == nullptr) {
    if (m_pclEtat != nullptr) m_pclEtat->dwRelease();
    if (m_pclCourant != nullptr) m_pclCourant->dwRelease();
    if (m_pclOriginal != nullptr) m_pclOriginal->dwRelease();
    return;
  }
  try {
    if (m_pclCourant != nullptr) m_pcl->xSetCurrentRecordWithCopy(m_pclCourant);
  } catch (...) {
  }
  try {
    auto* pclOriginal = dynamic_cast<CRecordQB*>(m_pcl->vpclGetOriginalRecord());
    if (pclOriginal != nullptr && m_pclOriginal != nullptr) pclOriginal->vxClone(m_pclOriginal, 7);
  } catch (...) {
  }
  try {
    m_pcl->m_pclCleParcours = m_pclCle;
    if (m_pclCle != nullptr && m_pclEtat != nullptr && m_pclCle->pclGetLastItem() != nullptr)
      m_pclCle->pclGetLastItem()->RewindPosition(m_pclEtat);
  } catch (...) {
  }
  m_pcl->SetHTrouve(m_bTrouve);
  m_pcl->SetHEnDehors(m_bEnDehors);
  if (m_pclEtat != nullptr) m_pclEtat->dwRelease();
  if (m_pclCourant != nullptr) m_pclCourant->dwRelease();
  if (m_pclOriginal != nullptr) m_pclOriginal->dwRelease();
}

}  // namespace vj
