// CObjetSurchargeTraitementChamp: the value that a control's event
// treatment property gives (kind 36 of the value objects): the interface
// object whose treatment it designates (one reference held) and the
// treatment property's number. What assigning a procedure to it does (the
// overload of the treatment) comes with the overloads of treatments.
#pragma once

#include "include/IObjetAPCode.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

class CObjetSurchargeTraitementChamp : public CObjetBase {
 public:
  // One reference taken on the interface object.
  CObjetSurchargeTraitementChamp(IObjetAPCode* piObjet, int nPropriete) : m_piObjet(piObjet), m_nPropriete(nPropriete) {
    if (m_piObjet != nullptr) m_piObjet->vAddRef();
  }
  CObjetSurchargeTraitementChamp(const CObjetSurchargeTraitementChamp&) = delete;
  CObjetSurchargeTraitementChamp& operator=(const CObjetSurchargeTraitementChamp&) = delete;

  int eGetType() override { return TYPE_SURCHARGE_CHAMP; }
  unsigned short vwGetFullType(CVM*) override { return 61; }
  IObjetAPCode* piGetObjet() const noexcept { return m_piObjet; }
  int nGetPropriete() const noexcept { return m_nPropriete; }

 protected:
  ~CObjetSurchargeTraitementChamp() override {
    if (m_piObjet != nullptr) m_piObjet->vRelease();
  }

 private:
  IObjetAPCode* m_piObjet;
  int m_nPropriete;
};

}  // namespace vj
