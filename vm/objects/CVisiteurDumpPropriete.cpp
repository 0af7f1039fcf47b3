#include "vm/objects/CVisiteurDumpPropriete.h"

#include "util/any/CAny.h"
#include "vm/components/CGestComposante.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

int CVisiteurDumpPropriete::eSauveDumpDebogagePropriete() {
  const unsigned int nDebut = m_clBuffer.nDebutSection();
  const unsigned long nOffsetNombre = m_clBuffer.dwReserveNombreElement();
  const unsigned long nOffsetMax = m_clBuffer.dwReserveNombreElement();
  m_nEcrites = 0;
  m_nMax = -1;
  const int e = CGestComposante::s_clGet().veVisiteProprieteFamille(m_eFamille, this);
  m_clBuffer.SetNombreElement(nOffsetNombre, static_cast<unsigned long>(m_nEcrites));
  m_clBuffer.SetNombreElement(nOffsetMax, static_cast<unsigned long>(static_cast<u32>(m_nMax)));
  m_clBuffer.FinSection(nDebut);
  return e != 0 ? 1 : 0;
}

int CVisiteurDumpPropriete::veVisitePropriete(ILangagePropriete* piPropriete) {
  auto* pcl = static_cast<CCommonProperty*>(piPropriete);
  CAny clValeur;
  switch (__veGetPropriete(pcl, clValeur, m_clBuffer.pclGetVM(), m_clBuffer.clGetErreur())) {
    case 0: {
      const unsigned int nDebut = m_clBuffer.nDebutSection();
      m_clBuffer << static_cast<u16>(pcl->nGetPropriete());
      m_clBuffer.SauveCAny(clValeur);
      m_clBuffer.FinSection(nDebut);
      ++m_nEcrites;
      if (pcl->nGetPropriete() > m_nMax) m_nMax = pcl->nGetPropriete();
      return 0;
    }
    case 2:
      return 1;
    default:
      return 0;
  }
}

}  // namespace vj
