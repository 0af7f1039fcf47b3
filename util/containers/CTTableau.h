// CTTableau<T>: the typed form of CTableauDeBuffer, and the pointer arrays.
//
// T is a plain value type (numbers, enumerations, pointers, plain records):
// items are copied with memcpy and never constructed or destroyed.
//
// CTTableauPtr<T> holds T* items; its destructor frees the storage only.
// CTTableauPtr_ReleaseMeth<T, R> also gives every non-null item, in index
// order, to the releaser policy R (R::Release(T*)) before freeing.
// CTTableauPtr_dwRelease<T> releases each item with its dwRelease().
#pragma once

#include <cstring>
#include <type_traits>

#include "util/containers/CTableauDeBuffer.h"

namespace vj {

template <class T>
class CTTableau : public CTableauDeBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied as raw bytes");

 public:
  CTTableau(int step, int threshold) : CTableauDeBuffer(static_cast<int>(sizeof(T)), step, threshold) {}

  using CTableauDeBuffer::xInitialise;
  // = xInitialise(&item, n); fills the slot after the base's operations.
  virtual void xInitialise(const T& item, int n) { CTableauDeBuffer::xInitialise(&item, n); }

  T* pGetData() const { return static_cast<T*>(m_pBuffer); }
  // REQUIRES: 0 <= i < capacity.
  T& operator[](int i) const { return pGetData()[i]; }
  T& GetAt(int i) const { return pGetData()[i]; }

  // Inline while there is room (nothing moves, so item may be one of ours).
  void xAjoute(const T& item) {
    if (m_nNbElement < m_nNbAlloue) {
      std::memcpy(static_cast<void*>(pGetData() + m_nNbElement), &item, sizeof(T));
      ++m_nNbElement;
      return;
    }
    CTableauDeBuffer::xAjoute(&item);
  }
  void xInsere(const T& item, int i) { CTableauDeBuffer::xInsere(&item, i); }
  void xEtend(int i, const T& item, const T& filler) { CTableauDeBuffer::xEtend(i, &item, &filler); }
  void SetAt(const T& item, int i) { CTableauDeBuffer::SetAt(&item, i); }
};

template <class T>
class CTTableauPtr : public CTTableau<T*> {
 public:
  using CTTableau<T*>::CTTableau;
  ~CTTableauPtr() override = default;
};

template <class T, class R>
class CTTableauPtr_ReleaseMeth : public CTTableauPtr<T> {
 public:
  using CTTableauPtr<T>::CTTableauPtr;
  ~CTTableauPtr_ReleaseMeth() override {
    for (int i = 0; i < this->m_nNbElement; ++i) {
      T* p = this->pGetData()[i];
      if (p != nullptr) R::Release(p);
    }
    this->m_nNbElement = 0;
  }
};

template <class T>
struct CTReleaser_dwRelease {
  static void Release(T* p) { p->dwRelease(); }
};

template <class T>
using CTTableauPtr_dwRelease = CTTableauPtr_ReleaseMeth<T, CTReleaser_dwRelease<T>>;

}  // namespace vj
