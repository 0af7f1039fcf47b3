/*
 * Ends the face when its last reference goes, and with it the reference held on the array.
 */
#include "vm/objects/CFaceTableauVariant.h"

#include "vm/arrays/CObjetTableau.h"

namespace vj {

int CFaceTableauVariant::vRelease() {
  const int n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

CFaceTableauVariant::~CFaceTableauVariant() { m_pclTableau->vRelease(); }

}  // namespace vj
