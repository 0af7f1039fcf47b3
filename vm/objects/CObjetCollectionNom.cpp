#include "vm/objects/CObjetCollectionNom.h"

namespace vj {

i32 CObjetCollectionNom::nRelease() noexcept {
  const i32 n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

}  // namespace vj
