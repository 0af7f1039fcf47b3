// The key ranges every table kind sets on a browse state from raw bounds.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"

namespace vj {

namespace {

constexpr u8 kTGFILTRE_HEXA_ZERO = 0x30;
constexpr u8 kTGFILTRE_HEXA_F = 0x66;

// The smallest number of leading components of a composed key that covers
// n bytes, as their key sizes' sum (the whole key beyond).
u32 TGFiltreComposantes(const CItem* pclItem, u32 n, u32 nCle) {
  u32 nSomme = 0;
  for (int i = 0; i < pclItem->nGetNumComponents() && nSomme < n; ++i) nSomme += pclItem->nGetComponentKeySize(i + 1);
  return std::min(std::max(nSomme, n), nCle);
}

// One bound: the fill, then the value's key or its bytes; its length.
std::vector<u8> TGFiltreBorne(const CItem* pclItem, const void* p, u32 n, u8 byRemplir, bool bConvertir, u32 nForme,
                              u32 nCle, u32* pnLongueur) {
  std::vector<u8> tab(nCle, byRemplir);
  if (!bConvertir) {
    *pnLongueur = std::min(n, nCle);
    if (*pnLongueur != 0) std::memcpy(tab.data(), p, *pnLongueur);
    return tab;
  }
  u8* pby = nullptr;
  u32 nLongueur = n;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, p, &nLongueur, pclItem->wGetKeyType(), 0, 0, nForme);
  const std::unique_ptr<u8[]> cl(pby);
  *pnLongueur = std::min(nLongueur, nCle);
  if (*pnLongueur != 0) std::memcpy(tab.data(), pby, *pnLongueur);
  return tab;
}

}  // namespace

std::wstring CTableGeneric::xpzSetMinMaxFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData,
                                                      const void* pMin, u32 nMin, bool bMinInclus, const void* pMax,
                                                      u32 nMax, bool bMaxInclus, bool bConvertir, u32 nForme) {
  const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
  if (pclItem == nullptr) xThrowError(kSOURCE_ECRITURE, 40, kQB_ERREUR_GPF);
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  const bool bAscendant = (pclItem->wGetKeyType() & CItem::kCLE_ASCENDANT) != 0;
  const bool bCompose = pclItem->bComposedKey();
  const bool bHexa = pclItem->m_nType == CItem::TYPE_BINAIRE && !pclItem->bMemo() && !bCompose && !bConvertir;
  const u8 byRemplir = bHexa ? (bAscendant ? kTGFILTRE_HEXA_ZERO : kTGFILTRE_HEXA_F) : (bAscendant ? 0x00 : 0xFF);
  u32 nLongueurMin = 0;
  std::vector<u8> tabMin = TGFiltreBorne(pclItem, pMin, pMin != nullptr ? nMin : 0, byRemplir, bConvertir && pMin != nullptr,
                                         nForme, nCle, &nLongueurMin);
  if (!bMinInclus && pMin != nullptr) nLongueurMin = std::min(nLongueurMin + (pclItem->bIsUnicode() ? 4u : 1u), nCle);
  tabMin.resize(nLongueurMin);
  std::vector<u8> tabMax;
  if (pMax != nullptr) {
    u32 nLongueurMax = 0;
    tabMax = TGFiltreBorne(pclItem, pMax, nMax, byRemplir, bConvertir, nForme, nCle, &nLongueurMax);
    if (bCompose) {
      nLongueurMax = TGFiltreComposantes(pclItem, nLongueurMax, nCle);
    } else if (pclAccess == nullptr || pclAccess->eGetBrowseOrder() == CDataAccess::kHORDRE_ASCENDANT) {
      nLongueurMax = nCle;
    }
    tabMax.resize(nLongueurMax);
  }
  if (pclItemData->pclGetLastItem() == nullptr) pclItemData->xInitLastItem(true);
  CLastItem* pclEtat = pclItemData->pclGetLastItem();
  if (pclEtat == nullptr) xThrowError(kSOURCE_ECRITURE, 41, kQB_ERREUR_GPF);
  pclEtat->InitParsing(std::move(tabMin), bMinInclus, std::move(tabMax), bMaxInclus);
  return pclItemData->pszGetName();
}

}  // namespace vj
