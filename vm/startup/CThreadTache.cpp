#include "vm/startup/CThreadTache.h"

#include <thread>

#include "util/containers/CTLotBlocs.h"

#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "vm/startup/CParallelTask.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CContexteQB.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kPROPRIETE_TACHE = 77;
constexpr int kPROPRIETE_PRECEDENTE = 78;
constexpr int kPROPRIETE_TABLEAU_PRECEDENTE = 79;
constexpr int kPROPRIETE_NB_PRECEDENTE = 80;
constexpr int kPROPRIETE_PRECEDENTE_INDICE = 81;

// A task value holding the task, into the slot (its creation reference
// goes to the slot's object).
void EmpileValeurTache(CSLevel* pclNiveau, CParallelTask* pclTache) {
  CObjetTacheParallele* pcl = CObjetTacheParallele::s_pclCreeObjet(pclTache);
  pclNiveau->EmpileObjetComposante(static_cast<IObjetComposante*>(pcl));
  pcl->vRelease();
}
}  // namespace

// ---- Task properties ------------------------------------------------------------------------

bool CThread::vbEmpileTache(int nPropriete, CSLevel* pclNiveau, CVM* pclVM) {
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_THREAD_SANS_TACHE);
  if (nPropriete != kPROPRIETE_TACHE || pclNiveau == nullptr) return false;
  EmpileValeurTache(pclNiveau, nullptr);
  return true;
}

bool CThreadTache::vbEmpileTache(int nPropriete, CSLevel* pclNiveau, CVM* pclVM) {
  if (m_pclTache == nullptr || pclNiveau == nullptr) return CThread::vbEmpileTache(nPropriete, pclNiveau, pclVM);
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  const std::vector<CParallelTask*>& tab = m_pclTache->tabGetPrecedente();
  const int nNb = static_cast<int>(tab.size());
  switch (nPropriete) {
    case kPROPRIETE_TACHE:
      EmpileValeurTache(pclNiveau, m_pclTache);
      return true;
    case kPROPRIETE_PRECEDENTE:
      if (nNb != 1) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0,
                                  nNb == 0 ? ERR_VM_TACHE_SANS_PRECEDENTE : ERR_VM_TACHE_PRECEDENTES);
        }
        return false;
      }
      EmpileValeurTache(pclNiveau, tab[0]);
      return true;
    case kPROPRIETE_TABLEAU_PRECEDENTE:
      m_pclTache->RemplitTableauPrecedente(pclNiveau);
      return true;
    case kPROPRIETE_NB_PRECEDENTE:
      pclNiveau->SetTypeSimple(8, false);
      pclNiveau->Ecrit<i32>(nNb);
      return true;
    case kPROPRIETE_PRECEDENTE_INDICE: {
      if (nNb == 0) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_SANS_PRECEDENTE);
        return false;
      }
      const int n = pclNiveau->wGetTypeMasque() == 8 ? pclNiveau->Lit<i32>() : 0;
      if (n < 1 || n > nNb) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_INDICE, 1, nNb, n);
        return false;
      }
      EmpileValeurTache(pclNiveau, tab[static_cast<std::size_t>(n - 1)]);
      return true;
    }
    default:
      return false;
  }
}

// ---- Task threads ---------------------------------------------------------------------------

void CThreadTache::vThreadAttend(CWaitableObject* pclObjet, int nTimeout, int nInutilise, int* pnObtenu,
                                 int nBlocage) {
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet();
  if (pclScheduler != nullptr) pclScheduler->BloqueTache();
  CThread::vThreadAttend(pclObjet, nTimeout, nInutilise, pnObtenu, nBlocage);
  if (pclScheduler != nullptr) pclScheduler->DebloqueTache();
}

CExecContexteQB* CThreadTache::vpclGetContexteQB(CVM* pclVM, CXError* pclErreur) {
  CParallelTask* pclTache = m_pclTache;
  if (pclTache == nullptr || pclVM == nullptr || pclVM != pclTache->pclGetVM()) {
    return CThread::vpclGetContexteQB(pclVM, pclErreur);
  }
  CDelegue* pclProcedure = pclTache->pclGetProcedure();
  CInstanceElement* pclElement = pclProcedure != nullptr ? pclProcedure->vpclGetElementOrigine() : nullptr;
  CVM* pclVMElement = pclElement != nullptr ? pclElement->pclGetVM() : nullptr;
  if (pclVMElement == nullptr) return nullptr;
  CExecContexteQB* pclSource = pclVMElement->pclCreeContexteQB(pclErreur);
  if (pclSource == nullptr) return nullptr;
  CContexteQB* pclCopie = pclCopieContexteQB(pclSource, CopieContexteQB::MODE_2, pclVM, pclErreur);
  if (pclCopie == nullptr) return nullptr;
  pclTache->SetContexteQBCopie(pclCopie, pclVM);
  return pclCopie->vpclGetContexteExec();
}

bool CThreadTache::vbArreteExecutionInterne(CXError* pclErreur) {
  if (m_pclTache == nullptr) return CThread::vbArreteExecutionInterne(pclErreur);
  std::lock_guard<CParallelTask::CMutex> clVerrou(m_pclTache->clGetMutex());
  m_pclTache->SetEtat_DansSection(CParallelTask::ETAT_ANNULATION);
  return CThread::vbArreteExecutionInterne(pclErreur);
}

// ---- Workers --------------------------------------------------------------------------------

CThreadTacheWorker::CThreadTacheWorker(const wchar_t* pszNom, signed char bFlag)
    : CThreadTache(pszNom, gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr,
                   TYPE_TACHE_WORKER, bFlag) {
  m_clSemaphore.Init(0, 1);
}

CThreadTacheWorker::~CThreadTacheWorker() {
  if (m_pclVMGardee != nullptr) m_pclVMGardee->Release();
  m_pclVMGardee = nullptr;
  CZList::Detache();
}

CVM* CThreadTacheWorker::pclPrendVMTache(CVM* pclParent) {
  CVMTache* pcl = m_pclVMGardee;
  m_pclVMGardee = nullptr;
  if (pcl == nullptr) return nullptr;
  if (pcl->bRepriseParTache(pclParent)) return pcl;
  pcl->Release();
  return nullptr;
}

void CThreadTacheWorker::GardeVMTache(CVMTache* pclVM) {
  CVMTache* pclAvant = m_pclVMGardee;
  m_pclVMGardee = pclVM;
  if (pclAvant != nullptr && pclAvant != pclVM) pclAvant->Release();
}

bool CThreadTacheWorker::Execute(CParallelTask* pclTache) {
  m_pclTache = pclTache;
  if (m_bDemarre) {
    PosteReveil();
    return true;
  }
  m_bDemarre = true;
  ms_nNbVivant.fetch_add(1);
  if (bStartThread(nullptr)) return true;
  ms_nNbVivant.fetch_sub(1);
  m_bDemarre = false;
  return false;
}

// The poster does not yield: it is most often the thread that starts the
// next tasks, and the woken worker has a core of its own to run on.
void CThreadTacheWorker::PosteReveil() { m_clSemaphore.__Post(1, nullptr, 0); }

int CThreadTacheWorker::nGetReveilEnAttente() const {
  int n = 0;
  m_clSemaphore.GetValue(&n);
  return n;
}

void CThreadTacheWorker::Reveille(bool bArret) {
  if (bArret) m_bArret.store(true);
  m_clSemaphore.__Post(1, nullptr, 0);
}

bool CThreadTacheWorker::bAttendReveil() {
  // An idle worker is most often handed its next task within microseconds
  // while a thread starts many: it looks at its semaphore a few times,
  // giving its core to any thread ready to run, before it sleeps on it, so
  // that the start's post then finds no sleeper to wake.
  for (int i = 0; i < kNB_ESSAI_REVEIL; ++i) {
    if (m_clSemaphore.TryWait() == CVJSemNoInit::SEM_OK) return !m_bArret.load();
    std::this_thread::yield();
  }
  m_clSemaphore.Wait();
  return !m_bArret.load();
}

void CThreadTacheWorker::__ExecuteTache() {
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet();
  do {
    // A task taken from a queue went to state 5 in the take's own section:
    // it is run at once, as a handed-over task found in state 5 is (a
    // cancellation asked since then finds it running, as one asked just
    // after that look would). A handed-over task's state is looked at, as
    // a cancellation may have come between the hand-over and the wake-up.
    if (m_pclTache != nullptr) {
      if (m_bTachePrise) {
        m_pclTache->ExecuteProcedureDirect(this);
      } else {
        m_pclTache->ExecuteProcedureScheduler(this);
      }
    }
    m_pclTache = nullptr;
    m_bTachePrise = false;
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

namespace {
// (Both kinds add nothing to the wrapper: one size serves them.)
static_assert(sizeof(CThreadTacheWrapperWorker) == sizeof(CThreadTacheWrapperPrincipal));
static_assert(alignof(CThreadTacheWrapperWorker) <= 16, "a lot's blocks are aligned on 16 bytes");
using CLotWrapper = CTLotBlocs<sizeof(CThreadTacheWrapperWorker), CThreadTacheWrapper::kNB_WRAPPER_LOT>;
}  // namespace

void* CThreadTacheWrapper::operator new(std::size_t n) {
  return n == sizeof(CThreadTacheWrapperWorker) ? CLotWrapper::Allocate() : ::operator new(n);
}

void CThreadTacheWrapper::operator delete(void* p, std::size_t n) noexcept {
  if (n == sizeof(CThreadTacheWrapperWorker)) {
    CLotWrapper::Free(p);
  } else {
    ::operator delete(p);
  }
}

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
  // The run's saved contexts above this thread's own, when this record is
  // the calling system thread's (the run is nested in its own, same
  // thread); a record of another thread keeps its saves apart.
  if (bThreadAppelant()) pclWrapper->m_pclBlocMemoire = m_pclBlocMemoire;
  // 4.
  pclTache->ExecuteProcedureDirect(pclWrapper);
  // 5.
  s_SetThreadCourant(pclAvant);
  if (pclScheduler != nullptr) pclScheduler->FinThreadWrapper(pclWrapper);
  // 6. (The record may outlive the run, its release put off while threads
  // it started live: it saves in its own allocator from here on.)
  pclWrapper->m_pclBlocMemoire = &pclWrapper->m_clBlocMemoire;
  pclWrapper->m_pclTache = nullptr;
  pclWrapper->LibereThread();
}

}  // namespace vj
