// IInterfaceAddRefRelease: the smallest reference-counted interface: the
// first operation takes a reference, the second gives one back (the object
// goes with its last one). Slot order is the machine's.
#pragma once

namespace vj {

class IInterfaceAddRefRelease {
 public:
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;

 protected:
  ~IInterfaceAddRefRelease() = default;
};

}  // namespace vj
