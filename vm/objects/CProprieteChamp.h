// CProprieteChamp: one property call of the machine to an interface object
// of the user-interface component: the object, its family, the property
// number, the registry's description of the property (null when unknown),
// the dynamic value that carries the value in (write) or out (read), and
// the error object. CProprieteChampDirect carries, instead of the value,
// the accessor through which a control writes the property straight into a
// stack slot.
//
// A call's status: 0 done, kSTATUT_REFUS when the component refused, and
// kSTATUT_FAMILLE for a family without property access; below
// kSTATUT_REFUS counts as success. The record lives on the caller's stack
// for one call.
#pragma once

#include "include/IObjetAPCode.h"
#include "vm/components/CInfoAnalyseAppel.h"

namespace vj {

class CAny;
class CCommonProperty;
class CINiveauPileBase;
class CXError;

class CProprieteChampCommun : public CInfoAnalyseAppel {
 public:
  static constexpr int kSTATUT_OK = 0;
  static constexpr int kSTATUT_REFUS = 0x10000;
  static constexpr int kSTATUT_FAMILLE = 0x10001;
  static bool s_bSucces(int nStatut) noexcept { return nStatut >= 0 && nStatut < kSTATUT_REFUS; }

  CProprieteChampCommun(IObjetAPCode* piObjet, int nPropriete, CCommonProperty* pclDescription, CXError* pclErreur)
      : CInfoAnalyseAppel(nullptr, 0),
        m_piObjet(piObjet),
        m_eFamille(piObjet != nullptr ? piObjet->veGetFamille() : IObjetAPCode::FAMILLE_FENETRE),
        m_nPropriete(nPropriete),
        m_pclDescription(pclDescription),
        m_pclErreur(pclErreur) {}

  IObjetAPCode* m_piObjet;
  IObjetAPCode::EFamilleObjAPCode m_eFamille;
  int m_nPropriete;
  CCommonProperty* m_pclDescription;
  CXError* m_pclErreur;
};

class CProprieteChamp : public CProprieteChampCommun {
 public:
  CProprieteChamp(IObjetAPCode* piObjet, int nPropriete, CCommonProperty* pclDescription, CAny* pclValeur,
                  CXError* pclErreur)
      : CProprieteChampCommun(piObjet, nPropriete, pclDescription, pclErreur), m_pclValeur(pclValeur) {}

  CAny* m_pclValeur;
};

class CProprieteChampDirect : public CProprieteChampCommun {
 public:
  CProprieteChampDirect(IObjetAPCode* piObjet, int nPropriete, CCommonProperty* pclDescription,
                        CINiveauPileBase* pclAcces, CXError* pclErreur)
      : CProprieteChampCommun(piObjet, nPropriete, pclDescription, pclErreur), m_pclAcces(pclAcces) {}

  CINiveauPileBase* m_pclAcces;
};

}  // namespace vj
