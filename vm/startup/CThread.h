// CThread: the thread object of a machine, as far as the interpreter and
// the value model use it so far: the native identity of the thread, its
// native stack guard and the allowances given when the object is made, its
// exception state, its current machine, its error, the block allocator in
// which its machines save their contexts, its stop flag and the stop that
// waits for it, and the database context it makes for a machine; and the
// set of threads that a machine or a class instance started
// (CEnsembleThread). Starting and ending threads, the components of the
// thread and its recycling pools come with the machine's start-up and
// threads.
//
// Two allowances, both given when the object is made (neither in a parallel
// task):
// - the one-time stack allowance: the first limit error of a run (too many
//   nested runs, value stack or native stack exhausted) may lower the stack
//   guard once, so that the error handling has native stack to run in; the
//   limit error uses it up;
// - the interface allowance: whether the thread may reach user-interface
//   objects and the components that need them. A limit error leaves it.
// Everything but the stop flag belongs to the thread itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "util/containers/CTTableau.h"
#include "util/errors/CXError.h"
#include "vm/utilities/CBlocMemoire.h"

namespace vj {

class CCodeExec;
class CExecContexteQB;
class CVM;

class CThread {
 public:
  // Bytes between the first frame of a thread that the machine starts and
  // its native stack guard.
  static constexpr std::uintptr_t kECART_GARDE = 0x80000;

  // The object of the calling thread. bTacheParallele: a parallel task's
  // thread, which gets neither allowance.
  explicit CThread(bool bTacheParallele = false);
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  virtual ~CThread();

  // The calling native thread's object (null when none was set).
  static CThread* s_pclGetThreadCourant();
  static void s_SetThreadCourant(CThread* pclThread);
  // The guard of a thread whose first frame is at that address: 512 KB
  // below, or 0 when that would fall below 0x80000.
  static std::uintptr_t s_nGardePile(const void* pPremierCadre);

  // Whether this is the main machine's thread.
  bool bThreadPrincipal() const;
  // Whether the calling native thread is this one.
  bool bThreadAppelant() const { return std::this_thread::get_id() == m_idThread; }

  // The database context of a machine of the thread, made on demand; null
  // with the error filled when it cannot be made. Here: null.
  virtual CExecContexteQB* vpclGetContexteQB(CVM* pclVM, CXError* pclErreur);
  // Asks the thread to stop and waits for it to end. Here: the stop flag is
  // set (the wait comes with the threads themselves).
  virtual void vArreteEtAttend();

  std::thread::id m_idThread;                 // the native thread
  std::uintptr_t m_nGardePile = 0;            // native stack guard; 0: none
  bool m_bAllocationPileUnique;               // the one-time stack allowance
  bool m_bAutoriseIHM;                        // the interface allowance
  int m_nEtatException = 0;                   // 0 none; 2 to 6 while an exception is handled or pending
  u32 m_nEtatExceptionMot = 0;                // the word that goes with it
  CVM* m_pclVMException = nullptr;            // the machine that handles that exception
  CVM* m_pclVMCourante = nullptr;             // the thread's current machine
  CXError m_clErreur;                         // the exception being handled, or the error the thread ended on
  // The last exception handler entered: its machine, its frame (one
  // reference held) and the address of the instruction that entered it.
  // ExceptionActive arms that handler again (ReactiveTraitementException).
  struct STReactivation {
    CVM* pclVM = nullptr;
    CCodeExec* pclFrame = nullptr;
    u8* pbyAdresse = nullptr;
  };
  STReactivation m_stReactivation;
  // Records a handler entered (the previous record is cleared first).
  void EnregistreReactivation(CVM* pclVM, CCodeExec* pclFrame, u8* pbyAdresse);
  void VideReactivation();
  // ExceptionActive for the machine: arms the recorded handler again (the
  // global one, registered again, when its machine is running a handler;
  // else the treatment exception handler) and clears the record; with
  // nothing to re-arm, warning 1179 when the machine wants it.
  void ReactiveTraitementException(CVM* pclVM);
  CBlocMemoire m_clBlocMemoire;               // saved contexts of its machines
  std::atomic<bool> m_bArret{false};          // asked to stop (any thread may set it)
  // The run status: 2 and 3 while the thread is being stopped (no call by
  // identifier runs at 2, no timer at 2 or 3), 4 once its run is over.
  std::atomic<int> m_nEtatExecution{0};
  // The thread that started this one (null for the main thread and outside
  // threads), and how it copies its ancestor's database context.
  CThread* m_pclThreadParent = nullptr;
  int m_nModeCopieContexteQB = 0;  // CopieContexteQB::EMode
};

// The threads that a machine or a class instance started (not owned).
class CEnsembleThread : public CTTableau<CThread*> {
 public:
  CEnsembleThread() : CTTableau<CThread*>(4, 8) {}
};

}  // namespace vj
