// The machine's data interface for tests.
//
// CFakeVMData records every nOperationThread call (code and calling thread)
// under a mutex, so that threads may call it while a test reads it.
// CVMDataScope installs a supplier of "the machine's data interface now"
// for the thread objects (CVJThread::SetGetVMData) for the life of a test:
// it answers the given fake, or null; the previous supplier comes back after.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "include/IVMData.h"
#include "util/platform/CVJThread.h"

namespace vj::test {

class CFakeVMData final : public IVMData {
 public:
  struct STAppel {
    unsigned int nCode;
    std::thread::id idThread;
  };

  int nOperationThread(unsigned int nCode) override;

  std::vector<STAppel> tabAppels() const;
  // The codes received, in order.
  std::vector<unsigned int> tabCodes() const;

 private:
  mutable std::mutex m_clMutex;
  std::vector<STAppel> m_tabAppels;
};

class CVMDataScope {
 public:
  // piVMData may be null: the supplier is installed and answers null.
  explicit CVMDataScope(IVMData* piVMData);
  ~CVMDataScope();
  CVMDataScope(const CVMDataScope&) = delete;
  CVMDataScope& operator=(const CVMDataScope&) = delete;

 private:
  PFN_piGetVMData m_pfnAvant;
};

}  // namespace vj::test
