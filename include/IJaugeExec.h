// IJaugeExec: a gauge executor, the display behind a progress gauge. The
// caller hands it to the engine with the language's gauge parameter; the
// user-interface component's gauge and the Java bridge's gauge implement
// it. The slot order is fixed: libraries built apart call it through this
// table. The engine's gauge (CGaugeControlEx) calls only the bound and value
// setters and the window query; it takes no reference.
#pragma once

namespace vj {

struct HWND__;  // a window; opaque on this platform
using HWND = HWND__*;

class IJaugeExec {
 public:
  virtual int vnGetNumVersion_IJaugeExec() const = 0;
  virtual void vSetMinJaugeExe(int nMin) = 0;
  virtual void vSetMaxJaugeExe(int nMax) = 0;
  virtual void vSetValeurJaugeExe(int nValeur) = 0;
  virtual HWND vhGetHwndPourCompat55() = 0;  // the display's window, for older callers
  virtual void vAddRefJE() = 0;
  virtual void vReleaseJE() = 0;

 protected:
  ~IJaugeExec() = default;
};

}  // namespace vj
