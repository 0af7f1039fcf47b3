// CExecuteCrossThread: a procedure call that a worker thread hands to the
// main thread (main-thread action 3) and waits for. The worker fills it
// (what to run, on which machine, its parameters and return slot on the
// worker's stack, its error object), posts it and waits; the main thread
// runs it on the target machine and posts its signal. As the caller of the
// run it receives the exceptions of the called code: they make the result
// false with the error copied for the worker.
//
// The worker owns the request; what it posts is the request's ticket
// (pvPoste), a small counted block that the worker and the posted action
// hold: the main thread takes the request through it (s_pclPrend) and
// touches the request only until the post of the signal, then gives the
// ticket back (s_Rend). A worker whose project ends while it waits gives up
// only a request that the main thread has not taken (one that runs is
// waited for to its end, since the main thread still writes into it and
// into the worker's slots); the ticket outlives the request, so an action
// run later finds it given up and runs nothing.
#pragma once

#include "util/platform/CVJSemNoInit.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/IAppelant.h"

namespace vj {

class CCodeExec;
class CCodeInfo;
class CSLevel;
class CVM;
class CXError;

class CExecuteCrossThread final : public IAppelant {
 public:
  // The worker's wait step, in milliseconds.
  static constexpr unsigned int kPAS_ATTENTE_MS = 100;

  CExecuteCrossThread(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, CXError* pclErreur);
  // Releases the target machine.
  ~CExecuteCrossThread();
  CExecuteCrossThread(const CExecuteCrossThread&) = delete;
  CExecuteCrossThread& operator=(const CExecuteCrossThread&) = delete;

  // The machine that runs the call (one reference taken).
  void SetVMCible(CVM* pclVM);
  CVM* pclGetVMCible() const { return m_pclVMCible; }

  // The parameter of the main-thread action: the request's ticket (one
  // reference for the action; made at the first call).
  void* pvPoste();
  // The main thread's start of the run, from the action's parameter: the
  // request, or null when its worker gave it up (its project ended first),
  // the ticket then given back and nothing to run.
  static CExecuteCrossThread* s_pclPrend(void* pvJeton);
  // The main thread's end of the run: posts the request's signal, then
  // gives the ticket back (the request is not touched after the post).
  static void s_Rend(void* pvJeton);
  // The signal alone (a request taken by other means).
  void FinExecution();
  // The worker's wait in steps of 100 ms; a project that ends meanwhile
  // (main machine's state 2) ends it with user error 2943 and a false
  // result, unless the main thread already took the request: then the
  // wait lasts to the run's end.
  void AttendFinExecution();
  bool bExecutionOK() const { return m_bResultat; }
  // A non-fatal error of the run (light copy), the result false.
  void SignaleErreurNonFatale(const CXError* pclErreur);

  // IAppelant: the request takes the exceptions of the run.
  bool vbTraiteException() override { return true; }
  void vSignaleException(CXError* pclErreur) override;

  CCodeInfo* m_pclInfo = nullptr;      // the treatment to run
  CCodeExec* m_pclParent = nullptr;    // its parent frame
  CManipuleInstance m_clInstance;      // the instance of a method call
  CSLevel* m_pclParam;                 // the worker's first parameter slot
  int m_nNbParam;
  CSLevel* m_pclRetour;                // the worker's return slot
  CXError* m_pclErreur;                // the worker's error object (may be null)

 private:
  CVM* m_pclVMCible = nullptr;
  bool m_bResultat = true;
  CVJSemNoInit m_clSignal;  // count 0, maximum 1
  struct STJeton;
  STJeton* m_pstJeton = nullptr;  // the ticket, once posted
};

}  // namespace vj
