// The scheduler of parallel tasks: one per process, made by the first task
// function of the language (s_Demarre) and ended by the main machine's
// termination (s_Arrete). A pool of worker threads (CThreadTacheWorker),
// each with its own task queue; a global queue for tasks queued by threads
// that are not workers; work stealing; an idle list.
//
// A task goes straight to a free worker (an idle one, longest idle first,
// or a new one while fewer than the maximum are busy: "Task - %03d",
// numbers never reused); queues are used only while the pool is full (the
// worker's own queue when a worker hands the task over, else the global
// queue), a start into a full pool queuing without the scheduler mutex. A
// worker that finished its task takes, in order, the oldest task of its own
// queue, a stolen one (busy workers visited from the head of the busy list,
// which then rotates; not looked for, nor the scheduler mutex taken for it,
// while the count of tasks in workers' queues is 0; the stolen task's mutex
// taken once the scheduler's is let go), the oldest of the global queue;
// with none it goes idle (counted out of the busy, then looking at the
// queues again under the scheduler mutex, so that a task queued meanwhile
// is not left behind) and sleeps on its semaphore.
//
// A thread that is not a worker runs a queued task in place while it waits
// for it (CThread::ExecuteTache): the scheduler keeps the machine of such a
// run that ended normally, made as new, for that system thread's next run
// in place, as a worker keeps its own (eight threads' machines at most,
// ended by the stop).
//
// Locks: the scheduler mutex, then a queue's (its tail's word, then its
// takers' lock). A task's mutex may be held while the scheduler's is taken
// (hand-over) or a task appended, so no task mutex is taken under the
// scheduler's or a queue's: an entry leaves its queue first, and is looked
// at under its task's mutex after.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "util/platform/CVerrouLeger.h"
#include "util/platform/CVerrouLegerReentrant.h"
#include "util/platform/VJTypes.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CParallelTask;
class CThread;
class CThreadTacheWorker;
class CThreadTacheWrapper;
class CVM;
class CVMTache;

// A first-in first-out list of tasks: a ring of task pointers, with the
// index of the next entry to take (the head) and of the next one to fill
// (the tail), both counting up for ever (a slot is the index modulo the
// ring's size). Takers move the head under the takers' lock, holding it
// for that move alone (a task's own lock and state are looked at once the
// entry left). Appenders fill while they hold the tail's word: the tail
// and a held bit in one atomic word, taken by one compare-and-swap and
// given back, the new tail published with it, by one store. The two sides
// keep their indices on lines of their own, and each keeps the other's
// index as it last read it: a taker reads the tail (the appenders' line)
// only when the head reached the tail it saw, an appender the head only
// when the ring looked full. A full ring is replaced by one twice its
// size while both sides are held (the appenders' first), the entries kept
// at their indices. The takers' lock is never taken twice by one thread
// (its holders call nothing that queues): a light lock (CVerrouLeger).
// The tail's word is held only by appenders of one queue at once (the
// global queue's, threads that are not workers), for a few instructions:
// one that finds it held pauses, then yields its core until it is free.
class CParallelTaskQueue {
 public:
  // Who takes: the queue's owner, or another taker (a thief, or a worker
  // taking from the global queue). Both take the oldest task.
  enum ETache : int { TACHE_PROPRIETAIRE = 0, TACHE_AUTRE = 1 };
  CParallelTaskQueue() = default;
  CParallelTaskQueue(const CParallelTaskQueue&) = delete;
  CParallelTaskQueue& operator=(const CParallelTaskQueue&) = delete;
  // Frees the entries left without touching their tasks (taken off the
  // shared count, if any).
  ~CParallelTaskQueue();

  // A count shared by several queues (the scheduler's count of tasks in
  // workers' queues), raised before an entry is published and lowered once
  // it left; set while the queue is empty, before its first entry.
  void SetComptePartage(std::atomic<int>* pnCompte) {
    m_pnComptePartagePreneur = pnCompte;
    m_pnComptePartageAjout = pnCompte;
  }

  // Both counts of the task +1, then appended (the shared count raised
  // first, so that it never says less than the entries a taker may find).
  void Ajoute(CParallelTask* pclTache);
  // The oldest task still in state 3 whose parent machine runs, now in
  // state 5; tasks found otherwise are dropped (state 3 of a stopping
  // application becomes 8), each giving back the queue's object count.
  // (The tail, the appenders' line, is read only when the head reached
  // the tail last seen by a taker: an empty queue, most often a worker's
  // own, is passed over without its lock.)
  CParallelTask* pclGetTache(ETache eTache);
  // The oldest entry taken out as it stands (null when empty), under the
  // takers' lock alone: a thief holding the scheduler mutex takes no
  // task's mutex (a task's start holds its own and then takes the
  // scheduler's), and hands the entry to s_bPrend once it let go.
  CParallelTask* pclRetire();
  // An entry taken out: true, now in state 5, when it was in state 3 and
  // its parent machine runs; else dropped as pclGetTache drops it (false).
  static bool s_bPrend(CParallelTask* pclTache);
  // Read without the locks (a look that may be stale at once): the many
  // empty queues a thief or an idling worker looks at are passed over
  // without locking them. The head is read before the tail, so that the
  // count is never below 0.
  // (seq_cst: a worker going idle reads the tail after counting itself out
  // of the busy, an appender publishes it before it reads them, see
  // CParallelTaskScheduler::AjouteTache_DansSection.)
  bool bVide() const { return nGetNb() == 0; }
  int nGetNb() const {
    const u64 nTete = m_nTete.load(std::memory_order_seq_cst);
    return static_cast<int>((m_nQueue.load(std::memory_order_seq_cst) >> 1) - nTete);
  }

 private:
  // The first ring's slots (a power of two).
  static constexpr u64 kTAILLE_INITIALE = 64;
  static constexpr u64 kQUEUE_TENUE = 1;
  // The bodies of the takes, inline in the scheduler's worker loop (the
  // members above call them).
  friend class CParallelTaskScheduler;
  CParallelTask* __pclGetTacheEnLigne();
  CParallelTask* __pclRetireEnLigne();
  static bool __s_bPrendEnLigne(CParallelTask* pclTache);
  // The tail's word held: the tail.
  u64 __nPrendQueue();
  [[gnu::noinline]] u64 __nPrendQueueApresEssai();
  // The ring looked full (or there is none yet): the head read again, the
  // ring replaced if it is. REQUIRES: the tail's word held; given back
  // when no ring could be made (the exception goes on).
  [[gnu::noinline]] void __FaitPlace(u64 nQueue);
  // REQUIRES: the tail's word held, the ring full (or none yet).
  void __Agrandit(u64 nQueue);

  // The takers' line: their lock, the head (written under it, read by
  // appenders), the tail as they last read it, their copies of the ring
  // and of the shared count (each side reads its own: the other's line
  // is written at each entry).
  alignas(64) CVerrouLeger m_clVerrouPreneur;
  std::atomic<u64> m_nTete{0};
  std::atomic<u64> m_nQueueVue{0};
  CParallelTask** m_tabAnneauPreneur = nullptr;  // changed under both locks
  u64 m_nMasquePreneur = 0;                      // the ring's size - 1
  std::atomic<int>* m_pnComptePartagePreneur = nullptr;
  // The appenders' line: the tail's word (the tail times 2, plus 1 while
  // an appender holds it; read by takers), the head as they last read it,
  // their copies.
  alignas(64) std::atomic<u64> m_nQueue{0};
  u64 m_nTeteVue = 0;
  CParallelTask** m_tabAnneauAjout = nullptr;
  u64 m_nMasqueAjout = 0;
  std::atomic<int>* m_pnComptePartageAjout = nullptr;
};

// What eParcourtThreadActif shows each active task thread to.
class CVisiteurThread {
 public:
  virtual int veVisite(CThread* pclThread) = 0;

 protected:
  ~CVisiteurThread() = default;
};

class CParallelTaskScheduler {
 public:
  static constexpr i32 kMAXIMUM_DEFAUT = 16;
  static constexpr int kATTENTE_TOUT_MS = 20;

  static inline std::atomic<CParallelTaskScheduler*> ms_pclScheduler{nullptr};
  // Creates the scheduler once (guarded) and sets the multithreading flag.
  static CParallelTaskScheduler* s_Demarre();
  // Stops every idle worker, then each busy one as its task ends, and
  // destroys the scheduler once no worker's loop uses it.
  static void s_Arrete();
  static CParallelTaskScheduler* s_pclGet() { return ms_pclScheduler.load(std::memory_order_acquire); }

  // Held around a task's lock by a thread that hands the task over under
  // it: a running worker given the task is woken when this ends, once the
  // lock is released, rather than at once, when it would only find the task
  // locked and go to sleep again on the lock. One worker waits per scope
  // (a second hand-over in the scope wakes its worker at once); the
  // innermost scope of the thread takes it.
  class CReveilApresSection {
   public:
    CReveilApresSection() noexcept : m_pclPrecedent(ts_pclCourant) { ts_pclCourant = this; }
    ~CReveilApresSection() {
      ts_pclCourant = m_pclPrecedent;
      if (m_pclWorker != nullptr) s_Reveille(m_pclWorker);
    }
    CReveilApresSection(const CReveilApresSection&) = delete;
    CReveilApresSection& operator=(const CReveilApresSection&) = delete;

   private:
    friend class CParallelTaskScheduler;
    static void s_Reveille(CThreadTacheWorker* pclWorker);
    CReveilApresSection* m_pclPrecedent;
    CThreadTacheWorker* m_pclWorker = nullptr;
    static inline thread_local CReveilApresSection* ts_pclCourant = nullptr;
  };

  // Hands the task over for pclThread (never null).
  void AjouteTache_DansSection(CParallelTask* pclTache, CThread* pclThread);
  // A worker that finished asks for the next task; false: stop.
  bool bNouvelleTache(CThreadTacheWorker* pclWorker);
  // Returns when no worker is busy, looking every 20 ms.
  void AttendToutTache();
  void DebutThreadWrapper(CThreadTacheWrapper* pclWrapper);
  void FinThreadWrapper(CThreadTacheWrapper* pclWrapper);
  void BloqueTache() { m_nNbBloque.fetch_add(1, std::memory_order_seq_cst); }
  void DebloqueTache() { m_nNbBloque.fetch_sub(1, std::memory_order_seq_cst); }
  // Every busy worker, then every wrapper: 1 all visited, 3 or 0 stopped.
  int eParcourtThreadActif(CVisiteurThread& clVisiteur);

  i32 nGetMaximum();
  void SetMaximum(i32 n);
  i32 nGetNbOccupe();
  i32 nGetNbInactif();
  i32 nGetNbBloque() const { return m_nNbBloque.load(); }
  CParallelTaskQueue& clGetFileGlobale() { return m_clFileGlobale; }
  // The tasks in workers' queues (entries not yet taken or dropped).
  int nGetNbFileWorker() const { return m_nNbFileWorker.load(std::memory_order_seq_cst); }
  // The worker that a start whose thread failed has left: the hand-over is
  // undone (the worker leaves the busy list and is destroyed).
  void AnnuleWorker(CThreadTacheWorker* pclWorker);
  // The machine kept for the calling system thread's runs in place, for a
  // task of pclParent: taken out when it serves it
  // (CVMTache::bRepriseParTache), else ended; null when none is kept or it
  // was ended (the task makes its own).
  CVM* pclPrendVMEnPlace(CVM* pclParent);
  // Keeps the machine of a run in place, made as new, for the calling
  // system thread's next one (one kept before for it is ended; with every
  // place holding another thread's machine, one of those, in turn, is
  // ended for it: a thread that ended holds its place only until another
  // needs it); false, nothing kept, once the stop ended the kept ones: the
  // caller ends it.
  bool bGardeVMEnPlace(CVMTache* pclVM);
  // The machines kept for runs in place, and their places.
  static constexpr int kNB_VM_EN_PLACE = 8;
  int nGetNbVMEnPlace();

 private:
  CParallelTaskScheduler() = default;
  ~CParallelTaskScheduler();
  // REQUIRES: the scheduler mutex held.
  CThreadTacheWorker* __pclGetThreadPool();
  void __Arrete();
  // Ends the machines kept for runs in place; none is kept after it.
  void __FinitVMEnPlace();
  // A task stolen from a busy worker's queue, or null (at once while no
  // worker's queue holds a task). REQUIRES: the scheduler mutex not held
  // (it takes it, then the stolen task's own once it let it go).
  CParallelTask* __pclVoleTache();
  // A start that queued without the mutex and then found a worker counted
  // out of the busy: while the queue still holds an entry and the pool is
  // not full, an idle worker (or a new one) is taken, handed no task, and
  // asks for one. REQUIRES: the scheduler mutex not held.
  void __AmeneWorker(CParallelTaskQueue& clFile);

  // The scheduler mutex (recursive; a light lock, CVerrouLegerReentrant).
  CVerrouLegerReentrant m_clMutex;
  // Before the queues: a worker's queue holds it until its end.
  std::atomic<int> m_nNbFileWorker{0};
  CParallelTaskQueue m_clFileGlobale;
  CTZList<CThreadTacheWorker> m_clListeOccupe;
  CTZList<CThreadTacheWrapper> m_clListeWrapper;
  // Changed under the mutex; read without it by a start into a full pool.
  std::atomic<i32> m_nNbOccupe{0};
  std::atomic<i32> m_nNbBloque{0};
  CTZList<CThreadTacheWorker> m_clListeInactif;
  i32 m_nNbInactif = 0;
  std::atomic<i32> m_nMaximum{kMAXIMUM_DEFAUT};
  std::atomic<i32> m_nNumeroWorker{0};
  bool m_bArret = false;  // stopping: a worker that asks for a task ends
  // The machines kept for runs in place, each with the system thread it
  // serves (a place without a machine is free for any thread), under their
  // own light lock: taken and kept once per run in place, never under
  // another lock of the scheduler's, and calling nothing under it.
  struct STVMEnPlace {
    std::thread::id id;
    CVMTache* pclVM = nullptr;  // one reference, or none
  };
  CVerrouLeger m_clVerrouVMEnPlace;
  STVMEnPlace m_tabVMEnPlace[kNB_VM_EN_PLACE];
  bool m_bVMEnPlaceFinies = false;  // under that lock: the stop ended them
  unsigned m_nVMEnPlaceRemplacee = 0;  // under that lock: the next place taken from another thread
};

}  // namespace vj
