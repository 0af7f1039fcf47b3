// Searches of a local table by value: on the key's tree for a key item, in
// record order for another item.
#include <cstring>
#include <exception>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr u64 kRECHERCHE_CHARGER = 0x1;
constexpr u64 kRECHERCHE_AVANT = 0x2;
constexpr u32 kRECHERCHE_FORME_UTF16 = 0x20;

}  // namespace

void CTableQB::xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                           u64 nOptions, int eFormat) {
  CSectionTable cs(this);
  const CItem* pclItemConst = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItemConst == nullptr) xThrowError(kSOURCE, 2, 71027, L"", pclAccess->pszGetName());
  auto* pclItem = const_cast<CItem*>(pclItemConst);
  const bool bExact = (nOptions & kRECHERCHE_GENERIQUE) == 0;
  const bool bAvant = (nOptions & kRECHERCHE_AVANT) != 0;
  const bool bLire = (nOptions & kRECHERCHE_CHARGER) != 0;
  const int eLock = s_eLockTypeOfOptions(nOptions);
  CBTree* pclArbre = __pclGetIndex(pclItem);
  if (pclArbre == nullptr) {
    // In record order: the first (or last) active record whose value
    // begins with (or equals) the value.
    if (!bLire) xThrowError(kSOURCE, 2, 71027, pclCle->pszGetName(), pclAccess->pszGetName());
    const u32 nTailleItem = pclItem->m_nTaille;
    const u32 nCompare = bExact || nTaille > nTailleItem ? nTailleItem : nTaille;
    std::vector<u8> tabValeur(nTailleItem, 0);
    if (pValeur != nullptr) std::memcpy(tabValeur.data(), pValeur, nTaille < nTailleItem ? nTaille : nTailleItem);
    const i64 nDernier = _xllGetLastRecNum();
    CRecordQB clEnr(m_pclFic->_nRecordSizeOnDisk(), static_cast<u32>(pclGetTableDesc()->nGetNumItemPhysicallyInFic()));
    for (i64 i = 0; i < nDernier; ++i) {
      const i64 n = bAvant ? i + 1 : nDernier - i;
      if (!m_pclFic->xbIsActiveRecord(n, nullptr)) continue;
      m_pclFic->xPrepareForReading(pclAccess, n);
      try {
        m_pclFic->xGetRecord(pclAccess, &clEnr, n, 0);
      } catch (...) {
        try {
          m_pclFic->xEndReading(pclAccess, n);
        } catch (...) {  // the read's failure is the one passed on
        }
        throw;
      }
      m_pclFic->xEndReading(pclAccess, n);
      if (std::memcmp(clEnr[0] + pclItem->m_nOffset, tabValeur.data(), nCompare) != 0) continue;
      if (CLastItem* pclEtat = pclCle->pclGetLastItem()) {
        pclEtat->xInitParsing(tabValeur.data(), nCompare, bExact);
        pclEtat->SetRecNum(n);
      }
      __xGoToRecord(pclAccess, n, true, eLock, nullptr, nOptions);
      return;
    }
    throw CXException_EOF(&gstMyModuleInfo7);
  }
  auto* pclEtat = dynamic_cast<CLastItemKeyBTree*>(pclCle->pclGetLastItem());
  if (pclEtat == nullptr) xThrowError(kSOURCE, 2, 71025, pclCle->pszGetName(), pclAccess->pszGetName());
  std::vector<u8> tabCle;
  u32 nLongueur = 0;
  if ((nOptions & kRECHERCHE_CLE_BRUTE) != 0) {
    tabCle.assign(static_cast<const u8*>(pValeur), static_cast<const u8*>(pValeur) + nTaille);
    nLongueur = nTaille;
  } else {
    u8* pby = nullptr;
    u32 n = nTaille;
    CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, pValeur, &n, pclItem->wGetKeyType(), 0, 0,
                                             (static_cast<u32>(eFormat) & kRECHERCHE_FORME_UTF16) != 0
                                                 ? CTableGeneric::kFORME_UTF16
                                                 : CTableGeneric::kFORME_WCHAR);
    const u32 nTailleCle = pclItem->nGetKeySize();
    tabCle.assign(pby, pby + nTailleCle);
    delete[] pby;
    nLongueur = bExact ? nTailleCle : (n < nTailleCle ? n : nTailleCle);
  }
  if (tabCle.size() < pclArbre->nGetKeyLength()) tabCle.resize(pclArbre->nGetKeyLength(), 0);
  i64 n = -1;
  bool bTrouve = false;
  {
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    try {
      bTrouve = pclArbre->xbSearch(pclAccess, &n, pclEtat, tabCle.data(), true, CBTree::NEIGHBOUR_NONE, nLongueur,
                                   bAvant, false, 0);
      // The value searched, kept beside the position the search set (the
      // tree state's own form would clear that position).
      pclEtat->CLastItem::xInitParsing(tabCle.data(), nLongueur, bExact);
      if (n != -1) {
        bool bIntervalle = true;
        bTrouve = bTrouve && xbHTrouve(pclAccess, pclCle, &bIntervalle);
      }
    } catch (...) {
      try {
        m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      } catch (...) {  // the first failure is the one passed on
      }
      throw;
    }
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
  }
  if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
  __xGoToRecord(pclAccess, n, bLire, bTrouve ? eLock : CLocks::LT_AUCUN, nullptr, nOptions);
}

}  // namespace vj
