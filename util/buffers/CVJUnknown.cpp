#include "util/buffers/CVJUnknown.h"

namespace vj {

CVJUnknown::~CVJUnknown() = default;

u32 CVJUnknown::dwRelease() {
  // acq_rel: the last holder must see every write the others made before
  // they let go, and nobody may touch the object after its count hit 0.
  const u32 nReste = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (nReste == 0) delete this;
  return nReste;
}

}  // namespace vj
