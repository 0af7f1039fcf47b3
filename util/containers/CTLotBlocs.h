// CTLotBlocs<nTaille, nParLot>: blocks of nTaille bytes handed out by lots.
// A thread takes its blocks one after the other from its current lot (one
// heap block holding nParLot of them); a block may be given back by any
// thread; a lot goes back to the heap once every one of its blocks was
// handed out and given back (the last one gives it back). No block is used
// twice: a lot is only walked forward.
//
// For objects made by the thousand and given back in the order they came,
// as a program's parallel tasks are: the heap's slow road (past its
// per-thread cache, when many are alive at once) is taken once a lot
// rather than once a block, and the hand-out and the give-back are a few
// instructions and one atomic subtraction.
//
// Memory: a block still alive keeps its whole lot (at most nParLot - 1
// blocks more); a thread keeps at most one lot partly handed out, whose
// blocks not yet handed out are counted off when the thread ends (the lot
// goes back then if all the others were given back).
//
// Allocate throws std::bad_alloc when the heap refuses a new lot, as
// operator new does. Free takes a block Allocate gave (by any thread).
// Every block is aligned on 16 bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VJ_LOT_BLOCS_ASAN 1
#endif
#endif
#if !defined(VJ_LOT_BLOCS_ASAN) && defined(__SANITIZE_ADDRESS__)
#define VJ_LOT_BLOCS_ASAN 1
#endif
#if defined(VJ_LOT_BLOCS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace vj {

template <std::size_t nTaille, int nParLot>
class CTLotBlocs {
  static_assert(nParLot >= 1, "a lot holds at least one block");

 public:
  // The room before each block (the pointer to its lot, kept aligned) and
  // the distance from one block to the next.
  static constexpr std::size_t kENTETE = 16;
  static constexpr std::size_t kPAS = kENTETE + (nTaille + 15) / 16 * 16;

  static void* Allocate() {
    STEtat& st = ts_stEtat;
    if (st.nADonner == 0) __NouveauLot(st);
    unsigned char* p = st.pbySuivant;
    *reinterpret_cast<STLot**>(p) = st.pstLot;
    st.pbySuivant = p + kPAS;
    if (--st.nADonner == 0) st.pstLot = nullptr;
#if defined(VJ_LOT_BLOCS_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p + kENTETE, nTaille);
#endif
    return p + kENTETE;
  }

  static void Free(void* pBloc) noexcept {
    if (pBloc == nullptr) return;
    auto* p = static_cast<unsigned char*>(pBloc) - kENTETE;
    STLot* pstLot = *reinterpret_cast<STLot**>(p);
#if defined(VJ_LOT_BLOCS_ASAN)
    // A block given back is never handed out again: any later use of it is
    // reported as the heap's would be.
    ASAN_POISON_MEMORY_REGION(pBloc, nTaille);
#endif
    __Rend(pstLot, 1);
  }

  // The lots not yet given back to the heap (every thread's), for tests.
  static int nGetNbLotsVivants() { return ms_nNbLots.load(std::memory_order_acquire); }
  // The blocks the calling thread's current lot has not handed out yet.
  static int nGetADonnerThread() { return ts_stEtat.nADonner; }

 private:
  struct STLot {
    // The blocks not given back yet, those not yet handed out counted in.
    std::atomic<int> nRestant{nParLot};
  };
  static constexpr std::size_t kTETE = (sizeof(STLot) + 15) / 16 * 16;

  // The calling thread's current lot: trivially made and ended, so that
  // reading it costs no initialisation test.
  struct STEtat {
    STLot* pstLot;
    unsigned char* pbySuivant;
    int nADonner;
  };
  // Made on a thread's first lot: counts off, at the thread's end, the
  // blocks its current lot did not hand out.
  struct CGarde {
    bool bArmee = false;
    ~CGarde() {
      STEtat& st = ts_stEtat;
      if (st.pstLot != nullptr && st.nADonner > 0) __Rend(st.pstLot, st.nADonner);
      st = STEtat{nullptr, nullptr, 0};
    }
  };

  static void __NouveauLot(STEtat& st) {
    ts_clGarde.bArmee = true;
    void* p = ::operator new(kTETE + kPAS * static_cast<std::size_t>(nParLot));
    auto* pstLot = new (p) STLot();
    ms_nNbLots.fetch_add(1, std::memory_order_relaxed);
    st.pstLot = pstLot;
    st.pbySuivant = static_cast<unsigned char*>(p) + kTETE;
    st.nADonner = nParLot;
  }

  static void __Rend(STLot* pstLot, int n) noexcept {
    if (pstLot->nRestant.fetch_sub(n, std::memory_order_acq_rel) != n) return;
    pstLot->~STLot();
    ms_nNbLots.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete(static_cast<void*>(pstLot));
  }

  static inline thread_local STEtat ts_stEtat{nullptr, nullptr, 0};
  static inline thread_local CGarde ts_clGarde;
  static inline std::atomic<int> ms_nNbLots{0};
};

}  // namespace vj
