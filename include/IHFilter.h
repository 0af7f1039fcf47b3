// IHFilter: the language's filter on one table as the SQL library keeps it
// inside the key-range filter of the table's data access (reached through
// ISQLFilter::piGetHFilter): its condition text, the key it browses and the
// interval of that key (its bounds, an open bound being an empty value).
// Owned by the filter that holds it.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class ISQLInterval;

class IHFilter {
 public:
  // Empty when the filter has no condition.
  virtual CXYString<wchar_t> clGetConditionPlus() const = 0;  // 0
  // Empty when the filter has no key.
  virtual const wchar_t* pszGetNomCle() const = 0;  // 1
  // Null when the filter has no bounds.
  virtual ISQLInterval* piGetThisInterval() = 0;  // 2

 protected:
  ~IHFilter() = default;
};

}  // namespace vj
