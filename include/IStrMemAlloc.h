// IStrMemAlloc: the string allocator of the virtual machine.
//
// One instance serves the whole process; every library fetches it at start
// and allocates every shared string and byte block through it, so that a
// block made in one library can be grown and released in another. The slot
// order is fixed: libraries built apart call it through this table.
//
// A block, in address order: the allocator's own words, then four 32-bit
// words (flags, reference count, capacity in bytes, length in bytes), then
// the characters, then room for a 32-bit zero after the capacity. Callers
// hold the address of the characters.
//
// All operations may be called from any thread.
#pragma once

namespace vj {

class IStrMemAlloc {
 public:
  virtual int vnGetVersionIStrMemAlloc() = 0;
  // = vnAllocStrMemEx(pointer, bytes, 0).
  virtual int vnAllocStrMem(unsigned char** pointer, unsigned long bytes) = 0;
  // = vnReallocStrMemEx(pointer, bytes, 0).
  virtual int vnReallocStrMem(unsigned char** pointer, unsigned long bytes) = 0;
  // REQUIRES: the block's reference count has reached 0.
  virtual void vReleaseStrMem(unsigned char* characters) = 0;
  // Stores at *pointer the characters of a new block: flags 0, count 1,
  // length 0, first character zero. Flags bit 0: capacity exactly `bytes`;
  // otherwise rounded (104, 1000, or twice the request). 0, or 100 when
  // memory is exhausted (*pointer unchanged).
  virtual int vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) = 0;
  // REQUIRES: *pointer designates a private block. Gives it a capacity of at
  // least `bytes`, keeping flags, length and characters; updates *pointer
  // when the block moves. 0, or 100 (block unchanged).
  virtual int vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) = 0;

 protected:
  ~IStrMemAlloc() = default;
};

}  // namespace vj
