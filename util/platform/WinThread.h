// The Windows thread-creation calls that the code expects, over POSIX threads.
//
// Routines have the POSIX form (a pointer in, a pointer out). Threads are
// the system's pthread_t; a null (0) thread means none. A stack size that
// the system refuses (0 for instance) leaves the system's default. Failures
// leave the creation error in errno.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace vj {

using PFN_RoutineThread = void* (*)(void*);

// A detached thread; its identifier, or (uintptr_t)-1 on failure.
std::uintptr_t _beginthread(PFN_RoutineThread pfnRoutine, unsigned int nStackSize, void* pArgument);

// A joinable thread (the caller joins or detaches it); pSecurity and nFlags
// are not used. The thread also goes to *ppThread when given; 0 on failure.
pthread_t _beginthreadex(void* pSecurity, unsigned int nStackSize, PFN_RoutineThread pfnRoutine, void* pArgument,
                         unsigned int nFlags, pthread_t* ppThread);
// The same as _beginthreadex.
pthread_t CreateThread(void* pSecurity, unsigned long nStackSize, PFN_RoutineThread pfnRoutine, void* pArgument,
                       unsigned int nFlags, pthread_t* ppThread);

// The thread's scheduling becomes the default policy (SCHED_OTHER) with
// that priority; false with errno set when the system refuses (Linux
// accepts only 0 under that policy).
bool SetThreadPriority(pthread_t stThread, int nPriority);

}  // namespace vj
