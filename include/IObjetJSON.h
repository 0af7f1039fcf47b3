// IObjetJSON: the object view of a parsed JSON element
// (include/IElementJSON.h): its members in document order, a name met
// twice giving two members. Reference counted.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

namespace vj {

class CNomStandard;
class IElementJSON;
class IVisiteurJSON;

class IObjetJSON {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIObjetJSON() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                  // 1
  virtual void vRelease() = 0;                                 // 2
  virtual int vnGetNbMembre() = 0;                             // 3
  // 4: member i's name (0-based), valid while the view is held; null out
  // of range.
  virtual const wchar_t* vpszGetNomMembre(int i) = 0;
  // 5: member i's element with one reference; null out of range.
  virtual IElementJSON* vpiGetMembre(int i) = 0;
  // 6: the first member of that name (compared as written) with one
  // reference; null when absent.
  virtual IElementJSON* vpiGetMembreNom(const CNomStandard& clNom) = 0;
  virtual void vReserve7() {}
  // 8: veVisiteMembre for each member in document order; stops at the
  // first answer 3 and gives it, else 1.
  virtual int veParcourtMembre(IVisiteurJSON& clVisiteur) = 0;

 protected:
  ~IObjetJSON() = default;
};

}  // namespace vj
