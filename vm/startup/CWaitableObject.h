// The wait interface of every synchronisation object that a language thread
// waits on (CWaitableObject), and the reference-counted wrappers that join
// a counted object (CAddRefRelease) with one primitive of the platform
// layer and that interface.
//
// Wait results: 0 obtained, 1 time-out, 2 failure. A time-out of -1 waits
// without limit; 0 tries once. Threads never wait here directly: they go
// through CThread::vThreadAttend, which polls vWaitTimeout in steps of 0 or
// 1 ms so that a stop request is seen.
//
// Lifetime: a wrapper starts with one reference (its creator's); whoever
// waits on it holds one more for the duration of the wait, so an object
// dropped by its owner while threads wait is destroyed by the last waiter.
// "NoInit" wrappers leave the primitive uninitialised: the owning object
// initialises it in its creation step (bCree).
#pragma once

#include "util/platform/CVJSemNoInit.h"
#include "vm/utilities/CAddRefRelease.h"
#include "vm/utilities/CVJSynchro.h"

namespace vj {

class CWaitableObject {
 public:
  enum eRESULTAT : int { ATTENTE_OBTENU = 0, ATTENTE_TIMEOUT = 1, ATTENTE_ECHEC = 2 };
  virtual int vWait() = 0;
  virtual int vWaitTimeout(int nMs) = 0;

 protected:
  ~CWaitableObject() = default;
};

// The milliseconds of a wait as the primitives take them (-1: no limit).
inline unsigned int nDelaiPrimitive(int nMs) {
  return nMs < 0 ? CVJMutexNoInit::kINFINI : static_cast<unsigned int>(nMs);
}

// A recursive mutex; a wait of 0 tries once.
class CWaitableRefMutexNoInit : public CAddRefRelease, public CVJMutexNoInit, public CWaitableObject {
 public:
  CWaitableRefMutexNoInit() = default;
  int vWait() override { return CVJMutexNoInit::Wait() == 0 ? ATTENTE_OBTENU : ATTENTE_ECHEC; }
  int vWaitTimeout(int nMs) override { return CVJMutexNoInit::WaitTimeout(nDelaiPrimitive(nMs)); }
};

class CWaitableRefMutex : public CWaitableRefMutexNoInit {
 public:
  CWaitableRefMutex() { m_nInit = CVJMutexNoInit::Init(0); }
  int nGetInit() const { return m_nInit; }  // the initialisation's system code (0: done)

 private:
  int m_nInit = 0;
};

// A counting semaphore: a wait takes one place when the count is positive.
class CWaitableRefSemNoInit : public CAddRefRelease, public CVJSemNoInit, public CWaitableObject {
 public:
  int vWait() override { return CVJSemNoInit::Wait() == SEM_OK ? ATTENTE_OBTENU : ATTENTE_ECHEC; }
  int vWaitTimeout(int nMs) override {
    return CVJSemNoInit::WaitTimeout(nDelaiPrimitive(nMs)) == SEM_OK ? ATTENTE_OBTENU : ATTENTE_TIMEOUT;
  }
};

// An event of manual or automatic reset; the thread that passes an
// automatic event resets it.
class CWaitableRefEventNoInit : public CAddRefRelease, public CVJEventNoInit, public CWaitableObject {
 public:
  int vWait() override { return vWaitTimeout(-1); }
  int vWaitTimeout(int nMs) override { return CVJEventNoInit::WaitTimeout(nDelaiPrimitive(nMs)); }
};

// The machine's own signal (a thread's start, hand-off, synchronisation and
// end signals, a task's end signal), built on the heap with its two flags.
class CWaitableRefEvent : public CAddRefRelease, public CVJEvent, public CWaitableObject {
 public:
  explicit CWaitableRefEvent(signed char bManuel = 0, signed char bSignale = 0) : CVJEvent(bManuel, bSignale) {}
  int vWait() override { return vWaitTimeout(-1); }
  int vWaitTimeout(int nMs) override { return CVJEventNoInit::WaitTimeout(nDelaiPrimitive(nMs)); }
};

// Holds one reference on a counted object and gives it back at the end of
// its scope (or when it is given another).
template <class T>
class CXPtr_Release {
 public:
  CXPtr_Release() = default;
  explicit CXPtr_Release(T* p) : m_p(p) {}
  ~CXPtr_Release() { Libere(); }
  CXPtr_Release(const CXPtr_Release&) = delete;
  CXPtr_Release& operator=(const CXPtr_Release&) = delete;
  // Takes over a reference the caller held (the previous one is given back).
  void Prend(T* p) {
    Libere();
    m_p = p;
  }
  void Libere() {
    if (m_p != nullptr) m_p->Release();
    m_p = nullptr;
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

}  // namespace vj
