#include "db/tablemanager/CHashItemDataQuery.h"

#include "util/strings/StringCompare.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// Case and accents ignored (comparison mode 3).
constexpr unsigned int kCOMPARAISON_ITEM_QUERY = 3;

int nCompareNomsItemQuery(const wchar_t* psz1, const wchar_t* psz2) {
  return STR_nCompareW(psz1, psz2, kCOMPARAISON_ITEM_QUERY);
}

}  // namespace

CHashItemDataQuery::CHashItemDataQuery() : CHashTableBounce(7) {
  SetHashVal(&CHashItemDataQuery::dwHashVal);
  SetCmp(&CHashItemDataQuery::nCompare);
}

unsigned int CHashItemDataQuery::dwHashVal(void const* pKey) {
  unsigned int n = 0;
  for (const wchar_t* p = static_cast<const CItemDataQuery*>(pKey)->pszGetItemName(); *p != 0; ++p) {
    wchar_t c = 0;
    STR_nMapCharIgnoreCaseAccent(&c, *p);
    n += static_cast<unsigned int>(c);
  }
  return n;
}

int CHashItemDataQuery::nCompare(void const* pCherche, void const* pStocke) {
  const auto* pclCherche = static_cast<const CItemDataQuery*>(pCherche);
  const auto* pclStocke = static_cast<const CItemDataQuery*>(pStocke);
  switch (pclCherche->wGetModeRecherche()) {
    case CItemDataQuery::kMODE_ITEM_ET_TABLE: {
      const int n = nCompareNomsItemQuery(pclCherche->pszGetItemName(), pclStocke->pszGetItemName());
      if (n != 0 || pclCherche->pszGetTableName() == nullptr) return n;
      // A stored item from no table differs from any named table.
      if (pclStocke->pszGetTableName() == nullptr) return 1;
      return nCompareNomsItemQuery(pclCherche->pszGetTableName(), pclStocke->pszGetTableName());
    }
    case CItemDataQuery::kMODE_ITEM_SEUL:
      return nCompareNomsItemQuery(pclCherche->pszGetItemName(), pclStocke->pszGetItemName());
    default:
      return 1;
  }
}

}  // namespace vj
