// ICapturePile: stack values that a component captured from the machine
// (IVM::vpiGetCapturePile) and keeps to push back later
// (IVM::vnEmpileCapturePile). Reference counted: made with one reference,
// gone with the last. Slot order is the machine's.
#pragma once

namespace vj {

class ICapturePile {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionICapturePile() { return kVERSION; }
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // The number of values captured.
  virtual int vnGetNbValeur() = 0;

 protected:
  ~ICapturePile() = default;
};

}  // namespace vj
