// CThread: the object of a thread that runs language code, as far as the
// value model asks for it: the machine (CVM) the thread runs. A thread makes
// itself current while it runs (s_SetThreadCourant); other threads have
// none.
#pragma once

namespace vj {

class CVM;

class CThread {
 public:
  explicit CThread(CVM* pclVM) : m_pclVM(pclVM) {}

  // The calling thread's object; null for a thread that runs no language
  // code.
  static CThread* s_pclGetThreadCourant() noexcept;
  static void s_SetThreadCourant(CThread* pcl) noexcept;

  CVM* pclGetVM() const noexcept { return m_pclVM; }

 private:
  CVM* m_pclVM;
};

}  // namespace vj
