// The copy of an object of the SQL trees for another context: the new
// object of the source's kind copies the source through that kind's
// vxCopyContext; when that throws, the family's s_OublieCopie drops from the
// map of copies what dies with it, and the new object is freed.
#pragma once

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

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

}  // namespace vj
