// CObjetInstanceBase: a class instance (or structure) seen as a counted
// value object: the object is also the holder of what it designates.
// Destroying it first gives back the holder's reference on the instance,
// then ends the holder. Classes built on it say their kind and type.
//
// What every such object answers: a copy, the generic object and the
// object-base face are the object itself with one reference more; its
// class name is the held class's ("" without one); it equals another
// object whose class object holds the same instance; it pushes as a user
// object of the slot (the holder stored, with a reference of the slot's
// own); an instance made from it is a copy of the holder (an owning
// reference); a property path starts from the held class once the held
// instance is found usable.
//
// Components reach it through IObjetBase, a direct base. Both roots name
// their counting vAddRef / vRelease (returning the count there, nothing on
// the value object), so the object-base side goes through
// CBaseObjetBaseValeur, which forwards to the value object's one count;
// calls on the object itself take the value object's.
#pragma once

#include "include/IObjetBase.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

// IObjetBase as a base of a value object: its counting is the owner's.
class CBaseObjetBaseValeur : public IObjetBase {
 public:
  int vAddRef() final { return _nAjouteReferenceObjet(); }
  // The count after the release is not read: the release may end the owner.
  int vRelease() final {
    _RetireReferenceObjet();
    return 0;
  }

 protected:
  CBaseObjetBaseValeur() = default;
  ~CBaseObjetBaseValeur() = default;
  // One reference more on the owner: the new count.
  virtual int _nAjouteReferenceObjet() = 0;
  virtual void _RetireReferenceObjet() = 0;
};

class CObjetInstanceBase : public CObjetAddRefRelease, public CManipuleInstance, public CBaseObjetBaseValeur {
 public:
  using CObjetAddRefRelease::vAddRef;
  using CObjetAddRefRelease::vRelease;
  // The value object itself, one reference more.
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
    CObjetAddRefRelease::vAddRef();
    return this;
  }
  // The object-base face is the object itself (one reference more).
  IObjetBase* vpiGetIObjetBase(CVM*, CXError*) override {
    CObjetAddRefRelease::vAddRef();
    return this;
  }
  CGeneriqueObjet* vpiCopie() override {
    CObjetAddRefRelease::vAddRef();
    return this;
  }
  const wchar_t* vpszGetNomClasse() override;
  bool vbEgaliteObjet(IObjetBase* piAutre) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpileDirect(CSLevel* pclNiveau) override;
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;

 protected:
  CObjetInstanceBase() = default;
  ~CObjetInstanceBase() override;

 private:
  int _nAjouteReferenceObjet() override {
    CObjetAddRefRelease::vAddRef();
    return nGetCompteur();
  }
  void _RetireReferenceObjet() override { CObjetAddRefRelease::vRelease(); }
};

}  // namespace vj
