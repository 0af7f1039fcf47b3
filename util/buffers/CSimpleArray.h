// __CSimpleArray: an untyped array of fixed-size items, and its typed form
// CTSimpleArray<T>.
//
// Fields {items, u32 count, u32 allocated}; after a resize the allocated
// count equals the count (owners read both and size it themselves, with
// their own margin, so it keeps the exact size). The item size is not stored: every operation takes
// it as its first argument, and a caller always passes the same size for one
// array. Items are moved as bytes and never constructed or destroyed: T is a
// plain value type. Storage comes from the throwing allocator (std::bad_alloc)
// and goes back with free. The count and allocated count are read directly
// by owners.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class __CSimpleArray {
 public:
  __CSimpleArray() = default;
  // An array of n items whose content is undefined.
  __CSimpleArray(unsigned long s, unsigned int n);
  __CSimpleArray(const __CSimpleArray&) = delete;
  __CSimpleArray& operator=(const __CSimpleArray&) = delete;
  ~__CSimpleArray();

  // Resizes to n items, keeping those that remain; with bZero the items past
  // the old count are zeroed. n = 0 frees the storage; n equal to the count
  // changes nothing.
  void __xSetNumItems(unsigned long s, unsigned int n, bool bZero);
  // Frees the storage; count 0.
  void __Delete(unsigned long s);
  // REQUIRES: i < count. Removes item i, moving the following items down; the
  // storage keeps its size, except that removing the only item frees it.
  void __Delete(unsigned long s, unsigned int i);

  void* m_pItems = nullptr;
  u32 m_nCount = 0;
  u32 m_nAlloc = 0;
};

template <class T>
class CTSimpleArray : public __CSimpleArray {
 public:
  CTSimpleArray() = default;
  explicit CTSimpleArray(unsigned int n) : __CSimpleArray(sizeof(T), n) {}
  ~CTSimpleArray() = default;

  unsigned int nGetNbElement() const { return m_nCount; }
  T* pGetData() const { return static_cast<T*>(m_pItems); }
  // REQUIRES: i < count.
  T& operator[](unsigned int i) const { return pGetData()[i]; }

  void xSetNumItems(unsigned int n, bool bZero) { __xSetNumItems(sizeof(T), n, bZero); }
  void Delete() { __Delete(sizeof(T)); }
  void Delete(unsigned int i) { __Delete(sizeof(T), i); }
};

}  // namespace vj
