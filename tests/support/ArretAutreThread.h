// Stops a language thread from another thread as a machine stopping it
// does (CThread::vbArreteExecutionInterne), once a signal reads true: for
// as long as the object lives the thread's own machine is the one given and
// the machine counts several threads. Join waits for the stop; the end puts
// the thread back as it was (no machine of its own, no stop requested).
// REQUIRES: the signal is set (the stop waits for it).
#pragma once

#include <atomic>
#include <thread>

#include "tests/support/PlusieursThreads.h"
#include "vm/startup/CThread.h"

namespace vj::test {

class CArretAutreThread {
 public:
  CArretAutreThread(CThread& clThread, CVM* pclVM, const std::atomic<bool>& bSignal) : m_clThread(clThread) {
    m_clThread.m_pclVMPropre = pclVM;
    m_clArret = std::thread([this, &bSignal] {
      while (!bSignal.load()) std::this_thread::yield();
      m_clThread.vbArreteExecutionInterne(nullptr);
    });
  }
  ~CArretAutreThread() {
    Join();
    m_clThread.m_pclVMPropre = nullptr;
    m_clThread.m_bArretEnCours.store(false);
    m_clThread.m_bArret.store(false);
  }
  CArretAutreThread(const CArretAutreThread&) = delete;
  CArretAutreThread& operator=(const CArretAutreThread&) = delete;

  void Join() {
    if (m_clArret.joinable()) m_clArret.join();
  }

 private:
  CPlusieursThreads m_clPlusieurs;
  CThread& m_clThread;
  std::thread m_clArret;
};

}  // namespace vj::test
