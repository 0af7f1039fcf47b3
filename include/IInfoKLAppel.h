// IInfoKLAppel: what the caller of a component function hands along with
// the call (the machine carries the reference unchanged to the function).
// Its first slot is its version; an implementation that adds nothing keeps
// the answer given here.
#pragma once

namespace vj {

class IInfoKLAppel {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIInfoKLAppel() { return kVERSION; }

 protected:
  ~IInfoKLAppel() = default;
};

}  // namespace vj
