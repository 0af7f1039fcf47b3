/*
 * Builds the access objects of reports and their controls, choosing the control class from the
 * kind. The two control creators use up the caller's reference, while the one for a report adds
 * its own. For the family's default property the DINO class answers assignment type 73 and leaves
 * other properties to its base.
 */
#include "vm/objects/CAccesEtat.h"

#include "include/IObjetAPCodeETA.h"
#include "vm/components/CCommonProperty.h"

namespace vj {

CAccesCommunEtat* CAccesCommunEtat::s_pclCreeObjetEtatSansAddRef(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  switch (piObjet->vnGetTypeChamp()) {
    case 5: case 24:
      return new CAccesChampEtatValeurDINO(piObjet);
    default:
      return new CAccesChampEtat(piObjet);
  }
}

CAccesCommunEtat* CAccesCommunEtat::s_pclCreeObjetEtatFromIObjetAPCode(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  IObjetAPCodeETA* piEtat = piObjet->vpiGetObjetETA();
  // Given up before piEtat is used, so piEtat must carry a reference of its own.
  piObjet->vRelease();
  return s_pclCreeObjetEtatSansAddRef(piEtat);
}

CAccesEtat* CAccesEtat::s_pclCreeObjet(IObjetAPCodeETA* piEtat) {
  if (piEtat == nullptr) return nullptr;
  piEtat->vAddRef();
  return new CAccesEtat(piEtat);
}

u16 CAccesChampEtatValeurDINO::_vnGetTypeProprieteAffectation(const CCommonProperty* pclDescription,
                                                               u16 wTypeValeur) {
  if (pclDescription->nGetPropriete() == s_nGetProprieteDefaut(FAMILLEPROP_ETAT)) return 73;
  return CAccesChampEtat::_vnGetTypeProprieteAffectation(pclDescription, wTypeValeur);
}

}  // namespace vj
