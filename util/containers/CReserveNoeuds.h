// CReserveNoeuds: the freed nodes of one owner's node-based containers
// (maps, hash tables), kept for their next insertions, and
// CAllocateurReserve, the allocator that draws them from it.
//
// A container that takes one node and gives it back at every operation
// (a lock taken and given back, a range noted and forgotten) otherwise pays
// the heap's allocation and free each time. Every request of one object of
// at most kTAILLE bytes takes a block of kTAILLE bytes: the last one given
// back first, else a new one from the heap. Any other request (an array of
// buckets, a larger node) goes to the heap as it asks. At most nMaxLibres
// blocks are kept; one given back beyond goes to the heap, so that what is
// kept stays bounded by the owner's largest need, never more.
//
// REQUIRES: the reserve outlives every container whose allocator names it
// (declare it before them), and the containers that share it are used by
// one thread at a time (no lock of its own: its owner serialises the
// calls). Under the address checker a kept block is unreadable until it is
// handed out again, all but its first word: the link to the next kept block
// stays readable so that the leak checker, which ignores pointers found in
// unreadable memory, still sees the kept blocks as held while the reserve
// lives (a process that ends with its files open keeps its reserves).
#pragma once

#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VJ_RESERVE_NOEUDS_ASAN 1
#endif
#endif

namespace vj {

class CReserveNoeuds {
 public:
  static constexpr std::size_t kTAILLE = 64;  // bytes of a block: a map node of two 16-byte halves

  explicit CReserveNoeuds(std::size_t nMaxLibres = 256) : m_nMaxLibres(nMaxLibres) {}
  ~CReserveNoeuds() { Vide(); }
  CReserveNoeuds(const CReserveNoeuds&) = delete;
  CReserveNoeuds& operator=(const CReserveNoeuds&) = delete;

  // A block of nTaille bytes, aligned as the heap's: std::bad_alloc when
  // memory runs out.
  void* pAlloue(std::size_t nTaille) {
    if (nTaille > kTAILLE) return ::operator new(nTaille);
    if (m_pstLibres == nullptr) return ::operator new(kTAILLE);
    _stLIBRE* pst = m_pstLibres;
    __Ouvre(pst);
    m_pstLibres = pst->pstSuivant;
    --m_nNbLibres;
    return pst;
  }
  // Gives back a block that pAlloue(nTaille) handed out.
  void Libere(void* p, std::size_t nTaille) noexcept {
    if (nTaille > kTAILLE || m_nNbLibres >= m_nMaxLibres) {
      ::operator delete(p);
      return;
    }
    auto* pst = static_cast<_stLIBRE*>(p);
    pst->pstSuivant = m_pstLibres;
    __Ferme(pst);
    m_pstLibres = pst;
    ++m_nNbLibres;
  }
  // Frees every block kept.
  void Vide() noexcept {
    while (m_pstLibres != nullptr) {
      _stLIBRE* pst = m_pstLibres;
      __Ouvre(pst);
      m_pstLibres = pst->pstSuivant;
      ::operator delete(pst);
    }
    m_nNbLibres = 0;
  }
  std::size_t nGetNbLibres() const { return m_nNbLibres; }

 private:
  struct _stLIBRE {
    _stLIBRE* pstSuivant;
  };
  // The bytes of a kept block after its link.
  static void __Ouvre(_stLIBRE* p) {
#ifdef VJ_RESERVE_NOEUDS_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p + 1, kTAILLE - sizeof(_stLIBRE));
#else
    (void)p;
#endif
  }
  static void __Ferme(_stLIBRE* p) {
#ifdef VJ_RESERVE_NOEUDS_ASAN
    ASAN_POISON_MEMORY_REGION(p + 1, kTAILLE - sizeof(_stLIBRE));
#else
    (void)p;
#endif
  }

  _stLIBRE* m_pstLibres = nullptr;  // the blocks kept, the last given back first
  std::size_t m_nNbLibres = 0;
  std::size_t m_nMaxLibres;
};

// The allocator of a standard container whose nodes come from a reserve.
// Two allocators are equal when they name the same reserve.
template <class T>
class CAllocateurReserve {
 public:
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the reserve's blocks have the heap's alignment");

  explicit CAllocateurReserve(CReserveNoeuds* pclReserve) noexcept : m_pclReserve(pclReserve) {}
  template <class U>
  CAllocateurReserve(const CAllocateurReserve<U>& cl) noexcept : m_pclReserve(cl.pclGetReserve()) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(m_pclReserve->pAlloue(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { m_pclReserve->Libere(p, n * sizeof(T)); }

  CReserveNoeuds* pclGetReserve() const noexcept { return m_pclReserve; }
  template <class U>
  bool operator==(const CAllocateurReserve<U>& cl) const noexcept {
    return m_pclReserve == cl.pclGetReserve();
  }

 private:
  CReserveNoeuds* m_pclReserve;
};

}  // namespace vj
