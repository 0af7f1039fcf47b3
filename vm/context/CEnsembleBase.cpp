/*
 * Passes element searches to the set's execution context and writes the set's two names to a debug
 * dump.
 */
#include "vm/context/CEnsembleBase.h"

#include "vm/context/CContexteExecution.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

int CEnsembleBase::eGetExecEnsemble(STRechercheInterne* pst, signed char, signed char, CXError* pclErreur) {
  // Without a context the answer is 1, not found, and pclErreur stays untouched.
  return m_pclContexte != nullptr ? m_pclContexte->__eGetExec(pst, this, pclErreur) : 1;
}

int CEnsembleBase::veSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  const unsigned int nInterne = clDump.nDebutSection();
  clDump << m_sNom;
  clDump << m_sSousRepertoire;
  clDump.FinSection(nInterne);
  clDump.FinSection(nExterne);
  return 0;
}

}  // namespace vj
