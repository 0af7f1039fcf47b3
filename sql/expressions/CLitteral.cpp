#include "sql/expressions/CLitteral.h"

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
  auto pcl = std::make_unique<CLitteral>();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    void* pv = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(this, &pv, nullptr) && pv == pcl.get())
      pclCopies->bDeleteElement(this, nullptr, nullptr);
    return nullptr;
  }
  return pcl.release();
}

}  // namespace vj
