// CParallelTask: a parallel task of the language: a procedure reference
// with its parameters and options, run in a machine of its own on a worker
// of the scheduler (vm/startup/CParallelTaskScheduler.h), on the thread
// that waits for it, or on the main thread. A task may be chained after one
// task, after all tasks of a set or after the first of a set to end, and it
// may be cancelled.
//
// States (m_nEtat): 1 created, 2 chained (waiting for preceding tasks), 3
// queued for a worker, 4 queued for the main thread, 5 handed to a thread
// or running, 6 ended, 7 cancellation asked while handed or running, 8
// cancelled. 6 and 8 are final.
//
// Two counts (CDoubleAddRefRelease): the use count keeps the contents
// (parameters, procedure, instance machine, returned value,
// continuations); the object count keeps the object. Holders (each one
// unit of both unless said): the creator (the language task value); a
// thread the task is handed to, until the end of its run; a queue (an
// entry dropped by its taker gives back the object count only); a waiter
// running a queued task in place (object count only); a predecessor's
// continuation list; a successor's preceding list. LibereReference gives
// back one unit of both and releases the contents when the use count
// reaches 0.
//
// Options: bit 0 run on the main thread; bits 1 and 2 run with a copy of
// the caller's engine context.
//
// The task's machine lives on the thread that runs the task: made there
// (or the one a worker kept from its previous task, made as new, taken)
// when the run starts, and ended there, or kept by the worker, once it
// ended. Before the run the task holds what the starting thread prepares
// (its instance machine, the use of that machine's globals, the parameters,
// the engine context copy); after it, what the waiter reads (the returned
// value, the state).
//
// Concurrency: every field but the counts is guarded by the task's
// recursive lock (a light one, CVerrouLegerReentrant: a task's few short
// holds, taken several times a task by the starting thread, its worker and
// its waiter, cost an inline compare-exchange each rather than two system
// mutex calls), but for the release that takes the last use (alone with
// the contents, see LibereReference) and a wait's copy of a plain value
// once the run ended normally (m_bFinNormalePubliee); several task
// mutexes are taken together in ascending address order
// (CTSectionCritiqueMultiple). A queue's mutex is taken before the mutex of
// a task in it; no task mutex is held while a thread waits for an end
// signal; continuations are processed once the ended task's mutex is
// released.
#pragma once

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "util/containers/CTLotBlocs.h"
#include "util/platform/CVerrouLegerReentrant.h"
#include "util/platform/VJTypes.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/VMstack.h"

namespace vj {

class CContexteQB;
class CCtxInfo;
class CDelegue;
class CThread;
class CVM;
class CWaitableRefEvent;
class CXError;

// An object with two counts, both 1 at construction, changed by atomic
// adds: the use count and the object count. The object is deleted when
// its object count reaches 0.
class CDoubleAddRefRelease {
 public:
  CDoubleAddRefRelease() = default;
  CDoubleAddRefRelease(const CDoubleAddRefRelease&) = delete;
  CDoubleAddRefRelease& operator=(const CDoubleAddRefRelease&) = delete;
  virtual ~CDoubleAddRefRelease() = default;

  // The new value of each count.
  i32 nAjouteUtilisation(i32 n) { return m_nUtilisation.fetch_add(n, std::memory_order_acq_rel) + n; }
  i32 nAjouteObjet(i32 n) { return m_nObjet.fetch_add(n, std::memory_order_acq_rel) + n; }
  // One unit of both counts.
  void AddRefDouble() {
    nAjouteUtilisation(1);
    nAjouteObjet(1);
  }
  // The object count -1; the object is deleted at 0.
  void LibereObjet() {
    if (nAjouteObjet(-1) == 0) delete this;
  }
  i32 nGetUtilisation() const { return m_nUtilisation.load(std::memory_order_acquire); }
  i32 nGetObjet() const { return m_nObjet.load(std::memory_order_acquire); }

 private:
  std::atomic<i32> m_nUtilisation{1};
  std::atomic<i32> m_nObjet{1};
};

// What builds a task's parameters: fills an array of slots and returns the
// number of values, or a negative number with the error filled. pclTableau
// comes in as room for kNB_NIVEAU_PLACE empty slots (or null for none): a
// builder may leave it there and fill that room when its values fit, else
// it sets a new array (new CSLevel[n]) or null for none.
class IConstruitParametreValeur {
 public:
  static constexpr int kNB_NIVEAU_PLACE = 4;
  virtual int vnConstruitParametreValeur(CSLevel*& pclTableau, CVM* pclVM, CXError* pclErreur) = 0;

 protected:
  ~IConstruitParametreValeur() = default;
};

// Builds the parameters as copies of given slots (in the room given when
// they fit).
class CConstruitParametrePile final : public IConstruitParametreValeur {
 public:
  CConstruitParametrePile(const CSLevel* tabNiveau, int nNiveau) : m_tabNiveau(tabNiveau), m_nNiveau(nNiveau) {}
  int vnConstruitParametreValeur(CSLevel*& pclTableau, CVM* pclVM, CXError* pclErreur) override;

 private:
  const CSLevel* m_tabNiveau;
  int m_nNiveau;
};

class CParallelTask : public CDoubleAddRefRelease, public IEmpileParametreAppel {
 public:
  enum EEtat : i32 {
    ETAT_CREE = 1,
    ETAT_CHAINE = 2,
    ETAT_FILE = 3,
    ETAT_FILE_PRINCIPAL = 4,
    ETAT_EXECUTION = 5,
    ETAT_ANNULATION = 7,
    ETAT_TERMINE = 6,
    ETAT_ANNULE = 8,
  };
  enum EChainage : i32 { CHAINAGE_AUCUN = 0, CHAINAGE_UNE = 1, CHAINAGE_PREMIERE = 2, CHAINAGE_TOUTES = 3 };
  static constexpr u32 kOPTION_THREAD_PRINCIPAL = 0x1;
  static constexpr u32 kOPTION_COPIE_QB_2 = 0x2;
  static constexpr u32 kOPTION_COPIE_QB_1 = 0x4;
  // The parameter type that stands for results of preceding tasks.
  static constexpr u16 kTYPE_RESULTAT_PRECEDENTE = 147;
  struct STContinuation {
    i32 nIndice;
    CParallelTask* pclSuivante;
  };

  // A task in state 1 with the next identifier; null with user error 2934
  // without a procedure, or the builder's or the preparation's error.
  static CParallelTask* s_pclConstruit(CDelegue* pclProcedure, IConstruitParametreValeur& clParametres, u32 nOptions,
                                       CVM* pclAppelant, CXError* pclErreur);

  // Starts a task in state 1 (2940 for a main-thread task started by the
  // main thread; 2936 in any other state).
  bool bExecute(CVM* pclAppelant, CXError* pclErreur);
  // Chains after one task, after all of n (n >= 1), after an empty set (at
  // once), after the first of n (n >= 1).
  bool bInitialiseContinuation(CParallelTask* pclPrecedente, CVM* pclAppelant, CXError* pclErreur);
  bool bInitialiseContinuationTous(CParallelTask** tabPrecedente, i32 n, CVM* pclAppelant, CXError* pclErreur);
  bool bInitialiseContinuationTousVide(CVM* pclAppelant, CXError* pclErreur);
  bool bInitialiseContinuationPremier(CParallelTask** tabPrecedente, i32 n, CVM* pclAppelant, CXError* pclErreur);
  // On a successor: a preceding task ended normally / was cancelled.
  void PrepareContinuation(i32 nIndice, CParallelTask* pclPrecedente, CThread* pclThreadFin);
  void AnnuleContinuation(i32 nIndice, CVM* pclVM);
  // Asks the task to cancel: a running task goes to 7 and runs on; a task
  // not yet running is cancelled at once (8) with its chain.
  void DemandeAnnulation(CVM* pclVM);
  // Waits for the end (limit in hundredths, -1 none); the returned value
  // into pclResultat when given. False with no error at the limit; 2939
  // (level 2 without a result slot) when cancelled, 2935 when never
  // started, 2940 for a main-thread task waited for by the main thread,
  // 2908 (the wait on the calling thread itself) for a wait without limit
  // on a task that the calling thread is running: its end could only come
  // after the wait.
  bool bAttendFin(CSLevel* pclResultat, i32 nLimite, CThread* pclThread, CXError* pclErreur);
  // The returned value as it stands, without waiting.
  void GetValeurRetourDebogueur(CSLevel* pclResultat);
  i32 GetEtatExterne();
  i32 nGetEtat();
  bool bValidePourExecution() const;

  int vnEmpileParametreAppel(CSLevel*& pclSommet) override;
  // Fills the slot with a new language array (one dimension, element type
  // 111) holding a task value per preceding task, in list order (an entry
  // of a task not ended yet holds none); type word 4130, owned, the
  // array's one reference the slot's.
  void RemplitTableauPrecedente(CSLevel* pclNiveau);

  // Runs the task on a worker, on the main thread, directly on the thread.
  void ExecuteProcedureScheduler(CThread* pclThread);
  virtual void ExecuteProcedureThreadPrincipal(CThread* pclThread);
  void ExecuteProcedureDirect(CThread* pclThread);
  // The main-thread action's entry (kept for the action's one call).
  static void ExecuteProcedureThreadPrincipal(CParallelTask* pclTache, CThread* pclThread) {
    if (pclTache != nullptr) pclTache->ExecuteProcedureThreadPrincipal(pclThread);
  }

  // One unit of both counts back; at use count 0 the contents are released
  // with the machine given (may be null).
  void LibereReference(CVM* pclVM);
  // The same with the machine a context names (the language values give
  // their task back this way).
  void LibereReference(CCtxInfo* pclCtx);
  void LibereReferenceSansLiberation();

  // The task's machine while it runs (made, or a worker's kept one taken,
  // by the thread that runs it); null before and after.
  CVM* pclGetVM() const { return m_pclVM; }
  // The machine of the procedure's element instance, which the task's
  // machine belongs to (held from the preparation to the end of the run).
  CVM* pclGetVMParent() const { return m_pclVMParent; }
  // The copy of the caller's engine context made for the task (options 1
  // and 2), or none.
  CContexteQB* pclGetContexteQBCopie() const { return m_pclContexteQBCopie; }
  CDelegue* pclGetProcedure() const { return m_pclProcedure; }
  // The engine context copy of the task (a previous one given back with
  // the machine); owned, given back at the task's end.
  void SetContexteQBCopie(CContexteQB* pclCopie, CVM* pclVM);
  u32 nGetIdentifiant() const { return m_nIdentifiant; }
  u32 nGetOptions() const { return m_nOptions; }
  i32 nGetModeChainage() const { return m_eChainage; }
  // The preceding tasks (borrowed; entries may be null where a task has
  // not ended). REQUIRES: the mutex held or the task running.
  const std::vector<CParallelTask*>& tabGetPrecedente() const { return m_tabPrecedente; }
  // The task's recursive lock (Lockable: lock, try_lock, unlock).
  using CMutex = CVerrouLegerReentrant;
  CMutex& clGetMutex() { return m_clMutex; }
  // The returned value (after state 6).
  const CSLevel& clGetValeurRetour() const { return m_clValeurRetour; }
  // Sets the stored state (a task thread asked to stop sets 7).
  void SetEtat_DansSection(i32 nEtat) {
    m_nEtat = nEtat;
    m_bFinNormalePubliee.store(false, std::memory_order_relaxed);
  }
  // The stored state. REQUIRES: the mutex held.
  i32 nGetEtat_DansSection() const { return m_nEtat; }
  // A queued task that its queue's taker dropped because its instance
  // machine stopped (state 8 set under the mutex): what a cancelled queued
  // task gives back at once is given back now (contents and instance
  // machine, end signal), its successors cancelled once the mutex is let
  // go. The use the queue's entry held does not change (no user's release
  // can then be the last one meanwhile). REQUIRES: the mutex not held.
  void AbandonneEnFile();

  static inline std::atomic<u32> ms_nIDSuivant{0};

  // A task object's block: from the lots of task blocks (util/containers/
  // CTLotBlocs.h, kNB_TACHE_LOT a lot) for this class's own size, so that a
  // program's many tasks, alive at once and given back in turn, take the
  // heap's slow road once a lot, and a lot done with is kept in the lots'
  // reserve for the next tasks (its pages stay mapped); any other size (a
  // derived class) is the heap's.
  static constexpr int kNB_TACHE_LOT = 16;
  static void* operator new(std::size_t n);
  static void operator delete(void* p, std::size_t n) noexcept;
  // Gives the task lots' reserve back to the heap (the scheduler's stop).
  static void s_VideReserveLots() noexcept;

 protected:
  // A task in state 1 holding the procedure (a reference taken; may be
  // null for a task that never runs a procedure).
  CParallelTask(CDelegue* pclProcedure, u32 nOptions);
  ~CParallelTask() override;

 private:
  // The task machine in the procedure's element context, using the parent's
  // variables; with option bit 1 or 2 a copy of the caller's engine
  // context (copy mode 1 with bit 2, else 2) that becomes the task
  // machine's. False with the error filled.
  bool bPrepareTache(CVM* pclAppelant, CXError* pclErreur);
  // The machine the run uses, now the task's (m_pclVM): the worker's kept
  // one when it serves this task's instance machine, else a new one; null
  // when none can be had (the run is then not made).
  CVM* __pclPrendVM(CThread* pclThread);
  void __LibereApresExecution(CVM* pclVM);
  // REQUIRES: the mutex held. See DemandeAnnulation.
  void __AnnuleTache(std::vector<STContinuation>& tabSuite, CVM* pclVM);
  // What the cancellation of a task not running gives back (preceding
  // tasks, contents, continuations into tabSuite, machines, end signal).
  // REQUIRES: the mutex held.
  void __LibereAnnulee(std::vector<STContinuation>& tabSuite, CVM* pclVM);
  void __Annule_DansSection(std::vector<STContinuation>& tabSuite, CVM* pclVM);
  // Ends a run (or a run not made) in the state given: preceding tasks and
  // contents released, continuations taken out and processed, end signal
  // set, the machine ended, the hand-over reference given back. State 6
  // asked is kept only when, in the same section, the task is still
  // running (5) and its parent may run; 8 otherwise.
  void __FinExecution(i32 nEtatFinal, CThread* pclThread);
  CWaitableRefEvent* pclGetSignalFin();
  void __SignaleFin();
  // REQUIRES: the mutex held. Appends a continuation: the list takes room
  // for 10 at its first entry (most tasks never get one), then grows as a
  // vector does.
  void __AjouteContinuation(i32 nIndice, CParallelTask* pclSuivante);

  CMutex m_clMutex;
  i32 m_nEtat = ETAT_CREE;
  u32 m_nIdentifiant;
  CDelegue* m_pclProcedure;
  // The parameters: m_tabParametreTenu when they fit there (a task's few
  // values live in its own block), else new CSLevel[n].
  CSLevel* m_pclParametre = nullptr;
  CSLevel m_tabParametreTenu[IConstruitParametreValeur::kNB_NIVEAU_PLACE];
  i32 m_nNbParametre = 0;
  u32 m_nOptions;
  CVM* m_pclVM = nullptr;        // while the task runs
  CVM* m_pclVMParent = nullptr;  // the instance machine (one reference), from the preparation to the run's end
  CContexteQB* m_pclContexteQBCopie = nullptr;  // the copy of the caller's engine context (options 1, 2), or none
  bool m_bUtiliseVariable = false;  // the parent's variables are in use by the task machine
  CSLevel m_clValeurRetour;
  std::vector<STContinuation> m_tabContinuation;
  i32 m_eChainage = CHAINAGE_AUCUN;
  i32 m_nAttente = 0;  // pending count
  i32 m_nVivante = 0;  // live count
  std::vector<CParallelTask*> m_tabPrecedente;
  CWaitableRefEvent* m_pclSignalFin = nullptr;
  // The thread that runs the procedure, while it runs (no thread else).
  std::atomic<std::thread::id> m_idThreadExecution{};
  // Set (release) as the section that ends a run in state 6 closes, cleared
  // by any later change of the state: a waiter that reads it (acquire) finds
  // the returned value as a waiter entering the mutex after that section
  // would, and copies a plain one without the mutex.
  std::atomic<bool> m_bFinNormalePubliee{false};
};

// The lots of task blocks (CParallelTask::operator new): a block as large
// as a task rounded up so that, with the room before each block, blocks
// are whole cache lines apart, every task of a lot starting as far into
// its line (0, 16, 32 or 48 bytes: the heap aligns a lot on 16), and a
// task's last line never holds the next task's first bytes: workers
// running tasks started one after the other would otherwise take that
// line from each other at each write of either task (one's counts and
// lock, the other's state and end).
using CLotTacheParallele =
    CTLotBlocs<(sizeof(CParallelTask) + CTLotBlocs<1, 1>::kENTETE + 63) / 64 * 64 - CTLotBlocs<1, 1>::kENTETE,
               CParallelTask::kNB_TACHE_LOT>;

// The order of several sections taken together: by address, ascending
// (the C library's quick sort compares two entries of an array of mutex
// pointers with it).
class CSectionCritiqueMultiple {
 public:
  static int __s_nCompareSection(const void* a, const void* b) {
    const auto pa = reinterpret_cast<std::uintptr_t>(*static_cast<CParallelTask::CMutex* const*>(a));
    const auto pb = reinterpret_cast<std::uintptr_t>(*static_cast<CParallelTask::CMutex* const*>(b));
    return pa < pb ? -1 : pa > pb ? 1 : 0;
  }
};

// Locks one task's mutex and n others together, in ascending address order
// (a task listed twice is locked twice: the mutexes are recursive).
template <class T>
class CTSectionCritiqueMultiple {
 public:
  CTSectionCritiqueMultiple(T* pclPremier, T* const* tabAutres, int n) {
    m_tabMutex.reserve(static_cast<std::size_t>(n) + 1);
    m_tabMutex.push_back(&pclPremier->clGetMutex());
    for (int i = 0; i < n; ++i) m_tabMutex.push_back(&tabAutres[i]->clGetMutex());
    if (m_tabMutex.size() == 2) {
      if (m_tabMutex[1] < m_tabMutex[0]) std::swap(m_tabMutex[0], m_tabMutex[1]);
    } else {
      std::qsort(m_tabMutex.data(), m_tabMutex.size(), sizeof(CParallelTask::CMutex*),
                 &CSectionCritiqueMultiple::__s_nCompareSection);
    }
    for (CParallelTask::CMutex* p : m_tabMutex) p->lock();
  }
  ~CTSectionCritiqueMultiple() {
    for (std::size_t i = m_tabMutex.size(); i-- > 0;) m_tabMutex[i]->unlock();
  }
  CTSectionCritiqueMultiple(const CTSectionCritiqueMultiple&) = delete;
  CTSectionCritiqueMultiple& operator=(const CTSectionCritiqueMultiple&) = delete;

 private:
  std::vector<CParallelTask::CMutex*> m_tabMutex;
};

}  // namespace vj
