// The value record of an associative array in a debugger dump (the layout
// of every value record is in vm/types/DumpDebogage.h):
//
//   section {
//     section { u32 options & 0xFFFF, u32 key type word, element type element }
//     u32 entry count
//     per entry, in the walk order: section { key as given (CDumpBuffer::
//       SauveCAny), value record of the value }
//   }
//
// An array that cannot be taken for reading, or that the dump met already
// (a cycle, a second reference), is an empty section.
#include "util/errors/CXError.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/CSerialiseConteneurDumpDebogage.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/DumpDebogage.h"

namespace vj {

int CObjetAssociatif::s_eSauveDumpDebogage(CDumpBuffer& cl, CObjetAssociatif* pcl, IGestType* piGestType) {
  const unsigned int nDebut = cl.nDebutSection();
  int nResultat = 0;
  XISectionCritiqueRelease clSection;
  // Read under its own section, no error reported.
  if (pcl != nullptr && cl.bMarque(pcl) && s_eValideAcces(pcl, 0, clSection, cl.pclGetVM(), nullptr) == 0) {
    const unsigned int nDescription = cl.nDebutSection();
    cl << static_cast<u32>(pcl->nGetOptions() & 0xFFFF) << static_cast<u32>(pcl->nGetTypeCle());
    pcl->clGetTypeElement().SerialiseTypeElement(cl, dumpdebogage::kOPTIONS_TYPE_ELEMENT, piGestType, nullptr);
    cl.FinSectionValeur(nDescription);
    cl << static_cast<u32>(pcl->nGetNbElement());
    int nCurseur = 0;
    int nCourant = -1;
    unsigned char* pbyValeur = nullptr;
    int nMode = kPARCOURS_CROISSANT | kPARCOURS_DEBUT;
    // A failed step ends the walk (result 0); a failed record stops it.
    while (nResultat == 0 &&
           pcl->bParcoursElement(nMode, nCurseur, nullptr, nCourant, pbyValeur, nullptr, cl.pclGetVM(), nullptr) &&
           pbyValeur != nullptr) {
      nMode = kPARCOURS_CROISSANT;
      const unsigned int nEntree = cl.nDebutSection();
      cl.SauveCAny(*pcl->pclGetCleOrigine(nCourant));
      nResultat = CMemoireKL::eSauveDumpDebogageValeur(cl, pbyValeur, pcl->clGetTypeElement(), piGestType);
      cl.FinSectionValeur(nEntree);
      if (nCurseur < 0) break;
    }
  }
  cl.FinSectionValeur(nDebut);
  return nResultat;
}

bool CSerialiseConteneurDumpDebogage::vbSerialiseElementConteneur(const unsigned char* pbyValeur,
                                                                   const CTypeCommun& clType) {
  const unsigned int nDebut = m_clBuffer.nDebutSection();
  const int n = CMemoireKL::eSauveDumpDebogageValeur(m_clBuffer, pbyValeur, clType, m_piGestType);
  m_clBuffer.FinSectionValeur(nDebut);
  if (n != 0 && m_nResultat == 0) m_nResultat = n;
  return n == 0;
}

}  // namespace vj
