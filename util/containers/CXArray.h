// The CXArraySingle family: arrays of objects with 64-bit counts.
//
// _CXArrayOwnner_<T> owns the storage {i64 count, items, i64 capacity, u16
// growth step} and destroys it. CXArraySingle<T, Transfer> grows it and
// moves items in with the transfer function; CXArray<T, Transfer, Copy> adds
// the operations that copy items; CXArrayFixed<A> holds n items of type A
// (often arrays themselves) created once by Init.
//
// Storage kind, a property of the item type (CXArrayRawStorage<T>):
// - raw: items may be moved as bytes and their all-zero form is the empty
//   item (integers, pointers, plain records; a reference-holding smart
//   pointer may opt in by specialising the trait). One block grown with the
//   throwing reallocation, new slots zero-filled; emptying destroys every
//   slot (a zero slot destroys as nothing).
// - object: an array of constructed items; growing builds a new array of
//   default-constructed items, transfers the old ones in order and destroys
//   the old array.
//
// Growth: when the capacity is below the new count n it becomes n (n + step
// with the margin flag), but never less than capacity + capacity/2 + 1, so
// that appending one item at a time stays linear. Slots between the old and
// the new count are reset to the empty item when the count rises, so a slot
// revealed again never shows an item that was removed.
//
// Allocation failures throw std::bad_alloc. Not thread-safe.
#pragma once

#include <cassert>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "util/platform/VJTypes.h"
#include "util/platform/XMalloc.h"

namespace vj {

template <class T>
struct CXArrayRawStorage : std::bool_constant<std::is_trivial_v<T>> {};

// Moves src's contents into dst; src gives them up.
template <class T>
void DefaultTransfert(T& dst, T& src) {
  dst = std::move(src);
}

template <class T>
void DefaultCopy(T& dst, const T& src) {
  dst = src;
}

template <class T>
class _CXArrayOwnner_ {
 public:
  static constexpr bool kRaw = CXArrayRawStorage<T>::value;

  _CXArrayOwnner_() = default;
  _CXArrayOwnner_(const _CXArrayOwnner_&) = delete;
  _CXArrayOwnner_& operator=(const _CXArrayOwnner_&) = delete;
  ~_CXArrayOwnner_() { __DeleteBuffer(); }

  // Destroys every item, frees the storage; count and capacity 0.
  void RemoveAll() {
    __DeleteBuffer();
    m_nCount = 0;
    m_nCapacity = 0;
  }

  i64 nGetCount() const { return m_nCount; }
  i64 nGetCapacity() const { return m_nCapacity; }
  u16 nGetStep() const { return m_nStep; }
  T* pGetData() const { return m_pItems; }
  // REQUIRES: 0 <= i < capacity.
  T& operator[](i64 i) const { return m_pItems[i]; }

 protected:
  // Destroys the items and frees the storage (fields left as they were).
  void __DeleteBuffer() {
    __Libere(m_pItems, m_nCapacity);
    m_pItems = nullptr;
  }

  static unsigned long __nOctets(i64 n) {
    unsigned long bytes = 0;
    if (n < 0 || __builtin_mul_overflow(static_cast<unsigned long>(n), sizeof(T), &bytes)) throw std::bad_alloc();
    return bytes;
  }

  // n empty items of the type's storage kind.
  static T* __pNouveau(i64 n) {
    if (n <= 0) return nullptr;
    if constexpr (kRaw) {
      const unsigned long bytes = __nOctets(n);
      T* p = static_cast<T*>(XXMALLOC_pNew_(bytes));
      std::memset(static_cast<void*>(p), 0, bytes);
      return p;
    } else {
      __nOctets(n);
      return new T[static_cast<size_t>(n)]();
    }
  }

  static void __Libere(T* p, i64 nCapacity) {
    if (p == nullptr) return;
    if constexpr (kRaw) {
      if constexpr (!std::is_trivially_destructible_v<T>) {
        for (i64 i = 0; i < nCapacity; ++i) p[i].~T();
      }
      XMALLOC_Del_(p);
    } else {
      (void)nCapacity;
      delete[] p;
    }
  }

  // Puts slot i back to the empty item.
  void __Vide(i64 i) {
    if constexpr (kRaw) {
      if constexpr (!std::is_trivially_destructible_v<T>) m_pItems[i].~T();
      std::memset(static_cast<void*>(m_pItems + i), 0, sizeof(T));
    } else {
      m_pItems[i] = T();
    }
  }

  i64 m_nCount = 0;
  T* m_pItems = nullptr;
  i64 m_nCapacity = 0;
  u16 m_nStep = 1;
};

template <class T, void (*Transfer)(T&, T&) = DefaultTransfert<T>>
class CXArraySingle : public _CXArrayOwnner_<T> {
  using Base = _CXArrayOwnner_<T>;

 public:
  explicit CXArraySingle(u16 nStep = 1) { this->m_nStep = nStep; }

  // Sets the count to n. Growth as in the header; n = 0 destroys every item
  // and frees the storage. Items past the count stay in the storage until
  // they are overwritten or the array is emptied.
  void __AdapteTaille(i64 n, bool bMargin) {
    if (n <= 0) {
      this->RemoveAll();
      return;
    }
    const i64 nAnciens = n < this->m_nCapacity ? n : this->m_nCapacity;
    for (i64 i = this->m_nCount; i < nAnciens; ++i) this->__Vide(i);
    if (this->m_nCapacity < n) {
      i64 nCapacite = n + (bMargin ? this->m_nStep : 0);
      const i64 nMin = this->m_nCapacity + this->m_nCapacity / 2 + 1;
      if (nCapacite < nMin) nCapacite = nMin;
      __xAgrandit(nCapacite);
    }
    this->m_nCount = n;
  }

  // The address of item i; past the end the array grows to i + 1 items with
  // the margin, the new items empty. REQUIRES: i >= 0.
  T* GetAt(i64 i) {
    assert(i >= 0);
    if (i >= this->m_nCount) __AdapteTaille(i + 1, true);
    return this->m_pItems + i;
  }

  // Appends one item into which item's contents are transferred; its index.
  i64 AddTransfert(T& item) {
    __AdapteTaille(this->m_nCount + 1, false);
    Transfer(this->m_pItems[this->m_nCount - 1], item);
    return this->m_nCount - 1;
  }

  // Removes n items from i (clamped to the count).
  void RemoveAt(i64 i, i64 n) {
    if (i < 0 || i >= this->m_nCount || n <= 0) return;
    if (n > this->m_nCount - i) n = this->m_nCount - i;
    for (i64 k = i; k + n < this->m_nCount; ++k) this->m_pItems[k] = std::move(this->m_pItems[k + n]);
    __AdapteTaille(this->m_nCount - n, true);
  }

  // Destroys its own items, takes other's storage, count, capacity and step;
  // other is left empty.
  void TransfertFrom(CXArraySingle& other) {
    if (&other == this) return;
    this->RemoveAll();
    std::swap(this->m_pItems, other.m_pItems);
    std::swap(this->m_nCount, other.m_nCount);
    std::swap(this->m_nCapacity, other.m_nCapacity);
    this->m_nStep = other.m_nStep;
  }

  // Empties the array and hands its storage to the caller with its
  // capacity (null and 0 when it has none); the array is left without
  // storage, as RemoveAll leaves it. The caller frees the storage with
  // XMALLOC_Del_ or gives it to another array of T by PrendStockage.
  // Raw items only.
  T* pCedeStockage(i64* pnCapacite) noexcept {
    static_assert(Base::kRaw, "a storage handed over is a raw one");
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (i64 i = 0; i < this->m_nCapacity; ++i) this->m_pItems[i].~T();
    }
    T* p = this->m_pItems;
    *pnCapacite = p != nullptr ? this->m_nCapacity : 0;
    this->m_pItems = nullptr;
    this->m_nCount = 0;
    this->m_nCapacity = 0;
    return p;
  }

  // Takes p, a storage of nCapacite items that pCedeStockage gave up, as
  // its own, every slot empty: the array then holds what a growth to that
  // capacity would have made for it. REQUIRES: the array has no storage.
  void PrendStockage(T* p, i64 nCapacite) noexcept {
    static_assert(Base::kRaw, "a storage handed over is a raw one");
    assert(this->m_pItems == nullptr);
    std::memset(static_cast<void*>(p), 0, static_cast<std::size_t>(nCapacite) * sizeof(T));
    this->m_pItems = p;
    this->m_nCount = 0;
    this->m_nCapacity = nCapacite;
  }

 private:
  void __xAgrandit(i64 nCapacite) {
    if constexpr (Base::kRaw) {
      const unsigned long nAvant = Base::__nOctets(this->m_nCapacity);
      const unsigned long nApres = Base::__nOctets(nCapacite);
      unsigned char* p = static_cast<unsigned char*>(XXMALLOC_pResize_(this->m_pItems, nApres));
      std::memset(p + nAvant, 0, nApres - nAvant);
      this->m_pItems = reinterpret_cast<T*>(p);
    } else {
      T* p = Base::__pNouveau(nCapacite);
      for (i64 i = 0; i < this->m_nCapacity; ++i) Transfer(p[i], this->m_pItems[i]);
      Base::__Libere(this->m_pItems, this->m_nCapacity);
      this->m_pItems = p;
    }
    this->m_nCapacity = nCapacite;
  }
};

template <class T, void (*Transfer)(T&, T&) = DefaultTransfert<T>, void (*Copy)(T&, const T&) = DefaultCopy<T>>
class CXArray : public CXArraySingle<T, Transfer> {
 public:
  using CXArraySingle<T, Transfer>::CXArraySingle;

  // Becomes a copy of other's items (copy function).
  void CopyFrom(const CXArray& other) {
    if (&other == this) return;
    if (other.m_nCount < this->m_nCount) this->RemoveAll();
    this->__AdapteTaille(other.m_nCount, false);
    for (i64 i = 0; i < other.m_nCount; ++i) Copy(this->m_pItems[i], other.m_pItems[i]);
  }

  // Inserts n copies of item at i (0 <= i <= count); item may be an item of
  // this array.
  void InsertAt(i64 i, const T& item, i64 n) {
    if (n <= 0 || i < 0 || i > this->m_nCount) return;
    T copie;
    Copy(copie, item);
    const i64 nAncien = this->m_nCount;
    this->__AdapteTaille(nAncien + n, true);
    for (i64 k = nAncien - 1; k >= i; --k) this->m_pItems[k + n] = std::move(this->m_pItems[k]);
    for (i64 k = i; k < i + n; ++k) Copy(this->m_pItems[k], copie);
  }
};

template <class A>
class CXArrayFixed : public _CXArrayOwnner_<A> {
 public:
  // Destroys what it held, then creates n empty items; count = capacity = n.
  void Init(i64 n) {
    this->RemoveAll();
    if (n <= 0) return;
    this->m_pItems = _CXArrayOwnner_<A>::__pNouveau(n);
    this->m_nCount = n;
    this->m_nCapacity = n;
  }
};

}  // namespace vj
