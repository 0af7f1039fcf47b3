// Whether an item value differs between two records.
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"

namespace vj {

// Compares an item's value in two records: a non-volatile one is left to the item itself, while a
// volatile one is fetched from both records, with two nulls counting as unchanged.
bool CItemData::bHasChanged(const CRecord* pclA, const CRecord* pclB, int nIndice) {
  if (m_pclItem == nullptr) return false;
  if (!bVolatile()) return m_pclItem->bHasChanged(pclA, pclB, nIndice);
  CAny clA;
  CAny clB;
  vxGetValue(&clA, pclA, nIndice, 0);
  vxGetValue(&clB, pclB, nIndice, 0);
  if (clA.bEstNull() || clB.bEstNull()) return clA.bEstNull() != clB.bEstNull();
  signed char bDifferent = 1;
  // A result of 100 or more counts as changed.
  if (nDifferent(clA, clB, &bDifferent, 0) >= 100) return true;
  return bDifferent != 0;
}

}  // namespace vj
