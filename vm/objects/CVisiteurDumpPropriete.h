// CVisiteurDumpPropriete: writes the values of the properties of one family
// into a debugger dump, each read by the derived class
// (__veGetPropriete: 0 written, 2 the walk stops, anything else skipped).
//
// Layout written at the cursor (all integers little-endian):
//   section
//     u32   the number of properties written
//     u32   the highest property number written (-1: none)
//     for each property written, a section
//       u16       the property number
//       value     the dynamic value in its serialised form
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/components/ILangagePropriete.h"

namespace vj {

class CAny;
class CCommonProperty;
class CDumpBuffer;
class CVM;
class CXError;

class CVisiteurDumpPropriete : public CVisiteurProprieteKL {
 public:
  CVisiteurDumpPropriete(eFAMILLEPROP eFamille, CDumpBuffer& clBuffer) : m_eFamille(eFamille), m_clBuffer(clBuffer) {}
  CVisiteurDumpPropriete(const CVisiteurDumpPropriete&) = delete;
  CVisiteurDumpPropriete& operator=(const CVisiteurDumpPropriete&) = delete;

  // Writes the section; 1 when the walk was stopped, else 0.
  int eSauveDumpDebogagePropriete();
  int veVisitePropriete(ILangagePropriete* piPropriete) override;

  int nGetNbEcrites() const noexcept { return m_nEcrites; }
  int nGetMax() const noexcept { return m_nMax; }

 protected:
  ~CVisiteurDumpPropriete() = default;
  // One property's value: 0 read, 2 stop the walk, anything else skip it.
  virtual int __veGetPropriete(CCommonProperty* pclPropriete, CAny& clValeur, CVM* pclVM, CXError& clErreur) = 0;

 private:
  eFAMILLEPROP m_eFamille;
  CDumpBuffer& m_clBuffer;
  int m_nEcrites = 0;
  int m_nMax = -1;
};

}  // namespace vj
