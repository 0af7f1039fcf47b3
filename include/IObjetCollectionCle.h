// IObjetCollectionCle: a collection that the language indexes by position
// or by key. Slots after the six common ones, in order: version, count,
// element by 0-based position, key of an element, element by key, the
// modifiable view, a reserved slot, whether adds return a position,
// whether elements are references, then the key filter (whether the
// collection takes one, and the filtered object). CCtxInfo carries the
// calling machine. Elements are handed out without a reference.
//
// The key filter of a FOR EACH: a collection of version 4 or more that
// allows key filters is asked for the object that walks only what the
// filter value selects (one reference for the caller; null with the error
// when refused). The filter value's meaning is the component's and the
// loop's affair; the machine only passes it on.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;
class IObjetCollectionCleModifiable;

class IObjetCollectionCle : public IInterfaceObjetBase {
 public:
  // The version from which a key filter may be asked.
  static constexpr int kVERSION_FILTRE_CLE = 4;

  virtual int vnGetVersionIObjetCollectionCle() { return 1; }
  virtual int vnGetNbElementCollectionCle(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // Null outside 0 .. count - 1.
  virtual IObjetBase* vpiGetElementCollectionCle(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // The key of the element at a 0-based position; false outside the bounds.
  virtual bool vbRemplitCleElementCollectionCle(int nPosition, CAny* pclCle, CCtxInfo* pclCtx,
                                                CXError* pclErreur) = 0;
  // The element of a key; null with the error filled when there is none.
  virtual IObjetBase* vpiGetElementCollectionCle(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // The changes of the keyed collection, with one reference; null when
  // read-only.
  virtual IObjetCollectionCleModifiable* vpiGetIObjetCollectionCleModifiable() { return nullptr; }
  virtual unsigned int vnReserveCollectionCle() { return 0x80000003; }
  // Defaults that hold for every component that does not override them.
  virtual bool vbRetourPositionCollectionCle() { return false; }
  virtual bool vbReferenceElementCollectionCle() { return true; }
  // No key filter.
  virtual bool vbAutoriseFiltreCle() { return false; }
  virtual IObjetBase* vpiPoseFiltreCle(const CAny* /*pclFiltre*/, CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) {
    return nullptr;
  }

 protected:
  ~IObjetCollectionCle() = default;
};

}  // namespace vj
