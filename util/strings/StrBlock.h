// The block shared by shared strings and byte blocks, as the string
// allocator lays it out. This is the one place that knows its offsets.
//
//   offset -16  u32 flags      bit 0: end marker (last character all ones)
//   offset -12  i32 count      holders sharing the block; < 2 is private
//   offset  -8  u32 capacity   bytes available for characters
//   offset  -4  u32 length     bytes in use
//   offset   0  characters, then a 32-bit zero after the last one
//
// Holders keep the address of the characters. Counts change atomically.
// Partage and Libere are the one pair that adds and drops a holder's
// reference; the shared strings, byte blocks and the machine's raw holders
// (typed memory, stack slots, type names) all go through them.
#pragma once

#include <atomic>

#include "include/IStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"

namespace vj {

struct STStrBlockHeader {
  u32 dwFlags;
  i32 nCount;
  u32 nCapacity;
  u32 nLength;
};
static_assert(sizeof(STStrBlockHeader) == 16);

// The empty byte area that readers of blocks return in place of null for a
// content they do not know; it reads as empty text of either form too.
class CBaseStrMem {
 public:
  static constexpr unsigned char ChaineVide[4] = {0, 0, 0, 0};
};

namespace strblock {

constexpr std::size_t kHeaderSize = sizeof(STStrBlockHeader);
constexpr std::size_t kTerminatorSize = 4;   // room kept after the capacity
constexpr u32 kFlagEndMarker = 1;

inline STStrBlockHeader* Header(void* characters) {
  return reinterpret_cast<STStrBlockHeader*>(static_cast<unsigned char*>(characters) - kHeaderSize);
}
inline const STStrBlockHeader* Header(const void* characters) {
  return reinterpret_cast<const STStrBlockHeader*>(static_cast<const unsigned char*>(characters) - kHeaderSize);
}
inline std::atomic_ref<i32> Count(void* characters) { return std::atomic_ref<i32>(Header(characters)->nCount); }

// One holder more on a block (none: nothing).
inline void Partage(void* characters) noexcept {
  if (characters != nullptr) Count(characters).fetch_add(1, std::memory_order_relaxed);
}
// One holder less; the holder that drops the count to 0 gives the block back
// to the module's string allocator (none: nothing). A holder that finds the
// count at 1 is the only one: no other holder is left to add or drop a
// reference (a share is made from a holder's own), so the count is set to 0
// by a plain store, without the atomic subtraction; the acquiring read
// orders the block's last uses by the holders gone before it (their own
// subtractions release) ahead of its return to the allocator.
inline void Libere(void* characters) noexcept {
  if (characters == nullptr) return;
  std::atomic_ref<i32> nCompte = Count(characters);
  if (nCompte.load(std::memory_order_acquire) == 1) {
    nCompte.store(0, std::memory_order_relaxed);
  } else if (nCompte.fetch_sub(1, std::memory_order_acq_rel) != 1) {
    return;
  }
  if (IStrMemAlloc* alloc = CInformationModule::ms_piStrMemAlloc) {
    alloc->vReleaseStrMem(static_cast<unsigned char*>(characters));
  }
}

}  // namespace strblock
}  // namespace vj
