// The copy of an object of the SQL trees for another context: the new
// object of the source's kind copies the source through that kind's
// vxCopyContext; when that throws, the family's s_OublieCopie drops from the
// map of copies what dies with it, and the new object is freed.
#pragma once

#include <memory>

#include "util/containers/CHashTableBounce.h"

namespace vj {

class CContext;
class ICopyContextInfo;
class IDataAccess;

// The copy of an access for another context: the one the map of copies
// already holds, else its own new copy (no reference taken); null for null.
IDataAccess* piCopieAccesContexte(IDataAccess* pi, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags);

// pclNouveau as the copy of pclSource, or null when the copy failed.
template <class T>
T* pclCopieContexteDans(T* pclSource, T* pclNouveau, CContext* pclContexte, CHashTableBounce* pclCopies,
                        ICopyContextInfo* piInfo, unsigned nFlags) {
  try {
    pclNouveau->vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  } catch (...) {
    T::s_OublieCopie(pclSource, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

// When the new object's vxCopyContext throws, the map of copies forgets the
// source's entry if it names the new object, and the new object is freed.
template <class T, class TNouveau>
void OublieCopieManquee(T* pclSource, const TNouveau* pclNouveau, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclNouveau)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

// The copy for the families whose copy passes its error on.
template <class T, class TNouveau>
TNouveau* pclCopieContexteOuLance(T* pclSource, std::unique_ptr<TNouveau> pclNouveau, CContext* pclContexte,
                                  CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  try {
    pclNouveau->vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  } catch (...) {
    OublieCopieManquee(pclSource, pclNouveau.get(), pclCopies);
    throw;
  }
  return pclNouveau.release();
}

// The copy for the families whose failed copy is null.
template <class T, class TNouveau>
TNouveau* pclCopieContexteOuNul(T* pclSource, std::unique_ptr<TNouveau> pclNouveau, CContext* pclContexte,
                                CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  try {
    pclNouveau->vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  } catch (...) {
    OublieCopieManquee(pclSource, pclNouveau.get(), pclCopies);
    return nullptr;
  }
  return pclNouveau.release();
}

}  // namespace vj
