// CXYStringArray<T>: a growable array of shared strings, each slot holding a
// share of a block (adding a string copies no characters).
//
// Slots beyond the count hold empty strings. A new array has 10 empty slots
// and grows by a step of 10. Its storage comes from the throwing allocator:
// a failed allocation throws std::bad_alloc and leaves the array as it was.
// Derived collections override the storage operations (the virtual slot
// order is fixed: destructors, __AlloueTableau, __AgranditTableau(),
// __AgranditTableau(int), __LibereTableau).
//
// Not thread-safe: one array is used by one thread at a time; the strings it
// holds may share blocks with strings of any thread.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

template <typename T>
class CXYStringArray {
 public:
  static constexpr int kPasDefaut = 10;

  CXYStringArray();   // 10 empty slots; throws std::bad_alloc
  CXYStringArray(const CXYStringArray&) = delete;
  CXYStringArray& operator=(const CXYStringArray&) = delete;
  virtual ~CXYStringArray();

  // Storage for n empty strings: capacity n, count 0 (the strings held so
  // far are released first).
  virtual void __AlloueTableau(int n);
  // The capacity grows by the step; new slots are empty.
  virtual void __AgranditTableau();
  // The capacity becomes n + step (never below the count); new slots empty.
  virtual void __AgranditTableau(int n);
  // Releases the strings in use, sets the count to 0 and frees the storage.
  virtual void __LibereTableau();

  // Stores a share of `s` in the next slot, growing by the step when full.
  void xAjoute(const CXYString<T>& s);
  // The string of index i (0 or more): the storage grows to i + step when i
  // is beyond it, and the count rises to i + 1 when needed (the slots
  // between hold empty strings). Throws std::bad_alloc.
  CXYString<T>& xAccesElement(int i);
  // Releases the nNb strings from nPos (clipped to the count; nothing for a
  // position outside it), moves the following ones down and leaves the freed
  // slots at the end empty.
  void Supprime(int nPos, int nNb);

  int nGetNbElements() const noexcept { return m_nNb; }
  int nGetCapacite() const noexcept { return m_nCapacite; }
  int nGetPas() const noexcept { return m_nPas; }
  // REQUIRES: 0 <= i < capacity.
  const CXYString<T>& operator[](int i) const noexcept { return m_pTableau[i]; }
  CXYString<T>& operator[](int i) noexcept { return m_pTableau[i]; }

 protected:
  void __Redimensionne(int capacity);   // keeps the strings in use

  CXYString<T>* m_pTableau = nullptr;
  i32 m_nCapacite = 0;   // slots
  i32 m_nNb = 0;         // strings in use
  i32 m_nPas = kPasDefaut;
};

extern template class CXYStringArray<wchar_t>;

}  // namespace vj
