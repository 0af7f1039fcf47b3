// The threaded fill of a view: its start (the starter returns once the
// worker holds the fill token), the worker's loop (one record added a round
// under the view's section, the source read outside it), the errors the
// worker meets (published, then waited on until the program decides), the
// waits of the readers for the end, and the stop.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "db/manager/CThreadPool.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/platform/WinTime.h"

namespace vj {

namespace {

constexpr unsigned int kTHREAD_ANNULE = 72323;
constexpr unsigned int kTHREAD_COPIE_ECHOUEE = 71920;
constexpr unsigned int kTHREAD_MESSAGE_ERREUR_COPIE = 4856;
constexpr unsigned int kTHREAD_MESSAGE_ERREUR_VUE = 8702;
constexpr int kTHREAD_PAUSE_ERREUR_MS = 100;
constexpr unsigned int kTHREAD_TRANCHE_ATTENTE_MS = 50;

void ThreadDort(int nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(nMs)); }

// A unit of the semaphore, taken after a few turns given to the other
// threads before sleeping on it.
void AttendApresTours(CVJSemNoInit& sem) {
  for (int i = 0; i < 16; ++i) {
    if (sem.TryWait() == CVJSemNoInit::SEM_OK) return;
    sched_yield();
  }
  sem.Wait();
}

}  // namespace

CSnapShot::STSortie CSnapShot::__Quitte() {
  STSortie st;
  if (CTable* pcl = pclGetTable()) st.nTable = pcl->nLeaveCritical();
  st.nVue = nLeaveCritical();
  return st;
}

void CSnapShot::__Reprend(const STSortie& st) {
  EnterCriticalTurn(st.nVue);
  if (CTable* pcl = pclGetTable()) pcl->EnterCriticalTurn(st.nTable);
}

CThreadPool* CSnapShot::__xpclPool() {
  if (m_pclManagerPool == nullptr) {
    CQBManager* pclManager = gpclQBManager;
    if (pclManager == nullptr) xThrowError(kSOURCE, 40, kQB_ERREUR_GPF);
    pclManager->AddRefThreadPool();
    m_pclManagerPool = pclManager;
  }
  CThreadPool* pcl = m_pclManagerPool->pclGetThreadPool();
  if (pcl == nullptr) xThrowError(kSOURCE, 41, kQB_ERREUR_GPF);
  return pcl;
}

// ---- The start.

namespace {

// Thrown by the starter's rounds when a worker is to take the fill over
// (the structure holds where it stands).
struct CPassageAuThread {};

}  // namespace

// A result of up to 255 rows fills on its starter whole. Handed over, it
// paid the worker's start and rendezvous and the reader's waits for rows
// not yet there, each a switch between the threads where both share a
// core (a range of 100 rows took 12 % less time on its starter, a join of
// 100 clients with their orders 6 %). A larger result's first row waits
// for these rounds, some tenths of a millisecond of reads and adds, before
// a worker goes on.
int gnToursRemplissageSurAppelant = 256;

void* CSnapshotThread::operator new(std::size_t nTaille) {
  // The class is final: every request is of its own size.
  (void)nTaille;
  return clRecycleurDe<CSnapshotThread, kMAX_STRUCTURES_LIBRES>().pAlloueOuLance();
}

void CSnapshotThread::operator delete(void* p) noexcept {
  clRecycleurDe<CSnapshotThread, kMAX_STRUCTURES_LIBRES>().Libere(p);
}

CSnapshotThread::~CSnapshotThread() {
  if (m_pclBuffer != nullptr) m_pclBuffer->dwRelease();
}

void CSnapShot::__xStartThread(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags) {
  if (m_pclThread != nullptr) {
    _vTerminateSnapShotThread(&m_pclThread, false);
    __LibereThread(&m_pclThread);
  }
  m_pclThread = new CSnapshotThread(this);
  const auto Abandonne = [this] {
    // A fill begun here and not handed over ends its filling state, and
    // the buffer a failed add left as the fill's record goes with it.
    if (m_pclThread->m_bRepris) {
      {
        CDataAccess::CSection cs(this);
        SetFillRecord(nullptr);
      }
      EndFilling(nullptr);
    }
    delete m_pclThread;
    m_pclThread = nullptr;
    m_bRempliFin.store(true, std::memory_order_release);
    m_semFill.Term();
    __Flag(kF_THREAD_PRET, false);
  };
  try {
    if (!bFlag(kF_THREAD_PRET)) {
      m_semFill.Init(1, 1);
      __Flag(kF_THREAD_PRET, true);
    }
    InitCriticalSection();
    // The pool is held from the hand-over to a worker (__xConfieAuThread):
    // a fill that ends here takes no hold to give back at the view's end.
    // A view of no engine manager fails here, before its first round, as
    // when the hold was taken here.
    if (m_pclManagerPool == nullptr && gpclQBManager == nullptr) xThrowError(kSOURCE, 40, kQB_ERREUR_GPF);
    m_pclThread->m_pclParseItem = pclParse;
    m_pclThread->m_nFlags = nFlags;
    m_pclThread->m_sCondition = sCondition;
    m_bRempliFin.store(false, std::memory_order_release);
  } catch (...) {
    Abandonne();
    throw;
  }
  // The first rounds on this thread: a fill of a few records ends here,
  // without a worker; any other goes to one from where it stands.
  if (gnToursRemplissageSurAppelant > 0 && _vbRemplitSurAppelantPermis() && __bRemplitSurAppelant(m_pclThread))
    return;
  try {
    __xConfieAuThread();
  } catch (...) {
    Abandonne();
    throw;
  }
}

void CSnapShot::__xConfieAuThread() {
  CThreadPool* pclPool = __xpclPool();
  // Made before the worker is posted, which reads it after its post.
  if (m_pclStartBarrier == nullptr) m_pclStartBarrier = std::make_unique<CBarrier2>();
  CBarrier2& clBarriere = *m_pclStartBarrier;
  CThreadInfo* pclWorker = nullptr;
  {
    CDataAccess::CSection cs(this);
    pclWorker = pclPool->pclReserveThread(1);
    pclWorker->SetFunctionSansReveil(m_pclThread,
                                     static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&m_pclThread)));
  }
  pclWorker->Poste();
  // The worker that already holds the token (it ran as soon as it was
  // woken) needs no turn of the processor: the yield is for a worker that
  // has not run yet.
  if (clBarriere.m_clPremier.TryWait() != CVJSemNoInit::SEM_OK) {
    sched_yield();
    AttendApresTours(clBarriere.m_clPremier);
  }
  clBarriere.m_clSecond.__Post(1, nullptr, 0);
}

bool CSnapShot::__bRemplitSurAppelant(CSnapshotThread* pclThread) {
  pclThread->m_bSurAppelant = true;
  // This thread is the filling one while it runs the rounds: its own
  // reads of the view wait for nothing, as the worker's do not.
  StartFilling();
  try {
    vxThread_xFill(pclThread);
  } catch (const CPassageAuThread&) {
    pclThread->m_bAPasser = true;
  } catch (...) {
    // The fill's errors are in the view, as on a worker.
  }
  if (pclThread->m_bAPasser) {
    // The worker goes on from the step the structure holds; until it
    // records itself as the filling thread this one stays so, and the
    // start returns only once it has.
    pclThread->m_bAPasser = false;
    pclThread->m_bSurAppelant = false;
    pclThread->m_bRepris = true;
    return false;
  }
  // The worker's end, but for the machine and the assignment, which are a
  // worker's: this thread keeps its own.
  _IncreaseCritical();
  SetFillTerminated();
  EndFilling(nullptr);
  const bool bLibere = pclThread->m_bLibereFin.load();
  pclThread->m_eEtat.store(CSnapshotThread::kETAT_FINI);
  if (bLibere) {
    m_pclThread = nullptr;
    delete pclThread;
  }
  _DecreaseCritical();
  return true;
}

// ---- The worker.

void CSnapshotThread::vExecuteThread(CThreadInfo* pclThread, CBufferCom* /*pclBuffer*/) {
  CSnapShot* pclVue = m_pclSnapShot;
  pclVue->StartFilling();
  try {
    pclVue->vxThread_xFill(this);
  } catch (...) {
    // The fill's errors are in the view.
  }
  pclVue->_IncreaseCritical();
  pclVue->SetFillTerminated();
  pclVue->EndFilling(nullptr);
  // The machine the engine attached to this worker for the fill goes.
  try {
    if (gpclQBUtil != nullptr) gpclQBUtil->ReleaseIVMCouranteCliente();
  } catch (...) {
    // The fill is over whatever the machine says.
  }
  if (pclThread != nullptr) pclThread->Reset();
  const bool bLibere = m_bLibereFin.load();
  m_eEtat.store(kETAT_FINI);
  if (bLibere) {
    pclVue->m_pclThread = nullptr;
    delete this;
  }
  // Nothing of the structure past this point: the stopper may free it.
  pclVue->_DecreaseCritical();
}

void CSnapShot::vxThread_xFill(CSnapshotThread* pclThread) {
  // A fill taken over already holds the token, its buffer and its start.
  const bool bRepris = pclThread->m_bRepris;
  if (!bRepris) {
    m_semFill.Wait();
    CDataAccess::CSection cs(this);
    (void)m_bReverseSource;
  }
  // The rendezvous is the starter's and a worker's: a fill on its starter
  // has none.
  if (!pclThread->m_bSurAppelant) {
    CBarrier2& clBarriere = _clBarriereDemarrage();
    clBarriere.m_clPremier.__Post(1, nullptr, 1);
    AttendApresTours(clBarriere.m_clSecond);
  }
  if (!bRepris) pclThread->m_nDebut = GetTickCount();
  const u64 nDebut = pclThread->m_nDebut;
  try {
    if (!bRepris) {
      pclThread->m_pclBuffer = pclGetTable() != nullptr ? pclGetTable()->vxpclNewDefaultRecord(0) : nullptr;
      if (pclThread->m_pclBuffer == nullptr) xThrowError(kSOURCE, 42, kQB_ERREUR_GPF);
      m_pclSourceCopie = nullptr;
      m_pclTableAjout = nullptr;
      m_pclTablePremierAjout = nullptr;
      vxInitGroup();
    }
    if (bFlag(kF_COMPTE_SEUL)) {
      __xCountOnly();
    } else {
      __xThreadLoop(pclThread, pclThread->m_pclBuffer);
      // The buffer goes on with the structure to the worker.
      if (pclThread->m_bAPasser) return;
    }
    CDataAccess::CSection cs(this);
    _xTermFillTable(pclThread->m_sCondition, pclThread->m_pclParseItem, pclThread->m_nFlags, nDebut, pclThread);
  } catch (const CPassageAuThread&) {
    // The buffer goes on with the structure to the worker.
    throw;
  } catch (...) {
    {
      CDataAccess::CSection cs(this);
      SetFillRecord(nullptr);
      // A fill that stops before its end gives the source its lock and
      // its filter back, and its failure stays pending.
      if (m_bVerrouSource.load()) {
        try {
          _vxUnLockSource();
        } catch (...) {
          // Already failing.
        }
      }
      try {
        _vxTermFill(pclThread->m_sCondition,
                    pclThread->m_pclParseItem != nullptr ? pclThread->m_pclParseItem->pszGetName() : nullptr,
                    pclThread);
      } catch (...) {
        // As above.
      }
      if (m_eEtatErreur.load() == kERREUR_AUCUNE) __CatchInternalErrorDuringThreadFilling(pclThread);
    }
    if (pclThread->m_pclBuffer != nullptr) pclThread->m_pclBuffer->dwRelease();
    pclThread->m_pclBuffer = nullptr;
    throw;
  }
  if (pclThread->m_pclBuffer != nullptr) pclThread->m_pclBuffer->dwRelease();
  pclThread->m_pclBuffer = nullptr;
}

void CSnapShot::__xThreadLoop(CSnapshotThread* pclThread, CRecord* pclBuffer) {
  CItemData* pclParse = pclThread->m_pclParseItem;
  const u32 nFlags = pclThread->m_nFlags;
  const int eSuivant = m_bReverseSource ? CTable::PARSE_PRECEDENT : CTable::PARSE_SUIVANT;
  const bool bDirect = m_ePartOption != 0 && !bFlag(kF_POURCENT) && !bFlag(kF_SANS_DOUBLONS) && m_pclTri != nullptr &&
                       eGetAccessType() != 20 && m_bSourceDansOrdreTri;
  const u32 nSauterInitial = bFlag(kF_DISTINCT) ? 0 : m_nPartOffset;
  CSnapshotThread& st = *pclThread;
  if (!st.m_bRepris) {
    st.m_ePas = CSnapshotThread::kPAS_LECTURE;
    st.m_eDirection = m_bReverseSource ? CTable::PARSE_DERNIER : CTable::PARSE_PREMIER;
    st.m_nFlagsLecture = nFlags & ~kLECTURE_SANS_DOUBLONS;
    st.m_nSauter = nSauterInitial;
  }
  for (;;) {
    if (st.m_ePas == CSnapshotThread::kPAS_LECTURE) {
      if (!_bThread_ReadTableRecord(pclParse, st.m_eDirection, st.m_nFlagsLecture, pclThread)) return;
      st.m_eDirection = eSuivant;
      st.m_nFlagsLecture = nFlags;
      st.m_ePas = CSnapshotThread::kPAS_AJOUT;
    }
    if (!m_pclSource->bGetHTrouve()) return;
    bool bSuivant = true;
    {
      CDataAccess::CSection cs(this);
      // An add that failed on the starter is taken up where it failed.
      if (st.m_pclEchec == nullptr && st.m_eEtat.load() == CSnapshotThread::kETAT_ARRET) return;
      SetFillRecord(pclBuffer);
      if (bDirect && st.m_nSauter > 0)
        --st.m_nSauter;
      else
        bSuivant = _bThread_ReportCurrentSourceRecordInSnapShot(pclThread);
      const bool bAssez =
          bDirect && vxllNbEnrWhileFilling(nullptr) >= static_cast<i64>(m_nPartNumber) - nSauterInitial;
      SetFillRecord(nullptr);
      if (bAssez) return;
    }
    if (!bSuivant) continue;
    st.m_ePas = CSnapshotThread::kPAS_LECTURE;
    // Past the starter's rounds the worker goes on from the read (an
    // exception's unwinding would cost more than the rounds spared).
    if (st.m_bSurAppelant && ++st.m_nToursAppelant >= gnToursRemplissageSurAppelant) {
      st.m_bAPasser = true;
      return;
    }
  }
}

bool CSnapShot::_bThread_ReadTableRecord(CItemData* pclParse, int eDirection, u32 nFlags,
                                         CSnapshotThread* pclThread) {
  for (;;) {
    bool bInterne = false;
    if (const std::unique_ptr<CXError> pclEchec = std::move(pclThread->m_pclEchec)) {
      // The read failed on the starter: the worker meets its failure.
      __CatchErrorDuringThreadFilling(*pclEchec, pclThread);
    } else {
      try {
        m_pclSource->_xCancelOnUserRequest();
        __xLitSource(pclParse, eDirection, nFlags | kLECTURE_THREAD);
        return true;
      } catch (const CXError& e) {
        // A cancel ends the fill without an error.
        if (e.nGetUserErrorCode() == kTHREAD_ANNULE) return false;
        // The starter cannot wait for the program's answer: a worker
        // takes the failure over.
        if (pclThread->m_bSurAppelant) __xPasseEchec(e, pclThread);
        __CatchErrorDuringThreadFilling(e, pclThread);
      } catch (...) {
        __CatchInternalErrorDuringThreadFilling(pclThread);
        bInterne = true;
      }
    }
    if (!__bThreadReprise(bInterne)) return false;
  }
}

bool CSnapShot::_bThread_ReportCurrentSourceRecordInSnapShot(CSnapshotThread* pclThread) {
  for (;;) {
    bool bInterne = false;
    if (const std::unique_ptr<CXError> pclEchec = std::move(pclThread->m_pclEchec)) {
      __CatchErrorDuringThreadFilling(*pclEchec, pclThread);
    } else {
      try {
        _vxReportCurrentSourceRecordInSnapShot();
        return true;
      } catch (const CXError& e) {
        if (pclThread->m_bSurAppelant) __xPasseEchec(e, pclThread);
        __CatchErrorDuringThreadFilling(e, pclThread);
      } catch (...) {
        __CatchInternalErrorDuringThreadFilling(pclThread);
        bInterne = true;
      }
    }
    if (!__bThreadReprise(bInterne)) return false;
  }
}

void CSnapShot::__xPasseEchec(const CXError& clErreur, CSnapshotThread* pclThread) {
  auto pcl = std::make_unique<_CXErrorModule7>();
  pcl->Copy(clErreur);
  pclThread->m_pclEchec = std::move(pcl);
  throw CPassageAuThread{};
}

bool CSnapShot::__bThreadReprise(bool bInterne) {
  CDataAccess::CSection cs(this);
  // A failure that is no engine error stays pending: the cut view never
  // reads as complete.
  if (bInterne) return false;
  const u32 e = m_eEtatErreur.exchange(kERREUR_AUCUNE);
  return e == kERREUR_TRAITEE;
}

void CSnapShot::__CatchErrorDuringThreadFilling(const CXError& clErreur, CSnapshotThread* pclThread) {
  CDataAccess::CSection cs(this);
  auto pcl = std::make_unique<_CXErrorModule7>();
  pcl->Copy(clErreur);
  m_pclFillError = std::move(pcl);
  m_eEtatErreur.store(kERREUR_EN_ATTENTE);
  for (;;) {
    const STSortie st = __Quitte();
    m_semFill.__Post(1, nullptr, 0);
    ThreadDort(kTHREAD_PAUSE_ERREUR_MS);
    m_semFill.Wait();
    __Reprend(st);
    const u32 e = m_eEtatErreur.load();
    if ((e != kERREUR_EN_ATTENTE && e != kERREUR_PRISE) || pclThread->m_eEtat.load() != CSnapshotThread::kETAT_EN_COURS ||
        vbIsClientDisconnected())
      break;
  }
  m_pclFillError.reset();
  if ((m_eEtatErreur.load() & kERREUR_TRAITEE) == 0) pclThread->m_eEtat.store(CSnapshotThread::kETAT_ARRET);
}

void CSnapShot::__CatchInternalErrorDuringThreadFilling(CSnapshotThread* pclThread) {
  CDataAccess::CSection cs(this);
  auto pcl = std::make_unique<_CXErrorModule7>();
  pcl->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  pcl->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  QBAddReferenceIE(pcl.get(), kSOURCE, 11);
  _KeepPendingFillError(std::move(pcl), pclThread);
}

void CSnapShot::_KeepPendingFillError(std::unique_ptr<CXError> pclErreur, CSnapshotThread* pclThread) {
  CDataAccess::CSection cs(this);
  m_pclFillError = std::move(pclErreur);
  m_eEtatErreur.store(kERREUR_EN_ATTENTE);
  pclThread->m_eEtat.store(CSnapshotThread::kETAT_ARRET);
}

// ---- Errors and waits seen by the program.

CXError* CSnapShot::pclGetLastFillingError(bool bTake) {
  CDataAccess::CSection cs(this);
  if (m_eEtatErreur.load() != kERREUR_EN_ATTENTE || m_pclFillError == nullptr) return nullptr;
  auto* pcl = new _CXErrorModule7();
  pcl->Copy(*m_pclFillError);
  // The copy handed out names the view, through a name the view cuts as it
  // goes (the caller may keep the copy past the view's close); the one
  // kept does not.
  CVJUnknown* pclNom = pclNomPourErreur();
  pcl->AddInfo(CXError::EIT_DATAACCESS, pclNom);
  pclNom->dwRelease();
  if (bTake) m_eEtatErreur.store(kERREUR_PRISE);
  return pcl;
}

CXError* CSnapShot::vpclGetLastFillingError() const { return const_cast<CSnapShot*>(this)->pclGetLastFillingError(true); }

void CSnapShot::vSetFillingErrorHandled(bool bHandled) {
  CDataAccess::CSection cs(this);
  // Only an error still waiting for its answer takes one.
  const u32 e = m_eEtatErreur.load();
  if (e == kERREUR_EN_ATTENTE || e == kERREUR_PRISE)
    m_eEtatErreur.store(bHandled ? kERREUR_TRAITEE : kERREUR_NON_TRAITEE);
}

void CSnapShot::SetFillTerminated() {
  m_bRempliFin.store(true, std::memory_order_release);
  m_semFill.__Post(1, nullptr, 0);
}

void CSnapShot::vxWaitUntilFillTerminated() {
  CDataAccess::CSection cs(this);
  const auto Leve = [this] {
    _CXErrorModule7 cl;
    if (m_pclFillError != nullptr) cl.Copy(*m_pclFillError);
    cl.AddUserMessageFirst(&gstMyModuleInfo7, kTHREAD_MESSAGE_ERREUR_VUE, pszGetName());
    throw cl;
  };
  if ((m_eEtatErreur.load() & kERREUR_COPIE) != 0) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kTHREAD_COPIE_ECHOUEE, pszGetName());
    if (m_pclFillError != nullptr) {
      cl.AddUserMessage(&gstMyModuleInfo7, kTHREAD_MESSAGE_ERREUR_COPIE);
      cl.AddSubError(m_pclFillError.get());
    }
    throw cl;
  }
  if (!bFlag(kF_THREAD_PRET) || bIsFillThread()) return;
  for (;;) {
    const STSortie st = __Quitte();
    while (m_semFill.WaitTimeout(kTHREAD_TRANCHE_ATTENTE_MS) != CVJSemNoInit::SEM_OK) {
    }
    m_semFill.__Post(1, nullptr, 0);
    __Reprend(st);
    const u32 e = m_eEtatErreur.load();
    if (e == kERREUR_AUCUNE) return;
    // An error already answered is the worker's to act on: the wait goes
    // on while the fill runs, leaving the worker the time to take the
    // token back.
    if ((e == kERREUR_TRAITEE || e == kERREUR_NON_TRAITEE) && !bFillTerminated()) {
      const STSortie stPause = __Quitte();
      ThreadDort(static_cast<int>(kTHREAD_TRANCHE_ATTENTE_MS));
      __Reprend(stPause);
      continue;
    }
    Leve();
  }
}

// ---- The stop.

void CSnapShot::__LibereThread(CSnapshotThread** ppclThread) {
  delete *ppclThread;
  *ppclThread = nullptr;
}

void CSnapShot::_vTerminateSnapShotThread(CSnapshotThread** ppclThread, bool bFree) {
  if (!bFlag(kF_THREAD_PRET)) return;
  {
    CDataAccess::CSection cs(this);
    if (CSnapshotThread* pcl = *ppclThread) {
      if (pcl->m_eEtat.load() == CSnapshotThread::kETAT_EN_COURS) pcl->m_eEtat.store(CSnapshotThread::kETAT_ARRET);
      pcl->m_bLibereFin.store(false);
    }
    int nTours = 0;
    int nMs = 1;
    while (*ppclThread != nullptr && (*ppclThread)->m_eEtat.load() != CSnapshotThread::kETAT_FINI) {
      const int n = nLeaveCritical();
      ThreadDort(nMs);
      EnterCriticalTurn(n);
      if (++nTours > 101) nMs = std::min(nMs + 9, 1000);
    }
    if (*ppclThread != nullptr) {
      if (!bFree) return;
      __LibereThread(ppclThread);
    }
  }
  // The section stays until the view ends: threads that read the counts
  // may still be inside it.
  if (bFree) {
    m_semFill.Term();
    __Flag(kF_THREAD_PRET, false);
  }
}

}  // namespace vj
