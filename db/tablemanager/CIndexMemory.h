// CIndexMemory: what the saved positions ask of a key of a memory table:
// moving a position on that key (CLastItemKeyMemory) after a record is
// inserted or deleted.
//
// Memory tables come with their own part of the engine; until then this
// carries only what the table manager's walk over its positions calls.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CLastItemKeyMemory;

class CIndexMemory {
 public:
  virtual ~CIndexMemory() = default;
  virtual void xUpdateSavedPositionAfterInsertion(CLastItemKeyMemory* pclPosition, i64 llEnr, int nOption) = 0;
  virtual void xUpdateSavedPositionAfterDeletion(CLastItemKeyMemory* pclPosition, i64 llEnr) = 0;
};

}  // namespace vj
