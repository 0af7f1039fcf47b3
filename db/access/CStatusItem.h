// CStatusItem: the statuses of one item of a table in one engine context,
// kept by the table's data access parameters under the item's name:
// duplicates (0, 8-bit), memo (5), significant spaces (15) and the cache
// (19, 20, 21). Setting another number does nothing and answers 0.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CStatusTable;

class CStatusItem : public CVJUnknown {
 public:
  CStatusItem() = default;
  // The table's statuses 0, 5 and 15, the cache at the table's too.
  explicit CStatusItem(const CStatusTable& clTable);

  int nGetStatus(int nStatus) const;
  // The previous value; 0 and nothing changed for a status not kept here.
  int nSetStatus(int nStatus, int nValeur);
  bool bEquals(const CStatusItem& cl) const;

 private:
  u8 m_byDoublons = 1;
  i32 m_nMemo = 1002;
  i32 m_nEspaces = 0;
  i32 m_anCache[3] = {1, 50, 1000};
};

}  // namespace vj
