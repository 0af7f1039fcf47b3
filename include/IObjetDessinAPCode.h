// IObjetDessinAPCode: the drawing object of a control of the user-interface
// component (the control's operation 15): its device context (operation
// 59) and its name (operation 4), as the machine gives a control's drawing
// context to a native function. The component is outside the system. It is
// released when used (operation 2).
#pragma once

namespace vj {

class IObjetDessinAPCode {
 public:
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // The device context; null when the control has none now.
  virtual void* vhGetDC() = 0;
  virtual const wchar_t* vpszGetNom() = 0;

 protected:
  ~IObjetDessinAPCode() = default;
};

}  // namespace vj
