// ICapturePile: a capture of the call stack handed across libraries: the
// bytes of the capture and their size. Slot order is the machine's.
#pragma once

#include <cstddef>

namespace vj {

class ICapturePile {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersion() { return kVERSION; }
  virtual const unsigned char* vpbyGetBuffer() = 0;
  virtual std::size_t vnGetTaille() = 0;

 protected:
  ~ICapturePile() = default;
};

}  // namespace vj
