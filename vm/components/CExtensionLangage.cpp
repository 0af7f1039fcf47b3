/*
 * Keeps language extensions in a linked chain of falling position and hands each operation to the
 * next link. piAjouteExtensionLangage places a new link and returns the head to use from then on.
 * The forwarding methods all go through __eTransmet, which can time the call and leaves the
 * duration in the call's own parameters.
 */
#include "vm/components/CExtensionLangage.h"

#include <sys/time.h>

#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/objects/CProprieteChamp.h"

namespace vj {

IExtensionLangage* CExtensionLangage::piAjouteExtensionLangage(IExtensionLangage* piTete) {
  if (piTete == nullptr || m_ePosition >= piTete->veGetPosition()) {
    m_piSuivant = piTete;
    m_nOptions = piTete != nullptr ? piTete->vnAdapteOption(m_nOptions) : m_nOptions;
    return this;
  }
  for (CExtensionLangage* pcl = piTete->vpclGetCExtensionLangage(); pcl != nullptr;) {
    IExtensionLangage* piSuivant = pcl->m_piSuivant;
    if (piSuivant == nullptr) break;
    // A link of equal position ends up behind the new one: adding 3 to 5, 3, 1 gives 5, new 3, old
    // 3, 1.
    if (piSuivant->veGetPosition() <= m_ePosition) {
      pcl->m_piSuivant = this;
      m_piSuivant = piSuivant;
      piTete->vnAdapteOption(0);
      return piTete;
    }
    pcl = piSuivant->vpclGetCExtensionLangage();
  }
  // No successor of equal or lower position was found, so the object ends here. It must have been
  // made with new, and the caller may only go on with the returned head.
  delete this;
  return piTete;
}

u32 CExtensionLangage::vnAdapteOption(u32 nOptions) {
  const u32 nSuivant = m_piSuivant != nullptr ? m_piSuivant->vnAdapteOption(nOptions & kOPTION_CHRONO) : 0;
  m_nOptions = nSuivant | m_nOptions;
  return nOptions & ~kOPTION_CHRONO;
}

void CExtensionLangage::vLibere() {
  // The successor must go first, as m_piSuivant cannot be read after the delete.
  if (m_piSuivant != nullptr) m_piSuivant->vLibere();
  delete this;
}

template <typename TAppel, typename TOperation>
IExtensionLangage::eRES CExtensionLangage::__eTransmet(TAppel& cl, TOperation op) {
  CParametreExtensionLangage& st = cl;
  const bool bChrono = (m_nOptions & kOPTION_CHRONO) != 0;
  if (bChrono) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    st.m_nDebutSecondes = tv.tv_sec;
    st.m_nDebutMicrosecondes = tv.tv_usec;
  }
  // The successor is called without a test, so m_piSuivant must be set before an operation is
  // passed on.
  const eRES e = op(m_piSuivant);
  // A non-zero duration already written by an inner link is kept. From 10 s 900000 us to 12 s
  // 100000 us the result is 2000 - 800 = 1200 ms.
  if (bChrono && st.m_qwDuree == 0) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // Truncated towards zero, as the two differences are combined.
    st.m_qwDuree = static_cast<u64>((tv.tv_sec - st.m_nDebutSecondes) * 1000 +
                                    (tv.tv_usec - st.m_nDebutMicrosecondes) / 1000);
  }
  return e;
}

#define VJ_TRANSMET(OPERATION, TYPE)                                                      \
  IExtensionLangage::eRES CExtensionLangage::OPERATION(CVM* pclVM, TYPE& cl) {            \
    return __eTransmet(cl, [&](IExtensionLangage* pi) { return pi->OPERATION(pclVM, cl); }); \
  }

VJ_TRANSMET(veAppelleFonction, CAppelComposante)
VJ_TRANSMET(veAppelleMethodeDINO, CAppelComposante)
VJ_TRANSMET(veAppelleGetterProprieteDINO, CProprieteComposante)
VJ_TRANSMET(veAppelleSetterProprieteDINO, CProprieteComposante)
VJ_TRANSMET(veAppelleGetterProprieteChamp, CProprieteChamp)
VJ_TRANSMET(veAppelleGetterProprieteChampDirect, CProprieteChampDirect)
VJ_TRANSMET(veAppelleSetterProprieteChamp, CProprieteChamp)
VJ_TRANSMET(veHSauvePosition_POUR_TOUT, CHSauvePosition)
VJ_TRANSMET(veHFiltre_POUR_TOUT, CHFiltre)
VJ_TRANSMET(veHLitPremier_POUR_TOUT, CHLit)
VJ_TRANSMET(veHLitRecherche_POUR_TOUT, CHLitRecherche)
VJ_TRANSMET(veHLitSuivant_POUR_TOUT, CHLit)
VJ_TRANSMET(veHRetourPosition_POUR_TOUT, CInfoAnalyseAppel)

#undef VJ_TRANSMET

}  // namespace vj
