// CTIndexedBag<T>: a bag whose items keep a stable index while others come
// and go.
//
// Fields: head of the free chain (-1: empty), high-water mark (slots ever
// used), capacity, slots, growth step, number of occupied slots. A slot holds
// an i32 state and the item: -2 occupied; 0 or more free, the value being
// the next free slot of the chain; -1 free at the end of the chain, or never
// used (new slots are filled with 0xFF bytes). The most recently freed index
// is reused first; occupied items never move between slots.
//
// T is a plain value of at most 64 bits. Growth goes by the step, and by at
// least half the capacity once the bag is large (Croissance.h); it uses the
// throwing allocator (std::bad_alloc, the bag unchanged). Not thread-safe.
#pragma once

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

#include "util/containers/Croissance.h"
#include "util/platform/VJTypes.h"
#include "util/platform/XMalloc.h"

namespace vj {

template <class T>
class CTIndexedBag {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8, "items are plain values of at most 64 bits");

 public:
  static constexpr i32 kOccupe = -2;
  static constexpr i32 kFinChaine = -1;

  struct _stSLOT {
    i32 nEtat;
    T item;
  };

  explicit CTIndexedBag(int nStep) : m_nPas(nStep < 1 ? 1 : nStep) {}
  CTIndexedBag(const CTIndexedBag&) = delete;
  CTIndexedBag& operator=(const CTIndexedBag&) = delete;
  virtual ~CTIndexedBag() {
    XMALLOC_Del_(m_pSlots);
    m_pSlots = nullptr;
    m_nTeteLibre = kFinChaine;
    m_nHaut = 0;
    m_nCapacite = 0;
    m_nOccupes = 0;
  }

  // Stores the item in the most recently freed slot, or at the high-water
  // mark when no slot is free; its index.
  int xnAdd(T item) {
    int i;
    if (m_nTeteLibre >= 0) {
      i = m_nTeteLibre;
      m_nTeteLibre = m_pSlots[i].nEtat;
    } else {
      if (m_nHaut >= m_nCapacite) __xAgrandit(static_cast<long>(m_nCapacite) + m_nPas);
      i = m_nHaut++;
    }
    __Occupe(i, item);
    return i;
  }

  // Stores the item at index i (i >= 0): an occupied slot is left as it is;
  // a free slot below the high-water mark leaves the free chain; from the
  // mark up to i - 1 every slot joins the free chain (i - 1 at the head) and
  // the mark becomes i + 1. A negative index does nothing.
  void xAdd(T item, int i) {
    if (i < 0) return;
    if (i < m_nHaut && m_pSlots[i].nEtat == kOccupe) return;
    if (i >= m_nCapacite) __xAgrandit((static_cast<long>(i) / m_nPas + 1) * m_nPas);
    if (i < m_nHaut) {
      __Delie(i);
    } else {
      for (int k = m_nHaut; k < i; ++k) {
        m_pSlots[k].nEtat = m_nTeteLibre;
        m_nTeteLibre = k;
      }
      m_nHaut = i + 1;
    }
    __Occupe(i, item);
  }

  // Frees slot i: it joins the head of the free chain. An index out of range
  // or a free slot is ignored.
  void Supprime(int i) {
    if (i < 0 || i >= m_nHaut || m_pSlots[i].nEtat != kOccupe) return;
    m_pSlots[i].nEtat = m_nTeteLibre;
    m_nTeteLibre = i;
    if (m_nOccupes > 0) --m_nOccupes;
  }

  // The item at index i, or null when the slot is not occupied.
  T* pGet(int i) const {
    if (i < 0 || i >= m_nHaut || m_pSlots[i].nEtat != kOccupe) return nullptr;
    return &m_pSlots[i].item;
  }

  int nGetNbOccupes() const { return m_nOccupes; }
  int nGetHaut() const { return m_nHaut; }
  int nGetCapacite() const { return m_nCapacite; }
  int nGetTeteLibre() const { return m_nTeteLibre; }

 private:
  // Grows to nCapaciteCroissante(capacity, nCapacite) slots.
  void __xAgrandit(long nCapacite) {
    nCapacite = nCapaciteCroissante(m_nCapacite, nCapacite);
    if (nCapacite > INT_MAX) throw std::bad_alloc();
    const unsigned long nAvant = static_cast<unsigned long>(m_nCapacite) * sizeof(_stSLOT);
    const unsigned long nApres = static_cast<unsigned long>(nCapacite) * sizeof(_stSLOT);
    unsigned char* p = static_cast<unsigned char*>(XXMALLOC_pResize_(m_pSlots, nApres));
    std::memset(p + nAvant, 0xFF, nApres - nAvant);
    m_pSlots = reinterpret_cast<_stSLOT*>(p);
    m_nCapacite = static_cast<i32>(nCapacite);
  }

  void __Occupe(int i, T item) {
    m_pSlots[i].nEtat = kOccupe;
    m_pSlots[i].item = item;
    ++m_nOccupes;
  }

  // Takes free slot i (below the mark) out of the free chain.
  void __Delie(int i) {
    if (m_nTeteLibre == i) {
      m_nTeteLibre = m_pSlots[i].nEtat;
      return;
    }
    for (int k = m_nTeteLibre; k >= 0; k = m_pSlots[k].nEtat) {
      if (m_pSlots[k].nEtat == i) {
        m_pSlots[k].nEtat = m_pSlots[i].nEtat;
        return;
      }
    }
  }

  i32 m_nTeteLibre = kFinChaine;
  i32 m_nHaut = 0;
  i32 m_nCapacite = 0;
  _stSLOT* m_pSlots = nullptr;
  i32 m_nPas;
  i32 m_nOccupes = 0;
};

}  // namespace vj
