// CThreadPool: the engine's pool of worker threads for short background
// work (server calls run in a thread, snapshots, the client/server layer's
// work items).
//
// A work item takes an idle worker, or a new one when every worker is busy
// (workers are never started in advance); the worker goes back on the idle
// list when its work ends. Every 600 seconds the garbage collector calls
// ReSize, which stops part of the workers that stayed idle: with w workers
// and a peak of p busy ones since the last resize, when the idle ones are
// more than a tenth of the peak ((w - p) x 100 > p x 10), one worker when
// w - p is below 5, else (w - p) / 5.
//
// Threads: the pool mutex guards the bag, the idle list and the two counts.
// It is released while waiting for a stopping worker (ReSize and Terminate
// alike), since a worker that finishes its work takes it to go idle.
//
// Lifetime: reference counted, created with a count of 0; the manager holds
// one reference per engine context and the last release deletes the pool,
// which stops every worker.
#pragma once

#include <mutex>

#include "db/manager/CGarbageCollector.h"
#include "db/manager/CThreadInfo.h"
#include "util/buffers/CVJUnknown.h"
#include "util/containers/CTIndexedBag.h"

namespace vj {

class CThreadPool : public IGarbageInfo, public CVJUnknown {
 public:
  static constexpr unsigned int kPERIODE = 600;  // seconds between resizes
  static constexpr unsigned int kERREUR_THREAD = 72340;

  CThreadPool();
  ~CThreadPool() override;

  static unsigned int dwGetPeriod() { return kPERIODE; }
  // Empty idle list; the first resize in 600 seconds.
  void xInit();
  // An idle worker, or a new one; the caller gives it its work with
  // SetFunction. Throws user error 72340 when a thread cannot be started.
  CThreadInfo* pclReserveThread(signed char bOption);
  // Puts back on the idle list a worker whose long-running work ended
  // outside the worker procedure.
  void EndOfThread(CThreadInfo* pclThread);
  void ReSize() override;
  // Stops every worker, waiting for each with the pool mutex released.
  void Terminate();

  int nGetNbWorkers() const;
  int nGetNbOccupes() const;
  int nGetPic() const;
  int nGetNbLibres() const;

 private:
  static void __ProcedureWorker(CVJThread* pclThread);
  // The worker back to the idle list when its slot still holds it.
  // REQUIRES: the pool mutex held.
  void __FinTravail(CThreadInfo* pclThread);
  // Unlinks the worker from the idle list. REQUIRES: the pool mutex held.
  void __RetireDesLibres(CThreadInfo* pclThread);
  // Asks the worker to stop, frees its slot, waits for its thread with the
  // mutex released and releases the worker. REQUIRES: the mutex held once.
  void __ArreteWorker(std::unique_lock<std::recursive_mutex>& verrou, CThreadInfo* pclThread);

  mutable std::recursive_mutex m_mutex;
  CTIndexedBag<CThreadInfo*> m_tabWorkers{5};
  int m_nTeteLibre = -1;  // first idle worker, -1 when none
  int m_nPic = 0;         // most busy workers since the last resize
  int m_nOccupes = 0;     // busy workers now
};

}  // namespace vj
