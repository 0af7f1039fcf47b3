// CThread: the record of every thread that runs language code. It gives the
// thread its identity (name and search name, log number, system thread),
// its place among threads (parent record, number of live children), the
// machines it runs (its own machine, the current one, the one that holds
// it in its set), its signals (start, internal hand-off; for application
// threads synchronisation and end), its stop flags, the native stack guard
// and the allowances given when it is made, its exception state, its own
// error and its block allocator. The calling thread finds its record
// through s_pclGetThreadCourant.
//
// Kinds (EType, fixed at construction): 0 the application's main thread, 1
// a thread the application started, 2 a task worker, 3 and 4 a task run in
// place, 5 a thread of the server machine pool, 6 and 12 external threads.
// CThreadUtilisateur is the record of kinds 0, 1, 5, 6 and 12.
//
// Two allowances, both given when the object is made (neither in a parallel
// task):
// - the one-time stack allowance: the first limit error of a run may lower
//   the stack guard once, so that the error handling has native stack to
//   run in; the limit error uses it up;
// - the interface allowance: whether the thread may reach user-interface
//   objects and the components that need them.
//
// Waiting: every blocking language function waits through vThreadAttend,
// which polls the object in 1 ms steps so that a stop request (m_bArret,
// set by any thread) ends the wait within about 1 ms, and shows the
// hourglass once when the main thread waits more than 500 rounds.
//
// Release: a record whose run ended is destroyed at once, or kept (blocking
// state 4) while child records live; the last child's destruction destroys
// it. Signals are CWaitableRefEvent objects shared by reference count.
//
// Components: a record is the component user of its thread
// (CUtiliseComposante): the libraries its machines call are loaded through
// it and given back when it goes.
//
// Concurrency: each record is used mostly by its own thread; other threads
// touch only the child count, the stop flags, the signals (each with its
// own lock), the waiting-queue link (under the queue lock) and what the
// machine changes under its thread locks.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "include/IThreadVM.h"
#include "util/containers/CTTableau.h"
#include "util/errors/CXError.h"
#include "util/platform/CVJThread.h"
#include "util/strings/CTString.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/startup/CExceptionManager.h"
#include "vm/startup/CWaitableObject.h"
#include "vm/utilities/CBlocMemoire.h"

namespace vj {

class CAny;
class CApresLiberationThread;
class CCodeExec;
class CCodeInfo;
class CContexteQB;
class CDumpBuffer;
class CExecContexteQB;
class CInstanceClasse;
class CManagerMappingObjet;
class CKLSectionCritique;
class CParallelTask;
class CParallelTaskQueue;
class CSLevel;
class CThreadQueue;
class CVM;
struct STKLFonction;
namespace CopieContexteQB {
enum EMode : int;
}  // namespace CopieContexteQB

// The face of a thread record that components see.
using IThread = IThreadVM;

// A thread's current machine. The thread itself moves it as it enters and
// leaves machines; another thread reads it only to stop the thread
// (`CThread::vbArreteExecutionInterne`), and a machine that goes waits
// until no such stop is under way (`CThread::s_AttendArrets`), so that a
// stopper never touches a machine the thread has left and released. The
// thread's own reads and writes cost what a plain pointer's do.
class CVMCouranteThread {
 public:
  operator CVM*() const noexcept { return m_pclVM.load(std::memory_order_relaxed); }
  CVM* operator->() const noexcept { return m_pclVM.load(std::memory_order_relaxed); }
  CVMCouranteThread& operator=(CVM* pclVM) noexcept {
    m_pclVM.store(pclVM, std::memory_order_release);
    return *this;
  }
  // From a stopping thread, between its count's rise and fall.
  CVM* pclLitPourArret() const noexcept { return m_pclVM.load(std::memory_order_seq_cst); }

 private:
  std::atomic<CVM*> m_pclVM{nullptr};
};

class CThread : public CUtiliseComposante, public IThread, public CExceptionManager {
 public:
  enum EType : int {
    TYPE_PRINCIPAL = 0,
    TYPE_UTILISATEUR = 1,
    TYPE_TACHE_WORKER = 2,
    TYPE_TACHE_PRINCIPAL = 3,
    TYPE_TACHE_AUTRE = 4,
    TYPE_SERVEUR = 5,
    TYPE_EXTERNE = 6,
    TYPE_EXTERNE_INIT = 12,
  };
  // Blocking states.
  static constexpr int kBLOCAGE_ATTENTE = 2;            // signal, semaphore, hand-off
  static constexpr int kBLOCAGE_LIBERATION_DIFFEREE = 4;  // released when the last child goes
  // Bytes between the first frame of a thread that the machine starts and
  // its native stack guard.
  static constexpr std::uintptr_t kECART_GARDE = 0x80000;
  // Rounds of a wait of the main thread before the hourglass shows.
  static constexpr int kTOURS_SABLIER = 500;

  // The record of the calling thread (kind 0). bTacheParallele: a parallel
  // task's thread, which gets neither allowance.
  explicit CThread(bool bTacheParallele = false);
  // A record of a kind; a parent counts it as a child. The search name is
  // made only when a name is given.
  CThread(const wchar_t* pszNom, CThread* pclParent, EType eType, signed char bFlag);
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  // Decrements the parent's child count (destroying a pending parent at
  // 0) and gives back the record's signals.
  virtual ~CThread();

  // ---- Process-wide.
  // The key under which each native thread keeps its record (no destructor
  // function): made by s_Initialise at the library's start, deleted by
  // s_Termine at its end; kCLE_AUCUNE when there is none.
  static constexpr pthread_key_t kCLE_AUCUNE = static_cast<pthread_key_t>(-1);
  static inline std::atomic<pthread_key_t> ms_dwTLSThread{kCLE_AUCUNE};
  static void s_Initialise();
  static void s_Termine();
  // The calling native thread's record (null when none was set, or without
  // the key). Read from the thread's own copy, valid while the key it was
  // stored under lives: the key's generation is odd while a key lives and
  // grows at each start and end, so an end makes every copy stale.
  static CThread* s_pclGetThreadCourant() {
    return ms_stCourant.nGeneration == ms_nGenerationCle.load(std::memory_order_relaxed) ? ms_stCourant.pclThread
                                                                                          : nullptr;
  }
  // Stores the record as the calling thread's own (the key is made first
  // when a host or a test never started the library).
  static void s_SetThreadCourant(CThread* pclThread);
  // The guard of a thread whose first frame is at that address: 512 KB
  // below, or 0 when that would fall at or below 0x80000.
  static std::uintptr_t s_nGardePile(const void* pPremierCadre);
  // The refusal of a function that a parallel task may not call: user
  // error 2941 with the function's language name (asked of the component
  // registry), then message 8211. Nothing without an error object.
  static void __s_FonctionInterditeTache(const STKLFonction* pstFonction, CXError* pclErreur);
  static inline std::atomic<i32> ms_nNextLogID{0};  // the first record gets 1

  // ---- Identity.
  bool bThreadPrincipal() const;
  // Whether the calling native thread is this one.
  bool bThreadAppelant() const { return std::this_thread::get_id() == m_idThread; }
  // Makes the calling native thread this record's system thread.
  void SetThreadSystemeCourant();
  virtual CThread* vpclGetThreadReel() { return this; }
  EType eGetType() const { return m_eType; }
  const CTString& strGetNom() const { return m_strNom; }
  const CTString& strGetNomRecherche() const { return m_strNomRecherche; }
  i32 nGetLogID() const { return m_nLogID; }
  // The records this thread has of its own in the execution contexts'
  // tables (CContexteExecution::pstNouveauThread_SansSC counts one it adds,
  // __LibereContexteThread takes it off as the record goes; a context's
  // own end, which may outlive the thread, leaves it counted), written in
  // the thread section and read out of it: a thread's end notice finds a
  // thread without any there, as most tasks' runs leave theirs, without
  // walking the contexts nor taking the section in any.
  i32 nGetNbRecordContexte() const { return m_nNbRecordContexte.load(std::memory_order_acquire); }
  void AjouteRecordContexte_SansSC(i32 n) {
    m_nNbRecordContexte.store(m_nNbRecordContexte.load(std::memory_order_relaxed) + n, std::memory_order_release);
  }
  CThread* pclGetParent() const { return m_pclParent; }
  i32 nGetNbFils() const { return m_nNbFils.load(); }

  // ---- Start and run.
  // Starts the system thread (system default stack) running __nStartThread
  // on this record. On failure: user error 2901 with the system error, the
  // own machine released, false. The error object may be null.
  bool bStartThread(CXError* pclErreur);
  // The thread's entry: identity, per-thread pools, stack guard, body, end.
  static void* __nStartThread(void* pRecord);
  // The body: the own machine's run (CVM::StartThread), when there is one.
  virtual void __vStartThread();
  // The thread's code starts: signals and drops the start signal.
  virtual void vDebutExecution();
  // A new start signal (the previous one given back), one reference for
  // the caller.
  CWaitableRefEvent* pclGetSignalDemarrage();

  // ---- Waiting. The object (null: time passes only), the time-out in
  // hundredths of a second (-1: none), an unused integer, where to put the
  // obtained flag (1 obtained or failed, 0 time-out or stop) and the
  // blocking state to show.
  virtual void vThreadAttend(CWaitableObject* pclObjet, int nTimeout, int nInutilise, int* pnObtenu, int nBlocage);
  // Sleeps n hundredths of a second, with no stop check.
  static void ThreadAttend(int n);
  // The internal signal (another thread's hand-off wakes the thread by it),
  // one reference for the caller. Made at its first use, not with the
  // record: most records (a task run in place, a short thread) never wait
  // on it. Two threads asking at once get the same one (installed by
  // compare-exchange); a signal refused to memory throws std::bad_alloc.
  CWaitableRefEvent* pclGetSignalInterne();
  // The same without the reference (the record holds it until its end).
  CWaitableRefEvent* pclSignalInterne();
  // Whether the internal signal was made (the tests read it).
  bool bSignalInterneFait() const { return m_pclSignalInterne.load(std::memory_order_acquire) != nullptr; }
  // Waits on the internal signal without limit, then resets it.
  void AttendSignalInterne();
  virtual CWaitableRefEvent* vpclGetSignalSynchro() { return nullptr; }
  virtual void vDebloqueSignalSynchro(signed char) {}
  virtual CWaitableRefEvent* vpclGetSignalFin() { return nullptr; }

  // ---- Critical sections of objects and user sections, for this thread.
  // Waits without limit for the object's mutex (blocking state 2); a null
  // mutex does nothing.
  void SectionCritiqueDebut(CWaitableRefMutex* pclMutex);
  // Begins a given user section: counts the entry under the thread lock,
  // then waits without limit for its mutex, holding a reference meanwhile.
  void SectionCritiqueDebut(CKLSectionCritique* pclSection);
  // Ends it: user error 2910 with its name when nobody began it.
  bool bSectionCritiqueFin(CKLSectionCritique* pclSection, CXError* pclErreur);

  // ---- Stopping.
  bool vbDemandeArret() override { return m_bArret.load(); }
  virtual bool vbAutoriseArret() { return true; }
  virtual bool vbProcedureDifferee() { return false; }
  // Unblocks the thread (nothing on itself): out of its queue, its
  // synchronisation signal signalled, stop requested. True.
  bool bDebloque(CXError* pclErreur);
  // The stop rule: once, every machine of the thread goes to mode 14; then,
  // from another thread, unblocks it. True.
  virtual bool vbArreteExecutionInterne(CXError* pclErreur);
  // Called by a machine that goes, once no thread's current machine is it:
  // returns when no stop that may have read it is under way.
  static void s_AttendArrets() noexcept;
  virtual bool vbArreteExecutionExterne(CXError* pclErreur) { return vbArreteExecutionInterne(pclErreur); }
  // Asks the thread to stop and waits for it to end (the set of a machine
  // or instance that ends). Here: the stop flag is set.
  virtual void vArreteEtAttend();
  // The end of an automatic procedure: a run of that code ends its thread.
  void FinAutomatismeProcedure(const CCodeInfo* pclInfo);

  // ---- Object mapping: the thread's table of mapping descriptions (made
  // on first use, deleted with the record). Only the thread uses it.
  CManagerMappingObjet& clGetManagerMappingObjet();

  // ---- Release.
  // Out of the set of the class instance it ran a method of, the
  // instance's reference given back (nothing when none). REQUIRES: the
  // creation lock held.
  void DetacheInstance_SCCT(CVM* pclVM);
  // Destroys the record, or keeps it (blocking state 4) while it has
  // children.
  void LibereThread();
  // A child goes: the count drops; a pending record at 0 is destroyed.
  void LibereThreadFils();
  // The run ended: the action to run once the machine left its locks (or
  // null); the record is released as LibereThread does.
  virtual CApresLiberationThread* vpclFinExecution();

  // ---- Database and task.
  // The database context of the thread in the machine's execution context
  // (its record's; a copy of an ancestor's; a new one), made on demand;
  // null with the error filled when it cannot be had.
  virtual CExecContexteQB* vpclGetContexteQB(CVM* pclVM, CXError* pclErreur);
  // A copy of a database context in the mode for this thread (through the
  // main machine), given the database component that the record takes;
  // one reference for the caller. Null when the copy or the component
  // cannot be had (the error filled).
  CContexteQB* pclCopieContexteQB(CContexteQB* pclSource, CopieContexteQB::EMode eMode, CVM* pclVM,
                                  CXError* pclErreur);
  // The thread's own task queue (a task worker's); none here.
  virtual CParallelTaskQueue* vpclGetFileAttenteTache() { return nullptr; }
  // Pushes a property of the task the thread runs (77 the task, 78 the
  // single preceding task, 79 the array of preceding tasks, 80 their count,
  // 81 the preceding task at the slot's 1-based index). A thread that runs
  // no task: 77 pushes a value without task and sets user error 2930 (true);
  // any other property sets 2930 (false).
  virtual bool vbEmpileTache(int nPropriete, CSLevel* pclNiveau, CVM* pclVM);
  // ---- Reuse and debugging.
  // Gives back the components the record uses (a pooled server record,
  // before it serves again).
  void RAZ() { LibereComposante(); }
  // The record in a debug dump: one section holding a section with the
  // name, the state, the blocking state and the dump word (u32 each), the
  // parent record and the current machine (uses), then the components in
  // use (whose result is the answer).
  int eSauveDumpDebogage(CDumpBuffer& clDump);

  // Runs a task in place on the calling thread (this record's): a wrapper
  // record (kind 3 for a main-thread task, else 4) is current meanwhile.
  void ExecuteTache(CParallelTask* pclTache);

  // ---- State.
  std::thread::id m_idThread;                 // the native thread
  struct STCourant {
    CThread* pclThread;
    unsigned int nGeneration;  // the key's generation when stored (0: never)
  };
  static inline std::atomic<unsigned int> ms_nGenerationCle{0};
  static inline constinit thread_local STCourant ms_stCourant{nullptr, 0};

  pthread_t m_nThreadSysteme = 0;             // pthread_self() of the running thread
  pthread_t m_hThread = 0;                    // what the start gave; 0 until started
  std::uintptr_t m_nGardePile = 0;            // native stack guard; 0: none
  bool m_bAllocationPileUnique;               // the one-time stack allowance
  bool m_bAutoriseIHM;                        // the interface allowance
  // Raised by a window pilot while its modal window is open on a machine of
  // the thread; and the machine a debug dump taken meanwhile describes.
  bool m_bAffichageFenetre = false;
  CVM* m_pclVMDump = nullptr;
  CVMCouranteThread m_pclVMCourante;          // the thread's current machine
  CVM* m_pclVMPropre = nullptr;               // the machine made for the thread; it runs it
  CVM* m_pclVMParent = nullptr;               // the machine whose set holds the thread
  // The class instance whose thread set holds the thread (a method run in
  // a thread), with one total reference, until the thread ends or its
  // start is undone.
  CInstanceClasse* m_pclInstanceEnsemble = nullptr;
  CCodeExec* m_pclCodeEnCours = nullptr;      // the frame of the thread's main run, during it
  const CCodeInfo* m_pclInfoEnCours = nullptr;  // the code information of that run
  int m_nModeCopieQB = 0;                     // how its database context is copied from its parent's
  i32 m_nEtat = 0;                            // reported by the thread-state function
  std::atomic<i32> m_nEtatBlocage{0};         // 0, or the blocking kind of a wait, or 4
  i32 m_nMotDump = 1;
  std::atomic<i32> m_bEnSectionCritiqueKL{0};  // holds the global language section
  CThreadQueue* m_pclFileAttente = nullptr;   // the queue it waits in (under the queue lock)
  // The thread's own allocator of its machines' saved contexts, its first
  // block made at its first save; and the allocator its machines save in:
  // its own, or, for a record lent to one task run in place by the thread
  // that waits for it (CThread::ExecuteTache), that thread's: the run is
  // nested in the waiter's on the same system thread, its saves taken and
  // given back above the waiter's, so the record makes no block of its own.
  CBlocMemoire m_clBlocMemoire{CBlocMemoire::kPREMIER_BLOC_DIFFERE};
  CBlocMemoire* m_pclBlocMemoire = &m_clBlocMemoire;
  std::atomic<bool> m_bArret{false};          // stop requested (any thread may set it)
  std::atomic<bool> m_bArretEnCours{false};   // the stop rule was carried out
  // The run status: 2 and 3 while the thread is being stopped (no call by
  // identifier runs at 2, no timer at 2 or 3), 4 once its run is over.
  std::atomic<int> m_nEtatExecution{0};

 private:
  void __LibereSignaux();

  i32 m_nLogID;
  std::atomic<i32> m_nNbRecordContexte{0};
  CThread* m_pclParent = nullptr;
  std::atomic<i32> m_nNbFils{0};
  CTString m_strNom;
  CTString m_strNomRecherche;
  std::atomic<CWaitableRefEvent*> m_pclSignalInterne{nullptr};  // made at its first use
  CWaitableRefEvent* m_pclSignalDemarrage = nullptr;
  signed char m_bFlag = 1;
  EType m_eType = TYPE_PRINCIPAL;
  std::unique_ptr<CVJThread> m_pclThreadSysteme;  // let go of once started
  std::unique_ptr<CManagerMappingObjet> m_pclManagerMappingObjet;  // made on first use
};

// An action run after a record was released.
class CApresLiberationThread {
 public:
  virtual ~CApresLiberationThread() = default;
  virtual void vExecuteEtLibere() = 0;
};

// Signals the end signal it took over, gives it back and destroys itself.
class CApresLiberationThreadUtilisateur final : public CApresLiberationThread {
 public:
  explicit CApresLiberationThreadUtilisateur(CWaitableRefEvent* pclSignalFin) : m_pclSignalFin(pclSignalFin) {}
  void vExecuteEtLibere() override;

 private:
  CWaitableRefEvent* m_pclSignalFin;
};

// Application threads, the main thread, server and external threads.
class CThreadUtilisateur : public CThread {
 public:
  CThreadUtilisateur(const wchar_t* pszNom, CThread* pclParent, EType eType, signed char bFlag)
      : CThread(pszNom, pclParent, eType, bFlag) {}
  // Signals the end signal (no waiter stays blocked), then gives back both.
  ~CThreadUtilisateur() override;
  CWaitableRefEvent* vpclGetSignalSynchro() override;
  void vDebloqueSignalSynchro(signed char bCree) override;
  CWaitableRefEvent* vpclGetSignalFin() override;
  // The main thread (empty name) is stopped by ending the program.
  bool vbArreteExecutionExterne(CXError* pclErreur) override;
  CApresLiberationThread* vpclFinExecution() override;

 private:
  std::mutex m_clMutexSignaux;  // the two signals are made on demand by any thread
  CWaitableRefEvent* m_pclSignalSynchro = nullptr;
  CWaitableRefEvent* m_pclSignalFin = nullptr;
};

// The threads that a machine or a class instance started (not owned).
class CEnsembleThread : public CTTableau<CThread*> {
 public:
  CEnsembleThread() : CTTableau<CThread*>(4, 8) {}
  // Removes the first entry equal to the record. REQUIRES: the creation
  // lock held.
  void SupprimeThread_SCCT(CThread* pclThread);
};

}  // namespace vj
