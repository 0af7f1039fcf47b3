// CThreadInfo and IThreadExecutor: one worker of the engine's thread pool
// and the work it is given.
//
// A worker owns its thread object, a semaphore that wakes it, its index in
// the pool's bag and the index of the next idle worker. SetFunction stores
// the work (an executor and a 64-bit argument), takes the executor's
// reference and wakes the worker; Execute runs the work; Reset gives the
// executor back and drops what the client/server layer attached.
//
// Reference counted: the pool holds the one reference of a worker and
// releases it once its thread has ended.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/CVJThread.h"

namespace vj {

class CBufferCom;
class CThreadInfo;
class CThreadPool;

class IThreadExecutor {
 public:
  virtual void vExecuteThread(CThreadInfo* pclThread, CBufferCom* pclBuffer) = 0;
  virtual void vAddRefExecutor() = 0;
  virtual void vReleaseExecutor(CThreadInfo* pclThread) = 0;
  virtual CBufferCom* vpclGetLoad() = 0;

 protected:
  ~IThreadExecutor() = default;
};

class CThreadInfo : public CVJUnknown {
 public:
  CThreadInfo() = default;

  // Stores the work, takes the executor's reference and wakes the worker.
  // REQUIRES: the worker is reserved and has no work.
  void SetFunction(IThreadExecutor* piExecuteur, std::int64_t nArgument);
  // The same without the wake: the caller wakes the worker (Poste) once it
  // has left what the work would wait for first.
  void SetFunctionSansReveil(IThreadExecutor* piExecuteur, std::int64_t nArgument);
  // Runs the stored work (nothing without one).
  void Execute();
  // Gives the executor back and forgets the work.
  void Reset();

  // Wakes the worker once.
  void Poste();
  // Waits until woken.
  void Attend();

  CVJThread& clThread() { return m_clThread; }
  std::int64_t nGetArgument() const { return m_nArgument; }
  int m_nIndex = -1;          // slot in the pool's bag
  int m_nSuivantLibre = -1;   // next idle worker, -1 at the end of the list
  CThreadPool* m_pclPool = nullptr;  // the pool that owns the worker

 private:
  CVJThread m_clThread;
  std::mutex m_mutexReveil;
  std::condition_variable m_cvReveil;
  unsigned int m_nReveils = 0;  // posts not yet consumed
  IThreadExecutor* m_piExecuteur = nullptr;
  std::int64_t m_nArgument = 0;
};

}  // namespace vj
