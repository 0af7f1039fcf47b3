// CObjetAvecProprieteStandard: a counted value object that may stand for
// one standard property of what it reaches (a property number, -1 when it
// stands for the value itself).
#pragma once

#include "vm/objects/CObjetBase.h"

namespace vj {

class CObjetAvecProprieteStandard : public CObjetBase {
 public:
  static constexpr int kPROPRIETE_AUCUNE = -1;

  // True when a standard property is set.
  bool vbPropriete() override { return m_nPropriete != kPROPRIETE_AUCUNE; }
  int nGetPropriete() const { return m_nPropriete; }
  void SetPropriete(int n) { m_nPropriete = n; }

 protected:
  CObjetAvecProprieteStandard() = default;
  CObjetAvecProprieteStandard(const CObjetAvecProprieteStandard& cl) : CObjetBase(), m_nPropriete(cl.m_nPropriete) {}

 private:
  int m_nPropriete = kPROPRIETE_AUCUNE;
};

}  // namespace vj
