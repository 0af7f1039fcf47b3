// CDefinitionTypeComplexe: the common base of the reflection definitions of
// the language's classes, of the native classes of components and of
// enumerations and combinations. It fills the four collections of the
// definition on the first request for any of them (the kind's
// _vRemplitCollection, run once for the definition's whole life, also when
// several threads ask at the same moment) and hands each out with one more
// reference. A definition lives as long as the library or component that
// declared it: the reflection's own count does nothing.
#pragma once

#include <atomic>
#include <mutex>

#include "vm/objects/ICDefinitionType.h"

namespace vj {

class CDefinitionTypeComplexe : public ICDefinitionType {
 public:
  void vAddRefType() override {}
  void vReleaseType() override {}
  CObjetCollectionNom* vpiGetCollectionMembre() override;
  CObjetCollectionNom* vpiGetCollectionPropriete() override;
  CObjetCollectionNom* vpiGetCollectionMethode() override;
  CObjetCollectionNom* vpiGetCollectionBase() override;

  // Whether the collections have been filled.
  bool bRempli() const noexcept { return m_bRempli.load(std::memory_order_acquire); }

 private:
  // Fills once, then gives collection i with one more reference.
  CObjetCollectionNom* __pclCollection(int i);

  std::atomic<bool> m_bRempli{false};
  std::mutex m_mutexRemplissage;  // held while the collections are filled
};

}  // namespace vj
