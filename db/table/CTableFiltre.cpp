// The filters a table keeps for an access in the base: the bounds of a key,
// in the key's form, live in the key's browse state.
#include <algorithm>
#include <memory>
#include <vector>

#include "db/files/CQBConvertKey.h"
#include "db/items/CItem.h"

#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/table/CTableGeneric.h"

namespace vj {

namespace {

// A bound in the key's own form, as long as the value gives (none: empty).
// A Unicode text to convert (bConvertir, the language's values of a filter
// by bounds) comes as wide characters when the caller's form says so;
// otherwise as the key's UTF-16 units (a key value the context built).
// Read as units, a wide text's characters would each give a unit and a
// zero: a bound below or above every key.
std::vector<u8> TableFiltreBorne(const CItem* pclItem, const void* p, u32 n, bool bLargeur) {
  if (p == nullptr) return {};
  if (pclItem == nullptr) return std::vector<u8>(static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
  if (pclItem->bComposedKey()) {
    // The components side by side (texts in their stored form), each
    // converted into its own slot of the key: taken as one text, the value
    // would end at its first component's padding.
    u8* pby = nullptr;
    u32 nLongueur = n;
    CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, p, &nLongueur, pclItem->m_wCle, 0, 0,
                                             CTableGeneric::kFORME_UTF16);
    const std::unique_ptr<u8[]> clLibere(pby);
    return std::vector<u8>(pby, pby + nLongueur);
  }
  const u32 nCle = pclItem->m_nTailleCle != 0
                       ? pclItem->m_nTailleCle
                       : static_cast<u32>(CQBConvertKey::nCalculateKeySize(pclItem->m_nType, pclItem->m_nTaille));
  std::vector<u8> tab(std::max(nCle, n), 0);
  const u32 nConversion = bLargeur ? CQBConvertKey::kCONVERSION_WCHAR : 0;
  const int nProduit = CQBConvertKey::__nConvertKey(tab.data(), static_cast<int>(tab.size()), p, static_cast<int>(n),
                                                    pclItem->m_nType, pclItem->m_wCle, 0, 0, 0, nConversion);
  tab.resize(static_cast<std::size_t>(std::max(nProduit, 0)));
  // A descending key's index holds its bytes inverted (a linguistic
  // Unicode key excepted, whose collation orders it), as a record's key
  // and a composed key's bounds are built: the bound must be too, or a
  // browse between 30 and 10 compares 30's plain bytes with 10's, an empty
  // range, and every stored key lies outside it.
  const bool bLinguistique = pclItem->bIsUnicode() &&
                             (pclItem->m_wCle & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) == 0;
  if ((pclItem->m_wCle & CItem::kCLE_DESCENDANT) != 0 && !bLinguistique)
    for (u8& by : tab) by = static_cast<u8>(~by);
  return tab;
}

}  // namespace

std::wstring CTable::xpzHFiltre(CDataAccess*, const wchar_t*, int) { xThrowError(26, 40, kQB_ERREUR_GPF); }

std::wstring CTable::xpzHFiltre(CDataAccess*, CItemData*, const void*, u32, bool, const void*, u32, bool,
                                const wchar_t*, int, bool) {
  xThrowError(26, 41, kQB_ERREUR_GPF);
}

std::wstring CTable::xpzSetMinMaxFilter(CDataAccess*, CItemData* pclCle, const void* pMin, u32 nMin,
                                        bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                        bool bConvertir, int eFormat) {
  if (pclCle == nullptr) xThrowError(26, 42, kQB_ERREUR_GPF);
  if (pclCle->pclGetLastItem() == nullptr) pclCle->xInitLastItem(true);
  CLastItem* pclEtat = pclCle->pclGetLastItem();
  if (pclEtat == nullptr) xThrowError(26, 43, kQB_ERREUR_GPF);
  const CItem* pclItem = pclCle->pclGetItem();
  const bool bLargeur = bConvertir && (static_cast<u32>(eFormat) & CTableGeneric::kFORME_WCHAR) != 0;
  pclEtat->InitParsing(TableFiltreBorne(pclItem, pMin, nMin, bLargeur), bMinInclus,
                       TableFiltreBorne(pclItem, pMax, nMax, bLargeur), bMaxInclus);
  return pclCle->pszGetName();
}

}  // namespace vj
