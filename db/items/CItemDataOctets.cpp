// The holder's views of raw values: a new value of the item's type, the
// bytes of a value as it stands, the place of an element in a record, and
// the test of an element against given bytes.
#include <algorithm>
#include <cstring>
#include <new>

#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/QBMiscValeurs.h"
#include "include/IDecimal.h"
#include "util/any/CAny.h"

namespace vj {

CAny* CItemData::xpclAllocAny() const {
  auto* pcl = new CAny;
  const u16 nType = m_pclItem->bIsKey() ? 28 : m_pclItem->wGetKLType();
  if (pcl->__SetType(nType) >= 100) {
    delete pcl;
    throw std::bad_alloc();
  }
  return pcl;
}

void CItemData::GetPtrAndSizeWithoutCast(const void** ppData, unsigned* pnTaille, const CAny* pclValeur) const {
  *ppData = nullptr;
  *pnTaille = 0;
  if (pclValeur->nGetTypeCode() == 13 && !pclValeur->bEstNull()) {
    IDecimal* pi = nullptr;
    if (pclValeur->pclGetKind()->nFillBuffer(&pi) < 100 && pi != nullptr) {
      *ppData = pi->pGetUtileData();
      *pnTaille = static_cast<unsigned>(pi->nGetUtileDataSize());
    }
    return;
  }
  unsigned long n = 0;
  QBMISC_DonneesValeur(pclValeur, ppData, &n);
  *pnTaille = static_cast<unsigned>(n);
  // An empty ANSI text still has its terminator.
  if (m_pclItem->m_nType == CItem::TYPE_TEXTE && *pnTaille == 0) {
    void* p = nullptr;
    if (pclValeur->pclGetKind()->nGetDataAdr(&p) < 100 && p != nullptr) {
      *ppData = p;
      *pnTaille = 1;
    }
  }
}

void CItemData::xGetPtrAndSizeWithCast(const void** ppData, unsigned* pnTaille, CAny* pclValeur) const {
  m_pclItem->xGetPtrAndSizeWithCast(ppData, pnTaille, pclValeur, m_pclAcces, m_pclProprietaire, 0);
}

void CItemData::SetCAny(CAny* pclValeur, const void* pData, unsigned nTaille) const {
  const auto* pby = static_cast<const u8*>(pData);
  const bool bTels = m_pclItem->bEnumerationOrCombination() || m_pclItem->m_nType == CItem::TYPE_DECIMAL;
  const u32 n = bTels || pby == nullptr ? nTaille : m_pclItem->nGetDataSize(pby, static_cast<int>(nTaille), CItem::kTAILLE_CARACTERES_4);
  CRecord::s_GetValueFromBytes(pclValeur, m_pclItem, pby, n, 0);
}

bool CItemData::CopyValueTo(void* pPlace, const CRecord* pclRecord, int nIndice) {
  if (!bVolatile()) return m_pclItem->CopyValueTo(pPlace, nullptr, pclRecord, nIndice);
  const u32 nPlace = m_pclItem->nGetItemSize();
  auto* pby = static_cast<u8*>(pPlace);
  std::memset(pby, 0, nPlace);
  if (!_xbInitColonneCalcule(false)) return false;
  CAny cl;
  __xEvalueAvecRecord(&cl, pclRecord);
  if (cl.bEstNull()) return false;
  if (cl.nGetTypeCode() == 0) return true;
  const void* p = nullptr;
  unsigned n = 0;
  if (m_pclItem->m_nType == CItem::TYPE_UNICODE) {
    // 32-bit characters to UTF-16, a pair never cut, the last unit 0.
    if (cl.nGetTypeCode() != 16 && cl.__nCastTo(16, nullptr, 0) > 1) return true;
    const wchar_t* psz = nullptr;
    unsigned long nCar = 0;
    if (cl.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr || cl.pclGetKind()->nGetSTRLEN(&nCar) != 0) return true;
    const u32 nUnites = nPlace / 2;
    u32 nEcrites = 0;
    for (unsigned long i = 0; i < nCar; ++i) {
      const u32 c = static_cast<u32>(psz[i]);
      u16 aw[2] = {static_cast<u16>(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c), 0};
      u32 nw = 1;
      if (c >= 0x10000 && c <= 0x10FFFF) {
        aw[0] = static_cast<u16>(0xD800 + ((c - 0x10000) >> 10));
        aw[1] = static_cast<u16>(0xDC00 + ((c - 0x10000) & 0x3FF));
        nw = 2;
      }
      if (nUnites == 0 || nEcrites + nw > nUnites - 1) break;
      std::memcpy(pby + nEcrites * 2, aw, nw * 2);
      nEcrites += nw;
    }
    return true;
  }
  xGetPtrAndSizeWithCast(&p, &n, &cl);
  if (p == nullptr) return true;
  if (m_pclItem->m_nType == CItem::TYPE_TEXTE) {
    if (nPlace != 0) std::memcpy(pby, p, std::min<u32>(n, nPlace - 1));
  } else if (m_pclItem->m_nType == CItem::TYPE_BINAIRE && nPlace >= 2) {
    const u16 nCompte = static_cast<u16>(std::min<u32>(n, nPlace - 2));
    std::memcpy(pby, &nCompte, 2);
    std::memcpy(pby + 2, p, nCompte);
  } else {
    std::memcpy(pby, p, std::min<u32>(n, nPlace));
  }
  return true;
}

bool CItemData::__bPlaceDansRecord(CRecord* pclRecord, int nIndice, const u8** ppby, u32* pnTaille) const {
  *ppby = nullptr;
  *pnTaille = 0;
  CRecord* pcl = pclRecord != nullptr ? pclRecord : __pclRecordCourant();
  if (pcl == nullptr || m_pclItem == nullptr) return false;
  if (m_pclItem->bMemo()) {
    const CMemo* pclMemo = xpclGetMemoLu(pcl, false);
    if (pclMemo == nullptr || pclMemo->xpbyGetBuf() == nullptr) return false;
    *ppby = pclMemo->xpbyGetBuf();
    *pnTaille = pclMemo->xdwGetSize();
    return true;
  }
  if (!m_pclItem->bStocke()) return false;
  pcl->__GetItemPtrAndSize(m_pclItem, nIndice < 0 ? 0 : nIndice, ppby, pnTaille);
  return *ppby != nullptr;
}

void CItemData::xGetAddress(const void** ppData, unsigned* pnTaille, int nIndice, CRecord* pclRecord) const {
  const u8* pby = nullptr;
  u32 nElement = 0;
  *ppData = nullptr;
  *pnTaille = 0;
  if (!__bPlaceDansRecord(pclRecord, nIndice, &pby, &nElement)) return;
  *ppData = pby;
  *pnTaille = m_pclItem->bMemo() ? nElement : m_pclItem->nGetDataSize(pby, -1, CItem::kTAILLE_UTF16);
}

bool CItemData::xbEquals(CRecord* pclRecord, const void* pData, unsigned nTaille, bool bExact) {
  const void* pValeur = nullptr;
  unsigned nValeur = 0;    // the bytes the value holds
  unsigned nPlace = 0;     // the room they lie in
  CAny clEvalue;
  if (bVolatile()) {
    // A volatile column: its evaluated value, converted to the item's form.
    if (!_xbInitColonneCalcule(false)) return false;
    __xEvalueAvecRecord(&clEvalue, pclRecord);
    xGetPtrAndSizeWithCast(&pValeur, &nValeur, &clEvalue);
    nPlace = nValeur;
  } else {
    const u8* pby = nullptr;
    u32 n = 0;
    if (!__bPlaceDansRecord(pclRecord, 0, &pby, &n)) return false;
    pValeur = pby;
    nPlace = n;
    nValeur = m_pclItem->bMemo() ? n : m_pclItem->nGetDataSize(pby, -1, CItem::kTAILLE_UTF16);
  }
  if (pValeur == nullptr || nPlace < nTaille) return false;
  if (nTaille != 0 && std::memcmp(pValeur, pData, nTaille) != 0) return false;
  if (!bExact) return true;
  if (m_pclItem->m_nType == CItem::TYPE_TEXTE && !m_pclItem->bMemo()) {
    const u32 nUtile = m_pclItem->nGetUsefulSize(0);
    const char* psz = static_cast<const char*>(pValeur);
    const u32 nLongueur = static_cast<u32>(std::find(psz, psz + std::min(nUtile, nPlace), '\0') - psz);
    const u32 n = std::min(std::max(nLongueur, static_cast<u32>(nTaille)), nUtile);
    return n == nTaille ||
           (nTaille == 1 && static_cast<const u8*>(pData)[0] == 0 && static_cast<const u8*>(pValeur)[0] == 0);
  }
  return nValeur == nTaille;
}

}  // namespace vj
