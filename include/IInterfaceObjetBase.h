// IInterfaceObjetBase: the six operations that open every interface of an
// object the language holds as a value (IObjetBase, IObjetComposante).
// Reference counted through vAddRef/vRelease, which every object implements;
// the others have default answers. Slot order is the machine's.
#pragma once

namespace vj {

class IObjetBase;

class IInterfaceObjetBase {
 public:
  virtual int vAddRef() = 0;
  // Gives up one reference; the object goes with its last one.
  virtual int vRelease() = 0;
  // The object's base interface with one reference taken; null by default.
  virtual IObjetBase* vpiGetObjetBase() { return nullptr; }
  // Whether the object can be used now.
  virtual bool vbDisponible() { return true; }
  virtual void m32EmptyMethodIInterfaceObjetBase() const {}
  virtual void m33EmptyMethodIInterfaceObjetBase() const {}

 protected:
  ~IInterfaceObjetBase() = default;
};

}  // namespace vj
