// IObjetSource: the source side of a data binding that an interface object
// offers: counted.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class IObjetSource : public IInterfaceObjetBase {
 public:
  // The version of this interface; 1 unless a source says otherwise.
  virtual int vnGetVersionIObjetSource() { return 1; }

 protected:
  ~IObjetSource() = default;
};

}  // namespace vj
