// Per-thread recycling pools of the small value objects made and released
// constantly (variables, sub-strings, property objects, database item
// values): each thread that runs language code owns a recycling block
// (STRecycleur) of 35 pool records {head of the free list, blocks held,
// maximum kept}, found through the process's thread key; while only one
// language thread runs (gbMTEnCours clear) the first block ever made
// (gpstTabRecycleur, the block of the thread that started the library)
// serves the whole process. A pooled class takes its blocks from its pool
// and gives them back there; an empty pool, a full pool or a thread without
// a block falls back to the heap, so a pool never fails. Blocks are chained
// through their first word. A block freed by another thread than the one
// that made it joins the freeing thread's list.
//
// The process's key, the list of blocks and their lock are the main
// machine's (CMainVM::s_dwRecyclageInitProcess and its kin make, install
// and free the blocks); this layer only keeps the key it is told and finds
// the block in use.
//
// TRecyclage<T> gives a pooled class its pool: operator new / delete of
// blocks of exactly sizeof(T) (a derived class of another size goes to the
// heap), InitRecyclage and TermRecyclage.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "util/platform/VJTypes.h"
#include "vm/types/CompteMT.h"

namespace vj {

struct STPoolRecyclage {
  void* pTete = nullptr;  // first free block
  u32 nNb = 0;            // blocks held
  u32 nMax = 0;           // blocks kept at most
};

// The block of one thread: one pool head per pooled class, by pool number.
struct STRecycleur {
  static constexpr int kNB_POOLS = 35;
  STPoolRecyclage tabPool[kNB_POOLS];
};

// The first block ever made (the thread that started the library); it
// serves the process while one language thread runs. Null when none.
extern STRecycleur* gpstTabRecycleur;

class CRecyclageThread {
 public:
  static constexpr int kNB_POOLS = STRecycleur::kNB_POOLS;
  static constexpr u32 kCLE_AUCUNE = 0xFFFFFFFFu;  // no thread key

  CRecyclageThread() = delete;

  // The process's thread key of the blocks (kCLE_AUCUNE when none).
  static void s_SetCle(u32 nCle) noexcept { ms_nCle.store(nCle, std::memory_order_release); }
  static u32 s_nGetCle() noexcept { return ms_nCle.load(std::memory_order_acquire); }
  // The calling thread's own block (null when it has none or there is no
  // key); installs one for the calling thread (false without key).
  static STRecycleur* s_pstGetRecycleurThread() noexcept;
  static bool s_bSetRecycleurThread(STRecycleur* pst) noexcept;
  // The record of a pool in the block in use (the first block while one
  // thread runs); null when there is none. Inline: every pooled object made
  // or released asks for it.
  static STPoolRecyclage* s_pstGetPool(unsigned int nPool) {
    if (nPool >= static_cast<unsigned int>(kNB_POOLS)) return nullptr;
    STRecycleur* pst = bMTEnCours() ? s_pstGetRecycleurThread() : gpstTabRecycleur;
    return pst != nullptr ? &pst->tabPool[nPool] : nullptr;
  }
  // Records a pool's maximum for the blocks installed from now on, and
  // gives a new block those maxima.
  static void s_SetMaximum(unsigned int nPool, int nMax);
  static void s_AppliqueMaximum(STRecycleur* pst);
  // Frees the blocks of a pool's list; of every list of a block.
  static void s_VidePool(STPoolRecyclage* pst);
  static void s_VideRecycleur(STRecycleur* pst);

 private:
  // Read by every thread, written by the process's start (atomic: threads
  // that start at once may both reach the start).
  static inline std::atomic<u32> ms_nCle{kCLE_AUCUNE};
};

template <class T>
class TRecyclage {
 public:
  // Records the pool number and key; in the calling thread's block the
  // pool is emptied and takes the maximum.
  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    ms_nPool.store(nPool, std::memory_order_relaxed);
    ms_nCle.store(nCle, std::memory_order_relaxed);
    CRecyclageThread::s_SetMaximum(nPool, nMax);
    if (STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(nPool)) {
      CRecyclageThread::s_VidePool(pst);
      pst->nMax = nMax > 0 ? static_cast<u32>(nMax) : 0;
    }
  }
  static void TermRecyclage(signed char) {
    if (STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(nGetPool())) CRecyclageThread::s_VidePool(pst);
  }
  static void* pAlloue(std::size_t n) {
    STPoolRecyclage* pst = n == sizeof(T) ? CRecyclageThread::s_pstGetPool(nGetPool()) : nullptr;
    if (pst != nullptr && pst->pTete != nullptr) {
      void* p = pst->pTete;
      pst->pTete = *static_cast<void**>(p);
      --pst->nNb;
      return p;
    }
    return ::operator new(n);
  }
  static void Libere(void* p, std::size_t n) noexcept {
    if (p == nullptr) return;
    STPoolRecyclage* pst = n == sizeof(T) ? CRecyclageThread::s_pstGetPool(nGetPool()) : nullptr;
    if (pst == nullptr || pst->nNb >= pst->nMax) {
      ::operator delete(p);
      return;
    }
    *static_cast<void**>(p) = pst->pTete;
    pst->pTete = p;
    ++pst->nNb;
  }
  static unsigned int nGetPool() noexcept { return ms_nPool.load(std::memory_order_relaxed); }
  static unsigned int nGetCle() noexcept { return ms_nCle.load(std::memory_order_relaxed); }

 private:
  // Written by every thread's start with the same values.
  static inline std::atomic<unsigned int> ms_nPool{0};
  static inline std::atomic<unsigned int> ms_nCle{CRecyclageThread::kCLE_AUCUNE};
};

}  // namespace vj
