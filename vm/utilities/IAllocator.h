// IAllocator: where a variable manager takes the one block that holds its
// variables. vAllocate gives n bytes aligned for any object (null when the
// memory is refused); vRelease gives back what vAllocate gave (nothing for
// null). s_piGetAllocateurTas is the process heap's, usable from any thread;
// s_piGetAllocateurRecycle is the heap too, with each thread keeping the
// small blocks it gives back for its next requests of the same size (the
// blocks of the variables of treatment calls), also usable from any thread.
//
// IAllocatorImpl<TPolitique>: the allocator over a block policy
// (Allocate/Free); IAllocatorImpl<CMallocAllocator> is the heap's (malloc
// and free), the plain allocator of frames whose variables may outlive
// the machine's own.
#pragma once

#include "util/containers/CMallocAllocator.h"

namespace vj {

class IAllocator {
 public:
  virtual void* vAllocate(unsigned long n) = 0;
  virtual void vRelease(void* p) = 0;

  // The heap (thread-safe).
  static IAllocator* s_piGetAllocateurTas();
  // The heap with per-thread lists of the small blocks given back.
  static IAllocator* s_piGetAllocateurRecycle();

 protected:
  ~IAllocator() = default;
};

template <class TPolitique>
class IAllocatorImpl final : public IAllocator {
 public:
  // A request of 0 bytes still gives a block of its own.
  void* vAllocate(unsigned long n) override { return TPolitique::Allocate(n != 0 ? n : 1); }
  // Frees the block with the policy's release (the system allocator's free
  // for CMallocAllocator).
  void vRelease(void* p) override {
    if (p != nullptr) TPolitique::Free(p);
  }
};

}  // namespace vj
