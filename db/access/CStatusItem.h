// CStatusItem: the statuses of one item of a table in one engine context,
// kept by the table's data access parameters under the item's name:
// duplicates (0, 8-bit), memo (5), significant spaces (15) and the cache
// (19, 20, 21). Setting another number does nothing and answers 0.
//
// The statuses are the values of the item's management object, which the
// item values of the context that follow the user status share (one
// reference each); a copy of the status has a management object of its own.
#pragma once

#include "db/access/CItemManagment.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CStatusTable;

class CStatusItem : public CVJUnknown {
 public:
  CStatusItem();
  // The table's statuses 0, 5 and 15, the cache at the table's too.
  explicit CStatusItem(const CStatusTable& clTable);
  CStatusItem(const CStatusItem& cl);
  CStatusItem& operator=(const CStatusItem&) = delete;
  ~CStatusItem() override;

  int nGetStatus(int nStatus) const;
  // The previous value; 0 and nothing changed for a status not kept here.
  int nSetStatus(int nStatus, int nValeur);
  bool bEquals(const CStatusItem& cl) const;
  // The management object that holds the statuses (no reference given).
  CItemManagment* pclGetItemManagment() const { return m_pclGestion; }

 private:
  CItemManagment* m_pclGestion;  // one reference
};

}  // namespace vj
