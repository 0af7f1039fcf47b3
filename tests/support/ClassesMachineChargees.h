// The machine's own component (number 0) loaded for a scope: its values
// (task values, signals, API objects, variants...) answer their class's
// type, so that the machine's wrapper of component objects (CObjetDINO)
// can stand for them in the language. The types the registry gave are
// forgotten with it.
#pragma once

#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/components/StubsClassesVM.h"
#include "vm/components/TablesComposanteVM.h"

namespace vj::test {

class CClassesMachineChargees {
 public:
  CClassesMachineChargees() { m_bCharge = m_clRegistre.bChargeComposante(0, &InfoComposanteVM, false); }
  ~CClassesMachineChargees() {
    for (int c = 0; c < CTablesComposanteVM::kNB_CLASSES; ++c) {
      if (ITypeDescription** ppi = CStubsClassesVM::s_stStubs(c).ppiType; ppi != nullptr) *ppi = nullptr;
    }
  }
  CClassesMachineChargees(const CClassesMachineChargees&) = delete;
  CClassesMachineChargees& operator=(const CClassesMachineChargees&) = delete;
  bool bCharge() const { return m_bCharge; }

 private:
  CGestComposanteExecution m_clRegistre;
  bool m_bCharge = false;
};

}  // namespace vj::test
