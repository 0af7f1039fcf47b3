#include "util/platform/CVJThread.h"

#include <cxxabi.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

#include "include/IVMData.h"
#include "util/errors/CXError.h"
#include "util/platform/CVJSemNoInit.h"
#include "util/platform/WinThread.h"
#include "util/platform/WinTime.h"

namespace vj {

// What the object and its thread share; freed by whichever lets go last.
struct CVJThread::_stPartage {
  _stPartage() {
    clSuspension.Init(0, 1);
    clReveil.Init(0, INT_MAX);
  }
  std::recursive_mutex clMutex;  // guards every field below but the semaphores
  u32 nEtat = ETAT_ARRET;
  void* pParametre = nullptr;
  CVJSemNoInit clSuspension;         // the suspend point waits here
  CVJSemNoInit clReveil;             // the routine's sleeps wait here
  std::atomic<i32> nDelaiArret{0};   // ms; 0: none
  u32 nGeneration = 0;               // starts so far: a thread knows its own
  // The routine waits at its suspend point. Bits 2 and 8 alone cannot say
  // it: they also read "starting, suspension requested".
  bool bEnAttenteSuspension = false;
  unsigned int nTaillePile = CVJThread::kTAILLE_PILE;  // of the next starts (0: the system's)
  pthread_t nHandle = 0;                               // the thread of the last start
};

// Handed by eStart to the new thread, which owns it.
struct CVJThread::_stDemarrage {
  std::shared_ptr<_stPartage> pstPartage;
  u32 nGeneration;
  PFN_Routine pfnRoutine;
};

std::atomic<PFN_piGetVMData> CVJThread::ms_pfnGetVMData{nullptr};

namespace {

// Whether this thread told the machine that it started (3) and not yet that
// it ends (4).
thread_local bool tl_bAnnonceVM = false;

IVMData* __piVMData() {
  const PFN_piGetVMData pfn = CVJThread::pfnGetGetVMData();
  return pfn != nullptr ? pfn() : nullptr;
}

void __DortMs(unsigned int nMs) { usleep(static_cast<useconds_t>(nMs) * 1000); }

}  // namespace

CVJThread::CVJThread() : m_pstPartage(std::make_shared<_stPartage>()), m_bCompagnon(false) {}

CVJThread::CVJThread(std::shared_ptr<_stPartage> pstPartage) : m_pstPartage(std::move(pstPartage)), m_bCompagnon(true) {}

CVJThread::~CVJThread() {
  if (!m_bCompagnon) Stop(true);
}

void CVJThread::SetGetVMData(PFN_piGetVMData pfn) { ms_pfnGetVMData.store(pfn); }

PFN_piGetVMData CVJThread::pfnGetGetVMData() { return ms_pfnGetVMData.load(); }

unsigned int CVJThread::__nPauseAttente(int nTour) {
  if (nTour <= 100) return 1;
  return nTour - 99 < 100 ? static_cast<unsigned int>(nTour - 99) : 100;
}

void CVJThread::__AttenteProgressive(int& nTour) const {
  m_pstPartage->clMutex.unlock();
  __DortMs(__nPauseAttente(nTour));
  if (nTour < INT_MAX) ++nTour;
  m_pstPartage->clMutex.lock();
}

bool CVJThread::__bDelaiDepasse(u32 nDebut) const {
  const i32 nDelai = m_pstPartage->nDelaiArret.load();
  return nDelai > 0 && GetTickCount() - nDebut > static_cast<u32>(nDelai);
}

void CVJThread::SetDelaiArret(int nMs) { m_pstPartage->nDelaiArret.store(nMs); }

int CVJThread::nGetDelaiArret() const { return m_pstPartage->nDelaiArret.load(); }

void* CVJThread::pGetParametre() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  return m_pstPartage->pParametre;
}

u32 CVJThread::nGetEtat() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  return m_pstPartage->nEtat;
}

// ---- start -------------------------------------------------------------------------

bool CVJThread::__bStartThread(_stDemarrage* pstDemarrage) {
  _stPartage& st = *pstDemarrage->pstPartage;
  for (int nEssai = 0; nEssai < kNB_ESSAIS_CREATION; ++nEssai) {
    if (nEssai > 0) __DortMs(kPAUSE_CREATION_MS);
    const std::uintptr_t n = _beginthread(&ThreadFunc, st.nTaillePile, pstDemarrage);
    if (n != static_cast<std::uintptr_t>(-1)) {
      st.nHandle = static_cast<pthread_t>(n);
      return true;
    }
  }
  return false;
}

pthread_t CVJThread::nGetHandle() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  return m_pstPartage->nHandle;
}

void CVJThread::SetTaillePile(unsigned int nOctets) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  m_pstPartage->nTaillePile = nOctets;
}

unsigned int CVJThread::nGetTaillePile() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  return m_pstPartage->nTaillePile;
}

int CVJThread::eStart(PFN_Routine pfnRoutine, void* pParametre, signed char bWaitStart, signed char bStartSuspended) {
  if (pfnRoutine == nullptr) {
    errno = EINVAL;
    return START_ECHEC;
  }
  _stPartage& st = *m_pstPartage;
  std::unique_lock<std::recursive_mutex> clVerrou(st.clMutex);
  bool bCreer = true;
  if ((st.nEtat & (ETAT_ACTIF | ETAT_DEMARRAGE)) != 0) {
    if ((st.nEtat & ETAT_ACTIF) != 0 && (st.nEtat & (ETAT_ARRET | ETAT_DEMARRAGE)) == 0) return START_OK;
    int nTour = 0;
    while ((st.nEtat & (ETAT_ACTIF | ETAT_ARRET)) == (ETAT_ACTIF | ETAT_ARRET)) __AttenteProgressive(nTour);
    // Still running without a stop request, or still starting: that thread
    // is the one to wait for.
    if ((st.nEtat & (ETAT_ACTIF | ETAT_DEMARRAGE)) != 0) bCreer = false;
  }
  if (bCreer) {
    auto* pstDemarrage = new _stDemarrage{m_pstPartage, st.nGeneration + 1, pfnRoutine};
    st.pParametre = pParametre;
    st.nEtat = (st.nEtat & ~static_cast<u32>(ETAT_ARRET | ETAT_DEMARRAGE)) | ETAT_DEMARRAGE;
    ++st.nGeneration;
    if (bStartSuspended) st.nEtat |= ETAT_SUSPENSION;
    if (!__bStartThread(pstDemarrage)) {
      const int nErreur = errno;
      delete pstDemarrage;
      // The suspension just requested is withdrawn: nobody waits at the
      // suspend point, so no unit is left behind for a later start.
      st.nEtat = ETAT_ARRET;
      st.bEnAttenteSuspension = false;
      clVerrou.unlock();
      errno = nErreur;
      return START_ECHEC;
    }
    clVerrou.unlock();
    sched_yield();
  } else {
    clVerrou.unlock();
  }
  if (!bWaitStart) return START_OK;
  clVerrou.lock();
  int nTour = 0;
  while ((st.nEtat & (ETAT_ACTIF | ETAT_ARRET)) == 0) __AttenteProgressive(nTour);
  return (st.nEtat & ETAT_ACTIF) != 0 ? START_OK : START_ARRETE;
}

bool CVJThread::xbStart(PFN_Routine pfnRoutine, void* pParametre, const _stMyModuleInfo* pstModule,
                        unsigned int nUserError, signed char bWaitStart, signed char bStartSuspended) {
  const int nResultat = eStart(pfnRoutine, pParametre, bWaitStart, bStartSuspended);
  if (nResultat == START_ECHEC) {
    const int nErreur = errno;
    CXError clErreur(pstModule, nUserError);
    errno = nErreur;
    clErreur.SetSystemErrorParam(static_cast<unsigned int>(nErreur));
    throw clErreur;
  }
  return nResultat == START_OK;
}

bool CVJThread::bStart(PFN_Routine pfnRoutine, void* pParametre, const _stMyModuleInfo* pstModule,
                       unsigned int nUserError, CXError* pclError, signed char bWaitStart,
                       signed char bStartSuspended) {
  const int nResultat = eStart(pfnRoutine, pParametre, bWaitStart, bStartSuspended);
  if (nResultat == START_ECHEC) {
    const int nErreur = errno;
    if (pclError != nullptr) {
      pclError->SetUserError(pstModule, nUserError);
      errno = nErreur;
      pclError->SetSystemErrorParam(static_cast<unsigned int>(nErreur));
    }
    errno = nErreur;
    return false;
  }
  return nResultat == START_OK;
}

// ---- stop --------------------------------------------------------------------------

void CVJThread::__RetireSuspension() const {
  _stPartage& st = *m_pstPartage;
  if ((st.nEtat & ETAT_SUSPENSION) == 0) return;
  if (st.bEnAttenteSuspension) {
    st.clSuspension.__Post(1, nullptr, true);
    st.nEtat &= ~static_cast<u32>(ETAT_DEMARRAGE | ETAT_SUSPENSION);
    st.bEnAttenteSuspension = false;
  } else {
    st.nEtat &= ~static_cast<u32>(ETAT_SUSPENSION);
  }
}

void CVJThread::Stop(signed char bWait) const {
  _stPartage& st = *m_pstPartage;
  std::unique_lock<std::recursive_mutex> clVerrou(st.clMutex);
  const u32 nDebut = GetTickCount();
  int nTour = 0;
  // A start under way is let through first.
  while ((st.nEtat & (ETAT_ACTIF | ETAT_ARRET)) == 0 && !__bDelaiDepasse(nDebut)) __AttenteProgressive(nTour);
  st.nEtat |= ETAT_ARRET;
  clVerrou.unlock();

  clVerrou.lock();
  __RetireSuspension();
  clVerrou.unlock();

  st.clReveil.__Post(1, nullptr, true);

  if (!bWait) return;
  clVerrou.lock();
  nTour = 0;
  while ((st.nEtat & ETAT_ACTIF) != 0) {
    st.nEtat |= ETAT_ARRET;
    if (__bDelaiDepasse(nDebut)) break;
    __AttenteProgressive(nTour);
  }
}

void CVJThread::TakeSynchroStop() const {
  _stPartage& st = *m_pstPartage;
  st.clMutex.lock();
  int nTour = 0;
  while ((st.nEtat & (ETAT_ACTIF | ETAT_ARRET)) == 0) __AttenteProgressive(nTour);
  __RetireSuspension();
  st.nEtat |= ETAT_ARRET;
  // The mutex stays held until LeaveSynchroStop.
}

void CVJThread::LeaveSynchroStop(signed char bWait) const {
  _stPartage& st = *m_pstPartage;
  st.clMutex.unlock();
  if (!bWait) return;
  for (int nTour = 0;; nTour < INT_MAX ? ++nTour : nTour) {
    {
      std::lock_guard<std::recursive_mutex> clVerrou(st.clMutex);
      if ((st.nEtat & ETAT_ACTIF) == 0) return;
      st.nEtat |= ETAT_ARRET;
    }
    __DortMs(__nPauseAttente(nTour));
  }
}

// ---- suspension --------------------------------------------------------------------

void CVJThread::Suspend() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  if ((m_pstPartage->nEtat & (ETAT_ACTIF | ETAT_DEMARRAGE)) != 0) m_pstPartage->nEtat |= ETAT_SUSPENSION;
}

void CVJThread::Resume() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  __RetireSuspension();
}

void CVJThread::Wait() const {
  _stPartage& st = *m_pstPartage;
  {
    std::lock_guard<std::recursive_mutex> clVerrou(st.clMutex);
    if ((st.nEtat & ETAT_SUSPENSION) == 0) return;
    st.nEtat |= ETAT_DEMARRAGE | ETAT_SUSPENSION;
    st.bEnAttenteSuspension = true;
  }
  st.clSuspension.Wait();
}

// ---- the routine's side ------------------------------------------------------------

void CVJThread::Started() const {
  if (IVMData* piVMData = __piVMData()) {
    piVMData->nOperationThread(IVMData::OPTHREAD_DEBUT_EXTERNE);
    tl_bAnnonceVM = true;
  }
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  m_pstPartage->nEtat = (m_pstPartage->nEtat & ~static_cast<u32>(ETAT_DEMARRAGE)) | ETAT_ACTIF;
}

void CVJThread::Stopped() const {
  if (IVMData* piVMData = __piVMData()) piVMData->nOperationThread(IVMData::OPTHREAD_FIN_EXTERNE);
  tl_bAnnonceVM = false;
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  m_pstPartage->nEtat = (m_pstPartage->nEtat & ~static_cast<u32>(ETAT_ACTIF)) | ETAT_ARRET;
}

bool CVJThread::bMustStop() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  return (m_pstPartage->nEtat & ETAT_ARRET) != 0;
}

bool CVJThread::bThreadRunning() const {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pstPartage->clMutex);
  return (m_pstPartage->nEtat & ETAT_ACTIF) != 0;
}

int CVJThread::Sleep(unsigned int nMs) const {
  return m_pstPartage->clReveil.WaitTimeout(nMs) == CVJSemNoInit::SEM_TIMEOUT ? 1 : 0;
}

void CVJThread::SleepOrStop() const {
  if (!bMustStop()) m_pstPartage->clReveil.Wait();
}

int CVJThread::SleepOrStop(unsigned int nMs) const {
  if (bMustStop()) return 0;
  return Sleep(nMs);
}

// ---- the thread's body -------------------------------------------------------------

void* ThreadFunc(void* pArgument) {
  std::unique_ptr<CVJThread::_stDemarrage> pstDemarrage(static_cast<CVJThread::_stDemarrage*>(pArgument));
  CVJThread clCompagnon(pstDemarrage->pstPartage);
  // The end of the thread, however its routine ended: the machine hears 4
  // when it heard 3 and not yet 4, and a thread that did not report Stopped
  // is marked stopped, unless the object was started anew meanwhile.
  const auto __Fin = [&] {
    if (tl_bAnnonceVM) {
      tl_bAnnonceVM = false;
      if (IVMData* piVMData = __piVMData()) piVMData->nOperationThread(IVMData::OPTHREAD_FIN_EXTERNE);
    }
    CVJThread::_stPartage& st = *pstDemarrage->pstPartage;
    std::lock_guard<std::recursive_mutex> clVerrou(st.clMutex);
    if (st.nGeneration == pstDemarrage->nGeneration &&
        (st.nEtat & (CVJThread::ETAT_ACTIF | CVJThread::ETAT_DEMARRAGE)) != 0) {
      st.nEtat = CVJThread::ETAT_ARRET;
      st.bEnAttenteSuspension = false;
    }
  };
  try {
    pstDemarrage->pfnRoutine(&clCompagnon);
  } catch (abi::__forced_unwind&) {
    // A cancellation must unwind to its end.
    __Fin();
    throw;
  } catch (...) {
    // The routine's own concern; the thread ends as after a return.
  }
  __Fin();
  return nullptr;
}

}  // namespace vj
