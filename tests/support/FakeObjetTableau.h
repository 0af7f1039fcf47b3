// An array object for the tests of what uses arrays through CObjetTableau:
// dimensions and element type given by the test, an access check that can
// be made to fail, and a record of the modifications asked and of the
// sections left.
#pragma once

#include <vector>

#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"

namespace vj::test {

class CFakeObjetTableau : public CObjetTableau {
 public:
  CFakeObjetTableau(std::vector<int> tabDim, u16 wTypeElement) : m_tabDim(std::move(tabDim)), m_clType(wTypeElement) {}
  ~CFakeObjetTableau() override = default;

  int nGetNbDim() const override { return static_cast<int>(m_tabDim.size()); }
  const int* pnGetTabDim() const override { return m_tabDim.data(); }
  const CTypeCommun& clGetTypeElement() const override { return m_clType; }
  bool bVerifieAcces(int nMode, CVM*, CXError* pclErreur) override {
    m_nModeAcces = nMode;
    ++m_nAcces;
    if (m_bRefuseAcces && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_PAS_TABLEAU);
    return !m_bRefuseAcces;
  }
  void FinAcces() override { ++m_nFinAcces; }
  bool bSupprimeTout(bool bLignes, CVM*, CXError*) override {
    m_nSupprime = bLignes ? 2 : 1;
    if (bLignes && m_tabDim.size() >= 1) m_tabDim[0] = 0;
    if (!bLignes) m_tabDim.assign(m_tabDim.size(), 0);
    return true;
  }
  bool bRedimensionne(int nNbDim, const int* pnDim, CVM*, CXError*) override {
    m_tabDim.assign(pnDim, pnDim + nNbDim);
    return true;
  }

  std::vector<int> m_tabDim;
  CTypeCommun m_clType;
  bool m_bRefuseAcces = false;
  int m_nModeAcces = -1;
  int m_nAcces = 0;
  int m_nFinAcces = 0;
  int m_nSupprime = 0;
};

}  // namespace vj::test
