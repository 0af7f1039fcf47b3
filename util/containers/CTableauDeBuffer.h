// CTableauDeBuffer: a growable array of fixed-size items copied as raw bytes.
//
// Fields: item size, count, capacity, growth step, shrink threshold (free
// slots that SupprimeCompacte tolerates), storage. Positions and counts are
// in items; positions are NOT checked: callers give positions within the
// array (debug builds assert). Storage comes from malloc/realloc and goes
// back with free.
//
// Every member that allocates has two forms. The plain one (Ajoute, Insere,
// Etend, Agrandir ...) never throws: when memory runs out, or a capacity
// would pass 2^31 - 1 items, it answers false and the array keeps its items,
// storage and capacity; nothing is stored. Its namesake with an x (xAjoute,
// xInsere ...) does the same work and throws std::bad_alloc where the plain
// form answers false.
//
// Growth: Agrandir adds `step` slots, except that a step of 1 adds 20 once
// the capacity is above 100 and the items are at most 256 bytes (the stored
// step does not change). Growth to a target (AlloueMemoire, AgranditMemoire,
// Etend past the capacity) lowers or raises the step for one call of
// Agrandir, so the same rule applies to it. From kCroissanceGeometrique slots
// on, every growth adds at least half the capacity (Croissance.h), so that n
// appends stay linear in time. A growth that the storage block already has
// room for keeps the block, and a small block that moves takes some room
// ahead (the capacity is the rule's all the same).
//
// An item passed by address to Ajoute, Insere, Etend or SetAt may lie in
// the array itself: it is copied aside before the storage moves.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// One run of items for PermuteMultiple: start position in the current order
// and number of items.
struct _STBlocATrier {
  i32 nDebut;
  i32 nNombre;
};

class CTableauDeBuffer {
 public:
  // Inline, so that a loop that appends to a local array knows its storage
  // from the start (null, no capacity): the compiler can then keep the
  // storage's address in a register from append to append instead of
  // reading it back after each item's store.
  CTableauDeBuffer(int itemSize, int step, int threshold)
      : m_nTailleElement(itemSize < 1 ? 1 : itemSize), m_nPas(step), m_nSeuil(threshold) {}
  CTableauDeBuffer(const CTableauDeBuffer&) = delete;
  CTableauDeBuffer& operator=(const CTableauDeBuffer&) = delete;

  // Slot order: Agrandir, the destructors, Initialise, Compacter; the typed
  // array adds its own Initialise after them. The other members grow and
  // shrink through these slots.
  virtual bool Agrandir();
  virtual ~CTableauDeBuffer();
  // Storage for exactly n items, count = capacity = n, each a copy of *item
  // (which may be an item of this array); what the array held is freed once
  // the new storage is filled. n <= 0 empties the array and frees its
  // storage.
  virtual bool Initialise(const void* item, int n);
  // Storage resized to exactly the count (freed at 0); returns the count.
  // Should the smaller block be refused, the storage stays as it was.
  virtual int Compacter();

  // When the capacity is below n, grows by exactly the missing slots.
  bool AlloueMemoire(int n);
  // When count + n exceeds the capacity, grows by the shortfall rounded up to
  // a multiple of the step; nothing for n < 1.
  bool AgranditMemoire(int n);
  bool Ajoute(const void* item);
  // REQUIRES: 0 <= i <= count.
  bool Insere(const void* item, int i);
  // REQUIRES: i >= 0. Stores item at i: overwrites inside, appends at the end;
  // past the end fills count..i-1 with copies of *filler and the count
  // becomes i + 1 (capacity i + step when i is at or beyond it).
  bool Etend(int i, const void* item, const void* filler);
  // Removes item i, then compacts when more slots than the threshold are free.
  void SupprimeCompacte(int i);

  // The throwing forms (std::bad_alloc where the forms above answer false).
  void xAgrandir();
  void xInitialise(const void* item, int n);
  int xCompacter() { return Compacter(); }
  void xAlloueMemoire(int n);
  void xAgranditMemoire(int n);
  void xAjoute(const void* item);
  void xInsere(const void* item, int i);
  void xEtend(int i, const void* item, const void* filler);
  void xSupprimeCompacte(int i) { SupprimeCompacte(i); }

  void SetAt(const void* item, int i);
  // Removes n items from i; n = 0 does nothing.
  void Supprime(int i, int n);
  void SupprimeDernier(int n);
  void SupprimeToutEtLibere();
  // Moves item `from` to position `to`, the items between shifting by one.
  void Deplace(int from, int to);
  void Swap(int i, int j);
  // Becomes a copy of other's items (capacity other's count).
  void _Duplique(const CTableauDeBuffer& other);
  // Takes other's storage, count and capacity; other is left without storage.
  void Recupere(CTableauDeBuffer& other);
  void _RecupereDonnees(CTableauDeBuffer* other);
  // Rebuilds the order: the first `first` items unchanged, then each run of
  // `blocks` in order, then the items after the gathered runs from their own
  // positions. REQUIRES: the runs describe a permutation of the positions
  // they cover. Runs that reach outside [first, count), or more items than
  // that range holds, leave the array unchanged.
  void PermuteMultiple(int first, _STBlocATrier* blocks, unsigned long nBlocks);
  // For arrays of pointers: the first item for which fn(ctx, item) is 0.
  void* pRechercheLineaireCriterePointeur(long ctx, int (*fn)(long, const void*)) const;
  int nRechercheLineaireCriterePointeur(long ctx, int (*fn)(long, const void*)) const;
  // Exchanges the complete state of two arrays of the same concrete type.
  static void EchangeTableau(CTableauDeBuffer* a, CTableauDeBuffer* b);

  int nGetTailleElement() const { return m_nTailleElement; }
  int nGetNbElement() const { return m_nNbElement; }
  int nGetNbAlloue() const { return m_nNbAlloue; }
  int nGetPas() const { return m_nPas; }
  int nGetSeuil() const { return m_nSeuil; }
  void* pGetData() const { return m_pBuffer; }
  // REQUIRES: 0 <= i < capacity.
  void* pGetAt(int i) const { return static_cast<unsigned char*>(m_pBuffer) + __nOctets(i); }

 protected:
  unsigned long __nOctets(long nItems) const {
    return static_cast<unsigned long>(nItems) * static_cast<unsigned long>(m_nTailleElement);
  }
  // Reallocates to nCapacite slots; false, nothing changed, when memory runs
  // out or the capacity passes the int range.
  bool __bRealloue(long nCapacite);
  // The slots one call of Agrandir adds (the step rule above).
  int __nPasCroissance() const;
  // Agrandir with the step set to nPas for that one call.
  bool __bAgranditDe(long nPas);
  // True once there is a free slot after the count (growing once for it).
  bool __bPlacePourUn();
  // The same, out of line, for the typed arrays' inline appends; the x form
  // throws std::bad_alloc where the other answers false.
  bool __bPlacePourUnHorsLigne();
  void _xPlacePourUnHorsLigne();
  bool __bDansTableau(const void* p) const;

  i32 m_nTailleElement;
  i32 m_nNbElement = 0;
  i32 m_nNbAlloue = 0;
  i32 m_nPas;
  i32 m_nSeuil;
  void* m_pBuffer = nullptr;
};

}  // namespace vj
