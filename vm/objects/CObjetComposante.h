// CObjetComposante: the base of the machine's own component objects (the
// variant, the reflection objects): a component object with a reference
// count that starts at 1 (the creator's) and always changes atomically; the
// release that brings it to 0 deletes the object. The language-side wrapper
// is kept and told of the end by CObjetComposanteBase.
#pragma once

#include <atomic>

#include "util/module/CObjetComposanteBase.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CObjetComposante : public CObjetComposanteBase {
 public:
  int vAddRef() override { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }
  int vRelease() override {
    const int n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete this;
    return n;
  }
  // The component-object face, one reference for the caller.
  IObjetComposante* vpiGetIObjetComposante() override {
    vAddRef();
    return this;
  }
  int nGetCompteur() const noexcept { return m_nRef.load(std::memory_order_relaxed); }

 protected:
  CObjetComposante() = default;
  ~CObjetComposante() override = default;
  // One reference less without destroying the object at 0 (an object that
  // another count keeps alive); the new count.
  int nRetireSansDetruire() { return m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<int> m_nRef{1};
};

}  // namespace vj
