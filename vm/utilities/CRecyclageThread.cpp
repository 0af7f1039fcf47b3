#include "vm/utilities/CRecyclageThread.h"

#include <pthread.h>

#include <array>
#include <atomic>

#include "vm/types/CompteMT.h"

namespace vj {

namespace {

using TTable = std::array<STPoolRecyclage, CRecyclageThread::kNB_POOLS>;

std::array<std::atomic<u32>, CRecyclageThread::kNB_POOLS> gtabMaximum{};
TTable* gpstTableProcessus = nullptr;

void VideTable(TTable* pst) {
  for (STPoolRecyclage& st : *pst) CRecyclageThread::s_VidePool(&st);
}

void FinThread(void* p) {
  auto* pst = static_cast<TTable*>(p);
  if (pst == gpstTableProcessus) return;  // the process table stays until its owner ends it
  VideTable(pst);
  delete pst;
}

pthread_key_t nCle() {
  static const pthread_key_t n = [] {
    pthread_key_t k;
    pthread_key_create(&k, &FinThread);
    return k;
  }();
  return n;
}

TTable* pstTableThread() { return static_cast<TTable*>(pthread_getspecific(nCle())); }

}  // namespace

void CRecyclageThread::s_InitThread() {
  if (pstTableThread() != nullptr) return;
  auto* pst = new TTable();
  for (int i = 0; i < kNB_POOLS; ++i) (*pst)[static_cast<std::size_t>(i)].nMax = gtabMaximum[static_cast<std::size_t>(i)];
  pthread_setspecific(nCle(), pst);
  if (gpstTableProcessus == nullptr) gpstTableProcessus = pst;
}

void CRecyclageThread::s_TermThread() {
  TTable* pst = pstTableThread();
  if (pst == nullptr) return;
  pthread_setspecific(nCle(), nullptr);
  if (pst == gpstTableProcessus) gpstTableProcessus = nullptr;
  VideTable(pst);
  delete pst;
}

unsigned int CRecyclageThread::s_nGetCle() { return static_cast<unsigned int>(nCle()); }

STPoolRecyclage* CRecyclageThread::s_pstGetPool(unsigned int nPool) {
  if (nPool >= static_cast<unsigned int>(kNB_POOLS)) return nullptr;
  TTable* pst = bMTEnCours() ? pstTableThread() : gpstTableProcessus;
  return pst != nullptr ? &(*pst)[nPool] : nullptr;
}

void CRecyclageThread::s_SetMaximum(unsigned int nPool, int nMax) {
  if (nPool < static_cast<unsigned int>(kNB_POOLS)) gtabMaximum[nPool] = nMax > 0 ? static_cast<u32>(nMax) : 0;
}

void CRecyclageThread::s_VidePool(STPoolRecyclage* pst) {
  while (pst->pTete != nullptr) {
    void* p = pst->pTete;
    pst->pTete = *static_cast<void**>(p);
    ::operator delete(p);
  }
  pst->nNb = 0;
}

}  // namespace vj
