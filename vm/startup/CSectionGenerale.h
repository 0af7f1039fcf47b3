// CSectionGenerale: the main machine's general section (a light reentrant
// lock, CVerrouLegerReentrant) that also excludes the calls made without
// it: a frame's look-up while several threads run reads the code store's
// index, a treatment's description and its link, and takes its frame,
// with no lock, counted as a call in flight (bEntreAppel, SortAppel).
//
// The holder's first taking marks the section held and then waits out the
// calls in flight; a call counts itself and then looks at the mark, and
// with the mark set it leaves the count and takes the section instead (the
// two seq_cst pairs: either the holder sees the call counted, or the call
// sees the mark). So a writer under the section (a block's unload deleting
// descriptions, a load linking a treatment) meets no call that read what
// it changes, and a call after the holder let go sees its writes (the mark
// cleared by a release store, read by an acquire load). The wait does not
// starve: a call that finds the mark takes the section, which the waiter
// holds, and is no longer counted.
//
// REQUIRES of a counted call: it takes no lock that a holder of this
// section may hold while it takes it (the frames' list and a treatment's
// kept frames are taken inside this section, never the other way), and it
// never takes this section while counted.
#pragma once

#include <atomic>
#include <thread>

#include "util/platform/CVerrouLegerReentrant.h"
#include "vm/types/CompteMT.h"

namespace vj {

class CSectionGenerale : public CVerrouLegerReentrant {
 public:
  void lock() noexcept { _Prend([this] { __MarqueEtAttend(); }); }
  bool try_lock() noexcept { return _bEssaie([this] { __MarqueEtAttend(); }); }
  // REQUIRES: the calling thread holds the section.
  void unlock() noexcept {
    _Rend([this] { m_bTenue.store(false, std::memory_order_release); });
  }

  // A call without the section: true when it may go on counted (then
  // SortAppel once it holds what it took), false when the section is held
  // (the call is not counted and takes the section).
  bool bEntreAppel() noexcept {
    m_nAppels.fetch_add(1, std::memory_order_seq_cst);
    if (!m_bTenue.load(std::memory_order_seq_cst)) [[likely]] return true;
    m_nAppels.fetch_sub(1, std::memory_order_release);
    return false;
  }
  void SortAppel() noexcept { m_nAppels.fetch_sub(1, std::memory_order_release); }

 private:
  void __MarqueEtAttend() noexcept {
    m_bTenue.store(true, std::memory_order_seq_cst);
    for (int n = 0; m_nAppels.load(std::memory_order_seq_cst) != 0; ++n) {
      // A call in flight ends in a few hundred instructions; a thread
      // preempted in one is waited for by yielding.
      if (n < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      } else {
        std::this_thread::yield();
      }
    }
  }

  // Apart from the lock's word: every call writes the count.
  alignas(64) std::atomic<int> m_nAppels{0};
  std::atomic<bool> m_bTenue{false};
};

// The general section taken while several threads run (as CSectionSiMT
// takes the others).
class CSectionGeneraleSiMT {
 public:
  explicit CSectionGeneraleSiMT(CSectionGenerale& clSection) : m_pclSection(bMTEnCours() ? &clSection : nullptr) {
    if (m_pclSection != nullptr) m_pclSection->lock();
  }
  ~CSectionGeneraleSiMT() {
    if (m_pclSection != nullptr) m_pclSection->unlock();
  }
  CSectionGeneraleSiMT(const CSectionGeneraleSiMT&) = delete;
  CSectionGeneraleSiMT& operator=(const CSectionGeneraleSiMT&) = delete;

 private:
  CSectionGenerale* m_pclSection;
};

}  // namespace vj
