// A filter of the language on a key with bounds given as its own values: a
// copy of each bound is cast for the key item, its bytes go to the table,
// which turns them into the key's form when asked, so that a text or a
// number filters the key as the index holds it.
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscCast.h"
#include "db/items/QBMiscValeurs.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The bound cast for the key item and its bytes (false for an open bound);
// a number past an integer item's range or with a fraction takes its
// nearest value, in the filter or not as its side says (*pbInclus).
bool TAFValeurs_bOctets(const CItem* pclItem, const CAny* pcl, bool bMin, bool* pbInclus, std::vector<u8>* pTab) {
  if (pcl == nullptr) return false;
  CAny cl(*pcl);
  pclItem->BorneEntiere(&cl, bMin, pbInclus);
  QBMISC_CastForFilter(pclItem, &cl, 0);
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(&cl, &p, &n);
  const u8* pby = static_cast<const u8*>(p);
  pTab->assign(pby, pby + (pby != nullptr ? n : 0));
  return true;
}

}  // namespace

std::wstring CTableAccess::xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                                      bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions,
                                      bool bConvertir) {
  CItemData* pclCle = xpclGetItemData(pszCle);
  CDataAccess::CSection cs(this);
  const CItem* pclItem = pclCle->pclGetItem();
  std::vector<u8> tabMin;
  std::vector<u8> tabMax;
  const bool bMin = TAFValeurs_bOctets(pclItem, pclMin, true, &bMinInclus, &tabMin);
  const bool bMax = TAFValeurs_bOctets(pclItem, pclMax, false, &bMaxInclus, &tabMax);
  const auto nTaille = [](const std::vector<u8>& tab) { return static_cast<u32>(tab.size()); };
  const wchar_t* pszCondition = sCondition.pszGet();
  std::wstring sCle;
  if (pszCondition != nullptr && pszCondition[0] != 0) {
    (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
    sCle = m_pclTable->xpzHFiltre(this, pclCle, bMin ? tabMin.data() : nullptr, nTaille(tabMin), bMinInclus,
                                  bMax ? tabMax.data() : nullptr, nTaille(tabMax), bMaxInclus, pszCondition, nOptions,
                                  bConvertir);
  } else {
    ReleaseFilter(false);
    sCle = _xpzSetMinMaxFilter(pszCle, bMin ? tabMin.data() : nullptr, nTaille(tabMin), bMinInclus,
                               bMax ? tabMax.data() : nullptr, nTaille(tabMax), bMaxInclus, bConvertir, 16);
  }
  __NewFilterActive(pclCle, bMin ? &tabMin : nullptr, bMinInclus, bMax ? &tabMax : nullptr, bMaxInclus, pszCondition,
                    (nOptions & kFILTRE_CONDITION) != 0);
  return sCle;
}

}  // namespace vj
