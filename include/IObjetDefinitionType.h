// IObjetDefinitionType (version 1): what a reflection definition object
// (the language's type definition) gives other libraries besides its
// object faces: the external enumeration or combination of the type it
// defines. Each of these is handed with one reference for the caller, null
// when the definition is empty or defines neither. Slot order is the
// machine's.
#pragma once

namespace vj {

class ICombinaisonVM;
class IEnumerationVM;

class IObjetDefinitionType {
 public:
  static constexpr int kVERSION = 1;

  virtual IEnumerationVM* vpiAlloueEnumeration() = 0;
  virtual ICombinaisonVM* vpiAlloueCombinaison() = 0;
  virtual int vnGetVersionIObjetDefinitionType() = 0;

 protected:
  ~IObjetDefinitionType() = default;
};

}  // namespace vj
