// CTableauDeBuffer: a growable array of fixed-size items copied as raw bytes.
//
// Fields: item size, count, capacity, growth step, shrink threshold (free
// slots that xSupprimeCompacte tolerates), storage. Positions and counts are
// in items; positions are NOT checked: callers give positions within the
// array (debug builds assert). Storage comes from the throwing allocator
// (std::bad_alloc, the array unchanged) and goes back with free; a capacity
// that would pass 2^31 - 1 items, or whose byte size would overflow, throws
// std::bad_alloc as well.
//
// Growth: xAgrandir adds `step` slots, except that a step of 1 adds 20 once
// the capacity is above 100 and the items are at most 256 bytes. From
// kCroissanceGeometrique slots on, every growth (xAgrandir, xAgranditMemoire,
// xEtend) adds at least half the capacity (Croissance.h), so that n appends
// stay linear in time.
//
// An item passed by address to xAjoute, xInsere, xEtend or SetAt may lie in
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
  CTableauDeBuffer(int itemSize, int step, int threshold);
  CTableauDeBuffer(const CTableauDeBuffer&) = delete;
  CTableauDeBuffer& operator=(const CTableauDeBuffer&) = delete;

  // Slot order: xAgrandir, the destructors, xInitialise, xCompacter; the
  // typed array adds its own xInitialise after them.
  virtual void xAgrandir();
  virtual ~CTableauDeBuffer();
  // On an array without storage (storage held is freed first): storage for
  // exactly n items, count = capacity = n, each a copy of *item.
  virtual void xInitialise(const void* item, int n);
  // Storage resized to exactly the count (freed at 0); returns the count.
  virtual int xCompacter();

  // When the capacity is below n, grows by exactly the missing slots (the
  // rules of xAgrandir apply to that number).
  void xAlloueMemoire(int n);
  // When count + n exceeds the capacity, grows by the shortfall rounded up to
  // a multiple of the step; nothing for n < 1.
  void xAgranditMemoire(int n);
  void xAjoute(const void* item);
  // REQUIRES: 0 <= i <= count.
  void xInsere(const void* item, int i);
  // REQUIRES: i >= 0. Stores item at i: overwrites inside, appends at the end;
  // past the end fills count..i-1 with copies of *filler and the count
  // becomes i + 1 (capacity i + step when i is at or beyond it).
  void xEtend(int i, const void* item, const void* filler);
  void SetAt(const void* item, int i);
  // Removes n items from i; n = 0 does nothing.
  void Supprime(int i, int n);
  // Removes item i, then compacts when more slots than the threshold are free.
  void xSupprimeCompacte(int i);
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
  // Reallocates to nCapacite slots (throws before any change).
  void __xRealloue(long nCapacite);
  // Grows to nCapaciteCroissante(capacity, nCapacite) slots.
  void __xCroitVers(long nCapacite);
  bool __bDansTableau(const void* p) const;

  i32 m_nTailleElement;
  i32 m_nNbElement = 0;
  i32 m_nNbAlloue = 0;
  i32 m_nPas;
  i32 m_nSeuil;
  void* m_pBuffer = nullptr;
};

}  // namespace vj
