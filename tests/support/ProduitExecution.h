// The product code the run reports (CInformationDLL), set for a scope and
// put back at its end: 30, the multi-user product, whose data files are
// shared by several processes.
#pragma once

#include "util/errors/ModuleInfo.h"

namespace vj::test {

class CProduitExecution {
 public:
  explicit CProduitExecution(int nCode = 30) : m_nAvant(CInformationDLL::ms_nCodeProduitExecution) {
    CInformationDLL::ms_nCodeProduitExecution = nCode;
  }
  ~CProduitExecution() { CInformationDLL::ms_nCodeProduitExecution = m_nAvant; }
  CProduitExecution(const CProduitExecution&) = delete;
  CProduitExecution& operator=(const CProduitExecution&) = delete;

 private:
  int m_nAvant;
};

}  // namespace vj::test
