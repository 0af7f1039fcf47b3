// A parallel task handed to the main thread that records on which thread
// object it ran and in which order (its number appended to a shared
// journal), in place of running a procedure.
#pragma once

#include <vector>

#include "vm/startup/CParallelTask.h"

namespace vj::test {

class CFakeParallelTask final : public CParallelTask {
 public:
  CFakeParallelTask(int nNumero, std::vector<int>* pJournal)
      : CParallelTask(nullptr, kOPTION_THREAD_PRINCIPAL), m_nNumero(nNumero), m_pJournal(pJournal) {}
  ~CFakeParallelTask() override = default;
  CThread* m_pclThreadVu = nullptr;
  int m_nExecutions = 0;

  void ExecuteProcedureThreadPrincipal(CThread* pclThread) override {
    m_pclThreadVu = pclThread;
    ++m_nExecutions;
    if (m_pJournal != nullptr) m_pJournal->push_back(m_nNumero);
  }

 private:
  int m_nNumero;
  std::vector<int>* m_pJournal;
};

}  // namespace vj::test
