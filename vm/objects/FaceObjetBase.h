// TFaceObjetBase: the IObjetBase face of a value object of the machine. A
// value object counts its references through the root interface, whose
// vAddRef / vRelease give no count back; the face that components receive
// is therefore a member object that forwards its count to its owner and
// answers the owner's family, value object and class views.
//
// Owner provides: vAddRef(), vRelease(), i32 nGetCompteur() const, and
// static constexpr int kFAMILLE; a dynamic structure also its own
// vpclGetCObjetStructureDynamique().
#pragma once

#include "include/IObjetBase.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CGeneriqueObjet;

template <class Owner>
class TFaceObjetBase final : public IObjetBase {
 public:
  explicit TFaceObjetBase(Owner* pclOwner) noexcept : m_pclOwner(pclOwner) {}
  TFaceObjetBase(const TFaceObjetBase&) = delete;
  TFaceObjetBase& operator=(const TFaceObjetBase&) = delete;
  ~TFaceObjetBase() = default;

  Owner* pclGetOwner() const noexcept { return m_pclOwner; }

  int vAddRef() override {
    m_pclOwner->vAddRef();
    return m_pclOwner->nGetCompteur();
  }
  // The count after the release is not read: the release may end the owner.
  int vRelease() override {
    m_pclOwner->vRelease();
    return 0;
  }
  int veGetFamille() override { return Owner::kFAMILLE; }
  // The owner itself, one reference more.
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
    m_pclOwner->vAddRef();
    return m_pclOwner;
  }
  // A dynamic structure gives itself with one reference more.
  CObjetStructureDynamique* vpclGetCObjetStructureDynamique() override {
    if constexpr (requires(Owner* p) { p->vpclGetCObjetStructureDynamique(); }) {
      return m_pclOwner->vpclGetCObjetStructureDynamique();
    } else {
      return nullptr;
    }
  }

 private:
  Owner* m_pclOwner;
};

}  // namespace vj
