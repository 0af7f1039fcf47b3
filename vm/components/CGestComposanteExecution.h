// CGestComposanteExecution: the registry of component declarations of the
// running application (the main machine holds one). After the registry has
// read what a component declares, the component is told by Execution 4963
// (with the error object) that the machine's dynamic types are ready; an
// answer of 2 means it refused them: the load fails with user error 3017
// (the library number). A class record's type-description function, when
// it has one, receives the type of its class once registered; the types
// live in the registry, so when it ends every class static that still
// holds one of them is cleared (a static a later registry filled is left
// alone).
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "vm/components/CGestComposante.h"

namespace vj {

class CGestComposanteExecution final : public CGestComposante {
 public:
  static constexpr int kEXECUTION_TYPES = 4963;
  static constexpr std::intptr_t kREPONSE_REFUS = 2;

  CGestComposanteExecution() : CGestComposante(0, false) {}
  CGestComposanteExecution(const CGestComposanteExecution&) = delete;
  CGestComposanteExecution& operator=(const CGestComposanteExecution&) = delete;
  ~CGestComposanteExecution();

  // The type-description function of a record: (the class's type
  // description) -> the address of the class's static that keeps it.
  using PFN_TypeClasse = ITypeDescription** (*)(ITypeDescription* piType);

  bool vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* pclErreur) override;
  STTypeDescription* vpclAjouteClasseComposante(const STKLOClasse* pst, CInfoComposante& clLecteur,
                                                bool bNomsMaintenant) override;

 private:
  // The class statics given a type of this registry, with that type.
  std::mutex m_mtxTypesDonnes;
  std::vector<std::pair<ITypeDescription**, ITypeDescription*>> m_tabTypesDonnes;
};

}  // namespace vj
