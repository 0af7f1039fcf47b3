// CTTableau<T>: the typed form of CTableauDeBuffer, and the pointer arrays.
//
// T is a plain value type (numbers, enumerations, pointers, plain records):
// items are copied as raw bytes (an append copies its item in place as a T)
// and never destroyed. As in CTableauDeBuffer, the plain forms (Ajoute,
// Insere, Etend, Initialise) answer false when memory runs out and their x
// namesakes throw.
//
// CTTableauPtr<T> holds T* items and owns none of them: its destructor frees
// the storage only.
//
// CTTableauPtr_ReleaseMeth<T, R> holds one claim on each non-null item and
// gives it back through the release policy R (R::Release(T*)) when the item
// leaves through Supprime or SupprimeTout, or when the array dies. Every
// other operation (SetAt, SupprimeDernier, removing runs, moving, taking over
// storage) moves or drops pointers without releasing: whoever drops a pointer
// that way takes its claim along. Null items own nothing. Items are released
// in index order; while a release runs the item is still stored at its index
// and the count is the old one. The policies:
//   CTReleaser_DeleteRCV  delete (the most derived destructor, when virtual)
//   CTReleaser_Release    Release()    (one reference per stored pointer)
//   CTReleaser_vRelease   vRelease()
//   CTReleaser_dwRelease  dwRelease()
// and the arrays that bind them: CTTableauPtr_DeleteRCV and its second name
// CTTableauPtrDeleteRCV, CTTableauPtr_Release, CTTableauPtr_vRelease,
// CTTableauPtr_dwRelease. An object stands in a DeleteRCV array once; the
// other policies may hold one object several times, one reference each.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "util/containers/CTableauDeBuffer.h"

namespace vj {

template <class T>
class CTTableau : public CTableauDeBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied as raw bytes");

 public:
  CTTableau(int step, int threshold) : CTableauDeBuffer(static_cast<int>(sizeof(T)), step, threshold) {}

  using CTableauDeBuffer::Initialise;
  using CTableauDeBuffer::xInitialise;
  // = Initialise(&item, n); fills the slot after the base's operations.
  virtual bool Initialise(const T& item, int n) { return CTableauDeBuffer::Initialise(&item, n); }
  void xInitialise(const T& item, int n) { CTableauDeBuffer::xInitialise(&item, n); }

  T* pGetData() const { return static_cast<T*>(m_pBuffer); }
  // REQUIRES: 0 <= i < capacity.
  T& operator[](int i) const { return pGetData()[i]; }
  T& GetAt(int i) const { return pGetData()[i]; }

  // Appends inline while there is room; the base grows the storage
  // otherwise. An item of at most 16 bytes is first copied into a local (it
  // may be one of ours, and the storage may move), the growth is called out
  // of line and the road comes back to the one store of the item and of the
  // count: the count is read once and stored once, and the next append to
  // the same array takes the count this one stored without reading it back
  // from memory (the compiler sees no other write of it on any road). The
  // local's address is given to no one, so that it stays in a register: an
  // append is then at most the two loads (capacity, storage) and the two
  // stores (item, count), where a copy kept in memory for the growth cost a
  // third store at every append; in a loop over a local array the storage's
  // address stays in a register (__Pose). The count, never negative,
  // indexes as unsigned.
  // Larger items keep the base's road, which copies an item of ours aside
  // only when the storage moves.
  bool Ajoute(const T& item) {
    if constexpr (kPetitItem) {
      const T v = item;
      u32 n = static_cast<u32>(m_nNbElement);
      if (static_cast<int>(n) >= m_nNbAlloue) [[unlikely]] {
        if (!__bPlacePourUnHorsLigne()) return false;
        n = static_cast<u32>(m_nNbElement);
        __PlaceConnue(n);
      }
      __Pose(n, v);
      return true;
    } else {
      const u32 n = static_cast<u32>(m_nNbElement);
      if (static_cast<int>(n) < m_nNbAlloue) {
        __Pose(n, item);
        return true;
      }
      return CTableauDeBuffer::Ajoute(&item);
    }
  }
  bool Insere(const T& item, int i) { return CTableauDeBuffer::Insere(&item, i); }
  bool Etend(int i, const T& item, const T& filler) { return CTableauDeBuffer::Etend(i, &item, &filler); }
  void xAjoute(const T& item) {
    if constexpr (kPetitItem) {
      const T v = item;
      u32 n = static_cast<u32>(m_nNbElement);
      if (static_cast<int>(n) >= m_nNbAlloue) [[unlikely]] {
        _xPlacePourUnHorsLigne();
        n = static_cast<u32>(m_nNbElement);
        __PlaceConnue(n);
      }
      __Pose(n, v);
    } else {
      const u32 n = static_cast<u32>(m_nNbElement);
      if (static_cast<int>(n) < m_nNbAlloue) {
        __Pose(n, item);
        return;
      }
      CTableauDeBuffer::xAjoute(&item);
    }
  }
  void xInsere(const T& item, int i) { CTableauDeBuffer::xInsere(&item, i); }
  void xEtend(int i, const T& item, const T& filler) { CTableauDeBuffer::xEtend(i, &item, &filler); }
  void SetAt(const T& item, int i) { CTableauDeBuffer::SetAt(&item, i); }

 private:
  static constexpr bool kPetitItem = sizeof(T) <= 16;  // the inline growth road's items

  // REQUIRES: the growth has just answered that there is room (it throws or
  // answers false otherwise). Tells the compiler what that answer
  // guarantees, which __bPlacePourUn checks after Agrandir whatever a
  // derived Agrandir does: the count n is below the capacity. Both roads
  // into the item's store then agree that there is room, so a loop of
  // appends keeps the capacity in a register (read again only after a
  // growth) and an append with room left is one block of the test of room,
  // the item's store and the count's, entered and left by the loop's own
  // branch; without it the capacity was read from memory at every append,
  // the room's test and the stores lay in two blocks on either side of the
  // growth's call, and an append took two taken branches. The loop is then
  // short enough to lie in one 32-byte window once loops are aligned.
  void __PlaceConnue(u32 n) const {
    if (static_cast<int>(n) >= m_nNbAlloue) __builtin_unreachable();
  }

  // REQUIRES: n is the count and below the capacity. The item is read
  // before anything is written (it may be one of ours), then stored at n,
  // then the count becomes n + 1. The slot is written as a T (a copy made
  // in place), not as raw bytes: the compiler then knows that the item's
  // store leaves the storage's address (a pointer member) as it was, and a
  // loop of appends keeps that address in a register where it can (a raw
  // byte store may write any member, so the address was read again after
  // each item, and the next item's store waited on that read). The T is
  // made as the only member of a record of the slot's own (STCase), which
  // no array holds: the compiler then knows that an item's store is not the
  // store of an array's count or capacity, where a store of a plain int (or
  // of any type of their width and kind) may be. In a loop that appends
  // ints to two arrays in turns, one array's item no longer makes the
  // compiler read the other array's count and capacity back from memory
  // after it. The member lies at the slot's address: the slot reads as a T.
  void __Pose(u32 n, const T& item) {
    const T v = item;
    ::new (static_cast<void*>(pGetData() + n)) STCase{v};
    m_nNbElement = static_cast<int>(n) + 1;
  }
  struct STCase {
    T v;
  };
  static_assert(sizeof(STCase) == sizeof(T) && alignof(STCase) == alignof(T));
};

template <class T>
class CTTableauPtr : public CTTableau<T*> {
 public:
  using CTTableau<T*>::CTTableau;
  ~CTTableauPtr() override = default;
};

template <class T, class R>
class CTTableauPtr_ReleaseMeth : public CTTableauPtr<T> {
 public:
  using CTTableauPtr<T>::CTTableauPtr;
  using CTableauDeBuffer::Supprime;   // a run: nothing released
  ~CTTableauPtr_ReleaseMeth() override { SupprimeTout(); }

  // Releases every item, then sets the count to 0; the storage stays.
  void SupprimeTout() {
    for (int i = 0; i < this->m_nNbElement; ++i) __Libere(i);
    this->m_nNbElement = 0;
  }
  // REQUIRES: 0 <= i < count. Releases item i, then removes its position
  // (the storage is not shrunk).
  void Supprime(int i) {
    __Libere(i);
    CTableauDeBuffer::Supprime(i, 1);
  }

 private:
  void __Libere(int i) {
    T* p = this->pGetData()[i];
    if (p != nullptr) R::Release(p);
  }
};

template <class T>
struct CTReleaser_DeleteRCV {
  static void Release(T* p) { delete p; }
};

template <class T>
struct CTReleaser_Release {
  static void Release(T* p) { p->Release(); }
};

template <class T>
struct CTReleaser_vRelease {
  static void Release(T* p) { p->vRelease(); }
};

template <class T>
struct CTReleaser_dwRelease {
  static void Release(T* p) { p->dwRelease(); }
};

template <class T>
using CTTableauPtr_DeleteRCV = CTTableauPtr_ReleaseMeth<T, CTReleaser_DeleteRCV<T>>;
template <class T>
using CTTableauPtrDeleteRCV = CTTableauPtr_ReleaseMeth<T, CTReleaser_DeleteRCV<T>>;
template <class T>
using CTTableauPtr_Release = CTTableauPtr_ReleaseMeth<T, CTReleaser_Release<T>>;
template <class T>
using CTTableauPtr_vRelease = CTTableauPtr_ReleaseMeth<T, CTReleaser_vRelease<T>>;
template <class T>
using CTTableauPtr_dwRelease = CTTableauPtr_ReleaseMeth<T, CTReleaser_dwRelease<T>>;

}  // namespace vj
