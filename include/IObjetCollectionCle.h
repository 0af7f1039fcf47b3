// IObjetCollectionCle: a collection that the language indexes by position
// or by key: count, element by 0-based position, key of an element, element
// by key. Its other operations have defaults. CCtxInfo carries the calling
// machine. Elements are handed out without a reference.
#pragma once

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;
class IObjetCollectionCleModifiable;

class IObjetCollectionCle {
 public:
  virtual int vnGetNbElementCollectionCle(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // Null outside 0 .. count - 1.
  virtual IObjetBase* vpiGetElementCollectionCle(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // The key of the element at a 0-based position; false outside the bounds.
  virtual bool vbRemplitCleElementCollectionCle(int nPosition, CAny* pclCle, CCtxInfo* pclCtx,
                                                CXError* pclErreur) = 0;
  // The element of a key; null with the error filled when there is none.
  virtual IObjetBase* vpiGetElementCollectionCle(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // No modifiable view.
  virtual IObjetCollectionCle* vpiGetVueModifiable() { return nullptr; }
  // The changes of the keyed collection, with one reference; null when
  // read-only.
  virtual IObjetCollectionCleModifiable* vpiGetIObjetCollectionCleModifiable() { return nullptr; }
  // Defaults that hold for every component that does not override them.
  virtual bool vbRetourPositionCollectionCle() { return false; }
  virtual bool vbReferenceElementCollectionCle() { return true; }
  virtual unsigned int vnReserveCollectionCle() { return 0x80000003; }
  // No position returned for an element.
  virtual int vnGetPositionElement(IObjetBase* /*piElement*/) { return -1; }
  // No reference to an element.
  virtual void* vpGetReferenceElement(int /*nPosition*/) { return nullptr; }
  // No key filter.
  virtual bool vbFiltreCle(const CAny& /*clCle*/) { return false; }

 protected:
  ~IObjetCollectionCle() = default;
};

}  // namespace vj
