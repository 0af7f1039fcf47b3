// IGlobalFactory: the virtual machine's global factory, as the utility
// library uses it. Objects asked for by name are implemented outside the
// run-time. Slot order is the machine's.
#pragma once

namespace vj {

class CXError;
class IObjetComposante;
class IKLObjetComposante;

class IGlobalFactory {
 public:
  // Version 2 and above know the dynamic types.
  virtual int vnGetVersionIGlobalFactory() = 0;
  // The language-side wrapper of a component object, created on demand;
  // null when none can be made.
  virtual IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante* piObjet) = 0;
  // Fills an error with a machine error; (100, 0, 0) is out of memory.
  virtual bool vbRemplitErreur(CXError* pclErreur, int n1, int n2, int n3) = 0;

 protected:
  ~IGlobalFactory() = default;
};

}  // namespace vj
