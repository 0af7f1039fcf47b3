/*
 * Keeps one owner and a list of waiting records for each queue, all under one shared mutex. A
 * thread told to wait by eEntre sleeps outside this code, and Sort makes it owner before
 * signalling it, so it wakes already owning the queue. Retire withdraws a waiter that will not be
 * served. The private helpers take no lock and rely on their caller holding it.
 */
#include "vm/startup/CThreadQueue.h"

#include "vm/startup/CThread.h"

namespace vj {

CThreadQueue::~CThreadQueue() {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(ms_stSectionCritique);
  m_clListe.DeleteAll();
}

pthread_t CThreadQueue::nGetProprietaire() const {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(ms_stSectionCritique);
  return m_nProprietaire;
}

int CThreadQueue::nGetNbAttente() const {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(ms_stSectionCritique);
  int n = 0;
  for (auto* p = m_clListe.pPremier(); p != nullptr; p = m_clListe.pSuivant(p)) ++n;
  return n;
}

CThreadQueue::__CQueuedThread* CThreadQueue::__pclGetQueuedThread(CThread* pclThread) {
  for (auto* p = m_clListe.pPremier(); p != nullptr; p = m_clListe.pSuivant(p)) {
    if (p->pclThread == pclThread) return p;
  }
  return nullptr;
}

CThread* CThreadQueue::__pclGetSuivant(signed char bRetire) {
  __CQueuedThread* p = m_clListe.pPremier();
  if (p == nullptr) return nullptr;
  // Read before the delete, which destroys the entry but not the thread record.
  CThread* pclThread = p->pclThread;
  if (bRetire) delete p;
  return pclThread;
}

void CThreadQueue::__AjouteThread(CThread* pclThread) { m_clListe.Ajoute(new __CQueuedThread(pclThread)); }

int CThreadQueue::eEntre(CThread* pclThread) {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(ms_stSectionCritique);
  const pthread_t nThread = pclThread->m_nThreadSysteme;
  if (m_nProprietaire != 0 && !pthread_equal(m_nProprietaire, nThread)) {
    // The waiter's signal made before it is queued (a record makes it at
    // its first use): the owner's hand-off then always finds it, and a
    // signal refused to memory leaves the queue as it was, as a refused
    // entry does.
    pclThread->pclSignalInterne();
    pclThread->m_pclFileAttente = this;
    __AjouteThread(pclThread);
    return ENTREE_ATTENTE;
  }
  // Re-entry is not counted: if A enters twice, a single Sort still gives the queue away.
  m_nProprietaire = nThread;
  return ENTREE_OBTENUE;
}

void CThreadQueue::Sort() {
  // A unique_lock, since the mutex is released before the signal is set.
  std::unique_lock<CVerrouLegerReentrant> clVerrou(ms_stSectionCritique);
  if (m_nProprietaire == 0) return;
  while (!m_clListe.bVide()) {
    CThread* pclSuivant = __pclGetSuivant(1);
    if (pclSuivant == nullptr) continue;
    // With A owning and B, C waiting, successive calls give B, then C, then 0.
    m_nProprietaire = pclSuivant->m_nThreadSysteme;
    pclSuivant->m_pclFileAttente = nullptr;
    // The reference taken here keeps the signal alive once the lock is dropped.
    CWaitableRefEvent* pclSignal = pclSuivant->pclGetSignalInterne();
    clVerrou.unlock();
    pclSignal->Signal();
    pclSignal->Release();
    return;
  }
  m_nProprietaire = 0;
}

void CThreadQueue::Retire(CThread* pclThread) {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(ms_stSectionCritique);
  pclThread->m_pclFileAttente = nullptr;
  // A thread already chosen by Sort has no entry left: the delete gets null and it stays owner.
  delete __pclGetQueuedThread(pclThread);
}

}  // namespace vj
