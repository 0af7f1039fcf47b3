// CObjetClasse: a class instance as a value of the language (the object of
// a dynamic value of type 108): value object type 23, family 7, full type
// 37. It is its own instance holder (CObjetInstanceBase), which gives the
// instance's reference back when the object goes. Count 1 at creation;
// the last release deletes it.
//
// Beyond its base: asked for its class object it answers itself with one
// reference more; an instance made from it is checked (false with the
// check's error when the held instance is not usable); it is assigned
// only by mapping (option bit 0: the source's members copied into the
// instance's members through the machine's mapping manager), any other
// assignment fails with 1149.
#pragma once

#include "vm/objects/CObjetInstanceBase.h"

namespace vj {

class CObjetClasse final : public CObjetInstanceBase {
 public:
  static constexpr int kFAMILLE = 7;
  static constexpr u16 kTYPE_COMPLET = 37;

  CObjetClasse() = default;
  CObjetClasse(const CObjetClasse&) = delete;
  CObjetClasse& operator=(const CObjetClasse&) = delete;

  int eGetType() override { return TYPE_CLASSE; }
  unsigned short vwGetFullType(CVM*) override { return kTYPE_COMPLET; }
  int veGetFamille() override { return kFAMILLE; }
  CObjetClasse* vpclGetCObjetClasse() override {
    CObjetAddRefRelease::vAddRef();
    return this;
  }
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

  // The holder of the instance (the object itself).
  CManipuleInstance& clGetInstance() noexcept { return *this; }

 private:
  ~CObjetClasse() override = default;
};

}  // namespace vj
