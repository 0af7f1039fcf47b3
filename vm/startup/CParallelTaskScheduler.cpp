#include "vm/startup/CParallelTaskScheduler.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <thread>

#include "vm/Source/CVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CParallelTask.h"
#include "vm/startup/CThreadTache.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {
std::mutex& clMutexCreation() {
  static std::mutex s_clMutex;
  return s_clMutex;
}
// How long the stop waits for the woken workers' threads to end.
constexpr int kATTENTE_ARRET_MS = 5000;

// A queue's lock is held a few instructions by each take, and every worker
// takes from the global queue: a taker that finds it held tries again a
// few times, pausing between, before it sleeps on it. A hold this short
// ends within the tries, where a sleep would cost the taker a system call
// and the holder another to wake it; a holder descheduled mid-hold costs
// the tries, then the sleep as before.
constexpr int kESSAIS_VERROU_FILE = 64;

void PauseEssai() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

[[gnu::noinline]] void PrendVerrouFileApresEssai(CVerrouLeger& clVerrou) noexcept {
  for (int i = 0; i < kESSAIS_VERROU_FILE; ++i) {
    PauseEssai();
    if (clVerrou.try_lock()) return;
  }
  clVerrou.lock();
}

inline void PrendVerrouFile(CVerrouLeger& clVerrou) noexcept {
  if (clVerrou.try_lock()) [[likely]] return;
  PrendVerrouFileApresEssai(clVerrou);
}
}  // namespace

// ---- Queues ---------------------------------------------------------------------------------

CParallelTaskQueue::~CParallelTaskQueue() {
  const int n = nGetNb();
  if (m_pnComptePartageAjout != nullptr && n > 0) m_pnComptePartageAjout->fetch_sub(n, std::memory_order_acq_rel);
  delete[] m_tabAnneauAjout;
}

void CParallelTaskQueue::__Agrandit(u64 nQueue) {
  const u64 nTaille = m_tabAnneauAjout == nullptr ? kTAILLE_INITIALE : 2 * (m_nMasqueAjout + 1);
  CParallelTask** tab = new CParallelTask*[nTaille];
  // The takers are held off while the entries move: each keeps its index,
  // so that the head and the tail stand as they were.
  PrendVerrouFile(m_clVerrouPreneur);
  std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouPreneur, std::adopt_lock);
  for (u64 n = m_nTete.load(std::memory_order_relaxed); n != nQueue; ++n) {
    tab[n & (nTaille - 1)] = m_tabAnneauAjout[n & m_nMasqueAjout];
  }
  delete[] m_tabAnneauAjout;
  m_tabAnneauAjout = tab;
  m_nMasqueAjout = nTaille - 1;
  m_tabAnneauPreneur = tab;
  m_nMasquePreneur = nTaille - 1;
}

u64 CParallelTaskQueue::__nPrendQueueApresEssai() {
  for (int nEssai = 0;; ++nEssai) {
    if (nEssai < kESSAIS_VERROU_FILE) {
      PauseEssai();
    } else {
      std::this_thread::yield();
    }
    u64 n = m_nQueue.load(std::memory_order_relaxed);
    if ((n & kQUEUE_TENUE) == 0 &&
        m_nQueue.compare_exchange_weak(n, n | kQUEUE_TENUE, std::memory_order_acquire, std::memory_order_relaxed)) {
      return n >> 1;
    }
  }
}

inline u64 CParallelTaskQueue::__nPrendQueue() {
  u64 n = m_nQueue.load(std::memory_order_relaxed);
  if ((n & kQUEUE_TENUE) == 0 &&
      m_nQueue.compare_exchange_weak(n, n | kQUEUE_TENUE, std::memory_order_acquire, std::memory_order_relaxed))
      [[likely]] {
    return n >> 1;
  }
  return __nPrendQueueApresEssai();
}

void CParallelTaskQueue::__FaitPlace(u64 nQueue) {
  // (acquire: the takers read the slots below the head before they moved
  // it, so that those may be filled again.)
  m_nTeteVue = m_nTete.load(std::memory_order_acquire);
  if (m_tabAnneauAjout != nullptr && nQueue - m_nTeteVue <= m_nMasqueAjout) return;
  try {
    __Agrandit(nQueue);
  } catch (...) {
    // No room: the word given back as it was, the task untouched.
    m_nQueue.store(nQueue << 1, std::memory_order_release);
    throw;
  }
}

void CParallelTaskQueue::Ajoute(CParallelTask* pclTache) {
  const u64 nQueue = __nPrendQueue();
  if (m_tabAnneauAjout == nullptr || nQueue - m_nTeteVue > m_nMasqueAjout) [[unlikely]] __FaitPlace(nQueue);
  pclTache->AddRefDouble();
  if (m_pnComptePartageAjout != nullptr) m_pnComptePartageAjout->fetch_add(1, std::memory_order_seq_cst);
  m_tabAnneauAjout[nQueue & m_nMasqueAjout] = pclTache;
  // Published and given back at once (seq_cst): an appender that then
  // reads the busy count and a worker going idle that counted itself out
  // and then reads the tail, one of the two sees the other.
  m_nQueue.store((nQueue + 1) << 1, std::memory_order_seq_cst);
}

[[gnu::always_inline]] inline CParallelTask* CParallelTaskQueue::__pclRetireEnLigne() {
  CParallelTask* pclTache = nullptr;
  {
    PrendVerrouFile(m_clVerrouPreneur);
    std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouPreneur, std::adopt_lock);
    const u64 nTete = m_nTete.load(std::memory_order_relaxed);
    if (nTete == m_nQueueVue.load(std::memory_order_relaxed)) {
      // (acquire: the entries below the tail were filled before it moved.)
      const u64 nQueue = m_nQueue.load(std::memory_order_acquire) >> 1;
      if (nQueue == nTete) return nullptr;
      m_nQueueVue.store(nQueue, std::memory_order_relaxed);
    }
    pclTache = m_tabAnneauPreneur[nTete & m_nMasquePreneur];
    // (release: the slot was read; an appender may fill it again.)
    m_nTete.store(nTete + 1, std::memory_order_release);
  }
  // Out of the lock: the entry left the queue, and the shared count,
  // lowered after it left, still never says less than the entries left.
  if (m_pnComptePartagePreneur != nullptr) m_pnComptePartagePreneur->fetch_sub(1, std::memory_order_seq_cst);
  return pclTache;
}

CParallelTask* CParallelTaskQueue::pclRetire() { return __pclRetireEnLigne(); }

[[gnu::always_inline]] inline bool CParallelTaskQueue::__s_bPrendEnLigne(CParallelTask* pclTache) {
  bool bAbandonnee = false;
  {
    std::lock_guard<CParallelTask::CMutex> clVerrouTache(pclTache->clGetMutex());
    if (pclTache->nGetEtat_DansSection() == CParallelTask::ETAT_FILE) {
      if (pclTache->bValidePourExecution()) {
        pclTache->SetEtat_DansSection(CParallelTask::ETAT_EXECUTION);
        return true;
      }
      pclTache->SetEtat_DansSection(CParallelTask::ETAT_ANNULE);
      bAbandonnee = true;
    }
  }
  // Its instance machine stopped: dropped cancelled, giving back at once
  // what it holds and releasing its waiters and successors (the state
  // alone would keep them until a limit, or for ever).
  if (bAbandonnee) pclTache->AbandonneEnFile();
  pclTache->LibereObjet();
  return false;
}

bool CParallelTaskQueue::s_bPrend(CParallelTask* pclTache) { return __s_bPrendEnLigne(pclTache); }

[[gnu::always_inline]] inline CParallelTask* CParallelTaskQueue::__pclGetTacheEnLigne() {
  if (m_nTete.load(std::memory_order_relaxed) == m_nQueueVue.load(std::memory_order_relaxed) && bVide()) {
    return nullptr;
  }
  // The task leaves the queue under the takers' lock alone: a task's start
  // holds the task's lock and then appends.
  while (CParallelTask* pclTache = __pclRetireEnLigne()) {
    if (__s_bPrendEnLigne(pclTache)) return pclTache;
  }
  return nullptr;
}

CParallelTask* CParallelTaskQueue::pclGetTache(ETache) { return __pclGetTacheEnLigne(); }

// ---- The scheduler --------------------------------------------------------------------------

CParallelTaskScheduler* CParallelTaskScheduler::s_Demarre() {
  CParallelTaskScheduler* pcl = ms_pclScheduler.load(std::memory_order_acquire);
  if (pcl == nullptr) {
    std::lock_guard<std::mutex> clVerrou(clMutexCreation());
    pcl = ms_pclScheduler.load(std::memory_order_acquire);
    if (pcl == nullptr) {
      pcl = new CParallelTaskScheduler();
      ms_pclScheduler.store(pcl, std::memory_order_release);
    }
  }
  // Stored only when not set: every task's start comes here, and the flag
  // is read by every count of every thread, whose copies of its line a
  // store would take back each time, even of the same value.
  if (!bMTEnCours()) ActiveMTEnCours();
  return pcl;
}

void CParallelTaskScheduler::s_Arrete() {
  std::lock_guard<std::mutex> clVerrou(clMutexCreation());
  CParallelTaskScheduler* pcl = ms_pclScheduler.load(std::memory_order_acquire);
  if (pcl == nullptr) return;
  // The idle workers are woken and stopped; a worker still busy stops when
  // its task ends (it asks for the next one and is told to stop). The
  // scheduler goes once every worker's loop has left it; one still running
  // after the wait keeps it (never freed under a running worker).
  for (int i = 0; i <= kATTENTE_ARRET_MS; ++i) {
    {
      std::lock_guard<CVerrouLegerReentrant> clVerrouScheduler(pcl->m_clMutex);
      pcl->__Arrete();
    }
    if (CThreadTacheWorker::ms_nNbVivant.load() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // (The workers' kept machines ended with their loops.)
  pcl->__FinitVMEnPlace();
  // The task lots kept for the next tasks go back to the heap (a task
  // still alive keeps its own lot, which is given back, or kept again, by
  // its last block).
  CParallelTask::s_VideReserveLots();
  ms_pclScheduler.store(nullptr, std::memory_order_release);
  if (CThreadTacheWorker::ms_nNbVivant.load() == 0) delete pcl;
}

void CParallelTaskScheduler::__FinitVMEnPlace() {
  CVMTache* tab[kNB_VM_EN_PLACE] = {};
  {
    std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouVMEnPlace);
    m_bVMEnPlaceFinies = true;
    for (int i = 0; i < kNB_VM_EN_PLACE; ++i) {
      tab[i] = m_tabVMEnPlace[i].pclVM;
      m_tabVMEnPlace[i].pclVM = nullptr;
    }
  }
  for (CVMTache* pcl : tab) {
    if (pcl != nullptr) pcl->Release();
  }
}

CVM* CParallelTaskScheduler::pclPrendVMEnPlace(CVM* pclParent) {
  const std::thread::id id = std::this_thread::get_id();
  CVMTache* pcl = nullptr;
  {
    std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouVMEnPlace);
    for (STVMEnPlace& st : m_tabVMEnPlace) {
      if (st.pclVM != nullptr && st.id == id) {
        pcl = st.pclVM;
        st.pclVM = nullptr;
        break;
      }
    }
  }
  if (pcl == nullptr) return nullptr;
  if (pcl->bRepriseParTache(pclParent)) return pcl;
  pcl->Release();
  return nullptr;
}

bool CParallelTaskScheduler::bGardeVMEnPlace(CVMTache* pclVM) {
  const std::thread::id id = std::this_thread::get_id();
  CVMTache* pclAvant = nullptr;
  {
    std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouVMEnPlace);
    if (m_bVMEnPlaceFinies) return false;
    STVMEnPlace* pstPlace = nullptr;
    for (STVMEnPlace& st : m_tabVMEnPlace) {
      if (st.pclVM != nullptr && st.id == id) {
        // (A run in place below another one kept its machine since the
        // outer run took its own: the newer one is kept.)
        pstPlace = &st;
        pclAvant = st.pclVM;
        break;
      }
      if (st.pclVM == nullptr && pstPlace == nullptr) pstPlace = &st;
    }
    if (pstPlace == nullptr) {
      // Every place holds another thread's machine (some of those threads
      // may have ended): one of them, in turn, is ended for this one.
      pstPlace = &m_tabVMEnPlace[m_nVMEnPlaceRemplacee++ % kNB_VM_EN_PLACE];
      pclAvant = pstPlace->pclVM;
    }
    pstPlace->id = id;
    pstPlace->pclVM = pclVM;
  }
  if (pclAvant != nullptr) pclAvant->Release();
  return true;
}

int CParallelTaskScheduler::nGetNbVMEnPlace() {
  std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouVMEnPlace);
  int n = 0;
  for (const STVMEnPlace& st : m_tabVMEnPlace) n += st.pclVM != nullptr ? 1 : 0;
  return n;
}

CParallelTaskScheduler::~CParallelTaskScheduler() {
  // The heads are detached: workers still busy keep their own ring.
  m_clListeOccupe.Detache();
  m_clListeInactif.Detache();
  m_clListeWrapper.Detache();
}

void CParallelTaskScheduler::__Arrete() {
  m_bArret = true;
  while (CThreadTacheWorker* pcl = m_clListeInactif.pPremier()) {
    pcl->CZList::Detache();
    --m_nNbInactif;
    pcl->Reveille(true);
  }
}

i32 CParallelTaskScheduler::nGetMaximum() {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  return m_nMaximum.load(std::memory_order_relaxed);
}

void CParallelTaskScheduler::SetMaximum(i32 n) {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  m_nMaximum.store(n < 1 ? kMAXIMUM_DEFAUT : n, std::memory_order_relaxed);
}

i32 CParallelTaskScheduler::nGetNbOccupe() {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  return m_nNbOccupe.load(std::memory_order_relaxed);
}

i32 CParallelTaskScheduler::nGetNbInactif() {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  return m_nNbInactif;
}

CThreadTacheWorker* CParallelTaskScheduler::__pclGetThreadPool() {
  CThreadTacheWorker* pcl = m_clListeInactif.pPremier();
  if (pcl == nullptr) {
    const i32 n = m_nNumeroWorker.fetch_add(1, std::memory_order_seq_cst) + 1;
    wchar_t szNom[32];
    std::swprintf(szNom, sizeof szNom / sizeof szNom[0], L"Task - %03d", n);
    pcl = new CThreadTacheWorker(szNom, 0);
    pcl->vpclGetFileAttenteTache()->SetComptePartage(&m_nNbFileWorker);
  } else {
    pcl->CZList::Detache();
    --m_nNbInactif;
  }
  m_clListeOccupe.Ajoute(pcl);
  m_nNbOccupe.fetch_add(1, std::memory_order_seq_cst);
  return pcl;
}

void CParallelTaskScheduler::AjouteTache_DansSection(CParallelTask* pclTache, CThread* pclThread) {
  // 1.
  if ((pclTache->nGetOptions() & CParallelTask::kOPTION_THREAD_PRINCIPAL) != 0) {
    pclTache->SetEtat_DansSection(CParallelTask::ETAT_FILE_PRINCIPAL);
    pclTache->AddRefDouble();
    if (gpclMainVM != nullptr) {
      gpclMainVM->DeclencheActionThreadPrincipal(pclTache);
    } else {
      // No main machine to hand it to: the task ends cancelled.
      pclTache->ExecuteProcedureThreadPrincipal(nullptr);
    }
    return;
  }
  // 2. A full pool: queued without the scheduler mutex (the start of many
  // tasks at once). The entry is counted (seq_cst), then the busy workers
  // read again (seq_cst); a worker going idle counts itself out (seq_cst),
  // then looks at the queues: of the two, one sees the other. A start that
  // finds a worker counted out since brings one to the queues itself.
  CParallelTaskQueue* pclFile = pclThread != nullptr ? pclThread->vpclGetFileAttenteTache() : nullptr;
  if (pclFile == nullptr) pclFile = &m_clFileGlobale;
  if (m_nNbOccupe.load(std::memory_order_seq_cst) >= m_nMaximum.load(std::memory_order_relaxed)) {
    pclTache->SetEtat_DansSection(CParallelTask::ETAT_FILE);
    pclFile->Ajoute(pclTache);
    if (m_nNbOccupe.load(std::memory_order_seq_cst) < m_nMaximum.load(std::memory_order_relaxed)) {
      __AmeneWorker(*pclFile);
    }
    return;
  }
  std::unique_lock<CVerrouLegerReentrant> clVerrou(m_clMutex);
  if (m_nNbOccupe.load(std::memory_order_relaxed) >= m_nMaximum.load(std::memory_order_relaxed)) {
    // Full since the look above: queued under the mutex, which a worker
    // going idle holds while it looks at the queues.
    pclTache->SetEtat_DansSection(CParallelTask::ETAT_FILE);
    pclFile->Ajoute(pclTache);
    return;
  }
  // 3.
  CThreadTacheWorker* pclWorker = __pclGetThreadPool();
  clVerrou.unlock();
  pclTache->AddRefDouble();
  pclTache->SetEtat_DansSection(CParallelTask::ETAT_EXECUTION);
  CReveilApresSection* pclReveil = CReveilApresSection::ts_pclCourant;
  if (pclReveil != nullptr && pclReveil->m_pclWorker == nullptr && pclWorker->bDemarre()) {
    pclWorker->m_pclTache = pclTache;
    pclReveil->m_pclWorker = pclWorker;
    return;
  }
  if (!pclWorker->Execute(pclTache)) {
    // The worker's thread did not start: the hand-over is undone and the
    // task ends cancelled, releasing its waiters and successors.
    pclWorker->m_pclTache = nullptr;
    AnnuleWorker(pclWorker);
    pclTache->SetEtat_DansSection(CParallelTask::ETAT_ANNULATION);
    pclTache->ExecuteProcedureScheduler(pclThread);
  }
}

void CParallelTaskScheduler::__AmeneWorker(CParallelTaskQueue& clFile) {
  CThreadTacheWorker* pclWorker = nullptr;
  {
    std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
    // A busy worker still counted in finds the entry when it asks for its
    // next task; else one of the idle or a new one, handed no task, asks at
    // once.
    if (clFile.bVide() || m_nNbOccupe.load(std::memory_order_relaxed) >= m_nMaximum.load(std::memory_order_relaxed)) {
      return;
    }
    pclWorker = __pclGetThreadPool();
  }
  if (!pclWorker->Execute(nullptr)) AnnuleWorker(pclWorker);
}

void CParallelTaskScheduler::CReveilApresSection::s_Reveille(CThreadTacheWorker* pclWorker) {
  pclWorker->PosteReveil();
}

void CParallelTaskScheduler::AnnuleWorker(CThreadTacheWorker* pclWorker) {
  {
    std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
    pclWorker->CZList::Detache();
    m_nNbOccupe.fetch_sub(1, std::memory_order_seq_cst);
  }
  delete pclWorker;
}

CParallelTask* CParallelTaskScheduler::__pclVoleTache() {
  // The busy list is walked and the entry taken out under the scheduler
  // mutex; the task's own mutex is taken only once that one is let go: a
  // thread that starts a task (or chains one after an ended task whose
  // stale entry a queue still holds) holds task mutexes while it takes
  // the scheduler's. An entry dropped sends the thief round again.
  while (m_nNbFileWorker.load(std::memory_order_acquire) > 0) {
    CParallelTask* pclTache = nullptr;
    {
      std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
      if (m_nNbOccupe.load(std::memory_order_relaxed) < 1) return nullptr;
      for (CThreadTacheWorker* pcl = m_clListeOccupe.pPremier(); pcl != nullptr && pclTache == nullptr;
           pcl = m_clListeOccupe.pSuivant(pcl)) {
        pclTache = pcl->vpclGetFileAttenteTache()->pclRetire();
      }
      if (m_nNbOccupe.load(std::memory_order_relaxed) >= 2) {
        CThreadTacheWorker* pclTete = m_clListeOccupe.pPremier();
        pclTete->CZList::Detache();
        m_clListeOccupe.Ajoute(pclTete);
      }
    }
    if (pclTache == nullptr) return nullptr;
    if (CParallelTaskQueue::s_bPrend(pclTache)) return pclTache;
  }
  return nullptr;
}

bool CParallelTaskScheduler::bNouvelleTache(CThreadTacheWorker* pclWorker) {
  for (;;) {
    // (The queues' takes inline: the common road of a worker.)
    CParallelTask* pclTache = pclWorker->m_clFile.__pclGetTacheEnLigne();
    // Nothing to steal while no worker's queue holds a task: the busy
    // list is then not walked, nor the scheduler mutex taken for it (a
    // task queued meanwhile is seen by the look under the mutex below).
    if (pclTache == nullptr) pclTache = __pclVoleTache();
    if (pclTache == nullptr) pclTache = m_clFileGlobale.__pclGetTacheEnLigne();
    if (pclTache != nullptr) {
      pclWorker->m_pclTache = pclTache;
      pclWorker->m_bTachePrise = true;
      return true;
    }
    {
      std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
      if (m_bArret) {
        pclWorker->CZList::Detache();
        m_nNbOccupe.fetch_sub(1, std::memory_order_seq_cst);
        return false;
      }
      // A task queued while this worker looked would wait for ever: look
      // again under the mutex before going idle, counted out of the busy
      // first (a full pool's start queues without the mutex, then reads
      // that count: see AjouteTache_DansSection). The busy workers' queues
      // are looked at only while the count of workers' queues says one
      // holds a task.
      m_nNbOccupe.fetch_sub(1, std::memory_order_seq_cst);
      bool bEncore = !m_clFileGlobale.bVide() || !pclWorker->vpclGetFileAttenteTache()->bVide();
      if (!bEncore && m_nNbFileWorker.load(std::memory_order_seq_cst) > 0) {
        for (CThreadTacheWorker* pcl = m_clListeOccupe.pPremier(); pcl != nullptr && !bEncore;
             pcl = m_clListeOccupe.pSuivant(pcl)) {
          bEncore = !pcl->vpclGetFileAttenteTache()->bVide();
        }
      }
      if (bEncore) {
        m_nNbOccupe.fetch_add(1, std::memory_order_relaxed);
        continue;
      }
      pclWorker->CZList::Detache();
      m_clListeInactif.Ajoute(pclWorker);
      ++m_nNbInactif;
    }
    return pclWorker->bAttendReveil();
  }
}

void CParallelTaskScheduler::AttendToutTache() {
  for (;;) {
    {
      std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
      if (m_clListeOccupe.bVide()) return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(kATTENTE_TOUT_MS * 1000));
  }
}

void CParallelTaskScheduler::DebutThreadWrapper(CThreadTacheWrapper* pclWrapper) {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  m_clListeWrapper.Ajoute(pclWrapper);
}

void CParallelTaskScheduler::FinThreadWrapper(CThreadTacheWrapper* pclWrapper) {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  pclWrapper->CZList::Detache();
}

int CParallelTaskScheduler::eParcourtThreadActif(CVisiteurThread& clVisiteur) {
  std::lock_guard<CVerrouLegerReentrant> clVerrou(m_clMutex);
  auto eSuite = [](int e) { return e == 1 || e == 2 ? -1 : e == 3 ? 3 : 0; };
  for (CThreadTacheWorker* pcl = m_clListeOccupe.pPremier(); pcl != nullptr; pcl = m_clListeOccupe.pSuivant(pcl)) {
    const int e = eSuite(clVisiteur.veVisite(pcl));
    if (e != -1) return e;
  }
  for (CThreadTacheWrapper* pcl = m_clListeWrapper.pPremier(); pcl != nullptr; pcl = m_clListeWrapper.pSuivant(pcl)) {
    const int e = eSuite(clVisiteur.veVisite(pcl));
    if (e != -1) return e;
  }
  return 1;
}

}  // namespace vj
