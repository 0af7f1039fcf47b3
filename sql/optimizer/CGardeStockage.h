// CGardeStockage<T>: a thread's kept storage of one array of T, for the
// planner's arrays that every statement makes and ends (the planner's
// tables, a table's own restrictions, a selection's conditions).
//
// Reprend empties an array that ends and keeps its storage when none is
// kept and its capacity is at most kCAPACITE_MAX; Prete gives the kept
// storage, its slots empty, to a new array without storage. An array
// holding the storage lent is to every reader what a new array grown to
// that capacity is: its count 0, every slot empty. One storage at most is
// kept (a CBlocGarde), freed with the thread's object; after that object
// ended nothing is kept. Declared thread_local by its users: a thread's arrays only.
//
// REQUIRES: T is an item of raw storage (CXArrayRawStorage).
#pragma once

#include "util/containers/CBlocGarde.h"
#include "util/containers/CXArray.h"

namespace vj {

template <class T>
class CGardeStockage {
 public:
  // A statement of up to 64 tables, a table or a selection of up to 64
  // restrictions: past that the storage goes back to the heap.
  static constexpr i64 kCAPACITE_MAX = 64;

  CGardeStockage() = default;
  CGardeStockage(const CGardeStockage&) = delete;
  CGardeStockage& operator=(const CGardeStockage&) = delete;

  // Gives the kept storage to tab when tab has none.
  template <class A>
  void Prete(A& tab) noexcept {
    if (m_clBloc.pGetGarde() == nullptr || tab.nGetCapacity() != 0 || tab.pGetData() != nullptr) return;
    i64 nCapacite = 0;
    T* p = static_cast<T*>(m_clBloc.pPrend(&nCapacite));
    tab.PrendStockage(p, nCapacite);
  }

  // Empties tab (RemoveAll), keeping its storage when it may.
  template <class A>
  void Reprend(A& tab) noexcept {
    if (tab.pGetData() == nullptr || !m_clBloc.bPeutGarder(tab.nGetCapacity(), kCAPACITE_MAX)) {
      tab.RemoveAll();
      return;
    }
    i64 nCapacite = 0;
    T* p = tab.pCedeStockage(&nCapacite);
    m_clBloc.bGarde(p, nCapacite, kCAPACITE_MAX);
  }

  // The storage kept (null when none), for the tests.
  const T* pGetGarde() const { return static_cast<const T*>(m_clBloc.pGetGarde()); }

 private:
  CBlocGarde m_clBloc;
};

}  // namespace vj
