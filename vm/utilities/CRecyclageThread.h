// Per-thread recycling pools of the small value objects made and released
// constantly (variables, sub-strings, property objects, database item
// values): each thread owns a table of 35 pool records {head of the free
// list, blocks held, maximum kept}, found through one thread key; while only
// one language thread runs (gbMTEnCours clear) the first thread's table
// serves the whole process. A pooled class takes its blocks from its pool
// and gives them back there; an empty pool, a full pool or a thread without
// a table falls back to the heap, so a pool never fails. Blocks are chained
// through their first word. A block freed by another thread than the one
// that made it joins the freeing thread's list.
//
// TRecyclage<T> gives a pooled class its pool: operator new / delete of
// blocks of exactly sizeof(T) (a derived class of another size goes to the
// heap), InitRecyclage and TermRecyclage.
#pragma once

#include <cstddef>
#include <new>

#include "util/platform/VJTypes.h"

namespace vj {

struct STPoolRecyclage {
  void* pTete = nullptr;  // first free block
  u32 nNb = 0;            // blocks held
  u32 nMax = 0;           // blocks kept at most
};

class CRecyclageThread {
 public:
  static constexpr int kNB_POOLS = 35;

  CRecyclageThread() = delete;

  // Makes the calling thread's table (each pool with the maximum last given
  // to InitRecyclage for its number); the first table made also serves the
  // process while one thread runs. Nothing when the thread has one.
  static void s_InitThread();
  // Frees the blocks and the table of the calling thread.
  static void s_TermThread();
  // The thread key of the tables.
  static unsigned int s_nGetCle();
  // The record of a pool in the table in use (the process table while one
  // thread runs); null when there is none.
  static STPoolRecyclage* s_pstGetPool(unsigned int nPool);
  // Records a pool's maximum for the tables made from now on.
  static void s_SetMaximum(unsigned int nPool, int nMax);
  // Frees the blocks of a pool's list.
  static void s_VidePool(STPoolRecyclage* pst);
};

template <class T>
class TRecyclage {
 public:
  // Records the pool number and key; in the calling thread's table the
  // pool is emptied and takes the maximum.
  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    ms_nPool = nPool;
    ms_nCle = nCle;
    CRecyclageThread::s_SetMaximum(nPool, nMax);
    if (STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(nPool)) {
      CRecyclageThread::s_VidePool(pst);
      pst->nMax = nMax > 0 ? static_cast<u32>(nMax) : 0;
    }
  }
  static void TermRecyclage(signed char) {
    if (STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(ms_nPool)) CRecyclageThread::s_VidePool(pst);
  }
  static void* pAlloue(std::size_t n) {
    STPoolRecyclage* pst = n == sizeof(T) ? CRecyclageThread::s_pstGetPool(ms_nPool) : nullptr;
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
    STPoolRecyclage* pst = n == sizeof(T) ? CRecyclageThread::s_pstGetPool(ms_nPool) : nullptr;
    if (pst == nullptr || pst->nNb >= pst->nMax) {
      ::operator delete(p);
      return;
    }
    *static_cast<void**>(p) = pst->pTete;
    pst->pTete = p;
    ++pst->nNb;
  }
  static unsigned int nGetPool() noexcept { return ms_nPool; }

 private:
  static inline unsigned int ms_nPool = 0;
  static inline unsigned int ms_nCle = 0;
};

}  // namespace vj
