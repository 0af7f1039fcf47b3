// The background preload of one query: the query is initialised at once and
// a thread of its own reads its records from first to last, so that a later
// run finds its tables warm. At most one preload runs per table manager;
// starting one stops the one before.
//
// The record of a preload is shared by the thread and the context's thread
// under the preload mutex. States: 0 running, 1 stop asked, 2 finished. A
// thread that finishes on its own frees the record; once a stopper has come
// (state 1), the stopper frees it after the thread says 2. The starter holds
// the mutex from before the thread exists until the thread's handle is
// stored in the record, so that a thread that finishes at once never frees
// a record its starter still writes to.
#include <sched.h>

#include <memory>

#include "db/access/CDataAccess.h"
#include "db/query/CQueryParametersValue.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "util/platform/WinThread.h"

namespace vj {

struct CTableManager::_stQUERYBROWSETHREAD {
  std::recursive_mutex* pMutex = nullptr;
  int nEtat = 0;             // 0 running, 1 stop asked, 2 finished
  bool bAutoLibere = true;   // the thread frees the record when it finishes
  pthread_t hThread = 0;     // 0: none, or given back
  CTableManager* pclTM = nullptr;
  CDataAccess* pclAcces = nullptr;  // one reference
};

namespace {
constexpr int kPRQ_EN_COURS = 0;
constexpr int kPRQ_ARRET_DEMANDE = 1;
constexpr int kPRQ_FINI = 2;
}  // namespace

void CTableManager::xPreloadQuery(const wchar_t* pszNom, CSimpleBuffer* pclCompile, int nNbParam,
                                  const CAny* pValeurs) {
  int nNombre = nNbParam;
  CAny* pRassembles = nullptr;
  __xGetQueryParam(pszNom, &pRassembles, pclCompile, &nNombre, pValeurs);
  const std::unique_ptr<CAny[]> clGarde(pRassembles);
  CDataAccess* pcl = xpclInitNewQuery(pszNom, static_cast<const wchar_t*>(nullptr), kREQ_PRECHARGEMENT, pclCompile,
                                      nNombre, pRassembles, nullptr);
  if (pcl != nullptr) {
    try {
      __xPreloadQuery(pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    pcl->dwRelease();
  }
  ReinitQueryParametersValue(pszNom);
}

void CTableManager::xPreloadSQLQuery(const wchar_t* pszTexte) {
  CQueryParametersValue* pclParametres = xpclGetQueryParameterValue(pszTexte, false);
  CQueryParametersValue* pclLocal = nullptr;
  if (pclParametres == nullptr) {
    pclLocal = new CQueryParametersValue();
    pclLocal->AddRef();
    pclParametres = pclLocal;
  }
  CDataAccess* pcl = nullptr;
  try {
    pcl = xpclInitNewQuery(L"SQL", static_cast<CNAQBConnectionDescription*>(nullptr), kREQ_PRECHARGEMENT, pszTexte,
                           pclParametres);
    if (pcl != nullptr) __xPreloadQuery(pcl);
  } catch (...) {
    if (pcl != nullptr) pcl->dwRelease();
    if (pclLocal != nullptr) pclLocal->dwRelease();
    throw;
  }
  if (pcl != nullptr) pcl->dwRelease();
  if (pclLocal != nullptr) pclLocal->dwRelease();
}

void CTableManager::__xPreloadQuery(CDataAccess* pclAcces) {
  __TerminateQueryBrowseThread(true);
  auto pst = std::make_unique<_stQUERYBROWSETHREAD>();
  pst->pclTM = this;
  pst->pMutex = &m_mutexPreload;
  pst->pclAcces = pclAcces;
  pclAcces->dwAddRef();
  std::lock_guard<std::recursive_mutex> verrou(m_mutexPreload);
  m_bPreloadReady = true;
  pst->bAutoLibere = true;
  pst->nEtat = kPRQ_EN_COURS;
  m_pstQueryBrowseThread = pst.get();
  // The thread waits for the mutex: the handle is in place before it looks.
  const pthread_t h = _beginthreadex(nullptr, 0, &QueryBrowseThreadRoutine, this, 0, nullptr);
  if (h == 0) {
    m_pstQueryBrowseThread = nullptr;
    m_bPreloadReady = false;
    pst->pclAcces->dwRelease();
    return;
  }
  pst->hThread = h;
  m_hPreloadThread = static_cast<u64>(h);
  pst.release();
}

void* CTableManager::QueryBrowseThreadRoutine(void* p) {
  auto* pclTM = static_cast<CTableManager*>(p);
  std::unique_lock<std::recursive_mutex> verrou(pclTM->m_mutexPreload);
  _stQUERYBROWSETHREAD* pst = pclTM->m_pstQueryBrowseThread;
  CDataAccess* pclAcces = pst->pclAcces;
  try {
    pclAcces->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
    while (!pclAcces->bGetHEnDehors() && pst->nEtat != kPRQ_ARRET_DEMANDE) {
      // A stopper may come in between two records.
      verrou.unlock();
      verrou.lock();
      if (pst->nEtat == kPRQ_ARRET_DEMANDE) break;
      pclAcces->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
    }
  } catch (...) {
    // A failed read only ends the preload.
  }
  pst->pclAcces = nullptr;
  pclAcces->dwRelease();
  pst->nEtat = kPRQ_FINI;
  if (pst->bAutoLibere) {
    if (pst->hThread != 0) pthread_detach(pst->hThread);
    pclTM->m_pstQueryBrowseThread = nullptr;
    delete pst;
  }
  return nullptr;
}

void CTableManager::__TerminateQueryBrowseThread(bool bLibere) {
  // The thread may close its access through the critical section before it
  // finishes: the section is given up while the stopper waits for it.
  struct STHorsSection {
    const CTableManager* pcl;
    int n;
    ~STHorsSection() { pcl->EnterCritical(n); }
  } stHors{this, nLeaveCritical()};
  std::unique_lock<std::recursive_mutex> verrou(m_mutexPreload);
  if (!m_bPreloadReady) return;
  _stQUERYBROWSETHREAD* pst = m_pstQueryBrowseThread;
  pthread_t hAttendre = 0;
  if (pst != nullptr) {
    if (pst->nEtat == kPRQ_EN_COURS) {
      pst->nEtat = kPRQ_ARRET_DEMANDE;
      pst->bAutoLibere = false;
    }
    while (pst->nEtat != kPRQ_FINI) {
      verrou.unlock();
      sched_yield();
      verrou.lock();
    }
    hAttendre = pst->hThread;
    pst->hThread = 0;
    if (bLibere) {
      m_pstQueryBrowseThread = nullptr;
      delete pst;
    }
  }
  if (bLibere) m_bPreloadReady = false;
  m_hPreloadThread = 0;
  verrou.unlock();
  // The thread has left its loop and touches the record no more: wait for
  // its very end so that nothing of it outlives the table manager.
  if (hAttendre != 0) pthread_join(hAttendre, nullptr);
}

bool CTableManager::bPreloadRunning() const {
  std::lock_guard<std::recursive_mutex> verrou(const_cast<std::recursive_mutex&>(m_mutexPreload));
  return m_pstQueryBrowseThread != nullptr;
}

}  // namespace vj
