/*
 * Turns a failed copy of an access into std::bad_alloc, so that a caller gets null back only for a
 * null source.
 */
#include "sql/expressions/CopieContexte.h"

#include <new>

#include "include/IDataAccess.h"

namespace vj {

IDataAccess* piCopieAccesContexte(IDataAccess* pi, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) {
  if (pi == nullptr) return nullptr;
  IDataAccess* piCopie = nullptr;
  // A lookup that succeeds but yields null counts as a miss.
  if (!pi->bGetInterfaceHashReference(&piCopie, pclCopies, nFlags) || piCopie == nullptr)
    piCopie = pi->vxpiCopyContext(pclCopies, piInfo, nFlags);
  if (piCopie == nullptr) throw std::bad_alloc();
  return piCopie;
}

}  // namespace vj
