// IDllDesc: one library that the library shop knows, as other code sees it:
// its number, its handle once loaded, its InfoComposante and Execution
// entries and its flags (bit 0 a language component). Slot order is fixed;
// the shop owns the object and keeps it until the end of the application.
#pragma once

#include "util/errors/ModuleInfo.h"

namespace vj {

class IDllDesc {
 public:
  virtual int vnGetVersionIDllDesc() const = 0;  // 1
  // The library number.
  virtual int vnGetNumero() const = 0;
  // The loader's handle; null while the library is not loaded.
  virtual HINSTANCE__* vhGetInstance() const = 0;
  // Null for a library that is no language component or not loaded.
  virtual PFN_InfoComposante vpfnGetInfoComposante() const = 0;
  // Null when the library has none or is not loaded.
  virtual PFN_Execution vpfnGetExecution() const = 0;
  // The flags of its row or list entry.
  virtual unsigned int vnGetOption() const = 0;

 protected:
  ~IDllDesc() = default;
};

}  // namespace vj
