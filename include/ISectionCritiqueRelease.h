// ISectionCritiqueRelease: a set of locks that the machine holds for a
// component (version 1); the component gives them back with vRelease.
#pragma once

namespace vj {

class ISectionCritiqueRelease {
 public:
  virtual int vnGetVersionISectionCritiqueRelease() { return 1; }
  virtual void vRelease() = 0;

 protected:
  ~ISectionCritiqueRelease() = default;
};

}  // namespace vj
