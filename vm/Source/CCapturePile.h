// CCapturePile: a capture of stack values for a component: its saved slots
// (each holding its own references) and their number. Made with one
// reference; the last release frees the slots and the object.
#pragma once

#include <atomic>

#include "include/ICapturePile.h"
#include "vm/code/CMultiNiveauPile.h"

namespace vj {

class CCapturePile final : public ICapturePile {
 public:
  CCapturePile() = default;
  CCapturePile(const CCapturePile&) = delete;
  CCapturePile& operator=(const CCapturePile&) = delete;

  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int vnGetNbValeur() override { return m_clPile.nGetNb(); }

  CMultiNiveauPile& clGetPile() noexcept { return m_clPile; }

 private:
  virtual ~CCapturePile() = default;

  std::atomic<int> m_nRef{1};
  CMultiNiveauPile m_clPile;
};

}  // namespace vj
