// CParallelTask: a parallel task of the language as the main machine sees
// it when the task's procedure must run on the main thread. The scheduler
// of parallel tasks hands such a task to the main machine
// (CMainVM::DeclencheActionThreadPrincipal(task)); the main thread later runs
// it through ExecuteProcedureThreadPrincipal. The tasks themselves (state,
// parameters, result, scheduler) extend this class.
#pragma once

namespace vj {

class CThread;

class CParallelTask {
 public:
  virtual ~CParallelTask() = default;
  // Runs the task's procedure on the main thread (pclThread: the main
  // thread object, may be null).
  static void ExecuteProcedureThreadPrincipal(CParallelTask* pclTache, CThread* pclThread) {
    if (pclTache != nullptr) pclTache->vExecuteProcedureThreadPrincipal(pclThread);
  }

 protected:
  virtual void vExecuteProcedureThreadPrincipal(CThread* pclThread) = 0;
};

}  // namespace vj
