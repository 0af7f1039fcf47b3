// The printing component (component 9) as the machine calls it: a hook put
// in front of a machine's chain of language extensions that answers every
// call of component 9 itself (success) and records it as {function,
// parameter count}; other calls go on down the chain. The chain owns the
// hook (it is deleted with the machine's chain); the record is the test's.
//
//   std::vector<std::pair<int, int>> tabAppels;
//   pclVM->AjouteExtensionLangage(new test::CFakeImpression(&tabAppels));
#pragma once

#include <utility>
#include <vector>

#include "include/ComposanteImpression.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"

namespace vj::test {

class CFakeImpression final : public CExtensionLangage {
 public:
  explicit CFakeImpression(std::vector<std::pair<int, int>>* ptabAppels)
      : CExtensionLangage(static_cast<EType>(9), static_cast<EPosition>(9), 0), m_ptabAppels(ptabAppels) {}

  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override {
    if (cl.m_nComposante != impression::kCOMPOSANTE) return CExtensionLangage::veAppelleFonction(pclVM, cl);
    m_ptabAppels->emplace_back(cl.m_nFonction, cl.m_pnParametre != nullptr ? *cl.m_pnParametre : -1);
    return 0;
  }

 private:
  std::vector<std::pair<int, int>>* m_ptabAppels;
};

}  // namespace vj::test
