// CDebogageErreur: the debug record of an exception that a handler asked
// to be dumped: a copy of the error as it was when the exception was
// taken. The machine keeps the last one prepared (CVM::SetDumpException)
// until the handling code leaves; what a dump writes of it belongs to the
// main machine.
//
// Reference counted (atomic), made with one reference.
#pragma once

#include <atomic>

#include "vm/module/CXErrorModule0.h"

namespace vj {

class CDebogageErreur {
 public:
  CDebogageErreur() = default;
  CDebogageErreur(const CDebogageErreur&) = delete;
  CDebogageErreur& operator=(const CDebogageErreur&) = delete;

  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  CXError& clGetErreur() { return m_clErreur; }

 private:
  ~CDebogageErreur() = default;
  std::atomic<int> m_nRef{1};
  _CXErrorModule0 m_clErreur;
};

}  // namespace vj
