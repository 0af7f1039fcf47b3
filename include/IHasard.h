// The random-number object of another run-time component (object 6 of
// component 8, "Hasard"), asked for through the library shop and kept for
// the process by the machine's component (CComposanteVM::spiGetHasard).
// The machine relies on its reference count and on one draw.
#pragma once

namespace vj {

class IHasard {
 public:
  static constexpr int kOBJET = 6;
  static constexpr int kCOMPOSANTE = 8;
  static constexpr const wchar_t* kNOM = L"Hasard";

  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // An integer between the two bounds, both included.
  virtual int vnTire(int nMin, int nMax) = 0;

 protected:
  ~IHasard() = default;
};

}  // namespace vj
