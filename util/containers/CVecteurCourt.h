// CVecteurCourt<T, N>: a vector whose first N elements live in the object
// itself; past N they move to one heap array, as a std::vector's would.
// For the lists that nearly always hold one element (an item's default
// values, one per element, and its key components, the item alone for a
// simple key): making or copying such a list then costs no allocation.
//
// The interface is the part of std::vector's that its users call: size,
// empty, capacity, [] (REQUIRES: i < size()), data, begin and end
// (pointers), front and back, push_back, emplace_back, pop_back, resize,
// assign, reserve, clear, erase of one element, copy, move and a list of
// values assigned. Growth doubles the room; clear and pop_back keep it.
// Pointers to the elements hold until the next growth, as std::vector's;
// a move hands a heap array over, the elements held in place are moved
// one by one. An element given to push_back, emplace_back or resize may be
// one of the list's own.
//
// Exceptions: push_back, emplace_back and reserve that throw leave the
// list as it was; resize, assign and a copy assigned keep what was made
// before the throw (std::vector's basic guarantee); a constructor that
// throws frees what it made.
//
// The object holds no pointer to itself. Not thread-safe.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace vj {

template <class T, std::size_t N>
class CVecteurCourt {
  static_assert(N >= 1, "room in place for one element at least");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the heap array is aligned as operator new's");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  CVecteurCourt() noexcept {}
  CVecteurCourt(std::initializer_list<T> l) { __ConstruitDepuis(l.begin(), l.end()); }
  CVecteurCourt(const CVecteurCourt& o) { __ConstruitDepuis(o.begin(), o.end()); }
  CVecteurCourt(CVecteurCourt&& o) noexcept(std::is_nothrow_move_constructible_v<T>) { __Prend(o); }
  ~CVecteurCourt() {
    clear();
    __LibereTas();
  }

  CVecteurCourt& operator=(const CVecteurCourt& o) {
    if (this != &o) {
      clear();
      __Ajoute(o.begin(), o.end());
    }
    return *this;
  }
  CVecteurCourt& operator=(CVecteurCourt&& o) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (this != &o) {
      clear();
      __LibereTas();
      __Prend(o);
    }
    return *this;
  }
  CVecteurCourt& operator=(std::initializer_list<T> l) {
    clear();
    __Ajoute(l.begin(), l.end());
    return *this;
  }

  size_type size() const noexcept { return m_n; }
  bool empty() const noexcept { return m_n == 0; }
  size_type capacity() const noexcept { return m_nCapacite; }
  T* data() noexcept { return m_nCapacite > N ? m_pTas : __pEnPlace(); }
  const T* data() const noexcept { return m_nCapacite > N ? m_pTas : __pEnPlace(); }
  T& operator[](size_type i) noexcept { return data()[i]; }
  const T& operator[](size_type i) const noexcept { return data()[i]; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + m_n; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + m_n; }
  T& front() noexcept { return data()[0]; }
  const T& front() const noexcept { return data()[0]; }
  T& back() noexcept { return data()[m_n - 1]; }
  const T& back() const noexcept { return data()[m_n - 1]; }

  // The room's test in line at every caller (a copy's, an add's), its
  // growth out of line.
  void reserve(size_type n) {
    if (n > m_nCapacite) __xGrandit(n);
  }

  template <class... A>
  T& emplace_back(A&&... args) {
    if (m_n < m_nCapacite) {
      T* p = ::new (static_cast<void*>(data() + m_n)) T(std::forward<A>(args)...);
      ++m_n;
      return *p;
    }
    // Full: the new element is made first, in the new array, for the
    // arguments may name one of the elements to be moved.
    const size_type nCapacite = m_nCapacite * 2;
    T* pNouveau = __pAlloue(nCapacite);
    try {
      ::new (static_cast<void*>(pNouveau + m_n)) T(std::forward<A>(args)...);
    } catch (...) {
      ::operator delete(pNouveau);
      throw;
    }
    try {
      __Deplace(pNouveau);
    } catch (...) {
      pNouveau[m_n].~T();
      ::operator delete(pNouveau);
      throw;
    }
    __Adopte(pNouveau, nCapacite);
    return pNouveau[m_n++];
  }
  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }
  void pop_back() noexcept { data()[--m_n].~T(); }

  void resize(size_type n) {
    if (n <= m_n) {
      __DetruitDepuis(n);
      return;
    }
    reserve(n);
    for (T* p = data(); m_n < n; ++m_n) ::new (static_cast<void*>(p + m_n)) T();
  }
  void resize(size_type n, const T& v) {
    if (n <= m_n) {
      __DetruitDepuis(n);
      return;
    }
    if (n > m_nCapacite) {
      const T clCopie(v);  // v may be an element that the growth moves
      reserve(n);
      __Remplit(n, clCopie);
    } else {
      __Remplit(n, v);
    }
  }
  void assign(size_type n, const T& v) {
    const T clCopie(v);  // v may be one of the elements cleared
    clear();
    resize(n, clCopie);
  }
  void clear() noexcept { __DetruitDepuis(0); }

  // Removes the element at pos, the later ones moved down one place; the
  // element now at its place.
  T* erase(const T* pos) {
    T* p = data();
    const size_type i = static_cast<size_type>(pos - p);
    for (size_type k = i; k + 1 < m_n; ++k) p[k] = std::move(p[k + 1]);
    pop_back();
    return p + i;
  }

 private:
  // Elements copied as bytes (numbers, pointers, plain records): filled,
  // copied and moved by the library's block functions rather than one by
  // one, the same values either way.
  static constexpr bool kBRUT = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

  T* __pEnPlace() noexcept { return std::launder(reinterpret_cast<T*>(m_abyEnPlace)); }
  const T* __pEnPlace() const noexcept { return std::launder(reinterpret_cast<const T*>(m_abyEnPlace)); }
  static T* __pAlloue(size_type n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
  void __LibereTas() noexcept {
    if (m_nCapacite > N) ::operator delete(m_pTas);
    m_pTas = nullptr;
    m_nCapacite = N;
  }
  void __DetruitDepuis(size_type n) noexcept {
    T* p = data();
    while (m_n > n) p[--m_n].~T();
  }
  void __Remplit(size_type n, const T& v) {
    if constexpr (kBRUT) {
      std::uninitialized_fill(data() + m_n, data() + n, v);
      m_n = n;
    } else {
      for (T* p = data(); m_n < n; ++m_n) ::new (static_cast<void*>(p + m_n)) T(v);
    }
  }
  // The m_n elements moved (copied when their move may throw) into the
  // array; on a throw, the ones made there are destroyed and the list is
  // as it was.
  void __Deplace(T* pNouveau) {
    T* p = data();
    if constexpr (kBRUT) {
      std::uninitialized_copy(p, p + m_n, pNouveau);
    } else {
      size_type i = 0;
      try {
        for (; i < m_n; ++i) ::new (static_cast<void*>(pNouveau + i)) T(std::move_if_noexcept(p[i]));
      } catch (...) {
        while (i > 0) pNouveau[--i].~T();
        throw;
      }
    }
  }
  // The room grown to n (REQUIRES: n > m_nCapacite), the elements moved.
  [[gnu::noinline]] void __xGrandit(size_type n) {
    T* pNouveau = __pAlloue(n);
    try {
      __Deplace(pNouveau);
    } catch (...) {
      ::operator delete(pNouveau);
      throw;
    }
    __Adopte(pNouveau, n);
  }
  // The old elements destroyed and their room freed; the array moved into
  // becomes the list's.
  void __Adopte(T* pNouveau, size_type nCapacite) noexcept {
    T* p = data();
    for (size_type i = 0; i < m_n; ++i) p[i].~T();
    if (m_nCapacite > N) ::operator delete(m_pTas);
    m_pTas = pNouveau;
    m_nCapacite = nCapacite;
  }
  template <class I>
  void __Ajoute(I pDebut, I pFin) {
    reserve(m_n + static_cast<size_type>(pFin - pDebut));
    T* p = data();
    if constexpr (kBRUT) {
      std::uninitialized_copy(pDebut, pFin, p + m_n);
      m_n += static_cast<size_type>(pFin - pDebut);
      return;
    }
    for (; pDebut != pFin; ++pDebut, ++m_n) ::new (static_cast<void*>(p + m_n)) T(*pDebut);
  }
  template <class I>
  void __ConstruitDepuis(I pDebut, I pFin) {
    try {
      __Ajoute(pDebut, pFin);
    } catch (...) {
      clear();
      __LibereTas();
      throw;
    }
  }
  void __Prend(CVecteurCourt& o) {
    if (o.m_nCapacite > N) {
      m_pTas = o.m_pTas;
      m_nCapacite = o.m_nCapacite;
      m_n = o.m_n;
      o.m_pTas = nullptr;
      o.m_nCapacite = N;
      o.m_n = 0;
      return;
    }
    T* p = __pEnPlace();
    T* q = o.__pEnPlace();
    if constexpr (kBRUT) {
      std::uninitialized_copy(q, q + o.m_n, p);
      m_n = o.m_n;
      o.m_n = 0;
      return;
    }
    try {
      for (; m_n < o.m_n; ++m_n) ::new (static_cast<void*>(p + m_n)) T(std::move(q[m_n]));
    } catch (...) {
      clear();
      throw;
    }
    o.clear();
  }

  alignas(T) unsigned char m_abyEnPlace[N * sizeof(T)];
  T* m_pTas = nullptr;  // the heap array when m_nCapacite > N
  size_type m_n = 0;
  size_type m_nCapacite = N;
};

}  // namespace vj
