// CITTableauBase<T, A>: presents an array A of T (a CTSimpleArray<T> or an
// array with the same fields: items, count, allocated count) through the
// interface ITTableau<T>. CITTableauFacade<T, A> completes it with a
// vRelease that does nothing: the facade lives with its owner.
//
// vGetElement(i) past the count is not an error: the array grows (capacity
// i + (i + 1)/2 + 1 when i is at or beyond the capacity) and the count becomes
// i + 1; items past the old count read as zero until the caller sets them. A
// negative index reads as a zero item and changes nothing.
#pragma once

#include <cstring>
#include <type_traits>

#include "include/ITTableau.h"
#include "util/buffers/CSimpleArray.h"

namespace vj {

template <class T, class A = CTSimpleArray<T>>
class CITTableauBase : public ITTableau<T> {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied as raw bytes");

 public:
  explicit CITTableauBase(A* pTableau) : m_pTableau(pTableau) {}

  int vnGetVersionITTableau() override { return 1; }
  int vnGetNbElement() override { return static_cast<int>(m_pTableau->m_nCount); }
  T vGetElement(int i) override {
    if (i < 0) return T{};
    A& a = *m_pTableau;
    const u32 n = static_cast<u32>(i);
    if (n >= a.m_nCount) {
      const u32 nAncien = a.m_nCount;
      if (n >= a.m_nAlloc) {
        a.__xSetNumItems(sizeof(T), n + (n + 1) / 2 + 1, false);
      }
      std::memset(static_cast<void*>(static_cast<T*>(a.m_pItems) + nAncien), 0, sizeof(T) * (n + 1 - nAncien));
      a.m_nCount = n + 1;
    }
    return static_cast<T*>(a.m_pItems)[n];
  }

  A* pGetTableau() const { return m_pTableau; }

 protected:
  ~CITTableauBase() = default;

  A* m_pTableau;
};

template <class T, class A = CTSimpleArray<T>>
class CITTableauFacade final : public CITTableauBase<T, A> {
 public:
  using CITTableauBase<T, A>::CITTableauBase;
  ~CITTableauFacade() = default;
  void vRelease() override {}
};

}  // namespace vj
