// CVMFactory: the machine's value factory, object 102 of the machine
// library (include/IVMFactory.h). Every decimal that crosses libraries comes
// from it and goes back to it, so that a decimal made in one library can be
// given back by any other.
//
// Decimals live in 32-byte cells cut from blocks of kNB_CELLULES cells (4,096
// bytes of cells, then the block's free-list head, its links and free
// count: CVMFBlock). A decimal fills its cell, so a free cell keeps the link
// to the next free cell in its first pointer-size word (an 8-byte pointer
// does not fit a 32-bit layout's last 4 bytes), which only a handed-out
// decimal uses. A decimal is a copy of its model (or 0,
// precision 38, scale 0) built in place; no destructor runs when it goes
// back. The first block lives in the object; a block whose cells are all
// free again is returned, never the first.
//
// Cost: a decimal is taken from the first block while it has a free cell,
// else from a block of the list of the others that have one; a decimal given
// back finds its block by a binary search of the others sorted by address.
// So a pool of n decimals takes and gives back each in O(log n), whatever
// the order (walking the blocks from the first would make n decimals cost
// O(n^2)). A pointer that no block holds is ignored, as before.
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
  // its links in the list of blocks with a free cell and its free count).
  struct CVMFBlock {
    alignas(16) unsigned char abyCellules[kNB_CELLULES * kTAILLE_CELLULE] = {};
    unsigned char* pLibre = nullptr;   // first free cell
    CVMFBlock* pSuivant = nullptr;     // in the list of blocks with a free cell
    CVMFBlock* pPrecedent = nullptr;
    u32 nLibres = 0;
    bool bPrepare = false;

    // All cells free, chained in address order.
    void Prepare();
    bool bContient(const unsigned char* p) const {
      return p >= abyCellules && p < abyCellules + sizeof abyCellules;
    }
    // REQUIRES: nLibres > 0. Takes the first free cell.
    unsigned char* pPrend();
    // Gives back the cell that holds p.
    void Rend(unsigned char* p);
  };
  static unsigned char*& __Lien(unsigned char* pCellule) {
    return *reinterpret_cast<unsigned char**>(pCellule);
  }

  // Under the mutex. A free cell, a new block made when none has one; null
  // when it cannot be made.
  unsigned char* __pAlloue();
  // Under the mutex. The cell back to its block among the others (not the
  // first); such a block wholly free is freed. False when none holds it.
  bool __bLibere(unsigned char* pCellule);
  // Index in m_ppBlocs of the first block whose cells start above p.
  u32 __nApres(const unsigned char* p) const;
  bool __bAjouteBloc(CVMFBlock* pBloc);  // into m_ppBlocs (false: no memory)
  void __Accroche(CVMFBlock* pBloc);     // into the list of blocks with a free cell
  void __Decroche(CVMFBlock* pBloc);

  mutable std::mutex m_mutex;
  CVMFBlock m_stPremier;
  CVMFBlock** m_ppBlocs = nullptr;   // the other blocks, by address
  u32 m_nBlocs = 0;
  u32 m_nCapaciteBlocs = 0;
  CVMFBlock* m_pAvecLibres = nullptr;  // other blocks with a free cell
  int m_nUtilises = 0;
};

}  // namespace vj
