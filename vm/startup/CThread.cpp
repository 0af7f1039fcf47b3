#include "vm/startup/CThread.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>

#include "util/platform/WinTime.h"
#include "vm/Source/CVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CCompteThreadSysteme.h"
#include "vm/code/CFramesGardeesThread.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CObjetSynchroKL.h"
#include "vm/startup/CThreadQueue.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CDumpBuffer.h"
#include "include/STKLFonction.h"
#include "vm/components/CGestComposante.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Makes and deletes the thread key (a library start and end, or a first
// record set without a start).
std::mutex& __clMutexCle() {
  static std::mutex clMutex;
  return clMutex;
}

constexpr unsigned int kERR_CREATION_THREAD = 2901;

// Held by the creator across the system start, and taken once by the new
// thread before it touches anything: the record cannot be released by its
// own thread while its creator still starts it.
std::mutex& __clMutexDemarrage() {
  static std::mutex clMutex;
  return clMutex;
}

void __RoutineThread(CVJThread* pclThread) { CThread::__nStartThread(pclThread->pGetParametre()); }

// The count of the running system threads and what its waiters sleep on.
struct STCompteThread {
  std::mutex clMutex;
  std::condition_variable clFin;
  int nActif = 0;
};
// Never destroyed: a system thread that ends while the process exits still
// counts itself out on it.
STCompteThread& __stCompteThread() {
  static STCompteThread& st = *new STCompteThread();
  return st;
}

// The monotonic clock in milliseconds, in 64 bits (no wrap).
i64 nMillisecondesMonotones() {
  timespec st{};
  clock_gettime(CLOCK_MONOTONIC, &st);
  return static_cast<i64>(st.tv_sec) * 1000 + st.tv_nsec / 1000000;
}

}  // namespace

// ---- The running system threads ------------------------------------------------------

void CCompteThreadSysteme::s_Debut() {
  STCompteThread& st = __stCompteThread();
  std::lock_guard<std::mutex> clVerrou(st.clMutex);
  ++st.nActif;
}

void CCompteThreadSysteme::s_Fin() {
  STCompteThread& st = __stCompteThread();
  std::lock_guard<std::mutex> clVerrou(st.clMutex);
  if (--st.nActif == 0) st.clFin.notify_all();
}

int CCompteThreadSysteme::s_nGetNbActif() {
  STCompteThread& st = __stCompteThread();
  std::lock_guard<std::mutex> clVerrou(st.clMutex);
  return st.nActif;
}

bool CCompteThreadSysteme::s_bAttendFin(int nMillisecondes) {
  STCompteThread& st = __stCompteThread();
  std::unique_lock<std::mutex> clVerrou(st.clMutex);
  return st.clFin.wait_for(clVerrou, std::chrono::milliseconds(nMillisecondes < 0 ? 0 : nMillisecondes),
                           [&st] { return st.nActif == 0; });
}

// ---- Construction --------------------------------------------------------------------

CThread::CThread(bool bTacheParallele)
    : m_idThread(std::this_thread::get_id()),
      m_nThreadSysteme(pthread_self()),
      m_bAllocationPileUnique(!bTacheParallele),
      m_bAutoriseIHM(!bTacheParallele),
      m_nLogID(ms_nNextLogID.fetch_add(1) + 1) {}

CThread::CThread(const wchar_t* pszNom, CThread* pclParent, EType eType, signed char bFlag)
    : m_idThread(),
      m_bAllocationPileUnique(eType != TYPE_TACHE_WORKER && eType != TYPE_TACHE_PRINCIPAL && eType != TYPE_TACHE_AUTRE),
      m_bAutoriseIHM(m_bAllocationPileUnique),
      m_nLogID(ms_nNextLogID.fetch_add(1) + 1),
      m_pclParent(pclParent),
      m_bFlag(bFlag),
      m_eType(eType) {
  if (pszNom != nullptr && pszNom[0] != 0) {
    m_strNom = pszNom;
    m_strNomRecherche.SetStandard(pszNom);
  }
  if (m_pclParent != nullptr) m_pclParent->m_nNbFils.fetch_add(1);
}

CThread::~CThread() {
  VideReactivation();
  if (s_pclGetThreadCourant() == this) s_SetThreadCourant(nullptr);
  if (m_pclParent != nullptr) m_pclParent->LibereThreadFils();
  __LibereSignaux();
}

void CThread::__LibereSignaux() {
  if (m_pclSignalDemarrage != nullptr) m_pclSignalDemarrage->Release();
  m_pclSignalDemarrage = nullptr;
  if (CWaitableRefEvent* pcl = m_pclSignalInterne.exchange(nullptr, std::memory_order_acq_rel)) pcl->Release();
}

void CThread::s_Initialise() {
  std::lock_guard<std::mutex> clVerrou(__clMutexCle());
  if (ms_dwTLSThread.load() != kCLE_AUCUNE) return;
  pthread_key_t nCle = kCLE_AUCUNE;
  if (pthread_key_create(&nCle, nullptr) == 0) {
    // The generation first: a thread that sees the key stores its record
    // under the new generation.
    ms_nGenerationCle.fetch_add(1);
    ms_dwTLSThread.store(nCle);
  }
}

void CThread::s_Termine() {
  std::lock_guard<std::mutex> clVerrou(__clMutexCle());
  const pthread_key_t nCle = ms_dwTLSThread.exchange(kCLE_AUCUNE);
  if (nCle != kCLE_AUCUNE) {
    ms_nGenerationCle.fetch_add(1);
    pthread_key_delete(nCle);
  }
}

void CThread::s_SetThreadCourant(CThread* pclThread) {
  if (ms_dwTLSThread.load(std::memory_order_relaxed) == kCLE_AUCUNE) {
    if (pclThread == nullptr) return;
    s_Initialise();
  }
  const pthread_key_t nCle = ms_dwTLSThread.load(std::memory_order_acquire);
  if (nCle == kCLE_AUCUNE) return;
  pthread_setspecific(nCle, pclThread);
  ms_stCourant = {pclThread, ms_nGenerationCle.load(std::memory_order_relaxed)};
}

void CThread::__s_FonctionInterditeTache(const STKLFonction* pstFonction, CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  const std::wstring sNom =
      pstFonction != nullptr ? CGestComposante::s_clGet().vpszGetNomFonction(pstFonction->nComposante, pstFonction->nFonction, -1)
                             : std::wstring();
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_TACHE, sNom.c_str());
  pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_MEMBRE_INACCESSIBLE);
}

std::uintptr_t CThread::s_nGardePile(const void* pPremierCadre) {
  const auto n = reinterpret_cast<std::uintptr_t>(pPremierCadre);
  if (n < 2 * kECART_GARDE) return 0;
  return n - kECART_GARDE;
}

bool CThread::bThreadPrincipal() const {
  if (gpclGlobalInfo == nullptr || gpclGlobalInfo->m_pclThreadPrincipal == nullptr) return false;
  const CThread* pclPrincipal = gpclGlobalInfo->m_pclThreadPrincipal;
  return pclPrincipal == this || pthread_equal(pclPrincipal->m_nThreadSysteme, m_nThreadSysteme);
}

void CThread::SetThreadSystemeCourant() {
  m_idThread = std::this_thread::get_id();
  m_nThreadSysteme = pthread_self();
}

CManagerMappingObjet& CThread::clGetManagerMappingObjet() {
  if (m_pclManagerMappingObjet == nullptr) m_pclManagerMappingObjet = std::make_unique<CManagerMappingObjet>();
  return *m_pclManagerMappingObjet;
}

void CThread::DetacheInstance_SCCT(CVM* pclVM) {
  CInstanceClasse* pclInstance = m_pclInstanceEnsemble;
  if (pclInstance == nullptr) return;
  m_pclInstanceEnsemble = nullptr;
  pclInstance->pclGetEnsembleThread()->SupprimeThread_SCCT(this);
  CKLClass::s_bLibereReferenceInstance(pclInstance, CKLClass::kREFERENCE_DYNAMIQUE, nullptr, pclVM);
}

CExecContexteQB* CThread::vpclGetContexteQB(CVM* pclVM, CXError* pclErreur) {
  CContexteExecution* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  if (pclContexte == nullptr) return nullptr;
  CContexteQB* pcl = pclContexte->pclGetContexteQBContexte(this, pclVM, pclErreur);
  return pcl != nullptr ? pcl->vpclGetContexteExec() : nullptr;
}

CContexteQB* CThread::pclCopieContexteQB(CContexteQB* pclSource, CopieContexteQB::EMode eMode, CVM* pclVM,
                                         CXError* pclErreur) {
  CContexteQB* pclCopie = CMainVM::pclCopieContexteQB(pclSource, eMode, pclVM, pclErreur);
  if (pclCopie == nullptr) return nullptr;
  CExecContexteQB* pclExec = pclCopie->vpclGetContexteExec();
  IKLLibrary* piQB = vpiGetComposante(kCOMPOSANTE_QB, pclErreur);
  if (piQB == nullptr) {
    pclCopie->vLibere(pclVM);
    return nullptr;
  }
  if (pclExec != nullptr) pclExec->ComposanteInit(piQB);
  return pclCopie;
}

int CThread::eSauveDumpDebogage(CDumpBuffer& clDump) {
  const unsigned int nDebut = clDump.nDebutSection();
  const unsigned int nDebutNom = clDump.nDebutSection();
  clDump << m_strNom;
  clDump.FinSection(nDebutNom);
  clDump << static_cast<u32>(m_nEtat) << static_cast<u32>(m_nEtatBlocage.load()) << static_cast<u32>(m_nMotDump);
  clDump.SauveUtilisationObjet(m_pclParent);
  clDump.SauveUtilisationObjet(m_pclVMCourante);
  const int e = eSauveDumpDebogageComposante(clDump);
  clDump.FinSection(nDebut);
  return e;
}

// ---- Start ---------------------------------------------------------------------------

bool CThread::bStartThread(CXError* pclErreur) {
  std::lock_guard<std::mutex> clVerrou(__clMutexDemarrage());
  auto pclSysteme = std::make_unique<CVJThread>();
  // The system's default stack: the 512 KiB window of the stack guard
  // needs more than the library threads' 64 KiB.
  pclSysteme->SetTaillePile(0);
  // The record may be released by its own thread: its destruction must not
  // wait for that thread.
  pclSysteme->Detache();
  m_pclThreadSysteme = std::move(pclSysteme);
  CCompteThreadSysteme::s_Debut();
  if (m_pclThreadSysteme->eStart(&__RoutineThread, this, 0, 0) == CVJThread::START_ECHEC) {
    const int nErreur = errno;
    CCompteThreadSysteme::s_Fin();
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_CREATION_THREAD);
      pclErreur->SetSystemErrorParam(static_cast<unsigned int>(nErreur));
    }
    if (m_pclVMPropre != nullptr) {
      CVM* pclVM = m_pclVMPropre;
      m_pclVMPropre = nullptr;
      if (m_pclVMCourante == pclVM) m_pclVMCourante = nullptr;
      pclVM->Release();
    }
    return false;
  }
  m_hThread = m_pclThreadSysteme->nGetHandle();
  return true;
}

void* CThread::__nStartThread(void* pRecord) {
  {
    // The creator has finished with the record.
    std::lock_guard<std::mutex> clVerrou(__clMutexDemarrage());
  }
  auto* pclThread = static_cast<CThread*>(pRecord);
  pclThread->SetThreadSystemeCourant();
  s_SetThreadCourant(pclThread);
  CMainVM::s_InitThread();
  int nCadre = 0;
  pclThread->m_nGardePile = s_nGardePile(&nCadre);
  pclThread->__vStartThread();
  // The record may be gone from here.
  CMainVM::s_TermThread();
  s_SetThreadCourant(nullptr);
  // The frames this thread kept go before it is counted ended (its
  // thread-locals' ends come after that count, when whoever waited for it
  // may already be ending the treatments and the frames' list).
  CFramesGardeesThread::s_VideThread();
  CCompteThreadSysteme::s_Fin();
  return nullptr;
}

void CThread::__vStartThread() {
  if (m_pclVMPropre != nullptr) m_pclVMPropre->StartThread(nullptr);
}

void CThread::vDebutExecution() {
  if (m_pclSignalDemarrage == nullptr) return;
  CWaitableRefEvent* pclSignal = m_pclSignalDemarrage;
  m_pclSignalDemarrage = nullptr;
  pclSignal->Signal();
  pclSignal->Release();
}

CWaitableRefEvent* CThread::pclGetSignalDemarrage() {
  if (m_pclSignalDemarrage != nullptr) m_pclSignalDemarrage->Release();
  m_pclSignalDemarrage = new CWaitableRefEvent(0, 0);
  m_pclSignalDemarrage->AddRef();
  return m_pclSignalDemarrage;
}

// ---- Waiting -------------------------------------------------------------------------

void CThread::vThreadAttend(CWaitableObject* pclObjet, int nTimeout, int, int* pnObtenu, int nBlocage) {
  // In 64 bits: a long time-out is neither an overflow nor, past 24 days,
  // a wait without limit.
  const i64 nLimite = nTimeout < 0 ? -1 : static_cast<i64>(nTimeout) * 10;
  m_nEtatBlocage.store(nBlocage);
  int nBudget = 0;
  if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclThreadPrincipal != nullptr &&
      pthread_equal(gpclGlobalInfo->m_pclThreadPrincipal->m_nThreadSysteme, m_nThreadSysteme)) {
    nBudget = kTOURS_SABLIER;
  }
  int nPas = 1;
  bool bDernier = false;
  i64 nEcheance = 0;
  if (nLimite >= 0) {
    nEcheance = nMillisecondesMonotones() + nLimite;
    if (nLimite == 0) {
      nPas = 0;
      bDernier = true;
    }
  }
  bool bSablier = false;
  int nTour = 0;
  int nResultat = CWaitableObject::ATTENTE_TIMEOUT;
  for (;;) {
    if (pclObjet != nullptr) {
      nResultat = pclObjet->vWaitTimeout(nPas);
    } else {
      if (nPas > 0) usleep(static_cast<useconds_t>(nPas) * 1000);
      nResultat = CWaitableObject::ATTENTE_TIMEOUT;
    }
    if (nResultat != CWaitableObject::ATTENTE_TIMEOUT || bDernier || m_bArret.load()) break;
    if (nLimite >= 0) {
      const i64 nReste = nEcheance - nMillisecondesMonotones();
      if (nReste <= 0) break;
      if (nReste < 2) {
        bDernier = true;
        nPas = static_cast<int>(nReste);
      }
    }
    if (nBudget > 0 && ++nTour >= nBudget) {
      CMainVM::s_Sablier(true);
      bSablier = true;
      nBudget = 0;
    }
  }
  if (bSablier) CMainVM::s_Sablier(false);
  m_nEtatBlocage.store(0);
  if (pnObtenu != nullptr) *pnObtenu = nResultat != CWaitableObject::ATTENTE_TIMEOUT ? 1 : 0;
}

// The whole duration on the monotonic clock: a signal that interrupts the
// sleep does not end it, and a long pause is not bounded by usleep's
// 32-bit microsecond count.
void CThread::ThreadAttend(int n) {
  if (n <= 0) return;
  timespec st{};
  clock_gettime(CLOCK_MONOTONIC, &st);
  const long long llNs = static_cast<long long>(n) * 10000000LL + st.tv_nsec;
  st.tv_sec += static_cast<time_t>(llNs / 1000000000LL);
  st.tv_nsec = static_cast<long>(llNs % 1000000000LL);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &st, nullptr) == EINTR) {
  }
}

CWaitableRefEvent* CThread::pclSignalInterne() {
  CWaitableRefEvent* pcl = m_pclSignalInterne.load(std::memory_order_acquire);
  if (pcl != nullptr) return pcl;
  // (The event is set up before it is published: the release of the
  // exchange orders its making before any other thread's acquire load.)
  auto* pclNouveau = new CWaitableRefEvent(0, 0);
  if (m_pclSignalInterne.compare_exchange_strong(pcl, pclNouveau, std::memory_order_acq_rel,
                                                 std::memory_order_acquire)) {
    return pclNouveau;
  }
  // Another thread installed its own first: that one is the signal.
  pclNouveau->Release();
  return pcl;
}

CWaitableRefEvent* CThread::pclGetSignalInterne() {
  CWaitableRefEvent* pcl = pclSignalInterne();
  pcl->AddRef();
  return pcl;
}

void CThread::AttendSignalInterne() {
  CWaitableRefEvent* pcl = pclSignalInterne();
  vThreadAttend(pcl, -1, 0, nullptr, kBLOCAGE_ATTENTE);
  pcl->Reset();
}

// ---- Critical sections -------------------------------------------------------------

void CThread::SectionCritiqueDebut(CWaitableRefMutex* pclMutex) {
  if (pclMutex == nullptr) return;
  vThreadAttend(pclMutex, -1, 0, nullptr, kBLOCAGE_ATTENTE);
}

void CThread::SectionCritiqueDebut(CKLSectionCritique* pclSection) {
  if (pclSection == nullptr) return;
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    pclSection->AddRef();
    ++pclSection->m_nNbEntree;
  }
  vThreadAttend(pclSection, -1, 0, nullptr, kBLOCAGE_ATTENTE);
  pclSection->Release();
}

bool CThread::bSectionCritiqueFin(CKLSectionCritique* pclSection, CXError* pclErreur) {
  if (pclSection == nullptr) return false;
  CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
  return pclSection->bSort_SC(pclErreur);
}

// ---- Stopping ------------------------------------------------------------------------

bool CThread::bDebloque(CXError*) {
  if (pthread_equal(m_nThreadSysteme, pthread_self()) && m_nThreadSysteme != 0) return true;
  CThreadQueue::s_BloqueFile();
  if (m_pclFileAttente != nullptr) m_pclFileAttente->Retire(this);
  CThreadQueue::s_DebloqueFile();
  vDebloqueSignalSynchro(0);
  m_bArret.store(true);
  return true;
}

namespace {

// The stops under way that may touch a thread's current machine. A stopper
// raises it before it reads the pointer; a machine that goes reads it after
// the last pointer to it was moved off, behind a full fence: either the
// stopper reads the pointer moved, or the machine sees the stopper and
// waits for it.
std::atomic<int> gnArretsEnCours{0};

}  // namespace

void CThread::s_AttendArrets() noexcept {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  while (gnArretsEnCours.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

bool CThread::vbArreteExecutionInterne(CXError* pclErreur) {
  if (m_pclVMPropre == nullptr || m_bArretEnCours.exchange(true)) return true;
  m_pclVMPropre->ChangeModeTouteFille(MODEEXEC_FIN, nullptr);
  m_pclVMPropre->SetModeExecution(MODEEXEC_FIN, false, std::memory_order_release);
  gnArretsEnCours.fetch_add(1, std::memory_order_seq_cst);
  CVM* pclCourante = m_pclVMCourante.pclLitPourArret();
  if (pclCourante != nullptr && pclCourante != m_pclVMPropre) {
    pclCourante->SetModeExecution(MODEEXEC_FIN, false, std::memory_order_release);
  }
  gnArretsEnCours.fetch_sub(1, std::memory_order_release);
  if (pthread_equal(m_nThreadSysteme, pthread_self())) return true;
  return bDebloque(pclErreur);
}

void CThread::vArreteEtAttend() { m_bArret.store(true, std::memory_order_relaxed); }

void CThread::FinAutomatismeProcedure(const CCodeInfo* pclInfo) {
  if (m_pclCodeEnCours == nullptr || m_pclInfoEnCours != pclInfo) return;
  if (m_pclVMPropre != nullptr) m_pclVMPropre->SetModeExecution(MODEEXEC_FIN, false);
  m_bArret.store(true);
}

// ---- Release -------------------------------------------------------------------------

void CThread::LibereThread() {
  if (m_nNbFils.load() > 0) {
    m_nEtatBlocage.store(kBLOCAGE_LIBERATION_DIFFEREE);
    // The last child may have gone between the test and the mark.
    if (m_nNbFils.load() > 0 || m_nEtatBlocage.exchange(0) != kBLOCAGE_LIBERATION_DIFFEREE) return;
  }
  delete this;
}

void CThread::LibereThreadFils() {
  if (m_nNbFils.fetch_sub(1) - 1 != 0) return;
  // Only one side may destroy a pending record: whoever clears the mark.
  int nAttendu = kBLOCAGE_LIBERATION_DIFFEREE;
  if (m_nEtatBlocage.compare_exchange_strong(nAttendu, 0)) delete this;
}

CApresLiberationThread* CThread::vpclFinExecution() { return nullptr; }

void CApresLiberationThreadUtilisateur::vExecuteEtLibere() {
  if (m_pclSignalFin != nullptr) {
    m_pclSignalFin->Signal();
    m_pclSignalFin->Release();
  }
  delete this;
}

// ---- Application threads -------------------------------------------------------------

CThreadUtilisateur::~CThreadUtilisateur() {
  if (m_pclSignalFin != nullptr) {
    m_pclSignalFin->Signal();
    m_pclSignalFin->Release();
  }
  if (m_pclSignalSynchro != nullptr) m_pclSignalSynchro->Release();
}

CWaitableRefEvent* CThreadUtilisateur::vpclGetSignalSynchro() {
  std::lock_guard<std::mutex> clVerrou(m_clMutexSignaux);
  if (m_pclSignalSynchro == nullptr) m_pclSignalSynchro = new CWaitableRefEvent(0, 0);
  m_pclSignalSynchro->AddRef();
  return m_pclSignalSynchro;
}

void CThreadUtilisateur::vDebloqueSignalSynchro(signed char bCree) {
  std::lock_guard<std::mutex> clVerrou(m_clMutexSignaux);
  if (m_pclSignalSynchro == nullptr && bCree) m_pclSignalSynchro = new CWaitableRefEvent(0, 0);
  if (m_pclSignalSynchro != nullptr) m_pclSignalSynchro->Signal();
}

CWaitableRefEvent* CThreadUtilisateur::vpclGetSignalFin() {
  std::lock_guard<std::mutex> clVerrou(m_clMutexSignaux);
  if (m_pclSignalFin == nullptr) m_pclSignalFin = new CWaitableRefEvent(0, 0);
  m_pclSignalFin->AddRef();
  return m_pclSignalFin;
}

bool CThreadUtilisateur::vbArreteExecutionExterne(CXError* pclErreur) {
  if (strGetNom().pszGet()[0] == 0 && eGetType() == TYPE_PRINCIPAL) {
    if (gpclMainVM != nullptr) gpclMainVM->StopThreadPrincipal();
    return true;
  }
  return vbArreteExecutionInterne(pclErreur);
}

CApresLiberationThread* CThreadUtilisateur::vpclFinExecution() {
  CApresLiberationThread* pclAction = nullptr;
  {
    std::lock_guard<std::mutex> clVerrou(m_clMutexSignaux);
    if (m_pclSignalFin != nullptr) {
      pclAction = new CApresLiberationThreadUtilisateur(m_pclSignalFin);
      m_pclSignalFin = nullptr;
    }
  }
  LibereThread();
  return pclAction;
}

// ---- Sets ----------------------------------------------------------------------------

void CEnsembleThread::SupprimeThread_SCCT(CThread* pclThread) {
  for (int i = 0; i < nGetNbElement(); ++i) {
    if ((*this)[i] == pclThread) {
      SupprimeCompacte(i);
      return;
    }
  }
}

}  // namespace vj
