// CVJSemNoInit: the counting semaphore of the libraries.
//
// A count of available units and an optional maximum (0: none), kept under
// the semaphore's own mutex; waiters sleep on its condition variable. A new
// semaphore holds 0 units and no maximum; Init sets both. Timed waits run on
// the monotonic clock, so a change of the system clock neither shortens nor
// stretches them.
//
// Results: 0 success, 1 time-out, 4 nothing available, 5 at the maximum.
// Every operation is safe from any thread; the object must outlive every
// thread that waits on it.
#pragma once

#include <pthread.h>

#include "util/platform/VJTypes.h"

namespace vj {

class CVJSemNoInit {
 public:
  enum eRESULTAT : int {
    SEM_OK = 0,
    SEM_TIMEOUT = 1,
    SEM_VIDE = 4,     // TryWait: no unit available
    SEM_MAXIMUM = 5,  // __Post: the count is at its maximum
  };
  static constexpr unsigned int kINFINI = 0xFFFFFFFF;  // WaitTimeout without limit

  CVJSemNoInit();
  ~CVJSemNoInit();
  CVJSemNoInit(const CVJSemNoInit&) = delete;
  CVJSemNoInit& operator=(const CVJSemNoInit&) = delete;

  // Sets the count and the maximum (0: none); waiters see the new count. 0.
  int Init(int nCount, int nMaximum);
  // Count and maximum back to 0. 0.
  int Term();
  // The count, read under the mutex. 0.
  int GetValue(int* pnCount) const;

  // Takes one unit when the count is positive (0); else 4 at once.
  int TryWait();
  // Waits until the count is positive, then takes one unit. 0.
  int Wait();
  // As Wait, giving up with 1 (nothing taken) once nMs milliseconds have
  // passed; kINFINI waits without limit.
  int WaitTimeout(unsigned int nMs);

  // Adds n units: 5 and nothing changes when a maximum is set and the count
  // equals it or would pass it, or when the count would pass 2^31 - 1; otherwise the count
  // before the call goes to *pnPrevious (when given), the units are added,
  // one waiter is woken (every waiter when several units come) and, with bYield, the calling thread
  // yields the processor. A count n below 1 adds nothing. 0.
  int __Post(int n, int* pnPrevious, signed char bYield);

 private:
  mutable pthread_mutex_t m_stMutex;
  pthread_cond_t m_stCondition;  // on the monotonic clock
  i32 m_nMaximum = 0;            // 0: no maximum
  i32 m_nCount = 0;
};

}  // namespace vj
