// The collection of a multiple search for the tests: it records each
// element added, with its context and library reader, in order.
#pragma once

#include <vector>

#include "vm/context/CTabElementMultiple.h"

namespace vj::test {

class CFakeTabElementMultiple final : public CTabElementMultiple {
 public:
  struct STAjout {
    CContexteExecution* pclContexte;
    CVJLFile* pclVJL;
    CVJLIndex* pclIndex;
  };
  void AjouteElement(CContexteExecution* pclContexte, CVJLFile* pclVJL, CVJLIndex* pclIndex) override {
    m_tabAjouts.push_back({pclContexte, pclVJL, pclIndex});
  }
  std::vector<STAjout> m_tabAjouts;
};

}  // namespace vj::test
