// CRecycleurMemoire: a library's pool of freed blocks of one size, kept for
// reuse by the small objects that are made and destroyed often.
//
// A block given back is cached, noted in the recycler's list of free
// blocks, and handed out again (the last cached first) before any new
// allocation. Every recycler of the library is on
// one class-wide list, so that the end of the library (the destruction of
// its execution object) frees every block still cached, whichever recycler
// holds it.
//
// A recycler may keep a bounded number of blocks: one given back beyond it
// goes to the heap. Under the address checker a cached block is marked
// unreadable until it is handed out again.
//
// Threads: one lock (a spin lock, its sections short) guards the list and
// every recycler's free blocks; the count of cached blocks is also read
// without it, to skip the lock when there is nothing to take or no room to
// keep.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace vj {

class CRecycleurMemoire {
 public:
  // At most nMaxLibres blocks are cached.
  explicit CRecycleurMemoire(std::size_t nTailleBloc, std::size_t nMaxLibres = SIZE_MAX);
  // Frees the cached blocks and leaves the list.
  ~CRecycleurMemoire();
  CRecycleurMemoire(const CRecycleurMemoire&) = delete;
  CRecycleurMemoire& operator=(const CRecycleurMemoire&) = delete;

  // A block of the recycler's size: a cached one, else a new one; null when
  // memory runs out.
  void* pAlloue();
  // A block as pAlloue gives it, for an operator new: std::bad_alloc when
  // memory runs out.
  void* pAlloueOuLance();
  // Caches a block that came from pAlloue (null: nothing).
  void Libere(void* pBloc);
  // Blocks cached now.
  std::size_t nGetNbLibres() const;

  // Frees every block cached by every recycler of the library; the
  // recyclers stay usable.
  static void s_VideTout();

  static CRecycleurMemoire* ms_pclListeRecycleur;  // the library's recyclers, chained

 private:
  void __Vide();  // REQUIRES: the lock is held
  // Libere's road when the list of cached blocks is full to its room: the
  // lock taken, the list's room doubled (the block freed when the heap
  // has none).
  [[gnu::noinline]] void __LibereEnAgrandissant(void* pBloc);
  bool __bAgrandit();  // the room doubled; false when the heap has none. REQUIRES: the lock is held

  std::size_t m_nTailleBloc;
  // The cached blocks, the last cached at m_nNbLibres - 1, in a room of
  // m_nPlace entries of the heap's (a list of its own, so that noting a
  // block within the room is a store, without a growth's road beside it).
  void** m_ppLibres = nullptr;
  std::size_t m_nPlace = 0;
  std::size_t m_nNbLibres = 0;
  // m_nNbLibres as last stored under the lock, read without it: an empty
  // recycler hands out a new block and a full one frees a block without
  // taking the lock (a block cached or taken meanwhile changes nothing
  // either way).
  std::atomic<std::size_t> m_nNbLibresVu{0};
  std::size_t m_nMaxLibres;
  CRecycleurMemoire* m_pclSuivant = nullptr;  // next recycler on the list
};

// The recycler of key Cle, of blocks of nTaille bytes, at most nMaxLibres
// kept. Never destroyed: an object may end after the process's static
// objects. It lives in the library's static storage, not on the heap: the
// library's unload takes it away with the list that leads to it, where a
// heap block (and its list of free blocks) would be left unreachable.
template <class Cle, std::size_t nTaille, std::size_t nMaxLibres>
CRecycleurMemoire& clRecycleurPermanent() {
  alignas(CRecycleurMemoire) static unsigned char s_ab[sizeof(CRecycleurMemoire)];
  static CRecycleurMemoire* const s_pcl = ::new (static_cast<void*>(s_ab)) CRecycleurMemoire(nTaille, nMaxLibres);
  return *s_pcl;
}

// The recycler of the blocks of class T's objects (T is final: no larger
// object asks for one), at most nMaxLibres kept.
template <class T, std::size_t nMaxLibres>
CRecycleurMemoire& clRecycleurDe() {
  static_assert(std::is_final_v<T>, "a derived class's objects would not fit the blocks");
  return clRecycleurPermanent<T, sizeof(T), nMaxLibres>();
}

// The same for a class that others may derive from, whose objects are made
// and destroyed often and are too large for the heap's per-thread cache of
// small blocks (a new block of that size makes the heap gather all its
// freed small blocks first): its operator new and its sized operator
// delete hand a request of exactly sizeof(T) bytes to the recycler and any
// other (a larger derived object's) to the heap. The size decides both
// ways, so that a block goes back where it came from (a derived object of
// T's very size takes a recycled block and gives it back: it fits).
// REQUIRES: T's destructor is virtual wherever an object is deleted
// through a base, so that the delete is given its real size.
template <class T, std::size_t nMaxLibres>
CRecycleurMemoire& clRecycleurExactDe() {
  return clRecycleurPermanent<T, sizeof(T), nMaxLibres>();
}
template <class T, std::size_t nMaxLibres>
void* pAlloueRecycleOuTas(std::size_t nTaille) {
  return nTaille == sizeof(T) ? clRecycleurExactDe<T, nMaxLibres>().pAlloueOuLance() : ::operator new(nTaille);
}
template <class T, std::size_t nMaxLibres>
void LibereRecycleOuTas(void* p, std::size_t nTaille) noexcept {
  if (nTaille == sizeof(T)) {
    clRecycleurExactDe<T, nMaxLibres>().Libere(p);
  } else {
    ::operator delete(p);
  }
}

}  // namespace vj
