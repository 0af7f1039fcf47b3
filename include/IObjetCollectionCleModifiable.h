// IObjetCollectionCleModifiable: the changes of a keyed collection, the
// ten operations of IObjetCollectionModifiable with keys (dynamic values)
// in place of positions; its add operations take the key after the out
// position. Answers and defaults as the plain collection's: the empty
// forms, exchange and move 0x80000002, the others 0x80000003. Every call
// takes the machine's call context and an error.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;

class IObjetCollectionCleModifiable : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kVE_NON_IMPLEMENTE = 0x80000002u;
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;

  virtual int vnGetVersionIObjetCollectionCleModifiable() { return 1; }
  virtual unsigned int veAjouteElementCollectionCle(IObjetBase*, int*, const CAny&, CCtxInfo*, CXError*) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veAjouteElementCollectionCleVide(int*, const CAny&, CCtxInfo*, CXError*) {
    return kVE_NON_IMPLEMENTE;
  }
  virtual unsigned int veAjouteElementCollectionCleParametre(int*, const CAny&, CCtxInfo*, CXError*) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veInsereElementCollectionCle(const CAny&, IObjetBase*, CCtxInfo*, CXError*) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veInsereElementCollectionCleVide(const CAny&, CCtxInfo*, CXError*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veInsereElementCollectionCleParametre(const CAny&, CCtxInfo*, CXError*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeElementCollectionCle(const CAny&, CCtxInfo*, CXError*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeToutElementCollectionCle(CCtxInfo*, CXError*) { return kVE_NON_OFFERT; }
  virtual unsigned int veEchangeElementCollectionCle(const CAny&, const CAny&, CCtxInfo*, CXError*) {
    return kVE_NON_IMPLEMENTE;
  }
  virtual unsigned int veDeplaceElementCollectionCle(const CAny&, const CAny&, CCtxInfo*, CXError*) {
    return kVE_NON_IMPLEMENTE;
  }

 protected:
  ~IObjetCollectionCleModifiable() = default;
};

}  // namespace vj
