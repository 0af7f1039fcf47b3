// CExceptionManager: the exception state of one thread, part of its thread
// object (CThread). It says who handles the exception in progress (state
// and handling machine), keeps the exception itself, and remembers the
// last exception handler entered so that ExceptionActive can arm it again.
//
// Exception states: 0 none; 2 taken by a handler (the handling machine is
// set); 3 taken by a local exception block; 4 an exception procedure runs,
// or handling code runs; 5 the thread ended on an unhandled error; 6 an
// error of the thread is being shown.
//
// Used by the thread's own machines only (one thread at a time), but for
// the record of the last handler entered, which a machine's end on another
// thread may clear (see STReactivation).
#pragma once

#include <atomic>

#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CCodeExec;
class CVM;

class CExceptionManager {
 public:
  CExceptionManager();
  CExceptionManager(const CExceptionManager&) = delete;
  CExceptionManager& operator=(const CExceptionManager&) = delete;

  int m_nEtatException = 0;                   // 0 none; 2 to 6 while an exception is handled or pending
  u32 m_nEtatExceptionMot = 0;                // the word that goes with it
  CVM* m_pclVMException = nullptr;            // the machine that handles that exception
  CXError m_clErreur;                         // the exception being handled, or the error the thread ended on
  // Whether the state ends the runs below it (2, 3, 5): a run that returned
  // success in it did not finish its code.
  bool bEtatFinRun() const { return m_nEtatException == 2 || m_nEtatException == 3 || m_nEtatException == 5; }
  // Back to no exception, as a new thread has (a worker's next task must
  // not find the error its last task ended on: an error found in an ending
  // state is taken as already reported, and passes unseen).
  void OublieFinRun() {
    m_nEtatException = 0;
    m_nEtatExceptionMot = 0;
    m_pclVMException = nullptr;
    m_clErreur.RAZ();
  }
  // The last exception handler entered: its machine, its frame (one
  // reference held) and the address of the instruction that entered it.
  // The machine knows the record that names it (CVM's
  // m_pclDetenteurReactivation), and whichever of the two ends first
  // clears the other's side: the frame's release ends its locals on a
  // machine that still exists, whether the machine or the thread goes
  // first. The links move under one lock, since a machine may end on
  // another thread than the one whose record names it (a parallel task's);
  // the frame is released outside it (its locals' ends may run code).
  struct STReactivation {
    CVM* pclVM = nullptr;
    CCodeExec* pclFrame = nullptr;
    u8* pbyAdresse = nullptr;
  };
  STReactivation m_stReactivation;
  // Whether a record is held: set only by the record's own thread, so that
  // the thread reads it without the lock (a clear by another thread may
  // leave it set a moment: the lock then finds the record empty).
  std::atomic<bool> m_bReactivation{false};
  void EnregistreReactivation(CVM* pclVM, CCodeExec* pclFrame, u8* pbyAdresse);
  void VideReactivation();
  // At a machine's end: the record that names it, if any, is cleared.
  static void s_OublieReactivation(CVM* pclVM);
  // ExceptionActive for the machine: arms the recorded handler again and
  // clears the record; with nothing to re-arm, warning 1179 when the
  // machine wants it.
  void ReactiveTraitementException(CVM* pclVM);
  // ExceptionInfo: the information nInfo on the exception being handled
  // (its error, or the sub-error the selector names), as the main machine
  // gives it for any error.
  void RemplitExceptionInfo(int nInfo, CAny* pclResultat, int nSousErreur, signed char bAnsi) const;

 protected:
  ~CExceptionManager() = default;
};

}  // namespace vj
