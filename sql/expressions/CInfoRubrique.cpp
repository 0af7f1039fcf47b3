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
  // The 4-byte integer 0 without flags in one write of its kind, type word
  // and storage, as the type set, the value written and the flags cleared
  // leave them (each new access of a statement starts with it).
  CAny cl;
  cl.bAffecteFixe(8, 0);
  return cl;
}

void CInfoRubrique::s_OublieCopie(const IInfoRubrique* piSource, const IInfoRubrique* piCopie,
                                  CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(piSource, &pv, nullptr) && pv == piCopie)
    pclCopies->bDeleteElement(piSource, nullptr, nullptr);
}

}  // namespace vj
