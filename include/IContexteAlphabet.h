// IContexteAlphabet: the alphabet (nation) context of a machine as
// components see it (version 1). Reference counted.
#pragma once

namespace vj {

class IContexteAlphabet {
 public:
  virtual int vnGetVersionIContexteAlphabet() = 0;
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;

 protected:
  ~IContexteAlphabet() = default;
};

}  // namespace vj
