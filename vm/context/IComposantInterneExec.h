// IComposantInterneExec: what the other libraries see of the execution
// context of an internal component (a part of the project that runs in a
// context of its own): the engine context of its database context and its
// machine. Slots in this order; the version is 2.
#pragma once

namespace vj {

class IQBContextExtended;
class IVM;

class IComposantInterneExec {
 public:
  virtual int nGetVersionIComposantInterneExec() = 0;
  // The engine context of the component's own database context; null
  // without one.
  virtual IQBContextExtended* vpiGetContexteQB() = 0;
  // The component context's machine.
  virtual IVM* vpiGetMainVM() = 0;

 protected:
  ~IComposantInterneExec() = default;
};

}  // namespace vj
