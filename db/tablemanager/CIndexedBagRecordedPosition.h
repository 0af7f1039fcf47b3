// CIndexedBagRecordedPosition: the saved positions of a context, addressed
// by handle (the slot index plus 1). The bag holds one reference on each
// position it contains; its destructor frees the slots, not the positions
// (the table manager gives them back first).
#pragma once

#include "db/items/CRecordedPosition.h"
#include "util/containers/CTIndexedBag.h"

namespace vj {

class CIndexedBagRecordedPosition : public CTIndexedBag<CRecordedPosition*> {
 public:
  static constexpr int kPAS = 20;
  CIndexedBagRecordedPosition() : CTIndexedBag<CRecordedPosition*>(kPAS) {}
  // The position of a used slot, null otherwise.
  CRecordedPosition* pclGetSlot(int i) const {
    CRecordedPosition** pp = pGet(i);
    return pp != nullptr ? *pp : nullptr;
  }
};

}  // namespace vj
