// IObjetFenetreAPCode: the window object of a control of the user-interface
// component (the control's operation 12), as the machine converts controls
// for native calls: its window handle (operation 65) and an interface of the
// window (operation 58). The component is outside the system; the machine
// relies only on what is declared here. It is released when used
// (operation 2); the interface comes with a reference for the caller.
#pragma once

namespace vj {

struct HWND__;
class IInterfaceObjetBase;

class IObjetFenetreAPCode {
 public:
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // The window handle; null for none.
  virtual HWND__* vhGetHandle() = 0;
  // The window's interface with one reference for the caller; null for
  // none. Its operation 3 (vpiGetObjetBase) gives the window's value.
  virtual IInterfaceObjetBase* vpiGetInterface() = 0;

 protected:
  ~IObjetFenetreAPCode() = default;
};

}  // namespace vj
