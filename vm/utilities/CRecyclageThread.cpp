/*
 * Reaches the calling thread's block through the pthread key, keeps the process-wide pool maxima
 * that new blocks copy, and frees pooled memory.
 */
#include "vm/utilities/CRecyclageThread.h"

#include <pthread.h>

#include <array>
#include <atomic>

namespace vj {

STRecycleur* gpstTabRecycleur = nullptr;

namespace {

// Zero until s_SetMaximum runs; a pool with maximum 0 keeps no block, since TRecyclage then frees
// what is given back.
std::array<std::atomic<u32>, CRecyclageThread::kNB_POOLS> gtabMaximum{};

}  // namespace

STRecycleur* CRecyclageThread::s_pstGetRecycleurThread() noexcept {
  const u32 nCle = s_nGetCle();
  // Checked first, because the pthread calls need a key that was created.
  if (nCle == kCLE_AUCUNE) return nullptr;
  return static_cast<STRecycleur*>(pthread_getspecific(static_cast<pthread_key_t>(nCle)));
}

bool CRecyclageThread::s_bSetRecycleurThread(STRecycleur* pst) noexcept {
  const u32 nCle = s_nGetCle();
  if (nCle == kCLE_AUCUNE) return false;
  return pthread_setspecific(static_cast<pthread_key_t>(nCle), pst) == 0;
}

void CRecyclageThread::s_SetMaximum(unsigned int nPool, int nMax) {
  if (nPool < static_cast<unsigned int>(kNB_POOLS)) gtabMaximum[nPool] = nMax > 0 ? static_cast<u32>(nMax) : 0;
}

void CRecyclageThread::s_AppliqueMaximum(STRecycleur* pst) {
  for (int i = 0; i < kNB_POOLS; ++i) pst->tabPool[i].nMax = gtabMaximum[static_cast<std::size_t>(i)];
}

void CRecyclageThread::s_VidePool(STPoolRecyclage* pst) {
  while (pst->pTete != nullptr) {
    void* p = pst->pTete;
    // The link is the block's own first word, so it must be read before the delete.
    pst->pTete = *static_cast<void**>(p);
    ::operator delete(p);
  }
  pst->nNb = 0;
}

void CRecyclageThread::s_VideRecycleur(STRecycleur* pst) {
  for (STPoolRecyclage& st : pst->tabPool) s_VidePool(&st);
}

}  // namespace vj
