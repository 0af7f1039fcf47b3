/*
 * Starts POSIX threads under the Windows names and sets their priority. The creation functions all
 * end in __nCree: _beginthread asks for a detached thread, while _beginthreadex and CreateThread
 * share __stCreeJoignable and give one that the caller must join or detach. Failures leave the
 * system's error in errno.
 */
#include "util/platform/WinThread.h"

#include <sched.h>

#include <cerrno>

namespace vj {

namespace {

// Creates the thread; 0 or the system's error.
int __nCree(pthread_t* pst, PFN_RoutineThread pfnRoutine, void* pArgument, unsigned long nStackSize, bool bDetache) {
  pthread_attr_t stAttr;
  int nErreur = pthread_attr_init(&stAttr);
  if (nErreur != 0) return nErreur;
  if (bDetache) pthread_attr_setdetachstate(&stAttr, PTHREAD_CREATE_DETACHED);
  // A size the system refuses keeps its default.
  pthread_attr_setstacksize(&stAttr, nStackSize);
  nErreur = pthread_create(pst, &stAttr, pfnRoutine, pArgument);
  // The attributes matter only during creation; destroying them does not affect the running
  // thread.
  pthread_attr_destroy(&stAttr);
  return nErreur;
}

pthread_t __stCreeJoignable(unsigned long nStackSize, PFN_RoutineThread pfnRoutine, void* pArgument,
                            pthread_t* ppThread) {
  pthread_t st{};
  const int nErreur = __nCree(&st, pfnRoutine, pArgument, nStackSize, false);
  if (nErreur != 0) {
    // The pthread functions return their error instead of setting errno, so it is copied there.
    errno = nErreur;
    return 0;
  }
  // Written after the thread has been created, so the routine may already be running before
  // *ppThread is set; on failure it is left untouched.
  if (ppThread != nullptr) *ppThread = st;
  return st;
}

}  // namespace

std::uintptr_t _beginthread(PFN_RoutineThread pfnRoutine, unsigned int nStackSize, void* pArgument) {
  pthread_t st{};
  const int nErreur = __nCree(&st, pfnRoutine, pArgument, nStackSize, true);
  if (nErreur != 0) {
    errno = nErreur;
    return static_cast<std::uintptr_t>(-1);
  }
  // A detached thread cannot be joined, and its identifier may be reused once it has ended.
  return static_cast<std::uintptr_t>(st);
}

pthread_t _beginthreadex(void* /*pSecurity*/, unsigned int nStackSize, PFN_RoutineThread pfnRoutine, void* pArgument,
                         unsigned int /*nFlags*/, pthread_t* ppThread) {
  return __stCreeJoignable(nStackSize, pfnRoutine, pArgument, ppThread);
}

pthread_t CreateThread(void* /*pSecurity*/, unsigned long nStackSize, PFN_RoutineThread pfnRoutine, void* pArgument,
                       unsigned int /*nFlags*/, pthread_t* ppThread) {
  return __stCreeJoignable(nStackSize, pfnRoutine, pArgument, ppThread);
}

bool SetThreadPriority(pthread_t stThread, int nPriority) {
  sched_param stParam{};
  stParam.sched_priority = nPriority;
  // Linux accepts only priority 0 under SCHED_OTHER; another value gives false with EINVAL.
  const int nErreur = pthread_setschedparam(stThread, SCHED_OTHER, &stParam);
  if (nErreur != 0) {
    errno = nErreur;
    return false;
  }
  return true;
}

}  // namespace vj
