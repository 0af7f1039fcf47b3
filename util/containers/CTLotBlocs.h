// CTLotBlocs<nTaille, nParLot, nOctetsReserve>: blocks of nTaille bytes
// handed out by lots. A thread takes its blocks one after the other from its
// current lot (one heap block holding nParLot of them); a block may be given
// back by any thread; a lot is done with once every one of its blocks was
// handed out and given back (the last one gives it back). A block is never
// handed out twice from one taking of its lot: a lot is only walked forward.
//
// For objects made by the thousand and given back in the order they came,
// as a program's parallel tasks are: the heap's slow road (past its
// per-thread cache, when many are alive at once) is taken once a lot
// rather than once a block, and the hand-out and the give-back are a few
// instructions and one atomic subtraction.
//
// A lot done with goes to a reserve shared by every thread, up to
// nOctetsReserve bytes of lots (64 MiB by default), and the next new lot of
// any thread is taken from there before the heap: a program that keeps
// making and awaiting as many objects as before reuses memory already
// mapped. Given back to the heap, a lot this large left the process's
// pages (the heap trims them), and every page of the next one was faulted
// in again, zeroed by the system: for tasks, a fault every eight. The
// reserve is under a light lock, taken once a lot; s_VideReserve gives it
// back to the heap.
//
// Memory: a block still alive keeps its whole lot (at most nParLot - 1
// blocks more); a thread keeps at most one lot partly handed out, whose
// blocks not yet handed out are counted off when the thread ends (the lot
// is done with then if all the others were given back); the reserve holds
// at most nOctetsReserve bytes, and never more lots than were in use at
// once before.
//
// Allocate throws std::bad_alloc when the heap refuses a new lot, as
// operator new does. Free takes a block Allocate gave (by any thread).
// Every block is aligned on 16 bytes. Under the address checker a lot in
// the reserve is wholly poisoned and each block unpoisoned as it is handed
// out again.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

#include "util/platform/CVerrouLeger.h"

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

template <std::size_t nTaille, int nParLot, std::size_t nOctetsReserve = std::size_t{64} << 20>
class CTLotBlocs {
  static_assert(nParLot >= 1, "a lot holds at least one block");

 public:
  // The room before each block (the pointer to its lot, kept aligned) and
  // the distance from one block to the next.
  static constexpr std::size_t kENTETE = 16;
  static constexpr std::size_t kPAS = kENTETE + (nTaille + 15) / 16 * 16;
  // A lot's head (its count of blocks to come back, or its link in the
  // reserve), then its blocks.
  static constexpr std::size_t kTETE = 16;
  static constexpr std::size_t kTAILLE_LOT = kTETE + kPAS * static_cast<std::size_t>(nParLot);

  static void* Allocate() {
    STEtat& st = ts_stEtat;
    if (st.nADonner == 0) __NouveauLot(st);
    unsigned char* p = st.pbySuivant;
#if defined(VJ_LOT_BLOCS_ASAN)
    // (The block's head too: a lot taken from the reserve is poisoned.)
    ASAN_UNPOISON_MEMORY_REGION(p, kENTETE + nTaille);
#endif
    *reinterpret_cast<STLot**>(p) = st.pstLot;
    st.pbySuivant = p + kPAS;
    if (--st.nADonner == 0) st.pstLot = nullptr;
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

  // The lots in use, not yet done with (every thread's), for tests.
  static int nGetNbLotsVivants() { return ms_nNbLots.load(std::memory_order_acquire); }
  // The blocks the calling thread's current lot has not handed out yet.
  static int nGetADonnerThread() { return ts_stEtat.nADonner; }
  // The lots in the reserve, and how many it may hold.
  static int nGetNbLotsReserve() {
    std::lock_guard<CVerrouLeger> clVerrou(ms_clVerrouReserve);
    return ms_nNbReserve;
  }
  static constexpr int kNB_RESERVE_MAX = static_cast<int>(nOctetsReserve / kTAILLE_LOT);
  // Gives every lot of the reserve back to the heap.
  static void s_VideReserve() noexcept {
    STLibre* pst = nullptr;
    {
      std::lock_guard<CVerrouLeger> clVerrou(ms_clVerrouReserve);
      pst = ms_pstReserve;
      ms_pstReserve = nullptr;
      ms_nNbReserve = 0;
    }
    while (pst != nullptr) {
      STLibre* pstSuivant = pst->pstSuivant;
#if defined(VJ_LOT_BLOCS_ASAN)
      ASAN_UNPOISON_MEMORY_REGION(pst, kTAILLE_LOT);
#endif
      pst->~STLibre();
      ::operator delete(static_cast<void*>(pst));
      pst = pstSuivant;
    }
  }

 private:
  struct STLot {
    // The blocks not given back yet, those not yet handed out counted in.
    std::atomic<int> nRestant{nParLot};
  };
  // A lot in the reserve: its head holds the next one.
  struct STLibre {
    STLibre* pstSuivant;
  };
  static_assert(sizeof(STLot) <= kTETE && sizeof(STLibre) <= kTETE, "a lot's head holds its count or its link");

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

  // A lot of the reserve (null when it is empty).
  static void* __pPrendReserve() noexcept {
    STLibre* pst = nullptr;
    {
      std::lock_guard<CVerrouLeger> clVerrou(ms_clVerrouReserve);
      pst = ms_pstReserve;
      if (pst == nullptr) return nullptr;
#if defined(VJ_LOT_BLOCS_ASAN)
      ASAN_UNPOISON_MEMORY_REGION(pst, kTETE);
#endif
      ms_pstReserve = pst->pstSuivant;
      --ms_nNbReserve;
    }
    pst->~STLibre();
    return pst;
  }

  // Keeps a lot done with in the reserve; false when it is full (the
  // caller gives the lot back to the heap).
  static bool __bMetEnReserve(void* p) noexcept {
    if constexpr (kNB_RESERVE_MAX < 1) {
      return false;
    } else {
      std::lock_guard<CVerrouLeger> clVerrou(ms_clVerrouReserve);
      if (ms_nNbReserve >= kNB_RESERVE_MAX) return false;
      auto* pst = new (p) STLibre{ms_pstReserve};
#if defined(VJ_LOT_BLOCS_ASAN)
      // (The head, its link, stays readable; the blocks were poisoned as
      // they came back, their own heads now with them.)
      ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(p) + kTETE, kTAILLE_LOT - kTETE);
#endif
      ms_pstReserve = pst;
      ++ms_nNbReserve;
      return true;
    }
  }

  static void __NouveauLot(STEtat& st) {
    ts_clGarde.bArmee = true;
    void* p = __pPrendReserve();
    if (p == nullptr) p = ::operator new(kTAILLE_LOT);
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
    if (!__bMetEnReserve(pstLot)) ::operator delete(static_cast<void*>(pstLot));
  }

  static inline thread_local STEtat ts_stEtat{nullptr, nullptr, 0};
  static inline thread_local CGarde ts_clGarde;
  static inline std::atomic<int> ms_nNbLots{0};
  static inline CVerrouLeger ms_clVerrouReserve;
  static inline STLibre* ms_pstReserve = nullptr;  // under that lock
  static inline int ms_nNbReserve = 0;             // under that lock
};

}  // namespace vj
