// The holder of a method call lent to the run it starts, for the scope of
// the call (the machine's previous one back after it): the run's frame
// borrows the instance from it instead of copying it.
#pragma once

#include "vm/classes/CManipuleInstance.h"

namespace vj {

class CPretInstanceAppel {
 public:
  CPretInstanceAppel(const CManipuleInstance*& pclPretee, bool& bEmpruntee, const CManipuleInstance* pclHolder,
                     bool bHolderEmprunte)
      : m_pclPretee(pclPretee), m_bEmpruntee(bEmpruntee), m_pclAvant(pclPretee), m_bAvant(bEmpruntee) {
    pclPretee = pclHolder;
    bEmpruntee = bHolderEmprunte;
  }
  ~CPretInstanceAppel() {
    m_pclPretee = m_pclAvant;
    m_bEmpruntee = m_bAvant;
  }
  CPretInstanceAppel(const CPretInstanceAppel&) = delete;
  CPretInstanceAppel& operator=(const CPretInstanceAppel&) = delete;

 private:
  const CManipuleInstance*& m_pclPretee;
  bool& m_bEmpruntee;
  const CManipuleInstance* m_pclAvant;
  bool m_bAvant;
};

}  // namespace vj
