// CActionThreadPrincipal: work waiting for the host's main thread. The main
// machine keeps the actions in a queue (CTZQueue, one node per action,
// guarded by its main-thread action lock); the user-interface component,
// woken with action 4, calls the machine back on the main thread, which
// takes the first action, runs it outside the lock and deletes it.
//
// CATP_TacheParalle runs a parallel task whose procedure must run on the
// main thread.
#pragma once

#include "vm/utilities/CZList.h"

namespace vj {

class CMainVM;
class CParallelTask;
class CVM;

class CActionThreadPrincipal : public CZList {
 public:
  CActionThreadPrincipal() = default;
  ~CActionThreadPrincipal() override = default;
  // Runs the action (pclVM: the machine that serves the call, may be null).
  virtual void vExecute(CVM* pclVM) = 0;
};

class CATP_TacheParalle final : public CActionThreadPrincipal {
 public:
  // The task is not owned: the scheduler keeps it alive until it ran.
  explicit CATP_TacheParalle(CParallelTask* pclTache) : m_pclTache(pclTache) {}
  void vExecute(CVM* pclVM) override;
  CParallelTask* pclGetTache() const { return m_pclTache; }

 private:
  CParallelTask* m_pclTache;
};

}  // namespace vj
