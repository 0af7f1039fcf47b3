// CListeDeBuffer: a doubly linked list of fixed-size elements with a current
// position.
//
// Each element lives in its own node: next link, previous link, then the
// element's bytes, copied byte for byte. The list keeps its head, tail,
// current node and the index of the current node. The current node may be
// none while the list holds nodes: after moving past the tail the index is
// the count, after moving before the head it is -1. An empty list has index
// -1.
//
// A copy of a list is a position holder: it designates the same nodes, owns
// none of them and frees nothing; a caller moves it to mark a position and
// hands it to ExtraitListe. A holder is valid only while the nodes it
// designates stay in the list; Ajoute and SupprimeCourant do nothing on it.
//
// A node that cannot be allocated throws std::bad_alloc and leaves the list
// unchanged. Not thread-safe.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct CLinkedElement {
  CLinkedElement* pSuivant;
  CLinkedElement* pPrecedent;
  // the element's bytes follow
  unsigned char* pData() { return reinterpret_cast<unsigned char*>(this + 1); }
};

class CListeDeBuffer {
 public:
  explicit CListeDeBuffer(int nElementSize);
  // A position holder over other's nodes (see above).
  CListeDeBuffer(const CListeDeBuffer& other);
  CListeDeBuffer& operator=(const CListeDeBuffer&) = delete;
  ~CListeDeBuffer();

  // Copies the element into a new node, linked before the current node (the
  // index stays and now designates the new node) or after it (the index
  // grows by one), and makes it current. In an empty list it becomes the only
  // node, index 0. With no current node it goes to the end where the position
  // stands: the head when before the head, the tail when past the tail.
  void Ajoute(const void* p, bool bBefore);

  // The current element's bytes, or null.
  void* pCourant() const { return m_pCourant == nullptr ? nullptr : m_pCourant->pData(); }
  // One node forward / back; past either end the current node becomes none.
  void VaSuivant();
  void VaPrecedent();
  // One node forward / back and its bytes; at the end, or with no current
  // node, nothing moves and null is returned.
  void* pVaSuivant();
  void* pVaPrecedent();
  // Makes node i current by the shortest of the walks from the head, the
  // tail and the current node; its bytes. Null (nothing moves) when i is not
  // between 0 and count - 1.
  void* pVaSurNumero(int i);
  // A node's element bytes, or null for no node.
  static void* pGetElem(CLinkedElement* p) { return p == nullptr ? nullptr : p->pData(); }

  // Unlinks and frees the current node; its previous node becomes current
  // with the index one lower; without one the new head becomes current with
  // the same index; an emptied list gets index -1. No current node: nothing.
  void SupprimeCourant();
  // Frees every node; empty list, index -1.
  void SupprimeTout();

  // REQUIRES: from and to are position holders over source's nodes; this
  // list is empty (any node it holds is freed first). Moves the run that
  // starts at from's current node and ends before to's current node (to the
  // tail when to has none or its node does not follow) out of source into
  // this list, current at its first node, index 0. Both holders then
  // designate source's new state with to's node current. Returns the node
  // that preceded the run (null when the run began at the head, or when
  // from has no current node and nothing moves); when both holders
  // designate the same node nothing moves and that node is returned.
  CLinkedElement* ExtraitListe(CListeDeBuffer& source, CListeDeBuffer& from, CListeDeBuffer& to);

  int nGetNbElement() const { return m_nNb; }
  int nGetIndex() const { return m_nIndex; }
  int nGetTailleElement() const { return m_nTaille; }
  CLinkedElement* pGetTete() const { return m_pTete; }
  CLinkedElement* pGetQueue() const { return m_pQueue; }
  CLinkedElement* pGetNoeudCourant() const { return m_pCourant; }

 private:
  friend class CHashBase;

  // Links a node where Ajoute would put a new one.
  void __AttacheNoeud(CLinkedElement* p, bool bBefore);
  // Unlinks the head node and returns it (null when empty); the position
  // follows as in SupprimeCourant on the head.
  CLinkedElement* __pDetacheTete();
  // Unlinks the current node, whose successor the position follows.
  CLinkedElement* __pDetacheCourant();

  CLinkedElement* m_pTete = nullptr;
  CLinkedElement* m_pQueue = nullptr;
  CLinkedElement* m_pCourant = nullptr;
  i32 m_nTaille;
  i32 m_nNb = 0;
  i32 m_nIndex = -1;
  bool m_bVue = false;  // position holder: owns no node
};

}  // namespace vj
