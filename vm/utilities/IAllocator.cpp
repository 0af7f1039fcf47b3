#include "vm/utilities/IAllocator.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace vj {

IAllocator* IAllocator::s_piGetAllocateurTas() {
  static IAllocatorImpl<CMallocAllocator> s_cl;
  return &s_cl;
}

namespace {

// The heap with, for each thread, lists of the blocks it gave back, by
// size class (kGRAIN bytes each, up to kNB_CLASSE classes): a call of a
// treatment takes its variables' block and gives it back at its end, so
// that a loop of calls (or a recursion of some depth) takes the same
// blocks again instead of asking the heap each time. A block carries its
// class in a header of kENTETE bytes (the alignment the block keeps);
// larger blocks, and blocks beyond what a list keeps, go straight to the
// heap (so do those of a thread whose lists were freed). A block given back by another thread than the one that took it
// joins the lists of the thread that gives it back; a thread's lists are
// freed when it ends.
class CAllocateurRecycleBlocs final : public IAllocator {
 public:
  void* vAllocate(unsigned long n) override {
    const std::size_t nTotal = static_cast<std::size_t>(n) + kENTETE;
    if (nTotal < static_cast<std::size_t>(n)) return nullptr;
    const std::size_t nClasse = (nTotal - 1) / kGRAIN;
    void* p = nullptr;
    STListes& st = ts_stListes;
    if (nClasse < kNB_CLASSE && !st.bFini) {
      p = st.tabTete[nClasse];
      if (p != nullptr) {
        st.tabTete[nClasse] = *static_cast<void**>(p);
        --st.tabNb[nClasse];
      } else {
        p = CMallocAllocator::Allocate(static_cast<unsigned long>((nClasse + 1) * kGRAIN));
      }
    } else {
      p = CMallocAllocator::Allocate(static_cast<unsigned long>(nTotal));
    }
    if (p == nullptr) return nullptr;
    *static_cast<std::size_t*>(p) = nClasse;
    return static_cast<unsigned char*>(p) + kENTETE;
  }

  void vRelease(void* pBloc) override {
    if (pBloc == nullptr) return;
    void* p = static_cast<unsigned char*>(pBloc) - kENTETE;
    const std::size_t nClasse = *static_cast<const std::size_t*>(p);
    STListes& st = ts_stListes;
    if (nClasse < kNB_CLASSE && !st.bFini) {
      if (st.tabNb[nClasse] < kMAX_PAR_CLASSE) {
        *static_cast<void**>(p) = st.tabTete[nClasse];
        st.tabTete[nClasse] = p;
        ++st.tabNb[nClasse];
        return;
      }
    }
    CMallocAllocator::Free(p);
  }

 private:
  static constexpr std::size_t kENTETE = alignof(std::max_align_t);
  static constexpr std::size_t kGRAIN = 64;
  static constexpr std::size_t kNB_CLASSE = 32;       // blocks of up to 2 KB
  static constexpr unsigned kMAX_PAR_CLASSE = 64;     // kept per class and thread
  static_assert(kENTETE >= sizeof(std::size_t) && kENTETE >= sizeof(void*));

  struct STListes {
    void* tabTete[kNB_CLASSE] = {};
    unsigned tabNb[kNB_CLASSE] = {};
    // Set when the thread's lists are freed: a block given back by what
    // ends after them goes to the heap.
    bool bFini = false;
    STListes() = default;
    STListes(const STListes&) = delete;
    STListes& operator=(const STListes&) = delete;
    ~STListes() {
      for (void*& pTete : tabTete) {
        while (pTete != nullptr) {
          void* pSuivant = *static_cast<void**>(pTete);
          CMallocAllocator::Free(pTete);
          pTete = pSuivant;
        }
      }
      bFini = true;
    }
  };
  static thread_local STListes ts_stListes;
};

thread_local CAllocateurRecycleBlocs::STListes CAllocateurRecycleBlocs::ts_stListes;

}  // namespace

IAllocator* IAllocator::s_piGetAllocateurRecycle() {
  static CAllocateurRecycleBlocs s_cl;
  return &s_cl;
}

}  // namespace vj
