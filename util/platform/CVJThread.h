// CVJThread: the worker-thread object of the libraries.
//
// The owner starts a routine on a detached thread of its own (64 KiB stack)
// and later stops, suspends or resumes it without killing it: a stop is a
// request that the routine reads (bMustStop) and that wakes it from its
// sleeps (SleepOrStop); a suspension takes effect when the routine reaches
// its suspend point (Wait). A routine has the form:
//
//   pThread->Started();
//   while (!pThread->bMustStop()) { ...work...; pThread->SleepOrStop(ms); }
//   pThread->Stopped();
//
// State bits (read and changed under a recursive mutex):
//   1 stop requested, or stopped (the state of a new object)
//   2 starting (from a start until Started); with 8, waiting at the suspend point
//   4 running (from Started to Stopped)
//   8 suspend requested
// The same object can be started any number of times.
//
// Started and Stopped tell the virtual machine, through its data interface,
// that a thread of this library starts (3) and ends (4); the engine supplies
// that interface through SetGetVMData, and with none the notices are
// skipped.
//
// Lifetime: the state, its mutex and its semaphores are shared between the
// object and its thread, and the routine is handed a companion object over
// the same state (pGetParametre gives it the owner's parameter). So an owner
// whose stop time limit runs out before the thread ends may destroy the
// object: the thread goes on with intact state and frees it when it ends.
// Whatever the routine reaches through its parameter remains the owner's
// concern. When the routine ends, by return or by an exception (which is
// dropped), a thread that did not report Stopped is marked stopped and, when
// it had reported Started, the machine hears 4, so no stop waits for a
// thread that is gone.
//
// Waiting for the other side's state (a start, a stop) polls with growing
// sleeps: 1 ms for 101 rounds, then 2, 3, ... up to 100 ms a round.
//
// Stack: 64 KiB unless the owner chose another size before the start
// (SetTaillePile; 0 takes the system's default, which the machine's
// language threads and task workers need for their 512 KiB stack window).
// An owner that is itself ended on the thread it started (a thread record
// that its own body releases) lets go of the thread first (Detache): its
// destruction then neither stops nor waits for that thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <memory>

#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;
class IVMData;

// "The machine's data interface now": null when the machine has none.
using PFN_piGetVMData = IVMData* (*)();

class CVJThread {
 public:
  using PFN_Routine = void (*)(CVJThread*);

  enum eETAT : u32 {
    ETAT_ARRET = 0x1,       // stop requested, or stopped
    ETAT_DEMARRAGE = 0x2,   // starting; with ETAT_SUSPENSION, waiting at the suspend point
    ETAT_ACTIF = 0x4,       // running
    ETAT_SUSPENSION = 0x8,  // suspend requested
  };
  enum eSTART : int {
    START_ECHEC = 0,   // the thread could not be created (errno holds why)
    START_OK = 1,      // started, or already running
    START_ARRETE = 2,  // the start was awaited and the thread stopped before it ran
  };

  static constexpr unsigned int kTAILLE_PILE = 65536;
  static constexpr int kNB_ESSAIS_CREATION = 11;
  static constexpr unsigned int kPAUSE_CREATION_MS = 40;

  CVJThread();
  // Stop(true): without a stop time limit, waits until the thread ends.
  ~CVJThread();
  CVJThread(const CVJThread&) = delete;
  CVJThread& operator=(const CVJThread&) = delete;

  // Starts the routine on a new thread with the parameter. A running thread
  // without a stop request is left alone (1); a stopping one is awaited and
  // started anew. With bWaitStart, waits until the routine reports Started
  // (1) or Stopped (2); with bStartSuspended the routine stops at its first
  // Wait until Resume. Thread creation is tried 11 times, 40 ms apart; 0
  // when all fail (errno set, the object stopped).
  int eStart(PFN_Routine pfnRoutine, void* pParametre, signed char bWaitStart, signed char bStartSuspended);
  // eStart: 1 gives true, 2 false; 0 throws a CXError of the module holding
  // its user error nUserError and the system error of errno.
  bool xbStart(PFN_Routine pfnRoutine, void* pParametre, const _stMyModuleInfo* pstModule, unsigned int nUserError,
               signed char bWaitStart, signed char bStartSuspended);
  // The same without throwing: on 0 the error object (when given) receives
  // that error, and the result is false.
  bool bStart(PFN_Routine pfnRoutine, void* pParametre, const _stMyModuleInfo* pstModule, unsigned int nUserError,
              CXError* pclError, signed char bWaitStart, signed char bStartSuspended);

  // Requests the stop, withdraws a suspension, wakes the routine's sleep
  // and, with bWait, waits until the thread no longer runs (bounded by the
  // stop time limit when one is set).
  void Stop(signed char bWait) const;
  // A stop in two halves: returns with the object's mutex held and the stop
  // requested, so that the routine can neither read its stop request nor
  // change its state until LeaveSynchroStop; the caller uses that window to
  // act on what the routine waits on (closing its socket, for instance).
  // REQUIRES: LeaveSynchroStop is called by the same thread.
  void TakeSynchroStop() const;
  // Releases the mutex kept by TakeSynchroStop; with bWait, waits (without
  // limit) until the thread no longer runs.
  void LeaveSynchroStop(signed char bWait) const;

  // When running or starting, requests a suspension; the routine stops at
  // its next Wait.
  void Suspend() const;
  // Withdraws a suspension request; a routine waiting at its suspend point
  // goes on.
  void Resume() const;
  // The suspend point, called by the routine itself: waits while a
  // suspension is requested, else returns at once.
  void Wait() const;

  // Called by the routine at its beginning and its end (see above).
  void Started() const;
  void Stopped() const;
  bool bMustStop() const;       // ETAT_ARRET is set: the routine's loop ends
  bool bThreadRunning() const;  // ETAT_ACTIF is set
  u32 nGetEtat() const;         // the state bits

  // Waits on the wake-up semaphore at most nMs milliseconds (0xFFFFFFFF:
  // without limit): 1 when the time ran out, 0 when woken.
  int Sleep(unsigned int nMs) const;
  // When no stop is requested, waits on the wake-up semaphore without limit.
  void SleepOrStop() const;
  // 0 at once when a stop is requested; otherwise Sleep(nMs).
  int SleepOrStop(unsigned int nMs) const;

  // The parameter of the last start.
  void* pGetParametre() const;
  // The system thread of the last start (0 before any start).
  pthread_t nGetHandle() const;
  // The stack size of the next starts, in bytes (0: the system's default).
  void SetTaillePile(unsigned int nOctets);
  unsigned int nGetTaillePile() const;
  // The destructor no longer stops the thread nor waits for it.
  void Detache() { m_bCompagnon = true; }
  // The stop time limit in milliseconds (0, the initial value: none), which
  // bounds the waits of Stop and therefore of the destructor.
  void SetDelaiArret(int nMs);
  int nGetDelaiArret() const;

  // Installs the supplier of the machine's data interface (null: none), for
  // every thread object of the library.
  static void SetGetVMData(PFN_piGetVMData pfn);
  static PFN_piGetVMData pfnGetGetVMData();

  // The sleep of round n (from 0) of a wait for the other side's state, in
  // milliseconds.
  static unsigned int __nPauseAttente(int nTour);

 private:
  struct _stPartage;
  struct _stDemarrage;
  friend void* ThreadFunc(void* pArgument);

  // The companion handed to the routine: same state, no stop on destruction.
  explicit CVJThread(std::shared_ptr<_stPartage> pstPartage);
  // Creates the detached thread running ThreadFunc on the start record,
  // with the retries of eStart; true on success.
  static bool __bStartThread(_stDemarrage* pstDemarrage);
  // Withdraws a suspension request. REQUIRES: the mutex held.
  void __RetireSuspension() const;
  // Releases the mutex, sleeps the round's pause and takes it again.
  void __AttenteProgressive(int& nTour) const;
  bool __bDelaiDepasse(u32 nDebut) const;

  std::shared_ptr<_stPartage> m_pstPartage;
  bool m_bCompagnon;

  static std::atomic<PFN_piGetVMData> ms_pfnGetVMData;
};

// The body of every thread of a CVJThread: calls the routine with the
// companion object, drops any exception that leaves it, marks a thread that
// did not report its end as stopped, then ends the thread. Its argument is
// the start record made by eStart.
void* ThreadFunc(void* pArgument);

}  // namespace vj
