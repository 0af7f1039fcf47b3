// ISurchargeTraitement: the overloads of a control's event code that the
// user-interface component holds for a control (a set made by the machine
// the first time the control's event-code property is indexed). The
// component asks whether an event is overloaded and then has the machine
// run the event (IVM::vbExecuteCode with the set), which takes the
// overload's procedure value in place of the compiled code. The component
// ends the set with vRelease when the control goes. Version 2.
#pragma once

namespace vj {

class CGeneriqueProcedure;

class ISurchargeTraitement {
 public:
  virtual int vnGetVersionISurchargeTraitement() { return 2; }
  // Ends the set and every overload it holds (no reference count).
  virtual void vRelease() {}
  // Whether the event has an overload that designates code.
  virtual bool vbTraitementSurcharge(unsigned int nTraitement) {
    return vpclGetTraitement(nTraitement, 0) != nullptr;
  }
  // The machine's side: the procedure value that replaces the event's code
  // (borrowed), or null when the event is not overloaded.
  virtual CGeneriqueProcedure* vpclGetTraitement(unsigned int nTraitement, signed char bOption) = 0;

 protected:
  ~ISurchargeTraitement() = default;
};

}  // namespace vj
