// CObjetAvecProprieteStandard: a value object that can select one standard
// property of its value (a date's year, a font's boldness) and then stand
// for that property: the selected number is -1 while none is selected.
// The property objects and their reading and writing come with the
// standard properties of values.
#pragma once

#include "vm/objects/CObjetBase.h"

namespace vj {

class CObjetAvecProprieteStandard : public CObjetBase {
 public:
  static constexpr int kAUCUNE_PROPRIETE = -1;

  // Selects a property; user error 1096 when one is selected already.
  bool vbSetProperty(int nPropriete, CXError* pclErreur) override;
  void vAnnulePropriete() override { m_nPropriete = kAUCUNE_PROPRIETE; }
  bool vbPropriete() override { return m_nPropriete != kAUCUNE_PROPRIETE; }
  int nGetPropriete() const noexcept { return m_nPropriete; }

 protected:
  CObjetAvecProprieteStandard() = default;
  explicit CObjetAvecProprieteStandard(int nPropriete) noexcept : m_nPropriete(nPropriete) {}

  i32 m_nPropriete = kAUCUNE_PROPRIETE;
};

}  // namespace vj
