/*
 * Supplies the generic table with its two callbacks for item data. They must stay in step: two
 * items that can match need the same hash, or the comparison never sees them together.
 */
#include "db/tablemanager/CHashItemDataQuery.h"

namespace vj {

CHashItemDataQuery::CHashItemDataQuery(unsigned int nCount) : CHashTableBounce(nCount) {
  SetHashVal(&CHashItemDataQuery::dwHashVal);
  SetCmp(&CHashItemDataQuery::nCompare);
}

unsigned int CHashItemDataQuery::dwHashVal(void const* pKey) {
  return CItemDataQuery::nHash(*static_cast<const CItemDataQuery*>(pKey));
}

int CHashItemDataQuery::nCompare(void const* pCherche, void const* pStocke) {
  // The table wants 0 for a match, so the boolean is inverted. The searched item stays first
  // because its mode decides.
  return CItemDataQuery::bMatches(*static_cast<const CItemDataQuery*>(pCherche),
                                  *static_cast<const CItemDataQuery*>(pStocke))
             ? 0
             : 1;
}

}  // namespace vj
