// CVMFactory: the machine's value factory, object 102 of the machine
// library (include/IVMFactory.h). Every decimal that crosses libraries comes
// from it and goes back to it, so that a decimal made in one library can be
// given back by any other.
//
// Decimals live in 32-byte cells cut from blocks of kNB_CELLULES cells (4,096
// bytes of cells, then the block's free-list head, next block and free
// count: CVMFBlock). A decimal fills its cell, so a free cell keeps the link
// to the next free cell in its first pointer-size word (an 8-byte pointer
// does not fit a 32-bit layout's last 4 bytes), which only a handed-out
// decimal uses. A decimal is a copy of its model (or 0,
// precision 38, scale 0) built in place; no destructor runs when it goes
// back. The first block lives in the object; a block whose cells are all
// free again is returned, never the first.
//
// Threads: one mutex guards the blocks. The machine library makes the
// process's factory at load time (constant initialisation, gclVMFactory) and
// publishes it as gpiVMFactory and object 102; every library that holds
// decimals binds that one.
#pragma once

#include <mutex>

#include "include/IVMFactory.h"
#include "util/values/CDecimal.h"

namespace vj {

class CVMFactory final : public IVMFactory {
 public:
  static constexpr int kNB_CELLULES = 128;
  static constexpr std::size_t kTAILLE_CELLULE = 32;
  static_assert(sizeof(CDecimal) <= kTAILLE_CELLULE, "a decimal fits its cell");

  constexpr CVMFactory() = default;
  CVMFactory(const CVMFactory&) = delete;
  CVMFactory& operator=(const CVMFactory&) = delete;
  // Frees every block after the first (decimals still out die with them).
  ~CVMFactory();

  IDecimal* piCreeDecimal(const IDecimal* piModele) override;
  void LibereDecimal(IDecimal* pi) override;
  int nGetVersion() override { return 1; }

  // Decimals handed out and not given back (for memory dumps and tests).
  int nNbDecimauxUtilises() const {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    return m_nUtilises;
  }

 private:
  // A block of cells (4,096 bytes of cells, then the head of its free list,
  // the next block of the chain and its free count). The chain starts at
  // the factory's own block.
  struct CVMFBlock {
    alignas(16) unsigned char abyCellules[kNB_CELLULES * kTAILLE_CELLULE] = {};
    unsigned char* pLibre = nullptr;   // first free cell
    CVMFBlock* pSuivant = nullptr;
    u32 nLibres = 0;
    bool bPrepare = false;

    // All cells free, chained in address order.
    void Prepare();
    // A free cell of the first block of the chain from this one that has
    // one; a new block appended at the end when none has; null when it
    // cannot be made.
    unsigned char* pAlloc();
    // The cell back to the block of the chain that holds it, then every
    // block after this one that is wholly free again is unlinked and freed
    // (this one never). False when no block of the chain holds it.
    bool Free(unsigned char* pCellule);
  };
  static unsigned char*& __Lien(unsigned char* pCellule) {
    return *reinterpret_cast<unsigned char**>(pCellule);
  }

  mutable std::mutex m_mutex;
  CVMFBlock m_stPremier;
  int m_nUtilises = 0;
};

}  // namespace vj
