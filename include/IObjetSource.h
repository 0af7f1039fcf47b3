// IObjetSource: the source side of a data binding that an interface object
// offers: counted.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class IObjetSource : public IInterfaceObjetBase {
 protected:
  ~IObjetSource() = default;
};

}  // namespace vj
