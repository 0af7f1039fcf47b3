// CManagerVMServeurQB: the process's pool of machines for the client
// threads of a database server (include/IManagerVMServeurQB.h, version 7
// compatible since 6). A machine is an interpreter made for a server thread
// (its language thread object of kind 5, empty name); it is attached to the
// calling thread once, with a new element context, and recycled into the
// pool when the thread ends, never rebuilt while the pool holds one.
//
// Threads: the pool and the counters are touched only under the manager's
// recursive mutex; a new machine is built outside it. A machine serves one
// thread at a time. One manager per process: made on the first request
// (s_pclGetManager), destroyed by s_FreeManager.
#pragma once

#include <mutex>
#include <vector>

#include "include/IManagerVMServeurQB.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVM;

class CManagerVMServeurQB final : public IManagerVMServeurQB {
 public:
  static constexpr int kVERSION = 7;
  static constexpr int kCOMPATIBLE_DEPUIS = 6;

  static CManagerVMServeurQB* s_pclGetManager();
  static void s_FreeManager();

  CManagerVMServeurQB() = default;
  CManagerVMServeurQB(const CManagerVMServeurQB&) = delete;
  CManagerVMServeurQB& operator=(const CManagerVMServeurQB&) = delete;
  // Frees every pooled machine.
  ~CManagerVMServeurQB();

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }
  // A thread that already has a language thread object gets its machine;
  // otherwise the thread is prepared, a machine taken (pooled or new), given
  // a new element context (a copy of the caller's, or the project's), and
  // made the calling thread's.
  IVM* piInitThreadClient(IVM* piAppelant, int nNumero) override;
  void TermThread(IVM* piVM) override;
  void* piGetDynCompile(CXError* pclErreur) override;
  IVM* piGetThreadCourantClient() override;
  void TermThreadCourantClient() override;

  // Counters (dumps and tests).
  int nGetNbUtilise();
  int nGetPic();
  int nGetNbPool();

 private:
  CVM* pclGetVMThread();
  void RecycleVMThread(CVM* pclVM);
  void __VidePoolVMThread();
  static void __s_LibereVMThread(CVM* pclVM);

  std::recursive_mutex m_clMutex;
  std::vector<CVM*> m_tabPool;  // taken from the end
  i32 m_nUtilise = 0;
  i32 m_nPic = 0;
};

}  // namespace vj
