// IVMFactory: the machine's value factory, object 102 of the machine library.
//
// Libraries that hold decimal values get them from the machine's memory
// through this object, so that a decimal made in one library can be given
// back by any other: piCreeDecimal hands out a decimal (a copy of the model,
// or 0 with precision 38 and scale 0 when none is given), LibereDecimal takes
// it back (none is ignored; no destructor runs on it). The factory serialises
// its own allocation when several threads run. Slot order is fixed: keep it.
#pragma once

#include "include/IDecimal.h"

namespace vj {

class IVMFactory {
 public:
  virtual IDecimal* piCreeDecimal(const IDecimal* piModele) = 0;
  virtual void LibereDecimal(IDecimal* pi) = 0;
  virtual int nGetVersion() = 0;  // 1
  virtual void VMFactory_EmptySlot_1() {}

  // The object number of the factory in the machine's pQueryProxy.
  static constexpr int kOBJET_FACTORY = 102;

 protected:
  ~IVMFactory() = default;  // the machine owns its factory
};

}  // namespace vj
