/*
 * Copies a HAVING evaluable for another context, recording the source and its copy in the shared
 * map before the evaluable's own content is copied.
 */
#include "sql/statements/CHaving.h"

#include <new>

#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

void CHaving::vxCopyContext(CContext* pclContexte, CHaving* pclSource, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, unsigned nFlags) {
  IExpEvaluable* piSource = pclSource;
  // An entry already in the map is kept; only a failed insertion throws, before the base copy has
  // begun.
  if (pclCopies != nullptr && !pclCopies->bGetElement(piSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(piSource, static_cast<IExpEvaluable*>(this))) {
    throw std::bad_alloc();
  }
  CExpEvaluable::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
}

CExpEvaluable* CHaving::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         unsigned nFlags) {
  return pclCopieContexteDans(this, new CHaving(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
