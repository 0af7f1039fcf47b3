#include "vm/classes/CObjetClasse.h"

#include <atomic>

#include "vm/types/CompteMT.h"

namespace vj {

int CObjetClasse::vAddRef() { return nAjouteCompteMT(m_nRef); }

int CObjetClasse::vRelease() {
  const i32 n = nRetireCompteMT(m_nRef);
  if (n == 0) delete this;
  return n;
}

i32 CObjetClasse::nGetCompteur() const noexcept {
  return std::atomic_ref<i32>(const_cast<i32&>(m_nRef)).load(std::memory_order_relaxed);
}

}  // namespace vj
