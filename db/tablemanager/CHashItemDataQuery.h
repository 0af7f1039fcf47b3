// CHashItemDataQuery: the items of a query result, keyed by their item data
// (CItemDataQuery, neither owned). The hash is the sum of the item name's
// characters with case and accents folded, so that every way of matching
// an item lands in one chain; the comparison of a searched item against a
// stored one follows the searched item's lookup mode:
//   0  the item names are equal (case and accents ignored) and, when the
//      searched item names a table (even an empty one), so are the
//      table names
//   1  the item names alone
//   any other mode matches nothing.
//
// Threads: none of its own; the owner serialises access.
#pragma once

#include "db/items/CItemDataQuery.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

class CHashItemDataQuery : public CHashTableBounce {
 public:
  // Room for nCount entries before it grows.
  explicit CHashItemDataQuery(unsigned int nCount = 7);

  static unsigned int dwHashVal(void const* pKey);
  // pCherche: the searched item; pStocke: the stored one. 0 when they match.
  static int nCompare(void const* pCherche, void const* pStocke);
};

}  // namespace vj
