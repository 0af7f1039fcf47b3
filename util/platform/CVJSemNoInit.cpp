#include "util/platform/CVJSemNoInit.h"

#include <sched.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace vj {

namespace {

// Holds the semaphore's mutex for one scope.
class CVerrou {
 public:
  explicit CVerrou(pthread_mutex_t& st) : m_st(st) { pthread_mutex_lock(&m_st); }
  ~CVerrou() { pthread_mutex_unlock(&m_st); }
  CVerrou(const CVerrou&) = delete;
  CVerrou& operator=(const CVerrou&) = delete;

 private:
  pthread_mutex_t& m_st;
};

// The monotonic time nMs milliseconds from now, nanoseconds carried.
timespec __stEcheance(unsigned int nMs) {
  timespec st{};
  clock_gettime(CLOCK_MONOTONIC, &st);
  st.tv_sec += static_cast<time_t>(nMs / 1000);
  st.tv_nsec += static_cast<long>(nMs % 1000) * 1000000L;
  if (st.tv_nsec >= 1000000000L) {
    st.tv_sec += 1;
    st.tv_nsec -= 1000000000L;
  }
  return st;
}

}  // namespace

CVJSemNoInit::CVJSemNoInit() {
  pthread_mutex_init(&m_stMutex, nullptr);
  pthread_condattr_t stAttr;
  pthread_condattr_init(&stAttr);
  pthread_condattr_setclock(&stAttr, CLOCK_MONOTONIC);
  pthread_cond_init(&m_stCondition, &stAttr);
  pthread_condattr_destroy(&stAttr);
}

CVJSemNoInit::~CVJSemNoInit() {
  pthread_cond_destroy(&m_stCondition);
  pthread_mutex_destroy(&m_stMutex);
}

int CVJSemNoInit::Init(int nCount, int nMaximum) {
  CVerrou clVerrou(m_stMutex);
  m_nCount = nCount;
  m_nMaximum = nMaximum;
  // Waiters already asleep must see a count that became positive.
  if (m_nCount > 0) pthread_cond_broadcast(&m_stCondition);
  return SEM_OK;
}

int CVJSemNoInit::Term() {
  CVerrou clVerrou(m_stMutex);
  m_nCount = 0;
  m_nMaximum = 0;
  return SEM_OK;
}

int CVJSemNoInit::GetValue(int* pnCount) const {
  CVerrou clVerrou(m_stMutex);
  if (pnCount != nullptr) *pnCount = m_nCount;
  return SEM_OK;
}

int CVJSemNoInit::TryWait() {
  CVerrou clVerrou(m_stMutex);
  if (m_nCount <= 0) return SEM_VIDE;
  --m_nCount;
  return SEM_OK;
}

int CVJSemNoInit::Wait() {
  CVerrou clVerrou(m_stMutex);
  while (m_nCount <= 0) pthread_cond_wait(&m_stCondition, &m_stMutex);
  --m_nCount;
  return SEM_OK;
}

int CVJSemNoInit::WaitTimeout(unsigned int nMs) {
  if (nMs == kINFINI) return Wait();
  const timespec stEcheance = __stEcheance(nMs);
  CVerrou clVerrou(m_stMutex);
  // A wake-up with the count still 0 waits again for the same deadline.
  while (m_nCount <= 0) {
    const int nRetour = pthread_cond_timedwait(&m_stCondition, &m_stMutex, &stEcheance);
    if (nRetour == ETIMEDOUT && m_nCount <= 0) return SEM_TIMEOUT;
  }
  --m_nCount;
  return SEM_OK;
}

int CVJSemNoInit::__Post(int n, int* pnPrevious, signed char bYield) {
  {
    CVerrou clVerrou(m_stMutex);
    if (m_nMaximum != 0 && m_nCount == m_nMaximum) return SEM_MAXIMUM;
    if (n > 0 && m_nCount > INT_MAX - n) return SEM_MAXIMUM;
    // Several units at once may not carry the count past the maximum either.
    if (m_nMaximum > 0 && n > 0 && m_nCount + n > m_nMaximum) return SEM_MAXIMUM;
    if (pnPrevious != nullptr) *pnPrevious = m_nCount;
    if (n > 0) {
      m_nCount += n;
      // One waiter per unit: waking a single one for several units would
      // leave the others asleep beside available units.
      if (n == 1) {
        pthread_cond_signal(&m_stCondition);
      } else {
        pthread_cond_broadcast(&m_stCondition);
      }
    }
  }
  if (bYield) sched_yield();
  return SEM_OK;
}

}  // namespace vj
