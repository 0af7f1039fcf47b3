// CLiaisonCommun: a bound element of a data binding (counted, atomically):
// the value object it designates, held with one reference. The property
// bindings of the element (CProprieteLiaison) reach their value through it
// when they are used without an object. What a binding adds (its property
// links, its direction and transfers) comes with the bindings.
#pragma once

#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CLiaisonCommun : public CAddRefRelease {
 public:
  CLiaisonCommun() = default;
  ~CLiaisonCommun() override {
    if (m_pclObjet != nullptr) m_pclObjet->vRelease();
  }

  // Takes one reference on the new object (null allowed) and releases the
  // previous one.
  void SetObjetLiaison(CGeneriqueObjet* pcl) {
    if (pcl != nullptr) pcl->vAddRef();
    CGeneriqueObjet* pclAncien = m_pclObjet;
    m_pclObjet = pcl;
    if (pclAncien != nullptr) pclAncien->vRelease();
  }
  // Without a reference.
  CGeneriqueObjet* pclGetObjetLiaison() const noexcept { return m_pclObjet; }

 private:
  CGeneriqueObjet* m_pclObjet = nullptr;
};

}  // namespace vj
