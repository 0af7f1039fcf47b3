// ITTableau<T>: a read-only view of an array of T handed across libraries.
//
// The holder of the view calls vRelease when done; what that does is the
// implementation's (the facade over a plain array does nothing). An element
// index at or beyond the count is not an error: see the implementation.
// Slot order is fixed; the two reserved operations keep later versions
// compatible.
#pragma once

namespace vj {

template <class T>
class ITTableau {
 public:
  virtual int vnGetVersionITTableau() = 0;
  virtual void vRelease() = 0;
  virtual int vnGetNbElement() = 0;
  virtual T vGetElement(int i) = 0;
  virtual void vReserve1ITTableau() {}
  virtual void vReserve2ITTableau() {}

 protected:
  ~ITTableau() = default;
};

}  // namespace vj
