#include "vm/context/CEnsembleBase.h"

#include "vm/startup/CDumpBuffer.h"

namespace vj {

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
