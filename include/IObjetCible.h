// IObjetCible: the target side of a data binding that an interface object
// offers: counted, and it gives its component object (vpiGetObjetBase, with
// a reference).
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class IObjetCible : public IInterfaceObjetBase {
 protected:
  ~IObjetCible() = default;
};

}  // namespace vj
