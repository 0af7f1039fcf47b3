// ILiaisonSource: the source link of a data binding, which the machine's
// global factory makes for a binding source (IObjetSource). Counted.
#pragma once

namespace vj {

class ILiaisonSource {
 public:
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // Removes the links of the source (their targets forget them).
  virtual void vSupprimeLiaison() = 0;

 protected:
  ~ILiaisonSource() = default;
};

}  // namespace vj
