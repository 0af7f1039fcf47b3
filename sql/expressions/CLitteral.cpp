/*
 * Gives literals their recycled storage and their copy for another context, in which
 * vxpclCopyContext starts from an empty literal that vxCopyContext fills.
 */
#include "sql/expressions/CLitteral.h"
#include "sql/expressions/CopieContexte.h"

#include <memory>
#include <new>

#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

void* CLitteral::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CLitteral, kMAX_LITTERAUX_LIBRES>(nTaille);
}

void CLitteral::operator delete(void* p, std::size_t nTaille) noexcept {
  // The size must be the one given at allocation, as it decides whether the block returns to the
  // recycler or the heap.
  LibereRecycleOuTas<CLitteral, kMAX_LITTERAUX_LIBRES>(p, nTaille);
}

void CLitteral::vxCopyContext(CContext*, CLitteral* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*,
                              unsigned) {
  if (pclSource == nullptr) return;
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    // Recording comes before the value, so a failure here leaves the value unchanged.
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  if (pclSource != this) SetValeur(pclSource->m_clValeur);
}

CLitteral* CLitteral::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags) {
  return pclCopieContexteOuNul(this, std::make_unique<CLitteral>(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
