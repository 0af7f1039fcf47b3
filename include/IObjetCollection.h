// IObjetCollection: a collection of objects that the language walks by
// position (0-based). Slots after the six common ones, in order: version,
// count (-1 on failure, the component's error standing), element by
// position (one reference; null outside), whether any positive position is
// accepted (the collection extends itself), the modifiable view, a
// reserved slot, whether adds return a position, whether elements are
// references, what one past the end does (1 grow by one empty element, 2
// accept), then the filters (the enumerator filter, the key filter).
//
// IObjetCollectionModifiable adds the changes: add an object, add an empty
// element, add from the call's parameters, the same three inserts at a
// position, delete, delete all, exchange, move. Operations whose names
// begin with ve answer 0 done, 0x80000001 failed with the error filled,
// 0x80000002 not implemented (the default of the empty forms, exchange and
// move: the machine may fall back), 0x80000003 not offered (the default of
// the others). The parameter forms read their values from the call context.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;
class IObjetCollectionModifiable;

class IObjetCollection : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kVE_FAIT = 0;
  static constexpr unsigned int kVE_ECHEC = 0x80000001u;
  static constexpr unsigned int kVE_NON_IMPLEMENTE = 0x80000002u;
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;
  // Answers of veCollectionAutoAgrandissement.
  static constexpr int kAGRANDIT_VIDE = 1;
  static constexpr int kAGRANDIT_ACCEPTE = 2;
  // The first version that may be asked for a key filter.
  static constexpr int kVERSION_FILTRE_CLE = 7;

  virtual int vnGetVersionIObjetCollection() { return 1; }
  virtual int vnGetNbElementCollection() = 0;
  // Null outside 0 .. count - 1.
  virtual IObjetBase* vpiGetElementCollection(int nIndice) = 0;
  virtual bool vbElementAutoExtensible() { return false; }
  // The modifiable view, with one reference; null when the collection is
  // read-only.
  virtual IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() { return nullptr; }
  virtual unsigned int __veReserveCollection() { return kVE_NON_OFFERT; }
  virtual bool vbRetourPositionCollection() { return false; }
  virtual bool vbReferenceElementCollection() { return true; }
  virtual int veCollectionAutoAgrandissement(CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) { return kAGRANDIT_VIDE; }
  virtual int vnGetFiltreAutorise() { return 0; }
  virtual void* vpiPoseFiltre(void* /*pFiltre*/) { return nullptr; }
  // The key filter of a FOR EACH (from version 7): whether the collection
  // takes one, and the object that walks what the filter value selects
  // (one reference for the caller; null with the error when refused).
  virtual bool vbAutoriseFiltreCle() { return false; }
  virtual IObjetBase* vpiPoseFiltreCle(const CAny* /*pclFiltre*/, CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) {
    return nullptr;
  }

 protected:
  ~IObjetCollection() = default;
};

class IObjetCollectionModifiable : public IObjetCollection {
 public:
  virtual int vnGetVersionIObjetCollectionModifiable() { return 1; }
  // Appends; *pnIndice receives the new element's index on success.
  virtual unsigned int veAjouteElementCollection(IObjetBase* /*piElement*/, int* /*pnIndice*/) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veAjouteElementCollectionVide(int* /*pnIndice*/) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veAjouteElementCollectionParametre(int* /*pnIndice*/, CCtxInfo* /*pclCtx*/,
                                                          CXError* /*pclErreur*/) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veInsereElementCollection(int /*nIndice*/, IObjetBase* /*piElement*/) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veInsereElementCollectionVide(int /*nIndice*/) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veInsereElementCollectionParametre(int /*nIndice*/, CCtxInfo* /*pclCtx*/,
                                                          CXError* /*pclErreur*/) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veSupprimeElementCollection(int /*nIndice*/) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeToutElementCollection() { return kVE_NON_OFFERT; }
  virtual unsigned int veEchangeElementCollection(int /*n1*/, int /*n2*/) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veDeplaceElementCollection(int /*nDe*/, int /*nVers*/) { return kVE_NON_IMPLEMENTE; }

 protected:
  ~IObjetCollectionModifiable() = default;
};

}  // namespace vj
