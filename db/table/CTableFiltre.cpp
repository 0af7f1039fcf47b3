// The filters a table keeps for an access in the base: the bounds of a key
// live in the key's browse state.
#include <vector>

#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"

namespace vj {

std::wstring CTable::xpzHFiltre(CDataAccess*, const wchar_t*, int) { xThrowError(26, 40, kQB_ERREUR_GPF); }

std::wstring CTable::xpzHFiltre(CDataAccess*, CItemData*, const void*, u32, bool, const void*, u32, bool,
                                const wchar_t*, int, bool) {
  xThrowError(26, 41, kQB_ERREUR_GPF);
}

std::wstring CTable::xpzSetMinMaxFilter(CDataAccess*, CItemData* pclCle, const void* pMin, u32 nMin,
                                        bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool,
                                        int) {
  if (pclCle == nullptr) xThrowError(26, 42, kQB_ERREUR_GPF);
  if (pclCle->pclGetLastItem() == nullptr) pclCle->xInitLastItem(true);
  CLastItem* pclEtat = pclCle->pclGetLastItem();
  if (pclEtat == nullptr) xThrowError(26, 43, kQB_ERREUR_GPF);
  const u8* pDebut = static_cast<const u8*>(pMin);
  const u8* pFin = static_cast<const u8*>(pMax);
  std::vector<u8> tabDebut = pDebut != nullptr ? std::vector<u8>(pDebut, pDebut + nMin) : std::vector<u8>();
  std::vector<u8> tabFin = pFin != nullptr ? std::vector<u8>(pFin, pFin + nMax) : std::vector<u8>();
  pclEtat->InitParsing(std::move(tabDebut), bMinInclus, std::move(tabFin), bMaxInclus);
  return pclCle->pszGetName();
}

}  // namespace vj
