// CObjetAvecProprieteStandard: a counted value object that can select one
// standard property of what it reaches (a date's year, a font's boldness)
// and then stand for that property: the selected number is -1 while it
// stands for the value itself. The property objects and their reading and
// writing come with the standard properties of values.
#pragma once

#include "vm/objects/CObjetBase.h"

namespace vj {

class CObjetAvecProprieteStandard : public CObjetBase {
 public:
  static constexpr int kPROPRIETE_AUCUNE = -1;

  // Selects a property; user error 1096 when one is selected already.
  bool vbSetProperty(int nPropriete, CXError* pclErreur) override;
  void vAnnulePropriete() override { m_nPropriete = kPROPRIETE_AUCUNE; }
  // True when a standard property is selected.
  bool vbPropriete() override { return m_nPropriete != kPROPRIETE_AUCUNE; }
  int nGetPropriete() const noexcept { return m_nPropriete; }
  // Sets the property number as it stands (no check of a previous one).
  void SetPropriete(int n) noexcept { m_nPropriete = n; }

 protected:
  CObjetAvecProprieteStandard() = default;
  explicit CObjetAvecProprieteStandard(int nPropriete) noexcept : m_nPropriete(nPropriete) {}
  CObjetAvecProprieteStandard(const CObjetAvecProprieteStandard& cl) : CObjetBase(), m_nPropriete(cl.m_nPropriete) {}

  i32 m_nPropriete = kPROPRIETE_AUCUNE;
};

}  // namespace vj
