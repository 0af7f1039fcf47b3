// The threads that run parallel tasks.
//
// CThreadTache: the base of the task kinds: it holds the task it runs; its
// waits tell the scheduler that the task blocks; a stop request marks the
// task as cancellation asked (7) before the stop rule; the machine never
// stops it from outside; its end of run hands nothing back.
//
// CThreadTacheWorker (kind 2): a worker of the scheduler, its own node in
// the scheduler's busy and idle lists, with its own task queue and a wake-up
// semaphore (count 0, maximum 1). Its loop runs its current task, asks the
// scheduler for the next one (which may keep it asleep on the semaphore)
// and destroys its record when the scheduler answers stop. It keeps the
// machine of a task that ended normally, made as new, for its next task of
// the same instance machine; that machine ends with the worker (the
// scheduler's stop waits for every worker's end).
//
// CThreadTacheWrapper: a record that lends an existing thread to one task
// (CThread::ExecuteTache): CThreadTacheWrapperPrincipal (kind 3) on the main
// thread, CThreadTacheWrapperWorker (kind 4) on any other. The machine of a
// kind 4 run that ended normally is kept by the scheduler for the system
// thread's next one (CParallelTaskScheduler::pclPrendVMEnPlace).
#pragma once

#include <atomic>

#include "util/platform/CVJSemNoInit.h"
#include "vm/startup/CParallelTaskScheduler.h"
#include "vm/startup/CThread.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CVM;
class CVMTache;

class CThreadTache : public CThread {
 public:
  CThreadTache(const wchar_t* pszNom, CThread* pclParent, EType eType, signed char bFlag)
      : CThread(pszNom, pclParent, eType, bFlag) {}
  void vThreadAttend(CWaitableObject* pclObjet, int nTimeout, int nInutilise, int* pnObtenu, int nBlocage) override;
  bool vbArreteExecutionInterne(CXError* pclErreur) override;
  bool vbAutoriseArret() override { return false; }
  CApresLiberationThread* vpclFinExecution() override { return nullptr; }
  // For the machine of the task it runs: a copy (mode 2) of the database
  // context of the machine of the element its procedure comes from, with
  // the database component, kept by the task (given back at the task's
  // end); null, the error filled, when a step fails. Any other machine: as
  // every thread.
  CExecContexteQB* vpclGetContexteQB(CVM* pclVM, CXError* pclErreur) override;
  // Properties 77 to 81 of the task (user error 2937 without preceding
  // task for 78 and 81, 2938 with several for 78, 2304 with 1, the count
  // and the index for an index outside 1 to count); 79 is not served while
  // the machine makes no language arrays (false). Others: false.
  bool vbEmpileTache(int nPropriete, CSLevel* pclNiveau, CVM* pclVM) override;
  // Priorities are not kept: a change succeeds and does nothing.
  virtual bool vbChangePriorite(int) { return true; }

  CParallelTask* m_pclTache = nullptr;  // the task the record runs
};

class CThreadTacheWorker final : public CThreadTache, public CZList {
 public:
  // Kind 2, the main thread's record as parent, an empty queue.
  CThreadTacheWorker(const wchar_t* pszNom, signed char bFlag);
  ~CThreadTacheWorker() override;

  // Hands a task over: it becomes the current task; a running worker's
  // semaphore is posted, a new worker's thread started (its result).
  bool Execute(CParallelTask* pclTache);
  // Whether the worker's thread runs (a task handed over then only needs
  // the semaphore posted).
  bool bDemarre() const { return m_bDemarre; }
  // Posts the semaphore once (the poster runs on).
  void PosteReveil();
  // The semaphore's count: a wake-up posted and not yet taken (0 or 1).
  int nGetReveilEnAttente() const;
  CParallelTaskQueue* vpclGetFileAttenteTache() override { return &m_clFile; }
  // The loop; the record is destroyed when the scheduler answers stop.
  void __vStartThread() override;
  // The loop without the final destruction.
  void __ExecuteTache();
  // Waits on the semaphore (looked at kNB_ESSAI_REVEIL times, the core
  // yielded between, before the sleep); true unless the stop flag is set.
  bool bAttendReveil();
  static constexpr int kNB_ESSAI_REVEIL = 64;
  // The machine this worker kept from its last task, for a task of
  // pclParent: taken out when it serves it (CVMTache::bRepriseParTache),
  // else ended; null when none is kept or it was ended (the task makes its
  // own). Only the worker's own thread calls these two.
  CVM* pclPrendVMTache(CVM* pclParent);
  // Keeps the machine, made as new, for the next task (one kept machine at
  // most: one kept before is ended). The worker's end ends it.
  void GardeVMTache(CVMTache* pclVM);
  void Reveille(bool bArret);
  static CThreadTacheWorker* s_pclDepuisListe(CZList* p) { return static_cast<CThreadTacheWorker*>(p); }
  // The thread as a worker of the scheduler (kind 2 is one, and only it);
  // null for any other thread or none.
  static CThreadTacheWorker* s_pclDe(CThread* pcl) {
    return pcl != nullptr && pcl->eGetType() == TYPE_TACHE_WORKER ? static_cast<CThreadTacheWorker*>(pcl) : nullptr;
  }

  // Workers whose thread has not ended yet.
  static inline std::atomic<int> ms_nNbVivant{0};

 private:
  CParallelTaskQueue m_clFile;
  CVJSemNoInit m_clSemaphore;
  std::atomic<bool> m_bArret{false};
  bool m_bDemarre = false;
  // The current task was taken by this worker from a queue (now in state
  // 5, set in the take's section), not handed over: it runs without its
  // state read again. Only the worker's own thread reads or writes it.
  bool m_bTachePrise = false;
  friend class CParallelTaskScheduler;
  CVMTache* m_pclVMGardee = nullptr;  // the machine kept from the last task (one reference), or none
};

class CThreadTacheWrapper : public CThreadTache, public CZList {
 public:
  CThreadTacheWrapper(const wchar_t* pszNom, EType eType, signed char bFlag) : CThreadTache(pszNom, nullptr, eType, bFlag) {}
  ~CThreadTacheWrapper() override { CZList::Detache(); }
  // A record's block: from lots of blocks (util/containers/CTLotBlocs.h,
  // kNB_WRAPPER_LOT a lot) for the two kinds' own size, so that a waiter's
  // runs in place, one record after another, take the heap's road once a
  // lot rather than twice a run; any other size is the heap's. A block may
  // be given back by any thread (a record whose release the threads it
  // started put off).
  static constexpr int kNB_WRAPPER_LOT = 16;
  static void* operator new(std::size_t n);
  static void operator delete(void* p, std::size_t n) noexcept;
};

class CThreadTacheWrapperPrincipal final : public CThreadTacheWrapper {
 public:
  explicit CThreadTacheWrapperPrincipal(const wchar_t* pszNom) : CThreadTacheWrapper(pszNom, TYPE_TACHE_PRINCIPAL, 1) {}
};

class CThreadTacheWrapperWorker final : public CThreadTacheWrapper {
 public:
  explicit CThreadTacheWrapperWorker(const wchar_t* pszNom) : CThreadTacheWrapper(pszNom, TYPE_TACHE_AUTRE, 0) {}
};

}  // namespace vj
