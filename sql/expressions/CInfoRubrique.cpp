#include "sql/expressions/CInfoRubrique.h"

#include <new>

#include "util/containers/CHashTableBounce.h"

namespace vj {

void CInfoRubrique::vxCopyContext(CContext*, CInfoRubrique* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo*, unsigned) {
  auto* piSource = static_cast<IInfoRubrique*>(pclSource);
  if (pclCopies == nullptr || pclCopies->bGetElement(piSource, nullptr, nullptr)) return;
  if (!pclCopies->bAddElement(piSource, static_cast<IInfoRubrique*>(this))) throw std::bad_alloc();
}

CAny CInfoRubrique::s_clEntierZero() {
  CAny cl;
  cl.__SetType(8);
  const i32 n = 0;
  cl.pclGetKind()->SetValue(&n, sizeof(n));
  cl.SetFlags(0);
  return cl;
}

void CInfoRubrique::s_OublieCopie(const IInfoRubrique* piSource, const IInfoRubrique* piCopie,
                                  CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(piSource, &pv, nullptr) && pv == piCopie)
    pclCopies->bDeleteElement(piSource, nullptr, nullptr);
}

}  // namespace vj
