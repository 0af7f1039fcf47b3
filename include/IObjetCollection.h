// IObjetCollection: a collection of objects that the language walks by
// position (count, element by 0-based position); IObjetCollectionModifiable
// adds the changes (add, insert, remove, move, swap). Operations whose names
// begin with ve answer 0 done, 0x80000001 failed with the error object
// filled, 0x80000003 not offered (the default of every change).
// Elements are handed out with one reference.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class IObjetBase;
class IObjetCollectionModifiable;

class IObjetCollection : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kVE_FAIT = 0;
  static constexpr unsigned int kVE_ECHEC = 0x80000001u;
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;

  virtual int vnGetNbElementCollection() = 0;
  // Null outside 0 .. count - 1.
  virtual IObjetBase* vpiGetElementCollection(int nIndice) = 0;
  // The modifiable view, with one reference; null when the collection is
  // read-only.
  virtual IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() { return nullptr; }

 protected:
  ~IObjetCollection() = default;
};

class IObjetCollectionModifiable : public IObjetCollection {
 public:
  // Appends; *pnIndice receives the new element's index on success.
  virtual unsigned int veAjouteElementCollection(IObjetBase* /*piElement*/, int* /*pnIndice*/) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veInsereElementCollection(int /*nIndice*/, IObjetBase* /*piElement*/) {
    return kVE_NON_OFFERT;
  }
  virtual unsigned int veSupprimeElementCollection(int /*nIndice*/) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeToutElementCollection() { return kVE_NON_OFFERT; }
  virtual unsigned int veDeplaceElementCollection(int /*nDe*/, int /*nVers*/) { return kVE_NON_OFFERT; }
  virtual unsigned int veEchangeElementCollection(int /*n1*/, int /*n2*/) { return kVE_NON_OFFERT; }

 protected:
  ~IObjetCollectionModifiable() = default;
};

}  // namespace vj
