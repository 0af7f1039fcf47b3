/*
 * Lends worker threads and takes them back through an idle list linked by slot numbers kept in the
 * workers themselves. A worker counts as busy from pclReserveThread until __FinTravail, which the
 * worker's own loop reaches after its work and EndOfThread reaches from outside. Trimming and
 * shutdown both go through __ArreteWorker, which leaves the mutex for a while, so their loops read
 * the shared state afresh at each turn.
 */
#include "db/manager/CThreadPool.h"

#include "db/module/CXErrorModule7.h"

namespace vj {

CThreadPool::CThreadPool() { CGarbageCollector::Register(this); }

CThreadPool::~CThreadPool() {
  CGarbageCollector::Unregister(this);
  Terminate();
}

void CThreadPool::xInit() {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutex);
    m_nTeteLibre = -1;
  }
  AddResize(kPERIODE);
}

CThreadInfo* CThreadPool::pclReserveThread(signed char /*bOption*/) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  ++m_nOccupes;
  if (m_nOccupes > m_nPic) m_nPic = m_nOccupes;
  if (m_nTeteLibre >= 0) {
    CThreadInfo* pcl = *m_tabWorkers.pGet(m_nTeteLibre);
    // The head is taken, so the worker that went idle last is the first one used again.
    m_nTeteLibre = pcl->m_nSuivantLibre;
    pcl->m_nSuivantLibre = -1;
    return pcl;
  }
  auto* pcl = new CThreadInfo();
  pcl->dwAddRef();
  pcl->m_pclPool = this;
  try {
    pcl->m_nIndex = m_tabWorkers.xnAdd(pcl);
  } catch (...) {
    --m_nOccupes;
    pcl->dwRelease();
    throw;
  }
  try {
    // The start is awaited: a worker is never stopped and released before
    // its thread has reported that it runs.
    if (!pcl->clThread().xbStart(&CThreadPool::__ProcedureWorker, pcl, &gstMyModuleInfo7, kERREUR_THREAD, true,
                                 false)) {
      throw _CXErrorModule7(kERREUR_THREAD);
    }
  } catch (...) {
    // The slot is already filled here; it is freed before the release so that the bag keeps no
    // pointer to a released worker.
    m_tabWorkers.Supprime(pcl->m_nIndex);
    --m_nOccupes;
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CThreadPool::__ProcedureWorker(CVJThread* pclThread) {
  auto* pcl = static_cast<CThreadInfo*>(pclThread->pGetParametre());
  CThreadPool* pclPool = pcl->m_pclPool;
  pclThread->Started();
  try {
    while (!pclThread->bMustStop()) {
      pcl->Attend();
      // A stop posts too, so this wake may come without work.
      if (pclThread->bMustStop()) break;
      pcl->Execute();
      pcl->Reset();
      std::lock_guard<std::recursive_mutex> verrou(pclPool->m_mutex);
      pclPool->__FinTravail(pcl);
    }
  } catch (...) {
    // Work that throws ends its worker; its slot stays until the next trim.
  }
  pcl->Reset();
  pclThread->Stopped();
}

void CThreadPool::EndOfThread(CThreadInfo* pclThread) {
  pclThread->Reset();
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  __FinTravail(pclThread);
}

void CThreadPool::__FinTravail(CThreadInfo* pclThread) {
  --m_nOccupes;
  CThreadInfo** pp = m_tabWorkers.pGet(pclThread->m_nIndex);
  // __ArreteWorker may have freed the slot while the work was running. Such a worker still leaves
  // the busy count but must not be linked again, since it is about to end.
  if (pp == nullptr || *pp != pclThread) return;
  pclThread->m_nSuivantLibre = m_nTeteLibre;
  m_nTeteLibre = pclThread->m_nIndex;
}

void CThreadPool::__RetireDesLibres(CThreadInfo* pclThread) {
  // Walking the address of each link lets the head and a middle worker be unlinked by the same
  // assignment.
  int* pnLien = &m_nTeteLibre;
  while (*pnLien >= 0) {
    CThreadInfo* pcl = *m_tabWorkers.pGet(*pnLien);
    if (pcl == pclThread) {
      *pnLien = pcl->m_nSuivantLibre;
      pcl->m_nSuivantLibre = -1;
      return;
    }
    pnLien = &pcl->m_nSuivantLibre;
  }
}

void CThreadPool::__ArreteWorker(std::unique_lock<std::recursive_mutex>& verrou, CThreadInfo* pclThread) {
  __RetireDesLibres(pclThread);
  m_tabWorkers.Supprime(pclThread->m_nIndex);
  // The stop request comes before the post, so the woken thread finds it set and leaves its loop.
  pclThread->clThread().Stop(false);
  pclThread->Poste();
  // The worker may be finishing its work: it takes the pool mutex to go
  // idle, so the wait runs without it.
  verrou.unlock();
  pclThread->clThread().Stop(true);
  pclThread->dwRelease();
  verrou.lock();
}

void CThreadPool::ReSize() {
  {
    std::unique_lock<std::recursive_mutex> verrou(m_mutex);
    const int nWorkers = m_tabWorkers.nGetNbOccupes();
    const int nPic = m_nPic < 0 ? 0 : m_nPic;
    if (nPic < nWorkers && static_cast<long>(nWorkers - nPic) * 100 > static_cast<long>(nPic) * 10) {
      // With 10 workers and a peak of 8, 200 > 80 and one stops; with 30 and a peak of 10, 20 / 5
      // = 4 stop.
      const int nArrets = nWorkers - nPic < 5 ? 1 : (nWorkers - nPic) / 5;
      for (int i = 0; i < nArrets && m_nTeteLibre >= 0; ++i) {
        __ArreteWorker(verrou, *m_tabWorkers.pGet(m_nTeteLibre));
      }
    }
    // The next period's peak starts from the workers busy now, not from zero.
    m_nPic = m_nOccupes;
  }
  if (!bGetNextResize(nullptr)) AddResize(kPERIODE);
}

void CThreadPool::Terminate() {
  std::unique_lock<std::recursive_mutex> verrou(m_mutex);
  for (;;) {
    CThreadInfo* pcl = nullptr;
    // The search restarts from slot 0 after each stop, because the bag may have changed while the
    // mutex was free.
    for (int i = 0; i < m_tabWorkers.nGetHaut() && pcl == nullptr; ++i) {
      CThreadInfo** pp = m_tabWorkers.pGet(i);
      if (pp != nullptr) pcl = *pp;
    }
    if (pcl == nullptr) break;
    __ArreteWorker(verrou, pcl);
  }
  m_nTeteLibre = -1;
}

int CThreadPool::nGetNbWorkers() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return m_tabWorkers.nGetNbOccupes();
}

int CThreadPool::nGetNbOccupes() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return m_nOccupes;
}

int CThreadPool::nGetPic() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return m_nPic;
}

int CThreadPool::nGetNbLibres() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  int n = 0;
  for (int i = m_nTeteLibre; i >= 0; i = (*m_tabWorkers.pGet(i))->m_nSuivantLibre) ++n;
  return n;
}

}  // namespace vj
