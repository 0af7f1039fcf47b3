// IAllocator: where a variable manager takes the one block that holds its
// variables. vAllocate gives n bytes aligned for any object (null when the
// memory is refused); vRelease gives back what vAllocate gave (nothing for
// null). s_piGetAllocateurTas is the process heap's, usable from any thread.
#pragma once

namespace vj {

class IAllocator {
 public:
  virtual void* vAllocate(unsigned long n) = 0;
  virtual void vRelease(void* p) = 0;

  // The heap (thread-safe).
  static IAllocator* s_piGetAllocateurTas();

 protected:
  ~IAllocator() = default;
};

}  // namespace vj
