// The machine library's in-process synchronisation objects over POSIX
// threads: the recursive mutex with a timed wait and the event with manual
// or automatic reset. (The counting semaphore is util's CVJSemNoInit.)
//
// The "NoInit" classes have no constructor: Init must be called before any
// other operation; the destructor releases the POSIX objects (of an
// initialised object only). CVJMutex and CVJEvent initialise themselves.
//
// Wait results: 0 taken or signalled, 1 timeout, 2 failure. A timeout of
// kINFINI (0xFFFFFFFF) ms waits without limit. Timed waits run on the
// monotonic clock. Nothing throws.
#pragma once

#include <pthread.h>

#include "util/platform/VJTypes.h"

namespace vj {

class CVJSynchronizationObject {};

class CVJMutexNoInit : public CVJSynchronizationObject {
 public:
  static constexpr unsigned int kINFINI = 0xFFFFFFFF;
  enum : int { WAIT_OK = 0, WAIT_TIMEOUT = 1, WAIT_ECHEC = 2 };

  // Initialises the mutex as recursive (the argument is not used); the POSIX
  // error code, 0 on success.
  int Init(signed char bInutilise = 0);
  int Wait();
  int WaitTimeout(unsigned int nMs);
  int Leave();
  ~CVJMutexNoInit();

 private:
  pthread_mutex_t m_mtx;
  bool m_bInit = false;  // set by Init only
};

class CVJMutex : public CVJMutexNoInit {
 public:
  CVJMutex() { Init(0); }
  CVJMutex(const CVJMutex&) = delete;
  CVJMutex& operator=(const CVJMutex&) = delete;
};

class CVJEventNoInit : public CVJSynchronizationObject {
 public:
  static constexpr unsigned int kINFINI = 0xFFFFFFFF;

  // The first non-zero POSIX error code, else 0.
  int Init(signed char bManualReset, signed char bInitialState);
  // Wakes every waiter (manual reset) or one (automatic reset) and sets the
  // event.
  void Signal();
  void Reset();
  // 0 signalled (an automatic-reset event is cleared by the waiter that
  // takes it), 1 timeout (at once for 0 when not signalled), 2 failure.
  int WaitTimeout(unsigned int nMs);
  bool bIsSignaled();
  ~CVJEventNoInit();

 private:
  pthread_mutex_t m_mtx;
  pthread_cond_t m_cond;
  signed char bManualReset;
  signed char bSignaled;
  bool m_bInit = false;
};

class CVJEvent : public CVJEventNoInit {
 public:
  explicit CVJEvent(signed char bManualReset = 0, signed char bInitialState = 0) {
    Init(bManualReset, bInitialState);
  }
  CVJEvent(const CVJEvent&) = delete;
  CVJEvent& operator=(const CVJEvent&) = delete;
};

// The absolute monotonic deadline nMs from now.
timespec tsEcheanceMonotone(unsigned int nMs);

}  // namespace vj
