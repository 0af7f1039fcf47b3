// The n low bytes of a whole number as an index file stores them: least
// significant first (an entry's record number, a node's offsets and header
// fields). One writer and one reader for every width the files use; the
// widths of 2, 4 and 8 bytes, the common ones, move as one copy of the
// number's bytes in memory, which the host holds in the same order
// (CVJBuffer.h asserts it), any other width a byte at a time.
// REQUIRES: n <= 8.
#pragma once

#include <cstring>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

inline void EcritOctetsLE(u8* p, u64 v, u32 n) {
  switch (n) {
    case 2: {
      const u16 v16 = static_cast<u16>(v);
      std::memcpy(p, &v16, 2);
      return;
    }
    case 4: {
      const u32 v32 = static_cast<u32>(v);
      std::memcpy(p, &v32, 4);
      return;
    }
    case 8:
      std::memcpy(p, &v, 8);
      return;
    default:
      for (u32 i = 0; i < n; ++i) p[i] = static_cast<u8>(v >> (8 * i));
      return;
  }
}

inline u64 nLitOctetsLE(const u8* p, u32 n) {
  switch (n) {
    case 2: {
      u16 v16;
      std::memcpy(&v16, p, 2);
      return v16;
    }
    case 4: {
      u32 v32;
      std::memcpy(&v32, p, 4);
      return v32;
    }
    case 8: {
      u64 v;
      std::memcpy(&v, p, 8);
      return v;
    }
    default: {
      u64 v = 0;
      for (u32 i = n; i-- > 0;) v = (v << 8) | p[i];
      return v;
    }
  }
}

}  // namespace vj
