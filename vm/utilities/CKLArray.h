// CKLANYArray and CKLINTArray: the growable arrays of dynamic values and of
// 32-bit integers behind the language's array-of-any (82) and
// array-of-integer (64) types.
//
// Fields: the element storage (capacity elements: empty dynamic values,
// integers left as they are), one used flag per element (1 once the element
// was reached or added), the capacity, the count (one more than the highest
// index reached or added) and the growth step. Reaching an element at or
// beyond the capacity grows the capacity to that index plus the step; new
// elements are empty (dynamic values) with their flags clear. Storage comes
// from the non-throwing allocator: a growth that cannot get memory leaves the
// array as it was, and the access answers null (the append false).
//
// One owner uses an array at a time.
#pragma once

#include <cstdlib>
#include <memory>

#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"

namespace vj {

template <class T>
class CKLTableauSimple {
 public:
  // REQUIRES: nPas >= 1.
  CKLTableauSimple(int nCapacite, int nPas);
  CKLTableauSimple(const CKLTableauSimple&) = delete;
  CKLTableauSimple& operator=(const CKLTableauSimple&) = delete;
  virtual ~CKLTableauSimple() = default;

  // Takes new storage of n empty elements with cleared flags (count 0);
  // false (and no storage) when memory runs out.
  virtual bool __AlloueTableau(int n);
  // Grows by one step / so that the capacity becomes nIndice + the step;
  // false, the storage kept, when memory runs out.
  virtual bool __AgranditTableau();
  virtual bool __AgranditTableau(int nIndice);
  // Empties and frees the storage.
  virtual void __LibereTableau();

  // The address of element nIndice, growing when needed, its flag set and
  // the count raised; null for a negative index or when growing fails.
  T* pclAccesElement(int nIndice);
  // Appends a copy; false when growing fails.
  bool bAjoute(const T& valeur);
  // Empties (count 0) and keeps the storage.
  void Vide();

  int nGetNbElement() const noexcept { return m_nNb; }
  int nGetCapacite() const noexcept { return m_nCapacite; }
  int nGetPas() const noexcept { return m_nPas; }
  bool bUtilise(int i) const noexcept { return i >= 0 && i < m_nCapacite && m_pbyUtilise[i] != 0; }
  // REQUIRES: 0 <= i < capacity.
  T& operator[](int i) noexcept { return m_pElements[i]; }

 private:
  bool __bRedimensionne(int nCapacite);

  std::unique_ptr<T[]> m_pElements;
  struct LibereFlags {
    void operator()(u8* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<u8[], LibereFlags> m_pbyUtilise;  // from the allocation wrappers
  i32 m_nCapacite = 0;
  i32 m_nNb = 0;
  i32 m_nPas;
};

class CKLANYArray : public CKLTableauSimple<CAny> {
 public:
  CKLANYArray(int nCapacite = 10, int nPas = 10) : CKLTableauSimple<CAny>(nCapacite, nPas) {}
};

class CKLINTArray : public CKLTableauSimple<i32> {
 public:
  CKLINTArray(int nCapacite = 10, int nPas = 10) : CKLTableauSimple<i32>(nCapacite, nPas) {}
};

extern template class CKLTableauSimple<CAny>;
extern template class CKLTableauSimple<i32>;

}  // namespace vj
