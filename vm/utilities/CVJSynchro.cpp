#include "vm/utilities/CVJSynchro.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

// ThreadSanitizer does not follow pthread_mutex_clocklock: under it the
// timed lock tells the sanitizer itself what it did.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VJ_SOUS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(VJ_SOUS_TSAN)
#define VJ_SOUS_TSAN 1
#endif
#ifdef VJ_SOUS_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace vj {

namespace {

// Whether the calling thread holds the mutex: its holder's kernel thread
// id, as the C library keeps it in the mutex (0 when free).
bool bTenuParAppelant(const pthread_mutex_t& mtx) {
  const int nProprietaire = __atomic_load_n(&mtx.__data.__owner, __ATOMIC_RELAXED);
  return nProprietaire != 0 && nProprietaire == static_cast<int>(gettid());
}

}  // namespace

timespec tsEcheanceMonotone(unsigned int nMs) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_sec += static_cast<time_t>(nMs / 1000);
  ts.tv_nsec += static_cast<long>(nMs % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  return ts;
}

int CVJMutexNoInit::Init(signed char /*bInutilise*/) {
  m_bInit = false;
  pthread_mutexattr_t attr;
  int n = pthread_mutexattr_init(&attr);
  if (n != 0) return n;
  n = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  if (n == 0) n = pthread_mutex_init(&m_mtx, &attr);
  pthread_mutexattr_destroy(&attr);
  m_bInit = n == 0;
  return n;
}

CVJMutexNoInit::~CVJMutexNoInit() {
  if (!m_bInit) return;
  // A holder that lets go of the last reference gives the mutex back
  // (every level of it) before it is destroyed.
  while (bTenuParAppelant(m_mtx)) {
    if (pthread_mutex_unlock(&m_mtx) != 0) break;
  }
  // Held by another thread still (a holder that ended without giving it
  // back): destroying a locked mutex is undefined, only its memory goes.
  if (__atomic_load_n(&m_mtx.__data.__owner, __ATOMIC_RELAXED) != 0) return;
  pthread_mutex_destroy(&m_mtx);
}

int CVJMutexNoInit::Wait() { return pthread_mutex_lock(&m_mtx) == 0 ? WAIT_OK : WAIT_ECHEC; }

int CVJMutexNoInit::WaitTimeout(unsigned int nMs) {
  if (nMs == kINFINI) return Wait();
  const timespec ts = tsEcheanceMonotone(nMs);
#ifdef VJ_SOUS_TSAN
  __tsan_mutex_pre_lock(&m_mtx, __tsan_mutex_try_lock);
#endif
  const int n = pthread_mutex_clocklock(&m_mtx, CLOCK_MONOTONIC, &ts);
#ifdef VJ_SOUS_TSAN
  __tsan_mutex_post_lock(&m_mtx, n == 0 ? __tsan_mutex_try_lock : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed, 0);
#endif
  if (n == 0) return WAIT_OK;
  return n == ETIMEDOUT ? WAIT_TIMEOUT : WAIT_ECHEC;
}

int CVJMutexNoInit::Leave() {
  // Only its holder gives it back: another thread is refused as the system
  // would refuse it (EPERM), without the call.
  if (!bTenuParAppelant(m_mtx)) {
    errno = EPERM;
    return WAIT_ECHEC;
  }
  return pthread_mutex_unlock(&m_mtx) == 0 ? WAIT_OK : WAIT_ECHEC;
}

int CVJEventNoInit::Init(signed char bManual, signed char bInitial) {
  m_bInit = false;
  int n = pthread_mutex_init(&m_mtx, nullptr);
  if (n != 0) return n;
  pthread_condattr_t attr;
  n = pthread_condattr_init(&attr);
  if (n == 0) {
    n = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    if (n == 0) n = pthread_cond_init(&m_cond, &attr);
    pthread_condattr_destroy(&attr);
  }
  if (n != 0) {
    pthread_mutex_destroy(&m_mtx);
    return n;
  }
  bManualReset = bManual != 0 ? 1 : 0;
  bSignaled = bInitial != 0 ? 1 : 0;
  m_bInit = true;
  return 0;
}

CVJEventNoInit::~CVJEventNoInit() {
  if (!m_bInit) return;
  pthread_cond_destroy(&m_cond);
  pthread_mutex_destroy(&m_mtx);
}

void CVJEventNoInit::Signal() {
  pthread_mutex_lock(&m_mtx);
  bSignaled = 1;
  if (bManualReset != 0) pthread_cond_broadcast(&m_cond);
  else pthread_cond_signal(&m_cond);
  pthread_mutex_unlock(&m_mtx);
}

void CVJEventNoInit::Reset() {
  pthread_mutex_lock(&m_mtx);
  bSignaled = 0;
  pthread_mutex_unlock(&m_mtx);
}

bool CVJEventNoInit::bIsSignaled() {
  pthread_mutex_lock(&m_mtx);
  const bool b = bSignaled != 0;
  pthread_mutex_unlock(&m_mtx);
  return b;
}

int CVJEventNoInit::WaitTimeout(unsigned int nMs) {
  if (pthread_mutex_lock(&m_mtx) != 0) return 2;
  if (bSignaled == 0) {
    if (nMs == 0) {
      pthread_mutex_unlock(&m_mtx);
      return 1;
    }
    const timespec ts = tsEcheanceMonotone(nMs == kINFINI ? 0 : nMs);
    while (bSignaled == 0) {
      const int n = nMs == kINFINI ? pthread_cond_wait(&m_cond, &m_mtx) : pthread_cond_timedwait(&m_cond, &m_mtx, &ts);
      if (n == ETIMEDOUT && bSignaled == 0) {
        pthread_mutex_unlock(&m_mtx);
        return 1;
      }
      if (n != 0 && n != ETIMEDOUT) {
        pthread_mutex_unlock(&m_mtx);
        return 2;
      }
    }
  }
  if (bManualReset == 0) bSignaled = 0;
  pthread_mutex_unlock(&m_mtx);
  return 0;
}

}  // namespace vj
