// IInfoTraitement: what a component may learn of a treatment of the machine
// before it calls it (whether it has code, its parameter counts). Given by
// IVM::piGetInfoTraitement; the holder frees it with vRelease.
#pragma once

namespace vj {

class IInfoTraitement {
 public:
  virtual int vnGetVersion() const = 0;
  virtual void vRelease() = 0;
  virtual bool vbPossedeCode() const = 0;
  virtual int vnGetNbParamObligatoire() const = 0;
  virtual int vnGetNbParamDecrit() const = 0;
  virtual bool vbNombreParametreVariable() const = 0;

 protected:
  ~IInfoTraitement() = default;
};

}  // namespace vj
