// Intrusive lists: the element holds its own link, so a list allocates
// nothing and an element belongs to at most one list through each link.
//
//   CIntrusiveSingleLinkedList<T, P, &T::lien, bAvecQueue>: a chain through
//     the member `P T::lien` (P is T*), from a head; with bAvecQueue the
//     list also keeps its last element, so that appending is O(1).
//   CIntrusiveDoubleLinkedList<T, &T::lien>: a chain through the member
//     `CIntrusiveDoubleLink<T> T::lien` (previous, next), with head, tail and
//     count; an element leaves it in O(1).
//
// The lists own nothing: clearing a list or letting it go leaves the
// elements as they are. An element's link is null while it is in no list.
// Not thread-safe.
#pragma once

#include <type_traits>

namespace vj {

template <class T, class P, P T::*Lien, bool bAvecQueue>
class CIntrusiveSingleLinkedList {
 public:
  bool bVide() const { return m_pTete == nullptr; }
  T* pPremier() const { return m_pTete; }
  T* pDernier() const requires bAvecQueue { return m_pQueue; }
  static T* pSuivant(const T* p) { return p->*Lien; }

  // REQUIRES: p is in no list through this link.
  void AjouteDebut(T* p) {
    p->*Lien = m_pTete;
    m_pTete = p;
    if constexpr (bAvecQueue) {
      if (m_pQueue == nullptr) m_pQueue = p;
    }
  }
  void AjouteFin(T* p) requires bAvecQueue {
    p->*Lien = nullptr;
    if (m_pQueue == nullptr) {
      m_pTete = p;
    } else {
      m_pQueue->*Lien = p;
    }
    m_pQueue = p;
  }
  // Unlinks and gives the first element; null when the list is empty.
  T* pRetireDebut() {
    T* p = m_pTete;
    if (p == nullptr) return nullptr;
    m_pTete = p->*Lien;
    p->*Lien = nullptr;
    if constexpr (bAvecQueue) {
      if (m_pTete == nullptr) m_pQueue = nullptr;
    }
    return p;
  }
  // Unlinks p when it is in the list (a walk from the head); false when not.
  bool bRetire(T* p) {
    T* pAvant = nullptr;
    for (T* q = m_pTete; q != nullptr; pAvant = q, q = q->*Lien) {
      if (q != p) continue;
      if (pAvant == nullptr) {
        m_pTete = q->*Lien;
      } else {
        pAvant->*Lien = q->*Lien;
      }
      if constexpr (bAvecQueue) {
        if (m_pQueue == p) m_pQueue = pAvant;
      }
      p->*Lien = nullptr;
      return true;
    }
    return false;
  }
  // Moves every element of other to the end of this list; other is empty.
  void Concatene(CIntrusiveSingleLinkedList& other) requires bAvecQueue {
    if (other.m_pTete == nullptr) return;
    if (m_pQueue == nullptr) {
      m_pTete = other.m_pTete;
    } else {
      m_pQueue->*Lien = other.m_pTete;
    }
    m_pQueue = other.m_pQueue;
    other.m_pTete = other.m_pQueue = nullptr;
  }
  void Vide() {
    m_pTete = nullptr;
    if constexpr (bAvecQueue) m_pQueue = nullptr;
  }
  int nGetNombre() const {
    int n = 0;
    for (const T* p = m_pTete; p != nullptr; p = p->*Lien) ++n;
    return n;
  }

 private:
  struct __Vide {};
  T* m_pTete = nullptr;
  [[no_unique_address]] std::conditional_t<bAvecQueue, T*, __Vide> m_pQueue{};
};

template <class T>
struct CIntrusiveDoubleLink {
  T* pPrecedent = nullptr;
  T* pSuivant = nullptr;
};

template <class T, CIntrusiveDoubleLink<T> T::*Lien>
class CIntrusiveDoubleLinkedList {
 public:
  bool bVide() const { return m_pTete == nullptr; }
  int nGetNombre() const { return m_nNombre; }
  T* pPremier() const { return m_pTete; }
  T* pDernier() const { return m_pQueue; }
  static T* pSuivant(const T* p) { return (p->*Lien).pSuivant; }
  static T* pPrecedent(const T* p) { return (p->*Lien).pPrecedent; }

  // REQUIRES: p is in no list through this link.
  void AjouteFin(T* p) {
    (p->*Lien).pPrecedent = m_pQueue;
    (p->*Lien).pSuivant = nullptr;
    if (m_pQueue == nullptr) {
      m_pTete = p;
    } else {
      (m_pQueue->*Lien).pSuivant = p;
    }
    m_pQueue = p;
    ++m_nNombre;
  }
  void AjouteDebut(T* p) {
    (p->*Lien).pPrecedent = nullptr;
    (p->*Lien).pSuivant = m_pTete;
    if (m_pTete == nullptr) {
      m_pQueue = p;
    } else {
      (m_pTete->*Lien).pPrecedent = p;
    }
    m_pTete = p;
    ++m_nNombre;
  }
  // REQUIRES: p is in this list.
  void Retire(T* p) {
    CIntrusiveDoubleLink<T>& l = p->*Lien;
    if (l.pPrecedent == nullptr) {
      m_pTete = l.pSuivant;
    } else {
      (l.pPrecedent->*Lien).pSuivant = l.pSuivant;
    }
    if (l.pSuivant == nullptr) {
      m_pQueue = l.pPrecedent;
    } else {
      (l.pSuivant->*Lien).pPrecedent = l.pPrecedent;
    }
    l.pPrecedent = l.pSuivant = nullptr;
    --m_nNombre;
  }
  void Vide() {
    m_pTete = m_pQueue = nullptr;
    m_nNombre = 0;
  }

 private:
  T* m_pTete = nullptr;
  T* m_pQueue = nullptr;
  int m_nNombre = 0;
};

}  // namespace vj
