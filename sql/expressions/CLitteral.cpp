#include "sql/expressions/CLitteral.h"
#include "sql/expressions/CopieContexte.h"

#include <memory>
#include <new>

#include "util/containers/CHashTableBounce.h"

namespace vj {

void CLitteral::vxCopyContext(CContext*, CLitteral* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*,
                              unsigned) {
  if (pclSource == nullptr) return;
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  if (pclSource != this) SetValeur(pclSource->m_clValeur);
}

CLitteral* CLitteral::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags) {
  return pclCopieContexteOuNul(this, std::make_unique<CLitteral>(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
