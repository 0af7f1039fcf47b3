// CZList: intrusive ring lists. The object is its own list node: a class
// that lives in a list derives from CZList (as a further public base when it
// has another primary base) and the list allocates nothing.
//
// Every node belongs to exactly one ring, a circular doubly linked chain; a
// node in no list is a ring of its own (previous = next = itself). A list is
// a head node (usually a member or a global) and the element nodes in its
// ring: the first element is the head's next, the last the head's previous,
// and the list is empty when the head's next is the head.
//
// Destroying a node unlinks it from its ring, so deleting an element removes
// it from its list. Unlinking a head from a non-empty ring leaves the
// elements as a ring without a head.
//
// Heads:
//   CTZList<T>        typed head; owns nothing (its elements stay linked)
//   CTZListDelete<T>  owns its elements: deletes them, first to last
//   CTZQueue<T>       a queue: appending and taking the first only
//
// No operation allocates, reports an error or throws. Not thread-safe: a
// list shared between threads is guarded by its owner.
#pragma once

namespace vj {

class CZList {
 public:
  CZList() : m_pPrecedent(this), m_pSuivant(this) {}
  CZList(const CZList&) = delete;
  CZList& operator=(const CZList&) = delete;
  virtual ~CZList() { Detache(); }

  // Takes this node out of its ring; nothing for a node alone.
  void Detache() {
    if (m_pPrecedent == this) return;
    m_pPrecedent->m_pSuivant = m_pSuivant;
    m_pSuivant->m_pPrecedent = m_pPrecedent;
    m_pPrecedent = m_pSuivant = this;
  }

  // Links a node (alone in its ring) at the end of the list whose head this is.
  void AjouteFin(CZList* pNoeud) {
    pNoeud->m_pPrecedent = m_pPrecedent;
    pNoeud->m_pSuivant = this;
    m_pPrecedent->m_pSuivant = pNoeud;
    m_pPrecedent = pNoeud;
  }

  // Deletes every element of the list whose head this is, first to last
  // (respectively last to first), each through its virtual destructor.
  void DeleteAll();
  void DeleteAllFromEnd();

  bool bVide() const { return m_pSuivant == this; }
  CZList* pPrecedent() const { return m_pPrecedent; }
  CZList* pSuivant() const { return m_pSuivant; }

 private:
  CZList* m_pPrecedent;
  CZList* m_pSuivant;
};

// T derives from CZList. The walk:
//   for (T* p = liste.pPremier(); p != nullptr; p = liste.pSuivant(p)) ...
template <class T>
class CTZList : public CZList {
 public:
  // The first, last, next or previous element; null past either end.
  T* pPremier() const { return __pElement(pSuivant()); }
  T* pDernier() const { return __pElement(pPrecedent()); }
  T* pSuivant(const T* p) const { return __pElement(static_cast<const CZList*>(p)->pSuivant()); }
  T* pPrecedent(const T* p) const { return __pElement(static_cast<const CZList*>(p)->pPrecedent()); }
  void Ajoute(T* p) { AjouteFin(p); }
  using CZList::pPrecedent;
  using CZList::pSuivant;

 private:
  T* __pElement(CZList* p) const { return p == this ? nullptr : static_cast<T*>(p); }
};

template <class T>
class CTZListDelete : public CTZList<T> {
 public:
  ~CTZListDelete() override { this->DeleteAll(); }
};

// A queue: its head is not a list that callers walk.
template <class T>
class CTZQueue : private CZList {
 public:
  void Ajoute(T* p) { AjouteFin(p); }
  // Unlinks the first element and gives it (the caller runs it, then
  // deletes it); null when the queue is empty.
  T* pPrend() {
    if (pPrecedent() == this && pSuivant() == this) return nullptr;
    T* p = static_cast<T*>(pSuivant());
    p->Detache();
    return p;
  }
  bool bVide() const { return CZList::bVide(); }
};

}  // namespace vj
