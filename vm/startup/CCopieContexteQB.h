// CCopieContexteQB: the database-context copy a new language thread is
// owed. The thread's construction fills it (under the creation lock) when
// the start asks for a copy of the caller's context and the owning machine
// has one; the start then performs it before the system thread runs, so the
// thread begins with its own copy (mode 1 or 2) instead of taking one on
// first use. All zero: nothing to copy.
#pragma once

#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"

namespace vj {

class CThread;
class CVM;
class CXError;

class CCopieContexteQB {
 public:
  CCopieContexteQB() = default;
  // The thread, its record in the execution context, the context to copy
  // and the mode, in that order.
  void PrepareCopie(CThread* pclThread, CContexteExecution::CContexteThread* pstContexteThread,
                    CContexteQB* pclSource, CopieContexteQB::EMode eMode);
  // True at once when there is nothing to copy (no thread, or no record to
  // hold the copy). Otherwise the source is
  // copied for the thread (CThread::pclCopieContexteQB, the caller's
  // machine); the copy goes into the thread's record (which holds its
  // reference) and becomes the database context of the thread's machine.
  // False when the copy failed (the error filled).
  bool bEffectueCopie(CVM* pclAppelant, CXError* pclErreur);

  CThread* m_pclThread = nullptr;
  CContexteExecution::CContexteThread* m_pstContexteThread = nullptr;
  CContexteQB* m_pclSource = nullptr;
  CopieContexteQB::EMode m_eMode = CopieContexteQB::MODE_0;
};

}  // namespace vj
