// CThread: a thread of the application as the value model uses it so far:
// the calling thread's object, the stop of the threads started on a class
// instance, and the set of those threads (CEnsembleThread). The threads
// themselves come with the machine's threads.
#pragma once

#include "util/containers/CTTableau.h"

namespace vj {

class CThread {
 public:
  CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  virtual ~CThread();

  // The calling thread's object, or null; the thread's start sets it.
  static CThread* s_pclGetThreadCourant() noexcept;
  static void s_SetThreadCourant(CThread* pcl) noexcept;
  // Asks the thread to stop and waits for it (nothing here).
  virtual void vArreteEtAttend();
};

// The threads started on an instance (not owned).
class CEnsembleThread : public CTTableau<CThread*> {
 public:
  CEnsembleThread() : CTTableau<CThread*>(4, 8) {}
};

}  // namespace vj
