#include "vm/startup/CThreadTache.h"

#include <thread>

#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CParallelTask.h"

namespace vj {

// ---- Task threads ---------------------------------------------------------------------------

void CThreadTache::vThreadAttend(CWaitableObject* pclObjet, int nTimeout, int nInutilise, int* pnObtenu,
                                 int nBlocage) {
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet();
  if (pclScheduler != nullptr) pclScheduler->BloqueTache();
  CThread::vThreadAttend(pclObjet, nTimeout, nInutilise, pnObtenu, nBlocage);
  if (pclScheduler != nullptr) pclScheduler->DebloqueTache();
}

bool CThreadTache::vbArreteExecutionInterne(CXError* pclErreur) {
  if (m_pclTache == nullptr) return CThread::vbArreteExecutionInterne(pclErreur);
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclTache->clGetMutex());
  m_pclTache->SetEtat_DansSection(CParallelTask::ETAT_ANNULATION);
  return CThread::vbArreteExecutionInterne(pclErreur);
}

// ---- Workers --------------------------------------------------------------------------------

CThreadTacheWorker::CThreadTacheWorker(const wchar_t* pszNom, signed char bFlag)
    : CThreadTache(pszNom, gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr,
                   TYPE_TACHE_WORKER, bFlag) {
  m_clSemaphore.Init(0, 1);
}

CThreadTacheWorker::~CThreadTacheWorker() { CZList::Detache(); }

bool CThreadTacheWorker::Execute(CParallelTask* pclTache) {
  m_pclTache = pclTache;
  if (m_bDemarre) {
    m_clSemaphore.__Post(1, nullptr, 1);
    return true;
  }
  m_bDemarre = true;
  ms_nNbVivant.fetch_add(1);
  if (bStartThread(nullptr)) return true;
  ms_nNbVivant.fetch_sub(1);
  m_bDemarre = false;
  return false;
}

void CThreadTacheWorker::Reveille(bool bArret) {
  if (bArret) m_bArret.store(true);
  m_clSemaphore.__Post(1, nullptr, 0);
}

bool CThreadTacheWorker::bAttendReveil() {
  m_clSemaphore.Wait();
  return !m_bArret.load();
}

void CThreadTacheWorker::__ExecuteTache() {
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet();
  do {
    if (m_pclTache != nullptr) m_pclTache->ExecuteProcedureScheduler(this);
    m_pclTache = nullptr;
    m_bArretEnCours.store(false);
    m_bArret.store(false);
  } while (pclScheduler != nullptr && pclScheduler->bNouvelleTache(this));
}

void CThreadTacheWorker::__vStartThread() {
  __ExecuteTache();
  delete this;
  ms_nNbVivant.fetch_sub(1);
}

// ---- A task run in place --------------------------------------------------------------------

void CThread::ExecuteTache(CParallelTask* pclTache) {
  // 1.
  CThreadTacheWrapper* pclWrapper = nullptr;
  if ((pclTache->nGetOptions() & CParallelTask::kOPTION_THREAD_PRINCIPAL) != 0) {
    pclWrapper = new CThreadTacheWrapperPrincipal(strGetNom().pszGet());
  } else {
    pclWrapper = new CThreadTacheWrapperWorker(strGetNom().pszGet());
  }
  // 2.
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet();
  if (pclScheduler != nullptr) pclScheduler->DebutThreadWrapper(pclWrapper);
  // 3.
  CThread* pclAvant = s_pclGetThreadCourant();
  pclWrapper->SetThreadSystemeCourant();
  s_SetThreadCourant(pclWrapper);
  pclWrapper->m_pclTache = pclTache;
  // 4.
  pclTache->ExecuteProcedureDirect(pclWrapper);
  // 5.
  s_SetThreadCourant(pclAvant);
  if (pclScheduler != nullptr) pclScheduler->FinThreadWrapper(pclWrapper);
  // 6.
  pclWrapper->m_pclTache = nullptr;
  pclWrapper->LibereThread();
}

}  // namespace vj
