// IElementJSON: one value of a parsed JSON document (include/IContenuJSON.h):
// a scalar (string, number, true, false, null), an object or an array.
// Reference counted; the document stays in memory while any of its
// elements or views is held.
//
// Scalars read as dynamic values: a string as a wide string (kind 16), an
// integer as a 4-byte (8) or 8-byte (9) signed or 8-byte unsigned (5)
// integer, another number as an 8-byte real (12), true and false as
// booleans (1), null as an empty value. Dates, times and durations have no
// JSON form: the generator writes them as XML Schema text, which reads
// back as a string.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

namespace vj {

class CAny;
class IObjetJSON;
class ITableauJSON;
class IVisiteurJSON;

class IElementJSON {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIElementJSON() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                    // 1
  virtual void vRelease() = 0;                                   // 2
  virtual void vReserve3() {}
  // 4: a scalar's value, borrowed (valid while the element is held); null
  // for an object or an array.
  virtual CAny* vpclGetValeur() = 0;
  virtual void vReserve5() {}
  // 6: the object view with one reference; null when not an object.
  virtual IObjetJSON* vpiGetObjet() = 0;
  virtual void vReserve7() {}
  // 8: the array view with one reference; null when not an array.
  virtual ITableauJSON* vpiGetTableau() = 0;
  virtual void vReserve9() {}
  // 10: calls exactly one of veVisiteValeur, veVisiteObjet or
  // veVisiteTableau by the element's kind and gives its answer.
  virtual int veAccepte(IVisiteurJSON& clVisiteur) = 0;
  virtual void vReserve11() {}
  // 12: true for JSON null.
  virtual bool vbEstNull() = 0;

 protected:
  ~IElementJSON() = default;
};

}  // namespace vj
