// CFaceTableauVariant: the object interface by which a dynamic value refers
// (type 142) to an array made for a variant (a one-dimension dynamic array
// of dynamic values, array kind 3). The face is counted on its own (1 at
// creation, changed atomically) and holds one reference on the array,
// given back when the face ends. Family 10, like every array.
#pragma once

#include <atomic>

#include "include/IObjetBase.h"

namespace vj {

class CObjetTableau;

class CFaceTableauVariant final : public IObjetBase {
 public:
  static constexpr int kFAMILLE = 10;

  // Takes over one reference on the array (REQUIRES: not null).
  explicit CFaceTableauVariant(CObjetTableau* pclTableau) noexcept : m_pclTableau(pclTableau) {}
  CFaceTableauVariant(const CFaceTableauVariant&) = delete;
  CFaceTableauVariant& operator=(const CFaceTableauVariant&) = delete;

  int vAddRef() override { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }
  int vRelease() override;
  int veGetFamille() override { return kFAMILLE; }
  // The array, no reference added (the face keeps it).
  CObjetTableau* vpclGetCObjetTableau() override { return m_pclTableau; }

 private:
  ~CFaceTableauVariant();

  std::atomic<int> m_nRef{1};
  CObjetTableau* m_pclTableau;
};

}  // namespace vj
